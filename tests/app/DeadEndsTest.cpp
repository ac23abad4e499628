// No dead ends for the child: with a picture, a thumbnail, the tab template or the picture list
// broken or missing, the menu still offers pictures and Start still gives a board with pieces,
// and a warning tells a grown-up what was wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "pictures/Pictures.h"
#include "pictures/StandIns.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "catalogue/Names.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(JIGSAW_SOURCE_DIR) / "assets";

// An asset folder of links to the shipped assets, with pictures/ and thumbs/ as folders of links
// so single files can be broken or removed.
struct AssetCopy {
  fs::path root = fs::temp_directory_path() / ("jigsaw-dead-ends-" + std::to_string(::getpid()));
  AssetCopy() {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& e : fs::directory_iterator(kAssets)) {
      const std::string name = e.path().filename().string();
      if (name == "pictures" || name == "thumbs") {
        fs::create_directories(root / name);
        for (const auto& f : fs::directory_iterator(e.path())) fs::create_symlink(f.path(), root / name / f.path().filename());
      } else {
        fs::create_symlink(e.path(), root / name);
      }
    }
  }
  ~AssetCopy() { fs::remove_all(root); }
  void Break(const std::string& relative) {
    fs::remove(root / relative);
    std::ofstream(root / relative) << "not an image";
  }
  void Remove(const std::string& relative) { fs::remove_all(root / relative); }
};

struct DeadEnds : ::testing::Test {
  void TearDown() override { app::PictureLibrary::Get().Reset(); }  // the next test sees the shipped list
};

TEST_F(DeadEnds, TheMenuAlwaysOffersAPictureAndStartAlwaysGivesPieces) {
  struct Case {
    const char* what;
    void (*damage)(AssetCopy&);
    const char* warning;
  } cases[] = {
      {"a broken picture", [](AssetCopy& a) { a.Break("pictures/01_lion.jpg"); },
       "Picture pictures/01_lion.jpg cannot be opened; a gentle picture takes its place"},
      {"a broken thumbnail", [](AssetCopy& a) { a.Break("thumbs/01_lion.jpg"); },
       "Picture thumbs/01_lion.jpg cannot be opened; a gentle picture takes its place"},
      {"no tab template", [](AssetCopy& a) { a.Remove("tab.png"); },
       "The tab template tab.png cannot be opened; pieces are cut with the drawn knob instead"},
      {"a broken picture list", [](AssetCopy& a) { a.Break("pictures/pictures.json"); }, "pictures found in pictures/ instead"},
      {"no pictures at all", [](AssetCopy& a) { a.Remove("pictures"); }, "No pictures at all; the menu shows a gentle picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetCopy assets;
    c.damage(assets);
    app::PictureLibrary::Get().Reset();
    World world;
    LogCapture log;
    engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
    app::Boot({assets.root.string(), app::kMenuScene});
    world.Step(2);
    auto picture = app::automation::WhereIs("Picture 1");
    ASSERT_TRUE(picture) << "the menu has no picture";
    world.Tap(*picture);
    world.StepSeconds(0.3f);
    auto start = app::automation::WhereIs("Start");
    ASSERT_TRUE(start);
    world.Tap(*start);
    world.StepSeconds(1.0f);
    EXPECT_GE(app::automation::PieceCount(), 4);
    EXPECT_FALSE(app::automation::LoosePieces().empty());
    EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
  }
}

TEST(StandIns, TheDrawnKnobMatchesTheShippedOne) {
  // Same size, and nearly the same coverage pixel by pixel: pieces cut with it look the same.
  World world;
  TexturePtr drawn = app::DrawnTabTemplate();
  TexturePtr shipped = app::TabTemplate();
  ASSERT_EQ(drawn->width(), shipped->width());
  ASSERT_EQ(drawn->height(), shipped->height());
  int differ = 0;
  for (int y = 0; y < drawn->height(); ++y)
    for (int x = 0; x < drawn->width(); ++x) differ += std::abs(drawn->at(x, y).a - shipped->at(x, y).a) > 96;
  EXPECT_LT(differ, drawn->width() * drawn->height() / 50) << differ << " pixels differ";
  EXPECT_EQ(drawn->at(drawn->width() / 2, 0).a, 255);  // the root on the bottom row
  EXPECT_EQ(drawn->at(0, drawn->height() - 1).a, 0);
}

}  // namespace
