#pragma once
// HID backend: the operating system's HID class driver, its device
// interface enumeration, device files with blocking report reads and writes,
// and the multimedia timer, as the pad library uses them. See README.md.
//
// Every call is safe from any thread. Handles are plain numbers: a closed
// handle's number is never handed out again, so a call on a stale handle
// fails instead of reaching another device.

#include <atomic>
#include <cstdint>

namespace platform::hid {

using Handle = std::uint64_t;         // 0 = none
using InterfaceList = std::uint64_t;  // 0 = none

struct Attributes {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t versionNumber = 0;
};

// Report lengths in bytes, report ID included.
struct Caps {
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  std::uint16_t featureValueCapCount = 0;
};

// One value capability of the device's feature reports.
struct ValueCaps {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::uint16_t reportCount = 0;
  std::uint8_t reportId = 0;
};

enum class StringKind : std::uint8_t { kManufacturer, kProduct, kSerialNumber };

// ---------------------------------------------------------------- interfaces

// A snapshot of the present HID interfaces; 0 when the list cannot be made.
InterfaceList openInterfaceList();
// Length in UTF-16 units (no terminator) of the path of interface index;
// -1 past the last interface or for an unknown list.
std::int32_t interfacePathLength(InterfaceList list, std::uint32_t index);
// Copies the path and its terminator; false when capacity (UTF-16 units)
// is too small or the interface does not exist.
bool copyInterfacePath(InterfaceList list, std::uint32_t index, char16_t* path, std::uint32_t capacity);
void closeInterfaceList(InterfaceList list);

// ---------------------------------------------------------------- devices

// Opens the device at path for reading and writing, shared; 0 on failure.
Handle open(const char16_t* path);
// Closes the handle; a read blocked on it fails. Unknown handles are ignored.
void close(Handle handle);

bool getAttributes(Handle handle, Attributes* attributes);
bool getCaps(Handle handle, Caps* caps);
// Copies at most *count feature value capabilities; *count receives the
// number copied.
bool getFeatureValueCaps(Handle handle, ValueCaps* caps, std::uint16_t* count);
// report[0] names the report on entry; length is at most the device's
// feature report length. The device's answer fills the buffer.
bool getFeature(Handle handle, std::uint8_t* report, std::uint32_t length);
bool setFeature(Handle handle, const std::uint8_t* report, std::uint32_t length);
// Fills buffer (bytes) with the UTF-16 string, zero-padded and cut to fit.
bool getString(Handle handle, StringKind kind, void* buffer, std::uint32_t bytes);

// Blocks until the device delivers input; *bytesRead receives the bytes
// delivered (at most size). False when the device is gone, the handle is
// closed or its reads were cancelled.
bool read(Handle handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* bytesRead);
// Fails the read blocked on handle and every later read on it, so that a
// reader thread can be stopped whatever point of its loop it has reached.
void cancelReads(Handle handle);
// Writes one output report; length must be the device's output report
// length.
bool write(Handle handle, const std::uint8_t* report, std::uint32_t length);

// ---------------------------------------------------------------- timer

// Milliseconds of the platform clock, wrapping at 2^32.
std::uint32_t timeGetTime();
// Smallest timer period in milliseconds; 0 when the query fails.
std::uint32_t timerMinimumPeriod();
// Raise and restore the timer resolution (counted; see the bus).
void timeBeginPeriod(std::uint32_t period);
void timeEndPeriod(std::uint32_t period);

// A sleep that another thread can cut short. Time is the platform clock:
// with the clock in manual mode a sleeper waits until a test moves the
// clock past its deadline (bus::advanceClock), so a test lets a thread's
// loop run one step at a time without sleeping itself.
class Sleeper {
public:
  // Waits until the clock reads deadlineNs (platform::clock::nowNs) or
  // later, or until wake. True when woken.
  bool sleepUntilNs(std::int64_t deadlineNs);
  // Wakes every current and later sleep until reset.
  void wake();
  void reset();
  bool isWoken() const { return woken_.load(std::memory_order_acquire); }

private:
  std::atomic<bool> woken_{false};
};

}  // namespace platform::hid
