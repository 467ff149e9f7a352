/*
 * Up to three modal dialogs are built row by row, opened, run and polled here. Callers reset an
 * instance, add text and button rows, each of which adds to the window height, and then open it,
 * which turns the rows into screen positions. From there execute() drives state_: 3 while opening,
 * 2 while answering, 1 while closing, 0 when closed. The result is -1 while there is no answer, 0
 * for the cancel key and the button's column plus one for a decision; a dialog that closes through
 * execute() also posts it as a message. The free functions reach the instances by index.
 */
#include "game/ui/common_dialog.h"

#include <cstdio>
#include <initializer_list>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/ui/d2a_rule_detail_panel.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr float kScreenHeight = 1080.0f;
constexpr float kScreenMiddle = 540.0f;
constexpr float kScreenCentreX = 960.0f;
constexpr float kSpacerHeight = 90.0f;
// Distance from the screen's lower edge to the window's, used by dialogs that have the bottom
// spacer.
constexpr float kBottomSpacerAnchor = 530.0f;
constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kSoundSelectMenu = 4;
constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundCancel = 7;
constexpr std::int32_t kMenuKeyAltCancel = 13;
// D2AScrollInfo::kRestoreKeyHelp | kRestoreMessage.
constexpr std::uint32_t kHelpBarRestoreMask = 3;

const char* const kDialogInstanceName[CommonFrexibleDialog::kInstanceCount] = {"Dialog Default", "Dialog Extra",
                                                                             "Dialog Multi"};

// createInstance fills a slot and the destructor empties it, so a lookup after the dialog is gone
// gives null and not a dangling pointer.
CommonFrexibleDialog* instances[CommonFrexibleDialog::kInstanceCount] = {};
DialogAnsweringHook answeringHook = nullptr;

bool validIndex(std::int32_t index) { return index >= 0 && index < CommonFrexibleDialog::kInstanceCount; }

// The instance of an index when it has its view; the building and opening
// calls do nothing otherwise.
CommonFrexibleDialog* withView(std::int32_t index) {
  if (!validIndex(index) || !instances[index] || !instances[index]->getView()) return nullptr;
  return instances[index];
}

// A cursor held to the view's enabled columns (0 without any), so that a
// decided result always names a button.
std::int32_t heldCursor(const D2aCommonFrexibleDialog& view, std::int32_t cursor) {
  // With three columns last is 2: a cursor of 5 becomes 2 and one of -1 becomes 0.
  const std::int32_t last = view.columnCount() - 1;
  return cursor < 0 || last < 0 ? 0 : cursor > last ? last : cursor;
}

// The instance, reported when missing.
CommonFrexibleDialog* checked(std::int32_t index) {
  // Unlike withView this accepts an instance whose view is missing, so callers that touch the view
  // test it themselves.
  return checkDialogExists(index, true) ? instances[index] : nullptr;
}

}  // namespace

// An index that already has its instance returns that one and ignores parent. With a null parent
// nothing is created and the call is a plain lookup.
CommonFrexibleDialog* CommonFrexibleDialog::createInstance(ovn::TaskBase* parent, std::int32_t index) {
  if (!validIndex(index)) return nullptr;
  if (!instances[index] && parent) {
    instances[index] = new ("CommonFrexibleDialog::instance__") CommonFrexibleDialog(parent, index);
  }
  return instances[index];
}

CommonFrexibleDialog* CommonFrexibleDialog::getInstance(std::int32_t index) {
  return validIndex(index) ? instances[index] : nullptr;
}

CommonFrexibleDialog::CommonFrexibleDialog(ovn::TaskBase* parent, std::int32_t index)
    : TaskBase(parent, "CommonFrexibleDialog", 0, 0),
      index_(index),
      subscription_(kCloseMessageCategory, [](const message::messageData&) {}) {
  view_ = new ("CommonFrexibleDialog::d2aCommonDialog_") D2aCommonFrexibleDialog(this, kLayoutFile);
}

CommonFrexibleDialog::~CommonFrexibleDialog() {
  // The slot is cleared only when it holds this object, so that destroying another instance of the
  // same index leaves the registered one in place.
  if (instances[index_] == this) instances[index_] = nullptr;
}

// Answers false until the view is active, then reads the layout metrics once. Rows have to be
// added after that, because addRow() measures them with these metrics.
bool CommonFrexibleDialog::query() {
  if (!view_) return true;
  if (!view_->isActive()) return false;
  if (!metricsRead_) {
    view_->getLayoutMetrics(metrics_);
    metricsRead_ = true;
  }
  return true;
}

// The options are 256 bits in 32-bit words: bit 40 is bit 8 of word 1. A higher number is ignored,
// which keeps the index inside the array.
void CommonFrexibleDialog::setOption(std::uint32_t bit, bool on) {
  if (bit >= 256) return;
  const std::uint32_t mask = 1u << (bit % 32);
  if (on) {
    options_[bit / 32] |= mask;
  } else {
    options_[bit / 32] &= ~mask;
  }
}

