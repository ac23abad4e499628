#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/WebRequest.h"
#include "platform/headless/World.h"

#ifndef __EMSCRIPTEN__
#include "support/ContentServer.h"
#endif

using namespace engine;

namespace {

// ---- without the network: these hold on every platform ----

TEST(WebRequest, RefusesAnythingButHttpAtOnce) {
  World world;
  for (const char* url : {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://127.0.0.1/a.json", "/etc/passwd",
                          "", "http://", "javascript:alert(1)", "gopher://127.0.0.1/", "httpx://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    auto req = WebRequest::Get(url);
    req->Send();
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->error(), std::string("Unsupported URL: ") + url);
    EXPECT_EQ(req->progress(), 0.0f);
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(req->text().empty());
  }
}

TEST(WebRequest, WithoutATransportFailsWithAText) {
  World world;
  std::shared_ptr<HttpTransport> saved = CurrentHttpTransport();
  InstallHttpTransport(nullptr);
  auto req = WebRequest::Get("http://127.0.0.1:9/a.json");
  req->Send();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "No web transport on this platform");
  EXPECT_EQ(req->progress(), 0.0f);
  InstallHttpTransport(saved);
}

TEST(WebRequest, AbortBeforeSendEndsIt) {
  World world;
  auto req = WebRequest::Get("http://127.0.0.1:9/a.json");
  req->Abort();
  req->Send();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request aborted");
  EXPECT_LT(req->progress(), 1.0f);
}

}  // namespace

#ifdef __EMSCRIPTEN__

TEST(WebRequestHttp, NeedsTheContentServer) {
  GTEST_SKIP() << "no content server process under node; the native build runs the HTTP tests";
}

#else

namespace {

std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 16);  // every byte value, NUL included
  }
  return s;
}

const std::string kFeed = R"({"lastNetworkUpdate": 12, "app": {"image2Header": "Header"}})";

class WebRequestHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site.Write("feed.json", kFeed);
    site.Write("picture.png", picture);
    site.Write("cut.png", picture);
    site.Write("drip.json", dripBody);
    site.Write("stream.json", dripBody);
    site.Write("slow.json", kFeed);
    for (int i = 1; i <= 31; ++i) site.Write("many/" + std::to_string(i) + ".png", Pattern(3000 + i * 97, i));
    server = std::make_unique<test::ContentServer>(
        site.path(), std::initializer_list<std::string>{
                         "/slow.json=delay:10000", "/missing.json=status:404", "/broken.json=status:500",
                         "/cut.png=truncate:100", "/drip.json=drip:40:100", "/stream.json=chunked,drip:40:150",
                         "/hop.json=redirect:/feed.json", "/bad-hop.json=redirect:file:///etc/passwd",
                         "/huge.json=huge:300000000,chunked", "/huge-announced.json=huge:300000000",
                         "/bomb.png=bomb:100000000"});
    ASSERT_TRUE(server->ok()) << server->failure();
  }

  std::shared_ptr<WebRequest> Fetch(const std::string& path, float timeout = 0) {
    auto req = WebRequest::Get(server->Url(path));
    req->set_timeout(timeout);
    req->Send();
    EXPECT_TRUE(test::StepUntil(world, [&] { return req->isDone(); })) << path << " never finished";
    return req;
  }

  World world;
  test::TempDir site;
  const std::string picture = Pattern(5000, 7);
  const std::string dripBody = Pattern(1500, 3);
  std::unique_ptr<test::ContentServer> server;
};

TEST_F(WebRequestHttp, CompleteResponseHoldsTheWholeFile) {
  auto req = WebRequest::Get(server->Url("/picture.png"));
  req->Send();
  // Nothing is reported before a frame has polled the transfer.
  EXPECT_FALSE(req->isDone());
  EXPECT_EQ(req->progress(), 0.0f);
  EXPECT_EQ(req->error(), "");
  ASSERT_TRUE(test::StepUntil(world, [&] { return req->isDone(); }));
  EXPECT_EQ(req->progress(), 1.0f);
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), picture);
  EXPECT_EQ(req->bytes(), std::vector<uint8_t>(picture.begin(), picture.end()));

  auto feed = Fetch("/feed.json");
  EXPECT_EQ(feed->text(), kFeed);
  EXPECT_EQ(feed->progress(), 1.0f);
}

