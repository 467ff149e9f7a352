/*
 * Each frame, update polls the mouse, feeds its buttons to the keyboard, polls the keyboard, lets
 * the device layer rescan, refreshes the emulated pad and then runs updateSlot on the five slots.
 * A slot's read gathers raw buttons and axes; updateSlot calibrates them, adds direction bits,
 * applies the stick mode and the remap, and derives the edge and repeat words that the queries
 * return. The slots hold this shared state, and currentPad_ selects the one used by queries
 * without a pad index. A rescan returns every slot's configuration to its defaults, so bindings,
 * remaps and repeat times set from outside last only until then.
 */
#include "engine/input/controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad_buttons.h"
#include "engine/input/xemu_pad.h"
#include "engine/render/device/graphics_device.h"

namespace ovn {
namespace {

Controller* instance = nullptr;
Controller::PadPressEcho padPressEcho = nullptr;

// The position in this table is the binding index shared with keyBindings and, for the first 32
// entries, padBindings, so the three must stay in the same order. Entries 16 to 23 serve lookups
// by mask; read never sets those bits directly.
constexpr std::uint64_t kBindingBits[Controller::kKeyBindingCount] = {
    PAD_SQUARE,     PAD_CROSS,       PAD_CIRCLE,        PAD_TRIANGLE,    PAD_L,          PAD_R,
    PAD_L2,         PAD_R2,          PAD_SELECT,        PAD_START,       PAD_L3,         PAD_R3,
    PAD_KEY_LEFT,   PAD_KEY_RIGHT,   PAD_KEY_DOWN,      PAD_KEY_UP,      PAD_LS_LEFT,    PAD_LS_RIGHT,
    PAD_LS_DOWN,    PAD_LS_UP,       PAD_RS_LEFT,       PAD_RS_RIGHT,    PAD_RS_DOWN,    PAD_RS_UP,
    PAD_EX_LEFT,    PAD_EX_RIGHT,    PAD_EX_DOWN,       PAD_EX_UP,       PAD_MENU_CIRCLE, PAD_MENU_CROSS,
    PAD_MENU_TRIANGLE, PAD_MENU_SQUARE, PAD_KEY_EXTRA0, PAD_KEY_EXTRA1,  PAD_KEY_EXTRA2, PAD_KEY_EXTRA3,
    PAD_KEY_EXTRA4, PAD_KEY_EXTRA5,  PAD_KEY_EXTRA6,    PAD_KEY_EXTRA7,
};

// One key code per entry of kBindingBits, in the same order; read passes each through
// Keyboard::scanCodeOf before looking it up.
constexpr std::uint16_t kDefaultKeys[Controller::kKeyBindingCount] = {
    0x0F1E, 0x0F1F, 0x0F20, 0x0F11, 0x0F10, 0x0F12, 0x0F2A, 0x0F36, 0x0F4B, 0x0F9C,
    0x0F1D, 0x0F9D, 0x0F24, 0x0F26, 0x0F25, 0x0F17, 0x0FCB, 0x0FCD, 0x0FD0, 0x0FC8,
    0x0F4B, 0x0F4D, 0x0F50, 0x0F48, 0x0F02, 0x0F03, 0x0F04, 0x0F05, 0x0F06, 0x0F07,
    0x0F08, 0x0F09, 0x0F3B, 0x0F3C, 0x0F3D, 0x0F3E, 0x0F3F, 0x0F40, 0x0F41, 0x0F42,
};

// Every pad button lands on its own bit; the d-pad also drives the EX
// directions and the face buttons the MENU bits.
constexpr std::uint16_t kDefaultPadBindings[Controller::kPadBindingCount] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0, 12, 13, 14, 15, 2, 1, 3, 0,
};

// Binding indexes that set their bit directly; 16..23 are the stick keys.
bool setsBit(std::int32_t index) { return index < 16 || index >= 24; }

// Fixed outside the binding table, so rebinding the keyboard pad cannot move it.
constexpr std::uint16_t kDeleteKey = 0x0FD3;
// Matches the default axis minimum and maximum, so a held stick key calibrates to exactly full
// deflection: (32512 - 8000) * 32767 / (32512 - 8000) = 32767.
constexpr std::int32_t kKeyAxis = 32512;
constexpr std::uint64_t kDpad = PAD_KEY_UP | PAD_KEY_DOWN | PAD_KEY_LEFT | PAD_KEY_RIGHT;

}  // namespace

