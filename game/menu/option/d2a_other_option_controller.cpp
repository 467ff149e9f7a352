/*
 * Runs the controller page as three lists shown one at a time in a shared list view, with a popup
 * for picking a button and a dialog for capturing a key. Values pass from the option record into
 * the model, from the model into list entries, and from there into the view's own copy; edits come
 * back through applyValues before they are stored. Decide and cancel mostly set a mode, a pending
 * list or a flag, and update carries out the change once the animation or dialog in between has
 * ended. Loading must have built the entries before the page is shown, because the entry indices
 * are found there.
 */
#include "game/menu/option/d2a_other_option_controller.h"

#include "engine/app/cpad.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

using T = KeyAssignTables;

constexpr std::int32_t kOtherOptionControllerLayer = 30;
constexpr std::int32_t kPopupDepthLevel = 5;
// The capture prompt, the refusal message and the reset question share this one slot, so the phase
// and result read from it belong to whichever was opened last.
constexpr std::int32_t kDialog = 0;
constexpr std::int32_t kOtherOptionControllerSoundSelect = 6;
constexpr std::int32_t kVibrationSlot = 1;

std::uint32_t otherOptionControllerIdOf(const char* name) { return ovn::crc32String(name); }

// The choice has two meanings: a pad row passes its button value, a keyboard row its own row
// number. Either way the entry gets exactly one choice, with text and flags left at their
// defaults.
OptionListEntry assignEntry(const KeyAssignRow& row, std::int32_t item, std::int32_t choice) {
  OptionListEntry e;
  e.title = T::rowTitleId(row.id, row.direction);
  e.info = otherOptionControllerIdOf(item == D2aOtherOptionController::kPadItem ? "SYS_MENU_9-3_INFO_4"
                                                                                : "SYS_MENU_9-3_INFO_5");
  e.keyHelp = otherOptionControllerIdOf("SYS_MENU_9-3_INFO_0_1");
  e.itemId = item;
  e.kind = 1;
  e.choiceIds.resize(1);
  e.choiceIds[0] = static_cast<std::uint32_t>(choice);
  e.choiceTexts.resize(1);
  e.choiceFlags.resize(1);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- base

bool OptionSubViewBase::stepLoad() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      if (loadStep()) loadState_ = 2;
      return false;
    case 2:
      mode_ = kModePage;
      loadState_ = 3;
      return false;
    default:
      return true;
  }
}

