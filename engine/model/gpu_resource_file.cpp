/*
 * Checks the header of a loaded GPU resource block and finds its segments by kind. Both segment
 * getters go through locate, which tests ranges but not the magic, platform or version, so a block
 * of another format is caught by checkHeader alone.
 */
#include "engine/model/gpu_resource_file.h"

#include "engine/core/byte_order.h"

namespace ovn {
namespace {

// Where each kind's {offset, size} descriptor lies in the header.
constexpr std::uint64_t kDescriptorAt[GpuResourceFile::kSegmentKinds] = {24, 40, 32, 48};
// Segment offsets count from the version field.
constexpr std::uint64_t kSegmentBase = 16;

}  // namespace

std::uint32_t GpuResourceFile::checkHeader() const {
  struct Field {
    std::uint64_t at;
    std::uint32_t expected;
  };
  static constexpr Field kFields[] = {{0, kMagic}, {8, kPlatform}, {20, kHeaderWord}, {16, kVersion}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    const Field& f = kFields[i];
    // The size test comes first, so a short or null block (size 0) is a mismatch before any of its
    // bytes are read.
    if (size_ < f.at + 4 || loadLittleEndian32(block_ + f.at) != f.expected) return i + 1;
    // The header word promises the segment descriptors.
    if (f.expected == kHeaderWord && size_ < kHeaderSize) return i + 1;
  }
  return 0;
}

bool GpuResourceFile::locate(std::uint32_t kind, std::uint64_t* offset, std::uint32_t* size) const {
  if (kind >= kSegmentKinds || size_ < kDescriptorAt[kind] + 8) return false;
  // Summed in 64 bits, so a large offset cannot wrap: a descriptor {64, 100} gives at = 80 and
  // needs a block of at least 180 bytes.
  const std::uint64_t at = kSegmentBase + loadLittleEndian32(block_ + kDescriptorAt[kind]);
  const std::uint32_t length = loadLittleEndian32(block_ + kDescriptorAt[kind] + 4);
  if (length == 0 || at > size_ || length > size_ - at) return false;
  *offset = at;
  *size = length;
  return true;
}

std::uint32_t GpuResourceFile::segmentSize(std::uint32_t kind) const {
  std::uint64_t at = 0;
  std::uint32_t size = 0;
  return locate(kind, &at, &size) ? size : 0;
}

const std::uint8_t* GpuResourceFile::segmentData(std::uint32_t kind) const {
  std::uint64_t at = 0;
  std::uint32_t size = 0;
  return locate(kind, &at, &size) ? block_ + at : nullptr;
}

}  // namespace ovn
