/*
 * Collects fixed-function state changes as plain descriptors and turns them into Direct3D 11
 * objects as late as possible, just before a draw. The setters compare or store a value and raise
 * their group's dirty flag; applyState then lets the bound shader program upload its constants and
 * flushes the flagged groups. Targets, viewports and scissor rectangles skip this path and reach
 * the device context at once. Depth compare and write changes also pass through a rule that
 * depends on the layer being recorded, read from a table shared by every context. Named constant
 * blocks and data buffers are small linear lists searched by name pointer.
 */
#include "engine/render/device/render_context.h"

#include <atomic>

#include "engine/core/unicode_helper.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// Shared by the contexts of all recording threads, hence atomic. The pointer is borrowed: the
// table must outlive any depthTestAllowed call that may have loaded it.
std::atomic<const LayerOrder*> layerOrder{nullptr};

}  // namespace

// getDevice hands back a reference of its own, so the destructor releases both device_ and
// context_.
RenderContext::RenderContext(d3d::DeviceContext* context, Screen* screen) : context_(context), screen_(screen) {
  context_->addRef();
  context_->getDevice(&device_);
  setDefaults();
  // Without the interface annotation_ stays null, which the marker methods take as markers being
  // off.
  if (d3d::failed(context_->queryInterface(&annotation_))) annotation_ = nullptr;
}

RenderContext::~RenderContext() {
  d3d::releaseAndNull(annotation_);
  d3d::releaseAndNull(blendState_);
  d3d::releaseAndNull(rasterState_);
  d3d::releaseAndNull(depthState_);
  // Entries are normally unregistered by their users before this point; any
  // left over would otherwise keep their buffers alive for good.
  for (DataBuffer& entry : dataBuffers_) {
    // DataBuffer is a plain struct without a destructor, so clearing the list alone would not give
    // these references back.
    d3d::releaseAndNull(entry.buffer);
    d3d::releaseAndNull(entry.view);
  }
  dataBuffers_.clear();
  constantData_.clear();
  d3d::releaseAndNull(device_);
  d3d::releaseAndNull(context_);
}

// Resets only the descriptors and flags. The old state objects stay held until commitRenderStates
// replaces them, which the dirty flags force at the next draw.
void RenderContext::setDefaults() {
  blendDesc_ = d3d::BlendDesc{};
  rasterDesc_ = d3d::RasterizerDesc{};
  depthDesc_ = d3d::DepthStencilDesc{};
  stencilRef_ = 0;
  topology_ = d3d::kTopologyTriangleStrip;
  markAllDirty();
}

// clearState drops everything bound on the device context, so the remembered scissor count goes to
// 0 with it and every group must be sent again. The two overrides come after setDefaults, which
// would overwrite them, and need no flag because setDefaults has already marked all groups.
void RenderContext::reset() {
  context_->clearState();
  scissorCount_ = 0;
  setDefaults();
  blendDesc_.independentBlendEnable = true;
  rasterDesc_.frontCounterClockwise = true;
}

// The release store pairs with the acquire load in depthTestAllowed: a recording thread that sees
// the pointer also sees the table contents written before it was installed.
void RenderContext::setLayerOrder(const LayerOrder* order) { layerOrder.store(order, std::memory_order_release); }

// ---- Debug markers ----

void RenderContext::beginEvent(const char16_t* name) {
  if (annotation_) annotation_->beginEvent(name);
}

