/*
 * Runs a pop-up window whose height and part positions the caller sets, with a set of button
 * columns and optional note, item, rule and dress parts. The caller polls updateLoading until it
 * answers true, because its last step binds the parts that the text setters and getLayoutMetrics
 * read. It then fills in the content, places the parts and calls open. From there update moves the
 * phase from opening to open, and after decide, cancel or close through closing to closed. The
 * columns are separate layouts, so draw copies the window's animated alpha and size channels onto
 * them before drawing them. Hiding or finishing a close clears the shown flags and disables the
 * columns, so both are set again before the next open.
 */
#include "game/ui/d2a_common_frexible_dialog.h"

#include <algorithm>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_rule_detail_panel.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr const char* kNotePart = "dialog_p_msg_note_00";
constexpr const char* kItemStatusPart = "dialog_p_item_status_00";
constexpr const char* kRulePart = "multi_g_dialog_rule";
constexpr const char* kDressPart = "dialog_g_mcode_custom_00";
constexpr const char* kItemMarginPart = "dialog_p_item_margin_00";
constexpr const char* kButtonPitchPart = "dialog_xy_btn_select_00";
constexpr const char* kEffectReference = "com_g_eff_cyber_00";
constexpr float kLineHeight = 42.0f;
constexpr float kCommonFrexibleDialogScreenCentreX = 960.0f;
constexpr float kScreenCentreY = 540.0f;

std::uint32_t nameIdOf(const char* name) { return ovn::crc32String(name); }

// Gives null for a null file name or a failed allocation, and the rest of the code treats a null
// layout as an absent one. The object is built in place in engine memory, so it has to be ended
// with deleteLayout and not with delete.
ovn::D2aTask* newLayout(const char* file, const char* tag) {
  if (!file) return nullptr;
  void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), tag, 0);
  return block ? new (block) ovn::D2aTask(file, 1) : nullptr;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
void deleteLayout(ovn::D2aTask*& task) {
  if (!task) return;
  task->~D2aTask();
  ovn::memory::release(task);
  task = nullptr;
}

// The child task loaded for the n-th reference object of that name.
ovn::D2aTask* childOfReference(ovn::D2aTask* task, const char* name, std::int32_t n = 0) {
  if (!task) return nullptr;
  const ovn::D2aCommon* reference = task->data().findObjectByHashNth(nameIdOf(name), n);
  // A name may also belong to an object of another type; only a reference object has a child task
  // to look up.
  if (!reference || reference->type != ovn::D2aCommon::kTypeReference) return nullptr;
  return task->findChildByObject(reference);
}

// A channel of an object evaluated at the task's current frame; false
// without the object.
bool evaluatedChannel(ovn::D2aTask* task, const char* name, std::int32_t channel, float& out) {
  // On failure out is left untouched, which lets getLayoutMetrics keep the caller's preset value.
  // The channel indexes the five floats below, so it has to be 0 to 4.
  if (!task || !task->data().findObjectByHash(nameIdOf(name))) return false;
  float transform[5];
  task->getObjectTransform(nameIdOf(name), transform);
  out = transform[channel];
  return true;
}

ovn::D2aMessage* messageObject(ovn::D2aTask* task, const char* name) {
  if (!task) return nullptr;
  ovn::D2aCommon* object = task->data().findObjectByHash(nameIdOf(name));
  // The type is checked before the downcast, since the lookup by hash can return an object of some
  // other kind.
  return object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<ovn::D2aMessage*>(object) : nullptr;
}

// Shows or hides a bound part: shown keeps its frame, hidden rewinds it.
void showPart(D2aObjBase& part, bool shown) {
  if (!part.task()) return;
  if (!shown) part.stop();
  part.setDisplay(shown);
}

void setRoot(ovn::D2aTask* task, float value, std::int32_t channel) {
  if (task) task->setObjectPos("_root_", value, channel, 0);
}

}  // namespace

// ---- D2aCommonFrexibleDialogColumn ----

D2aCommonFrexibleDialogColumn::D2aCommonFrexibleDialogColumn(const char* file)
    : d2anime_(newLayout(file, "D2aCommonFrexibleDialogColumn::d2anime_")) {}

