// Get-item messages over the stand-in font (each character of the Latin
// range advances half the size): merging of money notices, the queue's
// order and capacity, lines moving up, the banner, hiding, and the value
// written into the texts. The lines draw in font 16, which the font table
// (ids 0 to 15) never holds: what they draw is not seen here.

#include "game/item/get_item_message_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "tests/game/item/item_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr float kTick = 1.0f / 60.0f;

class GetItemMessageTest : public ItemFixture {
protected:
  void SetUp() override {
    ItemFixture::SetUp();
    ovn::Font::create();
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {"SYS_MES_acquisition_item_hp", u"HP +[value]%"},
        {"SYS_MES_acquisition_item_qp", u"[value] QP ([value])"},
        {"SYS_MES_acquisition_item_exp", u"EXP [value]"},
        {"SYS_MES_acquisition_item_offence", std::u16string(126, u'x') + u"[value]"},
        {"SYS_MES_acquisition_item_levelup", u"LEVEL UP"},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    messages_ = GetItemMessageManager::create(&root_);
    ASSERT_NE(messages_, nullptr);
    EXPECT_EQ(GetItemMessageManager::create(&root_), messages_);
    bool ready = false;
    for (int step = 0; step < 20 && !ready; ++step) {
      settle();
      ready = messages_->query();
    }
    ASSERT_TRUE(ready);
    ASSERT_TRUE(messages_->isVisible());
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    ItemFixture::TearDown();
  }
  void notice(std::int32_t kind, std::int32_t value) {
    message::postMessageFloatFloat({1, GetItemMessageManager::kNoticeCode, -1}, message::ROUTE_LOCAL, kind, value);
    deliver();
  }
  void run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kTick) messages_->update(kTick);
  }
  std::u16string lineText(std::uint64_t slot) const { return messages_->line(slot).record_.text_; }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  GetItemMessageManager* messages_ = nullptr;
};

// Three money notices within 2/3 s make one line of their sum; an HP notice
// queued behind them shows first. "[value]" twice gets the number twice.
TEST_F(GetItemMessageTest, MoneyNoticesMergeAndWaitBehindOthers) {
  notice(3, 100);
  run(0.2f);
  notice(3, 20);
  notice(0, 50);
  run(0.2f);
  notice(3, 3);
  EXPECT_EQ(lineText(0), u"HP +50%");
  EXPECT_EQ(messages_->pendingCount(), 1u);
  EXPECT_EQ(messages_->pending(0).value_, 123);
  run(0.9f);
  EXPECT_EQ(lineText(0), u"123 QP (123)");
  EXPECT_EQ(lineText(1), u"HP +50%");
  EXPECT_EQ(messages_->line(1).state_, GetItemMessageLine::kHolding);
}

TEST_F(GetItemMessageTest, TheThirtyThirdNoticeEvictsTheFirst) {
  for (std::int32_t i = 0; i < 33; ++i) messages_->pushMessage(0, i);
  EXPECT_EQ(messages_->pendingCount(), 32u);
  EXPECT_EQ(messages_->pending(0).value_, 1);
  EXPECT_EQ(messages_->pending(31).value_, 32);
}

// A kind outside 0..13 at the front is dropped and nothing shows that frame.
TEST_F(GetItemMessageTest, AnUnknownKindAtTheFrontIsDropped) {
  messages_->pushMessage(-2, 0);
  messages_->pushMessage(0, 9);
  messages_->updateQueue();
  EXPECT_EQ(messages_->pendingCount(), 1u);
  EXPECT_FALSE(messages_->line(0).active_);
  messages_->updateQueue();
  EXPECT_EQ(lineText(0), u"HP +9%");
}

// Five lines show; a sixth moves every line up one slot and the oldest goes
// at once. A line shown while many wait enters in 1/6 s.
TEST_F(GetItemMessageTest, ASixthLineShiftsTheOthersUp) {
  for (std::int32_t i = 1; i <= 6; ++i) messages_->pushMessage(0, i);
  messages_->updateQueue();
  EXPECT_FLOAT_EQ(messages_->line(0).timerA_.duration, 1.0f / 6.0f);  // 1 + 5 pending > 5
  for (int frame = 0; frame < 200 && messages_->pendingCount() > 0; ++frame) messages_->update(kTick);
  EXPECT_EQ(lineText(0), u"HP +6%");
  EXPECT_EQ(lineText(4), u"HP +2%");
  for (std::uint64_t slot = 0; slot < 5; ++slot) EXPECT_TRUE(messages_->line(slot).active_) << slot;
}

TEST_F(GetItemMessageTest, LinesCentreOnTheirAnchorAndRowsStackUpwards) {
  notice(0, 5);
  run(0.5f);
  const GetItemMessageLine& line = messages_->line(0);
  // "HP +5%": six characters of 14 (half of 28) plus 2 spacing each.
  EXPECT_FLOAT_EQ(line.record_.centerOffset_.x, -0.5f * 6.0f * 16.0f);
  EXPECT_FLOAT_EQ(line.record_.centerOffset_.y, -14.0f);
  EXPECT_FLOAT_EQ(messages_->line(1).rowOffset_.y, -30.0f);
}

// 100001 hides the lines while their timers run on; 100005 shows them.
TEST_F(GetItemMessageTest, AnEventHidesTheLinesWithoutStoppingThem) {
  notice(0, 5);
  run(0.1f);
  message::sendMessageData({32, 100001, -1});
  deliver();
  EXPECT_FALSE(messages_->isVisible());
  run(2.0f);  // the line ran its course meanwhile
  message::sendMessageData({32, 100005, -1});
  deliver();
  EXPECT_TRUE(messages_->isVisible());
  EXPECT_FALSE(messages_->line(0).active_);
}

TEST_F(GetItemMessageTest, KindThirteenStartsTheBannerOnce) {
  notice(13, 0);
  const LevelUpBanner& banner = messages_->banner();
  EXPECT_TRUE(banner.active_);
  EXPECT_EQ(banner.phase_, LevelUpBanner::kIn);
  EXPECT_EQ(messages_->pendingCount(), 0u);
  run(0.5f);
  notice(13, 0);  // running: ignored
  EXPECT_EQ(banner.phase_, LevelUpBanner::kIn);
  EXPECT_GT(banner.timer_.elapsed, 0.4f);
  // The quads: left and right halves of width 450 x scale around the anchor.
  EXPECT_LT(banner.positions_[0].x, banner.positions_[6].x);
  EXPECT_EQ(banner.uvs_[0].x, 0.0f);
  EXPECT_EQ(banner.uvs_[6].x, 1.0f);
  EXPECT_FLOAT_EQ(banner.textCenterOffset_.x, -0.5f * 8.0f * 26.0f);  // "LEVEL UP" at 48
  run(2.5f);
  EXPECT_FALSE(banner.active_);
  EXPECT_EQ(banner.phase_, LevelUpBanner::kIdle);
}

// A "[value]" expansion past 133 units is cut to 133.
TEST_F(GetItemMessageTest, ALongExpansionIsCutTo133Units) {
  notice(10, -1234567890);
  run(kTick);
  ASSERT_EQ(lineText(0).size(), 133u);
  EXPECT_EQ(lineText(0).substr(126), u"-123456");
}

}  // namespace
}  // namespace vask::test
