/*
 * Binds the enemy family's script names to small functions that turn each call into a pushed
 * command or a change to the last one. The event system later validates, starts and updates the
 * commands; most of them hand their work to the static calls of EventEnemy, while the minion
 * commands send game messages instead. Team commands work on a team actor of the current event
 * task: the script function registers it when called, and the command looks it up again by name or
 * name id when it runs. Values from the script are cleaned on the way in, so the steps that run
 * later can rely on finite numbers where they compute with them.
 */
#include "game/event/command/event_command_enemy.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/event/command/event_command_table.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_enemy.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Registration and lookup must both use this actor kind, or a command would not find the team its
// script function registered.
constexpr std::int32_t kTeamKind = 10;

// NaN and both infinities become 0; finite values, negative ones included, pass unchanged, so a
// caller that needs a range must check it itself.
float eventCommandEnemyFiniteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

// A script's float as an integer value, 0 when it is not finite or out of
// range.
std::int32_t toInt(float value) {
  // The upper bound is 2^31, one above the largest int32, so it is excluded with >=; the lower
  // bound is the smallest int32 itself and stays allowed. Converting a float outside this range to
  // an integer is undefined behaviour, so the test has to come before the cast.
  if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f) return 0;
  // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<std::int32_t>(value);
}

// Null without a current task or without such an actor. The team commands call this at each use
// and keep only the name, never the pointer, so a team that has gone since shows up as null.
EventActor* findTeam(const char* name) {
  EventTask* task = EventCommandBase::currentTask();
  return task ? task->findActorByName(kTeamKind, name, -1) : nullptr;
}

// Registers the team actor of name on the current task (made when the
// event has none of that name) so that the task releases it with itself.
EventActor* registerTeam(const char* name) {
  // A null name becomes the empty text, just as in the constructors of the team commands, so both
  // sides still mean the same actor.
  EventTask* task = EventCommandBase::currentTask();
  return task ? task->registerActor(kTeamKind, name ? name : "", -1, 0) : nullptr;
}

// Forwards the arguments unchanged (the cast does what std::forward does) and drops the new
// command's pointer. Functions that must set fields afterwards call pushNewCommand themselves.
template <class Command, class... Args>
void push(const char* tag, Args&&... args) {
  pushNewCommand<Command>(tag, static_cast<Args&&>(args)...);
}

// ---- Script functions ----

