#pragma once
// Actor_EnemyBase: the character actor of every enemy (soldiers, flying
// kinds, mid-bosses and bosses). A fighting actor (ActorMajor) that
// registers as an enemy (category 2, the enemy class bit), loads the physics
// file its setup record names (model flags 0x1) and answers type code 5;
// each enemy kind is a small subclass that stores its kind and level,
// applies the kind flags and installs its own enemy controller.
//
// It starts inactive as kind 500 without a unit. Its set-up (query) first
// reads the minion parameter row of its kind and level: the model, the
// motion-command set (a ".bin" set runs on the player runtime, a JSON file on
// the enemy runtime; the game installs the maker) and the shared movement
// target; then it waits for the set and ends with the model actor's steps.
// An enemy marked set-up-limited waits for a later frame while the set-up
// time the enemy manager counted this frame is past its budget (kind 701
// never waits). A kind and level without a row is reported once
// ("[Enemy Set Miss]") and no unit takes it. The state registration reads
// the row's values (loadMinionParameters).
//
// Also: the enemy controller the enemy states and battle units steer it
// through, the state byte whose bits 0, 2 and 3 hide the effects of the
// enemy's motion commands, the target priority, the death-completion hook;
// and what the enemy controllers steer it by: its battle unit, its own
// target and the unit's, its control and behaviour flags, its relax and
// attack counts, its destination (approach point, or the unit anchor plus
// its formation offset), the thinking tests, its attack commands, the flying
// kinds' values, and the states the controllers ask for (enemy_states.h).
// Its damage, counters and knock movement are in actor_enemy_damage.cpp.
//
// Threads: the task tree's thread (an actor).

#include <cstddef>
#include <cstdint>

#include "game/actor/actor_major.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/chara/status/damage_formula.h"
#include "game/enemy/actor/actor_enemy_codes.h"
#include "game/enemy/actor/actor_enemy_records.h"
#include "game/enemy/actor/attack_command.h"

namespace vask {

class EnemyControl;
class EnemyManager;
class EnemyUnitBase;
class MovementTarget;

// Appends to an actor's part list the lock-on entry of a skeleton node:
// on, the name's id and position; nothing for a null name.
void addLockonPartEntry(ovn::SimpleVector<AttachPoint>& parts, const char* name, const ovn::math::Vector4& position);

// The enemy's phase of life; changed only through setLifePhase.
enum EnemyLifePhase : std::int32_t { kLifeNormal = 0, kLifeReacting = 1, kLifeDefeated = 2 };

// The enemy's status: the character status with the enemy formula and the
// parameter row's column 28, which its integer query answers.
class EnemyCharaStatus final : public EnemyStatus {
public:
  using EnemyStatus::EnemyStatus;
  std::int32_t getExp() const override { return paramColumn28_; }
  std::int32_t paramColumn28_ = 0;
};

class Actor_EnemyBase : public ActorMajor, public ActorEnemyCodes, public ActorEnemyRecords, public EnemyGroundOwner {
public:
  // Makes the motion-command runtime for an enemy whose set is binary (a
  // pooled ".bin" set) or a JSON command file. The runtimes live above the
  // enemies; the game installs its maker at start-up (null: the enemies run
  // without a runtime).
  using MotionCommandMaker = MotionCommandRuntime* (*)(ActorBase& enemy, bool binary);
  static void setMotionCommandMaker(MotionCommandMaker make);
  // Makes the enemy controller of a kind (7 to 17) for an enemy, allocated
  // under its kind's tag. The controllers live above the enemies; the game
  // installs the maker at start-up (null: none are made).
  using ControllerMaker = ControllerBase* (*)(Actor_EnemyBase& enemy, std::int32_t kind);
  static void setControllerMaker(ControllerMaker make);


  // modelFilePath names the setup file of slot 0 (null for none; the minion
  // row names it otherwise). The enemy starts inactive, of kind 500, with no
  // unit, and joins the enemy manager's list.
  Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath = nullptr,
                  std::uint64_t spawnPair = 0);
  // Leaves the enemy manager's lists (the manager only lists enemies).
  ~Actor_EnemyBase() override;

  // ---- Kind, level and minion parameters ----
  // The kind's flags: 501, 502, 601, 602 neither; 503, 504, 606 the second
  // kind flag; 603, 604, 605, 701 the big-enemy flag; 505 neither and
  // airborne; the listed kinds but 505 grounded. Other kinds change nothing.
  void applyKindFlags();
  bool isBigEnemy() const { return (flags5_ & kBigEnemyFlag) != 0; }
  void setBigEnemy(bool on) { on ? addFlags5(kBigEnemyFlag) : removeFlags5(kBigEnemyFlag); }
  float getGravity() const override { return kEnemyGravity; }
  // The MINION_PARAM row of the kind's minion type and the level; -1 when
  // the manager or the row is missing.
  std::int32_t findParameterRow() const;
  // Reads the parameter row into the members and the status; a missing row
  // reads nothing (the set-up reports it).
  void loadMinionParameters();
  // The set-up found no parameter row: no unit takes the enemy.
  bool isSetupMissed() const { return setupMissed_; }
  // The shared movement target the set-up makes (null before).
  MovementTarget* getMovementTarget() const;
  // Set-up throttling by the enemy manager's per-frame budget (kind 701 is
  // never held).
  void setSetupLimited(bool on) { setupLimited_ = on; }
  bool isSetupLimited() const { return setupLimited_; }
  std::uint32_t getEnemySetupStep() const { return enemySetupStep_; }
  std::uint32_t getDamageCollisionId() const { return damageCollisionId_; }
  std::uint32_t getMoveCollisionId() const { return moveCollisionId_; }
  const ovn::SimpleVector<std::uint32_t>& getEffectSetIds() const { return effectSetIds_; }
  // One set-up step; true once the enemy is ready.
  bool query() override;
  virtual void setLifePhase(EnemyLifePhase phase) {
    if (phase == lifePhase_) return;
    previousLifePhase_ = lifePhase_;
    lifePhase_ = phase;
  }
  EnemyLifePhase getLifePhase() const { return lifePhase_; }
  EnemyLifePhase getPreviousLifePhase() const { return previousLifePhase_; }
  virtual bool isNotReacting() const { return lifePhase_ != kLifeReacting; }
  // The enemy manager's controller stop holds every enemy's controller.
  bool areControllersHeld() const override;
  CharaStatus* getStatus() override { return &status_; }
  const EnemyCharaStatus& getEnemyStatus() const { return status_; }

