// Device contexts of the stand-in: state, draws, maps, copies, clears,
// queries, markers and command lists.
//
// Every call checks its arguments and reports what it refuses (on any
// context, so a deferred context reports when it records). What a call does
// is one function shared by both kinds of context: bindings change the
// context's state, and a deferred context also appends the call to its
// command buffer; work (draws, writes, queries, markers) runs on the
// immediate context, either at once or when a command list replays it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <pthread.h>
#include <string>
#include <thread>

#include "platform/d3d11/command_buffer.h"
#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/inspect.h"

namespace platform::d3d11::impl {
namespace {

// Stands for "leave as it is" in three places: a render-target count, an output-view count and an
// initial counter value. Code that takes a count must test for it first, because as a plain number
// it fails the range checks and is useless as a length.
constexpr std::uint32_t kKeepAll = 0xFFFFFFFFu;

// ---------------------------------------------------------------------------
// Commands of the deferred contexts. Each body is followed by its arrays;
// bodies are multiples of 8 bytes so pointers in the arrays stay aligned.

enum class Op : std::uint16_t {
  // The value travels as the tag of CommandBuffer::append and comes back in replay, which picks
  // the body type from it. A new operation therefore needs a body, a recording site and a case in
  // replay that agree on the layout.
  InputLayout,
  VertexBuffers,
  IndexBuffer,
  Topology,
  Shader,
  ConstantBuffers,
  ShaderResources,
  Samplers,
  ComputeUavs,
  Viewports,
  Scissors,
  Rasterizer,
  Targets,
  Blend,
  DepthStencil,
  Draw,
  Install,
  Update,
  CopyResource,
  CopyRegion,
  Resolve,
  GenerateMips,
  Clear,
  Begin,
  End,
  ClearState,
  Execute,
  MarkerBegin,
  MarkerEnd,
  MarkerSet,
};

// Body of the calls that name one object and nothing else. The pointer is stored untyped, so
// replay must cast it back to exactly the type that was stored; with several base classes another
// type could mean another address.
struct ObjectBody {
  void* object;
};
struct VertexBuffersBody {
  std::uint32_t start;
  std::uint32_t count;
};
struct VertexBufferEntry {
  BufferImpl* buffer;
  std::uint32_t stride;
  std::uint32_t offset;
};
struct IndexBufferBody {
  BufferImpl* buffer;
  std::uint32_t format;
  std::uint32_t offset;
};
// Carries a topology, or the count of viewports or rectangles that follow. The second word pads
// the body to 8 bytes so that the entries start aligned.
struct ValueBody {
  std::uint32_t value;
  std::uint32_t unused;
};
// Keeps both the interface pointer, which takes the reference, and the core found when the call
// was checked, so a replay binds without looking it up again.
struct ShaderBody {
  DeviceChild* shader;
  const ShaderCore* core;
  std::uint32_t stage;
  std::uint32_t unused;
};
// Followed by count pointers and, for ComputeUavs, by count 32-bit counters. The pointers come
// first because they need the stricter alignment; three views take 3 * 8 + 3 * 4 = 36 bytes of
// entries.
struct SlotsBody {
  std::uint32_t stage;
  std::uint32_t start;
  std::uint32_t count;
  std::uint32_t unused;
};
// Followed by the render-target pointers, then the unordered-access pointers, then the counters if
// hasCounts is set. A count of kKeepAll is stored as it came and means that no entries of that
// kind follow, so the reader must turn it into 0 before stepping over them.
struct TargetsBody {
  DepthStencilViewImpl* depth;
  std::uint32_t rtvCount;
  std::uint32_t uavStart;
  std::uint32_t uavCount;
  std::uint32_t hasCounts;
};
struct BlendBody {
  BlendImpl* blend;
  float factor[4];
  std::uint32_t sampleMask;
  std::uint32_t unused;
};
struct DepthStencilBody {
  DepthStencilImpl* state;
  std::uint32_t stencilRef;
  std::uint32_t unused;
};
// One shape for draws and dispatches: groups has meaning for a dispatch, and the counts, starts
// and base vertex have it for the other kinds.
struct DrawBody {
  DrawKind kind;
  std::uint32_t count;
  std::uint32_t instances;
  std::uint32_t start;
  std::int32_t baseVertex;
  std::uint32_t startInstance;
  std::uint32_t groups[3];
  std::uint32_t unused;
};
struct InstallBody {
  ResourceCore* core;
  SharedBytes* block;  // the command buffer keeps it
};
// data points into the command buffer's own data blocks, whose addresses hold until its reset, and
// the pitches describe that packed copy rather than the caller's memory.
struct UpdateBody {
  ResourceCore* core;
  const std::uint8_t* data;
  Box box;
  std::uint32_t subresource;
  std::uint32_t rowPitch;
  std::uint32_t depthPitch;
};
struct CopyBody {
  ResourceCore* destination;
  ResourceCore* source;
};
struct CopyRegionBody {
  ResourceCore* destination;
  ResourceCore* source;
  Box box;
  std::uint32_t destinationSubresource;
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t z;
  std::uint32_t sourceSubresource;
};
struct ResolveBody {
  ResourceCore* destination;
  ResourceCore* source;
  std::uint32_t destinationSubresource;
  std::uint32_t sourceSubresource;
};
// The value is encoded at the call, so the list does not depend on the caller's array, and a
// format that cannot be encoded is refused while recording.
struct ClearBody {
  ViewCore* view;
  codec::TexelPattern pattern;
};
// The inner list is held by the command buffer, so it stays alive as long as the outer list keeps
// its commands.
struct ExecuteBody {
  CommandListImpl* list;
  std::uint32_t restoreState;
  std::uint32_t unused;
};
struct MarkerBody {
  std::uint32_t length;  // char16_t units of the name that follows with its terminator; 0 when not kept
  std::uint32_t unused;
};

static_assert(sizeof(UpdateBody) % 8 == 0 && sizeof(CopyRegionBody) % 8 == 0 && sizeof(ClearBody) % 8 == 0);

template <class Entry, class Body>
Entry* entriesOf(Body* body) {
  // The entries begin one whole body further on. This works because record bodies start at 8-byte
  // aligned addresses, and writer and reader meet at the same place as long as both name the same
  // Body type.
  return reinterpret_cast<Entry*>(body + 1);
}
template <class Entry, class Body>
const Entry* entriesOf(const Body* body) {
  return reinterpret_cast<const Entry*>(body + 1);
}

// ---------------------------------------------------------------------------
// Checks and helpers.

bool validTopology(std::uint32_t t) { return t <= 5 || (t >= 10 && t <= 13) || (t >= 33 && t <= 64); }

// Building a string view from a null pointer is undefined, so a null name becomes an empty one
// here.
std::u16string_view nameOf(const char16_t* name) { return name == nullptr ? std::u16string_view() : name; }

// A whole-resource view, whose clear can wait until the bytes are needed.
bool coversWholeResource(const ViewCore& v) {
  const ResourceCore& c = *v.core;
  // Buffers are left out, so a buffer clear is written at once. For the rest the view has to start
  // at mip 0 and slice 0 and span the full mip count: one mip of a four-mip texture fails here.
  if (c.dimension == kResourceDimensionBuffer || v.range.firstMip != 0 || v.range.mipCount != c.mipLevels ||
      v.range.firstSlice != 0) {
    return false;
  }
  // The slices of a 3D texture are its depth layers. With more than one mip it is refused, because
  // the smaller mips have fewer layers than the depth compared here.
  return v.range.sliceCount == (c.dimension == kResourceDimensionTexture3D ? c.depth : c.arraySize) &&
         (c.dimension != kResourceDimensionTexture3D || c.mipLevels == 1);
}

// A byte whose mask is not 0xFF keeps some old bits, so such a clear depends on what was there and
// cannot be put off as a plain replacement of the contents.
bool replacesEveryBit(const codec::TexelPattern& pattern) {
  for (std::uint32_t b = 0; b < pattern.bytes; ++b) {
    if (pattern.mask[b] != 0xFF) return false;
  }
  return true;
}

// Bytes per addressable unit of a texture subresource row: texels, or 4 x 4
// blocks for block-compressed formats.
std::uint32_t unitBytes(std::uint32_t format) {
  // Four texels across make one block, so the pitch of a 4-texel row is the size of a block: 8
  // bytes for BC1, 16 for BC3.
  if (isBlockCompressed(format)) return rowPitch(format, 4);
  return bitsPerPixel(format) / 8u;
}
std::uint32_t unitSize(std::uint32_t format) { return isBlockCompressed(format) ? 4u : 1u; }

// A region of a subresource, in units (texels or blocks); buffers in bytes.
struct Region {
  // For buffers boxToRegion sets height and depth to 1, so the row loops of updates and copies run
  // once over a single run of bytes.
  std::uint32_t x = 0, y = 0, z = 0;
  std::uint32_t width = 0, height = 0, depth = 0;
};

// Converts a texel box of subresource l into units; false when it leaves the
// subresource or cuts blocks.
bool boxToRegion(const ResourceCore& c, const SubresourceLayout& l, const Box& box, Region* r) {
  // The order test comes first, as the subtractions below are unsigned and would wrap. Equal edges
  // pass and give a region of zero size, which updates and region copies treat as nothing to do.
  if (box.left > box.right || box.top > box.bottom || box.front > box.back) return false;
  if (c.dimension == kResourceDimensionBuffer) {
    if (box.right > c.width) return false;
    *r = Region{box.left, 0, 0, box.right - box.left, 1, 1};
    return true;
  }
  if (box.right > l.width || box.bottom > l.height || box.back > l.depth) return false;
  const std::uint32_t u = unitSize(c.format);
  if (u > 1) {
    // A right or bottom edge may cut a block when it lies on the border of the subresource. In a
    // mip 10 texels wide, right = 8 and right = 10 pass and right = 6 fails; left and top get no
    // such exception.
    const auto aligned = [u](std::uint32_t v, std::uint32_t edge) { return v % u == 0 || v == edge; };
    if (box.left % u != 0 || box.top % u != 0 || !aligned(box.right, l.width) || !aligned(box.bottom, l.height)) {
      return false;
    }
  }
  r->x = box.left / u;
  r->y = box.top / u;
  r->z = box.front;
  // Rounds up so that the partial block at the border counts: left 4 and right 10 give (10 - 4 +
  // 3) / 4 = 2 blocks. With u = 1 this is the plain difference.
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
  // For a buffer x is already a byte offset. For a texture with offset 256, rowPitch 64 and 4-byte
  // texels, unit (2, 1, 0) lies at 256 + 64 + 2 * 4 = 328.
  if (c.dimension == kResourceDimensionBuffer) return x;
  return l.offset + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch +
         static_cast<std::uint64_t>(x) * unitBytes(c.format);
}

std::uint64_t regionRowBytes(const ResourceCore& c, const Region& r) {
  return c.dimension == kResourceDimensionBuffer ? r.width
                                                 : static_cast<std::uint64_t>(r.width) * unitBytes(c.format);
}

// Writes pattern over every texel (or buffer element) the view covers.
void fillRange(std::uint8_t* data, const ViewCore& v, const codec::TexelPattern& pattern) {
  const ResourceCore& c = *v.core;
  if (c.dimension == kResourceDimensionBuffer) {
    const std::uint64_t start = static_cast<std::uint64_t>(v.range.firstElement) * v.range.elementBytes;
    // Counts patterns, not elements: 10 elements of 16 bytes with a 4-byte pattern are 160 / 4 =
    // 40 repeats. This is how a structured buffer takes one 32-bit word throughout.
    const std::uint64_t count = static_cast<std::uint64_t>(v.range.numElements) * v.range.elementBytes / pattern.bytes;
    codec::fill(data + start, count, pattern);
    return;
  }
  if (c.dimension == kResourceDimensionTexture3D) {
    const SubresourceLayout& l = c.layouts[v.range.firstMip];
    for (std::uint32_t z = v.range.firstSlice; z < v.range.firstSlice + v.range.sliceCount; ++z) {
      // Fills a layer as one run of width * height texels, which counts on rows following each
      // other without padding.
      codec::fill(data + l.offset + static_cast<std::uint64_t>(z) * l.depthPitch,
                  static_cast<std::uint64_t>(l.width) * l.height, pattern);
    }
    return;
  }
  for (std::uint32_t slice = v.range.firstSlice; slice < v.range.firstSlice + v.range.sliceCount; ++slice) {
    // The first mip of the view is the one written. Its index steps by whole mip chains: with 4
    // mips, mip 1 of slice 2 is 1 + 2 * 4 = 9.
    const SubresourceLayout& l = c.layouts[v.range.firstMip + slice * c.mipLevels];
    codec::fill(data + l.offset, static_cast<std::uint64_t>(l.width) * l.height, pattern);
  }
}

// The name of the calling thread, for the context named in an error.
std::string threadName() {
  char name[32] = {};
  // On failure the name is empty and error() drops the thread part of its message.
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return std::string();
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// The context lock of the immediate context.

class ContextImpl::Guard {
public:
  // Locks for the length of an interface call on the immediate context and does nothing on a
  // deferred one, which one thread records at a time. The bind and run functions take no guard
  // themselves, so on the immediate context they must be reached from a call that holds it.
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
  const std::thread::id me = std::this_thread::get_id();
  // Two threads inside the immediate context at once is only allowed with
  // multithread protection on; the lock serialises them either way.
  if (!device_->multithreadProtected.load(std::memory_order_relaxed)) {
    // user_ is read before the lock is taken, because after waiting for it the other thread would
    // already have left and the overlap would go unseen. The check reports and goes on; the call
    // still runs, in its turn.
    const std::thread::id user = user_.load(std::memory_order_acquire);
    if (user != std::thread::id() && user != me) {
      error(ErrorCode::ImmediateContextRace,
            "immediate context used by two threads at once without multithread protection");
    }
  }
  device_->contextMutex.lock();
  // The depth changes under the mutex. Nested entries by one thread raise it, and just the
  // outermost entry and exit change user_.
  if (userDepth_++ == 0) user_.store(me, std::memory_order_release);
}

void ContextImpl::leaveUser() {
  // Cleared while the lock is still held; after the unlock it could wipe the id that the next
  // thread has stored.
  if (--userDepth_ == 0) user_.store(std::thread::id(), std::memory_order_release);
  device_->contextMutex.unlock();
}

// ---------------------------------------------------------------------------
// Annotation tear-off.

std::uint32_t AnnotationImpl::addRef() { return owner_->addRef(); }
// Counts go to the owning context, so the annotation object has no lifetime of its own and lives
// as long as the context does.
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
  // The immediate context takes no reference on the device, since its own counts are the device's
  // and such a reference would keep both alive for good. A deferred context is an object of its
  // own: it holds the device, is counted as its child and starts with a command buffer.
  if (immediate_) {
    scratch_.reserve(4096);
  } else {
    retainDevice(device_);
    childCreated(device_);
    commands_ = device_->takeCommandBuffer();
  }
}

ContextImpl::~ContextImpl() {
  // Bindings go first, while the device is still held: letting them go can destroy objects that
  // belong to it.
  resetState();
  if (commands_) {
    // The buffer goes back empty, so the references it held are dropped here and its blocks can
    // serve another recording.
    commands_->reset();
    device_->recycleCommandBuffer(std::move(commands_));
  }
  if (!immediate_) {
    // The release comes last, because it may be the one that ends the device, and device_ is not
    // used after it.
    childDestroyed(device_);
    releaseDevice(device_);
  }
}

std::uint32_t ContextImpl::addRef() {
  // The immediate context and the device share one count, so a caller holding either keeps both.
  if (immediate_) return device_->addRef();
  return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t ContextImpl::release() {
  if (immediate_) return device_->release();
  // The acquire-release decrement makes writes by earlier holders visible to the thread that
  // reaches zero and deletes.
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
    // The casts matter: each interface has to be handed out as a pointer to its own base part,
    // while the annotation interface is a separate member object.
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

// Same as resetState but under the guard, for callers that do not hold it, so on the immediate
// context the bound objects are let go in turn with calls on other threads.
void ContextImpl::dropBindings() {
  Guard guard(*this);
  resetState();
}

void ContextImpl::resetState() { state_.clear(); }

void ContextImpl::error(ErrorCode code, const std::string& message) {
  // A message reads like: deferred context 7 on thread 'render': draw without a vertex shader. The
  // thread part appears when the thread has a name.
  std::string named = immediate_ ? "immediate context" : "deferred context " + std::to_string(id());
  const std::string thread = threadName();
  if (!thread.empty()) named += " on thread '" + thread + "'";
  device_->addError(code, id(), named + ": " + message);
}

// Reserves a record of the body plus extra bytes for its entries and returns it unfilled; the
// caller must write the fields. Null means that the error has been reported and the call is not
// recorded, though the context state set beforehand stays.
template <class Body>
Body* ContextImpl::command(std::uint16_t op, std::size_t extra) {
  void* at = commands_->append(op, sizeof(Body) + extra);
  if (at == nullptr) {
    error(ErrorCode::OutOfMemory, "no memory to record the call");
    return nullptr;
  }
  return static_cast<Body*>(at);
}

// Records store bare pointers, so an object named in one has to be held here, or the application
// could destroy it before the list runs. Null is accepted and ignored.
void ContextImpl::hold(Unknown* object) { commands_->hold(object); }

// ---------------------------------------------------------------------------
// Bindings: checked by the interface calls, applied by the bind functions
// (which a replay calls directly).

void ContextImpl::iaSetInputLayout(InputLayout* layout) {
  Guard guard(*this);
  bindInputLayout(implOf<InputLayoutImpl>(layout));
}

void ContextImpl::bindInputLayout(InputLayoutImpl* layout) {
  // State changes on both kinds of context. A deferred one needs it too, to check later draws and
  // to write it out again in recordState.
  state_.inputLayout = layout;
  if (immediate_) return;
  if (auto* body = command<ObjectBody>(static_cast<std::uint16_t>(Op::InputLayout))) {
    body->object = layout;
    hold(layout);
  }
}

void ContextImpl::iaSetVertexBuffers(std::uint32_t startSlot, std::uint32_t count, Buffer* const* buffers,
                                     const std::uint32_t* strides, const std::uint32_t* offsets) {
  Guard guard(*this);
  // Added in 64 bits: start 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass. The test
  // also bounds the writes to resolved below.
  if (static_cast<std::uint64_t>(startSlot) + count > kInputSlotCount) {
    error(ErrorCode::SlotRange, "iaSetVertexBuffers: slots past 31");
    return;
  }
  BufferImpl* resolved[kInputSlotCount];
  for (std::uint32_t i = 0; i < count; ++i) {
    BufferImpl* b = implOf<BufferImpl>(buffers != nullptr ? buffers[i] : nullptr);
    // One wrong buffer costs its own slot and not the call: it is reported and bound as null, and
    // the others go through.
    if (b != nullptr && (b->bindFlags & kBindVertexBuffer) == 0) {
      error(ErrorCode::MissingBindFlag, "iaSetVertexBuffers: buffer without the vertex-buffer bind flag bound as null");
      b = nullptr;
    }
    resolved[i] = b;
  }
  bindVertexBuffers(startSlot, count, resolved, strides, offsets);
}

void ContextImpl::bindVertexBuffers(std::uint32_t start, std::uint32_t count, BufferImpl* const* buffers,
                                    const std::uint32_t* strides, const std::uint32_t* offsets) {
  for (std::uint32_t i = 0; i < count; ++i) {
    state_.vertexBuffers.set(start + i, buffers[i]);
    // A missing array counts as zeros. The record further down reads strides and offsets back from
    // the state, so it needs no null test of its own.
    state_.strides[start + i] = strides != nullptr ? strides[i] : 0;
    state_.offsets[start + i] = offsets != nullptr ? offsets[i] : 0;
  }
  if (immediate_) return;
  auto* body = command<VertexBuffersBody>(static_cast<std::uint16_t>(Op::VertexBuffers),
                                          count * sizeof(VertexBufferEntry));
  if (body == nullptr) return;
  body->start = start;
  body->count = count;
  VertexBufferEntry* entries = entriesOf<VertexBufferEntry>(body);
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i] = VertexBufferEntry{buffers[i], state_.strides[start + i], state_.offsets[start + i]};
    hold(buffers[i]);
  }
}

void ContextImpl::iaSetIndexBuffer(Buffer* buffer, std::uint32_t format, std::uint32_t offset) {
  Guard guard(*this);
  BufferImpl* b = implOf<BufferImpl>(buffer);
  // The two refusals end differently: a buffer without the flag is bound as null, while a wrong
  // format leaves the earlier binding in place. With a null buffer the format is not checked.
  if (b != nullptr) {
    if ((b->bindFlags & kBindIndexBuffer) == 0) {
      error(ErrorCode::MissingBindFlag, "iaSetIndexBuffer: buffer without the index-buffer bind flag bound as null");
      b = nullptr;
    } else if (format != kFormatR16Uint && format != kFormatR32Uint) {
      error(ErrorCode::BadIndexFormat, "iaSetIndexBuffer: index format must be 57 or 42");
      return;
    }
  }
  bindIndexBuffer(b, format, offset);
}

void ContextImpl::bindIndexBuffer(BufferImpl* buffer, std::uint32_t format, std::uint32_t offset) {
  state_.indexBuffer = buffer;
  state_.indexFormat = format;
  state_.indexOffset = offset;
  if (immediate_) return;
  if (auto* body = command<IndexBufferBody>(static_cast<std::uint16_t>(Op::IndexBuffer))) {
    *body = IndexBufferBody{buffer, format, offset};
    hold(buffer);
  }
}

void ContextImpl::iaSetPrimitiveTopology(std::uint32_t topology) {
  Guard guard(*this);
  if (!validTopology(topology)) {
    error(ErrorCode::BadTopology, "iaSetPrimitiveTopology: unknown topology");
    return;
  }
  bindTopology(topology);
}

void ContextImpl::bindTopology(std::uint32_t topology) {
  state_.topology = topology;
  if (immediate_) return;
  if (auto* body = command<ValueBody>(static_cast<std::uint16_t>(Op::Topology))) *body = ValueBody{topology, 0};
}

void ContextImpl::setShader(Stage stage, DeviceChild* shader, std::uint32_t wantedStage) {
  Guard guard(*this);
  const ShaderCore* core = shaderCoreOf(shader);
  // Null unbinds the stage. A non-null object must be a shader whose own stage matches; otherwise
  // the call returns and the old shader stays bound.
  if (shader != nullptr && (core == nullptr || core->blob->stage != wantedStage)) {
    error(ErrorCode::WrongShaderStage, "set shader: object is not a shader of this stage");
    return;
  }
  bindShader(stage, shader, core);
}

void ContextImpl::bindShader(Stage stage, DeviceChild* shader, const ShaderCore* core) {
  StageState& to = state_.stages[stage];
  to.shader = shader;
  to.shaderCore = core;
  to.shaderId = core != nullptr ? core->objectId : 0;
  if (immediate_) return;
  if (auto* body = command<ShaderBody>(static_cast<std::uint16_t>(Op::Shader))) {
    *body = ShaderBody{shader, core, stage, 0};
    hold(shader);
  }
}

// The two stage arguments differ in kind: the first is the slot in the context's state, the second
// the stage written in the shader's blob.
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

// The table of a stage that a slot command binds.
auto& tableOf(StageState& stage, BufferImpl*) { return stage.constantBuffers; }
// The second argument is a null pointer used for its type, so overload resolution picks the table
// and bindSlots is written once for the three kinds. slotCount and slotOp work alike.
auto& tableOf(StageState& stage, ShaderResourceViewImpl*) { return stage.resources; }
auto& tableOf(StageState& stage, SamplerImpl*) { return stage.samplers; }

// Must be constexpr, since setSlots uses the result as the size of a stack array.
constexpr std::size_t slotCount(BufferImpl*) { return kConstantBufferSlots; }
constexpr std::size_t slotCount(ShaderResourceViewImpl*) { return kShaderResourceSlots; }
constexpr std::size_t slotCount(SamplerImpl*) { return kSamplerSlots; }

Op slotOp(BufferImpl*) { return Op::ConstantBuffers; }
Op slotOp(ShaderResourceViewImpl*) { return Op::ShaderResources; }
Op slotOp(SamplerImpl*) { return Op::Samplers; }

}  // namespace

// The checked front of bindSlots. A range past the table drops the whole call; a buffer without
// the flag becomes null in its own slot. items may be null, which unbinds the range.
template <class Impl, class T>
void ContextImpl::setSlots(Stage stage, std::uint32_t start, std::uint32_t count, T* const* items, const char* what) {
  Guard guard(*this);
  constexpr std::size_t kSlots = slotCount(static_cast<Impl*>(nullptr));
  if (static_cast<std::uint64_t>(start) + count > kSlots) {
    error(ErrorCode::SlotRange, std::string(what) + ": slots past the last one");
    return;
  }
  Impl* resolved[kSlots];
  for (std::uint32_t i = 0; i < count; ++i) {
    Impl* item = implOf<Impl>(items != nullptr ? items[i] : nullptr);
    if (item != nullptr && !bindable(item)) {
      error(ErrorCode::MissingBindFlag, std::string(what) + ": buffer without the constant-buffer bind flag bound as null");
      item = nullptr;
    }
    resolved[i] = item;
  }
  bindSlots(stage, start, count, resolved);
}

// Also called by replay, with entries that lie in the command buffer, and by recordState for one
// slot at a time. It checks nothing, so start + count must already be within the table.
template <class Impl>
void ContextImpl::bindSlots(Stage stage, std::uint32_t start, std::uint32_t count, Impl* const* items) {
  auto& table = tableOf(state_.stages[stage], static_cast<Impl*>(nullptr));
  for (std::uint32_t i = 0; i < count; ++i) table.set(start + i, items[i]);
  if (immediate_) return;
  auto* body = command<SlotsBody>(static_cast<std::uint16_t>(slotOp(static_cast<Impl*>(nullptr))),
                                  count * sizeof(Impl*));
  if (body == nullptr) return;
  *body = SlotsBody{stage, start, count, 0};
  Impl** entries = entriesOf<Impl*>(body);
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i] = items[i];
    hold(items[i]);
  }
}

