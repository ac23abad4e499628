// Audio: clip decoding (WAV, OGG), the mixer's voices and what the headless capture hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/AudioPacer.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/headless/AudioCapture.h"
#include "platform/headless/World.h"

namespace {

using namespace engine;
using Bytes = std::vector<uint8_t>;

// Fixtures are read from the source tree under JIGSAW_SOURCE_DIR, not through Assets, so the tests
// that swap the asset root don't affect them.
const std::string kFixtures = std::string(JIGSAW_SOURCE_DIR) + "/tests/fixtures/audio/";

// A file that can't be opened gives an empty vector and no error, so a test that slices or indexes
// the result first asserts that it isn't empty.
Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// ---- WAV and Ogg writers (built here from the formats' definitions, not from the decoder) ----

void Put16(Bytes& b, uint32_t v) {
  // Low byte first, as RIFF and Ogg store their numbers. Bits above the lowest 16 are dropped.
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  // The low half goes first: 1234 (0x04D2) becomes D2 04 00 00.
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The size field counts the body without its pad byte: a 5-byte body is written as 8 + 5 + 1 = 14
// bytes with size 5. Passing pad = false leaves an odd body unpadded.
Bytes Chunk(const char* id, const Bytes& body, bool pad = true) {
  Bytes b(id, id + 4);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (pad && (body.size() & 1)) b.push_back(0);
  return b;
}
// The RIFF size covers "WAVE" and the chunks but not the 8 bytes before it, so an empty list gives
// a 12-byte file with size 4. Chunks are joined as they come, so tests control their order and can
// pass in malformed ones.
Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes inner{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
  Bytes b{'R', 'I', 'F', 'F'};
  Put32(b, static_cast<uint32_t>(inner.size()));
  b.insert(b.end(), inner.begin(), inner.end());
  return b;
}
// The tests fill this by position, as in {1, 16, 2, 44100} for 16-bit stereo at 44100 Hz.
// Reordering the fields would change those cases without a compile error.
struct WavFormat {
  int tag = 1;  // 1 integer PCM, 3 float
  int bits = 16;
  int channels = 1;
  int rate = 48000;
  bool extensible = false;
};
// Returns the chunk's body alone, for Chunk to wrap: 16 bytes, or 40 when extensible. A blockAlign
// of 0 or more replaces the computed one, which lets a test write a header that contradicts
// itself.
Bytes FmtChunk(const WavFormat& f, int blockAlign = -1) {
  Bytes b;
  Put16(b, f.extensible ? 0xFFFE : f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame. The division rounds down, so 12-bit mono
  // would give 1 and 4-bit mono 0; those cases pass their own value.
  int align = blockAlign >= 0 ? blockAlign : f.channels * f.bits / 8;
  Put32(b, f.rate * align);
  Put16(b, align);
  Put16(b, f.bits);
  if (f.extensible) {
    // The extension's size without this field: 2 bytes of valid bits, 4 of channel mask and 16 of
    // GUID make 22.
    Put16(b, 22);
    Put16(b, f.bits);
    // The speaker mask must agree with the channel count: front centre for mono, front left and
    // right for stereo.
    Put32(b, f.channels == 1 ? 0x4 : 0x3);
    Put16(b, f.tag);  // the sub-format GUID starts with the format tag
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), rest, rest + 14);
  }
  return b;
}
// Quantizes to the format; returns what a correct decoder gives back.
Bytes PcmData(const WavFormat& f, const std::vector<float>& samples, std::vector<float>* decoded) {
  Bytes b;
  for (float v : samples) {
    // Floats are stored bit for bit, so the decoder has to return exactly the input, with no
    // quantizing and no clamping.
    if (f.tag == 3) {
      uint32_t u;
      std::memcpy(&u, &v, 4);
      Put32(b, u);
      decoded->push_back(v);
      continue;
    }
    // Full scale is 2^(bits - 1), which is 32768 for 16 bits, so 0.5 is stored as 16384.
    const double full = std::ldexp(1.0, f.bits - 1);
    int64_t q = std::llround(v * full);
    // The positive end has one step less than the negative one. In 8 bits 0.999 rounds to 128,
    // which doesn't fit and becomes 127, while -1.0 is exactly -128.
    q = std::max<int64_t>(-static_cast<int64_t>(full), std::min<int64_t>(static_cast<int64_t>(full) - 1, q));
    decoded->push_back(static_cast<float>(q / full));
    // 8-bit WAV samples are unsigned around 128, so -128..127 becomes 0..255. Wider ones are two's
    // complement, written low byte first by the loop below.
    uint32_t u = static_cast<uint32_t>(f.bits == 8 ? q + 128 : q);
    for (int k = 0; k < f.bits / 8; ++k) b.push_back((u >> (8 * k)) & 0xFF);
  }
  return b;
}
// PcmData appends to its output unconditionally, so a caller that passes no vector gets a local
// one filled and thrown away. A vector passed in should start empty, since it isn't cleared.
Bytes Wav(const WavFormat& f, const std::vector<float>& samples, std::vector<float>* decoded = nullptr) {
  std::vector<float> ignored;
  return Riff({Chunk("fmt ", FmtChunk(f)), Chunk("data", PcmData(f, samples, decoded ? decoded : &ignored))});
}

uint32_t U32At(const Bytes& b, size_t at) {
  // The last byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted
  // by 24 doesn't fit a signed int. The caller must make sure that four bytes exist at this
  // position.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Ogg's page checksum, one bit at a time: the high bit goes first, the start value is zero and
// nothing is inverted at the end.
uint32_t OggCrcBitwise(const Bytes& page) {
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    // Bytes 22 to 25 hold the checksum itself and count as zero, so the result is the same
    // whatever stands there now. FixCrc relies on this to work on a page with a stale checksum.
    uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}
// Both offsets count from the start of the file. The size includes the page header, so the body is
// size - (bodyOffset - offset) bytes long.
struct OggPage {
  size_t offset, size, bodyOffset;
};
// Walks from page to page by the header's own lengths: 27 fixed bytes, then a table whose entry
// count is in byte 26 and whose entries add up to the body size. One segment of 10 bytes gives a
// page of 27 + 1 + 10 = 38 bytes with its body at 28. The input must be well formed, as neither
// the "OggS" mark nor the page's end is checked.
std::vector<OggPage> OggPages(const Bytes& b) {
  std::vector<OggPage> pages;
  size_t pos = 0;
  while (pos + 27 <= b.size()) {
    size_t segs = b[pos + 26], body = 0;
    for (size_t s = 0; s < segs; ++s) body += b[pos + 27 + s];
    pages.push_back({pos, 27 + segs + body, pos + 27 + segs});
    pos += 27 + segs + body;
  }
  return pages;
}
// Must run after the last change to the page, since the checksum covers header and body. The
// page's length has to be unchanged since OggPages measured it.
void FixCrc(Bytes& b, const OggPage& p) {
  Bytes page(b.begin() + p.offset, b.begin() + p.offset + p.size);
  uint32_t crc = OggCrcBitwise(page);
  for (int k = 0; k < 4; ++k) b[p.offset + 22 + k] = (crc >> (8 * k)) & 0xFF;
}
// One page that ends its stream and carries `body` (below 255 bytes).
Bytes OggSinglePage(const Bytes& body) {
  // Version 0, then the flags for the first (0x02) and the last (0x04) page of a stream.
  Bytes b{'O', 'g', 'g', 'S', 0, 0x02 | 0x04};
  for (int k = 0; k < 8; ++k) b.push_back(0);  // granule
  Put32(b, 1234);                              // serial
  Put32(b, 0);                                 // sequence
  Put32(b, 0);                                 // checksum, set below
  b.push_back(1);
  // A table entry below 255 ends the packet, so a single segment can carry the whole body. An
  // entry of 255 would mean that the packet goes on in the next segment.
  b.push_back(static_cast<uint8_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  // OggPages reads the segment table and sizes, so the checksum can be set only once the page is
  // complete.
  FixCrc(b, OggPages(b)[0]);
  return b;
}

// ---- clips made in code ----

std::vector<float> Noise(size_t count, unsigned seed, float amplitude) {
  // A fixed seed gives the same clip on each run, and different seeds give clips that can't be
  // mistaken for each other. Noise also shows a shift of a single frame, which a constant would
  // hide. At amplitude 0.4 two voices reach at most 0.8, below the mixer's clamp.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-amplitude, amplitude);
  std::vector<float> v(count);
  for (float& x : v) x = d(rng);
  return v;
}
// Skips the decoders. Samples are interleaved, so a stereo clip needs two for each frame. At the
// default rate the mixer doesn't resample, and tests can compare output frames with clip samples
// one to one.
AudioClipPtr MakeClip(std::vector<float> samples, int rate = Mixer::sampleRate, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->name = "made";
  c->sampleRate = rate;
  c->channels = channels;
  c->samples = std::move(samples);
  return c;
}

// Compares captured frames [from, to) with expected(frame) on both sides; reports the first miss.
::testing::AssertionResult FramesAre(const AudioCapture& audio, size_t from, size_t to,
                                     const std::function<float(size_t)>& expected, float tolerance = 1e-6f) {
  // A short capture is a failure in itself, reported before the loop would read past its end.
  if (audio.frames() < to) return ::testing::AssertionFailure() << "only " << audio.frames() << " frames captured";
  for (size_t f = from; f < to; ++f) {
    float e = expected(f);
    if (std::fabs(audio.left(f) - e) > tolerance || std::fabs(audio.right(f) - e) > tolerance) {
      return ::testing::AssertionFailure() << "frame " << f << ": expected " << e << ", got " << audio.left(f) << " / "
                                           << audio.right(f);
    }
  }
  return ::testing::AssertionSuccess();
}

// A sine crosses zero twice in a period, hence the division by 2. One crossing more or less in
// 0.25 s moves the result by 2 Hz, so a tolerance of 8 Hz allows about four.
double ZeroCrossingHz(const std::vector<float>& s, int channels, int channel, int rate) {
  int crossings = 0;
  size_t frames = s.size() / channels;
  for (size_t f = 1; f < frames; ++f) {
    if ((s[(f - 1) * channels + channel] < 0) != (s[f * channels + channel] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(frames) / rate);
}
// A full sine of amplitude 0.5 gives 0.5 / sqrt(2), about 0.354. The clip must have at least one
// frame, or the result is NaN.
double Rms(const std::vector<float>& s, int channels, int channel) {
  double sum = 0;
  size_t frames = s.size() / channels;
  for (size_t f = 0; f < frames; ++f) sum += s[f * channels + channel] * s[f * channels + channel];
  return std::sqrt(sum / frames);
}

// A world with one source on one object and the capture running; 1600 frames per step.
class AudioMix : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the world exists before the capture and the object,
  // and go is set before source uses it. Keep this order when adding members.
  World world;
  AudioCapture audio;
  GameObject* go = GameObject::Create("speaker");
  AudioSource* source = go->AddComponent<AudioSource>();
  // One clip is shorter than a step of 1600 frames and the other longer, so a loop of the first
  // wraps inside a step and a one-shot of the second runs across steps.
  AudioClipPtr a = MakeClip(Noise(1000, 1, 0.4f));
  AudioClipPtr b = MakeClip(Noise(2500, 2, 0.4f));
  // What a loop of clip a, started at frame 0, gives at frame f. The 1000 is the clip's length and
  // must change with it.
  float A(size_t f) const { return a->samples[f % 1000]; }
};

// ---- the mixer ----

TEST_F(AudioMix, OneShotOverLoopIsTheSumAndTheLoopGoesOn) {
  source->clip = a;
  source->loop = true;
  source->Play();
  world.Step();
  // Played after one step, the one-shot begins at frame 1600 and its 2500 frames end at 4100, in
  // the middle of the third step. The loop must show no jump at either point.
  source->PlayOneShot(b);
  world.Step(3);
  ASSERT_EQ(audio.frames(), 6400u);
  EXPECT_TRUE(FramesAre(audio, 0, 6400, [&](size_t f) {
    float one = (f >= 1600 && f < 4100) ? b->samples[f - 1600] : 0.0f;
    return A(f) + one;
  }));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Mixer::Get().voiceCount(), 1);  // the one-shot ended on its own
}

TEST_F(AudioMix, PlayRestartsFromTheStartAndTwoPlaysInAFrameGiveOneVoice) {
  auto longer = MakeClip(Noise(2000, 3, 0.4f));
  source->clip = longer;
  source->Play();
  source->Play();
  EXPECT_EQ(Mixer::Get().voiceCount(), 1);
  world.Step();
  source->Play();  // from frame 0 again, not on from frame 1600
  world.Step(2);
  // Past the clip's 2000 frames silence is expected. The restarted voice therefore sounds from
  // 1600 to 3599 and is quiet for the rest of the capture.
  auto at = [&](size_t f) { return f < 2000 ? longer->samples[f] : 0.0f; };
  EXPECT_TRUE(FramesAre(audio, 0, 1600, at));
  EXPECT_TRUE(FramesAre(audio, 1600, 4800, [&](size_t f) { return at(f - 1600); }));
  EXPECT_FALSE(source->isPlaying());  // mixed to its end without a loop
}

TEST_F(AudioMix, PlayDoesNotCutOneShotsAndOneShotsNeverLoop) {
  // The loop flag is already set when the one-shot starts, yet the one-shot must still end after
  // its 2500 frames.
  source->loop = true;
  source->PlayOneShot(b);
  world.Step();
  source->clip = a;
  // Starts the loop at frame 1600 while the one-shot still has 900 frames to go, so a Play that
  // cut it would show from 1600 to 2499.
  source->Play();
  world.Step(2);
  EXPECT_TRUE(FramesAre(audio, 0, 4800, [&](size_t f) {
    float one = f < 2500 ? b->samples[f] : 0.0f;
    return (f >= 1600 ? A(f - 1600) : 0.0f) + one;
  }));
}

TEST_F(AudioMix, StopEndsTheSourceAndItsOneShots) {
  source->clip = a;
  source->loop = true;
  source->Play();
  source->PlayOneShot(b);
  world.Step();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Mixer::Get().voiceCount(), 0);
  world.Step();
  // Shows that there was sound to stop; otherwise the silence in the next step would prove
  // nothing.
  EXPECT_GT(audio.Peak(0, 1600), 0.1f);
  EXPECT_EQ(audio.Peak(1600, 3200), 0.0f);
}

TEST_F(AudioMix, AVoiceKeepsItsClipAndLoopIsReadWhilePlaying) {
  source->clip = a;
  source->loop = true;
  source->Play();
  source->clip = b;  // takes effect at the next Play
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 0, 1600, [&](size_t f) { return A(f); }));
  source->loop = false;  // the current pass is the last: 1600..1999, then silence
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 1600, 3200, [&](size_t f) { return f < 2000 ? A(f) : 0.0f; }));
  EXPECT_FALSE(source->isPlaying());
  // The clip assigned before the first step is picked up here, from its start. It has 2500 frames,
  // so one step stays within it.
  source->Play();
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 3200, 4800, [&](size_t f) { return b->samples[f - 3200]; }));
}