void enemyWakeUp(const char* name) {
  push<EventCommandEnemy_NoEffect>("EventCommandEnemy_WakeUp", 0, name);
}
void enemySleep(const char* name) { push<EventCommandEnemy_NoEffect>("EventCommandEnemy_Sleep", 1, name); }
void enemySpawn(const char* name) {
  // The kind number passed here also picks the word that EventCommandEnemy_Named::start echoes, so
  // 2 must stay the spawn and 3 the spawn stop.
  push<EventCommandEnemy_Named>("EventCommandEnemy_Spawn", 2, name, &EventEnemy::spawn);
}
void enemyStopSpawn(const char* name) {
  push<EventCommandEnemy_Named>("EventCommandEnemy_StopSpawn", 3, name, &EventEnemy::stopSpawn);
}
void enemySetVisible(bool visible) {
  // The filter -1 selects the plain call in EventCommandEnemy_SetVisible::start; the _ex function
  // shares the class and passes the script's own filter.
  push<EventCommandEnemy_SetVisible>("EventCommandEnemy_SetVisible", 4, visible, -1);
}
void enemyDeleteAll(const char* area) { push<EventCommandEnemy_DeleteAll>("EventCommandEnemy_DeleteAll", area); }
void enemyDelete(const char* name) {
  push<EventCommandEnemy_Named>("EventCommandEnemy_Delete", 6, name, &EventEnemy::deleteUnit);
}
void enemyKillAll(const char* area) {
  push<EventCommandEnemy_Area>("EventCommandEnemy_KillAll", 7, area, &EventEnemy::killAll);
}
void enemyKill(const char* name) {
  push<EventCommandEnemy_Named>("EventCommandEnemy_Kill", 8, name, &EventEnemy::killUnit);
}
void enemyWithdrawAll(const char* area) {
  push<EventCommandEnemy_Area>("EventCommandEnemy_WithdrawAll", 14, area, &EventEnemy::withdrawAll);
}
void enemyWithdraw(const char* name) {
  push<EventCommandEnemy_Named>("EventCommandEnemy_Withdraw", 15, name, &EventEnemy::withdrawUnit);
}
void enemyPlayMotionCommand(const char* name, const char* motion, float wait) {
  push<EventCommandEnemy_PlayMotionCommand>("EventCommandEnemy_PlayMotionCommand", name, motion, wait);
}
void enemyStopMotionCommand(const char* name) {
  push<EventCommandEnemy_Named>("EventCommandEnemy_StopMotionCommand", 10, name, &EventEnemy::stopMotionCommand);
}
void deleteReadyEnemy(const char* area) {
  push<EventCommandEnemy_Area>("EventCommandEnemy_DeleteReadyEnemy", 11, area, &EventEnemy::deleteReady);
}
void setEnemyHp(const char* name, std::int32_t percent) {
  push<EventCommandEnemy_SetEnemyHp>("EventCommandEnemy_SetEnemyHp", name, percent);
}
void spawnAscEnemy(const char* area) {
  push<EventCommandEnemy_NoEffect>("EventCommandEnemy_SpawnAscEnemyInEnemyArea", 19, area);
}
void enemySetPos(const char* name, Vector4 position) {
  push<EventCommandEnemy_SetEnemyPos>("EventCommandEnemy_SetEnemyPos", name, position);
}
void enemySetRot(const char* name, Vector4 rotation) {
  push<EventCommandEnemy_SetEnemyRot>("EventCommandEnemy_SetEnemyRot", name, rotation);
}
void setSubAreaActive(const char* area, const char* subArea, bool active) {
  push<EventCommandEnemy_SetSubAreaActive>("EventCommandEnemy_SetSubAreaActive", area, subArea, active);
}
void callPlayerGuard() {
  // This action needs no unit, so the lambda ignores the name it is given. Kind 20 has no word in
  // the switch of the start method, hence nothing is echoed.
  push<EventCommandEnemy_Named>("EventCommandEnemy_CallPlayerGuard", 20, nullptr,
                                [](const char*) { EventEnemy::callPlayerGuard(); });
}
void setControlModeId(const char* name, std::int32_t mode) {
  push<EventCommandEnemy_ChangeControlModeId>("EventCommandEnemy_ChangeControlModeId", name, mode);
}

void addEventEnemyTeam(const char* team, const char* secondName, std::int32_t members, Vector4 position, float spread,
                       Vector4 lookAt, std::int32_t camp) {
  (void)secondName;  // kept by the team in other builds; nothing reads it
  // Without a task there is no owner for the team actor, so neither the actor nor the command is
  // made.
  if (!EventCommandBase::currentTask()) return;
  EventActor* actor = registerTeam(team);
  // The member count is set while the script function runs, ahead of the command's validate, which
  // waits for the actor to become valid and only then places the team.
  if (actor && actor->kind() == kTeamKind) actor->setMemberCount(members);
  push<EventCommandEnemy_AddEventEnemyTeam>("EventCommandEnemy_AddEventEnemyTeam", team, position, spread, lookAt,
                                            camp);
}

void teamFloatDamageStart(const char* team, Vector4 position, float a, float b, float c) {
  // Registering comes first so that the command finds the team when it starts, even if the script
  // never added one of that name.
  registerTeam(team);
  auto* command = pushNewCommand<EventCommandEnemy_TeamAction>(
      "EventCommandEnemy_TeamEventFloatDamageStart", 23, EventCommandEnemy_TeamAction::kFloatDamage, team);
  // The constructor takes only kind, action and team, so the remaining values are written into the
  // pushed command here, before its start reads them.
  if (!command) return;
  command->position_ = position;
  command->floatValue1_ = eventCommandEnemyFiniteOr0(a);
  // The second and third values stay floats until start turns them into integers with toInt.
  command->floatValue2_ = eventCommandEnemyFiniteOr0(b);
  command->floatValue3_ = eventCommandEnemyFiniteOr0(c);
}

