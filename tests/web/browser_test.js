// The browser build in Debian's chromium (SwiftShader WebGL 2), through real browser input:
//   node browser_test.js pointer SITE_DIR SHOTS_DIR   load, win level 1 with the mouse, reload
//                                                      into level 2, then offline reload and play
//   node browser_test.js touch SITE_DIR SHOTS_DIR     the win by touch on a phone-sized screen,
//                                                      a second finger down meanwhile
//   node browser_test.js life SITE_DIR SHOTS_DIR      a hidden tab pauses and resumes; a corrupt
//                                                      stored file is moved aside; no WebGL 2 is
//                                                      said plainly
//   node browser_test.js update SITE_DIR SHOTS_DIR    a new version replaces the offline copy whole
//   node browser_test.js tester PLAYER_DIR SHOTS_DIR TESTER_DIR
//                                                      the tester's coin key works only in the
//                                                      tester build
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const { execFileSync } = require('child_process');
const path = require('path');
const h = require('./harness');

const [mode, site, shots, testerSite] = process.argv.slice(2);

async function shoot(page, name) {
  const file = path.join(shots, 'web-' + name + '.png');
  const png = await page.screenshot({ path: file });
  return h.decodePng(png);
}

// The screenshot's colour around a cell's point, in device pixels.
function colourAt(image, point, scale) {
  let r = 0, g = 0, b = 0, n = 0;
  for (let dy = -3; dy <= 3; ++dy) {
    for (let dx = -3; dx <= 3; ++dx) {
      const [pr, pg, pb] = image.at((point.x + dx) * scale, (point.y + dy) * scale);
      r += pr; g += pg; b += pb; ++n;
    }
  }
  return [r / n, g / n, b / n];
}

const cell = (page, line, c) => page.evaluate(([l, k]) => quaysidePage.cellPoint(l, k), [line, c]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A calm finger: down on `from`, along to `to` in small steps, a hold while the cube follows, up.
async function drag(input, from, to) {
  await input.down(from);
  for (let i = 1; i <= 20; ++i) {
    await sleep(30);
    await input.move({ x: from.x + (to.x - from.x) * i / 20, y: from.y + (to.y - from.y) * i / 20 });
  }
  await sleep(1200);
  await input.up(to);
}

function mouseInput(page) {
  return {
    down: async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: (p) => page.mouse.move(p.x, p.y),
    up: async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.up(); },
  };
}

// Touch through the browser's own touch input (CDP), so the page sees real touch pointer
// events; `second`, when given, is a second finger held down through the whole drag.
async function touchInput(page, second) {
  const cdp = await page.context().newCDPSession(page);
  const points = (p) => (second ? [{ x: p.x, y: p.y, id: 1 }, { x: second.x, y: second.y, id: 2 }] : [{ x: p.x, y: p.y, id: 1 }]);
  return {
    down: async (p) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
      if (second) await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(p) });
    },
    move: (p) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(p) }),
    up: async (p) => {
      if (second) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: second.x, y: second.y, id: 2 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
  };
}

// Level 1 ("BLUE . RED" over ". BLUE RED", one blue boat): the blue cube of line 1 to the free
// cell of line 0 closes line 0, and the level is won.
async function winLevelOne(page, input, shotName, scale) {
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  await sleep(300);
  const from = await cell(page, 1, 1), to = await cell(page, 0, 1);
  assert(from && to, 'the page gives the cells\' points');
  const image = await shoot(page, shotName + '-start');
  // The board shows its cubes where the game says they are: blue on lines 0 and 1, red on line 2.
  const blue = colourAt(image, await cell(page, 0, 0), scale), red = colourAt(image, await cell(page, 2, 0), scale);
  assert(blue[2] > blue[0] + 60, 'a blue cube at line 0, cell 0; saw ' + blue.map(Math.round));
  assert(red[0] > red[2] + 60, 'a red cube at line 2, cell 0; saw ' + red.map(Math.round));
  const before = await h.traceCount(page);
  await drag(input, from, to);
  await h.waitForTrace(page, '"event":"game_finished","level":"1","won":true', before);
  await h.waitForTrace(page, '"panel":"Next_Level_Panel","shown":true', before);
  await sleep(800);
  await shoot(page, shotName + '-won');
}

