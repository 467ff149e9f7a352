#pragma once
// Internal to the device stand-in: the objects behind the interfaces of
// d3d11.h and dxgi.h.
//
// Memory model: a resource's contents live in one byte block, written in
// place on the immediate context under the device's context lock; every
// change bumps its version. Records keep versions (and hashes when asked),
// never bytes, so a long run holds no more memory than its resources. A
// clear of a whole resource is only noted and written when the bytes are
// next needed. Deferred contexts keep what they write in their command list
// until it runs.

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/d3d11/command_buffer.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster_impl.h"
#include "platform/d3d11/record_log.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/shared_bytes.h"

namespace platform::d3d11::impl {

// The hash of contents that records and contentHash report.
std::uint64_t hashOf(const void* data, std::size_t size);

// ---------------------------------------------------------------------------
// Faults (faults.cpp).

struct FaultSnapshot {
  std::uint32_t maxFeatureLevel = kFeatureLevel11_1;
  std::uint32_t rejectedFeatureLevel = 0;
  std::uint32_t refusedDriverTypes = 0;
  bool factory2 = true;
  bool annotation = true;
};
FaultSnapshot currentFaults();
// True (with the result to return) when this call of op is the one armed to
// fail.
bool takeFault(FaultOp op, Result* result);
std::uint32_t queryPendingPolls();

// Passes a reported error to the test-side watches and expectations.
void noteError(const ValidationError& error);
// An error of a device's log.
ValidationError decodeError(const std::uint8_t* bytes, std::size_t size);

// The level new devices start at (RecordingScope), and each log's budget.
RecordLevel defaultRecordLevel();
// Whether new devices execute their draws, and with how many threads
// (ExecutionScope).
bool defaultExecution(std::uint32_t* threads);
inline constexpr std::size_t kDefaultLogBudget = std::size_t{64} << 20;

// ---------------------------------------------------------------------------
// Reference-holding pointer used inside the stand-in.

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose (binding raw pointers)
    if (p_ != nullptr) p_->addRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~Ref() { reset(); }
  Ref& operator=(const Ref& o) {
    if (o.p_ != nullptr) o.p_->addRef();
    reset();
    p_ = o.p_;
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  // Takes over a reference the caller already owns.
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  void reset() {
    if (p_ != nullptr) {
      T* p = p_;
      p_ = nullptr;
      p->release();
    }
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Hands the reference to the caller.
  T* detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

private:
  T* p_ = nullptr;
};

// ---------------------------------------------------------------------------
// Object bases.

class DeviceImpl;
class RasterPool;

// count bytes from source to destination (apart), shared among the pool's
// threads when it has several and the bytes are many: one core copies a
// whole target well below what the memory delivers. pool may be null.
void copyBytes(RasterPool* pool, std::uint8_t* destination, const std::uint8_t* source, std::uint64_t count);
// codec::fill of count texels, shared among the pool's threads as copyBytes
// shares a copy. pool may be null.
void fillTexels(RasterPool* pool, std::uint8_t* texels, std::uint64_t count, const codec::TexelPattern& pattern);

class ObjectBase {
public:
  ObjectBase();
  virtual ~ObjectBase() = default;
  std::uint64_t id() const { return id_; }
  virtual std::uint32_t currentRefs() const { return refs_.load(std::memory_order_acquire); }

protected:
  std::atomic<std::uint32_t> refs_{1};

private:
  const std::uint64_t id_;
};

// Answers for Unknown and every interface id listed in Ids.
template <class Interface, InterfaceId... Ids>
class Object : public Interface, public ObjectBase {
public:
  std::uint32_t addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t release() override {
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }
  Result queryInterface(InterfaceId id, Unknown** out) override {
    if (out == nullptr) return kInvalidArg;
    *out = nullptr;
    if (id == InterfaceId::Unknown || ((id == Ids) || ...)) {
      addRef();
      *out = this;
      return kOk;
    }
    return kNoInterface;
  }
};

void retainDevice(DeviceImpl* device);
void releaseDevice(DeviceImpl* device);
void forgetResource(DeviceImpl* device, std::uint64_t id);
void childCreated(DeviceImpl* device);
void childDestroyed(DeviceImpl* device);
Device* publicDevice(DeviceImpl* device);

template <class Interface, InterfaceId... Ids>
class Child : public Object<Interface, Ids...> {
public:
  explicit Child(DeviceImpl* device) : device_(device) {
    retainDevice(device_);
    childCreated(device_);
  }
  ~Child() override {
    childDestroyed(device_);
    releaseDevice(device_);
  }
  void getDevice(Device** out) override {
    if (out == nullptr) return;
    *out = publicDevice(device_);
    (*out)->addRef();
  }
  DeviceImpl* device() const { return device_; }

private:
  DeviceImpl* const device_;
};

// ---------------------------------------------------------------------------
// Resources.

struct SubresourceLayout {
  std::uint64_t offset = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t rowPitch = 0;
  std::uint32_t rows = 0;
  std::uint32_t depthPitch = 0;
  std::uint64_t bytes = 0;
};

// Work that writes the whole contents of a resource and is kept until they
// are needed: a draw that replaces every texel of its one target. Run (once)
// by whoever reads the contents or changes them in part; dropped unrun when
// they are wholly replaced first. chain: the longest line of such work it
// waits for, itself included (its sources' own work runs first).
class PendingContents {
public:
  // Texels [x0, x1) x [y0, y1) of the one subresource the work writes.
  struct Rect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
  };
  virtual ~PendingContents() = default;
  virtual void run() = 0;
  // The contents it writes are replaced whole before anything read them
  // (called once, on the context's thread): work that counts what it draws
  // only when it runs (held draws) runs all the same.
  virtual void dropped() {}
  // Writes at least the texels of rects into the bytes, as run() would
  // write them, for a reader that reads no others; the work stays pending
  // for the rest, which run() then writes. Work that cannot run in part
  // runs whole.
  virtual void runWithin(std::span<const Rect> rects) {
    (void)rects;
    run();
  }
  // Runs to its end each work this work waits for (itself among them) that
  // reads block as a source and ran in part (runWithin), where it writes at
  // most texels texels and waits for no other work: it then lets block go
  // (a writer of block's owner need not copy it first). Whether any ran.
  virtual bool finishReadersOf(const SharedBytes* block, std::uint64_t texels) {
    (void)block;
    (void)texels;
    return false;
  }
  // Makes each work this work waits for (itself among them) that reads
  // block (one subresource's texels) as a source read none of the texels of
  // written in what it has left to run: it runs its parts that would read
  // them now. Adds to *references the references to block those works
  // still hold; works in *seen are not visited again (and are added). False
  // where a work cannot bound what it reads (it may have run parts).
  virtual bool keepReadsOff(const SharedBytes* block, std::span<const Rect> written,
                            std::vector<const PendingContents*>* seen, std::uint32_t* references) {
    (void)block;
    (void)written;
    (void)seen;
    (void)references;
    return false;
  }
  std::uint32_t chain = 1;
};

class ResourceCore {
public:
  virtual ~ResourceCore() = default;
  virtual Resource* asResource() = 0;

