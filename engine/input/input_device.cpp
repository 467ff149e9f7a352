/*
 * Finds the keyboard, mouse and game pads and reads them for the game through one shared
 * InputDevice. Pads live in a slot table: enumerate empties it, asks DirectInput for the game
 * controllers and hands them to XInput, the HID pad library or DirectInput, guided by the ids that
 * scanWmi and onDeviceChange collect. A device change only raises a flag, and rescanIfPending
 * rebuilds the table later on its caller's thread. readPad then follows the path of the slot's
 * kind. The XInput and HID paths leave the caller's data alone when nothing new came, so that data
 * must be kept from one read to the next.
 */
#include "engine/input/input_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/memory.h"
#include "engine/input/hidpad/libpad.h"
#include "engine/input/xemu_pad.h"
#include "engine/render/device/graphics_device.h"
#include "platform/input/evdev.h"
#include "platform/window/desktop.h"

namespace ovn {
namespace {

namespace in = platform::input;

std::atomic<InputDevice*> deviceInstance{nullptr};

constexpr std::uint16_t kVendorSony = 0x054C;
constexpr std::uint16_t kVendorNintendo = 0x057E;
constexpr const char* kHidPadName = "DUALSHOCK4";
// Device-query objects fetched per call, and the wait of one call.
constexpr std::uint32_t kQueryBatch = 20;
constexpr std::uint32_t kQueryTimeoutMs = 10000;

// Emulated-pad bits 0..15 from each kind's buttons.
constexpr std::uint16_t kXInputButtons[16] = {
    in::kXInputX,         in::kXInputA,          in::kXInputB,         in::kXInputY,
    in::kXInputLeftShoulder, in::kXInputRightShoulder, 0, 0,
    in::kXInputBack,      in::kXInputStart,      in::kXInputLeftThumb, in::kXInputRightThumb,
    in::kXInputDpadLeft,  in::kXInputDpadRight,  in::kXInputDpadDown,  in::kXInputDpadUp,
};
// These are the HID library's PadButton values: entry 8 is Options and entry 9 the touch pad,
// where the XInput table has Back and Start. Bits 6 and 7 come from the L2 and R2 buttons here,
// while readXInput, whose table has zeros there, sets them from the analogue triggers.
constexpr std::uint32_t kHidButtons[16] = {
    0x8000, 0x4000, 0x2000, 0x1000, 0x0400, 0x0800, 0x0100, 0x0200,
    0x0008, 0x100000, 0x0002, 0x0004, 0x0080, 0x0020, 0x0040, 0x0010,
};
// DirectInput button numbers of emulated bits 0..11.
constexpr std::uint8_t kDirectInputButtons[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Emulated bit 0 is read from button 2, bit 1 from button 0 and bit 2 from button 1; the rest
// match the plain table.
constexpr std::uint8_t kNintendoButtons[12] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The same positions as entries 12 to 15 of the two 16-entry tables; readDirectInput fills them
// from the hat switch.
constexpr std::uint64_t kBitLeft = 1u << 12, kBitRight = 1u << 13, kBitDown = 1u << 14, kBitUp = 1u << 15;

// Acquires again while the device reports lost input (and, with
// denied, refused access), giving up after a bounded number of tries: a
// device that keeps reporting it must not hold the frame.
void reacquire(in::Device* device, bool denied) {
  for (std::int32_t i = 0; i < InputDevice::kAcquireTries; ++i) {
    // Success and other errors both end the loop. The caller is not told which, and finds out from
    // its next read.
    const in::Result r = in::acquire(device);
    if (r != in::Result::kInputLost && !(denied && r == in::Result::kAccessDenied)) return;
  }
}

// Scales 0..255 to 0..100 with a dead zone at the bottom: 29 gives 0, 30 gives about 11.8 and 255
// gives 100. readXInput relies on the exact zero to recognise a released trigger.
float trigger(std::uint8_t t) { return static_cast<float>(t < 30 ? 0 : t) * 100.0f / 255.0f; }

// A stick that rests within the noise floor (of its deflection, the length
// of its two axes) reads as centred; beyond it both axes pass unchanged. The
// floor lies below every dead zone of the game's controllers (the pad
// controller's is 0.2 of the deflection), which decide what a small push
// does, and it is round, so a push keeps its direction.
constexpr float kStickNoiseFloor = 0.1f;

// Squares are compared, which saves the root: (0.05, 0.05) gives 0.005, not above 0.01, and is
// centred, while (0.08, 0.08) gives 0.0128 and passes.
void centreRestingStick(float& x, float& y) {
  if (x * x + y * y <= kStickNoiseFloor * kStickNoiseFloor) x = y = 0.0f;
}

// What a device path or device id says of its device.
struct DeviceIdText {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool isXInput = false;
};

// Up to four hex digits right after key; 0 when key is missing or no digit
// follows.
std::uint16_t hexAfter(const std::string& text, const char* key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  std::uint32_t value = 0;
  std::size_t i = at + std::strlen(key);
  // A shorter number ends at the first character that is no hex digit, so "VID_5C&" gives 5Ch.
  for (std::size_t n = 0; n < 4 && i < text.size(); ++n, ++i) {
    const char c = text[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else break;
    value = value * 16 + digit;
  }
  return static_cast<std::uint16_t>(value);
}

// "VID_054C&PID_09CC" gives vendor 054Ch and product 09CCh. An "IG_" part marks a device that
// XInput serves.
DeviceIdText parseDeviceId(const std::string& text) {
  DeviceIdText out;
  out.vendor = hexAfter(text, "VID_");
  out.product = hexAfter(text, "PID_");
  out.isXInput = text.find("IG_") != std::string::npos;
  return out;
}

// UTF-16 units as text: the ASCII ones as they are, others as '?' (only
// ASCII keys are looked for).
std::string narrow(const char16_t* units, std::size_t count) {
  std::string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count && units[i] != 0; ++i) text.push_back(units[i] < 0x80 ? static_cast<char>(units[i]) : '?');
  return text;
}

}  // namespace

void InputDevice::create() {
  // The object is built in a block from the engine's allocator, which is why destroy runs the
  // destructor by hand and then releases the block. If the allocation fails, the instance stays
  // null and getInstance returns null.
  if (deviceInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(InputDevice), "emu:::InputDevice", memory::getCurrentAllocator());
  if (!block) return;
  deviceInstance.store(new (block) InputDevice(), std::memory_order_release);
}

void InputDevice::destroy() {
  // The pointer is taken away before the shutdown, so a device-change callback that comes in
  // meanwhile finds no instance and does nothing.
  InputDevice* device = deviceInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!device) return;
  device->shutdown();
  device->~InputDevice();
  memory::release(device);
}

InputDevice* InputDevice::getInstance() { return deviceInstance.load(std::memory_order_acquire); }

// ---------------------------------------------------------------- start and end

bool InputDevice::init(void*, platform::window::Window* window) {
  // A false return further down keeps what was created up to that point; shutdown tests each
  // handle and releases those that exist.
  directInput_ = in::directInputCreate(in::kDirectInputVersion);
  if (!directInput_) return false;
  window_ = window;

  keyboard_ = in::createSystemDevice(directInput_, in::SystemDevice::kKeyboard);
  if (!keyboard_ || in::setDataFormat(keyboard_, in::DataFormat::kKeyboard) != in::Result::kOk ||
      in::setCooperativeLevel(keyboard_, window, in::kCooperativeNonExclusive | in::kCooperativeForeground) !=
          in::Result::kOk ||
      in::setBufferSize(keyboard_, 8) != in::Result::kOk) {
    return false;
  }
  in::acquire(keyboard_);  // a window not in front yet is fine: reads acquire again

  mouse_ = in::createSystemDevice(directInput_, in::SystemDevice::kMouse);
  if (!mouse_ || in::setDataFormat(mouse_, in::DataFormat::kMouse) != in::Result::kOk ||
      in::setCooperativeLevel(mouse_, window, in::kCooperativeNonExclusive | in::kCooperativeForeground) !=
          in::Result::kOk ||
      in::setRelativeAxisMode(mouse_) != in::Result::kOk) {
    return false;
  }
  in::acquire(mouse_);

  hidReady_ = 0;
  hidCount_ = 0;
  // A HID library that does not start does not fail init: hidReady_ stays 0, openHidPad refuses,
  // and Sony pads go through DirectInput.
  if (Libpad_Init() >= 0) hidReady_ = 1;

  // A game played on a desktop takes the system's game pads; the devices
  // there now are plugged before the first enumeration finds them.
  if (window && window->onDisplay()) livePads_ = in::evdev::startDevices();

  ids_.clear();
  // Must come before enumerate, which knows an XInput pad only by its id in ids_; without that id
  // the pad would be opened through DirectInput or, for a Sony id, the HID library.
  scanWmi();
  enumerate();

  notification_ = in::registerDeviceNotification(window, in::kHidInterfaceClass);
  if (!notification_) return false;
  if (GraphicsDevice* graphics = GraphicsDevice::getInstance()) {
    // The callback looks the instance up on each event and captures nothing, so it holds no
    // pointer that could outlive the object.
    graphics->setDeviceChangeCallback([](platform::window::WParam event, platform::window::LParam broadcast) {
      if (InputDevice* device = InputDevice::getInstance()) device->onDeviceChange(event, broadcast);
    });
    deviceChangeInstalled_ = true;
  }
  return true;
}

void InputDevice::shutdown() {
  // The sources of device events go first, so that they raise no rescan while the pads are being
  // closed. releasePads must run before Libpad_End and while hidReady_ is still set, because it
  // closes the HID pads through the library.
  if (notification_) in::unregisterDeviceNotification(notification_);
  notification_ = 0;
  if (deviceChangeInstalled_) {
    if (GraphicsDevice* graphics = GraphicsDevice::getInstance()) graphics->setDeviceChangeCallback(nullptr);
    deviceChangeInstalled_ = false;
  }
  if (livePads_) in::evdev::stopDevices();
  livePads_ = false;
  releasePads();
  for (in::Device** device : {&keyboard_, &mouse_}) {
    if (*device) {
      in::unacquire(*device);
      in::release(*device);
      *device = nullptr;
    }
  }
  if (directInput_) in::release(directInput_);
  directInput_ = nullptr;
  if (hidReady_) Libpad_End();
  hidReady_ = 0;
  ids_.freeItems();
}

void InputDevice::restartHidLibrary() {
  // Cleared first, so that a failed Libpad_Init leaves the library marked as not ready. The slot
  // table is not touched here; it changes with the next enumerate.
  hidReady_ = 0;
  hidCount_ = 0;
  if (Libpad_Init() >= 0) hidReady_ = 1;
}

// ---------------------------------------------------------------- finding the pads

void InputDevice::addId(std::uint8_t isXInput, std::uint32_t id) {
  // The flag is part of the comparison, so one id can be listed twice, once with each value;
  // enumerateInstance then lets the XInput entry win.
  for (const XInputId& known : ids_) {
    if (known.id == id && known.isXInput == isXInput) return;
  }
  ids_.push({isXInput, id});
}

void InputDevice::scanWmi() {
  const bool com = in::comInitialize();
  if (in::DeviceQuery* query = in::openDeviceQuery("root\\cimv2", "Win32_PNPEntity")) {
    std::u16string batch[kQueryBatch];
    for (;;) {
      const std::int32_t n = in::nextDeviceIds(query, kQueryBatch, kQueryTimeoutMs, batch);
      // Whatever ends the scan, the ids found up to then are kept.
      if (n <= 0) break;
      for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(kQueryBatch); ++i) {
        // Ids are packed with the product in the high half and the vendor in the low half, to
        // match the productId that enumerateInstance compares: 09CCh and 054Ch become 09CC054Ch.
        const DeviceIdText text = parseDeviceId(narrow(batch[i].data(), batch[i].size()));
        // The list names every device of the machine, pads several times
        // over (parent and interfaces): each id is kept once.
        if (text.vendor && text.product) addId(text.isXInput ? 1 : 0, std::uint32_t{text.product} << 16 | text.vendor);
      }
    }
    // The query is released while COM is still up, and COM is closed only if it was opened here,
    // which keeps its start and end calls paired.
    in::release(query);
  }
  if (com) in::comUninitialize();
}

