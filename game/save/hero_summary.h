#pragma once
// The hero summary the actor manager builds heroes and non-player
// characters from: for every playable character in table order, its id, its
// bond level and the costume it wears (the online costume while online play
// is active, else the offline one).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class UserSlotData;

struct HeroSummaryEntry {
  std::int32_t charaId = 0;
  std::int32_t bondLevel = 0;
  std::int32_t costume = 0;
};

static_assert(sizeof(HeroSummaryEntry) == 12);

// Empties list and appends the 27 entries of record.
void buildHeroSummary(ovn::SimpleVector<HeroSummaryEntry>& list, const UserSlotData& record);
// The costume of the first entry of charaId; 0 when there is none.
std::int32_t summaryCostume(const ovn::SimpleVector<HeroSummaryEntry>& list, std::int32_t charaId);

}  // namespace vask
