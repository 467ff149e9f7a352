#pragma once
// Writer of the movie kit stand-in's movie files (platform/movie/movie.h).

#include <cstdint>
#include <vector>

namespace ovn::test {

// A movie header: width x height pixels, frames at rate frames a second.
std::vector<std::uint8_t> writeMovie(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                                     std::uint32_t rate = 30);
// A movie of moving shapes: the header (stream version) and its frames as
// Theora video in an Ogg stream (movie_stream_writer.cpp), the same bytes
// on every run.
std::vector<std::uint8_t> writeTheoraMovie(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                                           std::uint32_t rate = 30);

}  // namespace ovn::test
