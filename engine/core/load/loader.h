#pragma once
// Loader: the engine's asynchronous resource loader (a process-wide
// singleton).
//
// Load handles ask it for a core by path (request). It resolves the path,
// hands out the core already loading or loaded for that path when sharing is
// asked for and a handle still holds it, or creates a core and queues its
// file on the I/O queue (load_thread.h). Loader passes (update) let read
// cores process their bytes and file finished ones; the per-frame step
// (updateFrame) collects cores nobody holds any more, each after five passes
// of waiting; until then such a core is only kept, never handed out again,
// so that a file changed meanwhile is read afresh. Pack archives
// (pack_archive.h) are mounted into it and consulted before the disk.
//
// Threads:
//   "LoaderThread" runs Loader::step (one update pass) in a loop;
//   "LoaderIO" runs Loader::ioStep (one I/O step) in a loop; without it
//     (setIoThreadPresent never called) each update pass runs an I/O step;
//   the frame loop runs updateFrame once per frame;
//   any thread may request (through a handle's load) and run update
//     (LoadHandle::loadSync).
// In lockstep mode (setLockstep) the two threads make no passes of their
// own: the loader works only on the threads that ask it to (loadSync, and
// settle, which the frame loop runs between two frames), so a load ends at
// the same frame in every run.
// Lock order: update mutex, request mutex, loaded-set mutex. Every mutex is
// re-entrant, so a LoadCore::process may request further cores and even
// loadSync them.
//
// Paths are relative, use '/', may carry the language placeholders "/xx"
// and "_xx", and have at most 255 characters: a longer path is refused (the
// request gives no core and reports "LoadError: " with the path), never cut,
// since a cut path would share the core of another file.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/load/load_core.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"

namespace ovn {

class FileList;
class LoadThread;
class PackFile;
struct PackEntry;
struct MemoryPackEntry;

class Loader {
public:
  // Constructs a core of the requested class in a block of its size.
  using CoreFactory = LoadCore* (*)(void* block, const char* path);
  // The application's resource path resolver: writes the resolved form of
  // path into output (256 bytes) and returns 0, or returns non-zero when the
  // resolved path does not fit (the request then fails).
  using PathResolver = std::int32_t (*)(char* output, const char* path);

  // Root and path capacity: 255 characters and the terminator.
  static constexpr std::uint64_t kPathCapacity = LoadCore::kPathCapacity;
  // Roots are strings of this size.
  struct Root {
    char text[kPathCapacity] = {};
  };
  enum OverrideFolder : std::int32_t { kOverrideTexture = 0, kOverrideModel = 1, kOverrideEffectModel = 2 };

  // The singleton; null outside create() .. destroy().
  static Loader* getInstance() { return instance_; }
  // Makes the singleton (tag "Loader", current allocator) unless it exists.
  static void create();
  // Destroys the singleton (see ~Loader) and nulls it.
  static void destroy();

  // The thread manager's step functions: one update pass ("LoaderThread") and
  // one I/O step ("LoaderIO") on the singleton; false (idle) without one.
  static bool step();
  static bool ioStep();

  // Process-wide resource path resolver, installed by the application; null
  // means none. resolvePath applies it into output (kPathCapacity bytes), or
  // copies path when none is installed; false, with output empty, when the
  // copy would not fit.
  static void setPathResolver(PathResolver resolver);
  static PathResolver pathResolver();
  static bool resolvePath(char* output, const char* path);

  // --- requests and passes ---

  // The core of class T for path; see requestCore.
  template <class T>
  LoadCore* request(const char* path, bool shared, bool* outWasShared, std::uint64_t maxFileSize = 0) {
    return requestCore(path, shared, outWasShared, sizeof(T), &constructCore<T>, typeid(T), maxFileSize);
  }
  // Resolves path (normalizePath, localisation, the test-data lookup); when
  // shared, a loaded or loading core of the same path id that a handle still
  // holds gets a reference and is returned (*outWasShared true); otherwise a
  // new core of class type (allocation tag: the resolved path, heap 0) is
  // made by make and queued. A non-zero maxFileSize lowers the new core's
  // limit (LoadCore::limitFileSize) to that of the kind asking, for a plain
  // core that serves several kinds; a shared core keeps the limit it was
  // made with. outWasShared may be null. Null, with a load
  // error naming the path, when:
  //   - the path is null or longer than 255 characters, or the core cannot
  //     be allocated;
  //   - the shared core of the path is of another class than type (the
  //     notice names both): one file is not two kinds of resource;
  //   - the request is made while a core processes (LoadCore::process) and
  //     names that core or a load waiting on it: the load would wait on
  //     itself for ever.
  LoadCore* requestCore(const char* path, bool shared, bool* outWasShared, std::uint64_t coreSize, CoreFactory make,
                        const std::type_info& type, std::uint64_t maxFileSize = 0);
  // request of a keyed table's core (DbBinaryCore, keyed_table.h), defined
  // with that core.
  LoadCore* requestBinaryTable(const char* path, bool shared);
  // One loader pass: the inflate step, an I/O step when there is no I/O
  // thread, process() of every read core, filing of finished cores, and the
  // memory-pack entries whose pack data arrived. True when it found work.
  bool update();
  // The per-frame step: collection while requested, memory-pack upkeep.
  void updateFrame();
  // One collection pass over the loaded cores: an unreferenced core is
  // destroyed when force is set or its keep count has run out, else counts
  // down.
  void collect(bool force);
  // Files a finished core for sharing and collection.
  void registerCore(LoadCore* core);
  // The first filed core of a path id that a handle still holds, or null;
  // the caller holds the loaded-set mutex (loadedSetMutex()).
  LoadCore* findCore(std::uint32_t pathId);