void teamDeadStart(const char* team) {
  registerTeam(team);
  push<EventCommandEnemy_TeamAction>("EventCommandEnemy_TeamEventDeadStart", 24, EventCommandEnemy_TeamAction::kDead,
                                     team);
}

void teamShow(const char* team, bool visible) {
  registerTeam(team);
  auto* command = pushNewCommand<EventCommandEnemy_TeamAction>("EventCommandEnemy_TeamEventShow", 28,
                                                               EventCommandEnemy_TeamAction::kShow, team);
  // The visibility is not a constructor argument either and has to be set before the command
  // starts.
  if (command) command->visible_ = visible;
}

void teamSpawnStart(const char* team) {
  registerTeam(team);
  push<EventCommandEnemy_TeamAction>("EventCommandEnemy_TeamEventSpawnStart", 32,
                                     EventCommandEnemy_TeamAction::kSpawn, team);
}

void teamPlayMotionCommand(const char* team, const char* motion, float maxDelay) {
  registerTeam(team);
  push<EventCommandEnemy_TeamPlayMotionCommand>("EventCommandEnemy_TeamPlayMotionCommand", team, motion, maxDelay);
}

void deleteWayPointByType(const char* area, std::int32_t type) {
  push<EventCommandEnemy_NoEffect>("EventCommandEnemy_DeleteWayPointByType", 25, area, type);
}
void drawAllHero(bool visible) { push<EventCommandEnemy_DrawAllHero>("EventCommandEnemy_DrawAllHero", visible); }
void setVisibleEx(bool visible, std::int32_t filter) {
  push<EventCommandEnemy_SetVisible>("EventCommandEnemy_SetVisibleEx", 27, visible, filter);
}
void titanChangeAura() { push<EventCommandEnemy_NoEffect>("EventCommandEnemy_TitanBrannocChangeAura", 29); }
void titanStandUp() { push<EventCommandEnemy_NoEffect>("EventCommandEnemy_TitanBrannocStandUp", 30); }
void setCampsForEnemy(std::int32_t camp) {
  push<EventCommandEnemy_NoEffect>("EventCommandEnemy_SetCampsForEnemy", 33, nullptr, camp);
}
void coreDeadStart() { push<EventCommandEnemy_NoEffect>("EventCommandEnemy_CoreDeadStart", 34); }

void appearMinion(const char* unit, Vector4 position, Vector4 lookAt, std::int32_t count, bool immediate) {
  push<EventCommandEnemy_AppearMinion>("EventCommandEnemy_AppearMinion", unit, position, lookAt, count, immediate);
}
void appearMinionContinueState(bool flag) {
  // This and the two functions below change the command pushed last, and only if it is a minion
  // appearance. A script therefore calls them directly after enemy_appearMinion; with another
  // command pushed in between they do nothing. They must also come before that command starts,
  // because its start copies the fields into the message.
  if (EventCommandEnemy_AppearMinion* last = EventCommandEnemy_AppearMinion::last()) last->continueState_ = flag;
}
void appearMinionSpawnRange(float range) {
  if (EventCommandEnemy_AppearMinion* last = EventCommandEnemy_AppearMinion::last()) {
    // A range that is not finite becomes -1 here, not the 0 that other script floats fall back to.
    last->spawnRange_ = std::isfinite(range) ? range : -1.0f;
  }
}
void appearMinionModelType(std::int32_t type) {
  if (EventCommandEnemy_AppearMinion* last = EventCommandEnemy_AppearMinion::last()) last->modelType_ = type;
}
void disappearMinion(const char* unit, bool flag) {
  push<EventCommandEnemy_DisappearMinion>("EventCommandEnemy_DisappearMinion", unit, flag);
}

}  // namespace

// ---- The base ----

