#pragma once
// The chunk framing of the scene-graph streams, and the bump region their
// builders place objects in.
//
// A chunk is {u32 tag; u32 size; size payload bytes}: a fixed head whose
// length depends on the tag, then child chunks back to back. A stream is one
// chunk whose tag is not examined. ChunkCursor walks the children of one
// chunk whose payload is known to lie inside the stream; every child it hands
// out lies inside its parent, so nested walks stay inside the stream.
//
// Threads: no state beyond the cursor; any thread.

#include <cstdint>

#include "engine/model/four_char_tag.h"

namespace ovn {

class ChunkCursor {
public:
  static constexpr std::uint64_t kHeaderSize = 8;

  // A cursor over a chunk whose header and whole payload are readable.
  explicit ChunkCursor(const std::uint8_t* chunk);
  // A cursor over the stream of length bytes when its own header and
  // payload fit; an empty cursor (no head, no children) otherwise.
  static ChunkCursor openStream(const std::uint8_t* stream, std::uint64_t length);

  static std::uint32_t tagOf(const std::uint8_t* chunk);
  static std::uint32_t sizeOf(const std::uint8_t* chunk);
  static const std::uint8_t* payloadOf(const std::uint8_t* chunk) { return chunk + kHeaderSize; }

  // A fixed head (or whole fixed payload) of n bytes at the position: when
  // it fits, its first byte, and the position moves past it; otherwise null
  // and the position stays.
  const std::uint8_t* head(std::uint32_t n);
  // The next child's header, or null when fewer than 9 payload bytes remain
  // or the child does not fit in what remains.
  const std::uint8_t* next();
  // The first child of that tag from the start of the payload (after a head
  // of headBytes when the payload holds it), or null.
  const std::uint8_t* findChild(std::uint32_t tag, std::uint32_t headBytes) const;

  const std::uint8_t* chunk() const { return chunk_; }
  std::uint32_t size() const { return size_; }

private:
  ChunkCursor() = default;

  const std::uint8_t* chunk_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
};

// A caller-owned block in which a builder places its objects one after the
// other, each at the next 16-byte boundary. place refuses (null) what would
// pass the end, so a builder never writes past the size its size function
// gave, whatever the input.
struct BuildRegion {
  std::uint8_t* cursor;
  std::uint8_t* end;

  // The next 16-byte boundary, with bytes bytes reserved from it; null when
  // they do not fit.
  void* place(std::uint64_t bytes);
  // Moves the cursor to the next 16-byte boundary (not past the end).
  void align();
};

// n rounded up to a multiple of 16.
constexpr std::uint64_t roundUp16(std::uint64_t n) { return (n + 15) / 16 * 16; }

}  // namespace ovn