// The effects were built on child tasks of the layout, so they are dropped before the layout is
// deleted.
D2aCommonFrexibleDialogColumn::~D2aCommonFrexibleDialogColumn() {
  effects_.clear();
  deleteLayout(d2anime_);
}

// The table is indexed by the state number, so its order has to follow the values of the state
// constants. A number outside 0 to 5 gives an empty label.
const char* D2aCommonFrexibleDialogColumn::labelName(std::int32_t state) {
  static constexpr const char* kLabels[] = {"to_active",    "loop_active",        "to_passive",
                                            "loop_passive", "exe_active_btndown", "exe_active_btnup"};
  return state >= 0 && state < 6 ? kLabels[state] : "";
}

// Polled by the dialog's updateLoading until it answers true. The setup runs once, guarded by
// effectsMade_, so repeated calls while other columns are still loading add no further effects. A
// column without a layout counts as loaded.
bool D2aCommonFrexibleDialogColumn::load() {
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  if (!effectsMade_) {
    // The state table replays the labels itself; a looping timeline would
    // wrap before the last label's end is seen.
    setD2aTreeLoop(d2anime_, false);
    setD2aTreeLayer(d2anime_, D2aCommonFrexibleDialog::kLayer);
    // Index 4 puts the buttons between the window at 5 and the rule rows at 3.
    setD2aTreeDepth(d2anime_, getUiDepth(4));
    // The layout holds its effect references under one shared name, so they are told apart by
    // their ordinal, 0 and 1.
    for (std::int32_t n = 0; n < 2; ++n) {
      effects_.push(D2aObjABButton(childOfReference(d2anime_, kEffectReference, n), 1, 0, 1, 0));
    }
    effectsMade_ = true;
  }
  return true;
}

// Takes alpha on a 0 to 255 scale, whereas the alpha read back through getObjectColor is handled
// as 0 to 1.
void D2aCommonFrexibleDialogColumn::setRootAlpha(float alpha255) {
  if (d2anime_) d2anime_->setObjectColorChannel("_root_", alpha255, 0);
}

void D2aCommonFrexibleDialogColumn::giveEffects(std::int32_t action) {
  for (D2aObjABButton& effect : effects_) effect.setAction(action);
}

// Advances the layout and, when the current label has ended, picks the following one: "to_active"
// and "to_passive" lead into their loops, a loop restarts itself, and the button press leads into
// the release.
void D2aCommonFrexibleDialogColumn::update(float dt) {
  if (!enabled_ || !d2anime_) return;
  d2anime_->update(dt);
  for (D2aObjABButton& effect : effects_) effect.update(dt);
  const bool playing = (d2anime_->flags_ & ovn::D2aTask::kFlagPlaying) != 0;
  if (!playing || !isD2aLabelEndReached(d2anime_, labelName(state_))) return;
  switch (state_) {
    case kToActive:
    case kLoopActive:
      setState(kLoopActive);
      setRootAlpha(255.0f);
      break;
    case kToPassive:
    case kLoopPassive:
      setState(kLoopPassive);
      giveEffects(D2aObjABButton::kActionLeave);
      break;
    case kButtonDown:
      setState(kButtonUp);
      break;
    case kButtonUp:
      // The release has no follow-up, so the layout is parked on its last frame with playback off.
      // The test above then ends later updates early, and buttonUpDone_ stays set until the next
      // setState. The dialog waits for that flag before it starts closing.
      setD2aFrameToLabelEnd(d2anime_, labelName(kButtonUp));
      d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      buttonUpDone_ = 1;
      break;
    default:
      break;
  }
  // Set after the switch because setState clears it; moved before the switch, the flag would be
  // lost whenever a label leads into another.
  finished_ = 1;
}

// Restarts the label even when the state is unchanged, which is how the loops repeat. Both finish
// flags are cleared, so a new press cannot be taken for the previous one's end. The active loop
// and the button release give the effects no action of their own. Without a layout the stored
// state does not change either.
void D2aCommonFrexibleDialogColumn::setState(std::int32_t state) {
  if (!d2anime_) return;
  playD2aFromLabelStart(d2anime_, labelName(state));
  finished_ = 0;
  buttonUpDone_ = 0;
  state_ = state;
  switch (state) {
    case kToActive:
      giveEffects(D2aObjABButton::kActionEnter);
      break;
    case kToPassive:
    case kLoopPassive:
      giveEffects(D2aObjABButton::kActionLeave);
      break;
    case kButtonDown:
      giveEffects(D2aObjABButton::kActionPress);
      break;
    default:
      break;
  }
}

