#pragma once
// EventActorSimpleModel: the event actor of a character of the stage (the
// player's hero, another hero, an enemy or a mob; kinds 0, 1, 14) or of a
// mob an event spawns for itself (kind 2). It does not own the character:
// it forwards to it through the weak handle, and only a mob it spawned is
// removed again when the event actor goes.
//
// Kinds at bind: 0 the character of the name ("PLAYER": the mob
// "SYSTEM_EVENT_MOB_PLAYER" when there is one); 1 a hero or enemy of the
// name, paused ones skipped; 2 the mob of the name, spawned (character
// spawnCharaId, costume spawnValue) when there is none; 14 as 0, taking
// the kind of what it finds.
//
// A played motion falls back to "EVT_IDLE1" when it ends. Animation layers
// 3 to 6 are the additional motions' (layers 0 to 3 of the commands).
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/actor/event_actor_object_base.h"

namespace vask {

class ActorSimpleModel;

class EventActorSimpleModel : public EventActorObjectBase {
public:
  static constexpr const char* kIdleMotion = "EVT_IDLE1";
  static constexpr const char* kPlayerMobName = "SYSTEM_EVENT_MOB_PLAYER";
  // The node name that reads the centre of the character's area: the
  // position and rotation of the first gadget of the area's gadget group.
  static constexpr const char* kAreaCentreNode = "EX_NODE_AREA_CENTER";
  // Animation layers of the additional motions.
  static constexpr std::int32_t kFirstAdditionalLayer = 3;
  static constexpr std::int32_t kAdditionalLayerCount = 4;

  // Kinds 0, 1 and 14.
  EventActorSimpleModel(std::int32_t kind, const char* name);
  // Kind 2: a mob of charaId spawned when none of the name exists.
  EventActorSimpleModel(const char* name, std::int32_t charaId);
  // Removes the mob it spawned.
  ~EventActorSimpleModel() override;

