/*
 * Resolves asset paths against one process-wide root folder, reads whole files into memory, and
 * reports loading progress through a replaceable probe. FindFile's result is the full path
 * ReadBytes expects, since ReadBytes doesn't add the root.
 */
#include "platform/Assets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
std::string& Root() {
  // Built on first call, so code running during static initialisation can use it too.
  static std::string root = "assets";
  return root;
}
std::function<float()>& Probe() {
  static std::function<float()> probe;
  return probe;
}
bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// "data//" becomes "data", but a lone "/" stays, as stripping it would lose the filesystem root.
void Assets::SetRoot(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  Root() = std::move(folder);
}

const std::string& Assets::root() { return Root(); }

std::optional<std::string> Assets::FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  // Asset paths never climb out of the root.
  if (path.empty() || path.find("..") != std::string_view::npos) return std::nullopt;
  std::string base = Root() + "/" + std::string(path);
  for (std::string_view ext : extensions) {
    std::string candidate = base + std::string(ext);
    if (IsFile(candidate)) return candidate;
  }
  // The bare path comes last, so a file with a requested extension wins over one named exactly
  // `path`.
  if (IsFile(base)) return base;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> Assets::ReadBytes(const std::string& fullPath) {
  FILE* f = std::fopen(fullPath.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

float Assets::arrived() {
  if (!Probe()) return 1;
  float share = Probe()();
  return share >= 0 ? std::min(share, 1.0f) : 0.0f;  // NaN reads as nothing yet
}

void Assets::SetArrivalProbe(std::function<float()> probe) { Probe() = std::move(probe); }

}  // namespace engine
