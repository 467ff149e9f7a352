/*
 * Turns the calls of a mission's Lua scripts into steps on control commands: each function here
 * takes a mission and a control by name and attaches one or more step objects to the command found
 * for them. Plain cases go straight through the addScriptStep template, and the wrappers exist
 * where a step needs fixed or reordered arguments, a value from the script manager, or company
 * from a second step. Most data the steps carry is settled when the script calls, not when the
 * step later runs. The registration function at the end binds the global names scripts use to
 * these functions, so its signatures are the scripts' argument lists.
 */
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

// Stands in for the hero entry's event when roleCharaId gives -1, since there is then no character
// id to look an entry up with.
constexpr const char* kDefaultBossEvent = "en_ch004_01.event";
// The hero entry's field that names its boss-appearance event.
constexpr std::int32_t kBossEventField = 5;

// The pointer leads into the manager's own string, so it is good only as long as that name is
// unchanged. The name is read at the moment the script calls, so a later change of lead does not
// reach steps already built from it.
const char* leadName() {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  return host ? host->leadCharaName().c_str() : "";
}

// Looks the character up by the CRC32 of its name and gives -1 without the manager. Callers treat
// that differently: the boss appearance switches to the default event, while the job type
// functions hand the -1 on to their step.
std::int32_t roleCharaId(const char* chara) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  return host ? host->findRoleCharaId(ovn::crc32String(chara)) : -1;
}

// ---- Actors ----

void addCommandLoadActorRequest(const char* mission, const char* control, TextList names, bool flag) {
  // The lambda captures the arguments by reference, here and in the other functions of this shape,
  // so it relies on addScriptSteps running it before returning. Storing it for later would leave
  // it reading dead parameters.
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // Goes in at position 0 instead of through attach, so a load request gets the front place
    // whatever the script added earlier. The leading 0 is the constructor argument that
    // addScriptStep leaves its callers to omit.
    command.attachAtPosition(new ("ControlCommandSimple") steps::CommandLoadActorRequest(0, names, flag), 0);
  });
}

// ---- Characters of the territory ----

void addCommandTranslateCharacter2(const char* mission, const char* control, const char* chara, const char* target,
                                   float a, float b, float c) {
  addScriptStep<steps::CommandTranslateCharacter2>(mission, control, std::int32_t{1}, chara, target, a, b, c);
}

// Differs from the variant above in its selector and target: 2 with a number here, 1 with a name
// there. The selector has to agree with the kind of target handed over, so change the two
// together.
void addCommandTranslateCharacter3(const char* mission, const char* control, const char* chara, std::int32_t n,
                                   float a, float b, float c) {
  addScriptStep<steps::CommandTranslateCharacter3>(mission, control, std::int32_t{2}, chara, n, a, b, c);
}

// The target is the lead character as known at this call, and the distances and flag are fixed, so
// the script chooses only who moves.
void addCommandTranslateBoss(const char* mission, const char* control, const char* chara) {
  addScriptStep<steps::CommandTranslateBoss>(mission, control, std::int32_t{1}, chara, leadName(), 20.0f, 20.0f, 0.0f, true);
}

// The step takes two values where the script gives one, so a is passed twice. A call with a = 5
// and b = 2 builds the step with 0, 5, 5, 2 after the name.
void addCommandEscapeChara(const char* mission, const char* control, const char* chara, float a, float b) {
  addScriptStep<steps::CommandEscapeChara>(mission, control, chara, 0u, a, a, b);
}

// Same step as the AddCommandSetCharaWithdrawMode global, with the last value pinned to -1 instead
// of coming from the script.
void addCommandImmidiateWithdraw(const char* mission, const char* control, const char* chara, std::uint32_t mode) {
  addScriptStep<steps::CommandImmidiateWithdraw>(mission, control, chara, mode, -1.0f);
}

// Has no step of its own: it is the strength step with -1, so a later AddCommandSetCharaStrength
// for the same character works on the same setting.
void addCommandSetIgnoreCharaForAreaAggressor(const char* mission, const char* control, const char* chara) {
  addScriptStep<steps::CommandSetCharaStrength>(mission, control, chara, std::int32_t{-1});
}

