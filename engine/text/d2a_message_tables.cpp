/*
 * Turns tab-separated UTF-16 text into id-to-text tables and answers lookups from them. Bytes from
 * a synchronous load or a polled request go through addFileBytes, which hands an aligned copy to
 * addMessageTable; that picks the first free slot and parseTable fills it. A slot's nameId doubles
 * as its in-use mark, so emptying a slot sets it to 0. getMessage and getMessageText share answer,
 * whose pointer leads to kBlank or into a table's pool, where it holds only until that slot is
 * emptied.
 */
#include "engine/text/d2a_message_tables.h"

#include <cstring>

#include "engine/core/delimited_text.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"

namespace ovn {
namespace {

const char16_t kBlank[] = u" ";

// The name id of the part of path after its last '\' or '/'.
std::uint32_t fileNameId(const char* path) {
  if (!path) return 0;
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return crc32String(name);
}

std::uint64_t unitLength(const char16_t* text) {
  std::uint64_t n = 0;
  while (text[n]) ++n;
  return n;
}

bool isSkippedRow(const char16_t* cell) {
  static const char16_t kVersion[] = u"Version";
  return cell[0] == 0 || cell[0] == u'#' || cell[0] == u';' ||
         std::memcmp(cell, kVersion, sizeof kVersion) == 0;
}

// Fills a free slot from the table text (see addMessageTable).
void parseTable(D2aMessageTable& table, std::uint32_t nameId, const char16_t* text, std::int32_t length) {
  table.nameId = nameId;
  CsvTabU16 reader(text, length);
  for (int cell = 0; cell < 3; ++cell) reader.nextField();
  std::int64_t size = parseIntWide(reader.nextField());
  if (size <= 0) {
    // Counted from the rows: the second cell of each, with its terminator.
    size = 0;
    // Starts on the rest of the header row and also counts rows that are skipped later, so the sum
    // is an upper bound. A row whose text is "Hello" adds 6.
    do {
      reader.nextField();
      size += static_cast<std::int64_t>(unitLength(reader.nextField())) + 1;
    } while (reader.nextLine());
    // Back to the start, so that the first nextLine below steps over the header row again; without
    // it no rows would be left to read.
    reader.rewind();
  }
  // Every text the rows hold, with its terminator, fits in as many units as
  // the table text has: a larger header size only wastes memory.
  if (size > length) size = length;
  if (!table.pool.characters) {
    // Rounds up to a multiple of 256 that is greater than size: 255 gives 256, 256 gives 512 and
    // 300 gives 512.
    const std::uint64_t capacity = (static_cast<std::uint64_t>(size) + 256) & ~std::uint64_t{255};
    void* block = memory::allocateZeroedFrom(capacity, sizeof(char16_t), "MsgWstrList", memory::getCurrentAllocator());
    if (block) {
      table.pool.characters = static_cast<char16_t*>(block);
      table.pool.capacity = static_cast<std::uint32_t>(capacity);
      table.pool.used = 0;
    }
  }
  while (reader.nextLine()) {
    const char16_t* first = reader.nextField();
    if (isSkippedRow(first)) continue;
    D2aMessageTable::Entry entry;
    entry.id = parseIntWide(first);
    const char16_t* cell = reader.nextField();
    const std::uint64_t units = unitLength(cell) + 1;
    D2aMessageTable::Pool& pool = table.pool;
    // A text that does not fit leaves used as it was, so a shorter one further down can still be
    // stored. The pool never grows or moves, which keeps the pointers in earlier entries valid.
    if (pool.characters && pool.used + units <= pool.capacity) {
      char16_t* stored = pool.characters + pool.used;
      std::memcpy(stored, cell, units * sizeof(char16_t));
      pool.used += static_cast<std::uint32_t>(units);
      entry.text = stored;
    }
    table.entries.push(entry);
  }
}

}  // namespace

// ---- D2aMessageTable ----

void D2aMessageTable::empty() {
  memory::release(pool.characters);
  pool = Pool{};
  entries.clear();
  nameId = 0;
}

const char16_t* D2aMessageTable::findText(std::int32_t id) const {
  for (const Entry& entry : entries) {
    if (entry.id == id) return entry.text ? entry.text : kBlank;
  }
  return kBlank;
}

std::int32_t D2aMessageTable::idAt(std::int32_t index) const {
  if (index < 0 || index >= entryCount()) return -1;
  return entries[static_cast<std::uint32_t>(index)].id;
}

// ---- D2aMessageTables ----

D2aMessageTable* D2aMessageTables::findSlot(std::uint32_t nameId) {
  for (D2aMessageTable& table : slots_) {
    if (table.inUse() && table.nameId == nameId) return &table;
  }
  return nullptr;
}

void D2aMessageTables::addMessageTable(const char* path, const char16_t* text, std::int32_t length) {
  const std::uint32_t nameId = fileNameId(path);
  if (nameId == 0 || !text || length < 1) return;
  for (D2aMessageTable& table : slots_) {
    if (!table.inUse()) {
      parseTable(table, nameId, text, length);
      return;
    }
  }
}

void D2aMessageTables::addMessageTableOnce(const char* path, const char16_t* text, std::int32_t length) {
  if (!findSlot(fileNameId(path))) addMessageTable(path, text, length);
}

void D2aMessageTables::removeMessageTable(const char* path) {
  // addMessageTable does not look for duplicates, so one name can hold several slots; a call here
  // empties the first of them.
  if (D2aMessageTable* table = findSlot(fileNameId(path))) table->empty();
}

void D2aMessageTables::clearMessageTables() {
  for (D2aMessageTable& table : slots_) table.empty();
}

void D2aMessageTables::reset() {
  clearMessageTables();
  state_ = kStateIdle;
  file_.release(false);
}

void D2aMessageTables::addFileBytes(const char* path, const std::uint8_t* bytes, std::uint32_t size, bool convert) {
  const std::uint32_t units = size / 2;
  // At least two units leave a length of 1 or more after the last one is dropped below; an odd
  // last byte is ignored.
  if (units < 2) return;
  // Copied: the loader's bytes may be shared with other handles, and units
  // are read aligned.
  auto* text = static_cast<char16_t*>(memory::allocateFrom(std::uint64_t{units} * 2, "MsgWstrList",
                                                          memory::getCurrentAllocator()));
  if (!text) return;
  std::memcpy(text, bytes, std::uint64_t{units} * 2);
  // On a little-endian machine the bytes FE FF read as 0xFFFE. Swapping turns that unit into
  // 0xFEFF and 0x4100 into 0x0041, the letter A.
  if (convert && text[0] == 0xFFFE) {
    for (std::uint32_t i = 0; i < units; ++i) {
      text[i] = static_cast<char16_t>(static_cast<std::uint16_t>((text[i] >> 8) | (text[i] << 8)));
    }
  }
  addMessageTable(path, text, static_cast<std::int32_t>(units - 1));
  memory::release(text);
}

void D2aMessageTables::loadMessageTable(const char* path, bool synchronous) {
  if (!synchronous) {
    state_ = kStateLoading;
    file_.load(path, 1);
    return;
  }
  LH_Binary file(kMaxFileSize);
  file.loadSync(path, 1);
  if (!file.getData()) {
    state_ = kStateIdle;
    return;
  }
  // Emptied only once data has arrived, so a failed load keeps the old texts; emptying before
  // adding also puts the new table in slot 0, where lookups begin.
  clearMessageTables();
  addFileBytes(path, file.getData(), file.getSize(), true);
  state_ = kStateLoaded;
}

bool D2aMessageTables::pollMessageTables() {
  if (state_ != kStateLoading) return false;
  if (file_.isLoading()) return true;
  if (file_.getData()) {
    // The path and the bytes belong to the handle, so they are used before it is released.
    addFileBytes(file_.getPath(), file_.getData(), file_.getSize(), false);
    state_ = kStateLoaded;
  } else {
    state_ = kStateIdle;
  }
  file_.release(false);
  return false;
}

const char16_t* D2aMessageTables::answer(std::int32_t id) const {
  for (const D2aMessageTable& table : slots_) {
    if (!table.inUse()) continue;
    // The first entry with the id decides for its table: if it has no text, a later duplicate in
    // the same table is not tried.
    const D2aMessageTable::Entry* match = nullptr;
    for (const D2aMessageTable::Entry& entry : table.entries) {
      if (entry.id == id) {
        match = &entry;
        break;
      }
    }
    if (!match) return kBlank;
    if (match->text) return match->text;
  }
  return nullptr;
}

bool D2aMessageTables::getMessage(SimpleStringWide& out, std::int32_t id) const {
  const char16_t* text = answer(id);
  if (!text) return false;
  out.assignCStr(text);
  return true;
}

const char16_t* D2aMessageTables::getMessageText(std::int32_t id) const {
  const char16_t* text = answer(id);
  return text ? text : kBlank;
}

std::int32_t D2aMessageTables::getMessageCount(std::int32_t slot) const {
  // The range test comes first because slots_ is indexed without a check.
  if (slot < 0 || slot >= kSlotCount || !slots_[slot].inUse()) return 0;
  return slots_[slot].entryCount();
}

std::int32_t D2aMessageTables::getMessageId(std::int32_t entry, std::int32_t slot) const {
  if (slot < 0 || slot >= kSlotCount || !slots_[slot].inUse()) return -1;
  const std::int32_t id = slots_[slot].idAt(entry);
  return id < 0 ? -1 : id;
}

}  // namespace ovn
