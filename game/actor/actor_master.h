#pragma once
// Actor_Master: the human character of the home base, the body the player
// walks about with (ActorMaster drives it with the pad) and the body of the
// home-base NPCs (ActorNpc). A major actor of category 7 with a costume, a
// face control, a status object, its own motion-command file, a
// turn-limited walk, a head that turns to other actors, and two states of
// its own (State_WAIT 2 and State_WALK 4, master_states.h). It registers no
// damage states.
//
// Set-up (query, stage in masterSetupStage): the costume's model file, the
// slot's set-up, the base set-up (controllers, the motion-command file and
// the voice cue sheet through isMotionCommandLoading), the first pose, then
// registerStates enters the wait state (stage 14).
//
// The motion-command runtime is the player of the binary files, which sits
// above the actors: the game installs its maker at start-up (null: the
// master runs without a runtime, its file still loaded into the pool).
//
// Per frame: execute (the base frame, the look-at, the face, the camera
// proximity test, the placed position kept), updateBody (the automatic walk,
// the leg IK switch, the state record), move (the jump's extra velocity or
// the walk's turn and move).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_major.h"
#include "game/actor/face_control.h"
#include "game/chara/status/chara_status.h"

namespace vask {

class CharaMoveCollision;
class MotionCommandRuntime;
class Actor_Master;

// The master's face: runs only while its owner is active.
class Actor_Master : public ActorMajor {
public:
  static constexpr std::int32_t kCategory = kCategoryMaster;
  static constexpr std::uint32_t kStateWait = 2;
  static constexpr std::uint32_t kStateWalk = 4;
  static constexpr std::uint32_t kCostumePathCapacity = 256;
  // Bits of flags3.
  static constexpr std::uint32_t kWalking = 0x80;
  static constexpr std::uint32_t kJumpRise = 0x100;
  static constexpr std::uint32_t kAirControl = 0x200;
  static constexpr std::uint32_t kExtraVelocityMoves = 0x400;
  static constexpr std::uint32_t kGravityBlend = 0x800;
  // The camera kind of the pad-driven master's first-person unit.
  static constexpr std::int32_t kFirstPersonCameraKind = 7;
  // A camera eye nearer than this (horizontally) hides the master.
  static constexpr float kCameraHideDistance = 0.8f;
  static constexpr float kDefaultTurnRate = 1.57f;
  static constexpr float kDegreesToRadians = ovn::math::kDegreesToRadians;
  // The home-base scene's messages that masters and NPCs share (category
  // 512), and the state batch they read.
  static constexpr std::int32_t kMessagePlace = 180016;
  static constexpr std::int32_t kMessageShow = 180017;
  static constexpr std::int32_t kMessageActivate = 180018;
  static constexpr std::int32_t kMessageStateBatch = 180118;

  using MotionCommandMaker = MotionCommandRuntime* (*)(ActorBase& owner);
  static void setMotionCommandMaker(MotionCommandMaker make);
  // The turn rate every master shares: 1.57 until the first player master
  // sets it from its hero parameters.
  static float getSharedTurnRate();
  static void setSharedTurnRate(float rate);

  // The cue name of a master's voice or sound with the costume's cloth-sound
  // variant (0 plain, 1 armour, 2 special) into out (32 characters with
  // the NUL): on the first cue sheet (-1), a "CHnnn_CLOTH..." name gets the
  // variant's suffix when it fits; on any other sheet the five CLOTH names
  // become the variant's names. Any other name is copied (cut to 31).
  static void mapClothCue(char (&out)[32], std::int32_t cueSheet, const char* name, std::int32_t variant);

  Actor_Master(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume,
               std::int32_t team);
  ~Actor_Master() override;

  // ---- Own virtual operations ----------------------------------------------------------------
  // The NPC releases its head look; the wait state calls it after choosing
  // an idle item.
  virtual void resetLook() {}
  virtual bool isPartner() const { return false; }
  virtual void setPartner(std::uint8_t /*partner*/) {}

  // ---- Replaced operations -----------------------------------------------------------------
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void move(float dt) override;
  bool onActorEvent(std::int32_t kind) override;
  std::int32_t getCostume() const override { return costume_; }
  void setCostume(std::int32_t costume) override { costume_ = costume; }
  CharaStatus* getStatus() override { return &status_; }
  void resetToIdle(bool flag = false) override;
  void registerStates() override;
  // The move collision is placed with the actor, which it would otherwise
  // carry back to where it stood.
  void warpTo(const ovn::math::Vector4& position) override;
  void updateBody(float dt) override;
  void drawDebug(float /*dt*/) override {}
  void createMotionCommand() override;
  bool needsMotionCommand() const override { return true; }
  bool isMotionCommandLoading() const override;
  ovn::sound::SoundHandle playVoice(std::int32_t cueSheet, const char* cueName, const ovn::math::Vector4* position,
                                    float parameter, std::uint32_t soundFlags) override;
  void hook161() override { publishTransform(); }
  float getTimeFactor() const override { return 1.0f; }
  CharaMoveCollision* getMoveCollision() const override { return moveCollision_; }
  // The motion commands MOVE and MOVEY store an arc request.
  void startMotionMove(float distance, float duration, float start, bool flag, const ovn::math::Vector4* direction,
                       bool useFrame) override;
  void startMotionMoveTurned(float distance, float yawOffset, float duration, float start, bool useFrame) override;
  // The weapon drawer of a hero kind, else the part itself.
  void setPartShown(bool shown, std::int32_t id) override;
  void setExpression(std::int32_t face, float speed) override { faceControl_.setExpression(face, speed, false); }
  void stopEyeLook(float speed) override { faceControl_.stopLooking(speed); }

