// Calm motion in the browser follows the device's reduced-motion preference from the first
// visit: the web build served by the real content server, Debian's Chromium driven by
// playwright-core, every press a real touch through the DevTools protocol.
//
//   node tests/web/calm_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a phone held sideways (844 × 390 CSS px at 3) with `prefers-reduced-motion: reduce`
// emulated: the settings panel's row reads "Calm motion: on" at the first launch, and a puzzle
// solved by finger ends in the win with no confetti and no stars on any frame the page checks.
// Without the preference, the same first launch reads "Calm motion: off" and the win throws its
// confetti. Screenshots go to OUT as calm-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, drag, expect, framesPass, hook, holdOn, launchArgs, runChecks, setUp, settled, skipGuide, startServer,
        tapOn, waitFor} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();
const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];
const textOf = (page, name) => hook(page, (n) => window.jigsawTest.text(n), name);

async function visit(tag, reduce) {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true,
                                            isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${tag}: ${e}`));
  await page.emulateMedia({reducedMotion: reduce ? 'reduce' : 'no-preference'});
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `calm-${tag}-${name}.png`)});
  const want = reduce ? 'Calm motion: on' : 'Calm motion: off';

  await check(`${tag}: the first launch reads "${want}"`, async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    await skipGuide(page, cdp);
    await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings panel');
    // The rows other features add may be on a later page of the panel.
    for (let turns = 0; !(await hook(page, () => window.jigsawTest.where('Calm'))) && turns < 5; turns++)
      await tapOn(page, cdp, 'SettingsNext');
    const label = await textOf(page, 'Calm/Label');
    await shot('settings');
    expect(label === want, `the row reads "${label}"`);
    await tapOn(page, cdp, 'closeSettings');
  });

  await check(`${tag}: a puzzle solved by finger, ${reduce ? 'without' : 'with'} confetti and stars`, async () => {
    await tapOn(page, cdp, 'Picture 1');
    await waitFor(page, () => window.jigsawTest.scene() === 'GameScene', 'the puzzle screen');
    await tapOn(page, cdp, 'Start');
    let sawConfetti = false, sawStars = false;
    const look = async () => {
      const seen = await hook(page, () => [window.jigsawTest.active('Confetti'), window.jigsawTest.active('Sparkle')]);
      sawConfetti ||= seen[0];
      sawStars ||= seen[1];
    };
    const end = Date.now() + 60000;
    while (!(await hook(page, () => window.jigsawTest.solved()))) {
      expect(Date.now() < end, 'not solved in a minute');
      const loose = await hook(page, () => window.jigsawTest.pieces());
      if (loose.length) await drag(cdp, loose[0].grab, loose[0].drop, 8, page);
      for (let i = 0; i < 4; i++) {
        await framesPass(page, 1);
        await look();
      }
    }
    await waitFor(page, () => window.jigsawTest.active('WinPanel'), 'the win');
    for (let i = 0; i < 20; i++) {
      await framesPass(page, 1);
      await look();
    }
    await settled(page, 'Next');
    await shot('won');
    expect(sawConfetti === !reduce, `confetti ${sawConfetti ? 'fell' : 'did not fall'}`);
    expect(sawStars === !reduce, `stars ${sawStars ? 'flew' : 'did not fly'}`);
  });
  await context.close();
}

await runChecks(browser, server, out, async () => {
  await visit('reduced', true);
  await visit('usual', false);
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
