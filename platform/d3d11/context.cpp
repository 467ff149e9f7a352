// Device contexts of the stand-in: state, draws and their records, maps,
// copies, clears, queries, markers and command lists.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/record_log.h"

namespace platform::d3d11::impl {
namespace {

constexpr std::uint32_t kKeepAll = 0xFFFFFFFFu;

BoundBuffer boundBuffer(BufferImpl* buffer, std::uint32_t stride, std::uint32_t offset, bool hash) {
  BoundBuffer b;
  if (buffer == nullptr) return b;
  b.id = buffer->id();
  b.version = buffer->version();
  if (hash) b.hash = buffer->contentHash();
  b.stride = stride;
  b.offset = offset;
  return b;
}

template <class View>
BoundView boundView(View* view, bool hash) {
  BoundView v;
  if (view == nullptr) return v;
  v.id = view->id();
  v.resourceId = view->core->resourceId;
  v.version = view->core->version();
  if (hash) v.hash = view->core->contentHash();
  return v;
}

// A draw record in the log: this head, then per stage its constant
// buffers, views and samplers, then vertex buffers, viewports, scissors,
// targets, unordered-access views and the open markers' name ids.
struct DrawHead {
  std::uint64_t sequence;
  std::uint64_t recordedOn;
  DrawKind kind;
  std::uint32_t count;
  std::uint32_t instanceCount;
  std::uint32_t start;
  std::int32_t baseVertex;
  std::uint32_t startInstance;
  std::uint32_t groups[3];
  std::uint64_t inputLayoutId;
  BoundBuffer indexBuffer;
  std::uint32_t indexFormat;
  std::uint32_t topology;
  std::uint64_t blendStateId;
  BlendDesc blend;
  float blendFactor[4];
  std::uint32_t sampleMask;
  std::uint64_t depthStencilStateId;
  DepthStencilDesc depthStencil;
  std::uint32_t stencilRef;
  std::uint64_t rasterizerStateId;
  RasterizerDesc rasterizer;
  BoundView depthTarget;
  std::uint64_t shaderId[kStageCount];
  std::uint32_t kernelId[kStageCount];
  std::uint16_t constantBuffers[kStageCount];
  std::uint16_t resources[kStageCount];
  std::uint16_t samplers[kStageCount];
  std::uint16_t vertexBuffers;
  std::uint16_t viewports;
  std::uint16_t scissors;
  std::uint16_t renderTargets;
  std::uint16_t unorderedAccess;
  std::uint16_t markers;
};

template <class T>
struct SlotEntry {
  std::uint32_t slot;
  T what;
};

struct MarkerEntry {
  std::uint64_t sequence;
  MarkerKind kind;
  std::uint32_t nameId;
};

template <class T>
void readSlots(ByteReader& in, std::uint32_t count, Slots<T>* out) {
  out->reserve(count);
  for (std::uint32_t i = 0; i < count && !in.failed(); ++i) {
    const auto e = in.get<SlotEntry<T>>();
    out->emplace_back(e.slot, e.what);
  }
}

template <class T>
void readArray(ByteReader& in, std::uint32_t count, std::vector<T>* out) {
  out->reserve(count);
  for (std::uint32_t i = 0; i < count && !in.failed(); ++i) out->push_back(in.get<T>());
}

std::uint32_t nameHash(std::u16string_view name) {
  std::uint32_t h = 2166136261u;
  for (char16_t c : name) {
    h ^= static_cast<std::uint32_t>(c);
    h *= 16777619u;
  }
  return h;
}

// A whole-resource view, whose clear can wait until the bytes are needed.
bool coversWholeResource(const ViewCore& v) {
  const ResourceCore& c = *v.core;
  if (c.dimension == kResourceDimensionBuffer || v.range.firstMip != 0 || v.range.mipCount != c.mipLevels ||
      v.range.firstSlice != 0) {
    return false;
  }
  return v.range.sliceCount == (c.dimension == kResourceDimensionTexture3D ? c.depth : c.arraySize) &&
         (c.dimension != kResourceDimensionTexture3D || c.mipLevels == 1);
}

bool replacesEveryBit(const codec::TexelPattern& pattern) {
  for (std::uint32_t b = 0; b < pattern.bytes; ++b) {
    if (pattern.mask[b] != 0xFF) return false;
  }
  return true;
}

// The pointers a recorded call holds, for its replay.
template <class T>
std::vector<T*> rawPointers(const std::vector<Ref<T>>& held) {
  std::vector<T*> raw(held.size());
  for (std::size_t i = 0; i < held.size(); ++i) raw[i] = held[i].get();
  return raw;
}

bool validTopology(std::uint32_t t) { return t <= 5 || (t >= 10 && t <= 13) || (t >= 33 && t <= 64); }

std::u16string copyName(const char16_t* name) { return name == nullptr ? std::u16string() : std::u16string(name); }

// Bytes per addressable unit of a texture subresource row: texels, or 4 x 4
// blocks for block-compressed formats.
std::uint32_t unitBytes(std::uint32_t format) {
  if (isBlockCompressed(format)) return rowPitch(format, 4);
  return bitsPerPixel(format) / 8u;
}
std::uint32_t unitSize(std::uint32_t format) { return isBlockCompressed(format) ? 4u : 1u; }

// A region of a subresource, in units (texels or blocks); buffers in bytes.
struct Region {
  std::uint32_t x = 0, y = 0, z = 0;
  std::uint32_t width = 0, height = 0, depth = 0;
};

// Converts a texel box of subresource l into units; false when it leaves the
// subresource or cuts blocks.
bool boxToRegion(const ResourceCore& c, const SubresourceLayout& l, const Box& box, Region* r) {
  if (box.left > box.right || box.top > box.bottom || box.front > box.back) return false;
  if (c.dimension == kResourceDimensionBuffer) {
    if (box.right > c.width) return false;
    *r = Region{box.left, 0, 0, box.right - box.left, 1, 1};
    return true;
  }
  if (box.right > l.width || box.bottom > l.height || box.back > l.depth) return false;
  const std::uint32_t u = unitSize(c.format);
  if (u > 1) {
    const auto aligned = [u](std::uint32_t v, std::uint32_t edge) { return v % u == 0 || v == edge; };
    if (box.left % u != 0 || box.top % u != 0 || !aligned(box.right, l.width) || !aligned(box.bottom, l.height)) {
      return false;
    }
  }
  r->x = box.left / u;
  r->y = box.top / u;
  r->z = box.front;
  r->width = (box.right - box.left + u - 1) / u;
  r->height = (box.bottom - box.top + u - 1) / u;
  r->depth = box.back - box.front;
  return true;
}

Box wholeBox(const ResourceCore& c, const SubresourceLayout& l) {
  Box b;
  b.right = c.dimension == kResourceDimensionBuffer ? c.width : l.width;
  b.bottom = c.dimension == kResourceDimensionBuffer ? 1 : l.height;
  b.back = c.dimension == kResourceDimensionBuffer ? 1 : l.depth;
  return b;
}

// Byte offset of unit (x, y, z) of subresource l.
std::uint64_t unitOffset(const ResourceCore& c, const SubresourceLayout& l, std::uint32_t x, std::uint32_t y,
                         std::uint32_t z) {
  if (c.dimension == kResourceDimensionBuffer) return x;
  return l.offset + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch +
         static_cast<std::uint64_t>(x) * unitBytes(c.format);
}

std::uint64_t regionRowBytes(const ResourceCore& c, const Region& r) {
  return c.dimension == kResourceDimensionBuffer ? r.width
                                                 : static_cast<std::uint64_t>(r.width) * unitBytes(c.format);
}

}  // namespace

// ---------------------------------------------------------------------------
// The context lock of the immediate context.

class ContextImpl::Guard {
public:
  explicit Guard(ContextImpl& c) : c_(c) {
    if (c_.immediate_) c_.enterUser();
  }
  ~Guard() {
    if (c_.immediate_) c_.leaveUser();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

private:
  ContextImpl& c_;
};

void ContextImpl::enterUser() {
  DeviceImpl* device = device_;
  const std::thread::id me = std::this_thread::get_id();
  // Two threads inside the immediate context at once is only allowed with
  // multithread protection on; the lock serialises them either way.
  if (!device->multithreadProtected.load(std::memory_order_relaxed)) {
    const std::thread::id user = user_.load(std::memory_order_acquire);
    if (user != std::thread::id() && user != me) {
      device->addError("immediate context used by two threads at once without multithread protection");
    }
  }
  device->contextMutex.lock();
  if (userDepth_++ == 0) user_.store(me, std::memory_order_release);
}

void ContextImpl::leaveUser() {
  if (--userDepth_ == 0) user_.store(std::thread::id(), std::memory_order_release);
  device_->contextMutex.unlock();
}


// ---------------------------------------------------------------------------
// Marker names.

MarkerNames::MarkerNames() : names_{u"(name not kept)"}, table_(64, 0) {}

std::uint32_t MarkerNames::find(const char16_t* name) const {
  const std::u16string_view wanted = name != nullptr ? name : u"";
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = nameHash(wanted) & mask;; i = (i + 1) & mask) {
    const std::uint32_t id = table_[i];
    if (id == 0) return 0;
    if (names_[id] == wanted) return id;
  }
}

std::uint32_t MarkerNames::intern(const char16_t* name) {
  const std::uint32_t known = find(name);
  if (known != 0) return known;
  if (names_.size() > kMaxNames) return 0;
  if ((names_.size() + 1) * 2 > table_.size()) {
    std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
    for (std::uint32_t id = 1; id < names_.size(); ++id) {
      for (std::size_t i = nameHash(names_[id]) & (bigger.size() - 1);; i = (i + 1) & (bigger.size() - 1)) {
        if (bigger[i] == 0) {
          bigger[i] = id;
          break;
        }
      }
    }
    table_ = std::move(bigger);
  }
  const std::u16string_view text = name != nullptr ? name : u"";
  const auto id = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(text);
  for (std::size_t i = nameHash(text) & (table_.size() - 1);; i = (i + 1) & (table_.size() - 1)) {
    if (table_[i] == 0) {
      table_[i] = id;
      break;
    }
  }
  return id;
}

const std::u16string& MarkerNames::name(std::uint32_t id) const { return names_[id < names_.size() ? id : 0]; }

// ---------------------------------------------------------------------------
// Annotation tear-off.

std::uint32_t AnnotationImpl::addRef() { return owner_->addRef(); }
std::uint32_t AnnotationImpl::release() { return owner_->release(); }
Result AnnotationImpl::queryInterface(InterfaceId id, Unknown** out) { return owner_->queryInterface(id, out); }
std::int32_t AnnotationImpl::beginEvent(const char16_t* name) { return owner_->markerBegin(name); }
std::int32_t AnnotationImpl::endEvent() { return owner_->markerEnd(); }
void AnnotationImpl::setMarker(const char16_t* name) { owner_->markerSet(name); }
bool AnnotationImpl::getStatus() { return true; }

// ---------------------------------------------------------------------------
// Lifetime.

ContextImpl::ContextImpl(DeviceImpl* device, bool immediate, bool offersV1, bool offersAnnotation)
    : device_(device),
      immediate_(immediate),
      offersV1_(offersV1),
      offersAnnotation_(offersAnnotation),
      annotation_(this) {
  if (immediate_) scratch_.reserve(4096);
  if (!immediate_) {
    retainDevice(device_);
    childCreated(device_);
  }
}

ContextImpl::~ContextImpl() {
  resetState();
  commands_.clear();
  listDiscards_.clear();
  deferredMaps_.clear();
  if (!immediate_) {
    childDestroyed(device_);
    releaseDevice(device_);
  }
}

std::uint32_t ContextImpl::addRef() {
  if (immediate_) return device_->addRef();
  return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t ContextImpl::release() {
  if (immediate_) return device_->release();
  const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

std::uint32_t ContextImpl::currentRefs() const {
  return immediate_ ? device_->currentRefs() : refs_.load(std::memory_order_acquire);
}

Result ContextImpl::queryInterface(InterfaceId id, Unknown** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Unknown* answer = nullptr;
  if (id == InterfaceId::Unknown || id == InterfaceId::DeviceContext) {
    answer = static_cast<DeviceContext*>(this);
  } else if (id == InterfaceId::DeviceContext1 && offersV1_) {
    answer = static_cast<DeviceContext1*>(this);
  } else if (id == InterfaceId::UserDefinedAnnotation && offersAnnotation_) {
    answer = &annotation_;
  }
  if (answer == nullptr) return kNoInterface;
  addRef();
  *out = answer;
  return kOk;
}

void ContextImpl::getDevice(Device** out) {
  if (out == nullptr) return;
  device_->addRef();
  *out = device_;
}

void ContextImpl::dropBindings() {
  Guard guard(*this);
  resetState();
}

void ContextImpl::resetState() { state_.clear(); }

void ContextImpl::record(Command command) { commands_.push_back(std::move(command)); }

void ContextImpl::error(const std::string& message) { device_->addError(message); }

// ---------------------------------------------------------------------------
// Input assembly.

void ContextImpl::iaSetInputLayout(InputLayout* layout) {
  Guard guard(*this);
  state_.inputLayout = implOf<InputLayoutImpl>(layout);
  if (!immediate_) record([l = Ref<InputLayout>(layout)](ContextImpl& t) { t.iaSetInputLayout(l.get()); });
}

void ContextImpl::iaSetVertexBuffers(std::uint32_t startSlot, std::uint32_t count, Buffer* const* buffers,
                                     const std::uint32_t* strides, const std::uint32_t* offsets) {
  Guard guard(*this);
  if (static_cast<std::uint64_t>(startSlot) + count > kInputSlotCount) {
    error("iaSetVertexBuffers: slots past 31");
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    BufferImpl* b = implOf<BufferImpl>(buffers != nullptr ? buffers[i] : nullptr);
    if (b != nullptr && (b->bindFlags & kBindVertexBuffer) == 0) {
      error("iaSetVertexBuffers: buffer without the vertex-buffer bind flag bound as null");
      b = nullptr;
    }
    state_.vertexBuffers.set(startSlot + i, b);
    state_.strides[startSlot + i] = strides != nullptr ? strides[i] : 0;
    state_.offsets[startSlot + i] = offsets != nullptr ? offsets[i] : 0;
  }
  if (!immediate_) {
    std::vector<Ref<Buffer>> held(count);
    for (std::uint32_t i = 0; i < count; ++i) held[i] = state_.vertexBuffers.get(startSlot + i);
    std::vector<std::uint32_t> heldStrides(state_.strides + startSlot, state_.strides + startSlot + count);
    std::vector<std::uint32_t> heldOffsets(state_.offsets + startSlot, state_.offsets + startSlot + count);
    record([startSlot, held = std::move(held), heldStrides = std::move(heldStrides),
            heldOffsets = std::move(heldOffsets)](ContextImpl& t) {
      const std::vector<Buffer*> raw = rawPointers(held);
      t.iaSetVertexBuffers(startSlot, static_cast<std::uint32_t>(raw.size()), raw.data(), heldStrides.data(),
                           heldOffsets.data());
    });
  }
}

void ContextImpl::iaSetIndexBuffer(Buffer* buffer, std::uint32_t format, std::uint32_t offset) {
  Guard guard(*this);
  BufferImpl* core = implOf<BufferImpl>(buffer);
  if (core != nullptr) {
    if ((core->bindFlags & kBindIndexBuffer) == 0) {
      error("iaSetIndexBuffer: buffer without the index-buffer bind flag bound as null");
      buffer = nullptr;
      core = nullptr;
    } else if (format != kFormatR16Uint && format != kFormatR32Uint) {
      error("iaSetIndexBuffer: index format must be 57 or 42");
      return;
    }
  }
  state_.indexBuffer = core;
  state_.indexFormat = format;
  state_.indexOffset = offset;
  if (!immediate_) {
    record([b = Ref<Buffer>(buffer), format, offset](ContextImpl& t) { t.iaSetIndexBuffer(b.get(), format, offset); });
  }
}

void ContextImpl::iaSetPrimitiveTopology(std::uint32_t topology) {
  Guard guard(*this);
  if (!validTopology(topology)) {
    error("iaSetPrimitiveTopology: unknown topology");
    return;
  }
  state_.topology = topology;
  if (!immediate_) record([topology](ContextImpl& t) { t.iaSetPrimitiveTopology(topology); });
}

// ---------------------------------------------------------------------------
// Shader stages.

void ContextImpl::setShader(Stage stage, DeviceChild* shader, std::uint32_t wantedStage) {
  Guard guard(*this);
  const ShaderCore* core = shaderCoreOf(shader);
  if (shader != nullptr && (core == nullptr || core->blob->stage != wantedStage)) {
    error("set shader: object is not a shader of this stage");
    return;
  }
  StageState& to = state_.stages[stage];
  to.shader = shader;
  to.shaderCore = core;
  to.shaderId = core != nullptr ? core->objectId : 0;
  if (!immediate_) {
    record([stage, wantedStage, s = Ref<DeviceChild>(shader)](ContextImpl& t) {
      t.setShader(stage, s.get(), wantedStage);
    });
  }
}

void ContextImpl::vsSetShader(VertexShader* shader) { setShader(kVs, shader, kStageVertex); }
void ContextImpl::psSetShader(PixelShader* shader) { setShader(kPs, shader, kStagePixel); }
void ContextImpl::gsSetShader(GeometryShader* shader) { setShader(kGs, shader, kStageGeometry); }
void ContextImpl::csSetShader(ComputeShader* shader) { setShader(kCs, shader, kStageCompute); }

namespace {

// Bind flag a buffer needs for a constant-buffer slot (views and samplers
// need none).
bool bindable(const BufferImpl* buffer) { return (buffer->bindFlags & kBindConstantBuffer) != 0; }
bool bindable(const ShaderResourceViewImpl*) { return true; }
bool bindable(const SamplerImpl*) { return true; }

}  // namespace

template <class T, class Impl, std::size_t N>
void ContextImpl::setSlots(SlotTable<Impl, N>& slots, std::uint32_t start, std::uint32_t count, T* const* items,
                           const char* what, void (ContextImpl::*replay)(Stage, std::uint32_t, std::uint32_t, T* const*),
                           Stage stage) {
  Guard guard(*this);
  if (static_cast<std::uint64_t>(start) + count > N) {
    error(std::string(what) + ": slots past the last one");
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    Impl* item = implOf<Impl>(items != nullptr ? items[i] : nullptr);
    if (item != nullptr && !bindable(item)) {
      error(std::string(what) + ": buffer without the constant-buffer bind flag bound as null");
      item = nullptr;
    }
    slots.set(start + i, item);
  }
  if (!immediate_) {
    std::vector<Ref<T>> held(count);
    for (std::uint32_t i = 0; i < count; ++i) held[i] = slots.get(start + i);
    record([stage, start, held = std::move(held), replay](ContextImpl& t) {
      const std::vector<T*> raw = rawPointers(held);
      (t.*replay)(stage, start, static_cast<std::uint32_t>(raw.size()), raw.data());
    });
  }
}

void ContextImpl::setConstantBuffers(Stage stage, std::uint32_t start, std::uint32_t count, Buffer* const* buffers) {
  setSlots(state_.stages[stage].constantBuffers, start, count, buffers, "set constant buffers",
           &ContextImpl::setConstantBuffers, stage);
}

void ContextImpl::setShaderResources(Stage stage, std::uint32_t start, std::uint32_t count,
                                     ShaderResourceView* const* views) {
  setSlots(state_.stages[stage].resources, start, count, views, "set shader resources",
           &ContextImpl::setShaderResources, stage);
}

void ContextImpl::setSamplers(Stage stage, std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) {
  setSlots(state_.stages[stage].samplers, start, count, samplers, "set samplers", &ContextImpl::setSamplers, stage);
}

void ContextImpl::vsSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) { setConstantBuffers(kVs, s, n, b); }
void ContextImpl::psSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) { setConstantBuffers(kPs, s, n, b); }
void ContextImpl::gsSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) { setConstantBuffers(kGs, s, n, b); }
void ContextImpl::csSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) { setConstantBuffers(kCs, s, n, b); }
void ContextImpl::vsSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setShaderResources(kVs, s, n, v);
}
void ContextImpl::psSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setShaderResources(kPs, s, n, v);
}
void ContextImpl::gsSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setShaderResources(kGs, s, n, v);
}
void ContextImpl::csSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setShaderResources(kCs, s, n, v);
}
void ContextImpl::vsSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) { setSamplers(kVs, s, n, p); }
void ContextImpl::psSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) { setSamplers(kPs, s, n, p); }
void ContextImpl::gsSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) { setSamplers(kGs, s, n, p); }
void ContextImpl::csSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) { setSamplers(kCs, s, n, p); }

