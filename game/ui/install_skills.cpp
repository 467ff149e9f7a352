/*
 * Turns the install skills placed in a hero's eight slots into effect totals that can be queried
 * by code, and combines them with the effects of the active skills. A set is built from the
 * inventory or from a plain slot list, then evaluated: trait bonuses and chains are marked first,
 * and the sums are made from them. Chances and values are stored as fractions, while the per-slot
 * effect readers give percentages. The database table must be installed before a set is built,
 * since results are computed then and stay as they are until the next evaluation.
 */
#include "game/ui/install_skills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "engine/core/random.h"
#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

// A code's position here is its index in the totals. The codes must stay ascending, because the
// first and last entries give the lookup table's base and length.
constexpr std::int32_t kEffectCodes[kInstallEffectCodeCount] = {
    10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10014, 10015, 10016,
    10017, 10018, 10019, 10020, 10021, 10023, 10024, 10025, 10026, 10027, 10028, 10029, 10031, 10032, 10033,
    10034, 10035, 10036, 10037, 10038, 10039, 10040, 10041, 10042, 10043, 10044, 10045, 10046};

// Each code's index by its offset from the first code (-1 for the gaps):
// every effect query looks its code up, so the lookup is one read.
constexpr std::int32_t kFirstEffectCode = kEffectCodes[0];
constexpr std::int32_t kEffectCodeSpan = kEffectCodes[kInstallEffectCodeCount - 1] - kFirstEffectCode + 1;
// Filled with -1 first so that missing codes stay marked. Code 10014, for example, has offset 13
// but index 12, because 10013 is absent.
constexpr std::array<std::int8_t, kEffectCodeSpan> kEffectIndexByOffset = [] {
  std::array<std::int8_t, kEffectCodeSpan> table{};
  for (std::int8_t& index : table) index = -1;
  for (std::int32_t i = 0; i < kInstallEffectCodeCount; ++i) {
    table[static_cast<std::size_t>(kEffectCodes[i] - kFirstEffectCode)] = static_cast<std::int8_t>(i);
  }
  return table;
}();

// The unlock rank of each slot: a slot is open when its rank is below the
// open count.
constexpr std::int32_t kUnlockRank[kInstallSlotCount] = {0, 1, 4, 2, 3, 5, 6, 7};

constexpr std::int32_t kTraitCount = 8;
constexpr std::int32_t kSpecialTrait = 31;
constexpr std::int32_t kSpecialHero = 16;
constexpr std::int32_t kSpecialCondition = 67;

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kInstallSlotCount; }
bool validInventoryIndex(std::int32_t index) { return index >= 0 && index < ItemSlotTable::kSlotCount; }
// For these codes a query answers with the effect's second value instead of its first.
bool usesSecondValue(std::int32_t code) { return code >= 10007 && code <= 10011; }

// The hero's trait t satisfies condition c.
bool traitMeets(std::int32_t t, std::int32_t c, std::int32_t hero) {
  // Condition 0 means no condition and must not match an empty trait 0. Besides equality, one pair
  // is accepted: trait 31 meets condition 67, but for hero 16 alone.
  return c != 0 && (t == c || (t == kSpecialTrait && hero == kSpecialHero && c == kSpecialCondition));
}

// Takes the number of chained skills, whereas the database reader takes that number less one; 0 or
// anything above the slot count gives the neutral 1.0.
float chainRate(std::int32_t n) {
  return n >= 1 && n <= kInstallSlotCount ? installSkillData().getChainRate(n - 1) : 1.0f;
}

float scaledPart(float value, float limit, float count) {
  if (!(value > 0.0f) || !(limit > 0.0f)) return 0.0f;
  return value * std::clamp(count / limit, 0.0f, 1.0f);
}

std::uint8_t levelByte(std::int32_t level) { return static_cast<std::uint8_t>(std::clamp(level, 0, 255)); }

}  // namespace

std::int32_t installEffectIndex(std::int32_t code) {
  // Widened to 64 bits so that subtracting from a very low code cannot overflow.
  const std::int64_t offset = static_cast<std::int64_t>(code) - kFirstEffectCode;
  return offset >= 0 && offset < kEffectCodeSpan ? kEffectIndexByOffset[static_cast<std::size_t>(offset)] : -1;
}

std::int32_t installEffectCode(std::int32_t index) {
  return index >= 0 && index < kInstallEffectCodeCount ? kEffectCodes[index] : 0;
}

