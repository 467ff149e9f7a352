#pragma once
// Writes the reports of DUALSHOCK 4 pads and the wireless adapter (input
// report 01h, feature reports 02h, 12h, A3h/E1h, E3h, the CRC trailer of
// long-report devices) and the virtual HID devices that answer them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/virtual_bus.h"

namespace ovn::test {

struct PadTouchPacket {
  std::uint8_t id0 = 0x80, id1 = 0x80;  // bit 7: not touching
  std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // 12 bits each
};

// One input report's controls, in the report's own terms.
struct PadInput {
  std::uint8_t leftX = 128, leftY = 128, rightX = 128, rightY = 128;
  std::uint8_t hat = 8;    // 0..7 direction, 8 released
  std::uint8_t face = 0;   // byte 5 bits 4..7 (low nibble of this value)
  std::uint8_t byte6 = 0;  // shoulder, stick and option buttons
  std::uint8_t byte7 = 0;  // bit 0 PS, bit 1 touch pad click, bits 2..7 counter
  std::uint8_t l2 = 0, r2 = 0;
  std::int16_t gyro[3] = {};
  std::int16_t accel[3] = {};
  std::uint8_t touchPackets = 0;  // byte 33
  PadTouchPacket packets[3];
  bool adapterNoPad = false;  // byte 31 bit 2
};

// 64 bytes.
std::vector<std::uint8_t> padInputReport(const PadInput& input);
// count copies of report, back to back (one read of several reports).
std::vector<std::uint8_t> repeatReports(const std::vector<std::uint8_t>& report, int count);

// Feature report 02h: 18 words in the report's order.
struct PadCalibrationWords {
  std::int16_t gyroBias[3] = {0, 0, 0};
  std::int16_t gyroXPlus = 1000, gyroXMinus = -1000;
  std::int16_t gyroYPlus = 1000, gyroYMinus = -1000;
  std::int16_t gyroZPlus = 1000, gyroZMinus = -1000;
  std::int16_t ratePlus = 500, rateMinus = 500;
  std::int16_t accelXPlus = 8192, accelXMinus = -8192;
  std::int16_t accelYPlus = 8192, accelYMinus = -8192;
  std::int16_t accelZPlus = 8192, accelZMinus = -8192;
  std::int16_t extra = 0;
};
std::vector<std::uint8_t> calibrationReport(const PadCalibrationWords& words);
// Feature A3h (pad) or E1h (adapter), 49 bytes, firmware number at byte 35.
std::vector<std::uint8_t> firmwareReport(std::uint8_t reportId, std::uint16_t firmwareNumber);
// Feature 12h, 16 bytes: the pad address at bytes 6..1, the host's at 15..10.
std::vector<std::uint8_t> addressesReport(const std::uint8_t pad[6], const std::uint8_t host[6]);
// Feature E3h, 5 bytes.
std::vector<std::uint8_t> adapterPadReport(std::uint16_t vendor, std::uint16_t product);

// Bit-by-bit reflected CRC-32 over prefix and bytes (the yardstick of the
// library's table form).
std::uint32_t crc32Bitwise(std::uint8_t prefix, const std::uint8_t* bytes, std::size_t size);
// Stores the little-endian CRC of prefix + report[0 .. size - 4) in the last
// four bytes.
void storeCrcTrailer(std::uint8_t prefix, std::vector<std::uint8_t>& report);
bool crcTrailerMatches(std::uint8_t prefix, const std::vector<std::uint8_t>& report);

struct PadDeviceOptions {
  std::u16string path = u"\\\\?\\hid#vid_054c&pid_05c4#pad";
  std::uint16_t product = 0x05C4;
  std::uint16_t versionNumber = 0x0100;
  std::uint16_t firmware = 0x3100;
  std::uint8_t address[6] = {1, 2, 3, 4, 5, 6};
  PadCalibrationWords calibration;
  bool wireless = false;     // connected over Bluetooth: the wireless firmware marker
  bool longReports = false;  // input and output reports of 78 bytes, CRC-framed features
};
platform::hid::bus::DeviceSpec padDeviceSpec(const PadDeviceOptions& options);

struct AdapterDeviceOptions {
  std::u16string path = u"\\\\?\\hid#vid_054c&pid_0ba0#adapter";
  std::uint16_t versionNumber = 0x0100;
  std::uint16_t firmware = 0x0200;
  // The pad connected to it (E3h, 12h, A3h, 02h answer for it).
  PadDeviceOptions pad;
};
platform::hid::bus::DeviceSpec adapterDeviceSpec(const AdapterDeviceOptions& options);

}  // namespace ovn::test
