// What the browser tests share: a static server for a build folder, Debian's chromium through
// playwright-core, PNG decoding for pixel checks, and the game's trace as the page reports it.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.data': 'application/octet-stream', '.txt': 'text/plain',
};

// Serves `root` on 127.0.0.1 at a free port. Only files inside root, only GET and HEAD.
function serve(root) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    let file;
    try {
      const url = new URL(req.url, 'http://localhost');
      file = path.resolve(base, '.' + decodeURIComponent(url.pathname));
      if (file === base || url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if ((req.method !== 'GET' && req.method !== 'HEAD') || !(file === base || file.startsWith(base + path.sep))) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': stat.size, 'Cache-Control': 'no-cache' });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: 'http://127.0.0.1:' + server.address().port + '/',
    close: () => new Promise((r) => server.close(r)),
  })));
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('chromium is not on PATH: run scripts/install-deps');
}

function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,  // the sandbox cannot run as root
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'].concat(extraArgs),
  });
}

// An 8-bit RGB or RGBA, non-interlaced PNG (what the browser's screenshots are) to RGBA pixels.
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    prev = line;
  }
  return { width, height, at: (x, y) => {
    const i = (Math.min(height - 1, Math.max(0, Math.round(y))) * width + Math.min(width - 1, Math.max(0, Math.round(x)))) * 4;
    return [out[i], out[i + 1], out[i + 2]];
  } };
}

// Waits until a trace line containing `text` has come, after the `from`-th line.
async function waitForTrace(page, text, from = 0, timeout = 30000) {
  await page.waitForFunction(([t, f]) => quaysidePage.traceLines.slice(f).some((l) => l.includes(t)), [text, from],
                             { timeout, polling: 100 });
}

const traceCount = (page) => page.evaluate(() => quaysidePage.traceLines.length);

// Loads the game and waits for its first frames; returns the milliseconds to the first frame.
async function open(page, url) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.quaysideStarted || window.quaysideFailed, null, { timeout: 60000 });
  const failed = await page.evaluate(() => window.quaysideFailed);
  if (failed) throw new Error('the page says: ' + failed);
  return Date.now() - start;
}

module.exports = { serve, launch, decodePng, waitForTrace, traceCount, open };
