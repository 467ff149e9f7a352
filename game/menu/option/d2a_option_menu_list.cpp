/*
 * Runs the shared option list: it loads the layout, binds a small pool of row widgets to the
 * page's entries, and routes input and values between them. The menu list keeps an editable copy
 * of the entries plus a snapshot of their values, while the list scroll maps pool widgets to entry
 * indices. In a frame, input goes to the cursor row, its value is read back into the copy, the
 * cursor may then move, and recycled widgets are rebound. That order matters, because the
 * read-back also records which entry each widget showed before the move. Leaving a page either
 * hands the edited copy back or returns the snapshot.
 */
#include "game/menu/option/d2a_option_menu_list.h"

#include <string>
#include <string_view>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

// Set by createInstance and cleared before the view is destroyed, so getInstance answers null
// while the destructor runs.
D2aOptionMenuList* optionListInstance = nullptr;

constexpr std::int32_t kLayer = 30;
constexpr std::int32_t kDepthLevel = 10;
constexpr const char* kWindowPart = "list_g_window_checkbox_00";
constexpr const char* kScrollBarPart = "com_p_scrollbar_00";
constexpr float kItemOriginX = 112.0f;
constexpr float kItemOriginY = 194.0f;
constexpr float kViewTop = 194.0f;
constexpr float kViewBottom = 930.0f;
constexpr float kScrollBarTrack = 800.0f;
// Key frames of the "t_bg_00_anim" scale channel. Loading samples the first and last of them, and
// setRowCount rewrites all three.
constexpr std::int32_t kBgFrameTop = 25;
constexpr std::int32_t kBgFrameHold = 340;
constexpr std::int32_t kBgFrameEnd = 342;
constexpr std::int32_t kLevelCountItem = 0;

std::uint32_t idOf(const char* name) { return ovn::crc32String(name); }

bool hasObject(ovn::D2aTask* task, const char* name) {
  return task && task->data().findObjectByHash(idOf(name)) != nullptr;
}

// Null when the task or the object is missing, which callers must test. Here channel 1 serves as
// the vertical position and channel 3 as the vertical scale.
ovn::D2aKeyList<float>* posChannel(ovn::D2aTask* task, const char* name, std::int32_t channel) {
  if (!task) return nullptr;
  ovn::D2aVarPos* pos = task->findObjectVarPos(idOf(name));
  return pos ? &pos->channels[channel] : nullptr;
}

// The value of the tenths a float stands for: (value + 0.05) x 10,
// truncated, as the options store them.
// A value that is no number or lies beyond a million counts as 0 or the
// limit (the conversion of such a value has no result).
std::int32_t tenthsOf(float value) {
  // Only NaN differs from itself. For ordinary values, 0.34 gives 3.9 and so 3, while 0.36 gives
  // 4.1 and so 4.
  if (!(value == value)) return 0;
  const float scaled = (value + 0.05f) * 10.0f;
  if (scaled >= 1.0e7f) return 10000000;
  if (scaled <= -1.0e7f) return -10000000;
  return static_cast<std::int32_t>(scaled);
}

// A null buffer counts as empty text, so a string never assigned equals one assigned "".
bool sameText(const ovn::SimpleStringWide& a, const ovn::SimpleStringWide& b) {
  const char16_t* x = a.c_str();
  const char16_t* y = b.c_str();
  return std::u16string_view(x ? x : u"") == std::u16string_view(y ? y : u"");
}

}  // namespace

// ---- D2aOptionListScroll ----

D2aOptionListScroll::D2aOptionListScroll() { boundRows_.setGrowth(2.0f); }

D2aOptionListScroll::~D2aOptionListScroll() = default;

void D2aOptionListScroll::focusItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(D2aOptionListItem::kStateFocus);
}

void D2aOptionListScroll::unfocusItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(D2aOptionListItem::kStateLeave);
}

void D2aOptionListScroll::resetItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(D2aOptionListItem::kStateUnfocus);
}

void D2aOptionListScroll::onClipApplied(const ovn::ClipRect& clip) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    if (D2aOptionListItem* item = row(i)) item->setClip(clip);
  }
}

