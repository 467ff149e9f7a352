// Which battle units engage the player (the engage choice every engage
// timer runs), the guard and escort units the manager makes itself, the
// hand-over of a unit's members to the nearest unit, and the respawn delay
// of a crowded area.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

// The enemy controllers' modes the engage choice moves members between.
constexpr std::int32_t kControlNone = 0;
constexpr std::int32_t kControlGuard = 1;
constexpr std::int32_t kControlEngage = 2;
constexpr std::int32_t kControlWander = 6;
// A mid-boss unit keeps its own engagement.
constexpr std::int32_t kMoveMidBoss = 2;
// Units made from the sector table are engaged or held as they stand and
// take no slot.
constexpr std::int32_t kOptionUnranked = 25;
// A leader that keeps its unit ranked however many of its members are down
// (flags4).
constexpr std::uint32_t kLeaderKeepsRank = 0x40000000;
// The enemy states of a member that is down or repelled.
constexpr std::uint32_t kManagerEngageStateRepelled = 12;
constexpr std::uint32_t kStateDown = 13;
// A unit in front of the camera counts this share of its squared distance.
constexpr float kFrontShare = 0.6f;
// A unit must beat a slot's score by more than this to take it.
constexpr float kScoreMargin = 10.0f;
// The members' centre counts as with their unit within this squared
// horizontal distance.
constexpr float kGatheredSq = 25.0f;
// What the guard and escort units are made of.
constexpr std::int32_t kGuardMinionType = 1;
constexpr std::int32_t kGuardKind = 501;
constexpr std::int32_t kBehaviourFollowUnit = 5;
constexpr std::int32_t kBehaviourFollowPlayer = 6;
constexpr float kGuardRadiusSq = 625.0f;
constexpr float kEscortRadiusSq = 100.0f;
constexpr std::int32_t kEscortAttackBurst = 3;

float managerEngageDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const ovn::math::Vector4 d = a - b;
  return ovn::math::dot3Scalar(d, d);
}

float managerEngageHorizontalDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  ovn::math::Vector4 d = a - b;
  d.y = 0.0f;
  return ovn::math::dot3Scalar(d, d);
}

// The direction the player looks along: the camera's first view while a
// local player and the camera exist; otherwise straight ahead (+z).
ovn::math::Vector4 managerEngageViewDirection() {
  const ActorManager* actors = ActorManager::getInstance();
  const CameraController* camera = CameraController::getInstance();
  if (actors && actors->getPlayerActor(false) && camera) return camera->getViewDirection(0);
  return ovn::math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

// The signed angle, on the ground plane, from the view direction to the
// direction from the unit's point to its target (-pi to pi).
float angleToTarget(const ovn::math::Vector4& view, const ovn::math::Vector4& from, const ovn::math::Vector4& to) {
  ovn::math::Vector4 a{view.x, 0.0f, view.z, 0.0f};
  ovn::math::Vector4 b{to.x - from.x, 0.0f, to.z - from.z, 0.0f};
  return signedAngleBetween(a, b);
}

// The unit is ranked unless most of its members are down away from its
// point under a leader that does not keep its rank.
bool isRanked(const EnemyUnitBase& unit, const ovn::math::Vector4& centre) {
  const Actor_EnemyBase* leader = unit.getLeader();
  if (!leader || (leader->getFlags4() & kLeaderKeepsRank)) return true;
  const std::int32_t down =
      unit.countMembersInState(kStateDown) + unit.countMembersInState(kManagerEngageStateRepelled);
  if (static_cast<float>(down) <= static_cast<float>(unit.getMemberCount()) * 0.5f) return true;
  return managerEngageHorizontalDistanceSq(centre, unit.getPosition()) <= kGatheredSq;
}

// Members standing idle (or wandering) guard while their unit has a target.
void wakeIdleMembers(EnemyUnitBase& unit) {
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    auto* member = dynamic_cast<Actor_EnemyBase*>(unit.getMember(i));
    EnemyControl* control = member ? member->enemyControl() : nullptr;
    if (!control) continue;
    const std::int32_t mode = control->getMode();
    if (mode == kControlNone || mode == kControlWander) control->setMode(kControlGuard);
  }
}

bool takesPartInEngagement(const EnemyUnitBase& unit, std::int32_t area, std::uint32_t mask) {
  return unit.getAreaId() == area && (unit.getSubAreaMask() & mask) != 0 &&
         !(unit.getStatusBits() & EnemyUnitBase::kStatusNoEngage) && unit.getMoveType() != kMoveMidBoss;
}

// One slot of the engage choice: the unit's index (-1 empty), its score
// (smaller engages first) and whether it stood in front of the camera.
struct EngageSlot {
  std::int32_t unit = -1;
  float score = FLT_MAX;
  bool front = false;
};

