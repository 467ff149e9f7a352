// The controller base: its start-up hand-over, the driver's gate on the
// owner's flags, the input record's setters and clearing, ControllerNone.
#include "game/chara/control/controller_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "tests/game/chara/control/fake_controller_owner.h"

namespace vask {
namespace {

using ovn::math::Vector4;

using FakeOwner = test::FakeControllerOwner;

// Presses a command and pushes the stick every input step.
class PushingController final : public ControllerBase {
public:
  explicit PushingController(ControllerOwner* owner) : ControllerBase(owner, CON_PAD) {}
  void onUpdate(float) override {
    ++updates;
    // Command 7 and a stick of 0.5 along y are the marks by which the tests tell that this step
    // ran.
    getCommandInput().setCommand(7);
    setStick(0.5f, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  }
  void onPausedUpdate(float) override { ++pausedUpdates; }
  bool isStartingUp() override { return busy; }
  void onStartUp() override { ++startUps; }
  int updates = 0;
  int pausedUpdates = 0;
  int startUps = 0;
  bool busy = false;
};

// The owner's draw step may run on a distribution thread beside other
// actors' updates: a controller's draw can change nothing of its own.
static_assert(std::is_same_v<decltype(&ControllerBase::draw), void (ControllerBase::*)(float) const>);

TEST(InputRecord, StickAmountIsClampedAndTheOldValueKept) {
  struct Case {
    float in;
    float stored;
  };
  // The last row matters because NaN fails every ordered comparison, so a plain min/max clamp
  // could let it through; it has to be stored as 0.
  const Case cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}};
  InputRecord record;
  EXPECT_EQ(record.rawStick.z, 1.0f);  // a new record holds (0, 0, 1, 0)
  float previous = 0.0f;
  for (const Case& c : cases) {
    record.setStickAmount(c.in);
    EXPECT_EQ(record.stickAmount, c.stored) << c.in;
    // Each call moves the stored, clamped value to the previous field: after 1.7 the next call
    // leaves 1.0 there, not 1.7.
    EXPECT_EQ(record.prevStickAmount, previous) << c.in;
    previous = c.stored;
  }
}

TEST(ControllerBase, KindNamesAndMasks) {
  EXPECT_STREQ(kindName(CON_NONE), "CON_NONE");
  EXPECT_STREQ(kindName(CON_AGING), "CON_AGING");
  EXPECT_STREQ(kindName(13), "CON_AI_BOSS_FEELER");
  // Numbers outside the named kinds, above or below, give an empty string, not a null pointer.
  EXPECT_STREQ(kindName(19), "");
  EXPECT_STREQ(kindName(-1), "");
  ControllerBase support(nullptr, CON_SUPPORT_HERO);
  EXPECT_TRUE(support.isSupport());
  EXPECT_EQ(support.getKindMask(), 1u << CON_SUPPORT_HERO);
  ControllerBase network(nullptr, CON_NETWORK);
  EXPECT_TRUE(network.isNetworkController());
  EXPECT_FALSE(network.isEnemyController());
}

TEST(ControllerBase, NoInputInTheFrameTheStartUpCompletes) {
  FakeOwner owner;
  PushingController controller(&owner);
  controller.busy = true;
  controller.update(0.1f);
  controller.update(0.1f);
  EXPECT_EQ(controller.getStartState(), ControllerBase::kStartingUp);
  controller.busy = false;
  controller.update(0.1f);  // the hand-over, no input yet
  EXPECT_EQ(controller.startUps, 1);
  EXPECT_EQ(controller.getStartState(), ControllerBase::kRunning);
  EXPECT_EQ(controller.updates, 0);
  controller.update(0.1f);
  EXPECT_EQ(controller.updates, 1);
  // A restart sends the controller back through its start-up: the next update is spent on the
  // hand-over again, so startUps goes to 2 while updates stays at 1.
  controller.restart();
  controller.update(0.1f);
  EXPECT_EQ(controller.startUps, 2);
  EXPECT_EQ(controller.updates, 1);
}

TEST(ControllerBase, AnOwnerThatCannotTakeInputClearsItEveryFrame) {
  struct Case {
    bool active;
    bool suspended;
    bool controllable;
  };
  // Each row breaks just one condition: not active, suspended, not controllable. One is enough to
  // block the input.
  const Case cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const Case& c : cases) {
    FakeOwner owner;
    PushingController controller(&owner);
    // This first update is the hand-over and reads no input.
    controller.update(0.1f);
    controller.update(0.1f);  // one running frame with input
    ASSERT_EQ(controller.getCommandInput().command, 7);
    owner.active = c.active;
    owner.suspended = c.suspended;
    owner.controllable = c.controllable;
    controller.update(0.1f);
    // A reference, so the checks after the next update see the record as it is then.
    const InputRecord& input = controller.getCommandInput();
    EXPECT_EQ(input.command, 0);
    EXPECT_EQ(input.stickAmount, 0.0f);
    // The last real values stay in the previous fields for one frame.
    EXPECT_EQ(input.prevStickAmount, 0.5f);
    EXPECT_EQ(input.prevStickHeading.y, 1.0f);
    // Clearing leaves 0 here, unlike a new record, which holds 1.
    EXPECT_EQ(input.rawStick.z, 0.0f);
    // A second blocked frame shifts the zeros on into the previous fields, so the 0.5 is gone, and
    // onUpdate has still run just once.
    controller.update(0.1f);
    EXPECT_EQ(input.prevStickAmount, 0.0f);
    EXPECT_EQ(controller.updates, 1);
  }
  // Without an owner nothing is read either.
  PushingController orphan(nullptr);
  // With an owner, the second of these updates would be the first to take input; here neither
  // reaches onUpdate.
  orphan.update(0.1f);
  orphan.update(0.1f);
  EXPECT_EQ(orphan.updates, 0);
}

