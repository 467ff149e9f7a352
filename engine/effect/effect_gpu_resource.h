#pragma once
// The graphics-device objects of effects: reference-counted holders of
// constant buffers, graph textures and structured buffers (tag
// "GPUResource"), and the per-emitter-record resources (EPMGPUResource)
// built once when an effect becomes ready: the DataPerEpmBuffer every
// effect pixel shader reads and, for GPU particle emitters, the
// EPMDataBuffer and three one-dimensional graph textures.
//
// Ownership: a holder starts with one reference; releaseResource drops one
// and clears the owner's pointer, and the last one releases the device
// objects and frees the holder. Users that may still be drawn by the render
// thread hand their holders to the effect resource manager's deferred
// release instead.
//
// Threads: build runs on the loader's thread and only creates immutable
// objects; update and bind run on the thread recording with the context.

#include <atomic>
#include <cstdint>

#include "engine/effect/effect_file.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
}  // namespace platform::d3d11

namespace ovn {
class RenderContext;
}

namespace ovn::effect {

struct ConstantBufferResource {
  platform::d3d11::Buffer* buffer = nullptr;
  std::atomic<std::uint32_t> references{1};
};

struct UpdatableBufferResource {
  std::uint32_t byteSize = 0;
  platform::d3d11::Buffer* buffer = nullptr;
  std::atomic<std::uint32_t> references{1};
};

// A texture with its shader-resource view (the surface's other views stay
// null).
struct TextureResource {
  TextureSurface surface;
  std::atomic<std::uint32_t> references{1};
};

// Made by the GPU particle system.
struct StructuredBufferResource {
  std::uint32_t elementCount = 0;
  std::uint32_t elementStride = 0;
  platform::d3d11::Buffer* buffer = nullptr;
  platform::d3d11::ShaderResourceView* view = nullptr;
  platform::d3d11::UnorderedAccessView* unorderedView = nullptr;
  std::atomic<std::uint32_t> references{1};
};

// Releases what holder held, then holds a new buffer of size bytes,
// immutable, initialised from data. The holder exists even when the device
// refuses the buffer (its buffer is then null; users test it).
void createImmutableConstantBuffer(ConstantBufferResource*& holder, const void* data, std::uint32_t size);
// Releases what holder held, then holds a new default-usage buffer of size
// bytes without contents.
void createConstantBuffer(UpdatableBufferResource*& holder, std::uint32_t size);
// Writes data (byteSize bytes) over the whole buffer; nothing without one.
void updateBuffer(UpdatableBufferResource* holder, RenderContext& context, const void* data);

// One more reference (the deferred release takes one); null is ignored.
template <class Holder>
void addReference(Holder* holder) {
  if (holder) holder->references.fetch_add(1, std::memory_order_relaxed);
}
void releaseResource(ConstantBufferResource*& holder);
void releaseResource(UpdatableBufferResource*& holder);
void releaseResource(TextureResource*& holder);
void releaseResource(StructuredBufferResource*& holder);

// Binds the screen depth copy of the context's screen (the read view of its
// second depth texture) and the device's shared sampler 3 (linear, clamp)
// to pixel-shader slot slot; null views when the context has no screen.
void bindSceneDepth(RenderContext& context, std::uint32_t slot);

// The format of a graph texture by index: 0 R16_FLOAT (54), 1 R16G16_FLOAT
// (34), 2 R16G16B16A16_FLOAT (10); 0 (unknown) otherwise.
std::uint32_t graphTextureFormat(std::uint32_t index);

// What one graph texture is baked from: per channel a graph (null: the
// constant), channel count 1, 2 or 4 (3 is stored as 4) and the sample
// count (its width).
struct GraphTextureDesc {
  const EFF_GRAPH* graphs[4] = {};
  float constants[4] = {};
  std::uint32_t channels = 1;
  std::uint32_t samples = 1;
};

// The half-float texels of desc, channel-interleaved (sample k of channel c
// at k x stride + c, the stride 4 for three channels): graph channels
// sampled at k / (samples - 1) (a single sample at time 0) by walking the
// segments in order, zero-length segments skipped, 0 before the first and
// after the last point; constant channels the constant. out holds
// samples x stride values.
void sampleGraphTexture(const GraphTextureDesc& desc, std::uint16_t* out);
// Releases what holder held, then holds the immutable 1D texture of the
// texels of desc (graphTextureFormat by channel count) with its view. No
// texture for a sample count of 0 or above 16384.
void bakeGraphTexture(TextureResource*& holder, const GraphTextureDesc& desc);

// DataPerEpmBuffer: read by every effect pixel shader.
struct DataPerEpmBuffer {
  std::uint32_t uFlag1_Hi, uFlag1_Low, uFlag2_Hi, uFlag2_Low;
  float uNormalAlphaMin, uNormalAlphaMax, uNormalAlphaStrength, uSoftness;
  float uFogCoef, uSHCoef;
  std::int32_t uUseAlphaTexture, uUseDistortionTexture;
  std::int32_t uUVRotateType, uUVAlphaRotateType, uUVDistortionRotateType;
  std::int32_t _p;
};
static_assert(sizeof(DataPerEpmBuffer) == 64);

// EPMDataBuffer: the emitter description the GPU particle shaders read.
struct EPMDataBuffer {
  std::int32_t uDataSize, uFitAngleFront, uFitAngleView, uIs3D;
  float uLenPlus;
  std::int32_t uFitAngle, uMultiAlpha, uRotateType, uScaleBaseMode, uSpeedBaseMode;
  float uScaleBase[2], uSpeedBase[2], uCenter[2];
  float uRotatePlus[4], uScalePlus[4], uScaleMult[4], uAngLenMult[4], uSpeedPlus[4], uSpeedMult[4];
  float uTextureUV[4], uTextureWH[4];
  std::int32_t uAnimNum[2];
  std::int32_t uAnimePatternFlag;
  float uSpriteScale, uOffset;
  std::int32_t uPhysicsEnable;
  float uPhysicsGravity, uPhysicsRadius, uPhysicsRepellent, uPhysicsFriction, uPhysicsRotateRate, uPhysicsPlaneY;
  std::int32_t uIsFog, uIsSH, uNormalAngle;
  float uIsDirectionalLighting;
  std::int32_t uIsSoftParticle;
  float uSoftParticleRange;
  std::int32_t uIsGradColor, uIsGradAlpha, uIsNormalAlpha;
  float uNormalAlphaMin, uNormalAlphaMax, uNormalAlphaStrength, uPhysicsTerminalVelocity;
  std::int32_t _p, _p2, _p3;
};
static_assert(sizeof(EPMDataBuffer) == 304);
static_assert(__builtin_offsetof(EPMDataBuffer, uScaleBase) == 40 && __builtin_offsetof(EPMDataBuffer, uRotatePlus) == 64);
static_assert(__builtin_offsetof(EPMDataBuffer, uAnimNum) == 192 && __builtin_offsetof(EPMDataBuffer, uIsFog) == 240);
static_assert(__builtin_offsetof(EPMDataBuffer, uIsGradColor) == 264 && __builtin_offsetof(EPMDataBuffer, _p) == 292);

// The device objects of one emitter record of a ready effect.
class EPMGPUResource {
public:
  EPMGPUResource() = default;
  ~EPMGPUResource();
  EPMGPUResource(const EPMGPUResource&) = delete;
  EPMGPUResource& operator=(const EPMGPUResource&) = delete;

  // Builds the resources of record epm (an element of effect.epms): the
  // DataPerEpmBuffer always; with flag1 bit 58 the EPMDataBuffer and the
  // colour, emissive and UV graph textures. Normal alpha (flag1 bit 46) with
  // limits closer than 2^-23 adds "[Effect] Warning : When use Normal_Alpha,
  // it must be different value between LimitMax and LimitMin. [%s]" and
  // gives the shaders 0 and 1.
  void build(const EffectData& effect, const NB_EPM& epm);
  // The record's image is of kind 3 (effect models).
  bool isModelImage() const;

  // What build filled, for the GPU particles and the tests.
  static DataPerEpmBuffer makeDataPerEpm(const EffectData& effect, const NB_EPM& epm);
  static EPMDataBuffer makeEpmData(const EffectData& effect, const NB_EPM& epm);

  const EffectData* effectData = nullptr;
  const NB_EPM* epm = nullptr;
  ConstantBufferResource* epmConstants = nullptr;
  ConstantBufferResource* gpuConstants = nullptr;
  TextureResource* colorGraphTexture = nullptr;
  TextureResource* emissiveGraphTexture = nullptr;
  TextureResource* uvGraphTexture = nullptr;
};

}  // namespace ovn::effect
