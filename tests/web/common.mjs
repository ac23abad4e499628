// What the browser tests share: their options and skips, a small harness of named checks, the
// content server on loopback, touches through the DevTools protocol, and the sizes and frame
// times they measure.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');

export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

export function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(77);
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, name);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

// The command line (--server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]) and what the
// tests need; exits with 77 (a skip for ctest) when the web build, the content server, the npm
// packages or the browser are missing.
export async function setUp() {
  const site = path.resolve(option('--site', path.join(repo, 'build', 'web', 'site')));
  const serverProgram = option('--server', path.join(repo, 'build', 'desktop', 'tools', 'content_server', 'content_server'));
  const out = path.resolve(option('--out', path.join(repo, 'build', 'e2e-web')));
  const browserPath = option('--browser', process.env.CHROMIUM || findOnPath('chromium') || '/usr/bin/chromium');
  if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'jigsaw.wasm')))
    skip(`no web build in ${site}: build it first (cmake --preset web && cmake --build --preset web)`);
  if (!fs.existsSync(serverProgram)) skip(`no content server at ${serverProgram}`);
  if (!fs.existsSync(browserPath)) skip(`no Chromium at ${browserPath} (install Debian's chromium, or set CHROMIUM)`);
  let chromium;
  try {
    ({chromium} = await import('playwright-core'));
  } catch {
    skip(`playwright-core is not installed: run npm ci in ${here}`);
  }
  fs.mkdirSync(out, {recursive: true});
  return {site, serverProgram, out, browserPath, chromium};
}

export const launchArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                           '--disable-component-update', '--disable-sync'];

// ---- a tiny harness: named checks, one line each, a count at the end ----
const tally = {passed: 0, failed: 0};
export async function check(name, fn) {
  try {
    await fn();
    tally.passed++;
    console.log(`ok - ${name}`);
    return true;
  } catch (e) {
    tally.failed++;
    console.log(`not ok - ${name}\n    ${String(e && e.stack || e).split('\n').join('\n    ')}`);
    return false;
  }
}
export function results() {
  return {...tally};
}
// A test program's body, then the browser closed and the server stopped however it ended; the
// count printed and the exit status (1 when a check failed). An error outside the checks ends
// the program with that error.
export async function runChecks(browser, server, out, body) {
  try {
    await body();
  } finally {
    await browser.close();
    await stopServer(server).catch(() => {});
  }
  const {passed, failed} = results();
  console.log(`${passed} passed, ${failed} failed; screenshots in ${out}`);
  process.exit(failed ? 1 : 0);
}
export function expect(cond, what) {
  if (!cond) throw new Error(what);
}
export function near(a, b, tolerance) {
  return Math.abs(a - b) <= tolerance;
}
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the content server: the site at /, with extra arguments (mounts, faults) ----
export function startServer(serverProgram, site, out, extraArgs = []) {
  return new Promise((resolve, reject) => {
    const args = ['--port', '0', '--watch-stdin', ...extraArgs, site];
    const proc = spawn(serverProgram, args, {stdio: ['pipe', 'pipe', 'pipe']});
    const log = fs.createWriteStream(path.join(out, 'server.log'), {flags: 'a'});
    proc.stderr.pipe(log);
    let buffered = '';
    const timer = setTimeout(() => reject(new Error('the content server did not start')), 10000);
    proc.stdout.on('data', (d) => {
      buffered += d;
      const m = /listening on (http:\/\/[^\s]+)/.exec(buffered);
      if (m) {
        clearTimeout(timer);
        resolve({proc, url: m[1]});
      }
    });
    proc.on('exit', (code) => reject(new Error(`the content server exited (${code})`)));
  });
}
export function stopServer(server) {
  return new Promise((resolve) => {
    if (server.proc.exitCode !== null) return resolve();
    server.proc.once('exit', () => resolve());
    server.proc.kill('SIGTERM');
  });
}

// ---- driving the page ----
export async function waitFor(page, predicate, what, timeoutMs = 15000, arg = undefined) {
  try {
    await page.waitForFunction(predicate, arg, {timeout: timeoutMs, polling: 50});
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// Touches through the DevTools protocol: the page sees trusted touchstart/move/end events.
export async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map((p, i) => ({x: p.x, y: p.y, id: p.id ?? i + 1}))});
}
export async function tap(cdp, p) {
  await touch(cdp, 'touchStart', [p]);
  await sleep(80);
  await touch(cdp, 'touchEnd', []);
}
// Waits until `n` more frames have run (the page's test hook counts them).
export async function framesPass(page, n) {
  const start = await page.evaluate(() => window.jigsawTest.frames());
  await waitFor(page, (f) => window.jigsawTest.frames() >= f, `${n} frames`, 5000, start + n);
}
// A finger's drag. The press and the release get frames of their own (a frame samples the
// pointer: a press and a move read in one frame pick up at the moved point, a move and a release
// in one frame drop at the move before); with `page`, by counting its frames, else by waiting.
export async function drag(cdp, from, to, steps = 12, page = null) {
  const settle = () => page ? framesPass(page, 2) : sleep(50);
  await touch(cdp, 'touchStart', [from]);
  await settle();
  for (let i = 1; i <= steps; i++) {
    await touch(cdp, 'touchMove', [{x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps}]);
    await sleep(20);
  }
  await settle();
  await touch(cdp, 'touchEnd', []);
}

