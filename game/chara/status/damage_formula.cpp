/*
 * Computes what one hit takes as a product of the difficulty tables' base rate, the query's power,
 * a clamped level rate and factors of the two characters. Both characters are first read into
 * Sides, which the shared helpers work from. Gadget and enemy attackers end in plainDamage;
 * heroDamage adds skill, class, status-effect and match-up terms of its own. Both paths pass
 * through finalDamage for the minimum of 1. A missing database yields neutral or zero values
 * instead of stopping the computation, and no state is kept here between hits.
 */
#include "engine/core/byte_order.h"
#include "game/chara/status/damage_formula.h"

#include <cmath>

#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"

namespace vask {
namespace {

// Common hero values: the level rate's bounds offline and online, the
// online factor on the attack difference and the online damage cap.
constexpr std::int32_t kCommonRateLow = 46;
constexpr std::int32_t kCommonRateHigh = 47;
constexpr std::int32_t kCommonOnlineRateLow = 48;
constexpr std::int32_t kCommonOnlineRateHigh = 49;
constexpr std::int32_t kCommonOnlineDifference = 50;
constexpr std::int32_t kCommonOnlineCap = 51;

constexpr std::uint32_t kTypeHero = 0x1;
constexpr std::uint32_t kTypeEnemy = 0x2;
constexpr std::uint32_t kTypeGadget = 0x8;
constexpr std::int32_t kBossKind = 701;
constexpr std::int32_t kGuardedKind = 605;
constexpr std::int32_t kGuardedActionKind = 13;
constexpr std::int32_t kPoisonAilment = 3;
// The poison bonus of a skill row; the kind bonus of a class row.
constexpr std::uint32_t kSkillPoisonBonus = 96;
constexpr std::uint32_t kClassKindBonus = 12;

// Without the hero database both level rate bounds read 0, which makes levelRate return 0.
float common(std::int32_t index) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->heroTableInt(index) : 0.0f;
}

// These attributes put their own bit, 1 << attribute, into the situation mask and the boss defence
// lookup; attribute 9 gives 0x200.
bool isAttributeWithBit(std::int32_t attribute) { return attribute == 8 || attribute == 9 || attribute == 11; }

std::int32_t difficultyRow() {
  const DifficultyDB* db = DifficultyDB::getInstance();
  return db ? db->currentRow() : 0;
}

// Everything one computation reads of its two characters.
struct Sides {
  DamageFacts attacker;
  DamageFacts target;
  CharaStatus* targetStatus = nullptr;
  bool online = false;
};

Sides sidesOf(CharaStatus& attacker, const DamageQuery& query) {
  Sides sides;
  if (StatusOwner* owner = attacker.owner()) owner->getDamageFacts(sides.attacker);
  if (query.target) {
    query.target->getDamageFacts(sides.target);
    sides.targetStatus = query.target->getStatus();
  }
  sides.online = NetTask::isOnlineActive();
  return sides;
}

// The parameter-block rates: power (entries 28 to 31) and guard (32 to
// 35), by remote and online play; 1 for a character without a block.
float blockRate(const DamageFacts& x, bool online, std::int32_t first) {
  const HeroMovementBlock* block = heroParameterBlock(x.kind, x.form);
  if (!block) return 1.0f;
  // Each group of four lies in the order remote offline, local offline, remote online, local
  // online. The guard rate of a local hero online is entry 4 + 1 + 2 = 7.
  const std::int32_t idx = (x.networkDriven ? 0 : 1) + (online ? 2 : 0);
  return block->pairedValues[first + idx];
}
float powerRate(const DamageFacts& x, bool online) { return blockRate(x, online, 0); }
float guardRate(const DamageFacts& x, bool online) { return blockRate(x, online, 4); }

float gradeRate(std::int32_t grade, std::int32_t side) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->getRampageValue(grade, side) : 1.0f;
}

// The base rate b: the target's side of the rate table, or the attacker's
// (attribute 0) against a network-driven target.
float baseRate(const Sides& sides, std::int32_t attribute) {
  const DifficultyDB* db = DifficultyDB::getInstance();
  if (!db) return 0.0f;
  const std::int32_t row = difficultyRow();
  // Against a network-driven target the attacker's dealt rate replaces the target's taken rate;
  // only one of the two tables is ever applied to a hit. The tables hold percent, so 150 becomes
  // 1.5.
  if (sides.target.networkDriven) {
    return db->damageDealtRate(sides.attacker.kind, row, damageSituationMask(sides.attacker, 0),
                               sides.attacker.localPlayerHero) *
           0.01f;
  }
  return db->damageTakenRate(sides.target.kind, row, damageSituationMask(sides.target, attribute),
                             sides.target.localPlayerHero) *
         0.01f;
}

