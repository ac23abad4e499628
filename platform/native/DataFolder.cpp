#include "platform/native/DataFolder.h"

#include <cstdlib>

namespace engine {

std::string DefaultDataFolder(const std::string& app) {
  if (const char* d = std::getenv("JIGSAW_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/') return std::string(x) + "/" + app;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/" + app;
  return "./" + app + "-data";
}

}  // namespace engine
