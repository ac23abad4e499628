// The page side of WebAudioDecode.cpp: the browser decodes the sound files (on its own threads),
// and each clip is copied into the program's memory as it comes, a slice per task. Linked with
// --js-library.
mergeInto(LibraryManager.library, {
  // The files under `dir` (in its sub-folders too) for which keep(name, stat) says yes: full paths.
  // Shared with WebImageDecode.js.
  $jigsawFilesUnder__deps: ['$FS'],
  $jigsawFilesUnder: function(dir, keep) {
    var files = [];
    var walk = function(dir) {
      var names;
      try { names = FS.readdir(dir); } catch (e) { return; }
      names.forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        try {
          var st = FS.stat(path);
          if (FS.isDir(st.mode)) walk(path);
          else if (keep(name, st, path)) files.push(path);
        } catch (e) {}
      });
    };
    walk(dir);
    return files;
  },

  jigsaw_decode_audio__deps: ['$FS', '$jigsawFilesUnder', 'malloc', 'free'],
  jigsaw_decode_audio: function(folder, rate, waitMs) {
    var files = jigsawFilesUnder(UTF8ToString(folder), function(name) { return /\.(ogg|wav)$/i.test(name); });
    var decoded = 0, failed = 0, over = false;
    var finish = function() {
      if (over) return;
      over = true;
      Module['_jigsaw_web_audio_done'](decoded, files.length - decoded);
    };
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline || files.length === 0) { finish(); return; }
    var ctx;
    try { ctx = new Offline(2, 1, rate); } catch (e) { finish(); return; }
    var settle = function() { if (decoded + failed === files.length) finish(); };
    // One clip at a time goes into the program's memory, a slice per task, so that no task is
    // long; the decoding itself runs on the browser's threads meanwhile.
    var kSlice = 32768;  // frames: a few milliseconds of copying on a slow phone
    var queue = [], copying = false;
    var copyNext = function() {
      if (copying || queue.length === 0) return;
      copying = true;
      var item = queue.shift(), buffer = item.buffer;
      var channels = buffer.numberOfChannels, frames = buffer.length;
      var slice = 0;
      if (!over && channels >= 1 && channels <= 2 && frames >= 1) {
        var n = lengthBytesUTF8(item.path) + 1, name = _malloc(n);
        stringToUTF8(item.path, name, n);
        slice = Module['_jigsaw_web_audio_begin'](name, buffer.sampleRate, channels, frames, kSlice);
        _free(name);
      }
      var done = function(ok) {
        if (ok) decoded++;
        else failed++;
        copying = false;
        settle();
        copyNext();
      };
      if (!slice) { done(false); return; }
      var at = 0;
      var part = function() {
        if (over) { Module['_jigsaw_web_audio_end'](); done(false); return; }
        var count = Math.min(kSlice, frames - at);
        // HEAPF32 is read here each time: the memory may have grown since the last slice. The
        // slice is copied straight from the clip (getChannelData would first copy out a whole
        // channel of the music, tens of milliseconds).
        for (var c = 0; c < channels; ++c) {
          var to = HEAPF32.subarray((slice >> 2) + c * count, (slice >> 2) + (c + 1) * count);
          if (buffer.copyFromChannel) buffer.copyFromChannel(to, c, at);
          else to.set(buffer.getChannelData(c).subarray(at, at + count));
        }
        Module['_jigsaw_web_audio_part'](count);
        at += count;
        if (at < frames) { setTimeout(part, 0); return; }
        Module['_jigsaw_web_audio_end']();
        done(true);
      };
      part();
    };
    files.forEach(function(path) {
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { failed++; settle(); return; }
      // The decoder takes the buffer over: it gets a copy of its own (readFile's is one).
      new Promise(function(resolve, reject) {
        var p = ctx.decodeAudioData(bytes.buffer, resolve, reject);
        if (p && p.then) p.then(resolve, reject);
      }).then(function(buffer) {
        queue.push({path: path, buffer: buffer});
        copyNext();
      }, function() {
        failed++;
        settle();
      });
    });
    setTimeout(finish, waitMs);
  },
});
