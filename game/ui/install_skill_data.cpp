/*
 * Keeps one table of database reader functions for the whole process and makes every entry
 * callable. An installed table is copied, and each null entry in the copy is pointed at a small
 * function that gives the neutral answer, so callers need no null checks. Installing null stores a
 * table made wholly of those functions. Readers get a reference to the same static object that
 * installing overwrites.
 */
#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

bool noSkill(std::int32_t) { return false; }
std::int32_t zeroOf(std::int32_t) { return 0; }
std::int32_t zeroAt(std::int32_t, std::int32_t) { return 0; }
void noParameters(std::int32_t, float* out, std::int32_t n) {
  for (std::int32_t i = 0; out && i < n; ++i) out[i] = 0.0f;
}
// Clears just the code of both entries; the other three floats keep what the caller had, so a
// reader must test the code before using them.
void noEffects(std::int32_t, std::int32_t, float (&out)[2][4]) {
  for (auto& entry : out) entry[0] = 0.0f;
}
float unitRate(std::int32_t) { return 1.0f; }
std::uint32_t noText(std::int32_t) { return 0; }
float noTime(std::int32_t) { return 0.0f; }
bool noDress(DressInstance&, std::int32_t, bool) { return false; }

InstallSkillData withDefaults(const InstallSkillData& data) {
  InstallSkillData filled = data;
  if (!filled.isInstallSkill) filled.isInstallSkill = noSkill;
  if (!filled.getMaxLevel) filled.getMaxLevel = zeroOf;
  if (!filled.getGroup) filled.getGroup = zeroOf;
  if (!filled.isComposite) filled.isComposite = noSkill;
  if (!filled.getCondition) filled.getCondition = zeroAt;
  if (!filled.getEffectCode) filled.getEffectCode = zeroAt;
  if (!filled.getParameters) filled.getParameters = noParameters;
  if (!filled.fillSkillEffects) filled.fillSkillEffects = noEffects;
  if (!filled.getActiveSkillKind) filled.getActiveSkillKind = zeroOf;
  if (!filled.getHeroTrait) filled.getHeroTrait = zeroAt;
  if (!filled.getChainRate) filled.getChainRate = unitRate;
  if (!filled.getIconCategory) filled.getIconCategory = zeroOf;
  if (!filled.getItemIconIndex) filled.getItemIconIndex = zeroOf;
  if (!filled.isItemMarked) filled.isItemMarked = noSkill;
  if (!filled.getNameTextId) filled.getNameTextId = noText;
  if (!filled.getInfoTextId) filled.getInfoTextId = noText;
  if (!filled.getCoolTime) filled.getCoolTime = noTime;
  if (!filled.getDressRank) filled.getDressRank = zeroOf;
  if (!filled.makeDress) filled.makeDress = noDress;
  return filled;
}

// Built on first use, so a read before any installation already finds callable entries.
InstallSkillData& installSkillDataInstalled() {
  static InstallSkillData table = withDefaults(InstallSkillData{});
  return table;
}

}  // namespace

void setInstallSkillData(const InstallSkillData* data) {
  installSkillDataInstalled() = withDefaults(data ? *data : InstallSkillData{});
}

const InstallSkillData& installSkillData() { return installSkillDataInstalled(); }

}  // namespace vask
