// The page side of WebImageDecode.cpp: the browser decodes the JPEG assets (in a worker, or with
// createImageBitmap on its own threads and a canvas of the page); each picture's pixels are
// copied into the program's memory, a band of rows per task. Linked with --js-library.
mergeInto(LibraryManager.library, {
  // One worker for the page's life that decodes JPEG bytes into RGBA rows (createImageBitmap and
  // an OffscreenCanvas): decode(bytes, done) calls done({w, h, pixels: ArrayBuffer}), or done(null)
  // when the worker could not. Null when the browser has no such workers.
  $jigsawImageWorker: function() {
    if (Module.jigsawImageWorker !== undefined) return Module.jigsawImageWorker;
    Module.jigsawImageWorker = null;
    if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function') return null;
    var source = [
      'onmessage = function (e) {',
      '  var m = e.data;',
      '  createImageBitmap(new Blob([m.bytes], {type: "image/jpeg"}), {colorSpaceConversion: "none", premultiplyAlpha: "none"})',
      '    .then(function (b) {',
      '      var c = new OffscreenCanvas(b.width, b.height), x = c.getContext("2d", {willReadFrequently: true});',
      '      x.drawImage(b, 0, 0);',
      '      var d = x.getImageData(0, 0, b.width, b.height).data.buffer;',
      '      postMessage({id: m.id, w: b.width, h: b.height, pixels: d}, [d]);',
      '      b.close();',
      '    }).catch(function () { postMessage({id: m.id}); });',
      '};'].join('\n');
    var w;
    try {
      w = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
    } catch (e) {
      return null;
    }
    var waiting = {}, ids = 0;
    w.onmessage = function(e) {
      var m = e.data, done = waiting[m.id];
      delete waiting[m.id];
      if (done) done(m.pixels ? m : null);
    };
    w.onerror = function() {
      // A worker that fails (no OffscreenCanvas 2D after all): everything asked goes to the page.
      Module.jigsawImageWorker = null;
      var all = waiting;
      waiting = {};
      for (var id in all) all[id](null);
    };
    Module.jigsawImageWorker = {
      decode: function(bytes, done) {
        var id = ++ids;
        waiting[id] = done;
        w.postMessage({id: id, bytes: bytes});  // a copy: the page may still need the bytes
      },
    };
    return Module.jigsawImageWorker;
  },

  jigsaw_decode_images__deps: ['$FS', '$jigsawFilesUnder', '$jigsawImageWorker', 'malloc', 'free'],
  jigsaw_decode_images: function(folder, maxBytes, waitMs, token) {
    var seen = Module.jigsawImagesSeen || (Module.jigsawImagesSeen = {});
    var files = jigsawFilesUnder(UTF8ToString(folder), function(name, st, path) {
      return /\.jpe?g$/i.test(name) && !seen[path] && (maxBytes <= 0 || st.size <= maxBytes);
    });
    var left = files.length, over = false;
    var finish = function() {
      if (over) return;
      over = true;
      Module['_jigsaw_web_images_done'](token);
    };
    if (left === 0 || typeof createImageBitmap !== 'function') { finish(); return; }
    var settle = function() { if (--left === 0) finish(); };
    // A decoded picture is copied into its texture a band of rows per task, one picture at a
    // time, so that no task is long. Its pixels come from a worker (decoded and read back off
    // the page's thread) or, without one, from a canvas of the page's.
    var queue = [], busy = false;
    var kBandPixels = 65536;  // a few milliseconds of copying on a slow phone
    var copyNext = function() {
      if (busy || queue.length === 0) return;
      busy = true;
      var item = queue.shift(), w = item.w, h = item.h;
      var rows = Math.max(1, Math.floor(kBandPixels / Math.max(1, w)));
      var pixels = 0, y = 0;
      var next = function() {
        if (item.close) item.close();
        settle();
        setTimeout(function() { busy = false; copyNext(); }, 0);
      };
      try {
        if (over) { next(); return; }
        if (item.prepare) item.prepare();
        var n = lengthBytesUTF8(item.path) + 1, name = _malloc(n);
        stringToUTF8(item.path, name, n);
        pixels = Module['_jigsaw_web_image_begin'](name, w, h);
        _free(name);
      } catch (e) {
        pixels = 0;
      }
      if (!pixels) { next(); return; }
      var band = function() {
        try {
          if (over) { Module['_jigsaw_web_image_end'](0); next(); return; }
          var count = Math.min(rows, h - y);
          var data = item.rows(y, count), row = w * 4;
          // The texture's rows go bottom-up: the picture's top row is its highest. HEAPU8 is read
          // here each time: the memory may have grown since the last band.
          for (var r = 0; r < count; ++r)
            HEAPU8.set(data.subarray(r * row, (r + 1) * row), pixels + (h - 1 - (y + r)) * row);
          y += count;
          if (y < h) { setTimeout(band, 0); return; }
          Module['_jigsaw_web_image_end'](1);
        } catch (e) {
          Module['_jigsaw_web_image_end'](0);
        }
        next();
      };
      band();
    };
    var options = {colorSpaceConversion: 'none', premultiplyAlpha: 'none'};
    var worker = jigsawImageWorker();
    // The page's own canvas, shared: a picture is drawn on it when its turn to be copied comes.
    var canvas = null, ctx = null;
    var onPage = function(path, bytes) {
      if (!canvas) {
        canvas = document.createElement('canvas');
        ctx = canvas.getContext('2d', {willReadFrequently: true});
      }
      if (!ctx) { settle(); return; }
      createImageBitmap(new Blob([bytes], {type: 'image/jpeg'}), options).then(function(bitmap) {
        queue.push({path: path, w: bitmap.width, h: bitmap.height,
                    prepare: function() {
                      canvas.width = bitmap.width;
                      canvas.height = bitmap.height;
                      ctx.drawImage(bitmap, 0, 0);
                    },
                    rows: function(y, count) { return ctx.getImageData(0, y, bitmap.width, count).data; },
                    close: function() { if (bitmap.close) bitmap.close(); }});
        copyNext();
      }, settle);
    };
    files.forEach(function(path) {
      seen[path] = true;
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { settle(); return; }
      if (!worker) { onPage(path, bytes); return; }
      worker.decode(bytes, function(m) {
        if (!m) { onPage(path, bytes); return; }  // the worker could not: the page decodes it
        var all = new Uint8Array(m.pixels), row = m.w * 4;
        queue.push({path: path, w: m.w, h: m.h,
                    rows: function(y, count) { return all.subarray(y * row, (y + count) * row); }});
        copyNext();
      });
    });
    setTimeout(finish, waitMs);
  },
});
