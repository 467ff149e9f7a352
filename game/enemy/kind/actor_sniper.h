#pragma once
// Actor_Sniper: the sniper kinds 504 and 606 (the factory builds both from
// this class and then stores the kind). A sniper is the enemy base with its
// shot element, the shot variant its aimed attack fires (the sniper attack
// state, registered for both kinds by the enemy base), and a head that turns
// toward the target it aims at.
//
// Pausing it freezes its effects and ends an aimed attack (it waits when
// resumed); its motion event 8 locks its aim (flags4 0x1); the culling
// pass's count plays its group's sight mark; a player standing inside it
// gets through.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_Sniper : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 504;
  static constexpr std::int32_t kShotElementCount = 12;

  Actor_Sniper(ovn::TaskBase* parent, const char* name, std::int32_t level);

  // The enemy base's states; then the shot element from column 20 of the
  // row of kind 504 and the level (0 when outside 0 to 11) and the sight
  // control of the current model slot.
  void registerStates() override;

  std::int32_t getShotElement() const { return shotElement_; }
  void setShotElement(std::int32_t element) { shotElement_ = element; }

  // The head turns toward the target's "Head" (an empty handle releases it).
  void lookAtTarget(const ovn::WeakHandle& target);

  // flags4: the aim lock its motion event 8 sets.
  static constexpr std::uint32_t kAimLock = 0x1;
  static constexpr std::int32_t kAimLockEvent = 8;
  // The group behaviour that wears the sight mark.
  static constexpr std::int32_t kMarkedBehaviour = 3;
  // Adds the pause flag to every effect of the sniper (unless already
  // paused) and sends an attacking sniper back to wait; then the enemy
  // base's.
  void suspend() override;
  // Clears that flag (when paused); then the enemy base's.
  void resume() override;
  bool onActorEvent(std::int32_t kind) override;
  // The enemy base's update, then the player-overlap release.
  void updateBody(float dt) override;
  // Group behaviour 3 plays the sight mark under the kind-effect slot, any
  // other plays nothing there; the slot is marked as running either way.
  void onCountedByCulling() override;

  // A shot element read from the data: 0 to 11, else 0.
  static std::int32_t validShotElement(std::int32_t value) {
    return value >= 0 && value < kShotElementCount ? value : 0;
  }

private:
  std::int32_t shotElement_ = 0;
};

}  // namespace vask