std::int32_t installSlotNeighbour(std::int32_t slot, std::int32_t side) {
  if (!validSlot(slot)) return -1;
  // Side 0 is the lower slot and any other value the higher one. The row does not wrap, so slot 7
  // has no higher neighbour.
  const std::int32_t next = side == 0 ? slot - 1 : slot + 1;
  return validSlot(next) ? next : -1;
}

bool isInstallSlotOpen(std::int32_t slot, std::int32_t openCount) {
  // Slots do not open strictly from left to right: an open count of 3 admits ranks 0 to 2, which
  // are slots 0, 1 and 3.
  return validSlot(slot) && kUnlockRank[slot] < openCount;
}

// ---- Assignment ----------------------------------------------------------------------------

std::int32_t InstallSlotAssignment::assign(const ItemSlotTable& inventory, std::int32_t slot, std::int32_t index) {
  // The result tells the failures apart: -1 for a closed slot or an index outside the inventory,
  // -2 for a slot already taken. An occupied slot must be unassigned before it can be given
  // another item.
  if (!isOpen(slot) || !validInventoryIndex(index)) return -1;
  if (slots[slot].index != -1) return -2;
  slots[slot] = Slot{index, inventory.entryAt(index).serial};
  return 0;
}

std::int32_t InstallSlotAssignment::unassign(std::int32_t slot) {
  if (!isOpen(slot)) return -1;
  if (slots[slot].index == -1) return -2;
  slots[slot] = Slot{};
  return 0;
}

InstallSlotList InstallSlotAssignment::readSlots(const ItemSlotTable& inventory) const {
  InstallSlotList list;
  for (std::int32_t i = 0; i < kInstallSlotCount; ++i) {
    const std::int32_t index = slots[i].index;
    // An index past the inventory must not reach entryAt; such a slot gets no id from here, just
    // level 255.
    if (index >= ItemSlotTable::kSlotCount) {
      list.levels[i] = 255;
    } else if (index >= 0) {
      const ItemSlotTable::Entry& entry = inventory.entryAt(index);
      list.ids[i] = entry.id;
      list.levels[i] = levelByte(entry.level);
    }
  }
  return list;
}

// ---- Sets ----------------------------------------------------------------------------------

void InstallSkillSet::buildFromInventory(const ItemSlotTable& inventory, const InstallSlotAssignment& assignment,
                                         std::int32_t hero) {
  clear();
  heroId = hero;
  for (std::int32_t i = 0; i < kInstallSlotCount; ++i) {
    const std::int32_t index = assignment.slots[i].index;
    // Unassigned slots and indices outside the inventory stay as clear left them.
    if (!validInventoryIndex(index)) continue;
    const ItemSlotTable::Entry& entry = inventory.entryAt(index);
    slots[i].itemId = entry.id;
    slots[i].level = levelByte(entry.level);
  }
  evaluate();
}

void InstallSkillSet::buildFromList(const InstallSlotList& list, std::int32_t hero) {
  clear();
  heroId = hero;
  for (std::int32_t i = 0; i < kInstallSlotCount; ++i) {
    slots[i].itemId = list.ids[i];
    // A level without an item is dropped, so a 255 set by readSlots for an out-of-range index does
    // not carry over when the id is 0.
    slots[i].level = list.ids[i] != 0 ? list.levels[i] : 0;
  }
  evaluate();
}

// The sums must come last: getEffect adds the bonus flags to the level, and the chain count
// selects the rate.
void InstallSkillSet::evaluate() {
  markBonuses();
  markChains();
  sumEffects();
}