bool EventCommandEnemyBase::validate() {
  if (!EventCommandBase::validate()) return false;
  const EventEnemy* enemies = EventEnemy::getInstance();
  // Without the sub-task the check passes, so the event is not held for something that does not
  // exist. With it, the answer is false until the sub-task has reached its started state.
  return !enemies || enemies->state() == EventSubTask::kStateStarted;
}

void EventCommandEnemy_Named::start() {
  if (action_) action_(getTargetName());
  // The unit's fate as the flow's steps tell it (the motion stop says nothing).
  const char* verb = nullptr;
  switch (kindIndex_) {
    case 2: verb = "spawned"; break;
    case 3: verb = "spawns no more"; break;
    case 6: verb = "deleted"; break;
    case 8: verb = "killed"; break;
    case 15: verb = "withdrawn"; break;
    default: break;
  }
  // Tells what was asked for, not what came of it: the action's result is not looked at.
  if (verb) echoStep("event enemy: %s %s", targetName_.c_str(), verb);
}

void EventCommandEnemy_Area::start() {
  if (action_) action_(areaName_.c_str());
}

// ---- Deleting everything ----

void EventCommandEnemy_DeleteAll::start() {
  // Hashed once, on the first start, and kept. The area name is compared by its id, so "ALL" is a
  // reserved word here and cannot name a single area.
  static const std::uint32_t kAllId = ovn::crc32String("ALL");
  if (ovn::crc32String(areaName_.c_str()) == kAllId) {
    EventEnemy::deleteEverything();
    // Gives the deletion some frames before the event goes on. Were the count 3, update would
    // return false three times and true on the fourth call.
    framesLeft_ = kAllFrames;
    return;
  }
  EventEnemy::deleteAll(areaName_.c_str());
  // With no frames left, the first update ends the command.
  framesLeft_ = 0;
}

bool EventCommandEnemy_DeleteAll::update(float) {
  if (framesLeft_ <= 0) return true;
  --framesLeft_;
  return false;
}

// ---- Unit control ----

void EventCommandEnemy_SetVisible::start() {
  // Filter 0 already goes to the extended call; only negative values take the plain one, also when
  // they come from enemy_setVisible_ex.
  if (filter_ < 0) {
    EventEnemy::setVisible(visible_);
  } else {
    EventEnemy::setVisibleEx(visible_, filter_);
  }
}

void EventCommandEnemy_PlayMotionCommand::start() {
  // Without the manager nothing is played and no error is reported; update makes the same test and
  // ends the command at once.
  if (!EventEnemy::managerExists()) return;
  if (EventEnemy::hasMotionCommand(getTargetName(), motionName_.c_str())) {
    EventEnemy::playMotionCommand(getTargetName(), motionName_.c_str());
    return;
  }
  char text[64];
  // The text is cut to 63 characters when the two names are long.
  std::snprintf(text, sizeof text, "MotionCommand [%s|%s] is not exist", targetName_.c_str(), motionName_.c_str());
  reportError(text);
}

bool EventCommandEnemy_PlayMotionCommand::update(float) {
  if (!EventEnemy::managerExists()) return true;
  // The end of the motion finishes the command even when the wait time has not passed yet.
  if (!EventEnemy::isMotionCommandPlaying(getTargetName(), motionName_.c_str())) return true;
  // Written as a negated comparison so that NaN counts as no limit, like 0 and negative values:
  // the command then waits for the motion to end.
  if (!(waitTime_ > 0.0f)) return false;
  // With a wait time of 2 the command is done once the timer is above 2. The motion is not stopped
  // here and may play on while the event continues.
  return timers().time(1) > waitTime_;
}

bool EventCommandEnemy_PlayMotionCommand::onSkip() {
  // A command that has not started yet has no motion of its own to stop, so a skip leaves the unit
  // alone.
  if (started_) EventEnemy::stopMotionCommand(getTargetName());
  return true;
}

void EventCommandEnemy_PlayMotionCommand::onAbort() { EventEnemy::stopMotionCommand(getTargetName()); }

