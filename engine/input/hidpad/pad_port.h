#pragma once
// The HID pad library's four port records: the pad bound to a port, its
// ring of 64 states, its motion calibration and its output slots, and the
// operations the reader threads and the output path call on them.
//
// Threads: the records are guarded by the port table lock (portLock()),
// which every operation here takes itself. Lock order: device lock, port
// table lock, queue lock.

#include <cstdint>

#include "engine/input/hidpad/pad_motion.h"
#include "engine/input/hidpad/pad_reports.h"

namespace ovn::libpad {

constexpr std::int32_t kPortCount = 4;
constexpr std::int32_t kRingSize = 64;

// Flag values of PadPort::options.
enum PortOption : std::int32_t {
  kOptionBiasTracking = 1,
  kOptionFlag2 = 2,  // stored only
  kOptionFlag4 = 4,  // stored only
  kOptionMotionOutput = 8,
};
constexpr std::int32_t kDefaultOptions = kOptionBiasTracking | kOptionMotionOutput;

struct PadTouch {
  std::uint8_t id;
  std::uint16_t x, y;
};

struct PadRingEntry {
  std::uint64_t timestamp;
  std::uint32_t buttons;
  std::uint8_t leftX, leftY, rightX, rightY, l2, r2;
  std::uint8_t touchCount;
  PadTouch touches[2];
  float angularVelocity[3];
  float acceleration[3];
  float orientation[4];
};

// Output slots of a port: the report handed to the queue and the one
// collecting the following changes.
// Zeroed, the slots are idle.
struct PadOutput {
  static constexpr std::uint8_t kNone = 0;  // slot numbers: 1 = slot A, 2 = slot B
  std::uint8_t slots[2][kOutputReportSize];
  std::uint8_t inFlight;  // slot handed to the queue, or kNone
  std::uint8_t next;      // slot collecting the next report, or kNone
  std::uint8_t vibrationActive;
  std::uint64_t vibrationStart;  // microseconds
};

struct PadPort {
  std::uint8_t bound;
  std::uint8_t connectCount;  // fresh bindings since the last close
  std::int32_t handle;        // 0 = not opened
  std::int32_t deviceId;      // 0 = none
  std::int32_t portNumber;    // 1..4 as opened, 0 = none
  std::int32_t version;
  PadFirmwareInfo firmware;
  std::int32_t options;
  PadMotion motion;
  std::uint32_t touchDensity;  // hundredths
  std::uint16_t touchResolutionX, touchResolutionY;
  std::uint8_t deadZoneLeft, deadZoneRight;
  std::int32_t unread;
  std::int32_t readIndex, writeIndex;
  PadRingEntry* newest;  // null until the first sample after binding
  PadRingEntry ring[kRingSize];
  PadOutput output;
  std::uint8_t colour[3];
};

// The records; read and written under portLock() only.
PadPort* ports();

// Binds a pad to a port record; 0, or kNotFound when every record has a
// device. calibration may be null (no calibration read).
std::int32_t attachDevice(std::int32_t deviceId, std::int32_t version, const PadFirmwareInfo& firmware,
                          const PadCalibration* calibration);
void detachDevice(std::int32_t deviceId);
void pushSample(std::int32_t deviceId, const PadSample& sample);
// Under the port table lock: the vibration-off report and, when the port is
// opened, the light report with its colour, written at once.
void sendPortState(PadPort& port);
// The record bound to deviceId, or null; under the port table lock.
PadPort* findBoundPort(std::int32_t deviceId);

// Default light colour of port numbers 1..4 (and the unused fifth).
void defaultColour(std::int32_t portNumber, std::uint8_t colour[3]);

}  // namespace ovn::libpad
