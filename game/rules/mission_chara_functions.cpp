#include "game/rules/mission_chara_functions.h"

#include <cstdint>
#include <cstdio>

#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/database/hero_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/rules/control_command_types.h"
#include "game/rules/job_type_table.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_script_functions.h"

namespace vask {
namespace {

namespace steps = mission_steps;
using ovn::script::TextList;

constexpr const char* kDefaultBossEvent = "en_ch004_01.event";
// The hero entry's field that names its boss-appearance event.
constexpr std::int32_t kBossEventField = 5;

// make() for every control of the label, the steps attached in order.
template <class Make>
void addSteps(const char* mission, const char* control, Make&& make) {
  forEachScriptControl(mission, control,
                       [&](MessageControlScriptWork& work, MessageControlActionWork& target) { make(work, target.command()); });
}

// One posting step of the script's arguments, in order.
template <class Step, class... A>
void addStep(const char* mission, const char* control, A... args) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") Step(0, args...));
  });
}

const char* leadName() {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  return host ? host->leadCharaName().c_str() : "";
}

std::int32_t roleCharaId(const char* chara) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  return host ? host->findRoleCharaId(ovn::crc32String(chara)) : -1;
}

// ---- Actors ----

void addCommandLoadActorRequest(const char* mission, const char* control, TextList names, bool flag) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attachAtPosition(new ("ControlCommandSimple") steps::CommandLoadActorRequest(0, names, flag), 0);
  });
}

// ---- Characters of the territory ----

void addCommandTranslateCharacter2(const char* mission, const char* control, const char* chara, const char* target,
                                   float a, float b, float c) {
  addStep<steps::CommandTranslateCharacter2>(mission, control, std::int32_t{1}, chara, target, a, b, c);
}

void addCommandTranslateCharacter3(const char* mission, const char* control, const char* chara, std::int32_t n,
                                   float a, float b, float c) {
  addStep<steps::CommandTranslateCharacter3>(mission, control, std::int32_t{2}, chara, n, a, b, c);
}

void addCommandTranslateBoss(const char* mission, const char* control, const char* chara) {
  addStep<steps::CommandTranslateBoss>(mission, control, std::int32_t{1}, chara, leadName(), 20.0f, 20.0f, 0.0f, true);
}

void addCommandEscapeChara(const char* mission, const char* control, const char* chara, float a, float b) {
  addStep<steps::CommandEscapeChara>(mission, control, chara, 0u, a, a, b);
}

void addCommandImmidiateWithdraw(const char* mission, const char* control, const char* chara, std::uint32_t mode) {
  addStep<steps::CommandImmidiateWithdraw>(mission, control, chara, mode, -1.0f);
}

void addCommandSetIgnoreCharaForAreaAggressor(const char* mission, const char* control, const char* chara) {
  addStep<steps::CommandSetCharaStrength>(mission, control, chara, std::int32_t{-1});
}

void addCommandFireRemoteAttackFromArea(const char* mission, const char* control, const char*, const char* area,
                                        float power) {
  addStep<steps::CommandFireRemoteAttackFromArea>(mission, control, "", area, power);
}

void addCommandSetDoukaParam(const char* mission, const char* control, const char* chara, const char* a,
                             const char* b) {
  addStep<steps::CommandAbsDouka>(mission, control, chara, a, b, false);
}

void addCommandAbsDouka(const char* mission, const char* control, const char* chara, const char* a) {
  addStep<steps::CommandAbsDouka>(mission, control, chara, a, "", true);
}

void addCommandStartKenkyo(const char* mission, const char* control, const char* kenkyo, const char* area,
                           const char* chara, float value) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandStartKenkyo200152(0, area, chara, value, kenkyo));
    command.attach(new ("ControlCommandSimple") steps::CommandStartKenkyo180026(0, kenkyo, chara, value >= 0.0f));
  });
}

