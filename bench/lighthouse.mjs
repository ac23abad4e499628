// Lighthouse's mobile performance audit of the served web build: a Moto G class phone, simulated
// slow 4G and a 4× slower CPU (Lighthouse's defaults), first visit (storage cleared) each run.
// Lighthouse 12.2.3 is installed with npm into a cache folder outside the repository when it is
// missing; the site is served by the content server (as tools/serve_web.sh does) on a free port;
// the browser is Debian's Chromium, headless.
//
//   node bench/lighthouse.mjs [--runs 3] [--site build/web/site] [--query ?test=1]
//                             [--server build/desktop/tools/content_server/content_server]
//                             [--cache ~/.cache/jigsaw-bench/lighthouse] [--browser /usr/bin/chromium]
//                             [--out build/lighthouse] [--trace] [--landscape]
//
// Prints one line per run (score, FCP, LCP, Speed Index, TBT, TTI, CLS, the longest main-thread
// tasks as Lighthouse simulates them, the load average) and the medians; the full reports go to
// OUT/lighthouse-N.json (with --trace also the trace, OUT/lighthouse-N-0.trace.json).
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {option, repo, startServer, stopServer} from '../tests/web/common.mjs';

const version = '12.2.3';
const runs = Number(option('--runs', '3'));
const site = path.resolve(option('--site', path.join(repo, 'build', 'web', 'site')));
const serverProgram = option('--server', path.join(repo, 'build', 'desktop', 'tools', 'content_server', 'content_server'));
const cache = option('--cache', path.join(os.homedir(), '.cache', 'jigsaw-bench', 'lighthouse'));
const browser = option('--browser', process.env.CHROMIUM || '/usr/bin/chromium');
const out = path.resolve(option('--out', path.join(repo, 'build', 'lighthouse')));
const query = option('--query', '');
const saveTrace = process.argv.includes('--trace');
// The same phone held sideways, as a child plays (upright, the page asks for it to be turned).
const landscape = process.argv.includes('--landscape');

for (const [what, p] of [['web build', path.join(site, 'index.html')], ['content server', serverProgram], ['Chromium', browser]])
  if (!fs.existsSync(p)) {
    console.error(`lighthouse.mjs: no ${what} at ${p}`);
    process.exit(1);
  }

// Lighthouse itself, once per cache folder.
const cli = path.join(cache, 'node_modules', 'lighthouse', 'cli', 'index.js');
const installed = () => {
  try {
    return JSON.parse(fs.readFileSync(path.join(cache, 'node_modules', 'lighthouse', 'package.json'), 'utf8')).version === version;
  } catch {
    return false;
  }
};
if (!installed()) {
  console.log(`Installing lighthouse@${version} into ${cache}`);
  fs.mkdirSync(cache, {recursive: true});
  if (!fs.existsSync(path.join(cache, 'package.json'))) fs.writeFileSync(path.join(cache, 'package.json'), '{"private": true}\n');
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--prefix', cache, `lighthouse@${version}`], {stdio: 'inherit'});
}

fs.mkdirSync(out, {recursive: true});
const server = await startServer(serverProgram, site, out, ['--mount', `/content=${path.join(repo, 'content')}`]);

function audit(n) {
  const report = path.join(out, `lighthouse-${n}.json`);
  const args = [cli, `${server.url}/${query}`, '--only-categories=performance', '--output=json', `--output-path=${report}`,
                `--chrome-path=${browser}`, '--chrome-flags=--headless=new --no-sandbox --disable-dev-shm-usage', '--quiet',
                ...(saveTrace ? ['--save-assets'] : []),
                ...(landscape ? ['--screenEmulation.width=823', '--screenEmulation.height=412'] : [])];
  return new Promise((resolve, reject) => {
    const p = spawn(process.execPath, args, {stdio: ['ignore', 'inherit', 'inherit']});
    p.on('exit', (code) => (code === 0 ? resolve(JSON.parse(fs.readFileSync(report, 'utf8'))) : reject(new Error(`lighthouse exited ${code}`))));
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rows = [];
try {
  for (let n = 1; n <= runs; ++n) {
    const load = os.loadavg()[0];
    const r = await audit(n);
    const a = r.audits;
    const v = (id) => a[id] && a[id].numericValue;
    const tasks = ((a['long-tasks'] && a['long-tasks'].details && a['long-tasks'].details.items) || [])
      .map((t) => ({ms: Math.round(t.duration), at: Math.round(t.startTime), url: String(t.url || '').replace(server.url, '')}))
      .sort((x, y) => y.ms - x.ms);
    const row = {score: r.categories.performance.score, fcp: v('first-contentful-paint'), lcp: v('largest-contentful-paint'),
                 si: v('speed-index'), tbt: v('total-blocking-time'), tti: v('interactive'), cls: v('cumulative-layout-shift'), load};
    rows.push(row);
    const s = (ms) => (ms / 1000).toFixed(2) + 's';
    console.log(`run ${n}: score ${row.score} FCP ${s(row.fcp)} LCP ${s(row.lcp)} SI ${s(row.si)} TBT ${Math.round(row.tbt)}ms ` +
                `TTI ${s(row.tti)} CLS ${row.cls.toFixed(3)} (load average ${load.toFixed(2)})`);
    console.log(`  long tasks (simulated ms @ start): ${tasks.slice(0, 6).map((t) => `${t.ms}@${t.at} ${t.url}`).join(', ') || 'none'}`);
    const lcpItem = a['largest-contentful-paint-element'] && a['largest-contentful-paint-element'].details;
    const node = lcpItem && lcpItem.items && lcpItem.items[0] && lcpItem.items[0].items && lcpItem.items[0].items[0];
    if (node && node.node) console.log(`  LCP element: ${node.node.snippet}`);
  }
} finally {
  await stopServer(server);
}
if (rows.length > 1) {
  const m = (k) => median(rows.map((r) => r[k]));
  console.log(`median of ${rows.length}: score ${m('score')} FCP ${(m('fcp') / 1000).toFixed(2)}s LCP ${(m('lcp') / 1000).toFixed(2)}s ` +
              `SI ${(m('si') / 1000).toFixed(2)}s TBT ${Math.round(m('tbt'))}ms TTI ${(m('tti') / 1000).toFixed(2)}s`);
}
