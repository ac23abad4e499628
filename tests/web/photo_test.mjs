// A grown-up's photo in the browser: the web build served by the real content server, Debian's
// Chromium driven by playwright-core, every press a real touch through the DevTools protocol; the
// page's test hook (?test=1) only says where things are.
//
//   node tests/web/photo_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3) and on a tablet (1024 × 768 at 2), each from a
// first visit: the gear held -> "My photos" -> the parent gate -> "Add a photo" opens the page's
// file input, which is given a phone photo taken sideways -> the panel shows it and says at which
// counts it is fair -> "Play it" -> the puzzle is solved by finger, with its sticker -> a reload:
// the photo is still in the panel (the data folder synced). Screenshots go to OUT as
// photo-phone-*.png and photo-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, expect, hook, holdOn, launchArgs, reloadSynced, repo, runChecks, setUp, skipGuide, sleep, solveByFinger,
        startServer, tapOn, waitFor, where} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];
const photo = path.join(repo, 'tests', 'fixtures', 'photos', 'orientation_6.jpg');

// The settings, turned to the page that holds "My photos", then the gate answered.
async function openPhotos(page, cdp) {
  await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings');
  for (let turns = 0; !(await where(page, 'Photos')); turns++) {
    expect(turns < 6, 'no page of the settings holds My photos');
    await tapOn(page, cdp, 'SettingsNext');
  }
  await tapOn(page, cdp, 'Photos');
  await waitFor(page, () => window.jigsawTest.active('GatePanel'), 'the parent gate', 5000);
  await tapOn(page, cdp, 'Year');
  for (const digit of '1980') await tapOn(page, cdp, digit);
  await tapOn(page, cdp, 'OK');
  await tapOn(page, cdp, 'Confirm');
  await waitFor(page, () => window.jigsawTest.active('PhotosPanel'), 'the photos panel', 5000);
}

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `photo-${tag}-${name}.png`)});
  const text = (name) => hook(page, (n) => window.jigsawTest.text(n), name);

  const added = await check(`${tag}: a photo given to the page's file input is added behind the gate`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    await skipGuide(page, cdp);
    await openPhotos(page, cdp);
    expect(!(await hook(page, () => window.jigsawTest.active('Photo 1'))), 'a photo before any was added');
    await shot('1-panel');
    // The tap opens the file input (accepting images); the chooser is handed the photo.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser', {timeout: 10000}), tapOn(page, cdp, 'AddPhoto')]);
    const accept = await chooser.element().getAttribute('accept');
    expect(accept === 'image/*', `the file input accepts ${accept}`);
    await chooser.setFiles(photo);
    await waitFor(page, () => window.jigsawTest.active('Photo 1'), 'the photo in the panel', 15000);
    const said = await text('PhotosPanel/Panel/PhotoMessage');
    expect(said && said.startsWith('Photo added.') && said.includes('fair puzzle'), `the panel says ${said}`);
    await sleep(300);
    await shot('2-added');
  });
  if (!added) return context.close();

  const solved = await check(`${tag}: the photo's puzzle is solved by finger and gives its sticker`, async () => {
    await tapOn(page, cdp, 'PlayPhoto');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    await tapOn(page, cdp, 'Start');
    await solveByFinger(page, cdp);
    await waitFor(page, () => window.jigsawTest.active('WinPanel') && window.jigsawTest.active('NewSticker'),
                  'the win panel with the new sticker', 10000);
    await sleep(500);
    await shot('3-won');
  });
  if (!solved) return context.close();

  await check(`${tag}: after a reload the photo is still there`, async () => {
    await reloadSynced(page);
    await openPhotos(page, cdp);
    await waitFor(page, () => window.jigsawTest.active('Photo 1'), 'the photo in the panel', 5000);
    await shot('4-reloaded');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
