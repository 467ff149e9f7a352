#include "engine/core/load/loader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

#include "engine/core/error_message.h"
#include "engine/core/load/load_core_orphans.h"
#include "engine/core/load/load_thread.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/load/pack_inflate.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"

namespace ovn {

Loader* Loader::instance_ = nullptr;

namespace {

// The resolver is installed once at start-up, before the loader threads run;
// atomic so a late change is still seen whole.
std::atomic<Loader::PathResolver> pathResolver_{nullptr};

void reportLoadError(const char* path) { ErrorMessage::reportLoadError(path); }

// The core whose process() runs on this thread (a loader pass): the loads
// it requests are loads it waits on.
thread_local LoadCore* processingCore = nullptr;

// The notices name whole paths; the error list cuts what does not fit.
void reportLoop(const char* path, const LoadCore& requester) {
  const std::string text = std::strcmp(path, requester.path()) == 0
                               ? std::string(path) + " (names itself)"
                               : std::string(path) + " (named by " + requester.path() + ", which it waits on)";
  reportLoadError(text.c_str());
}

std::string className(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : type.name();
  std::free(name);
  return result;
}

void reportKindConflict(const char* path, const std::type_info& loaded, const std::type_info& asked) {
  const std::string text =
      std::string(path) + " (loaded as " + className(loaded) + ", asked for as " + className(asked) + ")";
  reportLoadError(text.c_str());
}

// Copies source into dst when it fits (with its NUL); otherwise dst becomes
// the empty text and the result is false.
bool copyWhole(char* dst, std::uint64_t dstSize, const char* source) {
  if (!dst || dstSize == 0) return false;
  std::uint64_t length = std::strlen(source);
  if (length >= dstSize) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, source, length + 1);
  return true;
}

// Only a regular file counts: the check must not wait on a pipe's other end.
bool canOpenForReading(const char* path) {
  const int fd = platform::file::openRegular(path, O_RDONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

const char* fileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

const char* extensionOf(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot ? dot + 1 : nullptr;
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// --- singleton and path resolver ---

void Loader::create() {
  if (instance_) return;
  void* block = memory::allocateFrom(sizeof(Loader), "Loader", memory::getCurrentAllocator());
  if (!block) return;
  instance_ = new (block) Loader;
}

void Loader::destroy() {
  Loader* loader = instance_;
  if (!loader) return;
  loader->~Loader();
  memory::release(loader);
}

bool Loader::step() {
  Loader* loader = instance_;
  return loader && !loader->isLockstep() ? loader->update() : false;
}

bool Loader::ioStep() {
  Loader* loader = instance_;
  return loader && loader->loadThread_ && !loader->isLockstep() ? loader->loadThread_->ioStep() : false;
}

void Loader::setPathResolver(PathResolver resolver) { pathResolver_.store(resolver); }

Loader::PathResolver Loader::pathResolver() { return pathResolver_.load(); }

bool Loader::resolvePath(char* output, const char* path) {
  const char* source = path ? path : "";
  if (PathResolver resolver = pathResolver_.load()) {
    // The resolver writes at most kPathCapacity bytes; resolve into a copy
    // so the path may be the output itself.
    char copy[kPathCapacity];
    if (!copyWhole(copy, sizeof copy, source)) {
      output[0] = '\0';
      return false;
    }
    // A resolver that cannot place the path (too long for its folder)
    // fails the request rather than hand on an empty or cut path.
    if (resolver(output, copy) != 0) {
      output[0] = '\0';
      return false;
    }
    return true;
  }
  return copyWhole(output, kPathCapacity, source);
}

Loader::Loader() {
  roots_.clear();
  addRoot("./");
  void* block = memory::allocateFrom(sizeof(LoadThread), "LoadThread", memory::getCurrentAllocator());
  if (block) loadThread_ = new (block) LoadThread(*this);
}

Loader::~Loader() {
  // Streamed packs first: their table cores are then only referenced by
  // nobody and go with the forced collections below.
  std::vector<PackFile*> streamed;
  {
    thread::ScopedLock lock(requestMutex_);
    streamed.swap(streamedPacks_);
  }
  for (PackFile* pack : streamed) destroyPack(pack);

  // A destructor may release further cores: repeat.
  for (int pass = 0; pass < 5; ++pass) collect(true);
  updateFrame();

  // Memory packs still held by references go with the loader.
  std::vector<PackFile*> memoryPacks;
  {
    thread::ScopedLock lock(requestMutex_);
    memoryPacks.swap(memoryPacks_);
    for (MemoryPackEntry* entry : pendingPackEntries_) {
      entry->~MemoryPackEntry();
      memory::release(entry);
    }
    pendingPackEntries_.clear();
  }
  for (PackFile* pack : memoryPacks) destroyPack(pack);
  for (int pass = 0; pass < 5; ++pass) collect(true);

  if (loadThread_) {
    loadThread_->~LoadThread();
    memory::release(loadThread_);
    loadThread_ = nullptr;
  }
  // Cores still being loaded that nobody holds can go now that no read
  // refers to them. Destroying one releases the loads it asked for while it
  // processed (a model's shader packs), which may already have been passed
  // over or filed as loaded: repeat until nothing more goes. Referenced
  // cores are left to their handles.
  for (bool freed = true; freed;) {
    freed = false;
    {
      thread::ScopedLock lock(requestMutex_);
      for (auto it = activeList_.begin(); it != activeList_.end();) {
        LoadCore* core = *it;
        if (core->refCount() != 0) {
          ++it;
          continue;
        }
        it = activeList_.erase(it);
        LoadCore::destroy(core);
        freed = true;
      }
    }
    const std::uint64_t filed = loadedCount();
    collect(true);
    if (loadedCount() != filed) freed = true;
  }
  // The cores handles still hold: no collection will see them again, so
  // each is orphaned and its last release destroys it.
  std::vector<LoadCore*> held;
  std::unordered_set<LoadCore*> seen;
  {
    thread::ScopedLock lock(loadedSetMutex_);
    for (const auto& [pathId, core] : loadedSet_) {
      if (seen.insert(core).second) held.push_back(core);
    }
    loadedSet_.clear();
  }
  {
    thread::ScopedLock lock(requestMutex_);
    for (LoadCore* core : activeList_) {
      if (seen.insert(core).second) held.push_back(core);
    }
    activeList_.clear();
    loadingSet_.clear();
  }
  instance_ = nullptr;
  // Outside the locks and after the singleton is gone: a core destroyed
  // here may release the loads it holds, which then only count down (or,
  // orphaned earlier in the walk, go too); none asks this loader again.
  for (LoadCore* core : held) orphanLoadCore(core);
}

// --- requests and passes ---

LoadCore* Loader::requestCore(const char* path, bool shared, bool* outWasShared, std::uint64_t coreSize,
                              CoreFactory make, const std::type_info& type, std::uint64_t maxFileSize) {
  if (outWasShared) *outWasShared = false;
  if (!make) return nullptr;
  if (!path) {
    reportLoadError(path);
    return nullptr;
  }

  char resolved[kPathCapacity];
  if (!normalizePath(resolved, sizeof resolved, path)) {
    // Refused rather than cut: a cut path would share another file's core.
    reportLoadError(path);
    return nullptr;
  }
  localizePath(resolved);
  localizeFileName(resolved);
  if (testDataOverride_.load()) {
    std::string dev = resolveDevPath(resolved);
    copyWhole(resolved, sizeof resolved, dev.c_str());  // dev is never longer than a path that fits
  }
  std::uint32_t pathId = crc32String(resolved);

  thread::ScopedLock lock(requestMutex_);
  // A request made while a core processes is one that core waits on.
  LoadCore* requester = processingCore;
  if (requester && waitsOn(*requester, pathId)) {
    reportLoop(resolved, *requester);
    return nullptr;
  }
  LoadCore* core = nullptr;
  if (shared) {
    {
      thread::ScopedLock loadedLock(loadedSetMutex_);
      core = findCore(pathId);
      if (core && !core->tryAddRef()) core = nullptr;
    }
    if (!core) {
      auto found = loadingSet_.find(pathId);
      if (found != loadingSet_.end() && found->second->tryAddRef()) core = found->second;
    }
  }
  if (core) {
    if (typeid(*core) != type) {
      core->release(false);
      reportKindConflict(resolved, typeid(*core), type);
      return nullptr;
    }
    if (requester) addWaitingLoads(*core, *requester);
    if (outWasShared) *outWasShared = true;
    return core;
  }

  void* block = memory::allocateFrom(coreSize, resolved, memory::getHeap(0));
  if (!block) {
    reportLoadError(resolved);
    return nullptr;
  }
  core = make(block, resolved);
  if (maxFileSize != 0) core->limitFileSize(maxFileSize);
  // The constructor may have changed the path: the core must not be the
  // requester's own file under another name either.
  if (requester) {
    if (waitsOn(*requester, core->pathId())) {
      reportLoop(core->path(), *requester);
      LoadCore::destroy(core);
      return nullptr;
    }
    addWaitingLoads(*core, *requester);
  }
  enqueue(core);
  if (updating_.load()) {
    activeList_.push_front(core);
  } else {
    activeList_.push_back(core);
  }
  // The constructor may have changed the extension: file under the core's
  // own id. A core of the id that nobody holds any more gives way; one still
  // held (a request that did not share) keeps its place.
  auto [filed, added] = loadingSet_.emplace(core->pathId(), core);
  if (!added && filed->second->refCount() == 0) filed->second = core;
  return core;
}

bool Loader::update() {
  if (loadThread_) {
    loadThread_->inflateStep();
    if (!ioThreadPresent() || isLockstep()) loadThread_->ioStep();
  }

  thread::ScopedLock updateLock(updateMutex_);
  std::vector<LoadCore*> passList;
  {
    thread::ScopedLock lock(requestMutex_);
    // Nothing requested and no pack entry waiting: the pass would process,
    // remove and file nothing. Most frames of a running game are such.
    if (activeList_.empty() && pendingPackEntries_.empty()) return false;
    passList.assign(activeList_.begin(), activeList_.end());
  }
  // A pass nested in a LoadCore::process (loadSync of a dependent file) only
  // processes: removing or destroying cores would pull them from under the
  // outer pass, which still holds them in its pass list.
  const bool nested = updateDepth_ > 0;
  ++updateDepth_;

  std::uint8_t wasUpdating = updating_.exchange(1);
  for (LoadCore* core : passList) {
    if (core->state() != LOAD_STATE_READ) continue;
    if (std::find(processing_.begin(), processing_.end(), core) != processing_.end()) continue;
    processing_.push_back(core);
    LoadCore* outer = processingCore;
    processingCore = core;
    core->process();
    processingCore = outer;
    processing_.pop_back();
  }

  bool pendingWork = false;
  if (!nested) {
    std::vector<LoadCore*> removeList;
    std::vector<LoadCore*> destroyList;
    std::vector<LoadCore*> fileList;
    {
      thread::ScopedLock lock(requestMutex_);
      for (LoadCore* core : passList) {
        if (hasPendingEntry(core)) continue;
        LoadState state = core->state();
        if (state == LOAD_STATE_READY || state == LOAD_STATE_FAILED) {
          removeList.push_back(core);
          (core->refCount() == 0 ? destroyList : fileList).push_back(core);
        } else if (state == LOAD_STATE_ABANDONED) {
          removeList.push_back(core);
          destroyList.push_back(core);
        }
      }
      if (!removeList.empty()) {
        std::unordered_set<LoadCore*> removed(removeList.begin(), removeList.end());
        for (LoadCore* core : removeList) {
          auto found = loadingSet_.find(core->pathId());
          if (found != loadingSet_.end() && found->second == core) loadingSet_.erase(found);
        }
        activeList_.remove_if([&](LoadCore* core) { return removed.count(core) != 0; });
        for (LoadCore* core : destroyList) {
          if (core->refCount() == 0) {
            LoadCore::destroy(core);
          } else {
            fileList.push_back(core);
          }
        }
        for (LoadCore* core : fileList) registerCore(core);
      }
    }

    std::vector<MemoryPackEntry*> pending;
    {
      thread::ScopedLock lock(requestMutex_);
      pending.assign(pendingPackEntries_.begin(), pendingPackEntries_.end());
    }
    for (MemoryPackEntry* entry : pending) {
      bool ready = false;
      bool failed = false;
      {
        // The data handle changes under the request mutex (PackFile::acquire).
        thread::ScopedLock lock(requestMutex_);
        ready = entry->pack->isDataReady();
        LoadState dataState = entry->pack->dataHandle_.getState();
        failed = !ready && (dataState == LOAD_STATE_FAILED || dataState == LOAD_STATE_NONE);
      }
      if (ready) {
        // The pack keeps its data while an entry refers to it (upkeep).
        readFromMemoryPack(entry->pack, entry->core, entry->path, entry->entryIndex);
        entry->done = true;
      } else if (failed) {
        // The pack's data will not arrive: the entry would wait for ever.
        entry->core->setState(LOAD_STATE_FAILED);
        entry->done = true;
      } else if (entry->core->refCount() < 1) {
        thread::ScopedLock lock(requestMutex_);
        LoadCore* core = entry->core;
        auto found = loadingSet_.find(core->pathId());
        if (found != loadingSet_.end() && found->second == core) loadingSet_.erase(found);
        removeActive(core);
        LoadCore::destroy(core);
        entry->done = true;
      }
    }
    if (!pending.empty()) {
      thread::ScopedLock lock(requestMutex_);
      for (auto it = pendingPackEntries_.begin(); it != pendingPackEntries_.end();) {
        if ((*it)->done) {
          (*it)->~MemoryPackEntry();
          memory::release(*it);
          it = pendingPackEntries_.erase(it);
        } else {
          ++it;
        }
      }
    }
    pendingWork = !pending.empty();
  }

  updating_.store(wasUpdating);
  --updateDepth_;
  return !passList.empty() || pendingWork;
}

std::vector<std::uintptr_t> Loader::loadsInFlight() {
  thread::ScopedLock lock(requestMutex_);
  std::vector<std::uintptr_t> loads;
  loads.reserve(2 * activeList_.size() + 1);
  for (const LoadCore* core : activeList_) {
    loads.push_back(reinterpret_cast<std::uintptr_t>(core));
    loads.push_back(static_cast<std::uintptr_t>(core->state()));
  }
  loads.push_back(pendingPackEntries_.size());
  return loads;
}

bool Loader::settle() {
  std::vector<std::uintptr_t> before = loadsInFlight();
  for (std::uint32_t idle = 0; idle < kSettleIdlePasses;) {
    // The I/O step first: a pass then processes what it read.
    const bool read = loadThread_ && loadThread_->ioStep();
    update();
    if (activeCount() == 0) return true;
    std::vector<std::uintptr_t> after = loadsInFlight();
    idle = read || after != before ? 0 : idle + 1;
    before = std::move(after);
  }
  return false;
}

void Loader::updateFrame() {
  while (collectionRequested_.exchange(0) != 0) collect(false);
  if (collectionPending_.exchange(0) != 0) collectionRequested_.store(1);
  thread::ScopedLock lock(requestMutex_);
  memoryPackUpkeep();
}

void Loader::collect(bool force) {
  thread::ScopedLock lock(loadedSetMutex_);
  for (auto it = loadedSet_.begin(); it != loadedSet_.end();) {
    LoadCore* core = it->second;
    if (core->refCount() == 0) {
      if (force || core->keepCounter() < 1) {
        it = loadedSet_.erase(it);
        LoadCore::destroy(core);
        continue;
      }
      core->tickKeep();
    }
    ++it;
  }
}

void Loader::registerCore(LoadCore* core) {
  thread::ScopedLock lock(loadedSetMutex_);
  // Several cores of one path (non-shared requests) are all filed, so each
  // is collected; a lookup finds the first.
  loadedSet_.emplace(core->pathId(), core);
}

LoadCore* Loader::findCore(std::uint32_t pathId) {
  // A core nobody holds waits for its collection only: the file may have
  // changed since it was read.
  auto [first, last] = loadedSet_.equal_range(pathId);
  for (auto it = first; it != last; ++it) {
    if (it->second->refCount() > 0) return it->second;
  }
  return nullptr;
}

bool Loader::waitsOn(const LoadCore& requester, std::uint32_t pathId) {
  if (requester.pathId() == pathId) return true;
  const std::vector<std::uint32_t>& waiting = requester.waitingLoads_;
  return std::find(waiting.begin(), waiting.end(), pathId) != waiting.end();
}

void Loader::addWaitingLoads(LoadCore& core, const LoadCore& requester) {
  // A finished core asks for nothing more: it cannot close a loop.
  const LoadState state = core.state();
  if (state != LOAD_STATE_QUEUED && state != LOAD_STATE_READ) return;
  std::vector<std::uint32_t>& waiting = core.waitingLoads_;
  auto add = [&waiting](std::uint32_t id) {
    if (std::find(waiting.begin(), waiting.end(), id) == waiting.end()) waiting.push_back(id);
  };
  add(requester.pathId());
  for (std::uint32_t id : requester.waitingLoads_) add(id);
}

void Loader::removeActive(LoadCore* core) {
  auto found = std::find(activeList_.begin(), activeList_.end(), core);
  if (found != activeList_.end()) activeList_.erase(found);
}

bool Loader::hasPendingEntry(const LoadCore* core) const {
  for (const MemoryPackEntry* entry : pendingPackEntries_) {
    if (entry->core == core) return true;
  }
  return false;
}

std::uint64_t Loader::activeCount() {
  thread::ScopedLock lock(requestMutex_);
  return activeList_.size();
}

std::vector<std::string> Loader::activePaths() {
  thread::ScopedLock lock(requestMutex_);
  std::vector<std::string> paths;
  for (const LoadCore* core : activeList_) paths.emplace_back(core->path());
  return paths;
}

std::uint64_t Loader::loadedCount() {
  thread::ScopedLock lock(loadedSetMutex_);
  return loadedSet_.size();
}

// --- configuration ---

void Loader::setOverrideFolder(OverrideFolder which, const char* folder) {
  if (which < kOverrideTexture || which > kOverrideEffectModel) return;
  overrideFolders_[which] = folder ? folder : "";
}

bool Loader::addRoot(const char* path) {
  Root root;
  if (!copyWhole(root.text, sizeof root.text, path ? path : "")) return false;
  roots_.push(root);
  return true;
}

bool Loader::setRoot(const char* path) {
  clearRoots();
  return addRoot(path);
}

void Loader::clearRoots() { roots_.clear(); }

const char* Loader::root() const { return roots_.count() > 0 ? roots_[0].text : ""; }

// --- path resolution ---

bool Loader::normalizePath(char* dst, std::uint64_t dstSize, const char* src) {
  if (!dst || dstSize == 0) return false;
  const char* p = src ? src : "";
  if (*p == '/') ++p;
  std::uint64_t length = std::strlen(p);
  if (length >= dstSize) {
    dst[0] = '\0';
    return false;
  }
  for (std::uint64_t i = 0; i <= length; ++i) dst[i] = p[i] == '\\' ? '/' : p[i];
  return true;
}

std::string Loader::resolveDevPath(const char* path) {
  const char* source = path ? path : "";
  std::string candidate = "resource/";
  candidate += std::strstr(source, "common/") ? "test/__target__/" : "test/win/";
  candidate += fileNameOf(source);
  std::string full = std::string(root()) + candidate;
  if (candidate.size() < kPathCapacity && canOpenForReading(full.c_str())) return candidate;

  const char* ext = extensionOf(source);
  if (ext && std::strcmp(ext, "mds") == 0) {
    std::string dds(source, static_cast<std::size_t>(ext - source));
    dds += "dds";
    std::string found = resolveDevPath(dds.c_str());
    if (found != dds) return found;
  }
  return source;
}

bool Loader::overridePath(char* dst, std::uint64_t dstSize, const char* path) {
  if (!dst || dstSize == 0 || !path) return false;
  if (canOpenForReading(path)) return copyWhole(dst, dstSize, path);

  const char* ext = extensionOf(path);
  if (!ext) return false;
  int which = -1;
  if (!std::strcmp(ext, "dds") || !std::strcmp(ext, "gxt") || !std::strcmp(ext, "texture") ||
      !std::strcmp(ext, "tga")) {
    which = kOverrideTexture;
  } else if (!std::strcmp(ext, "mdl")) {
    which = kOverrideModel;
  } else if (!std::strcmp(ext, "efmdl")) {
    which = kOverrideEffectModel;
  } else {
    return false;
  }
  std::string candidate = overrideFolders_[which] + "/" + fileNameOf(path);
  if (candidate.size() >= kPathCapacity || !canOpenForReading(candidate.c_str())) return false;
  return copyWhole(dst, dstSize, candidate.c_str());
}

bool Loader::makeFullPath(char* dst, std::uint64_t dstSize, const char* path) {
  if (!dst || dstSize == 0) return false;
  const char* rootText = instance_ ? instance_->root() : "./";
  const char* rest = path ? path : "";
  static const char* const kDevicePrefixes[] = {"app0:", "/app0/", "./", "rom:"};
  for (const char* prefix : kDevicePrefixes) {
    if (startsWith(rest, prefix)) rest += std::strlen(prefix);
  }
  while (*rest == '/') ++rest;
  std::uint64_t rootLength = std::strlen(rootText);
  std::uint64_t restLength = std::strlen(rest);
  std::uint64_t total = rootLength + restLength;
  if (total >= kPathCapacity || total >= dstSize) {
    dst[0] = '\0';
    return false;
  }
  std::memmove(dst + rootLength, rest, restLength + 1);  // path may be dst itself
  std::memcpy(dst, rootText, rootLength);
  return true;
}

PackFile* Loader::findInStreamedPacks(const char* path, const PackEntry** outEntry) {
  if (outEntry) *outEntry = nullptr;
  if (!path) return nullptr;
  thread::ScopedLock lock(requestMutex_);
  for (PackFile* pack : streamedPacks_) {
    std::int32_t index = pack->find(path);
    if (index < 0) continue;
    const PackEntry* entry = pack->getEntry(index);
    if (!entry) continue;
    if (outEntry) *outEntry = entry;
    return pack;
  }
  return nullptr;
}

std::uint32_t Loader::getFileSize(const char* path, bool checkPacks) {
  if (!path) return 0;
  if (checkPacks) {
    const PackEntry* entry = nullptr;
    if (findInStreamedPacks(path, &entry) && entry) return entry->size;
  }
  const char* rootText = root();
  std::string full;
  if (startsWith(path, rootText)) {
    full = path;
  } else {
    full = rootText;
    full += path[0] == '/' ? path + 1 : path;
  }
  {
    thread::ScopedLock lock(sizeCacheMutex_);
    auto found = sizeCache_.find(full);
    if (found != sizeCache_.end()) return found->second;
  }
  struct stat info;
  std::uint32_t size = 0;
  if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uint64_t>(info.st_size) <= 0xFFFFFFFFull) {
    size = static_cast<std::uint32_t>(info.st_size);
  }
  thread::ScopedLock lock(sizeCacheMutex_);
  // A size another thread cached meanwhile wins: every caller sees one value.
  return sizeCache_.emplace(full, size).first->second;
}

void Loader::resolveStreamPath(char* dst, std::uint64_t dstSize, const char* path, bool usePacks,
                               std::uint64_t* offset, std::int32_t* mountId) {
  std::string result;
  std::uint64_t resultOffset = 0;
  const char* source = path ? path : "";
  const bool loose = looseFileMode();
  const bool hasDevice = std::strchr(source, ':') != nullptr;

  auto tryPack = [&]() {
    const PackEntry* entry = nullptr;
    PackFile* pack = findInStreamedPacks(source, &entry);
    if (!pack || !entry) return;
    result = hasDevice ? std::string(pack->path_) : std::string(root()) + pack->path_;
    resultOffset = entry->offset;
  };
  auto tryLoose = [&]() {
    std::string candidate = hasDevice ? std::string(source) : std::string(root()) + source;
    if (usePacks && getFileSize(candidate.c_str(), false) == 0) return;
    result = candidate;
    resultOffset = 0;
  };
  auto report = [&]() {
    if (offset) *offset = resultOffset;
    if (mountId) *mountId = -1;  // no mount point is ever registered
  };

  if (usePacks && !loose) {
    tryPack();
  } else {
    tryLoose();
  }
  report();
  if (result.empty() && usePacks) {
    if (loose) {
      tryPack();
    } else {
      tryLoose();
    }
    report();
  }
  if (dst && dstSize > 0 && !copyWhole(dst, dstSize, result.c_str())) dst[0] = '\0';
}

// --- pack archives ---

void Loader::destroyPack(PackFile* pack) {
  if (!pack) return;
  pack->~PackFile();
  memory::release(pack);
}

PackFile* Loader::mountPack(const char* dataPath, const char* tablePath) {
  // Constructed outside the request mutex: the table is read with loadSync,
  // which runs update passes (update mutex first, by the lock order).
  void* block = memory::allocateFrom(sizeof(PackFile), "PackFile", memory::getCurrentAllocator());
  if (!block) return nullptr;
  auto* pack = new (block) PackFile(dataPath, tablePath, 0);
  thread::ScopedLock lock(requestMutex_);
  streamedPacks_.push_back(pack);
  return pack;
}

void Loader::unmountPack(PackFile* pack) {
  {
    thread::ScopedLock lock(requestMutex_);
    auto found = std::find(streamedPacks_.begin(), streamedPacks_.end(), pack);
    if (found == streamedPacks_.end()) return;
    streamedPacks_.erase(found);
  }
  destroyPack(pack);
}

PackFile* Loader::mountMemoryPack(const char* dataPath, const char* tablePath, bool syncTable) {
  void* block = memory::allocateFrom(sizeof(PackFile), "PackFile", memory::getCurrentAllocator());
  if (!block) return nullptr;
  std::uint32_t flags = PackFile::kNoDataFile | (syncTable ? 0u : PackFile::kAsyncTable);
  auto* pack = new (block) PackFile(dataPath, tablePath, flags);
  thread::ScopedLock lock(requestMutex_);
  memoryPacks_.push_back(pack);
  return pack;
}

PackFile* Loader::findMemoryPack(const char* path) {
  if (!path) return nullptr;
  std::uint32_t id = crc32String(path[0] == '/' ? path + 1 : path);
  thread::ScopedLock lock(requestMutex_);
  for (PackFile* pack : memoryPacks_) {
    if (pack->pathId_ == id) return pack;
  }
  return nullptr;
}

std::int32_t Loader::listPackDirectories(FileList& list, const char* dir, const char* extension, std::uint32_t flags) {
  thread::ScopedLock lock(requestMutex_);
  std::int32_t total = 0;
  for (PackFile* pack : streamedPacks_) total += pack->listDirectory(list, dir, extension, flags);
  return total;
}

void Loader::loadPackDirectories() {
  // loadSync runs update passes: not under the request mutex.
  std::vector<PackFile*> packs;
  {
    thread::ScopedLock lock(requestMutex_);
    packs = streamedPacks_;
  }
  for (PackFile* pack : packs) pack->loadDirectory();
}

void Loader::releasePackDirectories() {
  std::vector<PackFile*> packs;
  {
    thread::ScopedLock lock(requestMutex_);
    packs = streamedPacks_;
  }
  for (PackFile* pack : packs) pack->releaseDirectory();
}

void Loader::memoryPackUpkeep() {
  for (auto it = memoryPacks_.begin(); it != memoryPacks_.end();) {
    PackFile* pack = *it;
    bool referred = false;
    for (const MemoryPackEntry* entry : pendingPackEntries_) {
      if (entry->pack == pack) {
        referred = true;
        break;
      }
    }
    if (pack->userCount_.load() > 0 || referred) {
      pack->parseTable();
    } else if (pack->autoUnmount_) {
      it = memoryPacks_.erase(it);
      destroyPack(pack);
      continue;
    } else if (pack->isDataReady()) {
      // Nobody uses it: the data goes after its keep period and is read again
      // by the next acquire.
      pack->dataHandle_.release(false);
    }
    ++it;
  }
}

// --- the I/O queue ---

bool Loader::enqueue(LoadCore* core) {
  // A core its constructor already failed has nothing to read.
  if (!core || core->state() != LOAD_STATE_QUEUED) return true;
  char path[kPathCapacity];
  std::memcpy(path, core->path(), std::strlen(core->path()) + 1);
  char overridden[kPathCapacity];
  if (overridePath(overridden, sizeof overridden, path)) std::memcpy(path, overridden, std::strlen(overridden) + 1);

  if (!looseFileMode()) {
    for (PackFile* pack : memoryPacks_) {
      std::int32_t index = pack->find(path);
      if (index < 0) continue;
      LoadState dataState = pack->dataHandle_.getState();
      if (dataState != LOAD_STATE_QUEUED && dataState != LOAD_STATE_READ && dataState != LOAD_STATE_READY) continue;
      void* block = memory::allocateFrom(sizeof(MemoryPackEntry), "LoadQueueEntry", memory::getCurrentAllocator());
      if (!block) {
        core->setState(LOAD_STATE_FAILED);
        return true;
      }
      auto* entry = new (block) MemoryPackEntry;
      entry->pack = pack;
      entry->core = core;
      std::memcpy(entry->path, path, std::strlen(path) + 1);
      entry->entryIndex = index;
      pendingPackEntries_.push_back(entry);
      return true;
    }
  }
  if (loadThread_) {
    loadThread_->pushRequest(core, path);
  } else {
    core->setState(LOAD_STATE_FAILED);
  }
  return true;
}

void Loader::readFromMemoryPack(PackFile* pack, LoadCore* core, const char* path, std::int32_t entryIndex) {
  (void)path;
  const PackEntry* entry = pack ? pack->getEntry(entryIndex) : nullptr;
  // Sizes the data cannot hold or the stream cannot inflate to are refused
  // before a buffer of that size is allocated.
  if (!entry || !pack->isEntryInArchive(entryIndex) ||
      (entry->compressedSize && !canInflateTo(entry->compressedSize, entry->size))) {
    core->setState(LOAD_STATE_FAILED);
    return;
  }
  const std::uint32_t size = entry->size;
  if (size > core->fileSizeLimit()) {
    core->fail(tooLargeReason(size, core->fileSizeLimit()).c_str());
    return;
  }
  std::uint8_t* buffer = LoadThread::allocateDataBuffer(size, "PackFile", memory::getCurrentAllocator());
  if (!buffer) {
    core->setState(LOAD_STATE_FAILED);
    return;
  }
  // Checks that the entry lies within the data and inflates to exactly its
  // size; anything else would hand the core garbage.
  if (!pack->readEntryFromMemory(entryIndex, buffer)) {
    memory::release(buffer);
    core->setState(LOAD_STATE_FAILED);
    return;
  }
  core->storeData(buffer, size);
  core->setState(LOAD_STATE_READ);
}

}  // namespace ovn
