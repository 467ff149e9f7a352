/*
 * Simulates HID devices in memory for the HID calls, with the bus functions as the control side
 * that plugs devices, queues input and sets faults. A call takes the one bus mutex, finds its
 * device through the handle table, checks presence and fault switches, and answers from the stored
 * spec. Reads block on a condition variable until input, an unplug, a cancel or a close wakes
 * them. Sleeper waits use a second mutex with its own condition variable. Where both mutexes are
 * held, the sleep mutex is taken first and the bus mutex second; taking them the other way round
 * could deadlock.
 */
#include "platform/hid/hid.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/hid/virtual_bus.h"

namespace platform::hid {
namespace {

// Shared between the bus's device list and the open handles, so it outlives a reset for as long as
// a blocked read still holds it. Unplugging only clears present; the object and its statistics
// remain.
struct Device {
  bus::DeviceSpec spec;
  bus::DeviceFaults faults;
  bool present = true;
  // One element answers one read, however many reports it contains.
  std::deque<std::vector<std::uint8_t>> input;
  std::vector<bus::Record> records;
  bus::DeviceStats stats;
  // Reads blocked on the empty queue.
  std::uint32_t waitingReads = 0;
};

struct OpenHandle {
  std::shared_ptr<Device> device;
  // Set by cancelReads and not cleared again, so later reads on the handle fail too. Other calls
  // on the handle ignore it.
  bool cancelled = false;
};

struct Bus {
  std::mutex mutex;
  // Shared by blocked reads of every device and by held writes. A waiter must therefore recheck
  // its own condition on waking, and notifiers must use notify_all, since notify_one could wake an
  // unrelated waiter.
  std::condition_variable inputChanged;
  // A read began to wait on an empty queue.
  std::condition_variable readWaiting;
  // Entries are not removed one by one, because that would shift the index behind every later id.
  std::vector<std::shared_ptr<Device>> devices;  // DeviceId - 1
  std::map<Handle, std::shared_ptr<OpenHandle>> handles;
  std::map<InterfaceList, std::vector<std::u16string>> lists;
  // Counting starts at 1 because 0 means no handle.
  Handle nextHandle = 1;
  InterfaceList nextList = 1;
  std::uint32_t listsOpened = 0;
  bus::Faults faults;
  bool recording = false;
  std::uint32_t heldWrites = 0;
  // Atomic so that the timer calls can count without taking the bus mutex.
  std::atomic<std::int32_t> periodBalance{0};
};

Bus& theBus() {
  static Bus* instance = new Bus;  // never destroyed: threads may outlive statics
  return *instance;
}

// Sleepers share one wait: advanceClock and wake notify them all.
std::mutex& sleepMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// Threads inside Sleeper::sleepUntilNs; guarded by sleepMutex.
std::uint32_t sleepersWaiting = 0;

std::condition_variable& sleepChanged() {
  static std::condition_variable* c = new std::condition_variable;
  return *c;
}

// Maps id 1 to index 0. Id 0 and ids beyond the last plugged device give null; an unplugged device
// is still found. The caller must hold the bus mutex.
std::shared_ptr<Device> deviceOf(Bus& b, bus::DeviceId id) {
  if (id == 0 || id > b.devices.size()) return nullptr;
  return b.devices[id - 1];
}

// The device behind an open handle of a present device, or null.
Device* presentDevice(Bus& b, Handle handle) {
  // The raw pointer returned here is only good while the caller keeps the bus mutex, since a close
  // or reset may drop the last reference.
  auto it = b.handles.find(handle);
  if (it == b.handles.end() || !it->second->device->present) return nullptr;
  return it->second->device.get();
}

// Copies the bytes, so the caller's buffer may be reused at once. When the limit is reached the
// earliest records are the ones kept. The caller holds the bus mutex.
void record(Bus& b, Device& d, bus::RecordKind kind, const std::uint8_t* bytes, std::uint32_t length) {
  if (!b.recording || d.records.size() >= bus::kRecordLimit) return;
  d.records.push_back({kind, std::vector<std::uint8_t>(bytes, bytes + length)});
}

}  // namespace

// ---------------------------------------------------------------- interfaces

InterfaceList openInterfaceList() {
  // Copies the paths of the devices present now, so indexes into the list stay put while devices
  // come and go. With devices 1 and 3 present and 2 unplugged, index 1 is device 3.
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  if (b.faults.failInterfaceList) return 0;
  std::vector<std::u16string> paths;
  for (const auto& d : b.devices) {
    if (d->present) paths.push_back(d->spec.path);
  }
  const InterfaceList list = b.nextList++;
  b.lists.emplace(list, std::move(paths));
  ++b.listsOpened;
  return list;
}

std::int32_t interfacePathLength(InterfaceList list, std::uint32_t index) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  auto it = b.lists.find(list);
  if (it == b.lists.end() || index >= it->second.size()) return -1;
  return static_cast<std::int32_t>(it->second[index].size());
}

