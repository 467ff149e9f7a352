/*
 * Shows ranking rows in a scrolling list that reuses a small pool of widgets, with a scroll bar
 * and an opening and closing window. layout() places the list and creates the pool, and load() is
 * then called repeatedly to advance one loading step at a time. rows_ holds the data; each
 * widget's id is an index into it, and refreshRows copies the matching row onto the widget.
 * Scrolling either moves the list by one row or rebuilds the pool around another position, and the
 * ids must be up to date before the rows are refreshed.
 */
#include "game/ui/d2a_ranking_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_hero_icon.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/network_view_services.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kDepthLayer = 8;
constexpr std::int32_t kIconLayer = 30;
constexpr std::int32_t kRankingListSoundCursor = 3;  // "SYS_CURSOLE"
constexpr float kBarX = 922.0f;
constexpr float kBarY = 140.0f;
constexpr std::uint32_t kRankingListRank = ovn::crc32Constant("m_num_rank_00");
constexpr std::uint32_t kRankingListName = ovn::crc32Constant("m_psn_id_00");
constexpr std::uint32_t kRankingListTitle = ovn::crc32Constant("m_title_00");
constexpr std::uint32_t kPoints = ovn::crc32Constant("m_num_pt_00");
constexpr std::uint32_t kUnit = ovn::crc32Constant("m_unit_pt_00");
constexpr std::uint32_t kRankingListBackground = ovn::crc32Constant("t_bg_00");
constexpr std::uint32_t kListPos = ovn::crc32Constant("n_list_ranking");
constexpr std::uint32_t kDialogPos = ovn::crc32Constant("n_dialog_select_player");
constexpr std::uint32_t kRankingListRoot = ovn::crc32Constant("_root_");

// Character ids 1 to 30 count as heroes; showRow gives any other id the passive icon.
bool isHero(std::int32_t chara) { return chara >= 1 && chara <= 30; }

// Widens byte by byte, which is right only for ASCII. It is used for formatted numbers; names go
// through UnicodeHelper instead.
std::u16string ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

bool has(ovn::D2aTask* task, std::uint32_t object) {
  // The state is tested before data() is read, so a layout that is still loading counts as not
  // having the object.
  return task && task->state() == ovn::D2aTask::kStateReady && task->data().findObjectByHash(object);
}

}  // namespace

// Copies at most capacity bytes of UTF-8 text, and no more than the row can hold. If the row's
// limit cuts a three-byte character after two bytes, text[n] is its third byte; n steps back over
// the two continuation bytes to the lead byte, and the whole character is dropped.
void RankingRow::setName(const char* text, std::size_t capacity) {
  // Clearing the whole array also supplies the terminator, since the copy below adds none.
  std::memset(name, 0, sizeof name);
  if (!text) return;
  std::size_t n = 0;
  const std::size_t limit = std::min(capacity, kNameBytes);
  while (n < limit && text[n] != '\0') ++n;
  // A cut inside a character leaves the character out.
  if (n == limit && n < capacity && text[n] != '\0') {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(name, text, n);
}

// ---- D2aRankingListItem ----

D2aRankingListItem::D2aRankingListItem(ovn::D2aTask* task) : D2aFrexibleListItem(task) {}

D2aRankingListItem::~D2aRankingListItem() { ovn::memory::destroyTagged(icon_); }

void D2aRankingListItem::onInitItem() {
  // An icon that already exists is kept, so a repeated call does not create a second one.
  if (icon_ || !task_) return;
  ovn::D2aTask* frame = findD2aChild(task_, kIconChild, 0);
  icon_ = ovn::memory::createTagged<D2aCommonHeroIcon>("D2aHeroIcon", ovn::memory::getHeap(0), frame);
}

bool D2aRankingListItem::loadIcon(float depth) {
  // An item without an icon reports true, so it cannot hold up the loading of the list.
  if (!icon_ || iconLoaded_) return true;
  if (!icon_->isLoaded()) return false;
  // Done once: after iconLoaded_ is set, a later call with another depth changes nothing. Updating
  // and drawing the icon also wait for that flag.
  icon_->setLayerAndDepth(kIconLayer, depth + 10.0f);
  iconLoaded_ = true;
  return true;
}

void D2aRankingListItem::onUpdateItem(float dt) {
  if (icon_ && iconLoaded_) icon_->update(dt);
}

void D2aRankingListItem::drawIcon() {
  if (icon_ && iconLoaded_ && isDisplayed()) icon_->draw();
}

// Writes every text even when it comes out empty, because the widget may have shown another row
// before and would otherwise keep that row's name, title or unit.
void D2aRankingListItem::showRow(const RankingRow* row) {
  if (!row || !task_) return;
  chara_ = row->charaId;
  if (icon_) {
    icon_->setState(row->charaId);
    // The active icon needs both a nonzero shown and a hero id; for example, id 31 stays passive
    // whatever shown holds.
    const bool active = row->shown != 0 && isHero(row->charaId);
    icon_->setIcon(D2aHeroIcon::kLoop, active ? D2aHeroIcon::kActive : D2aHeroIcon::kPassive, false, false);
    icon_->hideMarks();
  }
  char number[16];
  std::snprintf(number, sizeof number, "%u", row->shownRank);
  task_->setTextByHash(kRankingListRank, ascii(number).c_str());
  ovn::SimpleStringWide name;
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) unicode->convertStrBuff(name, row->name);
  task_->setTextByHash(kRankingListName, name.c_str() ? name.c_str() : u"");
  ovn::SimpleStringWide title;
  network_view::titleText(row->titleIds[0], row->titleIds[1], title);
  task_->setTextByHash(kRankingListTitle, title.c_str() ? title.c_str() : u"");
  std::snprintf(number, sizeof number, "%d", row->score);
  task_->setTextByHash(kPoints, ascii(number).c_str());
  ovn::SimpleStringWide unit;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32Constant("SYS_COMMON_word_pts"), unit, false);
  }
  task_->setTextByHash(kUnit, unit.c_str() ? unit.c_str() : u"");
}

