#include "grownups/SoundsSwitch.h"

#include <string>

#include "grownups/SettingsExtras.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "play/GameController.h"
#include "play/MainMenu.h"
#include "catalogue/Names.h"

using namespace engine;

namespace app {

namespace {

const char* Label(bool on) { return on ? "Sounds: on" : "Sounds: off"; }
const char* IconName(bool on) { return on ? "sound" : "sound_off"; }

void Flip() {
  bool on = !SoundsOn();
  for (MainMenu* m : GameObject::FindObjectsOfType<MainMenu>()) m->SetSoundActive(on);
  for (GameController* g : GameObject::FindObjectsOfType<GameController>()) g->SetSoundActive(on);
  Prefs::SetInt(names::prefs::SoundPlayer, on ? 1 : 0);  // also where no player is in the scene
  SettingsExtras::Relabel("Sounds", IconName(on), Label(on));
}

}  // namespace

bool SoundsOn() { return Prefs::GetInt(names::prefs::SoundPlayer, 1) > 0; }

void OfferSoundsInSettings() {
  bool on = SoundsOn();
  SettingsExtras::Add({"Sounds", IconName(on), Label(on), Flip});
}

}  // namespace app
