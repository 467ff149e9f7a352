/*
 * Game code above this layer lends its functions through one installed table, and the lookups here
 * read it afresh on each call. The session queries bypass the table and ask ovn::Matching
 * directly.
 */
#include "game/net/online_battle_services.h"

#include <atomic>

#include "engine/online/matching.h"

namespace vask {
namespace {

const OnlineBattleServices kNoOnline;
// Holds the caller's pointer, not a copy, so the table must outlive its installation.
std::atomic<const OnlineBattleServices*> installedOnline{nullptr};

}  // namespace

void setOnlineBattleServices(const OnlineBattleServices* services) { installedOnline.store(services); }

const OnlineBattleServices& onlineBattleServices() {
  const OnlineBattleServices* services = installedOnline.load();
  return services ? *services : kNoOnline;
}

bool findOnlineHero(std::uint32_t actorId, OnlineHero& out) {
  const OnlineBattleServices& services = onlineBattleServices();
  if (!services.heroCount || !services.heroAt) return false;
  const std::int32_t count = services.heroCount();
  for (std::int32_t i = 0; i < count; ++i) {
    OnlineHero hero;
    // An index whose heroAt fails is skipped, and out stays untouched unless a hero matches.
    if (services.heroAt(i, hero) && hero.actorId == actorId) {
      out = hero;
      return true;
    }
  }
  return false;
}

bool findPlayerHero(OnlineHero& out) {
  const OnlineBattleServices& services = onlineBattleServices();
  return services.playerHero && services.playerHero(out);
}

bool isSessionRunning() { return ovn::Matching::getInstance() != nullptr; }

bool isSessionHost() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session && session->isHost();
}

bool isSessionHostMember(std::int32_t member) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  // Negative members, such as the -1 of an undriven hero, are rejected before the session is
  // asked.
  return session && member >= 0 && session->isHostIndex(member);
}

}  // namespace vask
