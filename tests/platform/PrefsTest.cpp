#include <gtest/gtest.h>

#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  World world;  // a fresh temporary data folder for every test

  std::string FilePath() const { return world.dataFolder() + "/prefs.json"; }

  // Writes by length in binary mode, so NUL bytes and broken UTF-8 from the tests below reach the
  // disk as they are.
  void WriteRaw(const std::string& bytes) const {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder())) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(PrefsTest, ValuesSurviveARestartAndAreOnDiskAtOnce) {
  Prefs::SetInt("MusicPlayer", 0);
  Prefs::SetInt("SoundPlayer", 1);
  Prefs::SetString("Puzzle_cat_3x2", "0,1;2,3");
  Prefs::SetInt("Puzzle_cat_3x2_hints", 2);
  Prefs::SetFloat("Puzzle_cat_3x2_timer", 41.37f);

  // No Save(): every Set already wrote the file, through a temporary that is gone again.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"prefs.json"});
  // Reads the file directly, past Prefs; a missing file becomes empty text instead of an access to
  // an empty optional.
  JsonValue onDisk = Json::Parse(Files::ReadText("prefs.json").value_or(""));
  ASSERT_TRUE(onDisk.isObject());
  EXPECT_EQ(onDisk.size(), 5u);

  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SoundPlayer", -1), 1);
  EXPECT_EQ(Prefs::GetString("Puzzle_cat_3x2"), "0,1;2,3");
  EXPECT_EQ(Prefs::GetInt("Puzzle_cat_3x2_hints"), 2);
  EXPECT_EQ(Prefs::GetFloat("Puzzle_cat_3x2_timer"), 41.37f);
  EXPECT_TRUE(Prefs::HasKey("MusicPlayer"));
  EXPECT_FALSE(Prefs::HasKey("Puzzle_dog_3x2"));
  EXPECT_EQ(Prefs::GetString("Puzzle_dog_3x2", "none"), "none");

  // A later change replaces the value, also across a restart.
  Prefs::SetInt("MusicPlayer", 1);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("MusicPlayer"), 1);
}

TEST_F(PrefsTest, AValueKeepsItsKind) {
  Prefs::SetFloat("f", 2.0f);
  Prefs::SetInt("i", 3);
  Prefs::SetString("s", "5");
  // The same checks run first on the values in memory, then, after the Reload at the end of the
  // body, on what was read back.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "after a restart");
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    EXPECT_EQ(Prefs::GetString("f", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("f", -1), 2.0f);
    // No conversion between kinds takes place, not even from int 3 to float.
    EXPECT_EQ(Prefs::GetFloat("i", -1), -1.0f);
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("i", -1), 3);
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("s", -1), -1.0f);
    EXPECT_EQ(Prefs::GetString("s"), "5");
    Prefs::Reload();
  }
  // Setting another kind replaces the value and its kind.
  Prefs::SetInt("f", 7);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetFloat("f", -1), -1.0f);
  EXPECT_EQ(Prefs::GetInt("f"), 7);
}

TEST_F(PrefsTest, FloatsAndIntsRoundTripExactly) {
  // Covers signed zero, the smallest and largest magnitudes and infinities. 16777217 is 2^24 + 1,
  // which a float cannot hold, so the literal is already 16777216 before it is stored.
  const float floats[] = {0.1f,
                          1.0f / 3.0f,
                          41.37f,
                          123456.789f,
                          -0.0f,
                          FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          FLT_MAX,
                          -FLT_MAX,
                          std::nextafter(1.0f, 2.0f),
                          1e-30f,
                          16777217.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
  // Kept apart because only being NaN is checked for it, not its exact bits.
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  const int ints[] = {0, -1, 1, INT_MAX, INT_MIN, 1234567890};
  for (size_t i = 0; i < std::size(ints); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);

  Prefs::Reload();
  for (size_t i = 0; i < std::size(floats); ++i) {
    float back = Prefs::GetFloat("f" + std::to_string(i), 12345.0f);
    // Compares bits: with == a stored -0.0f that came back as 0.0f would pass.
    EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i] << " came back as " << back;
  }
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 42), ints[i]);
}

