#pragma once
// The online battle's D2a views that the scene steers:
// - D2aNetworkStageIntroduction: the stage introduction before a match
//   (stage id, the set's name id, the respawn row), shown, stepped and
//   closed by message 71;
// - D2aBattleCountDown: the countdown before the start and the end-of-game
//   messages (message 220061: a count of seconds with its mode, or the
//   message of a mode, the end one with the side text).
//
// Each is its task and keeps what it is told; none loads a layout or
// draws.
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

class D2aBattleCountDown final : public ovn::TaskBase {
public:
  explicit D2aBattleCountDown(ovn::TaskBase* parent) : TaskBase(parent, "D2aBattleCountDown", 0, 0) {}

  void start(std::int32_t seconds, std::int32_t mode) {
    seconds_ = seconds;
    mode_ = mode;
    message_ = -1;
  }
  void showMessage(std::int32_t mode) { message_ = mode; }
  void setSideText(std::int32_t value) { sideText_ = value; }
  std::int32_t seconds() const { return seconds_; }
  std::int32_t mode() const { return mode_; }
  // The mode whose message shows, -1 while counting or idle.
  std::int32_t message() const { return message_; }
  std::int32_t sideText() const { return sideText_; }

private:
  std::int32_t seconds_ = 0;
  std::int32_t mode_ = 0;
  std::int32_t message_ = -1;
  std::int32_t sideText_ = 0;
};

}  // namespace vask
