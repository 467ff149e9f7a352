#pragma once
// MotionSequencePlayer: plays motions of one actor by name, as the gallery
// viewer offers them. Most names start one list of the actor's
// motion-command runtime; a few stand for short sequences of lists that the
// player chains itself:
//   "AV_COMBO"        "ATK_A1", "ATK_A2", "ATK_A3": the next attack each
//                     time the running list raises flag 6;
//   "AV_JUMP_ATTACK"  "J_ATK_B1" for 1.0 s, then "J_ATK_B1_LANDING";
//   "AV_JUMP"         "JUMP", then "LANDING" when it ends.
// When a name or sequence is over, the actor falls back to
// "AV_BATTLE_IDLE". The owner points it at an actor (setActor), calls play
// when a motion is picked and update every frame.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;
class ActorSimpleModel;
class MotionCommandRuntime;

class MotionSequencePlayer {
public:
  MotionSequencePlayer() = default;
  virtual ~MotionSequencePlayer();

  void setActor(ActorSimpleModel* actor);
  // The actor's parts shown as its own set-up wants them.
  void resetActorParts();
  // Starts name; false (and not playing) without an actor, a runtime or a
  // list of that name.
  bool play(const char* name);
  // Advances the sequence; the battle idle follows its end.
  void update(float dt);

  bool isPlaying() const { return playing_ != 0; }
  std::int32_t row() const { return row_; }
  std::int32_t step() const { return step_; }

private:
  ActorSimpleModel* actor() const;
  MotionCommandRuntime* runtime() const;
  // Starts step index of the row; false when its id is 0 or the runtime
  // lacks it.
  bool startStep(MotionCommandRuntime& runtime, std::int32_t index);
  // The rules of the rows; true while playing goes on.
  bool stepSingle(MotionCommandRuntime& runtime, float dt);
  bool stepCombo(MotionCommandRuntime& runtime, float dt);
  bool stepTimed(MotionCommandRuntime& runtime, float dt);
  bool stepChained(MotionCommandRuntime& runtime, float dt);

  ovn::WeakHandle actor_;
  std::uint8_t playing_ = 0;
  std::int32_t row_ = 0;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
  std::uint8_t justStarted_ = 0;
};

}  // namespace vask
