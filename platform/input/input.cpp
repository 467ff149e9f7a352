/*
 * Emulates DirectInput, XInput, a WMI device query and device notifications on top of one
 * in-memory board of pads, keyboard and mouse. The functions in namespace board change that state;
 * the others read it as a game would. A DirectInput device must be given a data format and a
 * cooperative level, then be acquired, before getState returns data. One mutex guards the board,
 * and visitors and window messages run only after it is released, so they may call back in.
 * Objects handed out are tracked in sets until their release, and a reset only marks them dead.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/input/virtual_board.h"
#include "platform/window/desktop.h"
#include "platform/window/display.h"
#include "platform/window/message.h"

namespace platform::input {

namespace bus = platform::hid::bus;

// The caller's objects. A reset of the board marks them dead: every later
// call on them fails, their release still frees them.
struct DirectInput {
  bool dead = false;
};

// The pad is remembered by id, not by pointer, so an unplugged pad is simply not found any more.
// Keyboard and mouse devices have pad 0, an id no pad gets.
struct Device {
  enum class Kind : std::uint8_t { kKeyboard, kMouse, kPad } kind = Kind::kPad;
  board::PadId pad = 0;
  bool dead = false;
  // format has a usable-looking default, so this flag is what tells whether setDataFormat was ever
  // called.
  bool formatSet = false;
  DataFormat format = DataFormat::kKeyboard;
  Window* window = nullptr;
  std::uint32_t cooperative = 0;
  bool acquired = false;
  // Minimum and maximum per axis, which axisValue maps -1..1 onto. setAxisRange keeps the minimum
  // below the maximum.
  std::int32_t ranges[6][2] = {{0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}};
};

// A snapshot of the ids taken when the query was opened; next is the position of the first id not
// yet handed out.
struct DeviceQuery {
  std::vector<std::u16string> ids;
  std::size_t next = 0;
  bool dead = false;
};

namespace {

enum class PadKind : std::uint8_t { kXInput, kDirectInput, kHid };

struct Pad {
  board::PadId id = 0;
  PadKind kind = PadKind::kDirectInput;
  std::uint16_t vendor = 0, product = 0;
  std::string name;
  // The XInput slot, 0 up to kXInputUsers - 1; it stays -1 for pads of the other kinds.
  std::int32_t user = -1;
  // The device on the HID bus that belongs to this pad and is unplugged with it; 0 when there is
  // none.
  bus::DeviceId hid = 0;
  std::u16string path;  // of its broadcasts
  XInputState xinput;
  float axes[6] = {};
  std::uint8_t buttons[128] = {};
  std::uint32_t hat = 0xFFFFFFFFu;
  // A lost pad is still plugged and still listed, but DirectInput and XInput reads of it fail
  // until the mark is removed.
  bool lost = false;
};

struct Board {
  std::mutex mutex;
  std::map<board::PadId, Pad> pads;
  // Starts at 1 because plug returns 0 for failure. A reset does not rewind it, so an id kept from
  // before cannot match a later pad.
  board::PadId nextPad = 1;
  std::uint8_t keys[kKeyboardStateSize] = {};
  MouseState mouse;
  board::Faults faults;
  bool widePaths = true;
  std::vector<std::u16string> extraIds;
  std::map<NotificationHandle, Window*> notifications;
  NotificationHandle nextNotification = 1;
  std::set<DirectInput*> directInputs;
  std::set<Device*> devices;
  std::set<DeviceQuery*> queries;
  std::uint32_t acquires = 0;
  std::int32_t comBalance = 0;
  XInputVibration vibration[kXInputUsers];
  std::uint32_t vibrationCount[kXInputUsers] = {};
};

Board& state() {
  static Board* b = new Board;  // lives for the process: threads may call at exit
  return *b;
}

// Each byte becomes one UTF-16 unit with no decoding, which suits the ASCII ids and paths built
// here but not general UTF-8 text.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Four upper-case hex digits each: vendor 0x12 and product 0xAB give "VID_0012&PID_00AB".
std::string hexIds(std::uint16_t vendor, std::uint16_t product) {
  char text[32];
  std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", vendor, product);
  return text;
}

// The pointer holds only until the pad is erased, so it must not be used after the lock is
// released.
Pad* findPad(Board& b, board::PadId id) {
  auto it = b.pads.find(id);
  return it == b.pads.end() ? nullptr : &it->second;
}

// The pad behind a device; null (and the device's calls fail with lost
// input) once it has left.
Pad* padOf(Board& b, const Device* device) { return findPad(b, device->pad); }

bool usable(const Board& b, const Device* device) {
  return device && !device->dead && b.devices.count(const_cast<Device*>(device)) != 0;
}

// WM_DEVICECHANGE to every registered window; the board's lock is not held.
void broadcast(std::uintptr_t event, const std::u16string& path, bool wide,
               const std::vector<Window*>& windows) {
  // The block starts with the fixed part, zeroed, and the path follows at kBroadcastNameOffset. A
  // path of 10 characters adds 22 bytes when wide and 11 when narrow, terminator included, and
  // header.size counts them.
  std::vector<std::uint8_t> bytes(kBroadcastNameOffset, 0);
  if (wide) {
    for (char16_t c : path) {
      // Wide characters are written low byte first, the order UTF-16 has in memory on Windows.
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
  } else {
    // The narrow form carries ASCII only; any other character becomes a question mark, so the
    // length in characters stays the same.
    for (char16_t c : path) bytes.push_back(static_cast<std::uint8_t>(c < 0x80 ? c : '?'));
    bytes.push_back(0);
  }
  DeviceBroadcastHeader header;
  header.size = static_cast<std::uint32_t>(bytes.size());
  header.deviceType = kDeviceTypeInterface;
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + kBroadcastClassOffset, &kHidInterfaceClass, sizeof kHidInterfaceClass);
  for (Window* window : windows) {
    // The message points into the local vector, so a window that needs the path after the
    // broadcast must copy it while handling the message.
    platform::window::sendMessage(window, platform::window::kWmDeviceChange, event,
                                  reinterpret_cast<platform::window::LParam>(bytes.data()));
  }
}

// Makes a copy under the lock so that the messages can be sent without it. A window registered
// twice is listed twice and gets each message twice.
std::vector<Window*> notifiedWindows(Board& b) {
  std::vector<Window*> windows;
  for (const auto& [handle, window] : b.notifications) windows.push_back(window);
  return windows;
}

// Shared by the three plug functions. It fills in user, id and path under the lock and broadcasts
// the arrival afterwards, so by then the pad can already be found and read.
board::PadId plug(Pad pad) {
  Board& b = state();
  std::vector<Window*> windows;
  std::u16string path;
  bool wide;
  board::PadId id;
  {
    std::lock_guard lock(b.mutex);
    if (pad.kind == PadKind::kXInput) {
      bool taken[kXInputUsers] = {};
      for (const auto& [other, p] : b.pads) {
        if (p.user >= 0) taken[p.user] = true;
      }
      // Takes the lowest free slot: with users 0 and 2 taken, the new pad becomes user 1. With
      // none free it returns 0 before an id is used up and before anything is broadcast.
      for (std::uint32_t u = 0; u < kXInputUsers && pad.user < 0; ++u) {
        if (!taken[u]) pad.user = static_cast<std::int32_t>(u);
      }
      if (pad.user < 0) return 0;
    }
    id = b.nextPad++;
    pad.id = id;
    // A HID pad brings the path of its bus device. For the others one is built, unique through the
    // pad's id in hex: id 26 gives "#7&1a&0&0000#" before the class id. XInput pads also carry
    // "&IG_00".
    if (pad.path.empty()) {
      char tail[96];
      std::snprintf(tail, sizeof tail, "%s#7&%x&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                    pad.kind == PadKind::kXInput ? "&IG_00" : "", id);
      pad.path = widen("\\\\?\\HID#" + hexIds(pad.vendor, pad.product) + tail);
    }
    // Copied now because the pad is moved into the map two lines below.
    path = pad.path;
    wide = b.widePaths;
    b.pads.emplace(id, std::move(pad));
    windows = notifiedWindows(b);
  }
  broadcast(kDeviceArrival, path, wide, windows);
  return id;
}

std::int32_t axisValue(const Device& device, const Pad& pad, std::uint32_t axis) {
  const double lo = device.ranges[axis][0];
  const double hi = device.ranges[axis][1];
  const double v = std::clamp(static_cast<double>(pad.axes[axis]), -1.0, 1.0);
  // With the default range 0..65535 a centred axis gives 32767.5, rounded to 32768; with
  // -1000..1000 an axis at 0.5 gives 500. Working in double keeps hi - lo from overflowing for
  // very wide ranges.
  return static_cast<std::int32_t>(std::lround(lo + (v + 1.0) * 0.5 * (hi - lo)));
}

}  // namespace

// ---------------------------------------------------------------- DirectInput

DirectInput* directInputCreate(std::uint32_t version) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (version != kDirectInputVersion || b.faults.failDirectInput) return nullptr;
  DirectInput* object = new DirectInput;
  b.directInputs.insert(object);
  return object;
}

void release(DirectInput* directInput) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Only a pointer still in the set is deleted, so null, an unknown pointer or a second release
  // does nothing. The releases of devices and queries work the same way.
  if (b.directInputs.erase(directInput)) delete directInput;
}

namespace {

bool liveDirectInput(Board& b, DirectInput* directInput) {
  // Membership is tested before dead is read, because a pointer no longer in the set may point to
  // freed memory.
  return directInput && b.directInputs.count(directInput) && !directInput->dead;
}

Device* newDevice(Board& b, Device::Kind kind, board::PadId pad) {
  Device* device = new Device;
  device->kind = kind;
  device->pad = pad;
  b.devices.insert(device);
  return device;
}

}  // namespace

// Neither kind depends on a plugged pad; both read the board's single keyboard and mouse state.
// Each can be made to fail through the faults.
Device* createSystemDevice(DirectInput* directInput, SystemDevice kind) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (!liveDirectInput(b, directInput)) return nullptr;
  if (kind == SystemDevice::kKeyboard) {
    return b.faults.failKeyboard ? nullptr : newDevice(b, Device::Kind::kKeyboard, 0);
  }
  return b.faults.failMouse ? nullptr : newDevice(b, Device::Kind::kMouse, 0);
}

// The list is copied first and visited without the lock, so the visitor may call createDevice,
// which takes it. A pad plugged during the visits is not seen, and one unplugged meanwhile is
// still reported.
Result enumGameControllers(DirectInput* directInput, InstanceVisitor visit, void* context) {
  Board& b = state();
  std::vector<DeviceInstance> instances;
  {
    std::lock_guard lock(b.mutex);
    if (!liveDirectInput(b, directInput) || !visit) return Result::kFailed;
    for (const auto& [id, pad] : b.pads) {
      DeviceInstance instance;
      instance.instance = id;
      // Product in the high half, vendor in the low: product 0x00AB and vendor 0x0012 give
      // 0x00AB0012.
      instance.productId = std::uint32_t{pad.product} << 16 | pad.vendor;
      std::snprintf(instance.name, sizeof instance.name, "%s", pad.name.c_str());
      instances.push_back(instance);
    }
  }
  for (const DeviceInstance& instance : instances) {
    if (!visit(instance, context)) break;
  }
  return Result::kOk;
}

Device* createDevice(DirectInput* directInput, std::uint64_t instance) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Pad ids have 32 bits. Without the limit, instance 0x100000001 would be cut to 1 and open an
  // unrelated pad.
  if (!liveDirectInput(b, directInput) || instance > 0xFFFFFFFFu) return nullptr;
  if (!findPad(b, static_cast<board::PadId>(instance))) return nullptr;
  return newDevice(b, Device::Kind::kPad, static_cast<board::PadId>(instance));
}

void release(Device* device) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (b.devices.erase(device)) delete device;
}

Result setDataFormat(Device* device, DataFormat format) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // The format is fixed while the device is acquired. Whether it suits the kind of device is not
  // checked here but in getState, which fails on a mismatch.
  if (!usable(b, device) || device->acquired) return Result::kFailed;
  device->format = format;
  device->formatSet = true;
  return Result::kOk;
}

Result setCooperativeLevel(Device* device, Window* window, std::uint32_t flags) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (!usable(b, device)) return Result::kFailed;
  const bool foreground = (flags & kCooperativeForeground) != 0;
  // Exactly one of the two flags must be set; equal results mean both or neither. As a result
  // cooperative is never 0 after a success, which acquire uses to tell whether this was called.
  if (foreground == ((flags & kCooperativeBackground) != 0)) return Result::kFailed;
  if (foreground && !window) return Result::kFailed;
  device->window = window;
  device->cooperative = flags;
  return Result::kOk;
}

Result setBufferSize(Device* device, std::uint32_t) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // The size is accepted and not kept: getState returns the current state, and no events are
  // buffered.
  return usable(b, device) ? Result::kOk : Result::kFailed;
}

Result setRelativeAxisMode(Device* device) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Nothing needs storing, since the mouse state already holds movement rather than positions.
  return usable(b, device) && device->kind == Device::Kind::kMouse ? Result::kOk : Result::kFailed;
}

Result enumAxes(Device* device, AxisVisitor visit, void* context) {
  {
    Board& b = state();
    std::lock_guard lock(b.mutex);
    if (!usable(b, device) || device->kind != Device::Kind::kPad || !visit) return Result::kFailed;
  }
  // Every pad reports the same six axes, numbered 0 to 5 as setAxisRange expects them. The lock
  // was released above so that the visitor can call setAxisRange.
  for (std::uint32_t axis = 0; axis < 6; ++axis) {
    if (!visit(axis, context)) break;
  }
  return Result::kOk;
}

Result setAxisRange(Device* device, std::uint32_t objectId, std::int32_t minimum, std::int32_t maximum) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // An empty or reversed range is refused and the earlier range stays in force.
  if (!usable(b, device) || device->kind != Device::Kind::kPad || objectId >= 6 || minimum >= maximum) {
    return Result::kFailed;
  }
  device->ranges[objectId][0] = minimum;
  device->ranges[objectId][1] = maximum;
  return Result::kOk;
}

namespace {

bool isForeground(const Device& device) { return (device.cooperative & kCooperativeForeground) != 0; }

// A foreground device whose window went behind loses its acquisition.
bool keepsAcquisition(Device& device) {
  // This test also changes the device: once the window is no longer in front, acquired is cleared
  // and stays so when the window returns, until acquire is called again.
  if (device.acquired && isForeground(device) && platform::window::foregroundWindow() != device.window) {
    device.acquired = false;
    return false;
  }
  return device.acquired;
}

// kOk when the device may be read; lost input for a pad that left or is
// marked lost.
Result readable(Board& b, Device* device) {
  if (!usable(b, device) || !device->formatSet) return Result::kFailed;
  if (device->kind == Device::Kind::kPad) {
    // Tested before the acquisition, so a pad that has left reports lost input even if it was
    // never acquired.
    const Pad* pad = padOf(b, device);
    if (!pad || pad->lost) return Result::kInputLost;
  }
  if (!device->acquired) return Result::kNotAcquired;
  // The first read after the window went behind returns kInputLost; the ones after it return
  // kNotAcquired, as the flag is now cleared.
  if (!keepsAcquisition(*device)) return Result::kInputLost;
  return Result::kOk;
}

}  // namespace

Result acquire(Device* device) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Counts every call, failed ones included, so stats show how often a caller retries.
  ++b.acquires;
  if (!usable(b, device) || !device->formatSet || device->cooperative == 0) return Result::kFailed;
  if (b.faults.acquireLost) return Result::kInputLost;
  if (device->kind == Device::Kind::kPad) {
    const Pad* pad = padOf(b, device);
    if (!pad || pad->lost) return Result::kInputLost;
  }
  // A foreground device can be acquired only while its own window is in front; a background one
  // skips this test and works at any time.
  if (isForeground(*device) && platform::window::foregroundWindow() != device->window) return Result::kAccessDenied;
  device->acquired = true;
  return Result::kOk;
}

Result unacquire(Device* device) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (!usable(b, device)) return Result::kFailed;
  device->acquired = false;
  return Result::kOk;
}

// Makes the same checks as getState without fetching data. It can therefore also end the
// acquisition of a device whose window went behind.
Result poll(Device* device) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  return readable(b, device);
}

Result getState(Device* device, std::uint32_t size, void* buffer) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  const Result result = readable(b, device);
  if (result != Result::kOk) return result;
  if (!buffer) return Result::kFailed;
  switch (device->format) {
    case DataFormat::kKeyboard:
      if (size != kKeyboardStateSize || device->kind != Device::Kind::kKeyboard) return Result::kFailed;
      // The board's keys go in first, because the display's keys are added to what the buffer
      // already holds.
      std::memcpy(buffer, b.keys, kKeyboardStateSize);
      // The keys held in the windows of a display count as well.
      platform::window::readDisplayKeys(static_cast<std::uint8_t*>(buffer));
      return Result::kOk;
    case DataFormat::kMouse: {
      // Checked before any movement is taken, so a call with the wrong size or device does not
      // lose it.
      if (size != sizeof(MouseState) || device->kind != Device::Kind::kMouse) return Result::kFailed;
      MouseState out = b.mouse;
      const platform::window::DisplayMouse shown = platform::window::takeDisplayMouse();
      out.dx += shown.dx;
      out.dy += shown.dy;
      out.wheel += shown.wheel;
      // A button counts as down when either the board or the display holds it.
      for (std::uint32_t n = 0; n < 8; ++n) out.buttons[n] |= shown.buttons[n];
      std::memcpy(buffer, &out, sizeof(MouseState));
      // Movement is handed out once: moves of 5 and 3 between reads give dx 8, and the next read
      // gives 0 from the board. Buttons keep their state. The movement is shared, so with two
      // mouse devices the first to read gets it.
      b.mouse.dx = b.mouse.dy = b.mouse.wheel = 0;
      return Result::kOk;
    }
    case DataFormat::kJoystick: {
      if (size != sizeof(JoystickState) || device->kind != Device::Kind::kPad) return Result::kFailed;
      // No null check is needed: readable found this pad under the same lock.
      const Pad& pad = *padOf(b, device);
      JoystickState out;
      // The order ties the axis numbers of setAxis and setAxisRange to the fields: 0 is x, 3 is
      // rx, 5 is rz.
      std::int32_t* axes[6] = {&out.x, &out.y, &out.z, &out.rx, &out.ry, &out.rz};
      for (std::uint32_t a = 0; a < 6; ++a) *axes[a] = axisValue(*device, pad, a);
      out.pov[0] = pad.hat;
      std::memcpy(out.buttons, pad.buttons, sizeof out.buttons);
      std::memcpy(buffer, &out, sizeof out);
      return Result::kOk;
    }
  }
  return Result::kFailed;
}

// ---------------------------------------------------------------- XInput

namespace {

// Matches on kind as well as slot and returns null for an empty slot. The caller must hold the
// lock.
Pad* xinputPad(Board& b, std::uint32_t user) {
  for (auto& [id, pad] : b.pads) {
    if (pad.kind == PadKind::kXInput && pad.user == static_cast<std::int32_t>(user)) return &pad;
  }
  return nullptr;
}

}  // namespace

std::uint32_t xinputGetState(std::uint32_t user, XInputState* out) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  const Pad* pad = user < kXInputUsers ? xinputPad(b, user) : nullptr;
  // An empty slot, a lost pad and a null out give the same error, and out is then left untouched.
  if (!pad || pad->lost || !out) return kErrorDeviceNotConnected;
  *out = pad->xinput;
  return kErrorSuccess;
}

std::uint32_t xinputSetState(std::uint32_t user, const XInputVibration* vibration) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (user >= kXInputUsers || !vibration || !xinputPad(b, user)) return kErrorDeviceNotConnected;
  // Kept per slot, not per pad, so the last values and the count can still be read after the pad
  // is unplugged, until a reset.
  b.vibration[user] = *vibration;
  ++b.vibrationCount[user];
  return kErrorSuccess;
}

// ---------------------------------------------------------------- device query

bool comInitialize() {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (b.faults.failComInit) return false;
  // Counts initialisations not yet undone. openDeviceQuery needs at least one, and stats returns
  // the balance so that unpaired calls show.
  ++b.comBalance;
  return true;
}

void comUninitialize() {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  --b.comBalance;
}

DeviceQuery* openDeviceQuery(const char* nameSpace, const char* className) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Both names are compared exactly, case included; any other namespace or class gives null.
  if (b.faults.failDeviceQuery || b.comBalance <= 0 || !nameSpace || !className ||
      std::strcmp(nameSpace, "root\\cimv2") != 0 || std::strcmp(className, "Win32_PNPEntity") != 0) {
    return nullptr;
  }
  DeviceQuery* query = new DeviceQuery;
  // A pad shows up twice, as its USB parent and as its HID interface (the
  // one an XInput pad marks with "IG_").
  for (const auto& [id, pad] : b.pads) {
    const std::string ids = hexIds(pad.vendor, pad.product);
    char serial[16];
    std::snprintf(serial, sizeof serial, "\\%u", id);
    // An XInput pad with id 3, vendor 0x12 and product 0xAB is listed as "USB\VID_0012&PID_00AB\3"
    // and "HID\VID_0012&PID_00AB&IG_00\3". Pads of the other kinds lack the "&IG_00".
    query->ids.push_back(widen("USB\\" + ids + serial));
    query->ids.push_back(widen("HID\\" + ids + (pad.kind == PadKind::kXInput ? "&IG_00" : "") + serial));
  }
  query->ids.insert(query->ids.end(), b.extraIds.begin(), b.extraIds.end());
  b.queries.insert(query);
  return query;
}

// ids must have room for count strings. With five ids and a count of 2, successive calls return 2,
// 2, 1 and then 0, which marks the end; -1 is kept for errors.
std::int32_t nextDeviceIds(DeviceQuery* query, std::uint32_t count, std::uint32_t, std::u16string* ids) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (!query || !b.queries.count(query) || query->dead || !ids) return -1;
  std::uint32_t n = 0;
  while (n < count && query->next < query->ids.size()) ids[n++] = query->ids[query->next++];
  return static_cast<std::int32_t>(n);
}

void release(DeviceQuery* query) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (b.queries.erase(query)) delete query;
}

// ---------------------------------------------------------------- notifications

NotificationHandle registerDeviceNotification(Window* window, const Guid& interfaceClass) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Only the HID interface class is accepted, the one class that broadcast sends. Handles start at
  // 1, so 0 can stand for failure.
  if (!window || b.faults.failNotification || !(interfaceClass == kHidInterfaceClass)) return 0;
  const NotificationHandle handle = b.nextNotification++;
  b.notifications.emplace(handle, window);
  return handle;
}

bool unregisterDeviceNotification(NotificationHandle handle) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  return b.notifications.erase(handle) != 0;
}

// ---------------------------------------------------------------- the board

namespace board {

PadId plugXInputPad(std::uint16_t vendor, std::uint16_t product, const char* name) {
  Pad pad;
  pad.kind = PadKind::kXInput;
  pad.vendor = vendor;
  pad.product = product;
  pad.name = name ? name : "";
  return plug(std::move(pad));
}

// The kind is left at its default, kDirectInput, so the pad takes no XInput slot and its ids carry
// no "IG_" mark.
PadId plugDirectInputPad(std::uint16_t vendor, std::uint16_t product, const char* name) {
  Pad pad;
  pad.vendor = vendor;
  pad.product = product;
  pad.name = name ? name : "";
  return plug(std::move(pad));
}

PadId plugHidPad(const bus::DeviceSpec& spec, const char* name) {
  Pad pad;
  pad.kind = PadKind::kHid;
  pad.vendor = spec.attributes.vendorId;
  pad.product = spec.attributes.productId;
  pad.name = name ? name : "";
  pad.path = spec.path;
  // The bus device is made first, so it exists by the time windows hear of the arrival. If the bus
  // refuses it, nothing is added to the board and nothing is broadcast.
  pad.hid = bus::plug(spec);
  if (pad.hid == 0) return 0;
  return plug(std::move(pad));
}

// DirectInput devices opened on the pad stay allocated and report lost input from now on; its
// XInput slot is free for the next pad. An unknown id is ignored without a broadcast.
void unplug(PadId id) {
  Board& b = state();
  std::vector<Window*> windows;
  std::u16string path;
  bool wide;
  bus::DeviceId hid = 0;
  {
    std::lock_guard lock(b.mutex);
    auto it = b.pads.find(id);
    if (it == b.pads.end()) return;
    // What the broadcast needs is copied before the pad is erased, and the bus device goes before
    // windows hear of the removal.
    path = it->second.path;
    hid = it->second.hid;
    b.pads.erase(it);
    wide = b.widePaths;
    windows = notifiedWindows(b);
  }
  if (hid) bus::unplug(hid);
  broadcast(kDeviceRemoveComplete, path, wide, windows);
}

bus::DeviceId hidDevice(PadId id) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  const Pad* pad = findPad(b, id);
  return pad ? pad->hid : 0;
}

std::int32_t xinputUser(PadId id) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  const Pad* pad = findPad(b, id);
  return pad ? pad->user : -1;
}

void setGamepad(PadId id, const XInputGamepad& gamepad) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  Pad* pad = findPad(b, id);
  // An unchanged gamepad leaves the packet number alone, so a caller can compare packet numbers to
  // see whether anything happened.
  if (!pad || std::memcmp(&pad->xinput.gamepad, &gamepad, sizeof gamepad) == 0) return;
  pad->xinput.gamepad = gamepad;
  ++pad->xinput.packetNumber;
}

void setAxis(PadId id, std::uint32_t axis, float value) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Stored as given; values outside -1..1 are held to that range when axisValue reads them.
  if (Pad* pad = findPad(b, id); pad && axis < 6) pad->axes[axis] = value;
}

void setButton(PadId id, std::uint32_t button, bool down) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // 0x80 is the bit DirectInput sets for a pressed button; keys and mouse buttons use the same
  // value.
  if (Pad* pad = findPad(b, id); pad && button < 128) pad->buttons[button] = down ? 0x80 : 0;
}

void setHat(PadId id, std::uint32_t value) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (Pad* pad = findPad(b, id)) pad->hat = value;
}

void setPadLost(PadId id, bool lost) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (Pad* pad = findPad(b, id)) pad->lost = lost;
}

void setKey(std::uint8_t scanCode, bool down) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  b.keys[scanCode] = down ? 0x80 : 0;
}

void releaseAllKeys() {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  std::memset(b.keys, 0, sizeof b.keys);
}

void moveMouse(std::int32_t dx, std::int32_t dy) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Adds to movement not yet read, which getState later hands out and clears.
  b.mouse.dx += dx;
  b.mouse.dy += dy;
}

void turnWheel(std::int32_t delta) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  b.mouse.wheel += delta;
}

void setMouseButton(std::uint32_t button, bool down) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  if (button < 8) b.mouse.buttons[button] = down ? 0x80 : 0;
}

void addQueryId(const std::u16string& id) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Seen only by queries opened afterwards, as a query copies its ids when it opens.
  b.extraIds.push_back(id);
}

void setWidePaths(bool wide) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  b.widePaths = wide;
}

void setFaults(const Faults& faults) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  // Replaces the whole set: a fault left at its default in the argument is switched off.
  b.faults = faults;
}

// Objects marked dead by a reset still count here until they are released, which makes forgotten
// releases visible.
Stats stats() {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  Stats s;
  s.directInputs = static_cast<std::uint32_t>(b.directInputs.size());
  s.devices = static_cast<std::uint32_t>(b.devices.size());
  s.acquires = b.acquires;
  s.notifications = static_cast<std::uint32_t>(b.notifications.size());
  s.comBalance = b.comBalance;
  s.deviceQueries = static_cast<std::uint32_t>(b.queries.size());
  return s;
}

XInputVibration vibration(std::uint32_t user) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  return user < kXInputUsers ? b.vibration[user] : XInputVibration{};
}

std::uint32_t vibrationCount(std::uint32_t user) {
  Board& b = state();
  std::lock_guard lock(b.mutex);
  return user < kXInputUsers ? b.vibrationCount[user] : 0;
}

// Puts the board back to its defaults without broadcasting removals. The id counters run on, so
// handles from before the reset do not match new ones.
void reset() {
  Board& b = state();
  std::vector<bus::DeviceId> hid;
  {
    std::lock_guard lock(b.mutex);
    // The bus ids are gathered before the pads are cleared, since they are stored nowhere else,
    // and are unplugged once the lock is released.
    for (const auto& [id, pad] : b.pads) {
      if (pad.hid) hid.push_back(pad.hid);
    }
    b.pads.clear();
    std::memset(b.keys, 0, sizeof b.keys);
    b.mouse = MouseState{};
    b.faults = Faults{};
    b.widePaths = true;
    b.extraIds.clear();
    b.notifications.clear();
    // The objects are marked, not deleted, because callers still hold the pointers and will
    // release them; deleting them here would leave those pointers dangling.
    for (DirectInput* d : b.directInputs) d->dead = true;
    for (Device* d : b.devices) d->dead = true;
    for (DeviceQuery* q : b.queries) q->dead = true;
    b.acquires = 0;
    b.comBalance = 0;
    for (std::uint32_t u = 0; u < kXInputUsers; ++u) {
      b.vibration[u] = XInputVibration{};
      b.vibrationCount[u] = 0;
    }
  }
  for (bus::DeviceId id : hid) bus::unplug(id);
}

}  // namespace board

}  // namespace platform::input
