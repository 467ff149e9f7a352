// Pads on a cable: the watcher's passes, the pad reader's binding and time
// stamps, the states a read hands out, unplugging, and the devices that
// are refused.

#include <algorithm>
#include <cstring>

#include "tests/engine/input/hidpad/libpad_fixture.h"

namespace {

using namespace libpad_test;
using namespace ovn;
using ovn::test::PadDeviceOptions;
using ovn::test::PadInput;

// The head is copied over the front of a zero-filled vector, so bytes({0x14, 0x02}, 17) is 14 02
// followed by fifteen zeros. The head must not be longer than size, because the copy does not grow
// the vector.
std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> head, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

// Pads made with different n differ in both path and the last address byte, so the library has no
// reason to take two of them for one pad. n must stay within 0 to 9, since it becomes a single
// digit character.
PadDeviceOptions padAt(int n) {
  PadDeviceOptions o;
  o.path = u"\\\\?\\hid#pad" + std::u16string(1, static_cast<char16_t>(u'0' + n));
  o.address[5] = static_cast<std::uint8_t>(n);
  return o;
}

TEST_F(CablePadTest, PadBindsOnTheSecondPassWithItsPortColour) {
  // The pad is plugged before start() so that the first pass already finds it. The port is opened
  // between the two passes, which lets the bind on the second pass write the light as well.
  pad_ = plugPad();
  start();
  // Seen on the first pass and closed again: cable pads wait for the
  // adapters' pads.
  EXPECT_EQ(bus::stats(pad_).opens, 1u);
  EXPECT_EQ(bus::stats(pad_).openHandles, 0u);
  handle_ = open(1);
  EXPECT_FALSE(portView(recordOf(handle_)).bound);
  nextPass();
  ASSERT_TRUE(waitBound(handle_));
  EXPECT_EQ(bus::stats(pad_).openHandles, 1u);
  EXPECT_EQ(written(pad_, bus::RecordKind::kSetFeature), Reports{bytes({0x14, 0x02}, 17)});
  // Compared as a whole list, so order and count matter: vibration off first, then the light, with
  // 64 in byte 8 for port 1, and no further writes.
  EXPECT_EQ(written(pad_), (Reports{bytes({0x05, 0x01}, 32), bytes({0x05, 0x02, 0, 0, 0, 0, 0, 0, 64}, 32)}));

  LibpadInfo info;
  ASSERT_TRUE(feed(pad_, handle_, report(), 1));
  EXPECT_EQ(Libpad_GetInfo(handle_, &info), 0);
  EXPECT_EQ(info.connected, 1);
  EXPECT_EQ(info.connectCount, 1);
  EXPECT_FLOAT_EQ(info.touchDensity, 44.86f);
  EXPECT_EQ(info.touchResolutionY, 942);
  EXPECT_EQ(info.deadZoneLeft, 13);
}

// Reports that arrive in one read split the time since the previous read evenly, and the last one
// carries the time of the read itself. Input is queued directly here because deliver() and feed()
// move the clock by 2 ms, which would shift the expected stamps.
TEST_F(CablePadTest, ReportsShareTheTimeSinceThePreviousRead) {
  bindPad();
  const std::uint64_t t0 = hostNowUs();
  // The first read is spaced backwards from now, 4 ms apart.
  bus::queueInput(pad_, ovn::test::repeatReports(report(), 2));
  std::vector<LibpadState> s = readStates(handle_, 2);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].timestamp, t0 - 4000);
  EXPECT_EQ(s[1].timestamp, t0);

  // Moving the clock also ends the reader's 2 ms pause. The 12 ms gap is shared by three reports,
  // 4 ms each: t0 + 4000, t0 + 8000 and t0 + 12000 microseconds.
  bus::advanceClock(12 * kMs);
  bus::queueInput(pad_, ovn::test::repeatReports(report(), 3));
  s = readStates(handle_, 3);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].timestamp, t0 + 4000);
  EXPECT_EQ(s[1].timestamp, t0 + 8000);
  EXPECT_EQ(s[2].timestamp, t0 + 12000);

  // 100 bytes: one report; 30 bytes: none.
  bus::advanceClock(5 * kMs);
  std::vector<std::uint8_t> odd = report();
  // A report is 64 bytes, so 100 bytes hold one whole report and a 36-byte tail that must not
  // become a second state. The clock stands at 12 + 5 = 17 ms after t0.
  odd.resize(100, 0xEE);
  bus::queueInput(pad_, std::vector<std::uint8_t>(30, 1));
  bus::queueInput(pad_, odd);
  s = readStates(handle_, 1);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].timestamp, t0 + 17000);
  EXPECT_EQ(portView(recordOf(handle_)).unread, 0);
}

