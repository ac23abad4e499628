#include "platform/native/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

std::string DefaultDataFolder(const std::string& app) {
  if (const char* d = std::getenv("JIGSAW_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/') return std::string(x) + "/" + app;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/" + app;
  return "./" + app + "-data";
}

std::string CheckDataFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) return "the data folder is an empty name";
  if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return "the data folder '" + path + "' is not a folder";
  fs::create_directories(path, ec);
  if (!fs::is_directory(path, ec))
    return "cannot make the data folder '" + path + "'" + (ec ? ": " + ec.message() : std::string());
  if (::access(path.c_str(), W_OK | X_OK) != 0) return "cannot write in the data folder '" + path + "'";
  return {};
}

}  // namespace engine
