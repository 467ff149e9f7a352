#pragma once
// CharaPartsModel: a part of a character's model slot (a weapon, weapon
// bits, a chain, an ornament) with an animated model of its own. A plain
// object, not a task: the model actor builds one from each attachment
// record of a slot, polls its set-up, attaches it, drives it from its own
// frame phases and destroys it with the slot.
//
// The part follows a named joint of its owner's current model (or of a
// follow model), with the descriptor's rotation, offset and scale, or
// stands free where its owner places it, turning towards its direction of
// travel. It starts invisible, following its joint.
//
// The base carries the descriptor, the load machine (model, motion pack,
// physics), attach, the transform step, drawing, visibility with the
// physics following it, the colour, the attacks timed on the part's own
// motion, the per-frame end (the layer-0 motion reported to the peers as
// event packet 47, then the model's layer-change words cleared), the
// peers' motion records, and the hooks every kind may override.
//
// Threads: the owner's phases (the task tree's thread; the owner's draw on
// a distribution thread).

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/parts/parts_owner.h"
#include "game/net/actor_motion_packet.h"
#include "game/resource/animated_model.h"
#include "game/resource/model_physics.h"
#include "game/resource/motion_pack.h"

namespace vask {

// One row of a model slot's parts list: what a part is made from.
struct PartsDescriptor {
  static constexpr std::uint32_t kTextCapacity = 256;

  std::int32_t id = 0;
  char modelName[kTextCapacity] = {};
  // Name id of the owner joint the part follows.
  std::uint32_t attachNode = 0;
  // Radians.
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  char extraName[kTextCapacity] = {};
  char motionPack[kTextCapacity] = {};
  char physics[kTextCapacity] = {};
  bool pinReference = false;
  bool fullReset = false;
};

// One attack the part starts and ends on the frames of its layer-0 motion.
struct PartsTimedAttack {
  static constexpr std::int32_t kFinished = 0;
  static constexpr std::int32_t kWaiting = 1;
  static constexpr std::int32_t kRunning = 2;

  // Starts once the frame is greater than this.
  float startFrame = 0.0f;
  // Ends once the frame is greater than this; negative: never by frame.
  float endFrame = -1.0f;
  std::int32_t state = kWaiting;
  AttackRequest request;
};

class CharaPartsModel {
public:
  // Bits of flags().
  static constexpr std::uint32_t kFlagVisible = 0x1;
  static constexpr std::uint32_t kFlagFollowsJoint = 0x2;
  static constexpr std::uint32_t kModelFlags = 0x1052;

  explicit CharaPartsModel(const PartsDescriptor& descriptor);
  virtual ~CharaPartsModel();
  CharaPartsModel(const CharaPartsModel&) = delete;
  CharaPartsModel& operator=(const CharaPartsModel&) = delete;

  // Tagged allocation (the owner gives the kind's tag, "SM_PARTS" for the
  // base class).
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // ---- Virtual operations, in slot order ----
  // One step of the load machine; true while busy.
  virtual bool setupStep();
  // Takes a handle of the owner (its self handle; view is the same actor)
  // and the owner's model slot; hidden, previous position cleared, layer 0
  // stopped when the part has motions.
  virtual void attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t argument, std::int32_t slot);
  // The per-frame update; only while the owner lives and its current model
  // slot is the part's.
  virtual void update(float dt);
  virtual void animate(float /*dt*/) {}
  // Submits the model when the owner lives, visible is true and the
  // owner's current slot is the part's.
  virtual void draw(float dt, bool visible);
  // End of a frame: the layer-0 motion goes to the peers when it changed
  // (see reportMotion), then the model's nine layer-change words are
  // cleared.
  virtual void endFrame();
  virtual void extraHook() {}
  virtual void onOwnerDown() {}
  virtual void onOwnerRevive() {}
  // Previous position cleared; with motions, layer 0's record emptied
  // (no motion, looping, its times and weight 0; its speed is kept, since
  // a motion started on the layer keeps the layer's speed).
  virtual void reset();
  virtual bool isVisible() const { return (flags_ & kFlagVisible) != 0; }
  // Changes the visible bit when force is set or visible differs; ready
  // physics follows (on when shown, off when hidden).
  virtual void setVisible(bool visible, bool force, std::int32_t slot);
  virtual std::uint8_t takeNetworkEvent() { return 0; }
  virtual std::uint8_t networkState() { return 0; }
  virtual void applyNetworkEvent(std::uint8_t /*event*/, std::uint8_t /*state*/) {}
  virtual void cancel() {}
  virtual void setMotionPaused(bool paused) { motionPaused_ = paused ? 1 : 0; }
  virtual void interrupt() {}
  virtual void refresh() {}
  virtual bool isNetworkSynced() const { return false; }
  virtual bool sendsMotionReports() const { return true; }
  virtual void onActionEvent() {}
  virtual void onFormChange() {}
  virtual void setActionSwitch(bool /*on*/) {}
  virtual void onOwnerMotion(std::uint32_t /*motionId*/) {}
  // Places the model at the joint rotation and position (see the .cpp);
  // true when it did.
  virtual bool composeTransform(float dt, const ovn::math::Matrix4& rotation, const ovn::math::Vector4& position,
                                bool advance);