void ContextImpl::vsSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) {
  setSlots<BufferImpl>(kVs, s, n, b, "set constant buffers");
}
void ContextImpl::psSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) {
  setSlots<BufferImpl>(kPs, s, n, b, "set constant buffers");
}
void ContextImpl::gsSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) {
  setSlots<BufferImpl>(kGs, s, n, b, "set constant buffers");
}
void ContextImpl::csSetConstantBuffers(std::uint32_t s, std::uint32_t n, Buffer* const* b) {
  setSlots<BufferImpl>(kCs, s, n, b, "set constant buffers");
}
void ContextImpl::vsSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setSlots<ShaderResourceViewImpl>(kVs, s, n, v, "set shader resources");
}
void ContextImpl::psSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setSlots<ShaderResourceViewImpl>(kPs, s, n, v, "set shader resources");
}
void ContextImpl::gsSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setSlots<ShaderResourceViewImpl>(kGs, s, n, v, "set shader resources");
}
void ContextImpl::csSetShaderResources(std::uint32_t s, std::uint32_t n, ShaderResourceView* const* v) {
  setSlots<ShaderResourceViewImpl>(kCs, s, n, v, "set shader resources");
}
void ContextImpl::vsSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) {
  setSlots<SamplerImpl>(kVs, s, n, p, "set samplers");
}
void ContextImpl::psSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) {
  setSlots<SamplerImpl>(kPs, s, n, p, "set samplers");
}
void ContextImpl::gsSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) {
  setSlots<SamplerImpl>(kGs, s, n, p, "set samplers");
}
void ContextImpl::csSetSamplers(std::uint32_t s, std::uint32_t n, SamplerState* const* p) {
  setSlots<SamplerImpl>(kCs, s, n, p, "set samplers");
}

