/*
 * Builds device id strings and packs input records field by field, low byte first. The two string
 * functions share one formatter and differ in separator, prefix and suffix; the bytes of a path
 * are meant to be handed on to the broadcast writer, which appends them unchanged.
 */
#include "tests/support/input_record_writer.h"

#include <cstdio>

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

std::string ids(std::uint16_t vendor, std::uint16_t product, bool xinput, char separator) {
  char text[64];
  std::snprintf(text, sizeof text, "HID%cVID_%04X&PID_%04X%s", separator, vendor, product, xinput ? "&IG_00" : "");
  return text;
}

}  // namespace

std::string pnpDeviceId(std::uint16_t vendor, std::uint16_t product, bool xinput) {
  return ids(vendor, product, xinput, '\\') + "\\7&2a1b&0&0000";
}

std::string interfacePath(std::uint16_t vendor, std::uint16_t product, bool xinput) {
  return "\\\\?\\" + ids(vendor, product, xinput, '#') + "#7&2a1b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

std::vector<std::uint8_t> pathBytes(const std::string& path, bool wide) {
  ByteWriter w;
  for (char c : path) {
    // The cast to an unsigned byte keeps a negative char from sign-extending: 0xE9 becomes 0x00E9,
    // not 0xFFE9.
    if (wide) w.u16(static_cast<std::uint8_t>(c));
    else w.u8(static_cast<std::uint8_t>(c));
  }
  if (wide) w.u16(0);
  else w.u8(0);
  return w.bytes();
}

std::vector<std::uint8_t> deviceBroadcast(const std::vector<std::uint8_t>& path, std::uint32_t deviceType) {
  ByteWriter w;
  // 28 is the fixed part: three 32-bit fields (12 bytes) and the 16-byte class id.
  w.u32(static_cast<std::uint32_t>(28 + path.size())).u32(deviceType).u32(0);
  // The HID device interface class.
  w.u32(0x4D1E55B2u).u16(0xF16F).u16(0x11CF);
  // The id's last eight bytes are a plain byte array, so they go out one by one in written order.
  for (std::uint8_t b : {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}) w.u8(b);
  w.raw(path.data(), path.size());
  return w.bytes();
}

std::vector<std::uint8_t> padWorkTable(const PadWorkFields& f) {
  ByteWriter w;
  // The sizes add up to 8 + 28 * 4 + 15 * 4 + 40 * 2 = 260 bytes.
  w.u32(f.zero).u32(f.one);
  for (std::uint32_t m : f.padMasks) w.u32(m);
  for (std::uint32_t m : f.menuMasks) w.u32(m);
  for (std::uint16_t k : f.keys) w.u16(k);
  return w.bytes();
}

}  // namespace ovn::test
