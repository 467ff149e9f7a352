/*
 * Draws a distortion texture into a small target with an offset that advances on each draw. init
 * supplies the texture and sets the flag that Render and getOutput test; prepareFrame then copies
 * the view and frame time that Render hands to the shader. The offset advances inside the shader's
 * render, so the map stands still in frames where Render does not run.
 */
#include "engine/postfx/post_fx_haze.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

constexpr std::uint32_t kFxHazeLinearWrap = 1;

}  // namespace

// ---- HazeShader ----

HazeShader::HazeShader() : wvp_(unitQuadTransform()) {}

HazeShader::~HazeShader() {
  postfx::releasePair(pair_);
  target_.release();
}

bool HazeShader::setUp() {
  if (created_) return true;
  postfx::renderSize(&renderWidth_, &renderHeight_);
  vertexList_.clear();
  pixelList_.clear();
  vertexList_.add("wvp", 16, &wvp_);
  pixelList_.add("gScaleScroll", 4, gScaleScroll_);
  if (!createShaders()) return false;
  const std::uint32_t w = renderWidth_ / kDivisor;
  const std::uint32_t h = renderHeight_ / kDivisor;
  // The divisions round down: 1920 x 1080 gives 120 x 67. A render side below 16 gives 0 and
  // set-up fails.
  if (!target_.renderTargetView_ && !(w > 0 && h > 0 && target_.createRenderTarget(w, h, kFormat, 1))) return false;
  if (!create()) return false;
  created_ = true;
  return true;
}

bool HazeShader::createShaders() {
  shaders::registerPostFxKernels();
  return postfx::createPair(pair_, "HazeShader", memory::getCurrentAllocator(), postVertexShaderBytecode(),
                            shaders::shaderBytecode(shaders::Shader::HazePs));
}

void HazeShader::render(RenderContext& context, d3d::ShaderResourceView* texture, float frameTime) {
  if (!created_) return;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  gScaleScroll_[3] += frameTime;
  // From 0.99 a step of 0.02 reaches 1.01 and restarts at 0.02. The wrapping sampler repeats after
  // 1, so the restart shows only as a small jump, and the offset keeps its float precision.
  if (gScaleScroll_[3] > 1.0f) gScaleScroll_[3] = frameTime;
  context.setBlendEnable(false);
  device->setRenderTargets(context, target_.renderTargetView_, nullptr);
  pair_->bind(context, quadLayout_);
  pair_->copyParams(context, vertexList_.entries(), pixelList_.entries());
  context.getContext()->psSetShaderResources(0, 1, &texture);
  device->setSampler(context, 0, kFxHazeLinearWrap);
  draw(context, pair_);
  // Drops the input binding, so the distortion texture does not stay bound for later draws.
  postfx::unbindPixelResources(context, 1);
  device->unbindRenderTargets(context);
}

// ---- PostFxHaze ----

PostFxHaze::PostFxHaze() {
  void* block =
      memory::allocateAlignedFrom(alignof(HazeShader), sizeof(HazeShader), "PostFxHaze", memory::getCurrentAllocator());
  if (!block) return;
  shader_ = new (block) HazeShader();
  shader_->setUp();
}

PostFxHaze::~PostFxHaze() {
  texture_ = nullptr;
  if (!shader_) return;
  shader_->~HazeShader();
  memory::release(shader_);
  shader_ = nullptr;
}

bool PostFxHaze::init(const Texture* texture) {
  texture_ = texture;
  // Set after the texture is stored. A null texture also sets it; prepareFrame then passes on a
  // null view.
  writeSetting(ready_, true);
  return true;
}

const TextureSurface* PostFxHaze::getOutput() const {
  return readSetting(ready_) && shader_ ? &shader_->target() : nullptr;
}

void PostFxHaze::prepareFrame(float frameTime) {
  // Fetched anew on each call, so a texture replaced through init takes effect at the next
  // prepareFrame.
  view_ = texture_ ? texture_->getSurface().shaderResourceView_ : nullptr;
  // A NaN fails the first comparison, infinity the second; either would otherwise stay in the
  // accumulated offset.
  frameTime_ = frameTime > 0.0f && std::isfinite(frameTime) ? frameTime : 0.0f;
}

void PostFxHaze::Render(RenderContext& context) {
  if (!shader_ || !readSetting(ready_)) return;
  context.beginEvent(u"PostFxHaze");
  shader_->render(context, view_, frameTime_);
  context.endEvent();
}

}  // namespace ovn
