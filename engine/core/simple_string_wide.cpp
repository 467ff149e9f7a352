/*
 * Stores and grows UTF-16 text with length_ and capacity_ kept beside the buffer, so only text
 * passed in without a length is measured. assign and appendRun write in place when the result fits
 * capacity_, and otherwise fill a new buffer before the old one goes. While data_ is null both
 * numbers are 0, which steers the inline append to appendRun and from there to assign.
 */
#include "engine/core/simple_string_wide.h"

#include <cstring>

#include "engine/core/simple_string_impl.h"

namespace ovn {
namespace {
const char16_t kSimpleStringWideEmptyText[1] = {0};
}
using namespace simple_string_detail;

// other's spare room is not copied: the new capacity is exactly other's length.
SimpleStringWide::SimpleStringWide(const SimpleStringWide& other) { assign(other.data_, other.length_); }

SimpleStringWide& SimpleStringWide::operator=(const SimpleStringWide& other) {
  if (this != &other) assign(other.data_, other.length_);
  return *this;
}

SimpleStringWide::~SimpleStringWide() { release(); }

void SimpleStringWide::release() {
  memory::release(data_);
  data_ = nullptr;
  length_ = 0;
  // The inline append tests length_ against capacity_ and not data_, so a capacity left over here
  // would make it write through null.
  capacity_ = 0;
}

void SimpleStringWide::assign(const char16_t* text, std::uint64_t length) {
  if (!text || length == 0) {
    release();
    return;
  }
  // capacity_ stays as it is on this path: 3 units assigned into room for 10 leave room for 10.
  if (data_ && length <= capacity_) {
    // text may lie in this very buffer.
    std::memmove(data_, text, length * sizeof(char16_t));
  } else {
    // The old buffer goes only once text is copied out of it.
    auto* fresh = static_cast<char16_t*>(
        memory::allocateOrDie((length + 1) * sizeof(char16_t), 16, "SimpleString", allocator_));
    std::memcpy(fresh, text, length * sizeof(char16_t));
    memory::release(data_);
    data_ = fresh;
    // Capacity leaves out the terminator, for which one more unit was allocated.
    capacity_ = length;
  }
  // Written after the move because text may cover this slot: assigning 3 units from index 2 of
  // "abcdef" still needs the old unit at index 3.
  data_[length] = 0;
  length_ = length;
}

void SimpleStringWide::assignCStr(const char16_t* text) { assign(text, text ? textLength(text) : 0); }

void SimpleStringWide::appendRun(const char16_t* text, std::uint64_t length) {
  if (!data_) {
    assign(text, length);
    return;
  }
  if (!text || length == 0) return;
  const std::uint64_t total = length_ + length;
  // With length and capacity 5, one more unit makes total 6 and doubled 10, so 11 units are
  // allocated. Adding 20 instead makes total 25, which exceeds 10 and becomes the capacity.
  if (total > capacity_) {
    const std::uint64_t doubled = capacity_ * 2;
    // text may lie in the old buffer: it is copied before that goes.
    auto* fresh = static_cast<char16_t*>(memory::allocateOrDie(
        ((doubled > total ? doubled : total) + 1) * sizeof(char16_t), 16, "SimpleString", allocator_));
    std::memcpy(fresh, data_, length_ * sizeof(char16_t));
    std::memcpy(fresh + length_, text, length * sizeof(char16_t));
    memory::release(data_);
    data_ = fresh;
    capacity_ = doubled > total ? doubled : total;
  } else {
    std::memmove(data_ + length_, text, length * sizeof(char16_t));
  }
  data_[total] = 0;
  length_ = total;
}

void SimpleStringWide::appendCStr(const char16_t* text) { append(text, text ? textLength(text) : 0); }

SimpleStringWide SimpleStringWide::assignCopy(const char16_t* text) {
  appendCStr(text);
  return *this;
}

const char16_t* SimpleStringWide::c_str() const { return data_ ? data_ : kSimpleStringWideEmptyText; }

bool SimpleStringWide::equals(const char16_t* text) const {
  if (text == data_) return true;
  // Lengths are compared first, so memcmp stays within both texts; an empty string matches an
  // empty text with 0 units compared.
  return textLength(text) == length_ && std::memcmp(c_str(), text, length_ * sizeof(char16_t)) == 0;
}

std::uint64_t SimpleStringWide::find(const char16_t* needle, std::uint64_t position,
                                     std::uint64_t needleLength) const {
  return findText(c_str(), length_, needle, position, needleLength, npos);
}

SimpleStringWide SimpleStringWide::substr(std::uint64_t begin, std::uint64_t end) const {
  if (!data_) return SimpleStringWide();
  // Clamped before begin is tested: with length 5, the range 3 to 9 gives 2 units, and a begin of
  // 5 or more gives an empty result.
  if (end == npos || end > length_) end = length_;
  SimpleStringWide result;
  if (begin < end) result.assign(data_ + begin, end - begin);
  return result;
}

}  // namespace ovn
