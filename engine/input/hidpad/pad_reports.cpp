/*
 * Turns raw pad and adapter reports into structs and builds the output reports, working only on
 * the caller's buffers and constant tables. Each parser checks for a null or short report before
 * it reads any byte. The input decoder uses the little-endian word readers for motion and time,
 * and readBits for the packed touch coordinates. A long output report takes two steps: a builder
 * fills the 32-byte short form, then frameLongOutputReport wraps it and stores the checksum last,
 * since that covers the bytes before it.
 */
#include "engine/input/hidpad/pad_reports.h"

#include <array>
#include <cstring>

namespace ovn::libpad {
namespace {

// Direction bits of hat values 0..7.
constexpr std::uint32_t kHatBits[8] = {
    kButtonUp, kButtonUp | kButtonRight, kButtonRight, kButtonRight | kButtonDown,
    kButtonDown, kButtonDown | kButtonLeft, kButtonLeft, kButtonLeft | kButtonUp,
};
// Library bits of byte 5 bits 4..7, byte 6 bits 0..7 and byte 7 bits 0..1.
constexpr std::uint32_t kByte5Bits[4] = {kButtonSquare, kButtonCross, kButtonCircle, kButtonTriangle};
constexpr std::uint32_t kByte6Bits[8] = {kButtonL1, kButtonR1, kButtonL2, kButtonR2,
                                         kButtonShare, kButtonOptions, kButtonL3, kButtonR3};
constexpr std::uint32_t kByte7Bits[2] = {kButtonPs, kButtonTouchPad};

// Entry i is the remainder of byte value i after eight reflected shift-and-xor steps, so
// crc32WithPrefix handles a whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int16_t i16At(const std::uint8_t* p) { return static_cast<std::int16_t>(u16At(p)); }

// What a value capability must show to count as a marker. reportCount leaves out the report ID: 48
// here goes with the 49 bytes of kFirmwareLength.
struct MarkerSpec {
  std::uint16_t usagePage;
  std::uint16_t usage;
  std::uint16_t reportCount;
  std::int32_t reportId;  // -1: any
};
// hasMarker indexes this table with the PadMarker value, so the rows must stay in the enum's
// order. Three rows share usage 57h and are told apart by count and report ID.
constexpr MarkerSpec kMarkers[] = {
    {0xFF80, 0x43, 48, 0xA3},  // firmware
    {0xFF00, 0x24, 36, 0x02},  // calibration
    {0xFF80, 0x57, 48, 0xE1},  // adapter firmware
    {0xFF02, 0x21, 15, 0x12},  // addresses
    {0xFF80, 0x57, 4, 0xE3},   // adapter pad
    {0xFF80, 0x57, 16, -1},    // adapter block
    {0xFF04, 0x27, 52, 0x06},  // wireless firmware
};

}  // namespace

// out is cleared before the length check, its timestamp included, so a caller must stamp the
// sample after this call.
bool parseInputReport(const std::uint8_t* report, std::size_t length, bool longForm, PadSample& out) {
  std::memset(&out, 0, sizeof(out));
  if (!report || length < kInputReportSize) return false;
  // The long form has a 3-byte header where the short one has the report ID.
  const std::uint8_t* r = report + (longForm ? 2 : 0);

  // Hat values 8 to 15 give no direction; the test on bit 3 also keeps the index inside the
  // eight-entry table.
  const std::uint8_t hat = r[5] & 0x0F;
  if (!(hat & 0x08)) out.buttons |= kHatBits[hat];
  for (int bit = 0; bit < 4; ++bit) {
    if (r[5] & (0x10 << bit)) out.buttons |= kByte5Bits[bit];
  }
  for (int bit = 0; bit < 8; ++bit) {
    if (r[6] & (1 << bit)) out.buttons |= kByte6Bits[bit];
  }
  for (int bit = 0; bit < 2; ++bit) {
    if (r[7] & (1 << bit)) out.buttons |= kByte7Bits[bit];
  }

  out.leftX = r[1];
  out.leftY = r[2];
  out.rightX = r[3];
  out.rightY = r[4];
  out.l2 = r[8];
  out.r2 = r[9];
  out.counter = static_cast<std::uint8_t>(r[7] >> 2);
  out.status = r[30] & 0x7F;
  out.deviceTime = u16At(r + 10);
  out.byte12 = r[12];
  for (int axis = 0; axis < 3; ++axis) {
    out.gyro[axis] = i16At(r + 13 + 2 * axis);
    out.accel[axis] = i16At(r + 19 + 2 * axis);
  }

  // Packet 2 or 3 when the report says so; packet 1 for every other count.
  const std::uint8_t packets = r[33];
  // Packets are 9 bytes apart, so count 3 selects offset 34 + 18 = 52. The last byte read is then
  // t[8], at 60, or at 62 in the long form, still inside the 64 bytes checked above. A count of 4
  // taken as it stands would run past them.
  const std::size_t packet = (packets == 2 || packets == 3) ? packets : 1;
  const std::uint8_t* t = r + 34 + 9 * (packet - 1);
  out.touch0 = t[1];
  // Two 12-bit coordinates share three bytes: 34h 12h 56h gives X = 234h and Y = 561h.
  out.touch0X = static_cast<std::uint16_t>(readBits(t + 2, 0, 12, false));
  out.touch0Y = static_cast<std::uint16_t>(readBits(t + 2, 12, 12, false));
  out.touch1 = t[5];
  out.touch1X = static_cast<std::uint16_t>(readBits(t + 6, 0, 12, false));
  out.touch1Y = static_cast<std::uint16_t>(readBits(t + 6, 12, 12, false));
  return true;
}

bool parseCalibration(PadCalibration& out, const std::uint8_t* report, std::size_t length) {
  if (!report || length < kCalibrationLength) return false;
  std::int16_t words[18];
  // The block copy below works only while PadCalibration is 18 words in the report's order; the
  // assertion catches a change of size but not of order.
  for (int i = 0; i < 18; ++i) words[i] = i16At(report + 1 + 2 * i);
  static_assert(sizeof(PadCalibration) == sizeof(words));
  std::memcpy(&out, words, sizeof(words));
  return true;
}

bool parseFirmwareInfo(PadFirmwareInfo& out, const std::uint8_t* report, std::size_t length) {
  if (!report || length < kFirmwareLength) return false;
  std::memcpy(out.block, report + 1, sizeof(out.block));
  return true;
}

// The prefix is hashed as if it were a byte in front of the buffer, though it is not stored there.
// The last 4 bytes are left out because they are the trailer, so storing and checking can pass the
// same length.
std::uint32_t crc32WithPrefix(std::uint8_t prefix, const std::uint8_t* buffer, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  crc = kCrcTable[(crc ^ prefix) & 0xFF] ^ (crc >> 8);
  const std::size_t body = length >= 4 ? length - 4 : 0;
  for (std::size_t i = 0; i < body; ++i) crc = kCrcTable[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

bool crc32Mismatch(std::uint8_t prefix, const std::uint8_t* buffer, std::size_t length) {
  if (!buffer || length < 5) return true;
  const std::uint8_t* t = buffer + length - 4;
  const std::uint32_t stored = static_cast<std::uint32_t>(t[0] | t[1] << 8 | t[2] << 16) | std::uint32_t{t[3]} << 24;
  return stored != crc32WithPrefix(prefix, buffer, length);
}

void storeCrc32(std::uint8_t prefix, std::uint8_t* buffer, std::size_t length) {
  if (!buffer || length < 4) return;
  const std::uint32_t crc = crc32WithPrefix(prefix, buffer, length);
  for (int i = 0; i < 4; ++i) buffer[length - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

std::int32_t versionValue(std::uint16_t versionNumber) {
  std::int32_t value = 0;
  // Goes from the highest digit down: 1A05h gives 1, 9, 0, 5 and so 1905.
  for (int shift = 12; shift >= 0; shift -= 4) {
    const std::int32_t digit = (versionNumber >> shift) & 0xF;
    value = value * 10 + (digit > 9 ? 9 : digit);
  }
  return value;
}

std::uint16_t versionNumberOf(std::int32_t value) {
  if (value < 1 || value > 9999) return 0;
  std::uint16_t bcd = 0;
  for (int shift = 0; shift <= 12; shift += 4) {
    bcd = static_cast<std::uint16_t>(bcd | (value % 10) << shift);
    value /= 10;
  }
  return bcd;
}

bool isPad(std::uint16_t vendor, std::uint16_t product, std::int32_t version) {
  return vendor == kSonyVendor && (product == kPadProduct || product == kPadProduct2) && version >= 23;
}

bool isAdapter(std::uint16_t vendor, std::uint16_t product) {
  return vendor == kSonyVendor && product == kAdapterProduct;
}

std::uint32_t classifyPadVersion(std::uint16_t vendor, std::uint16_t product, std::uint16_t versionNumber) {
  if (vendor != kSonyVendor || product != kPadProduct2 || versionNumber < 0x3000) return 0;
  // 6100h has top nibble 6, which is not in the plain list, and gives 6001h; 3100h gives 3000h.
  const std::uint32_t top = versionNumber >> 12;
  const bool plain = top == 3 || top == 4 || top == 5 || top == 8 || top == 9;
  return top * 0x1000 + (plain ? 0 : 1);
}

std::uint32_t readBits(const std::uint8_t* bytes, std::size_t bitOffset, std::uint32_t n, bool signExtend) {
  if (n == 0 || n > 32) return 0;
  // Only the bytes that hold the bits are read (at most five).
  const std::uint8_t* first = bytes + (bitOffset >> 3);
  const std::uint32_t shift = bitOffset & 7;
  // A 32-bit field that starts at bit 7 spans 39 bits, hence the 64-bit window. Twelve bits at
  // offset 12 have shift 4 and need (4 + 12 + 7) / 8 = 2 bytes.
  const std::uint32_t count = (shift + n + 7) / 8;
  std::uint64_t window = 0;
  for (std::uint32_t i = 0; i < count; ++i) window |= std::uint64_t{first[i]} << (8 * i);
  std::uint32_t value = static_cast<std::uint32_t>((window >> shift) & ((std::uint64_t{1} << n) - 1));
  // Four bits read as Ch become FFFFFFFCh. With n = 32 there is nothing left to fill, and a shift
  // by 32 would be undefined.
  if (signExtend && n < 32 && (value & (1u << (n - 1)))) value |= ~0u << n;
  return value;
}

std::int32_t mapRounded(std::int32_t value, std::int32_t lo, std::int32_t hi, std::int32_t outLo, std::int32_t outHi) {
  if (value > hi) value = hi;
  if (value < lo) value = lo;
  // 64-bit intermediates: the same results wherever the 32-bit form does
  // not overflow, and no undefined overflow where it would.
  std::int64_t span = std::int64_t{hi} - lo;
  if (span == 0) span = 1;
  // Half the span is added so that the division rounds: 127 from 0..255 onto 0..100 gives (127 +
  // 12700) / 255 = 50, where plain division would give 49.
  const std::int64_t scaled = span / 2 + (std::int64_t{outHi} - outLo) * (std::int64_t{value} - lo);
  return static_cast<std::int32_t>(outLo + scaled / span);
}

bool hasMarker(const platform::hid::ValueCaps* caps, std::size_t count, PadMarker marker) {
  const MarkerSpec& m = kMarkers[static_cast<std::size_t>(marker)];
  for (std::size_t i = 0; caps && i < count; ++i) {
    const platform::hid::ValueCaps& c = caps[i];
    if (c.usagePage == m.usagePage && c.usage == m.usage && c.reportCount == m.reportCount &&
        (m.reportId < 0 || c.reportId == m.reportId)) {
      return true;
    }
  }
  return false;
}

void buildVibrationOff(std::uint8_t report[kOutputReportSize]) {
  std::memset(report, 0, kOutputReportSize);
  report[0] = 0x05;
  report[1] = 0x01;
}

void buildCloseReport(std::uint8_t report[kOutputReportSize]) {
  std::memset(report, 0, kOutputReportSize);
  report[0] = 0x05;
  report[2] = 0x03;
}

void buildLightReport(std::uint8_t report[kOutputReportSize], std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::memset(report, 0, kOutputReportSize);
  report[0] = 0x05;
  report[1] = 0x02;
  report[6] = r;
  report[7] = g;
  report[8] = b;
}

bool frameLongOutputReport(const std::uint8_t report[kOutputReportSize], std::uint8_t* out, std::size_t length) {
  if (length < kLongOutputReportSize) return false;
  std::memset(out, 0, length);
  out[0] = 0x11;
  out[1] = 0xC0;
  out[2] = 0x00;
  // The short form's report ID is dropped, so its byte 1 lands at byte 3. The CRC goes to the end
  // of the 78-byte frame even when length is larger.
  std::memcpy(out + 3, report + 1, kOutputReportSize - 1);
  storeCrc32(kCrcOutput, out, kLongOutputReportSize);
  return true;
}

}  // namespace ovn::libpad
