#pragma once
// Constant tables that static initialisers fill before the entry point runs
// and that are only read afterwards, so readers on any thread need no lock.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn {

// One effect of a timed effect sequence: the effect's name id and the motion
// frame (30 a second) at which it starts.
struct EffectFrameEntry {
  std::uint32_t nameId = 0;
  float frame = 0.0f;
};

// The weapon part's four effects "xb_sv0600_act_002_32" to "_35", in
// ascending frame order (26, 29, 32, 35).
inline constexpr int kSv0600Act002EffectCount = 4;
extern const EffectFrameEntry SV0600_ACT002_EFFECT_TABLE[kSv0600Act002EffectCount];

// Layout offsets (x, y) of the challenge-mission panel.
struct HudOffset {
  float x = 0.0f;
  float y = 0.0f;
};
extern const HudOffset CHALLENGE_HUD_OFFSET_A;
extern const HudOffset CHALLENGE_HUD_OFFSET_B;
extern const HudOffset CHALLENGE_HUD_OFFSET_C;
extern const HudOffset CHALLENGE_HUD_OFFSET_D;
extern const HudOffset CHALLENGE_HUD_OFFSET_E;

// What actors without a vector of their own hand out by reference.
extern const math::Vector4 ACTOR_DEFAULT_ZERO_VECTOR;

}  // namespace ovn
