#pragma once
// The virtual HID bus behind the HID backend: the devices that enumeration
// finds. Nothing is plugged in unless a test plugs it, so the program runs
// without pads. See README.md.
//
// Every call is safe from any thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/hid/hid.h"

namespace platform::hid::bus {

using DeviceId = std::uint32_t;  // 1, 2, ... in plug order; 0 = none

struct DeviceSpec {
  std::u16string path;
  Attributes attributes;
  // Report lengths; featureValueCapCount is taken from featureValueCaps.
  Caps caps;
  std::vector<ValueCaps> featureValueCaps;
  std::u16string manufacturer, product, serialNumber;
  // What getFeature answers for a report ID (byte 0 of the bytes). A shorter
  // answer than asked is zero-padded; a report not listed fails.
  std::map<std::uint8_t, std::vector<std::uint8_t>> featureReports;
};

// Fault switches of one device; they stay until changed.
struct DeviceFaults {
  bool failOpen = false;        // open fails (a device that refuses sharing)
  bool failAttributes = false;
  bool failCaps = false;        // getCaps and getFeatureValueCaps fail
  bool failSetFeature = false;
  bool failWrite = false;
  bool failStrings = false;
  std::vector<std::uint8_t> failGetFeature;  // report IDs whose get fails
  // Once the queued input is read, the device leaves the bus (reads fail).
  bool unplugWhenDrained = false;
};

struct Faults {
  bool failInterfaceList = false;
  bool failTimerCaps = false;
  // A sleep in manual clock mode moves the clock to its deadline at once
  // instead of waiting for advanceClock (for loops that should run freely).
  bool sleepAdvancesClock = false;
  // Writes wait while set (a device slow to take its output).
  bool holdWrites = false;
};

enum class RecordKind : std::uint8_t { kSetFeature, kWrite };
struct Record {
  RecordKind kind;
  std::vector<std::uint8_t> bytes;
};

struct DeviceStats {
  std::uint32_t opens = 0;        // successful opens
  std::uint32_t openAttempts = 0;
  std::uint32_t openHandles = 0;  // handles not closed yet
  std::uint32_t reads = 0;        // reads that delivered bytes
  bool present = false;
};

// Plugs a device in; it shows up in the next interface list.
DeviceId plug(const DeviceSpec& spec);
// Takes the device off the bus: its path is no longer listed, reads on its
// handles fail, other calls on them fail.
void unplug(DeviceId device);
// One later read of the device delivers these bytes (cut to the reader's
// size): several reports in one chunk make one read of several reports.
void queueInput(DeviceId device, std::vector<std::uint8_t> bytes);
// Waits, at most timeoutMs of real time, until the device's queued input has
// all been read and a read of it waits for more: whoever reads the device
// has dealt with what came before it (a reader that reads in a loop has
// handled the last chunk when it reads again). False on the timeout, or for
// a device not plugged in.
bool waitUntilDrained(DeviceId device, std::int64_t timeoutMs);
// Replaces what getFeature answers for report bytes[0].
void setFeatureReport(DeviceId device, std::vector<std::uint8_t> bytes);
void setDeviceFaults(DeviceId device, const DeviceFaults& faults);
void setFaults(const Faults& faults);

DeviceStats stats(DeviceId device);
// Interface lists made so far, and those not closed yet.
std::uint32_t interfaceListsOpened();
std::uint32_t interfaceListsOpen();
// Writes waiting because of holdWrites.
std::uint32_t heldWrites();
// Threads waiting in a Sleeper (a test sees that a thread has reached its
// timed wait before it moves the clock).
std::uint32_t sleepers();
// timeBeginPeriod calls minus timeEndPeriod calls.
std::int32_t timerPeriodBalance();

// Recording of feature sets and writes, per device, off by default. At most
// kRecordLimit records are kept per device; later ones are only counted.
constexpr std::size_t kRecordLimit = 4096;
void setRecording(bool on);
std::vector<Record> records(DeviceId device);
std::vector<Record> records(DeviceId device, RecordKind kind);
void clearRecords(DeviceId device);

// Moves the manual platform clock on by ns and lets sleepers whose deadline
// has come run on.
void advanceClock(std::int64_t ns);

// Unplugs and forgets every device, closes every handle, clears faults,
// records and counters (handle numbers keep counting up).
void reset();

}  // namespace platform::hid::bus