// The flags change meaning on the way: first they hold the matched trait, then -1 for a decided
// winner, and at the end 1 or 0. If slots 1 and 4 both match trait 12 at levels 3 and 5, slot 4
// ends with 1 and slot 1 with 0.
void InstallSkillSet::markBonuses() {
  const InstallSkillData& data = installSkillData();
  for (Slot& slot : slots) slot.bonus[0] = slot.bonus[1] = 0;
  std::int32_t traits[kTraitCount];
  for (std::int32_t k = 0; k < kTraitCount; ++k) traits[k] = data.getHeroTrait(heroId, k);
  for (Slot& slot : slots) {
    if (slot.itemId == 0) continue;
    for (std::int32_t j = 0; j < 2; ++j) {
      const std::int32_t c = data.getCondition(slot.itemId, j);
      for (std::int32_t t : traits) {
        // Stores the hero's trait, not the condition, so that items matching the same trait
        // compete below. When several traits match, the last one stays.
        if (traitMeets(t, c, heroId)) slot.bonus[j] = t;
      }
    }
  }
  // Each trait stays with its best holder only (marked -1 once decided).
  for (std::int32_t i = 0; i < kInstallSlotCount; ++i) {
    for (std::int32_t j = 0; j < 2; ++j) {
      const std::int32_t t = slots[i].bonus[j];
      // Skips empty flags and the -1 of winners already decided, so a trait is contested once.
      if (t <= 0) continue;
      std::int32_t bestSlot = i;
      std::int32_t bestFlag = j;
      for (std::int32_t s = 0; s < kInstallSlotCount; ++s) {
        for (std::int32_t f = 0; f < 2; ++f) {
          if (slots[s].bonus[f] != t) continue;
          const Slot& best = slots[bestSlot];
          // The higher level wins, then the higher item id; on a full tie the earlier holder
          // stays, because both comparisons are strict.
          if (slots[s].level > best.level || (slots[s].level == best.level && slots[s].itemId > best.itemId)) {
            bestSlot = s;
            bestFlag = f;
          }
          // Clears every holder, the leading one included; the winner is written back after the
          // scan.
          slots[s].bonus[f] = 0;
        }
      }
      slots[bestSlot].bonus[bestFlag] = -1;
    }
  }
  for (Slot& slot : slots) {
    for (std::int32_t& flag : slot.bonus) flag = flag != 0 ? 1 : 0;
  }
}

// Gives each filled slot the length of its unbroken run of one group. With groups 5, 5, empty, 5
// in slots 0 to 3, the counts are 2, 2, 0 and 1.
void InstallSkillSet::markChains() {
  const InstallSkillData& data = installSkillData();
  bool visited[kInstallSlotCount] = {};
  for (Slot& slot : slots) slot.chainCount = 0;
  for (std::int32_t start = 0; start < kInstallSlotCount; ++start) {
    if (visited[start] || slots[start].itemId == 0) continue;
    // The run of one group through start, by flooding to both sides.
    const std::int32_t group = data.getGroup(slots[start].itemId);
    // Slots are marked visited when pushed, so none enters twice and the slot count is enough room
    // for both arrays.
    std::int32_t members[kInstallSlotCount];
    std::int32_t count = 0;
    std::int32_t pending[kInstallSlotCount];
    std::int32_t top = 0;
    pending[top++] = start;
    visited[start] = true;
    while (top > 0) {
      const std::int32_t slot = pending[--top];
      members[count++] = slot;
      for (std::int32_t side = 0; side < 2; ++side) {
        const std::int32_t next = installSlotNeighbour(slot, side);
        // A neighbour of another group is left unvisited so that it can start a run of its own.
        if (next < 0 || visited[next] || slots[next].itemId == 0 || data.getGroup(slots[next].itemId) != group) {
          continue;
        }
        visited[next] = true;
        pending[top++] = next;
      }
    }
    for (std::int32_t m = 0; m < count; ++m) slots[members[m]].chainCount = static_cast<std::uint8_t>(count);
  }
}

// Returns the index for the totals, or -1. A code missing from the code list also gives -1
// although out is filled, so callers that only display the effect should test out.code.
std::int32_t InstallSkillSet::getEffect(std::int32_t slot, std::int32_t j, Effect& out) const {
  out = Effect{};
  if (!validSlot(slot) || j < 0 || j > 1 || slots[slot].itemId == 0) return -1;
  const InstallSkillData& data = installSkillData();
  const Slot& s = slots[slot];
  std::int32_t level = 0;
  std::int32_t source = s.itemId;
  std::int32_t code = 0;
  if (data.isComposite(s.itemId)) {
    // A composite ignores its slot level: it works at its maximum level plus the bonus of this
    // entry alone, with the first effect and the parameters of its j-th source skill.
    level = data.getMaxLevel(s.itemId) + s.bonus[j];
    source = data.getEffectCode(s.itemId, j);
    code = source != 0 ? data.getEffectCode(source, 0) : 0;
  } else {
    // Two bonus flags on a plain skill still raise it by a single level.
    level = s.level + ((s.bonus[0] != 0 || s.bonus[1] != 0) ? 1 : 0);
    code = data.getEffectCode(s.itemId, j);
  }
  if (code == 0) return -1;
  float p[6] = {};
  data.getParameters(source, p, 6);
  out.code = code;
  const float l = static_cast<float>(level);
  if (code == kScaledEffectCode) {
    // At level 3 with p[0] = 2 and p[1] = 5, this gives first 8 and a limit of 5, while the linear
    // form below gives first 3 * 2 + 5 = 11.
    out.first = (l + 1.0f) * p[0];
    out.second = p[1];
  } else {
    out.first = l * p[0] + p[1];
    out.second = l * p[2] + p[3];
  }
  return installEffectIndex(code);
}