// The script still passes a character name, but the parameter is unnamed and dropped; a fixed text
// fills that slot of the step. AddCommandFireRemoteAttackFromChara uses the same step and does
// pass the script's name.
void addCommandFireRemoteAttackFromArea(const char* mission, const char* control, const char*, const char* area,
                                        float power) {
  addScriptStep<steps::CommandFireRemoteAttackFromArea>(mission, control, "", area, power);
}

// Shares its step with addCommandAbsDouka. The closing bool tells the two apart: false here, where
// the script supplies both texts, and true there, where it supplies only the first.
void addCommandSetDoukaParam(const char* mission, const char* control, const char* chara, const char* a,
                             const char* b) {
  addScriptStep<steps::CommandAbsDouka>(mission, control, chara, a, b, false);
}

void addCommandAbsDouka(const char* mission, const char* control, const char* chara, const char* a) {
  addScriptStep<steps::CommandAbsDouka>(mission, control, chara, a, "", true);
}

// One call makes two steps, and value feeds both: as the number itself in the first, and as a
// plain sign test in the second. A value of 0 or 2.5 gives true, -1 gives false. Note that kenkyo
// comes last in one constructor and first in the other.
void addCommandStartKenkyo(const char* mission, const char* control, const char* kenkyo, const char* area,
                           const char* chara, float value) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandStartKenkyo200152(0, area, chara, value, kenkyo));
    command.attach(new ("ControlCommandSimple") steps::CommandStartKenkyo180026(0, kenkyo, chara, value >= 0.0f));
  });
}

// Couples two steps that scripts can also add singly, through
// AddCommandShiftCompletelyDestroyedAuctritus and AddCommandAppearPlant. The shift of the
// character is attached before the appearance of the plant.
void addCommandShiftPartiallyDestroyedAuctritus(const char* mission, const char* control, const char* chara,
                                                const char* plant) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandShiftCompletelyDestroyedAuctritus(0, chara));
    command.attach(new ("ControlCommandSimple") steps::CommandAppearPlant(0, plant));
  });
}

// ---- Other receivers ----

void addCommandAppearBossWithSpawnPoint(const char* mission, const char* control, const char* chara,
                                        const char* area, const char* point) {
  // The manager is needed below for the stage lookup, so without it the call adds nothing at all,
  // not even the appearance step that could do without the event.
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  const std::int32_t k = roleCharaId(chara);
  // The entry's text is copied bounded: the event name outlives the call
  // and a longer entry must not run past the buffer.
  char event[128] = {};
  // Three outcomes: an id of -1 takes the default event, a known id with an entry takes that
  // entry, and a known id without one leaves the buffer empty, which later means no event step.
  // The stage table is consulted only for ids other than -1. Text goes through "%s" so that a
  // percent sign in an entry is not read as a format, and anything beyond 127 characters is cut.
  if (k == -1) {
    std::snprintf(event, sizeof event, "%s", kDefaultBossEvent);
  } else if (const char* entry = heroEntryName(k, static_cast<std::uint32_t>(host->lookupStageTable(k)), kBossEventField)) {
    std::snprintf(event, sizeof event, "%s", entry);
  }
  // A null or empty point becomes id 0 and is not hashed, so 0 stands for no spawn point in the
  // step below.
  const std::uint32_t pointId = point && point[0] != '\0' ? ovn::crc32String(point) : 0u;
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    if (event[0] != '\0') {
      // Put at position 0 while the appearance step further down is attached normally, so the
      // event comes ahead of it in the command.
      command.attachAtPosition(
          new ("ControlCommandSimple") steps::CommandAppearBoss100035(0, event, k, chara, area), 0);
      // The event is loaded while the script is building the command, so that it can be ready by
      // the time the step runs. Without the event manager the step is still attached and only the
      // loading and music set-up are left out.
      if (Event3dManager* events = Event3dManager::getInstance()) {
        events->loadEvent(event, 3, 0);
        // The music is registered under the hash of the event name, cast to signed for the
        // parameter, together with the character id. With the default event that id is -1.
        events->setEventBgm(static_cast<std::int32_t>(ovn::crc32String(event)), k);
      }
    }
    // Attached in every case, with or without an event, so a boss lacking an event entry still
    // gets its appearance step.
    command.attach(new ("ControlCommandSimple") steps::CommandAppearBoss200043(0, chara, area, pointId));
  });
}

