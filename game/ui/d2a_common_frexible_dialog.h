#pragma once
// D2aCommonFrexibleDialog: the common dialog's view, a task showing the
// window of the layout "dialog_l_dialog_00.d2b": an optional note, item
// status line, room-rule part and dress part, and up to five button
// columns stacked vertically ("dialog_g_btn_select_00.d2b" each), one of
// which carries the cursor. Its owner (CommonFrexibleDialog) sets texts and
// positions, feeds it the player's input and reads the cursor as the
// result once the window has stopped playing after a close.
//
// Phases: 4 closed -> 0 opening -> 1 open -> 2 decided -> 3 closing -> 4,
// or 1 -> 3 on cancel, or any -> 4 on an immediate close. A decided dialog
// closes itself once the cursor's column has played its press, or at once
// when it has no buttons (its first column is disabled). After a decision
// the other columns keep their alpha for 0.16 s and fade out over 0.33 s.
// Every cursor change of open, selectPrevious and selectNext posts message
// code 40 on category 1 with the cursor index.
//
// The room-rule part is bound and shown with the rule detail panel over
// it, which fades with "n_detail_anim". The dress part is the dress panel
// (D2aObjMcodeCustom) over the child layout "dialog_g_mcode_custom_00":
// its charm skills and install skills, playing its loop while shown.
//
// Positions are screen pixels (1920 x 1080, centre 960, 540). Missing
// layouts, objects or columns are skipped. Ownership: the view owns its
// layout and its five columns; each column owns its layout.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aRuleDetailPanel;

// One button of the dialog: states 0 "to_active", 1 "loop_active",
// 2 "to_passive", 3 "loop_passive", 4 "exe_active_btndown",
// 5 "exe_active_btnup" (0 goes on to 1, 2 to 3, 4 to 5; 1 and 3 loop; 5
// holds its last frame and marks the button-up done). Entering 0 gives the
// button effects action enter, 2 and 3 leave, 4 press.
class D2aCommonFrexibleDialogColumn {
public:
  enum State : std::int32_t {
    kToActive = 0,
    kLoopActive = 1,
    kToPassive = 2,
    kLoopPassive = 3,
    kButtonDown = 4,
    kButtonUp = 5,
  };
  // Loads file (tag "D2aCommonFrexibleDialogColumn::d2anime_"); null loads
  // nothing.
  explicit D2aCommonFrexibleDialogColumn(const char* file);
  virtual ~D2aCommonFrexibleDialogColumn();
  D2aCommonFrexibleDialogColumn(const D2aCommonFrexibleDialogColumn&) = delete;
  D2aCommonFrexibleDialogColumn& operator=(const D2aCommonFrexibleDialogColumn&) = delete;

  // True once the layout has loaded and is set up (layer 30, depth index
  // 4, the two button effects); a column without a layout is loaded.
  virtual bool load();
  // Nothing while disabled: the layout, the effects, then the state table.
  virtual void update(float dt);
  // The layout, while enabled.
  void draw();

  void setState(std::int32_t state);
  // Not playing, frame 0, disabled.
  void stop();
  void setEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool isEnabled() const { return enabled_ != 0; }
  std::int32_t state() const { return state_; }
  bool isFinished() const { return finished_ != 0; }
  bool isButtonUpDone() const { return buttonUpDone_ != 0; }
  ovn::D2aTask* layout() const { return d2anime_; }
  std::uint32_t effectCount() const { return effects_.count(); }

  static const char* labelName(std::int32_t state);

private:
  void setRootAlpha(float alpha255);
  void giveEffects(std::int32_t action);

  ovn::D2aTask* d2anime_ = nullptr;
  ovn::SimpleVector<D2aObjABButton> effects_;
  std::uint8_t finished_ = 0;
  std::uint8_t buttonUpDone_ = 0;
  std::int32_t state_ = kLoopPassive;
  std::int32_t enabled_ = 0;
  bool effectsMade_ = false;
};

