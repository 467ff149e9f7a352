// The event mode as the rest of the game sees it: a blocking event enters it
// (100001), waits for the actor and gadget acknowledgements and the event
// camera, becomes active (100046, 100017), and leaves it (100005) one pass
// after its end, holding new starts behind the start gate until 100006;
// and the messages that drive events: requests (100027 -> 100028), special
// events (100018 -> 100019), skip permission (100023) and the screen fade
// (100038 -> 100039).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/diag/crash_info.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_services.h"
#include "game/event/subtask/event_effect.h"
#include "game/net/net_matching.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_mode_test {

// Plays whole events frame by frame and stands in for the rest of the game by posting the messages
// its managers would send. A test adds scripted events, loads them and starts one. It then
// alternates posted messages with frames, reading back the mode number, the task states and the
// messages recorded by seen(). Posting only queues: a message takes effect in a following frame,
// so many checks come one frame after their cause. The mode goes 0, 1 (entering), 2 (active), 3
// (leaving) and back to 0. With this step, frame counts read as time: 10 frames are 1 s.
constexpr float kDt = 0.1f;

// Adds game services the tests can steer to the event runtime fixture. The hooks are captureless
// lambdas, so what they record or answer lives in static members.
class EventModeTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    // The pointer is installed, not a copy: a hook that a test puts into services_ later is still
    // seen, as with releaseAreaEventHolds.
    setEventServices(&services_);
  }
  void TearDown() override {
    // services_ dies with the fixture, so the global pointer is taken back first.
    setEventServices(nullptr);
    EventRuntimeTest::TearDown();
  }
  void post(std::int32_t code, message::appendData data = {}, std::int32_t tag = -1) {
    message::sendMessage({0x20, code, tag}, message::ROUTE_LOCAL, false, data);
  }
  // Queues the two actor answers and the gadget answer that the entry waits for. Nothing moves
  // until a frame delivers them, so callers run frames afterwards.
  void acknowledge() {
    post(EventInvoker::kCodeActorAckA);
    post(EventInvoker::kCodeActorAckB);
    post(EventInvoker::kCodeGadgetAck);
  }
  // Starts a blocking event and acknowledges its entry: the mode is active.
  void enterMode(const char* id) {
    ASSERT_TRUE(invoker_->startEvent(id, 0, false, 0));
    frame(kDt);
    acknowledge();
    ASSERT_TRUE(runUntilMode(2, 10));
  }
  // Frames until the event mode is mode, at most n.
  bool runUntilMode(std::int32_t mode, int n) {
    for (int i = 0; i < n; ++i) {
      if (invoker_->eventMode() == mode) return true;
      frame(kDt);
    }
    return invoker_->eventMode() == mode;
  }
  // Statics outlive a test, so a test that depends on one sets it before its event starts.
  static inline bool enemyStop_ = false;
  static inline int enemyStopCalls_ = 0;
  static inline bool deadCamera_ = false;
  EventServices services_ = [] {
    EventServices s;
    s.setEnemyEventStop = [](bool on) {
      enemyStop_ = on;
      ++enemyStopCalls_;
    };
    s.isDeadCameraRunning = [] { return deadCamera_; };
    s.findSpecialActor = [](std::uint32_t nameId, EventServices::SpecialActor* out) {
      // Knows a single actor, ch002. For other ids it returns false and leaves out unwritten,
      // which is the case of a special event without its actor.
      if (nameId != ovn::crc32String("ch002")) return false;
      out->name = "ch002_actor";
      out->charaId = 2;
      return true;
    };
    return s;
  }();
};

