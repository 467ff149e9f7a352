#pragma once
// GadgetBase: the base class of every gadget, a stage object placed from a
// gadget bundle into a gadget group and living as an actor of the gadget
// category (5).
//
// Identity, data record, effect list, camera-occlusion fade, the loading
// machine (model, motion set, motion commands, collision set), placement in
// the group's transform, the activity rule, the model transform, the frame's
// execute, post-execute, animate and draw, the status, and the effect,
// sound and motion-command services the kinds call.
//
// Threads: the task tree's thread; animate runs in the actor manager's
// parallel phase and touches only the gadget's own player and model (the
// effect manager locks itself). The draw reads the area loader and the
// gadget manager, which change only on the task tree's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/damage_formula.h"
#include "game/resource/motion_pack.h"

namespace vask {

class AnimatedModel;
class GadgetCollision;
struct GadgetData;
class GadgetGroup;
class MotionCommandRuntime;

// One effect a gadget uses: played through the actor's attached-effect
// path (attached 1) or once at the group's transform (0).
struct GadgetEffectEntry {
  ovn::SimpleString name;
  std::uint32_t nameId = 0;
  std::uint8_t attached = 0;
};

// A shape from a placement record's lists: kind 0 (first list) hides the
// player from the camera and fades the gadget; kind 1 (second list) is the
// kinds' own. size.x is the occlusion capsule's diameter, size.y its height;
// rotation in radians.
struct GadgetShape {
  std::int32_t kind = 0;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 size;
};

class GadgetBase : public ActorBase {
public:
  // The camp colours gadgets tint their effects with: the player's camp
  // (blue) and the other (red).
  static constexpr float kPlayerCampColour[4] = {0.35f, 0.6f, 1.0f, 1.0f};
  static constexpr float kOtherCampColour[4] = {1.0f, 0.35f, 0.35f, 1.0f};

  // The camera-occlusion fade: seconds to fade out (or back in), the alpha
  // reached, and the draw-order key of a fading model (drawn after opaque
  // models, which use 0).
  static constexpr float kFadeTime = 0.25f;
  static constexpr float kFadedAlpha = 0.25f;
  static constexpr float kFadeDrawKey = -100000.0f;

  // The registry record's extra bytes.
  static constexpr std::uint32_t kStateExportSize = 16;

  // Model flags: shadow adds AnimatedModel::kFlagShadow.
  static constexpr std::uint32_t kModelFlags = 0x4204;
  // Folder of the motion set and motion command files.
  static constexpr const char* kDataFolder = "resource/common/gadget/data/";

  // The motion-command player gadgets run (null: none); game start installs it.
  using MotionCommandMaker = MotionCommandRuntime* (*)(ActorBase& owner);
  static void setMotionCommandMaker(MotionCommandMaker make);

  // The actor (parent, name, category) becomes a gadget of the group and
  // placement file given: inactive, class bit 0x8, no team (-1).
  GadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
             std::uint32_t dataId);
  // Gives the motion command container back to the pool.
  ~GadgetBase() override;

  // Gadgets run no actor states.
  void registerStates() override {}

  // The loading machine, one step a call; true once done. Without a record
  // it is done at once; without a model it skips the motion set and motion
  // commands. Kinds run it first, then their own steps.
  bool query() override;

  virtual bool loadModel();
  // Makes the collision set when the record names one (FILE with a name,
  // BOX, SPHERE, CUPSULE).
  virtual bool createCollision();
  // Switches every object of the collision set (and keeps the value); nothing
  // without a set.
  void setCollisionEnabled(bool on) override;
  // The collision set's own objects are enabled; false without a set.
  bool isCollisionEnabled() const;
  virtual bool loadMotionSet();
  virtual bool loadMotionCommands();
  virtual bool bindMotionSet();
  virtual bool isModelLoading();
  // The container of motionCommandId_ still loads.
  bool isMotionCommandLoading() const override;
  // Stops the model creating an animation controller unless keepSkeleton_.
  virtual void markModelStatic();
  virtual AnimatedModel* getModel() const { return model_.get(); }
  // Every model index is the gadget's model.
  AnimatedModel* getModel(std::int32_t /*slot*/) override { return model_.get(); }
  ModelObject* getModelObject(std::int32_t slot) override;
  // A model of the gadget by a name id (kinds with several models answer
  // theirs); the gadget's model here.
  virtual AnimatedModel* getModelAlias(std::uint32_t /*nameId*/) const { return getModel(); }
  virtual AnimatedModel* getSubModel() const { return nullptr; }
  // A further model of a kind drawn in the gadget's frame with its fade
  // draw-order key; nothing for null.
  void drawModelFaded(float dt, AnimatedModel* model) const;
  // The model's visibility switch (by name id); nothing without a model.
  void setModelSwitchByName(const char* name, bool on) override;
  void setModelSwitchById(std::uint32_t nameId, bool on) override;