  // ---- Operations ----------------------------------------------------------------------------
  void createMoveCollision();
  // The home-base scene rebuilds the move collision.
  void recreateMoveCollision();
  void applyCostume();
  // Copies path (at most 255 characters) with its name id; null empties both.
  void setCostumeFile(const char* path);
  const char* getCostumeFile() const { return costumeFile_; }
  std::uint32_t getCostumeFileHash() const { return costumeFileHash_; }
  // The head look at target within range (horizontal) and angle (degrees,
  // the whole field of view); released otherwise.
  void lookAtActorInRange(ActorBase* target, float range, float angle, float blend, const ovn::math::Vector4& offset);
  void releaseLook(float blend);
  // The angle (0 to pi) between the facing and the horizontal direction to
  // point.
  float horizontalAngleTo(const ovn::math::Vector4& point) const;
  // The eyes at actor's "Head" joint, or at the camera for null.
  void setEyeTarget(ActorBase* actor);
  void setEyeClosing(bool on) { faceControl_.setEyeClosing(on); }
  static float distanceBetween(const ovn::math::Vector4& a, const ovn::math::Vector4& b, bool full);
  static bool isInViewCone(const ovn::math::Vector4& point, const ovn::math::Vector4& from,
                           const ovn::math::Vector4& rotation, float angle);
  void postMasterState();
  // The walk's turn (limited while turnLimited) and move along the facing.
  void turnAndMove(ovn::math::Vector4& position, ovn::math::Vector4& rotation, float dt);

  ActorFaceControl& getFaceControl() { return faceControl_; }
  std::int32_t getMasterSetupStage() const { return masterSetupStage_; }
  std::int32_t getMotionLoadStage() const { return motionLoadStage_; }
  std::uint32_t getMotionCommandFileId() const { return motionCommandFileId_; }
  std::int32_t getClothSoundVariant() const { return clothSoundVariant_; }
  const ovn::math::Vector4& getLastMoveVelocity() const { return lastMoveVelocity_; }
  void setMoveDirection(const ovn::math::Vector4& direction) { moveDirection_ = direction; }
  bool isLookingAtActor() const { return lookingAtActor_ != 0; }
  bool isHiddenByScene() const { return hidden_ != 0; }
  void setHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
  std::int32_t getIdleSet() const { return idleSet_; }
  void setIdleSet(std::int32_t set) { idleSet_ = set; }
  bool isIdleResetRequested() const { return idleReset_ != 0; }
  void requestIdleReset(bool on) { idleReset_ = on ? 1 : 0; }
  std::uint8_t getLegIkEnabled() const { return legIkEnabled_; }
  void setLegIkEnabled(std::uint8_t on) { legIkEnabled_ = on; }
  void setTurnLimited(bool on) { turnLimited_ = on ? 1 : 0; }
  void setTurnSpeed(float speed) { turnSpeed_ = speed; }
  void setSkipAutoWalk() { skipAutoWalk_ = 1; }
  float getLookFar() const { return lookFar_; }
  float getLookNear() const { return lookNear_; }
  float getLookAngle() const { return lookAngle_; }
  std::int32_t getArcActive() const { return arcActive_; }
  float getArcRemaining() const { return arcRemaining_; }

protected:
  // The placing message (kMessagePlace) addressed to this actor (ints[0] its
  // name id): warped to vectors[0], kept there (the first aux vector), and
  // turned to vectors[1]; absent vectors read as zero. False, changing
  // nothing, for another actor.
  bool placeFromMessage(const message::appendData& data);

  float lookFar_ = 15.0f;
  float lookNear_ = 2.0f;
  float lookAngle_ = 330.0f;
  std::uint32_t motionCommandFileId_ = 0;
  CharaStatus status_;
  // Advanced by the set-up's polling query.
  mutable std::int32_t motionLoadStage_ = 14;
  std::uint8_t lookingAtActor_ = 0;
  std::uint8_t legIkEnabled_ = 0;
  float turnSpeed_ = 10.0f;
  ovn::math::Vector4 moveDirection_;
  ovn::math::Vector4 lastMoveVelocity_;
  float arcTime_ = 0.0f;
  float arcDuration_ = 0.0f;
  float arcStart_ = 0.0f;
  float arcFrame_ = 0.0f;
  float arcDistance_ = 0.0f;
  ovn::math::Vector4 arcDirection_;
  float arcRemaining_ = 0.0f;
  std::uint8_t arcFlag_ = 0;
  std::uint8_t arcUseFrame_ = 0;
  std::int32_t arcActive_ = 0;
  std::uint8_t turnLimited_ = 1;
  std::uint8_t idleReset_ = 0;
  std::uint8_t hidden_ = 0;
  std::int32_t idleSet_ = 0;
  std::uint8_t skipAutoWalk_ = 0;
  std::int32_t masterSetupStage_ = 0;
  char costumeFile_[kCostumePathCapacity] = {};
  std::uint32_t costumeFileHash_ = 0;
  std::int32_t costume_ = 0;
  ActorFaceControl faceControl_{this};
  std::int32_t clothSoundVariant_ = 0;
  CharaMoveCollision* moveCollision_ = nullptr;

private:
  void deleteMoveCollision();
  // Step 4 of execute: the player's camera eye too near hides the master.
  void testCameraProximity();
};

}  // namespace vask
