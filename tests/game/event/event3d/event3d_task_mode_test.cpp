// A 3D cut scene inside the event runtime: its start waits for the event
// mode, and a character's scene played again and again alternates between
// the sections of "PATTERN1" and "PATTERN2".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_filter.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

// Counts its updates and does nothing else. The window of 0 to 300 is longer than the 20-frame cut
// below, so whether the count grows during a play depends on the filter of the act's section, not
// on the act's own frames.
class Event3dModeTestAct : public Event3dAct {
public:
  Event3dModeTestAct(Event3dSection* section) : Event3dAct(section, "action.test", 0, 300, 99) {}
  void readXml(ovn::XmlReader&) override {}
  void writeXml(ovn::XmlElement*) const override {}
  void start() override {}
  void end() override {}
  void update(float) override { ++updates; }
  void lateUpdate(float, float) override {}
  int updates = 0;
};

// The service lambdas capture nothing, so they reach the fixture's actor through this pointer.
// SetUp must set it before a scene resolves its main actor.
ovn::SharedRef* event3dModeTestActor = nullptr;

class Event3dTaskModeTest : public test::EventRuntimeTest {
protected:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override {
    EventRuntimeTest::SetUp();
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    ovn::makeShared(actor_, new int(0));
    services_.resolveMainActor = [](std::uint32_t, ovn::WeakHandle* out) {
      event3dModeTestActor->weakHandle(*out);
      return true;
    };
    event3dModeTestActor = &actor_;
    services_.getActorPose = [](const ovn::WeakHandle&, ovn::math::Vector4* p, ovn::math::Vector4* r) {
      *p = {};
      *r = {};
      return true;
    };
    // The same character for each handle, so the three plays below count as repeated plays of one
    // character.
    services_.getActorCharaId = [](const ovn::WeakHandle&) { return 12; };
    setEvent3dServices(&services_);
    // The pattern is global and would otherwise carry over from an earlier test. With false,
    // "PATTERN1" passes and "PATTERN2" does not.
    event3d_filter::selectPattern(false);
  }
  void TearDown() override {
    // The scene goes first, while the services it was given are still installed.
    task_.reset();
    setEvent3dServices(nullptr);
    EventRuntimeTest::TearDown();
  }
  void post(std::int32_t code) { message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, {}); }

  Event3dServices services_;
  ovn::SharedRef actor_;
  std::unique_ptr<Event3dTask> task_;
};

TEST_F(Event3dTaskModeTest, TheStartWaitsForTheEventModeAndACharactersPlaysAlternateTheirPattern) {
  ovn::test::Event3dXmlDocument doc;
  ovn::test::Event3dXmlCut cut = ovn::test::event3dCut("c0", 0, 20);
  ovn::test::Event3dXmlSequence sequence;
  sequence.attributes = {{"name", "Lantern"}};
  sequence.sections.push_back({{{"name", "a"}, {"filterName", "PATTERN1"}}, {}});
  sequence.sections.push_back({{{"name", "b"}, {"filterName", "PATTERN2"}}, {}});
  cut.sequences.push_back(sequence);
  doc.cuts.push_back(cut);
  const std::string bytes = ovn::test::event3dDocument(doc);
  task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "en_chara",
                                              Event3dTask::kKindCharacter, 1, 0));
  Event3dSequence* seq = task_->getCut(0)->getSequences()[0];
  auto* first = new ("Event3dModeTestAct") Event3dModeTestAct(seq->getSections()[0]);
  auto* second = new ("Event3dModeTestAct") Event3dModeTestAct(seq->getSections()[1]);
  seq->getSections()[0]->addAction(first);
  seq->getSections()[1]->addAction(second);
  ASSERT_TRUE(task_->pollReady());

  // Outside the event mode the start waits.
  ASSERT_TRUE(task_->play({}, {}, 0, 0, "", "", "", -1));
  task_->execute(kDt);
  EXPECT_EQ(task_->getState(), Event3dTask::kStateStarting);
  EXPECT_TRUE(task_->isStarting());

  addEvent("ev_block", "test_pushCommand(0, 0, 0, 100, 0)", "setCoroutineNormalFlag()");
  loadEvents({"ev_block"});
  ASSERT_TRUE(invoker_->startEvent("ev_block", 0, false, 0));
  // At most 30 frames of 0.1 s, so three seconds of event time. All three acknowledgements are
  // posted after each frame, so the loop need not know which one is due.
  for (int i = 0; i < 30 && invoker_->eventMode() != 2; ++i) {
    frame(0.1f);
    post(EventInvoker::kCodeActorAckA);
    post(EventInvoker::kCodeActorAckB);
    post(EventInvoker::kCodeGadgetAck);
  }
  ASSERT_EQ(invoker_->eventMode(), 2);

  // The first play of character 12 keeps "PATTERN1", the next "PATTERN2",
  // then "PATTERN1" again.
  const int expectSecond[] = {0, 1, 0};
  // The first pass uses the play requested before the event mode was reached, which is still
  // waiting to start; later passes ask for their own.
  for (int play = 0; play < 3; ++play) {
    if (play > 0) {
      ASSERT_TRUE(task_->play({}, {}, 0, 0, "", "", "", -1));
    }
    // The counts run on across the plays, so each play is judged by how much they grow.
    const int firstBefore = first->updates;
    const int secondBefore = second->updates;
    // The cut plays through frame 20 and ends at the execute that finds frame 21, about 22 passes;
    // 40 only bounds a scene that hangs. The break comes before the update, so nothing runs after
    // the play has ended.
    for (int i = 0; i < 40; ++i) {
      task_->execute(kDt);
      if (task_->getState() == Event3dTask::kStatePrepared) break;
      task_->update(kDt);
    }
    ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
    EXPECT_EQ(second->updates > secondBefore, expectSecond[play] == 1) << play;
    EXPECT_EQ(first->updates > firstBefore, expectSecond[play] == 0) << play;
  }
}

}  // namespace
}  // namespace vask