void ContextImpl::csSetUnorderedAccessViews(std::uint32_t start, std::uint32_t count,
                                            UnorderedAccessView* const* views, const std::uint32_t* initialCounts) {
  Guard guard(*this);
  if (static_cast<std::uint64_t>(start) + count > kUnorderedAccessSlots) {
    error(ErrorCode::SlotRange, "csSetUnorderedAccessViews: slots past 7");
    return;
  }
  UnorderedAccessViewImpl* resolved[kUnorderedAccessSlots];
  for (std::uint32_t i = 0; i < count; ++i) {
    resolved[i] = implOf<UnorderedAccessViewImpl>(views != nullptr ? views[i] : nullptr);
  }
  bindComputeUavs(start, count, resolved, initialCounts);
}

void ContextImpl::bindComputeUavs(std::uint32_t start, std::uint32_t count, UnorderedAccessViewImpl* const* views,
                                  const std::uint32_t* initialCounts) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t counter = initialCounts != nullptr ? initialCounts[i] : kKeepAll;
    // The counter belongs to the view, not to the context, so a deferred context must not touch it
    // while recording. It records the number and the replay sets it; kKeepAll leaves the counter
    // as it is.
    if (immediate_ && views[i] != nullptr && counter != kKeepAll) views[i]->uavCounter = counter;
    state_.computeUavs.set(start + i, views[i]);
  }
  if (immediate_) return;
  auto* body = command<SlotsBody>(static_cast<std::uint16_t>(Op::ComputeUavs),
                                  count * (sizeof(UnorderedAccessViewImpl*) + sizeof(std::uint32_t)));
  if (body == nullptr) return;
  *body = SlotsBody{0, start, count, 0};
  UnorderedAccessViewImpl** entries = entriesOf<UnorderedAccessViewImpl*>(body);
  auto* counters = reinterpret_cast<std::uint32_t*>(entries + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i] = views[i];
    // A missing array is written out as kKeepAll values, so the replay can pass the counters on
    // without a flag.
    counters[i] = initialCounts != nullptr ? initialCounts[i] : kKeepAll;
    hold(views[i]);
  }
}

void ContextImpl::rsSetViewports(std::uint32_t count, const Viewport* viewports) {
  Guard guard(*this);
  // A null array is accepted with count 0, which clears the viewports.
  if (count > kViewportSlots || (count > 0 && viewports == nullptr)) {
    error(ErrorCode::SlotRange, "rsSetViewports: more than 16 viewports");
    return;
  }
  bindViewports(count, viewports);
}

void ContextImpl::bindViewports(std::uint32_t count, const Viewport* viewports) {
  state_.viewportCount = count;
  // Slots past count are reset rather than left, so the state does not depend on what was bound
  // earlier. In recordState the source is this same array, and a slot is copied onto itself.
  for (std::uint32_t i = 0; i < kViewportSlots; ++i) state_.viewports[i] = i < count ? viewports[i] : Viewport{};
  if (immediate_) return;
  if (auto* body = command<ValueBody>(static_cast<std::uint16_t>(Op::Viewports), count * sizeof(Viewport))) {
    *body = ValueBody{count, 0};
    // With count 0 the source may be null, which memcpy does not allow even for zero bytes.
    if (count != 0) std::memcpy(body + 1, viewports, count * sizeof(Viewport));
  }
}

void ContextImpl::rsSetScissorRects(std::uint32_t count, const Rect* rects) {
  Guard guard(*this);
  if (count > kViewportSlots || (count > 0 && rects == nullptr)) {
    error(ErrorCode::SlotRange, "rsSetScissorRects: more than 16 rectangles");
    return;
  }
  bindScissors(count, rects);
}

void ContextImpl::bindScissors(std::uint32_t count, const Rect* rects) {
  state_.scissorCount = count;
  for (std::uint32_t i = 0; i < kViewportSlots; ++i) state_.scissors[i] = i < count ? rects[i] : Rect{};
  if (immediate_) return;
  if (auto* body = command<ValueBody>(static_cast<std::uint16_t>(Op::Scissors), count * sizeof(Rect))) {
    *body = ValueBody{count, 0};
    if (count != 0) std::memcpy(body + 1, rects, count * sizeof(Rect));
  }
}

void ContextImpl::rsSetState(RasterizerState* state) {
  Guard guard(*this);
  bindRasterizer(implOf<RasterizerImpl>(state));
}

void ContextImpl::bindRasterizer(RasterizerImpl* state) {
  state_.rasterizer = state;
  if (immediate_) return;
  if (auto* body = command<ObjectBody>(static_cast<std::uint16_t>(Op::Rasterizer))) {
    body->object = state;
    hold(state);
  }
}

void ContextImpl::rsGetViewports(std::uint32_t* count, Viewport* out) {
  Guard guard(*this);
  if (count == nullptr) return;
  // Without an array the call answers how many viewports are bound, so the caller can size one.
  if (out == nullptr) {
    *count = state_.viewportCount;
    return;
  }
  // count comes in as the room in out and goes back as the number written: room for 4 with 2 bound
  // writes 2 and returns 2.
  const std::uint32_t n = std::min(*count, state_.viewportCount);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = state_.viewports[i];
  *count = n;
}