// The height is summed as rows arrive, without the window's borders; open() adds those. The order
// of the calls is the order of the rows from top to bottom.
void CommonFrexibleDialog::addRow(std::int32_t kind, std::uint32_t count) {
  if (rows_.capacity() == 0) rows_.reserve(8);
  rows_.push(DialogRow{kind, count});
  ++rowCount_;
  totalHeight_ += rowHeight(kind, count);
}

// Only the contents are dropped. State, result and cursor stay, so a dialog that still stands is
// recognised as such by the next open().
void CommonFrexibleDialog::clearRows() {
  rows_.clear();
  rowCount_ = 0;
  totalHeight_ = 0.0f;
  bottomAnchor_ = 0.0f;
  // A dialog built anew from text names no message id of the one before.
  messageId_ = 0;
  if (view_) {
    view_->setColumnCount(0);
    // The dress panel belongs to a dress row: without one it stays hidden.
    view_->setDressShown(false);
  }
}

float CommonFrexibleDialog::rowHeight(std::int32_t kind, std::uint32_t count) const {
  const FrexibleDialogMetrics& m = metrics_;
  const float n = static_cast<float>(count);
  switch (kind) {
    case kRowMessage: {
      // An empty message still takes the room of one line. There is one gap fewer than lines: with
      // a line height of 40 and a gap of 10, three lines take 120 + 20 before insets and margin.
      const float lines = count < 1 ? 1.0f : n;
      return lines * m.noteLineHeight + m.noteTopInset + (lines - 1.0f) * m.noteLineGap + m.noteBottomInset +
             m.itemMargin;
    }
    case kRowSubMessage:
      // The margin that a message row adds below itself is taken off again here, so a sub-message
      // directly after a message closes up to it. rowAnchor() moves the text up by the same
      // amount.
      return n * m.itemLineHeight + m.itemInset - m.itemMargin;
    case kRowButtons:
      return n * m.buttonPitch + m.buttonUpperMargin + m.buttonLowerMargin;
    case kRowRule:
      return m.ruleUpperMargin + m.ruleHeight;
    case kRowSpacer:
      return kSpacerHeight;
    case kRowCustom:
      return m.dressHeight + m.dressUpperMargin + m.dressLowerMargin;
    default:
      return 0.0f;
  }
}

// Gives the y at which the view places a row's object, where y is the row's top edge. Messages,
// buttons and the dress panel are anchored at their middle. j matters for button rows only, where
// it picks the button.
float CommonFrexibleDialog::rowAnchor(std::int32_t kind, std::uint32_t count, float y, std::int32_t j) const {
  const FrexibleDialogMetrics& m = metrics_;
  const float lines = count < 1 ? 1.0f : static_cast<float>(count);
  switch (kind) {
    case kRowMessage:
      return y + m.noteTopInset + ((lines - 1.0f) * m.noteLineGap + lines * m.noteLineHeight) * 0.5f;
    case kRowSubMessage:
      return y - m.itemMargin;
    case kRowButtons:
      // With an upper margin of 10 and a pitch of 60, button 0 is centred at y + 40 and button 1
      // at y + 100.
      return y + m.buttonUpperMargin + static_cast<float>(j) * m.buttonPitch + m.buttonPitch * 0.5f;
    case kRowCustom:
      return y + m.dressUpperMargin + m.dressHeight * 0.5f;
    default:
      return y;
  }
}

// Resets the dialog's own fields only: the view is not told, the rows stay and no close message is
// posted. A caller that wants the window gone closes the view too.
void CommonFrexibleDialog::clearState() {
  state_ = 0;
  result_ = -1;
  cursor_ = 0;
  columnCount_ = 0;
  decideAllowed_ = 1;
  cancelAllowed_ = 0;
  for (std::uint32_t& word : options_) word = 0;
  autoMoveTarget_ = -1;
  autoMoveCountdown_ = 0;
}

