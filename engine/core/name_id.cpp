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
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define OVN_NAME_ID_FOLD 1
#include <immintrin.h>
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

#if defined(OVN_NAME_ID_FOLD)
// x^n mod P, for the folding constants.
constexpr std::uint32_t powerMod(std::uint32_t n) {
  std::uint32_t r = 1;  // x^0
  for (std::uint32_t i = 0; i < n; ++i) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
  return r;
}

// Carry-less multiply folding over blocks of 16 bytes, taken as 128-bit
// polynomials with the first byte's top bit as the highest term (the
// checksum's bit order). A value H x^64 + L moved d bits on is congruent to
// H (x^(d+64) mod P) + L (x^d mod P), less than 96 bits, so every step keeps
// a 128-bit value congruent to the bytes so far; four lanes 64 bytes apart
// hide the multiplier's latency. Returns the table form's state after the
// blocks; length is a multiple of 64 and at least 64.
#if defined(__clang__)
#define OVN_NAME_ID_FOLD_TARGET __attribute__((target("pclmul,ssse3"), no_sanitize("coverage", "address")))
#elif defined(OVN_NAME_ID_ASAN)
#define OVN_NAME_ID_FOLD_TARGET __attribute__((target("pclmul,ssse3"), no_sanitize_address))
#else
#define OVN_NAME_ID_FOLD_TARGET __attribute__((target("pclmul,ssse3")))
#endif

// 16 bytes as a polynomial: the first byte the highest.
OVN_NAME_ID_FOLD_TARGET inline __m128i loadBlock(const unsigned char* at) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// Low lane x^(d+64) mod P (for the high half), high lane x^d mod P.
template <std::uint32_t D>
OVN_NAME_ID_FOLD_TARGET inline __m128i foldConstants() {
  constexpr std::uint32_t high = powerMod(D);
  constexpr std::uint32_t low = powerMod(D + 64);
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

OVN_NAME_ID_FOLD_TARGET inline __m128i foldBy(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x01), _mm_clmulepi64_si128(x, k, 0x10));
}

OVN_NAME_ID_FOLD_TARGET std::uint32_t foldBlocks(std::uint32_t h, const unsigned char* p, std::uint64_t length) {
  const __m128i k512 = foldConstants<512>();
  const __m128i k384 = foldConstants<384>();
  const __m128i k256 = foldConstants<256>();
  const __m128i k128 = foldConstants<128>();
  // The state meets the first four bytes, as in the table form.
  __m128i x0 = _mm_xor_si128(loadBlock(p), _mm_set_epi64x(static_cast<long long>(std::uint64_t{h} << 32), 0));
  __m128i x1 = loadBlock(p + 16);
  __m128i x2 = loadBlock(p + 32);
  __m128i x3 = loadBlock(p + 48);
  for (std::uint64_t at = 64; at < length; at += 64) {
    x0 = _mm_xor_si128(foldBy(x0, k512), loadBlock(p + at));
    x1 = _mm_xor_si128(foldBy(x1, k512), loadBlock(p + at + 16));
    x2 = _mm_xor_si128(foldBy(x2, k512), loadBlock(p + at + 32));
    x3 = _mm_xor_si128(foldBy(x3, k512), loadBlock(p + at + 48));
  }
  const __m128i x = _mm_xor_si128(_mm_xor_si128(foldBy(x0, k384), foldBy(x1, k256)), _mm_xor_si128(foldBy(x2, k128), x3));
  // The 16 bytes of x from state 0 give (x times x^32) mod P, the state.
  alignas(16) unsigned char bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes),
                  _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
  std::uint32_t state = 0;
  for (const unsigned char b : bytes) state = kTables.t[0][(state >> 24) ^ b] ^ (state << 8);
  return state;
}

// Where the processor has a carry-less multiply, chosen once.
bool canFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return supported;
}

// Below this the tables are as fast.
constexpr std::uint64_t kFoldMinimum = 256;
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
#if defined(OVN_NAME_ID_FOLD)
  if (length >= kFoldMinimum && canFold()) {
    const std::uint64_t blocks = length & ~std::uint64_t{63};
    h = foldBlocks(h, p, blocks);
    p += blocks;
    length -= blocks;
  }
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
