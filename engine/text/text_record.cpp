/*
 * Binds a record to an entry of a text file and turns its text into the raw and the plain form.
 * setEntry and setDummy both start from clear, and after setEntry both texts stay empty until
 * process runs. The value getters do not depend on process: they read fixed byte offsets of the
 * entry and fall back to defaults without one.
 */
#include "engine/text/text_record.h"

#include <cstring>
#include <string>

#include "engine/text/script_node.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

std::uint64_t countOf(std::u16string_view text, std::u16string_view pattern) {
  std::uint64_t n = 0;
  for (std::size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, at + 1)) ++n;
  return n;
}

}  // namespace

void TextRecord::setEntry(const std::uint8_t* entry, const void* file) {
  clear();
  entry_ = entry;
  file_ = static_cast<const TextDbFile*>(file);
}

// The text is set directly, without process, so the raw text stays empty.
void TextRecord::setDummy(std::uint32_t) {
  clear();
  text_.assignCStr(kDummyText);
  missing_ = true;
}

void TextRecord::clear() {
  entry_ = nullptr;
  file_ = nullptr;
  waitList_.clear();
  rawText_.assign(nullptr, 0);
  text_.assign(nullptr, 0);
  skip_ = false;
  missing_ = false;
}

void TextRecord::process(const char16_t* explicitText) {
  SimpleStringWide source;
  if (explicitText) {
    source.assignCStr(explicitText);
  } else {
    getSourceText(source);
  }
  // source stays unchanged because the wait list stores positions in it; work carries the text
  // from stage to stage.
  SimpleStringWide work = source;
  if (const TextDatabaseSystem* db = TextDatabaseSystem::instance()) db->applyTagConversion(work);
  rawText_ = work;
  if (const TextTagHelper* tags = TextTagHelper::instance()) tags->convertText(work, rawText_);
  playerName_ = rawText_.find(u"<name/family>", 0, 13) != SimpleStringWide::npos ||
                rawText_.find(u"<name/given>", 0, 12) != SimpleStringWide::npos;

  ScriptDocument document;
  document.parse(work.length() > 0 ? work.c_str() : u"");
  text_ = document.getPlainText();

  waitList_.clear();
  const SimpleVector<ScriptNode*> waits = document.collectByName(u"wait_return");
  if (waits.count() > 0) {
    static constexpr char16_t kMark[] = u"<wait_return>";
    constexpr std::uint64_t kMarkLength = sizeof kMark / sizeof kMark[0] - 1;
    // The i-th node is paired with the i-th mark of the source. A mark is 13 units long, so in a
    // source of A, mark, B, mark they stand at 1 and 15.
    std::uint32_t i = 0;
    // Pairs up to the shorter list: a rewrite may add marks the source
    // does not hold.
    for (std::uint64_t at = source.find(kMark, 0, kMarkLength); at != SimpleStringWide::npos && i < waits.count();
         at = source.find(kMark, at + kMarkLength, kMarkLength), ++i) {
      waitList_.push({waits[i]->position, static_cast<std::int32_t>(at)});
    }
  }
  vCenter_ = document.collectByName(u"v_center").count() > 0;
  skip_ = document.collectByName(u"skip").count() > 0;
}

std::int32_t TextRecord::countLines() const { return countLinesOf(rawText_); }

std::int32_t TextRecord::countLinesOf(const SimpleStringWide& rawText) {
  return countLinesOf(std::u16string_view(rawText.c_str(), rawText.length()));
}

// A text with one "<br>" and one newline gives 1 + 0 + 1 + 1 = 3; an empty text gives 1.
std::int32_t TextRecord::countLinesOf(std::u16string_view rawText) {
  return static_cast<std::int32_t>(countOf(rawText, u"<br>") + countOf(rawText, u"<h_center>") +
                                   countOf(rawText, u"\n") + 1);
}

// Copies the bytes, so the offset needs no alignment. entry_ is not checked here: callers test it
// first.
std::int32_t TextRecord::readI16(std::uint32_t offset) const {
  std::int16_t value;
  std::memcpy(&value, entry_ + offset, sizeof value);
  return value;
}

std::uint32_t TextRecord::getEntryValue() const {
  if (!entry_) return 0;
  std::uint32_t value;
  std::memcpy(&value, entry_ + 24, sizeof value);
  return value;
}

std::int32_t TextRecord::getParamId() const { return entry_ ? readI16(40) : -1; }

// The cast undoes the sign extension: a stored 0xFFFF reads as 65535 and stays distinct from the
// -1 of a record without an entry.
std::int32_t TextRecord::getExtraValue() const { return entry_ ? static_cast<std::uint16_t>(readI16(54)) : -1; }

std::int32_t TextRecord::getDisplayMode() const {
  if (!entry_) return 1;
  // Read as unsigned, a stored -1 becomes 65535, so the single comparison below turns negative
  // values into 1 as well.
  const std::int32_t mode = static_cast<std::uint16_t>(readI16(56));
  return mode <= 3 ? mode : 1;
}

std::int32_t TextRecord::getSpeakingSlot() const {
  if (!entry_) return 1;
  const std::int32_t slot = static_cast<std::uint16_t>(readI16(58));
  return slot <= 2 ? slot : 1;
}

std::int32_t TextRecord::getSlotCharaId(std::int32_t slot) const {
  // Slots 0, 1 and 2 lie at bytes 42, 44 and 46, directly before the slot values at 48, 50 and 52;
  // the range check keeps another slot from reading a neighbouring field.
  return entry_ && slot >= 0 && slot < 3 ? readI16(42 + 2 * static_cast<std::uint32_t>(slot)) : -1;
}

std::int32_t TextRecord::getSlotValue(std::int32_t slot) const {
  return entry_ && slot >= 0 && slot < 3 ? readI16(48 + 2 * static_cast<std::uint32_t>(slot)) : -1;
}

std::uint32_t TextRecord::getKeyId() const {
  if (!entry_) return 0;
  std::uint32_t value;
  std::memcpy(&value, entry_ + 16, sizeof value);
  return value;
}

// The strings are looked up through the file, so an entry alone is not enough.
const char* TextRecord::getKeyName() const { return entry_ && file_ ? file_->keyOf(entry_) : "DUMMY TEXT"; }

const char* TextRecord::getSecondKeyName() const { return entry_ && file_ ? file_->voiceOf(entry_) : "DUMMY TEXT"; }

void TextRecord::getSourceText(SimpleStringWide& out) const {
  if (!entry_ || !file_) {
    out.assignCStr(kDummyText);
    return;
  }
  // textOf sets units to the length in UTF-16 units, hence two bytes for each in the copy.
  std::uint64_t units = 0;
  const std::uint8_t* text = file_->textOf(entry_, units);
  // The file's texts need not be aligned for char16_t.
  std::u16string copy(units, u'\0');
  if (units > 0) std::memcpy(copy.data(), text, units * 2);
  out.assign(copy.data(), units);
}

}  // namespace ovn
