/*
 * Keeps an enemy's body on the ground and out of walls, for a body of one shape and for one of
 * several shapes that follow joints. In the multi-shape class, update moves the first shape and
 * advances the fall. groundStep then sweeps the path from prevFeet_ for walls, looks for a floor
 * and ends in land or fall. These two set onGround_, which decides whether the next update applies
 * gravity. Only the first shape takes part in this; the others are placed at their joints.
 */
#include "game/chara/damage/enemy_move_collision.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

constexpr std::uint32_t kEnemyMoveCollisionStageGroups = 0x1 | 0x2;
constexpr std::uint32_t kClassHero = 0x1;
constexpr std::uint32_t kEnemyMoveCollisionClassEnemy = 0x2;
// flags: airborne, the wide landing threshold, active.
constexpr std::uint32_t kAirborne = 0x1;
constexpr std::uint32_t kWideThreshold = 0x2;
constexpr std::uint32_t kEnemyMoveCollisionOwnerActive = 0x80;
// flags4 (flagsD_): has landed once; flags5 (flagsE_): bumped a wall near
// home, and its block.
constexpr std::uint32_t kLandedOnce = 0x8000;
constexpr std::uint32_t kHomeWallBump = 0x400;
constexpr std::uint32_t kHomeWallBlock = 0x800;
// The placement's first flag word: keep the first landing's height.
constexpr std::uint32_t kKeepFirstFloor = 0x40;
constexpr std::uint32_t kStandStill = 0x4000000;
constexpr std::int32_t kStillEnemy = 605;
constexpr std::int32_t kCarefulAction = 12;
constexpr float kEnemyMoveCollisionWallSweepScale = 0.9f;
constexpr float kHair = 0.000001f;

// The result's w is 0 whatever v held, so a dy of 0 serves to copy a position with w cleared.
math::Vector4 enemyMoveCollisionRaised(const math::Vector4& v, float dy) {
  return math::Vector4{v.x, v.y + dy, v.z, 0.0f};
}