  std::uint32_t dimension = kResourceDimensionUnknown;
  std::uint32_t format = kFormatUnknown;
  std::uint32_t usage = kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  std::uint32_t miscFlags = 0;
  std::uint32_t structureStride = 0;
  std::uint32_t width = 0;  // buffers: byte width
  std::uint32_t height = 1;
  std::uint32_t depth = 1;
  std::uint32_t mipLevels = 1;
  std::uint32_t arraySize = 1;
  SampleDesc sampleDesc;
  std::vector<SubresourceLayout> layouts;  // index: mip + slice * mipLevels
  std::uint64_t totalBytes = 0;
  std::uint64_t resourceId = 0;  // the resource's object id
  // Draws into it run whether or not the device executes draws
  // (setKeptTarget).
  std::atomic<bool> keptTarget{false};
  // The rasteriser's draw count when a draw last read its tiles (as a
  // source, or blending over them in a planned pass) or first drew into
  // it; 0: neither yet.
  std::uint64_t tilesReadAt = 0;

  std::vector<std::uint8_t> mapped;  // per subresource: the map type, 0 when not mapped

  std::uint32_t subresourceCount() const { return static_cast<std::uint32_t>(layouts.size()); }

  // Contents, used on the immediate context under the device's context
  // lock. allocate makes zeroed bytes of totalBytes (false when memory is
  // short). The bytes may be shared with command lists (SharedBytes): the
  // writers below never change shared bytes in place, and a pointer from
  // read() stays good until the next call of a writer.
  bool allocate();
  // The bytes, with pending work or a pending clear written first.
  const std::uint8_t* read();
  // The bytes for a change: read() (a copy of its own when shared; false
  // from unshare when memory is short for it) and a new version. A copy
  // is shared among pool's threads (copyBytes).
  std::uint8_t* write(RasterPool* pool = nullptr);
  bool unshare(RasterPool* pool = nullptr);
  // The bytes for a change made in place though they are shared, for a
  // writer that made every other owner read none of the bytes it changes
  // (PendingContents::keepReadsOff): a new version. Where a clear or work
  // is pending, write().
  std::uint8_t* writeBesideReaders();
  // The bytes for a writer that defines what it needs (discard maps, whole
  // overwrites): a pending clear and pending work are dropped unwritten
  // (shared bytes are left to their other owners for fresh ones); a new
  // version. overwritten: the writer writes every byte before anything
  // reads them, so fresh bytes need not be zero (a kept block serves, and
  // its pages are not faulted in anew).
  std::uint8_t* rewrite(bool overwritten = false);
  // The bytes of a 2D texture of one level (one slice or up to 64) for a
  // writer that writes the clear its subresource waits for itself, piece
  // by piece, before anything reads them: *pattern takes the clear of that
  // subresource alone (false, and nothing changed, when it waits for none
  // or pending work is to run first), the other slices' clear still
  // waiting; a new version.
  bool takeClear(codec::TexelPattern* pattern, std::uint8_t** bytes, std::uint32_t subresource = 0);
  // Whether takeClear may take subresource's clear.
  bool clearTakeable(std::uint32_t subresource) const;
  // write() for a writer of one subresource alone: where its clear was
  // taken and other slices' clear still waits, the bytes without writing
  // that clear (a copy of their own when shared); a new version.
  std::uint8_t* writeSubresource(std::uint32_t subresource, RasterPool* pool = nullptr);
  // Takes block (totalBytes) over as the contents, adding a reference: a
  // new version, a pending clear and pending work dropped.
  void adopt(SharedBytes* block);
  // After rewrite(), the whole contents are work's to write (into block(),
  // of which it holds a reference) when first needed.
  void defer(std::shared_ptr<PendingContents> work);
  // A change that the pending work grew by (it makes the change when it
  // runs): a new version, nothing run.
  void growPending() { ++version_; }
  const std::shared_ptr<PendingContents>& pendingWork() const { return pending_; }
  SharedBytes* block() const { return bytes_.get(); }
  // Makes this core (a bare one, of no device) see source's present contents
  // from now on whatever later writers do to source: its description, a
  // reference to its bytes and to the work they wait for. source has no
  // pending clear.
  void holdContentsOf(const ResourceCore& source);
  // Every texel of every subresource takes the pattern (a whole-resource
  // clear); written when the bytes are next read.
  void clearWhole(const codec::TexelPattern& pattern);
  // The contents of a resource of the same shape and texel size (a whole
  // copy); a clear the source waits for or still holds is passed on
  // unwritten. Where both lay their bytes out alike and neither is mapped,
  // the two share the source's bytes until either is written (a write
  // copies them first, as for a list's block); else the bytes are copied
  // as copyBytes copies them.
  void copyFrom(ResourceCore& source, RasterPool* pool = nullptr);
  // Whether other's subresources lie at the same places with the same
  // pitches as this one's.
  bool sameLayouts(const ResourceCore& other) const;
  // The pattern every texel of every subresource holds while a whole clear
  // waits to be written (no slice of it taken), else null.
  const codec::TexelPattern* pendingClear() const {
    return clearPending_ && clearLeft_ == everySubresource() ? &clear_ : nullptr;
  }
  // The pattern every texel of every subresource holds while a whole clear
  // waits to be written or, for a texture, since its creation without
  // initial data (zeros) until its first writer; else null.
  const codec::TexelPattern* heldPattern() const {
    return pendingClear() != nullptr || patternVersion_ == version_ ? &clear_ : nullptr;
  }
  std::uint64_t version() const { return version_; }
  // Hash of the current contents, computed once per version.
  std::uint64_t contentHash();
  // hashOf of the bytes [first, end) of the current contents (end at most
  // totalBytes), the last range asked for remembered for its version: a
  // draw of an unchanged large buffer signs its part each time.
  std::uint64_t partHash(std::uint64_t first, std::uint64_t end);
  // What the contents are, as 64 bits: two versions of cores of one shape
  // with the same signature hold the same bytes. A writer that knows what
  // it made (a clear, a draw, a whole copy) signs the version it wrote
  // (sign, after its write); any other version is signed by its own bytes'
  // hash when it is small (CPU-written buffers and textures, which a frame
  // may write again with the same bytes), else by a number no other version
  // has. Pending work is never run for it.
  std::uint64_t signature();
  void sign(std::uint64_t value) {
    signature_ = value;
    signedVersion_ = version_;
    signedByBytes_ = false;
  }
  // Whether the present version was signed by its writer.
  bool signedByWriter() const { return signedVersion_ == version_ && !signedByBytes_; }
  // Contents up to this size are signed by their hash when their writer did
  // not sign them; larger ones by a number of their own (hashing them each
  // version would cost more than a repeat of their work saves; a draw signs
  // the part of a large buffer it reads, drawKey).
  static constexpr std::uint64_t kHashedSignatureBytes = std::uint64_t{256} << 10;

private:
  // The pending clear written into the bytes, shared among pool's threads.
  void writePendingClear(RasterPool* pool = nullptr);
  void runPending();
  void dropPending();

