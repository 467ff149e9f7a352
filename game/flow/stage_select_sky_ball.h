#pragma once
// StageSelectSkyBall: the stage select's globe, the ball whose model
// carries one locator per stage area. While the small map is in control it
// sits in the middle of the view and spins slowly; for the large view it
// moves aside and turns (always forward) until the chosen stage's area
// faces the camera, then idles with a small wobble and bob. It marks the
// screen mode and the chosen area with effects.
//
// It keeps the ball's pose (position, Euler angles x, y, z in radians, y
// the yaw; rotation about y, then x, then z), its motion, the locators it
// is given, the large view's anchor and the ball's effects. The stage
// select puts the pose onto the ball's gadget ("ACS_SKY_BALL") every frame,
// gives it the gadget model's joints as the locators and the gadget as the
// place its effects play (StageSelectBallEffects): the chosen area's effect
// under kind 2, the screen mode's under kind 4. Every stop of a kind leaves
// no area effect on (areaEffect -1). Without a ball nothing plays.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// Where the ball's effects play: the ball's gadget.
class StageSelectBallEffects {
public:
  virtual ~StageSelectBallEffects() = default;
  // False while there is no ball to play on.
  virtual bool hasBall() const = 0;
  // The effect of the name attached to the ball under the kind (the id its
  // stop names).
  virtual void attach(const char* name, std::int32_t kind) = 0;
  // The ball's effects of the kind (kAllEffectKinds: every one).
  virtual void stop(std::int32_t kind) = 0;
};

class StageSelectSkyBall {
public:
  using Vector4 = ovn::math::Vector4;

  struct Locator {
    std::uint32_t nameId;
    Vector4 position;
  };

  static constexpr float kTransitionSeconds = 0.75f;
  static constexpr float kWobblePeriod = 30.0f;
  static const Vector4 kSmallMapPosition;
  static const Vector4 kRestingPosition;
  static const Vector4 kLowRestingPosition;
  // The model's rotation offset while it turns to an area (radians).
  static const Vector4 kModelRotationOffset;
  // The area effects "xu_stageselectarea_000_00" .. "_04".
  static constexpr std::int32_t kAreaEffectCount = 5;
  static constexpr const char* kAreaEffects[kAreaEffectCount] = {
      "xu_stageselectarea_000_00", "xu_stageselectarea_000_01", "xu_stageselectarea_000_02",
      "xu_stageselectarea_000_03", "xu_stageselectarea_000_04"};
  // The kinds the ball's effects are attached under.
  static constexpr std::int32_t kAreaEffectKind = 2;
  static constexpr std::int32_t kModeEffectKind = 4;
  static constexpr std::int32_t kAllEffectKinds = -2;

  StageSelectSkyBall();

  // The effect index (0-4) of an area key; 0 for a key not in the table.
  static std::int32_t areaEffectIndex(const char* areaKey);

  void addLocator(std::uint32_t nameId, const Vector4& position);
  // Aims the ball at the area's locator (the zero vector when missing).
  void setTurnTarget(std::uint32_t areaId);
  float turnDuration() const;
  float turnProgress() const;
  // The turn's clock grows by dt up to the turn's end: turnBase when the
  // turn was given one (its easing runs over that base), else its
  // duration. Held at a duration shorter than the base, the turn would
  // never end.
  void advanceTurn(float dt);
  bool isTurnDone() const;
  bool isTurnNearlyDone() const;
  // The world point of the chosen area (areaId, the selection's) that the
  // large view projects to place its panel: the area's locator turned by
  // the target angles (the angles the ball holds once the turn is done)
  // plus the model's rotation offset, about y, then x, then z, from the
  // ball's position.
  Vector4 selectionScreenAnchor(std::uint32_t areaId) const;
  // The area is one of the model's locators: its anchor is a point of the
  // drawn ball, not the zero vector's stand-in.
  bool hasLocator(std::uint32_t areaId) const { return findLocator(areaId) != nullptr; }
  // The ball settles in the middle and spins 2 degrees a second.
  void updateSmallMapBall(float dt);
  // 4 pi a second while the small map still rules, else the turn (and the
  // area effect once it is done).
  void updateBallTurn(float dt, const char* areaKey);
  void updateBallPosition(float dt);
  void updateIdleWobble(float dt);
  // The effects' place (null: none; not owned).
  void setEffects(StageSelectBallEffects* effects) { effects_ = effects; }
  // The area effect n attached under kind 2 in place of the one before (an
  // index outside 0-4: an empty name); nothing for the one on already or
  // without a ball.
  void playAreaEffect(std::int32_t n);
  // The screen mode's effect attached under kind 4 in place of the one
  // before (a null name: none).
  void playModeEffect(const char* name);
  // The small map's turn: the transition from where the ball is.
  void beginTransition(float seconds, float turnBase, bool smallMapMode);
  void leaveSmallMap();
  // The ball's effects of the kind stop (kAllEffectKinds: every one): no
  // area effect is on.
  void stopBallEffects(std::int32_t kind = kAllEffectKinds);
  // The ball snaps to its target.
  void snap();

  const Vector4& position() const { return position_; }
  const Vector4& angles() const { return angles_; }
  void setPose(const Vector4& position, const Vector4& angles) {
    position_ = position;
    angles_ = angles;
  }
  // The model's rotation offset: zero until the first turn target, then
  // kModelRotationOffset.
  const Vector4& modelRotationOffset() const { return modelRotationOffset_; }
  const Vector4& targetAngles() const { return targetAngles_; }
  const Vector4& targetPosition() const { return targetPosition_; }
  void setTargetPosition(const Vector4& position) { targetPosition_ = position; }
  const Vector4& bobOffset() const { return bobOffset_; }
  const Vector4& wobbleAngles() const { return wobbleAngles_; }
  std::int32_t areaEffect() const { return areaEffect_; }
  bool isSmallMapMode() const { return smallMapMode_; }
  void setSmallMapMode(bool on) { smallMapMode_ = on; }
  float transitionTime() const { return transitionTime_; }

private:
  const Vector4* findLocator(std::uint32_t nameId) const;
  bool hasBall() const { return effects_ && effects_->hasBall(); }

  Vector4 position_;
  Vector4 angles_;
  float transitionTime_ = 0.0f;
  float turnBase_ = 0.0f;
  Vector4 startPosition_;
  Vector4 startAngles_;
  Vector4 targetPosition_;
  Vector4 targetAngles_;
  float turnElapsed_ = 0.0f;
  bool ballEffectOn_ = false;
  std::int32_t areaEffect_ = -1;
  std::uint32_t areaEffectAreaId_ = 0;
  float wobbleTimeYaw_ = 0.0f;
  float wobbleTimeBob_ = 0.0f;
  Vector4 bobOffset_;
  Vector4 wobbleAngles_;
  Vector4 modelRotationOffset_;
  ovn::SimpleVector<Locator> locators_;
  bool smallMapMode_ = true;
  StageSelectBallEffects* effects_ = nullptr;
};

}  // namespace vask
