/*
 * Chooses what the owner is locked on to. An update first drops a lock that no longer holds, then
 * gathers the opponents in the owner's area and scores their attach points by how near they lie to
 * a line from the owner along the camera's view; the lowest positive score becomes the soft
 * target. The request bits decide whether that point is locked, or the lock released or moved
 * sideways. setTarget and release keep the lock handle, the owner's lock target name hash and the
 * highlights in step, so a lock should change through them.
 */
#include "game/actor/lock_on_component.h"

#include <cmath>

#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Vector4;

ActorBase* aliveActor(const ovn::WeakHandle& handle) {
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

float lockOnComponentHorizontalDistanceSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Active, not defeated, its task not suspended.
bool inPlay(const ActorBase& actor) {
  return (actor.getActorFlags() & (ActorBase::kActorActive | ActorBase::kActorDefeated)) == ActorBase::kActorActive &&
         !actor.isSuspended();
}

// Context for visitMember, passed through forEachLockOnMember as a plain pointer. It lives on
// gatherCandidates' stack, so it is good only during that call.
struct MemberVisit {
  std::vector<ActorBase*>* out;
  std::int32_t team;
  bool includeOwnTeam;
};

void visitMember(ActorBase* member, void* context) {
  const auto& visit = *static_cast<const MemberVisit*>(context);
  if (inPlay(*member) && (visit.includeOwnTeam || member->getTeam() != visit.team)) visit.out->push_back(member);
}

}  // namespace

LockOnComponent::LockOnComponent(const LockOnParams& params) : ActorComponent(kKind, 0), params_(params) {
  candidates_.reserve(10);
  pointEntries_.reserve(20);
}

LockOnComponent::~LockOnComponent() {
  // Only the target: the owner is usually being destroyed itself.
  if (ActorBase* target = aliveActor(lockTarget_)) target->setHighlight(0, false, lockPoint_);
}

ActorBase* LockOnComponent::ownerActor() const {
  const ovn::WeakHandle owner = getOwner();
  return aliveActor(owner);
}

ActorBase* LockOnComponent::getTarget() const {
  if (ActorBase* target = aliveActor(lockTarget_)) return target;
  return aliveActor(softTarget_);
}

ovn::WeakHandle& LockOnComponent::getTargetHandle(ovn::WeakHandle& out) const {
  out.assign(lockTarget_);
  return out;
}

// ---- Markers -------------------------------------------------------------------------------

void LockOnComponent::showMarkers(const ovn::WeakHandle& previous) {
  ActorBase* target = aliveActor(lockTarget_);
  if (target) target->setHighlight(1, false, lockPoint_);
  ActorBase* old = aliveActor(previous);
  // When the lock only moves to another point of the same actor, old equals target, and turning it
  // off here would undo the highlight just set.
  if (old && old != target) old->setHighlight(0, false, 0);
  if (ActorBase* owner = ownerActor()) owner->setHighlight(1, true, 0);
}

void LockOnComponent::hideMarkers() {
  if (ActorBase* target = aliveActor(lockTarget_)) target->setHighlight(0, false, lockPoint_);
  if (ActorBase* owner = ownerActor()) owner->setHighlight(0, true, 0);
}

void LockOnComponent::refreshMarkers() {
  ActorBase* target = aliveActor(lockTarget_);
  ActorBase* owner = ownerActor();
  if (!target || !owner) return;
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  const bool markerSwitch = !config || ovn::readSetting(config->markerSwitch) != 0;
  const std::int32_t show = markerSwitch && !owner->isMarkerSuppressed() ? 1 : 0;
  target->setHighlight(show, false, lockPoint_);
  owner->setHighlight(show, true, 0);
}

// ---- Target --------------------------------------------------------------------------------

void LockOnComponent::setTarget(const ovn::WeakHandle& handle, std::int32_t point) {
  // Copied before the assignment, since showMarkers needs the old target to turn its highlight
  // off.
  const ovn::WeakHandle previous(lockTarget_);
  lockTarget_.assign(handle);
  lockPoint_ = static_cast<std::int8_t>(point);
  if (ActorBase* owner = ownerActor()) {
    const ActorBase* target = aliveActor(lockTarget_);
    // HeadLineComponent finds out through this hash whom a hero is locked on to, so 0 has to mean
    // no lock.
    owner->setLockTargetNameHash(target ? target->getNameHash() : 0);
  }
  showMarkers(previous);
}

void LockOnComponent::release() {
  // Has to come before the handle is released, as hideMarkers reaches the target through it.
  hideMarkers();
  lockTarget_.release();
  if (ActorBase* owner = ownerActor()) owner->setLockTargetNameHash(0);
}