void InputDevice::releasePads() {
  thread::ScopedLock lock(entryLock_);
  for (InputDeviceEntry& e : entries_) {
    // For a HID pad index is a library handle that must be closed; for an XInput pad it is only a
    // number.
    if (e.kind == InputDeviceKind::HidPad && hidReady_) Libpad_Close(e.index);
    if (e.device) {
      in::unacquire(e.device);
      in::release(e.device);
    }
    e = InputDeviceEntry();
  }
  hidCount_ = 0;
  xinputCount_ = 0;
  count_ = 0;
  // readXInput skips a state whose packet number equals the stored one, so numbers from the
  // previous pads must not be carried over.
  std::memset(lastPacket_, 0, sizeof lastPacket_);
}

// On success the slot owns device and releasePads releases it. On false, when the table is full,
// the caller still owns it.
bool InputDevice::addEntry(InputDeviceKind kind, in::Device* device, std::int32_t index, const char* name) {
  if (count_ >= kMaxEntries) return false;
  thread::ScopedLock lock(entryLock_);
  InputDeviceEntry& e = entries_[count_];
  e = InputDeviceEntry();
  e.kind = kind;
  e.device = device;
  e.index = index;
  std::snprintf(e.name, sizeof e.name, "%s", name ? name : "");
  ++count_;
  return true;
}

