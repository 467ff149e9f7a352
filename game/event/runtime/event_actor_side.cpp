/*
 * Keeps a single borrowed table pointer, which each install call overwrites.
 */
#include "game/event/runtime/event_actor_side.h"

namespace vask {
namespace {
const EventActorSide* installed = nullptr;
}  // namespace

void setEventActorSide(const EventActorSide* side) { installed = side; }
const EventActorSide* getEventActorSide() { return installed; }

}  // namespace vask
