#include "platform/native/SpawnUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Log.h"
#include "platform/OpenUrl.h"

extern char** environ;

namespace engine {

namespace {

// Openers that have not exited yet; reaped without waiting so none stays a zombie for long.
std::vector<pid_t>& Running() {
  static std::vector<pid_t> pids;
  return pids;
}

void Reap() {
  auto& pids = Running();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    pid_t r = ::waitpid(pids[i], &status, WNOHANG);
    if (r == pids[i] || (r < 0 && errno == ECHILD)) pids.erase(pids.begin() + static_cast<long>(i));
    else ++i;
  }
}

}  // namespace

void InstallSpawnUrlOpener(std::string program) {
  SetUrlOpener([program](const std::string& url) {
    Reap();
    std::vector<char> prog(program.begin(), program.end()), arg(url.begin(), url.end());
    prog.push_back('\0');
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int err = ::posix_spawnp(&pid, prog.data(), nullptr, nullptr, argv, environ);
    if (err != 0) {
      Log::Warning("Cannot open the address: " + program + ": " + std::strerror(err));
      return false;
    }
    Running().push_back(pid);
    return true;
  });
}

}  // namespace engine