void addCommandShiftPartiallyDestroyedAuctritus(const char* mission, const char* control, const char* chara,
                                                const char* plant) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandShiftCompletelyDestroyedAuctritus(0, chara));
    command.attach(new ("ControlCommandSimple") steps::CommandAppearPlant(0, plant));
  });
}

// ---- Other receivers ----

void addCommandAppearBossWithSpawnPoint(const char* mission, const char* control, const char* chara,
                                        const char* area, const char* point) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  const std::int32_t k = roleCharaId(chara);
  // The entry's text is copied bounded: the event name outlives the call
  // and a longer entry must not run past the buffer.
  char event[128] = {};
  if (k == -1) {
    std::snprintf(event, sizeof event, "%s", kDefaultBossEvent);
  } else if (const char* entry = heroEntryName(k, static_cast<std::uint32_t>(host->lookupStageTable(k)), kBossEventField)) {
    std::snprintf(event, sizeof event, "%s", entry);
  }
  const std::uint32_t pointId = point && point[0] != '\0' ? ovn::crc32String(point) : 0u;
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    if (event[0] != '\0') {
      command.attachAtPosition(
          new ("ControlCommandSimple") steps::CommandAppearBoss100035(0, event, k, chara, area), 0);
      if (Event3dManager* events = Event3dManager::getInstance()) {
        events->loadEvent(event, 3, 0);
        events->setEventBgm(ovn::crc32String(event), k);
      }
    }
    command.attach(new ("ControlCommandSimple") steps::CommandAppearBoss200043(0, chara, area, pointId));
  });
}

void addCommandAppearBoss(const char* mission, const char* control, const char* chara, const char* area) {
  addCommandAppearBossWithSpawnPoint(mission, control, chara, area, "");
}

void addStopMinionSpawnCommand(const char* mission, const char* control, const char* spawner) {
  addStep<steps::StopMinionSpawnCommand>(mission, control, spawner, false);
}

void addCommandInitializeAuctritus(const char* mission, const char* control, const char* chara, const char* b) {
  addStep<steps::CommandInitializeAuctritus>(mission, control, b, leadName(), chara);
}

void addCommandFinalizeAuctritus(const char*, const char*) {}

void addCommandSetCharaJobType(const char* mission, const char* control, const char* chara, std::int32_t jobType) {
  const std::int32_t k = roleCharaId(chara);
  const JobTypeRow* row = JobTypeTable::find(jobType);
  const auto job = static_cast<std::uint32_t>(jobType);
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandSetCharaJobType220009(0, job, chara, k));
    if (!row) {
      command.attach(new ("ControlCommandSimple") steps::CommandClearCharaJobType180115(0, 1, chara));
      return;
    }
    const auto text = [](std::uint32_t t) { return t == JobTypeTable::kDefault ? 0u : t; };
    command.attach(new ("ControlCommandSimple") steps::CommandSetCharaJobType180114(
        0, 1, chara, text(row->firstText), text(row->secondText), row->firstText != JobTypeTable::kNone,
        row->secondText != JobTypeTable::kNone, row->style));
  });
}

void addCommandClearCharaJobType(const char* mission, const char* control, const char* chara, std::int32_t jobType) {
  const std::int32_t k = roleCharaId(chara);
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple")
                       steps::CommandClearCharaJobType220010(0, static_cast<std::uint32_t>(jobType), chara, k));
    command.attach(new ("ControlCommandSimple") steps::CommandClearCharaJobType180115(0, 1, chara));
  });
}

// The buff of kind 0 (set or reset), then the stalemate, left out for the
// lead character.
template <class Buff>
void suitenNikoBuf(const char* mission, const char* control, const char* chara, float stalemate) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  const bool lead = ovn::crc32String(chara) == host->leadCharaNameId();
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") Buff(0, chara, 0u));
    if (!lead) command.attach(new ("ControlCommandSimple") steps::CommandSetCharaStalemate(0, chara, stalemate));
  });
}

void addSetSuitenNikoBufCommand(const char* mission, const char* control, const char* chara, const char*) {
  suitenNikoBuf<steps::SetCharaGimmickBufCommand>(mission, control, chara, 1.0f);
}

