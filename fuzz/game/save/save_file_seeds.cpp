// Seeds of the save file target: files of no bytes, of 1,000, a whole
// finalised image, one of version 1 with its checksum recomputed, one with a
// byte changed after finalising, and a whole image with one byte more.
#include <cstring>
#include <memory>

#include "fuzz/seeds.h"
#include "game/save/vask_user_data.h"

namespace {

ovn::fuzz::Seed imageSeed(void (*spoil)(vask::VaskUserData&), std::size_t size) {
  auto image = std::make_unique<vask::VaskUserData>();
  image->currentSlot().setDifficulty(2);
  image->finalize();
  spoil(*image);
  ovn::fuzz::Seed seed(size);
  std::memcpy(seed.data(), image->bytes(), size < vask::VaskUserData::kImageSize ? size : vask::VaskUserData::kImageSize);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(save_file) {
  using vask::VaskUserData;
  const std::size_t whole = VaskUserData::kImageSize;
  return {ovn::fuzz::Seed(),
          imageSeed([](VaskUserData&) {}, 1000),
          imageSeed([](VaskUserData&) {}, whole),
          imageSeed(
              [](VaskUserData& image) {
                image.bytes()[8] = 1;
                const std::uint32_t crc = image.computeChecksum();
                std::memcpy(image.bytes() + VaskUserData::kChecksumOffset, &crc, 4);
              },
              whole),
          imageSeed([](VaskUserData& image) { image.bytes()[VaskUserData::kOptionsOffset + 40] ^= 0x10; }, whole),
          imageSeed([](VaskUserData&) {}, whole + 1)};
}
