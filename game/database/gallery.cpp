/*
 * Reads seven record tables of one file into the public lists of a single instance, spread over
 * many calls, and answers lookups on the result. The step counter drives it: 0 waits for the file,
 * 1 to 7 each read one table through readTable and readRow, and 8 means ready. The open table, the
 * row position and the opened count persist between calls, so a table can be left half read and
 * resumed. Storing step 8 with release ordering is what lets the static index lookups read the
 * lists from another thread.
 */
#include "game/database/gallery.h"

#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"

namespace vask {
namespace {

Gallery* galleryInstance = nullptr;

struct TableLayout {
  const char* name;
  std::uint32_t recordSize;
  // Byte offsets of the text cells within one record; only the first textCount entries count and
  // the rest are zero filler. The last table starts at 8 because its first cell is read as an
  // integer.
  std::uint32_t textOffsets[32];
  std::uint32_t textCount;
};

// Steps 1 to 7 in reading order.
constexpr TableLayout kTables[7] = {
    {"DB_GalleryHeroParsonalData",
     256,
     {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120,
      128, 136, 144, 152, 160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240, 248},
     32},
    {"DB_VoiceGalleryData", 24, {0, 8, 16}, 3},
    {"DB_ActionGalleryData", 24, {0, 8, 16}, 3},
    {"DB_EventGalleryData", 24, {0, 8, 16}, 3},
    {"DB_KizunaEventGalleryData", 8, {0}, 1},
    {"DB_SoundGalleryData", 40, {0, 8, 16, 24, 32}, 5},
    {"DB_GalleryEncyclopediaData", 40, {8, 16, 24, 32}, 4},
};

std::int32_t charaOf(const char* code) { return code ? ovn::charaNumberOfNameId(ovn::crc32String(code)) : -1; }

// A line of three texts, only when all three are present.
void addLine(ovn::SimpleVector<GalleryProfileLine>& lines, const char* first, const char* second, const char* third) {
  // An incomplete line is dropped and later ones move up. If the second of three lines lacks a
  // text, the third is stored at index 1, so a position in the list does not identify the source
  // columns.
  if (!first || !second || !third) return;
  lines.push(GalleryProfileLine());
  GalleryProfileLine& line = lines[lines.count() - 1];
  line.first.assign(first);
  line.second.assign(second);
  line.third.assign(third);
}

template <class T>
T& pushed(ovn::SimpleVector<T>& list) {
  // The returned reference is meant to be filled before the next push to the same list, which may
  // move the elements.
  list.push(T());
  return list[list.count() - 1];
}

}  // namespace

Gallery* Gallery::createInstance() {
  if (galleryInstance) return galleryInstance;
  void* block = ovn::memory::allocate(sizeof(Gallery), "Gallery::instance_", 0);
  if (block) galleryInstance = new (block) Gallery();
  return galleryInstance;
}

void Gallery::destroyInstance() {
  Gallery* db = galleryInstance;
  if (!db) return;
  // Cleared before the destructor runs, so lookups that start from now on find no instance. One
  // already running on another thread must have finished before this is called.
  galleryInstance = nullptr;
  db->~Gallery();
  ovn::memory::release(db);
}

Gallery* Gallery::getInstance() { return galleryInstance; }

Gallery::Gallery() { file_.load(kPath, 1); }

Gallery::~Gallery() { file_.release(false); }

bool Gallery::updateLoading() {
  const std::int32_t step = step_.load(std::memory_order_relaxed);
  if (step == 0) {
    if (!file_.isLoading()) step_.store(1, std::memory_order_relaxed);
    return true;
  }
  if (step >= 1 && step <= 7) {
    // The release store after table 7 pairs with the acquire load in ready(), making the filled
    // lists visible to a thread that sees step 8. The earlier steps publish nothing, so relaxed
    // ordering is enough for them.
    if (readTable(step)) step_.store(step + 1, step + 1 == 8 ? std::memory_order_release : std::memory_order_relaxed);
    return true;
  }
  file_.release(false);
  return false;
}

bool Gallery::readTable(std::int32_t step) {
  const TableLayout& layout = kTables[step - 1];
  // A table whose records do not check out has no rows.
  auto view = [&] { return DbRecordTable(file_, table_, layout.recordSize, layout.textOffsets, layout.textCount); };
  // The view is rebuilt on each call because only the table pointer and row position are kept
  // between calls.
  DbRecordTable rows = view();
  for (std::int32_t unit = 0; unit < kUnitsPerCall; ++unit) {
    if (!table_) {
      // Tells a table that has been closed, or was not found, from one not opened yet. A missing
      // table therefore ends its step with no rows, and the reset prepares the counters for the
      // next step.
      if (tablesOpened_ > 0) {
        row_ = 0;
        tablesOpened_ = 0;
        return true;
      }
      table_ = file_.findTable(ovn::crc32String(layout.name));
      row_ = 0;
      ++tablesOpened_;
      // The view made at the start of the call was built on a null table, so it has to be replaced
      // once the table is found.
      rows = view();
      continue;
    }
    if (row_ >= rows.rows()) {
      // Closing takes a turn of its own. A table of 3 rows needs six turns: one to open, three for
      // rows, one to close and one to report the end. With 99 rows the first call stops after the
      // last row and the next one closes.
      table_ = nullptr;
      continue;
    }
    readRow(step, rows, row_++);
  }
  return false;
}

void Gallery::readRow(std::int32_t step, const DbRecordTable& rows, std::int32_t r) {
  switch (step) {
    case 1: {
      GalleryProfile& profile = pushed(profiles);
      profile.charaId = charaOf(rows.text(r, 0));
      profile.textA.assign(rows.text(r, 8));
      profile.textB.assign(rows.text(r, 16));
      for (std::uint32_t i = 0; i < 3; ++i) {
        addLine(profile.shortLines, rows.text(r, 24 + 8 * i), rows.text(r, 48 + 8 * i), rows.text(r, 72 + 8 * i));
      }
      for (std::uint32_t i = 0; i < 6; ++i) {
        addLine(profile.longLines, rows.text(r, 96 + 8 * i), rows.text(r, 144 + 8 * i), rows.text(r, 192 + 8 * i));
      }
      profile.textC.assign(rows.text(r, 240));
      profile.textD.assign(rows.text(r, 248));
      break;
    }
    case 2: {
      GalleryVoiceItem& voice = pushed(voices);
      voice.key.assign(rows.text(r, 0));
      voice.cue.assignCStr(rows.text(r, 8));
      voice.title.assign(rows.text(r, 16));
      break;
    }
    case 3: {
      GalleryActionItem& action = pushed(actions);
      action.key.assign(rows.text(r, 0));
      action.second.assign(rows.text(r, 8));
      action.motion.assign(rows.text(r, 16));
      break;
    }
    case 4: {
      GalleryEventItem& event = pushed(events);
      event.event.assign(rows.text(r, 0));
      event.title.assign(rows.text(r, 8));
      event.charaId = charaOf(rows.text(r, 16));
      break;
    }
    case 5:
      // A missing or unknown character is stored as -1 and not skipped, so list positions keep
      // matching table rows.
      kizunaCharas.push(charaOf(rows.text(r, 0)));
      break;
    case 6: {
      GalleryBgmItem& bgm = pushed(bgms);
      bgm.first.assign(rows.text(r, 0));
      bgm.key.assign(rows.text(r, 8));
      bgm.title.assign(rows.text(r, 16));
      bgm.flagA = flagOf(rows.text(r, 24));
      bgm.openFromStart = flagOf(rows.text(r, 32));
      break;
    }
    default: {
      GalleryItem& item = pushed(items);
      item.id = rows.i32(r, 0);
      item.first.assign(rows.text(r, 8));
      item.second.assign(rows.text(r, 16));
      item.condition.assign(rows.text(r, 24));
      item.charaId = charaOf(rows.text(r, 32));
      break;
    }
  }
}

bool Gallery::flagOf(const char* text) {
  if (!text) return false;
  static constexpr char kTrue[] = "TRUE";
  for (int i = 0; i < 4; ++i) {
    // Only the first four characters are compared, so "Truest" counts as true while "tru" fails on
    // its terminator.
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kTrue[i]) return false;  // also stops at the terminator
  }
  return true;
}

