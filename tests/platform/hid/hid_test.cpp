// The HID backend stand-in over its virtual bus: enumeration, handles,
// reports, blocking reads and their cancelling, faults, recording and the
// clock-driven sleeps.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/hid/hid.h"
#include "platform/hid/virtual_bus.h"
#include "tests/support/bounded_wait.h"

namespace {

using namespace platform::hid;

// The input, output and feature lengths all differ, so a check against the wrong one shows.
// Feature report 7 starts with its own number and has 4 bytes, fewer than the 16 allowed, which
// lets a test see how a short answer is filled up.
bus::DeviceSpec device(const std::u16string& path) {
  bus::DeviceSpec spec;
  spec.path = path;
  spec.attributes = {0x1234, 0x5678, 0x0100};
  spec.caps.inputReportLength = 8;
  spec.caps.outputReportLength = 4;
  spec.caps.featureReportLength = 16;
  spec.featureValueCaps = {{0xFF00, 1, 2, 3}, {0xFF01, 4, 5, 6}};
  spec.product = u"Pad";
  spec.featureReports[7] = {7, 1, 2, 3};
  return spec;
}

// The bus and the clock are shared by the whole process. Each test starts with an empty bus and a
// manual clock, and the clock's earlier mode is read before it is changed so that tear-down can
// put it back.
class HidBus : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
    bus::reset();
  }
  void TearDown() override {
    bus::reset();
    platform::clock::setManual(wasManual_);
  }

private:
  bool wasManual_ = false;
};

TEST_F(HidBus, ListsPresentDevicesAsTheyWereWhenListed) {
  const bus::DeviceId a = bus::plug(device(u"a"));
  bus::plug(device(u"bb"));
  const InterfaceList list = openInterfaceList();
  ASSERT_NE(list, 0u);
  bus::unplug(a);  // the snapshot keeps it
  // Lengths leave out the terminator, so "bb" is 2 long and needs room for 3. An index past the
  // end gives -1, as does a closed list.
  EXPECT_EQ(interfacePathLength(list, 0), 1);
  EXPECT_EQ(interfacePathLength(list, 1), 2);
  EXPECT_EQ(interfacePathLength(list, 2), -1);
  char16_t path[3];
  EXPECT_FALSE(copyInterfacePath(list, 1, path, 2));  // no room for the terminator
  ASSERT_TRUE(copyInterfacePath(list, 1, path, 3));
  EXPECT_EQ(std::u16string(path), u"bb");
  closeInterfaceList(list);
  EXPECT_EQ(interfacePathLength(list, 0), -1);

  const InterfaceList next = openInterfaceList();
  EXPECT_EQ(interfacePathLength(next, 0), 2);  // only "bb" now
  EXPECT_EQ(interfacePathLength(next, 1), -1);
  closeInterfaceList(next);
  // The first count is a running total, the second what is still open; together they show that
  // both lists were closed.
  EXPECT_EQ(bus::interfaceListsOpened(), 2u);
  EXPECT_EQ(bus::interfaceListsOpen(), 0u);

  bus::Faults faults;
  faults.failInterfaceList = true;
  bus::setFaults(faults);
  EXPECT_EQ(openInterfaceList(), 0u);
}

