#pragma once
// The mission-script functions that play events and music, switch
// gimmicks, doors, sub-areas and load groups, act on areas and sectors, and
// end the stage. Arguments 1 and 2 are the mission and the control label;
// the list gives the arguments after them, the steps made and their
// payloads, as in mission_hud_functions.h ("plain": the current phase;
// "group g": position g). Nothing is made without the host, and a notice is
// left for a mission or control that does not exist.
//
// Events (category 32, group 0)
//   AddCommandPlayAEvent(event, second, third)  100036 -> 100037 U [#event, #second, #third]
//   AddCommandPlayBEvent(name)                  100029 -> 100031 U [#name]; ...Quick 100030 -> 100031
//   AddCommandPlayBEventGroup(group), ...Quick: one such step per name of
//       the event sequence database's group, in index order, empty names
//       skipped; when one was made and the last name's id is not 0, the host
//       keeps {last name's id, #group} as a stage-starting event
//   AddCommandPlayCharaEncounterEvent(role, second): 100035 -> 100037 U
//       [#event, #role, #second]; the event is text 2 of the role
//       character's hero entry (its costume from the host's stage table),
//       loaded at once (kind 3)
//   AddCommandShortSpAttackEvent(role): 100035 -> 100037 U [#event, #role,
//       0] I [character]: text 4 of the entry, else text 0, loaded at once
//       (kind 1); nothing for an unknown role or an entry without either
//   AddCommandReserveAEvent(event, key): the event loaded at once (kind 3), no step
//   AddCommandSetEnableEncountEvent(role, on)   plain 100034 U [#role] B [on]
// Sound and scene (plain)
//   AddCommandChangeStageBgm(cue, a, b, c)      ControlCommandPlayStageBgm
//   AddCommandRevertStageBgm()                  {1, 77}
//   AddCommandChangeSceneEffect(kind)           {2, 20024} U [kind]
//   AddCommandSetActiveMapLoadGroup(group, on)  {2, 20026} U [group] B [on]
// Gimmicks, doors, areas and sectors (plain)
//   AddCommandSetActiveGimmick(name, on)        {4, 40022} U [#name] B [on]
//   AddCommandSetActiveGimmickByKind(kind, on)  {4, 40023} I [kind] B [on]
//   AddCommandActivateMagicBase(name)           {4, 40024} U [#name] B [1]
//   AddCommandControlDoor(name, open)           {4, 40081} U [#name] B [open]
//   AddCommandActivateSubArea(area, index, on)  {16, 80024} U [#area] I [index] B [on]
//   AddCommandActivateAreaReijuWarp(area)       {512, 180093} U [#area] B [1]
//   AddCommandActivateAllAreaReijuWarp(): the same for every target the
//       host's area tags for events name, in order
//   AddCommandSetAreaRoleType(area, type)       {2048, 220007} U [type, #area]; ...Clear... 220008
//   AddCommandRegisterIgnoreArea(area, second)  {1024, 200031} U [#area, #second]
//   AddCommandClearIgnoreArea(area) 200032; AddCommandSetAreaHpDecrementCoefficient(area, c)
//       200053 U [#area] F [c]; AddCommandResetAreaHpDecrementCoefficient(area) the same F [1]
//   AddCommandBreakSector(area) 200058; AddCommandStartJamming() 200059;
//   AddCommandStopJamming() 200060; AddCommandClearAreaJamming(area) 200061 U [#area]
// Stage end
//   AddCommandEndSequence()                     group 0 {1, 10} -> 11
//   AddCommandGameClearEffect()                 (mission_script_functions.h)
//   AddCommandGameOverEffect()                  group 0 {2048, 220118} -> 220119
//   AddCommandStartChallengeMission()           plain {256, 160031} U [0], only when the
//       host's challengeMissionsDisabled() is clear;
//   AddCommandStartRandomChallengeMission()     U [1], only when it is set
//   AddCommandStopGame(): nothing
//
// Threads: the script thread (the task tree's).

#include "engine/core/simple_string.h"
#include "game/rules/message_control_trigger.h"

struct lua_State;

namespace vask {

// Changes the stage music when it starts: playStageBgm (game/sound/bgm.h)
// with the cue and the three values, which posts {1, 63} with the cue's
// name id (a null cue is asked for, posting nothing). It only calls: it
// never holds its phase.
class ControlCommandPlayStageBgm final : public MessageControlTrigger {
public:
  ControlCommandPlayStageBgm(const char* cueName, float a, float b, float c);
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

private:
  ovn::SimpleString cueName_;
  bool hasCue_;
  float values_[3];
};

// Defines the functions above as globals of state.
void registerMissionStageFunctions(lua_State* state);

}  // namespace vask
