// The browser test's driver: Debian's headless chromium through the
// DevTools protocol (puppeteer-core), in real time (chromium's own
// --screenshot runs no animation frames). Run by tests/web/test_title.sh:
//
//   node browser.js SITE_URL ARTIFACTS EXPECTED PROFILE HOST_BUILD
//
// SITE_URL serves the site with the recordings beside index.html; EXPECTED
// is a file of lines "NAME|LINE", each recording's name and the Linux
// build's closing line for it;
// PROFILE is an empty folder for the browser's profile (its IndexedDB);
// HOST_BUILD the Linux build (its replay program and data).
// Prints one "ok" or "FAIL" line per check and "N passed, N failed".
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const [site, artifacts, expected, profile, host] = process.argv.slice(2);
const {results, check, open: open_at, wait_line, canvas_colours, press, leave_title, kept_file,
       sound_level} = require('./lib.js');
const path = require('path');
// WEB_CHECKS=check_a,check_b runs those modules alone (while working on them).
const only = process.env.WEB_CHECKS || '';
// Opens the site at `query` (lib.js's open on this run's site).
const open = (browser, query) => open_at(browser, site, query);

// The title comes up, is drawn, Enter starts the first level and the
// arrows steer; the page losing the focus pauses play.
async function title_and_enter(browser) {
  const page = await open(browser, '');
  const started = await wait_line(page, /^Loading data\/boss\.png$/, 20);
  check(started, 'start-up ends (the last file loaded)', page.lines.slice(-5).join(' | '));
  await new Promise(r => setTimeout(r, 1500));
  const first = await page.evaluate(() => window.firstFrameAt);
  check(typeof first === 'number' && first < 1000, 'a first frame is shown within a second of navigation',
        String(first));
  if (typeof first === 'number') console.log(`first frame ${first.toFixed(0)} ms after navigation`);
  const colours = await canvas_colours(page);
  check(colours > 100, 'the title is drawn (many colours on the canvas)', `${colours} colours`);
  await page.screenshot({path: `${artifacts}/title.png`});
  check(await leave_title(page), 'Enter starts level 1', page.lines.slice(-5).join(' | '));
  await new Promise(r => setTimeout(r, 3000));
  await page.screenshot({path: `${artifacts}/level.png`});
  // The keyboard steers: a patch of the planet away from the ship is the same
  // while nothing moves the camera, another once Left turns the ship and Up
  // thrusts it.
  const patch = () => page.screenshot({clip: {x: 60, y: 150, width: 160, height: 160}});
  const still = await patch();
  await new Promise(r => setTimeout(r, 500));
  const still_later = await patch();
  await press(page, 'ArrowLeft', 400);
  await press(page, 'ArrowUp', 800);
  const moved = await patch();
  check(still.equals(still_later) && !still.equals(moved),
        'Left and Up turn and thrust the ship (the world scrolls)',
        `still ${still.equals(still_later)}, moved ${!still.equals(moved)}`);
  // The page losing the focus pauses play as the desktop window's does: the
  // pause menu comes up over the ship in the middle, and stays still there.
  const middle = () => page.screenshot({clip: {x: 380, y: 250, width: 200, height: 200}});
  const playing = await middle();
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await new Promise(r => setTimeout(r, 1000));
  const paused = await middle();
  await new Promise(r => setTimeout(r, 500));
  const paused_later = await middle();
  await page.screenshot({path: `${artifacts}/focus_paused.png`});
  check(!playing.equals(paused) && paused.equals(paused_later), 'the page losing the focus pauses play',
        `changed ${!playing.equals(paused)}, still ${paused.equals(paused_later)}`);
  const errors = page.lines.filter(l => l.startsWith('pageerror'));
  check(errors.length === 0, 'no error in the page', errors.join(' | '));
  await page.close();
}

