/*
 * Builds and owns what the GPU particles share: three shader pairs declared as constant data, the
 * model vertex layout, the blend state of the update pass and four constant buffers. One instance
 * exists at a time; create sets up the draw list before constructing it, and destroyInstance
 * undoes the two in reverse order. Between those calls flush counts frames and destroys queued
 * deleters whose count has run out; the destructor destroys whatever is still queued.
 */
#include "engine/effect/effect_resource_manager.h"

#include <iterator>
#include <new>
#include <span>

#include "engine/effect/effect_draw_list.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::effect {
namespace {

namespace d3d = platform::d3d11;

// Null before create succeeds and again after destroyInstance, so getInstance can return null.
EffectResourceManager* instance = nullptr;

// ---- The three shader pairs: our own blobs with the bindings the GPU
// particles use (what they compute belongs to the GPU particle system's
// kernels, kernel ids from 0x600). ----
constexpr std::uint32_t kKernelBase = 0x600;
constexpr std::uint32_t kTexture1D = d3d::kSrvDimensionTexture1D;

constexpr d3d::SignatureDecl in(const char* semantic, std::uint32_t index, std::uint32_t reg, std::uint8_t mask = 0xF) {
  return d3d::parameter(semantic, index, reg, d3d::kSystemValueUndefined, mask);
}
constexpr d3d::SignatureDecl kSvPosition = d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition);
constexpr d3d::SignatureDecl kVertexId =
    d3d::parameter("SV_VertexID", 0, 0, d3d::kSystemValueVertexId, 0x1, d3d::kComponentUint32);
constexpr d3d::SignatureDecl kInstanceId =
    d3d::parameter("SV_InstanceID", 0, 1, d3d::kSystemValueInstanceId, 0x1, d3d::kComponentUint32);
constexpr d3d::SignatureDecl target(std::uint32_t n) {
  return d3d::parameter("SV_TARGET", n, n, d3d::kSystemValueTarget);
}

constexpr d3d::SignatureDecl kStripIn[] = {kVertexId};
// Serves as the vertex shader's output and the pixel shader's input, which keeps the registers of
// the two stages matched. kDrawOut does the same for the sprite and model pairs.
constexpr d3d::SignatureDecl kStripOut[] = {kSvPosition, in("TEXCOORD", 0, 1, 0x3)};
// Six outputs, which updateBlend must agree with: it enables writing for targets 0 to 5 only.
constexpr d3d::SignatureDecl kUpdateOut[] = {target(0), target(1), target(2), target(3), target(4), target(5)};
constexpr d3d::SignatureDecl kSpriteIn[] = {kVertexId, kInstanceId};
// The model particles' vertices, in the order of the model input layout.
constexpr d3d::SignatureDecl kModelIn[] = {in("POSITION", 0, 0, 0x7), in("NORMAL", 0, 1), in("COLOR", 0, 2),
                                           in("TEXCOORD", 0, 3, 0x3), kInstanceId};
constexpr d3d::SignatureDecl kDrawOut[] = {kSvPosition, in("COLOR", 0, 1), in("COLOR", 1, 2),
                                           in("TEXCOORD", 0, 3)};
constexpr d3d::SignatureDecl kColorOut[] = {target(0)};

constexpr d3d::VariableDecl kEpmVars[] = {d3d::variable("uEPMData", 0, 304)};
// The two floats fill 8 bytes, but the buffer is declared with 16 because Direct3D 11 constant
// buffers come in multiples of 16 bytes.
constexpr d3d::VariableDecl kExecuteVars[] = {d3d::variable("uDeltaTime", 0, 4), d3d::variable("uScale", 4, 4)};
constexpr d3d::VariableDecl kSceneVars[] = {d3d::variable("uSceneData", 0, 272)};
constexpr d3d::VariableDecl kDrawVars[] = {d3d::variable("uVPMatrix", 0, 64), d3d::variable("uInvViewMatrix", 64, 64),
                                           d3d::variable("uAntiExposure", 128, 4)};
