/*
 * Drives a two-page record list whose twenty rows are separate layouts laid over the record part
 * of a main layout. The constructor creates the layouts, and load, called repeatedly, waits for
 * them and then binds the state objects and places the rows. After that, update advances the
 * animations and copies the record part's fade to the rows, and draw submits them. shownFirst_
 * picks which half of rows_ is on screen: showPage rewrites that half in place, while slidePage
 * fills the other half and swaps them. The state objects only borrow the layouts, which the list
 * owns and destroys.
 */
#include "game/ui/d2a_user_info_record_list.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kUserInfoRecordListDepthLayer = 8;
constexpr std::uint32_t kItem = ovn::crc32Constant("m_item_00");
constexpr std::uint32_t kFirst = ovn::crc32Constant("m_record_fraction_00");
constexpr std::uint32_t kSecond = ovn::crc32Constant("m_record_fraction_01");
constexpr std::uint32_t kSlash = ovn::crc32Constant("m_record_fraction_slash_00");
constexpr std::uint32_t kRecordMark = ovn::crc32Constant("m_record_00");
constexpr std::uint32_t kUserInfoRecordListRoot = ovn::crc32Constant("_root_");
constexpr std::uint32_t kPosInfo = ovn::crc32Constant("n_pos_info");
constexpr std::uint32_t kInfoAnim = ovn::crc32Constant("n_info_anim");
constexpr std::uint32_t kListSlide = ovn::crc32Constant("n_list_slide");
constexpr float kUserInfoRecordListWindowWidth = 1156.0f;
constexpr float kWindowHeight = 954.0f;

ovn::D2aTask* makeLayout(const char* file) {
  return ovn::memory::createTagged<ovn::D2aTask>("D2aUserInfoRecordList", ovn::memory::getHeap(0), file, 1);
}

// Character ids take precedence: label 30 is looked up as a character name and 31 as a text key,
// so a text key with an id from 1 to 30 cannot be shown through a row label.
bool isCharaLabel(std::uint32_t label) { return label >= 1 && label <= 30; }

}  // namespace

// ---- D2aRecordRowItem ----

D2aRecordRowItem::D2aRecordRowItem(ovn::D2aTask* task) : D2aObjStateTable(task) {
  if (task) task->setObjectVisibleByHash(kRecordMark, false, 0);
}

void D2aRecordRowItem::setState(std::int32_t state, bool reverse, bool force) {
  if (state < 0) return;
  D2aObjStateTable::setState(state, reverse, force);
}

void D2aRecordRowItem::setLabel(std::uint32_t label) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task_ || !texts) return;
  ovn::SimpleStringWide text;
  if (isCharaLabel(label)) {
    texts->getCharaNameLong(static_cast<std::int32_t>(label), text);
  } else {
    texts->getRawString(label, text);
  }
  // The text is written even when the lookup gave nothing, so a reused row does not keep the label
  // of its former entry.
  task_->setTextByHash(kItem, text.c_str() ? text.c_str() : u"");
}

void D2aRecordRowItem::setValueText(std::int32_t mode, const char16_t* text) {
  if (!task_) return;
  if (mode == 0) {
    task_->setTextByHash(kFirst, text ? text : u"");
    return;
  }
  // Any mode other than 0 lands here. With a null text the second value is only hidden, and its
  // old string stays in the layout until the next non-null one.
  const bool shown = text != nullptr;
  task_->setObjectVisibleByHash(kSlash, shown, 0);
  task_->setObjectVisibleByHash(kSecond, shown, 0);
  if (shown) task_->setTextByHash(kSecond, text);
}

// ---- D2aUserInfoRecordList ----

D2aUserInfoRecordList::D2aUserInfoRecordList() {
  layout_ = makeLayout(kLayoutFile);
  for (ovn::D2aTask*& row : rowLayouts_) row = makeLayout(kRowLayoutFile);
}

