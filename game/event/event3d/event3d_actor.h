#pragma once
// Event3dActor: a 3D cut scene's handle on one thing its actions move,
// animate, show, hide or make sound: a model of the scene, a character or
// gadget the scene borrows, the battle's enemies, the event camera, the
// sound channels, a layout, the pad, a scene-wide setting or a light set.
// The base holds what every actor shares and gives every operation its
// neutral answer; the kinds replace what applies to them.
//
// Contract over a scene: onEventStart hides the actor and captures its
// model lighting; begin (a sequence starts) shows it and captures its
// transform and visibility; end (a sequence ends) hides it and, when asked,
// puts the capture back; onEventEnd hides it, gives back what the actor
// took (a borrowed character's visibility as it was) and restores the
// lighting onEventStart captured.
//
// Model-backed defaults act on getModel's animated model; the base's
// getModel is null, so for kinds without a model they do nothing and the
// getters give their defaults.
//
// Units: vectors are four floats; angles radians; times seconds; motion
// frames seconds x 30.
//
// Threads: created while the scene's document is read (the loader's thread);
// everything else on the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/runtime/event_allocated.h"

namespace jux::animation {
struct JointRecord;
}

namespace vask {

class AnimatedModel;
class Event3dCut;
class Event3dTask;

// The reaction action's record of random ranges, read by the enemy actor.
struct Event3dReactionParam {
  ovn::math::Vector4 forceHigh{};
  ovn::math::Vector4 forceLow{};
  float gravity = 0.0f;
  float floatAngle = 0.0f;  // degrees, 0 to 180
  float motionSpeed = 1.0f;
  bool spinModel = true;
};

class Event3dActor : public EventAllocated {
public:
  using Vector4 = ovn::math::Vector4;
  using Matrix4 = ovn::math::Matrix4;

  // Kind codes (3 is never given).
  static constexpr std::int32_t kKindPlayer = 0;
  static constexpr std::int32_t kKindEnemy = 1;
  static constexpr std::int32_t kKindGadget = 2;
  static constexpr std::int32_t kKindSound = 4;
  static constexpr std::int32_t kKindGlobal = 5;
  static constexpr std::int32_t kKindModel = 6;
  static constexpr std::int32_t kKindCamera = 7;
  static constexpr std::int32_t kKindD2a = 8;
  static constexpr std::int32_t kKindTelop = 9;
  static constexpr std::int32_t kKindController = 10;
  static constexpr std::int32_t kKindSHIBL = 11;
  static constexpr std::int32_t kKindOther = 12;

  static constexpr std::int32_t kLayerCount = 9;
  static constexpr std::int32_t kAdditiveLayer = 8;
  // Bit 1 of the pause flags: pause in place (layers 0 and 8 only, the
  // pause motion on layer 0).
  static constexpr std::uint32_t kPauseInPlace = 0x2;

  // What begin captures and end (true) puts back.
  struct SavedState {
    bool valid = false;
    Vector4 position{};
    Vector4 rotation{};
    Vector4 scale{};
    Vector4 target{};
    bool visible = false;
  };

