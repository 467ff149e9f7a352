// Seeds of the install-skill circuit target: a chain of one group settled
// with its boosts, connections and captions; a locked middle slot; the
// slot animations; and calls at indexes outside the slots and connections.
#include "fuzz/seeds.h"

namespace {

// Eight inventory entries of (id word, level), the open count, eight
// inventory indexes and the hero.
std::vector<std::uint8_t> header(std::uint8_t openSlots) {
  std::vector<std::uint8_t> bytes;
  const std::uint8_t ids[8] = {2, 7, 12, 3, 0x11, 4, 0, 9};  // groups 1, 1, 1, 2, 1, 3, -, 3
  for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), {0, 0, static_cast<std::uint8_t>(i == 4 ? 1 : 0), ids[i], 2});
  bytes.push_back(openSlots);
  for (const std::uint8_t index : {0, 1, 2, 3, 4, 5, 0xFF, 0x7F}) bytes.push_back(index);  // -1; 527, past the inventory
  bytes.push_back(1);  // the hero with trait 5
  return bytes;
}

std::vector<std::uint8_t> with(std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t>& ops) {
  bytes.insert(bytes.end(), ops.begin(), ops.end());
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(install_circuit) {
  const std::vector<std::uint8_t> settled =
      with(header(8), {0x00, 0, 0x01, 0, 0x02, 0, 0x03, 4, 0x1F, 0, 0x1F, 0, 0x13, 2, 0x1F, 0});
  const std::vector<std::uint8_t> locked = with(header(3), {0x01, 0, 0x02, 0, 0x00, 0, 0x1F, 0, 0x16, 1, 0x17, 1});
  const std::vector<std::uint8_t> animations =
      with(header(8), {0x07, 2, 0x04, 2, 0, 0, 0, 2, 0x0B, 3, 0, 0, 0, 3, 0x0C, 3, 0x0D, 4, 0x4E, 4, 0x10, 5,
                       0, 0, 0, 1, 0x11, 5, 0x14, 6, 0x56, 0, 0x57, 0, 0x15, 4, 0x1F, 0});
  const std::vector<std::uint8_t> outside =
      with(header(0x7F), {0x84, 8, 0x80, 0, 0, 0, 1, 0x03, 0xFF, 0x16, 7, 0x17, 0x80, 0x10, 7, 0, 0, 0, 1, 0x15,
                          0x7F, 0x0C, 8, 0x1F, 0});
  return {settled, locked, animations, outside};
}
