// The enemy's frame: the execute (fade, culled catch-up, model update,
// retried kill), the animation pass, the pre-update, the update body, the
// model update, the draw, the awake and engaged switches, the fade and
// the motion helpers of the move states.
#include <cmath>
#include <cstring>

#include "engine/core/random.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/resource/animated_model.h"
#include "engine/effect/effect_manager.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// A full fade takes 0.2 s.
constexpr float kFadeRate = 5.0f;
// The enemy states the update enters.
constexpr std::uint32_t kStateDead = 0;
constexpr std::uint32_t kUpdateStateRepelled = 12;
constexpr std::uint32_t kStateDamageDown = 24;
constexpr std::uint32_t kStateAirDown = 36;
// Unit option bits the update reads.
constexpr std::int32_t kOptionNoTurn = 11;
constexpr std::int32_t kOptionCopyLeaderRotation = 10;
constexpr std::int32_t kUpdateOptionSectorA = 15;
constexpr std::int32_t kUpdateOptionSectorB = 17;
// Below the unit's centre by more than this the enemy has fallen out.
constexpr float kFallOutDepth = 50.0f;
constexpr std::int32_t kKindEffectId = 1500;
constexpr float kEffectSlotCooldown = 3.0f;
constexpr float kCorpseSeconds = 2.0f;

float tuning(std::int32_t index) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies ? enemies->getUnitParam().getFloat(index) : 1.0f;
}

bool isMultiplayer() { return NetTask::isSessionActive(); }

}  // namespace

// ---- Execute ----------------------------------------------------------------------------------

void Actor_EnemyBase::execute(float dt) {
  // As every enemy: an inactive one skips its frame.
  if (!isActorActive()) return;
  executed_ = 1;
  preExecute(dt);
  if (formationRequest_ == 3) {
    chooseFormationSlot(formationMode_, 3);
    formationRequest_ = 0;
  }
  update(dt);
  if (!isUpdateStopped()) move(dt);

  const float t = dt * frameTimeScale_;
  if (fadeEnabled_) {
    updateCameraFade();
    setFade(fadeOut_ ? fadeValue_ - kFadeRate * t : fadeValue_ + kFadeRate * t);
  }
  culledTime_ += t;

  // A culled enemy that only waits or walks gathers its time and steps its
  // model by all of it at once, every culled step. (The model update takes
  // frame time and applies the time scale itself.)
  float stepTime = dt;
  bool caughtUp = false;
  const bool held = isUpdateStopped();
  const std::uint32_t state = getCurrentStateId();
  const bool idleState = state == STATE_ENEMY_BASE_WAIT || state == STATE_ENEMY_BASE_RELAX ||
                         state == STATE_ENEMY_BASE_WALK || state == STATE_ENEMY_BASE_RUN;
  if (!held && isCulled() && idleState && !isEventHidden() && !hasLifeFlag(kLifeRespawned)) {
    fadeOut_ = 1;
    if (isCulledStepDue()) {
      stepTime = frameTimeScale_ > 0.0f ? culledTime_ / frameTimeScale_ : culledTime_;
      culledTime_ = 0.0f;
      setMoveCollisionEnabled(true);
      caughtUp = true;
    }
  }
  const bool frozen = (flags2_ & kFreezeFirst) != 0;
  const bool stepModel = caughtUp || (!isCulled() && !held && hasUpdateFlag(kUpdateModelStep));
  if (!frozen && stepModel && !(stopFlags_ & kStopModelUpdate)) updateModel(stepTime);
  components_.update(dt);
  afterUpdate(stepTime);

  if (hasUpdateFlag(kUpdatePendingKill) && getActionMode() != kEnemyClassSpawning) forceKill();
  // The player's special mode holds the enemies in their wait.
  if (const GameTask* game = GameTask::getInstance(); game && game->isSpecialModeSet()) returnToIdleIfFree();
  // With the battle's HUD switched off the bar is hidden; with it on, the
  // bar's own display rule decides (forced on here, a bar the rule hid for
  // its distance would show between the rule's ticks).
  const BattleState* battle = BattleState::getInstance();
  if (getHpBar() && battle && !battle->isHudShown()) setHpBarVisible(false);
}

// ---- Animate ----------------------------------------------------------------------------------

void Actor_EnemyBase::animate(float dt) {
  if (!isActorActive()) return;
  const MovementTarget* target = getMovementTarget();
  const float scaled = target ? dt * target->speedFactor() : dt;
  if (formationRequest_ == 2) {
    chooseFormationSlot(formationMode_, 2);
    formationRequest_ = 3;
  }
  const bool frozen = (flags2_ & kFreezeFirst) != 0;
  const bool held = isUpdateStopped();
  const bool hidden = isCulled() || isEventHidden() || hasLifeFlag(kLifeRespawned);
  // The model actor's animate is the animation step and the bone update in
  // one; out of sight it is left out.
  if (!frozen && !held && (isAwakeAndEngaged() || !hidden)) ActorMajor::animate(scaled);
}