// Delegates so that event choice, loading and step order stay the same for both globals; a change
// to the boss appearance belongs in the function above.
void addCommandAppearBoss(const char* mission, const char* control, const char* chara, const char* area) {
  addCommandAppearBossWithSpawnPoint(mission, control, chara, area, "");
}

void addStopMinionSpawnCommand(const char* mission, const char* control, const char* spawner) {
  addScriptStep<steps::StopMinionSpawnCommand>(mission, control, spawner, false);
}

// The step wants the arguments in another order than the script gives them: b first, then the
// current lead's name, and chara last. All three are texts, so the compiler would not notice a
// swap.
void addCommandInitializeAuctritus(const char* mission, const char* control, const char* chara, const char* b) {
  addScriptStep<steps::CommandInitializeAuctritus>(mission, control, b, leadName(), chara);
}

void addCommandFinalizeAuctritus(const char*, const char*) {}

// Attaches two steps, the job type itself and then the texts that go with it. The id and the table
// row are looked up once, before the command is touched.
void addCommandSetCharaJobType(const char* mission, const char* control, const char* chara, std::int32_t jobType) {
  const std::int32_t k = roleCharaId(chara);
  const JobTypeRow* row = JobTypeTable::find(jobType);
  const auto job = static_cast<std::uint32_t>(jobType);
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandSetCharaJobType220009(0, job, chara, k));
    // A job type without a row in the table still gets the first step, but its texts are cleared
    // with the same step addCommandClearCharaJobType uses. The return also keeps the null row from
    // being read below.
    if (!row) {
      command.attach(new ("ControlCommandSimple") steps::CommandClearCharaJobType180115(0, 1, chara));
      return;
    }
    // Translates kDefault to 0 before the step sees it. Absence is a separate matter, told by the
    // two bools: a row whose firstText is kNone and secondText is kDefault passes false for the
    // first, and 0 with true for the second.
    const auto text = [](std::uint32_t t) { return t == JobTypeTable::kDefault ? 0u : t; };
    command.attach(new ("ControlCommandSimple") steps::CommandSetCharaJobType180114(
        0, 1, chara, text(row->firstText), text(row->secondText), row->firstText != JobTypeTable::kNone,
        row->secondText != JobTypeTable::kNone, row->style));
  });
}

// Mirror of addCommandSetCharaJobType. The job type is only cast and passed along, without a table
// lookup, so an unknown number is handled like any other.
void addCommandClearCharaJobType(const char* mission, const char* control, const char* chara, std::int32_t jobType) {
  const std::int32_t k = roleCharaId(chara);
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple")
                       steps::CommandClearCharaJobType220010(0, static_cast<std::uint32_t>(jobType), chara, k));
    command.attach(new ("ControlCommandSimple") steps::CommandClearCharaJobType180115(0, 1, chara));
  });
}

// The buff of kind 0 (set or reset), then the stalemate, left out for the
// lead character.
template <class Buff>
void suitenNikoBuf(const char* mission, const char* control, const char* chara, float stalemate) {
  // Both the set and the reset global come through here, with Buff choosing the step type. Without
  // the manager the lead cannot be told apart, so nothing is added.
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  // Names are compared by hash, and the answer is fixed at this call: if the lead changes
  // afterwards, the steps already attached keep the old decision.
  const bool lead = ovn::crc32String(chara) == host->leadCharaNameId();
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // The buff step goes to the lead as well; only the stalemate step is conditional. Any type
    // used as Buff must be constructible from 0, a name and an unsigned kind.
    command.attach(new ("ControlCommandSimple") Buff(0, chara, 0u));
    if (!lead) command.attach(new ("ControlCommandSimple") steps::CommandSetCharaStalemate(0, chara, stalemate));
  });
}

// Sets the stalemate to 1, which the reset below returns to 0. The last script argument is
// accepted and ignored in both.
void addSetSuitenNikoBufCommand(const char* mission, const char* control, const char* chara, const char*) {
  suitenNikoBuf<steps::SetCharaGimmickBufCommand>(mission, control, chara, 1.0f);
}

