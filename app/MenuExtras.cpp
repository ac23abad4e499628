#include "app/MenuExtras.h"

#include <string>

#include "guide/FirstLaunchGuide.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "app/SceneParts.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "play/MainMenu.h"
#include "catalogue/Names.h"
#include "shell/buttonScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

// A round button in the top row, `slot` buttons in from the `corner` (TopLeft or TopRight), that
// opens `scene`.
Button* SceneButton(GameObject* canvas, buttonScript* scenes, const std::string& name, TexturePtr icon, Anchor corner,
                    int slot, Color face, std::string_view scene) {
  Button* b = look::IconButton(canvas, name, "puzzle", face);
  float x = look::kMargin + slot * (look::kMargin + look::kIconButton);
  b->GetComponent<UIRect>()->Place(corner, {corner == Anchor::TopRight ? -x : x, -look::kMargin},
                                   {look::kIconButton, look::kIconButton}, true);
  if (Transform* i = b->transform().Find("Icon")) i->gameObject().GetComponent<Image>()->texture = std::move(icon);
  b->onClick.AddListener(Call(Ref<buttonScript>(scenes), &buttonScript::OnChangeScene, std::string(scene)));
  return b;
}

}  // namespace

void AddMenuExtras(GameObject* canvas) {
  GameObject* host = GameObject::Create("MenuExtras");
  auto* scenes = host->AddComponent<buttonScript>();
  // The top row: the stickers in the left corner; the right corner stays free under the guide's
  // skip button (the grown-ups' corner is at the bottom left).
  SceneButton(canvas, scenes, "Stickers", ImageCodec::LoadTextureAsset("stickers/board_icon"), Anchor::TopLeft, 0,
              look::kBlue, names::scene::StickerBoard);
  SceneButton(canvas, scenes, "FirstPuzzle", look::Icon("first_puzzle"), Anchor::TopRight, 1, look::kGreen,
              names::scene::FirstPuzzle);

  // The guide's sounds, under the grown-ups' sound switch (SoundsSwitch.h).
  auto* sounds = host->AddComponent<MainMenu>();
  sounds->soundClick = Clip("click");
  sounds->soundDialog = Clip("snap");

  BuildGuide(canvas, sounds);
}

}  // namespace app