TEST(ControllerBase, AStickOverrideWinsOverTheControllersOwnStickUntilCleared) {
  FakeOwner owner;
  PushingController controller(&owner);
  controller.update(0.1f);
  const InputRecord& input = controller.getCommandInput();
  // Pairs of the amount asked for and the amount stored: the override is held between 0 and 1 like
  // the stick itself, and NaN becomes 0.
  const float amounts[][2] = {{0.8f, 0.8f}, {3.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
  for (const auto& amount : amounts) {
    controller.setStickOverride(amount[0], Vector4{1.0f, 0.0f, 0.0f, 0.0f});
    controller.update(0.1f);
    EXPECT_EQ(input.stickAmount, amount[1]) << amount[0];
    EXPECT_EQ(input.stickHeading.x, 1.0f);
    // The controller's own step still runs, as its command shows, but its stick of 0.5 along y is
    // replaced.
    EXPECT_EQ(input.command, 7);  // only the stick is driven
  }
  // An owner that takes no input gets none, override or not.
  owner.controllable = false;
  controller.update(0.1f);
  EXPECT_EQ(input.stickAmount, 0.0f);
  owner.controllable = true;
  controller.clearStickOverride();
  controller.update(0.1f);
  EXPECT_EQ(input.stickAmount, 0.5f);
  EXPECT_EQ(input.stickHeading.y, 1.0f);
}

TEST(ControllerBase, PausedFramesKeepTheLastInputWhileActive) {
  FakeOwner owner;
  PushingController controller(&owner);
  controller.pausedUpdate(0.1f);  // still starting up: nothing
  EXPECT_EQ(controller.pausedUpdates, 0);
  // The first update hands over and the second takes input, so there is a command for the pause to
  // keep.
  controller.update(0.1f);
  controller.update(0.1f);
  owner.controllable = false;  // not asked while paused
  controller.pausedUpdate(0.1f);
  EXPECT_EQ(controller.pausedUpdates, 1);
  EXPECT_EQ(controller.getCommandInput().command, 7);
  owner.active = false;
  // Activity, unlike control, is still asked for while paused: the command that survived the last
  // paused frame is cleared now.
  controller.pausedUpdate(0.1f);
  EXPECT_EQ(controller.getCommandInput().command, 0);
}

TEST(ControllerBase, StopInputKeepsTheCommandUnlessAll) {
  FakeOwner owner;
  PushingController controller(&owner);
  controller.update(0.1f);
  controller.update(0.1f);
  // The skill input is a record of its own, filled here so that the full stop below can be seen to
  // empty both.
  controller.getSkillInput().setCommand(15);
  controller.stopInput(false);
  EXPECT_EQ(controller.getCommandInput().command, 7);
  EXPECT_EQ(controller.getCommandInput().stickAmount, 0.0f);
  EXPECT_EQ(controller.getCommandInput().prevStickAmount, 0.5f);
  controller.stopInput(true);
  EXPECT_EQ(controller.getCommandInput().command, 0);
  EXPECT_EQ(controller.getSkillInput().command, 0);
}

TEST(ControllerNone, TheTwoEmptyControllersProduceNoInput) {
  FakeOwner owner;
  ControllerNone none(&owner);
  Controller_MASTER_GADGET gadget(&owner);
  EXPECT_EQ(none.getKind(), CON_NONE);
  EXPECT_EQ(gadget.getKind(), CON_MASTER_GADGET);
  EXPECT_EQ(gadget.getKindMask(), 1u << CON_MASTER_GADGET);
  for (ControllerBase* controller : {static_cast<ControllerBase*>(&none), static_cast<ControllerBase*>(&gadget)}) {
    // Input is planted first, since the zeros of a fresh record would pass the checks even if the
    // updates did nothing.
    controller->getCommandInput().setCommand(5);
    controller->setStick(0.5f, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    controller->update(0.1f);
    controller->update(0.1f);
    EXPECT_EQ(controller->getCommandInput().command, 0);
    EXPECT_EQ(controller->getCommandInput().stickAmount, 0.0f);
  }
}

}  // namespace
}  // namespace vask
