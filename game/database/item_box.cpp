/*
 * Reads two tables of a binary file in slices and answers lookups by name id from the lists it
 * builds. After createInstance has requested the file, updateLoading has to be called until it
 * returns false; it steps through waiting, boxes and sets. Both table readers go through readTable
 * and share one cursor (table_, row_, tablesOpened_, view_), so one table must be finished before
 * the next is begun.
 */
#include "game/database/item_box.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "game/database/database_text.h"

namespace vask {
namespace {

// Null before createInstance, after a failed allocation and again once the destructor has run.
ItemBox* itemBoxInstance = nullptr;

constexpr std::uint32_t kBoxTexts[] = {0, 16, 24, 32, 40};
constexpr std::uint32_t kSetTexts[] = {0, 8, 16, 24, 32, 40, 48, 56, 64};

// A slot or entry is used when its first text is present, not empty and
// not "NONE".
bool isUsed(const char* text) {
  static const std::uint32_t kNone = ovn::crc32String("NONE");
  const std::uint32_t id = nameIdOrZero(text);
  return id != 0 && id != kNone;
}

}  // namespace

void ItemBox::createInstance() {
  if (itemBoxInstance) return;
  void* block = ovn::memory::allocate(sizeof(ItemBox), "ItemBox", 0);
  if (block) itemBoxInstance = new (block) ItemBox();
}

ItemBox* ItemBox::getInstance() { return itemBoxInstance; }

void ItemBox::destroyInstance() {
  ItemBox* box = itemBoxInstance;
  if (!box) return;
  // The destructor sets itemBoxInstance to null, so the local pointer is what still reaches the
  // block for the release.
  box->~ItemBox();
  ovn::memory::release(box);
}

ItemBox::ItemBox() { file_.load(kPath, 1); }

ItemBox::~ItemBox() {
  if (itemBoxInstance == this) itemBoxInstance = nullptr;
  sets_.clear();
  boxes_.clear();
  file_.release(false);
}

bool ItemBox::updateLoading() {
  switch (step_) {
    case 0:
      step_ = 1;
      return true;
    case 1:
      if (!file_.isLoading()) step_ = 2;
      return true;
    case 2:
      if (readItemBoxes()) step_ = 3;
      return true;
    case 3:
      if (readItemSets()) {
        // Both readers take their rows from the file, so it has to stay loaded until the second
        // one is done.
        file_.release(false);
        step_ = 4;
      }
      return true;
    default:
      return false;
  }
}

template <class ReadRow>
bool ItemBox::readTable(const char* name, std::uint32_t recordSize, const std::uint32_t* texts,
                        std::uint32_t textCount, ReadRow&& readRow) {
  // Opening the table, each row, closing it and the final reset cost one unit each: 250 rows take
  // 253 units, so the third call returns true.
  for (std::int32_t unit = 0; unit < kUnitsPerCall; ++unit) {
    if (!table_) {
      // table_ is null before opening and after closing; tablesOpened_ tells the two apart, and
      // resetting it lets the next table start.
      if (tablesOpened_ == 1) {
        row_ = 0;
        tablesOpened_ = 0;
        view_ = DbRecordTable();
        return true;
      }
      // A missing table, or one whose records are not these, has no rows.
      table_ = file_.findTable(ovn::crc32String(name));
      view_ = DbRecordTable(file_, table_, recordSize, texts, textCount);
      row_ = 0;
      tablesOpened_ = 1;
    } else if (row_ >= view_.rows()) {
      table_ = nullptr;
    } else {
      readRow(row_++);
    }
  }
  return false;
}

bool ItemBox::readItemBoxes() {
  return readTable("ItemBoxDataStruct", kBoxRecordSize, kBoxTexts, 5, [this](std::int32_t row) {
    const char* name = view_.text(row, 0);
    if (!name || name[0] == '\0') return;
    boxes_.push(ItemBoxInfo());
    ItemBoxInfo& box = boxes_[boxes_.count() - 1];
    box.id = ovn::crc32String(name);
    box.color = view_.i32(row, 8);
    // Unused columns are skipped and later ones move up: if just column 1 is unused, column 2
    // (text at 32, count at 56, weight at 72) lands in slots[1].
    for (std::uint32_t slot = 0; slot < 4 && box.slotCount < 8; ++slot) {
      const char* set = view_.text(row, 16 + 8 * slot);
      if (!isUsed(set)) continue;
      box.slots[box.slotCount++] =
          ItemBoxSlot{ovn::crc32String(set), view_.i32(row, 48 + 4 * slot), view_.f32(row, 64 + 4 * slot)};
    }
  });
}

bool ItemBox::readItemSets() {
  return readTable("ItemSetDataStruct", kSetRecordSize, kSetTexts, 9, [this](std::int32_t row) {
    const char* name = view_.text(row, 0);
    if (!name || name[0] == '\0') return;
    sets_.push(ItemSetInfo());
    ItemSetInfo& set = sets_[sets_.count() - 1];
    set.id = ovn::crc32String(name);
    for (std::uint32_t entry = 0; entry < 4 && set.entryCount < 8; ++entry) {
      const char* kind = view_.text(row, 8 + 8 * entry);
      if (!isUsed(kind)) continue;
      ItemSetEntry& out = set.entries[set.entryCount++];
      // The kind text serves twice, as the sign that the entry is used and as the number parsed
      // here.
      out.dropKind = ovn::parseInt(kind);
      out.dropParam.assignCStr(view_.text(row, 40 + 8 * entry));
    }
  });
}

bool ItemBox::findItemBox(ItemBoxInfo& out, std::uint32_t id) const {
  for (const ItemBoxInfo& box : boxes_) {
    if (box.id == id) {
      out = box;
      return true;
    }
  }
  return false;
}

bool ItemBox::findItemSet(ItemSetInfo& out, std::uint32_t id) const {
  for (const ItemSetInfo& set : sets_) {
    if (set.id == id) {
      out = set;
      return true;
    }
  }
  return false;
}

}  // namespace vask
