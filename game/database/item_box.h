#pragma once
// ItemBox: what item containers drop, from itembox.bin (record layout): a
// box (found by the name id of its name) has a colour and weighted slots,
// each naming an item set and a drop count; a set lists drops, each a drop
// kind and a parameter text. Read at most 100 units a call; the file is
// released once both tables are read. Lookups hand out copies.
//
// Threads: created, loaded and destroyed on the main thread; read-only
// afterwards.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

struct ItemBoxSlot {
  std::uint32_t setId = 0;  // name id of the item set
  std::int32_t count = 0;   // how many times the set is dropped
  float weight = 0.0f;      // weight of the slot in the random pick
};

struct ItemBoxInfo {
  std::uint32_t id = 0;
  std::int32_t color = 0;  // -1: no box; 5: the container's charging form
  std::uint64_t slotCount = 0;
  ItemBoxSlot slots[8];
};

struct ItemSetEntry {
  std::int32_t dropKind = 0;
  ovn::SimpleString dropParam;  // read with parseInt by the container
};

struct ItemSetInfo {
  std::uint32_t id = 0;
  std::uint64_t entryCount = 0;
  ItemSetEntry entries[8];
};

class ItemBox {
public:
  static constexpr const char* kPath = "resource/common/database/gadget/itembox.bin";
  static constexpr std::int32_t kUnitsPerCall = 100;
  static constexpr std::uint32_t kBoxRecordSize = 80;
  static constexpr std::uint32_t kSetRecordSize = 72;

  // Allocates (tag "ItemBox", heap 0) when absent; requests the file.
  static void createInstance();
  static ItemBox* getInstance();
  static void destroyInstance();

  // True while busy, false once ready and on every later call.
  bool updateLoading();

  // Copies the first box (set) of that id into out and answers true; false
  // with out untouched when there is none.
  bool findItemBox(ItemBoxInfo& out, std::uint32_t id) const;
  bool findItemSet(ItemSetInfo& out, std::uint32_t id) const;

  std::uint32_t boxCount() const { return boxes_.count(); }
  std::uint32_t setCount() const { return sets_.count(); }

private:
  ItemBox();
  ~ItemBox();
  ItemBox(const ItemBox&) = delete;
  ItemBox& operator=(const ItemBox&) = delete;

  // Up to kUnitsPerCall units of the box (set) table; true once done.
  bool readItemBoxes();
  bool readItemSets();
  template <class ReadRow>
  bool readTable(const char* name, std::uint32_t recordSize, const std::uint32_t* texts, std::uint32_t textCount,
                 ReadRow&& readRow);

  std::int32_t step_ = 0;
  ovn::DbBinaryFile file_;
  const std::uint8_t* table_ = nullptr;
  std::int32_t row_ = 0;
  std::int32_t tablesOpened_ = 0;
  DbRecordTable view_;
  ovn::SimpleVector<ItemBoxInfo> boxes_;
  ovn::SimpleVector<ItemSetInfo> sets_;
};

}  // namespace vask