float levelRate(const CharaStatus& attacker, float extraAttack, const Sides& sides, float extraDefence,
                std::int32_t attribute) {
  float e = sides.targetStatus ? sides.targetStatus->defenceBase() : 0.0f;
  // For these attributes the boss has a defence per attribute, which replaces the base of its
  // status as the divisor.
  if (sides.target.kind == kBossKind && isAttributeWithBit(attribute)) {
    if (const DifficultyDB* db = DifficultyDB::getInstance()) {
      e = static_cast<float>(db->bossDefence(kBossKind, static_cast<std::uint16_t>(1u << attribute)));
    }
  }
  // The factor acts on the divisor: a factor of 2 halves the ratio part of the level rate and
  // leaves the attack difference alone.
  if (sides.target.kind == kGuardedKind && sides.target.actionKind == kGuardedActionKind) {
    e *= sides.target.defenceFactor;
  }
  float f = 0.0f;
  if (const DifficultyDB* db = DifficultyDB::getInstance()) f = db->ratioOffset(difficultyRow());
  if ((sides.target.kind >= 500 && sides.target.kind <= 505) || sides.target.networkDriven) f = 0.0f;
  const float defence = sides.targetStatus ? sides.targetStatus->getDefenceValue() : 0.0f;
  float m = attacker.getAttackValue() + extraAttack - (defence + extraDefence);
  if (sides.online) m *= common(kCommonOnlineDifference);
  // Dividing the attacker's base by itself makes the ratio exactly 1 when that base is positive.
  if (e <= 0.0f) e = attacker.attackBase();
  // Without a positive divisor the ratio adds nothing.
  float v = (e > 0.0f ? attacker.attackBase() / e : 0.0f) + m - f;
  const float low = common(sides.online ? kCommonOnlineRateLow : kCommonRateLow);
  const float high = common(sides.online ? kCommonOnlineRateHigh : kCommonRateHigh);
  if (v > high) v = high;
  if (!(v >= low)) v = low;  // also an undefined value
  return v;
}

// At least 1 for a positive power; nothing otherwise (also for an
// undefined product).
float finalDamage(float damage, float power) {
  if (damage > 0.0f) return damage;
  return power > 0.0f ? 1.0f : 0.0f;
}

float plainDamage(CharaStatus& attacker, const DamageQuery& query, float* outFactor) {
  if (outFactor) *outFactor = 1.0f;
  const Sides sides = sidesOf(attacker, query);
  const float b = baseRate(sides, query.attribute);
  float c = 1.0f;
  if (sides.target.typeFlags & kTypeHero) {
    // Side 1 of the grade table is the struck character's and side 0 the attacker's; grade 0 means
    // no factor.
    if (sides.target.grade > 0) c = gradeRate(sides.target.grade, 1);
    c *= guardRate(sides.target, sides.online);
  }
  return finalDamage(c * b * query.power * levelRate(attacker, 0.0f, sides, 0.0f, query.attribute), query.power);
}

}  // namespace

std::uint16_t damageSituationMask(const DamageFacts& x, std::int32_t attribute) {
  // A player's hero carries no situation bits at all, not even a team bit.
  if (x.playerHero) return 0;
  std::uint32_t mask = 0;
  if (x.marked) mask |= 0x10;
  if (x.typeFlags & kTypeGadget) {
    mask |= 0x40;
    if (x.partnerIsType27) mask |= 0x1000;
  }
  mask |= x.onPlayerTeam ? 0x4 : 0x8;
  if (x.typeFlags & kTypeEnemy) mask |= x.situationBits;
  if (isAttributeWithBit(attribute)) {
    mask |= 1u << attribute;
    // Takes out 0x80 and 0x400, which situationBits may have brought in; the attribute bits 0x100,
    // 0x200 and 0x800 pass through.
    mask &= 0xFB7F;
  }
  return static_cast<std::uint16_t>(mask);
}

float gadgetDamage(CharaStatus& attacker, const DamageQuery& query, float* outFactor) {
  return plainDamage(attacker, query, outFactor);
}

