/*
 * Loads text tables, finds their entries by key id and hands the texts out as records or strings.
 * Repeated calls of updateLoading start the loads, take each file through checking and indexing,
 * and end by reading the word list and the tag conversions. A file answers lookups in state 3,
 * after checkFile has tested its offsets and indexFile has built its tables. Files are searched in
 * list order, so an entry in an earlier file hides one with the same id in a later file. Changes
 * to files or conversions raise a shared counter, which lets cached results be recognised as
 * stale.
 */
#include "engine/text/text_database_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/core/delimited_text.h"
#include "engine/core/draw_error.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/keyed_table.h"
#include "engine/core/load/json_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/text_parse.h"
#include "engine/core/wide_string.h"
#include "engine/core/unicode_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_record.h"
#include "engine/text/text_string_util.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace ovn {
namespace {

TextDatabaseSystem* instance_ = nullptr;
TextGameQueries databaseSystemQueries_;
// Starts at 1: 0 is never a value of the counter.
std::atomic<std::uint32_t> entriesChanges_{1};

constexpr std::uint32_t kEntrySize = TextRecord::kEntrySize;

std::uint32_t readU32(const std::uint8_t* at) {
  std::uint32_t value;
  // The offsets in a file need not be aligned for 32-bit access, hence the memcpy; the bytes are
  // taken in the machine's own order.
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Whether a string of unitSize-byte units starting at start ends (a zero
// unit) inside size bytes; its end offset in end.
bool stringEnds(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t start, std::uint32_t unitSize,
                std::uint64_t* end) {
  for (std::uint64_t at = start; at + unitSize <= size; at += unitSize) {
    bool zero = true;
    for (std::uint32_t b = 0; b < unitSize; ++b) zero = zero && bytes[at + b] == 0;
    if (zero) {
      if (end) *end = at;
      return true;
    }
  }
  return false;
}

// Pool offset word h of the header: a non-negative i32 inside the file.
bool poolInside(const TextDbFile& file, std::uint32_t h) {
  const auto offset = static_cast<std::int32_t>(file.header[h]);
  // An offset equal to the size passes, which suits a pool without strings. A string that starts
  // there finds no end in stringEnds and fails the file.
  return offset >= 0 && static_cast<std::uint64_t>(offset) <= file.size;
}

// Whether every string of unitSize-byte units (1 or 2) starting at one of
// the count starts ends inside size bytes; the starts are sorted. In
// ascending order a start whose units lie on the lattice of an earlier one
// and before that one's end shares that end, so each byte is looked at
// once per lattice, however many strings share a run: a hostile file whose
// entries all point into one long run is checked in one pass over it.
bool allStringsEnd(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t* starts, std::uint64_t count,
                   std::uint32_t unitSize) {
  std::sort(starts, starts + count);
  constexpr std::uint64_t kNone = ~std::uint64_t{0};
  std::uint64_t lastEnd[2] = {kNone, kNone};
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t start = starts[i];
    // One remembered end for each remainder of the start: with 2-byte units, even and odd starts
    // read different pairs of bytes and cannot share an end. If a string from 10 ends at 20,
    // starts 12 and 20 pass without a scan and 22 needs a new one.
    std::uint64_t& end = lastEnd[start % unitSize];
    if (end != kNone && end >= start) continue;
    if (!stringEnds(bytes, size, start, unitSize, &end)) return false;
  }
  return true;
}

// The header, the entry table and every entry's key, voice and text lie
// inside the file (64-bit sums), and N fits the signed search. False too
// when memory for the check is exhausted.
bool checkFile(const TextDbFile& file) {
  if (!file.bytes || file.size < TextDbFile::kHeaderSize) return false;
  if (file.entryCount() > 0x7FFFFFFFu) return false;
  // The entry table and the pools follow the header: a file of zeros (every
  // offset 0) is no text database, though it would read as an empty one.
  for (std::uint32_t h = 2; h < 7; ++h) {
    if (!poolInside(file, h) || file.header[h] < TextDbFile::kHeaderSize) return false;
  }
  const std::uint64_t table = file.header[2];
  const std::uint64_t n = file.entryCount();
  if (table + n * kEntrySize > file.size) return false;
  if (n == 0) return true;
  // The keys' and voices' starts (bytes), then the texts' (UTF-16 units);
  // a small file's fit on the stack.
  std::uint64_t local[128];
  // Room for two starts per entry: the first pass checks the keys and voices, and the second
  // reuses the same space for the texts. Up to 64 entries fit in local.
  auto* starts = n * 2 <= std::size(local) ? local
                                           : static_cast<std::uint64_t*>(memory::allocate(
                                                 n * 2 * sizeof(std::uint64_t), "TextDbFile::check", 0));
  if (!starts) return false;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = file.entry(static_cast<std::uint32_t>(i));
    starts[i * 2] = std::uint64_t{file.header[3]} + readU32(entry);
    starts[i * 2 + 1] = std::uint64_t{file.header[4]} + readU32(entry + 4);
  }
  bool sound = allStringsEnd(file.bytes, file.size, starts, n * 2, 1);
  if (sound) {
    for (std::uint64_t i = 0; i < n; ++i) {
      starts[i] = std::uint64_t{file.header[6]} + readU32(file.entry(static_cast<std::uint32_t>(i)) + 12);
    }
    sound = allStringsEnd(file.bytes, file.size, starts, n, 2);
  }
  if (starts != local) memory::release(starts);
  return sound;
}

void readHeader(TextDbFile& file) {
  for (std::uint32_t h = 0; h < 7; ++h) file.header[h] = readU32(file.bytes + h * 4);
}

// Slot of id in a table of mask + 1 slot pairs: the first that holds id or
// is empty.
std::uint32_t slotOf(const std::uint32_t* slots, std::uint32_t mask, std::uint32_t id) {
  // The multiplication spreads neighbouring ids over the table and the mask keeps the index in
  // range. The probe below ends because indexFile makes each table at least twice as large as the
  // number of entries, so empty slots remain. The caller tells a match from an empty slot by the
  // second word of the pair.
  std::uint32_t at = (id * 0x9E3779B1u) >> 7 & mask;
  while (slots[at * 2 + 1] != TextDbFile::kIdEmpty && slots[at * 2] != id) at = (at + 1) & mask;
  return at;
}

// The bytes a key name is compared by.
constexpr std::size_t kKeyNameCompared = 256;

// The name hash of a key (TextDbFile): two keys compare equal over their
// first 256 bytes exactly when those parts are the same bytes.
std::uint32_t keyNameHash(const char* key) { return crc32Buffer(key, strnlen(key, kKeyNameCompared)); }

// The search index of a checked file; false when memory is exhausted.
bool indexFile(TextDbFile& file) {
  const std::uint32_t n = file.entryCount();
  if (n == 0) return true;
  // Grows to a power of two, as slotOf wraps with a mask, and to at least twice the entries: 8
  // entries take 16 slots and 10 take 32.
  std::uint64_t capacity = 16;
  while (capacity < std::uint64_t{n} * 2) capacity *= 2;
  // One block holds the whole index: two tables of 8-byte slots, which makes 16 bytes per unit of
  // capacity, then for each entry 4 bytes of id, 4 of list link and 1 of verified flag. The flags
  // come last so that the 32-bit arrays stay aligned.
  const std::uint64_t bytes = capacity * 16 + std::uint64_t{n} * 9;
  auto* block = static_cast<std::uint8_t*>(memory::allocate(bytes, "TextDbFile::keyIds", 0));
  if (!block) return false;
  auto* slots = reinterpret_cast<std::uint32_t*>(block);
  for (std::uint64_t i = 0; i < capacity * 2; ++i) {
    slots[i * 2] = 0;
    slots[i * 2 + 1] = TextDbFile::kIdEmpty;
  }
  file.idSlots = slots;
  file.idSlotMask = static_cast<std::uint32_t>(capacity - 1);
  auto* names = slots + capacity * 2;
  std::uint32_t* ids = names + capacity * 2;
  auto* next = ids + n;
  auto* verified = reinterpret_cast<std::uint8_t*>(next + n);
  file.keyIds = ids;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = file.entry(i);
    ids[i] = readU32(entry + 16);
    // A stored id counts as verified when the checksum of the entry's key gives the same value;
    // findEntry does not return an entry for which it differs.
    verified[i] = crc32String(file.keyOf(entry)) == ids[i] ? 1 : 0;
    const std::uint32_t at = slotOf(slots, file.idSlotMask, ids[i]);
    if (slots[at * 2 + 1] == TextDbFile::kIdEmpty) {
      slots[at * 2] = ids[i];
      slots[at * 2 + 1] = i;
    } else {
      // A further entry with the same id: the slot can no longer name a single entry, so findEntry
      // is sent to its binary search over keyIds.
      slots[at * 2 + 1] = TextDbFile::kIdShared;
    }
  }
  file.keyVerified = verified;
  // From the last entry up, each put in front of its hash's list: the lists
  // run in table order.
  for (std::uint32_t i = n; i-- > 0;) {
    const char* key = file.keyOf(file.entry(i));
    const std::uint32_t hash = keyNameHash(key);
    const std::uint32_t at = slotOf(names, file.idSlotMask, hash);
    // A hash not met before still has kIdEmpty as its list head, and that value becomes the end
    // mark of the new list.
    next[i] = names[at * 2 + 1];
    names[at * 2] = hash;
    names[at * 2 + 1] = i;
  }
  file.nameSlots = names;
  file.nameNext = next;
  return true;
}

