#pragma once
// StageSelectTask: the stage select, the scene of unit "Stage Select". One
// instance at a time.
//
// Built so far: the scene, its instance and the flag of its parameter
// (copied while it is constructed). It loads at once and then waits: the
// stage list, the stage buttons and the chains it starts come with the
// stage select.
//
// Threads: the task tree's thread.

#include "game/flow/game_sequence_base.h"

namespace vask {

class StageSelectSequenceParam;

class StageSelectTask final : public GameSequenceBase {
public:
  // Allocates the scene (tag "StageSelectTask") under parent; null without
  // one.
  static StageSelectTask* createInstance(ovn::TaskBase* parent, const StageSelectSequenceParam& param);
  static StageSelectTask* getInstance();
  ~StageSelectTask() override;

  bool flag() const { return flag_; }

private:
  StageSelectTask(ovn::TaskBase* parent, const StageSelectSequenceParam& param);

  bool flag_;
};

}  // namespace vask
