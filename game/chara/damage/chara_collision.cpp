/*
 * Carries a character's capsule through one frame in two halves: update adds the fall to the
 * requested target and hands it to the kinematic body, then groundStep, called after the physics
 * step, stops the body at walls, probes for ground and settles landing or falling. The free
 * functions hold decisions that need no physics world, and groundStep and sweepMove apply them.
 * prevFeet_, recorded in update before the move, is the start for both the wall sweep and the drop
 * test, so update has to precede the step. The physics object is positioned by its capsule centre,
 * feet_ and prevFeet_ by the feet; centreHeight converts between them.
 */
#include "game/chara/damage/chara_collision.h"

#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/memory.h"
#include "game/chara/damage/hit_actor_ops.h"

namespace vask {

float moveBodyMass(const MoveBodyOwner& owner) {
  constexpr std::uint32_t kHero = 0x1;
  constexpr std::uint32_t kEnemy = 0x2;
  constexpr std::uint32_t kDecoy = 0x100;
  constexpr std::uint32_t kPlayer = 0x1000000;
  constexpr std::int32_t kTypeNpc = 20;
  constexpr std::int32_t kTypeHeavy = 19;
  // The order of the tests matters: an owner with both the hero and the enemy bit gets a hero
  // mass. For enemies the id decides: 506 weighs 1, 507 weighs 1000000.
  if (owner.classBits & kHero) {
    if (owner.charaId == 301 || owner.charaId == 302) return 1000000.0f;
    return (owner.flags & kPlayer) ? 3000.0f : 2000.0f;
  }
  if (owner.classBits & kEnemy) return owner.charaId >= 507 ? 1000000.0f : 1.0f;
  if (owner.classBits & kDecoy) return 5000.0f;
  if (owner.typeCode == kTypeNpc) return owner.lightNpc ? 500.0f : 10000.0f;
  if (owner.typeCode == kTypeHeavy) return 2500.0f;
  return 1.0f;
}

MoveBodyOwner moveBodyOwnerOf(const ActorBase* owner) {
  const HitActorOps* ops = HitActorOps::get();
  // The empty record matches none of the tests in moveBodyMass, so a body without an owner weighs
  // 1.
  if (!owner || !ops) return MoveBodyOwner{};
  return MoveBodyOwner{ops->flagWord(*owner, 0), ops->kindId(*owner), ops->flagWord(*owner, 1), ops->typeCode(*owner),
                       ops->isLightNpc(*owner)};
}

bool moveBodyLands(float gap, float drop, bool onGround, std::uint32_t ownerFlags) {
  const bool airborne = (ownerFlags & 0x1u) != 0;
  const bool narrow = !onGround && airborne && (ownerFlags & 0x2u) == 0;
  // With a gap of 0.1, a body that stood on the ground passes, while one already falling with bit
  // 0x2 clear has to come closer first. Feet below the ground give a negative gap, which passes
  // either way.
  if (gap > (narrow ? 0.01f : 0.25f)) return false;
  // This lets a jump leave the ground: while the owner's bit is set but onGround is still true the
  // landing is refused, groundStep then clears onGround_, and a later step may land the body once
  // it no longer rises.
  if (airborne && (drop < 0.0f || onGround)) return false;
  return true;
}

ovn::math::Vector4 moveBodyWallStop(const ovn::math::Vector4& from, const ovn::math::Vector4& current,
                                    float fraction, const ovn::math::Vector4& hitPoint,
                                    const ovn::math::Vector4& hitNormal, float radius,
                                    ovn::math::Vector4& wallNormal) {
  constexpr float kHair = 0.000001f;
  wallNormal = hitNormal;
  if (fraction <= 0.0f) {
    const float push = radius + kHair;
    return ovn::math::Vector4{hitPoint.x + hitNormal.x * push, hitPoint.y + hitNormal.y * push,
                              hitPoint.z + hitNormal.z * push, 0.0f};
  }
  const float dx = current.x - from.x;
  const float dy = current.y - from.y;
  const float dz = current.z - from.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A sweep of no length has no direction to back off along; returning here avoids dividing by
  // zero and leaves wallNormal as the hit normal.
  if (length == 0.0f) return from;
  const ovn::math::Vector4 n{dx / length, dy / length, dz / length, 0.0f};
  wallNormal = n;
  // Moving from x 0 to x 2 with a hit at fraction 0.5 ends at 1 - 0.000001, with (1, 0, 0) as the
  // kept normal.
  return ovn::math::Vector4{from.x + dx * fraction - n.x * kHair, from.y + dy * fraction - n.y * kHair,
                            from.z + dz * fraction - n.z * kHair, 0.0f};
}

// ---- Move collisions ------------------------------------------------------------------------------

namespace {

namespace math = ovn::math;

constexpr std::uint32_t kStageGroups = 0x1 | 0x2;
constexpr std::uint32_t kOwnerActive = 0x80;
constexpr std::uint32_t kClassEnemy = 0x2;
// The owner task's flag word: active, and not paused.
constexpr std::uint32_t kTaskActive = 0x2;
constexpr std::uint32_t kTaskPaused = 0x1;
constexpr float kProbeLift = 0.5f;
constexpr float kProbeDepth = 2.5f;
// The wall sweep uses a sphere thinner than the capsule, 0.45 for a radius of 0.5, so a body that
// merely stands against a wall does not start its sweep in contact with it.
constexpr float kWallSweepScale = 0.9f;

math::Vector4 raised(const math::Vector4& v, float dy) { return math::Vector4{v.x, v.y + dy, v.z, 0.0f}; }

}  // namespace

void CharaMoveCollision::groundStepCallback(void* userData) {
  auto* collision = static_cast<CharaMoveCollision*>(userData);
  const HitActorOps* ops = HitActorOps::get();
  ActorBase* owner = collision->owner();
  if (!ops || !owner) return;
  const std::uint32_t task = ops->taskFlags(*owner);
  if ((task & kTaskActive) && !(task & kTaskPaused)) collision->groundStep();
}

bool probeMoveGround(const math::Vector4& feet, float probeRadius, const void* ownerRef, jux::CollisionHit& out) {
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  if (!manager) return false;
  // Starting above the feet lets the downward sweep still meet ground that the feet have sunk
  // slightly into.
  const math::Vector4 top = raised(feet, kProbeLift);
  jux::CollisionHitList ground;
  if (!manager->sweepSphereNearest(top, raised(top, -kProbeDepth), kStageGroups, probeRadius, ownerRef, &ground) ||
      ground.count() == 0) {
    return false;
  }
  out = ground.at(0);
  return true;
}

void* CharaMoveCollision::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag, nullptr);
}

