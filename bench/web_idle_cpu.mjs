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

import {sleep, option} from '../tests/web/common.mjs';
import {openPuzzle, processes} from './web_puzzle.mjs';

const serverProgram = option('--server');
const sites = option('--site').split(',');
const seconds = Number(option('--seconds', '10'));
const query = option('--query', '');

// utime + stime of every process whose command line matches, in clock ticks.
function ticks(match) {
  let sum = 0;
  for (const pid of processes(match)) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += Number(f[11]) + Number(f[12]);
    } catch {}
  }
  return sum;
}
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

for (const site of sites) {
  const {page, isRenderer, isGpu, close} = await openPuzzle(serverProgram, site, {query});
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
  await close();
}
