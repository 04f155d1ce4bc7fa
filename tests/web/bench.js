// The browser build's figures, for `make bench`:
//   node bench.js SITE_DIR LEVEL_POSITION NATIVE_MEDIAN_MS
// 1. every file a first visit downloads, compressed with gzip -9 and brotli -q 11 (budget 1.5 MB)
// 2. navigation to the first frame on the screen, on a local server (goal under 1 s), beside a
//    bare navigation to a small file on the same server
// 3. the displayed frame interval in headless chromium (SwiftShader) on the busiest level
//    while a finger circles on the board, beside the native frame under Xvfb
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('./harness');

const [site, levelPosition, nativeMedian] = process.argv.slice(2);
const FIRST_VISIT = ['index.html', 'page.js', 'quayside.js', 'quayside.wasm', 'quayside.data', 'manifest.webmanifest',
                     'sw.js', 'icons/icon-192.png', 'icons/icon-512.png'];
const BUDGET = 1.5 * 1024 * 1024;

function compressedSizes() {
  let gzip = 0, brotli = 0, raw = 0;
  console.log('web: first-visit files (bytes: raw, gzip -9, brotli -q 11)');
  for (const name of FIRST_VISIT) {
    const file = path.join(site, name);
    const bytes = fs.statSync(file).size;
    const g = execFileSync('gzip', ['-9', '-c', file], { maxBuffer: 1 << 28 }).length;
    const b = execFileSync('brotli', ['-q', '11', '-c', file], { maxBuffer: 1 << 28 }).length;
    raw += bytes; gzip += g; brotli += b;
    console.log('  ' + name.padEnd(22) + String(bytes).padStart(9) + String(g).padStart(9) + String(b).padStart(9));
  }
  const mb = (n) => (n / 1024 / 1024).toFixed(2) + ' MB';
  console.log('  total' + ' '.repeat(17) + String(raw).padStart(9) + String(gzip).padStart(9) + String(brotli).padStart(9));
  console.log('  goal: at most 1.50 MB compressed: gzip ' + mb(gzip) + ' (' + (gzip <= BUDGET ? 'met' : 'NOT met') +
              '), brotli ' + mb(brotli) + ' (' + (brotli <= BUDGET ? 'met' : 'NOT met') + ')');
}

const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)]; };

async function firstFrame(browser, url) {
  const game = [], bare = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(url + 'icons/icon-192.png');
    bare.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await page.goto(url);
    await page.waitForFunction(() => window.quaysideFirstFrame, null, { timeout: 60000 });
    game.push(await page.evaluate(() => window.quaysideFirstFrame));
    await context.close();
  }
  const g = median(game), b = median(bare);
  console.log('web: navigation to the first frame on the screen, median of 5 fresh visits: ' + g.toFixed(0) +
              ' ms; a bare navigation on the same server ' + b.toFixed(0) + ' ms (ratio ' + (g / Math.max(b, 1)).toFixed(1) + ')');
  console.log('  goal: under 1000 ms: ' + (g < 1000 ? 'met' : 'NOT met'));
}

async function frameInterval(browser, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await h.open(page, url);
  // Start at the busiest level: its position in the store, as progress would have it.
  await page.evaluate((position) => new Promise((resolve) => {
    FS.writeFile('/persist/prefs.json', JSON.stringify({ int: { LevelCount: position, PermenantLevelCount: position } }));
    FS.syncfs(false, resolve);
  }), Number(levelPosition));
  await page.reload();
  await page.waitForFunction(() => window.quaysideStarted, null, { timeout: 60000 });
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  const level = await page.evaluate(() => (quaysidePage.traceLines.find((l) => l.includes('LevelStart')) || '').match(/LevelStart(\d+)/));
  const centre = (await page.evaluate(() => quaysidePage.cellPoint(1, 1))) || { x: 270, y: 480 };
  let moving = true;
  const finger = (async () => {
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down();
    for (let i = 0; moving; ++i) {
      await page.mouse.move(centre.x + Math.cos(i * 0.05) * 90, centre.y + Math.sin(i * 0.05) * 90);
      await new Promise((r) => setTimeout(r, 8));
    }
    await page.mouse.up();
  })();
  const stamps = await page.evaluate(() => new Promise((resolve) => {
    const t = [];
    const frame = (ts) => { t.push(ts); if (t.length < 301) requestAnimationFrame(frame); else resolve(t); };
    requestAnimationFrame(frame);
  }));
  moving = false;
  await finger;
  await context.close();
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
  const p50 = median(intervals), p95 = percentile(intervals, 0.95);
  const native = Number(nativeMedian);
  console.log('web: displayed frame interval on level ' + (level ? level[1] : '?') + ' (catalogue position ' + levelPosition +
              ') at 540 x 960 in headless chromium (SwiftShader WebGL 2), a finger circling: median ' + p50.toFixed(2) +
              ' ms, p95 ' + p95.toFixed(2) + ' ms over ' + intervals.length + ' frames');
  if (native > 0) {
    console.log('  native frame under Xvfb (render_bench median): ' + native.toFixed(2) + ' ms; web / native ' + (p50 / native).toFixed(2));
  }
  console.log('  goal: median under 16.7 ms: ' + (p50 < 16.7 ? 'met' : 'NOT met'));
}

(async () => {
  compressedSizes();
  const server = await h.serve(site);
  const browser = await h.launch();
  try {
    await firstFrame(browser, server.url);
    await frameInterval(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('web bench: ' + (e && e.stack || e));
  process.exit(1);
});
