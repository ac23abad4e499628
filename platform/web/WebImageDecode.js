// The page side of WebImageDecode.cpp: the browser decodes the JPEG assets (createImageBitmap, on
// its own threads); each picture's pixels are read back and copied into the program's memory, one
// picture per task. Linked with --js-library.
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
    var copyNext = function() {
      if (busy || queue.length === 0) return;
      busy = true;
      var item = queue.shift(), bitmap = item.bitmap;
      try {
        if (!over) {
          var w = bitmap.width, h = bitmap.height;
          canvas.width = w;
          canvas.height = h;
          ctx.drawImage(bitmap, 0, 0);
          var pixels = ctx.getImageData(0, 0, w, h).data;
          var data = _malloc(pixels.length);
          if (data) {
            HEAPU8.set(pixels, data);
            var n = lengthBytesUTF8(item.path) + 1, name = _malloc(n);
            stringToUTF8(item.path, name, n);
            Module['_jigsaw_web_image'](name, w, h, data);  // frees data
            _free(name);
          }
        }
      } catch (e) {}
      if (bitmap.close) bitmap.close();
      settle();
      setTimeout(function() { busy = false; copyNext(); }, 0);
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
