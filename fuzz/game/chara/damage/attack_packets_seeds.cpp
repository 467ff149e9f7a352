#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"

namespace {

// The type pick, the sender, then a payload of size bytes.
ovn::fuzz::Seed packet(std::uint8_t pick, std::uint8_t sender, std::size_t size) {
  ovn::fuzz::Seed seed(2 + size, 0);
  seed[0] = pick;
  seed[1] = sender;
  return seed;
}

void put32(ovn::fuzz::Seed& seed, std::size_t at, std::uint32_t v) { std::memcpy(seed.data() + 2 + at, &v, 4); }
void put16(ovn::fuzz::Seed& seed, std::size_t at, std::uint16_t v) { std::memcpy(seed.data() + 2 + at, &v, 2); }

}  // namespace

OVN_FUZZ_SEEDS(attack_packets) {
  // Type 21 from member 1: the hero (net index 1) hits the enemy (2).
  ovn::fuzz::Seed hit = packet(0, 1, 124);
  hit[2] = 2;
  hit[3] = 1;
  put16(hit, 64, 150);  // radius 1.5
  put32(hit, 80, ovn::crc32String("HIT"));
  put32(hit, 92, ovn::crc32String("HERO"));
  put32(hit, 96, 7);
  // Type 27 from member 1: the hero's copy starts slot 3.
  ovn::fuzz::Seed start = packet(1, 1, 88);
  start[2] = 1;
  start[3] = 3;
  put16(start, 24, 150);
  put32(start, 28, ovn::crc32String("HIT"));
  put32(start, 72, 8);
  put32(start, 76, ovn::crc32String("HERO"));
  start[2 + 85] = 0x18;  // camp 0, hit mask 6
  // Type 28 from member 1: slot 3 ends.
  ovn::fuzz::Seed end = packet(2, 1, 4);
  end[2] = 1;
  end[3] = 3;
  const std::string text = "COMBO_POWER";
  ovn::fuzz::Seed words = packet(2, 0, 0);
  words.insert(words.end(), text.begin(), text.end());
  return {hit, start, end, words};
}
