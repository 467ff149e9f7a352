#pragma once
// The online battle's stage introduction that the scene steers:
// D2aNetworkStageIntroduction (stage id, the set's name id, the respawn
// row), begun, played out and ended by message 71 (steps 0, 1, 2). The
// countdown is D2aBattleCountDown (d2a_battle_count_down.h).
//
// It is its task and keeps what it is told: whether it is active and the
// animation state its parts play (0 in, 2 out); it loads no layout and does
// not draw. The help bar's caption, which sits above the view, is shown at
// its begin and hidden at its end through the caption hook its scene sets.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class D2aNetworkStageIntroduction final : public ovn::TaskBase {
public:
  D2aNetworkStageIntroduction(ovn::TaskBase* parent, std::uint32_t stageId, std::uint32_t setNameId,
                              std::int32_t respawnRow)
      : TaskBase(parent, "D2aNetworkStageIntroduction", 0, 0),
        stageId_(stageId),
        setNameId_(setNameId),
        respawnRow_(respawnRow) {}

  // show true: the help bar's caption shown, false: hidden; null: none.
  using CaptionHook = void (*)(bool show);
  void setCaptionHook(CaptionHook hook) { caption_ = hook; }

  // Active, its parts from animation state 0, the caption shown.
  void begin() {
    active_ = true;
    animationState_ = 0;
    if (caption_) caption_(true);
  }
  // Its parts play animation state 2.
  void playOut() { animationState_ = 2; }
  // Inactive, the caption hidden.
  void end() {
    active_ = false;
    if (caption_) caption_(false);
  }
  bool active() const { return active_; }
  std::int32_t animationState() const { return animationState_; }
  std::uint32_t stageId() const { return stageId_; }
  std::uint32_t setNameId() const { return setNameId_; }
  std::int32_t respawnRow() const { return respawnRow_; }

private:
  std::uint32_t stageId_;
  std::uint32_t setNameId_;
  std::int32_t respawnRow_;
  CaptionHook caption_ = nullptr;
  bool active_ = false;
  std::int32_t animationState_ = 0;
};

}  // namespace vask
