#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include "platform/Log.h"

namespace engine {

namespace {
struct State {
  std::string folder = ".";
  std::function<void()> sync;
  std::vector<std::string> mergedByKey;
};
State& S() {
  static State s;
  return s;
}

void MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    // Creates each parent before its child: "/a/b" makes "/a" at the second slash and "/a/b" at
    // the end. The result of mkdir is ignored because existing folders fail too; a real problem
    // shows up when the file is opened.
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty()) ::mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

std::optional<std::string> ReadAll(const std::string& full) {
  FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // fread returns 0 both at the end and on an error, so this check keeps a partly read file from
  // passing as complete.
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return std::nullopt;
  return out;
}

// A name beside `full` that no other writer uses, in this process or another (two windows or two
// tabs on one data folder): the process id, a per-process random tag and a counter. Sharing one
// temporary name let one writer rename another's half-written file into place.
std::string TemporaryName(const std::string& full) {
  // Drawn once per process; the counter then tells apart the writes within it.
  static const uint64_t tag = [] {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  static std::atomic<uint64_t> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%08llx-%llu", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(tag & 0xFFFFFFFFu), static_cast<unsigned long long>(++counter));
  return full + suffix;
}

bool WriteAll(const std::string& full, const void* data, size_t size) {
  size_t slash = full.rfind('/');
  if (slash != std::string::npos) MakeDirs(full.substr(0, slash));
  std::string tmp = TemporaryName(full);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Warning("Cannot write " + full + ": " + std::strerror(errno));
    return false;
  }
  // Each call stands to the left of its &&, so the later steps, fclose above all, run even after a
  // failure. The order matters: fflush empties the stdio buffer into the system, fsync pushes that
  // to storage, and only then may the rename expose the file.
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fflush(f) == 0) && ok;
  // EINVAL and ENOSYS mean that syncing is not supported here, which does not count as a failed
  // write.
  ok = (::fsync(::fileno(f)) == 0 || errno == EINVAL || errno == ENOSYS) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), full.c_str()) != 0) {
    Log::Warning("Cannot write " + full + ": " + std::strerror(errno));
    std::remove(tmp.c_str());
    return false;
  }
  if (S().sync) S().sync();
  return true;
}
}  // namespace

void Files::SetDataFolder(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Made absolute, so that a path built on persistentDataPath() is not resolved against the
  // folder once more ("data/data/...").
  if (!path.empty() && path.front() != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + (path == "." ? "" : path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
  }
  MakeDirs(path);
  S().folder = std::move(path);
}

const std::string& Files::persistentDataPath() { return S().folder; }

std::string Files::Resolve(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return S().folder + "/" + std::string(path);
}

bool Files::Exists(std::string_view path) {
  struct stat st;
  // A folder at this path counts as not existing.
  return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Files::ReadText(std::string_view path) { return ReadAll(Resolve(path)); }

std::optional<std::vector<uint8_t>> Files::ReadBytes(std::string_view path) {
  auto s = ReadAll(Resolve(path));
  if (!s) return std::nullopt;
  return std::vector<uint8_t>(s->begin(), s->end());
}

bool Files::WriteText(std::string_view path, std::string_view text) {
  return WriteAll(Resolve(path), text.data(), text.size());
}

bool Files::WriteBytes(std::string_view path, const std::vector<uint8_t>& bytes) {
  return WriteAll(Resolve(path), bytes.data(), bytes.size());
}

bool Files::Delete(std::string_view path) {
  bool ok = std::remove(Resolve(path).c_str()) == 0;
  if (ok && S().sync) S().sync();
  return ok;
}

std::optional<std::string> Files::MoveAside(std::string_view path) {
  const std::string full = Resolve(path);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  // rename would silently replace an existing target, so each name is tested first: the bare
  // stamp, then "-2" up to "-999". If all are taken, the file stays where it is.
  for (int n = 1; n < 1000; ++n) {
    std::string aside = full + ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    struct stat st;
    if (::stat(aside.c_str(), &st) == 0) continue;  // an earlier one of the same second is kept too
    if (std::rename(full.c_str(), aside.c_str()) != 0) return std::nullopt;
    if (S().sync) S().sync();
    return aside;
  }
  return std::nullopt;
}

int Files::RemoveStaleTemporaries(std::string_view path, int olderThanSeconds) {
  const std::string full = Resolve(path);
  const size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : full.substr(0, slash);
  // Must match the suffix TemporaryName builds. For "save/a.json" this searches the "save" folder
  // for names starting with "a.json.tmp-".
  const std::string prefix = full.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const std::string leftover = folder + "/" + e->d_name;
    struct stat st;
    if (::stat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > olderThanSeconds &&
        std::remove(leftover.c_str()) == 0)
      ++removed;
  }
  ::closedir(dir);
  // One sync covers the whole batch of removals.
  if (removed > 0 && S().sync) S().sync();
  return removed;
}

void Files::SetSyncHook(std::function<void()> hook) { S().sync = std::move(hook); }

void Files::MergeByKey(std::string_view path) {
  std::string full = Resolve(path);
  auto& list = S().mergedByKey;
  if (std::find(list.begin(), list.end(), full) == list.end()) list.push_back(std::move(full));
}

const std::vector<std::string>& Files::mergedByKey() { return S().mergedByKey; }

Files::Lock::Lock([[maybe_unused]] std::string_view path) {
#ifndef __EMSCRIPTEN__
  const std::string full = Resolve(path);
  const size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
  MakeDirs(folder);
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;  // no folder: the write that follows fails and says so
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
      Log::Warning("Cannot lock " + folder + " for " + full + " (" + std::strerror(errno == EWOULDBLOCK ? ETIMEDOUT : errno) +
                   "): writing without it");
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
#endif
}

Files::Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);  // closing gives the lock up
}

}  // namespace engine