TEST_F(CablePadTest, ReadGivesTheNewestStatesAndTheRingKeepsSixtyFour) {
  bindPad();
  for (int i = 0; i < 5; ++i) {
    PadInput input;
    input.leftX = static_cast<std::uint8_t>(i);
    // Waiting for i + 1 unread states makes sure every report is stored before the next goes out,
    // so five are waiting when the loop ends.
    ASSERT_TRUE(feed(pad_, handle_, report(input), i + 1));
  }
  LibpadState states[64];
  // Asking for one state out of five returns the last one and drops the four older ones, which is
  // why the next read finds nothing.
  ASSERT_EQ(Libpad_Read(handle_, states, 1), 1);
  EXPECT_EQ(states[0].leftX, 4);
  EXPECT_EQ(Libpad_Read(handle_, states, 64), 0);
  LibpadState newest;
  EXPECT_EQ(Libpad_ReadState(handle_, &newest), 0);  // does not consume
  EXPECT_EQ(newest.leftX, 4);
  EXPECT_EQ(newest.connected, 1);

  // 70 states between two reads (reads of 32, 32 and 6 reports): the
  // oldest six are overwritten.
  for (int first : {0, 32, 64}) {
    std::vector<std::uint8_t> chunk;
    // The last indices are 31, 63 and 69, so the final chunk holds six reports. leftX runs from
    // 100 to 169, which fits a byte and gives each state its own value.
    const int last = std::min(first + 32, 70) - 1;
    for (int i = first; i <= last; ++i) {
      PadInput input;
      input.leftX = static_cast<std::uint8_t>(100 + i);
      const std::vector<std::uint8_t> r = report(input);
      chunk.insert(chunk.end(), r.begin(), r.end());
    }
    bus::queueInput(pad_, chunk);
    // Each chunk has to be stored before the clock ends the reader's pause, otherwise two chunks
    // could be joined in one read. Libpad_ReadState is used for the wait because it leaves the
    // unread states in place.
    ASSERT_TRUE(eventually([&] {
      return Libpad_ReadState(handle_, &newest) == 0 && newest.leftX == 100 + last;
    }));
    bus::advanceClock(2 * kMs);
  }
  ASSERT_EQ(Libpad_Read(handle_, states, 64), 64);
  // States come out oldest first. Of 70, the first six (100 to 105) are gone, leaving 106 to 169.
  EXPECT_EQ(states[0].leftX, 106);
  EXPECT_EQ(states[63].leftX, 169);
  EXPECT_EQ(states[63].connectCount, 1);
}

TEST_F(CablePadTest, StatesCarryControlsTouchesAndOnlyAskedSystemButtons) {
  bindPad();
  PadInput input;
  input.face = 0x2;              // cross
  input.byte6 = 0x10;            // share
  input.byte7 = 0x01;            // PS
  input.l2 = 77;
  input.touchPackets = 1;
  // The top bit of an id byte marks a lifted finger: 0x83 is lifted, 0x05 is finger 5 touching.
  // The lifted one is skipped, so the second finger ends up in touches[0].
  input.packets[0] = {0x83, 0x05, 10, 20, 300, 400};  // first lifted, second touching
  ASSERT_TRUE(feed(pad_, handle_, report(input), 1));
  LibpadState s;
  ASSERT_EQ(Libpad_Read(handle_, &s, 1), 1);
  EXPECT_EQ(s.buttons, 0x4000u);
  EXPECT_EQ(s.l2, 77);
  ASSERT_EQ(s.touchCount, 1);
  EXPECT_EQ(s.touches[0].id, 5);
  EXPECT_EQ(s.touches[0].x, 300);
  EXPECT_EQ(s.touches[0].y, 400);

  // The setting acts when a state is handed out, not when it is stored: with no new report, the
  // same state now shows the two system buttons too. It is library-wide, and TearDown sets it back
  // to 0.
  Libpad_SetSystemButtons(1);
  ASSERT_EQ(Libpad_ReadState(handle_, &s), 0);
  EXPECT_EQ(s.buttons, 0x4000u | 0x1 | 0x10000);
}