// ---- Pre-update and update body ---------------------------------------------------------------

void Actor_EnemyBase::preUpdate(float dt) {
  ActorMajor::preUpdate(dt);
  if (!hasLifeFlag(kLifeRegenerating)) {
    const NetTask* net = NetTask::getInstance();
    const bool host = isMultiplayer() && net && net->hostFlag();
    const bool inPlay = (flags_ & (kActorActive | kActorDefeated)) == kActorActive;
    const bool sector = hasLifeFlag(kLifeUnitMark1 | kLifeUnitMark3);
    const float maximum = status_.getMaxHp();
    const bool worn = maximum == 0.0f || status_.getHp() <= maximum * 0.7f;
    if (host && inPlay && sector && !(flags3_ & (kQuickRemoval | kInstantRemoval)) && worn) setRegenerating(true);
  }
  if (!isOnEventHold()) return;
  const EventManager* events = EventManager::getInstance();
  const BattleState* battle = BattleState::getInstance();
  const bool eventPlays = events && (events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2));
  if (!eventPlays && !(battle && battle->isUltimateActive())) changeState(kUpdateStateRepelled, false, 0);
  releaseEventHold();
}

void Actor_EnemyBase::updateBody(float dt) {
  ActorMajor::updateBody(dt);
  frameDamageSeen_ = 0;
  frameDamageTotal_ = 0.0f;

  const std::int32_t action = getActionMode();
  if (action != kEnemyClassDamaged && action != kEnemyClassDown) {
    float& v = ActorMajor::moveSpeed_;
    if (v < baseWalkSpeed_) {
      v = std::fmin(baseWalkSpeed_, v + (baseWalkSpeed_ - hitWalkSpeed_) * dt * 0.3f);
    } else if (v < walkSpeed_) {
      v = std::fmin(walkSpeed_, v + 0.25f * dt);
    } else if (v > walkSpeed_) {
      v = walkSpeed_;
    }
  }
  if (isMultiplayer()) updateRegeneration(dt);
  if (isNetworkDriven() || !isActorActive()) return;

  // Out of its area, a sector unit's member goes back to the unit.
  const EventManager* events = EventManager::getInstance();
  const bool eventPlays = events && (events->isEventPlaying() || events->isTriggerEventPlaying());
  if (unit_ && (unit_->hasOptionBit(kUpdateOptionSectorA) || unit_->hasOptionBit(kUpdateOptionSectorB)) &&
      !eventPlays && unit_->getAreaId() != -1) {
    areaCheckTimer_ -= dt;
    if (areaCheckTimer_ < 0.0f) {
      // Only a position that another area holds counts as out: without the
      // areas' zones nothing is known.
      const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
      std::int32_t area = -1;
      std::int32_t subArea = -1;
      if (areas && areas->findSubAreaAt(getPosition(), area, subArea) && area != unit_->getAreaId()) {
        warpTo(unit_->getAnchor());
      }
      areaCheckTimer_ = ovn::randomFloatRange(10.0f, 15.0f);
    }
  }

  if (hasUpdateFlag(kUpdateAnchored) && !(flags2_ & kFreezeFirst)) {
    setPosition(knockOrigin_);
    if (CharaMoveCollision* body = getMoveCollision()) body->warpAll(knockOrigin_);
    if (!unit_ || !unit_->hasOptionBit(kOptionNoTurn)) {
      const bool inPlay = (flags_ & (kActorActive | kActorDefeated)) == kActorActive;
      ovn::WeakHandle target;
      if (hasControlFlag(kControlFaceTarget) && action != kEnemyClassDamaged && inPlay && lifePhase_ == kLifeNormal &&
          getUnitTarget(target)) {
        const ActorBase* actor = target.get<ActorBase>();
        if (actor->isActorActive() && !actor->hasActorFlag(kActorDefeated)) turnTowards(dt, actor->getPosition(), 1.0f);
      }
      if (unit_ && unit_->hasOptionBit(kOptionCopyLeaderRotation) && !hasLifeFlag(kLifeSectorAlly) &&
          action != kEnemyClassDamaged) {
        if (const ActorBase* first = unit_->getMember(0)) setRotation(first->getRotation());
      }
    }
  }

  if (lifePhase_ == kLifeReacting) {
    updateReacting(dt);
  } else if (lifePhase_ == kLifeDefeated) {
    updateDefeated(dt);
  }

  const float maximum = status_.getMaxHp();
  if (regenEnabled_ && status_.getHp() < maximum) {
    if (action == kEnemyClassDamaged || action == kEnemyClassDown) {
      regenTimer_ = 0.0f;
    } else {
      regenTimer_ += dt;
      if (regenTimer_ >= regenDelay_) {
        status_.setHp(std::fmin(maximum, status_.getHp() + dt * regenRate_), 0);
      }
    }
  }

  if (!(flags4_ & kEffectSlotFlag)) {
    effectCooldown_ = std::fmax(0.0f, effectCooldown_ - dt);
  } else {
    const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
    if (!effects || !effects->isPlaying(effectOwner(), kKindEffectId)) {
      flags4_ &= ~kEffectSlotFlag;
      effectCooldown_ = kEffectSlotCooldown;
    }
  }

  if (flags_ & kActorDefeated) {
    defeatedTime_ += dt;
    if (defeatedTime_ > kCorpseSeconds && !status_.ailment(2).active && !status_.ailment(5).active) {
      setCorpseReady(true);
    }
  }

  if (hasUpdateFlag(kUpdateWarpPending)) {
    warpTimer_ -= dt;
    if (warpTimer_ <= 0.0f) {
      warpTimer_ = 0.0f;
      clearUpdateFlags(kUpdateWarpPending);
      if (!isAwakeAndEngaged()) changeState(STATE_ENEMY_BASE_WARP_TO_UNIT, false, 0);
    }
  }

  if (hasUpdateFlag(kUpdateCounterState)) {
    counterTimer_ -= dt;
    if (counterTimer_ <= 0.0f) {
      counterTimer_ = 0.0f;
      clearUpdateFlags(kUpdateCounterState);
      counterWindowTimer_ = 0.0f;
      counterDamage_ = 0.0f;
    }
  } else if (counterDamage_ > 0.0f) {
    counterWindowTimer_ += dt;
    if (counterWindowTimer_ > counterWindow_) {
      counterWindowTimer_ = 0.0f;
      counterDamage_ = 0.0f;
    }
  }
}

