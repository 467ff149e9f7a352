#pragma once
// ActorMajor: the fighting character, a model actor that takes hits. The
// heroes, the enemy base, the master actors and the home-base NPC derive
// from it. It adds hit-stop with its shake, knock-back decay, the camera
// occlusion test, the list of actors its attacks caught, route steering for
// AI controllers, the float spin, the timed effect and the attack set.
//
// Hit-stop protocol: damage code calls startHitStop (d > 0). A request
// while none runs sets flags2 kHitStopRequest; postUpdate turns it into a
// running hit-stop (kHitStopRunning and kAnimationFrozen). A request while
// one runs only prolongs it. updateBody counts it down and shakes the actor
// sideways (along the camera's right axis) while kHitStopShake is set.
//
// Installed from above (null removes): the enemy manager's tuning record
// (knock-back deceleration, spin parameters) and the area manager's route
// search. Without the record the knock-back does not decay and the spin
// keeps its speed; without the search the route goes straight at the goal.
//
// Damage helpers (actor_major_damage.cpp): the damage state of a damage
// kind, the reaction yaw, knock-back scaling, the hit spark, the timed
// status effects of the character status (entries 1 to 11, shown by added
// effects of kinds 10 to 20), protection from lethal hits and the area
// effects of field shots. Installed from above (null removes): the damage-
// reaction rows, the field shots near an actor and the creator of the
// shared fake float-damage state; without them reactions have no row (yaw
// 0, no axis scale), no area effect applies and no such state is made.
//
// HP bar (actor_major_hp_bar.cpp): resetHpBar makes or refreshes the bar
// widget (a child task) from the two text keys; every frame
// updateLockOnMarker shows the marker on the player's lock-on target and
// refreshHpBar decides which parts show, with the job text or icon the
// actor manager's tag tables give.
//
// The model slots do not look at a target, and the enemy manager offers
// no nearest enemy to the major actor.
//
// Threads: the task tree's thread; updateMotionCommand runs in the actor
// manager's animation pass like the model actor's animate.

#include <cstdint>
#include <vector>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/damage_record.h"
#include "game/chara/damage/hit_info.h"

namespace ovn {
class SimpleStringWide;
}

namespace vask {


// The route state the area manager's route search fills.
struct RouteRecord {
  std::int64_t key = -1;
  std::int32_t index = -1;
  ovn::math::Vector4 wayPoint;
  float arrivalRadiusSq = -1.0f;
  std::uint8_t active = 0;
  std::uint8_t jumpEdge = 0;
  float value = 2.5f;
};

// The enemy manager's parameters the major actors read.
struct MajorActorTuning {
  float knockBackDeceleration = 0.0f;  // units per second squared
  float spinSpeed = 0.0f;              // degrees per second
  float spinRange = 0.0f;              // degrees
  float spinDuration = 0.0f;           // seconds
  float spinDeceleration = 0.0f;       // degrees per second squared
};

class MdlEnemyHP;

class ActorMajor : public ActorSimpleModel {
public:
  // Bits of flags2.
  static constexpr std::uint32_t kOcclusionTest = 0x400;
  static constexpr std::uint32_t kOccluding = 0x800;
  static constexpr std::uint32_t kHitStopRequest = 0x10000;
  static constexpr std::uint32_t kHitStopRunning = 0x20000;
  static constexpr std::uint32_t kEffectTimerRunning = 0x40000;
  static constexpr std::uint32_t kHitStopShake = 0x80000;
  static constexpr std::uint32_t kPlacementB = 0x100000;
  static constexpr std::uint32_t kPlacementBPending = 0x200000;
  static constexpr std::uint32_t kPlacementA = 0x400000;
  static constexpr std::uint32_t kNamedUnitA = 0x1000000;
  static constexpr std::uint32_t kSpawnUnit = 0x2000000;
  static constexpr std::uint32_t kNamedUnitB = 0x4000000;
  static constexpr std::uint32_t kPlantedBomb = 0x20000000;
  static constexpr std::uint32_t kBoss = 0x40000000;
  // Bits of flags3.
  static constexpr std::uint32_t kLodModel = 0x2;
  static constexpr std::uint32_t kActionFlagsSet = 0x4;
  static constexpr std::uint32_t kReportMarker = 0x20;
  static constexpr float kFar = 3.4028235e38f;