void EventCommandEnemy_PlayMotionCommand::onPause() { EventEnemy::stopMotionCommand(getTargetName()); }

// Pausing stopped the motion, so it is played again through the whole of start, including the
// check that it exists.
void EventCommandEnemy_PlayMotionCommand::onResume() { start(); }

void EventCommandEnemy_SetEnemyHp::start() { EventEnemy::setHp(getTargetName(), hpPercent_); }

void EventCommandEnemy_SetEnemyPos::start() {
  // Index 0 serves for positions and index 1 for look-at points, here and in the team and minion
  // commands.
  const Vector4 point = getAttachedPosition(0, position_);
  // The name may belong to a team actor of the event, to a unit of EventEnemy, or to both. The
  // team is moved if there is one, and EventEnemy is told in either case.
  if (EventActor* team = findTeam(targetName_.c_str())) team->setPosition(point, 0.0f);
  EventEnemy::setPosition(getTargetName(), point);
}

void EventCommandEnemy_SetEnemyRot::start() { EventEnemy::setRotation(getTargetName(), rotation_); }

void EventCommandEnemy_ChangeControlModeId::start() { EventEnemy::setControlMode(getTargetName(), controlModeId_); }

void EventCommandEnemy_SetSubAreaActive::start() {
  EventEnemy::setSubAreaActive(areaName_.c_str(), subAreaName_.c_str(), active_ ? 1 : 0);
}

void EventCommandEnemy_DrawAllHero::start() {
  // Written to the event manager and not undone by this command, so the value stays until
  // something else sets it.
  if (EventManager* events = EventManager::getInstance()) events->drawAllHeroes_ = visible_ ? 1 : 0;
}

// ---- Event enemy teams ----

EventCommandEnemy_AddEventEnemyTeam::EventCommandEnemy_AddEventEnemyTeam(const char* team, const Vector4& position,
                                                                         float spread, const Vector4& lookAt,
                                                                         std::int32_t camp)
    : EventCommandEnemyBase(kKind),
      teamNameId_(ovn::crc32String(team ? team : "")),
      position_(position),
      lookAtPoint_(lookAt),
      spread_(eventCommandEnemyFiniteOr0(spread)),
      camp_(camp) {}

// The team is set up in the validation, not in a start, because the actor may need several frames
// to become valid. It replaces the family's check, so it waits for the actor and not for the
// EventEnemy sub-task. Without a task or team it returns true and lets the event go on.
bool EventCommandEnemy_AddEventEnemyTeam::validate() {
  EventTask* task = currentTask();
  EventActor* team = task ? task->findActorByHash(kTeamKind, teamNameId_, -1) : nullptr;
  if (!team) return true;
  // Returning before any setter runs means a team that is not ready is left untouched and tried
  // again at the next validation.
  if (!team->isValid()) return false;
  const Vector4 point = getAttachedPosition(0, position_);
  const Vector4 look = getAttachedPosition(1, lookAtPoint_);
  team->setSpread(spread_);
  team->setPosition(point, 0.0f);
  team->lookAt(look);
  // The camp is reduced to a flag: 0 is one side, any other number the other.
  team->setCampColor(camp_ != 0);
  team->setVisible(true);
  team->setActive(true);
  team->playMotion("WAIT_1");
  return true;
}

EventCommandEnemy_TeamAction::EventCommandEnemy_TeamAction(std::int32_t kind, Action action, const char* team)
    : EventCommandEnemyBase(kind), action_(action), teamName_(team ? team : "") {}

void EventCommandEnemy_TeamAction::start() {
  EventActor* team = findTeam(teamName_.c_str());
  // A team that no longer exists is no error; the command just does nothing.
  if (!team) return;
  // Showing takes any actor of the name; the other actions only a team.
  if (action_ == kShow) {
    team->setVisible(visible_);
    return;
  }
  if (team->kind() != kTeamKind) return;
  switch (action_) {
    case kFloatDamage:
      // The integer values lose their fraction or fall back to 0: 3.7 arrives as 3, and 5000000000
      // as 0.
      team->teamFloatDamageStart(getAttachedPosition(0, position_), floatValue1_, toInt(floatValue2_),
                                 toInt(floatValue3_));
      break;
    case kDead: team->teamDeadStart(); break;
    case kSpawn: team->teamSpawnStart(); break;
    default: break;
  }
}

