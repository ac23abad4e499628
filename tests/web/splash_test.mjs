// The splash and its hand-over to the menu in the browser: the web build served by the real
// content server, Debian's Chromium driven by playwright-core.
//
//   node tests/web/splash_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3) and a tablet (1024 × 768 at 2): the splash
// picture covers the page to its edges (no band of one colour along an edge, as a picture fitted
// inside a screen of another shape leaves), then the menu comes. The fades in and out are the
// page's (the canvas's opacity changes) and draw no frames of their own. Upright, the game draws
// on the whole page (a locked rotation must not leave a child stuck), and turned sideways it
// follows at once. (The headless tests cover the splash's tall picture.) Screenshots go to
// OUT as splash-TAG-splash.png, splash-TAG-menu.png and splash-upright-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';
import zlib from 'node:zlib';

import {check, expect, hook, launchArgs, runChecks, setUp, skipGuide, sleep, startServer,
        waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];

// The pixels of a screenshot (8-bit RGB or RGBA, not interlaced, as Chromium writes them).
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      expect(body[8] === 8 && body[12] === 0, 'an 8-bit, non-interlaced PNG');
      channels = {2: 3, 6: 4}[body[9]];
      expect(channels, `PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      px[y * stride + i] = (line[i] + predictor) & 255;
    }
  }
  return {width, height, at: (x, y) => [0, 1, 2].map((k) => px[y * stride + x * channels + k])};
}

// Whether a line of pixels along an edge is all one colour (within 3 per channel).
function plain(img, points) {
  const first = img.at(...points[0]);
  return points.every((p) => img.at(...p).every((v, k) => Math.abs(v - first[k]) <= 3));
}

// The canvas's opacity at every display frame, from the page's start.
const watchOpacity = () => {
  window.seenOpacity = [];
  const look = () => {
    const c = document.getElementById('canvas');
    if (c) window.seenOpacity.push(c.style.opacity === '' ? 1 : Number(c.style.opacity));
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};
const counts = (page) => hook(page, () => ({frames: window.jigsawTest.frames(), drawn: window.jigsawTest.state().drawnFrames}));

async function journey(tag, device) {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  await page.addInitScript(watchOpacity);
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  const cdp = await context.newCDPSession(page);
  const file = (name) => path.join(out, `splash-${tag}-${name}.png`);

  await check(`${tag}: the splash picture covers the page to its edges`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.scene() === 'Splash' && window.jigsawTest.frames() > 1,
                  'the splash');
    await sleep(650);  // faded in, staying
    expect(await hook(page, () => window.jigsawTest.scene()) === 'Splash', 'the splash went by before it was seen');
    const img = decodePng(await page.screenshot({path: file('splash')}));
    const w = img.width, h = img.height;
    const column = (x) => Array.from({length: 40}, (_, i) => [x, Math.floor((i + 0.5) * h / 40)]);
    const row = (y) => Array.from({length: 40}, (_, i) => [Math.floor((i + 0.5) * w / 40), y]);
    expect(!plain(img, column(1)) && !plain(img, column(w - 2)), 'a band down the side of the page');
    expect(!plain(img, row(1)), 'a band across the top of the page');
  });

  await check(`${tag}: then the menu`, async () => {
    await waitFor(page, () => window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 10000);
    await skipGuide(page, cdp);
    await waitFor(page, () => !window.jigsawTest.active('SplashCurtain'), 'the menu to fade in', 5000);
    await page.screenshot({path: file('menu')});
  });

  await check(`${tag}: the fades are the page's and draw no frames`, async () => {
    const {frames, drawn} = await counts(page);
    const seen = await hook(page, () => window.seenOpacity);
    const between = seen.filter((o) => o > 0.05 && o < 0.95).length;
    expect(between >= 4, `the canvas's opacity passed through ${between} values between clear and opaque`);
    expect(seen[seen.length - 1] === 1, 'the canvas is opaque once the menu is in');
    // The splash's first frame, the bar while the later package comes, the menu's first frames,
    // the guide window: about a fifth of the frames run (the fades drawn were two thirds).
    expect(frames >= 20 && drawn < frames / 3, `${drawn} of ${frames} frames drew`);
  });
  await context.close();
}

async function upright() {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`upright: ${e}`));
  await check('upright: the game draws on the whole page, nothing asks to turn the phone', async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 15000);
    const {frames, drawn} = await counts(page);
    expect(frames > 30 && drawn > 0, `${drawn} of ${frames} frames drew`);
    const img = decodePng(await page.screenshot({path: path.join(out, 'splash-upright-menu.png')}));
    const column = Array.from({length: 40}, (_, i) => [Math.floor(img.width / 2), Math.floor((i + 0.5) * img.height / 40)]);
    expect(!plain(img, column), 'the game on the page');
  });
  await check('upright: turned sideways, the game follows at once', async () => {
    const before = (await counts(page)).drawn;
    await page.setViewportSize({width: 844, height: 390});
    await waitFor(page, (n) => window.jigsawTest.state().drawnFrames > n, 'a frame drawn', 3000, before);
    const img = decodePng(await page.screenshot({path: path.join(out, 'splash-upright-turned.png')}));
    const column = Array.from({length: 40}, (_, i) => [Math.floor(img.width / 2), Math.floor((i + 0.5) * img.height / 40)]);
    expect(!plain(img, column), 'the game on the page');
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await journey('phone', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3});
  await journey('tablet', {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2});
  await upright();
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
