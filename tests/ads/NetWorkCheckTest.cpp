// The reachability probe against the real content server on loopback.
// Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include "ads/NetWorkCheck.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "support/ContentServer.h"

using namespace engine;

namespace {

class Listener : public Component {
 public:
  std::vector<bool> heard;
  void OnEnable() override { MessageBus::AddListener(msg::OnNetWorkCheck, engine::Listener::Of(this, &Listener::Take)); }
  void OnDisable() override { MessageBus::RemoveListener(msg::OnNetWorkCheck, engine::Listener::Of(this, &Listener::Take)); }
  void Take(const Message& m) { heard.push_back(m.AsBool()); }
};

TEST(NetWorkCheckTest, SaysYesNetOrNoNetOnceAfterItsRequestEnds) {
  test::TempDir site;
  site.Write("crosspromo/MarivelJsonFile.json", "{}");
  test::ContentServer server(site.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  test::ClosedPort closed;
  struct Case {
    std::string url;
    bool reachable;
  } cases[] = {{server.Url("/crosspromo/MarivelJsonFile.json"), true},
               {server.Url("/crosspromo/missing.json"), false},  // reachable server, missing file
               {"http://127.0.0.1:" + std::to_string(closed.port()) + "/crosspromo/MarivelJsonFile.json", false}};
  for (const Case& c : cases) {
    World world;
    LogCapture log;
    auto* listener = GameObject::Create("listener")->AddComponent<Listener>();
    auto* probe = GameObject::Create("probe")->AddComponent<NetWorkCheck>();
    probe->url_ = c.url;
    ASSERT_TRUE(test::StepUntil(world, [&] { return !listener->heard.empty(); })) << c.url;
    world.Step(5);
    EXPECT_EQ(listener->heard, std::vector<bool>{c.reachable}) << c.url;
    EXPECT_TRUE(log.Has(c.reachable ? "yes net" : "no net")) << c.url;
    // A listener that comes later keeps its default until the next probe.
    auto* late = GameObject::Create("late")->AddComponent<Listener>();
    world.Step(3);
    EXPECT_TRUE(late->heard.empty());
  }
}

TEST(NetWorkCheckTest, ItsDefaultProbesTheConfigurationsFixedPathOnTheMakersServer) {
  const std::string url = NetWorkCheck().url_;
  const std::size_t host = url.find("://");
  ASSERT_NE(host, std::string::npos);
  EXPECT_EQ(url.substr(url.find('/', host + 3)), "/crosspromo/MarivelJsonFile.json");
}

}  // namespace

#endif  // __EMSCRIPTEN__