void D2aOptionListScroll::createItems(const char* layoutFile) {
  // Each pooled row starts as a button row without a value widget; bindItems later gives it the
  // kind of its entry.
  createPool(layoutFile, layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aOptionListItem>(kItemTag, ovn::memory::getHeap(0), layout,
                                                        D2aOptionListItem::kButtonRow);
  });
  // One slot per pool widget, which bindItems relies on when it writes boundRows_ by pool index.
  // The zeros are only placeholders until the first binding.
  boundRows_.clear();
  for (std::int32_t i = 0; i < itemCount(); ++i) boundRows_.push(0);
}

bool D2aOptionListScroll::areItemsLoaded() {
  // The loop goes on past a row that is still loading, so the rows load side by side rather than
  // one after another.
  bool all = true;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aOptionListItem* item = row(i);
    if (!item) continue;
    if (item->isLoaded()) {
      item->setPosition(getColumnX(0), false, 0.0f);
    } else {
      all = false;
    }
  }
  return all;
}

// The -1 for an index outside the pool matches no valid entry, so refreshVisibleItems would treat
// such a widget as needing a rebind.
std::int32_t D2aOptionListScroll::boundRow(std::int32_t poolIndex) const {
  return poolIndex >= 0 && static_cast<std::uint32_t>(poolIndex) < boundRows_.count()
             ? boundRows_[static_cast<std::uint32_t>(poolIndex)]
             : -1;
}

std::int32_t D2aOptionListScroll::topShownEntry() const { return getItemId(topIndex_); }

// Ids must be assigned before bindItems, which picks each row's entry by its id. With firstId_ 0
// and a pool of 10, the widgets get ids 0 to 9; for a page of 4 entries, bindItems leaves 4 to 9
// hidden.
void D2aOptionListScroll::jumpTo(const OptionEntryVector& entries, std::int32_t target) {
  const auto count = static_cast<std::int32_t>(entries.count());
  setup(count, target);
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    if (D2aListItemBase* item = getItem(i)) {
      item->setId(firstId_ + i);
      item->setHeight(itemHeight_);
    }
  }
  bindItems(entries);
  layoutItems();
  updateVisibility();
  resetValueWidgets();
  refreshItemStates();
  // Forced, because a new page may put the cursor on the same index as before while the help text
  // belongs to another entry.
  showCursorHelp(entries, true);
}

void D2aOptionListScroll::bindItems(const OptionEntryVector& entries) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aOptionListItem* item = row(i);
    if (!item) continue;
    // Hidden first and shown again only after a valid binding, so a widget whose id has no entry
    // cannot keep showing its former one.
    item->setDisplay(false);
    item->setHeight(itemHeight_);
    const std::int32_t entry = item->id();
    if (!isValidRow(entries, entry)) continue;
    const OptionListEntry& e = entries[static_cast<std::uint32_t>(entry)];
    item->setKind(e.kind, e.disabled != 0);
    item->setEntry(e);
    item->setDisplay(true);
    boundRows_[static_cast<std::uint32_t>(i)] = entry;
  }
}

// Compares each widget's id with the entry recorded at the last read-back. If widget 0 held entry
// 0 and a scroll gave it id 10, it is rebound to entry 10. boundRows_ is not updated here; the
// next readBackValues does that.
void D2aOptionListScroll::refreshVisibleItems(const OptionEntryVector& entries) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aOptionListItem* item = row(i);
    if (!item) continue;
    const std::int32_t entry = item->id();
    if (!isValidRow(entries, entry) || entry == boundRow(i)) continue;
    const OptionListEntry& e = entries[static_cast<std::uint32_t>(entry)];
    item->setKind(e.kind, e.disabled != 0);
    item->setEntry(e);
    item->setDisplay(true);
    // The cursor row is left out, since the unfocus state would take away its focus marking.
    if (i != cursor_) resetItem(item, entry);
  }
  showCursorHelp(entries, false);
}

