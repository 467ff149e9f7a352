#include "engine/core/name_id.h"

#include <array>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVN_NAME_ID_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OVN_NAME_ID_ASAN 1
#endif
#if defined(OVN_NAME_ID_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace ovn {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

// Table k gives what a byte contributes when k more bytes follow it in the
// same block: table 0 is the classic one-byte table, and table k is table
// k - 1 followed by one zero byte. With eight tables a block of eight bytes
// takes eight independent look-ups instead of eight dependent steps. Plain
// arrays: the loop below indexes them without calls even where it is built
// without a sanitizer's instrumentation (which stops inlining into it).
struct Tables {
  std::uint32_t t[8][256];
};

constexpr Tables makeTables() {
  Tables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t h = i << 24;
    for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ kPolynomial : h << 1;
    tables.t[0][i] = h;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint32_t previous = tables.t[k - 1][i];
      tables.t[k][i] = (previous << 8) ^ tables.t[0][previous >> 24];
    }
  }
  return tables;
}

// Constant-initialised, so it is ready before any static initialiser runs.
constexpr Tables kTables = makeTables();

#if defined(OVN_NAME_ID_ASAN)
// One check of the whole range in place of one a byte: a range that runs
// into memory not the caller's is still reported, at its first bad byte,
// by this instrumented read.
void checkReadable(const unsigned char* p, std::uint64_t length) {
  if (const void* bad = __asan_region_is_poisoned(const_cast<unsigned char*>(p), length)) {
    const volatile unsigned char byte = *static_cast<const volatile unsigned char*>(bad);
    (void)byte;
  }
}
#endif

// The loop takes the same path for any bytes of a given length, so a
// fuzzing build's tracing of its compares finds nothing; with the checks of
// its reads it made a checksum of a whole save image most of an input's time.
#if defined(__clang__)
__attribute__((no_sanitize("coverage", "address")))
#elif defined(OVN_NAME_ID_ASAN)
__attribute__((no_sanitize_address))
#endif
std::uint32_t update(std::uint32_t h, const unsigned char* p, std::uint64_t length) {
#if defined(OVN_NAME_ID_ASAN)
  checkReadable(p, length);
#endif
  for (; length >= 8; p += 8, length -= 8) {
    // The state meets the first four bytes; the other four enter as they are.
    const std::uint32_t x = h ^ (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
    const auto& t = kTables.t;
    h = t[7][x >> 24] ^ t[6][(x >> 16) & 0xFF] ^ t[5][(x >> 8) & 0xFF] ^ t[4][x & 0xFF] ^ t[3][p[4]] ^ t[2][p[5]] ^
        t[1][p[6]] ^ t[0][p[7]];
  }
  for (; length > 0; ++p, --length) h = kTables.t[0][(h >> 24) ^ *p] ^ (h << 8);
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