TEST_F(AudioMix, VolumesScaleTheVoicesAndTheSumIsClamped) {
  source->clip = a;
  source->loop = true;
  source->volume = 0.5f;
  source->Play();
  // The one-shot's own volume multiplies the source's: 0.5 * 0.5 = 0.25.
  source->PlayOneShot(b, 0.5f);  // the source's volume applies to one-shots too
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 0, 1600, [&](size_t f) { return 0.5f * A(f) + 0.25f * b->samples[f]; }));
  source->volume = 2.0f;  // read while mixing; clamped to full
  // With the source at full volume and the master at 0.5, the loop is again at 0.5 and the
  // one-shot at 1 * 0.5 * 0.5 = 0.25. The expected factors stay the same although both volumes
  // have changed. An unclamped volume of 2 would double them.
  Mixer::Get().set_masterVolume(0.5f);
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 1600, 2500,
                        [&](size_t f) { return 0.5f * A(f) + 0.25f * b->samples[f]; }));
  // The one-shot ended at frame 2500, so the loop is alone for the rest of the step.
  EXPECT_TRUE(FramesAre(audio, 2500, 3200, [&](size_t f) { return 0.5f * A(f); }));

  // Two loud voices: the sum stops at full scale on both signs.
  Mixer::Get().set_masterVolume(1.0f);
  source->Stop();
  auto loud = MakeClip(std::vector<float>(4000, 0.6f));
  auto loudNegative = MakeClip(std::vector<float>(4000, -0.6f));
  source->volume = 1.0f;
  source->PlayOneShot(loud);
  source->PlayOneShot(loud);
  // The negative clips get a source of their own so that destroying it leaves the positive ones
  // playing. First the sum is 2 * 0.6 - 4 * 0.6 = -1.2, held at -1; afterwards it is 1.2, held at
  // 1. Each clip has 4000 frames and outlasts both steps.
  auto* other = GameObject::Create("other")->AddComponent<AudioSource>();
  other->PlayOneShot(loudNegative);
  other->PlayOneShot(loudNegative);
  other->PlayOneShot(loudNegative);
  other->PlayOneShot(loudNegative);
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 3200, 4800, [](size_t) { return -1.0f; }));
  GameObject::Destroy(&other->gameObject());
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 4800, 6400, [](size_t) { return 1.0f; }));
}