void ContextImpl::omSetRenderTargets(std::uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) {
  // Passes kKeepAll as the view count, so the unordered-access views of the output stage stay
  // bound.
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
  // Render targets and output views share one run of slots, so the views must start at or after
  // the end of the targets: 2 targets with uavStart 1 are refused, with uavStart 2 accepted. A
  // keep value skips its part of the test.
  if ((!keepTargets && rtvCount > kMaxRenderTargets) ||
      (!keepUavs && (static_cast<std::uint64_t>(uavStart) + uavCount > kUnorderedAccessSlots ||
                     (!keepTargets && uavCount > 0 && uavStart < rtvCount)))) {
    error(ErrorCode::SlotRange, "omSetRenderTargets: slot counts out of range");
    return;
  }
  RenderTargetViewImpl* targets[kMaxRenderTargets] = {};
  DepthStencilViewImpl* depthView = implOf<DepthStencilViewImpl>(depth);
  if (!keepTargets) {
    // Bound targets must agree in size; the runtime reports a mismatch.
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    auto check = [&](const ViewCore* vc) {
      // Null views and buffer views have no size to compare. The first texture seen sets the size,
      // and the depth view is compared with it too: after a 512 x 512 target, a 256 x 256 mip is
      // reported. The targets are bound all the same.
      if (vc == nullptr || vc->core->dimension == kResourceDimensionBuffer) return;
      const SubresourceLayout& l = vc->core->layouts[vc->range.firstMip];
      if (w == 0) {
        w = l.width;
        h = l.height;
      } else if (w != l.width || h != l.height) {
        error(ErrorCode::TargetSizeMismatch, "omSetRenderTargets: targets of different sizes");
      }
    };
    for (std::uint32_t i = 0; i < rtvCount; ++i) {
      targets[i] = implOf<RenderTargetViewImpl>(views != nullptr ? views[i] : nullptr);
      check(targets[i]);
    }
    check(depthView);
  }
  UnorderedAccessViewImpl* resolvedUavs[kUnorderedAccessSlots] = {};
  if (!keepUavs) {
    for (std::uint32_t i = 0; i < uavCount; ++i) {
      resolvedUavs[i] = implOf<UnorderedAccessViewImpl>(uavs != nullptr ? uavs[i] : nullptr);
    }
  }
  bindTargets(rtvCount, targets, depthView, uavStart, uavCount, resolvedUavs, initialCounts);
}

void ContextImpl::bindTargets(std::uint32_t rtvCount, RenderTargetViewImpl* const* views, DepthStencilViewImpl* depth,
                              std::uint32_t uavStart, std::uint32_t uavCount, UnorderedAccessViewImpl* const* uavs,
                              const std::uint32_t* initialCounts) {
  const bool keepTargets = rtvCount == kKeepAll;
  const bool keepUavs = uavCount == kKeepAll;
  if (!keepTargets) {
    // Targets not named are unbound, not left: setting 1 target clears the slots from 1 up. When
    // targets are kept this block is skipped, and the depth view stays with them.
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) state_.renderTargets.set(i, i < rtvCount ? views[i] : nullptr);
    state_.depthTarget = depth;
  }
  if (!keepUavs) {
    for (std::uint32_t i = 0; i < kUnorderedAccessSlots; ++i) {
      // The loop walks the whole table so that slots outside the range become null. With uavStart
      // 2 and uavCount 2, slot 3 takes uavs[1] and slot 4 is cleared.
      const bool inRange = i >= uavStart && i < uavStart + uavCount;
      UnorderedAccessViewImpl* view = inRange ? uavs[i - uavStart] : nullptr;
      const std::uint32_t counter = inRange && initialCounts != nullptr ? initialCounts[i - uavStart] : kKeepAll;
      if (immediate_ && view != nullptr && counter != kKeepAll) view->uavCounter = counter;
      state_.outputUavs.set(i, view);
    }
  }
  if (immediate_) return;
  // kKeepAll must become 0 before it is used as an array length; the body below keeps the raw
  // value so that the replay knows to leave the binding alone.
  const std::uint32_t targets = keepTargets ? 0 : rtvCount;
  const std::uint32_t unordered = keepUavs ? 0 : uavCount;
  auto* body = command<TargetsBody>(
      static_cast<std::uint16_t>(Op::Targets),
      (targets + unordered) * sizeof(void*) + (initialCounts != nullptr ? unordered * sizeof(std::uint32_t) : 0));
  if (body == nullptr) return;
  *body = TargetsBody{depth, rtvCount, uavStart, uavCount, initialCounts != nullptr ? 1u : 0u};
  // With kept targets the replay ignores depth, so the pointer goes into the record without a
  // reference.
  if (!keepTargets) hold(depth);
  auto** rtvs = entriesOf<RenderTargetViewImpl*>(body);
  for (std::uint32_t i = 0; i < targets; ++i) {
    rtvs[i] = views[i];
    hold(views[i]);
  }
  // The second array starts straight after the render targets. With 2 targets and 1 view the
  // pointers take 24 bytes and the counters come after them; replay walks the record with the same
  // sums.
  auto** uavEntries = reinterpret_cast<UnorderedAccessViewImpl**>(rtvs + targets);
  for (std::uint32_t i = 0; i < unordered; ++i) {
    uavEntries[i] = uavs[i];
    hold(uavs[i]);
  }
  if (initialCounts != nullptr && unordered != 0) {
    std::memcpy(uavEntries + unordered, initialCounts, unordered * sizeof(std::uint32_t));
  }
}

void ContextImpl::omSetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask) {
  Guard guard(*this);
  // A null factor means ones, and it is resolved here so that bindBlend and the record can count
  // on four values.
  const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bindBlend(implOf<BlendImpl>(state), blendFactor != nullptr ? blendFactor : ones, sampleMask);
}

void ContextImpl::bindBlend(BlendImpl* state, const float* blendFactor, std::uint32_t sampleMask) {
  state_.blend = state;
  std::copy(blendFactor, blendFactor + 4, state_.blendFactor);
  state_.sampleMask = sampleMask;
  if (immediate_) return;
  if (auto* body = command<BlendBody>(static_cast<std::uint16_t>(Op::Blend))) {
    body->blend = state;
    std::copy(blendFactor, blendFactor + 4, body->factor);
    body->sampleMask = sampleMask;
    hold(state);
  }
}

void ContextImpl::omSetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef) {
  Guard guard(*this);
  bindDepthStencil(implOf<DepthStencilImpl>(state), stencilRef);
}

void ContextImpl::bindDepthStencil(DepthStencilImpl* state, std::uint32_t stencilRef) {
  state_.depthStencil = state;
  state_.stencilRef = stencilRef;
  if (immediate_) return;
  if (auto* body = command<DepthStencilBody>(static_cast<std::uint16_t>(Op::DepthStencil))) {
    *body = DepthStencilBody{state, stencilRef, 0};
    hold(state);
  }
}

void ContextImpl::omGetRenderTargets(std::uint32_t count, RenderTargetView** views, DepthStencilView** depth) {
  Guard guard(*this);
  if (views != nullptr) {
    // A pointer handed out here comes with a reference for the caller to release. Entries of views
    // past the last target slot are not written.
    for (std::uint32_t i = 0; i < count && i < kMaxRenderTargets; ++i) views[i] = addRefTo(state_.renderTargets.get(i));
  }
  if (depth != nullptr) *depth = addRefTo(state_.depthTarget.get());
}

// Records the whole state as bind commands, for a list that starts where
// the previous one ended.
void ContextImpl::recordState() {
  // The bind functions set the state to what it already is and, on a deferred context, append a
  // record. Going through them keeps one encoding for bindings instead of a second one here.
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    const StageState& stage = state_.stages[s];
    const auto stageIndex = static_cast<Stage>(s);
    // A list starts from cleared state when it runs, so an unbound shader needs no record.
    if (stage.shader) bindShader(stageIndex, stage.shader.get(), stage.shaderCore);
    const auto rebind = [&](const auto& table) {
      // One record per bound slot, with count 1; the address of the lambda's own pointer is
      // enough, as bindSlots copies the value into the record.
      table.forEach([&](std::uint32_t slot, auto* item) { bindSlots(stageIndex, slot, 1, &item); });
    };
    rebind(stage.constantBuffers);
    rebind(stage.resources);
    rebind(stage.samplers);
  }
  if (state_.inputLayout) bindInputLayout(state_.inputLayout.get());
  state_.vertexBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
    bindVertexBuffers(slot, 1, &buffer, &state_.strides[slot], &state_.offsets[slot]);
  });
  if (state_.indexBuffer) bindIndexBuffer(state_.indexBuffer.get(), state_.indexFormat, state_.indexOffset);
  bindTopology(state_.topology);
  bindViewports(state_.viewportCount, state_.viewports);
  bindScissors(state_.scissorCount, state_.scissors);
  bindRasterizer(state_.rasterizer.get());
  bindBlend(state_.blend.get(), state_.blendFactor, state_.sampleMask);
  bindDepthStencil(state_.depthStencil.get(), state_.stencilRef);
  RenderTargetViewImpl* targets[kMaxRenderTargets];
  for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) targets[i] = state_.renderTargets.get(i);
  UnorderedAccessViewImpl* uavs[kUnorderedAccessSlots];
  for (std::uint32_t i = 0; i < kUnorderedAccessSlots; ++i) uavs[i] = state_.outputUavs.get(i);
  // The full slot counts are recorded, with nulls in the free slots. The counters are left out, so
  // running the new list does not set them again.
  bindTargets(kMaxRenderTargets, targets, state_.depthTarget.get(), 0, kUnorderedAccessSlots, uavs, nullptr);
  state_.computeUavs.forEach(
      [&](std::uint32_t slot, UnorderedAccessViewImpl* view) { bindComputeUavs(slot, 1, &view, nullptr); });
}

// ---------------------------------------------------------------------------
// Draws.

void ContextImpl::draw(std::uint32_t vertexCount, std::uint32_t startVertex) {
  submitDraw(DrawKind::Draw, vertexCount, 1, startVertex, 0, 0, nullptr);
}

void ContextImpl::drawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) {
  submitDraw(DrawKind::DrawIndexed, indexCount, 1, startIndex, baseVertex, 0, nullptr);
}

void ContextImpl::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                std::uint32_t startVertex, std::uint32_t startInstance) {
  submitDraw(DrawKind::DrawInstanced, vertexCountPerInstance, instanceCount, startVertex, 0, startInstance, nullptr);
}

void ContextImpl::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                       std::uint32_t startIndex, std::int32_t baseVertex,
                                       std::uint32_t startInstance) {
  submitDraw(DrawKind::DrawIndexedInstanced, indexCountPerInstance, instanceCount, startIndex, baseVertex,
             startInstance, nullptr);
}

void ContextImpl::dispatch(std::uint32_t groupsX, std::uint32_t groupsY, std::uint32_t groupsZ) {
  // The test needs no state, so the guard is taken just for the report; the normal path leaves the
  // locking to submitDraw.
  if (groupsX > 65535 || groupsY > 65535 || groupsZ > 65535) {
    Guard guard(*this);
    error(ErrorCode::DispatchTooLarge, "dispatch: more than 65535 groups in a dimension");
    return;
  }
  const std::uint32_t groups[3] = {groupsX, groupsY, groupsZ};
  submitDraw(DrawKind::Dispatch, 0, 1, 0, 0, 0, groups);
}

