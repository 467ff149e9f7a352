// The player's fast forward and skip of a running event: the decide button
// held one second runs the game five times faster (the music's layer 4
// held back and resumed where it would be), the skip button shows the
// prompt and a second press skips every event behind a black fade; the
// remote skips of an online match, a talk skipped over the menus, the
// permission messages and the mends
// (a reset during fast forward gives the time scale back, a skip without
// an invoker ends at once, members who left count no more).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/message/message_network.h"
#include "engine/app/timer.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_input_manager.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_skip_anime.h"
#include "game/net/net_matching.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask::test {
namespace event_skip_fast_forward_test {

constexpr float kFrame = 0.1f;
constexpr std::uint64_t kDecide = ovn::PAD_MENU_CIRCLE;
// The skip key on the current (device) pad: its start button under the
// default assignment (the keyboard's skip key sits on the keyboard pad).
constexpr std::uint64_t kSkip = ovn::PAD_START;
constexpr std::uint64_t kAuto = ovn::PAD_MENU_TRIANGLE;

class EventSkipFastForwardTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    ovn::Timer::create(30);
    ovn::CPAD::create(0);
    addLayout("com_l_skip_00.d2b", ovn::test::writeSkipPromptLayout());
    addLayout("com_p_skip_00.d2b", ovn::test::writeSkipPromptPartLayout());
    addLayout("com_p_skip_auto_00.d2b", ovn::test::writeFastForwardPromptPartLayout());
    EventRuntimeTest::SetUp();
    sound_ = SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
    fade_ = ovn::ColorFadeTask::create(&root_);
    eventBgmCueName.assignCStr("");
    eventBgmElapsed = 0.0f;
    fastForward_ = EventFastForwardManager::getInstance();
    skip_ = EventSkipManager::getInstance();
    ASSERT_NE(fastForward_, nullptr);
    ASSERT_NE(skip_, nullptr);
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    EventRuntimeTest::TearDown();
    NetMatching::destroyInstance();
    ovn::CPAD::destroy();
    ovn::Timer::destroy();
    eventBgmCueName.assignCStr("");
    eventBgmElapsed = 0.0f;
  }
  static void addLayout(const char* name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name, bytes.data(), bytes.size());
  }
  // One frame with these pad words on the current pad: the fade's step
  // after the manager's.
  void step(std::uint64_t pressed = 0, std::uint64_t released = 0, float dt = kFrame) {
    ovn::Controller::PadSlot& slot =
        ovn::Controller::getInstance()->slot(static_cast<std::int32_t>(ovn::Controller::getInstance()->getCurrentPad()));
    slot.pressed = pressed;
    slot.released = released;
    frame(dt);
    if (D2ASkipAnime* view = manager_->inputManager()->skipView(); view->query()) view->execute(dt);
    if (fade_) fade_->postExecute(dt);
    slot.pressed = 0;
    slot.released = 0;
  }
  void post(std::int32_t code, message::appendData data = {}) {
    message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  // A blocking event of 100 s in its active event mode (armed for the skip).
  void enterEvent() {
    addEvent("ev_long", "test_pushCommand(0, 0, 0, 100.0, 0)", "setCoroutineNormalFlag()");
    loadEvents({"ev_long"});
    ASSERT_TRUE(invoker_->startEvent("ev_long", -1, false, 0));
    step();
    post(EventInvoker::kCodeActorAckA);
    post(EventInvoker::kCodeActorAckB);
    post(EventInvoker::kCodeGadgetAck);
    for (int i = 0; i < 10 && invoker_->eventMode() != 2; ++i) step();
    ASSERT_EQ(invoker_->eventMode(), 2);
    step();  // 100046 dispatched: both machines armed
    ASSERT_EQ(fastForward_->holdState(), 0);
  }
  // Decide held from a press for seconds of frames, not let go.
  void holdDecide(float seconds) {
    step(kDecide);
    for (float t = 0.0f; t < seconds; t += kFrame) step();
  }
  float timeScale() const { return ovn::Timer::getInstance()->timeScale_; }
  bool mixState3() const { return (sound_->mixStateFlags() & (1u << 3)) != 0; }
  const char* layer4() const { return stream_->subBgmSlot(4)->name; }

  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
  ovn::ColorFadeTask* fade_ = nullptr;
  EventFastForwardManager* fastForward_ = nullptr;
  EventSkipManager* skip_ = nullptr;
};