  // The route search: out := the next way-point towards goal; the route
  // record is filled. Answers false when the area has no way-point graph.
  using RouteSearch = bool (*)(std::int32_t areaId, RouteRecord& route, const ovn::math::Vector4& position,
                               const ovn::math::Vector4& goal, bool jumpEdges, ovn::math::Vector4& out);
  static void setRouteSearch(RouteSearch search);
  // The values as they stand now (the enemy manager installs its source
  // while it exists; null removes it).
  using TuningSource = MajorActorTuning (*)();
  static void setTuningSource(TuningSource source);
  // The installed source's values, or zeros without one.
  static MajorActorTuning getTuning();

  // The damage-reaction data's answers for the helpers.
  struct DamageReactionSource {
    // The row of reactionId: its yaw offset and cone (radians); false
    // without a row.
    bool (*findRow)(std::int32_t reactionId, float& yawOffset, float& cone);
    // The per-axis knock-back scale for actor, starting from (1, 1, 1);
    // false when none applies.
    bool (*axisScale)(const ActorMajor& actor, ovn::math::Vector4& scale);
  };
  static void setDamageReactionSource(const DamageReactionSource* source);
  // A field shot whose radius reaches an actor, with its hero record's
  // values resolved.
  struct FieldShotEntry {
    std::int32_t team = 0;
    std::uint8_t priority = 0;
    std::uint8_t effectKind = 0;  // 3 slow, 4 damage, 5 heal, 6 clear the shot's value
    float percent = 0.0f;
    std::uint8_t active = 0;
    std::int32_t value = 0;
    ovn::WeakHandle shot;
  };
  struct FieldShotSource {
    // Appends the field shots within horizontal reach of actor.
    void (*collect)(const ActorMajor& actor, ovn::SimpleVector<FieldShotEntry>& out);
    // The shot's value := 0.
    void (*clearValue)(const ovn::WeakHandle& shot);
  };
  static void setFieldShotSource(const FieldShotSource* source);
  // Makes the shared fake float-damage state (id 29) for owner.
  using StateCreator = StateBase* (*)(ActorMajor* owner, std::uint32_t id);
  static void setFakeFloatDamageCreator(StateCreator creator);
  static constexpr std::uint32_t kStateFakeFloatDamage = 29;

  ActorMajor(ovn::TaskBase* parent, const char* name, std::int32_t team, std::int32_t category,
             std::uint32_t modelFlags, const char* modelFilePath);
  ~ActorMajor() override;

  // ---- Replaced operations ---------------------------------------------------------------------
  std::int32_t getType() const override { return 4; }
  void setArmorLevel(std::int32_t level) override { armorLevel_ = level; }
  std::int32_t getArmorLevel() const override { return armorLevel_ > stateArmorLevel_ ? armorLevel_ : stateArmorLevel_; }
  // The attack and defence base values.
  float attackPower() const override { return attackBase_; }
  std::int32_t defenceValue() const override { return defenceBase_; }
  void setAttackBase(float value) { attackBase_ = value; }
  float getAttackBase() const { return attackBase_; }
  void setDefenceBase(std::int32_t value) { defenceBase_ = value; }
  std::int32_t getDefenceBase() const { return defenceBase_; }
  bool isBoss() const override { return (flags2_ & kBoss) != 0; }
  bool isNamedUnit() const override { return (flags2_ & (kNamedUnitA | kNamedUnitB)) != 0; }
  void reset() override;
  void resetAll() override;
  void updateBody(float dt) override;
  void postUpdate(float dt) override;
  void updateModel(float dt) override;
  // The distance probe, then the model actor's runtime step.
  void updateMotionCommand(float dt) override;
  void catchActor(ActorBase* victim, std::int32_t attackId) override;
  void releaseCaughtActor(ActorBase* victim) override;
  void setCatcherTransform(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation,
                           bool live) override;
  ovn::math::Vector4 getCatcherPosition() const override { return catcherPosition_; }
  ovn::math::Vector4 getCatcherRotation() const override { return catcherRotation_; }
  bool isCaught() const override { return caught_ != 0; }
  void updateCaughtActors() override;
  // The shared fake float-damage state (id 29); subclasses call it, the
  // masters do not.
  void registerStates() override;