TEST_F(WebRequestHttp, ErrorStatusCompletesWithTheStatusLine) {
  struct Case {
    const char* path;
    long code;
    const char* error;
  };
  for (const Case& c : {Case{"/missing.json", 404, "HTTP/1.1 404 Not Found"},
                        Case{"/nobody-wrote-this.json", 404, "HTTP/1.1 404 Not Found"},
                        Case{"/broken.json", 500, "HTTP/1.1 500 Internal Server Error"}}) {
    SCOPED_TRACE(c.path);
    auto req = Fetch(c.path);
    EXPECT_EQ(req->progress(), 1.0f);  // the whole (error) response arrived
    EXPECT_EQ(req->error(), c.error);
    EXPECT_EQ(req->responseCode(), c.code);
  }
}

TEST_F(WebRequestHttp, RefusedConnectionFailsWithNoProgress) {
  test::ClosedPort closed;
  ASSERT_GT(closed.port(), 0);
  auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.port()) + "/feed.json");
  req->Send();
  ASSERT_TRUE(test::StepUntil(world, [&] { return req->isDone(); }));
  EXPECT_FALSE(req->error().empty());
  EXPECT_EQ(req->progress(), 0.0f);
  EXPECT_EQ(req->responseCode(), 0);
}

TEST_F(WebRequestHttp, TimeoutEndsARequestTheServerSitsOn) {
  // The server answers after 10 s; anything that ends the request before that is the timeout.
  auto req = WebRequest::Get(server->Url("/slow.json"));
  req->set_timeout(0.3f);
  req->Send();
  ASSERT_TRUE(test::StepUntil(world, [&] { return req->isDone(); }, 8.0));
  EXPECT_FALSE(req->error().empty());
  EXPECT_EQ(req->progress(), 0.0f);
  EXPECT_TRUE(req->text().empty());

  // A body that is still dripping in when the time is up keeps the share that arrived.
  auto partial = WebRequest::Get(server->Url("/drip.json"));  // about 0.6 s in all
  partial->set_timeout(0.25f);
  partial->Send();
  ASSERT_TRUE(test::StepUntil(world, [&] { return partial->isDone(); }));
  EXPECT_FALSE(partial->error().empty());
  EXPECT_EQ(partial->responseCode(), 200);
  EXPECT_GT(partial->progress(), 0.0f);
  EXPECT_LT(partial->progress(), 1.0f);
  EXPECT_FLOAT_EQ(partial->progress(), partial->downloadedBytes() / 1500.0f);
}

TEST_F(WebRequestHttp, TruncatedBodyFailsBelowFullProgress) {
  auto req = Fetch("/cut.png");
  EXPECT_FALSE(req->error().empty());
  EXPECT_EQ(req->downloadedBytes(), 100u);
  EXPECT_FLOAT_EQ(req->progress(), 100.0f / 5000.0f);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), picture.substr(0, 100));
}

TEST_F(WebRequestHttp, SlowBodyReportsRisingProgressAndOneOnlyAtTheEnd) {
  auto req = WebRequest::Get(server->Url("/drip.json"));
  req->Send();
  std::vector<float> seen;
  ASSERT_TRUE(test::StepUntil(world, [&] {
    if (!req->isDone()) seen.push_back(req->progress());
    return req->isDone();
  }));
  int between = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_LT(seen[i], 1.0f) << "progress 1 before the transfer was done, frame " << i;
    if (i > 0) {
      EXPECT_GE(seen[i], seen[i - 1]) << "progress went back at frame " << i;
    }
    if (seen[i] > 0.0f && seen[i] < 1.0f && (i == 0 || seen[i] != seen[i - 1])) ++between;
  }
  EXPECT_GE(between, 3) << "expected several partial steps over " << seen.size() << " frames";
  EXPECT_EQ(req->progress(), 1.0f);
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->text(), dripBody);
}

