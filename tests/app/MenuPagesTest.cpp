// The menu holds any number of pictures: with 40 pictures (thumbnails of other sizes among them)
// every picture is reachable by turning the pages and opens its own puzzle, the page dots follow
// the page up, and every thumbnail fills its frame in the frame's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "pictures/Pictures.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/FrameRecorder.h"
#include "platform/Framebuffer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "shell/OnPuzzleStart.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 40;

// An asset folder that is the game's own but for its picture list: 40 pictures, the shipped ones
// over and over under names of their own, every third with a square thumbnail and every fifth
// with a wide one.
class FortyPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path shipped = fs::path(JIGSAW_SOURCE_DIR) / "assets";
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "pictures") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    fs::create_directory(root_ / "pictures");
    fs::create_directory(root_ / "odd_thumbs");
    WriteThumb("odd_thumbs/square.png", 300, 300);
    WriteThumb("odd_thumbs/wide.png", 640, 240);

    std::ifstream in(shipped / "pictures" / "pictures.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue list = Json::Parse(text)["pictures"];
    ASSERT_GT(list.size(), 0u);
    std::string json = "{\"pictures\": [";
    for (int i = 0; i < kPictures; ++i) {
      JsonValue p = list[static_cast<size_t>(i) % list.size()];
      std::string file = p["file"].text();
      fs::path link = root_ / "pictures" / ("p" + std::to_string(i + 1) + fs::path(file).extension().string());
      fs::create_symlink(shipped / file, link);
      std::string thumb = i % 5 == 4 ? "odd_thumbs/wide.png" : i % 3 == 2 ? "odd_thumbs/square.png" : p["thumb"].text();
      puzzles_.push_back("many_" + std::to_string(i + 1));
      json += std::string(i ? "," : "") + "{\"name\": \"Picture " + std::to_string(i + 1) + "\", \"puzzle\": \"" +
              puzzles_.back() + "\", \"file\": \"pictures/" + link.filename().string() + "\", \"thumb\": \"" + thumb + "\"}";
    }
    std::ofstream(root_ / "pictures" / "pictures.json") << json << "]}";

    before_ = Assets::root();
  }
  void TearDown() override {
    Assets::SetRoot(before_);
    app::PictureLibrary::Get().Reset();
    fs::remove_all(root_);
  }

  void WriteThumb(const std::string& relative, int w, int h) {
    TexturePtr t = MakeTexture(w, h, "odd");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t->SetPixel(x, y, {x * 1.0f / w, y * 1.0f / h, 0.5f, 1});
    std::vector<uint8_t> png = ImageCodec::EncodePng(*t);
    std::ofstream(root_ / relative, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  const fs::path root_ = fs::temp_directory_path() / ("jigsaw-forty-pictures-" + std::to_string(::getpid()));
  std::string before_;
  std::vector<std::string> puzzles_;
};

void EnterMenu(World& world, const std::string& assets) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({assets, app::kMenuScene});
  world.Step(2);
}

// The page dots' alphas, left to right.
std::vector<float> Dots() {
  std::vector<float> alphas;
  GameObject* row = GameObject::Find("PageDots");
  for (int k = 0; row && k < row->transform().childCount(); ++k)
    if (auto* dot = row->transform().GetChild(k)->gameObject().GetComponent<ui::Image>()) alphas.push_back(dot->color.a);
  return alphas;
}

