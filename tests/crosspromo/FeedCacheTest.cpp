// The feed and its versioned picture cache against the real content server on loopback: what is
// downloaded at first start and later starts, version changes, the version shared with the ad
// scheduler, failing pictures and a server that is gone, and names that must stay in the data
// folder.
#ifndef __EMSCRIPTEN__

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/CanvasCrossPromo.h"
#include "crosspromo/PromoFeed.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "catalogue/Names.h"
#include "support/ContentServer.h"
#include "crosspromo/PromoSite.h"

using namespace engine;
using namespace promotest;
namespace fs = std::filesystem;

namespace {

constexpr int kAll = crosspromo::kPictureCount;

std::string PictureFile(int n, const std::string& version) {
  return Files::persistentDataPath() + "/" + crosspromo::PictureFile(kApp, DefaultName(n), version);
}

// Starts the panel and waits until its pictures are in, its routines have ended, and the server
// has been asked for the feed `feedRequests` times in all.
CanvasCrossPromo* StartAndLoad(World& world, const test::ContentServer& server, int feedRequests) {
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  bool done = test::StepUntil(world, [&] {
    return promo->pictureCount() == kAll && server.CountRequests("GET /feed.json ") == feedRequests &&
           promo->runningRoutineCount() == 0;
  });
  EXPECT_TRUE(done) << promo->pictureCount() << " pictures";
  return promo;
}

// Steps frames until `seconds` of unscaled (real, in a window) time have passed on the clock.
void RunFor(World& world, float seconds) {
  float end = Time::unscaledTime() + seconds;
  while (Time::unscaledTime() < end) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A feed of version 7 on the content server, and a fresh data folder.
class FeedCache : public ::testing::Test {
 protected:
  World world;
  PromoSite site{"7"};
  test::ContentServer server{site.dir.path()};

  void SetUp() override { ASSERT_TRUE(server.ok()) << server.failure(); }
  // A first start that loads everything, and the app going away.
  void LoadOnce() { StopPromo(world, StartAndLoad(world, server, 2)); }
  void CheckRestarts(const std::string& fault);
};

TEST_F(FeedCache, FirstStartFetchesTheFeedTwiceAndFilesEveryPictureUnderItsVersion) {

  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] {
    return promo->pictureCount() == kAll && server.CountRequests("GET /feed.json ") == 2 && promo->runningRoutineCount() == 0;
  }));
  EXPECT_EQ(server.CountRequests("GET /feed.json "), 2);  // the update check and the feed load
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
  EXPECT_EQ(promo->jsonVersion, "7");
  EXPECT_EQ(Prefs::GetString(names::prefs::jsonversion), "7");
  EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), site.feedText);
  for (int n = 1; n <= kAll; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(promo->AppName[n - 1], DefaultName(n));
    auto bytes = Files::ReadBytes(PictureFile(n, "7"));
    ASSERT_TRUE(bytes);
    TexturePtr cached = ImageCodec::Decode(*bytes);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->at(0, 0), promo->UIObj[n - 1]->at(0, 0));
    EXPECT_EQ(cached->width(), 3);
  }
  EXPECT_TRUE(fs::exists(Files::persistentDataPath() + "/app_P2_v7.png"));  // the documented form
}