// Median, 95th percentile and most of a list of frame times (ms).
export function spread(ms) {
  const t = [...ms].sort((a, b) => a - b);
  const at = (q) => t.length ? +t[Math.min(t.length - 1, Math.floor(q * t.length))].toFixed(2) : null;
  return {frames: t.length, median: at(0.5), p95: at(0.95), max: t.length ? +t[t.length - 1].toFixed(2) : null};
}

// The content server's fault rules ("path=fault,fault\n" lines; empty: none).
export async function setFaults(server, lines) {
  const r = await fetch(`${server.url}/__faults`, {method: 'POST', body: lines});
  if (!r.ok) throw new Error(`fault rules refused: ${await r.text()}`);
}

// What the page downloaded itself (a service worker's own fetches are not in this list).
export async function downloads(page) {
  return page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const entries = [nav, ...performance.getEntriesByType('resource')].filter(Boolean);
    return entries.map((e) => ({name: e.name.replace(location.origin, ''), transfer: e.transferSize,
                                encoded: e.encodedBodySize, decoded: e.decodedBodySize}));
  });
}

// The site's files, raw and compressed as a server would (gzip -9).
export function siteSizes(site) {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length;
  const raw = (f) => fs.statSync(path.join(site, f)).size;
  // What the first frame waits for, then what arrives while the splash shows.
  const first = ['index.html', 'page.js', 'jigsaw.js', 'jigsaw.wasm', 'jigsaw.data.js', 'jigsaw.data'];
  const files = [...first, 'jigsaw-assets.data.js', 'jigsaw-assets.data', 'app.webmanifest', 'sw.js'];
  const sizes = Object.fromEntries(files.map((f) => [f, {bytes: raw(f), gzip: gz(f)}]));
  sizes.codeGzip = gz('jigsaw.js') + gz('jigsaw.wasm');
  sizes.firstFrameGzip = first.reduce((n, f) => n + gz(f), 0);
  sizes.firstVisitGzip = files.reduce((n, f) => n + gz(f), 0) + gz('icons/icon-192.png');
  return sizes;
}

// The page's test hook (window.jigsawTest), read from the test.
export const hook = (page, fn, arg) => page.evaluate(fn, arg);
export const where = (page, name) => hook(page, (n) => window.jigsawTest.where(n), name);
export const active = (page, name) => hook(page, (n) => window.jigsawTest.active(n), name);

// The centre of a UI object once it is on the screen and has stopped moving (menus slide in,
// windows pop in), in page CSS pixels.
export async function settled(page, name, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last = null, same = 0;
  while (Date.now() < end) {
    const p = await where(page, name);
    if (p && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5) {
      if (++same >= 3) return p;
    } else {
      same = 0;
    }
    last = p;
    await framesPass(page, 1);
  }
  throw new Error(`${name} is not on the screen, or does not stop moving (last ${JSON.stringify(last)})`);
}

// A finger's tap on a UI object: down for a few frames, then up.
export async function tapOn(page, cdp, name) {
  const p = await settled(page, name);
  await touch(cdp, 'touchStart', [p]);
  await framesPass(page, 2);
  await touch(cdp, 'touchEnd', []);
  await framesPass(page, 2);
  return p;
}

// A finger held on a press-and-hold control (the grown-ups' gear) until what it opens is there.
export async function holdOn(page, cdp, name, opened, what) {
  const p = await settled(page, name);
  await touch(cdp, 'touchStart', [p]);
  try {
    await waitFor(page, opened, what, 10000);
  } finally {
    await touch(cdp, 'touchEnd', []);
    await framesPass(page, 2);
  }
  return p;
}

// A first visit shows the guide over the menu (and holds the game's time while it shows): a
// grown-up skips it with a finger.
export async function skipGuide(page, cdp) {
  await tapOn(page, cdp, 'GuideSkip');
  await waitFor(page, () => !window.jigsawTest.active('Guide'), 'the guide to close', 5000);
}

// Drags the running puzzle's loose pieces home one by one, as a finger would, until it is solved.
export async function solveByFinger(page, cdp, timeoutMs = 60000) {
  for (let end = Date.now() + timeoutMs; !(await hook(page, () => window.jigsawTest.solved()));) {
    expect(Date.now() < end, `not solved in ${timeoutMs / 1000} s`);
    const loose = await hook(page, () => window.jigsawTest.pieces());
    if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
    await framesPass(page, 2);
  }
}

// A reload once the data folder is saved, back to an interactive menu.
export async function reloadSynced(page) {
  await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
  await page.reload();
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
}