bool InputDevice::openHidPad() {
  if (!hidReady_ || hidCount_ >= kMaxEntries) return false;
  // The first argument counts from 1 and grows with each HID pad opened. The returned handle, not
  // this number, is what later reads and the close use.
  const std::int32_t handle = Libpad_Open(hidCount_ + 1, 0, 0, 0);
  if (handle < 0) return false;
  if (!addEntry(InputDeviceKind::HidPad, nullptr, handle, kHidPadName)) {
    Libpad_Close(handle);
    return false;
  }
  ++hidCount_;
  return true;
}

bool InputDevice::enumerateInstance(const in::DeviceInstance& instance, void* context) {
  InputDevice& self = *static_cast<InputDevice*>(context);
  const std::uint32_t id = instance.productId;
  const std::uint16_t vendor = static_cast<std::uint16_t>(id & 0xFFFF);
  bool xinput = false;
  for (const XInputId& known : self.ids_) xinput = xinput || (known.id == id && known.isXInput);
  if (xinput) {
    if (self.xinputCount_ >= kMaxEntries) return false;
    // XInput pads are numbered in the order they are enumerated, and readXInput passes that number
    // as the XInput user index.
    if (self.addEntry(InputDeviceKind::XInput, nullptr, self.xinputCount_, instance.name)) ++self.xinputCount_;
  } else if (vendor != kVendorSony || !self.openHidPad()) {
    // DirectInput is the fallback: a Sony device also lands here when openHidPad refuses it.
    if (in::Device* device = in::createDevice(self.directInput_, instance.instance)) {
      const InputDeviceKind kind =
          vendor == kVendorNintendo ? InputDeviceKind::DirectInputNintendo : InputDeviceKind::DirectInput;
      if (!self.addEntry(kind, device, 0, instance.name)) in::release(device);
    }
  }
  return self.count_ < kMaxEntries;
}

