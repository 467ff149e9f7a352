/*
 * Produces the bloom picture by running a chain of passes over a set of shrinking targets. The
 * first pass masks the scene colour, the middle passes blur, each reading the target written
 * before it, and the last one combines the levels at render size. BloomShader owns the shader
 * pairs and targets, while PostFxBloom copies the settings in prepareFrame and hands them to the
 * shader in Render. Set-up has to succeed before render draws or getOutput returns a target.
 */
#include "engine/postfx/post_fx_bloom.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;
using postfx::quadTransform;
using postfx::renderSize;

namespace {

constexpr std::int32_t kSceneColorSubBuffer = 1;
constexpr std::uint32_t kMinimumLevel = 64;
constexpr const char* kPairTags[BloomShader::kPairCount] = {"BLOOM MASK", "BLOOM BLUR", "BLOOM GAUSS_V",
                                                            "BLOOM GAUSS_H", "BLOOM RESOLVE"};
}  // namespace

// ---- BloomShader ----

BloomShader::BloomShader() : wvp_(unitQuadTransform()) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  renderSize(&width, &height);
  projection_ = postfx::targetProjection(width, height);
}

BloomShader::~BloomShader() {
  releaseShaders();
  for (TextureSurface& target : targets_) target.release();
}

void BloomShader::targetSize(std::uint32_t index, std::uint32_t renderWidth, std::uint32_t renderHeight,
                             std::uint32_t* width, std::uint32_t* height) {
  // The last target has the full render size; the others start at a quarter of it. Targets 0 and 1
  // share that quarter size, since the halving loop starts at 2.
  if (index >= kTargetCount - 1) {
    *width = renderWidth;
    *height = renderHeight;
    return;
  }
  std::uint32_t w = renderWidth / 4;
  std::uint32_t h = renderHeight / 4;
  for (std::uint32_t i = 2; i <= index; ++i) {
    // Both sides must stay at 64 or more, otherwise the size is kept for the remaining levels. At
    // 1920 x 1080 target 1 is 480 x 270, target 2 is 240 x 135 and target 3 is 120 x 67; targets 4
    // to 6 stay at 120 x 67 because the next halving would give 60 x 33.
    if (w / 2 >= kMinimumLevel && h / 2 >= kMinimumLevel) {
      w /= 2;
      h /= 2;
    }
  }
  *width = w;
  *height = h;
}

bool BloomShader::setUp() {
  if (created_) return true;
  for (std::uint32_t i = 0; i < kPairCount; ++i) {
    // A failed set-up may be tried again, and clearing first prevents the parameters from being
    // registered twice. The lists hold member addresses, so renderPass can change the values
    // between uploads.
    vertexLists_[i].clear();
    pixelLists_[i].clear();
  }
  vertexLists_[kMask].add("wvp", 16, &wvp_);
  pixelLists_[kMask].add("bloomParam", 2, bloomParam_);
  vertexLists_[kBox].add("wvp", 16, &wvp_);
  vertexLists_[kBox].add("blurOffset", 2, blurOffset_);
  vertexLists_[kGaussV].add("wvp", 16, &wvp_);
  // The vertical pass takes the height from mapSize_ and the horizontal pass the width.
  vertexLists_[kGaussV].add("mapSize", 1, &mapSize_[1]);
  vertexLists_[kGaussH].add("wvp", 16, &wvp_);
  vertexLists_[kGaussH].add("mapSize", 1, &mapSize_[0]);
  for (Pair pair : {kGaussV, kGaussH}) {
    pixelLists_[pair].add("weight0", 4, weight0_);
    pixelLists_[pair].add("weight1", 4, weight1_);
    pixelLists_[pair].add("blurOffset", 2, blurOffset_);
  }
  vertexLists_[kResolve].add("wvp", 16, &wvp_);
  pixelLists_[kResolve].add("oddLevelWeight", 1, &oddLevelWeight_);
  // The steps stop at the first failure and created_ stays false, which turns render into a no-op.
  // Whatever was already made is kept until the destructor releases it.
  if (!createShaders() || !createTargets() || !create()) return false;
  created_ = true;
  return true;
}

