#pragma once
// EffectRequest: one effect to play on an actor (ActorBase::
// playAttachedEffect): which effect, where it attaches, how it runs, and
// what to apply to the actor's effects of its key afterwards.
//
// Threads: a plain record.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct EffectRequest {
  // Where the effect goes (attach).
  enum Attach : std::int32_t {
    kAttachNone = 0,      // without a model, at the offset
    kAttachModel = 1,     // on the current model
    kAttachGround = 2,    // on the ground under the actor, pointing downhill
    kAttachPosition = 3,  // at the actor's position with its rotation
    kAttachPart = 4,      // on a part's model
    kAttachJoint = 5,     // at a joint of the current model
  };
  // Bits of requestFlags.
  static constexpr std::uint8_t kRequestPlay = 0x1;
  static constexpr std::uint8_t kRequestApplySpeed = 0x2;
  static constexpr std::uint8_t kRequestApplyUserBits = 0x8;
  // Effect flag of a play replayed from another player: never echoed.
  static constexpr std::int32_t kEffectReplayed = 0x20;

  // Name id of the effect, found in the resident effect containers.
  std::uint32_t effect = 0;
  // Name id of the joint (attach 5).
  std::uint32_t joint = 0;
  // Part id (attach 4); a byte kept in a word.
  std::uint32_t part = 0;
  // Handed to the container's play and sent with the network echo.
  float value = 1.0f;
  ovn::math::Vector4 direction;
  ovn::math::Vector4 offset;
  // The key the actor's instances of this effect are controlled by.
  std::uint32_t key = 0;
  std::int32_t attach = kAttachNone;
  // Seconds to run the effect ahead at start, in steps of 1/30 s; 0 none.
  float advance = 0.0f;
  float speed = 1.0f;
  // 0 takes the actor's getEffectFlags.
  std::int32_t effectFlags = 0;
  // Bit n sets user bit n of the instances.
  std::uint32_t userBits = 0;
  // 0 or bit 0: play; bit 1: apply speed afterwards even without a play;
  // bit 3: apply userBits afterwards.
  std::uint8_t requestFlags = 0;
};

}  // namespace vask
