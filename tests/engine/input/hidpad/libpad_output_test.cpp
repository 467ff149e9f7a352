// Output reports: the two slots per port with one report on its way, the
// light colour of ports without a pad, volumes, the vibration time-out,
// the close report and the framed reports of long-report devices.

#include "engine/input/hidpad/pad_output.h"
#include "tests/engine/input/hidpad/libpad_fixture.h"

namespace {

using namespace libpad_test;
using namespace ovn;

std::vector<std::uint8_t> outputReport(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
  std::vector<std::uint8_t> r(32, 0);
  r[0] = 0x05;
  for (const auto& [at, value] : bytes) r[static_cast<std::size_t>(at)] = value;
  return r;
}

class OutputTest : public CablePadTest {
protected:
  // Writes wait until released, so that changes meet a report on its way.
  void holdWrites() {
    bus::clearRecords(pad_);
    bus::Faults hold;
    hold.holdWrites = true;
    bus::setFaults(hold);
  }
  void releaseWrites() {
    ASSERT_TRUE(eventually([] { return bus::heldWrites() == 1; }));
    bus::setFaults({});
    ASSERT_TRUE(waitOutputIdle(handle_));
  }
};

TEST_F(OutputTest, ChangesMetByAReportOnItsWayMergeIntoOneFollowUp) {
  bindPad();
  holdWrites();
  const std::uint8_t first[2] = {10, 20}, second[2] = {30, 40}, third[2] = {50, 60};
  EXPECT_EQ(Libpad_SetVibration(handle_, first), 0);
  EXPECT_EQ(Libpad_SetVibration(handle_, second), 0);
  EXPECT_EQ(Libpad_SetVibration(handle_, third), 0);
  releaseWrites();
  EXPECT_EQ(written(pad_), (Reports{outputReport({{1, 0x01}, {4, 20}, {5, 10}}),
                                        outputReport({{1, 0x01}, {4, 60}, {5, 50}})}));

  // A colour change after a vibration carries only its own flag and bytes.
  holdWrites();
  EXPECT_EQ(Libpad_SetVibration(handle_, first), 0);
  EXPECT_EQ(Libpad_SetLightBar(handle_, 100, 0, 0), 0);
  releaseWrites();
  ASSERT_EQ(written(pad_).size(), 2u);
  EXPECT_EQ(written(pad_)[1], outputReport({{1, 0x02}, {6, 100}}));
}

TEST_F(OutputTest, FailedWritesStillLetTheNextReportGo) {
  bindPad();
  holdWrites();
  const std::uint8_t on[2] = {1, 1}, off[2] = {0, 0};
  EXPECT_EQ(Libpad_SetVibration(handle_, on), 0);
  EXPECT_EQ(Libpad_SetVibration(handle_, off), 0);
  bus::DeviceFaults failing;
  failing.failWrite = true;
  bus::setDeviceFaults(pad_, failing);
  releaseWrites();
  EXPECT_TRUE(written(pad_).empty());
  bus::setDeviceFaults(pad_, {});
  EXPECT_EQ(Libpad_SetVibration(handle_, on), 0);
  ASSERT_TRUE(waitOutputIdle(handle_));
  EXPECT_EQ(written(pad_).size(), 1u);
}

TEST_F(LibpadTest, LightColourSetWithoutPadGoesOutWhenOneBinds) {
  start();
  const std::int32_t h = open(2);
  EXPECT_EQ(Libpad_SetLightBar(h, 100, 50, 0), 0);
  const bus::DeviceId pad = plugPad();
  nextPass();
  ASSERT_TRUE(waitBound(h));
  EXPECT_EQ(written(pad), (Reports{outputReport({{1, 0x01}}), outputReport({{1, 0x02}, {6, 100}, {7, 50}})}));
  EXPECT_EQ(Libpad_ResetLightBar(h), 0);  // port 2's red
  ASSERT_TRUE(waitOutputIdle(h));
  EXPECT_EQ(written(pad).back(), outputReport({{1, 0x02}, {6, 64}}));
}

TEST_F(OutputTest, VolumesComeFromTheirCurves) {
  EXPECT_EQ(libpad::kVolumeCurveA[1], 8);
  EXPECT_EQ(libpad::kVolumeCurveA[127], 73);
  EXPECT_EQ(libpad::kVolumeCurveB[7], 42);
  EXPECT_EQ(libpad::kVolumeCurveB[127], 79);
  EXPECT_EQ(libpad::kVolumeCurveC[2], 25);
  EXPECT_EQ(libpad::kVolumeCurveC[127], 64);
  for (int i = 1; i < 128; ++i) EXPECT_GE(libpad::kVolumeCurveA[i], libpad::kVolumeCurveA[i - 1]);

  bindPad();
  bus::clearRecords(pad_);
  {
    thread::ScopedLock lock(libpad::library().portLock);
    const std::uint8_t levels[4] = {127, 255, 9, 200};  // 200 reads as 127
    EXPECT_EQ(libpad::setPortVolumes(libpad::ports()[recordOf(handle_)], levels), 0);
  }
  ASSERT_TRUE(waitOutputIdle(handle_));
  EXPECT_EQ(written(pad_), (Reports{outputReport({{1, 0xC0}, {21, 64}, {22, 79}})}));
}

TEST_F(OutputTest, VibrationRunningOverFiveSecondsIsStoppedByTheCheck) {
  bindPad();
  const std::uint8_t on[2] = {200, 0};
  EXPECT_EQ(Libpad_SetVibration(handle_, on), 0);
  ASSERT_TRUE(waitOutputIdle(handle_));
  bus::clearRecords(pad_);
  const std::int32_t deviceId = portView(recordOf(handle_)).deviceId;
  bus::advanceClock(5000 * kMs);
  libpad::checkVibrationTimeout(deviceId);  // exactly 5 s: not yet
  ASSERT_TRUE(waitOutputIdle(handle_));
  EXPECT_TRUE(written(pad_).empty());
  bus::advanceClock(1 * kMs);
  libpad::checkVibrationTimeout(deviceId);
  ASSERT_TRUE(waitOutputIdle(handle_));
  EXPECT_EQ(written(pad_), (Reports{outputReport({{1, 0x01}})}));
  libpad::checkVibrationTimeout(deviceId);  // stopped: nothing more
  ASSERT_TRUE(waitOutputIdle(handle_));
  EXPECT_EQ(written(pad_).size(), 1u);
}

TEST_F(OutputTest, CloseAndEndSendTheCloseReport) {
  bindPad();
  const std::vector<std::uint8_t> closing = outputReport({{2, 0x03}});
  close(handle_);
  EXPECT_EQ(written(pad_).back(), closing);
  handle_ = open(1);  // takes the record with the pad again at once
  EXPECT_EQ(written(pad_).back(), outputReport({{1, 0x02}, {8, 64}}));
  close(handle_);
  bus::clearRecords(pad_);
  Libpad_End();  // to every bound pad, opened or not
  EXPECT_EQ(written(pad_).back(), closing);
  EXPECT_EQ(bus::stats(pad_).openHandles, 0u);
}

TEST_F(CablePadTest, LongReportDeviceFramesItsReportsWithCrc) {
  ovn::test::PadDeviceOptions options;
  options.longReports = true;
  bindPad(options);
  const auto features = written(pad_, bus::RecordKind::kSetFeature);
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].size(), 48u);
  EXPECT_EQ(features[0][0], 0x08);
  EXPECT_EQ(features[0][1], 2);
  EXPECT_TRUE(ovn::test::crcTrailerMatches(0x53, features[0]));

  const auto writes = written(pad_);
  ASSERT_EQ(writes.size(), 2u);
  for (const auto& w : writes) {
    ASSERT_EQ(w.size(), 78u);
    EXPECT_EQ(w[0], 0x11);
    EXPECT_EQ(w[1], 0xC0);
    EXPECT_TRUE(ovn::test::crcTrailerMatches(0xA2, w));
  }
  EXPECT_EQ(writes[0][3], 0x01);  // report byte 1
  EXPECT_EQ(writes[1][3], 0x02);
  EXPECT_EQ(writes[1][10], 64);  // report byte 8

  std::uint8_t address[6];
  EXPECT_EQ(Libpad_GetPadAddress(handle_, address), 0);  // a checked 12h
  EXPECT_EQ(address[0], 1);
  EXPECT_EQ(address[5], 6);
  EXPECT_EQ(Libpad_SetAdapterValue(handle_, 5), kLibpadFatal);  // refused in the framed form
  ASSERT_TRUE(feed(pad_, handle_, ovn::test::padInputReport({}), 1));
}

TEST_F(LibpadTest, LongReportWithABrokenCrcIsNotServed) {
  ovn::test::PadDeviceOptions options;
  options.longReports = true;
  bus::DeviceSpec spec = ovn::test::padDeviceSpec(options);
  spec.featureReports[0xA3][20] ^= 0x40;
  const bus::DeviceId pad = bus::plug(spec);
  start();
  for (int pass = 0; pass < 2; ++pass) {
    nextPass();
    ASSERT_TRUE(eventually([&] { return bus::stats(pad).openHandles == 0 && entryCount() == 0; }));
  }
  EXPECT_EQ(bus::stats(pad).opens, 3u);
  EXPECT_TRUE(written(pad, bus::RecordKind::kSetFeature).empty());
  EXPECT_FALSE(portView(0).bound);
}

}  // namespace
