// Seeds of device_ids: an XInput pad and a Sony pad listed by the device
// query (parent and interface ids, as the system lists them) beside other
// devices of the machine; arrival broadcasts in bytes and in UTF-16, a path
// cut before its product id, lower-case and missing ids, another device
// type and a removal.

#include "fuzz/engine/input/device_id_input.h"
#include "fuzz/seeds.h"
#include "tests/support/input_record_writer.h"

namespace {

using device_id_fuzz::DeviceIdInput;
using device_id_fuzz::queryIdBytes;
using ovn::test::interfacePath;
using ovn::test::pathBytes;
using ovn::test::pnpDeviceId;

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t n) {
  bytes.resize(n < bytes.size() ? n : bytes.size());
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(device_ids) {
  std::vector<ovn::fuzz::Seed> seeds;

  DeviceIdInput listed;
  listed.pads[0][0] = 0x045E;
  listed.pads[0][1] = 0x028E;
  listed.pads[1][0] = 0x057E;
  listed.pads[1][1] = 0x2009;
  listed.records = {
      {0, queryIdBytes(pnpDeviceId(0x045E, 0x028E, true))},
      {0, queryIdBytes(pnpDeviceId(0x045E, 0x028E, false))},
      {0, queryIdBytes(pnpDeviceId(0x045E, 0x028E, true))},
      {0, queryIdBytes("ACPI\\PNP0303\\4&1234")},
      {0, queryIdBytes("USB\\VID_8087&PID_0024\\5&1")},
  };
  seeds.push_back(device_id_fuzz::encode(listed));

  DeviceIdInput arrivals;
  arrivals.pads[0][0] = 0x054C;
  arrivals.pads[0][1] = 0x05C4;
  const std::string sony = interfacePath(0x054C, 0x05C4, false);
  arrivals.records = {
      {1, pathBytes(interfacePath(0x045E, 0x02FF, true), false)},
      {1, pathBytes(sony, true)},
      {1, cut(pathBytes(sony, false), 16)},  // "\\?\HID#VID_054C" and no more
      {1, pathBytes("\\\\?\\hid#vid_12ab&pid_34cd", false)},
      {1, pathBytes("\\\\?\\HID#VID_&PID_ZZZZ", true)},
      {3, pathBytes(sony, false)},
      {5, {}},
      {1, {}},
  };
  seeds.push_back(device_id_fuzz::encode(arrivals));
  return seeds;
}
