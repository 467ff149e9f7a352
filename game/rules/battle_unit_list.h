#pragma once
// BattleUnitList: the stage's battle units by area, an entry each with its
// kind and a flag. Model actors read it for the side tint of their models
// (online, an area's entry of kind 1 is the local side's): the list
// installs its lookup with ActorSimpleModel while it exists.
//
// The list, its entries and the lookup; the stage rules fill it as they set
// their units up.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class BattleUnitList {
public:
  struct Entry {
    std::int32_t areaId = -1;
    std::int32_t kind = 0;
    bool flag = false;
  };

  // Creates the list (tag "BattleUnitList") unless it exists; the instance.
  static BattleUnitList* createInstance();
  static void destroyInstance();
  static BattleUnitList* getInstance();

  // Adds the entry, or replaces the one of its area.
  void setEntry(const Entry& entry);
  // The entry of areaId; null when none.
  const Entry* findEntry(std::int32_t areaId) const;
  void clear() { entries_.clear(); }
  std::uint32_t entryCount() const { return entries_.count(); }

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

private:
  BattleUnitList() = default;
  ~BattleUnitList() = default;

  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask
