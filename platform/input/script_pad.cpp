/*
 * Holds the wanted state of one scripted pad and turns it into input reports on the virtual HID
 * bus. The setters, plug and unplug just record what is wanted; flush compares that with what is
 * on the board, plugs or unplugs, and queues one report built by inputReport. A caller therefore
 * makes all of a frame's changes first and calls flush once after them. changed_ joins the two
 * halves: a setter raises it when the state really moves, flush lowers it as it sends. Nothing
 * here takes a lock, so the calls on one pad must not overlap.
 */
#include "platform/input/script_pad.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/input/virtual_board.h"

namespace platform::input {
namespace {

namespace bus = platform::hid::bus;

// Indexed by button code, so the order must follow ScriptPad::Button.
constexpr const char* kButtonNames[ScriptPad::kButtonCount] = {
    "PadSquare", "PadCross",   "PadCircle", "PadTriangle", "PadL1", "PadR1",   "PadL2",   "PadR2",     "PadShare",
    "PadOptions", "PadL3",     "PadR3",     "PadPS",       "PadTouch", "PadUp", "PadDown", "PadLeft", "PadRight"};
constexpr const char* kStickNames[2] = {"PadLeftStick", "PadRightStick"};

// Report bytes and bits of the buttons before the d-pad: byte 5 bits 4..7,
// byte 6 bits 0..7, byte 7 bits 0..1.
struct ReportBit {
  std::uint8_t byte;
  std::uint8_t mask;
};
// Also indexed by button code. It stops before kUp because the d-pad's four directions go out as
// one hat value, not as bits.
constexpr ReportBit kReportBits[ScriptPad::kUp] = {
    {5, 0x10}, {5, 0x20}, {5, 0x40}, {5, 0x80}, {6, 0x01}, {6, 0x02}, {6, 0x04},
    {6, 0x08}, {6, 0x10}, {6, 0x20}, {6, 0x40}, {6, 0x80}, {7, 0x01}, {7, 0x02}};

// Comparing lengths first keeps a prefix such as "PadL" from matching "PadL1" and bounds the reads
// of text, which need not end in a null. Case folding covers ASCII letters alone, whatever the
// locale.
bool padNameIs(std::string_view text, const char* name) {
  const std::size_t length = std::strlen(name);
  if (text.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(name[i])) return false;
  }
  return true;
}

// Low byte first: 8192 (2000h) is stored as 00h, 20h. r must already reach offset + 1.
void putWord(std::vector<std::uint8_t>& r, std::size_t offset, std::uint16_t v) {
  r[offset] = static_cast<std::uint8_t>(v);
  r[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The hat's value 0..7 (up, then clockwise) or 8 released; opposite
// directions held together cancel.
std::uint8_t hatOf(std::uint32_t buttons) {
  const auto held = [buttons](std::uint8_t b) { return (buttons >> b & 1u) != 0; };
  const int up = held(ScriptPad::kUp) && !held(ScriptPad::kDown);
  const int down = held(ScriptPad::kDown) && !held(ScriptPad::kUp);
  const int right = held(ScriptPad::kRight) && !held(ScriptPad::kLeft);
  const int left = held(ScriptPad::kLeft) && !held(ScriptPad::kRight);
  static constexpr std::uint8_t kHat[3][3] = {
      // left, none, right; rows: up, none, down
      {7, 0, 1},
      {6, 8, 2},
      {5, 4, 3}};
  // Up and right held give row 0, column 2, so 1; nothing held gives row 1, column 1, so 8.
  return kHat[1 - up + down][1 - left + right];
}

// Maps -100..100 to a byte centred on 128: -100 gives 0, 50 gives 192, and 100 gives 256, which
// the clamp brings down to 255.
std::uint8_t stickByte(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(128 + value * 128 / ScriptPad::kStickRange, 0, 255));
}

}  // namespace

bool ScriptPad::buttonOfName(std::string_view name, std::uint8_t* code) {
  for (std::uint8_t i = 0; i < kButtonCount; ++i) {
    if (padNameIs(name, kButtonNames[i])) {
      if (code) *code = i;
      return true;
    }
  }
  return false;
}

const char* ScriptPad::nameOfButton(std::uint8_t code) { return code < kButtonCount ? kButtonNames[code] : nullptr; }

bool ScriptPad::stickOfName(std::string_view name, std::uint8_t* stick) {
  for (std::uint8_t i = 0; i < 2; ++i) {
    if (padNameIs(name, kStickNames[i])) {
      if (stick) *stick = i;
      return true;
    }
  }
  return false;
}

void ScriptPad::plug() { wantPlugged_ = true; }

void ScriptPad::unplug() { wantPlugged_ = false; }

void ScriptPad::setButton(std::uint8_t code, bool down) {
  if (code >= kButtonCount) return;
  const std::uint32_t bit = 1u << code;
  const std::uint32_t next = down ? buttons_ | bit : buttons_ & ~bit;
  // changed_ is kept once raised, so a press and release between two flushes still sends a report,
  // but one that shows the button up.
  changed_ = changed_ || next != buttons_;
  buttons_ = next;
}

void ScriptPad::setStick(std::uint8_t stick, std::int32_t x, std::int32_t y) {
  if (stick > 1) return;
  const std::uint8_t bx = stickByte(std::clamp(x, -kStickRange, kStickRange));
  // The report counts down from the top.
  const std::uint8_t by = stickByte(-std::clamp(y, -kStickRange, kStickRange));
  // y is clamped before it is negated, so even the lowest int32 cannot overflow. Full up (100)
  // becomes byte 0, full down 255.
  changed_ = changed_ || sticks_[2 * stick] != bx || sticks_[2 * stick + 1] != by;
  sticks_[2 * stick] = bx;
  sticks_[2 * stick + 1] = by;
}

std::vector<std::uint8_t> ScriptPad::inputReport() const {
  std::vector<std::uint8_t> r(64, 0);
  r[0] = 0x01;
  std::memcpy(&r[1], sticks_, 4);
  // The hat fills the low four bits of byte 5 and is assigned before the loop ORs in the face
  // buttons, which it would otherwise wipe. Cross alone gives 8 | 20h = 28h.
  r[5] = hatOf(buttons_);
  for (std::uint8_t b = 0; b < kUp; ++b) {
    if (buttons_ >> b & 1u) r[kReportBits[b].byte] |= kReportBits[b].mask;
  }
  // The low two bits of byte 7 already hold PS and the touch pad's click, so the counter is
  // shifted past them: counter 5 with PS held gives 15h.
  r[7] = static_cast<std::uint8_t>(r[7] | (counter_ & 0x3F) << 2);
  // A trigger shows up twice: as a bit in byte 6 from the loop and as a full analog value here.
  r[8] = (buttons_ >> kL2 & 1u) ? 255 : 0;
  r[9] = (buttons_ >> kR2 & 1u) ? 255 : 0;
  putWord(r, 21, 8192);  // resting: 1 g along y
  // No finger on the touch pad (bit 7 of each contact's id).
  r[35] = r[39] = 0x80;
  return r;
}

bus::DeviceSpec ScriptPad::deviceSpec() {
  bus::DeviceSpec spec;
  spec.path = u"\\\\?\\hid#vid_054c&pid_05c4#key_script_pad";
  spec.attributes = {0x054C, 0x05C4, 0x0100};
  spec.caps.inputReportLength = 64;
  spec.caps.outputReportLength = 32;
  spec.caps.featureReportLength = 64;
  // Markers of the firmware (A3h), calibration (02h) and address (12h)
  // features.
  spec.featureValueCaps = {{0xFF80, 0x43, 48, 0xA3}, {0xFF00, 0x24, 36, 0x02}, {0xFF02, 0x21, 15, 0x12}};
  spec.manufacturer = u"Sony Interactive Entertainment";
  spec.product = u"Wireless Controller";
  spec.serialNumber = u"0001";

  // Calibration: no gyro bias, +-1000 per axis at 500 deg/s, +-8192 per g.
  std::vector<std::uint8_t> calibration(37, 0);
  calibration[0] = 0x02;
  const std::int16_t words[18] = {0, 0, 0, 1000, -1000, 1000, -1000, 1000, -1000,
                                  500, 500, 8192, -8192, 8192, -8192, 8192, -8192, 0};
  // The 18 words fill bytes 1..36 behind the report id. The cast keeps the two's complement bits:
  // -1000 becomes FC18h, stored as 18h, FCh.
  for (std::size_t i = 0; i < 18; ++i) putWord(calibration, 1 + 2 * i, static_cast<std::uint16_t>(words[i]));
  // Firmware 3100h (a number above 30FFh is served).
  std::vector<std::uint8_t> firmware(49, 0);
  firmware[0] = 0xA3;
  putWord(firmware, 35, 0x3100);
  // The pad's address at bytes 6..1, the host's at 15..10.
  std::vector<std::uint8_t> addresses(16, 0);
  addresses[0] = 0x12;
  for (std::size_t i = 0; i < 6; ++i) {
    addresses[6 - i] = static_cast<std::uint8_t>(0x10 + i);
    addresses[15 - i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  // Each report is filed under its own first byte, so the ids must be set before this loop.
  for (auto* f : {&calibration, &firmware, &addresses}) spec.featureReports[(*f)[0]] = *f;
  return spec;
}

void ScriptPad::flush() {
  // Just the last wish before a flush counts: an unplug followed by a plug in the same frame
  // leaves the pad on the board.
  if (!wantPlugged_ && board_) {
    board::unplug(board_);
    board_ = 0;
    device_ = 0;
    return;
  }
  if (!wantPlugged_) return;
  if (!board_) {
    board_ = board::plugHidPad(deviceSpec());
    device_ = board_ ? board::hidDevice(board_) : 0;
    if (!device_) {
      std::fprintf(stderr, "key script: the pad could not be plugged in\n");
      // Dropping the wish keeps later flushes from trying again until plug is called; if a board
      // id was obtained, the next flush gives it back.
      wantPlugged_ = false;
      return;
    }
    changed_ = true;  // its first report: what the lines hold so far
    // The wait comes before the first report is queued. A timeout is just printed, and the report
    // still goes out below.
    if (serveMs_ > 0 && !bus::waitUntilDrained(device_, serveMs_)) {
      std::fprintf(stderr, "key script: no reader took the pad within %lld ms\n", static_cast<long long>(serveMs_));
    }
  }
  if (!changed_) return;
  changed_ = false;
  bus::queueInput(device_, inputReport());
  // Moves on once per report sent and wraps from 63 to 0, the six bits byte 7 has for it.
  counter_ = static_cast<std::uint8_t>((counter_ + 1) & 0x3F);
  if (reportMs_ > 0 && !bus::waitUntilDrained(device_, reportMs_)) {
    std::fprintf(stderr, "key script: the pad's report was not read within %lld ms\n",
                 static_cast<long long>(reportMs_));
  }
}

// Acts at once, without a flush. The waits set by setWaits are kept, and 128 is the centre of a
// stick axis.
void ScriptPad::reset() {
  if (board_) board::unplug(board_);
  board_ = 0;
  device_ = 0;
  wantPlugged_ = false;
  changed_ = false;
  buttons_ = 0;
  for (std::uint8_t& s : sticks_) s = 128;
  counter_ = 0;
}

}  // namespace platform::input
