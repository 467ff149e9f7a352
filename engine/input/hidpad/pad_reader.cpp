#include "engine/input/hidpad/pad_reader.h"

#include <cstring>

#include "engine/input/hidpad/libpad_state.h"
#include "engine/input/hidpad/pad_device_table.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reports.h"
#include "platform/clock/clock.h"

namespace ovn::libpad {
namespace {

constexpr std::uint32_t kPadFeatureMinimum = 53;
constexpr std::uint32_t kAdapterFeatureMinimum = 49;
constexpr std::uint32_t kBulkReadSize = 2048;
// Spacing of the reports of a first read: a cable pad reports every 4 ms,
// the adapter every 8 ms.
constexpr std::uint64_t kCableSpacingUs = 4000;
constexpr std::uint64_t kAdapterSpacingUs = 8000;
// Byte 31 bit 2 of an adapter's report: no pad is connected to it.
constexpr std::size_t kAdapterStatusByte = 31;
constexpr std::uint8_t kAdapterNoPad = 0x04;

thread::Mutex& readerDeviceLock() { return library().deviceLock; }

bool keepReading() {
  const LibraryState& lib = library();
  return lib.started.load(std::memory_order_acquire) && lib.runReaders.load(std::memory_order_acquire);
}

std::uint64_t hostTimeAt(std::int64_t ns) {
  return std::uint64_t{static_cast<std::uint32_t>(ns / 1000000)} * 1000;
}

// What both readers set up first: the device's report lengths and feature
// value capabilities, a read buffer and a feature buffer. Every length and
// count comes from the device and sizes only its own buffer.
class ReaderIo {
public:
  ReaderIo() = default;
  ReaderIo(const ReaderIo&) = delete;
  ReaderIo& operator=(const ReaderIo&) = delete;
  ~ReaderIo() {
    release(valueCaps_);
    release(readBuffer_);
    release(feature_);
  }

  bool begin(platform::hid::Handle handle, std::uint32_t minimumFeature) {
    handle_ = handle;
    platform::hid::Caps caps;
    if (!readCaps(handle, caps)) return false;
    std::uint16_t count = caps.featureValueCapCount;
    valueCaps_ = static_cast<platform::hid::ValueCaps*>(
        allocateZeroed(sizeof(platform::hid::ValueCaps) * (std::uint64_t{count} + 1)));
    if (!valueCaps_ || !platform::hid::getFeatureValueCaps(handle, valueCaps_, &count)) return false;
    valueCapCount_ = count <= caps.featureValueCapCount ? count : caps.featureValueCapCount;
    if (caps.inputReportLength < kInputReportSize || caps.featureReportLength < minimumFeature) return false;
    readSize_ = caps.inputReportLength == kInputReportSize ? kBulkReadSize : caps.inputReportLength;
    featureLength_ = caps.featureReportLength;
    readBuffer_ = static_cast<std::uint8_t*>(allocateZeroed(readSize_));
    feature_ = static_cast<std::uint8_t*>(allocateZeroed(featureLength_));
    return readBuffer_ && feature_;
  }

  bool hasMarker(PadMarker marker) const { return libpad::hasMarker(valueCaps_, valueCapCount_, marker); }

  // Gets feature report id of length bytes into feature(); false on failure.
  bool getFeature(std::uint8_t id, std::uint32_t length) {
    if (length > featureLength_) return false;
    std::memset(feature_, 0, featureLength_);
    feature_[0] = id;
    return getFeatureReport(handle_, feature_, length) == kOk;
  }
  const std::uint8_t* feature() const { return feature_; }

