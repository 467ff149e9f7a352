#include "engine/text/text_record.h"

#include <cstring>
#include <string>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"

namespace ovn {

void TextRecord::setEntry(const std::uint8_t* entry, const void* file) {
  clear();
  entry_ = entry;
  file_ = static_cast<const TextDbFile*>(file);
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

const char* TextRecord::getKeyName() const { return entry_ && file_ ? file_->keyOf(entry_) : "DUMMY TEXT"; }

void TextRecord::getSourceText(SimpleStringWide& out) const {
  if (!entry_ || !file_) {
    out.assignCStr(u"DUMMY TEXT");
    return;
  }
  std::uint64_t units = 0;
  const std::uint8_t* text = file_->textOf(entry_, units);
  // The file's texts need not be aligned for char16_t.
  std::u16string copy(units, u'\0');
  if (units > 0) std::memcpy(copy.data(), text, units * 2);
  out.assign(copy.data(), units);
}

}  // namespace ovn
