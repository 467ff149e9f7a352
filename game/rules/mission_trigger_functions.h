#pragma once
// The mission-script functions that make a mission wait on the stage: the
// triggers that start a control and the conditions of a control's blocks.
// Arguments 1 and 2 are the mission and the control label; the lists below
// give the arguments after them and the payload ("#x" the name id of x;
// U, I, F, B the first, second, float and byte lists).
//
// Nothing is made without the host; a trigger or condition for a mission
// or a control that does not exist is not made, with a notice ("MissionError:
// no mission M for C", "MissionError: no control M/C").
//
// Request triggers (a watch of the mission, keyed by the mission's next
// trigger key; answered with request + 1 by the territory, category 1024,
// unless named):
//   AddCharaHpLowerTrigger(chara, ratio)       200146 U [#chara] F [ratio]
//   AddCharaExistsAreaTrigger(chara, area)      200122 U [#chara, #area]
//   ...WithSectorRank(chara, area, rank)        200122 U [#chara, #area] I [rank]
//   ...WithFightState(chara, area, state)       200122 U [#chara, #area, state]
//   AddCharaExistsAreaOnceTrigger(chara, area)  200132 U [#chara, #area]
//   AddGetAreaTrigger(area, by)                 200148 U [#area, #by] I [1, -1, -1]
//   AddGetAreaTriggerWithSectorRank(area, rank, by)  I [1, rank, -1]
//   AddGetAreaTriggerByCount(count)             U [#"EVERYVALUE" x2] I [1, -1, count]
//   AddLoseAreaTrigger(area)                    U [#area, #"EVERYVALUE"] I [2, -1, -1]
//   AddGetMultiAreasTrigger(areas)              200116 U [#each area]
//   AddAreaProtectedTrigger(area)               200150 U [#area] I [1]
//   AddDisativeMagicBaseTrigger(base)           {256, 160001} U [#base]
//   AddTriggerCharaMeet(a, b, area)             200120 U [#a, #b, #area]
//   AddTriggerCharaMeetOnce(a, b, area)         200130 U [#a, #b, #area]
//   AddTriggerCharaMeetExtended(a, b, area, owner, rank)
//                                               200130 U [#a, #b, #area] I [owner, rank]
//   AddDefeatCharaTrigger(by, chara)            200124 U [#by, #chara]
//   AddDefeatCharaTriggerByCharaId(id)          200124 I [id]
//   AddDefeatCharaTriggerWithFlag(by, chara)    200126 U [#by, #chara]
//   AddDefeatAllCharaTrigger()                  200134
//   AddLeaveCharaTrigger(chara)                 200138 U [#chara]
//   AddDefeatPlantWithChildrenTrigger(plant)    200142 U [#plant]
//   ...WithFlag(plant)                          200144 U [#plant]
//   AddSpawnedByGimmickSpawnerTrigger(spawner, chara)  200109 U [#spawner, #chara]
//   AddDefeatCharaCountTrigger(count, by)       200140 U [count, #by]
//   AddGitaiUnmaskedTrigger(gitai, state)       200072 U [#gitai, state]
//   AddDefeatGitaiTrigger(gitai, state)         200074 U [#gitai, state]
//   AddLoseAreaByGitaiTrigger(gitai, state)     200076 U [#gitai, state]
//     (each ...WithCharaName(gitai, state, chara) adds #chara to U)
//   AddTriggerEnableStartDouka(chara, turn, outcomes)  200084 U [#chara] I [turn, outcomes]
//   AddTriggerStartedDouka(...)                 200086, AddTriggerEndDouka(...) 200088
//   AddTriggerEndDoukaEx(chara, turn, outcomes, outcome)  200088 U [#chara, outcome] I [...]
//   AddTriggerVirusBrokenNum(count)             {256, 160010} U [count]
//   AddTriggerAllVirusBroken()                  {256, 160008}
//   AddTriggerChargedSpawn()                    200118
//   AddDefeatReachKOCount(count, unused)        {256, 160025} U [count] (battle scene)
//   AddTriggerReachSummryTimer(seconds)         {2048, 220079} U [seconds]
//   AddTriggerAccessTimeForChara(charas, s)     200090 U [#each] F [s] B [1]
//   AddTriggerLeaveTimeForChara(charas, s)      200090 U [#each] F [s] B [0]
//   AddAreaAccessTimeTriggerForStealthTimeBomb(bomb, area, s)  200092 U [#bomb, #area] F [s] B [1]
//   AddAreaLeaveTimeTriggerForStealthTimeBomb(bomb, area, s)   ... B [0]
// Conditions (of the control, keyed by its next numbered trigger key,
// answered at once with B [truth]):
//   AddConditionAreaSide(area, side)            200114 U [#area] I [side]
//   AddConditionCharaDefeated(chara, mode)      200136 U [#chara, mode]
//   AddConditionMissionCleared(mission, result) {256, 160013} U [#mission, result]
//   AddConditionMagicBaseStopping(base, on)     {256, 160003} U [#base] B [on]
//   AddConditionPlayerCharaId(id)               {256, 160027} I [id]
// Listening triggers (scope key 0; fired by a message whose payload equals
// the stored one, list for list):
//   AddTriggerHitEventCollision(collision)      {4, 40089} U [#collision] B [1]
//   AddTriggerAuctritusBrokenArmArmorLeft/Right, ...DownByBrokenLeftArm/
//   RightArm/Head, ...RaiseUpForDown(name)      {16, 80013-80018} U [#name] B [1]
//   AddTriggerRemoteAtatckedArea(area)          {256, 160017} U [#area] B [1]
//   AddTriggerFireUltimate()                    {512, 180005} B [1]
//   AddTriggerFillDriveGauge(), ...FireDriveUltimate(), ...SpendDriveGauge(),
//   ...ShiftOverdrive()                         {512, 180101-180104} B [1]
//   AddKenkyoEndTrigger(kenkyo, chara, n)       {512, 180027} U [#kenkyo, #chara, n == 1] B [1]
//   AddTriggerReachTimeLimit()                  {2048, 220077}, any payload
// Time:
//   AddTriggerTimeWait(seconds)                 a keyed TimeWaitTrigger (tag
//                                               "ControlCommandTimeWait"), fired once
//                                               its elapsed time exceeds seconds
//
// Threads: the script thread (the task tree's).

struct lua_State;

namespace vask {

// Defines the functions above as globals of state.
void registerMissionTriggerFunctions(lua_State* state);

}  // namespace vask