  void bind() override;
  // False while the character's model loads; a spawned mob is then made
  // active, hidden and its physics reset.
  bool setup() override;
  void onCameraCut() override;
  void update(float dt) override;
  bool finish() override;
  bool matches(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const override;
  void setVisible(bool visible) override;
  // "MAIN_WEAPON" weapon 0, "SUB_WEAPON" weapon 1; other names nothing.
  void setWeaponVisible(const char* name, bool visible) override;
  // throughModel: the weapon's model part on the current slot; else the
  // character's weapon visibility (through its weapon drawer).
  void setWeaponVisibleByIndex(std::int32_t weapon, bool visible, bool throughModel) override;
  Vector4 getNodePosition(const char* node) const override;
  Vector4 getNodeRotation(const char* node) const override;
  const Matrix4* findNode(const char* node) const override;
  bool hasNode(const char* node) const override;
  std::int32_t getCharaId() const override;
  std::int32_t getModelPattern() const override;
  AnimatedModel* getAnimatedModel(std::int32_t slot) const override;
  // Stores the sight record; a model character then follows the target
  // actor's object (and node) with its head and eyes, or, for the camera
  // (kind 6), looks along the camera's view.
  void sightControlOn(float blend, const EventActor* target, const char* node, const Vector4& offset,
                      std::int32_t mode) override;
  // Ends the tracking and restores the sight joints.
  void sightControlOff(float blend) override;
  ovn::WeakHandle getTargetHandle() const override;
  // The character's talk (its face's mouth) in the current slot: flag
  // counts the talk time, value is the mouth mode. A talk's start and end
  // are echoed once each ("event character: <name> talks" and "... stops
  // talking").
  void startTalk(std::uint8_t flag, std::int32_t value) override;
  void stopTalk() override;
  bool isTalking() const { return talking_; }
  // The model option of the current slot's model: 1 for true, 0 for false.
  void setModelOption(bool on) override;
  // An effect on the character: the effect's name id, the first int as
  // where it attaches (EffectRequest::Attach), the vectors as its offset
  // and direction, the second int as its part; the rest at their defaults.
  void playAttachedEffect(const char* effect, std::int32_t attach, const Vector4& offset,
                          const Vector4& direction, std::int32_t part) override;
  // The character's status item on (true) or off.
  void setStatusFlag(std::int32_t item, bool on) override;
  // The character takes the scene's event mode.
  void onEventStart() override;
  // The move collision's gravity; false without one.
  void setGravity(bool on) override;
  bool isGravityEnabled() const override;
  void setCircleWalk(const Vector4& centre, const Vector4& start, float speed, float rate) override;
  void startCircleWalk(const char* motion) override;
  void stopCircleWalk() override;
  void playMotion(const char* name) override;
  void playIdleMotion() override;
  void setCharaStatus(bool) override { (void)isValid(); }
  bool hasMotionCommand(const char* name) const override;
  // A model character takes the camp as its side (every other side
  // hostile) and that side's colour: for true 1 when the battle's player
  // camp is 0 or there is no battle, else 0; for false the player camp (0
  // without a battle).
  void setCampColor(bool on) override;
  Matrix4 getMatrix() const override;
  void resetPhysics() override;
  void disablePhysics(bool disabled) override;

  Vector4 getScale() const override { return getModelScale(); }
  // The stay motion also when it is the current one: it plays again
  // unless it already is the current motion.
  void resumeDefaultMotion() override { playIdleMotion(); }
  void setStayMotion(const char* name) override { idleMotion_.assignCStr(name ? name : ""); }
  const char* stayMotionName() const override { return idleMotion_.c_str(); }
  const char* currentMotionName() const override { return currentMotion_.c_str(); }
  // From source: up at upward, away at backward, under gravity; the
  // motion at its own speed.
  void eventFloatDamage(const Vector4& source, float upward, float backward, float gravity) override;

  // ---- Own operations ----
  // The scale of the current model slot; (1, 1, 1, 0) when not valid.
  virtual Vector4 getModelScale() const;
  // Layer 0 to 3 (-1: the first free of them); the given blend, from the
  // start, not looped.
  void playAdditionalMotion(const char* name, float blend, std::int32_t layer) override;
  // Layer 0 to 3, or -1 for all four; other values nothing.
  void stopAdditionalMotion(std::int32_t layer) override;
  void setEnableCollision(bool on) override;
  // Type 0 or 1: model slot 0; type 2: the alternative slot 1; others
  // nothing. The motion is not carried over.
  void setModelType(std::int32_t type) override;
  // The character enters its dead state (50).
  void deadStart() override;
  void resetMovement() override;
  // A model switch of the current model by name.
  void setPartsVisible(const char* name, bool visible) override;
  // Fades the current model's opacity from start to end over time seconds;
  // nothing without the fade component.
  void setTransparency(float time, float start, float end) override;
  // The character's readiness query; false without a model character.
  virtual bool characterQuery();
  // The expression face (0 to 3) of a hero or mob character.
  void changeFace(std::int32_t face) override;
  // The event float damage (state 47) from point: launched up at speed,
  // under gravity, the motion at motionSpeed.
  virtual void floatDamageStart(const Vector4& point, float speed, std::int32_t gravity, std::int32_t motionSpeed);
  // The character's event mode (on, value) and its event weapon mode (2,
  // on).
  virtual void setEventMode(bool on, std::int32_t value);
  // The eyes of the character (a hero) follow the target's node (its
  // position without one) plus offset: time is the eyes' turn rate, option
  // their axes (FaceControl). Nothing for the camera or no target.
  void eyeAimControlOn(float time, const EventActor* target, const char* node, const Vector4& offset,
                       std::int32_t option) override;
  // The eyes' look fades out at speed per second.
  void eyeAimControlOff(float speed) override;
  // No enemy or ally of the other camp targets the character's name any
  // more (EnemyManager::removeTargetsByName); nothing without a character.
  virtual void removeFromEnemyTargets();

  // Mode 0 restores the sight joints; 1 makes the character's configured
  // head node ("Head" without a configuration) the only sight joint.
  void setSightJoint(std::int32_t mode) override;

  // The wrapped actor when it is a model actor (class bit 0x400).
  ActorSimpleModel* getCharacter() const;
  bool isMotionPlaying(const char* name) const override;
  void setMotionSpeed(std::int32_t layer, float rate) override;
  // The character a (name id, index) names and the kind it gives (0 a
  // hero or the player's mob, 1 another hero or enemy, 2 a mob, -1 none).
  static ActorBase* resolveCharacter(std::uint32_t nameId, std::int32_t index, std::int32_t* kindOut);

  void setSpawnValue(std::int32_t value) { spawnValue_ = value; }
  std::int32_t spawnValue() const { return spawnValue_; }
  std::int32_t spawnCharaId() const { return spawnCharaId_; }
  bool spawned() const { return spawned_ != 0; }
  bool isReady() const { return ready_ != 0; }
  const ovn::SimpleString& currentMotion() const { return currentMotion_; }
  bool isCircleWalking() const { return circleActive_ != 0; }

private:
  void stepCircle(float dt);
  void correctEventIdle();

  ovn::SimpleString currentMotion_;
  bool talking_ = false;
  ovn::SimpleString idleMotion_{kIdleMotion};
  std::int32_t spawnCharaId_ = -1;
  std::uint8_t spawned_ = 0;
  std::uint8_t ready_ = 0;
  std::int32_t spawnValue_ = 0;
  Vector4 circleCentre_;
  Vector4 circleOffset_;
  float circleSpeed_ = 0.0f;  // radians per second
  float circleAngle_ = 0.0f;
  Vector4 circlePosition_;
  Vector4 circleRotation_;
  float circleMotionRate_ = 1.0f;
  std::uint8_t circleActive_ = 0;
};

}  // namespace vask
