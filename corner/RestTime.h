// RestTime: the gentle break. When the grown-up has set a time (PlayRecord.h: "rest.after") and
// that much play has been counted since the last rest, the rest screen comes between puzzles:
// never while a puzzle is under way, so the puzzle on the table is finished first, and it comes
// at the win itself, before the next puzzle can be chosen; on the menu, a puzzle screen before
// its start or the sticker board it comes at once.
//
// RestKeeper: one persistent instance, built with the game's keepers (a copy removes itself).
// Every frame while a rest is due and none shows, it looks for a puzzle under way (a
// GameController enabled, with a puzzle, not finished) and otherwise builds the rest screen in
// the scene now loaded (the splash excepted); a scene loaded while the rest is due gets it in its
// first frame.
//
// The rest screen ("RestScreen", a canvas of order 160: above the scene, the grown-ups' panels
// and the parents' corner, below the parent gate at 200): a night sky over the whole screen that takes every tap,
// a teddy and the words "Time for a rest", and nothing for a child to press. The music
// stops; once the win tune under it has ended, the soft "time's up" tune plays once (with the
// sounds on). "OnRestTime" true goes out (the ads hold the banner and show nothing). The one way
// out is the grown-ups' lock at the bottom left ("RestEnd", held for look::kHoldSeconds like the
// settings gear): it asks the parent gate ("PARENTGATE" "REST"; the screen builds a gate of its
// own in a scene without one), and only the gate's own answer "rest" ends it: the count starts
// again (RestTaken), "OnRestTime" false goes out, the music plays again if it played before,
// and the screen is gone, leaving the scene as it was. Escape and the back key do nothing here.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"

namespace corner {

// Whether a rest screen shows in the scene now.
bool RestShowing();
// Whether a puzzle is under way in the scene now (the rest waits for its end).
bool PuzzleUnderWay();

class RestKeeper : public engine::Component {
 public:
  static RestKeeper* instance();
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::Ref<RestKeeper> _instance;
  bool kept_ = false;
};

class RestScreen : public engine::Component {
 public:
  // Builds the rest screen in the scene now loaded and returns it.
  static RestScreen* Build();

  engine::Ref<engine::AudioSource> softTune;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnParentGateReturn(const engine::Message& message);
  // The grown-ups' lock: asks the gate.
  void AskToEnd();

 private:
  void End();
  bool musicWasOn_ = false;
  bool tunePlayed_ = false;
};

}  // namespace corner
