#pragma once
// The pad of a key script: a DUALSHOCK 4 on a cable, plugged into the
// virtual board's HID bus (virtual_board.h), whose buttons and sticks the
// script's lines set. Each frame whose lines changed it sends one input
// report (01h) with the whole state, as the pad reports what is held; the
// feature reports a pad library reads when it takes a pad (02h calibration,
// A3h firmware, 12h addresses) answer as a cable pad's do.
//
// Reports reach the engine through a reader thread, so the pad waits until
// whoever reads the device has read all it was sent and waits for more: a
// state sent at the start of a frame is the pad's state for that frame's
// input, whatever the threads' timing. A plug waits the same way for the
// first read, the pad library taking a cable pad within a second. A wait
// that times out (a reader stuck under load, or none) is reported on
// standard error, the frame going on without it (setWaits).
//
// Threads: the frame thread (its user's).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/hid/virtual_bus.h"

namespace platform::input {

class ScriptPad {
public:
  // Buttons by their code: the face buttons, the shoulders and triggers
  // (a trigger held is fully down), the stick clicks, Share, Options, PS,
  // the touch pad's click, the d-pad's four directions.
  enum Button : std::uint8_t {
    kSquare, kCross, kCircle, kTriangle, kL1, kR1, kL2, kR2, kShare, kOptions, kL3, kR3, kPs, kTouchPad,
    kUp, kDown, kLeft, kRight, kButtonCount
  };
  static constexpr std::int32_t kStickRange = 100;

  ScriptPad() = default;
  ScriptPad(const ScriptPad&) = delete;
  ScriptPad& operator=(const ScriptPad&) = delete;

  // "PadCross", "PadL1", "PadUp", ... (case ignored); false for another name.
  static bool buttonOfName(std::string_view name, std::uint8_t* code);
  // The name of a button's code; null for no button.
  static const char* nameOfButton(std::uint8_t code);
  // 0 "PadLeftStick", 1 "PadRightStick" (case ignored); false for another.
  static bool stickOfName(std::string_view name, std::uint8_t* stick);

  // What a frame's lines change; flush sends it.
  void plug();
  void unplug();
  void setButton(std::uint8_t code, bool down);
  // x right, y up, each -kStickRange..kStickRange (0 0: centred).
  void setStick(std::uint8_t stick, std::int32_t x, std::int32_t y);
  // Plugs or unplugs as asked, then sends the state when it changed while
  // plugged, waiting for it to be read.
  void flush();
  // Unplugs and forgets the state (a script played again). A pad still
  // plugged when its script goes stays on the board.
  void reset();

  // How long flush waits for a reader to take the pad and to read each
  // report, in milliseconds of real time (10 s and 5 s at first); 0 waits
  // for nothing (a script played where nothing reads pads).
  void setWaits(std::int64_t serveMs, std::int64_t reportMs) {
    serveMs_ = serveMs;
    reportMs_ = reportMs;
  }

  bool plugged() const { return device_ != 0; }
  // The 64 bytes of input report 01h for the current state.
  std::vector<std::uint8_t> inputReport() const;
  // The device the board plugs.
  static platform::hid::bus::DeviceSpec deviceSpec();

private:
  std::uint32_t board_ = 0;                 // board pad id
  platform::hid::bus::DeviceId device_ = 0;  // its HID device
  bool wantPlugged_ = false;
  bool changed_ = false;
  std::uint32_t buttons_ = 0;  // bit per Button
  std::uint8_t sticks_[4] = {128, 128, 128, 128};
  std::uint8_t counter_ = 0;  // the report counter (byte 7, bits 2..7)
  std::int64_t serveMs_ = 10000;
  std::int64_t reportMs_ = 5000;
};

}  // namespace platform::input
