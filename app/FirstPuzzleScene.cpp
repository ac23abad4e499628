// "FirstPuzzle": gentle puzzles for the very youngest, from the menu's chick button. A picture in
// four big pieces starts at once (no start button, no piece count, no timer, no hints); the
// picture shows clearly behind the pieces where they belong, and a piece snaps home from further
// away than on the puzzle screen. The ready-made puzzles are cut when the scene is built and
// kept hidden; ChoosePuzzleFromList starts a copy of the one whose turn it is. The win panel's Next
// moves the turn on ("FirstPuzzleNumber", kept for later visits) and brings the next picture. A
// win gives the picture's sticker, as on the puzzle screen.
//
// World layout as on the puzzle screen at four pieces: the picture spans x 0..9, y 0..-6.75, the
// loose pieces scatter to both sides.
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Look.h"
#include "app/Pictures.h"
#include "app/SceneParts.h"
#include "app/StickerParts.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "play/ChoosePuzzleFromList.h"
#include "play/GameController.h"
#include "shell/Messages.h"
#include "shell/Names.h"
#include "shell/buttonScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

// Big, plain subjects a two-year-old knows.
constexpr const char* kGentlePictures[] = {"08_duck", "16_teddy_bear", "06_cat"};
constexpr float kSnapDistance = 1.4f;   // the puzzle screen's is 0.5
constexpr float kGuideAlpha = 0.35f;    // the picture behind the pieces

int IndexOf(const std::string& puzzle) {
  const auto& list = PictureLibrary::Get().pictures();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].puzzle == puzzle) return static_cast<int>(i);
  return -1;
}

}  // namespace

void BuildFirstPuzzle() {
  Camera* cam = NewMainCamera(look::kTable);
  // The scatter zones and four pieces reaching out of them (see the puzzle screen's layout).
  FrameArea(*cam, -8.3f, 20.3f, 3.0f, -10.9f);

  GameObject* backdrop = GameObject::Create("PuzzleBackdrop");
  if (TexturePtr wood = ImageCodec::LoadTextureAsset("ui/backdrop")) {
    auto* r = backdrop->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(wood, {0, 0, float(wood->width()), float(wood->height())}, {0.5f, 0.5f},
                               wood->width() / 9.9f);
    r->sortingOrder = -5;
  }
  backdrop->transform().set_position({4.5f, -3.375f, 2});

  GameObject* cutterHost = GameObject::Create("Cutter");
  auto* cutter = cutterHost->AddComponent<PuzzleGenerator_Runtime>();
  cutter->subElement = ImageCodec::LoadTextureAsset("tab");
  CutSettings{}.ApplyTo(*cutter);  // the puzzle screen's cut
  cutter->cols = cutter->rows = 2;

  std::vector<ChoosePuzzleFromList::Puzzles> puzzles;
  std::vector<int> pictureOf;
  for (const char* name : kGentlePictures) {
    int index = IndexOf(name);
    TexturePtr picture = index >= 0 ? PictureLibrary::Get().Full(index) : nullptr;
    if (!picture) continue;
    cutter->image = picture;
    PuzzleController* puzzle = cutter->CreatePuzzle();
    if (!puzzle) continue;
    puzzle->allowedDistance = kSnapDistance;
    puzzle->gameObject().SetActive(false);
    GameObject* bgObject = GameObject::Create("Picture_" + std::string(name));
    auto* bg = bgObject->AddComponent<SpriteRenderer>();
    bg->sprite = Sprite::Create(picture, {0, 0, float(picture->width()), float(picture->height())}, {0.5f, 0.5f});
    bg->sortingOrder = -2;
    bgObject->SetActive(false);
    puzzles.push_back({puzzle, bg});
    pictureOf.push_back(index);
  }
  int turn = puzzles.empty() ? 0 : Prefs::GetInt(names::prefs::FirstPuzzleNumber, 0);
  if (turn < 0 || turn >= static_cast<int>(puzzles.size())) turn = 0;
  if (!pictureOf.empty()) Log::Info("first puzzle: " + PictureLibrary::Get().pictures()[pictureOf[turn]].puzzle);

  GameObject* manager = GameObject::Create(std::string(names::object::GameManager));
  auto* game = manager->AddComponent<GameController>();
  game->set_enabled(false);  // the picker hands it its puzzle and starts it
  game->backgroundTransparency = kGuideAlpha;
  game->musicPlayer = manager->AddComponent<AudioSource>();
  game->soundPlayer = manager->AddComponent<AudioSource>();
  game->soundGrab = Clip("grab");
  game->soundDrop = Clip("drop");
  game->soundAssemble = Clip("snap");
  if (!pictureOf.empty()) game->musicWin = Clip(std::to_string(pictureOf[turn] + 1));
  game->LoadAudioActivity();
  auto* picker = manager->AddComponent<ChoosePuzzleFromList>();
  picker->gameController = game;
  picker->activePuzzle = turn;
  picker->puzzles = puzzles;
  auto* scenes = manager->AddComponent<buttonScript>();

  // ---- UI: home always; on the win, the sticker and the next gentle puzzle ----
  GameObject* canvas = NewCanvas("Canvas");
  Button* home = look::IconButton(canvas, "Home", "home", look::kOrange);
  home->GetComponent<UIRect>()->Place(Anchor::TopLeft, {look::kMargin, -look::kMargin},
                                      {look::kIconButton, look::kIconButton}, true);
  home->onClick.AddListener(Call(Ref<buttonScript>(scenes), &buttonScript::OnChangeScene, std::string(names::scene::MainMenu)));

  UIRect* winRect = NewRect(canvas, "WinPanel", {0, 0});
  winRect->StretchToParent();
  GameObject* win = &winRect->gameObject();
  Image* cheer = look::Panel(win, "Banner", {520, 140});
  cheer->GetComponent<UIRect>()->Place(Anchor::Top, {0, -look::kMargin}, {520, 140}, true);
  Text* wellDone = look::Label(&cheer->gameObject(), "Title", "Well done!", 70, {480, 120}, look::kGreen);
  wellDone->GetComponent<UIRect>()->Place(Anchor::Center, {0, 0}, {480, 120}, true);
  Button* next = look::WordButton(win, "Next", "Next", {330, 116}, look::kGreen, "next");
  next->GetComponent<UIRect>()->Place(Anchor::BottomRight, {-look::kMargin, look::kBannerReserve + 18}, {330, 116}, true);
  const int count = static_cast<int>(puzzles.size());
  next->onClick.AddListener([next, turn, count, s = Ref<buttonScript>(scenes)] {
    Prefs::SetInt(names::prefs::FirstPuzzleNumber, count > 0 ? (turn + 1) % count : 0);
    if (auto* b = s.get()) b->OnChangeScene(std::string(names::scene::FirstPuzzle));
  });
  win->SetActive(false);
  game->winUI = win;
  if (!pictureOf.empty()) AddStickerReward(manager, win, pictureOf[turn]);
}

}  // namespace app
