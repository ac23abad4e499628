#include "corner/PlayRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/Prefs.h"

namespace Prefs = engine::Prefs;

namespace corner {

namespace {

constexpr std::string_view kFinishedPrefix = "finished.", kPlayedPrefix = "played.";
constexpr std::string_view kRestAfter = "rest.after", kRestSince = "rest.since", kRestLast = "rest.last";

std::function<std::time_t()>& ClockFn() {
  static std::function<std::time_t()> clock;
  return clock;
}
std::time_t Now() { return ClockFn() ? ClockFn()() : std::time(nullptr); }

// Play counted in memory since the last write.
struct Unwritten {
  double today = 0;       // seconds for the day in `day`
  std::string day;
  double sinceRest = 0;
  std::time_t last = 0;   // wall clock of the last step counted; 0: not yet read
};
Unwritten& Pending() {
  static Unwritten p;
  return p;
}

std::string Key(std::string_view prefix, std::string_view name) { return std::string(prefix) + std::string(name); }

std::optional<int> ToInt(std::string_view s) {
  int v = 0;
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::time_t StoredLast() {
  std::string text = Prefs::GetString(kRestLast, "");
  long long v = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  return err == std::errc() && end == text.data() + text.size() ? static_cast<std::time_t>(v) : 0;
}

void DropOldDays() {
  // The days kept, newest first; anything else under the prefix is old (or not a day) and goes.
  for (int back = kKeepDays; back < kKeepDays + 7; ++back) {
    std::string key = Key(kPlayedPrefix, DayKey(back));
    if (Prefs::HasKey(key)) Prefs::DeleteKey(key);
  }
}

}  // namespace

std::map<int, int> ReadFinishes(std::string_view text) {
  std::map<int, int> out;
  std::istringstream in{std::string(text)};
  std::string pair;
  while (in >> pair) {
    size_t colon = pair.find(':');
    if (colon == std::string::npos) continue;
    std::optional<int> pieces = ToInt(std::string_view(pair).substr(0, colon));
    std::optional<int> wins = ToInt(std::string_view(pair).substr(colon + 1));
    if (!pieces || !wins || *pieces <= 0 || *wins <= 0) continue;
    out[*pieces] = *wins;
  }
  return out;
}

std::string WriteFinishes(const std::map<int, int>& finishes) {
  std::string out;
  for (const auto& [pieces, wins] : finishes) {
    if (!out.empty()) out += ' ';
    out += std::to_string(pieces) + ":" + std::to_string(wins);
  }
  return out;
}

std::map<int, int> FinishesOf(std::string_view puzzle) {
  return ReadFinishes(Prefs::GetString(Key(kFinishedPrefix, puzzle), ""));
}

void RecordFinish(std::string_view puzzle, int pieces) {
  if (puzzle.empty() || pieces <= 0) return;
  std::map<int, int> finishes = FinishesOf(puzzle);
  int& wins = finishes[pieces];
  if (wins < 1000000) ++wins;
  Prefs::SetString(Key(kFinishedPrefix, puzzle), WriteFinishes(finishes));
}

std::string DayKey(int daysBack) {
  std::time_t now = Now();
  std::tm day{};
  localtime_r(&now, &day);
  // From noon, so a day of 23 or 25 hours never skips or repeats a date.
  day.tm_hour = 12;
  day.tm_min = day.tm_sec = 0;
  day.tm_mday -= daysBack;
  day.tm_isdst = -1;
  std::time_t then = std::mktime(&day);
  std::tm out{};
  localtime_r(&then, &out);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", out.tm_year + 1900, out.tm_mon + 1, out.tm_mday);
  return text;
}

void AddPlay(double seconds) {
  if (!(seconds > 0)) return;
  Unwritten& p = Pending();
  std::time_t now = Now();
  if (p.last == 0) p.last = StoredLast();
  // Long enough away was a rest, even with the app left open in the background.
  if (p.last != 0 && std::difftime(now, p.last) > kRestGap) {
    p.sinceRest = 0;
    Prefs::SetFloat(kRestSince, 0);
  }
  // The date once a second, not every frame.
  if (now != p.last || p.day.empty()) {
    std::string today = DayKey();
    if (p.day != today) {
      FlushPlay();  // what was counted belongs to the day it was counted on
      p.day = today;
    }
  }
  p.last = now;
  p.today += seconds;
  p.sinceRest += seconds;
  if (p.today >= kFlushSeconds) FlushPlay();
}

void FlushPlay() {
  Unwritten& p = Pending();
  if (!p.day.empty() && p.today >= 1) {
    double whole = std::floor(p.today);
    std::string key = Key(kPlayedPrefix, p.day);
    Prefs::SetInt(key, Prefs::GetInt(key, 0) + static_cast<int>(whole));
    p.today -= whole;
    DropOldDays();
  }
  if (p.sinceRest > 0) {
    Prefs::SetFloat(kRestSince, Prefs::GetFloat(kRestSince, 0) + static_cast<float>(p.sinceRest));
    p.sinceRest = 0;
  }
  if (p.last != 0) Prefs::SetString(kRestLast, std::to_string(static_cast<long long>(p.last)));
}

int SecondsToday() { return SecondsLastDays(1); }

int SecondsLastDays(int days) {
  const Unwritten& p = Pending();
  double total = 0;
  for (int back = 0; back < days; ++back) {
    std::string day = DayKey(back);
    total += std::max(0, Prefs::GetInt(Key(kPlayedPrefix, day), 0));
    if (day == p.day) total += p.today;
  }
  return static_cast<int>(total);
}

int RestAfterMinutes() {
  int minutes = Prefs::GetInt(kRestAfter, 0);
  return std::find(std::begin(kRestChoices), std::end(kRestChoices), minutes) != std::end(kRestChoices) ? minutes : 0;
}

void SetRestAfterMinutes(int minutes) { Prefs::SetInt(kRestAfter, minutes); }

int NextRestChoice(int minutes) {
  const int* at = std::find(std::begin(kRestChoices), std::end(kRestChoices), minutes);
  if (at == std::end(kRestChoices) || at + 1 == std::end(kRestChoices)) return kRestChoices[0];
  return *(at + 1);
}

double PlaySinceRest() { return std::max(0.0f, Prefs::GetFloat(kRestSince, 0)) + Pending().sinceRest; }

bool RestDue() {
  int minutes = RestAfterMinutes();
  return minutes > 0 && PlaySinceRest() >= minutes * 60.0;
}

void RestTaken() {
  Pending().sinceRest = 0;
  Prefs::SetFloat(kRestSince, 0);
}

void SetClock(std::function<std::time_t()> now) { ClockFn() = std::move(now); }

void ForgetUnwritten() { Pending() = Unwritten{}; }

}  // namespace corner
