// The game's journey in the browser: the web build served by the real content server on loopback,
// Debian's Chromium driven by playwright-core, every press a real touch through the DevTools
// protocol; the page's test hook (?test=1, app/main/web_demo.h) only says where things are.
//
//   node tests/web/game_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a tablet (1024 × 768 CSS px at 2 device px per CSS px) and on a phone held sideways (844 × 390
// at 3), both touch and mobile, each from a first visit, drawn by the GPU renderer (?renderer=gl:
// headless Chromium's WebGL is a CPU emulation, which the game by default refuses; WebGL at the
// full device pixel ratio, its frame compared with the software renderer's once the pieces are
// out), and on the tablet once more drawn on the CPU (?renderer=software):
//   splash -> menu -> a picture -> 9 pieces on the piece-count menu -> start -> every loose piece
//   dragged home with a finger -> win panel and tune -> Next (the next picture, Start again, the
//   count kept) -> Home -> the music switched off in the settings -> reload: the music stays off,
//   and a picture opens at 4 pieces again (the count is not kept across launches).
// On both, the grown-ups' corner: settings, credits, rate-us, and the privacy page behind the
// parent gate (one wrong year, then a right one), opened in a new tab without an opener.
// Then, on the tablet, a puzzle at the full device resolution (?pixels=0) and one at the default
// pixel budget without adapting (?pixels=1600000), for their frame times.
// Screenshots of every step go to OUT (default build/e2e-web) as game-tablet-*.png and
// game-phone-*.png; frame times while pieces are dragged, the time from navigation to the first
// menu that answers a tap, and the download sizes go to OUT/measurements-game.json.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {check, downloads, hook, settled, skipGuide, tapOn, holdOn, where, expect, framesPass, launchArgs, repo, results, setFaults, setUp, siteSizes, sleep, spread, startServer, stopServer, tap, touch,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
// Frame and start-up times are measured, not judged (a busy machine makes them longer): the goals
// are kept beside them, with the machine's load.
const measurements = {goals: {frameMs: 16, menuMs: 2000, codeGzipBytes: 1.5e6}, loadAverage: os.loadavg()};
const pictures = JSON.parse(fs.readFileSync(path.join(repo, 'assets', 'pictures', 'pictures.json'), 'utf8')).pictures;
// The puzzle screen logs the name of the picture it opens.
const opened = (lines, name) => lines.some((l) => l.includes(name));

// ---- the hook's queries ----
const textOf = (page, name) => hook(page, (n) => window.jigsawTest.text(n), name);
const frames = (page) => hook(page, () => window.jigsawTest.frames());
const scene = (page) => hook(page, () => window.jigsawTest.scene());



// A finger drags a piece: pressed at its grab point, moved over several frames, held at the drop
// point for a frame, released. Returns the frames' times (ms) from the press to the release.
async function dragPiece(page, cdp, piece, steps = 10) {
  const {grab: from, drop: to} = piece;
  const before = await frames(page);
  await touch(cdp, 'touchStart', [from]);
  await framesPass(page, 2);
  for (let i = 1; i <= steps; i++) {
    await touch(cdp, 'touchMove', [{x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps}]);
    await sleep(25);
  }
  await framesPass(page, 2);
  await touch(cdp, 'touchEnd', []);
  await framesPass(page, 1);
  const s = await hook(page, () => window.jigsawTest.state());
  const n = Math.min(s.frames - before, s.frameMs.length);
  return {ms: s.frameMs.slice(s.frameMs.length - n), width: s.width, height: s.height, pixelRatio: s.pixelRatio};
}

// Drags every loose piece home, asking again after each drag (pieces still gliding are listed
// once they rest), until the puzzle is solved. Returns the frame times of the drags.
async function solve(page, cdp, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  const ms = [];
  let drags = 0, last = null;
  while (!(await hook(page, () => window.jigsawTest.solved()))) {
    expect(Date.now() < end, `not solved after ${drags} drags; pieces ${JSON.stringify(await hook(page, () => window.jigsawTest.pieces()))}`);
    const loose = await hook(page, () => window.jigsawTest.pieces());
    if (!loose.length) {
      await framesPass(page, 1);
      continue;
    }
    last = await dragPiece(page, cdp, loose[0]);
    ms.push(...last.ms);
    drags++;
  }
  return {ms, drags, framebuffer: last ? `${last.width}x${last.height}` : null,
          pixelRatio: last ? +last.pixelRatio.toFixed(3) : null};
}

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
// With /__faults, for the slow-network run.
const server = await startServer(serverProgram, site, out, ['--control', '--mount', `/content=${path.join(repo, 'content')}`]);
const errors = [];
const consoleLog = fs.createWriteStream(path.join(out, 'console-game.log'));

