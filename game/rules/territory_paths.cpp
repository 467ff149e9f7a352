// The path search over the main areas' neighbour lists that the special
// characters' routes use, and the hand-over of a character between areas.
#include <bit>

#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace vask {

namespace {

using MainAreaInfo = TerritoryManager::MainAreaInfo;

// The list holds signed ids while area ids are unsigned. The cast compares the same 32 bits, so an
// id above 0x7FFFFFFF still matches.
bool territoryPathsListed(const ovn::SimpleVector<std::int32_t>& list, std::uint32_t areaId) {
  for (std::int32_t id : list) {
    if (static_cast<std::uint32_t>(id) == areaId) return true;
  }
  return false;
}

}  // namespace

// Copies the neighbour lists into one flat array, with begin[a] to begin[a + 1] bounding area a's
// part. Lists {1, 2}, {0}, {0} give begin 0, 2, 3, 4 and targets 1, 2, 0, 0. Index i here is index
// i of mainAreas_, which nextAreaToward relies on. The searches read only this copy, so a later
// change to the areas or their links needs another call.
void TerritoryManager::buildPathLinks() {
  PathLinks& links = pathLinks_;
  links = PathLinks{};
  links.count = mainAreas_.count() < kMaxAreas ? mainAreas_.count() : kMaxAreas;
  std::uint32_t used = 0;
  for (std::uint32_t a = 0; a < links.count; ++a) {
    links.ids[a] = mainAreas_[a]->id();
    links.begin[a] = static_cast<std::uint8_t>(used);
    for (std::int32_t link : mainAreas_[a]->neighbours()) {
      // A link that names no area is dropped, since its value becomes a shift count and an array
      // index below.
      if (link < 0 || static_cast<std::uint32_t>(link) >= links.count || used >= kMaxAreas * kMaxAreas) continue;
      links.targets[used++] = static_cast<std::uint8_t>(link);
      links.linked[a] |= 1u << link;
    }
  }
  links.begin[links.count] = static_cast<std::uint8_t>(used);
  // Runs after the loop above because hopsTo reads the links of every area. kMaxAreas as from is a
  // bit no area has, so the search never stops early and fills the whole row.
  for (std::uint32_t to = 0; to < links.count; ++to) hopsTo(to, 0, kMaxAreas, links.hops[to]);
}

