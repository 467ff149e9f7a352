/*
 * Turns script calls into watches that can start a mission's control and into conditions attached
 * to the control itself. Request and listening triggers pass through addWatch, which first checks
 * that the mission and the label exist, then builds one step and hands it to the mission. Request
 * triggers get a fresh key from the mission, listening ones get 0. Conditions skip that path:
 * watchCondition visits every control of the label and attaches a separate step to each. The
 * templates forward script arguments unchanged, and small wrappers cover the functions that fix,
 * reorder or convert values.
 */
#include "game/rules/mission_trigger_functions.h"

#include <cstdint>

#include "engine/app/script/script_binding.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_script_functions.h"

namespace vask {
namespace {

namespace steps = mission_steps;
using ovn::script::TextList;

// Stands in a name slot when the script function offers no argument for it, such as who took the
// area in addLoseAreaTrigger.
constexpr const char* kAnyValueName = "EVERYVALUE";

// The mission that watches for the control label; null (with a notice when
// the host exists) when the mission or every control of the label is
// missing, so that no watch is made that would start nothing.
MessageControlScriptWork* watchingMission(const char* mission, const char* control) {
  // A missing host ends the call silently; only a missing mission or control leaves a notice. A
  // non-null result therefore also means that the host exists, which addWatch relies on.
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return nullptr;
  MessageControlScriptWork* work = host->findMission(mission);
  if (!work) {
    missionNotice("MissionError: no mission %s for %s", mission ? mission : "(null)", control ? control : "(null)");
    return nullptr;
  }
  // The walk serves only as an existence test: the callback ignores the control and sets the flag,
  // so one match or several give the same result.
  bool found = false;
  work->forEachControl(control, [&](MessageControlActionWork&) { found = true; });
  if (!found) {
    missionNotice("MissionError: no control %s/%s", work->name().c_str(), control ? control : "(null)");
    return nullptr;
  }
  return work;
}

// A watch of the mission for the control: made by make(key) with the
// mission's next trigger key (keyed) or 0.
template <class Make>
void addWatch(const char* mission, const char* control, bool keyed, Make&& make) {
  MessageControlScriptWork* work = watchingMission(mission, control);
  if (!work) return;
  // Needs no null check, because watchingMission returns a mission only after it has found the
  // host.
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  // The key is drawn after the checks, so a call with an unknown mission or label does not use one
  // up. make() is called exactly once, even when several controls share the label.
  MessageControlTrigger* step = make(keyed ? work->makeMissionTriggerKey() : 0);
  // The watch is tied to its control by the integer form of the mission and control key, not by a
  // pointer. The host's group and not-trigger mode are read now, so what counts is their value
  // when the script makes this call, and a script that changes them must do so first.
  work->addMissionTrigger(step, message::idToInt(missionKey(mission, control)), host->groupId(),
                          host->notTriggerMode());
}

// A request trigger whose payload is the script's arguments in order.
template <class Step, class... A>
void watchRequest(const char* mission, const char* control, A... args) {
  // Step's constructor must take the key first and then the arguments in script order. They are
  // captured by reference, which holds because addWatch calls the lambda before it returns.
  addWatch(mission, control, true, [&](std::int32_t key) { return new ("ControlCommandSimple") Step(key, args...); });
}

// A listening trigger of the arguments, then B [1].
template <class Step, class... A>
void watchListen(const char* mission, const char* control, A... args) {
  // With keyed false the key is 0. The added true always comes last, so Step's constructor needs
  // one parameter more than the script function passes.
  addWatch(mission, control, false,
           [&](std::int32_t key) { return new ("ControlCommandSimple") Step(key, args..., true); });
}

// A condition of every control of the label, keyed by the control's next
// numbered trigger key.
template <class Step, class... A>
void watchCondition(const char* mission, const char* control, A... args) {
  // Unlike addWatch, this makes one step per matching control, and the step belongs to the
  // control's command, not to the mission's list of watches.
  forEachScriptControl(mission, control, [&](MessageControlScriptWork& work, MessageControlActionWork& target) {
    // The count is read before the condition is attached, so a control that already counts two
    // triggers gets a key numbered 3, and one with none gets 1. The mission part comes from the
    // work's own name, not from the script's argument.
    const std::int32_t key =
        message::idToInt(missionKey(work.name().c_str(), control, target.command().triggerCount() + 1));
    target.command().attachCondition(new ("ControlCommandSimple") Step(key, args...));
  });
}

// ---- Request triggers with fixed values ----

void areaTrigger(const char* mission, const char* control, const char* area, std::int32_t mode, const char* by,
                 std::int32_t rank, std::int32_t count) {
  // Shared by the get and lose functions: mode 1 is getting an area, mode 2 losing it. A rank or
  // count of -1 fills the slot when the script function does not take that value.
  watchRequest<steps::GetAreaTrigger>(mission, control, area, mode, by, rank, count);
}

void addGetAreaTrigger(const char* mission, const char* control, const char* area, const char* by) {
  areaTrigger(mission, control, area, 1, by, -1, -1);
}

// The script gives the rank before the name, while the step takes the name first; areaTrigger's
// parameter order does the swap. Binding watchRequest directly would mix the two up.
void addGetAreaTriggerWithSectorRank(const char* mission, const char* control, const char* area, std::int32_t rank,
                                     const char* by) {
  areaTrigger(mission, control, area, 1, by, rank, -1);
}

// Names neither an area nor a taker, so only the count is specific: a count of 3 gives EVERYVALUE,
// 1, EVERYVALUE, -1, 3.
void addGetAreaTriggerByCount(const char* mission, const char* control, std::int32_t count) {
  areaTrigger(mission, control, kAnyValueName, 1, kAnyValueName, -1, count);
}

// Takes no name for who took the area, so the filler goes there and only the area is specific.
void addLoseAreaTrigger(const char* mission, const char* control, const char* area) {
  areaTrigger(mission, control, area, 2, kAnyValueName, -1, -1);
}

// The 1 is a fixed payload value that scripts cannot set.
void addAreaProtectedTrigger(const char* mission, const char* control, const char* area) {
  watchRequest<steps::AreaProtectedTrigger>(mission, control, area, std::int32_t{1});
}

// The count is converted to unsigned, so a negative script value would arrive as a very large one.
void addDefeatReachKOCount(const char* mission, const char* control, std::int32_t count, std::int32_t) {
  watchRequest<steps::DefeatReachKOCount>(mission, control, static_cast<std::uint32_t>(count));
}

// One step class serves both directions: Present is its last argument, true for the access
// function and false for the leave function. As a template argument it gives each script name its
// own function to bind.
template <bool Present>
void presenceTiming(const char* mission, const char* control, TextList charas, float seconds) {
  watchRequest<steps::TriggerAccessTimeForChara>(mission, control, charas, seconds, Present);
}

// Follows the scheme of presenceTiming, but takes one bomb name and an area instead of a list of
// characters.
template <bool Present>
void bombPresenceTiming(const char* mission, const char* control, const char* bomb, const char* area, float seconds) {
  watchRequest<steps::AreaAccessTimeTriggerForStealthTimeBomb>(mission, control, bomb, area, seconds, Present);
}

// ---- Listening triggers with fixed values ----

void addKenkyoEndTrigger(const char* mission, const char* control, const char* kenkyo, const char* chara,
                         std::int32_t n) {
  // Only n equal to 1 becomes 1; every other value, such as 2 or -1, becomes 0. watchListen then
  // adds its closing true after it.
  watchListen<steps::KenkyoEndTrigger>(mission, control, kenkyo, chara, n == 1 ? 1u : 0u);
}

void addTriggerReachTimeLimit(const char* mission, const char* control) {
  // Calls addWatch directly because this step takes nothing but the key, and watchListen would add
  // a true that its constructor has no place for.
  addWatch(mission, control, false,
           [](std::int32_t key) { return new ("ControlCommandSimple") steps::TriggerReachTimeLimit(key); });
}

// ---- Time ----

void addTriggerTimeWait(const char* mission, const char* control, float seconds) {
  // Cannot use watchRequest, since TimeWaitTrigger takes the seconds before the key. It is still
  // keyed, so it draws the mission's next trigger key as request triggers do.
  addWatch(mission, control, true,
           [seconds](std::int32_t key) { return new ("ControlCommandTimeWait") TimeWaitTrigger(seconds, key); });
}

}  // namespace

// The types after the step name are the script arguments that follow mission and control, and they
// must fit what the step's constructor takes after the key. Changing a step's constructor
// therefore means changing its line here, which also changes what scripts have to pass.
void registerMissionTriggerFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  using Text = const char*;
  using Int = std::int32_t;
  using UInt = std::uint32_t;

