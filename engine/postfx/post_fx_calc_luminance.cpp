/*
 * Shrinks a scene picture to a tiny grid, turns that grid into the length of a drawn line and
 * reads the line's pixel count back in a later frame. Each call of render first polls the oldest
 * query through readBack, then draws the levels in order, each reading the one before, and last
 * issues a new query. queries_ is a ring: a non-null slot is a measurement in flight, owned by
 * this class until its answer arrives. Since readBack alone stores luminance_, a skipped or failed
 * measurement leaves the last value standing.
 */
#include "engine/postfx/post_fx_calc_luminance.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;
namespace shaders = postfx_shaders;

namespace {

constexpr std::uint32_t kLevelFormat = d3d::kFormatR16Float;
constexpr std::uint32_t kLineFormat = 62;  // R8_UINT
constexpr std::uint32_t kSmallest = 16;
// Indexed by Slot, so the order must follow that enum.
constexpr const char* kFxCalcLuminancePairTags[LuminanceShader::kSlotCount] = {"LUM LOG", "LUM SCALE", "LUM CALC"};
// Samples per unit of luminance: the line covers L x 1024 of its 2048 pixels.
constexpr float kSamplesPerUnit = 1024.0f;

// Gives 0 x 0 without a graphics context; callers take a zero side as no size.
void fxCalcLuminanceRenderSize(std::uint32_t* width, std::uint32_t* height) {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  *width = graphics ? graphics->renderWidth_.load(std::memory_order_relaxed) : 0;
  *height = graphics ? graphics->renderHeight_.load(std::memory_order_relaxed) : 0;
}

// Also raises smaller values: a side of 50 quartered is 12 and becomes 16.
std::uint32_t atLeast16(std::uint32_t v) { return v <= kSmallest ? kSmallest : v; }

}  // namespace

// ---- LuminanceShader ----

LuminanceShader::LuminanceShader() : wvp_(unitQuadTransform()), projection_(m::matrixIdentity()) {
  // Without a render size the projection stays the identity; drawLevel sets it anew for each
  // target anyway.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  fxCalcLuminanceRenderSize(&width, &height);
  if (width > 0 && height > 0) {
    projection_ = m::orthoOffCenter(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  }
}

LuminanceShader::~LuminanceShader() {
  for (d3d::Query*& query : queries_) d3d::releaseAndNull(query);
  releaseTargets();
  for (PostShader*& pair : pairs_) postfx::releasePair(pair);
}

// A side that has reached 16 stays there while the other still shrinks. For 1920 x 1080 the levels
// are 960 x 540, 240 x 135, 60 x 33 and 16 x 16, the last from 15 x 8. Halving and then quartering
// brings even the largest 32-bit side to 16 within 15 levels, so kMaxLevels never cuts the chain
// short.
std::uint32_t LuminanceShader::levelSizes(std::uint32_t renderWidth, std::uint32_t renderHeight,
                                          std::uint32_t* widths, std::uint32_t* heights, std::uint32_t capacity) {
  if (renderWidth == 0 || renderHeight == 0) return 0;
  std::uint32_t count = 0;
  std::uint32_t w = atLeast16(renderWidth / 2);
  std::uint32_t h = atLeast16(renderHeight / 2);
  while (count < capacity) {
    widths[count] = w;
    heights[count] = h;
    ++count;
    if (w == kSmallest && h == kSmallest) break;
    w = atLeast16(w / 4);
    h = atLeast16(h / 4);
  }
  return count;
}

bool LuminanceShader::setUp() {
  if (ready_) return true;
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    vertexLists_[i].clear();
    pixelLists_[i].clear();
  }
  // CALC gets no parameters: its vertex shader works from the last level, which render binds to
  // the vertex stage.
  for (Slot slot : {kLog, kScale}) {
    vertexLists_[slot].add("wvp", 16, &wvp_);
    vertexLists_[slot].add("sampleOffset", 2, sampleOffset_);
  }
  shaders::registerPostFxKernels();
  const ShaderBytecode code[kSlotCount][2] = {
      {shaders::shaderBytecode(shaders::Shader::LuminanceVs), shaders::shaderBytecode(shaders::Shader::LuminanceLogPs)},
      {shaders::shaderBytecode(shaders::Shader::LuminanceVs), shaders::shaderBytecode(shaders::Shader::LuminanceScalePs)},
      {shaders::shaderBytecode(shaders::Shader::LuminanceCalcVs),
       shaders::shaderBytecode(shaders::Shader::LuminanceCalcPs)}};
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    if (!postfx::createPair(pairs_[i], kFxCalcLuminancePairTags[i], memory::getCurrentAllocator(), code[i][0],
                            code[i][1]))
      return false;
  }
  if (!createTargets() || !create()) return false;
  ready_ = true;
  return true;
}

