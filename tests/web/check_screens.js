// The page's screens as players meet them: a hidden tab (play pauses, the
// attract mode's demo plays on at its pace), full screen by F11, Alt+Enter
// and the button, the pause menu's keys, and the title against the Linux
// build's title page pixel for pixel. Run by browser.js (WEB_CHECKS=check_screens
// alone).
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {check, open, wait_line, press, leave_title, sleep} = require('./lib.js');

// The flags puppeteer adds that keep a hidden tab's timers and frames at
// full speed: a browser without them throttles as a player's does.
const UNTHROTTLED = ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                     '--disable-backgrounding-occluded-windows'];

// The canvas's pixel at (x, y) as [r, g, b].
async function pixel(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = c.width; copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    return Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
  }, x, y);
}

// The canvas as a PNG data URL: equal strings, equal pictures.
const picture = page => page.evaluate(() => document.getElementById('screen').toDataURL());

// Whether [r, g, b] is within 8 of each of `want` (the 16-bit screen rounds).
const near = (got, want) => got.every((v, i) => Math.abs(v - want[i]) <= 8);

// Counts the pictures put on the canvas from now on (window.shownCount).
async function count_pictures(page) {
  await page.evaluate(() => {
    window.shownCount = 0;
    const shown = Module.onFrameShown;
    Module.onFrameShown = function() { window.shownCount++; shown(); };
  });
}

// Pictures put on the canvas a second, over `ms` milliseconds.
async function pictures_a_second(page, ms) {
  const a = await page.evaluate(() => window.shownCount);
  await sleep(ms);
  return ((await page.evaluate(() => window.shownCount)) - a) * 1000 / ms;
}

// Whether play stands still over a second: the canvas shows one picture,
// where play shows a new one each grab. The game flips two or three pages
// here; under the menu each must show the frame as it stood (an older frame
// left on one of them would flicker under the panel).
async function still(page) {
  const seen = new Set();
  for (let i = 0; i < 8; i++) {
    seen.add(await picture(page));
    await sleep(130);
  }
  return seen.size === 1;
}

// The pause menu as the canvas shows it: the highlighted row (-1 when no
// panel) and whether it is engaged (red).
const PANEL = [64, 92, 92], HIGHLIGHT = [90, 128, 128], ENGAGED = [255, 0, 0];
async function menu_shown(page) {
  if (!near(await pixel(page, 236, 80), PANEL)) return {row: -1, engaged: false};
  for (let row = 0; row < 4; row++) {
    const p = await pixel(page, 236, 100 + 20 * row);
    if (near(p, HIGHLIGHT)) return {row, engaged: false};
    if (near(p, ENGAGED)) return {row, engaged: true};
  }
  return {row: -2, engaged: false};
}

// The filled pixels of a volume's bar (half the volume): row 0's effects
// bar or row 1's music bar.
async function volume_bar(page, row) {
  const fill = row === 0 ? [192, 192, 255] : [192, 255, 192];
  let n = 0;
  for (let x = 181; x < 230; x++) if (near(await pixel(page, x, 101 + 20 * row), fill)) n++;
  return n;
}