TEST_F(PrefsTest, KeysAndTextsAreArbitraryStrings) {
  const std::string odd[] = {"",
                             "with \"quotes\" and \\backslash\\",
                             "line\nbreak\ttab",
                             "caf\xC3\xA9 \xF0\x9F\xA7\xA9",
                             std::string("nul\0inside", 10),
                             "\x01\x1f",
                             std::string(5000, 'k'),
                             "{\"int\": 1}"};
  for (size_t i = 0; i < std::size(odd); ++i) {
    // Each string serves as a key and as the value of the key before it; the last key wraps round
    // to the first string, so the 8 entries cover both uses.
    Prefs::SetString(odd[i], odd[(i + 1) % std::size(odd)]);
  }
  Prefs::Reload();
  for (size_t i = 0; i < std::size(odd); ++i) {
    EXPECT_TRUE(Prefs::HasKey(odd[i])) << i;
    EXPECT_EQ(Prefs::GetString(odd[i], "missing"), odd[(i + 1) % std::size(odd)]) << i;
  }
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsKeptWithReplacementCharacters) {
  LogCapture log;
  Prefs::SetString("k", "a\xFFz");
  EXPECT_EQ(Prefs::GetString("k"), "a\xFFz");  // memory keeps the bytes until the restart
  EXPECT_TRUE(log.Contains("not valid UTF-8"));
  // Rewrites the file while the bad text is still in memory; the replacement must not spoil the
  // entries around it.
  Prefs::SetInt("other", 4);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("k"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Prefs::GetInt("other"), 4);  // the rest of the file is intact
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "two");
  Prefs::SetFloat("c", 3.5f);
  Prefs::DeleteKey("b");
  Prefs::DeleteKey("never-set");
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::GetString("b", "gone"), "gone");
  EXPECT_EQ(Prefs::GetInt("a"), 1);

  // Empties the store but leaves prefs.json in place, as the folder listing at the end shows.
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, SaveWritesTheFileAgain) {
  Prefs::SetInt("MusicPlayer", 1);
  // Removed behind the back of Prefs, which still has the value in memory; Save must write
  // although nothing has changed since.
  ASSERT_TRUE(Files::Delete("prefs.json"));
  Prefs::Save();
  ASSERT_TRUE(Files::Exists("prefs.json"));
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("MusicPlayer"), 1);
}

// A damaged file is moved aside, never overwritten, and whatever members can still be read are
// kept; the new file is whole again.
TEST_F(PrefsTest, ACorruptFileIsKeptAsideAndItsReadableValuesSurvive) {
  struct Case {
    std::string content;
    int musicPlayer;  // -1: lost
  } cases[] = {
      {"", -1},
      {"{\"MusicPlayer\": {\"int\": 1}, \"Sound", 1},  // torn mid-write
      {std::string("{\"MusicPlayer\": {\"int\": 1}}\0\0\0\0", 32), 1},
      {std::string(64, '\0'), -1},
      {"garbage \xFF\xFE", -1},
      {"[1, 2, 3]", -1},
      {"\"just a text\"", -1},
      {std::string(100000, '['), -1},
      {"{\"Caf\xE9\": {\"int\": 3},\n \"MusicPlayer\": {\"int\": 0}}", 0},  // a Latin-1 byte
      {"{\"SoundPlayer\": {\"int\": 1\x01}, \"MusicPlayer\": {\"int\": 0}}", 0},  // one bad member
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    // Clears the previous round's files, so that the search for a moved-aside copy finds only the
    // one of this case.
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder())) std::filesystem::remove_all(e.path());
    WriteRaw(c.content);
    Prefs::Reload();
    // Capturing begins after Reload and still has to see the warning, because the file is read at
    // the first access and not by Reload itself.
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), c.musicPlayer);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(FilePath()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("corrupt"), std::string::npos) << log.lines()[0].text;

    // The damaged bytes are still on disk under a findable name, after new values are written.
    Prefs::SetInt("SoundPlayer", 1);
    // The second read meets a whole file, so the captured log must stay at its single line.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("SoundPlayer"), 1);
    EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), c.musicPlayer);
    EXPECT_TRUE(Json::Parse(Files::ReadText("prefs.json").value_or("")).isObject());
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder()))
      if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) aside.push_back(e.path().string());
    if (c.content.empty()) {
      EXPECT_TRUE(aside.empty());  // nothing there to keep
    } else {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(Files::ReadText(aside[0]), c.content);
      EXPECT_NE(log.lines()[0].text.find("kept as " + aside[0]), std::string::npos) << log.lines()[0].text;
    }
    EXPECT_EQ(log.lines().size(), 1u);  // the new file reads cleanly
  }
}

