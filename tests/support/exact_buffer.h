#pragma once
// A copy of fixture bytes in a heap block of exactly their size, so that a
// reader that goes past the end is caught by the address sanitizer, and so
// that readers which rewrite their input in place work on a copy.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace ovn::test {

class ExactBuffer {
public:
  explicit ExactBuffer(const std::vector<std::uint8_t>& bytes)
      : bytes_(new std::uint8_t[bytes.size() ? bytes.size() : 1]), size_(bytes.size()) {
    if (size_) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  std::uint8_t* data() { return bytes_.get(); }
  std::uint64_t size() const { return size_; }
  // The bytes as they are now.
  std::vector<std::uint8_t> bytes() const { return std::vector<std::uint8_t>(bytes_.get(), bytes_.get() + size_); }

private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_;
};

}  // namespace ovn::test