void ContextImpl::csSetUnorderedAccessViews(std::uint32_t start, std::uint32_t count,
                                            UnorderedAccessView* const* views, const std::uint32_t* initialCounts) {
  Guard guard(*this);
  if (static_cast<std::uint64_t>(start) + count > kUnorderedAccessSlots) {
    error("csSetUnorderedAccessViews: slots past 7");
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    UnorderedAccessViewImpl* view = implOf<UnorderedAccessViewImpl>(views != nullptr ? views[i] : nullptr);
    const std::uint32_t counter = initialCounts != nullptr ? initialCounts[i] : kKeepAll;
    if (immediate_ && view != nullptr && counter != kKeepAll) view->uavCounter = counter;
    state_.computeUavs.set(start + i, view);
  }
  if (!immediate_) {
    std::vector<Ref<UnorderedAccessView>> held(count);
    for (std::uint32_t i = 0; i < count; ++i) held[i] = state_.computeUavs.get(start + i);
    std::vector<std::uint32_t> counters(count, kKeepAll);
    if (initialCounts != nullptr) std::copy(initialCounts, initialCounts + count, counters.begin());
    record([start, held = std::move(held), counters = std::move(counters)](ContextImpl& t) {
      const std::vector<UnorderedAccessView*> raw = rawPointers(held);
      t.csSetUnorderedAccessViews(start, static_cast<std::uint32_t>(raw.size()), raw.data(), counters.data());
    });
  }
}

