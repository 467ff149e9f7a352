/*
 * Runs the per-frame behaviour shared by major actors: hit-stop, knock-back, caught victims,
 * attacks, route steering and the damage helpers around them. Work is spread over several update
 * steps that communicate through flags2_ and a few stored values, so a request made in one step
 * often takes effect in another. A hit-stop, for example, is requested at any time, starts in
 * postUpdate and is counted down in updateBody. Three hooks shared by all instances supply route
 * search, tuning and one damage state, and each may be left unset.
 */
#include "game/actor/actor_major.h"

#include <cmath>

#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/pause_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

namespace math = ovn::math;

ActorMajor::RouteSearch gRouteSearch = nullptr;
ActorMajor::StateCreator gFakeFloatDamageCreator = nullptr;
ActorMajor::TuningSource gTuningSource = nullptr;

// The source is asked on every call, so changed tuning values apply from the next use; without a
// source the struct's defaults stand.
MajorActorTuning tuning() { return gTuningSource ? gTuningSource() : MajorActorTuning{}; }

// Height is ignored and the result is squared, so limits compared with it must be squared too: 25
// stands for a distance of 5.
float horizontalDistanceSq(const math::Vector4& a, const math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

constexpr float kDegrees = math::kTwoPi / 360.0f;

}  // namespace

void ActorMajor::setRouteSearch(RouteSearch search) { gRouteSearch = search; }
void ActorMajor::setTuningSource(TuningSource source) { gTuningSource = source; }
MajorActorTuning ActorMajor::getTuning() { return tuning(); }
// Has to be called before registerStates runs, since an actor picks up the creator only there.
void ActorMajor::setFakeFloatDamageCreator(StateCreator creator) { gFakeFloatDamageCreator = creator; }

const std::vector<ActorBase*>& ActorMajor::getLockOnCandidates() const {
  // A function static gives the returned reference something that outlives the call; all actors
  // using this version share the one empty list.
  static const std::vector<ActorBase*> kNone;
  return kNone;
}

ActorMajor::ActorMajor(ovn::TaskBase* parent, const char* name, std::int32_t team, std::int32_t category,
                       std::uint32_t modelFlags, const char* modelFilePath)
    : ActorSimpleModel(parent, name, category, modelFlags, modelFilePath),
      attackOwner_{1, this},
      attackSet_(&attackOwner_) {
  // ActorHitOps::attackSetOf relies on this bit before casting an actor to ActorMajor.
  classBits_ |= kClassMajor;
  setTeam(team);
  caughtActors_.setGrowth(2.0f);
  attackSet_.setOwner(this);
}

ActorMajor::~ActorMajor() {
  // The attacks are ended while the actor's members still exist.
  attackSet_.endAll(0);
  // The bar is a child task: it goes with the actor.
  hpBar_ = nullptr;
  unitTarget_.release();
}

void ActorMajor::registerStates() {
  if (gFakeFloatDamageCreator) addState(gFakeFloatDamageCreator(this, kStateFakeFloatDamage));
}

// ---- Hit-stop and timers --------------------------------------------------------------------------

void ActorMajor::startHitStop(float seconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0.0f)) return;
  hitStopTime_ = seconds;
  // A hit-stop already running just takes the new time, even a shorter one. Otherwise the request
  // waits for postUpdate, which sets the running and frozen flags.
  if (flags2_ & kHitStopRunning) return;
  flags2_ |= kHitStopRequest;
  flags2_ &= ~(kHitStopRunning | kAnimationFrozen);
}

void ActorMajor::startEffectTimer(float seconds) {
  // Replaces the time left rather than adding to it.
  effectTimer_ = seconds;
  flags2_ |= kEffectTimerRunning;
}