float squaredDistance(const math::Vector4& a, const math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Height to add at distance d: a plateau of 1.25 up to 1, then a straight slope down to 0 at 3.
// For example, d = 2 gives 1.25 - 0.625 = 0.625. A negative d adds nothing.
float raisedGroundHeight(float d) {
  if (d < 0.0f || d > 3.0f) return 0.0f;
  if (d <= 1.0f) return 1.25f;
  return 1.25f - 0.625f * (d - 1.0f);
}

// The enemies' ground step, shared by both kinds; body is the physical
// object (O), multi tells the multi-shape kind's differences.
template <class Collision>
struct EnemyGroundStep {
  static void run(Collision& c, jux::CollisionObjectKinematic* o, float probeRadius, bool multi) {
    const HitActorOps* ops = HitActorOps::get();
    EnemyGroundOwner* enemy = c.enemy_;
    const EnemyPlacement* placement = enemy ? enemy->groundPlacement() : nullptr;
    // A body that is disabled, or whose mask leaves out the stage groups, gets neither wall nor
    // ground handling, and its ground state stays as it was.
    if (!placement || !o || !ops || !c.owner_ || !o->enabled_ || !(o->mask_ & kEnemyMoveCollisionStageGroups)) return;
    ActorBase& owner = *c.owner_;
    const std::int32_t charaId = ops->kindId(owner);
    if (multi && (placement->flags2 & kStandStill) && charaId == kStillEnemy) return;

    // Has to come before the position is read: the sweep may pull the body back from a wall, and
    // the floor must be looked up where it ends.
    c.wallHit_ = c.sweepMove() ? 1 : 0;
    const float centre = c.centreHeight();
    math::Vector4 at;
    o->getPosition(at);
    const math::Vector4 feet = enemyMoveCollisionRaised(at, -centre);
    const float d = enemy->raisedGroundDistance(at, multi);
    const std::uint32_t flags = ops->flagWord(owner, 1);
    const std::uint32_t flags4 = ops->flagWord(owner, 4);
    const std::int32_t action = ops->actionMode(owner);
    const bool airborne = (flags & kAirborne) != 0;
    // Positive when the feet went down since the last move, negative when they rose: from 2.0 to
    // 1.8 gives 0.2.
    const float drop = c.prevFeet_.y - feet.y;

    // Single shape only: hitting a wall near home makes the present offset from home the new home
    // offset for placement kinds 2 and 10. The block flag turns this off, and a placement with a
    // wallMark gets the offset but not the bump flag.
    if (!multi && c.wallHit_ && (placement->kind == 2 || placement->kind == 10) && enemy->isWithinHome(1.0f) &&
        !(ops->flagWord(owner, 5) & kHomeWallBlock)) {
      const math::Vector4 position = ops->position(owner);
      enemy->setHomeOffset(math::Vector4{position.x - placement->home.x, position.y - placement->home.y,
                                         position.z - placement->home.z, 0.0f});
      if (!placement->wallMark) enemy->addEnemyFlags(5, kHomeWallBump);
    }

    // The floor map of the map part, else the collision world.
    float step = 0.2f;
    float target = 0.0f;
    float floor = 0.0f;
    const bool floorFound = enemy->floorHeightAt(at, floor);
    if (floorFound) {
      step = action == kCarefulAction ? 0.2f : 0.3f;
      // target lies one step above the floor, so feet up to that much above it still count as
      // standing. With floor 1.0, a negative d and a step of 0.3, target is 1.3: feet at 1.2 snap
      // down, feet at 1.4 fall.
      target = floor + raisedGroundHeight(d) + step;
    }
    const bool keepsFirstFloor = (placement->flags & kKeepFirstFloor) && (flags4 & kLandedOnce);
    jux::CollisionHit ground;
    if (!floorFound && (c.gravityOn_ || c.snapOn_) && !keepsFirstFloor &&
        probeMoveGround(feet, probeRadius, c.ownerRef_, ground)) {
      const float gap = feet.y - ground.position.y;
      // A body on the ground is pulled down over a gap of up to 0.25, so a small step down starts
      // no fall. Feet below the ground give a negative gap, which passes too and lifts them out.
      const float threshold = c.onGround_ ? 0.25f : (flags & kWideThreshold) ? 0.01f : airborne ? 0.25f : 0.01f;
      // An airborne body does not land while it rises, nor while onGround_ is still set from
      // before it left the ground. Without this a launch would be snapped back at once. fall
      // clears onGround_, so later steps can land it.
      if (gap <= threshold && !(airborne && (drop < 0.0f || c.onGround_))) {
        c.feet_ = math::Vector4{at.x, ground.position.y, at.z, 0.0f};
        if (!(flags4 & kLandedOnce)) {
          enemy->addEnemyFlags(4, kLandedOnce);
          // The 0.2 put on top here is what the snap further down takes off again for an enemy
          // that keeps its first floor.
          enemy->setBaseFloor(ground.position.y + 0.2f);
        }
        o->setPosition(math::Vector4{at.x, ground.position.y + centre, at.z, 0.0f});
        land(c, owner, *ops);
        c.groundNormal_ = ground.normal;
        c.groundAttr_ = ground.object ? static_cast<std::int32_t>(ground.object->attributes_) : 0;
        return;
      }
      fall(c, owner, *ops, o, target, feet, action, charaId);
      return;
    }

    if (!floorFound) {
      if (!keepsFirstFloor) return fall(c, owner, *ops, o, target, feet, action, charaId);
      target = enemy->baseFloor() + raisedGroundHeight(d);
    }
    if (target < feet.y || (airborne && (drop < 0.0f || c.onGround_))) {
      return fall(c, owner, *ops, o, target, feet, action, charaId);
    }

    // Snap to the floor, but a target more than two steps above the feet
    // (a floor more than one step up) puts the enemy back where it stood.
    bool landed = true;
    // With floor 2.0, step 0.3 and a negative d, target is 2.3. Feet at 1.5 are refused, since 2.3
    // - 0.6 = 1.7 lies above them; feet at 1.8 may step up.
    if (target - 2.0f * step > feet.y) {
      // feet_ still holds the place where the body was last put, not the place it has just moved
      // to.
      const math::Vector4 back = c.feet_;
      float q = 0.0f;
      if (enemy->floorHeightAt(back, q)) {
        if (d >= 0.0f) q += raisedGroundHeight(d);
        // If the floor at the old place lies more than a step below the feet, only x and z go
        // back. The body keeps its height and falls from there instead of being pulled down.
        if (feet.y > q + step) {
          c.feet_ = math::Vector4{back.x, feet.y, back.z, 0.0f};
          o->setPosition(math::Vector4{back.x, at.y, back.z, 0.0f});
          landed = false;
        } else {
          c.feet_ = math::Vector4{back.x, q, back.z, 0.0f};
          o->setPosition(math::Vector4{back.x, q + centre, back.z, 0.0f});
        }
      } else {
        o->setPosition(enemyMoveCollisionRaised(back, centre));
      }
    } else {
      // Takes the step off again. With a negative d, a mapped floor of 1.0 and gravity on, an
      // ordinary action has target 1.3 and a careful one 1.2; both end at 1.0.
      const float y = floorFound && action != kCarefulAction && c.gravityOn_ ? target - 0.3f : target - 0.2f;
      c.feet_ = math::Vector4{at.x, y, at.z, 0.0f};
      o->setPosition(math::Vector4{at.x, y + centre, at.z, 0.0f});
    }
    if (d >= 0.0f) {
      math::Vector4 placed;
      o->getPosition(placed);
      o->setPosition(enemyMoveCollisionRaised(placed, raisedGroundHeight(d)));
    }
    if (!landed) return fall(c, owner, *ops, o, target, feet, action, charaId);
    land(c, owner, *ops);
  }

  // On the ground: the landing call when the body was in the air.
  static void land(Collision& c, ActorBase& owner, const HitActorOps& ops) {
    // Only the change from air to ground calls onLanded. Stopping the fall here keeps its speed
    // from carrying over into the next one.
    if (!c.onGround_) {
      ops.onLanded(owner);
      c.stopFall();
    }
    ops.setAirborne(owner, false);
    c.onGround_ = 1;
    c.airTime_ = 0.0f;
  }

  // No ground under the body: an active enemy is airborne and, once it has
  // been for a frame, starts its fall.
  static void fall(Collision& c, ActorBase& owner, const HitActorOps& ops, jux::CollisionObjectKinematic* o,
                   float target, const math::Vector4& feet, std::int32_t action, std::int32_t charaId) {
    if (!(ops.flagWord(owner, 1) & kEnemyMoveCollisionOwnerActive)) return;
    ops.setAirborne(owner, true);
    // After a refused step up, target is above the feet, and feet_ must keep the x and z it was
    // put back to. Otherwise it follows the body.
    if (target > feet.y) {
      c.feet_.y = feet.y;
    } else {
      math::Vector4 at;
      o->getPosition(at);
      c.feet_ = math::Vector4{at.x, feet.y, at.z, 0.0f};
    }
    // Runs before onGround_ is cleared, so the first step without ground adds nothing. With a dt
    // of 1/60, airTime_ passes 0 on the second such step, and the fall is asked for then. Actions
    // other than 2 and 3 add no air time.
    if (!c.onGround_ && (action == 2 || action == 3)) c.airTime_ += c.lastDt_;
    c.onGround_ = 0;
    c.groundAttr_ = 0;
    if (!(ops.flagWord(owner, 0) & kClassHero) && !ops.isFallStateBlocked(owner) && charaId != kStillEnemy &&
        c.airTime_ > 0.0f) {
      ops.startFall(owner);
    }
  }
};

// ---- Single shape ------------------------------------------------------------------------------

void CharaMoveCollisionEnemy::groundStep() {
  EnemyGroundStep<CharaMoveCollisionEnemy>::run(*this, object_, probeRadius_, false);
}

// ---- Multiple shapes ---------------------------------------------------------------------------

CharaMoveCollisionMulti::CharaMoveCollisionMulti(ActorBase* owner, AnimatedModel* model, const CollisionDesc& desc,
                                                 EnemyGroundOwner* enemy)
    : CharaMoveCollision(owner, model), enemy_(enemy), ownerRef_(desc.ownerRef) {
  const HitActorOps* ops = HitActorOps::get();
  if (owner && ops) feet_ = ops->position(*owner);
  feet_.w = 0.0f;
  // With both equal, a ground step that runs before the first update has no false path to sweep.
  prevFeet_ = feet_;

  // The x of the description's offset serves as the scale of the joint shapes; a value that is not
  // finite becomes 0.
  const float scale = std::isfinite(desc.offset.x) ? desc.offset.x : 0.0f;
  const std::uint32_t total = jointShapeCount(desc.source, kMaxShapes, "MoveCollisionMulti");
  for (std::uint32_t i = 0; i < total && entries_.count() < kMaxShapes; ++i) {
    const ovn::JsonElement* item = desc.source->asArray()->getItem(i);
    JointShapeDesc shape;
    // Items that cannot be read are left out, so an entry's index may be lower than its index in
    // the JSON array.
    if (!readJointShape(item, scale, shape)) continue;
    MoveShapeEntry entry;
    entry.nodeId = shape.nodeId;
    entry.radius = shape.radius;
    entry.height = shape.height;
    entry.rotFollowBone = shape.rotFollowBone;
    entry.rotation = shape.rotation;
    entry.offset = shape.offset;
    const ovn::JsonElement* tag = item->getMember("tag");
    entry.tag = tag ? static_cast<std::int32_t>(tag->getInt64()) : 0;
    entries_.push(entry);
  }

  const char* tag = "CharaMoveCollisionMulti::CharaMoveCollisionMulti";
  const jux::CollisionFilter filter{static_cast<std::uint32_t>(desc.filterGroup),
                                    static_cast<std::uint32_t>(desc.filterMask),
                                    static_cast<std::uint32_t>(desc.attribute)};
  const float mass = moveBodyMass(moveBodyOwnerOf(owner));
  // entries_, shapes_ and objects_ are filled in the same order and share their indices.
  // applySwitch and placeJointShapes rely on this.
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    MoveShapeEntry& entry = entries_[i];
    auto* shape = new (tag) jux::CollisionShapeCapsule(entry.radius, entry.height);
    auto* object = new (tag) jux::CollisionObjectKinematic(shape, filter, ownerRef_, mass);
    // Past the tenth shape the names go on through ':' ';' ... 'o'.
    std::snprintf(object->name_, sizeof(object->name_), "MoveCollisionMulti%c", static_cast<char>('0' + i));
    shapes_.push(shape);
    objects_.push(object);
    registerCollisionObject(object);
    entry.shapeNameId = ovn::crc32String(object->name_);
  }
  // Only the first object carries the callback, so the ground is handled once per physics step
  // however many shapes there are.
  if (jux::CollisionObjectKinematic* first = body()) {
    first->postStepCallback_ = groundStepCallback;
    first->callbackUserData_ = static_cast<CharaMoveCollision*>(this);
  }
}

