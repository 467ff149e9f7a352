/*
 * Depth-sorts the effect sprites and model objects recorded in an EffectDrawList and draws them,
 * joining like sprites into batches. DrawEffDirector resets the list, has the emitter system fill
 * it and calls plEndZSort, which draws what the current pass may draw and sets the rest aside.
 * plDrawReductionEffectDirector later draws the deferred entries and drawEffectExPass the trails,
 * and both then empty their lists. The passes share `filter` and `scene`, which are set under the
 * draw lock, the filter first because the scene block takes its layer size. A staged sprite
 * reaches the GPU when flushSpriteBatch runs, so a change of draw state must come after a flush.
 */
#include "engine/effect/effect_draw_pass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/thread.h"
#include "engine/core/value_packing.h"
#include "engine/core/vector_math.h"
#include "engine/diag/profiler.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_draw_prepare.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_half.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_model.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/grad_buffer.h"
#include "engine/effect/particle_gpu.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_3d.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/shader_program.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;
using effect::drawBit;
using effect::kEpsilon;

constexpr std::int32_t kBuckets = EffectDrawList::kBuckets;
// Caps the count drawTrail hands to drawIndexed. A trail of 300 vertices is uploaded whole, but
// its draw is given 256.
constexpr std::uint32_t kTrailDrawLimit = 256;
// The kFlag1 and kFlag2 values are bit numbers for NB_EPM's flag1Bit and flag2Bit, not masks.
constexpr std::uint32_t kFlag1Gradient = 55;
constexpr std::uint32_t kFlag2ColorWrap = 6;
constexpr std::uint32_t kFlag2AlphaWrap = 7;
constexpr std::uint32_t kFlag2DistortionWrap = 8;
constexpr std::uint32_t kFlag2AlphaFromColor = 12;
constexpr std::uint32_t kSamplerLinearWrap = 1;
constexpr std::uint32_t kSamplerLinearClamp = 3;

// The filter of the pass being recorded (process-wide, under the draw lock).
struct PassFilter {
  // While this is false, isDrawnInThisPass lets all entries through and the other filter fields
  // except layerSize have no effect on what is drawn.
  bool active = false;
  bool reduced = false;
  // Indexed by the blend mode taken from an entry's draw flags. True means that this pass draws
  // the mode, false that the entry is left to another pass.
  bool drawnBlend[8] = {true, true, true, true, true, true, true, true};
  // Copied into the first two components of uResolution by updateSceneConstants.
  float layerSize[2] = {0.0f, 0.0f};
};
PassFilter filter;
// The three overflow flags are raised when a full list refuses an entry. A later pass reports them
// through noticeOnce, which also clears them, so many refusals in one frame give one message.
bool reducedSpriteOverflow = false;
bool reducedObjectOverflow = false;
bool decalOverflow = false;
// The CPU copy of the scene block last built. bindSpriteState inverts its view-projection for
// decals, so updateSceneConstants has to run before sprites are drawn.
DataPerSceneBuffer scene{};

// Holds the device's draw lock for a scope. DrawEffDirector still holds it when plEndZSort takes
// it again, so the lock has to accept a second locking by the thread that owns it.
class DrawLock {
public:
  // The device pointer is kept, so the destructor unlocks the same object that was locked here,
  // and does nothing if there was none.
  DrawLock() : device_(GraphicsDevice::getInstance()) {
    if (device_) device_->drawLock_.lock();
  }
  ~DrawLock() {
    if (device_) device_->drawLock_.unlock();
  }
  DrawLock(const DrawLock&) = delete;
  DrawLock& operator=(const DrawLock&) = delete;

private:
  GraphicsDevice* device_;
};

// The marker of the effect whose entries are drawn: one for a run of
// entries of the same effect.
class RunMarker {
public:
  explicit RunMarker(RenderContext& context) : context_(context) {}
  ~RunMarker() { close(); }
  RunMarker(const RunMarker&) = delete;
  RunMarker& operator=(const RunMarker&) = delete;
  void enter(const char* name) {
    // Names are compared by address, not by text. Emitters of one effect share its path pointer
    // and so stay in one marker.
    if (name == open_) return;
    close();
    context_.beginEvent(name);
    open_ = name;
  }
  // May be called with nothing open, so an explicit close followed by the destructor ends the
  // event once.
  void close() {
    if (!open_) return;
    context_.endEvent();
    open_ = nullptr;
  }

private:
  RenderContext& context_;
  const char* open_ = nullptr;
};

std::int32_t recordingLayer(const RenderContext& context) {
  // Returns -1 when no layer is being recorded, so that callers comparing against layer ids find
  // no match.
  return context.currentLayer_ ? LayerManager::getIdOf(context.currentLayer_) : -1;
}

LayerManager* layerManager() {
  RenderManager* render = RenderManager::getInstance();
  return render ? render->getLayerManager() : nullptr;
}

// The effect layer object of row id, null when the row holds none.
LayerEffect3D* effectLayer(std::int32_t id) {
  LayerManager* layers = layerManager();
  IRenderLayer* layer = layers ? layers->getLayerObject(id) : nullptr;
  // The downcast is valid only after isEffectLayer has confirmed the kind of the row's object.
  return layer && layer->isEffectLayer() ? static_cast<LayerEffect3D*>(layer) : nullptr;
}

bool layerEnabled(std::int32_t id) {
  LayerManager* layers = layerManager();
  return layers && LayerManager::isEnabled(layers->getLayer(id));
}

const char* effectName(const EffectEmitter* emitter) {
  // A missing emitter, effect or path and an empty path all end in the fallback name, so the
  // result is never null.
  const char* path = emitter && emitter->effect ? emitter->effect->path : nullptr;
  return path && path[0] ? path : "Eff NONAME";
}

float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1Fu;
  const std::uint32_t mantissa = h & 0x3FFu;
  std::uint32_t bits;
  // Exponent 0 covers zero and the subnormal halves, whose value is mantissa times 2^-24: 0x0001
  // gives 2^-24 and 0x8000 gives -0.
  if (exponent == 0) {
    const float value = std::ldexp(static_cast<float>(mantissa), -24);
    return (h & 0x8000u) ? -value : value;
  }
  // Exponent 31 is infinity or NaN. The mantissa is carried over, so a NaN stays a NaN.
  if (exponent == 31) {
    bits = sign | 0x7F800000u | (mantissa << 13);
  } else {
    // Changes the exponent bias from 15 to 127, a difference of 112. For 0x3C00 the exponent 15
    // becomes 127 and the mantissa is 0, which gives 1.0.
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  }
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

// A texture that is not ready has id 0. Two such textures therefore count as the same one in
// breaksBatch, which fits, as both are bound as the white texture.
std::uint32_t pathIdOf(const Texture& texture) { return texture.isReady() ? texture.handle_.getPathId() : 0u; }

const Texture* whiteTexture() { return Texture::getWhiteTexture(); }

// The sampler of an effect texture by its record's wrap bit.
std::uint32_t samplerFor(const NB_EPM* epm, std::uint32_t wrapBit) {
  // Without a record the texture is clamped.
  return epm && epm->flag2Bit(wrapBit) ? kSamplerLinearWrap : kSamplerLinearClamp;
}


const NB_EPM* recordOf(const EffectEmitter* emitter) { return emitter ? emitter->epm : nullptr; }

}  // namespace

void bindEffectTexture(RenderContext& context, ShaderProgram& unit, std::uint32_t slot, const Texture* texture,
                       std::uint32_t sampler) {
  // A null or unready texture is replaced by the white one, so the slot does not keep a texture
  // from an earlier batch.
  unit.setTexture(context, slot, texture && texture->isReady() ? texture : whiteTexture());
  unit.setSamplerIndex(context, slot, sampler);
}