void ActorMajor::updateBody(float dt) {
  applyAreaEffects();
  // Doubling both amplitude and speed leaves the rhythm unchanged: a full swing takes 0.2 / 10 or
  // 0.4 / 20, which is 0.02 seconds either way.
  const bool strongShake = charaId_ == 605 && actionMode_ == 13;
  const float amplitude = strongShake ? 0.2f : 0.1f;
  const float speed = strongShake ? 20.0f : 10.0f;

  if (flags2_ & kHitStopRunning) {
    hitStopTime_ -= dt;
    if (hitStopTime_ > 0.0f) {
      if (flags2_ & kHitStopShake) {
        const float old = shakeValue_;
        if (shakeRising_) {
          shakeValue_ += speed * dt;
          // The value is clamped and the direction turned at each end. With speed 10, amplitude
          // 0.1 and dt 1/60, a rise from 0 would reach 0.167, stops at 0.1, and the next frame
          // falls to about -0.067.
          if (shakeValue_ > amplitude) {
            shakeValue_ = amplitude;
            shakeRising_ = 0;
          }
        } else {
          shakeValue_ -= speed * dt;
          if (shakeValue_ < -amplitude) {
            shakeValue_ = -amplitude;
            shakeRising_ = 1;
          }
        }
        const float yaw = cameraUnit_ ? cameraUnit_->getYaw() : 0.0f;
        // The offset holds only this frame's change, not the whole displacement. It lies in the
        // horizontal plane, at right angles to (sin yaw, 0, cos yaw); without a camera unit it
        // runs along x.
        const float step = shakeValue_ - old;
        shakeOffset_ = math::Vector4{std::cos(yaw) * step, 0.0f, -std::sin(yaw) * step, 0.0f};
      }
    } else {
      if (!(flags2_ & kHitStopRequest)) {
        hitStopTime_ = 0.0f;
        flags2_ &= ~(kHitStopRunning | kAnimationFrozen);
      }
      flags2_ &= ~kHitStopShake;
    }
  }

  if (flags2_ & kEffectTimerRunning) {
    // Defeat ends the effect in this same update, whatever time was left.
    if (flags_ & kActorDefeated) effectTimer_ = 0.0f;
    effectTimer_ -= dt;
    if (effectTimer_ <= 0.0f) {
      effectTimer_ = 0.0f;
      flags2_ &= ~kEffectTimerRunning;
    }
  }

  const float lengthSq = math::lengthSquared3(knockBackVelocity_).x;
  // The division by the length below needs a velocity that is not zero.
  if (lengthSq != 0.0f) {
    // Slows the velocity without turning it. With deceleration 10, dt 0.1 and velocity (3, 0, 4)
    // of length 5, scale is 0.2, the step is (0.6, 0, 0.8) and the remaining length is 4.
    const float scale = tuning().knockBackDeceleration * dt / std::sqrt(lengthSq);
    const math::Vector4 step{knockBackVelocity_.x * scale, knockBackVelocity_.y * scale, knockBackVelocity_.z * scale,
                             0.0f};
    // A step longer than the remaining velocity would push the actor backwards, so the velocity
    // becomes zero instead.
    if (lengthSq < math::lengthSquared3(step).x) {
      knockBackVelocity_ = math::Vector4{};
    } else {
      knockBackVelocity_.x -= step.x;
      knockBackVelocity_.y -= step.y;
      knockBackVelocity_.z -= step.z;
    }
  }

  const BattleState* scene = BattleState::getInstance();
  // The empty branch leaves kOccluding as it was, unlike the last branch, which clears it when the
  // test is off.
  if ((flags2_ & kOcclusionTest) && scene && scene->isDeadCameraTarget(this)) {
    // The dead camera frames this actor: the test rests.
  } else if (flags2_ & kOcclusionTest) {
    CameraParams view;  // the defaults stand without a camera unit
    if (cameraUnit_) view = cameraUnit_->record().params;
    const float toActor = math::lengthSquared3(view.eye - position_).x;
    const float toTarget = math::lengthSquared3(view.target - view.eye).x;
    // Both lengths are squared, and so is the margin's scale: with the view target 10 from the
    // eye, the limit is 96, so the actor counts as occluding when nearer than about 9.8.
    if (toActor < toTarget - 4.0f) {
      flags2_ |= kOccluding;
    } else {
      flags2_ &= ~kOccluding;
    }
  } else {
    flags2_ &= ~kOccluding;
  }

  if (StatusEffectBlock* block = getStatusEffectBlock()) block->update(dt);
  updateLookAt(dt);
  updateCaughtActors();
  if (actionMode_ == 2 || actionMode_ == 3) modeFlag_ = 0;
  reportMarker();
  if (countdown_ > 0.0f) {
    countdown_ -= dt;
    if (countdown_ < 0.0f) countdown_ = 0.0f;
  }
}

