/*
 * Extracts glowing edges from a mask image by copying it to a small target, blurring it in compute
 * passes and combining the blur with the original mask. One draw fills target 0, then four blur
 * dispatches alternate between targets 1 and 2, and a last dispatch writes target 3, which is what
 * callers receive. Rendering does nothing until shaders, targets and views have all been made. The
 * strength is copied from the settings beforehand and passed down with the mask's size.
 */
#include "engine/postfx/post_fx_edge_bloom.h"

#include <algorithm>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/scene_effect_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

constexpr const char* kResolveTag = "BLOOM RESOLVE";
// Indexed by Compute, like compute_ and the bytecode array in createShaders.
constexpr const char* kComputeTags[EdgeBloomShader::kComputeCount] = {"edgeBloom", "BLOOM MASK"};
// Each step unbinds this many compute resources and unordered-access views.
constexpr std::uint32_t kUnbindSlots = 8;

// Works in two steps that can be resumed: the object is allocated only while the pointer is null,
// and the shader is built only if it is not yet created. After a failed build the object stays in
// place for the next attempt or for releaseCompute.
bool createCompute(PostComputeShader*& shader, const char* tag, memory::MemoryAllocatorVirtual* heap,
                   const ShaderBytecode& code) {
  if (!shader) {
    void* block = memory::allocateAlignedFrom(alignof(PostComputeShader), sizeof(PostComputeShader), tag, heap);
    if (!block) return false;
    shader = new (block) PostComputeShader();
  }
  return shader->isCreated() || shader->create(code.data, code.size);
}

// Undoes the placement new of createCompute: destructor first, then the memory, then a null
// pointer so that a second call does nothing.
void releaseCompute(PostComputeShader*& shader) {
  if (!shader) return;
  shader->~PostComputeShader();
  memory::release(shader);
  shader = nullptr;
}

}  // namespace

// ---- EdgeBloomShader ----

EdgeBloomShader::EdgeBloomShader(std::uint32_t width, std::uint32_t height)
    : wvp_(unitQuadTransform()), projection_(postfx::targetProjection(width, height)), width_(width), height_(height) {}

EdgeBloomShader::~EdgeBloomShader() {
  postfx::releasePair(resolve_);
  for (PostComputeShader*& shader : compute_) releaseCompute(shader);
  releaseTargets();
}

bool EdgeBloomShader::setUp() {
  if (ready_) return true;
  // A failed attempt leaves entries behind, so the lists are emptied before they are filled again.
  vertexList_.clear();
  pixelList_.clear();
  for (ShaderParamList& list : computeLists_) list.clear();
  vertexList_.add("wvp", 16, &wvp_);
  pixelList_.add("exposure", 2, exposure_);
  // Only the mask pass has constants; the list of the blur pass stays empty.
  computeLists_[kMaskPass].add("maskParam", 4, maskParam_);
  // Stops at the first failure. A later call repeats the steps, and targets and views that already
  // exist are kept.
  if (!createShaders() || !createTargets() || !create()) return false;
  ready_ = true;
  return true;
}

bool EdgeBloomShader::createShaders() {
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  if (!heap) return false;
  shaders::registerPostFxKernels();
  shaders::registerSceneEffectKernels();
  if (!postfx::createPair(resolve_, kResolveTag, heap, postVertexShaderBytecode(),
                          shaders::sceneShaderBytecode(shaders::SceneShader::EdgeBloomResolvePs))) {
    return false;
  }
  const ShaderBytecode code[kComputeCount] = {shaders::sceneShaderBytecode(shaders::SceneShader::EdgeBloomBlurCs),
                                              shaders::sceneShaderBytecode(shaders::SceneShader::EdgeBloomMaskCs)};
  for (std::uint32_t i = 0; i < kComputeCount; ++i) {
    if (!createCompute(compute_[i], kComputeTags[i], heap, code[i])) return false;
  }
  return true;
}

bool EdgeBloomShader::createTargets() {
  if (width_ == 0 || height_ == 0) return false;
  // Target 0 is filled by a draw and so is a render target; the others are written by compute
  // shaders and need unordered access.
  if (!targets_[0].renderTargetView_ && !targets_[0].createRenderTarget(width_, height_, kFormat, 1)) return false;
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  for (std::uint32_t i = 1; i < kTargetCount; ++i) {
    if (!targets_[i].resource_ && !targets_[i].createUnorderedTarget(width_, height_, kFormat)) return false;
    // Target 0 has no such view, so views_ is shifted by one: target 3 uses views_[2], as
    // unorderedView also assumes.
    if (views_[i - 1]) continue;
    d3d::UnorderedAccessViewDesc desc;
    desc.format = kFormat;
    desc.viewDimension = d3d::kUavDimensionTexture2D;
    if (d3d::failed(device->createUnorderedAccessView(targets_[i].resource_, &desc, &views_[i - 1])) ||
        !views_[i - 1]) {
      return false;
    }
  }
  return true;
}

