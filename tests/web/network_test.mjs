// Downloads that go wrong in the browser: the web build and content/ served by the real content
// server on loopback, its fault switches changed between cases, Debian's Chromium through
// playwright-core, every press a real touch through the DevTools protocol.
//
//   node tests/web/network_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// Each case is a first visit in a fresh browser context (an empty data folder) on a phone held
// sideways. Cancelled and failing downloads: a cross-promotion picture answered 404 or cut short
// (the panel's feed load starts again and cancels the others in flight), every picture delayed,
// and every picture delayed while a child opens a puzzle at once (the menu and its downloads go
// away mid-transfer). Oversized answers: ad answers of 300 MB, gzip bombs (a megabyte on the wire
// that inflates to a gigabyte) for the ads and for every cross-promotion picture, and the same
// through a plain request. After each: no script error, frames still coming, the game still
// answers a tap, and the program's memory (the WebAssembly heap) with the page's script heap
// stayed under 300 MB all along; the renderer process's resident memory is printed beside them
// (it also holds the bodies on their way, capped per download, and garbage not yet collected).
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import path from 'node:path';

import {check, expect, launchArgs, repo, runChecks, setFaults, setUp, skipGuide, startServer, tap, tapOn,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out, ['--control', '--mount', `/content=${path.join(repo, 'content')}`]);
const serverLog = path.join(out, 'server.log');
const device = {viewport: {width: 844, height: 390}, deviceScaleFactor: 2};
const MB = 1024 * 1024;
const memoryLimit = 300 * MB;

// The server's request lines logged since `from` (a byte offset of its log) that contain `part`.
const logSize = () => fs.statSync(serverLog).size;
function requestsSince(from, part) {
  const text = fs.readFileSync(serverLog, 'utf8').slice(from);
  return text.split('\n').filter((l) => l.includes(part)).length;
}
async function waitForRequests(from, part, n, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (requestsSince(from, part) < n) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (${requestsSince(from, part)} of ${n})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The resident memory of this browser's renderer processes, in bytes (the largest of them), from
// /proc: only those under this test's own process (other browsers may run on the machine).
function rendererRss() {
  const root = process.pid;
  const parent = {};
  const pids = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent[pid] = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {}
  }
  const ours = (pid) => {
    for (let p = Number(pid), hops = 0; p > 1 && hops < 20; p = parent[p], hops++) if (p === root) return true;
    return false;
  };
  let most = 0;
  for (const pid of pids) {
    try {
      if (!ours(pid) || !fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const rss = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) most = Math.max(most, Number(rss[1]) * 1024);
    } catch {}
  }
  return most;
}

const measured = {};

// A few more frames, however slowly they come (a still screen rests between them).
async function framesGoOn(page, n = 5) {
  const start = await page.evaluate(() => window.jigsawTest.frames());
  await waitFor(page, (f) => window.jigsawTest.frames() >= f, `${n} more frames`, 30000, start + n);
}

// One case: a first visit with `faults` in force, `body` driving it; memory sampled throughout.
async function visit(tag, faults, body) {
  await setFaults(server, faults.join('\n'));
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('crash', () => errors.push('the page crashed'));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const peak = {wasm: 0, js: 0, rss: 0};
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      const wasm = await page.evaluate(() => window.wasmMemory ? window.wasmMemory.buffer.byteLength : 0).catch(() => 0);
      const metrics = await cdp.send('Performance.getMetrics').catch(() => ({metrics: []}));
      const js = (metrics.metrics.find((m) => m.name === 'JSHeapUsedSize') || {value: 0}).value;
      peak.wasm = Math.max(peak.wasm, wasm);
      peak.js = Math.max(peak.js, js);
      peak.rss = Math.max(peak.rss, rendererRss());
      await new Promise((r) => setTimeout(r, 200));
    }
  })();
  const from = logSize();
  try {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
    await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu', 20000);
    await body({page, cdp, from, errors});
    // Still playing: frames come, and a tap opens a puzzle (or goes home from one).
    await framesGoOn(page);
    const inPuzzle = await page.evaluate(() => window.jigsawTest.scene() === 'GameScene');
    if (!inPuzzle) {
      if (await page.evaluate(() => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
      await tapOn(page, cdp, 'Picture 1');
      await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'a puzzle to open after the faults');
    } else {
      await tapOn(page, cdp, 'Home');
      await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu after the faults');
    }
    await framesGoOn(page);
  } finally {
    sampling = false;
    await sampler;
    measured[tag] = {wasmMB: +(peak.wasm / MB).toFixed(1), jsHeapMB: +(peak.js / MB).toFixed(1),
                     rendererRssMB: +(peak.rss / MB).toFixed(1)};
    await page.screenshot({path: path.join(out, `network-${tag}.png`)}).catch(() => {});
    await context.close();
  }
  expect(errors.length === 0, `${errors.length} page errors:\n${errors.slice(0, 5).join('\n')}`);
  expect(peak.wasm > 0 && peak.wasm + peak.js < memoryLimit,
         `the program's memory and the page's script heap reached ${((peak.wasm + peak.js) / MB).toFixed(0)} MB`);
}

