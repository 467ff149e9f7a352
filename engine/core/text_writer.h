#pragma once
// TextWriter: appends to a standard string through a buffer of its own. Text
// is written with a raw cursor into the buffer and moved to the string a
// buffer at a time (and when the writer goes), so writing a large tree costs
// no check-and-grow per character. The string must not be touched by
// anything else while a writer is on it, except through flushed().

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ovn {

class TextWriter {
public:
  explicit TextWriter(std::string& out) : out_(out) {}
  ~TextWriter() { flush(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void put(char c) {
    if (cursor_ == end_) flush();
    *cursor_++ = c;
  }
  void put(const char* text, std::size_t length) {
    if (length > static_cast<std::size_t>(end_ - cursor_)) {
      flush();
      if (length > sizeof(buffer_)) {
        out_.append(text, length);
        return;
      }
    }
    if (length) std::memcpy(cursor_, text, length);
    cursor_ += length;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    put(text, N - 1);
  }
  void tabs(std::uint32_t count) {
    while (count > 0) {
      if (cursor_ == end_) flush();
      const auto room = static_cast<std::size_t>(end_ - cursor_);
      const std::size_t run = count < room ? count : room;
      std::memset(cursor_, '\t', run);
      cursor_ += run;
      count -= static_cast<std::uint32_t>(run);
    }
  }

  // Room for at least bytes more: returns where they go; commit(end) then
  // takes what was written up to end, before anything else is written.
  char* claim(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(end_ - cursor_)) {
      flush();
      if (bytes > sizeof(buffer_)) {
        // Too large for the buffer: written in place at the string's end.
        const std::size_t size = out_.size();
        out_.resize(size + bytes);
        claimed_ = true;
        return out_.data() + size;
      }
    }
    return cursor_;
  }
  void commit(char* end) {
    if (claimed_) {
      out_.resize(static_cast<std::size_t>(end - out_.data()));
      claimed_ = false;
    } else {
      cursor_ = end;
    }
  }

  // The string with what was written so far, for code that appends to it
  // by itself before the writer goes on.
  std::string& flushed() {
    flush();
    return out_;
  }

private:
  void flush() {
    out_.append(buffer_, static_cast<std::size_t>(cursor_ - buffer_));
    cursor_ = buffer_;
  }

  std::string& out_;
  char buffer_[8192];
  char* cursor_ = buffer_;
  char* end_ = buffer_ + sizeof(buffer_);
  bool claimed_ = false;  // the last claim is in the string itself
};

}  // namespace ovn
