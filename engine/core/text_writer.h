#pragma once
// TextWriter: appends to a standard string through a raw cursor. The string
// is grown ahead in large steps and cut to what was written when the writer
// goes, so writing a large tree costs no check-and-grow per character. The
// string must not be touched by anything else while a writer is on it
// (flushed() and resume() bracket code that appends by itself).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ovn {

class TextWriter {
public:
  explicit TextWriter(std::string& out) : out_(out) { resume(); }
  ~TextWriter() { flush(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void put(char c) {
    reserve(1);
    *cursor_++ = c;
  }
  void put(const char* text, std::size_t length) {
    reserve(length);
    if (length) std::memcpy(cursor_, text, length);
    cursor_ += length;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    put(text, N - 1);
  }
  void tabs(std::uint32_t count) {
    reserve(count);
    std::memset(cursor_, '\t', count);
    cursor_ += count;
  }

  // Room for at least bytes more: returns where they go; commit(end) then
  // takes what was written up to end.
  char* claim(std::size_t bytes) {
    reserve(bytes);
    return cursor_;
  }
  void commit(char* end) { cursor_ = end; }

  // The string with what was written so far, for code that appends to it
  // by itself; resume() before writing through the writer again.
  std::string& flushed() {
    flush();
    return out_;
  }
  void resume() {
    used_ = out_.size();
    out_.resize(used_ + 256);
    cursor_ = out_.data() + used_;
    end_ = out_.data() + out_.size();
  }

private:
  void reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - cursor_) < bytes) grow(bytes);
  }
  void grow(std::size_t bytes) {
    const std::size_t used = static_cast<std::size_t>(cursor_ - out_.data());
    std::size_t size = out_.size() * 2;
    if (size < used + bytes + 256) size = used + bytes + 256;
    out_.resize(size);
    cursor_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void flush() { out_.resize(static_cast<std::size_t>(cursor_ - out_.data())); }

  std::string& out_;
  std::size_t used_ = 0;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace ovn
