/*
 * Adds screen-space reflections to the scene buffer by marching rays through half-size normals and
 * a coarse depth level. Each pass feeds a later one: normals from depth, a mip chain of the scene
 * colour, half-size normals, surface weights, the depth pyramid, the march, and last the blend
 * onto the target. The passes share one set of constants and one wvp_, read through pointers in
 * the parameter lists, so a value must be written before the pass that uses it. Nothing is drawn
 * until setUp has succeeded; after that, recreateTargets renews the size-dependent resources.
 */
#include "engine/postfx/post_fx_sslr.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <span>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/reflection_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

constexpr const char* kShaderTag = "SSLR Shader";
// The device's sampler set: point and linear filtering, clamped.
constexpr std::uint32_t kPointClamp = 2;
constexpr std::uint32_t kLinearClamp = 3;
constexpr std::uint32_t kMinSamples = 16;
constexpr std::uint32_t kMaxSamples = 512;

// One pass: target (no depth), the pair over the quad with its lists,
// inputs at pixel slots 0 on through the given samplers, the draw, then the
// first unbind resource slots and the target unbound. A missing pair draws
// nothing; clear clears the target to 0 first.
void runPass(RenderContext& context, PostFxResource& resource, PostShader* pair, d3d::RenderTargetView* target,
             const ShaderParamList& vertexList, const ShaderParamList& pixelList,
             std::span<d3d::ShaderResourceView* const> inputs, std::span<const std::uint32_t> samplers,
             std::uint32_t unbind, bool clear = false) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // Returns before any state is touched, so a null target skips the whole pass, its clear
  // included.
  if (!device || !target) return;
  device->setRenderTargets(context, target, nullptr);
  if (clear) context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
  if (pair && pair->isCreated()) {
    pair->bind(context, resource.quadLayout());
    pair->copyParams(context, vertexList.entries(), pixelList.entries());
    if (!inputs.empty()) {
      context.getContext()->psSetShaderResources(0, static_cast<std::uint32_t>(inputs.size()), inputs.data());
    }
    // Samplers are counted apart from the inputs: the composite sets four samplers for three
    // textures.
    for (std::uint32_t slot = 0; slot < samplers.size(); ++slot) device->setSampler(context, slot, samplers[slot]);
    resource.draw(context, pair);
    // The inputs are unbound because a later pass may draw into one of them, and Direct3D 11 does
    // not allow a texture to be bound for reading and writing at once. The minimum keeps the count
    // within this array.
    d3d::ShaderResourceView* none[d3d::kShaderResourceSlots] = {};
    context.getContext()->psSetShaderResources(0, std::min(unbind, d3d::kShaderResourceSlots), none);
  }
  device->unbindRenderTargets(context);
}

// The quad of w x h in the projection of the render size.
math::Matrix4 quadIn(const math::Matrix4& projection, float width, float height) {
  math::Matrix4 size = math::matrixIdentity();
  size.row[0].x = width;
  size.row[1].y = height;
  // The size is applied before the projection, so width and height are in the projection's units:
  // a quad of the full render size fills the target, one of half that size covers half of each
  // axis.
  return math::matrixMultiply(size, projection);
}

}  // namespace

SSLRSettings SSLRSettings::from(const RenderConfig& config) {
  const SSLRSettings d;
  SSLRSettings s;
  // The finite test precedes the clamp, which would let a NaN through. computeCamera uses the
  // result as a percentage of the depth range, so at most 2 percent.
  s.depthThreshold = std::clamp(postfx::finiteOr(readSetting(config.sslrDepthThr), d.depthThreshold), 0.0f, 2.0f);
  // An integer needs no finite test: 0 becomes 16 and 4000 becomes 512.
  s.maxSamples = std::clamp(readSetting(config.sslrMaxSamples), kMinSamples, kMaxSamples);
  for (int i = 0; i < 4; ++i) s.fogColor[i] = postfx::finiteOr(readSetting(config.expHeightColor[i]), d.fogColor[i]);
  return s;
}

// ---- SSLRShader ----

SSLRShader::SSLRShader(std::uint32_t width, std::uint32_t height)
    : projection_(math::matrixIdentity()), wvp_(unitQuadTransform()), fixedWidth_(width), fixedHeight_(height) {}

SSLRShader::~SSLRShader() {
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
  releaseTargets();
}

std::uint32_t SSLRShader::mipLevelsFor(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 0;
  // Stops once the shorter side reaches 1, and that last size is not counted: 8 x 8 gives 3 levels
  // (8, 4, 2), 1920 x 1080 gives 10, the last 3 x 2.
  while (width > 1 && height > 1) {
    width /= 2;
    height /= 2;
    ++levels;
  }
  // A side of 1 would give 0 levels, and createTargets would then wrap below zero when it
  // subtracts 1 from the unsigned count.
  return std::max(levels, 1u);
}

