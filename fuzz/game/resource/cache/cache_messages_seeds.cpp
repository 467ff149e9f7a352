#include <cstdint>
#include <cstring>

#include "fuzz/seeds.h"

namespace {

void putInt(ovn::fuzz::Seed& seed, std::int32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  seed.insert(seed.end(), bytes, bytes + 4);
}

// A selection message: operation 0 (96) or 1 (97), then the first and the
// second integer lists.
void selection(ovn::fuzz::Seed& seed, std::uint8_t op, std::initializer_list<std::int32_t> first,
               std::initializer_list<std::int32_t> second) {
  seed.push_back(op);
  seed.push_back(static_cast<std::uint8_t>(first.size()));
  for (std::int32_t v : first) putInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(second.size()));
  for (std::int32_t v : second) putInt(seed, v);
}

}  // namespace

OVN_FUZZ_SEEDS(cache_messages) {
  // User data (hero 3, male, supports 11 and 12, hero 5 in costume 2), then
  // stage "s1", a master, hero 8 in costume 3, the supports by message.
  ovn::fuzz::Seed stage = {3, 3, 0, 11, 12, 5, 2, 2};
  selection(stage, 0, {4}, {301});
  selection(stage, 0, {3}, {8});
  selection(stage, 1, {1, 2}, {9, 10});
  ovn::fuzz::Seed switching = {2, 6, 2 | (2 << 2), 2 | (3 << 2)};  // s1, s2, unknown, none
  selection(switching, 0, {}, {});
  selection(switching, 1, {7}, {});
  ovn::fuzz::Seed longLists;
  selection(longLists, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {-1, 0x7FFFFFFF, 290, 30, 31, 1, 2, 3, 4, 5});
  longLists.push_back(2);
  return {stage, switching, longLists, {3, 0xFF}};
}
