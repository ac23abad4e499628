// FirstLaunchGuide: the guide a child sees on the first launch, over the menu: a friendly chick
// shows in four pictures how a piece is dragged home and that a finished picture gives a sticker
// ("Hello!", "Drag a piece", "It snaps home!", "Win a sticker!"). It is a SimpleDialog over a
// dimmed menu ("Guide"), with a big next button ("GuideNext") and a skip button ("GuideSkip");
// the game's time stands still while it shows.
//
// Shown once: when the last picture is passed or the guide is skipped, the preference "GuideSeen"
// is stored and the guide does not come again; a launch that ends while it shows (a killed app)
// shows it again. ShowGuideAgain() forgets that it was seen and reopens the menu, which shows it.
//
// The component plays the dialog sound (the menu's MainMenu) for every picture that comes.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "play/MainMenu.h"
#include "play/SimpleDialog.h"

namespace app {

class FirstLaunchGuide : public engine::Component {
 public:
  engine::Ref<SimpleDialog> dialog;
  engine::Ref<MainMenu> sounds;

  void Update() override;

 private:
  int shown_ = -1;
};

// Whether the guide is still to be shown.
bool GuideDue();
// The guide on the menu's canvas (nothing when it was seen).
void BuildGuide(engine::GameObject* canvas, MainMenu* sounds);
// For the grown-ups' settings: show the guide again.
void ShowGuideAgain();
// Adds "ShowGuide" ("Show the guide", the chick) to the settings panel's extra rows.
void OfferGuideInSettings();

}  // namespace app