// A hidden tab, in a browser that throttles hidden tabs as a player's does:
// play pauses (the menu comes up, the world stands still) and, on the title
// left idle, the attract mode's demo plays on at about its visible pace.
async function hidden_tab(context) {
  const browser = await context.puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
    ignoreDefaultArgs: UNTHROTTLED});
  try {
    const other = await browser.newPage();
    const page = await open(browser, context.site, '');
    await wait_line(page, /^Loading data\/boss\.png$/, 20);
    await sleep(3000);
    check(await leave_title(page), 'hidden tab: Enter starts level 1');
    await sleep(2500);
    await other.bringToFront();
    await sleep(1000);
    const state = await page.evaluate(() => document.visibilityState);
    const stopped = await still(page);
    await page.bringToFront();
    await sleep(300);
    const menu = await menu_shown(page);
    await page.screenshot({path: `${context.artifacts}/screens_hidden_paused.png`});
    check(state === 'hidden' && stopped && menu.row >= 0,
          'a hidden tab in play pauses it (the menu up, nothing moves)',
          `visibility ${state}, still ${stopped}, menu row ${menu.row}`);
    await page.close();

    // The attract mode: twenty seconds idle on the title, then a demo.
    const title = await open(browser, context.site, '');
    await title.bringToFront();
    await wait_line(title, /^Loading data\/boss\.png$/, 20);
    const t0 = Date.now();
    const demo = await wait_line(title, /^demo /, 60);
    const idle = (Date.now() - t0) / 1000;
    // Twenty seconds of title passes at 60 a second, after its slide-in.
    check(demo && idle > 20 && idle < 25, 'the idle title goes on to a demo after twenty seconds',
          `${idle.toFixed(1)} s: ${title.lines.slice(-2).join(' | ')}`);
    await sleep(1000);
    await count_pictures(title);
    const visible = await pictures_a_second(title, 3000);
    await other.bringToFront();
    await sleep(200);
    const hidden_state = await title.evaluate(() => document.visibilityState);
    const hidden = await pictures_a_second(title, 4000);
    const ended = title.lines.filter(l => /^demo /.test(l)).length > 1;
    await title.bringToFront();
    await sleep(300);
    await title.screenshot({path: `${context.artifacts}/screens_hidden_demo.png`});
    // A frame puts one picture on the canvas (more where the game waits for
    // the retrace too): the two paces are held against each other.
    console.log(`demo: ${visible.toFixed(1)} pictures a second shown, ${hidden.toFixed(1)} hidden`);
    check(hidden_state === 'hidden' && hidden >= 0.85 * visible && visible >= 40 && !ended,
          'a hidden tab\'s demo plays on at its pace',
          `${hidden_state}: ${hidden.toFixed(1)} a second, ${visible.toFixed(1)} shown`);
    await title.close();
  } finally {
    await browser.close();
  }
}

// Full screen by each of F11, Alt+Enter and the page's button, and back, in
// a window smaller than its screen (800x600): the canvas is then the largest
// whole scale of the screen, centred on black, and the window's again after.
// Alt+Enter on the title starts no game.
async function full_screen(context) {
  const browser = await context.puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, defaultViewport: null,
    args: ['--no-sandbox', '--window-size=700,500']});
  try {
    const page = (await browser.pages())[0];
    page.lines = [];
    page.on('console', m => page.lines.push(m.text()));
    await page.goto(context.site);
    await wait_line(page, /^Loading data\/boss\.png$/, 20);
    await sleep(3500);  // the title takes keys after its fade-in
    const ways = [
      ['F11', () => press(page, 'F11', 120)],
      ['Alt+Enter', async () => {
        await page.keyboard.down('Alt');
        await press(page, 'Enter', 150);
        await page.keyboard.up('Alt');
      }],
      ['the button', () => page.click('#full')],
    ];
    // The canvas's place and size against the largest whole scale of the
    // page's area (the screen's in full screen).
    const layout = () => page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      const scale = Math.floor(Math.min(innerWidth / 320, innerHeight / 240));
      return {full: document.fullscreenElement !== null, w: c.width, h: c.height, left: c.left,
              top: c.top, scale, iw: innerWidth, ih: innerHeight, sw: screen.width,
              black: getComputedStyle(document.body).backgroundColor};
    });
    const fits = on => on.w === 320 * on.scale && on.h === 240 * on.scale &&
        Math.abs(2 * on.left + on.w - on.iw) <= 1 && Math.abs(2 * on.top + on.h - on.ih) <= 1 &&
        on.black === 'rgb(0, 0, 0)';
    for (const [name, way] of ways) {
      await way();
      await sleep(700);
      const on = await layout();
      if (name === 'F11') await page.screenshot({path: `${context.artifacts}/screens_full_screen.png`});
      check(on.full && on.iw === on.sw && on.scale === 2 && fits(on),
            `${name} switches to full screen, the canvas ${on.scale} times, centred on black`,
            JSON.stringify(on));
      await way();
      await sleep(700);
      const off = await layout();
      check(!off.full && off.scale === 1 && fits(off), `${name} switches back`, JSON.stringify(off));
    }
    await sleep(1500);
    check(!page.lines.some(l => /^LEVEL #/.test(l)), 'Alt+Enter on the title starts no game',
          page.lines.slice(-3).join(' | '));
  } finally {
    await browser.close();
  }
}