  struct ReleaseBytes {
    void operator()(SharedBytes* block) const { block->release(); }
  };
  // Replaces the bytes with a zeroed block of their own (overwritten: one
  // whose bytes the caller writes over whole, which may hold anything);
  // false when memory is short.
  bool fresh(bool overwritten = false);
  std::unique_ptr<SharedBytes, ReleaseBytes> bytes_;
  std::uint64_t version_ = 1;
  // The subresources a pending clear waits for, a bit each (every bit where
  // there are more than 64): fewer than all once takeClear took some.
  std::uint64_t everySubresource() const {
    return layouts.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << layouts.size()) - 1;
  }
  bool clearPending_ = false;
  std::uint64_t clearLeft_ = 0;
  codec::TexelPattern clear_;
  std::uint64_t patternVersion_ = 0;  // the version clear_ describes (0: none)
  std::uint64_t hashVersion_ = 0;
  std::uint64_t hash_ = 0;
  std::uint64_t partVersion_ = 0;
  std::uint64_t partFirst_ = 0;
  std::uint64_t partEnd_ = 0;
  std::uint64_t partHash_ = 0;
  std::uint64_t signedVersion_ = 0;
  std::uint64_t signature_ = 0;
  bool signedByBytes_ = false;  // signature_ was made by signature() itself
  std::shared_ptr<PendingContents> pending_;
};

// Signatures of clears and of the work of draws: 64-bit mixes of 64-bit
// words, each word step a bijection, so inputs that differ in one word
// always differ; others collide with odds of about 2^-64 per comparison,
// far below any run's (a frame compares a few hundred signatures).
class SignatureMix {
public:
  explicit SignatureMix(std::uint64_t tag) : h_(0x9E3779B97F4A7C15ull ^ tag) {}
  SignatureMix& add(std::uint64_t word) {
    h_ ^= word;
    h_ *= 0xBF58476D1CE4E5B9ull;
    h_ ^= h_ >> 31;
    h_ *= 0x94D049BB133111EBull;
    h_ ^= h_ >> 29;
    return *this;
  }
  SignatureMix& addFloat(float value) { return add(std::bit_cast<std::uint32_t>(value)); }
  std::uint64_t value() const { return h_; }

private:
  std::uint64_t h_;
};

// The signature of contents that a whole clear of pattern makes.
std::uint64_t clearSignature(const codec::TexelPattern& pattern);

ResourceCore* coreOf(Resource* resource);
ResourceCore* coreOf(const Unknown* object);

// The description record of each resource and view interface.
template <class Interface>
struct DescOf;
template <>
struct DescOf<Buffer> { using type = BufferDesc; };
template <>
struct DescOf<Texture1D> { using type = Texture1DDesc; };
template <>
struct DescOf<Texture2D> { using type = Texture2DDesc; };
template <>
struct DescOf<Texture3D> { using type = Texture3DDesc; };
template <>
struct DescOf<ShaderResourceView> { using type = ShaderResourceViewDesc; };
template <>
struct DescOf<RenderTargetView> { using type = RenderTargetViewDesc; };
template <>
struct DescOf<DepthStencilView> { using type = DepthStencilViewDesc; };
template <>
struct DescOf<UnorderedAccessView> { using type = UnorderedAccessViewDesc; };

void describe(const ResourceCore& c, BufferDesc* out);
void describe(const ResourceCore& c, Texture1DDesc* out);
void describe(const ResourceCore& c, Texture2DDesc* out);
void describe(const ResourceCore& c, Texture3DDesc* out);

template <class Interface, InterfaceId Id>
class ResourceImpl final : public Child<Interface, InterfaceId::Resource, Id>, public ResourceCore {
public:
  explicit ResourceImpl(DeviceImpl* device) : Child<Interface, InterfaceId::Resource, Id>(device) {}
  ~ResourceImpl() override { forgetResource(this->device(), this->id()); }
  Resource* asResource() override { return this; }
  std::uint32_t getType() const override { return dimension; }
  void getDesc(typename DescOf<Interface>::type* out) const override {
    if (out != nullptr) describe(*this, out);
  }
};