  // ---- Answers to the actor framework ----
  // Pausing a paused enemy, or resuming a running one, does nothing.
  void suspend() override;
  void resume() override;
  // Motion-command actor events are taken and do nothing more.
  bool onActorEvent(std::int32_t /*kind*/) override { return true; }
  // The hero whose hit last hurt the enemy (0 none).
  void setLastAttackerId(std::int32_t id) override { lastAttackerId_ = id; }
  std::int32_t lastAttackerId() const override { return lastAttackerId_; }
  // The status-effect block the state registration makes (null before),
  // under both of its views.
  StatusEffectBlock* getStatusEffectBlock() override { return statusEffects_; }
  StatusEffectBlock* buffObject() override { return statusEffects_; }
  // A slot's scale times one random factor in [0.9, 1.1] (w 0) for kinds
  // 502, 503, 504 and 606, and 501 below level 300 or as a mob; never with
  // bit 0x8000 of the flags; other kinds keep the data's scale.
  void adjustSlotScale(ovn::math::Vector4& out, const ovn::math::Vector4& scale) override;
  // Back to wait unless defeated, already idle (action kind 2), or in an
  // attack, damage or down (10, 12, 13) whose commands still play.
  virtual void returnToIdleIfFree();
  // The enemy takes no assigned index (callers assign one only to actors
  // answering below 0).
  virtual bool setAssignIndex(std::int32_t /*index*/, std::int32_t /*offset*/) { return true; }
  virtual std::int32_t assignIndex() const { return 0; }
  virtual std::int32_t onAssigned() { return 0; }
  virtual void onCountedByCulling() {}
  // Plays the effect of name id effectId (0 finds none) under key with
  // attach (EffectRequest::Attach), at value 1: the kinds' own effects.
  std::int32_t playKindEffect(std::uint32_t effectId, std::int32_t key, std::int32_t attach);
  virtual ovn::math::Vector4 aimPosition() const { return getPosition(); }
  // The status's damage with the same arguments.
  virtual std::int32_t applyHpDamage(float amount, std::uint32_t hitFlags) {
    return status_.applyDamage(amount, hitFlags);
  }
  // The sound set: 6 for kinds 601 and 602, else the one given.
  std::int32_t mapCueSheet(std::int32_t cueSheet) const override {
    return charaId_ == 601 || charaId_ == 602 ? 6 : cueSheet;
  }
  // The knock scale (parameter column 16): the damage states scale the
  // knock deceleration by it.
  float getSlideFactor() const override { return knockbackScale_; }
  // The float, combo and fall reactions' gravity: parameter columns 21 to
  // 23.
  float getFloatGravity() const override { return paramColumn21_; }
  float getComboGravity() const override { return paramColumn22_; }
  float getFallGravity() const override { return paramColumn23_; }
  std::int32_t groupBehaviour() const { return groupBehaviour_; }
  float getTurnSpeed() const { return turnSpeed_; }
  float getUnitWalkSpeed() const { return unitWalkSpeed_; }
  float getRunSpeed() const { return runSpeed_; }
  float getWalkSpeed() const { return walkSpeed_; }
  float getBaseWalkSpeed() const { return baseWalkSpeed_; }
  float getHitWalkSpeed() const { return hitWalkSpeed_; }
  float getCounterRatio() const { return counterRatio_; }
  float getCounterWindow() const { return counterWindow_; }
  float getCounterWindowTimer() const { return counterWindowTimer_; }
  float getNoFlinchPushSpeed() const { return noFlinchPushSpeed_; }
  float getKindParamA() const { return kindParamA_; }
  float getKindParamB() const { return kindParamB_; }
  std::int32_t getParamColumn17() const { return paramColumn17_; }
  bool isRegenEnabled() const { return regenEnabled_ != 0; }
  float getRegenDelay() const { return regenDelay_; }
  float getRegenRate() const { return regenRate_; }
  std::int32_t getMemberIndex() const { return memberIndex_; }
  // The point of the unit's query buffer chosen last; -1 before any.
  std::int32_t getFormationSlot() const { return formationSlot_; }
  // The battle unit renumbers its members to their places in its list.
  void setMemberIndex(std::int32_t index) { memberIndex_ = index; }
  // The unit's two member texts and its tag, written as the enemy joins;
  // texts are cut to 63 characters.
  static constexpr std::size_t kUnitTextCapacity = 64;
  void setUnitTexts(const char* first, const char* second);
  const char* getUnitText(std::int32_t which) const { return which == 0 ? unitText1_ : unitText2_; }
  std::int32_t getMemberTag() const { return memberTag_; }
  void setMemberTag(std::int32_t tag) { memberTag_ = tag; }
  std::uint16_t getDifficultyClassFlags() const { return difficultyClassFlags_; }
  void setDifficultyClassFlags(std::uint16_t flags) { difficultyClassFlags_ = flags; }
  // ---- Events, hits, the skeleton and the per-frame values ----
  void eventHide() override { hideForEvent(); }
  void eventHideIf(bool hide) override {
    if (hide) hideForEvent();
  }
  // Nothing while the actor manager is in its event mode; else show.
  void eventShow() override;
  // Clears the event-hidden flag, and the untouchable flag unless defeated.
  void show() override;
  // Unless defeated: the event-hidden flag set, the untouchable flag clear.
  virtual void hideForEvent();
  bool isEventHidden() const { return (flags_ & kEventHidden) != 0; }
  // Whether the enemy was shown when the manager froze the display: the
  // thaw shows again only those.
  bool wasShownAtFreeze() const { return shownAtFreeze_ != 0; }
  void setShownAtFreeze(bool on) { shownAtFreeze_ = on ? 1 : 0; }
  // The pre-update lets go of a held enemy once the event allows it.
  bool isOnEventHold() const override { return (flags3_ & kEventHold) != 0; }
  void releaseEventHold() override { flags3_ &= ~kEventHold; }
  void holdForEvent() { flags3_ |= kEventHold; }
  // Active and none of the three untouchable flags set.
  virtual bool isHittable() const;
  // Places the enemy (the model actor's warp) and keeps the point as the
  // knock origin an anchored enemy returns to.
  void warpTo(const ovn::math::Vector4& position) override;
  const ovn::math::Vector4& getKnockOrigin() const { return knockOrigin_; }
  // Position and angles of a named or numbered skeleton node of the current
  // model slot; false without the model or the node.
  virtual bool bonePositionByName(const char* node, ovn::math::Vector4& position, ovn::math::Vector4& angles);
  virtual bool bonePositionByIndex(std::int32_t node, ovn::math::Vector4& position, ovn::math::Vector4& angles);
  // The engaged state began or ended; nothing in the base.
  virtual void onEngaged() {}
  virtual void onDisengaged() {}
  // Awake (flags 0x100) and fully visible.
  bool isAwake() const { return (flags_ & kActorPresent) != 0 && visible_ != 0; }
  bool isAwakeAndEngaged() const { return isAwake(); }
  // Awake and engaged, shown (flags 0x200) and not faded out: the lock-on
  // and the targeting may take it.
  virtual bool isVisibleTarget() const;
  // The minion tables were reloaded: the row's motion-command set again,
  // the parameters, and the set bound to the runtime.
  void reloadMotionCommands();
  // The lock-on part names of parameter columns 63 to 66, in that order
  // (each also a lock-on record of the part list).
  static constexpr std::size_t kLockonPartNameCapacity = 256;
  void clearLockonParts();
  std::uint32_t getLockonPartCount() const { return lockonPartNames_.count(); }
  const char* getLockonPartName(std::uint32_t index) const {
    return index < lockonPartNames_.count() ? lockonPartNames_[index] : nullptr;
  }
  // Time gathered while the culling pass keeps the enemy out of view;
  // starts at a random value up to the culled step (tuning value 44).
  float getCulledTime() const { return culledTime_; }
  // The update interval the culling pass gives a far enemy of kind 501 (0:
  // every frame).
  std::int32_t getUpdateInterval() const { return updateInterval_; }
  void setUpdateInterval(std::int32_t frames) { updateInterval_ = frames; }
  bool isFadingOut() const { return fadeOut_ != 0; }
  bool isFullyVisible() const { return visible_ != 0; }
  const MotionMove& getMotionMove() const { return motionMove_; }
  // The damage seen in this frame and its total (the per-frame cap).
  bool isFrameDamageSeen() const { return frameDamageSeen_ != 0; }
  float getFrameDamageTotal() const { return frameDamageTotal_; }
  // Status set-up: the owner, the maximum and column 28 (or a new maximum
  // alone), then the hit points at the maximum and the character alive.
  void setUpStatus(float maximum, std::int32_t column28);
  void setStatusMaximum(float maximum);
  // Switches status modifier k (1 to 11) and its shown effect.
  void setStatusModifierActive(std::int32_t k, bool on);
  bool hasDifficultyClassFlag(std::uint16_t bits) const { return (difficultyClassFlags_ & bits) != 0; }
  void setDifficultyClassFlag(std::uint16_t bits, bool on) {
    const std::uint32_t flags = on ? difficultyClassFlags_ | bits : difficultyClassFlags_ & ~bits;
    difficultyClassFlags_ = static_cast<std::uint16_t>(flags);
  }

  bool isMoving() const { return (flags_ & kMovingFlag) != 0; }
  void setQuickRemoval(bool on) { on ? addFlags3(kQuickRemoval) : removeFlags3(kQuickRemoval); }
  bool isQuickRemoval() const { return (flags3_ & kQuickRemoval) != 0; }
  void setCorpseReady(bool on) { on ? addFlags3(kCorpseReady) : removeFlags3(kCorpseReady); }
  bool isCorpseReady() const { return (flags3_ & kCorpseReady) != 0; }
  // The removal request without its network packet, and a later call
  // replaces the earlier one's effect choice.
  void setInstantRemoval(bool withEffect) {
    addFlags3(kInstantRemoval);
    withEffect ? addFlags3(kRemovalWithEffect) : removeFlags3(kRemovalWithEffect);
  }
  bool isInstantRemoval() const { return (flags3_ & kInstantRemoval) != 0; }
  bool isRemovalWithEffect() const { return (flags3_ & kRemovalWithEffect) != 0; }
  // The damage-collision hold is the no-hit flag: while set, the damage
  // collision stays off whatever setCollisionEnabled is asked.
  void setDamageCollisionHold(bool on) {
    on ? addBehaviourFlags(kBehaviourNoHit) : clearBehaviourFlags(kBehaviourNoHit);
  }
  bool isDamageCollisionHeld() const { return hasBehaviourFlag(kBehaviourNoHit); }
  // Keeps the HP bar shown for seconds and, unless the bar is pinned, marks
  // it for showing; nothing without a bar.
  void setHpBarShowTime(float seconds);

  std::int32_t getType() const override { return kTypeCode; }
  // The enemy states of enemy_states.h (relax: the big enemies' own for a
  // big enemy).
  void registerStates() override;
  // Refused (false) while spawning (action kind 1) unless the enemy allows
  // it (kAllowChangeWhileSpawning); otherwise the actor's change, and the
  // action kind 0 when the enemy ends without a state.
  bool changeState(std::uint32_t id, bool force, std::int32_t argument) override;

  // The current controller when it is an enemy controller (its kind mask
  // carries the enemy bit); null otherwise.
  ControllerBase* activeController() const;
  // Makes the controller of kind current: the enemy's own of that kind, else
  // a new one from the maker, added to its list. Nothing without either.
  void useEnemyController(std::int32_t kind);
  // The same controller's mode machine, and its mode (0 without one).
  EnemyControl* enemyControl() const;
  std::int32_t activeControllerMode() const;