EventCommandEnemy_TeamPlayMotionCommand::EventCommandEnemy_TeamPlayMotionCommand(const char* team, const char* motion,
                                                                                 float maxDelay)
    : EventCommandEnemyBase(kKind),
      maxDelay_(eventCommandEnemyFiniteOr0(maxDelay)),
      teamName_(team ? team : ""),
      motionName_(motion ? motion : "") {}

// Draws one delay per member, and the index in the list is the member's index. The member count is
// read only here. Without a team the list stays empty, and the first update finishes because 0 of
// 0 motions are due.
void EventCommandEnemy_TeamPlayMotionCommand::start() {
  if (const EventActor* team = findTeam(teamName_.c_str()); team && team->kind() == kTeamKind) {
    for (std::int32_t i = 0; i < team->getMemberCount(); ++i) {
      // A delay below 0 would never be crossed and hold the event for good.
      const float delay = maxDelay_ > 0.0f ? ovn::randomFloatRange(0.0f, maxDelay_) : 0.0f;
      delays_.push(delay > 0.0f ? delay : 0.0f);
    }
  }
  elapsed_ = 0.0f;
}

bool EventCommandEnemy_TeamPlayMotionCommand::update(float dt) {
  // The frame covers the times from before up to, but not including, elapsed_. Neighbouring frames
  // share their border, so each delay falls into exactly one of them. With steps of 0.1 a delay of
  // 0.25 is met in the third update, between 0.2 and 0.3, and a delay of 0 in the first.
  const float before = elapsed_;
  // Time never runs backwards, which would play a motion twice. A step of 0, or one that is not
  // usable, makes the frame empty: nothing plays and the command waits.
  elapsed_ = before + (std::isfinite(dt) && dt > 0.0f ? dt : 0.0f);
  for (std::uint32_t i = 0; i < delays_.count(); ++i) {
    const float delay = delays_[i];
    if (!(before <= delay && delay < elapsed_)) continue;
    // Counted before the team is looked up, so a team that vanished in the meantime cannot keep
    // the event waiting.
    ++playedCount_;
    EventActor* team = findTeam(teamName_.c_str());
    if (team && team->kind() == kTeamKind) team->playMemberMotion(motionName_.c_str(), static_cast<std::int32_t>(i));
  }
  return playedCount_ >= static_cast<std::int32_t>(delays_.count());
}

// ---- Minions ----

EventCommandEnemy_AppearMinion* EventCommandEnemy_AppearMinion::last() {
  EventCommandBase* command = getLastCommand();
  // Kind numbers repeat between families: 4 is the visibility command here and the pause in the
  // effect family. Both category and kind must match before the cast below is valid.
  if (!command || command->category_ != kCategoryEnemy || command->getCommandKind() != kKind) return nullptr;
  return static_cast<EventCommandEnemy_AppearMinion*>(command);
}

void EventCommandEnemy_AppearMinion::start() {
  const Vector4 look = getAttachedPosition(1, lookAtPoint_);
  const Vector4 position = getAttachedPosition(0, position_);
  // The order of the pushes is the layout of the message; moving, adding or removing one shifts
  // what the receiver reads at the later places.
  message::appendData data;
  data.pushId(ovn::crc32String(targetName_.c_str()));
  data.pushVector(position);
  data.pushVector(look);
  data.intsB.push(count_);
  data.pushBool(immediate_);
  data.pushBool(continueState_);
  data.pushFloat(spawnRange_);
  data.intsB.push(modelType_);
  message::sendMessage({kCategoryMask, kCodeAppear, 0}, message::ROUTE_LOCAL, false, data);
  echoStep("event enemy: %d of %s appear", static_cast<int>(count_), targetName_.c_str());
}