CharaMoveCollisionMulti::~CharaMoveCollisionMulti() {
  // Other objects' overlap lists may still name these until the world's
  // safe point, and a step may run before it: no call back into this
  // collision, and every object (with its shape) goes at that point.
  if (jux::CollisionObjectKinematic* first = body()) {
    first->postStepCallback_ = nullptr;
    first->callbackUserData_ = nullptr;
  }
  for (jux::CollisionObjectKinematic* object : objects_) retireCollisionObject(object);
}

// Height of the first capsule's centre above the feet; the capsule's height leaves out its round
// ends, so the radius is added. Height 1.0, radius 0.4 and offset 0.1 give 0.5 + 0.1 + 0.4 = 1.0.
// Feet and body positions are converted with this value throughout.
float CharaMoveCollisionMulti::centreHeight() const {
  if (entries_.count() == 0) return 0.0f;
  const MoveShapeEntry& first = entries_[0];
  return first.height * 0.5f + first.offset.y + first.radius;
}

float CharaMoveCollisionMulti::radiusOf(std::int32_t index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < entries_.count() ? entries_[index].radius : 0.0f;
}

// An object is active only while both the whole collision and its own entry are on.
void CharaMoveCollisionMulti::applySwitch(std::uint32_t i) { objects_[i]->setActive(enabled_ && entries_[i].on); }

