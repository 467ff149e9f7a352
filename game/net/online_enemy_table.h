#pragma once
// vask::OnlineEnemyTable: the enemies of an online match under their network
// index (16 + n for network enemy n). The entries are the match's network
// enemies (NetMatching::attachEnemyActor), so an enemy registered here is the
// actor that NetMatching::netActor and netIndexOf name; a packet that names an
// enemy is applied only to an entry in use.
//
// Threads: the main task thread (the matching instance's).

#include <cstdint>

#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;

class OnlineEnemyTable {
public:
  // Gives the network enemy of netIndex (registered with
  // NetMatching::addNetEnemy) its actor and marks it attached. Indices
  // below 16, of no registered enemy, or without a match are ignored.
  static void registerEnemy(const ovn::WeakHandle& actor, std::int32_t netIndex);
  // The live actor of the entry of netIndex; null for an entry not in use,
  // an actor gone, an index outside the table or without a match.
  static ActorBase* find(std::int32_t netIndex);
};

}  // namespace vask