bool SSLRShader::setUp() {
  if (ready_) return true;
  for (std::uint32_t i = 0; i < kPassCount; ++i) {
    // Emptied first, so a setUp repeated after a failure does not add entries twice.
    vertexLists_[i].clear();
    pixelLists_[i].clear();
    vertexLists_[i].add("wvp", 16, &wvp_);
  }
  // The lists keep addresses, so computeCamera can change the values each frame without touching
  // them. It does not write g_FuncFlags, g_rlrViewFade or g_stencilThreshold, which keep the
  // values they hold.
  ShaderParamList& march = pixelLists_[kRayMarch];
  march.add("g_FuncFlags", 1, &g_FuncFlags);
  march.add("g_screenParam", 4, g_screenParam);
  march.add("g_cameraParams", 4, g_cameraParams);
  march.add("g_mtxProjScale", 2, g_mtxProjScale);
  march.add("g_frustumCorner", 2, g_frustumCorner);
  march.add("g_rlrViewFade", 1, &g_rlrViewFade);
  march.add("g_rlrDepthThreshold", 1, &g_rlrDepthThreshold);
  march.add("g_rlrMaxSamples", 1, &g_rlrMaxSamples);
  march.add("g_stencilThreshold", 1, &g_stencilThreshold);
  pixelLists_[kComposite].add("ExpFogColor", 3, ExpFogColor);
  pixelLists_[kComposite].add("MaxMipCount", 1, &MaxMipCount);
  for (const Pass surface : {kSurfaceNormalDepth, kSurfaceWeight}) {
    pixelLists_[surface].add("g_cameraParams", 4, g_cameraParams);
    pixelLists_[surface].add("g_frustumCorner", 2, g_frustumCorner);
    pixelLists_[surface].add("g_depthTexel", 2, g_depthTexel);
  }
  // Pairs, targets and quad are made in this order and the first failure stops the rest; ready_
  // stays false, which makes render return at once.
  if (!createShaders() || !createTargets() || !create()) return false;
  ready_ = true;
  return true;
}

bool SSLRShader::createShaders() {
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  // Without the graphics heap there is nowhere to put the pairs, so set-up fails before anything
  // is registered.
  if (!heap) return false;
  shaders::registerPostFxKernels();
  shaders::registerReflectionKernels();
  const ShaderBytecode common = postVertexShaderBytecode();
  const auto reflection = [](shaders::ReflectionShader s) { return shaders::reflectionShaderBytecode(s); };
  // The rows must follow the order of the Pass enumerators, because one index picks both the pair
  // and its bytecode. A new pass needs its row at the matching place.
  const ShaderBytecode pixel[kPassCount] = {shaders::shaderBytecode(shaders::Shader::BlurCopyPs),
                                            reflection(shaders::ReflectionShader::NormalDepthPs),
                                            reflection(shaders::ReflectionShader::DepthMaxPs),
                                            reflection(shaders::ReflectionShader::RayMarchPs),
                                            reflection(shaders::ReflectionShader::CompositePs),
                                            reflection(shaders::ReflectionShader::SurfaceNormalDepthPs),
                                            reflection(shaders::ReflectionShader::SurfaceWeightPs)};
  for (std::uint32_t i = 0; i < kPassCount; ++i) {
    if (!postfx::createPair(pairs_[i], kShaderTag, heap, common, pixel[i])) return false;
  }
  return true;
}

