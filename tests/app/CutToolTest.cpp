// `jigsaw cut`, run as a program on real files: its pieces and manifest against the game's own
// generator in this process, the options, the default template and its override, and the errors.
// Every case runs twice: through `jigsaw cut` and through the cutter's own program `jigsaw-cut`.
#include <gtest/gtest.h>

#if defined(JIGSAW_PROGRAM) && defined(JIGSAW_CUT_PROGRAM)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/headless/World.h"

using namespace engine;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Result {
  int exitCode = -1;  // -1: did not exit normally (crashed)
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

TexturePtr Picture(int w, int h) {
  TexturePtr t = MakeTexture(w, h, "sea");
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->at(x, y) = {static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                     static_cast<uint8_t>(rng() & 0xFF), 255};
  t->Apply();
  return t;
}

// A knob pointing up, w × h, opaque inside.
TexturePtr Tab(int w, int h) {
  TexturePtr t = MakeTexture(w, h, "tab");
  const float cx = (w - 1) / 2.0f, r = h * 0.33f, cy = h - r - 1.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r || (std::abs(x - cx) <= w * 0.12f && y <= cy);
      t->at(x, y) = {255, 255, 255, static_cast<uint8_t>(in ? 255 : 0)};
    }
  t->Apply();
  return t;
}

TexturePtr DecodeFile(const fs::path& p, const std::string& name = {}) {
  const std::string bytes = ReadFile(p);
  return ImageCodec::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), name);
}

void WritePng(const fs::path& p, const Texture& t) {
  std::vector<uint8_t> png = ImageCodec::EncodePng(t);
  WriteFile(p, std::string(png.begin(), png.end()));
}

