// The sticker board's record: one sticker per won picture, kept where it was left across restarts.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "shell/StickerBook.h"
#include "shell/StickerReward.h"

using namespace engine;

namespace {

TEST(StickerBook, AWinGivesThePicturesStickerOnceAndWinningAgainChangesNothing) {
  World world;
  StickerBook::Reload();
  GameObject* badge = GameObject::Create("NewSticker");
  GameObject* host = GameObject::Create("GameManager");
  host->SetActive(false);  // settings first, as a scene sets them
  auto* reward = host->AddComponent<StickerReward>();
  reward->picture = "05_dog";
  reward->pictureIndex = 4;
  reward->badge = badge;
  host->SetActive(true);
  EXPECT_FALSE(badge->activeSelf());

  LogCapture log;
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  ASSERT_TRUE(StickerBook::Has("05_dog"));
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_TRUE(log.Has("sticker won: 05_dog"));
  const Sticker first = StickerBook::All().at("05_dog");
  EXPECT_EQ(first.position, StickerBook::Slot(4));
  EXPECT_TRUE(first.fresh);

  badge->SetActive(false);
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  EXPECT_EQ(StickerBook::All().size(), 1u);
  EXPECT_FALSE(badge->activeSelf()) << "no new-sticker badge for a picture already on the board";
  EXPECT_TRUE(log.Has("sticker already on the board: 05_dog"));

  // Not listening once disabled; an empty picture name gives nothing.
  reward->set_enabled(false);
  reward->picture = "06_cat";
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  EXPECT_FALSE(StickerBook::Has("06_cat"));
  EXPECT_FALSE(StickerBook::Grant("", 0));
}

TEST(StickerBook, KeepsPlacesTurnsAndOrderAcrossARestart) {
  World world;
  StickerBook::Reload();
  ASSERT_TRUE(StickerBook::Grant("01_lion", 0));
  ASSERT_TRUE(StickerBook::Grant("02_elephant", 1));
  EXPECT_EQ(StickerBook::InDrawingOrder(), (std::vector<std::string>{"01_lion", "02_elephant"}));
  StickerBook::Place("01_lion", {-3.25f, 1.5f}, 30);
  StickerBook::MarkShown();
  StickerBook::Place("03_giraffe", {0, 0}, 0);  // not won: nothing

  StickerBook::Reload();  // what a new process reads from the data folder
  ASSERT_EQ(StickerBook::All().size(), 2u);
  const Sticker& lion = StickerBook::All().at("01_lion");
  EXPECT_EQ(lion.position, Vector2(-3.25f, 1.5f));
  EXPECT_FLOAT_EQ(lion.turn, 30);
  EXPECT_FALSE(lion.fresh);
  EXPECT_EQ(StickerBook::InDrawingOrder(), (std::vector<std::string>{"02_elephant", "01_lion"})) << "the lion was moved last";
  EXPECT_FALSE(StickerBook::Has("03_giraffe"));
}

TEST(StickerBook, SlotsLieOnTheBoardAndDifferForEveryPicture) {
  for (int i = 0; i < StickerBook::kColumns * StickerBook::kRows; ++i) {
    Vector2 s = StickerBook::Slot(i);
    EXPECT_LE(std::abs(s.x) + StickerBook::kStickerSize / 2, StickerBook::kBoardSize.x / 2 + 1e-4f) << i;
    EXPECT_LE(std::abs(s.y) + StickerBook::kStickerSize / 2, StickerBook::kBoardSize.y / 2 + 1e-4f) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(StickerBook::Slot(j), s);
  }
  EXPECT_EQ(StickerBook::Slot(StickerBook::kColumns * StickerBook::kRows), StickerBook::Slot(0));
}

TEST(StickerBook, ACorruptFileIsReportedAndTheBoardStartsEmpty) {
  World world;
  ASSERT_TRUE(Files::WriteText(StickerBook::kFileName, "{\"01_lion\": {\"x\": 1, \"y\""));
  StickerBook::Reload();
  LogCapture log;
  EXPECT_TRUE(StickerBook::All().empty());
  EXPECT_TRUE(log.Contains("is corrupt"));
  // A readable entry beside an unreadable one is kept.
  ASSERT_TRUE(Files::WriteText(StickerBook::kFileName, "{\"01_lion\": {\"x\": 1, \"y\": 2}, \"02_elephant\": 3}"));
  StickerBook::Reload();
  EXPECT_TRUE(StickerBook::Has("01_lion"));
  EXPECT_FALSE(StickerBook::Has("02_elephant"));
  EXPECT_TRUE(StickerBook::Grant("02_elephant", 1));
}

}  // namespace