void CharaMoveCollisionMulti::setEnabled(bool on) {
  enabled_ = on ? 1 : 0;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    // A forced entry keeps the state it was last switched to, whatever enabled_ becomes. enabled_
    // counts for it again at its next switch.
    if (!entries_[i].forced) applySwitch(i);
  }
}

void CharaMoveCollisionMulti::setTagState(bool on, bool forced, std::int32_t tag) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].tag != tag) continue;
    entries_[i].forced = forced ? 1 : 0;
    entries_[i].on = on ? 1 : 0;
    applySwitch(i);
  }
}

void CharaMoveCollisionMulti::setNodeState(bool on, bool forced, std::uint32_t nodeId) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].nodeId != nodeId) continue;
    entries_[i].forced = forced ? 1 : 0;
    entries_[i].on = on ? 1 : 0;
    applySwitch(i);
  }
}

// Unlike setTagState, leaves forced as it is, so an entry taken out of setEnabled's reach stays
// out of it.
void CharaMoveCollisionMulti::setTagOn(bool on, std::int32_t tag) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].tag != tag) continue;
    entries_[i].on = on ? 1 : 0;
    applySwitch(i);
  }
}

void CharaMoveCollisionMulti::setObjectFilter(std::uint32_t index, std::uint32_t group, std::uint32_t mask,
                                              std::uint32_t attribute) {
  if (index >= objects_.count()) return;
  objects_[index]->setGroup(group);
  objects_[index]->mask_ = mask;
  objects_[index]->attributes_ = attribute;
}

