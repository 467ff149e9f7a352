#pragma once
// FloorSelectController: the dormitory's floor cursor, a SelectController
// of three floors made by the room-select page (allocation tag
// "FloorSelectController::floorSelectController_"). After each cursor move
// and each decision it hands the floor to the room select's floor
// operations through the page's hook.
//
// The floor operations are the hook's; without one the
// cursor only moves.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/option/select_controller.h"

namespace vask {

class FloorSelectController final : public SelectController {
public:
  static constexpr std::int32_t kFloorCount = 3;
  // The floor under the cursor after a move (decided false) or a decision
  // (decided true).
  using FloorHook = void (*)(void* owner, std::int32_t floor, bool decided);

  FloorSelectController(FloorHook hook, void* owner);
  void update() override;

private:
  FloorHook hook_ = nullptr;
  void* owner_ = nullptr;
};

}  // namespace vask