bool LockOnComponent::isValidTarget(ActorBase* actor) {
  return actor && inPlay(*actor) && !actor->hook76() && !actor->hook187();
}

// Appends to out without clearing it. Heroes go in first, then the enemy side's members, which
// settles ties in update.
void LockOnComponent::gatherCandidates(std::int32_t team, std::int32_t areaId, std::vector<ActorBase*>& out,
                                       bool includeOwnTeam) {
  if (const ActorManager* manager = ActorManager::getInstance()) {
    const std::int32_t count = manager->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, true);
      if (!isValidTarget(hero) || !hero->isPresent() || hero->getAreaId() != areaId) continue;
      if (includeOwnTeam || hero->getTeam() != team) out.push_back(hero);
    }
  }
  const EnemySide* side = getEnemySide();
  if (enemyManagerExists() && side->forEachLockOnMember) {
    MemberVisit visit{&out, team, includeOwnTeam};
    side->forEachLockOnMember(areaId, &visitMember, &visit);
  }
}

// Squared distance of point from the line, negative when point lies behind origin; direction has
// to have unit length. From origin 0 along (0, 0, 1), the point (3, 0, 4) has t 4 and scores 9;
// (3, 0, -4) has t -4, leaves (3, 0, -8) and scores -73, of which update uses only the sign.
float LockOnComponent::lineScore(const Vector4& origin, const Vector4& direction, const Vector4& point) {
  const float vx = point.x - origin.x;
  const float vy = point.y - origin.y;
  const float vz = point.z - origin.z;
  const float t = vx * direction.x + vy * direction.y + vz * direction.z;
  const float along = std::fabs(t);
  const float px = vx - along * direction.x;
  const float py = vy - along * direction.y;
  const float pz = vz - along * direction.z;
  const float squared = px * px + py * py + pz * pz;
  return t >= 0.0f ? squared : -squared;
}

// ---- The update ----------------------------------------------------------------------------

bool LockOnComponent::keepsTarget(ActorBase* owner, ActorBase* target) const {
  // Comes before the ultimate exception, so a point switched off ends the lock even then;
  // validity, area, jump and distance are waived while the ultimate runs.
  if (!target->isAttachPointOn(lockPoint_)) return false;
  const BattleState* scene = BattleState::getInstance();
  if (scene && scene->isUltimateActive(owner)) return true;
  if (!isValidTarget(target)) return false;
  // Both branches amount to equal areas, with -1 matching only -1.
  if (owner->getAreaId() == -1 ? target->getAreaId() != -1 : target->getAreaId() != owner->getAreaId()) return false;
  // Set while an actor makes an area jump.
  constexpr std::uint32_t kAreaJumping = 0x4000000;
  if ((target->getFlags3() | owner->getFlags3()) & kAreaJumping) return false;
  // lockPosition_ is the value stored by an earlier update, since updateLockPosition runs last.
  return lockOnComponentHorizontalDistanceSq(owner->getPosition(), lockPosition_) <
         params_.keepDistance * params_.keepDistance;
}

// Moves the lock to the best-scored point on the side switchDirection names. The sign of side
// tells on which side of the eye-to-lock line a horizontal vector falls: with h (0, 0, 1) it
// returns x, so a switchDirection of x 1 accepts an actor 2 to the +x side of the owner (s 2) and
// refuses one at -2. A zero ref accepts nothing, and then the lock stays.
void LockOnComponent::switchTarget(const ActorBase* owner, const Vector4& eye) {
  const ActorBase* target = aliveActor(lockTarget_);
  const Vector4 h = lockPosition_ - eye;
  const auto side = [&h](float x, float z) { return h.z * x - h.x * z; };
  const float ref = side(switchDirection.x, switchDirection.z);
  std::int32_t pick = -1;
  float bestScore = 1e8f;
  for (std::size_t i = 0; i < pointEntries_.size(); ++i) {
    const PointEntry& entry = pointEntries_[i];
    const ActorBase* actor = candidates_[entry.candidate];
    // Only the locked point itself is left out; another point of the same actor may be picked.
    if (entry.point == lockPoint_ && actor == target) continue;
    const Vector4& c = actor->getPosition();
    const float distanceSq = lockOnComponentHorizontalDistanceSq(owner->getPosition(), c);
    if (distanceSq > params_.candidateDistance * params_.candidateDistance) continue;
    // The horizontal direction from the owner to the entry's actor; its side
    // of h is all that matters, so its length is left as it is.
    const float s = side(c.x - owner->getPosition().x, c.z - owner->getPosition().z);
    const bool qualifies = (s > 0.0f && ref > 0.0f) || (s < 0.0f && ref < 0.0f);
    if (qualifies && entry.score < bestScore) {
      bestScore = entry.score;
      pick = static_cast<std::int32_t>(i);
    }
  }
  if (pick >= 0) {
    const PointEntry chosen = pointEntries_[static_cast<std::size_t>(pick)];
    setTarget(candidates_[chosen.candidate]->getSelfHandle(), chosen.point);
  }
}

