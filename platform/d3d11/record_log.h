#pragma once
// Internal to the device stand-in: a log of variable-sized records kept in
// chunks of bytes and capped by bytes. When a new record would pass the
// budget, whole chunks are dropped oldest first (their records counted as
// dropped) and reused, so a full log stops allocating.
//
// Not locked: the owner guards it (the device's context lock).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform::d3d11::impl {

class RecordLog {
public:
  struct Stats {
    std::uint64_t records = 0;  // kept now
    std::uint64_t bytes = 0;    // bytes of the records kept now
    std::uint64_t dropped = 0;  // records dropped to stay within the budget
  };

  // Where a record starts; stays valid until its chunk is dropped.
  struct Position {
    std::uint64_t chunk = 0;  // serial number of the chunk, 0 for none
    std::uint32_t offset = 0;
  };

  explicit RecordLog(std::size_t budgetBytes) : budget_(budgetBytes) {}
  RecordLog(const RecordLog&) = delete;
  RecordLog& operator=(const RecordLog&) = delete;

  // Space for one record of size bytes (written by the caller before the
  // next call); null only when the memory for a chunk cannot be had.
  std::uint8_t* append(std::size_t size, Position* where = nullptr);
  void clear();
  void setBudget(std::size_t bytes);
  Stats stats() const { return Stats{records_, bytes_, dropped_}; }
  std::size_t budget() const { return budget_; }

  // The record at where, or null when it was dropped or cleared; size gets
  // its size.
  const std::uint8_t* at(const Position& where, std::size_t* size) const;

  // Calls visit(bytes, size) for every kept record, oldest first.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const Chunk& c : chunks_) {
      std::size_t at = 0;
      while (at < c.used) {
        std::uint32_t size = 0;
        std::memcpy(&size, c.bytes.get() + at, sizeof size);
        visit(c.bytes.get() + at + kHeader, static_cast<std::size_t>(size));
        at += kHeader + align(size);
      }
    }
  }

private:
  static constexpr std::size_t kHeader = 8;  // the record's size, padded
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t align(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

  struct Chunk {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::uint64_t records = 0;
    std::uint64_t serial = 0;
  };

  bool newChunk(std::size_t atLeast);
  // Forgets the oldest chunk's records (counted as dropped); its memory is
  // kept for the next chunk when asked.
  void dropOldest(bool keepAsSpare);
  std::uint64_t capacityKept() const;

  std::deque<Chunk> chunks_;
  Chunk spare_;  // the last chunk dropped, reused by the next
  std::size_t budget_;
  std::uint64_t records_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t nextSerial_ = 1;
};

// Appends trivially copyable values to a byte buffer and reads them back.
class ByteWriter {
public:
  explicit ByteWriter(std::vector<std::uint8_t>* out) : out_(out) { out_->clear(); }
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    putBytes(&value, sizeof value);
  }
  void putBytes(const void* data, std::size_t size) {
    const std::size_t at = out_->size();
    out_->resize(at + size);
    if (size != 0) std::memcpy(out_->data() + at, data, size);
  }

private:
  std::vector<std::uint8_t>* out_;
};

class ByteReader {
public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Reads one value; a read past the end yields a value-initialised one and
  // marks the reader as failed.
  template <class T>
  T get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    getBytes(&value, sizeof value);
    return value;
  }
  void getBytes(void* out, std::size_t size) {
    if (size > size_ - at_) {
      at_ = size_;
      failed_ = true;
      return;
    }
    if (size != 0) std::memcpy(out, data_ + at_, size);
    at_ += size;
  }
  bool failed() const { return failed_; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace platform::d3d11::impl
