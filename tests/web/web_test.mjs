// Browser tests of the web build's backend, on the engine's demo scene (?demo&test=1): the site
// served by the real content server on loopback, Debian's Chromium driven by playwright-core, real
// touch events through the DevTools protocol. The game itself is game_test.mjs.
//
//   node tests/web/web_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// Runs on a tablet (1024 × 768 CSS px at 2 device pixels per CSS px, touch, mobile) and a phone
// (844 × 390 at 3): the demo scene answers a tap on its button and a drag of a square with a
// finger, two fingers reach the game at once, nothing scrolls or zooms, the phone held upright
// shows the game with nothing over it, what the game stored survives a reload, hiding the page
// runs the quit step and saves, web requests give the outcomes the engine promises, OpenUrl opens
// a new tab without opener for web addresses only, and after one visit the game starts with the
// server gone. Screenshots of every step go to OUT (default build/e2e-web), with the frame times,
// start-up times and download sizes measured on the way in OUT/measurements.json.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import {check, downloads, drag, expect, framesPass, launchArgs, near, results, setFaults, setUp, siteSizes, sleep, spread, startServer as start,
        stopServer, tap, touch, waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const measurements = {};

// ---- the content a test serves at /content/, with faults on some paths ----
const content = fs.mkdtempSync(path.join(os.tmpdir(), 'jigsaw-web-content-'));
const probe = JSON.stringify({hello: 'web', pad: 'x'.repeat(3000)});
fs.writeFileSync(path.join(content, 'probe.json'), probe);
fs.writeFileSync(path.join(content, 'slow.json'), '{"slow": true}');
fs.writeFileSync(path.join(content, 'cut.json'), JSON.stringify({cut: 'y'.repeat(1990)}));
const faults = ['/content/slow.json=delay:3000', '/content/cut.json=truncate:100', '/content/unavailable.json=status:503'];

