#include "game/rules/mission_script_functions.h"

#include <cstdint>

#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"

namespace vask {
namespace {

using mission_steps::CommandGameClearEffect100041;
using mission_steps::CommandGameClearEffect160034;
using mission_steps::CommandGameClearEffect220095;
using mission_steps::DefeatReachKOCount;

constexpr const char* kStageClearText = "SYS_MES_info_stg_clear";

void createNewMission(const char* name) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  host->addMission(new ("MessageControlScriptWork") MessageControlScriptWork(host, name));
}

void createNewControl(const char* mission, const char* control, const char*, std::int32_t startValue, float,
                      std::int32_t kind) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  if (MessageControlScriptWork* work = host->findMission(mission)) work->addControl(control, startValue, kind);
  host->setNotTriggerMode(false);
}

void setStartingMissionName(const char* name) {
  if (MessageControlScriptManager* host = MessageControlScriptManager::getInstance()) {
    host->setStartingMissionName(name);
  }
}

void addDefeatReachKOCount(const char* mission, const char* control, std::int32_t count, std::int32_t) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  MessageControlScriptWork* work = host ? host->findMission(mission) : nullptr;
  if (!work) return;
  auto* trigger =
      new ("ControlCommandSimple") DefeatReachKOCount(work->makeMissionTriggerKey(), static_cast<std::uint32_t>(count));
  work->addMissionTrigger(trigger, message::idToInt(missionKey(mission, control)), host->groupId(),
                          host->notTriggerMode());
}

void addCommandGameClearEffect(const char* mission, const char* control) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  MessageControlScriptWork* work = host ? host->findMission(mission) : nullptr;
  if (!work) return;
  const std::uint32_t text = ovn::crc32String(kStageClearText);
  work->forEachControl(control, [host, text](MessageControlActionWork& target) {
    ControlCommand& command = target.command();
    command.separatePhase();
    command.attach(new ("ControlCommandSimple") CommandGameClearEffect160034(0));
    command.attachAtPosition(new ("ControlCommandSimple") CommandGameClearEffect220095(0, text, 0), 2);
    command.separatePhase();
    command.attachAtPosition(
        new ("ControlCommandSimple") CommandGameClearEffect100041(0, host->leadCharaNameId(), host->leadCharaId()), 0);
  });
}

}  // namespace

void registerMissionStructureFunctions(lua_State* state) {
  ovn::script::defineGlobal(state, "CreateNewMission", &createNewMission);
  ovn::script::defineGlobal(state, "CreateNewControl", &createNewControl);
  ovn::script::defineGlobal(state, "SetStartingMissionName", &setStartingMissionName);
  ovn::script::defineGlobal(state, "AddDefeatReachKOCount", &addDefeatReachKOCount);
  ovn::script::defineGlobal(state, "AddCommandGameClearEffect", &addCommandGameClearEffect);
}

}  // namespace vask
