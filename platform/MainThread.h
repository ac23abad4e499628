// MainThread: work handed to the main thread from any thread.
//
// Post() may be called from any thread (an ad library's callback, a transfer finishing). The
// posted work runs on the main thread at the start of the next frame, before any component's
// Update, in the order posted. Work posted while the queue drains runs in the frame after.
#pragma once

#include <functional>

namespace engine {

namespace MainThread {
void Post(std::function<void()> work);
// Engine side: runs what was posted before this call.
void Drain();
void Reset();
}  // namespace MainThread

}  // namespace engine
