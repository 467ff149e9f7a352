#include "game/flow/game_sequence_controller.h"

namespace vask {

GameSequenceController* GameSequenceController::create(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("GameSequenceController") GameSequenceController(parent);
}

// The scene units (launch, title, menus, stages) are added here as the game
// flow's scenes are built.
void GameSequenceController::setupUnits(ovn::SequenceHolder*) {}

void GameSequenceController::onIdle() {
  if (ovn::SequenceUnit* first = holder()->at(0)) launchUnit(first);
}

}  // namespace vask
