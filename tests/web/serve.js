// The project's loopback server (tools/web-serve.py) for the browser build's folder, on a free port.
'use strict';
const {spawn} = require('child_process');
const path = require('path');

function startServer(root, site) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'tools/web-serve.py'), site, '--port', '0', '--quiet'],
      {stdio: ['ignore', 'pipe', 'inherit']});
    let text = '';
    p.stdout.on('data', (d) => {
      text += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(text);
      if (m) resolve({process: p, url: `http://127.0.0.1:${m[1]}/`});
    });
    p.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
}

module.exports = {startServer};