void CharaMoveCollision::operator delete(void* block) { ovn::memory::release(block); }

void CharaMoveCollision::operator delete(void* block, const char*) { ovn::memory::release(block); }

CharaMoveCollisionNormal::CharaMoveCollisionNormal(ActorBase* owner, const CollisionDesc& desc)
    : CharaMoveCollision(owner, nullptr),
      ownerRef_(desc.ownerRef),
      radius_(desc.radius),
      height_(desc.height),
      probeRadius_(desc.probeRadius),
      offset_(desc.offset),
      startOffset_(desc.offset) {
  const HitActorOps* ops = HitActorOps::get();
  if (owner && ops) feet_ = ops->position(*owner);
  feet_.w = 0.0f;
  // With both positions equal, a groundStep that runs before the first update sees no drop.
  prevFeet_ = feet_;
  const char* tag = "CharaMoveCollisionNormal::CharaMoveCollisionNormal";
  shape_ = new (tag) jux::CollisionShapeCapsule(radius_, moveBodyCylinderHeight(radius_, height_));
  const jux::CollisionFilter filter{static_cast<std::uint32_t>(desc.filterGroup),
                                    static_cast<std::uint32_t>(desc.filterMask),
                                    static_cast<std::uint32_t>(desc.attribute)};
  object_ = new (tag) jux::CollisionObjectKinematic(shape_, filter, ownerRef_, moveBodyMass(moveBodyOwnerOf(owner)));
  object_->postStepCallback_ = groundStepCallback;
  // The pointer is cast to the base class before it becomes a void pointer because
  // groundStepCallback casts it back to exactly that type.
  object_->callbackUserData_ = static_cast<CharaMoveCollision*>(this);
  object_->setPosition(raised(feet_, centreHeight()));
  object_->setDeferred(true);
  registerCollisionObject(object_);
}

