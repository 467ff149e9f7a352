// The bonuses and switches the player's installed skills give the hero.
#include <algorithm>
#include <iterator>

#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/hero_db.h"

namespace vask {
namespace {

// The defence and resistance effect of each reaction kind 1 to 4.
std::int32_t reactionEffect(std::int32_t kind) {
  // Kinds 3 and 4 cross over: kind 3 gives 10010 and kind 4 gives 10009. A result of 0 means the
  // kind has no effect of its own, and both callers test for it before asking for a value.
  switch (kind) {
    case 1: return 10007;
    case 2: return 10008;
    case 3: return 10010;
    case 4: return 10009;
    default: return 0;
  }
}

// The class bonus effect of each class index of the class table.
constexpr std::int32_t kClassEffects[] = {10039, 10042, 10040, 10044, 10041, 10045, 10043, 10046};
// A position in the table is also the index passed to getClassSkillKey, so reordering the entries
// would pair a class key with another class's effect.
constexpr std::int32_t kClassCount = static_cast<std::int32_t>(std::size(kClassEffects));

// The class bonuses ask for a work record only, whoever's hero it is.
const HeroSkillStatus* anyStatus(const PlayerWork* work) { return work ? &work->skills : nullptr; }

}  // namespace

// Null for a hero that is not a player hero even when it has a work record, so every bonus read
// through skillValue is 0 for it.
const HeroSkillStatus* Hero::skillStatus() const {
  return isPlayerHero() && playerWork_ ? &playerWork_->skills : nullptr;
}

float Hero::skillValue(std::int32_t effect, float argument) const {
  const HeroSkillStatus* status = skillStatus();
  return status ? status->getEffectValue(effect, argument) : 0.0f;
}

bool Hero::hasSkill(std::int32_t effect) const { return skillValue(effect) > 0.0f; }

// The order of the tests is the priority: with 10005 and 10003 both installed the result is 2, not
// 1.
std::int32_t Hero::skillAttribute() const {
  if (hasSkill(10006)) return 3;
  if (hasSkill(10005)) return 2;
  if (hasSkill(10004)) return 4;
  if (hasSkill(10003)) return 1;
  return 0;
}

float Hero::skillValue10014() const { return std::max(0.0f, skillValue(10014) * 100.0f); }

float Hero::skillSpeedRate() const {
  if (!skillStatus()) return 1.0f;
  // The lower bound keeps a negative value from slowing the hero: -0.2 still gives 1, while 0.1
  // gives 1.1 unless the maximum is lower.
  return std::clamp(1.0f + skillValue(10001), 1.0f, kSkillSpeedRateMax);
}

float Hero::skillDefenceBonus(const ActorBase* attacker, std::int32_t reactionKind, float) const {
  float bonus = skillValue(10002);
  if (attacker && (attacker->getClassBits() & kClassHero)) bonus += skillValue(10025);
  // Kind 3 adds 10011 and 10010; a kind outside 1 to 4 adds 10011 alone, and kind 0 adds neither.
  if (reactionKind != 0) {
    bonus += skillValue(10011);
    if (const std::int32_t effect = reactionEffect(reactionKind)) bonus += skillValue(effect);
  }
  return bonus;
}

bool Hero::skillResistsReaction(std::int32_t reactionKind) const {
  if (reactionKind == 0) return false;
  // The first values of these codes are their chances.
  const HeroSkillStatus* status = skillStatus();
  const std::int32_t effect = reactionEffect(reactionKind);
  // These are up to two separate rolls: the kind's own effect is rolled only when 10011 has
  // failed.
  return status && (status->rollEffectChance(10011) || (effect != 0 && status->rollEffectChance(effect)));
}

float Hero::skillAttackBonus(const ActorBase* target, std::uint32_t attackFlags) const {
  // This flag overrides the rest: no other bonus joins, whatever further flags are set.
  if (attackFlags & kAttackSkillOnly) return skillValue(10012);
  float bonus = skillValue(10018);
  if (attackFlags & kAttackSkillSpecial) bonus += skillValue(10016);
  if (getParameterForm() != 0) bonus += skillValue(10017);
  // Effect 10020 grows with the status's kill count.
  bonus += skillValue(10020, static_cast<float>(status_.kills()));
  const float maxHp = status_.getMaxHp();
  // A maximum of 0 or less counts as low hit points.
  if (maxHp <= 0.0f || status_.getHp() <= kSkillLowHpRatio * maxHp) bonus += skillValue(10021);
  if (target) {
    if (target->getClassBits() & kClassHero) bonus += skillValue(10024);
    // The target's timed modifiers 1 to 4 (its ailments of those numbers).
    if (const CharaStatus* status = const_cast<ActorBase*>(target)->getStatus()) {
      constexpr std::int32_t kModifierEffects[] = {10026, 10027, 10029, 10028};
      for (std::int32_t k = 1; k <= 4; ++k) {
        if (status->ailment(k).active) bonus += skillValue(kModifierEffects[k - 1]);
      }
    }
  }
  if (attackFlags & kAttackSkillCritical) bonus += skillValue(10033);
  if (isAreaEventKind2()) bonus += skillValue(10034);
  if (isAreaEventKind1()) bonus += skillValue(10035);
  return bonus;
}

float Hero::skillOverdriveDrainFactor() const {
  if (!skillStatus()) return 1.0f;
  const float factor = 1.0f - skillValue(10037);
  // A value of 0.3 leaves a factor of 0.7; one of 1.2 would make it negative, so the minimum
  // replaces it.
  return factor < 0.0f ? kSkillDrainFactorMin : factor;
}

// Unlike skillValue, this needs only a work record, not a player hero. Each index whose key
// matches adds its effect, so a key found at two indices earns both.
float Hero::skillCategoryBonus(std::uint16_t classKey) const {
  const HeroSkillStatus* status = anyStatus(playerWork_);
  const HeroDB* db = HeroDB::getInstance();
  if (!status || !db) return 0.0f;
  float bonus = 0.0f;
  for (std::int32_t index = 0; index < kClassCount; ++index) {
    if (db->getClassSkillKey(index) == classKey) bonus += status->getEffectValue(kClassEffects[index], 0.0f);
  }
  return bonus;
}

// The common value is added for a used skill even when no class key matches.
float Hero::skillKindBonus(std::uint16_t classKey, bool used) const {
  if (!used) return 0.0f;
  const HeroDB* db = HeroDB::getInstance();
  return (db ? db->getCommon45() : 0.0f) + skillCategoryBonus(classKey);
}

bool Hero::skillEffectOnCategory(std::int32_t skillId) const {
  const HeroDB* db = HeroDB::getInstance();
  const std::uint16_t classKey = db ? db->getSkillClassKey(skillId) : 0;
  // A missing database also yields key 0 and leaves here, so the code below uses db without a
  // check.
  if (classKey == 0) return false;
  if (const HeroSkillStatus* status = anyStatus(playerWork_)) {
    for (std::int32_t index = 0; index < kClassCount; ++index) {
      if (db->getClassSkillKey(index) == classKey && status->getEffectValue(kClassEffects[index], 0.0f) > 0.0f) {
        return true;
      }
    }
  }
  // Without a positive class effect, the answer depends on the character's own class skills.
  return db->isClassSkill(db->textRecordInt(getCharaId()), skillId);
}

}  // namespace vask
