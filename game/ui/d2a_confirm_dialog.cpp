/*
 * Shows title and value rows in an animated window that the player can scroll and cancel.
 * D2aConfirmWindow drives the rest: its updateLoading() steps through layout, dialog and parts and
 * returns true when ready, while those of the dialog and the list return true while still loading.
 * setRows() copies the rows into the dialog, and they reach the widgets when open() calls
 * refresh(). update() advances the window's parts and reads input, but the list is moved, faded
 * and updated in draw(), so both have to run each frame.
 */
#include "game/ui/d2a_confirm_dialog.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr const char* kLinePart = "list_p_item_multi_rule_line_00";
constexpr const char* kOverlayPart = "multi_g_detail_rule_overlay_00";
constexpr const char* kDialogPart = "multi_g_dialog_rule";
// Counted once for each side of the page, so createItems() adds it twice.
constexpr std::int32_t kSpareRows = 2;
constexpr std::int32_t kConfirmDialogSoundCancel = 7;
constexpr float kScrollBarX = 1500.0f;
constexpr float kScrollBarY = 342.0f;

std::uint32_t confirmDialogNameIdOf(const char* name) { return ovn::crc32String(name); }

// Resolves a named reference object to the child task that stands behind it. A null task, an
// unknown name or an object of another type gives null, which callers pass on as an unbound part
// or test for.
ovn::D2aTask* confirmDialogChildOfReference(ovn::D2aTask* task, const char* name) {
  if (!task) return nullptr;
  const ovn::D2aCommon* reference = task->data().findObjectByHash(confirmDialogNameIdOf(name));
  if (!reference || reference->type != ovn::D2aCommon::kTypeReference) return nullptr;
  return task->findChildByObject(reference);
}

// Gives the x of the object's transform, entry 0 of the five values. The window reads it anew for
// each draw so that the rows follow the overlay's slide; a null task reads as 0.
float evaluatedX(ovn::D2aTask* task, const char* name) {
  if (!task) return 0.0f;
  float transform[5];
  task->getObjectTransform(confirmDialogNameIdOf(name), transform);
  return transform[0];
}

// The text of choice index of an item; empty outside its choices (a peer
// may send any index) or without the text database.
ovn::SimpleStringWide choiceText(const DialogOptionItem& item, std::int32_t index) {
  ovn::SimpleStringWide text;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || !item.choiceIds || index < 0 || index >= item.choiceCount) return text;
  texts->getString(item.choiceIds[index], text, false);
  return text;
}

}  // namespace

// ---- D2aObjLoopBlueYellow, D2aCustomDataListItem ----

const char* D2aObjLoopBlueYellow::labelName(std::int32_t state) const {
  return state == 0 ? "loop_blue" : state == 1 ? "loop_yellow" : "";
}

// Setting the same state again when its label ends is what keeps the line looping.
void D2aObjLoopBlueYellow::onFinished(std::int32_t state) { setState(state, false, true); }

const char* D2aCustomDataListItem::labelName(std::int32_t) const { return "loop"; }

void D2aCustomDataListItem::onFinished(std::int32_t state) { setState(state, false, true); }

void D2aCustomDataListItem::setItemState(std::int32_t) { setState(0, false, true); }

void D2aCustomDataListItem::onInitItem() {
  // When the layout has no such reference the line is bound to null, and the row still works
  // without it.
  line_ = D2aObjLoopBlueYellow(confirmDialogChildOfReference(task(), kLinePart));
  line_.setState(0, false, true);
}

// The line runs on a task of its own under the row, so its state has to be advanced separately
// from the row's.
void D2aCustomDataListItem::onUpdateItem(float dt) { line_.update(dt); }

// ---- D2aConfirmDialogList ----

bool D2aConfirmDialogList::updateLoading() {
  // Step 0 just uses up one call; step 1 waits for the base load and then prepares the widgets in
  // the same call.
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return true;
    case 1:
      if (D2aFrexibleListScroll::updateLoading()) return true;
      for (std::int32_t i = 0; i < itemCount(); ++i) {
        if (D2aListItemBase* item = getItem(i)) {
          // These ids are provisional, one per pool place (0 to 15 for a pool of 16); refresh()
          // renumbers them from the list's first id. The height comes from
          // D2aConfirmDialog::layout(), which therefore has to run before loading gets here.
          item->setId(i);
          item->setHeight(itemHeight_);
        }
      }
      loadStep_ = 2;
      return true;
    default:
      return false;
  }
}