  // The status: owner the gadget, one unit of health, not dead.
  virtual void initStatus();
  CharaStatus* getStatus() override { return &status_; }

  // ---- Effects ----
  // An effect registered with attached 0 plays once at the group's
  // transform, without the model; every other one as the actor's.
  std::int32_t playAttachedEffect(const EffectRequest& request) override;
  // A request naming a joint of the model's skeleton: the offset through the
  // joint's matrix, the joint's angles added to the direction.
  void getEffectTransform(const EffectRequest& request, ovn::math::Vector4& offset,
                          ovn::math::Vector4& direction) override;
  // The effect of the name as the actor's, under effectId (the key its stop
  // uses), scaled, in the placement (attach) mode.
  virtual std::int32_t playEffect(const char* name, std::int32_t effectId, float scale, std::int32_t attach);
  // The same at offset with rotation; flags 0 take the actor's.
  virtual std::int32_t playEffectAt(const char* name, const ovn::math::Vector4& offset,
                                    const ovn::math::Vector4& rotation, float scale, std::int32_t effectId,
                                    std::int32_t flags);
  // On the model (attach 1); scale 1; effect id 0.
  virtual std::int32_t playEffectFollow(const char* name, std::int32_t effectId, float scale);
  virtual std::int32_t playEffectValue(const char* name, std::int32_t effectId);
  virtual std::int32_t playEffectName(const char* name);
  // The gadget's effects of the id (-2: all); expire lets them run out.
  virtual void stopEffects(std::int32_t effectId, bool expire);
  virtual void stopAllEffects();
  virtual void stopEffectRequest(std::uint32_t serial);

  // ---- Sounds: silent while not active; no position: the gadget's ----
  ovn::sound::SoundHandle playSound(std::int32_t cueSheet, std::uint32_t cueId, const ovn::math::Vector4* position,
                                    float volume, std::uint32_t soundFlags) override;
  ovn::sound::SoundHandle playVoice(std::int32_t cueSheet, const char* cueName, const ovn::math::Vector4* position,
                                    float volume, std::uint32_t soundFlags) override;

  // ---- Motion commands (false or nothing without the player) ----
  // Plays the command when the player's container holds it.
  virtual bool playMotionCommand(const char* name, std::int32_t value, bool flag);
  // The command at index of the gadget's container; false without a model
  // or such a command.
  virtual bool playMotionCommandByIndex(std::int32_t index);
  virtual void stopMotionCommand();
  // Marks the current command ended.
  virtual void holdMotionCommand();
  virtual bool isCurrentMotionCommand(const char* name) const;
  // False only while name is the current command and not ended.
  virtual bool isMotionCommandDone(const char* name) const;

  // ---- Kinds' hooks (nothing here) ----
  virtual void requestBreak() {}
  virtual void kindHookA() {}
  virtual void kindHookB() {}
  virtual void wakeUp() {}
  // Puts the gadget out of play, with its explosion when explode.
  virtual void putDown(bool /*explode*/) {}

  // ---- What event scripts drive (the event gadget actor) ----
  // The kinds give these their meaning; nothing here.
  virtual void setShowMode(std::int32_t /*mode*/) {}
  // 0 or 1.
  virtual void setSituationState(std::int32_t /*state*/) {}
  virtual void resetSituation() {}
  virtual void setGimmickSwitch(bool /*on*/) {}
  virtual void endGadget() {}
  // Motion of the model's motion set on layer 0 from frame start at speed
  // (a negative blend reads as 0); nothing without a model.
  virtual void playGadgetMotion(std::int32_t motion, float start, float blend, bool loop, bool force, float speed);
  // Holds layer 0 at its frame (speed 0).
  virtual void stopGadgetMotion();
  // The model's world matrix once the model is ready; null without one.
  virtual const ovn::math::Matrix4* getModelNode() const;

  // Rotation (rotationOrder_) scaled row by row, position in row 3, as the
  // model's world matrix; the model is updated with it. Nothing for null.
  virtual void applyModelTransform(AnimatedModel* model, const ovn::math::Vector4& position,
                                   const ovn::math::Vector4& rotation, const ovn::math::Vector4& scale);
  // applyModelTransform of the gadget's model, position, rotation +
  // rotationOffset_ and scale_.
  virtual void updateModelTransform();
  // Every frame: the actor is active while enabled_ and areaActive_; the
  // motion-command player steps; the timed flag counts down; an enabled
  // collision set follows the gadget; inside its area the gadget fades
  // while it hides the player from the camera.
  void execute(float dt) override;
  // The area test, then while active: the model's frame with the fade
  // draw-order key, then drawHook.
  void draw(float dt) override;
  // While the task is active and the gadget inside its area: the
  // motion-command player's queued requests and the model's animation.
  void animate(float dt) override;
  // Unless areaCulling_ is 0: outOfArea_ is set when the gadget's area (kept
  // while valid, else the group's, else the first area holding the gadget)
  // is not shown; 0 without the area loader.
  void updateAreaTest();
  // Called at the end of an active gadget's draw.
  virtual void drawHook() {}
  // While active: rebuilds the model transform when position, rotation or
  // scale changed since the last frame, then commits them as previous.
  void postExecute(float dt) override;
  // Position, rotation and scale become the previous ones.
  void commitPreviousTransform();
  void storePreviousPosition() override { commitPreviousTransform(); }

