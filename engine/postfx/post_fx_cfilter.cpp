/*
 * Turns a masked image into a trail that carries over between frames, using six square targets and
 * six draws. Set-up registers the addresses of the shader object's fields in parameter lists, so a
 * pass uses what those fields hold when it runs. The effect object copies the settings, writes
 * them into the shader object just before drawing, and the passes then run as a chain, each after
 * the first reading the target written before it. The last two passes close a loop through target
 * 5, which one frame leaves for the next.
 */
#include "engine/postfx/post_fx_cfilter.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace shaders = postfx_shaders;

namespace {

constexpr const char* kTag = "CFILTER SHADER";
// One triangle that covers the whole -1 to 1 square: its long edge is the line x + y = 2, which
// just touches the corner (1, 1). What lies outside the square is clipped.
constexpr float kTriangle[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
constexpr std::uint16_t kTriangleIndices[3] = {0, 1, 2};
constexpr d3d::InputElementDesc kTriangleLayout[1] = {
    {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0}};

ShaderBytecode code(shaders::Shader shader) { return shaders::shaderBytecode(shader); }

}  // namespace

// ---- CFilterShader ----

CFilterShader::CFilterShader(std::uint32_t size)
    : wvp_(unitQuadTransform()),
      projection_(postfx::targetProjection(size, size)),
      texelSize_{size ? 1.0f / static_cast<float>(size) : 0.0f, size ? 1.0f / static_cast<float>(size) : 0.0f},
      size_(size) {}

CFilterShader::~CFilterShader() {
  for (PostShader*& shader : shaders_) postfx::releasePair(shader);
  for (TextureSurface& target : targets_) target.release();
  releaseTriangle();
}

// Can be called again after a failure, because ready_ is set only at the end and the targets and
// triangle objects that already exist are kept.
bool CFilterShader::setUp() {
  if (ready_) return true;
  for (std::uint32_t slot = 0; slot < kPairCount; ++slot) {
    // Emptied first, so that a second attempt does not register the same parameters twice.
    vertexLists_[slot].clear();
    pixelLists_[slot].clear();
    // Relies on the order of Slot: kBlurX, kCut and kKeep are drawn by quadPass and need the
    // transform, while kTrail and kCopy are drawn by trianglePass and get no vertex parameters.
    if (slot <= kKeep) {
      vertexLists_[slot].add("wvp", 16, &wvp_);
      vertexLists_[slot].add("texelSize", 2, texelSize_);
    }
  }
  pixelLists_[kKeep].add("Glowness2", 1, &glowness2_);
  pixelLists_[kTrail].add("ClampValue", 1, &clampValue_);
  pixelLists_[kTrail].add("GlowBright", 1, &glowBright_);
  pixelLists_[kTrail].add("TrailDrop", 1, &trailDrop_);
  pixelLists_[kCopy].add("exposure", 2, exposure_);

  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  if (!heap) return false;
  shaders::registerPostFxKernels();
  // The rows are indexed by Slot, so both must change together. The last two rows share one vertex
  // shader, which lets a single input layout serve both triangle passes.
  const ShaderBytecode pairs[kPairCount][2] = {
      {code(shaders::Shader::CFilterBlurXVs), code(shaders::Shader::CFilterBlurXPs)},
      {code(shaders::Shader::CFilterBlurYVs), code(shaders::Shader::CFilterCutPs)},
      {code(shaders::Shader::CFilterGlowVs), code(shaders::Shader::CFilterKeepPs)},
      {code(shaders::Shader::CFilterTriangleVs), code(shaders::Shader::CFilterTrailPs)},
      {code(shaders::Shader::CFilterTriangleVs), code(shaders::Shader::CFilterCopyPs)}};
  for (std::uint32_t slot = 0; slot < kPairCount; ++slot) {
    if (!postfx::createPair(shaders_[slot], kTag, heap, pairs[slot][0], pairs[slot][1])) return false;
  }
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    TextureSurface& target = targets_[i];
    if (target.renderTargetView_) continue;
    // A size of 0 ends set-up here; the constructor only keeps it from dividing by zero in
    // texelSize_.
    if (!(size_ > 0 && target.createRenderTarget(size_, size_, kTargetFormat, 1))) return false;
    // The trail blend reads target 5 (and the glow targets 3 and 4 follow
    // it) before any pass has written them.
    if (i >= 3) postfx::clearAtCreation(target);
  }
  if (!create()) return false;
  ready_ = true;
  // Makes the first render clear targets 0 to 2 in place of drawing.
  writeSetting(clearPending_, true);
  return true;
}

