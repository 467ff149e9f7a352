#pragma once
// The request blocks of the event damage states (float 47, tornado 48,
// spiral 49). A requester (an event command, the special-skill formation)
// finds the character's state of that id, fills the block that the state's
// getWork returns, then changes to the state with force: the state reads
// the block on entry. Every field is zero until a requester writes it.
//
// The states live above the actor framework; their requesters partly live
// in it, so the blocks are declared here.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

// The float-damage state's id.
inline constexpr std::uint32_t kEventFloatDamageState = 47;

// State_Event_FloatDamage: blown away from a point.
struct EventFloatRequest {
  ovn::math::Vector4 sourcePosition;
  // y: upward speed; z: horizontal speed away from sourcePosition.
  ovn::math::Vector4 launchVelocity;
  float gravity = 0.0f;
  // Radians: turns the horizontal direction about the vertical axis.
  float yawOffset = 0.0f;
  // Playback speed forced on motion layer 0 every frame.
  float motionSpeed = 0.0f;
};

// Fills actor's float-damage request (blown from point at the upward speed,
// with that gravity and motion speed) and enters the state with force;
// false, changing nothing, when the actor has no such state.
bool enterEventFloatDamage(ActorBase& actor, const ovn::math::Vector4& point, float speed, std::int32_t gravity,
                           std::int32_t motionSpeed);

// State_Event_TornadoDamage: circling up around a centre.
struct EventTornadoRequest {
  // Its height is the highest point the character rises to.
  ovn::math::Vector4 center;
  float spinSpeed = 0.0f;  // degrees per second
  float riseSpeed = 0.0f;
  float growRate = 0.0f;    // radius per second while growing
  float shrinkRate = 0.0f;  // radius per second afterwards
  float maxRadiusFactor = 0.0f;
  float growTime = 0.0f;  // seconds
};

// State_Event_SpiralDamage: seconds the character waits, hidden, before it
// starts along the formation's spiral.
struct EventSpiralRequest {
  float startDelay = 0.0f;
};

}  // namespace vask
