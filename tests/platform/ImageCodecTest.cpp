// Image decoding and encoding: the PngSuite conformance images, hostile and broken bytes, the
// size limits, and texture assets by path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/headless/World.h"
#include "support/TestData.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

uint32_t BE32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Recomputes every chunk's CRC, so that altered bytes reach the decoder proper.
void FixPngCrcs(std::vector<uint8_t>& png) {
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    uint32_t len = BE32(&png[pos]);
    if (len > png.size() - pos - 12) return;
    PutBE32(&png[pos + 8 + len], Crc32(&png[pos + 4], len + 4));
    pos += len + 12;
  }
}

TexturePtr Pattern(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  auto t = MakeTexture(w, h, "pattern");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->at(x, y) = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                     static_cast<uint8_t>(rng())};
  t->Apply();
  return t;
}

// A JPEG (written by the encoder the engine links) of a w × h image whose top half is red and
// bottom half blue, rows given top-down as files store them.
std::vector<uint8_t> TwoBandJpeg(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      bool top = y < h / 2;
      p[0] = top ? 230 : 20;
      p[1] = 30;
      p[2] = top ? 20 : 220;
    }
  std::vector<uint8_t> out;
  auto append = [](void* ctx, void* data, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
  };
  stbi_write_jpg_to_func(append, &out, w, h, 3, rgb.data(), 95);
  return out;
}

fs::path PngSuite() { return testdata::Folder() / "pngsuite"; }

// Compares a decoded texture with reference pixels (a flat r, g, b, a array, rows top-down).
// `shift` reduces the reference's values (8 for 16-bit ones); `tolerance` is per channel.
void ExpectPixels(const Texture& t, const nlohmann::json& want, int shift, int tolerance, const std::string& what) {
  ASSERT_EQ(want.size(), static_cast<size_t>(t.width()) * t.height() * 4) << what;
  int bad = 0;
  for (int y = 0; y < t.height() && bad < 3; ++y)
    for (int x = 0; x < t.width() && bad < 3; ++x) {
      size_t i = (static_cast<size_t>(y) * t.width() + x) * 4;
      Rgba8 g = t.at(x, t.height() - 1 - y);
      int got[4] = {g.r, g.g, g.b, g.a};
      for (int k = 0; k < 4; ++k) {
        int w = want[i + k].get<int>() >> shift;
        if (std::abs(got[k] - w) > tolerance) {
          ++bad;
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " from the top, channel " << k << ": got " << got[k]
                        << " want " << w;
          break;
        }
      }
    }
}

TEST(ImageCodec, PngSuiteImagesDecodeToTheirReferencePixels) {
  if (!fs::is_directory(PngSuite() / "png")) GTEST_SKIP() << testdata::Missing("PngSuite", PngSuite() / "png");
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(PngSuite() / "png")) {
    std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".png" || stem[0] == 'x') continue;
    SCOPED_TRACE(stem);
    std::vector<uint8_t> bytes = ReadFile(entry.path());
    ASSERT_GT(bytes.size(), 25u);
    bool sixteen = bytes[24] == 16;  // IHDR bit depth
    fs::path ref = PngSuite() / "json" / (stem + ".json");
    ASSERT_TRUE(fs::exists(ref)) << "no reference pixels";
    TexturePtr t = ImageCodec::Decode(bytes, stem);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), stem);
    // 16-bit channels keep their high byte. The suite's own 8-bit reductions of some 16-bit
    // images round differently, so those agree to within one step.
    ExpectPixels(*t, nlohmann::json::parse(ReadFile(ref)), sixteen ? 8 : 0, 0, ref.filename().string());
    fs::path to8 = PngSuite() / "json" / (stem + "_to8.json");
    if (sixteen && fs::exists(to8)) ExpectPixels(*t, nlohmann::json::parse(ReadFile(to8)), 0, 1, to8.filename().string());
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(ImageCodec, PngSuiteCorruptImagesAreRefused) {
  if (!fs::is_directory(PngSuite() / "png")) GTEST_SKIP() << testdata::Missing("PngSuite", PngSuite() / "png");
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(PngSuite() / "png")) {
    std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".png" || stem[0] != 'x') continue;
    LogCapture log;
    EXPECT_FALSE(ImageCodec::Decode(ReadFile(entry.path()), stem)) << stem;
    EXPECT_TRUE(log.Contains("Cannot decode the image " + stem)) << stem;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST(ImageCodec, PngRoundTripKeepsPixelsAndPutsTheTopRowFirst) {
  TexturePtr t = Pattern(23, 17, 5);
  std::vector<uint8_t> png = ImageCodec::EncodePng(*t);
  ASSERT_FALSE(png.empty());
  TexturePtr back = ImageCodec::Decode(png, "back");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width(), 23);
  ASSERT_EQ(back->height(), 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) ASSERT_EQ(back->at(x, y), t->at(x, y)) << x << "," << y;
  EXPECT_GT(back->version(), 0u);  // applied

  // Read by another decoder, the file's first row is the texture's highest one.
  int w, h, n;
  stbi_uc* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::memcmp(raw, &t->at(0, 16), 23 * 4), 0);
  stbi_image_free(raw);

  EXPECT_TRUE(ImageCodec::EncodePng(Texture(0, 0)).empty());
}

