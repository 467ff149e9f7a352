/*
 * Runs the menu in which the player picks one of several choices during an event. Choices are
 * added while the menu is closed, open() places the views and starts the cycle, and onUpdate
 * carries it through appearing, selecting and closing. The cursor and the texts outlive the
 * closing, so the selected value and result name can be read until reset() or clearChoices().
 * D2AMessageSelection is the controller and D2aMessageSelection the view of a single choice; the
 * names differ only in the case of one letter.
 */
#include "game/event/event2d/event2d_selection.h"

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_message_selection.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2AMessageSelection* event2dSelectionInstance = nullptr;
constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kSoundDecide = 6;
constexpr std::int32_t kLookCursor = 0;
constexpr std::int32_t kLookOther = 1;
constexpr std::int32_t kLookOut = 3;
constexpr std::int32_t kLookToActive = 4;
constexpr std::int32_t kLookToPassive = 5;
constexpr std::int32_t kLookPress = 8;
// A walk that finds no choice gives up.
constexpr std::int32_t kCursorSteps = 1001;
constexpr const char* kKeyHelp = "SYS_MENU_event_KEYHELP";
constexpr const char* kKeyHelpAuto = "SYS_MENU_event_KEYHELP_AUTO";

}  // namespace

D2AMessageSelection* D2AMessageSelection::createInstance(ovn::TaskBase* parent) {
  // A second call returns the existing instance and ignores its parent.
  if (event2dSelectionInstance) return event2dSelectionInstance;
  event2dSelectionInstance = new ("D2AMessageSelection") D2AMessageSelection();
  if (!event2dSelectionInstance || !parent) return event2dSelectionInstance;
  // The views are created under parent and this class never deletes them, so a view that goes away
  // has to be dropped through forgetView. Without a parent the slots get no views here, and the
  // other methods test for that.
  for (D2aMessageSelection*& view : event2dSelectionInstance->views_)
    view = new ("D2aMessageSelection") D2aMessageSelection(parent);
  return event2dSelectionInstance;
}

D2AMessageSelection* D2AMessageSelection::getInstance() { return event2dSelectionInstance; }

void D2AMessageSelection::destroyInstance() {
  delete event2dSelectionInstance;
  event2dSelectionInstance = nullptr;
}

D2AMessageSelection::~D2AMessageSelection() {
  // Covers an instance deleted by other means than destroyInstance, so getInstance does not return
  // a dangling pointer.
  if (event2dSelectionInstance == this) event2dSelectionInstance = nullptr;
}

void D2AMessageSelection::forgetView(const D2aMessageSelection* view) {
  for (D2aMessageSelection*& own : views_) {
    if (own == view) own = nullptr;
  }
}

bool D2AMessageSelection::holdsChoice(std::int32_t i) const {
  const D2aMessageSelection* v = view(i);
  return v && !v->isEmpty();
}

bool D2AMessageSelection::isReady(float) {
  for (const D2aMessageSelection* v : views_) {
    // One inactive view delays readiness, while an empty slot does not.
    if (v && !v->hasFlags(ovn::TaskBase::kFlagActive)) return false;
  }
  ready_ = true;
  return true;
}

bool D2AMessageSelection::addChoice(std::int32_t index, std::int32_t value, const char* textKey, const char16_t* text,
                                    const char* resultName) {
  // Choices are fixed once the menu is open. Fill the indices from 0 without gaps and each once:
  // open() centres the column by the number of calls but places each view by its index, and the
  // cursor starts at 0.
  if (isOpen() || index < 0 || index >= kChoiceCount) return false;
  if (D2aMessageSelection* v = views_[index]) v->setChoice(value, textKey, text, resultName);
  ++count_;
  return true;
}

bool D2AMessageSelection::clearChoices() {
  if (isOpen()) return false;
  for (D2aMessageSelection* v : views_) {
    if (v) v->clear();
  }
  count_ = 0;
  return false;
}