// The pause menu in play: Escape opens it and play stands still, Down and
// Up move the highlight row by row, Right raises the volume of the row it
// is on (effects, music), Escape engages a row, and START goes back to
// play, which moves again.
async function pause_menu(context) {
  const page = await open(context.browser, context.site, '');
  await wait_line(page, /^Loading data\/boss\.png$/, 20);
  await sleep(3000);
  check(await leave_title(page), 'pause menu: Enter starts level 1');
  await sleep(2500);
  check(!(await still(page)), 'pause menu: play moves before it');
  await press(page, 'Escape', 150);
  await sleep(600);
  const opened = await menu_shown(page);
  const stopped = await still(page);
  check(opened.row === 0 && stopped, 'Escape in play opens the pause menu and play stops',
        `row ${opened.row}, still ${stopped}`);
  const moves = [['ArrowDown', 1], ['ArrowDown', 2], ['ArrowDown', 3], ['ArrowDown', 3],
                 ['ArrowUp', 2], ['ArrowUp', 1], ['ArrowUp', 0], ['ArrowUp', 0]];
  const seen = [];
  for (const [key] of moves) {
    await press(page, key, 120);
    await sleep(250);
    seen.push((await menu_shown(page)).row);
  }
  check(seen.join() === moves.map(m => m[1]).join(), 'Down and Up move the highlight, row by row',
        `rows ${seen.join()}`);
  for (const row of [0, 1]) {
    if (row === 1) {
      await press(page, 'ArrowDown', 120);
      await sleep(250);
    }
    const before = await volume_bar(page, row);
    await press(page, 'ArrowRight', 500);
    await sleep(250);
    const after = await volume_bar(page, row);
    if (row === 0) await page.screenshot({path: `${context.artifacts}/screens_pause_menu.png`});
    check(after > before && (await volume_bar(page, 1 - row)) > 0,
          `Right on row ${row} raises its volume`, `bar ${before} to ${after}`);
  }
  // Row 2 is Control Setup: Escape engages it (its setup screen comes up,
  // the panel goes) and Escape there goes back.
  await press(page, 'ArrowDown', 120);
  await sleep(250);
  await press(page, 'Escape', 120);
  await sleep(500);
  const setup = await menu_shown(page);
  await page.screenshot({path: `${context.artifacts}/screens_control_setup.png`});
  check(setup.row !== 2 || setup.engaged, 'Escape engages Control Setup', `row ${setup.row}`);
  await page.close();

  // START leaves the menu: a page of its own, the menu opened and closed.
  const again = await open(context.browser, context.site, '');
  await wait_line(again, /^Loading data\/boss\.png$/, 20);
  await sleep(3000);
  await leave_title(again);
  await sleep(2500);
  await press(again, 'Escape', 150);
  await sleep(600);
  const up = (await menu_shown(again)).row >= 0 && await still(again);
  await press(again, 'Enter', 150);
  await sleep(800);
  const gone = (await menu_shown(again)).row === -1;
  check(up && gone && !(await still(again)), 'START closes the menu and play moves again',
        `up ${up}, gone ${gone}`);
  await again.close();
}