// ---------------------------------------------------------------------------
// Rasterizer and output merger.

void ContextImpl::rsSetViewports(std::uint32_t count, const Viewport* viewports) {
  Guard guard(*this);
  if (count > kViewportSlots || (count > 0 && viewports == nullptr)) {
    error("rsSetViewports: more than 16 viewports");
    return;
  }
  state_.viewportCount = count;
  for (std::uint32_t i = 0; i < kViewportSlots; ++i) state_.viewports[i] = i < count ? viewports[i] : Viewport{};
  if (!immediate_) {
    std::vector<Viewport> copy(viewports, viewports + count);
    record([copy = std::move(copy)](ContextImpl& t) {
      t.rsSetViewports(static_cast<std::uint32_t>(copy.size()), copy.data());
    });
  }
}

void ContextImpl::rsSetScissorRects(std::uint32_t count, const Rect* rects) {
  Guard guard(*this);
  if (count > kViewportSlots || (count > 0 && rects == nullptr)) {
    error("rsSetScissorRects: more than 16 rectangles");
    return;
  }
  state_.scissorCount = count;
  for (std::uint32_t i = 0; i < kViewportSlots; ++i) state_.scissors[i] = i < count ? rects[i] : Rect{};
  if (!immediate_) {
    std::vector<Rect> copy(rects, rects + count);
    record([copy = std::move(copy)](ContextImpl& t) {
      t.rsSetScissorRects(static_cast<std::uint32_t>(copy.size()), copy.data());
    });
  }
}

void ContextImpl::rsSetState(RasterizerState* state) {
  Guard guard(*this);
  state_.rasterizer = implOf<RasterizerImpl>(state);
  if (!immediate_) record([s = Ref<RasterizerState>(state)](ContextImpl& t) { t.rsSetState(s.get()); });
}

void ContextImpl::rsGetViewports(std::uint32_t* count, Viewport* out) {
  Guard guard(*this);
  if (count == nullptr) return;
  if (out == nullptr) {
    *count = state_.viewportCount;
    return;
  }
  const std::uint32_t n = std::min(*count, state_.viewportCount);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = state_.viewports[i];
  *count = n;
}

void ContextImpl::omSetRenderTargets(std::uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) {
  omSetRenderTargetsAndUnorderedAccessViews(count, views, depth, 0, kKeepAll, nullptr, nullptr);
}