void ActorMajor::reportMarker() {
  if ((classBits_ & kClassHero) && (flags3_ & kReportMarker)) {
    // In a session any hero with a net index counts as a player; offline the player flag decides.
    const bool player = NetTask::isSessionActive() ? getNetIndex() >= 0 : (flags_ & kActorPlayer) != 0;
    postState(player, getControllerKind() == CON_PAD);
  }
  // Named units report only when active and on another team than the player. Enemies must also
  // share the player's area, a condition other classes skip.
  if (!isNamedUnit() || !isActorActive()) return;
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  if (!player || player->getTeam() == team_) return;
  if (!(classBits_ & kClassEnemy) || areaId_ == player->getAreaId()) postState(false, false);
}

void ActorMajor::postUpdate(float dt) {
  ActorSimpleModel::postUpdate(dt);
  lastPosition_ = position_;
  // Starting the hit-stop here lets the current frame finish normally; updateBody takes time off
  // it from the next pass on.
  if (flags2_ & kHitStopRequest) {
    flags2_ &= ~kHitStopRequest;
    if (hitStopTime_ > 0.0f) {
      flags2_ |= kHitStopRunning | kAnimationFrozen;
    } else {
      flags2_ &= ~(kHitStopRequest | kHitStopRunning | kAnimationFrozen);
    }
  }
  syncStatusEffectVisuals();
  // Heroes step theirs in their model update, right after the motion moved
  // the nodes.
  if (!(classBits_ & kClassHero)) stepAttackSet(dt);
}

void ActorMajor::stepAttackSet(float dt) {
  // The attacks follow their nodes; what they overlapped in the last
  // physics step is hit.
  attackSet_.update(position_, dt, 0.0f);
  attackSet_.list().checkHits();
}

void ActorMajor::setPendingPlacementA(const math::Vector4& position, const math::Vector4& rotation) {
  placementAPosition_ = position;
  placementARotation_ = rotation;
  // Placement A is used once: updateModel clears its flag after applying it.
  flags2_ |= kPlacementA;
}

void ActorMajor::setPendingPlacementB(const math::Vector4& position, const math::Vector4& rotation) {
  placementBPosition_ = position;
  placementBRotation_ = rotation;
  // Two flags, because placement B is applied once but stays in force: updateModel drops only the
  // pending one, and while kPlacementB is set a waiting placement A is held back.
  flags2_ |= kPlacementB | kPlacementBPending;
}

void ActorMajor::updateModel(float dt) {
  // Without a model the pending placements and frameMovement_ are left alone and wait for a call
  // that has one.
  if (!getModel(-1)) return;
  if (flags2_ & kPlacementB) {
    if (flags2_ & kPlacementBPending) {
      flags2_ &= ~kPlacementBPending;
      setPosition(placementBPosition_);
      rotation_ = placementBRotation_;
    }
  } else if (flags2_ & kPlacementA) {
    setPosition(placementAPosition_);
    rotation_ = placementARotation_;
    flags2_ &= ~kPlacementA;
  }
  // The damage states' movement of this frame, once (none in hit-stop).
  if (!(flags2_ & kHitStopRunning)) {
    position_.x += frameMovement_.x;
    position_.y += frameMovement_.y;
    position_.z += frameMovement_.z;
  }
  // Cleared during hit-stop as well, so movement gathered then is dropped and does not arrive as a
  // jump afterwards.
  frameMovement_ = math::Vector4{};
  ActorSimpleModel::updateModel(dt);
}

void ActorMajor::updateMotionCommand(float dt) {
  bool tick = false;
  // Only actors without the player flag probe, about twice a second, so refreshHpBar never gets a
  // true tick for the player.
  if (!(flags_ & kActorPlayer)) {
    probeTimer_ += dt;
    if (probeTimer_ > 0.5f) {
      probeTimer_ = 0.0f;
      tick = true;
      const ActorManager* manager = ActorManager::getInstance();
      const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
      // Without a player actor the last distance is kept. An actor that is absent or inactive gets
      // kFar, which keeps it from looking close through an old position.
      if (player) {
        distanceToPlayerSq_ = isPresent() && isActorActive() ? horizontalDistanceSq(position_, player->getPosition())
                                                              : kFar;
      }
    }
    // The enemy manager's nearest-enemy offer (ids 501, 504 and 606) joins
    // with the enemy manager.
  }
  updateLockOnMarker();
  refreshHpBar(dt, tick);
  ActorSimpleModel::updateMotionCommand(dt);
}

// ---- Action flags -------------------------------------------------------------------------------