// The title's picture in the browser at a frame both builds can name: the
// page of the title's TITLE_FLIP-th flip, as title_picture (the Linux build,
// headless) writes it, against the canvas as the game waits for its frame
// TITLE_FLIP + 2 after the last file loaded (start-up shows one more page
// after it, and at a frame's wait the canvas shows the flip before). Every
// pixel must be equal; the two pictures and their difference (red where
// they differ) go to the artifacts.
const TITLE_FLIP = 150;  // about a second into the title's own loop
async function title_colours(context) {
  const linux_ppm = `${context.artifacts}/screens_title_linux.ppm`;
  try {
    execFileSync(path.join(context.host, 'title_picture'), [String(TITLE_FLIP), linux_ppm],
                 {cwd: context.host, stdio: ['ignore', 'ignore', 'pipe']});
  } catch (e) {
    check(false, 'title_picture draws the Linux build\'s title', String(e.stderr || e.message));
    return;
  }
  const ppm = fs.readFileSync(linux_ppm);
  const linux = ppm.subarray(ppm.length - 320 * 240 * 3);
  // A fresh profile: no best score or start level kept from other pages.
  const fresh = await context.browser.createBrowserContext();
  const page = await fresh.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  await page.evaluateOnNewDocument(wanted => {
    // The page's Module gets a frame hook as it is made: from the last
    // file's line on, the frames are counted and the canvas kept at one.
    let module = null;
    Object.defineProperty(window, 'Module', {configurable: true, get() { return module; }, set(m) {
      if (m === module) return;
      module = m;
      let frames = -1;
      const printErr = m.printErr;
      m.printErr = text => {
        if (text === 'Loading data/boss.png') frames = 0;
        printErr(text);
      };
      m.onFrameWait = () => {
        if (frames < 0 || ++frames !== wanted) return;
        const d = m.webContext.getImageData(0, 0, 320, 240).data;
        let s = '';
        for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        window.titleGrab = btoa(s);
      };
    }});
  }, TITLE_FLIP + 2);
  await page.goto(context.site);
  await page.waitForFunction(() => window.titleGrab, {timeout: 20000}).catch(() => {});
  const grab = await page.evaluate(() => window.titleGrab || null);
  if (!grab) {
    check(false, 'the title\'s canvas is kept at its frame', page.lines.slice(-3).join(' | '));
    await fresh.close();
    return;
  }
  const browser_rgba = Buffer.from(grab, 'base64');
  const linux_rgba = Buffer.alloc(320 * 240 * 4);
  const diff_rgba = Buffer.alloc(320 * 240 * 4);
  let differ = 0, first = null;
  for (let i = 0; i < 320 * 240; i++) {
    let same = true;
    for (let c = 0; c < 3; c++) {
      linux_rgba[4 * i + c] = linux[3 * i + c];
      if (browser_rgba[4 * i + c] !== linux[3 * i + c]) same = false;
    }
    linux_rgba[4 * i + 3] = 255;
    const grey = (linux[3 * i] + linux[3 * i + 1] + linux[3 * i + 2]) / 12;
    diff_rgba.set(same ? [grey, grey, grey, 255] : [255, 0, 0, 255], 4 * i);
    if (!same) {
      differ++;
      if (!first) first = `(${i % 320}, ${Math.floor(i / 320)}) browser ${[...browser_rgba.subarray(4 * i, 4 * i + 3)]} Linux ${[...linux.subarray(3 * i, 3 * i + 3)]}`;
    }
  }
  // The three pictures as PNGs, made by the page's own canvas.
  for (const [name, rgba] of [['browser', browser_rgba], ['linux', linux_rgba], ['difference', diff_rgba]]) {
    const url = await page.evaluate(b64 => {
      const c = document.createElement('canvas');
      c.width = 320; c.height = 240;
      const g = c.getContext('2d');
      const image = g.createImageData(320, 240);
      image.data.set(Uint8Array.from(atob(b64), ch => ch.charCodeAt(0)));
      g.putImageData(image, 0, 0);
      return c.toDataURL('image/png');
    }, rgba.toString('base64'));
    fs.writeFileSync(`${context.artifacts}/screens_title_${name}.png`,
                     Buffer.from(url.split(',')[1], 'base64'));
  }
  check(differ === 0, `the title's frame ${TITLE_FLIP} in the browser is the Linux build's, pixel for pixel`,
        `${differ} pixels differ, the first ${first}`);
  await fresh.close();
}

async function run(context) {
  await title_colours(context);
  await full_screen(context);
  await pause_menu(context);
  await hidden_tab(context);
}

module.exports = {run};
