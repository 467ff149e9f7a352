#pragma once
// ActorBase: the root of every actor (heroes, the master, enemies, mobs,
// decoys, shots, gadgets, event actors). An actor is a task of the task
// tree; the task system calls its phases every frame and the actor turns
// them into a fixed order: time scale, controller input, state control,
// status, the class's own update, state update, model update, components;
// drawing; network synchronisation at the swap.
//
// The base owns the actor's identity (name, name id, serial, category),
// its transform, its states and controllers, its components, its flag
// words and its self handle, and the plumbing every actor shares: sounds
// and voices at the actor, effects on the actor with their network echo,
// the scene's freeze and slow motion, and the held-actors list.
//
// Handles: the actor manager holds the one strong reference of an actor,
// made when the constructor registers it; everything else keeps weak
// copies of selfHandle. When the manager lets go, onHandleReleased runs
// (by default the task is killed and the tree deletes it three frames
// later). An actor built while no manager exists has no self handle.
//
// Subclasses specialise it through the virtual operations below, kept in
// their slot order. Hooks whose names end in a number belong to the classes
// that override them: their defaults are given here, their arguments and
// roles by those classes (the hooks that no class overrides take no
// arguments).
//
// The actor owns its motion-command runtime (getMotionCommand): the model
// actor steps it; the runtime itself sits above this library and is made by
// the classes that run motion commands.
//
// Frame step 7 runs no per-frame update of the status object.
//
// Threads: constructed, run and destroyed by the task tree (MainThread);
// the draw phase runs on a distribution thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/matrix.h"
#include "engine/core/pose_interpolator.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"
#include "game/actor/actor_component.h"
#include "game/actor/effect_request.h"
#include "game/camera/camera_target_owner.h"
#include "game/camera/camera_unit.h"
#include "game/camera/dead_camera.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/resource/effect_actor.h"
#include "game/stage/game_task.h"

