/*
 * Flattens the slot record into a list with one entry per playable character and looks costumes up
 * in it. The list is a snapshot, so it must be rebuilt after the record or the online state
 * changes.
 */
#include "game/save/hero_summary.h"

#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"

namespace vask {

void buildHeroSummary(ovn::SimpleVector<HeroSummaryEntry>& list, const UserSlotData& record) {
  list.clear();
  // Read once, so that all entries use the same kind of costume.
  const bool online = NetTask::isOnlineActive();
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    list.push(HeroSummaryEntry{id, record.bondLevel(id), online ? record.heroOnlineCostume(id) : record.heroCostume(id)});
  }
}

std::int32_t summaryCostume(const ovn::SimpleVector<HeroSummaryEntry>& list, std::int32_t charaId) {
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i].charaId == charaId) return list[i].costume;
  }
  return 0;
}

}  // namespace vask