TEST_F(PrefsTest, TemporariesOfWritersKilledLongAgoAreCleared) {
  const std::string old = FilePath() + ".tmp-99-abc-1", fresh = FilePath() + ".tmp-99-abc-2";
  std::ofstream(old) << "{\"MusicPlayer\": {\"in";
  std::ofstream(fresh) << "{";  // a writer may still be at work on this one
  const auto now = std::filesystem::file_time_type::clock::now();
  // The streams above were temporaries, closed at the end of their statements, so no later write
  // can renew this time.
  std::filesystem::last_write_time(old, now - std::chrono::hours(1));
  // Without a kept time the old file would look as new as the other one and the test would say
  // nothing.
  if (std::filesystem::last_write_time(old) > now - std::chrono::minutes(30))
    GTEST_SKIP() << "this file system does not keep a changed modification time";
  Prefs::Reload();
  Prefs::SetInt("MusicPlayer", 1);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

TEST_F(PrefsTest, UnreadableEntriesAreSkippedAndTheRestKept) {
  WriteRaw(R"({"a": {"int": 1}, "b": {"int": "x"}, "c": 5, "d": {"int": 2.5}, "e": {"float": "fast"},
              "f": {"int": 1, "float": 2}, "g": {"int": 4294967296}, "h": {"float": 1e300}, "i": {"string": "ok"}})");
  Prefs::Reload();
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetString("i"), "ok");
  // f is refused for naming two kinds, g because 4294967296 is 2^32 and beyond int, h because
  // 1e300 is beyond float; with b to e that makes the 7 in the warning.
  for (const char* k : {"b", "c", "d", "e", "f", "g", "h"}) EXPECT_FALSE(Prefs::HasKey(k)) << k;
  EXPECT_TRUE(log.HasWarning("Stored preferences " + FilePath() + ": skipped 7 unreadable value(s)"));
}

TEST_F(PrefsTest, ANewDataFolderDoesNotSeeTheOldValues) {
  Prefs::SetInt("MusicPlayer", 0);
  const std::string other = world.dataFolder() + "/other";
  // Switching drops the values of the old folder from memory. Each folder keeps its own file:
  // switching back gives 0 again, and returning to other gives 1.
  Files::SetDataFolder(other);
  EXPECT_FALSE(Prefs::HasKey("MusicPlayer"));
  Prefs::SetInt("MusicPlayer", 1);
  EXPECT_TRUE(std::filesystem::exists(other + "/prefs.json"));

  Files::SetDataFolder(world.dataFolder());
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 0);
  Files::SetDataFolder(other);
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 1);
}

// A relative data folder is taken from where the game was started, once: a path built on it
// (the ad configuration's cache, the cross-promotion pictures) lands inside it, not in DATA/DATA.
TEST_F(PrefsTest, ARelativeDataFolderIsMadeAbsolute) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(world.dataFolder());
  Files::SetDataFolder("data/");
  std::filesystem::current_path(before);
  EXPECT_EQ(Files::persistentDataPath(), world.dataFolder() + "/data");
  ASSERT_TRUE(Files::WriteText(Files::persistentDataPath() + "/JsonFile.json", "{}"));
  EXPECT_TRUE(std::filesystem::exists(world.dataFolder() + "/data/JsonFile.json"));
  EXPECT_FALSE(std::filesystem::exists(world.dataFolder() + "/data/data"));
}

TEST(PrefsWorldTest, EachWorldStartsWithoutPreferences) {
  {
    // Ends with its block, so the two Worlds follow each other and never exist together; with the
    // fixture, a third one would be alive beside them.
    World first;
    Prefs::SetString("Puzzle_cat_3x2", "progress");
  }
  World second;
  EXPECT_FALSE(Prefs::HasKey("Puzzle_cat_3x2"));
}

TEST_F(PrefsTest, AFailedWriteKeepsTheValueInMemory) {
  // A regular file where the data folder should be: nothing can be written below it.
  const std::string blocker = world.dataFolder() + "/blocker";
  { std::ofstream(blocker) << "x"; }
  // The path leads through a regular file, so the folder cannot be created and the write below
  // fails.
  Files::SetDataFolder(blocker + "/data");
  LogCapture log;
  Prefs::SetInt("MusicPlayer", 1);
  // The value is kept in memory whether or not writing works, so the running program goes on with
  // it.
  EXPECT_EQ(Prefs::GetInt("MusicPlayer"), 1);
  EXPECT_TRUE(log.Contains("Cannot write " + blocker + "/data/prefs.json"));
}

}  // namespace
