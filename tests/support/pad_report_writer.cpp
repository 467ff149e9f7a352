/*
 * Builds pad and adapter reports as byte vectors and assembles them into the device specs that
 * answer with them. Each single-report builder sizes a zero-filled vector first, puts the report
 * id in byte 0 and then writes fields at fixed offsets, so bytes left unset read as zero. The two
 * spec functions at the end call these builders and store each feature report under its own byte
 * 0. The CRC functions share one bitwise routine, and only the pad spec uses them, for devices
 * with long reports.
 */
#include "tests/support/pad_report_writer.h"

namespace ovn::test {
namespace {

// Low byte first: 0x3100 at offset 35 gives r[35] = 0x00 and r[36] = 0x31. Nothing checks the
// offset, so r must already reach offset + 1.
void putU16(std::vector<std::uint8_t>& r, std::size_t offset, std::uint16_t v) {
  r[offset] = static_cast<std::uint8_t>(v);
  r[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Packs two 12-bit values into three bytes, the middle one shared: x = 0x123, y = 0x456 gives
// 0x23, 0x61, 0x45. Bits above the twelfth are dropped.
void putTouch(std::vector<std::uint8_t>& r, std::size_t offset, std::uint16_t x, std::uint16_t y) {
  r[offset] = static_cast<std::uint8_t>(x);
  r[offset + 1] = static_cast<std::uint8_t>((x >> 8 & 0x0F) | (y & 0x0F) << 4);
  r[offset + 2] = static_cast<std::uint8_t>(y >> 4);
}

using platform::hid::ValueCaps;
// Where a builder below makes the report, a marker's last value is that report's byte 0 and its
// third the length without that byte, such as 48 for the 49 bytes of firmwareReport. Change the
// two together.
constexpr ValueCaps kFirmwareMarker{0xFF80, 0x43, 48, 0xA3};
constexpr ValueCaps kCalibrationMarker{0xFF00, 0x24, 36, 0x02};
constexpr ValueCaps kAdapterFirmwareMarker{0xFF80, 0x57, 48, 0xE1};
constexpr ValueCaps kAddressesMarker{0xFF02, 0x21, 15, 0x12};
constexpr ValueCaps kAdapterPadMarker{0xFF80, 0x57, 4, 0xE3};
constexpr ValueCaps kAdapterBlockMarker{0xFF80, 0x57, 16, 0xE4};
constexpr ValueCaps kWirelessFirmwareMarker{0xFF04, 0x27, 52, 0x06};

}  // namespace

std::vector<std::uint8_t> padInputReport(const PadInput& in) {
  std::vector<std::uint8_t> r(64, 0);
  r[0] = 0x01;
  r[1] = in.leftX;
  r[2] = in.leftY;
  r[3] = in.rightX;
  r[4] = in.rightY;
  // hat 8 with face 2 gives 0x28; the masks keep either value from spilling into the other's half.
  r[5] = static_cast<std::uint8_t>((in.hat & 0x0F) | (in.face & 0x0F) << 4);
  r[6] = in.byte6;
  r[7] = in.byte7;
  r[8] = in.l2;
  r[9] = in.r2;
  for (int axis = 0; axis < 3; ++axis) {
    putU16(r, 13 + 2 * axis, static_cast<std::uint16_t>(in.gyro[axis]));
    putU16(r, 19 + 2 * axis, static_cast<std::uint16_t>(in.accel[axis]));
  }
  if (in.adapterNoPad) r[31] |= 0x04;
  r[33] = in.touchPackets;
  // All three packets are written whatever touchPackets says. Their bases are 34, 43 and 52, so
  // the last byte used is 60; byte 0 of each packet stays zero.
  for (int k = 0; k < 3; ++k) {
    const std::size_t base = 34 + 9 * static_cast<std::size_t>(k);
    const PadTouchPacket& p = in.packets[k];
    r[base + 1] = p.id0;
    putTouch(r, base + 2, p.x0, p.y0);
    r[base + 5] = p.id1;
    putTouch(r, base + 6, p.x1, p.y1);
  }
  return r;
}

// A count of zero or less gives an empty vector.
std::vector<std::uint8_t> repeatReports(const std::vector<std::uint8_t>& report, int count) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), report.begin(), report.end());
  return out;
}

std::vector<std::uint8_t> calibrationReport(const PadCalibrationWords& w) {
  const std::int16_t words[18] = {w.gyroBias[0], w.gyroBias[1], w.gyroBias[2], w.gyroXPlus,  w.gyroXMinus,
                                  w.gyroYPlus,   w.gyroYMinus,  w.gyroZPlus,   w.gyroZMinus, w.ratePlus,
                                  w.rateMinus,   w.accelXPlus,  w.accelXMinus, w.accelYPlus, w.accelYMinus,
                                  w.accelZPlus,  w.accelZMinus, w.extra};
  std::vector<std::uint8_t> r(37, 0);
  r[0] = 0x02;
  // The last word starts at 1 + 2 * 17 = 35, so the 18 words exactly fill the 37 bytes.
  for (int i = 0; i < 18; ++i) putU16(r, 1 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(words[i]));
  return r;
}

