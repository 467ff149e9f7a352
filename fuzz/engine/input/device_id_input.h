#pragma once
// The byte form of a machine's device ids for the device-id fuzz target:
//   u16 vendor, u16 product of two DirectInput pads plugged before the
//   device layer starts (vendor 0: none), little-endian;
//   then records {u8 kind; u8 length; bytes}: kind bit 0 clear, a device id
//   the device query lists (byte pairs as UTF-16 units); set, a device
//   arrival broadcast whose path is the bytes as they stand (bit 1: of
//   another device type; bit 2: a removal instead).
// Whatever does not fit this form ends the input where it stops.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace device_id_fuzz {

struct Record {
  std::uint8_t kind = 0;
  std::vector<std::uint8_t> bytes;
};

struct DeviceIdInput {
  std::uint16_t pads[2][2] = {};  // vendor, product
  std::vector<Record> records;
};

inline DeviceIdInput decode(const std::uint8_t* data, std::size_t size) {
  DeviceIdInput in;
  if (size < 8) return in;
  for (int i = 0; i < 4; ++i) in.pads[i / 2][i % 2] = static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
  std::size_t at = 8;
  while (at + 2 <= size) {
    const std::uint8_t kind = data[at];
    const std::size_t length = data[at + 1];
    at += 2;
    if (length > size - at) break;
    in.records.push_back({kind, std::vector<std::uint8_t>(data + at, data + at + length)});
    at += length;
  }
  return in;
}

inline std::vector<std::uint8_t> encode(const DeviceIdInput& in) {
  std::vector<std::uint8_t> out;
  for (const auto& pad : in.pads) {
    for (std::uint16_t v : pad) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  for (const Record& r : in.records) {
    out.push_back(r.kind);
    out.push_back(static_cast<std::uint8_t>(r.bytes.size()));
    out.insert(out.end(), r.bytes.begin(), r.bytes.begin() + (r.bytes.size() < 256 ? r.bytes.size() : 255));
  }
  return out;
}

// A device id as the record of kind 0 carries it.
inline std::vector<std::uint8_t> queryIdBytes(const std::string& id) {
  std::vector<std::uint8_t> bytes;
  for (char c : id) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

}  // namespace device_id_fuzz