void CommonFrexibleDialog::open(bool cancelAllowed, std::int32_t cursor, bool immediate, bool decideAllowed,
                                bool localInput) {
  if (!view_) return;
  // Opened again while it still stands or closes (a notice in place of its
  // question): the help bar's saved state is still the page's, and the
  // key help below would save the dialog's own over it, so that closing
  // would bring the dialog's keys back to the page. What the earlier
  // opening covered is restored first.
  const bool reopened = state_ != 0;
  // Drops the answer of the opening before, so that polling cannot take an old result for a new
  // one.
  result_ = -1;
  columnCount_ = 0;
  decideAllowed_ = 1;
  cancelAllowed_ = 0;
  // Each opening starts with its options off except local input, so an option such as the
  // alternate cancel key has to be set after open().
  for (std::uint32_t& word : options_) word = 0;
  setOption(kOptionLocalInput, localInput);
  autoMoveTarget_ = -1;
  autoMoveCountdown_ = 0;
  // The limit is the view's current column count, so the button row has to be set before open().
  cursor_ = heldCursor(*view_, cursor);
  view_->open(cursor_, immediate);
  decideAllowed_ = decideAllowed ? 1 : 0;
  cancelAllowed_ = cancelAllowed ? 1 : 0;
  // Even an immediate opening passes through state 3; execute() makes it answerable once the view
  // reports itself opened.
  state_ = 3;
  // The rows stacked from the top of a window centred on the screen (or
  // standing bottomAnchor_ above its lower edge); the view places its
  // objects relative to the screen's middle.
  totalHeight_ += metrics_.topBorder + metrics_.bottomBorder;
  // For a total height of 400 the centred window starts at 540 - 200 = 340. With an anchor of 530
  // it starts at 1080 - 930 = 150. The first row begins below the top border.
  float y = (bottomAnchor_ > 1.0f ? kScreenHeight - (bottomAnchor_ + totalHeight_) : kScreenMiddle - totalHeight_ * 0.5f) +
            metrics_.topBorder;
  for (const DialogRow& row : rows_) {
    switch (row.kind) {
      case kRowMessage:
        view_->setNotePosition(rowAnchor(row.kind, row.count, y, 0));
        break;
      case kRowSubMessage:
        view_->setItemStatusPosition(rowAnchor(row.kind, row.count, y, 0));
        break;
      case kRowButtons:
        // At most kMaxColumns buttons are placed, whatever count the row carries.
        for (std::uint32_t j = 0; j < row.count && j < static_cast<std::uint32_t>(kMaxColumns); ++j) {
          view_->setColumnPosition(static_cast<std::int32_t>(j), rowAnchor(row.kind, row.count, y, static_cast<std::int32_t>(j)));
        }
        break;
      case kRowCustom:
        view_->setDressPosition(rowAnchor(row.kind, row.count, y, 0));
        break;
      default:
        break;
    }
    // The same function measured the row in addRow(), which keeps the rows and the background
    // height in agreement.
    y += rowHeight(row.kind, row.count);
  }
  view_->setBackgroundHeight(totalHeight_);
  // The background is placed by its centre, relative to the screen's middle. With an anchor of 530
  // and a height of 400 this gives 540 - 530 - 200 = -190, which is screen y 350, the middle of a
  // window reaching from 150 to 550.
  view_->setBackgroundY(bottomAnchor_ > 1.0f ? kScreenMiddle - bottomAnchor_ - totalHeight_ * 0.5f : 0.0f);
  if (reopened && dialog_services::helpBarExists()) dialog_services::applyHelpBarPending(kHelpBarRestoreMask, true);
  updateKeyHelp();
}

// Opens the view with a number of columns and lays out no rows, so positions, background and key
// help are left as they are. The local player answers it.
void CommonFrexibleDialog::openDialogColumns(std::int32_t count, bool cancelAllowed, std::int32_t cursor,
                                             bool immediate) {
  if (!view_) return;
  const std::int32_t columns = count < 0 ? 0 : count > kMaxColumns ? kMaxColumns : count;
  clearState();
  setOption(kOptionLocalInput, true);
  columnCount_ = columns;
  // The column count has to reach the view before heldCursor() reads it back on the next line.
  view_->setColumnCount(columns);
  cursor_ = heldCursor(*view_, cursor);
  view_->open(cursor_, immediate);
  cancelAllowed_ = cancelAllowed ? 1 : 0;
  // An immediate opening skips state 3 and can be answered at once. The answering hook is not
  // called for it, as that happens only on the step from 3 to 2.
  state_ = immediate ? 2 : 3;
}

// Depends on the decide and cancel flags, so open() calls it after setting them. When neither key
// is allowed, the help bar gets its own keys back.
void CommonFrexibleDialog::updateKeyHelp() {
  if (!dialog_services::helpBarExists()) return;
  if (decideAllowed_ && cancelAllowed_) {
    dialog_services::showKeyHelp(0);
  } else if (decideAllowed_) {
    dialog_services::showKeyHelp(2);
  } else if (cancelAllowed_) {
    dialog_services::showKeyHelp(1);
  } else {
    dialog_services::restoreHelpBarKeyHelp();
  }
}

void CommonFrexibleDialog::cursorUp() {
  if (view_) view_->selectPrevious();
}

void CommonFrexibleDialog::cursorDown() {
  if (view_) view_->selectNext();
}

// Cancelling from code works only while the dialog can be answered, and leaves -1, which tells it
// apart from the player's cancel key with its 0. execute() posts the close message once the view
// has finished playing.
void CommonFrexibleDialog::cancel() {
  if (state_ != 2 || !view_) return;
  state_ = 1;
  view_->cancel();
  result_ = -1;
}