constexpr d3d::ConstantBufferDecl kUpdateBuffers[] = {d3d::constantBuffer("EPMDataBuffer", 304, 0, kEpmVars),
                                                      d3d::constantBuffer("DynamicDataExecute", 16, 1, kExecuteVars)};
// EPMDataBuffer sits in slot 1 here but in slot 0 for the update pass, so its binding has to
// change between the two.
constexpr d3d::ConstantBufferDecl kDrawBuffers[] = {d3d::constantBuffer("DataPerSceneBuffer", 272, 0, kSceneVars),
                                                    d3d::constantBuffer("EPMDataBuffer", 304, 1, kEpmVars),
                                                    d3d::constantBuffer("DynamicDataDraw", 272, 2, kDrawVars)};

constexpr d3d::BindingDecl kUpdateBindings[] = {
    d3d::sampler("sampPoint", 0),
    d3d::texture("tAng_Len", 0, kTexture1D),           d3d::texture("tSpeed_Time", 1, kTexture1D),
    d3d::texture("tAngPlus_AnimSpeed", 2, kTexture1D), d3d::texture("tScale", 3, kTexture1D),
    d3d::texture("tAnimePatternStart", 4, kTexture1D), d3d::texture("tParentRot", 5, kTexture1D)};
// The draw vertex shaders' inputs; the sprite draw binds all but the last.
constexpr d3d::BindingDecl kDrawVsBindings[] = {
    d3d::sampler("sampPoint", 0),
    d3d::sampler("sLinear", 1),
    d3d::texture("tEmitPos_Life", 0, kTexture1D),
    d3d::texture("tRotate", 1, kTexture1D),
    d3d::texture("tScale", 2, kTexture1D),
    d3d::texture("tAng_Len", 3, kTexture1D),
    d3d::texture("tSpeed_Time", 4, kTexture1D),
    d3d::texture("tMove", 5, kTexture1D),
    d3d::texture("tDir", 6, kTexture1D),
    d3d::texture("tColor", 7, kTexture1D),
    d3d::texture("tEmissive", 8, kTexture1D),
    d3d::texture("tAnimePattern", 9, kTexture1D),
    d3d::texture("tParentRot", 10, kTexture1D),
    d3d::texture("tUV", 11, kTexture1D)};
// Takes the first 13 of the 14 entries, leaving out tUV. A binding added after tUV would bring tUV
// into the sprite shader, so tUV has to stay last.
constexpr std::span<const d3d::BindingDecl> kSpriteVsBindings(kDrawVsBindings, std::size(kDrawVsBindings) - 1);
constexpr d3d::BindingDecl kSpritePsBindings[] = {
    d3d::sampler("sColor", 0),      d3d::sampler("sAlpha", 1),         d3d::sampler("sDefault", 2),
    d3d::sampler("sFogIBL", 3),     d3d::texture("tColorMap", 0),      d3d::texture("tAlphaMap", 1),
    d3d::texture("tDepth", 2),      d3d::texture("tGradation", 3),     d3d::texture("tFogIBL", 4)};
// The slots differ from the sprite's: without tAlphaMap the later textures move down by one, so
// tDepth is texture 1 here and 2 there. The samplers keep their numbers, leaving sampler 1 unused.
constexpr d3d::BindingDecl kModelPsBindings[] = {
    d3d::sampler("sColor", 0),      d3d::sampler("sDefault", 2),   d3d::sampler("sFogIBL", 3),
    d3d::texture("tColorMap", 0),   d3d::texture("tDepth", 1),     d3d::texture("tGradation", 2),
    d3d::texture("tFogIBL", 3)};

constexpr d3d::ShaderDecl kUpdateVs = d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 0, kStripIn, kStripOut);
constexpr d3d::ShaderDecl kUpdatePs =
    d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 1, kStripOut, kUpdateOut, kUpdateBuffers, kUpdateBindings);