  // ---- Own virtual operations -------------------------------------------------------------------
  virtual void setupParts() {}
  // Shares its name with the task's own query, which it hides for every
  // caller holding a major actor (heroes test themselves with it): the
  // default is therefore the task's suspend flag, not a constant.
  virtual bool isSuspended() const { return ovn::TaskBase::isSuspended(); }
  virtual void setSuspended(bool /*on*/) {}
  // The damage states divide the knock-back velocity by it.
  virtual float getWeight() const { return 1.0f; }
  virtual void setStateArmorLevel(std::int32_t level) { stateArmorLevel_ = level; }
  virtual void setPoseVariant(std::int32_t variant) { poseVariant_ = variant; }
  virtual std::int32_t getPoseVariant() const { return poseVariant_; }
  virtual float getFloatGravity() const { return 9.8f; }
  virtual float getComboGravity() const { return 9.8f; }
  virtual float getFallGravity() const { return 9.8f; }
  virtual void setPadSense(float /*a*/, float /*b*/) {}
  virtual void setUnitIndex(std::int32_t index, std::uint8_t flag) {
    unitIndex_ = index;
    unitFlag_ = flag;
  }
  virtual std::uint32_t getActionFlags(std::uint32_t& out) const {
    out = actionFlags_;
    return actionFlags_;
  }
  // The subclasses reduce their hit points here; 1.
  virtual std::int32_t applyHitDamage(const HitInfo& /*hit*/, std::uint32_t /*flags*/, float /*amount*/) { return 1; }
  virtual void getAimPoint(ovn::math::Vector4& out, std::int32_t /*index*/) const { out = position_; }
  // Called by the float-type damage states and the hero update.
  virtual void hook300() {}
  virtual void onFloatDamageStart() {}
  virtual void onFloatDamageEnd() {}
  virtual void hook303() {}
  // Entering and leaving the damage states, the damage flag they hold
  // while they run, and a dead character's landing.
  virtual void onDamageStateEnter() {}
  virtual void onDamageStateExit(std::uint32_t /*nextId*/) {}
  virtual void setDamageFlag() {}
  virtual void clearDamageFlag() {}
  virtual void onDeadLanding() {}
  // The factor of the ground slide's deceleration (enemies have their own).
  virtual float getSlideFactor() const { return 1.0f; }
  // The downward pull of the damage states.
  virtual float getDamageGravity() const { return 9.8f; }
  virtual void countHit(std::uint32_t /*flags*/) {}
  // The hero answers these from its lock-on component; without one they
  // answer none.
  virtual bool hasLockOnTarget() const { return false; }
  virtual bool isLockOnActive() const { return false; }
  virtual bool isLockOnSoftOnly() const { return false; }
  virtual ActorBase* getLockOnTarget() const { return nullptr; }
  // A static empty list without a component.
  virtual const std::vector<ActorBase*>& getLockOnCandidates() const;
  virtual bool isLocked() const { return false; }
  // out := a copy of the locked target's handle (empty without one).
  virtual void copyLockOnTarget(ovn::WeakHandle& out) const { out.release(); }
  virtual ovn::math::Vector4 getLockPosition() const { return ovn::math::Vector4{}; }
  virtual std::int32_t getLockOnPoint() const { return 0; }
  virtual void* hook315() { return nullptr; }
  virtual void* hook316() { return nullptr; }
  virtual void hook317() {}
  virtual bool resistsHit(std::int32_t /*level*/) const { return false; }
  // The guard test of a hit from attacker whose damage the guard may
  // change: true when the hit is absorbed. The classes that guard answer;
  // no other actor absorbs a hit.
  virtual bool absorbsHit(const ActorBase* /*attacker*/, float& /*damage*/) { return false; }
  virtual float getExtraAttackBonus() const { return 0.0f; }
  // Pushes the character away from center: speed (units per second) falls
  // by deceleration per second while it stands within rangeSq (squared;
  // 0 or less: any distance). The heroes move; other characters ignore it.
  virtual void startBlast(const ovn::math::Vector4& /*center*/, float /*speed*/, float /*deceleration*/,
                          float /*rangeSq*/) {}
  // A bomb the player's bomb ability planted on the character, with its
  // two values: a defeated enemy launches it as it dies.
  void plantBomb(float valueA, float valueB) {
    flags2_ |= kPlantedBomb;
    bombValueA_ = valueA;
    bombValueB_ = valueB;
  }
  bool carriesPlantedBomb() const { return (flags2_ & kPlantedBomb) != 0; }
  float getBombValueA() const { return bombValueA_; }
  float getBombValueB() const { return bombValueB_; }
  void clearPlantedBomb() {
    flags2_ &= ~kPlantedBomb;
    bombValueA_ = bombValueB_ = 0.0f;
  }
  // The HP bar (actor_major_hp_bar.cpp). resetHpBar builds the texts and
  // creates, replaces or updates the widget (heroes pass 1 on the player's
  // team, else 4; enemies their spawn value).
  virtual void resetHpBar(std::int32_t gaugeType);
  // Bits 1, 2 and 4 of the widget together; nothing without one.
  virtual void setHpBarVisible(bool visible);
  virtual void updateLockOnMarker();
  // The display rule, every frame; tick in the frames of the distance probe.
  virtual void refreshHpBar(float dt, bool tick);

