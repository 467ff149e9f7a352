#pragma once
// Writes bundles (magic "j2bM" and a NUL) for the tests and fuzz seeds.
//
// Layout written: "j2bM", NUL, 3 zero bytes, u32 entry count, 4 zero bytes;
// the 16-byte entries {i32 name offset, u32 data offset, u32 data size, 4
// zero bytes}; the names, NUL-terminated; then each entry's data, starting
// on a 16-byte boundary (a document slice is then as aligned as a loaded
// file). The last entry's data ends the file when it is not empty.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct BundleEntrySpec {
  std::string name;
  std::vector<std::uint8_t> data;
};

// Where the writer put each entry's name and data.
struct BundleLayout {
  std::vector<std::uint64_t> names;
  std::vector<std::uint64_t> data;
};

std::vector<std::uint8_t> writeBundle(const std::vector<BundleEntrySpec>& entries, BundleLayout* layout = nullptr);

// Offset of entry i's 16-byte record; its name offset is at + 0, its data
// offset at + 4 and its data size at + 8.
inline std::uint64_t bundleEntryOffset(std::uint64_t i) { return 16 + 16 * i; }

}  // namespace ovn::test
