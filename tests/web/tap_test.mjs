// Tap-to-place in the browser: the web build served by the real content server on loopback,
// Debian's Chromium driven by playwright-core, every press a real touch through the DevTools
// protocol; the page's test hook (?test=1) only says where things are.
//
//   node tests/web/tap_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3), touch and mobile, from a first visit: a
// picture -> start -> every loose piece tapped (it lifts where it lies), then its place tapped
// (it glides home) -> the win panel. No finger ever moves while down. Screenshots go to OUT as
// tap-phone-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, expect, framesPass, hook, launchArgs, runChecks, setUp, settled, skipGuide, startServer, tapOn, touch,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];

const pieces = (page) => hook(page, () => window.jigsawTest.pieces());

// A finger down and up on one point, each in a frame of its own.
async function tapAt(page, cdp, p) {
  await touch(cdp, 'touchStart', [p]);
  await framesPass(page, 2);
  await touch(cdp, 'touchEnd', []);
  await framesPass(page, 2);
}

await runChecks(browser, server, out, async () => {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `tap-phone-${name}.png`)});

  await check('phone: a puzzle solved with taps alone, each piece and then its place', async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    await skipGuide(page, cdp);
    await settled(page, 'Picture 1');
    await tapOn(page, cdp, 'Picture 1');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'the puzzle screen');
    await tapOn(page, cdp, 'Start');
    const count = await hook(page, () => window.jigsawTest.pieceCount());
    expect(count >= 4, `${count} pieces`);
    let taps = 0;
    for (let end = Date.now() + 60000; !(await hook(page, () => window.jigsawTest.solved()));) {
      expect(Date.now() < end, `not solved in a minute; pieces ${JSON.stringify(await pieces(page))}`);
      const loose = await pieces(page);
      if (!loose.length) {
        await framesPass(page, 1);
        continue;
      }
      const [piece] = loose;
      await tapAt(page, cdp, piece.grab);
      if (taps === 0) await shot('01-lifted');
      // The point that would bring it home by a drag lies on its place.
      await tapAt(page, cdp, piece.drop);
      taps += 2;
      await waitFor(page, (i) => !window.jigsawTest.pieces().some((p) => p.index === i), `piece ${piece.index} to go home`,
                    10000, piece.index);
    }
    expect(taps === 2 * count, `${taps} taps for ${count} pieces`);
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
    await shot('02-won');
  });
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
  await context.close();
});
