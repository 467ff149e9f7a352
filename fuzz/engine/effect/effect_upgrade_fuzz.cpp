// The effect upgrade chain on raw bytes, into a destination of 4 x the
// image as the loader gives it, then set-up of what it made: the chain
// must stay inside its buffers and report the length it wrote; an image
// that reached the current version must set up or be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/effect/effect_file.h"
#include "engine/effect/effect_upgrade.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  std::vector<std::uint64_t> destination((4 * size) / 8 + 1);
  auto* out = reinterpret_cast<std::uint8_t*>(destination.data());
  const std::uint64_t capacity = 4 * std::uint64_t{size};
  std::int32_t newSize = -1;
  const std::int32_t result = ovn::effUpdateVersion(out, capacity, &newSize, 0x66, data, size);
  if (newSize >= 0) {
    require(static_cast<std::uint64_t>(newSize) <= capacity);
    std::uint32_t stored;
    std::memcpy(&stored, out + 8, 4);
    require(stored == static_cast<std::uint32_t>(newSize));
  }
  if (result == 0x66 && newSize >= 0) {
    ovn::EffectData effect;
    if (ovn::buildEffectData(out, static_cast<std::uint64_t>(newSize), effect, nullptr)) {
      require(effect.version == 0x66);
      ovn::releaseEffectData(effect);
    }
  }
  return 0;
}
