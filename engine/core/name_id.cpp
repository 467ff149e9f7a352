#include "engine/core/name_id.h"

#include <array>
#include <cstring>

namespace ovn {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

using Table = std::array<std::uint32_t, 256>;

// Table k gives what a byte contributes when k more bytes follow it in the
// same block: table 0 is the classic one-byte table, and table k is table
// k - 1 followed by one zero byte. With eight tables a block of eight bytes
// takes eight independent look-ups instead of eight dependent steps.
constexpr std::array<Table, 8> makeTables() {
  std::array<Table, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t h = i << 24;
    for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ kPolynomial : h << 1;
    tables[0][i] = h;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint32_t previous = tables[k - 1][i];
      tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
    }
  }
  return tables;
}

// Constant-initialised, so it is ready before any static initialiser runs.
constexpr std::array<Table, 8> kTables = makeTables();

inline std::uint32_t step(std::uint32_t h, std::uint8_t byte) { return kTables[0][(h >> 24) ^ byte] ^ (h << 8); }

std::uint32_t update(std::uint32_t h, const unsigned char* p, std::uint64_t length) {
  for (; length >= 8; p += 8, length -= 8) {
    // The state meets the first four bytes; the other four enter as they are.
    const std::uint32_t x = h ^ (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
    h = kTables[7][x >> 24] ^ kTables[6][(x >> 16) & 0xFF] ^ kTables[5][(x >> 8) & 0xFF] ^ kTables[4][x & 0xFF] ^
        kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
  }
  for (; length > 0; ++p, --length) h = step(h, *p);
  return h;
}

}  // namespace

std::uint32_t crc32String(const char* text) {
  if (!text) return kInitial;
  return ~update(kInitial, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

std::uint32_t crc32Buffer(const void* data, std::uint64_t length) {
  if (!data) return kInitial;
  return ~update(kInitial, static_cast<const unsigned char*>(data), length);
}

std::uint32_t crc32Update(std::uint32_t state, const void* data, std::uint64_t length) {
  return data ? update(state, static_cast<const unsigned char*>(data), length) : state;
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
