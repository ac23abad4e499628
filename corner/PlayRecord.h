// PlayRecord: what the parents' corner keeps, all in the stored preferences (platform/Prefs.h, so
// the same atomic writes and damage handling as every other choice): the finishes per picture and
// piece count, the active play time per day, and the gentle break's setting and clock.
//
//   corner::RecordFinish("01_lion", 9);           // a win at 9 pieces
//   corner::FinishesOf("01_lion")                 // {{9, 1}}: pieces -> how many wins
//   corner::AddPlay(1.0 / 30);                    // a frame of active play, kept in memory
//   corner::FlushPlay();                          // ... written (the PlayClock does it)
//   corner::SecondsToday(); corner::SecondsLastDays(7);
//   corner::SetRestAfterMinutes(15); corner::RestDue(); corner::RestTaken();
//
// Keys (new ones: files written before they existed read as "nothing recorded yet"):
//   "finished.<puzzle>"   text "4:2 9:1": piece count ':' wins, space separated; a damaged pair is
//                         skipped, the rest kept
//   "played.<YYYY-MM-DD>" whole seconds of play on that local day; each write drops the days
//                         kKeepDays to kKeepDays + 6 back, so a game in use keeps two weeks
//   "rest.after"          minutes of play before the break, 0 = off (one of kRestChoices)
//   "rest.since"          seconds of play since the last rest
//   "rest.last"           when play was last counted (seconds since 1970)
// A rest is a grown-up's word at the rest screen, or kRestGap away from the game: a child who
// comes back after lunch starts a fresh stretch, while a restart in between keeps the count.
//
// Play time is counted in memory and written by FlushPlay (at most every kFlushSeconds of play, and
// whenever the app quits or goes to the background), so a frame never writes a file. Main thread.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace corner {

inline constexpr int kRestChoices[] = {0, 10, 15, 20, 30};  // minutes; 0 = no break
inline constexpr double kRestGap = 30 * 60;                // seconds away that count as a rest
inline constexpr double kFlushSeconds = 15;
inline constexpr int kKeepDays = 14;

// Pieces -> wins at that count.
std::map<int, int> FinishesOf(std::string_view puzzle);
void RecordFinish(std::string_view puzzle, int pieces);
// The stored text of a finishes record, and back (damaged pairs are dropped).
std::map<int, int> ReadFinishes(std::string_view text);
std::string WriteFinishes(const std::map<int, int>& finishes);

// Active play: add a step, write what is counted.
void AddPlay(double seconds);
void FlushPlay();
int SecondsToday();
// Today and the days before it, `days` in all.
int SecondsLastDays(int days);

int RestAfterMinutes();
void SetRestAfterMinutes(int minutes);
// The choice after `minutes` in kRestChoices (round, off after the last).
int NextRestChoice(int minutes);
double PlaySinceRest();
bool RestDue();
void RestTaken();

// "YYYY-MM-DD" of the local day `daysBack` before today.
std::string DayKey(int daysBack = 0);
// The clock the records read (tests set one; empty: the system's).
void SetClock(std::function<std::time_t()> now);
// Forgets what is counted in memory and not yet written (a killed process).
void ForgetUnwritten();

}  // namespace corner
