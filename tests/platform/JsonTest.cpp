#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "support/TestData.h"

namespace Json = engine::Json;
using engine::JsonValue;

namespace {

JsonValue Member(const std::string& literal) {
  std::string text = "{\"v\": " + literal + "}";
  JsonValue doc = Json::Parse(text);
  EXPECT_TRUE(doc.ok()) << text;
  return doc["v"];
}

TEST(JsonTest, TextFormOfEveryKindOfValue) {
  struct Case {
    const char* literal;
    const char* text;
  };
  const Case cases[] = {
      {R"("abc")", "abc"},
      {R"("")", ""},
      {R"("True")", "True"},
      {R"("caf\u00e9\n\"q\"")", "caf\xC3\xA9\n\"q\""},
      {"3", "3"},
      {"-12", "-12"},
      {"0", "0"},
      {"-0", "0"},
      {"2.5", "2.5"},
      {"3.0", "3"},
      {"-0.0", "-0"},
      {"0.1", "0.1"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"1E2", "100"},
      {"1000000.0", "1000000"},
      {"0.0001", "0.0001"},
      {"1e-5", "1e-05"},
      {"1e-7", "1e-07"},
      {"1.5e300", "1.5e+300"},
      {"1e21", "1e+21"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      {"100000000000000000000", "1e+20"},  // beyond 64 bits: read as a double
      {"true", "True"},
      {"false", "False"},
      {"null", ""},
      {R"([1, 2.5, "x", true, null])", R"([1,2.5,"x",true,null])"},
      {R"({"b": 1, "a": {"c": []}})", R"({"b":1,"a":{"c":[]}})"},
  };
  for (const Case& c : cases) {
    JsonValue v = Member(c.literal);
    EXPECT_TRUE(v.exists()) << c.literal;
    EXPECT_EQ(v.text(), c.text) << c.literal;
  }
}

TEST(JsonTest, NumberTextIsShortestAndReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {123456.789, "123456.789"},
      {-4.35, "-4.35"},
      {1e-4, "0.0001"},
      {9.999999999999999e-5, "9.999999999999999e-05"},
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {9007199254740993.0, "9007199254740992"},  // the nearest double
      {1e16, "10000000000000000"},
      {1e17, "1e+17"},
      {0.0, "0"},
  };
  for (const Case& c : cases) {
    std::string text = Json::NumberText(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
  }
}

TEST(JsonTest, NestedMembersAndMissingOnes) {
  JsonValue doc = Json::Parse(R"({
    "update": 12,
    "interstitial": {"admob": 40, "saVideo": "30", "saIntertitial": 30},
    "banners": {"admobBanner": true, "saBanner": "False"},
    "list": [10, {"name": "x"}],
    "nothing": null
  })");
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(doc.isObject());
  EXPECT_EQ(doc["update"].text(), "12");
  EXPECT_EQ(doc["interstitial"]["admob"].text(), "40");
  EXPECT_EQ(doc["interstitial"]["saVideo"].AsInt(-1), 30);
  EXPECT_EQ(doc["banners"]["admobBanner"].text(), "True");
  EXPECT_EQ(doc["banners"]["saBanner"].text(), "False");
  EXPECT_EQ(doc["list"][1]["name"].text(), "x");
  EXPECT_EQ(doc["list"][std::size_t{0}].AsInt(), 10);

  // Missing, wrong-kind and out-of-range steps all end in the empty value, and chains go on.
  const JsonValue empties[] = {doc["missing"],          doc["missing"]["deeper"]["still"], doc["update"]["x"],
                               doc["interstitial"][0],  doc["list"][2],                    doc["list"][-1],
                               doc["list"]["name"],     doc["banners"]["admobBanner"]["x"], JsonValue()["a"][3]};
  for (const JsonValue& e : empties) {
    EXPECT_FALSE(e.exists());
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.size(), 0u);
    EXPECT_EQ(e.AsInt(-7), -7);
    EXPECT_TRUE(e.keys().empty());
  }

  // A null member is there, with an empty text.
  EXPECT_TRUE(doc["nothing"].exists());
  EXPECT_TRUE(doc["nothing"].isNull());
  EXPECT_EQ(doc["nothing"].text(), "");
  EXPECT_TRUE(doc.has("nothing"));
  EXPECT_FALSE(doc.has("missing"));

  EXPECT_EQ(doc.size(), 5u);
  EXPECT_EQ(doc["list"].size(), 2u);
  EXPECT_EQ(doc["update"].size(), 0u);
  EXPECT_EQ(doc.keys(), (std::vector<std::string>{"update", "interstitial", "banners", "list", "nothing"}));
  auto members = doc["interstitial"].members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].first, "saVideo");
  EXPECT_EQ(members[1].second.text(), "30");
}

TEST(JsonTest, ValuesOutliveTheirDocumentHandle) {
  JsonValue inner;
  {
    JsonValue doc = Json::Parse(R"({"a": {"b": "kept"}})");
    inner = doc["a"];
  }
  EXPECT_EQ(inner["b"].text(), "kept");
}

TEST(JsonTest, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  JsonValue doc = Json::Parse(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(doc["a"].text(), "3");
  EXPECT_EQ(doc.text(), R"({"a":3,"b":2})");
}

TEST(JsonTest, LargeObjectKeepsOrderAndEveryMember) {
  // Distinct keys in one object; the reader indexes keys while it builds, so this stays linear.
  const int n = 50000;
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(n - i) + "\":" + std::to_string(i);
  text += ",\"k1\":-1}";
  JsonValue doc = Json::Parse(text);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.size(), static_cast<std::size_t>(n));
  std::vector<std::string> keys = doc.keys();
  EXPECT_EQ(keys.front(), "k" + std::to_string(n));
  EXPECT_EQ(keys.back(), "k1");
  EXPECT_EQ(doc["k1"].AsInt(), -1);
  EXPECT_EQ(doc["k2"].AsInt(), n - 2);
}

