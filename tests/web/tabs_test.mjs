// Two tabs of the game on one data folder (one origin, one IndexedDB): the web build served by the
// real content server, Debian's Chromium driven by playwright-core, every press a real touch
// through the DevTools protocol; the page's test hook (?test=1) only says where things are.
//
//   node tests/web/tabs_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a tablet (1024 × 768 at 2): tab A and tab B open side by side; A wins the first picture, B
// the second (B's copy of the folder was loaded before A's sticker was stored), then A drags its
// sticker on the board, writing the sticker file again. What is stored holds both stickers, and a
// third tab opened afterwards shows both on its board, A's where it was left. Twice: with B told
// of A's save (it takes A's file before it writes its own), and with B deaf to it, so that B's
// save finds the file changed by A and merges it by key. Screenshots go to OUT as tabs-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, drag, expect, hook, tapOn, where, framesPass, launchArgs, near, runChecks, setUp, skipGuide,
        startServer, waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];
const device = {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2};

async function open(context, tag) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  await page.goto(`${server.url}/?test=1`);
  await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, `${tag}'s menu`, 20000);
  if (await hook(page, () => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
  return {page, cdp, tag, shot: (name) => page.screenshot({path: path.join(out, `tabs-${tag}-${name}.png`)})};
}

const saved = (tab) => waitFor(tab.page, () => !window.jigsawTest.state().syncPending, `${tab.tag}'s data folder to be saved`);

// Picture `n` at its first count, every piece dragged home by finger, up to the win panel.
async function win(tab, n) {
  const {page, cdp} = tab;
  await page.bringToFront();  // a tab in the background gets no frames
  await tapOn(page, cdp, `Picture ${n}`);
  await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
  await tapOn(page, cdp, 'Start');
  await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 5000);
  for (let end = Date.now() + 60000; !(await hook(page, () => window.jigsawTest.solved()));) {
    expect(Date.now() < end, 'not solved in a minute');
    const loose = await hook(page, () => window.jigsawTest.pieces());
    if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 10, page);
    await framesPass(page, 2);
  }
  await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
  await saved(tab);
}

async function board(tab) {
  await tab.page.bringToFront();
  await tapOn(tab.page, tab.cdp, 'Home');
  await waitFor(tab.page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu');
  await tapOn(tab.page, tab.cdp, 'Stickers');
  await waitFor(tab.page, () => window.jigsawTest.scene() === 'StickerBoard', 'the sticker board');
}

// The sticker file as IndexedDB holds it now (what a new tab loads): its keys.
function storedStickers(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/data');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const get = req.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/stickers.json');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        if (!get.result) return resolve(null);
        resolve(Object.keys(JSON.parse(new TextDecoder().decode(get.result.contents))).sort());
      };
    };
  }));
}

// A, then B (B hears of each save: `deaf` keeps B from hearing A's, so both saves race and B's
// save must merge the file by key), wins, A's move, and a third tab's look.
async function scenario(name, deaf) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  let a, b;
  const opened = await check(`${name}: two tabs on one data folder, both at the menu`, async () => {
    a = await open(context, `${name}-a`);
    await saved(a);  // the guide's "seen" is stored: B comes to the menu at once
    b = await open(context, `${name}-b`);
    if (deaf) await b.page.evaluate(() => { window.Module.jigsawSync.channel.onmessage = null; });
  });
  if (!opened) return context.close();
  const target = {x: Math.round(device.viewport.width * 0.3), y: Math.round(device.viewport.height * 0.62)};

  await check(`${name}: A wins the first picture, B the second, A moves its sticker: both stickers are kept`, async () => {
    await win(a, 1);
    await win(b, 2);
    await b.shot('01-won');
    const afterB = await storedStickers(a.page);
    expect(afterB && afterB.length === 2, `stored after B's win: ${JSON.stringify(afterB)}`);
    if (deaf) {
      const merges = await b.page.evaluate(() => window.Module.jigsawSync.merges);
      expect(merges >= 1, `B's save merged nothing`);
    }
    await board(a);
    await waitFor(a.page, () => window.jigsawTest.where('Sticker 1'), 'the first sticker on A\'s board');
    await drag(a.cdp, await where(a.page, 'Sticker 1'), target, 12, a.page);
    await framesPass(a.page, 2);
    await saved(a);
    await a.shot('02-board-dragged');
    const stored = await storedStickers(b.page);
    expect(stored && stored.length === 2, `stored after A's move: ${JSON.stringify(stored)}`);
  });

  await check(`${name}: a third tab shows both stickers, the first where A left it`, async () => {
    const c = await open(context, `${name}-c`);
    await tapOn(c.page, c.cdp, 'Stickers');
    await waitFor(c.page, () => window.jigsawTest.scene() === 'StickerBoard' && window.jigsawTest.where('Sticker 1') &&
                  window.jigsawTest.where('Sticker 2'), 'both stickers on the board');
    const kept = await where(c.page, 'Sticker 1');
    expect(near(kept.x, target.x, 2) && near(kept.y, target.y, 2), `the first sticker at ${JSON.stringify(kept)}`);
    await c.shot('03-board');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await scenario('told', false);
  await scenario('racing', true);
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
