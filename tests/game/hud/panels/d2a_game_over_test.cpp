// The game-over screen under its owner: the defeat's start (once), the
// freeze it asks for, its steps over the banner layout from the writer
// (a third of a second in, the loop left after 5 s or by menu key 2 once
// reached, the out), the fade, the one end message and the freeze's
// release; and cancel. Frames of 1/30 s; the tree's phases are driven by
// hand (the normal phase's execute, the paused phase's executePaused).

#include "game/hud/panels/d2a_game_over.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/hud/battle_huds.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/support/principal_info_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kOverFrame = 1.0f / 30.0f;
constexpr std::int32_t kRequestTag = 41;

class D2AGameOverTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    for (const ovn::test::BannerLayoutFile& file : ovn::test::principalInfoLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_MES_info_game_over", .text = u"GAME OVER"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    root_ = ovn::RootTask::create();
    messages_ = message::MessageSystem::create(nullptr);
    pause_ = PauseTask::createInstance(root_);
    fades_ = ovn::ColorFadeTask::create(root_);
    owner_ = D2APlayerInfoHUD::createInstance(root_);
    ASSERT_NE(owner_, nullptr);
    EXPECT_EQ(D2APlayerInfoHUD::createInstance(root_), owner_);
    screen_ = D2AGameOver::getInstance();
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(owner_->screens().count(), 1u);
    EXPECT_EQ(owner_->screens()[0], screen_);
    EXPECT_EQ(screen_->parent(), root_);  // beside its owner
    for (int i = 0; i < 1000 && !screen_->query(); ++i) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(screen_->query());
    ends_ = std::make_unique<message::MessageSubscription>(1, [this](const message::messageData& m) {
      if (m.code == D2AGameOver::kEndCode) ends_seen_.push_back(m.data.bools.at(0) != 0);
    });
    answers_ = std::make_unique<message::MessageSubscription>(0x800, [this](const message::messageData& m) {
      if (m.code == D2AGameOver::kAnswerCode) answer_tags_.push_back(m.data.tag);
    });
    messages_->dispatchMain(0.0f);
  }
  void TearDown() override {
    ends_.reset();
    answers_.reset();
    root_->destroyNow();
    EXPECT_EQ(D2AGameOver::getInstance(), nullptr);
    EXPECT_EQ(D2APlayerInfoHUD::getInstance(), nullptr);
    messages_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // The request of a stage rule's game-over effect, keyed 41.
  void defeat() {
    message::sendMessageData({0x800, D2APlayerInfoHUD::kCodeDefeated, kRequestTag});
    messages_->dispatchMain(0.0f);
  }
  // One frame: the owner's update in the normal phase, the screen's paused
  // phase, the messages; the menu key 2 pressed when asked.
  void frame(bool key = false) {
    ovn::Controller* controller = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
    pad.pressed = key ? ovn::PAD_MENU_CIRCLE : 0;
    owner_->execute(kOverFrame);
    screen_->executePaused(kOverFrame);
    pad.pressed = 0;
    messages_->dispatchMain(0.0f);
  }
  // Frames until the screen's step is step; -1 when it is not within limit.
  int framesUntil(std::int32_t step, int limit = 1000) {
    for (int n = 0; n < limit; ++n) {
      if (screen_->step() == step) return n;
      frame();
    }
    return -1;
  }
  std::u16string shownText() {
    auto* message = dynamic_cast<const ovn::D2aMessage*>(screen_->layout()->data().findObject("m_info_00_anim"));
    if (!message || message->currentText().empty()) return u"";
    return message->currentText().c_str();
  }

  ovn::RootTask* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  PauseTask* pause_ = nullptr;
  ovn::ColorFadeTask* fades_ = nullptr;
  D2APlayerInfoHUD* owner_ = nullptr;
  D2AGameOver* screen_ = nullptr;
  std::unique_ptr<message::MessageSubscription> ends_;
  std::vector<bool> ends_seen_;
  std::unique_ptr<message::MessageSubscription> answers_;
  std::vector<std::int32_t> answer_tags_;
};

