// The parents' corner in the browser: the web build served by the real content server, Debian's
// Chromium driven by playwright-core, every press a real touch through the DevTools protocol; the
// page's test hook (?test=1) only says where things are and what a label reads.
//
//   node tests/web/corner_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3, 2532 × 1170 device pixels) and on a tablet
// (1024 × 768 at 2, 2048 × 1536), each from a first visit: the gentle first puzzle dragged home
// by finger -> home -> the settings gear held -> "Parents' corner" (on a later page of the panel
// on a small screen) -> the parent gate answered on its number pad -> the corner shows that
// picture finished at 4 pieces, and no other -> the break set to 10 minutes -> reload -> the
// corner again: the finish and the break are kept.
// Screenshots go to OUT as corner-phone-*.png and corner-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, drag, expect, hook, holdOn, tapOn, framesPass, launchArgs, runChecks, setUp, skipGuide, sleep,
        startServer, waitFor, where} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `corner-${tag}-${name}.png`)});
  const menu = () => waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0,
                             'the menu', 20000);
  const text = (name) => hook(page, (n) => window.jigsawTest.text(n), name);
  // The cells of the corner that show a finish: [picture number, counts].
  const finished = async () => {
    const cells = [];
    for (let n = 1; n <= 64; n++) {
      const counts = await text(`Finished${n}/Counts`);
      if (counts === null || counts === undefined) break;
      if (counts !== '') cells.push([n, counts]);
    }
    return cells;
  };
  const openCorner = async () => {
    await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings panel');
    // On a small screen the row is on a later page of the panel.
    for (let i = 0; i < 10 && !(await where(page, 'Corner')) && (await where(page, 'SettingsNext')); i++)
      await tapOn(page, cdp, 'SettingsNext');
    await tapOn(page, cdp, 'Corner');
    await waitFor(page, () => window.jigsawTest.active('GatePanel'), 'the parent gate', 5000);
    await tapOn(page, cdp, 'Year');
    for (const digit of '1980') await tapOn(page, cdp, digit);
    await tapOn(page, cdp, 'OK');
    await tapOn(page, cdp, 'Confirm');
    await waitFor(page, () => window.jigsawTest.active('ParentsCorner'), 'the parents\' corner', 5000);
    await sleep(300);
  };

  const won = await check(`${tag}: the gentle first puzzle dragged home by finger`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await menu();
    await skipGuide(page, cdp);
    await tapOn(page, cdp, 'FirstPuzzle');
    await waitFor(page, () => window.jigsawTest.scene() === 'FirstPuzzle' && window.jigsawTest.pieceCount() === 4,
                  'the first puzzle');
    await sleep(600);  // the pieces fly out
    for (let end = Date.now() + 60000; !(await hook(page, () => window.jigsawTest.solved()));) {
      expect(Date.now() < end, 'not solved in a minute');
      const loose = await hook(page, () => window.jigsawTest.pieces());
      if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
      await framesPass(page, 2);
    }
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
  });
  if (!won) return context.close();

  let picture = 0;
  const shown = await check(`${tag}: the parents' corner, behind the gate, shows it finished at 4 pieces`, async () => {
    await tapOn(page, cdp, 'Home');
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu');
    await openCorner();
    await shot('1-corner');
    const cells = await finished();
    expect(cells.length === 1 && cells[0][1] === '4', `finished: ${JSON.stringify(cells)}`);
    picture = cells[0][0];
    expect(await text('RestAfter/Label') === 'Off', `the break reads ${await text('RestAfter/Label')}`);
    await tapOn(page, cdp, 'RestAfter');
    expect(await text('RestAfter/Label') === '10 minutes', `the break reads ${await text('RestAfter/Label')}`);
    await shot('2-break-set');
  });
  if (!shown) return context.close();

  await check(`${tag}: after a reload the corner still shows the finish and the break`, async () => {
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    await page.reload();
    await menu();
    await openCorner();
    const cells = await finished();
    expect(cells.length === 1 && cells[0][0] === picture && cells[0][1] === '4', `finished: ${JSON.stringify(cells)}`);
    expect(await text('RestAfter/Label') === '10 minutes', `the break reads ${await text('RestAfter/Label')}`);
    await shot('3-after-reload');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