bool SSLRShader::createTargets() {
  width_ = fixedWidth_;
  height_ = fixedHeight_;
  // A fixed size counts only when both sides are given; otherwise the current render size is asked
  // for again on each call, which is how recreateTargets follows a resize.
  if (width_ == 0 || height_ == 0) postfx::renderSize(&width_, &height_);
  const std::uint32_t halfWidth = width_ / 2;
  const std::uint32_t halfHeight = height_ / 2;
  // Checked before anything is created: a side of 1 halves to 0, which cannot be a texture size.
  if (halfWidth == 0 || halfHeight == 0) return false;
  projection_ = postfx::targetProjection(width_, height_);
  colorMipLevels_ = mipLevelsFor(width_, height_);
  // The index of the last mip level, not the count: 10 levels give 9.
  MaxMipCount = static_cast<float>(colorMipLevels_ - 1);
  // Evaluated left to right, so the first failure stops the creation. Targets already made stay
  // until releaseTargets.
  if (!colorMips_.createRenderTarget(width_, height_, kColorFormat, colorMipLevels_) ||
      !halfNormalDepth_.createRenderTarget(halfWidth, halfHeight, kNormalFormat, 1) ||
      !reflection_.createRenderTarget(halfWidth, halfHeight, kColorFormat, 1) ||
      !halfStencil_.createRenderTarget(halfWidth, halfHeight, kStencilFormat, 1) ||
      !depthPyramid_.createRenderTarget(halfWidth, halfHeight, kDepthFormat, kPyramidLevels) ||
      !sceneNormalDepth_.createRenderTarget(width_, height_, kNormalFormat, 1) ||
      !surfaceWeights_.createRenderTarget(halfWidth, halfHeight, kWeightFormat, 1)) {
    return false;
  }
  // The march reads the stencil, which no pass writes.
  postfx::clearAtCreation(halfStencil_);
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  // One view for each mip level, so that render can draw into a single level of the pyramid.
  for (std::uint32_t level = 0; level < kPyramidLevels; ++level) {
    d3d::RenderTargetViewDesc desc;
    desc.format = kDepthFormat;
    desc.viewDimension = d3d::kRtvDimensionTexture2D;
    desc.mipSlice = level;
    if (d3d::failed(device->createRenderTargetView(depthPyramid_.resource_, &desc, &pyramidTargets_[level])) ||
        !pyramidTargets_[level]) {
      return false;
    }
  }
  d3d::ShaderResourceViewDesc coarse;
  coarse.format = kDepthFormat;
  coarse.viewDimension = d3d::kSrvDimensionTexture2D;
  // Shows the last level alone, so the march sees it as a texture with one mip. At 1920 x 1080 the
  // pyramid starts at 960 x 540 and this level is 240 x 135.
  coarse.mostDetailedMip = kPyramidLevels - 1;
  coarse.mipLevels = 1;
  return d3d::succeeded(device->createShaderResourceView(depthPyramid_.resource_, &coarse, &coarseDepthView_)) &&
         coarseDepthView_;
}

void SSLRShader::releaseTargets() {
  // The extra views go together with the textures: a Direct3D 11 view holds a reference to its
  // resource, so one left behind would keep the old pyramid alive.
  for (d3d::RenderTargetView*& view : pyramidTargets_) d3d::releaseAndNull(view);
  d3d::releaseAndNull(coarseDepthView_);
  colorMips_.release();
  halfNormalDepth_.release();
  reflection_.release();
  halfStencil_.release();
  depthPyramid_.release();
  sceneNormalDepth_.release();
  surfaceWeights_.release();
}

bool SSLRShader::recreateTargets() {
  // Must come first, since createTargets writes new view pointers over the old ones. ready_ is not
  // changed, whatever the result.
  releaseTargets();
  return createTargets();
}

void SSLRShader::computeFrame(const RenderCamera* camera, const SSLRSettings& settings) {
  computeCamera(camera, settings);
  // The camera-dependent constants. The screen values come from integer sizes, and computeCamera
  // checks the fog colour itself, so neither is tested here.
  const float values[] = {g_cameraParams[0], g_cameraParams[1], g_cameraParams[2], g_cameraParams[3],
                          g_mtxProjScale[0], g_mtxProjScale[1], g_frustumCorner[0], g_frustumCorner[1],
                          g_rlrDepthThreshold};
  // A camera whose numbers do not make finite constants marches as the
  // default camera.
  if (camera && !std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); })) {
    // Replaces the whole set instead of the bad value alone, so that field of view, projection and
    // depth range still belong to one camera.
    computeCamera(nullptr, settings);
  }
}