// Makes only what is missing, and leaves either all three triangle objects or none.
bool CFilterShader::create() {
  if (!PostFxResource::create()) return false;
  // Each vertex is two floats, so the stride is 8 bytes, matching the single R32G32 element of
  // kTriangleLayout.
  if (!triangleVertices_) triangleVertices_ = GraphicsDevice::createVertexBuffer(kTriangle, 2 * sizeof(float), 3);
  if (!triangleIndices_) triangleIndices_ = GraphicsDevice::createIndexBuffer16(kTriangleIndices, 3);
  if (!triangleLayout_) {
    // Direct3D 11 checks an input layout against a vertex shader's input signature, so the
    // bytecode must be that of the shader the triangle passes use.
    const ShaderBytecode vs = code(shaders::Shader::CFilterTriangleVs);
    triangleLayout_ = GraphicsDevice::createInputLayout(kTriangleLayout, 1, vs.data, vs.size);
  }
  if (triangleVertices_ && triangleIndices_ && triangleLayout_) return true;
  releaseTriangle();
  return false;
}

// Also runs after a partly failed create, when some of the pointers are null. Nulling them
// afterwards lets create build them again.
void CFilterShader::releaseTriangle() {
  GraphicsDevice::destroyVertexBuffer(triangleVertices_);
  GraphicsDevice::releaseIndexBuffer(triangleIndices_);
  GraphicsDevice::releaseInputLayout(triangleLayout_);
  triangleVertices_ = nullptr;
  triangleIndices_ = nullptr;
  triangleLayout_ = nullptr;
}

bool CFilterShader::clearPending() const { return readSetting(clearPending_); }

// Only raises the flag; the clearing waits for the next render, which has the context. Several
// requests before that render count as one.
void CFilterShader::requestClear() { writeSetting(clearPending_, true); }

void CFilterShader::quadPass(RenderContext& context, Slot slot, std::uint32_t target, d3d::ShaderResourceView* color,
                             d3d::ShaderResourceView* mask) {
  d3d::ShaderResourceView* inputs[2] = {color, mask};
  // wvp_ is shared by the quad slots and read through their lists, so it must be set before
  // runPass.
  wvp_ = postfx::quadTransform(size_, size_);
  postfx::runPass(context, *this, ready_ ? shaders_[slot] : nullptr, targets_[target].renderTargetView_,
                  vertexLists_[slot], pixelLists_[slot], {inputs, mask ? 2u : 1u});
}

// Draws without the base quad, so it sets the target, resources, buffers and layout itself. A null
// second input means that one resource is bound and later unbound.
void CFilterShader::trianglePass(RenderContext& context, Slot slot, std::uint32_t target, d3d::ShaderResourceView* first,
                                 d3d::ShaderResourceView* second) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device || !targets_[target].renderTargetView_) return;
  device->setRenderTargets(context, targets_[target].renderTargetView_, nullptr);
  PostShader* pair = ready_ ? shaders_[slot] : nullptr;
  if (pair && pair->isCreated()) {
    d3d::ShaderResourceView* inputs[2] = {first, second};
    const std::uint32_t count = second ? 2 : 1;
    pair->bind(context, triangleLayout_);
    pair->copyParams(context, vertexLists_[slot].entries(), pixelLists_[slot].entries());
    context.getContext()->psSetShaderResources(0, count, inputs);
    postfx::bindLinearClamp(context, count);
    pair->commit(context);
    GraphicsDevice::setVertexBuffers(context, triangleVertices_);
    GraphicsDevice::setIndexBuffer(context, triangleIndices_, d3d::kFormatR16Uint);
    GraphicsDevice::setInputLayout(context, triangleLayout_);
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 3);
    // kTrail reads target 5 and the next pass draws into it. Direct3D 11 does not let a texture be
    // bound for reading and writing at once, so the inputs are dropped here.
    postfx::unbindPixelResources(context, count);
  }
  // Outside the if, because the target was set even when the pair could not draw.
  device->unbindRenderTargets(context);
}

