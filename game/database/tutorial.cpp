/*
 * Turns the tutorial file into two lists, the entries with their pages and the display order, and
 * answers lookups by id, index or position. Construction requests the file; the owner then calls
 * updateLoading until it returns false, which waits for the file, parses it once and releases it.
 * Every lookup passes through entryCount or orderCount, which report 0 until the final step is
 * published, so a half-built list is never read. Main tutorials are stored ahead of sub tutorials,
 * and searches return the first match.
 */
#include "game/database/tutorial.h"

#include <new>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

Tutorial* tutorialInstance = nullptr;

}  // namespace

void Tutorial::createInstance() {
  // A second call keeps the existing instance and its loaded data. When the allocation fails the
  // pointer stays null, so getInstance can return null afterwards.
  if (tutorialInstance) return;
  void* block = ovn::memory::allocate(sizeof(Tutorial), "Tutorial::instance_", 0);
  if (block) tutorialInstance = new (block) Tutorial();
}

void Tutorial::destroyInstance() {
  Tutorial* db = tutorialInstance;
  if (!db) return;
  // The pointer is cleared before the destructor runs, so getInstance no longer hands out an
  // object that is being torn down. The object was built by placement new, hence the explicit
  // destructor call and the separate release.
  tutorialInstance = nullptr;
  db->~Tutorial();
  ovn::memory::release(db);
}

Tutorial* Tutorial::getInstance() { return tutorialInstance; }

Tutorial::Tutorial() { file_.load(kPath, 1); }

Tutorial::~Tutorial() = default;

bool Tutorial::updateLoading() {
  // Relaxed order is enough here because the thread that reads the step is also the one that
  // advances it; only the store of 3 has to publish data.
  switch (step_.load(std::memory_order_relaxed)) {
    case 1:
      if (!file_.isLoading()) step_.store(2, std::memory_order_relaxed);
      return true;
    case 2:
      // Parsing must come before the release, since it reads the tables inside the loaded file.
      // The store of 3 comes last, so a reader that sees it also sees the finished lists.
      parse();
      file_.release(false);
      step_.store(3, std::memory_order_release);
      return true;
    case 3:
      return false;
    default:
      return true;
  }
}

void Tutorial::readPages(const std::uint8_t* table) {
  // Columns are found by the crc32 of their name, once per table, and the resulting indices are
  // reused for every row.
  auto column = [&](const char* name) { return file_.findColumn(table, ovn::crc32String(name)); };
  const std::int32_t id = column("id");
  const std::int32_t pictureSteam = column("image_filename_steam");
  const std::int32_t picturePs4 = column("image_filename_ps4");
  const std::int32_t title = column("title_text_id");
  const std::int32_t overview = column("overview_text_id");
  const std::int32_t bodySteam = column("body_text_id_steam");
  const std::int32_t bodyPs4 = column("body_text_id_ps4");
  const std::int32_t skip = column("skip_event_id");
  std::int32_t boxText[3], boxX[3], boxY[3];
  for (int n = 0; n < 3; ++n) {
    // The column names count from 1 while the arrays count from 0: n = 0 reads "box1_text_id",
    // "box1_x" and "box1_y".
    const std::string prefix = "box" + std::to_string(n + 1);
    boxText[n] = column((prefix + "_text_id").c_str());
    boxX[n] = column((prefix + "_x").c_str());
    boxY[n] = column((prefix + "_y").c_str());
  }
  // The preferred text when it is set, else the other one.
  auto either = [&](std::int32_t preferred, std::int32_t other, std::int32_t r) {
    // An empty text counts as unset, just like a null one.
    const char* text = file_.getString(table, preferred, r);
    return text && *text ? text : file_.getString(table, other, r);
  };

  std::int32_t mainCount = 0;
  const std::int32_t rows = file_.getRowCount(table);
  // Each row is one page, and rows sharing an id are gathered into one entry in row order. Ids 5,
  // 5, 7 give two entries: 5 with two pages and listIndex 0, then 7 with one page and listIndex 1.
  for (std::int32_t r = 0; r < rows; ++r) {
    TutorialPage page;
    page.picture.assignCStr(either(pictureSteam, picturePs4, r));
    page.title.assignCStr(file_.getString(table, title, r));
    page.overview.assignCStr(file_.getString(table, overview, r));
    page.body.assignCStr(either(bodySteam, bodyPs4, r));
    for (int n = 0; n < 3; ++n) {
      page.boxTexts[n].assignCStr(file_.getString(table, boxText[n], r));
      page.boxPositions[n] = {file_.getFloat(table, boxX[n], r), file_.getFloat(table, boxY[n], r)};
    }
    const std::int32_t pageId = file_.getInt(table, id, r);
    TutorialEntry* entry = nullptr;
    for (std::uint32_t i = 0; i < entries_.count() && !entry; ++i) {
      if (entries_[i].id == pageId) entry = &entries_[i];
    }
    if (!entry) {
      entries_.push(TutorialEntry());
      // The pointer is taken after the push and used only until the next row, so it does not have
      // to survive growth of the list.
      entry = &entries_[entries_.count() - 1];
      entry->id = pageId;
      entry->listIndex = mainCount++;
      // The skip event comes from the first row of an id; later rows add only their page.
      const char* skipEvent = file_.getString(table, skip, r);
      entry->skipEventId = skipEvent ? ovn::crc32String(skipEvent) : 0;
      entry->kind = 1;
    }
    entry->pages.push(page);
  }
}