void releaseFile(TextDbFile& file) {
  // idSlots is the start of the block made in indexFile. The other index pointers lie inside that
  // block, so they are cleared and not released.
  memory::release(const_cast<std::uint32_t*>(file.idSlots));
  file.keyIds = nullptr;
  file.keyVerified = nullptr;
  file.idSlots = nullptr;
  file.nameSlots = nullptr;
  file.nameNext = nullptr;
  // ownsBytes marks a copy made by addLoadedFile; bytes obtained from a load handle are left to
  // the handle.
  if (file.ownsBytes) memory::release(const_cast<std::uint8_t*>(file.bytes));
  memory::destroyTagged(file.handle);
  file.bytes = nullptr;
  file.ownsBytes = false;
}

std::uint64_t wideLength(const char16_t* text) {
  std::uint64_t n = 0;
  if (text)
    while (text[n] != 0) ++n;
  return n;
}

// Full-width ASCII forms folded to ASCII.
SimpleStringWide toHalfWidthString(const SimpleStringWide& text) {
  SimpleStringWide out;
  if (text.length() == 0) return out;
  auto* buffer = static_cast<char16_t*>(memory::allocate((text.length() + 1) * sizeof(char16_t), "NGWord", 0));
  // Without memory the text comes back unfolded, so containsNgWord still compares the original
  // characters.
  if (!buffer) return text;
  const std::uint64_t length = text.length();  // counted to the end at every call
  for (std::uint64_t i = 0; i < length; ++i) buffer[i] = toHalfWidth(text.c_str()[i]);
  out.assign(buffer, length);
  memory::release(buffer);
  return out;
}

SimpleStringWide lowerCase(const SimpleStringWide& text) {
  SimpleStringWide out = text;
  if (text.length() == 0) return out;
  auto* buffer = const_cast<char16_t*>(out.c_str());
  const std::uint64_t length = out.length();  // counted to the end at every call
  for (std::uint64_t i = 0; i < length; ++i) {
    // Folds A to Z alone; other capital letters keep their form and have to match as written.
    if (buffer[i] >= u'A' && buffer[i] <= u'Z') buffer[i] = static_cast<char16_t>(buffer[i] + 32);
  }
  return out;
}

