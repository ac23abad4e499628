#include "play/GameController.h"

#include <cmath>
#include <string>

#include "platform/Format.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/EventRouter.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {
const std::string kMusicKey(names::prefs::MusicPlayer);
const std::string kSoundKey(names::prefs::SoundPlayer);
// These two are suffixes, added to the puzzle object's name; the music and sound keys above stand
// alone and so are shared by the puzzles.
const std::string kHints(names::prefs::hintsSuffix);
const std::string kTimer(names::prefs::timerSuffix);
const char* const kNoSavedData = "No saved data found for: ";

void Show(const Ref<GameObject>& panel, bool on) {
  if (GameObject* go = panel.get()) go->SetActive(on);
}
}  // namespace

void GameController::OnEnable() {
  if (!gameCamera) gameCamera = Camera::main();
  if (Camera* cam = gameCamera.get()) {
    cam->orthographic = true;
    cameraScript = cam->GetComponent<CameraController>();
  }

  // A player is added only when there is a clip for it; without one, the play methods below return
  // early.
  if (!soundPlayer && (soundGrab || soundDrop || soundAssemble)) soundPlayer = gameObject().AddComponent<AudioSource>();
  if (!musicPlayer && (musicMain || musicWin || musicLose)) musicPlayer = gameObject().AddComponent<AudioSource>();

  // StartPuzzle may fall back to a puzzle on this object and stores it in `puzzle`, so the
  // reference is valid inside this branch even if it was empty before.
  if (StartPuzzle(puzzle.get())) {
    puzzle->SetPiecesActive(true);
    PrepareBackground(background.get());
  }

  PlayMusic(musicMain, true);

  Show(winUI, false);
  Show(loseUI, false);
  Show(pauseUI, false);

  if (ui::Text* t = timerCounterUI.get()) t->gameObject().SetActive(timer > 0);
  if (ui::Text* h = hintCounterUI.get()) {
    h->gameObject().SetActive(remainingHints > 0);
    h->set_text(std::to_string(remainingHints));
  }

  // `timer` only switches the countdown on; its length comes from remainingTime. With 90 left at
  // game time 12 the deadline is 102.
  timerTime = Time::time() + remainingTime;
  Time::set_timeScale(1);

  if (!puzzle) set_enabled(false);
}

// Makes the given puzzle, or with null the one on this object, the current one. If there is
// neither it returns false before changing anything. Clock and panels are left to OnEnable, so a
// switch in mid-game keeps the running deadline.
bool GameController::StartPuzzle(PuzzleController* _puzzle) {
  if (!_puzzle) _puzzle = GetComponent<PuzzleController>();
  if (!_puzzle) {
    Log::Warning("PuzzleController should be assigned to puzzle property of GameController - check " + name());
    return false;
  }

  // A puzzle on the controller's own object is not switched off, since that would switch the
  // controller off with it.
  if (PuzzleController* current = puzzle.get())
    if (&current->gameObject() != &gameObject()) current->gameObject().SetActive(false);
  puzzle = _puzzle;
  _puzzle->gameObject().SetActive(true);

  if (!_puzzle->pieces) _puzzle->Prepare();

  if (!invertRules) _puzzle->DecomposePuzzle();
  else _puzzle->NonrandomPuzzle();
  _puzzle->invertedRules = invertRules;

  gameFinished = false;
  return true;
}

// The puzzle goes first because PrepareBackground fits the picture to the current puzzle. Null, or
// what is already in use, leaves that half unchanged.
void GameController::SwitchPuzzle(PuzzleController* _puzzle, SpriteRenderer* _background) {
  if (_puzzle && _puzzle != puzzle.get()) StartPuzzle(_puzzle);
  if (_background && _background != background.get()) PrepareBackground(_background);
}

// With no camera at all the result is the plain screen position, not a world point.
Vector3 GameController::GetPointerPosition(Camera* _camera) const {
  Vector3 mouse = Input::mousePosition();
  mouse.z = 0;
  if (!_camera) _camera = Camera::main();
  return _camera ? _camera->ScreenToWorldPoint(mouse) : mouse;
}

