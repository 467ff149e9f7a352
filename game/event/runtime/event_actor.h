#pragma once
// EventActor: the event runtime's handle on one thing an event script acts
// on (a character, a gadget, the camera, a sound, a layout, a team of
// event enemies, a free point or the event's world frame), named by a kind
// number, a name and an index. Scripts and commands call its virtual
// operations; each kind translates them into calls on its game object. The
// base holds the identity, the sight record and the follow and look-at
// target records, and gives every operation its neutral answer.
// The base sits with the event runtime so that the event commands reach
// every kind through it; the kinds and their factory (game/event/actor) sit
// on the floor of the objects they drive.
//
// Units: vectors are four floats; angles radians unless an operation takes
// a flag that says degrees; times seconds.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {
class EventLayoutControl;
class EventSoundControl;

class AnimatedModel;
class EventCameraControl;

class EventActor : public EventAllocated {
public:
  using Vector4 = ovn::math::Vector4;
  using Matrix4 = ovn::math::Matrix4;

  // A point another actor designates: its node (or its position) plus an
  // offset turned by that actor's frame.
  struct TargetRecord {
    std::int32_t kind = -1;  // -1: no target
    ovn::SimpleString name;
    std::uint32_t nameId = 0;
    std::int32_t index = -1;
    ovn::SimpleString node;
    Vector4 offset;
  };

  // name null is the empty name.
  EventActor(std::int32_t kind, const char* name, std::int32_t index);
  virtual ~EventActor() = default;
  EventActor(const EventActor&) = delete;
  EventActor& operator=(const EventActor&) = delete;

