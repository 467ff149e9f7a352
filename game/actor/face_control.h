#pragma once
// FaceControl: the face of one character model, run on four of the model's
// animation layers: layer 8 the expression, layer 6 the mouth (and the
// expressions' follow-up motions), layer 5 the eye pose, layer 4 the eye
// closing. It flaps the mouth while the character talks, closes the eyes
// now and then (the actor manager's eye-closing timing) and turns the eyes
// towards the camera, another actor or a point.
//
// The owning class (the master, heroes, mobs, event models) embeds one and
// supplies the model through faceModel; nothing runs while modelReady is 0
// or disabled is set. Motion numbers are looked up in the motion table when
// the object is built (-1 for a name the table lacks: that motion is never
// played).
//
// Threads: the task tree's thread, inside the owner's update.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;
class ActorBase;

class FaceControl {
public:
  static constexpr std::int32_t kExpressionCount = 4;
  static constexpr std::int32_t kEyePoseCount = 7;
  static constexpr std::int32_t kFollowCount = 2;
  static constexpr std::uint32_t kFaceJointCount = 17;
  // The expression whose eye closing is suppressed ("MOT_9003").
  static constexpr std::int32_t kNoCloseExpression = 2;
  // Layers of the owner's model.
  static constexpr std::int32_t kLayerExpression = 8;
  static constexpr std::int32_t kLayerMouth = 6;
  static constexpr std::int32_t kLayerEyePose = 5;
  static constexpr std::int32_t kLayerEyeClose = 4;
  // Bits of parts.
  static constexpr std::uint32_t kPartMouth = 0x1;
  static constexpr std::uint32_t kPartEyeClosing = 0x2;
  static constexpr std::uint32_t kPartEyes = 0x4;
  // Bits of lookAxes.
  static constexpr std::uint32_t kAxisHorizontal = 0x1;
  static constexpr std::uint32_t kAxisVertical = 0x2;
  enum TalkState : std::int32_t { kTalkIdle = 0, kTalkStart = 1, kTalkPlaying = 2, kTalkPause = 3, kTalkStop = 4 };
  enum CloseState : std::int32_t { kCloseOff = 0, kCloseStart = 1, kCloseWait = 2, kCloseShut = 3, kCloseNext = 4 };
  enum LookMode : std::uint8_t { kLookNone = 0, kLookCamera = 1, kLookActor = 2, kLookPoint = 3 };

  // The 17 face joints, in the order registerFaceJoints hands them over.
  static const char* const kFaceJoints[kFaceJointCount];

  FaceControl();
  virtual ~FaceControl() = default;
  FaceControl(const FaceControl&) = delete;
  FaceControl& operator=(const FaceControl&) = delete;

  // ---- Owner operations ----------------------------------------------------------------------
  // The mouth, the eye closing and the eyes (by parts), in that order.
  virtual void update(float dt);
  virtual std::int32_t faceCharaId() const { return -1; }
  // The model the face runs on (the owner's current one); null none.
  virtual AnimatedModel* faceModel() = 0;
  virtual void faceModelSwitch(const char* /*name*/, bool /*on*/) {}

  // ---- Operations --------------------------------------------------------------------------
  void enableParts(std::uint32_t bits, bool on);
  // 0 to 3 plays that expression on layer 8 (one already shown only with
  // force); a missing motion leaves no expression (-1).
  void setExpression(std::int32_t index, float speed, bool force);
  // 0 to 2 plays that follow-up of the current expression on layer 6; a
  // larger index stops layer 6.
  void playExpressionFollow(std::int32_t index);
  // mode 1 repeats follow-up 1, 2 plays follow-up 0 once and holds, above
  // 2 moves no mouth; 0 or below stops talking.
  void setTalking(bool countTime, std::int32_t mode);
  void stopTalking();
  void setEyeClosing(bool on);
  // The waiting closing follows within 0.2 s, and the wait after it is
  // halved.
  void closeSoon();
  // 0 to 6 plays that eye pose on layer 5 with weight; above 6 stops it.
  void setEyePose(std::int32_t index, float weight);
  void lookAtCamera(std::uint32_t axes, float rate, float weightSpeed);
  // Ignored while the face looks at an actor that still exists. joint null:
  // the actor's position.
  void lookAtActor(const ovn::WeakHandle& actor, const char* joint, const ovn::math::Vector4& offset,
                   std::uint32_t axes, float rate, float weightSpeed);
  void lookAtPoint(const ovn::math::Vector4& point, std::uint32_t axes, float rate, float weightSpeed);
  // Fades the look out at speed (per second).
  void stopLooking(float speed);
  void resetFace();
  // Hands the 17 face joint names to model (used when its controller is made).
  static void registerFaceJoints(AnimatedModel* model);