TEST(JsonTest, AsIntAndAsFloat) {
  struct IntCase {
    const char* literal;
    int expected;  // -99 = the default
  };
  const IntCase ints[] = {
      {"7", 7},          {"7.0", 7},          {"\"7\"", 7},    {"\"-3\"", -3},   {"\"+4\"", 4},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", -99}, {"\"2147483648\"", -99},
      {"2.5", -99},      {"\"7.0\"", -99},    {"\"7x\"", -99}, {"\" 7\"", -99},  {"\"\"", -99},
      {"\"-\"", -99},    {"true", -99},       {"null", -99},   {"[7]", -99},     {"{\"a\":7}", -99},
      {"1e3", 1000},
  };
  for (const IntCase& c : ints) EXPECT_EQ(Member(c.literal).AsInt(-99), c.expected) << c.literal;

  struct FloatCase {
    const char* literal;
    float expected;  // -99 = the default
  };
  const FloatCase floats[] = {
      {"2.5", 2.5f},     {"\"2.5\"", 2.5f},   {"-1e3", -1000.0f}, {"\"-1e3\"", -1000.0f}, {"7", 7.0f},
      {"0.1", 0.1f},     {"\"abc\"", -99},    {"\"inf\"", -99},   {"\"nan\"", -99},       {"\"0x10\"", -99},
      {"\" 1\"", -99},   {"\"1e999\"", -99},  {"1e300", -99},     {"true", -99},          {"null", -99},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(Member(c.literal).AsFloat(-99), c.expected) << c.literal;
  EXPECT_FALSE(Member("\"x\"").TryInt().has_value());
  EXPECT_FALSE(Member("\"x\"").TryDouble().has_value());
  EXPECT_EQ(JsonValue().AsFloat(1.5f), 1.5f);
}

TEST(JsonTest, MalformedDocumentsAreRejectedWithAReason) {
  const std::string cases[] = {
      "",
      "   ",
      "{",
      "{\"a\":}",
      "[1,]",
      "{\"a\" 1}",
      "tru",
      "{\"a\":1} x",
      "{'a':1}",
      "\xff",
      "NaN",
      "[1e400]",
      "\"unterminated",
      "{\"a\":\"\x01\"}",
      std::string("[1]\0garbage", 11),
      std::string("{\"a\":1}\0\0\0\0", 11),  // a torn file padded with zeros
      "/* comment */ {}",
  };
  for (const std::string& text : cases) {
    std::string error;
    JsonValue doc = Json::Parse(text, &error);
    EXPECT_FALSE(doc.ok()) << text;
    EXPECT_FALSE(doc.exists()) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(doc["a"].text(), "") << text;
  }
}

TEST(JsonTest, TopLevelScalarsAreDocuments) {
  EXPECT_EQ(Json::Parse("42").AsInt(), 42);
  EXPECT_EQ(Json::Parse(" \"s\" ").text(), "s");
  EXPECT_TRUE(Json::Parse("null").ok());
  EXPECT_TRUE(Json::Parse("null").isNull());
}

TEST(JsonTest, NestingIsCappedAndHugeInputRefused) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(Json::Parse(nested(Json::kMaxDepth)).ok());
  std::string error;
  EXPECT_FALSE(Json::Parse(nested(Json::kMaxDepth + 1), &error).ok());
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
  // An unclosed flood of openers, and objects inside arrays count alike.
  EXPECT_FALSE(Json::Parse(std::string(1000000, '[')).ok());
  std::string mixed;
  for (int i = 0; i < 600; ++i) mixed += "{\"a\":[";
  EXPECT_FALSE(Json::Parse(mixed, &error).ok());
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;

  // A document at the cap can still be printed and read back.
  JsonValue deep = Json::Parse(nested(Json::kMaxDepth));
  EXPECT_EQ(deep.text(), nested(Json::kMaxDepth));

  std::string huge = "\"" + std::string(Json::kMaxBytes, 'a') + "\"";
  EXPECT_FALSE(Json::Parse(huge, &error).ok());
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// JSONTestSuite: y_ must parse, n_ must be refused, i_ may go either way but must come back.
TEST(JsonTest, ConformanceSuite) {
  namespace fs = std::filesystem;
  fs::path folder = testdata::Folder() / "jsontestsuite" / "test_parsing";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) GTEST_SKIP() << testdata::Missing("JSONTestSuite", folder);

  int y = 0, n = 0, i = 0, iAccepted = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    JsonValue doc = Json::Parse(text, &error);
    if (name[0] == 'y') {
      ++y;
      EXPECT_TRUE(doc.ok()) << name << ": " << error;
      // Containers print as JSON that reads back the same.
      if (doc.isObject() || doc.isArray()) {
        EXPECT_EQ(Json::Parse(doc.text()).text(), doc.text()) << name;
      }
    } else if (name[0] == 'n') {
      ++n;
      EXPECT_FALSE(doc.ok()) << name << " was accepted";
    } else if (name[0] == 'i') {
      ++i;
      if (doc.ok()) {
        ++iAccepted;
        (void)doc.text();
      }
    }
  }
  EXPECT_GT(y, 90);
  EXPECT_GT(n, 180);
  RecordProperty("implementation_defined_accepted", std::to_string(iAccepted) + " of " + std::to_string(i));
}

}  // namespace
