// The culling pass: which battle units and members sleep outside the
// player's area, the member budget of the area, which members keep their
// model update, the update intervals of far ordinary soldiers and the hero
// units' actors.
#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/controller_base.h"
#include "game/database/hero_db.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/animated_model.h"
#include "game/net/net_task.h"
#include "game/stage/game_mode.h"

namespace vask {

namespace {

constexpr std::int32_t kNoCullingGameMode = 6;
constexpr std::int32_t kBudgetValue = 32;
constexpr std::int32_t kBossBudgetValue = 33;
constexpr std::int32_t kSecondCullingTimeValue = 44;
constexpr std::int32_t kDrawnThresholdValue = 155;
constexpr float kDefaultCameraDistance = 5.5f;
// Enemies switched from model update to none in one pass, at most.
constexpr std::int32_t kMaxSwitchOffs = 10;
// The tier distances of an enemy taking damage or down stretch by this.
constexpr float kHurtTierScale = 3.5f;
constexpr std::int32_t kIntervalKind = 501;
constexpr std::int32_t kHeroKeepState = 36;

// flags3: a member resumes once its unit is inside; a drawn enemy.
constexpr std::uint32_t kResumeWhenInside = 0x80000;
constexpr std::uint32_t kDrawn = 0x2000000;
// flags2: kept updated (the spawn exits' marks); forced (the boss flag).
constexpr std::uint32_t kKeepA = 0x1000000;
constexpr std::uint32_t kKeepB = 0x4000000;
constexpr std::uint32_t kForced = ActorMajor::kBoss;
// flags4: a size class that keeps its model update.
constexpr std::uint32_t kKeepSize = 0x20000000;
// The display byte: culled (no model update), inactive.
constexpr std::uint8_t kDisplayCulled = Actor_EnemyBase::kCulledMark;
constexpr std::uint8_t kDisplayInactive = 0x8;
constexpr std::uint32_t kManagerCullingSupportCharacter = 0x2000000;

bool isKeptAction(std::int32_t kind) { return kind == 1 || kind == 10 || kind == 12 || kind == 13; }

// The exempt flag of the model of the member's current model slot: its
// ready byte (the model, its skeleton and motions are built). A member
// whose model is up goes on updating it; one without is culled until its
// model is ready or a keep reason holds.
bool modelExempt(ActorBase& member) {
  const AnimatedModel* model = member.getModel(-1);
  return model && model->isReady();
}

float squaredDistance(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

bool bossHeroInArea(std::int32_t area) {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return false;
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    const ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
    if (hero && hero->getAreaId() == area && (hero->getFlags2() & ActorMajor::kBoss)) return true;
  }
  return false;
}

float playerCameraDistance(const ActorBase& player) {
  HeroCameraValues values;
  const HeroDB* heroes = HeroDB::getInstance();
  if (heroes && heroes->getCameraValues(player.getCharaId(), 0, &values)) return values.b;
  return kDefaultCameraDistance;
}

}  // namespace

std::int32_t EnemyManager::cullingUpdateInterval(const Actor_EnemyBase& enemy, const ovn::math::Vector4& reference,
                                                 float distanceFactor, bool crowded) const {
  if (!crowded || enemy.getCharaId() != kIntervalKind || (enemy.getFlags2() & (kKeepA | kKeepB))) return 0;
  const float distanceSq = squaredDistance(enemy.getPosition(), reference);
  const std::int32_t action = enemy.getActionKind();
  const bool hurt = action == 12 || action == 13;
  const float scale = hurt ? distanceFactor * kHurtTierScale : distanceFactor;
  for (std::int32_t tier = hurt ? kCullingTierCount - 1 : 0; tier < kCullingTierCount; ++tier) {
    const float reach = cullingTiers_[tier].distance * scale;
    if (reach * reach < distanceSq) return cullingTiers_[tier].value;
  }
  return 0;
}

std::int32_t EnemyManager::getMemberBudget(std::int32_t area) const {
  return unitParam_.getInt(bossHeroInArea(area) ? kBossBudgetValue : kBudgetValue);
}

void EnemyManager::culling() {
  if (getGameMode() == kNoCullingGameMode || eventStop_) return;
  const CameraController* camera = CameraController::getInstance();
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!camera || !player || player->getCategory() != ActorBase::kCategoryHero) return;
  const NetTask* net = NetTask::getInstance();
  const bool online = net && net->getSessionFlag();
  const std::int32_t area = player->getAreaId();

