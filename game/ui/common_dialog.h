#pragma once
// The common dialog: the modal box with which menus ask a question, confirm
// an action or show a notice. Three instances at most, addressed by an
// index (0 "Dialog Default", 1 "Dialog Extra", 2 "Dialog Multi"); every
// operation is a free function taking the index last, and does nothing for
// an index without an instance.
//
// It keeps the instance table, the rows a caller builds, the open and close
// states and the result. Its view (D2aCommonFrexibleDialog on
// "dialog_l_dialog_00.d2b", a child task made by the constructor) shows the
// window; the dialog feeds it the texts, the positions of the rows and the
// player's menu keys: up and down move the cursor (wrapping, with two
// buttons or more), decide (menu key 2) chooses the cursor's button (result
// cursor + 1), cancel (key 0), when allowed, closes with result 0. The
// help bar shows the key help matching decide and cancel. Once an animated
// close has ended, {2048, 220069} is posted with the result. A dialog
// without its view opens no window: the building and opening calls skip it
// and it stays closed. Indexes outside 0-2 are refused everywhere; the
// polling calls report a missing instance on the on-screen error list.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_common_frexible_dialog.h"

namespace vask {

struct RoomRuleRecord;

class CommonFrexibleDialog : public ovn::TaskBase {
public:
  static constexpr std::int32_t kInstanceCount = 3;
  static constexpr std::int32_t kMaxColumns = D2aCommonFrexibleDialog::kColumnCount;
  // Row kinds.
  static constexpr std::int32_t kRowMessage = 0;
  static constexpr std::int32_t kRowSubMessage = 1;
  static constexpr std::int32_t kRowButtons = 2;
  static constexpr std::int32_t kRowRule = 4;
  static constexpr std::int32_t kRowSpacer = 5;
  static constexpr std::int32_t kRowCustom = 6;
  // Option bits: the player's keys drive the dialog; menu key 13 cancels
  // too.
  static constexpr std::uint32_t kOptionLocalInput = 0;
  static constexpr std::uint32_t kOptionCancelKey13 = 1;
  // The message posted once an animated close has ended: intsA [result].
  static constexpr std::int32_t kCloseMessageCategory = 2048;
  static constexpr std::int32_t kCloseMessageCode = 220069;
  // Frames between two steps of a stepwise cursor move.
  static constexpr std::int32_t kAutoMoveFrames = 5;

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

  // Ready without a view, or once the view is active; then the view's
  // layout metrics are read.
  bool query() override;
  // With a view, unless a tutorial page is busy: opening (3) becomes open
  // (2) once the window is open; open reads the menu keys (local input) or
  // runs the stepwise cursor move; closing (1) becomes closed (0) once the
  // window has stopped playing, and posts the close message.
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
  // Opens the view with the cursor (held to the enabled columns), lays the
  // rows out in the window and shows the matching key help; state 3.
  void open(bool cancelAllowed, std::int32_t cursor, bool immediate, bool decideAllowed, bool localInput);
  // Opens count columns (held to 0-5) without row layout or key help;
  // state 2 at once when immediate, else 3.
  void openDialogColumns(std::int32_t count, bool cancelAllowed, std::int32_t cursor, bool immediate);
  // State, result, cursor, column count, permissions and options back to
  // closed; the view and the rows are left alone.
  void clearState();
  // The view's cursor one column back or on (wrapping).
  void cursorUp();
  void cursorDown();
  // From state 2: closing with the out-animation, result -1.
  void cancel();
  // The help bar's key help for the permissions.
  void updateKeyHelp();
  // One step of a stepwise cursor move towards the auto-move target.
  void stepAutoCursor();
  void setAutoMoveTarget(std::int32_t column) {
    autoMoveTarget_ = column;
    autoMoveCountdown_ = 0;
  }
  std::int32_t autoMoveTarget() const { return autoMoveTarget_; }

  bool decideAllowed() const { return decideAllowed_ != 0; }
  bool localInput() const { return option(kOptionLocalInput); }
  bool option(std::uint32_t bit) const { return bit < 256 && (options_[bit / 32] >> (bit % 32) & 1u) != 0; }
  void setOption(std::uint32_t bit, bool on);
  std::int32_t index() const { return index_; }

