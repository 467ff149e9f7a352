#pragma once
// LoadCore: one file read through the resource loader, with its loading
// state, its bytes and whatever a subclass builds from them.
//
// Users never hold cores: they hold load handles (load_handle.h). A core is
// created only by Loader::request, starts with one reference (the handle
// that asked), is shared by later requests of the same path and class while
// a handle holds it, and is destroyed only by the loader, some collection
// passes after its last reference went (five, or none after a release with
// discardNow). A core whose last reference went is never shared again: a
// later request reads the file afresh.
//
// Subclass protocol:
//   1. the constructor takes the path and runs LoadCore's first (it may call
//      changeExtension, and nothing else may change the path);
//   2. process() does nothing unless the state is LOAD_STATE_READ; it reads
//      data() and size(), builds its objects and ends with READY, FAILED, or
//      ABANDONED when it finds refCount() at 0 before it has finished, each
//      stored through setState; it may return with the state still READ to
//      be called again on the next loader pass;
//   3. heapIndex() names the heap of the data buffer;
//   4. maxFileSize() is the largest file its kind can be: a larger one is
//      refused before it is read (FAILED, one notice giving both sizes). A
//      plain core serves several kinds: the request gives it the limit of
//      the kind asking (limitFileSize);
//   5. the destructor frees what process() built.
//
// Threads: state, refCount, keepCounter, size and data are atomic words and
// may be read on any thread. The bytes are stored before the state READ, so
// a thread that sees READ sees them. process() runs only on the thread of a
// Loader::update pass; onReadComplete on the thread that finished the read.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace ovn {

using LoadState = std::uint32_t;
inline constexpr LoadState LOAD_STATE_NONE = 0;       // only a handle without a core reports it
inline constexpr LoadState LOAD_STATE_QUEUED = 1;     // queued or being read
inline constexpr LoadState LOAD_STATE_READ = 2;       // bytes in memory, not yet processed
inline constexpr LoadState LOAD_STATE_READY = 3;      // processed; the resource can be used
inline constexpr LoadState LOAD_STATE_FAILED = 4;     // not read, or processing failed
inline constexpr LoadState LOAD_STATE_ABANDONED = 5;  // processing stopped: nobody wants it

// The reason a notice gives for a file of size bytes that its kind, which
// takes at most limit, refuses: "<size> bytes, more than the <limit> its
// kind takes".
std::string tooLargeReason(std::uint64_t size, std::uint64_t limit);

class LoadCore {
public:
  // Room for a path of at most 255 characters and its terminator.
  static constexpr std::uint64_t kPathCapacity = 256;
  // Collection passes an unreferenced finished core waits before it goes.
  static constexpr std::int32_t kKeepPasses = 5;
  // The largest file of a kind that states no size of its own.
  static constexpr std::uint64_t kDefaultMaxFileSize = 256ull << 20;

  // State QUEUED, refCount 1, keepCounter 5, no data. A path that does not
  // fit kPathCapacity (Loader::request never passes one) leaves the core
  // FAILED with the notice, rather than sharing a cut path; so does an empty
  // (or null) path, which names no file: nothing is read for either.
  explicit LoadCore(const char* path);
  // Frees data. Only the loader destroys cores (LoadCore::destroy).
  virtual ~LoadCore();
  LoadCore(const LoadCore&) = delete;
  LoadCore& operator=(const LoadCore&) = delete;

  // Turns the bytes into usable form; see the protocol above. The default
  // stores READY when the state is READ and returns the state.
  virtual LoadState process();
  // Called just before the bytes are handed to the core, on the thread that
  // finished the read. Does nothing.
  virtual void onReadComplete() {}
  // Heap (memory::getHeap index) of the data buffer; 0 is "Default".
  virtual std::int32_t heapIndex() const { return 0; }
  // The largest file, in bytes, that a core of this kind takes (for a
  // compressed pack entry: its inflated size). Asked once, when the read is
  // queued.
  virtual std::uint64_t maxFileSize() const { return kDefaultMaxFileSize; }
  // Lowers the largest file this core takes to limit (never raises it past
  // maxFileSize). The loader calls it with the limit a request gives,
  // before the read is queued.
  void limitFileSize(std::uint64_t limit) { requestLimit_ = limit; }
  // The limit the read applies: the smaller of maxFileSize and the
  // request's limit.
  std::uint64_t fileSizeLimit() const { return std::min(maxFileSize(), requestLimit_); }

  // Stores state by exchange and returns it. Storing FAILED adds the notice
  // "LoadError: " and the path to the error list when the list exists; the
  // notice is added before the store, so the core is not touched once
  // another thread may see the final state and destroy it.
  LoadState setState(LoadState state);
  // Stores FAILED as setState does, with the notice "LoadError: <path>
  // (<reason>)" in place of the plain one.
  LoadState fail(const char* reason);
  // One more reference; the keep count starts over.
  void addRef();
  // addRef, unless no reference is left (then false: the core is on its way
  // out and must not be handed out again).
  bool tryAddRef();
  // One reference less. When it was the last: discardNow lets the next
  // collection destroy the core at once; the loader is asked to collect.
  void release(bool discardNow);
  // One collection pass less to wait; marks a collection pending while the
  // core is unreferenced. Called only by Loader::collect.
  void tickKeep();
  // Frees the bytes (a subclass that has built its own objects may drop
  // them early); returns the old pointer value, no longer valid.
  std::uint8_t* freeData();
  // For subclass constructors: the path becomes the path up to and with its
  // last '.' followed by extension (path, '.', extension without a '.'),
  // passed through the loader's path resolver when one is installed. False,
  // with the path unchanged and the core FAILED, when the result would not
  // fit kPathCapacity.
  bool changeExtension(const char* extension);

  // The I/O queue's hand-over: stores the bytes (buffer of size + 1 bytes
  // with buffer[size] == 0, from memory::allocateAligned) and size, before
  // the caller stores READ. The core owns the buffer from then on.
  void storeData(std::uint8_t* buffer, std::uint32_t size);

  // Destroys a core the loader made (destructor, then memory::release).
  static void destroy(LoadCore* core);

  LoadState state() const { return state_.load(); }
  const char* path() const { return path_; }
  std::uint32_t pathId() const { return pathId_; }
  std::int32_t refCount() const { return refCount_.load(); }
  std::int32_t keepCounter() const { return keepCounter_.load(std::memory_order_relaxed); }
  // Bytes in data(); data()[size()] is 0.
  std::uint32_t size() const { return size_.load(); }
  std::uint8_t* data() const { return data_.load(); }

private:
  LoadState storeState(LoadState state);

  std::atomic<LoadState> state_{LOAD_STATE_QUEUED};
  char path_[kPathCapacity] = {};
  std::uint32_t pathId_ = 0;
  std::atomic<std::int32_t> refCount_{1};
  // Written by addRef on any thread and by the collection; a lost write only
  // shifts the destruction by a pass.
  std::atomic<std::int32_t> keepCounter_{kKeepPasses};
  std::atomic<std::uint32_t> size_{0};
  std::atomic<std::uint8_t*> data_{nullptr};
  // Set before the read is queued, read by the I/O step after.
  std::uint64_t requestLimit_ = ~std::uint64_t{0};

  // The path ids of the cores whose processing asked for this one, and of
  // the cores that asked for those (the loads that wait on it). A request
  // made while this core processes must not name any of them, nor this
  // core: that load would wait on itself. The loader's request mutex.
  friend class Loader;
  std::vector<std::uint32_t> waitingLoads_;
};

}  // namespace ovn