void Actor_EnemyBase::updateReacting(float) {
  const std::uint32_t state = getCurrentStateId();
  if ((state >= 24 && state <= 28) || (state >= 30 && state <= 32) || state == 36) return;
  if (!hasStateRun()) return;
  if (status_.getFlags() & CharaStatus::kDead) {
    changeState(hasActorFlag(kActorAirborne) ? kStateAirDown : kStateDamageDown, false, 0);
    return;
  }
  setLifePhase(kLifeNormal);
  returnToIdle();
}

void Actor_EnemyBase::updateDefeated(float) { changeState(kStateDead, false, 0); }

// ---- Model update and draw --------------------------------------------------------------------

void Actor_EnemyBase::updateModel(float dt) {
  if (isNetworkDriven()) return;
  ActorMajor::updateModel(dt);
  // (The attack set steps in the major actor's post-update.)
  // The move collision's own switch; before the enemy has one, the
  // collisions' switch stands for it.
  const CharaMoveCollision* body = getMoveCollision();
  const bool moveCollisionOn = (body ? body->isActive() : collisionEnabled_) && !isOverlapReleased();
  if (!moveCollisionOn || hasLifeFlag(kLifeRespawning) || !unit_) return;
  const Vector4& centre = unit_->getAnchor();
  if (position_.y < centre.y - kFallOutDepth) {
    const Vector4 back{centre.x, centre.y + 1.0f, centre.z, position_.w};
    warpTo(back);
    if (MovementTarget* target = getMovementTarget()) target->position = back;
  }
}

void Actor_EnemyBase::drawBody(float dt) {
  ActorMajor::drawBody(dt);
  // Drawn on a distribution thread: the only write is the manager's atomic
  // last-seen frame. The model's view test is this frame's only when the
  // model went to the draw.
  AnimatedModel* model = getModel(-1);
  if (!model || !drawsModel() || !model->model().inView_) return;
  if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->noteEnemySeen(frameCounter);
}

bool Actor_EnemyBase::isMotionCommandReady() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (noMotionCommands_ || motionCommandFileId_ == 0 || !enemies) return false;
  // A set never asked for is no ready set.
  return enemies->isMotionCommandSetPooled(motionCommandFileId_) != 255 &&
         !enemies->isMotionCommandSetLoading(motionCommandFileId_);
}

// ---- States, switches and fade ----------------------------------------------------------------

void Actor_EnemyBase::setAwake(bool on) {
  if (hasUpdateFlag(kUpdateAwakeLock)) return;
  on ? addActorFlags(kActorPresent) : removeActorFlags(kActorPresent);
  followEngagedState(on && isEngaged());
}

void Actor_EnemyBase::setEngaged(bool on) {
  on ? addLifeFlags(kLifeEngaged) : clearLifeFlags(kLifeEngaged);
  followEngagedState(on && isAwakeAndEngaged());
}

