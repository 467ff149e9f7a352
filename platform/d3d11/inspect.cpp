// Test-side reads of the stand-in's records and its recording switches.

#include "platform/d3d11/inspect.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/d3d11/device_impl.h"

namespace platform::d3d11 {
namespace {

// Process-wide starting level, Off until a RecordingScope swaps it. It is atomic because scopes
// and defaultRecordLevel touch it without a lock.
std::atomic<RecordLevel> gDefaultLevel{RecordLevel::Off};

// Gives null for a null context, for one that is not a ContextImpl, and for a ContextImpl that is
// not immediate, so callers need a single null check to reject all three.
impl::ContextImpl* immediateOf(DeviceContext* context) {
  auto* c = context == nullptr ? nullptr : dynamic_cast<impl::ContextImpl*>(context);
  return c != nullptr && c->immediate() ? c : nullptr;
}

// Finds the device through the public getDevice call, so it works for any DeviceChild, a swap
// chain as well as a resource. Null or an object that is no DeviceChild gives null.
impl::DeviceImpl* deviceOfChild(Unknown* object) {
  auto* child = object == nullptr ? nullptr : dynamic_cast<DeviceChild*>(object);
  if (child == nullptr) return nullptr;
  Device* device = nullptr;
  child->getDevice(&device);
  impl::DeviceImpl* d = impl::deviceOf(device);
  // getDevice handed out a reference of its own; without this release every query would leave the
  // device's count one higher. The returned pointer is therefore borrowed: it carries no
  // reference, and callers must not release it.
  if (device != nullptr) device->release();
  return d;
}

// Copies the log's internal counters into the public struct. It takes no lock itself, so callers
// hold the context mutex around it.
LogStats statsOf(const impl::RecordLog& log) {
  const impl::RecordLog::Stats s = log.stats();
  return LogStats{s.records, s.bytes, s.dropped};
}

// Runs read with the immediate context's lock held; fallback without one.
template <class T, class Read>
T withImmediate(DeviceContext* immediate, T fallback, Read read) {
  // T is both the fallback's type and the result's, so read has to return something convertible to
  // it. That is why callers spell out types such as std::uint64_t{0}, and why the clearing
  // functions pass and return a dummy 0.
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return fallback;
  // Held until read has returned, so whatever read copies out is consistent. Results must be
  // values: a pointer into the records would outlive the lock.
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  return read(*c);
}

}  // namespace

namespace impl {
// Relaxed is enough because the level stands alone: no other data is published along with it.
RecordLevel defaultRecordLevel() { return gDefaultLevel.load(std::memory_order_relaxed); }
}  // namespace impl

// ---------------------------------------------------------------------------
// Objects.

std::uint64_t objectId(const Unknown* object) {
  // 0 doubles as "no id": it comes back for null and for objects that do not derive from
  // ObjectBase, such as tear-offs.
  const auto* base = object == nullptr ? nullptr : dynamic_cast<const impl::ObjectBase*>(object);
  return base == nullptr ? 0 : base->id();
}

std::uint32_t refCount(Unknown* object) {
  if (object == nullptr) return 0;
  if (auto* base = dynamic_cast<impl::ObjectBase*>(object)) return base->currentRefs();
  // A tear-off (annotation, display interface, multithread) counts with its
  // owner: ask through addRef/release.
  object->addRef();
  // release reports the count left after the temporary reference is gone, so the answer is the
  // count before the call: at 3, addRef makes it 4 and release returns 3.
  return object->release();
}

// 0 stands for an object without a shader core. A core is expected to have its blob, which is read
// without a check.
std::uint32_t shaderKernelId(const DeviceChild* shader) {
  const impl::ShaderCore* core = impl::shaderCoreOf(shader);
  return core == nullptr ? 0 : core->blob->kernelId;
}

CreationCounts creationCounts(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return CreationCounts{};
  // The counts are copied while the tables mutex is held, so the numbers in one result belong
  // together. An unrecognised device gives all defaults.
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  return d->counts;
}

std::uint32_t liveObjectCount(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  // Reads a single counter without a lock; with other threads creating or releasing objects, the
  // value may be outdated by the time the caller looks at it.
  return d == nullptr ? 0 : d->liveChildren.load();
}

// ---------------------------------------------------------------------------
// Validation.

const char* errorCodeName(ErrorCode code) {
  // There is no default case, so compilers that check enum switches can point out a newly added
  // code with no name here. A value outside the enumerators falls through to "unknown".
  switch (code) {
    case ErrorCode::ImmediateContextRace: return "ImmediateContextRace";
    case ErrorCode::SlotRange: return "SlotRange";
    case ErrorCode::MissingBindFlag: return "MissingBindFlag";
    case ErrorCode::BadIndexFormat: return "BadIndexFormat";
    case ErrorCode::BadTopology: return "BadTopology";
    case ErrorCode::WrongShaderStage: return "WrongShaderStage";
    case ErrorCode::TargetSizeMismatch: return "TargetSizeMismatch";
    case ErrorCode::DrawWithoutVertexShader: return "DrawWithoutVertexShader";
    case ErrorCode::DispatchWithoutComputeShader: return "DispatchWithoutComputeShader";
    case ErrorCode::IndexedDrawWithoutIndexBuffer: return "IndexedDrawWithoutIndexBuffer";
    case ErrorCode::DispatchTooLarge: return "DispatchTooLarge";
    case ErrorCode::BadUnmap: return "BadUnmap";
    case ErrorCode::MappedAtFinish: return "MappedAtFinish";
    case ErrorCode::BadUpdate: return "BadUpdate";
    case ErrorCode::BadCopy: return "BadCopy";
    case ErrorCode::BadResolve: return "BadResolve";
    case ErrorCode::BadGenerateMips: return "BadGenerateMips";
    case ErrorCode::BadClear: return "BadClear";
    case ErrorCode::BadQuery: return "BadQuery";
    case ErrorCode::BadCommandList: return "BadCommandList";
    case ErrorCode::UnbalancedMarker: return "UnbalancedMarker";
    case ErrorCode::OutOfMemory: return "OutOfMemory";
  }
  return "unknown";
}

// Decodes the device's own error log, oldest storage format included, into values the caller
// keeps. This log is separate from ValidationRegistry: it holds this device's errors whether or
// not a scope expected them.
std::vector<ValidationError> validationErrors(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return {};
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  std::vector<ValidationError> all;
  d->errors.forEach([&all](const std::uint8_t* bytes, std::size_t size) { all.push_back(impl::decodeError(bytes, size)); });
  return all;
}

// Empties only this device's log. Counts in live ExpectErrors scopes and errors already collected
// by a ValidationWatch stay as they are.
void clearValidationErrors(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return;
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  d->errors.clear();
}

// The scopes and watches alive now, process-wide: errors of any device go
// to all of them.
class ValidationRegistry {
public:
  // A function-local static is built on first use, and its initialisation is thread-safe, so
  // scopes and watches may be created from any thread without setup.
  static ValidationRegistry& get() {
    static ValidationRegistry registry;
    return registry;
  }
  // Guards both lists and also the counters and error lists inside the registered scopes and
  // watches, which is why their accessors go through the registry. It is not recursive, so no
  // method here may call another one that locks.
  std::mutex mutex;
  std::vector<ExpectErrors*> expectations;
  std::vector<ValidationWatch*> watches;

