#include "game/flow/ingame_pause_tutorial_select.h"

namespace vask {

IngamePauseTutorialSelect::IngamePauseTutorialSelect(ovn::TaskBase* parent, std::int32_t renderLayer,
                                                     std::int32_t inPauseMenu)
    : PausePageBase(parent, "IngamePauseTutorialSelect", kPageId),
      renderLayer_(renderLayer),
      inPauseMenu_(inPauseMenu != 0 ? 1 : 0) {}

std::int32_t IngamePauseTutorialSelect::getParentPage() const {
  return isInPauseMenu() ? kTopPage : previousPageId_;
}

void IngamePauseTutorialSelect::onLeavePause() {
  if (isInPauseMenu()) PausePageBase::onLeavePause();
}

}  // namespace vask
