#pragma once
// Builds binary fixtures byte by byte, in either byte order.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ovn::test {

class ByteWriter {
public:
  explicit ByteWriter(bool bigEndian = false) : bigEndian_(bigEndian) {}

  ByteWriter& u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  ByteWriter& u16(std::uint16_t v) { return integer(v, 2); }
  ByteWriter& u32(std::uint32_t v) { return integer(v, 4); }
  ByteWriter& u64(std::uint64_t v) { return integer(v, 8); }
  ByteWriter& i32(std::int32_t v) { return integer(static_cast<std::uint32_t>(v), 4); }
  ByteWriter& f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return integer(bits, 4);
  }
  // The text's bytes, without a terminator unless asked.
  ByteWriter& text(const std::string& s, bool terminate = false) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    if (terminate) bytes_.push_back(0);
    return *this;
  }
  ByteWriter& raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  ByteWriter& fill(std::size_t count, std::uint8_t value = 0) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
  }
  // Pads with zeros up to a multiple of alignment.
  ByteWriter& align(std::size_t alignment) {
    while (bytes_.size() % alignment) bytes_.push_back(0);
    return *this;
  }
  // Overwrites 4 bytes at offset (in the writer's byte order).
  void patchU32(std::size_t offset, std::uint32_t v);

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
  ByteWriter& integer(std::uint64_t v, int size);

  bool bigEndian_;
  std::vector<std::uint8_t> bytes_;
};

// Writes bytes to a file, creating its folders; false on failure.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ovn::test