  // Reads until at least one whole report arrives; false when the read
  // fails (unplugged, cancelled) or the library stops. readNs: the clock
  // when the bytes arrived.
  bool read(std::uint32_t& bytes, std::int64_t& readNs) {
    while (keepReading()) {
      if (!platform::hid::read(handle_, readBuffer_, readSize_, &bytes)) return false;
      if (bytes > readSize_) bytes = readSize_;
      if (bytes < kInputReportSize) continue;
      readNs = platform::clock::nowNs();
      return true;
    }
    return false;
  }
  const std::uint8_t* reports() const { return readBuffer_; }

private:
  platform::hid::Handle handle_ = 0;
  platform::hid::ValueCaps* valueCaps_ = nullptr;
  std::uint16_t valueCapCount_ = 0;
  std::uint8_t* readBuffer_ = nullptr;
  std::uint32_t readSize_ = 0;
  std::uint8_t* feature_ = nullptr;
  std::uint32_t featureLength_ = 0;
};

// Reports in a read: whole 64-byte reports, or the first one when the
// length is not a multiple of 64.
std::uint32_t reportCount(std::uint32_t bytes) {
  return bytes % kInputReportSize == 0 ? bytes / static_cast<std::uint32_t>(kInputReportSize) : 1;
}

// Decodes and pushes the reports of one read. Several reports share the
// time since the previous read; those of a first read are spaced backwards
// from now.
void deliver(std::int32_t deviceId, const std::uint8_t* reports, std::uint32_t bytes, std::uint64_t now,
             std::uint64_t& prev, std::uint64_t spacing) {
  const std::uint32_t k = reportCount(bytes);
  // A clock that wrapped since the previous read counts as a first read.
  const bool interpolate = prev != 0 && now >= prev;
  for (std::uint32_t i = 1; i <= k; ++i) {
    PadSample sample;
    parseInputReport(reports + (i - 1) * kInputReportSize, kInputReportSize, false, sample);
    if (interpolate) {
      sample.timestamp = prev + (now - prev) * i / k;
    } else {
      const std::uint64_t back = std::uint64_t{k - i} * spacing;
      sample.timestamp = now > back ? now - back : 0;
    }
    pushSample(deviceId, sample);
  }
  prev = now;
}

struct PortBinding {
  std::int32_t deviceId;
  std::int32_t version;
  platform::hid::Handle handle;
};

PortBinding bindingOf(PadDevice& entry) {
  thread::ScopedLock lock(readerDeviceLock());
  return {entry.deviceId, entry.version, entry.handle.load(std::memory_order_acquire)};
}

// Adapter reader: the pad behind the adapter has gone (or the reader ends).
void dropPad(PadDevice& pad) {
  thread::ScopedLock lock(readerDeviceLock());
  if (pad.switchPending) {
    switchToCable(pad);
  } else {
    detachDevice(pad.deviceId);
    releaseDevice(pad);
  }
}

// The adapter reader's state between reads.
struct AdapterReader {
  AdapterReader(PadDevice& entry, const PortBinding& binding) : adapter(entry), self(binding) {}

  PadDevice& adapter;
  PortBinding self;
  ReaderIo io;
  PadDevice* pad = nullptr;
  std::int32_t padId = 0;
  bool waiting = false;  // a declined pad is still connected
  bool startUp = false;  // the thread began during the library's start-up
  std::uint64_t prev = 0;

  // The adapter's first cycle is over: the watcher may take cable pads.
  void settle() {
    if (startUp) {
      thread::ScopedLock lock(readerDeviceLock());
      if (startUpFlag()) removeStartUpEntry(self.deviceId);
    }
    startUp = false;
  }

  // Declines the pad: the adapter ignores it until it disconnects.
  bool decline() {
    if (sendReleaseRequest(self.handle, true) != kOk) return false;
    waiting = true;
    settle();
    return true;
  }

  // Admits the pad now connected to the adapter; false ends the thread.
  bool admit() {
    if (!io.getFeature(kFeatureAdapterPad, kAdapterPadLength)) return false;
    const std::uint8_t* f = io.feature();
    DeviceTemplate source;
    source.vendor = static_cast<std::uint16_t>(f[1] | f[2] << 8);
    source.product = static_cast<std::uint16_t>(f[3] | f[4] << 8);
    source.version = self.version;
    source.viaAdapter = 1;
    if (!isPad(source.vendor, source.product, source.version)) return false;
    if (!io.getFeature(kFeatureAddresses, kAddressesLength)) return false;
    bool declined = false;
    {
      thread::ScopedLock lock(readerDeviceLock());
      for (int i = 0; i < 6; ++i) {
        source.address[i] = f[6 - i];
        adapter.address[i] = f[15 - i];
      }
      source.handle = self.handle;
      source.strings = adapter.strings;
      // A pad already served on its cable is declined, as is one the table
      // has no room for.
      if (isPadAddress(source.address) && findPadByAddress(source.address)) {
        declined = true;
      } else {
        pad = addDevice(source, adapter.path, DeviceKind::kPad);
        declined = !pad;
        if (pad) padId = pad->deviceId;
      }
    }
    if (declined) return decline();

    if (!io.getFeature(kFeatureFirmware, kFirmwareLength)) return false;
    PadFirmwareInfo firmware;
    parseFirmwareInfo(firmware, io.feature(), kFirmwareLength);
    {
      thread::ScopedLock lock(readerDeviceLock());
      pad->firmware = firmware;
    }
    if (firmware.firmwareNumber() > 0x30FF) {
      PadCalibration calibration;
      if (!io.getFeature(kFeatureCalibration, kCalibrationLength)) return false;
      parseCalibration(calibration, io.feature(), kCalibrationLength);
      if (attachDevice(padId, source.version, firmware, &calibration) < 0) return false;
      prev = 0;
      settle();
      return true;
    }
    // Too old to be served: its entry stays, unbound, until it goes.
    sendReleaseRequest(self.handle, true);
    waiting = true;
    return true;
  }