CharaMoveCollisionNormal::~CharaMoveCollisionNormal() {
  // The manager may step again before its safe point: no call back into
  // this collision.
  object_->postStepCallback_ = nullptr;
  object_->callbackUserData_ = nullptr;
  retireCollisionObject(object_);
}

void CharaMoveCollisionNormal::setActive(bool on) { object_->setActive(on); }

bool CharaMoveCollisionNormal::isActive() const {
  // A deferred object holds the requested state in pendingEnabled_, so this answers with the
  // latest setActive even before the object has taken it over.
  return object_->deferred_ ? object_->pendingEnabled_ : object_->enabled_;
}

void CharaMoveCollisionNormal::setMask(std::uint32_t mask) { object_->mask_ = mask; }

math::Vector4 CharaMoveCollisionNormal::bodyFeet() const {
  math::Vector4 at;
  object_->getPosition(at);
  return raised(at, -centreHeight());
}

void CharaMoveCollisionNormal::setAirTime(float value, float /*speed*/) {
  airTime_ = value;
  if (value <= 0.0f) fall_.stop();
}

void CharaMoveCollisionNormal::warp(const math::Vector4& position, bool /*withHeight*/) {
  feet_ = position;
  feet_.w = 0.0f;
  // Moving the previous feet along keeps the next wall sweep and drop test from measuring across
  // the jump, which could stop the body at a wall in between.
  prevFeet_ = feet_;
  object_->setPosition(raised(feet_, centreHeight()));
  stopFall();
}

void CharaMoveCollisionNormal::update(float moveTime, float dt, const math::Vector4& targetFeet) {
  if (isActive() && !jux::CollisionManager::instance_) {
    // Without a physics world nothing stops the body: it stands at the
    // target at once.
    warp(targetFeet, true);
  } else if (isActive()) {
    // Read from the body and not from feet_, since setFeet can change feet_ without moving the
    // body.
    prevFeet_ = bodyFeet();
    math::Vector4 target = raised(targetFeet, centreHeight());
    const HitActorOps* ops = HitActorOps::get();
    const float gravity = owner_ && ops ? ops->gravity(*owner_) : 0.0f;
    // The fall changes only the target's height, and only off the ground; a standing or
    // fall-locked body goes to the requested height as it is.
    if (gravityOn_ && !onGround_ && gravity > 0.0f && !fallLock_) target.y = fall_.step(target.y, dt, gravity);
    object_->moveTo(target, moveTime);
  }
  lastDt_ = dt;
}

void CharaMoveCollisionNormal::setOwnerAirborne(bool on) {
  const HitActorOps* ops = HitActorOps::get();
  if (owner_ && ops) ops->setAirborne(*owner_, on);
}

