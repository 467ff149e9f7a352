#include "engine/effect/effect_model.h"

namespace ovn {

// Nothing makes effect models yet: no object carries one.
void drawParticleObject(RenderContext&, const ParticleObject&, std::int32_t) {}

}  // namespace ovn
