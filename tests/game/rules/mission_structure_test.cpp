// A mission script's structure as its functions build it: condition blocks
// against the conditions that fired, the messages that abort or skip a
// control, a call handing over to another mission, the start on a black
// screen, the settings of the control table and the queries.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "game/rules/control_command_template.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_script_functions.h"
#include "tests/game/rules/script_host_fixture.h"

namespace vask::test {
namespace mission_structure_test {

using Post = ControlCommandTemplate<4, 40081, -1, std::int32_t>;

// The commands (their values) that ran.
std::set<std::int32_t> ran(const std::vector<messageData>& posts) {
  // A set tells which commands ran, not how often or in what order; the value is the first of the
  // post's second integers.
  std::set<std::int32_t> values;
  for (const messageData& m : posts) values.insert(m.data.intsB.at(0));
  return values;
}

TEST_F(RulesTest, ConditionBlocksRunTheFirstSatisfiedBranch) {
  // Conditions ask {1, 60 + n} and are answered {1, 61 + n} under tag n with
  // a byte: set when the condition holds.
  enum Shape { kAnd, kOr };
  // A case names the conditions that hold and the values that must be posted: 1 from the first
  // branch, 2 from the else branch, 9 from the step after the chain. With kOr and {2}, the first
  // condition fails but the second suffices, so 1 and 9 are posted.
  const struct {
    Shape shape;
    std::set<int> holding;
    std::set<std::int32_t> commands;
  } cases[] = {
      {kAnd, {}, {2, 9}},     {kAnd, {1}, {2, 9}},    {kAnd, {1, 2}, {1, 9}},
      {kOr, {}, {2, 9}},      {kOr, {1}, {1, 9}},     {kOr, {2}, {1, 9}},
  };
  for (const auto& c : cases) {
    // The posts of the previous case must go, because exactly two asks are expected below.
    seen_.clear();
    ControlCommand control(5, 0);
    control.attachCondition(new ("MessageControlClass") AskTrigger(1, 1, 60, 61));
    // Conditions attached one after the other must all hold; conditionOr between them makes either
    // one enough.
    if (c.shape == kOr) control.conditionOr();
    control.attachCondition(new ("MessageControlClass") AskTrigger(1, 2, 60, 61));
    control.attach(new ("ControlCommandSimple") Post(0, 1));
    control.conditionElse();
    control.attach(new ("ControlCommandSimple") Post(0, 2));
    control.conditionEndif();
    control.attach(new ("ControlCommandSimple") Post(0, 9));  // after the chain: always
    // The two blocks are the first branch and the else branch; the step attached after
    // conditionEndif opens no third.
    ASSERT_EQ(control.blocks().count(), 2u);
    control.start(messageData());
    control.update(kFrame);
    deliver();
    ASSERT_EQ(seen(60).size(), 2u);  // both conditions asked in one phase
    for (int tag : {1, 2}) {
      // Both conditions are answered, also those that do not hold: a clear byte says no, so the
      // chain can be decided without waiting further.
      appendData holds;
      holds.pushBool(c.holding.count(tag) > 0);
      post(1, 61, tag, holds);
    }
    deliver();
    // The chosen branch and the step after the chain need several updates, and the posts of each
    // are delivered before the next.
    for (int i = 0; i < 6; ++i) {
      control.update(kFrame);
      deliver();
    }
    EXPECT_EQ(ran(seen(40081)), c.commands) << (c.shape == kOr ? "or " : "and ") << c.holding.size();
    EXPECT_FALSE(control.isRunning());
  }
}

TEST_F(RulesTest, RoutesLimitTheStartsOfAControl) {
  // limit 2: the triggers listen again after the first start, not after the
  // second; -1 never stops them.
  for (const std::int32_t limit : {2, -1}) {
    ProbeCommand command;
    command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 70, 71));
    MissionControlRoutes routes;
    routes.addControl(4, false);
    routes.setLimit(4, limit);
    routes.addRoute(0, 4, 0, 0);
    routes.reset();
    EXPECT_EQ(routes.triggerFired(command, 0, true), MissionControlRoutes::kRestartTrigger);
    // The reset rearms the routes but keeps the number of starts. With limit 2 the first start
    // leaves the count at 1 and the watch listens again; the second brings it to 2 and stops the
    // watch.
    routes.reset();  // the mission starts again: its routes rearm
    EXPECT_EQ(routes.triggerFired(command, 0, true),
              limit < 0 ? MissionControlRoutes::kRestartTrigger : MissionControlRoutes::kStopTrigger);
    EXPECT_EQ(routes.controls()[0].count, 2);
  }
}