class CutTool : public ::testing::TestWithParam<const char*> {
 protected:
  fs::path dir;

  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("jigsaw-cut-tool-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WritePng(dir / "sea.png", *Picture(600, 450));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `jigsaw cut ARGS` (or `jigsaw-cut ARGS`) with the given environment prefix, in the
  // temporary folder.
  Result Run(const std::string& args, const std::string& env = "") {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string program = GetParam() == std::string("jigsaw-cut") ? "'" JIGSAW_CUT_PROGRAM "' " : "'" JIGSAW_PROGRAM "' cut ";
    const std::string command = "cd '" + dir.string() + "' && " + env + " " + program + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    Result r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  Json Manifest(const std::string& folder) { return Json::parse(ReadFile(dir / folder / "manifest.json")); }
};

TEST_P(CutTool, WritesTheGamesOwnPiecesAndAManifest) {
  Result r = Run("sea.png --cols 3 --rows 2 --seed 7 --out pieces");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Puzzle_sea_3x2"), std::string::npos) << r.out;
  const Json m = Manifest("pieces");

  // The same cut in this process: the program's PNGs hold these very pixels.
  World world;
  LogCapture log;
  auto* gen = GameObject::Create("Generator")->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = DecodeFile(dir / "sea.png", "sea");
  gen->subElement = DecodeFile(fs::path(JIGSAW_SOURCE_DIR) / "assets" / "tab.png", "tab");
  ASSERT_TRUE(gen->image && gen->subElement);
  CutSettings{}.ApplyTo(*gen);  // the tool cuts as the game does
  gen->cols = 3;
  gen->rows = 2;
  gen->seedOverride = 7;
  PuzzleController* puzzle = gen->CreatePuzzle();
  ASSERT_NE(puzzle, nullptr);

  EXPECT_EQ(m["name"], "Puzzle_sea_3x2");
  EXPECT_EQ(m["cols"], 3);
  EXPECT_EQ(m["rows"], 2);
  EXPECT_EQ(m["sizeRatio"]["x"].get<float>(), 1.0f);    // (600 / 3) / 200
  EXPECT_EQ(m["sizeRatio"]["y"].get<float>(), 1.125f);  // (450 / 2) / 200
  EXPECT_EQ(m["pixelsPerUnit"], 178);  // the game's, not the bare generator's 100
  EXPECT_EQ(m["elementBaseSize"], 200);
  EXPECT_EQ(m["cellSize"]["x"].get<float>(), 200.0f / 178);
  EXPECT_EQ(m["cellSize"]["y"].get<float>(), 225.0f / 178);
  const Json& pieces = m["pieces"];
  ASSERT_EQ(pieces.size(), 6u);
  Transform& root = puzzle->transform();
  for (int i = 0; i < 6; ++i) {
    const Json& p = pieces[static_cast<size_t>(i)];
    GameObject& piece = root.GetChild(i)->gameObject();
    const PuzzleElement& cell = gen->puzzleGrid[static_cast<size_t>(i)];
    const Sprite& sprite = *piece.GetComponent<SpriteRenderer>()->sprite;
    EXPECT_EQ(p["name"], piece.name());
    EXPECT_EQ(p["x"], i % 3);
    EXPECT_EQ(p["y"], i / 3);
    EXPECT_EQ(p["edges"]["top"], cell.top);
    EXPECT_EQ(p["edges"]["left"], cell.left);
    EXPECT_EQ(p["edges"]["bottom"], cell.bottom);
    EXPECT_EQ(p["edges"]["right"], cell.right);
    EXPECT_EQ(p["pixelOffset"]["x"].get<float>(), cell.pixelOffset.x);
    EXPECT_EQ(p["pixelOffset"]["y"].get<float>(), cell.pixelOffset.y);
    EXPECT_EQ(p["pixelOffset"]["width"].get<float>(), cell.pixelOffset.width);
    EXPECT_EQ(p["pixelOffset"]["height"].get<float>(), cell.pixelOffset.height);
    EXPECT_EQ(p["texture"]["width"], sprite.texture->width());
    EXPECT_EQ(p["texture"]["height"], sprite.texture->height());
    EXPECT_EQ(p["pivot"]["x"].get<float>(), sprite.pivot.x);
    EXPECT_EQ(p["pivot"]["y"].get<float>(), sprite.pivot.y);
    const Vector3 pos = piece.transform().position();
    EXPECT_EQ(p["position"]["x"].get<float>(), pos.x);
    EXPECT_EQ(p["position"]["y"].get<float>(), pos.y);
    EXPECT_EQ(p["position"]["z"].get<float>(), pos.z);
    ASSERT_EQ(p["file"], piece.name() + ".png");

    TexturePtr written = DecodeFile(dir / "pieces" / p["file"].get<std::string>());
    ASSERT_TRUE(written) << p["file"];
    ASSERT_EQ(written->width(), sprite.texture->width());
    ASSERT_EQ(written->height(), sprite.texture->height());
    EXPECT_EQ(std::memcmp(written->data(), sprite.texture->data(),
                          static_cast<size_t>(written->width()) * written->height() * sizeof(Rgba8)),
              0)
        << p["file"];
  }
  // Somewhere in a 3 × 2 cut there is a knob: the texture outgrows its cell.
  bool grown = false;
  for (const Json& p : pieces) grown = grown || p["texture"]["width"].get<int>() > 200 || p["texture"]["height"].get<int>() > 225;
  EXPECT_TRUE(grown);
}

TEST_P(CutTool, OptionsAreTheGeneratorsAndItsClampingShows) {
  WritePng(dir / "tab40.png", *Tab(60, 40));
  Result r = Run("sea.png --cols 1 --rows 40 --ppu 5 --base 100 --template tab40.png --seed 3 --out clamped");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json m = Manifest("clamped");
  EXPECT_EQ(m["name"], "Puzzle_sea_2x35");
  EXPECT_EQ(m["cols"], 2);
  EXPECT_EQ(m["rows"], 35);
  EXPECT_EQ(m["pixelsPerUnit"], 10);
  EXPECT_EQ(m["elementBaseSize"], 100);
  EXPECT_EQ(m["cellSize"]["x"].get<float>(), 600.0f / 2 / 10);
  EXPECT_EQ(m["sizeRatio"]["x"].get<float>(), 600.0f / 2 / 100);
  ASSERT_EQ(m["pieces"].size(), 70u);
  EXPECT_EQ(m["pieces"][69]["name"], "piece_1x34");
  bool sawTemplate = false;
  for (const Json& p : m["pieces"]) {
    EXPECT_TRUE(fs::exists(dir / "clamped" / p["file"].get<std::string>()));
    for (const char* side : {"x", "y", "width", "height"}) {
      const float v = p["pixelOffset"][side].get<float>();
      EXPECT_TRUE(v == 0 || v == 40) << v;  // the given template's height
      sawTemplate = sawTemplate || v == 40;
    }
  }
  EXPECT_TRUE(sawTemplate);
}

TEST_P(CutTool, TheDefaultTemplateComesFromTheAssetFolderOrItsOverride) {
  Result r = Run("sea.png --cols 2 --rows 2 --seed 1 --out default");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json byDefault = Manifest("default");
  for (const Json& p : byDefault["pieces"])
    for (const char* side : {"x", "y", "width", "height"}) {
      const float v = p["pixelOffset"][side].get<float>();
      EXPECT_TRUE(v == 0 || v == 55) << v;  // assets/tab.png is 65 × 55
    }

  fs::create_directories(dir / "assets");
  WritePng(dir / "assets" / "tab.png", *Tab(30, 20));
  r = Run("sea.png --cols 2 --rows 2 --seed 1 --out override", "JIGSAW_ASSETS='" + (dir / "assets").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int tabs = 0;
  const Json overridden = Manifest("override");
  for (const Json& p : overridden["pieces"])
    for (const char* side : {"x", "y", "width", "height"}) {
      const float v = p["pixelOffset"][side].get<float>();
      EXPECT_TRUE(v == 0 || v == 20) << v;
      tabs += v == 20;
    }
  EXPECT_EQ(tabs, 4);  // four inner edges, each a tab on one side

  // Without a seed it is seeded from the clock, still cuts, and records the seed it used: the
  // same cut again with that seed gives the same files.
  r = Run("sea.png --cols 2 --rows 3 --out clock");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json clock = Manifest("clock");
  EXPECT_EQ(clock["pieces"].size(), 6u);
  ASSERT_TRUE(clock["seed"].is_number_integer()) << clock["seed"].dump();
  r = Run("sea.png --cols 2 --rows 3 --seed " + std::to_string(clock["seed"].get<int>()) + " --out again");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "again" / "manifest.json"), ReadFile(dir / "clock" / "manifest.json"));
  for (const Json& p : clock["pieces"]) {
    const std::string file = p["file"].get<std::string>();
    EXPECT_TRUE(ReadFile(dir / "again" / file) == ReadFile(dir / "clock" / file)) << file;
  }
}

TEST_P(CutTool, BadInputIsAClearErrorNotACrash) {
  WriteFile(dir / "notapicture.png", "this is text, not an image");
  WritePng(dir / "tall.png", *Tab(40, 60));
  WritePng(dir / "tiny.png", *Picture(3, 3));
  struct Case {
    std::string args, mention;
  } cases[] = {
      {"missing.png --cols 2 --rows 2 --out x", "missing.png"},
      {"notapicture.png --cols 2 --rows 2 --out x", "notapicture.png"},
      {"sea.png --cols 2 --rows 2 --template tall.png --out x", "higher"},
      {"sea.png --cols 2 --rows 2 --template missing-tab.png --out x", "missing-tab.png"},
      {"sea.png --cols 2 --rows 2 --base 20 --out x", "with the tab template"},  // template wider than a cell
      {"tiny.png --cols 4 --rows 2 --out x", "too small for 4 x 2 pieces"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "x" / "manifest.json")) << c.args;
  }
  // The "higher than wide" wording names the problem.
  EXPECT_NE(Run("sea.png --cols 2 --rows 2 --template tall.png --out x").err.find("higher than wide"),
            std::string::npos);
}