// Also disables the column, so it is no longer updated or drawn and the cursor count skips it
// until it is enabled again.
void D2aCommonFrexibleDialogColumn::stop() {
  if (d2anime_) {
    d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    d2anime_->setFrame(0.0f);
  }
  enabled_ = 0;
}

void D2aCommonFrexibleDialogColumn::draw() {
  if (enabled_ && d2anime_) d2anime_->draw();
}

// ---- D2aCommonFrexibleDialog ----

D2aCommonFrexibleDialog::D2aCommonFrexibleDialog(ovn::TaskBase* parent, const char* layoutFile)
    : TaskBase(parent, "D2aCommonFrexibleDialog", 0, 0),
      d2anime_(newLayout(layoutFile, "D2aCommonFrexibleDialog::d2anime_")) {
  // The columns are created up front from the same file. A failed allocation leaves a null entry,
  // which is why the loops over columns_ test each pointer.
  for (D2aCommonFrexibleDialogColumn*& column : columns_) {
    void* block = ovn::memory::allocate(sizeof(D2aCommonFrexibleDialogColumn), "D2aCommonFrexibleDialog::createColumn", 0);
    column = block ? new (block) D2aCommonFrexibleDialogColumn(kColumnFile) : nullptr;
  }
}

D2aCommonFrexibleDialog::~D2aCommonFrexibleDialog() {
  for (D2aCommonFrexibleDialogColumn*& column : columns_) {
    if (!column) continue;
    column->~D2aCommonFrexibleDialogColumn();
    ovn::memory::release(column);
    column = nullptr;
  }
  // The parts and the rule panel refer to child tasks of d2anime_, so they are reset or destroyed
  // first and the layout goes last.
  windowPart_ = D2aObjSimpleInLoopOut2();
  notePart_ = D2aObjSimpleLoop2();
  itemStatusPart_ = D2aObjSimpleLoop2();
  dressPart_ = D2aObjMcodeCustom();
  rulePart_ = D2aObjSimpleLoop2();
  ovn::memory::destroyTagged(ruleDetail_);
  deleteLayout(d2anime_);
}

// Answers null for an index out of range, -1 included, as well as for a column that could not be
// created.
D2aCommonFrexibleDialogColumn* D2aCommonFrexibleDialog::column(std::int32_t index) const {
  return index >= 0 && index < kColumnCount ? columns_[index] : nullptr;
}

// Call repeatedly until it answers true. loadState_ remembers the step reached, and the cases fall
// through, so one call can run from 0 to 6 when nothing has to be waited for. Once at 6, further
// calls just answer true.
bool D2aCommonFrexibleDialog::updateLoading() {
  switch (loadState_) {
    case 0:
      if (d2anime_) {
        if (!isD2aTreeLoaded(d2anime_)) return false;
        setD2aTreeLayer(d2anime_, kLayer);
        setD2aTreeDepth(d2anime_, getUiDepth(5));
      }
      loadState_ = 1;
      [[fallthrough]];
    case 1:
      for (D2aCommonFrexibleDialogColumn* column : columns_) {
        // Stops at the first column still loading; the ones before it are asked again on the next
        // call, which costs them no second setup.
        if (column && !column->load()) return false;
      }
      loadState_ = 2;
      [[fallthrough]];
    case 2:
      if (!areChildrenActive()) return false;
      loadState_ = 3;
      [[fallthrough]];
    case 3:
      // Made only after step 0 has seen the layout tree loaded, because the panel is built on the
      // tree's rule child.
      if (d2anime_) {
        ruleDetail_ = ovn::memory::createTagged<D2aRuleDetailPanel>(
            "D2aCommonFrexibleDialog::d2anime_", ovn::memory::getHeap(0), childOfReference(d2anime_, kRulePart));
        // The rows stand before the window and its parts, on its layer.
        if (ruleDetail_ && ruleDetail_->dialog()) ruleDetail_->dialog()->list().setLayerAndDepth(kLayer, getUiDepth(3));
      }
      loadState_ = 4;
      [[fallthrough]];
    case 4:
      if (ruleDetail_ && !ruleDetail_->updateLoading()) return false;
      loadState_ = 5;
      [[fallthrough]];
    case 5:
      bindParts();
      loadState_ = 6;
      [[fallthrough]];
    default:
      return true;
  }
}

