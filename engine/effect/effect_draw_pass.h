#pragma once
// The effect draw passes that the effect manager's render item runs, one per
// render layer it is entered in (EffectManager::Render): DrawEffDirector for
// one draw layer, drawEffectExPass for the EffectEx layer's trails and
// plDrawReductionEffectDirector for the second effect layer of a frame.
//
// So far a pass is its emitter walk: DrawEffDirector lets the emitters of
// its draw layer upload their constants (EffectEmitterSystem::drawEmitters);
// the screen's effect draw list, its depth sort and the draws come with the
// effect drawing, as do the other two passes' contents.
//
// Threads: the render thread's layer sub-threads, each pass on the thread
// recording its layer.

#include <cstdint>

namespace ovn {

class EffectEmitterSystem;
class RenderContext;

// Profiler scopes "DrawEffDirector" and, around the emitter walk,
// "nbEffDraw"; GPU marker "DrawEffDirector".
void DrawEffDirector(RenderContext& context, EffectEmitterSystem& system, std::int32_t drawLayer);
void drawEffectExPass(RenderContext& context);
void plDrawReductionEffectDirector(RenderContext& context);

}  // namespace ovn