float enemyDamage(CharaStatus& attacker, const DamageQuery& query, float* outFactor) {
  if (outFactor) *outFactor = 1.0f;
  // The negated comparison also catches a power that is not a number.
  if (!(query.power > 0.0f)) return 0.0f;
  return plainDamage(attacker, query, outFactor);
}

float heroDamage(CharaStatus& attacker, const DamageHeroAttacker* hero, const DamageQuery& query,
                 float* outFactor) {
  if (outFactor) *outFactor = 1.0f;
  if (!(query.power > 0.0f)) return 0.0f;
  const Sides sides = sidesOf(attacker, query);
  const float b = baseRate(sides, query.attribute);
  const HeroDB* db = HeroDB::getInstance();
  const std::int32_t level = hero && query.skillId != 0 ? hero->skillLevel(query.skillId) : 0;

  float x = 0.0f;
  // The flag or a gadget target leaves x at 0, which drops the slot's attack, the level and poison
  // bonuses and the attacker's status-effect bonus together. levelAttack is still added below.
  if (hero && !(query.hitFlags & DamageQuery::kNoSkillAttack) && !(sides.target.typeFlags & kTypeGadget)) {
    x = hero->skillAttack(query.target, query.skillSlot);
    if (query.skillId != 0) {
      x += hero->skillLevelBonus(query.skillSlot, level);
      const std::uint8_t* row = db ? db->findRecord(query.skillId) : nullptr;
      if (row && sides.targetStatus && (query.hitFlags & DamageQuery::kPoisonBonus) &&
          sides.targetStatus->ailment(kPoisonAilment).active) {
        x += ovn::loadLittleEndianFloat(row + kSkillPoisonBonus);
      }
    }
    if (StatusOwner* owner = attacker.owner()) {
      if (const StatusEffectBlock* block = owner->getStatusEffectBlock()) x += block->attackBonus();
    }
  }
  const float levelAttack = hero ? hero->levelAttack(query.target, query.hitFlags) : 0.0f;
  // Both bonuses enter the attack difference inside levelRate, so they are clamped with it and
  // cannot lift the rate above its upper bound.
  const float g = levelRate(attacker, levelAttack + x, sides, 0.0f, query.attribute);

  float h = 1.0f;
  if ((query.hitFlags & DamageQuery::kKindBonus) && db) {
    if (const std::uint8_t* row = db->getClassExRecord(db->textRecordInt(sides.attacker.kind))) {
      h = ovn::loadLittleEndianFloat(row + kClassKindBonus);
    }
  }

  // These three stay 1 offline: status-effect rates and the match-up value count in online play
  // only.
  float l = 1.0f;
  float m = 1.0f;
  float o = 1.0f;
  const bool targetIsHero = (sides.target.typeFlags & kTypeHero) != 0;
  if (sides.online) {
    if (StatusOwner* owner = attacker.owner()) {
      if (const StatusEffectBlock* block = owner->getStatusEffectBlock()) l = block->damageDealtRate();
    }
    if (targetIsHero) {
      if (const StatusEffectBlock* block = query.target->getStatusEffectBlock()) m = block->damageTakenRate();
      if (db) o = db->getDiagramValue(sides.attacker.kind, sides.target.kind);
    }
  }

  float t = 1.0f;
  if (targetIsHero && sides.target.grade > 0) t = gradeRate(sides.target.grade, 1);
  // The attacker's grade and power rate count against every kind of target, unlike the target's
  // grade and guard rate.
  if (sides.attacker.grade > 0) t *= gradeRate(sides.attacker.grade, 0);
  t *= powerRate(sides.attacker, sides.online);
  if (targetIsHero) t *= guardRate(sides.target, sides.online);

  // The base rate, the power, the minimum of 1 and the online cap are not in this factor, so
  // multiplying it back does not always give the returned damage.
  if (outFactor) *outFactor = t * g * h * l * m * o;
  float damage = finalDamage(t * b * query.power * g * h * l * m * o, query.power);
  // The cap comes last, after the minimum, and either flag lifts it. With a cap of 500, a hit of
  // 820 returns 500.
  if (sides.online && !(query.hitFlags & (DamageQuery::kNoSkillAttack | DamageQuery::kUncapped))) {
    const float cap = common(kCommonOnlineCap);
    if (damage > cap) damage = cap;
  }
  return damage;
}

}  // namespace vask