void CharaMoveCollisionMulti::setAirTime(float value, float speed) {
  airTime_ = value;
  // A positive value changes the air time alone and lets a running fall go on; zero or less also
  // restarts the fall.
  if (value > 0.0f) return;
  // The fall starts from speed with the acceleration at the owner's
  // gravity; the first fall step turns it into the downward pull.
  const HitActorOps* ops = HitActorOps::get();
  fall_.velocity = speed;
  fall_.accel = owner_ && ops ? ops->gravity(*owner_) : 0.0f;
}

void CharaMoveCollisionMulti::placeJointShapes() {
  jux::animation::AnimationController* controller = model_ ? model_->controller() : nullptr;
  if (!controller) return;
  // Starts at 1 because entry 0 is the body that update and the wall sweep move; placing it at a
  // joint would undo their work.
  for (std::uint32_t i = 1; i < entries_.count(); ++i) {
    const MoveShapeEntry& entry = entries_[i];
    placeAtJoint(controller, entry.nodeId, entry.rotFollowBone != 0, entry.rotation, entry.offset, objects_[i]);
  }
}

void CharaMoveCollisionMulti::update(float moveTime, float dt, const math::Vector4& targetFeet) {
  jux::CollisionObjectKinematic* first = body();
  if (enabled_ && first) {
    math::Vector4 target = enemyMoveCollisionRaised(targetFeet, centreHeight());
    if (!jux::CollisionManager::instance_) {
      // Without a physics world nothing stops the body.
      feet_ = prevFeet_ = enemyMoveCollisionRaised(targetFeet, 0.0f);
      first->setPosition(target);
    } else {
      math::Vector4 at;
      first->getPosition(at);
      // Taken from where the body really is, not from the last target, so that sweepMove checks
      // the path of this move.
      prevFeet_ = enemyMoveCollisionRaised(at, -centreHeight());
      const HitActorOps* ops = HitActorOps::get();
      const float gravity = owner_ && ops ? ops->gravity(*owner_) : 0.0f;
      // Gravity replaces only the height, and only off the ground; on the ground groundStep sets
      // the height.
      if (gravityOn_ && !onGround_ && gravity > 0.0f) target.y = fall_.step(target.y, dt, gravity);
      first->moveTo(target, moveTime);
    }
  }
  // Kept for fall, which adds it to the air time and is given no dt of its own.
  lastDt_ = dt;
  placeJointShapes();
}