// Moves the cursor one column towards the target and then waits kAutoMoveFrames calls. From column
// 0 to target 2 the first call moves to 1, and the call that brings the countdown to zero moves to
// 2 and ends the walk by setting the target to -1.
void CommonFrexibleDialog::stepAutoCursor() {
  if (autoMoveTarget_ == -1 || !view_) return;
  if (autoMoveCountdown_ > 0) {
    --autoMoveCountdown_;
    if (autoMoveCountdown_ > 0) return;
  }
  playUiSound(kSoundCursor);
  if (cursor_ < autoMoveTarget_) {
    ++cursor_;
  } else if (cursor_ > autoMoveTarget_) {
    --cursor_;
  }
  view_->setCursor(cursor_);
  if (cursor_ == autoMoveTarget_) {
    autoMoveTarget_ = -1;
  } else {
    autoMoveCountdown_ = kAutoMoveFrames;
  }
}

// Runs in state 2 with local input only, and relies on execute() having checked view_. Up is
// tested before down, and decide before cancel, so the earlier one wins when both are pressed in
// one frame.
void CommonFrexibleDialog::readInput() {
  refuseUntakenPress();
  if (isMenuUp(kMenuRepeat)) {
    // The view decides whether the selection can move; cursor_ follows and the sound plays only if
    // it did.
    if (view_->selectPrevious()) {
      cursor_ = view_->getCursor();
      playUiSound(kSoundCursor);
    }
  } else if (isMenuDown(kMenuRepeat)) {
    if (view_->selectNext()) {
      cursor_ = view_->getCursor();
      playUiSound(kSoundCursor);
    }
  }
  if (isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    // Not allowed: the press is swallowed, cancel is not looked at.
    if (!decideAllowed_) return;
    state_ = 1;
    view_->decide();
    // Stays set until the next execute(), so wasDialogDecided() has to be polled every frame to
    // catch it.
    decided_ = 1;
    // Columns count from 0 but results from 1, because 0 is the cancel result: the second button
    // gives 2. With no buttons at all the cursor is 0 and a decision gives 1.
    result_ = cursor_ + 1;
    playUiSound(view_->isSelectMenuSound() ? kSoundSelectMenu : kSoundSelect);
    return;
  }
  // The alternate key depends on its option alone, so it cancels even when the normal cancel key
  // is not allowed.
  if ((cancelAllowed_ && isMenuKeyTriggered(kMenuKeyCancel)) ||
      (option(kOptionCancelKey13) && isMenuKeyTriggered(kMenuKeyAltCancel))) {
    state_ = 1;
    view_->cancel();
    result_ = 0;
    playUiSound(kSoundCancel);
  }
}

// The extra value serves one message only. It is cleared once it is in the header and before the
// sending, so a value set by a receiver during the sending would survive.
void CommonFrexibleDialog::postCloseMessage() {
  const message::MessageHeader header{kCloseMessageCategory, kCloseMessageCode, closeExtra_};
  closeExtra_ = 0;
  message::sendMessageWithInt(header, message::hostRouting(), false, result_);
}

void CommonFrexibleDialog::execute(float) {
  if (state_ == 0 || !view_) return;
  // Cleared before the tutorial test, so that a decision does not seem to last while a tutorial
  // holds the dialog.
  decided_ = 0;
  if (dialog_services::isTutorialBusy()) return;
  if (state_ == 3) {
    // The key help was shown as the dialog opened; showing it again here
    // would save the dialog's own key help as the one to bring back.
    if (view_->isOpened()) {
      state_ = 2;
      if (answeringHook) answeringHook(index_);
    }
  } else if (state_ == 2) {
    if (localInput()) {
      readInput();
    } else {
      stepAutoCursor();
    }
  } else if (state_ == 1 && !view_->isPlaying()) {
    // The state is 0 before the message goes out, so code that runs during the sending already
    // finds the dialog closed.
    state_ = 0;
    postCloseMessage();
    if (dialog_services::helpBarExists()) dialog_services::applyHelpBarPending(kHelpBarRestoreMask, false);
  }
}

// Keeps the dialog running under exactly these two pause states. Under another pause it stands
// still, and with it its input and its closing.
void CommonFrexibleDialog::executePaused(float dt) {
  if (dialog_services::isPausedExactly(D2aCommonFrexibleDialog::kPauseMenu) ||
      dialog_services::isPausedExactly(D2aCommonFrexibleDialog::kPauseMenuAndEvent)) {
    execute(dt);
  }
}

// ---- Building ----

