// Device ids: the device layer starts on a machine whose device query lists
// the input's ids and whose DirectInput lists the input's two pads, then
// receives the input's device-change broadcasts on its window's handler,
// each followed by the rescan the next frame makes.
//
// Invariants: the id list holds each id and flag once; at most four entries,
// each of a known kind, XInput entries on users 0..3; the broadcasts are
// read within their stated size (ASan checks the exact buffers).
//
// Heavy input: the device layer reads the ids when it starts, so each input
// starts it, with its pad reader threads.

#include <cstdint>

#include "engine/input/input_device.h"
#include "fuzz/check.h"
#include "fuzz/engine/input/device_id_input.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_record_writer.h"
#include "tests/support/input_window.h"

namespace {

namespace board = platform::input::board;
namespace in = platform::input;
using ovn::InputDevice;
using ovn::InputDeviceKind;

void check(const InputDevice& device) {
  const auto& ids = device.ids();
  for (std::uint32_t i = 0; i < ids.count(); ++i) {
    for (std::uint32_t j = i + 1; j < ids.count(); ++j) {
      ovn::fuzz::require(ids[i].id != ids[j].id || ids[i].isXInput != ids[j].isXInput);
    }
  }
  ovn::fuzz::require(device.getCount() >= 0 && device.getCount() <= InputDevice::kMaxEntries);
  for (std::int32_t port = 0; port < device.getCount(); ++port) {
    const ovn::InputDeviceEntry& e = device.entry(port);
    ovn::fuzz::require(e.kind >= InputDeviceKind::DirectInput && e.kind <= InputDeviceKind::DirectInputNintendo);
    if (e.kind == InputDeviceKind::XInput) ovn::fuzz::require(e.index >= 0 && e.index < InputDevice::kMaxEntries);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const device_id_fuzz::DeviceIdInput input = device_id_fuzz::decode(data, size);
  ovn::test::InputWindow window;
  for (const auto& pad : input.pads) {
    if (pad[0]) board::plugDirectInputPad(pad[0], pad[1]);
  }
  for (const device_id_fuzz::Record& r : input.records) {
    if (r.kind & 1) continue;
    std::u16string id;
    for (std::size_t i = 0; i + 1 < r.bytes.size(); i += 2) id.push_back(static_cast<char16_t>(r.bytes[i] | r.bytes[i + 1] << 8));
    board::addQueryId(id);
  }

  InputDevice::create();
  InputDevice& device = *InputDevice::getInstance();
  device.init(nullptr, window.window());
  check(device);
  for (const device_id_fuzz::Record& r : input.records) {
    if (!(r.kind & 1)) continue;
    const std::vector<std::uint8_t> broadcast = ovn::test::deviceBroadcast(r.bytes, (r.kind & 2) ? 3 : in::kDeviceTypeInterface);
    device.onDeviceChange((r.kind & 4) ? in::kDeviceRemoveComplete : in::kDeviceArrival,
                          reinterpret_cast<std::intptr_t>(broadcast.data()));
    device.rescanIfPending();
    check(device);
  }
  InputDevice::destroy();
  return 0;
}
