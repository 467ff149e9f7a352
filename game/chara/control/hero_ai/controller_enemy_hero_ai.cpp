#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"

#include "engine/core/memory.h"
#include "game/actor/actor_base.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"
#include "game/net/net_task.h"

namespace vask {
namespace {

constexpr std::int32_t kOnlineAiLevel = 400;

}  // namespace

std::int32_t ControllerEnemyHeroAi::ownerCharaId() const {
  const auto* actor = dynamic_cast<const ActorBase*>(ownerView());
  return actor ? actor->getCharaId() : -1;
}

void ControllerEnemyHeroAi::onStartUp() {
  const HeroAiModeRows rows;
  tables_.buildModeBlocks(rows);
  if (!isMasterCharaId(ownerCharaId())) {
    if (NetTask::isOnlineActive()) aiLevel_ = kOnlineAiLevel;
    tables_.parseTables(commandParam_, aiLevel_, rows);
  }
  tables_.computeShares(rows);
  clearTarget();
  tablesReady_ = 1;
}

void ControllerEnemyHeroAi::restart() {
  if (tablesReady_) return;
  ControllerBase::restart();
  clearTables();
  char path[128];
  if (heroAiFilePath(path, ownerCharaId())) commandParam_.load(path);
}

void ControllerEnemyHeroAi::clearTarget() {
  target_.release();
  actionFlags_ |= kAirRecoveryArmed;
  mode_ = 8;
}

void ControllerEnemyHeroAi::clearTables() {
  tables_.clear();
  tablesReady_ = 0;
}

ControllerBase* createHeroAiController(ControllerOwner* owner) {
  return new (ControllerEnemyHeroAi::kTag) ControllerEnemyHeroAi(owner);
}

}  // namespace vask
