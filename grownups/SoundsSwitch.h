// SoundsSwitch: the sound effects on/off for the grown-ups, a row of the settings panel
// ("Sounds", reading "Sounds: on" or "Sounds: off", with the speaker or the muted speaker).
//
// A press flips the stored "SoundPlayer" (1 on, 0 off; on when absent): every MainMenu and
// GameController of the scene switches its sound player at once (their SetSoundActive), and the
// puzzle screens, the first puzzle and the sticker board read the key when they are built. The
// row's label and icon follow at once, and later panels are built with the new state.
#pragma once

namespace app {

bool SoundsOn();
// Adds (or renews) the "Sounds" row of the settings panel.
void OfferSoundsInSettings();

}  // namespace app