  // ---- Lifecycle ----
  virtual void bind() {}
  // True once ready.
  virtual bool setup() { return true; }
  // The event camera changed its cut (message 100052).
  virtual void onCameraCut() {}
  // Follows and faces the target records; every kind calls it first.
  virtual void update(float dt);
  // True once finished.
  virtual bool finish() { return true; }
  virtual void draw(float) {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual bool isValid() const { return false; }
  virtual bool matches(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const;

  // ---- Operations the commands call ----
  virtual void setActive(bool) {}
  virtual void setPosition(const Vector4&, float /*time*/) {}
  virtual void setRotation(const Vector4&, bool /*inRadians*/) {}
  // A teleport: the character's physics and collision move with it.
  virtual void warpTo(const Vector4& position) { setPosition(position, 0.0f); }
  // The scale of the character's current model; (1, 1, 1) without one.
  virtual Vector4 getScale() const { return {1.0f, 1.0f, 1.0f, 0.0f}; }
  virtual void setScale(const Vector4&) {}
  virtual void lookAt(const Vector4&) {}
  // A timed move from one point to another over time seconds.
  virtual void interpolateMove(const Vector4& /*from*/, const Vector4& /*to*/, float /*time*/,
                               std::int32_t /*mode*/) {}
  virtual void setVisible(bool) {}
  virtual void setControllerMode(std::int32_t) {}
  virtual void setWeaponVisible(const char*, bool) {}
  virtual void setWeaponVisibleByIndex(std::int32_t, bool /*visible*/, bool /*throughModel*/) {}
  virtual void setSpread(float) {}
  virtual void setCampColor(bool) {}
  virtual void reserved1() {}
  virtual void setMemberCount(std::int32_t) {}
  virtual void changeState(std::int32_t) {}
  virtual Vector4 getPosition() const { return {}; }
  virtual Vector4 getNodePosition(const char*) const { return {}; }
  virtual Vector4 getNodeRotation(const char*) const { return {}; }
  // offset turned by the rotation angles of the node (when node is not
  // empty) or of the actor; unchanged while the actor is not valid.
  Vector4 rotateOffset(const Vector4& offset, const char* node) const;
  // The joint matrix of a node, or null.
  virtual const Matrix4* findNode(const char*) const { return nullptr; }
  virtual bool hasNode(const char*) const { return false; }
  virtual Vector4 getRotation() const { return {}; }
  virtual Vector4 getDirection() const { return {}; }
  virtual bool isVisible() const { return false; }
  virtual std::int32_t getControllerMode() const { return -1; }
  virtual std::int32_t getStateId() const { return -1; }
  virtual bool isDefeated() const { return false; }
  virtual std::uint32_t getNameId() const { return 0; }
  virtual std::int32_t getMemberCount() const { return 1; }
  virtual std::int32_t getCharaId() const { return -1; }
  // The character's current model slot; -1 without a live character.
  virtual std::int32_t getModelPattern() const { return -1; }
  // The animated model of a model slot (-1 the current one), or null.
  virtual AnimatedModel* getAnimatedModel(std::int32_t /*slot*/) const { return nullptr; }
  virtual void teamFloatDamageStart(const Vector4&, float, std::int32_t, std::int32_t) {}
  virtual void teamDeadStart() {}
  virtual void teamSpawnStart() {}
  // Stores the sight record when a target is given.
  virtual void sightControlOn(float blend, const EventActor* target, const char* node, const Vector4& offset,
                              std::int32_t mode);
  // Plays the actor's stored default motion again unless it is the
  // current one (nothing without one).
  virtual void resumeDefaultMotion() {}
  virtual void startTalk(std::uint8_t /*flag*/, std::int32_t /*value*/) {}
  virtual void stopTalk() {}
  virtual void setCircleWalk(const Vector4& /*centre*/, const Vector4& /*start*/, float /*speed*/,
                             float /*rate*/) {}
  virtual void startCircleWalk(const char* /*motion*/) {}
  virtual void stopCircleWalk() {}
  virtual void setModelOption(bool) {}
  virtual void sightControlOff(float /*blend*/) { sightOn_ = 0; }
  virtual void playGadgetMotion(std::int32_t, float) {}
  virtual void stopGadgetMotion() {}
  virtual void playMemberMotion(const char*, std::int32_t /*member*/) {}
  virtual void playMotion(const char*) {}
  virtual void playIdleMotion() {}
  virtual void setMotionInterpolation(bool on) { motionInterpolation_ = on ? 1 : 0; }
  virtual void setCharaStatus(bool) {}
  virtual bool hasMotionCommand(const char*) const { return false; }
  virtual void setInvincible(bool) {}
  virtual void generalFunction(std::int32_t) {}
  virtual void cameraSetFov(float, float) {}
  virtual void cameraActivateDefault(float /*time*/) {}
  virtual bool cameraIsIdle() const { return false; }
  // The shared camera: its current unit stops blending (a cut).
  virtual void cancelBlend() {}
  // The wrapped character's camera-target handle, or empty.
  virtual ovn::WeakHandle getTargetHandle() const { return {}; }
  virtual Vector4 getTargetPosition() const { return {}; }
  virtual Vector4 getViewAngles() const { return {}; }
  virtual void playAttachedEffect(const char* /*effect*/, std::int32_t, const Vector4&, const Vector4&,
                                  std::int32_t) {}
  // The sound and layout operations of the kinds that have them; null for
  // every other kind.
  virtual EventSoundControl* soundControl() { return nullptr; }
  virtual EventLayoutControl* layoutControl() { return nullptr; }
  virtual void setStatusFlag(std::int32_t, bool) {}
  virtual void callMotionCommand(const char*) {}
  virtual void reserved2() {}
  virtual void reserved3() {}
  virtual void reserved4() {}
  virtual void setText(const char* /*object*/, const char16_t* /*text*/) {}
  virtual bool isLayoutIdle() const { return true; }
  virtual Matrix4 getMatrix() const { return ovn::math::matrixIdentity(); }
  virtual void onEventStart() {}
  // The camera commands' operations on the shared event camera; null for
  // every other kind.
  virtual EventCameraControl* cameraControl() { return nullptr; }

  // ---- Character operations (the character actor forwards them to its
  // stage character; every other kind does nothing) ----
  // The motion command name plays on the character's motion-command player.
  virtual bool isMotionPlaying(const char*) const { return false; }
  // The playback speed of one animation layer of the character's model.
  virtual void setMotionSpeed(std::int32_t /*layer*/, float /*rate*/) {}
  // The stay motion command playIdleMotion returns to; the motion command
  // last played ("" without one).
  virtual void setStayMotion(const char*) {}
  virtual const char* stayMotionName() const { return ""; }
  virtual const char* currentMotionName() const { return ""; }
  // The expression face of the character.
  virtual void changeFace(std::int32_t) {}
  // Upper layers 0 to 3 (-1: the first free one to play, all four to stop).
  virtual void playAdditionalMotion(const char* /*name*/, float /*blend*/, std::int32_t /*layer*/) {}
  virtual void stopAdditionalMotion(std::int32_t /*layer*/) {}
  // 0 the model's own sight joints; 1 the configured head node alone.
  virtual void setSightJoint(std::int32_t) {}
  virtual void eyeAimControlOn(float /*time*/, const EventActor* /*target*/, const char* /*node*/,
                               const Vector4& /*offset*/, std::int32_t /*option*/) {}
  virtual void eyeAimControlOff(float /*speed*/) {}
  virtual void setModelType(std::int32_t) {}
  virtual void setPartsVisible(const char* /*name*/, bool /*visible*/) {}
  // Opacity from start to end over time seconds.
  virtual void setTransparency(float /*time*/, float /*start*/, float /*end*/) {}
  virtual void resetPhysics() {}
  virtual void disablePhysics(bool) {}
  virtual void setGravity(bool) {}
  virtual bool isGravityEnabled() const { return false; }
  virtual void setEnableCollision(bool) {}
  // The event float damage: blown from source, up at upward and away at
  // backward speed, falling under gravity.
  virtual void eventFloatDamage(const Vector4& /*source*/, float /*upward*/, float /*backward*/, float /*gravity*/) {}
  // The character enters its event death state.
  virtual void deadStart() {}
  // After a teleport the character settles: a hero drops its movement
  // flags and velocity; others have nothing to settle.
  virtual void resetMovement() {}

  // ---- Identity and records ----
  std::int32_t kind() const { return kind_; }
  const ovn::SimpleString& name() const { return name_; }
  std::uint32_t nameId() const { return nameId_; }
  std::int32_t index() const { return index_; }
  // The factory overwrites the identity after construction.
  void setIdentity(std::int32_t kind, const char* name, std::int32_t index);
  bool wrapsObject() const { return wrapsObject_ != 0; }
  bool motionInterpolation() const { return motionInterpolation_ != 0; }
  bool startedOnce() const { return startedOnce_ != 0; }
  bool isSightOn() const { return sightOn_ != 0; }

  void setFollowTarget(std::int32_t kind, std::uint32_t nameId, std::int32_t index, const char* node,
                       const Vector4& offset);
  void clearFollowTarget() { clearTarget(followTarget_); }
  void setLookAtTarget(std::int32_t kind, std::uint32_t nameId, std::int32_t index, const char* node,
                       const Vector4& offset);
  void clearLookAtTarget() { clearTarget(lookAtTarget_); }
  const TargetRecord& followTarget() const { return followTarget_; }
  const TargetRecord& lookAtTarget() const { return lookAtTarget_; }

  // The point a record designates; zero without a target, an invoker or
  // the target actor.
  static Vector4 resolveTarget(const TargetRecord& record);
  // When valid, the point (w taken as 1) through getMatrix; else as given.
  Vector4 transformPoint(const Vector4& point) const;
  // When valid, the offset turned by rows 0 to 2 of the node's matrix (of
  // getMatrix without a node), w cleared; the translation is not applied.
  // Not valid, or a node the actor does not have: the offset as given.
  Vector4 transformOffset(const Vector4& offset, const char* node) const;
  // Looks the sight target up again and starts the sight with the stored
  // record, when the sight is on and the target is found.
  void reapplySight();
  // onEventStart once until clearStartedOnce.
  void startOnce();
  void clearStartedOnce() { startedOnce_ = 0; }

protected:
  static void clearTarget(TargetRecord& record);
  static void fillTarget(TargetRecord& record, std::int32_t kind, std::uint32_t nameId, std::int32_t index,
                         const char* node, const Vector4& offset);

  std::int32_t kind_ = -1;
  ovn::SimpleString name_;
  std::uint32_t nameId_ = 0;
  std::int32_t index_ = -1;
  std::uint8_t wrapsObject_ = 0;
  std::uint8_t motionInterpolation_ = 1;
  std::uint8_t startedOnce_ = 0;
  // The target the eyes and head follow.
  std::int32_t sightTargetKind_ = -1;
  std::uint32_t sightTargetNameId_ = 0;
  ovn::SimpleString sightNode_;
  float sightBlend_ = 0.0f;
  Vector4 sightOffset_;
  std::int32_t sightMode_ = 0;
  std::uint8_t sightOn_ = 0;
  TargetRecord followTarget_;
  TargetRecord lookAtTarget_;
};

}  // namespace vask
