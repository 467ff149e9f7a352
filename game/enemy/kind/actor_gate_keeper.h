#pragma once
// Actor_GateKeeper: the big kind 603, the enemy base driven by the gate
// keeper controller (kind 11), which it installs and makes current as it is
// built. Its own: the lock-on prefers it (priority 1 from every reset); its
// hands' move-collision shapes are off while it attacks (action code 10),
// so that its swings do not push the player; it wears an aura while
// engaged; and once it has gone down online (its down sent to the peers)
// its death flashes are added when its down motion passes the manager's
// threshold frame (tuning value 109).
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_GateKeeper : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 603;
  // flags3: the hands are switched off for an attack; the down was sent.
  static constexpr std::uint32_t kHandsOff = 0x80000000u;
  static constexpr std::uint32_t kDownSent = 0x8000000;
  // The aura under the kind's effect id (kind x 10 + 700).
  static constexpr std::int32_t kAuraEffect = kKind * 10 + 700;
  // The down motion whose frame starts the death flashes.
  static constexpr const char* kDeathMotion = "MOT_3051";

  Actor_GateKeeper(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
  // Stops the aura when it still plays.
  ~Actor_GateKeeper() override;

  // The enemy base's reset, then lock-on priority 1.
  void reset() override;
  // The hands by the action code and the pending death flashes, then the
  // enemy base's update.
  void updateBody(float dt) override;
  // The enemy base's down packet; then the death flashes wait for the down
  // motion and the aura goes.
  void sendNetworkState() override;
  void onEngaged() override;
  void onDisengaged() override;

  bool areHandsOff() const { return (flags3_ & kHandsOff) != 0; }
  bool isDeathEffectPending() const { return deathEffectPending_; }

private:
  void switchHands(bool off);
  void updateDeathEffect();

  // Kept apart from the flag words: its bit there is the parameter row's
  // column-27 flag, which a pooled gate keeper must keep.
  bool deathEffectPending_ = false;
};

}  // namespace vask