TEST_F(HidBus, DeviceAnswersFromItsSpecAndStaleHandlesFail) {
  const bus::DeviceId id = bus::plug(device(u"pad"));
  const Handle h = open(u"pad");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(open(u"nothing"), 0u);
  Attributes attributes;
  ASSERT_TRUE(getAttributes(h, &attributes));
  EXPECT_EQ(attributes.productId, 0x5678);
  Caps caps;
  ASSERT_TRUE(getCaps(h, &caps));
  EXPECT_EQ(caps.featureValueCapCount, 2);
  ValueCaps values[3];
  // Goes in as the number of entries wanted and comes back as the number written: 1 here, although
  // the device has 2 and the array holds 3.
  std::uint16_t count = 1;
  ASSERT_TRUE(getFeatureValueCaps(h, values, &count));
  EXPECT_EQ(count, 1);  // no more than asked
  EXPECT_EQ(values[0].usagePage, 0xFF00);

  // The first byte selects the report. The nines are filler that the answer must overwrite: the
  // stored 7, 1, 2, 3 comes first, then zeros.
  std::uint8_t feature[6] = {7, 9, 9, 9, 9, 9};
  ASSERT_TRUE(getFeature(h, feature, 6));
  EXPECT_EQ(feature[3], 3);
  EXPECT_EQ(feature[4], 0);  // a short answer is zero-padded
  feature[0] = 8;
  EXPECT_FALSE(getFeature(h, feature, 6));  // no such report
  feature[0] = 7;
  std::uint8_t big[17] = {7};
  EXPECT_FALSE(getFeature(h, big, 17));  // longer than the device's feature reports
  // The string comes as two-byte characters, low byte first, so the letters sit at offsets 0 and
  // 2. Four bytes hold two of the three letters of "Pad", and the call still succeeds.
  std::uint8_t name[4];
  ASSERT_TRUE(getString(h, StringKind::kProduct, name, sizeof(name)));
  EXPECT_EQ(name[0], 'P');
  EXPECT_EQ(name[2], 'a');

  const std::uint8_t out[4] = {5, 1, 2, 3};
  EXPECT_FALSE(write(h, out, 3));  // the output length exactly
  EXPECT_TRUE(write(h, out, 4));
  EXPECT_TRUE(bus::records(id).empty());  // recording is off by default

  close(h);
  EXPECT_EQ(bus::stats(id).openHandles, 0u);
  EXPECT_FALSE(getCaps(h, &caps));
  const Handle again = open(u"pad");
  EXPECT_NE(again, h);  // numbers are never reused
  // Unplugging makes a handle that is still open fail, and the path can no longer be opened.
  bus::unplug(id);
  EXPECT_FALSE(getAttributes(again, &attributes));
  EXPECT_EQ(open(u"pad"), 0u);
}

TEST_F(HidBus, ReadBlocksUntilInputAndFailsOnceCancelledUnpluggedOrClosed) {
  const bus::DeviceId id = bus::plug(device(u"pad"));
  struct Reader {
    std::thread thread;
    std::atomic<int> state{0};  // 0 running, 1 read bytes, 2 failed
    std::atomic<std::uint32_t> bytes{0};
  };
  // The thread works on the Reader by reference, so the Reader must stay alive until the thread is
  // joined.
  auto startRead = [](Reader& r, Handle h) {
    r.thread = std::thread([&r, h] {
      std::uint8_t buffer[8];
      std::uint32_t n = 0;
      const bool ok = read(h, buffer, sizeof(buffer), &n);
      // Stored before state, so whoever sees state leave 0 also sees the final byte count.
      r.bytes = n;
      r.state = ok ? 1 : 2;
    });
  };
  // The four cases are input, cancel, unplug and close. Nothing waits for the reader to reach its
  // read, so each must end it whether it comes before the read or during it.
  for (int how = 0; how < 4; ++how) {
    const std::u16string path = u"case" + std::u16string(1, static_cast<char16_t>(u'0' + how));
    const bus::DeviceId dev = bus::plug(device(path));
    const Handle h = open(path.c_str());
    Reader r;
    startRead(r, h);
    if (how == 0) {
      bus::queueInput(dev, std::vector<std::uint8_t>(20, 1));  // cut to the 8 asked
    } else if (how == 1) {
      cancelReads(h);
    } else if (how == 2) {
      bus::unplug(dev);
    } else {
      close(h);
    }
    ASSERT_TRUE(ovn::test::eventually([&] { return r.state != 0; })) << how;
    r.thread.join();
    EXPECT_EQ(r.state, how == 0 ? 1 : 2) << how;
    EXPECT_EQ(r.bytes, how == 0 ? 8u : 0u) << how;
    if (how == 1) {
      // Cancelling holds for every later read on the handle, so a reader
      // stopped before it reached its read still ends.
      bus::queueInput(dev, {1, 2});
      std::uint8_t buffer[8];
      std::uint32_t n = 0;
      EXPECT_FALSE(read(h, buffer, sizeof(buffer), &n));
    }
    close(h);
  }

  bus::DeviceFaults drained;
  // With this set, a read that finds the queue empty unplugs the device and fails instead of
  // blocking. The two queued reports are delivered first, in order: the empty one succeeds with 0
  // bytes, then the other gives 3.
  drained.unplugWhenDrained = true;
  bus::setDeviceFaults(id, drained);
  bus::queueInput(id, {});
  bus::queueInput(id, {1, 2, 3});
  const Handle h = open(u"pad");
  std::uint8_t buffer[8];
  // Starts at 9 so that the 0 of an empty report has to be written.
  std::uint32_t n = 9;
  EXPECT_TRUE(read(h, buffer, sizeof(buffer), &n));  // a read of no bytes
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(read(h, buffer, sizeof(buffer), &n));  // what was left queued
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(read(h, buffer, sizeof(buffer), &n));
  EXPECT_FALSE(bus::stats(id).present);
}

