// The device layer over the virtual input board: start-up failures, the
// readings of each pad kind, enumeration and its order, the background
// switch, hot-plug, and the loops that retry lost devices.

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/hidpad/libpad.h"
#include "platform/clock/clock.h"
#include "platform/hid/virtual_bus.h"
#include "platform/input/key_script.h"
#include "platform/window/message.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/pad_report_writer.h"

namespace input_test {
namespace {

using ovn::InputDevice;
using ovn::InputDeviceKind;
using ovn::XemuPadRaw;
namespace in = platform::input;

constexpr std::uint64_t kLeft = 1u << 12, kRight = 1u << 13, kDown = 1u << 14, kUp = 1u << 15;

using DeviceTest = InputTest;

// ---- invalid input ----------------------------------------------------------------

TEST_F(DeviceTest, StartUpStopsAtTheFirstMissingDevice) {
  struct Case {
    board::Faults faults;
    bool keyboard, mouse;
  };
  board::Faults noDirectInput, noKeyboard, noMouse, noNotification;
  noDirectInput.failDirectInput = true;
  noKeyboard.failKeyboard = true;
  noMouse.failMouse = true;
  noNotification.failNotification = true;
  const Case cases[] = {
      {noDirectInput, false, false}, {noKeyboard, false, false}, {noMouse, true, false}, {noNotification, true, true}};
  for (const Case& c : cases) {
    board::plugDirectInputPad(0x1111, 0x2222);
    board::setFaults(c.faults);
    InputDevice::create();
    InputDevice& device = *InputDevice::getInstance();
    EXPECT_FALSE(device.init(nullptr, window_.window()));
    std::uint8_t keys[256];
    in::MouseState mouse;
    EXPECT_EQ(device.readKeyboard(sizeof keys, keys), c.keyboard);
    EXPECT_EQ(device.readMouse(&mouse), c.mouse);
    // Pads are found only by a start-up that got past the mouse.
    EXPECT_EQ(device.getCount(), c.mouse ? 1 : 0);
    InputDevice::destroy();
    EXPECT_EQ(board::stats().devices, 0u);
    EXPECT_EQ(board::stats().directInputs, 0u);
    board::reset();
  }
}

TEST_F(DeviceTest, PortsOutsideTheEntriesAreRefused) {
  board::plugXInputPad();
  InputDevice& device = startDevice();
  XemuPadRaw r;
  r.leftX = 0.25f;
  for (std::int32_t port : {-1, 1, 4}) {
    EXPECT_FALSE(device.readPad(port, r));
    EXPECT_EQ(r.leftX, 0.25f);  // untouched
    EXPECT_EQ(device.getKind(port), InputDeviceKind::None);
    device.vibrate(port, 9, 9);
  }
  EXPECT_EQ(board::vibrationCount(0), 0u);
}

// ---- stated values ----------------------------------------------------------------

TEST_F(DeviceTest, XInputThumbsTriggersAndButtonsNormalise) {
  const board::PadId pad = board::plugXInputPad();
  InputDevice& device = startDevice();
  ASSERT_EQ(device.getKind(0), InputDeviceKind::XInput);

  struct Case {
    std::int16_t thumb;
    std::uint8_t trigger;
    float axis, triggerValue;
  };
  // A stick within 0.1 of its deflection rests; beyond it the axis passes,
  // so the pad controller's 0.2 dead zone is the one that decides.
  const Case cases[] = {
      {3276, 29, 0.0f, 0.0f},
      {3277, 30, 3277 / 32768.0f, 30 * 100 / 255.0f},
      {6554, 30, 6554 / 32768.0f, 30 * 100 / 255.0f},
      {-10485, 255, -10485 / 32768.0f, 100.0f},
      {-32768, 0, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    in::XInputGamepad g;
    g.thumbLX = g.thumbRY = c.thumb;
    g.leftTrigger = c.trigger;
    board::setGamepad(pad, g);
    const XemuPadRaw r = readPort(device, 0);
    EXPECT_FLOAT_EQ(r.leftX, c.axis) << c.thumb;
    EXPECT_FLOAT_EQ(r.rightY, c.axis) << c.thumb;
    EXPECT_FLOAT_EQ(r.leftTrigger, c.triggerValue) << int{c.trigger};
    EXPECT_EQ((r.buttons >> 6) & 1u, c.triggerValue != 0.0f ? 1u : 0u);
  }

  const std::uint16_t buttons[16] = {in::kXInputX, in::kXInputA, in::kXInputB, in::kXInputY,
                                     in::kXInputLeftShoulder, in::kXInputRightShoulder, 0, 0,
                                     in::kXInputBack, in::kXInputStart, in::kXInputLeftThumb,
                                     in::kXInputRightThumb, in::kXInputDpadLeft, in::kXInputDpadRight,
                                     in::kXInputDpadDown, in::kXInputDpadUp};
  for (std::uint32_t bit = 0; bit < 16; ++bit) {
    if (!buttons[bit]) continue;
    in::XInputGamepad g;
    g.buttons = buttons[bit];
    board::setGamepad(pad, g);
    EXPECT_EQ(readPort(device, 0).buttons, std::uint64_t{1} << bit) << bit;
  }

  // The floor is round: two small axes that make a push beyond it both pass.
  in::XInputGamepad diagonal;
  diagonal.thumbLX = diagonal.thumbLY = 2600;
  board::setGamepad(pad, diagonal);
  const XemuPadRaw d = readPort(device, 0);
  EXPECT_FLOAT_EQ(d.leftX, 2600 / 32768.0f);
  EXPECT_FLOAT_EQ(d.leftY, 2600 / 32768.0f);

  // The same packet again leaves the record as it is.
  XemuPadRaw r;
  r.leftX = 0.5f;
  EXPECT_TRUE(device.readPad(0, r));
  EXPECT_EQ(r.leftX, 0.5f);
}

TEST_F(DeviceTest, DirectInputHatAxesAndButtonsNormalise) {
  const board::PadId generic = board::plugDirectInputPad(0x1234, 0x0001);
  const board::PadId nintendo = board::plugDirectInputPad(0x057E, 0x2009);
  InputDevice& device = startDevice();
  ASSERT_EQ(device.getKind(0), InputDeviceKind::DirectInput);
  ASSERT_EQ(device.getKind(1), InputDeviceKind::DirectInputNintendo);

  struct HatCase {
    std::uint32_t hat;
    std::uint64_t bits;
  };
  const HatCase hats[] = {{0, kUp},           {4500, kUp | kRight},   {9000, kRight},   {13500, kRight | kDown},
                          {18000, kDown},     {22500, kDown | kLeft}, {27000, kLeft},   {31500, kLeft | kUp},
                          {0xFFFFFFFFu, 0},   {1000, 0}};
  for (const HatCase& c : hats) {
    board::setHat(generic, c.hat);
    EXPECT_EQ(readPort(device, 0).buttons, c.bits) << c.hat;
  }

  // The engine set the axes to -100..100; a stick resting within 0.1 of its
  // deflection reads as centred.
  board::setAxis(generic, 0, 0.31f);
  board::setAxis(generic, 1, 0.5f);
  board::setAxis(generic, 2, -1.0f);   // Z: the generic pad's right X
  board::setAxis(generic, 5, 0.75f);   // Z rotation: its right Y
  board::setAxis(nintendo, 3, 0.25f);  // X rotation: the 0x057E pad's right X
  board::setAxis(nintendo, 4, -0.5f);  // Y rotation: its right Y
  board::setAxis(nintendo, 2, 1.0f);   // Z: not read on it
  board::setAxis(nintendo, 0, 0.07f);  // its left stick rests
  board::setAxis(nintendo, 1, -0.07f);
  XemuPadRaw g = readPort(device, 0);
  EXPECT_FLOAT_EQ(g.leftX, 0.31f);
  EXPECT_FLOAT_EQ(g.leftY, -0.5f);
  EXPECT_FLOAT_EQ(g.rightX, -1.0f);
  EXPECT_FLOAT_EQ(g.rightY, -0.75f);
  XemuPadRaw n = readPort(device, 1);
  EXPECT_FLOAT_EQ(n.rightX, 0.25f);
  EXPECT_FLOAT_EQ(n.rightY, 0.5f);
  EXPECT_FLOAT_EQ(n.leftX, 0.0f);
  EXPECT_FLOAT_EQ(n.leftY, 0.0f);
  EXPECT_FLOAT_EQ(n.leftTrigger, 0.0f);

  // Button 0 is Square on a generic pad and Cross on the 0x057E one.
  board::setButton(generic, 0, true);
  board::setButton(nintendo, 0, true);
  board::setButton(nintendo, 2, true);
  EXPECT_EQ(readPort(device, 0).buttons & 0xFFF, 0x1u);
  EXPECT_EQ(readPort(device, 1).buttons & 0xFFF, 0x3u);
}

// ---- scenarios --------------------------------------------------------------------

TEST_F(DeviceTest, EnumerationKeepsOneEntryPerPadInKindOrder) {
  board::plugDirectInputPad(0x1234, 0x0001, "first");
  board::plugXInputPad(0x045E, 0x028E, "xinput");
  board::plugDirectInputPad(0x057E, 0x2009, "nintendo");
  board::plugXInputPad(0x045E, 0x02FF, "second xinput");
  board::plugDirectInputPad(0x4321, 0x0002, "fifth");
  InputDevice& device = startDevice();
  // The XInput pads, listed by DirectInput as well, become XInput entries
  // only; the fifth pad is not taken.
  ASSERT_EQ(device.getCount(), 4);
  const char* names[4] = {"xinput", "second xinput", "first", "nintendo"};
  const InputDeviceKind kinds[4] = {InputDeviceKind::XInput, InputDeviceKind::XInput, InputDeviceKind::DirectInput,
                                    InputDeviceKind::DirectInputNintendo};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(device.entry(i).name, names[i]);
    EXPECT_EQ(device.entry(i).kind, kinds[i]);
  }
  EXPECT_EQ(device.entry(0).index, 0);
  EXPECT_EQ(device.entry(1).index, 1);

  // The device query lists every pad twice over; each id is kept once, and
  // an XInput pad's parent and interface as two kinds.
  board::addQueryId(u"USB\\VID_1234&PID_0001\\again");
  board::addQueryId(u"ACPI\\PNP0303\\4&1");  // no vendor: not kept
  InputDevice::destroy();
  InputDevice& again = startDevice();
  std::vector<std::pair<std::uint32_t, std::uint8_t>> seen;
  for (const ovn::XInputId& id : again.ids()) {
    for (const auto& [other, flag] : seen) EXPECT_FALSE(other == id.id && flag == id.isXInput) << std::hex << id.id;
    seen.emplace_back(id.id, id.isXInput);
  }
  EXPECT_EQ(seen.size(), 7u);  // five pads, two of them with an XInput interface
  EXPECT_EQ(board::stats().deviceQueries, 0u);
  EXPECT_EQ(board::stats().comBalance, 0);
}

TEST_F(DeviceTest, TwoSonyPadsBecomeHidPadsOnPortsOneAndTwo) {
  ovn::test::PadDeviceOptions first, second;
  second.path = u"\\\\?\\hid#vid_054c&pid_05c4#second";
  board::plugHidPad(ovn::test::padDeviceSpec(first));
  board::plugDirectInputPad(0x1234, 0x0001, "generic");
  board::plugHidPad(ovn::test::padDeviceSpec(second));
  InputDevice& device = startDevice();
  ASSERT_EQ(device.getCount(), 3);
  for (std::int32_t port = 0; port < 2; ++port) {
    EXPECT_EQ(device.entry(port).kind, InputDeviceKind::HidPad);
    EXPECT_STREQ(device.entry(port).name, "DUALSHOCK4");
    EXPECT_EQ(device.entry(port).index & 0xFF, port + 1);  // the library's port in the handle
  }
  EXPECT_EQ(device.entry(2).kind, InputDeviceKind::DirectInput);

  // With every port of the library taken the same pads are DirectInput
  // pads.
  InputDevice::destroy();
  ASSERT_EQ(ovn::Libpad_Init(), 0);
  std::vector<std::int32_t> ports;
  for (std::int32_t port = 1; port <= 4; ++port) ports.push_back(ovn::Libpad_Open(port, 0, 0, 0));
  InputDevice& fallback = startDevice();
  EXPECT_EQ(fallback.getKind(0), InputDeviceKind::DirectInput);
  EXPECT_EQ(fallback.getCount(), 3);
  for (std::int32_t handle : ports) ovn::Libpad_Close(handle);
  InputDevice::destroy();  // ends the library as well
}

TEST_F(DeviceTest, HidPadCrossReachesTheRecord) {
  const bool wasManual = platform::clock::isManual();
  platform::clock::setManual(true);
  const board::PadId pad = board::plugHidPad(ovn::test::padDeviceSpec({}));
  const platform::hid::bus::DeviceId hid = board::hidDevice(pad);
  InputDevice& device = startDevice();
  ASSERT_EQ(device.getKind(0), InputDeviceKind::HidPad);
  // A pad on a cable is bound on the watcher's second pass.
  ASSERT_TRUE(eventually([] { return platform::hid::bus::interfaceListsOpened() >= 1; }));
  ASSERT_TRUE(eventually([] { return platform::hid::bus::sleepers() >= 1; }));
  platform::hid::bus::advanceClock(500'000'000);
  ASSERT_TRUE(eventually([&] { return platform::hid::bus::stats(hid).openHandles == 1; }));
  ovn::test::PadInput input;
  input.face = 0x2;  // Cross
  input.leftX = 255;
  input.leftY = 0;  // pushed up
  platform::hid::bus::queueInput(hid, ovn::test::padInputReport(input));
  XemuPadRaw r;
  EXPECT_TRUE(eventually([&] { return device.readPad(0, r) && r.buttons == 0x2; }));
  EXPECT_FLOAT_EQ(r.leftX, 127 / 128.0f);
  EXPECT_FLOAT_EQ(r.leftY, 1.0f);
  InputDevice::destroy();
  platform::clock::setManual(wasManual);
}

TEST_F(DeviceTest, AKeyScriptsPadStateIsWhatTheHidPadReadsOnTheFrameItIsApplied) {
  // The library's threads run freely on the manual clock, so only the
  // script's waits for the reader order the reads.
  const bool wasManual = platform::clock::isManual();
  platform::clock::setManual(true);
  platform::hid::bus::Faults freeRunning;
  freeRunning.sleepAdvancesClock = true;
  platform::hid::bus::setFaults(freeRunning);
  ASSERT_EQ(ovn::Libpad_Init(), 0);
  const std::string text =
      "0 pad plug\n0 PadCross down\n0 PadLeftStick 100 100\n"
      "1 PadCross up\n1 PadUp down\n1 PadRight down\n1 PadLeftStick -100 0\n1 PadL2 down\n"
      "2 PadDown down\n";
  platform::input::KeyScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), &error)) << error;
  script.apply(0);  // plugged, taken by the library's reader, its first state read
  InputDevice& device = startDevice();
  ASSERT_EQ(device.getKind(0), InputDeviceKind::HidPad);
  XemuPadRaw r;
  ASSERT_TRUE(device.readPad(0, r));
  EXPECT_EQ(r.buttons, 0x2u);  // Cross
  EXPECT_FLOAT_EQ(r.leftX, 127 / 128.0f);
  EXPECT_FLOAT_EQ(r.leftY, 1.0f);
  // Each later frame's state is there as soon as its apply returns.
  script.apply(1);
  ASSERT_TRUE(device.readPad(0, r));
  EXPECT_EQ(r.buttons, kUp | kRight | 0x40u);  // the diagonal and L2 (fully down)
  EXPECT_FLOAT_EQ(r.leftX, -1.0f);
  EXPECT_FLOAT_EQ(r.leftTrigger, 100.0f);
  script.apply(2);  // opposite directions held cancel
  ASSERT_TRUE(device.readPad(0, r));
  EXPECT_EQ(r.buttons, kRight | 0x40u);
  script.rewind();  // unplugs the pad
  InputDevice::destroy();
  platform::hid::bus::setFaults({});
  platform::clock::setManual(wasManual);
}

