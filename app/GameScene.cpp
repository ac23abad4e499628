// "GameScene": the puzzle screen. The chosen picture is shown as a preview where the puzzle will
// lie; a start button cuts it into the chosen number of pieces, which scatter to both sides; the
// child drags them home. Around it: home, restart, hint, pause and next-picture buttons, the
// slide-in menu with the piece-count slider, and the win, lose and pause panels.
//
// World layout (world units; the scatter zones of the puzzle controller are fixed there): the
// assembled picture spans x 0..9 and y 0..-6.75 (a 4:3 picture at the game's CutSettings); loose pieces
// land left of it (x -7..-1) and right of it (x 10..14.5), their top-left corners anywhere in
// y -6.5..2. The camera frames that whole area between the top row of buttons and the banner
// strip at the bottom, for the screen's shape at the time the scene is built.
#include <algorithm>
#include <string>

#include "app/Game.h"
#include "app/GrownUps.h"
#include "app/Look.h"
#include "app/Pictures.h"
#include "app/PlayPhase.h"
#include "app/SceneParts.h"
#include "app/StandIns.h"
#include "app/StickerParts.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "platform/ImageCodec.h"
#include "platform/MessageBus.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Factory.h"
#include "play/CameraController.h"
#include "play/GameController.h"
#include "shell/MainAppManager.h"
#include "shell/Messages.h"
#include "shell/Names.h"
#include "shell/OnPuzzleStart.h"
#include "shell/buttonScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

constexpr float kPictureWidth = 9.0f;  // world units (1600 px pictures at the game's cut)
constexpr float kPictureHeight = 6.75f;
constexpr Vector3 kPictureCentre{4.5f, -3.375f, 0};
// A knob reaches this share of a cell beyond the cell (tab template height / base size).
constexpr float kKnob = 55.0f / 200.0f;

// Everything that may hold pieces: the scatter zones (the top-left corners of loose pieces) and
// the pieces reaching from there, for the chosen grid.
struct Layout {
  float left, right, top, bottom;
};
Layout LayoutFor(int cols, int rows) {
  float cw = kPictureWidth / cols, ch = kPictureHeight / rows;
  return {-7.0f - kKnob * cw, 14.5f + (1 + kKnob) * cw, 2.0f + kKnob * ch, -6.5f - (1 + kKnob) * ch};
}

// Orthographic size and position that fit the layout into the band between the top bar and the
// banner strip.
void FrameCamera(Camera& cam, const Layout& l) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The canvas scale the UI uses (expand from 1280 × 720).
  float scale = std::min(w / 1280.0f, h / 720.0f);
  float top = look::kTopBar * scale / h, bottom = look::kBannerReserve * scale / h;
  float band = std::max(0.3f, 1.0f - top - bottom);
  float size = std::max((l.top - l.bottom) / (2.0f * band), (l.right - l.left) / (2.0f * (w / h)));
  float centreY = (l.top + l.bottom) / 2 - (bottom - top) * size;
  cam.orthographicSize = size;
  cam.transform().set_position({(l.left + l.right) / 2, centreY, -10});
}

// Every button of the screen clicks ("PopButton", the click keeper's cue), then acts.
template <class T, class M>
void Bind(Button* b, T* target, void (M::*method)()) {
  b->onClick.AddListener([b] { MessageBus::Send(b, msg::PopButton, 0); });
  b->onClick.AddListener(Call(Ref<T>(target), method));
}

GameObject* Group(GameObject* parent, const std::string& name) {
  UIRect* r = NewRect(parent, name, {0, 0});
  r->StretchToParent();
  return &r->gameObject();
}

UIRect* At(Component* c, Anchor a, Vector2 offset, Vector2 size) {
  UIRect* r = c->GetComponent<UIRect>();
  r->Place(a, offset, size, true);
  return r;
}

// A modal panel over a dimmed screen: a title and a row of buttons added by the caller.
GameObject* ModalPanel(GameObject* canvas, const std::string& name, const std::string& title, const std::string& icon,
                       Color titleColor) {
  Image* dim = look::Dimmer(canvas, name);
  Image* panel = look::Panel(&dim->gameObject(), "Panel", {620, 380});
  At(panel, Anchor::Center, {0, 10}, {620, 380});
  Image* badge = NewImage(&panel->gameObject(), "Badge", {130, 130}, Color::white(), 0);
  badge->texture = look::Icon(icon);
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  At(badge, Anchor::Top, {0, -30}, {130, 130});
  Text* t = look::Label(&panel->gameObject(), "Title", title, 64, {560, 90}, titleColor);
  At(t, Anchor::Center, {0, 6}, {560, 90});
  dim->gameObject().SetActive(false);
  return &dim->gameObject();
}

