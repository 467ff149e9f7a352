#pragma once
// Actor_SoulSword: the mid-boss kind 604, which the enemy manager builds
// under the name "Enemy_SS": a floating armour of swords and shields around
// a core, driven by the soul sword controller (kind 9).
//
// Only some hits reach the enemy base's hit reaction: those without a
// reaction (kind 9) or unlocalised ones (attack flag 0x800), and, while the
// part-hit switch (flags5 bit 0) is on, hits on a node with a damage level
// or of attack level 2 or more. A hit that may show them plays the core
// effects once in the next update, for the last hit's damage group and
// direction. During "MOT_1042" in an attack its damage-collision group 2
// sits one unit higher. While engaged it wears its auras (6740 to 6744).
// Its death breaks the armour into pieces (soul_sword_states.h).
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_SoulSword : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 604;
  // The auras (kind x 10 + 700 to 704), the core hit and the core flash.
  static constexpr std::int32_t kAuraEffect = kKind * 10 + 700;
  static constexpr std::int32_t kCoreHitEffect = kAuraEffect + 5;
  static constexpr std::int32_t kCoreFlashEffect = 10;
  // The damage-collision group that the shift motion lifts.
  static constexpr std::int32_t kShiftGroup = 2;
  static constexpr const char* kShiftMotion = "MOT_1042";
  // flags2: reeling and free to be held; flags3: the kind's mark.
  static constexpr std::uint32_t kReelingFree = 0x2000;
  static constexpr std::uint32_t kSoulSwordMark = 0x200;

  Actor_SoulSword(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
  ~Actor_SoulSword() override;

  void registerStates() override;
  void reset() override;
  void setAwake(bool on) override;
  bool receiveHit(HitInfo& hit, HitResult& result) override;
  void updateBody(float dt) override;
  void onEngaged() override;
  void onDisengaged() override;

  bool isShiftOn() const { return shiftOn_ != 0; }
  std::int32_t getHitGroup() const { return hitGroup_; }
  const ovn::math::Vector4& getLastHitFrom() const { return lastHitFrom_; }
  const ovn::math::Vector4& getGroup2Base() const { return group2Base_; }

private:
  bool isEffectPlaying(std::int32_t id) const;
  void playAura(const char* name, std::int32_t id, bool spread);
  void playCoreEffects();
  void updateShift();

  std::uint8_t hitThisFrame_ = 0;
  std::uint8_t coreEffectAllowed_ = 0;
  std::uint8_t shiftOn_ = 0;
  std::int32_t hitGroup_ = 0;
  std::int32_t shiftMotion_ = -1;
  ovn::math::Vector4 lastHitFrom_;
  ovn::math::Vector4 group2Base_;
};

}  // namespace vask