// The levels live in one raw block, so each is destroyed by hand before the block goes. A level
// count of zero makes render return early.
void LuminanceShader::releaseTargets() {
  if (levels_) {
    for (std::uint32_t i = 0; i < levelCount_; ++i) levels_[i].~TextureSurface();
    memory::release(levels_);
    levels_ = nullptr;
  }
  levelCount_ = 0;
  line_.release();
}

bool LuminanceShader::createTargets() {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  fxCalcLuminanceRenderSize(&width, &height);
  std::uint32_t widths[kMaxLevels];
  std::uint32_t heights[kMaxLevels];
  const std::uint32_t count = levelSizes(width, height, widths, heights, kMaxLevels);
  if (count == 0) return false;
  void* block = memory::allocateAlignedFrom(alignof(TextureSurface), sizeof(TextureSurface) * count, "Lum Texture",
                                            memory::getDefaultAllocator());
  if (!block) return false;
  levels_ = static_cast<TextureSurface*>(block);
  // Every level is constructed before any target is made, so releaseTargets can destroy all of
  // them even when a creation below fails.
  for (std::uint32_t i = 0; i < count; ++i) new (&levels_[i]) TextureSurface();
  levelCount_ = count;
  bool made = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The call stands left of made so that one failure doesn't keep the remaining levels from
    // being created.
    made = levels_[i].createRenderTarget(widths[i], heights[i], kLevelFormat, 1) && made;
  }
  return line_.createRenderTarget(kLineWidth, 1, kLineFormat, 1) && made;
}

bool LuminanceShader::recreateTargets() {
  // The release must come first, as createTargets overwrites levels_ with a new block.
  releaseTargets();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  fxCalcLuminanceRenderSize(&width, &height);
  if (width > 0 && height > 0) {
    projection_ = m::orthoOffCenter(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  }
  return createTargets();
}

std::uint32_t LuminanceShader::queriesInFlight() const {
  std::uint32_t count = 0;
  for (const d3d::Query* query : queries_) count += query ? 1 : 0;
  return count;
}

// Takes at most one answer per call, oldest first. While the answer is pending or the call fails,
// the query and readIndex_ stay as they are and the next frame asks again.
void LuminanceShader::readBack() {
  d3d::Query*& query = queries_[readIndex_];
  if (!query) return;
  GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::DeviceContext* immediate = graphics ? graphics->getImmediateContext() : nullptr;
  if (!immediate) return;
  std::uint64_t samples = 0;
  if (immediate->getData(query, &samples, sizeof(samples), 0) != d3d::kOk) return;
  // 512 samples give 0.5, and a full line of 2048 gives 2.0. Relaxed order is enough because no
  // other data is published with this value.
  luminance_.store(static_cast<float>(samples) / kSamplesPerUnit, std::memory_order_relaxed);
  // Nulling the slot is what marks it free for render to write.
  d3d::releaseAndNull(query);
  readIndex_ = (readIndex_ + 1) % kQueryCount;
}

void LuminanceShader::drawLevel(RenderContext& context, std::uint32_t slot, const TextureSurface& target,
                                d3d::ShaderResourceView* input) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  PostShader* pair = pairs_[slot];
  const std::uint32_t w = target.getWidth();
  const std::uint32_t h = target.getHeight();
  if (!device || !pair || !target.renderTargetView_ || w == 0 || h == 0) return;
  device->setRenderTargets(context, target.renderTargetView_, nullptr);
  // The scale is applied before the projection: the point (1, 1) becomes (w, h) and then (1, -1)
  // in clip space, the lower right corner of the target.
  projection_ = m::orthoOffCenter(0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, -1.0f, 1.0f);
  m::Matrix4 size = m::matrixIdentity();
  size.row[0].x = static_cast<float>(w);
  size.row[1].y = static_cast<float>(h);
  wvp_ = m::matrixMultiply(size, projection_);
  pair->bind(context, quadLayout_);
  pair->copyParams(context, vertexLists_[slot].entries(), pixelLists_[slot].entries());
  context.getContext()->psSetShaderResources(0, 1, &input);
  postfx::bindLinearClamp(context, 1);
  draw(context, pair);
  // Each level is a target in one pass and an input in the next, and Direct3D 11 doesn't allow
  // both at once, so both bindings are cleared after the draw.
  postfx::unbindPixelResources(context, 1);
  device->unbindRenderTargets(context);
}

