/*
 * Runs a screen as a phase machine: changePhase calls an enter operation, which installs a member
 * function that execute calls once a frame after updating the layout and both lists. With the
 * handlers here an active screen passes from start to in to loop by itself, stays in loop, and
 * goes from out to closed once out is requested. Cursor moves and decisions go to whichever list
 * holds items, the button list first. One help bar pointer is shared by the whole program, and
 * screens send their help texts through it.
 */
#include "game/ui/d2a_base_task.h"

#include <algorithm>


#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2ABaseTask* helpBarInstance = nullptr;

constexpr std::int32_t kBaseTaskSoundCancel = 7;

}  // namespace

D2ABaseTask* D2ABaseTask::create(ovn::TaskBase* parent, const char* name) {
  if (!parent) return nullptr;
  return new ("D2ABaseTask") D2ABaseTask(parent, name, 0, 0);
}

D2ABaseTask::D2ABaseTask(ovn::TaskBase* parent, const char* name, std::uint32_t options, std::uint32_t parallelMask)
    : TaskBase(parent, name, options, parallelMask) {
  rowButtons_.setGrowth(2.0f);
}

D2ABaseTask::~D2ABaseTask() {
  // Only the registered help bar clears the pointer, so destroying another screen leaves help
  // messages working, and no later message reaches a destroyed bar.
  if (helpBarInstance == this) helpBarInstance = nullptr;
}

void D2ABaseTask::setHelpBar(D2ABaseTask* helpBar) { helpBarInstance = helpBar; }

D2ABaseTask* D2ABaseTask::getHelpBar() { return helpBarInstance; }

// A screen without a layout has nothing to wait for.
bool D2ABaseTask::query() { return isD2aTreeLoaded(d2anime_) && prepare(); }

bool D2ABaseTask::prepare() {
  setD2aTreeLoop(d2anime_, false);
  return true;
}

void D2ABaseTask::execute(float dt) {
  // active_ starts false and enterPhaseIn switches it on, so with the base's isScreenActive a
  // screen opened by requesting phase 1 starts running at once, while one left in phase 0 waits
  // until it is made active.
  if (!isScreenActive() || !phaseHandler_) return;
  if (d2anime_) d2anime_->update(dt);
  buttonList_.updateItems(dt);
  objectList_.updateItems(dt);
  onUpdate(dt);
  (this->*phaseHandler_)(dt);
}

void D2ABaseTask::draw(float) {
  if (isScreenActive() && d2anime_) d2anime_->draw();
}

void D2ABaseTask::requestPhase(std::int32_t phase) {
  if (phase >= kPhaseStart && phase <= kPhaseOut) changePhase(phase);
}

void D2ABaseTask::changePhase(std::int32_t phase) {
  // Cleared first so that an enter override that installs no handler leaves none; execute then
  // returns early instead of running the old phase's handler.
  phaseHandler_ = nullptr;
  phase_ = phase;
  switch (phase) {
    case kPhaseStart: enterPhaseStart(); break;
    case kPhaseIn: enterPhaseIn(); break;
    case kPhaseLoop: enterPhaseLoop(); break;
    case kPhaseOut: enterPhaseOut(); break;
    case kPhaseClosed: enterPhaseClosed(); break;
    default: break;
  }
}

void D2ABaseTask::enterPhaseStart() { phaseHandler_ = &D2ABaseTask::onPhaseStart; }

void D2ABaseTask::enterPhaseIn() {
  phaseHandler_ = &D2ABaseTask::onPhaseIn;
  setActive(true);
  // Only the focus animation of initialFocus_: the owner sets the list's
  // cursor before it opens the screen.
  if (buttonList_.getItemCount() > 0) {
    buttonList_.refreshItems();
    buttonList_.focusItem(initialFocus_);
  } else if (objectList_.getItemCount() > 0) {
    objectList_.refreshItems();
    objectList_.focusItem(initialFocus_);
  }
  highlightRow(cursor_.getIndex());
}

void D2ABaseTask::enterPhaseLoop() {
  phaseHandler_ = &D2ABaseTask::onPhaseLoop;
  if (d2anime_) d2anime_->setFrame(d2anime_->getLabelStart("loop"));
}

void D2ABaseTask::enterPhaseOut() { phaseHandler_ = &D2ABaseTask::onPhaseOut; }

void D2ABaseTask::enterPhaseClosed() {
  // With the base's isScreenActive, execute returns early from now on, so the closed handler does
  // not run.
  setActive(false);
  phaseHandler_ = &D2ABaseTask::onPhaseClosed;
}

D2aObjPlainButton* D2ABaseTask::getRowButton(std::int32_t index) {
  return index >= 0 && index < rowButtonCount() ? &rowButtons_[static_cast<std::uint32_t>(index)] : nullptr;
}

bool D2ABaseTask::cursorUp() {
  // cursorDown, decide and isDecideFinished choose the list in the same order; changing one alone
  // would let the cursor move in one list and the decision fall in the other.
  if (buttonList_.getItemCount() > 0) return buttonList_.cursorUp();
  if (objectList_.getItemCount() > 0) return objectList_.cursorUp();
  return cursor_.stepUp();
}

bool D2ABaseTask::cursorDown() {
  if (buttonList_.getItemCount() > 0) return buttonList_.cursorDown();
  if (objectList_.getItemCount() > 0) return objectList_.cursorDown();
  return cursor_.stepDown();
}

bool D2ABaseTask::decide() {
  if (buttonList_.getItemCount() > 0) return buttonList_.decide();
  if (objectList_.getItemCount() > 0) return objectList_.decide();
  return false;
}

bool D2ABaseTask::cancel() {
  playUiSound(kBaseTaskSoundCancel);
  return true;
}

bool D2ABaseTask::isDecideFinished() const {
  if (buttonList_.getItemCount() > 0) return buttonList_.isItemFinished(buttonList_.getCursor());
  if (objectList_.getItemCount() > 0) return objectList_.isItemFinished(objectList_.getCursor());
  return false;
}

void D2ABaseTask::getText(const char* key, ovn::SimpleStringWide& out) const {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (texts && key) texts->getString(ovn::crc32String(key), out, false);
}

void D2ABaseTask::setHelpMessage(const ovn::SimpleStringWide& text) {
  if (helpBarInstance && helpBarInstance != this) helpBarInstance->receiveHelpMessage(text);
}

// Rows beyond the row buttons that exist are not walked, whatever the
// page size says.
void D2ABaseTask::playRows(std::int32_t index, std::int32_t state) {
  const std::int32_t rows = std::min(cursor_.getPageSize(), rowButtonCount());
  for (std::int32_t i = 0; i < rows; ++i) {
    // An index outside the walked rows sets them all passive. With a page size of 5 and 3 buttons,
    // index 1 gives row 1 the state and rows 0 and 2 loop_passive.
    rowButtons_[static_cast<std::uint32_t>(i)].playState(i == index ? state : D2aObjPlainButton::kLoopPassive);
  }
}

void D2ABaseTask::highlightRow(std::int32_t index) { playRows(index, D2aObjPlainButton::kToActive); }

void D2ABaseTask::markRowSet(std::int32_t index) { playRows(index, D2aObjPlainButton::kActiveSet); }

void D2ABaseTask::onPhaseStart(float) { changePhase(kPhaseIn); }
void D2ABaseTask::onPhaseIn(float) { changePhase(kPhaseLoop); }
void D2ABaseTask::onPhaseOut(float) { changePhase(kPhaseClosed); }

}  // namespace vask