TEST_F(CablePadTest, MotionStartsAtRestAndCanBeSwitchedOff) {
  bindPad();
  PadInput input;
  input.accel[0] = input.accel[1] = input.accel[2] = 8192;  // +1 g on every axis
  input.gyro[0] = 1000;
  std::vector<LibpadState> s;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(feed(pad_, handle_, report(input), 1));
    LibpadState state;
    ASSERT_EQ(Libpad_Read(handle_, &state, 1), 1);
    s.push_back(state);
  }
  // The first ten samples give resting values: 1 g on the y axis only and an identity orientation.
  // The x axis tells rest (0) from converted values (1), whereas y reads 1 in both cases.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(s[i].acceleration[0], 0.0f) << i;
    EXPECT_EQ(s[i].acceleration[1], 1.0f) << i;
    EXPECT_EQ(s[i].angularVelocity[0], 0.0f) << i;
    EXPECT_EQ(s[i].orientation[3], 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(s[10].acceleration[0], 1.0f);
  EXPECT_FLOAT_EQ(s[11].acceleration[2], 1.0f);
  // A raw 1000 is 500 degrees per second, times pi / 180 gives about 8.73 radians per second.
  EXPECT_NEAR(s[11].angularVelocity[0], 500.0f * 0.017453292f, 1e-4f);

  // Off: resting values whatever the pad does. Switched off and on again
  // with no sample between: one warm-up sample, then converted values.
  LibpadState next;
  ASSERT_EQ(Libpad_SetMotionOutput(handle_, 0), 0);
  ASSERT_TRUE(feed(pad_, handle_, report(input), 1));
  ASSERT_EQ(Libpad_Read(handle_, &next, 1), 1);
  EXPECT_EQ(next.acceleration[0], 0.0f);
  EXPECT_EQ(next.acceleration[1], 1.0f);
  EXPECT_EQ(next.orientation[3], 1.0f);
  ASSERT_EQ(Libpad_SetMotionOutput(handle_, 1), 0);
  ASSERT_TRUE(feed(pad_, handle_, report(input), 1));
  ASSERT_EQ(Libpad_Read(handle_, &next, 1), 1);
  // A sample arrived while motion was off, so the first one after switching on is converted at
  // once, unlike the case below.
  EXPECT_FLOAT_EQ(next.acceleration[0], 1.0f);
  ASSERT_EQ(Libpad_SetMotionOutput(handle_, 0), 0);
  ASSERT_EQ(Libpad_SetMotionOutput(handle_, 1), 0);
  for (float expected : {0.0f, 1.0f}) {
    ASSERT_TRUE(feed(pad_, handle_, report(input), 1));
    ASSERT_EQ(Libpad_Read(handle_, &next, 1), 1);
    EXPECT_FLOAT_EQ(next.acceleration[0], expected);
  }
}

