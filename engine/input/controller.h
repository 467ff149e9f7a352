#pragma once
// Controller: the engine's pad controller, a process-wide singleton that
// owns the device layer and turns keys, mouse buttons and game pads into
// five uniform pad slots. Slot 0 is the keyboard pad (40 keyboard bindings
// of key codes); slots 1 to 4 are device pads, each claiming one entry of
// the device layer and driven through 32 pad bindings from the emulated
// pad's ports. Per frame it calibrates the sticks, derives stick-direction
// bits, optionally mirrors the d-pad and the left stick, remaps the buttons
// and computes the held, pressed, released and repeat words (button bits of
// pad_buttons.h).
//
// Input focus: queries of the pad layer report buttons only while
// focusOwner_ equals reader_ (the debug menu takes the focus while open).
//
// Threads: the frame thread, except stopVibration, which the window thread
// calls on its idle passes while the game window is not active (it only
// sends vibration 0 through the device layer, under its entries' lock).

#include <cstdint>

#include "engine/input/pad_buttons.h"

namespace ovn {

class Keyboard;
class XemuPad;

struct ControllerSettings {
  float repeatDelay = 0.7f;     // seconds from a press to its first repeat
  float repeatInterval = 0.1f;  // seconds between later repeats
  std::int16_t center = 0;
  std::uint16_t deadBand = 8000;
  std::int16_t minimum = -32512;
  std::int16_t maximum = 32512;

  // The defaults above.
  void init();
  // Only the two repeat times.
  void init(float delay, float interval);
};

// One stick axis: its calibration, and the calibrated value (after
// inversion, -32767..32767) of this and the previous frame.
struct PadAxis {
  std::int16_t center = 0;
  std::uint16_t deadBand = 8000;
  std::int16_t minimum = -32512;
  std::int16_t maximum = 32512;
  std::uint8_t invert = 0;
  std::int16_t value = 0;
  std::int16_t previousValue = 0;
};

class Controller {
public:
  static constexpr std::int32_t kSlotCount = 5;
  static constexpr std::int32_t kKeyBindingCount = 40;
  static constexpr std::int32_t kPadBindingCount = 32;
  static constexpr std::int32_t kRemapBits = 48;
  static constexpr std::uint16_t kNoBinding = 0xFFFF;
  static constexpr std::int16_t kDefaultDirectionThreshold = 28416;

  struct PadSlot {
    std::uint64_t rawButtons = 0;       // this frame, before stick bits and remap
    std::int16_t rawAxes[4] = {};       // left X, left Y, right X, right Y
    std::int32_t stickKeysEnabled = 1;  // the keyboard bindings' stick keys drive the raw axes
    std::uint8_t usesDevice = 0;        // 0 for the keyboard pad
    std::int32_t devicePort = -1;       // claimed device entry, -1 for none
    std::uint16_t keyBindings[kKeyBindingCount] = {};
    std::uint16_t padBindings[kPadBindingCount] = {};
    std::int32_t stickMode = 1;  // 0 sticks off, 1 normal, 2 d-pad over stick, 3 stick over d-pad
    std::uint64_t buttons = 0;   // with stick-direction bits, before remap
    std::uint64_t held = 0;      // after remap, with the injected bits
    std::uint64_t previousHeld = 0;
    std::uint64_t pressed = 0;
    std::uint64_t released = 0;
    std::uint64_t repeat = 0;
    PadAxis axes[4];  // left X, left Y, right X, right Y
    std::uint8_t remap[kRemapBits] = {};
    float repeatDelay = 0.7f;
    float repeatInterval = 0.1f;
    float timers[kRemapBits] = {};

    // Clears raw state, flags and bindings, then the defaults: stick keys
    // on, no device, default bindings.
    void reset();
    // usesDevice = flag; claims the device layer's first unclaimed entry
    // when flag is set (-1 when every entry is claimed).
    void setDeviceUse(std::uint8_t flag);
    // Stores the value clamped to -32767..32767; axis above 3 is ignored.
    void setRawAxis(std::uint32_t axis, std::int32_t value);
    // Keys (keyboard pad) and the claimed emulated-pad port into the raw
    // buttons and axes.
    void read();
  };

  // Creates the singleton (tag "Controller", current allocator) with the
  // default settings unless it exists.
  static void create();
  // Destroys the emulated pad, the keyboard and the mouse, shuts down and
  // destroys the device layer, frees the object.
  static void destroy();
  static Controller* getInstance();

  // The default pad bindings of a reset slot: emulated-pad bit per pad
  // binding index.
  static const std::uint16_t* defaultPadBindings();
  // The default keyboard bindings of a reset slot.
  static const std::uint16_t* defaultKeyBindings();
  // The button bit of binding index 0..39 (the keyboard and pad binding
  // tables share it); 0 outside.
  static std::uint64_t bindingBit(std::int32_t index);
  // The binding index whose bit equals mask exactly; kNoBinding when none.
  static std::uint16_t bindingIndexOf(std::uint64_t mask);

  // One frame, dt in seconds of scaled game time.
  void update(float dt);
  // Told, during each update, of every button of a device pad (slots 1 and
  // up) that went down in it: the slot and the button's bit of the pad's
  // own word (pad_buttons.h, the stick directions included, the EX and MENU
  // twins left out) before the slot's remapping; null for none.
  using PadPressEcho = void (*)(std::uint32_t slot, std::uint64_t button);
  static void setPadPressEcho(PadPressEcho echo);

