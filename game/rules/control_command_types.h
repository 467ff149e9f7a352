#pragma once
// The steps that mission-script functions create: every instance of
// ControlCommandTemplate, named, with its category mask, request code,
// answer code (-1: none) and argument types. The codes and the payloads'
// layouts are the contract between the script functions and the systems
// that act on the messages or answer them: "name" arguments travel as name
// ids in the first list, unsigned ints there too, ints in the second list,
// floats in the third, bools in the fifth. The comment before each names
// the script functions whose creators construct it; a function named before
// several creates each of them.
//
// Forms: 138 posting commands, 59 request commands (answer code the request
// code + 1, + 2 for 100029, 100035 and 220099) and 15 listening triggers,
// all but the one of 220077 checking the payload
// (ControlCommandSimpleTrigger). The mask is 1 << (code / 20000) of the
// step's codes.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/rules/control_command_template.h"

namespace vask::mission_steps {

// A "names" argument: one name id per element.
using Names = ovn::SimpleVector<ovn::SimpleString>;

// "AddCommandEndSequence"
using CommandEndSequence = ControlCommandTemplate<1, 10, 11>;
// "AddCommandRevertStageBgm"
using CommandRevertStageBgm = ControlCommandTemplate<1, 77, -1>;
// "AddCommandChangeSceneEffect"
using CommandChangeSceneEffect = ControlCommandTemplate<2, 20024, -1, std::uint32_t>;
// "AddCommandSetActiveMapLoadGroup"
using CommandSetActiveMapLoadGroup = ControlCommandTemplate<2, 20026, -1, std::uint32_t, bool>;
// "AddCommandSetActiveGimmick"
using CommandSetActiveGimmick = ControlCommandTemplate<4, 40022, -1, const char*, bool>;
// "AddCommandSetActiveGimmickByKind"
using CommandSetActiveGimmickByKind = ControlCommandTemplate<4, 40023, -1, std::int32_t, bool>;
// "AddCommandActivateMagicBase"
using CommandActivateMagicBase = ControlCommandTemplate<4, 40024, -1, const char*, bool>;
// "AddCommandInitializeAuctritus"
using CommandInitializeAuctritus = ControlCommandTemplate<4, 40076, -1, const char*, const char*, const char*>;
// "AddCommandControlDoor"
using CommandControlDoor = ControlCommandTemplate<4, 40081, -1, const char*, bool>;
// "AddTriggerHitEventCollision"
using TriggerHitEventCollision = ControlCommandTemplate<4, -1, 40089, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusBrokenArmArmorLeft"
using TriggerAuctritusBrokenArmArmorLeft =
    ControlCommandTemplate<16, -1, 80013, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusBrokenArmArmorRight"
using TriggerAuctritusBrokenArmArmorRight =
    ControlCommandTemplate<16, -1, 80014, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusDownByBrokenLeftArm"
using TriggerAuctritusDownByBrokenLeftArm =
    ControlCommandTemplate<16, -1, 80015, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusDownByBrokenRightArm"
using TriggerAuctritusDownByBrokenRightArm =
    ControlCommandTemplate<16, -1, 80016, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusDownByBrokenHead"
using TriggerAuctritusDownByBrokenHead =
    ControlCommandTemplate<16, -1, 80017, const char*, bool>::ControlCommandSimpleTrigger;
// "AddTriggerAuctritusRaiseUpForDown"
using TriggerAuctritusRaiseUpForDown =
    ControlCommandTemplate<16, -1, 80018, const char*, bool>::ControlCommandSimpleTrigger;
// "AddCommandActivateSubArea"
using CommandActivateSubArea = ControlCommandTemplate<16, 80024, -1, const char*, std::int32_t, bool>;
// "AddStopMinionSpawnCommand"
using StopMinionSpawnCommand = ControlCommandTemplate<16, 80028, -1, const char*, bool>;
// "AddSetShowBossCharaHpGaugeCommand"
using SetShowBossCharaHpGaugeCommand = ControlCommandTemplate<16, 80030, -1, const char*, bool>;
// "AddCommandPlayTutorial"
using CommandPlayTutorial = ControlCommandTemplate<32, 100013, -1, std::int32_t>;
// "AddCommandPlayBEvent", "AddCommandPlayBEventGroup"
using CommandPlayBEvent = ControlCommandTemplate<32, 100029, 100031, const char*>;
// "AddCommandPlayBEventGroupQuick", "AddCommandPlayBEventQuick"
using CommandPlayBEventGroupQuick = ControlCommandTemplate<32, 100030, 100031, const char*>;
// "AddCommandSetEnableEncountEvent"
using CommandSetEnableEncountEvent = ControlCommandTemplate<32, 100034, -1, const char*, bool>;
// "AddCommandAppearBoss", "AddCommandAppearBossWithSpawnPoint"
using CommandAppearBoss100035 =
    ControlCommandTemplate<32, 100035, 100037, const char*, std::int32_t, const char*, const char*>;
// "AddCommandPlayCharaEncounterEvent"
using CommandPlayCharaEncounterEvent =
    ControlCommandTemplate<32, 100035, 100037, const char*, const char*, const char*>;
// "AddCommandShortSpAttackEvent"
using CommandShortSpAttackEvent =
    ControlCommandTemplate<32, 100035, 100037, const char*, const char*, const char*, std::int32_t>;
// "AddCommandPlayAEvent"
using CommandPlayAEvent = ControlCommandTemplate<32, 100036, 100037, const char*, const char*, const char*>;
// "AddCommandGameClearEffect"
using CommandGameClearEffect100041 = ControlCommandTemplate<32, 100041, 100042, std::uint32_t, std::int32_t>;
// "AddDisativeMagicBaseTrigger"
using DisativeMagicBaseTrigger = ControlCommandTemplate<256, 160001, 160002, const char*>;
// "AddConditionMagicBaseStopping"
using ConditionMagicBaseStopping = ControlCommandTemplate<256, 160003, 160004, const char*, bool>;
// "AddTriggerAllVirusBroken"
using TriggerAllVirusBroken = ControlCommandTemplate<256, 160008, 160009>;
// "AddTriggerVirusBrokenNum"
using TriggerVirusBrokenNum = ControlCommandTemplate<256, 160010, 160011, std::uint32_t>;
// "AddCommandSetMissionTargetBreakObject"
using CommandSetMissionTargetBreakObject = ControlCommandTemplate<256, 160012, -1>;
// "AddConditionMissionCleared"
using ConditionMissionCleared = ControlCommandTemplate<256, 160013, 160014, const char*, std::uint32_t>;
// "AddTriggerRemoteAtatckedArea"
using TriggerRemoteAtatckedArea =
    ControlCommandTemplate<256, -1, 160017, const char*, bool>::ControlCommandSimpleTrigger;
// "AddCommandUpdateStagePurpose"
using CommandUpdateStagePurpose = ControlCommandTemplate<256, 160018, -1, const char*>;
// "AddCommandUpdatePauseMenuStageDefeatedText", "AddCommandUpdateStageDefeated", "AddCommandUpdateStageDefeated2"
using CommandUpdatePauseMenuStageDefeatedText = ControlCommandTemplate<256, 160019, -1, const char*>;
// "AddDefeatReachKOCount"
using DefeatReachKOCount = ControlCommandTemplate<256, 160025, 160026, std::uint32_t>;
// "AddConditionPlayerCharaId"
using ConditionPlayerCharaId = ControlCommandTemplate<256, 160027, 160028, std::int32_t>;
// "AddCommandPlayActionKeyHelp"
using CommandPlayActionKeyHelp =
    ControlCommandTemplate<256, 160029, -1, const char*, std::uint32_t, float, const char*>;
// "AddCommandCloseActionKeyHelp"
using CommandCloseActionKeyHelp = ControlCommandTemplate<256, 160030, -1, std::uint32_t>;
// "AddCommandStartChallengeMission", "AddCommandStartRandomChallengeMission"
using CommandStartChallengeMission = ControlCommandTemplate<256, 160031, -1, std::uint32_t>;
// "AddCommandMissionInfomation", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit"
using CommandMissionInfomation = ControlCommandTemplate<256, 160032, 160033, const char*, std::uint32_t>;
// "AddCommandGameClearEffect"
using CommandGameClearEffect160034 = ControlCommandTemplate<256, 160034, -1>;
// "AddTriggerFireUltimate"
using TriggerFireUltimate = ControlCommandTemplate<512, -1, 180005, bool>::ControlCommandSimpleTrigger;
// "AddCommandStartKenkyo"
using CommandStartKenkyo180026 = ControlCommandTemplate<512, 180026, -1, const char*, const char*, bool>;
// "AddKenkyoEndTrigger"
using KenkyoEndTrigger =
    ControlCommandTemplate<512, -1, 180027, const char*, const char*, std::uint32_t, bool>::ControlCommandSimpleTrigger;
// "AddCommandSetNpGaugeRaiseRate"
using CommandSetNpGaugeRaiseRate = ControlCommandTemplate<512, 180060, -1>;
// "AddCommandActorSetNpGaugeRaiseRate"
using CommandActorSetNpGaugeRaiseRate = ControlCommandTemplate<512, 180060, -1, float>;
// "AddCommandSetDriveGaugeRaiseRate"
using CommandSetDriveGaugeRaiseRate = ControlCommandTemplate<512, 180061, -1>;
// "AddCommandActorSetDriveGaugeRaiseRate"
using CommandActorSetDriveGaugeRaiseRate = ControlCommandTemplate<512, 180061, -1, float>;
// "AddCommandActorSetNpGaugeDecreaseRate"
using CommandActorSetNpGaugeDecreaseRate = ControlCommandTemplate<512, 180062, -1, float>;
// "AddCommandActorSetDriveGaugeDecreaseRate"
using CommandActorSetDriveGaugeDecreaseRate = ControlCommandTemplate<512, 180063, -1, float>;
// "AddCommandActorRequsetFillupNpGauge"
using CommandActorRequsetFillupNpGauge = ControlCommandTemplate<512, 180064, -1>;
// "AddCommandActorRequsetFillupDriveGauge"
using CommandActorRequsetFillupDriveGauge = ControlCommandTemplate<512, 180065, -1>;
// "AddCommandLoadActorRequest"
using CommandLoadActorRequest = ControlCommandTemplate<512, 180076, 180077, Names, bool>;
// "AddCommandSetCharaRampageLevel"
using CommandSetCharaRampageLevel = ControlCommandTemplate<512, 180082, -1, const char*, std::uint32_t>;
// "AddSetCharaGimmickBufCommand", "AddSetSuitenNikoBufCommand"
using SetCharaGimmickBufCommand = ControlCommandTemplate<512, 180083, -1, const char*, std::uint32_t>;
// "AddResetSuitenNikoBufCommand"
using ResetSuitenNikoBufCommand = ControlCommandTemplate<512, 180084, -1, const char*, std::uint32_t>;
// "AddCommandActivateAllAreaReijuWarp", "AddCommandActivateAreaReijuWarp"
using CommandActivateAllAreaReijuWarp = ControlCommandTemplate<512, 180093, -1, const char*, bool>;
// "AddCommandActorSetEnableReiju", "AddCommandPanishMaster", "AddCommandReturnMaster"
using CommandActorSetEnableReiju = ControlCommandTemplate<512, 180094, -1, bool>;
// "AddCommandActorSetEnableCharmSkill", "AddCommandPanishMaster", "AddCommandReturnMaster"
using CommandActorSetEnableCharmSkill = ControlCommandTemplate<512, 180095, -1, bool>;
// "AddCommandActorSetEnableNpGauge"
using CommandActorSetEnableNpGauge = ControlCommandTemplate<512, 180096, -1, bool>;
// "AddCommandActorSetEnableDriveGauge"
using CommandActorSetEnableDriveGauge = ControlCommandTemplate<512, 180097, -1, bool>;
// "AddCommandActorSetEnableOverdrive"
using CommandActorSetEnableOverdrive = ControlCommandTemplate<512, 180098, -1, bool>;
// "AddCommandActorSetEnableDriveUltimate"
using CommandActorSetEnableDriveUltimate = ControlCommandTemplate<512, 180099, -1, bool>;
// "AddCommandActorSetEnableUltimate"
using CommandActorSetEnableUltimate = ControlCommandTemplate<512, 180100, -1, bool>;
// "AddTriggerFillDriveGauge"
using TriggerFillDriveGauge = ControlCommandTemplate<512, -1, 180101, bool>::ControlCommandSimpleTrigger;
// "AddTriggerFireDriveUltimate"
using TriggerFireDriveUltimate = ControlCommandTemplate<512, -1, 180102, bool>::ControlCommandSimpleTrigger;
// "AddTriggerSpendDriveGauge"
using TriggerSpendDriveGauge = ControlCommandTemplate<512, -1, 180103, bool>::ControlCommandSimpleTrigger;
// "AddTriggerShiftOverdrive"
using TriggerShiftOverdrive = ControlCommandTemplate<512, -1, 180104, bool>::ControlCommandSimpleTrigger;
// "AddCommandSetCharaBehavior"
using CommandSetCharaBehavior = ControlCommandTemplate<512, 180105, -1, const char*, std::uint32_t>;
// "AddCommandSetCharaBehaviorSentry"
using CommandSetCharaBehaviorSentry = ControlCommandTemplate<512, 180106, -1, const char*, bool>;
// "AddCommandSetCharaWithminonFlag"
using CommandSetCharaWithminonFlag = ControlCommandTemplate<512, 180112, -1, const char*, bool>;
// "AddCommandSetCharaJobType"
using CommandSetCharaJobType180114 =
    ControlCommandTemplate<512, 180114, -1, std::int32_t, const char*, std::uint32_t, std::uint32_t, bool, bool,
                           std::int32_t>;
// "AddCommandClearCharaJobType", "AddCommandSetCharaJobType"
using CommandClearCharaJobType180115 = ControlCommandTemplate<512, 180115, -1, std::int32_t, const char*>;
// "AddCommandTranslateCharacter3"
using CommandTranslateCharacter3 =
    ControlCommandTemplate<1024, 200013, -1, std::int32_t, const char*, std::int32_t, float, float, float>;
// "AddCommandTranslateCharacter2"
using CommandTranslateCharacter2 =
    ControlCommandTemplate<1024, 200013, -1, std::int32_t, const char*, const char*, float, float, float>;
// "AddCommandTranslateBoss"
using CommandTranslateBoss =
    ControlCommandTemplate<1024, 200013, -1, std::int32_t, const char*, const char*, float, float, float, bool>;
// "AddCommandEscapeChara"
using CommandEscapeChara = ControlCommandTemplate<1024, 200013, -1, const char*, std::uint32_t, float, float, float>;
// "AddCommandTranslateCharacter"
using CommandTranslateCharacter =
    ControlCommandTemplate<1024, 200013, -1, const char*, Names, float, float, float>;
// "AddCommandAbsEscapeChara"
using CommandAbsEscapeChara = ControlCommandTemplate<1024, 200016, -1, const char*>;
// "AddCommandSetCharaStalemate", "AddResetSuitenNikoBufCommand", "AddSetSuitenNikoBufCommand"
using CommandSetCharaStalemate = ControlCommandTemplate<1024, 200019, -1, const char*, float>;
// "AddCommandSetCharaStrength", "AddCommandSetIgnoreCharaForAreaAggressor"
using CommandSetCharaStrength = ControlCommandTemplate<1024, 200025, -1, const char*, std::int32_t>;
// "AddCommandAppearPlant", "AddCommandResetNoSpawnFlag", "AddCommandShiftPartiallyDestroyedAuctritus"
using CommandAppearPlant = ControlCommandTemplate<1024, 200026, -1, const char*>;
// "AddCommandAppearAuctritus"
using CommandAppearAuctritus = ControlCommandTemplate<1024, 200027, -1, const char*>;
// "AddCommandShiftCompletelyDestroyedAuctritus", "AddCommandShiftPartiallyDestroyedAuctritus"
using CommandShiftCompletelyDestroyedAuctritus = ControlCommandTemplate<1024, 200028, -1, const char*>;
// "AddCommandRegisterIgnoreArea"
using CommandRegisterIgnoreArea = ControlCommandTemplate<1024, 200031, -1, const char*, const char*>;
// "AddCommandClearIgnoreArea"
using CommandClearIgnoreArea = ControlCommandTemplate<1024, 200032, -1, const char*>;
// "AddCommandStackHeroInPlant"
using CommandStackHeroInPlant = ControlCommandTemplate<1024, 200033, -1, const char*, const char*>;
// "AddCommandLounchPlantMobSpawner"
using CommandLounchPlantMobSpawner = ControlCommandTemplate<1024, 200034, -1, const char*, std::int32_t, float>;
// "AddCommandSetMissionTargetGetArea"
using CommandSetMissionTargetGetArea = ControlCommandTemplate<1024, 200035, -1, const char*>;
// "AddCommandSetMissionTargetGettingMagicBase"
using CommandSetMissionTargetGettingMagicBase = ControlCommandTemplate<1024, 200035, -1, const char*, bool>;
// "AddCommandSetMissionTargetCharaDefeat"
using CommandSetMissionTargetCharaDefeat = ControlCommandTemplate<1024, 200036, -1, const char*>;
// "AddCommandResetMissionTarget", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit"
using CommandResetMissionTarget = ControlCommandTemplate<1024, 200037, -1>;
// "AddCommandReplayAllMinimapEmphasis"
using CommandReplayAllMinimapEmphasis = ControlCommandTemplate<1024, 200038, -1>;
// "AddCommandReplayAreaMinimapGoalEmphasis"
using CommandReplayAreaMinimapGoalEmphasis = ControlCommandTemplate<1024, 200039, -1, const char*>;
// "AddCommandReplayCharaMinimapGoalEmphasis"
using CommandReplayCharaMinimapGoalEmphasis = ControlCommandTemplate<1024, 200040, -1, const char*>;
// "AddCommandAppearCharacter"
using CommandAppearCharacter = ControlCommandTemplate<1024, 200043, -1, const char*, const char*>;
// "AddCommandAppearBoss", "AddCommandAppearBossWithSpawnPoint"
using CommandAppearBoss200043 = ControlCommandTemplate<1024, 200043, -1, const char*, const char*, std::uint32_t>;
// "AddCommandAppearCharacterWithHp"
using CommandAppearCharacterWithHp = ControlCommandTemplate<1024, 200043, -1, const char*, const char*, float>;
// "AddCommandAppearCharacterWithSpawnPoint", "AddCommandReturnMaster"
using CommandAppearCharacterWithSpawnPoint =
    ControlCommandTemplate<1024, 200043, -1, const char*, const char*, const char*>;
// "AddCommandDisappearCharacter", "AddCommandPanishMaster"
using CommandDisappearCharacter = ControlCommandTemplate<1024, 200044, -1, const char*>;
// "AddAssignCharaAlertTextCommand", "AddAssignCharaAppearTextCommand", "AddAssignCharaAttackAreaTextCommand",
// "AddAssignCharaDangerTextCommand", "AddAssignCharaDefeatedTextCommand", "AddAssignCharaEndAttackAreaTextCommand",
// "AddAssignCharaLeaveTextCommand", "AddAssignCharaMeetPlayerTextCommand", "AddAssignCharaMeetsCharaTextCommand",
// "AddAssignCharaReadyAttackAreaTextCommand", "AddAssignCharaStartFightTextCommand",
// "AddAssignCharaTempWithdrawTextCommand", "AddAssignCharaTranslateTextCommand", "AddAssignCharaWarningTextCommand",
// "AddAssignCharaWithdrawTextCommand"
using AssignCharaAlertTextCommand =
    ControlCommandTemplate<1024, 200045, -1, std::uint32_t, const char*, const char*, const char*, const char*,
                           std::uint32_t, std::int32_t>;
// "AddAssignAlertAreaSituationTextCommand", "AddAssignDangerAreaSituationTextCommand",
// "AddAssignGetAreaSituationTextCommand", "AddAssignProtectAreaSituationTextCommand",
// "AddAssignStartFightAreaSituationTextCommand"
using AssignAlertAreaSituationTextCommand =
    ControlCommandTemplate<1024, 200046, -1, std::uint32_t, const char*, std::int32_t, const char*, const char*,
                           std::uint32_t, std::int32_t>;
// "AddAssignRemoteAttackAreaTextCommand"
using AssignRemoteAttackAreaTextCommand =
    ControlCommandTemplate<1024, 200046, -1, std::uint32_t, const char*, std::int32_t, const char*, const char*,
                           std::uint32_t, std::int32_t, const char*>;
// "AddClearAreaAssingedTextCommand"
using ClearAreaAssingedTextCommand = ControlCommandTemplate<1024, 200047, -1, std::uint32_t, const char*>;
// "AddClearCharaAssingedTextCommand"
using ClearCharaAssingedTextCommand = ControlCommandTemplate<1024, 200048, -1, std::uint32_t, const char*>;
// "AddClearAllAssingedAreaTextCommand"
using ClearAllAssingedAreaTextCommand = ControlCommandTemplate<1024, 200049, -1>;
// "AddStopAreaAutoTextCommand"
using StopAreaAutoTextCommand = ControlCommandTemplate<1024, 200050, -1, const char*>;
// "AddClearStopAreaAutoTextCommand"
using ClearStopAreaAutoTextCommand = ControlCommandTemplate<1024, 200050, -1, bool>;
// "AddStopCharaAutoTextCommand"
using StopCharaAutoTextCommand = ControlCommandTemplate<1024, 200051, -1, const char*>;
// "AddClearStopCharaAutoTextCommand"
using ClearStopCharaAutoTextCommand = ControlCommandTemplate<1024, 200051, -1, bool>;
// "AddCommandResetAreaHpDecrementCoefficient", "AddCommandSetAreaHpDecrementCoefficient"
using CommandResetAreaHpDecrementCoefficient = ControlCommandTemplate<1024, 200053, -1, const char*, float>;
// "AddCommandSetCharaHpDecrementCoefficient"
using CommandSetCharaHpDecrementCoefficient = ControlCommandTemplate<1024, 200054, -1, const char*, float>;
// "AddCommandResetCharaHpDecrementCoefficient"
using CommandResetCharaHpDecrementCoefficient = ControlCommandTemplate<1024, 200055, -1, const char*>;
// "AddCommandSetCharaGimmickSpanwer"
using CommandSetCharaGimmickSpanwer = ControlCommandTemplate<1024, 200056, -1, const char*, const char*>;
// "AddCommandStartCharaGimmickSpanwer"
using CommandStartCharaGimmickSpanwer = ControlCommandTemplate<1024, 200057, -1, const char*>;
// "AddCommandBreakSector"
using CommandBreakSector = ControlCommandTemplate<1024, 200058, -1, const char*>;
// "AddCommandStartJamming"
using CommandStartJamming = ControlCommandTemplate<1024, 200059, -1>;
// "AddCommandStopJamming"
using CommandStopJamming = ControlCommandTemplate<1024, 200060, -1>;
// "AddCommandClearAreaJamming"
using CommandClearAreaJamming = ControlCommandTemplate<1024, 200061, -1, const char*>;
// "AddCommandResetCharaWithdrawMode"
using CommandResetCharaWithdrawMode = ControlCommandTemplate<1024, 200063, -1, const char*>;
// "AddCommandImmidiateWithdraw", "AddCommandSetCharaWithdrawMode"
using CommandImmidiateWithdraw = ControlCommandTemplate<1024, 200063, -1, const char*, std::uint32_t, float>;
// "AddCommandSetCharaRemoteAttackTarget"
using CommandSetCharaRemoteAttackTarget = ControlCommandTemplate<1024, 200064, -1, const char*, const char*>;
// "AddCommandStartCharaRemoteAttack"
using CommandStartCharaRemoteAttack =
    ControlCommandTemplate<1024, 200065, -1, const char*, float, std::uint32_t, float>;
// "AddCommandSetCannonAttackTarget"
using CommandSetCannonAttackTarget = ControlCommandTemplate<1024, 200066, -1, const char*, const char*>;
// "AddCommandStartCannonAttack"
using CommandStartCannonAttack = ControlCommandTemplate<1024, 200067, -1, const char*, float, std::uint32_t, float>;
// "AddCommandSetGitaiParam"
using CommandSetGitaiParam =
    ControlCommandTemplate<1024, 200068, -1, const char*, const char*, const char*, float, std::uint32_t>;
// "AddCommandStartGitai"
using CommandStartGitai = ControlCommandTemplate<1024, 200069, -1, const char*, const char*, const char*>;
// "AddGitaiUnmaskedTrigger"
using GitaiUnmaskedTrigger = ControlCommandTemplate<1024, 200072, 200073, const char*, std::uint32_t>;
// "AddGitaiUnmaskedTriggerWithCharaName"
using GitaiUnmaskedTriggerWithCharaName =
    ControlCommandTemplate<1024, 200072, 200073, const char*, std::uint32_t, const char*>;
// "AddDefeatGitaiTrigger"
using DefeatGitaiTrigger = ControlCommandTemplate<1024, 200074, 200075, const char*, std::uint32_t>;
// "AddDefeatGitaiTriggerWithCharaName"
using DefeatGitaiTriggerWithCharaName =
    ControlCommandTemplate<1024, 200074, 200075, const char*, std::uint32_t, const char*>;
// "AddLoseAreaByGitaiTrigger"
using LoseAreaByGitaiTrigger = ControlCommandTemplate<1024, 200076, 200077, const char*, std::uint32_t>;
// "AddLoseAreaByGitaiTriggerWithCharaName"
using LoseAreaByGitaiTriggerWithCharaName =
    ControlCommandTemplate<1024, 200076, 200077, const char*, std::uint32_t, const char*>;
// "AddCommandAbsDouka", "AddCommandSetDoukaParam"
using CommandAbsDouka = ControlCommandTemplate<1024, 200081, -1, const char*, const char*, const char*, bool>;
// "AddCommandStartDoukaTurn"
using CommandStartDoukaTurn = ControlCommandTemplate<1024, 200082, -1>;
// "AddCommandStartDouka"
using CommandStartDouka = ControlCommandTemplate<1024, 200083, -1, const char*, std::uint32_t, std::uint32_t, float>;
// "AddTriggerEnableStartDouka"
using TriggerEnableStartDouka = ControlCommandTemplate<1024, 200084, 200085, const char*, std::int32_t, std::int32_t>;
// "AddTriggerStartedDouka"
using TriggerStartedDouka = ControlCommandTemplate<1024, 200086, 200087, const char*, std::int32_t, std::int32_t>;
// "AddTriggerEndDouka"
using TriggerEndDouka = ControlCommandTemplate<1024, 200088, 200089, const char*, std::int32_t, std::int32_t>;
// "AddTriggerEndDoukaEx"
using TriggerEndDoukaEx =
    ControlCommandTemplate<1024, 200088, 200089, const char*, std::int32_t, std::int32_t, std::uint32_t>;
// "AddTriggerAccessTimeForChara", "AddTriggerLeaveTimeForChara"
using TriggerAccessTimeForChara = ControlCommandTemplate<1024, 200090, 200091, Names, float, bool>;
// "AddAreaAccessTimeTriggerForStealthTimeBomb", "AddAreaLeaveTimeTriggerForStealthTimeBomb"
using AreaAccessTimeTriggerForStealthTimeBomb =
    ControlCommandTemplate<1024, 200092, 200093, const char*, const char*, float, bool>;
// "AddSpawnedByGimmickSpawnerTrigger"
using SpawnedByGimmickSpawnerTrigger = ControlCommandTemplate<1024, 200109, 200110, const char*, const char*>;
// "AddCommandStartCharaEmphasis"
using CommandStartCharaEmphasis200111 = ControlCommandTemplate<1024, 200111, -1, const char*>;
// "AddConditionAreaSide"
using ConditionAreaSide = ControlCommandTemplate<1024, 200114, 200115, const char*, std::int32_t>;
// "AddGetMultiAreasTrigger"
using GetMultiAreasTrigger = ControlCommandTemplate<1024, 200116, 200117, Names>;
// "AddTriggerChargedSpawn"
using TriggerChargedSpawn = ControlCommandTemplate<1024, 200118, 200119>;
// "AddTriggerCharaMeet"
using TriggerCharaMeet = ControlCommandTemplate<1024, 200120, 200121, const char*, const char*, const char*>;
// "AddTriggerCharaMeetExtended"
using TriggerCharaMeetExtended200120 =
    ControlCommandTemplate<1024, 200120, 200121, const char*, const char*, const char*, std::int32_t, std::int32_t>;
// "AddCharaExistsAreaTrigger"
using CharaExistsAreaTrigger = ControlCommandTemplate<1024, 200122, 200123, const char*, const char*>;
// "AddCharaExistsAreaTriggerWithFightState"
using CharaExistsAreaTriggerWithFightState =
    ControlCommandTemplate<1024, 200122, 200123, const char*, const char*, std::uint32_t>;
// "AddCharaExistsAreaTriggerWithSectorRank"
using CharaExistsAreaTriggerWithSectorRank =
    ControlCommandTemplate<1024, 200122, 200123, const char*, const char*, std::int32_t>;
// "AddDefeatCharaTriggerByCharaId"
using DefeatCharaTriggerByCharaId = ControlCommandTemplate<1024, 200124, 200125, std::int32_t>;
// "AddDefeatCharaTrigger"
using DefeatCharaTrigger = ControlCommandTemplate<1024, 200124, 200125, const char*, const char*>;
// "AddDefeatCharaTriggerWithFlag"
using DefeatCharaTriggerWithFlag = ControlCommandTemplate<1024, 200126, 200127, const char*, const char*>;
// "AddCommandFireRemoteAttackFromArea", "AddCommandFireRemoteAttackFromChara"
using CommandFireRemoteAttackFromArea = ControlCommandTemplate<1024, 200128, -1, const char*, const char*, float>;
// "AddTriggerCharaMeetOnce"
using TriggerCharaMeetOnce = ControlCommandTemplate<1024, 200130, 200131, const char*, const char*, const char*>;
// "AddTriggerCharaMeetExtended"
using TriggerCharaMeetExtended200130 =
    ControlCommandTemplate<1024, 200130, 200131, const char*, const char*, const char*, std::int32_t, std::int32_t>;
// "AddCharaExistsAreaOnceTrigger"
using CharaExistsAreaOnceTrigger = ControlCommandTemplate<1024, 200132, 200133, const char*, const char*>;
// "AddDefeatAllCharaTrigger"
using DefeatAllCharaTrigger = ControlCommandTemplate<1024, 200134, 200135>;
// "AddConditionCharaDefeated"
using ConditionCharaDefeated = ControlCommandTemplate<1024, 200136, 200137, const char*, std::uint32_t>;
// "AddLeaveCharaTrigger"
using LeaveCharaTrigger = ControlCommandTemplate<1024, 200138, 200139, const char*>;
// "AddDefeatCharaCountTrigger"
using DefeatCharaCountTrigger = ControlCommandTemplate<1024, 200140, 200141, std::uint32_t, const char*>;
// "AddDefeatPlantWithChildrenTrigger"
using DefeatPlantWithChildrenTrigger = ControlCommandTemplate<1024, 200142, 200143, const char*>;
// "AddDefeatPlantWithChildrenTriggerWithFlag"
using DefeatPlantWithChildrenTriggerWithFlag = ControlCommandTemplate<1024, 200144, 200145, const char*>;
// "AddCharaHpLowerTrigger"
using CharaHpLowerTrigger = ControlCommandTemplate<1024, 200146, 200147, const char*, float>;
// "AddGetAreaTrigger", "AddGetAreaTriggerByCount", "AddGetAreaTriggerWithSectorRank", "AddLoseAreaTrigger"
using GetAreaTrigger =
    ControlCommandTemplate<1024, 200148, 200149, const char*, std::int32_t, const char*, std::int32_t, std::int32_t>;
// "AddAreaProtectedTrigger"
using AreaProtectedTrigger = ControlCommandTemplate<1024, 200150, 200151, const char*, std::int32_t>;
// "AddCommandStartKenkyo"
using CommandStartKenkyo200152 = ControlCommandTemplate<1024, 200152, -1, const char*, const char*, float, const char*>;
// "AddCommandSetInfinitySpawnFlag"
using CommandSetInfinitySpawnFlag = ControlCommandTemplate<1024, 200154, -1, const char*, bool>;
// "AddCommandHealCharasHpInMasterArea", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit"
using CommandHealCharasHpInMasterArea = ControlCommandTemplate<1024, 200156, -1, std::uint32_t, float>;
// "AddCommandClearMissionProtectArea", "AddCommandSetMissionProtectArea"
using CommandClearMissionProtectArea200157 = ControlCommandTemplate<1024, 200157, -1, const char*, bool>;
// "AddCommandSetCharaDefeatFlag"
using CommandSetCharaDefeatFlag = ControlCommandTemplate<1024, 200158, -1, const char*>;
// "AddCommandSetAreaRoleType"
using CommandSetAreaRoleType = ControlCommandTemplate<2048, 220007, -1, std::uint32_t, const char*>;
// "AddCommandClearAreaRoleType"
using CommandClearAreaRoleType = ControlCommandTemplate<2048, 220008, -1, std::uint32_t, const char*>;
// "AddCommandSetCharaJobType"
using CommandSetCharaJobType220009 = ControlCommandTemplate<2048, 220009, -1, std::uint32_t, const char*, std::int32_t>;
// "AddCommandClearCharaJobType"
using CommandClearCharaJobType220010 =
    ControlCommandTemplate<2048, 220010, -1, std::uint32_t, const char*, std::int32_t>;
// "AddCommandSetGadgetOuterInfo"
using CommandSetGadgetOuterInfo = ControlCommandTemplate<2048, 220011, -1, std::uint32_t, const char*>;
// "AddCommandClearGadgetOuterInfo"
using CommandClearGadgetOuterInfo = ControlCommandTemplate<2048, 220012, -1, std::uint32_t, const char*>;
// "AddCommandShowAreaGoalEmphasisManual"
using CommandShowAreaGoalEmphasisManual220013 =
    ControlCommandTemplate<2048, 220013, -1, const char*, std::uint32_t, bool>;
// "AddCommandShowAreaGoalEmphasisManual"
using CommandShowAreaGoalEmphasisManual220014 =
    ControlCommandTemplate<2048, 220014, -1, const char*, std::uint32_t, bool>;
// "AddCommandStartAreaEmphasis"
using CommandStartAreaEmphasis = ControlCommandTemplate<2048, 220015, -1, const char*>;
// "AddCommandSetMissionProtectArea"
using CommandSetMissionProtectArea = ControlCommandTemplate<2048, 220016, -1, const char*>;
// "AddCommandClearMissionProtectArea"
using CommandClearMissionProtectArea220017 = ControlCommandTemplate<2048, 220017, -1, const char*>;
// "AddCommandShowMarkerGoalEmphasisManual"
using CommandShowMarkerGoalEmphasisManual = ControlCommandTemplate<2048, 220022, -1, const char*, float, float>;
// "AddCommandHideMarkerGoalEmphasisManual"
using CommandHideMarkerGoalEmphasisManual = ControlCommandTemplate<2048, 220023, -1, const char*>;
// "AddCommandStartGadgetEmphasis"
using CommandStartGadgetEmphasis = ControlCommandTemplate<2048, 220026, -1, const char*, std::uint32_t>;
// "AddCommandShowCharaGoalEmphasisManual"
using CommandShowCharaGoalEmphasisManual220038 =
    ControlCommandTemplate<2048, 220038, -1, const char*, std::uint32_t, bool>;
// "AddCommandShowCharaGoalEmphasisManual"
using CommandShowCharaGoalEmphasisManual220039 =
    ControlCommandTemplate<2048, 220039, -1, const char*, std::uint32_t, bool>;
// "AddCommandStartCharaEmphasis"
using CommandStartCharaEmphasis220040 = ControlCommandTemplate<2048, 220040, -1, const char*>;
// "AddCommandSetMissionProtectChara"
using CommandSetMissionProtectChara = ControlCommandTemplate<2048, 220041, -1, const char*>;
// "AddCommandClearMissionProtectChara"
using CommandClearMissionProtectChara = ControlCommandTemplate<2048, 220042, -1, const char*>;
// "AddCommandReplayAreaHighlight"
using CommandReplayAreaHighlight = ControlCommandTemplate<2048, 220050, -1, const char*>;
// "AddCommandReplayCharaHighlight"
using CommandReplayCharaHighlight = ControlCommandTemplate<2048, 220051, -1, const char*>;
// "AddCommandShowSummry", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit"
using CommandShowSummry = ControlCommandTemplate<2048, 220070, -1, const char*, std::uint32_t, std::uint32_t, bool>;
// "AddCommandHideSummry", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit"
using CommandHideSummry = ControlCommandTemplate<2048, 220072, -1>;
// "AddTriggerReachTimeLimit"
using TriggerReachTimeLimit = ControlCommandTemplate<2048, -1, 220077>;
// "AddCommandPauseSummryTimer"
using CommandPauseSummryTimer = ControlCommandTemplate<2048, 220078, -1, bool>;
// "AddTriggerReachSummryTimer"
using TriggerReachSummryTimer = ControlCommandTemplate<2048, 220079, 220080, std::uint32_t>;
// "AddCommandSetMissionTargetDisplayMode"
using CommandSetMissionTargetDisplayMode = ControlCommandTemplate<2048, 220082, -1, std::uint32_t>;
// "AddCommandSetGameOverTriggerText"
using CommandSetGameOverTriggerText = ControlCommandTemplate<2048, 220083, -1, const char*>;
// "AddCommandGameClearEffect"
using CommandGameClearEffect220095 = ControlCommandTemplate<2048, 220095, 220096, std::uint32_t, std::int32_t>;
// "AddCommandUpdateStageDefeated", "AddCommandUpdateStageDefeated2", "AddCommandUpdateStagePurpose"
using CommandUpdateStageDefeatedById = ControlCommandTemplate<2048, 220099, 220101, std::uint32_t, std::int32_t, float>;
// "AddCommandUpdateStageDefeated", "AddCommandUpdateStageDefeated2", "AddCommandUpdateStagePurpose"
using CommandUpdateStageDefeatedByName = ControlCommandTemplate<2048, 220099, 220101, const char*, std::int32_t, float>;
// "AddCommandWarSituationInfomation", "AddCommandWarSituationInfomationShort",
// "AddCommandWarSituationInfomationShortWithCharaName", "AddCommandWarSituationInfomationWithCharaName"
using CommandWarSituationInfomation =
    ControlCommandTemplate<2048, 220099, 220101, const char*, std::int32_t, float, std::uint32_t, std::int32_t,
                           std::uint32_t, std::int32_t, bool, bool>;
// "AddCommandGameOverEffect"
using CommandGameOverEffect = ControlCommandTemplate<2048, 220118, 220119>;
// "AddCommandSetShowAggressorGauge"
using CommandSetShowAggressorGauge = ControlCommandTemplate<2048, 220132, -1, bool>;
// "AddCommandOverwriteCharacterName"
using CommandOverwriteCharacterName = ControlCommandTemplate<2048, 220134, -1, const char*, const char*, std::int32_t>;
// "AddCommandOverwriteSubtitleType"
using CommandOverwriteSubtitleType = ControlCommandTemplate<2048, 220135, -1, const char*, std::uint32_t>;

// Every step type above, in this order, for code that visits them all.
template <class... Steps>
struct ControlCommandTypeList {};
using ControlCommandTypes = ControlCommandTypeList<
    CommandEndSequence, CommandRevertStageBgm, CommandChangeSceneEffect, CommandSetActiveMapLoadGroup,
    CommandSetActiveGimmick, CommandSetActiveGimmickByKind, CommandActivateMagicBase, CommandInitializeAuctritus,
    CommandControlDoor, TriggerHitEventCollision, TriggerAuctritusBrokenArmArmorLeft,
    TriggerAuctritusBrokenArmArmorRight, TriggerAuctritusDownByBrokenLeftArm, TriggerAuctritusDownByBrokenRightArm,
    TriggerAuctritusDownByBrokenHead, TriggerAuctritusRaiseUpForDown, CommandActivateSubArea, StopMinionSpawnCommand,
    SetShowBossCharaHpGaugeCommand, CommandPlayTutorial, CommandPlayBEvent, CommandPlayBEventGroupQuick,
    CommandSetEnableEncountEvent, CommandAppearBoss100035, CommandPlayCharaEncounterEvent, CommandShortSpAttackEvent,
    CommandPlayAEvent, CommandGameClearEffect100041, DisativeMagicBaseTrigger, ConditionMagicBaseStopping,
    TriggerAllVirusBroken, TriggerVirusBrokenNum, CommandSetMissionTargetBreakObject, ConditionMissionCleared,
    TriggerRemoteAtatckedArea, CommandUpdateStagePurpose, CommandUpdatePauseMenuStageDefeatedText, DefeatReachKOCount,
    ConditionPlayerCharaId, CommandPlayActionKeyHelp, CommandCloseActionKeyHelp, CommandStartChallengeMission,
    CommandMissionInfomation, CommandGameClearEffect160034, TriggerFireUltimate, CommandStartKenkyo180026,
    KenkyoEndTrigger, CommandSetNpGaugeRaiseRate, CommandActorSetNpGaugeRaiseRate, CommandSetDriveGaugeRaiseRate,
    CommandActorSetDriveGaugeRaiseRate, CommandActorSetNpGaugeDecreaseRate, CommandActorSetDriveGaugeDecreaseRate,
    CommandActorRequsetFillupNpGauge, CommandActorRequsetFillupDriveGauge, CommandLoadActorRequest,
    CommandSetCharaRampageLevel, SetCharaGimmickBufCommand, ResetSuitenNikoBufCommand, CommandActivateAllAreaReijuWarp,
    CommandActorSetEnableReiju, CommandActorSetEnableCharmSkill, CommandActorSetEnableNpGauge,
    CommandActorSetEnableDriveGauge, CommandActorSetEnableOverdrive, CommandActorSetEnableDriveUltimate,
    CommandActorSetEnableUltimate, TriggerFillDriveGauge, TriggerFireDriveUltimate, TriggerSpendDriveGauge,
    TriggerShiftOverdrive, CommandSetCharaBehavior, CommandSetCharaBehaviorSentry, CommandSetCharaWithminonFlag,
    CommandSetCharaJobType180114, CommandClearCharaJobType180115, CommandTranslateCharacter3,
    CommandTranslateCharacter2, CommandTranslateBoss, CommandEscapeChara, CommandTranslateCharacter,
    CommandAbsEscapeChara, CommandSetCharaStalemate, CommandSetCharaStrength, CommandAppearPlant,
    CommandAppearAuctritus, CommandShiftCompletelyDestroyedAuctritus, CommandRegisterIgnoreArea,
    CommandClearIgnoreArea, CommandStackHeroInPlant, CommandLounchPlantMobSpawner, CommandSetMissionTargetGetArea,
    CommandSetMissionTargetGettingMagicBase, CommandSetMissionTargetCharaDefeat, CommandResetMissionTarget,
    CommandReplayAllMinimapEmphasis, CommandReplayAreaMinimapGoalEmphasis, CommandReplayCharaMinimapGoalEmphasis,
    CommandAppearCharacter, CommandAppearBoss200043, CommandAppearCharacterWithHp,
    CommandAppearCharacterWithSpawnPoint, CommandDisappearCharacter, AssignCharaAlertTextCommand,
    AssignAlertAreaSituationTextCommand, AssignRemoteAttackAreaTextCommand, ClearAreaAssingedTextCommand,
    ClearCharaAssingedTextCommand, ClearAllAssingedAreaTextCommand, StopAreaAutoTextCommand,
    ClearStopAreaAutoTextCommand, StopCharaAutoTextCommand, ClearStopCharaAutoTextCommand,
    CommandResetAreaHpDecrementCoefficient, CommandSetCharaHpDecrementCoefficient,
    CommandResetCharaHpDecrementCoefficient, CommandSetCharaGimmickSpanwer, CommandStartCharaGimmickSpanwer,
    CommandBreakSector, CommandStartJamming, CommandStopJamming, CommandClearAreaJamming,
    CommandResetCharaWithdrawMode, CommandImmidiateWithdraw, CommandSetCharaRemoteAttackTarget,
    CommandStartCharaRemoteAttack, CommandSetCannonAttackTarget, CommandStartCannonAttack, CommandSetGitaiParam,
    CommandStartGitai, GitaiUnmaskedTrigger, GitaiUnmaskedTriggerWithCharaName, DefeatGitaiTrigger,
    DefeatGitaiTriggerWithCharaName, LoseAreaByGitaiTrigger, LoseAreaByGitaiTriggerWithCharaName, CommandAbsDouka,
    CommandStartDoukaTurn, CommandStartDouka, TriggerEnableStartDouka, TriggerStartedDouka, TriggerEndDouka,
    TriggerEndDoukaEx, TriggerAccessTimeForChara, AreaAccessTimeTriggerForStealthTimeBomb,
    SpawnedByGimmickSpawnerTrigger, CommandStartCharaEmphasis200111, ConditionAreaSide, GetMultiAreasTrigger,
    TriggerChargedSpawn, TriggerCharaMeet, TriggerCharaMeetExtended200120, CharaExistsAreaTrigger,
    CharaExistsAreaTriggerWithFightState, CharaExistsAreaTriggerWithSectorRank, DefeatCharaTriggerByCharaId,
    DefeatCharaTrigger, DefeatCharaTriggerWithFlag, CommandFireRemoteAttackFromArea, TriggerCharaMeetOnce,
    TriggerCharaMeetExtended200130, CharaExistsAreaOnceTrigger, DefeatAllCharaTrigger, ConditionCharaDefeated,
    LeaveCharaTrigger, DefeatCharaCountTrigger, DefeatPlantWithChildrenTrigger, DefeatPlantWithChildrenTriggerWithFlag,
    CharaHpLowerTrigger, GetAreaTrigger, AreaProtectedTrigger, CommandStartKenkyo200152, CommandSetInfinitySpawnFlag,
    CommandHealCharasHpInMasterArea, CommandClearMissionProtectArea200157, CommandSetCharaDefeatFlag,
    CommandSetAreaRoleType, CommandClearAreaRoleType, CommandSetCharaJobType220009, CommandClearCharaJobType220010,
    CommandSetGadgetOuterInfo, CommandClearGadgetOuterInfo, CommandShowAreaGoalEmphasisManual220013,
    CommandShowAreaGoalEmphasisManual220014, CommandStartAreaEmphasis, CommandSetMissionProtectArea,
    CommandClearMissionProtectArea220017, CommandShowMarkerGoalEmphasisManual, CommandHideMarkerGoalEmphasisManual,
    CommandStartGadgetEmphasis, CommandShowCharaGoalEmphasisManual220038, CommandShowCharaGoalEmphasisManual220039,
    CommandStartCharaEmphasis220040, CommandSetMissionProtectChara, CommandClearMissionProtectChara,
    CommandReplayAreaHighlight, CommandReplayCharaHighlight, CommandShowSummry, CommandHideSummry,
    TriggerReachTimeLimit, CommandPauseSummryTimer, TriggerReachSummryTimer, CommandSetMissionTargetDisplayMode,
    CommandSetGameOverTriggerText, CommandGameClearEffect220095, CommandUpdateStageDefeatedById,
    CommandUpdateStageDefeatedByName, CommandWarSituationInfomation, CommandGameOverEffect,
    CommandSetShowAggressorGauge, CommandOverwriteCharacterName, CommandOverwriteSubtitleType>;

}  // namespace vask::mission_steps