void D2aConfirmDialogList::setItemLayer(D2aListItemBase* item) {
  if (item) setD2aTreeLayer(item->task(), itemLayer_);
}

void D2aConfirmDialogList::setItemDepth(D2aListItemBase* item) {
  if (!item) return;
  setD2aTreeDepth(item->task(), itemDepth_);
  // The depth is also stored in the item because moveTo() writes it to the root again on each
  // draw.
  static_cast<D2aFrexibleListItem*>(item)->setBaseDepth(itemDepth_);
}

void D2aConfirmDialogList::createItems(const char* layoutFile) {
  // The pool calls this function to wrap a row layout in its widget. fillItems() casts the items
  // back to D2aCustomDataListItem, so the type made here and that cast have to change together.
  createPool("D2aFlexibleListMenu::setItems", layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aCustomDataListItem>("D2aCustomDataListItem", ovn::memory::getHeap(0), layout);
  });
}

void D2aConfirmDialogList::fillItems(const ovn::SimpleVector<ConfirmRow>& rows) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    auto* item = static_cast<D2aCustomDataListItem*>(getItem(i));
    if (!item || !item->task()) continue;
    // The id is the index of the row to show, not the widget's place in the pool. With 8 rows and
    // 16 widgets numbered from 0, widgets 8 to 15 are hidden here.
    const std::int32_t id = item->id();
    if (id < 0 || static_cast<std::uint32_t>(id) >= rows.count()) {
      item->setDisplay(false);
      continue;
    }
    const ConfirmRow& row = rows[static_cast<std::uint32_t>(id)];
    ovn::SimpleStringWide title;
    texts->getString(row.titleId, title, false);
    item->task()->setText("m_item_00", title.c_str());
    item->task()->setText("m_setting_00", row.text.c_str());
    // The line's state 1 is yellow and 0 is blue, so any nonzero highlight gives yellow.
    item->line().setState(row.highlight ? 1 : 0, false, true);
    item->setDisplay(true);
  }
}

// ---- D2aConfirmDialog ----

D2aConfirmDialog::D2aConfirmDialog(ovn::D2aTask* task, std::int32_t rowsPerPage)
    : D2aObjSimpleLoop2(task), rowsPerPage_(rowsPerPage > 0 ? rowsPerPage : 1) {}

// The scroll bar object is reset first so that it no longer refers to the task destroyed on the
// next line. The dialog's own task is left to its owner.
D2aConfirmDialog::~D2aConfirmDialog() {
  scrollBar_ = ListScrollBar();
  if (scrollBarTask_) ovn::memory::destroyTagged(scrollBarTask_);
}

// Each call does at most one step, so loading takes several calls even when the files are ready at
// once. createItems() has to come first, since it decides whether a scroll bar is loaded and fills
// the pool that state 3 waits for.
bool D2aConfirmDialog::updateLoading() {
  switch (loadState_) {
    case 1:
      if (hasScrollBar_) {
        scrollBarTask_ = ovn::memory::createTagged<ovn::D2aTask>("D2aConfirmDialog::com_p_scrollbar_00.d2b",
                                                                 ovn::memory::getHeap(0), kScrollBarFile, 1);
        loadState_ = 2;
      } else {
        loadState_ = 3;
      }
      return true;
    case 2:
      if (isD2aTreeLoaded(scrollBarTask_)) loadState_ = 3;
      return true;
    case 3:
      if (!list_.updateLoading()) loadState_ = 4;
      return true;
    case 4:
      // This runs one call after the list has reported its load done, because preparing and
      // clipping work on the finished widgets.
      list_.prepareItems();
      list_.setupClipExclusions();
      list_.applyClip();
      loadState_ = 5;
      return true;
    default:
      // State 5 stays, so a further call would run onLoaded() again. The window avoids this by
      // moving to its own next state at the first false.
      onLoaded();
      return false;
  }
}

void D2aConfirmDialog::onLoaded() {
  setState(0, false, true);
  list_.setItemsDisplay(true);
  if (!scrollBarTask_) return;
  setD2aTreeLayer(scrollBarTask_, 30);
  setD2aTreeDepth(scrollBarTask_, getUiDepth(4));
  // The third argument picks the channel: 0 sets x and 1 sets y, which puts the bar at (1500,
  // 342).
  scrollBarTask_->setObjectPos("_root_", kScrollBarX, 0, 0);
  scrollBarTask_->setObjectPos("_root_", kScrollBarY, 1, 0);
  // Rows are normally set after loading, so the count is often still 0 here; update() hands over
  // the current count on each frame.
  scrollBar_ = ListScrollBar(scrollBarTask_, rowsPerPage_, static_cast<std::int32_t>(rows_.count()));
  scrollBar_.setSize(1.0f, 0.49f);
}