TEST_F(FeedCache, APngIsFiledAsServed) {
  // Bytes after the end of the image decode to the same picture; an encoding of it has none.
  auto served = [&](int n) {
    std::ifstream in(site.dir.Join("pics/p" + std::to_string(n) + ".png"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  site.dir.Write("pics/p1.png", served(1) + "after the end");
  LoadOnce();
  for (int n = 1; n <= kAll; ++n) {
    SCOPED_TRACE(n);
    std::string bytes = served(n);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Files::ReadBytes(PictureFile(n, "7")).value_or(std::vector<uint8_t>{}),
              std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
}

TEST_F(FeedCache, LaterStartsTakeEveryPictureFromTheCacheAndAVersionChangeFetchesThemAgain) {
  LoadOnce();
  ASSERT_EQ(server.CountRequests("GET /pics/"), kAll);

  // Same version: only the update check asks the server.
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  world.Step();
  EXPECT_EQ(promo->pictureCount(), kAll);  // all from the cache, in the first frame
  ASSERT_TRUE(test::StepUntil(world, [&] { return server.CountRequests("GET /feed.json ") == 3 && promo->runningRoutineCount() == 0; }));
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
  StopPromo(world, promo);

  // A new version: this start keeps what it has and stores the new feed...
  site.Publish("8");
  promo = StartPromo(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return server.CountRequests("GET /feed.json ") == 4 && promo->runningRoutineCount() == 0; }));
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
  EXPECT_EQ(Prefs::GetString(names::prefs::jsonversion), "8");
  EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), site.feedText);
  StopPromo(world, promo);

  // ...and the next one fetches every picture again under the new names; the old files stay.
  promo = StartAndLoad(world, server, 5);
  EXPECT_EQ(server.CountRequests("GET /pics/"), 2 * kAll);
  for (int n = 1; n <= kAll; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(fs::exists(PictureFile(n, "7")));
    auto fresh = ImageCodec::Decode(Files::ReadBytes(PictureFile(n, "8")).value_or(std::vector<uint8_t>{}));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->at(0, 0), ImageCodec::Decode(PicturePng(n, '8'))->at(0, 0));
  }
}

// The update check may bring a new version while pictures of the cached feed are still on their
// way: those are filed under their own feed's version, so the new version's pictures are all
// fetched at the next start instead of being taken from files of the older feed.
TEST_F(FeedCache, PicturesArrivingAfterANewVersionIsStoredKeepTheirOwnVersionsName) {
  LoadOnce();
  for (int n = 1; n <= kAll; ++n) ASSERT_TRUE(Files::Delete(PictureFile(n, "7")));
  site.Publish("8");
  ASSERT_TRUE(server.SetFaults({"/pics/*=delay:400"}));  // the check answers first
  CanvasCrossPromo* promo = StartAndLoad(world, server, 3);
  EXPECT_EQ(Prefs::GetString(names::prefs::jsonversion), "8");
  for (int n = 1; n <= kAll; ++n) {
    EXPECT_TRUE(fs::exists(PictureFile(n, "7"))) << n;
    EXPECT_FALSE(fs::exists(PictureFile(n, "8"))) << n;
  }
  StopPromo(world, promo);
  ASSERT_TRUE(server.SetFaults({}));
  StartAndLoad(world, server, 4);
  EXPECT_EQ(server.CountRequests("GET /pics/"), 3 * kAll);
}

TEST_F(FeedCache, AVersionTheAdSchedulerStoredAlreadyStillBringsTheNewFeed) {
  LoadOnce();

  // Both documents now carry 8, and the ad scheduler's check has stored it first: the cached
  // feed is still of 7, so the check takes the new one and the next start fetches its pictures.
  site.Publish("8");
  Prefs::SetString(names::prefs::jsonversion, "8");
  StopPromo(world, StartAndLoad(world, server, 3));
  EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), site.feedText);
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
  CanvasCrossPromo* promo = StartAndLoad(world, server, 4);
  EXPECT_EQ(promo->jsonVersion, "8");
  EXPECT_EQ(server.CountRequests("GET /pics/"), 2 * kAll);
  EXPECT_TRUE(fs::exists(PictureFile(1, "8")));
}

TEST_F(FeedCache, AnErrorPageIsNeverTakenForTheFeed) {
  ASSERT_TRUE(server.SetFaults({"/feed.json=status:500"}));
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->runningRoutineCount() == 0; }));
  EXPECT_EQ(server.CountRequests("GET /feed.json "), 2);
  EXPECT_FALSE(Files::Exists(crosspromo::kFeedFile));
  EXPECT_EQ(Prefs::GetString(names::prefs::jsonversion), "");
  EXPECT_EQ(promo->pictureCount(), 0);
  StopPromo(world, promo);

  // The feed is back: the next start loads it all.
  ASSERT_TRUE(server.SetFaults({}));
  StartAndLoad(world, server, 4);
}