void addResetSuitenNikoBufCommand(const char* mission, const char* control, const char* chara, const char*) {
  suitenNikoBuf<steps::ResetSuitenNikoBufCommand>(mission, control, chara, 0.0f);
}

void addCommandPanishMaster(const char* mission, const char* control, const char* chara) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandDisappearCharacter(0, chara));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableCharmSkill(0, false));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableReiju(0, false));
  });
}

void addCommandReturnMaster(const char* mission, const char* control, const char* chara, const char* area,
                            const char* point) {
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandAppearCharacterWithSpawnPoint(0, chara, area, point));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableCharmSkill(0, true));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableReiju(0, true));
  });
}

}  // namespace

void addCommandHealCharasHpInMasterArea(const char* mission, const char* control) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  addSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    for (const CharaData& entry : host->charaRoster()) {
      if (entry.charaId_ != 301 && entry.charaId_ != 302) continue;
      command.attach(new ("ControlCommandSimple") steps::CommandHealCharasHpInMasterArea(0, entry.charaNameId, 1.0f));
    }
  });
}

void registerMissionCharaFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  using Text = const char*;
  using Int = std::int32_t;
  using UInt = std::uint32_t;

  // Actors and gauges.
  defineGlobal(state, "AddCommandLoadActorRequest", &addCommandLoadActorRequest);
  defineGlobal(state, "AddCommandSetNpGaugeRaiseRate", &addStep<steps::CommandSetNpGaugeRaiseRate>);
  defineGlobal(state, "AddCommandActorSetNpGaugeRaiseRate", &addStep<steps::CommandActorSetNpGaugeRaiseRate, float>);
  defineGlobal(state, "AddCommandSetDriveGaugeRaiseRate", &addStep<steps::CommandSetDriveGaugeRaiseRate>);
  defineGlobal(state, "AddCommandActorSetDriveGaugeRaiseRate",
               &addStep<steps::CommandActorSetDriveGaugeRaiseRate, float>);
  defineGlobal(state, "AddCommandActorSetNpGaugeDecreaseRate",
               &addStep<steps::CommandActorSetNpGaugeDecreaseRate, float>);
  defineGlobal(state, "AddCommandActorSetDriveGaugeDecreaseRate",
               &addStep<steps::CommandActorSetDriveGaugeDecreaseRate, float>);
  defineGlobal(state, "AddCommandActorRequsetFillupNpGauge", &addStep<steps::CommandActorRequsetFillupNpGauge>);
  defineGlobal(state, "AddCommandActorRequsetFillupDriveGauge", &addStep<steps::CommandActorRequsetFillupDriveGauge>);
  defineGlobal(state, "AddCommandActorSetEnableNpGauge", &addStep<steps::CommandActorSetEnableNpGauge, bool>);
  defineGlobal(state, "AddCommandActorSetEnableDriveGauge", &addStep<steps::CommandActorSetEnableDriveGauge, bool>);
  defineGlobal(state, "AddCommandActorSetEnableOverdrive", &addStep<steps::CommandActorSetEnableOverdrive, bool>);
  defineGlobal(state, "AddCommandActorSetEnableDriveUltimate",
               &addStep<steps::CommandActorSetEnableDriveUltimate, bool>);
  defineGlobal(state, "AddCommandActorSetEnableUltimate", &addStep<steps::CommandActorSetEnableUltimate, bool>);
  defineGlobal(state, "AddCommandActorSetEnableReiju", &addStep<steps::CommandActorSetEnableReiju, bool>);
  defineGlobal(state, "AddCommandActorSetEnableCharmSkill", &addStep<steps::CommandActorSetEnableCharmSkill, bool>);
  defineGlobal(state, "AddCommandSetCharaRampageLevel", &addStep<steps::CommandSetCharaRampageLevel, Text, UInt>);
  defineGlobal(state, "AddSetCharaGimmickBufCommand", &addStep<steps::SetCharaGimmickBufCommand, Text, UInt>);
  defineGlobal(state, "AddCommandSetCharaBehavior", &addStep<steps::CommandSetCharaBehavior, Text, UInt>);
  defineGlobal(state, "AddCommandSetCharaBehaviorSentry", &addStep<steps::CommandSetCharaBehaviorSentry, Text, bool>);
  defineGlobal(state, "AddCommandSetCharaWithminonFlag", &addStep<steps::CommandSetCharaWithminonFlag, Text, bool>);

  // Characters of the territory.
  defineGlobal(state, "AddCommandAppearCharacter", &addStep<steps::CommandAppearCharacter, Text, Text>);
  defineGlobal(state, "AddCommandAppearCharacterWithHp",
               &addStep<steps::CommandAppearCharacterWithHp, Text, Text, float>);
  defineGlobal(state, "AddCommandAppearCharacterWithSpawnPoint",
               &addStep<steps::CommandAppearCharacterWithSpawnPoint, Text, Text, Text>);
  defineGlobal(state, "AddCommandDisappearCharacter", &addStep<steps::CommandDisappearCharacter, Text>);
  defineGlobal(state, "AddCommandTranslateCharacter",
               &addStep<steps::CommandTranslateCharacter, Text, TextList, float, float, float>);
  defineGlobal(state, "AddCommandTranslateCharacter2", &addCommandTranslateCharacter2);
  defineGlobal(state, "AddCommandTranslateCharacter3", &addCommandTranslateCharacter3);
  defineGlobal(state, "AddCommandTranslateBoss", &addCommandTranslateBoss);
  defineGlobal(state, "AddCommandEscapeChara", &addCommandEscapeChara);
  defineGlobal(state, "AddCommandAbsEscapeChara", &addStep<steps::CommandAbsEscapeChara, Text>);
  defineGlobal(state, "AddCommandSetCharaWithdrawMode", &addStep<steps::CommandImmidiateWithdraw, Text, UInt, float>);
  defineGlobal(state, "AddCommandImmidiateWithdraw", &addCommandImmidiateWithdraw);
  defineGlobal(state, "AddCommandResetCharaWithdrawMode", &addStep<steps::CommandResetCharaWithdrawMode, Text>);
  defineGlobal(state, "AddCommandSetCharaStalemate", &addStep<steps::CommandSetCharaStalemate, Text, float>);
  defineGlobal(state, "AddCommandSetCharaStrength", &addStep<steps::CommandSetCharaStrength, Text, Int>);
  defineGlobal(state, "AddCommandSetIgnoreCharaForAreaAggressor", &addCommandSetIgnoreCharaForAreaAggressor);
  defineGlobal(state, "AddCommandSetCharaHpDecrementCoefficient",
               &addStep<steps::CommandSetCharaHpDecrementCoefficient, Text, float>);
  defineGlobal(state, "AddCommandResetCharaHpDecrementCoefficient",
               &addStep<steps::CommandResetCharaHpDecrementCoefficient, Text>);
  defineGlobal(state, "AddCommandSetCharaDefeatFlag", &addStep<steps::CommandSetCharaDefeatFlag, Text>);
  defineGlobal(state, "AddCommandHealCharasHpInMasterArea", &addCommandHealCharasHpInMasterArea);
  // Two globals of one function.
  defineGlobal(state, "AddCommandAppearPlant", &addStep<steps::CommandAppearPlant, Text>);
  defineGlobal(state, "AddCommandResetNoSpawnFlag", &addStep<steps::CommandAppearPlant, Text>);
  defineGlobal(state, "AddCommandSetInfinitySpawnFlag", &addStep<steps::CommandSetInfinitySpawnFlag, Text, bool>);
  defineGlobal(state, "AddCommandStackHeroInPlant", &addStep<steps::CommandStackHeroInPlant, Text, Text>);
  defineGlobal(state, "AddCommandLounchPlantMobSpawner",
               &addStep<steps::CommandLounchPlantMobSpawner, Text, Int, float>);
  defineGlobal(state, "AddCommandSetCharaGimmickSpanwer", &addStep<steps::CommandSetCharaGimmickSpanwer, Text, Text>);
  defineGlobal(state, "AddCommandStartCharaGimmickSpanwer", &addStep<steps::CommandStartCharaGimmickSpanwer, Text>);
  defineGlobal(state, "AddCommandSetCharaRemoteAttackTarget",
               &addStep<steps::CommandSetCharaRemoteAttackTarget, Text, Text>);
  defineGlobal(state, "AddCommandStartCharaRemoteAttack",
               &addStep<steps::CommandStartCharaRemoteAttack, Text, float, UInt, float>);
  defineGlobal(state, "AddCommandFireRemoteAttackFromChara",
               &addStep<steps::CommandFireRemoteAttackFromArea, Text, Text, float>);
  defineGlobal(state, "AddCommandFireRemoteAttackFromArea", &addCommandFireRemoteAttackFromArea);
  defineGlobal(state, "AddCommandSetCannonAttackTarget", &addStep<steps::CommandSetCannonAttackTarget, Text, Text>);
  defineGlobal(state, "AddCommandStartCannonAttack",
               &addStep<steps::CommandStartCannonAttack, Text, float, UInt, float>);
  defineGlobal(state, "AddCommandSetGitaiParam", &addStep<steps::CommandSetGitaiParam, Text, Text, Text, float, UInt>);
  defineGlobal(state, "AddCommandStartGitai", &addStep<steps::CommandStartGitai, Text, Text, Text>);
  defineGlobal(state, "AddCommandSetDoukaParam", &addCommandSetDoukaParam);
  defineGlobal(state, "AddCommandAbsDouka", &addCommandAbsDouka);
  defineGlobal(state, "AddCommandStartDoukaTurn", &addStep<steps::CommandStartDoukaTurn>);
  defineGlobal(state, "AddCommandStartDouka", &addStep<steps::CommandStartDouka, Text, UInt, UInt, float>);
  defineGlobal(state, "AddCommandStartKenkyo", &addCommandStartKenkyo);
  defineGlobal(state, "AddCommandAppearAuctritus", &addStep<steps::CommandAppearAuctritus, Text>);
  defineGlobal(state, "AddCommandShiftPartiallyDestroyedAuctritus", &addCommandShiftPartiallyDestroyedAuctritus);
  defineGlobal(state, "AddCommandShiftCompletelyDestroyedAuctritus",
               &addStep<steps::CommandShiftCompletelyDestroyedAuctritus, Text>);

  // Other receivers.
  defineGlobal(state, "AddCommandAppearBoss", &addCommandAppearBoss);
  defineGlobal(state, "AddCommandAppearBossWithSpawnPoint", &addCommandAppearBossWithSpawnPoint);
  defineGlobal(state, "AddStopMinionSpawnCommand", &addStopMinionSpawnCommand);
  defineGlobal(state, "AddCommandInitializeAuctritus", &addCommandInitializeAuctritus);
  defineGlobal(state, "AddCommandFinalizeAuctritus", &addCommandFinalizeAuctritus);
  defineGlobal(state, "AddCommandSetCharaJobType", &addCommandSetCharaJobType);
  defineGlobal(state, "AddCommandClearCharaJobType", &addCommandClearCharaJobType);
  defineGlobal(state, "AddSetSuitenNikoBufCommand", &addSetSuitenNikoBufCommand);
  defineGlobal(state, "AddResetSuitenNikoBufCommand", &addResetSuitenNikoBufCommand);
  defineGlobal(state, "AddCommandPanishMaster", &addCommandPanishMaster);
  defineGlobal(state, "AddCommandReturnMaster", &addCommandReturnMaster);
  defineGlobal(state, "AddCommandSetGameOverTriggerText", &addStep<steps::CommandSetGameOverTriggerText, Text>);
}

}  // namespace vask
