#pragma once
// StageSequenceBase: the base of the sequences that run a stage. While one
// runs it is the global instance, which the databases ask for the stage's
// difficulty row and whether the stage is played online.
//
// Built so far: the instance, the difficulty row and the online query; the
// stage sequences derive from it with their scenes.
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

protected:
  // Becomes the instance.
  StageSequenceBase(ovn::TaskBase* parent, const char* name);

private:
  std::int32_t difficultyIndex_ = 0;
};

}  // namespace vask
