// Report decoding, identification, markers and CRC framing of the pad
// library.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/hidpad/pad_reports.h"
#include "tests/support/pad_report_writer.h"

namespace {

using namespace ovn::libpad;
using ovn::test::PadInput;
using ovn::test::padInputReport;

PadSample decode(const PadInput& input) {
  const std::vector<std::uint8_t> report = padInputReport(input);
  PadSample sample;
  EXPECT_TRUE(parseInputReport(report.data(), report.size(), false, sample));
  return sample;
}

TEST(PadReports, ShortReportsAndBuffersAreRefused) {
  const std::vector<std::uint8_t> report = padInputReport({});
  PadSample sample;
  sample.buttons = 123;
  EXPECT_FALSE(parseInputReport(report.data(), 63, false, sample));
  EXPECT_EQ(sample.buttons, 0u);
  EXPECT_FALSE(parseInputReport(nullptr, 64, false, sample));

  PadCalibration calibration{};
  const std::vector<std::uint8_t> cal = ovn::test::calibrationReport({});
  EXPECT_FALSE(parseCalibration(calibration, cal.data(), 36));
  EXPECT_TRUE(parseCalibration(calibration, cal.data(), 37));
  PadFirmwareInfo firmware{};
  const std::vector<std::uint8_t> fw = ovn::test::firmwareReport(0xA3, 0x3100);
  EXPECT_FALSE(parseFirmwareInfo(firmware, fw.data(), 48));
  EXPECT_TRUE(parseFirmwareInfo(firmware, fw.data(), 49));
  EXPECT_EQ(firmware.firmwareNumber(), 0x3100);
}

TEST(PadReports, HatValuesGiveTheirDirections) {
  struct Case {
    std::uint8_t hat;
    std::uint32_t bits;
  };
  const Case cases[] = {{0, 0x10}, {1, 0x30}, {2, 0x20}, {3, 0x60}, {4, 0x40}, {5, 0xC0},
                        {6, 0x80}, {7, 0x90}, {8, 0},    {12, 0},   {15, 0}};
  for (const Case& c : cases) {
    PadInput input;
    input.hat = c.hat;
    EXPECT_EQ(decode(input).buttons, c.bits) << "hat " << int(c.hat);
  }
}

TEST(PadReports, ButtonBitsMapToLibraryBits) {
  struct Case {
    int byte;
    int bit;
    std::uint32_t libraryBit;
  };
  const Case cases[] = {
      {5, 4, kButtonSquare}, {5, 5, kButtonCross},   {5, 6, kButtonCircle}, {5, 7, kButtonTriangle},
      {6, 0, kButtonL1},     {6, 1, kButtonR1},      {6, 2, kButtonL2},     {6, 3, kButtonR2},
      {6, 4, kButtonShare},  {6, 5, kButtonOptions}, {6, 6, kButtonL3},     {6, 7, kButtonR3},
      {7, 0, kButtonPs},     {7, 1, kButtonTouchPad},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> report = padInputReport({});
    report[static_cast<std::size_t>(c.byte)] |= static_cast<std::uint8_t>(1 << c.bit);
    PadSample sample;
    ASSERT_TRUE(parseInputReport(report.data(), report.size(), false, sample));
    EXPECT_EQ(sample.buttons, c.libraryBit) << "byte " << c.byte << " bit " << c.bit;
  }
}

TEST(PadReports, FieldsAreCopiedAndTheLongFormReadsTwoBytesLater) {
  PadInput input;
  input.leftX = 1;
  input.leftY = 2;
  input.rightX = 3;
  input.rightY = 4;
  input.l2 = 200;
  input.r2 = 100;
  input.byte7 = 0x5 << 2;
  input.gyro[0] = -300;
  input.gyro[2] = 7;
  input.accel[1] = 8192;
  std::vector<std::uint8_t> report = padInputReport(input);
  report[10] = 0x34;
  report[11] = 0x12;
  report[12] = 0x99;
  report[30] = 0xFF;
  PadSample s;
  ASSERT_TRUE(parseInputReport(report.data(), report.size(), false, s));
  EXPECT_EQ(s.leftX, 1);
  EXPECT_EQ(s.rightY, 4);
  EXPECT_EQ(s.l2, 200);
  EXPECT_EQ(s.r2, 100);
  EXPECT_EQ(s.counter, 5);
  EXPECT_EQ(s.status, 0x7F);
  EXPECT_EQ(s.deviceTime, 0x1234);
  EXPECT_EQ(s.byte12, 0x99);
  EXPECT_EQ(s.gyro[0], -300);
  EXPECT_EQ(s.gyro[2], 7);
  EXPECT_EQ(s.accel[1], 8192);

  std::vector<std::uint8_t> longForm(report.size(), 0xEE);
  std::copy(report.begin(), report.end() - 2, longForm.begin() + 2);
  PadSample l;
  ASSERT_TRUE(parseInputReport(longForm.data(), longForm.size(), true, l));
  EXPECT_EQ(l.leftX, 1);
  EXPECT_EQ(l.gyro[0], -300);
  EXPECT_EQ(l.deviceTime, 0x1234);
}

TEST(PadReports, TouchPacketIsChosenByCount) {
  PadInput input;
  for (int k = 0; k < 3; ++k) {
    input.packets[k] = {static_cast<std::uint8_t>(10 + k), static_cast<std::uint8_t>(0x80 | (20 + k)),
                        static_cast<std::uint16_t>(100 * (k + 1)), static_cast<std::uint16_t>(4095 - k),
                        static_cast<std::uint16_t>(0xABC), static_cast<std::uint16_t>(0x123 + k)};
  }
  struct Case {
    std::uint8_t count;
    int packet;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {255, 0}};
  for (const Case& c : cases) {
    input.touchPackets = c.count;
    const PadSample s = decode(input);
    const ovn::test::PadTouchPacket& p = input.packets[c.packet];
    EXPECT_EQ(s.touch0, p.id0) << "count " << int(c.count);
    EXPECT_EQ(s.touch1, p.id1);
    EXPECT_EQ(s.touch0X, p.x0);
    EXPECT_EQ(s.touch0Y, p.y0);
    EXPECT_EQ(s.touch1X, p.x1);
    EXPECT_EQ(s.touch1Y, p.y1);
  }
}

TEST(PadReports, VersionValuesAndDeviceTests) {
  struct Case {
    std::uint16_t number;
    std::int32_t value;
    bool pad;
  };
  const Case cases[] = {{0x0100, 100, true}, {0x0023, 23, true}, {0x0022, 22, false},
                        {0x00FF, 99, true},  {0xFFFF, 9999, true}, {0x0000, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(versionValue(c.number), c.value) << std::hex << c.number;
    EXPECT_EQ(isPad(kSonyVendor, kPadProduct, versionValue(c.number)), c.pad) << std::hex << c.number;
  }
  EXPECT_TRUE(isPad(kSonyVendor, kPadProduct2, 23));
  EXPECT_FALSE(isPad(kSonyVendor, kAdapterProduct, 100));
  EXPECT_FALSE(isPad(0x046D, kPadProduct, 100));
  EXPECT_TRUE(isAdapter(kSonyVendor, kAdapterProduct));
  EXPECT_FALSE(isAdapter(kSonyVendor, kPadProduct));

  EXPECT_EQ(versionNumberOf(23), 0x0023);
  EXPECT_EQ(versionNumberOf(9999), 0x9999);
  EXPECT_EQ(versionNumberOf(0), 0);
  EXPECT_EQ(versionNumberOf(10000), 0);
  EXPECT_EQ(versionNumberOf(-5), 0);

  EXPECT_EQ(classifyPadVersion(kSonyVendor, kPadProduct2, 0x3000), 0x3000u);
  EXPECT_EQ(classifyPadVersion(kSonyVendor, kPadProduct2, 0x6123), 0x6001u);
  EXPECT_EQ(classifyPadVersion(kSonyVendor, kPadProduct2, 0x9FFF), 0x9000u);
  EXPECT_EQ(classifyPadVersion(kSonyVendor, kPadProduct2, 0x2FFF), 0u);
  EXPECT_EQ(classifyPadVersion(kSonyVendor, kPadProduct, 0x6000), 0u);
}

TEST(PadReports, CrcFramingMatchesTheStandardCrc) {
  // The prefix alone over an empty body is the CRC-32 of that one byte.
  const std::uint8_t trailerOnly[4] = {};
  EXPECT_EQ(crc32WithPrefix(0x53, trailerOnly, 4), 0x2060EFC3u);
  EXPECT_EQ(ovn::test::crc32Bitwise(0x53, nullptr, 0), 0x2060EFC3u);
  // The check value of the standard CRC-32.
  EXPECT_EQ(ovn::test::crc32Bitwise('1', reinterpret_cast<const std::uint8_t*>("23456789"), 8), 0xCBF43926u);

  std::vector<std::uint8_t> report = ovn::test::firmwareReport(0xA3, 0x3100);
  EXPECT_EQ(crc32WithPrefix(0xA3, report.data(), report.size()),
            ovn::test::crc32Bitwise(0xA3, report.data(), report.size() - 4));
  storeCrc32(0xA3, report.data(), report.size());
  EXPECT_TRUE(ovn::test::crcTrailerMatches(0xA3, report));
  EXPECT_FALSE(crc32Mismatch(0xA3, report.data(), report.size()));
  EXPECT_TRUE(crc32Mismatch(0x53, report.data(), report.size()));
  report[10] ^= 1;
  EXPECT_TRUE(crc32Mismatch(0xA3, report.data(), report.size()));
  EXPECT_TRUE(crc32Mismatch(0xA3, report.data(), 4));
}

TEST(PadReports, MarkersNeedEveryField) {
  using platform::hid::ValueCaps;
  const ValueCaps caps[] = {{0xFF80, 0x43, 48, 0xA3}, {0xFF80, 0x57, 16, 0x99}, {0xFF00, 0x24, 35, 0x02}};
  EXPECT_TRUE(hasMarker(caps, 3, PadMarker::kFirmware));
  EXPECT_TRUE(hasMarker(caps, 3, PadMarker::kAdapterBlock));  // any report ID
  EXPECT_FALSE(hasMarker(caps, 3, PadMarker::kCalibration));  // report count 35
  EXPECT_FALSE(hasMarker(caps, 1, PadMarker::kAdapterBlock));  // beyond the count given
  EXPECT_FALSE(hasMarker(nullptr, 3, PadMarker::kFirmware));
}

TEST(PadReports, OutputReportsAndTheirLongForm) {
  std::uint8_t report[kOutputReportSize];
  buildLightReport(report, 1, 2, 3);
  const std::vector<std::uint8_t> light(report, report + kOutputReportSize);
  std::vector<std::uint8_t> expected(32, 0);
  expected[0] = 0x05;
  expected[1] = 0x02;
  expected[6] = 1;
  expected[7] = 2;
  expected[8] = 3;
  EXPECT_EQ(light, expected);
  buildCloseReport(report);
  EXPECT_EQ(report[1], 0);
  EXPECT_EQ(report[2], 3);

  std::vector<std::uint8_t> framed(80, 0xEE);
  EXPECT_FALSE(frameLongOutputReport(light.data(), framed.data(), 77));
  ASSERT_TRUE(frameLongOutputReport(light.data(), framed.data(), framed.size()));
  EXPECT_EQ(framed[0], 0x11);
  EXPECT_EQ(framed[1], 0xC0);
  EXPECT_EQ(framed[3], 0x02);  // report byte 1
  EXPECT_EQ(framed[8], 1);     // report byte 6
  const std::vector<std::uint8_t> first78(framed.begin(), framed.begin() + 78);
  EXPECT_TRUE(ovn::test::crcTrailerMatches(0xA2, first78));
  EXPECT_EQ(framed[78], 0);
}

TEST(PadReports, BitReaderAndRoundedMap) {
  const std::uint8_t bytes[] = {0xBC, 0xFA, 0x12};
  EXPECT_EQ(readBits(bytes, 0, 12, false), 0xABCu);
  EXPECT_EQ(readBits(bytes, 12, 12, false), 0x12Fu);
  EXPECT_EQ(readBits(bytes, 0, 12, true), 0xFFFFFABCu);
  EXPECT_EQ(readBits(bytes, 4, 4, false), 0xBu);
  EXPECT_EQ(readBits(bytes, 0, 0, false), 0u);

  EXPECT_EQ(mapRounded(5, 0, 10, 0, 100), 50);
  EXPECT_EQ(mapRounded(-5, 0, 10, 0, 100), 0);
  EXPECT_EQ(mapRounded(50, 0, 10, 0, 100), 100);
  EXPECT_EQ(mapRounded(1, 0, 3, 0, 10), 3);  // (1 + 10) / 3
  EXPECT_EQ(mapRounded(7, 7, 7, 0, 10), 0);  // span 1
  EXPECT_EQ(mapRounded(0x7FFFFFFF, 0, 0x7FFFFFFF, 0, 0x7FFFFFFF), 0x7FFFFFFF);
}

}  // namespace
