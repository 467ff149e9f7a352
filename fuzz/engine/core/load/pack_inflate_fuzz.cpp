// Pack entry inflation: the input is the entry's stated size (u32
// little-endian, at most 1 MiB) followed by its stored stream. The output
// buffer has exactly the stated size, so a write past it is detectable.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/load/pack_inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t stated;
  std::memcpy(&stated, data, 4);
  stated &= 0xFFFFF;
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[stated ? stated : 1]);
  std::unique_ptr<std::uint8_t[]> stream(new std::uint8_t[size - 4 ? size - 4 : 1]);
  if (size > 4) std::memcpy(stream.get(), data + 4, size - 4);
  ovn::inflatePackEntry(stream.get(), size - 4, out.get(), stated);
  return 0;
}