// ---------------------------------------------------------------- settings

void ControllerSettings::init() { *this = ControllerSettings(); }

// The calibration fields keep whatever they held before.
void ControllerSettings::init(float delay, float interval) {
  repeatDelay = delay;
  repeatInterval = interval;
}

// ---------------------------------------------------------------- slots

void Controller::PadSlot::reset() {
  // Covers only the raw state, the device and the bindings; resetSlots restores the stick mode,
  // calibration, repeat times and remap.
  rawButtons = 0;
  std::memset(rawAxes, 0, sizeof rawAxes);
  stickKeysEnabled = 1;
  usesDevice = 0;
  devicePort = -1;
  std::memcpy(keyBindings, kDefaultKeys, sizeof keyBindings);
  std::memcpy(padBindings, kDefaultPadBindings, sizeof padBindings);
}

void Controller::PadSlot::setDeviceUse(std::uint8_t flag) {
  usesDevice = flag;
  // The old port is dropped first, so a slot without a device layer ends with -1 and read skips
  // the pad part.
  devicePort = -1;
  if (!flag) return;
  if (InputDevice* device = InputDevice::getInstance()) devicePort = device->claimEntry();
}

void Controller::PadSlot::setRawAxis(std::uint32_t axis, std::int32_t value) {
  // The clamp leaves out -32768, which keeps the range symmetric. Because axis is unsigned, a
  // negative index wraps to a large value and is ignored too.
  if (axis < 4) rawAxes[axis] = static_cast<std::int16_t>(std::clamp(value, -32767, 32767));
}

// Rebuilds the raw state from nothing each frame. Keys count only for a slot without device use
// and pad input only for one with a connected port, so after resetSlots slot 0 sees the keyboard
// alone and the others see pads alone.
void Controller::PadSlot::read() {
  rawButtons = 0;
  std::int32_t keyAxes[4] = {};
  if (!usesDevice) {
    const Keyboard* keyboard = Keyboard::getInstance();
    const bool enabled = keyboard && keyboard->isEnabled();
    auto down = [&](std::uint16_t keyCode) {
      // The 0x80 bit of the held table marks a key that is down. With a missing or disabled
      // keyboard every key reads as up.
      return enabled && (keyboard->held_[Keyboard::scanCodeOf(keyCode)] & 0x80) != 0;
    };
    for (std::int32_t i = 0; i < kKeyBindingCount; ++i) {
      // Stick keys are left out here because they act through the axes below; their direction bits
      // come later from the threshold test in updateSlot.
      if (setsBit(i) && down(keyBindings[i])) rawButtons |= kBindingBits[i];
    }
    if (down(kDeleteKey)) rawButtons |= PAD_KEY_DELETE;
    if (stickKeysEnabled == 1) {
      auto axis = [&](std::int32_t positive, std::int32_t negative) {
        // Opposite keys held together cancel to 0.
        return (down(keyBindings[positive]) ? kKeyAxis : 0) - (down(keyBindings[negative]) ? kKeyAxis : 0);
      };
      // Binding pairs are right minus left and up minus down, so positive means right or up, as
      // the direction tests in updateSlot expect.
      keyAxes[0] = axis(17, 16);
      keyAxes[1] = axis(19, 18);
      keyAxes[2] = axis(21, 20);
      keyAxes[3] = axis(23, 22);
    }
  }
  std::int32_t axes[4] = {keyAxes[0], keyAxes[1], keyAxes[2], keyAxes[3]};
  const XemuPad* pad = XemuPad::getInstance();
  if (devicePort >= 0 && pad && pad->isConnected(devicePort)) {
    const std::uint32_t held = pad->getHeld(devicePort);
    for (std::int32_t i = 0; i < kPadBindingCount; ++i) {
      // The range check comes before the shift, since shifting a 32-bit word by 32 or more is
      // undefined; a binding of 32 or above therefore disables its entry. Several entries may
      // share one pad bit: by default pad bit 12 sets both PAD_KEY_LEFT (index 12) and PAD_EX_LEFT
      // (index 24).
      if (setsBit(i) && padBindings[i] < 32 && (held >> padBindings[i] & 1u)) rawButtons |= kBindingBits[i];
    }
    for (std::int32_t a = 0; a < 4; ++a) {
      const auto deflection = static_cast<std::int32_t>(pad->getAxis(devicePort, a) * static_cast<float>(kKeyAxis));
      axes[a] = std::clamp(keyAxes[a] + deflection, -kKeyAxis, kKeyAxis);
    }
  }
  // Stored even when nothing was read, so the sticks of an unplugged pad fall back to 0 instead of
  // keeping their last deflection.
  for (std::uint32_t a = 0; a < 4; ++a) setRawAxis(a, axes[a]);
}

