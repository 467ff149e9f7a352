/*
 * Forwards effect calls from actor code to whichever service does the work, and holds no state of
 * its own. Pausing and stopping go to the effect manager, which finds effects by the owner's
 * effectOwner() key plus an id; the synced stop goes through the actor itself. Added effects and
 * flashes go to the registry, and hit sparks are queued at the hit-effect service. The services
 * are looked up on each call, so a missing one makes the call do nothing or return 0.
 */
#include "game/actor/actor_effect_helpers.h"

#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_effect.h"

namespace vask {

namespace {

// Flag 2 of an effect: kept when its owner stops it.
constexpr std::uint32_t kEffectHelpersEffectKeepFlag = 0x2;

}  // namespace

void pauseEffect(const ActorBase* owner, std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPaused(owner ? owner->effectOwner() : nullptr, id, paused);
  }
}

// The keep flag must be cleared before the stop, or effects carrying it would survive. A null
// owner addresses effects under the null key.
void stopEffect(const ActorBase* owner, std::int32_t id, bool keep) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  const void* key = owner ? owner->effectOwner() : nullptr;
  effects->clearFlags(key, id, kEffectHelpersEffectKeepFlag);
  effects->stop(key, id, !keep);
}

void stopEffectSyncedKeep(ActorBase* owner, std::int32_t id, bool keep) {
  if (owner) owner->stopEffectSynced(id, !keep);
}

// Works on a copy, so the caller's request stays unchanged and its own actor and kind are
// overridden.
std::int32_t addActorEffect(ActorBase* owner, std::int32_t kind, const AddEffectRequest& request) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return 0;
  AddEffectRequest own = request;
  own.actor = owner;
  own.kind = kind;
  return registry->add(own);
}

// With kind 0, value is ignored and all the owner's colour fades go.
void removeActorEffect(const ActorBase* owner, std::int32_t kind, std::int32_t value) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  if (kind != 0) {
    registry->removeFor(owner, kind, value, false);
  } else {
    // Colour fades leave only when removed at once.
    registry->removeByFlags(owner, ActorAddEffect::kColourFade, true);
  }
}

std::int32_t playActorFlash(ActorBase* actor, std::int32_t kind, std::int32_t mode, float duration,
                            const ovn::math::Vector4& colour, float strength) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry || !actor) return 0;
  ColourFadeDesc fade;
  fade.fadeKind = mode;
  fade.target = colour;
  fade.intensity = strength;
  fade.remaining = duration;
  AddEffectRequest request;
  request.kind = kind;
  request.actor = actor;
  request.entryFlags = ActorAddEffect::kColourFade;
  // Points at a local, so the pointer is valid only until this function returns.
  request.fade = &fade;
  return registry->add(request);
}

void addHitEffect(ActorBase* owner, const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                  std::uint16_t a, std::uint16_t b, bool extra, std::uint32_t flags, std::uint32_t kind) {
  ActorEffect* service = ActorEffect::getInstance();
  if (!service || !owner) return;
  const bool player = owner->hasActorFlag(ActorBase::kActorPlayer);
  // For example, flags 0x808200 give 0xD for the player's actor but 0x5 for another.
  std::uint32_t kindBits = 0;
  if (flags & 0x8000) kindBits |= 0x1;
  if (flags & 0x800000) kindBits |= 0x4;
  if ((flags & 0x200) && player) kindBits |= 0x8;
  HitEffectRequest request;
  request.position = position;
  request.direction = direction;
  request.victim = owner;
  request.attacker = owner;
  request.effectKind = a;
  request.impactSoundKind = b;
  // Despite its name, kind holds extra request flag bits; the effect row is a.
  request.flags = kind | kindBits;
  request.soundsOnPlayer = extra || player ? 1 : 0;
  service->addHitEffect(request);
}

void spawnClashSpark(const ClashSpark& spark) {
  addHitEffect(spark.owner, spark.position, spark.direction, spark.sparkKind, spark.impactSound,
               spark.soundsOnPlayer, spark.hitFlags, 0);
}

}  // namespace vask