  // ---- per pad (pad 0..4; the forms without an index act on currentPad_)
  const PadSlot& slot(std::int32_t pad) const { return slots_[validPad(pad) ? pad : 0]; }
  PadSlot& slot(std::int32_t pad) { return slots_[validPad(pad) ? pad : 0]; }
  // The two axes (X, Y) of stick 0 (left) or 1 (right).
  const PadAxis* getStick(std::int32_t pad, std::int32_t stick) const;
  // value / 32767.
  float getStickAxis(std::int32_t pad, std::int32_t stick, std::int32_t axis) const;
  // sqrt(x² + y²) / 32767 of the current pad's stick.
  float getStickMagnitude(std::int32_t stick) const;
  // atan2(x, y): 0 up, positive towards the right; 0 when centred.
  float getStickAngle(std::int32_t stick) const;
  // The stick moved more than 0.7 in one frame.
  bool isStickFlick(std::int32_t pad, std::int32_t stick) const;
  void setStickMode(std::int32_t pad, std::int32_t mode);
  std::int32_t getStickMode(std::int32_t pad) const;
  void vibrate(std::int32_t pad, std::uint8_t large, std::uint8_t small);
  void stopVibration();
  // Glyph kind of the pad's device: 4 without devices; 5 XInput, 3 HID pad,
  // 6 DirectInput, 10 DirectInput of vendor 0x057E, 0 otherwise.
  std::int32_t getPadKind(std::int32_t pad) const;
  std::uint16_t getKeyBinding(std::int32_t pad, std::int32_t index) const;
  std::uint16_t getPadBinding(std::int32_t pad, std::int32_t index) const;
  // kind 4: the key binding of the mask's index; other kinds the pad one.
  std::uint16_t getBinding(std::int32_t pad, std::int32_t kind, std::uint64_t mask) const;
  // 40 key codes into the keyboard pad.
  void setKeyBindings(const std::uint16_t* table);
  // 32 bit numbers into pad (others are ignored).
  void setPadBindings(std::int32_t pad, const std::uint16_t* table);

  // ---- remap and repeat
  void setRemap(const std::uint8_t* table);  // current pad, 48 bytes
  const std::uint8_t* getRemap() const { return slots_[currentPad_].remap; }
  // Swaps the outputs of the first set bits of a and b (both below 48);
  // false when either has none.
  bool swapRemap(std::uint64_t a, std::uint64_t b);
  void resetRemap(std::int32_t pad = -1);
  // Repeat times in seconds; clears the timers.
  void setRepeat(float delay, float interval, std::int32_t pad = -1);
  void clearRepeatTimers();

  // ---- queries of the current pad under the input focus
  // The bits tested against the held, pressed or repeat word. While another
  // reader has the focus, owner 1 hides every button and any other owner
  // leaves only SELECT, START, L and R readable.
  bool isHeld(std::uint64_t bits) const { return readable(bits, slots_[currentPad_].held); }
  bool isPressed(std::uint64_t bits) const { return readable(bits, slots_[currentPad_].pressed); }
  bool isRepeated(std::uint64_t bits) const { return readable(bits, slots_[currentPad_].repeat); }
  // Only with the focus: the d-pad direction repeats without a crossing
  // direction (no diagonal), or the left stick's direction bit repeats.
  bool isUpRepeated() const;
  bool isDownRepeated() const;
  bool isLeftRepeated() const;
  bool isRightRepeated() const;
  bool isLHeldOrRRepeated() const;
  // Only with the focus: CROSS or CIRCLE in the pressed word.
  bool isCrossPressed() const;
  bool isCirclePressed() const;

  // ---- controller-wide
  std::int32_t getDeviceCount() const;
  void selectCurrentPad();
  void setCurrentPad(std::uint32_t pad) {
    if (pad < kSlotCount) currentPad_ = pad;
  }
  std::uint32_t getCurrentPad() const { return currentPad_; }
  void setFocusOwner(std::int32_t owner) { focusOwner_ = owner; }
  void setReader(std::int32_t reader) { reader_ = reader; }
  void setDirectionThreshold(std::int16_t threshold) { directionThreshold_ = threshold; }
  // Bits OR-ed into the current pad's held word by the next update only.
  void inject(std::uint64_t bits) { injected_ |= bits; }
  bool isMouseButtonHeld(std::int32_t i) const;
  bool isMouseButtonTriggered(std::int32_t i) const;
  float getMouseDeltaX() const;
  float getMouseDeltaY() const;
  static Keyboard* getKeyboard();
  static XemuPad* getEmulatedPad();

  // Raw s16 through the axis' calibration: a dead band around the centre
  // gives 0, the rest scales to ±1..32767.
  static std::int16_t calibrateAxis(std::int16_t raw, const PadAxis& axis);

  std::uint32_t currentPad_ = 1;
  std::int32_t focusOwner_ = 0;
  std::int32_t reader_ = 0;
  std::int16_t directionThreshold_ = kDefaultDirectionThreshold;
  std::uint64_t injected_ = 0;
  ControllerSettings settings_;
  // Called after the device layer rescans its devices (with true); null for
  // none.
  void (*onDevicesChanged_)(bool) = nullptr;

private:
  explicit Controller(const ControllerSettings* settings);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  static bool validPad(std::int32_t pad) { return pad >= 0 && pad < kSlotCount; }
  bool hasFocus() const { return focusOwner_ == reader_; }
  bool readable(std::uint64_t bits, std::uint64_t word) const;
  bool directionRepeated(std::uint64_t direction, std::uint64_t crossing, std::uint64_t stick) const;
  std::int32_t padOrCurrent(std::int32_t pad) const { return validPad(pad) ? pad : static_cast<std::int32_t>(currentPad_); }
  // Constructor step: every slot to its defaults, pads 1..4 claiming devices.
  void resetSlots();
  void updateSlot(PadSlot& slot, float dt, bool current);

  PadSlot slots_[kSlotCount];
};

}  // namespace ovn
