// The system commands that change the stage (area loading, UV scroll, map
// parts, scene effects, load groups, wind, paths) and the territory
// requests, as a stage's prepared event runs them, over a recording area
// loader and the real collision manager.
#include "game/event/command/event_command_system_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace event_command_system_stage_test {

// Two of these frames run inside play(), so the tests look at the event after half a second.
constexpr float kDt = 0.25f;
// Ends a body with a 5 s command. Without it the event could be over before the tests read its
// commands through task("ev_stage").
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

// What the stage commands asked of the area loader.
struct Areas {
  bool exists = true;
  std::uint32_t mask = 0;
  // Starts at a value that clearActivationDelay never writes: 0 afterwards means the delay was
  // cleared, and 7 means the loader was not asked.
  std::int32_t settle = 7;
  std::vector<std::string> paths;
  // Runs parallel to paths: entry i is the switch given with name i. blends and blendTimes pair up
  // in the same way.
  std::vector<bool> pathFlags;
  std::vector<std::uint64_t> blends;
  std::vector<float> blendTimes;
};
Areas gAreas;
// Answers whether a territory manager exists; false unless a test turns it on after SetUp().
bool gTerritory = false;

// Runs the stage and territory commands inside a real event. play() builds the script, loads and
// starts it and steps two frames, after which tests compare gAreas, the posted messages and the
// commands' states. Tests that need several runs call TearDown() and SetUp() themselves, so both
// have to work repeatedly within one test.
class SystemStageTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    gAreas = Areas{};
    gTerritory = false;
    stage_.areaLoaderExists = [] { return gAreas.exists; };
    stage_.setPathEnabled = [](const char* name, bool on) {
      gAreas.paths.emplace_back(name);
      gAreas.pathFlags.push_back(on);
    };
    // Reader and writer share one mask, so a command that changes a single bit has to keep the
    // others it has read.
    stage_.loadGroupMask = [] { return gAreas.mask; };
    stage_.setLoadGroupMask = [](std::uint32_t mask) { gAreas.mask = mask; };
    stage_.clearActivationDelay = [] { gAreas.settle = 0; };
    stage_.blendMaps = [](std::uint64_t value, float seconds) {
      gAreas.blends.push_back(value);
      gAreas.blendTimes.push_back(seconds);
    };
    setEventStageServices(&stage_);
    sub_.territoryExists = [] { return gTerritory; };
    setEventSubTaskServices(&sub_);
  }
  void TearDown() override {
    // Both service tables are members of the fixture, so their pointers are withdrawn before it is
    // destroyed.
    setEventStageServices(nullptr);
    setEventSubTaskServices(nullptr);
    // Runs after every test, including those that never created a collision manager, so that wind
    // set by one test cannot reach the next.
    jux::CollisionManager::destroy();
    EventRuntimeTest::TearDown();
  }
  // body's calls, each followed by a window from 0 without an end (ids 1,
  // 2, ...): a call is a name at the start or after a space, up to its ")".
  void play(const std::string& body) {
    std::string timed;
    int id = 0;
    std::size_t depth = 0;
    for (char c : body) {
      timed += c;
      if (c == '(') ++depth;
      // The depth drops only on a ")", and reaching 0 marks the end of a call: "f(1) g(2)" gets id
      // 1 after f(1) and id 2 after g(2). Companion calls build no command but still use up an id,
      // so ids count calls while commandAt() counts commands.
      if (c == ')' && --depth == 0) timed += " EventCommandBase_SetCommonParameter(" + std::to_string(++id) + ", 0, 0)";
    }
    addEvent("ev_stage", timed);
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("ev_stage.luac"));
    manager_->prepareStage(nullptr, {}, events, 0);
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
    ASSERT_NE(EventSystem::getInstance(), nullptr);
    EventSystem::getInstance()->startNow();
    ASSERT_TRUE(invoker_->startEvent("ev_stage", 0, false, 0));
    // The commands get their frames here, so a test can read states and recordings as soon as
    // play() returns.
    frame(kDt);
    frame(kDt);
  }
  EventCommandBase* command(std::uint32_t i) const {
    return task("ev_stage") ? task("ev_stage")->commandAt(i) : nullptr;
  }
  // A missing command reads as -99, so a test reports a wrong state instead of following a null
  // pointer.
  std::int32_t state(std::uint32_t i) const { return command(i) ? command(i)->state_ : -99; }
  template <class Command>
  Command* as(std::uint32_t i) const {
    // Unchecked, so the index must really belong to that type. Companion calls take no index and
    // have to be left out when counting.
    return static_cast<Command*>(command(i));
  }

  EventStageServices stage_;
  EventSubTaskServices sub_;
};