bool copyInterfacePath(InterfaceList list, std::uint32_t index, char16_t* path, std::uint32_t capacity) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  auto it = b.lists.find(list);
  if (!path || it == b.lists.end() || index >= it->second.size()) return false;
  const std::u16string& p = it->second[index];
  // The terminator needs a unit of its own: a path of 10 units needs a capacity of 11, one more
  // than interfacePathLength reports.
  if (capacity < p.size() + 1) return false;
  std::copy(p.begin(), p.end(), path);
  path[p.size()] = 0;
  return true;
}

void closeInterfaceList(InterfaceList list) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  b.lists.erase(list);
}

// ---------------------------------------------------------------- devices

Handle open(const char16_t* path) {
  if (!path) return 0;
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  for (const auto& d : b.devices) {
    // The first present device with this path decides the outcome; if its open fault is set, no
    // later device with the same path is tried.
    if (!d->present || d->spec.path != path) continue;
    // Counted before the fault check, so a refused open raises openAttempts but not opens.
    ++d->stats.openAttempts;
    if (d->faults.failOpen) return 0;
    const Handle handle = b.nextHandle++;
    b.handles.emplace(handle, std::make_shared<OpenHandle>(OpenHandle{d, false}));
    ++d->stats.opens;
    ++d->stats.openHandles;
    return handle;
  }
  return 0;
}

// Works for an unplugged device as well, because the handle is looked up directly and not through
// presentDevice.
void close(Handle handle) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    auto it = b.handles.find(handle);
    if (it == b.handles.end()) return;
    // Must come before the erase, which may release the last reference to the device.
    --it->second->device->stats.openHandles;
    b.handles.erase(it);
  }
  // A read blocked on this handle wakes, no longer finds it in the table and returns false.
  b.inputChanged.notify_all();
}

bool getAttributes(Handle handle, Attributes* attributes) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  if (!d || !attributes || d->faults.failAttributes) return false;
  *attributes = d->spec.attributes;
  return true;
}

bool getCaps(Handle handle, Caps* caps) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  if (!d || !caps || d->faults.failCaps) return false;
  *caps = d->spec.caps;
  // The count comes from the capability list, overriding whatever the spec's caps hold, and is
  // capped at 0xFFFF to fit the 16-bit field.
  caps->featureValueCapCount = static_cast<std::uint16_t>(std::min<std::size_t>(d->spec.featureValueCaps.size(), 0xFFFF));
  return true;
}

bool getFeatureValueCaps(Handle handle, ValueCaps* caps, std::uint16_t* count) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  // A null caps is accepted when *count is 0, as nothing is copied then.
  if (!d || !count || (*count && !caps) || d->faults.failCaps) return false;
  // With room for 4 and 6 capabilities in the spec, 4 are copied and *count stays 4; with room for
  // 8, 6 are copied and *count becomes 6.
  const std::size_t n = std::min<std::size_t>(*count, d->spec.featureValueCaps.size());
  std::copy_n(d->spec.featureValueCaps.begin(), n, caps);
  *count = static_cast<std::uint16_t>(n);
  return true;
}

