#include "engine/effect/particle_gpu.h"

namespace ovn::effect {

// No emitter makes a set yet.
void ParticleGPU::update(RenderContext&) {}

}  // namespace ovn::effect