bool InputDevice::setAxisRange(std::uint32_t objectId, void* context) {
  // The context carries only this object, so the device is found through enumIndex_, which
  // enumerate sets just before enumAxes. The range -100..100 belongs with the division by 100 in
  // readDirectInput; change both together.
  InputDevice& self = *static_cast<InputDevice*>(context);
  return in::setAxisRange(self.entries_[self.enumIndex_].device, objectId, -100, 100) == in::Result::kOk;
}

void InputDevice::enumerate() {
  // releasePads and addEntry take entryLock_ again inside this call, so its holder must be able to
  // take it more than once. Holding it throughout keeps claimEntry and stopVibration from working
  // on a half-built table.
  thread::ScopedLock lock(entryLock_);
  releasePads();
  if (!directInput_) return;
  in::enumGameControllers(directInput_, &InputDevice::enumerateInstance, this);

  for (std::int32_t i = 0; i < count_; ++i) {
    in::Device* device = entries_[i].device;
    if (!device) continue;
    // Format and axis ranges are set before the first acquire, because DirectInput refuses to
    // change them on an acquired device. The background level lets a pad be read while the window
    // is not in front; padsAllowed decides whether that input counts.
    in::setDataFormat(device, in::DataFormat::kJoystick);
    in::setCooperativeLevel(device, window_, in::kCooperativeNonExclusive | in::kCooperativeBackground);
    enumIndex_ = i;
    if (in::enumAxes(device, &InputDevice::setAxisRange, this) == in::Result::kOk &&
        in::poll(device) != in::Result::kOk) {
      reacquire(device, true);
    }
  }

  // HID pads first, then XInput pads, then the DirectInput kinds; stable.
  auto rank = [](InputDeviceKind kind) {
    return kind == InputDeviceKind::HidPad ? 0 : kind == InputDeviceKind::XInput ? 1 : 2;
  };
  // An insertion sort whose strict comparison keeps equal kinds in order: DirectInput, XInput,
  // HID, XInput becomes HID, XInput, XInput, DirectInput. Only slots move. index keeps the library
  // handle or XInput number, so a pad's port and its index can differ.
  for (std::int32_t i = 1; i < count_; ++i) {
    const InputDeviceEntry moving = entries_[i];
    std::int32_t j = i;
    for (; j > 0 && rank(entries_[j - 1].kind) > rank(moving.kind); --j) entries_[j] = entries_[j - 1];
    entries_[j] = moving;
  }
}