using BufferImpl = ResourceImpl<Buffer, InterfaceId::Buffer>;
using Texture1DImpl = ResourceImpl<Texture1D, InterfaceId::Texture1D>;
using Texture2DImpl = ResourceImpl<Texture2D, InterfaceId::Texture2D>;
using Texture3DImpl = ResourceImpl<Texture3D, InterfaceId::Texture3D>;

// Lays out the subresources of a resource whose description fields are set.
// False when the total is above the size limit.
bool layOut(ResourceCore* core);

// ---------------------------------------------------------------------------
// Views.

enum class ViewKind : std::uint8_t { ShaderResource, RenderTarget, DepthStencil, UnorderedAccess };

// What a view covers, resolved at creation.
struct ViewRange {
  std::uint32_t format = 0;
  std::uint32_t dimension = 0;  // the view's own dimension numbering
  std::uint32_t firstMip = 0;
  std::uint32_t mipCount = 1;
  std::uint32_t firstSlice = 0;  // array slice, or W slice of a 3D texture
  std::uint32_t sliceCount = 1;
  std::uint32_t firstElement = 0;  // buffers
  std::uint32_t numElements = 0;
  std::uint32_t elementBytes = 0;
  std::uint32_t flags = 0;
};

class ViewCore {
public:
  virtual ~ViewCore() = default;
  ViewKind kind = ViewKind::ShaderResource;
  Ref<Resource> resource;
  ResourceCore* core = nullptr;
  ViewRange range;
  // The description as getDesc reports it.
  ShaderResourceViewDesc srv;
  RenderTargetViewDesc rtv;
  DepthStencilViewDesc dsv;
  UnorderedAccessViewDesc uav;
  std::uint32_t uavCounter = 0;
};

ViewCore* viewCoreOf(const Unknown* view);

template <class Interface>
class ViewImpl final : public Child<Interface>, public ViewCore {
public:
  explicit ViewImpl(DeviceImpl* device) : Child<Interface>(device) {}
  void getResource(Resource** out) override {
    if (out == nullptr) return;
    *out = resource.get();
    if (*out != nullptr) (*out)->addRef();
  }
  void getDesc(typename DescOf<Interface>::type* out) const override {
    if (out != nullptr) describeView(out);
  }

private:
  void describeView(ShaderResourceViewDesc* out) const { *out = srv; }
  void describeView(RenderTargetViewDesc* out) const { *out = rtv; }
  void describeView(DepthStencilViewDesc* out) const { *out = dsv; }
  void describeView(UnorderedAccessViewDesc* out) const { *out = uav; }
};

// ---------------------------------------------------------------------------
// State objects: shared per description (see d3d11.h). Their last release
// takes the device's table lock, so a concurrent creation never revives an
// object being destroyed.

enum class StateKind : std::uint8_t { Sampler, Blend, DepthStencil, Rasterizer };

class StateCore {
public:
  virtual ~StateCore() = default;
  StateKind kind = StateKind::Sampler;
};

template <class Interface, class Desc, StateKind Kind>
class StateImpl final : public Child<Interface>, public StateCore {
public:
  StateImpl(DeviceImpl* device, const Desc& desc) : Child<Interface>(device), desc_(desc) { kind = Kind; }
  std::uint32_t release() override;
  void getDesc(Desc* out) const override {
    if (out != nullptr) *out = desc_;
  }
  const Desc& desc() const { return desc_; }

private:
  const Desc desc_;
};

using SamplerImpl = StateImpl<SamplerState, SamplerDesc, StateKind::Sampler>;
using BlendImpl = StateImpl<BlendState, BlendDesc, StateKind::Blend>;
using DepthStencilImpl = StateImpl<DepthStencilState, DepthStencilDesc, StateKind::DepthStencil>;
using RasterizerImpl = StateImpl<RasterizerState, RasterizerDesc, StateKind::Rasterizer>;

// ---------------------------------------------------------------------------
// Shaders and input layouts.

class ShaderCore {
public:
  virtual ~ShaderCore() = default;
  std::shared_ptr<const ShaderBlob> blob;
  std::uint64_t objectId = 0;
};

const ShaderCore* shaderCoreOf(const Unknown* shader);

template <class Interface>
class ShaderImpl final : public Child<Interface>, public ShaderCore {
public:
  explicit ShaderImpl(DeviceImpl* device) : Child<Interface>(device) {}
};

class InputLayoutImpl final : public Child<InputLayout> {
public:
  explicit InputLayoutImpl(DeviceImpl* device) : Child<InputLayout>(device) {}
  struct Element {
    std::string semantic;
    InputElementDesc desc;  // semanticName points into `semantic`'s copy; offsets resolved
  };
  std::vector<Element> elements;
};

// ---------------------------------------------------------------------------
// Queries and command lists.

class QueryImpl final : public Child<Query> {
public:
  QueryImpl(DeviceImpl* device, const QueryDesc& desc) : Child<Query>(device), desc_(desc) {}
  void getDesc(QueryDesc* out) const override {
    if (out != nullptr) *out = desc_;
  }
  std::uint32_t getDataSize() const override { return desc_.query == kQueryEvent ? 4u : 8u; }

  // Immediate-context state.
  const QueryDesc desc_;
  bool issued = false;  // an end has run
  bool active = false;  // between begin and end (occlusion)
  std::uint64_t samples = 0;
  std::uint32_t pendingPolls = 0;
};

class CommandListImpl final : public Child<CommandList> {
public:
  CommandListImpl(DeviceImpl* device, std::uint64_t source, std::unique_ptr<CommandBuffer> recorded);
  ~CommandListImpl() override;
  std::unique_ptr<CommandBuffer> commands;
  const std::uint64_t source_;  // id of the deferred context that recorded it
};

// ---------------------------------------------------------------------------
// Device contexts.

enum Stage : std::uint32_t { kVs = 0, kPs = 1, kGs = 2, kCs = 3, kStageCount = 4 };

// The stand-in's object behind an interface pointer. Every object is made
// here, so its most derived type names it; comparing type identities is
// cheap where a dynamic_cast walks the hierarchy. Null for anything else.
template <class Impl, class Interface>
Impl* implOf(Interface* object) {
  return object != nullptr && typeid(*object) == typeid(Impl) ? static_cast<Impl*>(object) : nullptr;
}