bool contains(const SimpleStringWide& text, const SimpleStringWide& word) {
  // An empty word counts as absent, so it cannot flag a text.
  if (word.length() == 0 || text.length() < word.length()) return false;
  return text.find(word.c_str(), 0, word.length()) != SimpleStringWide::npos;
}

// Class-name keys, filled once when the program starts.
struct ClassNameKeys {
  std::uint32_t ids[8];
  ClassNameKeys() {
    char key[64];
    for (int i = 0; i < 8; ++i) {
      // Index 0 stands for key number 2000 and index 7 for 2007.
      std::snprintf(key, sizeof key, "SYS_PN_class_name_common_%d", 2000 + i);
      ids[i] = crc32String(key);
    }
  }
};
const ClassNameKeys kClassNameKeys;

}  // namespace

// ---- TextDbFile --------------------------------------------------------------------------

const std::uint8_t* TextDbFile::entry(std::uint32_t i) const { return bytes + header[2] + std::uint64_t{i} * kEntrySize; }

const char* TextDbFile::keyOf(const std::uint8_t* e) const {
  return reinterpret_cast<const char*>(bytes + header[3] + readU32(e));
}

const char* TextDbFile::voiceOf(const std::uint8_t* e) const {
  const std::uint64_t start = std::uint64_t{header[4]} + readU32(e + 4);
  // A voice without an end inside the file is given as the empty string, so the caller gets a
  // terminated string in either case.
  if (!stringEnds(bytes, size, start, 1, nullptr)) return "";
  return reinterpret_cast<const char*>(bytes + start);
}

const std::uint8_t* TextDbFile::textOf(const std::uint8_t* e, std::uint64_t& units) const {
  const std::uint64_t start = std::uint64_t{header[6]} + readU32(e + 12);
  std::uint64_t end = 0;
  // end is the offset of the zero unit, so a text from 100 that ends at 108 has 4 units. Without
  // an end the count is 0, and the caller must go by the count and not by the pointer.
  units = stringEnds(bytes, size, start, 2, &end) ? (end - start) / 2 : 0;
  return bytes + start;
}

// ---- TextDatabaseSystem ------------------------------------------------------------------

TextDatabaseSystem* TextDatabaseSystem::createInstance() {
  if (instance_) return instance_;
  void* block = memory::allocate(sizeof(TextDatabaseSystem), "TextDatabaseSystem::instance_", 0);
  if (!block) return nullptr;
  instance_ = new (block) TextDatabaseSystem();
  return instance_;
}

void TextDatabaseSystem::destroyInstance() {
  TextDatabaseSystem* db = instance_;
  if (!db) return;
  // Cleared first, so instance() already gives null while the destructor runs.
  instance_ = nullptr;
  db->~TextDatabaseSystem();
  memory::release(db);
}

TextDatabaseSystem* TextDatabaseSystem::instance() { return instance_; }

std::uint32_t TextDatabaseSystem::entriesChangeCounter() { return entriesChanges_.load(std::memory_order_acquire); }

void TextDatabaseSystem::bumpEntriesChangeCounter() {
  // 0 stays free for "nothing cached".
  std::uint32_t next = entriesChanges_.fetch_add(1, std::memory_order_acq_rel) + 1;
  // When the add wraps round to 0, the value is turned into 1. The exchange does nothing if
  // another thread has raised the counter in the meantime, so that thread's change is not undone.
  if (next == 0) entriesChanges_.compare_exchange_strong(next, 1, std::memory_order_acq_rel);
}

void TextDatabaseSystem::installGameQueries(const TextGameQueries& queries) { databaseSystemQueries_ = queries; }

TextDatabaseSystem::TextDatabaseSystem() {
  bumpEntriesChangeCounter();
  // These objects may be missing when memory is short, so the loading steps test the pointers
  // before they load through them.
  ngWordHandle_ = memory::createTagged<LH_Json>("TextDatabaseSystem::ngWords", memory::getCurrentAllocator());
  tagTableHandle_ = memory::createTagged<LH_Binary>("TextDatabaseSystem::tagTable", memory::getCurrentAllocator(),
                                                   kMaxTagTableSize);
  buttonSheet_ = memory::createTagged<Texture>("TextDatabaseSystem::buttonSheet", memory::getCurrentAllocator());
  cyberCircle_ = memory::createTagged<Texture>("TextDatabaseSystem::cyberCircle", memory::getCurrentAllocator());
}

TextDatabaseSystem::~TextDatabaseSystem() {
  for (TextDbFile& file : files_) releaseFile(file);
  memory::destroyTagged(ngWordHandle_);
  memory::destroyTagged(tagTableHandle_);
  memory::destroyTagged(buttonSheet_);
  memory::destroyTagged(cyberCircle_);
  bumpEntriesChangeCounter();
}

void TextDatabaseSystem::appendFile(const char* path, bool front) {
  TextDbFile file;
  file.handle = memory::createTagged<LH_Binary>("TextDbFile", memory::getCurrentAllocator(), kMaxTextFileSize);
  if (!file.handle) return;
  file.handle->load(path);
  // State 1 is loading, 2 is loaded but unchecked, and 3 is ready for lookups; updateFiles moves
  // the file on.
  file.state = 1;
  bumpEntriesChangeCounter();
  if (!front) {
    files_.push(file);
    return;
  }
  files_.push(file);
  // The others move up one place, starting from the last, so that none is overwritten before it
  // has been copied. Standing first, the new file hides entries with the same ids in the files
  // already there.
  for (std::uint32_t i = files_.count() - 1; i > 0; --i) files_[i] = files_[i - 1];
  files_[0] = file;
}

