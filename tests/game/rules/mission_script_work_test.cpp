// Missions and controls of a mission script: the routes that start a
// control from its watches' answers and the phases a control's steps take.
// (A script's mission run by the host: message_control_script_manager_test.)
#include "game/rules/message_control_script_work.h"

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using Routes = MissionControlRoutes;

class MissionRoutesTest : public RulesTest {
protected:
  // A command holding count watches, each in a phase of its own.
  void addWatches(int count) {
    for (int i = 0; i < count; ++i) command_.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 70, 71));
  }
  // The starts {1, 20, key} delivered so far, by key.
  std::vector<std::int32_t> starts() {
    deliver();
    std::vector<std::int32_t> keys;
    for (const messageData& m : seen(ControlCommand::kCodeStart)) keys.push_back(m.data.tag);
    return keys;
  }
  std::int32_t fire(std::int32_t trigger, bool fired = true) { return routes_.triggerFired(command_, trigger, fired); }

  ProbeCommand command_;
  Routes routes_;
};

TEST_F(MissionRoutesTest, AControlStartsAtItsNeededCountAndRestartsItsWatchesBefore) {
  addWatches(1);
  routes_.addControl(5, false);
  routes_.setNeeded(5, 3);
  routes_.addRoute(0, 5, 0, 0);
  routes_.reset();
  EXPECT_EQ(fire(0, false), Routes::kRestartTrigger);  // an answer that did not fire
  EXPECT_EQ(fire(0), Routes::kRestartTrigger);
  EXPECT_EQ(fire(0), Routes::kRestartTrigger);
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{});
  EXPECT_EQ(fire(0), Routes::kStopTrigger);  // the third: started, at its limit of 1
  EXPECT_EQ(starts(), std::vector<std::int32_t>{});  // a delay of 0 starts it on the next update
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{5});
  EXPECT_EQ(fire(0), Routes::kStopTrigger);  // its routes are disarmed
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{5});
}

TEST_F(MissionRoutesTest, GroupsModesLimitsAndDelays) {
  addWatches(5);
  // Control 1: two routes of one group need both watches.
  routes_.addControl(1, false);
  routes_.addRoute(0, 1, 0, 0);
  routes_.addRoute(1, 1, 0, 0);
  // Control 2: routes of two groups each suffice; no limit, started at once.
  routes_.addControl(2, false);
  routes_.setLimit(2, -1);
  routes_.setDelay(2, -1.0f);
  routes_.addRoute(2, 2, 0, 0);
  routes_.addRoute(3, 2, 0, 1);
  // Control 3: a complete mode-1 group stops the start route's watch.
  routes_.addControl(3, false);
  routes_.addRoute(4, 3, 1, 0);
  routes_.reset();

  EXPECT_EQ(fire(0), Routes::kStopTrigger);
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{});
  EXPECT_EQ(fire(1), Routes::kStopTrigger);
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{1});

  seen_.clear();
  EXPECT_EQ(fire(2), Routes::kRestartTrigger);  // below no limit: listens again
  EXPECT_EQ(starts(), std::vector<std::int32_t>{2});  // a negative delay starts it in the same call
  EXPECT_EQ(fire(3), Routes::kRestartTrigger);
  EXPECT_EQ(starts(), (std::vector<std::int32_t>{2, 2}));

  seen_.clear();
  EXPECT_EQ(fire(4), Routes::kStopTrigger);
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{});
  EXPECT_EQ(fire(7), Routes::kStopTrigger);  // a watch without a route
}