bool BloomShader::createShaders() {
  shaders::registerPostFxKernels();
  // Mask and resolve share the common vertex shader; the box and Gaussian pairs bring their own.
  // The rows must follow the order of the pair indices, as kPairTags does.
  const ShaderBytecode common = postVertexShaderBytecode();
  const ShaderBytecode code[kPairCount][2] = {
      {common, shaders::shaderBytecode(shaders::Shader::BloomMaskPs)},
      {shaders::shaderBytecode(shaders::Shader::BloomBoxVs), shaders::shaderBytecode(shaders::Shader::BloomBoxPs)},
      {shaders::shaderBytecode(shaders::Shader::BloomGaussVVs), shaders::shaderBytecode(shaders::Shader::BloomGaussVPs)},
      {shaders::shaderBytecode(shaders::Shader::BloomGaussHVs), shaders::shaderBytecode(shaders::Shader::BloomGaussHPs)},
      {common, shaders::shaderBytecode(shaders::Shader::BloomResolvePs)}};
  for (std::uint32_t i = 0; i < kPairCount; ++i) {
    if (!postfx::createPair(pairs_[i], kPairTags[i], memory::getCurrentAllocator(), code[i][0], code[i][1])) return false;
  }
  return true;
}

void BloomShader::releaseShaders() {
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
}

bool BloomShader::createTargets() {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  renderSize(&width, &height);
  bool made = true;
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    targetSize(i, width, height, &w, &h);
    // The running result is tested last, so one failure does not stop the later targets from being
    // attempted. A zero size, which a render side below 4 gives after the division, counts as a
    // failure.
    made = w > 0 && h > 0 && targets_[i].createRenderTarget(w, h, kFormat, 1) && made;
  }
  return made;
}

void BloomShader::resize() {
  // The old targets are released before new ones are made, and the projection is recomputed from
  // the same new render size. created_ is left alone; render skips a target that has no view.
  for (TextureSurface& target : targets_) target.release();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  renderSize(&width, &height);
  projection_ = postfx::targetProjection(width, height);
  createTargets();
}

void BloomShader::computeWeights() {
  float g[8];
  // A zero, negative or non-finite variance would spoil the exponent, so the kernel then falls
  // back to the centre tap alone and the blur weights become 1, 0, 0 and so on.
  if (variance_ > 0.0f && std::isfinite(variance_)) {
    for (int k = 0; k < 8; ++k) g[k] = std::exp(-static_cast<float>(k * k) / (2.0f * variance_));
  } else {
    g[0] = 1.0f;
    for (int k = 1; k < 8; ++k) g[k] = 0.0f;
  }
  float sum = g[0];
  // The centre counts once and the other seven twice, as in a kernel mirrored about its centre, so
  // the 15 taps add up to 1. With variance 0.5, g[1] is about 0.368 and the sum about 1.773,
  // giving weights of about 0.564 and 0.208 for the first two.
  for (int k = 1; k < 8; ++k) sum += 2.0f * g[k];
  for (int k = 0; k < 4; ++k) {
    weight0_[k] = g[k] / sum;
    weight1_[k] = g[k + 4] / sum;
  }
}

