// The enemy's body: its lock-on parts, the down positions the down states
// read, its move and damage collisions, and its airborne switch.
#include "engine/core/load/json_core.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Enemies' bodies are group 8 and collide with the stage and the heroes
// (mask 7); their damage shapes sit in the damage group of their side.
constexpr std::int32_t kMoveGroup = 8;
constexpr std::int32_t kMoveMask = 7;
constexpr std::int32_t kAllyDamageGroup = 128;
constexpr std::int32_t kEnemyDamageGroup = 256;
constexpr std::int32_t kOptionAllyUnit = 7;
// The boss's first move shape, its physical body, meets only the stage:
// its other shapes push the heroes.
constexpr std::int32_t kBossKind = 701;
constexpr std::uint32_t kBossBodyGroup = 0;
constexpr std::uint32_t kBossBodyMask = 3;
const Vector4 kCapsuleOffset{0.0f, 0.25f, 0.0f, 0.0f};

// The loaded collision description of id, null when none was named or it
// did not load.
const ovn::JsonElement* collisionDescription(std::uint32_t id) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  const ovn::LH_Json* file = id != 0 && enemies ? enemies->findCollisionData(id) : nullptr;
  return file ? file->root() : nullptr;
}

}  // namespace

// ---- Lock-on parts and down positions ---------------------------------------------------------

void Actor_EnemyBase::lockonPartPosition(Vector4& out, std::int32_t index) {
  out = getPosition();
  // The lock-on keeps to the count, but a stale index must not read past
  // the list.
  if (index < 0 || static_cast<std::uint32_t>(index) >= lockonPartNames_.count()) return;
  Vector4 at;
  Vector4 angles;
  if (bonePositionByName(lockonPartNames_[static_cast<std::uint32_t>(index)], at, angles)) out = at;
}

Vector4 Actor_EnemyBase::downPosition(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= downPositions_.count()) return getPosition();
  return downPositions_[static_cast<std::uint32_t>(index)].offset;
}

float Actor_EnemyBase::downRange(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= downPositions_.count()) return 0.0f;
  return downPositions_[static_cast<std::uint32_t>(index)].range;
}

std::int32_t Actor_EnemyBase::downStartFrame(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= downPositions_.count()) return 0;
  return downPositions_[static_cast<std::uint32_t>(index)].startFrame;
}

// ---- Body collisions --------------------------------------------------------------------------

void Actor_EnemyBase::createBodyCollisions() {
  delete moveCollision_;
  moveCollision_ = nullptr;
  delete damageCollision_;
  damageCollision_ = nullptr;
  if (collisionRadius_ <= 0.0f || collisionHeight_ <= 0.0f) return;

  AnimatedModel* model = getModel(-1);
  const modelPattern& pattern = slot(currentSlot_);
  const float scale = pattern.scale.x > 0.0f ? pattern.scale.x : pattern.scale2.x;
  CollisionDesc desc;
  desc.filterGroup = kMoveGroup;
  desc.filterMask = kMoveMask;
  desc.ownerRef = &attackOwner_;
  // The multi-shape kinds need the description and the model whose joints
  // the shapes follow; otherwise the enemy stands in single capsules.
  const ovn::JsonElement* moveShapes = model ? collisionDescription(moveCollisionId_) : nullptr;
  if (moveShapes) {
    desc.source = moveShapes;
    desc.offset = Vector4{scale, 0.0f, 0.0f, 0.0f};
    auto* multi = new ("MoveCollision") CharaMoveCollisionMulti(this, model, desc, this);
    if (charaId_ == kBossKind) multi->setObjectFilter(0, kBossBodyGroup, kBossBodyMask, 0);
    moveCollision_ = multi;
  } else {
    desc.offset = kCapsuleOffset;
    desc.radius = collisionRadius_;
    desc.height = collisionHeight_;
    moveCollision_ = new ("MoveCollision") CharaMoveCollisionEnemy(this, desc, this);
  }
  moveCollision_->setActive(false);
  moveCollision_->setAirTime(0.0f, 0.0f);

  CollisionDesc damage;
  damage.filterGroup = unit_ && unit_->hasOptionBit(kOptionAllyUnit) ? kAllyDamageGroup : kEnemyDamageGroup;
  damage.ownerRef = &attackOwner_;
  const ovn::JsonElement* damageShapes = model ? collisionDescription(damageCollisionId_) : nullptr;
  if (damageShapes) {
    damage.source = damageShapes;
    damage.offset = Vector4{scale, 0.0f, 0.0f, 0.0f};
    damageCollision_ = new ("damageCollision") CharaDamageCollisionMulti(this, model, damage);
  } else {
    damage.offset = kCapsuleOffset;
    damage.radius = collisionRadius_;
    damage.height = collisionHeight_;
    damageCollision_ = new ("damageCollision") CharaDamageCollisionNormal(this, damage);
  }
  damageCollision_->setActive(false);
  warpTo(position_);
}

void Actor_EnemyBase::setAirborne(bool on) {
  if (on) {
    addActorFlags(kActorAirborne);
    addBehaviourFlags(kBehaviourFlying);
  } else {
    removeActorFlags(kActorAirborne);
    clearBehaviourFlags(kBehaviourFlying);
  }
  if (moveCollision_) moveCollision_->setGravityOn(!on);
}

}  // namespace vask