void D2aCommonFrexibleDialog::bindParts() {
  setD2aTreeLayer(d2anime_, kLayer);
  setD2aTreeDepth(d2anime_, getUiDepth(5));
  windowPart_ = D2aObjSimpleInLoopOut2(d2anime_);
  const float partDepth = getUiDepth(4);
  ovn::D2aTask* note = childOfReference(d2anime_, kNotePart);
  ovn::D2aTask* item = childOfReference(d2anime_, kItemStatusPart);
  ovn::D2aTask* rule = childOfReference(d2anime_, kRulePart);
  ovn::D2aTask* dress = childOfReference(d2anime_, kDressPart);
  notePart_ = D2aObjSimpleLoop2(note);
  itemStatusPart_ = D2aObjSimpleLoop2(item);
  rulePart_ = D2aObjSimpleLoop2(rule);
  dressPart_ = D2aObjMcodeCustom(dress);
  // The parts get their depth after the whole tree was put at index 5, so they end up at 4, in
  // front of the window.
  for (ovn::D2aTask* part : {note, item, rule, dress}) setD2aTreeDepth(part, partDepth);
  // The parts start hidden; open brings out those whose shown flag is set.
  hideParts();
}

// Touches just the parts on screen. The shown flags are cleared by the callers that end a dialog.
void D2aCommonFrexibleDialog::hideParts() {
  for (D2aObjBase* part : {static_cast<D2aObjBase*>(&notePart_), static_cast<D2aObjBase*>(&itemStatusPart_),
                           static_cast<D2aObjBase*>(&rulePart_), static_cast<D2aObjBase*>(&dressPart_)}) {
    showPart(*part, false);
  }
}

// ---- Content ----

void D2aCommonFrexibleDialog::setColumnCount(std::int32_t n) {
  // Enables the columns below n: a count of 2 leaves 0 and 1 on and turns the others off. Call it
  // before open, which gives a starting state to enabled columns only.
  for (std::int32_t i = 0; i < kColumnCount; ++i) {
    if (columns_[i]) columns_[i]->setEnabled(i < n);
  }
  columnCount_ = n;
}

// A null text or a missing column leaves the text already shown in place.
void D2aCommonFrexibleDialog::setColumnText(std::int32_t index, const char16_t* text) {
  D2aCommonFrexibleDialogColumn* target = column(index);
  if (target && target->layout() && text) target->layout()->setText("m_msg_com_00_anim", text);
}

void D2aCommonFrexibleDialog::hideColumnLabels() {
  for (D2aCommonFrexibleDialogColumn* target : columns_) {
    if (!target || !target->layout()) continue;
    target->layout()->setObjectVisible("m_lv_00_anim", false);
    target->layout()->setObjectVisible("m_difficulty_00_anim", false);
  }
}

void D2aCommonFrexibleDialog::setNoteText(const char16_t* text) {
  // The part gets its task in bindParts, so text is to be given once loading is complete. Null
  // leaves the earlier text.
  if (notePart_.task() && text) notePart_.task()->setText("m_note_00", text);
}

void D2aCommonFrexibleDialog::setItemText(const char16_t* text) {
  if (itemStatusPart_.task() && text) itemStatusPart_.task()->setText("m_item_00", text);
}

void D2aCommonFrexibleDialog::setDressData(const DressInstance& dress, bool levelUnknown) {
  dressPart_.setDress(dress, levelUnknown);
}

// y is a screen coordinate, while the object is placed relative to the screen centre: 600 becomes
// 600 - 540 = 60.
void D2aCommonFrexibleDialog::setNotePosition(float y) {
  if (d2anime_) d2anime_->setObjectPos("n_pos_note", y - kScreenCentreY, 1, 0);
}

