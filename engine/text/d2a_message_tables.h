#pragma once
// D2aMessageTables: the D2a manager's message tables, UTF-16 files that map
// numeric message ids to texts, through which layouts and the text setters
// look texts up by id. Up to 40 tables, each in a slot named by the name
// id of its file name; a lookup asks the first table in use.
//
// A table file is tab-separated UTF-16 (CR LF row ends, '|' quotes) read
// with CsvTabU16: a byte-order mark, a header row whose fourth cell is the
// size of the text pool in characters (0: counted from the rows), then one
// row per message: the id and the text. Rows whose first cell is empty,
// starts with '#' or ';', or is "Version" are skipped. Each table copies
// its texts into one pool of its own (tag "MsgWstrList"), so the file's
// bytes are not kept; a text that does not fit the pool is kept as an
// entry without text, which lookups pass over to the next table.
//
// Threads: the D2a runtime's phases on the main thread; no lock.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace ovn {

// One slot of the message tables.
class D2aMessageTable {
public:
  struct Entry {
    std::int32_t id = 0;
    // Into the pool; null when the text did not fit.
    const char16_t* text = nullptr;
  };
  struct Pool {
    std::uint32_t used = 0;
    std::uint32_t capacity = 0;
    char16_t* characters = nullptr;
  };

  D2aMessageTable() = default;
  ~D2aMessageTable() { empty(); }
  D2aMessageTable(const D2aMessageTable&) = delete;
  D2aMessageTable& operator=(const D2aMessageTable&) = delete;

  bool inUse() const { return nameId != 0; }
  // Frees the pool and the entries; the slot becomes free.
  void empty();
  // The text of the first entry with that id, or " " (also for an entry
  // without text).
  const char16_t* findText(std::int32_t id) const;
  // The id of entry index, or -1 outside the entries.
  std::int32_t idAt(std::int32_t index) const;
  std::int32_t entryCount() const { return static_cast<std::int32_t>(entries.count()); }

  // The name id of the table file's name without its folder; 0 marks a
  // free slot.
  std::uint32_t nameId = 0;
  Pool pool;
  SimpleVector<Entry> entries;
};

class D2aMessageTables {
public:
  static constexpr std::int32_t kSlotCount = 40;
  // Table files are text: a larger one is refused before it is read.
  static constexpr std::uint64_t kMaxFileSize = 16ull << 20;
  enum State : std::int32_t { kStateIdle = 0, kStateLoading = 1, kStateLoaded = 2 };

  // Synchronous: reads the file at once; when it has data, a file that
  // starts with the bytes FE FF is taken as big-endian UTF-16, every slot is
  // emptied, the table is added under the file name and the state becomes
  // 2; without data the state becomes 0 and the slots stay. Otherwise the
  // file is requested (state 1) and pollMessageTables adds it.
  void loadMessageTable(const char* path, bool synchronous);
  // In state 1: true while the file loads; once it has arrived its units
  // are added as a table under the file name (as stored, the other slots
  // kept), the handle is released and the state becomes 2 (0 when the file
  // failed); false then and in every other state.
  bool pollMessageTables();
  // Parses length units of text (the first is the byte-order mark) into
  // the first free slot under the name id of path's file name (the part
  // after the last '\' or '/'). Nothing for a null text, a length below 1,
  // a name id of 0 (no file name) or when every slot is in use.
  void addMessageTable(const char* path, const char16_t* text, std::int32_t length);
  // addMessageTable unless a slot of that name id is in use.
  void addMessageTableOnce(const char* path, const char16_t* text, std::int32_t length);
  // Empties the slot of the name id of path's file name.
  void removeMessageTable(const char* path);
  void clearMessageTables();
  // Every slot emptied, state 0, the handle released.
  void reset();

  // The slots in use in order 0 to 39: at the first, an entry with the id
  // that has a text gives it; an entry without text passes on to the next
  // slot in use; no entry gives " ". True when out was set; false, out
  // unchanged, when no slot in use answered.
  bool getMessage(SimpleStringWide& out, std::int32_t id) const;
  // The same text in place; " " when none answered.
  const char16_t* getMessageText(std::int32_t id) const;
  // Entries of a slot; 0 for a slot outside 0 to 39 or a free one.
  std::int32_t getMessageCount(std::int32_t slot) const;
  // The id of an entry; -1 for a slot outside 0 to 39, a free slot, an
  // entry outside the slot or a negative id.
  std::int32_t getMessageId(std::int32_t entry, std::int32_t slot) const;

  std::int32_t state() const { return state_; }
  const D2aMessageTable& slot(std::int32_t index) const { return slots_[index]; }

private:
  D2aMessageTable* findSlot(std::uint32_t nameId);
  // The text that answers id, or null when no slot in use answered.
  const char16_t* answer(std::int32_t id) const;
  // The table's text from a loaded file's bytes: copied as 16-bit units,
  // byte-swapped with convert when the first unit reads 0xFFFE (the bytes
  // FE FF), then added without its last unit.
  void addFileBytes(const char* path, const std::uint8_t* bytes, std::uint32_t size, bool convert);

  D2aMessageTable slots_[kSlotCount];
  std::int32_t state_ = kStateIdle;
  LH_Binary file_{kMaxFileSize};
};

}  // namespace ovn