  void setModelReady(bool ready) { modelReady_ = ready ? 1u : 0u; }
  void setDisabled(bool disabled) { disabled_ = disabled ? 1u : 0u; }
  bool isDisabled() const { return disabled_ != 0; }
  std::int32_t getExpression() const { return expression_; }
  std::int32_t getTalkState() const { return talkState_; }
  float getTalkTime() const { return talkTime_; }
  std::int32_t getCloseState() const { return closeState_; }
  float getCloseWait() const { return closeWait_; }
  std::uint32_t getParts() const { return parts_; }
  std::uint8_t getLookMode() const { return lookMode_; }
  float getLookWeight() const { return lookWeight_; }
  float getLookWeightSpeed() const { return lookWeightSpeed_; }
  float getHorizontal() const { return horizontal_; }
  float getVertical() const { return vertical_; }
  std::int32_t getExpressionMotion(std::int32_t index) const;
  std::int32_t getEyePoseMotion(std::int32_t index) const;

private:
  bool isActive() const { return modelReady_ != 0 && disabled_ == 0; }
  bool closingAllowed() const { return expression_ != kNoCloseExpression; }
  void stopLayer(std::int32_t layer);
  // Plays motion on layer at speed with weight; false without the model or
  // the motion.
  bool playLayer(std::int32_t layer, std::int32_t motion, float speed, float weight, bool loop);
  bool layerFinished(std::int32_t layer);
  float nextCloseWait();
  void updateMouth(float dt);
  void updateEyeClosing(float dt);
  void updateEyes(float dt);
  bool lookTarget(ovn::math::Vector4& out);

  std::int32_t expressionMotions_[kExpressionCount];
  std::int32_t eyePoseMotions_[kEyePoseCount];
  std::int32_t followMotions_[kExpressionCount][kFollowCount];
  std::int32_t talkState_ = kTalkIdle;
  float talkPause_ = 0.0f;
  float talkTime_ = -1.0f;
  std::int32_t talkMode_ = 0;
  std::int32_t closeState_ = kCloseOff;
  float closeWait_ = 0.0f;
  float closeTime_ = 0.0f;
  std::uint8_t doubleClose_ = 0;
  std::uint8_t doubleCloseDone_ = 0;
  std::uint8_t closeStopped_ = 0;
  std::uint8_t closeSoon_ = 0;
  std::uint32_t parts_ = kPartMouth | kPartEyeClosing | kPartEyes;
  std::uint32_t modelReady_ = 0;
  std::uint8_t lookMode_ = kLookNone;
  ovn::math::Vector4 lookPoint_;
  float lookWeight_ = 0.0f;
  float lookRate_ = 0.0f;
  float lookWeightSpeed_ = 0.1f;
  float rawHorizontal_ = 0.0f;
  float rawVertical_ = 0.0f;
  float horizontal_ = 0.0f;
  float vertical_ = 0.0f;
  ovn::WeakHandle lookActor_;
  std::uint32_t lookJoint_ = 0;
  ovn::math::Vector4 lookOffset_;
  std::uint32_t lookAxes_ = kAxisHorizontal | kAxisVertical;
  std::int32_t expression_ = -1;
  std::uint32_t disabled_ = 0;
};

// The face of an actor's current model: runs while the actor is active.
class ActorFaceControl final : public FaceControl {
public:
  explicit ActorFaceControl(ActorBase* owner) : owner_(owner) {}
  void update(float dt) override;
  std::int32_t faceCharaId() const override;
  AnimatedModel* faceModel() override;
  void faceModelSwitch(const char* name, bool on) override;

private:
  ActorBase* owner_;
};

}  // namespace vask