TEST_F(MissionRoutesTest, AFinalStartStopsTheOthersAndEndsThoseThatSaySo) {
  addWatches(3);
  routes_.addControl(1, true);  // starts with the mission
  routes_.addControl(2, false);
  routes_.addControl(3, false);
  routes_.setFinal(2);
  routes_.setEndsOthers(2);
  routes_.addRoute(0, 2, 0, 0);
  routes_.addRoute(1, 3, 0, 0);
  routes_.reset();
  routes_.update(kFrame);
  EXPECT_EQ(starts(), std::vector<std::int32_t>{1});

  EXPECT_EQ(fire(0), Routes::kStopTrigger);
  deliver();
  EXPECT_EQ(seen(160015).size(), 1u);
  ASSERT_EQ(seen(ControlCommand::kCodeAbort).size(), 1u);  // the started control 1 is ended
  EXPECT_EQ(seen(ControlCommand::kCodeAbort)[0].data.tag, 1);
  EXPECT_EQ(seen(5).size(), 1u);
  // Control 3 counts nothing any more.
  EXPECT_EQ(fire(1), Routes::kStopTrigger);
  routes_.update(kFrame);
  EXPECT_EQ(starts(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(RulesTest, AControlsStepsShareAPhaseUntilAPositionRepeatsOrASeparation) {
  ControlCommand control(9, 0);
  auto step = [] { return new ("MessageControlClass") SendOnlyTrigger(); };
  const std::int32_t a = control.attachAtPosition(step(), 0);
  const std::int32_t b = control.attachAtPosition(step(), 1);
  const std::int32_t c = control.attachAtPosition(step(), 0);  // position 0 again
  const std::int32_t d = control.attach(step());
  control.separatePhase();
  const std::int32_t e = control.attachAtPosition(step(), 2);
  EXPECT_EQ(control.attachAtPosition(step(), 3), -1);
  EXPECT_EQ(control.triggerPhaseBits(a), 1u);
  EXPECT_EQ(control.triggerPhaseBits(b), 1u);
  EXPECT_EQ(control.triggerPhaseBits(c), 2u);
  EXPECT_EQ(control.triggerPhaseBits(d), 2u);
  EXPECT_EQ(control.triggerPhaseBits(e), 4u);
  EXPECT_EQ(control.triggerCount(), 5);
}


TEST_F(RulesTest, KeysAreHashedWholeAndNumberTheNextTrigger) {
  auto* mission = new ("MessageControlScriptWork") MessageControlScriptWork(&root_, "M");
  MessageControlActionWork* control = mission->addControl("C", 0, 0);
  for (int i = 0; i < 3; ++i) control->command().attach(new ("MessageControlClass") SendOnlyTrigger());
  EXPECT_EQ(mission->makeControlTriggerKey("C"), message::idToInt(ovn::crc32String("M/C/4")));
  EXPECT_EQ(mission->makeControlTriggerKey("D"), 0);
  EXPECT_EQ(mission->makeMissionTriggerKey(), message::idToInt(ovn::crc32String("M/trigger/1")));
  mission->addMissionTrigger(new ("MessageControlClass") AskTrigger(1, 0, 70, 71), control->key(), 0, false);
  EXPECT_EQ(mission->makeMissionTriggerKey(), message::idToInt(ovn::crc32String("M/trigger/2")));

  // Two long names alike in their first 127 characters keep apart.
  const std::string stem(130, 'x');
  EXPECT_EQ(missionKey((stem + "a").c_str()), ovn::crc32String((stem + "a").c_str()));
  EXPECT_NE(missionKey((stem + "a").c_str()), missionKey((stem + "b").c_str()));
  EXPECT_EQ(ovn::test::countErrorNotices("MissionKey: a key of 131 characters", true), 3);
  EXPECT_EQ(missionKey("M", "C"), ovn::crc32String("M/C"));
  EXPECT_EQ(ovn::test::countErrorNotices("MissionKey:", true), 3);
}

TEST_F(RulesTest, AMissionPastItsPhasesDropsItsExtraTriggersButKeepsItsAbort) {
  auto* mission = new ("MessageControlScriptWork") MessageControlScriptWork(&root_, "M");
  const std::int32_t key = mission->addControl("C", 0, 1)->key();
  for (int i = 0; i < 34; ++i) {
    mission->addMissionTrigger(new ("MessageControlClass") AskTrigger(1, 0, 70, 71), key, 0, false);
  }
  EXPECT_EQ(mission->command().triggerCount(), 31);
  EXPECT_EQ(mission->command().routes().routes().count(), 31u);
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: M: no phase left", true), 3);
  mission->arm();
  mission->arm();
  EXPECT_EQ(mission->command().triggerCount(), 32);
  EXPECT_EQ(mission->command().abortSignPhase(), 1u << 31);
}

}  // namespace
}  // namespace vask::test
