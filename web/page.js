// The page around the game: the loading bar while the code and the asset package download, the
// Module object the program reads at start, gestures kept from the browser, and the service
// worker that keeps the game for offline starts. Loaded before jigsaw.data.js and jigsaw.js.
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

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The asset package reports "Downloading data... (loaded/total)": that is the bar. The code
    // is small next to it.
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && +m[2] > 0) show(0.05 + 0.9 * (+m[1] / +m[2]));
    },
    // Called by the program once its first frame is on the canvas.
    onFirstFrame: function () {
      show(1);
      loading.classList.add('gone');
      document.documentElement.setAttribute('data-ready', '1');
      // The offline copy is made only now, so it does not slow down this first start.
      registerServiceWorker();
    },
    onAbort: function () {
      note.textContent = 'Oh no, something went wrong. Please reload the page.';
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  show(0.02);

  // Belt and braces next to touch-action: none: no scroll, pinch or context menu anywhere.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, {passive: false});
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
  window.addEventListener('error', function () {
    if (!document.documentElement.hasAttribute('data-ready')) note.textContent = 'Oh no, the game could not load. Please reload the page.';
  });
})();