  // Set by LoadCore::release and tickKeep (any thread).
  void requestCollection() { collectionRequested_.store(1, std::memory_order_relaxed); }
  void setCollectionPending() { collectionPending_.store(1, std::memory_order_relaxed); }

  // --- configuration ---

  // Loose-file mode: memory packs are skipped and a file on disk is
  // preferred to the streamed packs. Set before the loader threads start.
  void setLooseFileMode(bool on) { looseFileMode_.store(on ? 1 : 0); }
  bool looseFileMode() const { return looseFileMode_.load() != 0; }
  // Set by the thread manager when it creates the LoaderIO thread.
  void setIoThreadPresent(bool present) { ioThreadPresent_.store(present ? 1 : 0); }
  bool ioThreadPresent() const { return ioThreadPresent_.load() != 0; }
  // Lockstep mode (see above): step and ioStep do nothing and an update
  // pass runs the I/O step itself. Any thread; a pass already running on a
  // loader thread ends as it began.
  void setLockstep(bool on) { lockstep_.store(on ? 1 : 0); }
  bool isLockstep() const { return lockstep_.load() != 0; }
  // Passes on the calling thread until no core is loading, or until
  // kSettleIdlePasses passes in a row have changed nothing (a core that
  // waits on something outside the loader). True when none is loading.
  static constexpr std::uint32_t kSettleIdlePasses = 4;
  bool settle();
  // From the debug configuration's test-feature switch: requests look for a
  // test file of the same name first (resolveDevPath).
  void setTestDataOverride(bool on) { testDataOverride_.store(on ? 1 : 0); }
  // Folder searched for files of the kind's extensions by overridePath;
  // empty by default. Set before the loader threads start.
  void setOverrideFolder(OverrideFolder which, const char* folder);

  // Roots (at most 255 characters; a longer root is refused and false
  // returned). The first is the root directory of loose-file paths.
  bool addRoot(const char* path);
  bool setRoot(const char* path);
  void clearRoots();
  // The first root, or the empty text when there is none.
  const char* root() const;

  // --- path resolution ---

  // dst = src without one leading '/', every '\' turned into '/'. False,
  // with dst empty, when it does not fit dstSize.
  static bool normalizePath(char* dst, std::uint64_t dstSize, const char* src);
  // The test-data file for path ("resource/test/__target__/<name>" for paths
  // under "common/", else "resource/test/win/<name>") when it exists under
  // the root; a "mds" texture also looks for its "dds" test file; otherwise
  // path unchanged.
  std::string resolveDevPath(const char* path);
  // The file to read for path: path itself when it opens, else the override
  // folder of its extension followed by '/' and its file name when that
  // opens. False when neither (dst then unspecified but terminated).
  bool overridePath(char* dst, std::uint64_t dstSize, const char* path);
  // The full path of a loose file: root ("./" without a loader), then path
  // without the device prefixes "app0:", "/app0/", "./", "rom:" and without
  // leading '/'. False, with dst empty, when it does not fit.
  static bool makeFullPath(char* dst, std::uint64_t dstSize, const char* path);
  // The first streamed pack, in mount order, that holds path, and its
  // entry; null when none. Takes the request mutex.
  PackFile* findInStreamedPacks(const char* path, const PackEntry** outEntry);
  // The size of a file: its pack entry's when checkPacks and a streamed pack
  // holds it, else its size on disk (0 when missing or empty), cached by full
  // path for the loader's life. Any thread.
  std::uint32_t getFileSize(const char* path, bool checkPacks);
  // The file to open to stream path and the offset at which its bytes start:
  // the pack's data file or the loose file, in the order that usePacks and
  // loose-file mode choose; dst empty when neither has it. offset and
  // mountId (always -1: no mount points are registered) may be null.
  void resolveStreamPath(char* dst, std::uint64_t dstSize, const char* path, bool usePacks, std::uint64_t* offset,
                         std::int32_t* mountId);

  // --- pack archives (PackFile is pack_archive.h) ---

