#pragma once
// vask::EventEnemy: the event sub-task through which the enemy commands of
// event scripts act on the stage's enemies (spawns, visibility, deletion,
// kills, withdrawals, hit points, placement, control modes), forwarded to
// the enemy manager and the enemy area manager by the name id of a name the
// script gives (EventSubTaskServices). It also keeps the enemies' event
// hold state, which the actor manager changes as it holds the stage's
// actors for an event and lets them go, and which spawns consult.
//
// Every operation does nothing while the enemy manager does not exist. The
// sub-task starts once the enemy manager exists and its task is active.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/vector_math.h"
#include "game/event/subtask/event_sub_task.h"

namespace vask {

class EventEnemy final : public EventSubTaskSingleton<EventEnemy, 32> {
public:
  static constexpr const char* kTag = "EventEnemy::setTask()";
  static constexpr std::int32_t kCodeActorsReady = 100003;
  using Vector4 = ovn::math::Vector4;

  EventEnemy();

  bool isReady(float dt) override;
  bool isActorsReady() const { return actorsReady_ != 0; }
  void clearActorsReady() { actorsReady_ = 0; }

  // Spawns the unit of name; then, once a hold state is known (0 or 1),
  // applies it to the enemies.
  void spawn(const char* name);
  // The enemies on or off (kind: which units; setVisible takes the plain
  // switch).
  void setVisible(bool on);
  void setVisibleEx(bool on, std::int32_t kind);
  void deleteAll(const char* name);
  void deleteUnit(const char* name);
  void killAll(const char* name);
  void killUnit(const char* name);
  void deleteReady(const char* name);
  // percent / 100 of the maximum; the name "SUPPORT" is ignored.
  void setHp(const char* name, std::int32_t percent);
  void withdrawAll(const char* name);
  void withdrawUnit(const char* name);
  void setPosition(const char* name, const Vector4& position);
  void setRotation(const char* name, const Vector4& rotation);
  // An empty or null sub-area name switches the whole area (id 0).
  void setSubAreaActive(const char* area, const char* subArea, std::int32_t value);
  void setAreaState(const char* area, std::int32_t value);
  void setControlMode(const char* name, std::int32_t mode);
  void moveActor(const char* name, const Vector4& to, float speed, std::int32_t a, std::int32_t b);
  void removeActor(const char* name);
  // The enemies held (not release) or let go.
  void applyHold(bool release);

  // The actor manager holds the stage's actors (release false) or lets them
  // go. Holds nest: the first sets the state to 1, the release that ends
  // the nesting sets it to 0. A release without a hold is ignored.
  void changeHold(bool release);
  // -1 before any hold, 1 while held, 0 after the last release.
  std::int32_t getHoldState() const { return holdState_; }
  // 0 when not held, negative while held.
  std::int32_t holdDepth() const { return holdDepth_; }

private:
  void onMessage(const message::messageData& message);

  std::int32_t holdState_ = -1;
  std::uint8_t actorsReady_ = 0;
  message::MessageSubscription subscription_{0x20, [this](const message::messageData& m) { onMessage(m); }};
  std::int32_t holdDepth_ = 0;
};

}  // namespace vask
