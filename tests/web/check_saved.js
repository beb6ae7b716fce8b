// The player's data in the browser: a game played to game over (level 8,
// thrusting into the crowd, as the desktop's initials test does), the
// initials typed, the hall of fame with the row, all still there after a
// reload (the page's IndexedDB store and what the game shows and prints);
// two tabs of one browser each entering a game, neither losing the other's;
// and a game recorded in the page (-R), downloaded through the page's link,
// played back by the Linux build's replay with the digest the browser printed.
// Run by browser.js (WEB_CHECKS=check_saved runs it alone); each part in a
// browser of its own with a fresh profile, so no other check's store is met.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {check, open, wait_line, press, kept_file, sleep} = require('./lib.js');

const SETTINGS = 'skarvelin.ini';  // the game's settings file, in the folder the page keeps

// A browser with a profile of its own (removed by close_fresh).
async function fresh_browser(puppeteer) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skarvelin-saved-'));
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: profile, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
  browser.profile = profile;
  return browser;
}

async function close_fresh(browser) {
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
}

// The hall's rows and the best score in a settings file's text (as the game
// writes them: `N = "score/level/III:check"`, `high = "score:check"`).
function results_in(text) {
  const hall = [], section = {};
  let name = '';
  for (const line of (text || '').split('\n')) {
    const head = /^\[(.+)\]$/.exec(line);
    if (head) { name = head[1]; continue; }
    const entry = /^(\S+) = "?([^"]*)"?$/.exec(line);
    if (entry) section[name + '.' + entry[1]] = entry[2];
  }
  for (let i = 1; i <= 10; i++) {
    const row = /^(\d+)\/(\d+)\/([A-Z]{3}):/.exec(section['hall.' + i] || '');
    if (row) hall.push({score: +row[1], level: +row[2], initials: row[3]});
  }
  const high = /^(\d+):/.exec(section['score.high'] || '');
  return {hall, high: high ? +high[1] : 0};
}

// Whether a hall holds the game `initials` scored.
const holds = (results, initials, score) =>
  results.hall.some(r => r.initials === initials && r.score === score);

// Waits until the page's store holds the game `initials` scored (the page
// keeps a changed file within a second); the store's results.
async function kept_results(page, initials, score) {
  let results = null;
  for (let i = 0; i < 30; i++) {
    results = results_in(await kept_file(page, SETTINGS));
    if (holds(results, initials, score)) break;
    await sleep(200);
  }
  return results;
}

// The results in the page's own file system (what its game reads).
async function game_results(page) {
  return results_in(await page.evaluate(name => {
    try { return new TextDecoder().decode(Module.FS.readFile('/' + name)); } catch (e) { return ''; }
  }, SETTINGS));
}

// From the title, its attract mode's hall or a demo (a tab left waiting
// goes there) to play: Enter until level `level` starts.
async function start_play(page, level) {
  if (!await wait_line(page, /^Loading data\/boss\.png$/, 30)) return false;
  await sleep(3000);  // the title's fade-in takes no keys
  const from = page.lines.length;
  for (let i = 0; i < 5; i++) {
    await press(page, 'Enter', 150);
    for (let t = 0; t < 40; t++) {
      if (page.lines.slice(from).includes(`LEVEL #${level}`)) return true;
      await sleep(100);
    }
  }
  return false;
}

// Plays the page's game (started at `level`) to game over (up and right
// held: into the crowd), types `initials` on the initials screen and enters
// them with Enter; the entry's line parsed ({score, level, place}) or null.
// `shot` names the screenshots of the initials and the hall that follows.
async function play_to_hall(page, level, initials, shot) {
  if (!await start_play(page, level)) return null;
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowRight');
  const asked = await wait_line(page, /^initials for place \d+, score \d+$/, 240);
  await page.keyboard.up('ArrowUp');
  await page.keyboard.up('ArrowRight');
  if (!asked) return null;
  await sleep(1500);
  for (const letter of initials) {
    await press(page, 'Key' + letter, 120);
    await sleep(250);
  }
  if (shot) await page.screenshot({path: shot + '_initials.png'});
  await press(page, 'Enter', 150);
  const entered = await wait_line(page, new RegExp(`^hall of fame: ${initials} \\d+ level \\d+ at place \\d+$`), 5);
  if (!entered) return null;
  await sleep(1200);
  if (shot) await page.screenshot({path: shot + '_hall.png'});
  const m = /(\d+) level (\d+) at place (\d+)$/.exec(entered);
  return {score: +m[1], level: +m[2], place: +m[3]};
}

// The best score's panel on the title, as the canvas's pixels (a hash of them).
async function best_panel(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = c.width; copy.height = c.height;
    copy.getContext('2d').drawImage(c, 0, 0);
    const d = copy.getContext('2d').getImageData(223, 170, 80, 14).data;
    let h = 0;
    for (let i = 0; i < d.length; i++) h = (h * 31 + d[i]) | 0;
    return h;
  });
}

