// SimpleDialog: a message window that shows a sequence of short texts, each with a character
// picture, one after the other (the first-launch guide is one).
//
// Start: the line limit is raised by one (L); every "<br>" becomes a line break and then, when
// L >= 2, a break goes in at L·k − 1 for k = 1, 2, ... while k <= length / L (the length counted
// again after every insertion): with `lineLengthLimit` n the text breaks hard after every n
// characters, earlier breaks counting as characters, words or not (set 0 for no hard breaks).
// The window's Animation (platform/Animation.h), if any, gets `defaultAnimation` as its clip, or
// lends its clip to `defaultAnimation`. The window, the next button and the background panel
// show, and the first message comes.
//
// NextMessage: the next message shows (its character sprite, its text, its delay counted from
// now) in a window hidden and shown again, so its animation plays; a message marked `inverted`
// plays `invertedAnimation`, and the one after it `defaultAnimation` again. Past the last message
// the window, the next button and the background hide. With `usePause` the game's time scale is
// 0 while messages show and 1 again after the last one.
//
// Every frame while messages remain: without a next button a release of the primary pointer
// advances; otherwise, without `usePause`, a message with a delay above 0 advances when its time
// is up. GoToMessage(id) shows message id; SkipDialog() ends the dialog at once (window and
// background hidden, time scale 1; the next button is left as it is).
//
// Every reference is optional. A message's character shows only when its characterId is a valid
// index of `characters`; GoToMessage with a negative id is ignored with a warning.
#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SimpleDialog : public engine::Component {
 public:
  struct DialogMessage {
    std::string text;
    float delay = 0;       // seconds; 0: waits for the pointer or the button
    int characterId = 0;   // index into `characters`
    bool inverted = false;
  };

  engine::Ref<engine::GameObject> messageWindow;
  engine::Ref<engine::ui::Image> messageCharacter;
  engine::Ref<engine::ui::Text> messageText;
  engine::Ref<engine::GameObject> backgroundPanel;
  engine::Ref<engine::ui::Button> nextButton;
  engine::AnimationClipPtr defaultAnimation;
  engine::AnimationClipPtr invertedAnimation;
  int lineLengthLimit = 0;
  bool usePause = false;
  std::vector<DialogMessage> messages;
  std::vector<engine::SpritePtr> characters;
  int currentMessage = -1;
  float timeToNextMessage = 0;
  engine::Ref<engine::Animation> anim;

  void Start() override;
  void Update() override;

  void NextMessage();
  void GoToMessage(int id);
  void SkipDialog();

  // Whether a message is showing (the dialog has started and not passed its last message).
  bool running() const;
  // The hard line breaking of Start, for a limit already raised by one.
  static std::string BreakLines(std::string text, int limitPlusOne);
};
