// CPU the web game costs in Chromium while the puzzle screen sits still with the music playing:
// the page's renderer process (and the GPU process, apart), in % of one core over SECONDS, on a
// tablet (1024 × 768 CSS px at 2 device px per CSS px). Each site given is measured in turn, the
// same way, for side-by-side figures; QUERY adds to the address (&renderer=software).
//
//   node bench/web_idle_cpu.mjs --server PROGRAM --site DIR[,DIR2...] [--seconds 10] [--query Q]
//     prints per site: web-idle-puzzle site=DIR renderer=R% gpu-process=G% (S s, load average L)
import fs from 'node:fs';
import os from 'node:os';
import {execFileSync} from 'node:child_process';

import {launchArgs, settled, skipGuide, sleep, startServer, stopServer, tap, tapOn, waitFor, option} from '../tests/web/common.mjs';

const serverProgram = option('--server');
const sites = option('--site').split(',');
const seconds = Number(option('--seconds', '10'));
const query = option('--query', '');
const {chromium} = await import('../tests/web/node_modules/playwright-core/index.mjs');

// utime + stime of every process whose command line matches, in clock ticks.
function ticks(match) {
  let sum = 0;
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!match(cmd)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += Number(f[11]) + Number(f[12]);
    } catch {}
  }
  return sum;
}
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

for (const site of sites) {
  const server = await startServer(serverProgram, site, os.tmpdir());
  const dir = fs.mkdtempSync(`${os.tmpdir()}/web-idle-`);
  const browser = await chromium.launchPersistentContext(dir, {
    executablePath: option('--browser', '/usr/bin/chromium'), headless: true, args: [...launchArgs, '--autoplay-policy=no-user-gesture-required'],
    viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  const page = await browser.newPage();
  const cdp = await browser.newCDPSession(page);
  await page.goto(`${server.url}/?test=1${query}`);
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run', 60000);
  // A tap on the splash lets the sound start; a first visit's guide is skipped.
  await tap(cdp, {x: 512, y: 384});
  await waitFor(page, () => window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 60000);
  if (await page.evaluate(() => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
  await tapOn(page, cdp, 'Picture 1');
  await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen', 20000);
  await settled(page, 'Start');
  await tapOn(page, cdp, 'Start');
  await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 10000);
  await sleep(3000);  // the pieces glide to their places
  const isRenderer = (c) => c.includes(dir) && c.includes('--type=renderer') && !c.includes('--extension-process');
  const isGpu = (c) => c.includes(dir) && c.includes('--type=gpu-process');
  const frames0 = await page.evaluate(() => window.jigsawTest.frames());
  const r0 = ticks(isRenderer), g0 = ticks(isGpu);
  await sleep(seconds * 1000);
  const r1 = ticks(isRenderer), g1 = ticks(isGpu);
  const frameRate = ((await page.evaluate(() => window.jigsawTest.frames())) - frames0) / seconds;
  const music = await page.evaluate(() => window.jigsawTest.musicOn());
  const frame = await page.evaluate(() => {
    const s = window.jigsawTest.state();
    const ms = s.frameMs.slice().sort((a, b) => a - b);
    return {median: ms[Math.floor(ms.length / 2)], last: s.lastMs, gpu: s.gpu, ratio: s.pixelRatio};
  });
  const pct = (t) => (100 * t / hz / seconds).toFixed(1);
  console.log(`web-idle-puzzle site=${site}${query} renderer=${pct(r1 - r0)}% gpu-process=${pct(g1 - g0)}% music=${music} frames/s=${frameRate.toFixed(1)} ` +
              `frame median ${frame.median} ms (last ${JSON.stringify(frame.last)}) gpu=${frame.gpu} ratio=${frame.ratio} ` +
              `(${seconds} s, load average ${os.loadavg()[0].toFixed(2)})`);
  await browser.close();
  await stopServer(server);
  fs.rmSync(dir, {recursive: true, force: true});
}