bool ActorMajor::setActionFlag(std::uint32_t keywordNameId) {
  flags3_ |= kActionFlagsSet;
  parseAttackFlag(keywordNameId, actionFlags_);
  // The result is true whether or not the keyword was recognised.
  return true;
}

void ActorMajor::clearActionFlags() {
  flags3_ &= ~kActionFlagsSet;
  actionFlags_ = 0;
}

// ---- Reset ---------------------------------------------------------------------------------------

void ActorMajor::reset() {
  ActorSimpleModel::reset();
  hitStopTime_ = 0.0f;
  flags2_ &= ~(kHitStopRequest | kHitStopRunning | kEffectTimerRunning | 0x800000u | 0x8000000u | 0x10000000u |
               0x20000000u);
  flags3_ &= ~(0x1u | kActionFlagsSet | 0x8u);
  actionFlags_ = 0;
  setArmorLevel(0);
  // A random start spreads the half-second probes of actors reset together over different frames.
  probeTimer_ = ovn::randomFloatMax(0.5f);
  for (AttachPoint& point : locators_) {
    point.flags[0] = 0;
    point.flags[1] = 0;
  }
  extraVelocity_ = shakeOffset_ = knockBackVelocity_ = math::Vector4{};
  caughtActors_.clear();
  catcherPosition_ = catcherRotation_ = math::Vector4{};
  caught_ = 0;
  countdown_ = 0.0f;
}

void ActorMajor::resetAll() {
  reset();
  resetExtra();
  if (hpBar_) hpBar_->reset();
  routeTimer_ = ovn::randomFloatMax((classBits_ & kClassHero) ? 0.33f : 0.5f);
  // These flags survive a plain reset and are cleared only here.
  flags2_ &= ~(kNamedUnitA | kSpawnUnit | kNamedUnitB | 0x80000000u);
}

// ---- Spawn values, LOD, inflicted damage ---------------------------------------------------------------

void ActorMajor::applyAiLevel(std::int32_t level) {
  // An actor without an AI controller, or with one of another type, ignores the call because the
  // cast gives null.
  if (auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI))) ai->setAiLevel(level);
}

void ActorMajor::applyStartInPlace(std::int32_t value) {
  if (auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI))) ai->setStartInPlace(value);
}

void ActorMajor::setLodModel() {
  const bool lod = (flags3_ & kLodModel) != 0;
  // The two switches are always set to opposite values, so one call is never enough.
  setModelSwitchByName("SET_LOD", lod);
  setModelSwitchByName("SET_NOMAL", !lod);
}

void ActorMajor::inflictDamage(ActorBase* target, std::int32_t kind, float damage, const math::Vector4& offset,
                               bool absolute) {
  HitInfo hit;
  // Without a target the actor damages itself, and the hit then names no attacker.
  hit.attacker = target ? this : nullptr;
  hit.target = target ? target : this;
  hit.hitInt1 = kind;
  hit.hitShort1 = kind;
  hit.hitFloat4 = damage;
  if (absolute) {
    hit.hitPoint = offset;
  } else {
    // The offset is in the actor's own frame. At yaw 90 degrees c is 0 and sn is 1, so an offset
    // of (0, 0, 2) lands 2 along world x from the actor.
    const float yaw = rotation_.y;
    const float c = std::cos(yaw);
    const float sn = std::sin(yaw);
    // Turned about the vertical axis: the forward of yaw is (sin, 0, cos).
    hit.hitPoint = math::Vector4{position_.x + offset.x * c + offset.z * sn, position_.y + offset.y,
                                 position_.z - offset.x * sn + offset.z * c, 0.0f};
  }
  hit.attackPosition = hit.hitPoint;
  // Only a given target is spared in action mode 1; damage to the actor itself is not filtered.
  if (target && target->getActionMode() == 1) return;
  HitResult result;
  hit.target->onDamage(hit, result);
}

// ---- Caught actors -------------------------------------------------------------------------------

void ActorMajor::eraseCaught(std::uint32_t index) {
  // Later entries move down one place, so a loop must go backwards or stay on the same index after
  // this call. The index has to be below the count.
  caughtActors_.eraseAt(index);
  // The slot past the new end keeps a copy of the last handle: let it go.
  caughtActors_.data()[caughtActors_.count()].handle.release();
}