void OptionSubViewBase::dispatchInput() {
  // A view that is still opening, or that has a decided choice waiting to be applied, takes no
  // input.
  if (!active_) return;
  switch (mode_) {
    case kModePage: inputList(); break;
    case kModeAssignList: inputAssignList(); break;
    case kModePopup: inputPopup(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- popup

void D2aKeyAssignPopup::showChoices(const ovn::SimpleVector<std::int32_t>& candidates, std::int32_t current,
                                    std::uint32_t titleId) {
  fillChoices(candidates, current);
  setTitle(titleId);
  setState(kIn, false, true);
}

void D2aKeyAssignPopup::fillChoices(const ovn::SimpleVector<std::int32_t>& candidates, std::int32_t current) {
  // Candidates beyond the layout's rows are dropped. With 3 candidates, rows 0 to 2 are filled and
  // any row from index 3 on is hidden.
  const std::uint32_t count = candidates.count() < kItemCount ? candidates.count() : kItemCount;
  reset(count);
  for (std::uint32_t i = 0; i < itemCount(); ++i) {
    D2aOptionAssignItem& row = item(i);
    if (i >= count) {
      row.setDisplay(false);
      continue;
    }
    row.setDisplay(true);
    row.value_ = candidates[i];
    row.setName(T::buttonIcon(candidates[i]));
    row.setState(0, false, true);
    // If no candidate equals the current value, no row is checked and the cursor stays where reset
    // left it. If several are equal, each is checked and the last one holds the cursor.
    if (candidates[i] == current) {
      setCursor(i);
      setMarkedIndex(i);
      row.setState(1, false, true);
      row.checkBox().setState(1, false, true);
    } else {
      row.checkBox().setState(0, false, true);
    }
  }
}

void D2aKeyAssignPopup::setTitle(std::uint32_t titleId) {
  // Emptied first, so that without a text database the layout shows a blank title and not the one
  // from the previous popup.
  title_.assign(nullptr, 0);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(titleId, title_, false);
  }
  if (task_) task_->setText("m_name_act_00", title_.c_str() ? title_.c_str() : u"");
}

// Also serves as the retry after a refused key. The retry passes blockedKeys_ itself with copy
// false, which avoids assigning the vector to itself.
void D2aKeyAssignPopup::startKeyCapture(const ovn::SimpleVector<std::uint32_t>& blocked, bool copy) {
  // No buttons; its own cancel leaves the capture without a key.
  openMessageDialog(otherOptionControllerIdOf(kCaptureMessage), false, true, 0, false, kDialog);
  if (copy) blockedKeys_ = blocked;
  for (std::uint32_t i = 0; i < itemCount(); ++i) item(i).setDisplay(false);
  reset(0);
  // The decided flag and the key are cleared together, so a capture that ends by cancel cannot
  // hand on the result of an earlier one.
  clearDecided();
  capturedKey_ = 0;
  captureState_ = kOpening;
}

bool D2aKeyAssignPopup::isBlocked(std::int32_t code) const {
  // The comparison uses the low 16 bits of the key code, so the blocked list must hold codes in
  // that form; an entry with higher bits set would not match.
  const std::uint32_t marked = T::keyCode(static_cast<std::uint32_t>(code)) & 0xFFFF;
  for (std::uint32_t key : blockedKeys_) {
    if (key == marked) return true;
  }
  return false;
}

void D2aKeyAssignPopup::readCapturedKey() {
  // Keys count only while the prompt is fully open. Presses during its opening or closing
  // animation are ignored, so a key already taken is not replaced while the dialog closes.
  if (getDialogViewPhase(kDialog) != D2aCommonFrexibleDialog::kPhaseOpen) return;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return;
  const std::int32_t code = pad->pollAssignInput(1);
  // Escape alone is reported apart and ends nothing.
  if (code == ovn::CPAD::kPollNothing || code == ovn::CPAD::kPollEscape) return;
  // Refusal swaps the prompt for a message in the same slot. The capture is not over:
  // updateKeyCapture asks again once that message has closed.
  if (code == ovn::CPAD::kPollSeveral || code <= 0 || isBlocked(code)) {
    openMessageDialog(otherOptionControllerIdOf(kRefusedMessage), true, false, 0, false, kDialog);
    captureState_ = kRefused;
    return;
  }
  closeDialog(false, kDialog);
  capturedKey_ = code;
  // The state stays kWaiting here. It turns idle in updateKeyCapture when the dialog has gone, and
  // the owner applies the key at that point.
  markDecided();
}

// Ends by watching the dialogs, not the key: once none is open the state falls back to kIdle,
// whether a key was taken or the prompt was cancelled. The decided flag tells the two apart.
bool D2aKeyAssignPopup::updateKeyCapture() {
  switch (captureState_) {
    case kOpening:
      if (getDialogViewPhase(kDialog) == D2aCommonFrexibleDialog::kPhaseOpen) captureState_ = kWaiting;
      break;
    case kWaiting:
      readCapturedKey();
      break;
    case kRefused:
      if (getDialogViewPhase(kDialog) == D2aCommonFrexibleDialog::kPhaseClosed) {
        startKeyCapture(blockedKeys_, false);
        // Returns before the check below, which could otherwise see no open dialog yet and end the
        // capture that was just restarted.
        return true;
      }
      break;
    default:
      break;
  }
  const bool open = isAnyDialogOpen();
  if (!open) captureState_ = kIdle;
  return open;
}

std::int32_t D2aKeyAssignPopup::cursorValue() { return cursor() < itemCount() ? item(cursor()).value_ : 0; }

// ---------------------------------------------------------------- screen

D2aOtherOptionController::D2aOtherOptionController(D2aOptionMenuList* view) {
  list_.view = view;
  choices_.setGrowth(2.0f);
  blocked_.setGrowth(2.0f);
}

D2aOtherOptionController::~D2aOtherOptionController() {
  // The popup lets go of the layout before it goes.
  popup_ = D2aKeyAssignPopup();
  // The layout is created by the first load step, so it is still null if loading never began.
  if (layout_) ovn::memory::destroyTagged(layout_);
}

// Each stage waits for its own condition and takes at least one call. The entries and the popup
// are built last, when the layout tree and the view's rows are both loaded.
bool D2aOtherOptionController::loadStep() {
  switch (loadStep_) {
    case 0:
      layout_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
      loadStep_ = 1;
      return false;
    case 1:
      if (isD2aTreeLoaded(layout_)) loadStep_ = 2;
      return false;
    case 2: {
      D2aOptionMenuList* view = list_.view;
      // Without a list view there is nothing to wait for, so loading goes on.
      if (!view || (view->state() == D2aOptionMenuList::kReady && view->list().areItemsLoaded())) loadStep_ = 3;
      return false;
    }
    case 3:
      build();
      loadStep_ = 4;
      return false;
    default:
      return true;
  }
}

// Remembers where the items with editable values sit in the page list. An item the table lacks
// keeps index -1, and readers then fall back to its default. Pad and keyboard entries follow the
// model's row order, which lets a cursor row index the model directly.
void D2aOtherOptionController::buildEntries() {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) {
    table->buildPageList(list_.pageEntries, kPage);
  }
  for (std::uint32_t i = 0; i < list_.pageEntries.count(); ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i);
    switch (list_.pageEntries[i].itemId) {
      case 17: list_.index17 = index; break;
      case 20: list_.index20 = index; break;
      case 21: list_.index21 = index; break;
      case 22: list_.index22 = index; break;
      default: break;
    }
  }
  const auto& pad = model_.padRows();
  list_.padEntries.resize(pad.count());
  for (std::uint32_t i = 0; i < pad.count(); ++i) list_.padEntries[i] = assignEntry(pad[i], kPadItem, pad[i].value);
  const auto& keys = model_.keyRows();
  list_.keyEntries.resize(keys.count());
  for (std::uint32_t i = 0; i < keys.count(); ++i) {
    // The entry stores the row number and not the key, so a newly captured key needs no change to
    // the entry, just a refresh of the view.
    list_.keyEntries[i] = assignEntry(keys[i], kKeyItem, static_cast<std::int32_t>(i));
  }
}

