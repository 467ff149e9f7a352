#pragma once
// The generic soldier kinds: small classes over the enemy base for the kinds
// that need little of their own. The factory builds each by kind and then
// stores the kind it was asked for over the class's own (so the class of 501
// also carries 601). None adds a controller: a battle unit gives its members
// theirs as they join it.
//
// - Actor_EnemyA1 (501 and 601): runs its frame work only on every n-th
//   frame while the culling pass gives it an update interval n (a far
//   soldier), with n times the frame time; and shows its group's mark when
//   the culling pass counts it.
// - Actor_EnemyA2 (502): lets the player through after standing inside it.
// - Actor_EnemyA3 (503): its part 0 follows the awake switch, it wears an
//   aura while engaged, and lets the player through as A2.
// - Actor_EnemyB1 (602): its hits rewrite the knock scale; its defeat puts
//   the parameter row's scale back, and its reset raises its lock-on
//   priority.
//
// Threads: the task tree's thread (actors); animate on a distribution
// thread, reading what the execute phase wrote.

#include <cstdint>

#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_EnemyA1 : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 501;
  // The effect id of the group mark (the enemy base's kind-effect slot).
  static constexpr std::int32_t kGroupEffectId = 1500;

  Actor_EnemyA1(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);

  // With an update interval n > 0 (unless an aggressor unit's member, not
  // awake and engaged, or the enemies frozen): only the frames where serial
  // + the enemy manager's frame counter is a multiple of n run, with dt x n.
  void execute(float dt) override;
  // Awake and engaged (and no aggressor member): nothing on a frame the
  // execute skipped; with an interval n > 0, dt x n.
  void postExecute(float dt) override;
  void animate(float dt) override;
  // Plays the group mark under kGroupEffectId on the model and marks the
  // kind-effect slot as running.
  void onCountedByCulling() override;

  // The mark of a group behaviour (1 to 4): the second-kind variant, else by
  // level (200 and above the strong one); null for any other behaviour.
  static const char* groupEffectName(std::int32_t behaviour, bool secondKind, std::int32_t level);

private:
  // Thinning applies: no aggressor unit's member and awake and engaged.
  bool mayThin() const;
};

class Actor_EnemyA2 : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 502;

  Actor_EnemyA2(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);

  // The enemy base's, then the player-overlap release.
  void updateBody(float dt) override;
};

class Actor_EnemyA3 : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 503;

  Actor_EnemyA3(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
  // Stops the aura when it still plays.
  ~Actor_EnemyA3() override;

  // Part 0 of the current model slot is shown or hidden first.
  void setAwake(bool on) override;
  void updateBody(float dt) override;
  // The aura (level 200 its own) under the kind's effect id, unless it
  // already plays; disengaging fades it out.
  void onEngaged() override;
  void onDisengaged() override;

  // The kind's effect id: kind x 10 + 700.
  std::int32_t auraEffectId() const { return charaId_ * 10 + 700; }
  static const char* auraEffectName(std::int32_t level);
};

class Actor_EnemyB1 : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 602;

  Actor_EnemyB1(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);

  // The enemy base's registration, then the row's knock scale is kept.
  void registerStates() override;
  // The kept knock scale back, then the enemy base's defeat.
  void defeat(std::uint32_t reasonId, bool effect) override;
  // The enemy base's reset, then lock-on priority 1.
  void reset() override;

  float getSavedKnockbackScale() const { return savedKnockbackScale_; }

private:
  float savedKnockbackScale_ = 0.0f;
};

}  // namespace vask
