// What the controllers, the enemy states and the battle units ask of an
// enemy: its target, its home in the unit's formation, whether it stands
// near its unit, sending it back, falling and turning.
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/enemy_formation_query.h"
#include "game/enemy/actor/enemy_sectors.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Word 1 of an actor's flags: the stage's support character.
constexpr std::uint32_t kQueriesSupportCharacter = 0x2000000;
// Closer than this (squared, 3-D) the turn has no bearing to follow.
constexpr float kTurnNearSq = 0.010000001f;
constexpr float kTurnNearAnswer = 0.01f;
// Bearings below this are not worth a turn.
constexpr float kTurnDeadZone = ovn::math::kTwoPi / 360.0f * 5.0f;
constexpr std::uint32_t kStateFallDown = 35;
constexpr std::int32_t kQueriesCulledStepValue = 44;
constexpr float kQueriesDefaultCulledStep = 0.2f;
// The unit's query settings read by the formation choice.
constexpr std::int32_t kFollowerSpreadMin = 12;
constexpr std::int32_t kFollowerSpreadMax = 13;
constexpr std::int32_t kFormationJitter = 14;

// Stays the enemy's target: alive, its task not suspended, not a support
// character (by flag or by its controller) and not refusing targeting.
bool isTargetableHandle(const ovn::WeakHandle& handle) {
  if (!handle.isAlive()) return false;
  const ActorBase* actor = handle.get<ActorBase>();
  return actor && !actor->isSuspended() && !actor->hasActorFlag(kQueriesSupportCharacter) &&
         actor->getControllerKind() != CON_SUPPORT_HERO && !actor->isExcludedFromTargeting(0);
}

float queriesHorizontalDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The formation choice's free spot (mode 1): tries, distances and the ray's
// mask and lift.
constexpr std::int32_t kFreeSpotTries = 5;
constexpr float kFreeSpotMin = 8.0f;
constexpr float kFreeSpotMax = 30.0f;
constexpr std::uint16_t kFreeSpotMask = 8195;
constexpr float kFreeSpotLift = 0.7f;
// The way-home check's ray, and how near a wall counts as at the enemy.
constexpr std::uint16_t kPathCheckMask = 3;
constexpr float kPathCheckLift = 1.0f;
constexpr float kPathCheckNearSq = 10.0f;

Vector4 raised(const Vector4& v, float height) { return Vector4{v.x, v.y + height, v.z, v.w}; }

// The chances (to the next sector, to the previous one) of a member in
// sector s of a unit that is not holding.
struct SectorChance {
  float next;
  float previous;
};
constexpr SectorChance kSectorChances[8] = {{0.3f, 0.3f},   {0.25f, 0.3f}, {0.15f, 0.35f}, {0.15f, 0.45f},
                                            {0.45f, 0.45f}, {0.45f, 0.15f}, {0.35f, 0.15f}, {0.3f, 0.25f}};

// A holding unit steers each member towards the sector of its formation
// index u: it stays in u, goes up when u lies one to three sectors above,
// down when below, and either way when opposite.
SectorChance holdChance(std::int32_t s, std::int32_t u) {
  if (u < 0 || u > 7) return {0.0f, 0.0f};
  const std::int32_t ahead = ((u - s) % 8 + 8) % 8;
  if (ahead == 0) return {0.0f, 0.0f};
  if (ahead == 4) return {0.5f, 0.5f};
  return ahead < 4 ? SectorChance{1.0f, 0.0f} : SectorChance{0.0f, 1.0f};
}

// The player camera's view direction, (0, 0, 1) without a camera or a
// player.
Vector4 viewDirection() {
  const CameraController* camera = CameraController::getInstance();
  const ActorManager* actors = ActorManager::getInstance();
  if (!camera || !actors || !actors->getPlayerActor(false)) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const Vector4 view = camera->getViewTarget(0) - camera->getViewEye(0);
  const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
  if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  return Vector4{view.x / length, view.y / length, view.z / length, 0.0f};
}

