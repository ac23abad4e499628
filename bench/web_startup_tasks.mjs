// The web game's start-up on the main thread, task by task: where the long tasks that hold up a
// phone go. Chromium on a phone-sized page (412 × 823 CSS px, as Lighthouse's mobile audit), the
// CPU slowed down RATE times (default 4, as that audit simulates), a sampling profile of the page
// from navigation for SECONDS; the busy stretches of at least MIN ms (the tasks, near enough) are
// listed with the functions that took most of them. A build linked with --profiling-funcs names
// the WebAssembly functions; others show as wasm-function[N].
//
//   node bench/web_startup_tasks.mjs [--site DIR] [--server PROGRAM] [--seconds 12] [--rate 4]
//                                    [--min 50] [--depth 6] [--outer] [--paths 3] [--query ?test=1]
//                                    [--landscape]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchArgs, option, repo, sleep, startServer, stopServer} from '../tests/web/common.mjs';

const site = path.resolve(option('--site', path.join(repo, 'build', 'web', 'site')));
const serverProgram = option('--server', path.join(repo, 'build', 'desktop', 'tools', 'content_server', 'content_server'));
const seconds = Number(option('--seconds', '12'));
const rate = Number(option('--rate', '4'));
const minMs = Number(option('--min', '50'));
const query = option('--query', '');
const depth = Number(option('--depth', '6'));
const outer = process.argv.includes('--outer');  // the outermost frames instead of the innermost
const paths = Number(option('--paths', '3'));
const landscape = process.argv.includes('--landscape');
const {chromium} = await import('../tests/web/node_modules/playwright-core/index.mjs');

const out = fs.mkdtempSync(path.join(os.tmpdir(), 'web-tasks-'));
const server = await startServer(serverProgram, site, out, ['--mount', `/content=${path.join(repo, 'content')}`]);
const browser = await chromium.launchPersistentContext(out, {
  executablePath: option('--browser', '/usr/bin/chromium'), headless: true, args: launchArgs.filter((a) => a !== '--disable-gpu'),
  viewport: landscape ? {width: 823, height: 412} : {width: 412, height: 823}, deviceScaleFactor: 1.75, hasTouch: true, isMobile: true});
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}/build.txt`);
  const cdp = await browser.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 200});
  await cdp.send('Profiler.start');
  await page.goto(`${server.url}/${query}`);
  await sleep(seconds * 1000);
  const {profile} = await cdp.send('Profiler.stop');

  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (n) => `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url ? path.basename(n.callFrame.url) : ''}`.trim();
  const idle = (n) => ['(idle)', '(program)', '(garbage collector)'].includes(n.callFrame.functionName);
  // The samples in time order, then runs of busy samples split at idle ones.
  let t = profile.startTime;
  const samples = profile.samples.map((id, i) => ({node: byId.get(id), at: (t += profile.timeDeltas[i]) / 1000}));
  const runs = [];
  let run = null;
  for (let i = 0; i + 1 < samples.length; ++i) {
    const s = samples[i], dt = samples[i + 1].at - s.at;
    if (idle(s.node)) {
      run = null;
      continue;
    }
    if (!run) runs.push((run = {start: s.at, ms: 0, self: new Map(), top: new Map()}));
    run.ms += dt;
    run.end = s.at + dt;
    run.self.set(name(s.node), (run.self.get(name(s.node)) || 0) + dt);
    // The innermost WebAssembly frames of the sample (the caller chain inside the program), for context.
    const chain = [];
    for (let id = s.node.id; id !== undefined; id = parent.get(id)) chain.push(byId.get(id));
    const wasm = chain.filter((n) => /\.wasm$/.test(n.callFrame.url));
    const frames = wasm.length ? wasm : chain;
    const inner = (outer ? frames.slice(-depth) : frames.slice(0, depth)).reverse().map(name).join(' > ');
    run.top.set(inner, (run.top.get(inner) || 0) + dt);
  }
  const t0 = samples.length ? samples[0].at : 0;
  const top = (m, k) => [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, k);
  console.log(`CPU ${rate}x slower, ${seconds} s, load average ${os.loadavg()[0].toFixed(2)}; busy stretches of ${minMs} ms or more:`);
  for (const r of runs.filter((r) => r.end - r.start >= minMs)) {
    console.log(`${(r.start - t0).toFixed(0).padStart(6)} ms: ${(r.end - r.start).toFixed(0)} ms`);
    for (const [f, ms] of top(r.self, 5)) console.log(`      self ${ms.toFixed(0).padStart(5)} ms  ${f}`);
    for (const [f, ms] of top(r.top, paths)) console.log(`      path ${ms.toFixed(0).padStart(5)} ms  ${f}`);
  }
} finally {
  await browser.close();
  await stopServer(server);
  fs.rmSync(out, {recursive: true, force: true});
}