// The slots stay sorted by score: a candidate takes the first slot it beats
// by more than the margin, the later ones moving down and the last falling
// out, so a candidate within the margin of a slot stays behind it.
void insertSlot(std::vector<EngageSlot>& slots, const EngageSlot& candidate) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!(slots[i].score > candidate.score + kScoreMargin)) continue;
    for (std::size_t j = slots.size() - 1; j > i; --j) slots[j] = slots[j - 1];
    slots[i] = candidate;
    return;
  }
}

// The settings a guard and an escort unit share.
void fillSpecialUnit(EnemyUnitBase& unit, std::int32_t members, std::uint32_t mask, float radiusSq,
                     std::int32_t variant) {
  unit.setMemberCountWanted(members);
  unit.setSpawnCount(members);
  unit.setSubAreaMask(mask);
  unit.addStatusBits(EnemyUnitBase::kStatusFromSectorTable);
  unit.setOptionBit(6);
  unit.setOptionBit(7);
  unit.sectorRow().aimEasiness = 0;
  unit.setRadiusSq(radiusSq);
  unit.setUnitKind(kGuardKind);
  unit.setVariant(variant);
  unit.setRespawnsLeft(0);
  unit.setSpawnSlotId(0);
}

// The members of a guard or escort unit are queued at no spawn point, to be
// placed, and the area's requests of the unit's sub areas armed.
void queueSpecialUnit(EnemyManager& manager, const EnemyUnitBase& unit, std::int32_t members, std::int32_t level) {
  const BattleState* scene = BattleState::getInstance();
  const std::int32_t side = scene ? scene->getTeam() : 0;
  manager.queueSpawnRequest(unit.getAreaId(), unit.getSubAreaMask(), unit.getUnitId(), kGuardKind, members, level,
                            -1, side, true);
  manager.armSpawnRequests(unit.getAreaId(), static_cast<std::int32_t>(unit.getSubAreaMask()), true);
}

}  // namespace

void EnemyManager::resetBattleUnit(std::int32_t area, std::uint32_t mask) {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!areas || !areas->isPlayerInSubAreas(area, static_cast<std::int32_t>(mask), true)) return;
  const ovn::math::Vector4 view = managerEngageViewDirection();

  // More slots than units could never fill; a tuning file's count is held
  // to that.
  const auto unitCount = static_cast<std::int32_t>(battleUnits_.size());
  const std::int32_t slotCount = std::clamp(unitParam_.engageSlots(), 0, unitCount);
  std::vector<EngageSlot> slots(static_cast<std::size_t>(slotCount));

  for (std::int32_t index = 0; index < unitCount; ++index) {
    EnemyUnitBase& unit = *battleUnits_[static_cast<std::size_t>(index)];
    if (!takesPartInEngagement(unit, area, mask) || !(unit.getStatusBits() & EnemyUnitBase::kStatusActive)) continue;
    unit.addStatusBits(EnemyUnitBase::kStatusEngaged);
    if (!unit.isInBattle() || unit.getUnitMode() == EnemyUnitBase::MODE_ROUTE || unit.getBehaviourType() != 0) {
      continue;
    }
    const ActorBase* target = unit.getTarget();
    if (unit.getUnitMode() != EnemyUnitBase::MODE_WIPED_OUT && target) wakeIdleMembers(unit);

    if (unit.hasOptionBit(kOptionUnranked)) {
      if (target) {
        unit.fireEvent(EnemyUnitBase::EVENT_ENGAGE);
        if (unit.getUnitMode() != EnemyUnitBase::MODE_ATTACK) unit.orderMembers(kControlEngage, false, 1.0f);
      } else {
        unit.fireEvent(EnemyUnitBase::EVENT_HOLD);
      }
      unit.shuffleMemberWaits();
      continue;
    }

    const ovn::math::Vector4 centre = unit.getMemberCentroid();
    if (!isRanked(unit, centre)) continue;
    const ovn::math::Vector4 aim = target ? target->getPosition() : unit.getPosition();
    const float angle = target ? angleToTarget(view, unit.getPosition(), aim) : 0.0f;
    unit.setEngageAngle(angle);
    const bool front = std::fabs(angle) < std::numbers::pi_v<float> * 0.5f;
    float score = 0.0f;
    if (!(unit.getStatusBits() & EnemyUnitBase::kStatusPickedToEngage)) {
      score = target ? managerEngageDistanceSq(centre, aim) : 0.0f;
      if (front) score *= kFrontShare;
    }
    insertSlot(slots, EngageSlot{index, score, front});
  }

  for (const EngageSlot& slot : slots) {
    if (slot.unit < 0) continue;
    EnemyUnitBase& unit = *battleUnits_[static_cast<std::size_t>(slot.unit)];
    if (unit.fireEvent(EnemyUnitBase::EVENT_ENGAGE)) {
      unit.addStatusBits(EnemyUnitBase::kStatusPickedToEngage);
      unit.setEngageTimer(0.0f);
    }
    if (unit.getUnitMode() != EnemyUnitBase::MODE_ATTACK) unit.orderMembers(kControlEngage, false, 1.0f);
    unit.shuffleMemberWaits();
  }

  for (std::int32_t index = 0; index < unitCount; ++index) {
    EnemyUnitBase& unit = *battleUnits_[static_cast<std::size_t>(index)];
    if (!takesPartInEngagement(unit, area, mask) || unit.hasOptionBit(kOptionUnranked) ||
        unit.getUnitMode() != EnemyUnitBase::MODE_APPROACH) {
      continue;
    }
    const bool chosen = std::any_of(slots.begin(), slots.end(), [index](const EngageSlot& s) { return s.unit == index; });
    if (chosen) continue;
    unit.fireEvent(EnemyUnitBase::EVENT_HOLD);
    unit.orderMembers(kControlGuard, false, 1.0f);
  }
}