using ShaderResourceViewImpl = ViewImpl<ShaderResourceView>;
using RenderTargetViewImpl = ViewImpl<RenderTargetView>;
using DepthStencilViewImpl = ViewImpl<DepthStencilView>;
using UnorderedAccessViewImpl = ViewImpl<UnorderedAccessView>;

// A table of bound objects with a bit per filled slot, so walks over a
// table touch only what is bound.
template <class T, std::size_t N>
struct SlotTable {
  static constexpr std::size_t kWords = (N + 63) / 64;
  Ref<T> items[N];
  std::uint64_t bound[kWords] = {};

  T* get(std::uint32_t slot) const { return items[slot].get(); }
  void set(std::uint32_t slot, T* item) {
    items[slot] = item;
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if (item != nullptr) {
      bound[slot / 64] |= bit;
    } else {
      bound[slot / 64] &= ~bit;
    }
  }
  // visit(slot, item) for every bound slot, in slot order.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (std::size_t w = 0; w < kWords; ++w) {
      for (std::uint64_t bits = bound[w]; bits != 0; bits &= bits - 1) {
        const auto slot = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        visit(slot, items[slot].get());
      }
    }
  }
  std::uint32_t count() const {
    std::uint32_t n = 0;
    for (std::uint64_t word : bound) n += static_cast<std::uint32_t>(std::popcount(word));
    return n;
  }
  void clear() {
    forEach([this](std::uint32_t slot, T*) { items[slot].reset(); });
    for (std::uint64_t& word : bound) word = 0;
  }
};

struct StageState {
  Ref<DeviceChild> shader;
  const ShaderCore* shaderCore = nullptr;
  std::uint64_t shaderId = 0;
  SlotTable<BufferImpl, kConstantBufferSlots> constantBuffers;
  SlotTable<ShaderResourceViewImpl, kShaderResourceSlots> resources;
  SlotTable<SamplerImpl, kSamplerSlots> samplers;
};

struct PipelineState {
  StageState stages[kStageCount];
  Ref<InputLayoutImpl> inputLayout;
  SlotTable<BufferImpl, kInputSlotCount> vertexBuffers;
  std::uint32_t strides[kInputSlotCount] = {};
  std::uint32_t offsets[kInputSlotCount] = {};
  Ref<BufferImpl> indexBuffer;
  std::uint32_t indexFormat = 0;
  std::uint32_t indexOffset = 0;
  std::uint32_t topology = kTopologyUndefined;
  Ref<BlendImpl> blend;
  float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint32_t sampleMask = 0xFFFFFFFFu;
  Ref<DepthStencilImpl> depthStencil;
  std::uint32_t stencilRef = 0;
  Ref<RasterizerImpl> rasterizer;
  std::uint32_t viewportCount = 0;
  Viewport viewports[kViewportSlots];
  std::uint32_t scissorCount = 0;
  Rect scissors[kViewportSlots];
  SlotTable<RenderTargetViewImpl, kMaxRenderTargets> renderTargets;
  Ref<DepthStencilViewImpl> depthTarget;
  SlotTable<UnorderedAccessViewImpl, kUnorderedAccessSlots> computeUavs;
  SlotTable<UnorderedAccessViewImpl, kUnorderedAccessSlots> outputUavs;

  // Back to the default state, releasing what was bound.
  void clear();
};

// The signature of the work of a draw over st: its shaders, the contents
// of what they read (constant, vertex and index buffers, textures), its
// samplers, states, viewports, scissors and arguments, and the places and
// shapes of its targets, but not what the targets hold.
std::uint64_t drawKey(const PipelineState& st, const DrawArgs& args);
// What target slot (kMaxRenderTargets: the depth target) holds after a draw
// of key: prior is what it held before (0 for a draw that replaces every
// texel of it) and depthPrior what the draw's depth target held (0: none).
std::uint64_t targetSignature(std::uint64_t key, std::uint32_t slot, std::uint64_t prior, std::uint64_t depthPrior);

// Runs the registered kernel of the bound compute shader over the compute
// stage's bindings (compute.h); nothing without one. pool (null for none)
// runs the groups of a kernel registered with independent groups.
void runComputeKernel(const PipelineState& state, const std::uint32_t groups[3], RasterPool* pool);

// Debug event names of an immediate context, each kept once and numbered
// from 1; id 0 stands for the names past the table's limit (and for events
// opened while recording was off).
class MarkerNames {
public:
  MarkerNames();
  std::uint32_t intern(const char16_t* name);
  // The id of name, 0 when it was never interned.
  std::uint32_t find(const char16_t* name) const;
  const std::u16string& name(std::uint32_t id) const;
  std::uint32_t size() const { return static_cast<std::uint32_t>(names_.size()); }

private:
  static constexpr std::uint32_t kMaxNames = 65536;
  std::vector<std::u16string> names_;
  std::vector<std::uint32_t> table_;  // open addressing: id, 0 empty
};

class ContextImpl;

class AnnotationImpl final : public UserDefinedAnnotation {
public:
  explicit AnnotationImpl(ContextImpl* owner) : owner_(owner) {}
  std::uint32_t addRef() override;
  std::uint32_t release() override;
  Result queryInterface(InterfaceId id, Unknown** out) override;
  std::int32_t beginEvent(const char16_t* name) override;
  std::int32_t endEvent() override;
  void setMarker(const char16_t* name) override;
  bool getStatus() override;

private:
  ContextImpl* const owner_;
};

class ContextImpl final : public DeviceContext1, public ObjectBase {
public:
  ContextImpl(DeviceImpl* device, bool immediate, bool offersV1, bool offersAnnotation);
  ~ContextImpl() override;

  // The immediate context shares the device's reference count.
  std::uint32_t addRef() override;
  std::uint32_t release() override;
  std::uint32_t currentRefs() const override;
  Result queryInterface(InterfaceId id, Unknown** out) override;
  void getDevice(Device** out) override;
  std::uint32_t getType() const override { return immediate_ ? kContextImmediate : kContextDeferred; }