bool getFeature(Handle handle, std::uint8_t* report, std::uint32_t length) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  if (!d || !report || length == 0 || length > d->spec.caps.featureReportLength) return false;
  // Saved first because the memset below wipes the requested ID out of the buffer.
  const std::uint8_t id = report[0];
  const auto& failing = d->faults.failGetFeature;
  if (std::find(failing.begin(), failing.end(), id) != failing.end()) return false;
  auto it = d->spec.featureReports.find(id);
  if (it == d->spec.featureReports.end()) return false;
  std::memset(report, 0, length);
  // A stored answer of 5 bytes read with length 8 leaves the last 3 bytes zero; one longer than
  // length is cut.
  std::memcpy(report, it->second.data(), std::min<std::size_t>(length, it->second.size()));
  report[0] = id;
  return true;
}

// Checks and records the report but leaves the stored answers alone, so a later getFeature does
// not reflect it. Tests change answers with setFeatureReport.
bool setFeature(Handle handle, const std::uint8_t* report, std::uint32_t length) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  if (!d || !report || length == 0 || length > d->spec.caps.featureReportLength || d->faults.failSetFeature) {
    return false;
  }
  record(b, *d, bus::RecordKind::kSetFeature, report, length);
  return true;
}

bool getString(Handle handle, StringKind kind, void* buffer, std::uint32_t bytes) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  Device* d = presentDevice(b, handle);
  if (!d || !buffer || d->faults.failStrings) return false;
  const std::u16string& s = kind == StringKind::kManufacturer ? d->spec.manufacturer
                            : kind == StringKind::kProduct    ? d->spec.product
                                                              : d->spec.serialNumber;
  std::memset(buffer, 0, bytes);
  // Sizes are in bytes: a string of 5 units takes 10. A buffer of 12 bytes ends in a zero unit,
  // while one of 8 receives 4 units and no terminator.
  std::memcpy(buffer, s.data(), std::min<std::size_t>(bytes, s.size() * sizeof(char16_t)));
  return true;
}

// Each pass of the loop looks everything up afresh, because while the read waits the handle may be
// closed, cancelled or its device unplugged. Cancellation and absence are tested before the queue,
// so input still queued is not delivered after either.
bool read(Handle handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!buffer || !bytesRead || size == 0) return false;
  Bus& b = theBus();
  std::unique_lock lock(b.mutex);
  for (;;) {
    auto it = b.handles.find(handle);
    if (it == b.handles.end() || it->second->cancelled) return false;
    Device& d = *it->second->device;
    if (!d.present) return false;
    if (!d.input.empty()) {
      std::vector<std::uint8_t> chunk = std::move(d.input.front());
      d.input.pop_front();
      // The whole chunk was already taken off the queue, so a 64-byte chunk read with size 16
      // delivers 16 bytes and the other 48 are dropped.
      const std::size_t n = std::min<std::size_t>(size, chunk.size());
      if (n) std::memcpy(buffer, chunk.data(), n);  // an empty chunk is a read of no bytes
      *bytesRead = static_cast<std::uint32_t>(n);
      ++d.stats.reads;
      return true;
    }
    if (d.faults.unplugWhenDrained) {
      d.present = false;
      return false;
    }
    // The device stays alive while its handle holds it.
    const std::shared_ptr<Device> held = it->second->device;
    // Raised under the mutex before the notification, so waitUntilDrained sees the count when it
    // wakes. The held reference keeps the later decrement valid even if the handle is erased
    // during the wait.
    ++held->waitingReads;
    b.readWaiting.notify_all();
    b.inputChanged.wait(lock);
    --held->waitingReads;
  }
}