std::int32_t InstallSkillSet::getRatedEffect(std::int32_t slot, std::int32_t j, Effect& out) const {
  const std::int32_t index = getEffect(slot, j, out);
  // Tests the code, not the index, so that effects outside the code list are rated too.
  if (out.code == 0) return index;
  const float rate = chainRate(slots[slot].chainCount);
  out.first *= rate;
  // For the scaled code the second number is a limit on the count, which the chain must not raise.
  if (out.code != kScaledEffectCode) out.second *= rate;
  return index;
}

void InstallSkillSet::sumEffects() {
  for (float& value : first) value = 0.0f;
  for (float& value : second) value = 0.0f;
  for (ScaledPair& pair : scaled) pair = ScaledPair{};
  for (std::int32_t i = 0; i < kInstallSlotCount; ++i) {
    if (slots[i].itemId == 0) continue;
    // The factor 0.01 turns percentages into fractions: a first value of 10 at chain rate 1.2 adds
    // 0.12.
    const float rate = chainRate(slots[i].chainCount) * 0.01f;
    for (std::int32_t j = 0; j < 2; ++j) {
      Effect effect;
      const std::int32_t index = getEffect(i, j, effect);
      if (index < 0) continue;
      if (effect.code == kScaledEffectCode) {
        // Kept per slot, since each pair is capped by its own limit when a count is supplied.
        scaled[i] = ScaledPair{effect.first * rate, effect.second};
      } else {
        first[index] += effect.first * rate;
        second[index] += effect.second * rate;
      }
    }
  }
}

float InstallSkillSet::getValue(std::int32_t code, float count) const {
  const std::int32_t index = installEffectIndex(code);
  if (index < 0) return 0.0f;
  if (code == kScaledEffectCode) {
    if (count == 0.0f) return 0.0f;
    float sum = 0.0f;
    for (const ScaledPair& pair : scaled) sum += scaledPart(pair.value, pair.limit, count);
    return sum;
  }
  // The first total gates both answers, so a second total is reported just when the first is above
  // 0.
  if (!(first[index] > 0.0f)) return 0.0f;
  return usesSecondValue(code) ? second[index] : first[index];
}

bool InstallSkillSet::rollChance(std::int32_t code) const {
  const std::int32_t index = installEffectIndex(code);
  if (index < 0) return false;
  const float v = first[index];
  if (!(v > 0.0f)) return false;
  // A total of 1.0 or more succeeds without drawing a random number.
  return v >= 1.0f || v > ovn::randomFloat();
}

// Compares conditions directly and ignores the bonus flags, so an item that lost its trait to a
// better holder still counts.
bool InstallSkillSet::hasCondition(std::int32_t trait) const {
  const InstallSkillData& data = installSkillData();
  for (const Slot& slot : slots) {
    if (slot.itemId == 0) continue;
    for (std::int32_t j = 0; j < 2; ++j) {
      if (traitMeets(trait, data.getCondition(slot.itemId, j), heroId)) return true;
    }
  }
  return false;
}

std::int32_t chainRatePercent(std::int32_t n) {
  if (n < 1 || n > kInstallSlotCount) return 0;
  // Rounded because a rate such as 1.15 is not exact in a float and truncation could give 14
  // instead of 15.
  return static_cast<std::int32_t>(std::lround((chainRate(n) - 1.0f) * 100.0f));
}

std::int32_t slotChainRatePercent(const InstallSkillSet& set, std::int32_t slot) {
  return validSlot(slot) ? chainRatePercent(set.slots[slot].chainCount) : 0;
}

// ---- Active skills -------------------------------------------------------------------------

namespace {

bool validSkill(std::int32_t skill) { return skill >= 0 && skill < ActiveSkillEffects::kSkillCount; }

}  // namespace

void ActiveSkillEffects::clear() {
  for (auto& skill : entries) skill[0] = skill[1] = Entry{};
}

float ActiveSkillEffects::getValue(std::int32_t skill, std::int32_t code, std::int32_t entry, float count) const {
  if (!validSkill(skill) || entry < 0 || entry > 1) return 0.0f;
  const Entry& e = entries[skill][entry];
  // The test for code 0 keeps a query for 0 from matching entries without an effect.
  if (e.code != code || code == 0) return 0.0f;
  // Returned without looking at the first value, unlike the install set's query.
  if (usesSecondValue(code)) return e.second;
  if (code == kScaledEffectCode) return count > 0.0f ? scaledPart(e.value, e.limit, count) : 0.0f;
  return e.value;
}