TEST_F(FortyPictures, EveryPictureIsReachedByTurningPagesAndOpensItsOwnPuzzle) {
  World world(2532, 1170);
  EnterMenu(world, root_.string());
  const int pages = (kPictures + 7) / 8;
  EXPECT_EQ(int(Dots().size()), pages);
  for (int i = 0; i < kPictures; ++i) {
    const std::string name = "Picture " + std::to_string(i + 1);
    ASSERT_TRUE(app::automation::WhereIs("Picture 1")) << "the menu opens on its first page";
    EXPECT_FALSE(app::automation::WhereIs("PreviousPage")) << "the first page has no way back";
    for (int turn = 0; turn < i / 8; ++turn) {
      auto next = app::automation::WhereIs("NextPage");
      ASSERT_TRUE(next) << "no next page from page " << turn + 1 << " towards " << name;
      world.Tap(*next);
      world.StepSeconds(ui::kTapGuardSeconds);  // the next arrow stands where this one was
    }
    std::vector<float> dots = Dots();
    for (size_t k = 0; k < dots.size(); ++k)
      EXPECT_EQ(dots[k] == 1.0f, int(k) == i / 8) << name << ": dot " << k + 1;
    if (i / 8 == pages - 1) {
      EXPECT_FALSE(app::automation::WhereIs("NextPage")) << "the last page turns no further";
    }
    // Only this page's pictures are there to tap.
    for (int j = 0; j < kPictures; ++j)
      EXPECT_EQ(bool(app::automation::WhereIs("Picture " + std::to_string(j + 1))), j / 8 == i / 8) << name << " " << j + 1;
    auto button = app::automation::WhereIs(name);
    ASSERT_TRUE(button) << name;
    world.Tap(*button);
    world.Step(2);
    ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene) << name;
    auto* screen = GameObject::FindObjectOfType<OnPuzzleStart>();
    ASSERT_TRUE(screen && screen->bg && screen->bg->sprite) << name;
    EXPECT_EQ(screen->numPuzzleUsed, i) << name;
    EXPECT_EQ(screen->bg->sprite->texture->name(), puzzles_[static_cast<size_t>(i)]) << name << " opened another picture";
    EXPECT_GT(screen->bg->sprite->texture->width(), 1) << name << " is a stand-in, not its picture";
    auto home = app::automation::WhereIs("Home");
    ASSERT_TRUE(home);
    world.Tap(*home);
    world.Step(2);
    ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);
  }
}

// Each thumbnail drawn covers its whole frame, and what it shows of its picture has the frame's
// shape: a square or wide thumbnail is cut, not squeezed or left small.
TEST_F(FortyPictures, EveryThumbnailFillsItsFrameInItsShape) {
  World world(2048, 1536);
  EnterMenu(world, root_.string());
  for (int page = 0; page < (kPictures + 7) / 8; ++page) {
    Framebuffer fb;
    FrameRecorder recorder;
    recorder.Record(fb);
    for (int i = page * 8; i < std::min(kPictures, page * 8 + 8); ++i) {
      const std::string name = "Picture " + std::to_string(i + 1);
      GameObject* frame = GameObject::Find(name);
      ASSERT_TRUE(frame) << name;
      Transform* thumbT = frame->transform().Find("Thumbnail");
      ASSERT_TRUE(thumbT) << name;
      auto* thumb = thumbT->gameObject().GetComponent<ui::Image>();
      const Texture* tex = thumb->sprite ? thumb->sprite->texture.get() : thumb->texture.get();
      ASSERT_TRUE(tex) << name;
      Rect want = thumbT->gameObject().GetComponent<ui::UIRect>()->ScreenRect();
      const TexturedParallelogram* drawn = nullptr;
      for (size_t k = 0; k < recorder.recording().size(); ++k)
        if (recorder.recording()[k].kind == DrawRecording::Kind::Quad && recorder.recording()[k].quad.texture == tex)
          drawn = &recorder.recording()[k].quad;
      ASSERT_TRUE(drawn) << name << " is not drawn";
      EXPECT_NEAR(std::fabs(drawn->axisU.x), want.width, 1.5f) << name;
      EXPECT_NEAR(std::fabs(drawn->axisV.y), want.height, 1.5f) << name;
      // The part of the picture shown, in its pixels, has the frame's shape.
      float shownW = std::fabs(drawn->uvU.x - drawn->uv0.x) * tex->width();
      float shownH = std::fabs(drawn->uvV.y - drawn->uv0.y) * tex->height();
      EXPECT_NEAR(shownW / shownH, want.width / want.height, 0.02f) << name << " (" << tex->width() << "x"
                                                                    << tex->height() << ") is squeezed";
    }
    if (auto next = app::automation::WhereIs("NextPage")) {
      world.Tap(*next);
      world.StepSeconds(ui::kTapGuardSeconds);
    }
  }
}

}  // namespace
