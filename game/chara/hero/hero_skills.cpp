// The bonuses and switches the player's installed skills give the hero.
#include <algorithm>

#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"

namespace vask {
namespace {

// The defence and resistance effect of each reaction kind 1 to 4.
std::int32_t reactionEffect(std::int32_t kind) {
  switch (kind) {
    case 1: return 10007;
    case 2: return 10008;
    case 3: return 10010;
    case 4: return 10009;
    default: return 0;
  }
}

}  // namespace

const InstallSkillLoadout* Hero::skillLoadout() const {
  return isPlayerHero() && playerWork_ ? &playerWork_->skills : nullptr;
}

float Hero::skillValue(std::int32_t effect, float argument) const {
  const InstallSkillLoadout* loadout = skillLoadout();
  return loadout ? installSkillValue(*loadout, effect, argument) : 0.0f;
}

bool Hero::hasSkill(std::int32_t effect) const {
  const InstallSkillLoadout* loadout = skillLoadout();
  return loadout && hasInstallSkill(*loadout, effect);
}

std::int32_t Hero::skillAttribute() const {
  if (hasSkill(10006)) return 3;
  if (hasSkill(10005)) return 2;
  if (hasSkill(10004)) return 4;
  if (hasSkill(10003)) return 1;
  return 0;
}

float Hero::skillValue10014() const { return std::max(0.0f, skillValue(10014) * 100.0f); }

float Hero::skillSpeedRate() const {
  if (!skillLoadout()) return 1.0f;
  return std::clamp(1.0f + skillValue(10001), 1.0f, kSkillSpeedRateMax);
}

float Hero::skillDefenceBonus(const ActorBase* attacker, std::int32_t reactionKind, float) const {
  float bonus = skillValue(10002);
  if (attacker && (attacker->getClassBits() & kClassHero)) bonus += skillValue(10025);
  if (reactionKind != 0) {
    bonus += skillValue(10011);
    if (const std::int32_t effect = reactionEffect(reactionKind)) bonus += skillValue(effect);
  }
  return bonus;
}

bool Hero::skillResistsReaction(std::int32_t reactionKind) const {
  if (reactionKind == 0) return false;
  const std::int32_t effect = reactionEffect(reactionKind);
  return hasSkill(10011) || (effect != 0 && hasSkill(effect));
}

float Hero::skillAttackBonus(const ActorBase* target, std::uint32_t attackFlags) const {
  if (attackFlags & kAttackSkillOnly) return skillValue(10012);
  float bonus = skillValue(10018);
  if (attackFlags & kAttackSkillSpecial) bonus += skillValue(10016);
  if (getParameterForm() != 0) bonus += skillValue(10017);
  // Effect 10020 grows with the status's kill count, which the hero status
  // does not keep yet.
  const float maxHp = status_.getMaxHp();
  if (maxHp <= 0.0f || status_.getHp() <= kSkillLowHpRatio * maxHp) bonus += skillValue(10021);
  if (target && (target->getClassBits() & kClassHero)) bonus += skillValue(10024);
  // The target's timed status modifiers (10026 to 10029) and the area
  // event kinds (10034, 10035) join with their status and area queries.
  if (attackFlags & kAttackSkillCritical) bonus += skillValue(10033);
  return bonus;
}

float Hero::skillOverdriveDrainFactor() const {
  if (!skillLoadout()) return 1.0f;
  const float factor = 1.0f - skillValue(10037);
  return factor < 0.0f ? kSkillDrainFactorMin : factor;
}

}  // namespace vask