void Tutorial::parse() {
  // The main table is read first, so an id that also occurs in "sub_tutorial" resolves to the main
  // entry. A missing table simply adds nothing.
  if (const std::uint8_t* table = file_.findTable(ovn::crc32String("tutorial"))) readPages(table);
  if (const std::uint8_t* table = file_.findTable(ovn::crc32String("sub_tutorial"))) {
    const std::int32_t id = file_.findColumn(table, ovn::crc32String("id"));
    const std::int32_t rows = file_.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      // Sub tutorials get one entry per row, without merging equal ids, and keep no pages and no
      // skip event.
      entries_.push(TutorialEntry());
      TutorialEntry& entry = entries_[entries_.count() - 1];
      entry.id = file_.getInt(table, id, r);
      entry.kind = 2;
    }
  }
  if (const std::uint8_t* table = file_.findTable(ovn::crc32String("tutorial_order"))) {
    const std::int32_t id = file_.findColumn(table, ovn::crc32String("id"));
    const std::int32_t multi = file_.findColumn(table, ovn::crc32String("isMulti"));
    const std::int32_t notVita = file_.findColumn(table, ovn::crc32String("notVITA"));
    const std::int32_t rows = file_.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      order_.push(TutorialOrderItem{file_.getInt(table, id, r), file_.getInt(table, multi, r) != 0,
                                    file_.getInt(table, notVita, r) != 0});
    }
  }
}

std::uint32_t Tutorial::entryCount() const {
  // The acquire pairs with the release store in updateLoading.
  return step_.load(std::memory_order_acquire) == 3 ? entries_.count() : 0;
}

std::uint32_t Tutorial::orderCount() const {
  return step_.load(std::memory_order_acquire) == 3 ? order_.count() : 0;
}

const TutorialEntry* Tutorial::findById(std::int32_t id) const {
  const std::uint32_t count = entryCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (entries_[i].id == id) return &entries_[i];
  }
  return nullptr;
}

const TutorialEntry* Tutorial::findByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= entryCount()) return nullptr;
  // Goes back through the id instead of returning the indexed entry: with ids 5, 7, 5, index 2
  // yields entry 0.
  return findById(entries_[static_cast<std::uint32_t>(index)].id);
}

const TutorialEntry* Tutorial::findByOrder(std::int32_t position) const {
  if (position < 0 || static_cast<std::uint32_t>(position) >= orderCount()) return nullptr;
  // Null as well when the order names an id that has no entry.
  return findById(order_[static_cast<std::uint32_t>(position)].id);
}

std::int32_t Tutorial::orderOf(std::int32_t id) const {
  const std::uint32_t count = orderCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (order_[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t Tutorial::kindOf(std::int32_t id) const {
  const TutorialEntry* entry = findById(id);
  // 0 means unknown id or not loaded yet, as stored entries have kind 1 or 2.
  return entry ? entry->kind : 0;
}

bool Tutorial::isMulti(std::int32_t id) const {
  const std::int32_t position = orderOf(id);
  // orderOf gives -1 before loading ends, so order_ is not touched until it is complete. An id
  // outside the order list is not multiplayer.
  return position >= 0 && order_[static_cast<std::uint32_t>(position)].isMulti;
}

}  // namespace vask
