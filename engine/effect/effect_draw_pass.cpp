#include "engine/effect/effect_draw_pass.h"

#include "engine/effect/effect_emitter_system.h"
#include "engine/render/device/render_context.h"
#include "tools/debug/profiler.h"

namespace ovn {

void DrawEffDirector(RenderContext& context, EffectEmitterSystem& system, std::int32_t drawLayer) {
  ScopedProfileMark pass("DrawEffDirector");
  context.beginEvent("DrawEffDirector");
  {
    ScopedProfileMark walk("nbEffDraw");
    system.drawEmitters(context, drawLayer, false);
  }
  context.endEvent();
}

// The trails the effect passes set aside: none are recorded yet.
void drawEffectExPass(RenderContext&) {}

// Nothing is deferred to the reduced-resolution layer yet.
void plDrawReductionEffectDirector(RenderContext&) {}

}  // namespace ovn