void LuminanceShader::render(RenderContext& context, d3d::ShaderResourceView* input) {
  if (!ready_ || levelCount_ == 0) return;
  context.setBlendEnable(false);
  // Polling comes before the check for a full ring, so a slot freed now can be used in the same
  // frame. Equal indices mean full if the slot holds a query and empty if it is null.
  readBack();
  // All three measurements are still in flight: this frame measures nothing.
  if (queries_[writeIndex_] && writeIndex_ == readIndex_) return;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  fxCalcLuminanceRenderSize(&width, &height);
  sampleOffset_[0] = width ? 1.0f / static_cast<float>(width) : 0.0f;
  sampleOffset_[1] = height ? 1.0f / static_cast<float>(height) : 0.0f;
  drawLevel(context, kLog, levels_[0], input);
  for (std::uint32_t i = 1; i < levelCount_; ++i) {
    const std::uint32_t w = levels_[i - 1].getWidth();
    const std::uint32_t h = levels_[i - 1].getHeight();
    // One texel of the level being read, not of the one being drawn: reading 800 x 450 gives 1 /
    // 800 and 1 / 450.
    sampleOffset_[0] = w ? 1.0f / static_cast<float>(w) : 0.0f;
    sampleOffset_[1] = h ? 1.0f / static_cast<float>(h) : 0.0f;
    drawLevel(context, kScale, levels_[i], levels_[i - 1].shaderResourceView_);
  }

  // CALC: the line, counted by an occlusion query.
  GraphicsDevice* device = GraphicsDevice::getInstance();
  d3d::Device* d3dDevice = GraphicsContext::currentDevice();
  PostShader* calc = pairs_[kCalc];
  if (!device || !d3dDevice || !calc || !line_.renderTargetView_) return;
  d3d::Query* query = nullptr;
  // Without a query the line isn't drawn and writeIndex_ stays, so the ring keeps no gap.
  if (d3d::failed(d3dDevice->createQuery(d3d::QueryDesc{d3d::kQueryOcclusion, 0}, &query)) || !query) return;
  d3d::DeviceContext* dc = context.getContext();
  // Only the line may be drawn between begin and end, since an occlusion query counts every sample
  // that passes in between.
  dc->begin(query);
  device->setRenderTargets(context, line_.renderTargetView_, nullptr);
  calc->bind(context, nullptr);
  d3d::ShaderResourceView* last = levels_[levelCount_ - 1].shaderResourceView_;
  dc->vsSetShaderResources(0, 1, &last);
  d3d::SamplerState* sampler = device->getSampler(3);
  dc->vsSetSamplers(0, 1, &sampler);
  calc->commit(context);
  // Pending state is applied before the direct calls below, which set the layout and topology past
  // the RenderContext. With no input layout, the two vertices carry no vertex buffer data. Marking
  // everything dirty afterwards keeps later draws from relying on state these calls replaced.
  context.applyState();
  dc->iaSetInputLayout(nullptr);
  dc->iaSetPrimitiveTopology(d3d::kTopologyLineList);
  dc->draw(2, 0);
  context.markAllDirty();
  d3d::ShaderResourceView* none = nullptr;
  // drawLevel clears only pixel stage inputs, so the last level must be unbound from the vertex
  // stage here before it becomes a target again next frame.
  dc->vsSetShaderResources(0, 1, &none);
  device->unbindRenderTargets(context);
  dc->end(query);
  // After three writes with no answer the indices go 0, 1, 2 and back to 0, where the slot is
  // still taken and render skips measuring.
  queries_[writeIndex_] = query;
  writeIndex_ = (writeIndex_ + 1) % kQueryCount;
}

// ---- PostFxCalcLuminance ----

PostFxCalcLuminance::PostFxCalcLuminance() {
  void* block = memory::allocateAlignedFrom(alignof(LuminanceShader), sizeof(LuminanceShader), "LUMN SHADER",
                                            memory::getCurrentAllocator());
  // With no memory shader_ stays null and Render does nothing; after a failed setUp the shader's
  // own render returns at once.
  if (!block) return;
  shader_ = new (block) LuminanceShader();
  shader_->setUp();
}

PostFxCalcLuminance::~PostFxCalcLuminance() {
  if (!shader_) return;
  shader_->~LuminanceShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void PostFxCalcLuminance::Render(RenderContext& context) {
  if (!shader_) return;
  context.beginEvent(u"PostFxCalcLuminance");
  const Screen* screen = context.getScreen();
  d3d::ShaderResourceView* input = nullptr;
  // Without a screen the input stays null, yet render is still called, so answers of earlier
  // queries are still collected.
  if (screen) input = screen->getSubBufferView(screen->subBufferWritten_[0] ? 0 : 1);
  shader_->render(context, input);
  context.endEvent();
}

}  // namespace ovn