namespace {

d3d::Buffer* epmConstantsOf(const EffectEmitter* emitter) {
  if (!emitter || !emitter->effect || !emitter->effect->gpuResources) return nullptr;
  // gpuResources is an array of the effect, indexed by the emitter's epmIndex, so emitters with
  // the same effect and index share one constant buffer.
  const effect::ConstantBufferResource* holder = emitter->effect->gpuResources[emitter->epmIndex].epmConstants;
  return holder ? holder->buffer : nullptr;
}

d3d::Buffer* emitConstantsOf(const EffectEmitter* emitter) {
  if (!emitter || !emitter->gpuBuffer || !emitter->gpuBuffer->resource) return nullptr;
  return emitter->gpuBuffer->resource->buffer;
}


}  // namespace

void bindEffectConstants(RenderContext& context, const EffectEmitter* emitter, d3d::Buffer* fourth) {
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  // The order fixes the shader slots: 1 is the scene, 2 the record, 3 the emitter and 4 the
  // caller's block. A null entry unbinds its slot, and slot 0 is not touched. Both stages get the
  // same four buffers.
  d3d::Buffer* buffers[4] = {resources ? resources->sceneConstants().buffer() : nullptr,
                             epmConstantsOf(emitter), emitConstantsOf(emitter), fourth};
  context.getContext()->vsSetConstantBuffers(1, 4, buffers);
  context.getContext()->psSetConstantBuffers(1, 4, buffers);
}

d3d::ShaderResourceView* effectFrameTexture(RenderContext& context) {
  // The EffectEx layer may own a copy of the scene, and then its trails sample that. In other
  // cases the screen's sub buffer 0 is used, or null without a screen. Kind 1 is what allows the
  // cast to LayerEffectEx3D.
  if (recordingLayer(context) == LayerManager::kEffectEx && layerEnabled(LayerManager::kEffectEx)) {
    LayerEffect3D* layer = effectLayer(LayerManager::kEffectEx);
    if (layer && layer->getEffectKind() == 1) return static_cast<LayerEffectEx3D*>(layer)->sceneCopy_.shaderResourceView_;
  }
  Screen* screen = context.getScreen();
  return screen ? screen->getSubBufferView(0) : nullptr;
}