void TextDatabaseSystem::dropFile(std::uint32_t index) {
  releaseFile(files_[index]);
  files_.eraseAt(index);
  recount();
}

void TextDatabaseSystem::recount() {
  bumpEntriesChangeCounter();
  entryCount_ = 0;
  for (const TextDbFile& file : files_) {
    // A file below state 3 has not passed its check, so its entry count is left out.
    if (file.state == 3) entryCount_ += file.entryCount();
  }
}

void TextDatabaseSystem::startLoading() {
  // "/xx" becomes the current language's folder ("/jp" ...).
  char language[32];
  std::snprintf(language, sizeof language, "%s", "database/text/xx");
  localizePath(language);
  // folder_ is kept in the object because the word list below and loadDlcText build their paths
  // from it.
  std::snprintf(folder_, sizeof folder_, "%s%s", "resource/common/", language);
  char path[256];
  // A path that does not fit is skipped, as a shortened one would name a different file.
  if (std::snprintf(path, sizeof path, "%s/%s", folder_, kMainFile) < static_cast<int>(sizeof path)) {
    appendFile(path, false);
  }

  registerGameTags();

  if (buttonSheet_) buttonSheet_->load(kButtonSheet);
  // The callback comes from installGameQueries, which must have been called before loading starts
  // for this texture to be requested here.
  if (cyberCircle_ && databaseSystemQueries_.loadHudTexture)
    databaseSystemQueries_.loadHudTexture(kCyberCircle, *cyberCircle_);

  if (tagTableHandle_) tagTableHandle_->load(kTagTablePath);
  if (ngWordHandle_ &&
      std::snprintf(path, sizeof path, "%s/%s", folder_, kNgWordFile) < static_cast<int>(sizeof path)) {
    ngWordHandle_->load(path);
  }

  if (Font* font = Font::getInstance()) {
    font->clearNoSpacingChars();
    for (std::uint16_t code = 0xF040; code <= 0xF047; ++code) font->addNoSpacingChar(code);
    font->addNoSpacingChar(0);
  }
  loadState_ = 2;
}

void TextDatabaseSystem::registerGameTags() {
  if (!TextTagHelper::instance()) return;
  constexpr const char* kTag = "TextDatabaseSystem::updateLoading";
  TextTagHelper::addTag(makeTextTag<TextTagBr>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagComma>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagHeart>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagHCenter>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagVCenter>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagDot>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagPicture>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagColor>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagName>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagBerserk>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagWaitReturn>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagTypewriter>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagCyber>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagGlow>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagRubyEx>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagEmoticon>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagFont>(kTag));
  TextTagHelper::addTag(makeTextTag<TextTagOlFont>(kTag));
}

void TextDatabaseSystem::finishLoading() {
  if (ngWordHandle_) readNgWords(ngWordHandle_->root());
  if (tagTableHandle_) {
    // The mask keeps the size in the positive range of a signed 32-bit value. The pairs are read
    // before the handle is released, since the reader works on the handle's own bytes.
    readTagConversions(reinterpret_cast<const char*>(tagTableHandle_->getData()),
                       static_cast<std::int32_t>(tagTableHandle_->getSize() & 0x7FFFFFFF));
    tagTableHandle_->release(false);
  }
  if (TextTagHelper::instance()) {
    TextTagTexture::Placement placement;
    placement.size[0] = 32.0f;
    placement.size[1] = 32.0f;
    // This tag shows cyberCircle_, so it is added here, once updateLoading has found that texture
    // no longer busy, and not with the others in registerGameTags.
    TextTagHelper::addTag(makeTextTag<TextTagTexture>("TextDatabaseSystem::updateLoading", u"SAVING_ICON",
                                                      cyberCircle_, placement));
  }
  loadState_ = 3;
}

void TextDatabaseSystem::updateLoading() {
  if (loadState_ == 1) {
    startLoading();
    return;
  }
  if (loadState_ != 2) return;
  // Each source is polled on every pass, even when an earlier one is still busy, so the loads
  // advance side by side.
  const bool filesBusy = updateFiles();
  bool busy = filesBusy;
  if (buttonSheet_ && buttonSheet_->updateWhenLoaded()) busy = true;
  if (cyberCircle_ && cyberCircle_->updateWhenLoaded()) busy = true;
  if (tagTableHandle_ && tagTableHandle_->isLoading()) busy = true;
  if (ngWordHandle_ && ngWordHandle_->isLoading()) busy = true;
  if (busy) return;
  finishLoading();
}

bool TextDatabaseSystem::updateFiles() {
  bool busy = false;
  std::uint32_t i = 0;
  while (i < files_.count()) {
    TextDbFile& file = files_[i];
    if (file.state == 1) {
      // A load that has just ended is examined in the next call; for this call the file still
      // counts as busy.
      if (!file.handle || !file.handle->isLoading()) file.state = 2;
      busy = true;
      ++i;
      continue;
    }
    if (file.state == 2) {
      if (!file.handle || !file.handle->isReady()) {
        // The next file moves into place i, so i is not raised, and the reference file must not be
        // used after this call.
        dropFile(i);
        continue;
      }
      file.bytes = file.handle->getData();
      file.size = file.handle->getSize();
      // The header is read only when it is there in full. checkFile tests the same condition
      // first, so it does not look at words that were left unread.
      if (file.bytes && file.size >= TextDbFile::kHeaderSize) readHeader(file);
      if (!checkFile(file) || !indexFile(file)) {
        // Offsets outside the bytes: dropped as a failed load.
        ErrorMessage::reportLoadError(file.handle->getPath());
        // The path is reported before this call, because dropping the file destroys its handle.
        dropFile(i);
        continue;
      }
      file.state = 3;
      recount();
    }
    if (file.state != 3) busy = true;
    ++i;
  }
  return busy;
}