bool D2AMessageSelection::open(std::int32_t layoutKind) {
  if (const EventManager* manager = EventManager::getInstance(); manager && !manager->canStart2dEvent(nullptr, 0)) {
    return false;
  }
  centerY_ = layoutKind == 0 ? kCenterY[0] : layoutKind == 1 ? kCenterY[1] : 0.0f;
  const float pitch = gap_ + buttonHeight_;
  for (std::int32_t i = 0; i < kChoiceCount; ++i) {
    D2aMessageSelection* v = views_[i];
    if (!v) continue;
    // Centres the column on centerY_. With three choices the offsets are -pitch, 0 and +pitch;
    // with two they are -pitch/2 and +pitch/2.
    v->setPosition(kX, centerY_ - static_cast<float>(count_ - 1) * pitch / 2.0f + static_cast<float>(i) * pitch);
    v->setLook(D2aMessageSelection::kLookNone);
    v->setVisible(true);
  }
  if (isOpen()) return false;
  state_ = kAppearing;
  // A choice is made at the events' own pace: fast forward and auto mode end.
  if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->stopForSelection();
  if (event_services::helpBarExists() && !event_services::isHelpBarShown()) {
    event_services::openHelpBar();
    // The flag is read after stopForSelection, so the help bar shows the mode as that call left
    // it.
    event_services::setHelpBarKeyHelp(ovn::crc32String(eventAutoAdvanceFlag ? kKeyHelpAuto : kKeyHelp));
  }
  return true;
}

void D2AMessageSelection::requestClose() {
  // Only a note for onUpdate, which acts on it while selecting; a request made while the choices
  // still appear waits until then.
  if (isOpen()) closeRequested_ = true;
}

void D2AMessageSelection::decide() {
  // With no choice under the cursor the menu closes without a sound or a backlog entry.
  if (cursor_ < 0 || cursor_ >= kChoiceCount || !holdsChoice(cursor_)) {
    state_ = kClosing;
    return;
  }
  D2aMessageSelection* v = views_[cursor_];
  v->setLook(kLookPress);
  // Leaving kSelecting here is what freezes the cursor, because moveCursor runs only during
  // selection.
  state_ = kDecided;
  playUiSound(kSoundDecide);
  // The chosen text goes to the backlog as the hash of its key, not as the text itself.
  message::appendData data;
  data.intsB.push(kBacklogChoiceEntry);
  data.pushId(ovn::crc32String(v->textKey() ? v->textKey() : ""));
  message::sendMessage({kBacklogCategory, kCodeBacklogLine, -1}, message::ROUTE_LOCAL, false, data);
  if (EventManager* manager = EventManager::getInstance()) manager->setBacklogAvailable(true);
}

void D2AMessageSelection::moveCursor() {
  bool any = false;
  for (std::int32_t i = 0; i < kChoiceCount; ++i) any = any || holdsChoice(i);
  // With no choice to land on, the cursor stays where it is.
  if (!any) return;
  std::int32_t step = 0;
  if (isMenuUp(kMenuPressed)) {
    step = -1;
  } else if (isMenuDown(kMenuPressed)) {
    step = 1;
  }
  if (step == 0) return;
  // Empty slots are skipped and both ends wrap. With choices at 0 and 2, down from 0 passes 1 and
  // stops at 2; with a single choice the walk comes back to it.
  for (std::int32_t n = 0; n < kCursorSteps; ++n) {
    cursor_ += step;
    if (cursor_ < 0) cursor_ = kChoiceCount - 1;
    if (cursor_ >= kChoiceCount) cursor_ = 0;
    if (holdsChoice(cursor_)) break;
  }
}

