// The path search over the main areas' neighbour lists that the special
// characters' routes use, and the hand-over of a character between areas.
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace vask {

namespace {

using MainAreaInfo = TerritoryManager::MainAreaInfo;

bool territoryPathsListed(const ovn::SimpleVector<std::int32_t>& list, std::uint32_t areaId) {
  for (std::int32_t id : list) {
    if (static_cast<std::uint32_t>(id) == areaId) return true;
  }
  return false;
}

}  // namespace

// Depth-first over the neighbour lists, keeping the shortest candidate (the
// first one on ties). An area is entered again only on a strictly shorter
// prefix, so the search stays polynomial in the area count.
struct TerritoryManager::PathSearch {
  PathSearch(const TerritoryManager& owner, const ovn::SimpleVector<std::int32_t>& avoided)
      : manager(owner), excluded(avoided) {}

  const TerritoryManager& manager;
  const ovn::SimpleVector<std::int32_t>& excluded;
  std::uint8_t target = 0;
  std::uint8_t current[kMaxAreas] = {};
  bool onPath[kMaxAreas] = {};
  std::uint32_t bestDepth[kMaxAreas] = {};
  AreaPath best;

  void search(std::uint8_t node, std::uint32_t depth) {
    const std::uint32_t count = manager.mainAreas_.count();
    const ovn::SimpleVector<std::int32_t>& links = manager.mainAreas_[node]->neighbours();
    // A link to the target ends this branch: every deeper path through the
    // same prefix is longer.
    for (std::int32_t link : links) {
      if (link != target) continue;
      if (best.length == 0 || depth + 1 < best.length) {
        for (std::uint32_t i = 0; i < depth; ++i) best.index[i] = current[i];
        best.index[depth] = target;
        best.length = depth + 1;
      }
      return;
    }
    for (std::int32_t link : links) {
      if (best.length == 2) return;
      if (link < 0 || static_cast<std::uint32_t>(link) >= count) continue;
      const auto next = static_cast<std::uint8_t>(link);
      if (onPath[next] || territoryPathsListed(excluded, manager.mainAreas_[next]->id())) continue;
      if (best.length != 0 && depth + 2 >= best.length) continue;
      if (depth + 1 >= bestDepth[next] || depth + 1 > count) continue;
      bestDepth[next] = depth + 1;
      current[depth] = next;
      onPath[next] = true;
      search(next, depth + 1);
      onPath[next] = false;
    }
  }
};

bool TerritoryManager::findPath(std::uint32_t fromId, std::uint32_t toId,
                                const ovn::SimpleVector<std::int32_t>& excluded, AreaPath& path) const {
  path.length = 0;
  const std::int32_t from = areaIndex(fromId);
  const std::int32_t to = areaIndex(toId);
  if (from < 0 || to < 0 || territoryPathsListed(excluded, toId)) return false;
  if (from == to) {
    path.index[0] = static_cast<std::uint8_t>(from);
    path.length = 1;
    return true;
  }
  PathSearch search(*this, excluded);
  search.target = static_cast<std::uint8_t>(to);
  for (std::uint32_t& depth : search.bestDepth) depth = kMaxAreas + 1;
  search.current[0] = static_cast<std::uint8_t>(from);
  search.onPath[from] = true;
  search.bestDepth[from] = 1;
  search.search(static_cast<std::uint8_t>(from), 1);
  path = search.best;
  return path.length != 0;
}

std::uint32_t TerritoryManager::nextAreaToward(std::uint32_t fromId, std::uint32_t toId,
                                               const ovn::SimpleVector<std::int32_t>& excluded) const {
  AreaPath path;
  if (!findPath(fromId, toId, excluded, path)) return fromId;
  return mainAreas_[path.index[path.length == 1 ? 0 : 1]]->id();
}

std::uint32_t TerritoryManager::nearestArea(std::uint32_t fromId, std::uint32_t candidates,
                                            const ovn::SimpleVector<std::int32_t>& excluded) const {
  std::uint32_t best = 0;
  std::uint32_t bestLength = 0;
  for (std::uint32_t i = 0; i < mainAreas_.count() && i < 32; ++i) {
    if ((candidates & (1u << i)) == 0) continue;
    AreaPath path;
    if (!findPath(fromId, mainAreas_[i]->id(), excluded, path)) continue;
    if (best == 0 || path.length < bestLength) {
      best = mainAreas_[i]->id();
      bestLength = path.length;
    }
  }
  return best;
}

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
