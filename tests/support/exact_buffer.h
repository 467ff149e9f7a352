#pragma once
// A copy of fixture bytes in a 16-byte-aligned heap block of exactly their
// size, so that a reader that goes past the end is caught by the address
// sanitizer, so that readers which rewrite their input in place work on a
// copy, and so that data read in place finds the alignment its owners keep.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace ovn::test {

class ExactBuffer {
public:
  explicit ExactBuffer(const std::vector<std::uint8_t>& bytes)
      : bytes_(static_cast<std::uint8_t*>(::operator new[](bytes.size() ? bytes.size() : 1, std::align_val_t{16}))),
        size_(bytes.size()) {
    if (size_) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::uint64_t size() const { return size_; }
  // The bytes as they are now.
  std::vector<std::uint8_t> bytes() const { return std::vector<std::uint8_t>(bytes_.get(), bytes_.get() + size_); }

private:
  struct Release {
    void operator()(std::uint8_t* block) const { ::operator delete[](block, std::align_val_t{16}); }
  };
  std::unique_ptr<std::uint8_t[], Release> bytes_;
  std::size_t size_;
};

}  // namespace ovn::test
