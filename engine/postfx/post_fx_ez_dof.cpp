/*
 * Blurs an image through a chain of equally sized levels and blends the result over a target
 * according to depth. Settings are read into one struct, turned into shader coefficients by
 * applySettings, and used by render in the same call. The first level is made from the input and
 * each later one from the level before it, with a growing offset. A separate blended draw then
 * combines the last level with two chosen ones. A lite mode swaps in other shader pairs but keeps
 * the same levels and flow.
 */
#include "engine/postfx/post_fx_ez_dof.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/scene_effect_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

// Indexed by slot in the same order as the bytecode rows in createShaders.
constexpr const char* kSlotTags[EzDofShader::kSlotCount] = {"EZDOF 1ST BLUR", "EZDOF BLUR", "EZDOF BLUR",
                                                            "EZDOF 1ST BLUR", "EZDOF BLUR", "EZDOF BLUR"};
constexpr std::uint32_t kMaxLevelSetting = 10;
// The composite's inputs are at slots 0 to 3; it unbinds 0 to 7.
constexpr std::uint32_t kCompositeUnbind = 8;

std::uint16_t levelSetting(std::uint32_t value) {
  // Limited before it is narrowed: 70000 becomes 10, whereas a plain cast to 16 bits would wrap it
  // to 4464.
  return static_cast<std::uint16_t>(std::min(value, kMaxLevelSetting));
}

// A span of 0 gives infinity, which is replaced by 0 so that no infinite or NaN factor reaches the
// shaders. A negative span is kept and gives a negative factor.
float reciprocalOrZero(float span) {
  const float r = 1.0f / span;
  return std::isfinite(r) ? r : 0.0f;
}

}  // namespace

EzDofSettings EzDofSettings::from(const RenderConfig& config) {
  // A default-made object supplies the fallback values, so they are defined in one place only.
  const EzDofSettings d;
  EzDofSettings s;
  s.liteMode = readSetting(config.ezdofLiteMode);
  s.nearLevel = levelSetting(readSetting(config.ezdofNearTexLv));
  s.farLevel = levelSetting(readSetting(config.ezdofFarTexLv));
  s.blurPower = std::clamp(postfx::finiteOr(readSetting(config.ezdofBlurPower), d.blurPower), 0.0f, 2.0f);
  // The distances are neither limited nor sorted here; equal ones are dealt with by
  // reciprocalOrZero.
  s.nearDistance = postfx::finiteOr(readSetting(config.ezdofNear), d.nearDistance);
  s.focal = postfx::finiteOr(readSetting(config.ezdofFocal), d.focal);
  s.focalRange = postfx::finiteOr(readSetting(config.ezdofFocalRange), d.focalRange);
  s.farDistance = postfx::finiteOr(readSetting(config.ezdofFar), d.farDistance);
  return s;
}

// ---- EzDofShader ----

EzDofShader::EzDofShader(std::uint32_t width, std::uint32_t height)
    : wvp_(unitQuadTransform()), projection_(postfx::targetProjection(width, height)), width_(width), height_(height) {}

EzDofShader::~EzDofShader() {
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
  for (TextureSurface& level : levels_) level.release();
}

bool EzDofShader::setUp() {
  if (ready_) return true;
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    // Clearing makes a repeated call after a failure start from empty lists.
    vertexLists_[i].clear();
    pixelLists_[i].clear();
    vertexLists_[i].add("wvp", 16, &wvp_);
  }
  // Several lists hold the address of the same arrays, so one write to gEzDofCoeff_ or
  // gCameraParams_ reaches every pass that uses them.
  pixelLists_[kFirst].add("gEzDofCoeff", 4, gEzDofCoeff_);
  pixelLists_[kFirst].add("gCameraParams", 4, gCameraParams_);
  vertexLists_[kBlur].add("blurOffset", 2, blurOffset_);
  vertexLists_[kLiteBlur].add("blurOffset", 2, blurOffset_);
  // The lite composite does not get this pair, so the near and far switches have no effect on it.
  pixelLists_[kComposite].add("gEzDofEnable", 2, gEzDofEnable_);
  pixelLists_[kComposite].add("gEzDofCoeff", 4, gEzDofCoeff_);
  pixelLists_[kComposite].add("gCameraParams", 4, gCameraParams_);
  pixelLists_[kLiteComposite].add("gEzDofCoeff", 4, gEzDofCoeff_);
  pixelLists_[kLiteComposite].add("gCameraParams", 4, gCameraParams_);
  if (!createShaders() || !createTargets() || !create()) return false;
  ready_ = true;
  return true;
}