  // A peer's layer-0 motion: with keep and the motion playing already, only
  // its speed; else the motion changes (a motion the model lacks is
  // dropped) with its frame, speed and blend time.
  virtual void applyMotionRecord(const PartsMotionRecord& record);
  // Starts the waiting attacks whose start frame layer 0 passed and ends
  // the running ones past their end frame (removing them).
  virtual void updateTimedAttacks(float dt);

  // ---- Non-virtual operations ----
  // Appends an attack in the waiting state.
  void addTimedAttack(const AttackRequest& request, float startFrame, float endFrame);
  // Ends every running timed attack at the owner's attack set, telling the
  // peers, and frees the list.
  void endTimedAttacks();
  const std::vector<PartsTimedAttack>& timedAttacks() const { return timedAttacks_; }
  // When the owner is driven here online, the part sends reports, its slot
  // is current and layer 0 changed this frame: event packet 47 to every
  // member. True when it sent.
  bool reportMotion();
  // The transform step of update; false when the followed joint is missing.
  bool updateTransform(float dt, bool advance);
  // The world matrix of the followed joint, its translation and angles;
  // false without a followed model, controller or joint.
  bool attachMatrix(ovn::math::Matrix4& matrix, ovn::math::Vector4& position, ovn::math::Vector4& angles);
  // The world matrix of joint (an index of model's controller) where the
  // model stands now: unless the owner's joints are final, the joint is
  // carried from the world matrix the controller evaluated it under onto
  // the current one. Kept as the attach matrix; identity for a model
  // without a controller or an index outside it.
  ovn::math::Matrix4 jointWorldMatrix(const AnimatedModel& model, std::int32_t joint);
  // Shows the part for one motion: visible, held, hidden at the motion's end.
  void showForMotion();
  // Hidden again; held and hide-at-motion-end cleared; the running timed
  // attacks end.
  void release();
  void setHeld(bool held) { held_ = held ? 1 : 0; }
  // Held: an action of the owner holds the part, and the owner's weapon
  // logic leaves its shown state alone.
  bool isHeld() const { return held_ != 0; }
  // The part follows its attach joint again and turns with its travel
  // (what a placement switched off).
  void followAttachNode() {
    flags_ |= kFlagFollowsJoint;
    facesMovement_ = 1;
  }
  bool facesMovement() const { return facesMovement_ != 0; }
  // The placement and extra offsets back to zero.
  void clearLocalOffsets() {
    placementOffset_ = ovn::math::Vector4{};
    extraOffset_ = ovn::math::Vector4{};
  }
  // Plays "WEP_0001" of the parts motions on layer 0, with no blend, unless
  // layer 0 plays it already; nothing without that motion.
  void playDefaultMotion();
  // Ready physics only: true switches the bodies off.
  void setPhysicsOff(bool off);
  // The model's light colour (w unchanged) and its intensity: the lighting
  // takes the colour's x, y and z times the intensity.
  void setColour(const ovn::math::Vector4& colour, float intensity);
  // The follow model when set, else the owner's current model; null
  // without a live owner.
  AnimatedModel* followModel() const;
  void setFollowModel(AnimatedModel* model) { followModel_ = model; }
  // The part hangs on model (set as its follow model).
  bool follows(const AnimatedModel& model) const { return followModel_ == &model; }
  // Follows joint node (a name id) with the rotation (radians), offset and
  // scale given, in place of the descriptor's.
  void attachTo(std::uint32_t node, const ovn::math::Vector4& rotation, const ovn::math::Vector4& offset,
                const ovn::math::Vector4& scale) {
    attachNode_ = node;
    descriptor_.attachNode = node;
    descriptor_.rotation = rotation;
    descriptor_.offset = offset;
    descriptor_.scale = scale;
  }
  // The owner lives and its current slot is the part's.
  bool isOwnersSlotCurrent() const;