namespace {

// A message or sub-message row of a processed text record.
void addTextRow(CommonFrexibleDialog& dialog, std::int32_t kind, const ovn::TextRecord& record) {
  // The line count decides the row's height, so a count of zero or less is raised to one line. The
  // view has to exist; both callers get the dialog from withView().
  const std::int32_t counted = record.countLines();
  const std::uint32_t lines = counted > 0 ? static_cast<std::uint32_t>(counted) : 1;
  D2aCommonFrexibleDialog* view = dialog.getView();
  if (kind == CommonFrexibleDialog::kRowMessage) {
    view->setNoteText(record.getText().c_str());
    view->setNoteShown(true);
  } else {
    view->setItemText(record.getText().c_str());
    view->setItemStatusShown(true);
  }
  dialog.addRow(kind, lines);
}

void addTextRowOf(std::int32_t index, std::int32_t kind, const char16_t* text) {
  CommonFrexibleDialog* dialog = withView(index);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // A null text or a missing text database adds no row, and an opening that follows shows the
  // dialog without it.
  if (!dialog || !texts || !text) return;
  ovn::TextRecord record;
  texts->setRecordText(record, text);
  addTextRow(*dialog, kind, record);
}

void addTextRowById(std::int32_t index, std::int32_t kind, std::uint32_t textId) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  // The id is kept before the database is looked for, so it is known even if no text can be shown.
  // A sub-message's id is not recorded.
  if (kind == CommonFrexibleDialog::kRowMessage) dialog->setMessageId(textId);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::TextRecord record;
  texts->getTextRecord(record, textId);
  addTextRow(*dialog, kind, record);
}

// A row of buttons with these texts (a null text leaves its column's).
void setButtonTexts(std::int32_t index, std::initializer_list<const char16_t*> texts) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  D2aCommonFrexibleDialog* view = dialog->getView();
  std::int32_t column = 0;
  for (const char16_t* text : texts) {
    if (text) view->setColumnText(column, text);
    // A null text still counts as a column: {a, null} gives two buttons, the second with the text
    // it had before.
    ++column;
  }
  dialog->addRow(CommonFrexibleDialog::kRowButtons, static_cast<std::uint32_t>(column));
  view->setColumnCount(column);
}

// A row of the buttons of these text keys.
void setButtonKeys(std::int32_t index, std::initializer_list<const char*> keys) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!withView(index) || !texts) return;
  // The pointers lead into these strings, which therefore have to live until setButtonTexts() has
  // returned.
  ovn::SimpleStringWide strings[CommonFrexibleDialog::kMaxColumns];
  const char16_t* pointers[CommonFrexibleDialog::kMaxColumns] = {};
  std::int32_t n = 0;
  for (const char* key : keys) {
    if (n >= CommonFrexibleDialog::kMaxColumns) break;
    texts->getString(ovn::crc32String(key), strings[n], false);
    // Taken after getString(), because filling the string may move its buffer.
    pointers[n] = strings[n].c_str();
    ++n;
  }
  // An initializer list cannot be made from a length known only at run time, so each count has its
  // own case. The callers pass one key or two; a new one with three needs a case here, or it gets
  // no buttons.
  switch (n) {
    case 1:
      setButtonTexts(index, {pointers[0]});
      break;
    case 2:
      setButtonTexts(index, {pointers[0], pointers[1]});
      break;
    default:
      break;
  }
}

}  // namespace

// Despite its name this only adds the message row; the window appears with the opening call that
// follows.
void openDialogMessage(const char16_t* text, std::int32_t index) {
  addTextRowOf(index, CommonFrexibleDialog::kRowMessage, text);
}
void setDialogMessageId(std::uint32_t textId, std::int32_t index) {
  addTextRowById(index, CommonFrexibleDialog::kRowMessage, textId);
}
void setDialogSubMessage(const char16_t* text, std::int32_t index) {
  addTextRowOf(index, CommonFrexibleDialog::kRowSubMessage, text);
}
void setDialogSubMessageId(std::uint32_t textId, std::int32_t index) {
  addTextRowById(index, CommonFrexibleDialog::kRowSubMessage, textId);
}

void setDialogButton(const char16_t* text, std::int32_t index) { setButtonTexts(index, {text}); }
// The order of the texts is the order of the results: a decides as 1 and b as 2.
void setDialogButtons(const char16_t* a, const char16_t* b, std::int32_t index) { setButtonTexts(index, {a, b}); }
void setDialogButtons3(const char16_t* a, const char16_t* b, const char16_t* c, std::int32_t index) {
  setButtonTexts(index, {a, b, c});
}
void setDialogButtons4(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d, std::int32_t index) {
  setButtonTexts(index, {a, b, c, d});
}
void setDialogButtons5(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d, const char16_t* e,
                       std::int32_t index) {
  setButtonTexts(index, {a, b, c, d, e});
}

