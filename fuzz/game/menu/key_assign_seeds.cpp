// Seeds of the key assignment target: the default tables of both pad
// layouts with pad choices, a decide and cancel exchange, captured keys and
// diagram popups; a table of exchanged sticks; a table of odd bytes;
// diagram steps from positions off the side.
#include <cstring>

#include "engine/app/pad_assignment.h"
#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

Seed defaultTable(std::int32_t layout) {
  ovn::CPADWork work;
  ovn::resetPadAssignment(work, layout);
  Seed seed(sizeof work);
  std::memcpy(seed.data(), &work, sizeof work);
  const float half = 0.5f;
  std::uint8_t bytes[4];
  std::memcpy(bytes, &half, 4);
  seed.insert(seed.end(), bytes, bytes + 4);
  seed.push_back(1);
  return seed;
}

Seed andThen(Seed seed, const std::vector<std::uint8_t>& more) {
  seed.insert(seed.end(), more.begin(), more.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(key_assign) {
  Seed swapped = defaultTable(0);
  swapped[0] = 1;
  swapped[4] = 0;
  Seed odd(270, 0xFF);
  return {andThen(defaultTable(0), {0, 0, 2, 0, 13, 1, 2, 4, 0, 3, 2, 3, 0x10, 0, 3, 4, 9, 0, 6, 1, 6, 2, 0x17, 1, 8, 0}),
          andThen(defaultTable(1), {0, 14, 1, 1, 13, 3, 0, 0x12, 5, 3, 5, 0x14, 0, 4, 4, 5, 0x0C, 0x27, 0, 7, 0}),
          andThen(swapped, {0, 10, 1, 4, 4, 0, 5, 13, 11, 8, 0}),
          andThen(odd, {0, 3, 7, 1, 200, 9, 3, 30, 0xFF, 0xFF, 5, 99, 99, 6, 11}),
          andThen(defaultTable(0), {0x21, 0xA7, 0x23, 0xA7, 0x06, 0x00})};
}