  // The state the manager's registry records (0 here; kinds answer theirs).
  virtual std::int32_t getGadgetState() const { return 0; }
  // Fills the 16 extra bytes of the registry record (nothing here).
  virtual void exportGadgetState(std::uint8_t* /*out*/) const {}
  // The progress value the registry records (0 here; 100 marks what a kind
  // counts as complete).
  virtual std::int32_t getGadgetProgress() const { return 0; }

  // The gadget is still setting up: its task is not active yet.
  bool isSettingUp() const { return !ovn::TaskBase::isActive(); }

  // One of the areas holding view 0's eye has the id; false without the
  // camera controller or the area loader.
  bool isCameraInArea(std::uint32_t areaId) const;
  // outOfArea_ := view 0's eye is in no area of the group's id (0 without
  // the camera controller or the area loader).
  void updateOutOfAreaByCamera();
  // The area of the group's id is shown; false without it or the loader.
  bool isGroupAreaShown() const;
  // A kind-0 shape stands between the camera of the player's view and the
  // player; false without player, camera controller or such shapes.
  bool isOccludingPlayer() const;

  // The gadget manager's halt switch and event block; false without it.
  bool isHalted() const;
  bool isEventBlocked() const;
  // The gadget's group exists and is not ready.
  virtual bool isGroupLoading() const;
  // The gadget acts and draws: group ready, area active, "DrawGadget" on,
  // ready, not halted or event-blocked, inside its area, enabled, not
  // suspended. (The task's own flag is TaskBase::isActive.)
  virtual bool isActive() const;
  virtual void setReady(std::uint8_t value) { ready_ = value; }
  virtual std::uint8_t getKindFlag() const { return kindFlag_; }

  // Once, at the end of a kind's loading: keeps the local position and
  // rotation as initialPosition_ and initialRotation_, the scale as initialScale_,
  // takes the group's transform, turns the local position and rotation into
  // world ones by it (rotation order 0 whatever rotationOrder_ holds) and
  // enables the gadget unless hiddenAtStart_.
  void setUpPlacement();
  // The record's type and kind (database numbering); -1 without a record.
  std::int32_t getDataType() const;
  std::int32_t getDataKind() const;

  // The record's named parameter (first of that name): its text, or the
  // text read as an integer or a float; "", 0 or 0.0 without a record or
  // parameter.
  const char* getParamText(const char* name) const;
  std::int32_t getParamInt(const char* name) const;
  float getParamFloat(const char* name) const;

  // Takes name as the gadget name, finds its gadget data record by it (exact
  // match; null without one or without the database) and names the actor
  // uniquely: each of the group name ("NO_GROUP" without the group), the
  // gadget name, the group's instance number of (name, data id) and the data
  // id is appended reversed, cut to its first 13, 18, 21 and 31 characters
  // less what the parts before it used.
  void setGadgetName(const char* name);
  // Counts setGadgetName's calls over all gadgets: a gadget's record, and so
  // its kind, changes only there.
  static std::uint64_t recordChanges() { return recordChanges_; }
  const char* getGadgetName() const { return gadgetName_.c_str(); }
  // The manager's group of groupId_; null without manager or group.
  GadgetGroup* getGroup() const;

  // One fade step: the timer runs toward kFadeTime while occluding, toward
  // 0 otherwise, stopping at either end; then applyFade.
  void stepFade(float dt, bool occluding);
  // Turns the fade timer into alpha_ (1 at 0 s, kFadedAlpha at kFadeTime),
  // stored only when it changed by at least the float epsilon.
  virtual void applyFade();
  // The draw-order key of the gadget's models: kFadeDrawKey while the fade
  // alpha is under 1, else 0.
  float fadeDrawKey() const;