void cancelReads(Handle handle) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    auto it = b.handles.find(handle);
    if (it == b.handles.end()) return;
    it->second->cancelled = true;
  }
  b.inputChanged.notify_all();
}

bool write(Handle handle, const std::uint8_t* report, std::uint32_t length) {
  Bus& b = theBus();
  std::unique_lock lock(b.mutex);
  if (b.faults.holdWrites) {
    ++b.heldWrites;
    // The wait releases the mutex, so the handle may be closed or the device unplugged meanwhile;
    // the device is looked up only afterwards for that reason. setFaults and bus::reset wake it.
    b.inputChanged.wait(lock, [&b] { return !b.faults.holdWrites; });
    --b.heldWrites;
  }
  Device* d = presentDevice(b, handle);
  if (!d || !report || length != d->spec.caps.outputReportLength || d->faults.failWrite) return false;
  record(b, *d, bus::RecordKind::kWrite, report, length);
  return true;
}

// ---------------------------------------------------------------- timer

std::uint32_t timeGetTime() { return platform::clock::timeGetTime(); }

std::uint32_t timerMinimumPeriod() {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  return b.faults.failTimerCaps ? 0 : 1;
}

void timeBeginPeriod(std::uint32_t) { theBus().periodBalance.fetch_add(1, std::memory_order_relaxed); }
void timeEndPeriod(std::uint32_t) { theBus().periodBalance.fetch_sub(1, std::memory_order_relaxed); }

// The wake flag is tested before the deadline, so a woken sleeper returns true even when its time
// has also passed. Every wait is followed by a recheck of both, which covers spurious wakeups.
bool Sleeper::sleepUntilNs(std::int64_t deadlineNs) {
  std::unique_lock lock(sleepMutex());
  ++sleepersWaiting;
  // Declared after the lock and so destroyed before it, which keeps the decrement under the sleep
  // mutex on every return path.
  struct Leave {
    ~Leave() { --sleepersWaiting; }
  } leave;
  for (;;) {
    if (woken_.load(std::memory_order_acquire)) return true;
    const std::int64_t now = platform::clock::nowNs();
    if (now >= deadlineNs) return false;
    if (!platform::clock::isManual()) {
      sleepChanged().wait_for(lock, std::chrono::nanoseconds(deadlineNs - now));
      continue;
    }
    bool advance;
    {
      Bus& b = theBus();
      std::lock_guard busLock(b.mutex);
      advance = b.faults.sleepAdvancesClock;
    }
    if (advance) {
      // With the clock at 1000 and a deadline of 5000 this moves it on by 4000, and the sleep ends
      // as one that ran its time.
      platform::clock::advanceNs(deadlineNs - now);
      return false;
    }
    // advanceClock notifies; the bounded wait also notices a clock moved
    // by someone else.
    sleepChanged().wait_for(lock, std::chrono::milliseconds(20));
  }
}

void Sleeper::wake() {
  {
    std::lock_guard lock(sleepMutex());
    // Stored under the mutex so that it cannot fall between a sleeper's check of the flag and its
    // wait, where the notification would be lost.
    woken_.store(true, std::memory_order_release);
  }
  sleepChanged().notify_all();
}

void Sleeper::reset() {
  std::lock_guard lock(sleepMutex());
  woken_.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------- bus

namespace bus {

DeviceId plug(const DeviceSpec& spec) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  auto d = std::make_shared<Device>();
  d->spec = spec;
  // The new size is the id: the first device gets 1. Ids start over at 1 after a reset.
  b.devices.push_back(std::move(d));
  return static_cast<DeviceId>(b.devices.size());
}

void unplug(DeviceId device) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    if (auto d = deviceOf(b, device)) d->present = false;
  }
  b.inputChanged.notify_all();
  b.readWaiting.notify_all();
}

void queueInput(DeviceId device, std::vector<std::uint8_t> bytes) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    if (auto d = deviceOf(b, device)) d->input.push_back(std::move(bytes));
  }
  b.inputChanged.notify_all();
}

