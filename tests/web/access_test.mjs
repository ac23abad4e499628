// The game by keyboard and by screen reader in the browser: the web build served by the real
// content server, Debian's Chromium driven by playwright-core; keys are the browser's own key
// events, presses on the game real touches through the DevTools protocol, and what a screen reader
// reads is Chromium's accessibility tree (playwright's aria snapshot).
//
//   node tests/web/access_test.mjs --server PROGRAM --site DIR [--out DIR] [--browser PROGRAM]
//
// On a tablet (1024 × 768 at 2): the game's keys (arrows, Tab, Enter, Space, Escape, digits)
// reach the game while the page neither scrolls nor moves focus off the canvas; the grown-ups'
// settings, credits and rate-us popup are in the accessibility tree with their labels, and a
// mirrored button pressed by keyboard acts on the game; the parent gate answered by keyboard
// alone opens the privacy page. Screenshots go to OUT as access-*.png.
//
// Exit status 77 (a skip for ctest) when the web build, the npm packages or the browser are missing.
import path from 'node:path';

import {check, expect, hook, holdOn, launchArgs, runChecks, setUp, skipGuide, startServer, waitFor,
        framesPass} from './common.mjs';

const {site, serverProgram, out, browserPath, chromium} = await setUp();

const browser = await chromium.launch({executablePath: browserPath, headless: true, args: launchArgs});
const server = await startServer(serverProgram, site, out);
const errors = [];
const device = {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2};

