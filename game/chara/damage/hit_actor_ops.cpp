/*
 * Keeps the one installed operations pointer without owning it; installing null removes it again.
 */
#include "game/chara/damage/hit_actor_ops.h"

namespace vask {
namespace {

const HitActorOps* installed = nullptr;

}  // namespace

void HitActorOps::install(const HitActorOps* ops) { installed = ops; }

const HitActorOps* HitActorOps::get() { return installed; }

}  // namespace vask