TEST_P(CutTool, BadArgumentsPrintTheUsage) {
  for (const char* args : {"", "sea.png", "sea.png --cols 2 --rows 2", "sea.png --cols two --rows 2 --out x",
                           "sea.png --cols 2 --rows 2 --out", "sea.png --cols 2 --rows 2 --out x --colour red",
                           "sea.png other.png --cols 2 --rows 2 --out x", "--cols 2 --rows 2 --out x",
                           "sea.png --cols 2 --rows 2 --seed 1.5 --out x"}) {
    Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("usage: jigsaw cut PICTURE"), std::string::npos) << args << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "x")) << args;
  }
}

TEST_P(CutTool, NumericOptionsAreBoundedWithTheRangeInTheMessage) {
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--base 2147483647", "--base must be a whole number from 1 to 1000, not '2147483647'"},
      {"--base 20000", "--base must be a whole number from 1 to 1000"},
      {"--base 0", "--base must be a whole number from 1 to 1000"},
      {"--cols 0", "--cols must be a whole number from 1 to 100"},
      {"--rows 101", "--rows must be a whole number from 1 to 100"},
      {"--ppu -1", "--ppu must be a whole number from 1 to 10000"},
      {"--seed 2147483648", "--seed must be a whole number from -2147483648 to 2147483647"},
  };
  for (const Case& c : cases) {
    Result r = Run("sea.png --cols 2 --rows 2 --out x " + c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "x")) << c.args;
  }
  // The ends of the ranges are taken.
  EXPECT_EQ(Run("sea.png --cols 2 --rows 2 --seed -2147483648 --base 1000 --ppu 10000 --out edge").exitCode, 0);
}

TEST_P(CutTool, ARefusedPictureGetsOneMessageWithTheLimit) {
  const fs::path fixtures = fs::path(JIGSAW_SOURCE_DIR) / "tests" / "fixtures";
  struct Case {
    fs::path file;
    std::string says;
  } cases[] = {
      {fixtures / "png" / "claims_60000x60000.png", "60000 x 60000 pixels is larger than allowed (at most 8192 a side"},
      {fixtures / "png" / "claims_6000x6000.png", "6000 x 6000 pixels is larger than allowed"},
      {fixtures / "jpeg" / "undefined_table_ac.jpg", "a scan uses a Huffman table the file does not define"},
  };
  for (const Case& c : cases) {
    Result r = Run("'" + c.file.string() + "' --cols 2 --rows 2 --out x");
    EXPECT_EQ(r.exitCode, 1) << c.file;
    EXPECT_EQ(r.err.rfind("jigsaw cut: the picture '" + c.file.string() + "' cannot be used: " + c.says, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("unknown image type"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CutTool, ::testing::Values("jigsaw", "jigsaw-cut"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param) == "jigsaw" ? std::string("jigsaw_cut") : std::string("own_program");
                         });

}  // namespace

#else

TEST(CutTool, NeedsTheNativeProgram) { GTEST_SKIP() << "the jigsaw program is built for the desktop only"; }

#endif