TEST_F(DeviceTest, BackgroundInputOffReadsPadsOnlyWhileTheWindowIsInFront) {
  const board::PadId pad = board::plugXInputPad();
  InputDevice& device = startDevice();
  // Each read sees a new packet with A held.
  std::int16_t packet = 0;
  auto readA = [&](bool* connected) {
    in::XInputGamepad g;
    g.buttons = in::kXInputA;
    g.thumbLX = ++packet;
    board::setGamepad(pad, g);
    return readPort(device, 0, connected).buttons;
  };
  bool connected = false;
  EXPECT_EQ(readA(&connected), 0x2u);
  EXPECT_TRUE(connected);

  platform::window::Window other(0, 0, 100, 100, 0);
  ASSERT_TRUE(platform::window::setForegroundWindow(&other));
  EXPECT_EQ(readA(&connected), 0x2u);  // background input is on
  EXPECT_TRUE(connected);
  device.setBackgroundInput(false);
  XemuPadRaw r;
  r.buttons = 0x2;
  r.leftX = 1.0f;
  EXPECT_FALSE(device.readPad(0, r));
  EXPECT_EQ(r.buttons, 0u);  // cleared
  EXPECT_EQ(r.leftX, 0.0f);
  EXPECT_EQ(readA(&connected), 0u);
  EXPECT_FALSE(connected);
  ASSERT_TRUE(platform::window::setForegroundWindow(window_.window()));
  EXPECT_EQ(readA(&connected), 0x2u);
  EXPECT_TRUE(connected);
}