TEST_F(AudioMix, LoopSeamHasNoClick) {
  source->clip = a;
  source->loop = true;
  source->Play();
  world.Step(2);
  // At the clip's own rate the frame after the wrap is the clip's first frame, exactly.
  EXPECT_EQ(audio.left(999), a->samples[999]);
  // Compared for equality: without resampling and at full volume the mix must not alter a sample.
  // Frames 1000, 2000 and 3000 are the starts of the second, third and fourth pass.
  EXPECT_EQ(audio.left(1000), a->samples[0]);
  EXPECT_EQ(audio.left(2000), a->samples[0]);
  EXPECT_EQ(audio.right(3000), a->samples[0]);

  // Resampled, the frame between the last and the first interpolates between them, not to zero.
  source->Stop();
  // Clearing starts the capture's frame count at 0 again, so the expectations below count from the
  // new Play.
  audio.Clear();
  // At half the output rate each clip frame covers two output frames and the loop wraps at output
  // frame 2000. Frame 1999 lies halfway between s[999] and s[0].
  auto half = MakeClip(Noise(1000, 4, 0.4f), 24000);
  source->clip = half;
  source->Play();
  world.Step(2);
  const auto& s = half->samples;
  EXPECT_TRUE(FramesAre(audio, 0, 3200, [&](size_t f) {
    size_t i = (f / 2) % 1000;
    return f % 2 == 0 ? s[i] : s[i] + (s[(i + 1) % 1000] - s[i]) * 0.5f;
  }));
}

