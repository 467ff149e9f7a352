#include "engine/core/load/pack_inflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/pack_archive_writer.h"

namespace ovn {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes sampleBytes(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 13) & 0xFF);
  return bytes;
}

// Inflates into a heap block of exactly size bytes, so a write past it is
// caught by the address sanitizer; returns the block's bytes on success.
bool inflateExact(const Bytes& stream, std::uint64_t size, Bytes* out = nullptr) {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size ? size : 1]);
  const bool ok = inflatePackEntry(stream.data(), stream.size(), size ? buffer.get() : nullptr, size);
  if (ok && out) out->assign(buffer.get(), buffer.get() + size);
  return ok;
}

TEST(PackInflate, RejectsStreamsThatAreNotExactlyTheStatedSize) {
  const Bytes original = sampleBytes(5000);
  const Bytes zlib = test::zlibCompress(original);
  const Bytes gzip = test::gzipCompress(original);
  ASSERT_FALSE(zlib.empty());
  ASSERT_FALSE(gzip.empty());

  Bytes flipped = zlib;
  flipped[flipped.size() / 2] ^= 0x5A;
  Bytes badChecksum = zlib;
  badChecksum.back() ^= 0x01;  // the Adler-32 trailer
  Bytes badCrc = gzip;
  badCrc[badCrc.size() - 5] ^= 0x01;  // the gzip CRC-32 trailer
  const Bytes cut(zlib.begin(), zlib.end() - 6);
  const Bytes garbage(64, 0xEE);

  struct Case {
    const char* name;
    Bytes stream;
    std::uint64_t size;
  };
  const Case cases[] = {
      {"stated size one more", zlib, original.size() + 1},
      {"stated size one less", zlib, original.size() - 1},
      {"stated size zero", zlib, 0},
      {"gzip stated size one less", gzip, original.size() - 1},
      {"damaged data", flipped, original.size()},
      {"damaged zlib checksum", badChecksum, original.size()},
      {"damaged gzip checksum", badCrc, original.size()},
      {"cut stream", cut, original.size()},
      {"no stream at all", garbage, original.size()},
      {"empty input", {}, original.size()},
  };
  for (const Case& c : cases) EXPECT_FALSE(inflateExact(c.stream, c.size)) << c.name;

  std::uint8_t out[8];
  EXPECT_FALSE(inflatePackEntry(nullptr, 10, out, sizeof(out)));
  EXPECT_FALSE(inflatePackEntry(zlib.data(), zlib.size(), nullptr, 10));
  EXPECT_FALSE(inflatePackEntry(zlib.data(), 0x100000000ull, out, sizeof(out)));
  EXPECT_FALSE(inflatePackEntry(zlib.data(), zlib.size(), out, 0x100000000ull));
}

TEST(PackInflate, ZlibAndGzipStreamsInflateExactly) {
  struct Case {
    const char* name;
    std::size_t size;
    bool gzip;
    std::size_t trailing;  // bytes after the stream's end
  };
  const Case cases[] = {
      {"zlib", 70000, false, 0},
      {"gzip", 70000, true, 0},
      {"one byte", 1, false, 0},
      {"empty zlib", 0, false, 0},
      {"empty gzip", 0, true, 0},
      {"padding after the stream", 300, false, 5},
  };
  for (const Case& c : cases) {
    const Bytes original = sampleBytes(c.size);
    Bytes stream = c.gzip ? test::gzipCompress(original) : test::zlibCompress(original);
    stream.insert(stream.end(), c.trailing, 0);
    Bytes out;
    ASSERT_TRUE(inflateExact(stream, original.size(), &out)) << c.name;
    EXPECT_EQ(out, original) << c.name;
  }
}

// The size check made before a buffer is allocated must pass the most
// compressible data there is, and refuse a size no stream of that length
// can reach.
TEST(PackInflate, SizeCheckPassesTheDensestStreamAndRefusesMore) {
  for (bool gzip : {false, true}) {
    const Bytes zeros(4 << 20, 0);
    const Bytes stream = gzip ? test::gzipCompress(zeros) : test::zlibCompress(zeros);
    ASSERT_FALSE(stream.empty());
    EXPECT_TRUE(canInflateTo(stream.size(), zeros.size())) << stream.size() << " bytes, gzip " << gzip;
    EXPECT_TRUE(inflateExact(stream, zeros.size()));
    EXPECT_FALSE(canInflateTo(stream.size(), (stream.size() + 1) * kMaxInflateRatio));
  }
  EXPECT_FALSE(canInflateTo(148, 0xFFFF042Eu));  // a damaged table's four gigabytes from 148 bytes
}

}  // namespace
}  // namespace ovn
