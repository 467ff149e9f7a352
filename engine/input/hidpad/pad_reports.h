#pragma once
// The bytes the HID pad library reads from and writes to DUALSHOCK 4 pads
// and the wireless adapter: input report 01h, output report 05h, the feature
// reports, the feature-capability markers that identify a device's report
// set, the CRC framing of long reports, and their decoders. No state, no
// threads.
//
// Byte order is little-endian; offsets count from the report ID.

#include <cstddef>
#include <cstdint>

#include "platform/hid/hid.h"

namespace ovn::libpad {

constexpr std::uint16_t kSonyVendor = 0x054C;
constexpr std::uint16_t kPadProduct = 0x05C4;
constexpr std::uint16_t kPadProduct2 = 0x09CC;
constexpr std::uint16_t kAdapterProduct = 0x0BA0;

constexpr std::size_t kInputReportSize = 64;
constexpr std::size_t kOutputReportSize = 32;
// Reports longer than these use the CRC-framed form.
constexpr std::size_t kLongOutputReportSize = 78;

// Feature report IDs and lengths (report ID included).
enum FeatureReport : std::uint8_t {
  kFeatureCalibration = 0x02,     // get, 37
  kFeatureAddresses = 0x12,       // get, 16
  kFeaturePairing = 0x13,         // set, 23
  kFeatureRelease = 0x14,         // set, 17
  kFeatureFirmware = 0xA3,        // get, 49
  kFeatureAdapterValue = 0xE0,    // set, 3
  kFeatureAdapterFirmware = 0xE1, // get, 49
  kFeatureAdapterRelease = 0xE2,  // set, 17
  kFeatureAdapterPad = 0xE3,      // get, 5
  kFeatureLongRelease = 0x08,     // set, 48 (long-report devices)
};
constexpr std::uint32_t kCalibrationLength = 37;
constexpr std::uint32_t kAddressesLength = 16;
constexpr std::uint32_t kPairingLength = 23;
constexpr std::uint32_t kReleaseLength = 17;
constexpr std::uint32_t kFirmwareLength = 49;
constexpr std::uint32_t kAdapterValueLength = 3;
constexpr std::uint32_t kAdapterPadLength = 5;
constexpr std::uint32_t kLongReleaseLength = 48;

// CRC prefixes of the long forms.
constexpr std::uint8_t kCrcFeatureSet = 0x53;
constexpr std::uint8_t kCrcFeatureGet = 0xA3;
constexpr std::uint8_t kCrcOutput = 0xA2;

// Button bits of the library (also those of LibpadState).
enum PadButton : std::uint32_t {
  kButtonShare = 0x1,
  kButtonL3 = 0x2,
  kButtonR3 = 0x4,
  kButtonOptions = 0x8,
  kButtonUp = 0x10,
  kButtonRight = 0x20,
  kButtonDown = 0x40,
  kButtonLeft = 0x80,
  kButtonL2 = 0x100,
  kButtonR2 = 0x200,
  kButtonL1 = 0x400,
  kButtonR1 = 0x800,
  kButtonTriangle = 0x1000,
  kButtonCircle = 0x2000,
  kButtonCross = 0x4000,
  kButtonSquare = 0x8000,
  kButtonPs = 0x10000,
  kButtonTouchPad = 0x100000,
};
// The system buttons the read operations hide unless told otherwise.
constexpr std::uint32_t kSystemButtons = kButtonShare | kButtonPs;

// One decoded input report.
struct PadSample {
  std::uint64_t timestamp;  // host time in microseconds, set by the reader
  std::uint8_t counter;     // byte 7 >> 2
  std::uint8_t status;      // byte 30 & 7Fh
  std::uint32_t buttons;
  std::uint8_t leftX, leftY, rightX, rightY;
  std::uint8_t l2, r2;
  std::uint16_t deviceTime;
  std::uint8_t byte12;
  std::int16_t gyro[3];
  std::int16_t accel[3];
  std::uint8_t reserved;
  std::uint8_t touch0, touch1;  // touch id bytes; bit 7 set = not touching
  std::uint16_t touch0X, touch0Y, touch1X, touch1Y;
};

// Feature report 02h: 18 signed words in this order.
struct PadCalibration {
  std::int16_t gyroBias[3];
  std::int16_t gyroXPlus, gyroXMinus;
  std::int16_t gyroYPlus, gyroYMinus;
  std::int16_t gyroZPlus, gyroZMinus;
  std::int16_t ratePlus, rateMinus;  // degrees per second
  std::int16_t accelXPlus, accelXMinus;
  std::int16_t accelYPlus, accelYMinus;
  std::int16_t accelZPlus, accelZMinus;
  std::int16_t extra;
};

// Bytes 1..48 of feature report A3h (pad) or E1h (adapter).
struct PadFirmwareInfo {
  static constexpr std::size_t kFirmwareOffset = 34;
  std::uint8_t block[48];
  // The firmware number compared with 3100h by the readers and 2250h by
  // the port table.
  std::uint16_t firmwareNumber() const {
    return static_cast<std::uint16_t>(block[kFirmwareOffset] | block[kFirmwareOffset + 1] << 8);
  }
};

// Decodes one report into out (zero-filled first). longForm: every field
// sits 2 bytes later. False, with out zeroed, when fewer than 64 bytes are
// given.
bool parseInputReport(const std::uint8_t* report, std::size_t length, bool longForm, PadSample& out);
// False when fewer than 37 bytes are given (out untouched).
bool parseCalibration(PadCalibration& out, const std::uint8_t* report, std::size_t length);
// False when fewer than 49 bytes are given (out untouched).
bool parseFirmwareInfo(PadFirmwareInfo& out, const std::uint8_t* report, std::size_t length);

// Standard reflected CRC-32 (EDB88320h) over prefix, then length - 4 bytes
// of buffer (the report without its trailer). length < 4: over the prefix.
std::uint32_t crc32WithPrefix(std::uint8_t prefix, const std::uint8_t* buffer, std::size_t length);
// True when the little-endian trailer in the last 4 bytes does not match
// (and for buffers shorter than 5 bytes).
bool crc32Mismatch(std::uint8_t prefix, const std::uint8_t* buffer, std::size_t length);
// Writes the trailer into the last 4 bytes (length >= 4).
void storeCrc32(std::uint8_t prefix, std::uint8_t* buffer, std::size_t length);

// Version value: four BCD digits read as a decimal number, a nibble above 9
// counting as 9. The twin turns 1..9999 into BCD, anything else into 0.
std::int32_t versionValue(std::uint16_t versionNumber);
std::uint16_t versionNumberOf(std::int32_t value);
bool isPad(std::uint16_t vendor, std::uint16_t product, std::int32_t version);
bool isAdapter(std::uint16_t vendor, std::uint16_t product);
// Product 09CCh from version number 3000h: the number's top nibble times
// 1000h, plus 1 unless that nibble is 3, 4, 5, 8 or 9; otherwise 0.
std::uint32_t classifyPadVersion(std::uint16_t vendor, std::uint16_t product, std::uint16_t versionNumber);

// n bits (n <= 32) from a bit offset, least significant first; signExtend
// copies the last bit read into the higher bits.
std::uint32_t readBits(const std::uint8_t* bytes, std::size_t bitOffset, std::uint32_t n, bool signExtend);
// Clamps value to [lo, hi] and maps it onto [outLo, outHi], rounding, in
// 32-bit integer arithmetic.
std::int32_t mapRounded(std::int32_t value, std::int32_t lo, std::int32_t hi, std::int32_t outLo, std::int32_t outHi);

// Feature-capability markers that identify a device's report set.
enum class PadMarker : std::uint8_t {
  kFirmware,
  kCalibration,
  kAdapterFirmware,
  kAddresses,
  kAdapterPad,
  kAdapterBlock,
  kWirelessFirmware,
};
bool hasMarker(const platform::hid::ValueCaps* caps, std::size_t count, PadMarker marker);

// Output report 05h builders (32 bytes, zero-filled first).
void buildVibrationOff(std::uint8_t report[kOutputReportSize]);
void buildCloseReport(std::uint8_t report[kOutputReportSize]);
void buildLightReport(std::uint8_t report[kOutputReportSize], std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The framed output report of a long-report device: 11h, C0h, 00h, bytes
// 1..31 of report, zeros, CRC at 74..77. out has length bytes (>= 78).
bool frameLongOutputReport(const std::uint8_t report[kOutputReportSize], std::uint8_t* out, std::size_t length);

}  // namespace ovn::libpad
