/*
 * Appends integers to a byte buffer through one shift loop, overwrites four bytes already in it,
 * and saves a finished buffer to disk.
 */
#include "tests/support/byte_writer.h"

#include <filesystem>
#include <fstream>

namespace ovn::test {

ByteWriter& ByteWriter::integer(std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) {
    // For v = 0x0102 and size 2 the big-endian shifts are 8 then 0, giving 01 02; little-endian
    // gives 02 01.
    int shift = bigEndian_ ? (size - 1 - i) * 8 : i * 8;
    bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  return *this;
}

void ByteWriter::patchU32(std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian_ ? (3 - i) * 8 : i * 8;
    // at() throws past the end, so a patch never grows the buffer.
    bytes_.at(offset + i) = static_cast<std::uint8_t>(v >> shift);
  }
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace ovn::test