void BloomShader::renderPass(std::uint32_t pass, RenderContext& context, d3d::ShaderResourceView* input) {
  if (pass >= kTargetCount) return;
  context.beginEvent(u"RenderTile");
  // In Gaussian mode odd passes blur horizontally and the following even passes vertically, so
  // passes 1 and 2 form one full blur. Otherwise passes 1 to 6 all use the box pair.
  const std::uint32_t pairIndex = pass == 0 ? kMask : pass == 7 ? kResolve : !gaussMode_ ? kBox : (pass % 2) ? kGaussH : kGaussV;
  PostShader* pair = pairs_[pairIndex];
  const TextureSurface& target = targets_[pass];
  const std::uint32_t w = target.getWidth();
  const std::uint32_t h = target.getHeight();
  if (pair && w > 0 && h > 0) {
    // The box offset widens with the pass number and is measured in texture coordinates: pass 3 on
    // a target 120 wide gives 1.5 / 120 = 0.0125.
    blurOffset_[0] = static_cast<float>(pass) * 0.5f / static_cast<float>(w);
    blurOffset_[1] = static_cast<float>(pass) * 0.5f / static_cast<float>(h);
    // In Gaussian mode the odd targets hold a blur that has been through the horizontal step but
    // not yet its vertical one, so their weight is 0 in the resolve. In box mode it is 1.
    oddLevelWeight_ = pairIndex == kResolve && gaussMode_ ? 0.0f : 1.0f;
    if (pairIndex == kGaussV || pairIndex == kGaussH) {
      computeWeights();
      mapSize_[0] = static_cast<float>(w);
      mapSize_[1] = static_cast<float>(h);
      // Replaces the box offset set above with a fixed step of four texels of the target.
      blurOffset_[0] = 4.0f / static_cast<float>(w);
      blurOffset_[1] = 4.0f / static_cast<float>(h);
    }
    wvp_ = quadTransform(w, h);
    pair->bind(context, quadLayout_);
    pair->copyParams(context, vertexLists_[pairIndex].entries(), pixelLists_[pairIndex].entries());
    if (pairIndex == kResolve) {
      d3d::ShaderResourceView* views[6] = {input, nullptr, nullptr, nullptr, nullptr, nullptr};
      // Slot 0 carries target 6 as the input, and slots 1 to 5 carry the targets of the same
      // number, so the resolve sees every blurred level but not the mask.
      for (std::uint32_t i = 1; i <= 5; ++i) views[i] = targets_[i].shaderResourceView_;
      context.getContext()->psSetShaderResources(0, 6, views);
      postfx::bindLinearClamp(context, 6);
    } else {
      context.getContext()->psSetShaderResources(0, 1, &input);
      postfx::bindLinearClamp(context, 1);
    }
    draw(context, pair);
    // The number of slots cleared matches the number bound. Direct3D 11 does not allow a texture
    // to be read and rendered to at once, and these targets change roles between passes and
    // frames.
    postfx::unbindPixelResources(context, pairIndex == kResolve ? 6 : 1);
  }
  context.endEvent();
}

void BloomShader::render(RenderContext& context, d3d::ShaderResourceView* source) {
  if (!created_) return;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  context.setBlendEnable(false);
  for (std::uint32_t pass = 0; pass < kTargetCount; ++pass) {
    if (!targets_[pass].renderTargetView_) continue;
    device->setRenderTargets(context, targets_[pass].renderTargetView_, nullptr);
    d3d::ShaderResourceView* input = pass == 0 ? source : targets_[pass == 7 ? 6 : pass - 1].shaderResourceView_;
    renderPass(pass, context, input);
    // The target is unbound here because the next pass reads it as its input.
    device->unbindRenderTargets(context);
  }
}

// ---- PostFxBloom ----

PostFxBloom::PostFxBloom() {
  void* block = memory::allocateAlignedFrom(alignof(BloomShader), sizeof(BloomShader), "BLOOM SHADER",
                                            memory::getCurrentAllocator());
  if (!block) return;
  shader_ = new (block) BloomShader();
  // A failed set-up keeps the object; its own created_ flag then makes render return at once,
  // whereas a failed allocation leaves shader_ null.
  shader_->setUp();
}

PostFxBloom::~PostFxBloom() {
  if (!shader_) return;
  shader_->~BloomShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxBloom::prepareFrame(const RenderConfig& config) {
  threshold_ = readSetting(config.bloomThershold);
  scale_ = readSetting(config.bloomScale);
  // Gaussian mode needs bloom itself to be enabled and not suppressed, the same conditions under
  // which queueCommands queues this effect.
  gaussMode_ = readSetting(config.gaussEnable) && readSetting(config.bloomEnable) && !readSetting(config.postFxSuppressed);
  variance_ = readSetting(config.gaussVariance);
}

void PostFxBloom::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxBloom::Render()");
  // The settings reach the shader object here, on the render side, so prepareFrame can fill its
  // copy without touching values the passes read.
  shader_->bloomParam_[0] = threshold_;
  shader_->bloomParam_[1] = scale_;
  shader_->gaussMode_ = gaussMode_;
  shader_->variance_ = variance_;
  const Screen* screen = context.getScreen();
  shader_->render(context, screen ? screen->getSubBufferView(kSceneColorSubBuffer) : nullptr);
  context.endEvent();
}

const TextureSurface* PostFxBloom::getOutput() const {
  // Null tells the caller that there is no bloom target to read; otherwise the pointer refers to a
  // target the shader keeps owning.
  return shader_ && shader_->isSetUp() ? &shader_->target(BloomShader::kTargetCount - 1) : nullptr;
}

}  // namespace ovn