void ContextImpl::omSetRenderTargetsAndUnorderedAccessViews(std::uint32_t rtvCount, RenderTargetView* const* views,
                                                            DepthStencilView* depth, std::uint32_t uavStart,
                                                            std::uint32_t uavCount,
                                                            UnorderedAccessView* const* uavs,
                                                            const std::uint32_t* initialCounts) {
  Guard guard(*this);
  const bool keepTargets = rtvCount == kKeepAll;
  const bool keepUavs = uavCount == kKeepAll;
  if ((!keepTargets && rtvCount > kMaxRenderTargets) ||
      (!keepUavs && (static_cast<std::uint64_t>(uavStart) + uavCount > kUnorderedAccessSlots ||
                     (!keepTargets && uavCount > 0 && uavStart < rtvCount)))) {
    error("omSetRenderTargets: slot counts out of range");
    return;
  }
  if (!keepTargets) {
    // Bound targets must agree in size; the runtime reports a mismatch.
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    auto check = [&](const Unknown* v) {
      ViewCore* vc = viewCoreOf(v);
      if (vc == nullptr || vc->core->dimension == kResourceDimensionBuffer) return;
      const SubresourceLayout& l = vc->core->layouts[vc->range.firstMip];
      if (w == 0) {
        w = l.width;
        h = l.height;
      } else if (w != l.width || h != l.height) {
        error("omSetRenderTargets: targets of different sizes");
      }
    };
    for (std::uint32_t i = 0; i < rtvCount; ++i) check(views != nullptr ? views[i] : nullptr);
    check(depth);
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) {
      state_.renderTargets.set(i, implOf<RenderTargetViewImpl>(i < rtvCount && views != nullptr ? views[i] : nullptr));
    }
    state_.depthTarget = implOf<DepthStencilViewImpl>(depth);
  }
  if (!keepUavs) {
    for (std::uint32_t i = 0; i < kUnorderedAccessSlots; ++i) {
      const bool inRange = i >= uavStart && i < uavStart + uavCount;
      UnorderedAccessViewImpl* view =
          implOf<UnorderedAccessViewImpl>(inRange && uavs != nullptr ? uavs[i - uavStart] : nullptr);
      const std::uint32_t counter = inRange && initialCounts != nullptr ? initialCounts[i - uavStart] : kKeepAll;
      if (immediate_ && view != nullptr && counter != kKeepAll) view->uavCounter = counter;
      state_.outputUavs.set(i, view);
    }
  }
  if (!immediate_) {
    std::vector<Ref<RenderTargetView>> targets;
    if (!keepTargets) {
      for (std::uint32_t i = 0; i < rtvCount; ++i) targets.emplace_back(state_.renderTargets.get(i));
    }
    std::vector<Ref<UnorderedAccessView>> heldUavs;
    std::vector<std::uint32_t> counters;
    if (!keepUavs) {
      for (std::uint32_t i = 0; i < uavCount; ++i) heldUavs.emplace_back(state_.outputUavs.get(uavStart + i));
      counters.assign(uavCount, kKeepAll);
      if (initialCounts != nullptr) std::copy(initialCounts, initialCounts + uavCount, counters.begin());
    }
    record([rtvCount, targets = std::move(targets), heldDepth = Ref<DepthStencilView>(depth), uavStart, uavCount,
            heldUavs = std::move(heldUavs), counters = std::move(counters)](ContextImpl& t) {
      const std::vector<RenderTargetView*> rawTargets = rawPointers(targets);
      const std::vector<UnorderedAccessView*> rawUavs = rawPointers(heldUavs);
      t.omSetRenderTargetsAndUnorderedAccessViews(rtvCount, rawTargets.data(), heldDepth.get(), uavStart, uavCount,
                                                  rawUavs.data(), counters.empty() ? nullptr : counters.data());
    });
  }
}

void ContextImpl::omSetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask) {
  Guard guard(*this);
  state_.blend = implOf<BlendImpl>(state);
  for (int i = 0; i < 4; ++i) state_.blendFactor[i] = blendFactor != nullptr ? blendFactor[i] : 1.0f;
  state_.sampleMask = sampleMask;
  if (!immediate_) {
    record([s = Ref<BlendState>(state), f = std::array<float, 4>{state_.blendFactor[0], state_.blendFactor[1],
                                                               state_.blendFactor[2], state_.blendFactor[3]},
            sampleMask](ContextImpl& t) { t.omSetBlendState(s.get(), f.data(), sampleMask); });
  }
}

void ContextImpl::omSetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef) {
  Guard guard(*this);
  state_.depthStencil = implOf<DepthStencilImpl>(state);
  state_.stencilRef = stencilRef;
  if (!immediate_) {
    record([s = Ref<DepthStencilState>(state), stencilRef](ContextImpl& t) {
      t.omSetDepthStencilState(s.get(), stencilRef);
    });
  }
}

void ContextImpl::omGetRenderTargets(std::uint32_t count, RenderTargetView** views, DepthStencilView** depth) {
  Guard guard(*this);
  if (views != nullptr) {
    for (std::uint32_t i = 0; i < count && i < kMaxRenderTargets; ++i) views[i] = addRefTo(state_.renderTargets.get(i));
  }
  if (depth != nullptr) *depth = addRefTo(state_.depthTarget.get());
}

// ---------------------------------------------------------------------------
// Draws.

void ContextImpl::recordDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                             std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups) {
  const bool isDispatch = kind == DrawKind::Dispatch;
  if (isDispatch && !state_.stages[kCs].shader) error("dispatch without a compute shader");
  if (!isDispatch && !state_.stages[kVs].shader) error("draw without a vertex shader");
  const bool indexed = kind == DrawKind::DrawIndexed || kind == DrawKind::DrawIndexedInstanced;
  if (indexed && !state_.indexBuffer) error("indexed draw without an index buffer");

  ++sequence_;
  ++records.drawCount;
  if (!isDispatch) {
    for (QueryImpl* q : activeQueries_) q->samples += static_cast<std::uint64_t>(count) * instances;
  }
  const RecordLevel level = device_->recordLevel.load(std::memory_order_relaxed);
  if (level == RecordLevel::Off) return;
  // Each name counts a draw once, however deep it is nested in itself.
  for (std::size_t i = 0; i < openEvents_.size(); ++i) {
    const std::uint32_t id = openEvents_[i];
    if (id == 0 || std::find(openEvents_.begin(), openEvents_.begin() + static_cast<std::ptrdiff_t>(i), id) !=
                       openEvents_.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    ++records.drawsInMarker[id];
  }
  if (level == RecordLevel::Full) encodeDraw(kind, count, instances, start, baseVertex, startInstance, groups);
}

void ContextImpl::followBudget() {
  const std::size_t budget = device_->logBudget.load(std::memory_order_relaxed);
  if (records.draws.budget() == budget) return;
  records.draws.setBudget(budget);
  records.markers.setBudget(budget);
}

void ContextImpl::encodeDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                             std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups) {
  const bool hash = device_->hashContents.load(std::memory_order_relaxed);
  const bool isDispatch = kind == DrawKind::Dispatch;
  DrawHead h{};
  h.sequence = sequence_;
  h.recordedOn = replaySource_ != 0 ? replaySource_ : id();
  h.kind = kind;
  h.count = count;
  h.instanceCount = instances;
  h.start = start;
  h.baseVertex = baseVertex;
  h.startInstance = startInstance;
  if (groups != nullptr) std::copy(groups, groups + 3, h.groups);
  h.inputLayoutId = state_.inputLayout ? state_.inputLayout->id() : 0;
  h.indexBuffer = boundBuffer(state_.indexBuffer.get(), 0, state_.indexOffset, hash);
  h.indexFormat = state_.indexFormat;
  h.topology = state_.topology;
  h.blendStateId = state_.blend ? state_.blend->id() : 0;
  h.blend = state_.blend ? state_.blend->desc() : BlendDesc{};
  std::copy(state_.blendFactor, state_.blendFactor + 4, h.blendFactor);
  h.sampleMask = state_.sampleMask;
  h.depthStencilStateId = state_.depthStencil ? state_.depthStencil->id() : 0;
  h.depthStencil = state_.depthStencil ? state_.depthStencil->desc() : DepthStencilDesc{};
  h.stencilRef = state_.stencilRef;
  h.rasterizerStateId = state_.rasterizer ? state_.rasterizer->id() : 0;
  h.rasterizer = state_.rasterizer ? state_.rasterizer->desc() : RasterizerDesc{};
  h.depthTarget = boundView(state_.depthTarget.get(), hash);

  // The head goes first; its counts are known once the tables are written,
  // so it is written again over its place at the end.
  ByteWriter out(&scratch_);
  out.put(h);
  const auto views = [&out, hash](const auto& table) {
    table.forEach([&](std::uint32_t slot, auto* view) { out.put(SlotEntry<BoundView>{slot, boundView(view, hash)}); });
    return static_cast<std::uint16_t>(table.count());
  };
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    const StageState& from = state_.stages[s];
    h.shaderId[s] = from.shaderId;
    h.kernelId[s] = from.shaderCore != nullptr ? from.shaderCore->blob->kernelId : 0;
    from.constantBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
      out.put(SlotEntry<BoundBuffer>{slot, boundBuffer(buffer, 0, 0, hash)});
    });
    h.constantBuffers[s] = static_cast<std::uint16_t>(from.constantBuffers.count());
    h.resources[s] = views(from.resources);
    from.samplers.forEach(
        [&](std::uint32_t slot, SamplerImpl* sampler) { out.put(SlotEntry<std::uint64_t>{slot, sampler->id()}); });
    h.samplers[s] = static_cast<std::uint16_t>(from.samplers.count());
  }
  state_.vertexBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
    out.put(SlotEntry<BoundBuffer>{slot, boundBuffer(buffer, state_.strides[slot], state_.offsets[slot], hash)});
  });
  h.vertexBuffers = static_cast<std::uint16_t>(state_.vertexBuffers.count());
  out.putBytes(state_.viewports, state_.viewportCount * sizeof(Viewport));
  h.viewports = static_cast<std::uint16_t>(state_.viewportCount);
  out.putBytes(state_.scissors, state_.scissorCount * sizeof(Rect));
  h.scissors = static_cast<std::uint16_t>(state_.scissorCount);
  h.renderTargets = views(state_.renderTargets);
  h.unorderedAccess = views(isDispatch ? state_.computeUavs : state_.outputUavs);
  out.putBytes(openEvents_.data(), openEvents_.size() * sizeof(std::uint32_t));
  h.markers = static_cast<std::uint16_t>(openEvents_.size());
  std::memcpy(scratch_.data(), &h, sizeof h);

  followBudget();
  std::uint8_t* at = records.draws.append(scratch_.size(), &records.lastDraw);
  if (at != nullptr) std::memcpy(at, scratch_.data(), scratch_.size());
}