TEST(ImageCodec, JpegDecodesTopRowHighest) {
  std::vector<uint8_t> jpg = TwoBandJpeg(32, 24);
  ASSERT_GT(jpg.size(), 100u);
  TexturePtr t = ImageCodec::Decode(jpg, "bands");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->width(), 32);
  ASSERT_EQ(t->height(), 24);
  Rgba8 top = t->at(16, 20), bottom = t->at(16, 3);
  EXPECT_NEAR(top.r, 230, 12);
  EXPECT_NEAR(top.b, 20, 12);
  EXPECT_NEAR(bottom.r, 20, 12);
  EXPECT_NEAR(bottom.b, 220, 12);
  EXPECT_EQ(top.a, 255);
}

TEST(ImageCodec, SizeLimitsAreCheckedBeforeDecoding) {
  // A real 1 × 1 PNG whose header is made to claim a larger size (with a correct CRC).
  std::vector<uint8_t> tiny = ImageCodec::EncodePng(*Pattern(1, 1, 1));
  ASSERT_EQ(std::string(tiny.begin() + 12, tiny.begin() + 16), "IHDR");
  auto claim = [&](uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = tiny;
    PutBE32(&b[16], w);
    PutBE32(&b[20], h);
    FixPngCrcs(b);
    return b;
  };
  struct Case {
    uint32_t w, h;
  } tooLarge[] = {{9000, 1}, {1, ImageCodec::kMaxSide + 1}, {5000, 5000}, {0x7FFFFFFF, 0x7FFFFFFF}};
  for (Case c : tooLarge) {
    LogCapture log;
    EXPECT_FALSE(ImageCodec::Decode(claim(c.w, c.h), "big")) << c.w << "x" << c.h;
    EXPECT_TRUE(log.Contains("Cannot decode the image big")) << c.w << "x" << c.h;
  }
  {
    LogCapture log;
    EXPECT_FALSE(ImageCodec::Decode(claim(9000, 1), "big"));
    EXPECT_TRUE(log.Contains("larger than allowed"));
  }
  // At the limit an image decodes.
  TexturePtr wide = ImageCodec::Decode(ImageCodec::EncodePng(*Pattern(ImageCodec::kMaxSide, 1, 2)), "wide");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width(), ImageCodec::kMaxSide);

  // A JPEG whose frame header claims 10000 × 10000.
  std::vector<uint8_t> jpg = TwoBandJpeg(16, 16);
  bool patched = false;
  for (size_t i = 2; i + 9 < jpg.size() && !patched; ++i)
    if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
      jpg[i + 5] = 0x27, jpg[i + 6] = 0x10;  // height 10000
      jpg[i + 7] = 0x27, jpg[i + 8] = 0x10;  // width 10000
      patched = true;
    }
  ASSERT_TRUE(patched);
  LogCapture log;
  EXPECT_FALSE(ImageCodec::Decode(jpg, "bigjpeg"));
  EXPECT_TRUE(log.Contains("larger than allowed"));
}

TEST(ImageCodec, BrokenAndForeignBytesAreRefused) {
  std::vector<uint8_t> png = ImageCodec::EncodePng(*Pattern(20, 10, 3));
  std::vector<uint8_t> jpg = TwoBandJpeg(20, 10);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (size_t cut : {9ul, 20ul, 33ul, png.size() / 2, png.size() - 1})
    cases.push_back({"png cut at " + std::to_string(cut), std::vector<uint8_t>(png.begin(), png.begin() + cut)});
  for (size_t cut : {3ul, 40ul, jpg.size() / 3})
    cases.push_back({"jpeg cut at " + std::to_string(cut), std::vector<uint8_t>(jpg.begin(), jpg.begin() + cut)});
  std::vector<uint8_t> flipped = png;
  flipped[png.size() / 2] ^= 0x40;  // the CRC no longer matches
  cases.push_back({"png with a changed byte", flipped});
  for (const auto& [what, bytes] : cases) {
    LogCapture log;
    EXPECT_FALSE(ImageCodec::Decode(bytes, "x")) << what;
    EXPECT_TRUE(log.Contains("Cannot decode the image x")) << what;
  }
  EXPECT_FALSE(ImageCodec::Decode(nullptr, 10));
  // Bytes after the end of the image do no harm.
  std::vector<uint8_t> trailing = png;
  trailing.insert(trailing.end(), 100, 0xAB);
  EXPECT_TRUE(ImageCodec::Decode(trailing));
}