void EdgeBloomShader::releaseTargets() {
  // A Direct3D view holds a reference to its texture, so the texture memory is not freed until the
  // view is gone too. Nulling the views makes createTargets build new ones.
  for (d3d::UnorderedAccessView*& view : views_) d3d::releaseAndNull(view);
  for (TextureSurface& target : targets_) target.release();
}

bool EdgeBloomShader::recreateTargets() {
  releaseTargets();
  return createTargets();
}

// Runs one compute step from one target into another. Source and destination must differ, since
// one texture cannot be read and written through these two kinds of view at once.
void EdgeBloomShader::dispatch(RenderContext& context, Compute pass, std::uint32_t source,
                               d3d::ShaderResourceView* mask, std::uint32_t destination) {
  PostComputeShader* shader = compute_[pass];
  if (!shader || !shader->isCreated()) return;
  d3d::DeviceContext* device = context.getContext();
  shader->bind(context);
  if (shader->beginConstants(context)) shader->setConstants(computeLists_[pass].entries());
  shader->commit(context);
  d3d::ShaderResourceView* inputs[2] = {targets_[source].shaderResourceView_, mask};
  device->csSetShaderResources(0, 2, inputs);
  d3d::UnorderedAccessView* output = unorderedView(destination);
  device->csSetUnorderedAccessViews(0, 1, &output, nullptr);
  // At 1024 x 512 this is 128 x 64 groups. The division rounds down, so a width of 1020 would give
  // 127 groups and leave the last 4 columns unwritten.
  device->dispatch(groupsX(), groupsY(), 1);
  d3d::ShaderResourceView* noViews[kUnbindSlots] = {};
  d3d::UnorderedAccessView* noOutputs[kUnbindSlots] = {};
  // The next step reads the target just written and may write the one just read. A view left bound
  // would conflict with that, and Direct3D 11 would replace the new input with null.
  device->csSetShaderResources(0, kUnbindSlots, noViews);
  device->csSetUnorderedAccessViews(0, kUnbindSlots, noOutputs, nullptr);
}

void EdgeBloomShader::render(RenderContext& context, d3d::ShaderResourceView* mask, std::uint32_t maskWidth,
                             std::uint32_t maskHeight, float scale) {
  if (!ready_) return;
  context.setBlendEnable(false);
  wvp_ = postfx::quadTransform(width_, height_);
  postfx::runPass(context, *this, resolve_, targets_[0].renderTargetView_, vertexList_, pixelList_, {&mask, 1});
  // Ratio of mask size to target size: a 1920 x 1080 mask gives 1.875 and 2.109375. The divisors
  // are not 0, because createTargets rejects such sizes before ready_ can be set.
  maskParam_[0] = static_cast<float>(maskWidth) / static_cast<float>(width_);
  maskParam_[1] = static_cast<float>(maskHeight) / static_cast<float>(height_);
  maskParam_[2] = scale;
  // The data goes 0, 1, 2, 1, 2, 3. An even number of blurs ends in target 2, where the mask pass
  // expects it; adding or removing one means changing that source too.
  dispatch(context, kBlurPass, 0, mask, 1);
  dispatch(context, kBlurPass, 1, mask, 2);
  dispatch(context, kBlurPass, 2, mask, 1);
  dispatch(context, kBlurPass, 1, mask, 2);
  dispatch(context, kMaskPass, 2, mask, 3);
}

// ---- PostFxEdgeBloom ----

PostFxEdgeBloom::PostFxEdgeBloom(std::uint32_t width, std::uint32_t height) {
  void* block = memory::allocateAlignedFrom(alignof(EdgeBloomShader), sizeof(EdgeBloomShader), "EdgeBloom SHADER",
                                            memory::getDefaultAllocator());
  if (!block) return;
  shader_ = new (block) EdgeBloomShader(width, height);
  // The result is not kept, since render checks ready_ itself.
  shader_->setUp();
}

PostFxEdgeBloom::~PostFxEdgeBloom() {
  if (!shader_) return;
  shader_->~EdgeBloomShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxEdgeBloom::prepareFrame(const RenderConfig& config) {
  // The replacement comes before the clamp, because NaN fails both comparisons and would pass
  // through it. A setting of 7 becomes 5, and -1 becomes 0.
  scale_ = std::clamp(postfx::finiteOr(readSetting(config.edgeBloomScale), 1.0f), 0.0f, 5.0f);
}

void PostFxEdgeBloom::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxEdgeBloom");
  const Screen* screen = context.getScreen();
  d3d::ShaderResourceView* mask = screen ? screen->getSubBufferView(Screen::kMaskBuffer) : nullptr;
  // Both start at 0, so they have a defined value whatever textureSize writes.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  postfx::textureSize(mask, &width, &height);
  shader_->render(context, mask, width, height, scale_);
  context.endEvent();
}

// Target 3 is where the last dispatch writes. The pointer is valid as long as the shader object,
// and is given even if set-up failed.
const TextureSurface* PostFxEdgeBloom::getOutput() const { return shader_ ? &shader_->target(3) : nullptr; }

}  // namespace ovn
