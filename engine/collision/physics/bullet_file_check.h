#pragma once
// BulletFileCheck: the guard in front of Bullet's serialized-file reader.
//
// Bullet's reader (bParse::btBulletFile) trusts its input: it walks chunk
// headers, builds the structure tables of the file's DNA block and converts
// every chunk through them without checking a single count, index or size,
// and it keeps unresolved pointers as the file wrote them. check() walks the
// bytes the way the reader will and refuses anything the reader would read
// or write outside its buffers for:
//   - the 12-byte header must name a little-endian file with 64-bit
//     pointers (the layout of the machines the game runs on); another
//     layout takes the reader's byte-swapping and pointer-narrowing paths,
//     which are not guarded, and is refused;
//   - every chunk header and chunk lies inside the file, chunk pointers are
//     non-null and unique, and the chunk list ends with the DNA block;
//   - the DNA block the reader's scan will pick is well formed: counts,
//     names (a plain grammar, at most 63 characters), types, lengths and
//     structures inside the block, every index in range, every structure's
//     length the sum of its members (pointers 8 bytes), nesting acyclic and
//     at most kMaxNesting deep;
//   - against the reader's own DNA: basic types have the same lengths, a
//     chunk's elements fit its bytes and its converted copy stays small,
//     and no chunk needs the reader's conversion into a structure for which
//     the reader would look up the file's tables with its own indices
//     unless those entries agree.
// After a successful parse, mapBlocks() records the block behind every
// chunk, and blockAt() tells what a resolved pointer of a parsed structure
// points to (structure name and element count, or raw bytes), so that the
// caller checks every pointer and count before it follows them.
//
// Threads: an instance is used by one thread.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bParse {
class btBulletFile;
}

namespace jux::detail {

class BulletFileCheck {
public:
  static constexpr std::uint64_t kHeaderSize = 12;
  static constexpr std::uint64_t kChunkHeaderSize = 24;
  static constexpr std::uint32_t kMaxNesting = 16;

  // What a parsed pointer points to: count elements of the named structure
  // of the reader's DNA, or (type empty) bytes of raw data.
  struct Block {
    std::string_view type;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
  };

  BulletFileCheck();
  ~BulletFileCheck();
  BulletFileCheck(const BulletFileCheck&) = delete;
  BulletFileCheck& operator=(const BulletFileCheck&) = delete;

  // True when data (size bytes, followed by a zero byte the reader may
  // touch while it scans) may be handed to Bullet's reader.
  bool check(const std::uint8_t* data, std::uint64_t size);

  // After file parsed the bytes check() accepted: records the block of
  // every chunk.
  void mapBlocks(bParse::btBulletFile& file);
  // The block that starts exactly at pointer, or null.
  const Block* blockAt(const void* pointer) const;
  // The block at pointer when it holds at least count elements of type (or,
  // for an empty type, at least count bytes); null otherwise.
  const Block* blockOf(const void* pointer, std::string_view type, std::uint64_t count) const;

  struct Tables;
  struct Chunk;

private:
  const std::uint8_t* data_ = nullptr;
  Tables* file_ = nullptr;
  std::vector<Chunk>* chunks_ = nullptr;
  std::unordered_map<const void*, Block> blocks_;
};

}  // namespace jux::detail