bool TextDatabaseSystem::loadDlcText(const DbBinaryFile* table, std::int32_t number) {
  // State 3 means no load is pending and 2 means one is running. A call that starts a load returns
  // false, and later calls poll it until the result is true. If the table names no text for this
  // number, the answer is true at once.
  if (dlcState_ == 3) {
    char path[256];
    // Number 7 asks for dlc0007_text.bin; a path that does not fit is treated as if there were no
    // text.
    const bool fits = std::snprintf(path, sizeof path, "%s/dlc%04d_text.bin", folder_, number) <
                      static_cast<int>(sizeof path);
    const std::uint8_t* data = table ? table->findTable(crc32String("DATA")) : nullptr;
    const char* cell =
        data ? table->getStringByKey(data, crc32String("PARAMETER"), crc32String("TEXT_EXIST")) : nullptr;
    if (fits && cell && parseInt(cell) == 1) {
      appendFile(path, true);
      dlcState_ = 2;
    }
  } else if (dlcState_ == 2) {
    if (!updateFiles()) dlcState_ = 3;
  }
  return dlcState_ == 3;
}

bool TextDatabaseSystem::addLoadedFile(const std::uint8_t* bytes, std::uint64_t size) {
  if (!bytes || size < TextDbFile::kHeaderSize) return false;
  TextDbFile file;
  file.bytes = bytes;
  file.size = size;
  readHeader(file);
  // Checked on the caller's bytes, so no copy is made of a file that fails.
  if (!checkFile(file)) return false;
  auto* copy = static_cast<std::uint8_t*>(memory::allocate(size, "TextDbFile", 0));
  if (!copy) return false;
  std::memcpy(copy, bytes, size);
  file.bytes = copy;
  file.ownsBytes = true;
  if (!indexFile(file)) {
    // ownsBytes is already set, so this releases the copy as well.
    releaseFile(file);
    return false;
  }
  file.state = 3;
  files_.push(file);
  recount();
  return true;
}

bool TextDatabaseSystem::findEntry(std::uint32_t keyId, std::int32_t& fileIndex, std::int32_t& entryIndex) const {
  fileIndex = -1;
  entryIndex = -1;
  for (std::uint32_t f = 0; f < files_.count(); ++f) {
    const TextDbFile& file = files_[f];
    if (file.state != 3) continue;
    const std::int64_t n = file.entryCount();
    if (n == 0) continue;
    // An id stored once: the binary search would meet that entry alone, so
    // the table answers as it would (found when its key hashes to it).
    const std::uint32_t at = slotOf(file.idSlots, file.idSlotMask, keyId);
    const std::uint32_t only = file.idSlots[at * 2 + 1];
    if (only == TextDbFile::kIdEmpty) continue;
    if (only != TextDbFile::kIdShared) {
      // An entry whose key does not hash to its stored id is no match, and the search goes on with
      // the next file.
      if (!file.keyVerified[only]) continue;
      fileIndex = static_cast<std::int32_t>(f);
      entryIndex = static_cast<std::int32_t>(only);
      return true;
    }
    const std::uint32_t* ids = file.keyIds;
    std::int64_t lo = 0;
    // hi starts one past the last entry, so lo and mid can both reach n; the test below then stops
    // before ids is read out of range. The search relies on ascending ids. With ids 5, 5, 9 and a
    // search for 5, mid is first 1; if that entry is not verified, hi becomes 0 and entry 0 is
    // tried.
    std::int64_t hi = n;
    while (lo <= hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (mid >= n) break;
      const std::uint32_t stored = ids[mid];
      if (stored == keyId && file.keyVerified[mid]) {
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
  // For a missing id, bindRecord has already put the dummy into the record, so a false result does
  // not mean that the record is untouched.
  if (!bindTextRecord(record, keyId)) return false;
  record.process(nullptr);
  return true;
}

bool TextDatabaseSystem::bindTextRecord(TextRecord& record, std::uint32_t keyId) const {
  return bindRecord(record, keyId, nullptr, true);
}

void TextDatabaseSystem::reportMissingText(std::uint32_t keyId, const char* keyName) const {
  // While files still load a text may be missing only for now.
  if (!isLoaded() || files_.count() == 0) return;
  if (keyName) {
    reportDrawError("text %s has no entry", keyName);
  } else {
    reportDrawError("text 0x%08X has no entry", keyId);
  }
}

// Binds the record without processing its text, so callers run process themselves. report is false
// where the caller treats a missing text as a normal answer.
bool TextDatabaseSystem::bindRecord(TextRecord& record, std::uint32_t keyId, const char* keyName, bool report) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  if (!findEntry(keyId, fileIndex, entryIndex)) {
    record.setDummy(keyId);
    if (report) reportMissingText(keyId, keyName);
    return false;
  }
  const TextDbFile& file = files_[static_cast<std::uint32_t>(fileIndex)];
  record.setEntry(file.entry(static_cast<std::uint32_t>(entryIndex)), &file);
  return true;
}

void TextDatabaseSystem::setRecordText(TextRecord& record, const char16_t* text) const { record.process(text); }

// Looks up the variant whose key is the found key with _f added: ABC leads to ABC_f. A missing
// base entry leaves the record untouched, while a missing variant is reported and leaves the dummy
// in the record.
bool TextDatabaseSystem::getTextRecordF(TextRecord& record, std::uint32_t keyId) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  if (!findEntry(keyId, fileIndex, entryIndex)) return false;
  const TextDbFile& file = files_[static_cast<std::uint32_t>(fileIndex)];
  char key[128];
  const int written = std::snprintf(key, sizeof key, "%s_f", file.keyOf(file.entry(static_cast<std::uint32_t>(entryIndex))));
  // A key cut short would hash to a different id, so it is refused; there is room for 127
  // characters including the _f.
  if (written < 0 || written >= static_cast<int>(sizeof key)) return false;
  if (!bindRecord(record, crc32String(key), key, true)) return false;
  record.process(nullptr);
  return true;
}

bool TextDatabaseSystem::hasText(std::uint32_t keyId) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  return findEntry(keyId, fileIndex, entryIndex);
}