namespace {

effect::GradBufferArray* gradientOf(const EffectEmitter* emitter) {
  if (!emitter || !emitter->effect || !emitter->effect->gradBuffers) return nullptr;
  return &emitter->effect->gradBuffers[emitter->epmIndex];
}

void setDepthTests(RenderContext& context, std::uint64_t flags, const EffectEmitter* emitter) {
  // Both flags are negative ones: an entry with neither bit set is depth tested and writes depth.
  context.setDepthState(!drawBit(flags, effect::kDrawNoDepthTest), d3d::kComparisonLessEqual,
                        !drawBit(flags, effect::kDrawNoDepthWrite));
  const float bias = emitter ? emitter->drawCopy.depthBias : 0.0f;
  // The rasterizer's depth bias is an integer, so the emitter's float loses its fraction. A bias
  // of 2.9 is applied as 2.
  context.setDepthBias(math::truncateSaturated(bias), 0.0f, 0.0f);
}

// The sprite's variant switches: draw-flag bits 4, 21, 38, 36, 37, 35, 30
// and 39.
std::int32_t variantOf(std::uint64_t flags) {
  // Moves one draw-flag bit to its place in the variant number.
  const auto at = [flags](std::uint32_t bit, std::int32_t place) {
    return static_cast<std::int32_t>((flags >> bit) & 1u) << place;
  };
  // The places are the masks tested elsewhere: 0x1, 0x2, 0x24 and 0x18 in bindSpriteState and 0x20
  // in breaksBatch, so a change here must be made there too. A sprite with an alpha texture and
  // kDrawGradient gets 2 + 16 = 18.
  return at(effect::kDrawFogLight, 0) | at(effect::kDrawAlphaTexture, 1) | at(effect::kDrawSoftParticle, 2) |
         at(effect::kDrawGradientLife, 3) | at(effect::kDrawGradient, 4) | at(effect::kDrawVolumeDecal, 5) |
         at(effect::kDrawVariantBit6, 6) | at(effect::kDrawAlphaDither, 7);
}

// Written as a negated less-than so that a NaN on either side counts as a difference.
bool differs(float a, float b) { return !(std::fabs(a - b) < kEpsilon); }

// Whether the sprite may not join the open batch.
bool breaksBatch(const EffShaders& shaders, const ParticleSprite& sprite, std::int32_t variant, std::int32_t blend) {
  // Bit 0x20 marks a volume decal, whose constant block holds a matrix of its own box, so a second
  // decal can't join its batch. The base colour is not compared anywhere here, because drawSprite
  // writes it into the staged vertices.
  if (!shaders.currentUnit_ || variant != shaders.currentVariant_ || (shaders.currentVariant_ & 0x20)) return true;
  const ParticleSprite* last = shaders.lastSprite_;
  const std::uint64_t flags = sprite.flags_;
  const bool gradient = drawBit(flags, effect::kDrawGradientLife) || drawBit(flags, effect::kDrawGradient);
  if (!last) return gradient;
  const EffectEmitter* a = sprite.emitter_;
  const EffectEmitter* b = last->emitter_;
  // Slots 2 and 3 hold the emitter's own constant buffers, bound once for a batch, so sprites of
  // two emitters can't share one.
  if (a != b) return true;
  if (a && differs(a->drawCopy.depthBias, b->drawCopy.depthBias)) return true;
  // The blend mode is not part of the variant number, so an equal variant does not imply an equal
  // blend.
  if (blend != shaders.currentUnit_->blendKind()) return true;
  const MultiTexture* ta = sprite.textures_;
  const MultiTexture* tb = last->textures_;
  if (ta != tb) {
    // Sets of one image are one set; others compare their files.
    const auto id = [](const MultiTexture* t, const Texture MultiTexture::*member) {
      // A null set counts as id 0, the same as a set whose texture is not ready.
      return t ? pathIdOf(t->*member) : 0u;
    };
    if (id(ta, &MultiTexture::color) != id(tb, &MultiTexture::color)) return true;
    // The alpha image matters only for sprites that use it, since slot 1 is bound only for that
    // variant.
    if (drawBit(flags, effect::kDrawAlphaTexture) && id(ta, &MultiTexture::alpha) != id(tb, &MultiTexture::alpha)) {
      return true;
    }
    if (id(ta, &MultiTexture::distortion) != id(tb, &MultiTexture::distortion)) return true;
  }
  constexpr std::uint64_t kStateBits = (std::uint64_t{1} << effect::kDrawNoDepthWrite) |
                                       (std::uint64_t{1} << effect::kDrawNoDepthTest) |
                                       (std::uint64_t{1} << effect::kDrawBatchKey);
  // The exclusive or leaves the bits in which the two sprites differ. Depth test and depth write
  // are set once for a batch, so sprites that differ there must be drawn apart.
  if ((flags ^ last->flags_) & kStateBits) return true;
  const NB_EPM* ra = recordOf(a);
  const NB_EPM* rb = recordOf(b);
  if (gradient && ra && rb && ra->flag1Bit(kFlag1Gradient) && rb->flag1Bit(kFlag1Gradient) && ra != rb) return true;
  if (drawBit(flags, effect::kDrawFogLight) != drawBit(last->flags_, effect::kDrawFogLight)) return true;
  if (a && differs(a->fogCoef, b->fogCoef)) return true;
  // The distortion power lies in the constant block that is uploaded once for a batch, from its
  // first sprite.
  return differs(sprite.distortionPower_, last->distortionPower_);
}

// The volume decal's box: scale, rotation, then the centre.
m::Matrix4 decalBox(const ParticleSprite& sprite) {
  m::Matrix4 box = m::matrixFromQuaternion(sprite.rotation_);
  // Scaling the rows of the rotation scales along the box's own axes before it is turned. Under
  // the inverse of this matrix the centre maps to the origin and a point scale_.x away along the
  // box's x axis maps to x = 1. That inverse exists only if no scale is 0.
  box.row[0] = m::multiply(box.row[0], m::broadcast(sprite.scale_.x));
  box.row[1] = m::multiply(box.row[1], m::broadcast(sprite.scale_.y));
  box.row[2] = m::multiply(box.row[2], m::broadcast(sprite.scale_.z));
  box.row[3] = m::Vector4{sprite.center_.x, sprite.center_.y, sprite.center_.z, 1.0f};
  return box;
}

// The CPU image of the block bound to constant slot 4. Its member order and padding are the layout
// the shader reads, so neither may change alone.
struct DataPerSpriteDrawBuffer {
  m::Vector4 uBaseColor;
  float uDistortionPower;
  // Fills the 16-byte row begun by the distortion power, so that the matrix starts on a row of its
  // own.
  float _p1, _p2, _p3;
  m::Matrix4 uScreenToLocal;
  float uUV[4];
  float uAUV[4];
  float uDUV[4];
};
// 16 + 16 + 64 + 48 = 144 bytes, nine full rows. Constant buffer sizes must be multiples of 16.
static_assert(sizeof(DataPerSpriteDrawBuffer) == 144);

// Sets up everything the sprites of a batch have in common, taken from the sprite that opens it.
// Whatever is read from the sprite here must also be compared in breaksBatch or be carried by the
// vertices.
void bindSpriteState(RenderContext& context, EffShaders& shaders, const ParticleSprite& sprite, std::int32_t variant,
                     std::int32_t blend) {
  ShaderProgram* unit = shaders.selectUnit(context, blend, variant);
  if (!unit) return;
  const std::uint64_t flags = sprite.flags_;
  const EffectEmitter* emitter = sprite.emitter_;
  const NB_EPM* epm = recordOf(emitter);
  const bool decal = drawBit(flags, effect::kDrawVolumeDecal);
  DataPerSpriteDrawBuffer block{};
  block.uBaseColor = sprite.baseColor_;
  block.uDistortionPower = sprite.distortionPower_;
  block.uScreenToLocal = m::matrixIdentity();
  // The corners read below are vertices 0 and 3, so at least four must exist. A decal with fewer
  // keeps the identity matrix and zero texture rectangles.
  if (decal && sprite.vertexCount_ > 3) {
    m::Matrix4 clipToWorld;
    m::matrixInverse(clipToWorld, scene.uVP[0]);
    m::Matrix4 worldToLocal;
    m::matrixInverse(worldToLocal, decalBox(sprite));
    // With row vectors the left matrix applies first: a clip-space position goes to the world and
    // from there into the box's local space.
    block.uScreenToLocal = m::matrixMultiply(clipToWorld, worldToLocal);
    const EffectVertex& v0 = sprite.vertices_[0];
    const EffectVertex& v3 = sprite.vertices_[3];
    // Packs two corners into one vector: the first pair is the u and v of vertex 0, the second
    // those of vertex 3.
    const auto pair = [](float out[4], const std::uint16_t a[2], const std::uint16_t b[2]) {
      out[0] = halfToFloat(a[0]), out[1] = halfToFloat(a[1]), out[2] = halfToFloat(b[0]), out[3] = halfToFloat(b[1]);
    };
    pair(block.uUV, v0.uvColor, v3.uvColor);
    pair(block.uAUV, v0.uvAlpha, v3.uvAlpha);
    pair(block.uDUV, v0.uvDistortion, v3.uvDistortion);
  }
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  d3d::Buffer* spriteBlock = nullptr;
  // Without the resource, slot 4 is bound as null.
  if (resources && resources->spriteDrawConstants().resource) {
    effect::updateBuffer(resources->spriteDrawConstants().resource, context, &block);
    spriteBlock = resources->spriteDrawConstants().resource->buffer;
  }
  // Variant bit 0: the scene's fog image (none here: the default texture).
  if (variant & 0x1) bindEffectTexture(context, *unit, 5, nullptr, kSamplerLinearClamp);
  bindEffectConstants(context, emitter, spriteBlock);
  const MultiTexture* textures = sprite.textures_;
  const std::uint32_t colorSampler = samplerFor(epm, kFlag2ColorWrap);
  bindEffectTexture(context, *unit, 0, textures ? &textures->color : nullptr, colorSampler);
  if (variant & 0x2) {
    // A record may have its alpha image follow the colour's wrapping. With kFlag2AlphaFromColor
    // set and colour wrap on, alpha wraps even if its own wrap bit is clear.
    const std::uint32_t alphaSampler =
        epm && epm->flag2Bit(kFlag2AlphaFromColor) ? colorSampler : samplerFor(epm, kFlag2AlphaWrap);
    bindEffectTexture(context, *unit, 1, textures ? &textures->alpha : nullptr, alphaSampler);
  }
  bindEffectTexture(context, *unit, 2, textures ? &textures->distortion : nullptr, samplerFor(epm, kFlag2DistortionWrap));
  // 0x24 is 4 + 32, the soft particle and volume decal bits. Both variants are given the scene
  // depth, in slot 3.
  if (variant & 0x24) effect::bindSceneDepth(context, 3);
  // 0x18 is 8 + 16, the two gradient bits.
  if (variant & 0x18) {
    effect::GradBufferArray* gradient = gradientOf(emitter);
    bindEffectTexture(context, *unit, 4, gradient ? &gradient->texture() : nullptr, kSamplerLinearClamp);
  }
  setDepthTests(context, flags, emitter);
  if (decal) {
    // Drawn only where stencil bit 7 is clear.
    d3d::DepthStencilOpDesc op;
    // The equal test compares against reference 0 under read mask 0x80, so 0x7F passes and 0x80
    // fails. Keep operations and a zero write mask leave the stencil as it was.
    op.stencilFailOp = op.stencilDepthFailOp = op.stencilPassOp = d3d::kStencilOpKeep;
    op.stencilFunc = d3d::kComparisonEqual;
    context.setStencilEnable(true);
    context.setStencilOps(op, op);
    context.setStencilMasks(0x80, 0, 0);
    // With depth clipping off, the parts of a decal's geometry beyond the near or far plane are
    // still rasterized instead of being cut away.
    context.setDepthClipEnable(false);
    context.setCullMode(1);
  } else {
    // Undoes the decal state, since the batch before this one may have been a decal.
    context.setStencilEnable(false);
    context.setDepthClipEnable(true);
  }
}

// The range depthBucket divides by: max - min, 1 where that is 0.
float depthRange(float minDepth, float maxDepth) {
  const float range = maxDepth - minDepth;
  // Keeps the division in bucketIn defined when all entries lie at one depth. They then all get t
  // = 0 and share bucket 1022.
  return range == 0.0f ? 1.0f : range;
}

// depthBucket of a depth in the range depthRange made.
[[gnu::always_inline]] inline std::int32_t bucketIn(float depth, float minDepth, float range, std::uint64_t flags) {
  // The far-end flag is tested first and wins if both end flags are set. Its bucket is the first
  // one visited from far to near, and bucket 0 is the last.
  if (drawBit(flags, effect::kDrawFarEnd)) return kBuckets - 1;
  if (drawBit(flags, effect::kDrawNearEnd)) return 0;
  float t = (depth - minDepth) / range;
  // A NaN passes both clamps below unchanged, and converting it to an integer is undefined, so it
  // is set to 1 and lands in bucket 1.
  if (t != t) t = 1.0f;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  // Maps to buckets 1 to 1022, so bucket 0 stays free for kDrawNearEnd. The top bucket stays
  // kDrawFarEnd's own as long as kBuckets is at least 1024. The minimum depth gives 1022, the
  // middle gives 1 + 510 = 511 and the maximum gives 1, so smaller depths are drawn first.
  return 1 + static_cast<std::int32_t>((1.0f - t) * 1021.0f);
}

// The depth sort: entries into the list's sort order, far to near by
// depth bucket, within a bucket the later-recorded entry first. Returns the
// draw flags of the sorted entries or-ed together (a walk looking for a
// flag none has can be left out).
template <class Entry>
std::uint64_t sortInto(EffectDrawList& list, Entry* entries, std::int32_t count, float minDepth, float maxDepth,
                       bool skipObjects) {
  // Marks entries that take no part in the sort. It must stay outside the range of real slots.
  constexpr std::uint16_t kLeftOut = 0xFFFF;
  std::int32_t* starts = list.bucketStarts_;
  std::fill(starts, starts + kBuckets + 1, 0);
  std::uint64_t seen = 0;
  const float range = depthRange(minDepth, maxDepth);
  for (std::int32_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    // Object entries among the sprites are left out of both the order and the returned flags.
    if (skipObjects && drawBit(e.flags_, effect::kDrawObjectEntry)) {
      list.sortSlots_[i] = kLeftOut;
      continue;
    }
    // Slots run opposite to buckets: slot 0 is the highest bucket, so that reading the order
    // forwards goes from far to near.
    const std::int32_t slot = kBuckets - 1 - bucketIn(e.depth_, minDepth, range, e.flags_);
    list.sortSlots_[i] = static_cast<std::uint16_t>(slot);
    // Counted one place further on, so that the running sum below turns counts into start
    // positions. Counts of 2, 0 and 3 become starts of 0, 2, 2 and 5, the last being the total.
    ++starts[slot + 1];
    seen |= e.flags_;
  }
  for (std::int32_t slot = 0; slot < kBuckets; ++slot) starts[slot + 1] += starts[slot];
  // Each bucket fills from its end, so that the last entry comes first.
  std::int32_t cursor[kBuckets];
  std::copy(starts + 1, starts + kBuckets + 1, cursor);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint16_t slot = list.sortSlots_[i];
    // In a slot that spans positions 2 to 4, entries recorded as a, b, c go to 4, 3 and 2 and are
    // visited as c, b, a.
    if (slot != kLeftOut) list.sortOrder_[--cursor[slot]] = &entries[i];
  }
  return seen;
}

