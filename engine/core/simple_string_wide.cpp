#include "engine/core/simple_string_wide.h"

#include "engine/core/simple_string_impl.h"

namespace ovn {
namespace {
const char16_t kSimpleStringWideEmptyText[1] = {0};
}
using namespace simple_string_detail;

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
  assignText(data_, allocator_, text, length);
}

void SimpleStringWide::assignCStr(const char16_t* text) { assign(text, text ? textLength(text) : 0); }

void SimpleStringWide::append(const char16_t* text, std::uint64_t length) {
  appendText(data_, allocator_, text, length);
}

void SimpleStringWide::appendCStr(const char16_t* text) { append(text, text ? textLength(text) : 0); }

SimpleStringWide SimpleStringWide::assignCopy(const char16_t* text) {
  appendCStr(text);
  return *this;
}

const char16_t* SimpleStringWide::c_str() const { return data_ ? data_ : kSimpleStringWideEmptyText; }

std::uint64_t SimpleStringWide::length() const { return data_ ? textLength(data_) : 0; }

bool SimpleStringWide::equals(const char16_t* text) const { return equalsText(data_, c_str(), text); }

std::uint64_t SimpleStringWide::find(const char16_t* needle, std::uint64_t position,
                                     std::uint64_t needleLength) const {
  return findText(c_str(), length(), needle, position, needleLength, npos);
}

SimpleStringWide SimpleStringWide::substr(std::uint64_t begin, std::uint64_t end) const {
  return substrText<SimpleStringWide>(data_, begin, end);
}

}  // namespace ovn
