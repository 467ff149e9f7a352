// The gadget actor over gadgets of a group of the gadget manager: binding
// by group and index, the loading wait, the interpolation refusals, the
// situations, degrees, the motion speeds and the matrix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/database/gadget_db.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_gadget.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/event/actor/event_actor_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// A gadget that records what the actor asks of it and finishes loading
// when told.
class RecordingGadget final : public GadgetBase {
public:
  // The group is the parent task and its id is passed along, which ties the gadget to the group
  // that the actor looks up by name.
  RecordingGadget(ovn::TaskBase* group, const char* name, std::uint32_t groupId)
      : GadgetBase(group, name, kCategoryGadget, groupId, 1) {}
  // Stands in for the end of loading: while this is false, the actor's setup does not finish.
  bool query() override { return loaded; }
  void setSituationState(std::int32_t state) override { calls.push_back("state " + std::to_string(state)); }
  void resetSituation() override { calls.push_back("reset"); }
  void setGimmickSwitch(bool on) override { calls.push_back(on ? "switch on" : "switch off"); }
  // The two unnamed arguments are not recorded, so no test checks them. The start is cut to a
  // whole number, and std::to_string writes the speed with six decimals, which is why the expected
  // strings read "at 1.000000".
  void playGadgetMotion(std::int32_t motion, float start, float, bool loop, bool, float speed) override {
    calls.push_back("play " + std::to_string(motion) + " from " + std::to_string(static_cast<int>(start)) +
                    (loop ? " looped" : "") + " at " + std::to_string(speed));
  }
  void stopGadgetMotion() override { calls.push_back("stop"); }

  bool loaded = true;
  // Kept in call order, so comparing the whole list also shows that no further call was made.
  std::vector<std::string> calls;
};

GadgetData record(std::int32_t type, std::int32_t kind, const char* name) {
  GadgetData data;
  data.type = type;
  data.kind = kind;
  // Copies at most one byte less than the field holds, so a longer name is cut.
  std::strncpy(data.name, name, sizeof data.name - 1);
  return data;
}

class EventActorGadgetTest : public EventActorFixture {
protected:
  void SetUp() override {
    EventActorFixture::SetUp();
    ASSERT_NE(GadgetManager::createInstance(root_), nullptr);
    // The name DOORS is what the tests pass to create, where other kinds take a character's name.
    group_ = GadgetManager::getInstance()->addGroup("DOORS");
    ASSERT_NE(group_, nullptr);
  }
  // Only the pointer to the record is stored, so the record must stay alive as long as the
  // gadget's data is read. Null gives a gadget without a record.
  RecordingGadget* addGadget(const GadgetData* data) {
    auto* gadget = new ("RecordingGadget")
        RecordingGadget(group_, ("g" + std::to_string(made_++)).c_str(), group_->id());
    gadget->gadgetData_ = data;
    return gadget;
  }
  // A bound actor of the group's gadget at index, its task run once.
  EventActorGadget* bound(std::int32_t index) {
    // Run before create, so that a gadget added just now has had its task run when the actor binds
    // to it. The update afterwards sets the actor up.
    ovn::test::runExecuteFrame(root_, kFrame);
    auto* actor = static_cast<EventActorGadget*>(factory_.create(EventActorGadget::kKind, "DOORS", index, 0));
    factory_.update(kFrame);
    return actor;
  }

  EventActorFactory factory_;
  GadgetGroup* group_ = nullptr;
  // Numbers the gadget names g0, g1 and so on, which keeps them distinct within the group.
  int made_ = 0;
};

TEST_F(EventActorGadgetTest, ALoadingGadgetKeepsSetupFalseAndAMissingOneIsReadyAndInvalid) {
  RecordingGadget* gadget = addGadget(nullptr);
  gadget->loaded = false;
  ovn::test::runExecuteFrame(root_, kFrame);
  EventActor* actor = factory_.create(EventActorGadget::kKind, "DOORS", 0, 0);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->index(), 0);
  // Binding happens in create, so the actor is valid while its gadget is still loading; only
  // readiness waits.
  EXPECT_TRUE(actor->isValid());
  factory_.update(kFrame);
  EXPECT_FALSE(factory_.areAllReady());
  gadget->loaded = true;
  // The gadget's task runs before the factory's update, in the same order as in bound().
  ovn::test::runExecuteFrame(root_, kFrame);
  factory_.update(kFrame);
  EXPECT_TRUE(factory_.areAllReady());

  // No gadget at that index, or no such group.
  EventActor* past = factory_.create(EventActorGadget::kKind, "DOORS", 1, 0);
  EventActor* none = factory_.create(EventActorGadget::kKind, "NO_GROUP", 0, 0);
  factory_.update(kFrame);
  // With no gadget bound there is nothing to wait for. A caller that waits for readiness gets
  // through and has to ask for validity separately.
  EXPECT_TRUE(factory_.areAllReady());
  EXPECT_FALSE(past->isValid());
  EXPECT_FALSE(none->isValid());
  EXPECT_STREQ(static_cast<EventActorGadget*>(none)->getSituationName(), "UNKNOWN");
  EXPECT_FALSE(factory_.areAllValid());
}

