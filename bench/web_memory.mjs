// Memory the web game's tab holds in Chromium while a puzzle is played (the puzzle screen still,
// the music on): the tab's renderer process (its private memory, what closing the tab frees, as
// Chromium's task manager counts a tab's footprint; resident and proportional set beside it: the
// browser's code is shared by all its processes), its WebAssembly memory and JavaScript heap, and
// the GPU process apart. Phone sideways (844 × 390 CSS px at 3 device px per CSS px) unless
// --tablet. Each site given is measured in turn, the same way, for side-by-side figures.
//
//   node bench/web_memory.mjs --server PROGRAM --site DIR[,DIR2...] [--tablet] [--query Q]
//     prints per site: web-memory site=DIR tab-private=T MiB (rss, pss) wasm=W MiB js-heap=J MiB
//     gpu-private=G MiB (load average L), and the goal with "met" or "MISSED"
import fs from 'node:fs';
import os from 'node:os';

import {option} from '../tests/web/common.mjs';
import {openPuzzle, processes} from './web_puzzle.mjs';

const serverProgram = option('--server');
const sites = option('--site').split(',');
const query = option('--query', '');
const tablet = process.argv.includes('--tablet');
const goalMiB = 150;

// Resident, proportional and private memory of each process that matches, in MiB, largest
// private first (Chromium keeps spare renderers and the blank first page beside the game's tab).
function memory(match) {
  const field = (text, name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(text)[1]) / 1024;
  const all = [];
  for (const pid of processes(match)) {
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      all.push({pid, rss: field(rollup, 'Rss'), pss: field(rollup, 'Pss'),
                own: field(rollup, 'Private_Clean') + field(rollup, 'Private_Dirty')});
    } catch {}
  }
  return all.sort((a, b) => b.own - a.own);
}

for (const site of sites) {
  const shape = tablet ? {viewport: {width: 1024, height: 768}, scale: 2} : {viewport: {width: 844, height: 390}, scale: 3};
  const {page, cdp, isRenderer, isGpu, close} = await openPuzzle(serverProgram, site, {query, ...shape});
  await cdp.send('HeapProfiler.collectGarbage');
  const inPage = await page.evaluate(() => ({
    wasm: typeof HEAPU8 !== 'undefined' ? HEAPU8.length : -1,
    js: performance.memory ? performance.memory.usedJSHeapSize : -1,
  }));
  const renderers = memory(isRenderer), tab = renderers[0], gpu = memory(isGpu)[0] || {own: 0};
  const mib = (b) => (b / 1048576).toFixed(1);
  console.log(`web-memory site=${site}${query} ${shape.viewport.width}x${shape.viewport.height}@${shape.scale} ` +
              `tab-private=${tab.own.toFixed(1)} MiB (rss ${tab.rss.toFixed(1)}, pss ${tab.pss.toFixed(1)}; other renderers ${renderers.slice(1).map((r) => r.own.toFixed(1)).join(', ') || 'none'}) ` +
              `wasm=${mib(inPage.wasm)} MiB js-heap=${mib(inPage.js)} MiB gpu-private=${gpu.own.toFixed(1)} MiB ` +
              `(load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')})`);
  console.log(`goal: the tab's own memory (private: what closing it frees) <= ${goalMiB} MiB during play: ${tab.own <= goalMiB ? 'met' : 'MISSED'}`);
  await close();
}