// These commands reach the stage through messages and not through the loader. Names travel as the
// CRC-32 of their text, turned into the signed integer a message carries.
TEST_F(SystemStageTest, MapPartsSceneEffectsAndLoadGroupsPostTheirStageMessages) {
  play("system_setMapPartsShow('MAP_M', 'PART_P', false) system_setMapPartsShow('MAP_M', 'PART_P', true) "
       "system_SetSpecialSceneEffect(12) system_ChangeMapLoadGroup(0, false) system_ChangeMapLoadGroup(3, true)" +
       kHold);
  const std::int32_t map = message::idToInt(ovn::crc32String("MAP_M"));
  const std::int32_t part = message::idToInt(ovn::crc32String("PART_P"));
  // The body asks for false and then true on the same part, so each code is expected once, with
  // map and part in that order.
  for (std::int32_t code : {EventCommandSystem_SetMapPartsShow::kCodeHide, EventCommandSystem_SetMapPartsShow::kCodeShow}) {
    const std::vector<message::messageData> posted = seen(code);
    ASSERT_EQ(posted.size(), 1u) << code;
    EXPECT_EQ(posted[0].category, 2);
    ASSERT_EQ(posted[0].data.intsB.size(), 2u);
    EXPECT_EQ(posted[0].data.intsB.at(0), map);
    EXPECT_EQ(posted[0].data.intsB.at(1), part);
  }
  const std::vector<message::messageData> effect = seen(EventCommandSystem_ChangeSceneEffect::kCodeSceneEffect);
  ASSERT_EQ(effect.size(), 1u);
  EXPECT_EQ(effect[0].category, 2);
  EXPECT_EQ(effect[0].data.intsA.at(0), 12);
  const std::vector<message::messageData> groups = seen(EventCommandSystem_SetActiveMapLoadGroup::kCodeLoadGroup);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].data.intsA.at(0), 0);
  EXPECT_EQ(groups[0].data.bools.at(0), 0);
  EXPECT_EQ(groups[1].data.intsA.at(0), 3);
  EXPECT_EQ(groups[1].data.bools.at(0), 1);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
  // The scene effect and the load group command both report kind 78, so the kind alone does not
  // tell them apart.
  EXPECT_EQ(command(2)->getCommandKind(), 78);
  EXPECT_EQ(command(3)->getCommandKind(), 78);
}

// Group n owns bit (n - 1) mod 32. Group 1 is bit 0 and group 3 is bit 2, so clearing it turns 0xF
// into 0xB. Group 0 wraps to bit 31, group 34 to bit 1, and the lowest integer also lands on bit
// 31.
TEST_F(SystemStageTest, ActiveLoadGroupsSetOrClearOneBitOfTheMask) {
  struct Case {
    const char* call;
    std::uint32_t before;
    std::uint32_t after;
  };
  const Case cases[] = {
      {"system_setActiveLoadGroup(1, true)", 0u, 1u},
      {"system_setActiveLoadGroup(0, true)", 0u, 0x80000000u},
      {"system_setActiveLoadGroup(3, false)", 0xFu, 0xBu},
      {"system_setActiveLoadGroup(34, true)", 0u, 2u},  // past 32 wraps
      {"system_setActiveLoadGroup(-2147483648, true)", 0u, 0x80000000u},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh event. The starting mask is set after SetUp(), which resets gAreas.
    TearDown();
    SetUp();
    gAreas.mask = c.before;
    play(std::string(c.call) + kHold);
    EXPECT_EQ(gAreas.mask, c.after) << c.call;
    EXPECT_EQ(state(0), EventCommandBase::kStateFinalized) << c.call;
  }
}

TEST_F(SystemStageTest, AreaLoadSwitchesTheFlagAndClearsTheDelayEitherWay) {
  play("system_setEnableAreaLoad(false)" + kHold);
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
  EXPECT_FALSE(manager_->isAreaLoadEnabled());
  // Disabling clears the delay too, so the clearing does not depend on the direction of the
  // switch.
  EXPECT_EQ(gAreas.settle, 0);
  TearDown();
  SetUp();
  // Has to come after SetUp(), which would set it back to true.
  gAreas.exists = false;  // without a loader only the flag changes
  play("system_setEnableAreaLoad(true)" + kHold);
  EXPECT_TRUE(manager_->isAreaLoadEnabled());
  EXPECT_EQ(gAreas.settle, 7);
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
}

TEST_F(SystemStageTest, UvScrollHandsEveryMapTheOffsetAndItsTime) {
  play("system_setMapUVScroll({0.5, 0}, 0) system_setMapUVScroll({0.25, -1}, 2.5)" + kHold);
  ASSERT_EQ(gAreas.blends.size(), 2u);
  EXPECT_EQ(gAreas.blends[0], EventCommandSystem_SetMapUVScroll::packUv(0.5f, 0.0f));
  EXPECT_EQ(gAreas.blendTimes[0], 0.0f);
  EXPECT_EQ(gAreas.blends[1], EventCommandSystem_SetMapUVScroll::packUv(0.25f, -1.0f));
  EXPECT_EQ(gAreas.blendTimes[1], 2.5f);
  // The offset travels as one 64-bit value with the bits of u in the low half: 0.5f is 0x3F000000,
  // and v = 0 leaves the high half empty.
  EXPECT_EQ(EventCommandSystem_SetMapUVScroll::packUv(0.5f, 0.0f), 0x3F000000ull);
}