bool waitUntilDrained(DeviceId device, std::int64_t timeoutMs) {
  Bus& b = theBus();
  std::unique_lock lock(b.mutex);
  const std::shared_ptr<Device> d = deviceOf(b, device);
  if (!d) return false;
  // Both tests are needed. An empty queue alone may mean the reader is still handling the last
  // chunk, and a waiting read alone may be one that has not yet woken for new input. A negative
  // timeout counts as 0.
  return b.readWaiting.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(timeoutMs, 0)), [&] {
    return !d->present || (d->input.empty() && d->waitingReads > 0);
  }) && d->present;
}

void setFeatureReport(DeviceId device, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  // std::move is only a cast here; bytes[0] is read as the key before the assignment takes the
  // contents.
  if (auto d = deviceOf(b, device)) d->spec.featureReports[bytes[0]] = std::move(bytes);
}

void setDeviceFaults(DeviceId device, const DeviceFaults& faults) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    if (auto d = deviceOf(b, device)) d->faults = faults;
  }
  // Lets a read already blocked on an empty queue notice unplugWhenDrained, and so take the device
  // off the bus.
  b.inputChanged.notify_all();
}

void setFaults(const Faults& faults) {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    b.faults = faults;
  }
  // Releases held writes when holdWrites was cleared; sleepers are notified too, to reread
  // sleepAdvancesClock.
  b.inputChanged.notify_all();
  sleepChanged().notify_all();
}

std::uint32_t heldWrites() {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  return b.heldWrites;
}

DeviceStats stats(DeviceId device) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  auto d = deviceOf(b, device);
  if (!d) return {};
  DeviceStats s = d->stats;
  // Presence lives in the device rather than its counters, so it is filled in on the copy.
  s.present = d->present;
  return s;
}

std::uint32_t interfaceListsOpened() {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  return b.listsOpened;
}

std::uint32_t interfaceListsOpen() {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  return static_cast<std::uint32_t>(b.lists.size());
}

std::uint32_t sleepers() {
  std::lock_guard lock(sleepMutex());
  return sleepersWaiting;
}

std::int32_t timerPeriodBalance() { return theBus().periodBalance.load(std::memory_order_relaxed); }

void setRecording(bool on) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  b.recording = on;
}

std::vector<Record> records(DeviceId device) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  auto d = deviceOf(b, device);
  return d ? d->records : std::vector<Record>{};
}

std::vector<Record> records(DeviceId device, RecordKind kind) {
  // The other overload takes the mutex itself; locking it here as well would deadlock, as it is
  // not recursive.
  std::vector<Record> all = records(device);
  std::erase_if(all, [kind](const Record& r) { return r.kind != kind; });
  return all;
}

void clearRecords(DeviceId device) {
  Bus& b = theBus();
  std::lock_guard lock(b.mutex);
  if (auto d = deviceOf(b, device)) d->records.clear();
}

void advanceClock(std::int64_t ns) {
  {
    // Holding the sleep mutex keeps the clock from moving between a sleeper's reading of it and
    // its wait.
    std::lock_guard lock(sleepMutex());
    platform::clock::advanceNs(ns);
  }
  sleepChanged().notify_all();
}

void reset() {
  Bus& b = theBus();
  {
    std::lock_guard lock(b.mutex);
    // Cleared before the list is dropped, because a waitUntilDrained may still hold a device and
    // must report it as gone.
    for (auto& d : b.devices) d->present = false;
    b.devices.clear();
    b.handles.clear();
    b.lists.clear();
    b.listsOpened = 0;
    // Ends holdWrites, so held writes run on and then fail on their missing handles. Each lowers
    // heldWrites itself, which is why that count is not zeroed here.
    b.faults = {};
    b.recording = false;
    b.periodBalance.store(0);
  }
  b.inputChanged.notify_all();
  sleepChanged().notify_all();
}

}  // namespace bus
}  // namespace platform::hid