const pictures = '/content/crosspromo/pictures/';
// Restarts of the feed load come after pauses of 1, 2, 4 ... s: three requests of the failing
// picture are two restarts, each cancelling the other pictures still on their way.
const restarts = async ({from}) =>
  waitForRequests(from, `GET ${pictures}app05.png `, 3, 'two restarts of the feed load');

await runChecks(browser, server, out, async () => {
  await check('a picture answered 404: the feed load starts again, cancelling the others', () =>
    visit('picture-404', [`${pictures}app05.png=status:404`], restarts));

  await check('a picture cut short: the feed load starts again, cancelling the others', () =>
    visit('picture-truncated', [`${pictures}app05.png=truncate:100`], restarts));

  await check('every picture delayed a second: the panel still gets ready', () =>
    visit('pictures-delayed', [`${pictures}*=delay:1000`], async ({page}) => {
      await waitFor(page, () => window.jigsawTest.active('MoreApps'), 'the open button', 60000);
    }));

  await check('pictures delayed 4 s and a puzzle opened at once: the menu goes with its downloads in flight', () =>
    visit('pictures-delayed-leave', [`${pictures}*=delay:4000`], async ({page, cdp, from}) => {
      await skipGuide(page, cdp);
      await tapOn(page, cdp, 'Picture 1');
      await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'the puzzle');
      // The server logs a delayed answer once its delay is over.
      expect(requestsSince(from, `GET ${pictures}`) < 31, 'every picture had come before the puzzle opened');
      await waitForRequests(from, `GET ${pictures}`, 6, 'the delayed answers');
      await framesGoOn(page);
    }));

  const adAnswers = (from) => waitForRequests(from, 'GET /content/ads/', 2, 'ad requests');
  await check('ad answers of 300 MB are cut off at the cap', () =>
    visit('ads-huge', ['/content/ads/*=huge:300000000,chunked'], ({from}) => adAnswers(from)));

  await check('gzip-bombed ad answers are cut off at the cap', () =>
    visit('ads-bomb', ['/content/ads/*=bomb:1000000000'], ({from}) => adAnswers(from)));

  await check('gzip-bombed cross-promotion pictures are cut off at the cap', () =>
    visit('pictures-bomb', [`${pictures}*=bomb:1000000000`], async ({from}) => {
      await waitForRequests(from, `GET ${pictures}`, 40, 'the feed load to start again after a bombed picture');
    }));

  await check('a plain request of a huge or bombed answer fails with the cap, without holding it', () =>
    visit('request-oversized', ['/huge=huge:300000000,chunked', '/bomb=bomb:1000000000', '/announced=huge:300000000'],
          async ({page}) => {
      const ids = await page.evaluate((base) => ['/huge', '/bomb', '/announced'].map((p) => window.jigsawTest.request(base + p, 0)),
                                      server.url);
      await waitFor(page, (all) => { const r = window.jigsawTest.state().requests; return all.every((id) => r[id]); },
                    'the requests to finish', 60000, ids);
      const r = (await page.evaluate(() => window.jigsawTest.state())).requests;
      for (const id of ids) {
        expect(r[id].error === 'Response body larger than 33554432 bytes' && r[id].progress < 1 && r[id].bytes === 0,
               `request ${id}: ${JSON.stringify(r[id])}`);
      }
    }));

  console.log(`memory (peak): ${JSON.stringify(measured)}`);
  fs.writeFileSync(path.join(out, 'network-memory.json'), JSON.stringify(measured, null, 2));
});
