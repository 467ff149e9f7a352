#include "game/ui/common_dialog.h"

#include <initializer_list>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr float kScreenHeight = 1080.0f;
constexpr float kScreenMiddle = 540.0f;
constexpr float kSpacerHeight = 90.0f;
constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kSoundSelectMenu = 4;
constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundCancel = 7;

CommonFrexibleDialog* instances[CommonFrexibleDialog::kInstanceCount] = {};

bool validIndex(std::int32_t index) { return index >= 0 && index < CommonFrexibleDialog::kInstanceCount; }

// The instance of an index when it has its view; the building and opening
// calls do nothing otherwise.
CommonFrexibleDialog* withView(std::int32_t index) {
  if (!validIndex(index) || !instances[index] || !instances[index]->getView()) return nullptr;
  return instances[index];
}

}  // namespace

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
    : TaskBase(parent, "CommonFrexibleDialog", 0, 0), index_(index) {
  view_ = new ("CommonFrexibleDialog::d2aCommonDialog_") D2aCommonFrexibleDialog(this, kLayoutFile);
}

CommonFrexibleDialog::~CommonFrexibleDialog() {
  if (instances[index_] == this) instances[index_] = nullptr;
}

bool CommonFrexibleDialog::query() {
  if (!view_) return true;
  if (!view_->isActive()) return false;
  if (!metricsRead_) {
    view_->getLayoutMetrics(metrics_);
    metricsRead_ = true;
  }
  return true;
}

void CommonFrexibleDialog::addRow(std::int32_t kind, std::uint32_t count) {
  rows_.push(DialogRow{kind, count});
  totalHeight_ += rowHeight(kind, count);
}

void CommonFrexibleDialog::clearRows() {
  rows_.clear();
  totalHeight_ = 0.0f;
  bottomAnchor_ = 0.0f;
  if (view_) view_->setColumnCount(0);
}

float CommonFrexibleDialog::rowHeight(std::int32_t kind, std::uint32_t count) const {
  const FrexibleDialogMetrics& m = metrics_;
  const float n = static_cast<float>(count);
  switch (kind) {
    case kRowMessage: {
      const float lines = count < 1 ? 1.0f : n;
      return lines * m.noteLineHeight + m.noteTopInset + (lines - 1.0f) * m.noteLineGap + m.noteBottomInset +
             m.itemMargin;
    }
    case kRowSubMessage:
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

float CommonFrexibleDialog::rowAnchor(std::int32_t kind, std::uint32_t count, float y, std::int32_t j) const {
  const FrexibleDialogMetrics& m = metrics_;
  const float lines = count < 1 ? 1.0f : static_cast<float>(count);
  switch (kind) {
    case kRowMessage:
      return y + m.noteTopInset + ((lines - 1.0f) * m.noteLineGap + lines * m.noteLineHeight) * 0.5f;
    case kRowSubMessage:
      return y - m.itemMargin;
    case kRowButtons:
      return y + m.buttonUpperMargin + static_cast<float>(j) * m.buttonPitch + m.buttonPitch * 0.5f;
    case kRowCustom:
      return y + m.dressUpperMargin + m.dressHeight * 0.5f;
    default:
      return y;
  }
}

void CommonFrexibleDialog::open(bool cancelAllowed, std::int32_t cursor, bool immediate, bool decideAllowed,
                                bool localInput) {
  if (!view_) return;
  result_ = -1;
  localInput_ = localInput;
  cursor_ = cursor;
  view_->open(cursor, immediate);
  decideAllowed_ = decideAllowed;
  cancelAllowed_ = cancelAllowed;
  state_ = 3;
  // The rows stacked from the top of a window centred on the screen (or
  // standing bottomAnchor_ above its lower edge); the view places its
  // objects relative to the screen's middle.
  totalHeight_ += metrics_.topBorder + metrics_.bottomBorder;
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
        for (std::uint32_t j = 0; j < row.count; ++j) {
          view_->setColumnPosition(static_cast<std::int32_t>(j), rowAnchor(row.kind, row.count, y, static_cast<std::int32_t>(j)));
        }
        break;
      case kRowCustom:
        view_->setDressPosition(rowAnchor(row.kind, row.count, y, 0));
        break;
      default:
        break;
    }
    y += rowHeight(row.kind, row.count);
  }
  view_->setBackgroundHeight(totalHeight_);
  view_->setBackgroundY(bottomAnchor_ > 1.0f ? kScreenMiddle - bottomAnchor_ - totalHeight_ * 0.5f : 0.0f);
}