  void iaSetInputLayout(InputLayout* layout) override;
  void iaSetVertexBuffers(std::uint32_t startSlot, std::uint32_t count, Buffer* const* buffers,
                          const std::uint32_t* strides, const std::uint32_t* offsets) override;
  void iaSetIndexBuffer(Buffer* buffer, std::uint32_t format, std::uint32_t offset) override;
  void iaSetPrimitiveTopology(std::uint32_t topology) override;
  void vsSetShader(VertexShader* shader) override;
  void psSetShader(PixelShader* shader) override;
  void gsSetShader(GeometryShader* shader) override;
  void csSetShader(ComputeShader* shader) override;
  void vsSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) override;
  void psSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) override;
  void gsSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) override;
  void csSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) override;
  void vsSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) override;
  void psSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) override;
  void gsSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) override;
  void csSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) override;
  void vsSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) override;
  void psSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) override;
  void gsSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) override;
  void csSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) override;
  void csSetUnorderedAccessViews(std::uint32_t start, std::uint32_t count, UnorderedAccessView* const* views,
                                 const std::uint32_t* initialCounts) override;
  void rsSetViewports(std::uint32_t count, const Viewport* viewports) override;
  void rsSetScissorRects(std::uint32_t count, const Rect* rects) override;
  void rsSetState(RasterizerState* state) override;
  void rsGetViewports(std::uint32_t* count, Viewport* out) override;
  void omSetRenderTargets(std::uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) override;
  void omSetRenderTargetsAndUnorderedAccessViews(std::uint32_t rtvCount, RenderTargetView* const* views,
                                                 DepthStencilView* depth, std::uint32_t uavStart,
                                                 std::uint32_t uavCount, UnorderedAccessView* const* uavs,
                                                 const std::uint32_t* initialCounts) override;
  void omSetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask) override;
  void omSetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef) override;
  void omGetRenderTargets(std::uint32_t count, RenderTargetView** views, DepthStencilView** depth) override;
  void draw(std::uint32_t vertexCount, std::uint32_t startVertex) override;
  void drawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) override;
  void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount, std::uint32_t startVertex,
                     std::uint32_t startInstance) override;
  void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                            std::uint32_t startIndex, std::int32_t baseVertex, std::uint32_t startInstance) override;
  void dispatch(std::uint32_t groupsX, std::uint32_t groupsY, std::uint32_t groupsZ) override;
  Result map(Resource* resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t mapFlags,
             MappedSubresource* out) override;
  void unmap(Resource* resource, std::uint32_t subresource) override;
  void updateSubresource(Resource* resource, std::uint32_t subresource, const Box* box, const void* data,
                         std::uint32_t rowPitch, std::uint32_t depthPitch) override;
  void copyResource(Resource* destination, Resource* source) override;
  void copySubresourceRegion(Resource* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                             std::uint32_t y, std::uint32_t z, Resource* source, std::uint32_t sourceSubresource,
                             const Box* sourceBox) override;
  void resolveSubresource(Resource* destination, std::uint32_t destinationSubresource, Resource* source,
                          std::uint32_t sourceSubresource, std::uint32_t format) override;
  void generateMips(ShaderResourceView* view) override;
  void clearRenderTargetView(RenderTargetView* view, const float color[4]) override;
  void clearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                             std::uint8_t stencil) override;
  void clearUnorderedAccessViewUint(UnorderedAccessView* view, const std::uint32_t values[4]) override;
  void clearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4]) override;
  void begin(Query* query) override;
  void end(Query* query) override;
  Result getData(Query* query, void* data, std::uint32_t size, std::uint32_t flags) override;
  void clearState() override;
  void flush() override;
  void executeCommandList(CommandList* list, bool restoreState) override;
  Result finishCommandList(bool restoreState, CommandList** out) override;

  // Markers (through the annotation interface).
  std::int32_t markerBegin(const char16_t* name);
  std::int32_t markerEnd();
  void markerSet(const char16_t* name);

  // Called when the device loses its last outside reference.
  void dropBindings();
  // Takes and gives back the context lock as a caller of the immediate
  // context (every call does; Multithread::enter/leave too).
  void enterUser();
  void leaveUser();

  bool immediate() const { return immediate_; }
  DeviceImpl* device() const { return device_; }

  // What an immediate context records (read under the context lock).
  struct Records {
    explicit Records(std::size_t budget) : draws(budget), markers(budget) {}
    RecordLog draws;
    RecordLog markers;
    RecordLog::Position lastDraw;
    std::uint64_t drawCount = 0;
    std::vector<std::uint64_t> drawsInMarker;  // by marker name id
    MarkerNames names;
    std::uint32_t executedLists = 0;
  };
  Records records{kDefaultLogBudget};
  // The draw log's decoder.
  DrawRecord decodeDraw(const std::uint8_t* bytes, std::size_t size) const;
  MarkerRecord decodeMarker(const std::uint8_t* bytes, std::size_t size) const;
  // The marker ids a draw record holds.
  static void drawMarkerIds(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint32_t>* out);

