#pragma once
// ItemSlotTable: the player's inventory of install-skill copies, 500
// entries kept in the save data. Each entry holds an item id (0: empty),
// its level, a serial that tells copies of one skill apart (the slots of a
// hero's set remember it) and flags. Copies of a skill merge: a new copy's
// levels go to an owned copy below the skill's maximum first, and only the
// excess, or a copy that found nothing to merge into, takes an entry of its
// own. The per-skill numbers come from installSkillData().
//
// Achievement 26 is unlocked when a merge brings a copy to its maximum;
// addItems posts message 64 on category mask 1 (intsA: the item id) for
// each item it stored.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class ItemSlotTable {
public:
  static constexpr std::int32_t kSlotCount = 500;
  // Bits of Entry::flags.
  static constexpr std::uint32_t kFlagAdded = 0x1;
  static constexpr std::uint32_t kFlagMerged = 0x2;
  static constexpr std::uint32_t kFlagNoMerge = 0x4;  // the copy never takes merged levels
  static constexpr std::int32_t kMessageAdded = 64;
  static constexpr std::int32_t kAchievementMaxLevel = 26;

  struct Entry {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t serial = 0;
    std::uint32_t flags = 0;
  };
  // An item to add: its id and level (negative: a random level).
  struct Pair {
    std::int32_t id = 0;
    std::int32_t level = 0;
  };

  ItemSlotTable() = default;

  // Every entry empty; the serial counter is kept.
  void clear();
  // Empties entry index; an index outside 0 to 499 does nothing.
  void removeItem(std::int32_t index);
  // Puts a copy into the first empty entry with the next serial and flags
  // kFlagAdded: 0, or -1 when every entry is used (nothing changes). A
  // negative level draws one in [0, maximum level]; a level is held to that
  // range. An id that is no install skill adds nothing and answers 0.
  std::int32_t addItem(std::int32_t id, std::int32_t level);
  // Merges level + 1 levels into the first entry of id that may take them
  // (kFlagNoMerge clear, level below the maximum), which gains kFlagMerged:
  // the excess over the maximum (0 when none). -2 for id 0; -1 when level
  // is negative or at or above the maximum, the skill is composite or no
  // entry qualifies.
  std::int32_t mergeItem(std::int32_t id, std::int32_t level);
  // For each pair: merges it, else (or for its excess) adds a copy, and
  // posts message 64 when the item was stored. The number of pairs that
  // were not stored whole because the inventory was full.
  std::int32_t addItems(const ovn::SimpleVector<Pair>& items);
  // The level of the first entry of id (with belowMaxOnly, the first whose
  // level is below the maximum); -1 when none.
  std::int32_t findLevel(std::int32_t id, bool belowMaxOnly) const;
  // Entry index; an empty entry outside 0 to 499.
  const Entry& entryAt(std::int32_t index) const;
  // The save data's copy of the inventory writes both back.
  std::int32_t serialCounter() const { return serialCounter_; }
  void setSerialCounter(std::int32_t value) { serialCounter_ = value; }

  Entry entries[kSlotCount];

private:
  std::int32_t nextSerial();

  std::int32_t serialCounter_ = 1;
};

}  // namespace vask