// Fills the constants of all passes from the camera, the target size and the settings. It reads
// width_, height_ and colorMipLevels_, so createTargets has to run before it for the results to
// match the textures.
void SSLRShader::computeCamera(const RenderCamera* camera, const SSLRSettings& settings) {
  const float nearDistance = camera ? camera->near_ : 1.0f;
  const float farDistance = camera ? camera->far_ : 10000.0f;
  const float fov = camera ? camera->fov_ : 0.5235988f;
  const float aspect = camera ? camera->aspect_ : 1.0f;
  g_mtxProjScale[0] = camera ? camera->projMatrix_.row[0].x : 1.0f;
  g_mtxProjScale[1] = camera ? camera->projMatrix_.row[1].y : 1.0f;
  g_screenParam[0] = static_cast<float>(width_);
  g_screenParam[1] = static_cast<float>(height_);
  // An eighth of the render size is the size of the coarsest pyramid level: 240 x 135 at 1920 x
  // 1080.
  g_screenParam[2] = static_cast<float>(width_) * 0.125f;
  g_screenParam[3] = static_cast<float>(height_) * 0.125f;
  // The step of one texel in texture coordinates, 0 while no size is known, which avoids dividing
  // by zero.
  g_depthTexel[0] = width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f;
  g_depthTexel[1] = height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f;
  // Half the height of the view at distance 1; times the aspect it is half the width. The default
  // angle gives about 0.268, and an aspect of 16:9 would make the width 0.476.
  const float t = std::tan(fov * 0.5f);
  g_frustumCorner[0] = t * aspect;
  g_frustumCorner[1] = t;
  // Terms for turning a depth d from 0 to 1 into a distance: [2] / ([1] - d * [3]). With near 1
  // and far 10000 it gives 1 at d = 0 and 10000 at d = 1.
  g_cameraParams[0] = 2.0f * nearDistance * farDistance;
  g_cameraParams[1] = farDistance;
  g_cameraParams[2] = nearDistance * farDistance;
  g_cameraParams[3] = farDistance - nearDistance;
  // The factor 0.01 makes the setting a percentage of the depth range: 0.5 with near 1 and far
  // 10000 gives 49.995 units.
  g_rlrDepthThreshold = settings.depthThreshold * 0.01f * (farDistance - nearDistance);
  g_rlrMaxSamples = static_cast<float>(settings.maxSamples);
  // A colour whose weighted channels overflow counts as the default.
  const SSLRSettings defaults;
  for (int i = 0; i < 3; ++i) {
    // The fourth component is a strength for the other three: 0.5 at strength 2 gives 1. Two
    // finite factors can still overflow, so the product is tested, channel by channel.
    const float c = settings.fogColor[i] * settings.fogColor[3];
    ExpFogColor[i] = std::isfinite(c) ? c : defaults.fogColor[i] * defaults.fogColor[3];
  }
  // Before the targets exist the level count is 0, and subtracting 1 from it unsigned would give a
  // huge value.
  MaxMipCount = static_cast<float>(colorMipLevels_ > 0 ? colorMipLevels_ - 1 : 0);
}

void SSLRShader::render(RenderContext& context, d3d::ShaderResourceView* input, d3d::ShaderResourceView* depth,
                        const RenderCamera* camera, const SSLRSettings& settings, d3d::RenderTargetView* target) {
  if (!ready_) return;
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  // The passes share this matrix. Quad and projection have the same size, so the quad fills
  // half-size targets as well.
  wvp_ = quadIn(projection_, w, h);
  context.setBlendEnable(false);
  const std::uint32_t point[] = {kPointClamp};
  const std::uint32_t pointLinear[] = {kPointClamp, kLinearClamp};
  const std::uint32_t march[] = {kPointClamp, kLinearClamp, kPointClamp};
  const std::uint32_t composite[] = {kLinearClamp, kPointClamp, kLinearClamp, kLinearClamp};
  // Has to precede the first pass, as runPass copies the constants at the moment it draws.
  computeFrame(camera, settings);
  // The scene's normals and view depths from its depth.
  runPass(context, *this, pairs_[kSurfaceNormalDepth], sceneNormalDepth_.renderTargetView_,
          vertexLists_[kSurfaceNormalDepth], pixelLists_[kSurfaceNormalDepth], {&depth, 1}, point, 1);
  // A: the scene and its mip chain.
  runPass(context, *this, pairs_[kCopy], colorMips_.renderTargetView_, vertexLists_[kCopy], pixelLists_[kCopy],
          {&input, 1}, point, 1);
  // generateMips fills the lower levels from level 0, so it follows the copy and comes before the
  // composite samples the chain. A single level has nothing to fill.
  if (colorMipLevels_ > 1 && colorMips_.shaderResourceView_) {
    context.getContext()->generateMips(colorMips_.shaderResourceView_);
  }
  // B: the half normal-depth from the scene's, then the surfaces' weights.
  d3d::ShaderResourceView* normalInputs[2] = {sceneNormalDepth_.shaderResourceView_,
                                              halfStencil_.shaderResourceView_};
  // Needs the scene normals drawn above; the weights pass after it in turn reads this pass's
  // result.
  runPass(context, *this, pairs_[kNormalDepth], halfNormalDepth_.renderTargetView_, vertexLists_[kNormalDepth],
          pixelLists_[kNormalDepth], normalInputs, pointLinear, 2);
  runPass(context, *this, pairs_[kSurfaceWeight], surfaceWeights_.renderTargetView_, vertexLists_[kSurfaceWeight],
          pixelLists_[kSurfaceWeight], {&halfNormalDepth_.shaderResourceView_, 1}, point, 1);
  // C: the three pyramid levels, each a quad of its own size in the render
  // size's projection (the viewport stays level 0's).
  for (std::uint32_t level = 0; level < kPyramidLevels; ++level) {
    // Gives 1, 0.5 and 0.25. At a render width of 1920, level 1 has a quad 960 wide, which covers
    // half of the 960-pixel viewport: 480 pixels, the width of that mip. The levels all read the
    // scene's depth, not one another.
    const float s = std::ldexp(1.0f, -static_cast<int>(level));
    wvp_ = quadIn(projection_, w * s, h * s);
    runPass(context, *this, pairs_[kDepthMax], pyramidTargets_[level], vertexLists_[kDepthMax],
            pixelLists_[kDepthMax], {&depth, 1}, point, 1);
  }
  // Puts the full-size quad back; with the last level's matrix the march and the composite would
  // cover just a quarter of each axis.
  wvp_ = quadIn(projection_, w, h);
  // D: the march into the cleared result.
  d3d::ShaderResourceView* marchInputs[3] = {halfNormalDepth_.shaderResourceView_, halfStencil_.shaderResourceView_,
                                             coarseDepthView_};
  // Clears first, so no reflection from an earlier frame remains where the march writes nothing,
  // and unbinds all the resource slots afterwards.
  runPass(context, *this, pairs_[kRayMarch], reflection_.renderTargetView_, vertexLists_[kRayMarch],
          pixelLists_[kRayMarch], marchInputs, march, d3d::kShaderResourceSlots, true);
  // E: the reflected colour added onto the target, its alpha kept.
  context.setBlendEnable(true);
  // The reflection is weighted by its alpha and the target is kept in full: 0.8 at alpha 0.25 over
  // 0.5 gives 0.7.
  context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kBlendOpAdd);
  context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
  // The scene colour comes from the copy with its mips, since the target being blended into cannot
  // be sampled in the same draw.
  d3d::ShaderResourceView* compositeInputs[3] = {colorMips_.shaderResourceView_, reflection_.shaderResourceView_,
                                                 surfaceWeights_.shaderResourceView_};
  runPass(context, *this, pairs_[kComposite], target, vertexLists_[kComposite], pixelLists_[kComposite],
          compositeInputs, composite, d3d::kShaderResourceSlots);
  // Blending is switched off again, so the additive mode does not carry over to whatever draws
  // next.
  context.setBlendEnable(false);
}

