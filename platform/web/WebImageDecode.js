// The page side of WebImageDecode.cpp: the browser decodes the JPEG assets (createImageBitmap, on
// its own threads); each picture's pixels are read back and copied into the program's memory, a
// band of rows per task. Linked with --js-library.
mergeInto(LibraryManager.library, {
  jigsaw_decode_images__deps: ['$FS', '$jigsawFilesUnder', 'malloc', 'free'],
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
    var canvas = document.createElement('canvas');
    var ctx = canvas.getContext('2d', {willReadFrequently: true});
    if (!ctx) { finish(); return; }
    var settle = function() { if (--left === 0) finish(); };
    var queue = [], busy = false;
    // One picture at a time is read back and copied into its texture, a band of rows per task,
    // so that no task is long (a large picture's whole read-back would be one).
    var kBandPixels = 262144;
    var copyNext = function() {
      if (busy || queue.length === 0) return;
      busy = true;
      var item = queue.shift(), bitmap = item.bitmap;
      var w = bitmap.width, h = bitmap.height, rows = Math.max(1, Math.floor(kBandPixels / Math.max(1, w)));
      var pixels = 0, y = 0;
      var next = function() {
        if (bitmap.close) bitmap.close();
        settle();
        setTimeout(function() { busy = false; copyNext(); }, 0);
      };
      try {
        if (over) { next(); return; }
        canvas.width = w;
        canvas.height = h;
        ctx.drawImage(bitmap, 0, 0);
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
          var data = ctx.getImageData(0, y, w, count).data, row = w * 4;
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
    files.forEach(function(path) {
      seen[path] = true;
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { settle(); return; }
      createImageBitmap(new Blob([bytes], {type: 'image/jpeg'}), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'})
        .then(function(bitmap) {
          queue.push({path: path, bitmap: bitmap});
          copyNext();
        }, settle);
    });
    setTimeout(finish, waitMs);
  },
});