void D2aCommonFrexibleDialog::setItemStatusPosition(float y) {
  if (d2anime_) d2anime_->setObjectPos("n_pos_item_status", y - kScreenCentreY, 1, 0);
}

void D2aCommonFrexibleDialog::setDressPosition(float y) {
  // The dress part is moved by its own reference object, not by a separate position node as the
  // note and item parts are.
  if (d2anime_) d2anime_->setObjectPos(kDressPart, y - kScreenCentreY, 1, 0);
}

// A column is a layout of its own, so its root takes the screen position directly: x 960 and y
// with no centre subtracted.
void D2aCommonFrexibleDialog::setColumnPosition(std::int32_t index, float y) {
  D2aCommonFrexibleDialogColumn* target = column(index);
  if (!target) return;
  setRoot(target->layout(), kCommonFrexibleDialogScreenCentreX, 0);
  setRoot(target->layout(), y, 1);
}

void D2aCommonFrexibleDialog::setBackgroundHeight(float h) {
  if (d2anime_) d2anime_->setObjectPos("t_bg_00", h, 3, 0);
}

// y is written as given; unlike in setNotePosition, the screen centre is not taken off here.
void D2aCommonFrexibleDialog::setBackgroundY(float y) {
  if (d2anime_) d2anime_->setObjectPos("t_bg_00", y, 1, 0);
}

// Reads the spacing out of the loaded layouts so that the caller can compute the window height and
// the positions. The borders fall back to 0, but other fields keep what the caller put in them
// when their object is missing, so out should arrive with usable defaults.
void D2aCommonFrexibleDialog::getLayoutMetrics(FrexibleDialogMetrics& out) {
  ovn::D2aCommon* background = d2anime_ ? d2anime_->data().findObjectByHash(nameIdOf("t_bg_00")) : nullptr;
  if (background && background->type == ovn::D2aCommon::kTypeTexture) {
    const auto* picture = static_cast<const ovn::D2aTexture*>(background);
    out.topBorder = picture->border_t;
    out.bottomBorder = picture->border_b;
  } else {
    out.topBorder = 0.0f;
    out.bottomBorder = 0.0f;
  }
  if (const ovn::D2aMessage* note = messageObject(notePart_.task(), "m_note_00")) {
    // What the text box has beyond one line is split evenly above and below: a box 62 high gives
    // (62 - 42) * 0.5 = 10 on either side.
    out.noteTopInset = (note->wnd_y - kLineHeight) * 0.5f;
    out.noteBottomInset = out.noteTopInset;
    out.noteLineHeight = kLineHeight;
    out.noteLineGap = note->linespace;
  }
  if (const ovn::D2aMessage* item = messageObject(itemStatusPart_.task(), "m_item_00")) {
    out.itemLineHeight = kLineHeight;
    // Here the whole remainder is kept, not half of it: a box 62 high gives 20.
    out.itemInset = item->wnd_y - kLineHeight;
  }
  evaluatedChannel(childOfReference(d2anime_, kItemMarginPart), "t_margin_00", 3, out.itemMargin);
  // Column 0 can speak for the others because they are made from the same file.
  ovn::D2aTask* first = columns_[0] ? columns_[0]->layout() : nullptr;
  evaluatedChannel(first, "t_margin_upper_00", 3, out.buttonUpperMargin);
  evaluatedChannel(first, "t_margin_lower_00", 3, out.buttonLowerMargin);
  float a = 0.0f;
  float b = 0.0f;
  ovn::D2aTask* pitch = childOfReference(d2anime_, kButtonPitchPart);
  // The pitch is the distance between the y values of two neighbouring sample objects: 100 and 172
  // would give 72. Both must exist, or the field stays as it was.
  if (evaluatedChannel(pitch, "n_btn_00", 1, a) && evaluatedChannel(pitch, "n_btn_01", 1, b)) out.buttonPitch = b - a;
  ovn::D2aTask* rule = rulePart_.task();
  if (evaluatedChannel(rule, "n_multi_rule_00", 1, a) && evaluatedChannel(rule, "n_multi_rule_01", 1, b)) {
    out.ruleLinePitch = b - a;
  }
  evaluatedChannel(rule, "t_margin_height_00", 3, out.ruleHeight);
  evaluatedChannel(rule, "t_margin_upper_00", 3, out.ruleUpperMargin);
  evaluatedChannel(rule, "t_margin_lower_00", 3, out.ruleLowerMargin);
  ovn::D2aTask* dress = dressPart_.task();
  evaluatedChannel(dress, "t_margin_upper_00", 3, out.dressUpperMargin);
  evaluatedChannel(dress, "t_margin_lower_00", 3, out.dressLowerMargin);
  evaluatedChannel(dress, "t_margin_height_00", 3, out.dressHeight);
}