void Actor_EnemyBase::followEngagedState(bool engaged) {
  // Each switch begins or ends the state once: asked again for what it is,
  // it stays.
  if (hasUpdateFlag(kUpdateEngageLock)) return;
  if (engaged && !hasUpdateFlag(kUpdateEngagedState)) {
    addUpdateFlags(kUpdateEngagedState);
    onEngaged();
  } else if (!engaged && hasUpdateFlag(kUpdateEngagedState)) {
    clearUpdateFlags(kUpdateEngagedState);
    onDisengaged();
  }
}

void Actor_EnemyBase::setFade(float value) {
  const float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  if (v == fadeValue_) {
    if (v == 0.0f) visible_ = 0;
    if (v == 1.0f) visible_ = 1;
    return;
  }
  // Without a model (not loaded yet, or none) the value is still kept: the
  // fading states and the lock-on read it.
  if (v == 0.0f) visible_ = 0;
  if (AnimatedModel* model = getModel(-1)) model->setModelOpacity(v);
  fadeValue_ = v;
}

// ---- Motion helpers ---------------------------------------------------------------------------

void Actor_EnemyBase::startMotionMove(float value, float start, float end, bool kind, const Vector4* direction,
                                      bool fromCurrentFrame) {
  addUpdateFlags(kUpdateMotionMove);
  motionMove_.elapsed = 0.0f;
  motionMove_.start = start;
  motionMove_.end = end;
  motionMove_.value = value;
  motionMove_.duration = start - end;
  motionMove_.startPosition = getPosition();
  motionMove_.direction = direction ? ovn::math::clearW(*direction) : getForward();
  motionMove_.kind = kind ? 1 : 0;
  motionMove_.fromCurrentFrame = fromCurrentFrame ? 1 : 0;
  const AnimatedModel* model = getModel(-1);
  motionMove_.startFrame = model ? model->getMotionFrame(0) : 0.0f;
  motionMove_.speed = 1.0f;
  if (fromCurrentFrame) motionMove_.duration = start - motionMove_.startFrame;
  if (motionMove_.duration < 0.0f) motionMove_.duration = 0.0f;
}

float Actor_EnemyBase::walkMotionRate(float speed, const char* motionName) const {
  enum Motion { kWalk, kSide, kRun, kOther };
  Motion motion = kOther;
  if (motionName) {
    if (!std::strcmp(motionName, "WALK_1") || !std::strcmp(motionName, "WALK_BACK")) motion = kWalk;
    if (!std::strcmp(motionName, "WALK_LEFT") || !std::strcmp(motionName, "WALK_RIGHT")) motion = kSide;
    if (!std::strcmp(motionName, "RUN")) motion = kRun;
  }
  // The reference speed's tuning value for walk, side step and run (-1:
  // the speed itself, 0: 1).
  struct Row {
    std::int32_t walk, side, run;
  };
  Row row{0, 0, 0};
  switch (charaId_) {
    case 501: case 502: case 601: row = {97, 98, 99}; break;
    case 503: row = {100, 101, 102}; break;
    case 504: case 606: row = {106, 98, 107}; break;
    case 602: row = {103, 104, 105}; break;
    case 505: case 603: row = {108, 0, 0}; break;
    case 604: case 605: row = {-1, -1, -1}; break;
    default: break;
  }
  std::int32_t value = 0;
  if (motion == kWalk) value = row.walk;
  if (motion == kSide) value = row.side;
  if (motion == kRun) value = row.run;
  // "WALK_BACK" has no reference of its own for kinds 505 and 603.
  if ((charaId_ == 505 || charaId_ == 603) && motionName && !std::strcmp(motionName, "WALK_BACK")) value = 0;
  float reference = value < 0 ? speed : (value == 0 ? 1.0f : tuning(value));
  reference *= slot(currentSlot_).scale.x;
  if (reference == 0.0f) reference = 1.0f;
  const float rate = speed / reference;
  return rate < 0.35f ? 0.35f : rate;
}

void Actor_EnemyBase::updateWalkSpeedByDistance() {
  const bool walker = (charaId_ == 501 && !(flags4_ & kColumn27Flag)) || charaId_ == 502 || charaId_ == 503;
  if (!walker) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  const float dx = player->getPosition().x - position_.x;
  const float dz = player->getPosition().z - position_.z;
  const float d2 = dx * dx + dz * dz;
  if (d2 <= 36.0f) {
    walkSpeed_ = baseWalkSpeed_;
  } else if (d2 >= 625.0f) {
    walkSpeed_ = 2.0f * baseWalkSpeed_;
  } else {
    walkSpeed_ = ((std::sqrt(d2) - 6.0f) / 19.0f + 1.0f) * baseWalkSpeed_;
  }
}

}  // namespace vask