// ---- D2aRankingListScroll ----

void D2aRankingListScroll::setItemDepth(D2aListItemBase* item) {
  if (!item) return;
  setD2aTreeDepth(item->task(), listDepth_);
  // The cast relies on the pool holding only what createItems makes, namely D2aRankingListItem
  // objects.
  static_cast<D2aFrexibleListItem*>(item)->setBaseDepth(listDepth_);
}

void D2aRankingListScroll::createItems(const char* layoutFile) {
  createPool("D2aFlexibleListMenu::setItems", layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aRankingListItem>("D2aFrexibleListItem", ovn::memory::getHeap(0), layout);
  });
}

bool D2aRankingListScroll::loadIcons(float depth) {
  bool loaded = true;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    // loadIcon stands first in the condition so that it runs for every item; with the operands
    // swapped, one unfinished icon would keep the later ones from being set up in this pass.
    if (D2aRankingListItem* item = rankingItem(i)) loaded = item->loadIcon(depth) && loaded;
  }
  return loaded;
}

void D2aRankingListScroll::refreshRows(const std::vector<RankingRow>& rows) {
  const auto count = static_cast<std::int32_t>(rows.size());
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aRankingListItem* item = rankingItem(i);
    if (!item) continue;
    const std::int32_t id = item->id();
    // With 3 rows, widgets with ids 0 to 2 are filled and one with id 3 is hidden. Hidden widgets
    // stay in the pool and are shown again when their id falls in range.
    if (id >= 0 && id < count) {
      item->setDisplay(true);
      item->showRow(&rows[static_cast<std::size_t>(id)]);
    } else {
      item->setDisplay(false);
    }
  }
}

void D2aRankingListScroll::onRowRecycled(std::int32_t first, std::int32_t count) {
  D2aFrexibleListScroll::onRowRecycled(first, count);
  // Refreshes all widgets, not just the recycled range. rowSource_ is a plain pointer to the
  // owner's vector, which must outlive its use here.
  if (rowSource_) refreshRows(*rowSource_);
}

void D2aRankingListScroll::draw() {
  D2aFrexibleListScroll::draw();
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    // The icons are drawn in a second pass, after the base list has drawn.
    if (D2aRankingListItem* item = rankingItem(i)) item->drawIcon();
  }
}

// ---- D2aRankingList ----

D2aRankingList::D2aRankingList(ovn::D2aTask* windowLayout, ovn::D2aTask* rankingLayout)
    : window_(windowLayout), rankingLayout_(rankingLayout) {
  list_.setRows(kVisibleRows);
  list_.setColumns(1);
  depth_ = getUiDepth(kDepthLayer);
  list_.setRowSource(&rows_);
  list_.setPlaySounds(false);
}

D2aRankingList::~D2aRankingList() {
  // The bar and the window let go of their layouts first, so bar_ no longer refers to barLayout_
  // when it is destroyed. Only that layout is destroyed here, as it is the one load() created.
  bar_ = ListScrollBar();
  window_ = D2aObjSimpleInLoopOut2();
  ovn::memory::destroyTagged(barLayout_);
}