void CommonFrexibleDialog::readInput() {
  if (isMenuUp(kMenuRepeat)) {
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
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    if (!decideAllowed_) return;
    state_ = 1;
    view_->decide();
    result_ = cursor_ + 1;
    playUiSound(view_->isSelectMenuSound() ? kSoundSelectMenu : kSoundSelect);
    return;
  }
  if (cancelAllowed_ && isMenuKeyTriggered(kMenuKeyCancel)) {
    state_ = 1;
    view_->cancel();
    result_ = 0;
    playUiSound(kSoundCancel);
  }
}

void CommonFrexibleDialog::execute(float) {
  if (state_ == 0 || !view_) return;
  if (state_ == 3) {
    if (view_->isOpened()) state_ = 2;
  } else if (state_ == 2) {
    if (localInput_) readInput();
  } else if (state_ == 1 && !view_->isPlaying()) {
    state_ = 0;
  }
}

void CommonFrexibleDialog::executePaused(float dt) {
  if (dialog_services::isPausedExactly(D2aCommonFrexibleDialog::kPauseMenu) ||
      dialog_services::isPausedExactly(D2aCommonFrexibleDialog::kPauseMenuAndEvent)) {
    execute(dt);
  }
}

void resetDialog(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index)) dialog->clearRows();
}

void setDialogMessageId(std::uint32_t textId, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  std::uint32_t lines = 1;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    texts->getTextRecord(record, textId);
    const std::int32_t counted = record.countLines();
    lines = counted > 0 ? static_cast<std::uint32_t>(counted) : 1;
    dialog->getView()->setNoteText(record.getText().c_str());
  }
  dialog->addRow(CommonFrexibleDialog::kRowMessage, lines);
  dialog->getView()->setNoteShown(true);
  dialog->setMessageId(textId);
}

namespace {

// A row of the buttons of these text keys, their columns enabled.
void setButtonRow(CommonFrexibleDialog& dialog, std::initializer_list<const char*> keys) {
  D2aCommonFrexibleDialog* view = dialog.getView();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  std::int32_t column = 0;
  for (const char* key : keys) {
    if (texts) {
      ovn::SimpleStringWide text;
      texts->getString(ovn::crc32String(key), text, false);
      view->setColumnText(column, text.c_str());
    }
    ++column;
  }
  dialog.addRow(CommonFrexibleDialog::kRowButtons, static_cast<std::uint32_t>(column));
  view->setColumnCount(column);
}

}  // namespace

void setDialogButtonDecision(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = withView(index)) setButtonRow(*dialog, {"SYS_MENU_DIALOG_BUTTON_DECISION"});
}

void setDialogButtonsDecisionCancel(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = withView(index)) {
    setButtonRow(*dialog, {"SYS_MENU_DIALOG_BUTTON_DECISION", "SYS_MENU_DIALOG_BUTTON_CANCEL"});
  }
}

void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool localInput) {
  if (CommonFrexibleDialog* dialog = withView(index)) dialog->open(cancelAllowed, cursor, immediate, localInput, localInput);
}

void openYesNoDialog(std::uint32_t textId, std::uint32_t flags) {
  resetDialog(0);
  setDialogMessageId(textId, 0);
  setDialogButtonsDecisionCancel(0);
  openDialog((flags & 1) != 0, 0, false, 0, true);
}

bool isAnyDialogOpen() {
  for (std::int32_t i = 0; i < CommonFrexibleDialog::kInstanceCount; ++i) {
    if (isDialogOpen(i)) return true;
  }
  return false;
}

bool isDialogOpen(std::int32_t index) {
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  return dialog && dialog->state() != 0;
}

std::int32_t getDialogResult(std::int32_t index) {
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  return dialog ? dialog->result() : 0;
}

void closeDialog(bool immediate, std::int32_t index) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  if (!dialog || (dialog->state() != 2 && dialog->state() != 3)) return;
  dialog->setState(immediate ? 0 : 1);
  dialog->setResult(-1);
  if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(immediate);
}

void closeAllDialogs() {
  for (std::int32_t i = 0; i < CommonFrexibleDialog::kInstanceCount; ++i) {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(i);
    if (!dialog) continue;
    dialog->setState(0);
    dialog->setResult(-1);
    dialog->setCursor(0);
    dialog->setCancelAllowed(false);
    if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(true);
  }
}

}  // namespace vask