// States that carry the enemy themselves: a fall would cut them short.
bool keepsOwnFall(std::uint32_t state) {
  switch (state) {
    case 6: case 8: case 9: case 13: case 15: case 18: case 25: case 26: case 27: case 30: case 31: case 35:
    case 40: case 45: case 46: case 47: case 48: case 50: case 51:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Actor_EnemyBase::getTarget(ovn::WeakHandle& out) {
  if (!isTargetableHandle(target_)) target_.release();
  out = target_;
  return out.isAlive();
}

void Actor_EnemyBase::setTarget(const ovn::WeakHandle& target) {
  if (isTargetableHandle(target)) target_ = target;
}

bool Actor_EnemyBase::getUnitTarget(ovn::WeakHandle& out) {
  if (unit_ && unit_->getTarget(out)) return true;
  return getTarget(out);
}

void Actor_EnemyBase::getHomePosition(Vector4& out) const {
  if (controlFlags_ & kControlApproachPoint) {
    out = moveOverridePoint_;
  } else if (unit_) {
    out = unit_->getAnchor() + formationOffset_;
  } else {
    out = getPosition();
  }
}

bool Actor_EnemyBase::isNearUnit(float scale) const {
  if (!unit_) return false;
  const Vector4& at = getPosition();
  const Vector4& anchor = unit_->getAnchor();
  if (queriesHorizontalDistance(at, anchor) > scale * unit_->getRadius() + 0.1f) return false;
  const float dy = at.y - anchor.y;
  return charaId_ != 505 || dy * dy <= 0.09f;
}

void Actor_EnemyBase::returnToUnit() {
  if (!unit_) return;
  std::uint32_t state = STATE_ENEMY_BASE_WALK;
  if (!isBigEnemy()) {
    Vector4 home;
    getHomePosition(home);
    const Vector4 d = home - getPosition();
    if (unit_->getUnitMode() == UnitModeMachine::MODE_ATTACK ||
        d.x * d.x + d.y * d.y + d.z * d.z > runSpeed_ * runSpeed_) {
      state = STATE_ENEMY_BASE_RUN;
    }
  }
  changeState(state, false, 0);
}

void Actor_EnemyBase::startFallDown() {
  if (!keepsOwnFall(getCurrentStateId())) changeState(kStateFallDown, false, 0);
}

bool Actor_EnemyBase::isCulledStepDue() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return culledTime_ >=
         (enemies ? enemies->getUnitParam().getFloat(kQueriesCulledStepValue) : kQueriesDefaultCulledStep);
}

void Actor_EnemyBase::chooseFormationSlot(std::int32_t mode, std::int32_t pass) {
  const Vector4 view = viewDirection();
  const Vector4& at = getPosition();
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!unit_) {
    formationOffset_ = Vector4{};
  } else if (mode == 1 && (pass == 1 || pass == 3)) {
    formationOffset_ = Vector4{};
    for (std::int32_t attempt = 0; attempt < kFreeSpotTries; ++attempt) {
      const float yaw = ovn::randomFloatRange(0.0f, ovn::math::kTwoPi);
      const float distance = ovn::randomFloatRange(kFreeSpotMin, kFreeSpotMax);
      const Vector4 candidate{at.x + distance * std::sin(yaw), at.y, at.z + distance * std::cos(yaw), 0.0f};
      jux::CollisionHitList hits;
      if (collision && collision->rayTestNearest(raised(at, kFreeSpotLift), raised(candidate, kFreeSpotLift),
                                                 kFreeSpotMask, this, &hits)) {
        continue;
      }
      formationOffset_ = candidate - unit_->getAnchor();
      break;
    }
  } else if (mode == 0 && (pass == 1 || pass == 2)) {
    if (unit_->isQueryEnabled()) {
      chooseFormationByQuery(view);
    } else {
      chooseFormationSector(view);
    }
  }

  if ((pass != 1 && pass != 3) || !(controlFlags_ & kControlPathCheck)) return;
  const Vector4 centre = unit_ ? unit_->getAnchor() : at;
  const Vector4 home = centre + formationOffset_;
  jux::CollisionHitList hits;
  if (collision && collision->rayTestNearest(raised(at, kPathCheckLift), raised(home, kPathCheckLift), kPathCheckMask,
                                             this, &hits) &&
      hits.count() > 0) {
    const Vector4& wall = hits.at(0).position;
    const float dx = wall.x - at.x;
    const float dz = wall.z - at.z;
    if (dx * dx + dz * dz < kPathCheckNearSq) {
      formationOffset_ = at - centre;
      return;
    }
    formationOffset_ = wall - centre;
  }
  controlFlags_ = (controlFlags_ & ~kControlPathCheck) | kControlPathChecked;
}