void RenderContext::beginEvent(const char* name) {
  if (!annotation_) return;
  // Zero-filled, so a null name still opens a marker with an empty text and the matching endEvent
  // stays balanced.
  char16_t wide[kMarkerNameCapacity] = {};
  if (name) {
    if (UnicodeHelper::instance_) {
      UnicodeHelper::instance_->utf8ToWide(wide, name, kMarkerNameCapacity);
    } else {
      // Without the converter only ASCII passes through unchanged.
      std::uint32_t i = 0;
      // Stops at 255 units to leave room for the terminator. Each non-ASCII byte becomes one
      // question mark, so a two-byte UTF-8 character gives two.
      for (; i + 1 < kMarkerNameCapacity && name[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        wide[i] = c < 0x80 ? static_cast<char16_t>(c) : u'?';
      }
      wide[i] = 0;
    }
  }
  annotation_->beginEvent(wide);
}

std::int32_t RenderContext::endEvent() { return annotation_ ? annotation_->endEvent() : 0; }

// ---- State commit ----

void RenderContext::applyState() {
  // Runs before the flush, so a render state changed inside commit still reaches this draw.
  if (shaderProgram_) shaderProgram_->commit(*this);
  commitRenderStates();
}

// Each flag is cleared even when creation failed, so a rejected descriptor is not retried on every
// draw; the group stays on the default state until it is marked again.
void RenderContext::commitRenderStates() {
  if (blendDirty_) {
    // Drops only the wrapper's reference; the device context keeps its own on the state object
    // while it is bound.
    d3d::releaseAndNull(blendState_);
    if (d3d::failed(device_->createBlendState(blendDesc_, &blendState_))) blendState_ = nullptr;
    static constexpr float kBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context_->omSetBlendState(blendState_, kBlendFactor, 0xFFFFFFFFu);
    blendDirty_ = 0;
  }
  if (rasterDirty_) {
    d3d::releaseAndNull(rasterState_);
    if (d3d::failed(device_->createRasterizerState(rasterDesc_, &rasterState_))) rasterState_ = nullptr;
    context_->rsSetState(rasterState_);
    rasterDirty_ = 0;
  }
  if (depthDirty_) {
    d3d::releaseAndNull(depthState_);
    if (d3d::failed(device_->createDepthStencilState(depthDesc_, &depthState_))) depthState_ = nullptr;
    // The stencil reference is not part of the descriptor but travels with this call, which is why
    // a change of the reference alone marks the depth group.
    context_->omSetDepthStencilState(depthState_, stencilRef_);
    depthDirty_ = 0;
  }
  if (topologyDirty_) {
    context_->iaSetPrimitiveTopology(topology_);
    topologyDirty_ = 0;
  }
}

void RenderContext::markAllDirty() {
  blendDirty_ = 1;
  rasterDirty_ = 1;
  depthDirty_ = 1;
  topologyDirty_ = 1;
}

// ---- Targets ----

void RenderContext::bindTargets() { context_->omSetRenderTargets(1, &colorTarget_, depthTarget_); }

void RenderContext::setRenderTargets(std::uint32_t count, d3d::RenderTargetView* const* views) {
  // The view is stored without a reference. A null one is still bound, as a single empty slot,
  // which unbinds the previous colour target and leaves the viewport as it was.
  colorTarget_ = (count > 0 && views) ? views[0] : nullptr;
  bindTargets();
  if (!colorTarget_) return;
  d3d::Resource* resource = nullptr;
  // getResource adds a reference, returned by the release at the end whatever the resource type
  // is.
  colorTarget_->getResource(&resource);
  if (!resource) return;
  if (resource->getType() == d3d::kResourceDimensionTexture2D) {
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
    d3d::Viewport viewport;
    viewport.width = static_cast<float>(desc.width);
    viewport.height = static_cast<float>(desc.height);
    context_->rsSetViewports(1, &viewport);
  }
  resource->release();
}

void RenderContext::setRenderTarget(d3d::RenderTargetView* view) { setRenderTargets(1, &view); }

void RenderContext::setTargets(std::uint32_t count, d3d::RenderTargetView* const* views,
                               d3d::DepthStencilView* depth) {
  // Stored first because setRenderTargets binds colour and depth together; the other order would
  // bind the previous depth target.
  depthTarget_ = depth;
  setRenderTargets(count, views);
}

void RenderContext::setColorTarget(std::uint32_t index, d3d::RenderTargetView* view) {
  if (index == 0) colorTarget_ = view;
  bindTargets();
}

void RenderContext::setDepthTarget(d3d::DepthStencilView* view) {
  depthTarget_ = view;
  bindTargets();
}

void RenderContext::clearColor(float r, float g, float b, float a) {
  if (!colorTarget_) return;
  const float color[4] = {r, g, b, a};
  context_->clearRenderTargetView(colorTarget_, color);
}

void RenderContext::clearDepth() {
  if (!depthTarget_) return;
  context_->clearDepthStencilView(depthTarget_, d3d::kClearDepth | d3d::kClearStencil, 1.0f, 0);
}

// ---- Blend group ----

bool RenderContext::setBlendEnable(bool enable) {
  // Skipping equal values avoids building a new state object for a redundant call. The return
  // value is the argument, not the previous setting.
  if (blendDesc_.renderTarget[0].blendEnable != enable) {
    blendDesc_.renderTarget[0].blendEnable = enable;
    blendDirty_ = 1;
  }
  return enable;
}

void RenderContext::setBlendFunc(std::uint32_t src, std::uint32_t dst, std::uint32_t op) {
  d3d::RenderTargetBlendDesc& target = blendDesc_.renderTarget[0];
  if (target.srcBlend == src && target.destBlend == dst && target.blendOp == op) return;
  target.srcBlend = src;
  target.destBlend = dst;
  target.blendOp = op;
  blendDirty_ = 1;
}

void RenderContext::setBlendFuncAlpha(std::uint32_t src, std::uint32_t dst, std::uint32_t op) {
  d3d::RenderTargetBlendDesc& target = blendDesc_.renderTarget[0];
  if (target.srcBlendAlpha == src && target.destBlendAlpha == dst && target.blendOpAlpha == op) return;
  target.srcBlendAlpha = src;
  target.destBlendAlpha = dst;
  target.blendOpAlpha = op;
  blendDirty_ = 1;
}

// Restricting leaves targets 4 to 7 as they were. Direct3D reads the masks past target 0 only
// while independent blending is on, as reset leaves it.
void RenderContext::restrictColorWrites(bool restrictWrites) {
  blendDesc_.renderTarget[0].renderTargetWriteMask = d3d::kColorWriteAll;
  blendDesc_.renderTarget[1].renderTargetWriteMask = d3d::kColorWriteAll;
  if (restrictWrites) {
    blendDesc_.renderTarget[2].renderTargetWriteMask = 0;
    blendDesc_.renderTarget[3].renderTargetWriteMask = 0;
  } else {
    for (std::uint32_t i = 2; i < d3d::kMaxRenderTargets; ++i) {
      blendDesc_.renderTarget[i].renderTargetWriteMask = d3d::kColorWriteAll;
    }
  }
  blendDirty_ = 1;
}

void RenderContext::setColorWriteMasks(std::uint8_t bits) {
  for (std::uint32_t i = 0; i < d3d::kMaxRenderTargets; ++i) {
    // For example, bits 0x05 lets targets 0 and 2 be written and masks off the other six.
    blendDesc_.renderTarget[i].renderTargetWriteMask = (bits >> i) & 1u ? d3d::kColorWriteAll : 0;
  }
  blendDirty_ = 1;
}

// ---- Rasterizer group ----

void RenderContext::setFillMode(std::uint32_t mode) {
  if (rasterDesc_.fillMode == mode) return;
  rasterDesc_.fillMode = mode;
  rasterDirty_ = 1;
}

void RenderContext::setCullMode(std::uint32_t mode) {
  if (rasterDesc_.cullMode == mode) return;
  rasterDesc_.cullMode = mode;
  rasterDirty_ = 1;
}

void RenderContext::setScissorEnable(bool enable) {
  if (rasterDesc_.scissorEnable == enable) return;
  rasterDesc_.scissorEnable = enable;
  rasterDirty_ = 1;
}

void RenderContext::setScissorRects(std::uint32_t count, const d3d::Rect* rects) {
  // A count of 20 stores and binds the first 16, so the saved copy matches what the device has.
  // Null rects count as none. The rectangles clip only while the rasterizer descriptor has
  // scissorEnable set.
  if (count > kMaxScissorRects) count = kMaxScissorRects;
  if (!rects) count = 0;
  for (std::uint32_t i = 0; i < count; ++i) scissorRects_[i] = rects[i];
  scissorCount_ = count;
  context_->rsSetScissorRects(count, rects);
}

// Needs room in out for the stored count, at most kMaxScissorRects; a null out just asks for the
// count.
std::uint32_t RenderContext::getScissorRects(d3d::Rect* out) const {
  if (out) {
    for (std::uint32_t i = 0; i < scissorCount_; ++i) out[i] = scissorRects_[i];
  }
  return scissorCount_;
}

void RenderContext::setDepthClipEnable(bool enable) {
  if (rasterDesc_.depthClipEnable == enable) return;
  rasterDesc_.depthClipEnable = enable;
  rasterDirty_ = 1;
}

void RenderContext::setDepthBias(std::int32_t bias, float slopeScaled, float clamp) {
  if (rasterDesc_.depthBias == bias && rasterDesc_.slopeScaledDepthBias == slopeScaled &&
      rasterDesc_.depthBiasClamp == clamp) {
    return;
  }
  rasterDesc_.depthBias = bias;
  rasterDesc_.slopeScaledDepthBias = slopeScaled;
  rasterDesc_.depthBiasClamp = clamp;
  rasterDirty_ = 1;
}

// ---- Depth-stencil group ----

void RenderContext::setDepthEnable(bool enable) {
  if (depthDesc_.depthEnable == enable) return;
  depthDesc_.depthEnable = enable;
  depthDirty_ = 1;
}

// The enable flag is stored in any layer; only the compare and the write mask go through the layer
// rule.
void RenderContext::setDepthState(bool enable, std::uint32_t func, bool write) {
  setDepthEnable(enable);
  setDepthFunc(func);
  setDepthWrite(write);
}

// The layer rule is applied when a setter is called, not at commit. Changing currentLayer_ later
// does not revisit the stored values, and a forced request is not remembered for a later layer.
void RenderContext::storeDepthChange(std::uint32_t func, std::uint32_t writeMask) {
  if (depthTestAllowed()) {
    depthDesc_.depthFunc = func;
    depthDesc_.depthWriteMask = writeMask;
  } else {
    depthDesc_.depthFunc = d3d::kComparisonAlways;
    depthDesc_.depthWriteMask = d3d::kDepthWriteMaskZero;
  }
  depthDirty_ = 1;
}

void RenderContext::setDepthFunc(std::uint32_t func) {
  // An equal value returns before the layer rule is consulted, so only a real change can trigger
  // the forcing.
  if (depthDesc_.depthFunc == func) return;
  storeDepthChange(func, depthDesc_.depthWriteMask);
}

void RenderContext::setDepthWrite(bool write) {
  // Compares with the stored mask, which may be a forced zero: asking for writes again in such a
  // layer goes through the rule again and stays off.
  const bool stored = depthDesc_.depthWriteMask == d3d::kDepthWriteMaskAll;
  if (stored == write) return;
  storeDepthChange(depthDesc_.depthFunc, write ? d3d::kDepthWriteMaskAll : d3d::kDepthWriteMaskZero);
}

void RenderContext::setStencilEnable(bool enable) {
  if (depthDesc_.stencilEnable == enable) return;
  depthDesc_.stencilEnable = enable;
  depthDirty_ = 1;
}

void RenderContext::setStencilFunc(std::uint32_t func) {
  if (depthDesc_.frontFace.stencilFunc == func) return;
  depthDesc_.frontFace.stencilFunc = func;
  depthDirty_ = 1;
}

void RenderContext::setStencilOps(const d3d::DepthStencilOpDesc& front, const d3d::DepthStencilOpDesc& back) {
  if (depthDesc_.frontFace == front && depthDesc_.backFace == back) return;
  depthDesc_.frontFace = front;
  depthDesc_.backFace = back;
  depthDirty_ = 1;
}

void RenderContext::setStencilMasks(std::uint8_t read, std::uint8_t write, std::uint8_t ref) {
  if (depthDesc_.stencilReadMask == read && depthDesc_.stencilWriteMask == write && stencilRef_ == ref) return;
  depthDesc_.stencilReadMask = read;
  depthDesc_.stencilWriteMask = write;
  stencilRef_ = ref;
  depthDirty_ = 1;
}

void RenderContext::setStencilRef(std::uint32_t ref) {
  if (stencilRef_ == ref) return;
  stencilRef_ = ref;
  depthDirty_ = 1;
}

// With reference 0x05 and bits 0x03, setting gives 0x07, while clearing changes nothing because
// bit 1 is not set; both return 0x01. Clearing bits 0x01 instead gives 0x04.
std::uint32_t RenderContext::setStencilRefBits(bool set, std::uint32_t bits) {
  const std::uint32_t previous = stencilRef_;
  const bool allSet = (previous & bits) == bits;
  if (set && !allSet) {
    stencilRef_ = previous | bits;
    depthDirty_ = 1;
  } else if (!set && allSet && bits != 0) {
    stencilRef_ = previous & ~bits;
    depthDirty_ = 1;
  }
  return bits & previous;
}

bool RenderContext::depthTestAllowed() const {
  const LayerOrder* order = layerOrder.load(std::memory_order_acquire);
  // With no table or no current layer the answer is no, so depth changes made then are forced. The
  // null check also keeps a missing row's null element from matching below.
  if (!order || !currentLayer_) return false;
  if (currentLayer_ == order->elementOfRow(kRowShadow) || currentLayer_ == order->elementOfRow(kRowOffsetShadow)) {
    return true;
  }
  // Compares places in the render order, not row ids, with both ends included. If rows 6 and 31
  // sat at positions 10 and 40, a layer at 25 or 40 would pass and one at 41 would not.
  const std::int16_t position = order->positionOf(currentLayer_);
  const std::int16_t first = order->positionOf(order->elementOfRow(kRowDepthClear));
  const std::int16_t last = order->positionOf(order->elementOfRow(kRow2D3DObjectTop));
  return first <= position && position <= last;
}

void RenderContext::setPrimitiveTopology(std::uint32_t topology) {
  if (topology_ == topology) return;
  topology_ = topology;
  topologyDirty_ = 1;
}

// ---- Named constant blocks ----

void RenderContext::bindConstantData(const char* name, const void* data, std::uint64_t size) {
  // Keeps only the pointers, so name and data must stay valid until the block is unbound. A name
  // already present is not replaced: the lookup returns the earliest entry.
  constantData_.push(ConstantData{name, data, size});
}

const void* RenderContext::findConstantData(const char* name, std::uint64_t* size) const {
  for (const ConstantData& entry : constantData_) {
    // Compares addresses, not text: callers must use the same string object for binding and
    // lookup.
    if (entry.name != name) continue;
    if (size) *size = entry.size;
    return entry.data;
  }
  return nullptr;
}

const void* RenderContext::findConstantData(const char* name) const { return findConstantData(name, nullptr); }

void RenderContext::unbindConstantData(const char* name) {
  // Compacts in place, then trims the tail. Removing A from A, B, A, C moves B and C to slots 0
  // and 1 and drops the last two entries. kept never passes i, so no unread entry is overwritten.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < constantData_.count(); ++i) {
    if (constantData_[i].name != name) constantData_[kept++] = constantData_[i];
  }
  while (constantData_.count() > kept) constantData_.eraseAt(constantData_.count() - 1);
}