class MissionStructureTest : public ScriptHostTest {
protected:
  static void start(const char* mission) { post(1, 17, message::idToInt(missionKey(mission))); }
  // Gives null for an unknown mission, so callers check the result before using it where a name
  // may be missing.
  static MessageControlActionWork* control(Host* host, const char* mission, const char* name) {
    MessageControlScriptWork* work = host->findMission(mission);
    return work ? work->findControl(name) : nullptr;
  }
};

TEST_F(MissionStructureTest, AbortAndSkipStopOnlyTheControlsThatAllowThem) {
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'kind4', '', 0, 0, 4)\n"
      "  CreateNewControl('m', 'plain', '', 0, 0, 0)\n"
      "  CreateNewControl('m', 'locked', '', 0, 0, 0)\n"
      "  SetActionControlDisableAbortFlag('m', 'locked')\n"
      "  CreateNewControl('m', 'skip', '', 0, 0, 0)\n"
      "  SetActionControlEnableSkipFlag('m', 'skip')\n"
      "  CreateNewControl('m', 'unskipped', '', 0, 0, 0)\n"
      "  SetActionControlEnableSkipFlag('m', 'nothing')\n");
  ASSERT_NE(host, nullptr);
  // A flag set on an unknown control is reported once and the rest of the script still counts.
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: no control m/nothing"), 1);
  // In turn (the controls but kind 4 share one channel): each waits in its
  // first phase for an answer under its own tag, then posts its tag. A stop
  // takes effect as the waiting phase ends: the second phase never runs.
  const struct {
    const char* name;
    std::int32_t code;
    bool stops;
  } cases[] = {
      {"kind4", 22, false},  {"plain", 22, true},          {"locked", 22, false},
      {"skip", 100001, true}, {"unskipped", 100001, false},
  };
  std::int32_t tag = 0;
  for (const auto& c : cases) {
    ASSERT_NE(control(host, "m", c.name), nullptr) << c.name;
    // Tags follow the table's order, kind4 1 to unskipped 5. The second loop counts the same way,
    // so both must walk the cases in one order.
    ControlCommand& command = control(host, "m", c.name)->command();
    command.attach(new ("MessageControlClass") AskTrigger(1, ++tag, 70, 71));
    // Without the separation the post would share the phase of the ask and could go out before the
    // stop has any effect.
    command.separatePhase();
    command.attach(new ("ControlCommandSimple") Post(0, tag));
  }
  start("m");
  post(1, 20, control(host, "m", "kind4")->key());  // kinds 0 and 7 start by themselves
  tag = 0;
  for (const auto& c : cases) {
    MessageControlActionWork* work = control(host, "m", c.name);
    // The controls on the shared channel run one after another, so a control may need some frames
    // after its predecessor ends before it is running.
    for (int n = 0; n < 10 && !work->command().isRunning(); ++n) frame();
    ASSERT_TRUE(work->command().isRunning()) << c.name;
    // The abort names its control by key under category 1. The skip goes out under category 32
    // with tag 0, so the control's own flag decides whether it obeys.
    post(c.code == 22 ? 1 : 32, c.code, c.code == 22 ? work->key() : 0);
    frames(2);
    post(1, 71, ++tag);
    frames(4);
    EXPECT_FALSE(work->command().isRunning()) << c.name;
    // Posts pile up over all the cases, and the tag singles out this control's own: 2 must be
    // missing for plain, 3 must be there for locked.
    EXPECT_EQ(ran(seen(40081)).count(tag), c.stops ? 0u : 1u) << c.name << " " << c.code;
  }
}

