// The battle unit's mode machine: registering modes and transitions, the
// order of the callbacks on start and change, events, and a mode without an
// entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemy/unit/enemy_unit_base.h"
#include "game/enemy/unit/unit_mode_machine.h"

namespace vask::test::unit_mode_machine_test {

using Unit = EnemyUnitBase;

// A unit kind as the kinds fill the machine: member functions bound to the
// kind, logging each call.
struct RecordingKind {
  UnitModeMachine machine;
  std::vector<std::string> log;

  void enter(int mode) { log.push_back("enter " + std::to_string(mode)); }
  void leave(int mode) { log.push_back("exit " + std::to_string(mode)); }
  void tick(int mode, float dt) { log.push_back("update " + std::to_string(mode) + " " + std::to_string(dt)); }
  void changed(Unit::MODE from, Unit::MODE to) {
    log.push_back("change " + std::to_string(from) + ">" + std::to_string(to));
  }

  void addMode(int mode) {
    machine.registerMode(
        mode, std::bind_front(&RecordingKind::enter, this, mode), std::bind_front(&RecordingKind::tick, this, mode),
        std::bind_front(&RecordingKind::leave, this, mode));
  }

  RecordingKind() {
    addMode(Unit::MODE_SPAWN_WAIT);
    addMode(Unit::MODE_HOLD);
    addMode(Unit::MODE_APPROACH);
    machine.addTransition(Unit::MODE_SPAWN_WAIT, Unit::EVENT_HOLD, Unit::MODE_HOLD);
    machine.addTransition(Unit::MODE_HOLD, Unit::EVENT_ENGAGE, Unit::MODE_APPROACH);
    machine.addTransition(Unit::MODE_APPROACH, Unit::EVENT_HOLD, Unit::MODE_HOLD);
    machine.setOnChange(std::bind_front(&RecordingKind::changed, this));
  }
};

using Log = std::vector<std::string>;

TEST(UnitModeMachine, StartRunsOnlyTheEnteredModesEnter) {
  RecordingKind kind;
  EXPECT_FALSE(kind.machine.isStarted());
  EXPECT_EQ(kind.machine.getCurrentIndex(), -1);
  EXPECT_FALSE(kind.machine.fire(Unit::EVENT_HOLD));  // not started: no current entry

  kind.machine.start(Unit::MODE_HOLD);
  EXPECT_TRUE(kind.machine.isStarted());
  EXPECT_EQ(kind.machine.getCurrent(), Unit::MODE_HOLD);
  EXPECT_EQ(kind.machine.getCurrentIndex(), 1);
  EXPECT_EQ(kind.log, (Log{"enter 2"}));

  // A restart from a running mode still leaves the old one without its exit.
  kind.log.clear();
  kind.machine.start(Unit::MODE_SPAWN_WAIT);
  EXPECT_EQ(kind.log, (Log{"enter 1"}));
}

TEST(UnitModeMachine, ChangeRunsExitThenChangeCallbackThenEnter) {
  struct Case {
    int from;
    int to;
    Log expected;
    int index;  // currentIndex afterwards
  };
  const Case cases[] = {
      {Unit::MODE_SPAWN_WAIT, Unit::MODE_APPROACH, {"exit 1", "change 1>10", "enter 10"}, 2},
      // To the current mode: the whole round, old equal to new.
      {Unit::MODE_HOLD, Unit::MODE_HOLD, {"exit 2", "change 2>2", "enter 2"}, 1},
      // To a mode without an entry: nothing to enter.
      {Unit::MODE_HOLD, Unit::MODE_REARM_WAIT, {"exit 2", "change 2>13"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ">" + std::to_string(c.to));
    RecordingKind kind;
    kind.machine.start(c.from);
    kind.log.clear();
    kind.machine.change(c.to);
    EXPECT_EQ(kind.log, c.expected);
    EXPECT_EQ(kind.machine.getCurrent(), c.to);
    EXPECT_EQ(kind.machine.getCurrentIndex(), c.index);
  }
}

TEST(UnitModeMachine, ModeWithoutEntryIgnoresEveryEventAndUpdateUntilRestarted) {
  RecordingKind kind;
  kind.machine.start(Unit::MODE_HOLD);
  kind.machine.change(Unit::MODE_WIPED_OUT);
  ASSERT_EQ(kind.machine.getCurrentIndex(), -1);
  kind.log.clear();
  for (int event = Unit::EVENT_WIPED_OUT; event <= Unit::EVENT_HOLD; ++event) {
    EXPECT_FALSE(kind.machine.fire(event)) << event;
  }
  kind.machine.update(0.5f);
  EXPECT_TRUE(kind.log.empty());
  EXPECT_EQ(kind.machine.getCurrent(), Unit::MODE_WIPED_OUT);

  kind.machine.start(Unit::MODE_HOLD);
  EXPECT_TRUE(kind.machine.fire(Unit::EVENT_ENGAGE));
  EXPECT_EQ(kind.machine.getCurrent(), Unit::MODE_APPROACH);
}

TEST(UnitModeMachine, FireTakesOnlyTheCurrentModesTransitions) {
  RecordingKind kind;
  kind.machine.start(Unit::MODE_SPAWN_WAIT);
  kind.log.clear();
  // EVENT_ENGAGE belongs to hold, not to spawn wait.
  EXPECT_FALSE(kind.machine.fire(Unit::EVENT_ENGAGE));
  EXPECT_TRUE(kind.log.empty());
  EXPECT_TRUE(kind.machine.fire(Unit::EVENT_HOLD));
  EXPECT_TRUE(kind.machine.fire(Unit::EVENT_ENGAGE));
  EXPECT_EQ(kind.log, (Log{"exit 1", "change 1>2", "enter 2", "exit 2", "change 2>10", "enter 10"}));
  EXPECT_EQ(kind.machine.getCurrent(), Unit::MODE_APPROACH);
}

TEST(UnitModeMachine, SecondTransitionForAnEventOverwritesTheTarget) {
  UnitModeMachine machine;
  machine.addTransition(Unit::MODE_HOLD, Unit::EVENT_ENGAGE, Unit::MODE_APPROACH);
  machine.addTransition(Unit::MODE_HOLD, Unit::EVENT_ATTACK, Unit::MODE_ATTACK);
  machine.addTransition(Unit::MODE_HOLD, Unit::EVENT_ENGAGE, Unit::MODE_GUARD);
  ASSERT_EQ(machine.getModeCount(), 1);  // the target modes get no entries
  const UnitModeMachine::ModeEntry* hold = machine.getEntry(0);
  ASSERT_NE(hold, nullptr);
  ASSERT_EQ(hold->transitions.count(), 2u);
  EXPECT_EQ(hold->transitions[0].event, Unit::EVENT_ENGAGE);
  EXPECT_EQ(hold->transitions[0].next, Unit::MODE_GUARD);

  // The mode only named in transitions exists with empty callbacks and
  // already answers events.
  machine.start(Unit::MODE_HOLD);
  EXPECT_EQ(machine.getCurrentIndex(), 0);
  EXPECT_TRUE(machine.fire(Unit::EVENT_ENGAGE));
  EXPECT_EQ(machine.getCurrent(), Unit::MODE_GUARD);
}

TEST(UnitModeMachine, RegisteringAgainReplacesCallbacksAndKeepsTransitions) {
  RecordingKind kind;
  // Hold keeps its transition, loses its enter and exit; an empty update
  // does nothing per frame.
  int updates = 0;
  kind.machine.registerMode(Unit::MODE_HOLD, {}, [&updates](float) { ++updates; }, {});
  kind.machine.registerMode(Unit::MODE_SPAWN_WAIT, {}, {}, {});
  EXPECT_EQ(kind.machine.getModeCount(), 3);
  kind.machine.start(Unit::MODE_SPAWN_WAIT);
  kind.machine.update(0.25f);
  EXPECT_TRUE(kind.machine.fire(Unit::EVENT_HOLD));
  kind.machine.update(0.25f);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(kind.machine.fire(Unit::EVENT_ENGAGE));
  EXPECT_EQ(kind.log, (Log{"change 1>2", "change 2>10", "enter 10"}));
}

TEST(UnitModeMachine, UpdateMayFireAndTheNextUpdateRunsTheNewMode) {
  RecordingKind kind;
  UnitModeMachine& machine = kind.machine;
  machine.registerMode(
      Unit::MODE_SPAWN_WAIT, {},
      [&kind, &machine](float dt) {
        kind.tick(Unit::MODE_SPAWN_WAIT, dt);
        machine.fire(Unit::EVENT_HOLD);
      },
      {});
  machine.start(Unit::MODE_SPAWN_WAIT);
  machine.update(0.5f);
  machine.update(0.25f);
  EXPECT_EQ(kind.log, (Log{"update 1 0.500000", "change 1>2", "enter 2", "update 2 0.250000"}));
}

TEST(UnitModeMachine, FindTransitionAnswersMinusOneOutsideTheTable) {
  RecordingKind kind;
  kind.machine.addTransition(Unit::MODE_HOLD, Unit::EVENT_ATTACK, Unit::MODE_ATTACK);
  kind.machine.registerMode(Unit::MODE_BATTLE, {}, {}, {});
  struct Case {
    int entry;
    int event;
    int expected;
  };
  const Case cases[] = {
      {1, Unit::EVENT_ENGAGE, 0}, {1, Unit::EVENT_ATTACK, 1}, {1, Unit::EVENT_HOLD, -1},
      {3, Unit::EVENT_HOLD, -1},  // an entry without transitions
      {-1, Unit::EVENT_HOLD, -1}, {4, Unit::EVENT_HOLD, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kind.machine.findTransition(c.entry, c.event), c.expected) << c.entry << " " << c.event;
  }
  EXPECT_EQ(kind.machine.getEntry(4), nullptr);
  EXPECT_EQ(kind.machine.getEntry(-1), nullptr);
}

}  // namespace vask::test::unit_mode_machine_test