  bool isMarkerSuppressed() const override;
  // Places a gauge other than the actor's own bar (a boss part's) at
  // position and shows value of maximum hit points; a maximum of 0 or less
  // only moves it.
  static void updateHpGauge(MdlEnemyHP& gauge, const ovn::math::Vector4& position, float value, float maximum);
  MdlEnemyHP* getHpBar() const { return hpBar_; }
  bool isHpBarAreaOnly() const { return hpBarAreaOnly_; }
  // The status-mark byte of the widget; nothing without one.
  void setHpBarStatusMark(std::uint8_t mark);
  // The two text keys (cut to 63 characters); empty ones look nothing up.
  void setJobTextKey(const char* key);
  void setHpBarTextKey(const char* key);
  const char* getJobTextKey() const { return jobTextKey_; }
  std::int32_t getLastJobIcon() const { return lastJobIcon_; }

  // ---- Operations used by other parts ---------------------------------------------------------
  // The unit flag, only when asked with the stored, non-negative index.
  std::uint8_t getUnitFlag(std::int32_t index) const { return index >= 0 && index == unitIndex_ ? unitFlag_ : 0; }
  std::int32_t getUnitIndex() const { return unitIndex_; }
  // The spawn pair: two 32-bit values packed in 64 bits (the first in the
  // low word) that an enemy is made with and that its placement replaces.
  void setSpawnPair(std::uint64_t pair) { spawnPair_ = pair; }
  std::uint64_t getSpawnPair() const { return spawnPair_; }
  // Starts (or, while one runs, prolongs) a hit-stop of seconds (> 0).
  void startHitStop(float seconds);
  float getHitStopTime() const { return hitStopTime_; }
  // Runs the timed effect (flags2 kEffectTimerRunning) for seconds.
  void startEffectTimer(float seconds);
  float getEffectTimer() const { return effectTimer_; }
  // ORs the keyword's attack-attribute bit into the action flags (flags3
  // kActionFlagsSet); true.
  bool setActionFlag(std::uint32_t keywordNameId);
  void clearActionFlags();
  // Route steering for AI controllers: out := the way-point to head for.
  void steerToGoal(ovn::math::Vector4& out, const ovn::math::Vector4& goal, float dt);
  // The same allowing jump edges; jumpEdge tells whether out is across one.
  void steerToGoalWithJump(ovn::math::Vector4& out, bool& jumpEdge, const ovn::math::Vector4& goal, float dt);
  // Set while the last route search of the steering found no way to the
  // goal (the steering then heads straight for it).
  bool isPathStepBlocked() const { return pathStepBlocked_ != 0; }
  // Set (to 1) by the character's own hit handling when one of its attacks
  // landed on the target its deciding controller is after.
  void markLandedHit() { landedHitMark_ = 1; }
  bool hasLandedHit() const { return landedHitMark_ != 0; }
  // The float spin about the roll.
  void startSpin();
  void stepSpin(float dt);
  // The bonus attack starts and shots add to their sizes: the
  // status-effect block's bonus plus the extra bonus, capped by the hero
  // table's cap for offline or online play (2 without the table), never
  // below 0.
  float getAttackBonus() const;
  // Lowers damage so that the hit leaves one hit point, when the actor is
  // protected from attacker: never online, without an attacker or against
  // the player's character; enemies only as named units and not against the
  // player's team; others only as heroes without the player flag, and not
  // against the player's team from another area. True when lowered.
  bool protectFromLethalDamage(const ActorBase* attacker, float& damage);
  float randomYawOffset() const;
  float randomSpeedFactor() const;
  // Hand a spawn request's AI level and start-in-place value to the hero AI
  // controller (kind 2); nothing when the actor has none.
  void applyAiLevel(std::int32_t level);
  void applyStartInPlace(std::int32_t value);
  // The model's node groups: "SET_LOD" on and "SET_NOMAL" off while flags3
  // bit 1 is set, the reverse otherwise.
  void setLodModel();
  // A hit of kind and damage from this actor: at offset turned by the yaw
  // and added to the position (absolute: at offset). To target's onDamage,
  // unless its action mode is 1; without target to this actor's own,
  // without attacker.
  void inflictDamage(ActorBase* target, std::int32_t kind, float damage, const ovn::math::Vector4& offset,
                     bool absolute);