  Event3dActor(Event3dTask* task, std::int32_t kind);
  Event3dActor(const Event3dActor&) = delete;
  Event3dActor& operator=(const Event3dActor&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual ~Event3dActor();
  virtual bool bind(Event3dCut* /*cut*/) { return true; }
  virtual void reset() {}
  virtual void load() {}
  // Stops every effect the actor owns, at once.
  virtual void release();
  virtual void begin(const Vector4& position, const Vector4& rotation);
  virtual void end(bool restore);
  virtual void pause(std::uint32_t flags);
  virtual void resume(std::uint32_t flags);
  // Whether a sequence of these attributes drives this actor (it is then
  // shared); the base is never shared.
  virtual bool matches(const char* /*kindWord*/, const char* /*target*/, const char* /*file*/,
                       const char* /*file2*/, const char* /*file3*/, std::int32_t /*id*/) const {
    return false;
  }
  virtual bool isGameObject() const { return false; }
  virtual void setFlags(std::int32_t /*flags*/) {}
  // True while the actor's resources load (a step of its load each call).
  virtual bool isLoading() { return false; }
  virtual void takeOver() {}
  virtual void giveBack() {}
  virtual void addMotion(const char* /*name*/, std::int32_t /*flag*/) {}
  virtual void setMotionSetFile(const char* /*file*/) {}
  virtual void update(float /*dt*/) {}
  virtual void updateAlways(float /*dt*/) {}
  virtual void draw(float /*dt*/) {}
  virtual void drawAlways(float /*dt*/) {}
  virtual void setPosition(const Vector4& /*position*/) {}
  virtual void warp(const Vector4& position) { setPosition(position); }
  virtual void setRotation(const Vector4& /*angles*/) {}
  virtual void setScale(const Vector4& /*scale*/) {}
  virtual void setMatrix(const Matrix4& /*matrix*/) {}
  virtual void setVisible(bool /*visible*/) {}
  virtual Vector4 getPosition() const { return {}; }
  virtual Vector4 getRotation() const { return {}; }
  virtual Vector4 getScale() const { return {1.0f, 1.0f, 1.0f, 0.0f}; }
  virtual bool isVisible() const { return false; }
  virtual void setOrbitRotation(const Vector4& /*angles*/) {}
  virtual void setTarget(const Vector4& /*point*/) {}
  virtual void setFreeRotation(const Vector4& /*angles*/) {}
  virtual void setFov(float /*radians*/) {}
  // A camera's shake of speed (x, y), power, for duration seconds with
  // fade-in and fade-out seconds; nothing for the other kinds (the camera
  // actor lives above the event runtime, so the camera-parameter action
  // reaches it through this slot).
  virtual void startShake(const float /*speed*/[2], float /*power*/, float /*duration*/, float /*fadeIn*/,
                          float /*fadeOut*/) {}
  virtual void reserved1() {}
  virtual Vector4 getTarget() const { return {}; }
  virtual Vector4 getViewAngles() const { return {}; }
  virtual Vector4 getCameraValue() const { return {}; }
  virtual void* getCameraObject() const { return nullptr; }
  virtual void playMotion(std::int32_t /*layer*/, float /*blend*/, const char* /*name*/, float /*poseBlendTime*/,
                          float /*speed*/, float /*firstFrame*/, float /*lastFrame*/, bool /*loop*/,
                          bool /*force*/) {}
  virtual void stopMotion(std::int32_t /*layer*/) {}
  virtual void setMotionFrame(std::int32_t layer, float frame);
  virtual void setMotionSpeed(std::int32_t layer, float speed);
  virtual void startMotionCommand(const char* /*command*/, bool /*flag*/) {}
  virtual void stopMotionCommand() {}
  virtual float getMotionFrame() const { return -1.0f; }
  virtual void setReferenceEnabled(bool /*enabled*/) {}
  virtual void resetPhysics() {}
  virtual void setWeaponDrawn(bool /*drawn*/) {}
  virtual void setWeaponVisible(bool /*visible*/, std::int32_t /*weapon*/) {}
  virtual bool isWeaponVisible(std::int32_t /*weapon*/) const { return false; }
  virtual void setModelSwitch(bool /*on*/) {}
  virtual void setFacialExpression(std::uint32_t /*expression*/) {}
  // The model's rim light is (r, g, b times the kept intensity, a).
  virtual void setRimColor(const Vector4& colour);
  virtual void setRimIntensity(float intensity);
  // Keeps r, g, b; the model's fourth component stays.
  virtual void setMaterialColor(const Vector4& colour);
  virtual void setGlowColor(const Vector4& colour);
  virtual Vector4 getRimColor() const;
  virtual float getRimIntensity() const;
  // Without a model these leave out unchanged.
  virtual void getMaterialColor(Vector4& out) const;
  virtual void getGlowColor(Vector4& out) const;
  virtual void setNodeVisible(const char* node, bool visible);
  virtual bool isNodeVisible(const char* node) const;
  virtual bool playBgm(const char* /*cue*/, float /*fadeIn*/) { return false; }
  virtual bool playSe(const char* /*cue*/, float /*fadeIn*/, const Vector4* /*position*/) { return false; }
  virtual bool playSeLayer(const char* /*cue*/, float /*fadeIn*/, const Vector4* /*position*/) { return false; }
  virtual bool playVoice(const char* /*voice*/, float /*fadeIn*/, const Vector4* /*position*/) { return false; }
  virtual void stopBgm(float /*fadeOut*/) {}
  virtual void stopSe(float /*fadeOut*/) {}
  virtual void stopVoice(float /*fadeOut*/) {}
  virtual void stopSeLayer(float /*fadeOut*/) {}
  virtual std::int32_t playEffect(const char* /*effect*/, const Vector4& /*position*/, const Vector4& /*rotation*/,
                                  float /*scale*/, bool /*oneShot*/, float /*firstFrame*/) {
    return -1;
  }
  // The effect manager's stop for (this actor, id); id kAllEffects stops
  // every effect the actor owns; not at once fades them out.
  virtual void stopEffect(std::int32_t id, bool atOnce);
  virtual void setEffectPaused(std::int32_t /*id*/, bool /*paused*/) {}
  virtual void setNegaPosi(float /*amount*/) {}
  virtual void restoreNegaPosi() {}
  virtual void playAnimation(std::int32_t /*a*/, std::int32_t /*b*/) {}
  virtual void reserved2() {}
  virtual void stopAnimation(std::int32_t /*a*/, std::int32_t /*b*/) {}
  virtual bool isAnimationPlaying() const { return false; }
  virtual void setLayoutSpeed(float /*speed*/) {}
  virtual const AnimatedModel* getModelConst() const { return nullptr; }
  virtual AnimatedModel* getModel() { return nullptr; }
  virtual void setTimeScale(const float* /*scale*/) {}
  virtual bool refersToPlayer() const { return false; }
  virtual void setFacialFlag1(bool /*enabled*/) {}
  virtual void setFacialFlag2(bool /*enabled*/) {}
  virtual void startMouth(bool /*flag*/, std::int32_t /*value*/) {}
  virtual void stopMouth() {}
  virtual void requestVibration(std::int32_t /*motor*/, float /*strength*/) {}
  virtual void clearVibration(std::int32_t /*motor*/) {}
  virtual void reactStagger() {}
  virtual void reactFromPoint(const Vector4& /*position*/, const Event3dReactionParam& /*param*/) {}
  virtual void reactBlowAway(float /*a*/, float /*b*/, float /*c*/, float /*d*/, float /*e*/, float /*f*/) {}
  virtual void reactWave(const Vector4& /*position*/, const Vector4& /*angles*/) {}
  virtual void reactBehindPlane(const Vector4& /*position*/, const Vector4& /*angles*/,
                                const Event3dReactionParam& /*param*/) {}
  virtual void endReactWave() {}
  virtual void endReactBehindPlane() {}
  virtual void updateReactBehindPlane(const Vector4& /*position*/, const Vector4& /*angles*/,
                                      const Event3dReactionParam& /*param*/) {}

  // ---- The scene's start and end, for every actor of the factory ----
  void onEventStart();
  void onEventEnd();

  // ---- Motions on the model ----
  // playMotion with these values; force comes before loop here.
  void playLayerMotion(const char* name, std::int32_t layer, float blend, float poseBlendTime, float speed,
                       float firstFrame, float lastFrame, bool force, bool loop);
  // playMotion on the additive layer (8).
  void playAdditiveMotion(const char* name, float blend, float poseBlendTime, float speed, float firstFrame,
                          float lastFrame, bool loop, bool force);
  void stopModelMotion(std::int32_t layer);
  void setModelLayerWeight(std::int32_t layer, float weight);

  // ---- Effects placed by the scene ----
  // The pool's effect of name (its extension dropped) for this actor at a
  // node of its model (null: the model's world matrix; a node the model
  // lacks: the offsets alone), the offset position turned by the node's
  // angles and the offset rotation added to them; the effect id, -1
  // without the effect pool or the effect.
  std::int32_t playEffectAtNode(const char* effect, const char* node, const Vector4& position,
                                const Vector4& rotation, float firstFrame, bool oneShot);
  // Places the effect id of this actor as playEffectAtNode places it.
  void moveEffectToNode(std::int32_t id, const char* node, const Vector4& position, const Vector4& rotation);
  // The pool's effect of name (extension dropped) loops; false when absent.
  bool isEffectLooping(const char* effect) const;

  // ---- Joints of the model ----
  // -1 without a model, without an animation controller or when no joint
  // bears the name.
  std::int32_t findModelJoint(const char* joint);
  // The translation row of the joint's matrix (w 0); false when not found.
  bool getModelJointPosition(const char* joint, Vector4& out);
  // Null out of range or without a controller.
  const Matrix4* getModelJointMatrix(std::int32_t index);
  const jux::animation::JointRecord* getModelJointRecord(std::int32_t index);

  // ---- What the sequence and its actions set while the document is read ----
  void setPauseMotion(const char* name) { pauseMotion_.assignCStr(name); }
  void setPauseAddMotion(const char* name) { pauseAddMotion_.assignCStr(name); }
  void setAutoAssign(std::int32_t value) { autoAssign_ = value; }
  void setHasEffects(bool on) { hasEffects_ = on; }

  std::int32_t kind() const { return kind_; }
  std::int32_t sequenceState() const { return sequenceState_; }
  bool isBegun() const { return begun_; }
  const SavedState& savedState() const { return savedState_; }
  Event3dTask* task() const { return task_; }
  const ovn::SimpleString& pauseMotion() const { return pauseMotion_; }
  const ovn::SimpleString& pauseAddMotion() const { return pauseAddMotion_; }
  std::int32_t autoAssign() const { return autoAssign_; }
  bool hasEffects() const { return hasEffects_; }
  std::int32_t charaId() const { return charaId_; }
  // The speed layer had when pause froze it; -1 when never saved.
  float savedLayerSpeed(std::int32_t layer) const {
    return layer >= 0 && layer < kLayerCount ? savedLayerSpeeds_[layer] : -1.0f;
  }

  static constexpr std::int32_t kAllEffects = -2;

protected:
  // The pool's effect of name (extension dropped) for this actor at
  // position and rotation, of scale; the effect id, -1 without the effect
  // pool or the effect.
  std::int32_t playPoolEffect(const char* effect, const Vector4& position, const Vector4& rotation, float scale);

  std::int32_t sequenceState_ = -1;
  std::int32_t kind_ = kKindOther;
  bool begun_ = false;
  SavedState savedState_;
  Event3dTask* task_ = nullptr;
  Vector4 savedRimColor_{};
  float savedRimIntensity_ = 0.0f;
  Vector4 savedMaterialColor_{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 savedGlowColor_{};
  // One entry per animation layer, 0 to 8.
  float savedLayerSpeeds_[kLayerCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  ovn::SimpleString pauseMotion_;
  ovn::SimpleString pauseAddMotion_;
  std::int32_t autoAssign_ = 0;
  bool hasEffects_ = false;
  std::int32_t charaId_ = -1;
};

// The translation (w 0) and rotation angles of the named joint's matrix,
// or of the model's world matrix for a null name; false for a null model
// or a joint it does not have.
bool getJointPose(AnimatedModel* model, const char* joint, ovn::math::Vector4& position,
                  ovn::math::Vector4& rotation);

// Compares two texts that may be null (null reads as empty).
bool event3dTextEquals(const char* a, const char* b);

}  // namespace vask
