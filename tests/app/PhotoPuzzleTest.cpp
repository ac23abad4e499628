// A grown-up's photo in the game: opened from the photos panel it is cut and solved like any
// picture, its win has a tune and gives its own sticker, drawn from the photo; after a restart it
// is still there; removed, nothing of it is left: picture, sticker, puzzle in progress.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "photos/PhotoKeeper.h"
#include "pictures/Photos.h"
#include "pictures/Pictures.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "shell/MainAppManager.h"
#include "shell/StickerBook.h"
#include "table/PuzzleInProgress.h"
#include "app/SceneChecks.h"

using namespace engine;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/tests/fixtures/photos/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PhotoPuzzleTest : public ::testing::Test {
 protected:
  World world{2532, 1170};

  void SetUp() override {
    Prefs::SetInt(names::prefs::GuideSeen, 1);
    app::Boot({"", app::kMenuScene});
    world.Step(2);
  }
  void TearDown() override { Photos::Reload(); }

  void Tap(const std::string& name) {
    auto at = app::automation::WhereIs(name);
    ASSERT_TRUE(at) << name;
    world.Tap(*at);
    world.Step(2);
  }
  // The photo's puzzle, as the panel's "PlayPhoto" opens it.
  void OpenPhoto(int index) {
    MainAppManager::Instance()->levelNumber = index;
    SceneManager::LoadScene(names::scene::GameScene);
    world.Step(3);
    ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  }
};

TEST_F(PhotoPuzzleTest, APhotoIsSolvedWithATuneEarnsItsStickerAndGoesWithNothingLeft) {
  app::PhotoKeeper::Outcome o = app::PhotoKeeper::Add(Fixture("busy.jpg"));
  ASSERT_TRUE(o.ok()) << o.message;
  EXPECT_EQ(o.fair, (std::vector<int>{4, 6, 9, 12, 15}));
  auto& library = app::PictureLibrary::Get();
  const int index = library.count() - 1;
  ASSERT_EQ(library.pictures()[index].puzzle, o.id);

  OpenPhoto(index);
  Tap("Start");
  world.StepSeconds(1.5f);
  // Half done first: a puzzle in progress is kept under the photo's name.
  auto loose = app::automation::LoosePieces();
  ASSERT_FALSE(loose.empty());
  world.Drag(loose.front().grab, loose.front().drop, 6);
  world.StepSeconds(1.0f);
  ASSERT_TRUE(app::PuzzleRecords::Find("Puzzle_" + o.id + "_2x2")) << "no puzzle in progress under the photo's name";

  ASSERT_TRUE(scenechecks::SolveByFinger(world));
  world.StepSeconds(1.0f);
  EXPECT_TRUE(app::automation::IsActive("WinPanel"));
  EXPECT_TRUE(app::automation::IsActive("NewSticker"));
  EXPECT_TRUE(app::automation::WinTunePlaying()) << "a photo's win has no tune";
  EXPECT_TRUE(StickerBook::Has(o.id));

  // A restart: the photo and its sticker are read again from the data folder.
  Photos::Reload();
  StickerBook::Reload();
  EXPECT_EQ(library.count(), index + 1);
  EXPECT_TRUE(StickerBook::Has(o.id));
  EXPECT_TRUE(library.Sticker(o.id));

  // Left half done again, then removed.
  OpenPhoto(index);
  Tap("Start");
  world.StepSeconds(1.5f);
  loose = app::automation::LoosePieces();
  ASSERT_FALSE(loose.empty());
  world.Drag(loose.front().grab, loose.front().drop, 6);
  world.StepSeconds(1.0f);
  SceneManager::LoadScene(names::scene::MainMenu);
  world.Step(3);
  ASSERT_TRUE(app::PuzzleRecords::Find("Puzzle_" + o.id + "_2x2"));
  ASSERT_TRUE(app::PhotoKeeper::Remove(o.id));
  Photos::Reload();
  StickerBook::Reload();
  app::PuzzleRecords::Reload();
  EXPECT_EQ(library.count(), index);
  EXPECT_FALSE(StickerBook::Has(o.id));
  EXPECT_FALSE(app::PuzzleRecords::Find("Puzzle_" + o.id + "_2x2"));
  EXPECT_FALSE(app::PhotoKeeper::Remove(o.id));
}

}  // namespace
