#include "engine/core/name_id.h"

#include <array>
#include <cstring>

namespace ovn {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t h = i << 24;
    for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ kPolynomial : h << 1;
    table[i] = h;
  }
  return table;
}

// Constant-initialised, so it is ready before any static initialiser runs.
constexpr std::array<std::uint32_t, 256> kTable = makeTable();

inline std::uint32_t step(std::uint32_t h, std::uint8_t byte) { return kTable[(h >> 24) ^ byte] ^ (h << 8); }

}  // namespace

std::uint32_t crc32String(const char* text) {
  if (!text) return kInitial;
  std::uint32_t h = kInitial;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = step(h, *p);
  return ~h;
}

std::uint32_t crc32Buffer(const void* data, std::uint64_t length) {
  if (!data) return kInitial;
  std::uint32_t h = kInitial;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::uint64_t i = 0; i < length; ++i) h = step(h, p[i]);
  return ~h;
}

std::uint32_t crc32StringBitwise(const char* text) {
  if (!text) return kInitial;
  std::uint32_t h = kInitial;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    h ^= static_cast<std::uint32_t>(*p) << 24;
    for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ kPolynomial : h << 1;
  }
  return ~h;
}

void NamedId::set(const char* text) {
  id_ = 0;
  if (!text) return;
  name_.assignCStr(text);
  if (!name_.empty()) id_ = crc32String(name_.c_str());
}

void FixedName::set(const char* source) {
  std::memset(text, 0, sizeof(text));
  if (source) {
    std::uint64_t length = strnlen(source, kCapacity);
    std::memcpy(text, source, length < kCapacity ? length + 1 : kCapacity);
    text[kCapacity - 1] = 0;
  }
  id = crc32String(text);
}

}  // namespace ovn
