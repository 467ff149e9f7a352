// Seeds of the minimap message target: every known code once with full
// lists on known sectors and units, the sector and unit events in turn, a
// state batch past its records, NaN and infinite rates, empty lists, and
// rounds of updates, draws and mode switches between them.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/seeds.h"

namespace {

constexpr std::uint32_t kCodeCount = 60;

struct Seed {
  std::vector<std::uint8_t> bytes;
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void f32(float v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, sizeof v);
    bytes.insert(bytes.end(), b, b + 4);
  }
  // A known sector (argument pick 0), unit (1) or small value (2).
  void sector(std::uint8_t i) { u8(static_cast<std::uint8_t>(i * 4)); }
  void unit(std::uint8_t u) { u8(static_cast<std::uint8_t>(u * 4 + 1)); }
  void value(std::int32_t v) { u8(static_cast<std::uint8_t>((v + 8) * 4 + 2)); }
  // Any value (argument pick 3).
  void raw(std::int32_t v) {
    u8(3);
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  // A message round: op 4, code index, lengths (ints, second ints, floats, byte and vector).
  void message(std::uint8_t code, std::uint8_t ints, std::uint8_t ints2, std::uint8_t floats, bool extra) {
    u8(4);
    u8(code);
    u8(static_cast<std::uint8_t>(ints | ints2 << 3 | floats << 5 | (extra ? 0x80 : 0)));
  }
};

Seed header() {
  Seed s;
  s.u8(1);  // distinct masters
  for (int i = 0; i < 16; ++i) s.u8(static_cast<std::uint8_t>(i == 0 ? 8 + 2 : 8 - 1));
  return s;
}

}  // namespace

OVN_FUZZ_SEEDS(minimap_messages) {
  std::vector<std::vector<std::uint8_t>> seeds;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  {
    // Every code with (sector, value, unit) ints, (value, value) second
    // ints, two rates and the extra lists; an update after each tenth.
    Seed s = header();
    for (std::uint8_t code = 0; code < kCodeCount; ++code) {
      s.message(code, 4, 2, 2, true);
      s.sector(static_cast<std::uint8_t>(code % 16));
      s.value(1);
      s.value(2);
      s.unit(static_cast<std::uint8_t>(code % 7));
      s.value(1);
      s.raw(code % 3 == 0 ? 10 : 605);
      s.f32(code % 5 == 0 ? nan : 0.5f);
      s.f32(code % 7 == 0 ? inf : 0.3f);
      s.u8(1);
      for (int i = 0; i < 4; ++i) s.f32(static_cast<float>(i) * 10.0f);
      if (code % 10 == 9) {
        s.u8(1);
        s.u8(1);
      }
    }
    seeds.push_back(s.bytes);
  }
  {
    // Sector events 1 to 15 (code index 7) and unit events 7 to 24 (10, 11).
    Seed s = header();
    for (std::int32_t event = 1; event <= 15; ++event) {
      s.message(7, 2, 1, 2, false);
      s.value(event);
      s.sector(static_cast<std::uint8_t>(event % 4));
      s.value(event % 2 + 1);
      s.f32(0.2f);
      s.f32(-inf);
    }
    for (std::uint8_t code : {10, 11}) {
      for (std::int32_t event = 1; event <= 24; ++event) {
        s.message(code, 4, 2, 1, false);
        s.value(event);
        s.sector(static_cast<std::uint8_t>(event % 3));
        s.value(0);
        s.unit(static_cast<std::uint8_t>(event % 6 + 1));
        s.value(0);
        s.raw(event % 2 ? 10 : 605);
        s.f32(event % 4 == 0 ? nan : 0.4f);
      }
    }
    s.u8(0);
    s.f32(inf);
    s.u8(2);
    seeds.push_back(s.bytes);
  }
  {
    // A state batch whose count is far past its records, empty lists, mode
    // switches to 2 and back with resets, and invasions.
    Seed s = header();
    s.message(4, 0, 2, 0, false);
    s.value(0);
    s.raw(0x7FFFFFFF);
    for (std::uint8_t code = 0; code < kCodeCount; ++code) s.message(code, 0, 0, 0, false);
    s.u8(3);
    s.u8(3);
    s.u8(1);
    s.u8(2);
    s.message(15, 2, 0, 0, false);
    s.unit(1);
    s.sector(2);
    s.message(16, 2, 0, 1, false);
    s.unit(1);
    s.sector(2);
    s.f32(nan);
    s.u8(3);
    s.u8(1);
    s.u8(1);
    s.u8(1);
    s.u8(10);
    seeds.push_back(s.bytes);
  }
  return seeds;
}