// One device's journey; `first` is the picture (1-based) it opens; `query` adds to the address
// (&renderer=gl: drawn by the GPU renderer; &renderer=software: on the CPU).
async function journey(tag, device, first, query = '') {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const lines = [];
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  page.on('console', (m) => {
    lines.push(m.text());
    consoleLog.write(`${tag} ${m.type()}: ${m.text()}\n`);
  });
  // Bytes on the wire, the page's own requests and the service worker's copy apart.
  const wire = {page: 0, serviceWorker: 0, requests: 0};
  context.on('requestfinished', async (r) => {
    try {
      const response = await r.response();
      if (!response || response.fromServiceWorker()) return;
      const sizes = await r.sizes();
      wire[r.serviceWorker() ? 'serviceWorker' : 'page'] += sizes.responseBodySize + sizes.responseHeadersSize;
      wire.requests++;
    } catch {}
  });
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `game-${tag}-${name}.png`)});
  const m = measurements[tag] = {viewport: `${device.viewport.width}x${device.viewport.height}`,
                                 deviceScaleFactor: device.deviceScaleFactor};
  const ok = {};

  ok.start = await check(`${tag}: the splash, then the menu answers a tap`, async () => {
    await page.goto(`${server.url}/?test=1${query}`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
    expect(await scene(page) === 'Splash', `first scene ${await scene(page)}`);
    await sleep(300);  // the loading screen fades, the splash picture fades in
    await shot('01-splash');
    // A child taps the splash: nothing happens, but the sound may start from here on.
    await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});
    await waitFor(page, () => window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 10000);
    const s = await hook(page, () => window.jigsawTest.state());
    m.firstVisit = {firstFrameMs: Math.round(s.firstFrameAtMs), menuInteractiveMs: Math.round(s.menuInteractiveAtMs),
                    downloads: await downloads(page)};
    expect(await scene(page) === 'MainMenu', `scene ${await scene(page)}`);
    expect(await hook(page, () => window.jigsawTest.musicOn()), 'no music in the menu');
    await skipGuide(page, cdp);
    await settled(page, 'Picture 1');
    await shot('02-menu');
    // The menu's icons were decoded ahead, in small tasks, and are the very pixels of their files.
    const icons = m.icons = await hook(page, () => window.jigsawTest.compareIcons());
    expect(icons.icons >= 20 && icons.differ === 0 && icons.decoded > icons.icons && icons.taken >= 5,
           `the icons: ${JSON.stringify(icons)}`);
  });
  if (!ok.start) return context.close();

  ok.play = await check(`${tag}: a picture at 9 pieces, every piece dragged home with a finger`, async () => {
    await tapOn(page, cdp, `Picture ${first}`);
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    expect(opened(lines, pictures[first - 1].puzzle), `the screen did not open ${pictures[first - 1].puzzle}`);
    expect(await textOf(page, 'PiecesMenu/Count') === '4 Pieces', `count "${await textOf(page, 'PiecesMenu/Count')}"`);
    await settled(page, 'Start');
    await shot('03-picture');
    // The piece-count menu: open it, tap the middle grid (9 pieces), close it (the screen reloads
    // with that count).
    await tapOn(page, cdp, 'Arrow');
    await tapOn(page, cdp, 'PiecesMenu/Grid 3');
    expect(await textOf(page, 'PiecesMenu/Count') === '9 Pieces', `count "${await textOf(page, 'PiecesMenu/Count')}"`);
    await shot('04-nine-pieces');
    await tapOn(page, cdp, 'Arrow');
    await framesPass(page, 3);
    await tapOn(page, cdp, 'Start');
    await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 5000);
    const count = await hook(page, () => window.jigsawTest.pieceCount());
    expect(count === 9, `${count} pieces`);
    await sleep(800);  // the pieces fly out to their places
    await shot('05-scattered');
    // The GPU's frame against the software renderer's, on the scattered puzzle.
    const compared = await hook(page, () => window.jigsawTest.compareRenderers());
    m.renderer = compared.gpu ? 'gl' : 'software';
    m.rendererDifference = compared;
    expect(compared.gpu === query.includes('renderer=gl'), `renderer ${m.renderer} for "${query}"`);
    if (compared.gpu)
      expect(compared.over4 < 0.002 && compared.mean < 0.2, `the GPU's frame is off: ${JSON.stringify(compared)}`);
    // A double tap by finger (two touches 50 to 200 ms apart) on each button that would throw the
    // puzzle away only asks: the puzzle stays; a touch beside the asking button takes it back.
    for (const name of ['Home', 'NextPicture', 'Restart'])
      for (const gap of [50, 120, 200]) {
        const p = await settled(page, name);
        await touch(cdp, 'touchStart', [p]);
        await sleep(30);
        await touch(cdp, 'touchEnd', []);
        await sleep(gap - 30);
        await touch(cdp, 'touchStart', [p]);
        await sleep(30);
        await touch(cdp, 'touchEnd', []);
        await framesPass(page, 6);
        expect(await scene(page) === 'GameScene' && await hook(page, () => window.jigsawTest.active('WhilePlaying')),
               `${name} twice ${gap} ms apart left the puzzle`);
        expect(await hook(page, () => window.jigsawTest.pieceCount()) === 9, `${name} twice ${gap} ms apart: a new puzzle`);
        expect(await hook(page, () => window.jigsawTest.active('AskDim')), `${name} does not ask`);
        if (name === 'Home' && gap === 120) await shot('05-asking');
        await tap(cdp, {x: device.viewport.width / 2, y: device.viewport.height / 2});
        await waitFor(page, () => !window.jigsawTest.active('AskDim'), 'the question taken back', 5000);
      }
    const solved = await solve(page, cdp);
    m.frames = {...spread(solved.ms), drags: solved.drags, framebuffer: solved.framebuffer, pixelRatio: solved.pixelRatio};
    expect(solved.drags >= 9, `solved in ${solved.drags} drags`);
    if (compared.gpu)
      expect(solved.pixelRatio === device.deviceScaleFactor, `pixel ratio ${solved.pixelRatio}, the device's ${device.deviceScaleFactor}`);
  });
  if (!ok.play) {
    await shot('failure');
    return context.close();
  }

  await check(`${tag}: the win panel and the picture's tune`, async () => {
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
    await waitFor(page, () => window.jigsawTest.tune(), 'the win tune', 5000);
    await settled(page, 'Next');
    await sleep(1000);  // the picture fades back in
    await shot('06-won');
  });

  await check(`${tag}: Next opens the next picture, ready to start, at the same count`, async () => {
    const from = lines.length;
    await tapOn(page, cdp, 'Next');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start') &&
                              !window.jigsawTest.active('WinPanel'), 'the next puzzle screen');
    const next = pictures[first % pictures.length].puzzle;
    expect(opened(lines.slice(from), next), `the screen did not open ${next}: ${lines.slice(from).join(' | ')}`);
    expect(await textOf(page, 'PiecesMenu/Count') === '9 Pieces', `count "${await textOf(page, 'PiecesMenu/Count')}"`);
    await settled(page, 'Start');
    await shot('07-next');
  });

  await check(`${tag}: Home, and the music switched off`, async () => {
    await tapOn(page, cdp, 'Home');
    await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu');
    await settled(page, 'Picture 1');
    expect(await hook(page, () => window.jigsawTest.musicOn()), 'the music is off before the switch');
    await shot('08-menu-again');
    await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings panel');
    await tapOn(page, cdp, 'music');
    await waitFor(page, () => !window.jigsawTest.musicOn(), 'the music to stop', 5000);
    expect(await textOf(page, 'music/Label') === 'Off', `the switch reads "${await textOf(page, 'music/Label')}"`);
    await shot('09-music-off');
    // The choice is stored as the menu ends (and when the page is put away).
    await tapOn(page, cdp, 'closeSettings');
    await tapOn(page, cdp, `Picture ${first}`);
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'the puzzle screen');
  });

  await check(`${tag}: after a reload the music stays off and a picture opens at 4 pieces`, async () => {
    await waitFor(page, () => !window.jigsawTest.state().syncPending, 'the data folder to be saved');
    // The service worker makes its offline copy meanwhile: once it is in, the first visit's bytes
    // are all counted (whether the copy works offline is web_test.mjs's matter).
    const build = fs.readFileSync(path.join(site, 'build.txt'), 'utf8').trim();
    const copied = await waitFor(page, async (name) => {
      const keys = await caches.keys();
      return keys.includes(name) && (await (await caches.open(name)).keys()).length >= 11;
    }, 'the offline copy', 20000, `jigsaw-${build}`).then(() => true, () => false);
    m.firstVisit.wire = {...wire, total: wire.page + wire.serviceWorker, offlineCopyComplete: copied};
    const before = {...wire};
    await page.reload();
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 10000);
    const s = await hook(page, () => window.jigsawTest.state());
    m.reload = {firstFrameMs: Math.round(s.firstFrameAtMs), menuInteractiveMs: Math.round(s.menuInteractiveAtMs),
                wire: wire.page + wire.serviceWorker - before.page - before.serviceWorker};
    expect(!(await hook(page, () => window.jigsawTest.musicOn())), 'the music plays again after the reload');
    await settled(page, 'Picture 1');
    await shot('10-reloaded-menu');
    await tapOn(page, cdp, `Picture ${first + 1}`);
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    expect(await textOf(page, 'PiecesMenu/Count') === '4 Pieces', `count "${await textOf(page, 'PiecesMenu/Count')}"`);
    await settled(page, 'Start');
    await shot('11-reloaded-picture');
  });
  await context.close();
}

