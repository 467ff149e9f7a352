#include "game/ui/install_skills.h"

namespace vask {
namespace {

std::int32_t effectIndex(std::int32_t effect) {
  const std::int32_t index = effect - InstallSkillLoadout::kFirstEffect;
  return index >= 0 && index < InstallSkillLoadout::kEffectCount ? index : -1;
}

bool usesSecondTotal(std::int32_t effect) { return effect >= 10007 && effect <= 10011; }

}  // namespace

float installSkillValue(const InstallSkillLoadout& loadout, std::int32_t effect, float argument) {
  const std::int32_t index = effectIndex(effect);
  if (index < 0) return 0.0f;
  if (effect == InstallSkillLoadout::kScaledEffect) {
    if (argument == 0.0f) return 0.0f;
    float sum = 0.0f;
    for (const auto& row : loadout.effect10020Steps) {
      for (const InstallSkillStep& step : row) {
        float scale = 1.0f;
        if (step.threshold > 0.0f) {
          scale = argument / step.threshold;
          scale = scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
        }
        sum += step.value * scale;
      }
    }
    return sum + loadout.valuesA[index];
  }
  float sum = loadout.valuesA[index];
  if (usesSecondTotal(effect)) sum += loadout.valuesB[index];
  return sum;
}

bool hasInstallSkill(const InstallSkillLoadout& loadout, std::int32_t effect) {
  const std::int32_t index = effectIndex(effect);
  if (index < 0) return false;
  if (loadout.valuesA[index] != 0.0f || (usesSecondTotal(effect) && loadout.valuesB[index] != 0.0f)) return true;
  if (effect != InstallSkillLoadout::kScaledEffect) return false;
  for (const auto& row : loadout.effect10020Steps) {
    for (const InstallSkillStep& step : row) {
      if (step.value != 0.0f) return true;
    }
  }
  return false;
}

void rebuildDressSkillTable(DressSkillTable& table, const DressInstance& dress) {
  table.clear();
  for (std::int32_t slot = 0; slot < DressInstance::kSlotCount; ++slot) {
    const DressInstance::BonusSkill& bonus = dress.bonus[slot];
    if (bonus.skillId <= 0) continue;
    DressSkillTable::Entry& entry = table.entries[slot][0];
    entry.skillId = bonus.skillId;
    entry.value = bonus.percent[0] / 100.0f;
    entry.params[0] = bonus.percent[1] / 100.0f;
  }
}

std::int32_t usesLeftOf(const std::int32_t (&usesLeft)[DressInstance::kSlotCount], std::int32_t slot) {
  return slot >= 0 && slot < DressInstance::kSlotCount ? usesLeft[slot] : 0;
}

void spendUse(std::int32_t (&usesLeft)[DressInstance::kSlotCount], std::int32_t slot) {
  if (slot < 0 || slot >= DressInstance::kSlotCount) return;
  if (usesLeft[slot] > 0) --usesLeft[slot];
}

std::int32_t charmSkillState(std::int32_t charmSkillId, std::int32_t usesLeft, const CharmSkillCaster& caster) {
  if (usesLeft <= 0) return 0;
  if (!caster.hasDress) return 1;
  if (charmSkillId >= 20021 && charmSkillId <= 20023 && (caster.flags3 & 0x4000000u) != 0) return 2;
  if (charmSkillId == 20111 && (caster.inOverdrive || caster.actionKind == 13)) return 2;
  return 1;
}

}  // namespace vask