D2aUserInfoRecordList::~D2aUserInfoRecordList() {
  // The state objects point into the layouts: they go first.
  main_ = D2aObjSimpleInLoopOut2();
  info_ = D2aObjSimpleInLoopOut2();
  window_ = D2aListWindowFrame();
  for (D2aRecordRowItem& row : rows_) row = D2aRecordRowItem();
  for (ovn::D2aTask*& row : rowLayouts_) ovn::memory::destroyTagged(row);
  ovn::memory::destroyTagged(layout_);
}

// Each call advances at most one step, so even with everything ready the first two calls return
// false and the third runs setUp and returns true. Later calls return true without repeating the
// set-up.
bool D2aUserInfoRecordList::load() {
  switch (loadStep_) {
    case 1:
      if (!isD2aTreeLoaded(layout_)) return false;
      loadStep_ = 2;
      return false;
    case 2:
      for (ovn::D2aTask* row : rowLayouts_) {
        if (!isD2aTreeLoaded(row)) return false;
      }
      loadStep_ = 3;
      return false;
    case 3:
      setUp();
      loadStep_ = 4;
      return true;
    default:
      return true;
  }
}

namespace {
// A layout that failed holds no data: no part is bound to it.
ovn::D2aTask* usable(ovn::D2aTask* task) {
  return task && task->state() == ovn::D2aTask::kStateReady ? task : nullptr;
}
}  // namespace

void D2aUserInfoRecordList::setUp() {
  ovn::D2aTask* layout = usable(layout_);
  setD2aTreeDepth(layout, getUiDepth(kUserInfoRecordListDepthLayer));
  main_ = D2aObjSimpleInLoopOut2(layout);
  if (layout) {
    layout->setObjectVisible("com_l_btn_menu_00", false);
    layout->setObjectVisible("multi_g_setting_00", false);
  }
  ovn::D2aTask* info = usable(findD2aChild(layout, "multi_g_info_user_00", 0));
  info_ = D2aObjSimpleInLoopOut2(info);
  if (info) info->setObjectVisible("list_g_item_multi_info_user_00", true);
  ovn::D2aTask* window = usable(findD2aChild(info, "list_g_window_00", 0));
  if (window) {
    window_ = D2aListWindowFrame(window);
    window_.setCaptionText(u"");
    window_.setSize(kUserInfoRecordListWindowWidth, kWindowHeight, 1.0f);
  }
  for (std::int32_t i = 0; i < kRows; ++i) rows_[i] = D2aRecordRowItem(usable(rowLayouts_[i]));
  // Must come last: placement reads the task bound to main_ and skips rows that have no task yet.
  placeRows();
}

void D2aUserInfoRecordList::placeRows() {
  ovn::D2aTask* info = main_.task() ? findD2aChild(main_.task(), "multi_g_info_user_00", 0) : nullptr;
  float pos[5] = {};
  float anim[5] = {};
  float slide[5] = {};
  if (info) {
    // The current frame is applied first so that the transforms read below belong to it.
    info->applyCurrentFrame();
    info->getObjectTransform(kPosInfo, pos);
    info->getObjectTransform(kInfoAnim, anim);
    info->getObjectTransform(kListSlide, slide);
  }
  // Without the record part the arrays stay zero and the rows start at the origin.
  const float top = pos[1] + anim[1] + slide[1];
  for (std::int32_t i = 0; i < kRows; ++i) {
    D2aRecordRowItem& row = rows_[i];
    if (!row.task()) continue;
    // Rows of the two pages share positions: rows 3 and 13 both give 3 x 44 = 132 below top, so a
    // page change needs no new placement.
    row.setRootPosition(pos[0], static_cast<float>(i % kRowsPerPage) * kRowPitch + top);
    setD2aTreeDepth(row.task(), getUiDepth(kUserInfoRecordListDepthLayer));
    row.task()->setObjectVisibleByHash(kRecordMark, false, 0);
    const bool shown = i >= shownFirst_ && i < shownFirst_ + kRowsPerPage;
    if (shown) {
      row.setState(D2aRecordRowItem::kLoop, false, true);
    } else {
      row.setFrame(kHiddenFrame);
    }
  }
}

