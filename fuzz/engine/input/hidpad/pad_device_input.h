#pragma once
// The byte form of a virtual HID device for the pad reader fuzz target:
//   u8 flags (bit 0: an adapter, else a pad on a cable)
//   u16 attributes version number, u16 input, u16 output, u16 feature
//   report lengths (little-endian)
//   then records {u8 kind; u16 length; bytes}: kind 0 a feature value
//   capability (u16 page, u16 usage, u16 count, u8 report ID), kind 1 a
//   feature report (its ID first), kind 2 one read's input bytes.
// Whatever does not fit this form ends the device where it stops.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hid/virtual_bus.h"

namespace pad_fuzz {

struct PadDeviceInput {
  bool adapter = false;
  platform::hid::bus::DeviceSpec spec;
  std::vector<std::vector<std::uint8_t>> reads;
};

inline std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline PadDeviceInput decodeDevice(const std::uint8_t* data, std::size_t size) {
  PadDeviceInput in;
  in.spec.path = std::u16string(u"fuzz");
  if (size < 9) return in;
  in.adapter = data[0] & 1;
  in.spec.attributes = {0x054C, static_cast<std::uint16_t>(in.adapter ? 0x0BA0 : 0x05C4), u16At(data + 1)};
  in.spec.caps.inputReportLength = u16At(data + 3);
  in.spec.caps.outputReportLength = u16At(data + 5);
  in.spec.caps.featureReportLength = u16At(data + 7);
  std::size_t at = 9;
  while (at + 3 <= size) {
    const std::uint8_t kind = data[at];
    const std::size_t length = u16At(data + at + 1);
    at += 3;
    if (length > size - at) break;
    const std::uint8_t* p = data + at;
    at += length;
    if (kind == 0 && length >= 7) {
      in.spec.featureValueCaps.push_back({u16At(p), u16At(p + 2), u16At(p + 4), p[6]});
    } else if (kind == 1 && length >= 1) {
      in.spec.featureReports[p[0]] = std::vector<std::uint8_t>(p, p + length);
    } else if (kind == 2) {
      in.reads.emplace_back(p, p + length);
    }
  }
  return in;
}

inline void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putRecord(std::vector<std::uint8_t>& out, std::uint8_t kind, const std::vector<std::uint8_t>& bytes) {
  out.push_back(kind);
  putU16(out, static_cast<std::uint16_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

inline std::vector<std::uint8_t> encodeDevice(const PadDeviceInput& in) {
  std::vector<std::uint8_t> out;
  out.push_back(in.adapter ? 1 : 0);
  putU16(out, in.spec.attributes.versionNumber);
  putU16(out, in.spec.caps.inputReportLength);
  putU16(out, in.spec.caps.outputReportLength);
  putU16(out, in.spec.caps.featureReportLength);
  for (const platform::hid::ValueCaps& c : in.spec.featureValueCaps) {
    std::vector<std::uint8_t> cap;
    putU16(cap, c.usagePage);
    putU16(cap, c.usage);
    putU16(cap, c.reportCount);
    cap.push_back(c.reportId);
    putRecord(out, 0, cap);
  }
  for (const auto& [id, report] : in.spec.featureReports) putRecord(out, 1, report);
  for (const auto& read : in.reads) putRecord(out, 2, read);
  return out;
}

}  // namespace pad_fuzz
