#pragma once
// Three small debug scenes of the game's flow:
// - MovieTestTask plays the logo movie over and over, with a message box
//   between two plays (the movie restarts once the box has been closed and
//   the dialog has been idle on two updates running); cancel (CROSS or
//   Escape) while no box is open ends the scene.
// - SfattRollTestTask lists the short and the long staff roll and plays the
//   chosen one; the last row or a cancel ends the scene, and so does the
//   end of the roll.
// - J2bTest is an empty shell whose update steps a counter from 0 to 2.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "tools/debug/test/debug_list_sequence.h"

namespace vask {
class StaffRollTask;
}

namespace ovn {

class MovieTestTask final : public vask::GameSequenceBase {
public:
  static constexpr const char* kName = "MovieTestTask";
  static constexpr const char* kMovie = "VIDEO_MV_LOGO";
  static MovieTestTask* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);

  bool loadStep() override { return true; }
  void updateScene(float dt) override;
  void draw(float dt) override;

  std::int32_t state() const { return state_; }
  bool stopRequested() const { return stopRequested_; }
  bool endRequested() const { return endRequested_; }

private:
  explicit MovieTestTask(TaskBase* parent) : GameSequenceBase(parent, kName) {}

  std::int32_t state_ = 0;
  bool stopRequested_ = false;
  bool endRequested_ = false;
};

class SfattRollTestTask final : public DebugListSequence {
public:
  static constexpr const char* kName = "SfattRollTestTask";
  static SfattRollTestTask* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);

  void updateScene(float dt) override;
  void draw(float dt) override;
  // The list's choice: 0 the short roll, 1 the long roll, else the end.
  void choose(std::int32_t row);

  vask::StaffRollTask* staffRoll() const { return staffRoll_; }
  bool ended() const { return ended_; }

private:
  explicit SfattRollTestTask(TaskBase* parent);
  void end();

  vask::StaffRollTask* staffRoll_ = nullptr;
  bool ended_ = false;
};

class J2bTest final : public vask::GameSequenceBase {
public:
  static constexpr const char* kName = "J2bTest";
  static J2bTest* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);

  bool loadStep() override { return true; }
  void updateScene(float) override {
    if (state_ < 2) ++state_;
  }
  std::int32_t state() const { return state_; }

private:
  explicit J2bTest(TaskBase* parent) : GameSequenceBase(parent, kName) {}
  std::int32_t state_ = 0;
};

}  // namespace ovn