std::vector<std::uint8_t> firmwareReport(std::uint8_t reportId, std::uint16_t firmwareNumber) {
  std::vector<std::uint8_t> r(49, 0);
  r[0] = reportId;
  // Letters running from 'b' at byte 1 through 'z' and 'a' to 'g' at byte 32.
  for (std::size_t i = 1; i <= 32; ++i) r[i] = static_cast<std::uint8_t>('a' + i % 26);
  putU16(r, 35, firmwareNumber);
  return r;
}

std::vector<std::uint8_t> addressesReport(const std::uint8_t pad[6], const std::uint8_t host[6]) {
  std::vector<std::uint8_t> r(16, 0);
  r[0] = 0x12;
  for (int i = 0; i < 6; ++i) {
    // Both addresses are stored reversed: pad {1, 2, 3, 4, 5, 6} becomes 6, 5, 4, 3, 2, 1 in bytes
    // 1 to 6.
    r[6 - static_cast<std::size_t>(i)] = pad[i];
    r[15 - static_cast<std::size_t>(i)] = host[i];
  }
  return r;
}

std::vector<std::uint8_t> adapterPadReport(std::uint16_t vendor, std::uint16_t product) {
  std::vector<std::uint8_t> r(5, 0);
  r[0] = 0xE3;
  putU16(r, 1, vendor);
  putU16(r, 3, product);
  return r;
}

// The prefix is summed as if it stood before the bytes: '1' followed by "23456789" gives the
// standard CRC-32 check value 0xCBF43926.
std::uint32_t crc32Bitwise(std::uint8_t prefix, const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  auto add = [&crc](std::uint8_t b) {
    crc ^= b;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  };
  add(prefix);
  for (std::size_t i = 0; i < size; ++i) add(bytes[i]);
  return ~crc;
}

// Overwrites the last four bytes and never lengthens the report; one shorter than four bytes is
// left as it is.
void storeCrcTrailer(std::uint8_t prefix, std::vector<std::uint8_t>& report) {
  if (report.size() < 4) return;
  const std::uint32_t crc = crc32Bitwise(prefix, report.data(), report.size() - 4);
  for (int i = 0; i < 4; ++i) report[report.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Recomputes the trailer on a copy. Only the last four bytes can change there, so comparing the
// whole vectors compares the trailers. At least one byte must precede the trailer.
bool crcTrailerMatches(std::uint8_t prefix, const std::vector<std::uint8_t>& report) {
  if (report.size() < 5) return false;
  std::vector<std::uint8_t> copy = report;
  storeCrcTrailer(prefix, copy);
  return copy == report;
}

platform::hid::bus::DeviceSpec padDeviceSpec(const PadDeviceOptions& o) {
  platform::hid::bus::DeviceSpec spec;
  spec.path = o.path;
  spec.attributes = {0x054C, o.product, o.versionNumber};
  const std::uint16_t reportLength = o.longReports ? 78 : 64;
  spec.caps.inputReportLength = reportLength;
  spec.caps.outputReportLength = o.longReports ? 78 : 32;
  spec.caps.featureReportLength = 64;
  spec.featureValueCaps = {kFirmwareMarker, kCalibrationMarker, kAddressesMarker};
  // Adds a capability entry only; report lengths and CRC framing follow longReports, so the two
  // options can be set independently.
  if (o.wireless) spec.featureValueCaps.push_back(kWirelessFirmwareMarker);
  spec.manufacturer = u"Sony Interactive Entertainment";
  spec.product = u"Wireless Controller";
  spec.serialNumber = u"0001";
  static constexpr std::uint8_t kHost[6] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
  std::vector<std::vector<std::uint8_t>> features = {calibrationReport(o.calibration), firmwareReport(0xA3, o.firmware),
                                                     addressesReport(o.address, kHost)};
  for (auto& f : features) {
    // 0xA3 is the CRC prefix for every report here, not just the one with that id. The loop
    // variable is a reference so that the trailer is in place before the copy below.
    if (o.longReports) storeCrcTrailer(0xA3, f);
    spec.featureReports[f[0]] = f;
  }
  return spec;
}

platform::hid::bus::DeviceSpec adapterDeviceSpec(const AdapterDeviceOptions& o) {
  platform::hid::bus::DeviceSpec spec;
  spec.path = o.path;
  spec.attributes = {0x054C, 0x0BA0, o.versionNumber};
  spec.caps.inputReportLength = 64;
  spec.caps.outputReportLength = 32;
  spec.caps.featureReportLength = 64;
  spec.featureValueCaps = {kFirmwareMarker,  kCalibrationMarker, kAdapterFirmwareMarker,
                           kAddressesMarker, kAdapterPadMarker,  kAdapterBlockMarker};
  spec.manufacturer = u"Sony Interactive Entertainment";
  spec.product = u"Wireless Adapter";
  static constexpr std::uint8_t kHost[6] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
  // From o.pad only the calibration, firmware, address and product are used; its longReports and
  // wireless have no effect, and no CRC trailer is stored.
  for (const auto& f : {calibrationReport(o.pad.calibration), firmwareReport(0xA3, o.pad.firmware),
                        firmwareReport(0xE1, o.firmware), addressesReport(o.pad.address, kHost),
                        adapterPadReport(0x054C, o.pad.product)}) {
    spec.featureReports[f[0]] = f;
  }
  return spec;
}

}  // namespace ovn::test