TEST_F(EventSkipFastForwardTest, BetweenEventsTheKeysDoNothing) {
  EXPECT_EQ(fastForward_->holdState(), -1);
  EXPECT_EQ(fastForward_->autoState(), -1);
  holdDecide(2.0f);
  step(kAuto);
  step(kSkip);
  EXPECT_EQ(fastForward_->holdState(), -1);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(eventFastForwardFlag, 0);
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
}

TEST_F(EventSkipFastForwardTest, DecideHeldOneSecondRunsFiveTimesFasterUntilLetGo) {
  enterEvent();
  // A press let go before the second is over changes nothing.
  holdDecide(0.5f);
  step(0, kDecide);
  EXPECT_EQ(fastForward_->holdState(), 0);
  EXPECT_EQ(timeScale(), 1.0f);

  // A 3D event's system music plays on layer 4.
  eventBgmCueName.assignCStr("BGM_EVENT_01");
  stream_->playSubBgm("BGM_EVENT_01", 4, 0.0f, 1.0f, 0.0f, false);
  ASSERT_STREQ(layer4(), "BGM_EVENT_01");
  holdDecide(1.0f);
  step();
  EXPECT_EQ(fastForward_->holdState(), 2);
  EXPECT_EQ(timeScale(), 5.0f);
  EXPECT_EQ(eventFastForwardFlag, 1);
  EXPECT_EQ(eventBgmMayPlay, 0);
  EXPECT_TRUE(mixState3());
  EXPECT_STREQ(layer4(), "");
  EXPECT_EQ(fastForward_->savedTimeScale(), 1.0f);
  // The prompt shows the fast-forward variant with the arrow's cell 2.
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplayFastForward);
  EXPECT_EQ(manager_->inputManager()->skipView()->arrowFrame(), 2);
  EXPECT_TRUE(manager_->inputManager()->skipView()->isDisplayed());

  // Let go: everything back, the music again from where it would be.
  eventBgmElapsed = 12.5f;
  step(0, kDecide);
  EXPECT_EQ(fastForward_->holdState(), 0);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(eventFastForwardFlag, 0);
  EXPECT_EQ(eventBgmMayPlay, 1);
  EXPECT_FALSE(mixState3());
  EXPECT_STREQ(layer4(), "BGM_EVENT_01");
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplayNone);
}

TEST_F(EventSkipFastForwardTest, PermissionMessagesEndAndResetFastForward) {
  enterEvent();
  holdDecide(1.2f);
  ASSERT_EQ(timeScale(), 5.0f);
  // 100024 with 0 ends it at the next update, the scale restored.
  message::appendData off;
  off.pushBool(false);
  post(EventFastForwardManager::kCodeEnable, off);
  step();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(fastForward_->isEnabled());
  holdDecide(1.2f);
  EXPECT_EQ(timeScale(), 1.0f);
  message::appendData on;
  on.pushInt(1);
  post(EventFastForwardManager::kCodeEnable, on);
  holdDecide(1.2f);
  ASSERT_EQ(timeScale(), 5.0f);

  // A new event's reset while fast forward runs: the time scale and the mix
  // state are given back first, not left at five times the speed.
  fastForward_->resetForEvent();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(mixState3());
  EXPECT_EQ(eventFastForwardFlag, 0);
  EXPECT_EQ(fastForward_->holdState(), 0);

  // The event mode's end makes both machines inactive.
  post(EventFastForwardManager::kCodeModeEnd);
  step();
  EXPECT_EQ(fastForward_->holdState(), -1);
  EXPECT_EQ(fastForward_->autoState(), -1);
}