TEST_F(D2AGameOverTest, ADefeatRunsTheScreenOnceToItsEndMessage) {
  EXPECT_EQ(shownText(), u"GAME OVER");
  EXPECT_EQ(screen_->step(), -1);
  frame();
  EXPECT_FALSE(screen_->isScreenActive());  // idle: no freeze asked
  EXPECT_FALSE(pause_->isPauseRequested(D2AGameOver::kPauseBit));
  defeat();
  EXPECT_TRUE(screen_->isStarted());
  EXPECT_EQ(screen_->step(), 0);
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String(D2AGameOver::kMusic));
  defeat();  // a second defeat: nothing
  EXPECT_EQ(screen_->step(), 0);
  frame();
  EXPECT_TRUE(screen_->isScreenActive());
  EXPECT_TRUE(pause_->isPauseRequested(D2AGameOver::kPauseBit));
  EXPECT_EQ(screen_->step(), 1);
  EXPECT_EQ(screen_->stateObject().state(), D2aObjSimpleInLoopOut2::kIn);
  // The key during "in" does nothing.
  for (int i = 0; i < 5; ++i) frame(true);
  EXPECT_LT(screen_->step(), 4);
  ASSERT_GE(framesUntil(3, 30), 0);
  // Without a key the out starts once 5 s have passed since the loop
  // began (the timer restarted there).
  const int waited = framesUntil(4, 300);
  EXPECT_GE(waited, 146);
  EXPECT_LE(waited, 152);
  EXPECT_EQ(screen_->stateObject().state(), D2aObjSimpleInLoopOut2::kOut);
  ASSERT_GE(framesUntil(5, 30), 0);
  EXPECT_TRUE(fades_->isFading(D2AGameOver::kFadeChannel));
  EXPECT_TRUE(ends_seen_.empty());
  EXPECT_FALSE(pause_->isResumeRequested(D2AGameOver::kPauseBit));
  const int faded = framesUntil(6, 60);
  EXPECT_GE(faded, 30);
  EXPECT_LE(faded, 32);
  EXPECT_EQ(ends_seen_, std::vector<bool>{true});
  // The stage rule's game-over effect hears its end with the battle's, by
  // its own key.
  EXPECT_EQ(answer_tags_, std::vector<std::int32_t>{kRequestTag});
  EXPECT_TRUE(pause_->isResumeRequested(D2AGameOver::kPauseBit));
  EXPECT_FALSE(screen_->isScreenActive());
  // Ended, it neither freezes the battle again nor posts again.
  for (int i = 0; i < 10; ++i) frame(true);
  EXPECT_FALSE(screen_->isScreenActive());
  EXPECT_EQ(ends_seen_.size(), 1u);
  EXPECT_EQ(answer_tags_.size(), 1u);
  defeat();
  EXPECT_EQ(screen_->step(), 6);
}

TEST_F(D2AGameOverTest, TheKeyLeavesTheLoopOnceReached) {
  defeat();
  ASSERT_GE(framesUntil(3, 60), 0);
  frame(true);
  EXPECT_EQ(screen_->step(), 4);
  EXPECT_LT(screen_->timer(), 1.0f);
}

TEST_F(D2AGameOverTest, CancelStopsOnlyARunningScreen) {
  EXPECT_FALSE(screen_->cancel());
  EXPECT_FALSE(pause_->isResumeRequested(D2AGameOver::kPauseBit));
  owner_->setMode(0);  // entering mode 0 starts it
  EXPECT_TRUE(screen_->isStarted());
  frame();
  frame();
  ASSERT_TRUE(screen_->isScreenActive());
  owner_->setMode(1);  // leaving mode 0 cancels
  EXPECT_TRUE(pause_->isResumeRequested(D2AGameOver::kPauseBit));
  EXPECT_FALSE(screen_->isScreenActive());
  EXPECT_FALSE(screen_->isStarted());
  const std::int32_t step = screen_->step();
  frame();
  EXPECT_EQ(screen_->step(), step);  // stopped where it was
  EXPECT_FALSE(owner_->isGameOverActive());
  // It may start again.
  defeat();
  EXPECT_EQ(screen_->step(), 0);
  frame();
  EXPECT_TRUE(owner_->isGameOverActive());
}

}  // namespace
}  // namespace vask
