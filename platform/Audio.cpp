#include "platform/Audio.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mixer.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

// About twelve minutes of stereo at 44.1 kHz (256 MB of floats): more is a broken or hostile file.
constexpr size_t kMaxSamples = size_t{64} << 20;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxDecoderMemory = 16 << 20;

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why) {
  Log::Warning("Audio clip \"" + name + "\": " + why);
  return nullptr;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

std::string CheckFormat(int channels, int64_t rate) {
  if (channels < 1 || channels > 2) return "only mono and stereo are supported, not " + std::to_string(channels) + " channels";
  if (rate < kMinRate || rate > kMaxRate) return "unsupported sample rate " + std::to_string(rate);
  return {};
}

// ---- WAV ----

std::shared_ptr<AudioClip> DecodeWav(const std::vector<uint8_t>& b, const std::string& name) {
  const size_t size = b.size();
  if (size < 12 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return Fail(name, "RIFF file is not WAVE audio");
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  // The RIFF size field is often wrong in the wild; the chunks themselves must fit the bytes.
  size_t pos = 12;
  while (pos < size) {
    if (size - pos < 8) return Fail(name, "truncated WAV chunk header");
    const uint8_t* id = b.data() + pos;
    const uint32_t len = U32(id + 4);
    if (len > size - pos - 8) {
      return Fail(name, std::memcmp(id, "data", 4) == 0 ? "truncated WAV sample data" : "truncated WAV chunk");
    }
    const uint8_t* body = id + 8;
    if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
      fmt = body;
      fmtSize = len;
    } else if (std::memcmp(id, "data", 4) == 0 && !data) {
      data = body;
      dataSize = len;
    }
    pos += 8 + static_cast<size_t>(len) + (len & 1);  // odd chunks are padded; a missing last pad is fine
  }
  if (!fmt) return Fail(name, "WAV file has no format chunk");
  if (!data) return Fail(name, "WAV file has no sample data");
  if (fmtSize < 16) return Fail(name, "WAV format chunk is too short");

  int tag = U16(fmt);
  const int channels = U16(fmt + 2);
  const uint32_t rate = U32(fmt + 4);
  const int blockAlign = U16(fmt + 12);
  const int bits = U16(fmt + 14);
  if (tag == 0xFFFE) {  // extensible: the real format is the first two bytes of the sub-format
    if (fmtSize < 40) return Fail(name, "WAV extensible format chunk is too short");
    tag = U16(fmt + 24);
  }
  const bool isFloat = tag == 3;
  if (tag != 1 && tag != 3) return Fail(name, "unsupported WAV encoding " + std::to_string(tag));
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return Fail(name, "unsupported WAV sample size of " + std::to_string(bits) + " bits");
  }
  if (std::string why = CheckFormat(channels, rate); !why.empty()) return Fail(name, why);
  const int bytesPerSample = bits / 8;
  if (blockAlign != channels * bytesPerSample) return Fail(name, "WAV block size does not match its format");

  // A partial frame at the end of the data carries no whole sample of every channel: drop it.
  const size_t count = (dataSize / blockAlign) * static_cast<size_t>(channels);
  if (count > kMaxSamples) return Fail(name, "clip is too long");
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = channels;
  clip->samples.resize(count);
  float* out = clip->samples.data();
  const uint8_t* p = data;
  for (size_t k = 0; k < count; ++k, p += bytesPerSample) {
    float v;
    switch (isFloat ? 0 : bits) {
      case 8: v = (static_cast<int>(p[0]) - 128) / 128.0f; break;
      case 16: v = static_cast<int16_t>(U16(p)) / 32768.0f; break;
      case 24: {
        int32_t s = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                         (static_cast<uint32_t>(p[2]) << 24)) >> 8;
        v = static_cast<float>(s) / 8388608.0f;
        break;
      }
      case 32: v = static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f; break;
      default: {
        uint32_t u = U32(p);
        std::memcpy(&v, &u, sizeof v);
        // Float files may hold anything; the mixer expects finite samples within full scale.
        if (!std::isfinite(v)) v = 0.0f;
        v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        break;
      }
    }
    out[k] = v;
  }
  return clip;
}

