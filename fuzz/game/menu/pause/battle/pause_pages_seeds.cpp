// Seeds of the pause pages target: the sample stage's two sectors with
// neighbours both ways; three sectors whose neighbour lists name indices
// past the records and past their counts; sixteen map parts and twenty
// area records, rotated by odd angles and sized by extreme floats; and
// battle messages (a time past an hour, a mission time limit, counters of
// kind 2, units in and out of the sectors).
#include <cstring>

#include "fuzz/seeds.h"

namespace {

void putF(ovn::fuzz::Seed& seed, float v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  seed.insert(seed.end(), bytes, bytes + 4);
}

void putI(ovn::fuzz::Seed& seed, std::int32_t v) {
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// The stage's head: extents, the picture flag, the part and record counts.
ovn::fuzz::Seed stage(float w, float h, std::uint8_t parts, std::uint8_t areas) {
  ovn::fuzz::Seed seed;
  putF(seed, w);
  putF(seed, h);
  seed.push_back(1);
  seed.push_back(parts);
  seed.push_back(areas);
  return seed;
}

void part(ovn::fuzz::Seed& seed, std::uint8_t texture, float rot, float x, float y, float w, float h) {
  seed.push_back(texture);
  for (float v : {rot, x, y, w * 0.5f, h * 0.5f, w, h}) putF(seed, v);
}

void area(ovn::fuzz::Seed& seed, std::uint8_t side, std::uint8_t rank, std::initializer_list<std::int8_t> neighbours) {
  seed.push_back(side);
  seed.push_back(rank);
  int n = 0;
  for (std::int8_t v : neighbours) {
    seed.push_back(static_cast<std::uint8_t>(v));
    ++n;
  }
  for (; n < 20; ++n) seed.push_back(0xFF);
}

// (selector, three ints, a float, a byte).
void message(ovn::fuzz::Seed& seed, std::uint8_t selector, std::int32_t a, std::int32_t b, std::int32_t c, float f,
             std::uint8_t flag) {
  seed.push_back(selector);
  putI(seed, a);
  putI(seed, b);
  putI(seed, c);
  putF(seed, f);
  seed.push_back(flag);
}

}  // namespace

OVN_FUZZ_SEEDS(pause_pages) {
  std::vector<ovn::fuzz::Seed> seeds;

  ovn::fuzz::Seed sample = stage(300.0f, 400.0f, 2, 2);
  part(sample, 1, 0.0f, 10.0f, 20.0f, 40.0f, 30.0f);
  part(sample, 2, 90.0f, 60.0f, 20.0f, 30.0f, 40.0f);
  area(sample, 1, 0, {1});
  area(sample, 2, 1, {0});
  sample.push_back(0);  // the player's team
  sample.push_back(0);  // the index past the sectors
  message(sample, 0x80 | 2, 0, 0, 0, 4000.0f, 0);           // 220056: past an hour
  message(sample, 0x30 | 4, 0, 90, 0, 0.0f, 3);             // 220070: a 90 s limit
  message(sample, 0x30 | 8, 3, 10, 0, 0.0f, 0);             // 220081: 3 of 10
  message(sample, 0x10 | 9, 2, 0, 0, 0.0f, 0);              // 220082: kind 2
  message(sample, 201, 0, 100, 12, 0.5f, 1);                // a unit in sector 0
  message(sample, 202, 1, 101, 603, 0.5f, 0);               // a special unit
  seeds.push_back(sample);

  ovn::fuzz::Seed past = stage(600.0f, 200.0f, 3, 3);
  part(past, 3, -90.0f, 0.0f, 0.0f, 20.0f, 10.0f);
  part(past, 1, 450.0f, 30.0f, 0.0f, 20.0f, 10.0f);
  part(past, 0, 180.0f, 60.0f, 0.0f, 20.0f, 10.0f);
  area(past, 1, 2, {2, 1, 99, 3, -5, 127});
  area(past, 2, 9, {0, 0, 0, 2});
  area(past, 0, 0, {1, 2, -128});
  past.push_back(1);
  past.push_back(7);
  message(past, 0xF0 | 5, -1, 0, -7, 0.0f, 1);              // 220071 switched off
  message(past, 0x10 | 7, 0, 0, 0, 0.0f, 0);                // 220076: limit 0
  seeds.push_back(past);

  ovn::fuzz::Seed wide = stage(1e30f, -0.0f, 16, 20);
  for (int i = 0; i < 16; ++i) part(wide, static_cast<std::uint8_t>(i), 33.3f * i, 1e20f, -1e20f, 1e-30f, 5e5f);
  for (int i = 0; i < 20; ++i) area(wide, static_cast<std::uint8_t>(i % 3), 1, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10});
  wide.push_back(1);
  seeds.push_back(wide);
  return seeds;
}