TEST_F(WebRequestHttp, BodyOfUnknownLengthReportsNoProgressUntilComplete) {
  auto req = WebRequest::Get(server->Url("/stream.json"));
  req->Send();
  size_t partial = 0;
  ASSERT_TRUE(test::StepUntil(world, [&] {
    if (!req->isDone()) {
      EXPECT_EQ(req->progress(), 0.0f);
      if (req->downloadedBytes() > 0) ++partial;
    }
    return req->isDone();
  }));
  EXPECT_GT(partial, 0u) << "the body never arrived in parts";
  EXPECT_EQ(req->progress(), 1.0f);
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->text(), dripBody);
}

TEST_F(WebRequestHttp, BodyOverTheCapFails) {
  // Announced by Content-Length, and sent without one.
  for (const char* path : {"/picture.png", "/stream.json"}) {
    SCOPED_TRACE(path);
    auto req = WebRequest::Get(server->Url(path));
    req->set_maxBodyBytes(1000);
    req->Send();
    ASSERT_TRUE(test::StepUntil(world, [&] { return req->isDone(); }));
    EXPECT_EQ(req->error(), "Response body larger than 1000 bytes");
    EXPECT_LT(req->progress(), 1.0f);
    EXPECT_LE(req->downloadedBytes(), 1000u);
  }
  EXPECT_EQ(WebRequest::Get("http://x/")->maxBodyBytes(), 32u * 1024u * 1024u);
}

// Oversized answers: 300 MB of filler, sent without a size and announced, fail at the cap as they
// come, holding no more than it; a gzip bomb (about 100 KB on the wire, 100 MB inflated) is taken
// as the bytes on the wire, all that this transport reads: it asks for no encoding and inflates
// nothing.
TEST_F(WebRequestHttp, OversizedAnswersStopAtTheCapAsTheyCome) {
  for (const char* path : {"/huge.json", "/huge-announced.json"}) {
    SCOPED_TRACE(path);
    auto req = Fetch(path);
    EXPECT_EQ(req->error(), "Response body larger than 33554432 bytes");
    EXPECT_LT(req->progress(), 1.0f);
    EXPECT_LE(req->downloadedBytes(), WebRequest::kDefaultMaxBodyBytes);
  }
  auto bomb = Fetch("/bomb.png");
  EXPECT_EQ(bomb->error(), "");
  EXPECT_LT(bomb->downloadedBytes(), 1u << 20);
  EXPECT_EQ(bomb->text().substr(0, 2), "\x1f\x8b");  // still gzip
}

TEST_F(WebRequestHttp, RedirectsAreFollowedOnlyToTheWeb) {
  auto hop = Fetch("/hop.json");
  EXPECT_EQ(hop->error(), "");
  EXPECT_EQ(hop->progress(), 1.0f);
  EXPECT_EQ(hop->responseCode(), 200);
  EXPECT_EQ(hop->text(), kFeed);

  auto bad = Fetch("/bad-hop.json");
  EXPECT_FALSE(bad->error().empty());
  EXPECT_LT(bad->progress(), 1.0f);
  EXPECT_EQ(bad->text().find("root:"), std::string::npos);
}

TEST_F(WebRequestHttp, AbortAndResetEndTransfersInFlight) {
  auto aborted = WebRequest::Get(server->Url("/slow.json"));
  auto reset = WebRequest::Get(server->Url("/slow.json"));
  aborted->Send();
  reset->Send();
  world.Step(3);
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(reset->isDone(), false);

  Runtime::Get().Reset();  // what every World does between tests
  EXPECT_TRUE(reset->isDone());
  EXPECT_EQ(reset->error(), "Request aborted");
  EXPECT_LT(reset->progress(), 1.0f);

  // The transport carries on with new requests, and the ended ones stay as they were.
  auto after = Fetch("/feed.json");
  EXPECT_EQ(after->text(), kFeed);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(reset->error(), "Request aborted");
}

TEST_F(WebRequestHttp, ManyRequestsAtOnceAllComplete) {
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (int i = 1; i <= 31; ++i) {
    reqs.push_back(WebRequest::Get(server->Url("/many/" + std::to_string(i) + ".png")));
    reqs.back()->Send();
  }
  ASSERT_TRUE(test::StepUntil(world, [&] {
    for (auto& r : reqs)
      if (!r->isDone()) return false;
    return true;
  }));
  for (int i = 1; i <= 31; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reqs[i - 1]->error(), "");
    EXPECT_EQ(reqs[i - 1]->text(), Pattern(3000 + i * 97, i));
  }
}