// ---- PostFxSSLR ----

PostFxSSLR::PostFxSSLR(std::uint32_t width, std::uint32_t height) {
  void* block = memory::allocateAlignedFrom(alignof(SSLRShader), sizeof(SSLRShader), "MotionBlur SHADER",
                                            memory::getCurrentAllocator());
  // When the allocation fails shader_ stays null, and Render and the destructor return early.
  if (!block) return;
  shader_ = new (block) SSLRShader(width, height);
  // The result is not needed here: after a failure the object stays, and its render does nothing
  // until a later setUp succeeds.
  shader_->setUp();
}

PostFxSSLR::~PostFxSSLR() {
  if (!shader_) return;
  // The object was built by placement new, so it is destroyed explicitly, while its memory still
  // exists, and then released.
  shader_->~SSLRShader();
  memory::release(shader_);
  shader_ = nullptr;
}

// Render works from this copy, so a configuration change during a frame does not reach passes
// already under way.
void PostFxSSLR::prepareFrame(const RenderConfig& config) { settings_ = SSLRSettings::from(config); }

void PostFxSSLR::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxSSLR");
  Screen* screen = context.getScreen();
  // After "EffectEx" the scene colour, before it the scene buffer.
  bool afterEffects = false;
  const RenderManager* manager = RenderManager::getInstance();
  const LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (layers && context.currentLayer_) {
    // Strictly greater: the "EffectEx" layer itself still counts as before. Without a manager or a
    // current layer the flag stays false and the scene buffer is read.
    afterEffects = LayerManager::getPositionOf(context.currentLayer_) > layers->getPosition(LayerManager::kEffectEx);
  }
  // Only the input depends on the layer; the result is blended onto the scene buffer in both
  // cases. Without a screen the target is null and the composite is skipped.
  shader_->render(context, screen ? screen->getSubBufferView(afterEffects ? 1 : Screen::kSceneBuffer) : nullptr,
                  screen ? screen->getDepthBufferView() : nullptr, screen ? &screen->getRenderCamera(0) : nullptr,
                  settings_, screen ? screen->getSubBufferTarget(Screen::kSceneBuffer) : nullptr);
  context.endEvent();
}

}  // namespace ovn
