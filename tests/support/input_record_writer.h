#pragma once
// Writers of the input devices' outside records, for tests and fuzz seeds:
// plug-and-play device ids as the device query lists them, device-interface
// paths and the device-change broadcasts that carry them, and the pad
// layer's 260-byte work table as the user data stores it.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

// "HID\VID_045E&PID_028E&IG_00\7&2a1b&0&0000" (the "IG_" part for an
// XInput pad).
std::string pnpDeviceId(std::uint16_t vendor, std::uint16_t product, bool xinput);
// "\\?\HID#VID_054C&PID_05C4#7&2a1b&0&0000#{4d1e55b2-...}".
std::string interfacePath(std::uint16_t vendor, std::uint16_t product, bool xinput);
// The path as UTF-16 units, little-endian, terminated (the system's wide
// form) or as terminated bytes.
std::vector<std::uint8_t> pathBytes(const std::string& path, bool wide);
// A device-interface broadcast: header {size, device type, 0}, the HID
// interface class, then pathBytes as given; size counts every byte.
std::vector<std::uint8_t> deviceBroadcast(const std::vector<std::uint8_t>& pathBytes, std::uint32_t deviceType = 5);

// The work table's fields in stored order.
struct PadWorkFields {
  std::uint32_t zero = 0;
  std::uint32_t one = 1;
  std::uint32_t padMasks[28] = {};
  std::uint32_t menuMasks[15] = {};
  std::uint16_t keys[40] = {};
};
// 260 bytes, little-endian.
std::vector<std::uint8_t> padWorkTable(const PadWorkFields& fields);

}  // namespace ovn::test