// Appends the text as the file stores it, without the processing that getTextRecord applies. out
// keeps its earlier content and is left unchanged when the id is missing.
bool TextDatabaseSystem::appendSourceText(std::uint32_t keyId, std::u16string& out) const {
  std::int32_t fileIndex = -1;
  std::int32_t entryIndex = -1;
  if (!findEntry(keyId, fileIndex, entryIndex)) return false;
  const TextDbFile& file = files_[static_cast<std::uint32_t>(fileIndex)];
  std::uint64_t units = 0;
  const std::uint8_t* text = file.textOf(file.entry(static_cast<std::uint32_t>(entryIndex)), units);
  // The file's texts need not be aligned for char16_t.
  const std::size_t at = out.size();
  out.resize(at + units);
  if (units > 0) std::memcpy(out.data() + at, text, units * 2);
  return true;
}

const char* TextDatabaseSystem::getKeyByIndex(std::int32_t n) const {
  if (n < 0) return nullptr;
  std::uint64_t rest = static_cast<std::uint64_t>(n);
  for (const TextDbFile& file : files_) {
    if (file.state != 3) continue;
    if (rest < file.entryCount()) return file.keyOf(file.entry(static_cast<std::uint32_t>(rest)));
    // Entries are numbered through the ready files in list order: with files of 10 and 5 entries,
    // n = 12 leaves 2, the third entry of the second file. The numbers shift when a file is put in
    // front or dropped.
    rest -= file.entryCount();
  }
  return nullptr;
}

const char* TextDatabaseSystem::findVoiceIdByKey(const char* key) const {
  if (!key) return nullptr;
  const std::uint32_t hash = keyNameHash(key);
  for (const TextDbFile& file : files_) {
    if (file.state != 3 || file.entryCount() == 0) continue;
    const std::uint32_t at = slotOf(file.nameSlots, file.idSlotMask, hash);
    for (std::uint32_t i = file.nameSlots[at * 2 + 1]; i != TextDbFile::kIdEmpty; i = file.nameNext[i]) {
      const std::uint8_t* entry = file.entry(i);
      // Equal hashes do not prove equal keys, so the names are compared as well, over the same 256
      // bytes that the hash covers. The first match in table order wins.
      if (std::strncmp(file.keyOf(entry), key, kKeyNameCompared) == 0) return file.voiceOf(entry);
    }
  }
  return nullptr;
}

void TextDatabaseSystem::copyText(const TextRecord& record, SimpleStringWide& out, bool plain) {
  // A text that holds the player's name is wrapped in a font tag unless the caller asks for the
  // plain form.
  if (!plain && record.hasPlayerName()) {
    SimpleStringWide wrapped;
    wrapOutlineFontTag(record.getText(), wrapped);
    out = wrapped;
  } else {
    out = record.getText();
  }
}

void TextDatabaseSystem::getString(std::uint32_t keyId, SimpleStringWide& out, bool plain) const {
  TextRecord record;
  // The result is not tested: for a missing id the record holds the dummy, and the caller receives
  // that dummy's text.
  getTextRecord(record, keyId);
  copyText(record, out, plain);
}

void TextDatabaseSystem::getRawString(std::uint32_t keyId, SimpleStringWide& out) const {
  // Cleared first, so a missing id gives an empty string; unlike in getString, it is not reported.
  out.assign(nullptr, 0);
  TextRecord record;
  if (!bindRecord(record, keyId, nullptr, false)) return;
  record.process(nullptr);
  out = record.getRawText();
}

void TextDatabaseSystem::getTextCopy(std::uint32_t keyId, SimpleStringWide& out) const { getString(keyId, out, true); }

void TextDatabaseSystem::getByFormat(SimpleStringWide& out, bool plain, bool emptyWhenMissing, const char* format,
                                     std::int32_t value) const {
  char key[128];
  // format must take exactly one integer. For day 2, getDayText's format gives
  // SYS_COMMON_day_text_day2, and the checksum of that name is the id looked up.
  std::snprintf(key, sizeof key, format, value);
  if (emptyWhenMissing) out.assign(nullptr, 0);
  TextRecord record;
  // Only the placeholder that shows is a draw error; an empty text is what
  // the caller asked for.
  if (bindRecord(record, crc32String(key), key, !emptyWhenMissing)) {
    record.process(nullptr);
  } else if (emptyWhenMissing) {
    return;
  }
  // Also reached for a missing text when emptyWhenMissing is false; what is copied then is the
  // dummy's text.
  copyText(record, out, plain);
}

void TextDatabaseSystem::formatCharaNameKey(std::int32_t charaId, char* buffer, std::size_t size) {
  // -1 shares the key of number 9999. getCharaNameShort follows the same rule, while
  // getCharaNameLong formats the number as given.
  formatCharaNameKeyPlain(charaId == -1 ? 9999 : charaId, buffer, size);
}

void TextDatabaseSystem::formatCharaNameKeyPlain(std::int32_t charaId, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "SYS_PN_char_name_short_%04d", charaId);
}

void TextDatabaseSystem::getCharaNameShort(std::int32_t charaId, SimpleStringWide& out, bool plain) const {
  getByFormat(out, plain, true, "SYS_PN_char_name_short_%04d", charaId == -1 ? 9999 : charaId);
}

void TextDatabaseSystem::getCharaNameLong(std::int32_t charaId, SimpleStringWide& out, bool plain) const {
  getByFormat(out, plain, true, "SYS_PN_char_name_long_%04d", charaId);
}