// ---- Flow ----

void D2aCommonFrexibleDialog::postCursorMessage() const {
  // Sends the current cursor_, so it has to be called after the cursor has been changed.
  message::sendMessageWithInt({kCursorMessageCategory, kCursorMessageCode}, message::ROUTE_LOCAL, false, cursor_);
}

// The column count, the contents and the shown flags have to be in place by now, as they are read
// here once. The cursor is taken without a check, so the caller passes the index of an enabled
// column. With skipIn the window starts in its loop and does not play the "in" animation.
void D2aCommonFrexibleDialog::open(std::int32_t cursor, bool skipIn) {
  windowPart_.setState(skipIn ? D2aObjSimpleInLoopOut2::kLoop : D2aObjSimpleInLoopOut2::kIn, false, true);
  windowPart_.setDisplay(true);
  dialog_services::startFilter(true, kFilterKind, getUiDepth(6), kLayer);
  cursor_ = cursor;
  shown_ = true;
  previousCursor_ = 0;
  phase_ = kPhaseOpening;
  fadeTimer_ = 0.0f;
  postCursorMessage();
  for (std::int32_t i = 0; i < kColumnCount; ++i) {
    D2aCommonFrexibleDialogColumn* target = columns_[i];
    if (!target || !target->isEnabled()) continue;
    // The unselected columns go straight to the passive loop; "to_passive" would play a change
    // from an active look they never had.
    target->setState(i == cursor_ ? D2aCommonFrexibleDialogColumn::kToActive
                                  : D2aCommonFrexibleDialogColumn::kLoopPassive);
  }
  if (noteShown_) {
    showPart(notePart_, true);
    notePart_.setState(0, false, true);
  }
  if (itemStatusShown_) {
    showPart(itemStatusPart_, true);
    itemStatusPart_.setState(0, false, true);
  }
  if (ruleShown_) showPart(rulePart_, true);
  if (dressShown_) {
    showPart(dressPart_, true);
    dressPart_.setState(0, false, true);
  }
}

// Starts the "out" animation and releases the filter; updatePhase completes the closing once the
// window has stopped playing. fadeTimer_ is not restarted, so a closing that follows a decision
// continues the column fade already under way.
void D2aCommonFrexibleDialog::startClosing() {
  windowPart_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  dialog_services::startFilter(false, kFilterKind, getUiDepth(6), kLayer);
  phase_ = kPhaseClosing;
}

void D2aCommonFrexibleDialog::cancel() { startClosing(); }

void D2aCommonFrexibleDialog::close(bool immediate) {
  if (!immediate) {
    startClosing();
    return;
  }
  // The immediate way skips the "out" animation. hide does not change the phase, so it is set
  // here.
  hide();
  phase_ = kPhaseClosed;
}

// Plays the press on the chosen column and leaves the closing to updatePhase, which waits for the
// button release to end.
bool D2aCommonFrexibleDialog::decide() {
  if (D2aCommonFrexibleDialogColumn* target = column(cursor_)) target->setState(D2aCommonFrexibleDialogColumn::kButtonDown);
  phase_ = kPhaseDecided;
  return true;
}

// Clearing shown_ makes update and draw return at once. The part flags are cleared as well, so the
// next open shows just what has been asked for anew.
void D2aCommonFrexibleDialog::hide() {
  for (D2aCommonFrexibleDialogColumn* target : columns_) {
    if (target) target->stop();
  }
  if (d2anime_) {
    d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    d2anime_->setFrame(0.0f);
  }
  shown_ = false;
  dialog_services::startFilter(false, kFilterKind, getUiDepth(6), kLayer);
  noteShown_ = false;
  itemStatusShown_ = false;
  ruleShown_ = false;
  dressShown_ = false;
  selectMenuSound_ = false;
  hideParts();
}

