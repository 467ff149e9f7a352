/*
 * Finds HID devices, keeps a fixed table of them and runs one reader thread per cable pad or
 * adapter. The watcher thread lists the interfaces, examinePath opens and classifies each new
 * path, addDevice fills an entry and startReader gives it a thread. A finished reader only sets a
 * mark in its slot; reapReaders joins it later under the device lock. The feature-report functions
 * work on a bare handle, and the device-id forms look that handle up first. For a stop, the run
 * flags are cleared before stopReaders is called, so that no new reader can start.
 */
#include "engine/input/hidpad/pad_device_table.h"

#include <cstring>

#include "engine/core/thread.h"
#include "engine/input/hidpad/libpad.h"
#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reader.h"
#include "platform/clock/clock.h"

namespace ovn::libpad {

struct ReaderSlot {
  thread::Thread* thread;
  PadDevice* entry;
  bool adapter;
  std::atomic<std::uint8_t> finished;
};

namespace {

constexpr std::int64_t kWatcherPeriodNs = 500 * 1000000LL;

struct StartUpSlot {
  std::uint8_t used;
  std::int32_t deviceId;
};

// Static storage of the tables; guarded by the device lock.
struct Tables {
  PadDevice devices[kDeviceCount];
  ReaderSlot readers[kReaderSlotCount];
  SwitchEntry switches[kSwitchCount];
  StartUpSlot startUp[kStartUpCount];
  // Nonzero from resetDeviceTables until a pass after the first finds no start-up slot in use.
  std::uint8_t startUpFlag;
};

Tables& tables() {
  static Tables* t = new Tables{};
  return *t;
}

thread::Mutex& deviceLock() { return library().deviceLock; }

std::size_t pathLength(const char16_t* path) {
  std::size_t n = 0;
  while (path[n]) ++n;
  return n;
}

bool samePath(const char16_t* a, const char16_t* b) {
  // Free entries and empty switch slots have a null path, so they never match and callers need no
  // separate test.
  if (!a || !b) return false;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

char16_t* copyPath(const char16_t* path) {
  // Counts the terminator: a path of 3 characters takes 2 * (3 + 1) = 8 bytes.
  const std::uint64_t bytes = 2 * (std::uint64_t{pathLength(path)} + 1);
  auto* copy = static_cast<char16_t*>(allocateZeroed(bytes));
  if (copy) std::memcpy(copy, path, bytes);
  return copy;
}

bool sameAddress(const std::uint8_t a[6], const std::uint8_t b[6]) { return std::memcmp(a, b, 6) == 0; }

void readStrings(platform::hid::Handle handle, DeviceStrings& strings) {
  std::uint8_t buffer[2 * kStringBytes];
  const platform::hid::StringKind kinds[3] = {platform::hid::StringKind::kManufacturer,
                                              platform::hid::StringKind::kProduct,
                                              platform::hid::StringKind::kSerialNumber};
  std::uint8_t* out[3] = {strings.manufacturer, strings.product, strings.serial};
  for (int i = 0; i < 3; ++i) {
    // Cleared for each string, so that nothing of the previous one is left behind a shorter one.
    // Only the first kStringBytes of the buffer are kept.
    std::memset(buffer, 0, sizeof(buffer));
    platform::hid::getString(handle, kinds[i], buffer, sizeof(buffer));
    std::memcpy(out[i], buffer, kStringBytes);
  }
}

// Paths the watcher never opens again; owned by the watcher thread.
class RejectedPaths {
public:
  RejectedPaths() = default;
  RejectedPaths(const RejectedPaths&) = delete;
  RejectedPaths& operator=(const RejectedPaths&) = delete;
  // Frees through the hooks, so the list must be gone before the hooks change; it lives on the
  // watcher thread's stack and ends with that thread.
  ~RejectedPaths() {
    while (head_) {
      Node* next = head_->next;
      release(head_->path);
      release(head_);
      head_ = next;
    }
  }
  bool contains(const char16_t* path) const {
    for (const Node* n = head_; n; n = n->next) {
      if (samePath(n->path, path)) return true;
    }
    return false;
  }
  void add(const char16_t* path) {
    if (contains(path)) return;
    auto* node = static_cast<Node*>(allocate(sizeof(Node)));
    // When memory runs out the path is simply not remembered, and the next pass examines it again.
    if (!node) return;
    node->path = copyPath(path);
    if (!node->path) {
      release(node);
      return;
    }
    node->next = head_;
    head_ = node;
  }

private:
  struct Node {
    char16_t* path;
    Node* next;
  };
  Node* head_ = nullptr;
};

void runReader(void* argument) {
  auto* slot = static_cast<ReaderSlot*>(argument);
  if (slot->adapter) {
    adapterReaderThread(*slot->entry);
  } else {
    padReaderThread(*slot->entry);
  }
  readerFinished(slot);
}

// Removes the switch entries whose path the last listing did not meet, which means that the cable
// was unplugged. The pad entry with the same address, if there still is one, loses its pending
// mark. The caller holds the device lock.
void dropUnseenSwitchEntries() {
  for (SwitchEntry& s : tables().switches) {
    if (!s.path || s.seen) continue;
    if (isPadAddress(s.address)) {
      if (PadDevice* pad = findPadByAddress(s.address)) pad->switchPending = 0;
    }
    release(s.path);
    std::memset(&s, 0, sizeof(s));
  }
}

// Decides what to do with one listed path. Known and rejected paths return before the device is
// opened; otherwise the handle opened here is closed on every way out, unless an entry with a
// running reader takes it over. The lock is held for the table steps only, not while the device is
// opened or queried.
void examinePath(const char16_t* path, bool firstPass, RejectedPaths& rejected) {
  LibraryState& lib = library();
  {
    thread::ScopedLock lock(deviceLock());
    for (SwitchEntry& s : tables().switches) {
      if (samePath(s.path, path)) {
        // A path that has an entry of its own by now stays unmarked, so the next pass drops it
        // from the switch table.
        if (!findOwnPath(path)) s.seen = 1;
        return;
      }
    }
    if (findOwnPath(path)) return;
  }
  if (rejected.contains(path)) return;

  const platform::hid::Handle handle = platform::hid::open(path);
  if (!handle) return;  // tried again next pass
  platform::hid::Attributes attributes;
  if (!platform::hid::getAttributes(handle, &attributes)) {
    rejected.add(path);
    platform::hid::close(handle);
    return;
  }
  DeviceTemplate source;
  source.handle = handle;
  source.vendor = attributes.vendorId;
  source.product = attributes.productId;
  source.version = versionValue(attributes.versionNumber);

  PadDevice* entry = nullptr;
  if (isPad(source.vendor, source.product, source.version)) {
    // Pads on a cable are taken from the second pass on, after the
    // adapters' pads have their entries.
    if (firstPass || readPadAddress(handle, source.address, 6, kAddressesLength) != kOk) {
      platform::hid::close(handle);
      return;
    }
    if (isPadAddress(source.address)) {
      thread::ScopedLock lock(deviceLock());
      // The pad already has an entry with this address, so it gets no second one. Its cable path
      // goes into the first free switch slot, which lets later passes recognise the path without
      // opening it.
      if (PadDevice* twin = findPadByAddress(source.address)) {
        for (SwitchEntry& s : tables().switches) {
          if (s.path) continue;
          s.path = copyPath(path);
          // A failed copy leaves the slot free, since a null path is what marks it so.
          if (s.path) {
            std::memcpy(s.address, source.address, 6);
            s.seen = 1;
          }
          break;
        }
        platform::hid::close(handle);
        twin->switchPending = 1;
        return;
      }
    }
    readStrings(handle, source.strings);
    entry = addDevice(source, path, DeviceKind::kPad);
  } else if (isAdapter(source.vendor, source.product)) {
    readStrings(handle, source.strings);
    entry = addDevice(source, path, DeviceKind::kAdapter);
    // Only adapters of the first pass are recorded: watcherPass lists nothing more until their
    // slots are cleared, which gives the pads behind them time to get entries before cable pads
    // are looked at.
    if (entry && firstPass) {
      thread::ScopedLock lock(deviceLock());
      for (StartUpSlot& slot : tables().startUp) {
        if (slot.used) continue;
        slot.used = 1;
        slot.deviceId = entry->deviceId;
        break;
      }
    }
  } else {
    rejected.add(path);
    platform::hid::close(handle);
    return;
  }

  thread::ScopedLock lock(deviceLock());
  if (entry && lib.runReaders.load(std::memory_order_acquire)) {
    // A reader that cannot start leaves the table, so the device is found
    // again next pass.
    if (!startReader(*entry)) {
      // Must come before releaseDevice, which sets deviceId to 0. A slot left in use would hold
      // back every later pass.
      removeStartUpEntry(entry->deviceId);
      releaseDevice(*entry);
    }
    return;
  }
  // Reached when no entry could be made or the readers are not to run. This watcher thread does
  // not open the path again.
  rejected.add(path);
  if (entry) {
    removeStartUpEntry(entry->deviceId);
    releaseDevice(*entry);  // closes the handle
  } else {
    platform::hid::close(handle);
  }
}

// One search for devices. It returns early, with firstPass still true, when the library is not
// started or the interface list cannot be opened, so the first-pass rules apply to the first
// listing that really takes place.
void watcherPass(bool& firstPass, RejectedPaths& rejected) {
  LibraryState& lib = library();
  if (!lib.started.load(std::memory_order_acquire)) return;
  {
    thread::ScopedLock lock(deviceLock());
    reapReaders();
    if (!firstPass) {
      Tables& t = tables();
      for (const StartUpSlot& slot : t.startUp) {
        // An adapter found on the first pass has not been cleared from the start-up table yet, so
        // the whole pass is put off.
        if (slot.used) return;
      }
      t.startUpFlag = 0;
    }
  }
  const platform::hid::InterfaceList list = platform::hid::openInterfaceList();
  if (!list) return;
  if (!firstPass) {
    thread::ScopedLock lock(deviceLock());
    // Drop first, then clear: the marks still tell what the previous listing met. In the opposite
    // order every switch entry would look unseen and be removed.
    dropUnseenSwitchEntries();
    for (SwitchEntry& s : tables().switches) s.seen = 0;
  }
  // The run flag is tested for each interface, so a stop takes effect between two devices rather
  // than after the whole list.
  for (std::uint32_t index = 0; lib.runWatcher.load(std::memory_order_acquire); ++index) {
    const std::int32_t length = platform::hid::interfacePathLength(list, index);
    // A negative length ends the list, while 0 only skips this index.
    if (length < 0) break;
    if (length == 0) continue;
    const std::uint32_t capacity = static_cast<std::uint32_t>(length) + 1;
    auto* path = static_cast<char16_t*>(allocateZeroed(2 * std::uint64_t{capacity}));
    if (!path) continue;
    if (platform::hid::copyInterfacePath(list, index, path, capacity)) examinePath(path, firstPass, rejected);
    release(path);
  }
  platform::hid::closeInterfaceList(list);
  firstPass = false;
}

}  // namespace

PadDevice* devices() { return tables().devices; }

bool isPadEntry(const PadDevice& e) { return e.path && isPad(e.vendor, e.product, e.version); }
bool isAdapterEntry(const PadDevice& e) { return e.path && isAdapter(e.vendor, e.product); }

// Copies the template into the first free entry. It takes the device lock itself and gives it up
// on return, so examinePath calls it without holding the lock. On null the handle still belongs to
// the caller.
PadDevice* addDevice(const DeviceTemplate& source, const char16_t* path, DeviceKind kind) {
  if (!path) return nullptr;
  thread::ScopedLock lock(deviceLock());
  int sameKind = 0;
  PadDevice* free = nullptr;
  for (PadDevice& e : tables().devices) {
    if (!e.path) {
      if (!free) free = &e;
      continue;
    }
    // Pads behind an adapter count as pads here too, so they share the limit of four with the pads
    // on a cable.
    if (kind == DeviceKind::kPad ? isPadEntry(e) : isAdapterEntry(e)) ++sameKind;
  }
  if (sameKind >= 4 || !free) return nullptr;
  // The id is the index plus one: a free entry at index 2 gives id 3, and 0 remains the value of
  // an entry without a device.
  PadDevice* e = allocateDeviceAt(path, static_cast<std::int32_t>(free - tables().devices) + 1);
  if (!e) return nullptr;
  e->handle.store(source.handle, std::memory_order_release);
  e->vendor = source.vendor;
  e->product = source.product;
  e->version = source.version;
  e->viaAdapter = source.viaAdapter;
  std::memcpy(e->address, source.address, 6);
  e->switchPending = source.switchPending;
  e->strings = source.strings;
  return e;
}

PadDevice* allocateDeviceAt(const char16_t* path, std::int32_t id) {
  if (!path || id < 1 || id > kDeviceCount) return nullptr;
  PadDevice& e = tables().devices[id - 1];
  if (e.path) return nullptr;
  e.path = copyPath(path);
  if (!e.path) return nullptr;
  e.deviceId = id;
  return &e;
}

void releaseDevice(PadDevice& e) {
  // The handle is taken out before it is closed, so code that reads it without the lock from now
  // on finds 0. The exchange also makes sure that only one caller gets to close it.
  const platform::hid::Handle handle = e.handle.exchange(0, std::memory_order_acq_rel);
  if (handle && !e.viaAdapter) platform::hid::close(handle);
  release(e.path);
  e.path = nullptr;
  e.deviceId = 0;
  // Only the reference is dropped. The thread belongs to its reader slot and is joined by
  // reapReaders or stopReaders.
  e.thread = nullptr;
  e.vendor = e.product = 0;
  e.version = 0;
  e.viaAdapter = 0;
  std::memset(e.address, 0, sizeof(e.address));
  e.switchPending = 0;
  std::memset(&e.strings, 0, sizeof(e.strings));
  std::memset(&e.firmware, 0, sizeof(e.firmware));
}

PadDevice* findOwnPath(const char16_t* path) {
  for (PadDevice& e : tables().devices) {
    // Pads behind an adapter carry the adapter's path, so without the viaAdapter test this could
    // return one of them instead of the adapter.
    if (e.path && !e.viaAdapter && samePath(e.path, path)) return &e;
  }
  return nullptr;
}

PadDevice* findPadByAddress(const std::uint8_t address[6]) {
  for (PadDevice& e : tables().devices) {
    if (isPadEntry(e) && sameAddress(e.address, address)) return &e;
  }
  return nullptr;
}

PadDevice* findById(std::int32_t deviceId) {
  if (deviceId < 1 || deviceId > kDeviceCount) return nullptr;
  PadDevice& e = tables().devices[deviceId - 1];
  return e.path ? &e : nullptr;
}

std::int32_t physicalProductOf(std::int32_t deviceId) {
  thread::ScopedLock lock(deviceLock());
  const PadDevice* e = findById(deviceId);
  // The shared path leads from the pad to the adapter's own entry. If that entry is already gone,
  // the result is kLibpadNoPort.
  if (e && e->viaAdapter) e = findOwnPath(e->path);
  return e ? e->product : kLibpadNoPort;
}

bool readCaps(platform::hid::Handle handle, platform::hid::Caps& caps) {
  return handle && platform::hid::getCaps(handle, &caps);
}

bool isLongReportDevice(const platform::hid::Caps& caps) { return caps.inputReportLength > kInputReportSize; }

bool isPadAddress(const std::uint8_t address[6]) {
  static constexpr std::uint8_t kZero[6] = {};
  return !sameAddress(address, kZero) && !sameAddress(address, kLongReportAddress);
}

// Reads into a zeroed block of the device's full feature length and copies back only on success,
// so a failed call leaves the caller's buffer as it was. On entry the buffer must hold the report
// id in byte 0.
std::int32_t getFeatureReport(platform::hid::Handle handle, std::uint8_t* buffer, std::uint32_t length) {
  platform::hid::Caps caps;
  if (!buffer || length == 0) return kBadIndex;
  if (!readCaps(handle, caps)) return kHidFailed;
  if (caps.featureReportLength < length) return kTooLong;
  const bool framed = isLongReportDevice(caps);
  // The CRC takes four bytes, so a framed report needs at least one more in front of them.
  if (framed && length < 5) return kHidFailed;
  auto* report = static_cast<std::uint8_t*>(allocateZeroed(caps.featureReportLength));
  if (!report) return kNoMemory;
  std::memcpy(report, buffer, length);
  bool ok = platform::hid::getFeature(handle, report, length);
  if (ok && framed) ok = !crc32Mismatch(kCrcFeatureGet, report, length);
  if (ok) std::memcpy(buffer, report, length);
  release(report);
  return ok ? kOk : kHidFailed;
}

std::int32_t setFeatureReport(platform::hid::Handle handle, const std::uint8_t* buffer, std::uint32_t length) {
  platform::hid::Caps caps;
  if (!buffer || length == 0) return kBadIndex;
  if (!readCaps(handle, caps)) return kHidFailed;
  if (caps.featureReportLength < length) return kTooLong;
  const bool framed = isLongReportDevice(caps);
  // A long-report device is never sent kFeatureAdapterValue, and the report must have room for the
  // four CRC bytes that storeCrc32 writes.
  if (framed && (buffer[0] == kFeatureAdapterValue || length < 5)) return kHidFailed;
  auto* report = static_cast<std::uint8_t*>(allocateZeroed(caps.featureReportLength));
  if (!report) return kNoMemory;
  // Working on a copy keeps the caller's buffer const, although the CRC is written into the
  // report.
  std::memcpy(report, buffer, length);
  if (framed) storeCrc32(kCrcFeatureSet, report, length);
  const bool ok = platform::hid::setFeature(handle, report, length);
  release(report);
  return ok ? kOk : kHidFailed;
}

std::int32_t getFeature(std::int32_t deviceId, std::uint8_t* buffer, std::uint32_t length) {
  platform::hid::Handle handle = 0;
  {
    thread::ScopedLock lock(deviceLock());
    // The lock covers the lookup only, so a slow transfer does not keep the watcher and the
    // readers out of the table.
    if (const PadDevice* e = findById(deviceId)) handle = e->handle.load(std::memory_order_acquire);
  }
  return handle ? getFeatureReport(handle, buffer, length) : kNotFound;
}

std::int32_t setFeature(std::int32_t deviceId, const std::uint8_t* buffer, std::uint32_t length) {
  platform::hid::Handle handle = 0;
  {
    thread::ScopedLock lock(deviceLock());
    if (const PadDevice* e = findById(deviceId)) handle = e->handle.load(std::memory_order_acquire);
  }
  return handle ? setFeatureReport(handle, buffer, length) : kNotFound;
}

std::int32_t sendReleaseRequest(platform::hid::Handle handle, bool toAdapter) {
  platform::hid::Caps caps;
  if (!readCaps(handle, caps)) return kHidFailed;
  std::uint8_t request[kLongReleaseLength] = {};
  const bool framed = isLongReportDevice(caps);
  const std::uint32_t length = framed ? kLongReleaseLength : kReleaseLength;
  if (caps.featureReportLength < length) return kTooLong;
  // The long form comes first: for a framed device toAdapter makes no difference.
  request[0] = framed ? kFeatureLongRelease : (toAdapter ? kFeatureAdapterRelease : kFeatureRelease);
  request[1] = 2;
  if (framed) storeCrc32(kCrcFeatureSet, request, length);
  return platform::hid::setFeature(handle, request, length) ? kOk : kHidFailed;
}

std::int32_t readPadAddress(platform::hid::Handle handle, std::uint8_t* address, std::uint32_t addressLength,
                            std::uint32_t requestLength) {
  if (!address) return kBadIndex;
  // Cleared before the first step that can fail, so after an error the address is all zero and
  // isPadAddress refuses it.
  std::memset(address, 0, 6);
  platform::hid::Caps caps;
  if (!readCaps(handle, caps)) return kHidFailed;
  if (isLongReportDevice(caps)) {
    std::memcpy(address, kLongReportAddress, 6);
    return kOk;
  }
  // Seven bytes are the least that hold the report id and the six address bytes.
  if (requestLength < 7) return kBadIndex;
  auto* report = static_cast<std::uint8_t*>(allocateZeroed(requestLength));
  if (!report) return kNoMemory;
  report[0] = addressLength == 7 ? 0xE5 : kFeatureAddresses;
  const std::int32_t result = getFeatureReport(handle, report, requestLength);
  if (result == kOk) {
    // The report holds the address in reverse: bytes 1 to 6 of 01 02 03 04 05 06 become 06 05 04
    // 03 02 01.
    for (int i = 0; i < 6; ++i) address[i] = report[6 - i];
  }
  release(report);
  return result;
}

// ---------------------------------------------------------------- readers

bool startReader(PadDevice& entry) {
  LibraryState& lib = library();
  if (!lib.runReaders.load(std::memory_order_acquire)) return false;
  // Finished readers keep their slots until they are reaped, so without this the table could look
  // full.
  reapReaders();
  for (ReaderSlot& slot : tables().readers) {
    if (slot.thread) continue;
    slot.entry = &entry;
    // Settled here under the lock, because runReader reads it later without the lock.
    slot.adapter = isAdapterEntry(entry);
    slot.finished.store(0, std::memory_order_relaxed);
    slot.thread = createThread("LibpadReader", runReader, &slot, 2);
    if (!slot.thread) {
      slot.entry = nullptr;
      return false;
    }
    entry.thread = slot.thread;
    slot.thread->resume();
    return true;
  }
  return false;
}

void reapReaders() {
  for (ReaderSlot& slot : tables().readers) {
    if (!slot.thread || !slot.finished.load(std::memory_order_acquire)) continue;
    // Joining under the device lock does not block for long: the mark is the last thing a reader
    // sets, and it takes no lock after that.
    destroyThread(slot.thread);
    slot.entry = nullptr;
    slot.finished.store(0, std::memory_order_relaxed);
  }
}

// The release store pairs with the acquire load in reapReaders, so whoever sees the mark also sees
// what the reader wrote before it.
void readerFinished(ReaderSlot* slot) { slot->finished.store(1, std::memory_order_release); }

void stopReaders() {
  LibraryState& lib = library();
  thread::Thread* running[kReaderSlotCount] = {};
  {
    thread::ScopedLock lock(deviceLock());
    for (PadDevice& e : tables().devices) {
      if (const platform::hid::Handle h = e.handle.load(std::memory_order_acquire)) platform::hid::cancelReads(h);
    }
    for (int i = 0; i < kReaderSlotCount; ++i) {
      ReaderSlot& slot = tables().readers[i];
      running[i] = slot.thread;
      // The threads are moved out under the lock but joined without it: readers need the device
      // lock to release their entries, and joining while holding it would deadlock.
      slot.thread = nullptr;
      slot.entry = nullptr;
    }
  }
  lib.readerSleep.wake();
  for (thread::Thread*& t : running) destroyThread(t);
  // Every reader released its entry on the way out; nothing normally
  // remains, but an entry left behind would hold its device open.
  thread::ScopedLock lock(deviceLock());
  for (PadDevice& e : tables().devices) {
    if (!e.path) continue;
    // Detach comes first because it needs the id that releaseDevice sets to 0.
    detachDevice(e.deviceId);
    releaseDevice(e);
  }
  for (ReaderSlot& slot : tables().readers) slot.finished.store(0, std::memory_order_relaxed);
}

SwitchEntry* switchEntries() { return tables().switches; }

bool startUpFlag() { return tables().startUpFlag != 0; }

void removeStartUpEntry(std::int32_t deviceId) {
  for (StartUpSlot& slot : tables().startUp) {
    if (slot.used && slot.deviceId == deviceId) slot = {};
  }
}

void resetDeviceTables() {
  thread::ScopedLock lock(deviceLock());
  Tables& t = tables();
  for (SwitchEntry& s : t.switches) {
    release(s.path);
    s = {};
  }
  for (StartUpSlot& slot : t.startUp) slot = {};
  t.startUpFlag = 1;
}

// ---------------------------------------------------------------- watcher

void deviceWatcherThread(void*) {
  LibraryState& lib = library();
  RejectedPaths rejected;
  bool firstPass = true;
  while (lib.runWatcher.load(std::memory_order_acquire)) {
    // Passes start every 500 ms of the clock, however long one takes.
    const std::int64_t passStart = platform::clock::nowNs();
    watcherPass(firstPass, rejected);
    // The deadline counts from the start of the pass: one that took 120 ms is followed by a wait
    // of 380 ms.
    lib.watcherSleep.sleepUntilNs(passStart + kWatcherPeriodNs);
  }
  thread::ScopedLock lock(deviceLock());
  // With every mark cleared, the call below removes all switch entries and frees their paths.
  for (SwitchEntry& s : tables().switches) s.seen = 0;
  dropUnseenSwitchEntries();
}

}  // namespace ovn::libpad
