#include "game/flow/ingame_pause_tutorial_select.h"

namespace vask {

IngamePauseTutorialSelect::IngamePauseTutorialSelect(ovn::TaskBase* parent, std::int32_t renderLayer,
                                                     std::int32_t inPauseMenu)
    : MenuPageBase(parent, "IngamePauseTutorialSelect", 0),
      renderLayer_(renderLayer),
      inPauseMenu_(inPauseMenu != 0 ? 1 : 0) {
  pageId_ = kPageId;
}

}  // namespace vask
