#pragma once
// StageSequenceBase: the base of the sequences that run a stage. While one
// runs it is the global instance, which the databases ask for the stage's
// difficulty row and whether the stage is played online.
//
// Built so far: the instance, the difficulty row, the online query and the
// part of the begin step that creates the list of effects added to actors
// (that list is an actor service above this library: the game installs its
// creator). The stage sequences derive from it with their scenes.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class StageSequenceBase : public ovn::TaskBase {
public:
  // The running stage sequence, or null.
  static StageSequenceBase* getInstance();

  ~StageSequenceBase() override;

  // The row of the difficulty table chosen when the sequence started (never
  // negative).
  std::int32_t getDifficultyIndex() const { return difficultyIndex_; }
  void setDifficultyIndex(std::int32_t row) { difficultyIndex_ = row < 0 ? 0 : row; }
  // The sequence plays its stage online.
  virtual bool isOnline() const { return false; }
  // The player's team index: 0 offline; online battles give the member's.
  virtual std::int32_t getTeam() const { return 0; }

  // Before the first load step: creates the actor effect list (the
  // installed creator, with the sequence as parent).
  virtual void begin();

  // Installs (null removes) the creator of the actor effect list; start-up
  // and shutdown only.
  using ActorAddEffectCreator = void (*)(ovn::TaskBase* parent);
  static void setActorAddEffectCreator(ActorAddEffectCreator create);

protected:
  // Becomes the instance.
  StageSequenceBase(ovn::TaskBase* parent, const char* name);

private:
  std::int32_t difficultyIndex_ = 0;
};

}  // namespace vask
