/*
 * Runs the 3D layers' command lists and the full-screen passes that the effect layers put around
 * them. A layer's begin clears the late count, render draws the ordinary entries and sets the late
 * ones aside, and renderLate then draws those, so the three must run in that order on the same
 * list. One effect variant first copies the scene into a half-size texture. The other draws its
 * entries into half-size colour and depth targets, which drawResult later blends over whatever
 * target is bound.
 */
#include "engine/render/frame/layer_3d.h"

#include <cstring>

#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// The passes of the effect layers draw with the built-in copy shaders: the
// exposure copy (program 1) for colour and the depth writer (program 15)
// for the reduced depth.
constexpr std::int32_t kCopyProgram = 1;
constexpr std::int32_t kDepthProgram = 15;
constexpr std::uint32_t kLinearClampSampler = 1;
constexpr std::uint32_t kReducedFormat = d3d::kFormatR16G16B16A16Float;  // 10

// The shift rounds down, so 1921 gives 960 and a size of 1 gives 0. Both are 0 without the
// graphics context, and the recreate functions then create no target.
void halfRenderSize(std::uint32_t* width, std::uint32_t* height) {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  *width = graphics ? graphics->renderWidth_.load(std::memory_order_relaxed) >> 1 : 0;
  *height = graphics ? graphics->renderHeight_.load(std::memory_order_relaxed) >> 1 : 0;
}

void setViewport(RenderContext& context, std::uint32_t width, std::uint32_t height) {
  d3d::Viewport viewport;
  viewport.width = static_cast<float>(width);
  viewport.height = static_cast<float>(height);
  context.getContext()->rsSetViewports(1, &viewport);
}

ShaderProgram* builtinProgram(std::int32_t id) {
  ShaderManager* shaders = ShaderManager::getInstance();
  return shaders ? shaders->getShader(id) : nullptr;
}

// A full-screen triangle from the vertex index: no buffers, no input layout.
// The program's constants are uploaded by the context before the draw.
void drawFullScreen(RenderContext& context, ShaderProgram* program, d3d::ShaderResourceView* source) {
  d3d::DeviceContext* raw = context.getContext();
  if (program) {
    program->begin(context);
    const float exposure[2] = {1.0f, 1.0f};
    program->setFloats(context, ShaderProgram::kStageFragment, "exposure", 0, 2, exposure);
  }
  raw->psSetShaderResources(0, 1, &source);
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // A null sampler is still bound by address, which in D3D11 selects the default sampling state.
  d3d::SamplerState* sampler = device ? device->getSampler(kLinearClampSampler) : nullptr;
  raw->psSetSamplers(0, 1, &sampler);
  raw->iaSetInputLayout(nullptr);
  context.setPrimitiveTopology(d3d::kTopologyTriangleList);
  // The draw below goes straight to the device context, so state set through the wrapper has to be
  // applied first.
  context.applyState();
  raw->draw(3, 0);
  if (program) program->end(context);
  // D3D11 does not let a texture be shader input and output target at once. Clearing the slot lets
  // the source, such as the reduced colour, be bound as a target again.
  d3d::ShaderResourceView* none = nullptr;
  raw->psSetShaderResources(0, 1, &none);
}

}  // namespace

// ---- Layer3D ----

void Layer3D::prepare(RenderContext& context, RenderCommand* head) {
  // Stencil is switched on here and off at the end of renderLate; LayerEffect3D's own prepare
  // leaves it untouched.
  context.setStencilEnable(true);
  prepareEntries(context, head, true);
}

void Layer3D::begin(RenderContext& context) {
  if (targetFlags_ & kBindTargets) {
    if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->setScreenTargets(context);
  }
  // Compares the text, not the pointer; a layer without a name uses the camera projection.
  const bool pre2D = name_ && std::strcmp(name_, "2D Pre") == 0;
  context.projection2DMode_ = pre2D ? ShaderManager::kProjectionContext2D : ShaderManager::kProjectionCamera;
  // The kept pointers lead into a frame's command buffer, so a count left from an earlier frame
  // would make renderLate follow stale entries.
  lateCount_ = 0;
}

void Layer3D::render(RenderContext& context, RenderCommand* head) {
  const std::uint32_t bits = screenBitsOf(context);
  for (RenderCommand* entry = head; entry; entry = entry->next) {
    // Late entries are set aside before the item and screen checks, which renderLate makes
    // instead. The list descends by key, so they form its tail.
    if (entry->key <= kLateKey) {
      if (lateCount_ < kLateCapacity) lateEntries_[lateCount_] = entry;
      // Counts on past the capacity: with three entries too many, lateCount_ ends at kLateCapacity
      // + 3, which tells renderLate that the array is incomplete.
      ++lateCount_;
      continue;
    }
    if (entry->item && passesScreenFilter(bits, *entry)) entry->item->Render(context);
  }
}

// Needs the head that render was given, since entries that did not fit the array are found by
// walking that list again.
void Layer3D::renderLate(RenderContext& context, RenderCommand* head) {
  const std::uint32_t bits = screenBitsOf(context);
  const auto draw = [&](RenderCommand* entry) {
    if (entry->item && passesScreenFilter(bits, *entry)) entry->item->Render(context);
  };
  const std::uint64_t kept = lateCount_ < kLateCapacity ? lateCount_ : kLateCapacity;
  for (std::uint64_t i = 0; i < kept; ++i) draw(lateEntries_[i]);
  if (lateCount_ > kLateCapacity) {
    // The rest were not kept: walk the list again past the ones drawn.
    std::uint64_t seen = 0;
    // Must use the same key test as render. The first kLateCapacity matches are skipped, including
    // those the screen filter rejected, because the array already held them.
    for (RenderCommand* entry = head; entry; entry = entry->next) {
      if (!(entry->key <= kLateKey)) continue;
      if (seen++ >= kLateCapacity) draw(entry);
    }
  }
  context.setStencilEnable(false);
}

