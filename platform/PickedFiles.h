// PickedFiles: files a person hands the game from outside it: dropped on the desktop window, or
// picked with the browser's file input (from the device's photos, or the camera).
//
//   engine::PickedFiles::SetReceiver([](const engine::PickedFile& f) { ... });  // the game
//   engine::PickedFiles::Deliver({"beach.jpg", bytes});                         // a backend
//   if (engine::PickedFiles::CanAsk()) engine::PickedFiles::Ask(/*camera=*/false);
//
// The bytes are outside input: whoever receives them checks them. A backend reads at most
// kMaxBytes of a file and hands over nothing larger (the file's name, with `tooLarge` set and no
// bytes, so the receiver can say why). Without a receiver a delivered file is dropped with a log
// line: nothing is kept anywhere. The browser backend installs an asker (SetAsker) that opens the
// page's file input; elsewhere CanAsk is false (on the desktop, files are dropped on the
// window). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PickedFile {
  std::string name;  // the file's own name, no folder (for messages only)
  std::vector<uint8_t> bytes;
  bool tooLarge = false;
};

namespace PickedFiles {
inline constexpr size_t kMaxBytes = size_t{64} * 1024 * 1024;  // a phone photo is a tenth of it

void SetReceiver(std::function<void(const PickedFile&)> receiver);
void Deliver(const PickedFile& file);
// Reads a file named by a path (a desktop drop) and delivers it: at most kMaxBytes.
void DeliverPath(const std::string& path);

void SetAsker(std::function<void(bool camera)> asker);
bool CanAsk();
void Ask(bool camera);
}  // namespace PickedFiles

}  // namespace engine