TEST_F(AudioMix, ResampledClipLastsItsLengthAtTheOutputRate) {
  // A 22050 Hz clip of 1 s: 48000 output frames, then silence.
  std::vector<float> ramp(22050);
  // The ramp starts at 0.1 and not at 0, so that each sounding frame differs from silence and can
  // be counted below.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.1f + 0.8f * static_cast<float>(i) / ramp.size();
  source->clip = MakeClip(ramp, 22050);
  source->Play();
  world.Step(60);  // 2 s
  ASSERT_EQ(audio.frames(), 96000u);
  size_t sounding = 0;
  for (size_t f = 0; f < audio.frames(); ++f) sounding += audio.left(f) != 0.0f;
  EXPECT_EQ(sounding, 48000u);
  EXPECT_EQ(audio.Peak(48000, 96000), 0.0f);
  EXPECT_FALSE(source->isPlaying());
  // Linear interpolation between neighbouring clip frames.
  EXPECT_TRUE(FramesAre(audio, 0, 47000, [&](size_t f) {
    // Output frame 1000 falls at clip position 459.375, so it is 0.375 of the way from clip frame
    // 459 to 460. The check stops at 47000, near position 21590, where i + 1 is still inside the
    // ramp.
    double pos = static_cast<double>(f) * 22050 / 48000;
    size_t i = static_cast<size_t>(pos);
    return static_cast<float>(ramp[i] + (ramp[i + 1] - ramp[i]) * (pos - i));
  }, 1e-5f));
}

TEST_F(AudioMix, StereoKeepsItsSidesAndMonoFeedsBoth) {
  source->PlayOneShot(a);
  world.Step();
  EXPECT_TRUE(FramesAre(audio, 0, 1600, [&](size_t f) { return f < 1000 ? A(f) : 0.0f; }));  // left and right
  // A stereo clip at half the output rate: each side interpolates between its own frames.
  audio.Clear();
  std::vector<float> st = Noise(2 * 1000, 6, 0.4f);
  source->PlayOneShot(MakeClip(st, 24000, 2));
  world.Step();
  for (size_t f = 0; f < 1600; ++f) {
    // 1600 output frames reach just below clip frame 800 of 1000, so the neighbour at i + 1 exists
    // throughout. The two sides are separate noise, so a swap or a blend between them would show.
    size_t i = f / 2;
    for (int side = 0; side < 2; ++side) {
      float a0 = st[2 * i + side], a1 = st[2 * (i + 1) + side];
      float expected = f % 2 == 0 ? a0 : a0 + (a1 - a0) * 0.5f;
      ASSERT_NEAR(side == 0 ? audio.left(f) : audio.right(f), expected, 1e-6f) << "frame " << f << " side " << side;
    }
  }
}

TEST_F(AudioMix, TimeScaleDoesNotSlowAudio) {
  source->clip = a;
  source->loop = true;
  source->Play();
  // With game time stopped each step must still bring 1600 frames of sound, since the mix follows
  // real time.
  Time::set_timeScale(0.0f);
  world.Step(2);
  EXPECT_TRUE(FramesAre(audio, 0, 3200, [&](size_t f) { return A(f); }));
}

TEST_F(AudioMix, NothingToPlayIsQuiet) {
  // A null clip, a clip without samples and a source without a clip must all leave the mixer
  // without a voice.
  source->PlayOneShot(nullptr);
  source->PlayOneShot(MakeClip({}));
  source->Play();  // no clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Mixer::Get().voiceCount(), 0);
  source->clip = a;
  source->Play();
  // The voice started just before still plays at this point; the next Play has to end it even
  // though it has nothing to start.
  source->clip = nullptr;
  source->Play();  // without a clip Play only stops
  EXPECT_FALSE(source->isPlaying());
  world.Step();
  EXPECT_EQ(audio.Peak(0, 1600), 0.0f);
}

TEST_F(AudioMix, VoiceLimitDropsTheOldestOneShot) {
  source->clip = a;
  source->loop = true;
  source->Play();
  // With the loop, this asks for maxVoices + 7 voices, so the seven oldest one-shots have to go.
  // The loop is older than all of them and must stay. The first one-shot is loud, so if it were
  // kept the sum would be off by about 0.5, far above the tolerance.
  for (int i = 0; i < Mixer::maxVoices + 6; ++i) {
    source->PlayOneShot(MakeClip(std::vector<float>(4000, i == 0 ? 0.5f : 0.001f)));
  }
  EXPECT_EQ(Mixer::Get().voiceCount(), Mixer::maxVoices);
  EXPECT_TRUE(source->isPlaying());
  world.Step();
  // The loud first one-shot was among the dropped: 63 quiet ones over the loop remain.
  EXPECT_TRUE(FramesAre(audio, 0, 1600, [&](size_t f) { return A(f) + 0.063f; }, 1e-4f));
}

