// The frame cost in the browser against native: the frame bench's busy
// scenario (level 8, the scripted pilot, 20000 frames) played by the host
// build's frame_bench and by the bench page (build-web/bench/, frame_bench
// built with the game's flags), side by side. Prints both mean and 99th
// percentile frame times and their ratio (the least of three rounds each);
// checks the ratio and that both end with the same state digest. Run by
// browser.js with the other checks.
'use strict';
const {execFile} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const {check, wait_line} = require('./lib.js');

const MAX_RATIO = 2.5;  // the browser's mean frame at most this many native ones
// 20000 frames: long enough that the browser's compiler has moved the hot
// code to its optimised tier, as in a game of minutes (with 3000, a tenth of
// a second in the page, the first tier's code weighed in: 2.2 to 2.8 times
// native where 20000 frames give 2.1).
const SCENARIO = ['--scenario', 'busy', '20000'];
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// Serves `folder` on a free port of 127.0.0.1, cross-origin isolated so that
// the page's clock counts in microseconds, not in chromium's 100 us steps.
// Resolves to the server.
function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    fs.readFile(path.join(folder, name), (err, bytes) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                          'Cross-Origin-Opener-Policy': 'same-origin',
                          'Cross-Origin-Embedder-Policy': 'require-corp'});
      res.end(bytes);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The mean and p99 (us) of frame_bench's summary line, and its digest line.
function figures(lines) {
  const summary = lines.map(l => /mean ([\d.]+) us, p99 ([\d.]+) us/.exec(l)).find(m => m);
  const digest = lines.filter(l => /^state digest /.test(l)).pop();
  return summary ? {mean: +summary[1], p99: +summary[2], digest} : {digest};
}

// The host build's frame_bench, run in its folder (which holds data/).
function native(host) {
  return new Promise(resolve => {
    execFile(path.join(host, 'frame_bench'), SCENARIO, {cwd: host}, (err, stdout, stderr) =>
      resolve(figures((stdout + '\n' + stderr).split('\n'))));
  });
}

// The bench page's run of the same scenario in `browser`.
async function in_browser(browser, url) {
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  await page.goto(url + 'bench.html?args=' + encodeURIComponent(SCENARIO.join(' ')));
  const ended = await wait_line(page, /^bench ended/, 120);
  const isolated = await page.evaluate(() => window.crossOriginIsolated);
  const result = {...figures(page.lines), ended, isolated, tail: page.lines.slice(-4).join(' | ')};
  await page.close();
  return result;
}

const ROUNDS = 3;  // side-by-side runs; the least mean of each side counts

async function run(context) {
  const folder = path.resolve(context.artifacts, '..', 'bench');
  if (!fs.existsSync(path.join(folder, 'bench.html'))) {
    check(false, 'the bench page is built', folder + ' has no bench.html (scripts/web.sh build)');
    return;
  }
  const server = await serve(folder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // A few rounds, each side's least mean taken: the test command runs other
  // steps beside this one, and a stray burst of theirs is no cost of the
  // page's.
  const rounds = [];
  for (let i = 0; i < ROUNDS; i++) {
    rounds.push(await Promise.all([in_browser(context.browser, url), native(context.host)]));
  }
  server.close();
  const least = side => rounds.map(r => r[side]).filter(f => f.mean > 0)
    .sort((a, b) => a.mean - b.mean)[0] || rounds[0][side];
  const web = least(0), host = least(1);
  check(rounds.every(r => r[0].ended && r[0].mean > 0), 'the bench page plays the busy scenario', web.tail);
  check(rounds.every(r => r[1].mean > 0), 'the native frame_bench plays it', JSON.stringify(host));
  if (!(web.mean > 0 && host.mean > 0)) return;
  const ratio = web.mean / host.mean;
  console.log(`frame bench busy: native mean ${rounds.map(r => r[1].mean).join('/')} us, browser mean ` +
              `${rounds.map(r => r[0].mean).join('/')} us (clock ${web.isolated ? 'isolated' : 'coarse'}); ` +
              `least: native ${host.mean} us p99 ${host.p99} us, browser ${web.mean} us p99 ${web.p99} us: ` +
              `ratio ${ratio.toFixed(2)} (p99 ${(web.p99 / host.p99).toFixed(2)})`);
  check(ratio <= MAX_RATIO, `a browser frame costs at most ${MAX_RATIO} native ones`,
        `ratio ${ratio.toFixed(2)}`);
  check(rounds.every(r => r[0].digest && r[0].digest === r[1].digest),
        'the browser plays the bench as native does', `${web.digest} against ${host.digest}`);
}

module.exports = {run};
