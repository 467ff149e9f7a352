// The sample tree's stages: the stage list and the set file of each stage,
// the rule stage and its set, the event map set, the home-base and event
// lists, the game rules, the stage selection, the stage texts, the result
// grading, the difficulty and enemy rows, the side missions and tutorials,
// and each battle stage's mission script.

#include <cstdio>
#include <iterator>
#include <string>

#include "tests/support/cue_sheet_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/flash_back_writer.h"
#include "tests/support/seamless_message_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/tutorial_layout_writer.h"
#include "tests/support/theater_layout_writer.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/sound_synth.h"
#include "tests/support/staff_roll_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test::detail {
namespace {

using sample::kStages;
using sample::Stage;

KeyedCell s(const std::string& text) { return KeyedCell::string(text); }
KeyedCell i(std::int32_t value) { return KeyedCell::integer(value); }
KeyedCell f(float value) { return KeyedCell::number(value); }

// The meadow's late turn (its own control, watched between the near
// area's escort and the clear: a mission's watches are met one after
// another, each in its own phase).
std::string meadowLateTurn(const Stage& stage) {
  const std::string near = stage.areaName;
  const std::string far = sample::secondAreaName(stage);
  const std::string ruins = sample::kMeadowJamming.sector;
  std::string lua =
      "  local lead = GetCharaUniqueNameFromRoleId(-1)\n"
      "  local ally = GetCharaUniqueNameFromRoleId(1)\n";
  const auto call = [&lua](const std::string& name, const std::string& args) {
    lua += "  " + name + "(" + args + ")\n";
  };
  const auto at = [](const char* control) { return std::string("'M_main', '") + control + "'"; };
  const auto q = [](const std::string& text) { return "'" + text + "'"; };
  const std::string late = q(sample::kMeadowTexts[5]);
  // Twenty seconds after the player reached the near area, the late turn:
  // the ruins' jamming, fresh soldiers and the summary's countdown to the
  // end of the battle. It is of kind 8, which holds a channel of its own:
  // its commands run on to the end of the battle, and a control that holds
  // the common channel keeps the clear's control from starting.
  lua += "  CreateNewControl('M_main', 'late', '', 0, 0, 8)\n";
  call("AddTriggerTimeWait", at("late") + ", " + std::to_string(sample::kMeadowLateTurnSeconds));
  call("AddConditionMissionCleared", at("late") + ", 'M_main', 0");
  call("AddConditionElse", at("late"));
  call("AddConditionEndif", at("late"));
  call("SetTriggerNeedClearCount", at("late") + ", 1");
  call("SetTriggerConditionCount", at("late") + ", 1");
  call("AddCommandStartJamming", at("late"));
  call("AddCommandClearAreaJamming", at("late") + ", " + q(ruins));
  call("AddCommandStopJamming", at("late"));
  call("AddCommandWarSituationInfomationShort", at("late") + ", " + late + ", 0");
  call("AddCommandUpdateSummryWithTimeLimit", at("late") + ", " + late + ", 0, 120");
  call("AddCommandPauseSummryTimer", at("late") + ", false");
  call("AddCommandSetMissionTargetDisplayMode", at("late") + ", 1");
  call("AddCommandUpdateStageDefeated", at("late") + ", '" + std::string(sample::kStageDefeatText) + "'");
  call("AddCommandUpdateStageDefeated2", at("late") + ", '" + std::string(sample::kStageDefeatText) + "', '" +
                                             sample::kStageDefeatText + "'");
  call("AddCommandUpdatePauseMenuStageDefeatedText", at("late") + ", '" + std::string(sample::kStageDefeatText) + "'");
  call("SeparateCommandPhase", at("late"));
  call("AddCommandSetCharaStrength", at("late") + ", ally, 1");
  call("AddCommandSetCharaStalemate", at("late") + ", ally, 0.5");
  call("AddCommandSetCharaBehaviorSentry", at("late") + ", ally, false");
  call("AddCommandSetCharaWithminonFlag", at("late") + ", ally, true");
  call("AddCommandSetIgnoreCharaForAreaAggressor", at("late") + ", ally");
  call("AddCommandTranslateCharacter2", at("late") + ", ally, " + q(far) + ", 0, 0, 0");
  call("AddCommandEscapeChara", at("late") + ", ally, 0, 0");
  call("AddCommandHealCharasHpInMasterArea", at("late"));
  call("AddCommandSetAreaHpDecrementCoefficient", at("late") + ", " + q(near) + ", 0.5");
  call("AddCommandResetAreaHpDecrementCoefficient", at("late") + ", " + q(near));
  call("AddCommandRegisterIgnoreArea", at("late") + ", " + q(ruins) + ", ''");
  call("AddCommandClearIgnoreArea", at("late") + ", " + q(ruins));
  call("AddCommandClearAreaRoleType", at("late") + ", " + q(near) + ", 3");
  call("AddCommandSetShowAggressorGauge", at("late") + ", true");
  call("AddCommandRevertStageBgm", at("late"));
  // The late turn also brings the meadow's reserves: the ally loaded,
  // filled up, buffed, moved, withdrawn and marked defeated; the
  // meadow's plant and its spawners, the ally's remote attack and the
  // cannon, the ally's disguise, its turn-based duel and its guard post;
  // the great machine's stages; the ally's buff given and taken back; the
  // scene's look, the load group, the
  // gimmicks of a kind, the near area's magic base, every area's warp, the
  // near sector broken and the challenge missions.
  {
    const std::string plant = q(sample::kMeadowReserves[0]), spawner = q(sample::kMeadowReserves[1]),
                      cannon = q(sample::kMeadowReserves[2]), post = q(sample::kMeadowReserves[3]);
    for (const std::string& args :
         {std::string("AddCommandLoadActorRequest, {ally}, false"), std::string("AddCommandActorRequsetFillupDriveGauge"),
          std::string("AddSetCharaGimmickBufCommand, ally, 1"), "AddCommandTranslateCharacter, ally, {" + q(far) + "}, 0, 0, 0",
          std::string("AddCommandTranslateCharacter3, ally, 1, 0, 0, 0"), std::string("AddCommandTranslateBoss, ally"),
          std::string("AddCommandAbsEscapeChara, ally"), std::string("AddCommandImmidiateWithdraw, ally, 0"),
          std::string("AddCommandSetCharaDefeatFlag, ally"), "AddCommandAppearPlant, " + plant,
          "AddCommandResetNoSpawnFlag, " + plant, "AddCommandSetInfinitySpawnFlag, " + spawner + ", true",
          "AddCommandStackHeroInPlant, " + plant + ", lead", "AddCommandLounchPlantMobSpawner, " + plant + ", 3, 1.0",
          "AddCommandSetCharaGimmickSpanwer, ally, " + spawner, std::string("AddCommandStartCharaGimmickSpanwer, ally"),
          "AddCommandSetCharaRemoteAttackTarget, ally, " + q(near), std::string("AddCommandStartCharaRemoteAttack, ally, 1.0, 3, 1.0"),
          "AddCommandFireRemoteAttackFromChara, ally, " + q(near) + ", 1.0",
          "AddCommandFireRemoteAttackFromArea, '', " + q(far) + ", 1.0",
          "AddCommandSetCannonAttackTarget, " + cannon + ", " + q(near), "AddCommandStartCannonAttack, " + cannon + ", 1.0, 3, 1.0",
          "AddCommandSetGitaiParam, ally, " + q(near) + ", " + q(far) + ", 1.0, 3",
          "AddCommandStartGitai, ally, " + q(near) + ", " + q(far), "AddCommandSetDoukaParam, ally, " + q(near) + ", " + q(far),
          "AddCommandAbsDouka, ally, " + q(near), std::string("AddCommandStartDoukaTurn"),
          std::string("AddCommandStartDouka, ally, 3, 2, 1.0"), "AddCommandStartKenkyo, " + post + ", " + q(near) + ", ally, 1.0",
          std::string("AddCommandAppearAuctritus, ally"), "AddCommandShiftPartiallyDestroyedAuctritus, ally, " + plant,
          std::string("AddCommandShiftCompletelyDestroyedAuctritus, ally"), "AddStopMinionSpawnCommand, " + spawner,
          "AddCommandInitializeAuctritus, ally, " + q(near), std::string("AddCommandFinalizeAuctritus"),
          std::string("AddSetSuitenNikoBufCommand, ally, ''"), std::string("AddResetSuitenNikoBufCommand, ally, ''"),
          std::string("AddCommandChangeSceneEffect, 2"),
          std::string("AddCommandSetActiveMapLoadGroup, 1, true"), std::string("AddCommandSetActiveGimmickByKind, 1, true"),
          "AddCommandActivateMagicBase, " + q(near), std::string("AddCommandActivateAllAreaReijuWarp"),
          "AddCommandBreakSector, " + q(near), std::string("AddCommandStartChallengeMission"), std::string("AddCommandStartRandomChallengeMission")}) {
      const std::size_t comma = args.find(", ");
      call(args.substr(0, comma), at("late") + (comma == std::string::npos ? "" : args.substr(comma)));
    }
  }

  return lua;
}

// The meadow's second turn, its own watch after the late turn's (of kind 8
// as that one): a few seconds on, the fresh soldiers press the ally. The
// player is told to protect it and the near area (their emphasis, their
// goals on the minimap and the ally's words), the ally's HP falls at half
// the rate and it withdraws at a tenth of it, the far area's warp opens,
// the summary, the mission's information and the stage's purpose are
// updated and the hero speaks; after a breath the protections end, the
// marks and the assigned texts are cleared.
std::string meadowPressedTurn(const Stage& stage) {
  const std::string near = stage.areaName;
  const std::string far = sample::secondAreaName(stage);
  std::string lua;
  const auto q = [](const std::string& text) { return "'" + text + "'"; };
  const std::string alert = q(sample::kMeadowTexts[0]), danger = q(sample::kMeadowTexts[3]),
                    talk = q(sample::kMeadowTexts[4]);
  const auto call = [&lua](const std::string& args) {
    const std::size_t comma = args.find(", ");
    lua += "  " + args.substr(0, comma) + "('M_main', 'pressed'" +
           (comma == std::string::npos ? std::string() : args.substr(comma)) + ")\n";
  };
  lua += "  CreateNewControl('M_main', 'pressed', '', 0, 0, 8)\n";
  call("AddTriggerTimeWait, " + std::to_string(sample::kMeadowPressedSeconds));
  for (const std::string& args :
       {std::string("AddCommandSetMissionProtectChara, ally"), std::string("AddCommandStartCharaEmphasis, ally"),
        std::string("AddCommandReplayCharaHighlight, ally"), std::string("AddCommandReplayCharaMinimapGoalEmphasis, ally"),
        std::string("AddCommandShowCharaGoalEmphasisManual, ally, true"),
        "AddCommandWarSituationInfomationWithCharaName, " + danger + ", 0, ally, ''",
        "AddCommandSeamlessCharaTalkWithCharaName, " + talk + ", ally",
        std::string("AddCommandSetCharaHpDecrementCoefficient, ally, 0.5"), std::string("AddCommandActorRequsetFillupNpGauge"),
        std::string("AddCommandSetCharaWithdrawMode, ally, 1, 0.1"), std::string("AddPlaySubtitleCommandRotation, 'meadow_ally'"),
        "AddCommandUpdateSummry, " + alert + ", 0", "AddCommandSetMissionProtectArea, " + q(near),
        "AddCommandStartAreaEmphasis, " + q(near), "AddCommandReplayAreaHighlight, " + q(near),
        "AddCommandReplayAreaMinimapGoalEmphasis, " + q(near), "AddCommandShowAreaGoalEmphasisManual, " + q(near) + ", true",
        "AddCommandWarSituationInfomation, " + alert + ", 0", "AddCommandSeamlessCharaTalk, " + talk,
        "AddCommandActivateAreaReijuWarp, " + q(far), "AddCommandMissionInfomation, " + alert + ", 0",
        "AddCommandUpdateStagePurpose, '" + std::string(sample::kStagePurposeText) + "'",
        std::string("AddCommandReplayAllMinimapEmphasis"), "AddCommandSeamlessCharaTalkRandom, {" + talk + "}",
        std::string("AddCommandGeneralPlayerCharaTalk, 'ultimate', 0"), std::string("SeparateCommandPhase"),
        std::string("AddCommandInsertBreath"), std::string("SeparateCommandPhase"),
        std::string("AddCommandClearMissionProtectChara, ally"), std::string("AddCommandResetCharaHpDecrementCoefficient, ally"),
        std::string("AddCommandResetCharaWithdrawMode, ally"), std::string("AddCommandShowCharaGoalEmphasisManual, ally, false"),
        "AddCommandWarSituationInfomationShortWithCharaName, " + danger + ", 0, ally, ''",
        "AddCommandClearMissionProtectArea, " + q(near), "AddCommandShowAreaGoalEmphasisManual, " + q(near) + ", false",
        "AddStopAreaAutoTextCommand, " + q(near), std::string("AddStopCharaAutoTextCommand, ally"),
        std::string("AddClearStopAreaAutoTextCommand"), std::string("AddClearStopCharaAutoTextCommand"),
        "AddClearAreaAssingedTextCommand, 0, " + q(near), std::string("AddClearCharaAssingedTextCommand, 0, ally"),
        std::string("AddClearAllAssingedAreaTextCommand")})
    call(args);
  // Last, the mission target is shown as its count while the near area
  // still stands with the lead: its side the lead's, the ally still in the
  // battle, its magic base running, or the player the lead; the conditions
  // are asked together, each an alternative.
  lua += "  local master = GetMasterCharaId()\n";
  for (const std::string& args :
       {"AddConditionAreaSide, " + q(near) + ", 1", std::string("AddConditionOr"), std::string("AddConditionCharaDefeated, ally, 1"),
        std::string("AddConditionOr"), "AddConditionMagicBaseStopping, " + q(near) + ", false", std::string("AddConditionOr"),
        std::string("AddConditionPlayerCharaId, master"), std::string("AddCommandSetMissionTargetDisplayMode, 1"),
        std::string("AddConditionEndif")})
    call(args);
  return lua;
}

// What the meadow's clear does beside ending the battle (the commands of
// its "clear" control after the clear effect).
std::string meadowClosing(const Stage& stage) {
  const std::string near = stage.areaName;
  std::string lua;
  const auto call = [&lua](const std::string& name, const std::string& args) {
    lua += "  " + name + "(" + args + ")\n";
  };
  const auto at = [](const char* control) { return std::string("'M_main', '") + control + "'"; };
  const auto q = [](const std::string& text) { return "'" + text + "'"; };
  const std::string talk = q(sample::kMeadowTexts[4]), late = q(sample::kMeadowTexts[5]);
  // The control that ends the battle also closes the meadow's HUD and the
  // lead's powers: the goal marker's and the crate's
  // emphasis shown and hidden, the crate's outer mark set and cleared, the
  // mission target named as the ally's defeat and the crate's break and
  // the targets then cleared from the map, the result's action key help
  // played and closed, the summary hidden, the ally's name given back to
  // its role; the gauges' raise rates reset and
  // every power switched on; the crate's gimmick and door and the near
  // area's first sub-area left active, the encounter events off, the ally's
  // job and behaviour cleared; the ally brought to the far area (at half
  // its HP, at its spawn point) and taken away, the master sent off and
  // back to the near area; a note for the debug window. The ally's moves
  // wait for the clear: its place steers the squads while the battle
  // lasts, and the player's fight is laid out against the squads as they
  // come with the ally where the battle placed it.
  const std::string far = sample::secondAreaName(stage);
  const std::string crate = q(sample::kCrateLabel);
  for (const std::string& args :
       {std::string("AddCommandShowMarkerGoalEmphasisManual, 'goal', 0, 0"), std::string("AddCommandHideMarkerGoalEmphasisManual, 'goal'"),
        "AddCommandStartGadgetEmphasis, " + crate, "AddCommandSetGadgetOuterInfo, " + crate + ", 1",
        "AddCommandClearGadgetOuterInfo, " + crate, std::string("AddCommandSetMissionTargetCharaDefeat, ally"),
        std::string("AddCommandSetMissionTargetBreakObject"),
        "AddCommandSetMissionTargetGettingMagicBase, " + q(near), std::string("AddCommandResetMissionTarget"),
        "AddCommandPlayActionKeyHelp, " + late + ", 0, 0, ''", std::string("AddCommandCloseActionKeyHelp, 0"),
        std::string("AddCommandHideSummry"), "AddCommandOverwriteCharacterName, 1, " + talk,
        std::string("AddCommandSetNpGaugeRaiseRate"), std::string("AddCommandSetDriveGaugeRaiseRate"),
        std::string("AddCommandActorSetEnableNpGauge, true"), std::string("AddCommandActorSetEnableDriveGauge, true"),
        std::string("AddCommandActorSetEnableOverdrive, true"), std::string("AddCommandActorSetEnableDriveUltimate, true"),
        std::string("AddCommandActorSetEnableUltimate, true"), std::string("AddCommandActorSetEnableCharmSkill, true"),
        "AddCommandSetActiveGimmick, " + crate + ", true", "AddCommandControlDoor, " + crate + ", true",
        "AddCommandActivateSubArea, " + q(near) + ", 0, true", std::string("AddCommandSetEnableEncountEvent, 1, false"),
        std::string("AddCommandClearCharaJobType, ally, 511"), std::string("AddCommandSetCharaBehavior, ally, 0"),
        "AddCommandAppearCharacter, ally, " + q(far), "AddCommandAppearCharacterWithHp, ally, " + q(far) + ", 0.5",
        "AddCommandAppearCharacterWithSpawnPoint, ally, " + q(far) + ", 'spawn_ally'",
        std::string("AddCommandDisappearCharacter, ally"), std::string("AddCommandPanishMaster, ally"),
        "AddCommandReturnMaster, ally, " + q(near) + ", 'spawn_ally'", std::string("AddCommandStopGame"), std::string("AddCommandDebugWindow, 'meadow closed'")}) {
    const std::size_t comma = args.find(", ");
    const std::string name = args.substr(0, comma);
    call(name, at("clear") + (comma == std::string::npos ? "" : args.substr(comma)));
  }

  return lua;
}

// The mission script a battle stage's set names ("<set>.luac"): its
// registration runs over two frames and leaves the set's name in the global
// "registeredMissionScript". The first play's stages are won by defeating
// every soldier of their squads: a defeat mission, started at once, whose
// first control plays the set's music and whose final control clears the
// stage once the player's KO count reaches them.
// The meadow starts the mission "M_main" instead: its opening control
// changes the stage music, shows the mission summary, makes its second
// area a target to take, names its first area a magic base on the minimap
// (area role 3) and gives the lead a line for its defeat; its second
// control starts once the player stands in its first area and makes the
// ally (role 1) an escort target (job type 511) and hands the player the
// command spells, whose counter shows; the late turn and the ally's
// pressing follow it; the
// clear's control ends the stage once the player has defeated as many
// soldiers as its squads hold. The
// harbor starts "M_harbor": it is held against a countdown, whose end
// clears it, and its ally fights at a rampage level.
// The meadow's watches after its clear (whose triggers keep their
// numbers), which a battle may not meet: the opening control also names the
// texts the situations of its areas and of the ally show, its subtitles'
// rotation and the ally's gauges; the ally's low HP, the loss of the first
// area, the far area's taking and the player's ultimate and drive gauge
// each make their own control, which tells the player of it on the HUD and
// in the ally's words.
std::string meadowWatches(const Stage& stage) {
  const std::string near = stage.areaName;
  const std::string far = sample::secondAreaName(stage);
  std::string lua =
      "  local lead = GetCharaUniqueNameFromRoleId(-1)\n"
      "  local ally = GetCharaUniqueNameFromRoleId(1)\n";
  const auto call = [&lua](const std::string& name, const std::string& args) {
    lua += "  " + name + "(" + args + ")\n";
  };
  const auto at = [](const char* control) { return std::string("'M_main', '") + control + "'"; };
  const auto q = [](const std::string& text) { return "'" + text + "'"; };
  const std::string alert = q(sample::kMeadowTexts[0]), lost = q(sample::kMeadowTexts[1]),
                    taken = q(sample::kMeadowTexts[2]), danger = q(sample::kMeadowTexts[3]),
                    talk = q(sample::kMeadowTexts[4]);
  // The opening control's situation texts: each area's and the ally's.
  for (const char* name : {"AddAssignGetAreaSituationTextCommand", "AddAssignStartFightAreaSituationTextCommand"})
    call(name, at("texts") + ", " + q(far) + ", " + taken + ", '', 0, 0");
  for (const char* name : {"AddAssignProtectAreaSituationTextCommand", "AddAssignAlertAreaSituationTextCommand",
                           "AddAssignDangerAreaSituationTextCommand"})
    call(name, at("texts") + ", " + q(near) + ", " + alert + ", '', 0, 0");
  call("AddAssignRemoteAttackAreaTextCommand", at("texts") + ", " + q(near) + ", " + alert + ", ''");
  for (const char* name :
       {"AddAssignCharaWarningTextCommand", "AddAssignCharaAlertTextCommand", "AddAssignCharaDangerTextCommand",
        "AddAssignCharaTranslateTextCommand", "AddAssignCharaAppearTextCommand", "AddAssignCharaWithdrawTextCommand",
        "AddAssignCharaTempWithdrawTextCommand", "AddAssignCharaMeetPlayerTextCommand",
        "AddAssignCharaStartFightTextCommand", "AddAssignCharaAttackAreaTextCommand",
        "AddAssignCharaReadyAttackAreaTextCommand", "AddAssignCharaEndAttackAreaTextCommand",
        "AddAssignCharaLeaveTextCommand"})
    call(name, at("texts") + ", ally, " + danger + ", '', 0, 0");
  call("AddAssignCharaMeetsCharaTextCommand", at("texts") + ", ally, lead, " + talk + ", 0");
  call("AddRegisterSubtitleRotationTextCommand", at("texts") + ", {" + talk + ", " + danger + "}, 'meadow_ally'");
  call("AddCommandOverwriteSubtitleType", at("texts") + ", ally, 1");
  call("AddCommandActorSetNpGaugeRaiseRate", at("texts") + ", 1.0");
  call("AddCommandActorSetDriveGaugeRaiseRate", at("texts") + ", 1.0");
  call("AddCommandActorSetNpGaugeDecreaseRate", at("texts") + ", 1.0");
  call("AddCommandActorSetDriveGaugeDecreaseRate", at("texts") + ", 1.0");

  // The ally at a third of its HP: the player is told to protect it.
  lua += "  CreateNewControl('M_main', 'ally_low', '', 0, 0, 1)\n";
  call("AddCharaHpLowerTrigger", at("ally_low") + ", ally, 0.3");
  call("SetTriggerControlDelay", at("ally_low") + ", 0.5");
  call("SetActionControlDisableAbortFlag", at("ally_low"));
  call("AddCommandSetMissionProtectChara", at("ally_low") + ", ally");
  call("AddCommandStartCharaEmphasis", at("ally_low") + ", ally");
  call("AddCommandReplayCharaHighlight", at("ally_low") + ", ally");
  call("AddCommandReplayCharaMinimapGoalEmphasis", at("ally_low") + ", ally");
  call("AddCommandShowCharaGoalEmphasisManual", at("ally_low") + ", ally, true");
  call("AddCommandWarSituationInfomationWithCharaName", at("ally_low") + ", " + danger + ", 0, ally, ''");
  call("AddCommandSeamlessCharaTalkWithCharaName", at("ally_low") + ", " + talk + ", ally");
  call("AddCommandSetCharaHpDecrementCoefficient", at("ally_low") + ", ally, 0.5");
  call("AddCommandActorRequsetFillupNpGauge", at("ally_low"));
  call("AddCommandSetCharaWithdrawMode", at("ally_low") + ", ally, 1, 0.1");
  call("AddPlaySubtitleCommandRotation", at("ally_low") + ", 'meadow_ally'");

  // The ally defeated or gone: the protection ends, the defeat text says
  // so, the retreat's events play (plainly and quickly), the game-over
  // banner shows and the sequence ends.
  lua += "  CreateNewControl('M_main', 'ally_down', '', 0, 0, 1)\n";
  call("AddDefeatCharaTrigger", at("ally_down") + ", ally, ''");
  call("AddConditionOr", at("ally_down"));
  call("AddLeaveCharaTrigger", at("ally_down") + ", ally");
  call("AddCommandClearMissionProtectChara", at("ally_down") + ", ally");
  call("AddCommandResetCharaHpDecrementCoefficient", at("ally_down") + ", ally");
  call("AddCommandResetCharaWithdrawMode", at("ally_down") + ", ally");
  call("AddCommandShowCharaGoalEmphasisManual", at("ally_down") + ", ally, false");
  call("AddCommandWarSituationInfomationShortWithCharaName", at("ally_down") + ", " + danger + ", 0, ally, ''");
  call("AddClearCharaAssingedTextCommand", at("ally_down") + ", 0, ally");
  call("AddStopCharaAutoTextCommand", at("ally_down") + ", ally");
  const std::string retreat = q(sample::kMeadowEvents[1]);
  call("AddCommandPlayAEvent", at("ally_down") + ", " + retreat + ", '', ''");
  call("AddCommandPlayBEvent", at("ally_down") + ", " + retreat);
  call("AddCommandPlayBEventQuick", at("ally_down") + ", " + retreat);
  call("AddCommandGameOverEffect", at("ally_down"));
  call("AddCommandEndSequence", at("ally_down"));

  // The first area lost: the player is sent back to protect it, and the
  // mission is called again from its start.
  lua += "  CreateNewControl('M_main', 'lost', '', 0, 0, 1)\n";
  call("AddLoseAreaTrigger", at("lost") + ", " + q(near));
  call("AddConditionAreaSide", at("lost") + ", " + q(near) + ", -1");
  call("AddCommandWarSituationInfomation", at("lost") + ", " + lost + ", 0");
  call("AddCommandUpdateSummry", at("lost") + ", " + lost + ", 0");
  call("AddCommandSetMissionProtectArea", at("lost") + ", " + q(near));
  call("AddCommandStartAreaEmphasis", at("lost") + ", " + q(near));
  call("AddCommandReplayAreaHighlight", at("lost") + ", " + q(near));
  call("AddCommandReplayAreaMinimapGoalEmphasis", at("lost") + ", " + q(near));
  call("AddCommandShowAreaGoalEmphasisManual", at("lost") + ", " + q(near) + ", true");
  call("AddCommandSeamlessCharaTalk", at("lost") + ", " + talk);
  call("AddStopAreaAutoTextCommand", at("lost") + ", " + q(near));
  call("AddClearAreaAssingedTextCommand", at("lost") + ", 0, " + q(near));
  call("AddCommandCallMission", at("lost") + ", 'M_main'");

  // The far area taken: the target is met and its warp opens.
  lua += "  CreateNewControl('M_main', 'taken', '', 0, 0, 1)\n";
  call("AddGetAreaTrigger", at("taken") + ", " + q(far) + ", lead");
  call("AddConditionOr", at("taken"));
  call("AddGetAreaTriggerWithSectorRank", at("taken") + ", " + q(far) + ", 0, lead");
  call("SetTriggerContinuousLabel", at("taken") + ", 'lost'");
  call("AddCommandResetMissionTarget", at("taken"));
  call("AddCommandClearMissionProtectArea", at("taken") + ", " + q(near));
  call("AddCommandShowAreaGoalEmphasisManual", at("taken") + ", " + q(near) + ", false");
  call("AddCommandActivateAreaReijuWarp", at("taken") + ", " + q(far));
  call("AddCommandMissionInfomation", at("taken") + ", " + taken + ", 0");
  call("AddCommandUpdateStagePurpose", at("taken") + ", '" + std::string(sample::kStagePurposeText) + "'");
  call("AddCommandReplayAllMinimapEmphasis", at("taken"));
  call("AddClearStopAreaAutoTextCommand", at("taken"));
  call("AddClearStopCharaAutoTextCommand", at("taken"));
  call("AddClearAllAssingedAreaTextCommand", at("taken"));

  // The player's ultimate and drive gauge: the ally cheers.
  lua += "  CreateNewControl('M_main', 'power', '', 0, 0, 1)\n";
  call("AddTriggerFireUltimate", at("power"));
  call("AddConditionOr", at("power"));
  call("AddTriggerFillDriveGauge", at("power"));
  call("AddConditionOr", at("power"));
  call("AddTriggerFireDriveUltimate", at("power"));
  call("AddConditionOr", at("power"));
  call("AddTriggerSpendDriveGauge", at("power"));
  call("AddConditionOr", at("power"));
  call("AddTriggerShiftOverdrive", at("power"));
  call("SetActionControlEnableSkipFlag", at("power"));
  call("AddCommandSeamlessCharaTalkRandom", at("power") + ", {" + talk + "}");
  call("AddCommandGeneralPlayerCharaTalk", at("power") + ", 'ultimate', 0");
  call("AddCommandInsertBreath", at("power"));

  // What the meadow keeps watching without acting on it (the watches block:
  // they start nothing): the lead meeting the ally in the near area once
  // (their being together there, and the lead's time beside the ally, are
  // watched before the clear), every character or the second one
  // defeated, both areas or two of them taken,
  // a charged spawn, the lead's character id and the ally's defeat.
  lua += "  local master = GetMasterCharaId()\n";
  lua += "  CreateNewControl('M_main', 'watch', '', 0, 0, 1)\n";
  lua += "  ShiftNotTriggerMode()\n";
  const std::vector<std::string> watches = {"AddTriggerCharaMeetOnce, lead, ally, " + q(near),
                                            std::string("AddDefeatAllCharaTrigger"),
                                            std::string("AddDefeatCharaTriggerByCharaId, 2"),
                                            "AddGetMultiAreasTrigger, {" + q(near) + ", " + q(far) + "}",
                                            std::string("AddGetAreaTriggerByCount, 2"),
                                            std::string("AddTriggerChargedSpawn")};
  for (std::size_t w = 0; w < watches.size(); ++w) {
    if (w > 0) call("AddConditionOr", at("watch"));
    const std::size_t comma = watches[w].find(", ");
    call(watches[w].substr(0, comma), at("watch") + (comma == std::string::npos ? "" : watches[w].substr(comma)));
  }
  call("AddConditionPlayerCharaId", at("watch") + ", master");
  call("AddConditionCharaDefeated", at("watch") + ", ally, 0");
  lua += "  ShiftAndGroupId()\n";
  // The meadow's reserve missions, which no control of its battle calls:
  // their watches over the late turn's reserves are laid out with them (a mission
  // holds at most 30 watches, and the main one has its own): the near base
  // stopped, the lead and ally meeting there by owner and rank, the ally
  // defeated by the lead, the plant and its children, the spawner's spawn,
  // the ally's disguise unmasked or defeated or taking an area (by name
  // too), the duel's started and ended turns (its readiness is watched in
  // the battle), the viruses, the guard post's bomb out of the near area
  // (in it, in the battle), the gate's collision, the great machine's breaks,
  // downs and rising, the near area under remote attack and the post's
  // end. The meadow's area tag names the near area for its events.
  {
    const std::string plant = q(sample::kMeadowReserves[0]), spawner = q(sample::kMeadowReserves[1]),
                      post = q(sample::kMeadowReserves[3]);
    // Half the watches in each of its two missions, the reserves' and the
    // guard post's.
    std::string mission;
    const auto reserve = [&lua, &mission](const std::string& name, const std::string& args) {
      lua += "  " + name + "('" + mission + "', 'watch'" + args + ")\n";
    };
    const std::vector<std::string> reserves = {
        "AddDisativeMagicBaseTrigger, " + q(near), "AddTriggerCharaMeetExtended, lead, ally, " + q(near) + ", 0, 0",
        std::string("AddDefeatCharaTriggerWithFlag, lead, ally"), "AddDefeatPlantWithChildrenTrigger, " + plant,
        "AddDefeatPlantWithChildrenTriggerWithFlag, " + plant, "AddSpawnedByGimmickSpawnerTrigger, " + spawner + ", ally",
        std::string("AddGitaiUnmaskedTrigger, ally, 0"), std::string("AddGitaiUnmaskedTriggerWithCharaName, ally, 0, lead"),
        std::string("AddDefeatGitaiTrigger, ally, 0"), std::string("AddDefeatGitaiTriggerWithCharaName, ally, 0, lead"),
        std::string("AddLoseAreaByGitaiTrigger, ally, 0"), std::string("AddLoseAreaByGitaiTriggerWithCharaName, ally, 0, lead"),
        std::string("AddTriggerStartedDouka, ally, 1, 2"),
        std::string("AddTriggerEndDouka, ally, 1, 2"), std::string("AddTriggerEndDoukaEx, ally, 1, 2, 0"),
        std::string("AddTriggerVirusBrokenNum, 3"), std::string("AddTriggerAllVirusBroken"),
        "AddAreaLeaveTimeTriggerForStealthTimeBomb, " + post + ", " + q(near) + ", 600",
        "AddTriggerHitEventCollision, " + q(sample::kMeadowReserves[4]),
        std::string("AddTriggerAuctritusBrokenArmArmorLeft, ally"), std::string("AddTriggerAuctritusBrokenArmArmorRight, ally"),
        std::string("AddTriggerAuctritusDownByBrokenLeftArm, ally"), std::string("AddTriggerAuctritusDownByBrokenRightArm, ally"),
        std::string("AddTriggerAuctritusDownByBrokenHead, ally"), std::string("AddTriggerAuctritusRaiseUpForDown, ally"),
        "AddTriggerRemoteAtatckedArea, " + q(near), "AddKenkyoEndTrigger, " + post + ", ally, 1"};
    for (std::size_t w = 0; w < reserves.size(); ++w) {
      if (w == 0 || w == reserves.size() / 2) {
        mission = w == 0 ? "M_reserves" : "M_guard";
        lua += "  CreateNewMission('" + mission + "')\n  CreateNewControl('" + mission + "', 'watch', '', 0, 0, 1)\n";
      } else {
        reserve("AddConditionOr", "");
      }
      const std::size_t comma = reserves[w].find(", ");
      reserve(reserves[w].substr(0, comma), comma == std::string::npos ? "" : reserves[w].substr(comma));
    }
    reserve("AddConditionMagicBaseStopping", ", " + q(near) + ", true");
    // The reserves' boss turn: the ally comes back as the near area's boss
    // (its appearance scene is its hero entry's, at the ally's own spawn
    // point the second time), the tutorial on bosses is shown, and the
    // ally's short special attack and its meeting with the lead play as
    // their hero entries' scenes.
    lua += "  CreateNewControl('M_reserves', 'boss', '', 0, 0, 1)\n";
    for (const std::string& args :
         {"AddCommandAppearBoss, ally, " + q(near), "AddCommandAppearBossWithSpawnPoint, ally, " + q(near) + ", 'spawn_ally'",
          std::string("AddCommandPlayTutorial, 1"), std::string("AddCommandShortSpAttackEvent, ally"),
          std::string("AddCommandPlayCharaEncounterEvent, ally, lead")}) {
      const std::size_t comma = args.find(", ");
      lua += "  " + args.substr(0, comma) + "('M_reserves', 'boss'" + args.substr(comma) + ")\n";
    }
    lua += "  ClearAreaTagDictionalyForEvent()\n";
    lua += "  RegisterAreaTagDictionalyForEvent('" + std::string(sample::kMeadowAreaTag) + "', " + q(near) + ")\n";
  }
  return lua;
}

// The harbor's turns against its clock, watched before its clear (a
// mission's watches are met one after another: the clear's watch of the
// time limit comes after them): its opening control names the texts of its
// areas' situations; a third of the way in the far quay is under attack
// (the war situation, its goal and emphasis on the minimap), a third later
// the near quay is held (its protection ends, the goals go). Both are of
// kind 8, on a channel of their own, so that they never hold the common
// channel the clear's control needs. They speak no lines: a talk in the
// middle of the harbor's fights changes how its boss fights the hero, and
// the boss's fight is laid out against the boss as it fights unspoken to.
std::string harborTurns(const Stage& stage) {
  const std::string near = "'" + std::string(stage.areaName) + "'";
  const std::string far = "'" + sample::secondAreaName(stage) + "'";
  const auto q = [](const char* text) { return "'" + std::string(text) + "'"; };
  const std::string attack = q(sample::kHarborTexts[0]), held = q(sample::kHarborTexts[1]),
                    talk = q(sample::kHarborTexts[2]);
  std::string lua = "  local ally = GetCharaUniqueNameFromRoleId(1)\n";
  const auto call = [&lua](const char* control, const std::string& name, const std::string& args) {
    lua += "  " + name + "('M_harbor', '" + control + "'" + (args.empty() ? "" : ", " + args) + ")\n";
  };
  call("texts", "AddAssignAlertAreaSituationTextCommand", far + ", " + attack + ", '', 0, 0");
  call("texts", "AddAssignProtectAreaSituationTextCommand", near + ", " + held + ", '', 0, 0");
  call("texts", "AddAssignCharaStartFightTextCommand", "ally, " + talk + ", '', 0, 0");
  const std::string third = std::to_string(sample::kHarborTimeLimit / 3);
  lua += "  CreateNewControl('M_harbor', 'attack', '', 0, 0, 8)\n";
  call("attack", "AddTriggerTimeWait", third);
  call("attack", "AddCommandWarSituationInfomation", attack + ", 0");
  call("attack", "AddCommandMissionInfomation", attack + ", 0");
  call("attack", "AddCommandSetMissionProtectArea", near);
  call("attack", "AddCommandStartAreaEmphasis", far);
  call("attack", "AddCommandReplayAreaHighlight", far);
  call("attack", "AddCommandReplayAreaMinimapGoalEmphasis", far);
  call("attack", "AddCommandShowAreaGoalEmphasisManual", far + ", true");
  lua += "  CreateNewControl('M_harbor', 'held', '', 0, 0, 8)\n";
  call("held", "AddTriggerTimeWait", third);
  call("held", "AddCommandWarSituationInfomationShort", held + ", 0");
  call("held", "AddCommandWarSituationInfomationShortWithCharaName", held + ", 0, ally, ''");
  call("held", "AddCommandClearMissionProtectArea", near);
  call("held", "AddCommandShowAreaGoalEmphasisManual", far + ", false");
  call("held", "AddCommandReplayAllMinimapEmphasis", "");
  call("held", "AddCommandUpdateStagePurpose", q(sample::kStagePurposeText));
  // Then, without acting on it (a watch that starts nothing), no enemy
  // leader left standing on the quays; and the clock with ten seconds to
  // run, the first of the near quay's kept watches (its hold is watched
  // after the clear). Both are met before the time runs out.
  lua += "  CreateNewControl('M_harbor', 'watch', '', 0, 0, 1)\n  ShiftNotTriggerMode()\n";
  call("watch", "AddDefeatAllCharaTrigger", "");
  lua += "  CreateNewControl('M_harbor', 'kept', '', 0, 0, 1)\n";
  call("kept", "AddTriggerReachSummryTimer", "10");
  return lua;
}

// The harbor's watches after its clear, which its battle may not meet.
std::string harborWatches(const Stage& stage) {
  const std::string far = "'" + sample::secondAreaName(stage) + "'";
  const std::string near = "'" + std::string(stage.areaName) + "'";
  const auto q = [](const char* text) { return "'" + std::string(text) + "'"; };
  const std::string held = q(sample::kHarborTexts[1]);
  std::string lua;
  const auto call = [&lua](const char* control, const std::string& name, const std::string& args) {
    lua += "  " + name + "('M_harbor', '" + control + "'" + (args.empty() ? "" : ", " + args) + ")\n";
  };
  // The hero's arrival on the far quay (once): the summary keeps a note for
  // the result, the mission target shows as its count and the pause names
  // the defeat; the situations' kinds of a low-HP alert and a meeting are
  // read by their script names.
  lua += "  local player = GetCharaUniqueNameFromRoleId(-1)\n";
  lua += "  CreateNewControl('M_harbor', 'arrival', '', 0, 0, 1)\n";
  call("arrival", "AddCharaExistsAreaOnceTrigger", "player, " + far);
  call("arrival", "AddCommandSetMissionTargetDisplayMode", "1");
  call("arrival", "AddCommandUpdateStageDefeated", q(sample::kStageDefeatText));
  lua += "  AddCommandReserveSummaryInfo(" + held + ", 0, 0)\n";
  lua += "  local farSituation = GetAreaSituationFromScriptText('ALERT_HP')\n";
  lua += "  local allySituation = GetCharaSituationFromScriptText('MEET_PLAYER')\n";
  // The third soldier felled, counted on the control's own counter; the
  // near quay kept (the control the clock's last ten seconds also start).
  lua += "  CreateNewControl('M_harbor', 'toll', '', 0, 0, 1)\n";
  call("toll", "AddDefeatCharaCountTrigger", "3, ''");
  call("toll", "AddConditionLoopCounter", "''");
  call("toll", "AddCommandWarSituationInfomationShort", held + ", 0");
  call("kept", "AddAreaProtectedTrigger", near);
  return lua;
}

// What the meadow watches through its late turn without acting on it (its
// watches start nothing), met one after another between the second turn's
// watch and the clear's: the lead and the ally together in the near area,
// the lead standing there at its first sector rank and out of a fight, and
// the countdown's first ten seconds gone. Each is met while the battle's
// last soldiers still stand, so that the clear is watched for in time.
std::string meadowTurnWatches(const Stage& stage) {
  const std::string near = "'" + std::string(stage.areaName) + "'";
  std::string lua = "  CreateNewControl('M_main', 'turn', '', 0, 0, 1)\n  ShiftNotTriggerMode()\n";
  for (const std::string& args :
       {"AddTriggerCharaMeet, lead, ally, " + near, "AddCharaExistsAreaTriggerWithSectorRank, lead, " + near + ", 0",
        "AddCharaExistsAreaTriggerWithFightState, lead, " + near + ", 2", std::string("AddTriggerReachSummryTimer, 110")}) {
    const std::size_t comma = args.find(", ");
    lua += "  " + args.substr(0, comma) + "('M_main', 'turn'" + args.substr(comma) + ")\n";
  }
  return lua + "  ShiftAndGroupId()\n";
}

// The escort's watches after the turn's (they start nothing, as those), met
// as the player fights the squads around the ally, before the clear's
// watch: the lead two seconds beside the ally; the ally's duel ready for
// its next turn (the late turn started it, at any turn and outcome); the
// lead two seconds in the near area, where the late turn set the guard
// post.
std::string meadowEscortWatches(const Stage& stage) {
  const std::string near = "'" + std::string(stage.areaName) + "'";
  const std::string post = "'" + std::string(sample::kMeadowReserves[3]) + "'";
  std::string lua;
  for (const auto& [control, watch] :
       {std::pair<std::string, std::string>{"beside", "AddTriggerAccessTimeForChara, {ally}, 2"},
        {"duel", "AddTriggerEnableStartDouka, ally, -1, -1"},
        {"post", "AddAreaAccessTimeTriggerForStealthTimeBomb, " + post + ", " + near + ", 2"}}) {
    const std::size_t comma = watch.find(", ");
    lua += "  CreateNewControl('M_main', '" + control + "', '', 0, 0, 1)\n  ShiftNotTriggerMode()\n  " +
           watch.substr(0, comma) + "('M_main', '" + control + "'" + watch.substr(comma) + ")\n  ShiftAndGroupId()\n";
  }
  return lua;
}

// The missions of a stage's set, registered under the set's name (a set
// over another stage's ground and battle, as the extra battle's, plays that
// stage's missions).
std::vector<std::uint8_t> missionScript(const Stage& stage, const std::string& set) {
  std::int32_t soldiers = 0;
  for (const sample::EnemySquad& squad : sample::kEnemySquads) soldiers += squad.members;
  const std::string mission = std::string(stage.id) + "_defeat";
  const std::string defeat = !stage.opening ? std::string()
                                            : "  CreateNewMission('" + mission + "')\n"
                                              "  CreateNewControl('" + mission + "', 'music', '', 0, 0, 0)\n"
                                              "  AddCommandRevertStageBgm('" + mission + "', 'music')\n"
                                              "  CreateNewControl('" + mission + "', 'clear', '', 0, 0, 2)\n"
                                              "  AddDefeatReachKOCount('" + mission + "', 'clear', " +
                                                  std::to_string(soldiers) + ", 0)\n"
                                              "  AddCommandGameClearEffect('" + mission + "', 'clear')\n"
                                              "  SetStartingMissionName('" + mission + "')\n";
  // The meadow's starting mission: its music, its summary and its lead's
  // line for its defeat.
  const std::string main = &stage != &kStages[0] ? std::string()
                                                 : "  CreateNewMission('M_main')\n"
                                                   "  CreateNewControl('M_main', 'texts', '', 0, 0, 0)\n"
                                                   "  AddCommandChangeStageBgm('M_main', 'texts', '" +
                                                   std::string(sample::kMeadowMissionBgm) + "', 1, 1, 1)\n"
                                                   "  AddCommandShowSummry('M_main', 'texts', '" +
                                                   sample::kMeadowSummary + "', 0, 0)\n"
                                                   "  AddCommandSetMissionTargetGetArea('M_main', 'texts', '" +
                                                   sample::secondAreaName(stage) + "')\n"
                                                   "  AddCommandSetAreaRoleType('M_main', 'texts', '" +
                                                   std::string(stage.areaName) + "', 3)\n"
                                                   "  AddAssignCharaDefeatedTextCommand('M_main', 'texts', "
                                                   "GetCharaUniqueNameFromRoleId(-1), 'SYS_MES_chara_defeated', '', 0, 0)\n"
                                                   "  CreateNewControl('M_main', 'escort', '', 0, 0, 1)\n"
                                                   "  AddCharaExistsAreaTrigger('M_main', 'escort', "
                                                   "GetCharaUniqueNameFromRoleId(-1), 'area_meadow_a')\n"
                                                   "  AddCommandSetCharaJobType('M_main', 'escort', "
                                                   "GetCharaUniqueNameFromRoleId(1), 511)\n"
                                                   "  AddCommandActorSetEnableReiju('M_main', 'escort', true)\n" +
                                                   meadowLateTurn(stage) + meadowPressedTurn(stage) + meadowTurnWatches(stage) + meadowEscortWatches(stage) +
                                                   "  CreateNewControl('M_main', 'clear', '', 0, 0, 2)\n"
                                                   "  AddDefeatReachKOCount('M_main', 'clear', " +
                                                   std::to_string(soldiers) + ", 0)\n"
                                                   "  AddCommandGameClearEffect('M_main', 'clear')\n" +
                                                   meadowClosing(stage) + meadowWatches(stage) + "  SetStartingMissionName('M_main')\n";
  // The harbor's starting mission: its summary with the countdown (the
  // mission's time limit), the ally's rampage and its gauge kept the normal
  // one, the game over's cause named, and the clear once the countdown has
  // run out (the harbor is held to the end of its time, however many
  // soldiers fall).
  const std::string timed = &stage != &kStages[1] ? std::string()
                                                  : "  CreateNewMission('M_harbor')\n"
                                                    "  CreateNewControl('M_harbor', 'texts', '', 0, 0, 0)\n"
                                                    "  AddCommandShowSummry('M_harbor', 'texts', '" +
                                                    std::string(sample::kHarborSummary) + "', " +
                                                    std::to_string(sample::kHarborTimeLimit) + ", 0)\n"
                                                    "  AddCommandSetCharaRampageLevel('M_harbor', 'texts', "
                                                    "GetCharaUniqueNameFromRoleId(1), " +
                                                    std::to_string(sample::kHarborAllyRampageLevel) + ")\n" +
                                                    "  AddSetShowBossCharaHpGaugeCommand('M_harbor', 'texts', "
                                                    "GetCharaUniqueNameFromRoleId(1), false)\n"
                                                    "  AddCommandSetGameOverTriggerText('M_harbor', 'texts', '" +
                                                    sample::kStageDefeatText + "')\n"
                                                    "  SetMissionTimeLimit('M_harbor', " +
                                                    std::to_string(sample::kHarborTimeLimit) + ")\n" +
                                                    harborTurns(stage) +
                                                    "  CreateNewControl('M_harbor', 'clear', '', 0, 0, 2)\n"
                                                    "  AddTriggerReachTimeLimit('M_harbor', 'clear')\n"
                                                    "  AddCommandGameClearEffect('M_harbor', 'clear')\n" +
                                                    harborWatches(stage) + "  SetStartingMissionName('M_harbor')\n";
  const std::string source = "-- The missions of " + set + ".\n"
                             "function startRegisterMission()\n"
                             "  registeredMissionScript = nil\n"
                             "  coroutine.yield()\n" +
                             defeat + main + timed +
                             "  registeredMissionScript = '" + set + "'\n"
                             "end\n";
  const std::string chunk = compileLuaChunk(source, ("=" + set).c_str());
  return std::vector<std::uint8_t>(chunk.begin(), chunk.end());
}

// The rule stage's mission script: an online battle's rules are the
// match's own, so it registers no mission.
std::vector<std::uint8_t> ruleMissionScript() {
  const std::string set = sample::kRuleStage;
  const std::string source = "-- The missions of " + set + ": none, the match's rules decide it.\n"
                             "function startRegisterMission()\n"
                             "  registeredMissionScript = nil\n"
                             "  coroutine.yield()\n"
                             "  registeredMissionScript = '" + set + "'\n"
                             "end\n";
  const std::string chunk = compileLuaChunk(source, ("=" + set).c_str());
  return std::vector<std::uint8_t>(chunk.begin(), chunk.end());
}

std::vector<std::uint8_t> stageListFile() {
  std::vector<DbRecord> rows;
  for (const Stage& stage : kStages) {
    const std::string id = stage.id;
    DbRecord row(288);
    row.text(0, id).text(8, std::to_string(stage.group)).text(40, stage.setName).text(64, "BASECAMP").text(72, "STAGE_SELECT");
    // The first play's stages are their battles alone, but for the story's
    // opening scene (the prologue's event list) before the first one.
    if (!stage.opening) {
      row.text(24, sample::kBasecampScene).text(32, std::string(sample::kStoryEvents[0])).text(48, id + "_clear");
    } else if (&stage == &sample::kOpeningStage) {
      row.text(16, sample::kStoryEvents[0]);
    }
    // Both heroes may enter; the first is fixed on the first stage and on
    // the first play's (which choose no hero).
    row.i32(184, 1).i32(188, 1);
    if (&stage == &kStages[0] || stage.opening) row.i32(80, 1);
    rows.push_back(row);
  }
  // No chapter: the extra battle is listed by the another-battle menu only;
  // it is fought on a set of its own over the harbor's, against its clock.
  rows.push_back(DbRecord(288).text(0, sample::kAnotherBattleStage).text(40, sample::kAnotherBattleSet).i32(184, 1).i32(188, 1));
  return recordFile({dbRecordTable("StageDataStruct", 288, textRange(0, 72), rows)});
}

// The mission a stage's missions start with (missionScript): the meadow's
// and the harbor's own, the first play's defeat missions; none for the
// others.
std::string startingMission(const Stage& stage) {
  if (&stage == &kStages[0]) return "M_main";
  if (&stage == &kStages[1]) return "M_harbor";
  return stage.opening ? std::string(stage.id) + "_defeat" : std::string();
}

// A battle set: two map areas (its area description names them), both heroes,
// an item box per area, its win and defeat conditions. The extra battle's
// set (withBoss) is the harbor's with a boss besides: a hero in slot 20
// with no starting area, whom the stage's roster holds and no mission
// places.
std::vector<std::uint8_t> battleSetFile(const Stage& stage, bool withBoss = false) {
  const std::string area = stage.areaName;
  const std::string second = area.substr(0, area.size() - 1) + "b";
  const sample::GroundOffset offset = sample::groundOffset(stage);
  // Each area's map part where its box stands in the world: its left edge
  // at the world's x -posX_, its top at z posY_, its centre at x -centerX_,
  // z centerY_ (the map's x runs from its right edge to the left). A
  // quarter turn's width and height are stored as the unturned picture's
  // (the reader swaps them).
  const auto mapRow = [&](const std::string& name, std::int32_t side, float rotation, const sample::AreaBox& box,
                          const std::string& link) {
    const float centreX = box.centreX + offset.x;
    const bool turned = rotation == 90.0f;
    return std::vector<KeyedCell>{s(name), i(side), i(side), f(rotation), f(0.5f * box.width - centreX),
                                  f(offset.z - 0.5f * sample::kAreaDepth), f(-centreX), f(offset.z),
                                  f(turned ? sample::kAreaDepth : box.width), f(turned ? box.width : sample::kAreaDepth),
                                  s(link), s(link), s(sample::sectorTextureName(name))};
  };
  std::vector<std::vector<KeyedCell>> charaRows = {{i(1), i(0), f(180.0f), s(area), s("spawn_start")},
                                                   {i(2), i(1), f(180.0f), s(area), s("spawn_ally")}};
  if (withBoss) {
    charaRows.push_back({i(sample::kAnotherBattleBoss), i(sample::kAnotherBattleBossSlot), f(180.0f), s(""), s("")});
  }
  std::vector<KeyedCellTable> tables = {
      dbCellTable("CommonBaseData",
                  {"stageNameId_", "bgmFileName_", "saFileName_", "areaLoadGroup_", "initPosX_", "initPosY_",
                   "initPosZ_", "initRotX_", "initRotY_", "initRotZ_", "laFileName_", "minimapTextureName_",
                   "purposeTriggerId_", "defeatTriggerId_"},
                  {{s(std::string("STAGE_NAME_") + stage.id), s(std::string("bgm_") + stage.setName),
                    s(std::string(stage.setName) + ".sa"), i(0), f(offset.x), f(0.0f), f(offset.z - 10.0f), f(0.0f), f(90.0f),
                    f(0.0f), s(std::string(stage.setName) + ".la"), s(sample::minimapTextureName(stage)),
                    s(sample::kStagePurposeText), s(sample::kStageDefeatText)}}),
      dbCellTable("CharaData", {"charaId_", "charaListIndex_", "defaultFightTime_", "initAreaName_", "initSpawnPointName_"},
                  charaRows),
      dbCellTable("CharaAttributeData", {"attCharaId_", "charaSide_", "hideNameFlag_"}, {{i(1), i(1), i(0)}, {i(2), i(1), i(0)}}),
      dbCellTable("MapSizeData", {"meterWidth_", "meterHeight_"}, {{f(stage.meterWidth), f(stage.meterWidth * 0.75f)}}),
      dbCellTable("StageMapData",
                  {"resourceName_", "areaSide_", "areaRank_", "rot_", "posX_", "posY_", "centerX_", "centerY_", "width_",
                   "height_", "connectArea0", "neighborArea0", "textureName_"},
                  {mapRow(area, 1, 0.0f, sample::kAreaBoxes[0], second),
                   mapRow(second, 2, 90.0f, sample::kAreaBoxes[1], area)}),
      dbCellTable("EventData", {"eventName_"}, {{s(std::string(stage.id) + "_events")}}),
      dbCellTable("DifficultyRecommendLevel", {"easyLevel_", "normalLevel_", "hardLevel_", "veryHardLevel_"},
                  {{i(stage.group), i(stage.group + 5), i(stage.group + 10), i(stage.group + 20)}}),
      dbCellTable("DifficultyItemSetting",
                  {"areaResourceId_", "itemBoxId_", "easyItemList_", "normalItemList_", "hardItemList_", "veryHardItemList_"},
                  {{s(area), s(sample::kItemBoxes[0]), s("set_herbs"), s("set_herbs"), s("set_mixed"), s("set_mixed")},
                   {s(second), s(sample::kItemBoxes[1]), s("set_mixed"), s("set_mixed"), s("set_mixed"), s("set_mixed")}}),
      // Clear the stage's mission within 5 minutes, its ally (the second
      // character) escorted above half its HP.
      dbCellTable("ChallengeMission",
                  {"missionType_", "missionText_", "targetMission_", "hpRate_", "timeLimit_", "escortCharIndex_"},
                  {{i(6), s(std::string("CHALLENGE_") + stage.id), s(startingMission(stage)), f(0.5f), f(300.0f), i(1)}}),
  };
  if (&stage == &kStages[0]) {
    const sample::Jamming& jamming = sample::kMeadowJamming;
    tables.push_back(dbCellTable("JammingTexture", {"jammingAllMaskTextureName_"}, {{s(jamming.allMask)}}));
    tables.push_back(dbCellTable("JammingGroupData", {"jammingGroupName_", "jammingTexture_", "jammingSector0"},
                                 {{s(jamming.group), s(jamming.mask), s(jamming.sector)}}));
  }
  return cellFile(tables);
}

// The rule stage's set: a small arena of one area, its ground in the area
// description it names.
std::vector<std::uint8_t> ruleSetFile() {
  return cellFile({
      dbCellTable("CommonBaseData", {"stageNameId_", "bgmFileName_", "laFileName_", "minimapTextureName_"},
                  {{s("STAGE_NAME_ARENA"), s("bgm_arena"), s(std::string(sample::kRuleStage) + ".la"),
                    s(sample::kRuleStageMinimapTexture)}}),
      dbCellTable("CharaData", {"charaId_", "charaListIndex_"}, {{i(1), i(0)}, {i(2), i(40)}}),
      dbCellTable("MapSizeData", {"meterWidth_", "meterHeight_"},
                  {{f(sample::kRuleStageMeters), f(sample::kRuleStageMeters)}}),
      dbCellTable("StageMapData", {"resourceName_", "areaSide_", "width_", "height_", "textureName_"},
                  {{s(sample::kRuleStageArea), i(0), f(sample::kRuleStageMeters), f(sample::kRuleStageMeters),
                    s(sample::sectorTextureName(sample::kRuleStageArea))}}),
  });
}

// The map of the 2D events: characters only.
std::vector<std::uint8_t> eventMapSetFile() {
  return cellFile({
      dbCellTable("CommonBaseData", {"stageNameId_"}, {{s("STAGE_NAME_EVENT_MAP")}}),
      dbCellTable("CharaData", {"charaId_", "charaListIndex_", "entryEvent_"},
                  {{i(1), i(50), s(sample::kStoryEvents[0])}, {i(2), i(51), s(sample::kStoryEvents[1])}}),
  });
}

std::vector<std::uint8_t> basecampSetFile() {
  return recordFile({dbRecordTable("BasecampSetList", 56, textRange(0, 40),
                                   {DbRecord(56)
                                        .text(0, sample::kBasecampScene)
                                        .text(8, std::string(sample::kBasecampScene) + ".la")
                                        .text(24, "bgm_camp")
                                        .f32(48, 80.0f)
                                        .f32(52, 60.0f)})});
}

// The story events (each based on a set read before it) and the event
// sequences.
std::vector<std::uint8_t> eventListFile() {
  return recordFile({
      dbRecordTable("EventSetList", 64, textRange(0, 40),
                    {DbRecord(64).text(0, sample::kStoryEvents[0]).text(8, sample::kEventMapSet).text(32, "NONE").text(40, "0"),
                     DbRecord(64).text(0, sample::kStoryEvents[1]).text(8, kStages[0].setName).text(40, "1").f32(48, 1.0f)}),
      dbRecordTable("EventSequenceData", 64, textRange(0, 56),
                    {DbRecord(64).text(0, "seq_opening").text(8, sample::kStoryEvents[0]).text(16, kStages[0].id),
                     DbRecord(64).text(0, "seq_meadow").text(8, kStages[0].id).text(16, sample::kStoryEvents[1]),
                     // The prologue's own list: the story's opening scene at
                     // the head of the first stage's chain, which the event
                     // gallery replays too.
                     DbRecord(64).text(0, sample::kStoryEvents[0]).text(8, sample::kStoryEvents[0])}),
  });
}

// The rule stage's row: its teams' base areas (type 0 and 1), its texts,
// its victory events and the area map whose locators are the teams' start
// points (the arena's one area).
DbRecord ruleStageRow() {
  return DbRecord(64)
      .text(0, sample::kRuleStage)
      .text(8, sample::kArenaTeamBases[0])
      .text(16, sample::kArenaTeamBases[1])
      .text(24, sample::kArenaVersusEvents[0])
      .text(32, sample::kArenaVersusEvents[1])
      .text(40, sample::kArenaVictoryEvents[0])
      .text(48, sample::kArenaVictoryEvents[1])
      .text(56, sample::kRuleStageArea);
}

// The magic-base waves: each row starts both arena bases with its buff kind.
std::vector<DbRecord> magicBaseWaves() {
  std::vector<DbRecord> rows;
  for (const sample::MagicBaseWave& wave : sample::kMagicBaseWaves) {
    rows.push_back(DbRecord(72)
                       .text(0, wave.start)
                       .text(8, wave.end)
                       .text(16, wave.duration)
                       .text(24, wave.interval)
                       .i32(32, wave.buffKind)
                       .i32(36, wave.buffKind));
  }
  return rows;
}

// The team bases' spot names, one row each.
std::vector<DbRecord> spawnPointRows() {
  std::vector<DbRecord> rows;
  for (const char* spot : sample::kArenaBaseSpots) rows.push_back(DbRecord(8).text(0, spot));
  return rows;
}

std::vector<std::uint8_t> gameRuleFile() {
  return recordFile({
      dbRecordTable("bufList", 12, {},
                    {DbRecord(12).i32(0, 1).f32(4, 1.5f).f32(8, 10.0f), DbRecord(12).i32(0, 2).f32(4, 2.0f).f32(8, 5.0f),
                     DbRecord(12).i32(0, sample::kMagicBaseBuff).f32(4, 1.2f).f32(8, sample::kMagicBaseBuffSeconds)}),
      dbRecordTable("magicBasePhase", 72, textRange(0, 24), magicBaseWaves()),
      dbRecordTable("magicBaseList", 8, {0},
                    {DbRecord(8).text(0, sample::kArenaMagicBases[0]), DbRecord(8).text(0, sample::kArenaMagicBases[1])}),
      dbRecordTable("groupA", 8, {}, {DbRecord(8).i32(0, 10).f32(4, 1.0f), DbRecord(8).i32(0, 20).f32(4, 1.5f)}),
      dbRecordTable("groupB", 8, {}, {DbRecord(8).i32(0, 5).f32(4, 2.0f)}),
      // Five rows, as many as the online room's stage choice has: each
      // plays the rule stage.
      dbRecordTable("stageData", 64, textRange(0, 56), std::vector<DbRecord>(sample::kRuleStageRows, ruleStageRow())),
      dbRecordTable("spawnPoint", 8, {0}, spawnPointRows()),
      dbRecordTable("capturePointList", 136, textRange(0, 128),
                    {DbRecord(136).text(0, sample::kRuleStage).text(8, "cp_a").text(16, "cp_b").text(24, "cp_c")}),
      dbRecordTable("capturePointPhaseTime", 8, {0}, {DbRecord(8).text(0, "0:45")}),
      dbRecordTable("captureTime", 8, {0}, {DbRecord(8).text(0, "15"), DbRecord(8).text(0, "0:30")}),
      dbRecordTable("initialCapturePoint", 16, {0, 8}, {DbRecord(16).text(0, sample::kRuleStage).text(8, sample::kArenaCapturePoint)}),
      dbRecordTable("symbolChat", 48, textRange(8, 40),
                    {DbRecord(48).i32(0, 1).text(8, "CHAT_HELLO").text(16, "CHAT_THANKS"), DbRecord(48).i32(0, 2).text(8, "CHAT_GO")}),
      // The online result's place points: {players, place, five categories}.
      dbRecordTable("evaluationTable", 28, {},
                    {DbRecord(28).i32(0, 100).i32(4, 80).i32(8, 60).i32(12, 40),
                     DbRecord(28).i32(0, 2).i32(4, 1).i32(8, 30).i32(12, 20).i32(16, 20).i32(20, 20).i32(24, 20),
                     DbRecord(28).i32(0, 2).i32(4, 2).i32(8, 20).i32(12, 10).i32(16, 10).i32(20, 10).i32(24, 10),
                     DbRecord(28).i32(0, 2).i32(4, 3).i32(8, 10).i32(12, 5).i32(16, 5).i32(20, 5).i32(24, 5),
                     DbRecord(28).i32(0, 2).i32(4, 4).i32(8, 5).i32(12, 0).i32(16, 0).i32(20, 0).i32(24, 0)}),
  });
}

// The stage's area on the stage select's globe (its map point).
std::string stageArea(const std::string& stage) {
  for (const sample::StageArea& area : sample::kStageAreas) {
    if (stage == area.stage) return area.area;
  }
  return "";
}

std::vector<std::uint8_t> stageSelectFile() {
  std::vector<DbRecord> rows;
  const char* const backgrounds[] = {"bg01", "bg02"};
  for (std::int32_t n = 0; n < sample::kStageCount; ++n) {
    const std::string id = kStages[n].id;
    rows.push_back(DbRecord(80)
                       .text(0, id)
                       .text(8, backgrounds[n % 2])
                       .i32(16, n + 1)
                       .i32(20, 1)
                       .text(24, stageArea(id))
                       .text(32, "ch001")
                       .text(40, n == 1 ? "ch002" : "")
                       .text(56, "STAGE_NAME_" + id)
                       .text(64, "STAGE_INFO_" + id)
                       .text(72, "STAGE_HINT_" + id));
  }
  const std::string extra = sample::kAnotherBattleStage;
  // The extra battle is fought on the harbor's ground: it shows the
  // harbor's field, map and thumbnail (st202's).
  rows.push_back(DbRecord(80)
                     .text(0, extra)
                     .text(8, "bg02")
                     .i32(16, 2)
                     .i32(20, 1)
                     .text(56, "STAGE_NAME_" + extra)
                     .text(72, "STAGE_HINT_" + extra));
  return recordFile({dbRecordTable("StageSelectStruct", 80, {0, 8, 24, 32, 40, 48, 56, 64, 72}, rows)});
}

KeyedRecordTable textList(const std::string& name, const std::vector<DbRecord>& rows) {
  return dbRecordTable(name, 24, {0, 8, 16}, rows);
}

// Story and other-battle texts of the heroes; one event text list entry.
std::vector<std::uint8_t> storyTextFile() {
  return recordFile({textList("StageStoryTextList",
                              {DbRecord(24).text(0, "ST201_INTRO_1").text(8, "<ch001>"),
                               DbRecord(24).text(0, "ST201_INTRO_2").text(8, "<ch002>").text(16, "True")})});
}

std::vector<std::uint8_t> anotherTextFile() {
  return recordFile({textList("StageAnotherTextList01", {DbRecord(24).text(0, "ST202_RIVAL").text(8, "<ch002/RIVAL>")})});
}

std::vector<std::uint8_t> eventTextListFile() {
  return cellFile({dbCellTable("sample_events", {"textId", "playerFilter"}, {{s("EV_PROLOGUE_CH001"), s("<ch001/EV_PROLOGUE>")}})});
}

// Four rank rows (EX, A, B, C) per stage; defeated enemies and combo bounds.
std::vector<std::uint8_t> resultFile() {
  const std::vector<std::string> columns = {"stage_id",        "ko_lower_ps4", "ko_upper_ps4",      "combo_lower_ps4",
                                            "combo_upper_ps4", "damage_lower", "damage_upper",      "suppression_lower",
                                            "suppression_upper"};
  std::vector<std::vector<KeyedCell>> rows;
  std::vector<std::string> keys;
  const char* const ko[4][2] = {{"300", ""}, {"200", "299"}, {"100", "199"}, {"0", "99"}};
  const char* const combo[4][2] = {{"150", ""}, {"100", "149"}, {"50", "99"}, {"0", "49"}};
  // The stage rules look a stage's set name up (a row there gives its clear
  // the victory event and the result screen): the first play's first
  // stage, the meadow, the harbor and the extra battle's set have one.
  std::vector<std::string> ids;
  for (const Stage& stage : kStages) ids.push_back(stage.id);
  ids.push_back(sample::kOpeningStage.setName);
  ids.push_back(kStages[0].setName);
  ids.push_back(kStages[1].setName);
  ids.push_back(sample::kAnotherBattleSet);
  for (const std::string& id : ids) {
    for (int rank = 0; rank < 4; ++rank) {
      rows.push_back({rank == 0 ? s(id) : KeyedCell{}, s(ko[rank][0]), s(ko[rank][1]), s(combo[rank][0]),
                      s(combo[rank][1])});
      keys.push_back(id + "_" + std::to_string(rank));
    }
  }
  return cellFile({dbCellTable("EvaluationTable", columns, rows, keys)});
}

std::vector<std::uint8_t> difficultyFile() {
  std::vector<DbRecord> rows;
  auto addRow = [&rows](const std::string& group, const std::string& id, std::int32_t level) {
    const bool veryHard = group == sample::kVeryHardGroup;
    const bool hard = group == "H" || veryHard;
    DbRecord row(192);
    row.text(0, group).i8(8, hard ? 2 : 1).text(16, id).f32(24, 0.0f);
    row.i16(28, static_cast<std::int16_t>(level * (veryHard ? 3 : hard ? 2 : 1)))
        .i32(32, hard ? 2 : 1)
        .f32(36, hard ? 150.0f : 100.0f);
    // The damage every class takes and deals, in percent.
    for (std::uint32_t c = 0; c < 19; ++c) row.f32(40 + 4 * c, 100.0f).f32(116 + 4 * c, 100.0f);
    rows.push_back(row);
  };
  for (const char* group : sample::kEnemyGroups) {
    for (const Stage& stage : kStages) addRow(group, stage.id, stage.level);
  }
  // A stage outside the story plays the extra group's row whatever the
  // difficulty.
  addRow("EX", sample::kAnotherBattleStage, sample::kAnotherBattleLevel);
  for (const Stage& stage : kStages) addRow(sample::kVeryHardGroup, stage.id, stage.level);
  std::vector<DbRecord> levels;
  for (std::int32_t level = 1; level <= 20; ++level) {
    levels.push_back(DbRecord(28)
                         .i32(0, level)
                         .i32(4, 1000 + 100 * level)
                         .i32(8, 100 + 10 * level)
                         .i32(12, 80 + 8 * level)
                         .i32(16, 50 * level * level)
                         .f32(20, 1.0f)
                         .f32(24, 1.0f));
  }
  std::vector<DbRecord> rates;
  for (const sample::Hero& hero : sample::kHeroes) {
    rates.push_back(DbRecord(24).text(0, hero.code).f32(8, 1.0f).f32(12, 1.0f + 0.1f * static_cast<float>(hero.chara)).f32(16, 1.0f));
  }
  DbRecord base(236);
  for (std::uint32_t c = 0; c < 19; ++c) base.f32(4 * c, 1000.0f).f32(76 + 4 * c, 100.0f).f32(152 + 4 * c, 50.0f);
  // The robot boss's own hit points and its parts' (classes 14 to 18: the
  // boss, its arms, its forearms, its cores and its armour).
  for (const auto& [c, hp] : sample::kBossRoboClassHp) base.f32(4 * c, hp);
  base.f32(228, 2.0f);
  return recordFile({
      dbRecordTable("DIFFICULTY", 192, {0, 16}, rows),
      dbRecordTable("BASE_PARAM", 236, {}, {base}),
      dbRecordTable("NpcHero", 8, {}, {DbRecord(8).f32(0, 0.8f).f32(4, 1.2f)}),
      dbRecordTable("LV_TABLE", 28, {}, levels),
      dbRecordTable("VsModeTable", 28, {}, {DbRecord(28).i32(4, 5000).i32(8, 300).i32(12, 200).f32(20, 1.0f).f32(24, 1.0f)}),
      dbRecordTable("RATE_TABLE", 24, {0}, rates),
      dbRecordTable("EXP_RATIO", 4, {}, {DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 1.2f), DbRecord(4).f32(0, 1.5f),
                                         DbRecord(4).f32(0, 2.0f), DbRecord(4).f32(0, 3.0f)}),
      dbRecordTable("LEVEL_RATIO", 8, {}, {DbRecord(8).f32(0, 1.0f).f32(4, 1.0f), DbRecord(8).f32(0, 0.5f).f32(4, 0.8f)}),
      dbRecordTable("HeroExp", 4, {}, {DbRecord(4).f32(0, 0.5f), DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 1.5f)}),
  });
}

