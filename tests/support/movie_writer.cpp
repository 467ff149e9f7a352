/*
 * Writes a movie that is its header alone, with the same field order as writeTheoraMovie but the
 * plain version number and no stream behind it.
 */
#include "tests/support/movie_writer.h"

#include "platform/movie/movie.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeMovie(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                                     std::uint32_t rate) {
  ByteWriter out;
  out.raw(platform::movie::kMovieMagic, 4).u32(platform::movie::kMovieVersion).u32(width).u32(height).u32(frames).u32(rate);
  return out.bytes();
}

}  // namespace ovn::test
