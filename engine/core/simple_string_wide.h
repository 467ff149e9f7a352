#pragma once
// SimpleStringWide: an owned UTF-16 text, the wide form of SimpleString.
//
// Same rules as SimpleString, counted in char16_t units: the empty text is a
// null pointer and reads as one shared static empty text (tag
// "SimpleString"). Unlike SimpleString it keeps its length and spare room:
// length() costs nothing, and a text built by appends one unit at a time
// reallocates only when its buffer is full, each time to twice its room, so
// n appends cost O(n). The buffer holds at least length + 1 units and is
// kept by assignments that fit; an empty text releases it.
// Not thread-safe.

#include <cstdint>

namespace ovn {
namespace memory {
class MemoryAllocatorVirtual;
}

class SimpleStringWide {
public:
  static constexpr std::uint64_t npos = ~std::uint64_t{0};

  constexpr SimpleStringWide() = default;
  explicit SimpleStringWide(memory::MemoryAllocatorVirtual* allocator) : allocator_(allocator) {}
  explicit SimpleStringWide(const char16_t* text) { assignCStr(text); }
  // The copy has its own buffer and no allocator of its own.
  SimpleStringWide(const SimpleStringWide& other);
  // Keeps this string's allocator.
  SimpleStringWide& operator=(const SimpleStringWide& other);
  ~SimpleStringWide();

  // Copies length units of text; a null text or length 0 makes the string
  // empty. The old buffer is released only afterwards, so text may point
  // into this string.
  void assign(const char16_t* text, std::uint64_t length);
  void assignCStr(const char16_t* text);
  void append(const char16_t* text, std::uint64_t length) {
    // One unit into spare room, the common step of a text built unit by
    // unit, without a call; text may point into this string.
    if (length == 1 && text && length_ < capacity_) {
      const char16_t unit = text[0];
      data_[length_++] = unit;
      data_[length_] = 0;
      return;
    }
    appendRun(text, length);
  }
  void appendCStr(const char16_t* text);
  // Appends text and returns a copy of the result.
  SimpleStringWide assignCopy(const char16_t* text);

  const char16_t* c_str() const;
  std::uint64_t length() const { return length_; }
  // Units the buffer holds without reallocating (0 while empty).
  std::uint64_t capacity() const { return capacity_; }
  bool empty() const { return data_ == nullptr; }
  // Same length and same units; text must not be null.
  bool equals(const char16_t* text) const;
  // Index of the first occurrence at or after position, or npos.
  std::uint64_t find(const char16_t* needle, std::uint64_t position, std::uint64_t needleLength) const;
  // Units [begin, end); end npos means the end of the text.
  SimpleStringWide substr(std::uint64_t begin, std::uint64_t end) const;

  memory::MemoryAllocatorVirtual* allocator() const { return allocator_; }
  void setAllocator(memory::MemoryAllocatorVirtual* allocator) { allocator_ = allocator; }

private:
  void release();
  void appendRun(const char16_t* text, std::uint64_t length);

  char16_t* data_ = nullptr;
  memory::MemoryAllocatorVirtual* allocator_ = nullptr;
  std::uint64_t length_ = 0;
  std::uint64_t capacity_ = 0;
};

}  // namespace ovn
