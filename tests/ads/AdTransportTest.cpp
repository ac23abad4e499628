// The native ad transport (a worker thread per library, libcurl) and what the content server
// logs of an ad request, over real HTTP on loopback.
// Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdTransport.h"
#include "platform/ads/HouseAds.h"
#include "platform/headless/World.h"
#include "platform/native/ThreadedAdTransport.h"
#include "support/ContentServer.h"

using namespace engine;

namespace {

TEST(ThreadedAdTransportTest, AnswersComeOnTheLibrarysOwnThreadInTheOrderAsked) {
  World world;
  test::TempDir site;
  site.Write("ads/a.json", "A");
  site.Write("ads/b.json", "B");
  test::ContentServer server(site.path(), {"/ads/a.json=delay:300"});
  ASSERT_TRUE(server.ok()) << server.failure();
  InstallThreadedAdTransport();
  auto transport = ads::MakeAdTransport("test");
  std::mutex m;
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  std::atomic<int> done{0};
  auto record = [&](std::string what, std::thread::id id) {
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(std::move(what));
    threads.push_back(id);
    ++done;
  };
  // The slow one first: the later ones still wait for it.
  transport->Get(server.Url("/ads/a.json"), [&](ads::AdHttpResult r) { record(r.body, std::this_thread::get_id()); });
  transport->Get(server.Url("/ads/missing.json"), [&](ads::AdHttpResult r) {
    record(r.ok ? "ok" : r.error, std::this_thread::get_id());
  });
  transport->Run([&] { record("work", std::this_thread::get_id()); });
  transport->Get(server.Url("/ads/b.json"), [&](ads::AdHttpResult r) { record(r.body, std::this_thread::get_id()); });
  ASSERT_TRUE(test::StepUntil(world, [&] { return done == 4; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "HTTP 404", "work", "B"}));
  for (auto id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, threads[0]);
  }
  // A transport that goes stops its thread at once, even with a slow answer on its way, and
  // that answer reaches nobody.
  auto asked = [&] { return server.CountRequests("ad-request"); };
  const int before = asked();
  transport->Get(server.Url("/ads/a.json"), [&](ads::AdHttpResult) { ++done; });
  ASSERT_TRUE(test::StepUntil(world, [&] { return asked() > before; }));  // on its way
  transport.reset();
  EXPECT_EQ(done, 4);
  ads::InstallAdTransportFactory(nullptr);
}

// 300 MB of filler, sent without a size: the answer fails once it passes the libraries' cap.
TEST(ThreadedAdTransportTest, AnAnswerPastTheCapFailsAsItComes) {
  World world;
  test::TempDir site;
  test::ContentServer server(site.path(), {"/ads/huge.json=huge:300000000,chunked"});
  ASSERT_TRUE(server.ok()) << server.failure();
  InstallThreadedAdTransport();
  auto transport = ads::MakeAdTransport("test");
  std::atomic<bool> done{false};
  ads::AdHttpResult got;
  transport->Get(server.Url("/ads/huge.json"), [&](ads::AdHttpResult r) {
    got = std::move(r);
    done = true;
  });
  ASSERT_TRUE(test::StepUntil(world, [&] { return done.load(); }, 30.0));
  EXPECT_FALSE(got.ok);
  EXPECT_FALSE(got.error.empty());
  EXPECT_LE(got.body.size(), 8u << 20);
  transport.reset();
  ads::InstallAdTransportFactory(nullptr);
}

// Waits in real time (the transport's work needs no frame) until `done` holds.
bool WaitFor(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A service that sits on an ad request is given up after 15 s (the server here answers at 20 s).
TEST(ThreadedAdTransportTest, ARequestTheServiceSitsOnFailsAfterFifteenSeconds) {
  World world;
  test::TempDir site;
  site.Write("ads/slow.json", R"({"fill": false})");
  test::ContentServer server(site.path(), {"/ads/slow.json=delay:20000"});
  ASSERT_TRUE(server.ok()) << server.failure();
  InstallThreadedAdTransport();
  auto transport = ads::MakeAdTransport("test");
  std::atomic<bool> done{false};
  ads::AdHttpResult result;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration took{};
  transport->Get(server.Url("/ads/slow.json"), [&](ads::AdHttpResult r) {
    result = r;
    took = std::chrono::steady_clock::now() - start;
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }, 40));
  EXPECT_FALSE(result.ok) << "the answer at 20 s was waited for";
  EXPECT_FALSE(result.error.empty());
  EXPECT_GE(std::chrono::duration<double>(took).count(), 14.5);
  transport.reset();
  ads::InstallAdTransportFactory(nullptr);
}

// A 204 answer is no fill, not a failure.
TEST(ThreadedAdTransportTest, ANoContentAnswerIsNoFill) {
  World world;
  test::TempDir site;
  site.Write("content/ads/interstitial.json", R"({"fill": true, "creatives": [{"image": "creatives/a.png"}]})");
  test::ContentServer server(site.path(), {"/content/ads/*=status:204"});
  ASSERT_TRUE(server.ok()) << server.failure();
  InstallThreadedAdTransport();
  auto transport = ads::MakeAdTransport("test");
  ads::HouseAds::SetServiceUrl(server.Url("/content/ads/"));
  ads::HouseAdQuery q;
  q.sdk = "admob";
  q.format = "interstitial";
  q.unit = "u";
  std::atomic<bool> done{false};
  ads::HouseAdAnswer answer;
  ads::HouseAds::Load(transport, q, [&](ads::HouseAdAnswer a) {
    answer = a;
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10));
  EXPECT_EQ(answer.kind, ads::HouseAdAnswer::Kind::NoFill);
  EXPECT_EQ(server.CountRequests(" 204 "), 1);
  ads::HouseAds::SetServiceUrl("http://127.0.0.1:8080/content/ads/");
  transport.reset();
  ads::InstallAdTransportFactory(nullptr);
}

TEST(ContentServerAdLogTest, EachAdRequestIsLoggedWithWhatItCarriedAndNoFillIsAnswered) {
  test::TempDir site;
  site.Write("content/ads/banner.json", R"({"fill": true, "creatives": [{"image": "creatives/x.png"}]})");
  test::ContentServer server(site.path(), {"/content/ads/banner.json=nofill"});
  ASSERT_TRUE(server.ok()) << server.failure();
  test::RawResponse plain = test::RawRequest(
      server.port(), "GET",
      "/content/ads/banner.json?sdk=admob&unit=u1&max_ad_content_rating=G&tag_for_child_directed_treatment=1");
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, "{\"fill\": false}\n");
  test::RawRequest(server.port(), "GET", "/content/ads/banner.json?sdk=superawesome&unit=7&device_id=abc&test=1");
  test::RawRequest(server.port(), "GET", "/content/other.json?device_id=abc");  // not an ad request
  std::vector<std::string> lines;
  for (const auto& l : server.RequestLog())
    if (l.rfind("ad-request", 0) == 0) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ad-request banner sdk=admob unit=u1 max_ad_content_rating=G tag_for_child_directed_treatment=1 "
                       "test=- extra=none",
                       "ad-request banner sdk=superawesome unit=7 max_ad_content_rating=- "
                       "tag_for_child_directed_treatment=- test=1 extra=device_id"}));
}

}  // namespace

#endif  // __EMSCRIPTEN__
