#include "platform/PickedFiles.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/Log.h"

namespace engine::PickedFiles {

namespace {
std::function<void(const PickedFile&)>& Receiver() {
  static std::function<void(const PickedFile&)> r;
  return r;
}
std::function<void(bool)>& Asker() {
  static std::function<void(bool)> a;
  return a;
}
}  // namespace

void SetReceiver(std::function<void(const PickedFile&)> receiver) { Receiver() = std::move(receiver); }

void Deliver(const PickedFile& file) {
  if (!Receiver()) {
    Log::Info("A file was handed to the game, but nothing takes files now: " + file.name);
    return;
  }
  Receiver()(file);
}

void DeliverPath(const std::string& path) {
  PickedFile f;
  const size_t slash = path.find_last_of('/');
  f.name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Deliver(f);  // no bytes: the receiver says there is no picture in it
    return;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxBytes) {
    f.tooLarge = true;
    Deliver(f);
    return;
  }
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    f.bytes.resize(static_cast<size_t>(st.st_size));
    f.bytes.resize(std::fread(f.bytes.data(), 1, f.bytes.size(), in));
    std::fclose(in);
  }
  Deliver(f);
}

void SetAsker(std::function<void(bool camera)> asker) { Asker() = std::move(asker); }
bool CanAsk() { return static_cast<bool>(Asker()); }
void Ask(bool camera) {
  if (Asker()) Asker()(camera);
}

}  // namespace engine::PickedFiles
