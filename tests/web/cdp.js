// A small browser driver over chromium's DevTools protocol on a pipe (--remote-debugging-pipe):
// only Node's own modules, so the browser test needs nothing beyond Debian's packages. It offers
// the few calls the test makes: launch, pages, emulation, evaluate, navigation, screenshots, touch.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');

class Connection {
  constructor(write, read) {
    this.write = write;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Map();  // sessionId|method -> [fn]
    let buffer = '';
    read.setEncoding('utf8');
    read.on('data', (chunk) => {
      buffer += chunk;
      for (let end = buffer.indexOf('\0'); end >= 0; end = buffer.indexOf('\0')) {
        const text = buffer.slice(0, end);
        buffer = buffer.slice(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    read.on('close', () => this.fail(new Error('the browser closed its end of the pipe')));
  }

  receive(message) {
    if (message.id !== undefined) {
      const w = this.waiting.get(message.id);
      if (!w) return;
      this.waiting.delete(message.id);
      clearTimeout(w.timer);
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
      return;
    }
    for (const fn of this.listeners.get((message.sessionId || '') + '|' + message.method) || []) fn(message.params);
  }

  fail(error) {
    for (const w of this.waiting.values()) {
      clearTimeout(w.timer);
      w.reject(error);
    }
    this.waiting.clear();
  }

  send(method, params = {}, sessionId = undefined, timeoutMs = 600000) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no answer within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      this.waiting.set(id, {resolve, reject, timer, method});
      this.write.write(JSON.stringify(message) + '\0');
    });
  }

  on(sessionId, method, fn) {
    const key = (sessionId || '') + '|' + method;
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(fn);
    return () => this.listeners.set(key, this.listeners.get(key).filter((f) => f !== fn));
  }
}

const remoteText = (o) => (o.value !== undefined ? String(o.value) : o.description || o.type);

class Page {
  constructor(connection, targetId, sessionId) {
    this.c = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    const touch = (type, points) => this.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    const point = (x, y) => [{x: Math.round(x), y: Math.round(y), id: 1}];
    this.touchscreen = {
      tap: async (x, y) => {
        await touch('touchStart', point(x, y));
        await touch('touchEnd', []);
      },
      touchStart: (x, y) => touch('touchStart', point(x, y)),
      touchMove: (x, y) => touch('touchMove', point(x, y)),
      touchEnd: () => touch('touchEnd', []),
    };
  }

  send(method, params) { return this.c.send(method, params, this.sessionId); }

  // The page's own protocol session, for calls this driver does not wrap.
  async createCDPSession() {
    return {send: (method, params) => this.send(method, params), on: (event, fn) => this.c.on(this.sessionId, event, fn)};
  }

  async waitForFunction(expression, {timeout = 30000} = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const r = await this.send('Runtime.evaluate', {expression, returnByValue: true}).catch(() => null);
      if (r && !r.exceptionDetails && r.result.value) return;
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // The renderer's counters by name (JSHeapUsedSize and the like).
  async metrics() {
    await this.send('Performance.enable', {});
    const {metrics} = await this.send('Performance.getMetrics', {});
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  }

  async init() {
    await Promise.all([this.send('Page.enable'), this.send('Runtime.enable')]);
  }

  on(event, fn) {
    if (event === 'console') {
      this.c.on(this.sessionId, 'Runtime.consoleAPICalled', (p) => fn({text: () => p.args.map(remoteText).join(' ')}));
    } else if (event === 'pageerror') {
      this.c.on(this.sessionId, 'Runtime.exceptionThrown', (p) => {
        const d = p.exceptionDetails;
        fn(new Error(d.exception ? remoteText(d.exception) : d.text));
      });
    } else {
      throw new Error('no such page event: ' + event);
    }
  }

  async emulate({viewport, userAgent}) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor,
      mobile: !!viewport.isMobile,
      screenOrientation: viewport.isLandscape ? {angle: 90, type: 'landscapePrimary'} : {angle: 0, type: 'portraitPrimary'},
    });
    await this.send('Emulation.setTouchEmulationEnabled', {enabled: !!viewport.hasTouch, maxTouchPoints: 1});
    if (userAgent) await this.send('Emulation.setUserAgentOverride', {userAgent});
  }

  // Runs fn in the page with JSON arguments and gives back its (awaited) JSON result.
  async evaluate(fn, ...args) {
    const expression = `(${fn.toString()})(...${JSON.stringify(args)})`;
    const r = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error('in the page: ' + (d.exception ? remoteText(d.exception) : d.text));
    }
    return r.result.value;
  }

  loaded(start) {
    return new Promise((resolve, reject) => {
      const off = this.c.on(this.sessionId, 'Page.loadEventFired', () => {
        off();
        resolve();
      });
      start().catch((e) => {
        off();
        reject(e);
      });
    });
  }

  async goto(url) {
    await this.loaded(async () => {
      const r = await this.send('Page.navigate', {url});
      if (r.errorText) throw new Error(`opening ${url}: ${r.errorText}`);
    });
  }

  reload() { return this.loaded(() => this.send('Page.reload', {})); }

  async screenshot({path, clip}) {
    const params = {format: 'png'};
    // Whole CSS pixels, so the same widgets give the same picture from run to run.
    if (clip) {
      const x = Math.round(clip.x), y = Math.round(clip.y);
      params.clip = {x, y, width: Math.round(clip.x + clip.width) - x, height: Math.round(clip.y + clip.height) - y, scale: 1};
    }
    const r = await this.send('Page.captureScreenshot', params);
    fs.writeFileSync(path, Buffer.from(r.data, 'base64'));
  }

  close() { return this.c.send('Target.closeTarget', {targetId: this.targetId}); }
}

class Browser {
  constructor(process, connection) {
    this.process = process;
    this.c = connection;
  }

  // A page in a fresh profile of its own (no cache, storage or service worker) when context is set.
  async newPage(browserContextId = undefined) {
    const {targetId} = await this.c.send('Target.createTarget', {url: 'about:blank', browserContextId});
    const {sessionId} = await this.c.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this.c, targetId, sessionId);
    await page.init();
    return page;
  }

  async createBrowserContext() {
    const {browserContextId} = await this.c.send('Target.createBrowserContext', {});
    return {newPage: () => this.newPage(browserContextId)};
  }

  async close() {
    if (this.process.exitCode !== null) return;
    const gone = new Promise((r) => this.process.once('exit', r));
    await this.c.send('Browser.close', {}, undefined, 5000).catch(() => this.process.kill('SIGKILL'));
    await gone;
  }
}

// The flags keep a headless browser from reaching out to the network on its own.
async function launch({executablePath, userDataDir, args = []}) {
  const flags = ['--headless', '--remote-debugging-pipe', `--user-data-dir=${userDataDir}`,
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-default-apps', '--disable-extensions', '--disable-quic', '--mute-audio',
    '--hide-scrollbars', ...args, 'about:blank'];
  // A root user's browser refuses to start in its sandbox.
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const child = spawn(executablePath, flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let errors = '';
  child.stderr.on('data', (d) => { errors = (errors + d).slice(-4000); });
  const started = new Promise((resolve, reject) => {
    child.once('error', (e) => reject(new Error(`starting ${executablePath}: ${e.message}`)));
    child.once('spawn', resolve);
  });
  await started;
  child.once('exit', (code) => {
    if (code) console.error(`chromium exited with ${code}; its last words:\n${errors}`);
  });
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  await connection.send('Browser.getVersion', {}, undefined, 60000);
  return new Browser(child, connection);
}

module.exports = {launch};