  void run() {
    {
      thread::ScopedLock lock(readerDeviceLock());
      startUp = startUpFlag();
    }
    bool ok = io.begin(self.handle, kAdapterFeatureMinimum);
    for (PadMarker m : {PadMarker::kFirmware, PadMarker::kCalibration, PadMarker::kAdapterFirmware,
                        PadMarker::kAddresses, PadMarker::kAdapterPad, PadMarker::kAdapterBlock}) {
      ok = ok && io.hasMarker(m);
    }
    ok = ok && io.getFeature(kFeatureAdapterFirmware, kFirmwareLength);
    if (ok) {
      thread::ScopedLock lock(readerDeviceLock());
      parseFirmwareInfo(adapter.firmware, io.feature(), kFirmwareLength);
    }
    std::uint32_t bytes = 0;
    std::int64_t readNs = 0;
    while (ok && io.read(bytes, readNs)) {
      const std::uint32_t k = reportCount(bytes);
      const bool gone = io.reports()[(k - 1) * kInputReportSize + kAdapterStatusByte] & kAdapterNoPad;
      if (waiting) {
        if (gone) waiting = false;
      } else if (!pad && gone) {
        settle();
      } else if (!pad) {
        if (!admit()) break;
      } else if (!gone) {
        deliver(padId, io.reports(), bytes, hostTimeAt(readNs), prev, kAdapterSpacingUs);
        settle();
      } else {
        dropPad(*pad);
        pad = nullptr;
        settle();
      }
      readerPause(readNs);
    }
    settle();
    if (pad) dropPad(*pad);
    thread::ScopedLock lock(readerDeviceLock());
    releaseDevice(adapter);
  }
};

}  // namespace

void padReaderThread(PadDevice& entry) {
  const PortBinding self = bindingOf(entry);
  {
    ReaderIo io;
    // A pad connected over Bluetooth passes the pad test but is not served.
    if (io.begin(self.handle, kPadFeatureMinimum) && !io.hasMarker(PadMarker::kWirelessFirmware) &&
        io.hasMarker(PadMarker::kFirmware) && io.getFeature(kFeatureFirmware, kFirmwareLength)) {
      PadFirmwareInfo firmware;
      parseFirmwareInfo(firmware, io.feature(), kFirmwareLength);
      {
        thread::ScopedLock lock(readerDeviceLock());
        entry.firmware = firmware;
      }
      PadCalibration calibration;
      if (firmware.firmwareNumber() > 0x30FF && sendReleaseRequest(self.handle, false) == kOk &&
          io.getFeature(kFeatureCalibration, kCalibrationLength) &&
          parseCalibration(calibration, io.feature(), kCalibrationLength) &&
          attachDevice(self.deviceId, self.version, firmware, &calibration) >= 0) {
        std::uint64_t prev = 0;
        std::uint32_t bytes = 0;
        std::int64_t readNs = 0;
        while (io.read(bytes, readNs)) {
          deliver(self.deviceId, io.reports(), bytes, hostTimeAt(readNs), prev, kCableSpacingUs);
          readerPause(readNs);
        }
      }
    }
  }
  thread::ScopedLock lock(readerDeviceLock());
  detachDevice(self.deviceId);
  releaseDevice(entry);
}

void adapterReaderThread(PadDevice& entry) {
  AdapterReader reader(entry, bindingOf(entry));
  reader.run();
}

void switchToCable(PadDevice& pad) {
  thread::ScopedLock lock(readerDeviceLock());
  const std::int32_t id = pad.deviceId;
  SwitchEntry* cable = nullptr;
  if (isPadAddress(pad.address)) {
    SwitchEntry* entries = switchEntries();
    for (int i = 0; i < kSwitchCount && !cable; ++i) {
      if (entries[i].path && std::memcmp(entries[i].address, pad.address, 6) == 0) cable = &entries[i];
    }
  }
  const platform::hid::Handle handle = cable ? platform::hid::open(cable->path) : 0;
  if (!handle) {
    if (pad.viaAdapter) {
      detachDevice(id);
      releaseDevice(pad);
    }
    return;
  }
  // Same device id, so the cable reader's binding finds the port bound to
  // it and keeps ring, calibration and connect count.
  DeviceTemplate keep;
  keep.vendor = pad.vendor;
  keep.product = pad.product;
  keep.version = pad.version;
  std::memcpy(keep.address, pad.address, 6);
  keep.strings = pad.strings;
  releaseDevice(pad);  // the adapter's handle stays open
  PadDevice* moved = allocateDeviceAt(cable->path, id);
  if (!moved) {
    platform::hid::close(handle);
    detachDevice(id);
    return;
  }
  moved->handle.store(handle, std::memory_order_release);
  moved->vendor = keep.vendor;
  moved->product = keep.product;
  moved->version = keep.version;
  std::memcpy(moved->address, keep.address, 6);
  moved->strings = keep.strings;
  if (startReader(*moved)) return;
  // No reader (stopping, or no thread): the entry would hold the cable
  // open with nobody reading it.
  detachDevice(id);
  releaseDevice(*moved);
}

}  // namespace ovn::libpad
