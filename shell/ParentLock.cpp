#include "shell/ParentLock.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "platform/Log.h"
#include "platform/Tween.h"
#include "shell/Comfort.h"
#include "catalogue/Messages.h"

using namespace engine;

namespace {

struct Target {
  std::string_view code;
  std::string_view kind;  // empty: "OnGoToLink" instead of "PARENTGATERETURN"
  std::string_view logLine;
};

constexpr Target kTargets[] = {
    {msg::gatecode::WXSITE, msg::linkkind::wxsite, ""},
    {msg::gatecode::RATING, msg::linkkind::rateme, "opening rating"},
    {msg::gatecode::PRIVACY, msg::linkkind::privacy, "opening privacy"},
    {msg::gatecode::LIKEUS, msg::linkkind::likeus, "opening likeus"},
    {msg::gatecode::CONTACTUS, msg::linkkind::contactus, "opening contactus"},
    {msg::gatecode::MOREGAMES, msg::linkkind::moregames, "opening moregames"},
    {msg::gatecode::CROSSPROMO, "", ""},
    {msg::gatecode::PHOTOS, msg::linkkind::photos, "opening photos"},
    {msg::gatecode::CORNER, msg::linkkind::corner, "opening the parents' corner"},
    {msg::gatecode::REST, msg::linkkind::rest, "ending the rest"},
};

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The gate whose answer is being delivered (sends are synchronous, so this spans the send).
const ParentLock* g_approving = nullptr;

}  // namespace

std::optional<int32_t> ParentLock::ReadYear(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  size_t i = 0, end = text.size();
  while (i < end && IsWhite(text[i])) ++i;
  while (end > i && IsWhite(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return std::nullopt;
  int64_t value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int32_t>(negative ? -value : value);
}

bool ParentLock::IsApproving(const void* sender) { return sender && sender == g_approving; }

int32_t ParentLock::YearsBack(int years) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  return static_cast<int32_t>(utc.tm_year + 1900 - years);
}

void ParentLock::Start() {
  Hide();
  audioPlayer_ = Ref<AudioSource>(GetComponent<AudioSource>());
}

void ParentLock::OnEnable() {
  MessageBus::AddListener(msg::PARENTGATE, Listener::Of(this, &ParentLock::OnShowParentGate), true);
  MessageBus::AddListener(msg::PARENTGATEHIDE, Listener::Of(this, &ParentLock::OnHideParentGate), true);
  MessageBus::AddListener(msg::OnShakeParent, Listener::Of(this, &ParentLock::OnShakeParent), true);
}

void ParentLock::OnDisable() {
  MessageBus::RemoveListener(msg::PARENTGATE, Listener::Of(this, &ParentLock::OnShowParentGate), true);
  MessageBus::RemoveListener(msg::PARENTGATEHIDE, Listener::Of(this, &ParentLock::OnHideParentGate), true);
  MessageBus::RemoveListener(msg::OnShakeParent, Listener::Of(this, &ParentLock::OnShakeParent), true);
  asking_ = false;
}

void ParentLock::OnShowParentGate(const Message& message) {
  if (ui::InputField* field = textInput.get()) field->set_text("");
  goingTo_ = message.AsString();
  asking_ = true;
  if (AndroidParentGate) {
    if (GameObject* panel = popUpPanel.get()) panel->SetActive(true);
  } else {
    parentGateApproved();
  }
}

void ParentLock::checkYearBirth() {
  if (!asking_) return;  // the request was answered, closed or hidden already
  std::string text = textInput ? textInput->text() : std::string();
  std::optional<int32_t> year = ReadYear(text);
  if (year && *year >= oldestYear && *year <= validYear) {
    parentGateApproved();
    if (ui::InputField* field = textInput.get()) field->set_text("");
    return;
  }
  // A wrong answer ends the request: the panel shakes and closes, nothing is sent for it.
  asking_ = false;
  if (year) Log::Info("Year Entered Wrong");
  MessageBus::Send(this, msg::OnShakeParent, 0);
}

void ParentLock::parentGateApproved() {
  Hide();
  for (const Target& t : kTargets) {
    if (t.code != goingTo_) continue;
    if (!t.logLine.empty()) Log::Info(t.logLine);
    const ParentLock* outer = std::exchange(g_approving, this);
    if (t.kind.empty()) MessageBus::Send(this, msg::OnGoToLink, 0);
    else MessageBus::Send(this, msg::PARENTGATERETURN, std::string(t.kind));
    g_approving = outer;
    return;
  }
}

void ParentLock::OnShakeParent(const Message&) {
  Log::Info("shake");
  GameObject* panel = popUpPanel.get();
  if (!panel) return;
  // On real time: the game under the panel may be paused (Escape, an ad), and a shake that never
  // ends would leave the panel open on a request that is already over. In calm motion the panel
  // holds still for the same time, then closes.
  Tween::ShakePosition(
      panel->transform(), ShakeTime, app::CalmMode() ? Vector3{0, 0, 0} : positionVibrate, vibration,
      [self = Ref<ParentLock>(this)] {
        if (ParentLock* lock = self.get()) lock->closeParent();
      },
      Tween::Clock::Real);
}

void ParentLock::OnHideParentGate(const Message&) {
  Hide();
}

void ParentLock::closeParent() { Hide(); }

void ParentLock::closeTapped() {
  if (AudioSource* a = audioPlayer_.get()) a->Play();
  Hide();
}

// A closed panel ends its request, whoever closed it.
void ParentLock::Hide() {
  asking_ = false;
  if (GameObject* panel = popUpPanel.get()) panel->SetActive(false);
}
