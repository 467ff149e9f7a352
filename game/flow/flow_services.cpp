#include "game/flow/flow_services.h"

#include <atomic>

namespace vask {
namespace {

const FlowServices kNone;
std::atomic<const FlowServices*> installed{nullptr};

}  // namespace

void setFlowServices(const FlowServices* services) { installed.store(services); }

const FlowServices& flowServices() {
  const FlowServices* services = installed.load();
  return services ? *services : kNone;
}

}  // namespace vask