  // 0 closed, 1 closing, 2 open and taking input, 3 opening.
  std::int32_t state() const { return state_; }
  void setState(std::int32_t state) { state_ = state; }
  // -1 while unknown, 0 cancelled, n the n-th button.
  std::int32_t result() const { return result_; }
  void setResult(std::int32_t result) { result_ = result; }
  bool wasDecided() const { return decided_ != 0; }
  std::int32_t columnCount() const { return columnCount_; }
  const ovn::SimpleVector<DialogRow>& rows() const { return rows_; }
  std::uint32_t rowCount() const { return rowCount_; }
  float totalHeight() const { return totalHeight_; }
  void addRow(std::int32_t kind, std::uint32_t count);
  // Rows, total height, bottom anchor, message id and the dress panel's flag back
  // to none.
  void clearRows();
  // Above 1: the window's lower edge stands this far above the screen's.
  void setBottomAnchor(float anchor) { bottomAnchor_ = anchor; }
  // Key id of the message row's text (0 when none was set by id).
  std::uint32_t messageId() const { return messageId_; }
  void setMessageId(std::uint32_t id) { messageId_ = id; }
  bool cancelAllowed() const { return cancelAllowed_ != 0; }
  void setCancelAllowed(bool allowed) { cancelAllowed_ = allowed ? 1 : 0; }
  std::int32_t cursor() const { return cursor_; }
  void setCursor(std::int32_t cursor) { cursor_ = cursor; }

private:
  CommonFrexibleDialog(ovn::TaskBase* parent, std::int32_t index);
  void readInput();
  void postCloseMessage();

  std::int32_t state_ = 0;
  std::int32_t index_;
  std::int32_t result_ = -1;
  std::int32_t cursor_ = 0;
  std::int32_t columnCount_ = 0;
  ovn::SimpleVector<DialogRow> rows_;
  std::uint32_t rowCount_ = 0;
  float totalHeight_ = 0.0f;
  float bottomAnchor_ = 0.0f;
  D2aCommonFrexibleDialog* view_ = nullptr;
  std::uint8_t decideAllowed_ = 1;
  std::uint8_t cancelAllowed_ = 0;
  std::uint32_t options_[8] = {};
  std::int32_t closeExtra_ = 0;
  message::MessageSubscription subscription_;
  FrexibleDialogMetrics metrics_;
  std::int32_t autoMoveTarget_ = -1;
  std::int32_t autoMoveCountdown_ = 0;
  std::uint8_t decided_ = 0;
  bool metricsRead_ = false;
  std::uint32_t messageId_ = 0;
};

// ---- Building (each skips an index without an instance or view; the text
// setters also need the text database). A text id without text shows
// "DUMMY TEXT". Button rows give each non-null text to its column, top to
// bottom, and enable the first n columns.
void openDialogMessage(const char16_t* text, std::int32_t index);
void setDialogMessageId(std::uint32_t textId, std::int32_t index);
void setDialogSubMessage(const char16_t* text, std::int32_t index);
void setDialogSubMessageId(std::uint32_t textId, std::int32_t index);
void setDialogButton(const char16_t* text, std::int32_t index);
void setDialogButtons(const char16_t* a, const char16_t* b, std::int32_t index);
void setDialogButtons3(const char16_t* a, const char16_t* b, const char16_t* c, std::int32_t index);
void setDialogButtons4(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d, std::int32_t index);
void setDialogButtons5(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d, const char16_t* e,
                       std::int32_t index);
// "SYS_MENU_DIALOG_BUTTON_DECISION".
void setDialogButtonDecision(std::int32_t index);
// "SYS_MENU_DIALOG_BUTTON_DECISION" (result 1), "SYS_MENU_DIALOG_BUTTON_CANCEL"
// (result 2).
void setDialogButtonsDecisionCancel(std::int32_t index);
// "SYS_MENU_DIALOG_BUTTON_YES" (result 1), "SYS_MENU_DIALOG_BUTTON_NO" (2).
void setDialogButtonsYesNo(std::int32_t index);
void addDialogRuleRow(std::int32_t index);
// The custom block's row, showing the item record dress (levelUnknown: the
// unknown text in place of the install skills' levels); the block is shown
// when the dialog opens.
void setDialogCustomBlock(const DressInstance& dress, bool levelUnknown, std::int32_t index);
// The multi-play rule record into the view's rule block (the record's
// texts must outlive the call only); an index above 2, a missing instance
// or a missing rule block does nothing.
void setDialogRuleData(const RoomRuleRecord& record, std::int32_t index);
// A spacer of 90 units; the window stands 530 units above the screen's
// lower edge.
void addDialogBottomSpacer(std::int32_t index);
// Empties the rows (reported for a missing instance).
void resetDialog(std::int32_t index);

// ---- Opening (each skips an index without an instance or view).
// The multi-play rule dialog: the message "SYS_COMMON_net_multirule_dialog_mes",
// the rule block shown with the record setDialogRuleData gave, and one
// button "SYS_COMMON_net_multirule_dialog_button"; cursor 0, decide allowed,
// local input on.
void openMultiRuleDialog(bool cancelAllowed, bool immediate, std::int32_t index);
// The common open; decide allowed and local input both follow localInput.
void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool localInput);
// Composite opens: reset, build, open with local input on.
void openMessageDialogText(const char16_t* text, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                           bool immediate, std::int32_t index);
void openMessageDialog(std::uint32_t textId, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                       bool immediate, std::int32_t index);
void openBottomMessageDialogText(const char16_t* text, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                                 bool immediate, std::int32_t index);
void openBottomMessageDialog(std::uint32_t textId, bool decideAllowed, bool cancelAllowed, std::int32_t cursor,
                             bool immediate, std::int32_t index);