  // ---- Damage and status helpers (actor_major_damage.cpp) -------------------------------------
  // damageKind and damageValue (and the record's kind and sub-kind) := kind
  // and value, then the kind's damage state, forced (22, the class's own,
  // for 0, 12 and unknown kinds); kind 2 first switches the move
  // collision's gravity on. A state the class did not register sends the
  // actor back to neutral with one notice (it would run no state at all).
  void startDamageReaction(std::int32_t kind, std::int32_t value, const HitInfo* hit);
  // While startDamageReaction enters the iron maiden state (kind 9): its
  // hit, for the state's enter; null otherwise.
  const HitInfo* enteringHit() const { return enteringHit_; }
  static std::uint32_t damageStateOf(std::int32_t kind);
  // The yaw the damage state turns the actor to.
  float computeReactionYaw(const HitInfo& hit, std::int32_t reactionId) const;
  // The same from a reaction's yaw offset and spread (radians).
  float knockYaw(const HitInfo& hit, float yawOffset, float cone) const;
  // Scales vector by randomSpeedFactor (when longer than 0.001), then, alive
  // and with applyTable, by the reaction data's axis scale.
  void scaleKnockBack(ovn::math::Vector4& vector, bool applyTable) const;
  // The hit spark at the actor's position and rotation, or at position.
  void spawnHitEffect(const HitInfo& hit, std::uint32_t hitFlags);
  void spawnHitEffectAt(const HitInfo& hit, std::uint32_t hitFlags, const ovn::math::Vector4& position,
                        const ovn::math::Vector4& rotation);
  // Starts status effect kind (1 to 11) for duration, ending the effects
  // it excludes; true when a kind 2 or 5 to 10 started (or kind 2 runs).
  // The hits of heroes and enemies give it their ailment (HitAilment: the
  // strength is the duration); true holds the struck character (reaction
  // kind 11).
  bool applyStatusEffect(std::int32_t kind, float duration, float interval, float amount);
  void endStatusEffect(std::int32_t kind, bool force);
  void clearStatusEffects();
  void holdStatusEffects(bool held);
  // Ends the running effects 2 and 5 to 10.
  void endEffectsOnHit();
  // The added effects of kinds 10 to 20 follow the running entries 1 to 11.
  void syncStatusEffectVisuals();
  // Time factor 1, then the strongest field shot's effect on the actor.
  void applyAreaEffects();
  // The added-effect registry's entries of any actor (nothing, false or 0
  // without the registry): count is the entry flags, value the key (0 on
  // an add takes a new one); gadgets call them for the player too.
  static bool hasActorAddEffect(const ActorBase* actor, std::int32_t kind, std::int32_t value);
  static std::int32_t addActorAddEffect(ActorBase* actor, std::int32_t kind, std::int32_t count, const char* name,
                                        std::int32_t value);
  static void removeActorAddEffect(const ActorBase* actor, std::int32_t kind, std::int32_t value, bool immediate);
  std::uint16_t getDamageKind() const { return damageKind_; }
  std::int16_t getDamageValue() const { return damageValue_; }
  float getHitHeight() const { return hitHeight_; }
  std::int16_t getReactionId() const { return reactionId_; }
  std::int16_t getHitKind() const { return hitKind_; }
  std::uint32_t getHitFlags() const { return hitFlags_; }
  // Placements the special-skill formation control hands over.
  void setPendingPlacementA(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  void setPendingPlacementB(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  const ovn::math::Vector4& getPendingPlacementAPosition() const { return placementAPosition_; }

  AttackSet& getAttackSet() { return attackSet_; }
  AttackSet* partsOwnerAttackSet() override { return &attackSet_; }
  // The attack set follows the actor's nodes and hits what its attacks
  // overlapped in the last physics step (the post-update's last step; a
  // hero's model update).
  void stepAttackSet(float dt);
  const CollisionOwnerRef& getAttackOwner() const { return attackOwner_; }
  DamageRecord& getDamageRecord() { return damageRecord_; }
  RouteRecord& getRoute() { return route_; }
  float getRouteTimer() const { return routeTimer_; }
  const ovn::math::Vector4& getShakeOffset() const { return shakeOffset_; }
  ovn::math::Vector4& knockBackVelocity() { return knockBackVelocity_; }
  // The movement the damage states give this frame: added to the position
  // by the model update (not in hit-stop), then cleared.
  ovn::math::Vector4& frameMovement() { return frameMovement_; }
  bool isInHitStop() const { return (flags2_ & kHitStopRunning) != 0; }
  ovn::math::Vector4& extraVelocity() { return extraVelocity_; }
  float getDistanceToPlayerSq() const { return distanceToPlayerSq_; }
  float getSpinSpeed() const { return spinSpeed_; }
  std::uint32_t getCaughtCount() const { return caughtActors_.count(); }
  float getCountdown() const { return countdown_; }
  void setCountdown(float seconds) { countdown_ = seconds; }
  float getMoveSpeed() const { return moveSpeed_; }
  void setMoveSpeed(float speed) { moveSpeed_ = speed; }
  const ovn::math::Vector4& getLastPosition() const { return lastPosition_; }
  std::int32_t getTargetPriority() const { return targetPriority_; }
  void setTargetPriority(std::int32_t priority) { targetPriority_ = priority; }
  bool isInViewRange() const { return inViewRange_ != 0; }
  void setInViewRange(bool on) { inViewRange_ = on ? 1 : 0; }

protected:
  struct CaughtActor {
    ovn::WeakHandle handle;
    // The hit serial of the carrying attack: the victim stays caught while
    // an attack of that serial lives.
    std::int32_t attackId = 0;
  };

  // Removes entry index, keeping the order of the rest.
  void eraseCaught(std::uint32_t index);
  void steer(ovn::math::Vector4& out, bool& jumpEdge, const ovn::math::Vector4& goal, float dt, bool jumps);
  // Update body steps 11 and 12: heroes that report every frame, and named
  // units the player's side should see.
  void reportMarker();

  std::uint16_t damageKind_ = 0;
  std::int16_t damageValue_ = 0;
  float bombValueA_ = 0.0f;
  float bombValueB_ = 0.0f;
  DamageRecord damageRecord_;
  ovn::WeakHandle unitTarget_;
  ovn::math::Vector4 extraVelocity_;
  ovn::math::Vector4 shakeOffset_;
  ovn::math::Vector4 knockBackVelocity_;
  ovn::math::Vector4 frameMovement_;
  const HitInfo* enteringHit_ = nullptr;
  std::int32_t unitIndex_ = -1;
  std::uint64_t spawnPair_ = 0;
  std::uint8_t unitFlag_ = 0;
  std::uint8_t shakeRising_ = 1;
  float shakeValue_ = 0.0f;
  float hitStopTime_ = 0.0f;
  float effectTimer_ = 0.0f;
  std::int32_t armorLevel_ = 0;
  std::int32_t stateArmorLevel_ = 0;
  float attackBase_ = 0.0f;
  std::int32_t defenceBase_ = 0;
  std::int32_t poseVariant_ = 1;
  ovn::math::Vector4 placementAPosition_;
  ovn::math::Vector4 placementARotation_;
  ovn::math::Vector4 placementBPosition_;
  ovn::math::Vector4 placementBRotation_;
  RouteRecord route_;
  std::uint8_t pathStepBlocked_ = 0;
  ovn::math::Vector4 lastPosition_;
  float moveSpeed_ = 0.0f;
  float distanceToPlayerSq_ = kFar;
  float probeTimer_ = 0.0f;
  std::uint8_t inViewRange_ = 0;
  std::int32_t targetPriority_ = 0;
  std::uint8_t modeFlag_ = 0;
  std::uint32_t actionFlags_ = 0;
  float routeTimer_ = 0.0f;
  CollisionOwnerRef attackOwner_;
  AttackSet attackSet_;
  float spinSpeed_ = 0.0f;
  float spinTime_ = 0.0f;
  float spinBaseRoll_ = 0.0f;
  float hitHeight_ = 0.0f;
  std::int16_t reactionId_ = 0;
  std::int16_t hitKind_ = 0;
  std::uint32_t hitFlags_ = 0;
  ovn::math::Vector4 catcherPosition_;
  ovn::math::Vector4 catcherRotation_;
  std::uint8_t caught_ = 0;
  ovn::SimpleVector<CaughtActor> caughtActors_;
  std::uint8_t landedHitMark_ = 0;
  float countdown_ = 0.0f;
  MdlEnemyHP* hpBar_ = nullptr;
  // The bar shows only while the character stands in the player's area.
  bool hpBarAreaOnly_ = false;
  char jobTextKey_[64] = {};
  char hpBarTextKey_[64] = {};
  std::int32_t lastJobIcon_ = -1;

private:
  // Step 8 of the display rule: the job line's text, icon and style.
  void refreshJobLine(MdlEnemyHP& bar);
  // The widget's text of jobTextKey (empty when missing).
  void jobText(ovn::SimpleStringWide& out) const;
};

}  // namespace vask
