#include "game/event/view/backlog_entry.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <string>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"

namespace vask {
namespace {

constexpr const char16_t* kPlaceholderTags[] = {u"[chara_name]", u"[target_name]", u"[class_name]", u"[num]"};

std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  while (text && text[n] != 0) ++n;
  return n;
}

// A row's texts are gathered here and copied out once; the buffer stays
// for the next row.
std::u16string& rowScratch() {
  thread_local std::u16string units;
  return units;
}

// Appends the source text of id, cut to its first `shown` units when shown
// is 0 or more (all of it when it has no more); a missing text reads as the
// dummy record's. Whether the text was found.
bool appendShownSource(const ovn::TextDatabaseSystem& texts, std::int32_t id, std::int32_t shown, std::u16string& out) {
  const std::size_t from = out.size();
  const bool found = texts.appendSourceText(static_cast<std::uint32_t>(id), out);
  if (!found) out.append(ovn::TextRecord::kDummyText);
  const auto cut = static_cast<std::size_t>(shown);
  if (shown >= 0 && out.size() - from > cut) out.resize(from + cut);
  return found;
}

void appendNumber(ovn::SimpleStringWide& out, std::int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  std::u16string wide(digits, digits + std::strlen(digits));
  out.appendCStr(wide.c_str());
}

// The replacement of one placeholder's tag.
ovn::SimpleStringWide placeholderText(const BacklogPlaceholder& placeholder, const ovn::TextDatabaseSystem& texts) {
  const bool coloured = placeholder.colour >= BacklogPlaceholder::kRed && placeholder.colour <= BacklogPlaceholder::kGreen;
  ovn::SimpleStringWide inner;
  if (placeholder.kind == BacklogPlaceholder::kNumber && !coloured) {
    appendNumber(inner, placeholder.value);
    return inner;
  }
  if (placeholder.namePrefixed) appendBacklogNamePrefix(inner);
  ovn::SimpleStringWide name;
  texts.getString(static_cast<std::uint32_t>(placeholder.value), name, true);
  if (!name.empty()) inner.appendCStr(name.c_str());
  if (!coloured) return inner;
  static constexpr const char16_t* kOpen[] = {u"<color/RED>", u"<color/BLUE>", u"<color/GREEN>"};
  ovn::SimpleStringWide wrapped(kOpen[placeholder.colour - 1]);
  if (!inner.empty()) wrapped.appendCStr(inner.c_str());
  wrapped.appendCStr(u"</color>");
  return wrapped;
}

void replaceFirst(std::u16string& text, const char16_t* tag, const ovn::SimpleStringWide& replacement) {
  const std::uint64_t tagLength = lengthOf(tag);
  const std::size_t at = text.find(tag, 0, tagLength);
  if (at == std::u16string::npos) return;
  text.replace(at, tagLength, replacement.c_str(), replacement.length());
}

}  // namespace

BacklogEntry::BacklogEntry() {
  textIds.setGrowth(2.0f);
  placeholders.setGrowth(2.0f);
}

BacklogEntry::BacklogEntry(const BacklogEntry& other) : BacklogEntry() { *this = other; }

// Copies into the lists this entry has where they are large enough: a full
// log moves every entry down a place for each new line, which had made two
// lists anew per entry.
BacklogEntry& BacklogEntry::operator=(const BacklogEntry& other) {
  if (this == &other) return *this;
  lineCount = other.lineCount;
  kind = other.kind;
  speaker = other.speaker;
  namePrefixed = other.namePrefixed;
  std::memcpy(voice, other.voice, sizeof voice);
  textIds.truncate(0);
  for (const std::int32_t id : other.textIds) textIds.push(id);
  placeholders.truncate(0);
  for (const BacklogPlaceholder& placeholder : other.placeholders) placeholders.push(placeholder);
  shownChars = other.shownChars;
  serial = other.serial;
  return *this;
}