void GameController::Update() {
  if (!keysTaken && Input::GetKeyUp(KeyCode::Escape)) Pause();

  PuzzleController* p = puzzle.get();
  if (p && Time::timeScale() > 0 && !gameFinished) {
    Vector3 pointer = GetPointerPosition(gameCamera.get());
    // A press that a UI control took (a panel over the puzzle, its buttons) is not a finger on a piece.
    bool drag = pointerPlay && Input::GetMouseButton(0) && !ui::IsPointerOverUI();
    bool rotate = Input::GetMouseButton(1) || Input::touchCount() == 2;
    switch (p->ProcessPuzzle(pointer, drag, rotate)) {
      case PuzzleState::DragPiece:
        PlaySound(soundGrab);
        break;
      case PuzzleState::ReturnPiece:
        PlaySound(soundAssemble);
        break;
      case PuzzleState::DropPiece:
        PlaySound(soundDrop);
        break;
      case PuzzleState::PuzzleAssembled:
        if (background && !invertRules) p->SetPiecesActive(false);
        Show(winUI, true);
        PlayMusic(musicWin, false);
        gameFinished = true;
        MessageBus::Send(this, msg::QUESTIONOVER, 2.5f);
        break;
      case PuzzleState::None:
      case PuzzleState::RotatePiece:
      case PuzzleState::LiftPiece:  // its grab sound played at the press
        break;
    }
    ProcessTimer();
  } else {
    bool loseShown = loseUI && loseUI->activeSelf();
    if (!loseShown && !invertRules) ShowBackground();
  }

  if (cameraScript && puzzle) {
    // Back on the frame after release: in the release frame itself the camera would see the
    // button going up, and a child dropping pieces quickly would zoom by accident.
    bool held = puzzle->GetCurrentPiece() != nullptr;
    cameraScript->set_enabled(!held && !heldAtLastSwitch_);
    heldAtLastSwitch_ = held;
  }
}

std::string GameController::TimerText(float seconds) {
  // 125 seconds give 2 whole minutes and a remainder of 5, shown as "2:05".
  return FormatWhole(std::floor(seconds / 60.0f), 1) + ":" + FormatWhole(std::fmod(seconds, 60.0f), 2);
}

void GameController::ProcessTimer() {
  if (timer <= 0) return;
  float now = Time::time();
  // The exact deadline still counts as in time. The loss below happens once, because gameFinished
  // stops Update from calling this again.
  if (now <= timerTime) {
    if (ui::Text* t = timerCounterUI.get()) t->set_text(TimerText(timerTime - now));
  } else {
    PlayMusic(musicLose, false);
    Show(loseUI, true);
    gameFinished = true;
  }
}

void GameController::Pause() {
  // The time scale itself is the paused flag, so a stop made by other code is also ended here, and
  // play resumes at scale 1.
  if (Time::timeScale() <= 0) {
    Time::set_timeScale(1);
    Show(pauseUI, false);
  } else {
    Time::set_timeScale(0);
    Show(pauseUI, true);
  }
}

void GameController::Restart() {
  PuzzleController* p = puzzle.get();
  if (!p) return;
  Time::set_timeScale(1);
  const std::string& key = p->gameObject().name();
  // The saved entries are overwritten before the scene loads, so a Load after it finds the full
  // hint limit and time instead of the old run's.
  Prefs::SetString(key, "");
  Prefs::SetInt(key + kHints, hintLimit);
  Prefs::SetFloat(key + kTimer, timer);
  SceneManager::LoadScene(SceneManager::activeSceneIndex());
}

void GameController::LoadLevel(int _levelId) {
  Time::set_timeScale(1);
  SceneManager::LoadScene(_levelId);
}

void GameController::ApplyBackgroundColor() {
  // This writes to the material, so PrepareBackground must have given the picture its own copy
  // first.
  if (SpriteRenderer* bg = background.get()) bg->material()->color = backgroundColor;
}

void GameController::PrepareBackground(SpriteRenderer* _background) {
  if (!_background) {
    background.reset();
    return;
  }
  // Off before on: when the picture is prepared a second time, the previous one is the same object
  // and must end up shown.
  if (SpriteRenderer* previous = background.get()) previous->gameObject().SetActive(false);
  background = _background;
  _background->gameObject().SetActive(true);
  // The fade changes the material's colour: give the picture a material of its own so the
  // engine's shared default (and every piece using it) stays untouched.
  _background->set_material(Material::Copy(*_background->material()));
  backgroundColor = _background->material()->color;
  // backgroundTransparency is used as alpha: 0.1 leaves the picture faint, and 1 or more keeps the
  // material's own alpha.
  if (backgroundTransparency < 1) {
    backgroundColor.a = backgroundTransparency;
    ApplyBackgroundColor();
  }
  AdjustBackground();
}