private:
  class Guard;
  friend class Guard;

  // The bind functions: change this context's state and, on a deferred
  // context, append the call to the command buffer (the replay of a list
  // calls them on the immediate context).
  void bindInputLayout(InputLayoutImpl* layout);
  void bindVertexBuffers(std::uint32_t start, std::uint32_t count, BufferImpl* const* buffers,
                         const std::uint32_t* strides, const std::uint32_t* offsets);
  void bindIndexBuffer(BufferImpl* buffer, std::uint32_t format, std::uint32_t offset);
  void bindTopology(std::uint32_t topology);
  void bindShader(Stage stage, DeviceChild* shader, const ShaderCore* core);
  template <class Impl>
  void bindSlots(Stage stage, std::uint32_t start, std::uint32_t count, Impl* const* items);
  void bindComputeUavs(std::uint32_t start, std::uint32_t count, UnorderedAccessViewImpl* const* views,
                       const std::uint32_t* initialCounts);
  void bindViewports(std::uint32_t count, const Viewport* viewports);
  void bindScissors(std::uint32_t count, const Rect* rects);
  void bindRasterizer(RasterizerImpl* state);
  // rtvCount or uavCount 0xFFFFFFFF keeps those bindings.
  void bindTargets(std::uint32_t rtvCount, RenderTargetViewImpl* const* views, DepthStencilViewImpl* depth,
                   std::uint32_t uavStart, std::uint32_t uavCount, UnorderedAccessViewImpl* const* uavs,
                   const std::uint32_t* initialCounts);
  void bindBlend(BlendImpl* state, const float* blendFactor, std::uint32_t sampleMask);
  void bindDepthStencil(DepthStencilImpl* state, std::uint32_t stencilRef);
  // Appends binds that rebuild the current state (a list that continues the
  // previous one's state).
  void recordState();

  // The interface calls' shared checks.
  void setShader(Stage stage, DeviceChild* shader, std::uint32_t wantedStage);
  template <class Impl, class T>
  void setSlots(Stage stage, std::uint32_t start, std::uint32_t count, T* const* items, const char* what);
  void submitDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                  std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups);
  void submitClear(Unknown* view, ViewCore* v, const codec::TexelPattern& pattern);
  void recordMarkerCall(std::uint16_t op, const char16_t* name);

  // Work on the immediate context, called at once or by a replay.
  void recordDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                  std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups);
  void runUpdate(ResourceCore* core, std::uint32_t subresource, const Box& box, const std::uint8_t* data,
                 std::uint32_t rowPitch, std::uint32_t depthPitch);
  void runCopyRegion(ResourceCore* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                     std::uint32_t y, std::uint32_t z, ResourceCore* source, std::uint32_t sourceSubresource,
                     const Box& box);
  void runResolve(ResourceCore* destination, std::uint32_t destinationSubresource, ResourceCore* source,
                  std::uint32_t sourceSubresource);
  void runGenerateMips(const ViewCore& view);
  void runClear(ViewCore& view, const codec::TexelPattern& pattern);
  void runBegin(QueryImpl* query);
  void runEnd(QueryImpl* query);
  void runCommandList(const CommandListImpl& list, bool restoreState);
  void replay(std::uint16_t op, const void* body);
  std::int32_t runMarkerBegin(const char16_t* name);
  std::int32_t runMarkerEnd();
  void runMarkerSet(const char16_t* name);

  // The draw log.
  void encodeDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                  std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups);
  void recordMarker(MarkerKind kind, std::uint32_t nameId);
  // Keeps the logs' budget at the device's.
  void followBudget();

  // A command of the deferred context's buffer (null, reported, when memory
  // is short), and a reference its list keeps.
  template <class Body>
  Body* command(std::uint16_t op, std::size_t extra = 0);
  void hold(Unknown* object);
  void resetState();
  // Reports a refused call, naming this context and the calling thread.
  void error(ErrorCode code, const std::string& message);

  DeviceImpl* const device_;
  const bool immediate_;
  const bool offersV1_;
  const bool offersAnnotation_;
  AnnotationImpl annotation_;
  PipelineState state_;

  // Deferred: the buffer being recorded, the list's own copies of the
  // buffers it discard-mapped (for later no-overwrite maps), and the maps
  // still open.
  struct DeferredMap {
    ResourceCore* core;
    std::uint32_t subresource;
    SharedBytes* discarded;  // the copy to put in place at unmap; null for no-overwrite
  };
  std::unique_ptr<CommandBuffer> commands_;
  std::vector<std::pair<ResourceCore*, SharedBytes*>> listDiscards_;
  std::vector<DeferredMap> deferredMaps_;

  // Immediate: open debug events (name ids), the list being replayed,
  // active occlusion queries, the record numbering, the encoding buffer.
  std::vector<std::uint32_t> openEvents_;
  std::uint64_t replaySource_ = 0;
  std::vector<QueryImpl*> activeQueries_;
  std::uint64_t sequence_ = 0;
  std::vector<std::uint8_t> scratch_;
  // Deferred: open debug events of what was recorded.
  std::int32_t deferredDepth_ = 0;
  // The thread inside the immediate context and its call depth.
  std::atomic<std::thread::id> user_{};
  int userDepth_ = 0;
};

// ---------------------------------------------------------------------------
// The device and its display interfaces.

class FactoryImpl;

class AdapterImpl final : public Object<Adapter, InterfaceId::Adapter> {
public:
  explicit AdapterImpl(bool factory2);
  ~AdapterImpl() override;
  Result enumOutputs(std::uint32_t index, Output** out) override;
  Result getParent(InterfaceId id, Unknown** out) override;

private:
  FactoryImpl* factory_;
};

class DxgiDeviceImpl final : public DxgiDevice {
public:
  explicit DxgiDeviceImpl(DeviceImpl* owner) : owner_(owner) {}
  std::uint32_t addRef() override;
  std::uint32_t release() override;
  Result queryInterface(InterfaceId id, Unknown** out) override;
  Result getAdapter(Adapter** out) override;

private:
  DeviceImpl* const owner_;
};

class MultithreadImpl final : public Multithread {
public:
  explicit MultithreadImpl(DeviceImpl* owner) : owner_(owner) {}
  std::uint32_t addRef() override;
  std::uint32_t release() override;
  Result queryInterface(InterfaceId id, Unknown** out) override;
  bool setMultithreadProtected(bool on) override;
  bool getMultithreadProtected() override;
  void enter() override;
  void leave() override;

private:
  DeviceImpl* const owner_;
};

class DeviceImpl final : public Device1, public ObjectBase {
public:
  DeviceImpl(std::uint32_t featureLevel, std::uint32_t flags, const FaultSnapshot& faults);

  std::uint32_t addRef() override;
  std::uint32_t release() override;
  Result queryInterface(InterfaceId id, Unknown** out) override;

