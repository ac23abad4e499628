// For the browser benchmarks: the served site in Chromium (a fresh profile), past the splash and
// the first visit's guide, a puzzle started and its pieces settled. The tab is a tablet (1024 × 768
// CSS px at 2 device px per CSS px) unless a viewport is given. close() ends it all.
import fs from 'node:fs';
import os from 'node:os';

import {launchArgs, settled, skipGuide, sleep, startServer, stopServer, tap, tapOn, waitFor, option} from '../tests/web/common.mjs';

const {chromium} = await import('../tests/web/node_modules/playwright-core/index.mjs');

export async function openPuzzle(serverProgram, site, {query = '', viewport = {width: 1024, height: 768}, scale = 2} = {}) {
  const server = await startServer(serverProgram, site, os.tmpdir());
  const dir = fs.mkdtempSync(`${os.tmpdir()}/web-bench-`);
  const browser = await chromium.launchPersistentContext(dir, {
    executablePath: option('--browser', '/usr/bin/chromium'), headless: true, args: [...launchArgs, '--autoplay-policy=no-user-gesture-required'],
    viewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true});
  const page = await browser.newPage();
  const cdp = await browser.newCDPSession(page);
  await page.goto(`${server.url}/?test=1${query}`);
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run', 60000);
  // A tap on the splash lets the sound start; a first visit's guide is skipped.
  await tap(cdp, {x: viewport.width / 2, y: viewport.height / 2});
  await waitFor(page, () => window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 60000);
  if (await page.evaluate(() => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
  await tapOn(page, cdp, 'Picture 1');
  await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen', 20000);
  await settled(page, 'Start');
  await tapOn(page, cdp, 'Start');
  await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 10000);
  await sleep(3000);  // the pieces glide to their places
  return {
    browser, page, cdp, profile: dir,
    // Chromium's processes of this profile: the tab's renderer, the GPU process.
    isRenderer: (c) => c.includes(dir) && c.includes('--type=renderer') && !c.includes('--extension-process'),
    isGpu: (c) => c.includes(dir) && c.includes('--type=gpu-process'),
    async close() {
      await browser.close();
      await stopServer(server);
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

// The processes whose command line matches, as pids.
export function processes(match) {
  const pids = [];
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (match(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'))) pids.push(pid);
    } catch {}
  }
  return pids;
}