TEST_F(EventModeTest, ABlockingEventTakesTheStageAndHandsItBack) {
  enemyStop_ = false;
  deadCamera_ = false;
  // ev_block carries setCoroutineNormalFlag() and takes the event mode; ev_after has no such part
  // and later serves to probe the start gate.
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 0.5, 0)", "setCoroutineNormalFlag()");
  addEvent("ev_after", "test_pushCommand(0, 0, 0, 0.2, 0)");
  loadEvents({"ev_block", "ev_after"});
  // The stage's effect packages: the kept one outlives the event mode.
  manager_->setTask(0x10);
  EventEffect* effects = EventEffect::getInstance();
  ASSERT_NE(effects, nullptr);
  effects->loadPackage("kept.efp", 1);
  effects->loadPackage("local.efp", 2);
  // setKeep takes the package's index, not its id: index 0 is the package loaded with id 1, as
  // findIndex(1) confirms after the mode has ended.
  effects->setKeep(0, true);
  ASSERT_TRUE(invoker_->startEvent("ev_block", 0, false, 0));
  frame(kDt);
  EXPECT_EQ(invoker_->eventMode(), 1);
  EXPECT_FALSE(manager_->isAreaLoadEnabled());
  // The mode was already 1 a frame ago, but its begin message was posted during that frame and is
  // delivered in this one.
  frame(kDt);
  const auto begun = seen(EventInvoker::kCodeModeBegin);
  ASSERT_EQ(begun.size(), 1u);
  ASSERT_EQ(begun[0].data.bools.size(), 2u);
  EXPECT_EQ(begun[0].data.bools.at(0), 0);
  EXPECT_EQ(begun[0].data.bools.at(1), 0);

  // Without the acknowledgements nothing moves; with them the camera is
  // set up, but the defeat camera holds it while it runs.
  for (int i = 0; i < 5; ++i) frame(kDt);
  EXPECT_EQ(invoker_->eventMode(), 1);
  EXPECT_FALSE(invoker_->isEventCameraStarted());
  deadCamera_ = true;
  acknowledge();
  // One frame delivers the answers; the second shows that the camera is held by the defeat camera
  // and not by a late message.
  frame(kDt);
  frame(kDt);
  EXPECT_FALSE(invoker_->isEventCameraStarted());
  deadCamera_ = false;
  frame(kDt);
  // The camera starts in the first frame without the defeat camera, but the mode is still 1 and
  // the event still in its start. The HUD is already off at this point.
  EXPECT_TRUE(invoker_->isEventCameraStarted());
  EXPECT_EQ(invoker_->eventMode(), 1);
  EXPECT_EQ(task("ev_block")->state(), EventTask::kStateStarting);
  EXPECT_FALSE(manager_->isHudAllowed());
  frame(kDt);  // the frame after the camera reported ready
  EXPECT_EQ(invoker_->eventMode(), 2);
  EXPECT_TRUE(enemyStop_);
  EXPECT_FALSE(manager_->isHudAllowed());
  // Becoming active posts 100046 and 100017, so they are heard one frame later. The event's own
  // script gets going in that same frame.
  frame(kDt);
  ASSERT_EQ(seen(EventInvoker::kCodeModeActive).size(), 1u);
  EXPECT_EQ(seen(EventInvoker::kCodeModeActive)[0].data.routing, message::ROUTE_LOCAL);
  ASSERT_EQ(seen(EventInvoker::kCodeModeReady).size(), 1u);
  EXPECT_EQ(seen(EventInvoker::kCodeModeReady)[0].data.routing, message::ROUTE_LOCAL);  // offline
  EXPECT_EQ(task("ev_block")->state(), EventTask::kStateRunning);

  // Both packages last as long as the mode does. Its end drops id 2 and leaves the kept id 1.
  EXPECT_EQ(effects->packageCount(), 2u);
  ASSERT_TRUE(runUntilMode(0, 20));
  EXPECT_EQ(effects->packageCount(), 1u);
  EXPECT_EQ(effects->findIndex(1), 0);
  EXPECT_EQ(seen(EventInvoker::kCodeModeEnd).size(), 0u);  // posted, delivered next frame
  // The enemies, area loading and HUD are given back in the same frame that brings the mode to 0,
  // so they are free one frame before 100005 is heard.
  EXPECT_FALSE(enemyStop_);
  EXPECT_TRUE(manager_->isAreaLoadEnabled());
  EXPECT_TRUE(manager_->isHudAllowed());
  frame(kDt);
  EXPECT_EQ(seen(EventInvoker::kCodeModeEnd).size(), 1u);

  // The start gate holds every start until the actor manager's 100006.
  EXPECT_TRUE(invoker_->isStartGateSet());
  // A start behind the gate is accepted and returns true, but the task waits in its starting
  // state. Callers can't take the result to mean that the event runs.
  ASSERT_TRUE(invoker_->startEvent("ev_after", 0, false, 0));
  for (int i = 0; i < 5; ++i) frame(kDt);
  EXPECT_EQ(task("ev_after")->state(), EventTask::kStateStarting);
  post(EventInvoker::kCodeStartGateOpen);
  // One frame is enough to deliver the message, open the gate and get the waiting event running.
  frame(kDt);
  EXPECT_FALSE(invoker_->isStartGateSet());
  EXPECT_EQ(task("ev_after")->state(), EventTask::kStateRunning);
}

