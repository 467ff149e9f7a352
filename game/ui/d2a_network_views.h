#pragma once
// The online battle's stage introduction that the scene steers:
// D2aNetworkStageIntroduction (stage id, the set's name id, the respawn
// row), shown, stepped and closed by message 71. The countdown is
// D2aBattleCountDown (d2a_battle_count_down.h).
//
// It is its task and keeps what it is told; it loads no layout and does
// not draw.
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

  void show() {
    shown_ = true;
    step_ = 0;
  }
  void next() {
    if (shown_) ++step_;
  }
  void close() { shown_ = false; }
  bool shown() const { return shown_; }
  std::int32_t step() const { return step_; }
  std::uint32_t stageId() const { return stageId_; }
  std::uint32_t setNameId() const { return setNameId_; }
  std::int32_t respawnRow() const { return respawnRow_; }

private:
  std::uint32_t stageId_;
  std::uint32_t setNameId_;
  std::int32_t respawnRow_;
  bool shown_ = false;
  std::int32_t step_ = 0;
};

}  // namespace vask