bool InputDevice::rescanIfPending() {
  if (!rescanPending_.load(std::memory_order_acquire)) return false;
  enumerate();
  // Cleared only once the new table stands: until then padsAllowed is false and the pad readers
  // return cleared data.
  rescanPending_.store(0, std::memory_order_release);
  return true;
}

void InputDevice::onDeviceChange(std::uintptr_t event, std::intptr_t broadcast) {
  if (rescanPending_.load(std::memory_order_acquire)) return;
  if (event == in::kDeviceArrival) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(broadcast);
    in::DeviceBroadcastHeader header;
    if (bytes) std::memcpy(&header, bytes, sizeof header);
    // The path runs from its offset to the end the broadcast states.
    if (bytes && header.deviceType == in::kDeviceTypeInterface && header.size > in::kBroadcastNameOffset) {
      const std::uint8_t* name = bytes + in::kBroadcastNameOffset;
      const std::size_t size = header.size - in::kBroadcastNameOffset;
      std::string text;
      // The path may come as narrow text or as UTF-16. An ASCII character in UTF-16 has a zero
      // second byte, while a narrow path of two or more characters does not, so that byte decides.
      if (size >= 2 && name[1] != 0) {
        text.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), size));
      } else {
        std::u16string units(size / 2, u'\0');
        // Copied as bytes because name need not be aligned for 16-bit units; size / 2 leaves out
        // an odd last byte.
        std::memcpy(units.data(), name, units.size() * 2);
        text = narrow(units.data(), units.size());
      }
      const DeviceIdText id = parseDeviceId(text);
      addId(id.isXInput ? 1 : 0, std::uint32_t{id.product} << 16 | id.vendor);
    }
    // Stored after addId and with release order, so a thread that sees the flag in rescanIfPending
    // also sees the new id. An arrival whose path could not be read still asks for a rescan.
    rescanPending_.store(1, std::memory_order_release);
  } else if (event == in::kDeviceRemoveComplete) {
    rescanPending_.store(1, std::memory_order_release);
  }
}

// ---------------------------------------------------------------- claims and kinds

InputDeviceKind InputDevice::getKind(std::int32_t port) const {
  if (port < 0 || port >= kMaxEntries) return InputDeviceKind::None;
  return entries_[port].kind;
}

std::int8_t InputDevice::claimEntry() {
  thread::ScopedLock lock(entryLock_);
  // The lowest free slot wins, and since enumerate sorts the table, HID pads are handed out before
  // XInput and DirectInput ones.
  for (std::int8_t i = 0; i < count_; ++i) {
    if (!entries_[i].claimed) {
      entries_[i].claimed = 1;
      return i;
    }
  }
  return -1;
}

// ---------------------------------------------------------------- reading

