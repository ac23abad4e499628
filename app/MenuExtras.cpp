#include "app/MenuExtras.h"

#include <string>

#include "app/FirstLaunchGuide.h"
#include "app/Look.h"
#include "app/SceneParts.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Factory.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "play/MainMenu.h"
#include "shell/Names.h"
#include "shell/buttonScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

// A round button at the top-left, `slot` buttons in from the corner, that opens `scene`.
Button* SceneButton(GameObject* canvas, buttonScript* scenes, const std::string& name, TexturePtr icon, int slot,
                    Color face, std::string_view scene) {
  Button* b = look::IconButton(canvas, name, "puzzle", face);
  b->GetComponent<UIRect>()->Place(Anchor::TopLeft,
                                   {look::kMargin + slot * (look::kMargin + look::kIconButton), -look::kMargin},
                                   {look::kIconButton, look::kIconButton}, true);
  if (Transform* i = b->transform().Find("Icon")) i->gameObject().GetComponent<Image>()->texture = std::move(icon);
  b->onClick.AddListener(Call(Ref<buttonScript>(scenes), &buttonScript::OnChangeScene, std::string(scene)));
  return b;
}

}  // namespace

void AddMenuExtras(GameObject* canvas) {
  GameObject* host = GameObject::Create("MenuExtras");
  auto* scenes = host->AddComponent<buttonScript>();
  SceneButton(canvas, scenes, "Stickers", ImageCodec::LoadTextureAsset("stickers/board_icon"), 0, look::kBlue,
              names::scene::StickerBoard);
  SceneButton(canvas, scenes, "FirstPuzzle", look::Icon("first_puzzle"), 1, look::kGreen, names::scene::FirstPuzzle);

  // The sound effects switch: a toggle showing the speaker, or the muted speaker.
  Button* face = look::IconButton(canvas, "Sounds", "sound", look::kPink);
  face->GetComponent<UIRect>()->Place(Anchor::TopRight, {-(2 * look::kMargin + look::kIconButton), -look::kMargin},
                                      {look::kIconButton, look::kIconButton}, true);
  GameObject::Destroy(face);  // the toggle takes the press
  auto* toggle = face->gameObject().AddComponent<Toggle>();
  Image* on = face->transform().Find("Icon")->gameObject().GetComponent<Image>();
  Image* off = NewImage(&face->gameObject(), "OffIcon", on->GetComponent<UIRect>()->sizeDelta, Color::white(), 0);
  off->texture = look::Icon("sound_off");
  off->preserveAspect = true;
  off->raycastTarget = false;
  toggle->graphic = on;
  toggle->offGraphic = off;

  auto* sounds = host->AddComponent<MainMenu>();
  sounds->soundClick = Clip("click");
  sounds->soundDialog = Clip("snap");
  sounds->soundToggleUI = toggle;
  // Switched on, the switch clicks (the sound player plays again); switched off it stays quiet.
  toggle->onValueChanged.AddListener([m = Ref<MainMenu>(sounds)](bool on) {
    if (auto* p = m.get()) {
      p->SetSoundActive(on);
      p->PlaySound(p->soundClick);
    }
  });

  BuildGuide(canvas, sounds);
}

}  // namespace app