// ---------------------------------------------------------------- life

Controller::Controller(const ControllerSettings* settings) {
  // The settings must be in place before resetSlots, which copies calibration and repeat times out
  // of them.
  settings_.init();
  if (settings) settings_ = *settings;
  InputDevice::create();
  if (InputDevice* device = InputDevice::getInstance()) {
    // A device layer that could not start keeps what it made: no pads, or
    // no keyboard or mouse device.
    const GraphicsDevice* graphics = GraphicsDevice::getInstance();
    device->init(nullptr, graphics ? graphics->window_ : nullptr);
  }
  Keyboard::create();
  if (Keyboard* keyboard = Keyboard::getInstance()) keyboard->setEnabled(true);
  XemuPad::create();
  Mouse::create();
  if (Mouse* mouse = Mouse::getInstance()) mouse->setEnabled(true);
  // Has to follow the creation of the device layer, because slots 1 to 4 claim their entries from
  // it here.
  resetSlots();
  directionThreshold_ = kDefaultDirectionThreshold;
  // Equal values mean the focus is held, so queries work from the start.
  focusOwner_ = reader_ = 0;
  currentPad_ = 1;
}

// The device layer was created first and goes last, after the pad, keyboard and mouse objects.
Controller::~Controller() {
  XemuPad::destroy();
  if (Keyboard* keyboard = Keyboard::getInstance()) keyboard->setEnabled(false);
  Keyboard::destroy();
  if (Mouse* mouse = Mouse::getInstance()) mouse->setEnabled(false);
  Mouse::destroy();
  InputDevice::destroy();
}

void Controller::create() {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(Controller), "Controller", memory::getCurrentAllocator());
  // instance is set only once the constructor returns, so getInstance gives null during
  // construction. If the allocation fails it stays null and a later create tries again.
  if (block) instance = new (block) Controller(nullptr);
}

void Controller::destroy() {
  if (!instance) return;
  Controller* controller = instance;
  // Cleared before the destructor runs, so getInstance no longer hands out an object being torn
  // down. Placement new requires the explicit destructor call before the block is released.
  instance = nullptr;
  controller->~Controller();
  memory::release(controller);
}

Controller* Controller::getInstance() { return instance; }

// Runs at construction and again after each device rescan. The buttons, held and previousHeld
// words are left alone, so a button that stays down across a rescan does not count as a new press.
void Controller::resetSlots() {
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    PadSlot& s = slots_[i];
    s.reset();
    // Slots claim in ascending order, so slot 1 gets the first free entry.
    s.setDeviceUse(i != 0 ? 1 : 0);
    s.stickMode = 1;
    s.stickKeysEnabled = 1;
    s.rawButtons = 0;
    std::memset(s.rawAxes, 0, sizeof s.rawAxes);
    for (PadAxis& axis : s.axes) {
      axis = PadAxis();
      axis.center = settings_.center;
      axis.deadBand = settings_.deadBand;
      axis.minimum = settings_.minimum;
      axis.maximum = settings_.maximum;
    }
    s.repeatDelay = settings_.repeatDelay;
    s.repeatInterval = settings_.repeatInterval;
    std::memset(s.timers, 0, sizeof s.timers);
    // Identity map: each button outputs its own bit.
    for (std::uint8_t b = 0; b < kRemapBits; ++b) s.remap[b] = b;
  }
}

