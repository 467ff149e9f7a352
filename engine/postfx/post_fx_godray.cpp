/*
 * Turns the scene's depth into a light-shaft image through a chain of targets, each pass reading
 * the target the pass before it wrote. prepareFrame copies cleaned settings for Render, while
 * update reads the lerp speed from the configuration itself. computeFrame sets the target
 * intensity and update moves the current one, so turning towards the light brightens the shafts
 * only after an update has run between two renders. The parameter lists point at members of the
 * shader object, so computeFrame must write those members before a pass copies them.
 */
#include "engine/postfx/post_fx_godray.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;
namespace shaders = postfx_shaders;

namespace {

// Same order as kMask and kBlur, since setUp uses one index for the tags, the bytecode and pairs_.
constexpr const char* kFxGodrayPairTags[GodrayShader::kPairCount] = {"GODRAY MASK", "GODRAY BLUR"};
// Where a light without a finite screen point is placed: far enough that
// the mask's falloff is 0 everywhere on the screen.
constexpr float kOffScreen = 1000.0f;

bool finite4(const m::Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace

// Non-finite values are replaced before the clamp because std::clamp returns a NaN unchanged. A
// configured scale of 25 becomes 10, a NaN becomes 1. The colour has no range limit.
GodraySettings GodraySettings::from(const RenderConfig& config) {
  GodraySettings s;
  const GodraySettings defaults;
  for (int i = 0; i < 4; ++i) s.color[i] = postfx::finiteOr(readSetting(config.godrayColor[i]), defaults.color[i]);
  s.scale = std::clamp(postfx::finiteOr(readSetting(config.godrayScale), defaults.scale), -10.0f, 10.0f);
  const m::Vector4 dir{readSetting(config.godrayDir[0]), readSetting(config.godrayDir[1]),
                       readSetting(config.godrayDir[2]), readSetting(config.godrayDir[3])};
  // One bad component discards the whole vector; replacing just that component would give a
  // direction that is neither the configured one nor the default.
  s.direction = finite4(dir) ? dir : defaults.direction;
  s.lerpSpeed = std::clamp(postfx::finiteOr(readSetting(config.godrayLerpSpeed), defaults.lerpSpeed), 0.0f, 100.0f);
  return s;
}

// ---- GodrayShader ----

GodrayShader::GodrayShader(std::uint32_t size)
    : projection_(postfx::targetProjection(size, size)), wvp_(unitQuadTransform()), size_(size) {}

GodrayShader::~GodrayShader() {
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
  for (TextureSurface& target : targets_) target.release();
}

bool GodrayShader::setUp() {
  if (ready_) return true;
  for (std::uint32_t pass = 0; pass < kTargetCount; ++pass) {
    // Clearing first lets setUp run again after a failure without entering the parameters twice.
    vertexLists_[pass].clear();
    pixelLists_[pass].clear();
    vertexLists_[pass].add("wvp", 16, &wvp_);
    // The colour enters in the mask only; the blurs take the centre and scale and carry the colour
    // on through the image they read.
    if (pass == 0) {
      pixelLists_[pass].add("gBlurColor", 4, gBlurColor_);
      pixelLists_[pass].add("gBlurCenter", 2, gBlurCenter_);
    } else {
      pixelLists_[pass].add("gBlurCenter", 2, gBlurCenter_);
      pixelLists_[pass].add("gBlurScale", 2, gBlurScale_);
    }
  }
  shaders::registerPostFxKernels();
  const ShaderBytecode common = postVertexShaderBytecode();
  const ShaderBytecode pixel[kPairCount] = {shaders::shaderBytecode(shaders::Shader::GodrayMaskPs),
                                            shaders::shaderBytecode(shaders::Shader::GodrayBlurPs)};
  for (std::uint32_t i = 0; i < kPairCount; ++i) {
    if (!postfx::createPair(pairs_[i], kFxGodrayPairTags[i], memory::getDefaultAllocator(), common, pixel[i]))
      return false;
  }
  if (!createTargets() || !create()) return false;
  // Set last, so that after any failure above render passes no pair to its passes.
  ready_ = true;
  return true;
}

bool GodrayShader::createTargets() {
  for (TextureSurface& target : targets_) {
    // A target that already has its view is kept, so a repeated setUp makes just those still
    // lacking one. A size of 0 fails here.
    if (!target.renderTargetView_ && !(size_ > 0 && target.createRenderTarget(size_, size_, kFormat, 1))) return false;
  }
  return true;
}

bool GodrayShader::recreateTargets() {
  // Releasing comes first because createTargets skips a target that still has a view.
  for (TextureSurface& target : targets_) target.release();
  return createTargets();
}

float GodrayShader::targetIntensity() const { return readSetting(targetIntensity_); }
float GodrayShader::currentIntensity() const { return readSetting(currentIntensity_); }

void GodrayShader::setIntensities(float target, float current) {
  // Two separate relaxed writes: a reader on the other side may see the new target with the old
  // current value.
  writeSetting(targetIntensity_, target);
  writeSetting(currentIntensity_, current);
}

void GodrayShader::computeFrame(const RenderCamera* camera, const GodraySettings& settings) {
  const m::Vector4 eye = camera ? camera->eye_ : m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  const m::Vector4 at = camera ? camera->target_ : m::Vector4{0.0f, 0.0f, -1.0f, 1.0f};
  const m::Matrix4 view = camera ? camera->viewMatrix_ : m::matrixIdentity();
  const m::Matrix4 projection = camera ? camera->projMatrix_ : m::matrixIdentity();
  const m::Vector4 v = m::normalize3(m::Vector4{at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f});
  const m::Vector4 l = m::normalize3(settings.direction);
  const float facing = v.x * l.x + v.y * l.y + v.z * l.z;
  // A light behind the viewer gives a negative dot product and so 0; a NaN fails the comparison
  // and gives 0 too. Looking straight at the light gives 1, at 60 degrees from it 0.5.
  writeSetting(targetIntensity_, facing > 0.0f ? facing : 0.0f);

  // The w of 0 marks a direction, so the camera's position does not shift the light.
  const m::Vector4 seen = m::normalize3(m::transform(m::Vector4{l.x, l.y, l.z, 0.0f}, view));
  const m::Vector4 clip = m::transform(seen, projection);
  const float x = clip.x / clip.w;
  const float y = clip.y / clip.w;
  // The divisions above may yield infinity or NaN when w is 0; this test keeps such results out of
  // the shader constants.
  const bool onScreen = clip.w != 0.0f && std::isfinite(x) && std::isfinite(y);
  gBlurCenter_[0] = onScreen ? x + 0.5f : kOffScreen;
  // Clip y points up and texture v points down, hence the subtraction. A light at clip (0, 0)
  // lands on (0.5, 0.5), the middle.
  gBlurCenter_[1] = onScreen ? 0.5f - y : kOffScreen;
  gBlurScale_[0] = settings.scale;
  gBlurScale_[1] = settings.scale;
  const float current = readSetting(currentIntensity_);
  // A channel of 0.8 at intensity 0.5 gives 0.4. The fourth component is the intensity itself, not
  // a colour channel.
  gBlurColor_[0] = settings.color[0] * current;
  gBlurColor_[1] = settings.color[1] * current;
  gBlurColor_[2] = settings.color[2] * current;
  gBlurColor_[3] = current;
  wvp_ = postfx::quadTransform(size_, size_);
}

void GodrayShader::render(RenderContext& context, d3d::ShaderResourceView* depth, const RenderCamera* camera,
                          const GodraySettings& settings) {
  context.setBlendEnable(false);
  context.beginEvent(u"GodrayShader::Render");
  computeFrame(camera, settings);
  // Needs all four components at 0. As the fourth is the current intensity, a black colour at
  // intensity 0.3 still goes through the passes below.
  if (ready_ && gBlurColor_[0] == 0.0f && gBlurColor_[1] == 0.0f && gBlurColor_[2] == 0.0f && gBlurColor_[3] == 0.0f) {
    // A black light (no intensity yet, or a black colour) masks nothing:
    // the mask writes (0, 0, 0, 0) and each blur of it (0, 0, 0, 1), which
    // clears give without the passes' taps.
    GraphicsDevice* device = GraphicsDevice::getInstance();
    for (std::uint32_t pass = 0; pass < kTargetCount && device; ++pass) {
      if (!targets_[pass].renderTargetView_) continue;
      device->setRenderTargets(context, targets_[pass].renderTargetView_, nullptr);
      context.clearColor(0.0f, 0.0f, 0.0f, pass == 0 ? 0.0f : 1.0f);
      device->unbindRenderTargets(context);
    }
    context.endEvent();
    return;
  }
  for (std::uint32_t pass = 0; pass < kTargetCount; ++pass) {
    // Camera and settings are unchanged here; only the current intensity can differ, if update has
    // written it meanwhile.
    computeFrame(camera, settings);
    // Pass 1 reads target 0 and pass 3 reads target 2, so no pass samples the target it draws
    // into.
    d3d::ShaderResourceView* input = pass == 0 ? depth : targets_[pass - 1].shaderResourceView_;
    PostShader* pair = ready_ ? pairs_[pass == 0 ? kMask : kBlur] : nullptr;
    postfx::runPass(context, *this, pair, targets_[pass].renderTargetView_, vertexLists_[pass], pixelLists_[pass],
                    {&input, 1});
  }
  context.endEvent();
}

void GodrayShader::update(float dt, float lerpSpeed) {
  const float target = readSetting(targetIntensity_);
  const float current = readSetting(currentIntensity_);
  // The negated comparison also returns when either value is NaN. A current value of 0.004 with a
  // target of 0 stays at 0.004.
  if (!(std::fabs(current - target) >= kSettled)) return;
  const float step = lerpSpeed * dt;
  if (!(step > 0.0f) || !std::isfinite(step)) return;
  // With speed 1 and dt 0.016, 0.2 moves to 0.216 for a target of 1; from 0.99 the sum 1.006 is
  // cut to 1.
  writeSetting(currentIntensity_, current < target ? std::min(current + step, target) : std::max(current - step, target));
}

// ---- PostFxGodray ----

PostFxGodray::PostFxGodray(std::uint32_t size) {
  void* block = memory::allocateAlignedFrom(alignof(GodrayShader), sizeof(GodrayShader), "PostFxGodray",
                                            memory::getDefaultAllocator());
  // Without memory shader_ stays null, and the methods that use it return early.
  if (!block) return;
  shader_ = new (block) GodrayShader(size);
  shader_->setUp();
}

PostFxGodray::~PostFxGodray() {
  if (!shader_) return;
  // Placement new built the object in an allocator block, so its destructor is called by hand
  // before the block goes back.
  shader_->~GodrayShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxGodray::prepareFrame(const RenderConfig& config) { settings_ = GodraySettings::from(config); }

void PostFxGodray::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxGodray");
  Screen* screen = context.getScreen();
  // Without a screen both depth and camera are null, and computeFrame falls back to its default
  // view.
  shader_->render(context, screen ? screen->getDepthBufferView() : nullptr, screen ? &screen->getRenderCamera(0) : nullptr,
                  settings_);
  context.endEvent();
}

void PostFxGodray::update(float dt) {
  if (!shader_) return;
  const RenderConfig* config = RenderConfig::getInstance();
  // Reads the configuration instead of settings_, so the speed does not depend on prepareFrame
  // having run.
  shader_->update(dt, config ? GodraySettings::from(*config).lerpSpeed : GodraySettings{}.lerpSpeed);
}

const TextureSurface* PostFxGodray::getOutput() const { return shader_ ? &shader_->target(3) : nullptr; }

}  // namespace ovn