void addResetSuitenNikoBufCommand(const char* mission, const char* control, const char* chara, const char*) {
  suitenNikoBuf<steps::ResetSuitenNikoBufCommand>(mission, control, chara, 0.0f);
}

// Counterpart of addCommandReturnMaster, which attaches the appearance and then the same two
// switches with true. The switches carry no character name, so they do not depend on chara. A
// switch added to one function needs its opposite in the other.
void addCommandPanishMaster(const char* mission, const char* control, const char* chara) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandDisappearCharacter(0, chara));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableCharmSkill(0, false));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableReiju(0, false));
  });
}

void addCommandReturnMaster(const char* mission, const char* control, const char* chara, const char* area,
                            const char* point) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") steps::CommandAppearCharacterWithSpawnPoint(0, chara, area, point));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableCharmSkill(0, true));
    command.attach(new ("ControlCommandSimple") steps::CommandActorSetEnableReiju(0, true));
  });
}

}  // namespace

// Lies outside the unnamed namespace, unlike the other wrappers, so other sources can link to it.
void addCommandHealCharasHpInMasterArea(const char* mission, const char* control) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // The roster is walked while the command is built, giving one step for each matching entry.
    // Characters who join the roster later get no step, and a roster without a match leaves the
    // command as it was.
    for (const CharaData& entry : host->charaRoster()) {
      // Only ids 301 and 302 pass. The step is then addressed by the entry's name id, not by this
      // character id.
      if (entry.charaId_ != 301 && entry.charaId_ != 302) continue;
      command.attach(new ("ControlCommandSimple") steps::CommandHealCharasHpInMasterArea(0, entry.charaNameId, 1.0f));
    }
  });
}