bool InputDevice::readKeyboard(std::uint32_t size, std::uint8_t* buffer) {
  if (!keyboard_ || !buffer || size < in::kKeyboardStateSize) return false;
  const in::Result r = in::getState(keyboard_, in::kKeyboardStateSize, buffer);
  // A failed read still returns true, but with no key down, so that keys held when the focus went
  // do not stay pressed. Acquiring again here serves the next call.
  if (r != in::Result::kOk) {
    std::memset(buffer, 0, in::kKeyboardStateSize);
    if (r == in::Result::kInputLost || r == in::Result::kNotAcquired) reacquire(keyboard_, false);
  }
  return true;
}

bool InputDevice::readMouse(in::MouseState* state) {
  if (!mouse_ || !state) return false;
  if (in::poll(mouse_) != in::Result::kOk) reacquire(mouse_, false);
  const in::Result r = in::getState(mouse_, sizeof(in::MouseState), state);
  // The axes are relative, so a zeroed state means no movement and no button, and the caller can
  // use it like a normal read.
  if (r != in::Result::kOk) {
    *state = in::MouseState{};
    if (r == in::Result::kInputLost || r == in::Result::kNotAcquired) reacquire(mouse_, false);
  }
  return true;
}

bool InputDevice::padsAllowed() const {
  // Without background input the pads count only while this window is in front; with no window
  // they then never do.
  const bool front = window_ && platform::window::foregroundWindow() == window_;
  return (isBackgroundInput() || front) && !rescanPending_.load(std::memory_order_acquire);
}

bool InputDevice::readPad(std::int32_t port, XemuPadRaw& r) {
  // A port out of range returns false and leaves r as it was, whereas a failed read clears r. A
  // slot of no known kind returns true with r untouched.
  if (port < 0 || port >= count_) return false;
  InputDeviceEntry& e = entries_[port];
  const bool allowed = padsAllowed();
  switch (e.kind) {
    case InputDeviceKind::XInput: return readXInput(e, r, allowed);
    case InputDeviceKind::HidPad: return readHidPad(e, r, allowed);
    case InputDeviceKind::DirectInput:
    case InputDeviceKind::DirectInputNintendo: return readDirectInput(e, r, allowed);
    default: return true;
  }
}

bool InputDevice::readXInput(InputDeviceEntry& e, XemuPadRaw& r, bool allowed) {
  in::XInputState state;
  if (e.index < 0 || e.index >= kMaxEntries ||
      in::xinputGetState(static_cast<std::uint32_t>(e.index), &state) != in::kErrorSuccess || !allowed) {
    r = XemuPadRaw();
    return false;
  }
  // Nothing changed since the last read, so r keeps the values the caller passed in. The number is
  // stored by XInput index, not by port.
  if (state.packetNumber == lastPacket_[e.index]) return true;
  lastPacket_[e.index] = state.packetNumber;
  const in::XInputGamepad& g = state.gamepad;
  // -32768 gives exactly -1, and 32767 gives just under 1.
  auto thumb = [](std::int16_t a) { return static_cast<float>(a) / 32768.0f; };
  r.leftX = thumb(g.thumbLX);
  r.leftY = thumb(g.thumbLY);
  r.rightX = thumb(g.thumbRX);
  r.rightY = thumb(g.thumbRY);
  centreRestingStick(r.leftX, r.leftY);
  centreRestingStick(r.rightX, r.rightY);
  r.leftTrigger = trigger(g.leftTrigger);
  r.rightTrigger = trigger(g.rightTrigger);
  r.buttons = 0;
  for (std::uint32_t bit = 0; bit < 16; ++bit) {
    if (kXInputButtons[bit] & g.buttons) r.buttons |= std::uint64_t{1} << bit;
  }
  if (r.leftTrigger != 0.0f) r.buttons |= 1u << 6;
  if (r.rightTrigger != 0.0f) r.buttons |= 1u << 7;
  return true;
}