DrawRecord ContextImpl::decodeDraw(const std::uint8_t* bytes, std::size_t size) const {
  DrawRecord r;
  ByteReader in(bytes, size);
  const auto h = in.get<DrawHead>();
  r.sequence = h.sequence;
  r.recordedOn = h.recordedOn;
  r.kind = h.kind;
  r.count = h.count;
  r.instanceCount = h.instanceCount;
  r.start = h.start;
  r.baseVertex = h.baseVertex;
  r.startInstance = h.startInstance;
  std::copy(h.groups, h.groups + 3, r.groups);
  r.inputLayoutId = h.inputLayoutId;
  r.indexBuffer = h.indexBuffer;
  r.indexFormat = h.indexFormat;
  r.topology = h.topology;
  r.blendStateId = h.blendStateId;
  r.blend = h.blend;
  std::copy(h.blendFactor, h.blendFactor + 4, r.blendFactor);
  r.sampleMask = h.sampleMask;
  r.depthStencilStateId = h.depthStencilStateId;
  r.depthStencil = h.depthStencil;
  r.stencilRef = h.stencilRef;
  r.rasterizerStateId = h.rasterizerStateId;
  r.rasterizer = h.rasterizer;
  r.depthTarget = h.depthTarget;
  StageSnapshot* stages[kStageCount] = {&r.vs, &r.ps, &r.gs, &r.cs};
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    stages[s]->shaderId = h.shaderId[s];
    stages[s]->kernelId = h.kernelId[s];
    readSlots(in, h.constantBuffers[s], &stages[s]->constantBuffers);
    readSlots(in, h.resources[s], &stages[s]->resources);
    readSlots(in, h.samplers[s], &stages[s]->samplers);
  }
  readSlots(in, h.vertexBuffers, &r.vertexBuffers);
  readArray(in, h.viewports, &r.viewports);
  readArray(in, h.scissors, &r.scissors);
  readSlots(in, h.renderTargets, &r.renderTargets);
  readSlots(in, h.unorderedAccess, &r.unorderedAccess);
  r.markers.reserve(h.markers);
  for (std::uint32_t i = 0; i < h.markers && !in.failed(); ++i) r.markers.push_back(records.names.name(in.get<std::uint32_t>()));
  return r;
}

void ContextImpl::drawMarkerIds(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint32_t>* out) {
  out->clear();
  ByteReader in(bytes, size);
  const auto h = in.get<DrawHead>();
  std::size_t skip = 0;
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    skip += h.constantBuffers[s] * sizeof(SlotEntry<BoundBuffer>) + h.resources[s] * sizeof(SlotEntry<BoundView>) +
            h.samplers[s] * sizeof(SlotEntry<std::uint64_t>);
  }
  skip += h.vertexBuffers * sizeof(SlotEntry<BoundBuffer>) + h.viewports * sizeof(Viewport) +
          h.scissors * sizeof(Rect) + (h.renderTargets + h.unorderedAccess) * sizeof(SlotEntry<BoundView>);
  if (in.failed() || sizeof(DrawHead) + skip + h.markers * sizeof(std::uint32_t) > size) return;
  out->resize(h.markers);
  std::memcpy(out->data(), bytes + sizeof(DrawHead) + skip, h.markers * sizeof(std::uint32_t));
}

void ContextImpl::recordMarker(MarkerKind kind, std::uint32_t nameId) {
  followBudget();
  std::uint8_t* at = records.markers.append(sizeof(MarkerEntry));
  if (at == nullptr) return;
  const MarkerEntry entry{sequence_, kind, nameId};
  std::memcpy(at, &entry, sizeof entry);
}

MarkerRecord ContextImpl::decodeMarker(const std::uint8_t* bytes, std::size_t size) const {
  ByteReader in(bytes, size);
  const auto entry = in.get<MarkerEntry>();
  MarkerRecord m;
  m.sequence = entry.sequence;
  m.kind = entry.kind;
  if (entry.kind != MarkerKind::End) m.name = records.names.name(entry.nameId);
  return m;
}

void ContextImpl::draw(std::uint32_t vertexCount, std::uint32_t startVertex) {
  Guard guard(*this);
  if (!immediate_) {
    record([=](ContextImpl& t) { t.draw(vertexCount, startVertex); });
    return;
  }
  recordDraw(DrawKind::Draw, vertexCount, 1, startVertex, 0, 0, nullptr);
}

void ContextImpl::drawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) {
  Guard guard(*this);
  if (!immediate_) {
    record([=](ContextImpl& t) { t.drawIndexed(indexCount, startIndex, baseVertex); });
    return;
  }
  recordDraw(DrawKind::DrawIndexed, indexCount, 1, startIndex, baseVertex, 0, nullptr);
}

void ContextImpl::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                std::uint32_t startVertex, std::uint32_t startInstance) {
  Guard guard(*this);
  if (!immediate_) {
    record([=](ContextImpl& t) { t.drawInstanced(vertexCountPerInstance, instanceCount, startVertex, startInstance); });
    return;
  }
  recordDraw(DrawKind::DrawInstanced, vertexCountPerInstance, instanceCount, startVertex, 0, startInstance, nullptr);
}

void ContextImpl::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                       std::uint32_t startIndex, std::int32_t baseVertex,
                                       std::uint32_t startInstance) {
  Guard guard(*this);
  if (!immediate_) {
    record([=](ContextImpl& t) {
      t.drawIndexedInstanced(indexCountPerInstance, instanceCount, startIndex, baseVertex, startInstance);
    });
    return;
  }
  recordDraw(DrawKind::DrawIndexedInstanced, indexCountPerInstance, instanceCount, startIndex, baseVertex,
             startInstance, nullptr);
}

void ContextImpl::dispatch(std::uint32_t groupsX, std::uint32_t groupsY, std::uint32_t groupsZ) {
  Guard guard(*this);
  if (groupsX > 65535 || groupsY > 65535 || groupsZ > 65535) {
    error("dispatch: more than 65535 groups in a dimension");
    return;
  }
  if (!immediate_) {
    record([=](ContextImpl& t) { t.dispatch(groupsX, groupsY, groupsZ); });
    return;
  }
  const std::uint32_t groups[3] = {groupsX, groupsY, groupsZ};
  recordDraw(DrawKind::Dispatch, 0, 1, 0, 0, 0, groups);
}

// ---------------------------------------------------------------------------
// Map and unmap.