namespace vask {

class AnimatedModel;
class EffectFileContainer;
class ModelObject;
class StateBase;
class StatusEffectBlock;
class TargetPoint;

// A named point on a joint of an actor's model (a lock-on point, a locator):
// whether it is in use, the joint's name id and the point in the joint's
// space.
struct AttachPoint {
  std::uint8_t used = 0;
  std::uint32_t jointHash = 0;
  ovn::math::Vector4 offset;
  // Per-point flags of the fighting characters; their reset clears them.
  // As a lock-on point: flags[0] taken (the point cannot be followed),
  // flags[1] the homing shots' claim count (never below 0).
  std::uint8_t flags[2] = {};
};

class ActorBase : public ovn::TaskBase,
                  public EffectActor,
                  public ControllerOwner,
                  public PlayerActor,
                  public CameraTargetOwner,
                  public DeadCameraActor,
                  public StatusOwner,
                  public StatusEffectOwner {
public:
  // Categories (the actor manager keeps one list per category).
  enum Category : std::int32_t {
    kCategoryNone = 0,
    kCategoryHero = 1,
    kCategoryEnemy = 2,
    kCategoryShot = 3,
    kCategoryDecoy = 4,
    kCategoryGadget = 5,
    kCategoryMob = 6,
    kCategoryMaster = 7,  // the master and the home-base NPC
    kCategoryCache = 8,
  };

  // classBits: each constructor in the chain ORs in its class's bit.
  enum ClassBit : std::uint32_t {
    kClassHero = 0x1,
    kClassEnemy = 0x2,
    kClassShot = 0x4,
    kClassGadget = 0x8,
    // A gadget that takes part in play (GimmickGadgetBase).
    kClassGimmick = 0x10,
    kClassDecoy = 0x100,
    kClassMob = 0x200,
    kClassModel = 0x400,
    kClassMajor = 0x800,
    kClassCharaVariant = 0x1000,
    kClassPadMaster = 0x2000,
    kClassMaster = 0x4000,
    kClassCacheActor = 0x8000,
  };

  // Bits of the flags word that several classes share.
  enum ActorFlag : std::uint32_t {
    // Set by jumps and launching damage states, cleared when the move
    // collision or a landing state puts the actor on the ground.
    kActorAirborne = 0x1,
    kActorInvincible = 0x10,
    kActorDefeated = 0x40,
    kActorActive = 0x80,
    kActorPresent = 0x100,
    kActorControllable = 0x200,  // shown, and controllers read input
    kActorTimedFlag = 0x400,     // cleared when flagTimer runs out
    kActorNoDamage = 0x800,
    kActorUndead = 0x2000,
    kActorSlowExempt = 0x40000,  // not slowed by the scene's slow motion
    kActorNetworkSynced = 0x80000,
    kActorSyncSuppressed = 0x100000,
    kActorInputBlocked = 0x200000,  // the controller's input is cleared every frame
    kActorPlayer = 0x1000000,
    kActorFreezeExempt = 0x4000000,  // runs while the scene is frozen
  };
  // The bits reset clears.
  static constexpr std::uint32_t kResetFlags = kActorInvincible | kActorTimedFlag | kActorSlowExempt | 0x400000 |
                                               0x800000 | kActorFreezeExempt;

  // Bits of stopFlags.
  static constexpr std::uint8_t kStopModelUpdate = 0x1;
  static constexpr std::uint8_t kStopFrozen = 0x2;
  static constexpr std::uint8_t kStopControllers = 0xC;

  // setupStage once the base set-up is done.
  static constexpr std::int32_t kSetupReady = 4;
  static constexpr std::size_t kNameCapacity = 32;
  static constexpr float kDefaultGravity = 9.80665f;

  // The task goes under parent (its delta from its time channel, nothing
  // distributed). The actor manager, when it exists, registers the actor
  // under name (which names it) and gives it its self handle.
  ActorBase(ovn::TaskBase* parent, const char* name, std::int32_t category);
  // Controllers, states, the manager's lists, held actors, camera unit,
  // target, components, self handle, in this order.
  ~ActorBase() override;

  // ---- Identity ------------------------------------------------------------------
  // Copies at most 31 characters and stores their name id.
  void setName(const char* name);
  const char* getName() const { return name_; }
  std::uint32_t getNameHash() const { return nameHash_; }
  std::uint32_t getSerial() const { return serial_; }
  std::int32_t getCategory() const { return category_; }
  std::uint32_t getClassBits() const override { return classBits_; }
  std::int32_t getTeam() const { return team_; }
  std::uint32_t getHostileTeams() const { return hostileTeams_; }
  // The actor joins team; a team (0 or more) makes every other team hostile.
  void setTeam(std::int32_t team);
  std::int32_t getAreaId() const { return areaId_; }
  std::uint32_t getAreaMask() const { return areaMask_; }
  void setArea(std::int32_t areaId, std::uint32_t areaMask) {
    areaId_ = areaId;
    areaMask_ = areaMask;
  }
  // The name id of the actor this one is locked on to (0: none): heroes keep
  // it (the player's lock-on writes it), other actors have none.
  virtual std::uint32_t getLockTargetNameHash() const { return 0; }
  virtual void setLockTargetNameHash(std::uint32_t /*nameHash*/) {}
  // The item the actor drops when it leaves the battle (below 0: one chosen
  // by its kind). Heroes keep it (a unit's data sets it); other actors drop
  // by their own tables and have none.
  virtual void setDropItemId(std::int32_t /*item*/) {}
  virtual std::int32_t getDropItemId() const { return -1; }
  // areaId is id and areaMask shares a bit with bits.
  bool isInArea(std::int32_t id, std::uint32_t bits) const { return areaId_ == id && (areaMask_ & bits) != 0; }

  // ---- Flags -----------------------------------------------------------------------
  std::uint32_t getActorFlags() const { return flags_; }
  void addActorFlags(std::uint32_t bits) { flags_ |= bits; }
  void removeActorFlags(std::uint32_t bits) { flags_ &= ~bits; }
  // Any of bits is set.
  bool hasActorFlag(std::uint32_t bits) const { return (flags_ & bits) != 0; }
  // The further flag words; their bits belong to the classes (flags2: the
  // model actor's, flags3 and flags4: the heroes' ...).
  std::uint32_t getFlags2() const { return flags2_; }
  void addFlags2(std::uint32_t bits) { flags2_ |= bits; }
  void removeFlags2(std::uint32_t bits) { flags2_ &= ~bits; }
  std::uint32_t getFlags3() const { return flags3_; }
  void addFlags3(std::uint32_t bits) { flags3_ |= bits; }
  void removeFlags3(std::uint32_t bits) { flags3_ &= ~bits; }
  std::uint32_t getFlags4() const { return flags4_; }
  void addFlags4(std::uint32_t bits) { flags4_ |= bits; }
  void removeFlags4(std::uint32_t bits) { flags4_ &= ~bits; }
  std::uint32_t getFlags5() const { return flags5_; }
  void addFlags5(std::uint32_t bits) { flags5_ |= bits; }
  void removeFlags5(std::uint32_t bits) { flags5_ &= ~bits; }
  std::uint32_t getFlags6() const { return flags6_; }
  void addFlags6(std::uint32_t bits) { flags6_ |= bits; }
  void removeFlags6(std::uint32_t bits) { flags6_ &= ~bits; }
  // The eight flag words (flags_ to flags8_) as one bit array: sets or
  // clears bit (bit mod 32) of word bit / 32 and returns bit / 32. A bit past
  // the eighth word changes nothing.
  std::uint32_t setFlagBit(std::uint32_t bit, bool on) {
    std::uint32_t* const words[] = {&flags_, &flags2_, &flags3_, &flags4_, &flags5_, &flags6_, &flags7_, &flags8_};
    const std::uint32_t word = bit / 32;
    if (word < 8) {
      const std::uint32_t mask = 1u << (bit % 32);
      if (on) *words[word] |= mask;
      else *words[word] &= ~mask;
    }
    return word;
  }
  std::uint8_t getStopFlags() const { return stopFlags_; }
  void setStopFlags(std::uint8_t bits) { stopFlags_ = bits; }
  // The move-enable byte: while 0 the character ignores its movement input
  // (an event stops the player's walk this way).
  bool isMoveEnabled() const { return moveEnabled_ != 0; }
  void setMoveEnabled(bool on) { moveEnabled_ = on ? 1 : 0; }
  float getFlagTimer() const { return flagTimer_; }
  // Sets the timed flag (0x400) for seconds.
  void setTimedFlag(float seconds) {
    flags_ |= kActorTimedFlag;
    flagTimer_ = seconds;
  }
  // The scene's freeze applies to the actor, or stopFlags bit 1 is set.
  bool isUpdateStopped() const;
  bool isActionMode12() const { return actionMode_ == 12; }
  bool isActionMode12or13() const;

  // ---- Transform -------------------------------------------------------------------
  // Writes position only.
  void setPosition(const ovn::math::Vector4& position) { position_ = position; }
  const ovn::math::Vector4& getPosition() const { return position_; }
  const ovn::math::Vector4& getPreviousPosition() const { return previousPosition_; }
  const ovn::math::Vector4& getSavedPosition() const { return savedPosition_; }
  void setRotation(const ovn::math::Vector4& rotation) { rotation_ = rotation; }
  const ovn::math::Vector4& getRotation() const { return rotation_; }
  const ovn::math::Vector4& getDownVector() const { return downVector_; }
  // The position and rotation vectors, for the pose interpolator.
  ovn::math::PoseRef getPoseRef() { return {&position_, &rotation_}; }
  float getTimeScale() const { return timeScale_; }
  // What the actor still applies to its frame time. The actor's task reads
  // the scaled time channel, which carries the timer's slow-down already:
  // 1 for an actor that follows the slow-down, 1 / the slow factor for an
  // exempt one while the slow-down is in force (set by updateTimeScale).
  float getFrameTimeScale() const { return frameTimeScale_; }

  // ---- Controllers -----------------------------------------------------------------
  // Appends; the actor owns it from then on (null ignored).
  void addController(ControllerBase* controller);
  ControllerBase* findController(std::int32_t kind) const;
  // The current controller; null when the list is empty.
  ControllerBase* getController() const;
  // The current controller's kind; 0 when the list is empty.
  std::int32_t getControllerKind() const;
  std::uint32_t getControllerCount() const { return controllers_.count(); }
  void restartControllers();
  // Some controller is still starting up.
  bool areControllersStarting() const;
  void resetControllers();
  // Calls op(controller) on every controller in order.
  template <class Op>
  void forEachController(Op op) {
    for (ControllerBase* controller : controllers_) op(*controller);
  }

  // ---- States ----------------------------------------------------------------------
  // Appends; the actor owns it (null ignored). Called from registerStates.
  void addState(StateBase* state);
  // The first state of the current id; null when none (or the id is 0).
  StateBase* getCurrentState() const;
  // The first registered state of id; null when none.
  StateBase* findState(std::uint32_t id) const;
  std::uint32_t getCurrentStateId() const { return currentStateId_; }
  // The current state's isFinished; true without a current state.
  bool isCurrentStateFinished() const;
  // The current state has run its update in a frame since it was entered
  // (every state change clears it).
  bool hasStateRun() const { return stateRan_ != 0; }
  std::uint32_t getStateCount() const { return states_.count(); }

  // ---- Network ---------------------------------------------------------------------
  // Online, synchronised, with controllers and the network controller
  // current.
  bool isNetworkDriven() const;
  // Online, synchronised, and the current controller (if any) is not the
  // network controller.
  bool isNetworkLocal() const;
  // A hero in the middle of something the end-of-battle freeze must not cut
  // (the hero class answers); false for every other actor.
  virtual bool isBusy() const { return false; }
  // This frame's state record (name id, character, team, position,
  // rotation and the two flags) to the actor state sender, through the actor
  // manager; nothing while the task is suspended or without a message
  // system. Major actors and the master post from their update bodies.
  void postState(bool playerFlag, bool padControlled) const;

  // The world matrix of joint (a name id) of model; null without one.
  static const ovn::math::Matrix4* jointMatrix(AnimatedModel* model, std::uint32_t joint);

  // ---- Components, held actors, handles --------------------------------------------
  void addComponent(ActorComponent* component) { components_.add(component); }
  ActorComponentList& getComponents() { return components_; }
  // Keeps a copy of other's self handle, once; nothing for null, for a
  // network-driven actor, or for another actor without a self handle or
  // held already.
  void holdActor(const ActorBase* other);
  // Releases every held handle; with notify, online, the other players are
  // told to clear their copy (event packet 39).
  void clearHeldActors(bool notify);
  std::uint32_t getHeldActorCount() const { return static_cast<std::uint32_t>(heldActors_.size()); }
  const ovn::WeakHandle& getHeldActor(std::uint32_t index) const { return heldActors_[index]; }
  // The motion-command runtime (null without one). The actor owns it: a new
  // one replaces (and deletes) the old one, and it goes with the actor.
  MotionCommandRuntime* getMotionCommand() const { return motionCommand_; }
  void setMotionCommand(MotionCommandRuntime* runtime);
  // Called by the actor manager when it makes its strong reference.
  void bindSelfHandle(const ovn::SharedRef& strong) { strong.weakHandle(selfHandle_); }
  std::int32_t getSetupStage() const { return setupStage_; }

  // ---- The interfaces' views ---------------------------------------------------------
  // Effect containers: the actor keys its effect instances, and cue sheet
  // 0 is its sound-effect bank, cue sheet 1 its voice bank.
  const void* effectOwner() const override { return this; }
  std::int32_t soundEffectBank() const override { return cueSheets_[0]; }
  std::int32_t voiceBank() const override { return cueSheets_[1]; }
  // Controllers and the game task.
  bool isActorActive() const override { return (flags_ & kActorActive) != 0; }
  bool isActorSuspended() const override { return isSuspended(); }
  bool isActorControllable() const override { return (flags_ & kActorControllable) != 0; }
  const ovn::WeakHandle& getSelfHandle() const override { return selfHandle_; }
  // 0 here; the hero answers its overdrive form.
  std::int32_t getParameterForm() const override { return 0; }
  // The actor manager's player-input block and input-lock time; false
  // without a manager.
  bool isPlayerInputBlocked() const override;
  bool isInputLockRunning() const override;
  // None here; the model actors, the decoy and the master have one.
  CharaMoveCollision* getMoveCollision() const override { return nullptr; }
  ovn::math::PoseRef getPose() override { return ovn::math::PoseRef{&position_, &rotation_}; }
  void markAsPlayer() override { flags_ |= kActorPlayer; }
  std::int32_t getPlayerTeam() const override { return team_; }
  std::int32_t getPlayerAreaId() const override { return areaId_; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  // DeadCameraActor: the player flag (0x1000000 of flags) counts in the
  // second word; no flag byte is kept, so flagged is false.
  DeadCameraActor::State getDeadCameraState() const override;
  bool getDeadCameraNode(std::uint32_t nodeNameId, ovn::math::Vector4& out) override;
  // StatusOwner: the "undead" flag (0x2000 of flags) drops lethal hits.
  bool statusOwnerUndying() const override { return (flags_ & kActorUndead) != 0; }
  // StatusEffectOwner: active and not defeated; the added effects of the
  // status effects (ActorAddEffect entries of this actor, flags 0x81).
  bool statusEffectOwnerInPlay() const override { return (flags_ & (kActorActive | kActorDefeated)) == kActorActive; }
  void attachStatusEffect(std::int32_t kind, std::uint32_t effectId, std::int32_t node,
                          std::int32_t instance) override;
  void detachStatusEffect(std::int32_t kind, std::int32_t instance) override;
  void showAddedEffects() override;

  // ---- Virtual operations, in slot order -------------------------------------------
  // The task's own: pause and resume (suspend, resume: the components first),
  // the readiness query (query: the set-up step machine), and the phases.
  void suspend() override;
  void resume() override;
  bool query() override;
  void execute(float dt) override;
  void postExecute(float dt) override;
  void executePaused(float dt) override;
  void postExecutePaused(float dt) override;
  void draw(float dt) override;
  void swap(float dt) override;

  // Type code (0 actor base, gadget and event actors).
  virtual std::int32_t getType() const { return 0; }
  virtual void retire() {}
  virtual void resetModelFlags() {}
  virtual void animate(float /*dt*/) {}
  virtual void restart() {}
  virtual void move(float /*dt*/) {}
  virtual void reduceHitPoints() {}
  // The hit slots of hit resolution, in this order: an attack of this
  // actor (or of its shot) hit a character (onHit), this actor was hit
  // (onDamage: it fills result), hit a gadget (onHitCheck), hit a decoy
  // (onImpact).
  virtual bool onHit(const DamageInfo& /*damage*/, HitResult& /*result*/) { return true; }
  virtual void onDamage(const HitInfo& /*hit*/, HitResult& /*result*/) {}
  virtual bool onHitCheck(const DamageInfo& /*damage*/, HitResult& /*result*/) { return true; }
  virtual bool onImpact(const DamageInfo& /*damage*/, HitResult& /*result*/) { return true; }
  virtual bool reserved23() { return true; }
  // The move collision landed the actor.
  virtual void onLanded() {}
  virtual void reserved25() {}
  virtual bool onActorEvent(std::int32_t /*event*/) { return true; }
  virtual void onMotionCommandStart(std::uint32_t /*listId*/) {}
  virtual void onMotionCommandEnd(std::uint32_t /*listId*/) {}
  // The status's hooks: its death (heroes and enemies start their death
  // handling), the hit-point floor (an override that clamps the hit points
  // itself returns true) and the damage done, which goes to the peers.
  void onDeath(std::uint32_t /*hitFlags*/) override {}
  bool hpFloorHook(float /*oldHitPoints*/, std::uint32_t /*hitFlags*/) override { return false; }
  void onDamageApplied(float amount, std::uint32_t hitFlags) override { sendStatusSync(amount, hitFlags); }
  // The class bits, kind, form, action kind, player and team bits and the
  // network drive; subclasses add their grade or situation bits.
  void getDamageFacts(DamageFacts& out) const override;
  virtual void hook31() {}
  virtual bool isHidden() const { return false; }
  // An offline ally of the player takes the player's targets (the hero AI).
  virtual bool followsPlayerTargets() const { return false; }
  // An aggressor unit's member (flags2 0x1000000 or 0x4000000).
  virtual bool isAggressor() const { return (flags2_ & 0x5000000u) != 0; }
  virtual std::int32_t getModelSlot() const { return 0; }
  virtual std::int32_t getCostume() const { return 0; }
  virtual void setCostume(std::int32_t /*costume*/) {}
  // Hiding for an event and showing again: the actor manager's end of
  // battle hides (eventHide, then eventHideIf with its hold) and shows
  // (eventShow) every enemy, hero and mob; the special-skill control's start
  // shows them (show).
  virtual void eventHide() {}
  virtual void eventHideIf(bool /*flag*/) {}
  virtual void eventShow() {}
  virtual void show() {}
  // The player's late update, which the enemy manager runs in its
  // post-execute (after every actor's post-update has placed it for the
  // frame) on the local player's actor when it is a hero and both checks
  // answer true.
  virtual bool isLateUpdateReady() const { return setupStage_ == kSetupReady; }
  virtual bool wantsLateUpdate() const { return false; }
  virtual void lateUpdate(float /*dt*/) {}
  virtual bool hook40() { return true; }
  virtual void hook41() {}
  virtual bool hook42() { return false; }
  virtual bool hook43() { return true; }
  virtual void setCollisionEnabled(bool /*on*/) {}
  // Pauses (true) or runs the swinging-part physics of a model slot (-1:
  // the current one) when the slot has physics and it has loaded; nothing
  // for an actor without model slots.
  virtual void setModelPhysicsPaused(bool /*paused*/, std::int32_t /*slot*/) {}
  // The end of a damage mode (the fake float's exit); heroes clear their
  // damage-mode bit.
  virtual void endDamageMode() {}
  // The switch to the damage motion mode (the event states' entry): heroes
  // move by the state from then on; others have no modes.
  virtual void beginDamageMotion() {}
  // An enemy holding a shot tells it to end (false when it holds none);
  // the enemy kinds answer.
  virtual bool endHeldShot() { return false; }
  // Online, a locally driven enemy with a network index tells the peers
  // of its death; the enemy kinds answer.
  virtual void notifyDeathOnline() {}
  virtual bool hook45() { return false; }
  // Plays request's effect (entry index of container) with the model,
  // position and direction through the container's for-actor play, then
  // applies the request's after-steps. Returns the instance id (0 when
  // nothing played).
  virtual std::int32_t playEffectWith(EffectFileContainer* container, std::int32_t index, AnimatedModel* model,
                                      const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                                      const EffectRequest& request, std::int32_t flags);
  // Plays request on the actor (see the attach kinds of EffectRequest) and
  // echoes it online; the instance id, 0 when nothing played. A play
  // replayed from a peer (effect flags 0x20) plays only with finite values
  // and, for attach 4 and 5, a part or joint the actor has.
  virtual std::int32_t playAttachedEffect(const EffectRequest& request);
  // Plays effect (a name id) for owner on the actor's model or a part's;
  // the instance id (0 here: the base has no model).
  virtual std::int32_t playEffectOnModel(const void* /*owner*/, std::uint32_t /*effectId*/, std::int32_t /*id*/,
                                         std::int32_t /*part*/, float /*startValue*/,
                                         const ovn::math::Vector4& /*rotation*/,
                                         const ovn::math::Vector4& /*position*/, std::int32_t /*forward*/) {
    return 0;
  }
  virtual std::int32_t getEffectFlags() const { return 0; }
  // Adjusts the offset and direction of request before it plays.
  virtual void getEffectTransform(const EffectRequest& /*request*/, ovn::math::Vector4& /*offset*/,
                                  ovn::math::Vector4& /*direction*/) {}
  // The parts of a model slot; kind is the character kind the set-up names
  // (the characters with a weapon part drawer build its part set for it).
  virtual void createParts(std::int32_t /*kind*/, std::int32_t /*slot*/) {}
  virtual void createPartsFor(std::int32_t /*kind*/, std::int32_t /*slot*/) {}
  // The model of the part with that id in slot (< 0: the current one); the
  // base: getModel of the slot.
  virtual AnimatedModel* getPartModel(std::int32_t /*id*/, std::int32_t slot) { return getModel(slot); }
  virtual void setModelSwitchByName(const char* /*name*/, bool /*on*/) {}
  virtual void setModelSwitchById(std::uint32_t /*nameId*/, bool /*on*/) {}
  virtual void setFlag40() {}
  virtual void clearFlag40() {}
  virtual bool hasFlag40() const { return false; }
  virtual void setFlag80() {}
  virtual void clearFlag80() {}
  virtual bool hasFlag80() const { return true; }
  // End of every update: previousPosition and savedPosition := position.
  virtual void storePreviousPosition();
  virtual std::int32_t getCharaId() const { return charaId_; }
  // The action kind the current state declared (10 marks attacking actions,
  // 12 the damage states, 18 the event damage states); 0 while inactive.
  std::int32_t getActionKind() const { return (flags_ & kActorActive) ? actionKind_ : 0; }
  void setActionKind(std::int32_t kind) { actionKind_ = kind; }
  // The kind the character shows: its own, except for a hero in another
  // hero's form, which answers that form's kind (its weapons, stance and
  // guardian follow the form).
  virtual std::int32_t getCharaKind() const { return charaId_; }
  virtual bool isOutOfPlay() const { return !(isPresent() && (flags_ & kActorControllable)); }
  CharaStatus* getStatus() override { return nullptr; }
  virtual ModelObject* getModelObject(std::int32_t /*slot*/) { return nullptr; }
  // The model of a slot (-1 the current one).
  virtual AnimatedModel* getModel(std::int32_t /*slot*/) { return nullptr; }
  // Shows or hides the current model (its draw alpha and draw switch);
  // nothing without one.
  void showModel(bool shown);
  virtual std::int32_t getId68() const { return -1; }
  virtual void setArmorLevel(std::int32_t /*level*/) {}
  virtual std::int32_t getArmorLevel() const { return 0; }
  // The actor's attack power and defence value: none here; major actors
  // answer their base values, heroes add their effects and skills.
  virtual float attackPower() const { return 0.0f; }
  virtual std::int32_t defenceValue() const { return 0; }
  virtual bool isOnGround() const { return (flags_ & kActorAirborne) == 0; }
  virtual bool isBoss() const { return false; }
  virtual bool isNamedUnit() const { return false; }
  virtual void hook74() {}
  virtual bool hook75() { return false; }
  virtual bool hook76() { return false; }
  virtual void setValue77(std::int32_t /*value*/) {}
  virtual std::int32_t getValue78() const { return 0; }
  // The id of the hero whose hit last hurt the actor (0: none); ignored
  // and 0 unless the class keeps it.
  virtual void setLastAttackerId(std::int32_t /*id*/) {}
  virtual std::int32_t lastAttackerId() const { return 0; }
  virtual void setActionMode(std::int32_t mode) { actionMode_ = mode; }
  // actionMode while the actor is active, else 0.
  virtual std::int32_t getActionMode() const { return isActorActive() ? actionMode_ : 0; }
  // Sets or clears the active flag; on a change, setPresent and
  // setControllable follow with the same value.
  virtual void setActive(bool on);
  virtual void setPresent(bool on);
  virtual bool isPresentQuery() const { return (flags_ & kActorPresent) != 0; }
  virtual bool isPresent() const { return (flags_ & kActorPresent) != 0; }
  // Others may aim at the actor (its parts, the lock-on arrow): shown here;
  // heroes not while the enemy display is frozen.
  virtual bool isTargetable() const { return isPresent(); }
  // Kept out of others' targeting (the argument names the asker; the lock-on
  // arrow passes 4): heroes answer their own exclusion, which no hero sets;
  // false for other actors.
  virtual bool isExcludedFromTargeting(std::int32_t /*asker*/) const { return false; }
  // Seconds until the enemy manager's targeting may give the actor (an AI
  // hero) a new target; counted down below 0 by the targeting itself.
  float getTargetCoolDown() const { return targetCoolDown_; }
  void setTargetCoolDown(float seconds) { targetCoolDown_ = seconds; }
  // Marked (flags2 0x40000000): the lock-on arrow prefers a marked opponent.
  bool isMarked() const { return (flags2_ & 0x40000000u) != 0; }
  virtual void setControllable(bool on);
  virtual const AttachPoint* getAttachPoints() const { return nullptr; }
  // The same points for changing their flags.
  virtual AttachPoint* getAttachPoints() { return nullptr; }
  virtual std::int32_t getAttachPointCount() const { return 0; }
  // The world position of an attach point.
  virtual ovn::math::Vector4 getAttachPointPosition(std::int32_t /*point*/) { return ovn::math::Vector4{}; }
  virtual bool isAttachPointOn(std::int32_t /*point*/) const { return false; }
  virtual bool isMarkerSuppressed() const { return false; }
  // Back to the neutral state; toWait asks for the wait state itself.
  virtual void resetToIdle(bool /*toWait*/ = false) {}
  // Per-life reset: components, flags 0x10, 0x400, 0x40000, 0x400000,
  // 0x800000 and 0x4000000, the flag timer and the held actors.
  virtual void reset();
  virtual void resetExtra() {}
  virtual void resetAll();
  // Parks the actor out of the world.
  virtual void moveAway();
  // Creates the class's states; every concrete class provides it.
  virtual void registerStates() = 0;
  virtual void preUpdate(float /*dt*/) {}
  virtual void updateBody(float /*dt*/) {}
  virtual void postUpdate(float /*dt*/) {}
  virtual void updatePaused(float /*dt*/) {}
  virtual void postUpdatePaused(float /*dt*/) {}
  virtual void drawDebug(float /*dt*/) {}
  virtual void drawBody(float /*dt*/) {}
  // The per-frame update (see the frame order at the top).
  virtual void update(float dt);
  virtual void createMotionCommand() {}
  virtual bool needsMotionCommand() const { return false; }
  virtual bool isMotionCommandLoading() const { return true; }
  // An event holds the actor (its pre-update asks and lets go).
  virtual bool isOnEventHold() const { return false; }
  virtual void releaseEventHold() {}
  // Makes the first other controller of kind current (deactivate the old,
  // activate the new); nothing when no other controller has the kind.
  virtual void changeController(std::int32_t kind);
  // While true the controller is not run (its input stays as it was), as
  // with the controller stop flags; kinds whose managers can hold every
  // controller of theirs answer it.
  virtual bool areControllersHeld() const { return false; }
  virtual bool reserved113() { return true; }
  // Leaves the current state and enters the state of id (see the .cpp);
  // true when the actor ends in a registered state or in state 0.
  virtual bool changeState(std::uint32_t id, bool force, std::int32_t argument);
  virtual void onStateChanged() {}
  virtual void updateModel(float /*dt*/) {}
  virtual void afterUpdate(float /*dt*/) {}
  // Writes position and previousPosition (nothing interpolates the jump).
  virtual void warpTo(const ovn::math::Vector4& position);
  // (0, 0, 1) turned by rotation (w 0).
  ovn::math::Vector4 getForward() const override;
  virtual float getGravity() const { return kDefaultGravity; }
  // An NPC's light flag (a lighter move body); false for other classes.
  virtual bool isLightNpc() const { return false; }
  // True while a hero runs its special-attack motion sequence; false for
  // other actors.
  virtual bool isSpecialAttackActive() const { return false; }
  // Whether the move collision may start the fall of an enemy whose
  // ground is gone.
  virtual bool isFallStateBlocked() const { return false; }
  // The fall when the ground is gone: state 35, unless the current state
  // is one that moves the actor through the air itself (a damage, event,
  // fall or iron-maiden state ...).
  void startFall();
  virtual void resetActionFlags() {}
  virtual std::int32_t getValue122() const { return -1; }
  virtual ovn::math::Vector4 getOffsetVector() const { return {}; }
  virtual void setOffsetVector(const ovn::math::Vector4& /*offset*/) {}
  virtual void hook125() {}
  virtual void hook126() {}
  virtual std::int32_t mapCueSheet(std::int32_t cueSheet) const { return cueSheet; }
  virtual void revive() {}
  // Plays cue cueId (by the cue sheet's id table) or the cue named cueName
  // at the actor; cue sheet -1 and -2 are the actor's own. position null:
  // the actor's. Empty handle when the actor may not make sound.
  virtual ovn::sound::SoundHandle playSound(std::int32_t cueSheet, std::uint32_t cueId,
                                            const ovn::math::Vector4* position, float parameter,
                                            std::uint32_t soundFlags);
  virtual ovn::sound::SoundHandle playVoice(std::int32_t cueSheet, const char* cueName,
                                            const ovn::math::Vector4* position, float parameter,
                                            std::uint32_t soundFlags);
  virtual std::int32_t reserved131() { return 0; }
  virtual bool isSyncSuppressed() const { return (flags_ & kActorSyncSuppressed) != 0; }
  // The sync transform record (kSyncTransformSize bytes, little-endian):
  // 4 3 x f32 position; 16 3 x f32 rotation angles; 28 u8 snap; 29 u8 skip
  // (nothing to apply); 32 three part states {i8 part id (-1, sent as 255:
  // none); u8 value B; u8 value A; u8 0}. The base writes and reads bytes
  // 4 to 27.
  static constexpr std::size_t kSyncTransformSize = 44;
  // The sync motion record (kSyncMotionSize bytes): 4 six layers (0, 1, 3
  // to 6) of {u32 motion id (bits 0-11, 0xFFF none), loop flag (bit 12),
  // fixed-point frame (bits 13-31); f32 speed; f32 weight}; 76 u8 layer
  // mode; 77 u8 skip.
  static constexpr std::size_t kSyncMotionSize = 78;
  virtual void writeSyncTransform(std::uint8_t* record);
  // Unless synchronisation is suppressed: warps to the record's position
  // and takes its rotation. A record with a value that is not finite is
  // refused (nothing changes).
  virtual void readSyncTransform(const std::uint8_t* record);
  virtual void writeSyncMotion(std::uint8_t* /*record*/) {}
  virtual void readSyncMotion(const std::uint8_t* /*record*/) {}
  // The sync status record (kSyncStatusSize bytes, little-endian; the
  // classes that keep a visible state fill bytes 4 on; bytes 0 to 3 are
  // the sync step's). The reader gets the length it received: a record of
  // another length, or one that does not hold, changes nothing.
  static constexpr std::size_t kSyncStatusSize = 40;
  virtual void writeSyncStatus(std::uint8_t* /*record*/) {}
  virtual void readSyncStatus(const std::uint8_t* /*record*/, std::size_t /*length*/) {}
  virtual bool readSyncMotionA(const std::uint8_t* /*packet*/) { return true; }
  virtual bool readSyncMotionB(const std::uint8_t* /*event*/) { return true; }
  virtual void setNetIndices(std::int32_t /*a*/, std::int32_t /*b*/) {}
  std::int32_t getNetIndex() const override { return -1; }
  virtual std::int32_t getNetIndex2() const { return 0; }
  // Sends the status values to the other players (event packet 23) when
  // the sync test passes (bit 0x8 of syncFlags: network-driven, else
  // network-local), syncFlags lacks 0x10 and the actor has a status.
  virtual void sendStatusSync(float value, std::uint32_t syncFlags);
  // Clears flag 2 of the actor's effect id and stops it with stopFlag; when
  // online, the actor is not network-driven and has a net index, the stop
  // goes to the other players (one-time packet 3).
  void stopEffectSynced(std::int32_t id, bool stopFlag);
  virtual void sendSyncMotion() {}
  virtual void onTeamChanged() {}
  // The attack values the hit processing and the launched shots read
  // (getters beside each): the attack id (0 clears all), its kind, the
  // power (damage), the second power (guard damage), the third value, the
  // count and the second count (the hit reaction).
  virtual void setAttackId(std::int32_t /*value*/) {}
  virtual std::int32_t getValue148() const { return 0; }
  virtual void setAttackKind(std::int32_t /*value*/) {}
  virtual std::int32_t getValue150() const { return 0; }
  virtual void setAttackPower2(float /*value*/) {}
  virtual float getFloat152() const { return 0.0f; }
  virtual void setAttackPower(float /*value*/) {}
  virtual float getFloat154() const { return 0.0f; }
  virtual void setAttackValue3(float /*value*/) {}
  virtual float getFloat156() const { return 0.0f; }
  virtual void setAttackCount(std::int32_t /*value*/) {}
  virtual std::int32_t getValue158() const { return 0; }
  virtual void setAttackCount2(std::int32_t /*value*/) {}
  virtual std::int32_t getValue160() const { return 0; }
  virtual void hook161() {}
  // An attack (false) or a shot (true) of the motion commands started.
  virtual void hook162(bool /*shot*/) {}
  virtual bool hook163() { return true; }
  virtual void catchActor(ActorBase* /*victim*/, std::int32_t /*attackId*/) {}
  virtual void releaseCaughtActor(ActorBase* /*victim*/) {}
  virtual void setCatcherTransform(const ovn::math::Vector4& /*position*/, const ovn::math::Vector4& /*rotation*/,
                                   bool /*live*/) {}
  virtual ovn::math::Vector4 getCatcherPosition() const { return position_; }
  virtual ovn::math::Vector4 getCatcherRotation() const { return rotation_; }
  virtual bool isCaught() const { return false; }
  virtual void updateCaughtActors() {}
  // A weak reference to the target record (empty without one).
  ovn::WeakHandle getTargetRef() const override;
  virtual ovn::WeakHandle getTargetRef2() const;
  // The actor this one belongs to (a summoner, a launcher); empty unless
  // the class keeps one.
  virtual ovn::WeakHandle getOwnerHandle() const { return {}; }
  // The actor this one is attached to (a shot's target); empty unless the
  // class keeps one.
  virtual ovn::WeakHandle getTargetHandle() const { return {}; }
  // A shot ends at once, without end effect or child; nothing for other
  // actors.
  virtual void vanish() {}
  // The attack flag word of the class's own attacks (a shot's); 0 here.
  virtual std::uint32_t getAttackFlags() const { return 0; }
  // Writes position and rotation into the target record.
  virtual void publishTransform();
  // Switches the actor's camera unit on (blending in over blend seconds) or
  // off.
  virtual void activateCamera(bool on, float blend);
  // The actor's camera unit (empty without one); shakes go to it.
  const CameraUnitPtr& getCameraUnit() const { return cameraUnit_; }
  // The status effects viewed as the actor's buffs (none here).
  virtual StatusEffectBlock* buffObject() { return nullptr; }
  StatusEffectBlock* getStatusEffectBlock() override { return nullptr; }
  virtual bool hook179() { return false; }
  virtual bool hook180(std::int32_t /*value*/) { return false; }
  // The lock-on highlight on the actor's models: value 1 shows, 0 hides;
  // flag false marks the actor as a target (at its attach point point),
  // true as the locking owner.
  virtual void setHighlight(std::int32_t /*value*/, bool /*flag*/, std::int32_t /*point*/) {}
  // The last strong handle went: the task is killed.
  virtual void onHandleReleased() { kill(); }
  virtual void hook183() {}
  virtual std::int32_t hook184() { return 0; }
  virtual bool hook185() { return false; }
  virtual void hook186() {}
  virtual bool hook187() { return false; }
  virtual bool hook188() { return false; }
  virtual void prepareAttack(std::int32_t /*counter*/, std::int32_t /*attribute*/) {}
  virtual void addStatusEffect(std::int32_t /*effectId*/, std::int32_t /*value*/) {}
  virtual void removeStatusEffect(std::int32_t /*effectId*/, std::int32_t /*value*/) {}
  virtual std::int32_t playOwnerMotion(std::int32_t /*motionId*/) { return 0; }
  // The lean pose of the characters that have one (heroes): playOwnerMotion
  // starts it, then each frame's update weights its layers by the stick;
  // the motion commands' layer reset stops it.
  virtual void updateLeanPose(float /*dt*/) {}
  virtual void stopLeanPose() {}
  virtual bool isLeanPoseRunning() const { return false; }
  virtual void hook196() {}
  virtual void hook197(std::int32_t /*value*/, std::int32_t /*a*/, std::int32_t /*b*/) {}
  virtual void hook198() {}
  // Character 24's guardian part: stopped (or started), fired, paused; send
  // tells the peers.
  virtual void setGuardianStopped(bool /*stopped*/, bool /*send*/) {}
  virtual void fireGuardian(bool /*send*/) {}
  virtual void setGuardianPaused(bool /*paused*/, bool /*send*/) {}
  virtual void hook202() {}
  virtual void hook203() {}
  virtual void hook204() {}
  virtual void hook205() {}
  virtual ovn::math::Vector4 hook206() { return {}; }
  virtual bool hook207() { return true; }
  virtual float getTimeFactor() const { return 1.0f; }
  virtual bool hook209() { return false; }
  // A master follows under the AI (on) or waits under its gadget
  // controller; a and b go to the return to idle.
  virtual void setFollowMode(bool /*on*/, std::int32_t /*a*/, std::int32_t /*b*/) {}
  virtual bool hook211() { return true; }
  virtual void hook212(bool /*flag*/) {}
  virtual bool hook213() { return false; }
  virtual void hook214() {}
  // The special skill's steps for its user (SpecialSkillControl): the use
  // is counted when the skill ends for the player's actor; 0.2 s later the
  // skill's hit lands with the target mask it was started with, and 0.5 s
  // after the end the performance ends. Only heroes do anything.
  virtual void countSpecialUse() {}
  virtual void ultimateHit(std::uint32_t /*targetMask*/) {}
  virtual void onSpecialSkillEnd(float /*dt*/) {}
  virtual void hook215(bool /*flag*/) {}
  virtual void hook216() {}
  virtual void hook217() {}
  // First step of every execute: timeScale := 1, or the scene's slow-motion
  // factor while it is in slow motion and the actor is not exempt; the
  // frame time scale follows (getFrameTimeScale).
  virtual void updateTimeScale(float dt);
  // The load requests of placed actors (the actor loader): release the
  // models (at once when immediate), step their loading, ask for them by
  // the placement's name id; loading and ready as dt passes. By default an
  // actor is neither loading nor ready.
  virtual bool releaseResources(bool /*immediate*/) { return true; }
  virtual bool stepResources() { return true; }
  virtual void requestResources(std::uint32_t /*nameHash*/) {}
  virtual bool isResourceLoading(float /*dt*/) const { return false; }
  virtual bool isResourceReady() const { return false; }
  virtual void hook224() {}
  virtual void hook225() {}
  virtual bool hook226() { return false; }
  virtual std::int32_t hook227() { return 0; }
  virtual void hook228() {}
  virtual bool hook229() { return false; }
  virtual void hook230() {}
  virtual void hook231() {}
  virtual void hook232(std::uint32_t /*mask*/) {}
  virtual bool hook233() { return false; }
  virtual void hook234() {}
  virtual void hook235() {}

protected:
  // The actor's own sound cue sheets, for classes that load them.
  void setCueSheets(std::int32_t effectSheet, std::int32_t voiceSheet) {
    cueSheets_[0] = effectSheet;
    cueSheets_[1] = voiceSheet;
  }
  // Loads the two cue sheets of hero character charaId's record; nothing
  // for a character without a record of its own.
  void loadHeroCueSheets(std::int32_t charaId);
  // True while either of the actor's cue sheets is still loading.
  bool areCueSheetsLoading() const;
  // Lets both cue sheets go (each then -1).
  void releaseCueSheets();
  // The frame order's after-steps of a request: its speed (bit 1) and user
  // bits (bit 3) applied to the actor's effects of its key.
  void applyEffectRequestAfterSteps(const EffectRequest& request);

  char name_[kNameCapacity] = {};
  std::uint32_t nameHash_ = 0;
  std::uint32_t serial_ = 0;
  std::int32_t category_ = kCategoryNone;
  std::uint32_t classBits_ = 0;
  std::uint32_t flags_ = 0;
  // Reserved for subclasses.
  std::uint32_t flags2_ = 0;
  std::uint32_t flags3_ = 0;
  std::uint32_t flags4_ = 0;
  std::uint32_t flags5_ = 0;
  std::uint32_t flags6_ = 0;
  std::uint32_t flags7_ = 0;
  std::uint32_t flags8_ = 0;
  std::int32_t team_ = 0;
  // Every team but team 0; subclasses set ~(1 << team) with the team.
  std::uint32_t hostileTeams_ = ~1u;
  ovn::SimpleVector<StateBase*> states_;
  std::uint32_t currentStateId_ = 0;
  std::uint8_t stateRan_ = 0;
  std::int32_t charaId_ = -1;
  std::int32_t actionMode_ = 0;
  std::int32_t actionKind_ = 0;
  std::uint32_t reserved_ = 0;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 previousPosition_;
  ovn::math::Vector4 savedPosition_;
  ovn::math::Vector4 rotation_;
  ovn::math::Vector4 downVector_{0.0f, -1.0f, 0.0f, 0.0f};
  ovn::math::Vector4 auxVectors_[2];
  std::int32_t areaId_ = -1;
  std::uint32_t areaMask_ = 0;
  std::uint8_t stopFlags_ = 0;
  std::uint8_t moveEnabled_ = 1;
  float flagTimer_ = 0.0f;
  float targetCoolDown_ = 0.0f;
  ovn::SimpleVector<ControllerBase*> controllers_;
  std::int32_t currentController_ = 0;
  std::int32_t setupStage_ = 0;
  ovn::WeakHandle selfHandle_;
  ActorComponentList components_;
  MotionCommandRuntime* motionCommand_ = nullptr;
  // The actor's two cue-sheet ids (-1 none): a cue-sheet argument of -1
  // selects the first, -2 the second.
  std::int32_t cueSheets_[2] = {-1, -1};
  // The target record (a TargetPoint), created by subclasses.
  ovn::SharedRef target_;
  CameraUnitPtr cameraUnit_;
  std::vector<ovn::WeakHandle> heldActors_;
  float timeScale_ = 1.0f;
  float frameTimeScale_ = 1.0f;

  // The scene is frozen and the freeze applies to this actor.
  bool isFrozenByScene() const;

private:
  bool isOnline() const;
  // The actor may make sound now (the empty-handle rules).
  bool maySound() const;
  // Step 2 of the sound rules: the echo of a network-local sound.
  void echoSound(std::int32_t cueSheet, std::uint32_t cue, const ovn::math::Vector4* position,
                 std::uint32_t soundFlags) const;
  // Steps 3 to 6: cue sheet, position, mode and parameter.
  struct SoundPlay {
    std::int32_t sheet;
    const float* position;
    std::uint32_t mode;
    float volume;
    ovn::math::Vector4 at;
  };
  void prepareSoundPlay(SoundPlay& play, std::int32_t cueSheet, const ovn::math::Vector4* position, float parameter,
                        std::uint32_t soundFlags) const;
  // Step 5's echo of a play to the other players (one-time packet 2).
  void echoEffect(const EffectRequest& request, std::int32_t effectFlags) const;
  // Attach 2: the rotation angles of the downhill direction of the ground
  // under the actor (its forward on flat ground, zero without ground).
  ovn::math::Vector4 groundDirection() const;
};

}  // namespace vask
