#include "platform/web/WebPickFile.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/MainThread.h"
#include "platform/PickedFiles.h"

// One input per kind, made on first use and kept; its value is cleared after each choice so the
// same file can be chosen again.
EM_JS(void, jigsaw_pick_file, (int camera, double limit), {
  var id = camera ? 'jigsaw-camera' : 'jigsaw-photo';
  var input = document.getElementById(id);
  if (!input) {
    input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.id = id;
    if (camera) input.setAttribute('capture', 'environment');
    input.style.display = 'none';
    input.addEventListener('change', function() {
      var f = input.files && input.files[0];
      input.value = '';
      if (!f) return;
      var deliver = function(bytes, tooLarge) {
        var n = bytes ? bytes.length : 0;
        var p = Module['_malloc'](Math.max(1, n));
        if (n) HEAPU8.set(bytes, p);
        Module['_jigsaw_web_file_picked'](p, n, tooLarge ? 1 : 0);
        Module['_free'](p);
      };
      if (f.size > limit) {
        deliver(null, true);
        return;
      }
      f.arrayBuffer().then(function(b) { deliver(new Uint8Array(b), false); }, function() { deliver(null, false); });
    });
    document.body.appendChild(input);
  }
  input.click();
});

extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_file_picked(const uint8_t* bytes, int size, int tooLarge) {
  engine::PickedFile f;
  f.tooLarge = tooLarge != 0;
  if (size > 0) f.bytes.assign(bytes, bytes + size);
  engine::MainThread::Post([f = std::move(f)] { engine::PickedFiles::Deliver(f); });
}

namespace engine {

void InstallWebFilePicker() {
  PickedFiles::SetAsker([](bool camera) { jigsaw_pick_file(camera ? 1 : 0, static_cast<double>(PickedFiles::kMaxBytes)); });
}

}  // namespace engine
