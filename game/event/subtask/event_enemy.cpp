#include "game/event/subtask/event_enemy.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "game/event/subtask/event_sub_task_services.h"

namespace vask {

namespace {

bool managerExists() {
  auto exists = eventSubTaskService(&EventSubTaskServices::enemyManagerExists);
  return exists && exists();
}

// Calls the entry when the enemy manager exists and the entry is installed.
template <class Entry, class... Args>
void forward(Entry EventSubTaskServices::* entry, Args... args) {
  if (!managerExists()) return;
  if (auto call = eventSubTaskService(entry)) call(args...);
}

std::uint32_t nameIdOf(const char* name) { return name && name[0] != '\0' ? ovn::crc32String(name) : 0; }

}  // namespace

EventEnemy::EventEnemy() = default;

bool EventEnemy::isReady(float) {
  auto active = eventSubTaskService(&EventSubTaskServices::isEnemyManagerActive);
  return active && active();
}

void EventEnemy::spawn(const char* name) {
  if (!managerExists()) return;
  forward(&EventSubTaskServices::spawnUnit, name);
  if (holdState_ == 0 || holdState_ == 1) forward(&EventSubTaskServices::setEventHold, holdState_ == 1);
}

void EventEnemy::setVisible(bool on) { forward(&EventSubTaskServices::setVisible, on, -1); }

void EventEnemy::setVisibleEx(bool on, std::int32_t kind) { forward(&EventSubTaskServices::setVisible, on, kind); }

void EventEnemy::deleteAll(const char* name) { forward(&EventSubTaskServices::deleteGroup, name); }

void EventEnemy::deleteUnit(const char* name) { forward(&EventSubTaskServices::deleteUnit, name); }

void EventEnemy::killAll(const char* name) { forward(&EventSubTaskServices::killGroup, name); }

void EventEnemy::killUnit(const char* name) { forward(&EventSubTaskServices::killUnit, name); }

void EventEnemy::deleteReady(const char* name) { forward(&EventSubTaskServices::removeReadyEntry, nameIdOf(name)); }

void EventEnemy::setHp(const char* name, std::int32_t percent) {
  if (name && std::strcmp(name, "SUPPORT") == 0) return;
  forward(&EventSubTaskServices::setUnitHp, name, percent);
}

void EventEnemy::withdrawAll(const char* name) { forward(&EventSubTaskServices::withdrawGroup, name); }

void EventEnemy::withdrawUnit(const char* name) { forward(&EventSubTaskServices::withdrawUnit, name); }

void EventEnemy::setPosition(const char* name, const Vector4& position) {
  forward(&EventSubTaskServices::setUnitPosition, name, position);
}

void EventEnemy::setRotation(const char* name, const Vector4& rotation) {
  forward(&EventSubTaskServices::setUnitRotation, name, rotation);
}

void EventEnemy::setSubAreaActive(const char* area, const char* subArea, std::int32_t value) {
  forward(&EventSubTaskServices::setSubAreaActive, nameIdOf(area), nameIdOf(subArea), value);
}

void EventEnemy::setAreaState(const char* area, std::int32_t value) {
  forward(&EventSubTaskServices::setAreaState, nameIdOf(area), value);
}

void EventEnemy::setControlMode(const char* name, std::int32_t mode) {
  forward(&EventSubTaskServices::setUnitControlMode, name, mode);
}

void EventEnemy::moveActor(const char* name, const Vector4& to, float speed, std::int32_t a, std::int32_t b) {
  forward(&EventSubTaskServices::moveActor, nameIdOf(name), to, speed, a, b);
}

void EventEnemy::removeActor(const char* name) { forward(&EventSubTaskServices::removeActor, nameIdOf(name)); }

void EventEnemy::applyHold(bool release) { forward(&EventSubTaskServices::setEventHold, !release); }

void EventEnemy::changeHold(bool release) {
  if (!managerExists()) return;
  if (release) {
    // A release with nothing held would leave the depth positive, and the
    // next hold would not count as the first.
    if (holdDepth_ == 0) return;
    if (++holdDepth_ == 0) holdState_ = 0;
    return;
  }
  if (holdDepth_ == 0) {
    holdState_ = 1;
    holdDepth_ = -1;
  } else {
    --holdDepth_;
  }
}

void EventEnemy::onMessage(const message::messageData& message) {
  if (message.code == kCodeActorsReady) actorsReady_ = 1;
}

}  // namespace vask
