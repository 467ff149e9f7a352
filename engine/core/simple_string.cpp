#include "engine/core/simple_string.h"

#include <cstring>

#include "engine/core/memory.h"

namespace ovn {
namespace {
const char kEmptyText[1] = {0};
}

SimpleString::SimpleString(const SimpleString& other) { assign(other.data_, other.length()); }

SimpleString& SimpleString::operator=(const SimpleString& other) {
  if (this != &other) assign(other.data_, other.length());
  return *this;
}

SimpleString::~SimpleString() { release(); }

void SimpleString::release() {
  memory::release(data_);
  data_ = nullptr;
}

void SimpleString::assign(const char* text, std::uint64_t length) {
  char* fresh = nullptr;
  if (text && length > 0) {
    fresh = static_cast<char*>(memory::allocateOrDie(length + 1, 16, "SimpleString", allocator_));
    std::memcpy(fresh, text, length);
    fresh[length] = 0;
  }
  release();
  data_ = fresh;
}

void SimpleString::assignCStr(const char* text) { assign(text, text ? std::strlen(text) : 0); }

void SimpleString::append(const char* text, std::uint64_t length) {
  if (!data_) {
    assign(text, length);
    return;
  }
  if (!text || length == 0) return;
  std::uint64_t old = std::strlen(data_);
  char* fresh = static_cast<char*>(memory::allocateOrDie(old + length + 1, 16, "SimpleString", allocator_));
  std::memcpy(fresh, data_, old);
  std::memcpy(fresh + old, text, length);
  fresh[old + length] = 0;
  release();
  data_ = fresh;
}

void SimpleString::appendCStr(const char* text) { append(text, text ? std::strlen(text) : 0); }

SimpleString SimpleString::assignCopy(const char* text) {
  appendCStr(text);
  return *this;
}

const char* SimpleString::c_str() const { return data_ ? data_ : kEmptyText; }

std::uint64_t SimpleString::length() const { return data_ ? std::strlen(data_) : 0; }

bool SimpleString::equals(const char* text) const {
  if (text == data_) return true;
  const char* own = c_str();
  std::uint64_t length = std::strlen(own);
  return std::strlen(text) == length && std::memcmp(own, text, length) == 0;
}

std::uint64_t SimpleString::find(const char* needle, std::uint64_t position, std::uint64_t needleLength) const {
  std::uint64_t length = this->length();
  if (needleLength == 0) return position <= length ? position : npos;
  if (position >= length || needleLength > length - position) return npos;
  const char* text = c_str();
  for (std::uint64_t i = position; i + needleLength <= length; ++i) {
    if (std::memcmp(text + i, needle, needleLength) == 0) return i;
  }
  return npos;
}

SimpleString SimpleString::substr(std::uint64_t begin, std::uint64_t end) const {
  SimpleString result;
  if (!data_) return result;
  std::uint64_t length = this->length();
  if (end == npos) end = length;
  if (begin >= end) return result;
  result.assign(data_ + begin, end - begin);
  return result;
}

}  // namespace ovn
