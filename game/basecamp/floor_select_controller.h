#pragma once
// FloorSelectController: the dormitory's floor buttons beside the room list
// of the basecamp's room select, a vertical SelectController (up and down)
// over the room select's three floors. After each move the view's floor under the previous
// cursor is left and the new one focused; a decision (its sound, or
// "SYS_WARN" for a disabled floor) presses the cursor's floor; a cancel
// plays nothing. Without a view the cursor only moves.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/option/select_controller.h"

namespace vask {

class D2ARoomSelect;

class FloorSelectController final : public SelectController {
public:
  // A controller (tag "FloorSelectController::floorSelectController_") over
  // view, which may be null; ended with ovn::memory::destroyTagged.
  static FloorSelectController* create(D2ARoomSelect* view);

  explicit FloorSelectController(D2ARoomSelect* view);
  void setView(D2ARoomSelect* view) { view_ = view; }

  void moveNext() override;
  void movePrev() override;
  void playDecideSound() override;
  void playCancelSound() override {}

private:
  void mirrorMove();

  D2ARoomSelect* view_ = nullptr;
};

}  // namespace vask