// A line that stays in its opening state: a message waits.
struct WaitingLineForAuto : Event2DMessageBase {
  WaitingLineForAuto() : Event2DMessageBase(nullptr) { startNow(); }
  std::int32_t kind() const override { return 1; }
  bool updateOpening(float) override { return false; }
};

TEST_F(EventSkipFastForwardTest, TheAutoButtonTogglesAutoModeWhileALineWaits) {
  enterEvent();
  step(kAuto);
  EXPECT_EQ(fastForward_->autoState(), 0);  // no line waits
  WaitingLineForAuto line;
  MessageRequester requester;
  MessageRequest request;
  request.requester = &requester;
  ASSERT_TRUE(line.requestMessage(request));
  line.update(kFrame);
  ASSERT_EQ(line.lineState(), Event2DMessageBase::kOpening);
  step(kAuto);
  EXPECT_EQ(fastForward_->autoState(), 1);
  EXPECT_EQ(eventAutoAdvanceFlag, 1);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_SELECT");
  step(kAuto);
  EXPECT_EQ(fastForward_->autoState(), 0);
  EXPECT_EQ(eventAutoAdvanceFlag, 0);
  // 100055 (the game's auto setting at an event's start) switches it on.
  post(EventFastForwardManager::kCodeAutoOn);
  step();
  EXPECT_EQ(eventAutoAdvanceFlag, 1);
  // The event mode's end switches it off with both machines.
  post(EventFastForwardManager::kCodeModeEnd);
  step();
  EXPECT_EQ(fastForward_->autoState(), -1);
  EXPECT_EQ(eventAutoAdvanceFlag, 0);
  line.finish();
}

TEST_F(EventSkipFastForwardTest, AnOpenChoiceEndsTheHold) {
  enterEvent();
  holdDecide(1.2f);
  ASSERT_EQ(timeScale(), 5.0f);
  D2AMessageSelection* selection = D2AMessageSelection::getInstance();
  ASSERT_NE(selection, nullptr);
  ASSERT_TRUE(selection->addChoice(0, 1, "CHOICE_A", u"A", ""));
  ASSERT_TRUE(selection->open(0));
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(fastForward_->holdState(), 0);
  EXPECT_EQ(fastForward_->autoState(), 0);
  // While it is open the hold does not count.
  EXPECT_FALSE(fastForward_->canFastForward());
}

TEST_F(EventSkipFastForwardTest, TheSecondPressWhileThePromptIsUpSkipsBehindABlackFade) {
  enterEvent();
  // Armed at the mode's entry: a press within 0.5 s is ignored.
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  for (int i = 0; i < 5; ++i) step();
  ASSERT_GE(skip_->armTime(), EventSkipManager::kArmSeconds);

  // The prompt lapses after 2.5 s; a later press shows it again.
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kPrompt);
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplaySkip);
  for (int i = 0; i < 30 && skip_->state() == EventSkipManager::kPrompt; ++i) step();
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplayNone);
  // Another button withdraws it.
  step(kSkip);
  step(kAuto);
  step();
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);

  step(kSkip);
  ASSERT_EQ(skip_->state(), EventSkipManager::kPrompt);
  seen_.clear();
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kBegin);
  // 100020 goes to the others only.
  EXPECT_TRUE(seen(EventSkipManager::kCodeRemoteSkip).empty());
  step();
  step();
  EXPECT_EQ(seen(EventSkipManager::kCodeSkipBegins).size(), 1u);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_SELECT");
  EXPECT_TRUE(mixState3());
  EXPECT_TRUE(fade_->isCovering(EventSkipManager::kFadeChannel));
  const float* color = fade_->channelColor(EventSkipManager::kFadeChannel);
  EXPECT_EQ(color[0], 0.0f);
  EXPECT_EQ(color[3], 1.0f);
  // Covered: the invoker skips every event; its end finishes the skip and
  // the screen comes back.
  // (The event mode's end disarms the skip as the fade-in runs.)
  for (int i = 0; i < 40 && skip_->state() != EventSkipManager::kIdle; ++i) step();
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  EXPECT_EQ(invoker_->skipAllState(), EventInvoker::kSkipAllIdle);
  EXPECT_EQ(task("ev_long")->state(), EventTask::kStateFinished);
  EXPECT_TRUE(fade_->isUncovering(EventSkipManager::kFadeChannel));
  for (int i = 0; i < 10; ++i) step();
  EXPECT_FALSE(fade_->isFadeOut(EventSkipManager::kFadeChannel));
  EXPECT_FALSE(mixState3());
}