TEST_F(MissionStructureTest, ACallStartsTheTargetAndAbortsTheCaller) {
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'go', '', 0, 0, 0)\n"
      "  AddCommandCallMission('m', 'go', 't')\n"
      "  CreateNewMission('t')\n"
      "  CreateNewControl('t', 'kept', '', 0, 0, 3)\n"
      "  SetStartingMissionName('m')\n");
  ASSERT_NE(host, nullptr);
  frames(6);
  std::vector<std::int32_t> order;
  // Both codes are picked from the one list of posts because their order matters: the target must
  // be started before the caller is aborted.
  for (const messageData& m : seen_) {
    if (m.code == 17 || m.code == 93) order.push_back(m.code);
  }
  EXPECT_EQ(order, (std::vector<std::int32_t>{17, 17, 93}));  // the host's start, then the call's
  const std::vector<messageData> starts = seen(17);
  ASSERT_EQ(starts.size(), 2u);
  // The start's tag is the mission to run and its first integer the caller, the same key that the
  // abort below carries.
  EXPECT_EQ(starts[1].data.tag, message::idToInt(missionKey("t")));
  ASSERT_EQ(starts[1].data.intsA.size(), 1u);
  EXPECT_EQ(message::intToId(starts[1].data.intsA.at(0)), missionKey("m"));
  EXPECT_EQ(message::intToId(seen(93)[0].data.intsA.at(0)), missionKey("m"));
  EXPECT_FALSE(host->findMission("m")->command().isRunning());
  EXPECT_TRUE(host->findMission("t")->command().isRunning());
  // The call holds nothing: a kind-3 control of the target starts and
  // reports the mission's result.
  post(1, 20, control(host, "t", "kept")->key());
  frames(3);
  ASSERT_EQ(seen(160016).size(), 1u);
  EXPECT_EQ(message::intToId(seen(160016)[0].data.intsA.at(0)), missionKey("t"));
  EXPECT_EQ(seen(160016)[0].data.intsA.at(1), 2);
}

TEST_F(MissionStructureTest, AStartingEventCoversTheScreenWhenTheMissionStarts) {
  // The fade task has to exist before the mission starts, as the cover is made on its channel 1.
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::create(&root_);
  ASSERT_NE(fade, nullptr);
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  SetStartingEventName('m', '', 'ev_open')\n"
      "  SetStartingEventName('nobody', '', 'ev_none')\n"
      "  StartStageBgmPlaying()\n");
  ASSERT_NE(host, nullptr);
  deliver();
  // One post for two settings: the event given to the unknown mission is dropped.
  ASSERT_EQ(seen(100029).size(), 1u);
  EXPECT_EQ(message::intToId(seen(100029)[0].data.intsA.at(0)), ovn::crc32String("ev_open"));
  ASSERT_EQ(seen(81).size(), 1u);
  EXPECT_EQ(seen(81)[0].category, 1);
  EXPECT_EQ(seen(81)[0].data.intsA.at(0), 4);
  // The event is already posted, yet the screen is untouched until the mission itself starts.
  EXPECT_TRUE(fade->isChannelIdle(1));
  start("m");
  frames(2);
  // Either state will do, since the fade may still be under way after two frames.
  EXPECT_TRUE(fade->isScreenCovered() || fade->isCovering(1));
  const float* color = fade->channelColor(1);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color[3], 1.0f);
  EXPECT_EQ(color[0] + color[1] + color[2], 0.0f);
}

