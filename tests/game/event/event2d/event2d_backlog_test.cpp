// The backlog task on the player's keys, over the dialog's layouts, the
// pause task and the streams: opening pauses the music and the voices, asks
// for pause bit 256 with "SYS_SELECT" and mix state 1; the backlog or
// cancel key closes it with "SYS_CANCEL"; skipping, a lock or the scripts'
// pause keep it shut (nothing paused); a replayed voice is stopped by the
// close instead of the interrupted one resuming; the pages of a narration
// make one line.
#include "game/event/event2d/event2d_backlog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_database_system.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint64_t kBacklogKey = ovn::PAD_MENU_SQUARE;
constexpr std::uint64_t kCancelKey = ovn::PAD_MENU_CROSS;
constexpr std::uint64_t kDecideKey = ovn::PAD_MENU_CIRCLE;

class Event2dMessageBackLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::backlogLayoutFiles(true)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "L_VOICED", .text = u"Hi", .charaId = 5, .voice = "V_LINE_01"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    root_ = ovn::RootTask::create();
    ovn::sound::SoundManager::createInstance();
    sound_ = SoundManager::createInstance(root_);
    stream_ = SoundStream::createInstance();
    pause_ = PauseTask::createInstance(root_);
    ASSERT_NE(pause_, nullptr);
    backlog_ = new ("Event2dMessageBackLog") Event2dMessageBackLog(root_);
    for (int i = 0; i < 200 && backlog_->updateLoading(); ++i) ovn::Loader::getInstance()->update();
    ASSERT_FALSE(backlog_->isBusy());
    message::messageData line;
    line.code = D2aBacklogDialog::kCodeLine;
    line.data.intsA.push(static_cast<std::int32_t>(ovn::crc32String("L_VOICED")));
    line.data.intsB.push(1);
    backlog_->dialog()->onMessage(line);
  }
  void TearDown() override {
    EventSkipManager::destroyInstance();
    SoundStream::destroyInstance();
    root_->destroyNow();
    ovn::sound::SoundManager::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // One frame with pressed on the current pad: the task, then its dialog.
  void frame(std::uint64_t pressed = 0) {
    ovn::Controller* controller = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
    pad.pressed = pressed;
    backlog_->execute(kFrame);
    backlog_->dialog()->execute(kFrame);
    pad.pressed = 0;
  }
  // Some channel of the group: its pause flag, or a cue asked for.
  bool groupPaused(std::int32_t group) const {
    ovn::sound::StreamTable& streams = ovn::sound::SoundManager::getInstance()->streams();
    for (std::uint32_t i = 0; i < streams.channelCount(); ++i) {
      if (streams.channel(i)->group == group && streams.channel(i)->paused) return true;
    }
    return false;
  }
  bool cueAsked(std::int32_t group, const char* cue) const {
    ovn::sound::StreamTable& streams = ovn::sound::SoundManager::getInstance()->streams();
    for (std::uint32_t i = 0; i < streams.channelCount(); ++i) {
      const ovn::sound::StreamController* channel = streams.channel(i);
      // A stop is a pending request without a stream.
      if (channel->group == group && channel->requestPending && channel->streamName[0] != '\0' &&
          std::strcmp(channel->cueName, cue) == 0) {
        return true;
      }
    }
    return false;
  }
  bool mixState() const { return (sound_->mixStateFlags() & (1u << Event2dMessageBackLog::kMixState)) != 0; }

  message::MessageSystem* messages_ = nullptr;
  ovn::RootTask* root_ = nullptr;
  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
  PauseTask* pause_ = nullptr;
  Event2dMessageBackLog* backlog_ = nullptr;
};