TEST_F(DeviceTest, HotPlugBroadcastsRecordTheirIdsAndHoldReadsUntilTheRescan) {
  struct Case {
    bool wide;
    bool xinput;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    board::setWidePaths(c.wide);
    const board::PadId first = board::plugDirectInputPad(0x1234, 0x0001);
    InputDevice& device = startDevice();
    ASSERT_EQ(device.getCount(), 1);
    const std::uint32_t idsBefore = device.ids().count();

    const board::PadId pad = c.xinput ? board::plugXInputPad(0x045E, 0x0ABC) : board::plugDirectInputPad(0x0F0D, 0x00C1);
    ASSERT_TRUE(device.isRescanPending());
    const ovn::XInputId& added = device.ids()[device.ids().count() - 1];
    EXPECT_EQ(device.ids().count(), idsBefore + 1);
    EXPECT_EQ(added.id, c.xinput ? 0x0ABC045Eu : 0x00C10F0Du);
    EXPECT_EQ(added.isXInput, c.xinput ? 1 : 0);
    // A second arrival while the rescan is pending is not recorded.
    board::plugDirectInputPad(0x7777, 0x8888);
    EXPECT_EQ(device.ids().count(), idsBefore + 1);
    bool connected = true;
    readPort(device, 0, &connected);
    EXPECT_FALSE(connected);

    ASSERT_TRUE(device.rescanIfPending());
    EXPECT_FALSE(device.rescanIfPending());
    EXPECT_EQ(device.getCount(), 3);
    EXPECT_EQ(device.getKind(0), c.xinput ? InputDeviceKind::XInput : InputDeviceKind::DirectInput);

    board::unplug(pad);
    EXPECT_TRUE(device.isRescanPending());
    device.rescanIfPending();
    EXPECT_EQ(device.getCount(), 2);
    board::unplug(first);
    InputDevice::destroy();
    board::reset();
  }
}

