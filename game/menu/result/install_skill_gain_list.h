#pragma once
// InstallSkillGainList: the install skills that a stage added to the
// player's cards, as the battle part hands them to the stage result: one
// pair {install-skill id, 0} per acquired copy, sorted by id (ascending),
// and the player's install-skill table as it was before the copies were
// added. The result's install-skill dialogs compute their cards from both;
// nothing here grants a skill.
//
// Threads: the task tree's thread.

#include "engine/core/simple_vector.h"
#include "game/ui/item_slot_table.h"

namespace vask {

struct InstallSkillGainList {
  ovn::SimpleVector<ItemSlotTable::Pair> pairs;
  ItemSlotTable before;

  bool empty() const { return pairs.count() == 0; }
};

}  // namespace vask