void ContextImpl::submitDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                             std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups) {
  Guard guard(*this);
  const bool isDispatch = kind == DrawKind::Dispatch;
  // A missing shader or index buffer is reported, but the call is still run or recorded. On a
  // deferred context the report comes at recording, from the state kept there.
  if (isDispatch && !state_.stages[kCs].shader) {
    error(ErrorCode::DispatchWithoutComputeShader, "dispatch without a compute shader");
  }
  if (!isDispatch && !state_.stages[kVs].shader) {
    error(ErrorCode::DrawWithoutVertexShader, "draw without a vertex shader");
  }
  const bool indexed = kind == DrawKind::DrawIndexed || kind == DrawKind::DrawIndexedInstanced;
  if (indexed && !state_.indexBuffer) {
    error(ErrorCode::IndexedDrawWithoutIndexBuffer, "indexed draw without an index buffer");
  }
  if (immediate_) {
    recordDraw(kind, count, instances, start, baseVertex, startInstance, groups);
    return;
  }
  if (auto* body = command<DrawBody>(static_cast<std::uint16_t>(Op::Draw))) {
    *body = DrawBody{kind, count, instances, start, baseVertex, startInstance, {0, 0, 0}, 0};
    if (groups != nullptr) std::copy(groups, groups + 3, body->groups);
  }
}

namespace {
// Whether a bound render target is kept (setKeptTarget): its draws run even
// while the device does not execute draws.
bool drawsIntoKeptTarget(const PipelineState& state) {
  bool kept = false;
  state.renderTargets.forEach([&](std::uint32_t, RenderTargetViewImpl* view) {
    if (view->core != nullptr && view->core->keptTarget.load(std::memory_order_relaxed)) kept = true;
  });
  return kept;
}
}  // namespace

// Runs a draw on the immediate context: counts it, feeds the open occlusion
// queries, and records it as the recording level asks.
void ContextImpl::recordDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                             std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups) {
  // Dispatches move the sequence and the draw count as well. Both move before the tests below, so
  // the numbers do not depend on the recording level or on whether draws are executed.
  ++sequence_;
  ++records.drawCount;
  if (kind != DrawKind::Dispatch) {
    // Occlusion queries count the samples that pass, which only an
    // executed draw knows: a draw that is not executed adds none.
    if (device_->execute.load(std::memory_order_relaxed) || drawsIntoKeptTarget(state_)) {
      // The last argument says whether a query is open. The samples that passed are added to each
      // open query, so queries that overlap count the same draw.
      const std::uint64_t passed =
          device_->runDraw(state_, DrawArgs{kind, count, instances, start, baseVertex, startInstance}, !activeQueries_.empty());
      for (QueryImpl* q : activeQueries_) q->samples += passed;
    }
  } else if (groups != nullptr) {
    // Runs whether or not the device executes draws; without a registered kernel the call does
    // nothing.
    runComputeKernel(state_, groups, device_->executionPool());
  }
  const RecordLevel level = device_->recordLevel.load(std::memory_order_relaxed);
  if (level == RecordLevel::Off) return;
  // Each name counts a draw once, however deep it is nested in itself.
  for (auto open = openEvents_.begin(); open != openEvents_.end(); ++open) {
    // find returns the first place of this id, which equals open just for the first occurrence:
    // with open events 3, 5, 3 the counts of 3 and 5 rise by one each. Id 0 is what an event gets
    // while recording is off, and it is not counted.
    if (*open != 0 && std::find(openEvents_.begin(), open, *open) == open) ++records.drawsInMarker[*open];
  }
  if (level == RecordLevel::Full) encodeDraw(kind, count, instances, start, baseVertex, startInstance, groups);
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
  // The usage decides which maps a resource takes: staging ones read or write as their CPU access
  // allows, dynamic ones take a discard, and a dynamic buffer also takes a no-overwrite map.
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

  std::uint8_t* bytes = nullptr;
  if (!immediate_) {
    // The list's own copy of the contents: made by a discard, written on by
    // later no-overwrite maps of the same list, put in place when it runs.
    const auto discarded = std::find_if(listDiscards_.begin(), listDiscards_.end(),
                                        [core](const auto& entry) { return entry.first == core; });
    // A no-overwrite map writes on in the block that a discard of this same list made, so without
    // one there is nothing to write into.
    if (mapType == kMapWriteNoOverwrite && discarded == listDiscards_.end()) return kInvalidArg;
    if (mapType != kMapWriteDiscard && mapType != kMapWriteNoOverwrite) return kInvalidArg;  // only writes
    // A second map of a subresource still mapped in this context is refused. The resource's own
    // mapped table is not consulted, as that tracks maps on the immediate context.
    if (std::any_of(deferredMaps_.begin(), deferredMaps_.end(),
                    [&](const DeferredMap& m) { return m.core == core && m.subresource == subresource; })) {
      return kInvalidArg;
    }
    Result failure = kOk;
    // A failure returned here comes before a block is made or a map is noted, so the context stays
    // as it was.
    if (takeFault(FaultOp::Map, &failure)) return failure;
    // The copy is a block that the resource takes over when the list runs
    // (its contents undefined until written, as a discard's are): only the
    // bytes the caller writes cost anything.
    SharedBytes* block = nullptr;
    if (mapType == kMapWriteDiscard) {
      block = commands_->allocateShared(core->totalBytes);
      if (block == nullptr) return kOutOfMemory;
      // A later discard in the same list replaces the block that no-overwrite maps will write to.
      // The older block stays with the command buffer, where earlier Install records still point
      // to it.
      if (discarded != listDiscards_.end()) {
        discarded->second = block;
      } else {
        listDiscards_.emplace_back(core, block);
      }
    }
    // block is null for a no-overwrite map, and that null in the DeferredMap tells unmap not to
    // record another Install.
    bytes = (block != nullptr ? block : discarded->second)->data();
    deferredMaps_.push_back(DeferredMap{core, subresource, block});
  } else {
    // Immediate maps are tracked per subresource in the resource itself, with 0 for not mapped,
    // which relies on the map types being non-zero.
    if (core->mapped[subresource] != 0) return kInvalidArg;
    Result failure = kOk;
    if (takeFault(FaultOp::Map, &failure)) return failure;
    switch (mapType) {
      case kMapWriteDiscard:
        // New contents: what was there is undefined from here on.
        bytes = core->rewrite();
        break;
      case kMapWrite:
      case kMapReadWrite:
        bytes = core->write();
        break;
      case kMapWriteNoOverwrite:
        // Writes in place by contract (its version moves at the unmap), but
        // not into bytes a command list shares.
        if (!core->unshare()) return kOutOfMemory;
        bytes = const_cast<std::uint8_t*>(core->read());
        break;
      default:
        bytes = const_cast<std::uint8_t*>(core->read());
        break;
    }
    // The type is kept, not just a flag, because unmap treats a no-overwrite map differently.
    core->mapped[subresource] = static_cast<std::uint8_t>(mapType);
  }
  out->data = bytes + l.offset;
  out->rowPitch = l.rowPitch;
  out->depthPitch = l.depthPitch;
  return kOk;
}

void ContextImpl::unmap(Resource* resource, std::uint32_t subresource) {
  Guard guard(*this);
  ResourceCore* core = coreOf(resource);
  if (core == nullptr || subresource >= core->subresourceCount()) {
    error(ErrorCode::BadUnmap, "unmap: bad resource or subresource");
    return;
  }
  if (!immediate_) {
    const auto it = std::find_if(deferredMaps_.begin(), deferredMaps_.end(), [&](const DeferredMap& m) {
      return m.core == core && m.subresource == subresource;
    });
    if (it == deferredMaps_.end()) {
      error(ErrorCode::BadUnmap, "unmap: subresource not mapped");
      return;
    }
    SharedBytes* discarded = it->discarded;
    deferredMaps_.erase(it);
    // A no-overwrite map ends without a record: its bytes went into the block that the discard's
    // Install already names, and that block is not read until the list runs.
    if (discarded == nullptr) return;
    if (auto* body = command<InstallBody>(static_cast<std::uint16_t>(Op::Install))) {
      *body = InstallBody{core, discarded};
      hold(resource);
    }
    return;
  }
  if (core->mapped[subresource] == 0) {
    error(ErrorCode::BadUnmap, "unmap: subresource not mapped");
    return;
  }
  // A no-overwrite write shows from its unmap; the other writes took their
  // version when mapped.
  if (core->mapped[subresource] == kMapWriteNoOverwrite) core->write();
  core->mapped[subresource] = 0;
}

// ---------------------------------------------------------------------------
// Updates and copies.

void ContextImpl::updateSubresource(Resource* resource, std::uint32_t subresource, const Box* box, const void* data,
                                    std::uint32_t rowPitch, std::uint32_t depthPitch) {
  Guard guard(*this);
  ResourceCore* core = coreOf(resource);
  if (core == nullptr || subresource >= core->subresourceCount() || data == nullptr) {
    error(ErrorCode::BadUpdate, "updateSubresource: bad resource, subresource or data");
    return;
  }
  if (core->usage != kUsageDefault || (core->bindFlags & kBindDepthStencil) != 0 || core->sampleDesc.count > 1) {
    error(ErrorCode::BadUpdate,
          "updateSubresource: needs a default-usage resource that is no depth target and not multisampled");
    return;
  }
  const SubresourceLayout& l = core->layouts[subresource];
  const Box b = box != nullptr ? *box : wholeBox(*core, l);
  Region region;
  if (!boxToRegion(*core, l, b, &region)) {
    error(ErrorCode::BadUpdate, "updateSubresource: box outside the subresource");
    return;
  }
  // An empty box is accepted and does nothing. This comes after the range check, so an empty box
  // outside the subresource is still reported.
  if (region.width == 0 || region.height == 0 || region.depth == 0) return;
  const std::uint64_t rowBytes = regionRowBytes(*core, region);
  // The caller's pitches mean nothing for a buffer and are replaced by the row length, so the copy
  // loops need no special case.
  if (core->dimension == kResourceDimensionBuffer) {
    rowPitch = static_cast<std::uint32_t>(rowBytes);
    depthPitch = rowPitch;
  } else if ((region.height > 1 && rowPitch < rowBytes) ||
             (region.depth > 1 &&
              static_cast<std::uint64_t>(depthPitch) < static_cast<std::uint64_t>(rowPitch) * region.height)) {
    // A pitch matters when there is a next row or layer: a single row of 64 bytes passes with
    // rowPitch 0, while two rows need at least 64.
    error(ErrorCode::BadUpdate, "updateSubresource: source pitch smaller than a row");
    return;
  }
  if (immediate_) {
    if (core->mapped[subresource] != 0) {
      error(ErrorCode::BadUpdate, "updateSubresource: subresource is mapped");
      return;
    }
    runUpdate(core, subresource, b, static_cast<const std::uint8_t*>(data), rowPitch, depthPitch);
    return;
  }
  // Deferred: the source is copied now, tightly packed.
  std::uint8_t* copy = commands_->allocate(rowBytes * region.height * region.depth);
  if (copy == nullptr) {
    error(ErrorCode::OutOfMemory, "updateSubresource: no memory to record the call");
    return;
  }
  const auto* src = static_cast<const std::uint8_t*>(data);
  for (std::uint32_t z = 0; z < region.depth; ++z) {
    for (std::uint32_t y = 0; y < region.height; ++y) {
      // Drops the caller's padding: two rows of 12 bytes at a pitch of 16 become 24 bytes without
      // a gap, and the record then carries a rowPitch of 12.
      std::memcpy(copy + (static_cast<std::uint64_t>(z) * region.height + y) * rowBytes,
                  src + static_cast<std::uint64_t>(z) * depthPitch + static_cast<std::uint64_t>(y) * rowPitch,
                  rowBytes);
    }
  }
  if (auto* body = command<UpdateBody>(static_cast<std::uint16_t>(Op::Update))) {
    *body = UpdateBody{core, copy, b, subresource, static_cast<std::uint32_t>(rowBytes),
                       static_cast<std::uint32_t>(rowBytes * region.height)};
    hold(resource);
  }
}

void ContextImpl::runUpdate(ResourceCore* core, std::uint32_t subresource, const Box& box, const std::uint8_t* data,
                            std::uint32_t rowPitch, std::uint32_t depthPitch) {
  const SubresourceLayout& l = core->layouts[subresource];
  Region region;
  // The box passed this same conversion when the call was checked, so the result is not tested
  // again.
  boxToRegion(*core, l, box, &region);
  // Bytes shared with a copy are copied over on the pool's threads.
  std::uint8_t* dst = core->write(device_->executionPool());
  const std::uint64_t rowBytes = regionRowBytes(*core, region);
  for (std::uint32_t z = 0; z < region.depth; ++z) {
    for (std::uint32_t y = 0; y < region.height; ++y) {
      const std::uint64_t from = static_cast<std::uint64_t>(z) * depthPitch + static_cast<std::uint64_t>(y) * rowPitch;
      std::memcpy(dst + unitOffset(*core, l, region.x, region.y + y, region.z + z), data + from, rowBytes);
    }
  }
}

void ContextImpl::copyResource(Resource* destination, Resource* source) {
  Guard guard(*this);
  ResourceCore* d = coreOf(destination);
  ResourceCore* s = coreOf(source);
  if (d == nullptr || s == nullptr || d == s) {
    error(ErrorCode::BadCopy, "copyResource: needs two different resources");
    return;
  }
  const bool sameShape = d->dimension == s->dimension && d->width == s->width && d->height == s->height &&
                         d->depth == s->depth && d->mipLevels == s->mipLevels && d->arraySize == s->arraySize &&
                         d->sampleDesc.count == s->sampleDesc.count;
  const bool formatsMatch = d->dimension == kResourceDimensionBuffer || copyCompatible(d->format, s->format);
  if (!sameShape || !formatsMatch || d->usage == kUsageImmutable || d->totalBytes != s->totalBytes) {
    error(ErrorCode::BadCopy, "copyResource: resources of different shapes or formats, or an immutable destination");
    return;
  }
  if (immediate_) {
    d->copyFrom(*s, device_->executionPool());
    return;
  }
  if (auto* body = command<CopyBody>(static_cast<std::uint16_t>(Op::CopyResource))) {
    *body = CopyBody{d, s};
    // The copy reads the source when the list runs, not now, so both resources are held with the
    // record.
    hold(destination);
    hold(source);
  }
}

void ContextImpl::copySubresourceRegion(Resource* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                                        std::uint32_t y, std::uint32_t z, Resource* source,
                                        std::uint32_t sourceSubresource, const Box* sourceBox) {
  Guard guard(*this);
  ResourceCore* d = coreOf(destination);
  ResourceCore* s = coreOf(source);
  if (d == nullptr || s == nullptr || destinationSubresource >= d->subresourceCount() ||
      sourceSubresource >= s->subresourceCount()) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: bad resource or subresource");
    return;
  }
  const bool buffers = d->dimension == kResourceDimensionBuffer;
  if (d->dimension != s->dimension || (!buffers && !copyCompatible(d->format, s->format)) ||
      d->usage == kUsageImmutable) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: incompatible resources or an immutable destination");
    return;
  }
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  const Box box = sourceBox != nullptr ? *sourceBox : wholeBox(*s, sl);
  Region from;
  if (!boxToRegion(*s, sl, box, &from)) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: source box outside the subresource");
    return;
  }
  Box target;
  target.left = x;
  target.top = y;
  target.front = z;
  // The box has passed its order check, so these widths do not wrap; the sums still can, which the
  // test below catches: x = 0xFFFFFFF0 with a width of 32 gives 16, less than x.
  target.right = x + (box.right - box.left);
  target.bottom = y + (box.bottom - box.top);
  target.back = z + (box.back - box.front);
  Region to;
  if (target.right < x || target.bottom < y || target.back < z || !boxToRegion(*d, dl, target, &to)) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: region does not fit the destination");
    return;
  }
  const bool special = (d->bindFlags & kBindDepthStencil) != 0 || (s->bindFlags & kBindDepthStencil) != 0 ||
                       d->sampleDesc.count > 1 || s->sampleDesc.count > 1;
  // For these resources the box must be left out, the corner must be zero and the sizes equal, so
  // a part of a depth or multisampled surface is refused even when it would fit.
  if (special && (sourceBox != nullptr || x != 0 || y != 0 || z != 0 || dl.width != sl.width ||
                  dl.height != sl.height)) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: depth and multisampled resources copy whole subresources");
    return;
  }
  // Copies between two subresources of one resource are allowed; the same one is refused even if
  // the two regions would not overlap.
  if (d == s && destinationSubresource == sourceSubresource) {
    error(ErrorCode::BadCopy, "copySubresourceRegion: source and destination are the same subresource");
    return;
  }
  if (from.width == 0 || from.height == 0 || from.depth == 0) return;
  if (immediate_) {
    runCopyRegion(d, destinationSubresource, x, y, z, s, sourceSubresource, box);
    return;
  }
  if (auto* body = command<CopyRegionBody>(static_cast<std::uint16_t>(Op::CopyRegion))) {
    *body = CopyRegionBody{d, s, box, destinationSubresource, x, y, z, sourceSubresource};
    hold(destination);
    hold(source);
  }
}

void ContextImpl::runCopyRegion(ResourceCore* d, std::uint32_t destinationSubresource, std::uint32_t x,
                                std::uint32_t y, std::uint32_t z, ResourceCore* s, std::uint32_t sourceSubresource,
                                const Box& box) {
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  Region from;
  Region to;
  boxToRegion(*s, sl, box, &from);
  Box target{x, y, z, x + (box.right - box.left), y + (box.bottom - box.top), z + (box.back - box.front)};
  boxToRegion(*d, dl, target, &to);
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
    error(ErrorCode::BadResolve, "resolveSubresource: bad resource or subresource");
    return;
  }
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  // format is the one to resolve in: both resources must be viewable as it, and it has to be a
  // typed format itself, so a pair of typeless textures can be resolved through a typed one.
  if (d->dimension != kResourceDimensionTexture2D || s->dimension != kResourceDimensionTexture2D ||
      s->sampleDesc.count < 2 || d->sampleDesc.count != 1 || dl.width != sl.width || dl.height != sl.height ||
      !viewFormatCompatible(d->format, format) || !viewFormatCompatible(s->format, format) || isTypeless(format) ||
      d->usage != kUsageDefault) {
    error(ErrorCode::BadResolve,
          "resolveSubresource: needs a multisampled source and a single-sampled destination of one size and format");
    return;
  }
  if (immediate_) {
    runResolve(d, destinationSubresource, s, sourceSubresource);
    return;
  }
  if (auto* body = command<ResolveBody>(static_cast<std::uint16_t>(Op::Resolve))) {
    *body = ResolveBody{d, s, destinationSubresource, sourceSubresource};
    hold(destination);
    hold(source);
  }
}

void ContextImpl::runResolve(ResourceCore* d, std::uint32_t destinationSubresource, ResourceCore* s,
                             std::uint32_t sourceSubresource) {
  // One sample per pixel is stored, so resolving copies it.
  const SubresourceLayout& dl = d->layouts[destinationSubresource];
  const SubresourceLayout& sl = s->layouts[sourceSubresource];
  std::memcpy(d->write() + dl.offset, s->read() + sl.offset, dl.bytes);
}

void ContextImpl::generateMips(ShaderResourceView* view) {
  Guard guard(*this);
  ShaderResourceViewImpl* v = implOf<ShaderResourceViewImpl>(view);
  if (v == nullptr || (v->core->miscFlags & kMiscGenerateMips) == 0 ||
      v->core->dimension == kResourceDimensionBuffer) {
    error(ErrorCode::BadGenerateMips, "generateMips: the view's resource was not made to generate mips");
    return;
  }
  if (immediate_) {
    runGenerateMips(*v);
    return;
  }
  if (auto* body = command<ObjectBody>(static_cast<std::uint16_t>(Op::GenerateMips))) {
    // Stored as a ViewCore pointer, the type replay casts the void pointer back to; storing v
    // itself would give a different address if ViewCore is not its first base.
    body->object = static_cast<ViewCore*>(v);
    hold(view);
  }
}