// What a stop does depends on the task's state: an event still starting ends within one frame,
// while a running one of kind 0 needs two stops.
TEST_F(EventModeTest, StoppingABlockingEventStillWaitingForTheStageEndsIt) {
  deadCamera_ = false;
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 5, 0)", "setCoroutineNormalFlag()");
  addEvent("ev_low", "test_pushCommand(0, 0, 0, 5, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_block", "ev_low"});
  // Unacknowledged, the entry waits: the event stays in its start.
  ASSERT_TRUE(invoker_->startEvent("ev_block", 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(kDt);
  ASSERT_EQ(task("ev_block")->state(), EventTask::kStateStarting);
  // The stop is acted on by the next frame. An event ended this way counts as done although its
  // script never ran.
  invoker_->stopEvent("ev_block");
  frame(kDt);
  EXPECT_FALSE(task("ev_block")->isActive());
  EXPECT_TRUE(invoker_->isEventDone("ev_block"));
  // A running one still takes its interrupt (a pause for kind 0), and a
  // paused one then ends too.
  acknowledge();
  ASSERT_TRUE(invoker_->startEvent("ev_low", 0, false, 0));
  for (int i = 0; i < 10 && task("ev_low")->state() != EventTask::kStateRunning; ++i) frame(kDt);
  ASSERT_EQ(task("ev_low")->state(), EventTask::kStateRunning);
  invoker_->stopEvent("ev_low");
  frame(kDt);
  EXPECT_EQ(task("ev_low")->state(), EventTask::kStatePaused);
  // The paused task is still active, so without this second stop it would not end.
  invoker_->stopEvent("ev_low");
  frame(kDt);
  EXPECT_FALSE(task("ev_low")->isActive());
}

// The count separates three cases: still 0 while the mode is active means nothing is let go at
// entry, and exactly 1 at the end means the release is neither skipped nor repeated.
TEST_F(EventModeTest, TheModesEndDropsTheAreaLoadersEventHolds) {
  static int released = 0;
  released = 0;
  services_.releaseAreaEventHolds = [] { ++released; };
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 0.2, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  enterMode("ev_block");
  EXPECT_EQ(released, 0);
  ASSERT_TRUE(runUntilMode(0, 20));
  EXPECT_EQ(released, 1);
}

TEST_F(EventModeTest, TalksReachTheEventActorsOfTheirCharacter) {
  struct Talk {
    std::int32_t chara;
    std::uint8_t flag;
    std::int32_t value;
    std::uint32_t nameId;
  };
  static std::vector<Talk> starts;
  static int ends = 0;
  starts.clear();
  ends = 0;
  EventActorSide side;
  // The factory is a mere token here: the address of starts makes it non-null, and none of these
  // hooks looks through it.
  side.createFactory = [] { return reinterpret_cast<EventActorFactory*>(&starts); };
  side.destroyFactory = [](EventActorFactory*) {};
  side.notifyTalkStart = [](EventActorFactory*, std::int32_t chara, std::uint8_t flag, std::int32_t value,
                            std::uint32_t nameId) {
    starts.push_back({chara, flag, value, nameId});
    return 1;
  };
  side.notifyTalkEnd = [](EventActorFactory*) { ++ends; };
  // The invoker makes its factory with the table installed when it first
  // needs one: a fresh manager.
  root_.destroyChildren();
  setEventActorSide(&side);
  manager_ = EventManager::createInstance(&root_);
  invoker_ = EventInvoker::getInstance();
  message::appendData talk;
  // The integers go in the order character, value, name id; the flag travels apart as a bool. The
  // hook takes the flag second, so the two orders differ.
  for (std::int32_t v : {7, 2, 99}) talk.intsB.push(v);
  talk.pushBool(true);
  post(EventManager::kCodeTalkStart, talk);
  post(EventManager::kCodeTalkStart);  // absent items read 0
  post(EventManager::kCodeTalkEnd);
  frame(kDt);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].chara, 7);
  EXPECT_EQ(starts[0].flag, 1);
  EXPECT_EQ(starts[0].value, 2);
  EXPECT_EQ(starts[0].nameId, 99u);
  EXPECT_EQ(starts[1].chara, 0);
  EXPECT_EQ(starts[1].flag, 0);
  EXPECT_EQ(ends, 1);
  // The manager goes while the table it worked with is still installed. The table is a local of
  // this test, so its pointer is then taken back.
  root_.destroyChildren();
  setEventActorSide(nullptr);
}