TEST_F(EventActorGadgetTest, TimedMovesAreRefusedWithANoticeEach) {
  addGadget(nullptr);
  EventActorGadget* actor = bound(0);
  actor->setPosition({1.0f, 2.0f, 3.0f, 0.0f}, 0.0f);
  const Vector4 to{9.0f, 9.0f, 9.0f, 0.0f};
  actor->interpolateMove(to, to, 1.0f, 0);
  actor->interpolatePositionStart(to, 1.0f);
  actor->interpolatePositionStop();
  actor->interpolateRotationStart(to, 1.0f);
  actor->interpolateRotationStop();
  actor->interpolateScaleStart(to, 1.0f);
  actor->interpolateScaleStop();
  // One notice for interpolateMove and one each for the start and stop of position, rotation and
  // scale: 1 + 3 * 2 = 7. The stops are refused too, although nothing was started.
  EXPECT_EQ(ovn::test::countErrorNotices(EventActorGadget::kNoInterpolation), 7);
  // Still the 1 set at the start, not the 9 of the refused moves.
  EXPECT_EQ(actor->getPosition().x, 1.0f);
  EXPECT_EQ(actor->getRotation().x, 0.0f);
}

TEST_F(EventActorGadgetTest, SituationsOfGimmicksAndTheRefusals) {
  const GadgetData gimmick = record(GadgetGroup::kTypeGimmick, 5, "GATE");
  const GadgetData warp = record(GadgetGroup::kTypeParmanent, GadgetGroup::kKindWarpHole, "HOLE");
  const GadgetData lamp = record(GadgetGroup::kTypeAccessories, 3, "LAMP");
  struct Case {
    const GadgetData* data;
    std::int32_t situation;
    std::vector<std::string> calls;
    // The state of ready_ after the change, having been set to 1 before it.
    bool readyAfter;
    const char* notice;
  };
  // For a gimmick, situation 0 sets the state and then resets, 1 only sets the state, 2 goes
  // through the switch, and 3 calls nothing on the gadget but clears ready_. Situation 4 is
  // refused by its number. The warp hole is accepted without being of the gimmick type, while the
  // accessory is refused by its record's name.
  const Case cases[] = {
      {&gimmick, 0, {"state 0", "reset"}, true, nullptr},
      {&gimmick, 1, {"state 1"}, true, nullptr},
      {&gimmick, 2, {"switch off"}, true, nullptr},
      {&gimmick, 3, {}, false, nullptr},
      {&gimmick, 4, {}, true, "Invalid Gadget Situation[4]"},
      {&warp, 1, {"state 1"}, true, nullptr},
      {&lamp, 0, {}, true, "Change Situation can use Gimmick ONLY[LAMP]"},
  };
  std::int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data->name << " " << c.situation);
    // Without this, a notice from an earlier case could satisfy a later check or spoil the count
    // of 0.
    ovn::test::clearErrorNotices();
    RecordingGadget* gadget = addGadget(c.data);
    // The gadgets of earlier cases stay in the group, so each new one stands one index further:
    // case 0 binds index 0, case 1 binds index 1.
    EventActorGadget* actor = bound(index++);
    ASSERT_TRUE(actor->isValid());
    // Both flags start from a known 1, so the checks below see only what changeSituation did.
    gadget->setReady(1);
    gadget->enabled_ = 1;
    actor->changeSituation(c.situation);
    EXPECT_EQ(gadget->calls, c.calls);
    EXPECT_EQ(gadget->ready_ != 0, c.readyAfter);
    EXPECT_EQ(gadget->enabled_, 1);  // situation 3 clears the active flag only
    if (c.notice) {
      EXPECT_TRUE(ovn::test::hasErrorNotice(c.notice));
    } else {
      EXPECT_EQ(noticeCount(), 0u);
    }
  }
  // Index 0 is the gadget of the first case, so the answers below come from the GATE record, with
  // its kind 5.
  EventActorGadget* first = static_cast<EventActorGadget*>(factory_.find(3, ovn::crc32String("DOORS"), 0));
  EXPECT_STREQ(first->getSituationName(), "GIMMICK");
  EXPECT_TRUE(first->isBreakableGadget());
  EXPECT_EQ(first->getGadgetKind(), 5);
}