void D2aConfirmDialog::layout(float x, float y) {
  ovn::D2aTask* layout = task();
  // The row pitch is the difference in y between two marker objects of the layout, so the spacing
  // follows the layout data.
  const float pitch = d2aPosKey(layout, confirmDialogNameIdOf("n_vertical_00"), 1) -
                      d2aPosKey(layout, confirmDialogNameIdOf("n_vertical_01"), 1);
  if (rowsPerPage_ != kFullPage && layout && layout->data().findObjectByHash(confirmDialogNameIdOf("t_bg_00"))) {
    const float height = d2aPosKey(layout, confirmDialogNameIdOf("t_bg_00"), 3);
    // The background loses the height of the missing rows. With 6 rows per page and a pitch of 40
    // it becomes (12 - 6) * 40 = 240 shorter.
    layout->setObjectPos("t_bg_00", height - static_cast<float>(kFullPage - rowsPerPage_) * pitch, 3, 0);
    // The ratio comes to rows per page over 12, so 6 rows give 0.5. The test for a zero pitch
    // avoids dividing by zero and leaves the position as it is.
    const float scale = pitch != 0.0f ? static_cast<float>(rowsPerPage_) * pitch / (kFullPage * pitch) : 1.0f;
    scaleD2aObjectPosChannel(layout, confirmDialogNameIdOf("n_list_vertical"), scale, 1, 0);
  }
  // Read after the scaling above, because that may have moved "n_list_vertical" in y.
  const float x0 = d2aPosKey(layout, confirmDialogNameIdOf("n_list_vertical"), 0) + x;
  const float y0 = d2aPosKey(layout, confirmDialogNameIdOf("n_list_vertical"), 1) + y;
  list_.addColumnX(x0);
  list_.setFirstRowY(y0);
  list_.setItemHeight(pitch);
  // Rows are placed by their middle, so the view starts half a pitch before the first one. With y0
  // 100, pitch 40 and 6 rows it spans 80 to 320, which holds the rows at 100 to 300 whole.
  const float top = y0 - pitch * 0.5f;
  list_.setViewRange(top, top + static_cast<float>(rowsPerPage_) * pitch);
}

void D2aConfirmDialog::createItems(bool withScrollBar) {
  hasScrollBar_ = withScrollBar;
  list_.setColumns(1);
  list_.setRows(rowsPerPage_);
  // A full page of 12 takes 16 widgets with a scroll bar, so that rows entering and leaving the
  // page have a widget while the list moves. Without a bar 12 are enough.
  list_.setPoolSize(rowsPerPage_ + (withScrollBar ? 2 * kSpareRows : 0));
  // The old pool goes before a new one is made, so the dialog can be given items again.
  list_.releasePool();
  list_.createItems(kItemFile);
}

void D2aConfirmDialog::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  list_.update(dt);
  if (!scrollBarTask_) return;
  const auto count = static_cast<std::int32_t>(rows_.count());
  // The number of pages after the first: 12 rows on a page of 12 give 11 / 12 = 0, 13 rows give 1.
  // The constructor raises rowsPerPage_ to at least 1, so the division holds.
  const std::int32_t pages = count > 0 ? (count - 1) / rowsPerPage_ : 0;
  if (pages <= 0) {
    scrollBar_.setPosition(1, rowsPerPage_);
  } else {
    scrollBar_.setPosition(list_.firstVisibleId(), count);
  }
  scrollBarTask_->update(dt);
}

void D2aConfirmDialog::draw() {
  list_.draw();
  if (scrollBarTask_) scrollBarTask_->draw();
}

void D2aConfirmDialog::handleScroll() {
  const std::int32_t first = list_.firstVisibleId();
  if (isMenuUp(kMenuPressed) || isMenuUp(kMenuRepeat)) {
    // The list scrolls when its cursor leaves the page, so the cursor is first put on the page's
    // edge and one press moves the view by a row. The rows show no selection, so the jump is not
    // seen.
    list_.setCursorById(first);
    list_.requestMove(D2aListScrollBase::kMoveUp);
  } else if (isMenuDown(kMenuPressed) || isMenuDown(kMenuRepeat)) {
    // Past the last row nothing scrolls: the list finds no row below it.
    const std::int32_t last = first + rowsPerPage_ - 1;
    // With first 3 and 12 rows per page, last is 14, so at least 15 rows are needed for the
    // request to be made.
    if (last < static_cast<std::int32_t>(rows_.count())) {
      list_.setCursorById(last);
      list_.requestMove(D2aListScrollBase::kMoveDown);
    }
  }
}