void ContextImpl::runGenerateMips(const ViewCore& v) {
  ResourceCore& c = *v.core;
  const std::uint32_t texel = bitsPerPixel(c.format) / 8u;
  std::uint8_t* data = c.write();
  // For a 3D texture the slice range does not pick subresources, so the loop runs once and the
  // layers are walked by depth inside.
  const std::uint32_t firstSlice = c.dimension == kResourceDimensionTexture3D ? 0 : v.range.firstSlice;
  const std::uint32_t slices = c.dimension == kResourceDimensionTexture3D ? 1 : v.range.sliceCount;
  for (std::uint32_t slice = firstSlice; slice < firstSlice + slices; ++slice) {
    // A level is made from the one just written above it, so the order must run from large to
    // small. The view's first mip is the source and is not changed.
    for (std::uint32_t mip = v.range.firstMip + 1; mip < v.range.firstMip + v.range.mipCount; ++mip) {
      const SubresourceLayout& src = c.layouts[mip - 1 + slice * c.mipLevels];
      const SubresourceLayout& dst = c.layouts[mip + slice * c.mipLevels];
      // Each texel is the mean of its 2 x 2 (x 2) block in the level above
      // (in the view's format); formats without a codec take the block's
      // first texel.
      const std::uint32_t format = v.range.format;
      // probe takes a trial decode of the level's first texel; what counts is whether the call
      // succeeds, which chooses between averaging and copying for this level.
      float probe[4];
      const bool filtered = codec::decodeColor(format, data + src.offset, probe);
      for (std::uint32_t zz = 0; zz < dst.depth; ++zz) {
        for (std::uint32_t yy = 0; yy < dst.height; ++yy) {
          for (std::uint32_t xx = 0; xx < dst.width; ++xx) {
            std::uint8_t* out = data + unitOffset(c, dst, xx, yy, zz);
            const std::uint32_t sx = std::min(xx * 2, src.width - 1);
            const std::uint32_t sy = std::min(yy * 2, src.height - 1);
            const std::uint32_t sz = std::min(zz * 2, src.depth - 1);
            codec::TexelPattern pattern;
            if (filtered) {
              float sum[4] = {0, 0, 0, 0};
              std::uint32_t n = 0;
              // The second layer is read when the level above has depth, so a 2D texture averages
              // 4 texels and a 3D one 8.
              for (std::uint32_t dz = 0; dz < (src.depth > 1 ? 2u : 1u); ++dz) {
                for (std::uint32_t dy = 0; dy < 2; ++dy) {
                  for (std::uint32_t dx = 0; dx < 2; ++dx) {
                    float t[4];
                    // Clamping repeats the edge texel where the block reaches past the level. A 4
                    // x 1 level has no second row, so row 0 is read twice and n is still 4, which
                    // leaves the mean right.
                    codec::decodeColor(format,
                                       data + unitOffset(c, src, std::min(sx + dx, src.width - 1),
                                                         std::min(sy + dy, src.height - 1),
                                                         std::min(sz + dz, src.depth - 1)),
                                       t);
                    for (int k = 0; k < 4; ++k) sum[k] += t[k];
                    ++n;
                  }
                }
              }
              for (float& x : sum) x /= static_cast<float>(n);
              if (codec::encodeColor(format, sum, nullptr, &pattern)) {
                // Writes no more than a texel even if the pattern is longer. The continue skips
                // the plain copy below, which also serves when the mean cannot be encoded.
                std::memcpy(out, pattern.value, std::min<std::uint32_t>(pattern.bytes, texel));
                continue;
              }
            }
            std::memcpy(out, data + unitOffset(c, src, sx, sy, sz), texel);
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Clears.

void ContextImpl::clearRenderTargetView(RenderTargetView* view, const float color[4]) {
  Guard guard(*this);
  ViewCore* v = implOf<RenderTargetViewImpl>(view);
  codec::TexelPattern pattern;
  if (v == nullptr || color == nullptr || !codec::encodeColor(v->range.format, color, nullptr, &pattern)) {
    error(ErrorCode::BadClear, "clearRenderTargetView: bad view or colour");
    return;
  }
  submitClear(view, v, pattern);
}

void ContextImpl::clearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                                        std::uint8_t stencil) {
  Guard guard(*this);
  ViewCore* v = implOf<DepthStencilViewImpl>(view);
  // NaN is tested by itself, because both range comparisons are false for it. At least one flag
  // must be set, and no unknown one.
  if (v == nullptr || clearFlags == 0 || (clearFlags & ~(kClearDepth | kClearStencil)) != 0 || std::isnan(depth) ||
      depth < 0.0f || depth > 1.0f) {
    error(ErrorCode::BadClear, "clearDepthStencilView: bad view, flags or depth");
    return;
  }
  codec::TexelPattern pattern;
  if (!codec::encodeDepthStencil(v->range.format, (clearFlags & kClearDepth) != 0, depth,
                                 (clearFlags & kClearStencil) != 0, stencil, &pattern)) {
    error(ErrorCode::BadClear, "clearDepthStencilView: not a depth format");
    return;
  }
  submitClear(view, v, pattern);
}

void ContextImpl::clearUnorderedAccessViewUint(UnorderedAccessView* view, const std::uint32_t values[4]) {
  Guard guard(*this);
  ViewCore* v = implOf<UnorderedAccessViewImpl>(view);
  if (v == nullptr || values == nullptr) {
    error(ErrorCode::BadClear, "clearUnorderedAccessViewUint: bad view or values");
    return;
  }
  codec::TexelPattern pattern;
  if (v->range.format == kFormatUnknown || v->range.format == kFormatR32Typeless) {
    // Structured and raw buffers: every 32-bit word takes the first value.
    pattern.bytes = 4;
    for (int b = 0; b < 4; ++b) {
      // Lowest byte first: 0x11223344 is stored as 44 33 22 11. The full mask marks the word as
      // replaced in whole.
      pattern.value[b] = static_cast<std::uint8_t>(values[0] >> (8 * b));
      pattern.mask[b] = 0xFF;
    }
  } else if (!codec::encodeColor(v->range.format, nullptr, values, &pattern)) {
    error(ErrorCode::BadClear, "clearUnorderedAccessViewUint: format cannot be cleared");
    return;
  }
  submitClear(view, v, pattern);
}

void ContextImpl::clearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4]) {
  Guard guard(*this);
  ViewCore* v = implOf<UnorderedAccessViewImpl>(view);
  codec::TexelPattern pattern;
  if (v == nullptr || values == nullptr || !codec::encodeColor(v->range.format, values, nullptr, &pattern)) {
    error(ErrorCode::BadClear, "clearUnorderedAccessViewFloat: bad view, values or format");
    return;
  }
  submitClear(view, v, pattern);
}

// view and v are the same object in two forms: hold needs the interface that carries the count,
// the record needs the core that the clear works on.
void ContextImpl::submitClear(Unknown* view, ViewCore* v, const codec::TexelPattern& pattern) {
  if (immediate_) {
    runClear(*v, pattern);
    return;
  }
  if (auto* body = command<ClearBody>(static_cast<std::uint16_t>(Op::Clear))) {
    *body = ClearBody{v, pattern};
    hold(view);
  }
}

// A clear of the whole resource that replaces every bit waits until the bytes
// are needed (a frame's clear of the back buffer costs nothing then); any
// other is written now.
void ContextImpl::runClear(ViewCore& v, const codec::TexelPattern& pattern) {
  if (coversWholeResource(v) && replacesEveryBit(pattern)) {
    v.core->clearWhole(pattern);
  } else {
    fillRange(v.core->write(), v, pattern);
  }
}

// ---------------------------------------------------------------------------
// Queries.

void ContextImpl::begin(Query* query) {
  Guard guard(*this);
  auto* q = implOf<QueryImpl>(query);
  if (q == nullptr || q->desc_.query == kQueryEvent) {
    error(ErrorCode::BadQuery, "begin: event queries only end");
    return;
  }
  if (immediate_) {
    runBegin(q);
    return;
  }
  if (auto* body = command<ObjectBody>(static_cast<std::uint16_t>(Op::Begin))) {
    body->object = q;
    hold(query);
  }
}

void ContextImpl::runBegin(QueryImpl* q) {
  // A second begin on a running query is ignored, so its count goes on and it is not listed twice,
  // which would add each draw's samples double.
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
    error(ErrorCode::BadQuery, "end: not a query");
    return;
  }
  if (immediate_) {
    runEnd(q);
    return;
  }
  if (auto* body = command<ObjectBody>(static_cast<std::uint16_t>(Op::End))) {
    body->object = q;
    hold(query);
  }
}

void ContextImpl::runEnd(QueryImpl* q) {
  // An event query goes straight to the issued state. An occlusion query has to be running, and it
  // leaves the active list so that later draws no longer add to it.
  if (q->desc_.query == kQueryOcclusion) {
    if (!q->active) {
      error(ErrorCode::BadQuery, "end: occlusion query without begin");
      return;
    }
    q->active = false;
    activeQueries_.erase(std::remove(activeQueries_.begin(), activeQueries_.end(), q), activeQueries_.end());
  }
  // Work runs when it is submitted, so the query is done now.
  q->issued = true;
  // getData counts this down: with 2, two polls answer kFalse and the third gives the result.
  q->pendingPolls = queryPendingPolls();
}

Result ContextImpl::getData(Query* query, void* data, std::uint32_t size, std::uint32_t flags) {
  // Refused on a deferred context, where begin and end are just recorded and have not run.
  if (!immediate_) return kDxgiInvalidCall;
  Guard guard(*this);
  auto* q = implOf<QueryImpl>(query);
  if (q == nullptr || (flags & ~kGetDataDoNotFlush) != 0) return kInvalidArg;
  // Null data asks whether the result is ready; it skips the size test and still uses up a pending
  // poll.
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
  // Recorded without filling the body, as replay does not read it for this operation.
  if (!immediate_) command<ValueBody>(static_cast<std::uint16_t>(Op::ClearState));
}

// Empty because the immediate context runs work as it is submitted, so nothing waits to be sent.
void ContextImpl::flush() {}

void ContextImpl::executeCommandList(CommandList* list, bool restoreState) {
  Guard guard(*this);
  auto* l = implOf<CommandListImpl>(list);
  if (l == nullptr) {
    error(ErrorCode::BadCommandList, "executeCommandList: not a command list");
    return;
  }
  if (immediate_) {
    runCommandList(*l, restoreState);
    return;
  }
  if (auto* body = command<ExecuteBody>(static_cast<std::uint16_t>(Op::Execute))) {
    *body = ExecuteBody{l, restoreState ? 1u : 0u, 0};
    hold(list);
  }
}

void ContextImpl::runCommandList(const CommandListImpl& list, bool restoreState) {
  // A list starts from the default state; afterwards the context gets its
  // own state back or is left cleared.
  PipelineState saved;
  // Copied before the reset and moved back after the replay. A list run from inside another list
  // saves the outer list's state in the same way, in its own call.
  if (restoreState) saved = state_;
  resetState();
  // Saved because lists nest: after an inner list, the outer one must again be the source of what
  // follows.
  const std::uint64_t outerSource = replaySource_;
  replaySource_ = list.source_;
  // replay calls the bind and run functions directly, past the argument checks, which were made
  // when the list was recorded.
  list.commands->forEach([this](std::uint16_t op, const void* body) { replay(op, body); });
  replaySource_ = outerSource;
  if (restoreState) {
    state_ = std::move(saved);
  } else {
    resetState();
  }
  ++records.executedLists;
}

void ContextImpl::replay(std::uint16_t op, const void* raw) {
  switch (static_cast<Op>(op)) {
    case Op::InputLayout:
      bindInputLayout(static_cast<InputLayoutImpl*>(static_cast<const ObjectBody*>(raw)->object));
      break;
    case Op::VertexBuffers: {
      const auto* body = static_cast<const VertexBuffersBody*>(raw);
      const VertexBufferEntry* entries = entriesOf<VertexBufferEntry>(body);
      for (std::uint32_t i = 0; i < body->count; ++i) {
        // One slot per call, because the entries are triples while bindVertexBuffers wants three
        // parallel arrays; with one element the two layouts agree.
        bindVertexBuffers(body->start + i, 1, &entries[i].buffer, &entries[i].stride, &entries[i].offset);
      }
      break;
    }
    case Op::IndexBuffer: {
      const auto* body = static_cast<const IndexBufferBody*>(raw);
      bindIndexBuffer(body->buffer, body->format, body->offset);
      break;
    }
    case Op::Topology:
      bindTopology(static_cast<const ValueBody*>(raw)->value);
      break;
    case Op::Shader: {
      const auto* body = static_cast<const ShaderBody*>(raw);
      bindShader(static_cast<Stage>(body->stage), body->shader, body->core);
      break;
    }
    case Op::ConstantBuffers:
    case Op::ShaderResources:
    case Op::Samplers: {
      const auto* body = static_cast<const SlotsBody*>(raw);
      const auto stage = static_cast<Stage>(body->stage);
      // The three kinds share a body, and the entry type picks the bindSlots instance, so a wrong
      // cast here would put pointers into another kind's table.
      if (static_cast<Op>(op) == Op::ConstantBuffers) {
        bindSlots(stage, body->start, body->count, entriesOf<BufferImpl*>(body));
      } else if (static_cast<Op>(op) == Op::ShaderResources) {
        bindSlots(stage, body->start, body->count, entriesOf<ShaderResourceViewImpl*>(body));
      } else {
        bindSlots(stage, body->start, body->count, entriesOf<SamplerImpl*>(body));
      }
      break;
    }
    case Op::ComputeUavs: {
      const auto* body = static_cast<const SlotsBody*>(raw);
      UnorderedAccessViewImpl* const* views = entriesOf<UnorderedAccessViewImpl*>(body);
      bindComputeUavs(body->start, body->count, views, reinterpret_cast<const std::uint32_t*>(views + body->count));
      break;
    }
    case Op::Viewports: {
      const auto* body = static_cast<const ValueBody*>(raw);
      bindViewports(body->value, entriesOf<Viewport>(body));
      break;
    }
    case Op::Scissors: {
      const auto* body = static_cast<const ValueBody*>(raw);
      bindScissors(body->value, entriesOf<Rect>(body));
      break;
    }
    case Op::Rasterizer:
      bindRasterizer(static_cast<RasterizerImpl*>(static_cast<const ObjectBody*>(raw)->object));
      break;
    case Op::Targets: {
      const auto* body = static_cast<const TargetsBody*>(raw);
      // Mirrors the sizes bindTargets wrote; with kKeepAll taken as a length the two later
      // pointers would land far outside the record.
      const std::uint32_t targets = body->rtvCount == kKeepAll ? 0 : body->rtvCount;
      const std::uint32_t unordered = body->uavCount == kKeepAll ? 0 : body->uavCount;
      RenderTargetViewImpl* const* rtvs = entriesOf<RenderTargetViewImpl*>(body);
      auto* const* uavs = reinterpret_cast<UnorderedAccessViewImpl* const*>(rtvs + targets);
      const auto* counts = body->hasCounts != 0 ? reinterpret_cast<const std::uint32_t*>(uavs + unordered) : nullptr;
      bindTargets(body->rtvCount, rtvs, body->depth, body->uavStart, body->uavCount, uavs, counts);
      break;
    }
    case Op::Blend: {
      const auto* body = static_cast<const BlendBody*>(raw);
      bindBlend(body->blend, body->factor, body->sampleMask);
      break;
    }
    case Op::DepthStencil: {
      const auto* body = static_cast<const DepthStencilBody*>(raw);
      bindDepthStencil(body->state, body->stencilRef);
      break;
    }
    case Op::Draw: {
      const auto* body = static_cast<const DrawBody*>(raw);
      // Goes to recordDraw rather than submitDraw, so missing shaders are not reported a second
      // time.
      recordDraw(body->kind, body->count, body->instances, body->start, body->baseVertex, body->startInstance,
                 body->kind == DrawKind::Dispatch ? body->groups : nullptr);
      break;
    }
    case Op::Install: {
      const auto* body = static_cast<const InstallBody*>(raw);
      ResourceCore* core = body->core;
      // A subresource mapped here keeps its bytes where its mapper writes.
      if (std::any_of(core->mapped.begin(), core->mapped.end(), [](std::uint8_t type) { return type != 0; })) {
        std::memcpy(core->rewrite(true), body->block->data(), core->totalBytes);
      } else {
        // Nothing is mapped, so the resource can take the recorded block itself instead of a copy
        // of its bytes.
        core->adopt(body->block);
      }
      break;
    }
    case Op::Update: {
      const auto* body = static_cast<const UpdateBody*>(raw);
      runUpdate(body->core, body->subresource, body->box, body->data, body->rowPitch, body->depthPitch);
      break;
    }
    case Op::CopyResource: {
      const auto* body = static_cast<const CopyBody*>(raw);
      body->destination->copyFrom(*body->source, device_->executionPool());
      break;
    }
    case Op::CopyRegion: {
      const auto* body = static_cast<const CopyRegionBody*>(raw);
      runCopyRegion(body->destination, body->destinationSubresource, body->x, body->y, body->z, body->source,
                    body->sourceSubresource, body->box);
      break;
    }
    case Op::Resolve: {
      const auto* body = static_cast<const ResolveBody*>(raw);
      runResolve(body->destination, body->destinationSubresource, body->source, body->sourceSubresource);
      break;
    }
    case Op::GenerateMips:
      runGenerateMips(*static_cast<const ViewCore*>(static_cast<const ObjectBody*>(raw)->object));
      break;
    case Op::Clear: {
      const auto* body = static_cast<const ClearBody*>(raw);
      runClear(*body->view, body->pattern);
      break;
    }
    case Op::Begin:
      runBegin(static_cast<QueryImpl*>(static_cast<const ObjectBody*>(raw)->object));
      break;
    case Op::End:
      runEnd(static_cast<QueryImpl*>(static_cast<const ObjectBody*>(raw)->object));
      break;
    case Op::ClearState:
      resetState();
      break;
    case Op::Execute: {
      const auto* body = static_cast<const ExecuteBody*>(raw);
      // A list can name just lists that were finished before it was, so this recursion ends.
      runCommandList(*body->list, body->restoreState != 0);
      break;
    }
    case Op::MarkerBegin:
    case Op::MarkerSet: {
      // The name is read up to its terminator. When the text was not kept there is an empty string
      // here, so the pointer is usable in both cases.
      const char16_t* name = entriesOf<char16_t>(static_cast<const MarkerBody*>(raw));
      if (static_cast<Op>(op) == Op::MarkerBegin) {
        runMarkerBegin(name);
      } else {
        runMarkerSet(name);
      }
      break;
    }
    case Op::MarkerEnd:
      runMarkerEnd();
      break;
  }
}

Result ContextImpl::finishCommandList(bool restoreState, CommandList** out) {
  if (immediate_) return kDxgiInvalidCall;
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  // The next buffer is taken first, so running out of memory here leaves the recording as it was.
  std::unique_ptr<CommandBuffer> next = device_->takeCommandBuffer();
  if (!next) return kOutOfMemory;
  // The buffer moves into the list only once the list exists.
  auto* list = new (std::nothrow) CommandListImpl(device_, id(), std::move(commands_));
  if (list == nullptr) {
    device_->recycleCommandBuffer(std::move(next));
    return kOutOfMemory;
  }
  commands_ = std::move(next);
  // The blocks named here belong to the list just finished. A no-overwrite map in the next list
  // must not write into them and needs a discard of its own first.
  listDiscards_.clear();
  if (!deferredMaps_.empty()) {
    // Reported, but the list is still handed out. A discard left open has no Install record, so
    // what was written through it is not put in place by this list.
    error(ErrorCode::MappedAtFinish, "finishCommandList: subresources still mapped");
    deferredMaps_.clear();
  }
  if (restoreState) {
    // The next list starts with the state this one ended with.
    recordState();
  } else {
    // Without this the context would go on with bindings that the new, empty list does not
    // contain.
    resetState();
  }
  *out = list;
  return kOk;
}

// ---------------------------------------------------------------------------
// Markers.

std::int32_t ContextImpl::markerBegin(const char16_t* name) {
  Guard guard(*this);
  if (immediate_) return runMarkerBegin(name);
  recordMarkerCall(static_cast<std::uint16_t>(Op::MarkerBegin), name);
  // Returns the depth before this event, 0 for the outermost one, the same numbering
  // runMarkerBegin gives.
  return deferredDepth_++;
}

std::int32_t ContextImpl::markerEnd() {
  Guard guard(*this);
  if (immediate_) {
    // The immediate context checks its stack, a deferred one its own counter, so an end without a
    // begin is refused while recording and not in the replay.
    if (openEvents_.empty()) {
      error(ErrorCode::UnbalancedMarker, "endEvent without beginEvent");
      return -1;
    }
    return runMarkerEnd();
  }
  if (deferredDepth_ == 0) {
    error(ErrorCode::UnbalancedMarker, "endEvent without beginEvent");
    return -1;
  }
  command<MarkerBody>(static_cast<std::uint16_t>(Op::MarkerEnd));
  return --deferredDepth_;
}

void ContextImpl::markerSet(const char16_t* name) {
  Guard guard(*this);
  if (immediate_) {
    runMarkerSet(name);
    return;
  }
  recordMarkerCall(static_cast<std::uint16_t>(Op::MarkerSet), name);
}

void ContextImpl::recordMarkerCall(std::uint16_t op, const char16_t* name) {
  // With recording off nothing will read the name, so it is not kept.
  const std::u16string_view text =
      device_->recordLevel.load(std::memory_order_relaxed) != RecordLevel::Off ? nameOf(name) : std::u16string_view();
  // Room for the text and its terminator: a name of 3 units needs 4 * 2 = 8 bytes, and length is
  // written as 3. An empty name still takes 2 bytes for the terminator.
  if (auto* body = command<MarkerBody>(op, (text.size() + 1) * sizeof(char16_t))) {
    body->length = static_cast<std::uint32_t>(text.size());
    auto* chars = reinterpret_cast<char16_t*>(body + 1);
    if (!text.empty()) std::memcpy(chars, text.data(), text.size() * sizeof(char16_t));
    chars[text.size()] = u'\0';
  }
}

std::int32_t ContextImpl::runMarkerBegin(const char16_t* name) {
  const RecordLevel level = device_->recordLevel.load(std::memory_order_relaxed);
  std::uint32_t nameId = 0;
  if (level != RecordLevel::Off) {
    nameId = records.names.intern(name);
    // The counters are indexed by name id, so the table must grow as soon as a new name is known;
    // recordDraw indexes it without a test.
    if (records.drawsInMarker.size() < records.names.size()) records.drawsInMarker.resize(records.names.size(), 0);
  }
  // Pushed even with recording off, as 0, so the matching end has something to pop and the
  // returned depth is right.
  openEvents_.push_back(nameId);
  ++sequence_;
  if (level == RecordLevel::Full) recordMarker(MarkerKind::Begin, nameId);
  return static_cast<std::int32_t>(openEvents_.size()) - 1;
}

std::int32_t ContextImpl::runMarkerEnd() {
  // A replayed list's ends always pair with its begins: it checked them.
  if (!openEvents_.empty()) openEvents_.pop_back();
  ++sequence_;
  if (device_->recordLevel.load(std::memory_order_relaxed) == RecordLevel::Full) recordMarker(MarkerKind::End, 0);
  return static_cast<std::int32_t>(openEvents_.size());
}

void ContextImpl::runMarkerSet(const char16_t* name) {
  ++sequence_;
  if (device_->recordLevel.load(std::memory_order_relaxed) == RecordLevel::Full) {
    // A single marker opens no event, so the stack is untouched. Its name is interned at full
    // recording, while the sequence moves at the other levels too.
    recordMarker(MarkerKind::Marker, records.names.intern(name));
    if (records.drawsInMarker.size() < records.names.size()) records.drawsInMarker.resize(records.names.size(), 0);
  }
}

}  // namespace platform::d3d11::impl
