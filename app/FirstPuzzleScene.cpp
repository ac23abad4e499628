// "FirstPuzzle": gentle puzzles for the very youngest, from the menu's chick button. A picture in
// four big pieces starts at once (no start button, no piece count, no timer, no hints); the
// picture shows clearly behind the pieces where they belong, and a piece snaps home from further
// away than on the puzzle screen. The ready-made puzzles are cut when the scene is built and
// kept hidden; ChoosePuzzleFromList starts a copy of the one whose turn it is. The win panel's Next
// moves the turn on ("FirstPuzzleNumber", kept for later visits) and brings the next picture. A
// win gives the picture's sticker, as on the puzzle screen.
//
// World layout: the puzzle screen's own at four pieces for this screen's shape (TableLayout):
// the board right of the left zone's tray, scaled as large as the band between the top bar and
// the banner strip allows, the other zones it turns on, and the camera on both; so every piece
// lands on the screen, off the picture and clear of the home button. A piece pushed out of reach
// comes back into the band (LoosePieces), and pieces outline, lift and sparkle (PieceLook) as on
// the puzzle screen.
#include <algorithm>
#include <string>
#include <vector>

#include "app/Game.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "table/LoosePieces.h"
#include "table/PieceLook.h"
#include "pictures/Pictures.h"
#include "app/SceneParts.h"
#include "corner/FinishRecord.h"
#include "stickers/StickerParts.h"
#include "table/TableLayout.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "play/ChoosePuzzleFromList.h"
#include "play/GameController.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/buttonScript.h"
#include "play/KeyPlay.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

// Big, plain subjects a two-year-old knows.
constexpr const char* kGentlePictures[] = {"08_duck", "16_teddy_bear", "06_cat"};
// At the board's scale 1: the gentle puzzle snaps from further than the puzzle screen's
// PuzzleController::kAllowedDistance.
constexpr float kSnapDistance = 1.4f;
constexpr float kWoodWidth = 9.9f;      // the wooden board under the picture, at scale 1

// The won screen: Next and the new sticker stand together in the tray (PlaceWonInTray), each
// pinned by its centre, in canvas units from the screen's bottom-left.
void ArrangeWon(GameObject* win, const TableLayout& l, int width, int height, Vector2 next, Vector2 sticker) {
  const WonPlaces at = PlaceWonInTray(l, width, height, next, sticker, look::kMargin);
  for (const auto& [name, centre] : {std::pair{"Next", at.next}, std::pair{"NewSticker", at.sticker}}) {
    Transform* item = win->transform().Find(name);
    if (!item) continue;
    UIRect* r = item->gameObject().GetComponent<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->set_anchoredPosition(centre);
  }
}

int IndexOf(const std::string& puzzle) {
  const auto& list = PictureLibrary::Get().pictures();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].puzzle == puzzle) return static_cast<int>(i);
  return -1;
}

}  // namespace

