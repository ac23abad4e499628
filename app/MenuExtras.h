// MenuExtras: what the menu offers beside the pictures: the sticker board button ("Stickers",
// top left, beside the maker's other apps), the gentle first puzzle for the youngest
// ("FirstPuzzle", top right, beside the settings), and the first-launch guide with its sounds (a
// MainMenu component, so the grown-ups' sound switch silences them).
#pragma once

#include "platform/GameObject.h"

namespace app {

void AddMenuExtras(engine::GameObject* canvas);

}  // namespace app
