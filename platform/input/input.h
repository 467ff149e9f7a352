#pragma once
// Input backend: the operating system's input device interfaces as the
// engine's device layer uses them. DirectInput 8 (the system keyboard and
// mouse, game controllers with their axes, polling and acquisition), XInput
// (state and vibration of four users), the device query of the management
// service (the plug-and-play device ids of the present devices) and
// device-interface notifications (the WM_DEVICECHANGE broadcasts a window
// registers for). What answers these calls is the virtual board of
// virtual_board.h; see README.md.
//
// Threads: every call is safe from any thread. Objects are owned by the
// caller between their create and release calls.

#include <cstdint>
#include <string>

#include "platform/window/window_class.h"

namespace platform::input {

using platform::window::Window;

// ---------------------------------------------------------------- results

enum class Result : std::int32_t {
  kOk = 0,
  kInputLost,      // the device lost its acquisition (or left the system)
  kNotAcquired,    // a read of a device that is not acquired
  kAccessDenied,   // acquisition refused (a foreground device whose window is not in front)
  kFailed,         // anything else: bad argument, unknown object, injected failure
};

// ---------------------------------------------------------------- DirectInput

struct DirectInput;
struct Device;

// The interface version the engine asks for.
inline constexpr std::uint32_t kDirectInputVersion = 0x0800;

// Null when the version is not kDirectInputVersion or creation fails.
DirectInput* directInputCreate(std::uint32_t version);
void release(DirectInput* directInput);

enum class SystemDevice : std::uint8_t { kKeyboard, kMouse };
// The system keyboard or mouse; null when it cannot be created.
Device* createSystemDevice(DirectInput* directInput, SystemDevice kind);

struct DeviceInstance {
  std::uint64_t instance = 0;   // names the device for createDevice
  std::uint32_t productId = 0;  // first word of the product GUID: product << 16 | vendor
  char name[260] = {};          // instance name, terminated
};
// Calls visit for every game controller, attached or not, in plug order
// until it answers false.
using InstanceVisitor = bool (*)(const DeviceInstance& instance, void* context);
Result enumGameControllers(DirectInput* directInput, InstanceVisitor visit, void* context);
// Null when no such controller is plugged.
Device* createDevice(DirectInput* directInput, std::uint64_t instance);
// Unacquires and frees the device; null is ignored.
void release(Device* device);

// State layouts of the three data formats.
struct MouseState {  // 20 bytes: relative movement since the last read
  std::int32_t dx = 0, dy = 0, wheel = 0;
  std::uint8_t buttons[8] = {};  // 0x80 = down
};
struct JoystickState {  // 272 bytes
  std::int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
  std::int32_t sliders[2] = {};
  std::uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // hundredths of a degree
  std::uint8_t buttons[128] = {};  // non-zero = down
  std::int32_t motion[24] = {};    // velocity, acceleration and force axes (not reported)
};
static_assert(sizeof(MouseState) == 20 && sizeof(JoystickState) == 272);
inline constexpr std::uint32_t kKeyboardStateSize = 256;

enum class DataFormat : std::uint8_t { kKeyboard, kMouse, kJoystick };
Result setDataFormat(Device* device, DataFormat format);

inline constexpr std::uint32_t kCooperativeNonExclusive = 0x2;
inline constexpr std::uint32_t kCooperativeForeground = 0x4;
inline constexpr std::uint32_t kCooperativeBackground = 0x8;
// A foreground device can be acquired only while window is the foreground
// window, and loses its acquisition when another window comes to the front.
Result setCooperativeLevel(Device* device, Window* window, std::uint32_t flags);
Result setBufferSize(Device* device, std::uint32_t entries);
Result setRelativeAxisMode(Device* device);
// Calls visit with the object id of each axis until it answers false.
using AxisVisitor = bool (*)(std::uint32_t objectId, void* context);
Result enumAxes(Device* device, AxisVisitor visit, void* context);
// Range of the values an axis reports (default 0..65535).
Result setAxisRange(Device* device, std::uint32_t objectId, std::int32_t minimum, std::int32_t maximum);

Result acquire(Device* device);
Result unacquire(Device* device);
// kInputLost once the device has left or lost its acquisition.
Result poll(Device* device);
// Copies the state of the device's data format; size must be that format's.
Result getState(Device* device, std::uint32_t size, void* buffer);

// ---------------------------------------------------------------- XInput

inline constexpr std::uint32_t kXInputUsers = 4;
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorDeviceNotConnected = 1167;

// Button flags of the gamepad.
inline constexpr std::uint16_t kXInputDpadUp = 0x0001, kXInputDpadDown = 0x0002, kXInputDpadLeft = 0x0004,
                               kXInputDpadRight = 0x0008, kXInputStart = 0x0010, kXInputBack = 0x0020,
                               kXInputLeftThumb = 0x0040, kXInputRightThumb = 0x0080,
                               kXInputLeftShoulder = 0x0100, kXInputRightShoulder = 0x0200, kXInputA = 0x1000,
                               kXInputB = 0x2000, kXInputX = 0x4000, kXInputY = 0x8000;

struct XInputGamepad {
  std::uint16_t buttons = 0;
  std::uint8_t leftTrigger = 0, rightTrigger = 0;
  std::int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};
struct XInputState {
  std::uint32_t packetNumber = 0;  // changes whenever the gamepad state does
  XInputGamepad gamepad;
};
struct XInputVibration {
  std::uint16_t leftMotorSpeed = 0, rightMotorSpeed = 0;
};
// kErrorSuccess, or kErrorDeviceNotConnected for a user without a pad (or
// past the last user).
std::uint32_t xinputGetState(std::uint32_t user, XInputState* state);
std::uint32_t xinputSetState(std::uint32_t user, const XInputVibration* vibration);

// ---------------------------------------------------------------- device query

// The component runtime of the calling process; every successful initialise
// is matched by one uninitialise.
bool comInitialize();
void comUninitialize();

struct DeviceQuery;
// A query of the instances of className in nameSpace (the engine asks
// "root\\cimv2" for "Win32_PNPEntity"); null when a step fails or the pair
// is unknown.
DeviceQuery* openDeviceQuery(const char* nameSpace, const char* className);
// The next at most count objects' "DeviceID" strings into ids; their
// number, 0 at the end, -1 on failure. timeoutMs bounds the wait.
std::int32_t nextDeviceIds(DeviceQuery* query, std::uint32_t count, std::uint32_t timeoutMs, std::u16string* ids);
void release(DeviceQuery* query);

// ---------------------------------------------------------------- device notifications

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0, data3 = 0;
  std::uint8_t data4[8] = {};
  bool operator==(const Guid&) const = default;
};
// The device interface class of HID devices.
inline constexpr Guid kHidInterfaceClass{0x4D1E55B2u, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

using NotificationHandle = std::uint64_t;  // 0 = none
// While registered, window receives WM_DEVICECHANGE (sent, on the thread
// that plugs or unplugs) for devices of interfaceClass arriving and leaving.
// 0 on failure.
NotificationHandle registerDeviceNotification(Window* window, const Guid& interfaceClass);
bool unregisterDeviceNotification(NotificationHandle handle);

// WM_DEVICECHANGE events (WParam).
inline constexpr std::uintptr_t kDeviceArrival = 0x8000;
inline constexpr std::uintptr_t kDeviceRemoveComplete = 0x8004;

// The LParam of those events points at a broadcast that starts with this
// header; size counts the whole broadcast in bytes.
struct DeviceBroadcastHeader {
  std::uint32_t size = 0;
  std::uint32_t deviceType = 0;
  std::uint32_t reserved = 0;
};
inline constexpr std::uint32_t kDeviceTypeInterface = 5;
// A device-interface broadcast: the header, the interface class, then the
// device path up to header.size, in single bytes or UTF-16 units, terminated.
inline constexpr std::uint32_t kBroadcastClassOffset = 12;
inline constexpr std::uint32_t kBroadcastNameOffset = 28;

}  // namespace platform::input