  std::int32_t getId() const { return descriptor_.id; }
  const PartsDescriptor& descriptor() const { return descriptor_; }
  AnimatedModel& model() { return model_; }
  ModelPhysics& physics() { return physics_; }
  std::uint32_t flags() const { return flags_; }
  std::int32_t ownerSlot() const { return ownerSlot_; }
  std::int32_t setupStepIndex() const { return setupStep_; }
  const char* modelLabel() const { return modelLabel_; }
  const ovn::math::Vector4& position() const { return position_; }
  const ovn::math::Vector4& angles() const { return angles_; }

  // Stands the part free at a placement row: it follows no joint and no
  // longer faces its movement; the owner then calls start.
  void placeFree(std::uint32_t placementId, const ovn::math::Vector4& position, const ovn::math::Vector4& offset,
                 const ovn::math::Vector4& worldOffset, const ovn::math::Vector4& angles);
  // After a placement: one transform step with dt 0.
  virtual void start(std::int32_t a, std::int32_t b);
  // A part that holds its own model starts an attack record of the motion
  // commands on itself, with two reals of the command (ATTACK_PARTS_SET);
  // parts without attacks of their own ignore it.
  virtual void startAttack(const AttackRequest& /*request*/, float /*a*/, float /*b*/) {}
  std::uint32_t placementId() const { return placementId_; }
  const ovn::math::Vector4& placementOffset() const { return placementOffset_; }
  const ovn::math::Vector4& extraOffset() const { return extraOffset_; }

protected:
  // The owner's view while its handle holds a live actor; null otherwise.
  PartsOwner* liveOwner() const { return owner_.isAlive() ? ownerView_ : nullptr; }

  AnimatedModel model_;
  AnimatedModel* followModel_ = nullptr;
  std::uint32_t attachNode_ = 0;
  ovn::WeakHandle owner_;
  PartsOwner* ownerView_ = nullptr;
  std::int32_t ownerSlot_ = 0;
  ModelPhysics physics_;
  MotionPackHandle motionPack_;
  PartsDescriptor descriptor_;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 previousPosition_;
  ovn::math::Vector4 angles_;
  std::uint8_t ownerJointsFinal_ = 0;
  std::int32_t setupStep_ = 0;
  std::int32_t referenceJoint_ = 0;
  char modelLabel_[256] = {};
  std::uint32_t flags_ = kFlagFollowsJoint;
  ovn::math::Matrix4 attachMatrix_ = ovn::math::matrixIdentity();
  std::uint8_t motionPaused_ = 0;
  std::uint8_t facesMovement_ = 1;
  std::uint8_t held_ = 0;
  std::uint8_t hideAtMotionEnd_ = 0;
  std::uint8_t hasMotions_ = 0;
  std::uint32_t placementId_ = 0;
  ovn::math::Vector4 placementOffset_;
  ovn::math::Vector4 extraOffset_;
  std::vector<PartsTimedAttack> timedAttacks_;
};

}  // namespace vask
