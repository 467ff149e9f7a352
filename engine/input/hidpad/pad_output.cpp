/*
 * Carries pad changes from a port's two slots through a shared request queue to the device. A port
 * operation writes its bytes into a slot; an idle port queues that slot at once, a busy one
 * collects further changes in the other. The writer thread takes requests in order, writes each
 * one and runs its callback, which promotes the collecting slot and queues it in turn. The queue
 * must be set up before the writer runs, and the writer itself closes it when it ends.
 */
#include "engine/input/hidpad/pad_output.h"

#include <array>
#include <cstring>

#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_device_table.h"
#include "engine/input/hidpad/pad_port.h"

namespace ovn::libpad {
namespace {

// A curve's first eight levels as measured; from there it rises evenly to
// its value at level 127.
constexpr std::array<std::uint8_t, 128> makeCurve(std::array<std::uint8_t, 8> head, std::uint8_t last) {
  std::array<std::uint8_t, 128> curve{};
  for (int i = 0; i < 8; ++i) curve[i] = head[i];
  const int from = head[7];
  for (int i = 8; i < 128; ++i) curve[i] = static_cast<std::uint8_t>(from + ((last - from) * (i - 7) + 60) / 120);
  return curve;
}

struct OutputRequest {
  std::int32_t deviceId;
  std::uint8_t* data;
  std::uint16_t size;
  OutputCallback callback;
  OutputRequest* next;
};

// Guarded by the queue lock.
struct OutputQueue {
  OutputRequest pool[kOutputQueueSize];
  OutputRequest* free;
  OutputRequest* pending;
  bool open;  // a writer runs and takes requests
  thread::Sema sema;
};

OutputQueue& queue() {
  // Allocated once and not deleted, so the queue outlives every thread that may still reach it at
  // exit.
  static OutputQueue* q = new OutputQueue{};
  return *q;
}

void resetRequest(OutputRequest& r) {
  r.deviceId = -1;
  r.data = nullptr;
  r.size = 0;
  r.callback = nullptr;
  r.next = nullptr;
}

// Walks to the tail so that requests leave in the order they came; the pool size bounds the walk.
void append(OutputRequest*& head, OutputRequest* node) {
  node->next = nullptr;
  OutputRequest** link = &head;
  while (*link) link = &(*link)->next;
  *link = node;
}

OutputRequest* takeHead(OutputRequest*& head) {
  OutputRequest* node = head;
  if (node) {
    head = node->next;
    node->next = nullptr;
  }
  return node;
}

// Slot numbers start at 1, so callers rule out kNone first; it would index before the array.
std::uint8_t* slotBytes(PadPort& port, std::uint8_t slot) { return port.output.slots[slot - 1]; }

// The slot handling common to the port operations: the bytes to change get
// the operation's flags; the report goes out now when the port is idle,
// after the one on its way otherwise.
template <class Write>
std::int32_t portReport(PadPort& port, std::uint8_t flags, Write write) {
  if (!port.bound) return 0;
  PadOutput& o = port.output;
  if (o.inFlight == PadOutput::kNone) {
    o.inFlight = 1;
    std::uint8_t* report = slotBytes(port, o.inFlight);
    std::memset(report, 0, kOutputReportSize);
    report[0] = 0x05;
    report[1] = flags;
    write(report);
    return queueOutputReport(port.deviceId, report, kOutputReportSize, onOutputDone);
  }
  // The collecting slot isn't cleared here, as it may already hold changes. It starts zeroed and
  // is zeroed again when its report completes.
  if (o.next == PadOutput::kNone) o.next = o.inFlight == 1 ? 2 : 1;
  std::uint8_t* report = slotBytes(port, o.next);
  report[0] = 0x05;
  // Flags add up while bytes are overwritten: vibration (0x01) then light (0x02) during one flight
  // leave as a single report with 0x03, and of two light changes the later wins.
  report[1] |= flags;
  write(report);
  return 0;
}

}  // namespace

constexpr std::array<std::uint8_t, 128> kVolumeCurveA = makeCurve({0, 8, 9, 10, 11, 11, 12, 13}, 73);
constexpr std::array<std::uint8_t, 128> kVolumeCurveB = makeCurve({0, 20, 25, 30, 35, 40, 41, 42}, 79);
constexpr std::array<std::uint8_t, 128> kVolumeCurveC = makeCurve({0, 24, 25, 25, 25, 26, 26, 26}, 64);

std::int32_t queueOutputReport(std::int32_t deviceId, const std::uint8_t* report, std::uint16_t size,
                               OutputCallback callback) {
  // The request owns a copy, so the slot can be cleared or refilled while the writer is still
  // busy. Asking for at least one byte keeps a null result meaning no memory.
  auto* copy = static_cast<std::uint8_t*>(allocate(size ? size : 1));
  if (!copy) return kNoMemory;
  std::memcpy(copy, report, size);
  OutputQueue& q = queue();
  thread::ScopedLock lock(library().queueLock);
  OutputRequest* node = q.open ? takeHead(q.free) : nullptr;
  if (!node) {
    release(copy);
    return kNoMemory;
  }
  node->deviceId = deviceId;
  node->data = copy;
  node->size = size;
  node->callback = callback;
  append(q.pending, node);
  q.sema.release(1);
  return 0;
}

std::int32_t writeOutputReport(std::int32_t deviceId, const std::uint8_t* report, std::uint32_t size) {
  if (deviceId < 1 || deviceId > kDeviceCount) return kNotFound;
  const platform::hid::Handle handle = devices()[deviceId - 1].handle.load(std::memory_order_acquire);
  if (!handle) return kNotFound;
  platform::hid::Caps caps;
  if (!readCaps(handle, caps)) return kHidFailed;
  // The device's own report length decides the layout: up to kOutputReportSize the bytes go out as
  // they are, above it they are framed first. The whole length is written either way, with zeros
  // after the caller's bytes in the short form.
  const std::uint32_t length = caps.outputReportLength;
  if (length < size || length == 0) return kTooLong;
  auto* buffer = static_cast<std::uint8_t*>(allocateZeroed(length));
  if (!buffer) return kNoMemory;
  bool ok = true;
  if (length <= kOutputReportSize) {
    std::memcpy(buffer, report, size);
    buffer[0] = 0x05;
  } else {
    std::uint8_t plain[kOutputReportSize] = {};
    std::memcpy(plain, report, size < kOutputReportSize ? size : kOutputReportSize);
    ok = frameLongOutputReport(plain, buffer, length);
  }
  ok = ok && platform::hid::write(handle, buffer, length);
  release(buffer);
  return ok ? static_cast<std::int32_t>(size) : kHidFailed;
}

// Runs on the writer thread. The write's result is ignored, so a failed report still makes way for
// the next. With slot 1 in flight and slot 2 collecting, slot 1 is zeroed, slot 2 is queued, and
// new changes gather in slot 1.
void onOutputDone(std::int32_t, std::uint64_t, std::int32_t deviceId) {
  LibraryState& lib = library();
  if (!lib.locksReady.load(std::memory_order_acquire)) return;
  thread::ScopedLock lock(lib.portLock);
  PadPort* port = findBoundPort(deviceId);
  if (!port) return;
  PadOutput& o = port->output;
  // A port bound anew since the report was queued has idle slots already.
  if (o.inFlight != PadOutput::kNone) std::memset(slotBytes(*port, o.inFlight), 0, kOutputReportSize);
  o.inFlight = o.next;
  o.next = PadOutput::kNone;
  if (o.inFlight != PadOutput::kNone) {
    queueOutputReport(deviceId, slotBytes(*port, o.inFlight), kOutputReportSize, onOutputDone);
  }
}

std::int32_t setPortVibration(PadPort& port, std::uint8_t second, std::uint8_t first) {
  // Checked here as well as in portReport, so that an unbound port doesn't start the vibration
  // clock.
  if (!port.bound) return 0;
  const std::int32_t result = portReport(port, 0x01, [&](std::uint8_t* r) {
    r[4] = second;
    r[5] = first;
  });
  // Each call with a nonzero strength restarts the timeout.
  if (first || second) {
    port.output.vibrationActive = 1;
    port.output.vibrationStart = hostTimeUs();
  } else {
    port.output.vibrationActive = 0;
  }
  return result;
}

std::int32_t setPortLight(PadPort& port, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::int32_t result = portReport(port, 0x02, [&](std::uint8_t* report) {
    report[6] = r;
    report[7] = g;
    report[8] = b;
  });
  port.colour[0] = r;
  port.colour[1] = g;
  port.colour[2] = b;
  return result;
}

std::int32_t setPortVolumes(PadPort& port, const std::uint8_t levels[4]) {
  // 255 leaves a level alone; other levels above the curves read as 127.
  auto level = [&](int i) { return levels[i] > 127 ? std::uint8_t{127} : levels[i]; };
  std::uint8_t flags = 0;
  if (levels[0] != 255) flags |= 0x80;
  if (levels[1] != 255) flags |= 0x30;
  if (levels[3] != 255) flags |= 0x40;
  // Bytes of a level left alone aren't touched, so a value already collected for the next report
  // survives. A level of 200 is read as 127, which gives 79 on curve B.
  return portReport(port, flags, [&](std::uint8_t* r) {
    if (levels[0] != 255) r[22] = kVolumeCurveB[level(0)];
    if (levels[1] != 255) r[19] = r[20] = kVolumeCurveA[level(1)];
    if (levels[3] != 255) r[21] = kVolumeCurveC[level(3)];
  });
}

void checkVibrationTimeout(std::int32_t deviceId) {
  LibraryState& lib = library();
  if (!lib.locksReady.load(std::memory_order_acquire)) return;
  thread::ScopedLock lock(lib.portLock);
  PadPort* port = findBoundPort(deviceId);
  // The off report clears vibrationActive, so a timeout sends it once and not on every later
  // check.
  if (port && port->output.vibrationActive && hostTimeUs() - port->output.vibrationStart > kVibrationTimeoutUs) {
    setPortVibration(*port, 0, 0);
  }
}

void setUpOutputQueue() {
  OutputQueue& q = queue();
  thread::ScopedLock lock(library().queueLock);
  q.free = q.pending = nullptr;
  for (OutputRequest& r : q.pool) {
    resetRequest(r);
    append(q.free, &r);
  }
  q.sema.create(0, kOutputQueueSize);
  q.open = true;
}

void wakeOutputWriter() {
  thread::ScopedLock lock(library().queueLock);
  queue().sema.release(1);
}

void outputWriterThread(void*) {
  LibraryState& lib = library();
  OutputQueue& q = queue();
  while (lib.runWriter.load(std::memory_order_acquire)) {
    q.sema.wait();
    // The wake-up at stop releases the semaphore without a request, so the flag is read again
    // before a node is taken.
    if (!lib.runWriter.load(std::memory_order_acquire)) break;
    OutputRequest* node;
    {
      thread::ScopedLock lock(lib.queueLock);
      node = takeHead(q.pending);
    }
    if (!node) continue;
    if (node->data) {
      const std::int32_t result = writeOutputReport(node->deviceId, node->data, node->size);
      // Called with the queue lock released: onOutputDone takes the port table lock and then the
      // queue lock, and holding the latter here would reverse that order.
      if (node->callback) node->callback(result, node->size, node->deviceId);
      release(node->data);
    }
    thread::ScopedLock lock(lib.queueLock);
    resetRequest(*node);
    append(q.free, node);
  }
  // Requests still pending at stop are freed without a write or callback. Closing under the same
  // lock as the draining keeps a new request from slipping in between; later ones get kNoMemory.
  thread::ScopedLock lock(lib.queueLock);
  while (OutputRequest* node = takeHead(q.pending)) {
    release(node->data);
    resetRequest(*node);
    append(q.free, node);
  }
  q.open = false;
  q.sema.close();
}

}  // namespace ovn::libpad