void openDecisionDialogText(const char16_t* text, bool cancelAllowed, std::int32_t cursor, bool immediate,
                            std::int32_t index);
void openDecisionDialog(std::uint32_t textId, bool cancelAllowed, std::int32_t cursor, bool immediate,
                        std::int32_t index);
inline constexpr std::int32_t kDialogResultYes = 1;
void openYesNoDialogText(const char16_t* text, bool cancelAllowed, std::int32_t cursor, bool immediate,
                         std::int32_t index);
void openYesNoDialog(std::uint32_t textId, bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index);
// "SYS_MENU_2-2_dialog_mes_1" over the level buttons "SYS_MENU_2-2_DIALOG_BUTTON_1"
// to "_4", their "[lv_easy]" .. "[lv_veryhard]" replaced by the stage's
// recommended levels ("%03d"; 0 for stage 0 or an unknown stage). Without
// very hard three buttons and a cursor of 3 or more becomes 2; with it a
// cursor above 3 becomes 3.
void openDifficultyDialog(std::uint32_t stageId, bool withVeryHard, bool cancelAllowed, std::int32_t cursor,
                          bool immediate, std::int32_t index);

// ---- Running and polling.
bool areAllDialogsReady();
// Some instance is not closed.
bool isAnyDialogOpen();
bool isDialogOpen(std::int32_t index);
// Told the index of an instance on the frame it finishes opening, before
// the first frame on which it reads the keys; the sequence controller
// installs it as it is made and removes it as it goes (null: none told).
using DialogAnsweringHook = void (*)(std::int32_t index);
void setDialogAnsweringHook(DialogAnsweringHook hook);
// The result (0 for a missing instance), the cursor (-1), the decided flag
// (false) and the view's phase (4 for a missing instance or view); a
// missing instance is reported.
std::int32_t getDialogResult(std::int32_t index);
std::int32_t getDialogCursor(std::int32_t index);
bool wasDialogDecided(std::int32_t index);
std::int32_t getDialogViewPhase(std::int32_t index);
// Only while open or opening: state 0 when immediate, else 1; result -1;
// the view closes (at once, or with its out-animation). An immediate close
// posts no message.
void closeDialog(bool immediate, std::int32_t index);
// Every instance cleared and its view hidden at once; the rows stay; no
// message.
void closeAllDialogs();
void clearDialogState(std::int32_t index);
// Only in state 2; column held to the enabled columns. At once (with
// "SYS_CURSOLE"), or stepwise one column every 5 frames.
void moveDialogCursor(std::int32_t column, std::int32_t index, bool stepwise);
// Only in states 2 and 3 (a mirrored decision): in state 2 the cursor
// first goes to column; then closing with the decided animation, result
// cursor + 1, "SYS_SELECT".
void selectDialogButton(std::int32_t column, std::int32_t index);
// The instance exists; otherwise, when report, "[Error]<slot name> is not
// exist" joins the on-screen error list.
bool checkDialogExists(std::int32_t index, bool report);

}  // namespace vask
