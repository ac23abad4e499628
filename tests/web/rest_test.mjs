// A still puzzle screen in the browser rests: the web build served by the real content server,
// Debian's Chromium driven by playwright-core, every press a real touch through the DevTools
// protocol.
//
//   node tests/web/rest_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a tablet (1024 × 768 CSS px at 2): the puzzle screen with the pieces scattered and the music
// on, left alone -> the frames rest (a few a second, all on the rest's timer) while the music plays
// on (the audio clock advances, no gap in the queue) -> a finger on a piece wakes the frames, and
// the very frame that takes the touch lifts the piece -> the piece is dragged home -> the screen
// rests again -> a tap on Hint: its click plays after the usual short lead, over the music queued
// far ahead.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, expect, framesPass, hook, launchArgs, runChecks, settled, setUp, skipGuide, sleep, startServer, tap, tapOn,
        touch, waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const browser = await chromium.launch({executablePath: browserPath, headless: true,
                                       args: [...launchArgs, '--autoplay-policy=no-user-gesture-required']});
const server = await startServer(serverProgram, site, out);
const errors = [];
const rest = (page) => hook(page, () => ({...window.jigsawTest.state().rest, frames: window.jigsawTest.frames(),
                                          restFrames: window.jigsawTest.state().rest.frames,
                                          audio: window.jigsawTest.state().audio,
                                          clock: window.Module.jigsawAudio && window.Module.jigsawAudio.ctx ?
                                                 window.Module.jigsawAudio.ctx.currentTime : -1}));

await runChecks(browser, server, out, async () => {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${e}`));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `rest-${name}.png`)});

  const playing = await check('the puzzle screen with the music on', async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.frames() > 1, 'the game to run', 20000);
    await tap(cdp, {x: 512, y: 384});  // the splash: the sound may start from here on
    await waitFor(page, () => window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    if (await hook(page, () => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
    await tapOn(page, cdp, 'Picture 1');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene' && window.jigsawTest.where('Start'), 'the puzzle screen');
    await settled(page, 'Start');
    await tapOn(page, cdp, 'Start');
    await waitFor(page, () => window.jigsawTest.active('WhilePlaying'), 'play to start', 5000);
    expect(await hook(page, () => window.jigsawTest.musicOn()), 'no music');
  });

  const rested = playing && await check('left alone, the frames rest and the music plays on', async () => {
    await waitFor(page, () => window.jigsawTest.state().rest.resting, 'the frames to rest', 10000);
    const a = await rest(page);
    await sleep(2000);
    const b = await rest(page);
    // 2 s of display frames would be 60 (or 120): resting, one every quarter second.
    expect(b.frames - a.frames <= 11, `${b.frames - a.frames} frames in 2 s of rest`);
    expect(b.restFrames - a.restFrames === b.frames - a.frames, `${b.frames - a.frames} frames, ${b.restFrames - a.restFrames} on the rest's timer`);
    expect(b.resting, 'the rest ended by itself');
    expect(b.clock - a.clock >= 1, `the audio clock went from ${a.clock} to ${b.clock}`);
    expect(b.audio.underruns === a.audio.underruns, `gaps in the music: ${a.audio.underruns} -> ${b.audio.underruns}`);
    expect(b.audio.aheadMs > 0, `music queued ${b.audio.aheadMs} ms ahead`);
    expect(await hook(page, () => window.jigsawTest.musicOn()), 'the music stopped');
    await shot('01-resting');
  });

  rested && await check('a finger on a piece wakes the frames and lifts it in the frame that takes the touch', async () => {
    const pieces = await hook(page, () => window.jigsawTest.pieces());
    expect(pieces.length > 0, 'no loose piece');
    const {grab, drop} = pieces[0];
    const a = await rest(page);
    expect(a.resting, 'not resting before the touch');
    await touch(cdp, 'touchStart', [grab]);
    await waitFor(page, (w) => window.jigsawTest.state().rest.wakes > w, 'the touch to wake the frames', 5000, a.wakes);
    // A frame on the rest's timer may still run between the snapshot and the touch: the frame
    // awaited is the first one after the wake.
    await waitFor(page, (f) => window.jigsawTest.state().rest.wakeFrame > f, 'the frame after the touch', 5000, a.frames);
    const b = await rest(page);
    expect(b.wakes === a.wakes + 1 && b.wakeFrame > a.frames, `wakes ${a.wakes} -> ${b.wakes}, first frame ${b.wakeFrame} after ${a.frames}`);
    expect(b.wakeFrameDrew, 'the frame that took the touch drew nothing: the piece was not lifted at once');
    expect(!b.resting, 'resting with a finger down');
    for (let i = 1; i <= 12; i++) {
      await touch(cdp, 'touchMove', [{x: grab.x + (drop.x - grab.x) * i / 12, y: grab.y + (drop.y - grab.y) * i / 12}]);
      await sleep(20);
    }
    await framesPass(page, 2);
    await touch(cdp, 'touchEnd', []);
    await waitFor(page, (n) => window.jigsawTest.pieces().length < n || window.jigsawTest.solved(), 'the piece to go home',
                  5000, pieces.length);
    await waitFor(page, () => window.jigsawTest.state().rest.resting, 'the frames to rest again', 10000);
    await shot('02-placed');
  });

  rested && await check('a button\'s click after a rest is heard after the usual lead, not after the long queue', async () => {
    // The rest's first frame queues the music far ahead; the frame after it sees that queue.
    await waitFor(page, () => window.jigsawTest.state().rest.resting && window.jigsawTest.state().audio.aheadMs > 300,
                  'the music queued far ahead while resting', 10000);
    const a = await rest(page);
    expect(a.resting, 'not resting before the tap');
    await tap(cdp, await hook(page, () => window.jigsawTest.where('Hint')));
    await waitFor(page, (n) => window.jigsawTest.state().audio.newSounds > n, 'the click', 5000, a.audio.newSounds);
    const b = await rest(page);
    expect(b.audio.newSoundLeadMs >= 0 && b.audio.newSoundLeadMs < 150, `the click put ${b.audio.newSoundLeadMs} ms ahead`);
  });

  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
  await context.close();
});
