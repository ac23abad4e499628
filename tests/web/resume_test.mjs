// The puzzle in progress in the browser: the web build served by the real content server,
// Debian's Chromium driven by playwright-core, every press a real touch through the DevTools
// protocol; the page's test hook (?test=1) only says where things are.
//
//   node tests/web/resume_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3) and on a tablet (1024 × 768 at 2), each from a
// first visit: the elephant at 9 pieces, one piece placed and one dropped elsewhere -> reload
// (the data folder synced) -> the elephant at 9 pieces again: the puzzle is back at once, the same
// pieces loose, each where it lay -> solved -> reload: the elephant opens afresh, with its start
// button. Screenshots go to OUT as resume-phone-*.png and resume-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, drag, expect, framesPass, hook, launchArgs, near, runChecks, setUp, settled, skipGuide, sleep,
        startServer, tapOn, waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];

const pieces = (page) => hook(page, () => window.jigsawTest.pieces());

// The loose pieces once `count` of them rest and stay put for a few frames, by index.
async function resting(page, count, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last = '', same = 0;
  while (Date.now() < end) {
    const now = (await pieces(page)).sort((a, b) => a.index - b.index);
    const text = JSON.stringify(now);
    if (now.length === count && text === last) {
      if (++same >= 3) return now;
    } else {
      same = 0;
    }
    last = text;
    await framesPass(page, 1);
  }
  throw new Error(`not ${count} loose pieces at rest: ${last}`);
}

// The elephant (second picture) at 9 pieces: the count chosen in the piece-count menu, whose
// closing restarts the screen with it.
async function openElephantAtNine(page, cdp) {
  await settled(page, 'Picture 2');
  await tapOn(page, cdp, 'Picture 2');
  await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Arrow'),
                'the puzzle screen');
  await tapOn(page, cdp, 'Arrow');
  await tapOn(page, cdp, 'PiecesMenu/Slider');
  await tapOn(page, cdp, 'Arrow');
  await framesPass(page, 3);
}

async function reload(page) {
  await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
  await page.reload();
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
}

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `resume-${tag}-${name}.png`)});
  let before = null;

  const halfDone = await check(`${tag}: the elephant at 9 pieces, one placed and one dropped elsewhere`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    await skipGuide(page, cdp);
    await openElephantAtNine(page, cdp);
    await tapOn(page, cdp, 'Start');
    let loose = await resting(page, 9);
    await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
    loose = await resting(page, 8);
    const moved = loose[loose.length - 1];
    await drag(cdp, moved.grab, {x: moved.grab.x + 30, y: moved.grab.y - 25}, 10, page);
    before = await resting(page, 8);
    expect(before.some((p) => p.index === moved.index && !near(p.grab.x, moved.grab.x, 5)),
           `piece ${moved.index} was not dropped elsewhere`);
    await shot('01-half-done');
  });
  if (!halfDone) return context.close();

  const back = await check(`${tag}: after a reload the puzzle in progress is back as it was`, async () => {
    await reload(page);
    await openElephantAtNine(page, cdp);
    await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'the puzzle to come back', 5000);
    expect(!(await hook(page, () => window.jigsawTest.active('BeforeStart'))), 'the start button shows');
    expect(await hook(page, () => window.jigsawTest.pieceCount()) === 9, 'not 9 pieces');
    const after = await resting(page, 8);
    for (const p of before) {
      const q = after.find((a) => a.index === p.index);
      expect(q, `piece ${p.index} is no longer loose`);
      expect(near(q.grab.x, p.grab.x, 2) && near(q.grab.y, p.grab.y, 2),
             `piece ${p.index} lay at ${JSON.stringify(p.grab)}, lies at ${JSON.stringify(q.grab)}`);
    }
    await sleep(300);
    await shot('02-back');
  });
  if (!back) return context.close();

  await check(`${tag}: solved, it leaves nothing: after a reload the elephant starts afresh`, async () => {
    for (let end = Date.now() + 60000; !(await hook(page, () => window.jigsawTest.solved()));) {
      expect(Date.now() < end, 'not solved in a minute');
      const loose = await pieces(page);
      if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
      await framesPass(page, 2);
    }
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
    await reload(page);
    await openElephantAtNine(page, cdp);
    await settled(page, 'Start');
    expect(!(await hook(page, () => window.jigsawTest.active('WhilePlaying'))), 'a finished puzzle came back');
    await shot('03-afresh');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
