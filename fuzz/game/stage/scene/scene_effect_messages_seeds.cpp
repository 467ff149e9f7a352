// Seeds of the scene-effect message target: three areas reported inside
// and left, a bad index, jamming 2 then 1 then 0, and the background file
// of message 20024.
#include <cstring>

#include "fuzz/seeds.h"

namespace {

// Appends one 14-byte message: the code, a and b as four bytes each, the single byte, then f0 and
// f1 as two bytes each. Every number goes low byte first, so 256 becomes 00 01.
void message(ovn::fuzz::Seed& s, std::uint8_t code, std::int32_t a, std::int32_t b, std::uint8_t byte,
             std::int16_t f0, std::int16_t f1) {
  s.push_back(code);
  for (std::int32_t v : {a, b}) {
    // The unsigned cast makes the shift a plain bit move for negative values too.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  s.push_back(byte);
  for (std::int16_t v : {f0, f1}) {
    s.push_back(static_cast<std::uint8_t>(v));
    s.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
  }
}

}  // namespace

OVN_FUZZ_SEEDS(scene_effect_messages) {
  // The braces give the seed one leading byte, 3, ahead of its messages; the other seed leads with
  // 1.
  ovn::fuzz::Seed areas{3};
  message(areas, 2, 0, 1, 1, 128, 256);
  message(areas, 2, 0, 2, 1, 64, 128);
  // Repeats the message before it with the byte cleared, so index 2 is set first and then unset.
  message(areas, 2, 0, 2, 0, 64, 128);
  message(areas, 2, 0, 9, 1, 64, 128);
  message(areas, 4, 0, 0, 0, 0, 0);
  message(areas, 2, 0, 0, 1, 32, 0);
  message(areas, 5, 0, 0, 0, 0, 0);
  ovn::fuzz::Seed effects{1};
  message(effects, 0, 2, 0, 0, 0, 0);
  message(effects, 7, 0, 0, 0, 0, 0);
  message(effects, 0, 1, 0, 0, 0, 0);
  message(effects, 3, 0, 4, 0, 0, 0);
  message(effects, 1, 2, 0, 0, 0, 0);
  message(effects, 1, 7, 0, 0, 0, 0);
  message(effects, 0, 0, 0, 0, 0, 0);
  message(effects, 6, 0, 0, 0, 0, 0);
  return {areas, effects};
}