  // ---- What the enemy controllers steer ----
  // The battle unit the enemy belongs to (not owned; the unit sets and
  // clears it), or null.
  EnemyUnitBase* getUnit() const { return unit_; }
  void setUnit(EnemyUnitBase* unit) { unit_ = unit; }
  std::uint32_t getControlFlags() const { return controlFlags_; }
  bool hasControlFlag(std::uint32_t bits) const { return (controlFlags_ & bits) != 0; }
  void addControlFlags(std::uint32_t bits) { controlFlags_ |= bits; }
  void clearControlFlags(std::uint32_t bits) { controlFlags_ &= ~bits; }
  void setFaceTarget(bool on) { on ? addControlFlags(kControlFaceTarget) : clearControlFlags(kControlFaceTarget); }
  std::uint32_t getBehaviourFlags() const { return behaviourFlags_; }
  bool hasBehaviourFlag(std::uint32_t bits) const { return (behaviourFlags_ & bits) != 0; }
  void addBehaviourFlags(std::uint32_t bits) { behaviourFlags_ |= bits; }
  void clearBehaviourFlags(std::uint32_t bits) { behaviourFlags_ &= ~bits; }
  // Above 0 the enemy may relax.
  std::int32_t getRelaxCount() const { return relaxCount_; }
  void setRelaxCount(std::int32_t count) { relaxCount_ = count; }
  // The attacks of the current attack mode (the controllers reset and count
  // it). Not ActorBase's setAttackCount, the attack value D of the shots.
  std::int32_t getModeAttackCount() const { return attackCount_; }
  void setModeAttackCount(std::int32_t count) { attackCount_ = count; }
  // The enemy's own target into out; the handle is dropped (and out left
  // empty) once the target is gone, suspended, a support character (its
  // support flag, or driven by a support controller) or refuses targeting.
  // True when out holds one.
  bool getTarget(ovn::WeakHandle& out);
  // Takes target unless it is one getTarget would drop.
  void setTarget(const ovn::WeakHandle& target);
  void clearTarget() { target_.release(); }
  // The unit's target when the unit has one, else the enemy's own.
  bool getUnitTarget(ovn::WeakHandle& out);
  // The target-point cache: the target whose point was last computed for
  // this enemy (EnemyManager::getTargetPosition) and that point.
  const ActorBase* getCachedTargetActor() const { return cachedTargetActor_; }
  const ovn::math::Vector4& getCachedTargetPoint() const { return cachedTargetPoint_; }
  // The approach point (while the approach-point flag is set), else the
  // unit anchor plus the formation offset; the enemy's position without a
  // unit.
  void getHomePosition(ovn::math::Vector4& out) const;
  const ovn::math::Vector4& getApproachPoint() const { return moveOverridePoint_; }
  void setApproachPoint(const ovn::math::Vector4& point) { moveOverridePoint_ = point; }
  const ovn::math::Vector4& getFormationOffset() const { return formationOffset_; }
  void setFormationOffset(const ovn::math::Vector4& offset) { formationOffset_ = offset; }
  // The post the enemy holds (the gatekeeper's gate); the placement sets it.
  const ovn::math::Vector4& homePosition() const { return homePosition_; }
  void setHomePosition(const ovn::math::Vector4& point) { homePosition_ = point; }
  const ovn::math::Vector4& getTurnTarget() const { return turnTarget_; }
  void setTurnTarget(const ovn::math::Vector4& point) { turnTarget_ = point; }
  // Stores the option and raises the route request (isRouteRequested). The
  // move states plan their way through steerToGoal every 0.5 s whether or
  // not one was asked for; nothing clears the request.
  void requestRoute(std::int32_t option) {
    routeOption_ = option;
    routeRequested_ = true;
  }
  std::int32_t getRouteOption() const { return routeOption_; }
  bool isRouteRequested() const { return routeRequested_; }
  // Horizontally within scale x the unit radius + 0.1 of the unit anchor
  // (kind 505 also within 0.3 vertically); false without a unit.
  bool isNearUnit(float scale) const;
  // Asks for a formation choice in mode 0 (the unit's query or the sector
  // table) or 1 (a free spot 8 to 30 away): the next animation pass and
  // the execute after it run chooseFormationSlot.
  void requestFormationSlot(std::int32_t mode) {
    formationMode_ = mode;
    formationRequest_ = 2;
  }
  std::int32_t getFormationRequest() const { return formationRequest_; }
  // Back to the unit: a big enemy walks (4); it runs (9) for a unit in
  // MODE_ATTACK or when home lies farther than the run speed, else walks.
  // Nothing without a unit.
  void returnToUnit();
  // Falls down (state 35) unless a state that already moves it on its own
  // (run, jumps, damage, down, warp and the like) is current.
  void startFallDown();
  // The culled enemy has gathered a culled step (tuning value 44).
  bool isCulledStepDue() const;
  // The enemy's unit may order it: active, not provoked (its target taken
  // from an attacker), neither reacting to a hit nor defeated, and in none
  // of states 1, 22 to 26, 36 and 39.
  bool isAvailableForOrders() const {
    if (!isActorActive() || hasBehaviourFlag(kBehaviourForcedTarget) || lifePhase_ != kLifeNormal) return false;
    const std::uint32_t state = getCurrentStateId();
    return state != 1 && !(state >= 22 && state <= 26) && state != 36 && state != 39;
  }
  // Present (flags bit 0x100) and walk-timed.
  bool isWalkTimed() const {
    return (flags_ & kActorPresent) != 0 && (controlFlags_ & kControlWalkTimed) != 0;
  }
  // Back to wait (state 2): the fallback of every enemy state, and the
  // enemy's answer to the actor framework's reset to idle.
  void returnToIdle();
  void resetToIdle(bool /*toWait*/) override { returnToIdle(); }
  // The set-up has completed (models and data ready).
  bool isSetupComplete() const { return (flags2_ & kSetupDone) != 0; }
  // Active, not dying, neither freeze bit set and no special attack
  // running.
  bool canThink() const;
  // The game's halt of the enemies' thinking: while the game task's special
  // mode is set, offline.
  bool isAiHalted() const;
  bool canThinkNow() const { return canThink() && !isAiHalted(); }
  // Damaged or down (action class 12 or 13).
  bool isHit() const;
  // The move and damage collisions on or off; the overlap release keeps the
  // move collision off, the no-hit flag the damage collision.
  void setCollisionEnabled(bool on) override;
  bool isCollisionEnabled() const { return collisionEnabled_; }
  // The damage collision alone; the no-hit flag keeps it off.
  void setDamageCollisionEnabled(bool on);
  // The models' fade, clamped to 0 to 1: a new value goes to the current
  // model (when there is one), and 0 ends the fully visible mark; asking
  // again for the value it has settles the mark (1 sets it, 0 clears it).
  void setFade(float value);
  float getFadeValue() const { return fadeValue_; }
  // While set (fadeEnabled_), the execute fades the enemy in or out by its
  // distance to the camera; off, whoever fades it sets its fade.
  bool isAutoFade() const { return fadeEnabled_ != 0; }
  void setAutoFade(bool on) { fadeEnabled_ = on ? 1 : 0; }
  // Rays of length (2 when not above 0) from the enemy in count directions
  // (3 to 10) spread evenly from a random start angle, against the stage.
  // probeNearestWall stops at the first ray that hits nothing: allHit false
  // and that ray's offset in out; when every ray hits, allHit true and the
  // offset of the nearest hit point.
  virtual ovn::math::Vector4& probeNearestWall(ovn::math::Vector4& out, std::int32_t count, float length,
                                               bool& allHit);
  // Every ray cast, as probeNearestWall casts them.
  virtual FreeDirectionProbe& probeFreeDirection(FreeDirectionProbe& out, std::int32_t count, float length);
  // ---- The separation pass ----
  // The goal point is the destination the enemy steers to
  // (getHomePosition); moving it by step moves the approach point while the
  // approach-point flag holds, else the formation offset; an enemy without
  // a unit heads for its own position and has nothing to move.
  void moveGoalPoint(const ovn::math::Vector4& step);
  // Its radius in the pass: the minion row's walk speed value.
  float getSeparationRadius() const { return baseWalkSpeed_; }
  std::int32_t getPushCount() const { return pushCount_; }
  void setPushCount(std::int32_t count) { pushCount_ = count; }
  const ovn::math::Vector4& getSpacingPush() const { return spacingPush_; }
  void setSpacingPush(const ovn::math::Vector4& push) { spacingPush_ = push; }
  const ovn::math::Vector4& getOverlapPush() const { return overlapPush_; }
  void setOverlapPush(const ovn::math::Vector4& push) { overlapPush_ = push; }
  // The unit's leader (the battle unit marks it).
  bool isUnitLeader() const { return unitLeader_; }
  void setUnitLeader(bool on) { unitLeader_ = on; }

  // ---- Moving (minion parameters; the defaults stand while no minion
  // row gives them) ----
  float getMoveSpeed() const { return moveSpeed_; }
  void setMoveSpeed(float speed) { moveSpeed_ = speed; }
  float getRunDistance() const { return runDistance_; }
  void setRunDistance(float distance) { runDistance_ = distance; }
  float getWalkDistance() const { return walkDistance_; }
  void setWalkDistance(float distance) { walkDistance_ = distance; }
  // Toward the destination: walk when walk-only; run while the unit is in
  // mode 11; else run when the destination is farther than the run
  // distance, walk otherwise.
  void moveToDestination();
  // The model's view option: the enemy attacks a hero only while it stands
  // in front of the player's view. On for every enemy: one without it, in a
  // unit without the free-attack flag, would never attack a hero.
  bool hasViewOption() const { return viewOption_; }
  void setViewOption(bool on) { viewOption_ = on; }
  // The squared horizontal distance to the player actor while the enemy is
  // walk-timed, else the largest float.
  float playerDistanceSq() const;
  // While the model plays one of the current attack's look-target motions,
  // turns toward the living target's point of the frame at the attack's
  // look-target rate.
  void turnToTargetDuringAttack(float dt);
  // One more motion (a motion-table index) of the current attack during
  // which the enemy keeps turning to its target.
  void addLookTargetMotion(std::int32_t motion) { lookTargetMotions_.push(motion); }
  // Breaking off an action would follow the attack motions: it does
  // nothing.
  void interruptAction() {}

