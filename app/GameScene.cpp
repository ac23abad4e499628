// "GameScene": the puzzle screen. The chosen picture is shown as a preview where the puzzle will
// lie; a start button cuts it into the chosen number of pieces, which scatter to both sides; the
// child drags them home. Around it: home, restart, hint, pause and next-picture buttons, the
// slide-in menu with the piece-count slider, and the win, lose and pause panels.
//
// World layout: see TableLayout. A tray of scatter zones lies beside or under the board, both
// scaled to the screen; the camera frames them between the top row of buttons and the banner
// strip, for the screen's shape at the time the scene is built. Before the start the tray holds
// the start button and the piece-count menu; after the win, the win's buttons and sticker.
#include <algorithm>
#include <functional>
#include <string>

#include "table/ConfirmTap.h"
#include "table/CountSuggestion.h"
#include "app/Game.h"
#include "table/GridChooser.h"
#include "grownups/GrownUps.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "table/LoosePieces.h"
#include "table/PieceLook.h"
#include "pictures/Pictures.h"
#include "table/PlayPhase.h"
#include "table/PuzzleInProgress.h"
#include "table/StagedHints.h"
#include "table/WinCelebration.h"
#include "app/SceneParts.h"
#include "corner/FinishRecord.h"
#include "pictures/StandIns.h"
#include "stickers/StickerParts.h"
#include "table/TableLayout.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "platform/ImageCodec.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Factory.h"
#include "play/CameraController.h"
#include "play/GameController.h"
#include "play/KeyPlay.h"
#include "shell/MainAppManager.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/OnPuzzleStart.h"
#include "shell/PieceCounts.h"
#include "shell/buttonScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

constexpr float kPictureWidth = 9.0f;  // world units (1600 px pictures at the game's cut)

// The camera frames the layout; pinch zoom stays (never smaller than the board, never beyond
// the start view) and a finger drag pans, but only so far that most of the board stays in view.
// Double tap zoom is off: a child's quick taps and drops count as double taps.
void FrameCamera(Camera& cam, CameraController& zoom, const TableLayout& l) {
  cam.orthographicSize = l.orthographicSize;
  cam.transform().set_position({l.cameraCentre.x, l.cameraCentre.y, -10});
  float aspect = static_cast<float>(Screen::width()) / std::max(1, Screen::height());
  float boardFits = std::max(l.boardHeight * 0.55f, l.boardWidth * 0.55f / aspect);
  zoom.zoomLimits = {0, std::min(0.0f, boardFits - l.orthographicSize)};
  zoom.panLimits = {l.boardWidth * 0.25f, l.boardHeight * 0.25f};
  zoom.doubleClickZooming = false;
}

// Screen pixels (y up) of a world point at the starting view.
Vector2 ToPixels(const TableLayout& l, Vector2 world) {
  return WorldToPixels(l, world, Screen::width(), Screen::height());
}

// Canvas units per screen pixel.
float CanvasPerPixel() { return app::CanvasPerPixel(Screen::width(), Screen::height()); }

// A full-screen layer that takes a tap anywhere, with no press feedback (it would shrink the
// whole layer).
class TapAnywhere : public Button {
 public:
  bool showsPressFeedback() const override { return false; }
};

// Every button of the screen clicks ("PopButton", the click keeper's cue), then acts.
template <class T, class M>
void Bind(Button* b, T* target, void (M::*method)()) {
  b->onClick.AddListener([b] { MessageBus::Send(b, msg::PopButton, 0); });
  b->onClick.AddListener(Call(Ref<T>(target), method));
}

// A button that throws away a puzzle in progress: it clicks, then asks (ConfirmTap) while a
// puzzle is under way, and acts on a second tap after a pause. When the action clicks of its own
// (a scene button), only the taps that do not act send the click here.
void BindGuarded(Button* b, GameController* game, std::function<void()> action, bool actionClicks = false) {
  auto* confirm = b->gameObject().AddComponent<ConfirmTap>();
  confirm->action = std::move(action);
  confirm->inProgress = [g = Ref<GameController>(game)] {
    GameController* game = g.get();
    return game && game->enabled() && game->puzzle && !game->gameFinished;
  };
  b->onClick.AddListener([b, c = Ref<ConfirmTap>(confirm), actionClicks] {
    ConfirmTap* t = c.get();
    if (!t) return;
    if (!actionClicks || t->WillAsk()) MessageBus::Send(b, msg::PopButton, 0);
    t->Tap();
  });
}

