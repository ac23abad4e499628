// Stickers and the first-launch guide in the browser: the web build served by the real content
// server, Debian's Chromium driven by playwright-core, every press a real touch through the
// DevTools protocol; the page's test hook (?test=1) only says where things are.
//
//   node tests/web/sticker_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3, 2532 × 1170 device pixels) and on a tablet
// (1024 × 768 at 2, 2048 × 1536), each from a first visit: the guide over the menu, seen through
// with four taps -> the gentle first puzzle (four pieces) dragged home -> its sticker on the win
// panel -> the sticker board: the new sticker dragged across with a finger -> reload -> no guide,
// and the sticker where it was left. Screenshots go to OUT as sticker-phone-*.png and
// sticker-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import path from 'node:path';

import {check, drag, expect, hook, tapOn, where, framesPass, launchArgs, near, runChecks, setUp, sleep, startServer, tap,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();


const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `sticker-${tag}-${name}.png`)});
  const menu = () => waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0,
                             'the menu', 20000);
  // Where the finger leaves the sticker: left of the board's middle, low down (CSS px).
  const target = {x: Math.round(device.viewport.width * 0.3), y: Math.round(device.viewport.height * 0.62)};

  const guided = await check(`${tag}: a first visit shows the guide, seen through with four taps`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await menu();
    expect(await hook(page, () => window.jigsawTest.active('Guide')), 'no guide on a first visit');
    await sleep(400);  // the window pops in
    await shot('01-guide');
    for (let i = 0; i < 4; i++) {
      await tapOn(page, cdp, 'GuideNext');
      if (i === 1) {
        await sleep(400);
        await shot('02-guide-drag');
      }
    }
    await waitFor(page, () => !window.jigsawTest.active('Guide'), 'the guide to close', 5000);
  });
  if (!guided) return context.close();

  const won = await check(`${tag}: the gentle first puzzle, dragged home by finger, gives its sticker`, async () => {
    await tapOn(page, cdp, 'FirstPuzzle');
    await waitFor(page, () => window.jigsawTest.scene() === 'FirstPuzzle' && window.jigsawTest.pieceCount() === 4,
                  'the first puzzle');
    await sleep(600);  // the pieces fly out
    await shot('03-first-puzzle');
    for (let end = Date.now() + 60000; !(await hook(page, () => window.jigsawTest.solved()));) {
      expect(Date.now() < end, 'not solved in a minute');
      const loose = await hook(page, () => window.jigsawTest.pieces());
      if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
      await framesPass(page, 2);
    }
    await waitFor(page, () => window.jigsawTest.active('WinPanel') && window.jigsawTest.active('NewSticker'),
                  'the win panel with the new sticker', 10000);
    await sleep(800);
    await shot('04-won');
  });
  if (!won) return context.close();

  await check(`${tag}: the new sticker dragged on the board, and there after a reload`, async () => {
    await tapOn(page, cdp, 'Home');
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu');
    await tapOn(page, cdp, 'Stickers');
    await waitFor(page, () => window.jigsawTest.scene() === 'StickerBoard' && window.jigsawTest.where('Sticker 8'),
                  'the duck sticker on the board');
    await sleep(700);  // a new sticker pops in
    await shot('05-board-new');
    await drag(cdp, await where(page, 'Sticker 8'), target, 12, page);
    await framesPass(page, 2);
    const dropped = await where(page, 'Sticker 8');
    expect(near(dropped.x, target.x, 2) && near(dropped.y, target.y, 2), `dropped at ${JSON.stringify(dropped)}`);
    await shot('06-board-dragged');

    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    await page.reload();
    await menu();
    expect(!(await hook(page, () => window.jigsawTest.active('Guide'))), 'the guide came again');
    await tapOn(page, cdp, 'Stickers');
    await waitFor(page, () => window.jigsawTest.scene() === 'StickerBoard' && window.jigsawTest.where('Sticker 8'),
                  'the board after the reload');
    const kept = await where(page, 'Sticker 8');
    expect(near(kept.x, target.x, 2) && near(kept.y, target.y, 2), `after the reload at ${JSON.stringify(kept)}`);
    await shot('07-board-reloaded');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