// ---------------------------------------------------------------- tables

const std::uint16_t* Controller::defaultPadBindings() { return kDefaultPadBindings; }
const std::uint16_t* Controller::defaultKeyBindings() { return kDefaultKeys; }

std::uint64_t Controller::bindingBit(std::int32_t index) {
  return index >= 0 && index < kKeyBindingCount ? kBindingBits[index] : 0;
}

std::uint16_t Controller::bindingIndexOf(std::uint64_t mask) {
  for (std::uint16_t i = 0; i < kKeyBindingCount; ++i) {
    // Only a whole match counts, so a mask combining two buttons finds nothing.
    if (kBindingBits[i] == mask) return i;
  }
  return kNoBinding;
}

// ---------------------------------------------------------------- frame

std::int16_t Controller::calibrateAxis(std::int16_t raw, const PadAxis& axis) {
  // Raw values inside the dead band give 0, and the rest is stretched linearly so that output
  // starts near 0 at the band's edge and reaches 32767 at the limit. With the defaults, raw 16256
  // gives (16256 - 8000) * 32767 / (32512 - 8000) = 11036.
  const std::int64_t c = axis.center;
  const std::int64_t lo = c - axis.deadBand;
  const std::int64_t hi = c + axis.deadBand;
  const std::int64_t v = raw;
  if (v < c) {
    // The edge itself lies outside the band: with the defaults -7999 gives 0, while -8000 scales
    // to 0 and is raised to a magnitude of 1.
    if (v > lo) return 0;
    // A dead band reaching the minimum leaves no span to scale, so everything past it is full
    // deflection; this also keeps the divisor below from being zero or negative.
    if (v < axis.minimum || lo <= axis.minimum) return -32767;
    const std::int64_t r = (lo - v) * 32767 / (lo - axis.minimum);
    return static_cast<std::int16_t>(-std::max<std::int64_t>(1, std::min<std::int64_t>(r, 32767)));
  }
  if (v < hi) return 0;
  // Same guard for the positive side.
  if (v > axis.maximum || axis.maximum <= hi) return 32767;
  const std::int64_t r = (v - hi) * 32767 / (axis.maximum - hi);
  return static_cast<std::int16_t>(std::max<std::int64_t>(1, std::min<std::int64_t>(r, 32767)));
}

void Controller::setPadPressEcho(PadPressEcho echo) { padPressEcho = echo; }

void Controller::update(float dt) {
  Mouse* mouse = Mouse::getInstance();
  if (mouse) mouse->update();
  if (Keyboard* keyboard = Keyboard::getInstance()) {
    // Mouse buttons go in before the poll so that the keyboard has this frame's state when it
    // runs; without a mouse all eight are reported as up.
    for (std::int32_t n = 0; n < 8; ++n) keyboard->setMouseButton(n, mouse && mouse->isHeld(n));
    keyboard->poll(dt);
  }
  InputDevice* device = InputDevice::getInstance();
  // The slots claim their entries again before they are read below. The callback follows the
  // reset, so whatever it writes into the slots survives.
  if (device && device->rescanIfPending()) {
    resetSlots();
    if (onDevicesChanged_) onDevicesChanged_(true);
  }
  if (XemuPad* pad = XemuPad::getInstance()) pad->update();
  // Uses the currentPad_ chosen before this update; that slot receives the injected bits.
  for (std::uint32_t i = 0; i < kSlotCount; ++i) updateSlot(slots_[i], dt, i == currentPad_);
  // Chosen again every frame, so a pad set through setCurrentPad holds only until the end of the
  // next update.
  currentPad_ = getDeviceCount() >= 1 ? 1 : 0;
}