  Result createBuffer(const BufferDesc& desc, const SubresourceData* init, Buffer** out) override;
  Result createTexture1D(const Texture1DDesc& desc, const SubresourceData* init, Texture1D** out) override;
  Result createTexture2D(const Texture2DDesc& desc, const SubresourceData* init, Texture2D** out) override;
  Result createTexture3D(const Texture3DDesc& desc, const SubresourceData* init, Texture3D** out) override;
  Result createShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                  ShaderResourceView** out) override;
  Result createRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                RenderTargetView** out) override;
  Result createDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                DepthStencilView** out) override;
  Result createUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                   UnorderedAccessView** out) override;
  Result createSamplerState(const SamplerDesc& desc, SamplerState** out) override;
  Result createBlendState(const BlendDesc& desc, BlendState** out) override;
  Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) override;
  Result createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) override;
  Result createInputLayout(const InputElementDesc* elements, std::uint32_t count, const void* bytecode,
                           std::size_t size, InputLayout** out) override;
  Result createVertexShader(const void* bytecode, std::size_t size, VertexShader** out) override;
  Result createPixelShader(const void* bytecode, std::size_t size, PixelShader** out) override;
  Result createGeometryShader(const void* bytecode, std::size_t size, GeometryShader** out) override;
  Result createComputeShader(const void* bytecode, std::size_t size, ComputeShader** out) override;
  Result createQuery(const QueryDesc& desc, Query** out) override;
  Result createDeferredContext(std::uint32_t flags, DeviceContext** out) override;
  void getImmediateContext(DeviceContext** out) override;
  std::uint32_t getFeatureLevel() override { return featureLevel_; }
  // A swap chain's back buffer: validated like any texture, neither counted
  // nor subject to the creation fault.
  Result createBackBuffer(const Texture2DDesc& desc, Texture2D** out);
  std::uint32_t getCreationFlags() override { return flags_; }

  // Lifetime: outside references (refs_) and the children alive. The
  // object goes when both are gone.
  void retainInternal();
  void releaseInternal();
  void noteChildCreated();
  void noteChildDestroyed();

  // Shared tables (under tablesMutex).
  std::mutex tablesMutex;
  CreationCounts counts;
  std::vector<std::unique_ptr<CommandBuffer>> spareCommandBuffers;
  std::atomic<std::uint32_t> liveChildren{0};
  RecordLog errors{kDefaultLogBudget};
  std::vector<SamplerImpl*> samplers;
  std::vector<BlendImpl*> blends;
  std::vector<DepthStencilImpl*> depthStencils;
  std::vector<RasterizerImpl*> rasterizers;
  // A refused call: kept in the device's log and passed to the test-side
  // watches (inspect.h).
  void addError(ErrorCode code, std::uint64_t contextId, const std::string& message);

  // Command buffers of finished lists, for the next recordings.
  std::unique_ptr<CommandBuffer> takeCommandBuffer();
  void recycleCommandBuffer(std::unique_ptr<CommandBuffer> buffer);
  // Removes a state object whose count reached 0 (tables lock held).
  void forgetState(StateCore* state);
  // Live resources by object id, for the test-side reads of what a record
  // names (tables lock; readers hold the context lock first).
  std::map<std::uint64_t, ResourceCore*> resources;
  void rememberResource(std::uint64_t id, ResourceCore* core);

  // Recording settings (inspect.h).
  std::atomic<RecordLevel> recordLevel{defaultRecordLevel()};
  std::atomic<bool> hashContents{false};
  std::atomic<std::size_t> logBudget{kDefaultLogBudget};

  // Draw execution (raster.h): switched by setExecution; the rasteriser is
  // made by the first draw it runs (under the context lock).
  std::atomic<bool> execute{false};
  // Set while a swap chain's window wants chosen frames only: execute then
  // follows the coming frame (drawFrameWhole may turn it on for one).
  std::atomic<bool> chosenFrames{false};
  std::atomic<std::uint32_t> executeThreads{0};
  std::unique_ptr<Rasterizer> rasterizer;
  // Executes the draw; returns the samples that passed (occlusion queries),
  // which only a caller that reads them (passedRead) is sure to get: the
  // others' draws may be held to run later.
  std::uint64_t runDraw(const PipelineState& state, const DrawArgs& args, bool passedRead = true);
  // The rasteriser's pool while draws are executed (made with the
  // rasteriser), for dispatches; null otherwise.
  RasterPool* executionPool();

  // The context lock: taken by every call on the immediate context and by
  // whoever reads contents or records.
  std::recursive_mutex contextMutex;
  std::atomic<bool> multithreadProtected{false};

  ContextImpl& immediateContext() { return *immediate_; }
  bool offersV1() const { return faults_.factory2; }
  bool offersAnnotation() const { return faults_.annotation; }
  AdapterImpl* adapter() { return adapter_.get(); }
  DxgiDeviceImpl& dxgi() { return dxgi_; }

private:
  ~DeviceImpl() override;
  // Shared by all state kinds: find an equal live object or make one.
  template <class Impl, class Interface, class Desc>
  Result createState(std::vector<Impl*>& table, const Desc& desc, Interface** out, std::uint32_t CreationCounts::*count);
  template <class Impl, class Desc, class Out>
  Result createTextureOf(const Desc& desc, const SubresourceData* init, Out** out, bool counted);
  template <class Interface>
  Result createShader(const void* bytecode, std::size_t size, std::uint32_t stage, Interface** out);
  template <class Interface, class Desc>
  Result createView(Resource* resource, const Desc* desc, Interface** out, ViewKind kind,
                    Result (*resolve)(const ResourceCore&, const Desc*, Desc*, ViewRange*), Desc ViewCore::*field,
                    std::uint32_t CreationCounts::*count);
  bool beginCreate(Result* failure);
  void countCreation(std::uint32_t CreationCounts::*field);

  const std::uint32_t featureLevel_;
  const std::uint32_t flags_;
  const FaultSnapshot faults_;
  std::atomic<std::uint64_t> internalRefs_{1};  // one for all outside references together
  std::unique_ptr<ContextImpl> immediate_;
  MultithreadImpl multithread_;
  DxgiDeviceImpl dxgi_;
  Ref<AdapterImpl> adapter_;
};

DeviceImpl* deviceOf(Device* device);
// The present log of a swap chain (read under the device's context lock),
// its decoder, and the capture request (inspect.h).
RecordLog* presentLogOf(SwapChain* swapChain);
PresentRecord decodePresent(const std::uint8_t* bytes, std::size_t size);
void capturePresentsOf(SwapChain* swapChain, std::uint32_t n);

}  // namespace platform::d3d11::impl
