/*
 * Passes the enemy commands of event scripts to entries of a service table and counts how deeply
 * events hold the enemies. A static command goes through forward or ask, which look up one entry
 * and call it if the enemy manager exists; some commands first turn a null area into "" or a name
 * into its id. The hold state lives in the sub-task object: changeHold just records it, while
 * applyHold and spawn send a hold to the enemies. A message sets the actors-ready flag, which
 * stays set until it is cleared from outside.
 */
#include "game/event/subtask/event_enemy.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "game/event/subtask/event_sub_task_services.h"

namespace vask {

namespace {

// Calls the entry when the enemy manager exists and the entry is installed.
template <class Entry, class... Args>
void forward(Entry EventSubTaskServices::* entry, Args... args) {
  // The manager is asked for on each call, so a command given before it exists is dropped and not
  // queued for later.
  if (!EventEnemy::managerExists()) return;
  if (auto call = eventSubTaskService(entry)) call(args...);
}

// The entry's answer, false without the manager or the entry.
template <class Entry, class... Args>
bool ask(Entry EventSubTaskServices::* entry, Args... args) {
  if (!EventEnemy::managerExists()) return false;
  // An entry that isn't installed gives false, the same answer as a missing manager, so callers
  // can't tell "no" from "nobody to ask".
  auto call = eventSubTaskService(entry);
  return call && call(args...);
}

// Null is tested before the first character is read; null and "" both give id 0 and are never
// hashed.
std::uint32_t eventEnemyNameIdOf(const char* name) { return name && name[0] != '\0' ? ovn::crc32String(name) : 0; }

}  // namespace

EventEnemy::EventEnemy() = default;

bool EventEnemy::managerExists() {
  auto exists = eventSubTaskService(&EventSubTaskServices::enemyManagerExists);
  return exists && exists();
}

bool EventEnemy::isReady(float) {
  // Asks the manager's activity and not just its existence, so the sub-task can still be waiting
  // while the static commands already go through.
  auto active = eventSubTaskService(&EventSubTaskServices::isEnemyManagerActive);
  return active && active();
}

void EventEnemy::spawn(const char* name) {
  if (!managerExists()) return;
  forward(&EventSubTaskServices::spawnUnit, name);
  const EventEnemy* self = getInstance();
  // Without a sub-task object the state counts as -1, the same as before any hold, and the spawn
  // then sends no hold at all. State 0 is sent too, as an explicit "not held".
  const std::int32_t hold = self ? self->holdState_ : -1;
  if (hold == 0 || hold == 1) forward(&EventSubTaskServices::setEventHold, hold == 1);
}

void EventEnemy::stopSpawn(const char* name) { forward(&EventSubTaskServices::stopUnitSpawn, name); }

void EventEnemy::setVisible(bool on) { forward(&EventSubTaskServices::setVisible, on, 0); }

void EventEnemy::setVisibleEx(bool on, std::int32_t filter) { forward(&EventSubTaskServices::setVisible, on, filter); }

// A null area becomes "", so the entry gets a string either way; the unit commands pass their name
// on as it is.
void EventEnemy::deleteAll(const char* area) { forward(&EventSubTaskServices::deleteGroup, area ? area : ""); }

void EventEnemy::deleteEverything() { forward(&EventSubTaskServices::deleteAllEnemies); }

void EventEnemy::deleteUnit(const char* name) { forward(&EventSubTaskServices::deleteUnit, name); }

void EventEnemy::killAll(const char* area) { forward(&EventSubTaskServices::killGroup, area ? area : ""); }

void EventEnemy::killUnit(const char* name) { forward(&EventSubTaskServices::killUnit, name); }

void EventEnemy::deleteReady(const char* name) {
  forward(&EventSubTaskServices::removeReadyEntry, eventEnemyNameIdOf(name));
}

void EventEnemy::setHp(const char* name, std::int32_t percent) {
  // Null has to be ruled out before strcmp; a null name still reaches the entry.
  if (name && std::strcmp(name, "SUPPORT") == 0) return;
  forward(&EventSubTaskServices::setUnitHp, name, percent);
}

void EventEnemy::withdrawAll(const char* area) { forward(&EventSubTaskServices::withdrawGroup, area ? area : ""); }

void EventEnemy::withdrawUnit(const char* name) { forward(&EventSubTaskServices::withdrawUnit, name); }

void EventEnemy::setPosition(const char* name, const Vector4& position) {
  forward(&EventSubTaskServices::setUnitPosition, name, position);
}

void EventEnemy::setRotation(const char* name, const Vector4& rotation) {
  forward(&EventSubTaskServices::setUnitRotation, name, rotation);
}

void EventEnemy::setSubAreaActive(const char* area, const char* subArea, std::int32_t value) {
  forward(&EventSubTaskServices::setSubAreaActive, eventEnemyNameIdOf(area), eventEnemyNameIdOf(subArea), value);
}

void EventEnemy::setAreaState(const char* area, std::int32_t value) {
  forward(&EventSubTaskServices::setAreaState, eventEnemyNameIdOf(area), value);
}

void EventEnemy::setControlMode(const char* name, std::int32_t mode) {
  forward(&EventSubTaskServices::setUnitControlMode, name, mode);
}

void EventEnemy::callPlayerGuard() { forward(&EventSubTaskServices::callPlayerGuard); }

void EventEnemy::playMotionCommand(const char* name, const char* command) {
  forward(&EventSubTaskServices::playUnitMotionCommand, name, command);
}

void EventEnemy::stopMotionCommand(const char* name) { forward(&EventSubTaskServices::stopUnitMotionCommand, name); }

bool EventEnemy::hasMotionCommand(const char* name, const char* command) {
  return ask(&EventSubTaskServices::hasUnitMotionCommand, name, command);
}

bool EventEnemy::isMotionCommandPlaying(const char* name, const char* command) {
  return ask(&EventSubTaskServices::isUnitMotionCommandPlaying, name, command);
}

void EventEnemy::moveActor(const char* name, const Vector4& to, float speed, std::int32_t a, std::int32_t b) {
  forward(&EventSubTaskServices::moveActor, eventEnemyNameIdOf(name), to, speed, a, b);
}

void EventEnemy::removeActor(const char* name) {
  forward(&EventSubTaskServices::removeActor, eventEnemyNameIdOf(name));
}

// The entry takes "held", the opposite of release, hence the negation. The depth and the state
// kept by changeHold stay as they are.
void EventEnemy::applyHold(bool release) { forward(&EventSubTaskServices::setEventHold, !release); }

void EventEnemy::changeHold(bool release) {
  if (!managerExists()) return;
  if (release) {
    // A release with nothing held would leave the depth positive, and the
    // next hold would not count as the first.
    if (holdDepth_ == 0) return;
    // The depth counts up towards 0. Two holds and two releases give -1, -2, -1, 0, and the state
    // turns to 0 at the last step alone.
    if (++holdDepth_ == 0) holdState_ = 0;
    return;
  }
  if (holdDepth_ == 0) {
    holdState_ = 1;
    holdDepth_ = -1;
  } else {
    // A nested hold just deepens the count; the state is already 1 from the first one.
    --holdDepth_;
  }
}

void EventEnemy::onMessage(const message::messageData& message) {
  // Repeated messages leave the flag at 1, and other codes are ignored.
  if (message.code == kCodeActorsReady) actorsReady_ = 1;
}

}  // namespace vask
