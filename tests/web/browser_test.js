// The browser build on a phone-sized page: Debian's chromium, headless with software WebGL,
// driven over the DevTools protocol (cdp.js) with touch only, the page served from loopback by the project's server.
// Usage: node browser_test.js --site DIR --out DIR [--refs DIR] [--update-refs] [--chromium PATH]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {startServer} = require('./serve');
const cdp = require('./cdp');

const arg = (name, fallback) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(arg('site', path.join(root, 'build/web-test/site')));
const out = path.resolve(arg('out', path.join(root, 'build/web-test/browser-test')));
const refs = path.resolve(arg('refs', path.join(__dirname, 'reference')));
const updateRefs = process.argv.includes('--update-refs');
const crypto = require('crypto');

// What a key screen's look is made of besides the browser build itself: its scene, the pictures,
// the game's scripts and the window's drawing code. A reference made from other inputs is stale
// (the screen was changed on purpose): it is remade and reported, not compared.
function lookFingerprint(scene) {
  const h = crypto.createHash('sha256');
  const walk = (rel) => {
    const full = path.join(root, rel);
    if (!fs.existsSync(full)) return;
    if (fs.statSync(full).isDirectory()) {
      for (const e of fs.readdirSync(full).sort()) walk(path.join(rel, e));
    } else {
      h.update(rel + '\0');
      h.update(fs.readFileSync(full));
    }
  };
  for (const rel of [`scenes/${scene}.json`, 'assets/pictures', 'game', 'engine/desktop', 'engine/ui']) walk(rel);
  return h.digest('hex').slice(0, 16);
}
const fingerprintsFile = path.join(refs, 'fingerprints.json');
const fingerprints = fs.existsSync(fingerprintsFile) ? JSON.parse(fs.readFileSync(fingerprintsFile, 'utf8')) : {};
const chromium = arg('chromium', '/usr/bin/chromium');
const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
const say = (text) => console.log(`[${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s] ${text}`);
class Failure extends Error {}
const check = (ok, what) => {
  if (!ok) throw new Failure(what);
  say('ok: ' + what);
};

