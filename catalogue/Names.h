// Names: the fixed names the shell's components meet each other and the engine by.
//
// Scenes are loaded by these names, some scene objects are found by theirs, the music choice is
// saved under one key, and each picture's win tune lives under one asset folder. They are the
// only places these strings are spelled.
#pragma once

#include <string_view>

namespace names {

namespace scene {
// The menu every scene button returns to.
inline constexpr std::string_view MainMenu = "MainMenu";
// The puzzle screen; picture buttons load it and every way on from it reloads it.
inline constexpr std::string_view GameScene = "GameScene";
// The board of won stickers, from the menu.
inline constexpr std::string_view StickerBoard = "StickerBoard";
// The gentle first puzzles (four big pieces), from the menu.
inline constexpr std::string_view FirstPuzzle = "FirstPuzzle";
}  // namespace scene

namespace object {
// Carries the music keeper; the settings panel and the ad scheduler find it by name.
inline constexpr std::string_view MusicManager = "MusicManager";
// Carries the puzzle screen controller; the ad scheduler finds it after an interstitial.
inline constexpr std::string_view GameManager = "GameManager";
}  // namespace object

namespace save {
// Save-data key of the music choice: musicOn or musicOff, absent before the first run.
inline constexpr std::string_view musicCheck = "musicCheck";
inline constexpr int musicOn = 1;
inline constexpr int musicOff = 2;
}  // namespace save

namespace prefs {
// Stored preferences of the puzzle screen's players: playerOn or playerOff.
inline constexpr std::string_view MusicPlayer = "MusicPlayer";
inline constexpr std::string_view SoundPlayer = "SoundPlayer";
inline constexpr int playerOn = 1;
inline constexpr int playerOff = 0;
// A puzzle's saved hints and time left live under its progress key plus these.
inline constexpr std::string_view hintsSuffix = "_hints";
inline constexpr std::string_view timerSuffix = "_timer";
// The web demo page's counters of taps and quits.
inline constexpr std::string_view demoTaps = "demo.taps";
inline constexpr std::string_view demoQuits = "demo.quits";
// The version of the remote configuration last taken; the ad scheduler and the cross-promotion
// feed both read and write it.
inline constexpr std::string_view jsonversion = "jsonversion";
// 1 once the first-launch guide was seen through or skipped; absent before.
inline constexpr std::string_view GuideSeen = "GuideSeen";
// Which gentle first puzzle comes next (an index of the ready-made list).
inline constexpr std::string_view FirstPuzzleNumber = "FirstPuzzleNumber";
// The grown-up's choices of calm motion and strong contrast: 1 on, 0 off; absent until chosen
// (calm motion then follows the device's reduced-motion preference, contrast is off).
inline constexpr std::string_view CalmMode = "CalmMode";
inline constexpr std::string_view HighContrast = "HighContrast";
// 1 when a grown-up added the larger piece counts after the five; absent or 0 otherwise.
inline constexpr std::string_view LargerCounts = "LargerCounts";
// The last finishes at each piece count, for the next-count suggestion (CountSuggestion.h).
inline constexpr std::string_view CountHistory = "CountHistory";
}  // namespace prefs

namespace file {
// The ad scheduler's cache of the remote ad configuration, appended to the data folder's path.
inline constexpr std::string_view adConfigCache = "/JsonFile.json";
}  // namespace file

namespace asset {
// Picture n's win tune is at audioPrefix + n, counted from 1 ("audio/1").
inline constexpr std::string_view audioPrefix = "audio/";
}  // namespace asset

}  // namespace names
