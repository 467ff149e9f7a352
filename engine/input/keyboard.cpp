/*
 * Turns the device layer's raw key bytes and the mouse buttons handed in into held, pressed,
 * released and repeat tables. poll finds the edges by comparing the new raw table with the held
 * table of the previous poll, and only then makes the raw table the held one. isDown maps a key
 * code to a slot and tests the chosen table, so it sees the keys as of the last poll.
 */
#include "engine/input/keyboard.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/input/input_device.h"

namespace ovn {
namespace {

std::atomic<Keyboard*> keyboardInstance{nullptr};
Keyboard::PressEcho pressEcho = nullptr;

// Scan codes of the letters 'A' to 'Z' in alphabetical order.
constexpr std::uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

void Keyboard::create() {
  if (keyboardInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(Keyboard), "Keyboard", memory::getCurrentAllocator());
  if (!block) return;
  keyboardInstance.store(new (block) Keyboard(), std::memory_order_release);
}

void Keyboard::destroy() {
  Keyboard* keyboard = keyboardInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!keyboard) return;
  keyboard->~Keyboard();
  memory::release(keyboard);
}

Keyboard* Keyboard::getInstance() { return keyboardInstance.load(std::memory_order_acquire); }

std::uint8_t Keyboard::scanCodeOf(std::uint16_t keyCode) {
  // The low byte is the slot as it stands: 0x0F1E gives 0x1E, and 0x0FF2 gives 0xF2, which is
  // mouse button 2.
  if ((keyCode & 0x0F00) == 0x0F00) return static_cast<std::uint8_t>(keyCode & 0xFF);
  if (keyCode >= 'A' && keyCode <= 'Z') return kLetterScanCodes[keyCode - 'A'];
  if (keyCode >= 'a' && keyCode <= 'z') return kLetterScanCodes[keyCode - 'a'];
  // '1' to '9' are the scan codes 2 to 10, '0' comes after '9'.
  if (keyCode == '0') return 0x0B;
  if (keyCode >= '1' && keyCode <= '9') return static_cast<std::uint8_t>(keyCode - '1' + 0x02);
  switch (keyCode) {
    case ',': return 0x33;
    case '-': return 0x0C;
    case '.': return 0x34;
    case '/': return 0x35;
    case ':': return 0x92;
    case ';': return 0x27;
    case '@': return 0x91;
    case '\\': return 0x73;
    default: return kUnusedSlot;
  }
}

bool Keyboard::isHeldAlias(const std::uint8_t* raw, std::uint8_t s) {
  for (const LayoutAlias& a : kLayoutAliases) {
    if (a.alias == s && (raw[a.key] & 0x80)) return true;
  }
  return false;
}

void Keyboard::setMouseButton(std::int32_t n, bool down) {
  if (n >= 0 && n < 8) mouseButtons_[n] = down ? 1 : 0;
}

void Keyboard::setPressEcho(PressEcho echo) { pressEcho = echo; }

void Keyboard::poll(float dt) {
  std::memset(pressed_, 0, sizeof pressed_);
  std::memset(released_, 0, sizeof released_);
  std::memset(repeat_, 0, sizeof repeat_);
  std::memset(raw_, 0, sizeof raw_);
  // Without a device raw_ stays zero from the clearing above, so keys held until now come out as
  // released.
  if (InputDevice* device = InputDevice::getInstance()) device->readKeyboard(sizeof raw_, raw_);
  for (const LayoutAlias& a : kLayoutAliases) {
    // Copied only while the key is down, so an alias slot set by its own physical key is not
    // wiped.
    if (raw_[a.key]) raw_[a.alias] = raw_[a.key];
  }
  for (std::int32_t n = 0; n < 8; ++n) {
    if (mouseButtons_[n]) raw_[0xF0 + n] = 0x80;
  }
  for (std::int32_t s = 0; s < kSlotCount; ++s) {
    const bool before = (held_[s] & 0x80) != 0;
    const std::uint8_t now = raw_[s];
    if (now & 0x80) {
      if (!before) {
        if (pressEcho && !isHeldAlias(raw_, static_cast<std::uint8_t>(s))) pressEcho(static_cast<std::uint8_t>(s));
        pressed_[s] = now;
        repeat_[s] = now;
        timers_[s] = repeatDelay_;
      }
      // The press frame already pays its dt: with a delay of 0.5 and dt 0.2 the timer runs 0.3,
      // 0.1, -0.1, so the first repeat falls on the third frame.
      timers_[s] -= dt;
      if (timers_[s] < 0.0f) {
        // The timer restarts instead of carrying the remainder over, so one long frame gives a
        // single repeat.
        timers_[s] = repeatInterval_;
        repeat_[s] = now;
      }
    } else {
      if (before) released_[s] = 0x80;
      timers_[s] = 0.0f;
    }
  }
  std::memcpy(held_, raw_, sizeof held_);
  // A button counts for one poll only; while it is held, setMouseButton has to be called again
  // before each poll.
  std::memset(mouseButtons_, 0, sizeof mouseButtons_);
}

bool Keyboard::isDown(std::int32_t table, std::uint16_t keyCode) const {
  // poll ignores this switch, so the tables keep following the keys while queries answer false.
  if (!enabled_) return false;
  const std::uint8_t slot = scanCodeOf(keyCode);
  switch (table) {
    case kHeld: return (held_[slot] & 0x80) != 0;
    case kPressed: return (pressed_[slot] & 0x80) != 0;
    case kReleased: return (released_[slot] & 0x80) != 0;
    case kRepeat: return (repeat_[slot] & 0x80) != 0;
    default: return false;
  }
}

}  // namespace ovn