void D2aOtherOptionController::build() {
  buildEntries();
  setD2aTreeLayerAndDepth(layout_, kOtherOptionControllerLayer, getUiDepth(kPopupDepthLevel));
  // The popup works on the layout, so it is made after the tree has loaded and must be released
  // before the layout is destroyed.
  popup_ = D2aKeyAssignPopup(layout_);
  popup_.stop();
}

void D2aOtherOptionController::writeItemsToEntries() {
  auto& entries = list_.pageEntries;
  auto set = [&](std::int32_t index, bool on) {
    // Switches are stored as choice numbers, with on as choice 0. A nonzero vibration setting
    // therefore becomes value 0, and a zero setting becomes value 1.
    if (index >= 0 && static_cast<std::uint32_t>(index) < entries.count()) entries[index].value = on ? 0 : 1;
  };
  const ControllerItems& items = model_.items();
  set(list_.index17, items.vibration != 0);
  set(list_.index20, items.item20 != 0);
  set(list_.index22, items.item22 != 0);
  if (list_.index21 >= 0 && static_cast<std::uint32_t>(list_.index21) < entries.count()) {
    entries[list_.index21].number = items.item21;
  }
}

void D2aOtherOptionController::writePadValues() {
  const auto& pad = model_.padRows();
  for (std::uint32_t i = 0; i < pad.count() && i < list_.padEntries.count(); ++i) {
    if (list_.padEntries[i].choiceIds.count() == 0) list_.padEntries[i].choiceIds.resize(1);
    list_.padEntries[i].choiceIds[0] = static_cast<std::uint32_t>(pad[i].value);
  }
}

// Reads the page entries and not the view, so edits still held by an open list must first be
// fetched with applyValues. A missing entry counts as on.
bool D2aOtherOptionController::isItemOn(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= list_.pageEntries.count()) return true;
  return list_.pageEntries[index].value == 0;
}

float D2aOtherOptionController::item21Value() const {
  if (list_.index21 < 0 || static_cast<std::uint32_t>(list_.index21) >= list_.pageEntries.count()) return 5.0f;
  return list_.pageEntries[list_.index21].number;
}

std::int32_t D2aOtherOptionController::cursorRow() const {
  return list_.view ? list_.view->list().cursorEntry() : -1;
}

// Looks the id up in the entries the view holds, not in shownList_, so during a change of lists it
// can still answer for the outgoing one.
std::int32_t D2aOtherOptionController::cursorItem() const {
  const D2aOptionMenuList* view = list_.view;
  const std::int32_t row = cursorRow();
  if (!view || row < 0 || static_cast<std::uint32_t>(row) >= view->entries().count()) return -1;
  return view->entries()[static_cast<std::uint32_t>(row)].itemId;
}

