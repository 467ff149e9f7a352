#pragma once
// InstallSkillData: what the install-skill rules (the inventory, the slot
// sets and the heroes' skill effects) and the dress and skill widgets of the
// menus read of the item and hero databases.
// Those databases sit above this library, so the game's start-up installs
// the table over them; with no table installed, or an entry left null, a
// read answers as for an absent record: no install skill, maximum level 0,
// group 0, no conditions or effects, parameters 0, kind 0, trait 0, a
// chain rate of 1.0, icon category and icon index 0 and no mark, text ids
// 0, a cool-down of 0, dress rank 0 and no dress made.
//
// Threads: installed on the first thread before the game runs; read on the
// task tree's thread.

#include <cstdint>

namespace vask {

struct DressInstance;

struct InstallSkillData {
  bool (*isInstallSkill)(std::int32_t id) = nullptr;
  std::int32_t (*getMaxLevel)(std::int32_t id) = nullptr;
  // The effect group that chains adjacent slots.
  std::int32_t (*getGroup)(std::int32_t id) = nullptr;
  // A composite skill takes its effects from its source skills.
  bool (*isComposite)(std::int32_t id) = nullptr;
  // Condition id j (a hero trait), 0 outside the skill's list.
  std::int32_t (*getCondition)(std::int32_t id, std::int32_t j) = nullptr;
  // Effect code j (for a composite skill the id of its j-th source skill),
  // 0 outside the skill's list.
  std::int32_t (*getEffectCode)(std::int32_t id, std::int32_t j) = nullptr;
  // Copies up to n parameter floats p0, p1, ... of the skill into out.
  void (*getParameters)(std::int32_t id, float* out, std::int32_t n) = nullptr;
  // The two effect entries {code, value, limit, second value} of a skill at
  // a level (a missing effect leaves code 0).
  void (*fillSkillEffects)(std::int32_t id, std::int32_t level, float (&out)[2][4]) = nullptr;
  // The kind value of an active skill.
  std::int32_t (*getActiveSkillKind)(std::int32_t id) = nullptr;
  // Trait k (0 to 7) of a hero.
  std::int32_t (*getHeroTrait)(std::int32_t heroId, std::int32_t k) = nullptr;
  // The chain rate of a chain of index + 1 skills (a factor, 1.0 for none).
  float (*getChainRate)(std::int32_t index) = nullptr;
  // What the item icons show: the install skill's category index (0 to 4)
  // in the icon atlas, an item's icon index in its icon sheet and an
  // item's mark flag (absent: 0, 0 and false).
  std::int32_t (*getIconCategory)(std::int32_t id) = nullptr;
  std::int32_t (*getItemIconIndex)(std::int32_t id) = nullptr;
  bool (*isItemMarked)(std::int32_t id) = nullptr;
  // The name and description text ids of an install skill, dress or charm
  // skill (0 when unknown).
  std::uint32_t (*getNameTextId)(std::int32_t id) = nullptr;
  std::uint32_t (*getInfoTextId)(std::int32_t id) = nullptr;
  // A charm skill's cool-down in seconds (0 or below: none).
  float (*getCoolTime)(std::int32_t id) = nullptr;
  // A dress's rank, 0 D to 4 EX.
  std::int32_t (*getDressRank)(std::int32_t id) = nullptr;
  // Fills out with a new dress of the id as the item database makes it;
  // false (out untouched) for an unknown id.
  bool (*makeDress)(DressInstance& out, std::int32_t id, bool plus) = nullptr;
};

// Installs a copy of data, its null entries answering as for an absent
// record; null uninstalls the table.
void setInstallSkillData(const InstallSkillData* data);
// The installed table; every entry is set.
const InstallSkillData& installSkillData();

}  // namespace vask