  // Offers one error to every expecting scope first, and to the watches only if none claimed it.
  // With scopes for BadCopy and BadClear alive, a BadCopy error raises the first scope's count and
  // reaches no watch; a BadMap-like code that neither lists, say BadQuery, goes to every watch.
  void note(const ValidationError& error) {
    std::lock_guard<std::mutex> lock(mutex);
    bool expected = false;
    // There is no early exit: nested scopes that list the same code each count the error, so an
    // outer scope also sees what an inner one expected.
    for (ExpectErrors* scope : expectations) {
      for (std::size_t i = 0; i < scope->codes_.size(); ++i) {
        if (scope->codes_[i] == error.code) {
          ++scope->counts_[i];
          expected = true;
        }
      }
    }
    if (expected) return;
    for (ValidationWatch* watch : watches) {
      // Caps the memory of a watch during an error flood. After 1030 unexpected errors it holds
      // the first 1024 and dropped_ is 6.
      if (watch->unexpected_.size() < 1024) {
        watch->unexpected_.push_back(error);
      } else {
        ++watch->dropped_;
      }
    }
  }
  std::uint32_t count(const ExpectErrors& scope, ErrorCode code) {
    std::lock_guard<std::mutex> lock(mutex);
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < scope.codes_.size(); ++i) {
      if (scope.codes_[i] == code) n += scope.counts_[i];
    }
    return n;
  }
  std::vector<ValidationError> unexpected(const ValidationWatch& watch) {
    std::lock_guard<std::mutex> lock(mutex);
    return watch.unexpected_;
  }
  std::uint64_t dropped(const ValidationWatch& watch) {
    std::lock_guard<std::mutex> lock(mutex);
    return watch.dropped_;
  }
  template <class T>
  void add(std::vector<T*>& list, T* item) {
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(item);
  }
  template <class T>
  void remove(std::vector<T*>& list, T* item) {
    std::lock_guard<std::mutex> lock(mutex);
    // Matches by address, and removing an item that is not in the list changes nothing. The order
    // of the remaining entries is kept.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
};

namespace impl {
// Entry point through which the device code reports an error to the scopes and watches; the
// device's own log is not written here.
void noteError(const ValidationError& error) { ValidationRegistry::get().note(error); }
}  // namespace impl

// codes_ and counts_ run in parallel: counts_[i] belongs to codes_[i], so their sizes must stay
// equal. Both are filled before the object registers, since another thread may report an error as
// soon as it is listed. The registry keeps the object's address, which must stay valid until the
// destructor.
ExpectErrors::ExpectErrors(std::initializer_list<ErrorCode> codes) : codes_(codes), counts_(codes.size(), 0) {
  ValidationRegistry& registry = ValidationRegistry::get();
  registry.add(registry.expectations, this);
}

ExpectErrors::~ExpectErrors() {
  ValidationRegistry& registry = ValidationRegistry::get();
  // Unregistering takes the registry mutex, so a note running on another thread finishes first,
  // and the members are destroyed only once nothing can reach them.
  registry.remove(registry.expectations, this);
}

std::uint32_t ExpectErrors::count(ErrorCode code) const { return ValidationRegistry::get().count(*this, code); }

ValidationWatch::ValidationWatch() {
  ValidationRegistry& registry = ValidationRegistry::get();
  registry.add(registry.watches, this);
}

ValidationWatch::~ValidationWatch() {
  ValidationRegistry& registry = ValidationRegistry::get();
  registry.remove(registry.watches, this);
}

std::vector<ValidationError> ValidationWatch::unexpected() const { return ValidationRegistry::get().unexpected(*this); }

std::uint64_t ValidationWatch::unexpectedDropped() const { return ValidationRegistry::get().dropped(*this); }

// ---------------------------------------------------------------------------
// Recording.

void setRecordLevel(Device* device, RecordLevel level) {
  // Changes this one device only; the process-wide default that RecordingScope swaps is untouched.
  if (impl::DeviceImpl* d = impl::deviceOf(device)) d->recordLevel.store(level, std::memory_order_relaxed);
}

RecordLevel recordLevel(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  return d == nullptr ? RecordLevel::Off : d->recordLevel.load(std::memory_order_relaxed);
}

// The exchange sets the new level and fetches the old one in one step. Scopes have to end in
// reverse order: from Off, scope A saves Off and scope B saves A's level; if A ended first, B
// would then put A's level back for good.
RecordingScope::RecordingScope(RecordLevel level) : previous_(gDefaultLevel.exchange(level)) {}

RecordingScope::~RecordingScope() { gDefaultLevel.store(previous_); }

void setLogBudget(Device* device, std::size_t bytes) {
  if (impl::DeviceImpl* d = impl::deviceOf(device)) d->logBudget.store(bytes, std::memory_order_relaxed);
}

void setContentHashing(Device* device, bool on) {
  if (impl::DeviceImpl* d = impl::deviceOf(device)) d->hashContents.store(on, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Contents.

std::vector<std::uint8_t> readSubresource(Resource* resource, std::uint32_t subresource) {
  impl::ResourceCore* core = impl::coreOf(resource);
  impl::DeviceImpl* d = deviceOfChild(resource);
  // Checked before the lock, because the mutex belongs to the device just looked up. An index
  // equal to the subresource count is already out of range and gives an empty vector.
  if (core == nullptr || d == nullptr || subresource >= core->subresourceCount()) return {};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  const impl::SubresourceLayout& l = core->layouts[subresource];
  const std::uint8_t* begin = core->read() + l.offset;
  // The bytes are copied out while the mutex is held, so the caller gets a snapshot that later
  // writes cannot change. They keep the layout's pitches, padding included if there is any;
  // subresourcePitches tells how to walk them.
  return std::vector<std::uint8_t>(begin, begin + l.bytes);
}

void subresourcePitches(Resource* resource, std::uint32_t subresource, std::uint32_t* rowPitch,
                        std::uint32_t* depthPitch) {
  impl::ResourceCore* core = impl::coreOf(resource);
  // Either output pointer may be null. On a bad resource or index the outputs are set to 0 rather
  // than left alone, so callers never read stale values.
  const bool valid = core != nullptr && subresource < core->subresourceCount();
  if (rowPitch != nullptr) *rowPitch = valid ? core->layouts[subresource].rowPitch : 0;
  if (depthPitch != nullptr) *depthPitch = valid ? core->layouts[subresource].depthPitch : 0;
}

std::uint64_t contentVersion(Resource* resource) {
  impl::ResourceCore* core = impl::coreOf(resource);
  impl::DeviceImpl* d = deviceOfChild(resource);
  if (core == nullptr || d == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return core->version();
}

std::uint64_t contentHash(Resource* resource) {
  impl::ResourceCore* core = impl::coreOf(resource);
  impl::DeviceImpl* d = deviceOfChild(resource);
  if (core == nullptr || d == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return core->contentHash();
}

std::uint64_t hashBytes(const void* data, std::size_t size) { return impl::hashOf(data, size); }

std::vector<std::uint8_t> contentsSeen(DeviceContext* immediate, const BoundBuffer& buffer) {
  return withImmediate(immediate, std::vector<std::uint8_t>{}, [&buffer](impl::ContextImpl& c) {
    impl::DeviceImpl* d = c.device();
    // Taken second, inside the context mutex that withImmediate holds. Code that needs both must
    // keep this order, or two threads could wait on each other.
    std::lock_guard<std::mutex> tables(d->tablesMutex);
    const auto it = d->resources.find(buffer.id);
    // The bytes are returned only while the buffer still has the version the draw recorded. If the
    // draw saw version 3 and a write has moved it to 4, the old contents are gone and the result
    // is empty, as it is for a buffer no longer in the table.
    if (it == d->resources.end() || it->second->version() != buffer.version) return std::vector<std::uint8_t>{};
    const std::uint8_t* bytes = it->second->read();
    return std::vector<std::uint8_t>(bytes, bytes + it->second->totalBytes);
  });
}

// ---------------------------------------------------------------------------
// Draws and markers.

bool sameDraw(const DrawRecord& a, const DrawRecord& b) {
  // Versions and the sequence say when a draw ran, not what it drew.
  const auto timeless = [](DrawRecord r) {
    r.sequence = 0;
    auto buffers = [](auto& slots) {
      for (auto& entry : slots) entry.second.version = 0;
    };
    for (StageSnapshot* s : {&r.vs, &r.ps, &r.gs, &r.cs}) {
      buffers(s->constantBuffers);
      buffers(s->resources);
    }
    buffers(r.vertexBuffers);
    buffers(r.renderTargets);
    buffers(r.unorderedAccess);
    r.indexBuffer.version = 0;
    r.depthTarget.version = 0;
    return r;
  };
  return timeless(a) == timeless(b);
}

std::uint64_t drawCount(DeviceContext* immediate) {
  return withImmediate(immediate, std::uint64_t{0}, [](impl::ContextImpl& c) { return c.records.drawCount; });
}

std::optional<DrawRecord> lastDraw(DeviceContext* immediate) {
  return withImmediate(immediate, std::optional<DrawRecord>{}, [](impl::ContextImpl& c) -> std::optional<DrawRecord> {
    std::size_t size = 0;
    const std::uint8_t* bytes = c.records.draws.at(c.records.lastDraw, &size);
    // Nothing is found at the remembered position, so there is no draw to decode.
    if (bytes == nullptr) return std::nullopt;
    return c.decodeDraw(bytes, size);
  });
}

std::uint64_t drawCountInMarker(DeviceContext* immediate, const char16_t* name) {
  return withImmediate(immediate, std::uint64_t{0}, [name](impl::ContextImpl& c) -> std::uint64_t {
    const std::uint32_t id = c.records.names.find(name);
    // Id 0 means the name was never seen. The counter vector may be shorter than the name table,
    // so an id past its end simply has no draws counted yet.
    return id != 0 && id < c.records.drawsInMarker.size() ? c.records.drawsInMarker[id] : 0;
  });
}

std::vector<DrawRecord> drawsInMarker(DeviceContext* immediate, const char16_t* name) {
  return withImmediate(immediate, std::vector<DrawRecord>{}, [name](impl::ContextImpl& c) {
    std::vector<DrawRecord> found;
    const std::uint32_t id = c.records.names.find(name);
    if (id == 0) return found;
    std::vector<std::uint32_t> ids;
    c.records.draws.forEach([&](const std::uint8_t* bytes, std::size_t size) {
      impl::ContextImpl::drawMarkerIds(bytes, size, &ids);
      // Only the marker ids are read from each record, and the full decode is kept for matches.
      // The name may stand anywhere in the draw's marker list, and a draw is added once even if it
      // appears there twice.
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) found.push_back(c.decodeDraw(bytes, size));
    });
    return found;
  });
}

std::vector<DrawRecord> drawLog(DeviceContext* immediate) {
  return withImmediate(immediate, std::vector<DrawRecord>{}, [](impl::ContextImpl& c) {
    std::vector<DrawRecord> all;
    all.reserve(c.records.draws.stats().records);
    c.records.draws.forEach(
        [&](const std::uint8_t* bytes, std::size_t size) { all.push_back(c.decodeDraw(bytes, size)); });
    return all;
  });
}

LogStats drawLogStats(DeviceContext* immediate) {
  return withImmediate(immediate, LogStats{}, [](impl::ContextImpl& c) { return statsOf(c.records.draws); });
}

void clearDrawLog(DeviceContext* immediate) {
  withImmediate(immediate, 0, [](impl::ContextImpl& c) {
    c.records.draws.clear();
    // The old position referred to a record that has just been cleared, so it is reset together
    // with the log.
    c.records.lastDraw = impl::RecordLog::Position{};
    c.records.drawCount = 0;
    // Zeroed in place, not shrunk: the slots are indexed by marker name ids, and the name table is
    // kept, so existing ids stay usable for the next draws.
    std::fill(c.records.drawsInMarker.begin(), c.records.drawsInMarker.end(), 0);
    return 0;
  });
}

std::vector<MarkerRecord> markerLog(DeviceContext* immediate) {
  return withImmediate(immediate, std::vector<MarkerRecord>{}, [](impl::ContextImpl& c) {
    std::vector<MarkerRecord> all;
    c.records.markers.forEach(
        [&](const std::uint8_t* bytes, std::size_t size) { all.push_back(c.decodeMarker(bytes, size)); });
    return all;
  });
}

LogStats markerLogStats(DeviceContext* immediate) {
  return withImmediate(immediate, LogStats{}, [](impl::ContextImpl& c) { return statsOf(c.records.markers); });
}

// Clears the marker events only. Marker names and the draw counts per marker stay, so
// drawCountInMarker gives the same answer afterwards.
void clearMarkerLog(DeviceContext* immediate) {
  withImmediate(immediate, 0, [](impl::ContextImpl& c) {
    c.records.markers.clear();
    return 0;
  });
}

std::uint32_t executedCommandListCount(DeviceContext* immediate) {
  // Neither clearDrawLog nor clearMarkerLog resets this count, so tests should compare it before
  // and after a step.
  return withImmediate(immediate, std::uint32_t{0}, [](impl::ContextImpl& c) { return c.records.executedLists; });
}

// ---------------------------------------------------------------------------
// Presents.

void capturePresents(SwapChain* swapChain, std::uint32_t n) { impl::capturePresentsOf(swapChain, n); }

std::vector<PresentRecord> presentLog(SwapChain* swapChain) {
  impl::RecordLog* log = impl::presentLogOf(swapChain);
  impl::DeviceImpl* d = deviceOfChild(swapChain);
  if (log == nullptr || d == nullptr) return {};
  // The present log is reached through the swap chain, not a context, so withImmediate does not
  // fit and the device's context mutex is taken directly. The records are decoded into values
  // before it is released.
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  std::vector<PresentRecord> all;
  log->forEach([&](const std::uint8_t* bytes, std::size_t size) { all.push_back(impl::decodePresent(bytes, size)); });
  return all;
}

LogStats presentLogStats(SwapChain* swapChain) {
  impl::RecordLog* log = impl::presentLogOf(swapChain);
  impl::DeviceImpl* d = deviceOfChild(swapChain);
  if (log == nullptr || d == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return statsOf(*log);
}

void clearPresentLog(SwapChain* swapChain) {
  impl::RecordLog* log = impl::presentLogOf(swapChain);
  impl::DeviceImpl* d = deviceOfChild(swapChain);
  if (log == nullptr || d == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  log->clear();
}

}  // namespace platform::d3d11