void ActorMajor::catchActor(ActorBase* victim, std::int32_t attackId) {
  if (!victim) return;
  // Removing an older entry first keeps a victim in the list once, with the latest attack id;
  // entries of dead actors go at the same time.
  releaseCaughtActor(victim);
  if (caughtActors_.capacity() == 0) caughtActors_.reserve(8);
  CaughtActor entry;
  entry.handle.assign(victim->getSelfHandle());
  entry.attackId = attackId;
  caughtActors_.push(entry);
  // The victim is told at once and need not wait for the next updateCaughtActors.
  victim->setCatcherTransform(position_, rotation_, true);
}

void ActorMajor::releaseCaughtActor(ActorBase* victim) {
  // Going from the end keeps the indices still to be visited valid while entries are erased.
  for (std::uint32_t i = caughtActors_.count(); i-- > 0;) {
    const ovn::WeakHandle& handle = caughtActors_[i].handle;
    if (!handle.isAlive() || handle.object() == victim) eraseCaught(i);
  }
}

void ActorMajor::setCatcherTransform(const math::Vector4& position, const math::Vector4& rotation, bool live) {
  // Called by the catcher on its victim; live says whether the hold still stands.
  catcherPosition_ = position;
  catcherRotation_ = rotation;
  caught_ = live ? 1 : 0;
}

void ActorMajor::updateCaughtActors() {
  for (std::uint32_t i = 0; i < caughtActors_.count();) {
    CaughtActor& entry = caughtActors_[i];
    auto* victim = entry.handle.isAlive() ? entry.handle.get<ActorBase>() : nullptr;
    bool keep = false;
    if (victim) {
      // The hold lasts as long as the attack that made it. When that attack is gone, the victim
      // still gets one call with live false before its entry is erased.
      const bool live = attackSet_.hasAttackWithSerial(static_cast<std::uint32_t>(entry.attackId));
      victim->setCatcherTransform(position_, rotation_, live);
      keep = live;
    }
    if (keep) {
      ++i;
    } else {
      eraseCaught(i);
    }
  }
}

// ---- Route steering ------------------------------------------------------------------------------

void ActorMajor::steer(math::Vector4& out, bool& jumpEdge, const math::Vector4& goal, float dt, bool jumps) {
  // The goal is the answer unless a route says otherwise. Between searches an active route keeps
  // its way point, so a changed goal takes effect only at the next search.
  out = goal;
  routeTimer_ -= dt;
  if (routeTimer_ > 0.0f) {
    if (route_.active) {
      out = route_.wayPoint;
      jumpEdge = route_.jumpEdge != 0;
      // Reaching the way point ends the wait, so the next call searches again instead of lingering
      // there.
      if (math::lengthSquared3(position_ - route_.wayPoint).x < route_.arrivalRadiusSq) routeTimer_ = 0.0f;
    }
  } else {
    // Without a route search installed nothing is known to block the way.
    const bool found = gRouteSearch && gRouteSearch(getValue122(), route_, position_, goal, jumps, out);
    // Blocked means that an installed search failed; with no search installed the actor heads
    // straight for the goal and is not marked.
    pathStepBlocked_ = gRouteSearch && !found ? 1 : 0;
    if (!found) {
      route_.active = 0;
      route_.wayPoint = goal;
      out = goal;
    }
    jumpEdge = route_.jumpEdge != 0;
    routeTimer_ = jumps ? 0.33f : 0.5f;
  }
  // A jump is announced only within 5 units of the point, measured horizontally.
  if (jumpEdge && horizontalDistanceSq(position_, out) > 25.0f) jumpEdge = false;
}

void ActorMajor::steerToGoal(math::Vector4& out, const math::Vector4& goal, float dt) {
  bool jumpEdge = false;
  steer(out, jumpEdge, goal, dt, false);
}

void ActorMajor::steerToGoalWithJump(math::Vector4& out, bool& jumpEdge, const math::Vector4& goal, float dt) {
  jumpEdge = false;
  steer(out, jumpEdge, goal, dt, true);
}

// ---- Float spin ----------------------------------------------------------------------------------

void ActorMajor::startSpin() {
  spinTime_ = 0.0f;
  spinBaseRoll_ = rotation_.z;
  // Tuning gives degrees per second and the roll is in radians: 180 becomes pi.
  spinSpeed_ = tuning().spinSpeed * kDegrees;
  if (ovn::randomInt(2) == 0) spinSpeed_ = -spinSpeed_;
}

