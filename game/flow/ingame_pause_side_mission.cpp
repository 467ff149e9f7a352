#include "game/flow/ingame_pause_side_mission.h"

#include "game/ui/d2a_sidemission.h"

namespace vask {

IngamePauseSideMission::IngamePauseSideMission(ovn::TaskBase* parent)
    : PausePageBase(parent, "IngamePauseSideMission", kPageId) {
  view_ = new ("IngamePauseSideMissionTop::d2aSidemission_") D2aSidemission(this, 0);
  view_->setMode(D2aSidemission::kModePause);
}

void IngamePauseSideMission::onOpen() {
  if (!view_) return;
  view_->setMode(D2aSidemission::kModePause);
  view_->buildPauseRows();
  view_->requestPhase(D2ABaseTask::kPhaseIn);
  view_->setActive(true);
}

void IngamePauseSideMission::onStartClose() {
  if (view_) view_->requestPhase(D2ABaseTask::kPhaseOut);
}

// A list window whose layout never loaded plays no "out": it counts as
// closed, so the menu never waits on it.
bool IngamePauseSideMission::isViewClosed() {
  return !view_ || !view_->isScreenActive() || !view_->menu().layout();
}

bool IngamePauseSideMission::canSwitch(float) { return !view_ || view_->isPhase(D2ABaseTask::kPhaseIn); }

}  // namespace vask
