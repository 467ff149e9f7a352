#pragma once
// ActorSimpleModel: the actor that owns visible, animated character models.
// Three model slots, exactly one current; the others stay loaded and the
// actor can switch to them (changeModelSlot). Each slot is described by a
// model setup record that the actor loads itself; the actor creates the
// engine model and its helpers for each slot, runs the slot's set-up (model
// file, motion pack, motions, physics, extra resources, parts), animates the
// current slot and places it every frame, and hands released engine models
// to a delayed-delete task (SimpleModel). Each slot also pools motions that
// event scenes register at run time (loadPoolMotions) and owns the look-at
// control of its sight joints, which the look-at services drive.
//
// Set-up: subclasses call createModels and setModelFile before the first
// set-up step (as a rule in their constructors). The task's query runs the
// set-up step until it answers true: each slot's setup file, then its
// set-up, then the base set-up; then flags2 0x20 is set and registerStates
// runs. A setup file that failed to load still lets the actor activate (with
// the loader's "LoadError: " notice); its slot keeps the scale (1, 1, 1, 0).
//
// Per frame (the current slot only), in this order: updateTimeScale, update,
// updateModel (the execute phase), animate (the actor manager's animation
// pass, from the collision-parallel task, on a distribution thread: it
// touches only this actor, its models and its parts), postUpdate (post-
// execute), drawBody (draw). Root motion is taken from the model's
// "Reference" joint and moved onto the actor; the model is placed at the
// actor's transform with the ground tilt, the slot, actor and root scales
// and an optional attach matrix. While the current slot's physics is on, the
// pose comes from physics and updateModel advances the model after the move;
// otherwise animate advances it: each frame advances the model exactly once.
//
// The actor's motion-command runtime (when a subclass installs one) steps in
// updateModel, tests its landing branch there and runs its requests in
// animate.
//
// The model actor owns no move or damage collision: every collision branch
// takes its "no collision" form unless a subclass owns them, and foot
// events need their ground.
//
// Threads: the task tree's thread, except animate (see above).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "game/actor/actor_base.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/chara/hero/sight/sight_owner.h"
#include "game/chara/parts/parts_owner.h"
#include "game/database/alignment_color_table.h"
#include "game/resource/model_physics.h"
#include "game/resource/model_setup.h"
#include "game/resource/motion_pack.h"

namespace vask {

class ActorMotionPool;
class CharaDamageCollision;
class CharaMoveCollision;
class CharaSightControl;
class EventEfModel;
class WeaponPartDrawer;
struct PoolMotionList;

class ActorSimpleModel : public ActorBase, public PartsOwner, public SightOwner {
public:
  static constexpr std::int32_t kSlotCount = 3;
  static constexpr std::uint32_t kPathCapacity = 128;
  // modelFlags.
  static constexpr std::uint32_t kModelPhysics = 0x1;
  static constexpr std::uint32_t kModelNoSetupRecord = 0x1000;
  // Option flags of a slot's engine model.
  static constexpr std::uint32_t kEngineModelFlags = 0x452;
  // Bits of flags.
  static constexpr std::uint32_t kRootNotGiven = 0x10000000;
  static constexpr std::uint32_t kRootTranslation = 0x20000000;
  static constexpr std::uint32_t kRootRotation = 0x40000000;
  static constexpr std::uint32_t kRootScale = 0x80000000;
  // Bits of flags2.
  static constexpr std::uint32_t kRootRestart = 0x1;
  static constexpr std::uint32_t kAnimationFrozen = 0x10;
  static constexpr std::uint32_t kSetupDone = 0x20;
  static constexpr std::uint32_t kLookAtOn = 0x40;
  static constexpr std::uint32_t kLookAlongCamera = 0x80;
  static constexpr std::uint32_t kUseAttachMatrix = 0x100;
  static constexpr std::uint32_t kPlaceInPostUpdate = 0x200;
  static constexpr std::uint32_t kAlwaysDrawParts = 0x1000;
  static constexpr std::uint32_t kKeepDamageCollision = 0x2000;
  static constexpr std::uint32_t kEffectsInactive = 0x4000;
  // The bits reset clears.
  static constexpr std::uint32_t kResetFlags2 = 0xD010;
  // The set-up step's states.
  enum SetupState : std::int32_t {
    kSetupBegin = 0,
    kSetupRequestFile = 1,
    kSetupWaitFile = 2,
    kSetupSlot = 3,
    kSetupNextSlot = 4,
    kSetupBase = 7,
  };
  // Look modes.
  enum LookMode : std::int32_t { kLookActorJoint = 0, kLookPosition = 1, kLookNone = 2 };
  // Layer weight ramp modes.
  enum RampMode : std::int32_t { kRampIdle = 0, kRampRunning = 1, kRampSetOnce = 2 };
  // A motion index from a motion name (the motion table's by default).
  using MotionIndexOf = std::int32_t (*)(const char* name);

  // The battle-unit list's entry of an area as the side tint reads it.
  struct BattleUnitEntryView {
    std::int32_t kind = 0;
    bool flag = false;
  };
  // The entry of areaId; false without one. The stage rules' list installs
  // it while it exists (null removes it); without it the tint goes by team.
  using BattleUnitLookup = bool (*)(std::int32_t areaId, BattleUnitEntryView& out);
  static void setBattleUnitLookup(BattleUnitLookup lookup);

  // Setup file of a slot.
  struct ModelFile {
    char path[kPathCapacity] = {};
    std::uint32_t pathHash = 0;
    LH_Json2Bin handle;
  };