TEST_F(EventModeTest, WithoutAcknowledgementsTheEntryGoesOnAfterItsTimeoutAndRecordsThePlayingEvents) {
  ovn::COREDUMPED_INFO record;
  // The record is on this test's stack, so the global pointer is cleared again on the last line.
  ovn::COREDUMPED_INFO::current.store(&record);
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 1, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  ASSERT_TRUE(invoker_->startEvent("ev_block", 0, false, 0));
  // Read after the start, so it is the slot the next name goes into. The timeout must fill just
  // this slot.
  const std::int32_t before = record.recentNames.writeIndex;  // the start records it once
  // 49.9 s of frames: still entering. (The actor and gadget managers do
  // not exist here.)
  frame(kDt);
  // With the frame above this makes 499 frames, or 49.9 s. The two frames after the checks bring
  // it to 50.1 s, so the limit is pinned between those two times.
  for (int i = 0; i < 498; ++i) frame(kDt);
  EXPECT_EQ(invoker_->eventMode(), 1);
  EXPECT_FALSE(invoker_->isEventCameraStarted());
  frame(kDt);
  frame(kDt);
  EXPECT_TRUE(invoker_->isEventCameraStarted());
  frame(kDt);
  EXPECT_EQ(invoker_->eventMode(), 2);
  // Exactly one name was added since the start. The expected index comes from the ring's own
  // advance() and not from before + 1.
  EXPECT_EQ(record.recentNames.writeIndex, ovn::RecentNameRing::advance(before));
  EXPECT_STREQ(record.recentNames.names[before], "ev_block");
  ovn::COREDUMPED_INFO::current.store(nullptr);
}