  // ---- Flying kinds ----
  // The number given at construction (drones 300 and 301 are scouts; queens
  // from 200 have no satellites).
  std::int32_t getVariant() const { return variant_; }
  void setVariant(std::int32_t variant) { variant_ = variant; }
  bool isFlying() const { return hasBehaviourFlag(kBehaviourFlying); }
  // Also the airborne flag. The move collision's ground snapping follows
  // with the enemy's movement.
  void setFlying(bool on);
  // The queen's flight phase: 0 none, 1 flying to the anchor, 3 recovering.
  std::int32_t getMovePhase() const { return movePhase_; }
  void setMovePhase(std::int32_t phase) { movePhase_ = phase; }
  float getRecoverGauge() const { return recoverGauge_; }
  void setRecoverGauge(float value) { recoverGauge_ = value; }
  // The queen's shield, which its controller starts while it calls
  // reinforcements (the queen's kind plays its effect).
  virtual void startShield() { shieldOn_ = true; }
  virtual void stopShield() { shieldOn_ = false; }
  bool isShieldOn() const { return shieldOn_; }
  // The queen's guard cycle: 0 open, 1 guarding, 2 broken, 3 resting. Every
  // change clears the phase flag. With a battle unit, phase 1 refuses hits
  // for the manager's guard time (value 111) and lasts a draw from the
  // unit's first timing range (waitRange), its hit and damage counts
  // starting again; phase 3 lasts a draw from the second (attackTimeRange);
  // any other phase has neither timer.
  void setGuardPhase(std::int32_t phase);
  std::int32_t getGuardPhase() const { return guardPhase_; }
  bool getPhaseFlag() const { return phaseFlag_; }
  float getGuardTimer() const { return guardTimer_; }
  float getGuardPhaseTimer() const { return guardPhaseTimer_; }
  // The actors the queen has produced: taken in order; null when none is
  // left. The list holds kChildCapacity handles: a child past them is
  // refused (its handle is not kept).
  static constexpr std::uint32_t kChildCapacity = 10;
  void addChild(const ActorBase* child);
  ActorBase* takeChild();
  std::int32_t getChildCount() const;
  // The three attack values from the unit: 10.0 and its two attack
  // settings (2 and 3 without a unit).
  void applyUnitAttackSettings();
  float getModelSetting() const { return modelSetting_; }
  const std::int32_t* getModelValues() const { return modelValues_; }
  // What the enemy hands its model's animation each frame (3 while the
  // queen flies far).
  std::int32_t getModelUpdateMode() const { return modelUpdateMode_; }
  void setModelUpdateMode(std::int32_t mode) { modelUpdateMode_ = mode; }

  // ---- Attack commands (actor_enemy_attack.cpp) ----
  // Two lists, one used on the ground and one while flying, built from the
  // ATTACK_COMMANDS rows of the enemy's minion type and level when the
  // minion parameters are read. A pick makes a command current: its id,
  // range, delay and parameters are what the attack states and the enemy
  // controllers read until the next clearCurrentAttack.
  const ovn::SimpleVector<AttackCommand*>& getGroundAttackCommands() const { return groundAttackCommands_; }
  const ovn::SimpleVector<AttackCommand*>& getFlyAttackCommands() const { return flyAttackCommands_; }
  // The list of the enemy's current mode.
  const ovn::SimpleVector<AttackCommand*>& currentAttackCommands() const {
    return isFlying() ? flyAttackCommands_ : groundAttackCommands_;
  }
  // Appends a copy of command to one list (the rows' reader, and enemies
  // made without tables).
  void addAttackCommand(const AttackCommand& command, bool flying);
  // Frees both lists and their commands.
  void clearAttackCommands();
  // Reads the ATTACK_COMMANDS rows of the enemy's minion type and level, in
  // table order, into the lists (after clearing them).
  void createAttackCommands();
  // Chooses a command for the current target and makes it current; false
  // when none qualifies. In the counter state the first counter command is
  // taken at once. Otherwise one draw c in [0, 1] walks the weights of the
  // eligible commands (not angle-checked when excludeAngleChecked, not the
  // last one when avoidRepeat, within their HP band and stop-angle limit,
  // not blocked at the target's bearing): first those whose long range
  // holds the distance, then, continuing the sum, those with a short range
  // whose minimum the distance passes.
  bool pickAttackCommand(bool excludeAngleChecked, bool avoidRepeat);
  // Makes command current with its long or short range.
  void setCurrentAttack(const AttackCommand& command, bool longRange);
  // Makes every ground command with id current, with its short range; the
  // last command is not changed.
  void selectAttackCommand(std::uint32_t id);
  // A command of the current list that is not angle-checked and not blocked
  // at the bearing covers the squared distance with the wider of its two
  // ranges (bounds excluded).
  bool hasAttackInRange(float distanceSq, float bearing) const;
  // Empties the current attack (the last command's id is kept).
  void clearCurrentAttack();
  std::uint32_t getCurrentAttackId() const { return currentAttackId_; }
  std::uint32_t getLastAttackId() const { return lastAttackId_; }
  const AttackPair& getCurrentAttackRange() const { return currentAttackRange_; }
  const AttackPair& getCurrentAttackDelay() const { return currentAttackDelay_; }
  const ovn::SimpleVector<std::int32_t>& getLookTargetMotions() const { return lookTargetMotions_; }
  float getLookTargetRotRate() const { return lookTargetRotRate_; }
  void setLookTargetRotRate(float rate) { lookTargetRotRate_ = rate; }
  AttackCommandKind getCurrentAttackKind() const { return currentAttackKind_; }
  // The current attack's named parameters; 0 (false) when it carries none
  // of that key.
  bool getAttackFlagParam(std::uint32_t key) const;
  std::int32_t getAttackIntParam(std::uint32_t key) const;
  float getAttackFloatParam(std::uint32_t key) const;
  // The hit-in-this-frame flag: the enemy's attack landed or clashed in
  // this frame; a new pick clears it.
  bool isHitThisFrame() const { return hitThisFrame_ != 0; }
  void setHitThisFrame(bool on) { hitThisFrame_ = on ? 1 : 0; }
  // The unit's stuck check: how many checks in a row found the way from the
  // unit's point to this member blocked, and the member's path record (its
  // search done, and the path index: negative when it found no path).
  std::int32_t getStuckCounter() const { return stuckCounter_; }
  void setStuckCounter(std::int32_t count) { stuckCounter_ = count; }
  bool isPathSearchDone() const { return pathSearchDone_ != 0; }
  std::int32_t getPathIndex() const { return pathIndex_; }
  void setPathRecord(bool done, std::int32_t index) {
    pathSearchDone_ = done ? 1 : 0;
    pathIndex_ = index;
  }

  // ---- The frame (actor_enemy_update.cpp, actor_enemy_removal.cpp) ----
  std::uint32_t getUpdateFlags() const { return updateFlags_; }
  bool hasUpdateFlag(std::uint32_t bits) const { return (updateFlags_ & bits) != 0; }
  void addUpdateFlags(std::uint32_t bits) { updateFlags_ |= bits; }
  void clearUpdateFlags(std::uint32_t bits) { updateFlags_ &= ~bits; }
  bool isCulled() const { return (stateByte_ & kCulledMark) != 0; }
  // The task's execute: the time scale and the target cache, the update
  // (pre-update, controllers, states, updateBody), the fade, the culled
  // catch-up, the model update, the retried kill.
  void execute(float dt) override;
  // The animation pass (a distribution thread): the model's animation
  // unless culled out of sight.
  void animate(float dt) override;
  // The event hold's release, or the repel that ends it.
  void preUpdate(float dt) override;
  void updateBody(float dt) override;
  // The model update (unless driven by the network): the model actor's,
  // the attack set, and an enemy fallen 50 below its unit's centre put back
  // on it.
  void updateModel(float dt) override;
  // The draw phase (a distribution thread): the model is drawn and, when it
  // was in view, the enemy manager notes the frame.
  void drawBody(float dt) override;
  // The motion-command set can play.
  virtual bool isMotionCommandReady() const;
  // The move commands' motion move: value, start and end (seconds, or
  // motion frames counted from the current one), the kind.
  void startMotionMove(float value, float start, float end, bool kind, const ovn::math::Vector4* direction,
                       bool fromCurrentFrame) override;
  bool isMotionMoving() const { return hasUpdateFlag(kUpdateMotionMove); }
  virtual void updateReacting(float dt);
  virtual void updateDefeated(float dt);
  // The walk and run motions' play rate for speed: speed over the kind's
  // reference speed for the motion (tuning values 97 to 108) times the
  // model slot's scale, at least 0.35.
  float walkMotionRate(float speed, const char* motionName) const;
  // Kinds 501 (without the column-27 flag), 502 and 503 walk faster the
  // farther they are from the player: the base speed within 6, twice it
  // from 25.
  void updateWalkSpeedByDistance();

