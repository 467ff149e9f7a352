#pragma once
// The fuzz targets' own invariant check: a broken invariant stops the run
// at once, so libFuzzer keeps the input that broke it.

#include <cstdint>
#include <cstdlib>
#include <cstring>

// A target's own checking code that walks what a reader built (every cell
// of a grid, every byte of a copy) runs without coverage tracing: its
// comparisons guide nothing, and traced they can cost more than the reader.
#if defined(__clang__)
#define OVN_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define OVN_FUZZ_UNTRACED
#endif

namespace ovn::fuzz {

inline void require(bool condition) {
  if (!condition) std::abort();
}

// The block a reader built its objects into: everything it hands out must
// lie inside it.
struct BuiltBlock {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;

  void set(const void* memory, std::uint64_t bytes) {
    begin = static_cast<const std::uint8_t*>(memory);
    end = begin + bytes;
  }
  // p and the bytes after it lie in the block; null passes.
  void inside(const void* p, std::uint64_t bytes) const {
    if (!p) return;
    const auto* at = static_cast<const std::uint8_t*>(p);
    require(at >= begin && at <= end && bytes <= static_cast<std::uint64_t>(end - at));
  }
  // A name starts and ends inside the block; null passes.
  void name(const char* text) const {
    if (!text) return;
    inside(text, 1);
    require(std::memchr(text, 0, static_cast<std::size_t>(end - reinterpret_cast<const std::uint8_t*>(text))));
  }
};

}  // namespace ovn::fuzz