std::int32_t D2aCommonFrexibleDialog::lastEnabledColumn() const {
  for (std::int32_t i = kColumnCount - 1; i >= 0; --i) {
    if (columns_[i] && columns_[i]->isEnabled()) return i;
  }
  return -1;
}

// Only the sign of step counts; the cursor moves by one and wraps. With columns 0 to 2 enabled,
// going back from 0 gives 2 and going on from 2 gives 0. The enabled columns have to be a run
// starting at 0, as setColumnCount leaves them, since a disabled one in between is not skipped.
void D2aCommonFrexibleDialog::moveCursor(std::int32_t step) {
  previousCursor_ = cursor_;
  const std::int32_t last = lastEnabledColumn();
  if (step < 0) {
    cursor_ = cursor_ <= 0 ? last : cursor_ - 1;
  } else {
    cursor_ = cursor_ >= last ? 0 : cursor_ + 1;
  }
  for (std::int32_t i = 0; i < kColumnCount; ++i) {
    D2aCommonFrexibleDialogColumn* target = columns_[i];
    if (!target || !target->isEnabled()) continue;
    if (i == cursor_) {
      target->setState(D2aCommonFrexibleDialogColumn::kToActive);
    } else if (i == previousCursor_) {
      target->setState(D2aCommonFrexibleDialogColumn::kToPassive);
    } else {
      target->setState(D2aCommonFrexibleDialogColumn::kLoopPassive);
    }
  }
  postCursorMessage();
}

bool D2aCommonFrexibleDialog::selectPrevious() {
  std::int32_t enabled = 0;
  for (const D2aCommonFrexibleDialogColumn* target : columns_) enabled += target && target->isEnabled() ? 1 : 0;
  // With fewer than two enabled columns there is nowhere to go, so no animation restarts and no
  // cursor message is sent; false tells the caller so.
  if (enabled < 2) return false;
  moveCursor(-1);
  return true;
}

bool D2aCommonFrexibleDialog::selectNext() {
  std::int32_t enabled = 0;
  for (const D2aCommonFrexibleDialogColumn* target : columns_) enabled += target && target->isEnabled() ? 1 : 0;
  if (enabled < 2) return false;
  moveCursor(1);
  return true;
}

// A cursor on a disabled or missing column would leave the decided phase
// waiting for a press that never plays, so only enabled columns are taken.
void D2aCommonFrexibleDialog::setCursor(std::int32_t index) {
  D2aCommonFrexibleDialogColumn* next = column(index);
  if (!next || !next->isEnabled()) return;
  previousCursor_ = cursor_;
  cursor_ = index;
  // The old column is set passive before the new one is set active. If index is already the
  // cursor, both calls hit the same column and the later one leaves it active. Unlike moveCursor,
  // this sends no cursor message.
  if (D2aCommonFrexibleDialogColumn* previous = column(previousCursor_)) {
    previous->setState(D2aCommonFrexibleDialogColumn::kToPassive);
  }
  next->setState(D2aCommonFrexibleDialogColumn::kToActive);
}

bool D2aCommonFrexibleDialog::isPlaying() const {
  return d2anime_ && (d2anime_->flags_ & ovn::D2aTask::kFlagPlaying) != 0;
}

// ---- Per frame ----