void D2aRankingList::layout(float x, float y, std::int32_t count) {
  entryCount_ = std::max(count, 0);
  const std::int32_t widgets = entryCount_ < kMaxWidgets + 1 ? entryCount_ : kMaxWidgets;
  ovn::D2aTask* window = window_.task();
  ovn::D2aTask* dialog = findD2aChild(window, "multi_g_dialog_select_player_00", 0);
  if (dialog) {
    dialog->setObjectVisible("list_g_item_multi_chara_00", false);
    // Without both objects the position keys cannot be read, so the list keeps its earlier
    // placement and laidOut_ is not set.
    if (has(dialog, kRankingListBackground) && has(rankingLayout_, kListPos)) {
      list_.clearColumnX();
      list_.addColumnX(d2aPosKey(rankingLayout_, kListPos, 0) + 4.0f);
      // The top edge of the view. With y 500, background key 3 at 400 and dialog key 1 at 20, a is
      // 500 - 200 + 20 = 320; a list key of 100 then puts the first row at 100 + 320 - 64 = 356.
      const float a = y - d2aPosKey(dialog, kRankingListBackground, 3) / 2.0f + d2aPosKey(window, kDialogPos, 1);
      list_.setFirstRowY(d2aPosKey(rankingLayout_, kListPos, 1) + a - 64.0f);
      list_.setItemHeight(kRowPitch);
      list_.setViewRange(a, a + static_cast<float>(kVisibleRows) * kRowPitch);
      laidOut_ = true;
    }
  }
  (void)x;
  // The pool is the widgets alone: fewer entries than rows in view make
  // fewer widgets.
  list_.setPoolSize(widgets);
  // The old pool goes before a new one is made, so layout() can be called again with another
  // count.
  list_.releasePool();
  list_.setRows(0);
  if (widgets > 0) list_.createItems(D2aRankingListScroll::kItemFile);
  list_.setRows(kVisibleRows);
}

// Call it repeatedly until it returns true. Each call does at most one step and stays on a step
// whose resources are not ready. A step outside 1 to 6 has nothing to do and returns true.
bool D2aRankingList::load() {
  switch (loadStep_) {
    case 1:
      barLayout_ = ovn::memory::createTagged<ovn::D2aTask>("D2aRankingList::com_p_scrollbar_00.d2b",
                                                           ovn::memory::getHeap(0), kScrollBarFile, 1);
      loadStep_ = 2;
      return false;
    case 2:
      if (!isD2aTreeLoaded(barLayout_)) return false;
      // Loading can end without the layout being ready; the bar is then left unset and the list
      // still goes on to load.
      if (barLayout_ && barLayout_->state() == ovn::D2aTask::kStateReady) {
        barLayout_->setObjectPos("_root_", kBarX, 0, 0);
        barLayout_->setObjectPos("_root_", kBarY, 1, 0);
        bar_ = ListScrollBar(barLayout_, kVisibleRows, entryCount_);
        bar_.setPosition(0, entryCount_);
      }
      loadStep_ = 3;
      return false;
    case 3:
      // The depth is given to the list before step 4 passes the same value to the icons.
      list_.setListDepth(depth_);
      loadStep_ = 4;
      return false;
    case 4:
      if (list_.updateLoading()) return false;
      // Reached only once the item layouts have finished loading; the step repeats until each icon
      // has loaded too.
      if (!list_.loadIcons(depth_)) return false;
      loadStep_ = 5;
      return false;
    case 5:
      list_.prepareItems();
      list_.setItemHeight(kRowPitch);
      list_.setupClipExclusions();
      list_.applyClip();
      // Shows whatever rows setRows has stored by now, since setRows does not build the list
      // before step 6.
      rebuildFrom(0);
      loadStep_ = 6;
      return false;
    case 6:
      window_.update(0.0f);
      window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      // Puts the window in its opening state but holds it there, so that the animation plays only
      // when openWindow starts it again.
      window_.stop();
      loadStep_ = 7;
      return true;
    default:
      return true;
  }
}

// Gives the widgets consecutive ids from the list's first one: if firstId() is 5, the third widget
// gets id 7 and shows rows_[7]. setup() must come first because it decides firstId(), and
// refreshRows last because it reads the new ids.
void D2aRankingList::rebuildFrom(std::int32_t row) {
  const auto count = rowCount();
  list_.setup(count, row);
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    if (D2aListItemBase* item = list_.getItem(i)) {
      item->setId(list_.firstId() + i);
      item->setHeight(kRowPitch);
    }
  }
  list_.layoutItems();
  list_.updateVisibility();
  list_.refreshRows(rows_);
}

void D2aRankingList::setRows(const std::vector<RankingRow>& rows) {
  rows_.assign(rows.begin(), rows.end());
  // Forces a terminator in the byte after the name's capacity, as the caller may have filled the
  // array without setName, and showRow passes the name on as a C string.
  for (RankingRow& row : rows_) row.name[RankingRow::kNameBytes] = '\0';
  bar_.setPosition(0, rowCount());
  // Earlier, the items may still be loading; from step 6 on, new rows take effect at once and the
  // list returns to the top.
  if (loadStep_ >= 6) rebuildFrom(0);
}

