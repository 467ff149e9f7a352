/*
 * Forwards registration and lookup to the current NetMatching and keeps no table of its own. Both
 * calls refuse an index below kFirstEnemyIndex before asking it, so an enemy call cannot touch a
 * lower entry.
 */
#include "game/net/online_enemy_table.h"

#include "game/net/net_matching.h"

namespace vask {

void OnlineEnemyTable::registerEnemy(const ovn::WeakHandle& actor, std::int32_t netIndex) {
  NetMatching* matching = NetMatching::getInstance();
  if (!matching || netIndex < NetMatching::kFirstEnemyIndex) return;
  matching->attachEnemyActor(actor, netIndex);
}

ActorBase* OnlineEnemyTable::find(std::int32_t netIndex) {
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching || netIndex < NetMatching::kFirstEnemyIndex) return nullptr;
  const ovn::WeakHandle handle = matching->netActor(netIndex);
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

}  // namespace vask