void LockOnComponent::updateLockPosition() {
  ActorBase* target = aliveActor(lockTarget_);
  if (!target) return;
  if (target->getClassBits() & ActorBase::kClassHero) {
    const ovn::WeakHandle reference = target->getTargetRef2();
    if (const TargetPoint* point = reference.isAlive() ? reference.get<TargetPoint>() : nullptr) {
      const Vector4& p = target->getPosition();
      const Vector4& v = point->lockOnOffset;
      const float scale = point->lockOnScale;
      // The target point's scaled offset replaces the attach point: height 1, offset 1.5 and scale
      // 2 give height 4.
      lockPosition_ = Vector4{p.x + v.x * scale, p.y + v.y * scale, p.z + v.z * scale, p.w};
      return;
    }
  }
  lockPosition_ = target->getAttachPointPosition(lockPoint_);
}

void LockOnComponent::update(float) {
  softOnly_ = 0;
  pointEntries_.clear();
  ActorBase* owner = ownerActor();
  if (!owner || !owner->isActorActive() || owner->isSuspended()) {
    if (lockTarget_.isAlive()) release();
    return;
  }

  // The camera's line of sight; a fixed one without a camera unit.
  Vector4 eye{0.0f, 5.0f, -3.0f, 0.0f};
  Vector4 lookAt{};
  if (const CameraUnitPtr& camera = owner->getCameraUnit()) {
    eye = getCameraUnitEye(camera);
    lookAt = getCameraUnitTarget(camera);
  }

  if (ActorBase* target = aliveActor(lockTarget_)) {
    refreshMarkers();
    if (requests & kRequestToggle) {
      // Cleared so that the same request does not lock again further down in this update; a switch
      // request goes with it.
      requests = 0;
      release();
    } else if (!keepsTarget(owner, target)) {
      release();
    }
  }

  candidates_.clear();
  if (ActorManager::getInstance()) gatherCandidates(owner->getTeam(), owner->getAreaId(), candidates_, false);
  if (candidates_.size() == 0) return;

  const Vector4 d = lookAt - eye;
  const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
  if (lengthSq > ovn::math::kSmallNumber) {
    const float inverse = 1.0f / std::sqrt(lengthSq);
    direction = Vector4{d.x * inverse, d.y * inverse, d.z * inverse, 0.0f};
  }

  float best = 1e9f;
  std::int32_t bestIndex = -1;
  std::int32_t bestPoint = -1;
  const Vector4& origin = owner->getPosition();
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    ActorBase* candidate = candidates_[i];
    if (!candidate->isActorActive() || !candidate->isPresent()) continue;
    const std::int32_t points = candidate->getAttachPointCount();
    for (std::int32_t j = 0; j < points; ++j) {
      if (!candidate->isAttachPointOn(j)) continue;
      const Vector4 p = candidate->getAttachPointPosition(j);
      if (lockOnComponentHorizontalDistanceSq(origin, p) >= params_.candidateDistance * params_.candidateDistance)
        continue;
      const float s = lineScore(origin, direction, p);
      if (s <= 0.0f) continue;
      // The index i refers to candidates_, so both lists are valid only together, until the next
      // update refills them.
      pointEntries_.push_back(PointEntry{static_cast<std::uint32_t>(i), static_cast<std::int8_t>(j), s});
      // Strictly less, so the first point found wins a tie.
      if (s < best) {
        best = s;
        bestIndex = static_cast<std::int32_t>(i);
        bestPoint = j;
      }
    }
  }

  // Needs the entries just collected, and a lock released earlier in this update no longer counts.
  if (lockTarget_.isAlive() && (requests & kRequestSwitch)) switchTarget(owner, eye);

  if (bestIndex >= 0) {
    softTarget_.assign(candidates_[static_cast<std::size_t>(bestIndex)]->getSelfHandle());
    if (!lockTarget_.isAlive()) {
      if (requests & kRequestToggle) {
        setTarget(softTarget_, bestPoint);
      } else {
        softOnly_ = 1;
      }
    }
  } else {
    softTarget_.release();
  }

  // Runs last so that a lock set or moved in this update already has its position when the next
  // one tests it.
  updateLockPosition();
}

}  // namespace vask