void D2aConfirmDialog::setRows(const ConfirmRow* rows, std::uint32_t count) {
  if (!rows) count = 0;
  rows_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    rows_[i].titleId = rows[i].titleId;
    rows_[i].text = rows[i].text;
    rows_[i].highlight = rows[i].highlight;
  }
}

// Builds the rows in a local vector and hands them to setRows(), which copies them, so neither the
// record nor its strings are needed afterwards. The widgets keep their old content until
// refresh().
void D2aConfirmDialog::setRuleRecord(const RoomRuleRecord& record, const char16_t* caption) {
  constexpr std::int32_t kCapacity = 64;
  DialogOptionItem items[kCapacity];
  const std::int32_t count = dialog_services::optionPageItems(kRulePage, items, kCapacity);
  ovn::SimpleVector<ConfirmRow> rows;
  if (caption) {
    ConfirmRow row;
    row.titleId = ovn::crc32String(kCaptionTitleKey);
    row.text.assignCStr(caption);
    rows.push(row);
  }
  for (std::int32_t item = kFirstRuleItem; item <= kLastRuleItem; ++item) {
    // Item 40 has a meaning just for one choice of item 39, so its row is left out otherwise
    // instead of being shown empty.
    if (item == 40 && record.choice39 != kChoiceWithExtra) continue;
    const DialogOptionItem* entry = nullptr;
    // Searches by item id, so the rows follow the ids 37 to 42 whatever order the page lists them
    // in. The first match counts.
    for (std::int32_t i = 0; i < count && !entry; ++i) {
      if (items[i].itemId == item) entry = &items[i];
    }
    // An item that the option page does not offer gets no row, so the list can be shorter than the
    // range of ids.
    if (!entry) continue;
    ConfirmRow row;
    row.titleId = entry->titleId;
    switch (item) {
      case 37:
        row.text.assignCStr(record.ruleName);
        row.highlight = 1;
        break;
      case 38:
        row.text = choiceText(*entry, record.choice38);
        break;
      case 39:
        row.text = choiceText(*entry, record.choice39);
        // Yellow for each choice except the one with extra text; in that case the yellow goes to
        // item 40's row instead.
        row.highlight = record.choice39 != kChoiceWithExtra ? 1 : 0;
        break;
      case 40:
        row.text.assignCStr(record.extraText);
        row.highlight = 1;
        break;
      case 41:
        row.text = choiceText(*entry, record.choice41);
        break;
      // Within the loop's range this is item 42 alone. A higher kLastRuleItem would land here too
      // and show choice42 again.
      default:
        row.text = choiceText(*entry, record.choice42);
        row.highlight = 1;
        break;
    }
    rows.push(row);
  }
  setRows(rows.data(), rows.count());
}

void D2aConfirmDialog::refresh() {
  const auto count = static_cast<std::int32_t>(rows_.count());
  // The order matters: setup() takes the row count and the top position, the ids are numbered from
  // the resulting first id, fillItems() picks each row by that id, and layout and visibility come
  // last.
  list_.setup(count, 0);
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    if (D2aListItemBase* item = list_.getItem(i)) {
      item->setId(list_.firstId() + i);
      item->setHeight(list_.itemHeight());
    }
  }
  list_.fillItems(rows_);
  list_.layoutItems();
  list_.updateVisibility();
}

// Writes the roots directly on each draw, overriding x, depth and alpha set there before. Alpha is
// scaled from 0 to 1 up to 0 to 255, so 0.5 becomes 127.5. The scroll bar keeps its x and just
// fades.
void D2aConfirmDialog::moveTo(float x, float alpha) {
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    auto* item = static_cast<D2aFrexibleListItem*>(list_.getItem(i));
    if (!item || !item->task()) continue;
    item->task()->setObjectPos("_root_", x, 0, 0);
    item->task()->setObjectPos("_root_", item->baseDepth(), 4, 0);
    item->task()->setObjectColorChannel("_root_", alpha * 255.0f, 0);
  }
  if (scrollBarTask_) scrollBarTask_->setObjectColorChannel("_root_", alpha * 255.0f, 0);
}

// ---- D2aConfirmWindow ----