void GameController::AdjustBackground() {
  SpriteRenderer* bg = background.get();
  PuzzleController* p = puzzle.get();
  if (!bg || !p) return;
  Transform& bgT = bg->transform();
  Transform& puzzleT = p->transform();
  // A picture already under this puzzle is not fitted again.
  if (bgT.parent() == &puzzleT) return;

  bg->gameObject().SetActive(true);
  // SetPuzzleChildrenActive relies on the picture being the last child, so pieces must not be
  // added after it.
  bgT.SetParent(&puzzleT);
  if (!adjustBackground) return;

  // Bounds lie along the axes, so a turned picture would measure too large. The turn is taken off
  // for the fit and put back at the end.
  Quaternion puzzleRotation = puzzleT.localRotation();
  puzzleT.set_localRotation(Quaternion::identity());

  bgT.set_localPosition({0, 0, 0});
  bgT.set_localRotation(Quaternion::identity());
  bgT.set_localScale({1, 1, 1});
  const Bounds& outline = p->puzzleDefaultBounds;
  Bounds b = bg->bounds();
  Vector3 scale = bgT.localScale();
  // Width and height are fitted separately: a 6 by 3 picture on a 12 by 9 outline gets scale 2 by
  // 3.
  bgT.set_localScale({outline.size().x / b.size().x, outline.size().y / b.size().y, scale.z});
  Vector3 pos = bgT.position();
  bgT.set_position({outline.min().x, outline.max().y, pos.z});

  // A picture whose pivot is its centre lands half a picture off the corner: shift it back. The
  // shift is half the picture in world units, so on a scaled puzzle object it is divided by
  // that scale to become local units (at scale 1, as the rule reads, the two agree).
  b = bg->bounds();
  // A centred picture 12 wide starts 6 left of the corner, beyond the 1 unit allowed, and moves 6
  // right. On a puzzle scaled by 2 that is 3 local units.
  if (std::fabs(b.min().x - outline.min().x) > 1.0f || std::fabs(b.max().y - outline.max().y) > 1.0f) {
    Vector3 local = bgT.localPosition();
    Vector3 ps = puzzleT.localScale();
    float sx = ps.x != 0 ? ps.x : 1, sy = ps.y != 0 ? ps.y : 1;
    bgT.set_localPosition({local.x + b.size().x / 2 / sx, local.y - b.size().y / 2 / sy, local.z});
  }

  puzzleT.set_localRotation(puzzleRotation);
}

void GameController::ShowBackground() {
  if (!background || backgroundColor.a >= 1) return;
  // Covers the fraction deltaTime of the way still left, so the fade slows as it nears 1: at 0.02
  // seconds a frame, 0.1 becomes 0.118.
  backgroundColor.a = Mathf::Lerp(backgroundColor.a, 1.0f, Time::deltaTime());
  ApplyBackgroundColor();
}

void GameController::SetPuzzleChildrenActive(bool on) {
  PuzzleController* p = puzzle.get();
  if (!p) return;
  Transform& root = p->transform();
  // The last child is the background; it stays as it is.
  for (int i = 0; i + 1 < root.childCount(); ++i) root.GetChild(i)->gameObject().SetActive(on);
}

void GameController::ShowHint() {
  if (showHint || !background || !puzzle) return;
  showHint = true;
  alphaBeforeHint_ = backgroundColor.a;
  SetPuzzleChildrenActive(false);
}

void GameController::LateUpdate() {
  float dt = Time::deltaTime();
  if (showHint && !backColor) {
    backgroundColor.a = Mathf::Lerp(backgroundColor.a, 1.1f, dt);
    ApplyBackgroundColor();
    Log::Info(FormatFloat(backgroundColor.a));
    if (backgroundColor.a >= 0.9f) {
      backgroundColor.a = 1.0f;
      backColor = true;
      // The whole picture has shown: the pieces come back while it fades, so the time with
      // nothing to touch is the rise alone (about 1.4 s from a guide at 0.3).
      SetPuzzleChildrenActive(true);
    }
  }
  if (backColor) {
    backgroundColor.a = Mathf::Lerp(backgroundColor.a, 0.59f, dt);
    ApplyBackgroundColor();
    Log::Info(FormatFloat(backgroundColor.a) + " Back");
    if (backgroundColor.a <= 0.6f) {
      // Back to the guide it was, not to nothing: a hint must not leave the puzzle harder.
      backgroundColor.a = alphaBeforeHint_;
      showHint = false;
      backColor = false;
      ApplyBackgroundColor();
    }
  }
}