TEST_F(DeviceTest, BroadcastsAreReadWithinTheirStatedSize) {
  InputDevice& device = startDevice();
  const std::uint32_t before = device.ids().count();
  // A path cut by the stated size before its product id, and no terminator.
  std::string path = "\\\\?\\HID#VID_12AB&PID_34CD#x";
  std::vector<std::uint8_t> bytes(in::kBroadcastNameOffset + path.size(), 0);
  std::memcpy(bytes.data() + in::kBroadcastNameOffset, path.data(), path.size());
  in::DeviceBroadcastHeader header;
  header.size = in::kBroadcastNameOffset + 21;  // "...VID_12AB&PID_" and no more
  header.deviceType = in::kDeviceTypeInterface;
  std::memcpy(bytes.data(), &header, sizeof header);
  device.onDeviceChange(in::kDeviceArrival, reinterpret_cast<std::intptr_t>(bytes.data()));
  ASSERT_EQ(device.ids().count(), before + 1);
  EXPECT_EQ(device.ids()[before].id, 0x12ABu);  // the product was past the end
  device.rescanIfPending();

  // Other device types and events only ask for the rescan (or nothing).
  header.deviceType = 3;
  std::memcpy(bytes.data(), &header, sizeof header);
  device.onDeviceChange(in::kDeviceArrival, reinterpret_cast<std::intptr_t>(bytes.data()));
  EXPECT_EQ(device.ids().count(), before + 1);
  EXPECT_TRUE(device.rescanIfPending());
  device.onDeviceChange(0x0007, 0);
  EXPECT_FALSE(device.isRescanPending());
  device.onDeviceChange(in::kDeviceRemoveComplete, 0);
  EXPECT_TRUE(device.isRescanPending());
}

