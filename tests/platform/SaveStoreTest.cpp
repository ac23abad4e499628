/*
 * Checks that integers saved by key survive a reload, a damaged file and a change of data folder.
 * The tests put data on disk either through SaveInt or as raw bytes, then call Reload so that the
 * next lookup goes back to the file instead of to values in memory. That lookup does the reading,
 * not Reload itself, so a log capture opened between the two still catches the warnings of the
 * load.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveStore.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

class SaveStoreTest : public ::testing::Test {
 protected:
  World world;

  std::string FilePath() const { return world.dataFolder() + "/savedata.json"; }

  // Binary mode and an explicit size put every byte on disk as given, the 32 zero bytes of one
  // case included. The stream closes on return, so the file is complete before the next Reload.
  void WriteRaw(const std::string& bytes) const {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(SaveStoreTest, FirstLaunchThenTheChoiceIsKept) {
  EXPECT_FALSE(SaveStore::Exists("musicCheck"));
  EXPECT_EQ(SaveStore::LoadInt("musicCheck", -1), -1);
  EXPECT_FALSE(std::filesystem::exists(FilePath()));  // reading alone writes nothing

  SaveStore::SaveInt("musicCheck", 1);
  SaveStore::Reload();
  EXPECT_TRUE(SaveStore::Exists("musicCheck"));
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 1);

  SaveStore::SaveInt("musicCheck", 2);
  SaveStore::Reload();
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 2);

  // Its own file, written through a temporary that is gone, and apart from the preferences.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(world.dataFolder())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"savedata.json"});
  EXPECT_FALSE(Prefs::HasKey("musicCheck"));
}

TEST_F(SaveStoreTest, ExtremeValuesAndOddKeysRoundTrip) {
  const std::pair<std::string, int> values[] = {
      {"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}, {"", -5}, {"with \"quote\"\n", 9}, {"caf\xC3\xA9", 77}};
  // All six are saved before the single Reload, so they must live side by side in one file. The
  // quote and the newline in a key only survive if they are escaped in the JSON.
  for (const auto& [key, value] : values) SaveStore::SaveInt(key, value);
  SaveStore::Reload();
  for (const auto& [key, value] : values) {
    EXPECT_TRUE(SaveStore::Exists(key)) << key;
    // The fallback 42 is none of the saved values, so a lost key cannot pass as a stored one.
    EXPECT_EQ(SaveStore::LoadInt(key, 42), value) << key;
  }
}

TEST_F(SaveStoreTest, ACorruptFileIsKeptAsideAndItsReadableValuesSurvive) {
  struct Case {
    std::string content;
    int musicCheck;  // -1: lost
  } cases[] = {
      {"", -1},
      {"{\"musicCheck\": 2", 2},
      {std::string(32, '\0'), -1},
      {"not json at all", -1},
      {"[2]", -1},
      // One bad byte (a Latin-1 "é") must not cost the child's "music off".
      {"{\"caf\xE9\": 1, \"musicCheck\": 0}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    // Clears what the previous case left, so the count of damaged copies below belongs to this
    // case alone.
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder())) std::filesystem::remove_all(e.path());
    WriteRaw(c.content);
    SaveStore::Reload();
    LogCapture log;
    EXPECT_EQ(SaveStore::LoadInt("musicCheck", -1), c.musicCheck);
    // Stops the test here when no line was logged, since the checks below index the first one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(FilePath()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("corrupt"), std::string::npos) << log.lines()[0].text;

    // What was kept is stored at once: a restart that writes nothing still finds it.
    SaveStore::Reload();
    EXPECT_EQ(SaveStore::LoadInt("musicCheck", -1), c.musicCheck);

    // After new writes the damaged bytes are still on disk, beside the new file.
    SaveStore::SaveInt("other", 2);
    SaveStore::Reload();
    EXPECT_EQ(SaveStore::LoadInt("other"), 2);
    int damaged = 0;
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder()))
      if (e.path().filename().string().rfind("savedata.json.damaged-", 0) == 0) {
        EXPECT_EQ(Files::ReadText(e.path().string()), c.content);
        ++damaged;
      }
    // An empty file holds nothing worth keeping, so no copy is made. It also stays in place, which
    // is why the second load warns again and the log ends at two lines instead of one.
    EXPECT_EQ(damaged, c.content.empty() ? 0 : 1);
    EXPECT_EQ(log.lines().size(), c.content.empty() ? 2u : 1u);  // an empty file stays until a write
  }
}

TEST_F(SaveStoreTest, OnlyIntegersAreRead) {
  // A whole number written as 3.0 counts as an integer. The text, the fraction, the boolean and
  // 4294967296, which is above the int maximum of 2147483647, do not: these are the four in the
  // warning.
  WriteRaw(R"({"musicCheck": 2, "asText": "2", "fraction": 2.5, "whole": 3.0, "big": 4294967296, "flag": true})");
  SaveStore::Reload();
  LogCapture log;
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 2);
  EXPECT_EQ(SaveStore::LoadInt("whole"), 3);
  for (const char* k : {"asText", "fraction", "big", "flag"}) EXPECT_FALSE(SaveStore::Exists(k)) << k;
  EXPECT_TRUE(log.HasWarning("Save data " + FilePath() + ": skipped 4 unreadable value(s)"));
}

TEST_F(SaveStoreTest, ANewDataFolderDoesNotSeeTheOldValues) {
  SaveStore::SaveInt("musicCheck", 2);
  // No Reload follows: changing the folder must by itself make the store forget the values it
  // holds. The 1 saved there must not reach the first folder, which still answers 2.
  Files::SetDataFolder(world.dataFolder() + "/other");
  EXPECT_FALSE(SaveStore::Exists("musicCheck"));
  SaveStore::SaveInt("musicCheck", 1);
  Files::SetDataFolder(world.dataFolder());
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 2);
}

}  // namespace
