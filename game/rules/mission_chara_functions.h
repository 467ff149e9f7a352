#pragma once
// The mission-script functions that act on characters and actors: each
// adds one or more posting steps (key 0, no delay, tag
// "ControlCommandSimple") to every control of the label; arguments 1 and 2
// are the mission and the control label, the list gives the arguments
// after them and the payload ("#x" the name id of x; U, I, F, B the first,
// second, float and byte lists). Nothing is made without the host, and a
// notice is left for a mission or control that does not exist.
//
// Actors and gauges (category 512):
//   AddCommandLoadActorRequest(names, flag)     request 180076 -> 180077 U [#each] B [flag], at position 0
//   AddCommandSetNpGaugeRaiseRate()             180060          (rate 0)
//   AddCommandActorSetNpGaugeRaiseRate(r)       180060 F [r]
//   AddCommandSetDriveGaugeRaiseRate()          180061          (rate 0)
//   AddCommandActorSetDriveGaugeRaiseRate(r)    180061 F [r]
//   AddCommandActorSetNpGaugeDecreaseRate(r)    180062 F [r]; ...DriveGaugeDecreaseRate(r) 180063
//   AddCommandActorRequsetFillupNpGauge()       180064; ...FillupDriveGauge() 180065
//   AddCommandActorSetEnableNpGauge(b)          180096 B [b]; ...DriveGauge 180097, ...Overdrive
//                                               180098, ...DriveUltimate 180099, ...Ultimate 180100
//   AddCommandActorSetEnableReiju(b)            180094 B [b]; ...EnableCharmSkill(b) 180095
//   AddCommandSetCharaRampageLevel(ch, level)   180082 U [#ch, level]
//   AddSetCharaGimmickBufCommand(ch, kind)      180083 U [#ch, kind]
//   AddCommandSetCharaBehavior(ch, n)           180105 U [#ch, n]   (no receiver)
//   AddCommandSetCharaBehaviorSentry(ch, b)     180106 U [#ch] B [b] (no receiver)
//   AddCommandSetCharaWithminonFlag(ch, b)      180112 U [#ch] B [b] (no receiver)
// Characters of the territory (category 1024):
//   AddCommandAppearCharacter(ch, area)         200043 U [#ch, #area]
//   ...WithHp(ch, area, hp)                     200043 U [#ch, #area] F [hp]
//   ...WithSpawnPoint(ch, area, point)          200043 U [#ch, #area, #point]
//   AddCommandDisappearCharacter(ch)            200044 U [#ch]
//   AddCommandTranslateCharacter(ch, areas, a, b, c)   200013 U [#ch, #each area] F [a, b, c]
//   AddCommandTranslateCharacter2(ch, t, a, b, c)      200013 I [1] U [#ch, #t] F [a, b, c]
//   AddCommandTranslateCharacter3(ch, n, a, b, c)      200013 I [2, n] U [#ch] F [a, b, c]
//   AddCommandTranslateBoss(ch)                 200013 I [1] U [#ch, #lead] F [20, 20, 0] B [1]
//   AddCommandEscapeChara(ch, a, b)             200013 U [#ch, 0] F [a, a, b]
//   AddCommandAbsEscapeChara(ch)                200016 U [#ch]
//   AddCommandSetCharaWithdrawMode(ch, mode, v) 200063 U [#ch, mode] F [v]
//   AddCommandImmidiateWithdraw(ch, mode)       200063 U [#ch, mode] F [-1]
//   AddCommandResetCharaWithdrawMode(ch)        200063 U [#ch]
//   AddCommandSetCharaStalemate(ch, v)          200019 U [#ch] F [v]
//   AddCommandSetCharaStrength(ch, n)           200025 U [#ch] I [n]
//   AddCommandSetIgnoreCharaForAreaAggressor(ch)  200025 U [#ch] I [-1]
//   AddCommandSetCharaHpDecrementCoefficient(ch, c)  200054 U [#ch] F [c]
//   AddCommandResetCharaHpDecrementCoefficient(ch)   200055 U [#ch]
//   AddCommandSetCharaDefeatFlag(ch)            200158 U [#ch]
//   AddCommandHealCharasHpInMasterArea()        200156 U [#master] F [1], one per roster master (301, 302)
//   AddCommandAppearPlant(p), AddCommandResetNoSpawnFlag(p)  200026 U [#p] (one function)
//   AddCommandSetInfinitySpawnFlag(s, b)        200154 U [#s] B [b]
//   AddCommandStackHeroInPlant(p, hero)         200033 U [#p, #hero]
//   AddCommandLounchPlantMobSpawner(p, n, v)    200034 U [#p] I [n] F [v]
//   AddCommandSetCharaGimmickSpanwer(ch, s)     200056 U [#ch, #s]
//   AddCommandStartCharaGimmickSpanwer(ch)      200057 U [#ch]
//   AddCommandSetCharaRemoteAttackTarget(ch, t) 200064 U [#ch, #t]
//   AddCommandStartCharaRemoteAttack(ch, a, n, b)  200065 U [#ch, n] F [a, b]
//   AddCommandFireRemoteAttackFromChara(ch, t, p)  200128 U [#ch, #t] F [p]
//   AddCommandFireRemoteAttackFromArea(x, area, p) 200128 U [0, #area] F [p] (x never sent)
//   AddCommandSetCannonAttackTarget(c, t)       200066 U [#c, #t]
//   AddCommandStartCannonAttack(c, a, n, b)     200067 U [#c, n] F [a, b]
//   AddCommandSetGitaiParam(ch, a, b, v, n)     200068 U [#ch, #a, #b, n] F [v]
//   AddCommandStartGitai(ch, a, b)              200069 U [#ch, #a, #b]
//   AddCommandSetDoukaParam(ch, a, b)           200081 U [#ch, #a, #b] B [0]
//   AddCommandAbsDouka(ch, a)                   200081 U [#ch, #a, 0] B [1]
//   AddCommandStartDoukaTurn()                  200082
//   AddCommandStartDouka(ch, turns, outcomes, interval)  200083 U [#ch, turns, outcomes] F [interval]
//   AddCommandStartKenkyo(k, area, ch, v)       200152 U [#area, #ch, #k] F [v], then
//                                               {512, 180026} U [#k, #ch] B [v >= 0]
//   AddCommandAppearAuctritus(ch)               200027 U [#ch]
//   AddCommandShiftPartiallyDestroyedAuctritus(ch, p)  200028 U [#ch], then 200026 U [#p]
//   AddCommandShiftCompletelyDestroyedAuctritus(ch)    200028 U [#ch]
// Other receivers:
//   AddCommandAppearBoss(ch, area), ...WithSpawnPoint(ch, area, point):
//     k = the host's findRoleCharaId(#ch); the event "en_ch004_01.event" for
//     k -1, else field 5 of k's hero entry of the stage table's key for k
//     (none when empty). With an event: at position 0 the request {32,
//     100035 -> 100037} U [#event, #ch, #area] I [k], and the event manager
//     loads the event (kind 3) with k's BGM; then 200043 U [#ch, #area,
//     #point or 0].
//   AddStopMinionSpawnCommand(s)                {16, 80028} U [#s] B [0]
//   AddCommandInitializeAuctritus(ch, b)        {4, 40076} U [#b, #lead, #ch]
//   AddCommandFinalizeAuctritus()               nothing
//   AddCommandSetCharaJobType(ch, job)          {2048, 220009} U [job, #ch] I [k], then for a row of
//                                               the JobTypeTable {512, 180114} I [1, style] U [#ch,
//                                               text1, text2 ("DEFAULT" as 0)] B [text1, text2 not
//                                               "NONE"], else {512, 180115} I [1] U [#ch]
//   AddCommandClearCharaJobType(ch, job)        {2048, 220010} U [job, #ch] I [k], then 180115
//   AddSetSuitenNikoBufCommand(ch, x)           180083 U [#ch, 0], then 200019 U [#ch] F [1] unless ch
//                                               is the lead
//   AddResetSuitenNikoBufCommand(ch, x)         180084 U [#ch, 0], then 200019 U [#ch] F [0] likewise
//   AddCommandPanishMaster(ch)                  200044 U [#ch], 180095 B [0], 180094 B [0]
//   AddCommandReturnMaster(ch, area, point)     200043 U [#ch, #area, #point], 180095 B [1], 180094 B [1]
//   AddCommandSetGameOverTriggerText(text)      {2048, 220083} U [#text] (no receiver)
//
// Threads: the script thread (the task tree's).

struct lua_State;

namespace vask {

// Defines the functions above as globals of state.
void registerMissionCharaFunctions(lua_State* state);
// "AddCommandHealCharasHpInMasterArea", which the summary updates begin with.
void addCommandHealCharasHpInMasterArea(const char* mission, const char* control);

}  // namespace vask
