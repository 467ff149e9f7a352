#pragma once
// ActorCacheModel: an invisible model actor that keeps one character's
// resources loaded ahead of need: the model of a character and costume with
// its parts, the character's resident effect container, its motion-command
// file and its voice cue sheets. The actor caches hand it a character and
// costume, ask whether it is still loading, and ask it to unload; the actor
// manager creates it (ActorManager::createCacheActor) under its cache
// container.
//
// It is never active and never drawn: execute and executePaused only run
// the load machine (one stage a frame; stage 10 is idle), so none of the
// model actor's per-frame model work runs. While the loading screen is up
// and not idle, nothing runs, not even an unload. Every unload waits 5
// frames before the next step. An unload of a load that never finished
// does nothing: what it loaded stays until the machine finishes.
//
// The motion-command runtime is the player of the binary command files,
// which lives above the actors: the game installs its maker at start-up
// (without one the actor has no runtime and only loads the file).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/actor/actor_simple_model.h"

namespace vask {

class MotionCommandRuntime;

class ActorCacheModel : public ActorSimpleModel {
public:
  // loadStage_ when nothing is loading.
  static constexpr std::int32_t kStageIdle = 10;
  // Frames every unload waits before the next step.
  static constexpr std::int32_t kUnloadDelay = 5;
  // Character ids a cache actor takes.
  static constexpr std::int32_t kFirstCharaId = 1;
  static constexpr std::int32_t kLastCharaId = 30;
  // The longest motion-command file path it keeps.
  static constexpr std::uint32_t kMotionCommandPathCapacity = 64;

  // The runtime a new cache actor runs its command files on (null: none).
  using MotionCommandMaker = MotionCommandRuntime* (*)(ActorBase& owner);
  static void setMotionCommandMaker(MotionCommandMaker make);

  // Under parent (the manager's cache container), inactive, idle, with one
  // empty model slot.
  ActorCacheModel(ovn::TaskBase* parent, const char* name);
  // The same, then loading charaId in costume starts at the first step.
  ActorCacheModel(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume);
  ~ActorCacheModel() override;

  // Ready at once: the load stages are the cache's own set-up.
  bool query() override;
  // Both run updateBody, so caches advance while the game is paused.
  void execute(float dt) override { updateBody(dt); }
  void executePaused(float dt) override { updateBody(dt); }
  // The animation pass is model work: a cache actor has none.
  void animate(float) override {}
  std::int32_t getType() const override { return kTypeCacheActor; }
  // Cache actors never take part in status or damage code.
  CharaStatus* getStatus() override { return nullptr; }
  // A cache actor has no states; it stays inactive.
  void registerStates() override { setActive(false); }
  void drawDebug(float) override {}

  // Ignored unless charaId is 1 to 30. Idle (nothing or a character
  // loaded): loading starts at the next step, after dropping what is
  // loaded; while loading: the load finishes, is unloaded, and the new
  // character loads after it.
  void setCharaAndCostume(std::int32_t charaId, std::int32_t costume);
  // The next step drops the resources.
  void requestUnload() { unloadRequested_ = 1; }
  bool isLoading() const { return loadStage_ != kStageIdle; }

  // Nothing unless the task is active (its container is enabled) and the
  // loading screen lets loading go on. Each frame: a pending delay counts
  // down, else a load stage runs, else a requested unload.
  void updateBody(float dt) override;

  std::int32_t loadStage() const { return loadStage_; }
  std::int32_t getCostume() const override { return costume_; }
  void setCostume(std::int32_t costume) override { costume_ = costume; }
  bool unloadRequested() const { return unloadRequested_ != 0; }
  std::int32_t loadDelay() const { return loadDelay_; }
  std::uint32_t residentEffectId() const { return residentEffectId_; }
  std::uint32_t motionCommandFileId() const { return motionCommandFileId_; }
  std::int32_t cueSheet(std::int32_t index) const { return cueSheets_[index == 0 ? 0 : 1]; }

private:
  // Type code of the cache actor.
  static constexpr std::int32_t kTypeCacheActor = 21;

  void stepLoad();
  // Slot 0's file entry loads; without a path its record goes.
  void requestDefaultModelFile();
  // Loads the motion-command file of the character and costume; its pool
  // id, 0 without a file or with a path that does not fit.
  std::uint32_t loadMotionCommandFile();
  void unloadResources();
  // The effect container, the command file and the cue sheets.
  void releaseFiles();

  std::int32_t loadStage_ = kStageIdle;
  std::uint32_t residentEffectId_ = 0;
  std::uint32_t motionCommandFileId_ = 0;
  std::int32_t costume_ = 0;
  std::uint8_t unloadRequested_ = 0;
  std::uint8_t reloadAfterUnload_ = 0;
  std::int32_t loadDelay_ = 0;
};

}  // namespace vask