// The strength begins midway between the two limits, (1 + 3) / 2 = 2. A zero direction stays zero
// instead of being divided by its length, while {0, 2, 0} is cut to length 1.
TEST_F(SystemStageTest, WindTakesItsSwitchNormalisesLongDirectionsAndStartsAtTheMean) {
  // Created before play(), since the command runs within it.
  jux::CollisionManager::create();
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  ASSERT_NE(collision, nullptr);
  play("system_setWindow(true, {0, 0, 0}, 1, 3, 2)" + kHold);
  EXPECT_TRUE(collision->isWindEnabled());
  EXPECT_EQ(collision->windStrength(), 2.0f);
  EXPECT_EQ(collision->windTime(), 0.0f);
  EXPECT_EQ(collision->windDirection().x, 0.0f);
  EXPECT_EQ(collision->windDirection().y, 0.0f);
  EXPECT_EQ(collision->windDirection().z, 0.0f);

  TearDown();
  SetUp();
  jux::CollisionManager::create();
  // TearDown() destroyed the earlier manager, so the pointer must be fetched again.
  collision = jux::CollisionManager::instance_;
  play("system_setWindow(false, {0, 2, 0}, 1, 3, 2)" + kHold);
  EXPECT_FALSE(collision->isWindEnabled());
  EXPECT_FLOAT_EQ(collision->windDirection().y, 1.0f);
  EXPECT_EQ(collision->windDirection().x, 0.0f);

  // Values that are not finite count as 0: the physics world stays finite.
  TearDown();
  SetUp();
  jux::CollisionManager::create();
  collision = jux::CollisionManager::instance_;
  // Lua yields NaN for 0/0 and infinity for 1/0. With both limits taken as 0 the strength is 0,
  // and the direction becomes {0, 1, 0}.
  play("system_setWindow(true, {0/0, 1, 0}, 1/0, 0/0, 1)" + kHold);
  EXPECT_TRUE(std::isfinite(collision->windStrength()));
  EXPECT_EQ(collision->windStrength(), 0.0f);
  EXPECT_FLOAT_EQ(collision->windDirection().y, 1.0f);
  EXPECT_EQ(collision->windDirection().x, 0.0f);
}

// No manager is created here. The command has to finish all the same, or the event would stay
// stuck on it.
TEST_F(SystemStageTest, WindWithoutACollisionManagerIsLeftOut) {
  play("system_setWindow(true, {1, 0, 0}, 1, 3, 2)" + kHold);
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
}

// 63 characters is the longest name accepted. One more is refused whole, because a shortened name
// could match a different path. A nil name is passed on as an empty one.
TEST_F(SystemStageTest, PathsAreSwitchedByNameAndALongNameIsRefusedNotCut) {
  const std::string longest(63, 'p');
  const std::string tooLong(64, 'q');
  play("system_setPathEnable('PATH_A', false) system_setPathEnable('" + longest +
       "', true) system_setPathEnable('" + tooLong + "', true) system_setPathEnable(nil, true)" + kHold);
  // Four commands but three loader calls: the refused name never gets there, so index 2 is the nil
  // call.
  ASSERT_EQ(gAreas.paths.size(), 3u);
  EXPECT_EQ(gAreas.paths[0], "PATH_A");
  EXPECT_FALSE(gAreas.pathFlags[0]);
  EXPECT_EQ(gAreas.paths[1], longest);
  EXPECT_EQ(gAreas.paths[2], "");
  EXPECT_TRUE(ovn::test::hasErrorNotice(EventCommandSystem_SetPathEnable::kLongNameNotice));
  EXPECT_TRUE(as<EventCommandSystem_SetPathEnable>(2)->nameRefused_);
  // A refused name still completes its command, so the event goes on.
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
}

