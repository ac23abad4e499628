// Advertising in the browser: the web build served by the real content server on loopback (the
// site at /, content/ at /content/), Debian's Chromium through playwright-core, every press a
// real touch through the DevTools protocol.
//
//   node tests/web/ads_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3: 2532 × 1170) and a tablet (1024 × 768 at 2:
// 2048 × 1536): the banner on the menu and during play; menu visits until the scheduler's third
// menu arrival shows an interstitial; its close button, tapped, closes it; music and banner come
// back. The served configuration gives AdMob the weight 99 (the network loaded at start), so the
// draw cannot pick one still loading. Then, with every /content/ request failing, the game plays
// on with no ad and no error. Screenshots go to OUT as ads-phone-*.png and ads-tablet-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import path from 'node:path';

import {active, check, expect, hook, skipGuide, tapOn, where, framesPass, launchArgs, repo, results, setFaults, setUp, sleep, startServer, stopServer, tap, touch,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

// A configuration of its own, mounted over content/crosspromo/.
const journey = path.join(out, 'ads-journey');
fs.mkdirSync(journey, {recursive: true});
fs.writeFileSync(path.join(journey, 'MarivelJsonFile.json'), JSON.stringify({
  update: 'web-journey-1', interstitial: {admob: 99, saIntertitial: 0, saVideo: 0},
  banners: {admobBanner: 'True', saBanner: 'False'}}));

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out,
                                 ['--control', '--mount', `/content=${path.join(repo, 'content')}`, '--mount', `/content/crosspromo=${journey}`]);


async function open(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const lines = [], errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => lines.push(m.text()));
  const cdp = await context.newCDPSession(page);
  await page.goto(`${server.url}/?test=1`);
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
  await sleep(300);
  await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});  // the sound may start from here on
  await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu' && window.jigsawTest.where('Picture 1'), 'the menu', 15000);
  await skipGuide(page, cdp);
  const shot = (name) => page.screenshot({path: path.join(out, `ads-${tag}-${name}.png`)});
  return {context, page, cdp, lines, errors, shot};
}

async function visit(page, cdp) {
  await tapOn(page, cdp, 'Picture 1');
  await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Home'), 'the puzzle screen');
  await framesPass(page, 3);
  // The puzzle left under way comes back, and then Home asks first: a second tap after the
  // button's pause goes home.
  const underWay = await active(page, 'WhilePlaying');
  await tapOn(page, cdp, 'Home');
  if (underWay) {
    await sleep(1000);
    await tapOn(page, cdp, 'Home');
  }
  await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu again');
  await framesPass(page, 3);
}

for (const [tag, device] of [['phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3}],
                             ['tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2}]]) {
  const {context, page, cdp, lines, errors, shot} = await open(tag, device);
  await check(`${tag}: the banner on the menu and during play`, async () => {
    await waitFor(page, () => window.jigsawTest.active('AdBanner'), 'the banner', 15000);
    await shot('01-menu-banner');
    await tapOn(page, cdp, 'Picture 1');
    await tapOn(page, cdp, 'Start');
    await sleep(800);
    expect(await active(page, 'AdBanner'), 'no banner during play');
    await shot('02-play-banner');
    await tapOn(page, cdp, 'Home');  // a puzzle under way: the first tap asks, the second after a pause goes home
    await sleep(1000);  // the pause is the button's own rule: a quicker tap only keeps it asking
    await tapOn(page, cdp, 'Home');
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu again');
  });
  await check(`${tag}: the interstitial on the third menu arrival, closed with its button`, async () => {
    expect(!(await active(page, 'AdFullScreen')), 'an ad on the second arrival');
    await visit(page, cdp);
    await waitFor(page, () => window.jigsawTest.active('AdFullScreen'), 'the interstitial', 10000);
    expect(!(await active(page, 'AdBanner')), 'the banner stayed under the interstitial');
    await waitFor(page, () => window.jigsawTest.where('AdClose'), 'the close button', 3000);
    await shot('03-interstitial');
    await tapOn(page, cdp, 'AdClose');
    await waitFor(page, () => !window.jigsawTest.active('AdFullScreen'), 'the ad to close');
    await waitFor(page, () => window.jigsawTest.active('AdBanner') && window.jigsawTest.musicOn(), 'banner and music back', 5000);
    expect(lines.some((l) => l.includes('Ads Closed')), 'no "Ads Closed"');
    await shot('04-after-close');
    await tapOn(page, cdp, 'Picture 2');  // and play goes on
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'the puzzle screen after the ad');
  });
  await check(`${tag}: no page errors`, async () => expect(errors.length === 0, errors.join('\n')));
  await context.close();
}

await check('with every /content/ request failing the game plays on, without ads or errors', async () => {
  await setFaults(server, '/content/*=status:503\n');
  const {context, page, cdp, lines, errors, shot} = await open('down', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  for (let i = 0; i < 3; i++) await visit(page, cdp);
  await sleep(1500);
  expect(!(await active(page, 'AdFullScreen')) && !(await active(page, 'AdBanner')), 'an ad without the server');
  expect(lines.some((l) => l.includes('no net')), 'no "no net"');
  expect(errors.length === 0, errors.join('\n'));
  await shot('05-no-server');
  await context.close();
  await setFaults(server, '');
});

await browser.close();
await stopServer(server);
const {passed, failed} = results();
console.log(`${passed} passed, ${failed} failed; screenshots in ${out}`);
process.exit(failed ? 1 : 0);