// Must run before the cursor moves, while the cursor row is still the one that took the input.
// Only that row's value is copied, as forwardInput reaches no other row.
void D2aOptionListScroll::readBackValues(OptionEntryVector& entries) {
  for (std::int32_t i = 0; i < itemCount() && static_cast<std::uint32_t>(i) < boundRows_.count(); ++i) {
    boundRows_[static_cast<std::uint32_t>(i)] = getItemId(i);
  }
  D2aOptionListItem* item = cursorRow();
  if (!item) return;
  const std::int32_t entry = item->id();
  if (isValidRow(entries, entry)) item->getValue(entries[static_cast<std::uint32_t>(entry)]);
}

void D2aOptionListScroll::reapplyEntries(const OptionEntryVector& entries, bool reset) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aOptionListItem* item = row(i);
    if (item && isValidRow(entries, item->id())) item->setEntry(entries[static_cast<std::uint32_t>(item->id())]);
  }
  if (!reset) return;
  resetValueWidgets();
  refreshItemStates();
}

// Kind and disabled flag are always passed on, the values only with applyNow. Otherwise the row
// receives the new values when refreshItems or a rebind hands it the entry.
void D2aOptionListScroll::updateEntryWidgets(const OptionListEntry& entry, std::int32_t entryRow, bool applyNow) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aOptionListItem* item = row(i);
    if (!item || item->id() != entryRow || entryRow < 0 || entryRow >= total_) continue;
    if (applyNow) item->setEntry(entry);
    item->setKind(entry.kind, entry.disabled != 0);
  }
}

void D2aOptionListScroll::resetValueWidgets() {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    if (D2aOptionListItem* item = row(i)) item->resetValueWidget();
  }
}

void D2aOptionListScroll::forwardInput(bool sound) {
  if (D2aOptionListItem* item = cursorRow()) item->input(sound);
}

void D2aOptionListScroll::showCursorHelp(const OptionEntryVector& entries, bool force) {
  const std::int32_t entry = cursorEntry();
  if (!force && entry == helpEntry_) return;
  // Recorded even when the entry is not valid, so coming back to the earlier entry shows its help
  // again.
  helpEntry_ = entry;
  if (isValidRow(entries, entry)) showRowHelp(entries[static_cast<std::uint32_t>(entry)]);
}

void D2aOptionListScroll::showRowHelp(const OptionListEntry& entry) {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  // Without a text database this stays empty; the message is then cleared and the key help is
  // still set.
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance())
    texts->getString(entry.info, text, false);
  formatRowHelp(entry, text);
  help->setMessageText(text);
  help->setKeyHelpById(entry.keyHelp);
}

// With kind 4, "Levels: [level_count]" becomes "Levels: 4". Later occurrences of the tag stay, and
// a text without the tag is left untouched.
void D2aOptionListScroll::formatRowHelp(const OptionListEntry& entry, ovn::SimpleStringWide& text) {
  if (entry.itemId != kLevelCountItem || text.empty()) return;
  static constexpr char16_t kTag[] = u"[level_count]";
  constexpr std::size_t kTagLength = sizeof(kTag) / sizeof(kTag[0]) - 1;
  const std::u16string source(text.c_str());
  const std::size_t at = source.find(kTag);
  if (at == std::u16string::npos) return;
  std::u16string count;
  // std::to_string yields only ASCII digits and a sign, so widening each char gives valid UTF-16.
  for (const char c : std::to_string(entry.kind)) count.push_back(static_cast<char16_t>(c));
  const std::u16string replaced = source.substr(0, at) + count + source.substr(at + kTagLength);
  text.assign(replaced.c_str(), replaced.size());
}

// ---- D2aOptionMenuList ----

namespace {
// The menu tasks holding the view (createInstance calls not yet matched by
// destroyInstance).
std::int32_t owners = 0;
}  // namespace

// Each call that returns a view adds one holder and needs one destroyInstance. The count restarts
// at 0 whenever a new view is made.
D2aOptionMenuList* D2aOptionMenuList::createInstance() {
  if (!optionListInstance) {
    optionListInstance = ovn::memory::createTagged<D2aOptionMenuList>(kInstanceTag, ovn::memory::getHeap(0));
    owners = 0;
  }
  if (optionListInstance) ++owners;
  return optionListInstance;
}