  // One model slot.
  struct modelPattern {
    AnimatedModel* model = nullptr;  // owned
    ModelPhysics physics;
    CharaSightControl* sight = nullptr;        // owned
    ActorMotionPool* motionPool = nullptr;     // owned
    EventEfModel* eventEfModel = nullptr;      // owned
    ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    ovn::math::Vector4 scale2{1.0f, 1.0f, 1.0f, 0.0f};
    std::int32_t referenceJoint = 0;
    MotionPackHandle motionPack;
    MotionIndexOf motionIndexOf = nullptr;
    ovn::SimpleVector<std::uint32_t> subResources;
    // Index 0 the local player's side, 1 the other side.
    ovn::math::Vector4 tintColour[2];
    ovn::math::Vector4 tintLightA[2];
    ovn::math::Vector4 tintLightB[2];
    float baseOpacity = 1.0f;
    ovn::SimpleVector<PartsDescriptor> attachments;
    ovn::SimpleVector<CharaPartsModel*> parts;  // owned
    // The setup record's effects registered (added-effect values, 0 none),
    // entry i at index i; entries from kModelEffectCapacity on have none.
    std::int32_t effectIds[32] = {};
    // The character's status-kind visuals (collectAlignmentEffects).
    ovn::SimpleVector<AlignmentEffect> alignmentEffects;
    std::int32_t reserved = -1;
    std::uint8_t ready = 0;
  };

  // A layer weight ramp of layers 3 to 6.
  struct LayerRamp {
    float weight = 0.0f;
    float rate = 1.0f;
    float target = 1.0f;
    std::int32_t mode = kRampIdle;
  };

  // modelFilePath names the setup file of slot 0 (null for none).
  ActorSimpleModel(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t modelFlags,
                   const char* modelFilePath);
  // Effects added to the actor, its effects, the parts and models of every
  // slot (the models through the delayed-delete task), in this order.
  ~ActorSimpleModel() override;

  // ---- Slots (actor_simple_model.cpp) -------------------------------------------------------------
  // count != 0 sets modelCount. index < 0: slot 0 current first, then slots
  // 0 .. count-1 get their engine model, motion pool and event allocator;
  // index >= 0: that slot only, then it becomes current.
  void createModels(std::int32_t count, std::int32_t index);
  // Releases a slot: the current one moves to slot 0 first; the engine model
  // goes to the delayed-delete task (deleted a few frames later).
  void releaseModel(std::int32_t index);
  // The slots' engine models, those made later too, draw into the
  // character mask that the post effects read (the edge bloom, the colour
  // filter's trail, the hit blur and the silhouette): characters set it.
  void setCharaMask(bool on);
  bool hasCharaMask() const { return charaMask_; }
  // Clears the slot's setup file; a path copies it and stores its name id.
  // A path of 128 characters or more is refused with a notice (the entry
  // stays empty): cut, it would name another file.
  void setModelFile(const char* path, std::int32_t index);
  const ModelFile* getModelFile(std::int32_t index) const;
  // Starts loading the slot's setup file; false (nothing asked) for a slot
  // without a path.
  bool requestModelFile(std::int32_t index);
  // The effect slots of status-modifier visuals that the slot's setup record
  // defines (slot < 0: the current one); null without a record.
  const ovn::SimpleVector<ModelEffectSlot>* getModelEffectSlots(std::int32_t slot);
  // The slot's model setup record; null while its file loads, after a
  // failed load, or out of range.
  virtual const ModelSetupRecord* setupRecord(std::int32_t slot);
  // Switches the current slot; nothing for the current slot or one without
  // a model. carryMotion keeps the motion, frame and speed of layers 0 and
  // 1; otherwise the new slot starts over with "MOT_0001" on layer 1.
  virtual void changeModelSlot(std::int32_t index, bool moveEffects, bool carryMotion);
  const modelPattern& slot(std::int32_t index) const { return slots_[index < 0 || index >= kSlotCount ? 0 : index]; }
  modelPattern* slotAt(std::int32_t index);
  std::int32_t getModelCount() const { return modelCount_; }
  std::uint32_t getModelFlags() const { return modelFlags_; }
  std::int32_t getSetupState() const { return setupStep_; }
  std::int32_t getSlotSetupState() const { return slotSetupState_; }
  // slotSetupState := 1, before a subclass drives setupModelSlot itself.
  void restartSlotSetup() { slotSetupState_ = 1; }
  // One step of a slot's set-up machine (record null: the slot's own); true
  // once finished (at once without a record).
  bool setupModelSlot(const ModelSetupRecord* record, std::int32_t partsArg, std::int32_t index, bool sub,
                      bool parts);
  float getCollisionRadius() const { return collisionRadius_; }
  float getCollisionHeight() const { return collisionHeight_; }
  const ovn::math::Matrix4* getModelWorldMatrix(std::int32_t slot);
  void stopUpperLayers(std::int32_t slot);
  // The current model's IK on or off (motion event 34 switches it).
  void setModelHeldFlag(bool on);
  // Stores value as the model option of the slot's engine model (slot < 0:
  // current); nothing for a slot without a model.
  void setModelOption(std::int32_t value, std::int32_t slot);
  // The motion-command runtime's callback values: the int, the float and
  // the name id of the last CALLBACK_I, _F and _S (the event id of the foot
  // events); 0 while the actor owns no runtime.
  std::int32_t getMotionCommandValueA() const { return motionCommand_ ? motionCommand_->callbackInt() : 0; }
  float getMotionCommandValueB() const { return motionCommand_ ? motionCommand_->callbackFloat() : 0.0f; }
  std::uint32_t getMotionCommandEventId() const { return motionCommand_ ? motionCommand_->callbackHash() : 0; }
  void setEffectsSuppressed(bool suppressed) { effectsSuppressed_ = suppressed ? 1 : 0; }
  bool isEffectsSuppressed() const { return effectsSuppressed_ != 0; }
  // The string is empty or only spaces.
  static bool isBlankName(const char* text);