bool CharaMoveCollisionNormal::sweepMove() {
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  if (!manager) return false;
  math::Vector4 current;
  object_->getPosition(current);
  const math::Vector4 from = raised(prevFeet_, centreHeight());
  bool hit = false;
  const HitActorOps* ops = HitActorOps::get();
  const bool enemy = owner_ && ops && (ops->flagWord(*owner_, 0) & kClassEnemy);
  // The limit is on the squared distance: for a radius of 0.4 it is 0.1, so moves up to about
  // 0.316 take this branch. Without a touching stage object the sweep is skipped altogether.
  if (enemy && moveBodyBarelyMoved(from, current, radius_)) {
    // An enemy that barely moved: only a stage object it already touches
    // counts as a wall.
    const jux::CollisionHitList& touching = object_->hits_;
    for (std::uint32_t i = 0; i < touching.count(); ++i) {
      const jux::CollisionHit& contact = touching.at(i);
      if (contact.object && (contact.object->group_ & kStageGroups)) {
        wallNormal_ = contact.normal;
        hit = true;
        break;
      }
    }
    if (!hit) return false;
  }
  jux::CollisionHitList found;
  if (!manager->sweepSphereNearest(from, current, kStageGroups, kWallSweepScale * radius_, nullptr, &found) ||
      found.count() == 0) {
    // A contact found above still counts as a wall when the sweep meets nothing; the body then
    // stays where it is.
    return hit;
  }
  const jux::CollisionHit& wall = found.at(0);
  current = moveBodyWallStop(from, current, wall.fraction, wall.position, wall.normal, radius_, wallNormal_);
  object_->setPosition(current);
  return true;
}

void CharaMoveCollisionNormal::groundStep() {
  // enabled_ is read instead of isActive because a switch still pending says nothing about the
  // step just done. A mask without stage bits turns off walls, ground and landing together.
  if (!object_->enabled_ || !(object_->mask_ & kStageGroups)) return;
  if (fallLock_) {
    feet_ = bodyFeet();
    wallHit_ = 0;
    setOwnerAirborne(false);
    onGround_ = 1;
    return;
  }
  // This has to run before bodyFeet is read below, because a wall stop moves the body and the
  // ground must be probed under its final place.
  wallHit_ = sweepMove() ? 1 : 0;

  const HitActorOps* ops = HitActorOps::get();
  const std::uint32_t ownerFlags = owner_ && ops ? ops->flagWord(*owner_, 1) : 0u;
  const math::Vector4 feet = bodyFeet();
  jux::CollisionHit h;
  if ((gravityOn_ || snapOn_) && probeMoveGround(feet, probeRadius_, ownerRef_, h)) {
    const float drop = prevFeet_.y - feet.y;
    const float gap = feet.y - h.position.y;
    if (moveBodyLands(gap, drop, onGround_ != 0, ownerFlags)) {
      math::Vector4 at;
      object_->getPosition(at);
      // The feet snap to the height of the hit, so a walking body follows ground that drops by up
      // to 0.25 in a step: feet at 1.2 over ground at 1.0 end at 1.0.
      feet_ = math::Vector4{at.x, h.position.y, at.z, 0.0f};
      object_->setPosition(math::Vector4{at.x, h.position.y + centreHeight(), at.z, 0.0f});
      if (!onGround_) {
        // onLanded is called only on the change from air to ground, while the fall velocity and
        // the owner's airborne bit still stand.
        if (owner_ && ops) ops->onLanded(*owner_);
        stopFall();
      }
      setOwnerAirborne(false);
      onGround_ = 1;
      airTime_ = 0.0f;
      groundNormal_ = h.normal;
      groundAttr_ = h.object ? static_cast<std::int32_t>(h.object->attributes_) : 0;
      return;
    }
  }
  // ownerFlags is 0 without an owner or ops, so passing this test also proves both pointers valid
  // for the unchecked uses below.
  if (!(ownerFlags & kOwnerActive)) return;
  setOwnerAirborne(true);
  feet_ = feet;
  // The step that leaves the ground adds no air time. A body that had landed thus still has 0 here
  // and cannot reach startFall before the next step, when lastDt_ is added in one of these modes.
  if (!onGround_) {
    const std::int32_t kind = ops->actionMode(*owner_);
    if (kind == 2 || kind == 3 || kind == 4 || kind == 10) airTime_ += lastDt_;
  }
  onGround_ = 0;
  groundAttr_ = 0;
  if ((ops->flagWord(*owner_, 0) & kClassEnemy) && !ops->isFallStateBlocked(*owner_) && airTime_ > 0.0f) {
    ops->startFall(*owner_);
  }
}

}  // namespace vask
