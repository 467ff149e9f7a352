#pragma once
// The mission-script functions that assign a stage's situation texts and
// play its subtitle rotations. Each makes a posting step of category 1024
// (2048 for the subtitles) for every control of the label, attached to it
// (the rotation's play at position 0); none without the host, and a notice
// for a mission or control that does not exist. Texts travel as name ids;
// an empty text is 0.
//
//   Area situations (mission, control, area, text, text2, number, number2):
//   {1024, 200046} U [situation, #area, #text, #text2, number] I [side,
//   number2]: Get 1 side 1, Protect 2 side 1, Alert 3, Danger 4,
//   StartFight 7 side -1. AddAssignRemoteAttackAreaTextCommand(mission,
//   control, area, text, text2): U [13, #area, #text, #"DEFAULT", 1,
//   #text2] I [-1, -1].
//   Character situations (mission, control, chara, text, text2, number,
//   number2): {1024, 200045} U [situation, #chara, 0, #text, #text2, number]
//   I [number2]: Warning 0, Alert 1, Danger 2, Translate 6, Appear 7,
//   Defeated 9, Withdraw 10, TempWithdraw 11, MeetPlayer 13, StartFight 16,
//   AttackArea 17, ReadyAttackArea 18, EndAttackArea 19, Leave 21.
//   AddAssignCharaMeetsCharaTextCommand(mission, control, chara, other,
//   text, number): U [15, #chara, #other, #text, 0, 0] I [number].
//   Clears: 200047 U [number, #area], 200048 U [number, #chara], 200049;
//   auto-text stops: 200050 U [#area] or B [1], 200051 U [#chara] or B [1].
//   AddRegisterSubtitleRotationTextCommand(mission, control, texts, key):
//   at once (mission and control unused), the host's rotation of key gets
//   each text as the stage text control resolves it (a key registered
//   before keeps its texts); the event manager gets the key and texts too.
//   AddPlaySubtitleCommandRotation(mission, control, key): the rotation's
//   next line (stage_text_ctrl.h), skippable when the control's skip was
//   enabled before. AddCommandOverwriteSubtitleType(mission, control, name,
//   kind): {2048, 220135} U [#name, 0 for kind 1, 1 for 2, else 2].
//
// Threads: the script thread (the task tree's).

struct lua_State;

namespace vask {

// Defines the functions above as globals of state.
void registerMissionTextFunctions(lua_State* state);

}  // namespace vask