await runChecks(browser, server, out, async () => {
  const context = await browser.newContext({...device, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`${e}`));
  const opened = [];
  page.on('popup', (p) => opened.push(p.url()));
  const cdp = await context.newCDPSession(page);
  const shot = (name) => page.screenshot({path: path.join(out, `access-${name}.png`)});
  const mirror = () => page.locator('#mirror');
  // The mirror follows the game a frame later: it shows the screen titled `title`.
  const titled = (title) => waitFor(page, (t) => {
    const m = document.getElementById('mirror');
    return !m.hidden && m.querySelector('h2') && m.querySelector('h2').textContent === t;
  }, `the mirror of "${title}"`, 5000, title);
  const focus = () => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));

  const started = await check('the menu, the canvas holding focus', async () => {
    await page.goto(`${server.url}/?test=1`);
    await waitFor(page, () => window.jigsawTest && window.jigsawTest.state().menuInteractiveAtMs >= 0, 'the menu', 20000);
    if (await hook(page, () => window.jigsawTest.active('Guide'))) await skipGuide(page, cdp);
    expect(await focus() === 'canvas', `focus on ${await focus()}`);
  });
  if (!started) return;

  await check('the game\'s keys reach the game; the page neither scrolls nor moves focus', async () => {
    const keys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Tab', 'Shift+Tab', 'Enter', 'Space', 'Escape', '7'];
    for (const k of keys) {
      await page.keyboard.press(k);
      await framesPass(page, 2);  // a frame reads each key's press
    }
    await waitFor(page, () => (window.jigsawTest.state().keys.Tab || 0) >= 2 && window.jigsawTest.state().typed.includes('7'),
                  'the keys in the game');
    const s = await hook(page, () => window.jigsawTest.state());
    for (const name of ['LeftArrow', 'RightArrow', 'UpArrow', 'DownArrow', 'Return', 'Space', 'Escape'])
      expect(s.keys[name] >= 1, `${name} did not reach the game: ${JSON.stringify(s.keys)}`);
    expect(await focus() === 'canvas', `focus moved to ${await focus()}`);
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop]);
    expect(scrolled.every((v) => v === 0), `the page scrolled: ${scrolled}`);
    expect(await hook(page, () => window.jigsawTest.scene()) === 'MainMenu', 'the keys left the menu');
  });

  const panel = await check('the settings in the accessibility tree, with their labels', async () => {
    await holdOn(page, cdp, 'settingOpen', () => window.jigsawTest.active('SettingsPanel'), 'the settings');
    await waitFor(page, () => !document.getElementById('mirror').hidden, 'the mirror');
    const tree = await mirror().ariaSnapshot();
    for (const label of ['dialog "For grown-ups"', 'button "Music: On"', 'button "Credits"', 'button "Rate us"',
                         'button "Privacy policy"', 'button "Close"'])
      expect(tree.includes(label), `no ${label} in\n${tree}`);
    await shot('01-settings');
  });
  if (!panel) return;

  await check('Tab stays in the mirror; a mirrored button pressed by keyboard acts on the game', async () => {
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press('Tab');
      const f = await page.evaluate(() => document.getElementById('mirror').contains(document.activeElement));
      expect(f, `focus left the mirror after ${i + 1} Tabs: ${await focus()}`);
    }
    await page.getByRole('button', {name: 'Music: On'}).focus();
    await page.keyboard.press('Enter');
    await waitFor(page, () => !window.jigsawTest.musicOn(), 'the music to stop');
    await waitFor(page, () => document.getElementById('mirror').textContent.includes('Music: Off'), 'the mirror to follow');
    await page.getByRole('button', {name: 'Music: Off'}).press('Space');
    await waitFor(page, () => window.jigsawTest.musicOn(), 'the music back');
    await page.getByRole('button', {name: 'Credits'}).press('Enter');
    await waitFor(page, () => window.jigsawTest.active('CreditsPanel'), 'the credits');
    await titled('Credits');
    const credits = await mirror().ariaSnapshot();
    expect(credits.includes('dialog "Credits"') && credits.includes('Andika'), `the credits' tree:\n${credits}`);
    await shot('02-credits');
    await page.getByRole('button', {name: 'Close'}).press('Enter');
    await waitFor(page, () => window.jigsawTest.active('SettingsPanel') && !window.jigsawTest.active('CreditsPanel'),
                  'the settings again');
    await titled('For grown-ups');
    await page.getByRole('button', {name: 'Rate us'}).press('Enter');
    await waitFor(page, () => window.jigsawTest.active('RatePanel'), 'the rate-us popup');
    await titled('Do you like Happy Jigsaw?');
    await page.getByRole('button', {name: '4 stars'}).press('Enter');
    await waitFor(page, () => document.getElementById('mirror').textContent.includes('4 stars, chosen'), 'four stars chosen');
    const rate = await mirror().ariaSnapshot();
    expect(rate.includes('button "1 star, chosen"') && rate.includes('button "5 stars"'), `the popup's tree:\n${rate}`);
    await shot('03-rate');
    await page.getByRole('button', {name: 'Close'}).press('Enter');
    await waitFor(page, () => !window.jigsawTest.active('RatePanel'), 'the popup to close');
    await titled('For grown-ups');
  });

  await check('the parent gate answered by keyboard alone opens the privacy page', async () => {
    await page.getByRole('button', {name: 'Privacy policy'}).press('Enter');
    await waitFor(page, () => window.jigsawTest.active('GatePanel'), 'the gate');
    await titled('Grown-ups only');
    const gate = await mirror().ariaSnapshot();
    expect(gate.includes('dialog "Grown-ups only"') && gate.includes('Please type the year you were born.') &&
           gate.includes('textbox "Year"') && gate.includes('button "Confirm"'), `the gate's tree:\n${gate}`);
    // The keyboard's focus went to the gate's first control, its year field.
    expect(await page.evaluate(() => document.activeElement.getAttribute('aria-label')) === 'Year', `focus on ${await focus()}`);
    const year = String(new Date().getUTCFullYear() - 30);
    // A slip taken back: each key gets a frame, as a person's typing does.
    for (const k of [...(year.slice(0, 3) + '5'), 'Backspace', year[3]]) {
      await page.keyboard.press(k);
      await framesPass(page, 1);
    }
    await waitFor(page, (y) => document.querySelector('#mirror input').value === y, 'the year in the field',
                  5000, year).catch(async (e) => {
      throw new Error(`${e.message}: ${await mirror().ariaSnapshot()} ${JSON.stringify((await hook(page, () => window.jigsawTest.state())).typed)}`);
    });
    await shot('04-gate');
    expect(opened.length === 0, `opened before Enter: ${opened}`);
    await page.keyboard.press('Enter');
    await waitFor(page, () => !window.jigsawTest.active('GatePanel'), 'the gate to let through');
    for (let end = Date.now() + 10000; !opened.length && Date.now() < end;) await framesPass(page, 2);
    expect(opened.some((u) => u.includes('/content/privacy.html')), `opened: ${opened}`);
  });

  await check('the mirror goes with the panels, focus back on the canvas', async () => {
    await page.bringToFront();
    await titled('For grown-ups');
    await page.getByRole('button', {name: 'Close'}).press('Enter');
    await waitFor(page, () => !window.jigsawTest.active('SettingsPanel'), 'the settings to close');
    await waitFor(page, () => document.getElementById('mirror').hidden, 'the mirror to go');
    expect(await focus() === 'canvas', `focus on ${await focus()}`);
    await shot('05-menu');
  });
  await context.close();
  await check('no script errors', async () => expect(errors.length === 0, errors.join('\n')));
});