void D2aOtherOptionController::showList(const ovn::SimpleArray<OptionListEntry>& entries, std::int32_t row) {
  D2aOptionMenuList* view = list_.view;
  if (!view) return;
  view->setItems(entries);
  view->open(row);
  listOpening_ = 1;
  // The request is met by opening the list; left set, it would open the same list again after the
  // next close.
  list_.pending = ControllerOptionList::kNone;
}

void D2aOtherOptionController::closeList() {
  D2aOptionMenuList* view = list_.view;
  // Recorded before the view check and before shownList_ changes, because listUpdate uses it to
  // place the cursor on return to the page.
  closedList_ = shownList_;
  if (!view) return;
  // The page's edits are kept: the view's copy goes with the next list.
  if (shownList_ == ControllerOptionList::kPage) view->applyValues(list_.pageEntries);
  view->close();
}

// Copies the model into the entries before opening the list, so options have to be loaded before
// this call to be seen.
void D2aOtherOptionController::onShow() {
  resetDialogOpen_ = 0;
  writeItemsToEntries();
  writePadValues();
  shownList_ = ControllerOptionList::kPage;
  showList(list_.pageEntries, 0);
}

bool D2aOtherOptionController::finishShow() {
  if (list_.view && list_.view->isAnimating(0)) return false;
  // Input starts only when the opening animation is over.
  active_ = 1;
  return true;
}

void D2aOtherOptionController::onHide() {
  if (resetDialogOpen_) closeDialog(false, kDialog);
  active_ = 0;
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) vibration->stopAll();
}

bool D2aOtherOptionController::finishHide() {
  if (list_.view && list_.view->isAnimating(1)) return false;
  // Stopped a second time after the closing animation, so that a vibration begun since onHide does
  // not outlast the page.
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) vibration->stopAll();
  return true;
}

void D2aOtherOptionController::loadOptions(const ControllerOptionRecord& record) { model_.loadOptions(record); }

void D2aOtherOptionController::storeOptions(ControllerOptionRecord& record) {
  // Applied only while the page list is the one shown, since the values of a pad or keyboard list
  // do not belong to these entries. When another list is up, closeList has already saved the
  // page's edits.
  if (list_.view && shownList_ == ControllerOptionList::kPage && list_.view->isOpen()) {
    list_.view->applyValues(list_.pageEntries);
  }
  ControllerItems& items = model_.items();
  items.vibration = isItemOn(list_.index17) ? 1 : 0;
  items.item20 = isItemOn(list_.index20) ? 1 : 0;
  items.item21 = item21Value();
  items.item22 = isItemOn(list_.index22) ? 1 : 0;
  model_.storeOptions(record, items);
}

void D2aOtherOptionController::inputList() {
  if (list_.view) list_.view->updateInput();
}

void D2aOtherOptionController::inputAssignList() {
  if (list_.view) list_.view->updateInput();
}

void D2aOtherOptionController::inputPopup() {
  // Key capture has no cursor to move; it polls the pad itself from update.
  if (cursorItem() == kPadItem) popup_.updateCursor();
}

const ovn::SimpleArray<OptionListEntry>* D2aOtherOptionController::shownEntries() const {
  switch (shownList_) {
    case ControllerOptionList::kPadRows: return &list_.padEntries;
    case ControllerOptionList::kKeyRows: return &list_.keyEntries;
    default: return &list_.pageEntries;
  }
}

ovn::SimpleArray<OptionListEntry>* D2aOtherOptionController::shownEntries() {
  return const_cast<ovn::SimpleArray<OptionListEntry>*>(static_cast<const D2aOtherOptionController*>(this)->shownEntries());
}

// Overwrites the view's copy with the entries of the list now shown. Edits not yet fetched from
// the view are replaced, which is what a reset to defaults relies on.
void D2aOtherOptionController::refreshEntries(bool reset) {
  D2aOptionMenuList* view = list_.view;
  if (!view) return;
  const ovn::SimpleArray<OptionListEntry>& entries = *shownEntries();
  for (std::uint32_t i = 0; i < entries.count(); ++i) view->setEntry(entries[i], static_cast<std::int32_t>(i), true);
  view->refreshItems(reset);
}

void D2aOtherOptionController::openPadChoices() {
  const std::int32_t row = cursorRow();
  if (row < 0 || static_cast<std::uint32_t>(row) >= model_.padRows().count()) return;
  const KeyAssignRow& r = model_.padRows()[static_cast<std::uint32_t>(row)];
  // The same row supplies both the candidates and the current value, so the popup can open with
  // the assigned button checked.
  model_.collectPadChoices(r.id, r.value, choices_);
  popup_.showChoices(choices_, r.value, T::rowTitleId(r.id, r.direction));
  echoStep("options: controller pad choices (%u) for row %d", static_cast<unsigned>(choices_.count()), row);
}