bool TextDatabaseSystem::charaNameHasPlayerName(std::int32_t charaId) const {
  char key[64];
  formatCharaNameKey(charaId, key, sizeof key);
  TextRecord record;
  if (!bindRecord(record, crc32String(key), key, false)) return false;
  record.process(nullptr);
  return record.hasPlayerName();
}

void TextDatabaseSystem::getDayText(std::int32_t day, SimpleStringWide& out) const {
  // Days 1 to 3 have keys of their own; any other day shares the key without a number.
  if (day >= 1 && day <= 3) {
    getByFormat(out, false, false, "SYS_COMMON_day_text_day%d", day);
  } else {
    getString(crc32String("SYS_COMMON_day_text_day"), out, false);
  }
}

void TextDatabaseSystem::getMapName(std::int32_t map, SimpleStringWide& out) const {
  // Maps are counted from 0 and their keys from 1, so map 0 uses SYS_COMMON_map_name_1.
  getByFormat(out, false, false, "SYS_COMMON_map_name_%d", map + 1);
}

void TextDatabaseSystem::getHeroParamText(std::int32_t n, SimpleStringWide& out) const {
  getByFormat(out, true, true, "SYS_PN_svt_param_%03d", n);
}

void TextDatabaseSystem::getEncyclopediaTitle(std::int32_t hero, std::int32_t index, SimpleStringWide& out) const {
  // An index outside 0 to 7 is asked for as 0. Without the callback the term is 0, which leads to
  // the key SYS_ENC_term_title_00000 and, if that has no entry, to an empty string.
  const std::int32_t term = databaseSystemQueries_.encyclopediaTerm
                                ? databaseSystemQueries_.encyclopediaTerm(hero, index >= 0 && index < 8 ? index : 0)
                                : 0;
  getByFormat(out, true, true, "SYS_ENC_term_title_%05d", term);
}

void TextDatabaseSystem::getEncyclopediaInfo(std::int32_t hero, std::int32_t index, SimpleStringWide& out) const {
  const std::int32_t term = databaseSystemQueries_.encyclopediaTerm
                                ? databaseSystemQueries_.encyclopediaTerm(hero, index >= 0 && index < 8 ? index : 0)
                                : 0;
  getByFormat(out, true, true, "SYS_ENC_term_info_%05d", term);
}

void TextDatabaseSystem::getPreviewMessage(std::int32_t item, std::int32_t index, SimpleStringWide& out) const {
  // The index goes to the callback without a range test here, unlike in the encyclopedia
  // functions, so the callback has to cope with any value.
  const std::int32_t value =
      databaseSystemQueries_.itemPreviewValue ? databaseSystemQueries_.itemPreviewValue(item, index) : 0;
  getByFormat(out, true, true, "SYS_MENU_2-1-1-4_preview_mes_%d", value);
}

std::uint32_t TextDatabaseSystem::getClassNameKey(std::int32_t index) {
  // An index out of range gives the id 0. getClassName tests the range itself and in that case
  // leaves out unchanged.
  return index >= 0 && index < 8 ? kClassNameKeys.ids[index] : 0;
}

void TextDatabaseSystem::getClassName(std::int32_t index, SimpleStringWide& out) const {
  if (index < 0 || index >= 8) return;
  getString(getClassNameKey(index), out, true);
}

void TextDatabaseSystem::getItemName(std::int32_t item, std::uint32_t secondTextId, SimpleStringWide& out) const {
  const std::uint32_t nameId = databaseSystemQueries_.itemNameTextId ? databaseSystemQueries_.itemNameTextId(item) : 0;
  // With no callback or no name id, out keeps what it held.
  if (nameId == 0) return;
  SimpleStringWide name;
  getString(nameId, name, false);
  if (secondTextId != 0) {
    getString(secondTextId, out, false);
    // The second text stands in front and the item name is appended to it, with nothing put
    // between them.
    out.append(name.c_str(), name.length());
  } else {
    out = name;
  }
}