bool InputDevice::readHidPad(InputDeviceEntry& e, XemuPadRaw& r, bool allowed) {
  LibpadState state;
  const std::int32_t n = Libpad_Read(e.index, &state, 1);
  // Zero samples means nothing new, and state is not looked at then, which is why connected is
  // tested only for n above 0.
  if (n < 0 || !allowed || (n > 0 && !state.connected)) {
    r = XemuPadRaw();
    return false;
  }
  if (n == 0) return true;
  // 0 gives -1, 128 gives 0 and 255 gives about 0.99. The Y axes are negated below, because the
  // pad counts downwards while the game's form, like XInput, has up as positive.
  auto stick = [](std::uint8_t s) { return static_cast<float>(std::int32_t{s} - 128) / 128.0f; };
  r.leftX = stick(state.leftX);
  r.leftY = -stick(state.leftY);
  r.rightX = stick(state.rightX);
  r.rightY = -stick(state.rightY);
  centreRestingStick(r.leftX, r.leftY);
  centreRestingStick(r.rightX, r.rightY);
  r.leftTrigger = trigger(state.l2);
  r.rightTrigger = trigger(state.r2);
  r.buttons = 0;
  for (std::uint32_t bit = 0; bit < 16; ++bit) {
    if (kHidButtons[bit] & state.buttons) r.buttons |= std::uint64_t{1} << bit;
  }
  return true;
}

bool InputDevice::readDirectInput(InputDeviceEntry& e, XemuPadRaw& r, bool allowed) {
  if (in::poll(e.device) != in::Result::kOk) reacquire(e.device, false);
  in::JoystickState state;
  if (in::getState(e.device, sizeof state, &state) != in::Result::kOk || !allowed) {
    r = XemuPadRaw();
    return false;
  }
  auto axis = [](std::int32_t v) { return static_cast<float>(v) / 100.0f; };
  const bool nintendo = e.kind == InputDeviceKind::DirectInputNintendo;
  r.leftX = axis(state.x);
  r.leftY = -axis(state.y);
  // The right stick is on z and rz, except for the Nintendo kind, where it is on rx and ry.
  r.rightX = axis(nintendo ? state.rx : state.z);
  r.rightY = -axis(nintendo ? state.ry : state.rz);
  centreRestingStick(r.leftX, r.leftY);
  centreRestingStick(r.rightX, r.rightY);
  r.spare = 0.0f;
  // No analogue trigger is read on this path; bits 6 and 7 can still be set from the button table.
  r.leftTrigger = r.rightTrigger = 0.0f;
  r.buttons = 0;
  const std::uint8_t* table = nintendo ? kNintendoButtons : kDirectInputButtons;
  for (std::uint32_t bit = 0; bit < 12; ++bit) {
    if (state.buttons[table[bit]]) r.buttons |= std::uint64_t{1} << bit;
  }
  // The hat reports hundredths of a degree clockwise from up, so 13500 is 135 degrees: right and
  // down.
  switch (state.pov[0]) {
    case 0: r.buttons |= kBitUp; break;
    case 4500: r.buttons |= kBitUp | kBitRight; break;
    case 9000: r.buttons |= kBitRight; break;
    case 13500: r.buttons |= kBitRight | kBitDown; break;
    case 18000: r.buttons |= kBitDown; break;
    case 22500: r.buttons |= kBitDown | kBitLeft; break;
    case 27000: r.buttons |= kBitLeft; break;
    case 31500: r.buttons |= kBitLeft | kBitUp; break;
    default: break;  // centred, or between the eight directions
  }
  return true;
}

// ---------------------------------------------------------------- vibration

void InputDevice::vibrate(std::int32_t port, std::uint8_t large, std::uint8_t small) {
  if (port < 0 || port >= count_) return;
  const InputDeviceEntry& e = entries_[port];
  if (e.kind == InputDeviceKind::HidPad) {
    const std::uint8_t pair[2] = {large, small};
    Libpad_SetVibration(e.index, pair);
  } else if (e.kind == InputDeviceKind::XInput) {
    in::XInputVibration v;
    // Widens a byte to XInput's 16-bit speed; the largest result, 255 * 255 = 65025, still fits.
    v.leftMotorSpeed = static_cast<std::uint16_t>(large * 255);
    v.rightMotorSpeed = static_cast<std::uint16_t>(small * 255);
    in::xinputSetState(static_cast<std::uint32_t>(e.index), &v);
  }
}

void InputDevice::stopVibration() {
  thread::ScopedLock lock(entryLock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    // Slots that nobody claimed are left alone. For DirectInput kinds vibrate does nothing.
    if (entries_[i].claimed) vibrate(i, 0, 0);
  }
}

}  // namespace ovn