std::int32_t TerritoryManager::pathIndex(std::uint32_t areaId) const {
  for (std::uint32_t i = 0; i < pathLinks_.count; ++i) {
    if (pathLinks_.ids[i] == areaId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// An id that names no area sets no bit. Ids of the areas at indexes 0 and 3 give binary 1001.
std::uint32_t TerritoryManager::excludedAreas(const ovn::SimpleVector<std::int32_t>& excluded) const {
  std::uint32_t bits = 0;
  for (std::int32_t id : excluded) {
    const std::int32_t index = pathIndex(static_cast<std::uint32_t>(id));
    if (index >= 0) bits |= 1u << index;
  }
  return bits;
}

// Breadth-first backwards from to, a level at a time over bit sets: an area
// joins the next level when it links into the current one.
void TerritoryManager::hopsTo(std::uint32_t to, std::uint32_t excluded, std::uint32_t from, std::uint8_t* out) const {
  const PathLinks& links = pathLinks_;
  // With an early stop, areas farther away than from keep kNoPath even if a path exists. Callers
  // may rely only on entries up to from's distance.
  for (std::uint32_t i = 0; i < links.count; ++i) out[i] = kNoPath;
  out[to] = 0;
  std::uint32_t level = 1u << to;
  std::uint32_t seen = level;
  const std::uint32_t all = links.count >= 32 ? ~0u : (1u << links.count) - 1;
  for (std::uint8_t hops = 1; level != 0 && (seen >> from & 1) == 0 && hops < kNoPath; ++hops) {
    std::uint32_t next = 0;
    // Only the areas outside excluded pass a path on; from only starts one.
    for (std::uint32_t rest = all & ~seen & (~excluded | (from < 32 ? 1u << from : 0)); rest != 0; rest &= rest - 1) {
      const auto i = static_cast<std::uint32_t>(std::countr_zero(rest));
      // Links may be one-way, so the test is whether i links into the level, not the reverse. For
      // 0 to 1 to 2 with target 2, area 1 gets 1 and area 0 gets 2.
      if ((links.linked[i] & level) != 0) next |= 1u << i;
    }
    for (std::uint32_t rest = next; rest != 0; rest &= rest - 1) out[std::countr_zero(rest)] = hops;
    seen |= next;
    // An excluded from gets its distance but is not expanded, so no other area's path runs through
    // it.
    level = next & ~excluded;
  }
}

// The shortest path that the first links of each list make: from each area
// the first neighbour one link nearer the target (the target itself when
// it is a neighbour).
bool TerritoryManager::findPath(std::uint32_t fromId, std::uint32_t toId,
                                const ovn::SimpleVector<std::int32_t>& excluded, AreaPath& path) const {
  path.length = 0;
  const std::int32_t from = pathIndex(fromId);
  const std::int32_t to = pathIndex(toId);
  // An excluded target fails even when it equals the start, while an excluded start is allowed.
  if (from < 0 || to < 0 || territoryPathsListed(excluded, toId)) return false;
  if (from == to) {
    path.index[0] = static_cast<std::uint8_t>(from);
    path.length = 1;
    return true;
  }
  const PathLinks& links = pathLinks_;
  const std::uint32_t avoided = excluded.count() == 0 ? 0 : excludedAreas(excluded);
  std::uint8_t own[kMaxAreas];
  const std::uint8_t* hops = links.hops[to];
  if (avoided != 0) {
    hopsTo(static_cast<std::uint32_t>(to), avoided, static_cast<std::uint32_t>(from), own);
    hops = own;
  }
  if (hops[from] == kNoPath) return false;
  auto at = static_cast<std::uint32_t>(from);
  path.index[0] = static_cast<std::uint8_t>(at);
  path.length = 1;
  // Each step lowers the distance by exactly one, so the walk ends after hops[from] steps, visits
  // no area twice and fits in path.index.
  while (at != static_cast<std::uint32_t>(to)) {
    std::uint32_t next = static_cast<std::uint32_t>(to);
    if ((links.linked[at] >> to & 1) == 0) {
      for (std::uint32_t k = links.begin[at]; k < links.begin[at + 1]; ++k) {
        const std::uint32_t link = links.targets[k];
        // The sum is an int, so a kNoPath neighbour gives 256 and never matches. From an area at
        // distance 3, the first listed neighbour at distance 2 is taken.
        if ((avoided >> link & 1) == 0 && hops[link] + 1 == hops[at]) {
          next = link;
          break;
        }
      }
    }
    path.index[path.length++] = static_cast<std::uint8_t>(next);
    at = next;
  }
  return true;
}

std::uint32_t TerritoryManager::nextAreaToward(std::uint32_t fromId, std::uint32_t toId,
                                               const ovn::SimpleVector<std::int32_t>& excluded) const {
  AreaPath path;
  if (!findPath(fromId, toId, excluded, path)) return fromId;
  // A path of length 1 means the start is the target, so there is no second entry to read.
  return mainAreas_[path.index[path.length == 1 ? 0 : 1]]->id();
}

std::uint32_t TerritoryManager::nearestArea(std::uint32_t fromId, std::uint32_t candidates,
                                            const ovn::SimpleVector<std::int32_t>& excluded) const {
  const PathLinks& links = pathLinks_;
  const std::int32_t from = pathIndex(fromId);
  if (from < 0) return 0;
  const std::uint32_t avoided = excluded.count() == 0 ? 0 : excludedAreas(excluded);
  // Links from from to each area: the table's column, or a search forward
  // from from over the areas outside excluded.
  std::uint8_t hops[kMaxAreas];
  if (avoided == 0) {
    // Rows are targets and columns are starts, so this reads the distance from from to i, which
    // can differ from the way back when links are one-way.
    for (std::uint32_t i = 0; i < links.count; ++i) hops[i] = links.hops[i][from];
  } else {
    for (std::uint32_t i = 0; i < links.count; ++i) hops[i] = kNoPath;
    hops[from] = 0;
    std::uint32_t level = 1u << from;
    std::uint32_t seen = level;
    for (std::uint8_t depth = 1; level != 0; ++depth) {
      std::uint32_t next = 0;
      for (std::uint32_t rest = level; rest != 0; rest &= rest - 1) next |= links.linked[std::countr_zero(rest)];
      // Dropping seen areas makes the loop end on cyclic links and keeps the smallest depth for
      // each area.
      next &= ~seen & ~avoided;
      for (std::uint32_t rest = next; rest != 0; rest &= rest - 1) hops[std::countr_zero(rest)] = depth;
      seen |= next;
      level = next;
    }
  }
  std::uint32_t best = 0;
  std::uint32_t bestHops = kNoPath;
  // Bits beyond the existing areas are masked off. The start itself wins with 0 links if it is a
  // candidate and not excluded.
  for (std::uint32_t rest = candidates & ~avoided & (links.count >= 32 ? ~0u : (1u << links.count) - 1); rest != 0;
       rest &= rest - 1) {
    const auto i = static_cast<std::uint32_t>(std::countr_zero(rest));
    // Strictly less keeps the lower index on ties and never accepts kNoPath, the starting value,
    // so best stays 0 when nothing is reachable.
    if (hops[i] < bestHops) {
      best = links.ids[i];
      bestHops = hops[i];
    }
  }
  return best;
}

// A destination counts only while its route is moving. Unplaced characters are checked too, since
// they are in no area's list.
bool TerritoryManager::isDestinationInUse(std::uint32_t areaId) const {
  auto moving = [areaId](const SpCharaInfo* chara) {
    return chara->route.isMoving() && chara->route.destination == areaId;
  };
  for (const MainAreaInfo* area : mainAreas_) {
    for (const SpCharaInfo* chara : area->charas()) {
      if (moving(chara)) return true;
    }
  }
  for (const SpCharaInfo* chara : unplacedCharas_) {
    if (moving(chara)) return true;
  }
  return false;
}

}  // namespace vask
