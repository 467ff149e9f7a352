#pragma once
// State_AREAJUMP (8): the hero runs along a sector-jump path, a polyline
// of the area data (AreaLoader::getPathPoints) that joins two parts of a
// stage. It leaps from where it stands onto its entry point on the path,
// glides along it (speeding up over the first 0.3 s, swaying and banking
// into turns), and at the start of the last segment drops to the ground
// below the path's end in a fixed 0.38 s. The player's hero watches the
// flight through an animation camera unit of its own ("AREAJUMP").
//
// The path is the one the hero found (its jump point: path index and run
// direction, 1 from the last point back); the state keeps a copy of its
// points in run order, so a reload of the paths meanwhile changes nothing.
// A path of fewer than two points, or without a positive finite length,
// is refused: the hero's start-jump does not enter the state (usablePath),
// and a state entered regardless hands the hero straight back to idle.
//
// Online, a hero not driven from the network sends event packet 31 on
// entry (it leaves the field: peers switch its collisions off) and on exit
// (it comes back at its position).
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_unit.h"

namespace vask {

class Hero;

namespace hero {

class State_AREAJUMP final : public StateBase {
public:
  static constexpr std::uint32_t kId = 8;
  static constexpr std::int32_t kActionClass = 14;
  enum Phase : std::int32_t {
    kStart = 0,
    kLeap = 1,
    kGlide = 3,
    kDrop = 4,
    kLanded = 5,
    // The path was refused: back to idle at the next update.
    kRefused = -1,
  };
  // Defaults of the actor manager's tuning (ActorManager::getAreaJumpTuning).
  static constexpr float kLeapTime = 0.15f;
  static constexpr float kTopSpeed = 80.0f;
  static constexpr float kRampTime = 0.3f;
  static constexpr float kDropTime = 0.38f;
  // The effect that trails the glide, and the camera effect around it.
  static constexpr std::uint32_t kGlideEffectKey = 990;
  static constexpr const char* kGlideEffect = "xb_common_ply_004_10";
  static constexpr const char* kCameraEffect = "xb_common_ply_004_20";
  static constexpr std::int32_t kMessageCameraEffect = 180088;
  static constexpr std::int32_t kMessageCameraEffectStop = 180089;

  // Whether points make a path the state can run: two or more points and a
  // positive finite length.
  static bool usablePath(const ovn::SimpleVector<ovn::math::Vector4>* points);

  explicit State_AREAJUMP(Hero* owner);
  ~State_AREAJUMP() override;
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getPhase() const { return phase_; }
  float getProgress() const { return progress_; }
  float getEndProgress() const { return endProgress_; }
  float getTotalLength() const { return totalLength_; }
  float getDropTime() const { return dropTime_; }
  float getBankAngle() const { return bankAngle_; }
  bool isReverse() const { return reverse_; }
  const ovn::math::Vector4& getLeapTarget() const { return leapTarget_; }
  const ovn::math::Vector4& getPathPosition() const { return pathPosition_; }
  const ovn::math::Vector4& getLandingPoint() const { return landingPoint_; }
  const CameraUnitPtr& getCamera() const { return camera_; }

private:
  float tuning(std::int32_t index, float fallback) const;
  ovn::math::Vector4 pointAt(float progress) const;
  ovn::math::Vector4 directionAt(float progress) const;
  void findEntry();
  void startCamera();
  void restoreCamera();
  void followCamera();
  void turnToward(const ovn::math::Vector4& direction, float dt, bool bank);
  void glide(float dt);
  void beginDrop();
  void sendPosition(bool leave) const;

  Hero& hero_;
  std::int32_t phase_ = kStart;
  std::int32_t pathId_ = -1;
  bool reverse_ = false;
  // The points in run order and the length of each segment.
  ovn::SimpleVector<ovn::math::Vector4> points_;
  ovn::SimpleVector<float> segments_;
  float totalLength_ = 0.0f;
  ovn::math::Vector4 startPosition_;
  ovn::math::Vector4 leapTarget_;
  ovn::math::Vector4 pathEnd_;
  ovn::math::Vector4 endDirection_;
  ovn::math::Vector4 startDirection_;
  ovn::math::Vector4 pathPosition_;
  ovn::math::Vector4 landingPoint_;
  ovn::math::Vector4 dropStart_;
  ovn::math::Vector4 dropVelocity_;  // horizontal velocity; y the vertical acceleration
  float leapTime_ = 0.0f;
  float dropTime_ = 0.0f;
  float progress_ = 0.0f;
  float entryProgress_ = 0.0f;
  float endProgress_ = 1.0f;
  float glideTime_ = 0.0f;
  float glideSpeed_ = 0.0f;
  float bankAngle_ = 0.0f;
  float bankHold_ = 0.0f;
  float bankRate_ = 0.0f;
  float swayPhase_ = 0.0f;
  ovn::sound::SoundHandle warpCue_;
  CameraUnitPtr camera_;
  bool cameraRestored_ = true;
};

}  // namespace hero
}  // namespace vask