void setDialogButtonDecision(std::int32_t index) { setButtonKeys(index, {"SYS_MENU_DIALOG_BUTTON_DECISION"}); }
void setDialogButtonsDecisionCancel(std::int32_t index) {
  setButtonKeys(index, {"SYS_MENU_DIALOG_BUTTON_DECISION", "SYS_MENU_DIALOG_BUTTON_CANCEL"});
}
// Yes gives 1 and No gives 2, while the cancel key, where allowed, gives 0. A caller that looks
// for a refusal has to accept both 2 and 0.
void setDialogButtonsYesNo(std::int32_t index) {
  setButtonKeys(index, {"SYS_MENU_DIALOG_BUTTON_YES", "SYS_MENU_DIALOG_BUTTON_NO"});
}

// The row only reserves height: open() places nothing for it, and showing the panel is up to the
// caller, as openMultiRuleDialog() does.
void addDialogRuleRow(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = withView(index)) dialog->addRow(CommonFrexibleDialog::kRowRule, 1);
}

// The row makes room for the panel and the shown flag makes it visible, so both are needed.
// clearRows() hides it again for the next dialog.
void setDialogCustomBlock(const DressInstance& dress, bool levelUnknown, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  dialog->getView()->setDressData(dress, levelUnknown);
  dialog->getView()->setDressShown(true);
  dialog->addRow(CommonFrexibleDialog::kRowCustom, 1);
}

// Fills the panel without adding a row or showing it, and does nothing when the view has no such
// panel.
void setDialogRuleData(const RoomRuleRecord& record, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  D2aRuleDetailPanel* block = dialog ? dialog->getView()->ruleDetail() : nullptr;
  if (block) block->setRuleRecord(record, nullptr);
}

// Adds empty space to the window and switches open() from centring to the anchor. clearRows()
// removes the anchor, so this has to come after resetDialog().
void addDialogBottomSpacer(std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  dialog->addRow(CommonFrexibleDialog::kRowSpacer, 1);
  dialog->setBottomAnchor(kBottomSpacerAnchor);
}

// A missing instance is reported here. The openers below test withView() first and so return
// silently instead.
void resetDialog(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = checked(index)) dialog->clearRows();
}

// ---- Opening ----

void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool localInput) {
  // localInput is passed twice: a dialog answered elsewhere must not let the local player decide,
  // and its key help then leaves out the decide key.
  if (CommonFrexibleDialog* dialog = withView(index)) dialog->open(cancelAllowed, cursor, immediate, localInput, localInput);
}

namespace {

// The two permissions come in the opposite order to open(), which takes cancel first; both are
// bool, so the compiler would not notice a swap.
void openBuilt(std::int32_t index, bool decideAllowed, bool cancelAllowed, std::int32_t cursor, bool immediate) {
  if (CommonFrexibleDialog* dialog = withView(index)) dialog->open(cancelAllowed, cursor, immediate, decideAllowed, true);
}

}  // namespace

// Shows the pattern of the openers below: reset, text, buttons if there are any, then open. open()
// comes last because it lays out the rows and limits the cursor to the buttons present at that
// moment.
void openMessageDialogText(const char16_t* text, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                           bool immediate, std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  openDialogMessage(text, index);
  openBuilt(index, decideAllowed, cancelAllowed, cursor, immediate);
}

void openMessageDialog(std::uint32_t textId, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                       bool immediate, std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  setDialogMessageId(textId, index);
  openBuilt(index, decideAllowed, cancelAllowed, cursor, immediate);
}

void openBottomMessageDialogText(const char16_t* text, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                                 bool immediate, std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  openDialogMessage(text, index);
  // Added after the message, so that the empty space lies below the text.
  addDialogBottomSpacer(index);
  openBuilt(index, decideAllowed, cancelAllowed, cursor, immediate);
}

void openBottomMessageDialog(std::uint32_t textId, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                             bool immediate, std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  setDialogMessageId(textId, index);
  addDialogBottomSpacer(index);
  openBuilt(index, decideAllowed, cancelAllowed, cursor, immediate);
}

void openDecisionDialogText(const char16_t* text, bool cancelAllowed, std::int32_t cursor, bool immediate,
                            std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  openDialogMessage(text, index);
  setDialogButtonDecision(index);
  openBuilt(index, true, cancelAllowed, cursor, immediate);
}

void openDecisionDialog(std::uint32_t textId, bool cancelAllowed, std::int32_t cursor, bool immediate,
                        std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  setDialogMessageId(textId, index);
  setDialogButtonDecision(index);
  openBuilt(index, true, cancelAllowed, cursor, immediate);
}

void openYesNoDialogText(const char16_t* text, bool cancelAllowed, std::int32_t cursor, bool immediate,
                         std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  openDialogMessage(text, index);
  setDialogButtonsYesNo(index);
  openBuilt(index, true, cancelAllowed, cursor, immediate);
}

