// What the browser test's checks share: the outcome of each check, a page
// opened with its console lines gathered, waits for a line, keys, the
// canvas's colours, the files the page keeps and the sound's level. Used by
// browser.js and by each check_*.js beside it.
'use strict';
const results = {passed: 0, failed: 0};

// Records one check's outcome.
function check(ok, what, detail) {
  if (ok) results.passed++; else results.failed++;
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (ok || !detail ? '' : ': ' + detail));
}

// Opens the page at `query` with its console lines gathered in page.lines.
async function open(browser, site, query) {
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 720});
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  await page.goto(site + query);
  return page;
}

// Waits up to `seconds` for a console line matching `pattern`; the line or null.
async function wait_line(page, pattern, seconds) {
  for (let t = 0; t < seconds * 10; t++) {
    const line = page.lines.find(l => pattern.test(l));
    if (line) return line;
    await new Promise(r => setTimeout(r, 100));
  }
  return null;
}

// How many distinct colours the canvas shows now (a black or frozen canvas has one).
async function canvas_colours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = c.width; copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
}

// Presses a key for `ms` milliseconds (the game reads the keys once a frame).
async function press(page, key, ms) {
  await page.keyboard.down(key);
  await new Promise(r => setTimeout(r, ms));
  await page.keyboard.up(key);
}

// Presses Enter until the title gives way to level 1 (the title takes keys
// only once it is up), as the desktop's tests do; whether it did.
async function leave_title(page) {
  for (let i = 0; i < 5; i++) {
    await press(page, 'Enter', 150);
    if (await wait_line(page, /^LEVEL #1$/, 4)) return true;
  }
  return false;
}

// The bytes IndexedDB keeps for the game's file `name`, as text, or null.
async function kept_file(page, name) {
  return page.evaluate(name => new Promise(resolve => {
    const request = indexedDB.open('skarvelin', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get(name);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result) : null);
      get.onerror = () => resolve(null);
    };
    request.onerror = () => resolve(null);
  }), name);
}

// The sound's level now at the analyser the sound driver puts before the
// speakers (root mean square of one buffer), and the audio context's state.
async function sound_level(page) {
  return page.evaluate(() => {
    const audio = Module.webAudio;
    if (!audio) return {state: 'none', level: 0};
    const data = new Float32Array(audio.analyser.fftSize);
    audio.analyser.getFloatTimeDomainData(data);
    let sum = 0;
    for (const v of data) sum += v * v;
    return {state: audio.context.state, level: Math.sqrt(sum / data.length)};
  });
}

// Waits `ms` milliseconds.
function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

module.exports = {results, check, open, wait_line, canvas_colours, press, leave_title, kept_file, sound_level, sleep};