void Actor_EnemyBase::chooseFormationByQuery(const Vector4& view) {
  const std::int32_t g = unit_->getQueryGroupSize();
  const std::int32_t group = g > 0 ? memberIndex_ / g : 0;
  ActorBase* lead = g >= 2 ? unit_->firstActiveInGroup(group) : nullptr;
  const EqsParam* settings = unit_->getQuerySettings();
  if (g > 1 && lead && lead != this) {
    auto* leadEnemy = dynamic_cast<Actor_EnemyBase*>(lead);
    const Vector4 around = leadEnemy ? leadEnemy->formationOffset_ : Vector4{};
    randomPointAround(formationOffset_, around, settings ? settings->getFloat(kFollowerSpreadMin) : 0.0f,
                      settings ? settings->getFloat(kFollowerSpreadMax) : 0.0f);
    return;
  }
  ovn::EqsRingGenerator* buffer = unit_->getQueryBuffer();
  if (!settings || !buffer) {
    formationOffset_ = Vector4{};
    return;
  }
  // The points the other groups' leads chose last, each counted once.
  std::int32_t slots[ovn::EqsItemList::kCapacity];
  std::int32_t used = 0;
  for (std::int32_t k = 0; k < unit_->groupCount() && used < static_cast<std::int32_t>(ovn::EqsItemList::kCapacity);
       ++k) {
    if (k == group) continue;
    auto* other = dynamic_cast<Actor_EnemyBase*>(unit_->firstActiveInGroup(k));
    if (other) slots[used++] = other->formationSlot_;
  }
  const float most = countFormationUses(*buffer, slots, used);
  static ovn::EqsItemList list;  // 300 items: kept off the task's stack
  const Vector4& centre = unit_->getAnchor();
  const std::uint32_t best =
      runFormationQuery(*settings, buffer, unit_->getObstacleProbe(), view, most, getPosition(), centre, list);
  if (best >= buffer->pointCount_) {
    formationOffset_ = Vector4{};
    return;
  }
  const ovn::EqsItem& point = buffer->points_[best];
  Vector4 chosen{point.position_[0] + centre.x, point.position_[1] + centre.y, point.position_[2] + centre.z, 0.0f};
  randomPointAround(chosen, chosen, 0.0f, buffer->spacing_ * settings->getFloat(kFormationJitter));
  formationOffset_ = chosen - centre;
  formationSlot_ = static_cast<std::int32_t>(best);
}

void Actor_EnemyBase::chooseFormationSector(const Vector4& view) {
  const Vector4& centre = unit_->getAnchor();
  const float viewYaw = std::atan2(view.x, view.z);
  const std::int32_t s = enemySectorOf(getPosition(), centre, Vector4{0.0f, viewYaw, 0.0f, 0.0f});
  const bool holding = unit_->getUnitMode() == UnitModeMachine::MODE_HOLD;
  const SectorChance chance = holding ? holdChance(s, unit_->getFormationPattern()) : kSectorChances[s];
  const float r = ovn::randomFloatRange(0.0f, 1.0f);
  std::int32_t sector = s;
  if (chance.next > r) {
    sector = (s + 1) % 8;
  } else if (r < chance.next + chance.previous) {
    sector = (s + 7) % 8;
  }
  const float angle = enemySectorAngle(sector) + viewYaw;
  const float first = holding ? unit_->getRadius() : std::fmin(unit_->getRadius(), unit_->getEngageRange());
  const float last = holding ? 2.0f * unit_->getRadius() : std::fmax(unit_->getRadius(), unit_->getEngageRange());
  float distance = ovn::randomFloatRange(first, last);
  if (unit_->isModeTenOrEleven() && distance < 1.0f) distance = 1.0f;
  formationOffset_ = Vector4{distance * std::sin(angle), 0.0f, distance * std::cos(angle), 0.0f};
  // A home on an area's way out would draw the member off through the
  // gate: it stands at the area's nearest spawn point instead (level with
  // the centre), or at the centre when the area has none.
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const Vector4 candidate = centre + formationOffset_;
  if (!areas || !areas->isNearAreaGateEnd(unit_->getAreaId(), candidate, 1.0f)) return;
  const EnemySpawnPoint* spawn = areas->findNearestSpawnPoint(unit_->getAreaId(), candidate);
  formationOffset_ = Vector4{};
  if (spawn) formationOffset_ = Vector4{spawn->position.x - centre.x, 0.0f, spawn->position.z - centre.z, 0.0f};
}

float Actor_EnemyBase::turnTowards(float dt, const Vector4& point, float factor) {
  const Vector4 d = point - position_;
  if (d.x * d.x + d.y * d.y + d.z * d.z < kTurnNearSq) return kTurnNearAnswer;
  const float bearing = signedAngleToTarget(position_, rotation_.y, point);
  if (std::fabs(bearing) < kTurnDeadZone) return bearing;
  const float step = std::fmin(std::fabs(factor * turnSpeed_ * dt), std::fabs(bearing));
  float yaw = wrapAngle(rotation_.y + std::copysign(step, bearing));
  if (yaw <= -ovn::math::kPi) yaw = ovn::math::kPi;
  rotation_.y = yaw;
  return yaw;
}

}  // namespace vask