  // Placement record head: name text at 0; for most kinds three 4-float
  // vectors follow: position, size, rotation in degrees.
  static constexpr std::uint32_t kHeadPosition = 16;
  static constexpr std::uint32_t kHeadSize = 32;
  static constexpr std::uint32_t kHeadRotation = 48;
  // The gadget name (absent: empty) through setGadgetName; with withPlacement
  // also the position (plus the data row's model offset when there is a
  // row), the rotation (degrees to radians, fourth angle 0) and scale_.
  // A null record only names nothing.
  void readRecordHead(const std::uint8_t* record, bool withPlacement = true);

  // Appends count 48-byte list elements (offset, size, then the rotation in
  // degrees, four floats each) as shapes of kind, the rotation in radians.
  void addShapes(const std::uint8_t* elements, std::uint32_t count, std::int32_t kind);
  // The two shape lists of a relocated record (kGadgetShapeLists): the
  // first gives kind-0 shapes, the second kind 1.
  void addShapesFromRecord(const std::uint8_t* record);

  // Appends one effect entry per non-empty name of the comma list.
  void registerEffects(const char* list, std::uint8_t attached);
  // registerEffects with the named parameter's text, attached.
  void registerEffectsFromParam(const char* name);
  // The attached byte of the first entry with nameId; true when none has it.
  bool isEffectAttached(std::uint32_t nameId) const;

  static inline std::uint64_t recordChanges_ = 0;
  // Name id of the group name, and data id of the placement file.
  std::uint32_t groupId_ = 0;
  std::uint32_t dataId_ = 0;
  // The gadget's row of the gadget database (not owned); null when none.
  const GadgetData* gadgetData_ = nullptr;
  // Built by the loading machine's collision step; empty until then.
  std::shared_ptr<GadgetCollision> collision_;
  std::shared_ptr<AnimatedModel> model_;
  // The group's placement transform (identity until placement).
  ovn::math::Matrix4 parentTransform_;
  // The local position and rotation the placement set-up started from.
  ovn::math::Vector4 initialPosition_;
  ovn::math::Vector4 initialRotation_;
  // Hits by the gadget take the gadget formula.
  GadgetStatus status_{this};
  ovn::math::Vector4 prevRotation_;
  ovn::math::Vector4 scale_;
  ovn::math::Vector4 prevScale_;
  ovn::math::Vector4 initialScale_;
  // Added to the rotation of the model transform only.
  ovn::math::Vector4 rotationOffset_;
  std::uint8_t areaActive_ = 1;
  std::uint8_t ready_ = 0;
  std::uint8_t enabled_ = 0;
  std::uint8_t collisionEnabled_ = 0;
  std::uint8_t suspended_ = 0;
  std::uint8_t outOfArea_ = 0;
  // 0 skips the draw's area test (outOfArea_ keeps its value).
  std::uint8_t areaCulling_ = 1;
  // The area loader's index of the gadget's area (-1: not found yet).
  std::int32_t areaIndex_ = -1;
  // Keep the model's skeleton although the record names no motion set.
  std::uint8_t keepSkeleton_ = 0;
  std::uint8_t transformDirty_ = 0;
  ovn::SimpleVector<GadgetEffectEntry> effects_;
  std::uint8_t kindFlag_ = 0;
  // Motion names resolve to their index of the motion table.
  MotionPackHandle motionSetHandle_;
  // Container id in the MotionCommandPool; 0 when none.
  std::uint32_t motionCommandId_ = 0;
  std::int32_t loadingStep_ = 0;
  // How rotation angles become a matrix (rotationMatrixInOrder).
  std::int32_t rotationOrder_ = 0;
  float fadeTimer_ = 0.0f;
  float alpha_ = 1.0f;
  ovn::SimpleString gadgetName_;
  ovn::SimpleString label_;
  // Name id of label_; 0 when the label is empty.
  std::uint32_t labelId_ = 0;
  // A placement value each kind gives its own meaning.
  std::int32_t placementValue_ = 0;
  std::uint8_t hiddenAtStart_ = 0;
  // Passed to the area loader's activity query.
  std::uint8_t areaMode_ = 0;
  ovn::SimpleString auxText_;
  ovn::SimpleString auxText2_;
  ovn::SimpleVector<GadgetShape> shapes_;
};

// The rotation matrix of angles (x, y, z radians; row vectors) applying the
// axes in the order: 0 X, Y, Z; 1 Y, X, Z; 2 X, Z, Y; 3 Z, X, Y (other
// values as 0).
ovn::math::Matrix4 rotationMatrixInOrder(const ovn::math::Vector4& angles, std::int32_t order);

// The names of a comma list, in order: tab, line feed, carriage return,
// space and '"' are dropped wherever they stand; two commas in a row give an
// empty name; the last name is kept only when it is not empty.
std::vector<std::string> splitGadgetNameList(const char* list);

// The gadget behind an actor: the actor when it carries the gadget class
// bit, else null (also for null).
GadgetBase* asGadget(ActorBase* actor);

}  // namespace vask