  // ---- Motion pool and look-at (actor_simple_model_slot_services.cpp) -------------------------------
  // Registers the motions of one file (path) on slot's model; the path's
  // name id, 0 for a slot outside 0 to 2 or without a pool. A path loaded
  // again only counts one more use.
  std::uint32_t loadPoolMotions(std::int32_t slot, PoolMotionList& list, const char* path);
  // One use less of that file in every slot; the last unregisters its
  // motions.
  void releasePoolMotions(std::uint32_t pathHash);
  // Plays a pooled motion (by its file name) on the current model: weight,
  // start, end, loop and force as the model's playMotion takes them, the
  // controller's cross-fade time, then the layer's speed. False when no
  // file of the pool registered it.
  bool playPoolMotion(std::int32_t layer, float weight, const char* name, float blendTime, float speed,
                      float startFrame, float endFrame, bool loop, bool force);

  // The look-at control of the slot (< 0: current) from its setup record's
  // sight data: the sight joint, the limits and one joint callback per
  // sight joint; none without a record with sight joints. Replaces the
  // slot's previous control.
  void createSightControl(std::int32_t slot);
  // Back to the record's limits and joint weights.
  void refreshSightControl(std::int32_t slot);
  void setSightLimits(std::int32_t slot, const ovn::math::Vector4& limitA, const ovn::math::Vector4& limitB);
  // On the current slot's control.
  void setSightJoint(std::uint32_t jointHash, float pitchWeight, float yawWeight, float rollWeight);
  void restoreSightJoints();
  void clearSightJoints();
  // The look-at services; nothing without a control on the current slot.
  // mode kLookPosition looks at position; blend is the control's follow
  // rate (or blend time); option != 0 blends.
  void startLookAtPosition(float blend, std::int32_t mode, const ovn::math::Vector4& position, std::int32_t option);
  // At joint jointName (null: the body) of target, offset in its frame; an
  // empty or dead handle switches look-at off (blend 1.0).
  void startLookAtActor(float blend, const ovn::WeakHandle& target, const char* jointName,
                        const ovn::math::Vector4& offset, std::uint8_t byteOption, std::int32_t option);
  // Looks along the camera's view (away from it when the camera looks back
  // at the actor); blend as startLookAtActor's, option != 0 blends.
  // Nothing without a control on the current slot.
  void startLookAtCamera(float blend, const ovn::math::Vector4& offset, std::int32_t option);
  void releaseLookAt(float blend);
  void stopLookAt(std::int32_t slot);
  void setLookBlend(float blend);
  void setSightByteOption(std::uint8_t value);
  bool getLookTarget(ovn::math::Vector4& out) const;
  bool isLookTargetPlayer() const;
  // Once a frame from the subclasses' update bodies: the look point, then
  // the control's update.
  void updateLookAt(float dt);
  std::int32_t getLookMode() const { return lookMode_; }
  const ovn::math::Vector4& getLastLookPoint() const { return lastLookPoint_; }
  CharaSightControl* getSightControl(std::int32_t slot) const { return slotOrCurrent(slot).sight; }

  // ---- Per frame (actor_simple_model_frame.cpp) -----------------------------------------------------
  void updateTimeScale(float dt) override;
  void update(float dt) override;
  void animate(float dt) override;
  void updateModel(float dt) override;
  void postUpdate(float dt) override;
  void updatePaused(float dt) override;
  void postUpdatePaused(float dt) override;
  void drawBody(float dt) override;
  // The current model goes to the draw in drawBody: ready, the actor
  // active, shown and controllable, the model not faded out, and the
  // "DrawChara" switch on.
  bool drawsModel();
  float getTimeFactor() const override { return timeFactor_; }
  // Takes this frame's root motion out of the current model (see the .cpp).
  void extractRootMotion(float dt);
  // Places the slot's model (slot < 0: current) at the actor's transform.
  void applyModelTransform(std::int32_t slot);
  // Keeps the slot's (< 0: current) "Reference" joint out of its
  // controller's main cross-fade (nothing without a controller).
  void bindReferenceTrack(std::int32_t slot);
  // The current slot's ready physics keeps its bodies on the pose for its
  // next three updates; slot is not used.
  void holdPhysics(std::int32_t slot);
  void setPhysicsOff(bool off, std::int32_t slot);
  void setModelPhysicsPaused(bool paused, std::int32_t slot) override { setPhysicsOff(paused, slot); }
  void setCollisionAndPhysics(bool enable);
  bool isPhysicsOff(std::int32_t slot) const;
  bool isPhysicsReady(std::int32_t slot) const;
  void restartPhysicsSettling();
  // Returns the slot changed.
  std::int32_t setSlotScale(const ovn::math::Vector4& scale, std::int32_t slot);
  void setActorScale(const ovn::math::Vector4& scale) { actorScale_ = scale; }
  const ovn::math::Vector4& getActorScale() const { return actorScale_; }
  void startScaleBlend(const ovn::math::Vector4& from, const ovn::math::Vector4& to, float duration);
  void stepScaleBlend(float dt);
  void stopScaleBlend();
  void setSpeedFactor(float factor) { speedFactor_ = factor; }
  void setMotionSpeedBase(float base) { motionSpeedBase_ = base; }
  // Ramps layer 3 + index's weight towards target at rate per second (mode
  // kRampRunning), or sets it once (kRampSetOnce).
  void setLayerRamp(std::int32_t index, const LayerRamp& ramp);
  const LayerRamp& getLayerRamp(std::int32_t index) const { return layerRamps_[index & 3]; }
  // The side tint of the current model (side -1: from the battle units).
  void applyTint(std::int32_t side);
  void setTint(std::int32_t variant, const ovn::math::Vector4& colour, const ovn::math::Vector4& lightA,
               const ovn::math::Vector4& lightB);
  std::int32_t getTintVariant() const { return tintVariant_; }
  // The ground the actor's last move reached (a ray from the previous
  // position through the position, 0.5 beyond it, against the stage
  // geometry): true with out := the hit raised by 0.001 for a floor (normal
  // y at least 0.8) hit while moving down; false for walls, steep slopes,
  // hits while moving up, and without a hit. onlyWhenFalling: true at once,
  // without a test, unless flags bit 0x1 is set.
  bool probeGroundBelow(ovn::math::Vector4& out, bool onlyWhenFalling);
  const ovn::math::Vector4& getRootTranslationDelta() const { return rootDeltaTranslation_; }
  const ovn::math::Vector4& getRootRotationDelta() const { return rootDeltaRotation_; }
  const ovn::math::Vector4& getRootScale() const { return rootScale_; }
  void setAttachMatrix(const ovn::math::Matrix4& matrix, const ovn::math::Vector4& offset) {
    attachMatrix_ = matrix;
    attachOffset_ = offset;
  }

