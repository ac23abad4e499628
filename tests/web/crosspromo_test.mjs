// The cross-promotion panel in the browser: the web build and content/ served by the real content
// server on loopback (content/ at /content/, as the game's default addresses expect), Debian's
// Chromium through playwright-core, every press a real touch through the DevTools protocol.
//
//   node tests/web/crosspromo_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3) and a tablet (1024 × 768 at 2): the menu's open
// button appears once the feed's 31 pictures are in; the panel opens with the twelve names; an
// app's link opens nothing while the parent gate is closed or unanswered, and its page once a
// grown-up's year is typed on the number pad and confirmed; the panel closes.
// After a reload the pictures come from the data folder (the server's log shows no picture
// request). Screenshots go to OUT as crosspromo-phone-*.png and crosspromo-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import path from 'node:path';

import {active, check, expect, hook, skipGuide, tapOn, holdOn, where, framesPass, launchArgs, repo, results, setUp, sleep, startServer, stopServer, tap, touch,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const names = ['Dino Dig', 'Space Trip', 'Sea Pals', 'Colour Fun', 'Tiny Chef', 'Music Zoo', 'Bus Ride', 'Bug Hunt',
               'Numbers', 'Bedtime', 'Party Time', 'Garden'];



const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out, ['--mount', `/content=${path.join(repo, 'content')}`]);
const serverLog = path.join(out, 'server.log');
const pictureRequests = () => fs.readFileSync(serverLog, 'utf8').split('\n')
  .filter((l) => l.includes('/content/crosspromo/pictures/')).length;
const errors = [];

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  // What the game asks the browser to open, instead of new tabs.
  await context.addInitScript(() => {
    window.openedUrls = [];
    window.open = (url) => { window.openedUrls.push(url); return null; };
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `crosspromo-${tag}-${name}.png`)});
  const opened = () => hook(page, () => window.openedUrls);

  const ok = await check(`${tag}: the open button appears once the pictures are in, and opens the panel`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
    await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu', 15000);
    await skipGuide(page, cdp);  // a first visit's guide over the menu
    await waitFor(page, () => window.jigsawTest.active('MoreApps'), 'the open button', 20000);
    await sleep(300);
    await shot('1-menu');
    await holdOn(page, cdp, 'MoreApps', () => window.jigsawTest.active('CrossPromoPanel'), 'the panel');
    for (let j = 0; j < names.length; j++) {
      const text = await hook(page, (n) => window.jigsawTest.text(n), `PromoName${j + 1}`);
      expect(text === names[j], `PromoName${j + 1} reads ${text}`);
    }
    await shot('2-panel');
  });
  if (!ok) return context.close();

  await check(`${tag}: an app's link waits for the parent gate, then opens its page`, async () => {
    await tapOn(page, cdp, 'PromoApp2');
    expect(await active(page, 'GatePanel'), 'no parent gate');
    await tapOn(page, cdp, 'CloseGate');  // closed: nothing opens
    expect(!(await active(page, 'GatePanel')) && (await opened()).length === 0, `opened: ${await opened()}`);
    await tapOn(page, cdp, 'PromoApp2');
    await tapOn(page, cdp, 'Year');
    for (const digit of '1980') await tapOn(page, cdp, digit);
    await tapOn(page, cdp, 'OK');
    await shot('3-gate');
    expect((await opened()).length === 0, `opened before the gate approved: ${await opened()}`);
    await tapOn(page, cdp, 'Confirm');
    const urls = await opened();
    expect(JSON.stringify(urls) === JSON.stringify([`${server.url}/content/crosspromo/apps/space-trip.html`]),
           `opened ${JSON.stringify(urls)}`);
    expect(!(await active(page, 'GatePanel')), 'the gate stays open');
  });

  await check(`${tag}: the close button closes the panel`, async () => {
    await tapOn(page, cdp, 'PromoClose');
    expect(!(await active(page, 'CrossPromoPanel')), 'the panel is still open');
    expect(await active(page, 'MoreApps'), 'the open button went away');
  });

  await check(`${tag}: after a reload the pictures come from the data folder`, async () => {
    const before = pictureRequests();
    expect(before >= 31, `${before} picture requests on the first visit`);
    await page.reload();
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
    await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});
    await waitFor(page, () => window.jigsawTest.active('MoreApps'), 'the open button', 20000);
    expect(pictureRequests() === before, `${pictureRequests() - before} pictures downloaded again`);
  });
  await context.close();
}

try {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await check('the panel runs without script errors', async () => {
    expect(errors.length === 0, errors.join('\n'));
  });
} finally {
  await browser.close();
  await stopServer(server).catch(() => {});
}

console.log(`screenshots in ${out}`);
const {passed, failed} = results();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