void ActorMajor::stepSpin(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  // A speed of zero marks the spin as finished, and braking below ends there.
  if ((pause && pause->isPaused()) || spinSpeed_ == 0.0f) return;
  const MajorActorTuning t = tuning();
  spinTime_ += dt;
  rotation_.z += spinSpeed_ * dt;
  const float range = t.spinRange * kDegrees;
  // The sign of the speed is part of the test, so after a reversal the roll may still lie outside
  // the range without turning again at once. With a range of 30 degrees the roll swings about 30
  // to either side of its starting value.
  if ((spinSpeed_ > 0.0f && rotation_.z > spinBaseRoll_ + range) ||
      (spinSpeed_ < 0.0f && rotation_.z < spinBaseRoll_ - range)) {
    spinSpeed_ = -spinSpeed_;
  }
  if (spinTime_ > t.spinDuration) {
    const float brake = t.spinDeceleration * kDegrees * dt;
    if (spinSpeed_ > 0.0f) {
      // Braking stops exactly at zero and cannot reverse the spin.
      spinSpeed_ = spinSpeed_ - brake > 0.0f ? spinSpeed_ - brake : 0.0f;
    } else {
      spinSpeed_ = spinSpeed_ + brake < 0.0f ? spinSpeed_ + brake : 0.0f;
    }
  }
}

// ---- Damage record helpers -------------------------------------------------------------------------

float ActorMajor::getAttackBonus() const {
  // The hero table holds the caps, offline and online; 2 without it.
  constexpr std::int32_t kOfflineCapRow = 53;
  constexpr std::int32_t kOnlineCapRow = 54;
  const HeroDB* db = HeroDB::getInstance();
  const float cap = db ? db->heroTableInt(NetTask::isOnlineActive() ? kOnlineCapRow : kOfflineCapRow) : 2.0f;
  // The block's query only reads; the accessor is not const for its writers.
  const StatusEffectBlock* block = const_cast<ActorMajor*>(this)->getStatusEffectBlock();
  // Both sources are added before the limits apply: 1.5 from the block and 1.0 extra make 2.5,
  // which a cap of 2 cuts to 2. A negative sum gives 0.
  float bonus = (block ? block->attackBonus() : 0.0f) + getExtraAttackBonus();
  if (bonus > cap) bonus = cap;
  return bonus > 0.0f ? bonus : 0.0f;
}

bool ActorMajor::protectFromLethalDamage(const ActorBase* attacker, float& damage) {
  // Protection applies only offline, and never against the player's own hits.
  if (NetTask::isSessionActive() || !attacker || attacker->hasActorFlag(kActorPlayer)) return false;
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  const bool playersTeam = player && attacker->getTeam() == player->getTeam();
  if (classBits_ & kClassEnemy) {
    // Among enemies only named units are protected, and not from the player's team.
    if (playersTeam || !isNamedUnit()) return false;
  } else {
    if (!(classBits_ & kClassHero) || (flags_ & kActorPlayer)) return false;
    // A hero other than the player is protected from opponents anywhere, but from the player's
    // team only when the attacker is in the player's area.
    if (playersTeam && attacker->getAreaId() != player->getAreaId()) return false;
  }
  const CharaStatus* status = getStatus();
  if (!status || damage < status->getHp()) return false;
  // Leaves one hit point: with 30 left, damage of 50 becomes 29. With less than one point left the
  // damage is 0. The caller's value is changed only when the result is true.
  damage = status->getHp() - 1.0f;
  if (damage < 0.0f) damage = 0.0f;
  return true;
}

float ActorMajor::randomYawOffset() const {
  if (!(damageRecord_.tiltRange > 0.0f)) return 0.0f;
  // The range is in degrees and the result in radians: a range of 90 and a draw of 0.5 give -45
  // degrees, about -0.785.
  return -(damageRecord_.tiltRange * ovn::randomFloat() * math::kTwoPi / 360.0f);
}

float ActorMajor::randomSpeedFactor() const {
  const float percent = damageRecord_.speedPercent;
  if (!(percent > 0.0f) || percent == 100.0f) return 1.0f;
  // Picks a factor between 1 and the given percentage: 150 with a draw of 0.5 gives 1.25, and 50
  // with the same draw gives 0.75.
  return 1.0f + ovn::randomFloat() * (percent - 100.0f) * 0.01f;
}

}  // namespace vask