// ---- OGG ----

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting from 0.
uint32_t OggCrc(uint32_t crc, const uint8_t* p, size_t n) {
  static const auto table = [] {
    struct T {
      uint32_t v[256];
    } t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
      t.v[i] = r;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table.v[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

// Walks the Ogg pages before the decoder sees them: every page whole and with a matching checksum,
// the last one marking the end of its stream. This catches truncated and damaged files, which the
// decoder would otherwise play up to the damage.
std::string CheckOggPages(const std::vector<uint8_t>& b) {
  const size_t size = b.size();
  size_t pos = 0;
  bool lastEndsStream = false;
  static const uint8_t zeros[4] = {0, 0, 0, 0};
  while (pos < size) {
    if (size - pos < 27) return "truncated Ogg page";
    const uint8_t* h = b.data() + pos;
    if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return "damaged Ogg page";
    const size_t segments = h[26];
    if (size - pos < 27 + segments) return "truncated Ogg page";
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += h[27 + s];
    const size_t pageSize = 27 + segments + body;
    if (size - pos < pageSize) return "truncated Ogg page";
    // The checksum covers the page with its own field read as zeros.
    uint32_t crc = OggCrc(0, h, 22);
    crc = OggCrc(crc, zeros, 4);
    crc = OggCrc(crc, h + 26, pageSize - 26);
    if (crc != U32(h + 22)) return "damaged Ogg page (checksum)";
    lastEndsStream = (h[5] & 0x04) != 0;
    pos += pageSize;
  }
  if (!lastEndsStream) return "truncated Ogg stream";
  return {};
}

// The first `count` packets of an Ogg stream whose pages have been checked, joined across pages.
std::vector<std::vector<uint8_t>> FirstPackets(const std::vector<uint8_t>& b, size_t count) {
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint8_t> current;
  size_t pos = 0;
  while (pos < b.size() && packets.size() < count) {
    const uint8_t* h = b.data() + pos;
    const size_t segments = h[26];
    const uint8_t* body = h + 27 + segments;
    size_t offset = 0;
    for (size_t s = 0; s < segments && packets.size() < count; ++s) {
      const size_t len = h[27 + s];
      current.insert(current.end(), body + offset, body + offset + len);
      offset += len;
      if (len < 255) packets.push_back(std::move(current)), current.clear();
    }
    size_t bodySize = 0;
    for (size_t s = 0; s < segments; ++s) bodySize += h[27 + s];
    pos += 27 + segments + bodySize;
  }
  return packets;
}

// The decoder trusts the lengths in the comment header and writes past its buffers when they lie,
// so they are checked here first: vendor length and text, comment count, each length and text.
bool CommentHeaderFits(const std::vector<uint8_t>& p) {
  if (p.size() < 7 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) return true;  // decoder refuses it
  size_t off = 7;
  auto take = [&](size_t n) {
    if (p.size() - off < n) return false;
    off += n;
    return true;
  };
  if (!take(4)) return false;
  if (!take(U32(p.data() + off - 4))) return false;
  if (!take(4)) return false;
  const uint32_t comments = U32(p.data() + off - 4);
  if (comments > (p.size() - off) / 4) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    if (!take(4) || !take(U32(p.data() + off - 4))) return false;
  }
  return true;
}

std::shared_ptr<AudioClip> DecodeOgg(const std::vector<uint8_t>& b, const std::string& name) {
  if (b.size() > static_cast<size_t>(INT_MAX)) return Fail(name, "file is too large");
  if (std::string why = CheckOggPages(b); !why.empty()) return Fail(name, why);
  if (auto headers = FirstPackets(b, 2); headers.size() == 2 && !CommentHeaderFits(headers[1])) {
    return Fail(name, "damaged Vorbis comment header");
  }
  // The decoder takes all of its memory from one block of ours: a damaged header can neither
  // leak (some of the decoder's error paths forget their allocations) nor ask for unbounded memory.
  // Usual streams need about 200 KB, well under the first size.
  std::unique_ptr<char[]> arena;
  int error = 0;
  stb_vorbis* v = nullptr;
  for (int size = 512 << 10; size <= kMaxDecoderMemory && !v; size *= 4) {
    arena.reset(new char[size]);
    const stb_vorbis_alloc alloc{arena.get(), size};
    v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, &alloc);
    if (!v && error != VORBIS_outofmem) break;
  }
  if (!v) return Fail(name, "not an Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (std::string why = CheckFormat(info.channels, info.sample_rate); !why.empty()) {
    stb_vorbis_close(v);
    return Fail(name, why);
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = static_cast<int>(info.sample_rate);
  clip->channels = info.channels;
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, block.data(), static_cast<int>(block.size()));
    if (frames <= 0) break;
    const size_t n = static_cast<size_t>(frames) * info.channels;
    if (clip->samples.size() + n > kMaxSamples) {
      stb_vorbis_close(v);
      return Fail(name, "clip is too long");
    }
    const size_t start = clip->samples.size();
    clip->samples.resize(start + n);
    float* out = clip->samples.data() + start;
    for (size_t k = 0; k < n; ++k) {
      float s = block[k];
      if (!std::isfinite(s)) s = 0.0f;
      out[k] = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    }
  }
  stb_vorbis_close(v);
  return clip;
}

