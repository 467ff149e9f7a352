// Seeds of the overlay-messages target: a save that ends at once with its
// sound asked for, a failed save, an end while hidden, three notices in
// one frame (one with an item name, one with a second id of 0), an empty
// notice list and a long run of updates.
#include <cstdint>
#include <vector>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"

namespace {

void putInt(ovn::fuzz::Seed& seed, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// op 0 41, 1 42, 2 44, 3 220117; a frame of dt = step / 15.
void message(ovn::fuzz::Seed& seed, std::uint8_t op, const std::vector<std::uint32_t>& ints,
             const std::vector<std::uint8_t>& bytes) {
  seed.push_back(op);
  seed.push_back(static_cast<std::uint8_t>(ints.size()));
  for (std::uint32_t v : ints) putInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(bytes.size()));
  seed.insert(seed.end(), bytes.begin(), bytes.end());
}

void frames(ovn::fuzz::Seed& seed, int count, std::uint8_t step) {
  for (int i = 0; i < count; ++i) seed.push_back(static_cast<std::uint8_t>(0x04 | (step << 3)));
}

}  // namespace

OVN_FUZZ_SEEDS(overlay_messages) {
  const std::uint32_t notice = ovn::crc32String("FUZZ_NOTICE");
  const std::uint32_t item = ovn::crc32String("FUZZ_ITEM");
  ovn::fuzz::Seed save;
  message(save, 2, {}, {});
  message(save, 0, {}, {});
  message(save, 1, {}, {1});
  frames(save, 80, 1);
  ovn::fuzz::Seed failed;
  message(failed, 2, {}, {});
  message(failed, 0, {}, {});
  frames(failed, 20, 1);
  message(failed, 1, {}, {0});
  frames(failed, 60, 1);
  message(failed, 1, {}, {});
  message(failed, 0, {}, {});
  ovn::fuzz::Seed notices;
  message(notices, 3, {notice}, {});
  message(notices, 3, {notice, item}, {});
  message(notices, 3, {notice, 0}, {});
  frames(notices, 60, 2);
  message(notices, 3, {}, {});
  message(notices, 3, {0xFFFFFFFFu, 7, 8}, {1});
  frames(notices, 200, 1);
  return {save, failed, notices};
}
