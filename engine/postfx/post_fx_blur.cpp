/*
 * Scales a picture into level 0, blurs it from level to level and alpha-blends the last level over
 * the caller's target. The parameter lists built in setUp hold the addresses of wvp_, blurOffset_
 * and blendAlpha_, so render writes those members just before the pass that needs them, and a
 * BlurShader must stay at its address. Settings travel from prepareFrame through the members of
 * PostFxBlur to the shader in Render. Source and target are the same sub-buffer there, which works
 * because the source is read only by the first pass.
 */
#include "engine/postfx/post_fx_blur.h"

#include <algorithm>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

// Indexed by BlurShader::Pair, so the order must follow that enum.
constexpr const char* kFxBlurPairTags[BlurShader::kPairCount] = {"2DBLUR 1ST BLUR", "2DBLUR BLUR", "2DBLUR BLEND"};

}  // namespace

// ---- BlurShader ----

BlurShader::BlurShader(std::uint32_t size)
    : wvp_(unitQuadTransform()), projection_(postfx::targetProjection(size, size)), size_(size) {}

BlurShader::~BlurShader() {
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
  for (TextureSurface& target : targets_) target.release();
}

// May be called again after a failure: the lists are cleared first so that no entry is added
// twice, and a level that already has its render target view is kept.
bool BlurShader::setUp() {
  if (created_) return true;
  for (std::uint32_t i = 0; i < kPairCount; ++i) {
    vertexLists_[i].clear();
    pixelLists_[i].clear();
    vertexLists_[i].add("wvp", 16, &wvp_);
  }
  vertexLists_[kBlur].add("blurOffset", 2, blurOffset_);
  pixelLists_[kBlend].add("blendAlpha", 1, &blendAlpha_);
  if (!createShaders()) return false;
  bool made = true;
  // The first level that fails stops the creation of those after it; a later call carries on with
  // the missing ones.
  for (TextureSurface& target : targets_) {
    made = made && (target.renderTargetView_ || (size_ > 0 && target.createRenderTarget(size_, size_, kFormat, 1)));
  }
  if (!made || !create()) return false;
  created_ = true;
  return true;
}

bool BlurShader::createShaders() {
  shaders::registerPostFxKernels();
  const ShaderBytecode common = postVertexShaderBytecode();
  // Rows follow Pair, columns are vertex then pixel shader. Only the box blur brings its own
  // vertex shader, the one that takes blurOffset.
  const ShaderBytecode code[kPairCount][2] = {
      {common, shaders::shaderBytecode(shaders::Shader::BlurCopyPs)},
      {shaders::shaderBytecode(shaders::Shader::BloomBoxVs), shaders::shaderBytecode(shaders::Shader::BloomBoxPs)},
      {common, shaders::shaderBytecode(shaders::Shader::BlurBlendPs)}};
  for (std::uint32_t i = 0; i < kPairCount; ++i) {
    if (!postfx::createPair(pairs_[i], kFxBlurPairTags[i], memory::getCurrentAllocator(), code[i][0], code[i][1]))
      return false;
  }
  return true;
}

void BlurShader::render(RenderContext& context, d3d::ShaderResourceView* source, d3d::RenderTargetView* target,
                        std::uint32_t width, std::uint32_t height) {
  if (!created_) return;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  context.setBlendEnable(false);
  wvp_ = postfx::quadTransform(size_, size_);
  d3d::ShaderResourceView* input = source;
  postfx::runPass(context, *this, pairs_[kFirstBlur], targets_[0].renderTargetView_, vertexLists_[kFirstBlur],
                  pixelLists_[kFirstBlur], {&input, 1});
  for (std::uint32_t i = 1; i < kTargetCount; ++i) {
    // The offset is in texture coordinates and grows with the pass: at power 0.5 and size 512,
    // pass 1 gets 0.5 / 512 = 0.00098 and pass 3 gets 1.5 / 512 = 0.0029.
    const float offset = static_cast<float>(i) * blurPower_ / static_cast<float>(size_);
    blurOffset_[0] = offset;
    blurOffset_[1] = offset;
    input = targets_[i - 1].shaderResourceView_;
    postfx::runPass(context, *this, pairs_[kBlur], targets_[i].renderTargetView_, vertexLists_[kBlur],
                    pixelLists_[kBlur], {&input, 1});
  }
  if (!target || width == 0 || height == 0) return;
  context.beginEvent(u"RenderBlendToScreen");
  // The quad was sized for the square levels until here; the blend covers the target, whose size
  // differs.
  wvp_ = postfx::quadTransform(width, height);
  context.setBlendEnable(true);
  context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  // Alpha needs its own factors: zero for the source and one for the destination leave the
  // target's alpha as it was.
  context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
  input = targets_[kTargetCount - 1].shaderResourceView_;
  postfx::runPass(context, *this, pairs_[kBlend], target, vertexLists_[kBlend], pixelLists_[kBlend], {&input, 1});
  context.endEvent();
}

// ---- PostFxBlur ----

PostFxBlur::PostFxBlur(std::uint32_t size) {
  // A failed allocation leaves shader_ null, which Render and the destructor check. A failed setUp
  // leaves a shader whose render returns at once.
  void* block =
      memory::allocateAlignedFrom(alignof(BlurShader), sizeof(BlurShader), "BLUR SHADER", memory::getCurrentAllocator());
  if (!block) return;
  shader_ = new (block) BlurShader(size);
  shader_->setUp();
}

PostFxBlur::~PostFxBlur() {
  if (!shader_) return;
  // The object was built by placement new, so its destructor must run before the block is
  // released.
  shader_->~BlurShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxBlur::prepareFrame(const RenderConfig& config) {
  // The finite check comes before the clamp because std::clamp passes a NaN through: both of its
  // comparisons are false.
  blendAlpha_ = std::clamp(postfx::finiteOr(readSetting(config.blur2DBlendAlpha), 1.0f), 0.0f, 1.0f);
  blurPower_ = std::clamp(postfx::finiteOr(readSetting(config.blur2DBlurPower), 0.5f), 0.0f, 2.0f);
}

void PostFxBlur::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxBlur");
  shader_->blendAlpha_ = blendAlpha_;
  shader_->blurPower_ = blurPower_;
  const Screen* screen = context.getScreen();
  d3d::RenderTargetView* target = screen ? screen->getSubBufferTarget(Screen::kFinalBuffer) : nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  postfx::targetSize(target, &width, &height);
  shader_->render(context, screen ? screen->getSubBufferView(Screen::kFinalBuffer) : nullptr, target, width, height);
  context.endEvent();
}

}  // namespace ovn
