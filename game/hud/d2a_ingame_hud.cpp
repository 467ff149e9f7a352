#include "game/hud/d2a_ingame_hud.h"

#include <cassert>

#include "engine/app/root_task.h"
#include "engine/core/queue_order.h"
#include "game/hud/battle_huds.h"
#include "game/ui/hud_base.h"

namespace vask {
namespace {
D2AIngameHUD* instance = nullptr;

// The manager may run the passes: it exists, is active and alive in an
// active tree.
D2APlayerHUD* runnableManager() {
  D2APlayerHUD* manager = D2APlayerHUD::getInstance();
  if (!manager || !manager->isActive() || !manager->isAncestryActive() || manager->isDeadInTree()) return nullptr;
  return manager;
}

bool d2aIngameIsCollisionRunnable(const ovn::TaskBase& task) {
  return !task.isDeadInTree() && task.isActive() && !task.isSuspended();
}

// A gauge is deleted with its owner, without a kill of its own: once an
// ancestor is killed it draws no more, so that no frame's draw list still
// holds its textures when the delete pass frees them.
bool d2aIngameIsHudRunnable(const HudBase& hud) { return !hud.isDeadInTree(); }
}  // namespace

D2AIngameHUD* D2AIngameHUD::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2AIngameHUD") D2AIngameHUD(parent);
  return instance;
}

D2AIngameHUD* D2AIngameHUD::getInstance() { return instance; }

D2AIngameHUD::D2AIngameHUD(ovn::TaskBase* parent) : D2ABaseTask(parent, "D2AIngameHUD", 0, 0) {
  huds_.setGrowth(2.0f);
  ovn::CollisionParallelTask::setHud(this);
  // The gauges over models join this list; a battle starts.
  MdlEnemyHP::setHudList(this);
}

D2AIngameHUD::~D2AIngameHUD() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setHud(nullptr);
  if (MdlEnemyHP::getHudList() == this) MdlEnemyHP::setHudList(nullptr);
  instance = nullptr;
}

void D2AIngameHUD::addHud(HudBase* hud) {
  if (!hud) return;
  const std::int32_t thread = ovn::currentDistThread();
  if (thread == 0 || thread == 1) {
    deferred_[thread].push(DeferredHud{hud, ovn::queue_order::current()});
    return;
  }
  huds_.push(hud);
}

void D2AIngameHUD::removeHud(HudBase* hud) {
  assert(ovn::currentDistThread() < 0 && "the HUD root's list changed in a distributed phase");
  for (std::uint32_t i = 0; i < huds_.count(); ++i) {
    if (huds_[i] != hud) continue;
    huds_.eraseAt(i);
    return;
  }
  for (ovn::SimpleVector<DeferredHud>& list : deferred_) {
    for (std::uint32_t i = 0; i < list.count(); ++i) {
      if (list[i].hud != hud) continue;
      list.eraseAt(i);
      return;
    }
  }
}

void D2AIngameHUD::applyDeferred() {
  assert(ovn::currentDistThread() < 0 && "the HUD root's list changed in a distributed phase");
  // The gauges join in the order of the items that added them, as the
  // serial walk adds them, whichever thread ran which item.
  const ovn::SimpleVector<DeferredHud>& first = deferred_[0];
  const ovn::SimpleVector<DeferredHud>& second = deferred_[1];
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  while (i < first.count() || j < second.count()) {
    const bool takeFirst = j >= second.count() || (i < first.count() && first[i].order <= second[j].order);
    huds_.push(takeFirst ? first[i++].hud : second[j++].hud);
  }
  for (ovn::SimpleVector<DeferredHud>& list : deferred_) list.clear();
}

bool D2AIngameHUD::query() {
  applyDeferred();
  for (const HudBase* hud : huds_) {
    if (!hud->isActive()) return false;
  }
  return true;
}

void D2AIngameHUD::execute(float) { applyDeferred(); }

void D2AIngameHUD::collisionParallelUpdate(float dt) {
  if (!d2aIngameIsCollisionRunnable(*this)) return;
  if (D2APlayerHUD* manager = runnableManager()) manager->collisionParallelUpdate(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsCollisionRunnable(*hud)) hud->collisionParallelUpdate(dt);
  }
}

void D2AIngameHUD::collisionParallelUpdatePaused(float dt) {
  if (!d2aIngameIsCollisionRunnable(*this)) return;
  if (D2APlayerHUD* manager = runnableManager()) manager->collisionParallelUpdatePaused(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsCollisionRunnable(*hud)) hud->collisionParallelUpdatePaused(dt);
  }
}

void D2AIngameHUD::collisionParallelPostUpdate(float dt) {
  if (!d2aIngameIsCollisionRunnable(*this)) return;
  if (D2APlayerHUD* manager = runnableManager()) manager->collisionParallelPostUpdate(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsCollisionRunnable(*hud)) hud->collisionParallelPostUpdate(dt);
  }
}

void D2AIngameHUD::hudParallelUpdate(float dt) {
  if (D2APlayerHUD* manager = runnableManager()) manager->hudParallelUpdate(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsHudRunnable(*hud)) hud->hudParallelUpdate(dt);
  }
}

void D2AIngameHUD::hudParallelUpdatePaused(float dt) {
  if (D2APlayerHUD* manager = runnableManager()) manager->hudParallelUpdatePaused(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsHudRunnable(*hud)) hud->hudParallelUpdatePaused(dt);
  }
}

void D2AIngameHUD::hudParallelPostUpdate(float dt) {
  if (D2APlayerHUD* manager = runnableManager()) manager->hudParallelPostUpdate(dt);
  for (HudBase* hud : huds_) {
    if (d2aIngameIsHudRunnable(*hud)) hud->hudParallelPostUpdate(dt);
  }
}

}  // namespace vask