TEST_F(DeviceTest, DevicesThatStayLostAreRetriedABoundedNumberOfTimes) {
  const board::PadId pad = board::plugDirectInputPad(0x1234, 0x0001);
  InputDevice& device = startDevice();
  board::setKey(0x1E, true);
  std::uint8_t keys[256];
  ASSERT_TRUE(device.readKeyboard(sizeof keys, keys));
  EXPECT_EQ(keys[0x1E], 0x80);

  board::Faults lost;
  lost.acquireLost = true;
  board::setFaults(lost);
  board::setPadLost(pad, true);
  // The window goes behind: the foreground keyboard loses its acquisition.
  platform::window::Window other(0, 0, 10, 10, 0);
  ASSERT_TRUE(platform::window::setForegroundWindow(&other));
  const std::uint32_t before = board::stats().acquires;
  ASSERT_TRUE(device.readKeyboard(sizeof keys, keys));
  EXPECT_EQ(keys[0x1E], 0);  // released for this frame
  in::MouseState mouse;
  EXPECT_TRUE(device.readMouse(&mouse));
  bool connected = true;
  readPort(device, 0, &connected);
  EXPECT_FALSE(connected);
  const std::uint32_t tries = board::stats().acquires - before;
  EXPECT_GT(tries, 0u);
  EXPECT_LE(tries, 4u * InputDevice::kAcquireTries);

  // Back in front and found again, the keyboard reads after one re-acquire.
  board::setFaults({});
  ASSERT_TRUE(platform::window::setForegroundWindow(window_.window()));
  device.readKeyboard(sizeof keys, keys);
  ASSERT_TRUE(device.readKeyboard(sizeof keys, keys));
  EXPECT_EQ(keys[0x1E], 0x80);
}

