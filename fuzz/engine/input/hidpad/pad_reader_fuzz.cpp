// Report readers: a virtual device made from the input (report lengths,
// feature value capabilities, feature reports, the bytes of each read) is
// served by the pad reader or the adapter reader, run on this thread as
// its reader thread runs it, until the device has nothing more to read and
// leaves. Its input and feature reports, CRC-framed ones included, go
// through the same decoding, calibration and binding as a real pad's.
//
// Invariants: the reader always releases its entry and detaches its port,
// the device is left with no open handle, and no state holds more than two
// touches.

#include <cstdint>

#include "engine/input/hidpad/libpad.h"
#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_device_table.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reader.h"
#include "fuzz/check.h"
#include "fuzz/engine/input/hidpad/pad_device_input.h"
#include "platform/clock/clock.h"
#include "platform/hid/virtual_bus.h"

namespace {

using namespace ovn::libpad;
namespace bus = platform::hid::bus;

// The library as started, without its watcher and writer: this thread is
// the only one, so every run is repeatable. Port 1 is open.
std::int32_t setUp() {
  platform::clock::setManual(true);
  LibraryState& lib = library();
  lib.locksReady.store(1);
  lib.started.store(1);
  lib.runReaders.store(1);
  resetDeviceTables();
  const std::int32_t handle = ovn::Libpad_Open(1, 0, 0, 0);
  ovn::fuzz::require(handle > 0);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::int32_t port = setUp();
  const pad_fuzz::PadDeviceInput in = pad_fuzz::decodeDevice(data, size);

  bus::reset();
  bus::Faults faults;
  faults.sleepAdvancesClock = true;  // the readers' pauses do not wait
  bus::setFaults(faults);
  const bus::DeviceId device = bus::plug(in.spec);
  for (const auto& read : in.reads) bus::queueInput(device, read);
  bus::DeviceFaults leave;
  leave.unplugWhenDrained = true;
  bus::setDeviceFaults(device, leave);

  DeviceTemplate source;
  source.handle = platform::hid::open(in.spec.path.c_str());
  ovn::fuzz::require(source.handle != 0);
  source.vendor = in.spec.attributes.vendorId;
  source.product = in.spec.attributes.productId;
  source.version = versionValue(in.spec.attributes.versionNumber);
  PadDevice* entry = addDevice(source, in.spec.path.c_str(), in.adapter ? DeviceKind::kAdapter : DeviceKind::kPad);
  ovn::fuzz::require(entry != nullptr);
  if (in.adapter) {
    adapterReaderThread(*entry);
  } else {
    padReaderThread(*entry);
  }

  ovn::fuzz::require(bus::stats(device).openHandles == 0);
  {
    ovn::thread::ScopedLock lock(library().portLock);
    for (std::int32_t i = 0; i < kPortCount; ++i) {
      ovn::fuzz::require(!ports()[i].bound);
      for (const PadRingEntry& e : ports()[i].ring) ovn::fuzz::require(e.touchCount <= 2);
    }
  }
  {
    ovn::thread::ScopedLock lock(library().deviceLock);
    for (std::int32_t i = 0; i < kDeviceCount; ++i) ovn::fuzz::require(devices()[i].path == nullptr);
  }
  ovn::LibpadState state;
  ovn::fuzz::require(ovn::Libpad_Read(port, &state, 1) == 1 && state.connected == 0);
  return 0;
}