  // ---- Effects, sounds, shots and lookups (actor_simple_model_effects.cpp) ----------------------------
  // The setup record's effects are added effects of this kind, registered
  // while their part (if any) shows; a record's entries from 32 on have no
  // place and are never registered.
  static constexpr std::int32_t kModelEffectKind = 22;
  static constexpr std::uint32_t kModelEffectCapacity = 32;
  // Registers slot's unregistered entries whose part is absent or shown,
  // removes registered ones whose part hides. False (nothing changes) while
  // effects are suppressed, the actor is not present, without the added-
  // effect registry, for a negative slot or a dead task, or without a record
  // with entries.
  bool registerModelEffects(std::int32_t slot);
  // Removes slot's registered entries: all, or those whose flag A (byFlagA)
  // or flag B (byFlagB) is 0; effectsSlot := -1.
  void removeModelEffects(std::int32_t slot, bool all, bool byFlagA, bool byFlagB);
  // From update: keeps the registered entries on the current slot.
  void updateModelEffects(float dt);
  bool registerCurrentModelEffects();
  bool registerModelEffectsOf(std::int32_t slot);
  void removeCurrentModelEffects(std::int32_t mode);
  std::int32_t getEffectsSlot() const { return effectsSlot_; }

  // A sound that follows a joint: played through playSound (cueSheet, cue)
  // at the joint and kept under id until stopJointSounds.
  void addJointSound(std::int32_t id, std::int32_t part, std::uint32_t jointHash, std::int32_t cueSheet,
                     std::uint32_t cue);
  // Moves every joint sound to its joint.
  void updateJointSounds();
  // Stops (no fade) and drops the joint sounds of id, every one for id < 0;
  // the rest keep their order.
  void stopJointSounds(std::int32_t id);
  std::uint32_t getJointSoundCount() const { return jointSounds_.count(); }

  // Plays effect (a name id) for owner on the current model (part < 0) or
  // a part's model at position and rotation (the model's space); forward
  // > 0 runs it ahead that many steps of 1/30 s. The instance id; -1 for an
  // unknown effect or a part without model.
  std::int32_t playEffectOnModel(const void* owner, std::uint32_t effectId, std::int32_t id, std::int32_t part,
                                 float startValue, const ovn::math::Vector4& rotation,
                                 const ovn::math::Vector4& position, std::int32_t forward) override;
  // 0x1 shown and active, 0x100 the player's, 0x200 a shadow hero, 0x80
  // online and not the player's.
  std::int32_t getEffectFlags() const override;
  // A request at a joint (joint != 0): offset := the joint's world position
  // of the offset, direction := the joint's angles + direction. Attach 5
  // places at its joint itself and is left alone.
  void getEffectTransform(const EffectRequest& request, ovn::math::Vector4& offset,
                          ovn::math::Vector4& direction) override;

  // Fills a shot launch request (the shot values of the actor, its team's
  // hit mask, valueA the joint, valueB the part, valueC the attack id,
  // valueD the attribute) and launches it.
  virtual void launchShot(std::int32_t kind, const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                          std::uint32_t valueA, std::int32_t valueB, std::int32_t flags, std::int32_t valueC,
                          std::int32_t valueD);
  // Launches from joint jointHash (of a part, or found in the models; else
  // from a shot of this actor following that joint; else nothing) and,
  // network-local, sends the launch to the other players (event 24).
  virtual void launchShotAtJoint(std::int32_t kind, std::uint32_t jointHash, std::int32_t part, std::int32_t flags,
                                 std::int32_t valueE, std::int32_t valueF);
  // A major actor's chance to change a launch before it goes.
  virtual void adjustShotLaunch(std::int32_t& /*extra*/, ovn::math::Vector4& /*position*/,
                                ovn::math::Vector4& /*direction*/) {}

  // The model holding joint jointHash in slot (< 0 current; null for slot
  // >= 3 or hash 0): the slot's model when its controller knows the joint,
  // else the first part's model that does; index := the joint (-1 none).
  virtual AnimatedModel* findJointModel(std::uint32_t jointHash, std::int32_t& index, std::int32_t slot);
  virtual AnimatedModel* findJointModelByName(const char* name, std::int32_t& index);
  // The joint of a part (part >= 0) or found in the current slot's models;
  // false without model or joint. Position w 0.
  bool jointPosAngles(std::uint32_t jointHash, std::int32_t part, ovn::math::Vector4& position,
                      ovn::math::Vector4& angles);
  const ovn::SimpleVector<AlignmentEffect>& getAlignmentEffects(std::int32_t slot) const {
    return slotOrCurrent(slot).alignmentEffects;
  }