template <class T, class M>
std::function<void()> Calling(T* target, void (M::*method)()) {
  return [t = Ref<T>(target), method] {
    if (T* x = t.get()) (x->*method)();
  };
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
  TableLayout layout;
  int cols = 2, rows = 2;  // the grid the board is laid out for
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

// The cut puzzle goes on the board at the layout's scale and scatters into its zones.
void PlaceOnBoard(PuzzleController& puzzle, const TableLayout& l) {
  // The pieces were cut at the layout's pixels per unit; the puzzle object only moves.
  puzzle.transform().set_position(l.boardTopLeft);
  puzzle.CalculateBounds();
  ScatterAsLaidOut(puzzle, l, PuzzleController::kAllowedDistance);
}

Table BuildTable(MainAppManager* keeper, int chosen) {
  PictureLibrary& library = PictureLibrary::Get();
  Table t;
  t.camera = NewMainCamera(look::kTable);
  const OnPuzzleStart::PieceStep* step = OnPuzzleStart::StepFor(OfferedStep(keeper ? keeper->PiecesNumber : 1));
  t.cols = step ? step->cols : 2;
  t.rows = step ? step->rows : 2;
  t.layout = LayoutTable(Screen::width(), Screen::height(), t.cols, t.rows);
  FrameCamera(*t.camera, *t.camera->gameObject().AddComponent<CameraController>(), t.layout);
  const float s = t.layout.scale;
  const Vector3 centre = t.layout.boardCentre();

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
  t.backdrop->transform().set_position({centre.x, centre.y, 2});
  t.backdrop->transform().set_localScale({s, s, 1});

  // The preview; once play starts the game controller fades it to a faint guide behind the
  // pieces and, after the win, back in as the whole picture.
  GameObject* preview = GameObject::Create("Picture");
  t.preview = preview->AddComponent<SpriteRenderer>();
  t.preview->sortingOrder = -2;
  preview->transform().set_position({centre.x, centre.y, 1});
  float previewScale = s * kPictureWidth / (pictureWidth / 100.0f);  // the screen makes it at 100 px per unit
  preview->transform().set_localScale({previewScale, previewScale, 1});
  return t;
}

Parts BuildParts(const Table& t) {
  Parts p;
  p.manager = GameObject::Create(std::string(names::object::GameManager));
  auto* cutter = p.manager->AddComponent<PuzzleGenerator_Runtime>();
  cutter->subElement = TabTemplate();  // the shipped knob, or a drawn one
  CutSettings cut;
  cut.pixelsPerUnit = t.layout.pixelsPerUnit;  // the board's size on this screen
  cut.shadowOffset = {cut.shadowOffset.x * t.layout.scale, cut.shadowOffset.y * t.layout.scale, cut.shadowOffset.z};
  cut.ApplyTo(*cutter);
  auto* entry = p.manager->AddComponent<RuntimeGeneration>();
  GameController* game = p.game = p.manager->AddComponent<GameController>();
  game->set_enabled(false);  // idle until the start button hands it a puzzle
  entry->puzzleGenerator = cutter;
  // Where the pieces land is the table's: each cut puzzle gets its hooks before it scatters.
  auto* loose = p.manager->AddComponent<LoosePieces>();
  loose->game = game;
  loose->reach = BandInWorld(t.layout, Screen::width(), Screen::height());
  loose->zones = t.layout.zones;
  loose->cell = t.layout.cell;
  loose->footprint = t.layout.footprint;
  entry->placePuzzle = [l = t.layout, loose = Ref<LoosePieces>(loose)](PuzzleController& puzzle) {
    PlaceOnBoard(puzzle, l);
    if (LoosePieces* table = loose.get()) table->Attach(puzzle);
  };
  entry->gameController = game;
  game->gameCamera = t.camera;
  game->background = t.preview;
  game->backgroundTransparency = look::kGuideAlpha;
  game->musicPlayer = p.manager->AddComponent<AudioSource>();
  game->soundPlayer = p.manager->AddComponent<AudioSource>();
  game->soundGrab = Clip("grab");
  game->soundDrop = Clip("drop");
  game->soundAssemble = Clip("snap");
  game->musicLose = Clip("music_lose");
  OnPuzzleStart* screen = p.screen = p.manager->AddComponent<OnPuzzleStart>();
  // A grown-up's photo borrows a shipped picture's tune, counting them again from the first.
  screen->tuneFor = [](int picture) {
    PictureLibrary& library = PictureLibrary::Get();
    const int builtIn = library.builtIn();
    return picture >= builtIn && builtIn > 0 ? (picture - builtIn) % builtIn + 1 : picture + 1;
  };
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
  BindGuarded(home, p.game, [s = Ref<buttonScript>(p.scenes)] {
    if (auto* b = s.get()) b->OnChangeScene(std::string(names::scene::MainMenu));
  }, true);
  Button* next = look::IconButton(always, "NextPicture", "next", look::kGreen);
  At(next, Anchor::TopRight, {-look::kMargin, -look::kMargin}, {look::kIconButton, look::kIconButton});
  BindGuarded(next, p.game, Calling(p.screen, &OnPuzzleStart::OnGenerate));
  BuildGrownUps(always, Anchor::BottomLeft, {look::kMargin, 0});  // away from the child's row
}

// Before the start: the big start button.
// Pins a UI rectangle's centre to a screen point (pixels, y up).
void PinAt(Component* c, Vector2 px, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  UIRect* r = c->GetComponent<UIRect>();
  r->anchorMin = r->anchorMax = {0, 0};
  r->pivot = pivot;
  r->sizeDelta = size;
  r->set_anchoredPosition(px * CanvasPerPixel());
}

// Where the start button and the piece-count menu sit before the start: in the tray, which
// the pieces fill once play starts (so neither covers the picture).
Vector2 TrayPoint(const TableLayout& l, float share) {
  Vector2 a = ToPixels(l, {l.tray.x, l.tray.y}), b = ToPixels(l, {l.tray.xMax(), l.tray.yMax()});
  return {(a.x + b.x) / 2, a.y + (b.y - a.y) * share};
}

// Start pressed for another count than the table was laid out for (the menu still open, its
// slider just moved): the board's size and the tray's slots depend on the grid, so the screen is
// built again for the chosen count and starts the puzzle as soon as it is up.
bool startWhenBuilt = false;

class StartOnArrival : public Component {
 public:
  Ref<OnPuzzleStart> screen;
  void Update() override {
    if (OnPuzzleStart* s = screen.get()) s->OnGeneratorPuzzleStart();
    GameObject::Destroy(this);
  }
};

void Start(OnPuzzleStart* screen, int laidOutCols, int laidOutRows) {
  if (screen->cols == laidOutCols && screen->rows == laidOutRows) {
    screen->OnGeneratorPuzzleStart();
    return;
  }
  startWhenBuilt = true;
  screen->OnResetPlay();  // the slider already stored the count
}

// Before the start a child taps the picture itself as often as the start button: a tap that
// goes down and comes up on the picture, with no control in the way, starts as Start does.
class TapPictureToStart : public Component {
 public:
  Ref<GameController> game;
  Ref<SpriteRenderer> picture;
  Ref<Camera> camera;
  std::function<void()> start;

  void Update() override {
    GameController* g = game.get();
    if (g && g->enabled() && g->puzzle) return;  // started: the picture is the board now
    if (Input::GetMouseButtonDown(0)) pressedOnPicture_ = OnPicture();
    if (Input::GetMouseButtonUp(0) && pressedOnPicture_) {
      pressedOnPicture_ = false;
      if (OnPicture() && start) start();
    }
  }

 private:
  bool OnPicture() const {
    SpriteRenderer* r = picture.get();
    Camera* cam = camera.get();
    if (!r || !cam || ui::IsPointerOverUI()) return false;
    Vector3 at = cam->ScreenToWorldPoint(Input::mousePosition());
    Bounds b = r->bounds();
    return at.x >= b.min().x && at.x <= b.max().x && at.y >= b.min().y && at.y <= b.max().y;
  }
  bool pressedOnPicture_ = false;
};

GameObject* BuildBeforeStart(GameObject* canvas, const Parts& p, const Table& t) {
  GameObject* beforeStart = Group(canvas, "BeforeStart");
  Button* start = look::WordButton(beforeStart, "Start", "Start", {330, look::kIconButton}, look::kGreen, "play");
  PinAt(start, TrayPoint(t.layout, 0.78f), {330, look::kIconButton});
  start->onClick.AddListener([start] { MessageBus::Send(start, msg::PopButton, 0); });
  auto begin = [s = Ref<OnPuzzleStart>(p.screen), cols = t.cols, rows = t.rows] {
    if (OnPuzzleStart* screen = s.get()) Start(screen, cols, rows);
  };
  start->onClick.AddListener(begin);
  auto* tap = p.manager->AddComponent<TapPictureToStart>();
  tap->game = p.game;
  tap->picture = t.preview;
  tap->camera = t.camera;
  tap->start = [begin, b = Ref<Button>(start)] {
    if (Button* button = b.get()) MessageBus::Send(button, msg::PopButton, 0);
    begin();
  };
  if (startWhenBuilt) {
    startWhenBuilt = false;
    p.manager->AddComponent<StartOnArrival>()->screen = p.screen;
  }
  return beforeStart;
}

// While playing: restart, hint (with its count), pause and the timer.
GameObject* BuildWhilePlaying(GameObject* canvas, const Parts& p) {
  GameController* game = p.game;
  GameObject* playing = Group(canvas, "WhilePlaying");
  // The top row: home and restart on the left, hint, pause and next on the right, a margin
  // apart; on a canvas too narrow for that (upright), the five share its width evenly.
  const float width = canvas->GetComponent<Canvas>()->SizeAt(Screen::width(), Screen::height()).x;
  const float step = std::min(look::kMargin + look::kIconButton,
                              (width - 2 * look::kMargin - look::kIconButton) / 4);
  Button* restart = look::IconButton(playing, "Restart", "restart", look::kBlue);
  At(restart, Anchor::TopLeft, {look::kMargin + step, -look::kMargin}, {look::kIconButton, look::kIconButton});
  BindGuarded(restart, game, Calling(game, &GameController::Restart));
  Button* pause = look::IconButton(playing, "Pause", "pause", look::kBlue);
  At(pause, Anchor::TopRight, {-(look::kMargin + step), -look::kMargin}, {look::kIconButton, look::kIconButton});
  Bind(pause, game, &GameController::Pause);
  Button* hint = look::IconButton(playing, "Hint", "hint", look::kPink);
  At(hint, Anchor::TopRight, {-(look::kMargin + 2 * step), -look::kMargin}, {look::kIconButton, look::kIconButton});
  Bind(hint, game, &GameController::ShowHint);
  Text* hints = look::Label(&hint->gameObject(), "Count", "", 34, {60, 50});
  At(hints, Anchor::BottomRight, {14, -14}, {60, 50});
  game->hintCounterUI = hints;
  Text* timer = look::Label(playing, "Timer", "", 52, {240, 80});
  At(timer, Anchor::Top, {0, -look::kMargin - 10}, {240, 80});
  game->timerCounterUI = timer;
  return playing;
}

// The slide-in menu on the right edge: closed, only its button shows.
// A soft glow under a button, for the suggested count (CountCoach lights it); hidden.
GameObject* Glow(GameObject* parent, const std::string& name, Anchor a, Vector2 offset, float side, float radius) {
  constexpr float kReach = 10;
  Image* glow = NewImage(parent, name, {side + 2 * kReach, side + 2 * kReach}, {1.0f, 0.84f, 0.25f, 0.8f}, radius + kReach);
  glow->raycastTarget = false;
  const bool right = a == Anchor::BottomRight;  // offsets run inwards from the anchor
  At(glow, a, {offset.x + (right ? kReach : 0), offset.y - kReach}, {side + 2 * kReach, side + 2 * kReach});
  glow->gameObject().SetActive(false);
  return &glow->gameObject();
}

void BuildSlideMenu(GameObject* canvas, OnPuzzleStart* screen, const TableLayout& l, CountCoach* coach) {
  constexpr Vector2 kMenu{480, 320};
  constexpr Vector2 kSlider{460, 92};
  constexpr float kGrid = 90;  // a grid button: the stops are 92 units apart
  constexpr float kRowStep = kGrid + 14;  // the larger counts' row above the first five
  constexpr int kPerRow = OnPuzzleStart::kFirstSteps;
  const int offered = HighestStep();
  const bool larger = offered > kPerRow;
  const Vector2 menuSize{kMenu.x, kMenu.y + (larger ? kRowStep : 0)};
  Image* menu = look::Panel(canvas, "PiecesMenu", menuSize);
  UIRect* menuRect = menu->GetComponent<UIRect>();
  // Closed: just off the left edge, its first five grids' part at the height of the tray's lower
  // part; the larger counts' row adds to its top, clear of the gear below.
  menuRect->anchorMin = menuRect->anchorMax = {0, 0};
  menuRect->pivot = {1, 0};
  menuRect->sizeDelta = menuSize;
  menuRect->set_anchoredPosition({-12, TrayPoint(l, 0.3f).y * CanvasPerPixel() - kMenu.y / 2});
  Text* count = look::Label(&menu->gameObject(), "Count", "4 Pieces", 46, {380, 64});
  At(count, Anchor::Top, {0, -12}, {380, 64});
  // The range is set before the screen starts, which sets the slider to the chosen step.
  Slider* slider = NewSlider(&menu->gameObject(), "Slider", kSlider, 1, static_cast<float>(offered), true);
  At(slider, Anchor::Bottom, {0, 30}, kSlider);
  // The grids, five a row: the first five above the slider's stops (the handle travels half its
  // height from the ends), the larger counts in a row above them. Each is a button that chooses
  // its count: the slider follows it, and the count is taken as from the slider.
  auto* chooser = menu->gameObject().AddComponent<GridChooser>();
  chooser->slider = slider;
  chooser->menu = menuRect;
  chooser->menuHeight = kMenu.y;
  chooser->largerRowHeight = kRowStep;
  chooser->screen = screen;
  UIRect* largerRow = NewRect(&menu->gameObject(), "LargerCounts", {0, 0});
  largerRow->StretchToParent();
  largerRow->gameObject().SetActive(larger);
  chooser->largerRow = &largerRow->gameObject();
  const float inset = kSlider.y / 2, span = kSlider.x - 2 * inset;
  auto gridAt = [&](int k) {
    return Vector2{-kSlider.x / 2 + inset + span * (k % kPerRow) / (kPerRow - 1.0f), 30 + kSlider.y + 16 + (k / kPerRow) * kRowStep};
  };
  // The glows first, so every grid is drawn over them.
  for (int k = 0; k < OnPuzzleStart::StepCount(); ++k)
    coach->glows.push_back(Glow(k < kPerRow ? &menu->gameObject() : &largerRow->gameObject(), "Glow " + std::to_string(k + 1),
                                Anchor::Bottom, gridAt(k), kGrid, 12));
  for (int k = 0; k < OnPuzzleStart::StepCount(); ++k) {
    const OnPuzzleStart::PieceStep* step = OnPuzzleStart::StepFor(k + 1);
    GameObject* row = k < kPerRow ? &menu->gameObject() : &largerRow->gameObject();
    Image* g = NewImage(row, "Grid " + std::to_string(k + 1), {kGrid, kGrid}, Color::white(), 0);
    g->texture = look::Icon("grid_" + std::to_string(step->cols) + "x" + std::to_string(step->rows));
    g->preserveAspect = true;
    At(g, Anchor::Bottom, gridAt(k), {kGrid, kGrid});
    coach->grids.push_back(&g->gameObject());
    auto* pick = g->gameObject().AddComponent<Button>();
    pick->onClick.AddListener([pick] { MessageBus::Send(pick, msg::PopButton, 0); });
    pick->onClick.AddListener([s = Ref<Slider>(slider), k] {
      if (Slider* sl = s.get()) sl->set_value(static_cast<float>(k + 1));
    });
    chooser->grids.push_back(g);
  }
  GameObject* openMark = GameObject::Create("MenuOpen");
  openMark->transform().SetParent(&canvas->transform(), false);
  openMark->transform().set_localPosition({kMenu.x + look::kMargin, 0, 0});
  // The button that opens and closes it shows a board in tiles, not an arrow: the screen's
  // arrows all mean "go on". (The screen mirrors it while open; the tiles look the same.)
  // Both stand level with the first five's part, wherever the menu's top is.
  coach->menuGlow = Glow(&menu->gameObject(), "MenuGlow", Anchor::BottomRight,
                         {look::kIconButton + 14, (kMenu.y - look::kIconButton) / 2}, look::kIconButton, look::kIconButton / 2);
  Button* arrow = look::IconButton(&menu->gameObject(), "Arrow", "pieces", look::kOrange);
  At(arrow, Anchor::BottomRight, {look::kIconButton + 14, (kMenu.y - look::kIconButton) / 2},
     {look::kIconButton, look::kIconButton});
  // The chosen grid beside the arrow: the count shows without opening the menu.
  Image* current = NewImage(&menu->gameObject(), "CurrentGrid", {92, 92}, Color::white(), 0);
  current->preserveAspect = true;
  current->raycastTarget = false;
  At(current, Anchor::BottomRight, {look::kIconButton + 14 + 14 + 92, (kMenu.y - 92) / 2}, {92, 92});
  chooser->current = current;
  Bind(arrow, screen, &OnPuzzleStart::OnShowSlideMenu);
  screen->mainSlider = slider;
  screen->NoPieces = count;
  screen->sliderMenu = &menu->gameObject();
  screen->refMenu = openMark;
  screen->arrowbtn = &arrow->gameObject();
}

// The win banner with again and next. The banner stands in the top bar, centred in the gap
// between the grown-ups' gear and the next-picture button; the buttons and the sticker are
// placed by ArrangeWin.
void BuildWinPanel(GameObject* canvas, const Parts& p) {
  GameObject* win = Group(canvas, "WinPanel");
  constexpr float kBanner = look::kTopBar - 2 * 12;
  // The gap: from the gear (third button from the left) to the next-picture button, less a
  // margin each side and the bounce's overshoot (WinCelebration grows it up to 1.12 times).
  const float canvasWidth = Screen::width() * CanvasPerPixel();
  // Upright that gap is too narrow: then from the home button (the only other one the top row
  // keeps at the win).
  const float gapRight = canvasWidth - look::kMargin * 2 - look::kIconButton;
  float gapLeft = look::kMargin * 4 + look::kIconButton * 3;
  if ((gapRight - gapLeft) / 1.15f < 300) gapLeft = look::kMargin * 2 + look::kIconButton;
  const float bannerWidth = std::clamp((gapRight - gapLeft) / 1.15f, 300.0f, 500.0f);
  Image* cheer = look::Panel(win, "Banner", {bannerWidth, kBanner});
  At(cheer, Anchor::Top, {(gapLeft + gapRight - canvasWidth) / 2, -12}, {bannerWidth, kBanner});
  Image* trophy = NewImage(&cheer->gameObject(), "Trophy", {86, 86}, Color::white(), 0);
  trophy->texture = look::Icon("trophy");
  trophy->preserveAspect = true;
  trophy->raycastTarget = false;
  At(trophy, Anchor::Left, {20, 0}, {86, 86});
  Text* wellDone = look::Label(&cheer->gameObject(), "Title", "Well done!", 58, {bannerWidth - 130, 96}, look::kGreen);
  At(wellDone, Anchor::Right, {-16, 0}, {bannerWidth - 130, 96});
  wellDone->wrap = false;  // one line, smaller when the banner is narrow
  wellDone->bestFit = true;
  Button* onward = look::WordButton(win, "Next", "Next", {330, look::kIconButton}, look::kGreen, "next");
  Bind(onward, p.screen, &OnPuzzleStart::OnGenerate);
  Button* again = look::IconButton(win, "Again", "restart", look::kBlue);
  Bind(again, p.screen, &OnPuzzleStart::OnResetPlay);
  win->SetActive(false);
  p.game->winUI = win;
}

// The closed piece-count menu's arrow and current grid on the screen (pixels, y up).
Rect ClosedChooserPx(GameObject* chooser) {
  Rect all{};
  bool any = false;
  Transform* menu = chooser->transform().Find("PiecesMenu");
  for (const char* name : {"Arrow", "CurrentGrid"}) {
    Transform* t = menu ? menu->Find(name) : nullptr;
    UIRect* r = t ? t->gameObject().GetComponent<UIRect>() : nullptr;
    if (!r) continue;
    Rect s = r->ScreenRect();
    if (!any) all = s;
    float x0 = std::min(all.x, s.x), y0 = std::min(all.y, s.y);
    all = {x0, y0, std::max(all.xMax(), s.xMax()) - x0, std::max(all.yMax(), s.yMax()) - y0};
    any = true;
  }
  return all;
}

// Where the win's next and again buttons and the sticker stand: each at the free place of the
// band nearest its own spot in the tray (next high, again low, the sticker between), clear of
// the board, of the closed piece-count menu and of each other. Screen pixels, y up.
void ArrangeWin(GameObject* win, const TableLayout& l, const Rect& chooserPx) {
  const float perCanvas = 1 / CanvasPerPixel();  // pixels per canvas unit
  const float gap = look::kMargin * perCanvas;
  Vector2 b0 = ToPixels(l, {l.boardTopLeft.x - l.scale * 0.45f, l.boardTopLeft.y - l.boardHeight - l.scale * 0.45f});
  Vector2 b1 = ToPixels(l, {l.boardTopLeft.x + l.boardWidth + l.scale * 0.45f, l.boardTopLeft.y + l.scale * 0.45f});
  std::vector<Rect> taken{{b0.x, b0.y, b1.x - b0.x, b1.y - b0.y}, chooserPx};
  const Rect band = l.bandPx;
  auto clear = [&](const Rect& r) {
    if (r.x < band.x + gap || r.y < band.y + gap / 2 || r.xMax() > band.xMax() - gap || r.yMax() > band.yMax()) return false;
    for (const Rect& t : taken)
      if (r.x < t.xMax() + gap && t.x < r.xMax() + gap && r.y < t.yMax() + gap && t.y < r.yMax() + gap) return false;
    return true;
  };
  struct Item {
    const char* name;
    Vector2 size;  // canvas units, the drawn size with room for a turn or a pop
    float share;   // its spot's height in the tray
  };
  // The sticker at 190 units (its badge is made larger) turned by 8°: 1.15 times that upright.
  constexpr float kSticker = 190;
  const Item items[] = {
      {"Next", {330, look::kIconButton}, 0.8f}, {"NewSticker", {kSticker * 1.15f, kSticker * 1.15f}, 0.45f}, {"Again", {look::kIconButton, look::kIconButton}, 0.2f}};
  for (const Item& item : items) {
    Transform* t = win->transform().Find(item.name);
    if (!t) continue;
    Vector2 size = item.size * perCanvas, want = TrayPoint(l, item.share);
    Vector2 best = want;
    float bestD = -1;
    const float step = std::max(4.0f, 8 * perCanvas);
    for (float y = band.y; y + size.y <= band.yMax(); y += step)
      for (float x = band.x; x + size.x <= band.xMax(); x += step) {
        Rect r{x, y, size.x, size.y};
        float d = (r.center() - want).sqrMagnitude();
        if ((bestD < 0 || d < bestD) && clear(r)) best = r.center(), bestD = d;
      }
    if (bestD < 0) Log::Warning(std::string("no free place on the win screen for ") + item.name);
    UIRect* r = t->gameObject().GetComponent<UIRect>();
    bool sticker = std::string_view(item.name) == "NewSticker";
    PinAt(r, best, sticker ? Vector2{kSticker, kSticker} : r->sizeDelta);
    taken.push_back({best.x - size.x / 2, best.y - size.y / 2, size.x, size.y});
  }
}

// The lose and pause panels, each with its one button.
void BuildModalPanels(GameObject* canvas, const Parts& p) {
  GameObject* lose = ModalPanel(canvas, "LosePanel", "Time's up!", "timer", look::kOrange);
  GameObject* losePanel = &lose->transform().GetChild(0)->gameObject();
  Button* tryAgain = look::WordButton(losePanel, "TryAgain", "Again", {300, look::kIconButton}, look::kGreen, "restart");
  At(tryAgain, Anchor::Bottom, {0, 30}, {300, look::kIconButton});
  Bind(tryAgain, p.screen, &OnPuzzleStart::OnResetPlay);
  p.game->loseUI = lose;

  // Paused: a child who cannot read taps where it looks tappable. The badge shows what comes
  // next (play, not the pause sign just pressed), and a tap anywhere, the panel included, plays
  // on, as the big play button does.
  GameObject* paused = ModalPanel(canvas, "PausePanel", "Paused", "play", look::kBlue);
  GameObject* pausePanel = &paused->transform().GetChild(0)->gameObject();
  if (auto* panelImage = pausePanel->GetComponent<Image>()) panelImage->raycastTarget = false;
  Bind(paused->AddComponent<TapAnywhere>(), p.game, &GameController::Pause);
  Button* resume = look::WordButton(pausePanel, "Resume", "Play", {360, look::kIconButton}, look::kGreen, "play");
  At(resume, Anchor::Bottom, {0, 30}, {360, look::kIconButton});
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
  GameObject* beforeStart = BuildBeforeStart(canvas, parts, table);
  GameObject* playing = BuildWhilePlaying(canvas, parts);
  // The piece-count menu shows before the start and once the puzzle is over: changing the count
  // mid-puzzle would throw the puzzle away.
  GameObject* chooser = Group(canvas, "Chooser");
  auto* coach = parts.manager->AddComponent<CountCoach>();  // after the game: it judges its frame
  coach->game = parts.game;
  coach->screen = parts.screen;
  const TableLayout& tl = table.layout;
  coach->board = {tl.boardTopLeft.x, tl.boardTopLeft.y - tl.boardHeight, tl.boardWidth, tl.boardHeight};
  BuildSlideMenu(chooser, parts.screen, table.layout, coach);
  if (auto* grids = chooser->GetComponentInChildren<GridChooser>())
    if (Transform* start = beforeStart->transform().Find("Start")) grids->start = &start->gameObject();
  BuildWinPanel(canvas, parts);
  AddStickerReward(parts.manager, parts.game->winUI.get(), keeper ? keeper->levelNumber : 0);
  corner::AddFinishRecord(parts.manager, parts.game, keeper ? keeper->levelNumber : 0);
  ArrangeWin(parts.game->winUI.get(), table.layout, ClosedChooserPx(chooser));
  parts.game->LoadAudioActivity();  // the menu's sound switch
  BuildModalPanels(canvas, parts);

  auto* pieceLook = parts.manager->AddComponent<PieceLook>();
  pieceLook->game = parts.game;
  pieceLook->sparkle = look::Icon("star");
  pieceLook->liftShadowOffset = pieceLook->liftShadowOffset * table.layout.scale;
  parts.manager->AddComponent<KeyPlay>()->game = parts.game;  // arrows, Tab, Enter, one switch

  auto* hints = parts.manager->AddComponent<StagedHints>();
  hints->game = parts.game;
  hints->hand = look::Icon("pointer");

  auto* party = parts.manager->AddComponent<WinCelebration>();
  party->game = parts.game;
  if (GameObject* win = parts.game->winUI.get()) {
    if (Transform* b = win->transform().Find("Banner")) party->banner = &b->gameObject();
    if (Transform* n = win->transform().Find("Next")) party->next = &n->gameObject();
  }

  auto* phase = parts.manager->AddComponent<PlayPhase>();
  phase->game = parts.game;
  phase->beforeStart = beforeStart;
  phase->whilePlaying = playing;
  phase->chooser = chooser;

  // The puzzle left half done comes back; the restart button starts afresh.
  auto* kept = parts.manager->AddComponent<PuzzleInProgress>();
  kept->game = parts.game;
  kept->screen = parts.screen;
  kept->cutter = parts.manager->GetComponent<PuzzleGenerator_Runtime>();
  kept->loose = parts.manager->GetComponent<LoosePieces>();
  Transform* restart = playing->transform().Find("Restart");
  auto* confirm = restart ? restart->gameObject().GetComponent<ConfirmTap>() : nullptr;
  if (confirm) {
    confirm->action = [k = Ref<PuzzleInProgress>(kept), then = std::move(confirm->action)] {
      if (PuzzleInProgress* p = k.get()) p->StartAfresh();
      if (then) then();
    };
  } else {
    Log::Warning("no restart button to start a puzzle in progress afresh");
  }
}

}  // namespace app