  // Places the enemy's home in its unit's formation (formationOffset_ from
  // the unit centre). Mode 1 (passes 1 and 3): a free spot 8 to 30 away
  // that a ray reaches; mode 0 (passes 1 and 2): the unit's environment
  // query, or without it a sector around the centre as the camera sees it
  // (the hold mode steers towards the unit's formation index). Then, in
  // passes 1 and 3 and while kControlPathCheck is set, a wall on the way
  // home cuts the home short.
  virtual void chooseFormationSlot(std::int32_t mode, std::int32_t pass);
  // The sector-table choice of mode 0 (a unit without the query): the
  // target sector by the table's chances, at a distance between the unit's
  // radii (a holding unit: its radius and twice it).
  void chooseFormationSector(const ovn::math::Vector4& view);
  // The query choice of mode 0: a follower stands near its group's lead;
  // a lead (or a unit without groups) takes the best point of the unit's
  // query, away from the points the other groups' leads chose.
  void chooseFormationByQuery(const ovn::math::Vector4& view);
  // ---- Regeneration, marks and the held shot (actor_enemy_regeneration.cpp) ----
  // Online, on the host, a worn sector member regenerates while a friendly
  // hero stands within 12 of it: 5 % of 70 % of its maximum a second, up to
  // 70 %, where the mode ends by itself. Its effect (added-effect kind 37)
  // is left out in an area whose main area has owner 2; the healing effect
  // (kind 8) shows in the frames that restored hit points.
  // Switches the mode on (once: a second on changes nothing) or off.
  virtual void setRegenerating(bool on);
  // Clears the mode and the healing mark and removes the mode's effect.
  void stopRegenerating();
  // The update body's step: nothing while an event of the normal or the
  // quick mode plays; online on the host it heals while a friendly hero is
  // near, and the healing effect follows the healing mark.
  virtual void updateRegeneration(float dt);
  // Lock-on marks put on the enemy: 60 (another team's actor) drains or
  // heals by the rule's first value, a share of the maximum a second
  // (status-effect slot 28); 10000 starts slot 30. Other marks, or an enemy
  // without the status-effect block, change nothing. Without a listed rule
  // both values are 0.
  void onMarked(std::int32_t markId, std::int32_t kind);
  // Ends the mark's slot without telling the peers.
  void onUnmarked(std::int32_t markId, std::int32_t kind);
  // The actor framework's mark operations.
  void addStatusEffect(std::int32_t markId, std::int32_t kind) override { onMarked(markId, kind); }
  void removeStatusEffect(std::int32_t markId, std::int32_t kind) override { onUnmarked(markId, kind); }
  // Before an attack the motion commands clear the attack kind and the
  // third attack value; the enemy ignores the counter and attribute the
  // heroes choose their values by (its attack command set the shot values).
  void resetAttackValues(std::int32_t counter, std::int32_t attribute);
  void prepareAttack(std::int32_t counter, std::int32_t attribute) override { resetAttackValues(counter, attribute); }
  // The reaction shot a hit makes the enemy fire and carry: launched by the
  // enemy at position and rotation against what the player strikes, in
  // launch mode 2. While one is held no other is launched; without a player
  // none is, and none is held when the launch made no shot.
  void launchReactionShot(std::uint32_t shotId, const ovn::math::Vector4& position,
                          const ovn::math::Vector4& rotation);
  // The knock movement moved the enemy: the held shot follows it; a shot
  // gone is forgotten unless the enemy is taking damage (action kind 12).
  void moveHeldShot(const ovn::math::Vector4& position);
  // Ends the held shot while it lives; false without one. The shot stays
  // held (the movement forgets it once gone).
  bool finishHeldShot();
  bool endHeldShot() override { return finishHeldShot(); }
  // The held shot's kind code; -1 without a live held shot.
  std::int32_t heldShotValue() const;
  static void setHeldShotOperations(const HeldShotOperations* operations);
  // Where a hit by shot came from: the launch point for the kinds that
  // strike from afar (6 and 13), else where the shot is.
  static ovn::math::Vector4 shotSource(const ActorBase& shot);
  // A damage state was left: the held shot, while it lives, ends with
  // silent and endKind.
  virtual void endReaction(bool silent, std::int32_t endKind);
  // A damage state was entered: no knock displacement is left over.
  virtual void clearKnockDisplacement() { knockDisplacement_ = ovn::math::Vector4{}; }
  // Turns the yaw towards point by factor x turnSpeed_ x dt at most and
  // returns the new yaw, in (-pi, pi]. A point within 0.1 (3-D) gives 0.01
  // and one less than 5 degrees off the facing gives that bearing, both
  // without turning.
  virtual float turnTowards(float dt, const ovn::math::Vector4& point, float factor);
  // The defeat camera plays on it: always for kind 605; for a member of a
  // gadget-bound unit whose territory record has fewer than two entries of
  // value 2 alive with gauge left; otherwise never.
  virtual bool isDefeatAnnounced() const;

  // ---- Hits and damage (actor_enemy_hit.cpp, actor_enemy_damage.cpp) ----
  // A hit on the enemy (hit resolution's call): ignored while inactive or
  // untouchable (unless the hit passes untouchable targets); from behind
  // marked; the reaction, the hit stop, the hit effect and the hit display.
  void onDamage(const HitInfo& hit, HitResult& result) override;
  // The reaction to a hit (the hit with its damage, flags and reaction as
  // onDamage hands it on): false without a unit, or while a held shot keeps
  // the enemy from reacting to a reaction that fires one.
  virtual bool receiveHit(HitInfo& hit, HitResult& result);
  // The reaction a big enemy takes instead of the hit's: "GeneratorKnockback"
  // (kind 605, a level of 1 or more, a reaction not of kind 7),
  // "SoulSwordKnockback" (kind 604, a level above 0), else
  // "otherMiddleEnemyKnockback".
  const char* bigEnemyReactionName(std::int32_t level, std::int32_t reactionKind) const;
  // The damage a hit deals: value (below 0: the hit's), counted this frame
  // only by how much it exceeds the largest so far, then the attacker's
  // status's formula when it has one.
  float modifyDamage(const HitInfo& hit, float value);
  // 1 when the damage (value below 0: the hit's) defeated the enemy, else
  // 0. Kind 701 only falls to the player's own hit.
  virtual std::int32_t applyDamage(const HitInfo& hit, std::uint16_t& result, float value);
  // A guard-breaking hit (attack flag 0x4000) on kind 605, before its
  // damage; nothing in the base.
  virtual void onGuardBreakingDamage() {}
  // Adds damage toward the counter: past counterRatio_ of the maximum hit
  // points the counter state begins for 5 seconds.
  void accumulateCounterDamage(float damage);
  bool isInCounterState() const { return hasUpdateFlag(kUpdateCounterState); }
  // Leaves the counter state with the damage and window gathered toward it
  // (an attack that ends while it is set).
  void endCounterState() {
    clearUpdateFlags(kUpdateCounterState);
    counterWindowTimer_ = 0.0f;
    counterDamage_ = 0.0f;
  }
  float getCounterDamage() const { return counterDamage_; }
  float getCounterTimer() const { return counterTimer_; }
  // One of the enemy's attacks landed (the attack set's report): the hit
  // stop and, guarded, the repel (state 12) unless the enemy is big.
  bool onHit(const DamageInfo& damage, HitResult& result) override;
  // One of the enemy's attacks struck a decoy (hit resolution's decoy
  // path): the clash the hit makes, at its point, of its impact sound row,
  // its flags and the struck actor's flags.
  bool onImpact(const DamageInfo& damage, HitResult& result) override;
  virtual bool onAttackClashed(const AttackClash& clash, HitResult& result);
  // The knock and separation pushes and the motion move of the frame
  // (the actor's per-frame movement; the execute runs it after the update).
  void move(float dt) override;
  virtual void applyMovement(float dt);
  // Knocks the enemy down and drains its hit points (a battle unit's kill);
  // retried by the next execute while the down is refused.
  virtual void forceKill();
  virtual bool isAttackable() const;
  virtual bool canBeLockedOn() const { return isAttackable() && !isLockOnBlocked(); }
  virtual bool isLockOnBlocked() const;
  // Online, the enemy went down: event packet 5 to every member.
  virtual void sendNetworkState();
  // The hero attribute answer the reaction reads (1 for attributes 820 to
  // 824, 2 for 825 to 829): the heroes sit above the enemies and install
  // it at start-up (null: 0).
  using HeroAttributeAnswer = std::int32_t (*)(std::int32_t attribute);
  static void setHeroAttributeAnswer(HeroAttributeAnswer answer);
  bool hasHitMark(std::uint8_t bits) const { return (hitMarks_ & bits) != 0; }
  // The reaction shot the enemy holds.
  bool holdsShot() const { return hasAttachedShot_; }
  ovn::math::Vector4& knockDisplacement() { return knockDisplacement_; }
  ovn::math::Vector4& tiltVector() { return tiltVector_; }

