/*
 * Implements the pad interface on a fixed table of port records shared by callers and device
 * threads under one port lock. A device enters through attachDevice, which binds it to a record;
 * pushSample then fills that record's ring, and the read calls copy states out of it. Opening a
 * port gives a record a handle and port number independently of whether a pad is bound, so either
 * can happen first. Interface calls test the started flag, then go through withPort to lock and
 * find the record. Starting prepares locks, queues and run flags before any thread runs, and
 * stopping ends the watcher, readers and writer in that order.
 */
#include "engine/input/hidpad/libpad.h"

#include <cstring>

#include "engine/core/thread.h"
#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_device_table.h"
#include "engine/input/hidpad/pad_output.h"
#include "engine/input/hidpad/pad_port.h"

namespace ovn {

using namespace libpad;

namespace {

constexpr std::uint16_t kOldTouchFirmware = 0x2250;

// A record's index is not its port number: port 3 may live in the first record. Binding to a
// device and being opened by a caller are separate states of a record.
struct PortTable {
  PadPort ports[kPortCount];
  std::uint8_t handleCounter;  // 1..255
};

// Guarded by the port table lock; survives an end and a new start.
PortTable& portTable() {
  // Allocated once and never deleted, so no static destructor can take the records away from a
  // thread still using them at process exit.
  static PortTable* t = new PortTable{};
  return *t;
}

// The two library threads. running is what makes startThreads and stopThreads do nothing when
// repeated.
struct LibraryThreads {
  thread::Thread* watcher = nullptr;
  thread::Thread* writer = nullptr;
  bool running = false;
};
LibraryThreads& threads() {
  static LibraryThreads t;
  return t;
}

// started opens the interface to callers; locksReady, tested separately, is set earlier in a start
// so that devices can be handled on the way up.
bool isStarted() { return library().started.load(std::memory_order_acquire) != 0; }

PadPort* findByHandle(std::int32_t handle) {
  // Unopened records carry handle 0, so without this test a zero handle would match one of them.
  // The caller holds the port lock.
  if (handle <= 0) return nullptr;
  for (PadPort& p : portTable().ports) {
    if (p.handle == handle) return &p;
  }
  return nullptr;
}

// The common path of every operation on a handle, after the caller checked
// that the library is started and its arguments are sound: the port table
// lock is held while body runs on the handle's record.
template <class Body>
std::int32_t withPort(std::int32_t handle, Body body) {
  LibraryState& lib = library();
  // A caller can pass the started test just before the library ends; this second test turns such a
  // late call into kLibpadFatal once the locks are withdrawn.
  if (!lib.locksReady.load(std::memory_order_acquire)) return kLibpadFatal;
  thread::ScopedLock lock(lib.portLock);
  PadPort* port = findByHandle(handle);
  if (!port) return kLibpadBadHandle;
  return body(*port);
}

void writeNeutral(LibpadState& s) {
  std::memset(&s, 0, sizeof(s));
  s.leftX = s.leftY = s.rightX = s.rightY = 128;
  s.orientation[3] = 1.0f;
  s.acceleration[1] = 1.0f;
}

// Copies one ring entry into the caller's state, applying the options in force at the time of the
// read, not those at the time the sample arrived. Changing the system-buttons switch or motion
// output therefore also affects states already buffered.
void fillState(LibpadState& s, const PadRingEntry& e, const PadPort& port) {
  const bool systemButtons = library().systemButtons.load(std::memory_order_relaxed) != 0;
  s.buttons = systemButtons ? e.buttons : e.buttons & ~kSystemButtons;
  s.leftX = e.leftX;
  s.leftY = e.leftY;
  s.rightX = e.rightX;
  s.rightY = e.rightY;
  s.l2 = e.l2;
  s.r2 = e.r2;
  // Motion needs both calibration and the option; otherwise the pad reports itself as level and at
  // rest, the same motion values as the neutral state.
  if (port.motion.calibrated && (port.options & kOptionMotionOutput)) {
    std::memcpy(s.orientation, e.orientation, sizeof(s.orientation));
    std::memcpy(s.acceleration, e.acceleration, sizeof(s.acceleration));
    std::memcpy(s.angularVelocity, e.angularVelocity, sizeof(s.angularVelocity));
  } else {
    const float orientation[4] = {0, 0, 0, 1};
    const float acceleration[3] = {0, 1, 0};
    std::memcpy(s.orientation, orientation, sizeof(orientation));
    std::memcpy(s.acceleration, acceleration, sizeof(acceleration));
    std::memset(s.angularVelocity, 0, sizeof(s.angularVelocity));
  }
  s.connected = 1;
  s.connectCount = port.connectCount;
  s.timestamp = e.timestamp;
  s.touchCount = e.touchCount < 2 ? e.touchCount : 2;
  // Both slots are copied whatever the count; pushSample zeroes the entry first, so an unused slot
  // reads as zero.
  for (int i = 0; i < 2; ++i) {
    s.touches[i].x = e.touches[i].x;
    s.touches[i].y = e.touches[i].y;
    s.touches[i].id = e.touches[i].id;
  }
}

// Written straight to the device instead of through the writer thread, so it does not depend on
// that thread still running.
void sendCloseReport(const PadPort& port) {
  if (!port.bound) return;
  std::uint8_t report[kOutputReportSize];
  buildCloseReport(report);
  writeOutputReport(port.deviceId, report, kOutputReportSize);
}

std::int32_t setOption(std::int32_t handle, std::int32_t flag, std::uint8_t on) {
  if (!isStarted()) return kLibpadNotStarted;
  return withPort(handle, [&](PadPort& port) {
    port.options = on ? port.options | flag : port.options & ~flag;
    return 0;
  });
}

void stopThreads();

bool startThreads() {
  LibraryThreads& t = threads();
  if (t.running) return true;
  LibraryState& lib = library();
  // Set before the device tables and threads are touched, because attachDevice, detachDevice and
  // pushSample give up while it is 0.
  lib.locksReady.store(1, std::memory_order_release);
  resetDeviceTables();
  {
    thread::ScopedLock lock(lib.portLock);
    // Records outlive an earlier end, so a port left open keeps its handle but returns to default
    // options and its default colour. Pads still bound are told at once.
    for (PadPort& port : portTable().ports) {
      port.options = kDefaultOptions;
      if (port.portNumber >= 1 && port.portNumber <= kPortCount) defaultColour(port.portNumber, port.colour);
      sendPortState(port);
    }
  }
  lib.watcherSleep.reset();
  lib.readerSleep.reset();
  setUpOutputQueue();
  // The run flags are raised before the threads exist, so no loop can see a stale 0 from an
  // earlier stop and quit at once.
  lib.runWriter.store(1, std::memory_order_release);
  lib.runReaders.store(1, std::memory_order_release);
  lib.runWatcher.store(1, std::memory_order_release);
  // Both threads are kept before either can run (and end).
  t.watcher = createThread("LibpadWatcher", deviceWatcherThread, nullptr, 0);
  t.writer = createThread("LibpadWriter", outputWriterThread, nullptr, 2);
  // Set before the failure test, since stopThreads returns at once when running is false and would
  // leave the half-finished start in place.
  t.running = true;
  if (!t.watcher || !t.writer) {
    stopThreads();
    return false;
  }
  return true;
}

// The watcher's first pass already finds the library started.
void resumeThreads() {
  threads().writer->resume();
  threads().watcher->resume();
}

void stopThreads() {
  LibraryThreads& t = threads();
  if (!t.running) return;
  LibraryState& lib = library();
  {
    // The lock covers only the close reports. Holding it across the joins below could deadlock, as
    // a thread waiting in attachDevice or pushSample needs it to finish.
    thread::ScopedLock lock(lib.portLock);
    for (const PadPort& port : portTable().ports) sendCloseReport(port);
  }
  // The watcher goes first so that no new device turns up while the readers are being stopped; the
  // wake cuts its sleep short.
  lib.runWatcher.store(0, std::memory_order_release);
  lib.watcherSleep.wake();
  destroyThread(t.watcher);
  // Readers blocked in a read are released by cancelling it, then joined.
  lib.runReaders.store(0, std::memory_order_release);
  stopReaders();
  // The writer ends last, after the threads that deal with incoming devices, and is woken so that
  // it notices the cleared flag.
  lib.runWriter.store(0, std::memory_order_release);
  wakeOutputWriter();
  destroyThread(t.writer);
  t.running = false;
  // Withdrawn only after every join, so the threads could use the port lock until their end.
  lib.locksReady.store(0, std::memory_order_release);
}

std::int32_t start(const LibpadAllocator* allocator) {
  LibraryState& lib = library();
  // A second start returns success and ignores its allocator; the functions given first stay in
  // force.
  if (isStarted()) return 0;
  // Stored before startThreads so that allocations made while starting already use the caller's
  // functions.
  lib.allocate.store(allocator ? allocator->allocate : nullptr, std::memory_order_release);
  lib.release.store(allocator ? allocator->release : nullptr, std::memory_order_release);
  const std::uint32_t period = platform::hid::timerMinimumPeriod();
  // A reported period of 0 is raised to 1, so users of the value never see zero.
  lib.timerPeriod.store(period > 1 ? period : 1, std::memory_order_relaxed);
  if (!startThreads()) return kLibpadFatal;
  // The threads are still suspended here; storing the flag before resuming them is what gives the
  // watcher a started library on its first pass.
  lib.started.store(1, std::memory_order_release);
  resumeThreads();
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- port table

namespace libpad {

PadPort* ports() { return portTable().ports; }

// Returns null when no record is bound to the device. The caller holds the port lock, and the
// result may be relied on only while it does.
PadPort* findBoundPort(std::int32_t deviceId) {
  for (PadPort& p : portTable().ports) {
    if (p.bound && p.deviceId == deviceId) return &p;
  }
  return nullptr;
}

void defaultColour(std::int32_t portNumber, std::uint8_t colour[3]) {
  static constexpr std::uint8_t kColours[5][3] = {{0, 0, 64}, {64, 0, 0}, {0, 64, 0}, {32, 0, 32}, {12, 23, 29}};
  // An out-of-range number leaves the caller's colour as it was, which Libpad_ResetLightBar relies
  // on. Port 2, for example, takes the second row, (64, 0, 0).
  if (portNumber < 1 || portNumber > 5) return;
  std::memcpy(colour, kColours[portNumber - 1], 3);
}

// Brings a newly bound or opened pad to a known state: motors off, then the port's colour. A pad
// on an unopened record has port number 0 and gets no colour.
void sendPortState(PadPort& port) {
  if (!port.bound) return;
  std::uint8_t report[kOutputReportSize];
  buildVibrationOff(report);
  writeOutputReport(port.deviceId, report, kOutputReportSize);
  if (port.portNumber != 0) {
    buildLightReport(report, port.colour[0], port.colour[1], port.colour[2]);
    writeOutputReport(port.deviceId, report, kOutputReportSize);
  }
}

std::int32_t attachDevice(std::int32_t deviceId, std::int32_t version, const PadFirmwareInfo& firmware,
                          const PadCalibration* calibration) {
  LibraryState& lib = library();
  // Returns kBadIndex while the library is down and kNotFound when every record is bound; both
  // leave the table unchanged.
  if (!lib.locksReady.load(std::memory_order_acquire)) return kBadIndex;
  thread::ScopedLock lock(lib.portLock);
  if (PadPort* same = findBoundPort(deviceId)) {
    // The same device again (a pad moving from the adapter to its cable):
    // ring, calibration and connect count stay.
    same->version = version;
    sendPortState(*same);
    return 0;
  }
  PadPort* port = nullptr;
  // The first unbound record wins, opened or not. If it was opened earlier, its handle starts
  // delivering this pad without another call to Libpad_Open.
  for (PadPort& p : portTable().ports) {
    if (!p.bound) {
      port = &p;
      break;
    }
  }
  if (!port) return kNotFound;
  // The wipe below clears everything belonging to the previous pad, ring and newest pointer
  // included. These fields belong to the port and its opener, so they are carried across it.
  const std::int32_t handle = port->handle;
  const std::int32_t portNumber = port->portNumber;
  const std::uint8_t connectCount = port->connectCount;
  const std::int32_t options = port->options;
  std::uint8_t colour[3];
  std::memcpy(colour, port->colour, 3);

  std::memset(port, 0, sizeof(*port));
  port->deviceId = deviceId;
  port->version = version;
  port->firmware = firmware;
  // Without calibration data the motion block stays zeroed from the wipe. With it, orientation
  // starts at identity and the bias estimator is seeded from the pad's own gyro values.
  if (calibration) {
    const float identity[4] = {0, 0, 0, 1};
    std::memcpy(port->motion.orientation, identity, sizeof(identity));
    port->motion.sampleCount = 0;
    computeCalibration(*port, *calibration);
    GyroBiasEstimator& estimator = port->motion.estimator;
    estimator.clear();
    estimator.configure(calibration->gyroBias[0], calibration->gyroBias[1], calibration->gyroBias[2],
                        calibration->gyroXPlus, calibration->gyroYPlus, calibration->gyroZPlus,
                        calibration->ratePlus, calibration->rateMinus);
  }
  const bool oldTouchPad = firmware.firmwareNumber() < kOldTouchFirmware;
  // Density is stored in hundredths: 4220 is reported by Libpad_GetInfo as 42.2 and 4486 as 44.86.
  // Firmware numbers below 0x2250 also get the shorter touch height, 754 instead of 942.
  port->touchDensity = oldTouchPad ? 4220 : 4486;
  port->touchResolutionX = 1920;
  port->touchResolutionY = oldTouchPad ? 754 : 942;
  port->deadZoneLeft = port->deadZoneRight = 13;

  port->handle = handle;
  port->portNumber = portNumber;
  port->options = options;
  std::memcpy(port->colour, colour, 3);
  // Counts in one byte, so 255 is followed by 0. Rebinding the same device returns earlier and
  // does not count.
  port->connectCount = static_cast<std::uint8_t>(connectCount + 1);
  port->bound = 1;
  sendPortState(*port);
  return 0;
}

// Only the binding is undone. The handle, port number and options stay, so an open port reads as
// neutral until another pad is bound to its record.
void detachDevice(std::int32_t deviceId) {
  LibraryState& lib = library();
  if (!lib.locksReady.load(std::memory_order_acquire)) return;
  thread::ScopedLock lock(lib.portLock);
  if (PadPort* port = findBoundPort(deviceId)) {
    port->deviceId = 0;
    port->bound = 0;
  }
}

void pushSample(std::int32_t deviceId, const PadSample& sample) {
  LibraryState& lib = library();
  if (!lib.locksReady.load(std::memory_order_acquire)) return;
  thread::ScopedLock lock(lib.portLock);
  PadPort* port = findBoundPort(deviceId);
  if (!port) return;
  // The slot at writeIndex is either free or, with the ring full, the oldest state. Zeroing it
  // also resets touchCount, which the touch loop uses as its insertion index.
  PadRingEntry& e = port->ring[port->writeIndex];
  std::memset(&e, 0, sizeof(e));
  e.timestamp = sample.timestamp;
  e.buttons = sample.buttons;
  e.leftX = sample.leftX;
  e.leftY = sample.leftY;
  e.rightX = sample.rightX;
  e.rightY = sample.rightY;
  e.l2 = sample.l2;
  e.r2 = sample.r2;
  // A lifted touch (bit 7) is dropped; the second moves up into its place.
  const std::uint8_t ids[2] = {sample.touch0, sample.touch1};
  const std::uint16_t xs[2] = {sample.touch0X, sample.touch1X};
  const std::uint16_t ys[2] = {sample.touch0Y, sample.touch1Y};
  for (int i = 0; i < 2; ++i) {
    // With ids 0x85 and 0x03 the first touch is skipped and the second is stored in slot 0 with id
    // 3, leaving touchCount at 1.
    if (ids[i] & 0x80) continue;
    PadTouch& t = e.touches[e.touchCount++];
    t.id = ids[i] & 0x7F;
    t.x = xs[i];
    t.y = ys[i];
  }
  // Runs for every sample, read or not, and before the entry becomes newest. The lock is held
  // throughout, so readers never see an entry without its motion values.
  applyMotionCalibration(*port, e, sample);
  port->writeIndex = (port->writeIndex + 1) % kRingSize;
  if (port->unread < kRingSize) {
    ++port->unread;
  } else {
    port->readIndex = port->writeIndex;  // the oldest state is overwritten
  }
  // Points into the ring and outlives consumption by Libpad_Read, which is how Libpad_ReadState
  // can return the same state repeatedly.
  port->newest = &e;
}

}  // namespace libpad

// ---------------------------------------------------------------- interface

std::int32_t Libpad_Init() { return start(nullptr); }

std::int32_t Libpad_InitWithAllocator(const LibpadAllocator* allocator) {
  if (!allocator || !allocator->allocate || !allocator->release) return kLibpadBadArgument;
  return start(allocator);
}

void Libpad_End() {
  LibraryState& lib = library();
  // The allocator is cleared even when the library is not started, because a failed start leaves
  // the functions it was given in place.
  if (isStarted()) {
    stopThreads();
    lib.started.store(0, std::memory_order_release);
  }
  lib.allocate.store(nullptr, std::memory_order_release);
  lib.release.store(nullptr, std::memory_order_release);
}

bool Libpad_IsInitialised() { return isStarted(); }

std::int32_t Libpad_Open(std::int32_t port, std::int32_t a, std::int32_t b, std::int32_t) {
  if (!isStarted()) return kLibpadNotStarted;
  if (port < 1 || port > kPortCount || a != 0 || b != 0) return kLibpadBadArgument;
  LibraryState& lib = library();
  if (!lib.locksReady.load(std::memory_order_acquire)) return kLibpadFatal;
  thread::ScopedLock lock(lib.portLock);
  PortTable& table = portTable();
  PadPort* chosen = nullptr;
  for (PadPort& p : table.ports) {
    // The whole table is searched before a record is chosen, so a port number belongs to at most
    // one record.
    if (p.portNumber == port) return kLibpadPortOpen;
  }
  // A pad that arrived before any port was opened is taken first.
  for (PadPort& p : table.ports) {
    if (p.bound && p.handle == 0) {
      chosen = &p;
      break;
    }
  }
  // With no waiting pad, the first unopened record is reserved and a pad can be bound to it later.
  for (PadPort& p : table.ports) {
    if (!chosen && p.handle == 0) chosen = &p;
  }
  if (!chosen) return kLibpadFatal;
  // The counter runs 1 to 255 and then back to 1, skipping 0, so handles stay positive. Counter 1
  // with port 2 gives 1 * 256 + 2 = 258; reopening the port gives another number, so an old handle
  // is refused until the counter comes round.
  table.handleCounter = static_cast<std::uint8_t>(table.handleCounter % 255 + 1);
  chosen->handle = table.handleCounter * 256 + port;
  chosen->portNumber = port;
  chosen->options = kDefaultOptions;
  defaultColour(port, chosen->colour);
  sendPortState(*chosen);
  return chosen->handle;
}

// The pad stays bound and its samples keep filling the ring, so the next Libpad_Open can take it
// over at once. Clearing the handle makes later calls with it return kLibpadBadHandle.
std::int32_t Libpad_Close(std::int32_t handle) {
  if (!isStarted()) return kLibpadNotStarted;
  return withPort(handle, [](PadPort& port) {
    sendCloseReport(port);
    port.connectCount = 0;
    port.handle = 0;
    port.portNumber = 0;
    return 0;
  });
}

std::int32_t Libpad_Read(std::int32_t handle, LibpadState* states, std::int32_t n) {
  if (!isStarted()) return kLibpadNotStarted;
  if (!states || n < 1 || n > kRingSize) return kLibpadBadArgument;
  return withPort(handle, [&](PadPort& port) {
    // A bound pad that has not delivered a sample yet is treated like a missing one, since newest
    // is still null.
    if (!port.bound || !port.newest) {
      writeNeutral(states[0]);
      return 1;
    }
    const std::int32_t count = port.unread < n ? port.unread : n;
    if (count == 0) return 0;
    // Counts back from the write position; adding kRingSize keeps the remainder from going
    // negative. With 64 entries, writeIndex 3 and count 5, first is 62 and the loop reads 62, 63,
    // 0, 1, 2.
    const std::int32_t first = (port.writeIndex - count + kRingSize) % kRingSize;
    for (std::int32_t i = 0; i < count; ++i) fillState(states[i], port.ring[(first + i) % kRingSize], port);
    // Older unread states beyond n are dropped.
    port.readIndex = port.writeIndex;
    port.unread = 0;
    return count;
  });
}

std::int32_t Libpad_ReadState(std::int32_t handle, LibpadState* state) {
  if (!isStarted()) return kLibpadNotStarted;
  if (!state) return kLibpadBadArgument;
  return withPort(handle, [&](PadPort& port) {
    // The neutral state is written first, so a port without a pad still returns 0 with a complete
    // state whose connected is 0.
    writeNeutral(*state);
    if (port.bound && port.newest) fillState(*state, *port.newest, port);
    return 0;
  });
}

std::int32_t Libpad_GetInfo(std::int32_t handle, LibpadInfo* info) {
  if (!isStarted()) return kLibpadNotStarted;
  if (!info) return kLibpadBadArgument;
  return withPort(handle, [&](PadPort& port) {
    std::memset(info, 0, sizeof(*info));
    info->connectCount = port.connectCount;
    // Apart from connectCount, the fields stay zero until the first sample arrives, even when a
    // pad is already bound.
    if (port.bound && port.newest) {
      info->touchDensity = static_cast<float>(port.touchDensity) / 100.0f;
      info->touchResolutionX = port.touchResolutionX;
      info->touchResolutionY = port.touchResolutionY;
      info->deadZoneLeft = port.deadZoneLeft;
      info->deadZoneRight = port.deadZoneRight;
      info->connected = 1;
    }
    return 0;
  });
}

std::int32_t Libpad_SetLightBar(std::int32_t handle, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (!isStarted()) return kLibpadNotStarted;
  // At least one channel must reach 13: (12, 12, 12) is refused and (0, 13, 0) accepted. The test
  // comes before the handle lookup, so a dark colour with a bad handle returns
  // kLibpadLightRefused.
  if (r < 13 && g < 13 && b < 13) return kLibpadLightRefused;
  return withPort(handle, [&](PadPort& port) { return setPortLight(port, r, g, b) == kOk ? 0 : kLibpadFatal; });
}

std::int32_t Libpad_ResetLightBar(std::int32_t handle) {
  if (!isStarted()) return kLibpadNotStarted;
  return withPort(handle, [](PadPort& port) {
    std::uint8_t colour[3];
    // Works on a copy, so the record's own colour is not changed here; what is sent goes through
    // setPortLight.
    std::memcpy(colour, port.colour, 3);
    defaultColour(port.portNumber, colour);
    return setPortLight(port, colour[0], colour[1], colour[2]) == kOk ? 0 : kLibpadFatal;
  });
}

std::int32_t Libpad_SetVibration(std::int32_t handle, const std::uint8_t pair[2]) {
  if (!isStarted()) return kLibpadNotStarted;
  if (!pair) return kLibpadBadArgument;
  return withPort(handle,
                  [&](PadPort& port) { return setPortVibration(port, pair[1], pair[0]) == kOk ? 0 : kLibpadFatal; });
}

std::int32_t Libpad_ResetOrientation(std::int32_t handle) {
  if (!isStarted()) return kLibpadNotStarted;
  return withPort(handle, [](PadPort& port) {
    // Only the stored orientation is replaced; states already in the ring keep theirs. Without a
    // pad the call succeeds and changes nothing.
    if (port.bound) {
      const float identity[4] = {0, 0, 0, 1};
      std::memcpy(port.motion.orientation, identity, sizeof(identity));
    }
    return 0;
  });
}

std::int32_t Libpad_SetMotionOutput(std::int32_t handle, std::uint8_t on) {
  if (!isStarted()) return kLibpadNotStarted;
  return withPort(handle, [&](PadPort& port) {
    if (on) {
      port.options |= kOptionMotionOutput;
    } else {
      port.options &= ~kOptionMotionOutput;
      // The next sample is a warm-up sample again.
      port.motion.sampleCount = kWarmUpSamples - 1;
    }
    return 0;
  });
}

std::int32_t Libpad_SetOptionFlag2(std::int32_t handle, std::uint8_t on) { return setOption(handle, kOptionFlag2, on); }
std::int32_t Libpad_SetOptionFlag4(std::int32_t handle, std::uint8_t on) { return setOption(handle, kOptionFlag4, on); }

// Library-wide, not per port, and usable before a start as it needs neither lock nor handle.
void Libpad_SetSystemButtons(std::uint8_t on) { library().systemButtons.store(on ? 1 : 0, std::memory_order_relaxed); }

// ---------------------------------------------------------------- device operations by handle

namespace {

// The device bound to the handle's port: its id, 0 when the port has none,
// or a negative code.
std::int32_t boundDeviceOf(std::int32_t handle) {
  if (!isStarted()) return kLibpadNotStarted;
  // The lock is released when withPort returns, so the device transfers that follow do not hold up
  // other ports. The pad can be detached in between.
  const std::int32_t result = withPort(handle, [](PadPort& port) { return port.bound ? port.deviceId : 0; });
  // Callers tell results apart by sign, so a bound device's id has to be positive. An unknown
  // handle is renamed to the code these device operations document.
  return result == kLibpadBadHandle ? kLibpadNoPort : result;
}

std::int32_t readAddresses(std::int32_t handle, std::uint8_t address[6], bool host) {
  if (!address) return kLibpadBadArgument;
  const std::int32_t deviceId = boundDeviceOf(handle);
  if (deviceId < 0) return deviceId;
  std::uint8_t report[kAddressesLength] = {kFeatureAddresses};
  if (deviceId == 0 || getFeature(deviceId, report, kAddressesLength) != kOk) return kLibpadFatal;
  // The report holds each address in reverse byte order. The pad's is read from bytes 6 down to 1,
  // the host's from bytes 15 down to 10.
  for (int i = 0; i < 6; ++i) address[i] = report[(host ? 15 : 6) - i];
  return 0;
}

}  // namespace

std::int32_t Libpad_GetPadAddress(std::int32_t handle, std::uint8_t address[6]) {
  return readAddresses(handle, address, false);
}

std::int32_t Libpad_GetHostAddress(std::int32_t handle, std::uint8_t address[6]) {
  return readAddresses(handle, address, true);
}

std::int32_t Libpad_SetAdapterValue(std::int32_t handle, std::uint8_t value) {
  const std::int32_t deviceId = boundDeviceOf(handle);
  if (deviceId < 0) return deviceId;
  const std::uint8_t report[kAdapterValueLength] = {kFeatureAdapterValue, 0, value};
  // Id 0 means the port is open but has no pad; it is reported as kLibpadFatal without attempting
  // the transfer.
  if (deviceId == 0 || setFeature(deviceId, report, kAdapterValueLength) != kOk) return kLibpadFatal;
  return 0;
}

std::int32_t Libpad_SetPairing(std::int32_t handle, const std::uint8_t address[6], const std::uint8_t data[16]) {
  if (!address || !data) return kLibpadBadArgument;
  const std::int32_t deviceId = boundDeviceOf(handle);
  if (deviceId < 0) return deviceId;
  std::uint8_t report[kPairingLength] = {kFeaturePairing};
  // Byte 0 is the report id, bytes 1 to 6 take the address reversed (address[5] lands in byte 1),
  // and the 16 data bytes fill 7 to 22.
  for (int i = 0; i < 6; ++i) report[1 + i] = address[5 - i];
  std::memcpy(report + 7, data, 16);
  if (deviceId == 0 || setFeature(deviceId, report, kPairingLength) != kOk) return kLibpadFatal;
  return 0;
}

}  // namespace ovn