void openYesNoDialog(std::uint32_t textId, bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index) {
  if (!withView(index)) return;
  resetDialog(index);
  setDialogMessageId(textId, index);
  setDialogButtonsYesNo(index);
  openBuilt(index, true, cancelAllowed, cursor, immediate);
}

// resetDialog() does not touch the rule panel's record, so setDialogRuleData() can be called
// before this; refresh() then brings the panel up to date.
void openMultiRuleDialog(bool cancelAllowed, bool immediate, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  resetDialog(index);
  setDialogMessageId(ovn::crc32String("SYS_COMMON_net_multirule_dialog_mes"), index);
  addDialogRuleRow(index);
  dialog->getView()->setRuleShown(true);
  if (D2aRuleDetailPanel* block = dialog->getView()->ruleDetail()) block->refresh();
  setButtonKeys(index, {"SYS_COMMON_net_multirule_dialog_button"});
  openBuilt(index, true, cancelAllowed, 0, immediate);
}

namespace {

// Replaces the first mark (ASCII) in text by the three-digit level.
void putLevel(ovn::SimpleStringWide& text, const char* mark, std::int32_t level) {
  char16_t needle[16] = {};
  std::uint64_t needleLength = 0;
  // The search text holds up to 15 characters and its terminator; the longest mark in use,
  // [lv_veryhard], has 13.
  while (mark[needleLength] && needleLength < 15) {
    needle[needleLength] = static_cast<char16_t>(mark[needleLength]);
    ++needleLength;
  }
  const std::uint64_t at = text.find(needle, 0, needleLength);
  // A text without the mark stays as it is.
  if (at == ovn::SimpleStringWide::npos) return;
  char digits[16];
  // Three digits are the least, not the most: 7 becomes 007 and 1234 stays 1234.
  const int written = std::snprintf(digits, sizeof digits, "%03d", level);
  char16_t wide[16] = {};
  for (int i = 0; i < written && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  // The text is joined from the part before the mark, the digits and the rest. In "Hard [lv_hard]"
  // the mark is at 5 and 9 long, so level 7 gives "Hard 007".
  ovn::SimpleStringWide out = text.substr(0, at);
  out.appendCStr(wide);
  const ovn::SimpleStringWide tail = text.substr(at + needleLength, ovn::SimpleStringWide::npos);
  out.appendCStr(tail.c_str());
  text = out;
}

}  // namespace

void openDifficultyDialog(std::uint32_t stageId, bool withVeryHard, bool cancelAllowed, std::int32_t cursor,
                          bool immediate, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Tested before the reset, so without a text database an earlier dialog keeps its rows.
  if (!dialog || !texts) return;
  resetDialog(index);
  setDialogMessageId(ovn::crc32String("SYS_MENU_2-2_dialog_mes_1"), index);
  static constexpr const char* kButtonKeys[4] = {"SYS_MENU_2-2_DIALOG_BUTTON_1", "SYS_MENU_2-2_DIALOG_BUTTON_2",
                                                 "SYS_MENU_2-2_DIALOG_BUTTON_3", "SYS_MENU_2-2_DIALOG_BUTTON_4"};
  static constexpr const char* kMarks[4] = {"[lv_easy]", "[lv_normal]", "[lv_hard]", "[lv_veryhard]"};
  std::int32_t levels[4] = {0, 0, 0, 0};
  // A negative level for difficulty 0 is taken to mean that the stage has none, and all four
  // buttons then show 000.
  if (stageId != 0 && dialog_services::stageRecommendedLevel(stageId, 0) >= 0) {
    for (std::int32_t d = 0; d < 4; ++d) {
      const std::int32_t level = dialog_services::stageRecommendedLevel(stageId, d);
      levels[d] = level < 0 ? 0 : level;
    }
  }
  ovn::SimpleStringWide buttons[4];
  for (std::int32_t i = 0; i < 4; ++i) {
    texts->getString(ovn::crc32String(kButtonKeys[i]), buttons[i], false);
    putLevel(buttons[i], kMarks[i], levels[i]);
  }
  std::int32_t column = cursor;
  if (withVeryHard) {
    if (column > 3) column = 3;
    setDialogButtons4(buttons[0].c_str(), buttons[1].c_str(), buttons[2].c_str(), buttons[3].c_str(), index);
  } else {
    // Without the fourth button a cursor of 3 falls back to 2, the last column. A negative one is
    // raised to 0 in open().
    if (column >= 3) column = 2;
    setDialogButtons3(buttons[0].c_str(), buttons[1].c_str(), buttons[2].c_str(), index);
  }
  dialog->open(cancelAllowed, column, immediate, true, true);
  dialog->getView()->setSelectMenuSound(true);
}

// ---- Running and polling ----

bool areAllDialogsReady() {
  // Instances that were never created do not hold this back; with none at all the answer is true.
  for (const CommonFrexibleDialog* dialog : instances) {
    if (dialog && !dialog->isActive()) return false;
  }
  return true;
}

// A dialog that is still opening or closing counts as open too.
bool isAnyDialogOpen() {
  for (const CommonFrexibleDialog* dialog : instances) {
    if (dialog && dialog->state() != 0) return true;
  }
  return false;
}

bool isDialogOpen(std::int32_t index) {
  const CommonFrexibleDialog* dialog = checked(index);
  return dialog && dialog->state() != 0;
}

void setDialogAnsweringHook(DialogAnsweringHook hook) { answeringHook = hook; }

// A missing instance gives 0, the same value as the cancel key, whereas an unanswered dialog gives
// -1.
std::int32_t getDialogResult(std::int32_t index) {
  const CommonFrexibleDialog* dialog = checked(index);
  return dialog ? dialog->result() : 0;
}

std::int32_t getDialogCursor(std::int32_t index) {
  const CommonFrexibleDialog* dialog = checked(index);
  return dialog ? dialog->cursor() : -1;
}

// True only for the local player's decide key; selectDialogButton() sets a result but not this
// flag.
bool wasDialogDecided(std::int32_t index) {
  const CommonFrexibleDialog* dialog = checked(index);
  return dialog && dialog->wasDecided();
}

std::int32_t getDialogViewPhase(std::int32_t index) {
  const CommonFrexibleDialog* dialog = checked(index);
  return dialog && dialog->getView() ? dialog->getView()->phase() : D2aCommonFrexibleDialog::kPhaseClosed;
}

void closeDialog(bool immediate, std::int32_t index) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  // A dialog already closing is left alone, so the answer it was given is not overwritten by -1.
  if (!dialog || (dialog->state() != 2 && dialog->state() != 3)) return;
  // Closing at once sets state 0 directly, so execute() posts no close message and the help bar is
  // restored here. Otherwise state 1 lets execute() do both when the view has finished.
  dialog->setState(immediate ? 0 : 1);
  dialog->setResult(-1);
  if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(immediate);
  if (immediate && dialog_services::helpBarExists()) dialog_services::applyHelpBarPending(kHelpBarRestoreMask, true);
}