  // ---- Lock-on parts, down positions and body collisions (actor_enemy_body.cpp) ----
  // The world position of the node of lock-on part index; the enemy's
  // position without parts, for an index outside the list or for a node the
  // model lacks.
  virtual void lockonPartPosition(ovn::math::Vector4& out, std::int32_t index);
  void addDownPosition(const DownPosition& position) { downPositions_.push(position); }
  void clearDownPositions() { downPositions_.clear(); }
  std::uint32_t downPositionCount() const { return downPositions_.count(); }
  // An entry's offset, range and start frame; outside the list the enemy's
  // position, 0 and 0.
  ovn::math::Vector4 downPosition(std::int32_t index) const;
  float downRange(std::int32_t index) const;
  std::int32_t downStartFrame(std::int32_t index) const;
  // Makes the move and damage collisions anew, both off, at the enemy's
  // position: multi-shape ones from the collision data the row named and
  // that loaded, else single capsules of the character's size. A capsule of
  // radius or height 0 leaves the enemy without either. The damage group
  // is 128 for an ally unit's enemy (option bit 7), else 256.
  void createBodyCollisions();
  CharaMoveCollision* getMoveCollision() const override { return moveCollision_; }
  CharaDamageCollision* getDamageCollision() const override { return damageCollision_; }
  // Both airborne flags (airborne and flying), and the move collision's
  // gravity off; false clears both and puts gravity on.
  virtual void setAirborne(bool on);

  // ---- Camera fade and player overlap (actor_enemy_fade.cpp) ----
  bool isOverlapReleased() const { return (flags5_ & kOverlapRelease) != 0; }
  // A state or an event asks for the enemy to be faded out
  // (kUpdateForcedFade).
  void setForcedFade(bool on) { on ? addUpdateFlags(kUpdateForcedFade) : clearUpdateFlags(kUpdateForcedFade); }
  // From this squared horizontal camera distance the far model is shown
  // (0 or less: never switched).
  void setNearCameraDistanceSq(float distanceSq) { nearCameraDistanceSq_ = distanceSq; }
  float getNearCameraDistanceSq() const { return nearCameraDistanceSq_; }
  // Whether the enemy fades out this frame: when it stands nearer the
  // player's camera than the player and closer to the lens than the fade
  // distance (tuning value 52), while an event stops the enemies within the
  // fade distance of the camera (then at once), or when forced. Without a
  // camera controller or a player it is fully shown at once. Also switches
  // the far model by the near-camera distance.
  virtual void updateCameraFade();
  // While the enemy waits or moves (action kinds 2 and 3), a player standing
  // inside it for over 0.3 s releases its move collision; leaving either
  // ends the release (the next switch request puts the collision back).
  void updatePlayerOverlap(float dt);
  float getOverlapTimer() const { return overlapTimer_; }
  // Adds the running motion move's displacement for dt to displacement:
  // the move's value, slowing to 0 over its last part, along the stored
  // direction (a fixed-direction move) or the facing.
  void stepMotionMove(ovn::math::Vector4& displacement, float dt);

  // ---- Network synchronisation (actor_enemy_net_sync.cpp) ----
  // Online one machine drives the enemy (network-local) and the others show
  // it under the network controller (network-driven). In place of the model
  // actor's six layers the enemy sends layer 0 of its current model only:
  // the animation record's first layer entry (bits 0-11 motion id, bit 12
  // the layer flag, the layer's loop, bits 13-31 the fixed-point frame; then
  // the speed), the status record's word at byte 4 (bit 0 regenerating, bit
  // 1 healing, bit 1 + k status modifier k of 1 to 11), and the motion event
  // (event packet 47 with layer selector 255) when layer 0 changes.
  // Network-local with a model: writes layer 0 into the record's first entry
  // and returns the layer flag. Otherwise, and for a motion id outside 0 to
  // 4095 that the 12 bits cannot carry, the entry keeps what it held (a
  // motion id cut to 12 bits would name another motion); false unless
  // written.
  bool writeMotionState(std::uint8_t* record);
  // Network-driven, not suspended, awake and engaged, with a model: layer 0
  // changes to the record's motion at its frame and speed unless it plays
  // that motion already. A motion the model lacks or a speed that is no
  // number changes nothing.
  void applyMotionState(const std::uint8_t* record);
  // Network-local only: the status word.
  void writeStatusBits(std::uint8_t* record);
  // A status record (length kSyncStatusSize) of a network-driven enemy that
  // is not defeated, not suspended, awake and engaged and has no removal
  // pending: healing, regeneration and the status modifiers follow it.
  void applyStatusBits(const std::uint8_t* record, std::size_t length);
  // The enemy takes no pose records of the framework's: true, nothing
  // applied.
  bool acceptPoseRecord(const std::uint8_t* record);
  // A motion event (length kPartsMotionRecordSize): true at once unless
  // network-driven, false without a model, true while suspended or not awake
  // and engaged. With the continue flag and its motion playing only the
  // speed follows; else layer 0 restarts at the event's frame, speed and
  // blend time. An event of another length, or naming a motion the model
  // lacks, is refused: false, nothing applied.
  bool applyMotionEvent(const std::uint8_t* packet, std::size_t length);
  // Network-local, with a model that has an animation controller: the motion
  // event of layer 0 to every member. The continue flag is set when the
  // motion was not started this frame.
  void sendMotionEvent();
  bool isRegenerating() const { return hasLifeFlag(kLifeRegenerating); }
  bool isHealing() const { return hasLifeFlag(kLifeHealing); }
  // The framework's record and event operations.
  void writeSyncMotion(std::uint8_t* record) override { writeMotionState(record); }
  void readSyncMotion(const std::uint8_t* record) override { applyMotionState(record); }
  void writeSyncStatus(std::uint8_t* record) override { writeStatusBits(record); }
  void readSyncStatus(const std::uint8_t* record, std::size_t length) override { applyStatusBits(record, length); }
  bool readSyncMotionA(const std::uint8_t* record) override { return acceptPoseRecord(record); }
  bool readSyncMotionB(const std::uint8_t* event) override;
  // The swap phase: the motion event when layer 0 changed this frame.
  void sendSyncMotion() override;

  // ---- Post-update, removal and death hooks (actor_enemy_removal.cpp) ----
  // The inherited post-update, then a requested removal: quick (always
  // with the defeat effect) before instant.
  void postUpdate(float dt) override;
  // Asks for the enemy's removal in this frame's post-update; the first
  // request of a life holds (with its effect choice). Online, with a
  // network index, the other members get event packet 48.
  void requestRemoval(bool withEffect);
  // The receivers of a peer's minion, installed (true) or removed: event
  // packet 48, its removal, asks for the copy's removal here without the
  // effect (the effect comes as its own packet) and sends nothing; one-time
  // packet 5 plays the copy's death effect. Both only from the host, which
  // drives the network enemies, while the battle runs, and only on a copy
  // driven from there that is not defeated yet (48) or alive (5).
  static void setNetworkReceivers(bool on);
  // The status object's death hook: the kill bookkeeping of a sector
  // unit's member, the defeat camera when announced, then the defeated
  // flag.
  void onDeath(std::uint32_t damageFlags) override;
  // Before the death check: the unit reports its member's hit points for
  // its sector (EnemyUnitBase::reportSectorHp); false.
  bool hpFloorHook(float previousHp, std::uint32_t damageFlags) override;
  // The HP bar as the unit wants it (reset, preparation for spawn, joining
  // a unit).
  using ActorMajor::refreshHpBar;
  void refreshHpBar();
  // The model post-step: the attack set's hits, then the movement target
  // follows the aim point ("Head" for kinds 602 and 603, "Hips" for 604).
  void syncMovementTarget(float dt);
  void hook161() override { syncMovementTarget(0.0f); }
  // Before the update: the time scale, then the target point of this
  // frame's target is cached.
  void preExecute(float dt);