D2aConfirmWindow::D2aConfirmWindow(bool interactive)
    : ownsLayout_(true),
      loadState_(0),
      itemDepth_(getUiDepth(10) - 5000.0f),
      interactive_(interactive),
      alphaSourceId_(confirmDialogNameIdOf("n_confirm_rule_anim")),
      anchorId_(confirmDialogNameIdOf("n_rule")) {}

D2aConfirmWindow::D2aConfirmWindow(ovn::D2aTask* task, bool interactive, std::uint32_t alphaSourceId,
                                   std::uint32_t anchorId)
    : ownsLayout_(false),
      loadState_(1),
      itemDepth_(getUiDepth(10) - 5000.0f),
      interactive_(interactive),
      alphaSourceId_(alphaSourceId),
      anchorId_(anchorId),
      d2anime_(task) {}

// The dialog goes first and the parts are unbound next, because both refer to tasks inside the
// layout tree. The layout itself goes last, and a layout that was given is left to its owner.
D2aConfirmWindow::~D2aConfirmWindow() {
  if (dialog_) ovn::memory::destroyTagged(dialog_);
  windowPart_ = D2aObjSimpleInLoopOut2();
  overlayPart_ = D2aObjSimpleInLoopOut2();
  if (ownsLayout_ && d2anime_) ovn::memory::destroyTagged(d2anime_);
}

bool D2aConfirmWindow::updateLoading() {
  switch (loadState_) {
    case 0:
      d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aConfirmWindow::d2a_", ovn::memory::getHeap(0),
                                                         kLayoutFile, 1);
      loadState_ = 1;
      return false;
    case 1:
      // A window on a given task enters here, so it also waits until that tree is loaded.
      if (d2anime_ && isD2aTreeLoaded(d2anime_)) {
        createDialog();
        loadState_ = 2;
      }
      return false;
    case 2:
      if (dialog_ && !dialog_->updateLoading()) loadState_ = 3;
      return false;
    case 3:
      bindParts();
      loadState_ = 4;
      return false;
    default:
      return true;
  }
}

void D2aConfirmWindow::createDialog() {
  overlay_ = confirmDialogChildOfReference(d2anime_, kOverlayPart);
  if (!overlay_) return;
  dialog_ = ovn::memory::createTagged<D2aConfirmDialog>("D2aConfirmDialog", ovn::memory::getHeap(0),
                                                        confirmDialogChildOfReference(overlay_, kDialogPart),
                                                        D2aConfirmDialog::kFullPage);
  if (!dialog_) return;
  const std::uint32_t listId = confirmDialogNameIdOf("n_list");
  if (d2anime_->findObjectVarPos(anchorId_) && overlay_->findObjectVarPos(listId)) {
    // Kept for later, since draw() adds the overlay's animated x to it. The y adds the anchor of
    // the window and the list position of the overlay. When either object is missing the placement
    // is skipped and listX_ stays 0.
    listX_ = d2aPosKey(overlay_, listId, 0);
    dialog_->layout(listX_, d2aPosKey(d2anime_, anchorId_, 1) + d2aPosKey(overlay_, listId, 1));
  }
  // Set before the items are made, so that the list's layer and depth hooks use the window's
  // values and not the list's defaults.
  dialog_->list().setLayerAndDepth(itemLayer_, itemDepth_);
  dialog_->createItems(interactive_);
}

void D2aConfirmWindow::bindParts() {
  windowPart_ = D2aObjSimpleInLoopOut2(d2anime_);
  // Both parts are stopped on the first frame of "in", so the window rests in its starting pose
  // until open() plays it.
  windowPart_.D2aObjBase::stop();
  setD2aFrameToLabelStart(d2anime_, "in");
  setD2aTreeDepth(d2anime_, itemDepth_);
  overlayPart_ = D2aObjSimpleInLoopOut2(overlay_);
  overlayPart_.D2aObjBase::stop();
  setD2aFrameToLabelStart(overlay_, "in");
}

void D2aConfirmWindow::setCaptionPage(std::uint32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // The overlay is known once createDialog() has run. A text set earlier is dropped, not kept for
  // later.
  if (!texts || !overlay_) return;
  ovn::SimpleStringWide text;
  texts->getString(textId, text, false);
  overlay_->setText("m_caption_page_00", text.c_str());
}

void D2aConfirmWindow::setRuleRecord(const RoomRuleRecord& record, const char16_t* caption) {
  if (dialog_) dialog_->setRuleRecord(record, caption);
}

void D2aConfirmWindow::setRows(const ConfirmRow* rows, std::uint32_t count) {
  if (dialog_) dialog_->setRows(rows, count);
}