// Restores the context projection whichever one begin chose, so the camera projection does not
// leak into later 2D drawing.
void Layer3D::end(RenderContext& context) {
  context.projection2DMode_ = ShaderManager::kProjectionContext2D;
  if (targetFlags_ & kUnbindTargets) unbindLayerTargets(context);
}

// ---- LayerEffect3D ----

void LayerEffect3D::prepare(RenderContext& context, RenderCommand* head) { prepareEntries(context, head, true); }

// Either pointer may be null when the caller wants one dimension only.
void LayerEffect3D::getRenderSize(float* width, float* height) const {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  if (width) *width = graphics ? static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed)) : 0.0f;
  if (height) *height = graphics ? static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed)) : 0.0f;
}

// ---- LayerEffectEx3D ----

LayerEffectEx3D::LayerEffectEx3D(const char* name, std::int32_t targetFlags) : LayerEffect3D(name, targetFlags) {
  recreateTarget();
}

void LayerEffectEx3D::recreateTarget() {
  // The old target goes first, so at size 0 the layer holds none instead of one of the wrong size.
  sceneCopy_.release();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  halfRenderSize(&width, &height);
  if (width > 0 && height > 0) sceneCopy_.createRenderTarget(width, height, kReducedFormat, 1);
}

// The scene copy comes before the base begin, because it binds its own target and viewport; the
// base then binds the screen's targets if the layer's flags ask for it.
void LayerEffectEx3D::begin(RenderContext& context) {
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(true, d3d::kComparisonAlways, true);
  bindLayerTargets(context, sceneCopy_.renderTargetView_, nullptr);
  setViewport(context, sceneCopy_.getWidth(), sceneCopy_.getHeight());
  context.setDepthEnable(false);
  const Screen* screen = screenOf(context);
  drawFullScreen(context, builtinProgram(kCopyProgram),
                 screen ? screen->getSubBufferView(Screen::kSceneBuffer) : nullptr);
  // Takes sceneCopy_ off the output so that it can be read as a texture afterwards.
  unbindLayerTargets(context);
  Layer3D::begin(context);
}

// ---- LayerReductionEffect3D ----

LayerReductionEffect3D::LayerReductionEffect3D(std::int32_t reductionIndex, const char* name,
                                               std::int32_t targetFlags)
    : LayerEffect3D(name, targetFlags), reductionIndex_(reductionIndex) {
  recreateTargets();
}

LayerReductionEffect3D::~LayerReductionEffect3D() {
  reducedColor_.release();
  reducedDepth_.release();
}

void LayerReductionEffect3D::getRenderSize(float* width, float* height) const {
  LayerEffect3D::getRenderSize(width, height);
  if (width) *width *= 0.5f;
  if (height) *height *= 0.5f;
}

void LayerReductionEffect3D::recreateTargets() {
  reducedColor_.release();
  reducedDepth_.release();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  halfRenderSize(&width, &height);
  if (width == 0 || height == 0) return;
  reducedColor_.createRenderTarget(width, height, kReducedFormat, 1);
  reducedDepth_.createDepth(width, height, 1, d3d::kFormatD24UnormS8Uint);
}

// Two passes: the scene depth is reduced first, then the entries are drawn against it at half
// size, so scene geometry still hides them. Late entries are only set aside here, not drawn into
// these targets.
void LayerReductionEffect3D::render(RenderContext& context, RenderCommand* head) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  halfRenderSize(&width, &height);
  context.setCullMode(d3d::kCullNone);
  // D3D11 writes depth only while the depth test is enabled, so the test stays on and always
  // passes, letting the triangle replace every depth value.
  context.setDepthState(true, d3d::kComparisonAlways, true);
  // The scene depth, reduced into the half-size depth target.
  bindLayerTargets(context, nullptr, reducedDepth_.depthStencilView_);
  setViewport(context, width, height);
  const Screen* screen = screenOf(context);
  drawFullScreen(context, builtinProgram(kDepthProgram), screen ? screen->getDepthCopyView() : nullptr);
  unbindLayerTargets(context);
  bindLayerTargets(context, reducedColor_.renderTargetView_, reducedDepth_.depthStencilView_);
  // Alpha 0 marks texels no entry touches as empty, which drawResult relies on.
  context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
  context.setBlendEnable(true);
  // Premultiplied blending: the result is source + target * (1 - alpha). A source of 0.5 with
  // alpha 0.5 over 0.2 gives 0.5 + 0.1 = 0.6.
  context.setBlendFunc(d3d::kBlendOne, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  // Entries are tested against the reduced depth but do not write it, so they do not hide one
  // another.
  context.setDepthState(true, d3d::kComparisonLessEqual, false);
  Layer3D::render(context, head);
  unbindLayerTargets(context);
}

// Call after render, with the destination target and viewport already bound, since neither is set
// here.
void LayerReductionEffect3D::drawResult(RenderContext& context) {
  context.setCullMode(d3d::kCullNone);
  context.setBlendEnable(true);
  // The colour already carries its alpha, so the source factor is one. An empty texel (0, 0, 0, 0)
  // adds nothing and keeps the destination whole.
  context.setBlendFunc(d3d::kBlendOne, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context.setBlendFuncAlpha(d3d::kBlendOne, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context.setDepthEnable(false);
  context.setStencilEnable(false);
  drawFullScreen(context, builtinProgram(kCopyProgram), reducedColor_.shaderResourceView_);
}

}  // namespace ovn
