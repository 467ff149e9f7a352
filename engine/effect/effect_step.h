#pragma once
// What the emitter start, the emitter step and the particle step share: the
// bits of the emitter records (flag1, flag2, curveFlags, epmExtra,
// distanceFlags), the attachment and image kinds they test, and helpers.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn {
class RenderConfig;
}

namespace ovn::effect {

inline constexpr float kEpsilon = 1.1920929e-07f;  // 2^-23
using ovn::math::kDegreesToRadians;

// flag1 bits.
inline constexpr std::uint32_t kFlag1ThreeD = 0;
inline constexpr std::uint32_t kFlag1NoClamp = 1;
inline constexpr std::uint32_t kFlag1Light = 3;
inline constexpr std::uint32_t kFlag1DistortionSpeed = 6;
inline constexpr std::uint32_t kFlag1OwnDistances = 14;
inline constexpr std::uint32_t kFlag1StopAtOnce = 15;
inline constexpr std::uint32_t kFlag1BoneTrail = 16;
inline constexpr std::uint32_t kFlag1Trail = 17;
inline constexpr std::uint32_t kFlag1Limited = 21;
inline constexpr std::uint32_t kFlag1YieldsToLimits = 22;
inline constexpr std::uint32_t kFlag1NoGpuLimit = 24;
inline constexpr std::uint32_t kFlag1NoCpuLimit = 32;
inline constexpr std::uint32_t kFlag1FixedGraphTime = 34;
inline constexpr std::uint32_t kFlag1ColorSpeed = 35;
inline constexpr std::uint32_t kFlag1ColorMultiplier = 36;
inline constexpr std::uint32_t kFlag1WidthScaled = 48;
inline constexpr std::uint32_t kFlag1Substeps = 54;
inline constexpr std::uint32_t kFlag1GpuParticles = 58;
inline constexpr std::uint32_t kFlag1Batched = 60;
inline constexpr std::uint32_t kFlag1ModelSpeed = 61;
inline constexpr std::uint32_t kFlag1AlphaSpeed = 62;
// flag2 bits.
inline constexpr std::uint32_t kFlag2PositionOnly = 14;

// curveFlags bits: which channels follow their graphs.
inline constexpr std::uint32_t kCurveOffset = 0;  // also the emitter path
inline constexpr std::uint32_t kCurveRotation = 1;
inline constexpr std::uint32_t kCurveScale = 2;
inline constexpr std::uint32_t kCurveSpeed = 3;
inline constexpr std::uint32_t kCurveColorA = 4;  // and 5
inline constexpr std::uint32_t kCurveLen = 6;
inline constexpr std::uint32_t kCurveAngle = 7;
inline constexpr std::uint32_t kCurveColorUv = 8;
inline constexpr std::uint32_t kCurveTimeScale = 9;
inline constexpr std::uint32_t kCurveEmissiveA = 10;  // and 11
inline constexpr std::uint32_t kCurveGradColorOff = 16;
inline constexpr std::uint32_t kCurveGradAlphaOff = 17;
inline constexpr std::uint32_t kCurveEmitterRotation = 18;
inline constexpr std::uint32_t kCurveGraph46 = 19;
inline constexpr std::uint32_t kCurveGraph47 = 20;
inline constexpr std::uint32_t kCurveAlphaUv = 21;
inline constexpr std::uint32_t kCurveDistortionUv = 22;

// epmExtra bits: channels that keep their spawn value.
inline constexpr std::uint32_t kFreezeRotation = 1u << 1;
inline constexpr std::uint32_t kFreezeScale = 1u << 2;
inline constexpr std::uint32_t kFreezeSpeed = 1u << 3;
inline constexpr std::uint32_t kFreezeColor = 1u << 4;
inline constexpr std::uint32_t kFreezeLen = 1u << 5;
inline constexpr std::uint32_t kFreezeAngle = 1u << 6;
inline constexpr std::uint32_t kFreezeEmissive = 1u << 8;

// distanceFlags bits.
inline constexpr std::uint32_t kDistanceOn = 1u << 0;
inline constexpr std::uint32_t kDistanceOwn = 1u << 4;
inline constexpr std::uint32_t kDistanceNoGlobalScale = 1u << 5;

// Attachment kinds and flags.
inline constexpr std::int32_t kKindCamera = 1;
inline constexpr std::int32_t kKindBone = 4;
inline constexpr std::int32_t kKindBoneList = 5;
inline constexpr std::int32_t kKindNode = 6;
inline constexpr std::int32_t kAttachPositionOnly = 1 << 0;
inline constexpr std::int32_t kAttachNoScale = 1 << 3;

// Image kinds.
inline constexpr std::int32_t kImageMultiAlpha = 2;
inline constexpr std::int32_t kImageEffectModel = 3;
inline constexpr std::int32_t kImageExternalModel = 4;

// A record value of 0 (within 2^-23) takes the render configuration's field
// (1 without a configuration).
float orConfig(float value, float RenderConfig::*field);

inline bool isModelImage(std::int32_t kind) { return kind == kImageEffectModel || kind == kImageExternalModel; }

// Component i (0 x, 1 y, 2 z, 3 w) of v.
inline float& lane(math::Vector4& v, int i) {
  switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
  }
}

}  // namespace ovn::effect