async function pointerRun(browser, url) {
  const context = await browser.newContext({ viewport: { width: 432, height: 768 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  const ms = await h.open(page, url);
  console.log('1. loaded, first frame after ' + ms + ' ms');
  await winLevelOne(page, mouseInput(page), 'mouse', 1);
  console.log('2. level 1 won with the mouse; the next-level popup is up');
  // Next Level, a button pressed through the page's pointer events.
  await sleep(1500);
  const next = await page.evaluate(() => quaysidePage.elementPoint('NextLevelButton'));
  assert(next, 'the popup shows its Next Level button');
  const beforeNext = await h.traceCount(page);
  await page.mouse.click(next.x, next.y);
  await h.waitForTrace(page, '"panel":"Next_Level_Panel","shown":false', beforeNext);
  await h.waitForTrace(page, '"text":"LevelStart2"', beforeNext);
  console.log('   Next Level pressed: level 2 starts');

  // The win was written to the store and copied to IndexedDB; give it its second.
  await sleep(2000);
  await page.reload();
  await page.waitForFunction(() => window.quaysideStarted, null, { timeout: 60000 });
  await h.waitForTrace(page, '"text":"LevelStart2"');
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  await shoot(page, 'reload-level2');
  console.log('3. reloaded into level 2');

  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.quaysideStarted || window.quaysideFailed, null, { timeout: 60000 });
  assert(!(await page.evaluate(() => window.quaysideFailed)), 'offline, the game still starts');
  await h.waitForTrace(page, '"text":"LevelStart2"');
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  // Level 2 plays: a yellow cube carried to a free cell lands there with its sound.
  const from = await cell(page, 2, 2), to = await cell(page, 2, 0);
  const before = await h.traceCount(page);
  await drag(mouseInput(page), from, to);
  await h.waitForTrace(page, '"type":"sound"', before, 10000);
  await sleep(500);
  const landed = colourAt(await shoot(page, 'offline-level2'), to, 1);
  assert(landed[0] > 150 && landed[1] > 150 && landed[2] < 120, 'the yellow cube stands on line 2, cell 0; saw ' + landed.map(Math.round));
  console.log('4. offline: reloaded from the offline copy and played');
  await context.close();
}

async function touchRun(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  const ms = await h.open(page, url);
  console.log('loaded on a phone-sized screen after ' + ms + ' ms');
  // The second finger rests on the road, far from the board: the game follows the first only.
  await winLevelOne(page, await touchInput(page, { x: 40, y: 200 }), 'touch', 3);
  console.log('5. level 1 won by touch, a second finger ignored');
  await context.close();
}

// The coins the store holds after the tester's key C, in a build of the game.
async function coinsAfterKeyC(browser, url) {
  const context = await browser.newContext({ viewport: { width: 432, height: 768 } });
  const page = await context.newPage();
  await h.open(page, url);
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  await page.keyboard.press('c');
  await sleep(1500);  // the store is written at most once a second
  const text = await page.evaluate(() => { try { return FS.readFile('/persist/prefs.json', { encoding: 'utf8' }); } catch (e) { return '{}'; } });
  await context.close();
  return (JSON.parse(text).float || {}).Coin || 0;
}

async function testerRun(browser, playerUrl) {
  assert.strictEqual(await coinsAfterKeyC(browser, playerUrl), 0, 'the player\'s build has no coin key');
  const tester = await h.serve(testerSite);
  try {
    assert(await coinsAfterKeyC(browser, tester.url) > 0, 'the tester build\'s coin key adds coins');
    // The admin panel: its level entry takes typing, and Go starts that level.
    const context = await browser.newContext({ viewport: { width: 432, height: 768 } });
    const page = await context.newPage();
    await h.open(page, tester.url);
    await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
    const click = async (name) => {
      const p = await page.evaluate((n) => quaysidePage.elementPoint(n), name);
      assert(p, 'the tester build shows ' + name);
      await page.mouse.click(p.x, p.y);
      await sleep(300);
    };
    await click('AdminMiniButton');
    await click('AdminLevelInput');
    await page.keyboard.type('3');
    const beforeGo = await h.traceCount(page);
    await click('AdminLevelGo');
    await h.waitForTrace(page, '"text":"LevelStart3"', beforeGo);
    await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false', beforeGo);
    await sleep(300);
    await shoot(page, 'tester-level3');
    await context.close();
  } finally {
    await tester.close();
  }
  console.log('the coin key: none in the player\'s build, there in the tester build; its level entry takes typing');
}

async function lifeRun(browser, url) {
  const context = await browser.newContext({ viewport: { width: 432, height: 768 } });
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  await h.open(page, url);
  await h.waitForTrace(page, '"panel":"Loading_Panel","shown":false');
  const clock = () => page.evaluate(() => Module._quayside_clock());
  const setHidden = (hidden) => page.evaluate((hid) => {
    Object.defineProperty(document, 'hidden', { value: hid, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hid ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await page.mouse.click(200, 700);  // a first touch: the sound starts
  await sleep(300);
  const audio = () => page.evaluate(() => (typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'));
  assert.strictEqual(await audio(), 'running', 'sound runs after the first touch');
  await setHidden(true);
  const hiddenAt = await clock();
  await sleep(1000);
  const stillAt = await clock();
  assert(stillAt - hiddenAt < 0.05, 'hidden, the clock stands: ' + hiddenAt + ' -> ' + stillAt);
  assert.strictEqual(await audio(), 'suspended', 'hidden, the sound is paused');
  await setHidden(false);
  await sleep(600);
  const shownAt = await clock();
  assert(shownAt > stillAt + 0.2 && shownAt < stillAt + 1.0, 'shown, the clock goes on from where it stood: ' + stillAt + ' -> ' + shownAt);
  assert.strictEqual(await audio(), 'running', 'shown, the sound goes on');
  console.log('a hidden tab pauses the clock and the sound, and resumes where it was');

  // A damaged store in IndexedDB: moved aside and reported, and the game starts afresh.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile('/persist/prefs.json', '{"int": {"LevelCount": 3');
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await page.waitForFunction(() => window.quaysideStarted, null, { timeout: 60000 });
  await h.waitForTrace(page, '"text":"LevelStart1"');
  const files = await page.evaluate(() => FS.readdir('/persist'));
  assert(files.some((f) => f.startsWith('prefs.json.corrupt-')), 'the damaged file is kept aside: ' + files);
  assert(consoleLines.some((l) => l.includes('is unusable') && l.includes('moved it to')), 'the damage is reported');
  console.log('a corrupt stored file is moved aside and reported, and the game starts afresh');
  await context.close();

  const bare = await h.launch(['--disable-webgl']);
  try {
    const noGl = await bare.newPage();
    await noGl.goto(url);
    await noGl.waitForFunction(() => window.quaysideFailed, null, { timeout: 20000 });
    const text = await noGl.evaluate(() => document.getElementById('message').textContent);
    assert(text.includes('WebGL 2'), 'the page says what is missing: ' + text);
    await noGl.screenshot({ path: path.join(shots, 'web-no-webgl2.png') });
  } finally {
    await bare.close();
  }
  console.log('without WebGL 2 the page says so');
}

// A copy of the site gets a changed page.js and a new worker, as a new release would.
async function updateRun(browser) {
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'quayside-web-'));
  const siteCopy = path.join(temp, 'site'), pageCopy = path.join(temp, 'page');
  fs.cpSync(site, siteCopy, { recursive: true });
  fs.cpSync(path.join(__dirname, '..', '..', 'web'), pageCopy, { recursive: true });
  const server = await h.serve(siteCopy);
  const context = await browser.newContext({ viewport: { width: 432, height: 768 } });
  let page = await context.newPage();
  const cacheNames = () => page.evaluate(() => caches.keys());
  // The game's release mark once it has started (the old page.js has none: 1), or 0 while it
  // has not; an answer that never comes (a page still loading) is 0 too.
  const started = () => Promise.race([
    page.evaluate(() => (window.quaysideStarted ? window.quaysideRelease || 1 : 0)), sleep(5000).then(() => 0),
  ]).catch(() => 0);
  // The release mark once the game has started within 40 s, else 0.
  const startedWithin40s = async () => {
    let release = 0;
    for (const until = Date.now() + 40000; release === 0 && Date.now() < until; await sleep(200)) release = await started();
    return release;
  };
  try {
    await h.open(page, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => window.quaysideStarted, null, { timeout: 60000 });
    const before = await cacheNames();
    assert.strictEqual(before.length, 1, 'one version cached: ' + before);

    fs.appendFileSync(path.join(pageCopy, 'page.js'), '\nwindow.quaysideRelease = 2;\n');
    execFileSync('python3', [path.join(pageCopy, 'package.py'), pageCopy, siteCopy]);
    // The browser finds the new worker on a visit and installs it beside the old; a visit that
    // finds it waiting lets it take over before the game loads and starts again on it whole.
    // Either way every visit runs one version: the old page.js (no mark) or the new (mark 2).
    // Under a heavy load headless chromium can leave a page that reloads during the take-over
    // loading for good; a player would open the game again, and so does this test, in a new tab.
    let release = 0, stalls = 0;
    for (let visit = 0; visit < 6 && release !== 2; ++visit) {
      await page.reload({ timeout: 30000 }).catch(() => {});
      release = await startedWithin40s();
      if (release === 0) {
        assert(++stalls <= 2, 'the game starts');
        await page.close();
        page = await context.newPage();
        await page.goto(server.url, { timeout: 30000 }).catch(() => {});
        release = await startedWithin40s();
        assert(release !== 0, 'the game starts in a new tab');
      }
      if (release !== 2) {
        for (let waited = 0; !(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))).catch(() => false)); waited += 200) {
          assert(waited < 30000, 'the new version installs');
          await sleep(200);
        }
      }
    }
    assert.strictEqual(release, 2, 'a visit after the new version installed gets it');
    // The new worker deletes the old copy as it activates, which may end after the page started.
    let after = await cacheNames();
    for (let waited = 0; after.length !== 1 && waited < 20000; waited += 200) {
      await sleep(200);
      after = await cacheNames();
    }
    assert(after.length === 1 && after[0] !== before[0], 'the old copy is gone: ' + after);
    console.log('a new version installs whole beside the old one and replaces it on the next visit');
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(temp, { recursive: true, force: true });
  }
}

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const server = await h.serve(site);
  const browser = await h.launch();
  try {
    if (mode === 'pointer') await pointerRun(browser, server.url);
    else if (mode === 'touch') await touchRun(browser, server.url);
    else if (mode === 'tester') await testerRun(browser, server.url);
    else if (mode === 'life') await lifeRun(browser, server.url);
    else if (mode === 'update') await updateRun(browser);
    else throw new Error('mode: pointer, touch, life, update or tester');
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
