// The page side of the browser's web transport (FetchTransport.cpp): each transfer is a fetch()
// whose body is read as a stream, counting the bytes as the browser hands them over, that is
// after it has undone any Content-Encoding, so a small gzip answer that inflates to gigabytes is
// cut off at the cap like any other. Linked with --js-library.
//
// Nothing here calls into the program: the program asks, once per frame, how a transfer stands
// (jigsaw_fetch_state) and takes its body when it is complete (jigsaw_fetch_take). A transfer it
// lets go of (jigsaw_fetch_end) is aborted and forgotten, and whatever the browser still reports
// for it afterwards lands on a detached object, never in the program's memory.
mergeInto(LibraryManager.library, {
  $jigsawFetches: {next: 1, open: {}},

  // Starts a GET of the URL; the body may hold at most maxBytes. Returns the transfer's id.
  jigsaw_fetch_start__deps: ['$jigsawFetches'],
  jigsaw_fetch_start: function(url, maxBytes) {
    maxBytes = maxBytes >>> 0;
    var all = jigsawFetches;
    var id = all.next++;
    // phase: 0 waiting for the headers, 1 receiving, 2 complete, 3 failed.
    // failure: 1 no response at all, 2 the body broke off, 3 the body passed maxBytes.
    var t = {phase: 0, failure: 0, status: 0, statusText: '', length: -1, received: 0, chunks: [], gone: false,
             control: typeof AbortController === 'function' ? new AbortController() : null};
    all.open[id] = t;
    var fail = function(why) {
      if (t.gone || t.phase >= 2) return;
      t.phase = 3;
      t.failure = why;
      t.chunks = [];
      if (t.control) t.control.abort();
    };
    var init = {method: 'GET', redirect: 'follow'};
    if (t.control) init.signal = t.control.signal;
    var started;
    try {
      started = fetch(UTF8ToString(url), init);
    } catch (e) {
      fail(1);
      return id;
    }
    started.then(function(response) {
      if (t.gone) return;
      t.status = response.status;
      t.statusText = response.statusText || '';
      var announced = response.headers.get('Content-Length');
      var encoded = response.headers.get('Content-Encoding');
      if (announced !== null && /^\s*\d+\s*$/.test(announced)) {
        var n = Number(announced);
        if (n > maxBytes) return fail(3);
        // An encoded body arrives larger than announced: its length says nothing of the share read.
        if (!encoded || encoded.trim().toLowerCase() === 'identity') t.length = n;
      }
      t.phase = 1;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(buffer) {
          if (t.gone || t.phase !== 1) return;
          if (buffer.byteLength > maxBytes) return fail(3);
          t.received = buffer.byteLength;
          t.chunks.push(new Uint8Array(buffer));
          t.phase = 2;
        });
      }
      var reader = response.body.getReader();
      var pump = function() {
        return reader.read().then(function(r) {
          if (t.gone || t.phase !== 1) return reader.cancel().catch(function() {});
          if (r.done) {
            t.phase = 2;
            return;
          }
          t.received += r.value.byteLength;
          if (t.received > maxBytes) {
            reader.cancel().catch(function() {});
            return fail(3);
          }
          t.chunks.push(r.value);
          return pump();
        });
      };
      return pump();
    }).catch(function() {
      fail(t.phase === 0 ? 1 : 2);
    });
    return id;
  },

  // How transfer `id` stands, as six doubles at `out`: phase, failure, status, announced length
  // (-1 when unknown or encoded), body bytes received, and the status text's length in bytes.
  jigsaw_fetch_state__deps: ['$jigsawFetches'],
  jigsaw_fetch_state: function(id, out) {
    var t = jigsawFetches.open[id];
    var i = out >> 3;
    if (!t) {
      HEAPF64[i] = 3;
      HEAPF64[i + 1] = 1;
      for (var k = 2; k < 6; k++) HEAPF64[i + k] = 0;
      return;
    }
    HEAPF64[i] = t.phase;
    HEAPF64[i + 1] = t.failure;
    HEAPF64[i + 2] = t.status;
    HEAPF64[i + 3] = t.length;
    HEAPF64[i + 4] = t.received;
    HEAPF64[i + 5] = lengthBytesUTF8(t.statusText);
  },

  // Copies the status text (NUL-terminated, at most `size` bytes) to `dst`.
  jigsaw_fetch_status_text__deps: ['$jigsawFetches'],
  jigsaw_fetch_status_text: function(id, dst, size) {
    var t = jigsawFetches.open[id];
    stringToUTF8(t ? t.statusText : '', dst, size);
  },

  // Moves the body received so far (at most `size` bytes) to `dst` and lets go of it here.
  // Returns the number of bytes moved.
  jigsaw_fetch_take__deps: ['$jigsawFetches'],
  jigsaw_fetch_take: function(id, dst, size) {
    var t = jigsawFetches.open[id];
    if (!t) return 0;
    var moved = 0;
    while (t.chunks.length && moved < size) {
      var c = t.chunks[0];
      var n = Math.min(c.byteLength, size - moved);
      HEAPU8.set(n === c.byteLength ? c : c.subarray(0, n), dst + moved);
      moved += n;
      if (n === c.byteLength) t.chunks.shift();
      else t.chunks[0] = c.subarray(n);
    }
    return moved;
  },

  // Aborts transfer `id` if it still runs and forgets it.
  jigsaw_fetch_end__deps: ['$jigsawFetches'],
  jigsaw_fetch_end: function(id) {
    var t = jigsawFetches.open[id];
    if (!t) return;
    delete jigsawFetches.open[id];
    t.gone = true;
    t.chunks = [];
    if (t.phase < 2 && t.control) t.control.abort();
  },
});
