#pragma once
// vask::SoundManager: the game's sound manager task, through which game code
// makes sound. The top-priority task creates it as its own child whenever no
// instance exists; its collision-parallel update runs in the parallel phase
// (it installs it while it exists).
//
// Its constructor makes the effect sequencer its child. The sequencer
// belongs to the character effects, which sit above this library: the game
// installs its creator (setEffectSequencerCreator) at start-up; without one
// no sequencer is made.
//
// Built so far: the singleton task, its installation, the sequencer child,
// the per-frame entry point, the sheet index table and playCueByName, which
// plays nothing until the engine's sound manager exists. The sound configuration, cue sheets, mix
// states and the listener come with the game sound Parts.
//
// Threads: the task tree's thread; the parallel update and cue plays on a
// distribution thread.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class SoundManager final : public ovn::TaskBase {
public:
  // Makes the effect sequencer under parent; null removes the creator.
  using EffectSequencerCreator = void (*)(ovn::TaskBase* parent);
  static void setEffectSequencerCreator(EffectSequencerCreator create);

  // Creates the manager (tag "SoundManager") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static SoundManager* createInstance(ovn::TaskBase* parent);
  static SoundManager* getInstance();

  // The engine cue-sheet slot of a bank name, from the fixed table of twenty
  // bank names ("SYSTEM" and "BANK_SYSTEM" 0, ..., "BANK_MAINTHEME" 12); -1
  // and -2 mark the acting character's sound-effect and voice banks, which
  // have no fixed slot. -1 for a null or unknown name. By name (exact text)
  // or by its name id.
  static std::int32_t sheetIndexByName(const char* name);
  static std::int32_t sheetIndexByNameId(std::uint32_t id);

  ~SoundManager() override;
  bool query() override { return true; }

  void collisionParallelUpdate(float dt);

  // Plays cue name of the cue sheet in slot sheet, at position (4 floats) or
  // without one (null); flags bit 0 asks for distance culling, bit 1 goes to
  // the engine play. True when a cue was started. Until the engine's sound
  // manager exists nothing plays: the first such request of this manager
  // leaves the notice "[SoundManager]cue <name> not played: no sound
  // device".
  bool playCueByName(std::int32_t sheet, const char* name, const float* position, std::uint32_t flags, float volume);

private:
  explicit SoundManager(ovn::TaskBase* parent);

  std::atomic<bool> noDeviceNoticed_{false};
};

}  // namespace vask
