/*
 * Two tasks run updates that other code has installed: CollisionParallelTask calls one function
 * per slot and then the HUD's collision passes, and HudParallelTask calls the HUD's own passes.
 * The slots, the HUD pointer and the pause query are atomics shared by the whole file, and a null
 * in one of them means that its work is skipped. CollisionParallelTask also drives the effect
 * manager in draw and the post-effect chain in swap.
 */
#include "engine/app/parallel_tasks.h"

#include <atomic>

#include "engine/app/timer.h"
#include "engine/diag/profiler.h"
#include "engine/effect/effect_manager.h"
#include "engine/postfx/post_effect.h"

namespace ovn {
namespace {

std::atomic<ParallelUpdate> collisionUpdates[CollisionParallelTask::kSlotCount] = {};
std::atomic<ParallelHud*> installedHud{nullptr};
std::atomic<bool (*)()> pauseQuery{nullptr};

// Profiler marks of the collision updates, by slot.
constexpr const char* kSlotMarks[CollisionParallelTask::kSlotCount] = {
    "ActorManager::collisionParallelUpdate",
    "ActorEffect::collisionParallelUpdate",
    "EffectSequencer::collisionParallelUpdate",
    "SoundManager::collisionParallelUpdate",
};

// The HUD while it may run its passes: active, every ancestor active and not
// dead in the tree; null otherwise.
ParallelHud* runnableHud() {
  // Loaded once, so the tests below and the returned pointer concern the same HUD even if setHud
  // stores another meanwhile.
  ParallelHud* hud = installedHud.load();
  if (!hud) return nullptr;
  const TaskBase& task = hud->hudTask();
  if (!task.isActive() || !task.isAncestryActive() || task.isDeadInTree()) return nullptr;
  return hud;
}

// Both tasks set themselves to time channel 0, while the HUD passes get the delta of channel 1;
// without a Timer they fall back to the task's own dt.
float unscaledDelta(float fallback) {
  Timer* timer = Timer::getInstance();
  return timer ? timer->channelDelta(1) : fallback;
}

bool gamePaused() {
  // The local copy makes the null test and the call use the same function. With no query installed
  // the game counts as running.
  bool (*query)() = pauseQuery.load();
  return query && query();
}

}  // namespace

// ---- CollisionParallelTask ----------------------------------------------------

void CollisionParallelTask::setUpdate(Slot slot, ParallelUpdate update) {
  // An index outside the slots is ignored; a null update empties its slot.
  if (slot < 0 || slot >= kSlotCount) return;
  collisionUpdates[slot].store(update);
}

void CollisionParallelTask::setHud(ParallelHud* hud) { installedHud.store(hud); }
void CollisionParallelTask::setPauseQuery(bool (*isPaused)()) { pauseQuery.store(isPaused); }

CollisionParallelTask* CollisionParallelTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("CollisionParallelTask") CollisionParallelTask(parent);
}

CollisionParallelTask::CollisionParallelTask(TaskBase* parent)
    : TaskBase(parent, "CollisionParallelTask", kOptionTimeChannel | kOptionSwapAfterEarlier, 0) {
  setTimeChannel(0);
}

void CollisionParallelTask::postExecute(float dt) {
  ScopedProfileMark parallel("parallel");
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    ScopedProfileMark mark(kSlotMarks[slot]);
    // The slots run in index order and without a pause check; only the HUD passes below ask for
    // one.
    if (ParallelUpdate update = collisionUpdates[slot].load()) update(dt);
  }
  if (ParallelHud* hud = runnableHud()) {
    const float hudDt = unscaledDelta(dt);
    if (gamePaused()) {
      hud->collisionParallelUpdatePaused(hudDt);
    } else {
      hud->collisionParallelUpdate(hudDt);
    }
    // Follows the paused and the normal update alike, with the same delta.
    hud->collisionParallelPostUpdate(hudDt);
  }
}

void CollisionParallelTask::draw(float dt) {
  ScopedProfileMark mark("Effect::update");
  if (EffectManager* effects = EffectManager::getInstance()) {
    effects->update(dt);
    effects->registerDraw();
  }
}

void CollisionParallelTask::swap(float dt) {
  EffectManager* effects = EffectManager::getInstance();
  // Without an effect manager the post-effect chain is not updated or queued either.
  if (!effects) return;
  effects->postUpdate();
  if (PostEffect* chain = PostEffect::getInstance()) {
    chain->update(dt);
    chain->queueCommands();
  }
}

// ---- HudParallelTask ------------------------------------------------------------

HudParallelTask* HudParallelTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("HudParallelTask") HudParallelTask(parent);
}

HudParallelTask::HudParallelTask(TaskBase* parent) : TaskBase(parent, "HudParallelTask", kOptionTimeChannel, 0) {
  setTimeChannel(0);
}

void HudParallelTask::postExecute(float dt) {
  // Looked up afresh for this pass, so a HUD that has been removed or deactivated since an earlier
  // pass is left out.
  ParallelHud* hud = runnableHud();
  if (!hud) return;
  const float hudDt = unscaledDelta(dt);
  if (gamePaused()) {
    hud->hudParallelUpdatePaused(hudDt);
  } else {
    hud->hudParallelUpdate(hudDt);
  }
  hud->hudParallelPostUpdate(hudDt);
}

}  // namespace ovn