void D2AMessageSelection::onUpdate(float dt) {
  // A blocking pause freezes the whole menu, including the input delay counted down at the end.
  if (Event2DMessageBase::isBlockedByPause()) return;
  switch (state_) {
    case kAppearing:
      cursor_ = prevCursor_ = 0;
      for (std::int32_t i = 0; i < kChoiceCount; ++i) {
        if (!holdsChoice(i)) continue;
        views_[i]->showText();
        views_[i]->setLook(i == cursor_ ? kLookCursor : kLookOther);
      }
      // Decide needs a delay below 0. Starting from 0, the subtraction at the end of this same
      // update makes it negative for any dt above 0, and it then stays there.
      inputDelay_ = 0.0f;
      state_ = kAppearWait;
      break;
    case kAppearWait: {
      bool playing = false;
      // The choices cannot be picked until the buttons of all held choices have stopped playing.
      for (std::int32_t i = 0; i < kChoiceCount; ++i) playing = playing || (holdsChoice(i) && views_[i]->isButtonPlaying());
      if (!playing) state_ = kSelectStart;
      break;
    }
    case kSelectStart:
    case kSelecting:
    case kDecided:
      // These three states share a case so that the cursor bookkeeping below runs for each of
      // them. kDecided lasts one update; the press look it started is waited for in kCloseWait.
      if (state_ == kSelectStart) {
        state_ = kSelecting;
      } else if (state_ == kDecided) {
        state_ = kClosing;
      } else {
        // The difference comes from moveCursor at the end of the previous update, so looks and
        // sound change once per move, even if empty slots were skipped.
        if (cursor_ != prevCursor_) {
          if (holdsChoice(cursor_)) views_[cursor_]->setLook(kLookToActive);
          if (holdsChoice(prevCursor_)) views_[prevCursor_]->setLook(kLookToPassive);
          playUiSound(kSoundCursor);
        }
        if (inputDelay_ < 0.0f && (isMenuKeyTriggered(kMenuKeyDecide) || isMenuKeyTriggered(kMenuKeySkip))) {
          // A key press wins over a close request that is pending in the same update.
          decide();
        } else if (closeRequested_) {
          closeRequested_ = false;
          state_ = kClosing;
        }
      }
      // The cursor the step saw; a move shows in the next step. Only a
      // selection still under way moves: a decided or closing one keeps the
      // cursor it ends with, which the command reads.
      prevCursor_ = cursor_;
      if (state_ == kSelectStart || state_ == kSelecting) moveCursor();
      break;
    case kClosing:
      for (std::int32_t i = 0; i < kChoiceCount; ++i) {
        // The choice under the cursor keeps its look, so a decided one goes on showing its press
        // while the others leave.
        if (i != cursor_ && holdsChoice(i)) views_[i]->setLook(kLookOut);
      }
      state_ = kCloseWait;
      break;
    case kCloseWait: {
      bool animating = false;
      for (std::int32_t i = 0; i < kChoiceCount; ++i) animating = animating || (holdsChoice(i) && views_[i]->isAnimating());
      // Hiding the views earlier would cut off the closing animations.
      if (animating) break;
      for (D2aMessageSelection* v : views_) {
        if (!v) continue;
        v->setLook(D2aMessageSelection::kLookNone);
        v->setVisible(false);
      }
      // The choices are not cleared and cursor_ is kept, so the result can still be read.
      state_ = kClosed;
      break;
    }
    default:
      break;
  }
  if (inputDelay_ >= 0.0f) inputDelay_ -= dt;
}

bool D2AMessageSelection::getSelectedValue(std::int32_t* value) const {
  // On false the output is left untouched. A valid cursor over a slot without a view gives true
  // and -1.
  if (cursor_ < 0 || cursor_ >= kChoiceCount || !value) return false;
  const D2aMessageSelection* v = views_[cursor_];
  *value = v ? v->value() : -1;
  return true;
}

const char* D2AMessageSelection::getSelectedResultName() const {
  if (cursor_ < 0 || cursor_ >= kChoiceCount) return nullptr;
  const D2aMessageSelection* v = views_[cursor_];
  const char* name = v ? v->resultName() : nullptr;
  // Callers must tell two cases apart: an empty string means the choice has no name set, while
  // nullptr means there is no selection or the name is kNoResult.
  if (!name) return "";
  return std::strcmp(name, kNoResult) == 0 ? nullptr : name;
}

void D2AMessageSelection::reset() {
  state_ = kClosed;
  // With -1 both result getters report no selection until the menu appears again and sets the
  // cursor to 0.
  cursor_ = -1;
  closeRequested_ = false;
  for (D2aMessageSelection* v : views_) {
    if (v) v->clear();
  }
  count_ = 0;
}

void D2AMessageSelection::close() {
  // The views vanish at once, but state_ is not changed here: onUpdate has to keep running for the
  // menu to reach kClosed.
  if (isOpen()) closeRequested_ = true;
  for (D2aMessageSelection* v : views_) {
    if (v) v->setVisible(false);
  }
}

}  // namespace vask