TEST_F(EventModeTest, AStartGateWithoutItsAnswerOpensAfterTheTimeoutWithANotice) {
  addEvent("ev_block", "", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  enterMode("ev_block");
  ASSERT_TRUE(runUntilMode(0, 10));
  ASSERT_TRUE(invoker_->isStartGateSet());
  // The loop leaves early if the gate opens too soon, and the next check then fails. 499 frames
  // are 49.9 s from the mode's end; two more must open the gate.
  for (int i = 0; i < 499 && invoker_->isStartGateSet(); ++i) frame(kDt);
  EXPECT_TRUE(invoker_->isStartGateSet());
  frame(kDt);
  frame(kDt);
  EXPECT_FALSE(invoker_->isStartGateSet());
  EXPECT_EQ(ovn::test::countErrorNotices("[warning][EventInvoker] no 100006", true), 1);
}

TEST_F(EventModeTest, TheScreenFadeHoldsTheModeAndEndsWith100039) {
  addEvent("ev_block", "", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  // A negative first time: active at once, over at the next update with a
  // positive frame time.
  message::appendData fade;
  // The payload is the colour, then the two fade times. The colour's top bit is set, so it needs
  // the cast to go in as a signed integer.
  fade.pushInt(static_cast<std::int32_t>(0xFF000000u));
  fade.pushFloat(-1.0f);
  fade.pushFloat(0.5f);
  post(EventInvoker::kCodeScreenFade, fade);
  // Delivery and update are run by hand with zero time in place of frame(), to show that an update
  // without elapsed time does not end the fade.
  messages_->dispatchMain(0.0f);
  EXPECT_TRUE(invoker_->isScreenFadeActive());
  manager_->execute(0.0f);
  EXPECT_TRUE(invoker_->isScreenFadeActive());
  frame(kDt);
  EXPECT_FALSE(invoker_->isScreenFadeActive());
  frame(kDt);
  EXPECT_EQ(seen(EventInvoker::kCodeScreenFadeDone).size(), 1u);

  // A fade of 1 s while the event ends keeps the mode leaving.
  enterMode("ev_block");
  message::appendData slow = fade;
  slow = {};
  slow.pushInt(0);
  slow.pushFloat(1.0f);
  slow.pushFloat(-1.0f);
  // The tag 6 sets this request apart from the first one, which had the default -1.
  post(EventInvoker::kCodeScreenFade, slow, 6);
  ASSERT_TRUE(runUntilMode(3, 10));
  // Two more frames in mode 3 show that the mode really waits for the fade and is not just passing
  // through.
  frame(kDt);
  frame(kDt);
  EXPECT_EQ(invoker_->eventMode(), 3);
  // The fade lasts 1 s, or 10 frames, and some have already run, so 12 frames leave room for its
  // end and the mode's last step.
  EXPECT_TRUE(runUntilMode(0, 12));
  frame(kDt);
  ASSERT_EQ(seen(EventInvoker::kCodeScreenFadeDone).size(), 2u);
  // Each end carries its request's tag: a query takes only answers of its
  // own tag.
  EXPECT_EQ(seen(EventInvoker::kCodeScreenFadeDone)[0].data.tag, -1);
  EXPECT_EQ(seen(EventInvoker::kCodeScreenFadeDone)[1].data.tag, 6);
}

TEST_F(EventModeTest, RequestsAreAnsweredAtTheModesEndOrAtOnceWhenNothingStarts) {
  addEvent("ev_req", "test_pushCommand(0, 0, 0, 0.3, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_req"});
  // The request names the entry, not the event; this is the link from ENTRY_REQ to ev_req.
  invoker_->addEntry("ENTRY_REQ", "ev_req");
  manager_->addCharaSpawn("spawn_seven", 7);
  manager_->setStageEventConfig(ovn::crc32String("hero"), "HERO_NAME", 1, 0);
  message::appendData request;
  // The ids are the entry, then a key, its value and a second key. KEY_A takes the id "hero",
  // which the stage config turns into HERO_NAME. KEY_B takes the integer 7, which the spawn table
  // turns into spawn_seven.
  request.pushId(ovn::crc32String("ENTRY_REQ"));
  request.pushId(ovn::crc32String("KEY_A"));
  request.pushId(ovn::crc32String("hero"));
  request.pushId(ovn::crc32String("KEY_B"));
  request.pushInt(7);
  post(EventInvoker::kCodeEventRequest, request);
  frame(kDt);
  EventTask* started = task("ev_req");
  EXPECT_EQ(started->triggerKind(), 13);
  EXPECT_STREQ(started->replaceTextOf(ovn::crc32String("KEY_A")), "HERO_NAME");
  EXPECT_STREQ(started->replaceTextOf(ovn::crc32String("KEY_B")), "spawn_seven");

  // An unknown event answers its own request at once, not the pending one.
  message::appendData unknown;
  unknown.pushId(ovn::crc32String("ev_none"));
  post(EventInvoker::kCodeEventRequest, unknown);
  // The first frame delivers the request and posts its answer, the second delivers that answer.
  // ev_req is still entering, so its own request stays open.
  frame(kDt);
  frame(kDt);
  EXPECT_EQ(seen(EventInvoker::kCodeEventRequestDone).size(), 1u);
  acknowledge();
  ASSERT_TRUE(runUntilMode(2, 10));
  EXPECT_EQ(seen(EventInvoker::kCodeEventRequestDone).size(), 1u);  // the unknown one
  ASSERT_TRUE(runUntilMode(0, 20));
  // The mode's end posts the answer to ev_req's request, and this frame delivers it: one for the
  // unknown event and one for this make 2.
  frame(kDt);
  EXPECT_EQ(seen(EventInvoker::kCodeEventRequestDone).size(), 2u);
}

TEST_F(EventModeTest, SpecialEventsPlayForTheirActorOnThisMachineOnly) {
  addEvent(EventInvoker::kPlay3dEventName, "test_pushCommand(0, 0, 0, 1, 0)");
  // The list is empty, yet the task exists afterwards: the 3D play event is loaded without being
  // asked for.
  loadEvents({});
  ASSERT_NE(task(EventInvoker::kPlay3dEventName), nullptr);
  const std::uint32_t actorId = ovn::crc32String("ch002");
  // Posts a special event request and runs the frame that handles it. An answer is posted in that
  // frame, so callers need one more to hear it.
  auto special = [&](std::uint32_t nameId, std::int32_t memberMask, std::int32_t tag = -1) {
    message::appendData data;
    data.pushId(nameId);
    data.intsB.push(2);  // variation
    data.intsB.push(memberMask);
    data.bools.push(1);
    data.bools.push(0);  // first flag clear
    data.bools.push(1);  // skipping off
    post(EventInvoker::kCodeSpecialEvent, data, tag);
    frame(kDt);
  };

  // Online, a mask without this member (0) only answers.
  ASSERT_NE(NetMatching::createInstance(), nullptr);
  // The mask has one bit per member: 0x2 is member 1, and this machine is member 0. The event
  // stays loaded and skipping stays allowed.
  special(actorId, 0x2, 3);
  EXPECT_EQ(task(EventInvoker::kPlay3dEventName)->state(), EventTask::kStateLoaded);
  EXPECT_EQ(manager_->skipAllowed_, 1);
  frame(kDt);
  ASSERT_EQ(seen(EventInvoker::kCodeSpecialDone).size(), 1u);
  EXPECT_EQ(seen(EventInvoker::kCodeSpecialDone)[0].data.tag, 3) << "the answer carries the request's tag";
  // Puts the test back offline for the requests that follow.
  NetMatching::destroyInstance();

  // No such actor: answered, nothing starts.
  special(ovn::crc32String("nobody"), 0x1);
  frame(kDt);
  EXPECT_EQ(seen(EventInvoker::kCodeSpecialDone).size(), 2u);
  EXPECT_EQ(task(EventInvoker::kPlay3dEventName)->state(), EventTask::kStateLoaded);

  special(actorId, 0x1);
  EventTask* play = task(EventInvoker::kPlay3dEventName);
  EXPECT_TRUE(play->isPlaying());
  EXPECT_EQ(play->triggerKind(), 1);
  // The request's third bool turns skipping off for as long as 100023 does not give it back.
  EXPECT_EQ(manager_->skipAllowed_, 0);
  EXPECT_STREQ(play->replaceTextOf(ovn::crc32String(EventInvoker::kSpecialActorKey)), "ch002_actor");
  const CommandValueList* values = play->findArgument(10, 11);
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->intCount(), 2u);
  EXPECT_EQ(values->getInt(0), 1);
  // The id is stored as a signed integer, so it is cast back before the comparison.
  EXPECT_EQ(static_cast<std::uint32_t>(values->getInt(1)), actorId);
  EXPECT_STREQ(values->getString(0), "sp_ch002b");

  // 100023 for this member allows skipping again.
  message::appendData other;
  // Member 3 is not this machine, so its message must leave skipping off; the one for member 0
  // then turns it on.
  other.intsB.push(3);
  post(EventInvoker::kCodeSkipAllowedAgain, other);
  frame(kDt);
  EXPECT_EQ(manager_->skipAllowed_, 0);
  message::appendData mine;
  mine.intsB.push(0);
  post(EventInvoker::kCodeSkipAllowedAgain, mine);
  frame(kDt);
  EXPECT_EQ(manager_->skipAllowed_, 1);
}