void D2aUserInfoRecordList::update(float dt) {
  if (layout_) layout_->update(dt);
  for (ovn::D2aTask* row : rowLayouts_) {
    if (row) row->update(dt);
  }
  for (D2aRecordRowItem& row : rows_) row.update(dt);
  main_.update(dt);
  info_.update(dt);
  window_.update(dt);
  ovn::D2aTask* info = findD2aChild(main_.task(), "multi_g_info_user_00", 0);
  if (!info) return;
  info->applyCurrentFrame();
  // Starts opaque, so the rows get 255 unless the object's colour is written over it; an alpha of
  // 0.5 gives 127.5.
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  info->getObjectColor(kInfoAnim, colour);
  const float alpha = colour[3] * 255.0f;
  // The rows are layouts of their own, outside the record part's tree, so its fade has to be
  // copied to them on each update.
  for (D2aRecordRowItem& row : rows_) {
    if (row.task()) row.task()->setObjectColorChannelByHash(kUserInfoRecordListRoot, alpha, 0, 0);
  }
}

void D2aUserInfoRecordList::draw() {
  if (layout_) layout_->draw();
  for (ovn::D2aTask* row : rowLayouts_) {
    if (row) row->draw();
  }
}

void D2aUserInfoRecordList::in() {
  main_.setState(0, false, true);
  info_.setState(0, false, true);
  window_.window().setState(0, false, true);
}

void D2aUserInfoRecordList::out() {
  main_.setState(2, false, true);
  info_.setState(2, false, true);
  window_.window().setState(2, false, true);
}

// This tests for running transitions, not visibility: a list that is in neither of these two
// states also gives true.
bool D2aUserInfoRecordList::isClosed() const { return !main_.isState(2) && !info_.isState(0); }

void D2aUserInfoRecordList::setCaption(std::uint32_t titleTextId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::SimpleStringWide caption;
  // Id 0 skips the lookup and clears the caption.
  if (texts && titleTextId != 0) texts->getRawString(titleTextId, caption);
  window_.setCaptionText(caption.c_str() ? caption.c_str() : u"");
}

// first must be 0 or 10 to stay inside rows_, and a non-null entries must point to at least ten
// entries.
void D2aUserInfoRecordList::fillRows(std::int32_t first, const UserInfoRecordEntry* entries) {
  for (std::int32_t i = 0; i < kRowsPerPage; ++i) {
    D2aRecordRowItem& row = rows_[first + i];
    const UserInfoRecordEntry* entry = entries ? &entries[i] : nullptr;
    const bool shown = entry && entry->label != 0;
    row.setDisplay(shown);
    if (!shown) continue;
    row.setLabel(entry->label);
    row.setValueText(0, entry->first.c_str());
    // Passing null also hides a slash and second value left by the row's previous entry.
    row.setValueText(1, entry->hasSecond ? entry->second.c_str() : nullptr);
  }
}

void D2aUserInfoRecordList::showPage(std::uint32_t titleTextId, const UserInfoRecordEntry* entries) {
  fillRows(shownFirst_, entries);
  setCaption(titleTextId);
}

void D2aUserInfoRecordList::slidePage(std::uint32_t titleTextId, const UserInfoRecordEntry* entries,
                                      std::int32_t direction) {
  const std::int32_t old = shownFirst_;
  // Flips between the halves: 10 - 0 = 10 and 10 - 10 = 0.
  const std::int32_t next = kRowsPerPage - shownFirst_;
  fillRows(next, entries);
  setCaption(titleTextId);
  // The swap takes effect at once, not when the slide ends, so a showPage call during the slide
  // writes to the incoming rows.
  shownFirst_ = next;
  const bool previous = direction < 0;
  const std::int32_t outState = previous ? D2aRecordRowItem::kOutToRight : D2aRecordRowItem::kOutToLeft;
  const std::int32_t inState = previous ? D2aRecordRowItem::kInFromLeft : D2aRecordRowItem::kInFromRight;
  for (std::int32_t i = 0; i < kRowsPerPage; ++i) {
    rows_[old + i].setState(outState, false, true);
    rows_[next + i].setState(inState, false, true);
  }
  window_.keyHelp(previous ? 0 : 1).setState(D2aObjLoopPushButton::kPressDown, false, true);
}

}  // namespace vask