  // ---- Part and setup lookups (slot < 0: current) ---------------------------------------------
  // The index in the current slot of the part with id; -1 none.
  std::int32_t partIndexById(std::int32_t id) const;
  // Null for a slot of 3 or more or without such a part.
  AnimatedModel* getPartModel(std::int32_t id, std::int32_t slot) override;
  AnimatedModel* getPartModelAt(std::int32_t index, std::int32_t slot);
  bool isPartVisible(std::int32_t id, std::int32_t slot);
  void setPartShownById(bool flag, std::int32_t id, std::int32_t slot);
  void setPartShownAt(bool flag, std::int32_t index, std::int32_t slot);
  void partsHookC();
  void partsHookD();
  // Byte i (0 to 3) of slot 0's setup record; 1 without record or beyond.
  std::uint8_t getSetupByte(std::int32_t i);
  // 4 with a slot 0 record, else 0.
  std::int32_t getSetupByteCount();
  // The signed count after the setup bytes; 0 without record.
  std::int32_t getSetupCount();

  // ---- Parts (actor_simple_model_parts.cpp) ---------------------------------------------------------
  // A part (tag "SM_PARTS") from each attachment record of the slot.
  // The kind is not read here.
  void createParts(std::int32_t kind, std::int32_t slot) override;
  // The weapon drawer's part set when it has one for kind, else the plain
  // parts.
  void createPartsFor(std::int32_t kind, std::int32_t slot) override;
  // Takes the slot's parts out one by one from the front and deletes each.
  void destroyParts(std::int32_t slot);
  // The current slot's parts whose shown state equals shown update; a part
  // that other parts follow updates in the shown pass, before them, whatever
  // its state. For an actor not driven by the network, bit (id & 31) of
  // partVisibleMask records each one's state (negative ids are not
  // recorded).
  void updateParts(float dt, bool shown);
  // Every part of the current slot draws: shown by its own state, or by the
  // mask for an actor driven by the network.
  void drawParts(float dt);
  void resetPartsFrame();
  // The cancel hook of every part of slot.
  void partsHook16(std::int32_t slot);
  virtual void resetPartsShown();
  // The weapon drawer's rest form (every part hidden when the kind has
  // none) and its weapon idle motions; nothing without a drawer.
  virtual void queryPartsShown(std::int32_t value);
  virtual void delegateHook();
  WeaponPartDrawer* getWeaponPartDrawer() const { return armsDraw_; }
  virtual void partsHookA();
  virtual void partsHookB();
  // The attach of every part of slot.
  virtual void attachParts(std::int32_t slot);
  // Every part's refresh (slot < 0: current).
  void refreshParts(std::int32_t slot);
  // Every part's reset (slot < 0: current): no previous position, layer 0
  // emptied.
  void resetParts(std::int32_t slot);
  bool anyPartBusy(std::int32_t slot) const;
  std::uint32_t getPartCount(std::int32_t slot) const;
  CharaPartsModel* getPart(std::int32_t id, std::int32_t slot);
  // Stands the current slot's part that key (a weapon name id) names for
  // the character (weaponIndexById) free at the hero adjustment record
  // positionId: at the actor's position, with
  // the record's offset turned by the actor's rotation and the record's
  // angles (degrees) after the actor's; then starts it. Nothing without the
  // part, the hero database or the record.
  virtual void placePartAtSpecialPosition(std::int32_t key, std::int32_t positionId);
  CharaPartsModel* getPartAt(std::int32_t index, std::int32_t slot);
  std::uint32_t getPartVisibleMask() const { return partVisibleMask_; }
  void hook232(std::uint32_t mask) override { partVisibleMask_ = mask; }
  // The bit of a part id; 0 for an id outside 0 to 31 (such a part is
  // never in the mask: it would take another part's bit).
  static std::uint32_t partBit(std::int32_t id) {
    return id < 0 || id >= 32 ? 0u : 1u << static_cast<std::uint32_t>(id);
  }