// What a visit reads: the entry, and a sprite's first vertices.
void prefetchEntry(const void* entry) {
  const auto* p = static_cast<const char*>(entry);
  // A prefetch is a hint and changes no result. The two calls cover the entry's first 128 bytes.
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
}
void prefetchVertices(const ParticleSprite& sprite) {
  // A quad's 144 bytes may touch four lines.
  if (const auto* v = reinterpret_cast<const char*>(sprite.vertices_)) {
    __builtin_prefetch(v);
    __builtin_prefetch(v + 64);
    __builtin_prefetch(v + 128);
    // Fetches the line of the quad's last byte, number 143. If the vertices start 60 bytes into a
    // line, that byte lies in a fourth line which the steps of 64 do not reach.
    __builtin_prefetch(v + 4 * sizeof(EffectVertex) - 1);
  }
}
// Objects need no vertex fetch. This overload lets walk compile for both entry types.
void prefetchVertices(const ParticleObject&) {}

// Visits the sorted entries far to near (or near to far, bucket by bucket,
// each bucket in the same order).
template <class Entry, class Visit>
void walk(const EffectDrawList& list, bool farToNear, Visit visit) {
  // Reads the result of the latest sortInto on this list. Sprites and objects share these arrays,
  // so Entry must be the type sorted last.
  void* const* order = list.sortOrder_;
  const std::int32_t* starts = list.bucketStarts_;
  if (farToNear) {
    // The entries lie in the order they were recorded: fetch ahead.
    constexpr std::int32_t kEntriesAhead = 32;
    // Half the distance of the entries, because reading a sprite's vertices_ pointer touches the
    // entry itself, which was fetched 16 visits earlier.
    constexpr std::int32_t kVerticesAhead = 16;
    // The last start is the number of sorted entries, which excludes the ones left out.
    const std::int32_t total = starts[kBuckets];
    for (std::int32_t i = 0; i < total; ++i) {
      if (i + kEntriesAhead < total) prefetchEntry(order[i + kEntriesAhead]);
      if (i + kVerticesAhead < total) prefetchVertices(*static_cast<const Entry*>(order[i + kVerticesAhead]));
      visit(*static_cast<Entry*>(order[i]));
    }
    return;
  }
  // Only the buckets are reversed. Within one bucket the later-recorded entry still comes first,
  // so this is not the exact reverse of the other walk.
  for (std::int32_t slot = kBuckets - 1; slot >= 0; --slot) {
    for (std::int32_t i = starts[slot]; i < starts[slot + 1]; ++i) visit(*static_cast<Entry*>(order[i]));
  }
}

template <class T>
bool pushCapped(T** list, std::int32_t& count, std::int32_t capacity, T* entry) {
  // A missing or full list refuses the entry and leaves the count unchanged. The caller decides
  // whether to record an overflow.
  if (!list || count >= capacity) return false;
  list[count++] = entry;
  return true;
}

void noticeOnce(bool& flag, const char* text) {
  if (!flag) return;
  // Cleared even if there is no ErrorMessage to receive the text.
  flag = false;
  if (ErrorMessage* errors = ErrorMessage::instance_) errors->add(text, true, false);
}

// Effect layer 19's reduced-resolution target over the screen's main
// targets.
void compose(RenderContext& context) {
  LayerEffect3D* layer = effectLayer(LayerManager::kEffect);
  // Kind 2 is what allows the cast to LayerReductionEffect3D below.
  if (!layer || layer->getEffectKind() != 2) return;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  // The current targets are remembered, because the result is drawn onto the screen's own targets
  // and the caller goes on with the targets it had.
  d3d::RenderTargetView* color = context.getColorTarget();
  d3d::DepthStencilView* depth = context.getDepthTarget();
  device->setScreenTargets(context);
  static_cast<LayerReductionEffect3D*>(layer)->drawResult(context);
  context.setTargets(color ? 1 : 0, &color, depth);
}

void drawGpuParticles(RenderContext& context, const ParticleSprite& sprite) {
  // Sprites staged so far lie before the particles in the order, so they must be drawn first,
  // while their state is still bound.
  flushSpriteBatch(context);
  if (sprite.emitter_ && sprite.emitter_->gpuParticles) sprite.emitter_->gpuParticles->update(context);
}

// One trail of the EffectEx pass through a unit of the trail shaders.
void drawTrail(RenderContext& context, ShaderProgram& unit, const ParticleSprite& sprite, const m::Matrix4& vp,
               d3d::ShaderResourceView* frame, std::int32_t kind) {
  const std::uint64_t flags = sprite.flags_;
  const EffectEmitter* emitter = sprite.emitter_;
  const NB_EPM* epm = recordOf(emitter);
  unit.setBlendMode(context, effect::blendModeOf(flags));
  unit.begin(context);
  unit.setMatrix(context, ShaderProgram::kStageVertex, "gVPMatrix", &vp);
  // The kind is also the shader unit's number: 0 is a line trail, 1 a radiation trail, which needs
  // the effect's centre, and 2 a blurred line trail, which needs the blur offset.
  if (kind == 1) unit.setVector4Copy(context, ShaderProgram::kStageVertex, "gEffCenter", &sprite.center_);
  if (kind == 2) {
    const float* offset = blurOffset();
    unit.setVector2(context, ShaderProgram::kStageVertex, "gBlurOffset", offset);
  }
  unit.setView(context, 2, frame);
  unit.setSamplerIndex(context, 2, kSamplerLinearWrap);
  setDepthTests(context, flags, emitter);
  const MultiTexture* textures = sprite.textures_;
  bindEffectTexture(context, unit, 0, textures ? &textures->color : nullptr, samplerFor(epm, kFlag2ColorWrap));
  // Without the alpha flag null is passed, which binds the white texture.
  const Texture* alpha = textures && drawBit(flags, effect::kDrawAlphaTexture) ? &textures->alpha : nullptr;
  bindEffectTexture(context, unit, 1, alpha, samplerFor(epm, kFlag2AlphaWrap));
  // A strip needs three vertices to form a triangle. Shorter trails skip the draw but still reach
  // end().
  if (sprite.vertexCount_ > 2) {
    unit.setVector4Copy(context, ShaderProgram::kStageFragment, "gBaseColor", &sprite.baseColor_);
    const auto count = static_cast<std::uint32_t>(sprite.vertexCount_);
    // The whole trail is copied even when the draw is capped. If the upload fails, the trail is
    // left out.
    if (uploadTrailVertices(context, sprite.vertices_, sizeof(EffectVertex), count)) {
      GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleStrip, 0, count < kTrailDrawLimit ? count : kTrailDrawLimit);
    }
  }
  unit.end(context);
}

}  // namespace