// The order of the stages matters: direction bits come from the calibrated axes, buttons is saved
// before the stick mode and remap change the word, and the edges are taken from the remapped
// result.
void Controller::updateSlot(PadSlot& s, float dt, bool current) {
  s.read();
  std::int32_t values[4] = {};
  // In mode 0 the values stay 0, which also suppresses the stick-direction bits.
  if (s.stickMode != 0) {
    for (std::int32_t a = 0; a < 4; ++a) values[a] = calibrateAxis(s.rawAxes[a], s.axes[a]);
  }
  // Compared with calibrated values before inversion, so an axis' invert flag does not affect the
  // direction bits. With the default calibration and the threshold of 28416, raw 29258 is the
  // first value that sets a bit, giving 28417.
  const std::int32_t t = directionThreshold_;
  std::uint64_t word = s.rawButtons;
  if (values[0] < -t) word |= PAD_LS_LEFT;
  if (values[0] > t) word |= PAD_LS_RIGHT;
  if (values[1] > t) word |= PAD_LS_UP;
  if (values[1] < -t) word |= PAD_LS_DOWN;
  if (values[2] < -t) word |= PAD_RS_LEFT;
  if (values[2] > t) word |= PAD_RS_RIGHT;
  if (values[3] > t) word |= PAD_RS_UP;
  if (values[3] < -t) word |= PAD_RS_DOWN;
  // The index is the distance from the start of slots_, so s must be an element of that array.
  const auto slotIndex = static_cast<std::uint32_t>(&s - slots_);
  if (padPressEcho && slotIndex >= 1 && slotIndex < kSlotCount) {
    // The EX directions and the MENU buttons are twins of the d-pad's and
    // the face buttons' bits.
    constexpr std::uint64_t kTwins = PAD_EX_LEFT | PAD_EX_RIGHT | PAD_EX_DOWN | PAD_EX_UP | PAD_MENU_CIRCLE |
                                     PAD_MENU_CROSS | PAD_MENU_TRIANGLE | PAD_MENU_SQUARE;
    // s.buttons still holds the previous frame's word here, so this must run before the assignment
    // below. Leaving out the twins reports a d-pad press once rather than once for each bit it
    // sets.
    const std::uint64_t down = word & ~s.buttons & ~kTwins;
    for (std::int32_t b = 0; b < 64; ++b) {
      if (down >> b & 1u) padPressEcho(slotIndex, std::uint64_t{1} << b);
    }
  }
  // Saved before the substitutions below, so directions made up by modes 2 and 3 are never echoed
  // as presses.
  s.buttons = word;

  // The d-pad and the left stick stand in for each other in modes 2 and 3.
  auto dpadFromStick = [&] {
    // Any value outside the dead band counts here, far less than the threshold the stick-direction
    // bits need.
    if (values[0] < 0) word |= PAD_KEY_LEFT;
    if (values[0] > 0) word |= PAD_KEY_RIGHT;
    if (values[1] > 0) word |= PAD_KEY_UP;
    if (values[1] < 0) word |= PAD_KEY_DOWN;
  };
  auto stickFromDpad = [&] {
    // Left wins over right and up over down when both are held. An axis whose directions are not
    // pressed keeps its stick value, and the PAD_LS bits already in the word are not recomputed.
    if (word & PAD_KEY_LEFT) values[0] = -32767;
    else if (word & PAD_KEY_RIGHT) values[0] = 32767;
    if (word & PAD_KEY_UP) values[1] = 32767;
    else if (word & PAD_KEY_DOWN) values[1] = -32767;
  };
  if (s.stickMode == 2) {
    // The d-pad has priority: the stick fills in only while no d-pad direction is held.
    if (!(word & kDpad)) dpadFromStick();
    else stickFromDpad();
  } else if (s.stickMode == 3) {
    if (values[0] != 0 || values[1] != 0) {
      // The stick has priority, so held d-pad directions are removed before its own are added;
      // otherwise left on one and right on the other would both be set.
      word &= ~kDpad;
      dpadFromStick();
    } else {
      stickFromDpad();
    }
  }

  for (std::int32_t a = 0; a < 4; ++a) {
    PadAxis& axis = s.axes[a];
    // isStickFlick needs last frame's value, so it is kept before the new one overwrites it.
    // Negation cannot overflow, because values stay within -32767..32767.
    axis.previousValue = axis.value;
    axis.value = static_cast<std::int16_t>(axis.invert ? -values[a] : values[a]);
  }

  std::uint64_t out = 0;
  for (std::int32_t i = 0; i < kRemapBits; ++i) {
    // Only the low 48 bits pass through. An entry of 64 or more drops its button, and two buttons
    // may map to the same output.
    if ((word >> i & 1u) && s.remap[i] < 64) out |= std::uint64_t{1} << s.remap[i];
  }
  s.previousHeld = s.held;
  s.held = out;
  if (current) {
    // Added after the remap, so injected bits are taken as final outputs. Cleared at once, they
    // last a single update and show up as released in the slot's next one unless the button is
    // really held.
    s.held |= injected_;
    injected_ = 0;
  }
  // Both edges depend on previousHeld having been taken before held was replaced.
  s.pressed = s.held & ~s.previousHeld;
  s.released = s.previousHeld & ~s.held;

  // A new press counts as a repeat at once, then again after repeatDelay and after each
  // repeatInterval. With 0.7, 0.1 and a dt of 0.25, the timer runs 0.45, 0.2, -0.05, so the third
  // update after the press repeats. The timer is then set to 0.1 and the overshoot dropped, giving
  // at most one repeat per update.
  s.repeat = 0;
  for (std::int32_t b = 0; b < kRemapBits; ++b) {
    const std::uint64_t bit = std::uint64_t{1} << b;
    float& timer = s.timers[b];
    if (!(s.held & bit)) {
      timer = 0.0f;
    } else if (!(s.previousHeld & bit)) {
      timer = s.repeatDelay;
      s.repeat |= bit;
    } else {
      timer -= dt;
      if (timer <= 0.0f) {
        timer = s.repeatInterval;
        s.repeat |= bit;
      }
    }
  }
}