  // ---- ActorBase operations ------------------------------------------------------------------
  bool query() override;
  // The base step of the set-up, after the slots: false while the
  // controllers, the motion command or the components start; then the slots'
  // models take their first pose and the collision size comes from slot 0's
  // record. Classes with a set-up machine of their own end it with this.
  bool finishModelSetup();
  std::int32_t getType() const override { return 1; }
  void resetModelFlags() override;
  bool onActorEvent(std::int32_t kind) override;
  bool isHidden() const override { return (flags2_ & kSetupDone) == 0; }
  std::int32_t getModelSlot() const override { return currentSlot_; }
  void setModelSwitchByName(const char* name, bool on) override;
  void setModelSwitchById(std::uint32_t nameId, bool on) override;
  // The locators: records of a joint name id and an offset in the joint's
  // space, filled by subclasses. A position is the current model's joint
  // matrix applied to the offset; the actor's position out of range or
  // without the model or joint.
  const AttachPoint* getAttachPoints() const override { return locators_.data(); }
  AttachPoint* getAttachPoints() override { return locators_.data(); }
  std::int32_t getAttachPointCount() const override { return static_cast<std::int32_t>(locators_.count()); }
  ovn::math::Vector4 getAttachPointPosition(std::int32_t index) override;
  bool isAttachPointOn(std::int32_t index) const override;
  // Stores value and flag into every slot's model and every part's model.
  void setHighlight(std::int32_t value, bool flag, std::int32_t point) override;
  ModelObject* getModelObject(std::int32_t slot) override;
  AnimatedModel* getModel(std::int32_t slot) override;
  void reset() override;
  void moveAway() override;
  void warpTo(const ovn::math::Vector4& position) override;
  std::int32_t getValue122() const override { return rememberedArea_; }
  // The started effects of the runtime stop (stop mode 1).
  void hook125() override;
  ovn::math::Vector4 getOffsetVector() const override { return offset_; }
  void setOffsetVector(const ovn::math::Vector4& offset) override { offset_ = offset; }
  // ---- Network sync (actor_simple_model_sync.cpp) ------------------------------------------------
  // Synchronised (flags 0x80000) and not suppressed.
  bool isSyncing() const;
  // The transform record with the part states; skipped while suspended,
  // inactive or not syncing. The snap byte takes syncPending (cleared).
  void writeSyncTransform(std::uint8_t* record) override;
  // Syncing and not skipped: a network-driven actor hands the transform to
  // its network controller (and warps on a snap), others take it as the
  // base does; the parts named by the part states apply their values.
  void readSyncTransform(const std::uint8_t* record) override;
  // Skipped for a mirror, without a hero within 100 m, when not syncing or
  // without a model.
  void writeSyncMotion(std::uint8_t* record) override;
  // Only on a mirror that syncs. A layer mode above 9 refuses the record; a
  // motion the model lacks and values that are no numbers skip the layer.
  void readSyncMotion(const std::uint8_t* record) override;
  // A motion packet (16 bytes, type 30); false unless the actor is a
  // mirror. A layer or mode beyond the model, or a motion it lacks, is
  // ignored.
  bool readSyncMotionA(const std::uint8_t* packet) override;
  // The swap phase: one motion packet per layer that changed this frame,
  // to every member, while online and the actor is driven here.
  void sendSyncMotion() override;
  void setNetIndices(std::int32_t a, std::int32_t b) override {
    netIndexA_ = a;
    netIndexB_ = b;
  }
  std::int32_t getNetIndex() const override { return netIndexA_; }
  std::int32_t getNetIndex2() const override { return netIndexB_; }
  // The values handed to the shots the actor launches; an attack id of 0
  // clears all seven.
  void setAttackId(std::int32_t value) override {
    if (value == 0) {
      clearAttackValues();
    } else {
      shotValue147_ = value;
    }
  }
  void clearAttackValues();
  std::int32_t getValue148() const override { return shotValue147_; }
  void setAttackKind(std::int32_t value) override { shotValue149_ = static_cast<std::uint8_t>(value); }
  std::int32_t getValue150() const override { return shotValue149_; }
  void setAttackPower2(float value) override { shotFloat151_ = value; }
  float getFloat152() const override { return shotFloat151_; }
  void setAttackPower(float value) override { shotFloat153_ = value; }
  float getFloat154() const override { return shotFloat153_; }
  void setAttackValue3(float value) override { shotFloat155_ = value; }
  float getFloat156() const override { return shotFloat155_; }
  void setAttackCount(std::int32_t value) override { shotValue157_ = value; }
  std::int32_t getValue158() const override { return shotValue157_; }
  void setAttackCount2(std::int32_t value) override { shotValue159_ = value; }
  std::int32_t getValue160() const override { return shotValue159_; }