TEST_F(CablePadTest, UnpluggedPadReadsDisconnectedUntilItBindsAgain) {
  bindPad();
  ASSERT_TRUE(feed(pad_, handle_, report(), 1));
  bus::unplug(pad_);
  // The clock is not moved here, so the pad is let go without another watcher pass.
  ASSERT_TRUE(waitBound(handle_, false));
  EXPECT_TRUE(eventually([] { return entryCount() == 0; }));
  EXPECT_EQ(bus::stats(pad_).openHandles, 0u);
  for (int i = 0; i < 2; ++i) {
    LibpadState s;
    // The state fed before the unplug is not handed out. Each read returns one disconnected state
    // instead of 0, however often it is repeated.
    EXPECT_EQ(Libpad_Read(handle_, &s, 1), 1);
    EXPECT_EQ(s.connected, 0);
  }
  LibpadInfo info;
  EXPECT_EQ(Libpad_GetInfo(handle_, &info), 0);
  EXPECT_EQ(info.connected, 0);
  // The count goes up on binding, not on leaving: it stays 1 here and becomes 2 once the pad is
  // back under the same handle.
  EXPECT_EQ(info.connectCount, 1);

  const bus::DeviceId back = plugPad();
  nextPass();
  ASSERT_TRUE(waitBound(handle_));
  ASSERT_TRUE(feed(back, handle_, report(), 1));
  LibpadState s;
  ASSERT_EQ(Libpad_Read(handle_, &s, 1), 1);
  EXPECT_EQ(s.connected, 1);
  EXPECT_EQ(s.connectCount, 2);
}

TEST_F(LibpadTest, PadsThatArriveBeforeAnyOpenAreTakenFirst) {
  const bus::DeviceId a = plugPad(padAt(1));
  const bus::DeviceId b = plugPad(padAt(2));
  start();
  nextPass();
  ASSERT_TRUE(eventually([] { return portView(0).bound && portView(1).bound; }));
  EXPECT_EQ(written(a).size(), 1u);  // vibration off only: no port opened yet
  EXPECT_EQ(written(b).size(), 1u);
  // Whatever port number is opened first gets a bound record, and its pad
  // gets that port's colour.
  const std::int32_t green = recordOf(open(3));
  const std::int32_t blue = recordOf(open(1));
  // The two records are 0 and 1 in either order, hence the sum.
  EXPECT_EQ(green + blue, 1);
  const std::vector<std::uint8_t> lights[2] = {written(a).back(), written(b).back()};
  const std::vector<std::uint8_t> greenLight = bytes({0x05, 0x02, 0, 0, 0, 0, 0, 64, 0}, 32);
  const std::vector<std::uint8_t> blueLight = bytes({0x05, 0x02, 0, 0, 0, 0, 0, 0, 64}, 32);
  // Which pad took which record is not fixed, so both pairings are accepted, but the two pads must
  // not show the same colour.
  EXPECT_TRUE((lights[0] == greenLight && lights[1] == blueLight) || (lights[0] == blueLight && lights[1] == greenLight));
}

TEST_F(LibpadTest, TwoLongReportPadsOnCablesAreTwoPads) {
  // Every long-report pad answers the same stand-in address, so the address
  // must not make the second one the first one's twin.
  PadDeviceOptions first = padAt(1);
  PadDeviceOptions second = padAt(2);
  first.longReports = second.longReports = true;
  const bus::DeviceId a = plugPad(first);
  const bus::DeviceId b = plugPad(second);
  start();
  nextPass();
  ASSERT_TRUE(eventually([] { return portView(0).bound && portView(1).bound; }));
  EXPECT_EQ(entryCount(), 2);
  EXPECT_EQ(bus::stats(a).openHandles, 1u);
  EXPECT_EQ(bus::stats(b).openHandles, 1u);
  // Held to the end of the test, as the library's threads are still running while its tables are
  // read.
  ovn::thread::ScopedLock lock(ovn::libpad::library().deviceLock);
  for (std::int32_t i = 0; i < ovn::libpad::kSwitchCount; ++i) {
    EXPECT_EQ(ovn::libpad::switchEntries()[i].path, nullptr) << i;
  }
  for (std::int32_t i = 0; i < ovn::libpad::kDeviceCount; ++i) EXPECT_EQ(ovn::libpad::devices()[i].switchPending, 0) << i;
}