EffectMarker::EffectMarker(RenderContext& context, const char* name) : context_(context) {
  // A null name becomes an empty one, so the begin and end of the event stay paired.
  context_.beginEvent(name ? name : "");
}
EffectMarker::~EffectMarker() { context_.endEvent(); }

// ---- Filter and scene ----

std::int32_t depthBucket(float depth, float minDepth, float maxDepth, std::uint64_t flags) {
  // Works out the range on each call, whereas sortInto does so once for all its entries. Both give
  // the same bucket.
  return bucketIn(depth, minDepth, depthRange(minDepth, maxDepth), flags);
}

void setupReductionFilter(RenderContext& context) {
  // Starts from the defaults, so no blend mode stays excluded from an earlier pass.
  filter = PassFilter{};
  filter.active = true;
  if (const GraphicsContext* graphics = GraphicsContext::getInstance()) {
    // The full render size stands until a layer supplies its own. It remains when the filter turns
    // out inactive.
    filter.layerSize[0] = static_cast<float>(graphics->renderWidth_.load());
    filter.layerSize[1] = static_cast<float>(graphics->renderHeight_.load());
  }
  const std::int32_t id = recordingLayer(context);
  // The filter applies to the two effect rows only. Elsewhere it is switched off and the pass
  // draws everything.
  const bool effectRow = id == LayerManager::kEffect || id == LayerManager::kEmpty20;
  LayerEffect3D* layer = effectRow ? effectLayer(id) : nullptr;
  if (!layer || !layerEnabled(id)) {
    filter.active = false;
    return;
  }
  filter.reduced = layer->getEffectKind() == 2;
  layer->getRenderSize(&filter.layerSize[0], &filter.layerSize[1]);
  if (filter.reduced) {
    const std::int32_t mode = layer->getReductionIndex();
    // A reduced layer draws one blend mode. With index 3 only drawnBlend[3] stays true, and an
    // index outside 0 to 7 leaves none.
    for (std::int32_t b = 0; b < 8; ++b) filter.drawnBlend[b] = b == mode;
  } else {
    // The full-size pass looks at the other effect row. If that one is enabled and reduced, its
    // blend mode is excluded here, so the two passes share the modes between them without drawing
    // one twice.
    const std::int32_t other = id == LayerManager::kEffect ? LayerManager::kEmpty20 : LayerManager::kEffect;
    LayerEffect3D* reduced = effectLayer(other);
    if (reduced && layerEnabled(other) && reduced->getEffectKind() == 2) {
      const std::int32_t mode = reduced->getReductionIndex();
      // The index is checked because it is used to write into an array of eight.
      if (mode >= 0 && mode < 8) filter.drawnBlend[mode] = false;
    }
  }
}

bool isDrawnInThisPass(std::uint64_t flags) {
  if (!filter.active) return true;
  // Entries marked for full resolution ignore their blend mode and belong to the pass that is not
  // reduced. If the config option is on, the mark is ignored and the blend mode decides.
  if (drawBit(flags, effect::kDrawFullResolution)) {
    const RenderConfig* config = RenderConfig::getInstance();
    if (!(config && config->effectFullResolutionOption)) return !filter.reduced;
  }
  return filter.drawnBlend[effect::blendModeOf(flags)];
}

// Rebuilds the block in full, uploads it and keeps a copy. It reads filter.layerSize, so
// setupReductionFilter has to come first.
void updateSceneConstants(RenderContext& context) {
  const EffectDrawList* list = getEffectDrawList(-1);
  Screen* screen = context.getScreen();
  DataPerSceneBuffer block{};
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  block.uResolution[0] = filter.layerSize[0];
  block.uResolution[1] = filter.layerSize[1];
  block.uResolution[2] = graphics ? static_cast<float>(graphics->renderWidth_.load()) : 0.0f;
  block.uResolution[3] = graphics ? static_cast<float>(graphics->renderHeight_.load()) : 0.0f;
  // Stands in when there is no screen and therefore no camera.
  block.uVP[0] = block.uVP[1] = m::matrixIdentity();
  if (screen) {
    const RenderCamera& camera = screen->getRenderCamera(list ? list->screenMode_ : 0);
    block.uVP[0] = m::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
    // Works on a copy, so the screen's own camera keeps its field of view. The second matrix is
    // the same view at a fixed 60 degrees.
    RenderCamera wide = camera;
    wide.setFov(m::kPi / 3.0f);
    wide.update();
    block.uVP[1] = m::matrixMultiply(wide.viewMatrix_, wide.projMatrix_);
    block.uCameraPos = m::Vector4{camera.eye_.x, camera.eye_.y, camera.eye_.z, 1.0f};
    block.uCameraRay = m::normalize3(m::subtract(m::clearW(camera.target_), m::clearW(camera.eye_)));
    block.uCameraRay.w = 1.0f;
    const float n = camera.near_, f = camera.far_;
    // The product and the difference are worked out once here: near 1 and far 100 give (1, 100,
    // 100, 99).
    block.uCameraParams = m::Vector4{n, f, n * f, f - n};
  }
  const RenderConfig* config = RenderConfig::getInstance();
  // The scene look writes the fog settings on the game's thread while the
  // render threads read them here.
  block.uMayaHwFogColor = config ? m::Vector4{readSetting(config->fogColor[0]), readSetting(config->fogColor[1]),
                                              readSetting(config->fogColor[2]), 1.0f}
                                 : m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
  // The added epsilon keeps a density of 0 from reaching the shader as exactly 0.
  block.uMayaHwFogDensity = m::broadcast((config ? readSetting(config->fogDensity) : 0.0f) + kEpsilon);
  block.uLightAmbient = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
  // Direction and colour used when there is no directional light. They are overwritten below if
  // the light manager supplies one.
  block.uLightDir = m::Vector4{-1000.0f, -1000.0f, -1000.0f, 0.0f};
  block.uLightColor = m::Vector4{1.0f, 0.0f, 0.0f, 1.0f};
  RenderManager* render = RenderManager::getInstance();
  m::Vector4 direction, color;
  if (render && render->lightManager_ && render->lightManager_->getDirectionalLight(direction, color)) {
    block.uLightDir = m::Vector4{direction.x, direction.y, direction.z, 0.0f};
    block.uLightColor = m::Vector4{color.x, color.y, color.z, 1.0f};
  }
  // The copy is updated even if there is no GPU resource, because decals and lastSceneConstants
  // read it.
  scene = block;
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  if (resources && resources->sceneConstants().resource) {
    effect::updateBuffer(resources->sceneConstants().resource, context, &scene);
  }
}

