// The unlock notice over the sample layouts: notices posted in one frame
// shown one after another in order, each "in", 1.5 s of "loop" and "out";
// the item name put into "[unlock_item]" only for a second id that is not
// 0; other codes ignored; the pauses it runs under.
#include "game/menu/overlay/d2a_unlock_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/support/overlay_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// One step of a 30 fps game. Times measured by counting these steps can be off by a frame at
// either end, hence the two-frame tolerance on the loop time.
constexpr float kUnlockFrame = 1.0f / 30.0f;

// A message carries signed ints, so the text key's hash goes through idToInt before it is posted.
std::int32_t noticeId(const char* key) { return message::idToInt(ovn::crc32String(key)); }

class D2AUnlockInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    for (const auto& [name, bytes] : ovn::test::unlockLayoutFiles()) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
    ovn::TextDatabaseSystem* database = ovn::TextDatabaseSystem::createInstance();
    // Only NOTE_B holds the placeholder, and no record is named MISSING; the placeholder test
    // relies on both.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{"NOTE_A", u"Stage open"},
                                                                         {"NOTE_B", u"Got [unlock_item]!"},
                                                                         {"NOTE_C", u"Third"},
                                                                         {"ITEM", u"a sword"}});
    ASSERT_TRUE(database->addLoadedFile(file.data(), file.size()));
    // Without a parent nothing is created. With one, the first call makes the single instance and
    // a later call returns that same object.
    EXPECT_EQ(D2AUnlockInfo::createInstance(nullptr), nullptr);
    info_ = D2AUnlockInfo::createInstance(&root_);
    ASSERT_NE(info_, nullptr);
    EXPECT_EQ(D2AUnlockInfo::createInstance(&root_), info_);
    bool ready = false;
    // Loading advances only when the loader is updated, so it is pumped by hand. The limit of 50
    // passes turns a load that never finishes into a failed assertion instead of a hang.
    for (int i = 0; i < 50 && !ready; ++i) {
      ovn::Loader::getInstance()->update();
      ready = info_->query();
    }
    ASSERT_TRUE(ready);
    system_->dispatchMain(0.0f);
  }
  void TearDown() override {
    // The order matters: the pause ends first, then the task trees go, taking the notice with
    // them, and only then the message system, text database and loader they were built on.
    if (PauseTask* pause = PauseTask::getInstance()) pause->end();
    root_.destroyChildren();
    // Only the pause test creates the global root task, so it may be null here.
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    EXPECT_EQ(D2AUnlockInfo::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Only queues the message; the notice receives it at the next dispatchMain.
  void post(std::initializer_list<std::int32_t> ints, std::int32_t code = D2AUnlockInfo::kCodeNotice) {
    message::appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    message::sendMessage({D2AUnlockInfo::kCategory, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  std::u16string shown() const {
    const ovn::SimpleStringWide text = info_->shownText();
    return text.empty() ? u"" : std::u16string(text.c_str());
  }
  // Updates until the notice on screen has gone; the notices seen, each
  // with the seconds its "loop" lasted.
  void runOut(std::vector<std::u16string>& seen, std::vector<float>& loops) {
    std::u16string current;
    float loop = 0.0f;
    // The limit is about 67 s of game time, far more than three notices need, so a notice that
    // never ends cannot hang the test.
    for (int i = 0; i < 2000 && info_->isShowing(); ++i) {
      if (current.empty()) current = shown();
      // The state is read before the step, so a frame counts towards the state it starts in. A
      // loop of 1.5 s is about 45 such frames.
      if (info_->infoPart().isState(D2aObjSimpleInLoopOut2::kLoop)) loop += kUnlockFrame;
      info_->execute(kUnlockFrame);
      // A notice counts as over when its text changes or nothing is shown any more. Two equal
      // texts in a row would therefore be recorded as one notice.
      if (!info_->isShowing() || shown() != current) {
        seen.push_back(current);
        loops.push_back(loop);
        current.clear();
        loop = 0.0f;
      }
    }
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  D2AUnlockInfo* info_ = nullptr;
};

TEST_F(D2AUnlockInfoTest, NoticesOfOneFrameFollowEachOtherInOrder) {
  post({noticeId("NOTE_A")});
  post({noticeId("NOTE_B"), noticeId("ITEM")});
  post({noticeId("NOTE_C")});
  // Same category but another code: if it were accepted, a third notice would be queued and a
  // fourth text seen.
  post({noticeId("NOTE_A")}, 220118);
  system_->dispatchMain(0.0f);
  ASSERT_TRUE(info_->isShowing());
  // Three notices were accepted; the first is already on screen and no longer counts as queued.
  EXPECT_EQ(info_->queuedCount(), 2u);
  EXPECT_TRUE(info_->infoPart().isState(D2aObjSimpleInLoopOut2::kIn));
  std::vector<std::u16string> seen;
  std::vector<float> loops;
  runOut(seen, loops);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Stage open", u"Got a sword!", u"Third"}));
  ASSERT_EQ(loops.size(), 3u);
  for (float seconds : loops) EXPECT_NEAR(seconds, D2AUnlockInfo::kLoopSeconds, 2.0f * kUnlockFrame);
  EXPECT_FALSE(info_->isShowing());
  EXPECT_EQ(info_->queuedCount(), 0u);
}

TEST_F(D2AUnlockInfoTest, TheItemNameReplacesThePlaceholderOnlyForASecondIdThatIsNotZero) {
  struct Case {
    std::vector<std::int32_t> ints;
    // With no second id, or with 0, the placeholder stays as written. A text without a placeholder
    // ignores the item, and an unknown id gives the fallback text.
    std::u16string text;
  } cases[] = {{{noticeId("NOTE_B")}, u"Got [unlock_item]!"},
               {{noticeId("NOTE_B"), 0}, u"Got [unlock_item]!"},
               {{noticeId("NOTE_B"), noticeId("ITEM")}, u"Got a sword!"},
               {{noticeId("NOTE_A"), noticeId("ITEM")}, u"Stage open"},
               {{noticeId("MISSING")}, u"DUMMY TEXT"}};
  for (const Case& c : cases) {
    message::appendData data;
    for (std::int32_t v : c.ints) data.pushInt(v);
    message::sendMessage({D2AUnlockInfo::kCategory, D2AUnlockInfo::kCodeNotice, -1}, message::ROUTE_LOCAL, false,
                         data);
    system_->dispatchMain(0.0f);
    EXPECT_EQ(shown(), c.text) << c.ints.size();
    std::vector<std::u16string> seen;
    std::vector<float> loops;
    // Plays the notice to its end, so the next case's notice is shown at once instead of waiting
    // in the queue.
    runOut(seen, loops);
  }
}

TEST_F(D2AUnlockInfoTest, UnderAPauseItRunsOnlyAtThePauseMenusBits) {
  ovn::RootTask::create();
  auto* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  owner->setFlags(ovn::TaskBase::kFlagActive);
  struct Case {
    std::uint32_t bits;
    // 288 is 256 + 32 and still runs, while 48 is 32 + 16 and does not: bit 32 lets the notice run
    // only as long as bit 16 is clear.
    bool runs;
  } cases[] = {{32, true}, {288, true}, {16, false}, {48, false}};
  for (const Case& c : cases) {
    post({noticeId("NOTE_A")});
    system_->dispatchMain(0.0f);
    ASSERT_TRUE(info_->isShowing());
    PauseTask* pause = PauseTask::createInstance(owner);
    ASSERT_NE(pause, nullptr);
    pause->requestPause(c.bits);
    // The requested bits become the active mask at the swap, which the next assertion confirms
    // before anything is measured.
    pause->swapStep();
    ASSERT_EQ(pause->activeMask(), c.bits);
    const float before = info_->infoPart().getFrame();
    info_->execute(kUnlockFrame);
    // Both entry points are called, so the frame stands still only if neither of them advances the
    // notice under this mask.
    info_->executePaused(kUnlockFrame);
    EXPECT_EQ(info_->infoPart().getFrame() > before, c.runs) << c.bits;
    // The pause has to end before runOut, which steps with execute alone and would get nowhere
    // under a mask that stops the notice.
    pause->end();
    std::vector<std::u16string> seen;
    std::vector<float> loops;
    runOut(seen, loops);
  }
}

}  // namespace
}  // namespace vask