Result ContextImpl::map(Resource* resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t mapFlags,
                        MappedSubresource* out) {
  Guard guard(*this);
  if (out == nullptr) return kInvalidArg;
  *out = MappedSubresource{};
  ResourceCore* core = coreOf(resource);
  if (core == nullptr || subresource >= core->subresourceCount()) return kInvalidArg;
  if (mapType < kMapRead || mapType > kMapWriteNoOverwrite || (mapFlags & ~kMapFlagDoNotWait) != 0) {
    return kInvalidArg;
  }
  const bool cpuRead = (core->cpuAccessFlags & kCpuAccessRead) != 0;
  const bool cpuWrite = (core->cpuAccessFlags & kCpuAccessWrite) != 0;
  bool allowed = false;
  switch (mapType) {
    case kMapRead: allowed = core->usage == kUsageStaging && cpuRead; break;
    case kMapWrite: allowed = core->usage == kUsageStaging && cpuWrite; break;
    case kMapReadWrite: allowed = core->usage == kUsageStaging && cpuRead && cpuWrite; break;
    case kMapWriteDiscard: allowed = core->usage == kUsageDynamic; break;
    case kMapWriteNoOverwrite:
      allowed = core->usage == kUsageDynamic && core->dimension == kResourceDimensionBuffer;
      break;
    default: break;
  }
  if (!allowed) return kInvalidArg;
  const SubresourceLayout& l = core->layouts[subresource];

  if (!immediate_) {
    StoragePtr storage;
    if (mapType == kMapWriteDiscard) {
      storage = std::make_shared<Storage>(core->totalBytes);
      listDiscards_[core] = storage;
    } else if (mapType == kMapWriteNoOverwrite) {
      auto it = listDiscards_.find(core);
      if (it == listDiscards_.end()) return kInvalidArg;  // a list must discard a buffer before writing it
      storage = it->second;
    } else {
      return kInvalidArg;  // deferred contexts only write
    }
    Result failure = kOk;
    if (takeFault(FaultOp::Map, &failure)) return failure;
    const std::pair<ResourceCore*, std::uint32_t> key{core, subresource};
    if (deferredMaps_.count(key) != 0) return kInvalidArg;
    deferredMaps_[key] = mapType == kMapWriteDiscard ? storage : nullptr;
    out->data = storage->data() + l.offset;
    out->rowPitch = l.rowPitch;
    out->depthPitch = l.depthPitch;
    return kOk;
  }

  if (core->mapped[subresource] != 0) return kInvalidArg;
  Result failure = kOk;
  if (takeFault(FaultOp::Map, &failure)) return failure;
  std::uint8_t* bytes = nullptr;
  switch (mapType) {
    case kMapWriteDiscard:
      // New contents: what was there is undefined from here on.
      bytes = core->rewrite();
      break;
    case kMapWrite:
    case kMapReadWrite:
      bytes = core->write();
      break;
    default:
      // Read, and no-overwrite, which writes in place by contract (its
      // version moves at the unmap).
      bytes = const_cast<std::uint8_t*>(core->read());
      break;
  }
  core->mapped[subresource] = static_cast<std::uint8_t>(mapType);
  out->data = bytes + l.offset;
  out->rowPitch = l.rowPitch;
  out->depthPitch = l.depthPitch;
  return kOk;
}

void ContextImpl::unmap(Resource* resource, std::uint32_t subresource) {
  Guard guard(*this);
  ResourceCore* core = coreOf(resource);
  if (core == nullptr || subresource >= core->subresourceCount()) {
    error("unmap: bad resource or subresource");
    return;
  }
  if (!immediate_) {
    auto it = deferredMaps_.find({core, subresource});
    if (it == deferredMaps_.end()) {
      error("unmap: subresource not mapped");
      return;
    }
    StoragePtr storage = std::move(it->second);
    deferredMaps_.erase(it);
    if (storage) {
      record([r = Ref<Resource>(resource), storage](ContextImpl& t) { t.installStorage(coreOf(r.get()), storage); });
    }
    return;
  }
  if (core->mapped[subresource] == 0) {
    error("unmap: subresource not mapped");
    return;
  }
  // A no-overwrite write shows from its unmap; the other writes took their
  // version when mapped.
  if (core->mapped[subresource] == kMapWriteNoOverwrite) core->write();
  core->mapped[subresource] = 0;
}

void ContextImpl::installStorage(ResourceCore* core, StoragePtr storage) {
  Guard guard(*this);
  std::memcpy(core->rewrite(), storage->data(), std::min<std::uint64_t>(storage->size(), core->totalBytes));
}

// ---------------------------------------------------------------------------
// Updates and copies.

void ContextImpl::applyUpdate(ResourceCore* core, std::uint32_t subresource, const Box& box, const std::uint8_t* data,
                              std::uint32_t rowPitch, std::uint32_t depthPitch) {
  Guard guard(*this);
  const SubresourceLayout& l = core->layouts[subresource];
  Region region;
  boxToRegion(*core, l, box, &region);
  std::uint8_t* dst = core->write();
  const std::uint64_t rowBytes = regionRowBytes(*core, region);
  for (std::uint32_t z = 0; z < region.depth; ++z) {
    for (std::uint32_t y = 0; y < region.height; ++y) {
      const std::uint64_t from = static_cast<std::uint64_t>(z) * depthPitch + static_cast<std::uint64_t>(y) * rowPitch;
      std::memcpy(dst + unitOffset(*core, l, region.x, region.y + y, region.z + z), data + from, rowBytes);
    }
  }
}

void ContextImpl::updateSubresource(Resource* resource, std::uint32_t subresource, const Box* box, const void* data,
                                    std::uint32_t rowPitch, std::uint32_t depthPitch) {
  Guard guard(*this);
  ResourceCore* core = coreOf(resource);
  if (core == nullptr || subresource >= core->subresourceCount() || data == nullptr) {
    error("updateSubresource: bad resource, subresource or data");
    return;
  }
  if (core->usage != kUsageDefault || (core->bindFlags & kBindDepthStencil) != 0 || core->sampleDesc.count > 1) {
    error("updateSubresource: needs a default-usage resource that is no depth target and not multisampled");
    return;
  }
  const SubresourceLayout& l = core->layouts[subresource];
  const Box whole = wholeBox(*core, l);
  const Box b = box != nullptr ? *box : whole;
  Region region;
  if (!boxToRegion(*core, l, b, &region)) {
    error("updateSubresource: box outside the subresource");
    return;
  }
  if (region.width == 0 || region.height == 0 || region.depth == 0) return;
  const std::uint64_t rowBytes = regionRowBytes(*core, region);
  if (core->dimension == kResourceDimensionBuffer) {
    rowPitch = static_cast<std::uint32_t>(rowBytes);
    depthPitch = rowPitch;
  } else if ((region.height > 1 && rowPitch < rowBytes) ||
             (region.depth > 1 && static_cast<std::uint64_t>(depthPitch) < static_cast<std::uint64_t>(rowPitch) * region.height)) {
    error("updateSubresource: source pitch smaller than a row");
    return;
  }
  if (immediate_) {
    if (core->mapped[subresource] != 0) {
      error("updateSubresource: subresource is mapped");
      return;
    }
    applyUpdate(core, subresource, b, static_cast<const std::uint8_t*>(data), rowPitch, depthPitch);
    return;
  }
  // Deferred: the source is copied now, tightly packed.
  std::vector<std::uint8_t> copy(rowBytes * region.height * region.depth);
  const auto* src = static_cast<const std::uint8_t*>(data);
  for (std::uint32_t z = 0; z < region.depth; ++z) {
    for (std::uint32_t y = 0; y < region.height; ++y) {
      std::memcpy(copy.data() + (static_cast<std::uint64_t>(z) * region.height + y) * rowBytes,
                  src + static_cast<std::uint64_t>(z) * depthPitch + static_cast<std::uint64_t>(y) * rowPitch,
                  rowBytes);
    }
  }
  const auto tightRow = static_cast<std::uint32_t>(rowBytes);
  const auto tightDepth = static_cast<std::uint32_t>(rowBytes * region.height);
  record([r = Ref<Resource>(resource), subresource, b, copy = std::move(copy), tightRow, tightDepth](ContextImpl& t) {
    t.applyUpdate(coreOf(r.get()), subresource, b, copy.data(), tightRow, tightDepth);
  });
}

void ContextImpl::copyResource(Resource* destination, Resource* source) {
  Guard guard(*this);
  ResourceCore* d = coreOf(destination);
  ResourceCore* s = coreOf(source);
  if (d == nullptr || s == nullptr || d == s) {
    error("copyResource: needs two different resources");
    return;
  }
  const bool sameShape = d->dimension == s->dimension && d->width == s->width && d->height == s->height &&
                         d->depth == s->depth && d->mipLevels == s->mipLevels && d->arraySize == s->arraySize &&
                         d->sampleDesc.count == s->sampleDesc.count;
  const bool formatsMatch = d->dimension == kResourceDimensionBuffer || copyCompatible(d->format, s->format);
  if (!sameShape || !formatsMatch || d->usage == kUsageImmutable || d->totalBytes != s->totalBytes) {
    error("copyResource: resources of different shapes or formats, or an immutable destination");
    return;
  }
  if (!immediate_) {
    record([dr = Ref<Resource>(destination), sr = Ref<Resource>(source)](ContextImpl& t) {
      t.copyResource(dr.get(), sr.get());
    });
    return;
  }
  std::memcpy(d->write(), s->read(), d->totalBytes);
}