void D2aOtherOptionController::openKeyCapture() {
  const std::int32_t row = cursorRow();
  if (row < 0 || static_cast<std::uint32_t>(row) >= model_.keyRows().count()) return;
  // The model gathers the keys this row may not take; the popup keeps its own copy because it
  // needs them again after a refusal.
  model_.collectBlockedKeys(static_cast<std::uint32_t>(row), blocked_);
  popup_.startKeyCapture(blocked_, true);
}

void D2aOtherOptionController::applyPadChoice() {
  const std::int32_t row = cursorRow();
  if (row < 0) return;
  model_.applyPadChoice(static_cast<std::uint32_t>(row), popup_.cursorValue());
  // Every pad row is rewritten, not just the one under the cursor, so any other row the model
  // changed along with it shows its new button too.
  writePadValues();
  refreshEntries(false);
  if (static_cast<std::uint32_t>(row) < model_.padRows().count()) {
    echoStep("options: controller pad row %d takes button %d", row,
             model_.padRows()[static_cast<std::uint32_t>(row)].value);
  }
}

void D2aOtherOptionController::applyCapturedKey() {
  const std::int32_t row = cursorRow();
  if (row < 0) return;
  model_.applyCapturedKey(static_cast<std::uint32_t>(row), popup_.capturedKey());
  refreshEntries(false);
}

// The order matters: the model takes the defaults, the entries copy the model, and the view copies
// the entries. The default set is 1 for US language and 0 otherwise.
void D2aOtherOptionController::resetToDefaults() {
  model_.resetToDefaults(isLanguageUs() ? 1 : 0);
  writePadValues();
  writeItemsToEntries();
  refreshEntries(true);
}

// Second half of a change of lists. closeList starts the closing animation and pending names the
// next list; that list opens here once the view is closed and its closing phase has finished.
void D2aOtherOptionController::listUpdate(float dt) {
  D2aOptionMenuList* view = list_.view;
  if (!view) return;
  view->update(dt);
  if (view->isOpen()) {
    // The rows show once "in" has played.
    if (listOpening_ && !view->isAnimating(0)) listOpening_ = 0;
    return;
  }
  if (list_.pending == ControllerOptionList::kNone || view->isPlayingPhase(1)) return;
  switch (list_.pending) {
    case ControllerOptionList::kPage:
      shownList_ = ControllerOptionList::kPage;
      // Coming back from the keyboard list puts the cursor on row 2, the third row, while a return
      // from the pad list starts at row 0. The number is tied to the order of the page's rows.
      showList(list_.pageEntries, closedList_ == ControllerOptionList::kKeyRows ? 2 : 0);
      echoStep("options: controller rows page");
      break;
    case ControllerOptionList::kPadRows:
      shownList_ = ControllerOptionList::kPadRows;
      showList(list_.padEntries, 0);
      echoStep("options: controller rows pad (%u)", static_cast<unsigned>(list_.padEntries.count()));
      break;
    case ControllerOptionList::kKeyRows:
      shownList_ = ControllerOptionList::kKeyRows;
      showList(list_.keyEntries, 0);
      echoStep("options: controller rows keys (%u)", static_cast<unsigned>(list_.keyEntries.count()));
      break;
    default:
      list_.pending = ControllerOptionList::kNone;
      break;
  }
}

// Fetching the values each frame and comparing before with after is how a change of the switch is
// noticed. Each change restarts the delay, so quick toggling gives one preview for the final
// setting. With dt 0.125 the timer runs 0.3, 0.175, 0.05, -0.075 and fires on the third frame,
// counting the frame of the change.
void D2aOtherOptionController::previewVibration(float dt) {
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  D2aOptionMenuList* view = list_.view;
  if (!vibration || !view || list_.index17 < 0 || shownList_ != ControllerOptionList::kPage || !view->isOpen()) return;
  if (view->isPlayingPhase(0) || view->isPlayingPhase(1)) return;
  const bool before = isItemOn(list_.index17);
  view->applyValues(list_.pageEntries);
  if (isItemOn(list_.index17) != before) list_.previewTimer = kPreviewDelay;
  // A timer at or below zero means idle, which keeps an expired delay from firing again.
  if (list_.previewTimer <= 0.0f) return;
  list_.previewTimer -= dt;
  if (list_.previewTimer > 0.0f) return;
  const bool on = isItemOn(list_.index17);
  // The new setting is put in force before the sample is requested, so the preview runs under the
  // switch the player just chose.
  vibration->setEnabled(on);
  if (on) {
    vibration->requestVibration(kVibrationSlot, otherOptionControllerIdOf("ATTACK_M"), false);
  } else {
    vibration->stopAll();
  }
}

