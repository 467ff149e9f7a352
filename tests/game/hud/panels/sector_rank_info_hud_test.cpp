// The sector-rank change notice: its direction from the request, its
// colours, its timeline (slide in, six bounces of the arrow, slide out)
// and its one answer; requests while it runs are dropped. Frames of
// 1/30 s; the texture is absent (a failed load ends the loading like a
// finished one).

#include "game/hud/panels/sector_rank_info_hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "platform/file/file.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using message::appendData;
using message::messageData;

constexpr float kRankFrame = 1.0f / 30.0f;

class SectorRankInfoHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    hud_ = SectorRankInfoHud::createInstance(&root_);
    EXPECT_EQ(SectorRankInfoHud::createInstance(nullptr), hud_);
    listener_ = std::make_unique<message::MessageSubscription>(0x800, [this](const messageData& m) {
      if (m.code == SectorRankInfoHud::kDoneCode) ++answers_;
    });
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    system_->dispatchMain(kRankFrame);
  }
  void TearDown() override {
    listener_.reset();
    root_.destroyChildren();
    EXPECT_EQ(SectorRankInfoHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void addTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_MES_sec_rank_info_up", .text = u"UP"}, {.key = "SYS_MES_sec_rank_info_down", .text = u"DOWN"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void request(std::vector<std::int32_t> ints) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    message::sendMessage({0x800, 220105, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  void frames(int count, bool paused = false) {
    for (int i = 0; i < count; ++i) {
      if (paused) {
        hud_->hudParallelUpdatePaused(kRankFrame);
      } else {
        hud_->hudParallelUpdate(kRankFrame);
      }
      hud_->hudParallelPostUpdate(kRankFrame);
      system_->dispatchMain(kRankFrame);
    }
  }
  int framesUntilIdle() {
    int n = 0;
    for (; hud_->state() != SectorRankInfoHud::kIdle && n < 1000; ++n) frames(1);
    return n;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  SectorRankInfoHud* hud_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  int answers_ = 0;
};

// [x] and [x, 2] announce a fall, [x, 1] a rise, in their colours; each
// notice lasts 1/6 + 2.8 + 1/6 s and then answers once.
TEST_F(SectorRankInfoHudTest, TheDirectionPicksTheNoticeAndItsColours) {
  addTexts();
  struct Case {
    std::vector<std::int32_t> ints;
    bool up;
    const char16_t* text;
    std::uint32_t color, shadow;
  };
  const Case cases[] = {{{7}, false, u"DOWN", 0xFF19EBEBu, 0xFF325AAFu},
                        {{7, 2}, false, u"DOWN", 0xFF19EBEBu, 0xFF325AAFu},
                        {{7, 1}, true, u"UP", 0xFFFF8000u, 0xFFFF0000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ints.size());
    answers_ = 0;
    request(c.ints);
    ASSERT_EQ(hud_->state(), SectorRankInfoHud::kSlidingIn);
    EXPECT_TRUE(hud_->isVisible());
    EXPECT_EQ(hud_->isRankUp(), c.up);
    EXPECT_EQ(std::u16string(hud_->text().c_str()), c.text);
    frames(5);
    ASSERT_EQ(hud_->state(), SectorRankInfoHud::kBouncing);
    EXPECT_EQ(hud_->textColor(), c.color);
    EXPECT_EQ(hud_->textShadowColor(), c.shadow);
    // The notice stands 50 pixels left of where it started.
    EXPECT_NEAR(hud_->textCentre()[0], 1852.0f - 149.0f, 1e-3f);
    // The arrow's first half bounce: 8 pixels in its direction.
    const float rest = hud_->positions()[24][1];
    frames(7);
    EXPECT_NEAR(hud_->positions()[24][1] - rest, c.up ? -8.0f : 8.0f, 0.5f);
    const int rest_frames = framesUntilIdle();
    EXPECT_NEAR((12 + rest_frames) * kRankFrame, 1.0f / 6.0f + 2.8f + 1.0f / 6.0f, 2.5f * kRankFrame);
    EXPECT_FALSE(hud_->isVisible());
    EXPECT_EQ(answers_, 1);
  }
}

// A request while a notice runs is dropped: the running notice's answer is
// the only one. Without a text database the notice shows no text and still
// answers.
TEST_F(SectorRankInfoHudTest, ARequestWhileOneRunsIsDroppedAndNoDatabaseMeansNoText) {
  request({0, 1});
  frames(30);
  request({0, 0});
  EXPECT_TRUE(hud_->isRankUp());
  EXPECT_TRUE(hud_->text().empty());
  framesUntilIdle();
  frames(5);
  EXPECT_EQ(answers_, 1);
}

// Paused, the notice moves only while the in-battle pause menu is open.
TEST_F(SectorRankInfoHudTest, PausedItMovesOnlyWhileThePauseMenuIsOpen) {
  request({0, 1});
  frames(10, true);
  EXPECT_EQ(hud_->state(), SectorRankInfoHud::kSlidingIn);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(&root_, 0);
  ASSERT_NE(pause, nullptr);
  pause->tryOpen();
  frames(6, true);
  EXPECT_EQ(hud_->state(), SectorRankInfoHud::kBouncing);
  pause->close();
}

}  // namespace
}  // namespace vask