// One enemy row per difficulty row: row key the group, column 0 the stage.
std::vector<std::uint8_t> enemyFile() {
  const std::vector<std::string> columns = {"stage",     "atkUnit",     "atkEnemy",    "reHpSmall",  "partsPattern",
                                            "attrRateE1", "attrRateSv1", "attrRateSv2", "attrDefE1", "attrDefSv1",
                                            "attrDefSv2"};
  std::vector<std::vector<KeyedCell>> rows;
  std::vector<std::string> keys;
  std::vector<const char*> groups(std::begin(sample::kEnemyGroups), std::end(sample::kEnemyGroups));
  groups.push_back(sample::kVeryHardGroup);
  for (const char* group : groups) {
    for (const Stage& stage : kStages) {
      const bool hard = std::string(group) == "H" || std::string(group) == sample::kVeryHardGroup;
      rows.push_back({s(stage.id), i(hard ? 6 : 4), i(hard ? 3 : 2), f(hard ? 0.1f : 0.2f), i(1), f(0.2f), f(0.1f),
                      f(0.1f), f(0.3f), f(0.2f), f(0.2f)});
      keys.push_back(group);
    }
  }
  return cellFile({dbCellTable("DIFFICULTY", columns, rows, keys)});
}

// The orders a home base offers and a challenge draws at random: each row
// is enabled (the list flag at 56) and names the stages it is not fought on:
// the story's opening stages and the extra battle take no orders, and two
// orders skip one story stage each. A time limit of 0 and a negative health
// border mean neither is checked.
std::vector<std::uint8_t> sideMissionFile() {
  auto mission = [](std::int32_t id, const char* name, const char* condition, const char* target,
                    std::int32_t seconds, float hpBorder, std::vector<const char*> stages) {
    DbRecord row(192);
    row.i32(0, id).text(8, name).text(16, condition).text(24, target).i32(40, seconds).f32(48, hpBorder).u8(56, 1);
    stages.insert(stages.end(), {kStages[2].id, kStages[3].id, sample::kAnotherBattleStage});
    for (std::uint32_t k = 0; k < stages.size(); ++k) row.text(64 + 8 * k, stages[k]);
    return row;
  };
  return recordFile({dbRecordTable("SideMissionData", 192, textRange(64, 184, {8, 16, 24}),
                                   {mission(101, "SIDE_COMBO_50", "COMBO_COUNT", "50", 0, -1.0f, {kStages[0].id}),
                                    mission(102, "SIDE_KO_100", "KO_COUNT", "100", 0, -1.0f, {kStages[1].id}),
                                    mission(103, "SIDE_KO_5_HP", "KO_COUNT", "5", 0, 0.5f, {})}),
                     dbRecordTable("SpChallengeSideMissionData", 192, textRange(64, 184, {8, 16, 24}), {})});
}

