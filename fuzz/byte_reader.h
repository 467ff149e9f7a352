#pragma once
// Reading a fuzz input front to back: the caller asks has() before it reads.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovn::fuzz {

class ByteReader {
public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // bytes more can be read.
  bool has(std::uint64_t bytes) const { return bytes <= size_ - offset_; }
  std::uint8_t byte() { return data_[offset_++]; }
  // Some bytes are left.
  bool more() const { return offset_ < size_; }
  // A value of sizeof(T) bytes, those past the end read as 0 (no has()
  // needed).
  template <class T>
  T padded() {
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::uint8_t& b : bytes) b = offset_ < size_ ? data_[offset_++] : 0;
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }
  // A little-endian value of sizeof(T) bytes.
  template <class T>
  T value() {
    T v;
    std::memcpy(&v, data_ + offset_, sizeof(T));
    offset_ += sizeof(T);
    return v;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace ovn::fuzz
