#include "deployment/Deployment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"

namespace {

struct DeploymentTest : ::testing::Test {
  app::Deployment d;
};

TEST_F(DeploymentTest, DottedKeysReachNestedValuesAndWrongKindsKeepTheDefault) {
  ASSERT_TRUE(d.LoadText(R"({"links": {"privacy": "https://example.org/p", "n": 3}, "w": 2.5, "on": false})"));
  EXPECT_EQ(d.String("links.privacy", "x"), "https://example.org/p");
  EXPECT_EQ(d.Int("links.n", 0), 3);
  EXPECT_FLOAT_EQ(d.Float("w", 0), 2.5f);
  EXPECT_FALSE(d.Bool("on", true));
  // Missing keys, paths through non-objects, and values of another kind keep the default.
  EXPECT_EQ(d.String("links.missing", "def"), "def");
  EXPECT_EQ(d.String("links.privacy.deeper", "def"), "def");
  EXPECT_EQ(d.String("links.n", "def"), "def");
  EXPECT_EQ(d.Int("links.privacy", 7), 7);
  EXPECT_TRUE(d.Bool("w", true));
}

TEST_F(DeploymentTest, UrlsResolveAgainstTheServer) {
  EXPECT_EQ(d.Url("privacy.html"), "http://127.0.0.1:8080/privacy.html");
  d.SetDefaultServer("https://origin.test");
  EXPECT_EQ(d.Url("/ads/x"), "https://origin.test/ads/x");
  ASSERT_TRUE(d.LoadText(R"({"server": "http://h:1/base/"})"));
  EXPECT_EQ(d.Url("a.json"), "http://h:1/base/a.json");
  EXPECT_EQ(d.Url("https://other/x"), "https://other/x");
  EXPECT_EQ(d.Url("mailto:a@b"), "mailto:a@b");
}

TEST_F(DeploymentTest, AnUnreadableOrMalformedFileKeepsTheDefaultsWithAWarning) {
  auto dir = std::filesystem::temp_directory_path() / "jigsaw-deployment-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.json") << "{not json";
  engine::LogCapture log;
  ASSERT_TRUE(d.LoadText(R"({"k": "kept"})"));
  EXPECT_FALSE(d.Load((dir / "bad.json").string()));
  EXPECT_FALSE(d.Load((dir / "missing.json").string()));
  EXPECT_TRUE(log.Contains("is not a JSON object"));
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_EQ(d.String("k", "def"), "kept");
  std::filesystem::remove_all(dir);
}

}  // namespace
