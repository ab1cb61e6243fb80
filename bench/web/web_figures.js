// Figures of the browser build (reported, never asserted): the compressed transfer of a first
// visit, the first frame after an empty-cache load, the median frame time of level one at
// 844x390 CSS px x 3 in headless chromium's software WebGL, and the page's memory after the bot
// has played for a while. Run: tools/web-figures.sh [--bot-minutes N]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {startServer} = require('../../tests/web/serve');
const cdp = require('../../tests/web/cdp');

const root = path.resolve(__dirname, '..', '..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const site = path.resolve(arg('site', path.join(root, 'build/web-test/site')));
const botMinutes = Number(arg('bot-minutes', '10'));
const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile'});
  return page;
}

async function main() {
  const server = await startServer(root, site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'goldroad-figures-'));
  const browser = await cdp.launch({
    executablePath: arg('chromium', '/usr/bin/chromium'), userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--enable-precise-memory-info'],
  });
  const figures = {cores: os.cpus().length, load: os.loadavg().map((l) => l.toFixed(1)).join(' ')};
  try {
    // A first visit with an empty cache: every byte that crossed the network, as sent (gzip).
    let page = await freshPage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(server.url, {waitUntil: 'load'});
    await page.waitForFunction('window.goldFirstFrameAt !== undefined', {timeout: 120000});
    figures.firstFrameMs = Math.round(await page.evaluate(() => window.goldFirstFrameAt));
    await sleep(2000);
    figures.transferMB = +(bytes / 1e6).toFixed(2);
    await page.close();

    // Level one's frames, as the browser paints them.
    page = await freshPage(browser);
    await page.goto(server.url + '?scene=FirstScene', {waitUntil: 'load'});
    await page.waitForFunction('window.goldFirstFrameAt !== undefined', {timeout: 120000});
    await sleep(3000);
    const times = await page.evaluate(() => new Promise((resolve) => {
      const t = [];
      let last = performance.now();
      const tick = (now) => {
        t.push(now - last);
        last = now;
        if (t.length < 300) requestAnimationFrame(tick);
        else resolve(t);
      };
      requestAnimationFrame(tick);
    }));
    times.sort((a, b) => a - b);
    figures.levelOneMedianFrameMs = +times[Math.floor(times.length / 2)].toFixed(1);
    figures.levelOneP90FrameMs = +times[Math.floor(times.length * 0.9)].toFixed(1);
    await page.close();

    // The bot at the controls of the window game for a while: the page's memory then.
    page = await freshPage(browser);
    await page.goto(server.url + '?bot=1', {waitUntil: 'load'});
    await page.waitForFunction('window.goldFirstFrameAt !== undefined', {timeout: 120000});
    const memory = async () => {
      const m = await page.metrics();
      const wasm = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
      return {jsHeapMB: +(m.JSHeapUsedSize / 1e6).toFixed(1), wasmMemoryMB: +(wasm / 1e6).toFixed(1)};
    };
    figures.memoryAtStart = await memory();
    await sleep(botMinutes * 60000);
    figures.botMinutes = botMinutes;
    figures.memoryAfterBot = await memory();
    figures.sceneAfterBot = (await page.evaluate(() => Module.goldTest('state'))).scene;
  } finally {
    await browser.close().catch(() => {});
    server.process.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(JSON.stringify(figures, null, 2));
}

main().catch((e) => { console.error(e); process.exit(1); });