std::vector<std::uint8_t> tutorialFile() {
  const std::vector<std::string> columns = {"id", "title_text_id", "overview_text_id", "body_text_id_steam",
                                            "box1_text_id", "box1_x", "box1_y", "skip_event_id",
                                            "image_filename_steam"};
  auto picture = [](std::size_t n) { return s(std::string(sample::kTutorialPictures[n]) + ".dds"); };
  return cellFile({
      dbCellTable("tutorial", columns,
                  {{i(1), s("TUTORIAL_MOVE_TITLE"), s("TUTORIAL_MOVE_OVERVIEW"), s("TUTORIAL_MOVE_BODY_1"),
                    s("TUTORIAL_MOVE_BOX"), f(40.0f), f(60.0f), s(sample::kStoryEvents[0])},
                   {i(1), s("TUTORIAL_MOVE_TITLE"), s("TUTORIAL_MOVE_OVERVIEW"), s("TUTORIAL_MOVE_BODY_2")},
                   {i(2), s("TUTORIAL_GUARD_TITLE"), s("TUTORIAL_GUARD_OVERVIEW"), s("TUTORIAL_GUARD_BODY")},
                   {i(sample::kStageSelectTutorial), s("SYS_tutorial_069_title"), s(""), s("SYS_tutorial_069_body_01"),
                    s("SYS_tutorial_069_title"), f(100.0f), f(80.0f), s(""), picture(0)},
                   {i(sample::kStageSelectTutorial), s("SYS_tutorial_069_title"), s(""), s("SYS_tutorial_069_body_02"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(1)},
                   {i(sample::kBasecampTutorial), s("SYS_tutorial_051_title"), s(""), s("SYS_tutorial_051_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(2)},
                   {i(sample::kTeamTutorial), s("SYS_tutorial_065_title"), s(""), s("SYS_tutorial_065_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(3)},
                   {i(sample::kDifficultyTutorial), s("SYS_tutorial_067_title"), s(""), s("SYS_tutorial_067_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(4)},
                   {i(sample::kOnlineTutorials[0]), s("SYS_tutorial_101_title"), s(""), s("SYS_tutorial_101_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(5)},
                   {i(sample::kOnlineTutorials[1]), s("SYS_tutorial_102_title"), s(""), s("SYS_tutorial_102_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(6)},
                   {i(sample::kOnlineTutorials[2]), s("SYS_tutorial_103_title"), s(""), s("SYS_tutorial_103_body_01"),
                    s(""), f(0.0f), f(0.0f), s(""), picture(7)},
                   {i(sample::kSideMissionTutorials[0]), s("SYS_tutorial_066_title"), s(""),
                    s("SYS_tutorial_066_body_01"), s(""), f(0.0f), f(0.0f), s(""), picture(8)},
                   {i(sample::kSideMissionTutorials[1]), s("SYS_tutorial_055_title"), s(""),
                    s("SYS_tutorial_055_body_01"), s(""), f(0.0f), f(0.0f), s(""), picture(9)}}),
      // The lists' order: the base's, the briefing's and the stage select's
      // tutorials after the first two, then the online menu's, listed among
      // the online ones.
      dbCellTable("tutorial_order", {"id", "isMulti", "notVITA"},
                  {{i(1), i(0), i(0)},
                   {i(2), i(1), i(0)},
                   {i(sample::kBasecampTutorial), i(0), i(0)},
                   {i(sample::kTeamTutorial), i(0), i(0)},
                   {i(sample::kDifficultyTutorial), i(0), i(0)},
                   {i(sample::kStageSelectTutorial), i(0), i(0)},
                   {i(sample::kSideMissionTutorials[0]), i(0), i(0)},
                   {i(sample::kSideMissionTutorials[1]), i(0), i(0)},
                   {i(sample::kOnlineTutorials[0]), i(1), i(0)},
                   {i(sample::kOnlineTutorials[1]), i(1), i(0)},
                   {i(sample::kOnlineTutorials[2]), i(1), i(0)}}),
  });
}

}  // namespace

// An event of seamless coroutine mode: it never takes the stage.
std::string seamlessEvent(const std::string& id, const std::string& body = "") {
  return "function " + id + "_SetEventInfo()\n  setCoroutineSeamlessFlag()\nend\nfunction " + id + "()\n" + body +
         "end\n";
}

// An event that takes the stage (the event mode is entered and left around
// it), as a 3D cut scene it plays needs.
std::string blockingEvent(const std::string& id, const std::string& body) {
  return "function " + id + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\nfunction " + id + "()\n" + body +
         "end\n";
}

// A flash-back picture: a sky of the colour over a dark field, a pale
// road running into the distance between them.
DdsFile flashBackPicture(std::uint32_t sky) {
  constexpr std::uint32_t kWidth = 160;
  constexpr std::uint32_t kHeight = 90;
  DdsFile file = makeDds2D(kWidth, kHeight, 1, 28);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* texel = file.pixels.data() + 4 * (y * kWidth + x);
      const bool ground = y > kHeight / 2;
      // The road narrows towards the horizon.
      const std::uint32_t half = ground ? 4 + (y - kHeight / 2) : 0;
      const bool road = ground && x + half >= kWidth / 2 && x <= kWidth / 2 + half;
      const std::uint32_t colour = road ? 0xC8C0B0 : ground ? 0x304828 : sky;
      for (std::uint32_t c = 0; c < 3; ++c) texel[c] = static_cast<std::uint8_t>((colour >> (8 * (2 - c))) & 0xFF);
      texel[3] = 0xFF;
    }
  }
  return file;
}

// The story's opening scene plays the event scripts of its name: the list
// script "ev_prologue.luac" declares "ev_prologue_main.luac" and maps the
// scene's alias to it; that event takes the stage (blocking: the event mode
// is entered and left around it), its system, sound, camera, transition
// and character commands are done at once (the first command's id, times,
// hold flag and attached free actor set by the base command functions;
// the event waits for its temporary character's model), and its theater
// scene waits for the player's keys.
// Every stage's
// events also declare the event that plays 3D cut scenes (blocking: a
// scene it plays waits for the event mode): it plays the 3D event its
// argument names (the victory's, for the hero's clear), here none, so it
// ends as soon as its play has answered; beside it the player's character
// is turned by nothing (it keeps its facing), its movement is stopped, its
// hero's overdrive lock restarted and its movement freed.
std::vector<std::uint8_t> chunkBytes(const std::string& source, const std::string& name) {
  const std::string chunk = compileLuaChunk(source, ("=" + name).c_str());
  return std::vector<std::uint8_t>(chunk.begin(), chunk.end());
}

// A point of the opening stage's world given around its ground's own
// origin: the stage's ground offset moves the events' places as it moves
// the ground.
std::string openingPoint(float x, float y, float z) {
  const sample::GroundOffset ground = sample::groundOffset(sample::kOpeningStage);
  const auto number = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return std::string(text);
  };
  return "{" + number(x + ground.x) + ", " + number(y) + ", " + number(z + ground.z) + "}";
}

void addEventScripts(SampleFiles& files, const std::string& eventList) {
  const std::string folder = "resource/target/win/script/";
  const std::string prologue = sample::kStoryEvents[0];
  const std::string main = prologue + "_main";
  add(files, folder + prologue + ".luac",
      chunkBytes("-- The prologue's events.\n"
                 "function loadEventScriptList()\n"
                 "  loadEventScript('" + main + ".luac')\n"
                 "  loadEntryScript('" + prologue + "', '" + main + "')\n"
                 "end\n",
                 prologue),
      SampleUse::kNamed, eventList);
  // The prologue's event is blocking: it takes the stage through the event
  // mode, which the scene's actor and gadget managers answer. Its first
  // command (a 3D event of no name, done at once) gets its id, a window
  // from 0 without an end, the caller's free actor and the hold flag from
  // the base command functions. After it the system commands take the
  // player's control and uncover the screen at once, the event's BGM and
  // the first hero's greeting play, the camera commands place the event
  // camera, the transition commands fade in at once, a flash for the event
  // and its title layout's "in" play (the event waits for the package and
  // the layout to load), and the system commands hide the background, set
  // the prologue's flag, show the background again, give the control back,
  // set the wind (along x, 1 to 3 over 2 s), hide the floor part of the
  // opening stage's first map, forbid fast-forwarding for the rest of the
  // event, place the player's hero, bring in the temporary character (the
  // event waits for its model), show, walk and turn it, play the player's
  // stay motion and smile, lower the bloom, shift the scene's colour toward a warm tone,
  // take depth-of-field pattern 13 (with its effect, light), raise a
  // sacred wall, add a gimmick to destroy as a mission target, show the
  // event minimap with the wall as its goal, spawn the opening stage's
  // first squad and withdraw it, mark the area of its tag as a goal too and
  // branch on the flag: set, it ends the event. The look's changes end with
  // the event mode; the target is withdrawn and the goals set again on the
  // normal minimap when the event lets its commands go.
  auto at = [](int id) { return "  EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0.0, 0.0)\n"; };
  // After the theater scene's first line, each at once and leaving the
  // scene as it stands (a skip during that line runs them to their ends):
  // the camera takes the opening shot again, its position and field of
  // view, and rides a spline through the stored opening shot alone; the
  // player's state branch with no event to call, the guest's hero unload
  // and an event enemy the scene does not need; the squad killed, deleted, withdrawn and its
  // motion played by name and by area, ready and way-point deletions, a
  // core's fall and an ascendancy spawn (no enemy manager answers here);
  // the system information window, a rotating theater text the scene has
  // none of, the costume and bond switches, the plain system commands
  // (stage init, boss battle, item deletion, charm skill, war progress),
  // a stage-clear effect of no script, a hero pod of no name, the
  // encounter auto-start, no next stage, the mission, sub-mission, stage,
  // sequence and mission-key requests (kept without effect), a bond branch
  // and a root branch with no script to run, and the guest's appearance
  // request to the area's rules.
  std::string staging;
  {
    int id = 300;
    const auto step = [&staging, &at, &id](const std::string& command) { staging += "  " + command + "\n" + at(id++); };
    const std::string guest = std::string("'") + sample::kPrologueGuest + "'";
    const std::string unit = std::string("'") + sample::kPrologueSquadUnit + "'";
    const std::string area = std::string("'") + kStages[2].areaName + "'";
    for (const std::string& command : std::vector<std::string>{
             "camera_setNewEventCamera(" + openingPoint(0.0f, 3.0f, -8.0f) + ", " + openingPoint(0.0f, 1.0f, 0.0f) +
                 ", 45, 0, false)",
             "camera_setCameraPosition(" + openingPoint(0.0f, 3.0f, -8.0f) + ", 0, 0)", "camera_setFov(45, 0, 0)",
             "camera_SplineMove('prologue_open', 'prologue_open', '', '', '', '', 0)",
             "character_stateBranchingScript('PLAYER', 1, '', '')",
             "character_unloadHero(" + guest + ")", "enemy_addEventEnemy('', '')",
             "enemy_kill(" + unit + ")", "enemy_delete(" + unit + ")", "enemy_all_kill(" + area + ")",
             "enemy_all_delete(" + area + ")", "enemy_all_withdraw(" + area + ")",
             "enemy_playMotionCommand(" + unit + ", 'WAIT_1', 0)", "delete_ready_enemy(" + area + ")",
             "delete_way_point_by_type(" + area + ", 0)", "enemy_coreDeadStart()",
             "enemy_SpawnAscEnemyInEnemyArea(" + area + ")", "system_costumeChange()",
             "system_changeKizunaLevel(0, 0, false)", "system_stageInit()", "system_initializeBossBattle()",
             "syste_directDeleteAllItem()", "system_unlockCharmSkill()",
             "system_registerWarSituationProgress(0, '', false, false, 0)", "system_startStageClearEffect('')",
             "gadget_setActiveHeroPod('', true)", "system_setAutoStartENEventFlag('', true)",
             "system_SetNextStageId('')", "system_startMission('')", "system_abortMission('')",
             "system_startSubMission(0)", "system_endSubMission(0)", "system_changeStage('')",
             "system_changeSequence('')", "system_sendMissionKey(0)",
             "system_generalBranchingInt(0, " + std::to_string(sample::kHeroes[0].chara) + ", 0, 0, '', '')",
             "system_branchingRoot(0, '', false)",
             "territory_RequestAppearCharacter(" + std::to_string(sample::kHeroes[1].chara) + ", '" +
                 sample::kPrologueAreaTag + "', '', 0)"})
      step(command);
    staging += "  setCommand_SetSystemInfomationEvent('', 0, '', 0, 0, false)\n"
               "  setCommand_SetSystemInfomationEvent_SetWindowType(0)\n"
               "  setCommand_SetTheaterEventUsedRotationText('EV_PROLOGUE_ROTATION', 0)\n";
  }
  const std::string hero1 = std::to_string(sample::kHeroes[0].chara);
  const std::string hero2 = std::to_string(sample::kHeroes[1].chara);
  // Beside them, each at once and leaving the scene as it stands: the guest's
  // status (invincible, gravity and collision on, blended motions, blinking,
  // its physics running, its scale and opacity kept), its head and eyes
  // look and stop looking, an upper-body motion played and cleared, its
  // accepted no-ops (a motion call, an alignment, an event switch, a class
  // change, a reset that only a skip applies); the withdrawn squad's
  // rampage, damage lock, power-up look, held-back heroes and pursuit; the
  // sound effects of the event (played, stopped, a system one, one and a
  // voice at a point), the BGM kept at full volume and the BGM boxes of
  // the wall's group on; the theater's lip movement, frame and speaker
  // highlight, a master's name plate left to the default; the wall woken
  // and its curl and pillar gimmicks turned through no angle; the guest
  // placed and turned at once, its weapon and model views and its camp;
  // the blood-temple sky, jamming and sky-cube switches; the accessory effects and the hero power-up scene's
  // stop; the event minimap's outer info of the squad's area and the first
  // hero's goal on and off; the stage's path, map scroll, area load, load
  // groups and scene effect, the territory tunings (no-ops on a stage
  // without territory), the mission timer, the live stream and a debug
  // print; the squad's wake, placing, turn, visibility, sleep, camps,
  // motion stop, hit points, sub-area and control mode, the territory's
  // value, rescue, reborn generator, marching, callback and ascendancy
  // requests (no territory answers here), the titan's and the guard's
  // no-ops, and one minion of the squad brought in and taken away. The
  // guest is warped to the wall, set walking round its place and set there
  // before it is placed again.
  std::string families;
  {
    int id = 130;
    const auto step = [&families, &at, &id](const std::string& command) {
      families += "  " + command + "\n" + at(id++);
    };
    const std::string guest = std::string("'") + sample::kPrologueGuest + "'";
    const std::string unit = std::string("'") + sample::kPrologueSquadUnit + "'";
    const std::string wall = std::string("'") + sample::kPrologueWall + "'";
    const std::string bgm = std::string("'") + sample::kPrologueBgm + "'";
    const std::string voice = std::string("'") + sample::kHeroes[0].firstVoiceCue + "'";
    const std::vector<std::string> commands = {
          "character_setInvincible(" + guest + ", true)", "character_setGravity(" + guest + ", true)",
          "character_SetEnableCollision(" + guest + ", true)",
          "character_SetEnableMotionInterpolate(" + guest + ", true)", "character_SetAutoBlink(" + guest + ", true)",
          "character_setPhysics(" + guest + ", true, false)", "character_setScale(" + guest + ", {1, 1, 1}, 0)",
          "character_setTransparency(" + guest + ", 0, 1, 1)",
          "character_sightcontrolon2(" + guest + ", 0, {0, 1.5, 0}, 0, 0)", "character_sightcontroloff(" + guest + ", 0)",
          "character_eyeaimcontrolon2(" + guest + ", 0, {0, 1.5, 0}, 0)", "character_eyeaimcontroloff(" + guest + ", 0)",
          "character_playAdditionalMotion(" + guest + ", 'EVT_IDLE1', 0, 0)",
          "character_stopAdditionalMotion(" + guest + ", -1)", "character_MotionCommandCall(" + guest + ", 'EVT_IDLE1')",
          "character_setAlignmentMode(" + guest + ", '', 0, 0, '', 0, 0)",
          "character_setEventSwitch(" + guest + ", 0, '')", "character_startClassChange(" + guest + ")",
          "character_setRampageLevel(" + unit + ", 0, false)", "character_setDamageLockHpPercent(" + unit + ", 0)",
          "character_SetSVTPowerUpRender(" + unit + ", false, 0, false, false, false)",
          "character_callNoLoadHero(" + unit + ")", "character_startPursue(" + unit + ")",
          "sound_playSe(" + bgm + ")", "sound_stopSe(" + bgm + ")", "sound_playSystemSe(" + bgm + ")",
          "sound_playPosSe(" + bgm + ", " + openingPoint(0.0f, 0.0f, 2.0f) + ")",
          "sound_playPosVoice(" + voice + ", " + openingPoint(0.0f, 0.0f, 2.0f) + ")",
          "sound_changeVolumeBgm(" + bgm + ", 100, 0)", "sound_restoreBgm(0)",
          "sound_setBgmBoxEnable(" + wall + ", 0, true)", "setCommand_EnableLipping(0, " + hero1 + ", true)",
          "setCommand_EnableTheaterFrame(true)", "setCommand_SetAllHighLight(false, false)",
          "setCommand_ChangeCharaNamePlate(" + hero1 + ", '')", "gadget_wakeUp(" + wall + ")",
          "gadget_controlCurlGimmick(" + wall + ", 0, 0, 0)", "gadget_controlPillarGimmick(" + wall + ", 0, 0, 0)",
          "character_worp(" + guest + ", " + wall + ", 0)",
          "character_CircleWalk(" + guest + ", " + openingPoint(2.0f, 0.0f, 1.0f) + ", " +
              openingPoint(3.0f, 0.0f, 1.0f) + ", 1)",
          "character_setPosition(" + guest + ", " + openingPoint(2.0f, 0.0f, 1.0f) + ", 0)",
          "character_setPosRot(" + guest + ", " + openingPoint(2.0f, 0.0f, 1.0f) + ", {0, 90, 0})",
          "character_setWeaponView2(" + guest + ", 0, true)", "character_setWeaponViewConfig(" + guest + ", false, '', '')",
          "character_changeModel(" + guest + ", 0)", "character_eventEnemySetCampColor(" + guest + ", 0)",
          "character_SetShowBloodTempleSky(false)", "character_StartJamming(false)", "character_SetShowSkyCube(true)",
          "effect_showAccessoriesEffect('prologue', true)", "effect_showAccessoriesGroup('prologue', 'prologue', true)",
          "effect_stopHeroPowerupScene()",
          "ui_playEventMinimapAreaOuterInfo('" + std::string(sample::kPrologueAreaTag) + "', 0)",
          "ui_playEventMinimapCharaGoalEmphasis(" + hero1 + ", true)",
          "ui_playEventMinimapCharaGoalEmphasis(" + hero1 + ", false)",
          "system_setPathEnable('', true)", "system_setMapUVScroll({0, 0}, 0)", "system_setEnableAreaLoad(true)",
          "system_setActiveLoadGroup(1, true)", "system_ChangeMapLoadGroup(0, true)", "system_SetSpecialSceneEffect(0)",
          "system_setAreaBattleDiffenceParam('', 0)", "system_setEnableTerritorySpSkill('', '', false)",
          "system_changeAttackReturnParam('', '', 0)", "system_addWithdrawBorder('', 0)",
          "system_setAutoRebornGenParam(0, 0, 0, 0, false)", "system_setAutoInvasionPattern('', '', 0)",
          "system_setPauseMissionTimer(false)", "system_setEnableLiveStream(true)", "debug_debugPrint('prologue')",
          "enemy_wakeup(" + unit + ")", "enemy_set_pos(" + unit + ", " + openingPoint(0.0f, 0.0f, 6.0f) + ")",
          "enemy_set_rot(" + unit + ", {0, 180, 0})", "enemy_setVisible_ex(true, 0)", "enemy_sleep(" + unit + ")",
          "enemy_setCampsForEnemy(0)", "enemy_stopMotionCommand(" + unit + ")", "set_enemy_hp(" + unit + ", 100)",
          "set_sub_area_active('', '', true)", "set_enemy_control_mode_id(" + unit + ", 0)",
          "system_addTerritoryValue(0)", "system_occurTerritoryRescue('', '', '', 0, 0, false)",
          "system_occurTerritoryRescue_setExParam(false)",
          "system_sendRescueSuccessNotification('')", "system_startAutoRebornGeneretor()",
          "system_replaceMarchingEvent(0, '', false)", "system_territorySystemCallback1()",
          "system_appearAscendancy('', '')", "system_appearAscendancyEx(30, true)",
          "titan_brannoc_change_aura()", "titan_brannoc_stand_up()", "call_player_guard()",
          "enemy_appearMinion_SetContinueStateFlag(false)", "enemy_appearMinion_SetSpawnRange(1)",
          "enemy_appearMinion_SetModelType(0)",
          "enemy_appearMinion(" + unit + ", " + openingPoint(0.0f, 0.0f, 6.0f) + ", " + openingPoint(0.0f, 0.0f, 0.0f) +
              ", 1, true)",
          "enemy_disappearMinion(" + unit + ", true)",
          "character_skipReset(" + guest + ", " + openingPoint(2.0f, 0.0f, 1.0f) + ", {0, 90, 0}, {0, 0, 0}, '', 0)"};
    for (const std::string& command : commands) step(command);
  }
  // Then, each waiting for the one before: the theater scene's two lines
  // (the first hero's smile changed to its angry face for its next line),
  // the second hero's portrait sent out of its slot, the stage direction's
  // two pages and its close, a choice of two answers and the home base's
  // tutorial; the event's branch waits for them.
  auto held = [&at](const std::string& command, int id) {
    return "  " + command + "\n" + at(id) + "  common_setCommandHoldFlag()\n";
  };
  const std::string theater =
      held("setCommand_SetTheaterEvent('" + std::string(sample::kPrologueLines[0].key) + "', 0, 0, false, false)", 18) +
      "  setCommand_SetTheaterEventExParam(-1, '', false, false, '', 0)\n"
      "  event2d_SetCharaParam('', '', '')\n"
      "  event2d_SetEnableRandomIdx(true)\n" +
      "  setCommand_ChangeFace(0, " + hero1 + ", 2)\n" + at(19) + staging + families +
      held("setCommand_SetTheaterEventWithMotCom('" + std::string(sample::kPrologueLines[1].key) + "', 0)", 20) +
      held("setCommand_AppearCharapic(false, " + hero2 + ", 2, 3, 0, 0)", 21) +
      held("setCommand_SetTogakiMessageEvent('" + std::string(sample::kPrologueNarrationKey) + "', 0.05, 0, false, false)",
           22) +
      held("setCommand_CloseTogaki()", 23) +
      held("setCommand_startSelection('" + std::string(sample::kPrologueChoices[0]) + "/NONE', '" +
               sample::kPrologueChoices[1] + "/NONE', nil, nil, nil, '', false)",
           24) +
      held("setCommand_SetTutorialMessageEvent(" + std::to_string(sample::kBasecampTutorial) + ")", 25);
  // Before the branch the scene's look settles back, each at once: the
  // bloom, the colour filter and matrix, the damage and hit-blur effects,
  // the fog and height fog, the colour balance, the light, the depth of
  // field, the shadows, the haze, the inversion, the radial and 2D blurs
  // and the colour shift go to their defaults or off; the camera widens,
  // shakes once; the event's effect pauses and stops; then an ascendancy's
  // rejoin is asked for (a command no skip passes, so it stands after the
  // choice).
  std::string settle;
  {
    int id = 60;
    const auto step = [&settle, &at, &id](const std::string& command) { settle += "  " + command + "\n" + at(id++); };
    for (const std::string& command : std::vector<std::string>{
             "render_setBloomEnable(true, true)", "render_setBloomThreshold(0.8, 0, true)",
          "render_setBloomScale(1.0, 0, true)", "render_setBloomWeight(1.0, 0, true)",
          "render_setColorFilterEnable(true, true)", "render_setColorMtxEnable(false)",
          "render_setColorMtxR2rgb({1, 0, 0, 0}, 0, 7)", "render_setColorMtxG2rgb({0, 1, 0, 0}, 0, 7)",
          "render_setColorMtxB2rgb({0, 0, 1, 0}, 0, 7)", "render_setColorMtxAddColor({0, 0, 0, 0}, 0, 7)",
          "render_setColorMtxMultYcbColor({1, 1, 1, 0}, 0, 7)", "render_setColorMtxAddYcbColor({0, 0, 0, 0}, 0, 7)",
          "render_setDamageEnable(false, true)", "render_setDamageEffect(false, 0, {0, 0}, {1, 0, 0, 0}, 0, 0)",
          "render_setDamageEffectWeight(0, 0)", "render_setDamageEffectParam({0, 0}, 0, 3)",
          "render_setDamageEffectColor(0, {1, 0, 0, 0}, 0, 0, 0)", "render_setHitBlurEnable(false)",
          "render_setHitBlurCenter({0.5, 0.5}, 0, 3)", "render_setHitBlurEndTime(0.2)",
          "render_setHitBlurStartAlpha(0.5)", "render_setHitBlurEndAlpha(0)", "render_setHitBlurStartScale(1)",
          "render_setHitBlurEndScale(1.1)", "render_setFogColor({0.6, 0.7, 0.8, 1}, 0, true)",
          "render_setFogParameter(1, 0, true)", "render_setFogBias(0, 0, true)", "render_setFogNear(10, 0, true)",
          "render_setHeightFogParameter({0, 0, 0, 0}, 0, true)",
          "render_setHeightFogColor({0.6, 0.7, 0.8, 1}, 0, true)", "render_setColorBalanceWhiteness(0, 0, true)",
          "render_setColorBalanceLuminance(1, 0, true)", "render_setColorBalanceBias(0, 0, true)",
          "render_setColorBalanceBlend(0, 0)", "render_setLightPower(1, 0, true)",
          "render_setDirectionalLightDirection({0, -1, 0, 0}, 0)",
          "render_setDirectionalLightColor({1, 1, 1, 1}, 0, true)", "render_setLightLightSyncMode(0)",
          "render_setEzDofEnable(false, false, false, 0, {0, 0}, {0, 0}, {0, 0})", "render_setEzDofPower(0, 0)",
          "render_setShadowMapAperture(1)", "render_setHazeWeight(0)", "render_negaposiReversal(false)",
          "render_setRadialBlur({0.5, 0.5, 0, 0}, 0, 0, 0, 0)", "render_2DBlur(false, 0, 0, 0, 0)",
          "render_startColorShift()", "render_endColorShift(0)", "camera_setFov(50, 0, 0)",
          "camera_setCameraPosition(" + openingPoint(0.0f, 3.0f, -9.0f) + ", 0, 0)", "camera_shakeOneShot(0.2)",
          "effect_pauseEffect('prologue', true)", "effect_stopEffect('prologue', true)"})
      step(command);
  }
  const std::string blocking = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                               "function " + main + "()\n"
                               "  system_startEvent3dTask('', " + openingPoint(0.0f, 0.0f, 0.0f) + ", 0)\n" + at(0) +
                               "  common_attachPosition(4, '', '', '', false)\n"
                               "  common_setCommandHoldFlag()\n"
                               "  system_startEvent3dTask_setParam(" + openingPoint(0.0f, 0.0f, 0.0f) + ")\n"
                               "  system_startEvent3dTask_setParamRot(0)\n"
                               "  system_startEvent3dTask_setEndCutName('')\n"
                               "  system_setEnableControl(false)\n" + at(1) +
                               "  system_startFade(0, 0, {0, 0, 0}, 0)\n" + at(2) +
                               "  sound_playBgm('" + sample::kPrologueBgm + "', 1.0, 0.5, 0.5, true)\n" + at(9) +
                               "  sound_playVoice('" + sample::kHeroes[0].firstVoiceCue + "')\n" + at(10) +
                               "  camera_setNewEventCamera(" + openingPoint(0.0f, 3.0f, -8.0f) + ", " +
                               openingPoint(0.0f, 1.0f, 0.0f) + ", 45, 0, false)\n" + at(13) +
                               "  camera_storeCameraCommandCopy('prologue_open')\n" +
                               "  transition_fadein({0, 0, 0}, 0, 0, 0)\n" + at(14) +
                               "  effect_startEffect('" + sample::kPrologueEffect +
                               "', 'prologue', false, " + openingPoint(0.0f, 0.0f, 0.0f) + ", {0, 0, 0}, 1.0, 0)\n" + at(15) +
                               "  ui_loadD2a('" + sample::kPrologueLayout + "', false)\n" + at(16) +
                               "  ui_playD2aSection('in', '', {0, 0}, false, false, false, true)\n" + at(17) +
                               "  system_setShowBackGround(false)\n" + at(3) +
                               "  system_setEventFlag('" + sample::kPrologueFlagGroup + "', 0, true)\n" + at(4) +
                               "  system_setShowBackGround(true)\n" + at(5) +
                               "  system_setEnableControl(true)\n" + at(6) +
                               "  system_setWindow(true, {2, 0, 0}, 1, 3, 2)\n" + at(11) +
                               "  system_setMapPartsShow('" + std::string(kStages[2].areaName) +
                               "', 'SET_FLOOR', false)\n" + at(12) +
                               "  system_setEnableFastForward(false)\n" + at(8) +
                               "  character_setPosition('PLAYER', " + openingPoint(0.0f, 0.0f, 2.0f) + ", 0)\n" + at(40) +
                               "  character_addTemporaryCharacter('" + sample::kPrologueGuest + "', 1, 0)\n" + at(41) +
                               "  character_setVisible('" + sample::kPrologueGuest + "', true)\n" + at(42) +
                               "  character_actionWalk('" + sample::kPrologueGuest + "', " + openingPoint(2.0f, 0.0f, 0.0f) + ", " +
                               openingPoint(2.0f, 0.0f, 1.0f) + ", 1, 0)\n" +
                               at(43) +
                               "  character_setRotation('" + sample::kPrologueGuest + "', {0, 90, 0}, 0, true)\n"
                               "  character_setRotateDirectionTarget(0, 'PLAYER', '', '', false)\n" +
                               at(44) + "  character_playMotionCommand('PLAYER', 'EVT_IDLE1', 0)\n" + at(45) +
                               "  character_changeFace('PLAYER', 12)\n" + at(46) +
                               "  character_attachPosition(0, 0, 'PLAYER', '')\n" + theater +
                               "  render_setBloomWeight(0.5, 0, false)\n" + at(26) +
                               "  render_setColorFilterMultColor(true, {1, 0.8, 0.6}, 0)\n" + at(27) +
                               "  render_setEzDofPattern(13, 3)\n" + at(28) +
                               "  gadget_setShild('" + sample::kPrologueWall + "', true)\n" + at(29) +
                               "  system_AddMissionTargetDestructGimmick('" + sample::kPrologueWall + "', false)\n" +
                               at(30) + "  ui_showEventMinimap(true)\n" + at(31) +
                               "  ui_playEventMinimapGadgetGoalEmphasis('" + sample::kPrologueWall + "', true)\n" + at(32) +
                               "  enemy_spawn('" + sample::kPrologueSquadUnit + "')\n" + at(33) +
                               "  enemy_withdraw('" + sample::kPrologueSquadUnit + "')\n" + at(34) +
                               "  ui_playEventMinimapAreaGoalEmphasis('" + sample::kPrologueAreaTag + "', true)\n" +
                               at(35) + settle +
                               "  system_rejoinAscendancy('', '', 0, false, 0, false)\n" + at(129) +
                               "  system_rejoinAscendancy_setExParam(0)\n" +
                               "  system_startBranchingScript('" + sample::kPrologueFlagGroup +
                               "', 0, 'COMMACRO_EVENT_END', '')\n" + at(7) +
                               "end\n";
  add(files, folder + main + ".luac", chunkBytes(blocking, main), SampleUse::kNamed, folder + prologue + ".luac");
  add(files, "resource/common/efp/" + std::string(sample::kPrologueEffect) + ".efp", onePackage("ef_sys_flash"),
      SampleUse::kNamed, folder + main + ".luac");
  add(files, "resource/common/d2anime/" + std::string(sample::kPrologueLayout) + ".d2b",
      writeD2bLayout({{"in", 0, 10}, {"out", 10, 20}}), SampleUse::kNamed, folder + main + ".luac");
  // The short staff roll (the language "jp" in place of "_xx"): the
  // credits' rows, each part's title over its names, scrolling up the left
  // half over five seconds beside a picture that stays until the roll's
  // end fades it, its music at the start and its end after the last row
  // has gone.
  {
    ovn::test::StaffRollFileSpec roll;
    roll.duration = 5;
    const auto title = [](const char16_t* text) { return ovn::test::StaffRollCell{40, 0xF0D890, 1, 1, text}; };
    const auto name = [](const char16_t* text) { return ovn::test::StaffRollCell{34, 0xFFFFFF, 1, 1, text}; };
    roll.rows = {{title(u"STAFF")},
                 {},
                 {title(u"Engine")},
                 {name(u"The engine's writers")},
                 {},
                 {title(u"Game")},
                 {name(u"The game's writers")},
                 {name(u"The screens' writers")},
                 {},
                 {title(u"Sample tree")},
                 {name(u"The sample tree's writers")},
                 {},
                 {title(u"Thank you for playing")}};
    roll.events = {{0, 0.0f, sample::kPrologueBgm}, {1, 0.0f, sample::kStaffRollPicture}, {3, 5.0f, ""}};
    add(files, std::string(sample::kStaffRollShort), roll.bytes(), SampleUse::kNamed);
    add(files, std::string("resource/target/win/texture/") + sample::kStaffRollPicture + ".dds",
        makeUiBackdropDds(480, 270, {70, 110, 170, 255}, {60, 120, 70, 255}).bytes(), SampleUse::kNamed,
        std::string(sample::kStaffRollShort));
  }
  const std::string play3d = "sys_play3devt_000000";
  const std::string play3dSource = "function " + play3d + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n" +
                                   "function " + play3d + "()\n  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                                   "  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n"
                                   "  character_setRotation('PLAYER', {0, 0, 0}, 0, true)\n"
                                   "  EventCommandBase_SetCommonParameter(1, 0.0, 0.0)\n"
                                   "  character_StopPlayerMove(true)\n"
                                   "  EventCommandBase_SetCommonParameter(2, 0.0, 0.0)\n"
                                   "  character_setCharaStatus('PLAYER', 3)\n"
                                   "  EventCommandBase_SetCommonParameter(3, 0.0, 0.0)\n"
                                   "  character_StopPlayerMove(false)\n"
                                   "  EventCommandBase_SetCommonParameter(4, 0.0, 0.0)\nend\n";
  add(files, folder + play3d + ".luac", chunkBytes(play3dSource, play3d),
      SampleUse::kNamed, folder + prologue + ".luac");
  // The theater family's screen frame, which the event manager makes with
  // the stage's events, and its part.
  const std::string layouts = "resource/common/d2anime/";
  add(files, layouts + "event_g_frame_00.d2b", writeTheaterFrameLayout(), SampleUse::kNamed);
  add(files, layouts + "event_p_frame_00.d2b", writeTheaterFramePartLayout(), SampleUse::kNamed,
      layouts + "event_g_frame_00.d2b");
  // The theater talk window the event manager makes with the same family:
  // its window, background, name plate, reference positions and speaker
  // acts, with their parts.
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::theaterLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  // The two stage-direction windows of the same manager, with their parts.
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::togakiLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  // The message backlog's window and row, with their parts, which the event
  // manager makes at its start (the scroll bar is the list windows').
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::backlogLayoutFiles(false)) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  add(files, std::string("resource/target/win/texture/") + ovn::test::kBacklogMarksPicture + ".dds",
      makeUiBacklogIconAtlasDds(32).bytes(), SampleUse::kNamed);
  // The choices' five buttons, which the event manager makes at its start,
  // with their highlight and effects.
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::selectionLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  // The tutorial controller's backdrop and page view, which the event
  // manager makes at its start, with their parts, and the tutorials'
  // pictures.
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::tutorialLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  // Each picture a scene of its page's topic, in the pictures' order: the
  // stage select's two pages, the home base, the team, the difficulty, the
  // three online pages and the side missions' two.
  add(files, std::string("resource/target/win/texture/") + ovn::test::kSideArrowPicture + ".dds",
      makeUiPointerDds(32, {255, 255, 255, 255}).bytes(), SampleUse::kNamed);
  static_assert(std::size(sample::kTutorialPictureTopics) == std::size(sample::kTutorialPictures));
  for (std::size_t n = 0; n < std::size(sample::kTutorialPictures); ++n) {
    add(files, std::string("resource/target/win/texture/") + sample::kTutorialPictures[n] + ".dds",
        makeUiTutorialPictureDds(sample::kTutorialPictureTopics[n]).bytes(), SampleUse::kNamed);
  }
  // The story start's gender selection board with its two figure groups,
  // their parts and its decoration (the figures' stand pictures and the
  // effects are the menus' and the choices').
  for (ovn::test::TheaterLayoutFile& layout : ovn::test::genderSelectLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  for (ovn::test::TheaterLayoutFile& picture : ovn::test::masterPictureFiles()) {
    add(files, "resource/target/win/texture/" + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
  // The events' skip and fast-forward prompt, which the event manager makes
  // at its start, and its two prompts.
  add(files, layouts + "com_l_skip_00.d2b", writeSkipPromptLayout(), SampleUse::kNamed);
  add(files, layouts + "com_p_skip_00.d2b", writeSkipPromptPartLayout(), SampleUse::kNamed,
      layouts + "com_l_skip_00.d2b");
  add(files, layouts + "com_p_skip_auto_00.d2b", writeFastForwardPromptPartLayout(), SampleUse::kNamed,
      layouts + "com_l_skip_00.d2b");
  add(files, std::string("resource/target/win/texture/") + kFastForwardArrowTexture + ".dds",
      writeFastForwardArrowPicture(), SampleUse::kNamed, layouts + "com_p_skip_auto_00.d2b");
  // The voices' subtitle view, which the 3D event manager makes at its start.
  add(files, layouts + "ultimate_l_subtitle.d2b", writeMessageWindowLayout("m_subtitle_00"), SampleUse::kNamed);
  // The seamless message's battle message window, which the event manager
  // makes with the stage's events: its layouts and pictures (".gxt" asks
  // read the texture folder's ".dds"), and the effect that plays over the
  // window while it is open.
  const std::string textures = "resource/target/win/texture/";
  for (ovn::test::SeamlessMessageFile& file : ovn::test::seamlessMessageSceneFiles()) {
    const bool picture = file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".dds") == 0;
    add(files, (picture ? textures : layouts) + file.name, std::move(file.bytes), SampleUse::kNamed);
  }
  add(files, layouts + "hud_message_CH_eff_01.d2b", ovn::test::seamlessOverlaySceneLayout(), SampleUse::kNamed);
  // The first hero's character event (blocking), which its hero record
  // names, the opening stage's list declares and a battle asks for after
  // its result: the player's stay motion, the voiced battle message, the
  // flash-back, then the story's 3D cut scene (loaded for the player's
  // character, played where the stage stands, let go on a second after its
  // result marker), each after the one before.
  const std::string charaEvent = sample::kCharaEventScript;
  std::string pictures;
  for (const char* picture : sample::kFlashBackPictures) pictures += (pictures.empty() ? "" : " ") + std::string(picture);
  const std::string scene = std::string("'") + sample::kCharaEventScene + "'";
  // After the scene, each at once unless it holds: a rearguard of three
  // soldiers (an event team) comes on before the hero, shows and takes its
  // stance; the camera frames the opening area's crate (a gadget actor),
  // then the hero, a shot it stores, shakes and sways and takes the stored
  // shot again; the hero takes its stay motion, shows its weapon and parts,
  // turns about for a second, looks ahead and glows with the scene's aura,
  // on it and on the screen; the event's BGM plays; the aura, a little
  // larger, shows on the hero, on the camera, at a point ahead and along an
  // arc up the road; the war situation is told (the event waits for it)
  // and the hero's portrait darkens; the
  // event minimap shows with the hero's, the area's and the crate's
  // emphasis and outer marks; the crate sleeps and wakes; the pad, the
  // voice effect, the trophy check and the skip switches are set. Then,
  // while the camera lands on the hero by the scene's landing animation, a
  // choice of the prologue's two answers (in its second order) waits for
  // the player; after it the camera plays the landing motion again, the
  // rearguard is knocked up and falls, the
  // portrait brightens, the scene's look eases (fog, light, colour filter,
  // damage tint, hit blur), a flash-back picture shows and goes, the command
  // spells' marks come in, glow, one is used and they go, the effects and
  // the BGM stop, the camera resets, the screen cross-fades, wipes out and
  // in, fades out and in, and the camera goes back to the game.
  std::string rearguard;
  {
    int id = 10;
    const auto step = [&rearguard, &id](const std::string& command, const std::string& after = "",
                                        float end = 0.0f) {
      rearguard += "  " + command + "\n  EventCommandBase_SetCommonParameter(" + std::to_string(id++) + ", 0.0, " +
                   std::to_string(end) + ")\n" + after;
    };
    const std::string hold = "  common_setCommandHoldFlag()\n";
    const std::string onHero = "  common_attachPosition(0, 'PLAYER', '', '', false)\n";
    const std::string team = std::string("'") + sample::kCharaEventRearguard + "'";
    const std::string area = std::string("'") + sample::kOpeningStage.areaName + "'";
    const std::string crate = std::string("'") + sample::kCrateLabel + "'";
    const std::string aura = std::string("'") + sample::kCharaEventAura + ".efp'";
    const std::string bgm = "'BGM_EVENT_STRATEGY'";
    const std::string hero = std::to_string(sample::kCharaEventHero.chara);
    step("enemy_addEventEnemyTeam(" + team + ", '', 3, {0, 0, 6}, 2.0, {0, 0, 0}, 1)", onHero + hold);
    step("enemy_teamEventShow(" + team + ", true)");
    step("enemy_teamEventPlayMotionCommand(" + team + ", 'WAIT_1', 0.3)");
    step("enemy_teamEventSpawnStart(" + team + ")");
    step("enemy_drawAllHero(true)");
    step("enemy_setVisible(true)");
    step("camera_setNewEventCamera({0, 2, -5}, {0, 1, 0}, 45, 0, false)",
         "  common_attachPosition(1, " + area + ", '', '', false)\n");
    step("camera_setNewEventCamera({-3, 2.5, -6}, {0, 1, 3}, 45, 0, false)", onHero + onHero);
    for (const std::string& command :
         {std::string("camera_storeCameraCommandCopy('after')"), std::string("camera_setEarthQuake(true)"),
          std::string("camera_setShake(0.3, 0.5, 0.3, 0, 0, false)"), std::string("camera_setCollisionFlag(false)"),
          std::string("camera_handShake(true, 0.1, 0.1, 0.1)"), std::string("camera_rotateZ(0)"),
          std::string("camera_interpolate(0)"), std::string("camera_setNewEventCamera2(-1, -1, 0, 0)"),
          std::string("camera_useOldCamera('after', 0)"),
          std::string("character_setStayMotionCommand('PLAYER', 'EVT_IDLE1')"),
          std::string("character_stopMotionCommand('PLAYER')"), std::string("character_setWeaponView('PLAYER', 0, true)"),
          std::string("character_setPartsVisible('PLAYER', '', true)")})
      step(command);
    step("character_spin('PLAYER', {0, 180, 0}, false)", "", 1.0f);
    for (const std::string& command :
         {std::string("character_sightcontrolon('PLAYER', 0, '', 1.5, 0, 0)"),
          std::string("character_eyeaimcontrolon('PLAYER', 0, '', 1.5, 0)"),
          std::string("character_changeControllerMode('PLAYER', 0)"),
          std::string("character_generalFunction('PLAYER', 0)"),
          "effect_playEffectWithAttacheChara(" + aura + ", 0, {0, 1, 0}, {0, 0, 0}, 1, 'att', false)",
          "effect_startEffect2D(" + aura + ", {0.5, 0.5, 0}, {0, 0, 0}, 1, 'fx2d', false)",
          "sound_playEventBgm(" + bgm + ", 100, 0, 0.5, 0.5, false, false)"})
      step(command);
    // The aura a little larger on the hero, on the camera, at a point
    // ahead and thrown along an arc up the road.
    step("character_playEfpEffect('PLAYER', '" + std::string(sample::kCharaEventAura) + "', 'aura')",
         "  character_playEfpEffect_setScale(1.2)\n");
    const std::string auraName = std::string("'") + sample::kCharaEventAura + "'";
    step("character_playEfpCameraEffect(" + auraName + ", 'cam', 1)");
    step("effect_startEffect2(" + auraName + ", 'fx2', {0, 1, 2}, {0, 0, 0}, 1, 1)");
    step("effect_SplineCurveEffect(" + aura + ", 'curve', {0, 1, 0}, {0, 1, 4}, 1, 0.5, 0.3)");
    step("setCommand_SetWarSituationInfomation('" + std::string(sample::kMeadowTexts[0]) + "', 0)",
         hold + "  setCommand_SetCharaReplaceRoleId(-1, -1)\n");
    for (const std::string& command :
         {"setCommand_BlackoutCharacter(true, " + hero + ", 0.2)", std::string("ui_showEventMinimap(true)"),
          std::string("ui_playEventMinimapCharaGeneralEmphasis(0)"),
          "ui_playEventMinimapAreaGeneralEmphasis(" + area + ")",
          "ui_playEventMinimapGadgetGeneralEmphasis(" + crate + ")", std::string("ui_playEventMinimapCharaOuterInfo(0, 1)"),
          "ui_playEventMinimapGadgetOuterInfo(" + crate + ", 1)", "gadget_sleep(" + crate + ")",
          "gadget_wakeUp(" + crate + ")", std::string("system_setPadVibration('', false)"),
          std::string("system_setVoiceEffect(0, 0, false)"), std::string("system_TrophyCheck(0)"),
          std::string("system_setEnableEventSkip(true)"), std::string("system_stopSkip(false)")})
      step(command);
    // The camera lands on the hero by the scene's landing animation while
    // the choice waits.
    step("camera_playXSCACamera('xc_common_land_00', {0, 0, 0}, 0, 0)");
    step("setCommand_startSelection('" + std::string(sample::kPrologueChoices[0]) + "/NONE', '" +
         sample::kPrologueChoices[1] + "/NONE', nil, nil, nil, '', false)\n  setCommand_startSelection_setOrderType(1)\n"
         "  setCommand_setSelectedNextStageId(0, '')",
         hold);
    for (const std::string& command :
         {std::string("camera_playMotionCamera('xc_common_land_00', 0)"),
          "enemy_teamEventFloatDamageStart(" + team + ", " + openingPoint(0.0f, 0.0f, 2.0f) + ", 3, 2, 9.8)", "enemy_teamEventDeadStart(" + team + ")",
          "setCommand_BlackoutCharacter(false, " + hero + ", 0.2)",
          // The scene's look eases, over a third of a second each, to a
          // cool fog, a light from above, an unfiltered colour and no
          // damage tint or hit blur.
          std::string("render_setFogColor({0.6, 0.7, 0.8, 1}, 0.3, true)"),
          std::string("render_setFogParameter(1, 0.3, true)"),
          std::string("render_setDirectionalLightColor({1, 1, 1, 1}, 0.3, true)"),
          std::string("render_setDirectionalLightDirection({0, -1, 0, 0}, 0.3)"),
          std::string("render_setColorFilterMultColor(true, {1, 1, 1}, 0.3)"),
          std::string("render_setDamageEffectColor(0, {1, 0, 0, 0}, 0, 0.3, 0)"),
          std::string("render_setDamageEffectParam({0, 0}, 0.3, 3)"),
          std::string("render_setHitBlurCenter({0.5, 0.5}, 0.3, 3)")})
      step(command);
    step("ui_showImage('" + std::string(sample::kFlashBackPictures[0]) + "', 0, 0, 0, 0, false)", hold);
    step("ui_hideImage()");
    // The command spells' marks come in, glow, one is used and they go.
    step("ui_loadD2a('hud_g_reiju_large_set_00', false)", hold);
    step("ui_startSpell()", hold);
    step("ui_loopSpell()");
    step("ui_executeSpell()", hold);
    step("ui_endSpell()", hold);
    for (const std::string& command :
         {std::string("ui_unloadD2a()"), std::string("effect_stopEffect2D('fx2d', true)"),
          std::string("effect_stopEffect('fx2', true)"), std::string("effect_stopEffect('cam', true)"),
          std::string("camera_resetCamera(0)"),
          "sound_stopBgm(" + bgm + ", 0.5)", std::string("transition_crossfade(0.2, 0)"),
          std::string("transition_wipeout(1, 0.2)"), std::string("transition_wipein(1, 0.2)")})
      step(command);
    step("transition_fadeout({0, 0, 0, 0}, 0, 0, 0.2)", hold);
    step("transition_fadein({0, 0, 0}, 0, 0, 0.2)", hold);
    step("transition_immEnd()");
    step("camera_endEventCamera(0.3)", hold);
    // Last, each holding: a button the event waits a second for, the
    // rearguard's first command and its first five; the opening area's tag
    // and the first hero as mission targets, the game's pace kept; the
    // event's end taken by its second branch.
    step("system_waitButtonPushed(0, 1.0)", hold);
    step("system_waitCommandEnd(11)", hold);
    step("system_waitCommandEnd2(10, 11, 12, 13, 14)", hold);
    step("system_AddMissionTargetGetArea('" + std::string(sample::kPrologueAreaTag) + "', false)");
    step("system_AddMissionTargetCharaDefeat(" + hero + ")");
    step("system_setDeltaRate(1.0)");
    step("system_generalBranchingBoolean(3, 'COMMACRO_EVENT_END', 'COMMACRO_EVENT_END')",
         hold + "  system_runScriptBase_setWaitFlag(false)\n");
  }
  add(files, folder + charaEvent + ".luac",
      chunkBytes(blockingEvent(charaEvent, "  character_playMotionCommand('PLAYER', 'EVT_IDLE1', 0)\n" + at(0) +
                                               "  setCommand_SetSeamlessMessageEvent('" +
                                               std::string(sample::kCharaEventLine) + "', 0, 0)\n" + at(1) +
                                               "  common_setCommandHoldFlag()\n"
                                               "  setCommand_SetSeamlessMessageEventExParam(true, false, false, '" +
                                               sample::kCharaEventCaptionKeys[0] + "', '" +
                                               sample::kCharaEventCaptionKeys[1] + "', '')\n"
                                               "  setCommand_PlayFlashBack('" + pictures + "', 1.0)\n" + at(2) +
                                               "  common_setCommandHoldFlag()\n"
                                               "  system_loadEvent3dTask(" + scene + ", 'PLAYER')\n" + at(3) +
                                               "  common_setCommandHoldFlag()\n"
                                               "  system_startEvent3dTask(" + scene + ", {0, 0, 0}, 0)\n" + at(4) +
                                               "  system_waitEvent3dMarker(" + scene + ", '" +
                                               sample::kCharaEventSceneMarker + "')\n" + at(5) +
                                               "  common_setCommandHoldFlag()\n"
                                               "  system_resumeEvent3dTask()\n"
                                               "  EventCommandBase_SetCommonParameter(6, 1.0, 0.0)\n"
                                               "  common_setCommandHoldFlag()\n" +
                                               rearguard),
                 charaEvent),
      SampleUse::kNamed, folder + sample::kOpeningStage.id + "_events.luac");
  // The flash-back's scene of those pictures: two views of the road.
  const ovn::test::FlashBackFiles flashBack = ovn::test::writeFlashBackScene(
      static_cast<std::int32_t>(std::size(sample::kFlashBackPictures)));
  add(files, layouts + "he_flashback_10times.d2b", flashBack.layout, SampleUse::kNamed, folder + charaEvent + ".luac");
  add(files, layouts + "he_flashback_10.d2b", flashBack.subLayout, SampleUse::kNamed,
      layouts + "he_flashback_10times.d2b");
  const std::uint32_t skies[] = {0xD0A070, 0x705040};
  for (std::size_t n = 0; n < std::size(sample::kFlashBackPictures); ++n) {
    add(files, textures + sample::kFlashBackPictures[n] + ".dds", flashBackPicture(skies[n]).bytes(), SampleUse::kNamed,
        folder + charaEvent + ".luac");
  }
}

constexpr const char* emptyEventList = "function loadEventScriptList()\nend\n";

std::string meadowEventList() {
  std::string source = "-- The meadow's events.\nfunction loadEventScriptList()\n";
  for (const char* id : sample::kMeadowEvents) source += "  loadEventScript('" + std::string(id) + ".luac')\n";
  source += "  loadEntryScript('" + std::string(sample::kMeadowEventAlias) + "', '" + sample::kMeadowEvents[0] +
            "')\nend\n";
  return source;
}

void addStageFiles(SampleFiles& files) {
  const std::string database = "resource/common/database/";
  const std::string stageList = database + "stage/stage.bin";
  const std::string gameRules = database + "system/gamerule.bin";
  add(files, stageList, stageListFile());
  // The BGM stream "bgm" (group 0 of the sound stream): the menus', the
  // stages' sets', the result's, the overdrive's, the ultimate's and the
  // prologue event's music.
  {
    std::vector<std::string> names = {"BGM_MAINTHEME", "BGM_MENU",      "BGM_EVENT_STRATEGY", "BGM_RESULT",
                                      "M00_OVERDRIVE", "M55_BGM_HOUGU", "bgm_arena",          "bgm_camp",
                                      "BGM_BASECAMP",  sample::kPrologueBgm, sample::kMeadowMissionBgm};
    for (const Stage& stage : kStages) names.push_back(std::string("bgm_") + stage.setName);
    add(files, "resource/target/win/sound/stream/bgm.acb", bgmStreamBank(names), SampleUse::kNamed,
        database + "sound/soundconfig.bin");
  }
  const std::string folder = "resource/target/win/script/";
  for (const Stage& stage : kStages) {
    const std::string set = database + "set/" + stage.setName + ".bin";
    add(files, set, battleSetFile(stage), SampleUse::kChecked, stageList);
    add(files, std::string("resource/target/win/script/") + stage.setName + ".luac", missionScript(stage, stage.setName),
        SampleUse::kNamed, set);
    // The battle loads the set's event lists: its own and the group the set
    // reader names after the set; only the meadow's own list declares events.
    // The opening stage's own list declares the first hero's character
    // event.
    for (const std::string& list : {std::string(stage.id) + "_events", std::string(stage.setName) + "_event_group"}) {
      const bool meadow = list == std::string(sample::kStages[0].id) + "_events";
      const bool opening = list == std::string(sample::kOpeningStage.id) + "_events";
      const std::string source = meadow    ? meadowEventList()
                                 : opening ? "-- The opening stage's events.\nfunction loadEventScriptList()\n"
                                             "  loadEventScript('" + std::string(sample::kCharaEventScript) +
                                                 ".luac')\nend\n"
                                           : std::string(emptyEventList);
      add(files, folder + list + ".luac", chunkBytes(source, list), SampleUse::kNamed, set);
    }
    if (&stage == &sample::kStages[0]) {
      const std::string unit = std::string("'") + sample::kMeadowSquadUnit + "'";
      const std::string bodies[] = {
          "  enemy_stopSpawn(" + unit + ")\n  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n",
          "  enemy_spawn(" + unit + ")\n  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n"
          "  enemy_withdraw(" + unit + ")\n  EventCommandBase_SetCommonParameter(1, 0.0, 0.0)\n"};
      for (std::size_t e = 0; e < std::size(sample::kMeadowEvents); ++e) {
        const char* id = sample::kMeadowEvents[e];
        add(files, folder + id + ".luac", chunkBytes(seamlessEvent(id, bodies[e]), id), SampleUse::kNamed,
            folder + stage.id + "_events.luac");
      }
    }
  }
  // The extra battle's set over the harbor's: its missions under its own
  // name, its event group (the harbor's own list it names already stands).
  {
    const std::string extra = sample::kAnotherBattleSet;
    const std::string set = database + "set/" + extra + ".bin";
    add(files, set, battleSetFile(kStages[1], true), SampleUse::kChecked, stageList);
    add(files, folder + extra + ".luac", missionScript(kStages[1], extra), SampleUse::kNamed, set);
    add(files, folder + extra + "_event_group.luac", chunkBytes(emptyEventList, extra + "_event_group"),
        SampleUse::kNamed, set);
  }
  add(files, database + "set/" + sample::kRuleStage + ".bin", ruleSetFile(), SampleUse::kChecked, gameRules);
  add(files, std::string("resource/target/win/script/") + sample::kRuleStage + ".luac", ruleMissionScript(),
      SampleUse::kNamed, database + "set/" + sample::kRuleStage + ".bin");
  // The rule stage's event group: its versus introduction and victory
  // events.
  {
    const std::string group = std::string(sample::kRuleStage) + "_event_group";
    std::string list = "-- The arena's events.\nfunction loadEventScriptList()\n";
    for (const char* id : sample::kArenaVersusEvents) list += "  loadEventScript('" + std::string(id) + ".luac')\n";
    for (const char* id : sample::kArenaVictoryEvents) list += "  loadEventScript('" + std::string(id) + ".luac')\n";
    list += "end\n";
    add(files, folder + group + ".luac", chunkBytes(list, group), SampleUse::kNamed,
        database + "set/" + sample::kRuleStage + ".bin");
    // The introduction takes the stage (the versus scene waits for its end):
    // the black that covers the arena until the versus scene fades it in
    // is lifted over half a second, the stage introduction opens then over
    // the arena, plays out four seconds later and closes half a second
    // after that.
    for (const char* id : sample::kArenaVersusEvents) {
      const std::string body =
          "  system_startFade(0, 0, {0, 0, 0}, 0.5)\n  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n"
          "  network_SendRequestNetworkIntroStage(0)\n  EventCommandBase_SetCommonParameter(1, 0.5, 0.0)\n"
          "  network_SendRequestNetworkIntroStage(1)\n  EventCommandBase_SetCommonParameter(2, 4.5, 0.0)\n"
          "  network_SendRequestNetworkIntroStage(2)\n  EventCommandBase_SetCommonParameter(3, 5.0, 0.0)\n";
      add(files, folder + id + ".luac", chunkBytes(blockingEvent(id, body), id), SampleUse::kNamed,
          folder + group + ".luac");
    }
    // Each uncovers the screen the game clear covered (over half a second,
    // the next command waiting for it), then tells the stage rules that the
    // victory is shown: the result comes up over the arena.
    for (const char* id : sample::kArenaVictoryEvents) {
      const std::string body =
          "  system_startFade(0, 0, {0, 0, 0}, 0.5)\n  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n"
          "  common_setCommandHoldFlag()\n"
          "  network_SendRequestNetworkVsResult()\n  EventCommandBase_SetCommonParameter(1, 0.0, 0.0)\n";
      add(files, folder + id + ".luac", chunkBytes(seamlessEvent(id, body), id), SampleUse::kNamed,
          folder + group + ".luac");
    }
  }
  add(files, database + "set/" + sample::kEventMapSet + ".bin", eventMapSetFile());
  add(files, database + "set/basecamp.bin", basecampSetFile());
  add(files, database + "set/event.bin", eventListFile());
  addEventScripts(files, database + "set/event.bin");
  add(files, gameRules, gameRuleFile());
  add(files, database + "stage/stage_select.bin", stageSelectFile());
  // How many map files the stage area cache keeps per stage: (set name,
  // count) rows of "StageCacheNum". Its controller asks for it once the game
  // task runs, after the boot's steps.
  std::vector<std::string> cacheRows;
  std::vector<KeyedCell> cacheCells;
  for (const std::string set : {kStages[0].setName, kStages[1].setName, kStages[2].setName, kStages[3].setName,
                                 sample::kAnotherBattleSet}) {
    cacheRows.push_back(set);
    cacheCells.push_back(s(set));
    cacheCells.push_back(i(3));
  }
  add(files, database + "system/cache.bin", cellFile({{"StageCacheNum", {"name", "count"}, cacheRows, cacheCells}}),
      SampleUse::kLate);
  add(files, database + "stage/stage_text.bin", storyTextFile());
  add(files, database + "stage/another_text.bin", anotherTextFile());
  add(files, database + "stage/vask_stage_event_textlist.bin", eventTextListFile());
  add(files, "resource/common/parameter/result/result_table.bin", resultFile());
  add(files, database + "level/difficultycalcdata.bin", difficultyFile());
  add(files, database + "level/enemy_new.bin", enemyFile());
  add(files, database + "mission/sidemission_data.bin", sideMissionFile());
  add(files, database + "tutorial/tutorial_data.bin", tutorialFile());
}

}  // namespace ovn::test::detail