void BacklogLog::push(const BacklogEntry& entry) {
  if (capacity_ == 0) return;
  if (entries_.count() < capacity_) {
    entries_.push(entry);
    entries_[entries_.count() - 1].serial = nextSerial();
    return;
  }
  // Full: the oldest slot takes the line and becomes the newest.
  BacklogEntry& oldest = entries_[start_];
  oldest = entry;
  oldest.serial = nextSerial();
  start_ = start_ + 1 == entries_.count() ? 0 : start_ + 1;
}

void BacklogLog::clear() {
  // The slots and their lists stay for the lines to come (at most the
  // capacity's worth).
  entries_.truncate(0);
  start_ = 0;
}

void appendBacklogNamePrefix(ovn::SimpleStringWide& out) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide prefix;
  texts->getString(ovn::crc32String(kBacklogNamePrefixKey), prefix, true);
  if (!prefix.empty()) out.appendCStr(prefix.c_str());
  const std::int32_t language = ovn::getLanguageIndex();
  if (language == 1 || language == 15) out.appendCStr(u" ");
}

void completeBacklogEntry(BacklogEntry& entry) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || entry.textIds.count() == 0) return;
  const auto first = static_cast<std::uint32_t>(entry.textIds[0]);
  if (!texts->hasText(first)) {
    // The dummy record's values, without making its text: no character and
    // no voice.
    if (entry.kind != BacklogEntry::kSpeaker) entry.speaker = -1;
    entry.voice[0] = '\0';
    return;
  }
  // Only the entry's values and voice are read: the text is not processed.
  ovn::TextRecord record;
  texts->bindTextRecord(record, first);
  if (entry.kind != BacklogEntry::kSpeaker) entry.speaker = record.getParamId();
  entry.voice[0] = '\0';
  if (entry.kind == BacklogEntry::kPlaceholders || !record.hasEntry()) return;
  const char* cue = record.getSecondKeyName();
  const std::size_t length = cue ? std::strlen(cue) : 0;
  if (length == 0 || length >= BacklogEntry::kVoiceSize) return;
  std::memcpy(entry.voice, cue, length + 1);
}

std::int32_t countBacklogRowLines(const BacklogEntry& entry) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return 0;
  std::int32_t lines = 0;
  std::u16string& source = rowScratch();
  ovn::SimpleStringWide converted;
  const bool convert = texts->tagConversionCount() > 0;
  for (const std::int32_t id : entry.textIds) {
    // The row shows the source text; its lines are those of the text after
    // the conversion table, as a processed record counts them. The rest of
    // the text pipeline (tags, script parse) has no part in either. A
    // missing text's whole form is the dummy record, whose texts are empty.
    source.clear();
    if (!appendShownSource(*texts, id, entry.shownChars, source) && entry.shownChars < 0) {
      lines += 1;
      continue;
    }
    if (!convert) {
      lines += ovn::TextRecord::countLinesOf(source);
      continue;
    }
    converted.assign(source.data(), source.size());
    texts->applyTagConversion(converted);
    lines += ovn::TextRecord::countLinesOf(converted);
  }
  return lines;
}

std::int32_t buildBacklogRowText(const BacklogEntry& entry, ovn::SimpleStringWide& out, bool countLines) {
  out.assign(nullptr, 0);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return 0;
  std::u16string& text = rowScratch();
  text.clear();
  for (const std::int32_t id : entry.textIds) appendShownSource(*texts, id, entry.shownChars, text);
  if (entry.kind == BacklogEntry::kPlaceholders) {
    for (const BacklogPlaceholder& placeholder : entry.placeholders) {
      if (placeholder.kind < BacklogPlaceholder::kCharaName || placeholder.kind > BacklogPlaceholder::kNumber) continue;
      replaceFirst(text, kPlaceholderTags[placeholder.kind], placeholderText(placeholder, *texts));
    }
  }
  ovn::TextDatabaseSystem::removeBraces(text);
  out.assign(text.data(), text.size());
  return countLines ? countBacklogRowLines(entry) : 0;
}

}  // namespace vask
