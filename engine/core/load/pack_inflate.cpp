#include "engine/core/load/pack_inflate.h"

#include <zlib.h>

#include <limits>

#include "engine/core/memory.h"

namespace ovn {

namespace {

// Window bits 15 plus 32: zlib and gzip headers are both detected.
constexpr int kWindowBits = 47;

voidpf zalloc(voidpf, uInt items, uInt size) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(items) * size;
  if (bytes == 0) return Z_NULL;
  return memory::allocateFrom(bytes, "zalloc", memory::getCurrentAllocator());
}

void zfree(voidpf, voidpf block) { memory::release(block); }

}  // namespace

bool inflatePackEntry(const void* source, std::uint64_t sourceSize, void* destination,
                      std::uint64_t destinationSize) {
  constexpr std::uint64_t kLimit = std::numeric_limits<uInt>::max();
  if (sourceSize > kLimit || destinationSize > kLimit) return false;
  if ((!source && sourceSize) || (!destination && destinationSize)) return false;
  // zlib wants a non-null output pointer even for an empty output.
  unsigned char spare = 0;

  z_stream stream{};
  stream.zalloc = zalloc;
  stream.zfree = zfree;
  stream.opaque = Z_NULL;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  stream.avail_in = static_cast<uInt>(sourceSize);
  if (inflateInit2(&stream, kWindowBits) != Z_OK) return false;
  stream.next_out = destination ? static_cast<Bytef*>(destination) : &spare;
  stream.avail_out = static_cast<uInt>(destinationSize);
  const int result = inflate(&stream, Z_FINISH);
  const std::uint64_t produced = stream.total_out;
  inflateEnd(&stream);
  // Z_FINISH with room for the whole output either ends the stream or fails:
  // a stream that wants more input is cut, one that wants more room is
  // larger than the table says.
  return result == Z_STREAM_END && produced == destinationSize;
}

}  // namespace ovn
