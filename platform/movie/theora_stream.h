#pragma once
// Theora video in an Ogg stream, decoded frame by frame into 32-bit pixels
// (blue, green, red, then 0xFF) for the movie stand-in's players.
//
// Threads: one decoder is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::movie {

class TheoraStream {
 public:
  TheoraStream();
  ~TheoraStream();
  TheoraStream(const TheoraStream&) = delete;
  TheoraStream& operator=(const TheoraStream&) = delete;

  // Reads the stream's three headers from bytes (copied); false, with why
  // in error(), for bytes that hold no whole Theora stream or a picture of
  // another size than width x height.
  bool open(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height);
  // Decodes the next frame into pixels() (width * height * 4 bytes); false
  // at the stream's end or when a packet or a page is damaged or a page is
  // missing (error() then says so).
  bool next();
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const std::string& error() const { return error_; }

 private:
  struct State;
  bool nextPacket(void* packet);
  std::unique_ptr<State> state_;
  std::vector<std::uint8_t> bytes_;
  std::size_t fed_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::string error_;
};

}  // namespace platform::movie