// Over the menus (a main-menu task exists) only the talk sequencer's
// talks play: the skip key shows its prompt while one plays, and not
// otherwise (event-road.replay skips such a talk to its end).
TEST_F(EventSkipFastForwardTest, OverTheMenusTheSkipKeyPromptsForATalkAndNothingElse) {
  EventServices services;
  services.isMenuTaskPresent = [] { return true; };
  setEventServices(&services);
  ovn::TextDatabaseSystem::createInstance();
  Event2DManager* talks = Event2DManager::createInstance(&root_);
  ASSERT_NE(talks, nullptr);
  const auto run = [&](std::uint64_t pressed = 0) {
    step(pressed);
    talks->execute(kFrame);
  };
  // Without a talk the key does nothing, even with a blocking event.
  enterEvent();
  for (int i = 0; i < 6; ++i) run();
  EXPECT_FALSE(manager_->canSkipEvent() && Event2DManager::isTalking());
  run(kSkip);
  run(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  invoker_->clearAll();

  // The talk's line goes to the theater scene, which holds it.
  manager_->setTask(0x1);
  message::appendData talk;
  talk.pushId(ovn::crc32String("TALK"));
  message::sendMessageCopy({Event2DManager::kMessageCategory, Event2DManager::kCodeTalk, -1}, talk);
  // The talk begins and arms the skip, which takes half a second.
  for (int i = 0; i < 20 && skip_->armTime() < EventSkipManager::kArmSeconds; ++i) run();
  ASSERT_TRUE(Event2DManager::isTalking());
  ASSERT_GE(skip_->armTime(), EventSkipManager::kArmSeconds);
  EXPECT_TRUE(manager_->canSkipEvent());
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kPrompt);
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplaySkip);
  root_.destroyChildren();
  ovn::TextDatabaseSystem::destroyInstance();
  setEventServices(nullptr);
}

TEST_F(EventSkipFastForwardTest, ARemoteSkipStartsEvenWhileThisPlayerCannotSkip) {
  enterEvent();
  message::appendData no;
  no.pushBool(false);
  post(EventSkipManager::kCodeSkipAllowed, no);
  step();
  EXPECT_FALSE(skip_->canSkip());
  post(EventSkipManager::kCodeRemoteSkip);
  step();
  EXPECT_EQ(skip_->state(), EventSkipManager::kBegin);
}

TEST_F(EventSkipFastForwardTest, InTheEventModeOnlyPresentMembersSkipOrAllowSkipping) {
  enterEvent();
  NetMatching* matching = NetMatching::createInstance();
  ASSERT_NE(matching, nullptr);
  // Member 0 (this machine, the sender of local posts) has no record yet.
  post(EventSkipManager::kCodeRemoteSkip);
  step();
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  manager_->skipAllowed_ = 0;
  message::appendData again;
  again.intsB.push(message::getNetworkSenderId());
  post(EventInvoker::kCodeSkipAllowedAgain, again);
  step();
  EXPECT_EQ(manager_->skipAllowed_, 0);
  test::storeMemberRecord(*matching, message::getNetworkSenderId(), 0, 0, "member");
  post(EventInvoker::kCodeSkipAllowedAgain, again);
  post(EventSkipManager::kCodeRemoteSkip);
  step();
  EXPECT_EQ(manager_->skipAllowed_, 1);
  EXPECT_EQ(skip_->state(), EventSkipManager::kBegin);
}

