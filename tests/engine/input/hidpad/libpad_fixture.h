#pragma once
// The pad library over the virtual HID bus with the platform clock in
// manual mode: a test moves the clock to let the watcher make its next
// 500 ms pass or a reader finish its pause, and waits (bounded) for what
// the library's threads do. Tear-down closes the ports the test opened,
// ends the library and empties the bus.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/input/hidpad/libpad.h"
#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_device_table.h"
#include "engine/input/hidpad/pad_port.h"
#include "platform/clock/clock.h"
#include "tests/support/bounded_wait.h"
#include "platform/hid/virtual_bus.h"
#include "tests/support/pad_report_writer.h"

namespace libpad_test {

namespace bus = platform::hid::bus;

constexpr std::int64_t kMs = 1000000;

using Reports = std::vector<std::vector<std::uint8_t>>;

using ovn::test::eventually;

// A copy of a port record's binding fields, taken under the port lock.
struct PortView {
  bool bound = false;
  std::int32_t deviceId = 0;
  std::uint8_t connectCount = 0;
  std::int32_t unread = 0;
};

class LibpadTest : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
    bus::reset();
    bus::setRecording(true);
  }

  void TearDown() override {
    for (std::int32_t handle : handles_) ovn::Libpad_Close(handle);
    ovn::Libpad_End();
    ovn::Libpad_SetSystemButtons(0);
    EXPECT_EQ(bus::timerPeriodBalance(), 0);
    bus::reset();
    // Port records outlive the library; opening and closing each one clears
    // what a later test could see (connect counts).
    if (ovn::Libpad_Init() == 0) {
      for (std::int32_t port = 1; port <= ovn::libpad::kPortCount; ++port) {
        ovn::Libpad_Close(ovn::Libpad_Open(port, 0, 0, 0));
      }
      ovn::Libpad_End();
    }
    platform::clock::setManual(wasManual_);
  }

  // Starts the library and waits for the watcher's first pass.
  void start() {
    ASSERT_EQ(ovn::Libpad_Init(), 0);
    ASSERT_TRUE(passesDone(1));
  }
  static bool passesDone(std::uint32_t count) {
    return eventually([count] { return bus::interfaceListsOpened() >= count && bus::interfaceListsOpen() == 0; });
  }
  // Moves the clock 500 ms on and waits for the watcher's pass.
  static void nextPass() {
    const std::uint32_t done = bus::interfaceListsOpened();
    bus::advanceClock(500 * kMs);
    ASSERT_TRUE(passesDone(done + 1));
  }

  std::int32_t open(std::int32_t port) {
    const std::int32_t handle = ovn::Libpad_Open(port, 0, 0, 0);
    if (handle > 0) handles_.push_back(handle);
    return handle;
  }
  void close(std::int32_t handle) {
    EXPECT_EQ(ovn::Libpad_Close(handle), 0);
    std::erase(handles_, handle);
  }

  static PortView portView(std::int32_t index) {
    ovn::thread::ScopedLock lock(ovn::libpad::library().portLock);
    const ovn::libpad::PadPort& p = ovn::libpad::ports()[index];
    return {p.bound != 0, p.deviceId, p.connectCount, p.unread};
  }
  // The record index the handle's port uses, or -1.
  static std::int32_t recordOf(std::int32_t handle) {
    ovn::thread::ScopedLock lock(ovn::libpad::library().portLock);
    for (std::int32_t i = 0; i < ovn::libpad::kPortCount; ++i) {
      if (ovn::libpad::ports()[i].handle == handle) return i;
    }
    return -1;
  }
  // Device table entries in use.
  static std::int32_t entryCount() {
    ovn::thread::ScopedLock lock(ovn::libpad::library().deviceLock);
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < ovn::libpad::kDeviceCount; ++i) n += ovn::libpad::devices()[i].path != nullptr;
    return n;
  }
  // Waits until the port's output slots are idle (nothing on its way).
  static bool waitOutputIdle(std::int32_t handle) {
    return eventually([&] {
      ovn::thread::ScopedLock lock(ovn::libpad::library().portLock);
      const std::int32_t record = recordOf(handle);
      return record >= 0 && ovn::libpad::ports()[record].output.inFlight == ovn::libpad::PadOutput::kNone;
    });
  }
  // Hands bytes to the device's reader and lets it go on: waits until the
  // reader has read them and reached its 2 ms pause (sleepers counts the
  // threads in a timed wait, the watcher included), then ends the pause.
  static bool deliver(bus::DeviceId device, std::vector<std::uint8_t> bytes, std::uint32_t sleepers = 2) {
    const std::uint32_t before = bus::stats(device).reads;
    bus::queueInput(device, std::move(bytes));
    const bool done =
        eventually([&] { return bus::stats(device).reads > before && bus::sleepers() >= sleepers; });
    bus::advanceClock(2 * kMs);
    return done;
  }
  // deliver, then waits until the port has at least unread states: the
  // reader counts its read before it stores the state, and the sleepers
  // deliver waits for may be other devices' threads.
  static bool feed(bus::DeviceId device, std::int32_t handle, std::vector<std::uint8_t> bytes,
                   std::int32_t unread, std::uint32_t sleepers = 2) {
    return deliver(device, std::move(bytes), sleepers) &&
           eventually([&] { return portView(recordOf(handle)).unread >= unread; });
  }
  static std::uint64_t hostNowUs() { return std::uint64_t{platform::clock::timeGetTime()} * 1000; }

  static bool waitBound(std::int32_t handle, bool bound = true) {
    return eventually([&] {
      const std::int32_t record = recordOf(handle);
      return record >= 0 && portView(record).bound == bound;
    });
  }

  static std::vector<std::vector<std::uint8_t>> written(bus::DeviceId device,
                                                        bus::RecordKind kind = bus::RecordKind::kWrite) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const bus::Record& r : bus::records(device, kind)) out.push_back(r.bytes);
    return out;
  }
  static bool waitRecords(bus::DeviceId device, std::size_t count, bus::RecordKind kind = bus::RecordKind::kWrite) {
    return eventually([&] { return bus::records(device, kind).size() >= count; });
  }

  // Reads states until count have arrived (bounded); what arrived.
  static std::vector<ovn::LibpadState> readStates(std::int32_t handle, std::size_t count) {
    std::vector<ovn::LibpadState> states;
    eventually([&] {
      ovn::LibpadState buffer[64];
      const std::int32_t n = ovn::Libpad_Read(handle, buffer, 64);
      for (std::int32_t i = 0; i < n; ++i) {
        if (buffer[i].connected) states.push_back(buffer[i]);
      }
      return states.size() >= count;
    });
    return states;
  }

  static bus::DeviceId plugPad(const ovn::test::PadDeviceOptions& options = {}) {
    return bus::plug(ovn::test::padDeviceSpec(options));
  }
  static std::vector<std::uint8_t> report(const ovn::test::PadInput& input = {}) {
    return ovn::test::padInputReport(input);
  }

  std::vector<std::int32_t> handles_;

private:
  bool wasManual_ = false;
};

// A pad on a cable, bound to port 1 on the watcher's second pass.
class CablePadTest : public LibpadTest {
protected:
  void bindPad(const ovn::test::PadDeviceOptions& options = {}) {
    pad_ = plugPad(options);
    start();
    handle_ = open(1);
    ASSERT_GT(handle_, 0);
    nextPass();
    ASSERT_TRUE(waitBound(handle_));
  }
  bus::DeviceId pad_ = 0;
  std::int32_t handle_ = 0;
};

}  // namespace libpad_test
