// What is kept of a damaged JSON object: bytes that are not UTF-8 repaired, whole members of a
// torn or damaged object kept, members that are not whole dropped, and nothing from what is not
// an object at all.
#include <gtest/gtest.h>

#include <string>

#include "platform/Json.h"
#include "platform/JsonSalvage.h"

using namespace engine;

namespace {

TEST(JsonSalvage, KeepsTheWholeMembersOfADamagedObject) {
  struct Case {
    std::string text, kept;  // kept: the salvaged object, compact; "-" for nothing
    int dropped;
  } cases[] = {
      {R"({"a": 1, "b": 2})", R"({"a":1,"b":2})", 0},
      {"{\"caf\xE9\": 1}", "{\"caf\xEF\xBF\xBD\":1}", 0},                           // Latin-1 byte
      {R"({"a": {"int": 1}, "b": {"str)", R"({"a":{"int":1}})", 1},                  // torn in a value
      {R"({"a": {"int": 1}, "b)", R"({"a":{"int":1}})", 0},                           // torn in a key
      {R"({"a": "x}y,z", "b": [1, {"c": "]"}], "d": 4)", R"({"a":"x}y,z","b":[1,{"c":"]"}],"d":4})", 0},
      {R"({"a": 1, "b": tru, "c": 3})", R"({"a":1,"c":3})", 1},                     // one bad value
      {"{\"a\": 1, \"b\": 2\x01, \"c\": 3}", R"({"a":1,"c":3})", 1},
      {R"({"a \"q\"": 1, "a \"q\"": 2})", R"({"a \"q\"":2})", 0},                     // the last wins
      {R"({"a": 1, b: 2, "c": 3})", R"({"a":1})", 0},                               // the layout is lost
      {std::string("{\"a\": 1}\0\0\0", 11), R"({"a":1})", 0},
      {"[1, 2]", "-", 0},
      {"", "-", 0},
      {"garbage", "-", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int dropped = -1;
    auto kept = JsonSalvage::Object(c.text, &dropped);
    if (c.kept == "-") {
      EXPECT_FALSE(kept);
      continue;
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(), c.kept);
    EXPECT_EQ(dropped, c.dropped);
  }
}

TEST(JsonSalvage, RepairReplacesEachBadSequenceAndKeepsGoodOnes) {
  EXPECT_EQ(JsonSalvage::RepairUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(JsonSalvage::RepairUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(JsonSalvage::RepairUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");        // cut short
  EXPECT_EQ(JsonSalvage::RepairUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");        // overlong
  EXPECT_EQ(JsonSalvage::RepairUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(JsonSalvage::RepairUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

}  // namespace