TEST_F(EventModeTest, TheHudShowsDuringTheEventModeWhileATriggerKind5EventPlays) {
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 5, 0)", "setCoroutineNormalFlag()");
  addEvent("ev_hud", "test_pushCommand(0, 0, 0, 0.3, 0)");
  loadEvents({"ev_block", "ev_hud"});
  enterMode("ev_block");
  frame(kDt);
  EXPECT_FALSE(manager_->isHudAllowed());
  // The second argument is the trigger kind. Kind 5 brings the HUD back although ev_block still
  // holds the mode.
  ASSERT_TRUE(invoker_->startEvent("ev_hud", 5, false, 0));
  frame(kDt);
  EXPECT_TRUE(manager_->isHudAllowed());
  // Six frames let ev_hud run out while ev_block plays on. The HUD goes again, so it depends on
  // the kind 5 event playing now, not on its having been started.
  for (int i = 0; i < 6; ++i) frame(kDt);
  EXPECT_FALSE(invoker_->isEventRunning("ev_hud"));
  EXPECT_FALSE(manager_->isHudAllowed());
}

TEST_F(EventModeTest, AStageResetInMidEventHandsEverythingBack) {
  enemyStop_ = false;
  addEvent("ev_block", "test_pushCommand(0, 0, 0, 5, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  enterMode("ev_block");
  EXPECT_TRUE(enemyStop_);
  // No frame runs between the reset and the checks: everything is given back inside the call,
  // without the leaving pass a normal end goes through.
  manager_->resetStage();
  EXPECT_EQ(invoker_->eventMode(), 0);
  EXPECT_FALSE(enemyStop_);
  EXPECT_TRUE(manager_->isAreaLoadEnabled());
}

}  // namespace event_mode_test
}  // namespace vask::test
