// Seeds of the save image target: an offset into the image and the bytes
// laid there: a finalised header, another version, slot bytes of stray
// ids and ranks, a run without a terminator where names may lie, the
// options' online record and titles, and the bytes at the end of the image.
#include <cstring>
#include <vector>

#include "fuzz/seeds.h"
#include "game/save/vask_user_data.h"

namespace {

ovn::fuzz::Seed at(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  return ovn::fuzz::offsetSeed(offset, bytes);
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t start, std::uint8_t step) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(start + i * step);
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(user_data) {
  using vask::VaskUserData;
  const std::uint32_t slotSize = vask::UserSlotData::kRecordSize;
  return {at(0, {'v', 'a', 's', 'k', 'S', 'D', 0, 0, 2, 0, 0, 0}),
          at(0, {'v', 'a', 's', 'k', 'S', 'D', 0, 0, 3, 1, 2, 3}),
          at(VaskUserData::kCurrentSlotOffset, pattern(4096, 0xF0, 37)),
          at(VaskUserData::kSlotsOffset + 3 * slotSize + 30000, pattern(8192, 0x41, 0)),
          at(VaskUserData::kOptionsOffset + 352, pattern(1200, 0xFF, 13)),
          at(VaskUserData::kOptionsOffset + 7152, pattern(744, 0x80, 1)),
          at(VaskUserData::kImageSize - 24, pattern(24, 0xAA, 0))};
}
