#include "engine/text/text_record.h"

#include <cstring>

namespace ovn {

void TextRecord::setEntry(const std::uint8_t* entry, const void* file) {
  clear();
  entry_ = entry;
  file_ = file;
}

void TextRecord::setDummy(std::uint32_t) {
  clear();
  missing_ = true;
}

void TextRecord::clear() {
  entry_ = nullptr;
  file_ = nullptr;
  missing_ = false;
}

std::int32_t TextRecord::getParamId() const {
  if (!entry_) return -1;
  std::int16_t value;
  std::memcpy(&value, entry_ + 40, sizeof value);
  return value;
}

}  // namespace ovn
