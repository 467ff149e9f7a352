/*
 * Writes a bundle front to back, noting where each name and data block lands, then fills those
 * offsets into records reserved earlier.
 */
#include "tests/support/bundle_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeBundle(const std::vector<BundleEntrySpec>& entries, BundleLayout* layout) {
  BundleLayout placed;
  ByteWriter out;
  out.text("j2bM", true).fill(3).u32(static_cast<std::uint32_t>(entries.size())).fill(4);
  // Entry records are patched once the names and data are placed.
  out.fill(16 * entries.size());
  for (const BundleEntrySpec& entry : entries) {
    placed.names.push_back(out.size());
    out.text(entry.name, true);
  }
  for (const BundleEntrySpec& entry : entries) {
    // Padding comes before the offset is noted, so the offset points at the data itself. One entry
    // "a" of 3 bytes has its name at 32, data at 48 and a file of 51 bytes.
    out.align(16);
    placed.data.push_back(out.size());
    out.raw(entry.data.data(), entry.data.size());
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(bundleEntryOffset(i));
    out.patchU32(at, static_cast<std::uint32_t>(placed.names[i]));
    out.patchU32(at + 4, static_cast<std::uint32_t>(placed.data[i]));
    out.patchU32(at + 8, static_cast<std::uint32_t>(entries[i].data.size()));
  }
  if (layout) *layout = placed;
  return out.bytes();
}

}  // namespace ovn::test