TEST_F(LibpadTest, FifthPadIsRefusedForGood) {
  std::vector<bus::DeviceId> pads;
  for (int i = 1; i <= 5; ++i) pads.push_back(plugPad(padAt(i)));
  start();
  nextPass();
  ASSERT_TRUE(eventually([] {
    for (int i = 0; i < 4; ++i) {
      if (!portView(i).bound) return false;
    }
    return true;
  }));
  // One attempt on the first pass and one on the second, where the four places are already taken.
  EXPECT_EQ(bus::stats(pads[4]).openAttempts, 2u);
  auto boundCount = [] {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += portView(i).bound;
    return n;
  };
  bus::unplug(pads[0]);
  // The wait covers the table entry as well as the port, so there is room for the fifth pad when
  // the next two passes run. Its attempt count must still not move.
  ASSERT_TRUE(eventually([&] { return boundCount() == 3 && entryCount() == 3; }));
  nextPass();
  nextPass();
  EXPECT_EQ(bus::stats(pads[4]).openAttempts, 2u);
  EXPECT_EQ(boundCount(), 3);
}

TEST_F(LibpadTest, RefusedDevicesAreTriedAgainOnlyWhenTheyMayChange) {
  // A keyboard that refuses sharing is opened again every pass; a mouse is
  // looked at once; pads the reader refuses (Bluetooth, old firmware) are
  // opened again every pass and never bound.
  bus::DeviceSpec keyboard;
  keyboard.path = u"kbd";
  keyboard.attributes = {0x046D, 0xC31C, 0x0100};
  const bus::DeviceId kbd = bus::plug(keyboard);
  bus::DeviceFaults refuse;
  refuse.failOpen = true;
  // The fault belongs to the device id, not to the spec, so the mouse copied from the same spec
  // below opens normally.
  bus::setDeviceFaults(kbd, refuse);
  bus::DeviceSpec mouse = keyboard;
  mouse.path = u"mouse";
  const bus::DeviceId mouseId = bus::plug(mouse);
  PadDeviceOptions wireless = padAt(1);
  wireless.wireless = true;
  PadDeviceOptions old = padAt(2);
  old.firmware = 0x30FF;
  const bus::DeviceId wirelessId = plugPad(wireless);
  const bus::DeviceId oldId = plugPad(old);

  start();
  for (int pass = 2; pass <= 4; ++pass) {
    nextPass();
    // Both refused pads must be closed and their entries freed before the next pass, so that every
    // pass meets them afresh. With the pass made by start(), that adds up to four opens each.
    ASSERT_TRUE(eventually([&] {
      return bus::stats(wirelessId).openHandles == 0 && bus::stats(oldId).openHandles == 0 && entryCount() == 0;
    }));
  }
  EXPECT_EQ(bus::stats(kbd).openAttempts, 4u);
  EXPECT_EQ(bus::stats(kbd).opens, 0u);
  EXPECT_EQ(bus::stats(mouseId).openAttempts, 1u);
  EXPECT_EQ(bus::stats(wirelessId).opens, 4u);
  EXPECT_EQ(bus::stats(oldId).opens, 4u);
  EXPECT_TRUE(written(oldId).empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(portView(i).bound);
}

TEST_F(CablePadTest, HostileLengthsOnlySizeTheirOwnBuffers) {
  // A pad that claims 65,535-byte feature reports and delivers 100 reports
  // in one read: the read is cut to its 2,048 bytes (32 reports).
  bus::DeviceSpec spec = ovn::test::padDeviceSpec({});
  spec.caps.featureReportLength = 0xFFFF;
  pad_ = bus::plug(spec);
  start();
  handle_ = open(1);
  nextPass();
  ASSERT_TRUE(waitBound(handle_));
  // 100 reports of 64 bytes are 6,400 bytes, and 2,048 / 64 = 32. feed() only waits for at least
  // 32 unread states; the check after it asks for exactly that many.
  ASSERT_TRUE(feed(pad_, handle_, ovn::test::repeatReports(report(), 100), 32));
  EXPECT_EQ(portView(recordOf(handle_)).unread, 32);
}

}  // namespace
