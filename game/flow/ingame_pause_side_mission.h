#pragma once
// IngamePauseSideMission: page 61 of the battle's pause menu, the side
// missions of the running stage and their progress. The page is thin: its
// view is the side-mission screen (D2aSidemission, a screen task under the
// page) in its pause mode, which builds its rows from what the battle's
// pause menu collected. Each opening rebuilds the rows, so progress
// reported between two pauses shows.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/pause_page_base.h"

namespace vask {

class D2aSidemission;

class IngamePauseSideMission final : public PausePageBase {
public:
  static constexpr std::int32_t kPageId = 61;

  // Task name "IngamePauseSideMission"; the view under the page (tag
  // "IngamePauseSideMissionTop::d2aSidemission_", value 0) in mode 1.
  explicit IngamePauseSideMission(ovn::TaskBase* parent);

  D2aSidemission* view() const { return view_; }

  void onOpen() override;
  void onStartClose() override;
  // Without a view, or once the view has dropped its active value.
  bool isViewClosed() override;
  // Without a view, or while the view is in its "in" phase.
  bool canSwitch(float dt) override;

private:
  D2aSidemission* view_ = nullptr;
};

}  // namespace vask
