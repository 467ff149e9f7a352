/*
 * Forwards cursor steps and the decision sound to the room select view, calling the base class
 * first so that mirrorMove reads the cursors as the step has left them.
 */
#include "game/basecamp/floor_select_controller.h"

#include "engine/core/tagged_object.h"
#include "game/ui/d2a_room_select.h"

namespace vask {

FloorSelectController* FloorSelectController::create(D2ARoomSelect* view) {
  return ovn::memory::createTagged<FloorSelectController>("FloorSelectController::floorSelectController_",
                                                          ovn::memory::getCurrentAllocator(), view);
}

FloorSelectController::FloorSelectController(D2ARoomSelect* view)
    : SelectController(D2ARoomSelect::kFloorCount), view_(view) {
  setOrientation(kVertical);
}

void FloorSelectController::mirrorMove() {
  if (!view_) return;
  // Unfocusing comes first, so when both cursors name the same floor, that floor ends up focused.
  view_->unfocusFloor(prevCursor_);
  view_->focusFloor(cursor_);
}

void FloorSelectController::moveNext() {
  SelectController::moveNext();
  mirrorMove();
}

void FloorSelectController::movePrev() {
  SelectController::movePrev();
  mirrorMove();
}

void FloorSelectController::playDecideSound() {
  SelectController::playDecideSound();
  if (view_) view_->pressFloor(cursor_);
}

}  // namespace vask
