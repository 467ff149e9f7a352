#pragma once
// InputDevice: the owner of the operating system's input devices, a
// process-wide singleton: the keyboard and the mouse, and up to four game
// pads of four kinds (DirectInput pads, XInput pads, pads of the HID pad
// library, DirectInput pads of vendor 0x057E). It finds the pads, tells
// XInput pads apart from other game controllers by the device ids of the
// device query, reads each pad into one normalised record (XemuPadRaw),
// sends vibration and rescans after hot-plug.
//
// Background input: while set, pads are read whatever window is in front;
// while clear they read as disconnected unless the game window is the
// foreground window. It starts set; the application copies the window
// setting "EnableBackgroundInput" into it and the option screens change it.
//
// Threads: the frame thread, inside the pad controller's update, except
// onDeviceChange (the window thread) and stopVibration (the window thread's
// idle passes). The two sides share the device-id list and the rescan flag:
// the handler touches the list only while the flag is clear and then sets
// it (release); the frame thread enumerates only while it is set (acquire)
// and clears it afterwards. The entries' lock keeps stopVibration away from
// an enumeration rewriting them. The background switch may be written and
// read from any thread.

#include <atomic>
#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "platform/input/input.h"

namespace ovn {

struct XemuPadRaw;

enum class InputDeviceKind : std::int32_t {
  None = 0,
  DirectInput = 1,
  XInput = 2,
  HidPad = 3,
  DirectInputNintendo = 4,  // a DirectInput pad of vendor 0x057E
};

struct InputDeviceEntry {
  InputDeviceKind kind = InputDeviceKind::None;
  platform::input::Device* device = nullptr;  // DirectInput kinds only
  std::int32_t index = 0;                      // XInput user index or HID library handle
  char name[256] = {};
  std::uint8_t claimed = 0;  // a pad slot took this entry
};

// An item of the device-id list: product << 16 | vendor, and whether the
// device id carried "IG_" (an XInput pad).
struct XInputId {
  std::uint8_t isXInput = 0;
  std::uint32_t id = 0;
};

class InputDevice {
public:
  static constexpr std::int32_t kMaxEntries = 4;
  // Acquisitions tried in a row while a device keeps reporting lost input.
  static constexpr std::int32_t kAcquireTries = 10;

  // Nothing when the device exists; otherwise allocates it (tag
  // "emu:::InputDevice", current allocator): no entries, background input
  // on. The instance stays null when the allocation fails.
  static void create();
  // shutdown, then frees the device and clears the instance.
  static void destroy();
  static InputDevice* getInstance();

  // DirectInput with the keyboard and the mouse, the HID pad library, the
  // system's game pads when window is shown on a display, the device query,
  // the pads, the hot-plug notification on window and the graphics device's
  // device-change handler. False on the first failure; what was made stays
  // in use.
  bool init(void* module, platform::window::Window* window);
  // Takes down everything init made (safe to call twice).
  void shutdown();

  // The 256-byte keyboard state (size must be 256). Lost input re-acquires
  // the keyboard and leaves the buffer all zero. False only without a
  // keyboard device.
  bool readKeyboard(std::uint32_t size, std::uint8_t* buffer);
  // The mouse state (movement since the last read); false only without a
  // mouse device.
  bool readMouse(platform::input::MouseState* state);
  // Reads entry port into r; true means connected. A port outside the
  // entries answers false and leaves r unchanged.
  bool readPad(std::int32_t port, XemuPadRaw& r);
  // large and small motor speeds 0..255; nothing for a port outside the
  // entries or a DirectInput pad.
  void vibrate(std::int32_t port, std::uint8_t large, std::uint8_t small);
  // Any thread: vibration 0 on every claimed entry.
  void stopVibration();
  // The entry's kind; None outside the entries.
  InputDeviceKind getKind(std::int32_t port) const;
  // The first unclaimed entry, now claimed; -1 when none.
  std::int8_t claimEntry();
  // When a rescan is pending: enumerate again, clear the flag, true.
  bool rescanIfPending();
  // The window's device-change handler (window thread).
  void onDeviceChange(std::uintptr_t event, std::intptr_t broadcast);
  void restartHidLibrary();

  std::int32_t getCount() const { return count_; }
  const InputDeviceEntry& entry(std::int32_t port) const { return entries_[port]; }
  const SimpleVector<XInputId>& ids() const { return ids_; }
  platform::window::Window* getWindow() const { return window_; }
  bool isRescanPending() const { return rescanPending_.load(std::memory_order_acquire) != 0; }

  void setBackgroundInput(bool on) { backgroundInput_.store(on ? 1 : 0, std::memory_order_relaxed); }
  bool isBackgroundInput() const { return backgroundInput_.load(std::memory_order_relaxed) != 0; }

private:
  InputDevice() = default;
  ~InputDevice() = default;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  void scanWmi();
  void enumerate();
  bool openHidPad();
  bool addEntry(InputDeviceKind kind, platform::input::Device* device, std::int32_t index, const char* name);
  // Appends unless the same id with the same flag is listed.
  void addId(std::uint8_t isXInput, std::uint32_t id);
  void releasePads();
  static bool enumerateInstance(const platform::input::DeviceInstance& instance, void* context);
  static bool setAxisRange(std::uint32_t objectId, void* context);
  bool padsAllowed() const;
  bool readXInput(InputDeviceEntry& e, XemuPadRaw& r, bool allowed);
  bool readHidPad(InputDeviceEntry& e, XemuPadRaw& r, bool allowed);
  bool readDirectInput(InputDeviceEntry& e, XemuPadRaw& r, bool allowed);

  platform::input::DirectInput* directInput_ = nullptr;
  platform::input::Device* keyboard_ = nullptr;
  platform::input::Device* mouse_ = nullptr;
  platform::window::Window* window_ = nullptr;
  platform::input::NotificationHandle notification_ = 0;
  std::int8_t count_ = 0;
  std::int32_t xinputCount_ = 0;
  std::uint32_t lastPacket_[kMaxEntries] = {};
  std::uint8_t hidReady_ = 0;
  std::int32_t hidCount_ = 0;
  InputDeviceEntry entries_[kMaxEntries];
  std::int32_t enumIndex_ = 0;
  std::atomic<std::uint8_t> backgroundInput_{1};
  SimpleVector<XInputId> ids_;
  std::atomic<std::uint8_t> rescanPending_{0};
  // Held while the entries are rewritten or claimed, and by stopVibration.
  mutable thread::Mutex entryLock_;
  bool deviceChangeInstalled_ = false;
  // The system's game pads (platform/input/evdev.h) are watched.
  bool livePads_ = false;
};

}  // namespace ovn