void D2aOtherOptionController::update(float dt) {
  // An open dialog freezes the page, including the layout's animation. Popup mode is exempt
  // because key capture has to run while its own dialog is open.
  if (isAnyDialogOpen() && mode_ != kModePopup) return;
  if (layout_) layout_->update(dt);
  switch (mode_) {
    case kModePage:
      // Reached only after the reset question has closed, because of the check at the top. The
      // flag is cleared first so the answer is handled once.
      if (resetDialogOpen_) {
        resetDialogOpen_ = 0;
        if (getDialogResult(kDialog) == kDialogResultYes) {
          resetToDefaults();
          echoStep("options: controller reset to defaults");
        }
      } else {
        listUpdate(dt);
        previewVibration(dt);
      }
      break;
    case kModeAssignList:
      listUpdate(dt);
      break;
    case kModePopup: {
      popup_.update(dt);
      const std::int32_t item = cursorItem();
      if (item == kPadItem) {
        // onDecide just marks the choice and switches input off; the assignment happens here, and
        // input comes back with the return to the list.
        if (popup_.isDecided()) {
          applyPadChoice();
          popup_.setState(D2aKeyAssignPopup::kOut, false, true);
          active_ = 1;
          mode_ = kModeAssignList;
        }
      } else if (item == kKeyItem) {
        popup_.updateKeyCapture();
        // Idle covers both a taken key and a cancelled prompt. Only a decided one changes the
        // model; both lead back to the keyboard list.
        if (popup_.captureState() == D2aKeyAssignPopup::kIdle) {
          if (popup_.isDecided()) applyCapturedKey();
          active_ = 1;
          mode_ = kModeAssignList;
        }
      }
      break;
    }
    default:
      break;
  }
}

void D2aOtherOptionController::draw() {
  if (layout_) layout_->draw();
  if (list_.view) list_.view->draw();
}

void D2aOtherOptionController::onDecide() {
  const std::int32_t item = cursorItem();
  switch (mode_) {
    case kModePage:
      if (item == 16 || item == 18 || item == 19) {
        playUiSound(kOtherOptionControllerSoundSelect);
        // Items 16 and 18 both lead to the pad rows, and 19 to the keyboard rows. The request
        // outlives closeList and is served by listUpdate after the closing animation.
        list_.pending = item == 19 ? ControllerOptionList::kKeyRows : ControllerOptionList::kPadRows;
        closeList();
        mode_ = kModeAssignList;
      } else if (item == 23) {
        playUiSound(kOtherOptionControllerSoundSelect);
        resetDialogOpen_ = 1;
        openYesNoDialog(otherOptionControllerIdOf("SYS_MENU_9-3_dialog_mes_win"), true, 1, false, kDialog);
      }
      break;
    case kModeAssignList:
      // The mode changes as soon as the page list begins to close, so the view may still report a
      // page item here; such a press is ignored.
      if (item != kPadItem && item != kKeyItem) break;
      playUiSound(kOtherOptionControllerSoundSelect);
      if (item == kPadItem) {
        openPadChoices();
      } else {
        openKeyCapture();
      }
      mode_ = kModePopup;
      break;
    case kModePopup:
      if (item == kPadItem) {
        playUiSound(kOtherOptionControllerSoundSelect);
        popup_.decide();
        // Blocks cursor input until update has applied the choice, so the selected row cannot move
        // in between.
        active_ = 0;
      }
      break;
    default:
      break;
  }
}

// Steps back one level. In page mode it does nothing here, and leaving the keyboard list or the
// pad list reopens the page through the pending request.
void D2aOtherOptionController::onCancel() {
  switch (mode_) {
    case kModeAssignList:
      list_.pending = ControllerOptionList::kPage;
      closeList();
      mode_ = kModePage;
      break;
    case kModePopup:
      // Closes the pad popup without touching the model. A key capture is not cancelled from here,
      // as its dialog handles cancel and update notices that it closed.
      if (cursorItem() == kPadItem) {
        popup_.setState(D2aKeyAssignPopup::kOut, false, true);
        mode_ = kModeAssignList;
      }
      break;
    default:
      break;
  }
}

}  // namespace vask
