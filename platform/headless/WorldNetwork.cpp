// The World with the network: apart from World.cpp, so that a program that only makes offline
// worlds (jigsaw-cut) does not link the HTTP transport and its library.
#include "platform/headless/World.h"

#ifndef __EMSCRIPTEN__
#include "platform/native/CurlTransport.h"
#endif

namespace engine {

World::World(int w, int h) : World(Offline{}, w, h) {
#ifndef __EMSCRIPTEN__
  InstallCurlTransport();
#endif
}

}  // namespace engine