void BuildFirstPuzzle() {
  const int width = Screen::width(), height = Screen::height();
  const TableLayout layout = LayoutTable(width, height, 2, 2);
  Camera* cam = NewMainCamera(look::kTable, layout.orthographicSize);
  cam->transform().set_position({layout.cameraCentre.x, layout.cameraCentre.y, -10});

  const Vector3 centre = layout.boardCentre();
  GameObject* backdrop = GameObject::Create("PuzzleBackdrop");
  if (TexturePtr wood = ImageCodec::LoadTextureAsset("ui/backdrop")) {
    auto* r = backdrop->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(wood, {0, 0, float(wood->width()), float(wood->height())}, {0.5f, 0.5f},
                               wood->width() / kWoodWidth);
    r->sortingOrder = -5;
  }
  backdrop->transform().set_position({centre.x, centre.y, 2});
  backdrop->transform().set_localScale({layout.scale, layout.scale, 1});

  GameObject* cutterHost = GameObject::Create("Cutter");
  auto* cutter = cutterHost->AddComponent<PuzzleGenerator_Runtime>();
  cutter->subElement = ImageCodec::LoadTextureAsset("tab");
  CutSettings cut;  // the puzzle screen's cut, at the board's size on this screen
  cut.pixelsPerUnit = layout.pixelsPerUnit;
  cut.shadowOffset = {cut.shadowOffset.x * layout.scale, cut.shadowOffset.y * layout.scale, cut.shadowOffset.z};
  cut.ApplyTo(*cutter);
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
    ScatterAsLaidOut(*puzzle, layout, kSnapDistance);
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
  game->backgroundTransparency = look::kGuideAlpha;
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
  picker->puzzlePosition = layout.boardTopLeft;
  auto* scenes = manager->AddComponent<buttonScript>();
  auto* loose = manager->AddComponent<LoosePieces>();
  loose->game = game;
  loose->reach = BandInWorld(layout, width, height);
  loose->zones = layout.zones;  // the pieces side by side, not in piles
  loose->cell = layout.cell;
  loose->footprint = layout.footprint;
  for (const auto& p : puzzles)
    if (PuzzleController* puzzle = p.puzzle.get()) loose->Attach(*puzzle);
  auto* pieceLook = manager->AddComponent<PieceLook>();  // after LoosePieces, whose order it copies
  pieceLook->game = game;
  pieceLook->sparkle = look::Icon("star");
  pieceLook->liftShadowOffset = pieceLook->liftShadowOffset * layout.scale;
  manager->AddComponent<KeyPlay>()->game = game;  // arrows, Tab, Enter, one switch

  // ---- UI: home always; on the win, the sticker and the next gentle puzzle ----
  GameObject* canvas = NewCanvas("Canvas");
  Button* home = look::IconButton(canvas, "Home", "home", look::kOrange);
  home->GetComponent<UIRect>()->Place(Anchor::TopLeft, {look::kMargin, -look::kMargin},
                                      {look::kIconButton, look::kIconButton}, true);
  home->onClick.AddListener(Call(Ref<buttonScript>(scenes), &buttonScript::OnChangeScene, std::string(names::scene::MainMenu)));

  UIRect* winRect = NewRect(canvas, "WinPanel", {0, 0});
  winRect->StretchToParent();
  GameObject* win = &winRect->gameObject();
  // The banner stays in the top bar, above the picture; Next and the sticker take the tray.
  constexpr Vector2 kNext{330, 116};
  constexpr Vector2 kSticker{230, 230};  // the sticker reward's badge
  // Between the home button and the other corner, however narrow the canvas (upright).
  const float canvasWidth = canvas->GetComponent<Canvas>()->SizeAt(Screen::width(), Screen::height()).x;
  const Vector2 kBanner{std::min(480.0f, canvasWidth - 2 * (2 * look::kMargin + look::kIconButton)), 106};
  Image* cheer = look::Panel(win, "Banner", kBanner);
  cheer->GetComponent<UIRect>()->Place(Anchor::Top, {0, -14}, kBanner, true);
  Text* wellDone = look::Label(&cheer->gameObject(), "Title", "Well done!", 66, kBanner - Vector2{40, 16}, look::kGreen);
  wellDone->GetComponent<UIRect>()->Place(Anchor::Center, {0, 0}, kBanner - Vector2{40, 16}, true);
  wellDone->bestFit = true;
  Button* next = look::WordButton(win, "Next", "Next", kNext, look::kGreen, "next");
  next->GetComponent<UIRect>()->Place(Anchor::Center, {0, 0}, kNext, true);  // ArrangeWon places it
  const int count = static_cast<int>(puzzles.size());
  next->onClick.AddListener([turn, count, s = Ref<buttonScript>(scenes)] {
    Prefs::SetInt(names::prefs::FirstPuzzleNumber, count > 0 ? (turn + 1) % count : 0);
    if (auto* b = s.get()) b->OnChangeScene(std::string(names::scene::FirstPuzzle));
  });
  win->SetActive(false);
  game->winUI = win;
  if (!pictureOf.empty()) AddStickerReward(manager, win, pictureOf[turn]);
  if (!pictureOf.empty()) corner::AddFinishRecord(manager, game, pictureOf[turn]);
  ArrangeWon(win, layout, width, height, kNext, kSticker);
}

}  // namespace app