void D2aOptionMenuList::destroyInstance() {
  // With two holders, the first call lowers the count to 1 and returns; the second reaches 0 and
  // frees the view. A call without a view does nothing.
  if (!optionListInstance || --owners > 0) return;
  owners = 0;
  D2aOptionMenuList* list = optionListInstance;
  optionListInstance = nullptr;
  ovn::memory::destroyTagged(list);
}

D2aOptionMenuList* D2aOptionMenuList::getInstance() { return optionListInstance; }

D2aOptionMenuList::D2aOptionMenuList() {
  entries_.setGrowth(2.0f);
  snapshot_.setGrowth(2.0f);
  layout_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutFile, ovn::memory::getHeap(0), kLayoutFile, 1);
}

D2aOptionMenuList::~D2aOptionMenuList() {
  if (optionListInstance == this) optionListInstance = nullptr;
  // The state objects and the list let go of their layouts before the
  // window's layout goes.
  inOut_ = D2aObjSimpleInOut();
  window_ = D2aObjSimpleInLoopOut2();
  scrollBar_ = ListScrollBar();
  list_.releasePool();
  if (layout_) ovn::memory::destroyTagged(layout_);
}

// To be called repeatedly until it answers false. States 2, 4 and 5 may wait over several calls;
// the others finish in one, and each call handles a single state.
bool D2aOptionMenuList::updateLoading() {
  switch (state_) {
    case 1:
      // Without a layout there is nothing to wait for, so the view is ready at once and this very
      // call answers false.
      state_ = layout_ ? 2 : kReady;
      return state_ != kReady;
    case 2:
      if (isD2aTreeLoaded(layout_)) state_ = 3;
      return true;
    case 3:
      layout_->applyCurrentFrame();
      layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
      setD2aTreeLayerAndDepth(layout_, kLayer, getUiDepth(kDepthLevel));
      // Measured before setRowCount rewrites these keys, since it computes from the untouched full
      // size. A scale of 800 at the top frame and 780 at the end frame gives a drop of 20.
      if (ovn::D2aKeyList<float>* scale = posChannel(layout_, "t_bg_00_anim", 3)) {
        bgScaleY_ = scale->evaluate(static_cast<float>(kBgFrameTop));
        bgScaleDrop_ = bgScaleY_ - scale->evaluate(static_cast<float>(kBgFrameEnd));
      }
      inOut_ = D2aObjSimpleInOut(layout_);
      build();
      state_ = 4;
      return true;
    case 4:
      if (!list_.updateLoading()) state_ = 5;
      return true;
    case 5: {
      if (!list_.areItemsLoaded()) return true;
      list_.prepareItems();
      ovn::D2aTask* window = window_.task();
      // The row pitch is the vertical distance between two marker objects: markers at y 0 and 92
      // give 92. It must be set before jumpTo, which copies the height to every row.
      const float pitch = d2aPosKey(window, idOf("n_vertical_01"), 1) - d2aPosKey(window, idOf("n_vertical_00"), 1);
      list_.setItemHeight(pitch);
      list_.setupClipExclusions();
      list_.applyClip();
      list_.jumpTo(entries_, 0);
      // jumpTo displays the rows it binds, so they are hidden again until the page opens.
      list_.setItemsDisplay(false);
      state_ = 6;
      return true;
    }
    case 6:
      if (ovn::D2aTask* bar = findD2aChild(window_.task(), kScrollBarPart, 0)) {
        scrollBar_ = ListScrollBar(bar, kPageRows, static_cast<std::int32_t>(entries_.count()));
        // Share of the track covered by the visible rows: a pitch of 92 gives 92 x 8 / 800 = 0.92.
        scrollBar_.setSize(1.0f, rowPitch() * static_cast<float>(kPageRows) / kScrollBarTrack);
      }
      state_ = kReady;
      return true;
    default:
      return false;
  }
}