async function main() {
  fs.mkdirSync(out, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'goldroad-chromium-'));
  const server = await startServer(root, site);
  say('serving ' + site + ' at ' + server.url);
  const browser = await cdp.launch({
    executablePath: chromium, userDataDir: profile,
    // WebGL runs on the CPU (SwiftShader) without a GPU.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--autoplay-policy=user-gesture-required'],
  });
  const figures = {};
  const log = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    await page.emulate({viewport: PHONE,
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36'});

    const hook = (q) => page.evaluate((q) => Module.goldTest(q), q);
    const state = () => hook('state');
    const until = async (what, test, seconds = 60) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const v = await test().catch(() => undefined);
        if (v) return v;
        if (Date.now() > end) throw new Failure('timed out waiting for ' + what);
        await sleep(100);
      }
    };
    const widget = async (name) => (await hook('widgets')).filter((w) => w.name === name).pop();
    const tap = async (name) => {
      const w = await until('the widget ' + name + ' on screen', () => widget(name), 30);
      // A finger rests a moment: down and up inside one slow software frame can look like no tap.
      await page.touchscreen.touchStart(w.x + w.w / 2, w.y + w.h / 2);
      await sleep(120);
      await page.touchscreen.touchEnd();
      say('tapped ' + name);
    };
    const heroAt = (s) => {
      const m = /^hero \S+ (\S+) (\S+) (\S+)$/m.exec(s.state);
      return m ? m.slice(1).map(Number) : null;
    };
    const shot = async (name, clip) => {
      const file = path.join(out, name + '.png');
      await page.screenshot({path: file, clip});
      return file;
    };
    // Key screens (or the part of one that does not depend on where the hero walked) against the
    // kept pictures: small differences (font smoothing) pass, a wrong or broken screen does not.
    const compare = async (name, scene, clip) => {
      const file = await shot(name, clip);
      const ref = path.join(refs, name + '.png');
      const look = lookFingerprint(scene);
      const stale = fingerprints[name] !== look;
      if (updateRefs || stale || !fs.existsSync(ref)) {
        fs.mkdirSync(refs, {recursive: true});
        fs.copyFileSync(file, ref);
        fingerprints[name] = look;
        fs.writeFileSync(fingerprintsFile, JSON.stringify(fingerprints, null, 2) + '\n');
        say(`kept ${ref} as the reference` + (stale && !updateRefs ? ' (the screen itself changed since the last one: commit the new picture)' : ''));
        return;
      }
      const diff = await page.evaluate(async (a, b) => {
        const load = async (data) => createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
        const [x, y] = [await load(a), await load(b)];
        const w = Math.round(x.width / 6), h = Math.round(x.height / 6);
        const pixels = (img) => {
          const c = new OffscreenCanvas(w, h);
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0, w, h);
          return g.getImageData(0, 0, w, h).data;
        };
        const [p, q] = [pixels(x), pixels(y)];
        let off = 0;
        for (let i = 0; i < p.length; i += 4) {
          const d = Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
          if (d > 48) off++;
        }
        return off / (w * h);
      }, fs.readFileSync(file).toString('base64'), fs.readFileSync(ref).toString('base64'));
      check(diff < 0.02, `${name} matches its reference (${(diff * 100).toFixed(2)}% of pixels differ)`);
    };
    const firstFrame = async () => {
      await until('the first frame', () => page.evaluate(() => window.goldFirstFrameAt !== undefined && !!window.Module.goldTest), 90);
      return page.evaluate(() => window.goldFirstFrameAt);
    };

    // First visit: the consent pop-up.
    await page.goto(server.url, {waitUntil: 'load'});
    figures.firstFrameMs = Math.round(await firstFrame());
    say(`first frame ${figures.firstFrameMs} ms after the page began loading`);
    await until('the consent pop-up', () => widget('Button_Accept'), 30);
    await compare('01-consent', 'Openloading');
    check((await hook('pref:npa')) === null, 'no consent answer stored before the player gives one');
    await tap('Button_Accept');
    await until('the consent answer stored', async () => (await hook('pref:npa')) !== null, 10);
    check((await hook('pref:npa')) === 0, 'accepting stored npa = 0');

    // The start screen, then Play.
    await until('the start screen', async () => (await state()).scene === 'StartSceneAccueil', 30);
    await until('the Play button', () => widget('Button_continue'), 30);
    await shot('02-start');
    // On to level one as a player goes: Play and Continue, closing the ads shown on the way.
    await until('level one', async () => {
      if ((await state()).scene === 'FirstScene') return true;
      const close = await widget('Overlay/AdView/Close');
      const next = close || (await widget('Button_continue'));
      if (next) {
        await page.touchscreen.tap(next.x + next.w / 2, next.y + next.h / 2);
        say('tapped ' + next.name);
        await sleep(1000);
      }
      return false;
    }, 120);
    await until('level one', async () => (await state()).scene === 'FirstScene', 60);
    await until('the joystick', () => widget('Joystick'), 30);
    await sleep(1500);  // the hero lands
    await shot('03-level-one');

    // The joystick: a thumb drags its knob up, and the hero walks.
    const stick = await widget('Joystick');
    const before = heroAt(await state());
    check(before !== null, 'the hero is in level one');
    const cx = stick.x + stick.w / 2, cy = stick.y + stick.h / 2;
    await page.touchscreen.touchStart(cx, cy);
    for (let i = 1; i <= 10; i++) {
      await page.touchscreen.touchMove(cx, cy - (stick.h * 0.4 * i) / 10);
      await sleep(30);
    }
    await sleep(1500);
    await shot('04-walking');
    // Half size, for the README (docs/pictures/phone-level-one.png).
    await page.screenshot({path: path.join(out, 'phone-level-one.png'), clip: {x: 0, y: 0, width: 844, height: 390, scale: 0.5}});
    await page.touchscreen.touchEnd();
    const after = heroAt(await state());
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(moved > 0.5, `dragging the joystick moved the hero ${moved.toFixed(2)} m`);

    // Jump: the hero leaves the ground.
    await sleep(500);
    const ground = heroAt(await state())[1];
    await tap('JumpButton');
    let top = ground;
    for (let i = 0; i < 10; i++) {
      await sleep(60);
      top = Math.max(top, heroAt(await state())[1]);
    }
    await shot('05-jump');
    check(top > ground + 0.2, `tapping jump lifted the hero ${(top - ground).toFixed(2)} m`);

    // Pause and resume.
    await sleep(1500);
    await tap('PauseButton');
    await until('the pause menu', async () => (await state()).timeScale === 0 && (await widget('ResumeButton')), 10);
    await sleep(300);
    await shot('06-paused');
    // The menu's buttons, from the first to the last.
    const [first, last] = [await widget('ResumeButton'), await widget('ExitButton')];
    await compare('06-pause-menu', 'FirstScene', {x: first.x, y: first.y, width: first.w, height: last.y + last.h - first.y});
    await tap('ResumeButton');
    await until('the game running again', async () => (await state()).timeScale > 0, 10);
    check(true, 'pause stops the clock and resume starts it again');

    // Reload: the consent answer and the preferences are still there.
    const prefs = await hook('prefsText');
    await until('the files synced to IndexedDB', async () => (await state()).synced, 10);
    await page.reload({waitUntil: 'load'});
    await firstFrame();
    // Every preference comes back; the launch count has counted this launch.
    const [was, now] = [JSON.parse(prefs), JSON.parse(await hook('prefsText'))];
    const expected = {...was, TimesLaunched: (was.TimesLaunched || 0) + 1};
    check(JSON.stringify(now) === JSON.stringify(expected),
      `the preferences came back after a reload (${JSON.stringify(now)}, launched ${now.TimesLaunched} times)`);
    check((await hook('pref:npa')) === 0, 'the consent answer came back after a reload');
    await until('the start screen without the pop-up', async () => (await state()).scene === 'StartSceneAccueil', 40);
    check(!(await widget('Button_Accept')), 'no consent pop-up on the second visit');
    await shot('07-reloaded');

    // The scenario language and the bot run in the browser build too, on a page without the game.
    const checks = await browser.newPage();
    checks.on('console', (m) => log.push(m.text()));
    await checks.goto(server.url + '?mode=checks', {waitUntil: 'load'});
    await until('the checks page', () => checks.evaluate(() => !!(window.Module && Module.goldTest)), 60);
    const run = (q) => checks.evaluate((q) => Module.goldTest(q), q);
    const scenario = await run('run:' + JSON.stringify(['--headless', '--scenario', '/game/tests/scenarios/consent_first_launch.scn',
      '--settings', '/game/tests/scenarios/offline.toml']));
    check(scenario.code === 0, 'the scenario consent_first_launch.scn passes in the browser');
    const one = await run('bot:7'), two = await run('bot:7');
    check(one.arrived && one.hash === two.hash, `the bot run gives the same state hash twice (${one.hash})`);
    // The native build's kept hash of the same run: the same seed and the same arithmetic (our own
    // random mapping, no fused multiply-adds) end in the same state.
    const native = fs.readFileSync(path.join(root, 'tests/determinism/autoplay.hash'), 'utf8').trim();
    check(one.hash === native, `the browser's bot hash ${one.hash} is the native build's (${native})`);
    figures.botHash = one.hash;
    figures.botMs = Math.round(one.ms);
    figures.botText = one.text;
    await checks.close();

    // Offline: with the server gone, a reload still starts the game from the service worker's cache.
    await until('the service worker in control', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30);
    server.process.kill();
    await new Promise((r) => server.process.once('exit', r));
    await page.reload({waitUntil: 'load'});
    await firstFrame();
    const offline = await until('the game running offline', async () => {
      const s = await state();
      return s.frame > 30 ? s : null;
    }, 30);
    await shot('08-offline');
    check(offline.scene === 'Openloading' || offline.scene === 'StartSceneAccueil', 'the game starts with the server stopped');

    fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    say('passed; pictures in ' + out);
  } catch (e) {
    console.error('browser test FAILED: ' + (e instanceof Failure ? e.message : e.stack));
    console.error('last page log lines:\n  ' + log.slice(-40).join('\n  '));
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => {});
    try { server.process.kill(); } catch (e) { /* gone */ }
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main();