void ContextImpl::copySubresourceRegion(Resource* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                                        std::uint32_t y, std::uint32_t z, Resource* source,
                                        std::uint32_t sourceSubresource, const Box* sourceBox) {
  Guard guard(*this);
  ResourceCore* d = coreOf(destination);
  ResourceCore* s = coreOf(source);
  if (d == nullptr || s == nullptr || destinationSubresource >= d->subresourceCount() ||
      sourceSubresource >= s->subresourceCount()) {
    error("copySubresourceRegion: bad resource or subresource");
    return;
  }
  const bool buffers = d->dimension == kResourceDimensionBuffer;
  if (d->dimension != s->dimension || (!buffers && !copyCompatible(d->format, s->format)) ||
      d->usage == kUsageImmutable) {
    error("copySubresourceRegion: incompatible resources or an immutable destination");
    return;
  }
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  const Box box = sourceBox != nullptr ? *sourceBox : wholeBox(*s, sl);
  Region from;
  if (!boxToRegion(*s, sl, box, &from)) {
    error("copySubresourceRegion: source box outside the subresource");
    return;
  }
  Box target;
  target.left = x;
  target.top = y;
  target.front = z;
  target.right = x + (box.right - box.left);
  target.bottom = y + (box.bottom - box.top);
  target.back = z + (box.back - box.front);
  Region to;
  if (target.right < x || target.bottom < y || target.back < z || !boxToRegion(*d, dl, target, &to)) {
    error("copySubresourceRegion: region does not fit the destination");
    return;
  }
  const bool special = (d->bindFlags & kBindDepthStencil) != 0 || (s->bindFlags & kBindDepthStencil) != 0 ||
                       d->sampleDesc.count > 1 || s->sampleDesc.count > 1;
  if (special && (sourceBox != nullptr || x != 0 || y != 0 || z != 0 || dl.width != sl.width ||
                  dl.height != sl.height)) {
    error("copySubresourceRegion: depth and multisampled resources copy whole subresources");
    return;
  }
  if (d == s && destinationSubresource == sourceSubresource) {
    error("copySubresourceRegion: source and destination are the same subresource");
    return;
  }
  if (from.width == 0 || from.height == 0 || from.depth == 0) return;
  if (!immediate_) {
    record([dr = Ref<Resource>(destination), destinationSubresource, x, y, z, sr = Ref<Resource>(source),
            sourceSubresource, box](ContextImpl& t) {
      t.copySubresourceRegion(dr.get(), destinationSubresource, x, y, z, sr.get(), sourceSubresource, &box);
    });
    return;
  }
  const std::uint8_t* src = s->read();
  std::uint8_t* dst = d->write();  // the same block when d is s: another subresource of it
  const std::uint64_t rowBytes = regionRowBytes(*s, from);
  for (std::uint32_t k = 0; k < from.depth; ++k) {
    for (std::uint32_t j = 0; j < from.height; ++j) {
      std::memmove(dst + unitOffset(*d, dl, to.x, to.y + j, to.z + k),
                   src + unitOffset(*s, sl, from.x, from.y + j, from.z + k), rowBytes);
    }
  }
}

void ContextImpl::resolveSubresource(Resource* destination, std::uint32_t destinationSubresource, Resource* source,
                                     std::uint32_t sourceSubresource, std::uint32_t format) {
  Guard guard(*this);
  ResourceCore* d = coreOf(destination);
  ResourceCore* s = coreOf(source);
  if (d == nullptr || s == nullptr || destinationSubresource >= d->subresourceCount() ||
      sourceSubresource >= s->subresourceCount()) {
    error("resolveSubresource: bad resource or subresource");
    return;
  }
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  if (d->dimension != kResourceDimensionTexture2D || s->dimension != kResourceDimensionTexture2D ||
      s->sampleDesc.count < 2 || d->sampleDesc.count != 1 || dl.width != sl.width || dl.height != sl.height ||
      !viewFormatCompatible(d->format, format) || !viewFormatCompatible(s->format, format) || isTypeless(format) ||
      d->usage != kUsageDefault) {
    error("resolveSubresource: needs a multisampled source and a single-sampled destination of one size and format");
    return;
  }
  if (!immediate_) {
    record([dr = Ref<Resource>(destination), destinationSubresource, sr = Ref<Resource>(source), sourceSubresource,
            format](ContextImpl& t) {
      t.resolveSubresource(dr.get(), destinationSubresource, sr.get(), sourceSubresource, format);
    });
    return;
  }
  // One sample per pixel is stored, so resolving copies it.
  std::memcpy(d->write() + dl.offset, s->read() + sl.offset, dl.bytes);
}