void CFilterShader::render(RenderContext& context, d3d::ShaderResourceView* source) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  // Old and new trail are combined in the kTrail shader, which takes both as inputs, not by the
  // blend stage.
  context.setBlendEnable(false);
  if (readSetting(clearPending_)) {
    for (std::uint32_t i = 0; i < 3; ++i) {
      if (!targets_[i].renderTargetView_) continue;
      device->setRenderTargets(context, targets_[i].renderTargetView_, nullptr);
      context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
      device->unbindRenderTargets(context);
    }
    writeSetting(clearPending_, false);
    return;
  }
  context.beginEvent(u"CFilterShader::Render()");
  quadPass(context, kBlurX, 0, source, nullptr);
  quadPass(context, kCut, 1, targets_[0].shaderResourceView_, source);
  quadPass(context, kBlurX, 2, targets_[1].shaderResourceView_, nullptr);
  quadPass(context, kKeep, 3, targets_[2].shaderResourceView_, source);
  // The result goes to target 4 because target 5 is an input of this draw; the copy then moves it
  // to 5 for the next frame.
  trianglePass(context, kTrail, 4, targets_[3].shaderResourceView_, targets_[5].shaderResourceView_);
  trianglePass(context, kCopy, 5, targets_[4].shaderResourceView_, nullptr);
  context.endEvent();
}

// ---- PostFxCFilter ----

PostFxCFilter::PostFxCFilter(std::uint32_t size) {
  void* block =
      memory::allocateAlignedFrom(alignof(CFilterShader), sizeof(CFilterShader), kTag, memory::getDefaultAllocator());
  if (block) {
    // Built in place in allocated memory, so the destructor must call ~CFilterShader itself before
    // giving the block back.
    shader_ = new (block) CFilterShader(size);
    // The result is not kept: until ready_ is set, the passes are given no shader pair.
    shader_->setUp();
  }
  constructed_ = true;
}

PostFxCFilter::~PostFxCFilter() {
  if (!shader_) return;
  shader_->~CFilterShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxCFilter::prepareFrame(const RenderConfig& config) {
  glowBright_ = postfx::finiteOr(readSetting(config.glowBright), 0.6f);
  trailDrop_ = postfx::finiteOr(readSetting(config.trailDrop), 0.8f);
  glowness2_ = postfx::finiteOr(readSetting(config.glowness2), 2.5f);
  clampValue_ = postfx::finiteOr(readSetting(config.cutoff), 0.9f);
}

void PostFxCFilter::Render(RenderContext& context) {
  if (!constructed_ || !shader_) return;
  context.beginEvent(u"PostFxCFilter");
  // The pixel lists point at these shader fields, so they must be filled before render. This also
  // replaces the different starting values that CFilterShader gives them.
  shader_->glowBright_ = glowBright_;
  shader_->trailDrop_ = trailDrop_;
  shader_->glowness2_ = glowness2_;
  shader_->clampValue_ = clampValue_;
  const Screen* screen = context.getScreen();
  shader_->render(context, screen ? screen->getSubBufferView(Screen::kMaskBuffer) : nullptr);
  context.endEvent();
}

// The pointer refers to a member of the shader object and ends with it. It is returned even when
// setUp failed, so the surface may have no views.
const TextureSurface* PostFxCFilter::getTrailTarget() const {
  return constructed_ && shader_ ? &shader_->target(5) : nullptr;
}

void PostFxCFilter::requestClear() {
  if (shader_) shader_->requestClear();
}

}  // namespace ovn