TEST_F(MissionStructureTest, SettingsReachTheControlTableAndCreateNewControlEndsTheNotTriggerMode) {
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'a', '', 0, 0, 1)\n"
      "  SetTriggerNeedClearCount('m', 'a', 3)\n"
      "  SetTriggerConditionCount('m', 'a', -1)\n"
      "  SetTriggerControlDelay('m', 'a', 0.5)\n"
      "  SetTriggerContinuousLabel('m', 'a', 'keep')\n"
      "  SetMissionTimeLimit('m', 90)\n"
      "  ShiftNotTriggerMode()\n"
      "  AddDefeatReachKOCount('m', 'a', 1, 0)\n"
      "  ShiftAndGroupId()\n"
      "  CreateNewControl('m', 'b', '', 0, 0, 1)\n"
      "  AddDefeatReachKOCount('m', 'a', 2, 0)\n"
      "  AddConditionLoopCounter('m', 'a', '')\n");
  ASSERT_NE(host, nullptr);
  // The loop counter registered itself under the control's next trigger key.
  deliver();
  ASSERT_EQ(seen(160007).size(), 1u);
  // The key is mission, control and the number of the control's next trigger; a has none yet,
  // hence 1.
  const std::int32_t counterKey = message::idToInt(ovn::crc32String("m/a/1"));
  EXPECT_EQ(seen(160007)[0].data.intsA.at(0), message::idToInt(missionKey("m", "a")));
  EXPECT_EQ(seen(160007)[0].data.intsA.at(1), counterKey);
  // The loop counter is a condition inside the control and opens a block there. It adds no route,
  // which is why just two routes are counted below.
  EXPECT_EQ(host->findMission("m")->findControl("a")->command().blocks().count(), 1u);
  const MessageControlScriptWork* mission = host->findMission("m");
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(mission->timeLimit(), 90);
  const MissionControlRoutes& routes = mission->command().routes();
  ASSERT_EQ(routes.controls().count(), 2u);
  const MissionControlRoutes::Control& a = routes.controls()[0];
  EXPECT_EQ(a.needed, 3);
  EXPECT_EQ(a.limit, -1);
  EXPECT_FLOAT_EQ(a.delay, 0.5f);
  EXPECT_EQ(a.label, ovn::crc32String("keep"));
  ASSERT_EQ(routes.routes().count(), 2u);
  EXPECT_EQ(routes.routes()[0].mode, 1);
  EXPECT_EQ(routes.routes()[0].groupKey, 0);
  EXPECT_EQ(routes.routes()[1].mode, 0);  // the new control cleared the mode
  EXPECT_EQ(routes.routes()[1].groupKey, 1);
  // Creating control b cleared the mode but left the group, so the second route has mode 0 and
  // group 1.
  EXPECT_EQ(host->groupId(), 1);
}

TEST_F(MissionStructureTest, QueriesAnswerFromTheHostOrTheirNothing) {
  lua_State* L = ovn::ScriptSystem::mainState();
  // No host has been created yet, so the functions are registered by hand to see what they answer
  // without one.
  registerMissionStructureFunctions(L);
  const auto eval = [L](const char* expression) {
    const std::string chunk = std::string("return ") + expression;
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << expression;
    const char* text = lua_tostring(L, -1);
    // The text is copied before the stack is cleared, because the pointer belongs to the Lua
    // value. A nil shows as (nil) and cannot be mistaken for an empty name.
    std::string out = text ? text : "(nil)";
    lua_settop(L, 0);
    return out;
  };
  EXPECT_EQ(eval("GetCharaUniqueNameFromRoleId(-2)"), "EVERYVALUE");
  EXPECT_EQ(eval("GetCharaUniqueNameFromRoleId(-1)"), "");
  EXPECT_EQ(eval("GetMasterCharaId()"), "-1");
  EXPECT_EQ(eval("GetCharaSituationFromScriptText('MEET_PLAYER')"), "13");
  EXPECT_EQ(eval("GetCharaSituationFromScriptText('NO_SUCH')"), "0");
  EXPECT_EQ(eval("GetAreaSituationFromScriptText('FIRE_REMOTE_ATTACK')"), "13");

  Host* host = run("");
  ASSERT_NE(host, nullptr);
  ovn::SimpleVector<CharaData> roster;
  // The list index 12 and the character id 40 differ on purpose: the query for 12 finds the name
  // by list index, and 13 finds nothing.
  CharaData soldier;
  soldier.charaListIndex_ = 12;
  soldier.charaId_ = 40;
  std::snprintf(soldier.charaName, sizeof soldier.charaName, "chara_ch040_idx012");
  roster.push(soldier);
  host->setCharaRoster(roster);
  EXPECT_EQ(eval("GetCharaUniqueNameFromRoleId(-1)"), "lead_hero");
  EXPECT_EQ(eval("GetCharaUniqueNameFromRoleId(12)"), "chara_ch040_idx012");
  EXPECT_EQ(eval("GetCharaUniqueNameFromRoleId(13)"), "");
  EXPECT_EQ(eval("GetMasterCharaId()"), "-1");
  CharaData master = soldier;
  master.charaId_ = 302;
  roster.push(master);
  // The roster is handed over again after the push, so the answer does not depend on whether the
  // host keeps a copy. The entry with id 302 now answers the master query, which 40 alone left at
  // -1.
  host->setCharaRoster(roster);
  EXPECT_EQ(eval("GetMasterCharaId()"), "302");
}

}  // namespace mission_structure_test
}  // namespace vask::test