// ?play= fetches a recording and plays it back with Linux's closing line:
// one recording (its name, Linux's line) in a page of its own; the pages
// play side by side.
async function play_from_link(browser, name, linux_line) {
  const page = await open(browser, '?play=' + encodeURIComponent(name));
  const playing = await wait_line(page, /^Playing back \/tmp\/play\.skrec$/, 30);
  check(playing, `${name}: the fetched recording is played back`, page.lines.slice(-5).join(' | '));
  // As on the desktop, the playback starts when the title is left.
  await wait_line(page, /^Loading data\/boss\.png$/, 30);
  await new Promise(r => setTimeout(r, 3000));  // the title's fade-in takes no keys
  const t0 = Date.now();
  let started = false;
  for (let i = 0; i < 5 && !started; i++) {
    await press(page, 'Enter', 150);
    started = await wait_line(page, /^LEVEL #\d+$/, 4);
  }
  check(started, `${name}: Enter starts the playback`, page.lines.slice(-5).join(' | '));
  // The level-complete screen waits for START, in a playback too: Enter
  // every few seconds (the playback itself takes the recorded buttons).
  let line = null;
  for (let i = 0; i < 100 && !line; i++) {
    line = await wait_line(page, /^played back \d+ frames/, 4);
    if (!line) await press(page, 'Enter', 150);
  }
  check(line === linux_line, `${name} through ?play= ends as on Linux`,
        `got "${line}", Linux "${linux_line}"`);
  console.log(`${name}: played back in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  await page.screenshot({path: `${artifacts}/played_${name.replace(/\.skrec$/, '')}.png`});
  await page.close();
}

// A ?play= link whose recording cannot be fetched ends on a page that says
// so, not on a loading bar left standing.
async function play_missing_link(browser) {
  const page = await open(browser, '?play=no-such.skrec');
  const line = await wait_line(page, /^Cannot fetch the recording /, 10);
  const shown = await page.evaluate(() => [getComputedStyle(document.getElementById('ended')).display,
    getComputedStyle(document.getElementById('loading')).display,
    document.getElementById('ended').textContent]);
  check(line && shown[0] === 'block' && shown[1] === 'none' && /no-such\.skrec: 404/.test(shown[2]),
        'a recording that cannot be fetched is said on the page', JSON.stringify([line, shown]));
  await page.close();
}

// A game that ends on a failure says why on the end page, as text: a
// recording to play back that is not there.
async function failure_on_end_page(browser) {
  const page = await open(browser, '?args=' + encodeURIComponent('-P nowhere<b>.skrec'));
  let said = null;
  for (let i = 0; i < 100 && said === null; i++) {
    await new Promise(r => setTimeout(r, 100));
    said = await page.evaluate(() => window.gameExitStatus === undefined ? null :
      [window.gameExitStatus, document.getElementById('ended').textContent]);
  }
  check(said && said[0] === 1 &&
        said[1].includes('The game has ended: Cannot play back nowhere<b>.skrec: cannot be read'),
        'a game ending on a failure says why on the end page', JSON.stringify(said));
  await page.close();
}

// A key pressed and let go at once (both events before the game's next
// look) is still seen: an Escape tap on the title opens the settings menu,
// whose screen (flat panels, antialiased text) has far fewer colours than
// the title's picture.
async function short_tap(browser) {
  const page = await open(browser, '');
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  await new Promise(r => setTimeout(r, 3000));  // the title's fade-in takes no keys
  const title = await canvas_colours(page);
  // The title passes some moments by without looking at the keys (its
  // pictures change): up to three taps, a second apart. A tap lost in the
  // key pump is lost every time.
  let menu = title;
  for (let i = 0; i < 3 && menu >= 1000; i++) {
    await page.keyboard.down('Escape');
    await page.keyboard.up('Escape');
    await new Promise(r => setTimeout(r, 1000));
    menu = await canvas_colours(page);
  }
  await page.screenshot({path: `${artifacts}/tap_menu.png`});
  check(title > 1000 && menu < 1000, 'an Escape tap between two looks opens the menu',
        `${title} colours on the title, ${menu} after the tap`);
  await page.close();
}

// A page whose navigator.getGamepads is a stand-in of the Gamepad API
// (replaced before the page loads) with one pad in the standard layout, and
// hold(button, down) to press its buttons.
async function open_with_pad(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 720});
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  await page.evaluateOnNewDocument(() => {
    const buttons = [];
    for (let i = 0; i < 17; i++) buttons.push({pressed: false, value: 0});
    window.standInPad = {id: 'Stand-in pad (STANDARD GAMEPAD)', connected: true, index: 0,
                         mapping: 'standard', buttons: buttons, axes: [0, 0, 0, 0]};
    navigator.getGamepads = () => [window.standInPad, null, null, null];
  });
  await page.goto(site);
  const hold = (button, down) => page.evaluate((b, d) => {
    window.standInPad.buttons[b].pressed = d;
    window.standInPad.buttons[b].value = d ? 1 : 0;
  }, button, down);
  return {page, hold};
}

// The stand-in pad is taken up by its name, START leaves the title, and the
// d-pad steers.
async function stand_in_pad(browser) {
  const {page, hold} = await open_with_pad(browser);
  const taken = await wait_line(page, /^pad: Stand-in pad \(STANDARD GAMEPAD\) \(game controller\)$/, 20);
  check(taken, 'the stand-in pad is taken up by its name', page.lines.slice(-5).join(' | '));
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  await new Promise(r => setTimeout(r, 3000));
  let level = null;
  for (let i = 0; i < 5 && !level; i++) {
    await hold(9, true);
    await new Promise(r => setTimeout(r, 150));
    await hold(9, false);
    level = await wait_line(page, /^LEVEL #1$/, 4);
  }
  check(level, "the pad's START leaves the title for level 1", page.lines.slice(-5).join(' | '));
  await new Promise(r => setTimeout(r, 3000));  // the banner and the fade-in
  // A patch of the planet away from the ship: the same while nothing moves
  // the camera, another once the ship turns and thrusts.
  const patch = () => page.screenshot({clip: {x: 60, y: 150, width: 160, height: 160}});
  const still = await patch();
  await new Promise(r => setTimeout(r, 500));
  const still_later = await patch();
  await hold(14, true);
  await new Promise(r => setTimeout(r, 400));
  await hold(14, false);
  await hold(12, true);
  await new Promise(r => setTimeout(r, 800));
  await hold(12, false);
  const moved = await patch();
  await page.screenshot({path: `${artifacts}/pad_steered.png`});
  check(still.equals(still_later) && !still.equals(moved),
        'd-pad left and up turn and thrust the ship (the world scrolls)',
        `still ${still.equals(still_later)}, moved ${!still.equals(moved)}`);
  await page.close();
}

// Both triggers held on the title quit, as on the desktop's pads.
async function pad_triggers_quit(browser) {
  const {page, hold} = await open_with_pad(browser);
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  await new Promise(r => setTimeout(r, 3500));  // the title's fade-in takes no buttons
  await hold(6, true);
  await hold(7, true);
  let status;
  for (let i = 0; i < 30 && status === undefined; i++) {
    await new Promise(r => setTimeout(r, 100));
    status = await page.evaluate(() => window.gameExitStatus);
  }
  check(status === 0, "the pad's two triggers on the title end the game", `${status} | ` +
        page.lines.slice(-4).join(' | '));
  await page.close();
}

// The settings saved from the pause menu are there again after a reload
// (kept in IndexedDB), and Q+W on the title ends the game on a page that
// says so.
async function saved_across_reload(browser) {
  const page = await open(browser, '');
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  const before = await wait_line(page, /^sndvol=\d+$/, 5);
  await new Promise(r => setTimeout(r, 3000));  // the title's fade-in takes no keys
  // Escape opens the menu and engages its rows (as the desktop's test does),
  // Right raises the effects volume, three rows down is "Save Settings".
  await press(page, 'Escape', 70);
  await new Promise(r => setTimeout(r, 300));
  await press(page, 'ArrowRight', 600);
  for (let i = 0; i < 3; i++) {
    await press(page, 'ArrowDown', 120);
    await new Promise(r => setTimeout(r, 250));
  }
  let kept = null;
  for (let i = 0; i < 4 && !kept; i++) {
    await press(page, 'Escape', 120);
    await new Promise(r => setTimeout(r, 1300));  // the page looks for changed files every second
    kept = await kept_file(page, 'skarvelin.ini');
  }
  await page.screenshot({path: `${artifacts}/menu_saved.png`});
  check(kept && /sfx\s*=/.test(kept), 'the settings file is kept in IndexedDB',
        String(kept) + ' | ' + page.lines.slice(-6).join(' | '));
  page.lines = [];
  await page.reload();
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  const after = page.lines.find(l => /^sndvol=\d+$/.test(l));
  check(before && after && after !== before, 'after a reload the effects volume is the saved one',
        `before "${before}", after "${after}"`);
  await new Promise(r => setTimeout(r, 1000));
  for (let i = 0; i < 5; i++) {
    await page.keyboard.down('q');
    await page.keyboard.down('w');
    await new Promise(r => setTimeout(r, 300));
    await page.keyboard.up('q');
    await page.keyboard.up('w');
    await new Promise(r => setTimeout(r, 700));
    if (await page.evaluate(() => window.gameExitStatus !== undefined)) break;
  }
  const ended = await page.evaluate(() => [window.gameExitStatus,
    getComputedStyle(document.getElementById('ended')).display]);
  check(ended[0] === 0 && ended[1] === 'block', 'Q+W on the title ends the game with status 0 on a page that says so',
        JSON.stringify(ended));
  await page.screenshot({path: `${artifacts}/ended.png`});
  const errors = page.lines.filter(l => l.startsWith('pageerror'));
  check(errors.length === 0, 'no error in the page at the end', errors.join(' | '));
  await page.close();
}

// The browser's autoplay rule, in a browser that keeps it: no sound reaches
// the speakers before the first key, the music plays after it.
async function sound_after_first_key() {
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox']});
  try {
    const page = await open(browser, '');
    await wait_line(page, /^Loading data\/boss\.png$/, 20);
    await new Promise(r => setTimeout(r, 1500));
    const before = await sound_level(page);
    check(before.state !== 'running' && before.level === 0, 'no sound before the first key',
          JSON.stringify(before));
    await press(page, 'Shift', 100);
    let after = null;
    for (let i = 0; i < 20; i++) {
      await new Promise(r => setTimeout(r, 100));
      after = await sound_level(page);
      if (after.state === 'running' && after.level > 0.01) break;
    }
    check(after.state === 'running' && after.level > 0.01, 'the music reaches the speakers after a key',
          JSON.stringify(after));
    console.log(`sound level after the first key: ${after.level.toFixed(3)} (root mean square)`);
  } finally {
    await browser.close();
  }
}

// The check_*.js files beside this one, in their names' order (WEB_CHECKS
// picks some): each exports run(context), context holding the browser of the
// checks above (its profile shared), the site, the artifacts' folder, the
// host build and puppeteer to launch a browser of its own.
function check_modules() {
  return fs.readdirSync(__dirname).filter(f => /^check_.*\.js$/.test(f)).sort()
    .filter(f => !only || only.split(',').includes(f.replace(/\.js$/, '')))
    .map(f => ({file: f, module: require(path.join(__dirname, f))}));
}

// Runs the modules given one after another, each timed.
async function module_checks(modules, context) {
  for (const {file, module} of modules) {
    const started = Date.now();
    await module.run(context);
    console.log(`${file}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
}

(async () => {
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
  try {
    const context = {browser, site, artifacts, host, puppeteer};
    const modules = check_modules();
    // A module that plays whole games in real time in browsers of its own
    // (alongside: true) runs beside the playbacks, which are paced by the
    // clock too; the others, some of which time the page, run alone after.
    const beside = module_checks(modules.filter(m => m.module.alongside), context);
    if (!only) {
      await title_and_enter(browser);
      await saved_across_reload(browser);
      await short_tap(browser);
      await stand_in_pad(browser);
      await pad_triggers_quit(browser);
      await play_missing_link(browser);
      await failure_on_end_page(browser);
      const recordings = fs.readFileSync(expected, 'utf8').trim().split('\n').map(l => l.split('|'));
      await Promise.all(recordings.map(([name, line]) => play_from_link(browser, name, line)));
    }
    await beside;
    await module_checks(modules.filter(m => !m.module.alongside), context);
  } finally {
    await browser.close();
  }
  if (!only) await sound_after_first_key();
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exit(results.failed ? 1 : 0);
})().catch(e => { console.log('FAIL ' + e.stack); process.exit(1); });
