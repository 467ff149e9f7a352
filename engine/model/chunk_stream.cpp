/*
 * Walks nested tag-and-size chunks and hands out aligned space from a fixed block. ChunkCursor
 * checks each size against the bytes left before it moves on, and BuildRegion does the same for
 * each reservation. Both report a misfit as null.
 */
#include "engine/model/chunk_stream.h"

#include "engine/core/byte_order.h"

namespace ovn {

ChunkCursor::ChunkCursor(const std::uint8_t* chunk) : chunk_(chunk), size_(chunk ? sizeOf(chunk) : 0) {}

ChunkCursor ChunkCursor::openStream(const std::uint8_t* stream, std::uint64_t length) {
  ChunkCursor cursor;
  // The length test must come first, or the subtraction would wrap for streams shorter than a
  // header.
  if (stream && length >= kHeaderSize && sizeOf(stream) <= length - kHeaderSize) {
    cursor.chunk_ = stream;
    cursor.size_ = sizeOf(stream);
  }
  return cursor;
}

std::uint32_t ChunkCursor::tagOf(const std::uint8_t* chunk) { return loadLittleEndian32(chunk); }

std::uint32_t ChunkCursor::sizeOf(const std::uint8_t* chunk) { return loadLittleEndian32(chunk + 4); }

const std::uint8_t* ChunkCursor::head(std::uint32_t n) {
  if (!chunk_ || std::uint64_t{position_} + n > size_) return nullptr;
  const std::uint8_t* at = payloadOf(chunk_) + position_;
  position_ += n;
  return at;
}

const std::uint8_t* ChunkCursor::next() {
  if (!chunk_ || size_ - position_ <= kHeaderSize) return nullptr;
  const std::uint8_t* child = payloadOf(chunk_) + position_;
  // With 24 bytes left, a child of size 12 takes 20 and leaves 4, so the following call returns
  // null.
  const std::uint64_t whole = kHeaderSize + sizeOf(child);
  if (whole > size_ - position_) return nullptr;
  position_ += static_cast<std::uint32_t>(whole);
  return child;
}

const std::uint8_t* ChunkCursor::findChild(std::uint32_t tag, std::uint32_t headBytes) const {
  // A fresh cursor does the search, so this one keeps its position.
  ChunkCursor walk(chunk_);
  walk.head(headBytes);
  while (const std::uint8_t* child = walk.next()) {
    if (tagOf(child) == tag) return child;
  }
  return nullptr;
}

void* BuildRegion::place(std::uint64_t bytes) {
  align();
  if (!cursor || bytes > static_cast<std::uint64_t>(end - cursor)) return nullptr;
  void* at = cursor;
  cursor += bytes;
  return at;
}

void BuildRegion::align() {
  if (!cursor) return;
  const std::uint64_t pad = roundUp16(reinterpret_cast<std::uintptr_t>(cursor)) - reinterpret_cast<std::uintptr_t>(cursor);
  // From address 0x1008 the pad is 8.
  cursor = pad > static_cast<std::uint64_t>(end - cursor) ? end : cursor + pad;
}

}  // namespace ovn
