// Pads behind the wireless adapter: admission, time stamps, leaving and
// coming back, a pad declined because it is on its cable, and a pad that
// moves from the adapter to its cable without losing its port.

#include "tests/engine/input/hidpad/libpad_fixture.h"

namespace {

using namespace libpad_test;
using namespace ovn;
using ovn::test::AdapterDeviceOptions;
using ovn::test::PadDeviceOptions;
using ovn::test::PadInput;

std::vector<std::uint8_t> adapterReport(bool padConnected, std::uint8_t leftX = 128) {
  PadInput input;
  input.adapterNoPad = !padConnected;
  input.leftX = leftX;
  return ovn::test::padInputReport(input);
}

class AdapterTest : public LibpadTest {
protected:
  // The adapter is taken on the first pass; its pad is admitted on the
  // first report that says it is connected and binds to port 1.
  void admitPad(const AdapterDeviceOptions& options = {}) {
    adapter_ = bus::plug(ovn::test::adapterDeviceSpec(options));
    start();
    handle_ = open(1);
    ASSERT_TRUE(deliver(adapter_, adapterReport(true)));
    ASSERT_TRUE(waitBound(handle_));
  }
  bus::DeviceId adapter_ = 0;
  std::int32_t handle_ = 0;
};

TEST_F(AdapterTest, AdmittedPadBindsAndItsFirstReportsAreEightMsApart) {
  admitPad();
  EXPECT_EQ(entryCount(), 2);  // the adapter and the pad behind it
  // The pad's physical device is the adapter.
  const std::int32_t padId = portView(recordOf(handle_)).deviceId;
  EXPECT_EQ(libpad::physicalProductOf(padId), 0x0BA0);
  EXPECT_EQ(libpad::physicalProductOf(padId == 1 ? 2 : 1), 0x0BA0);
  EXPECT_EQ(libpad::physicalProductOf(7), kLibpadNoPort);
  // Bound with the port's colour, written through the adapter.
  ASSERT_TRUE(waitRecords(adapter_, 2));
  EXPECT_EQ(written(adapter_)[1][8], 64);
  const std::uint64_t now = hostNowUs();
  bus::queueInput(adapter_, ovn::test::repeatReports(adapterReport(true, 7), 2));
  const std::vector<LibpadState> s = readStates(handle_, 2);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].timestamp, now - 8000);
  EXPECT_EQ(s[1].timestamp, now);
  EXPECT_EQ(s[1].leftX, 7);
}

TEST_F(AdapterTest, PadLeavingTheAdapterIsDetachedAndAdmittedAnewOnReturn) {
  admitPad();
  ASSERT_TRUE(feed(adapter_, handle_, adapterReport(true), 1));
  ASSERT_TRUE(deliver(adapter_, adapterReport(false)));
  EXPECT_FALSE(portView(recordOf(handle_)).bound);
  EXPECT_EQ(entryCount(), 1);
  LibpadState s;
  EXPECT_EQ(Libpad_Read(handle_, &s, 1), 1);
  EXPECT_EQ(s.connected, 0);

  ASSERT_TRUE(deliver(adapter_, adapterReport(true)));
  EXPECT_TRUE(portView(recordOf(handle_)).bound);
  ASSERT_TRUE(feed(adapter_, handle_, adapterReport(true), 1));
  ASSERT_EQ(Libpad_Read(handle_, &s, 1), 1);
  EXPECT_EQ(s.connected, 1);
  EXPECT_EQ(s.connectCount, 2);
}

