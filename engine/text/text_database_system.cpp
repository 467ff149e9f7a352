#include "engine/text/text_database_system.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_record.h"

namespace ovn {
namespace {

TextDatabaseSystem* instance_ = nullptr;

constexpr std::uint32_t kEntrySize = TextRecord::kEntrySize;

void noteNoTextFiles() {
  if (ErrorMessage* list = ErrorMessage::instance_) list->add(TextDatabaseSystem::kNotice, true, false);
}

std::uint32_t readU32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The offset of a string of the pool at poolOffset when it ends (a zero
// unit of unitSize bytes) inside size bytes; 0 with ok false otherwise.
std::uint64_t stringEnd(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t start, std::uint32_t unitSize,
                        bool& ok) {
  ok = false;
  for (std::uint64_t at = start; at + unitSize <= size; at += unitSize) {
    bool zero = true;
    for (std::uint32_t b = 0; b < unitSize; ++b) zero = zero && bytes[at + b] == 0;
    if (zero) {
      ok = true;
      return at;
    }
  }
  return 0;
}

// Pool offset word h of the header: a non-negative i32 inside the file.
bool poolInside(const TextDbFile& file, std::uint32_t h) {
  const auto offset = static_cast<std::int32_t>(file.header[h]);
  return offset >= 0 && static_cast<std::uint64_t>(offset) <= file.size;
}

bool checkFile(const TextDbFile& file) {
  if (file.size < TextDbFile::kHeaderSize) return false;
  for (std::uint32_t h = 2; h < 7; ++h) {
    if (!poolInside(file, h)) return false;
  }
  const std::uint64_t table = file.header[2];
  if (table + std::uint64_t{file.entryCount()} * kEntrySize > file.size) return false;
  for (std::uint32_t i = 0; i < file.entryCount(); ++i) {
    const std::uint8_t* entry = file.entry(i);
    bool ok = false;
    stringEnd(file.bytes, file.size, std::uint64_t{file.header[3]} + readU32(entry), 1, ok);
    if (!ok) return false;
    stringEnd(file.bytes, file.size, std::uint64_t{file.header[6]} + readU32(entry + 12), 2, ok);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// ---- TextDbFile --------------------------------------------------------------------------

const std::uint8_t* TextDbFile::entry(std::uint32_t i) const { return bytes + header[2] + std::uint64_t{i} * kEntrySize; }

const char* TextDbFile::keyOf(const std::uint8_t* e) const {
  return reinterpret_cast<const char*>(bytes + header[3] + readU32(e));
}

const std::uint8_t* TextDbFile::textOf(const std::uint8_t* e, std::uint64_t& units) const {
  const std::uint64_t start = std::uint64_t{header[6]} + readU32(e + 12);
  bool ok = false;
  const std::uint64_t end = stringEnd(bytes, size, start, 2, ok);
  units = ok ? (end - start) / 2 : 0;
  return bytes + start;
}

// ---- TextDatabaseSystem ------------------------------------------------------------------

TextDatabaseSystem* TextDatabaseSystem::createInstance() {
  if (instance_) return instance_;
  void* block = memory::allocate(sizeof(TextDatabaseSystem), "TextDatabaseSystem::instance_", 0);
  if (!block) return nullptr;
  instance_ = new (block) TextDatabaseSystem();
  noteNoTextFiles();
  return instance_;
}

void TextDatabaseSystem::destroyInstance() {
  TextDatabaseSystem* db = instance_;
  if (!db) return;
  instance_ = nullptr;
  db->~TextDatabaseSystem();
  memory::release(db);
}

TextDatabaseSystem* TextDatabaseSystem::instance() { return instance_; }

TextDatabaseSystem::~TextDatabaseSystem() {
  for (TextDbFile& file : files_) memory::release(const_cast<std::uint8_t*>(file.bytes));
}

bool TextDatabaseSystem::addLoadedFile(const std::uint8_t* bytes, std::uint64_t size) {
  if (!bytes || size < TextDbFile::kHeaderSize) return false;
  TextDbFile file;
  file.bytes = bytes;
  file.size = size;
  for (std::uint32_t h = 0; h < 7; ++h) file.header[h] = readU32(bytes + h * 4);
  if (!checkFile(file)) return false;
  auto* copy = static_cast<std::uint8_t*>(memory::allocate(size, "TextDbFile", 0));
  if (!copy) return false;
  std::memcpy(copy, bytes, size);
  file.bytes = copy;
  files_.push(file);
  entryCount_ += file.entryCount();
  return true;
}

bool TextDatabaseSystem::findEntry(std::uint32_t keyId, std::int32_t& fileIndex, std::int32_t& entryIndex) const {
  fileIndex = -1;
  entryIndex = -1;
  for (std::uint32_t f = 0; f < files_.count(); ++f) {
    const TextDbFile& file = files_[f];
    const std::int64_t n = file.entryCount();
    std::int64_t lo = 0;
    std::int64_t hi = n;
    while (lo <= hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (mid >= n) break;
      const std::uint8_t* entry = file.entry(static_cast<std::uint32_t>(mid));
      const std::uint32_t stored = readU32(entry + 16);
      if (stored == keyId && crc32String(file.keyOf(entry)) == keyId) {
        fileIndex = static_cast<std::int32_t>(f);
        entryIndex = static_cast<std::int32_t>(mid);
        return true;
      }
      // A stored id without its string counts as greater.
      if (stored < keyId) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  return false;
}

bool TextDatabaseSystem::getTextRecord(TextRecord& record, std::uint32_t keyId) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  if (!findEntry(keyId, fileIndex, entryIndex)) {
    record.setDummy(keyId);
    return false;
  }
  const TextDbFile& file = files_[static_cast<std::uint32_t>(fileIndex)];
  record.setEntry(file.entry(static_cast<std::uint32_t>(entryIndex)), &file);
  return true;
}

bool TextDatabaseSystem::hasText(std::uint32_t keyId) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  return findEntry(keyId, fileIndex, entryIndex);
}

void TextDatabaseSystem::getString(std::uint32_t keyId, SimpleStringWide& out, bool) const {
  TextRecord record;
  getTextRecord(record, keyId);
  // No text is processed: every key, held or not, gives the placeholder.
  out.assignCStr(u"DUMMY TEXT");
}

namespace {

// Removes [first open, first close after it] until either is missing.
void removeSpans(SimpleStringWide& text, const char16_t* open, const char16_t* close) {
  for (;;) {
    const std::uint64_t begin = text.find(open, 0, 1);
    if (begin == SimpleStringWide::npos) return;
    const std::uint64_t end = text.find(close, begin + 1, 1);
    if (end == SimpleStringWide::npos) return;
    SimpleStringWide rest = text.substr(0, begin);
    if (end + 1 < text.length()) rest.append(text.c_str() + end + 1, text.length() - end - 1);
    text = rest;
  }
}

}  // namespace

void TextDatabaseSystem::removeBraces(SimpleStringWide& text) { removeSpans(text, u"{", u"}"); }

void TextDatabaseSystem::removeTags(SimpleStringWide& text) { removeSpans(text, u"<", u">"); }

bool TextDatabaseSystem::containsAndClear(SimpleStringWide& text, const char16_t* part) {
  std::uint64_t length = 0;
  if (part)
    while (part[length] != 0) ++length;
  const bool found = length != 0 && text.find(part, 0, length) != SimpleStringWide::npos;
  text.assign(nullptr, 0);
  return found;
}

void TextDatabaseSystem::getRawString(std::uint32_t keyId, SimpleStringWide& out) const {
  out.assign(nullptr, 0);
  TextRecord record;
  if (getTextRecord(record, keyId)) record.getSourceText(out);
}

void TextDatabaseSystem::formatCharaNameKey(std::int32_t charaId, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "SYS_PN_char_name_short_%04d", charaId == -1 ? 9999 : charaId);
}

void TextDatabaseSystem::getCharaNameShort(std::int32_t charaId, SimpleStringWide& out) const {
  char key[64];
  formatCharaNameKey(charaId, key, sizeof(key));
  getString(crc32String(key), out, false);
}

}  // namespace ovn
