#pragma once
// ActorCacheModel: an invisible actor that keeps one character's resources
// loaded ahead of need. The actor caches hand it a character and costume,
// ask whether it is still loading, and ask it to unload; the actor manager
// creates it (ActorManager::createCacheActor) under its cache container.
//
// Built so far: the cache's side of the protocol (the cache-actor class
// bit of classBits, the load stage, the unload and reload requests, the pause of 5
// frames after every unload) over a load machine that has nothing to load
// yet: stage 0 drops what an earlier character left and goes to the wait
// for the model, which ends at the next step (with a one-time notice). The
// model, effect, motion-command and voice loads join the stages with the
// model actor.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/actor/actor_base.h"

namespace vask {

class ActorCacheModel : public ActorBase {
public:
  // loadStage_ when nothing is loading.
  static constexpr std::int32_t kStageIdle = 10;
  // The stage that waits for the character's model.
  static constexpr std::int32_t kStageWaitModel = 4;
  // Frames every unload waits before the next step.
  static constexpr std::int32_t kUnloadDelay = 5;
  // Character ids a cache actor takes.
  static constexpr std::int32_t kFirstCharaId = 1;
  static constexpr std::int32_t kLastCharaId = 30;

  // Under parent (the manager's cache container), inactive, idle.
  ActorCacheModel(ovn::TaskBase* parent, const char* name);
  ~ActorCacheModel() override;

  // Ready at once: the load stages are the cache's own set-up.
  bool query() override { return true; }
  // Both run updateBody, so caches advance while the game is paused.
  void execute(float dt) override;
  void executePaused(float dt) override;
  std::int32_t getType() const override { return kTypeCacheActor; }
  // A cache actor has no states.
  void registerStates() override {}

  // Ignored unless charaId is 1 to 30. Idle (nothing or a character
  // loaded): loading starts at the next step, after dropping what is
  // loaded; while loading: the load finishes, is unloaded, and the new
  // character loads after it.
  void setCharaAndCostume(std::int32_t charaId, std::int32_t costume);
  // The next step drops the resources.
  void requestUnload() { unloadRequested_ = 1; }
  bool isLoading() const { return loadStage_ != kStageIdle; }

  // One step of the load machine; nothing unless the task is active (its
  // container is enabled). Each frame: a pending delay counts down, else a
  // load stage runs, else a requested unload.
  void updateBody(float dt) override;

  std::int32_t loadStage() const { return loadStage_; }
  std::int32_t getCostume() const override { return costume_; }
  void setCostume(std::int32_t costume) override { costume_ = costume; }
  bool unloadRequested() const { return unloadRequested_ != 0; }
  std::int32_t loadDelay() const { return loadDelay_; }

private:
  // Type code of the cache actor.
  static constexpr std::int32_t kTypeCacheActor = 21;
  // Set-up finished (flags2 bit of the actor framework).
  static constexpr std::uint32_t kFlags2SetupDone = 0x20;

  void unloadResources();

  std::int32_t loadStage_ = kStageIdle;
  std::int32_t costume_ = 0;
  std::uint8_t unloadRequested_ = 0;
  std::uint8_t reloadAfterUnload_ = 0;
  std::int32_t loadDelay_ = 0;
};

}  // namespace vask