// Refers to the shared block, so its contents change with the next updateSceneConstants.
const DataPerSceneBuffer& lastSceneConstants() { return scene; }

// ---- Sprites ----

namespace {

// The half floats of the last sprite's base colour and life, with the bits
// they were made of: the sprites of an emitter mostly share both.
struct SpriteHalves {
  // False until the first colour has been converted. Until then `color` holds no value and must
  // not be compared.
  bool colorKept = false;
  bool lifeKept = false;
  __m128 color;
  // The four half floats of the colour packed into one 64-bit word.
  std::uint64_t colorWord = 0;
  std::uint32_t lifeBits = 0;
  std::uint32_t life = 0;
};
SpriteHalves spriteHalves;  // under the draw lock

// Stages the sprite's vertices instead of drawing them at once. It either joins the open batch or
// flushes that batch and opens a new one with its own state.
[[gnu::always_inline]] inline void drawSprite(RenderContext& context, EffShaders& shaders, EffectDrawBuffer& buffer,
                                              const ParticleSprite& sprite) {
  if (sprite.vertexCount_ <= 0) return;
  // breaksBatch reads of a sprite its flags, emitter, textures and
  // distortion power only, and of the shaders what no join changes: a
  // sprite that has all four of the last one's, which joined, joins too.
  const ParticleSprite* last = shaders.lastSprite_;
  // lastJoined_ is needed because the sprite that opens a batch has not passed breaksBatch. Two
  // decals with equal flags, emitter and textures would match here, yet each needs its own batch.
  const bool sameAsJoined = shaders.batchPending_ && shaders.lastJoined_ && last &&
                            last->flags_ == sprite.flags_ && last->emitter_ == sprite.emitter_ &&
                            last->textures_ == sprite.textures_ &&
                            std::bit_cast<std::uint32_t>(last->distortionPower_) ==
                                std::bit_cast<std::uint32_t>(sprite.distortionPower_);
  if (!sameAsJoined) {
    const std::int32_t variant = variantOf(sprite.flags_);
    const std::int32_t blend = effect::blendModeOf(sprite.flags_);
    bool joins = false;
    if (shaders.batchPending_) {
      joins = !breaksBatch(shaders, sprite, variant, blend);
      // The pending vertices must be drawn before new state is bound. The flush clears
      // batchPending_, so the block below then opens the next batch.
      if (!joins) flushSpriteBatch(context);
    }
    if (!shaders.batchPending_) {
      // The state is bound first, because beginDirect is told whether the current variant reads
      // the life stream.
      bindSpriteState(context, shaders, sprite, variant, blend);
      buffer.beginBatch();
      shaders.beginDirect(context, buffer, spriteVariantReadsLife(shaders.currentVariant_));
      shaders.batchPending_ = true;
    }
    shaders.lastJoined_ = joins;
  }
  const auto count = static_cast<std::uint32_t>(sprite.vertexCount_);
  SpriteHalves& halves = spriteHalves;
  // Compared as bits, so that a repeated NaN still matches and 0 and -0 are kept apart.
  const std::uint32_t lifeBits = std::bit_cast<std::uint32_t>(sprite.life_);
  if (!halves.lifeKept || lifeBits != halves.lifeBits) {
    halves.lifeKept = true;
    halves.lifeBits = lifeBits;
    halves.life = m::floatToHalf(sprite.life_);
  }
  // Keeps a pointer, not a copy, so the sprite must stay alive until the flush clears it.
  shaders.lastSprite_ = &sprite;
  // Null in place of the colour leaves the sprite's own vertex colours in use.
  if (sprite.keepVertexColors_) {
    buffer.appendStrip(sprite.vertices_, halves.life, count, nullptr);
    return;
  }
  // The base colour replaces the vertex colours in the staged copy.
  const __m128 color = m::detail::load(sprite.baseColor_);
  // Compares all four floats bit by bit. The mask has one bit for each of the 16 bytes, so 0xFFFF
  // means that all are equal and the conversion can be skipped.
  if (!halves.colorKept ||
      _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(color), _mm_castps_si128(halves.color))) != 0xFFFF) {
    halves.colorKept = true;
    halves.color = color;
    halves.colorWord = effect::halfWord(sprite.baseColor_);
  }
  // Quads take a path of their own that accepts the packed colour word. Strips of other lengths
  // need it split into four halves.
  if (count == 4) {
    buffer.appendQuad(sprite.vertices_, halves.life, halves.colorWord);
    return;
  }
  std::uint16_t colorHalves[4];
  std::memcpy(colorHalves, &halves.colorWord, sizeof colorHalves);
  buffer.appendStrip(sprite.vertices_, halves.life, count, colorHalves);
}

}  // namespace

void drawParticleSprite(RenderContext& context, const ParticleSprite& sprite) {
  EffShaders* shaders = getEffShaders(-1);
  EffectDrawBuffer* buffer = EffectDrawBuffer::get(-1);
  if (shaders && buffer) drawSprite(context, *shaders, *buffer, sprite);
}

// Draws the open batch with the state bound when it was opened. With nothing pending it returns
// early, so callers may flush freely.
void flushSpriteBatch(RenderContext& context) {
  EffShaders* shaders = getEffShaders(-1);
  EffectDrawBuffer* buffer = EffectDrawBuffer::get(-1);
  if (!shaders || !buffer || !shaders->batchPending_) return;
  shaders->endDirect();
  // The life stream is passed on only for variants that read it.
  const bool life = spriteVariantReadsLife(shaders->currentVariant_);
  shaders->uploadVertices(context, buffer->vertices().base_, life ? buffer->life().base_ : nullptr,
                          buffer->vertices().used_);
  if (buffer->batchIndexStart_) {
    // The batch's index count is the total used now minus the total at its start: 30 used with 12
    // at the start draws 18.
    shaders->flush(context, buffer->batchIndexStart_, buffer->indices().used_ - buffer->batchIndexCount_);
  }
  buffer->endBatch();
  shaders->batchPending_ = false;
  // The sprite may not outlive the pass, so no pointer to it is kept beyond the batch.
  shaders->lastSprite_ = nullptr;
}

void drawVolumeDecals(RenderContext& context) {
  EffectDrawList* list = getEffectDrawList(-1);
  if (!list) return;
  for (std::int32_t i = 0; i < list->decalCount_; ++i) drawParticleSprite(context, *list->decals_[i]);
  // The last decal is still staged after the loop and must be drawn before the list is emptied.
  flushSpriteBatch(context);
  list->decalCount_ = 0;
  noticeOnce(decalOverflow, "[Effect] Volume Decal is Over Draw!!");
}

void drawExternalModelObject(RenderContext& context, const ParticleObject& object) {
  if (!object.externalModel_) return;
  const float bias = object.emitter_ ? object.emitter_->drawCopy.depthBias : 0.0f;
  object.externalModel_->renderEffect(context, object.world_, object.externalTime_, math::truncateSaturated(bias));
}

bool uploadTrailVertices(RenderContext& context, const EffectVertex* vertices, std::uint32_t stride,
                         std::uint32_t count) {
  EffectDrawList* list = getEffectDrawList(-1);
  d3d::DeviceContext* device = context.getContext();
  if (!list || !device || !list->trailGpuBuffer_ || !vertices) return false;
  // Compared in bytes, and in 64 bits so that the product can't wrap. With room for 1000 vertices
  // of 36 bytes, 750 vertices of stride 48 just fit. A trail that is too long is refused, not
  // shortened.
  if (std::uint64_t{count} * stride > std::uint64_t{static_cast<std::uint32_t>(list->trailCapacity_)} * sizeof(EffectVertex)) {
    return false;
  }
  d3d::MappedSubresource mapped;
  // Discarding gives fresh memory on each map, so trails already queued on the GPU keep their
  // vertices although all use the same buffer.
  if (d3d::failed(device->map(list->trailGpuBuffer_, 0, d3d::kMapWriteDiscard, 0, &mapped)) || !mapped.data) {
    return false;
  }
  std::memcpy(mapped.data, vertices, std::size_t{count} * stride);
  device->unmap(list->trailGpuBuffer_, 0);
  const std::uint32_t offset = 0;
  device->iaSetVertexBuffers(0, 1, &list->trailGpuBuffer_, &stride, &offset);
  // The index buffer is shared by all trails and holds 16-bit indices. After this the caller only
  // has to issue the draw.
  device->iaSetIndexBuffer(trailIndexBuffer(), d3d::kFormatR16Uint, 0);
  return true;
}