// A backend with sound queued far ahead plays a new one-shot over the queue (AudioPacer::Fresh),
// ending where the queue ends; the next top-up goes on with it. Heard together, that is the
// loop with the one-shot started 1200 frames before the queue's end, with no seam in either.
TEST_F(AudioMix, NewVoicesOverTheQueueGoOnWhereItEnds) {
  source->clip = a;
  source->loop = true;
  source->Play();
  AudioPacer pacer;
  // Taken as a copy, because the later chunks are added to it and appended. Chunks are interleaved
  // stereo: 3000 frames are 6000 values.
  std::vector<float> heard = pacer.TopUp(3000);
  // Once a top-up has mixed a voice it no longer counts as new, so the loop must not be played
  // over the queue a second time.
  EXPECT_FALSE(Mixer::Get().hasNew());
  const std::vector<float>& quiet = pacer.Fresh(500);  // nothing new: silence, the loop stands still
  EXPECT_EQ(quiet.size(), 1000u);
  EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float v) { return v == 0.0f; }));
  source->PlayOneShot(b);
  EXPECT_TRUE(Mixer::Get().hasNew());
  const std::vector<float>& over = pacer.Fresh(1200);
  ASSERT_EQ(pacer.frames(), 1200);
  // The last 1200 of 3000 queued frames begin at frame 1800, which is value 3600. Adding here
  // stands for the backend playing both at once.
  for (size_t k = 0; k < over.size(); ++k) heard[(3000 - 1200) * 2 + k] += over[k];
  EXPECT_FALSE(Mixer::Get().hasNew());
  // Goes on with the loop from its frame 3000 and the one-shot from its frame 1200. If Fresh had
  // moved the loop on, or this had restarted the one-shot, the comparison would fail at frame
  // 3000.
  const std::vector<float>& next = pacer.TopUp(2000);
  heard.insert(heard.end(), next.begin(), next.end());
  ASSERT_EQ(heard.size(), 2u * 5000);
  for (size_t f = 0; f < 5000; ++f) {
    float e = A(f) + (f >= 1800 && f < 4300 ? b->samples[f - 1800] : 0.0f);
    ASSERT_NEAR(heard[2 * f], e, 1e-6f) << "frame " << f;
    ASSERT_NEAR(heard[2 * f + 1], e, 1e-6f) << "frame " << f;
  }
}

TEST_F(AudioMix, PlayOnAwakeStartsWhenTheObjectWakes) {
  GameObject* later = GameObject::Create("later");
  // Deactivated before the component is added, so that the source doesn't wake before its clip and
  // flag are set.
  later->SetActive(false);
  auto* s = later->AddComponent<AudioSource>();
  s->clip = a;
  s->playOnAwake = true;
  world.Step();
  EXPECT_FALSE(s->isPlaying());
  later->SetActive(true);
  // Checked without a step in between: activation itself has to start the voice.
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioMix, ResetDropsEveryVoiceAndTheMasterVolume) {
  source->clip = a;
  source->loop = true;
  source->Play();
  // A value other than the default, so that the check after Reset shows it was put back.
  Mixer::Get().set_masterVolume(0.3f);
  Runtime::Get().Reset();
  EXPECT_EQ(Mixer::Get().voiceCount(), 0);
  EXPECT_EQ(Mixer::Get().masterVolume(), 1.0f);
}

// Disabling, deactivating (the object or a parent) and destroying all silence a source at once,
// and it stays silent until it is played again.
TEST(AudioSilence, DisabledInactiveOrDestroyedSourcesAreSilent) {
  enum Way { Disable, Deactivate, DeactivateParent, Destroy };
  for (Way way : {Disable, Deactivate, DeactivateParent, Destroy}) {
    SCOPED_TRACE(way);
    World world;
    AudioCapture audio;
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("speaker");
    go->transform().SetParent(&parent->transform());
    auto* source = go->AddComponent<AudioSource>();
    // Far longer than the four steps taken here, so silence can't come from the one-shot ending on
    // its own.
    auto clip = MakeClip(std::vector<float>(100000, 0.3f));
    source->clip = clip;
    source->loop = true;
    source->Play();
    source->PlayOneShot(clip);
    world.Step();
    EXPECT_NEAR(audio.left(10), 0.6f, 1e-6f);
    switch (way) {
      case Disable: source->set_enabled(false); break;
      case Deactivate: go->SetActive(false); break;
      case DeactivateParent: parent->SetActive(false); break;
      case Destroy: GameObject::Destroy(go); break;
    }
    // Checked before the next step, so the voices must go with the change itself and not at the
    // next mix.
    EXPECT_EQ(Mixer::Get().voiceCount(), 0);
    // A destroyed source must not be touched again. The others are, to show that neither Play nor
    // PlayOneShot makes a voice while the source is silenced.
    if (way != Destroy) {
      EXPECT_FALSE(source->isPlaying());
      source->Play();
      source->PlayOneShot(clip);
      EXPECT_EQ(Mixer::Get().voiceCount(), 0);
    }
    world.Step();
    EXPECT_EQ(audio.Peak(1600, 3200), 0.0f);
    if (way == Destroy) continue;
    // All three switches are set back whichever one was used, which spares a second switch over
    // the ways.
    source->set_enabled(true);
    go->SetActive(true);
    parent->SetActive(true);
    world.Step();
    // Enabling must not resume the old voices, although the source still has its clip and its loop
    // flag.
    EXPECT_EQ(audio.Peak(3200, 4800), 0.0f);
    source->Play();
    world.Step();
    // 0.3 and not 0.6: the loop alone is back, and the one-shot from before is gone for good.
    EXPECT_NEAR(audio.Peak(4800, 6400), 0.3f, 1e-6f);
  }
}