// The nineteen measures the controller sizes the window with; see
// D2aCommonFrexibleDialog::getLayoutMetrics.
struct FrexibleDialogMetrics {
  float topBorder = 0.0f;
  float bottomBorder = 0.0f;
  float noteTopInset = 0.0f;
  float noteBottomInset = 0.0f;
  float noteLineHeight = 0.0f;
  float noteLineGap = 0.0f;
  float itemLineHeight = 0.0f;
  float itemInset = 0.0f;
  float itemMargin = 0.0f;
  float buttonUpperMargin = 0.0f;
  float buttonLowerMargin = 0.0f;
  float buttonPitch = 0.0f;
  float ruleLinePitch = 0.0f;
  float ruleHeight = 0.0f;
  float ruleUpperMargin = 0.0f;
  float ruleLowerMargin = 0.0f;
  float dressUpperMargin = 0.0f;
  float dressLowerMargin = 0.0f;
  float dressHeight = 0.0f;
};

class D2aCommonFrexibleDialog : public ovn::TaskBase {
public:
  enum Phase : std::int32_t {
    kPhaseOpening = 0,
    kPhaseOpen = 1,
    kPhaseDecided = 2,
    kPhaseClosing = 3,
    kPhaseClosed = 4,
  };
  static constexpr std::int32_t kColumnCount = 5;
  static constexpr const char* kColumnFile = "dialog_g_btn_select_00.d2b";
  // Message of each cursor change (data: intsA [cursor]).
  static constexpr std::int32_t kCursorMessageCategory = 1;
  static constexpr std::int32_t kCursorMessageCode = 40;
  // Pause bits under which the paused execute still runs the dialog.
  static constexpr std::uint32_t kPauseMenu = 0x20;
  static constexpr std::uint32_t kPauseMenuAndEvent = 0x120;
  // Screen filter kind behind the dialog.
  static constexpr std::int32_t kFilterKind = 3;
  static constexpr std::int32_t kLayer = 30;
  // The fade of the other columns after a decision: full until
  // kFadeDelay, then linear to 0 over kFadeLength seconds.
  static constexpr float kFadeDelay = 0.16f;
  static constexpr float kFadeLength = 0.33f;

  // Loads layoutFile (tag "D2aCommonFrexibleDialog::d2anime_"; null loads
  // none) and makes the five columns (tag
  // "D2aCommonFrexibleDialog::createColumn").
  D2aCommonFrexibleDialog(ovn::TaskBase* parent, const char* layoutFile);
  ~D2aCommonFrexibleDialog() override;

  // Load steps 0 to 6 (layout, columns, the descendant tasks active, the
  // parts bound); true once loaded.
  bool query() override { return updateLoading(); }
  void execute(float dt) override { update(dt); }
  void executePaused(float dt) override { updatePaused(dt); }
  void draw(float dt) override;

  bool updateLoading();
  // Nothing unless shown: the layout, the phase step, the columns and the
  // parts.
  void update(float dt);
  // update only while the pause bits are exactly 0x20 or 0x120.
  void updatePaused(float dt);

  // ---- Content (each skips a missing part or column).
  // Enables columns 0 to n-1 and disables the others.
  void setColumnCount(std::int32_t n);
  std::int32_t columnCount() const { return columnCount_; }
  void setColumnText(std::int32_t index, const char16_t* text);
  // Hides "m_lv_00_anim" and "m_difficulty_00_anim" of every column.
  void hideColumnLabels();
  void setNoteText(const char16_t* text);
  void setItemText(const char16_t* text);
  // The dress panel shows dress (D2aObjMcodeCustom::setDress); the caller
  // sets the dress flag itself.
  void setDressData(const DressInstance& dress, bool levelUnknown);
  // Screen y: channel 1 of the anchor (or of the dress part's object)
  // becomes y - 540.
  void setNotePosition(float y);
  void setItemStatusPosition(float y);
  void setDressPosition(float y);
  // The column's "_root_" to x 960 and y.
  void setColumnPosition(std::int32_t index, float y);
  // Channel 3 and channel 1 of "t_bg_00", key 0.
  void setBackgroundHeight(float h);
  void setBackgroundY(float y);
  // Sources that are missing leave their values; the two borders become 0
  // without "t_bg_00".
  void getLayoutMetrics(FrexibleDialogMetrics& out);