// The pauses the panel announced before each restart of its feed load, in order.
std::vector<std::string> Pauses(const LogCapture& log) {
  const std::string prefix = "Cross-promotion feed load starts again in ";
  std::vector<std::string> pauses;
  for (const LogLine& line : log.lines())
    if (line.text.rfind(prefix, 0) == 0) pauses.push_back(line.text.substr(prefix.size(), line.text.size() - prefix.size() - 2));
  return pauses;
}

// What stands in the feed's place: a Wi-Fi sign-in page served with status 200 in place of the
// feed, or a cache file cut short. Neither is stored or read as the feed: the next start with the
// real feed back loads everything, the feed cache then holding the feed.
TEST_F(FeedCache, ASignInPageOrACacheCutShortIsNeverTakenForTheFeed) {
  const std::string portal = "<!DOCTYPE html><html><body>Sign in to the Wi-Fi</body></html>";
  const std::string realFeed = site.feedText;
  site.dir.Write("feed.json", portal);
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->runningRoutineCount() == 0; }));
  EXPECT_EQ(server.CountRequests("GET /feed.json "), 2);
  EXPECT_NE(Files::ReadText(crosspromo::kFeedFile).value_or(""), portal);
  EXPECT_EQ(Prefs::GetString(names::prefs::jsonversion), "");
  EXPECT_EQ(promo->pictureCount(), 0);
  StopPromo(world, promo);

  site.dir.Write("feed.json", realFeed);
  StopPromo(world, StartAndLoad(world, server, 4));
  EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), realFeed);

  // The cache file cut short (a kill while it was written, a full disk): read, passed over,
  // fetched again by the feed load and written whole; the pictures come from their files.
  ASSERT_TRUE(Files::WriteText(crosspromo::kFeedFile, realFeed.substr(0, realFeed.size() / 2)));
  promo = StartAndLoad(world, server, 6);
  EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), realFeed);
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
}

// A picture that fails, because the server answers 404, cuts it short or is gone: the whole feed load
// starts again, after pauses of 0.5, 1, 2, 4, 4 ... seconds. In 12 seconds that is at most 6
// tries (without the pause, one per round trip: hundreds). Restarts read the cached feed.
void FeedCache::CheckRestarts(const std::string& fault) {  // "": the server is gone
  const bool serverGone = fault.empty();
  LoadOnce();
  ASSERT_TRUE(Files::Delete(PictureFile(5, "7")));
  if (serverGone)
    server.Stop();  // connections to its port are refused from now on
  else
    ASSERT_TRUE(server.SetFaults({"/pics/p5.png=" + fault}));

  LogCapture log;
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"), 0.5f, 4.0f);
  world.Step();
  EXPECT_EQ(promo->pictureCount(), kAll - 1);
  RunFor(world, 12.0f);
  const std::vector<std::string> pauses = Pauses(log);
  const int restarts = static_cast<int>(pauses.size());
  EXPECT_GE(restarts, 5);
  EXPECT_LE(restarts, 6);
  // Doubling, and held at the panel's maximum.
  const std::vector<std::string> expected = {"0.500000", "1.000000", "2.000000", "4.000000", "4.000000", "4.000000"};
  EXPECT_EQ(pauses, std::vector<std::string>(expected.begin(), expected.begin() + std::min(restarts, 6)));
  EXPECT_EQ(promo->pictureCount(), kAll - 1);
  EXPECT_FALSE(promo->IsReady);
  if (serverGone) return;
  EXPECT_EQ(server.CountRequests("GET /pics/p5.png ") - 1, restarts);
  if (fault == "status:404") {
    EXPECT_TRUE(log.HasWarning("HTTP/1.1 404 Not Found app pics/p5.png"));
  }
  EXPECT_EQ(server.CountRequests("GET /feed.json "), 3);

  // The picture is back: the next try brings it and the panel gets ready.
  ASSERT_TRUE(server.SetFaults({}));
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->IsReady; }));
}

