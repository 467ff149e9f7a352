#pragma once
// The damage formulas: when a hit lands, the struck character fills a
// DamageQuery and asks the attacker's status for the damage
// (CharaStatus::computeDamage, with the struck character as the query's
// target); the result is then taken from the target with applyDamage.
// Gadgets, enemies and heroes as attackers have their own formula; the
// base status answers 0. All three share the base rate of the difficulty
// row's rate tables and the level rate L, which weighs the attacker's
// attack against the target's defence:
//   L = attackBase / e + (attack + extra - defence - extra') - f,
// clamped to the common values 46..47 (online 48..49; the difference is
// scaled by common value 50 online), e the target's defence base (or the
// attacker's attack base when that is not above 0; no division at all
// when neither is: an undefined ratio would leave the hit points
// undefined), f the stage's correction. A hit of positive power always
// takes at least 1; online a hero's hit stops at common value 51 unless
// its flags carry 0x800 or 0x4000.
//
// Threads: the task tree's.

#include <cstdint>

#include "game/chara/status/chara_status.h"

namespace vask {

struct DamageQuery {
  // Hit flags read here.
  static constexpr std::uint32_t kNoSkillAttack = 0x800;
  static constexpr std::uint32_t kUncapped = 0x4000;
  static constexpr std::uint32_t kKindBonus = 0x800000;
  static constexpr std::uint32_t kPoisonBonus = 0x10000000;

  float power = 0.0f;
  StatusOwner* target = nullptr;
  std::uint32_t hitFlags = 0;
  std::int32_t attribute = 0;  // the hero's damage entry passes 0
  std::int32_t skillId = 0;    // 0: none
  std::int8_t skillSlot = 0;
};

// The 16-bit situation mask of a character for an attribute, handed to the
// rate tables.
std::uint16_t damageSituationMask(const DamageFacts& facts, std::int32_t attribute);

// What the hero formula asks of the attacking hero.
class DamageHeroAttacker {
public:
  // The hero's attack bonus against target under the hit flags.
  virtual float levelAttack(StatusOwner* target, std::uint32_t hitFlags) const = 0;
  // The attack of a skill slot against target.
  virtual float skillAttack(StatusOwner* target, std::int32_t skillSlot) const = 0;
  virtual float skillLevelBonus(std::int32_t skillSlot, std::int32_t skillLevel) const = 0;
  // The level of an installed skill.
  virtual std::int32_t skillLevel(std::int32_t skillId) const = 0;

protected:
  ~DamageHeroAttacker() = default;
};

// The three formulas; attacker is the attacking status, owner its owner
// (null: the status's own). outFactor (when given) receives the product of
// the factors other than the base rate and the power.
float gadgetDamage(CharaStatus& attacker, const DamageQuery& query, float* outFactor);
float enemyDamage(CharaStatus& attacker, const DamageQuery& query, float* outFactor);
float heroDamage(CharaStatus& attacker, const DamageHeroAttacker* hero, const DamageQuery& query,
                 float* outFactor);

// The statuses of enemies and gadgets: the character status with their
// formula.
class EnemyStatus : public CharaStatus {
public:
  using CharaStatus::CharaStatus;
  float computeDamage(const DamageQuery& query, float* outFactor) override {
    return enemyDamage(*this, query, outFactor);
  }
};

class GadgetStatus : public CharaStatus {
public:
  using CharaStatus::CharaStatus;
  float computeDamage(const DamageQuery& query, float* outFactor) override {
    return gadgetDamage(*this, query, outFactor);
  }
};

}  // namespace vask
