#include "platform/web/WebAudioDecode.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Mixer.h"

// The page side (WebAudioDecode.js): decodes every sound file under the folder and copies each
// clip in, a slice per task (jigsaw_web_audio_begin, _part..., _end), then calls
// jigsaw_web_audio_done.
extern "C" void jigsaw_decode_audio(const char* folder, int rate, int waitMs);

namespace engine::web {

namespace {

struct Decoded {
  std::map<std::string, std::shared_ptr<AudioClip>> clips;  // by full path
  std::function<void()> done;
};

Decoded& D() {
  static Decoded d;
  return d;
}

}  // namespace

void DecodeAssetAudio(const std::string& folder, std::function<void()> done) {
  D().done = std::move(done);
  AudioClip::SetDecodedSource([](const std::string& file) -> std::shared_ptr<AudioClip> {
    auto it = D().clips.find(file);
    return it == D().clips.end() ? nullptr : it->second;
  });
  jigsaw_decode_audio(folder.c_str(), Mixer::sampleRate, kDecodeWaitMs);
}

}  // namespace engine::web

using namespace engine;

namespace {

// The clip being copied in, a slice at a time.
struct Arriving {
  std::string file;
  std::shared_ptr<AudioClip> clip;
  std::vector<float> slice;  // planar: each channel's frames of the slice one after the other
  size_t frames = 0;         // of the whole clip
};

Arriving& A() {
  static Arriving a;
  return a;
}

}  // namespace

// A decoded file begins to arrive: `frames` frames at `rate` in `channels` channels. Returns the
// buffer the page writes each slice into (at most `sliceFrames` frames of each channel), or null.
extern "C" EMSCRIPTEN_KEEPALIVE float* jigsaw_web_audio_begin(const char* path, int rate, int channels, int frames,
                                                             int sliceFrames) {
  Arriving& a = A();
  a = Arriving{};
  if (!path || channels < 1 || channels > 2 || frames <= 0 || rate <= 0 || sliceFrames <= 0) return nullptr;
  a.file = path;
  a.frames = static_cast<size_t>(frames);
  a.clip = std::make_shared<AudioClip>();
  size_t slash = a.file.find_last_of('/'), dot = a.file.find_last_of('.');
  a.clip->name = a.file.substr(slash + 1, dot != std::string::npos && dot > slash + 1 ? dot - slash - 1 : std::string::npos);
  a.clip->sampleRate = rate;
  a.clip->channels = channels;
  a.clip->samples.reserve(a.frames * channels);
  a.slice.resize(static_cast<size_t>(sliceFrames) * channels);
  return a.slice.data();
}

// The next `frames` frames are in the slice buffer (each channel's `frames` one after the other).
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_audio_part(int frames) {
  Arriving& a = A();
  if (!a.clip || frames <= 0) return;
  const int channels = a.clip->channels;
  const size_t n = std::min(static_cast<size_t>(frames), a.slice.size() / channels);
  std::vector<float>& out = a.clip->samples;
  size_t at = out.size();
  out.resize(at + n * channels);
  for (int c = 0; c < channels; ++c) {
    const float* in = a.slice.data() + c * n;
    float* o = out.data() + at + c;
    for (size_t i = 0; i < n; ++i, o += channels) *o = std::isfinite(in[i]) ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
  }
}

// The clip is in: AudioClip::Load takes it from now on (a short one, of a file cut off, is dropped).
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_audio_end() {
  Arriving& a = A();
  if (a.clip && a.clip->frameCount() == a.frames) web::D().clips[a.file] = std::move(a.clip);
  a = Arriving{};
}

extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_audio_done(int decoded, int failed) {
  if (failed > 0)
    Log::Info("Sounds decoded by the browser: " + std::to_string(decoded) + "; the game decodes the other " +
              std::to_string(failed) + " itself");
  if (auto done = std::exchange(web::D().done, nullptr)) done();
}