// The world the puzzle lies in: the camera, the board and the preview of the chosen picture.
struct Table {
  Camera* camera = nullptr;
  GameObject* backdrop = nullptr;
  SpriteRenderer* preview = nullptr;
  std::vector<TexturePtr> pictures;
};

// The game's components, on "GameManager".
struct Parts {
  GameObject* manager = nullptr;
  GameController* game = nullptr;
  OnPuzzleStart* screen = nullptr;
  buttonScript* scenes = nullptr;
};

Table BuildTable(MainAppManager* keeper, int chosen) {
  PictureLibrary& library = PictureLibrary::Get();
  Table t;
  t.camera = NewMainCamera(look::kTable);
  const OnPuzzleStart::PieceStep* step = OnPuzzleStart::StepFor(keeper ? keeper->PiecesNumber : 1);
  FrameCamera(*t.camera, step ? LayoutFor(step->cols, step->rows) : LayoutFor(2, 2));
  t.camera->gameObject().AddComponent<CameraController>();

  // Only the chosen picture is decoded: every way on from this screen reloads it, and the next
  // build decodes the next picture. The others are named stand-ins that keep the list's order
  // and length (which is all the screen reads of them).
  for (int i = 0; i < library.count(); ++i) {
    TexturePtr p = i == chosen ? library.Full(i) : nullptr;
    t.pictures.push_back(p ? p : MakeTexture(1, 1, library.pictures()[i].puzzle));
  }
  int pictureWidth =
      (chosen >= 0 && chosen < static_cast<int>(t.pictures.size())) ? t.pictures[chosen]->width() : 1600;

  t.backdrop = GameObject::Create("PuzzleBackdrop");
  if (TexturePtr board = ImageCodec::LoadTextureAsset("ui/backdrop")) {
    auto* r = t.backdrop->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(board, {0, 0, float(board->width()), float(board->height())}, {0.5f, 0.5f},
                               board->width() / (kPictureWidth + 0.9f));
    r->sortingOrder = -5;
  }
  t.backdrop->transform().set_position({kPictureCentre.x, kPictureCentre.y, 2});

  // The preview; once play starts the game controller fades it to a faint guide behind the
  // pieces and, after the win, back in as the whole picture.
  GameObject* preview = GameObject::Create("Picture");
  t.preview = preview->AddComponent<SpriteRenderer>();
  t.preview->sortingOrder = -2;
  preview->transform().set_position({kPictureCentre.x, kPictureCentre.y, 1});
  float previewScale = kPictureWidth / (pictureWidth / 100.0f);  // the screen makes it at 100 px per unit
  preview->transform().set_localScale({previewScale, previewScale, 1});
  return t;
}

Parts BuildParts(const Table& t) {
  Parts p;
  p.manager = GameObject::Create(std::string(names::object::GameManager));
  auto* cutter = p.manager->AddComponent<PuzzleGenerator_Runtime>();
  cutter->subElement = TabTemplate();  // the shipped knob, or a drawn one
  CutSettings{}.ApplyTo(*cutter);
  auto* entry = p.manager->AddComponent<RuntimeGeneration>();
  GameController* game = p.game = p.manager->AddComponent<GameController>();
  game->set_enabled(false);  // idle until the start button hands it a puzzle
  entry->puzzleGenerator = cutter;
  entry->gameController = game;
  game->gameCamera = t.camera;
  game->background = t.preview;
  game->musicPlayer = p.manager->AddComponent<AudioSource>();
  game->soundPlayer = p.manager->AddComponent<AudioSource>();
  game->soundGrab = Clip("grab");
  game->soundDrop = Clip("drop");
  game->soundAssemble = Clip("snap");
  game->musicLose = Clip("music_lose");
  OnPuzzleStart* screen = p.screen = p.manager->AddComponent<OnPuzzleStart>();
  screen->puzzleSprite = t.pictures;
  screen->bg = t.preview;
  screen->puzzlebg = t.backdrop;
  screen->runGen = entry;
  screen->PuzRunGen = cutter;
  screen->PuzGameController = game;
  p.scenes = p.manager->AddComponent<buttonScript>();
  return p;
}

