// The page around the game: the loading bar while the code and the first asset package download,
// the later asset package, the Module object the program reads at start, gestures kept from the
// browser, and the service worker that keeps the game for offline starts. Runs once the page is
// parsed (deferred) and loads jigsaw.data.js and then jigsaw.js after the splash's first paint.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var note = document.getElementById('note');
  var shown = 0;

  function show(share) {
    share = Math.max(shown, Math.min(1, share));
    shown = share;
    fill.style.width = (share * 100).toFixed(1) + '%';
    loading.setAttribute('aria-valuenow', Math.round(share * 100));
  }

  function registerServiceWorker() {
    // Service workers need a secure page: https, or this machine (localhost).
    var local = location.hostname === 'localhost' || location.hostname === '127.0.0.1' || location.hostname === '[::1]';
    if (!('serviceWorker' in navigator) || !(location.protocol === 'https:' || local)) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('No offline start: ' + e);
    });
  }

  // The later assets (jigsaw-assets.data: fonts, pictures, icons, tunes) do not hold back the
  // first frame. Their download starts once the program's own files are in (so on a slow link it
  // does not slow down the first frame), and the bytes are handed to their loader
  // (jigsaw-assets.data.js); the splash waits for them, reading Module.jigsawAssets. A failed or
  // stalled download is tried again, a little later each time.
  var later = {share: 0, done: false, attempts: 0};
  var laterData = null;
  var laterStarted = false;
  var kStallMs = 20000;  // no progress for this long: the connection is gone
  var kReadSliceMs = 8;  // the stream's reading holds the page at most about this long at a time

  // Resolves in a task of its own, as soon as the page has run what waits.
  function yieldToPage() {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () { resolve(); };
      channel.port2.postMessage(0);
    });
  }

  // A worker reads the later package, so that its arrival costs the page nothing but one handover
  // of the whole buffer (on a fast network the page's own reading is long tasks of copies: the
  // parts arrive faster than they can be taken). It says how far it got, then hands the bytes over.
  var kWorkerSource = [
    'onmessage = function (e) {',
    '  fetch(e.data).then(function (response) {',
    '    if (!response.ok || !response.body) throw new Error("status " + response.status);',
    '    var total = +response.headers.get("Content-Length") || 0;',
    '    var bytes = new Uint8Array(total), loaded = 0, told = 0;',
    '    var reader = response.body.getReader();',
    '    var next = function () {',
    '      return reader.read().then(function (part) {',
    '        if (part.done) {',
    '          var out = loaded === bytes.length ? bytes.buffer : bytes.slice(0, loaded).buffer;',
    '          postMessage({done: out}, [out]);',
    '          return;',
    '        }',
    '        var n = part.value.length;',
    '        if (loaded + n > bytes.length) {',
    '          var bigger = new Uint8Array(Math.max(2 * bytes.length, loaded + n));',
    '          bigger.set(bytes.subarray(0, loaded));',
    '          bytes = bigger;',
    '        }',
    '        bytes.set(part.value, loaded);',
    '        loaded += n;',
    '        var now = Date.now();',
    '        if (now - told > 100) { told = now; postMessage({share: total > 0 ? loaded / total : 0}); }',
    '        return next();',
    '      });',
    '    };',
    '    return next();',
    '  }).catch(function (e) { postMessage({error: String(e && e.message || e)}); });',
    '};'].join('\n');

  function fetchLaterInWorker() {
    var worker;
    try {
      worker = new Worker(URL.createObjectURL(new Blob([kWorkerSource], {type: 'text/javascript'})));
    } catch (e) {
      return false;
    }
    var lastProgress = Date.now();
    var over = false;
    var end = function () {
      over = true;
      clearInterval(watch);
      worker.terminate();
    };
    var watch = setInterval(function () {
      if (over || Date.now() - lastProgress <= kStallMs) return;
      end();
      retryLater('no progress for ' + kStallMs / 1000 + ' s');
    }, 1000);
    worker.onmessage = function (e) {
      if (over) return;
      var m = e.data;
      lastProgress = Date.now();
      if (m.error !== undefined) {
        end();
        retryLater(m.error);
      } else if (m.done) {
        end();
        laterData = m.done;
        later.share = 0.99;
        installLater();
      } else {
        later.share = Math.min(0.99, m.share);
      }
    };
    worker.onerror = function (e) {
      if (over) return;
      end();
      retryLater('the download worker failed: ' + (e && e.message));
    };
    worker.postMessage(new URL('jigsaw-assets.data', location.href).href);
    return true;
  }

  function fetchLater() {
    laterStarted = true;
    later.attempts++;
    if (window.Worker && window.fetch && window.ReadableStream && window.URL && URL.createObjectURL && fetchLaterInWorker())
      return;
    if (!window.fetch || !window.ReadableStream || !window.AbortController) {
      fetchLaterWhole();
      return;
    }
    // Read as a stream into one buffer: the bytes come in many small tasks, so their arrival
    // never holds the page up for long (a whole response would be handed over in one).
    var abort = new AbortController();
    var lastProgress = Date.now();
    var failed = false;
    var fail = function (why) {
      if (failed) return;
      failed = true;
      clearInterval(watch);
      abort.abort();
      retryLater(why);
    };
    var watch = setInterval(function () {
      if (Date.now() - lastProgress > kStallMs) fail('no progress for ' + kStallMs / 1000 + ' s');
    }, 1000);
    fetch('jigsaw-assets.data', {signal: abort.signal}).then(function (response) {
      if (!response.ok || !response.body) throw new Error('status ' + response.status);
      // Into one buffer of the length the server gives, grown if the bytes run past it.
      var total = +response.headers.get('Content-Length') || 0;
      var bytes = new Uint8Array(total), loaded = 0;
      var reader = response.body.getReader();
      // Parts that are already in resolve one after the other without leaving the task: on a fast
      // network that would be one long task of copies, so the reading yields to the page every
      // few milliseconds (a message, not a timer: nested timers wait 4 ms each).
      var sliceStart = performance.now();
      var next = function () {
        if (performance.now() - sliceStart > kReadSliceMs) {
          return yieldToPage().then(function () {
            sliceStart = performance.now();
            return next();
          });
        }
        return reader.read().then(function (part) {
          if (failed) return;
          if (part.done) {
            clearInterval(watch);
            laterData = loaded === bytes.length ? bytes.buffer : bytes.slice(0, loaded).buffer;
            later.share = 0.99;
            installLater();
            return;
          }
          lastProgress = Date.now();
          var n = part.value.length;
          if (loaded + n > bytes.length) {
            var bigger = new Uint8Array(Math.max(2 * bytes.length, loaded + n));
            bigger.set(bytes.subarray(0, loaded));
            bytes = bigger;
          }
          bytes.set(part.value, loaded);
          loaded += n;
          if (total > 0) later.share = Math.min(0.99, loaded / total);
          return next();
        });
      };
      return next();
    }).catch(function (e) {
      fail(String(e && e.message || e));
    });
  }

  // Browsers without streamed responses: the whole file in one.
  function fetchLaterWhole() {
    var xhr = new XMLHttpRequest();
    var lastProgress = Date.now();
    var watch = setInterval(function () {
      if (Date.now() - lastProgress > kStallMs) {
        clearInterval(watch);
        xhr.onload = xhr.onerror = xhr.onabort = null;
        xhr.abort();
        retryLater('no progress for ' + kStallMs / 1000 + ' s');
      }
    }, 1000);
    xhr.open('GET', 'jigsaw-assets.data', true);
    xhr.responseType = 'arraybuffer';
    xhr.onprogress = function (e) {
      lastProgress = Date.now();
      if (e.lengthComputable && e.total > 0) later.share = Math.min(0.99, e.loaded / e.total);
    };
    xhr.onload = function () {
      clearInterval(watch);
      if (xhr.status === 200 || (xhr.status === 0 && xhr.response)) {
        laterData = xhr.response;
        later.share = 0.99;
        installLater();
      } else {
        retryLater('status ' + xhr.status);
      }
    };
    xhr.onerror = function () {
      clearInterval(watch);
      retryLater('network error');
    };
    xhr.send(null);
  }

  function retryLater(why) {
    var wait = Math.min(15000, 1000 * later.attempts);
    console.warn('The pictures did not arrive (' + why + '); trying again in ' + wait / 1000 + ' s');
    later.share = 0;
    setTimeout(fetchLater, wait);
  }

  function installLater() {
    // Its loader writes into the running program's file system.
    if (!laterData) return;
    if (!window.Module.calledRun) {
      setTimeout(installLater, 50);
      return;
    }
    // The package is in once the loader has written its files: it then drops its run dependency
    // (whether it took the bytes fetched here or, when they did not match it, fetched its own).
    var drop = window.Module.removeRunDependency;
    window.Module.removeRunDependency = function (id) {
      drop(id);
      if (id === 'datafile_jigsaw-assets.data') {
        laterData = null;
        later.share = 1;
        later.done = true;
        registerServiceWorker();
      }
    };
    var script = document.createElement('script');
    script.src = 'jigsaw-assets.data.js';
    script.onerror = function () {
      window.Module.removeRunDependency = drop;
      setTimeout(function () { document.head.removeChild(script); installLater(); }, 1000);
    };
    document.head.appendChild(script);
  }

  window.Module = {
    jigsawAssets: later,
    // The later package's loader takes the bytes fetched above instead of fetching them again,
    // if they are the package it describes (a new build taking over the offline copy between the
    // two downloads would otherwise pair old bytes with new file positions).
    getPreloadedPackage: function (name, size) {
      if (!laterData || !/jigsaw-assets\.data$/.test(name)) return null;
      if (laterData.byteLength === size) return laterData;
      console.warn('The pictures changed while they downloaded; fetching them again');
      laterData = null;
      return null;
    },
    // The program's own files are in: now the later package may have the network.
    onRuntimeInitialized: function () {
      if (!laterStarted) fetchLater();
    },
    canvas: document.getElementById('canvas'),
    // The first asset package reports "Downloading data... (loaded/total)": that is the bar (the
    // code downloads beside it).
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && +m[2] > 0) show(0.05 + 0.9 * (+m[1] / +m[2]));
    },
    // Called by the program once its first frame is on the canvas.
    onFirstFrame: function () {
      show(1);
      loading.classList.add('gone');
      document.documentElement.setAttribute('data-ready', '1');
      // The offline copy is made once the later package is in, so that it does not slow down
      // this first start (its download then revalidates what the page has).
      if (later.done) registerServiceWorker();
    },
    onAbort: function () {
      note.textContent = 'Oh no, something went wrong. Please reload the page.';
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  show(0.02);

  // The program's files start downloading once the splash is on screen: the first paint waits
  // for nothing but the page itself, and a slow network then goes to the code. The scripts run
  // in order (the first package's loader, then the program); the code starts downloading beside
  // them.
  function loadProgram() {
    var wasm = document.createElement('link');
    wasm.rel = 'preload';
    wasm.href = 'jigsaw.wasm';
    wasm.as = 'fetch';
    wasm.type = 'application/wasm';
    wasm.crossOrigin = 'anonymous';
    document.head.appendChild(wasm);
    ['jigsaw.data.js', 'jigsaw.js'].forEach(function (src) {
      var script = document.createElement('script');
      script.src = src;
      script.async = false;
      document.body.appendChild(script);
    });
  }
  var started = false;
  function startOnce() {
    if (started) return;
    started = true;
    loadProgram();
  }
  // After the first paint: a frame, then a task (a frame's callbacks run before its paint). A
  // hidden page (opened in the background) paints nothing, so a timer starts it there.
  requestAnimationFrame(function () { setTimeout(startOnce, 0); });
  setTimeout(startOnce, 300);

  // Belt and braces next to touch-action: none: no scroll, pinch or context menu anywhere.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, {passive: false});
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
  window.addEventListener('error', function () {
    if (!document.documentElement.hasAttribute('data-ready')) note.textContent = 'Oh no, the game could not load. Please reload the page.';
  });
})();