// The capture pulls the frame's real step × 48000 frames, carrying fractions between frames.
TEST(AudioCaptureCount, FramesFollowTheRealStep) {
  // The last case needs the carried fraction: 0.0123 * 48000 is 590.4 frames a step, or 59040 in
  // 100 steps. Dropping the fraction each time would give 59000, far outside the tolerance of one
  // frame.
  struct Case {
    float step;
    int frames;
    size_t expected;
  } cases[] = {{1.0f / 30, 30, 48000}, {1.0f / 60, 90, 72000}, {0.1f, 7, 33600}, {0.0123f, 100, 59040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    World world;
    world.set_frameTime(c.step);
    AudioCapture audio;
    // Built with false, this capture must stay empty while the other one fills from the same frame
    // loop.
    AudioCapture pullOnly(false);
    world.Step(c.frames);
    EXPECT_NEAR(static_cast<double>(audio.frames()), static_cast<double>(c.expected), 1.0);
    EXPECT_EQ(pullOnly.frames(), 0u);
    const size_t before = audio.frames();
    AudioCapture::Pull(123);  // outside the frame loop
    EXPECT_EQ(audio.frames(), before + 123);
  }
}

// ---- decoding ----

TEST(AudioDecode, WavSampleFormats) {
  // Includes both ends of the range and 1/128, a single step in 8 bits. The count is even, so the
  // stereo cases get whole frames.
  const std::vector<float> values{0.0f, 0.5f, -0.5f, 0.999f, -1.0f, 0.25f, -0.125f, 0.0078125f};
  struct Case {
    WavFormat format;
    float tolerance;
  } cases[] = {
      {{1, 8, 1, 22050}, 1.0f / 128},       {{1, 16, 2, 44100}, 1.0f / 32768}, {{1, 24, 1, 48000}, 1e-6f},
      {{1, 32, 2, 8000}, 1e-7f},            {{3, 32, 2, 96000}, 0.0f},         {{1, 16, 1, 44100, true}, 1.0f / 32768},
      {{3, 32, 1, 32000, true}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.format.tag << " bits " << c.format.bits << " channels "
                                    << c.format.channels << (c.format.extensible ? " extensible" : ""));
    std::vector<float> expected;
    auto clip = AudioClip::Decode(Wav(c.format, values, &expected), "tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "tone");
    EXPECT_EQ(clip->sampleRate, c.format.rate);
    EXPECT_EQ(clip->channels, c.format.channels);
    ASSERT_EQ(clip->samples.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(clip->samples[i], expected[i]) << i;  // exactly the quantized value
      // The exact check relies on PcmData's own arithmetic; this one compares with the input, so
      // an error shared by writer and decoder would still show.
      EXPECT_NEAR(clip->samples[i], values[i], c.tolerance) << i;
    }
  }
}

TEST(AudioDecode, WavChunksInAnyOrderPaddingAndPartialFrames) {
  WavFormat f{1, 16, 2, 44100};
  std::vector<float> decoded;
  Bytes data = PcmData(f, {0.5f, -0.5f, 0.25f, -0.25f}, &decoded);
  // A stereo 16-bit frame has 4 bytes, so the ninth byte starts a frame that never ends. It also
  // makes the chunk odd, and Chunk pads it.
  data.push_back(0x12);  // a partial frame: dropped
  // The sample data comes before the format that describes it, so the decoder can't convert it on
  // sight. The 5-byte LIST chunk puts the data one byte off if its pad isn't skipped.
  Bytes bytes = Riff({Chunk("LIST", Bytes(5, 'x')), Chunk("data", data), Chunk("fact", Bytes(4, 0)),
                      Chunk("fmt ", FmtChunk(f))});
  auto clip = AudioClip::Decode(bytes, "odd");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, decoded);
  EXPECT_FLOAT_EQ(clip->length(), 2.0f / 44100);

  // The last chunk's pad byte may be missing.
  Bytes unpadded = Riff({Chunk("fmt ", FmtChunk({1, 8, 1, 8000})), Chunk("data", Bytes{128, 255, 0}, false)});
  clip = AudioClip::Decode(unpadded, "unpadded");
  ASSERT_TRUE(clip);
  // 8-bit samples are centred on 128: 128 is 0, 255 is 127/128 and 0 is -1.
  EXPECT_EQ(clip->samples, (std::vector<float>{0.0f, 127.0f / 128, -1.0f}));
}

TEST(AudioDecode, MalformedInputGivesNothingAndAWarning) {
  const WavFormat mono{};
  const Bytes samples(200, 0);
  Bytes truncatedData = Riff({Chunk("fmt ", FmtChunk(mono)), Chunk("data", samples)});
  // The chunk still claims 200 bytes while 190 are there.
  truncatedData.resize(truncatedData.size() - 10);
  Bytes truncatedList = Riff({Chunk("fmt ", FmtChunk(mono)), Chunk("data", samples), Chunk("LIST", Bytes(40, 1))});
  // The sound data is complete here; a cut in a later chunk that carries no sound must be refused
  // all the same.
  truncatedList.resize(truncatedList.size() - 1);
  Bytes trailing = Riff({Chunk("fmt ", FmtChunk(mono)), Chunk("data", samples)});
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
  Bytes shortFmt = Chunk("fmt ", FmtChunk(mono));
  // 8 bytes of chunk header and 14 of body. The size field is set to match, so the chunk is too
  // short for a format but not truncated.
  shortFmt.resize(8 + 14);
  shortFmt[4] = 14;
  WavFormat ext{1, 16, 1, 48000, true};
  Bytes shortExt = FmtChunk(ext);
  // Keeps the extension's size field, which still says 22, but nothing of the extension itself.
  shortExt.resize(18);
  Bytes ogg = ReadFile(kFixtures + "sine440-mono-22050.ogg");
  ASSERT_FALSE(ogg.empty());
  auto pages = OggPages(ogg);
  ASSERT_GE(pages.size(), 3u);
  // Cut exactly between two pages, so each remaining page is whole and has a valid checksum. What
  // gives the cut away is that no page ends the stream.
  Bytes lastPageGone(ogg.begin(), ogg.begin() + pages.back().offset);
  Bytes flipped = ogg;
  // One flipped bit in the body, with the checksum left as it was.
  flipped[pages.back().bodyOffset + 17] ^= 0x10;
  // The comment header ("\x03vorbis", vendor length, vendor, count, ...) opens the second page.
  ASSERT_EQ(ogg[pages[1].bodyOffset], 3);
  // Overwrites a 32-bit length or count with its largest value and then repairs the checksum, so
  // that the page is accepted and the comment header's own bounds are tested.
  auto lyingComments = [&](size_t at) {
    Bytes b = ogg;
    for (int k = 0; k < 4; ++k) b[pages[1].bodyOffset + at + k] = 0xFF;
    FixCrc(b, pages[1]);
    return b;
  };
  // The vendor length follows the 7 bytes of "\x03vorbis" and the vendor text begins at 11, which
  // puts the comment count at 11 + vendorLength.
  const size_t vendorLength = U32At(ogg, pages[1].bodyOffset + 7);

  // The warning is a part of the expected text, so each case shows that its input was refused for
  // the intended reason and not an earlier one.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* warning;
  } cases[] = {
      {"empty", {}, "not an OGG or WAV file"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not an OGG or WAV file"},
      {"RIFF alone", Bytes{'R', 'I', 'F', 'F'}, "not WAVE"},
      {"RIFF AVI", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not WAVE"},
      {"no chunks", Riff({}), "no format chunk"},
      {"no fmt", Riff({Chunk("data", samples)}), "no format chunk"},
      {"no data", Riff({Chunk("fmt ", FmtChunk(mono))}), "no sample data"},
      {"short fmt", Riff({shortFmt, Chunk("data", samples)}), "format chunk is too short"},
      {"short extensible", Riff({Chunk("fmt ", shortExt), Chunk("data", samples)}), "too short"},
      {"ADPCM", Riff({Chunk("fmt ", FmtChunk({2, 4, 1, 22050}, 1)), Chunk("data", samples)}), "encoding 2"},
      {"3 channels", Riff({Chunk("fmt ", FmtChunk({1, 16, 3, 48000})), Chunk("data", samples)}), "3 channels"},
      {"0 channels", Riff({Chunk("fmt ", FmtChunk({1, 16, 0, 48000})), Chunk("data", samples)}), "0 channels"},
      {"12 bits", Riff({Chunk("fmt ", FmtChunk({1, 12, 1, 48000}, 2)), Chunk("data", samples)}), "12 bits"},
      {"64-bit float", Riff({Chunk("fmt ", FmtChunk({3, 64, 1, 48000})), Chunk("data", samples)}), "64 bits"},
      {"rate 0", Riff({Chunk("fmt ", FmtChunk({1, 16, 1, 0})), Chunk("data", samples)}), "sample rate 0"},
      {"block size", Riff({Chunk("fmt ", FmtChunk(mono, 4)), Chunk("data", samples)}), "block size"},
      {"truncated data", truncatedData, "truncated WAV sample data"},
      {"truncated chunk", truncatedList, "truncated WAV chunk"},
      {"trailing bytes", trailing, "truncated WAV chunk header"},
      {"OggS alone", Bytes{'O', 'g', 'g', 'S'}, "truncated Ogg page"},
      {"Ogg garbage", [] { Bytes b{'O', 'g', 'g', 'S'}; b.resize(300, 0xAB); return b; }(), "Ogg page"},
      {"Ogg without its last page", lastPageGone, "truncated Ogg stream"},
      {"Ogg damaged", flipped, "checksum"},
      {"vendor length past the header", lyingComments(7), "damaged Vorbis comment header"},
      {"comment count past the header", lyingComments(11 + vendorLength), "damaged Vorbis comment header"},
      {"Ogg but not Vorbis", OggSinglePage(Bytes{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2}), "not an Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the line count below covers one Decode: a refusal logs
    // exactly one warning.
    LogCapture log;
    EXPECT_EQ(AudioClip::Decode(c.bytes, "bad"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("Audio clip \"bad\": "), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.warning), std::string::npos) << log.lines()[0].text;
  }
}

// Random, truncated and damaged bytes never crash the decoders; a cut file is always refused.
TEST(AudioDecode, FuzzedBytes) {
  LogCapture log;
  // The fixed seed repeats the same inputs on each run, so a failing iteration can be reproduced.
  std::mt19937 rng(20240611);
  auto randomBytes = [&](size_t n) {
    Bytes b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    return b;
  };
  const Bytes riffHead = Riff({Chunk("fmt ", FmtChunk({}))});
  for (int i = 0; i < 3000; ++i) {
    Bytes b = randomBytes(rng() % 600);
    // A third of the inputs stay plain noise, a third follow a valid format chunk and a third
    // follow the start of an Ogg page. Plain noise would rarely get past the first bytes of a
    // decoder.
    switch (i % 3) {
      case 1: b.insert(b.begin(), riffHead.begin(), riffHead.end()); break;
      case 2: b.insert(b.begin(), {'O', 'g', 'g', 'S', 0}); break;
    }
    auto clip = AudioClip::Decode(b, "fuzz");
    if (clip) {
      // Noise may happen to decode, and then the samples must still be in range. NaN fails too,
      // since both comparisons are false for it.
      for (float s : clip->samples) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
  }

  std::vector<float> ignored;
  const Bytes wav = Wav({1, 16, 2, 44100}, Noise(64, 5, 0.9f), &ignored);
  const Bytes ogg = ReadFile(kFixtures + "sine440-660-stereo-48000.ogg");
  ASSERT_FALSE(ogg.empty());
  for (const Bytes* whole : {&wav, &ogg}) {
    ASSERT_TRUE(AudioClip::Decode(*whole, "whole"));
    // The WAV is 172 bytes long and is cut at each length from 0 up; the larger Ogg file is cut at
    // every fifth.
    for (size_t n = 0; n < whole->size(); n += (whole == &wav ? 1 : 5)) {
      Bytes cut(whole->begin(), whole->begin() + n);
      // Clears the previous cut's warning, so the count below belongs to this one.
      log.Clear();
      EXPECT_EQ(AudioClip::Decode(cut, "cut"), nullptr) << n;
      EXPECT_EQ(log.lines().size(), 1u) << n;
    }
    for (int i = 0; i < 300; ++i) {
      Bytes damaged = *whole;
      damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      // The result is ignored on purpose: a flipped bit in a sample is still a valid WAV.
      // Surviving the call is the test.
      AudioClip::Decode(damaged, "damaged");
    }
  }

  // Damage behind valid checksums reaches the Vorbis decoder itself.
  const auto pages = OggPages(ogg);
  for (int i = 0; i < 400; ++i) {
    Bytes damaged = ogg;
    const OggPage& p = pages[rng() % pages.size()];
    size_t bodySize = p.size - (p.bodyOffset - p.offset);
    // An empty body has no byte to damage, and the modulo below would divide by zero.
    if (bodySize == 0) continue;
    // Changes one to four bytes inside the body and leaves the segment table alone, so the page
    // keeps its length and FixCrc can still use p.
    for (int k = 0; k < 1 + i % 4; ++k) damaged[p.bodyOffset + rng() % bodySize] = static_cast<uint8_t>(rng());
    FixCrc(damaged, p);
    auto clip = AudioClip::Decode(damaged, "damaged");
    if (clip) {
      EXPECT_LE(clip->channels, 2);
      for (float s : clip->samples) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
  }
}

TEST(AudioDecode, OggVorbisFixtures) {
  // Made with: sox -n -r 22050 -c 1 -b 16 m.wav synth 0.25 sine 440 vol 0.5; oggenc -q 0
  auto mono = AudioClip::Decode(ReadFile(kFixtures + "sine440-mono-22050.ogg"), "mono");
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->sampleRate, 22050);
  // 0.25 s at 22050 Hz is 5512.5 frames. Vorbis decodes in whole blocks, so an exact count shows
  // that the surplus at the stream's end was trimmed.
  EXPECT_EQ(mono->frameCount(), 5512u);  // 0.25 s, exactly as encoded
  EXPECT_NEAR(ZeroCrossingHz(mono->samples, 1, 0, 22050), 440.0, 8.0);
  EXPECT_NEAR(Rms(mono->samples, 1, 0), 0.5 / std::sqrt(2.0), 0.03);

  // sox -n -r 48000 -c 2 -b 16 s.wav synth 0.2 sine 440 sine 660 vol 0.5; oggenc -q 0
  auto stereo = AudioClip::Decode(ReadFile(kFixtures + "sine440-660-stereo-48000.ogg"), "stereo");
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->sampleRate, 48000);
  EXPECT_EQ(stereo->frameCount(), 9600u);
  // The sides carry different tones, so swapped channels would fail here and in the next check.
  EXPECT_NEAR(ZeroCrossingHz(stereo->samples, 2, 0, 48000), 440.0, 8.0);
  EXPECT_NEAR(ZeroCrossingHz(stereo->samples, 2, 1, 48000), 660.0, 8.0);
  EXPECT_NEAR(Rms(stereo->samples, 2, 1), 0.5 / std::sqrt(2.0), 0.03);

  // Played at the output rate, the mix is the decoded clip, side by side.
  World world;
  AudioCapture audio;
  GameObject::Create("speaker")->AddComponent<AudioSource>()->PlayOneShot(stereo);
  // Seven steps give 11200 frames, enough for the clip's 9600 and some silence after it.
  world.Step(7);
  for (size_t f = 0; f < 9600; f += 37) {
    ASSERT_EQ(audio.left(f), stereo->samples[2 * f]);
    ASSERT_EQ(audio.right(f), stereo->samples[2 * f + 1]);
  }
  EXPECT_EQ(audio.Peak(9600, audio.frames()), 0.0f);
}

TEST(AudioDecode, LoadFindsOggThenWavUnderTheAssetRoot) {
  World world;
  namespace fs = std::filesystem;
  // The asset root is shared by the whole process, so it is saved here and put back at the end for
  // the tests that follow.
  const std::string previousRoot = Assets::root();
  const fs::path root = fs::path(world.dataFolder()) / "assets";
  fs::create_directories(root / "audio");
  auto write = [&](const char* name, const Bytes& b) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(root / "audio" / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  };
  write("1.ogg", ReadFile(kFixtures + "sine440-mono-22050.ogg"));
  write("2.wav", Wav({1, 16, 2, 44100}, {0.5f, -0.5f}));
  write("3.ogg", Bytes{'n', 'o', 'p', 'e'});
  write("4.wav", Wav({1, 16, 2, 44100}, {0.5f, -0.5f}));
  // Two files with the same name but different channel counts, mono Ogg and stereo WAV, so the
  // loaded clip tells which was taken.
  write("4.ogg", ReadFile(kFixtures + "sine440-mono-22050.ogg"));
  Assets::SetRoot(root.string());

  LogCapture log;
  auto first = AudioClip::Load("audio/1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "1");
  EXPECT_EQ(first->sampleRate, 22050);
  auto second = AudioClip::Load("audio/2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name, "2");
  EXPECT_EQ(second->channels, 2);
  auto fourth = AudioClip::Load("audio/4");
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->channels, 1);  // the .ogg wins over the .wav
  auto named = AudioClip::Load("audio/2.wav");
  ASSERT_TRUE(named);
  // An extension given in the path is used to find the file but left out of the clip's name.
  EXPECT_EQ(named->name, "2");
  EXPECT_EQ(AudioClip::Load("audio/11"), nullptr);  // missing: nothing, and no warning
  auto warnings = [&] {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
  };
  EXPECT_EQ(warnings(), 0);
  EXPECT_EQ(AudioClip::Load("audio/3"), nullptr);   // not audio: nothing and a warning
  EXPECT_TRUE(log.HasWarning("Audio clip \"3\": not an OGG or WAV file"));
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(AudioClip::Load("../audio/1"), nullptr);
  Assets::SetRoot(previousRoot);
}

// A backend's decoded clips: Load takes the source's clip for a file it has, and decodes the
// others itself; a file that is missing is not asked for.
TEST(AudioDecode, LoadTakesADecodedSourcesClipAndDecodesTheRest) {
  World world;
  namespace fs = std::filesystem;
  const std::string previousRoot = Assets::root();
  const fs::path root = fs::path(world.dataFolder()) / "assets";
  fs::create_directories(root / "audio");
  const Bytes wav = Wav({1, 16, 2, 44100}, {0.5f, -0.5f});
  for (const char* name : {"1.wav", "2.wav"})
    std::ofstream(root / "audio" / name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
  Assets::SetRoot(root.string());
  auto ready = std::make_shared<AudioClip>();
  ready->name = "1";
  ready->sampleRate = 48000;
  // One sample at 48000 Hz, unlike the files' stereo at 44100 Hz, so this clip can't be confused
  // with a decoded one.
  ready->samples = {0.25f};
  std::vector<std::string> asked;
  // The source is asked with the full path, extension included, and a null answer leaves the
  // decoding to Load. The lambda refers to locals of this test, so it must be removed before they
  // go out of scope.
  AudioClip::SetDecodedSource([&](const std::string& file) -> AudioClipPtr {
    asked.push_back(file);
    return file == (root / "audio" / "1.wav").string() ? ready : nullptr;
  });
  EXPECT_EQ(AudioClip::Load("audio/1"), ready);
  auto other = AudioClip::Load("audio/2");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->sampleRate, 44100);
  EXPECT_EQ(AudioClip::Load("audio/3"), nullptr);
  // Three loads but two questions: the third file doesn't exist, and looking for an .ogg before
  // the .wav must not ask either.
  EXPECT_EQ(asked.size(), 2u);
  AudioClip::SetDecodedSource(nullptr);
  // Without the source Load decodes the file itself, so the ready clip must not have been kept for
  // later loads.
  EXPECT_NE(AudioClip::Load("audio/1"), ready);
  Assets::SetRoot(previousRoot);
}

}  // namespace
