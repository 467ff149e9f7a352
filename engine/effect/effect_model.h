#pragma once
// Effect models: small meshes drawn in place of sprites for particles of
// images of the effect-model kind.

#include <cstdint>

namespace ovn {

class RenderContext;
struct ParticleObject;

// Draws a model particle: kind 0 normal, 1 line trail, 2 radiation trail,
// 3 blurred line trail.
void drawParticleObject(RenderContext& context, const ParticleObject& object, std::int32_t kind);

}  // namespace ovn