  // ---- Own virtual operations ------------------------------------------------------------------
  // The capsule that moves the actor through the world; null unless the
  // class builds one. While it exists and is active, the model update hands
  // it the frame's new position and the post-update takes the position it
  // resolved (walls, ground, falls); isOnGround asks it.
  CharaMoveCollision* getMoveCollision() const override { return nullptr; }
  // The character's damage capsule, of the classes that have one.
  virtual CharaDamageCollision* getDamageCollision() const { return nullptr; }
  // The damage capsule joins the damage group of the new team's side.
  void onTeamChanged() override;
  // A move collision exists, is switched on and touches the ground (the
  // hero AI's readiness test of its owner).
  bool moveComponentTest() const;
  // The move collision's ground snap: with its gravity off it still probes
  // the ground and lands the actor. Nothing without a move collision.
  void setMoveCollisionSwitch(bool on);
  // Switches the move collision (deferred, from the next physics step); an
  // enemy ignores switching it on while its flags5 has 0x4000000.
  void setMoveCollisionEnabled(bool on);
  // Both collisions on or off: the move collision's and the damage
  // collision's switches (the motion commands COLLISION_ON and
  // COLLISION_OFF, a hero's field presence).
  void setCollisionEnabled(bool on) override;
  // The model's movement components, its move and damage collisions, on or
  // off with the actor's activity (a hero's set-active, suspend and resume).
  void setMovementActive(bool on);
  // After a teleport: the character's own movement state (flags and
  // velocity) cleared; nothing for a model that keeps none.
  virtual void resetMovement() {}
  bool isOnGround() const override;
  // The motion-command runtime's postStep, when the actor has a runtime
  // (from animate, in the actor manager's animation pass).
  virtual void updateMotionCommand(float dt) {
    if (motionCommand_) motionCommand_->postStep(dt);
  }
  // The world matrix of the current model, before it goes to the model;
  // classes that draw their model elsewhere than they stand move it.
  virtual void onModelTransform(ovn::math::Matrix4& /*world*/) {}
  // A motion the runtime started on layer 0, with the speed it set.
  virtual void faceUpdate(std::int32_t /*motion*/, float /*speed*/) {}
  // out := scale (enemies vary it).
  virtual void adjustSlotScale(ovn::math::Vector4& out, const ovn::math::Vector4& scale) { out = scale; }
  // The slot set-up's last step: the alignment effects of the character.
  // A hero (charaId a hero number) by its number, any other character by
  // its setup file's name id.
  virtual void collectAlignmentEffects(std::int32_t slot, std::int32_t charaId);
  // A foot touched the ground (motion events 6 and 7).
  virtual void onFootEvent(std::uint32_t eventId, bool soundOnly);
  // A motion-driven move (the motion commands MOVE and MOVEY): speed until
  // end, fading out after start (seconds, or motion frames with byFrame),
  // along direction (null: the facing; fixedDirection keeps it) or, for the
  // second form, along the facing turned by angle. The classes that move by
  // motion (masters, heroes, enemies) take them; the model actor stays.
  virtual void startMotionMove(float /*speed*/, float /*end*/, float /*start*/, bool /*fixedDirection*/,
                               const ovn::math::Vector4* /*direction*/, bool /*byFrame*/) {}
  virtual void startMotionMoveTurned(float /*speed*/, float /*angle*/, float /*end*/, float /*start*/,
                                     bool /*byFrame*/) {}
  // Shows or hides part id through the weapon drawer (nothing without one;
  // masters and mobs then set the part itself).
  virtual void setPartShown(bool shown, std::int32_t id);
  // A motion started on an additive layer by the motion commands.
  virtual void hook254(std::int32_t /*motion*/, std::int32_t /*layer*/) {}
  // The first facial hook: the facial expression (heroes and mobs forward it
  // to their face control).
  virtual void setExpression(std::int32_t /*face*/, float /*speed*/) {}
  // The facial hooks after the expression's (heroes and mobs forward them
  // to their face): the mouth (an expression's follow-up motion 0 to 2, a
  // larger index stops it), the eye pose with its weight, the mouth
  // stopped, the automatic eye closing on or off, and the look at an actor
  // (its joint, null for its position, an offset, the look axes and the
  // turn rate); the look hook lets the handle go.
  virtual void setMouth(std::int32_t /*index*/) {}
  virtual void setEyelid(std::int32_t /*pose*/, float /*weight*/) {}
  virtual void stopMouth() {}
  virtual void setAutoEyelid(bool /*on*/) {}
  virtual void lookAtFace(ovn::WeakHandle /*actor*/, const char* /*joint*/, const ovn::math::Vector4& /*offset*/,
                          std::uint32_t /*axes*/, float /*rate*/) {}
  // The facial hook that fades the eyes' look out at speed (per second).
  virtual void stopEyeLook(float /*speed*/) {}
  // A voiced line starts (heroes and mobs): the face flaps its mouth in
  // mode (1 repeats, 2 once and holds, above 2 no mouth, 0 or below stops)
  // and counts the talk time when countTime. The face runs on the current
  // slot's model whatever slot names. stopMouth ends it.
  virtual void startTalk(std::int32_t /*slot*/, bool /*countTime*/, std::int32_t /*mode*/) {}
  // A scene takes the character over (on) or gives it back: the scene's
  // value with it, and the weapon's form during the scene (mode 2 the
  // event form). Stored for the classes that act on them.
  virtual void setEventMode(bool on, std::int32_t value) {
    eventMode_ = on ? 1 : 0;
    eventModeValue_ = value;
  }
  virtual void setEventWeaponMode(std::int32_t mode, bool on) {
    eventWeaponMode_ = mode;
    eventWeaponOn_ = on ? 1 : 0;
  }
  bool isInEventMode() const { return eventMode_ != 0; }
  std::int32_t getEventModeValue() const { return eventModeValue_; }
  std::int32_t getEventWeaponMode() const { return eventWeaponMode_; }
  bool isEventWeaponOn() const { return eventWeaponOn_ != 0; }
  // The facial switches a scene takes over (bits 1, 2 and 4 of the mask;
  // all on initially) and the model's two optional components (on
  // initially): kept for the classes that act on them.
  void setFacialFlags(std::uint32_t mask, bool on) {
    facialFlags_ = on ? (facialFlags_ | (mask & 7u)) : (facialFlags_ & ~mask);
  }
  std::uint32_t getFacialFlags() const { return facialFlags_; }
  void setComponentAEnabled(bool on) { componentAEnabled_ = on ? 1 : 0; }
  void setComponentBEnabled(bool on) { componentBEnabled_ = on ? 1 : 0; }
  bool isComponentAEnabled() const { return componentAEnabled_ != 0; }
  bool isComponentBEnabled() const { return componentBEnabled_ != 0; }
  // The character status item (0 to 31) switched off when off is set, on
  // otherwise; other items nothing.
  virtual void setStatus(std::int32_t item, bool off);
  bool hasStatus(std::int32_t item) const { return (statusItems_ & partBit(item)) != 0; }

  // ---- PartsOwner ------------------------------------------------------------------------------
  std::int32_t partsOwnerSlot() const override { return currentSlot_; }
  AnimatedModel* partsOwnerModel() override { return getModel(-1); }
  float partsOwnerTimeScale() const override { return frameTimeScale_; }
  bool partsOwnerAnimationStopped() const override;
  bool partsOwnerJointsFinal() const override;
  float partsOwnerFade() const override;
  AttackSet* partsOwnerAttackSet() override { return nullptr; }
  std::int32_t partsOwnerNetIndex() const override { return getNetIndex(); }
  bool partsOwnerDrivenLocally() const override;
  ovn::math::Vector4 partsOwnerPosition() const override { return position_; }
  ovn::math::Vector4 partsOwnerRotation() const override { return rotation_; }
  void partsOwnerPlaySound(const char* cue) override;
  std::int32_t partsOwnerEffectFlags() const override { return getEffectFlags(); }
  CharaPartsModel* partsOwnerPart(std::int32_t id) override { return getPart(id, -1); }
  // Heroes answer their form and take their action values.
  std::int32_t partsOwnerHeroForm() const override { return -1; }
  void partsOwnerSetActionValues(std::int32_t /*index*/) override {}
  void partsOwnerAttackValues(ShotLaunchParam& request) const override;