TEST_F(AdapterTest, PadWithOldFirmwareIsDeclinedUntilItGoes) {
  AdapterDeviceOptions options;
  options.pad.firmware = 0x30FF;
  adapter_ = bus::plug(ovn::test::adapterDeviceSpec(options));
  start();
  handle_ = open(1);
  ASSERT_TRUE(deliver(adapter_, adapterReport(true)));
  std::vector<std::uint8_t> release(17, 0);
  release[0] = 0xE2;
  release[1] = 2;
  EXPECT_EQ(written(adapter_, bus::RecordKind::kSetFeature)[0], release);
  EXPECT_FALSE(portView(recordOf(handle_)).bound);
  EXPECT_EQ(entryCount(), 2);  // its entry stays, unbound, while it is connected
  for (bool connected : {true, false}) {
    ASSERT_TRUE(deliver(adapter_, adapterReport(connected)));
    EXPECT_EQ(entryCount(), 2);
  }
  ASSERT_TRUE(deliver(adapter_, adapterReport(false)));
  EXPECT_EQ(entryCount(), 1);
  EXPECT_FALSE(portView(recordOf(handle_)).bound);
}

TEST_F(LibpadTest, PadAlreadyOnItsCableIsDeclinedByTheAdapter) {
  const bus::DeviceId cable = plugPad();
  start();
  const std::int32_t h = open(1);
  nextPass();
  ASSERT_TRUE(waitBound(h));
  const bus::DeviceId adapter = bus::plug(ovn::test::adapterDeviceSpec({}));  // the same pad's address
  nextPass();
  ASSERT_TRUE(deliver(adapter, adapterReport(true)));
  ASSERT_EQ(written(adapter, bus::RecordKind::kSetFeature).size(), 1u);
  EXPECT_EQ(written(adapter, bus::RecordKind::kSetFeature)[0][0], 0xE2);
  // Ignored while connected: no second entry, nothing reaches the port.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(deliver(adapter, adapterReport(true, 9)));
  EXPECT_EQ(entryCount(), 2);
  EXPECT_EQ(portView(recordOf(h)).unread, 0);
  EXPECT_EQ(portView(recordOf(h)).connectCount, 1);
  EXPECT_EQ(bus::stats(cable).openHandles, 1u);
}

TEST_F(AdapterTest, PadPluggedByCableMovesThereAndKeepsItsPort) {
  admitPad();
  ASSERT_TRUE(feed(adapter_, handle_, adapterReport(true), 1));
  LibpadState s;
  ASSERT_EQ(Libpad_Read(handle_, &s, 1), 1);
  const PortView before = portView(recordOf(handle_));

  // The same pad on a cable: the watcher notes its path and opens nothing.
  PadDeviceOptions cableOptions;
  cableOptions.path = u"\\\\?\\hid#cable";
  const bus::DeviceId cable = plugPad(cableOptions);
  nextPass();
  EXPECT_EQ(bus::stats(cable).opens, 1u);
  EXPECT_EQ(bus::stats(cable).openHandles, 0u);
  EXPECT_EQ(entryCount(), 2);

  // The adapter drops it: the entry moves to the cable in place.
  ASSERT_TRUE(deliver(adapter_, adapterReport(false)));
  ASSERT_TRUE(waitRecords(cable, 2));  // bound again: vibration off, light
  const PortView after = portView(recordOf(handle_));
  EXPECT_TRUE(after.bound);
  EXPECT_EQ(after.deviceId, before.deviceId);
  EXPECT_EQ(after.connectCount, before.connectCount);
  EXPECT_EQ(written(cable)[1][8], 64);
  EXPECT_EQ(Libpad_Read(handle_, &s, 1), 0);  // nothing new yet
  EXPECT_EQ(bus::stats(cable).openHandles, 1u);

  PadInput input;
  input.leftX = 33;
  ASSERT_TRUE(feed(cable, handle_, ovn::test::padInputReport(input), 1));
  ASSERT_EQ(Libpad_Read(handle_, &s, 1), 1);
  EXPECT_EQ(s.leftX, 33);
  EXPECT_EQ(s.connectCount, before.connectCount);
  // The watcher drops the cable note two passes later; the pad stays.
  nextPass();
  nextPass();
  EXPECT_TRUE(portView(recordOf(handle_)).bound);
  EXPECT_EQ(bus::stats(cable).opens, 2u);
}

}  // namespace