void GameController::PlayMusic(const AudioClipPtr& _music, bool _loop) {
  AudioSource* player = musicPlayer.get();
  if (!player || !player->enabled() || !_music) return;
  player->loop = _loop;
  player->clip = _music;
  player->Play();
}

// Leaves `loop` as the last call set it, unlike the version above.
void GameController::PlayMusic(const AudioClipPtr& _music) {
  AudioSource* player = musicPlayer.get();
  if (!player || !player->enabled() || !_music) return;
  player->clip = _music;
  player->Play();
}

void GameController::PlaySound(const AudioClipPtr& _sound) {
  AudioSource* player = soundPlayer.get();
  if (!player || !player->enabled() || !_sound) return;
  player->PlayOneShot(_sound, 1.0f);
}

void GameController::SetMusicActive(bool _enabled) {
  if (AudioSource* player = musicPlayer.get()) {
    // Must come before PlayMusic, which ignores a disabled player. Switching music on therefore
    // starts the main clip, and switching it off plays nothing.
    player->set_enabled(_enabled);
    if (ui::Toggle* t = musicToggleUI.get()) t->set_isOn(_enabled);
    Prefs::SetInt(kMusicKey, _enabled ? names::prefs::playerOn : names::prefs::playerOff);
    PlayMusic(musicMain, true);
  }
  Log::Info("music start");
}

void GameController::SetSoundActive(bool _enabled) {
  AudioSource* player = soundPlayer.get();
  // Without a player the choice is not stored either.
  if (!player) return;
  player->set_enabled(_enabled);
  if (ui::Toggle* t = soundToggleUI.get()) t->set_isOn(_enabled);
  Prefs::SetInt(kSoundKey, _enabled ? names::prefs::playerOn : names::prefs::playerOff);
}

// Applies the stored choices without starting a clip; with no stored choice a player stays as it
// is. Players that OnEnable adds do not exist before it, so they are reached only by a later call.
void GameController::LoadAudioActivity() {
  if (Prefs::HasKey(kMusicKey)) {
    if (AudioSource* player = musicPlayer.get()) {
      player->set_enabled(Prefs::GetInt(kMusicKey) > names::prefs::playerOff);
      if (ui::Toggle* t = musicToggleUI.get()) t->set_isOn(player->enabled());
    }
  }
  if (Prefs::HasKey(kSoundKey)) {
    if (AudioSource* player = soundPlayer.get()) {
      player->set_enabled(Prefs::GetInt(kSoundKey) > names::prefs::playerOff);
      if (ui::Toggle* t = soundToggleUI.get()) t->set_isOn(player->enabled());
    }
  }
}

void GameController::Save() {
  PuzzleController* p = puzzle.get();
  if (!p) return;
  const std::string& key = p->gameObject().name();
  p->SaveProgress(key);
  Prefs::SetInt(key + kHints, remainingHints);
  // Stores the time left, not the deadline, because a deadline means nothing on another run's
  // clock: 102 at time 90 is saved as 12, which Load puts in remainingTime.
  Prefs::SetFloat(key + kTimer, timerTime - Time::time());
}

void GameController::OnApplicationQuit() {
  Save();
  Prefs::Save();
}

// Hints and time fall back separately to hintLimit and `timer` when their entry is missing. The
// deadline is not touched here.
void GameController::Load() {
  PuzzleController* p = puzzle.get();
  if (!p) return;
  const std::string key = p->gameObject().name();
  p->LoadProgress(key);
  if (Prefs::HasKey(key + kHints)) {
    remainingHints = Prefs::GetInt(key + kHints);
    if (ui::Text* h = hintCounterUI.get()) h->set_text(std::to_string(remainingHints));
  } else {
    Log::Info(kNoSavedData + key + kHints);
    remainingHints = hintLimit;
  }
  if (Prefs::HasKey(key + kTimer)) {
    remainingTime = Prefs::GetFloat(key + kTimer);
  } else {
    Log::Info(kNoSavedData + key + kTimer);
    remainingTime = timer;
  }
}

// Returns the run's fields to the header's initial values and looks up the camera component again.
// Saved entries, `timer` and hintLimit stay.
void GameController::OnClearData() {
  Camera* cam = gameCamera.get();
  cameraScript = cam ? cam->GetComponent<CameraController>() : nullptr;
  timerTime = 20;
  remainingTime = 0;
  gameFinished = false;
  remainingHints = 0;
}