TEST(ImageCodec, JpegWithAnOversizedHuffmanTableIsRefused) {
  // A table that declares more than 256 codes would overrun the decoder's table.
  std::vector<uint8_t> jpg = TwoBandJpeg(16, 16);
  size_t dht = 0;
  for (size_t i = 2; i + 21 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC4) {
      dht = i;
      break;
    }
  ASSERT_NE(dht, 0u);
  for (int k = 0; k < 16; ++k) jpg[dht + 5 + k] = 255;  // the 16 code counts after length and class
  LogCapture log;
  EXPECT_FALSE(ImageCodec::Decode(jpg, "huff"));
  EXPECT_TRUE(log.Contains("bad Huffman table"));
}

// Hand-made 8 x 8 JPEGs (tests/fixtures/jpeg/make_fixtures.py): the ok_ ones decode to flat
// grey; in each undefined_table_ one a scan uses a Huffman table the file never defined before
// it, which the decoder would read from uninitialised memory.
TEST(ImageCodec, JpegScansUsingUndefinedHuffmanTablesAreRefused) {
  const fs::path folder = fs::path(JIGSAW_SOURCE_DIR) / "tests" / "fixtures" / "jpeg";
  int refused = 0, decoded = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".jpg" || name.rfind("finding_", 0) == 0) continue;
    LogCapture log;
    TexturePtr t = ImageCodec::Decode(ReadFile(entry.path()), name);
    if (name.rfind("ok_", 0) == 0) {
      ASSERT_TRUE(t) << name;
      EXPECT_EQ(t->width(), 8);
      EXPECT_NEAR(t->at(3, 3).r, 128, 1) << name;
      ++decoded;
    } else {
      EXPECT_FALSE(t) << name;
      EXPECT_TRUE(log.Contains("a scan uses a Huffman table the file does not define")) << name;
      ++refused;
    }
  }
  EXPECT_EQ(decoded, 2);
  EXPECT_EQ(refused, 5);
  // A scan header cut short would be read as zeros, naming table 0.
  std::vector<uint8_t> cut = ReadFile(folder / "ok_baseline.jpg");
  cut.resize(cut.size() - 6);
  LogCapture log;
  EXPECT_FALSE(ImageCodec::Decode(cut, "cut"));
  EXPECT_TRUE(log.Contains("truncated scan header"));
}

// Inputs fuzzing found (tests/fixtures/jpeg/finding_*.jpg), each past every check made before
// decoding: a progressive scan whose blocks run past the end of its bits, which drove the
// decoder's bit count negative. Each is refused, and under the asan preset without any fault.
TEST(ImageCodec, JpegFuzzingFindingsAreRefused) {
  const fs::path folder = fs::path(JIGSAW_SOURCE_DIR) / "tests" / "fixtures" / "jpeg";
  int findings = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("finding_", 0) != 0) continue;
    LogCapture log;
    EXPECT_FALSE(ImageCodec::Decode(ReadFile(entry.path()), name)) << name;
    EXPECT_TRUE(log.Contains("Cannot decode the image " + name)) << name;
    ++findings;
  }
  EXPECT_GT(findings, 0);
}

TEST(ImageCodec, MutatedImagesNeverCrash) {
  // Random changes that get past the CRC check, so the decoder itself meets them.
  std::vector<uint8_t> png = ImageCodec::EncodePng(*Pattern(24, 17, 4));
  std::vector<uint8_t> jpg = TwoBandJpeg(24, 17);
  std::mt19937 rng(2024);
  LogCapture log;  // keeps the warnings off the console
  int decoded = 0;
  for (int i = 0; i < 600; ++i) {
    bool isPng = i % 2 == 0;
    std::vector<uint8_t> b = isPng ? png : jpg;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) b[8 + rng() % (b.size() - 8)] = static_cast<uint8_t>(rng());
    if (isPng) FixPngCrcs(b);
    if (rng() % 5 == 0) b.resize(8 + rng() % (b.size() - 8));
    TexturePtr t = ImageCodec::Decode(b, "m");
    if (t) {
      ++decoded;
      EXPECT_GT(t->width(), 0);
      EXPECT_LE(t->width(), ImageCodec::kMaxSide);
      EXPECT_LE(static_cast<int64_t>(t->width()) * t->height(), ImageCodec::kMaxPixels);
    }
  }
  EXPECT_GT(decoded, 0);  // some changes are harmless (pixel data), so both outcomes were met
}

class TextureAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = Assets::root();
    root_ = fs::path(world_.dataFolder()) / "assets";
    Assets::SetRoot(root_.string());
  }
  void TearDown() override { Assets::SetRoot(savedRoot_); }
  World world_;
  fs::path root_;
  std::string savedRoot_;
};

TEST_F(TextureAssets, LoadsByPathWithoutExtensionAndNamesAfterTheFile) {
  TexturePtr cat = Pattern(6, 4, 9);
  WriteFile(root_ / "pictures" / "cat.png", ImageCodec::EncodePng(*cat));
  WriteFile(root_ / "pictures" / "dog.jpg", TwoBandJpeg(8, 8));
  WriteFile(root_ / "pictures" / "both.jpg", TwoBandJpeg(8, 8));
  WriteFile(root_ / "pictures" / "both.png", ImageCodec::EncodePng(*Pattern(3, 3, 1)));

  TexturePtr t = ImageCodec::LoadTextureAsset("pictures/cat");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "cat");
  EXPECT_EQ(t->width(), 6);
  EXPECT_EQ(t->at(5, 3), cat->at(5, 3));

  TexturePtr dog = ImageCodec::LoadTextureAsset("pictures/dog");
  ASSERT_TRUE(dog);
  EXPECT_EQ(dog->name(), "dog");
  EXPECT_EQ(dog->height(), 8);

  TexturePtr both = ImageCodec::LoadTextureAsset("pictures/both");  // .png comes first
  ASSERT_TRUE(both);
  EXPECT_EQ(both->width(), 3);

  TexturePtr named = ImageCodec::LoadTextureAsset("pictures/cat.png");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name(), "cat");
}

TEST_F(TextureAssets, MissingOrBrokenAssetsGiveNothing) {
  WriteFile(root_ / "pictures" / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  WriteFile(root_ / "secret.png", ImageCodec::EncodePng(*Pattern(2, 2, 1)));
  LogCapture log;
  EXPECT_FALSE(ImageCodec::LoadTextureAsset("pictures/none"));
  EXPECT_TRUE(log.HasWarning("Missing texture asset pictures/none"));
  EXPECT_FALSE(ImageCodec::LoadTextureAsset("pictures/broken"));
  EXPECT_TRUE(log.Contains("Cannot decode the image broken"));
  EXPECT_FALSE(ImageCodec::LoadTextureAsset("pictures/../secret"));
  EXPECT_FALSE(ImageCodec::LoadTextureAsset(""));
}

// A backend's decoded textures: the source's texture for the bytes it has, handed out once and
// named as asked; all other bytes are decoded.
TEST_F(TextureAssets, DecodeTakesADecodedSourcesTextureOnceAndDecodesTheRest) {
  const std::vector<uint8_t> cat = TwoBandJpeg(8, 8), dog = TwoBandJpeg(8, 6);
  WriteFile(root_ / "pictures" / "cat.jpg", cat);
  WriteFile(root_ / "pictures" / "dog.jpg", dog);
  TexturePtr decoded = Pattern(2, 2, 5);
  bool handed = false;
  ImageCodec::SetDecodedSource([&](const uint8_t* bytes, size_t size) -> TexturePtr {
    if (handed || size != cat.size() || !std::equal(cat.begin(), cat.end(), bytes)) return nullptr;
    handed = true;
    return decoded;
  });
  TexturePtr first = ImageCodec::LoadTextureAsset("pictures/cat");
  EXPECT_EQ(first, decoded);
  EXPECT_EQ(first->name(), "cat");
  TexturePtr again = ImageCodec::Decode(cat, "again");
  ASSERT_TRUE(again);
  EXPECT_NE(again, decoded);
  EXPECT_EQ(again->width(), 8);
  TexturePtr other = ImageCodec::LoadTextureAsset("pictures/dog");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->height(), 6);
  ImageCodec::SetDecodedSource(nullptr);
}

}  // namespace