void D2aCommonFrexibleDialog::updatePhase() {
  // Runs before the window part and the columns are updated in the same frame, so it acts on the
  // ends they found in the previous one.
  switch (phase_) {
    case kPhaseOpening:
      // The window part has found "in" (or, skipping it, its first "loop")
      // played out.
      if (!windowPart_.task() || windowPart_.finished_ || !windowPart_.isPlaying()) {
        phase_ = kPhaseOpen;
        windowPart_.setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
      }
      break;
    case kPhaseDecided: {
      const D2aCommonFrexibleDialogColumn* first = columns_[0];
      const D2aCommonFrexibleDialogColumn* chosen = column(cursor_);
      // With column 0 disabled the dialog has no buttons and no press to wait for, so it closes at
      // once. Otherwise the chosen column must have played its release to the end.
      if ((first && !first->isEnabled()) || (chosen && chosen->isButtonUpDone())) startClosing();
      break;
    }
    case kPhaseClosing:
      // The "out" animation has ended. The columns and part flags are reset here just as hide
      // does, so the next open starts from nothing.
      if (!windowPart_.isPlaying()) {
        for (D2aCommonFrexibleDialogColumn* target : columns_) {
          if (target) target->setEnabled(false);
        }
        noteShown_ = false;
        itemStatusShown_ = false;
        ruleShown_ = false;
        dressShown_ = false;
        hideParts();
        phase_ = kPhaseClosed;
      }
      break;
    default:
      break;
  }
}

void D2aCommonFrexibleDialog::update(float dt) {
  if (!shown_) return;
  if (d2anime_) {
    d2anime_->update(dt);
    updatePhase();
  }
  for (D2aCommonFrexibleDialogColumn* target : columns_) {
    if (target) target->update(dt);
  }
  windowPart_.update(dt);
  notePart_.update(dt);
  itemStatusPart_.update(dt);
  dressPart_.update(dt);
  // The rule rows are drawn by a separate panel, so they are faded by hand with the alpha of the
  // window's "n_detail_anim" object and follow it in and out.
  if (ruleShown_ && ruleDetail_) {
    ruleDetail_->update(dt);
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (d2anime_) d2anime_->getObjectColor(nameIdOf("n_detail_anim"), colour);
    ruleDetail_->fade(colour[3]);
  }
}

// Updates the dialog during a pause, but only while the pause state is exactly one of these two;
// under another combination it stands still.
void D2aCommonFrexibleDialog::updatePaused(float dt) {
  if (dialog_services::isPausedExactly(kPauseMenu) || dialog_services::isPausedExactly(kPauseMenuAndEvent)) update(dt);
}

// Carries the window's background animation over to the columns, which are not part of its tree.
// Being called from draw, it overrides the root alpha that a column's own update may have set in
// that frame.
void D2aCommonFrexibleDialog::updateColumnFade(float dt) {
  if (!d2anime_) return;
  const std::uint32_t animId = nameIdOf("n_bg_anim");
  float transform[5];
  float colour[4];
  d2anime_->getObjectTransform(animId, transform);
  d2anime_->getObjectColor(animId, colour);
  const float animAlpha = colour[3];
  float others = animAlpha;
  if (phase_ == kPhaseDecided || phase_ == kPhaseClosing) {
    fadeTimer_ += dt;
    // Full alpha until kFadeDelay has passed, then a linear fall to 0 over kFadeLength. Halfway
    // through the fall, at kFadeDelay + kFadeLength / 2, the value is 0.5; the clamp holds both
    // ends.
    others = std::clamp(1.0f - (fadeTimer_ - kFadeDelay) / kFadeLength, 0.0f, 1.0f);
  }
  const bool fading = phase_ == kPhaseDecided || phase_ == kPhaseClosing;
  for (std::int32_t i = 0; i < kColumnCount; ++i) {
    D2aCommonFrexibleDialogColumn* target = columns_[i];
    if (!target || !target->layout()) continue;
    // While the dialog is decided or closing, the column under the cursor keeps the window's alpha
    // and the others fade by the timer, so the choice stays visible longest.
    const float alpha = fading && i != cursor_ ? others : animAlpha;
    target->layout()->setObjectColorChannel("_root_", alpha * 255.0f, 0);
    setRoot(target->layout(), transform[2], 2);
    setRoot(target->layout(), transform[3], 3);
  }
}

void D2aCommonFrexibleDialog::draw(float dt) {
  if (!shown_) return;
  // The window is drawn first, then the columns, then the rule rows. The fade comes before the
  // columns so that they are drawn with this frame's values.
  if (d2anime_) d2anime_->draw();
  updateColumnFade(dt);
  for (D2aCommonFrexibleDialogColumn* target : columns_) {
    if (target) target->draw();
  }
  if (ruleShown_ && ruleDetail_) ruleDetail_->draw();
}

}  // namespace vask
