#include "app/MusicSwitch.h"

#include "platform/Audio.h"
#include "platform/MessageBus.h"
#include "platform/SaveStore.h"
#include "shell/Messages.h"
#include "shell/MusicManager.h"
#include "shell/Names.h"

using namespace engine;

namespace app {

namespace {
constexpr int kOn = names::save::musicOn, kOff = names::save::musicOff;
}

bool MusicSwitch::musicOn() const { return SaveStore::LoadInt(names::save::musicCheck, kOn) != kOff; }

void MusicSwitch::Start() { Show(); }

void MusicSwitch::Toggle() {
  MessageBus::Send(this, msg::PopButton, 0);
  bool on = !musicOn();
  SaveStore::SaveInt(names::save::musicCheck, on ? kOn : kOff);
  if (MusicManager* m = MusicManager::instance()) {
    if (auto* source = m->GetComponent<AudioSource>()) {
      if (on) source->Play();
      else source->Stop();
    }
  }
  Show();
}

void MusicSwitch::Show() {
  if (auto* i = icon.get()) i->texture = musicOn() ? onIcon : offIcon;
}

}  // namespace app
