#include "engine/core/simple_string_wide.h"

#include <cstring>

#include "engine/core/memory.h"

namespace ovn {
namespace {
const char16_t kEmptyText[1] = {0};

std::uint64_t unitLength(const char16_t* text) {
  std::uint64_t length = 0;
  while (text[length]) ++length;
  return length;
}
}  // namespace

SimpleStringWide::SimpleStringWide(const SimpleStringWide& other) { assign(other.data_, other.length()); }

SimpleStringWide& SimpleStringWide::operator=(const SimpleStringWide& other) {
  if (this != &other) assign(other.data_, other.length());
  return *this;
}

SimpleStringWide::~SimpleStringWide() { release(); }

void SimpleStringWide::release() {
  memory::release(data_);
  data_ = nullptr;
}

void SimpleStringWide::assign(const char16_t* text, std::uint64_t length) {
  char16_t* fresh = nullptr;
  if (text && length > 0) {
    fresh = static_cast<char16_t*>(
        memory::allocateOrDie((length + 1) * sizeof(char16_t), 16, "SimpleString", allocator_));
    std::memcpy(fresh, text, length * sizeof(char16_t));
    fresh[length] = 0;
  }
  release();
  data_ = fresh;
}

void SimpleStringWide::assignCStr(const char16_t* text) { assign(text, text ? unitLength(text) : 0); }

void SimpleStringWide::append(const char16_t* text, std::uint64_t length) {
  if (!data_) {
    assign(text, length);
    return;
  }
  if (!text || length == 0) return;
  std::uint64_t old = unitLength(data_);
  auto* fresh = static_cast<char16_t*>(
      memory::allocateOrDie((old + length + 1) * sizeof(char16_t), 16, "SimpleString", allocator_));
  std::memcpy(fresh, data_, old * sizeof(char16_t));
  std::memcpy(fresh + old, text, length * sizeof(char16_t));
  fresh[old + length] = 0;
  release();
  data_ = fresh;
}

void SimpleStringWide::appendCStr(const char16_t* text) { append(text, text ? unitLength(text) : 0); }

SimpleStringWide SimpleStringWide::assignCopy(const char16_t* text) {
  appendCStr(text);
  return *this;
}

const char16_t* SimpleStringWide::c_str() const { return data_ ? data_ : kEmptyText; }

std::uint64_t SimpleStringWide::length() const { return data_ ? unitLength(data_) : 0; }

bool SimpleStringWide::equals(const char16_t* text) const {
  if (text == data_) return true;
  const char16_t* own = c_str();
  std::uint64_t length = unitLength(own);
  return unitLength(text) == length && std::memcmp(own, text, length * sizeof(char16_t)) == 0;
}

std::uint64_t SimpleStringWide::find(const char16_t* needle, std::uint64_t position,
                                     std::uint64_t needleLength) const {
  std::uint64_t length = this->length();
  if (needleLength == 0) return position <= length ? position : npos;
  if (position >= length || needleLength > length - position) return npos;
  const char16_t* text = c_str();
  for (std::uint64_t i = position; i + needleLength <= length; ++i) {
    if (std::memcmp(text + i, needle, needleLength * sizeof(char16_t)) == 0) return i;
  }
  return npos;
}

SimpleStringWide SimpleStringWide::substr(std::uint64_t begin, std::uint64_t end) const {
  SimpleStringWide result;
  if (!data_) return result;
  std::uint64_t length = this->length();
  if (end == npos) end = length;
  if (begin >= end) return result;
  result.assign(data_ + begin, end - begin);
  return result;
}

}  // namespace ovn
