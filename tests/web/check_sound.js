// Sound without gaps in play: with sound allowed from the start, the title
// and then level 1, about 20 s of steering and firing; the worklet must
// report no underrun after the level's banner, and a recorder of our own
// after the analyser must hear no gap either (the driver's probe adds a
// tiny constant to every sample, so only a gap is an exact 0). The older
// script processor, the player where there is no AudioWorklet, is played
// the same way: it must reach the speakers, and its gaps are printed (it
// has some: it is fed only while the game yields), and it takes over where
// the worklet is missing. Then Q+W on the title ends the game, the audio
// context closes and the page has no error.
'use strict';
const {check, open, wait_line, press, leave_title, sound_level, sleep} = require('./lib.js');

// Set on each page before its scripts run: the driver's options, and a
// recorder fastened after the analyser as soon as the driver has made it,
// counting the render quanta of exact silence once sound has started (a
// sample neither 0 nor the probe's constant alone: the music).
function fasten_recorder(options) {
  window.skarvelinSound = options;
  window.recorded = {gaps: 0, quanta: 0, longest: 0};
  const code = `registerProcessor('gap-recorder', class extends AudioWorkletProcessor {
    constructor() { super(); this.started = false; this.gaps = 0; this.quanta = 0; this.run = 0; this.longest = 0; }
    process(inputs) {
      const samples = inputs[0] && inputs[0][0];
      let silent = true;
      if (samples) for (let i = 0; i < samples.length && silent; i++) silent = samples[i] === 0;
      if (samples && !this.started) this.started = samples.some(v => v !== 0 && v !== 1 / 1024);
      if (!this.started) return true;
      this.quanta++;
      this.run = silent ? this.run + 1 : 0;
      if (silent) this.gaps++;
      this.longest = Math.max(this.longest, this.run);
      if (this.quanta % 16 === 0 || this.run === 1)
        this.port.postMessage({gaps: this.gaps, quanta: this.quanta, longest: this.longest});
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
  const timer = setInterval(() => {
    const audio = window.Module && window.Module.webAudio;
    if (!audio) return;
    clearInterval(timer);
    audio.context.audioWorklet.addModule(url).then(() => {
      const recorder = new AudioWorkletNode(audio.context, 'gap-recorder');
      recorder.port.onmessage = e => { window.recorded = e.data; };
      const mute = audio.context.createGain();
      mute.gain.value = 0;
      audio.analyser.connect(recorder);
      recorder.connect(mute);
      mute.connect(audio.context.destination);
    });
  }, 5);
}

// The driver's and the recorder's figures now.
async function figures(page) {
  return page.evaluate(() => {
    const audio = Module.webAudio;
    if (!audio) return null;
    return {path: audio.path, rate: audio.context.sampleRate, state: audio.context.state,
      underruns: audio.underruns, queued: audio.posted - audio.played, lowest: audio.lowest,
      ahead: audio.aheadFrames, chunk: audio.frames,
      base: audio.context.baseLatency || 0, output: audio.context.outputLatency || 0,
      recorded: window.recorded};
  });
}

// About `seconds` of play: turning both ways, thrusting, firing in bursts.
async function steer_and_fire(page, seconds) {
  const moves = [['ArrowUp', 'ArrowRight'], ['ArrowUp'], ['ArrowLeft'], ['ArrowUp', 'ArrowLeft'],
    ['ArrowRight'], ['ArrowDown']];
  const until = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < until; i++) {
    const held = moves[i % moves.length];
    for (const key of held) await page.keyboard.down(key);
    for (let shot = 0; shot < 3; shot++) await press(page, 'Space', 120);
    for (const key of held) await page.keyboard.up(key);
    await sleep(100);
  }
}

// Level 1 played with the sound through `path`; the figures at the banner
// and after the play.
async function play_level(browser, site, artifacts, path, seconds) {
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 720});
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  // SOUND_CPU_SLOWDOWN=N (a measurement, not the test's) slows the page's
  // main thread N times, as a slower machine would be.
  if (process.env.SOUND_CPU_SLOWDOWN) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: Number(process.env.SOUND_CPU_SLOWDOWN)});
  }
  await page.evaluateOnNewDocument(fasten_recorder, {path, probe: true});
  await page.goto(site);
  try {
    await wait_line(page, /^Loading data\/boss\.png$/, 20);
    await sleep(3000);  // the title's fade-in takes no keys
    const title = await figures(page);
    const left = await leave_title(page);
    check(left, `${path}: Enter leaves the title for level 1`, page.lines.slice(-5).join(' | '));
    await sleep(2500);  // the level's banner
    const banner = await figures(page);
    // The worklet's fewest frames left, from here on.
    await page.evaluate(() => Module.webAudio.node.port && Module.webAudio.node.port.postMessage('mark'));
    await steer_and_fire(page, seconds);
    const end = await figures(page);
    const level = await sound_level(page);
    await page.screenshot({path: `${artifacts}/sound_${path}.png`});
    const errors = page.lines.filter(l => l.startsWith('pageerror'));
    check(errors.length === 0, `${path}: no error in the page in play`, errors.join(' | '));
    return {title, banner, end, level};
  } finally {
    await page.close();
  }
}

// Prints one path's figures: gaps heard before the banner (start-up) and
// in play, in render quanta of 128 frames, and the queue's latency.
function report(path, f) {
  const ms = frames => (1000 * frames / f.end.rate).toFixed(1);
  const quantum = 128 / f.end.rate * 1000;
  const startup = f.banner.recorded.gaps, play = f.end.recorded.gaps - startup;
  console.log(`sound ${path}: ${f.end.rate} Hz, chunk ${f.end.chunk} frames (${ms(f.end.chunk)} ms)` +
    `, base latency ${(f.end.base * 1000).toFixed(1)} ms, output latency ${(f.end.output * 1000).toFixed(1)} ms`);
  console.log(`sound ${path}: gaps heard: start-up ${startup} quanta (${(startup * quantum).toFixed(0)} ms, ` +
    `longest run ${f.banner.recorded.longest}), in play ${play} quanta (${(play * quantum).toFixed(0)} ms) ` +
    `of ${f.end.recorded.quanta - f.banner.recorded.quanta}; level ${f.level.level.toFixed(3)}`);
  if (path === 'worklet') {
    console.log(`sound worklet: underruns at the title ${f.title.underruns}, at the banner ${f.banner.underruns}, ` +
      `at the end ${f.end.underruns}; queued ahead to ${ms(f.end.ahead)} ms at each wait, ` +
      `fewest left before play ${ms(f.banner.lowest)} ms, in play ${ms(f.end.lowest)} ms`);
  }
  return play;
}

// The ways the worklet can be missing, each of which must leave the older
// player playing: a page outside a secure context (no audioWorklet on the
// context) and a site whose worklet file fails to load.
const missing_worklets = [
  {what: 'no AudioWorklet', before: () => Object.defineProperty(BaseAudioContext.prototype,
    'audioWorklet', {get: () => undefined})},
  {what: 'the worklet file failing to load', block: /sound_worklet\.js$/},
];

// Each missing worklet: the title's music reaches the analyser through the
// script processor, and the page has no error.
async function falls_back(browser, site) {
  for (const c of missing_worklets) {
    const page = await browser.newPage();
    page.lines = [];
    page.on('console', m => page.lines.push(m.text()));
    page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
    if (c.before) await page.evaluateOnNewDocument(c.before);
    if (c.block) {
      await page.setRequestInterception(true);
      page.on('request', r => (c.block.test(r.url()) ? r.abort() : r.continue()));
    }
    try {
      await page.goto(site);
      await wait_line(page, /^Loading data\/boss\.png$/, 20);
      let level = null, path = null;
      for (let i = 0; i < 30 && !(level && level.level > 0.01); i++) {
        await sleep(100);
        level = await sound_level(page);
        path = await page.evaluate(() => Module.webAudio && Module.webAudio.path);
      }
      const errors = page.lines.filter(l => l.startsWith('pageerror'));
      check(path === 'script-processor' && level.level > 0.01 && errors.length === 0,
            `with ${c.what} the music plays through the script processor`,
            JSON.stringify({path, level, errors}));
    } finally {
      await page.close();
    }
  }
}

// Q+W on the title ends the game: the context closes, the page has no error.
async function closes_at_the_end(browser, site, artifacts) {
  const page = await open(browser, site, '');
  try {
    await wait_line(page, /^Loading data\/boss\.png$/, 20);
    await sleep(3000);
    await page.evaluate(() => { window.soundContext = Module.webAudio.context; });
    const playing = await sound_level(page);
    for (let i = 0; i < 5; i++) {
      await page.keyboard.down('q');
      await page.keyboard.down('w');
      await sleep(300);
      await page.keyboard.up('q');
      await page.keyboard.up('w');
      await sleep(700);
      if (await page.evaluate(() => window.gameExitStatus !== undefined)) break;
    }
    const end = await page.evaluate(() => ({status: window.gameExitStatus,
      state: window.soundContext.state, driver: Module.webAudio}));
    await page.screenshot({path: `${artifacts}/sound_ended.png`});
    check(playing.state === 'running' && end.status === 0 && end.state === 'closed' && end.driver === null,
          'Q+W on the title ends the game and closes the audio context',
          JSON.stringify({playing, end}));
    const errors = page.lines.filter(l => l.startsWith('pageerror'));
    check(errors.length === 0, 'no error in the page after the sound closed', errors.join(' | '));
  } finally {
    await page.close();
  }
}

async function run({browser, site, artifacts}) {
  const worklet = await play_level(browser, site, artifacts, 'worklet', 20);
  const gaps = report('worklet', worklet);
  check(worklet.end.path === 'worklet', 'the sound plays through the worklet', worklet.end.path);
  check(worklet.end.underruns - worklet.banner.underruns === 0 && gaps === 0,
        'no gap in 20 s of play through the worklet',
        `underruns ${worklet.banner.underruns} -> ${worklet.end.underruns}, gaps heard ${gaps}`);
  const older = await play_level(browser, site, artifacts, 'script-processor', 10);
  report('script-processor', older);
  check(older.end.path === 'script-processor' && older.level.level > 0.01,
        'the script processor (no AudioWorklet) plays too', JSON.stringify(older.level));
  await falls_back(browser, site);
  await closes_at_the_end(browser, site, artifacts);
}

module.exports = {run};