// Without withHeight, position is taken as the body's centre. At y 2.0 with a centre height of
// 1.0, the centre goes to 3.0 with the flag and to 2.0 without. Setting prevFeet_ as well keeps
// the jump from being swept as a move through walls.
void CharaMoveCollisionMulti::warp(const math::Vector4& position, bool withHeight) {
  feet_ = prevFeet_ = enemyMoveCollisionRaised(position, 0.0f);
  if (jux::CollisionObjectKinematic* first = body()) {
    first->setPosition(withHeight ? enemyMoveCollisionRaised(position, centreHeight())
                                  : enemyMoveCollisionRaised(position, 0.0f));
  }
  stopFall();
  placeJointShapes();
}

// Puts all shapes at the one point; those on joints return to them at the next update.
void CharaMoveCollisionMulti::warpAll(const math::Vector4& position) {
  feet_ = prevFeet_ = enemyMoveCollisionRaised(position, 0.0f);
  for (jux::CollisionObjectKinematic* object : objects_)
    object->setPosition(enemyMoveCollisionRaised(position, centreHeight()));
  stopFall();
}

// Cuts the move from prevFeet_ to the present position short at the first wall and tells whether
// one was met. What is left of the move is dropped; the body does not slide along the wall.
bool CharaMoveCollisionMulti::sweepMove() {
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  jux::CollisionObjectKinematic* first = body();
  if (!manager || !first) return false;
  const float r = entries_[0].radius;
  math::Vector4 current;
  first->getPosition(current);
  const math::Vector4 from = enemyMoveCollisionRaised(prevFeet_, centreHeight());
  const HitActorOps* ops = HitActorOps::get();
  const bool enemy = owner_ && ops && (ops->flagWord(*owner_, 0) & kEnemyMoveCollisionClassEnemy);
  // The same wide pre-check as the single shape's (a squared distance
  // against 0.25 x radius; see moveBodyBarelyMoved).
  if (enemy && moveBodyBarelyMoved(from, current, r)) {
    // An enemy that barely moved is swept only if it already touches the stage. Without such a
    // contact no wall is reported.
    bool touching = false;
    for (std::uint32_t i = 0; i < first->hits_.count() && !touching; ++i) {
      const jux::CollisionHit& contact = first->hits_.at(i);
      touching = contact.object && (contact.object->group_ & kEnemyMoveCollisionStageGroups);
    }
    if (!touching) return false;
    // A path of at most 0.001 (squared, 0.000001) is too short to sweep, but the contact still
    // counts as a wall.
    if (squaredDistance(from, current) <= kHair) return true;
  }
  jux::CollisionHitList found;
  if (!manager->sweepSphereNearest(from, current, kEnemyMoveCollisionStageGroups, kEnemyMoveCollisionWallSweepScale * r,
                                   nullptr, &found) ||
      found.count() == 0) {
    return false;
  }
  const jux::CollisionHit& wall = found.at(0);
  // A fraction of 0 means the sphere touched the wall at its start, so there is no path to
  // shorten. The centre is set off from the start along the wall's normal instead: radius 0.5
  // gives a push of 0.450001.
  if (wall.fraction <= 0.0f) {
    const float push = kEnemyMoveCollisionWallSweepScale * r + kHair;
    current = math::Vector4{from.x + wall.normal.x * push, from.y + wall.normal.y * push,
                            from.z + wall.normal.z * push, 0.0f};
  } else {
    // Stops at the hit: a path from x 0 to x 4 with fraction 0.25 ends at x 1.
    current = math::Vector4{from.x + (current.x - from.x) * wall.fraction,
                            from.y + (current.y - from.y) * wall.fraction,
                            from.z + (current.z - from.z) * wall.fraction, 0.0f};
  }
  first->setPosition(current);
  return true;
}

void CharaMoveCollisionMulti::groundStep() {
  // The first entry's probe radius stands for the whole body.
  const float probeRadius = entries_.count() > 0 ? entries_[0].probeRadius : 0.0f;
  EnemyGroundStep<CharaMoveCollisionMulti>::run(*this, body(), probeRadius, true);
}

}  // namespace vask