  // Request triggers.
  defineGlobal(state, "AddCharaHpLowerTrigger", &watchRequest<steps::CharaHpLowerTrigger, Text, float>);
  defineGlobal(state, "AddCharaExistsAreaTrigger", &watchRequest<steps::CharaExistsAreaTrigger, Text, Text>);
  defineGlobal(state, "AddCharaExistsAreaTriggerWithSectorRank",
               &watchRequest<steps::CharaExistsAreaTriggerWithSectorRank, Text, Text, Int>);
  defineGlobal(state, "AddCharaExistsAreaTriggerWithFightState",
               &watchRequest<steps::CharaExistsAreaTriggerWithFightState, Text, Text, UInt>);
  defineGlobal(state, "AddCharaExistsAreaOnceTrigger", &watchRequest<steps::CharaExistsAreaOnceTrigger, Text, Text>);
  defineGlobal(state, "AddGetAreaTrigger", &addGetAreaTrigger);
  defineGlobal(state, "AddGetAreaTriggerWithSectorRank", &addGetAreaTriggerWithSectorRank);
  defineGlobal(state, "AddGetAreaTriggerByCount", &addGetAreaTriggerByCount);
  defineGlobal(state, "AddLoseAreaTrigger", &addLoseAreaTrigger);
  // TextList lets the script pass several area names as one argument, so a single watch covers the
  // whole list.
  defineGlobal(state, "AddGetMultiAreasTrigger", &watchRequest<steps::GetMultiAreasTrigger, TextList>);
  defineGlobal(state, "AddAreaProtectedTrigger", &addAreaProtectedTrigger);
  defineGlobal(state, "AddDisativeMagicBaseTrigger", &watchRequest<steps::DisativeMagicBaseTrigger, Text>);
  defineGlobal(state, "AddTriggerCharaMeet", &watchRequest<steps::TriggerCharaMeet, Text, Text, Text>);
  // Registered twice: the once form (200130) replaces the first and is the
  // one scripts get.
  defineGlobal(state, "AddTriggerCharaMeetExtended",
               &watchRequest<steps::TriggerCharaMeetExtended200120, Text, Text, Text, Int, Int>);
  defineGlobal(state, "AddTriggerCharaMeetOnce", &watchRequest<steps::TriggerCharaMeetOnce, Text, Text, Text>);
  defineGlobal(state, "AddTriggerCharaMeetExtended",
               &watchRequest<steps::TriggerCharaMeetExtended200130, Text, Text, Text, Int, Int>);
  defineGlobal(state, "AddDefeatCharaTrigger", &watchRequest<steps::DefeatCharaTrigger, Text, Text>);
  defineGlobal(state, "AddDefeatCharaTriggerByCharaId", &watchRequest<steps::DefeatCharaTriggerByCharaId, Int>);
  defineGlobal(state, "AddDefeatCharaTriggerWithFlag", &watchRequest<steps::DefeatCharaTriggerWithFlag, Text, Text>);
  // With no types after the step, the script passes only mission and control, and the step is
  // built from its key alone.
  defineGlobal(state, "AddDefeatAllCharaTrigger", &watchRequest<steps::DefeatAllCharaTrigger>);
  defineGlobal(state, "AddLeaveCharaTrigger", &watchRequest<steps::LeaveCharaTrigger, Text>);
  defineGlobal(state, "AddDefeatPlantWithChildrenTrigger", &watchRequest<steps::DefeatPlantWithChildrenTrigger, Text>);
  defineGlobal(state, "AddDefeatPlantWithChildrenTriggerWithFlag",
               &watchRequest<steps::DefeatPlantWithChildrenTriggerWithFlag, Text>);
  defineGlobal(state, "AddSpawnedByGimmickSpawnerTrigger", &watchRequest<steps::SpawnedByGimmickSpawnerTrigger, Text, Text>);
  defineGlobal(state, "AddDefeatCharaCountTrigger", &watchRequest<steps::DefeatCharaCountTrigger, UInt, Text>);
  defineGlobal(state, "AddGitaiUnmaskedTrigger", &watchRequest<steps::GitaiUnmaskedTrigger, Text, UInt>);
  defineGlobal(state, "AddGitaiUnmaskedTriggerWithCharaName",
               &watchRequest<steps::GitaiUnmaskedTriggerWithCharaName, Text, UInt, Text>);
  defineGlobal(state, "AddDefeatGitaiTrigger", &watchRequest<steps::DefeatGitaiTrigger, Text, UInt>);
  defineGlobal(state, "AddDefeatGitaiTriggerWithCharaName",
               &watchRequest<steps::DefeatGitaiTriggerWithCharaName, Text, UInt, Text>);
  defineGlobal(state, "AddLoseAreaByGitaiTrigger", &watchRequest<steps::LoseAreaByGitaiTrigger, Text, UInt>);
  defineGlobal(state, "AddLoseAreaByGitaiTriggerWithCharaName",
               &watchRequest<steps::LoseAreaByGitaiTriggerWithCharaName, Text, UInt, Text>);
  defineGlobal(state, "AddTriggerEnableStartDouka", &watchRequest<steps::TriggerEnableStartDouka, Text, Int, Int>);
  defineGlobal(state, "AddTriggerStartedDouka", &watchRequest<steps::TriggerStartedDouka, Text, Int, Int>);
  defineGlobal(state, "AddTriggerEndDouka", &watchRequest<steps::TriggerEndDouka, Text, Int, Int>);
  defineGlobal(state, "AddTriggerEndDoukaEx", &watchRequest<steps::TriggerEndDoukaEx, Text, Int, Int, UInt>);
  defineGlobal(state, "AddTriggerVirusBrokenNum", &watchRequest<steps::TriggerVirusBrokenNum, UInt>);
  defineGlobal(state, "AddTriggerAllVirusBroken", &watchRequest<steps::TriggerAllVirusBroken>);
  defineGlobal(state, "AddTriggerChargedSpawn", &watchRequest<steps::TriggerChargedSpawn>);
  defineGlobal(state, "AddDefeatReachKOCount", &addDefeatReachKOCount);
  defineGlobal(state, "AddTriggerReachSummryTimer", &watchRequest<steps::TriggerReachSummryTimer, UInt>);
  // The access and leave names bind the same template and differ only in the flag, so a change to
  // presenceTiming affects both.
  defineGlobal(state, "AddTriggerAccessTimeForChara", &presenceTiming<true>);
  defineGlobal(state, "AddTriggerLeaveTimeForChara", &presenceTiming<false>);
  defineGlobal(state, "AddAreaAccessTimeTriggerForStealthTimeBomb", &bombPresenceTiming<true>);
  defineGlobal(state, "AddAreaLeaveTimeTriggerForStealthTimeBomb", &bombPresenceTiming<false>);