  const std::int32_t budgetCap = getMemberBudget(area);
  const std::int32_t budget = std::max(0, budgetCap - countActiveEnemies(area));
  // The view's target point; the game draws one view, the player's.
  const ovn::math::Vector4 reference = camera->getViewTarget(0);
  const float cameraDistance = playerCameraDistance(*player);
  float distanceFactor = 1.0f;
  if (cameraDistance > 0.0f) {
    distanceFactor = std::sqrt(squaredDistance(player->getPosition(), reference)) / cameraDistance;
    if (distanceFactor < 1.0f) distanceFactor = 1.0f;
  }
  std::int32_t drawn = 0;
  for (const Actor_EnemyBase* enemy : enemies_) {
    if (enemy->hasActorFlag(ActorBase::kActorPresent) && (enemy->getFlags3() & kDrawn)) ++drawn;
  }
  const bool crowded = drawn > unitParam_.getInt(kDrawnThresholdValue);
  const float secondCullingTime = unitParam_.getFloat(kSecondCullingTimeValue);
  std::int32_t switchOffs = 0;

  for (const auto& unit : battleUnits_) {
    const std::uint64_t options = unit->getOptionBits();
    const bool gadgetBound = (options & (EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB)) &&
                             (options & EnemyUnitBase::kOptionGadgetBound) && unit->getUnitMode() != 1;
    const bool budgeted = (unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) != 0;
    bool outside = unit->getAreaId() != area && !(online && gadgetBound);
    bool switched = false;
    if (!frozen_ && (options & EnemyUnitBase::kOptionAlwaysCulled)) {
      unit->suspend();
      outside = true;
    } else if (outside != unit->isSuspended()) {
      outside ? unit->suspend() : unit->resume();
      switched = true;
    }
    if (!outside && budgeted) {
      if (unit->followsBudget()) unit->setMemberLimit(budget);
      // Once for each member over the limit: a member that cannot leave
      // must not hold the pass.
      for (std::int32_t over = unit->getMemberCount() - unit->getMemberLimit(); over > 0; --over) {
        const std::int32_t count = unit->getMemberCount();
        if (count <= unit->getMemberLimit()) break;
        if (auto* leaving = dynamic_cast<Actor_EnemyBase*>(unit->getMember(ovn::randomRange(0, count - 1)))) {
          leaving->leaveUnit(true);
        }
      }
    }
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      ActorBase* member = unit->getMember(i);
      if (!member) continue;
      auto* enemy = dynamic_cast<Actor_EnemyBase*>(member);
      const bool dying = member->hasActorFlag(ActorBase::kActorDefeated);
      const bool inState = member->getCurrentStateId() != 0;
      bool deactivated = false;
      if (outside) {
        if (!(dying && inState)) {
          member->setActive(false);
          deactivated = true;
        }
      } else if (switched && !dying) {
        member->setActive(true);
      }
      const bool active = member->isActorActive();
      bool forced = false;
      bool kept = false;
      if (!deactivated) {
        forced = modelExempt(*member) || (member->getFlags2() & kForced) != 0;
        kept = forced || (member->getFlags2() & (kKeepA | kKeepB)) ||
               (enemy && enemy->getCulledTime() >= secondCullingTime) || isKeptAction(member->getActionKind()) ||
               member->hasActorFlag(ActorBase::kActorAirborne) || (member->getFlags4() & kKeepSize);
      }
      if (enemy) {
        std::uint8_t display = enemy->getStateByte();
        display = kept ? display & ~kDisplayCulled : display | kDisplayCulled;
        display = active ? display & ~kDisplayInactive : display | kDisplayInactive;
        enemy->setStateByte(static_cast<std::uint8_t>(display));
        // The pass shows the active members of the player's area: their HP
        // bars may show (the bar's own rule checks the distance).
        enemy->setInViewRange(!outside && active);
      }
      const bool wanted = (forced && active) || kept;
      const bool updating = !(member->getStopFlags() & ActorBase::kStopModelUpdate);
      if (wanted && !updating) {
        member->setStopFlags(member->getStopFlags() & ~ActorBase::kStopModelUpdate);
      } else if (!wanted && updating && switchOffs < kMaxSwitchOffs) {
        member->setStopFlags(member->getStopFlags() | ActorBase::kStopModelUpdate);
        ++switchOffs;
      }
      if (outside) {
        if (!member->isSuspended()) {
          if (dying && enemy) enemy->defeat(ovn::crc32String("EnemyManager::culling"), true);
          member->suspend();
        }
      } else if (member->isSuspended() && (member->getFlags3() & kResumeWhenInside) && (!dying || inState)) {
        member->resume();
      }
      if (enemy) enemy->setUpdateInterval(cullingUpdateInterval(*enemy, reference, distanceFactor, crowded));
    }
    if (outside && budgeted) unit->withdrawMembers(false);
  }

  if (online || frozen_) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getControllerKind() == CON_SUPPORT_HERO || hero->hasActorFlag(kManagerCullingSupportCharacter)) continue;
    // Kept active in the player's area or in the keep state; the heroes
    // add no keep-active test of their own.
    if ((area != -1 && hero->getAreaId() == area) || hero->getCurrentStateId() == kHeroKeepState) {
      hero->setActive(true);
    } else {
      hero->setActive(false);
    }
  }
}

}  // namespace vask