void EventCommandEnemy_DisappearMinion::start() {
  // Uses the category of the appearance message with a code of its own, and names the unit by the
  // same name id, here carried as an integer.
  message::postMessageIntBool({EventCommandEnemy_AppearMinion::kCategoryMask, kCodeDisappear, 0}, message::ROUTE_LOCAL,
                              false, message::idToInt(ovn::crc32String(targetName_.c_str())), flag_);
}

// ---- Registration ----

namespace {

// The script interface: these names, in this order, with these parameters.
const CommandBinding kEnemyBindings[] = {
    bindCommand("enemy_wakeup", &enemyWakeUp),
    bindCommand("enemy_sleep", &enemySleep),
    bindCommand("enemy_spawn", &enemySpawn),
    bindCommand("enemy_stopSpawn", &enemyStopSpawn),
    bindCommand("enemy_setVisible", &enemySetVisible),
    bindCommand("enemy_all_delete", &enemyDeleteAll),
    bindCommand("enemy_delete", &enemyDelete),
    bindCommand("enemy_all_kill", &enemyKillAll),
    bindCommand("enemy_kill", &enemyKill),
    bindCommand("enemy_all_withdraw", &enemyWithdrawAll),
    bindCommand("enemy_withdraw", &enemyWithdraw),
    bindCommand("enemy_playMotionCommand", &enemyPlayMotionCommand),
    bindCommand("enemy_stopMotionCommand", &enemyStopMotionCommand),
    bindCommand("delete_ready_enemy", &deleteReadyEnemy),
    bindCommand("set_enemy_hp", &setEnemyHp),
    bindCommand("enemy_SpawnAscEnemyInEnemyArea", &spawnAscEnemy),
    bindCommand("enemy_set_pos", &enemySetPos),
    bindCommand("enemy_set_rot", &enemySetRot),
    bindCommand("set_sub_area_active", &setSubAreaActive),
    bindCommand("call_player_guard", &callPlayerGuard),
    bindCommand("set_enemy_control_mode_id", &setControlModeId),
    bindCommand("enemy_addEventEnemyTeam", &addEventEnemyTeam),
    bindCommand("enemy_teamEventFloatDamageStart", &teamFloatDamageStart),
    bindCommand("enemy_teamEventDeadStart", &teamDeadStart),
    bindCommand("delete_way_point_by_type", &deleteWayPointByType),
    bindCommand("enemy_drawAllHero", &drawAllHero),
    bindCommand("enemy_setVisible_ex", &setVisibleEx),
    bindCommand("enemy_teamEventShow", &teamShow),
    bindCommand("titan_brannoc_change_aura", &titanChangeAura),
    bindCommand("titan_brannoc_stand_up", &titanStandUp),
    bindCommand("enemy_teamEventPlayMotionCommand", &teamPlayMotionCommand),
    bindCommand("enemy_teamEventSpawnStart", &teamSpawnStart),
    bindCommand("enemy_setCampsForEnemy", &setCampsForEnemy),
    bindCommand("enemy_coreDeadStart", &coreDeadStart),
    bindCommand("enemy_appearMinion", &appearMinion),
    bindCommand("enemy_appearMinion_SetContinueStateFlag", &appearMinionContinueState),
    bindCommand("enemy_appearMinion_SetSpawnRange", &appearMinionSpawnRange),
    bindCommand("enemy_appearMinion_SetModelType", &appearMinionModelType),
    bindCommand("enemy_disappearMinion", &disappearMinion),
};

}  // namespace

void registerEnemyCommands() { registerBindings(kEnemyBindings); }

// Taken from the table itself, so a new binding needs no change here.
std::int32_t enemyCommandCount() { return static_cast<std::int32_t>(std::size(kEnemyBindings)); }

const char* enemyCommandName(std::int32_t position) {
  // The position is the place in the table, not the command's kind: enemy_withdraw is at position
  // 10 but has kind 15. With the 39 entries above, 38 gives the last name and 39 gives null.
  if (position < 0 || position >= enemyCommandCount()) return nullptr;
  return kEnemyBindings[position].name;
}

}  // namespace vask