  // ---- Spawn, reset, defeat and the return to the pool ----
  // (actor_enemy_spawn.cpp, actor_enemy_defeat.cpp) An enemy is made and
  // set up once, then spawned, defeated and handed back to the enemy
  // manager's free list many times.
  // The enemy's own life-cycle flags (lifeFlags_).
  std::uint32_t getLifeFlags() const { return lifeFlags_; }
  bool hasLifeFlag(std::uint32_t bits) const { return (lifeFlags_ & bits) != 0; }
  void addLifeFlags(std::uint32_t bits) { lifeFlags_ |= bits; }
  void clearLifeFlags(std::uint32_t bits) { lifeFlags_ &= ~bits; }
  // The awake switch (flags 0x100; the controller wakes a spawned enemy)
  // and the engaged switch. Their locks and the engaged state's hooks come
  // with the per-frame update.
  // (actor_enemy_update.cpp) Ignored while the awake lock is set. Unless
  // the engage lock is set, the engaged state follows: it begins
  // (onEngaged) when the enemy is awake and engaged and ends
  // (onDisengaged) when it no longer is.
  virtual void setAwake(bool on);
  virtual void setEngaged(bool on);
  // The engaged state (kUpdateEngagedState) follows engaged, unless locked.
  void followEngagedState(bool engaged);
  bool isEngaged() const { return hasLifeFlag(kLifeEngaged); }
  // The enemy fights on the player's side (without a player: camp 0).
  bool isPlayerCamp() const;
  // Seconds a parked enemy waits before its spawn is prepared again; the
  // enemy manager counts it down.
  float getRespawnDelay() const { return respawnDelay_; }
  void setRespawnDelay(float seconds) { respawnDelay_ = seconds; }
  float getSpawnValue() const { return spawnValue_; }
  // Where the enemy last spawned; a warp hole appearing there moves it.
  const ovn::math::Vector4& getSpawnPosition() const { return spawnPosition_; }
  void setSpawnPosition(const ovn::math::Vector4& point) { spawnPosition_ = point; }
  // The enemy's own spawn point (a respawning enemy comes back there) and
  // the spawn-point group of the area it draws from (null: none).
  // A new point forgets the look-at: until one is given the enemy keeps its
  // facing when placed there.
  void setOwnSpawnPoint(const ovn::math::Vector4& point, float scatter) {
    ownSpawnPoint_ = point;
    ownSpawnLookAt_ = point;
    ownSpawnScatter_ = scatter;
  }
  // The point the enemy faces once placed at its own spawn point.
  void setOwnSpawnLookAt(const ovn::math::Vector4& point) { ownSpawnLookAt_ = point; }
  void setSpawnPointGroup(const ovn::SimpleVector<SpawnPointEntry>* group) { spawnPointGroup_ = group; }
  bool spawnsAtUnit() const { return spawnAtUnit_; }
  void setSpawnAtUnit(bool on) { spawnAtUnit_ = on; }
  // Prepares the next spawn from the enemy's unit (territoryRules: the
  // territory's rules apply; first: the enemy's first preparation): the
  // respawn gate, admission, name, camp, placement, hit points, and the
  // spawn itself or the wait for the unit. A refusal ends in leaveUnit(true).
  virtual void prepareSpawn(bool territoryRules, bool first);
  // Brings a set-up enemy into play at position (face: towards the player,
  // else the rotation plus a random yaw); nothing before its set-up is done.
  void spawn(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, float value, bool face);
  void spawnAtUnit(float value);
  void spawnInUnit(float value);
  // A point of the spawn-point group (or point itself) put on the ground;
  // with scatter > 0 moved at random unless a wall is in the way.
  void chooseSpawnPoint(ovn::math::Vector4& point, float scatter);
  // Places the enemy at its own spawn point, scattered inside a unit of
  // several members, in the area that holds the point and on its ground
  // (kind 605 keeps the height), facing its own look-at point.
  void placeAtSpawnPoint();
  // The difficulty database's class word of the enemy (always 0x8; 0x4 on
  // the player's team, 0x2 with the column-27 flag, 0x20 for kind 505 at
  // level 300 or 301, 0x10 for a boss, with 0x80 or 0x400 for kind 701 at
  // level 100 or 101), into out; returns out.
  std::uint16_t& difficultyClassFlags(std::uint16_t& out) const;
  // The model's two colour sets from the minion row of the kind and the
  // unit's level; nothing without a unit.
  void applyMinionColours();
  // Back to the unspawned state (every spawn runs it).
  void reset() override;
  // Online, the member of a unit bound to a territory sector takes the
  // network index of the sector's special character (this machine's member
  // as its owner), joins the sync, follows the network controller on every
  // machine but the host and is registered in the online enemy table;
  // nothing for any other enemy or offline.
  void joinMatch();
  // Defeat by reason (a name id): drops, residue, cues, effects, messages
  // and counters, then out of play and back to the pool or kept by a unit
  // that keeps its defeated members.
  virtual void defeat(std::uint32_t reasonId, bool effect);
  // The defeat's death effect at the enemy's position (the queen's and the
  // gate keeper's own kinds; the event kinds while the enemy manager plays
  // event effects), played by the enemy manager when it exists. Online, an
  // enemy driven here with a network index sends it to the other members
  // as one-time packet 5, unless it plays for a peer's packet.
  virtual void playDeathEffect(bool forPeer);
  // Defeat without drops, effects or messages.
  void vanish() override;
  // Leaves the battle unit and play; with pool the enemy manager may keep
  // it in its kind's free list, else (or when it does not) the actor
  // manager removes it. A stay-in-place enemy stays, paused.
  virtual void leaveUnit(bool pool);
  static void setItemDrops(const ItemDrops* drops);

  // The minion level; with the kind it keys the minion parameter row.
  std::int32_t getLevel() const { return level_; }
  void setLevel(std::int32_t level) { level_ = level; }
  // The id of the battle unit the enemy is placed for; -1 for none.
  std::int32_t getUnitNumber() const { return unitNumber_; }
  void setUnitNumber(std::int32_t number) { unitNumber_ = number; }
  // The kind the factory stores over the class's own, with its kind flags
  // as a kind's constructor applies them.
  void setCharaKind(std::int32_t kind) {
    charaId_ = kind;
    applyKindFlags();
  }
  // The name a spawned enemy takes: unitName when given (a unit bound to a
  // territory sector), else "u<unit>_<character name>_<serial>", cut to
  // fit the buffer.
  static constexpr std::size_t kSpawnNameCapacity = 30;
  static void formatSpawnName(char (&out)[kSpawnNameCapacity], const char* unitName, std::int32_t unitNumber,
                              std::int32_t kind, std::uint32_t serial);
  // Takes that name (its unit's number, -1 without a unit).
  void applySpawnName(const char* unitName);

  // The end of a defeat, with the reason's name id.
  virtual void completeDeath(std::uint32_t /*reasonId*/, std::int32_t /*value*/) {}

  std::uint8_t getStateByte() const { return stateByte_; }
  void setStateByte(std::uint8_t bits) { stateByte_ = bits; }
  bool hidesRuntimeEffects() const { return (stateByte_ & kHideRuntimeEffects) != 0; }
  std::int32_t getTargetPriority() const { return targetPriority_; }
  void setTargetPriority(std::int32_t priority) { targetPriority_ = priority; }

  // The enemy's motion-command file (null or "" for none), before its
  // set-up; its name id is the id the enemy manager keeps the file under.
  void setMotionCommandFile(const char* fileName);
  std::uint32_t getMotionCommandFileId() const { return motionCommandFileId_; }

  // The set-up's motion-command stages: a file was named; the enemy manager
  // is asked for it and the runtime is created; the set-up waits until the
  // file has loaded (or failed). The state registration binds it.
  bool needsMotionCommand() const override { return motionCommandFileId_ != 0; }
  // The runtime is made by the set-up's first step.
  void createMotionCommand() override {}
  bool isMotionCommandLoading() const override;

  // The enemy's own situation bits for the damage rate tables: 0x8, 0x4 on
  // the player's team; kind 505 in states 300 and 301 0x20; the boss (701)
  // 0x10, with 0x80 in state 100 or 0x400 in state 101. No state flag adds
  // 0x2, and no mark is added.
  void situationBits(std::uint16_t& out) const;
  void getDamageFacts(DamageFacts& out) const override {
    ActorSimpleModel::getDamageFacts(out);
    situationBits(out.situationBits);
  }

  MessageSpawn& messageSpawn() { return messageSpawn_; }
  const MessageSpawn& messageSpawn() const { return messageSpawn_; }

  // ---- Ground (what the enemy's move collision reads) ----
  // The placement record the enemy was placed by; none until given. A
  // unit's member takes its unit's as its spawn is prepared: the unit's
  // status bits (bit 6 keeps the first landing height) and option bits
  // (bit 7, an ally's damage group), its minion type as the kind, its home
  // and radius, and its area's map.
  static EnemyPlacement placementOf(const EnemyUnitBase& unit);
  void setPlacement(const EnemyPlacement& placement) {
    placement_ = placement;
    hasPlacement_ = true;
  }
  const EnemyPlacement* groundPlacement() const override { return hasPlacement_ ? &placement_ : nullptr; }
  // Horizontally within factor x home radius + 0.1 of home (kind 505 also
  // within 0.3 vertically); false without a placement.
  bool isWithinHome(float factor) const override;
  // The floor map of the placement's map part (the area loader's map
  // resource of that id, active and with a height map).
  bool floorHeightAt(const ovn::math::Vector4& point, float& height) const override;
  // The gadget manager's raised-ground point when active and of the
  // enemy's group; fromGadgets: the last active gadget of type 2 and data
  // kind 4 in the enemy's gadget group. -1 when none.
  float raisedGroundDistance(const ovn::math::Vector4& point, bool fromGadgets) const override;
  float baseFloor() const override { return baseFloor_; }
  void setBaseFloor(float height) override { baseFloor_ = height; }
  void setHomeOffset(const ovn::math::Vector4& offset) override { homeOffset_ = offset; }
  void addEnemyFlags(std::int32_t word, std::uint32_t bits) override;

  // Name id of the enemy's group (its area's gadget group).
  std::uint32_t group_ = 0;
  // The first landing's height + 0.2, kept from then on.
  float baseFloor_ = 0.0f;
  // Where the enemy stood off home when it first bumped a wall there.
  ovn::math::Vector4 homeOffset_;
  // The hit lock byte hit resolution reads.
  std::uint8_t hitLock_ = 0;

protected:
  // A lock-on part of that name (none for null or ""), also a lock-on point
  // of the part list.
  void createLockonPart(const char* name);