void TextDatabaseSystem::replaceDatePlaceholders(const std::uint8_t* timeStamp, SimpleStringWide& out) const {
  getString(crc32String("SYS_COMMON_date"), out, false);
  // Without a time stamp the caller gets the date text with its placeholders still in it.
  if (!timeStamp) return;
  std::uint16_t year, day, month;
  // The time stamp holds year, day and month in that order, 16 bits each. They are copied out
  // because the byte pointer need not be aligned.
  std::memcpy(&year, timeStamp, 2);
  std::memcpy(&day, timeStamp + 2, 2);
  std::memcpy(&month, timeStamp + 4, 2);
  struct Field {
    const char16_t* placeholder;
    const char* format;
    std::uint16_t value;
  };
  // Year 2024, month 3 and day 7 are written as 2024, 03 and 07.
  const Field fields[] = {{u"[year]", "%d", year}, {u"[month]", "%02d", month}, {u"[day]", "%02d", day}};
  for (const Field& f : fields) {
    char digits[16];
    std::snprintf(digits, sizeof digits, f.format, f.value);
    char16_t wide[16] = {};
    // Digits are ASCII, so widening each char gives its UTF-16 unit. wide starts zeroed and at
    // most 15 units are written, which keeps it terminated.
    for (int i = 0; digits[i] && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
    replaceTextOnce(out, f.placeholder, wide, out);
  }
}

bool TextDatabaseSystem::isJapanese() { return getLanguageIndex() == 0; }

bool TextDatabaseSystem::containsNgWord(const SimpleStringWide& text) const {
  if (ngWords_.count() == 0) return false;
  const SimpleStringWide normal = toHalfWidthString(text);
  const SimpleStringWide lower = lowerCase(normal);
  for (const SimpleStringWide& word : ngWords_) {
    // The comparisons go from strict to loose: as written, then with full-width forms folded on
    // both sides, then with A to Z lowered as well.
    if (contains(text, word)) return true;
    const SimpleStringWide normalWord = toHalfWidthString(word);
    if (contains(normal, normalWord)) return true;
    if (contains(lower, lowerCase(normalWord))) return true;
  }
  return false;
}

void TextDatabaseSystem::applyTagConversion(SimpleStringWide& text) const {
  // The length is carried from row to row: counting a long text's units
  // again for every row of a table cost as much as reading it.
  std::uint64_t length = text.length();
  std::uint64_t replacements = kMaxConversionReplacements;
  std::uint64_t read = 0;
  for (const Conversion& pair : tagConversions_) {
    if (length > kMaxConvertedUnits) return;
    if (pair.pattern.length() == 0) continue;
    // read sums the units scanned so far, which bounds the work on a long table: 50 rows over an
    // unchanged text of 1000 units count 50000. When a limit ends the loop, the replacements made
    // by earlier rows stay in the text.
    read += length;
    if (read > kMaxConversionReads || replacements == 0) return;
    // The result goes back into text, so later rows work on what earlier rows produced and the
    // order of the table matters.
    length = replaceTextAll(text, pair.pattern.c_str(), pair.replacement.c_str(), text, replacements);
  }
}

void TextDatabaseSystem::readNgWords(const void* jsonRoot) {
  ngWords_.clear();
  const auto* root = static_cast<const JsonElement*>(jsonRoot);
  // Without a JSON array or a converter the list stays empty, and containsNgWord then finds
  // nothing.
  if (!root || !root->asArray() || !UnicodeHelper::instance_) return;
  for (std::uint32_t i = 0;; ++i) {
    const JsonElement* item = root->getItem(i);
    // The first item that is not a string, is empty or is too long ends the list; the items after
    // it are not read.
    if (!item || item->type() != JsonElement::kString) return;
    const std::string_view utf8 = item->getString();
    if (utf8.empty()) return;
    char16_t buffer[64] = {};
    UnicodeHelper::instance_->utf8ToWide(buffer, utf8.data(), 64);
    const std::uint64_t units = wideLength(buffer);
    if (units == 0 || units >= kMaxNgWordUnits) return;
    ngWords_.push(SimpleStringWide(buffer));
  }
}

void TextDatabaseSystem::readTagConversions(const char* bytes, std::int32_t size) {
  bumpEntriesChangeCounter();
  tagConversions_.clear();
  Csv csv(bytes, bytes ? size : 0);
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  do {
    // One buffer for both fields: an empty second field repeats the first.
    char16_t buffer[64] = {};
    Conversion pair;
    const char* first = csv.nextField();
    if (unicode && first[0] != 0) unicode->multiByteToWide(buffer, first, 64);
    pair.pattern.assignCStr(buffer);
    const char* second = csv.nextField();
    if (unicode && second[0] != 0) unicode->multiByteToWide(buffer, second, 64);
    // An empty second field leaves the pattern's text in buffer, so the replacement equals a
    // non-empty pattern and the test below drops the row.
    pair.replacement.assignCStr(buffer);
    // A replacement that holds its pattern would be replaced again forever.
    const bool endless = pair.pattern.length() > 0 && pair.replacement.find(pair.pattern.c_str(), 0,
                                                                            pair.pattern.length()) != SimpleStringWide::npos;
    // Rows with an empty pattern are kept here and passed over by applyTagConversion.
    if (!endless) tagConversions_.push(pair);
  } while (csv.nextLine());
}

namespace {

// Removes [first open, first close after it] until either is missing.
// Nothing before a removed span holds open, so the next search starts
// where the span stood.
void removeSpans(std::u16string& text, char16_t open, char16_t close) {
  for (std::size_t begin = text.find(open); begin != std::u16string::npos; begin = text.find(open, begin)) {
    // Spans do not nest, because an open character pairs with the nearest close after it:
    // a{b{c}d}e becomes ad}e.
    const std::size_t end = text.find(close, begin + 1);
    if (end == std::u16string::npos) return;
    text.erase(begin, end - begin + 1);
  }
}

void removeSpans(SimpleStringWide& text, char16_t open, char16_t close) {
  const char16_t openText[] = {open, 0};
  // Without an open character there is nothing to remove, so the text is not copied into a work
  // buffer.
  if (text.find(openText, 0, 1) == SimpleStringWide::npos) return;
  std::u16string work(text.c_str(), text.length());
  removeSpans(work, open, close);
  text.assign(work.data(), work.size());
}

}  // namespace

void TextDatabaseSystem::setNameAlias(std::uint32_t index, std::int32_t heroTextValue, std::uint32_t nameKeyId) {
  // An index past the table is ignored. A nameKeyId of 0 frees the slot, since findNameAlias skips
  // such entries.
  if (index < kNameAliasCount) nameAliases_[index] = {heroTextValue, nameKeyId};
}

std::uint32_t TextDatabaseSystem::findNameAlias(std::int32_t heroTextValue) const {
  for (const NameAlias& alias : nameAliases_) {
    if (alias.nameKeyId != 0 && alias.heroTextValue == heroTextValue) return alias.nameKeyId;
  }
  return 0;
}

void TextDatabaseSystem::removeBraces(SimpleStringWide& text) { removeSpans(text, u'{', u'}'); }

void TextDatabaseSystem::removeBraces(std::u16string& text) { removeSpans(text, u'{', u'}'); }

void TextDatabaseSystem::removeTags(SimpleStringWide& text) { removeSpans(text, u'<', u'>'); }

bool TextDatabaseSystem::containsAndClear(SimpleStringWide& text, const char16_t* part) {
  std::uint64_t length = 0;
  if (part)
    while (part[length] != 0) ++length;
  // A null or empty part gives false. The text is cleared below whether or not the part was found,
  // so the search has to come first.
  const bool found = length != 0 && text.find(part, 0, length) != SimpleStringWide::npos;
  text.assign(nullptr, 0);
  return found;
}

}  // namespace ovn
