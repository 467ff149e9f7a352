#pragma once
// The virtual board behind the input backend: the keyboard, the mouse and
// the game pads that the device calls of input.h find. Nothing is plugged in
// and no key is down unless a test says so, so the game runs headless with
// a quiet keyboard and no pads. See README.md.
//
// Every call is safe from any thread. Plugging and unplugging sends
// WM_DEVICECHANGE to the registered windows on the calling thread, after
// the board's lock is let go.

#include <cstdint>
#include <string>

#include "platform/hid/virtual_bus.h"
#include "platform/input/input.h"

namespace platform::input::board {

using PadId = std::uint32_t;  // 1, 2, ... in plug order; 0 = none

// An XInput pad on the first free XInput user (0 when all four are taken).
// DirectInput enumerates it too, and its device id carries "IG_".
PadId plugXInputPad(std::uint16_t vendor = 0x045E, std::uint16_t product = 0x028E, const char* name = "XInput Pad");
// A DirectInput game controller.
PadId plugDirectInputPad(std::uint16_t vendor, std::uint16_t product, const char* name = "Game Pad");
// A pad on the virtual HID bus (its reports go through platform/hid); the
// board lists it as a DirectInput game controller of that device's vendor and
// product, as the system does. 0 when the bus refuses it.
PadId plugHidPad(const platform::hid::bus::DeviceSpec& spec, const char* name = "Wireless Controller");
// Takes the pad away (a HID pad leaves the bus as well): its reads fail, it
// is no longer enumerated, and its user or device id is free again.
void unplug(PadId pad);
platform::hid::bus::DeviceId hidDevice(PadId pad);
// The XInput user of an XInput pad, -1 for other pads.
std::int32_t xinputUser(PadId pad);

// XInput pads: the gamepad state; the packet number moves on when it changes.
void setGamepad(PadId pad, const XInputGamepad& gamepad);
// DirectInput pads: axis 0..5 (X, Y, Z, X rotation, Y rotation, Z rotation)
// at value -1..1 of the range the engine set; button 0..127; hat 0 in
// hundredths of a degree (0xFFFFFFFF centred).
void setAxis(PadId pad, std::uint32_t axis, float value);
void setButton(PadId pad, std::uint32_t button, bool down);
void setHat(PadId pad, std::uint32_t value);
// While set, the pad's polls, reads and acquisitions report lost input
// (a pad that went away under the engine's feet).
void setPadLost(PadId pad, bool lost);

// Keyboard by scan code; the mouse: movement and wheel add up until the next
// read, buttons 0..7. The cursor position is platform/window's.
void setKey(std::uint8_t scanCode, bool down);
void releaseAllKeys();
void moveMouse(std::int32_t dx, std::int32_t dy);
void turnWheel(std::int32_t delta);
void setMouseButton(std::uint32_t button, bool down);

// An extra id the device query lists (other devices of the machine).
void addQueryId(const std::u16string& id);

// Device paths of the broadcasts: UTF-16 (the system's wide form) or bytes.
void setWidePaths(bool wide);

struct Faults {
  bool failDirectInput = false;
  bool failKeyboard = false;  // the system keyboard cannot be created
  bool failMouse = false;
  bool failComInit = false;
  bool failDeviceQuery = false;
  bool failNotification = false;
  // Acquisitions report lost input for ever (the loops that retry on it
  // must give up by themselves).
  bool acquireLost = false;
};
void setFaults(const Faults& faults);

struct Stats {
  std::uint32_t directInputs = 0;   // live DirectInput objects
  std::uint32_t devices = 0;        // live devices
  std::uint32_t acquires = 0;       // acquire calls so far
  std::uint32_t notifications = 0;  // registered notifications
  std::int32_t comBalance = 0;      // initialise minus uninitialise
  std::uint32_t deviceQueries = 0;  // live device queries
};
Stats stats();

// What the engine last gave each XInput user's motors, and how often.
XInputVibration vibration(std::uint32_t user);
std::uint32_t vibrationCount(std::uint32_t user);

// Unplugs every pad (the HID ones leave the bus, which is not reset), lets
// go of every key and button, clears the faults, extra ids and counters.
// Objects the engine still holds fail from then on.
void reset();

}  // namespace platform::input::board
