#pragma once
// Seed corpora of the fuzz targets, registered by name and written by the
// fuzz_seeds program into <corpus>/<name>/.

#include <cstdint>
#include <cstring>
#include <initializer_list>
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

// A seed of an offset (its four bytes in the machine's order) and the bytes
// a target lays there.
inline Seed offsetSeed(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  Seed seed(4 + bytes.size());
  std::memcpy(seed.data(), &offset, 4);
  if (!bytes.empty()) std::memcpy(seed.data() + 4, bytes.data(), bytes.size());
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

// A seed of floats, each as its four bytes in the machine's order (the
// order the targets read them in).
inline Seed floats(std::initializer_list<float> values) {
  Seed seed;
  seed.reserve(values.size() * 4);
  for (float v : values) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, sizeof v);
    seed.insert(seed.end(), bytes, bytes + 4);
  }
  return seed;
}

}  // namespace ovn::fuzz

#define OVN_FUZZ_SEEDS(target)                                                          \
  static std::vector<ovn::fuzz::Seed> ovnSeeds_##target();                              \
  static ovn::fuzz::SeedRegistrar ovnSeedRegistrar_##target(#target, &ovnSeeds_##target); \
  static std::vector<ovn::fuzz::Seed> ovnSeeds_##target()
