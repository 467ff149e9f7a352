#pragma once
// StringsBlock: the strings of a scene-graph stream ("STRB" chunk), copied
// into the memory block of the scene graph or node tree being built. Every
// name field of those records points into it.
//
// "STRB": head u32 count (string indices), then children: "STRL", strings
// one after another, each ended by a zero byte; "STRS", 16-byte slots, one
// string each, zero-padded (a 16-character string fills its slot). The first
// of the two in the chunk gives each index its primary string (get), the
// other its secondary one; the hash of an index is resourceNameHash of the
// last list that has its string. Only the first "STRL" and "STRS" count.
//
// Memory: the object, count entries of {hash, primary, secondary}, then the
// copied characters, ending at the next 16-byte boundary; computeSize gives
// exactly what build uses.
//
// Threads: built once on the loader thread; read-only afterwards.

#include <cstdint>

namespace ovn {

struct BuildRegion;

class StringsBlock {
public:
  struct Entry {
    std::uint32_t hash;
    const char* primary;
    const char* secondary;
  };

  virtual ~StringsBlock() = default;

  // Bytes build takes for the "STRB" chunk at chunk (its header and payload
  // readable): object and entries, the first "STRL" payload, and for each
  // slot of the first "STRS" its string's length (at most 16) + 1, rounded
  // up to 16.
  static std::uint64_t computeSize(const std::uint8_t* chunk);
  // Builds at the region's cursor and advances it; null when the region is
  // too small (nothing is written outside it).
  static StringsBlock* build(BuildRegion& region, const std::uint8_t* chunk);

  std::uint32_t count() const { return count_; }
  // The primary string of index, or null when the index is not below count
  // or has none.
  const char* get(std::uint32_t index) const { return index < count_ ? entries_[index].primary : nullptr; }
  // The hash (0 outside) and secondary string (null outside) of index.
  std::uint32_t hash(std::uint32_t index) const { return index < count_ ? entries_[index].hash : 0; }
  const char* secondary(std::uint32_t index) const { return index < count_ ? entries_[index].secondary : nullptr; }

private:
  StringsBlock() = default;

  std::uint32_t count_ = 0;
  Entry* entries_ = nullptr;
};

}  // namespace ovn
