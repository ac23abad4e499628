// Opening addresses outside the game: which ones pass, and that the native opener hands the
// address over as one argument, never through a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/OpenUrl.h"
#include "platform/headless/World.h"
#include "support/RecordingOpener.h"

#ifndef __EMSCRIPTEN__
#include <sys/stat.h>

#include "platform/native/SpawnUrlOpener.h"
#endif

using namespace engine;

// Both functions must agree with the table. Accepted cases include a scheme in capitals and shell
// characters; refused ones include a bare scheme, other schemes, and blanks or control characters.
TEST(OpenUrl, OnlyWebAndMailAddressesReachTheOpener) {
  World world;
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"http://127.0.0.1:8080/content/feed.json", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"mailto:hello@example.org?subject=Hi%20there", true},
      {"https://example.org/a?b=c&d=$(rm)", true},
      {"https://", false},
      {"mailto:", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/x", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"/relative/path", false},
      {"", false},
      {" https://example.org/", false},
      {"https://example.org/ x", false},
      {"https://example.org/\nx", false},
      {"https://example.org/\x7f", false},
  };
  RecordingOpener rec;
  for (const Case& c : cases) {
    // New for each case, so the message of an earlier refusal cannot satisfy the check.
    LogCapture log;
    EXPECT_EQ(OpenUrl(c.url), c.opened) << c.url;
    EXPECT_EQ(IsOpenableUrl(c.url), c.opened) << c.url;
    if (!c.opened) {
      EXPECT_TRUE(log.Contains("Not opening")) << c.url;
    }
  }
  // Comparing the whole list checks that accepted addresses arrive unchanged and in order, and
  // that no refused one got through.
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.opened) expected.push_back(c.url);
  EXPECT_EQ(rec.opened, expected);
}

TEST(OpenUrl, WithoutAnOpenerNothingOpensAndTheLogSaysSo) {
  World world;
  SetUrlOpener(nullptr);
  LogCapture log;
  EXPECT_FALSE(OpenUrl("https://example.org/"));
  EXPECT_TRUE(log.Contains("no browser on this platform"));
}

TEST(OpenUrl, TheOpenersAnswerIsPassedOn) {
  World world;
  // The address is acceptable here, so the false can only come from this opener.
  SetUrlOpener([](const std::string&) { return false; });
  EXPECT_FALSE(OpenUrl("https://example.org/"));
  SetUrlOpener(nullptr);
}

#ifndef __EMSCRIPTEN__
TEST(OpenUrl, TheNativeOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
  World world;
  namespace fs = std::filesystem;
  std::string dir = engine::Files::persistentDataPath() + "/opener";
  fs::create_directories(dir);
  // record is what the script writes; marker would come into being only if a shell acted on the
  // redirection inside the address.
  std::string record = dir + "/args.txt", marker = dir + "/pwned";
  std::string script = dir + "/fake-open";
  {
    // Writes how many arguments it got, then each on its own line.
    std::ofstream out(script);
    // Written under another name and then moved, so that record never appears half written to the
    // loop that waits for it.
    out << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" << record << ".part\"\n"
        << "mv \"" << record << ".part\" \"" << record << "\"\n";
  }
  ::chmod(script.c_str(), 0755);
  InstallSpawnUrlOpener(script);

  // Everything a shell would act on: command substitution, separators, quotes, redirection.
  std::string url = "https://example.org/?q=$(touch%20" + marker + ")&x=`id`;echo|cat>'" + marker + "'\"";
  ASSERT_TRUE(OpenUrl(url));
  // OpenUrl does not wait for the program to finish, so the test polls, for up to ten seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));

  // A refused address never starts the program.
  fs::remove(record);
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  // Something that must not happen cannot be waited for, so the script gets a fixed time in which
  // it would have shown up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(record));
  SetUrlOpener(nullptr);
}

TEST(OpenUrl, AMissingOpenerProgramIsAWarningNotACrash) {
  World world;
  InstallSpawnUrlOpener(engine::Files::persistentDataPath() + "/no-such-opener");
  LogCapture log;
  // Failure to start the program is known before the call returns, so it shows in both the result
  // and the log.
  EXPECT_FALSE(OpenUrl("https://example.org/"));
  EXPECT_TRUE(log.Contains("Cannot open the address"));
  SetUrlOpener(nullptr);
}
#endif