// The grown-ups' corner by finger: settings, credits and the rate-us popup; then the privacy page
// asked for, the parent gate failed once and passed, and the page opened in a new tab without an
// opener. Screenshots go to OUT as grownups-TAG-*.png.
async function grownUps(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag} grown-ups: ${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `grownups-${tag}-${name}.png`)});
  const tabs = [];
  context.on('page', (p) => tabs.push(p));
  const active = (name) => hook(page, (n) => window.jigsawTest.active(n), name);
  const typeYear = async (year) => {
    await tapOn(page, cdp, 'Year');
    for (const digit of year) await tapOn(page, cdp, digit);
    await tapOn(page, cdp, 'OK');
  };

  const ok = await check(`${tag}: settings, credits and the rate-us popup by finger`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 10000);
    await skipGuide(page, cdp);
    await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings panel');
    expect(await textOf(page, 'music/Label') === 'On', `the switch reads "${await textOf(page, 'music/Label')}"`);
    await shot('1-settings');
    await tapOn(page, cdp, 'credits');
    await waitFor(page, () => window.jigsawTest.active('CreditsPanel') && !window.jigsawTest.active('SettingsPanel'), 'the credits');
    await shot('2-credits');
    await tapOn(page, cdp, 'closeCredits');
    await waitFor(page, () => window.jigsawTest.active('SettingsPanel') && !window.jigsawTest.active('CreditsPanel'),
                  'the settings again');
    await tapOn(page, cdp, 'RateUs');
    await waitFor(page, () => window.jigsawTest.active('RatePanel'), 'the rate-us popup');
    await tapOn(page, cdp, 'Star4');
    await shot('3-rate');
    await tapOn(page, cdp, 'CloseRate');
    await waitFor(page, () => !window.jigsawTest.active('RatePanel'), 'the popup to close');
  });
  if (ok) {
    await check(`${tag}: privacy: the gate failed once, then passed; the page opens in a new tab without an opener`, async () => {
      await tapOn(page, cdp, 'privacy');
      await waitFor(page, () => window.jigsawTest.active('GatePanel'), 'the parent gate');
      await typeYear('1800');
      await shot('4-gate');
      await tapOn(page, cdp, 'Confirm');
      await waitFor(page, () => !window.jigsawTest.active('GatePanel'), 'the gate to shake and close', 5000);
      await framesPass(page, 10);
      expect(tabs.length === 0, `a tab opened after a wrong year: ${tabs.map((t) => t.url())}`);
      await tapOn(page, cdp, 'privacy');
      expect(await active('GatePanel'), 'no gate for the second request');
      await typeYear(String(new Date().getUTCFullYear() - 30));
      const opening = context.waitForEvent('page', {timeout: 10000});
      await tapOn(page, cdp, 'Confirm');
      const tab = await opening;
      await tab.waitForLoadState('load');
      expect(tab.url() === `${server.url}/content/privacy.html`, `opened ${tab.url()}`);
      expect(await tab.evaluate(() => window.opener === null), 'the new tab can reach the game (window.opener)');
      expect((await tab.title()).includes('privacy'), `the tab shows "${await tab.title()}"`);
      await tab.screenshot({path: path.join(out, `grownups-${tag}-5-privacy-page.png`)});
      expect(tabs.length === 1, `${tabs.length} tabs opened`);
      expect(!(await active('GatePanel')), 'the gate is still open');
    });
    await check(`${tag}: a close tapped twice by finger opens nothing under it`, async () => {
      // The drumming finger's second tap lands on the same spot at once.
      const spot = await tapOn(page, cdp, 'closeSettings');
      await tap(cdp, spot);
      await framesPass(page, 10);
      for (const panel of ['SettingsPanel', 'CreditsPanel', 'GatePanel', 'RatePanel', 'CrossPromoPanel', 'Guide'])
        expect(!(await active(panel)), `${panel} is open after the second tap`);
      expect(await hook(page, () => window.jigsawTest.scene()) === 'MainMenu', 'the second tap left the menu');
      await shot('6-closed-twice');
    });
  }
  await context.close();
}

