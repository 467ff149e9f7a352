#pragma once
// Effect helpers that work on an owner (any actor), with or without a
// model: pause and stop its effects of an id, add and remove effects kept
// by the added-effect registry, and queue a hit spark at the hit-effect
// task.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
struct AddEffectRequest;

// The effect manager's pause of the owner's effects of id.
void pauseEffect(const ActorBase* owner, std::int32_t id, bool paused);
// Clears their flag 2 and stops them: softly (the instances run out)
// unless keep, which ends them at once.
void stopEffect(const ActorBase* owner, std::int32_t id, bool keep);
// ActorBase::stopEffectSynced with the stop flag the negation of keep.
void stopEffectSyncedKeep(ActorBase* owner, std::int32_t id, bool keep);
// request with owner as its actor and kind as its kind, to the registry;
// its value, 0 when nothing was added or without a registry.
std::int32_t addActorEffect(ActorBase* owner, std::int32_t kind, const AddEffectRequest& request);
// kind != 0: the owner's entries of kind and value (unless 0); kind 0: its
// colour fades. Nothing without a registry.
void removeActorEffect(const ActorBase* owner, std::int32_t kind, std::int32_t value);
// A timed colour effect on actor: an added effect of kind (the flashes
// 26 to 30) whose colour fade has fade kind mode, runs for duration seconds
// (-1: until removed) toward colour at strength (the fade's intensity). Its
// value, 0 when nothing was added (an entry of that kind already runs, or
// no registry).
std::int32_t playActorFlash(ActorBase* actor, std::int32_t kind, std::int32_t mode, float duration,
                            const ovn::math::Vector4& colour, float strength);
// A hit spark of effect kind a and impact sound b at position for owner;
// flags bit 0x8000 adds kind bit 1, 0x800000 bit 4, and 0x200 for the
// player's actor bit 8. extra (or the owner being the player's) plays the
// sounds through the player.
void addHitEffect(ActorBase* owner, const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                  std::uint16_t a, std::uint16_t b, bool extra, std::uint32_t flags, std::uint32_t kind);

// The spark where two attacks clash: a hit spark at the clash point,
// played through owner (the side that reports the clash).
struct ClashSpark {
  ActorBase* owner = nullptr;
  ovn::math::Vector4 position;
  ovn::math::Vector4 direction;
  // Row of the hit effect table: 13 for a clash that breaks through, else 0.
  std::uint16_t sparkKind = 0;
  // The clash's own value: the impact sound row (21 the sword clash).
  std::uint16_t impactSound = 0;
  // The attacker's hit flags (the kind bits of addHitEffect).
  std::uint32_t hitFlags = 0;
  // The defender's flag: the sounds play through the player.
  bool soundsOnPlayer = false;
};
// Queues the spark at the hit-effect service; nothing without an owner or
// the service.
void spawnClashSpark(const ClashSpark& spark);

}  // namespace vask