bool EzDofShader::createShaders() {
  shaders::registerPostFxKernels();
  shaders::registerSceneEffectKernels();
  const ShaderBytecode common = postVertexShaderBytecode();
  const auto scene = [](shaders::SceneShader s) { return shaders::sceneShaderBytecode(s); };
  const ShaderBytecode code[kSlotCount][2] = {
      {common, scene(shaders::SceneShader::EzDofFirstPs)},
      {scene(shaders::SceneShader::EzDofBlurVs), scene(shaders::SceneShader::EzDofBlurPs)},
      {common, scene(shaders::SceneShader::EzDofCompositePs)},
      {common, shaders::shaderBytecode(shaders::Shader::BlurCopyPs)},
      {shaders::shaderBytecode(shaders::Shader::BloomBoxVs), shaders::shaderBytecode(shaders::Shader::BloomBoxPs)},
      {common, scene(shaders::SceneShader::EzDofLiteCompositePs)}};
  // Both the normal and the lite pairs are made, whatever the current mode, so liteMode can change
  // from frame to frame without new shaders.
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    if (!postfx::createPair(pairs_[i], kSlotTags[i], memory::getDefaultAllocator(), code[i][0], code[i][1])) {
      return false;
    }
  }
  return true;
}

bool EzDofShader::createTargets() {
  for (TextureSurface& level : levels_) {
    // The size is tested only for a level that has to be made; levels from an earlier attempt are
    // kept.
    if (!level.renderTargetView_ && !(width_ > 0 && height_ > 0 && level.createRenderTarget(width_, height_, kFormat, 1))) {
      return false;
    }
  }
  return true;
}

bool EzDofShader::recreateTargets() {
  for (TextureSurface& level : levels_) level.release();
  return createTargets();
}

// Must run before render, which reads these members. With near 5, focal 10 and far 30, the
// coefficients are 1 / 5 = 0.2, 10, 1 / 20 = 0.05 and the focal range.
void EzDofShader::applySettings(const EzDofSettings& s) {
  lite_ = s.liteMode;
  nearLevel_ = s.nearLevel;
  farLevel_ = s.farLevel;
  blurPower_ = s.blurPower;
  gEzDofCoeff_[0] = reciprocalOrZero(s.focal - s.nearDistance);
  gEzDofCoeff_[1] = s.focal;
  gEzDofCoeff_[2] = reciprocalOrZero(s.farDistance - s.focal);
  gEzDofCoeff_[3] = s.focalRange;
}