TEST_F(EventActorGadgetTest, DegreesMotionSpeedsAndTheShownAndActiveFlags) {
  RecordingGadget* gadget = addGadget(nullptr);
  EventActorGadget* actor = bound(0);
  // False means degrees: 90 becomes pi / 2 on the gadget, and the 7 in w is dropped to 0. With
  // true, below, the 1 is stored as it is.
  actor->setRotation({90.0f, 0.0f, 0.0f, 7.0f}, false);
  EXPECT_FLOAT_EQ(gadget->getRotation().x, kPi / 2.0f);
  EXPECT_EQ(gadget->getRotation().y, 0.0f);
  EXPECT_EQ(gadget->getRotation().w, 0.0f);
  actor->setRotation({0.0f, 1.0f, 0.0f, 0.0f}, true);
  EXPECT_EQ(actor->getRotation().y, 1.0f);

  // A negative speed shows the first pose and stops there.
  actor->playGadgetMotion(2, -1.0f);
  actor->playGadgetMotion(3, 0.5f);
  // Speed -1 becomes a play at speed 1 from frame 0 followed by a stop, while 0.5 is passed on
  // unchanged and not stopped.
  EXPECT_EQ(gadget->calls, (std::vector<std::string>{"play 2 from 0 at 1.000000", "stop", "play 3 from 0 at 0.500000"}));

  // Clears both flags, so the actor is hidden as well as inactive; setVisible below leaves ready_
  // alone.
  actor->setActive(false);
  EXPECT_EQ(gadget->enabled_, 0);
  EXPECT_EQ(gadget->ready_, 0);
  EXPECT_FALSE(gadget->isActorActive());
  EXPECT_FALSE(actor->isVisible());
  actor->setActive(true);
  EXPECT_EQ(gadget->ready_, 1);
  actor->setVisible(false);
  EXPECT_FALSE(actor->isVisible());
  EXPECT_EQ(gadget->ready_, 1);  // shown flag only
}

TEST_F(EventActorGadgetTest, TheMatrixScalesItsRowsExceptForMarkersAndTheDirectionFollowsTheRotation) {
  const GadgetData plain = record(GadgetGroup::kTypeGimmick, 5, "GATE");
  const GadgetData marker = record(GadgetGroup::kTypeParmanent, GadgetGroup::kKindMarker, "MARK");
  for (const GadgetData* data : {&plain, &marker}) {
    RecordingGadget* gadget = addGadget(data);
    // The plain gadget from the first pass stays in the group at index 0, so the marker is found
    // at index 1.
    EventActorGadget* actor = bound(data == &plain ? 0 : 1);
    actor->setRotation({0.0f, 90.0f, 0.0f, 0.0f}, false);
    actor->setScale({2.0f, 3.0f, 4.0f, 0.0f});
    actor->setPosition({5.0f, 6.0f, 7.0f, 0.0f}, 1.0f);
    // The marker keeps its scale too; only its matrix leaves the scale out.
    EXPECT_EQ(actor->getScale().y, 3.0f);
    const ovn::math::Matrix4 m = actor->getMatrix();
    // The z scale of 4 shows in the length of the plain gadget's z row, while the marker's row
    // keeps length 1.
    const float rowZ = data == &plain ? 4.0f : 1.0f;
    // A quarter turn about y takes +z to +x.
    EXPECT_NEAR(m.row[2].x, rowZ, 1e-5f) << data->name;
    // The position row is not scaled: y stays 6, not 6 * 3, and w is 1 although the position was
    // set with w 0.
    EXPECT_EQ(m.row[3].y, 6.0f);
    EXPECT_EQ(m.row[3].w, 1.0f);
    // Length 1 for both gadgets, so the scale of 4 does not reach the direction.
    EXPECT_NEAR(actor->getDirection().x, 1.0f, 1e-5f);
    EXPECT_NEAR(actor->getDirection().z, 0.0f, 1e-5f);
    (void)gadget;
  }
  // The gadget goes: the actor is invalid and answers its defaults.
  EventActorGadget* actor = static_cast<EventActorGadget*>(factory_.find(3, ovn::crc32String("DOORS"), 0));
  // Removed behind the actor's back: the factory still lists the actor, which has to notice by
  // itself that its gadget is gone.
  manager_->removeActor(actor->getGadget());
  EXPECT_FALSE(actor->isValid());
  EXPECT_EQ(actor->getMatrix().row[3].y, 0.0f);
  EXPECT_EQ(actor->getGadgetKind(), -1);
  // Nothing is checked for this call; it only has to return without a gadget.
  actor->setScale({1.0f, 1.0f, 1.0f, 0.0f});
  actor->changeSituation(0);
  // The brackets are empty because there is no record left to take a name from.
  EXPECT_TRUE(ovn::test::hasErrorNotice("Change Situation can use Gimmick ONLY[]"));
}

}  // namespace
}  // namespace vask::test