// A game over, the initials, the hall, and the same after a reload; the same
// game recorded (-R) and its recording downloaded through the page's link
// and played back on the desktop's replay.
async function hall_and_recording(context) {
  const {site, artifacts, host, puppeteer} = context;
  const browser = await fresh_browser(puppeteer);
  try {
    const page = await open(browser, site, '?args=-L%208%20-R%20web.skrec');
    await wait_line(page, /^Loading data\/boss\.png$/, 30);
    await sleep(4000);
    const panel_before = await best_panel(page);
    const game = await play_to_hall(page, 8, 'KIT', `${artifacts}/saved`);
    check(game, 'a game to game over asks for initials; typed, they enter the hall',
          page.lines.slice(-5).join(' | '));
    if (!game) return;
    const kept = await kept_results(page, 'KIT', game.score);
    check(holds(kept, 'KIT', game.score) && kept.high === game.score,
          'the store keeps the hall entry and the best score', JSON.stringify(kept));
    const recorded = page.lines.find(l => /^recorded \d+ frames, score \d+, digest [0-9a-f]+$/.test(l));
    check(recorded, 'the recording ends with its closing line', page.lines.slice(-5).join(' | '));
    await download_and_replay(browser, page, recorded, context);

    page.lines.length = 0;
    await page.reload();
    await wait_line(page, /^Loading data\/boss\.png$/, 30);
    await sleep(4000);
    await page.screenshot({path: `${artifacts}/saved_reloaded_title.png`});
    const panel_after = await best_panel(page);
    const again = await game_results(page);
    check(holds(again, 'KIT', game.score) && again.high === game.score,
          'after a reload the game reads the hall entry and the best score back', JSON.stringify(again));
    check(panel_after !== panel_before, 'after a reload the title shows the best score (its panel changed)');
    const attract = await wait_line(page, /^attract: hall of fame$/, 40);
    check(attract, 'after a reload the attract mode shows the hall (it has a row)',
          page.lines.slice(-5).join(' | '));
    await sleep(1500);
    await page.screenshot({path: `${artifacts}/saved_reloaded_hall.png`});
  } finally {
    await close_fresh(browser);
  }
}

// The recording offered by the page's link, downloaded into the artifacts,
// played back by the Linux build: the same frames, score and digest as the
// browser printed (`recorded` is its closing line).
async function download_and_replay(browser, page, recorded, {artifacts, host}) {
  const folder = path.join(artifacts, 'downloads');
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  const link = await page.$('#recording');
  const shown = link && await link.evaluate(a => getComputedStyle(a).display !== 'none' && a.download);
  check(shown === 'web.skrec', 'the page offers the recording for download', String(shown));
  if (!shown) return;
  await page.screenshot({path: `${artifacts}/saved_download_link.png`});
  await link.click();
  const file = path.join(folder, 'web.skrec');
  for (let i = 0; i < 50 && !fs.existsSync(file); i++) await sleep(100);
  check(fs.existsSync(file), 'the link downloads the recording', fs.readdirSync(folder).join(' '));
  if (!fs.existsSync(file) || !recorded) return;
  let played = '';
  try {
    played = execFileSync('./replay', [file], {cwd: host, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  } catch (e) { played = String(e.stdout || ''); }
  const line = played.split('\n').find(l => l.startsWith('played back ')) || '';
  check(line.replace('played back ', '') === recorded.replace('recorded ', ''),
        'the downloaded recording plays back on the desktop with the browser\'s digest',
        `browser "${recorded}", desktop "${line}"`);
}

// Two tabs of one browser: B is open on the title while A plays a game into
// the hall; then B plays one of its own. Both entries and the better best
// are kept, in the store and after a reload. With `without_channel` B's page
// has no BroadcastChannel: its save finds A's file in the store instead.
async function two_tabs(context, without_channel) {
  const {site, artifacts, puppeteer} = context;
  const how = without_channel ? ' (B hears nothing from A)' : '';
  const browser = await fresh_browser(puppeteer);
  try {
    const b = await browser.newPage();
    b.lines = [];
    b.on('console', m => b.lines.push(m.text()));
    if (without_channel) await b.evaluateOnNewDocument(() => { delete window.BroadcastChannel; });
    await b.setViewport({width: 960, height: 720});
    await b.goto(site + '?args=-L%208');
    await wait_line(b, /^Loading data\/boss\.png$/, 30);
    // A's game from a further level: a better score than B's to come, whose
    // save must not lower the best.
    const a = await open(browser, site, '?args=-L%2012');
    const a_game = await play_to_hall(a, 12, 'AAA', null);
    check(a_game, 'tab A enters its game in the hall' + how, a.lines.slice(-5).join(' | '));
    if (!a_game) return;
    await kept_results(a, 'AAA', a_game.score);
    await a.close();
    await b.bringToFront();
    const b_game = await play_to_hall(b, 8, 'BBB', without_channel ? null : `${artifacts}/saved_tab_b`);
    check(b_game, 'then tab B enters its own' + how, b.lines.slice(-5).join(' | '));
    if (!b_game) return;
    const best = Math.max(a_game.score, b_game.score);
    const kept = await kept_results(b, 'BBB', b_game.score);
    await sleep(1500);  // a save that merges comes a moment later
    const store = results_in(await kept_file(b, SETTINGS));
    check(holds(store, 'AAA', a_game.score) && holds(store, 'BBB', b_game.score) && store.high === best,
          'the store keeps both tabs\' games and the better best' + how,
          `A ${a_game.score}, B ${b_game.score}: ${JSON.stringify(store)} (first ${JSON.stringify(kept)})`);
    await b.close();
    const c = await open(browser, site, '');
    await wait_line(c, /^Loading data\/boss\.png$/, 30);
    const again = await game_results(c);
    check(holds(again, 'AAA', a_game.score) && holds(again, 'BBB', b_game.score) && again.high === best,
          'a new tab reads both games and the better best back' + how, JSON.stringify(again));
    await c.close();
  } finally {
    await close_fresh(browser);
  }
}

// The saved data's checks, in turn (each plays whole games in real time).
// Side by side: each in a browser of its own, and real time is most of it.
async function run(context) {
  await Promise.all([hall_and_recording(context), two_tabs(context, false), two_tabs(context, true)]);
}

// Whole games in browsers of their own: run beside the playbacks.
module.exports = {run, hall_and_recording, two_tabs, alongside: true};
