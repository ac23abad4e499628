// RecordingOpener: stands in for the platform's way to open an address (engine::SetUrlOpener)
// while it lives, and keeps every address that OpenUrl handed it, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/OpenUrl.h"

struct RecordingOpener {
  std::vector<std::string> opened;
  RecordingOpener() {
    engine::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~RecordingOpener() { engine::SetUrlOpener(nullptr); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;
};
