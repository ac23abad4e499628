#include "grownups/ScanningSwitch.h"

#include <cmath>
#include <vector>

#include "catalogue/Names.h"
#include "grownups/SettingsExtras.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/ui/Text.h"
#include "play/KeyPlay.h"

using namespace engine;

namespace app {

namespace {

void Next() {
  const std::vector<float>& choices = KeyPlay::ScanChoices();
  if (!KeyPlay::StoredScanning()) {
    Prefs::SetInt(names::prefs::SwitchScanning, 1);
    Prefs::SetFloat(names::prefs::ScanSeconds, choices.front());
  } else {
    // The next step up, or off after the slowest.
    float now = KeyPlay::StoredScanSeconds();
    size_t i = 0;
    while (i < choices.size() && choices[i] <= now + 0.01f) ++i;
    if (i < choices.size()) Prefs::SetFloat(names::prefs::ScanSeconds, choices[i]);
    else Prefs::SetInt(names::prefs::SwitchScanning, 0);
  }
  if (GameObject* row = GameObject::Find("Scanning"))
    if (Transform* label = row->transform().Find("Label"))
      if (auto* t = label->gameObject().GetComponent<ui::Text>()) t->set_text(ScanningLabel());
  OfferScanningInSettings();
}

}  // namespace

std::string ScanningLabel() {
  if (!KeyPlay::StoredScanning()) return "Switch scanning: off";
  float s = KeyPlay::StoredScanSeconds();
  std::string seconds = std::fabs(s - std::round(s)) < 0.01f ? FormatWhole(s, 1) : FormatFloat(s);
  return "Switch scanning: " + seconds + " s";
}

void OfferScanningInSettings() { SettingsExtras::Add({"Scanning", "pointer", ScanningLabel(), Next}); }

}  // namespace app
