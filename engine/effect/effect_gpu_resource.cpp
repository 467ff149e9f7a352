/*
 * Turns one emitter record of an effect into the buffers and textures its shaders read. build
 * drives the work: two static makers translate the record's flag bits and numbers into
 * constant-buffer structs, and graph descriptions are sampled into half-float texels and uploaded
 * as one-dimensional textures. The device objects sit in reference-counted holders, and the create
 * and bake functions first drop the caller's old holder, so a pointer passed in must be null or a
 * live holder. A holder can exist with no device object inside, so its users must test for that.
 */
#include "engine/effect/effect_gpu_resource.h"

#include <cmath>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/gpu_buffer.h"
#include "platform/d3d11/d3d11.h"

namespace ovn::effect {
namespace {

namespace d3d = platform::d3d11;

constexpr const char* kHolderTag = "GPUResource";
// Magnitudes below this count as zero, which for the softness, fog and SH coefficients means the
// record leaves the value unset and a default applies.
constexpr float kEpsilon = 1.1920929e-07f;  // 2^-23
// The widest one-dimensional texture the device makes.
constexpr std::uint32_t kMaxGraphSamples = 16384;

bool nearZero(float x) { return std::fabs(x) < kEpsilon; }

template <class Holder>
Holder* newHolder() {
  return memory::createTagged<Holder>(kHolderTag, memory::getCurrentAllocator());
}

// Drops one reference; the last one runs free and frees the holder. The
// owner's pointer is cleared either way.
template <class Holder, class Free>
void dropReference(Holder*& holder, Free free) {
  if (!holder) return;
  // fetch_sub returns the count before the subtraction, so 1 marks the last reference. Release
  // ordering publishes this owner's writes, and acquire lets the thread that frees the holder see
  // them first.
  if (holder->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    free(*holder);
    memory::destroyTagged(holder);
  }
  holder = nullptr;
}

std::int32_t bitOf(std::uint64_t word, std::uint32_t bit) { return static_cast<std::int32_t>((word >> bit) & 1u); }

// 1, 2, 3 for the first of bits first, first + 1, first + 2 set in word; 0
// for none.
std::int32_t firstOfThree(std::uint64_t word, std::uint32_t first) {
  // The lowest set bit wins: with first 3 and bits 4 and 5 set, the loop stops at i 1 and returns
  // 2.
  for (std::uint32_t i = 0; i < 3; ++i) {
    if (bitOf(word, first + i)) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

// Mode 2 yields the ratios of the second and third components to the first: {2, 4, 1} gives 2 and
// 0.5. Other modes keep 1, and a zero first component gives 0 twice instead of a division by zero.
void baseRatio(std::int32_t mode, const float v[3], float out[2]) {
  out[0] = 1.0f;
  out[1] = 1.0f;
  if (mode != 2) return;
  if (v[0] == 0.0f) {
    out[0] = out[1] = 0.0f;
    return;
  }
  out[0] = v[1] / v[0];
  out[1] = v[2] / v[0];
}

void copy4(float out[4], const float v[3], float w) {
  out[0] = v[0];
  out[1] = v[1];
  out[2] = v[2];
  out[3] = w;
}

// epm must be an element of effect.epms, not a copy, because the index is its pointer distance
// from the start of that array.
std::uint32_t epmIndexOf(const EffectData& effect, const NB_EPM& epm) {
  return static_cast<std::uint32_t>(&epm - effect.epms);
}

// Graph slots of an animated channel: both bits set: all four; one of them:
// the fourth channel only; neither: none (constants, one sample).
void channelGraphs(GraphTextureDesc& desc, const EffectData& effect, std::uint32_t epmIndex, std::uint32_t bitA,
                   std::uint32_t firstSlot, std::int32_t samples) {
  const bool a = effect.curveBit(epmIndex, bitA);
  const bool b = effect.curveBit(epmIndex, bitA + 1);
  if (!a && !b) return;
  desc.samples = static_cast<std::uint32_t>(samples);
  if (a && b) {
    for (std::uint32_t c = 0; c < 4; ++c) desc.graphs[c] = &effect.graph(epmIndex, firstSlot + c);
  } else {
    // Slots stay aligned with channels, so with firstSlot 3 the lone graph is slot 6. Channels 0
    // to 2 keep null graphs and bake as constants across the full width.
    desc.graphs[3] = &effect.graph(epmIndex, firstSlot + 3);
  }
}

}  // namespace

void createImmutableConstantBuffer(ConstantBufferResource*& holder, const void* data, std::uint32_t size) {
  releaseResource(holder);
  holder = newHolder<ConstantBufferResource>();
  // D3D11 wants constant-buffer sizes in multiples of 16 bytes, which the two structs built here,
  // 64 and 304 bytes, satisfy.
  if (holder) holder->buffer = ovn::createConstantBuffer(size, data);
}

void createConstantBuffer(UpdatableBufferResource*& holder, std::uint32_t size) {
  releaseResource(holder);
  holder = newHolder<UpdatableBufferResource>();
  if (!holder) return;
  holder->byteSize = size;
  holder->buffer = ovn::createConstantBuffer(size, nullptr);
}

void updateBuffer(UpdatableBufferResource* holder, RenderContext& context, const void* data) {
  if (!holder || !holder->buffer || !data) return;
  // The null box replaces the whole buffer, so data must hold at least byteSize readable bytes;
  // the pitches have no meaning for a buffer.
  context.getContext()->updateSubresource(holder->buffer, 0, nullptr, data, 0, 0);
}

void releaseResource(ConstantBufferResource*& holder) {
  dropReference(holder, [](ConstantBufferResource& h) { d3d::releaseAndNull(h.buffer); });
}

void releaseResource(UpdatableBufferResource*& holder) {
  dropReference(holder, [](UpdatableBufferResource& h) { d3d::releaseAndNull(h.buffer); });
}

void releaseResource(TextureResource*& holder) {
  dropReference(holder, [](TextureResource& h) { h.surface.release(); });
}

void releaseResource(StructuredBufferResource*& holder) {
  dropReference(holder, [](StructuredBufferResource& h) {
    d3d::releaseAndNull(h.unorderedView);
    d3d::releaseAndNull(h.view);
    d3d::releaseAndNull(h.buffer);
  });
}

void bindSceneDepth(RenderContext& context, std::uint32_t slot) {
  // A missing screen or device still leads to a bind, of null, which clears whatever an earlier
  // draw left in the slot.
  d3d::ShaderResourceView* view = context.getScreen() ? context.getScreen()->getDepthCopyView() : nullptr;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  d3d::SamplerState* sampler = device ? device->getSampler(3) : nullptr;
  context.getContext()->psSetShaderResources(slot, 1, &view);
  context.getContext()->psSetSamplers(slot, 1, &sampler);
}

std::uint32_t graphTextureFormat(std::uint32_t index) {
  static constexpr std::uint32_t kFormats[3] = {d3d::kFormatR16Float, d3d::kFormatR16G16Float,
                                                d3d::kFormatR16G16B16A16Float};
  return index < 3 ? kFormats[index] : 0;
}

void sampleGraphTexture(const GraphTextureDesc& desc, std::uint16_t* out) {
  const std::uint32_t channels = desc.channels == 3 ? 4 : desc.channels;
  for (std::uint32_t c = 0; c < desc.channels && c < 4; ++c) {
    const EFF_GRAPH* graph = desc.graphs[c];
    if (!graph) {
      const std::uint16_t constant = math::floatToHalf(desc.constants[c]);
      for (std::uint32_t k = 0; k < desc.samples; ++k) out[k * channels + c] = constant;
      continue;
    }
    const GRAPH_POINT* points = graph->points();
    // A graph without a point array counts as empty, so the segment tests below fail and the
    // channel fills with 0.
    const std::uint32_t count = points ? graph->pointCount : 0;
    std::uint32_t segment = 0;
    for (std::uint32_t k = 0; k < desc.samples; ++k) {
      // Dividing by samples - 1 puts the last texel exactly on time 1: five samples fall at 0,
      // 0.25, 0.5, 0.75 and 1.
      const float t = desc.samples > 1 ? static_cast<float>(k) / static_cast<float>(desc.samples - 1) : 0.0f;
      // The segments are walked once, in order, as the sample time grows.
      while (segment + 1 < count && (points[segment + 1].time == points[segment].time || t > points[segment + 1].time)) {
        ++segment;
      }
      float value = 0.0f;
      // Before the first point or past the last no segment encloses t and the value stays 0: a
      // graph ending at 0.8 bakes 0 for later samples.
      if (segment + 1 < count && points[segment].time <= t) {
        const GRAPH_POINT& a = points[segment];
        const GRAPH_POINT& b = points[segment + 1];
        value = a.value + (t - a.time) / (b.time - a.time) * (b.value - a.value);
      }
      out[k * channels + c] = math::floatToHalf(value);
    }
  }
}

void bakeGraphTexture(TextureResource*& holder, const GraphTextureDesc& desc) {
  releaseResource(holder);
  holder = newHolder<TextureResource>();
  // A rejected description leaves the holder in place with an empty surface. samples is unsigned,
  // so a negative gradSamples cast by build becomes huge and fails the upper limit.
  if (!holder || desc.samples == 0 || desc.samples > kMaxGraphSamples || desc.channels == 0 || desc.channels > 4) {
    return;
  }
  const std::uint32_t stride = desc.channels == 3 ? 4 : desc.channels;
  // Each half float takes two bytes, so the largest case, four channels of 16384 samples, needs
  // 131072 bytes.
  const std::uint64_t bytes = std::uint64_t{2} * stride * desc.samples;
  auto* texels = static_cast<std::uint16_t*>(memory::allocateFrom(bytes, "GraphTexture", memory::getCurrentAllocator()));
  if (!texels) return;
  sampleGraphTexture(desc, texels);
  // Strides 1, 2 and 4 map to format indices 0, 1 and 2. The texels are released right afterwards,
  // so they must not be needed once create1D returns.
  holder->surface.create1D(desc.samples, graphTextureFormat(stride == 4 ? 2 : stride - 1), texels);
  memory::release(texels);
}

DataPerEpmBuffer EPMGPUResource::makeDataPerEpm(const EffectData& effect, const NB_EPM& epm) {
  const NB_IMAGE& image = effect.images[epm.imageIndex];
  const RenderConfig* config = RenderConfig::getInstance();
  DataPerEpmBuffer b{};
  // The shader gets each 64-bit flag word as two halves, so record bit 46 is bit 14 of the Hi
  // half.
  b.uFlag1_Hi = static_cast<std::uint32_t>(epm.flag1 >> 32);
  b.uFlag1_Low = static_cast<std::uint32_t>(epm.flag1);
  b.uFlag2_Hi = static_cast<std::uint32_t>(epm.flag2 >> 32);
  b.uFlag2_Low = static_cast<std::uint32_t>(epm.flag2);
  b.uNormalAlphaMin = epm.normalAlphaMin;
  b.uNormalAlphaMax = epm.normalAlphaMax;
  // Limits this close leave no range between them, so the returned buffer gets 0 and 1 while the
  // record keeps its values. This happens even when there is no ErrorMessage instance to take the
  // warning.
  if (epm.flag1Bit(46) && std::fabs(epm.normalAlphaMax - epm.normalAlphaMin) < kEpsilon) {
    if (ErrorMessage::instance_) {
      char text[512];
      std::snprintf(text, sizeof(text),
                    "[Effect] Warning : When use Normal_Alpha, it must be different value between LimitMax and "
                    "LimitMin. [%s]",
                    effect.path ? effect.path : "");
      ErrorMessage::instance_->add(text, false, false);
    }
    b.uNormalAlphaMin = 0.0f;
    b.uNormalAlphaMax = 1.0f;
  }
  b.uNormalAlphaStrength = epm.normalAlphaStrength;
  b.uSoftness = nearZero(epm.softness) ? 1.0f : epm.softness;
  b.uFogCoef = !nearZero(epm.fogCoef) ? epm.fogCoef : config ? config->effectFogCoef : 1.0f;
  // The factor 0.01 applies whichever source supplies the coefficient: a record value of 50
  // reaches the shader as 0.5.
  b.uSHCoef = 0.01f * (!nearZero(epm.shCoef) ? epm.shCoef : config ? config->effectSHCoef : 1.0f);
  b.uUseAlphaTexture = image.alphaName[0] != 0;
  b.uUseDistortionTexture = image.distortionName[0] != 0;
  // The order of the tests sets the priority: a record with bits 49 and 50 both set gets type 1,
  // not 3.
  b.uUVRotateType = epm.flag1Bit(50) ? 1 : epm.flag1Bit(63) ? 2 : epm.flag1Bit(49) ? 3 : 0;
  b.uUVAlphaRotateType = firstOfThree(epm.flag2, 0);
  b.uUVDistortionRotateType = firstOfThree(epm.flag2, 3);
  return b;
}

EPMDataBuffer EPMGPUResource::makeEpmData(const EffectData& effect, const NB_EPM& epm) {
  const NB_IMAGE& image = effect.images[epm.imageIndex];
  const std::uint32_t index = epmIndexOf(effect, epm);
  const std::uint64_t f1 = epm.flag1;
  EPMDataBuffer b{};
  b.uDataSize = epm.dataSize;
  b.uFitAngleFront = epm.flag1Bit(47) ? epm.fitAngleFront : -1;
  b.uFitAngleView = epm.flag1Bit(47) ? epm.fitAngleView : -1;
  b.uIs3D = bitOf(f1, 0);
  b.uLenPlus = epm.lenPlus;
  b.uFitAngle = bitOf(f1, 11);
  b.uMultiAlpha = image.kind == 2;
  b.uRotateType = epm.flag1Bit(19) ? 2 : bitOf(f1, 20);
  b.uScaleBaseMode = epm.scaleBaseMode;
  b.uSpeedBaseMode = epm.speedBaseMode;
  baseRatio(epm.scaleBaseMode, epm.scale, b.uScaleBase);
  baseRatio(epm.speedBaseMode, epm.speed, b.uSpeedBase);
  // Only the horizontal centre is mirrored: a centerX of 0.25 is sent as 0.75, while centerY goes
  // through unchanged.
  b.uCenter[0] = 1.0f - image.centerX;
  b.uCenter[1] = image.centerY;
  copy4(b.uRotatePlus, epm.rotatePlus, 0.0f);
  copy4(b.uScalePlus, epm.scalePlus, 0.0f);
  copy4(b.uScaleMult, epm.scaleMult, 1.0f);
  // The fourth component is not padding here; it carries lenMult.
  copy4(b.uAngLenMult, epm.angLenMult, epm.lenMult);
  copy4(b.uSpeedPlus, epm.speedPlus, 0.0f);
  copy4(b.uSpeedMult, epm.speedMult, 1.0f);
  const float uv[4] = {image.colorU, image.colorV, image.alphaU, image.alphaV};
  const float wh[4] = {image.colorW, image.colorH, image.alphaW, image.alphaH};
  for (int i = 0; i < 4; ++i) {
    b.uTextureUV[i] = uv[i];
    b.uTextureWH[i] = wh[i];
  }
  b.uAnimNum[0] = image.colorFrames;
  b.uAnimNum[1] = image.alphaFrames;
  b.uAnimePatternFlag = image.colorPattern;
  b.uSpriteScale = image.spriteScale;
  b.uOffset = epm.offset;
  b.uPhysicsEnable = epm.physicsEnable;
  b.uPhysicsGravity = epm.physicsGravity;
  b.uPhysicsRadius = epm.physicsRadius;
  b.uPhysicsRepellent = epm.physicsRepellent;
  b.uPhysicsFriction = epm.physicsFriction;
  b.uPhysicsRotateRate = epm.physicsRotateRate;
  b.uPhysicsPlaneY = epm.physicsPlaneY;
  b.uIsFog = bitOf(f1, 2);
  b.uIsSH = bitOf(f1, 53);
  b.uNormalAngle = bitOf(epm.flag2, 13);
  b.uIsDirectionalLighting = epm.directionalLighting;
  b.uIsSoftParticle = bitOf(f1, 37);
  b.uSoftParticleRange = nearZero(epm.softness) ? 1.0f : epm.softness;
  // Bit 55 asks for both gradients at once; curve bits 16 and 17 each veto one of them.
  b.uIsGradColor = epm.flag1Bit(55) && !effect.curveBit(index, 16);
  b.uIsGradAlpha = epm.flag1Bit(55) && !effect.curveBit(index, 17);
  b.uIsNormalAlpha = bitOf(f1, 46);
  b.uNormalAlphaMin = epm.normalAlphaMin;
  b.uNormalAlphaMax = epm.normalAlphaMax;
  b.uNormalAlphaStrength = epm.normalAlphaStrength;
  b.uPhysicsTerminalVelocity = epm.physicsTerminalVelocity;
  return b;
}

// Keeps pointers to effect and record, not copies, so both must stay valid while this object uses
// them.
void EPMGPUResource::build(const EffectData& effect, const NB_EPM& record) {
  effectData = &effect;
  epm = &record;
  const DataPerEpmBuffer perEpm = makeDataPerEpm(effect, record);
  createImmutableConstantBuffer(epmConstants, &perEpm, sizeof(perEpm));
  if (!record.flag1Bit(58)) return;

  const EPMDataBuffer data = makeEpmData(effect, record);
  createImmutableConstantBuffer(gpuConstants, &data, sizeof(data));
  const std::uint32_t index = epmIndexOf(effect, record);

  GraphTextureDesc color;
  color.channels = 4;
  for (int c = 0; c < 4; ++c) color.constants[c] = record.color[c];
  // Constants are filled in first because a channel without a graph bakes from them. With neither
  // curve bit set, the description keeps its default single sample and the texture is one texel
  // wide.
  channelGraphs(color, effect, index, 4, 3, record.gradSamples);
  bakeGraphTexture(colorGraphTexture, color);

  GraphTextureDesc emissive;
  emissive.channels = 4;
  for (int c = 0; c < 4; ++c) emissive.constants[c] = record.color2[c];
  channelGraphs(emissive, effect, index, 10, 23, record.gradSamples);
  bakeGraphTexture(emissiveGraphTexture, emissive);

  GraphTextureDesc uv;
  uv.channels = 2;
  // One curve bit governs both UV channels; when it is clear, the defaults bake a single texel of
  // (0, 0).
  if (effect.curveBit(index, 8)) {
    uv.graphs[0] = &effect.graph(index, 10);
    uv.graphs[1] = &effect.graph(index, 11);
    uv.samples = static_cast<std::uint32_t>(record.gradSamples);
  }
  bakeGraphTexture(uvGraphTexture, uv);
}

bool EPMGPUResource::isModelImage() const {
  return effectData && epm && effectData->images[epm->imageIndex].kind == 3;
}

EPMGPUResource::~EPMGPUResource() {
  // Each call gives up only this object's reference; a holder that is also referenced elsewhere
  // lives on until that reference is dropped.
  releaseResource(uvGraphTexture);
  releaseResource(emissiveGraphTexture);
  releaseResource(colorGraphTexture);
  releaseResource(gpuConstants);
  releaseResource(epmConstants);
  effectData = nullptr;
  epm = nullptr;
}

}  // namespace ovn::effect