  // Constructs a streamed pack (its table read now, its data file opened for
  // overlapped reads) and appends it; returns it (null when it cannot be
  // allocated).
  PackFile* mountPack(const char* dataPath, const char* tablePath);
  // Removes and destroys pack when it is a mounted streamed pack.
  void unmountPack(PackFile* pack);
  // Constructs a memory pack (its data read whole on PackFile::acquire) and
  // appends it; syncTable reads the table now, else it is parsed by a later
  // per-frame step.
  PackFile* mountMemoryPack(const char* dataPath, const char* tablePath, bool syncTable);
  // The first memory pack whose path id is the name id of path without one
  // leading '/'; null when none.
  PackFile* findMemoryPack(const char* path);
  // PackFile::listDirectory over the streamed packs, in mount order; the sum
  // of what they added.
  std::int32_t listPackDirectories(FileList& list, const char* dir, const char* extension, std::uint32_t flags);
  void loadPackDirectories();
  void releasePackDirectories();

  // --- the I/O queue (load_thread.h) ---

  // Turns a new core into a memory-pack entry or a read request. A core that
  // is no longer QUEUED (its constructor failed it) is not queued.
  bool enqueue(LoadCore* core);
  // Copies or inflates entry entryIndex of pack's in-memory data into core
  // and stores READ; FAILED when the entry lies outside the data, the buffer
  // cannot be allocated or the entry does not inflate to its size.
  void readFromMemoryPack(PackFile* pack, LoadCore* core, const char* path, std::int32_t entryIndex);
  LoadThread* loadThread() const { return loadThread_; }

  thread::Mutex& requestMutex() { return requestMutex_; }
  thread::Mutex& loadedSetMutex() { return loadedSetMutex_; }

  // Progress of the loader: set (auto-reset) on any thread whenever a core
  // changes state (LoadCore::setState) or the I/O step moves a read to its
  // next step, so that a thread waiting for a load (LoadHandle::loadSync)
  // runs its next pass as soon as there is something to do instead of after
  // a fixed pause.
  void signalProgress() { progress_.set(); }
  // Waits until the loader has made progress since the last wait, at most
  // timeoutUs microseconds of real time (rounded up to whole milliseconds;
  // a manual clock is moved by the very thread that waits here); true when
  // it did.
  bool waitForProgress(std::int64_t timeoutUs) {
    return progress_.waitRealTime(timeoutUs) == thread::Event::kSignalled;
  }

  // Counts for tests and tools.
  std::uint64_t activeCount();
  // The paths of the cores still loading, in the order they were requested
  // (a core asked for during an update pass comes first).
  std::vector<std::string> activePaths();
  std::uint64_t loadedCount();

private:
  Loader();
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  template <class T>
  static LoadCore* constructCore(void* block, const char* path) {
    return new (block) T(path);
  }

  // Whether a request of pathId made while requester processes names the
  // requester or a load waiting on it; and the bookkeeping of a core that
  // requester now waits on (both under the request mutex).
  static bool waitsOn(const LoadCore& requester, std::uint32_t pathId);
  static void addWaitingLoads(LoadCore& core, const LoadCore& requester);
  void removeActive(LoadCore* core);
  // What a pass can change of the loads in flight: the active cores' states
  // and the pending memory-pack entries (settle compares it between passes).
  std::vector<std::uintptr_t> loadsInFlight();
  bool hasPendingEntry(const LoadCore* core) const;
  void memoryPackUpkeep();
  static void destroyPack(PackFile* pack);

  static Loader* instance_;

  std::multimap<std::uint32_t, LoadCore*> loadedSet_;  // loadedSetMutex_
  std::list<LoadCore*> activeList_;                    // requestMutex_
  // Nesting of update passes on the thread holding updateMutex_ (a
  // LoadCore::process that runs loadSync), and the cores whose process() is
  // running, which a nested pass must not process again.
  std::int32_t updateDepth_ = 0;                       // updateMutex_
  std::vector<LoadCore*> processing_;                  // updateMutex_
  std::map<std::uint32_t, LoadCore*> loadingSet_;      // requestMutex_
  std::atomic<std::uint8_t> collectionRequested_{0};
  std::atomic<std::uint8_t> collectionPending_{0};
  std::atomic<std::uint8_t> updating_{0};
  std::atomic<std::uint8_t> looseFileMode_{0};
  std::atomic<std::uint8_t> ioThreadPresent_{0};
  std::atomic<std::uint8_t> lockstep_{0};
  SimpleVector<Root> roots_;
  thread::Mutex requestMutex_{"Loader"};
  thread::Mutex loadedSetMutex_{"Loader"};
  thread::Mutex updateMutex_{"Loader"};
  std::vector<PackFile*> memoryPacks_;                // requestMutex_
  std::vector<PackFile*> streamedPacks_;              // requestMutex_
  std::list<MemoryPackEntry*> pendingPackEntries_;    // requestMutex_
  std::map<std::string, std::uint32_t> sizeCache_;    // sizeCacheMutex_
  thread::Mutex sizeCacheMutex_;
  std::atomic<std::uint8_t> testDataOverride_{0};
  std::string overrideFolders_[3];
  LoadThread* loadThread_ = nullptr;
  thread::Event progress_{"LoaderProgress", false, false};
};

}  // namespace ovn
