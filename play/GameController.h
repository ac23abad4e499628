// GameController: runs the puzzle screen.
//
// The generation entry hands it a freshly cut puzzle (`puzzle`) and enables it; enabling starts
// the puzzle (scatter, or under inverted rules mark every piece as moved), shows the pieces, fits
// the background picture to the puzzle's outline and starts the main music. Without a puzzle it
// logs a warning and disables itself.
//
// Every frame (Update): Escape released toggles the pause (unless keysTaken); while playing it
// turns the mouse position into a world point (a single touch acts as mouse button 0), feeds the
// puzzle, plays the grab / drop / assemble sounds, and on PuzzleAssembled shows the win panel,
// plays the win tune and sends "QUESTIONOVER" with 2.5 — once, since the finished game is no
// longer fed. The countdown runs only when `timer` > 0. While not playing the background fades
// in. Last in the frame the camera zoom and pan component is enabled exactly when no piece is held.
//
// After the updates (LateUpdate) it animates a hint: every piece hidden while the picture's alpha
// rises to 0.9, then falls to 0.6; the picture ends fully transparent and the pieces come back.
//
// Everything runs on the game clock, so the pause (time scale 0) freezes glides, timer, fade and
// hint. Progress, hints left and time left are saved under the puzzle object's name at quit.
// Every reference may be absent; the step that needs a missing one is skipped.
#pragma once

#include <string>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/MessageBus.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "play/CameraController.h"
#include "play/PuzzleController.h"

class GameController : public engine::Component {
 public:
  engine::Ref<engine::Camera> gameCamera;            // the main camera when absent
  engine::Ref<PuzzleController> puzzle;
  engine::Ref<engine::SpriteRenderer> background;    // the full picture, last child of the puzzle
  bool adjustBackground = true;
  float backgroundTransparency = 0.1f;
  engine::Ref<engine::GameObject> pauseUI;
  engine::Ref<engine::GameObject> winUI;
  engine::Ref<engine::GameObject> loseUI;
  engine::Ref<engine::ui::Text> hintCounterUI;
  engine::Ref<engine::ui::Text> timerCounterUI;
  engine::Ref<engine::ui::Toggle> musicToggleUI;
  engine::Ref<engine::ui::Toggle> soundToggleUI;
  engine::Ref<engine::AudioSource> musicPlayer;
  engine::AudioClipPtr musicMain;
  engine::AudioClipPtr musicWin;
  engine::AudioClipPtr musicLose;
  engine::Ref<engine::AudioSource> soundPlayer;
  engine::AudioClipPtr soundGrab;
  engine::AudioClipPtr soundDrop;
  engine::AudioClipPtr soundAssemble;
  float timer = 0;                                   // seconds; 0 or less: no time limit
  int hintLimit = -1;
  bool invertRules = false;
  engine::Ref<CameraController> cameraScript;
  float timerTime = 20;                              // game time at which the time runs out
  float remainingTime = 0;
  bool gameFinished = false;
  int remainingHints = 0;
  engine::Color backgroundColor;
  bool showHint = false;
  bool backColor = false;
  // Whether the pointer moves pieces; one-switch scanning turns it off, since there a tap
  // anywhere places the highlighted piece.
  bool pointerPlay = true;
  // A screen over the puzzle screen (the rest screen) has the keys: Escape pauses nothing.
  bool keysTaken = false;

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;

  bool StartPuzzle(PuzzleController* _puzzle);
  void SwitchPuzzle(PuzzleController* _puzzle, engine::SpriteRenderer* _background);
  engine::Vector3 GetPointerPosition(engine::Camera* _camera) const;
  void PrepareBackground(engine::SpriteRenderer* _background);
  void AdjustBackground();
  void ShowBackground();
  void ShowHint();
  void ProcessTimer();
  void Pause();
  void Restart();
  void LoadLevel(int _levelId);
  void LoadAudioActivity();
  void SetMusicActive(bool _enabled);
  void SetSoundActive(bool _enabled);
  void PlayMusic(const engine::AudioClipPtr& _music, bool _loop);
  void PlayMusic(const engine::AudioClipPtr& _music);
  void PlaySound(const engine::AudioClipPtr& _sound);
  void Save();
  void Load();
  void OnClearData();

  // The timer label's text for `seconds` left: minutes, ":", seconds with at least two digits.
  static std::string TimerText(float seconds);

 private:
  void ApplyBackgroundColor();
  void SetPuzzleChildrenActive(bool on);

  // A piece was held at the last camera switch: the zoom stays off through the release frame,
  // so the finger lifting off a piece never counts as the first tap of a double tap.
  bool heldAtLastSwitch_ = false;
  // The picture's alpha when the hint began: its guide level, where the hint leaves it.
  float alphaBeforeHint_ = 0;
};
