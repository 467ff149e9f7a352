/*
 * Both service tables are held as bare atomic pointers, not copies, so an installed struct must
 * outlive its use; with none installed, the getters return a constant default-built table, so
 * callers need no null check on the table itself.
 */
#include "game/flow/flow_services.h"

#include <atomic>

#include "game/flow/battle_services.h"

namespace vask {
namespace {

const FlowServices kNone;
std::atomic<const FlowServices*> servicesInstalled{nullptr};
const BattleServices kNoBattle;
std::atomic<const BattleServices*> installedBattle{nullptr};

}  // namespace

void setFlowServices(const FlowServices* services) { servicesInstalled.store(services); }

const FlowServices& flowServices() {
  const FlowServices* services = servicesInstalled.load();
  return services ? *services : kNone;
}

void setBattleServices(const BattleServices* services) { installedBattle.store(services); }

const BattleServices& battleServices() {
  const BattleServices* services = installedBattle.load();
  return services ? *services : kNoBattle;
}

}  // namespace vask