TEST_F(EventSkipFastForwardTest, BlockedSkippingWaitsForTheNextSetTask) {
  enterEvent();
  for (int i = 0; i < 6; ++i) step();
  post(EventSkipManager::kCodeSkipBlocked);
  step();
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  manager_->setTask(0);
  step(kSkip);
  EXPECT_EQ(skip_->state(), EventSkipManager::kPrompt);
}

TEST_F(EventSkipFastForwardTest, FastForwardCancelsThePromptButNotARunningSkip) {
  enterEvent();
  for (int i = 0; i < 6; ++i) step();
  step(kSkip);
  ASSERT_EQ(skip_->state(), EventSkipManager::kPrompt);
  // The decide press withdraws the prompt (another button) as the hold
  // counts; fast forward then shows its own prompt.
  holdDecide(1.2f);
  EXPECT_EQ(skip_->state(), EventSkipManager::kIdle);
  EXPECT_EQ(manager_->inputManager()->display(), EventInputManager::kDisplayFastForward);
}

// Without an invoker nobody would finish the skip: it finishes at once and
// the screen comes back.
TEST(EventSkipManagerAlone, ASkipWithoutAnInvokerFinishesAtOnce) {
  message::MessageSystem* messages = message::MessageSystem::create(nullptr);
  EventSkipManager* skip = EventSkipManager::createInstance();
  ASSERT_NE(skip, nullptr);
  skip->armForEvent();
  skip->remoteSkipRequest_ = 1;
  std::vector<std::int32_t> states;
  for (int i = 0; i < 10; ++i) {
    skip->update(kFrame);
    states.push_back(skip->state());
  }
  EXPECT_EQ(states, (std::vector<std::int32_t>{2, 3, 4, 6, 7, 8, 0, 0, 0, 0}));
  EventSkipManager::destroyInstance();
  EXPECT_EQ(EventSkipManager::getInstance(), nullptr);
  messages->destroyNow();
}

// A skip while the talk sequencer plays a talk is the talk's (it takes
// 100021 and closes once the screen is black) and is never handed to the
// invoker: the talk's end restarts the manager and the screen comes back.
TEST(EventSkipManagerAlone, ASkipDuringATalkEndsWithTheTalkWhichRestartsTheManager) {
  message::MessageSystem* messages = message::MessageSystem::create(nullptr);
  ovn::TextDatabaseSystem::createInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    ovn::ColorFadeTask* fade = ovn::ColorFadeTask::create(&root);
    Event2DManager* talks = Event2DManager::createInstance(&root);
    EventSkipManager* skip = EventSkipManager::createInstance();
    ASSERT_TRUE(fade && talks && skip);
    message::appendData talk;
    talk.pushId(ovn::crc32String("TALK"));
    message::sendMessageCopy({Event2DManager::kMessageCategory, Event2DManager::kCodeTalk, -1}, talk);
    std::vector<std::int32_t> states;
    for (int i = 0; i < 40; ++i) {
      messages->dispatchImmediate(kFrame);
      messages->dispatchMain(kFrame);
      // Once the talk has begun (its start arms the manager).
      if (i == 2) skip->remoteSkipRequest_ = 1;
      skip->update(kFrame);
      talks->execute(kFrame);
      fade->postExecute(kFrame);
      states.push_back(skip->state());
    }
    EXPECT_FALSE(Event2DManager::isTalking());
    EXPECT_GE(std::count(states.begin(), states.end(), EventSkipManager::kFadingOut), 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), EventSkipManager::kFinishing), 0);
    EXPECT_EQ(states.back(), EventSkipManager::kIdle);
    EXPECT_TRUE(fade->isUncovering(EventSkipManager::kFadeChannel) || !fade->isFadeOut(EventSkipManager::kFadeChannel));
    EXPECT_EQ(skip->fadeActive_, 0);
    EventSkipManager::destroyInstance();
  }
  ovn::TextDatabaseSystem::destroyInstance();
  messages->destroyNow();
}

}  // namespace event_skip_fast_forward_test
}  // namespace vask::test
