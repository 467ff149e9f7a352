#pragma once
// BasecampTask: the home-base scene, a stage scene started from a
// BasecampSequenceParam. One instance at a time.
//
// Built so far: the scene and its instance, and what it keeps of its
// parameter (the stage scene's part and the set of the battle that follows
// the visit). It loads at once and then waits: the home base's population,
// menus and talks come with the basecamp.
//
// Threads: the task tree's thread.

#include "engine/core/simple_string.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class BasecampSequenceParam;

class BasecampTask final : public StageSequenceBase {
public:
  // Allocates the scene (tag "BasecampTask") under parent; null without
  // one.
  static BasecampTask* createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  static BasecampTask* getInstance();
  ~BasecampTask() override;

  const ovn::SimpleString& getBattleSetName() const { return battleSetName_; }

private:
  BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param);

  ovn::SimpleString battleSetName_;
};

}  // namespace vask
