// An interstitial closed while the ad library's thread waits on a slow answer (the content
// server holds the interstitial's answer 6 s): the close is handled when the child taps it, not
// after that download, and the recovery never throws away the puzzle the child starts right
// after. Played through `jigsaw run` against the real content server, at the phone, tablet and
// desktop sizes, from a fresh data folder each.
#if !defined(__EMSCRIPTEN__) && defined(JIGSAW_PROGRAM)
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ContentServer.h"

namespace fs = std::filesystem;

namespace {

// The maker's ad files, and a configuration that gives every draw to AdMob (the network loaded
// at start), so the ad comes on the third menu arrival.
void WriteSite(const test::TempDir& site) {
  const fs::path ads = fs::path(JIGSAW_SOURCE_DIR) / "content" / "ads";
  for (const auto& f : fs::recursive_directory_iterator(ads))
    if (f.is_regular_file()) {
      std::ifstream in(f.path(), std::ios::binary);
      site.Write("content/ads/" + fs::relative(f.path(), ads).string(),
                 std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
  site.Write("late/config.json", R"({"update": "late-1", "interstitial": {"admob": 99, "saIntertitial": 0, "saVideo": 0},
                                     "banners": {"admobBanner": "True", "saBanner": "False"}})");
}

const char* const kScript = R"(wait 5.5
tap GuideSkip
frames 2
# The banner's load waits behind the interstitial's on the library's thread.
await-active AdBanner
tap Picture 1
wait 1
tap Home
wait 1
tap Picture 2
wait 1
tap Home
wait 1
await-active AdFullScreen
# The child looks at the ad a while: 3 s after the show the library asks for the next one, and
# its thread waits on the server.
frames 110
tap AdClose
frames 3
tap Picture 1
frames 3
tap Start
# The banner comes back with the recovery after the close.
await-active AdBanner
expect-log Ads Closed
wait 2
expect-scene GameScene
expect-active WhilePlaying
expect-pieces 4
screenshot after
)";

TEST(LateAdClose, APuzzleStartedRightAfterAnAdIsNotThrownAway) {
  test::TempDir site;
  WriteSite(site);
  test::ContentServer server(site.path(), {"/content/ads/interstitial.json=delay:6000"});
  ASSERT_TRUE(server.ok()) << server.failure();
  for (const char* size : {"2532x1170", "844x390", "1170x2532", "390x844", "2048x1536", "1280x800", "1920x1080"}) {
    test::TempDir dir;
    dir.Write("settings.json", "{\"server\": \"" + server.Url("/") + "\", \"ads\": {\"config\": \"late/config.json\"}}");
    dir.Write("script.txt", kScript);
    const std::string command = "cd '" + dir.path() + "' && JIGSAW_SETTINGS='" + dir.path() + "/settings.json' '" +
                                std::string(JIGSAW_PROGRAM) + "' run script.txt --out out --data-dir data --size " +
                                size + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(fs::path(dir.path()) / "out" / "run.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << size << ":\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("Reset Game\n"), std::string::npos) << size << ": the recovery reset the child's puzzle";
    // Handled when it happened: before the child's next tap, not once the download let it through.
    const size_t close = log.find("[run] tap AdClose"), next = log.find("[run] tap Picture 1", close);
    const size_t handled = log.find("Ads Closed", close);
    EXPECT_TRUE(close != std::string::npos && handled < next) << size << ": the close came after the child went on";
  }
}

}  // namespace

#endif
