#pragma once
// The common dialog: the modal box with which menus ask a question, confirm
// an action or show a notice. Three instances at most, addressed by an
// index (0 "Dialog Default", 1 "Dialog Extra", 2 "Dialog Multi"); every
// operation is a free function taking the index last, and does nothing for
// an index without an instance.
//
// It keeps the instance table, the rows a caller builds, the message key,
// the open and close states and the result. Its view
// (D2aCommonFrexibleDialog on "dialog_l_dialog_00.d2b", a child task made
// by the constructor) shows the window; the dialog feeds it the texts, the
// positions of the rows and the player's menu keys: up and down move the
// cursor (wrapping), decide chooses the cursor's button (result cursor +
// 1), cancel, when allowed, closes with result 0. A dialog without its
// view opens no window: the building and opening calls skip it and it
// stays closed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_common_frexible_dialog.h"

namespace vask {

class CommonFrexibleDialog : public ovn::TaskBase {
public:
  static constexpr std::int32_t kInstanceCount = 3;
  // Row kinds.
  static constexpr std::int32_t kRowMessage = 0;
  static constexpr std::int32_t kRowButtons = 2;

  struct DialogRow {
    std::int32_t kind = 0;
    std::uint32_t count = 0;
  };

  // The instance of slot index (0-2); created (tag
  // "CommonFrexibleDialog::instance__") under parent when the slot is empty
  // and a parent is given. Null otherwise.
  static CommonFrexibleDialog* createInstance(ovn::TaskBase* parent, std::int32_t index);
  static CommonFrexibleDialog* getInstance(std::int32_t index);
  ~CommonFrexibleDialog() override;

  static constexpr const char* kLayoutFile = "dialog_l_dialog_00.d2b";
  // Row kinds beyond the message and the buttons (laid out by their
  // heights; the rule and spacer rows place nothing).
  static constexpr std::int32_t kRowSubMessage = 1;
  static constexpr std::int32_t kRowRule = 4;
  static constexpr std::int32_t kRowSpacer = 5;
  static constexpr std::int32_t kRowCustom = 6;

  // Ready without a view, or once the view is active; then the view's
  // layout metrics are read.
  bool query() override;
  // With a view: opening (3) becomes open (2) once the window is open;
  // open reads the menu keys (local input only); closing (1) becomes
  // closed (0) once the window has stopped playing.
  void execute(float dt) override;
  // execute while the pause bits are exactly 0x20 or 0x120.
  void executePaused(float dt) override;

  D2aCommonFrexibleDialog* getView() const { return view_; }
  const FrexibleDialogMetrics& metrics() const { return metrics_; }
  // The height of a row of kind with count lines or buttons (a message
  // row counts at least one line), from the metrics.
  float rowHeight(std::int32_t kind, std::uint32_t count) const;
  // The y of element j of a row of kind whose top is at y.
  float rowAnchor(std::int32_t kind, std::uint32_t count, float y, std::int32_t j) const;
  // Opens the view with the cursor and lays the rows out in the window.
  void open(bool cancelAllowed, std::int32_t cursor, bool immediate, bool decideAllowed, bool localInput);
  bool decideAllowed() const { return decideAllowed_; }
  bool localInput() const { return localInput_; }

  // 0 closed, 1 closing, 2 open and taking input, 3 opening.
  std::int32_t state() const { return state_; }
  void setState(std::int32_t state) { state_ = state; }
  // -1 while unknown, 0 cancelled, n the n-th button.
  std::int32_t result() const { return result_; }
  void setResult(std::int32_t result) { result_ = result; }
  const ovn::SimpleVector<DialogRow>& rows() const { return rows_; }
  void addRow(std::int32_t kind, std::uint32_t count);
  // Rows, total height and bottom anchor back to none.
  void clearRows();
  // Key id of the message row's text (0 when none was set by id).
  std::uint32_t messageId() const { return messageId_; }
  void setMessageId(std::uint32_t id) { messageId_ = id; }
  bool cancelAllowed() const { return cancelAllowed_; }
  void setCancelAllowed(bool allowed) { cancelAllowed_ = allowed; }
  std::int32_t cursor() const { return cursor_; }
  void setCursor(std::int32_t cursor) { cursor_ = cursor; }

private:
  CommonFrexibleDialog(ovn::TaskBase* parent, std::int32_t index);
  void readInput();

  std::int32_t index_;
  std::int32_t state_ = 0;
  std::int32_t result_ = -1;
  std::int32_t cursor_ = 0;
  bool cancelAllowed_ = false;
  bool decideAllowed_ = true;
  bool localInput_ = false;
  bool metricsRead_ = false;
  std::uint32_t messageId_ = 0;
  float totalHeight_ = 0.0f;
  float bottomAnchor_ = 0.0f;
  ovn::SimpleVector<DialogRow> rows_;
  FrexibleDialogMetrics metrics_;
  D2aCommonFrexibleDialog* view_ = nullptr;
};

// Empties the rows.
void resetDialog(std::int32_t index);
// The building and opening calls skip an index without an instance or view.
// A message row with the processed text of a key id (its line count; the
// view's note shows it).
void setDialogMessageId(std::uint32_t textId, std::int32_t index);
// A row of one button, "SYS_MENU_DIALOG_BUTTON_DECISION".
void setDialogButtonDecision(std::int32_t index);
// A row of two buttons, "SYS_MENU_DIALOG_BUTTON_DECISION" (result 1) and
// "SYS_MENU_DIALOG_BUTTON_CANCEL" (result 2).
void setDialogButtonsDecisionCancel(std::int32_t index);
// Opens the dialog: result -1, the view opens, state 3 (opening); decide
// is allowed and the player's keys drive it when localInput.
void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool localInput);
// The common yes/no dialog on instance 0: the message of key id textId and
// the decision (yes, result 1) and cancel buttons; flags bit 0 allows the
// cancel key.
inline constexpr std::int32_t kDialogResultYes = 1;
void openYesNoDialog(std::uint32_t textId, std::uint32_t flags);
// Some instance is not closed.
bool isAnyDialogOpen();
bool isDialogOpen(std::int32_t index);
// The result (0 for a missing instance).
std::int32_t getDialogResult(std::int32_t index);
// Only while open or opening: state 0 when immediate, else 1; result -1;
// the view closes (at once, or with its out-animation).
void closeDialog(bool immediate, std::int32_t index);
// Every instance closed at once: state 0, result -1, cursor 0, cancel not
// allowed; the rows stay; the views close at once.
void closeAllDialogs();

}  // namespace vask