  std::uint8_t stateByte_ = 0;
  std::uint8_t shownAtFreeze_ = 0;
  std::int32_t targetPriority_ = 0;
  EnemyUnitBase* unit_ = nullptr;
  ovn::WeakHandle target_;
  ovn::math::Vector4 formationOffset_;
  ovn::math::Vector4 turnTarget_;
  ovn::math::Vector4 homePosition_;
  std::uint32_t controlFlags_ = 0;
  std::uint32_t behaviourFlags_ = 0;
  std::int32_t relaxCount_ = 0;
  std::int32_t attackCount_ = 0;
  std::int32_t routeOption_ = 0;
  bool routeRequested_ = false;
  bool unitLeader_ = false;
  bool shieldOn_ = false;
  bool phaseFlag_ = false;
  std::int32_t guardPhase_ = 0;
  float guardPhaseTimer_ = 0.0f;
  float guardTimer_ = 0.0f;
  std::int32_t guardHitCount_ = 0;
  float guardDamageSum_ = 0.0f;
  float guardCounterTimer_ = 0.0f;
  std::int32_t variant_ = 0;
  std::int32_t movePhase_ = 0;
  std::int32_t modelUpdateMode_ = 0;
  std::int32_t modelValues_[2] = {};
  float modelSetting_ = 0.0f;
  float recoverGauge_ = 0.0f;
  ovn::SimpleVector<ovn::WeakHandle> children_;
  bool viewOption_ = true;
  bool collisionEnabled_ = true;
  float fadeValue_ = 1.0f;
  float moveSpeed_ = 0.0f;
  float runDistance_ = 5.0f;
  float walkDistance_ = 3.0f;
  float respawnDelay_ = 0.0f;
  std::int32_t level_ = 0;
  std::int32_t unitNumber_ = -1;
  // Owned commands (allocated under "Actor_EnemyBase::createAttackCommand").
  ovn::SimpleVector<AttackCommand*> groundAttackCommands_;
  ovn::SimpleVector<AttackCommand*> flyAttackCommands_;
  // The current attack.
  std::uint32_t currentAttackId_ = 0;
  std::uint32_t lastAttackId_ = 0;
  AttackPair currentAttackRange_;
  AttackPair currentAttackDelay_;
  ovn::SimpleVector<std::int32_t> lookTargetMotions_;
  float lookTargetRotRate_ = 0.0f;
  AttackCommandKind currentAttackKind_ = kAttackPlain;
  ovn::SimpleVector<AttackFlagParam> attackFlagParams_;
  ovn::SimpleVector<AttackIntParam> attackIntParams_;
  ovn::SimpleVector<AttackFloatParam> attackFloatParams_;
  std::uint8_t hitThisFrame_ = 0;
  std::int32_t stuckCounter_ = 0;
  std::uint8_t pathSearchDone_ = 0;
  std::int32_t pathIndex_ = 0;
  // Where and facing which way the enemy last spawned: the stop-angle
  // limits of its attack commands are measured from there.
  ovn::math::Vector4 spawnPosition_;
  float spawnYaw_ = 0.0f;

  // Set-up and minion parameters.
  std::uint32_t enemySetupStep_ = 0;
  EnemyLifePhase previousLifePhase_ = kLifeNormal;
  EnemyLifePhase lifePhase_ = kLifeNormal;
  float unitWalkSpeed_ = 0.0f;
  float runSpeed_ = 0.0f;
  float kindParamA_ = 0.0f;
  float kindParamB_ = 0.0f;
  float turnSpeed_ = 0.0f;  // radians per second
  float spawnValue_ = 0.0f;
  float knockbackScale_ = 0.0f;
  float paramColumn21_ = 0.0f;
  float paramColumn22_ = 0.0f;
  float paramColumn23_ = 0.0f;
  std::int32_t memberIndex_ = -1;
  std::int32_t memberTag_ = 0;
  char unitText1_[kUnitTextCapacity] = {};
  char unitText2_[kUnitTextCapacity] = {};
  std::int32_t formationSlot_ = -1;
  std::int32_t controllerValue_ = 0;
  EnemyCharaStatus status_{nullptr};
  std::int32_t paramColumn17_ = 0;
  std::uint8_t regenEnabled_ = 0;
  float regenTimer_ = 0.0f;
  float regenDelay_ = 0.0f;
  float regenRate_ = 0.0f;
  float counterWindowTimer_ = 0.0f;
  float counterDamage_ = 0.0f;
  float counterWindow_ = 0.0f;
  float counterRatio_ = 0.0f;
  float counterTimer_ = 0.0f;
  float noFlinchPushSpeed_ = 0.0f;
  float walkSpeed_ = 0.0f;
  float baseWalkSpeed_ = 0.0f;
  float hitWalkSpeed_ = 0.0f;
  // The squared horizontal camera distance from which the far model is
  // shown; -1 (never) until set.
  float nearCameraDistanceSq_ = -1.0f;
  std::int32_t groupBehaviour_ = 0;
  std::uint32_t lifeFlags_ = 0;
  ovn::math::Vector4 ownSpawnPoint_;
  ovn::math::Vector4 ownSpawnLookAt_;
  const ovn::SimpleVector<SpawnPointEntry>* spawnPointGroup_ = nullptr;
  bool spawnAtUnit_ = false;
  float areaCheckTimer_ = 0.0f;
  float defeatedTime_ = 0.0f;
  // The player has stood inside the enemy for overlapTimer_ seconds;
  // overlapLimit_ is the squared distance that counts as inside (0 until
  // first computed).
  float overlapTimer_ = 0.0f;
  float overlapLimit_ = 0.0f;
  std::int32_t formationRequest_ = 0;
  // A formation request runs its passes: 2 in the animation pass, then 3
  // in the execute (chooseFormationSlot with formationMode_).
  std::int32_t formationMode_ = 0;
  std::uint32_t updateFlags_ = kUpdateFlagsAtStart;
  float ownSpawnScatter_ = -1.0f;
  std::int32_t modelVariantOverride_ = -1;
  std::uint16_t difficultyClassFlags_ = 0;
  bool setupLimited_ = false;
  bool setupMissed_ = false;
  bool noMotionCommands_ = true;
  std::int32_t lastAttackerId_ = 0;
  // The hit reaction's marks.
  std::uint8_t hitMarks_ = 0;
  // The held reaction shot and the frame's knock displacement and tilt,
  // which the movement applies and clears.
  bool hasAttachedShot_ = false;
  ovn::WeakHandle attachedShot_;
  ovn::math::Vector4 knockDisplacement_;
  ovn::math::Vector4 tiltVector_;
  // Name ids of the damage- and move-collision data (0: none named).
  std::uint32_t damageCollisionId_ = 0;
  std::uint32_t moveCollisionId_ = 0;
  // The resident effect containers the row asked for, released with the
  // enemy.
  ovn::SimpleVector<std::uint32_t> effectSetIds_;
  StatusEffectBlock* statusEffects_ = nullptr;
  // Each an owned buffer of kLockonPartNameCapacity characters.
  ovn::SimpleVector<char*> lockonPartNames_;
  ovn::SimpleVector<DownPosition> downPositions_;
  // The body collisions createBodyCollisions makes (none for a zero capsule).
  CharaMoveCollision* moveCollision_ = nullptr;
  CharaDamageCollision* damageCollision_ = nullptr;
  std::uint8_t frameDamageSeen_ = 0;
  float frameDamageTotal_ = 0.0f;
  float culledTime_ = 0.0f;
  std::int32_t updateInterval_ = 0;
  std::uint8_t fadeOut_ = 0;
  std::uint8_t fadeEnabled_ = 1;
  std::uint8_t visible_ = 1;
  MotionMove motionMove_;
  float effectCooldown_ = 0.0f;
  float warpTimer_ = 0.0f;
  ovn::math::Vector4 knockOrigin_;
  // The separation pass's push count and its two pushes.
  std::int32_t pushCount_ = 0;
  ovn::math::Vector4 spacingPush_;
  ovn::math::Vector4 overlapPush_;
  // Where the enemy heads instead of home while the move override holds.
  ovn::math::Vector4 moveOverridePoint_;
  std::uint8_t executed_ = 0;
  // The target-point cache.
  const ActorBase* cachedTargetActor_ = nullptr;
  ovn::math::Vector4 cachedTargetPoint_;
  // What every kind's state registration starts with: the framework's
  // states, the minion parameters, the motion-command set bound to the
  // runtime, the body collisions and the status-effect block.
  void prepareRegistration();

private:
  // The row's motion-command set to the runtime: a JSON set's lists, or a
  // pooled set's id. Nothing without a set or a runtime.
  void bindMotionCommandSet();
  // The defeated enemy's drops at its position.
  void dropItems(const ovn::math::Vector4& at);
  // Set-up step 0: the row's model and motion-command set, the movement
  // target and the runtime; step 1 waits while isSetupDataLoading.
  void runSetupStart(EnemyManager* enemies);
  bool isSetupDataLoading(const EnemyManager* enemies) const;
  static constexpr std::int32_t kFileNameCapacity = 64;
  char motionCommandFile_[kFileNameCapacity] = {};
  std::uint32_t motionCommandFileId_ = 0;
  EnemyPlacement placement_;
  bool hasPlacement_ = false;
  MessageSpawn messageSpawn_;
  // The enemy manager's additions of this enemy to its list less its
  // removals that found it: never fewer than the times the list holds it.
  friend class EnemyManager;
  std::uint32_t listings_ = 0;
};

}  // namespace vask
