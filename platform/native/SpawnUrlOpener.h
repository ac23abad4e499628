// SpawnUrlOpener: the native backends' way to open an address (see platform/OpenUrl.h): runs
// `xdg-open URL` (found on PATH) without a shell, the address being one argument of its own, so
// nothing in it is ever read as a command. The program runs on without the game waiting; its
// exit is collected at the next open. InstallSpawnUrlOpener() makes it the engine's opener;
// `program` names another opener program (tests use a stand-in that records what it was given).
#pragma once

#include <string>

namespace engine {

void InstallSpawnUrlOpener(std::string program = "xdg-open");

}  // namespace engine