// Row count, column count and pool size are set before createItems builds the pool from them. The
// pool holds 10 widgets for 8 visible rows.
void D2aOptionMenuList::build() {
  list_.setRows(kPageRows);
  list_.setColumns(1);
  list_.setPoolSize(kWidgetCount);
  window_ = D2aObjSimpleInLoopOut2(findD2aChild(layout_, kWindowPart, 0));
  ovn::D2aTask* window = window_.task();
  if (hasObject(window, "n_attach_item_vertical")) {
    list_.clearColumnX();
    list_.addColumnX(d2aPosKey(window, idOf("n_attach_item_vertical"), 0) + kItemOriginX);
    list_.setFirstRowY(d2aPosKey(window, idOf("n_attach_item_vertical"), 1) + kItemOriginY);
  }
  list_.setViewRange(kViewTop, kViewBottom);
  list_.createItems(kRowFile);
  FlexibleListRecords records;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) records.push(FlexibleListItemData{});
  list_.setRecords(records);
}

void D2aOptionMenuList::setItems(const OptionEntries& entries) {
  changed_ = 0;
  const std::uint32_t count = entries.count();
  entries_.resize(count);
  snapshot_.resize(count);
  // Values are not pushed to row widgets here; the jumpTo in open binds them. The snapshot is then
  // taken from the finished copy.
  for (std::uint32_t i = 0; i < count; ++i) setEntry(entries[i], static_cast<std::int32_t>(i), false);
  for (std::uint32_t i = 0; i < count; ++i) {
    snapshot_[i].value = entries_[i].value;
    snapshot_[i].text = entries_[i].text;
    snapshot_[i].number = entries_[i].number;
  }
}

void D2aOptionMenuList::open(std::int32_t row) {
  inOut_.setState(D2aObjSimpleInOut::kIn, false, true);
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  list_.jumpTo(entries_, row);
  open_ = 1;
}

void D2aOptionMenuList::close() {
  inOut_.setState(D2aObjSimpleInOut::kOut, false, true);
  window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  open_ = 0;
  list_.setItemsDisplay(false);
}

// Displaying the list shows all pool widgets, so those without an entry are hidden again: with 4
// entries and ids 0 to 9, ids 4 to 9 disappear.
void D2aOptionMenuList::showItems() {
  list_.setItemsDisplay(true);
  // Rows past the entries stay hidden.
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    D2aOptionListItem* item = list_.row(i);
    if (item && (item->id() < 0 || item->id() >= static_cast<std::int32_t>(entries_.count()))) item->setDisplay(false);
  }
}

// More than a test: once the phase is over, each call does its closing work, even without a layout
// task. Phase 1 undoes the background size a shorter page had set.
bool D2aOptionMenuList::isAnimating(std::int32_t phase) {
  if (inOut_.task() && inOut_.isState(phase)) return true;
  if (phase == 0 && open_) showItems();
  if (phase == 1) setRowCount(kPageRows);
  return false;
}

void D2aOptionMenuList::updateInput() {
  // Taken before any move, as the wrap below needs to know whether the cursor stood on an entry.
  const std::int32_t before = list_.cursorEntry();
  list_.forwardInput(soundOnChange_ != 0);
  std::int32_t direction = 0;
  if (entries_.count() > 1) {
    if (isMenuDown(kMenuRepeat)) {
      direction = D2aListScrollBase::kMoveDown;
    } else if (isMenuUp(kMenuRepeat)) {
      direction = D2aListScrollBase::kMoveUp;
    }
  }
  // Stores the value of the row being left; after requestMove the cursor may stand on another row.
  list_.readBackValues(entries_);
  if (direction != 0) {
    list_.clearEdge();
    list_.requestMove(direction);
    if (list_.isEdgeReached()) {
      list_.clearEdge();
      const std::int32_t last = static_cast<std::int32_t>(entries_.count()) - 1;
      // Wraps at the ends. With 12 entries, down from entry 11 goes to 0 and up from 0 goes to 11;
      // without a previous cursor entry the list starts at 0.
      list_.jumpTo(entries_, direction == D2aListScrollBase::kMoveDown || before < 0 ? 0 : last);
      showItems();
    }
  }
  list_.refreshVisibleItems(entries_);
}

void D2aOptionMenuList::update(float dt) {
  inOut_.update(dt);
  window_.update(dt);
  if (!inOut_.isState(D2aObjSimpleInOut::kIn) && open_) showItems();
  if (layout_) layout_->update(dt);
  list_.update(dt);
  if (entries_.count() > 0) {
    scrollBar_.setPosition(list_.topShownEntry(), static_cast<std::int32_t>(entries_.count()));
  } else {
    // An empty page gets a fixed position, so the bar is never given a count of 0.
    scrollBar_.setPosition(1, kPageRows);
  }
}