// Home and next picture, always there.
void BuildAlwaysButtons(GameObject* canvas, const Parts& p) {
  GameObject* always = Group(canvas, "TopLeft");
  Button* home = look::IconButton(always, "Home", "home", look::kOrange);
  At(home, Anchor::TopLeft, {look::kMargin, -look::kMargin}, {look::kIconButton, look::kIconButton});
  home->onClick.AddListener([s = Ref<buttonScript>(p.scenes)] {
    if (auto* b = s.get()) b->OnChangeScene(std::string(names::scene::MainMenu));
  });
  Button* next = look::IconButton(always, "NextPicture", "next", look::kGreen);
  At(next, Anchor::TopRight, {-look::kMargin, -look::kMargin}, {look::kIconButton, look::kIconButton});
  Bind(next, p.screen, &OnPuzzleStart::OnGenerate);
  BuildGrownUps(always, Anchor::TopLeft, {look::kMargin * 3 + look::kIconButton * 2, -look::kMargin});
}

// Before the start: the big start button.
GameObject* BuildBeforeStart(GameObject* canvas, const Parts& p) {
  GameObject* beforeStart = Group(canvas, "BeforeStart");
  Button* start = look::WordButton(beforeStart, "Start", "Start", {330, 116}, look::kGreen, "play");
  At(start, Anchor::Bottom, {0, look::kBannerReserve + 18}, {330, 116});
  Bind(start, p.screen, &OnPuzzleStart::OnGeneratorPuzzleStart);
  return beforeStart;
}

// While playing: restart, hint (with its count), pause and the timer.
GameObject* BuildWhilePlaying(GameObject* canvas, const Parts& p) {
  GameController* game = p.game;
  GameObject* playing = Group(canvas, "WhilePlaying");
  Button* restart = look::IconButton(playing, "Restart", "restart", look::kBlue);
  At(restart, Anchor::TopLeft, {look::kMargin * 2 + look::kIconButton, -look::kMargin},
     {look::kIconButton, look::kIconButton});
  Bind(restart, game, &GameController::Restart);
  Button* pause = look::IconButton(playing, "Pause", "pause", look::kBlue);
  At(pause, Anchor::TopRight, {-(look::kMargin * 2 + look::kIconButton), -look::kMargin},
     {look::kIconButton, look::kIconButton});
  Bind(pause, game, &GameController::Pause);
  Button* hint = look::IconButton(playing, "Hint", "hint", look::kPink);
  At(hint, Anchor::TopRight, {-(look::kMargin * 3 + look::kIconButton * 2), -look::kMargin},
     {look::kIconButton, look::kIconButton});
  Bind(hint, game, &GameController::ShowHint);
  Text* hints = look::Label(&hint->gameObject(), "Count", "", 34, {60, 50});
  At(hints, Anchor::BottomRight, {14, -14}, {60, 50});
  game->hintCounterUI = hints;
  Text* timer = look::Label(playing, "Timer", "", 52, {240, 80});
  At(timer, Anchor::Top, {0, -look::kMargin - 10}, {240, 80});
  game->timerCounterUI = timer;
  return playing;
}

// The slide-in menu on the right edge: closed, only its arrow shows.
void BuildSlideMenu(GameObject* canvas, OnPuzzleStart* screen) {
  constexpr Vector2 kMenu{420, 250};
  Image* menu = look::Panel(canvas, "PiecesMenu", kMenu);
  UIRect* menuRect = menu->GetComponent<UIRect>();
  menuRect->anchorMin = menuRect->anchorMax = {1, 0.5f};
  menuRect->pivot = {0, 0.5f};
  menuRect->sizeDelta = kMenu;
  menuRect->set_anchoredPosition({12, -20});  // closed: just off the right edge
  Text* count = look::Label(&menu->gameObject(), "Count", "4 Pieces", 54, {380, 80});
  At(count, Anchor::Top, {0, -26}, {380, 80});
  Slider* slider = NewSlider(&menu->gameObject(), "Slider", {350, 92}, 1, 5, true);
  At(slider, Anchor::Bottom, {0, 36}, {350, 92});
  GameObject* openMark = GameObject::Create("MenuOpen");
  openMark->transform().SetParent(&canvas->transform(), false);
  openMark->transform().set_localPosition({-kMenu.x - look::kMargin, 0, 0});
  Button* arrow = look::IconButton(&menu->gameObject(), "Arrow", "menu_arrow", look::kOrange);
  At(arrow, Anchor::Left, {-look::kIconButton - 14, 0}, {look::kIconButton, look::kIconButton});
  Bind(arrow, screen, &OnPuzzleStart::OnShowSlideMenu);
  screen->mainSlider = slider;
  screen->NoPieces = count;
  screen->sliderMenu = &menu->gameObject();
  screen->refMenu = openMark;
  screen->arrowbtn = &arrow->gameObject();
}

