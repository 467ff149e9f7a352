// An event task's actors: made and shared through the invoker's factory
// under the task's replacement texts, logged, and released when the event
// ends; the task's start marks its event id in the event manager.
#include <gtest/gtest.h>

#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

constexpr float kTaskActorFrame = 0.25f;
constexpr std::int32_t kFreeKind = 5;

class EventTaskActorTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
  }
  // ev001 runs for one second of its clock.
  EventTask* startRunningEvent() {
    addEvent("ev001", "test_pushCommand(0, 0, 0, 1.0, 0)");
    loadEvents({"ev001"});
    EventTask* ev = task("ev001");
    EXPECT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
    frame(kTaskActorFrame);
    EXPECT_EQ(ev->state(), EventTask::kStateRunning);
    return ev;
  }
};

TEST_F(EventTaskActorTest, RegisteredActorsAreSharedThroughTheReplacementTextsAndGoWithTheEvent) {
  EventTask* ev = startRunningEvent();
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(manager_->isIdMarked(ovn::crc32String("ev001")));

  EXPECT_EQ(ev->findActorByName(kFreeKind, "CALLDER", 3), nullptr);  // finding makes nothing
  EXPECT_EQ(ev->actorLogCount(), 0u);
  EventActor* caller = ev->registerActor(kFreeKind, "CALLDER", 3, 0);
  ASSERT_NE(caller, nullptr);
  EXPECT_TRUE(caller->name().equals("CALLDER"));
  EXPECT_EQ(ev->findActorByName(kFreeKind, "CALLDER", 3), caller);
  EXPECT_EQ(ev->findActorByName(kFreeKind, "CALLDER", 4), nullptr);

  // A key of the replacement texts stands for its text, by name and by id.
  ev->setReplaceText("SP_KEY", "CALLDER");
  EXPECT_EQ(ev->registerActor(kFreeKind, "SP_KEY", 3, 0), caller);
  EXPECT_EQ(ev->findActorByName(kFreeKind, "SP_KEY", 3), caller);
  EXPECT_EQ(ev->findActorByHash(kFreeKind, ovn::crc32String("SP_KEY"), 3), caller);
  EXPECT_EQ(ev->actorLogCount(), 2u);

  // The shared camera is found, logged, and never released.
  EventActor* camera = ev->registerActor(EventInvoker::kCameraActorKind, "CAMERA", -1, 0);
  EXPECT_EQ(camera, invoker_->camera());
  EXPECT_EQ(ev->registerActor(11, "NOTHING", 0, 0), nullptr);  // a kind nobody makes is not logged
  EXPECT_EQ(ev->actorLogCount(), 3u);

  ev->releaseActor(kFreeKind, "SP_KEY", 3);
  EXPECT_EQ(ev->actorLogCount(), 2u);
  frame(kTaskActorFrame);
  EXPECT_EQ(ev->findActorByName(kFreeKind, "CALLDER", 3), caller);  // one count is left

  for (int i = 0; i < 10 && ev->state() == EventTask::kStateRunning; ++i) frame(kTaskActorFrame);
  EXPECT_EQ(ev->state(), EventTask::kStateFinished);
  EXPECT_EQ(ev->actorLogCount(), 0u);
  frame(kTaskActorFrame);
  EXPECT_EQ(invoker_->findActorByHash(kFreeKind, ovn::crc32String("CALLDER"), 3), nullptr);
  EXPECT_EQ(invoker_->camera(), camera);
  EXPECT_EQ(ovn::test::countErrorNotices("EventActorFactory:", true), 0);  // no release below count 0
}

TEST_F(EventRuntimeTest, WithoutAFactoryARegisteredActorIsNullAndNotLogged) {
  addEvent("ev001", "test_pushCommand(0, 0, 0, 1.0, 0)");
  loadEvents({"ev001"});
  EventTask* ev = task("ev001");
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->registerActor(kFreeKind, "CALLDER", 0, 0), nullptr);
  EXPECT_EQ(ev->actorLogCount(), 0u);
  EXPECT_EQ(ev->findActorByName(kFreeKind, nullptr, 0), nullptr);
  ev->releaseActor(kFreeKind, nullptr, 0);
}

}  // namespace
}  // namespace vask::test
