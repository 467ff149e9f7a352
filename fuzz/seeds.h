#pragma once
// Seed corpora of the fuzz targets, registered by name and written by the
// fuzz_seeds program into <corpus>/<name>/.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::fuzz {

using Seed = std::vector<std::uint8_t>;
using SeedMaker = std::vector<Seed> (*)();

struct SeedRegistrar {
  SeedRegistrar(const char* target, SeedMaker maker);
};

// A seed of a target whose first byte picks the reader: selector, then the
// payload.
inline Seed selected(std::uint8_t selector, const std::vector<std::uint8_t>& payload) {
  Seed seed{selector};
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

// A seed of UTF-16 text: each unit as two bytes, low byte first.
inline Seed utf16Units(const std::u16string& text) {
  Seed seed;
  seed.reserve(text.size() * 2);
  for (char16_t c : text) {
    seed.push_back(static_cast<std::uint8_t>(c & 0xFF));
    seed.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return seed;
}

}  // namespace ovn::fuzz

#define OVN_FUZZ_SEEDS(target)                                                          \
  static std::vector<ovn::fuzz::Seed> ovnSeeds_##target();                              \
  static ovn::fuzz::SeedRegistrar ovnSeedRegistrar_##target(#target, &ovnSeeds_##target); \
  static std::vector<ovn::fuzz::Seed> ovnSeeds_##target()