  // The part flags the controller sets; open shows the parts flagged.
  void setNoteShown(bool on) { noteShown_ = on; }
  void setItemStatusShown(bool on) { itemStatusShown_ = on; }
  void setRuleShown(bool on) { ruleShown_ = on; }
  bool isRuleShown() const { return ruleShown_; }
  D2aRuleDetailPanel* ruleDetail() const { return ruleDetail_; }
  void setDressShown(bool on) { dressShown_ = on; }
  void setSelectMenuSound(bool on) { selectMenuSound_ = on; }
  bool isSelectMenuSound() const { return selectMenuSound_; }

  // ---- Flow.
  // Plays "in" (or "loop" with skipIn), starts the screen filter, puts the
  // cursor, posts it, and shows the flagged parts; phase 0.
  void open(std::int32_t cursor, bool skipIn);
  // Immediate: hide, phase 4; else as cancel.
  void close(bool immediate);
  // "out", the filter hidden; phase 3.
  void cancel();
  // The cursor's column plays its press; phase 2; true.
  bool decide();
  // Every column stopped, the layout stopped at frame 0, the filter and
  // the parts hidden; not shown.
  void hide();
  // The cursor one enabled column back (from 0 to the last enabled one) or
  // on (from the last to 0); false and nothing posted with fewer than two
  // enabled columns.
  bool selectPrevious();
  bool selectNext();
  // Only an enabled column is taken (another index changes nothing); no
  // message.
  void setCursor(std::int32_t index);
  std::int32_t getCursor() const { return cursor_; }

  std::int32_t phase() const { return phase_; }
  bool isOpened() const { return phase_ == kPhaseOpen; }
  bool isShown() const { return shown_; }
  // The layout exists and plays.
  bool isPlaying() const;
  float fadeTimer() const { return fadeTimer_; }
  D2aCommonFrexibleDialogColumn* column(std::int32_t index) const;
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjSimpleInLoopOut2& windowPart() const { return windowPart_; }
  const D2aObjMcodeCustom& dressPart() const { return dressPart_; }

private:
  void bindParts();
  void updatePhase();
  void updateColumnFade(float dt);
  void postCursorMessage() const;
  void moveCursor(std::int32_t step);
  void hideParts();
  void startClosing();
  std::int32_t lastEnabledColumn() const;

  ovn::D2aTask* d2anime_ = nullptr;
  std::int32_t loadState_ = 0;
  std::int32_t phase_ = kPhaseClosed;
  std::int32_t columnCount_ = 0;
  std::int32_t previousCursor_ = 0;
  std::int32_t cursor_ = 0;
  bool shown_ = false;
  bool noteShown_ = false;
  bool itemStatusShown_ = false;
  bool ruleShown_ = false;
  bool dressShown_ = false;
  bool selectMenuSound_ = false;
  float fadeTimer_ = 0.0f;
  D2aObjSimpleInLoopOut2 windowPart_;
  D2aObjSimpleLoop2 notePart_;
  D2aObjSimpleLoop2 itemStatusPart_;
  D2aCommonFrexibleDialogColumn* columns_[kColumnCount] = {};
  D2aObjMcodeCustom dressPart_;
  D2aObjSimpleLoop2 rulePart_;
  // Owned; made on "multi_g_dialog_rule" at load.
  D2aRuleDetailPanel* ruleDetail_ = nullptr;
};

}  // namespace vask
