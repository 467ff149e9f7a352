// The bond event player: what it refuses, what it posts and when a talk
// that nobody takes counts as finished.
#include "game/menu/gallery/bond_event_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/database/myroom.h"
#include "game/event/event2d/event2d_manager.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// The fixture stands on both sides of the player: it supplies the talk rows that play() looks up
// and listens for the message that play() sends. A posted talk reaches the listener only when the
// test calls dispatchMain, so each check of posted_ follows a dispatch. Nothing here answers a
// talk, which leaves the player to end by counting its own updates. The talk rows are loaded by
// each test itself, since one case needs play() to run before they exist.
class BondEventPlayerTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
  }
  void TearDown() override {
    // The subscription goes first, while the message system it was made with still exists.
    subscription_.reset();
    Myroom::destroyInstance();
    messages_->destroyNow();
    DatabaseFixture::TearDown();
  }
  void loadTalks() {
    // Two rows serve character 1 at level 2: the plain talk, and the one that variant 1 selects.
    // Every other combination has to miss.
    addRecordFile(Myroom::kPath, {dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0},
                                                {DbRecord(Myroom::kRecordSize).text(0, "ch001_kzn_02").i32(16, 2),
                                                 DbRecord(Myroom::kRecordSize).text(0, "ch001_room_r2_ver02").i32(16, 2)})});
    ASSERT_TRUE(load(*Myroom::createInstance()));
    subscription_ = std::make_unique<message::MessageSubscription>(
        Event2DManager::kMessageCategory, [this](const message::messageData& m) {
          // Other codes of the same category are ignored, so posted_ gets one entry for each talk
          // message.
          if (m.code != Event2DManager::kCodeTalk) return;
          std::vector<std::uint32_t> ids;
          for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) ids.push_back(static_cast<std::uint32_t>(m.data.intsA.at(i)));
          posted_.push_back(ids);
        });
  }
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> subscription_;
  std::vector<std::vector<std::uint32_t>> posted_;
};

TEST_F(BondEventPlayerTest, WhatHasNoLinesOrLiesOutOfRangeIsRefusedAndFinishedAtOnce) {
  BondEventPlayer player;
  EXPECT_FALSE(player.play(1, 2, false, 0));  // no bond database
  EXPECT_TRUE(player.isFinished());
  loadTalks();
  struct Case {
    std::int32_t chara, level;
    bool hasVariant;
    std::int32_t variant;
  };
  // Levels 0 and 6 and variants 2 and -1 probe the limits; the last three cases are ordinary
  // values for which the table has no row.
  for (const Case& c : {Case{1, 0, false, 0}, Case{1, 6, false, 0}, Case{1, 2, true, 2}, Case{1, 2, true, -1},
                        Case{1, 1, false, 0}, Case{1, 2, true, 0}, Case{2, 2, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.chara << " " << c.level << " " << c.variant);
    EXPECT_FALSE(player.play(c.chara, c.level, c.hasVariant, c.variant));
    EXPECT_TRUE(player.isFinished());
  }
  // Without this dispatch a wrongly queued talk would go unnoticed and the check below would pass
  // for nothing.
  messages_->dispatchMain(0.0f);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(BondEventPlayerTest, TheTalkIsPostedAndOneThatNobodyTakesEndsAfterItsWait) {
  loadTalks();
  BondEventPlayer player;
  ASSERT_TRUE(player.play(1, 2, true, 1));
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(posted_.size(), 1u);
  // The message carries the CRC-32 of the row's label, not the text.
  EXPECT_EQ(posted_[0], (std::vector<std::uint32_t>{ovn::crc32String("ch001_room_r2_ver02")}));
  // The player must last through exactly kStartFrames updates; the one after the loop ends it.
  for (std::int32_t i = 0; i < BondEventPlayer::kStartFrames; ++i) {
    player.update();
    ASSERT_FALSE(player.isFinished()) << i;
  }
  player.update();
  EXPECT_TRUE(player.isFinished());
  // A finished player can be used again, and without a variant it picks the plain row.
  ASSERT_TRUE(player.play(1, 2, false, 0));
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[1], (std::vector<std::uint32_t>{ovn::crc32String("ch001_kzn_02")}));
}

}  // namespace
}  // namespace vask::test