// Binds each global to a function pointer, whose parameter types decide what the script must pass:
// mission and control first, then the types listed after the step. Those types must be spelled
// out, because taking the address of addScriptStep gives the compiler no arguments to deduce them
// from. Scripts find the functions by these exact strings, so even an odd spelling has to stay as
// long as scripts use it.
void registerMissionCharaFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  using Text = const char*;
  using Int = std::int32_t;
  using UInt = std::uint32_t;

  // Actors and gauges.
  defineGlobal(state, "AddCommandLoadActorRequest", &addCommandLoadActorRequest);
  // No types after the step means the script passes mission and control alone. The Actor variant
  // on the next line adds a float.
  defineGlobal(state, "AddCommandSetNpGaugeRaiseRate", &addScriptStep<steps::CommandSetNpGaugeRaiseRate>);
  defineGlobal(state, "AddCommandActorSetNpGaugeRaiseRate", &addScriptStep<steps::CommandActorSetNpGaugeRaiseRate, float>);
  defineGlobal(state, "AddCommandSetDriveGaugeRaiseRate", &addScriptStep<steps::CommandSetDriveGaugeRaiseRate>);
  defineGlobal(state, "AddCommandActorSetDriveGaugeRaiseRate",
               &addScriptStep<steps::CommandActorSetDriveGaugeRaiseRate, float>);
  defineGlobal(state, "AddCommandActorSetNpGaugeDecreaseRate",
               &addScriptStep<steps::CommandActorSetNpGaugeDecreaseRate, float>);
  defineGlobal(state, "AddCommandActorSetDriveGaugeDecreaseRate",
               &addScriptStep<steps::CommandActorSetDriveGaugeDecreaseRate, float>);
  defineGlobal(state, "AddCommandActorRequsetFillupNpGauge", &addScriptStep<steps::CommandActorRequsetFillupNpGauge>);
  defineGlobal(state, "AddCommandActorRequsetFillupDriveGauge", &addScriptStep<steps::CommandActorRequsetFillupDriveGauge>);
  defineGlobal(state, "AddCommandActorSetEnableNpGauge", &addScriptStep<steps::CommandActorSetEnableNpGauge, bool>);
  defineGlobal(state, "AddCommandActorSetEnableDriveGauge", &addScriptStep<steps::CommandActorSetEnableDriveGauge, bool>);
  defineGlobal(state, "AddCommandActorSetEnableOverdrive", &addScriptStep<steps::CommandActorSetEnableOverdrive, bool>);
  defineGlobal(state, "AddCommandActorSetEnableDriveUltimate",
               &addScriptStep<steps::CommandActorSetEnableDriveUltimate, bool>);
  defineGlobal(state, "AddCommandActorSetEnableUltimate", &addScriptStep<steps::CommandActorSetEnableUltimate, bool>);
  defineGlobal(state, "AddCommandActorSetEnableReiju", &addScriptStep<steps::CommandActorSetEnableReiju, bool>);
  defineGlobal(state, "AddCommandActorSetEnableCharmSkill", &addScriptStep<steps::CommandActorSetEnableCharmSkill, bool>);
  defineGlobal(state, "AddCommandSetCharaRampageLevel", &addScriptStep<steps::CommandSetCharaRampageLevel, Text, UInt>);
  // Here the script picks the buff kind, whereas AddSetSuitenNikoBufCommand uses this same step
  // with kind 0.
  defineGlobal(state, "AddSetCharaGimmickBufCommand", &addScriptStep<steps::SetCharaGimmickBufCommand, Text, UInt>);
  defineGlobal(state, "AddCommandSetCharaBehavior", &addScriptStep<steps::CommandSetCharaBehavior, Text, UInt>);
  defineGlobal(state, "AddCommandSetCharaBehaviorSentry", &addScriptStep<steps::CommandSetCharaBehaviorSentry, Text, bool>);
  defineGlobal(state, "AddCommandSetCharaWithminonFlag", &addScriptStep<steps::CommandSetCharaWithminonFlag, Text, bool>);

  // Characters of the territory.
  defineGlobal(state, "AddCommandAppearCharacter", &addScriptStep<steps::CommandAppearCharacter, Text, Text>);
  defineGlobal(state, "AddCommandAppearCharacterWithHp",
               &addScriptStep<steps::CommandAppearCharacterWithHp, Text, Text, float>);
  defineGlobal(state, "AddCommandAppearCharacterWithSpawnPoint",
               &addScriptStep<steps::CommandAppearCharacterWithSpawnPoint, Text, Text, Text>);
  defineGlobal(state, "AddCommandDisappearCharacter", &addScriptStep<steps::CommandDisappearCharacter, Text>);
  // Takes a list of target names, where the 2 and 3 variants below take a single name and a
  // number.
  defineGlobal(state, "AddCommandTranslateCharacter",
               &addScriptStep<steps::CommandTranslateCharacter, Text, TextList, float, float, float>);
  defineGlobal(state, "AddCommandTranslateCharacter2", &addCommandTranslateCharacter2);
  defineGlobal(state, "AddCommandTranslateCharacter3", &addCommandTranslateCharacter3);
  defineGlobal(state, "AddCommandTranslateBoss", &addCommandTranslateBoss);
  defineGlobal(state, "AddCommandEscapeChara", &addCommandEscapeChara);
  defineGlobal(state, "AddCommandAbsEscapeChara", &addScriptStep<steps::CommandAbsEscapeChara, Text>);
  // The general form: mode and the trailing float both come from the script. The next global uses
  // the same step and leaves the script only the mode.
  defineGlobal(state, "AddCommandSetCharaWithdrawMode", &addScriptStep<steps::CommandImmidiateWithdraw, Text, UInt, float>);
  defineGlobal(state, "AddCommandImmidiateWithdraw", &addCommandImmidiateWithdraw);
  defineGlobal(state, "AddCommandResetCharaWithdrawMode", &addScriptStep<steps::CommandResetCharaWithdrawMode, Text>);
  defineGlobal(state, "AddCommandSetCharaStalemate", &addScriptStep<steps::CommandSetCharaStalemate, Text, float>);
  defineGlobal(state, "AddCommandSetCharaStrength", &addScriptStep<steps::CommandSetCharaStrength, Text, Int>);
  defineGlobal(state, "AddCommandSetIgnoreCharaForAreaAggressor", &addCommandSetIgnoreCharaForAreaAggressor);
  defineGlobal(state, "AddCommandSetCharaHpDecrementCoefficient",
               &addScriptStep<steps::CommandSetCharaHpDecrementCoefficient, Text, float>);
  defineGlobal(state, "AddCommandResetCharaHpDecrementCoefficient",
               &addScriptStep<steps::CommandResetCharaHpDecrementCoefficient, Text>);
  defineGlobal(state, "AddCommandSetCharaDefeatFlag", &addScriptStep<steps::CommandSetCharaDefeatFlag, Text>);
  defineGlobal(state, "AddCommandHealCharasHpInMasterArea", &addCommandHealCharasHpInMasterArea);
  // Two globals of one function.
  defineGlobal(state, "AddCommandAppearPlant", &addScriptStep<steps::CommandAppearPlant, Text>);
  defineGlobal(state, "AddCommandResetNoSpawnFlag", &addScriptStep<steps::CommandAppearPlant, Text>);
  defineGlobal(state, "AddCommandSetInfinitySpawnFlag", &addScriptStep<steps::CommandSetInfinitySpawnFlag, Text, bool>);
  defineGlobal(state, "AddCommandStackHeroInPlant", &addScriptStep<steps::CommandStackHeroInPlant, Text, Text>);
  defineGlobal(state, "AddCommandLounchPlantMobSpawner",
               &addScriptStep<steps::CommandLounchPlantMobSpawner, Text, Int, float>);
  defineGlobal(state, "AddCommandSetCharaGimmickSpanwer", &addScriptStep<steps::CommandSetCharaGimmickSpanwer, Text, Text>);
  defineGlobal(state, "AddCommandStartCharaGimmickSpanwer", &addScriptStep<steps::CommandStartCharaGimmickSpanwer, Text>);
  defineGlobal(state, "AddCommandSetCharaRemoteAttackTarget",
               &addScriptStep<steps::CommandSetCharaRemoteAttackTarget, Text, Text>);
  defineGlobal(state, "AddCommandStartCharaRemoteAttack",
               &addScriptStep<steps::CommandStartCharaRemoteAttack, Text, float, UInt, float>);
  // Bound to the step named for areas, since one step serves both sources. The first text is the
  // script's own here, while the next global replaces it.
  defineGlobal(state, "AddCommandFireRemoteAttackFromChara",
               &addScriptStep<steps::CommandFireRemoteAttackFromArea, Text, Text, float>);
  defineGlobal(state, "AddCommandFireRemoteAttackFromArea", &addCommandFireRemoteAttackFromArea);
  defineGlobal(state, "AddCommandSetCannonAttackTarget", &addScriptStep<steps::CommandSetCannonAttackTarget, Text, Text>);
  defineGlobal(state, "AddCommandStartCannonAttack",
               &addScriptStep<steps::CommandStartCannonAttack, Text, float, UInt, float>);
  defineGlobal(state, "AddCommandSetGitaiParam", &addScriptStep<steps::CommandSetGitaiParam, Text, Text, Text, float, UInt>);
  defineGlobal(state, "AddCommandStartGitai", &addScriptStep<steps::CommandStartGitai, Text, Text, Text>);
  defineGlobal(state, "AddCommandSetDoukaParam", &addCommandSetDoukaParam);
  defineGlobal(state, "AddCommandAbsDouka", &addCommandAbsDouka);
  defineGlobal(state, "AddCommandStartDoukaTurn", &addScriptStep<steps::CommandStartDoukaTurn>);
  defineGlobal(state, "AddCommandStartDouka", &addScriptStep<steps::CommandStartDouka, Text, UInt, UInt, float>);
  defineGlobal(state, "AddCommandStartKenkyo", &addCommandStartKenkyo);
  defineGlobal(state, "AddCommandAppearAuctritus", &addScriptStep<steps::CommandAppearAuctritus, Text>);
  defineGlobal(state, "AddCommandShiftPartiallyDestroyedAuctritus", &addCommandShiftPartiallyDestroyedAuctritus);
  // Adds the character's shift alone; the PartiallyDestroyed global above adds this step and a
  // plant's appearance.
  defineGlobal(state, "AddCommandShiftCompletelyDestroyedAuctritus",
               &addScriptStep<steps::CommandShiftCompletelyDestroyedAuctritus, Text>);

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
  defineGlobal(state, "AddCommandSetGameOverTriggerText", &addScriptStep<steps::CommandSetGameOverTriggerText, Text>);
}

}  // namespace vask