TEST_F(HidBus, FaultsAndRecording) {
  const bus::DeviceId id = bus::plug(device(u"pad"));
  bus::DeviceFaults faults;
  faults.failOpen = true;
  bus::setDeviceFaults(id, faults);
  EXPECT_EQ(open(u"pad"), 0u);
  EXPECT_EQ(open(u"pad"), 0u);
  // A refused open counts as an attempt but not as an open.
  EXPECT_EQ(bus::stats(id).openAttempts, 2u);
  EXPECT_EQ(bus::stats(id).opens, 0u);

  faults = {};
  // Named by report number, so it hits the request for report 7 below, while failSetFeature is a
  // plain switch.
  faults.failGetFeature = {7};
  faults.failSetFeature = true;
  bus::setDeviceFaults(id, faults);
  const Handle h = open(u"pad");
  std::uint8_t feature[4] = {7};
  EXPECT_FALSE(getFeature(h, feature, 4));
  EXPECT_FALSE(setFeature(h, feature, 4));
  // Faults are looked up at call time: the handle opened under them works once they are cleared,
  // and the replaced report is answered without plugging the device in again.
  bus::setDeviceFaults(id, {});
  bus::setFeatureReport(id, {7, 42});
  ASSERT_TRUE(getFeature(h, feature, 4));
  EXPECT_EQ(feature[1], 42);

  bus::setRecording(true);
  EXPECT_TRUE(setFeature(h, feature, 4));
  const std::uint8_t out[4] = {5};
  // Ten writes more than the limit, after one set-feature record. The total stops at the limit and
  // that oldest record is still there, so a full list does not push out its first entry for new
  // ones.
  for (std::size_t i = 0; i < bus::kRecordLimit + 10; ++i) write(h, out, 4);
  EXPECT_EQ(bus::records(id, bus::RecordKind::kSetFeature).size(), 1u);
  EXPECT_EQ(bus::records(id).size(), bus::kRecordLimit);
  bus::clearRecords(id);
  EXPECT_TRUE(bus::records(id).empty());

  bus::Faults timer;
  timer.failTimerCaps = true;
  EXPECT_EQ(timerMinimumPeriod(), 1u);
  bus::setFaults(timer);
  EXPECT_EQ(timerMinimumPeriod(), 0u);
  timeBeginPeriod(1);
  // Each begin adds one and each end takes one away, so 0 means the calls are paired.
  EXPECT_EQ(bus::timerPeriodBalance(), 1);
  timeEndPeriod(1);
  EXPECT_EQ(bus::timerPeriodBalance(), 0);
}

TEST_F(HidBus, SleepersFollowTheManualClockAndWake) {
  Sleeper sleeper;
  std::atomic<int> result{-1};
  const std::int64_t deadline = platform::clock::nowNs() + 500 * 1000000LL;
  std::thread t([&] { result = sleeper.sleepUntilNs(deadline) ? 1 : 0; });
  // The sleeper must be counted before the clock moves, or the check at 499 ms could pass just
  // because the thread had not begun to sleep.
  ASSERT_TRUE(ovn::test::eventually([] { return bus::sleepers() == 1; }));
  bus::advanceClock(499 * 1000000LL);
  EXPECT_EQ(result, -1);
  // The last of the 500 ms. A sleep returns false when its time comes and true when it was woken.
  bus::advanceClock(1000000LL);
  ASSERT_TRUE(ovn::test::eventually([&] { return result != -1; }));
  t.join();
  EXPECT_EQ(result, 0);  // the time came

  result = -1;
  // The manual clock is not moved during this one-second sleep, so wake is what ends it.
  std::thread woken([&] { result = sleeper.sleepUntilNs(platform::clock::nowNs() + 1000000000LL) ? 1 : 0; });
  ASSERT_TRUE(ovn::test::eventually([] { return bus::sleepers() == 1; }));
  sleeper.wake();
  ASSERT_TRUE(ovn::test::eventually([&] { return result != -1; }));
  woken.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(sleeper.sleepUntilNs(platform::clock::nowNs() + 1));  // stays woken
  // A wake holds until this call; without it the sleep below would return true at once.
  sleeper.reset();

  bus::Faults faults;
  // The sleep now moves the manual clock to its own deadline, 2 ms on, so it can run on the test's
  // thread with nobody else to advance the time.
  faults.sleepAdvancesClock = true;
  bus::setFaults(faults);
  const std::int64_t before = platform::clock::nowNs();
  EXPECT_FALSE(sleeper.sleepUntilNs(before + 2000000));
  EXPECT_EQ(platform::clock::nowNs(), before + 2000000);
}

}  // namespace
