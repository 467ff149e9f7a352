#pragma once
// DamageRecord: the hit as a character's damage states read it. The damage
// handlers of heroes and enemies fill it from the reaction and the hit
// (fill) before they ask for the damage state; the state reads it on enter
// and keeps its own copies, since the next hit overwrites it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

struct DamageReaction;
struct HitInfo;

struct DamageRecord {
  // Bits of holdAxes: the axes of holdOffset the reaction gives.
  static constexpr std::uint32_t kHoldX = 0x2;
  static constexpr std::uint32_t kHoldY = 0x4;
  static constexpr std::uint32_t kHoldZ = 0x8;
  // The hit flag that adds one repeated hit.
  static constexpr std::uint32_t kExtraHitFlag = 1u << 27;

  std::int16_t kind = 0;
  std::int16_t subKind = 0;
  // (0, up speed, speed along the knock heading, 0).
  ovn::math::Vector4 knockVelocity;
  // The attacker's rotation angles when the attack was added.
  ovn::math::Vector4 hitVector;
  // The carried position in the attacker's frame.
  ovn::math::Vector4 holdOffset;
  // The shot's hit point for a shot, else the attacking actor's position.
  ovn::math::Vector4 sourcePosition;
  bool carry = false;
  float hangTime = 0.0f;
  float tiltRange = 0.0f;     // degrees
  float speedPercent = 0.0f;  // percent
  std::int32_t hitCount = 0;
  std::int8_t hitSide = 0;  // > 0 right, < 0 left, 0 unknown
  float knockYaw = 0.0f;    // radians
  std::uint32_t carrySerial = 0;
  std::uint32_t holdAxes = 0;
  bool useCommonScale = false;
  ovn::WeakHandle attacker;  // the shot, for a shot's hit
  float hitHeight = 0.0f;
  std::int16_t hitEffectKind = 0;
  std::int16_t hitEffectParam = 0;
  std::uint32_t hitFlags = 0;

  // The reaction's and the hit's part (kind, sub-kind and knockYaw are set
  // by the caller): targetPosition is the struck character's position.
  void fill(const DamageReaction& reaction, const HitInfo& hit, const ovn::math::Vector4& targetPosition);
};

}  // namespace vask