TEST_F(DeviceTest, VibrationReachesXInputMotorsAndStopsFromTheWindowThread) {
  const board::PadId pad = board::plugXInputPad();
  board::plugDirectInputPad(0x1234, 0x0001);
  InputDevice& device = startDevice();
  device.vibrate(0, 2, 255);
  EXPECT_EQ(board::vibration(0).leftMotorSpeed, 2 * 255);
  EXPECT_EQ(board::vibration(0).rightMotorSpeed, 255 * 255);
  device.vibrate(1, 9, 9);  // DirectInput: nothing
  EXPECT_EQ(board::vibrationCount(0), 1u);

  // Unclaimed entries are not stopped; claimed ones are, also while the
  // frame thread rescans.
  device.stopVibration();
  EXPECT_EQ(board::vibrationCount(0), 1u);
  EXPECT_EQ(device.claimEntry(), 0);
  EXPECT_EQ(device.claimEntry(), 1);
  EXPECT_EQ(device.claimEntry(), -1);
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  std::thread window([&] {
    while (!stop.load()) {
      device.stopVibration();
      passes.fetch_add(1);
    }
  });
  for (int i = 0; i < 50; ++i) {
    device.onDeviceChange(in::kDeviceRemoveComplete, 0);
    device.rescanIfPending();
    device.claimEntry();
  }
  const std::uint32_t user = static_cast<std::uint32_t>(board::xinputUser(pad));
  EXPECT_TRUE(eventually([&] { return board::vibrationCount(user) > 1; }));
  stop.store(true);
  window.join();
  EXPECT_EQ(board::vibration(user).leftMotorSpeed, 0);
}

}  // namespace
}  // namespace input_test