function startServer() {
  const args = ['--control', '--mount', `/content=${content}`];
  for (const f of faults) args.push('--fault', f);
  return start(serverProgram, site, out, args);
}
// A loopback port nobody listens on (browsers refuse some well-known ports on their own).
function closedPort() {
  return new Promise((resolve) => {
    const srv = net.createServer();
    srv.listen(0, '127.0.0.1', () => {
      const {port} = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

// ---- driving the page ----
const state = (page) => page.evaluate(() => window.jigsawTest.state());
async function ready(page) {
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().frames > 5, 'the game to run');
}
async function shot(page, name) {
  await page.screenshot({path: path.join(out, name)});
}

function frameSummary(s) {
  return {...spread(s.frameMs), last: s.lastMs, framebuffer: `${s.width}x${s.height}`, pixelRatio: +s.pixelRatio.toFixed(3),
          webgl: s.webgl};
}

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
let server = await startServer();
const errors = [];
const consoleLog = fs.createWriteStream(path.join(out, 'console.log'));

try {
  // ================= tablet =================
  const tablet = await browser.newContext({viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, hasTouch: true,
                                           isMobile: true});
  const page = await tablet.newPage();
  page.on('pageerror', (e) => errors.push(`tablet: ${e}`));
  const tabletLines = [];
  page.on('console', (m) => {
    tabletLines.push(m.text());
    consoleLog.write(`tablet ${m.type()}: ${m.text()}\n`);
  });
  const cdp = await tablet.newCDPSession(page);

  await check('the demo starts on a tablet and the loading screen goes', async () => {
    await page.goto(`${server.url}/?demo&test=1`);
    await ready(page);
    await waitFor(page, () => document.documentElement.getAttribute('data-ready') === '1', 'the loading screen to go');
    const s = await state(page);
    expect(s.scene === 'Demo', `scene ${s.scene}`);
    expect(s.label === 'Drag the squares, tap the button', `label "${s.label}"`);
    expect(s.sprites.length === 3 && s.button.x > 512 && s.button.y < 200, `layout ${JSON.stringify([s.button, s.sprites])}`);
    measurements.tabletFirstVisit = {firstInteractiveMs: Math.round(s.firstFrameAtMs), downloads: await downloads(page)};
    // Headless Chromium's WebGL is a CPU emulation (or none, with --disable-gpu): by default the
    // software renderer draws, and the log says why.
    expect(!s.gpu, 'the GPU renderer draws through a CPU emulation of WebGL');
    const why = tabletLines.filter((l) => l.includes('Renderer:'));
    expect(why.length === 1 && /Renderer: software \((no WebGL context without a major performance caveat|WebGL draws on the CPU: .*SwiftShader.*)\)/.test(why[0]),
           `the renderer's log line: ${why.join(', ')}`);
    await shot(page, '01-tablet-start.png');
  });

  await check('a tap on the button with a finger changes the label and starts the sound', async () => {
    const s = await state(page);
    await tap(cdp, s.button);
    try {
      await waitFor(page, () => window.jigsawTest.state().clicks === 1, 'the click', 5000);
    } catch (e) {
      const now = await state(page);
      throw new Error(`${e.message}: tapped ${JSON.stringify(s.button)} at ${s.width}x${s.height}, now ` +
                      `${JSON.stringify(now.button)} at ${now.width}x${now.height}, touches ${JSON.stringify(now.touches)}, ` +
                      `presses ${JSON.stringify(now.presses)}`);
    }
    const after = await state(page);
    expect(after.label === 'Clicked 1 time', `label "${after.label}"`);
    expect(after.prefsTaps === 1, `stored taps ${after.prefsTaps}`);
    const audio = await page.evaluate(() => window.Module.jigsawAudio && window.Module.jigsawAudio.ctx ?
      window.Module.jigsawAudio.ctx.state : 'none');
    expect(audio !== 'none', 'no AudioContext after the first touch');
    measurements.audioAfterGesture = audio;
    await shot(page, '02-tablet-after-tap.png');
  });

  await check('a square follows a finger and stays where it is let go', async () => {
    const s = await state(page);
    const from = s.sprites[0], to = {x: from.x + 160, y: from.y - 140};
    await drag(cdp, from, to, 12, page);
    await waitFor(page, () => window.jigsawTest.state().dropped.length === 1, 'the drop');
    const after = await state(page);
    const p = after.sprites[0];
    expect(near(p.x, to.x, 3) && near(p.y, to.y, 3), `square 0 at ${JSON.stringify(p)}, dropped at ${JSON.stringify(to)}`);
    expect(near(after.sprites[1].x, s.sprites[1].x, 0.5), 'another square moved');
    expect(after.touches.moved >= 6, `only ${after.touches.moved} moves reached the game`);
    const scroll = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
    expect(scroll[0] === 0 && scroll[1] === 0 && scroll[2] === 1, `the page moved: ${scroll}`);
    await shot(page, '03-tablet-after-drag.png');
  });

  await check('two fingers at once reach the game, and a pinch does not zoom the page', async () => {
    const before = await state(page);
    const a = {x: 300, y: 420, id: 11}, b = {x: 700, y: 420, id: 12};
    await touch(cdp, 'touchStart', [a, b]);
    await sleep(60);
    for (let i = 1; i <= 6; i++) {
      await touch(cdp, 'touchMove', [{...a, x: a.x - 20 * i}, {...b, x: b.x + 20 * i}]);
      await sleep(25);
    }
    await touch(cdp, 'touchEnd', []);
    await waitFor(page, (n) => window.jigsawTest.state().touches.ended >= n, 'both fingers to end', 5000,
                  before.touches.ended + 2);
    const after = await state(page);
    expect(after.touches.max >= 2, `at most ${after.touches.max} fingers seen at once`);
    expect(after.touches.began - before.touches.began === 2, `${after.touches.began - before.touches.began} began`);
    const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
    expect(view[0] === 0 && view[1] === 0 && view[2] === 1, `the page moved or zoomed: ${view}`);
  });

  await check('a change of resolution in the middle of a drag keeps the square under the finger', async () => {
    const s = await state(page);
    const from = s.sprites[1], to = {x: from.x + 120, y: from.y - 100};
    const metrics = (scale) => cdp.send('Emulation.setDeviceMetricsOverride',
                                        {width: 1024, height: 768, deviceScaleFactor: scale, mobile: true});
    await touch(cdp, 'touchStart', [from]);
    await sleep(50);
    for (let i = 1; i <= 10; i++) {
      if (i === 5) await metrics(1.25);  // the framebuffer shrinks between two moves
      await touch(cdp, 'touchMove', [{x: from.x + (to.x - from.x) * i / 10, y: from.y + (to.y - from.y) * i / 10}]);
      await sleep(i === 5 ? 0 : 20);
    }
    await sleep(50);
    await touch(cdp, 'touchEnd', []);
    await waitFor(page, (n) => window.jigsawTest.state().dropped.length === n, 'the drop', 5000, s.dropped.length + 1);
    const after = await state(page);
    await metrics(2);
    await waitFor(page, (w) => window.jigsawTest.state().width > w, 'the framebuffer to grow back', 5000, after.width);
    const p = after.sprites[1];
    expect(after.width < s.width, `the framebuffer did not shrink (${s.width} -> ${after.width})`);
    expect(near(p.x, to.x, 3) && near(p.y, to.y, 3), `square 1 at ${JSON.stringify(p)}, dropped at ${JSON.stringify(to)}`);
  });

  await check('web requests give the engine\'s outcomes', async () => {
    const cases = {
      ok: [`${server.url}/content/probe.json`, 0],
      missing: [`${server.url}/content/missing.json`, 0],
      unavailable: [`${server.url}/content/unavailable.json`, 0],
      refused: [`http://127.0.0.1:${await closedPort()}/nothing.json`, 0],
      timeout: [`${server.url}/content/slow.json`, 0.5],
      cut: [`${server.url}/content/cut.json`, 0],
      file: ['file:///etc/passwd', 0],
    };
    const ids = {};
    for (const [name, [url, t]] of Object.entries(cases)) ids[name] = await page.evaluate(([u, s]) => window.jigsawTest.request(u, s), [url, t]);
    await waitFor(page, (all) => { const r = window.jigsawTest.state().requests; return all.every((id) => r[id]); },
                  'every request to finish', 10000, Object.values(ids));
    const r = (await state(page)).requests;
    const got = Object.fromEntries(Object.entries(ids).map(([n, id]) => [n, r[id]]));
    measurements.requests = got;
    const o = got.ok;
    expect(o.progress === 1 && o.error === '' && o.code === 200 && o.bytes === probe.length && o.text.startsWith('{"hello":"web"'),
           `ok: ${JSON.stringify(o)}`);
    expect(got.missing.progress === 1 && got.missing.error === 'HTTP/1.1 404 Not Found' && got.missing.code === 404,
           `missing: ${JSON.stringify(got.missing)}`);
    expect(got.unavailable.progress === 1 && got.unavailable.error === 'HTTP/1.1 503 Service Unavailable' &&
           got.unavailable.text.startsWith('503'), `unavailable: ${JSON.stringify(got.unavailable)}`);
    expect(got.refused.progress === 0 && got.refused.error !== '' && got.refused.code === 0, `refused: ${JSON.stringify(got.refused)}`);
    expect(got.timeout.progress < 1 && /timed out after \d+ milliseconds/.test(got.timeout.error) && got.timeout.code === 0,
           `timeout: ${JSON.stringify(got.timeout)}`);
    expect(got.cut.progress < 1 && got.cut.error !== '' && got.cut.code === 200, `cut: ${JSON.stringify(got.cut)}`);
    expect(got.file.progress === 0 && got.file.error === 'Unsupported URL: file:///etc/passwd', `file: ${JSON.stringify(got.file)}`);
  });

  await check('OpenUrl opens a new tab without opener, for web and mail addresses only', async () => {
    const opened = await page.evaluate(() => {
      const calls = [];
      const real = window.open;
      window.open = (...args) => { calls.push(args); return null; };
      const answers = ['https://example.org/privacy', 'mailto:hello@example.org?subject=Hi', 'javascript:alert(1)',
                       'file:///etc/passwd', 'https://example.org/ x'].map((u) => window.jigsawTest.openUrl(u));
      window.open = real;
      return {calls, answers};
    });
    expect(JSON.stringify(opened.answers) === JSON.stringify([true, true, false, false, false]), `answers ${opened.answers}`);
    expect(JSON.stringify(opened.calls) === JSON.stringify([
      ['https://example.org/privacy', '_blank', 'noopener,noreferrer'],
      ['mailto:hello@example.org?subject=Hi', '_blank', 'noopener,noreferrer']]), `calls ${JSON.stringify(opened.calls)}`);
  });

  await check('hiding the page runs the quit step and saves at once', async () => {
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    const before = await state(page);
    // Headless pages never go to the background: the page is told it is hidden, as a phone's
    // home button would, and the backend's own listener takes it from there.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await state(page);
    expect(hidden.prefsQuits === before.prefsQuits + 1, `quits ${before.prefsQuits} -> ${hidden.prefsQuits}`);
    expect(hidden.syncs > before.syncs, 'no sync when hidden');
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the sync after hiding');
    await page.evaluate(() => {
      delete document.visibilityState;
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const f = (await state(page)).frames;
    await waitFor(page, (n) => window.jigsawTest.state().frames > n + 5, 'frames after showing again', 5000, f);
    measurements.quitsBeforeReload = hidden.prefsQuits;
  });

  await check('what the game stored survives a reload', async () => {
    const before = await state(page);
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    await page.reload();
    await ready(page);
    const after = await state(page);
    expect(after.storedTaps === before.prefsTaps && after.storedTaps === 1, `taps ${before.prefsTaps} -> ${after.storedTaps}`);
    expect(after.label === 'Welcome back! 1 tap so far', `label "${after.label}"`);
    // The hide above was saved; the reload's own pagehide may or may not have made it in time.
    expect(after.storedQuits >= before.prefsQuits, `quits ${before.prefsQuits} -> ${after.storedQuits}`);
    measurements.tabletReload = {firstInteractiveMs: Math.round(after.firstFrameAtMs), downloads: await downloads(page)};
    await sleep(400);  // the loading screen fades out
    await shot(page, '04-tablet-after-reload.png');
  });

  await check('a tap that comes with a change of resolution still hits the button', async () => {
    const s = await state(page);
    // The new size and the touch reach the game in the same frame: the touch must be read in the
    // new size. (Page-made touch events, so that nothing runs in between.)
    const fire = (type, p, pixels) => page.evaluate(([type, p, pixels]) => {
      const canvas = document.getElementById('canvas');
      if (pixels) window.jigsawTest.setMaxPixels(pixels);
      const t = new Touch({identifier: 42, target: canvas, clientX: p.x, clientY: p.y});
      const live = type === 'touchend' ? [] : [t];
      canvas.dispatchEvent(new TouchEvent(type, {touches: live, targetTouches: live, changedTouches: [t],
                                                 bubbles: true, cancelable: true}));
    }, [type, p, pixels]);
    await fire('touchstart', s.button, 700000);
    await sleep(100);
    await fire('touchend', s.button, 0);
    await waitFor(page, (n) => window.jigsawTest.state().clicks === n, 'the click', 5000, s.clicks + 1);
    const after = await state(page);
    expect(after.width < s.width, `the framebuffer did not shrink (${s.width} -> ${after.width})`);
    await page.evaluate(() => window.jigsawTest.setMaxPixels(1600000));
  });

  await check('frames on the tablet (measured, not judged)', async () => {
    await tap(cdp, {x: 60, y: 740});  // on the sky: starts the sound after the reload
    await sleep(2500);
    const s = await state(page);
    measurements.tabletFrames = frameSummary(s);
    measurements.audio = {...s.audio};
    measurements.audio.latency = await page.evaluate(() => {
      const c = window.Module.jigsawAudio && window.Module.jigsawAudio.ctx;
      return c ? {state: c.state, sampleRate: c.sampleRate, baseLatency: c.baseLatency, outputLatency: c.outputLatency} : null;
    });
    for (const [name, query] of [['full', 'pixels=0'], ['fullWebgl', 'pixels=0&present=webgl'], ['webgl', 'present=webgl'],
                                 ['gl', 'renderer=gl']]) {
      const p = await tablet.newPage();
      await p.goto(`${server.url}/?demo&test=1&${query}`);
      await ready(p);
      await sleep(2500);
      const frames = await state(p);
      measurements[`tabletFrames_${name}`] = frameSummary(frames);
      // Asked for, the GPU renderer draws through any WebGL, at the full device pixel ratio.
      if (name === 'gl') expect(frames.gpu && frames.pixelRatio === 2, `renderer=gl: gpu ${frames.gpu}, pixel ratio ${frames.pixelRatio}`);
      await p.close();
    }
  });

  await check('after one visit the game starts with the server gone', async () => {
    await waitFor(page, () => navigator.serviceWorker.controller !== null, 'the service worker to take over', 20000);
    const build = fs.readFileSync(path.join(site, 'build.txt'), 'utf8').trim();
    await waitFor(page, async (name) => {
      const keys = await caches.keys();
      if (!keys.includes(name)) return false;
      return (await (await caches.open(name)).keys()).length >= 9;
    }, 'the offline copy', 20000, `jigsaw-${build}`);
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    const taps = (await state(page)).prefsTaps;
    await stopServer(server);
    await tablet.setOffline(true);
    await page.reload();
    await ready(page);
    const s = await state(page);
    expect(s.scene === 'Demo' && s.storedTaps === taps, `offline start: ${s.scene}, taps ${taps} -> ${s.storedTaps}`);
    measurements.tabletOffline = {firstInteractiveMs: Math.round(s.firstFrameAtMs)};
    await sleep(400);
    await shot(page, '05-tablet-offline.png');
    await tablet.setOffline(false);
  });
  await tablet.close();
  await stopServer(server);
  server = await startServer();

  // ================= phone =================
  const phone = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true,
                                          isMobile: true});
  const ppage = await phone.newPage();
  ppage.on('pageerror', (e) => errors.push(`phone: ${e}`));
  ppage.on('console', (m) => consoleLog.write(`phone ${m.type()}: ${m.text()}\n`));
  const pcdp = await phone.newCDPSession(ppage);

  await check('the demo plays on a phone held sideways', async () => {
    await ppage.goto(`${server.url}/?demo&test=1`);
    await ready(ppage);
    const s = await state(ppage);
    expect(s.label === 'Drag the squares, tap the button', `label "${s.label}"`);
    await tap(pcdp, s.button);
    await waitFor(ppage, () => window.jigsawTest.state().clicks === 1, 'the click');
    const from = s.sprites[2], to = {x: from.x - 120, y: from.y - 60};
    await drag(pcdp, from, to, 12, ppage);
    await waitFor(ppage, () => window.jigsawTest.state().dropped.length === 1, 'the drop');
    const p = (await state(ppage)).sprites[2];
    expect(near(p.x, to.x, 3) && near(p.y, to.y, 3), `square 2 at ${JSON.stringify(p)}, dropped at ${JSON.stringify(to)}`);
    measurements.phoneFirstVisit = {firstInteractiveMs: Math.round(s.firstFrameAtMs)};
    await shot(ppage, '06-phone.png');
    await sleep(2500);
    measurements.phoneFrames = frameSummary(await state(ppage));
  });

  await check('frames follow the target frame rate', async () => {
    const rate = async () => {
      const a = (await state(ppage)).frames;
      await sleep(1000);
      return (await state(ppage)).frames - a;
    };
    // A finger held down keeps the frames from resting (a still screen would).
    await touch(pcdp, 'touchStart', [{x: 20, y: 20}]);
    const free = await rate();
    await ppage.evaluate(() => window.jigsawTest.setTargetFrameRate(20));
    const paced = await rate();
    await ppage.evaluate(() => window.jigsawTest.setTargetFrameRate(-1));
    await touch(pcdp, 'touchEnd', []);
    measurements.framesPerSecond = {display: free, target20: paced};
    expect(free > 40, `only ${free} frames a second without a target`);
    expect(paced >= 15 && paced <= 24, `${paced} frames a second at a target of 20`);
  });

  await check('a phone held upright shows the game, with nothing over it', async () => {
    await ppage.setViewportSize({width: 390, height: 844});
    await waitFor(ppage, () => window.innerWidth === 390, 'the page upright');
    const over = await ppage.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
      return hit === canvas ? '' : (hit ? hit.id || hit.tagName : 'nothing');
    });
    expect(over === '', `the middle of the page is ${over}, not the game`);
    await shot(ppage, '07-phone-portrait.png');
    await ppage.setViewportSize({width: 844, height: 390});
  });
  await phone.close();

  await check('the loading bar fills while the asset package downloads', async () => {
    const slow = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true,
                                           isMobile: true});
    const p = await slow.newPage();
    p.on('pageerror', (e) => errors.push(`loading: ${e}`));
    await setFaults(server, '/jigsaw.data=drip:100:32768\n');
    try {
      await p.goto(`${server.url}/?demo&test=1`, {waitUntil: 'commit'});
      await waitFor(p, () => { const f = document.getElementById('fill'); return f && parseFloat(f.style.width) > 30; },
                    'the bar to pass a third');
      const width = await p.evaluate(() => parseFloat(document.getElementById('fill').style.width));
      expect(width < 100, `the bar is full (${width}%) before the package is in`);
      await shot(p, '00-phone-loading.png');
      await ready(p);
      expect(await p.evaluate(() => parseFloat(document.getElementById('fill').style.width)) === 100, 'the bar did not fill');
    } finally {
      await setFaults(server, '');
      await slow.close();
    }
  });

  await check('on a desktop browser the mouse clicks and drags, and Escape reaches the game', async () => {
    const desk = await browser.newContext({viewport: {width: 1280, height: 720}});
    const p = await desk.newPage();
    p.on('pageerror', (e) => errors.push(`desktop: ${e}`));
    try {
      await p.goto(`${server.url}/?demo&test=1`);
      await ready(p);
      const s = await state(p);
      await p.mouse.click(s.button.x, s.button.y);
      await waitFor(p, () => window.jigsawTest.state().clicks === 1, 'the click');
      const from = s.sprites[1], to = {x: from.x + 200, y: from.y - 150};
      // The press and the release each get a frame of their own: a frame samples the pointer, so
      // a move and a release read in one frame leave the square at the move before.
      await p.mouse.move(from.x, from.y);
      await p.mouse.down();
      await framesPass(p, 2);
      await p.mouse.move(to.x, to.y, {steps: 10});
      await framesPass(p, 2);
      await p.mouse.up();
      await waitFor(p, () => window.jigsawTest.state().dropped.length === 1, 'the drop');
      await p.keyboard.press('Escape');
      await waitFor(p, () => window.jigsawTest.state().escapes === 1, 'the Escape key');
      const after = await state(p);
      expect(near(after.sprites[1].x, to.x, 3) && near(after.sprites[1].y, to.y, 3),
             `square 1 at ${JSON.stringify(after.sprites[1])}, dropped at ${JSON.stringify(to)}`);
      expect(after.touches.began === 0, 'a mouse made touches');
      await shot(p, '08-desktop-mouse.png');
    } finally {
      await desk.close();
    }
  });

  await check('the server\'s /content/ mount answers from its folder and only from there', async () => {
    // Raw targets, sent as written (fetch would tidy the dots away).
    const get = (target) => new Promise((resolve, reject) => {
      const req = http.request(`${server.url}${target}`, {path: target}, (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode));
      });
      req.on('error', reject);
      req.end();
    });
    const cases = {'/content/probe.json': 200, '/content/': 404, '/contentx/probe.json': 404,
                   '/content/../index.html': 403, '/content/..%2findex.html': 403,
                   '/content/%2e%2e/%2e%2e/etc/passwd': 403, '/%63ontent/probe.json': 404, '/index.html': 200};
    for (const [target, status] of Object.entries(cases)) {
      const got = await get(target);
      expect(got === status, `${target}: ${got}, expected ${status}`);
    }
  });

  await check('the page loads without script errors', async () => {
    expect(errors.length === 0, errors.join('\n'));
  });

  // ---- sizes: the code, compressed as a server would, and all a first visit downloads ----
  measurements.sizes = siteSizes(site);
  const dl = (measurements.tabletFirstVisit || {}).downloads || [];
  measurements.sizes.firstVisitTransferred = dl.reduce((n, e) => n + (e.transfer || 0), 0);
} finally {
  fs.writeFileSync(path.join(out, 'measurements.json'), JSON.stringify(measurements, null, 2) + '\n');
  await browser.close();
  await stopServer(server).catch(() => {});
  fs.rmSync(content, {recursive: true, force: true});
}

console.log(`measurements: ${path.join(out, 'measurements.json')}; screenshots in ${out}`);
const {passed, failed} = results();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