std::int32_t Gallery::findBgmIndex(std::uint32_t keyId) {
  // The ready check must come before the list is touched, since its acquire load is what makes the
  // entries visible to the calling thread.
  if (!galleryInstance || !galleryInstance->ready()) return -1;
  const ovn::SimpleVector<GalleryBgmItem>& list = galleryInstance->bgms;
  for (std::uint32_t i = 0; i < list.count() && i < static_cast<std::uint32_t>(kSavePlaces); ++i) {
    if (list[i].key.nameId == keyId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t Gallery::findItemIndex(std::int32_t itemId) {
  if (!galleryInstance || !galleryInstance->ready()) return -1;
  const ovn::SimpleVector<GalleryItem>& list = galleryInstance->items;
  // An item at index 255 can still be found, but one at 256 gives -1 although it is in the list.
  for (std::uint32_t i = 0; i < list.count() && i < static_cast<std::uint32_t>(kSavePlaces); ++i) {
    if (list[i].id == itemId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool Gallery::isBgmOpenFromStart(std::uint32_t keyId) const {
  // Unlike findBgmIndex this neither checks that loading has ended nor stops at the save limit, so
  // it covers the whole list and belongs after the load.
  for (std::uint32_t i = 0; i < bgms.count(); ++i) {
    if (bgms[i].key.nameId == keyId) return bgms[i].openFromStart;
  }
  return false;
}

}  // namespace vask
