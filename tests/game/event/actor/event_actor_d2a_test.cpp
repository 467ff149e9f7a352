// The D2a actor: its layout loaded under the event manager and ready in the
// third frame, the label cut to 63 characters, the layout operations only
// once it is ready, a missing name or file ending ready and invalid, and
// the actor made through the invoker holding a started event until ready.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/d2a_task.h"
#include "game/event/actor/event_actor_d2a.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/ui/simple_d2a.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

constexpr float kDt = 1.0f / 30.0f;

class EventActorD2aTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
    // "in" 0 to 10 and "out" 10 to 20 on a 30-frame timeline.
    const std::vector<std::uint8_t> bytes = ovn::test::writeD2bTimeline({{"in", 0, 10}, {"out", 10, 20}});
    platform::file::addMemoryFile("caption.d2b", bytes.data(), bytes.size());
    loadEvents({});
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
  }
  // The tree's query pass over the manager's children (the layouts), then
  // the frame.
  void step() {
    manager_->queryChildren();
    frame(kDt);
    ovn::TaskBase::runPhase(manager_, ovn::TaskBase::kPhaseExecute, kDt);
    manager_->deleteDeadChildren();
  }
  // The layout task is still a live child of the manager.
  bool layoutLives(const SimpleD2a* layout) const {
    for (const ovn::TaskBase* child = manager_->firstChild(); child; child = child->nextSibling()) {
      if (child == layout) return !child->isDead();
    }
    return false;
  }
  EventActorD2a* make(const char* name) {
    return static_cast<EventActorD2a*>(invoker_->findActor(EventActorD2a::kKind, name, -1, 0));
  }
};

TEST_F(EventActorD2aTest, TheLayoutIsReadyInTheThirdFrameAndOnlyThenTakesOperations) {
  EventActorD2a* actor = make("caption");
  ASSERT_NE(actor, nullptr);
  EXPECT_STREQ(actor->fileName(), "caption.d2b");
  EXPECT_EQ(make("caption"), actor);  // one layout for both
  EXPECT_EQ(invoker_->actorFactory()->entryAt(0)->count, 2);
  int frames = 0;
  while (actor->loadState() != EventActorD2a::kReady && frames < 10) {
    // Before the layout is loaded nothing reaches it.
    actor->setActive(true);
    actor->playSection("in", nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(actor->isLayoutIdle());
    step();
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(actor->loadState(), EventActorD2a::kLoading);
    }
  }
  EXPECT_FALSE(invoker_->areAllActorsReady());
  step();
  ++frames;
  EXPECT_TRUE(invoker_->areAllActorsReady());
  // The third frame at the earliest: start, loaded, ready.
  EXPECT_GE(frames, 3);
  EXPECT_LE(frames, 6);
  EXPECT_TRUE(actor->isValid());
  SimpleD2a* layout = actor->layout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->label()[0], '\0');
  ASSERT_NE(layout->layout(), nullptr);
  EXPECT_EQ(layout->layout()->flags_ & ovn::D2aTask::kFlagDisplay, 0);

  // A label longer than SimpleD2a takes is cut, not refused.
  const std::string label(70, 'L');
  actor->playSection(label.c_str(), nullptr, 0, 1, 0, 0);
  EXPECT_EQ(std::string(layout->label()), label.substr(0, 63));
  EXPECT_FALSE(actor->isLayoutIdle());
  actor->playSection("in", "", 0, 0, 0, 0);
  EXPECT_STREQ(layout->label(), "in");
  for (int i = 0; i < 20 && !actor->isLayoutIdle(); ++i) step();
  EXPECT_TRUE(actor->isLayoutIdle());
  actor->setActive(false);
  EXPECT_EQ(layout->layout()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  actor->setActive(true);
  EXPECT_NE(layout->layout()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  actor->clearSections();

  // Released by both holders, the actor goes and kills its layout.
  invoker_->releaseActor(EventActorD2a::kKind, "caption", -1);
  invoker_->releaseActor(EventActorD2a::kKind, "caption", -1);
  EXPECT_TRUE(layoutLives(layout));
  step();
  EXPECT_EQ(invoker_->findActorByHash(EventActorD2a::kKind, ovn::crc32String("caption"), -1), nullptr);
  EXPECT_FALSE(layoutLives(layout));
}

TEST_F(EventActorD2aTest, NoNameOrNoFileEndsReadyAndInvalidWithANotice) {
  struct Case {
    const char* name;
    const char* notice;
    int framesToReady;
  };
  for (const Case& c : {Case{"", "[EventActorD2a]filename NULL", 2},
                        Case{"missing", "[EventActorD2a]missing.d2b could not be loaded", 4}}) {
    SCOPED_TRACE(c.name);
    EventActorD2a* actor = make(c.name);
    ASSERT_NE(actor, nullptr);
    int frames = 0;
    while (!invoker_->areAllActorsReady() && frames < 10) {
      step();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToReady);
    EXPECT_EQ(actor->loadState(), EventActorD2a::kFailed);
    EXPECT_FALSE(actor->isValid());
    EXPECT_FALSE(invoker_->areAllActorsValid());
    EXPECT_TRUE(ovn::test::hasErrorNotice(c.notice));
    // Every layout operation is ignored.
    actor->playSection("in", nullptr, 0, 0, 0, 0);
    actor->setText("t_text", u"text");
    actor->setPosition({1.0f, 2.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(actor->isLayoutIdle());
    invoker_->releaseActor(EventActorD2a::kKind, c.name, -1);
    step();
  }
}

TEST_F(EventActorD2aTest, AStartedEventWaitsForItsLayoutAndNotForOneThatFailed) {
  addEvent("ev_caption", "test_pushCommand(0, 0, 0, -1, 0)");
  addEvent("ev_missing", "test_pushCommand(0, 0, 0, -1, 0)");
  loadEvents({"ev_caption", "ev_missing"});
  for (const char* name : {"caption", "missing"}) {
    SCOPED_TRACE(name);
    const std::string id = std::string("ev_") + name;
    make(name);
    ASSERT_TRUE(invoker_->startEvent(id.c_str(), 5, false, 0));
    EventTask* ev = task(id.c_str());
    ASSERT_NE(ev, nullptr);
    step();
    EXPECT_EQ(ev->state(), EventTask::kStateStarting);
    int frames = 1;
    while (ev->state() == EventTask::kStateStarting && frames < 10) {
      step();
      ++frames;
    }
    EXPECT_EQ(ev->state(), EventTask::kStateRunning);
    EXPECT_LE(frames, 6);
    invoker_->releaseActor(EventActorD2a::kKind, name, -1);
  }
}

}  // namespace
}  // namespace vask::test