// Clears each state before closing the view at once, so no close message follows and each result
// returns to -1.
void closeAllDialogs() {
  for (CommonFrexibleDialog* dialog : instances) {
    if (!dialog) continue;
    dialog->clearState();
    if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(true);
  }
}

void clearDialogState(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = checked(index)) dialog->clearState();
}

void moveDialogCursor(std::int32_t column, std::int32_t index, bool stepwise) {
  CommonFrexibleDialog* dialog = checked(index);
  if (!dialog || dialog->state() != 2 || !dialog->getView()) return;
  // A mirrored column is held to the enabled ones.
  const std::int32_t last = dialog->getView()->columnCount() - 1;
  if (last < 0) return;
  const std::int32_t target = column < 0 ? 0 : column > last ? last : column;
  if (!stepwise) {
    dialog->setCursor(target);
    dialog->getView()->setCursor(target);
    playUiSound(kSoundCursor);
    return;
  }
  // Repeating the same target does not restart the walk. A new one takes its first step at once,
  // and execute() makes the others while local input is off.
  if (target != dialog->autoMoveTarget()) {
    dialog->setAutoMoveTarget(target);
    dialog->stepAutoCursor();
  }
}

void selectDialogButton(std::int32_t column, std::int32_t index) {
  CommonFrexibleDialog* dialog = checked(index);
  // Only an open (or opening) dialog has a button to decide.
  if (!dialog || (dialog->state() != 2 && dialog->state() != 3) || !dialog->getView()) return;
  D2aCommonFrexibleDialog* view = dialog->getView();
  // While the dialog is still opening, column is ignored and the cursor given at the opening is
  // decided.
  if (dialog->state() == 2) {
    const std::int32_t last = view->columnCount() - 1;
    if (last >= 0) {
      const std::int32_t target = column < 0 ? 0 : column > last ? last : column;
      dialog->setCursor(target);
      view->setCursor(target);
      playUiSound(kSoundCursor);
    }
  }
  dialog->setState(1);
  view->decide();
  // Asking for column 9 of three buttons decides column 2 and gives 3. The result is set here
  // because this path does not go through readInput().
  dialog->setResult(dialog->cursor() + 1);
  playUiSound(kSoundSelect);
}

bool checkDialogExists(std::int32_t index, bool report) {
  if (validIndex(index) && instances[index]) return true;
  if (report && ovn::ErrorMessage::instance_) {
    char text[128];
    // An index out of range gets a general name, as the name table has entries for valid indices
    // only.
    std::snprintf(text, sizeof text, "[Error]%s is not exist", validIndex(index) ? kDialogInstanceName[index] : "Dialog");
    ovn::ErrorMessage::instance_->add(text, false, false);
  }
  return false;
}

}  // namespace vask
