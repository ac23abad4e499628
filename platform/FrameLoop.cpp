#include "platform/FrameLoop.h"

#include <utility>

#include "platform/Guard.h"
#include "platform/Runtime.h"
#include "platform/ScreenFade.h"
#include "platform/Time.h"

namespace engine {

namespace {
// A display frame this much sooner than a lower target rate's is still taken, so a 30 fps target
// does not miss every other frame on timer jitter.
constexpr double kSlackSeconds = 0.003;
}  // namespace

FrameLoop::FrameLoop(Backend& backend, std::function<void()> afterFrame)
    : backend_(backend), afterFrame_(std::move(afterFrame)) {}

bool FrameLoop::Tick(bool onTimer) {
  const Pacing pacing = backend_.pacing();
  const double now = backend_.Now();
  const int fps = Application::targetFrameRate();
  if (pacing == Pacing::Display && !onTimer && fps > 0 && last_ >= 0 && now - last_ < 1.0 / fps - kSlackSeconds) {
    backend_.Next(0);
    return true;
  }
  const double step = last_ >= 0 ? now - last_ : 0.0;
  last_ = now;
  if (!backend_.TakeInput()) return false;

  FrameReport report = Frame(step, backend_.Now());
  report.onTimer = onTimer;
  if (pacing == Pacing::Display) report.wait = rest_.AfterFrame(now, report.drew || report.faded, backend_.Busy());
  backend_.FeedAudio(step, report.wait);
  report.audioDone = backend_.Now();
  backend_.AfterFrame(report);
  if (pacing == Pacing::Self) {
    // Presenting does not wait for the display: the loop holds the rate itself.
    const double spent = backend_.Now() - now, interval = 1.0 / (fps > 0 ? fps : 60);
    report.wait = spent < interval ? interval - spent : 0.0;
  }
  backend_.Next(report.wait);
  return true;
}

void FrameLoop::Run() {
  while (Tick()) {
  }
}

void FrameLoop::Step(double step) {
  if (!backend_.TakeInput()) return;
  FrameReport report = Frame(step, backend_.Now());
  backend_.FeedAudio(step, 0);
  report.audioDone = backend_.Now();
  backend_.AfterFrame(report);
}

void FrameLoop::Wake() { rest_.Wake(backend_.Now()); }

FrameReport FrameLoop::Frame(double step, double began) {
  FrameReport report;
  report.step = step;
  report.began = report.gameDone = report.drawDone = began;
  Guard("A frame", [&] {
    Runtime::Get().Frame(step);
    if (afterFrame_) afterFrame_();
    report.gameDone = backend_.Now();
    // Nothing is drawn that nobody could see: a covered surface, or a fade that hides it all.
    const bool covered = backend_.Covered();
    if (covered_ && !covered) wholeDue_ = true;
    covered_ = covered;
    if (!covered && ScreenFade::level() < 255) {
      report.drew = backend_.Draw(wholeDue_);
      wholeDue_ = false;
    }
    if (ScreenFade::serial() != fadeSerial_) {
      fadeSerial_ = ScreenFade::serial();
      report.faded = true;
      backend_.ShowFade(report.drew);
    }
    report.drawDone = backend_.Now();
  }, &warnedFrame_);
  return report;
}

}  // namespace engine