// ---- Passes ----

void DrawEffDirector(RenderContext& context, EffectEmitterSystem& system, std::int32_t drawLayer) {
  ScopedProfileMark pass("DrawEffDirector");
  EffectMarker marker(context, "DrawEffDirector");
  // The passes of other layer threads share the list: from its reset on.
  DrawLock hold;
  if (EffectDrawList* list = getEffectDrawList(-1)) {
    // Must come before drawEmitters, which records into the list that plEndZSort then sorts.
    list->resetPass();
    list->screenMode_ = EffectEmitterSystem::drawingCamera();
    list->cameraEye_ = makeDrawView(context, list->screenMode_).eye;
  }
  {
    ScopedProfileMark walk("nbEffDraw");
    system.drawEmitters(context, drawLayer, false);
  }
  plEndZSort(context);
}

void plEndZSort(RenderContext& context) {
  EffectDrawList* list = getEffectDrawList(-1);
  // With nothing recorded the pass ends here, before the filter, the scene constants or any draw
  // state are changed.
  if (!list || (list->spriteCount_ == 0 && list->objectCount_ == 0)) return;
  DrawLock hold;
  setupReductionFilter(context);
  updateSceneConstants(context);
  context.setDepthClipEnable(true);
  EffectMarker marker(context, "plEndZSort");
  Screen* screen = context.getScreen();
  const auto setAside = [&]() {
    // Tells that trails are waiting. drawEffectExPass clears it once it has emptied their lists.
    if (screen) screen->effectExPresent_.store(true, std::memory_order_relaxed);
  };
  bool deferred = false;

  if (list->objectCount_ > 0) {
    // Objects are handled completely before the sprites, because the sprite sort below overwrites
    // the same order arrays.
    sortInto(*list, list->objects_, list->objectCount_, list->objectMinDepth_, list->objectMaxDepth_, false);
    walk<ParticleObject>(*list, true, [&](ParticleObject& o) {
      if (!o.externalModel_) return;
      if (filter.active && !isDrawnInThisPass(o.flags_)) {
        // Only the pointer is kept, so a deferred object has to stay in place until
        // plDrawReductionEffectDirector has run.
        if (pushCapped(list->reducedExternal_, list->reducedExternalCount_, list->deferredCapacity_, &o)) {
          deferred = true;
        } else {
          reducedObjectOverflow = true;
        }
        return;
      }
      drawExternalModelObject(context, o);
    });
    // Makes the reduced target's alpha collect coverage for composing it later. Source alpha 0.5
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (filter.reduced) context.setBlendFuncAlpha(d3d::kBlendOne, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
    // Dithered models are drawn first and from near to far, ahead of the remaining models.
    walk<ParticleObject>(*list, false, [&](ParticleObject& o) {
      if (!o.model_ || !drawBit(o.flags_, effect::kDrawAlphaDither) || !isDrawnInThisPass(o.flags_)) return;
      EffectMarker dither(context, "effectModel_AlphaDither");
      drawParticleObject(context, o, 0);
    });
    walk<ParticleObject>(*list, true, [&](ParticleObject& o) {
      EffectMarker model(context, "effectModel");
      if (!o.model_) return;
      const bool drawn = isDrawnInThisPass(o.flags_);
      // Dithered models this pass draws are already done. Those it does not draw continue, so that
      // they can be deferred.
      if (drawBit(o.flags_, effect::kDrawAlphaDither) && !(filter.active && !drawn)) return;
      // Trail models go to the EffectEx pass whatever the filter says, so this test comes before
      // the deferral.
      if (drawBit(o.flags_, effect::kDrawLineTrail) || drawBit(o.flags_, effect::kDrawRadiationTrail) ||
          drawBit(o.flags_, effect::kDrawBlurLineTrail)) {
        pushCapped(list->trailObjects_, list->trailObjectCount_, list->lineTrailCapacity_, &o);
        setAside();
      } else if (filter.active && !drawn) {
        if (pushCapped(list->reducedObjects_, list->reducedObjectCount_, list->deferredCapacity_, &o)) {
          deferred = true;
        } else {
          reducedObjectOverflow = true;
        }
      } else {
        drawParticleObject(context, o, 0);
      }
    });
  }

  if (list->spriteCount_ > 0) {
    context.setBlendEnable(true);
    context.setCullMode(1);
    std::uint64_t seen = 0;
    {
      ScopedProfileMark sort("ZSort");
      seen = sortInto(*list, list->sprites_, list->spriteCount_, list->spriteMinDepth_, list->spriteMaxDepth_,
                      true);
    }
    RunMarker named(context);
    // The flags collected by the sort save this extra walk when no sprite is dithered.
    if (drawBit(seen, effect::kDrawAlphaDither)) {
      walk<ParticleSprite>(*list, false, [&](ParticleSprite& s) {
        if (!drawBit(s.flags_, effect::kDrawAlphaDither) || !isDrawnInThisPass(s.flags_)) return;
        named.enter(effectName(s.emitter_));
        drawParticleSprite(context, s);
      });
      // Dithered sprites must be drawn before the blended ones begin, not mixed into their first
      // batch.
      flushSpriteBatch(context);
      named.close();
    }
    EffShaders* shaders = getEffShaders(-1);
    EffectDrawBuffer* buffer = EffectDrawBuffer::get(-1);
    // The same as drawParticleSprite, but with the shaders and buffer looked up once for the whole
    // walk.
    const auto draw = [&](const ParticleSprite& s) __attribute__((always_inline)) {
      if (shaders && buffer) drawSprite(context, *shaders, *buffer, s);
    };
    // Where a sprite goes depends on its flags alone: the flags last found
    // to go straight to drawing are kept.
    bool drawsKept = false;
    std::uint64_t drawsFlags = 0;
    // The name of the last sprite's emitter.
    bool nameKept = false;
    const EffectEmitter* namedEmitter = nullptr;
    const char* name = nullptr;
    walk<ParticleSprite>(*list, true, [&](ParticleSprite& s) __attribute__((always_inline)) {
      // nameKept is needed because the first sprite may have a null emitter, which would equal the
      // initial namedEmitter while no name is set.
      if (!nameKept || s.emitter_ != namedEmitter) {
        nameKept = true;
        namedEmitter = s.emitter_;
        name = effectName(s.emitter_);
      }
      named.enter(name);
      // Holds because the filter does not change during the walk, so equal flags lead to the same
      // branch.
      if (drawsKept && s.flags_ == drawsFlags) {
        draw(s);
        return;
      }
      const bool drawn = isDrawnInThisPass(s.flags_);
      const bool deferredHere = filter.active && !drawn;
      // As with the models, dithered sprites that belong to this pass were drawn in the walk
      // above.
      if (drawBit(s.flags_, effect::kDrawAlphaDither) && !deferredHere) return;
      const auto defer = [&]() {
        if (pushCapped(list->reducedSprites_, list->reducedSpriteCount_, list->deferredCapacity_, &s)) {
          deferred = true;
        } else {
          reducedSpriteOverflow = true;
        }
      };
      // Tested before visibility, so GPU particles are handled even without kDrawVisible.
      if (drawBit(s.flags_, effect::kDrawGpuParticles)) {
        if (deferredHere) {
          defer();
        } else {
          drawGpuParticles(context, s);
        }
        return;
      }
      if (!drawBit(s.flags_, effect::kDrawVisible)) return;
      const bool line = drawBit(s.flags_, effect::kDrawLineTrail);
      if (line || drawBit(s.flags_, effect::kDrawBlurLineTrail)) {
        if (pushCapped(list->lineTrails_, list->lineTrailCount_, list->lineTrailCapacity_, &s)) {
          // Both kinds of line trail share one list. Counting them separately lets
          // drawEffectExPass skip a kind that is absent.
          ++(line ? list->lineCount_ : list->blurLineCount_);
        }
        setAside();
      } else if (drawBit(s.flags_, effect::kDrawRadiationTrail)) {
        if (pushCapped(list->radiationTrails_, list->radiationCount_, EffectDrawList::kRadiationCapacity, &s)) {
          // counted by the list
        }
        setAside();
      } else if (filter.reduced && drawBit(s.flags_, effect::kDrawVolumeDecal)) {
        if (!pushCapped(list->decals_, list->decalCount_, list->decalCapacity_, &s)) decalOverflow = true;
        deferred = true;
      } else if (deferredHere) {
        defer();
      } else {
        // Only flags that reach this branch are remembered, so the shortcut above never skips a
        // deferral or a trail.
        drawsKept = true;
        drawsFlags = s.flags_;
        draw(s);
      }
    });
    flushSpriteBatch(context);
    named.close();
  }
  // Allows layer 20, where the deferred entries are drawn.
  if (deferred && screen) screen->allowLayer20_.store(true, std::memory_order_relaxed);

  // The last batch may have been a decal, which leaves the stencil test on and depth clipping off.
  context.setStencilEnable(false);
  context.setDepthClipEnable(true);
  if (filter.reduced && filter.active && screen) {
    const bool switchClear = !screen->suppressLayer20_.load(std::memory_order_relaxed);
    const bool doneNothingDeferred = screen->effectLayerDone_.load(std::memory_order_relaxed) &&
                                     !screen->allowLayer20_.load(std::memory_order_relaxed);
    // The reduced result is put on the screen here if layer 20 is not suppressed, or if the effect
    // layer is done and layer 20 has not been allowed.
    if (switchClear || doneNothingDeferred) compose(context);
  }
}

// Draws the trails plEndZSort set aside: line, blurred line and radiation sprites, then the trail
// models. These sample the frame drawn so far, which is why they wait for a pass of their own.
void drawEffectExPass(RenderContext& context) {
  EffectDrawList* list = getEffectDrawList(-1);
  EffExShaders* shaders = getEffExShaders(-1);
  Screen* screen = context.getScreen();
  if (!list) return;
  DrawLock hold;
  if (shaders && screen) {
    // Uses the camera mode stored when the list was recorded, so the trails match the entries
    // drawn before.
    const RenderCamera& camera = screen->getRenderCamera(list->screenMode_);
    const m::Matrix4 vp = m::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
    d3d::ShaderResourceView* frame = effectFrameTexture(context);
    const auto trails = [&](std::uint32_t bit, std::int32_t unit) {
      ShaderProgram* program = shaders->unit(unit);
      if (!program) return;
      for (std::int32_t i = 0; i < list->lineTrailCount_; ++i) {
        const ParticleSprite& s = *list->lineTrails_[i];
        // The list holds both line kinds, so each run picks its own by flag.
        if (drawBit(s.flags_, bit)) drawTrail(context, *program, s, vp, frame, unit);
      }
    };
    if (list->lineTrailCount_ > 0 && list->lineCount_ > 0) {
      context.setCullMode(1);
      trails(effect::kDrawLineTrail, 0);
    }
    if (list->lineTrailCount_ > 0 && list->blurLineCount_ > 0) {
      context.setCullMode(1);
      trails(effect::kDrawBlurLineTrail, 2);
    }
    if (list->radiationCount_ > 0) {
      context.setCullMode(1);
      EffectMarker radiation(context, "plDrawEffectRadiationSprite()");
      if (ShaderProgram* program = shaders->unit(1)) {
        for (std::int32_t i = 0; i < list->radiationCount_; ++i) {
          drawTrail(context, *program, *list->radiationTrails_[i], vp, frame, 1);
        }
      }
    }
  }
  for (std::int32_t i = 0; i < list->trailObjectCount_; ++i) {
    const ParticleObject& o = *list->trailObjects_[i];
    // The kinds for models are numbered differently from the sprite units: 1 is line, 3 blurred
    // line and 2 radiation.
    const std::int32_t kind = drawBit(o.flags_, effect::kDrawLineTrail) ? 1
                              : drawBit(o.flags_, effect::kDrawBlurLineTrail) ? 3
                                                                              : 2;
    drawParticleObject(context, o, kind);
  }
  // Emptied even if the shaders or the screen were missing, so that no pointers into this frame's
  // entries remain.
  list->lineTrailCount_ = list->lineCount_ = list->blurLineCount_ = 0;
  list->radiationCount_ = 0;
  list->trailObjectCount_ = 0;
  if (screen) screen->effectExPresent_.store(false, std::memory_order_relaxed);
}

// Draws what plEndZSort deferred. The filter is set up again for the layer now recording, so
// entries refused by the first pass can be accepted here.
void plDrawReductionEffectDirector(RenderContext& context) {
  EffectDrawList* list = getEffectDrawList(-1);
  if (!list) return;
  // The filter is process-wide: set under the lock.
  DrawLock hold;
  setupReductionFilter(context);
  updateSceneConstants(context);
  context.setDepthClipEnable(true);
  EffectMarker marker(context, "plDrawReductionEffectDirector");
  // A reduced layer only prepares its alpha blending here. A full-size one draws the decals first,
  // then lays the reduced result over the screen, then draws the external models, so the deferred
  // models and sprites end up on top.
  if (filter.reduced) {
    context.setBlendFuncAlpha(d3d::kBlendOne, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  } else {
    drawVolumeDecals(context);
    compose(context);
    for (std::int32_t i = 0; i < list->reducedExternalCount_; ++i) drawExternalModelObject(context, *list->reducedExternal_[i]);
  }
  for (std::int32_t i = 0; i < list->reducedObjectCount_; ++i) {
    const ParticleObject& o = *list->reducedObjects_[i];
    // Entries are tested again, because the filter may have changed since they were deferred.
    if (!o.model_ || !isDrawnInThisPass(o.flags_)) continue;
    EffectMarker model(context, "effectModel");
    drawParticleObject(context, o, 0);
  }
  context.setCullMode(1);
  noticeOnce(reducedSpriteOverflow, "[Effect] Reduct Sprite is Over Draw!!");
  noticeOnce(reducedObjectOverflow, "[Effect] Reduct Object is Over Draw!!");
  RunMarker named(context);
  for (std::int32_t i = 0; i < list->reducedSpriteCount_; ++i) {
    const ParticleSprite& s = *list->reducedSprites_[i];
    if (!isDrawnInThisPass(s.flags_)) continue;
    named.enter(effectName(s.emitter_));
    if (drawBit(s.flags_, effect::kDrawGpuParticles)) {
      drawGpuParticles(context, s);
    } else {
      drawParticleSprite(context, s);
    }
  }
  // The last batch must reach the reduced target before compose below puts that target on the
  // screen.
  flushSpriteBatch(context);
  named.close();
  if (filter.reduced) compose(context);
  context.setStencilEnable(false);
  context.setDepthClipEnable(true);
  // All deferred lists are emptied, including decals that a reduced pass did not draw, since the
  // entries belong to the recording just finished.
  list->decalCount_ = 0;
  list->reducedSpriteCount_ = list->reducedObjectCount_ = list->reducedExternalCount_ = 0;
}

}  // namespace ovn
