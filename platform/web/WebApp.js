// The page side of the browser backend (WebApp.cpp): everything the backend asks of the page
// goes through these few functions; their state lives on Module so it survives between calls.
// Linked with --js-library; the C++ side declares them extern "C".
mergeInto(LibraryManager.library, {
  // The canvas, looked up once (and again only if it left the page): this runs every frame.
  $jigsawCanvas: function(selector) {
    var c = Module.jigsawCanvas;
    if (!c || !c.isConnected) c = Module.jigsawCanvas = document.querySelector(UTF8ToString(selector));
    return c;
  },

  // The canvas's place in the viewport and the device pixel ratio: out[0..4] = left, top, CSS
  // width, CSS height, devicePixelRatio.
  jigsaw_canvas_rect__deps: ['$jigsawCanvas'],
  jigsaw_canvas_rect: function(selector, out) {
    var c = jigsawCanvas(selector);
    var r = c ? c.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
    var i = out >> 3;
    HEAPF64[i] = r.left;
    HEAPF64[i + 1] = r.top;
    HEAPF64[i + 2] = r.width;
    HEAPF64[i + 3] = r.height;
    HEAPF64[i + 4] = window.devicePixelRatio || 1;
  },

  // Puts w × h RGBA pixels (top row first) on the canvas, resizing its backing store to w × h.
  // Only rows [y0, y1) and columns [x0, x1) changed since the last call (the whole frame after a
  // resize). Returns 2 when WebGL drew it, 1 for the 2D context, 0 when there is no canvas.
  jigsaw_present: function(selector, pixels, w, h, wantWebgl, x0, y0, x1, y1) {
    var v = Module.jigsawView;
    if (!v) v = Module.jigsawView = {canvas: document.querySelector(UTF8ToString(selector)), ctx: null, gl: null};
    var c = v.canvas;
    if (!c) return 0;
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
      v.image = null;
      v.texW = 0;
      x0 = 0; y0 = 0; x1 = w; y1 = h;
    }
    if (wantWebgl && v.gl === null && !v.ctx) {
      v.gl = false;
      var gl = c.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false,
                                      premultipliedAlpha: false, preserveDrawingBuffer: false});
      if (gl) {
        var shader = function(type, text) {
          var s = gl.createShader(type);
          gl.shaderSource(s, text);
          gl.compileShader(s);
          return s;
        };
        var prog = gl.createProgram();
        gl.attachShader(prog, shader(gl.VERTEX_SHADER,
          'attribute vec2 p; varying vec2 uv;' +
          'void main() { uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }'));
        gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
          'precision mediump float; varying vec2 uv; uniform sampler2D t;' +
          'void main() { gl_FragColor = texture2D(t, uv); }'));
        gl.linkProgram(prog);
        if (gl.getProgramParameter(prog, gl.LINK_STATUS)) {
          gl.useProgram(prog);
          var buf = gl.createBuffer();
          gl.bindBuffer(gl.ARRAY_BUFFER, buf);
          // One triangle that covers the whole viewport.
          gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
          var loc = gl.getAttribLocation(prog, 'p');
          gl.enableVertexAttribArray(loc);
          gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
          var tex = gl.createTexture();
          gl.bindTexture(gl.TEXTURE_2D, tex);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
          v.gl = gl;
          v.texW = 0;
        }
      }
    }
    if (v.gl) {
      var g = v.gl;
      var bytes = HEAPU8.subarray(pixels, pixels + w * h * 4);
      g.viewport(0, 0, w, h);
      if (v.texW !== w || v.texH !== h) {
        g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, w, h, 0, g.RGBA, g.UNSIGNED_BYTE, bytes);
        v.texW = w;
        v.texH = h;
      } else if (y1 > y0) {
        g.texSubImage2D(g.TEXTURE_2D, 0, 0, y0, w, y1 - y0, g.RGBA, g.UNSIGNED_BYTE,
                        HEAPU8.subarray(pixels + y0 * w * 4, pixels + y1 * w * 4));
      }
      g.drawArrays(g.TRIANGLES, 0, 3);
      return 2;
    }
    if (!v.ctx) v.ctx = c.getContext('2d', {alpha: false});
    if (!v.ctx) return 0;
    // The image is a view on the framebuffer itself: no copy until putImageData. It is made again
    // when the framebuffer moves or the memory grows (which replaces the heap's buffer).
    if (!v.image || v.ptr !== pixels || v.image.data.buffer !== HEAPU8.buffer) {
      v.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
      v.ptr = pixels;
      x0 = 0; y0 = 0; x1 = w; y1 = h;
    }
    v.ctx.putImageData(v.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    return 1;
  },

  // The screen's fade (ScreenFade.h) by the compositor: the canvas shows through at 1 − level/255
  // over a page of the fade's colour, so a fade redraws nothing. Level 0 puts the page back.
  jigsaw_screen_fade__deps: ['$jigsawCanvas'],
  jigsaw_screen_fade: function(selector, r, g, b, level) {
    var c = jigsawCanvas(selector);
    if (!c) return;
    c.style.opacity = level > 0 ? String(1 - level / 255) : '';
    document.body.style.backgroundColor = level > 0 ? 'rgb(' + r + ',' + g + ',' + b + ')' : '';
  },

  // Whether the page covers the canvas now (Module.canvasCovered, the page's own say).
  jigsaw_canvas_covered: function() {
    return typeof Module.canvasCovered === 'function' && Module.canvasCovered() ? 1 : 0;
  },

  // Web Audio. Created and resumed from a gesture (browsers keep sound off until one).
  jigsaw_audio_unlock: function() {
    var a = Module.jigsawAudio || (Module.jigsawAudio = {ctx: null, next: 0});
    if (!a.ctx) {
      var C = window.AudioContext || window.webkitAudioContext;
      if (!C) return;
      try {
        a.ctx = new C({latencyHint: 'interactive', sampleRate: 48000});
      } catch (e) {
        try { a.ctx = new C(); } catch (e2) { return; }
      }
      a.next = 0;
    }
    if (a.ctx.state !== 'running' && !a.hidden) a.ctx.resume().catch(function() {});
  },

  // Milliseconds of queued sound ahead of the audio clock; -1 while sound does not play.
  jigsaw_audio_ahead: function() {
    var a = Module.jigsawAudio;
    if (!a || !a.ctx || a.ctx.state !== 'running') return -1;
    return Math.max(0, (a.next - a.ctx.currentTime) * 1000);
  },

  // A source node playing `frames` interleaved stereo frames at 48000 Hz, not yet started.
  $jigsawAudioSource: function(samples, frames) {
    var ctx = Module.jigsawAudio.ctx;
    var buf = ctx.createBuffer(2, frames, 48000);
    var l = buf.getChannelData(0), r = buf.getChannelData(1);
    var base = samples >> 2;
    for (var i = 0; i < frames; ++i) {
      l[i] = HEAPF32[base + 2 * i];
      r[i] = HEAPF32[base + 2 * i + 1];
    }
    var src = ctx.createBufferSource();
    src.buffer = buf;
    src.connect(ctx.destination);
    return src;
  },

  // Queues `frames` interleaved stereo frames at 48000 Hz right after what is queued. Returns 1
  // when the queue had run dry (a gap was heard), else 0.
  jigsaw_audio_queue__deps: ['$jigsawAudioSource'],
  jigsaw_audio_queue: function(samples, frames) {
    var a = Module.jigsawAudio;
    var src = jigsawAudioSource(samples, frames);
    var now = a.ctx.currentTime, gap = 0;
    if (a.next < now) {
      gap = a.next > 0 ? 1 : 0;
      a.next = now + 0.01;
    }
    src.start(a.next);
    a.next += frames / 48000;
    return gap;
  },

  // Plays `frames` frames over the queue, ending where the queue ends (new sounds, heard at once
  // while the queue reaches far ahead; the next queued buffer goes on with them).
  jigsaw_audio_overlay__deps: ['$jigsawAudioSource'],
  jigsaw_audio_overlay: function(samples, frames) {
    var a = Module.jigsawAudio;
    var src = jigsawAudioSource(samples, frames);
    src.start(Math.max(a.ctx.currentTime, a.next - frames / 48000));
  },

  jigsaw_audio_hidden: function(hidden) {
    var a = Module.jigsawAudio;
    if (!a) return;
    a.hidden = !!hidden;
    if (!a.ctx) return;
    a.next = 0;  // the queue restarts when the page shows again; that pause is no gap
    if (hidden) a.ctx.suspend().catch(function() {});
    else a.ctx.resume().catch(function() {});
  },

  // The data folder on IndexedDB: mount, load, then call back into the backend.
  jigsaw_mount_data__deps: ['$FS', '$IDBFS', '$jigsawData'],
  jigsaw_mount_data: function(folder) {
    var path = UTF8ToString(folder);
    var done = function(ok) { Module['_jigsaw_web_data_ready'](ok); };
    try {
      try { FS.mkdir(path); } catch (e) {}
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.warn('The data folder is not kept: ' + e);
      done(0);
      return;
    }
    FS.syncfs(true, function(err) {
      if (err) console.warn('The data folder could not be loaded: ' + err);
      else jigsawData(path).loaded();
      done(err ? 0 : 1);
    });
  },

  // Every tab of the site shares the folder's copy in IndexedDB and works on a copy of its own in
  // memory. A save is one IndexedDB read-write transaction (the browser runs those one at a time
  // across tabs: it is the folder's lock): it reads what is stored and, file by file,
  //   - changed here only: stored; changed in another tab only (or new there): taken into this
  //     tab's copy, so the game's next write of it reads it again and keeps the other tab's keys
  //     (KeyValueFile.h, as for two processes);
  //   - changed in both: a file merged by key (Files::MergeByKey: the preferences, the stickers)
  //     is merged: what this tab changed since it last saw the file goes on top of what is stored
  //     now; any other file: this tab's copy wins;
  //   - deleted in one and unchanged in the other: deleted in both.
  // A save that stored something tells the other tabs (a BroadcastChannel), which save at once
  // and so take the change into their copies. Files are told apart by their time (ms).
  $jigsawData__deps: ['$FS', '$IDBFS', '$PATH'],
  $jigsawData: function(root) {
    var s = Module.jigsawSync;
    if (s) return s;
    s = Module.jigsawSync = {root: root, busy: false, again: false, count: 0, errors: 0, merges: 0,
                             seen: {}, base: {}, byKey: []};
    var isJson = function(p) { return /\.json$/.test(p); };
    var read = function(p) { try { return FS.readFile(p, {encoding: 'utf8'}); } catch (e) { return null; } };
    var stat = function(p) { try { return FS.stat(p); } catch (e) { return null; } };
    var timeOf = function(p) { var st = stat(p); return st && !FS.isDir(st.mode) ? st.mtime.getTime() : undefined; };
    // Files and folders under the root: path -> {time, mode, dir}.
    var local = function() {
      var out = {}, todo = [root];
      while (todo.length) {
        var dir = todo.pop();
        FS.readdir(dir).forEach(function(n) {
          if (n === '.' || n === '..') return;
          var p = PATH.join2(dir, n), st = FS.stat(p), isDir = FS.isDir(st.mode);
          out[p] = {time: st.mtime.getTime(), mode: st.mode, dir: isDir};
          if (isDir) todo.push(p);
        });
      }
      return out;
    };
    var folders = function(p) {
      var at = '';
      p.split('/').slice(1, -1).forEach(function(part) {
        at += '/' + part;
        try { FS.mkdir(at); } catch (e) {}
      });
    };
    var object = function(text) {
      try {
        var v = JSON.parse(text);
        return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
      } catch (e) {
        return null;
      }
    };
    var has = function(o, k) { return Object.prototype.hasOwnProperty.call(o, k); };
    // What `mine` changed since `base`, on top of `theirs`; null unless all three are objects.
    s.merge = function(base, mine, theirs) {
      var b = base === undefined ? {} : object(base), m = object(mine), t = object(theirs);
      if (!b || !m || !t) return null;
      var out = Object.create(null);
      Object.keys(t).forEach(function(k) { out[k] = t[k]; });
      Object.keys(b).concat(Object.keys(m)).forEach(function(k) {
        if (JSON.stringify(has(b, k) ? b[k] : undefined) === JSON.stringify(has(m, k) ? m[k] : undefined)) return;
        if (has(m, k)) out[k] = m[k];
        else delete out[k];
      });
      var sorted = Object.create(null);
      Object.keys(out).sort().forEach(function(k) { sorted[k] = out[k]; });
      return JSON.stringify(sorted, null, '\t') + '\n';
    };
    var remember = function(seen, base, p, time, text) {
      seen[p] = time;
      if (isJson(p) && text !== null && text.length < (1 << 20)) base[p] = text;
      else delete base[p];
    };
    s.loaded = function() {
      var l = local();
      for (var p in l) if (!l[p].dir) remember(s.seen, s.base, p, l[p].time, isJson(p) ? read(p) : null);
      if (typeof BroadcastChannel === 'function') {
        s.channel = new BroadcastChannel('jigsaw data ' + root);
        s.channel.onmessage = function() { s.run(); };
      }
    };
    s.run = function() {
      if (s.busy) { s.again = true; return; }
      s.busy = true;
      s.count++;
      var stored = false, seen = {}, base = {}, gone = [];
      var finish = function(err) {
        s.busy = false;
        if (err) {
          s.errors++;
          console.warn('The data folder could not be saved: ' + err);
        } else {
          for (var p in seen) remember(s.seen, s.base, p, seen[p], has(base, p) ? base[p] : null);
          gone.forEach(function(p) { delete s.seen[p]; delete s.base[p]; });
          if (stored && s.channel) s.channel.postMessage('saved');
        }
        if (s.again) {
          s.again = false;
          s.run();
        }
      };
      IDBFS.getDB(root, function(err, db) {
        if (err) return finish(err);
        var tx;
        try {
          tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        } catch (e) {
          return finish(e);
        }
        tx.oncomplete = function() { finish(null); };
        tx.onabort = function() { finish(tx.error || 'the save was cut short'); };
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        var put = function(p, time, mode, contents) {
          store.put(contents ? {timestamp: new Date(time), mode: mode, contents: contents}
                             : {timestamp: new Date(time), mode: mode}, p);
          stored = true;
        };
        var putMine = function(p, e) {
          var bytes = FS.readFile(p);
          put(p, e.time, e.mode, bytes);
          seen[p] = e.time;
          if (isJson(p)) base[p] = UTF8ArrayToString(bytes, 0);
        };
        // Another tab's version of p, once read, unless this tab wrote p meanwhile (the next
        // save deals with that).
        var take = function(p, mineAt, then) {
          var got = store.get(p);
          got.onsuccess = function() {
            var v = got.result;
            if (!v || timeOf(p) !== mineAt) return;
            then(v);
          };
        };
        var pull = function(p, mineAt) {
          take(p, mineAt, function(v) {
            if (FS.isDir(v.mode)) {
              folders(p + '/');
              return;
            }
            folders(p);
            var t = v.timestamp.getTime();
            FS.writeFile(p, v.contents);
            FS.chmod(p, v.mode);
            FS.utime(p, t, t);
            seen[p] = t;
            if (isJson(p)) base[p] = read(p);
          });
        };
        var mergeInto = function(p, mine, theirsAt) {
          take(p, mine.time, function(v) {
            var merged = s.merge(s.base[p], read(p), UTF8ArrayToString(v.contents, 0));
            if (merged === null) return putMine(p, mine);
            var t = Math.max(Date.now(), theirsAt + 1, mine.time + 1);
            FS.writeFile(p, merged);
            FS.utime(p, t, t);
            put(p, t, mine.mode, FS.readFile(p));
            seen[p] = t;
            base[p] = merged;
            s.merges++;
          });
        };
        var remote = {};
        var cursor = store.index('timestamp').openKeyCursor();
        cursor.onsuccess = function() {
          var c = cursor.result;
          if (c) {
            remote[c.primaryKey] = c.key.getTime();
            c.continue();
            return;
          }
          var mine = local(), paths = {}, p;
          for (p in mine) paths[p] = true;
          for (p in remote) paths[p] = true;
          for (p in s.seen) paths[p] = true;
          Object.keys(paths).forEach(function(p) {
            var l = mine[p], r = remote[p], k = s.seen[p];
            if (l && l.dir) {
              if (r === undefined) put(p, l.time, l.mode, null);
              return;
            }
            var lt = l ? l.time : undefined;
            if (lt !== undefined && lt === r) {
              if (k !== r) {
                seen[p] = r;
                if (isJson(p)) base[p] = read(p);
              }
              return;
            }
            var mineChanged = lt !== k, theirsChanged = r !== k;
            if (!theirsChanged) {
              if (!mineChanged) return;
              if (l) putMine(p, l);
              else {
                if (r !== undefined) store.delete(p);
                stored = stored || r !== undefined;
                gone.push(p);
              }
            } else if (r === undefined) {  // deleted in another tab
              if (l && !mineChanged) FS.unlink(p);
              if (l && mineChanged) putMine(p, l);
              else gone.push(p);
            } else if (!l || !mineChanged) {
              pull(p, lt);
            } else if (s.byKey.indexOf(p) >= 0) {
              mergeInto(p, l, r);
            } else {
              putMine(p, l);
            }
          });
        };
      });
    };
    return s;
  },

  // Saves the data folder to IndexedDB (merging with other tabs: see $jigsawData); a request
  // during a save runs once that one is over. `byKey`: the files merged by key, one a line.
  jigsaw_sync_data__deps: ['$jigsawData'],
  jigsaw_sync_data: function(folder, byKey) {
    var s = jigsawData(UTF8ToString(folder));
    s.byKey = UTF8ToString(byKey).split('\n').filter(function(p) { return p; });
    s.run();
  },

  jigsaw_sync_busy: function() {
    var s = Module.jigsawSync;
    return s && (s.busy || s.again) ? 1 : 0;
  },

  // pagehide (the tab closes or is put away for good) has no html5.h callback.
  // How far the page's later asset package has come (web/page.js keeps Module.jigsawAssets): 1 once
  // its files are in the file system, 0 .. 1 while it downloads, 1 on a page that stages nothing.
  jigsaw_assets_arrived: function() {
    var a = Module['jigsawAssets'];
    if (!a) return 1;
    return a.done ? 1 : Math.min(0.99, a.share || 0);
  },

  jigsaw_watch_pagehide: function() {
    window.addEventListener('pagehide', function() { Module['_jigsaw_web_page_hidden'](); });
  },

  jigsaw_first_frame: function() {
    if (typeof Module.onFirstFrame === 'function') Module.onFirstFrame();
  },

  jigsaw_page_parameter__deps: ['malloc'],
  jigsaw_page_parameter: function(name) {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // What WebGL runs on, seen from a canvas of its own (the page's canvas stays free for a 2D
  // context): 0 without a WebGL context that has no major performance caveat, else the GPU's name
  // (the unmasked one where the browser tells it). The probe's context is let go at once.
  jigsaw_webgl_device__deps: ['malloc'],
  jigsaw_webgl_device: function() {
    var name = null;
    try {
      var gl = document.createElement('canvas').getContext('webgl', {failIfMajorPerformanceCaveat: true});
      if (gl) {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        name = String((info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || '');
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      }
    } catch (e) {
      name = null;
    }
    if (name === null) return 0;
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
  },

  // The mirror for screen readers: a visually hidden dialog over nothing, one element per item of
  // what the game describes (WebApp.h ShowMirror); activating one calls back with its index. The
  // game keeps the keys: Tab moves focus only within a mirror that is up (it wraps), Enter and
  // Space on a mirrored button are the page's (they press it), and when the mirror goes, focus
  // goes back to the canvas. The canvas never shows a focus ring.
  jigsaw_mirror__deps: ['$jigsawCanvas'],
  jigsaw_mirror: function(selector, description) {
    var m = Module.jigsawMirror;
    if (!m) {
      var hide = 'position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);' +
                 'clip-path:inset(50%);white-space:nowrap;';
      m = Module.jigsawMirror = {dialog: document.createElement('div'), live: document.createElement('div'), shown: null};
      m.dialog.id = 'mirror';
      m.dialog.setAttribute('role', 'dialog');
      m.dialog.setAttribute('aria-modal', 'true');
      m.dialog.setAttribute('aria-labelledby', 'mirror-title');
      m.dialog.style.cssText = hide;
      m.dialog.hidden = true;
      m.live.setAttribute('aria-live', 'polite');
      m.live.style.cssText = hide;
      document.body.appendChild(m.dialog);
      document.body.appendChild(m.live);
      var canvas = function() { return jigsawCanvas(selector); };
      var c = canvas();
      if (c) c.focus({preventScroll: true});
      // A button of the mirror takes Enter and Space, down and up (Space presses on its release):
      // the game neither sees them nor cancels them.
      var pressing = function() {
        return m.dialog.contains(document.activeElement) && document.activeElement.tagName === 'BUTTON';
      };
      window.addEventListener('keyup', function(e) {
        if (pressing() && (e.key === 'Enter' || e.key === ' ')) e.stopPropagation();
      }, true);
      window.addEventListener('keydown', function(e) {
        if (e.key === 'Tab' && !m.dialog.hidden && !e.ctrlKey && !e.metaKey && !e.altKey) {
          var all = Array.prototype.slice.call(m.dialog.querySelectorAll('button, input'));
          if (!all.length) return;
          var i = all.indexOf(document.activeElement);
          var next = i < 0 ? (e.shiftKey ? all.length - 1 : 0) : (i + (e.shiftKey ? all.length - 1 : 1)) % all.length;
          all[next].focus({preventScroll: true});
          e.preventDefault();
          e.stopPropagation();
        } else if (pressing() && (e.key === 'Enter' || e.key === ' ')) {
          e.stopPropagation();
        }
      }, true);
    }
    var text = UTF8ToString(description);
    if (text === m.shown) return;
    m.shown = text;
    var d = text ? JSON.parse(text) : null;
    var hadFocus = m.dialog.contains(document.activeElement);
    if (!d) {
      m.dialog.hidden = true;
      m.dialog.textContent = '';
      m.kinds = null;
      m.title = null;
      if (hadFocus) {
        var c = jigsawCanvas(selector);
        if (c) c.focus({preventScroll: true});
      }
      return;
    }
    var words = function(item) { return item.kind === 'text' ? item.label : item.label + (item.state ? ', ' + item.state : ''); };
    var show = function(el, item) {
      if (item.kind === 'field') el.value = item.state;
      else el.textContent = words(item);
    };
    // The same screen with other words (a switch's state, a typed digit): the elements stay, and
    // so do focus and a screen reader's place.
    var kinds = d.title + '|' + d.items.map(function(item) { return item.kind; }).join(',');
    if (kinds === m.kinds) {
      d.items.forEach(function(item, index) { show(m.elements[index], item); });
      return;
    }
    m.kinds = kinds;
    m.dialog.textContent = '';
    m.elements = [];
    var h = document.createElement('h2');
    h.id = 'mirror-title';
    h.textContent = d.title;
    m.dialog.appendChild(h);
    d.items.forEach(function(item, index) {
      var el = document.createElement(item.kind === 'text' ? 'p' : item.kind === 'field' ? 'input' : 'button');
      if (item.kind === 'button') {
        el.type = 'button';
        el.addEventListener('click', function() { Module['_jigsaw_web_mirror_press'](index); });
      } else if (item.kind === 'field') {
        // Its keys are the game's (digits, Backspace, Enter answer the gate), which shows what
        // they typed here.
        el.type = 'text';
        el.inputMode = 'numeric';
        el.setAttribute('aria-label', item.label);
      }
      show(el, item);
      m.dialog.appendChild(el);
      m.elements.push(el);
    });
    m.dialog.hidden = false;
    if (m.title !== d.title) m.live.textContent = d.title;
    m.title = d.title;
    // Another screen: a keyboard's focus goes to its first control.
    if (hadFocus) {
      var first = m.dialog.querySelector('button, input');
      if (first) first.focus({preventScroll: true});
    }
  },

  jigsaw_request_fullscreen: function(on) {
    try {
      if (on && !document.fullscreenElement && document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function() {});
      if (!on && document.fullscreenElement) document.exitFullscreen().catch(function() {});
    } catch (e) {}
  },
});