  // Conditions.
  defineGlobal(state, "AddConditionAreaSide", &watchCondition<steps::ConditionAreaSide, Text, Int>);
  // These need the control to exist already, since the condition is attached to it during the
  // call. A label shared by several controls puts the condition on each of them.
  defineGlobal(state, "AddConditionCharaDefeated", &watchCondition<steps::ConditionCharaDefeated, Text, UInt>);
  defineGlobal(state, "AddConditionMissionCleared", &watchCondition<steps::ConditionMissionCleared, Text, UInt>);
  defineGlobal(state, "AddConditionMagicBaseStopping", &watchCondition<steps::ConditionMagicBaseStopping, Text, bool>);
  defineGlobal(state, "AddConditionPlayerCharaId", &watchCondition<steps::ConditionPlayerCharaId, Int>);

  // Listening triggers.
  defineGlobal(state, "AddTriggerHitEventCollision", &watchListen<steps::TriggerHitEventCollision, Text>);
  defineGlobal(state, "AddTriggerAuctritusBrokenArmArmorLeft", &watchListen<steps::TriggerAuctritusBrokenArmArmorLeft, Text>);
  defineGlobal(state, "AddTriggerAuctritusBrokenArmArmorRight",
               &watchListen<steps::TriggerAuctritusBrokenArmArmorRight, Text>);
  defineGlobal(state, "AddTriggerAuctritusDownByBrokenLeftArm",
               &watchListen<steps::TriggerAuctritusDownByBrokenLeftArm, Text>);
  defineGlobal(state, "AddTriggerAuctritusDownByBrokenRightArm",
               &watchListen<steps::TriggerAuctritusDownByBrokenRightArm, Text>);
  defineGlobal(state, "AddTriggerAuctritusDownByBrokenHead", &watchListen<steps::TriggerAuctritusDownByBrokenHead, Text>);
  defineGlobal(state, "AddTriggerAuctritusRaiseUpForDown", &watchListen<steps::TriggerAuctritusRaiseUpForDown, Text>);
  defineGlobal(state, "AddTriggerRemoteAtatckedArea", &watchListen<steps::TriggerRemoteAtatckedArea, Text>);
  // The triggers without a name argument are built from key 0 and the closing true alone.
  defineGlobal(state, "AddTriggerFireUltimate", &watchListen<steps::TriggerFireUltimate>);
  defineGlobal(state, "AddTriggerFillDriveGauge", &watchListen<steps::TriggerFillDriveGauge>);
  defineGlobal(state, "AddTriggerFireDriveUltimate", &watchListen<steps::TriggerFireDriveUltimate>);
  defineGlobal(state, "AddTriggerSpendDriveGauge", &watchListen<steps::TriggerSpendDriveGauge>);
  defineGlobal(state, "AddTriggerShiftOverdrive", &watchListen<steps::TriggerShiftOverdrive>);
  defineGlobal(state, "AddKenkyoEndTrigger", &addKenkyoEndTrigger);
  defineGlobal(state, "AddTriggerReachTimeLimit", &addTriggerReachTimeLimit);

  // Time.
  defineGlobal(state, "AddTriggerTimeWait", &addTriggerTimeWait);
}

}  // namespace vask