// The win banner with again and next, beside the revealed picture (not over it).
void BuildWinPanel(GameObject* canvas, const Parts& p) {
  GameObject* win = Group(canvas, "WinPanel");
  Image* cheer = look::Panel(win, "Banner", {600, 150});
  At(cheer, Anchor::Top, {0, -look::kMargin}, {600, 150});
  Image* trophy = NewImage(&cheer->gameObject(), "Trophy", {110, 110}, Color::white(), 0);
  trophy->texture = look::Icon("trophy");
  trophy->preserveAspect = true;
  trophy->raycastTarget = false;
  At(trophy, Anchor::Left, {30, 0}, {110, 110});
  Text* wellDone = look::Label(&cheer->gameObject(), "Title", "Well done!", 70, {420, 120}, look::kGreen);
  At(wellDone, Anchor::Right, {-24, 0}, {420, 120});
  Button* again = look::IconButton(win, "Again", "restart", look::kBlue, 116);
  At(again, Anchor::BottomRight, {-(look::kMargin * 2 + 330), look::kBannerReserve + 18}, {116, 116});
  Bind(again, p.screen, &OnPuzzleStart::OnResetPlay);
  Button* onward = look::WordButton(win, "Next", "Next", {330, 116}, look::kGreen, "next");
  At(onward, Anchor::BottomRight, {-look::kMargin, look::kBannerReserve + 18}, {330, 116});
  Bind(onward, p.screen, &OnPuzzleStart::OnGenerate);
  win->SetActive(false);
  p.game->winUI = win;
}

// The lose and pause panels, each with its one button.
void BuildModalPanels(GameObject* canvas, const Parts& p) {
  GameObject* lose = ModalPanel(canvas, "LosePanel", "Time's up!", "timer", look::kOrange);
  GameObject* losePanel = &lose->transform().GetChild(0)->gameObject();
  Button* tryAgain = look::WordButton(losePanel, "TryAgain", "Again", {300, 100}, look::kGreen, "restart");
  At(tryAgain, Anchor::Bottom, {0, 34}, {300, 100});
  Bind(tryAgain, p.screen, &OnPuzzleStart::OnResetPlay);
  p.game->loseUI = lose;

  GameObject* paused = ModalPanel(canvas, "PausePanel", "Paused", "pause", look::kBlue);
  GameObject* pausePanel = &paused->transform().GetChild(0)->gameObject();
  Button* resume = look::WordButton(pausePanel, "Resume", "Play", {300, 100}, look::kGreen, "play");
  At(resume, Anchor::Bottom, {0, 34}, {300, 100});
  Bind(resume, p.game, &GameController::Pause);
  p.game->pauseUI = paused;
}

}  // namespace

void BuildGameScene() {
  MainAppManager* keeper = MainAppManager::Instance();
  Table table = BuildTable(keeper, keeper ? keeper->levelNumber : 0);
  Parts parts = BuildParts(table);

  GameObject* canvas = NewCanvas("Canvas");
  BuildAlwaysButtons(canvas, parts);
  GameObject* beforeStart = BuildBeforeStart(canvas, parts);
  GameObject* playing = BuildWhilePlaying(canvas, parts);
  BuildSlideMenu(canvas, parts.screen);
  BuildWinPanel(canvas, parts);
  AddStickerReward(parts.manager, parts.game->winUI.get(), keeper ? keeper->levelNumber : 0);
  parts.game->LoadAudioActivity();  // the menu's sound switch
  BuildModalPanels(canvas, parts);

  auto* phase = parts.manager->AddComponent<PlayPhase>();
  phase->game = parts.game;
  phase->beforeStart = beforeStart;
  phase->whilePlaying = playing;
}

}  // namespace app
