#include "shell/Comfort.h"

#include "catalogue/Names.h"
#include "platform/Prefs.h"
#include "platform/ReducedMotion.h"

using namespace engine;

namespace app {

bool CalmMode() {
  if (!CalmModeChosen()) return DevicePrefersReducedMotion();
  return Prefs::GetInt(names::prefs::CalmMode, 0) > 0;
}

void SetCalmMode(bool on) { Prefs::SetInt(names::prefs::CalmMode, on ? 1 : 0); }

bool CalmModeChosen() { return Prefs::HasKey(names::prefs::CalmMode); }

bool HighContrast() { return Prefs::GetInt(names::prefs::HighContrast, 0) > 0; }

void SetHighContrast(bool on) { Prefs::SetInt(names::prefs::HighContrast, on ? 1 : 0); }

}  // namespace app