// ---------------------------------------------------------------- per pad

const PadAxis* Controller::getStick(std::int32_t pad, std::int32_t stick) const {
  // Points at the X axis with Y right behind it in the slot's array. Any stick other than 1 means
  // the left one, and an invalid pad such as -1 means the current pad.
  return &slots_[padOrCurrent(pad)].axes[stick == 1 ? 2 : 0];
}

float Controller::getStickAxis(std::int32_t pad, std::int32_t stick, std::int32_t axis) const {
  return static_cast<float>(getStick(pad, stick)[axis == 1 ? 1 : 0].value) / 32767.0f;
}

float Controller::getStickMagnitude(std::int32_t stick) const {
  const PadAxis* s = getStick(-1, stick);
  const float x = s[0].value, y = s[1].value;
  // Not limited to 1: with both axes at full deflection the result is about 1.414.
  return x == 0.0f && y == 0.0f ? 0.0f : std::sqrt(x * x + y * y) / 32767.0f;
}

float Controller::getStickAngle(std::int32_t stick) const {
  const PadAxis* s = getStick(-1, stick);
  const float x = s[0].value, y = s[1].value;
  return x == 0.0f && y == 0.0f ? 0.0f : std::atan2(x, y);
}

bool Controller::isStickFlick(std::int32_t pad, std::int32_t stick) const {
  const PadAxis* s = getStick(pad, stick);
  const float dx = static_cast<float>(s[0].value - s[0].previousValue) / 32767.0f;
  const float dy = static_cast<float>(s[1].value - s[1].previousValue) / 32767.0f;
  // Measures the change as a vector over both axes: a jump from 0 to 23000 on one axis is 0.702
  // and counts, while 22900 is 0.699 and does not. Returning to the centre counts as well.
  return std::sqrt(dx * dx + dy * dy) > 0.7f;
}

void Controller::setStickMode(std::int32_t pad, std::int32_t mode) {
  if (!validPad(pad)) return;
  PadSlot& s = slots_[pad];
  s.stickMode = mode;
  if (mode < 0 || mode > 3) return;
  // Switching the sticks off also disables the keyboard's stick keys. The cleared raw state is
  // filled again by the next read.
  s.stickKeysEnabled = mode == 0 ? 0 : 1;
  s.rawButtons = 0;
  std::memset(s.rawAxes, 0, sizeof s.rawAxes);
}

