// "StickerBoard": the stickers the child has won, on a wooden board, where they were left. Each is
// a world sprite "Sticker N" (N the picture's number) that a finger drags anywhere; a sticker won
// since the last visit pops in. Home goes back to the menu; the two turn buttons turn the sticker
// touched last. A sticker not won yet shows as a faint shadow "Slot N" in its place.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Game.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "pictures/Pictures.h"
#include "app/SceneParts.h"
#include "stickers/StickerBoard.h"
#include "stickers/StickerParts.h"
#include "platform/Animation.h"
#include "platform/ImageCodec.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "play/MainMenu.h"
#include "play/Rotation.h"
#include "shell/DragScript.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/StickerBook.h"
#include "shell/buttonScript.h"
#include "play/KeyPlay.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

constexpr float kBoardMargin = StickerBoard::kWoodMargin;
constexpr float kTurnStep = 15;       // degrees per press of a turn button

// A world sprite of `texture` `width` units wide, centred on its object.
SpriteRenderer* WorldPicture(const std::string& name, const TexturePtr& texture, float width, int order) {
  GameObject* go = GameObject::Create(name);
  auto* r = go->AddComponent<SpriteRenderer>();
  if (texture)
    r->sprite = Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f},
                               texture->width() / width);
  r->sortingOrder = order;
  return r;
}

// "Sticker 5" for the fifth picture; a picture no longer in the list keeps its own name.
std::string StickerName(const std::string& puzzle) {
  const auto& list = PictureLibrary::Get().pictures();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].puzzle == puzzle) return "Sticker " + std::to_string(i + 1);
  return "Sticker " + puzzle;
}

Button* CornerButton(GameObject* parent, const std::string& name, const std::string& icon, Color face, Anchor a,
                     float x) {
  Button* b = look::IconButton(parent, name, icon, face);
  b->GetComponent<UIRect>()->Place(a, {x, -look::kMargin}, {look::kIconButton, look::kIconButton}, true);
  return b;
}

}  // namespace

void BuildStickerBoard() {
  const Vector2 half = StickerBook::kBoardSize * 0.5f;
  Camera* cam = NewMainCamera(look::kSky);
  GameObject::Create("KeyPlay")->AddComponent<KeyPlay>();  // Tab, arrows and Enter reach every button
  FrameArea(*cam, -half.x - kBoardMargin, half.x + kBoardMargin, half.y + kBoardMargin, -half.y - kBoardMargin);

  SpriteRenderer* board = WorldPicture("Board", ImageCodec::LoadTextureAsset("ui/backdrop"), 1, -5);
  // The wood is 4:3; the board is wider: stretch it.
  board->transform().set_localScale({StickerBook::kBoardSize.x + 2 * kBoardMargin,
                                     (StickerBook::kBoardSize.y + 2 * kBoardMargin) * 4 / 3, 1});
  board->transform().set_position({0, 0, 2});

  GameObject* host = GameObject::Create("StickerBoard");
  auto* sounds = host->AddComponent<MainMenu>();
  sounds->soundClick = Clip("grab");
  sounds->soundDialog = Clip("drop");
  auto* controller = host->AddComponent<StickerBoard>();
  controller->sounds = sounds;
  controller->pickSound = sounds->soundClick;
  controller->dropSound = sounds->soundDialog;
  auto* scenes = host->AddComponent<buttonScript>();

  std::vector<std::string> order = StickerBook::InDrawingOrder();
  const auto& book = StickerBook::All();
  int sorting = 10;
  for (const std::string& puzzle : order) {
    const Sticker& s = book.at(puzzle);
    SpriteRenderer* r = WorldPicture(StickerName(puzzle), StickerTexture(puzzle), StickerBook::kStickerSize, sorting);
    // A sticker left off the board (in a file of an older version) comes back onto it.
    Vector2 at = StickerBoard::OnBoard(s.position);
    r->transform().set_position({at.x, at.y, 0});
    r->transform().set_rotation(Quaternion::Euler(0, 0, s.turn));
    r->gameObject().AddComponent<DragScript>();
    r->gameObject().AddComponent<Rotation>()->rotationSpeed = kTurnStep;
    if (s.fresh) r->gameObject().AddComponent<Animation>()->clip = AnimationClip::PopIn(0.6f);
    controller->Add(&r->gameObject(), puzzle, sorting++);
  }
  StickerBook::MarkShown();

  // Each sticker still to be won shows as a faint shadow in its slot: the board is the record of
  // the pictures done, and of those to come.
  const auto& pictures = PictureLibrary::Get().pictures();
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (book.count(pictures[i].puzzle)) continue;
    SpriteRenderer* slot = WorldPicture("Slot " + std::to_string(i + 1), StickerTexture(pictures[i].puzzle),
                                        StickerBook::kStickerSize * 0.8f, 0);
    slot->color = {0.35f, 0.25f, 0.15f, 0.18f};
    Vector2 at = StickerBook::Slot(static_cast<int>(i));
    slot->transform().set_position({at.x, at.y, 1});
  }

  GameObject* canvas = NewCanvas("Canvas");
  Button* home = CornerButton(canvas, "Home", "home", look::kOrange, Anchor::TopLeft, look::kMargin);
  home->onClick.AddListener(Call(Ref<buttonScript>(scenes), &buttonScript::OnChangeScene, std::string(names::scene::MainMenu)));

  UIRect* turns = NewRect(canvas, "TurnButtons", {0, 0});
  turns->StretchToParent();
  Button* left = CornerButton(&turns->gameObject(), "TurnLeft", "turn_left", look::kBlue, Anchor::TopRight,
                              -(2 * look::kMargin + look::kIconButton));
  left->onClick.AddListener([left] { MessageBus::Send(left, msg::PopButton, 0); });
  left->onClick.AddListener(Call(Ref<StickerBoard>(controller), &StickerBoard::TurnLeft));
  Button* right = CornerButton(&turns->gameObject(), "TurnRight", "turn_right", look::kBlue, Anchor::TopRight,
                               -look::kMargin);
  right->onClick.AddListener([right] { MessageBus::Send(right, msg::PopButton, 0); });
  right->onClick.AddListener(Call(Ref<StickerBoard>(controller), &StickerBoard::TurnRight));
  turns->gameObject().SetActive(false);
  controller->turnButtons = &turns->gameObject();
}

}  // namespace app