void D2aOptionMenuList::draw() {
  if (layout_) layout_->draw();
  list_.draw();
}

OptionEntries& D2aOptionMenuList::applyValues(OptionEntries& entries) {
  changed_ = 0;
  // Picks up an edit of the cursor row made since the last updateInput, which would otherwise be
  // lost on leaving.
  list_.readBackValues(entries_);
  // Only the indices both hold: a page that grew or shrank since setItems
  // keeps its other entries as they are.
  std::uint32_t count = entries.count() < entries_.count() ? entries.count() : entries_.count();
  if (snapshot_.count() < count) count = snapshot_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const OptionListEntry& mine = entries_[i];
    const OptionItemValue& before = snapshot_[i];
    // Numbers are compared as tenths: 0.5 changed to 0.54 stays 5 and counts as unchanged, while
    // 0.56 becomes 6. The caller gets the rounded number in either case.
    const std::int32_t tenths = tenthsOf(mine.number);
    if (mine.value != before.value || !sameText(mine.text, before.text) || tenths != tenthsOf(before.number))
      changed_ = 1;
    entries[i].value = mine.value;
    entries[i].text = mine.text;
    entries[i].number = static_cast<float>(tenths) / 10.0f;
  }
  return entries;
}

// Writes only to the caller's entries. The view's own copy keeps its edits until the next
// setItems.
void D2aOptionMenuList::restoreValues(OptionEntries& entries) const {
  const std::uint32_t count = entries.count() < snapshot_.count() ? entries.count() : snapshot_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i].value = snapshot_[i].value;
    entries[i].text = snapshot_[i].text;
    entries[i].number = snapshot_[i].number;
  }
}

void D2aOptionMenuList::setEntry(const OptionListEntry& entry, std::int32_t index, bool applyNow) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return;
  entries_[static_cast<std::uint32_t>(index)] = entry;
  // Until loading is done only the copy changes; the rows take their entries from it when jumpTo
  // binds them.
  if (state_ == kReady) list_.updateEntryWidgets(entry, index, applyNow);
}

void D2aOptionMenuList::refreshItems(bool reset) { list_.reapplyEntries(entries_, reset); }

// With a full scale of 800, pitch 92 and drop 20, 5 rows give 800 - 3 x 92 = 524 and an end key of
// 524 - 20 / 3, about 517.3. The y position moves by half the change, here -138.
void D2aOptionMenuList::setRowCount(std::int32_t rows) {
  ovn::D2aKeyList<float>* scale = posChannel(layout_, "t_bg_00_anim", 3);
  ovn::D2aKeyList<float>* y = posChannel(layout_, "t_bg_00_anim", 1);
  if (!scale || !y) return;
  if (rows < 1) rows = 1;
  if (rows > kPageRows) rows = kPageRows;
  // The current scale, not the full one, so the shift is relative: repeating the same row count
  // moves nothing, and going back to 8 rows reverses the shift.
  const float before = scale->evaluate(static_cast<float>(kBgFrameTop));
  const float c = bgScaleY_ - static_cast<float>(kPageRows - rows) * rowPitch();
  scale->setValue(kBgFrameTop, c);
  scale->setValue(kBgFrameHold, c);
  scale->setValue(kBgFrameEnd,
                  rows == kPageRows ? c - bgScaleDrop_ : c - bgScaleDrop_ / static_cast<float>(kPageRows - rows));
  y->setValue(0, y->evaluate(0.0f) + (c - before) * 0.5f);
}

// Stricter than applyValues: 0.5 against 0.54 counts as changed here. An index outside the
// snapshot answers false.
bool D2aOptionMenuList::isValueChanged(std::int32_t index, const OptionListEntry& value) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= snapshot_.count()) return false;
  const OptionItemValue& before = snapshot_[static_cast<std::uint32_t>(index)];
  return value.value != before.value || !sameText(value.text, before.text) || value.number != before.number;
}

}  // namespace vask
