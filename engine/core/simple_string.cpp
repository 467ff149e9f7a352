/*
 * Forwards to the shared templates, passing the buffer pointer by reference where they must
 * replace it. As no length is kept, length() scans for the terminator, so a zero unit inside
 * assigned text hides the rest from it and from find.
 */
#include "engine/core/simple_string.h"

#include "engine/core/simple_string_impl.h"

namespace ovn {
namespace {
const char kEmptyText[1] = {0};
}
using namespace simple_string_detail;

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

void SimpleString::assign(const char* text, std::uint64_t length) { assignText(data_, allocator_, text, length); }

void SimpleString::assignCStr(const char* text) { assign(text, text ? textLength(text) : 0); }

void SimpleString::append(const char* text, std::uint64_t length) { appendText(data_, allocator_, text, length); }

void SimpleString::appendCStr(const char* text) { append(text, text ? textLength(text) : 0); }

SimpleString SimpleString::appendAndCopy(const char* text) {
  appendCStr(text);
  return *this;
}

const char* SimpleString::c_str() const { return data_ ? data_ : kEmptyText; }

std::uint64_t SimpleString::length() const { return data_ ? textLength(data_) : 0; }

// data_ serves the identity test and c_str() the comparison, since an empty string has no buffer
// to measure.
bool SimpleString::equals(const char* text) const { return equalsText(data_, c_str(), text); }

// In "banana", "an" sought from 2 is found at 3. An empty needle matches at position itself, up to
// and including length().
std::uint64_t SimpleString::find(const char* needle, std::uint64_t position, std::uint64_t needleLength) const {
  return findText(c_str(), length(), needle, position, needleLength, npos);
}

// An end other than npos is used as given, so it must not exceed length().
SimpleString SimpleString::substr(std::uint64_t begin, std::uint64_t end) const {
  return substrText<SimpleString>(data_, begin, end);
}

}  // namespace ovn
