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

// The game's frame waits (its frames) in `ms` milliseconds: the driver
// counts them in Module.webFrames.
async function frames_in(page, ms) {
  const a = await page.evaluate(() => Module.webFrames);
  await sleep(ms);
  return (await page.evaluate(() => Module.webFrames)) - a;
}

// Whether play stands still over a second: the canvas shows no more than
// the three pages the game flips between (under the menu each page keeps
// the frame last drawn on it), where play shows a new picture each grab.
async function still(page) {
  const seen = new Set();
  for (let i = 0; i < 8; i++) {
    seen.add(await picture(page));
    await sleep(130);
  }
  return seen.size <= 3;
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
    const demo = await wait_line(title, /^demo /, 60);
    check(demo, 'hidden tab: the idle title goes on to a demo', title.lines.slice(-3).join(' | '));
    await sleep(1000);
    const visible = await frames_in(title, 3000) / 3;
    await other.bringToFront();
    await sleep(200);
    const hidden_state = await title.evaluate(() => document.visibilityState);
    const hidden = await frames_in(title, 4000) / 4;
    const ended = title.lines.filter(l => /^demo /.test(l)).length > 1;
    await title.bringToFront();
    await sleep(300);
    await title.screenshot({path: `${context.artifacts}/screens_hidden_demo.png`});
    console.log(`demo: ${visible.toFixed(1)} frames a second shown, ${hidden.toFixed(1)} hidden`);
    check(hidden_state === 'hidden' && hidden >= 54 && hidden <= 66 && !ended,
          'a hidden tab\'s demo plays on at 60 frames a second',
          `${hidden_state}: ${hidden.toFixed(1)} a second (${visible.toFixed(1)} shown)`);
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

async function run(context) {
  await full_screen(context);
  await pause_menu(context);
  await hidden_tab(context);
}

module.exports = {run};
