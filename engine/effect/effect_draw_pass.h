#pragma once
// The effect draw passes that the effect manager's render item runs, one per
// render layer it is entered in (EffectManager::Render): DrawEffDirector
// records the emitters of one draw layer into the screen's draw list, sorts
// the entries into 1,024 depth buckets and draws them (model particles
// first, alpha-dithered entries near to far, the rest far to near);
// trails are set aside for drawEffectExPass (the EffectEx layer), and
// entries of another blend mode, volume decals and external models for the
// reduced-resolution layer's plDrawReductionEffectDirector.
//
// Threads: the render thread's layer sub-threads. The passes of one screen
// share its draw list, so each pass holds the graphics device's draw lock
// from the list's reset to its last draw; the pass filter and the notice
// flags are process-wide and touched only under that lock.

#include <cstdint>

#include "engine/effect/effect_draw_list.h"

namespace platform::d3d11 {
class Buffer;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class EffectEmitterSystem;
class RenderContext;
class ShaderProgram;
class Texture;
struct EffectEmitter;

// Profiler scopes "DrawEffDirector" and, around the emitter walk,
// "nbEffDraw"; GPU marker "DrawEffDirector".
void DrawEffDirector(RenderContext& context, EffectEmitterSystem& system, std::int32_t drawLayer);
// Sorts and draws what the pass recorded (GPU marker "plEndZSort").
void plEndZSort(RenderContext& context);
// The trails set aside by the passes before it.
void drawEffectExPass(RenderContext& context);
// What the first effect layer deferred to a reduced-resolution layer.
void plDrawReductionEffectDirector(RenderContext& context);

// The filter of the pass being recorded: whether a reduced-resolution
// effect layer takes part, which blend modes this pass draws.
void setupReductionFilter(RenderContext& context);
bool isDrawnInThisPass(std::uint64_t flags);
// The scene block (DataPerSceneBuffer) of the draw list's camera.
void updateSceneConstants(RenderContext& context);

// The batch protocol: the sprite joins the open batch or, when its state
// differs, the batch is drawn and a new one bound.
void drawParticleSprite(RenderContext& context, const ParticleSprite& sprite);
void flushSpriteBatch(RenderContext& context);
void drawVolumeDecals(RenderContext& context);
void drawExternalModelObject(RenderContext& context, const ParticleObject& object);
// Writes count vertices of stride bytes at the start of the draw list's
// trail buffer (discarding it) and binds it with the trail index buffer;
// false when the map fails.
bool uploadTrailVertices(RenderContext& context, const EffectVertex* vertices, std::uint32_t stride,
                         std::uint32_t count);

// Shared with effect models: the scene block, the emitter record's and the
// emitter's blocks and fourth at constant-buffer slots 1 to 4 of both
// stages; a texture (the white texture when it is not ready) with a device
// sampler; the frame texture of the trail kinds (the EffectEx layer's scene
// copy while it records, else the screen's first colour target).
void bindEffectConstants(RenderContext& context, const EffectEmitter* emitter, platform::d3d11::Buffer* fourth);
void bindEffectTexture(RenderContext& context, ShaderProgram& unit, std::uint32_t slot, const Texture* texture,
                       std::uint32_t sampler);
platform::d3d11::ShaderResourceView* effectFrameTexture(RenderContext& context);

// A GPU marker around a scope of effect drawing.
class EffectMarker {
public:
  EffectMarker(RenderContext& context, const char* name);
  ~EffectMarker();
  EffectMarker(const EffectMarker&) = delete;
  EffectMarker& operator=(const EffectMarker&) = delete;

private:
  RenderContext& context_;
};

// The depth bucket of an entry: 1,023 with draw flag 16, 0 with flag 17,
// else 1 + trunc((1 - t) x 1,021) with t the depth's place in the range
// (limited to 0..1; a range of 0 counts as 1, a NaN t as 1).
std::int32_t depthBucket(float depth, float minDepth, float maxDepth, std::uint64_t flags);

// The scene block's bytes as last uploaded (272 bytes).
struct DataPerSceneBuffer {
  float uResolution[4];
  math::Matrix4 uVP[2];
  math::Vector4 uCameraPos;
  math::Vector4 uCameraRay;
  math::Vector4 uCameraParams;
  math::Vector4 uMayaHwFogColor;
  math::Vector4 uMayaHwFogDensity;
  math::Vector4 uLightAmbient;
  math::Vector4 uLightDir;
  math::Vector4 uLightColor;
};
static_assert(sizeof(DataPerSceneBuffer) == 272);
const DataPerSceneBuffer& lastSceneConstants();

}  // namespace ovn