std::int32_t D2aRankingList::inputDirection() const {
  if (isMenuUp(kMenuPressed) || isMenuUp(kMenuRepeat)) return kUp;
  if (isMenuDown(kMenuPressed) || isMenuDown(kMenuRepeat)) return kDown;
  // Left and right jump by a page, so they are ignored when all rows fit in view. Up and down are
  // tested first and win when both are held.
  if (rowCount() <= kVisibleRows) return kNone;
  if (isMenuRight(kMenuPressed) || isMenuRight(kMenuRepeat)) return kRight;
  if (isMenuLeft(kMenuPressed) || isMenuLeft(kMenuRepeat)) return kLeft;
  return kNone;
}

void D2aRankingList::scrollInput() { scroll(inputDirection()); }

// Takes the row wanted at the top. With 20 rows, 12 rebuilds around 13, while 0 or less rebuilds
// around 0; the upper limit keeps the row inside the data.
void D2aRankingList::showFrom(std::int32_t firstRow) {
  // The pool is laid out around its cursor row, one row below the first in
  // view.
  rebuildFrom(firstRow <= 0 ? 0 : std::min(firstRow + 1, rowCount() - 1));
}

void D2aRankingList::scroll(std::int32_t direction) {
  const std::int32_t count = rowCount();
  // Input during a running move is dropped, not queued.
  if (direction == kNone || count <= kVisibleRows || list_.itemCount() == 0 || list_.isMoving()) return;
  const std::int32_t first = list_.firstVisibleId();
  // The largest first row that still fills the view: 20 entries with 8 in view would give 12.
  const std::int32_t lastFirst = count - kVisibleRows;
  switch (direction) {
    case kDown:
      if (first >= lastFirst) {
        // Past the last row: back to the top.
        playUiSound(kRankingListSoundCursor);
        showFrom(0);
        return;
      }
      // The move starts from the row above the last in view: the list
      // scrolls once the row after the one it reaches is out of view.
      list_.setCursorById(first + kVisibleRows - 2);
      list_.requestMove(D2aListScrollBase::kMoveDown);
      break;
    case kUp:
      if (first <= 0) {
        playUiSound(kRankingListSoundCursor);
        showFrom(lastFirst);
        return;
      }
      // The upward counterpart: the cursor starts one row below the first in view, so the move
      // reaches that first row and the list scrolls. The test above guarantees a row before it.
      list_.setCursorById(first + 1);
      list_.requestMove(D2aListScrollBase::kMoveUp);
      break;
    case kRight:
      playUiSound(kRankingListSoundCursor);
      // A page stops at the end before it wraps. With 20 rows and 8 in view, going right from 7
      // gives min(15, 12) = 12, and the next press returns to 0. Left mirrors this: from 5 it
      // stops at 0, then wraps to 12.
      showFrom(first >= lastFirst ? 0 : std::min(first + kVisibleRows, lastFirst));
      return;
    case kLeft:
      playUiSound(kRankingListSoundCursor);
      showFrom(first <= 0 ? lastFirst : std::max(first - kVisibleRows, 0));
      return;
    default:
      return;
  }
  // Only the single-row moves get here; the jumps return earlier because rebuildFrom has already
  // refreshed the rows.
  list_.refreshRows(rows_);
}

void D2aRankingList::update(float dt) {
  window_.update(dt);
  list_.update(dt);
  if (!barLayout_) return;
  if (rowCount() <= kVisibleRows) {
    // When everything fits, the bar gets a fixed position and a full page as its count, so it does
    // not depend on how few rows there are.
    bar_.setPosition(1, kVisibleRows);
  } else {
    bar_.setPosition(list_.firstVisibleId(), rowCount());
  }
  barLayout_->update(dt);
}

void D2aRankingList::draw() {
  list_.draw();
  if (barLayout_) barLayout_->draw();
}

void D2aRankingList::setAlpha(float alpha) {
  // alpha is a fraction: 0.5 sets the bar's colour channel to 127.5, while the list takes the
  // fraction as it is.
  if (barLayout_) barLayout_->setObjectColorChannelByHash(kRankingListRoot, 255.0f * alpha, 0, 0);
  list_.setItemsAlpha(alpha);
}

void D2aRankingList::openWindow() {
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  list_.setItemsDisplay(true);
  // Must follow setItemsDisplay, which shows all items; the refresh hides again those whose id has
  // no row.
  list_.refreshRows(rows_);
}

// Starts only the window's closing animation; the rows stay displayed until hideItems is called.
void D2aRankingList::closeWindow() { window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aRankingList::hideItems() { list_.setItemsDisplay(false); }

bool D2aRankingList::windowClosed() const { return !window_.isState(D2aObjSimpleInLoopOut2::kOut); }

}  // namespace vask
