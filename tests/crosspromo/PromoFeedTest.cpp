// The feed's fixed keys, the safe cache file names, address resolution and the retry pause.
#include <gtest/gtest.h>

#include <string>

#include "crosspromo/PromoFeed.h"
#include "crosspromo/RetryPause.h"

using namespace crosspromo;

namespace {

// Runs the feed helpers over tables of inputs and expected results, and steps a retry pause
// through failures and a success. The expectations stream their input, so a bad row is named while
// the remaining rows still run. Picture numbers 0 and 32 lie just outside 1 to 31 and must give an
// empty key.
TEST(PromoFeed, NameKeysFollowTheFeedsTable) {
  const std::pair<int, const char*> cases[] = {
      {1, "image1Background"}, {2, "image2Header"},     {3, "image3CloseButton"}, {4, "image4app1"},
      {5, "image5DownloadButton"}, {6, "image6MidBanner"}, {7, "image7MidTitle"}, {8, "image8GameBg"},
      {9, "image9app2"},       {10, "image10GameBg"},   {11, "image11app3"},      {22, "image22GameBg"},
      {23, "image23app9"},     {30, "image30GameBg"},   {31, "image31app13"},     {0, ""}, {32, ""}};
  for (const auto& [n, key] : cases) EXPECT_EQ(NameKey(n), key) << n;
  EXPECT_EQ(DownloadKey(31), "image31DownloadURL");
  EXPECT_EQ(LinkKey(9), "image9LinkURLGplay");
}

TEST(PromoFeed, OrdinaryNamesKeepTheirFormAndOthersAreMadeSafe) {
  // Separators, colons and line breaks each turn into one underscore, and a leading dot gets one
  // put before it, so "../../x" becomes ".._.._x" and then "_.._.._x".
  const std::pair<const char*, const char*> cases[] = {
      {"Header", "Header"},      {"Sunny Farm", "Sunny Farm"}, {"12", "12"},       {"2.5", "2.5"},
      {"../../x", "_.._.._x"},   {"a/b", "a_b"},               {"..", "_.."},      {".hidden", "_.hidden"},
      {"a\\b", "a_b"},           {"c:x", "c_x"},               {"a\nb", "a_b"},    {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeNamePart(in), out) << in;
  EXPECT_EQ(PictureFile("app", "Header", "12"), "app_Header_v12.png");
  std::string longName(400, 'a');
  std::string safe = SafeNamePart(longName);
  EXPECT_LE(safe.size(), 80u);
  // The two names share their first 400 characters, so cutting at 80 alone would make them equal
  // and two pictures would share a cache file.
  EXPECT_NE(safe, SafeNamePart(longName + "b"));  // shortened with a hash of the whole
  // Three overlong parts still make a name a file system takes (at most 255 bytes).
  EXPECT_LE(PictureFile(longName, longName, longName).size(), 255u);
}

TEST(PromoFeed, AddressesResolveAgainstTheFeedsAddress) {
  const std::string feed = "http://127.0.0.1:8080/content/crosspromo/feed.json";
  const std::pair<const char*, const char*> cases[] = {
      {"pictures/a.png", "http://127.0.0.1:8080/content/crosspromo/pictures/a.png"},
      {"/other/b.png", "http://127.0.0.1:8080/other/b.png"},
      {"https://store.example/app", "https://store.example/app"},
      {"//cdn.example/c.png", "http://cdn.example/c.png"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"mailto:a@b", "mailto:a@b"}};
  for (const auto& [ref, out] : cases) EXPECT_EQ(Resolve(feed, ref), out) << ref;
  // A base without any path needs the slash added between host and file name.
  EXPECT_EQ(Resolve("http://host", "a.png"), "http://host/a.png");
}

TEST(PromoFeed, OnlyHttpAndHttpsAreWebAddresses) {
  for (const char* yes : {"http://a", "HTTPS://a/b", "https://store.example/app?id=1"}) EXPECT_TRUE(IsWebAddress(yes)) << yes;
  // Besides foreign schemes, the refused ones include a scheme without a host, a space in the host
  // and a relative path.
  for (const char* no : {"mailto:a@b", "javascript:alert(1)", "file:///etc/passwd", "http://", "ftp://a", "intent://x",
                         "http://a b", "", "apps/a.html"})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}

TEST(RetryPause, DoublesUpToItsCapAndStartsOverAfterASuccess) {
  RetryPause pause(0.5f, 4.0f);
  // The pause doubles from 0.5 to 4; the next doubling would give 8 and is held at 4.
  for (float want : {0.5f, 1.0f, 2.0f, 4.0f, 4.0f, 4.0f}) EXPECT_EQ(pause.Failed(), want);
  pause.Succeeded();
  EXPECT_EQ(pause.Failed(), 0.5f);
  EXPECT_EQ(pause.Failed(), 1.0f);
}

}  // namespace
