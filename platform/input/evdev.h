#pragma once
// Game pads of Linux's event devices (evdev, "/dev/input/event*": read
// only, no root needed where the user may read them) as XInput pads of the
// virtual board (virtual_board.h), so that the engine's device layer finds,
// reads and hot-plugs them as it does any XInput pad.
//
// A pad's events change its state a report at a time: the events up to a
// synchronisation report (SYN_REPORT) take effect together; after a
// SYN_DROPPED (the kernel's buffer ran over) the events up to the next
// report are dropped and the pad's state is read again (live devices). The
// state becomes an XInput gamepad by the Linux gamepad layout: south, east,
// west, north buttons as A, B, X, Y; the shoulders, select, start and the
// stick buttons; the d-pad from its buttons or hat 0; the sticks from X/Y
// and RX/RY (Z/RZ when a pad has no RX/RY), their Y axes turned to point
// up; the triggers from Z/RZ (gas and brake, or the digital TL2/TR2
// buttons, on pads that have no such axes). Joysticks that number their
// buttons (BTN_TRIGGER..BTN_BASE6) give them in the order A, B, X, Y, LB,
// RB, LT, RT, back, start, left and right stick. Axes are scaled from the
// range the device states; an axis with an empty or reversed range reads
// 0. Vibration is not sent to the devices.
//
// Recorded streams (a file of input_event records, as reading a device
// gives them, in the machine's byte order) replay into a pad the same way:
// a stream is read whole before anything of it is used, and a truncated or
// malformed one is refused.
//
// Live devices are looked for only when startDevices is called (the engine
// does so for a game window shown on a display): the folder is watched for
// devices arriving and leaving, and their events are read whenever the
// message queue is read (a message source of platform/window), on the
// pumping thread, which so also receives the board's WM_DEVICECHANGE.
//
// Threads: every function may be called from any thread; a ReplayPad
// belongs to its user.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/virtual_board.h"

namespace platform::input::evdev {

// One input_event record of a 64-bit machine: seconds and microseconds
// (8 bytes each), type and code (2 bytes each), value (4 bytes).
inline constexpr std::size_t kRecordSize = 24;

struct Event {
  std::int64_t seconds = 0;
  std::int64_t microseconds = 0;
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  std::int32_t value = 0;
};

// Reads every record of a stream into out. False (out emptied) when its size
// is not a whole number of records or a record is one no device writes: an
// unknown type or synchronisation code, a code past its type's range, a key
// value other than 0 (release), 1 (press) or 2 (repeat), negative seconds
// or microseconds outside 0..999,999.
bool readStream(const std::uint8_t* data, std::size_t size, std::vector<Event>* out);

// The absolute axes a pad states (indexed by ABS_ code; a range with
// maximum <= minimum means the pad has no such axis), its name and ids.
inline constexpr std::uint32_t kAxisCount = 64;
struct AxisRange {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};
struct PadDescription {
  std::string name;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  AxisRange axes[kAxisCount];
};

// A pad's state, fed one event at a time.
class PadFeed {
public:
  // Events kept for one report; a report with more is dropped as the
  // kernel drops an overrun.
  static constexpr std::size_t kMaxPending = 256;

  explicit PadFeed(const PadDescription& description);
  // True when the event ended a report (the gamepad may have changed).
  bool apply(const Event& event);
  // After a SYN_DROPPED, until the report that ends the drop: the caller
  // that can read the device's state again does so (setState).
  bool resyncWanted() const { return resyncWanted_; }
  // The device's state read whole: key (code < 0x300) down or up, axis
  // values; pending events are dropped.
  void setState(const std::uint8_t* keyBits, std::size_t keyBytes, const std::int32_t* axisValues);
  const XInputGamepad& gamepad() const { return gamepad_; }

private:
  void commit();
  void computeGamepad();
  bool key(std::uint32_t code) const { return code < kKeyCount && keys_[code]; }

  static constexpr std::uint32_t kKeyCount = 0x300;
  PadDescription description_;
  bool keys_[kKeyCount] = {};
  std::int32_t axes_[kAxisCount] = {};
  std::vector<Event> pending_;
  bool dropping_ = false;
  bool resyncWanted_ = false;
  XInputGamepad gamepad_;
};

// A pad fed from recorded streams: plugged into the board as an XInput pad
// for its life (its arrival and removal are broadcast as any pad's).
class ReplayPad {
public:
  // Largest recording feedFile reads.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  explicit ReplayPad(const PadDescription& description);
  ~ReplayPad();
  ReplayPad(const ReplayPad&) = delete;
  ReplayPad& operator=(const ReplayPad&) = delete;

  // The board's pad, 0 when the board had no free XInput user.
  board::PadId id() const { return id_; }
  // Feeds a stream's reports into the pad; false (the pad unchanged) for a
  // refused stream or without a pad.
  bool feed(const std::uint8_t* data, std::size_t size);
  // The same from a file: false also for a file that cannot be read, is no
  // regular file or is larger than kMaxFileBytes.
  bool feedFile(const char* path);

private:
  PadFeed feed_;
  board::PadId id_ = 0;
};

// Whether a device of these capabilities is a game pad: the X and Y axes
// and a button of the gamepad or joystick ranges, and no motion sensor.
bool isGamePad(const std::uint8_t* keyBits, std::size_t keyBytes, const std::uint8_t* absBits, std::size_t absBytes,
               bool accelerometer);

// Starts watching folder (the system's is "/dev/input") for event devices
// that are game pads, plugging those there now; false when the folder
// cannot be watched. A second start is ignored.
bool startDevices(const char* folder = "/dev/input");
// Unplugs the live pads and stops watching.
void stopDevices();
// Live pads plugged now.
std::uint32_t liveDeviceCount();

}  // namespace platform::input::evdev