TEST_F(SystemStageTest, TheGateNeedsTheTerritoryManagerAndItsCompanionFillsIt) {
  play("system_startGateOfAshkarat('GATE') system_startGateOfAshkarat_setExtraParam({1, 2, 3}, 4)" + kHold);
  // The check fails without a territory manager, but the values from the script and its companion
  // are already stored by then, as the lines below show.
  EXPECT_FALSE(command(0)->actorsReady_);
  EXPECT_STREQ(command(0)->statusText_.c_str(), "TerritoryManager == NULL");
  auto* gate = as<EventCommandSystem_StartGateOfAshkarat>(0);
  EXPECT_TRUE(gate->extraSet_);
  EXPECT_EQ(gate->extraVector_.z, 3.0f);
  // The script passes three components; the fourth is filled with 0.
  EXPECT_EQ(gate->extraVector_.w, 0.0f);
  EXPECT_EQ(gate->extraValue_, 4.0f);
  EXPECT_EQ(gate->nameId_, static_cast<std::int32_t>(ovn::crc32String("GATE")));

  TearDown();
  SetUp();
  // The same call without its companion completes once the manager exists.
  gTerritory = true;
  play("system_startGateOfAshkarat('GATE')" + kHold);
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
}

// gTerritory stays false throughout, so completing these commands does not depend on a territory
// manager.
TEST_F(SystemStageTest, TerritoryRequestsKeepTheirValuesCompleteAndCompanionsFindOnlyTheirKind) {
  play("system_addTerritoryValue(3) system_occurTerritoryRescue('a', 'b', 'c', 1.5, 2, true) "
       "system_occurTerritoryRescue_setExParam(true) system_sendRescueSuccessNotification('key') "
       "system_setAutoInvasionPattern('x', 'y', 1) system_setAutoRebornGenParam(1, 2, 3, 4, true) "
       "system_startAutoRebornGeneretor() system_changeAttackReturnParam('x', 'y', 1) "
       "system_replaceMarchingEvent(1, 'x', true) system_territorySystemCallback1() "
       "system_setAreaBattleDiffenceParam('x', 1) system_setEnableTerritorySpSkill('x', 'y', true) "
       "system_appearAscendancy('ASC', 'two') system_appearAscendancyEx(7, false) "
       "system_addWithdrawBorder('x', 1) system_appearAscendancyEx(9, true) "
       "system_translateAscendancy('t1', 't2', 't3') system_rejoinAscendancy_setExParam(1)" + kHold);
  // Nineteen calls, four of them companions that build nothing, leave fifteen commands. The last
  // is the holding one, so the loops below stop at 14.
  ASSERT_EQ(task("ev_stage")->commandCount(), 15u);
  const std::int32_t kinds[] = {27, 28, 29, 36, 37, 38, 30, 42, 45, 13, 39, 49, 40, 52};
  for (std::uint32_t i = 0; i < 14; ++i) EXPECT_EQ(command(i)->getCommandKind(), kinds[i]) << i;
  auto* rescue = as<EventCommandSystem_OccurTerritoryRescue>(1);
  EXPECT_STREQ(rescue->names_[2].c_str(), "c");
  EXPECT_EQ(rescue->values_[0], 1.5f);
  EXPECT_STREQ(as<EventCommandSystem_SendRescueSuccessKey>(2)->name_.c_str(), "key");
  auto* appear = as<EventCommandSystem_AppearAscendancy>(11);
  // The first companion directly follows its command and fills it with 7 and false. The later one,
  // with 9 and true, follows system_addWithdrawBorder.
  EXPECT_STREQ(appear->secondName_.c_str(), "two");
  // The second companion came after another kind: nothing changed by it.
  EXPECT_EQ(appear->extraValue_, 7.0f);
  EXPECT_FALSE(appear->extraFlag_);
  auto* translate = as<EventCommandSystem_TranslateAscendancy>(13);
  EXPECT_TRUE(translate->hold_);
  EXPECT_EQ(translate->nameIds_[1], static_cast<std::int32_t>(ovn::crc32String("t2")));
  for (std::uint32_t i = 0; i < 14; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
}

// A skip passes over commands but must not lose what they do to the stage, so the load group
// message and the mask change still happen. The rejoin command is not skippable and stops the skip
// there.
TEST_F(SystemStageTest, ASkipStopsAtARejoinAndStillAppliesTheStageChangesBeforeIt) {
  play("test_pushCommand(0, 0, 1, 5, 0) system_ChangeMapLoadGroup(2, true) system_setActiveLoadGroup(5, true) "
       "system_rejoinAscendancy('a', 'b', 1, true, 2, false)" + kHold);
  EXPECT_FALSE(as<EventCommandSystem_RejoinAscendancy>(3)->skippable_);
  EXPECT_EQ(gAreas.mask, 0u);  // held back behind the first command
  task("ev_stage")->pushRequestSkip(true);
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_EQ(seen(EventCommandSystem_SetActiveMapLoadGroup::kCodeLoadGroup).size(), 1u);
  // Group 5 is bit 4, which is 16.
  EXPECT_EQ(gAreas.mask, 16u);
  EXPECT_EQ(state(2), EventCommandBase::kStateSkipped);
  EXPECT_NE(state(3), EventCommandBase::kStateSkipped);
}

}  // namespace event_command_system_stage_test
}  // namespace vask::test