  // ---- SightOwner ------------------------------------------------------------------------------
  AnimatedModel* sightOwnerModel() override { return getModel(-1); }
  ovn::math::Vector4 sightOwnerRotation() const override { return rotation_; }
  bool sightTargetPosition(const ovn::WeakHandle& target, ovn::math::Vector4& out) const override;

protected:
  // The pieces of the set-up step.
  void applySlotScale(std::int32_t index);
  bool copySlotRecords(const ModelSetupRecord* record, std::int32_t index);

public:
  // The slot's model back in its idle pose, its layers stopped.
  void resetModelPose(std::int32_t index);
  // Every slot for a new life: its model (when loaded) in its idle pose and
  // each of its parts reset.
  void resetModelSlots();

protected:
  // The current slot's physics is ready and switched on.
  bool isPhysicsDriving() const;
  // Physics ready on a slot (bound to its model).
  static bool physicsReady(const modelPattern& slot);
  static void resetSlot(modelPattern& slot);
  const modelPattern& slotOrCurrent(std::int32_t index) const {
    return slots_[index < 0 || index >= kSlotCount ? currentSlot_ : index];
  }
  struct JointSound {
    std::int32_t id = 0;
    std::int32_t part = -1;
    std::uint32_t jointHash = 0;
    ovn::sound::SoundHandle handle;
  };
  // Looks along the camera's view unless it looks back at the actor.
  void lookAtCamera(CharaSightControl& sight);
  // Removes every registered entry of slot's record (all) and forgets it.
  void dropModelEffects(std::int32_t slot);
  // A master's or mob's weapon drawer, made when its character is a hero
  // kind (the maker the game installs).
  void createWeaponDrawer();

  std::uint8_t effectsSuppressed_ = 0;
  // Owned; deleted with the actor.
  WeaponPartDrawer* armsDraw_ = nullptr;
  ovn::SimpleVector<AttachPoint> locators_;
  float collisionRadius_ = 0.0f;
  float collisionHeight_ = 0.0f;
  std::uint8_t collisionMoves_ = 1;
  std::uint8_t scaleBlendActive_ = 0;
  float scaleBlendElapsed_ = 0.0f;
  float scaleBlendDuration_ = 0.0f;
  ovn::math::Vector4 scaleBlendFrom_;
  ovn::math::Vector4 scaleBlendTo_;
  LayerRamp layerRamps_[4];
  ModelFile modelFiles_[kSlotCount];
  modelPattern slots_[kSlotCount];
  bool charaMask_ = false;
  std::int32_t modelCount_ = 0;
  std::uint32_t modelFlags_ = 0;
  std::int32_t currentSlot_ = 0;
  std::int32_t effectsSlot_ = -1;
  std::int32_t lastMotionId_ = -1;
  float lastMotionFrame_ = 0.0f;
  ovn::math::Vector4 rootScale_{1.0f, 1.0f, 1.0f, 0.0f};
  // The rest pose until a root motion gives its first frame.
  ovn::math::Vector4 previousRootRotation_{0.0f, 0.0f, 0.0f, 1.0f};
  ovn::math::Vector4 previousRootTranslation_;
  ovn::math::Vector4 previousRootScale_{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 rootDeltaTranslation_;
  ovn::math::Vector4 rootDeltaRotation_;
  ovn::math::Vector4 attachOffset_;
  ovn::math::Matrix4 attachMatrix_ = ovn::math::matrixIdentity();
  float speedFactor_ = 1.0f;
  ovn::math::Vector4 actorScale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::int32_t setupStep_ = kSetupBegin;
  std::int32_t slotSetupState_ = 1;
  std::int32_t setupIndex_ = 0;
  std::int32_t netIndexA_ = -1;
  std::int32_t netIndexB_ = 0;
  std::int32_t tintVariant_ = 0;
  std::uint32_t partVisibleMask_ = 0xFFFFFFFFu;
  std::int32_t shotValue147_ = 0;
  std::uint8_t shotValue149_ = 0;
  float shotFloat151_ = 0.0f;
  float shotFloat153_ = 0.0f;
  float shotFloat155_ = 0.0f;
  std::int32_t shotValue157_ = 0;
  std::int32_t shotValue159_ = 0;
  float motionSpeedBase_ = 1.0f;
  std::int32_t rememberedArea_ = -1;
  ovn::math::Vector4 offset_;
  float timeFactor_ = 1.0f;
  std::uint8_t syncPending_ = 0;
  std::uint8_t eventMode_ = 0;
  std::int32_t eventModeValue_ = -1;
  std::int32_t eventWeaponMode_ = 0;
  std::uint8_t eventWeaponOn_ = 0;
  std::uint32_t facialFlags_ = 7;
  std::uint8_t componentAEnabled_ = 1;
  std::uint8_t componentBEnabled_ = 1;
  std::uint32_t statusItems_ = 0;
  ovn::SimpleVector<JointSound> jointSounds_;
  // Look-at.
  ovn::WeakHandle lookTarget_;
  std::uint32_t lookJointHash_ = 0;
  std::int32_t lookMode_ = kLookActorJoint;
  ovn::math::Vector4 lookOffset_;
  ovn::math::Vector4 lastLookPoint_;
  std::int32_t lookOption_ = 0;
  float lookBlend_ = 0.0f;
};

}  // namespace vask