void D2aConfirmWindow::open() {
  // Clearing both flags lets the same window be opened again after a close, with the help bar
  // restored once more.
  closing_ = false;
  helpRestored_ = false;
  if (interactive_ && dialog_services::helpBarExists()) {
    dialog_services::showKeyHelp(1);
    dialog_services::setHelpBarDepths(-5000.0f, -5000.0f);
  }
  // The rows are put into the widgets before the animation starts, so they have to be set before
  // open(). Rows set while the window is open need a refresh() of the dialog.
  if (dialog_) dialog_->refresh();
  windowPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  overlayPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (useFilter_) dialog_services::startFilter(true, kFilterKind, itemDepth_, kFilterLayer);
}

void D2aConfirmWindow::restoreHelpBar() {
  if (applyPendingHelp_) dialog_services::applyHelpBarPending(3, true);
  dialog_services::resetHelpBarParts();
  // Marks the restore as done, so that isCloseFinished(), which may be polled many times, does not
  // repeat it.
  helpRestored_ = true;
}

void D2aConfirmWindow::close(bool restoreNow) {
  restoreNow_ = restoreNow;
  closing_ = true;
  windowPart_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  overlayPart_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (useFilter_) dialog_services::startFilter(false, kFilterKind, itemDepth_, kFilterLayer);
  if (restoreNow) restoreHelpBar();
}

bool D2aConfirmWindow::isOpenFinished() const {
  // This tests just for the in state, so it also holds while closing; update() adds isShown() and
  // closing_ for that reason.
  return !windowPart_.isState(D2aObjSimpleInLoopOut2::kIn) && !overlayPart_.isState(D2aObjSimpleInLoopOut2::kIn);
}

// The help bar comes back once per close: at once with restore-now, else
// when the out has ended.
bool D2aConfirmWindow::isCloseFinished() {
  // Only the out state counts as unfinished, so an open window resting in its loop also gets true
  // here, along with the alpha of 0 below. isClosedAfterClose() tests closing_ first and avoids
  // that.
  if (windowPart_.isState(D2aObjSimpleInLoopOut2::kOut) || overlayPart_.isState(D2aObjSimpleInLoopOut2::kOut)) {
    return false;
  }
  // After close(false) the help bar comes back here and nowhere else, so the window's user has to
  // keep polling until the out has ended.
  if (closing_ && !helpRestored_ && interactive_ && !restoreNow_ && dialog_services::helpBarExists()) restoreHelpBar();
  if (dialog_ && overlay_) dialog_->moveTo(evaluatedX(overlay_, "n_rule_anim") + listX_, 0.0f);
  return true;
}

bool D2aConfirmWindow::isShown() const {
  return windowPart_.isState(D2aObjSimpleInLoopOut2::kIn) || windowPart_.isState(D2aObjSimpleInLoopOut2::kLoop);
}

void D2aConfirmWindow::update(float dt) {
  if (!d2anime_) return;
  // A given layout is advanced and drawn by its owner; doing it here as well would run its
  // animation twice per frame.
  if (ownsLayout_) d2anime_->update(dt);
  windowPart_.update(dt);
  overlayPart_.update(dt);
  // Input only while open: not opening, not closing.
  if (!closing_ && isShown() && isOpenFinished()) handleInput();
}

void D2aConfirmWindow::handleInput() {
  if (!interactive_ || isAnyDialogOpen()) return;
  refuseUntakenPress();
  if (isMenuKeyTriggered(kMenuKeyCancel)) {
    playUiSound(kConfirmDialogSoundCancel);
    // The cancel leaves the help bar until the out has ended, and returns so that the same frame
    // does not scroll as well.
    close(false);
    return;
  }
  if (dialog_) dialog_->handleScroll();
}

void D2aConfirmWindow::draw(float dt) {
  if (ownsLayout_ && d2anime_) d2anime_->draw();
  if (dialog_ && overlay_) {
    float colour[4];
    // The overlay is found through d2anime_, so a non-null overlay_ means the layout exists too.
    // The rows and the scroll bar have layouts of their own, so the window's fade and slide are
    // carried over to them by hand.
    d2anime_->getObjectColor(alphaSourceId_, colour);
    dialog_->moveTo(evaluatedX(overlay_, "n_rule_anim") + listX_, colour[3]);
    // A scroll requested in handleInput() moves on here, not in update().
    dialog_->update(dt);
  }
  if (dialog_) dialog_->draw();
}

}  // namespace vask