std::int32_t Controller::getStickMode(std::int32_t pad) const { return validPad(pad) ? slots_[pad].stickMode : 0; }

void Controller::vibrate(std::int32_t pad, std::uint8_t large, std::uint8_t small) {
  const XemuPad* emulated = XemuPad::getInstance();
  InputDevice* device = InputDevice::getInstance();
  if (!validPad(pad) || !emulated || !device) return;
  const std::int32_t port = slots_[pad].devicePort;
  // The keyboard pad has no port, so the call does nothing for it.
  if (port >= 0 && emulated->isConnected(port)) device->vibrate(port, large, small);
}

void Controller::stopVibration() {
  // Every claimed entry is some slot's device: stopping the claimed entries
  // under the device layer's lock stops every slot's pad without reading
  // the slots, which the frame thread may be resetting.
  if (InputDevice* device = InputDevice::getInstance()) device->stopVibration();
}

std::int32_t Controller::getPadKind(std::int32_t pad) const {
  // Tested before the pad index, so without devices even an invalid pad gives 4.
  if (getDeviceCount() == 0) return 4;
  const XemuPad* emulated = XemuPad::getInstance();
  if (!emulated || !validPad(pad)) return 0;
  switch (emulated->getKind(slots_[pad].devicePort)) {
    case InputDeviceKind::XInput: return 5;
    case InputDeviceKind::HidPad: return 3;
    case InputDeviceKind::DirectInput: return 6;
    case InputDeviceKind::DirectInputNintendo: return 10;
    default: return 0;
  }
}

std::uint16_t Controller::getKeyBinding(std::int32_t pad, std::int32_t index) const {
  return validPad(pad) && index >= 0 && index < kKeyBindingCount ? slots_[pad].keyBindings[index] : kNoBinding;
}

std::uint16_t Controller::getPadBinding(std::int32_t pad, std::int32_t index) const {
  return validPad(pad) && index >= 0 && index < kPadBindingCount ? slots_[pad].padBindings[index] : kNoBinding;
}

std::uint16_t Controller::getBinding(std::int32_t pad, std::int32_t kind, std::uint64_t mask) const {
  const std::uint16_t index = bindingIndexOf(mask);
  if (index == kNoBinding) return kNoBinding;
  // Masks at binding indexes 32 to 39 exist only for the keyboard; for the pad table the range
  // check turns them into kNoBinding.
  return kind == 4 ? getKeyBinding(pad, index) : getPadBinding(pad, index);
}

void Controller::setKeyBindings(const std::uint16_t* table) {
  // Always copies 40 entries, so the table must be at least that long.
  if (table) std::memcpy(slots_[0].keyBindings, table, sizeof(slots_[0].keyBindings));
}

void Controller::setPadBindings(std::int32_t pad, const std::uint16_t* table) {
  if (!table || !validPad(pad)) return;
  std::memcpy(slots_[pad].padBindings, table, sizeof(slots_[pad].padBindings));
}

// ---------------------------------------------------------------- remap and repeat

void Controller::setRemap(const std::uint8_t* table) {
  if (table) std::memcpy(slots_[currentPad_].remap, table, kRemapBits);
}

bool Controller::swapRemap(std::uint64_t a, std::uint64_t b) {
  auto firstBit = [](std::uint64_t mask) {
    for (std::int32_t i = 0; i < kRemapBits; ++i) {
      if (mask >> i & 1u) return i;
    }
    return -1;
  };
  const std::int32_t i = firstBit(a), j = firstBit(b);
  if (i < 0 || j < 0) return false;
  // Only the lowest set bit of each mask counts. From the identity map, masks 2 and 4 give
  // remap[1] = 2 and remap[2] = 1; the same call again restores it.
  std::swap(slots_[currentPad_].remap[i], slots_[currentPad_].remap[j]);
  return true;
}

