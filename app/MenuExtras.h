// MenuExtras: what the menu offers beside the pictures: the sticker board button ("Stickers",
// top left), the gentle first puzzle for the youngest ("FirstPuzzle", beside it), the sound
// effects switch for the grown-ups ("Sounds", beside the music switch; a MainMenu component
// stores it under "SoundPlayer", which the puzzle screens read), and the first-launch guide.
#pragma once

#include "platform/GameObject.h"

namespace app {

void AddMenuExtras(engine::GameObject* canvas);

}  // namespace app
