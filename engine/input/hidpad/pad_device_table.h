#pragma once
// The HID pad library's device table: the pads on a cable, the wireless
// adapters and the pads behind them that it serves, the side tables of
// reader threads, cable paths of pads seen twice and adapters of the first
// pass, the device operations by handle or device id, and the watcher
// thread that finds devices every 500 ms.
//
// Threads: entries are created and released under the device lock, and
// every lookup takes it, so an entry is seen whole. Only an entry's handle
// is read without it (an atomic), by the output path that runs under the
// port table lock: a handle read just before its entry is released fails
// in the HID backend instead of reaching another device.

#include <atomic>
#include <cstdint>

#include "engine/input/hidpad/pad_reports.h"
#include "platform/hid/hid.h"

namespace ovn::thread {
class Thread;
}

namespace ovn::libpad {

constexpr std::int32_t kDeviceCount = 8;
constexpr std::int32_t kReaderSlotCount = 8;
constexpr std::int32_t kSwitchCount = 4;
constexpr std::int32_t kStartUpCount = 4;
constexpr std::uint32_t kStringBytes = 129;

enum class DeviceKind : std::uint8_t { kPad, kAdapter };

struct DeviceStrings {
  std::uint8_t manufacturer[kStringBytes];
  std::uint8_t product[kStringBytes];
  std::uint8_t serial[kStringBytes];
};

// An entry; free when path is null.
struct PadDevice {
  char16_t* path;  // for a pad behind an adapter, the adapter's path
  std::int32_t deviceId;  // index + 1
  // For a pad behind an adapter, the adapter's handle.
  std::atomic<platform::hid::Handle> handle;
  thread::Thread* thread;  // the reader serving it (not owned)
  std::uint16_t vendor, product;
  std::int32_t version;
  std::uint8_t viaAdapter;  // the handle is the adapter's, never closed with this entry
  std::uint8_t address[6];
  std::uint8_t switchPending;  // the same pad is also present on a cable
  DeviceStrings strings;
  PadFirmwareInfo firmware;
};

// What addDevice copies into a new entry.
struct DeviceTemplate {
  platform::hid::Handle handle = 0;
  std::uint16_t vendor = 0, product = 0;
  std::int32_t version = 0;
  std::uint8_t viaAdapter = 0;
  std::uint8_t address[6] = {};
  std::uint8_t switchPending = 0;
  DeviceStrings strings = {};
};

// The entries; fields other than handle under the device lock only.
PadDevice* devices();
bool isPadEntry(const PadDevice& entry);
bool isAdapterEntry(const PadDevice& entry);

// Under the device lock: a new entry for path, or null when four entries of
// the kind exist, the table is full or memory runs out.
PadDevice* addDevice(const DeviceTemplate& source, const char16_t* path, DeviceKind kind);
// Entry id - 1 for path, or null when taken, out of range or out of memory.
// The caller holds the device lock.
PadDevice* allocateDeviceAt(const char16_t* path, std::int32_t id);
// Closes the handle unless viaAdapter, frees the path, zeroes the entry.
// The caller holds the device lock.
void releaseDevice(PadDevice& entry);

// Lookups; the caller holds the device lock.
PadDevice* findOwnPath(const char16_t* path);
PadDevice* findPadByAddress(const std::uint8_t address[6]);
PadDevice* findById(std::int32_t deviceId);
// The product id of the device behind deviceId (the adapter's for a pad
// behind it); kLibpadNoPort when none. Takes the device lock.
std::int32_t physicalProductOf(std::int32_t deviceId);

// Device operations; 0 or an internal code. Long-report devices (input
// report longer than 64 bytes) use the CRC-framed forms.
std::int32_t getFeatureReport(platform::hid::Handle handle, std::uint8_t* buffer, std::uint32_t length);
std::int32_t setFeatureReport(platform::hid::Handle handle, const std::uint8_t* buffer, std::uint32_t length);
std::int32_t getFeature(std::int32_t deviceId, std::uint8_t* buffer, std::uint32_t length);
std::int32_t setFeature(std::int32_t deviceId, const std::uint8_t* buffer, std::uint32_t length);
// Feature 14h (E2h to an adapter), byte 1 = 2.
std::int32_t sendReleaseRequest(platform::hid::Handle handle, bool toAdapter);
// Pad address (bytes 6..1 of feature 12h; E5h when addressLength is 7)
// into address[0..5]; FFh, 0, 0, 0, 0, 0 from a long-report device.
std::int32_t readPadAddress(platform::hid::Handle handle, std::uint8_t* address, std::uint32_t addressLength,
                            std::uint32_t requestLength);
// Reads the device's report lengths.
bool readCaps(platform::hid::Handle handle, platform::hid::Caps& caps);
bool isLongReportDevice(const platform::hid::Caps& caps);
// What readPadAddress gives for every long-report device, whichever pad it is.
inline constexpr std::uint8_t kLongReportAddress[6] = {0xFF, 0, 0, 0, 0, 0};
// Whether an address tells one pad from another: neither all zero (none was
// read) nor the long-report stand-in, which many pads share. Only such an
// address may find a pad's twin behind an adapter or on a cable.
bool isPadAddress(const std::uint8_t address[6]);

// Reader threads. Under the device lock: starts the reader of entry (the
// adapter reader for an adapter entry) unless the reader-run flag is clear,
// keeping the thread in the entry and in a reader slot before it runs.
// False when the thread could not be started.
bool startReader(PadDevice& entry);
// Joins and frees the readers that have finished. Under the device lock.
void reapReaders();
// Stop: the reader-run flag is already clear; cancels every entry's reads,
// wakes the readers' pauses and joins every reader. No lock held.
void stopReaders();
// Called by a reader thread's entry function as its last step.
struct ReaderSlot;
void readerFinished(ReaderSlot* slot);

// Switch table: cable paths of pads also connected through an adapter.
struct SwitchEntry {
  std::uint8_t seen;
  std::uint8_t address[6];
  char16_t* path;
};
// Under the device lock.
SwitchEntry* switchEntries();

// Start-up table: adapters of the watcher's first pass whose readers have
// not finished their first cycle. Under the device lock.
bool startUpFlag();
void removeStartUpEntry(std::int32_t deviceId);

// Thread procedures.
void deviceWatcherThread(void* unused);
void padReaderThread(void* slot);
void adapterReaderThread(void* slot);

// Resets the side tables at start (no threads running).
void resetDeviceTables();

}  // namespace ovn::libpad