// ---- Named data buffers ----

const RenderContext::DataBuffer* RenderContext::findDataBuffer(const char* name) const {
  // The returned pointer points into the list and is good only until an entry is added or removed.
  for (const DataBuffer& entry : dataBuffers_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::uint32_t RenderContext::registerDataBuffer(const char* name, d3d::Buffer* buffer,
                                                d3d::ShaderResourceView* view) {
  // Reusing the entry keeps each name in the list at most once, which unregisterDataBuffer relies
  // on when it stops at the first match.
  DataBuffer* entry = const_cast<DataBuffer*>(findDataBuffer(name));
  if (!entry) {
    dataBuffers_.push(DataBuffer{name, nullptr, nullptr, 0});
    entry = &dataBuffers_[dataBuffers_.count() - 1];
  }
  // Reference the new objects before releasing the old ones: they may be the
  // same.
  if (buffer) buffer->addRef();
  if (view) view->addRef();
  d3d::releaseAndNull(entry->buffer);
  d3d::releaseAndNull(entry->view);
  entry->buffer = buffer;
  entry->view = view;
  // A null buffer leaves the name registered with size 0.
  entry->byteWidth = 0;
  if (buffer) {
    d3d::BufferDesc desc;
    buffer->getDesc(&desc);
    entry->byteWidth = desc.byteWidth;
  }
  return entry->byteWidth;
}

// The result is borrowed: no reference is added, so it may die once the name is registered again
// or unregistered.
d3d::Buffer* RenderContext::getDataBuffer(const char* name) const {
  const DataBuffer* entry = findDataBuffer(name);
  return entry ? entry->buffer : nullptr;
}

d3d::ShaderResourceView* RenderContext::getDataBufferView(const char* name) const {
  const DataBuffer* entry = findDataBuffer(name);
  return entry ? entry->view : nullptr;
}

std::uint32_t RenderContext::getDataBufferSize(const char* name) const {
  const DataBuffer* entry = findDataBuffer(name);
  // 0 means either an unknown name or an entry without a buffer.
  return entry ? entry->byteWidth : 0;
}

void RenderContext::unregisterDataBuffer(const char* name) {
  for (std::uint32_t i = 0; i < dataBuffers_.count(); ++i) {
    if (dataBuffers_[i].name != name) continue;
    // The references must go before eraseAt, which removes the only record of them.
    d3d::releaseAndNull(dataBuffers_[i].buffer);
    d3d::releaseAndNull(dataBuffers_[i].view);
    dataBuffers_.eraseAt(i);
    return;
  }
}

}  // namespace ovn