bool ActiveSkillEffects::rollChance(std::int32_t skill, std::int32_t code, std::int32_t entry) const {
  if (!validSkill(skill) || entry < 0 || entry > 1) return false;
  const Entry& e = entries[skill][entry];
  return e.code == code && code != 0 && e.value > 0.0f && e.value > ovn::randomFloat();
}

ActiveSkillEffects::Entry ActiveSkillEffects::getDisplayValues(std::int32_t skill, std::int32_t entry) const {
  if (!validSkill(skill) || entry < 0 || entry > 1) return Entry{};
  Entry shown = entries[skill][entry];
  // Turns the stored fractions back into percentages; the limit is a count and stays as it is.
  shown.value *= 100.0f;
  shown.second *= 100.0f;
  return shown;
}

void HeroSkillStatus::fillActiveEffects() {
  const InstallSkillData& data = installSkillData();
  // Cleared first so that a skill slot without an id keeps no effects from an earlier fill.
  activeEffects.clear();
  for (std::int32_t k = 0; k < ActiveSkillEffects::kSkillCount; ++k) {
    if (activeSkills[k].id <= 0) continue;
    float filled[2][4] = {};
    data.fillSkillEffects(activeSkills[k].id, activeSkills[k].level, filled);
    for (std::int32_t j = 0; j < 2; ++j) {
      ActiveSkillEffects::Entry& entry = activeEffects.entries[k][j];
      // The code travels as a float; values of this size are exact in one, so the cast loses
      // nothing.
      entry.code = static_cast<std::int32_t>(filled[j][0]);
      if (entry.code == 0) continue;
      entry.value = filled[j][1] * 0.01f;
      entry.limit = filled[j][2];
      entry.second = filled[j][3] * 0.01f;
    }
  }
}

float HeroSkillStatus::getEffectValue(std::int32_t code, float count) const {
  float sum = 0.0f;
  for (std::int32_t k = 0; k < ActiveSkillEffects::kSkillCount; ++k) {
    for (std::int32_t j = 0; j < 2; ++j) sum += activeEffects.getValue(k, code, j, count);
  }
  return sum + installSkills.getValue(code, count);
}

// Each active entry rolls on its own and the first success ends the search, while the install
// skills roll once on their summed chance. Separate rolls do not add up: with uniform draws from 0
// to 1, chances of 0.2 and 0.5 succeed together in 0.6 of cases, not 0.7.
bool HeroSkillStatus::rollEffectChance(std::int32_t code) const {
  for (std::int32_t k = 0; k < ActiveSkillEffects::kSkillCount; ++k) {
    for (std::int32_t j = 0; j < 2; ++j) {
      if (activeEffects.rollChance(k, code, j)) return true;
    }
  }
  return installSkills.rollChance(code);
}

void HeroSkillStatus::resetUses() {
  for (std::int32_t k = 0; k < ActiveSkillEffects::kSkillCount; ++k) usesLeft[k] = activeSkills[k].maxUses;
}

void HeroSkillStatus::clearUses() {
  for (std::int32_t& uses : usesLeft) uses = 0;
}

void HeroSkillStatus::consumeUse(std::int32_t skill) {
  if (validSkill(skill) && usesLeft[skill] > 0) --usesLeft[skill];
}

std::int32_t HeroSkillStatus::getUses(std::int32_t skill) const { return validSkill(skill) ? usesLeft[skill] : 0; }

std::int32_t HeroSkillStatus::activeSkillId(std::int32_t skill) const {
  return validSkill(skill) ? activeSkills[skill].id : 0;
}

bool HeroSkillStatus::canUse(const ActiveSkillUser& user, std::int32_t skill) const {
  // Also guards the array reads below, because getUses answers 0 for a skill index out of range.
  if (getUses(skill) <= 0) return false;
  const std::int32_t id = activeSkills[skill].id;
  if (installSkillData().getActiveSkillKind(id) == kKindChecked && !user.ownChecksPass) return false;
  if (id >= 20021 && id <= 20023 && user.managerCheck) return false;
  return true;
}

std::int32_t HeroSkillStatus::getUseState(const ActiveSkillUser& user, std::int32_t skill) const {
  if (getUses(skill) <= 0) return 0;
  // Decided before the id checks, so state 2 is possible just while skills are enabled.
  if (!skillsEnabled) return 1;
  const std::int32_t id = activeSkills[skill].id;
  if (id >= 20021 && id <= 20023 && (user.stateFlags & kStateFlagHeld) != 0) return 2;
  if (id == 20111 && (user.checkFails || user.state == 13)) return 2;
  return 1;
}

}  // namespace vask