// The tablet at a fixed framebuffer pixel budget (no adapting to the frame's cost): a 4-piece puzzle
// solved by finger, for the frame times at that resolution. `pixels` 0: the full device resolution.
async function fixedResolution(name, pixels, picture) {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${name}: ${e}`));
  const cdp = await context.newCDPSession(page);
  await check(`tablet at ${pixels ? pixels + ' framebuffer pixels' : 'the full device resolution'}: a puzzle solved by finger`, async () => {
    await page.goto(`${server.url}/?test=1&pixels=${pixels}`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 10000);
    await skipGuide(page, cdp);
    await tapOn(page, cdp, `Picture ${picture}`);
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    await tapOn(page, cdp, 'Start');
    await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 5000);
    const solved = await solve(page, cdp);
    measurements[name] = {...spread(solved.ms), drags: solved.drags, framebuffer: solved.framebuffer, pixelRatio: solved.pixelRatio};
    await page.screenshot({path: path.join(out, `game-${name}.png`)});
  });
  await context.close();
}

// A phone held upright (a locked rotation): the game plays there too, a puzzle by finger to the win.
async function upright() {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`upright: ${e}`));
  const cdp = await context.newCDPSession(page);
  await check('upright phone: a puzzle solved by finger to the win', async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 15000);
    await skipGuide(page, cdp);
    await page.screenshot({path: path.join(out, 'game-upright-1-menu.png')});
    await tapOn(page, cdp, 'Picture 1');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    await tapOn(page, cdp, 'Start');
    await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 5000);
    await page.screenshot({path: path.join(out, 'game-upright-2-playing.png')});
    await solve(page, cdp);
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win panel', 10000);
    await page.screenshot({path: path.join(out, 'game-upright-3-won.png')});
  });
  await context.close();
}

// The later asset package over a bad, then slow network: the first frame does not wait for it,
// the splash holds with its bar, a failed download is tried again, and the menu follows.
async function slowAssets() {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(`slow assets: ${e}`));
  const cdp = await context.newCDPSession(page);
  await check('the first frame does not wait for the pictures; the splash holds until they are in', async () => {
    await setFaults(server, '/jigsaw-assets.data=status:503\n');
    try {
      await page.goto(`${server.url}/?test=1`);
      await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run');
      for (let end = Date.now() + 10000; !lines.some((l) => l.includes('did not arrive')); await sleep(50))
        if (Date.now() > end) throw new Error('no retry after the failed download');
      // Now slowly: about 4 s for the whole package.
      await setFaults(server, '/jigsaw-assets.data=drip:40:65536\n');
      await waitFor(page, () => window.jigsawTest.active('AssetsBar'), 'the bar', 10000);
      expect(await scene(page) === 'Splash', `scene ${await scene(page)} before the pictures are in`);
      await sleep(500);
      await page.screenshot({path: path.join(out, 'game-slow-splash-waiting.png')});
      await waitFor(page, () => window.jigsawTest.scene() === 'MainMenu', 'the menu', 60000);
      await skipGuide(page, cdp);
      await settled(page, 'Picture 1');
      await tapOn(page, cdp, 'Picture 3');
      await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
      expect(opened(lines, pictures[2].puzzle), `the screen did not open ${pictures[2].puzzle}`);
    } finally {
      await setFaults(server, '');
    }
  });
  await context.close();
}

try {
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2}, 5, '&renderer=gl');
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3}, 2, '&renderer=gl');
  await journey('tablet-software', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2}, 5, '&renderer=software');
  await grownUps('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await grownUps('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await upright();
  await slowAssets();
  await fixedResolution('tablet-full-resolution', 0, 3);
  await fixedResolution('tablet-default-budget', 1600 * 1000, 4);
  await check('the game runs without script errors', async () => {
    expect(errors.length === 0, errors.join('\n'));
  });
  measurements.sizes = siteSizes(site);
  await check('the code (jigsaw.wasm + jigsaw.js) is under 1.5 MB gzipped', async () => {
    expect(measurements.sizes.codeGzip < measurements.goals.codeGzipBytes, `${measurements.sizes.codeGzip} bytes`);
  });
} finally {
  fs.writeFileSync(path.join(out, 'measurements-game.json'), JSON.stringify(measurements, null, 2) + '\n');
  await browser.close();
  await stopServer(server).catch(() => {});
}

console.log(`measurements: ${path.join(out, 'measurements-game.json')}; screenshots in ${out}`);
const {passed, failed} = results();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