void EnemyManager::spawnGuard(EnemyUnitBase* unit) {
  if (!unit) return;
  bool woken = false;
  for (EnemyUnitBase* guard : battleUnits_) {
    if (guard->getBehaviourType() != kBehaviourFollowUnit || guard->getAreaId() != unit->getAreaId()) continue;
    guard->fireEvent(EnemyUnitBase::EVENT_START_FOLLOW_UNIT);
    guard->setFollowUnitId(unit->getUnitId());
    guard->addStatusBits(EnemyUnitBase::kStatusActive);
    guard->setOptionBit(6);
    guard->setOptionBit(7);
    woken = true;
  }
  if (woken) return;

  const std::int32_t area = unit->getAreaId();
  EnemyArea* record = EnemyAreaManager::getInstance() ? EnemyAreaManager::getInstance()->findArea(area) : nullptr;
  if (!record) return;
  const std::int32_t level = unitParam_.guardVariant();
  EnemyUnitBase* guard = createBattleUnit(area, kGuardMinionType, level);
  if (!guard) return;
  const std::int32_t id = record->nextUnitNumber++;
  guard->setUnitId(id);
  char name[EnemyUnitBase::kTextCapacity];
  std::snprintf(name, sizeof name, "GUARD_%x_%d", static_cast<unsigned>(area), static_cast<int>(id));
  guard->setName(name);
  fillSpecialUnit(*guard, unitParam_.guardMembers(), unit->getSubAreaMask(), kGuardRadiusSq, level);
  guard->setPosition(unit->getPosition());
  guard->setDirection(unit->getDirection());
  guard->setAnchor(unit->getPosition(), 0.0f);
  guard->setSpawnPoint(unit->getSpawnPoint(), unit->getSpawnRotation());
  guard->setAttackBurst(unit->getAttackBurst());
  guard->setBehaviourType(kBehaviourFollowUnit);
  guard->setFollowUnitId(unit->getUnitId());
  queueSpecialUnit(*this, *guard, unitParam_.guardMembers(), level);
}

void EnemyManager::spawnPlayerEscort() {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  const std::int32_t area = player->getAreaId();
  bool woken = false;
  for (EnemyUnitBase* escort : battleUnits_) {
    if (escort->getBehaviourType() != kBehaviourFollowPlayer || escort->getAreaId() != area) continue;
    escort->fireEvent(EnemyUnitBase::EVENT_START_FOLLOW_PLAYER);
    woken = true;
  }
  if (woken) return;

  EnemyArea* record = EnemyAreaManager::getInstance() ? EnemyAreaManager::getInstance()->findArea(area) : nullptr;
  if (!record) return;
  const std::int32_t level = unitParam_.escortVariant();
  EnemyUnitBase* escort = createBattleUnit(area, kGuardMinionType, level);
  if (!escort) return;
  escort->setUnitId(record->nextUnitNumber++);
  fillSpecialUnit(*escort, unitParam_.escortMembers(), player->getAreaMask(), kEscortRadiusSq, level);
  escort->setPosition(player->getPosition());
  escort->setDirection(player->getRotation());
  escort->setAnchor(player->getPosition(), 0.0f);
  escort->setSpawnPoint(player->getPosition(), player->getRotation());
  escort->setAttackBurst(kEscortAttackBurst);
  escort->setBehaviourType(kBehaviourFollowPlayer);
  escort->setFollowUnitId(0);
  queueSpecialUnit(*this, *escort, unitParam_.escortMembers(), level);
}

void EnemyManager::joinNearestUnit(EnemyUnitBase* unit) {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!unit || !player) return;
  EnemyUnitBase* nearest = nullptr;
  float best = FLT_MAX;
  for (EnemyUnitBase* other : battleUnits_) {
    if (other == unit || !(other->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) ||
        !player->isInArea(other->getAreaId(), other->getSubAreaMask())) {
      continue;
    }
    const float d = managerEngageDistanceSq(other->getPosition(), unit->getPosition());
    if (d < best) {
      best = d;
      nearest = other;
    }
  }
  if (!nearest) return;
  for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
    ActorBase* member = unit->getMember(i);
    if (CharaStatus* status = member ? member->getStatus() : nullptr) status->resetModifiers();
  }
  nearest->takeMembers(unit);
}

}  // namespace vask