// "audio/1" -> "1"; a path that named the file itself loses its extension too.
std::string ClipName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (std::string_view ext : {std::string_view(".ogg"), std::string_view(".wav")}) {
    if (last.size() > ext.size() && last.substr(last.size() - ext.size()) == ext) {
      last.remove_suffix(ext.size());
      break;
    }
  }
  return std::string(last);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const std::vector<uint8_t>& bytes, std::string name) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, name);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, name);
  return Fail(name, "not an OGG or WAV file");
}

namespace {
std::function<std::shared_ptr<AudioClip>(const std::string&)>& DecodedSource() {
  static std::function<std::shared_ptr<AudioClip>(const std::string&)> source;
  return source;
}
}  // namespace

void AudioClip::SetDecodedSource(std::function<std::shared_ptr<AudioClip>(const std::string& fullPath)> source) {
  DecodedSource() = std::move(source);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view assetPath) {
  auto file = Assets::FindFile(assetPath, {".ogg", ".wav"});
  if (!file) {
    Log::Info("Audio clip \"" + std::string(assetPath) + "\" not found");
    return nullptr;
  }
  if (DecodedSource()) {
    if (std::shared_ptr<AudioClip> ready = DecodedSource()(*file)) return ready;
  }
  auto bytes = Assets::ReadBytes(*file);
  if (!bytes) return Fail(std::string(assetPath), "cannot read " + *file);
  return Decode(*bytes, ClipName(assetPath));
}

// ---- AudioSource ----

AudioSource::~AudioSource() { Mixer::Get().StopAll(this); }

bool AudioSource::playable() const {
  const GameObject& go = gameObject();
  return enabled() && go.activeInHierarchy() && !go.markedForDestruction();
}

void AudioSource::Play() {
  if (!playable()) return;
  Mixer::Get().PlayMain(this, clip);
}

void AudioSource::Stop() { Mixer::Get().StopAll(this); }

bool AudioSource::isPlaying() const { return playable() && Mixer::Get().HasMain(this); }

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot || !playable()) return;
  Mixer::Get().PlayOneShot(this, oneShot, volumeScale);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Mixer::Get().StopAll(this); }
void AudioSource::OnDestroy() { Mixer::Get().StopAll(this); }

}  // namespace engine