constexpr d3d::ShaderDecl kSpriteVs =
    d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 2, kSpriteIn, kDrawOut, kDrawBuffers, kSpriteVsBindings);
constexpr d3d::ShaderDecl kSpritePs =
    d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 3, kDrawOut, kColorOut, kDrawBuffers, kSpritePsBindings);
constexpr d3d::ShaderDecl kModelVs =
    d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 4, kModelIn, kDrawOut, kDrawBuffers, kDrawVsBindings);
constexpr d3d::ShaderDecl kModelPs =
    d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 5, kDrawOut, kColorOut, kDrawBuffers, kModelPsBindings);

template <const d3d::ShaderDecl& Decl>
struct Compiled {
  // Built at compile time, once per declaration, with static storage, so the pointers createPair
  // passes on stay valid for the whole run.
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
};
template <const d3d::ShaderDecl& VertexDecl, const d3d::ShaderDecl& PixelDecl>
void createPair(PostShader& shader) {
  shader.create(Compiled<VertexDecl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<VertexDecl>::kBytes.size()),
                Compiled<PixelDecl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<PixelDecl>::kBytes.size()));
}

// POSITION 3 floats, NORMAL 4 signed normalised bytes, COLOR 4 unsigned
// normalised bytes, TEXCOORD 2 half floats, packed one after the other.
constexpr std::uint32_t kFormatR8G8B8A8Snorm = 31;
// The offsets add up as 0, 12, 16 and 20, giving a 24-byte vertex. Semantics must match kModelIn;
// its SV_InstanceID has no element here because the pipeline generates it.
constexpr d3d::InputElementDesc kModelLayout[] = {
    {"POSITION", 0, d3d::kFormatR32G32B32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"NORMAL", 0, kFormatR8G8B8A8Snorm, 0, 12, d3d::kInputPerVertexData, 0},
    {"COLOR", 0, d3d::kFormatR8G8B8A8Unorm, 0, 16, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 0, d3d::kFormatR16G16Float, 0, 20, d3d::kInputPerVertexData, 0}};

// Targets 0-2, 4 and 5 replace, target 3 (the accumulated movement) adds,
// targets 6 and 7 are not written.
d3d::BlendDesc updateBlend() {
  d3d::BlendDesc desc;
  desc.alphaToCoverageEnable = false;
  // Without this Direct3D applies the first target's settings to all of them, and target 3 would
  // replace instead of add.
  desc.independentBlendEnable = true;
  for (std::uint32_t i = 0; i < d3d::kMaxRenderTargets; ++i) {
    d3d::RenderTargetBlendDesc& t = desc.renderTarget[i];
    t.blendEnable = i < 6;
    t.srcBlend = t.srcBlendAlpha = d3d::kBlendOne;
    // The result is source times one plus destination times this factor. With 2 stored and 0.5
    // written, target 3 ends at 2.5 and the other written targets at 0.5.
    t.destBlend = t.destBlendAlpha = i == 3 ? d3d::kBlendOne : d3d::kBlendZero;
    t.blendOp = t.blendOpAlpha = d3d::kBlendOpAdd;
    t.renderTargetWriteMask = i < 6 ? d3d::kColorWriteAll : 0;
  }
  return desc;
}

}  // namespace