void Controller::resetRemap(std::int32_t pad) {
  PadSlot& s = slots_[padOrCurrent(pad)];
  for (std::uint8_t b = 0; b < kRemapBits; ++b) s.remap[b] = b;
}

void Controller::setRepeat(float delay, float interval, std::int32_t pad) {
  PadSlot& s = slots_[padOrCurrent(pad)];
  s.repeatDelay = delay;
  s.repeatInterval = interval;
  // A button held across the call finds its timer at 0 and so repeats on the next update, not
  // after the new delay.
  std::memset(s.timers, 0, sizeof s.timers);
}

void Controller::clearRepeatTimers() {
  for (PadSlot& s : slots_) std::memset(s.timers, 0, sizeof s.timers);
}

// ---------------------------------------------------------------- controller-wide

bool Controller::readable(std::uint64_t bits, std::uint64_t word) const {
  // One matching bit is enough; the bits need not all be set.
  if (hasFocus()) return (word & bits) != 0;
  if (focusOwner_ == 1) return false;
  return (word & bits & (PAD_SELECT | PAD_START | PAD_L | PAD_R)) != 0;
}

bool Controller::directionRepeated(std::uint64_t direction, std::uint64_t crossing, std::uint64_t stick) const {
  if (!hasFocus()) return false;
  const std::uint64_t repeat = slots_[currentPad_].repeat;
  // The crossing test looks at the repeat word, so a crossing direction blocks only in an update
  // where it repeats itself. The stick's bit is accepted regardless of crossing.
  return ((repeat & direction) != 0 && (repeat & crossing) == 0) || (repeat & stick) != 0;
}

bool Controller::isUpRepeated() const { return directionRepeated(PAD_KEY_UP, PAD_KEY_LEFT | PAD_KEY_RIGHT, PAD_LS_UP); }
bool Controller::isDownRepeated() const { return directionRepeated(PAD_KEY_DOWN, PAD_KEY_LEFT | PAD_KEY_RIGHT, PAD_LS_DOWN); }
bool Controller::isLeftRepeated() const { return directionRepeated(PAD_KEY_LEFT, PAD_KEY_UP | PAD_KEY_DOWN, PAD_LS_LEFT); }
bool Controller::isRightRepeated() const { return directionRepeated(PAD_KEY_RIGHT, PAD_KEY_UP | PAD_KEY_DOWN, PAD_LS_RIGHT); }
// Goes through readable, so unlike the direction queries it can still answer without the focus, as
// long as the owner is not 1.
bool Controller::isLHeldOrRRepeated() const { return isHeld(PAD_L) || isRepeated(PAD_R); }
bool Controller::isCrossPressed() const { return hasFocus() && (slots_[currentPad_].pressed & PAD_CROSS) != 0; }
bool Controller::isCirclePressed() const { return hasFocus() && (slots_[currentPad_].pressed & PAD_CIRCLE) != 0; }

std::int32_t Controller::getDeviceCount() const {
  const InputDevice* device = InputDevice::getInstance();
  return device ? device->getCount() : 0;
}

// The same rule that ends every update, for callers that cannot wait for one.
void Controller::selectCurrentPad() { currentPad_ = getDeviceCount() >= 1 ? 1 : 0; }

bool Controller::isMouseButtonHeld(std::int32_t i) const {
  const Mouse* mouse = Mouse::getInstance();
  return mouse && mouse->isHeld(i);
}

bool Controller::isMouseButtonTriggered(std::int32_t i) const {
  const Mouse* mouse = Mouse::getInstance();
  return mouse && mouse->isPressed(i);
}

float Controller::getMouseDeltaX() const {
  const Mouse* mouse = Mouse::getInstance();
  return mouse ? static_cast<float>(mouse->getDeltaX()) : 0.0f;
}

float Controller::getMouseDeltaY() const {
  const Mouse* mouse = Mouse::getInstance();
  return mouse ? static_cast<float>(mouse->getDeltaY()) : 0.0f;
}

Keyboard* Controller::getKeyboard() { return Keyboard::getInstance(); }
XemuPad* Controller::getEmulatedPad() { return XemuPad::getInstance(); }

}  // namespace ovn