// ---- requests awaited by routines ----

struct Fetcher : Component {
  std::string url;
  bool finished = false;
  float progress = -1;
  std::string error, text;
  std::weak_ptr<WebRequest> watch;

  void Start() override { StartCoroutine(Run()); }
  Routine Run() {
    auto req = WebRequest::Get(url);
    watch = req;
    req->Send();
    co_await req->Wait();
    finished = true;
    progress = req->progress();
    error = req->error();
    text = req->text();
  }
};

TEST_F(WebRequestHttp, RoutineAwaitsTheRequest) {
  auto* ok = GameObject::Create("ok")->AddComponent<Fetcher>();
  ok->url = server->Url("/feed.json");
  auto* missing = GameObject::Create("missing")->AddComponent<Fetcher>();
  missing->url = server->Url("/missing.json");
  ASSERT_TRUE(test::StepUntil(world, [&] { return ok->finished && missing->finished; }));
  EXPECT_EQ(ok->progress, 1.0f);
  EXPECT_EQ(ok->error, "");
  EXPECT_EQ(ok->text, kFeed);
  EXPECT_EQ(missing->progress, 1.0f);
  EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
}

TEST_F(WebRequestHttp, OwnerDestroyedWhileWaitingFreesTheRequest) {
  GameObject* go = GameObject::Create("panel");
  auto* f = go->AddComponent<Fetcher>();
  f->url = server->Url("/slow.json");
  world.Step(3);
  std::weak_ptr<WebRequest> waiting = f->watch;
  ASSERT_FALSE(waiting.expired());
  EXPECT_FALSE(f->finished);
  GameObject::Destroy(go);
  world.Step();
  // The routine and its request are gone with the component; the transfer was dropped.
  EXPECT_TRUE(waiting.expired());
  // So is a request whose holder just lets go mid-transfer; polling goes on safely.
  std::weak_ptr<WebRequest> watch;
  {
    auto dropped = WebRequest::Get(server->Url("/drip.json"));
    dropped->Send();
    world.Step();
    watch = dropped;
  }
  EXPECT_TRUE(watch.expired());
  world.Step(5);
  auto after = Fetch("/feed.json");
  EXPECT_EQ(after->text(), kFeed);
}

// ---- the content server itself ----

TEST_F(WebRequestHttp, ServerRefusesPathsOutsideItsFolder) {
  // A secret beside the served folder, and a link inside it that points out.
  test::TempDir outside;
  outside.Write("secret.txt", "TOP-SECRET");
  site.Write("sub/inner.txt", "inner");
  std::filesystem::create_symlink(outside.Join("secret.txt"), site.Join("link-out.txt"));
  std::string rel = std::filesystem::relative(outside.path(), site.path()).string();  // "../jigsaw-site-…"

  for (const std::string& target : std::vector<std::string>{"/../" + rel + "/secret.txt", "/%2e%2e/" + rel + "/secret.txt",
                             "/%2E%2E%2F" + rel + "%2Fsecret.txt", "/sub/..%2f..%2f" + rel + "%2fsecret.txt",
                             "/sub/%2e%2e/%2e%2e/" + rel + "/secret.txt", "/..%5c" + rel + "%5csecret.txt",
                             "/sub/..", "/link-out.txt", "/%00/../x", "/%zz", "secret.txt",
                             "/" + outside.Join("secret.txt"), "/%2f" + outside.Join("secret.txt").substr(1)}) {
    SCOPED_TRACE(target);
    test::RawResponse r = test::RawRequest(server->port(), "GET", target);
    EXPECT_NE(r.status, 200);
    EXPECT_EQ(r.body.find("TOP-SECRET"), std::string::npos);
  }
  // What is inside is served, also with an escaped slash.
  EXPECT_EQ(test::RawRequest(server->port(), "GET", "/sub/inner.txt").body, "inner");
  EXPECT_EQ(test::RawRequest(server->port(), "GET", "/sub%2finner.txt").body, "inner");
}