TEST_F(FeedCache, APictureAnsweredWithAnErrorRestartsTheFeedLoadWithAGrowingPause) { CheckRestarts("status:404"); }
TEST_F(FeedCache, APictureCutShortRestartsTheFeedLoadWithAGrowingPause) { CheckRestarts("truncate:20"); }
TEST_F(FeedCache, WithTheServerGoneAMissingPictureIsAskedForWithAGrowingPause) { CheckRestarts(""); }

// Two pictures missing: the first keeps failing, then comes; the second's failure after that
// waits the first pause again.
TEST_F(FeedCache, APictureThatArrivesStartsTheRetryPauseOver) {
  LoadOnce();
  ASSERT_TRUE(Files::Delete(PictureFile(5, "7")));
  ASSERT_TRUE(Files::Delete(PictureFile(6, "7")));
  ASSERT_TRUE(server.SetFaults({"/pics/p5.png=status:404", "/pics/p6.png=delay:300"}));
  LogCapture log;
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"), 0.5f, 60.0f);
  ASSERT_TRUE(test::StepUntil(world, [&] { return Pauses(log).size() == 2; }));
  // While the second pause runs: picture 5 comes at once from now on, picture 6 fails after it.
  ASSERT_TRUE(server.SetFaults({"/pics/p6.png=delay:300,status:404"}));
  ASSERT_TRUE(test::StepUntil(world, [&] { return Pauses(log).size() == 3; }));
  EXPECT_EQ(Pauses(log), (std::vector<std::string>{"0.500000", "1.000000", "0.500000"}));
  EXPECT_TRUE(promo->UIObj[4]);
}

// Names and versions from the feed become parts of file names: whatever they say, every file the
// panel writes is a plain, visible file directly in the data folder, and ordinary names keep the
// documented form.
TEST(FeedNames, FeedNamesAndVersionsStayInsideTheDataFolder) {
  World world;
  test::TempDir outside;  // the data folder two levels down, so anything that climbs out shows
  fs::path data = outside.Join("a/b/data");
  Files::SetDataFolder(data.string());

  PromoSite site("\"1/../../v\"");
  site.names = {{4, "../../x"}, {9, "a/b"}, {11, ".hidden"}, {13, "..\\..\\w"}, {15, "/etc/cron.d/y"},
                {17, std::string(300, 'n')}, {19, "Sunny Farm"}};
  site.Publish("\"1/../../v\"");
  test::ContentServer server(site.dir.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  StopPromo(world, StartAndLoad(world, server, 2));

  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    SCOPED_TRACE(e.path().string());
    EXPECT_TRUE(e.is_regular_file());
    EXPECT_EQ(e.path().parent_path(), data);
    EXPECT_NE(e.path().filename().string()[0], '.');
    EXPECT_LT(e.path().filename().string().size(), 255u);
    files.insert(e.path().filename().string());
  }
  EXPECT_TRUE(files.count("app__.._.._x_v1_.._.._v.png"));
  EXPECT_TRUE(files.count("app_a_b_v1_.._.._v.png"));
  EXPECT_TRUE(files.count("app__.hidden_v1_.._.._v.png"));
  EXPECT_TRUE(files.count("app__etc_cron.d_y_v1_.._.._v.png"));
  EXPECT_TRUE(files.count("app_Sunny Farm_v1_.._.._v.png"));
  for (const auto& e : fs::recursive_directory_iterator(outside.path()))
    EXPECT_TRUE(e.path() == data || e.path() == data.parent_path() || e.path() == data.parent_path().parent_path() ||
                e.path().parent_path() == data)
        << e.path();

  // The next start finds every one of them again: no download.
  CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
  world.Step();
  EXPECT_EQ(promo->pictureCount(), kAll);
  EXPECT_EQ(promo->AppName[3], "../../x");  // the name itself is shown as the feed gives it
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->runningRoutineCount() == 0; }));
  EXPECT_EQ(server.CountRequests("GET /pics/"), kAll);
}

}  // namespace

#endif