void ContextImpl::generateMips(ShaderResourceView* view) {
  Guard guard(*this);
  ViewCore* v = viewCoreOf(view);
  if (v == nullptr || (v->core->miscFlags & kMiscGenerateMips) == 0 ||
      v->core->dimension == kResourceDimensionBuffer) {
    error("generateMips: the view's resource was not made to generate mips");
    return;
  }
  if (!immediate_) {
    record([r = Ref<ShaderResourceView>(view)](ContextImpl& t) { t.generateMips(r.get()); });
    return;
  }
  ResourceCore& c = *v->core;
  const std::uint32_t texel = bitsPerPixel(c.format) / 8u;
  std::uint8_t* data = c.write();
  const std::uint32_t firstSlice = c.dimension == kResourceDimensionTexture3D ? 0 : v->range.firstSlice;
  const std::uint32_t slices = c.dimension == kResourceDimensionTexture3D ? 1 : v->range.sliceCount;
  for (std::uint32_t slice = firstSlice; slice < firstSlice + slices; ++slice) {
    for (std::uint32_t mip = v->range.firstMip + 1; mip < v->range.firstMip + v->range.mipCount; ++mip) {
      const SubresourceLayout& src = c.layouts[mip - 1 + slice * c.mipLevels];
      const SubresourceLayout& dst = c.layouts[mip + slice * c.mipLevels];
      // Point sampling: each texel takes the first texel of its 2 x 2 (x 2)
      // block in the level above.
      for (std::uint32_t zz = 0; zz < dst.depth; ++zz) {
        for (std::uint32_t yy = 0; yy < dst.height; ++yy) {
          for (std::uint32_t xx = 0; xx < dst.width; ++xx) {
            const std::uint32_t sx = std::min(xx * 2, src.width - 1);
            const std::uint32_t sy = std::min(yy * 2, src.height - 1);
            const std::uint32_t sz = std::min(zz * 2, src.depth - 1);
            std::memcpy(data + unitOffset(c, dst, xx, yy, zz), data + unitOffset(c, src, sx, sy, sz), texel);
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Clears.

namespace {

// Writes pattern over every texel (or buffer element) the view covers.
void fillRange(std::uint8_t* data, const ViewCore& v, const codec::TexelPattern& pattern) {
  const ResourceCore& c = *v.core;
  if (c.dimension == kResourceDimensionBuffer) {
    const std::uint64_t start = static_cast<std::uint64_t>(v.range.firstElement) * v.range.elementBytes;
    const std::uint64_t count = static_cast<std::uint64_t>(v.range.numElements) * v.range.elementBytes / pattern.bytes;
    codec::fill(data + start, count, pattern);
    return;
  }
  if (c.dimension == kResourceDimensionTexture3D) {
    const SubresourceLayout& l = c.layouts[v.range.firstMip];
    for (std::uint32_t z = v.range.firstSlice; z < v.range.firstSlice + v.range.sliceCount; ++z) {
      codec::fill(data + l.offset + static_cast<std::uint64_t>(z) * l.depthPitch,
                  static_cast<std::uint64_t>(l.width) * l.height, pattern);
    }
    return;
  }
  for (std::uint32_t slice = v.range.firstSlice; slice < v.range.firstSlice + v.range.sliceCount; ++slice) {
    const SubresourceLayout& l = c.layouts[v.range.firstMip + slice * c.mipLevels];
    codec::fill(data + l.offset, static_cast<std::uint64_t>(l.width) * l.height, pattern);
  }
}

// A clear of the whole resource that replaces every bit waits until the bytes
// are needed (a frame's clear of the back buffer costs nothing then); any
// other is written now.
void fillView(ViewCore& v, const codec::TexelPattern& pattern) {
  if (coversWholeResource(v) && replacesEveryBit(pattern)) {
    v.core->clearWhole(pattern);
  } else {
    fillRange(v.core->write(), v, pattern);
  }
}

}  // namespace

void ContextImpl::clearRenderTargetView(RenderTargetView* view, const float color[4]) {
  Guard guard(*this);
  ViewCore* v = viewCoreOf(view);
  codec::TexelPattern pattern;
  if (v == nullptr || color == nullptr || !codec::encodeColor(v->range.format, color, nullptr, &pattern)) {
    error("clearRenderTargetView: bad view or colour");
    return;
  }
  if (!immediate_) {
    record([r = Ref<RenderTargetView>(view), c = std::array<float, 4>{color[0], color[1], color[2], color[3]}](
               ContextImpl& t) { t.clearRenderTargetView(r.get(), c.data()); });
    return;
  }
  fillView(*v, pattern);
}

void ContextImpl::clearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                                        std::uint8_t stencil) {
  Guard guard(*this);
  ViewCore* v = viewCoreOf(view);
  if (v == nullptr || clearFlags == 0 || (clearFlags & ~(kClearDepth | kClearStencil)) != 0 || std::isnan(depth) ||
      depth < 0.0f || depth > 1.0f) {
    error("clearDepthStencilView: bad view, flags or depth");
    return;
  }
  codec::TexelPattern pattern;
  if (!codec::encodeDepthStencil(v->range.format, (clearFlags & kClearDepth) != 0, depth,
                                 (clearFlags & kClearStencil) != 0, stencil, &pattern)) {
    error("clearDepthStencilView: not a depth format");
    return;
  }
  if (!immediate_) {
    record([r = Ref<DepthStencilView>(view), clearFlags, depth, stencil](ContextImpl& t) {
      t.clearDepthStencilView(r.get(), clearFlags, depth, stencil);
    });
    return;
  }
  fillView(*v, pattern);
}

void ContextImpl::clearUnorderedAccessViewUint(UnorderedAccessView* view, const std::uint32_t values[4]) {
  Guard guard(*this);
  ViewCore* v = viewCoreOf(view);
  if (v == nullptr || values == nullptr) {
    error("clearUnorderedAccessViewUint: bad view or values");
    return;
  }
  codec::TexelPattern pattern;
  if (v->range.format == kFormatUnknown || v->range.format == kFormatR32Typeless) {
    // Structured and raw buffers: every 32-bit word takes the first value.
    pattern.bytes = 4;
    for (int b = 0; b < 4; ++b) {
      pattern.value[b] = static_cast<std::uint8_t>(values[0] >> (8 * b));
      pattern.mask[b] = 0xFF;
    }
  } else if (!codec::encodeColor(v->range.format, nullptr, values, &pattern)) {
    error("clearUnorderedAccessViewUint: format cannot be cleared");
    return;
  }
  if (!immediate_) {
    record([r = Ref<UnorderedAccessView>(view),
            c = std::array<std::uint32_t, 4>{values[0], values[1], values[2], values[3]}](ContextImpl& t) {
      t.clearUnorderedAccessViewUint(r.get(), c.data());
    });
    return;
  }
  fillView(*v, pattern);
}

void ContextImpl::clearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4]) {
  Guard guard(*this);
  ViewCore* v = viewCoreOf(view);
  codec::TexelPattern pattern;
  if (v == nullptr || values == nullptr || !codec::encodeColor(v->range.format, values, nullptr, &pattern)) {
    error("clearUnorderedAccessViewFloat: bad view, values or format");
    return;
  }
  if (!immediate_) {
    record([r = Ref<UnorderedAccessView>(view), c = std::array<float, 4>{values[0], values[1], values[2], values[3]}](
               ContextImpl& t) { t.clearUnorderedAccessViewFloat(r.get(), c.data()); });
    return;
  }
  fillView(*v, pattern);
}

// ---------------------------------------------------------------------------
// Queries.

void ContextImpl::begin(Query* query) {
  Guard guard(*this);
  auto* q = implOf<QueryImpl>(query);
  if (q == nullptr || q->desc_.query == kQueryEvent) {
    error("begin: event queries only end");
    return;
  }
  if (!immediate_) {
    record([r = Ref<Query>(query)](ContextImpl& t) { t.begin(r.get()); });
    return;
  }
  if (q->active) return;
  q->active = true;
  q->issued = false;
  q->samples = 0;
  activeQueries_.push_back(q);
}

void ContextImpl::end(Query* query) {
  Guard guard(*this);
  auto* q = implOf<QueryImpl>(query);
  if (q == nullptr) {
    error("end: not a query");
    return;
  }
  if (!immediate_) {
    record([r = Ref<Query>(query)](ContextImpl& t) { t.end(r.get()); });
    return;
  }
  if (q->desc_.query == kQueryOcclusion) {
    if (!q->active) {
      error("end: occlusion query without begin");
      return;
    }
    q->active = false;
    activeQueries_.erase(std::remove(activeQueries_.begin(), activeQueries_.end(), q), activeQueries_.end());
  }
  // Work runs when it is submitted, so the query is done now.
  q->issued = true;
  q->pendingPolls = queryPendingPolls();
}

Result ContextImpl::getData(Query* query, void* data, std::uint32_t size, std::uint32_t flags) {
  if (!immediate_) return kDxgiInvalidCall;
  Guard guard(*this);
  auto* q = implOf<QueryImpl>(query);
  if (q == nullptr || (flags & ~kGetDataDoNotFlush) != 0) return kInvalidArg;
  if (data != nullptr && size != q->getDataSize()) return kInvalidArg;
  if (!q->issued) return kFalse;
  if (q->pendingPolls > 0) {
    --q->pendingPolls;
    return kFalse;
  }
  if (data != nullptr) {
    if (q->desc_.query == kQueryEvent) {
      const std::uint32_t done = 1;
      std::memcpy(data, &done, 4);
    } else {
      std::memcpy(data, &q->samples, 8);
    }
  }
  return kOk;
}

// ---------------------------------------------------------------------------
// State reset and command lists.

void ContextImpl::clearState() {
  Guard guard(*this);
  resetState();
  if (!immediate_) record([](ContextImpl& t) { t.clearState(); });
}

void ContextImpl::flush() {}

void ContextImpl::executeCommandList(CommandList* list, bool restoreState) {
  Guard guard(*this);
  auto* l = implOf<CommandListImpl>(list);
  if (l == nullptr) {
    error("executeCommandList: not a command list");
    return;
  }
  if (!immediate_) {
    record([r = Ref<CommandList>(list), restoreState](ContextImpl& t) { t.executeCommandList(r.get(), restoreState); });
    return;
  }
  // A list starts from the default state; afterwards the context gets its
  // own state back or is left cleared.
  PipelineState saved;
  if (restoreState) saved = state_;
  resetState();
  const std::uint64_t outerSource = replaySource_;
  replaySource_ = l->source_;
  for (const Command& command : l->commands) command(*this);
  replaySource_ = outerSource;
  if (restoreState) {
    state_ = std::move(saved);
  } else {
    resetState();
  }
  ++records.executedLists;
}

Result ContextImpl::finishCommandList(bool restoreState, CommandList** out) {
  if (immediate_) return kDxgiInvalidCall;
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  auto* list = new (std::nothrow) CommandListImpl(device_, id());
  if (list == nullptr) return kOutOfMemory;
  list->commands = std::move(commands_);
  commands_.clear();
  listDiscards_.clear();
  if (!deferredMaps_.empty()) {
    error("finishCommandList: subresources still mapped");
    deferredMaps_.clear();
  }
  if (restoreState) {
    // The next list starts with the state this one ended with.
    record([s = state_](ContextImpl& t) { t.state_ = s; });
  } else {
    resetState();
  }
  *out = list;
  return kOk;
}

// ---------------------------------------------------------------------------
// Markers.

std::int32_t ContextImpl::markerBegin(const char16_t* name) {
  Guard guard(*this);
  if (!immediate_) {
    record([text = copyName(name)](ContextImpl& t) { t.markerBegin(text.c_str()); });
    return deferredDepth_++;
  }
  const RecordLevel level = device_->recordLevel.load(std::memory_order_relaxed);
  std::uint32_t nameId = 0;
  if (level != RecordLevel::Off) {
    nameId = records.names.intern(name);
    if (records.drawsInMarker.size() < records.names.size()) records.drawsInMarker.resize(records.names.size(), 0);
  }
  openEvents_.push_back(nameId);
  ++sequence_;
  if (level == RecordLevel::Full) recordMarker(MarkerKind::Begin, nameId);
  return static_cast<std::int32_t>(openEvents_.size()) - 1;
}

std::int32_t ContextImpl::markerEnd() {
  Guard guard(*this);
  if (!immediate_) {
    if (deferredDepth_ == 0) {
      error("endEvent without beginEvent");
      return -1;
    }
    record([](ContextImpl& t) { t.markerEnd(); });
    return --deferredDepth_;
  }
  if (openEvents_.empty()) {
    error("endEvent without beginEvent");
    return -1;
  }
  openEvents_.pop_back();
  ++sequence_;
  if (device_->recordLevel.load(std::memory_order_relaxed) == RecordLevel::Full) recordMarker(MarkerKind::End, 0);
  return static_cast<std::int32_t>(openEvents_.size());
}

void ContextImpl::markerSet(const char16_t* name) {
  Guard guard(*this);
  if (!immediate_) {
    record([text = copyName(name)](ContextImpl& t) { t.markerSet(text.c_str()); });
    return;
  }
  ++sequence_;
  if (device_->recordLevel.load(std::memory_order_relaxed) == RecordLevel::Full) {
    recordMarker(MarkerKind::Marker, records.names.intern(name));
    if (records.drawsInMarker.size() < records.names.size()) records.drawsInMarker.resize(records.names.size(), 0);
  }
}

}  // namespace platform::d3d11::impl
