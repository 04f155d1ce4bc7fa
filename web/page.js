// The page around the game: loading progress, the canvas's input, the life cycle (hidden tab,
// closed tab), the persistent store's syncing, sound unlocking and the offline worker.
'use strict';

var quaysidePage = (function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var message = document.getElementById('message');
  var traceLines = [];
  var syncing = false, syncAgain = false;

  function fail(text) {
    loading.style.display = 'flex';
    document.getElementById('bar').style.display = 'none';
    message.textContent = text;
    window.quaysideFailed = text;
  }

  // The store's folder to IndexedDB, one copy at a time; writes during a copy are copied next.
  function sync() {
    if (typeof FS === 'undefined') return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('quayside: the progress could not be saved: ' + err);
      if (syncAgain) { syncAgain = false; sync(); }
      else window.dispatchEvent(new Event('quayside-synced'));
    });
  }

  // Browsers start audio only from a user's gesture; until then the game is silent.
  function unlockAudio() {
    try {
      if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
          AL.currentCtx.audioCtx.state === 'suspended' && !document.hidden) {
        AL.currentCtx.audioCtx.resume().catch(function () {});
      }
    } catch (e) { /* silent is fine */ }
  }

  function setAudioRunning(running) {
    try {
      if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
      var ctx = AL.currentCtx.audioCtx;
      (running ? ctx.resume() : ctx.suspend()).catch(function () {});
    } catch (e) { /* silent is fine */ }
  }

  // One finger is the pointer: the first one down, until it lifts. Mouse and pen alike.
  var activePointer = null;
  function point(e) {
    var r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    unlockAudio();
    if (activePointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* gone already */ }
    var p = point(e);
    Module._quayside_pointer(0, p[0], p[1]);
  });
  canvas.addEventListener('pointermove', function (e) {
    e.preventDefault();
    if (activePointer !== null && e.pointerId !== activePointer) return;
    var p = point(e);
    if (Module._quayside_pointer) Module._quayside_pointer(1, p[0], p[1]);
  });
  function end(e) {
    if (e.pointerId !== activePointer) return;
    e.preventDefault();
    activePointer = null;
    var p = point(e);
    Module._quayside_pointer(2, p[0], p[1]);
  }
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  // No scrolling, zooming, selecting or long-press menus over the game.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart'].forEach(function (t) {
    document.addEventListener(t, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  function typeText(text) {
    var size = text.length * 4 + 1, at = Module._malloc(size);
    stringToUTF8(text, at, size);
    var taken = Module._quayside_type(at);
    Module._free(at);
    return taken;
  }
  document.addEventListener('keydown', function (e) {
    unlockAudio();
    if (!Module._quayside_key || e.ctrlKey || e.metaKey || e.altKey) return;
    // A focused interface field takes the typing first (the tester's level entry).
    if (e.key === 'Backspace' && Module._quayside_edit(0)) return e.preventDefault();
    if (e.key === 'Enter' && Module._quayside_edit(1)) return e.preventDefault();
    if (e.key.length === 1 && typeText(e.key)) return e.preventDefault();
    if (e.key === ' ') Module._quayside_key(32);
    else if (e.key === 'c' || e.key === 'C') Module._quayside_key(67);
  });

  // Hidden: the clock and the music stop and the store is written; shown: on from there.
  function hide(hidden) {
    if (!Module._quayside_set_hidden) return;
    Module._quayside_set_hidden(hidden ? 1 : 0);
    setAudioRunning(!hidden);
    if (hidden) sync();
  }
  document.addEventListener('visibilitychange', function () { hide(document.hidden); });
  window.addEventListener('pagehide', function () { hide(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) hide(false); });

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

  // The game loads once the offline worker is known: a new version installed on an earlier
  // visit takes over first, and the page starts again on it, never mixing old and new files.
  function withWorker(load) {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return load();
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // At most one try a half minute, so a worker that never takes over cannot loop the page.
      var lastTry = Number(sessionStorage.getItem('quaysideTakeOver') || 0);
      if (registration && registration.waiting && navigator.serviceWorker.controller && Date.now() - lastTry > 30000) {
        sessionStorage.setItem('quaysideTakeOver', String(Date.now()));
        var again = function () { location.reload(); };
        navigator.serviceWorker.addEventListener('controllerchange', again);
        registration.waiting.addEventListener('statechange', function (e) { if (e.target.state === 'activated') again(); });
        registration.waiting.postMessage('take-over');
        setTimeout(again, 3000);
        return;
      }
      load();
    }, function (e) {
      console.warn('quayside: no offline copy: ' + e);
      load();
    });
  }

  return {
    fail: fail,
    sync: sync,
    withWorker: withWorker,
    traceLines: traceLines,
    fsReady: function () { Module._quayside_start(); },
    started: function () { loading.style.display = 'none'; window.quaysideStarted = true; },
    // Milliseconds from navigation to the first frame on the screen, for the benchmark.
    firstFrame: function () { window.quaysideFirstFrame = performance.now(); },
    progress: function (done, total) { fill.style.width = (total ? Math.round(100 * done / total) : 0) + '%'; },
    // For tests: a board cell's point on the page, or null.
    cellPoint: function (line, cell) {
      var out = Module._malloc(16);
      var ok = Module._quayside_cell_point(line, cell, out);
      var r = canvas.getBoundingClientRect();
      var p = ok ? { x: r.left + HEAPF64[out >> 3], y: r.top + HEAPF64[(out >> 3) + 1] } : null;
      Module._free(out);
      return p;
    },
    // For tests: the centre of a named interface element on the page, or null.
    elementPoint: function (name) {
      var out = Module._malloc(16 + name.length * 4 + 1), text = out + 16;
      stringToUTF8(name, text, name.length * 4 + 1);
      var ok = Module._quayside_element_point(text, out);
      var r = canvas.getBoundingClientRect();
      var p = ok ? { x: r.left + HEAPF64[out >> 3], y: r.top + HEAPF64[(out >> 3) + 1] } : null;
      Module._free(out);
      return p;
    },
  };
})();

var Module = {
  canvas: document.getElementById('canvas'),
  // The event trace, one JSON object a line, to the console and to window.quaysideTrace.
  print: function (text) {
    console.log(text);
    if (text.charAt(0) === '{') {
      quaysidePage.traceLines.push(text);
      if (window.quaysideTrace) window.quaysideTrace(text);
    }
  },
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) quaysidePage.progress(Number(m[1]), Number(m[2]));
  },
  onAbort: function (what) { quaysidePage.fail('The game stopped: ' + what); },
};

(function () {
  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    quaysidePage.fail('This browser cannot show the game: it needs WebGL 2. Try an up-to-date browser, ' +
                      'or turn on hardware acceleration.');
    return;
  }
  quaysidePage.withWorker(function () {
    var script = document.createElement('script');
    script.src = 'quayside.js';
    script.onerror = function () { quaysidePage.fail('The game could not be downloaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  });
})();
