#pragma once
// SimpleString: an owned narrow text ("SimpleString").
//
// The empty text is stored as a null pointer and reads as one shared static
// empty text. The buffer holds exactly length + 1 bytes; the length is not
// stored. Not thread-safe.

#include <cstdint>

namespace ovn {
namespace memory {
class MemoryAllocatorVirtual;
}

class SimpleString {
public:
  static constexpr std::uint64_t npos = ~std::uint64_t{0};

  constexpr SimpleString() = default;
  explicit SimpleString(memory::MemoryAllocatorVirtual* allocator) : allocator_(allocator) {}
  explicit SimpleString(const char* text) { assignCStr(text); }
  // The copy has its own buffer and no allocator of its own.
  SimpleString(const SimpleString& other);
  // Keeps this string's allocator.
  SimpleString& operator=(const SimpleString& other);
  ~SimpleString();

  // Copies length bytes of text; a null text or length 0 makes the string
  // empty. The old buffer is released only afterwards, so text may point
  // into this string.
  void assign(const char* text, std::uint64_t length);
  void assignCStr(const char* text);
  void append(const char* text, std::uint64_t length);
  void appendCStr(const char* text);
  // Appends text (null counts as empty) and returns a copy of the whole
  // result with its own buffer.
  SimpleString appendAndCopy(const char* text);

  const char* c_str() const;
  std::uint64_t length() const;
  bool empty() const { return data_ == nullptr; }
  // Case-sensitive; text must not be null.
  bool equals(const char* text) const;
  // Index of the first occurrence at or after position, or npos.
  std::uint64_t find(const char* needle, std::uint64_t position, std::uint64_t needleLength) const;
  // Bytes [begin, end); end npos means the end of the text.
  SimpleString substr(std::uint64_t begin, std::uint64_t end) const;

  memory::MemoryAllocatorVirtual* allocator() const { return allocator_; }
  void setAllocator(memory::MemoryAllocatorVirtual* allocator) { allocator_ = allocator; }

private:
  void release();

  char* data_ = nullptr;
  memory::MemoryAllocatorVirtual* allocator_ = nullptr;
};

}  // namespace ovn