TEST_F(Event2dMessageBackLogTest, TheBacklogKeyOpensItOverPausedStreamsAndCancelClosesIt) {
  frame(kBacklogKey);
  ASSERT_TRUE(backlog_->isOpen());
  EXPECT_TRUE(groupPaused(Event2dMessageBackLog::kMusicGroup));
  EXPECT_TRUE(groupPaused(Event2dMessageBackLog::kSecondGroup));
  EXPECT_TRUE(stream_->voiceChannelFlag());
  EXPECT_TRUE(pause_->isPauseRequested(Event2dMessageBackLog::kPauseBit));
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_SELECT");
  EXPECT_TRUE(mixState());
  EXPECT_TRUE(backlog_->dialog()->window().isDisplayed());

  frame(kCancelKey);
  EXPECT_TRUE(backlog_->isClosing());
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_CANCEL");
  EXPECT_FALSE(groupPaused(Event2dMessageBackLog::kMusicGroup));
  EXPECT_FALSE(groupPaused(Event2dMessageBackLog::kSecondGroup));
  EXPECT_FALSE(stream_->voiceChannelFlag());  // the interrupted voice resumes
  EXPECT_TRUE(pause_->isResumeRequested(Event2dMessageBackLog::kPauseBit));
  EXPECT_FALSE(mixState());
  for (int i = 0; i < 40 && backlog_->isOpen(); ++i) frame();
  EXPECT_FALSE(backlog_->isOpen());
  EXPECT_FALSE(backlog_->isClosing());
  // The backlog key closes it as well.
  frame(kBacklogKey);
  ASSERT_TRUE(backlog_->isOpen());
  frame(kBacklogKey);
  EXPECT_TRUE(backlog_->isClosing());
}

TEST_F(Event2dMessageBackLogTest, SkippingALockOrTheScriptsPauseKeepItShutWithNothingPaused) {
  EventSkipManager* skip = EventSkipManager::createInstance();
  ASSERT_NE(skip, nullptr);
  skip->remoteSkipRequest_ = 1;
  skip->update(0.0f);
  ASSERT_TRUE(skip->isSkipping());
  frame(kBacklogKey);
  EXPECT_FALSE(backlog_->isOpen());
  skip->cancelPrompt();

  backlog_->setLocked(true);
  frame(kBacklogKey);
  EXPECT_FALSE(backlog_->isOpen());
  backlog_->setLocked(false);

  pause_->requestPause(PauseTask::kScriptBit);
  frame(kBacklogKey);
  EXPECT_FALSE(backlog_->isOpen());
  EXPECT_FALSE(groupPaused(Event2dMessageBackLog::kMusicGroup));
  EXPECT_FALSE(stream_->voiceChannelFlag());
  EXPECT_FALSE(pause_->isPauseRequested(Event2dMessageBackLog::kPauseBit));

  // Released by the scripts, it opens; a lock closes it at once, with the
  // closing sound.
  pause_->requestResume(PauseTask::kScriptBit);
  frame(kBacklogKey);
  ASSERT_TRUE(backlog_->isOpen());
  backlog_->setLocked(true);
  EXPECT_FALSE(backlog_->isOpen());
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_CANCEL");
}

TEST_F(Event2dMessageBackLogTest, AReplayedVoiceIsStoppedByTheCloseInsteadOfResumingTheInterruptedOne) {
  frame(kBacklogKey);
  ASSERT_TRUE(stream_->voiceChannelFlag());
  frame(kDecideKey);
  EXPECT_FALSE(stream_->voiceChannelFlag());
  EXPECT_TRUE(cueAsked(Event2dMessageBackLog::kVoiceGroup, "V_LINE_01"));
  const auto* row = static_cast<const D2aBacklogListItem*>(backlog_->dialog()->list().getItem(0));
  EXPECT_TRUE(row->isState(D2aBacklogListItem::kPressDown));
  frame(kCancelKey);
  EXPECT_FALSE(cueAsked(Event2dMessageBackLog::kVoiceGroup, "V_LINE_01"));
  EXPECT_FALSE(stream_->voiceChannelFlag());
}

using BacklogNarrationTest = test::EventRuntimeTest;

// A stage-direction text logged page by page (as a skipped command logs
// its remaining pages) is one line of the log that ends showing the whole
// text.
TEST_F(BacklogNarrationTest, ANarrationsPagesMakeOneLineShowingTheWholeText) {
  const std::u16string text = u"First page<wait_return>second page<wait_return>third";
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "N_PAGES", .text = text}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  Event2DTogaki* narration = Event2DTogaki::createInstance(nullptr, 0);
  ASSERT_NE(narration, nullptr);
  narration->logLine("N_PAGES");
  frame(0.0f);
  const BacklogLog& log = manager_->backlog()->dialog()->log();
  ASSERT_EQ(log.count(), 1u);
  ovn::SimpleStringWide row;
  manager_->backlog()->dialog()->list().rowText(log[0], row);
  EXPECT_EQ(std::u16string(row.c_str()), text);
  EXPECT_TRUE(manager_->isBacklogAvailable());
  Event2DTogaki::destroyInstance(0);
  ovn::TextDatabaseSystem::destroyInstance();
}

}  // namespace
}  // namespace vask