void EzDofShader::render(RenderContext& context, d3d::ShaderResourceView* input, d3d::ShaderResourceView* depth,
                         const RenderCamera* camera, d3d::RenderTargetView* target, std::uint32_t width,
                         std::uint32_t height) {
  if (!ready_) return;
  context.setBlendEnable(false);
  // Without a camera the parameters become 1, 10000, their product 10000 and their difference
  // 9999.
  const float nearDistance = camera ? camera->near_ : 1.0f;
  const float farDistance = camera ? camera->far_ : 10000.0f;
  gCameraParams_[0] = nearDistance;
  gCameraParams_[1] = farDistance;
  gCameraParams_[2] = nearDistance * farDistance;
  gCameraParams_[3] = farDistance - nearDistance;
  // Sized for the levels here and set again for the composite, whose target can have another size.
  // Both uses go through the same registered matrix.
  wvp_ = postfx::quadTransform(width_, height_);
  for (std::uint32_t pass = 0; pass < kLevelCount; ++pass) {
    const std::uint32_t slot = pass == 0 ? (lite_ ? kLiteFirst : kFirst) : (lite_ ? kLiteBlur : kBlur);
    // The offset is pass x blurPower_ texels: at power 1 and width 960, pass 3 gives 3 / 960 =
    // 0.003125. Pass 0 gets 0, and its slots do not register it.
    blurOffset_[0] = static_cast<float>(pass) * blurPower_ / static_cast<float>(width_);
    blurOffset_[1] = static_cast<float>(pass) * blurPower_ / static_cast<float>(height_);
    d3d::ShaderResourceView* inputs[2] = {pass == 0 ? input : levels_[pass - 1].shaderResourceView_, depth};
    // Only the normal first pass takes depth; the lite one and the blurs bind just the colour.
    const std::size_t count = slot == kFirst ? 2 : 1;
    postfx::runPass(context, *this, pairs_[slot], levels_[pass].renderTargetView_, vertexLists_[slot],
                    pixelLists_[slot], {inputs, count});
  }
  // The levels are already complete here; only the blend is left out when there is nowhere to draw
  // it.
  if (!target || width == 0 || height == 0) return;
  context.beginEvent(u"RenderBlendToScreen");
  // Settings are capped at 10, so 8, 9 and 10 switch a side on and 0 to 7 leave it off.
  gEzDofEnable_[0] = nearLevel_ >= 8 ? 1.0f : 0.0f;
  gEzDofEnable_[1] = farLevel_ >= 8 ? 1.0f : 0.0f;
  wvp_ = postfx::quadTransform(width, height);
  context.setBlendEnable(true);
  context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  // Factors zero and one keep the target's own alpha, while the colour is mixed by the alpha that
  // the shader outputs.
  context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
  // The order fixes the shader slots: last level, depth, near level, far level. One level may
  // appear more than once when the settings select the same one.
  d3d::ShaderResourceView* inputs[4] = {levels_[kLevelCount - 1].shaderResourceView_, depth,
                                        levels_[compositeLevel(nearLevel_)].shaderResourceView_,
                                        levels_[compositeLevel(farLevel_)].shaderResourceView_};
  const std::uint32_t slot = lite_ ? kLiteComposite : kComposite;
  postfx::runPass(context, *this, pairs_[slot], target, vertexLists_[slot], pixelLists_[slot], inputs);
  postfx::unbindPixelResources(context, kCompositeUnbind);
  context.endEvent();
}

// ---- PostFxEzDof ----

PostFxEzDof::PostFxEzDof(std::uint32_t width, std::uint32_t height) {
  void* block = memory::allocateAlignedFrom(alignof(EzDofShader), sizeof(EzDofShader), "EZDOF SHADER",
                                            memory::getDefaultAllocator());
  if (!block) return;
  shader_ = new (block) EzDofShader(width, height);
  // A failed set-up leaves ready_ false, and render then returns at once.
  shader_->setUp();
}

PostFxEzDof::~PostFxEzDof() {
  if (!shader_) return;
  // Memory and object were made separately, so they are ended separately, the object first.
  shader_->~EzDofShader();
  memory::release(shader_);
  shader_ = nullptr;
}

// Takes all values at once, so Render works from one stored set and does not read the
// configuration itself.
void PostFxEzDof::prepareFrame(const RenderConfig& config) { settings_ = EzDofSettings::from(config); }

void PostFxEzDof::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxEzDof");
  shader_->applySettings(settings_);
  Screen* screen = context.getScreen();
  // The input depends on the layer being drawn: the scene buffer in the kDof layer, sub-buffer 0
  // in others or when no layer is set.
  const bool dofLayer = context.currentLayer_ && LayerManager::getIdOf(context.currentLayer_) == LayerManager::kDof;
  d3d::RenderTargetView* target = screen ? screen->getSubBufferTarget(2) : nullptr;
  // Zero sizes make render skip the composite, so they are the starting values in case no size is
  // found.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  postfx::targetSize(target, &width, &height);
  // Without a screen, the input, depth and camera are passed as null, and render uses its default
  // camera distances.
  shader_->render(context, screen ? screen->getSubBufferView(dofLayer ? Screen::kSceneBuffer : 0) : nullptr,
                  screen ? screen->getDepthBufferView() : nullptr, screen ? &screen->getRenderCamera(0) : nullptr,
                  target, width, height);
  context.endEvent();
}

}  // namespace ovn