TEST_F(WebRequestHttp, ServerSendsContentTypesAndNoListings) {
  struct Case {
    const char* file;
    const char* type;
  };
  for (const Case& c : {Case{"a.json", "application/json"}, Case{"a.png", "image/png"}, Case{"a.jpg", "image/jpeg"},
                        Case{"a.html", "text/html; charset=utf-8"}, Case{"a.js", "text/javascript"},
                        Case{"a.wasm", "application/wasm"}, Case{"a.css", "text/css"}, Case{"a.ogg", "audio/ogg"},
                        Case{"a.svg", "image/svg+xml"}, Case{"app.webmanifest", "application/manifest+json"},
                        Case{"UPPER.PNG", "image/png"}, Case{"blob.xyz", "application/octet-stream"}}) {
    SCOPED_TRACE(c.file);
    site.Write(std::string("types/") + c.file, "x");
    test::RawResponse r = test::RawRequest(server->port(), "GET", std::string("/types/") + c.file);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("Content-Type"), c.type);
  }
  // A folder is never listed; one with an index.html serves that page.
  EXPECT_EQ(test::RawRequest(server->port(), "GET", "/types/").status, 404);
  EXPECT_EQ(test::RawRequest(server->port(), "GET", "/many").status, 404);
  site.Write("site/index.html", "<p>hello</p>");
  test::RawResponse index = test::RawRequest(server->port(), "GET", "/site/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<p>hello</p>");
}

TEST_F(WebRequestHttp, ServerLogsRequestsAndTakesNewFaults) {
  auto first = Fetch("/feed.json");
  EXPECT_EQ(first->error(), "");
  EXPECT_EQ(server->CountRequests("GET /feed.json 200"), 1);

  ASSERT_TRUE(server->SetFaults({"/feed.json=status:503", "/many/*=truncate:10"}));
  auto failing = Fetch("/feed.json");
  EXPECT_EQ(failing->error(), "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(failing->progress(), 1.0f);
  auto cut = Fetch("/many/7.png");
  EXPECT_LT(cut->progress(), 1.0f);
  EXPECT_EQ(cut->downloadedBytes(), 10u);
  EXPECT_EQ(server->CountRequests("GET /feed.json 503 "), 1);

  ASSERT_TRUE(server->SetFaults({}));  // the earlier faults, from the command line, are gone too
  EXPECT_EQ(Fetch("/feed.json")->error(), "");
  EXPECT_EQ(Fetch("/missing.json")->responseCode(), 404);  // a real 404 now: no such file
  EXPECT_EQ(Fetch("/cut.png")->text(), picture);

  // A rule that does not parse is refused and changes nothing.
  EXPECT_FALSE(server->SetFaults({"/feed.json=explode:1"}));
  EXPECT_EQ(Fetch("/feed.json")->error(), "");
}

// 80 clients hold connections open: 10 idle (nothing sent) and 70 slow (a request begun, then
// one more header byte every 200 ms, so no read ever times out). A request of another client is
// answered all the same, and the idle ones are dropped by the server in time.
TEST_F(WebRequestHttp, SlowAndIdleClientsNeverStarveOthers) {
  std::vector<int> idle, slow;
  for (int i = 0; i < 10; ++i) idle.push_back(test::Connect(server->port(), 60));
  for (int i = 0; i < 70; ++i) {
    int fd = test::Connect(server->port());
    const std::string begun = "GET /feed.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    if (fd >= 0) ::send(fd, begun.data(), begun.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::atomic<bool> stop{false};
  std::thread dripping([&] {
    while (!stop) {
      for (int fd : slow)
        if (fd >= 0) ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  test::RawResponse r = test::RawRequest(server->port(), "GET", "/feed.json", {}, 30);
  stop = true;
  dripping.join();
  char byte = 0;
  EXPECT_EQ(idle[0] >= 0 ? ::recv(idle[0], &byte, 1, 0) : -1, 0);  // closed by the server
  for (const auto* fds : {&idle, &slow})
    for (int fd : *fds)
      if (fd >= 0) ::close(fd);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, kFeed);
}

TEST_F(WebRequestHttp, StoppedServerRefusesConnections) {
  EXPECT_EQ(Fetch("/feed.json")->error(), "");
  server->Stop();
  auto req = Fetch("/feed.json");
  EXPECT_FALSE(req->error().empty());
  EXPECT_EQ(req->progress(), 0.0f);
}

}  // namespace

#endif  // __EMSCRIPTEN__
