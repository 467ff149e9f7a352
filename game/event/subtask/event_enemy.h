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

  // ---- The enemies, through the enemy manager ----
  // These need no sub-task object: each forwards while the enemy manager
  // exists. Unit names name the units whose name id is the name's (none
  // for null or ""); area names the units of the area whose id is the
  // name's ("" is area id 0).
  static bool managerExists();
  // Spawns the unit of name; then, once the sub-task knows a hold state (0
  // or 1), applies it to the enemies.
  static void spawn(const char* name);
  // The named units spawn no more.
  static void stopSpawn(const char* name);
  // The active battle units' members shown or hidden: setVisible every
  // unit, setVisibleEx by filter (1 units of option bit 7 only, 2 units
  // without it, else every unit).
  static void setVisible(bool on);
  static void setVisibleEx(bool on, std::int32_t filter);
  // The area's enemies leave (deleteAll) or every enemy of the stage does
  // (deleteEverything).
  static void deleteAll(const char* area);
  static void deleteEverything();
  static void deleteUnit(const char* name);
  // The area's units and AI heroes of camp 1 are defeated.
  static void killAll(const char* area);
  static void killUnit(const char* name);
  // The area's waiting spawns are dropped.
  static void deleteReady(const char* area);
  // percent / 100 of the maximum; the name "SUPPORT" is ignored.
  static void setHp(const char* name, std::int32_t percent);
  static void withdrawAll(const char* area);
  static void withdrawUnit(const char* name);
  static void setPosition(const char* name, const Vector4& position);
  static void setRotation(const char* name, const Vector4& rotation);
  // An empty or null sub-area name is sub area id 0.
  static void setSubAreaActive(const char* area, const char* subArea, std::int32_t value);
  static void setAreaState(const char* area, std::int32_t value);
  static void setControlMode(const char* name, std::int32_t mode);
  static void callPlayerGuard();
  static void playMotionCommand(const char* name, const char* command);
  static void stopMotionCommand(const char* name);
  static bool hasMotionCommand(const char* name, const char* command);
  static bool isMotionCommandPlaying(const char* name, const char* command);
  static void moveActor(const char* name, const Vector4& to, float speed, std::int32_t a, std::int32_t b);
  static void removeActor(const char* name);
  // The enemies held (not release) or let go.
  static void applyHold(bool release);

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