EffectResourceManager* EffectResourceManager::create(std::uint32_t sprites, std::uint32_t models,
                                                     std::uint32_t lists, std::uint32_t vertices,
                                                     std::uint32_t extraLists, std::uint32_t decals,
                                                     std::uint32_t doubled) {
  // A repeated call returns the existing instance and ignores its arguments; the draw buffers keep
  // their first sizes.
  if (instance) return instance;
  // The draw buffers first: the sprites tripled, the next five doubled.
  const auto size = [](std::uint64_t n, std::uint64_t factor) {
    // The product is taken in 64 bits so it can't wrap before the clamp: 0x60000000 tripled is
    // 0x120000000, which becomes 0x7FFFFFFF, where 32 bits would have left 0x20000000.
    const std::uint64_t v = n * factor;
    return static_cast<std::int32_t>(v > 0x7FFFFFFFu ? 0x7FFFFFFFu : v);
  };
  initEffectDraw(size(sprites, 3), size(models, 2), size(lists, 2), size(vertices, 2), size(extraLists, 2),
                 size(decals, 2), doubled != 0);
  void* block = memory::allocateAlignedFrom(alignof(EffectResourceManager), sizeof(EffectResourceManager),
                                            "EffectResourceManager", memory::getCurrentAllocator());
  // The object is placed in allocator memory, so it ends with an explicit destructor call and
  // memory::release, not delete. If the allocation fails, create returns null.
  if (block) instance = new (block) EffectResourceManager();
  return instance;
}

EffectResourceManager* EffectResourceManager::getInstance() { return instance; }

void EffectResourceManager::destroyInstance() {
  if (!instance) return;
  // The pointer is cleared only after the destructor and the release, so getInstance still returns
  // the object while its destructor runs.
  instance->~EffectResourceManager();
  memory::release(instance);
  instance = nullptr;
  shutdownEffectDraw();
}

EffectResourceManager::EffectResourceManager() {
  createPair<kUpdateVs, kUpdatePs>(updateShader_);
  createPair<kSpriteVs, kSpritePs>(spriteShader_);
  createPair<kModelVs, kModelPs>(modelShader_);
  // Direct3D checks the layout against the input signature in the vertex shader's blob, hence the
  // kModelVs bytes. The update and sprite shaders take only generated ids and need no layout.
  modelInputLayout_ = GraphicsDevice::createInputLayout(kModelLayout, 4, Compiled<kModelVs>::kBytes.data(),
                                                        static_cast<std::uint32_t>(Compiled<kModelVs>::kBytes.size()));
  GraphicsContext* graphics = GraphicsContext::getInstance();
  if (d3d::Device* device = graphics ? graphics->getDevice() : nullptr) {
    // A failed creation leaves null in the member, so the destructor has no state to release.
    if (d3d::failed(device->createBlendState(updateBlend(), &updateBlendState_))) updateBlendState_ = nullptr;
  }
  createConstantBuffer(sceneConstants_.resource, kSceneConstantsSize);
  createConstantBuffer(modelConstants_.resource, kModelConstantsSize);
  createConstantBuffer(modelDrawConstants_.resource, kModelDrawConstantsSize);
  createConstantBuffer(spriteDrawConstants_.resource, kSpriteDrawConstantsSize);
}

EffectResourceManager::~EffectResourceManager() {
  d3d::releaseAndNull(updateBlendState_);
  // What is still queued goes now: nothing draws once the manager goes.
  for (Deleter* deleter : deleters_) memory::destroyTagged(deleter);
  deleters_.clear();
  GraphicsDevice::releaseInputLayout(modelInputLayout_);
  modelInputLayout_ = nullptr;
}

// Meant to run once per frame step, since each call takes one from every queued deleter's count.
void EffectResourceManager::flush() {
  frameParity_ ^= 1u;
  ++flushCount_;
  std::size_t released = 0;
  for (std::size_t i = 0; i < deleters_.size(); ++i) {
    // Counts down before testing: an entry at 1 is destroyed in this call, one at 2 in the next.
    if (--deleters_[i]->framesLeft > 0) continue;
    memory::destroyTagged(deleters_[i]);
    // Holds the length of the front run to erase. With counts 1, 1 and 2 the first two are
    // destroyed, this ends at 2 and the third stays with 1. An entry with a longer count queued
    // ahead of a shorter one would be erased without being destroyed, so the equal starting counts
    // must be kept.
    released = i + 1;
  }
  // Every entry starts at the same count and all count down together, so
  // the released ones are the oldest: drop them from the front.
  deleters_.erase(deleters_.begin(), deleters_.begin() + static_cast<std::ptrdiff_t>(released));
}

}  // namespace ovn::effect
