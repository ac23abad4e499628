// Back from a puzzle, the menu's first frame drawn is the menu as it starts: its first page of
// pictures alone, not the second page over it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/FrameRecorder.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "platform/ui/Image.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

// The id of the thumbnail's texture on picture button `k` (from 1), shown or hidden, or 0.
uint64_t ThumbnailOf(int k) {
  GameObject* page1 = GameObject::Find("Page1");
  Transform* content = page1 ? page1->transform().parent() : nullptr;
  Transform* page = content ? content->Find(k <= 8 ? "Page1" : "Page2") : nullptr;
  Transform* button = page ? page->Find("Picture " + std::to_string(k)) : nullptr;
  Transform* thumb = button ? button->Find("Thumbnail") : nullptr;
  auto* image = thumb ? thumb->gameObject().GetComponent<ui::Image>() : nullptr;
  if (!image) return 0;
  const TexturePtr& t = image->sprite ? image->sprite->texture : image->texture;
  return t ? t->id() : 0;
}

TEST(MenuReturn, TheFirstFrameDrawnShowsOnlyTheFirstPageOfPictures) {
  World world(1280, 720);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  auto picture = app::automation::WhereIs("Picture 1");
  ASSERT_TRUE(picture);
  world.Tap(*picture);
  world.StepSeconds(0.5f);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  auto home = app::automation::WhereIs("Home");
  ASSERT_TRUE(home);
  world.Tap(*home);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);

  // The frame a backend draws now, as the textures its commands use.
  Framebuffer fb;
  FrameRecorder recorder;
  recorder.Record(fb);
  std::set<uint64_t> drawn;
  for (size_t i = 0; i < recorder.recording().size(); ++i) drawn.insert(recorder.recording()[i].textureId);
  for (int k = 1; k <= 16; ++k) {
    const std::string name = "Picture " + std::to_string(k);
    uint64_t id = ThumbnailOf(k);
    ASSERT_NE(id, 0u) << name;
    EXPECT_EQ(drawn.count(id), k <= 8 ? 1u : 0u) << name << (k <= 8 ? " is missing" : " shows from the second page");
  }
}

}  // namespace
