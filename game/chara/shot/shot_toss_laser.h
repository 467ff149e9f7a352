#pragma once
// Shot_TossLaser: a beam whose tip runs out from its origin and sweeps
// sideways through an arc, stopping at walls and at its reach. Every frame
// it marks the tip with a trail effect and records the tip's point. When
// the sweep is done it waits, clears the trail, fires its child shot at
// every recorded point (the first, the last, then the rest in order) and
// ends. The sweep runs from the launch direction through -2a over the
// row's lifetime, a being the yaw of the row's launch angles (degrees), so
// a shot launched turned by a sweeps back through the aim to -a. Its kind
// code 13 also gives it the base's beam behaviour. The factory makes it for
// kind code 13.
//
// Kind parameters: 0 reach from the origin; 2 wait before the children are
// fired. A sweep with a = 0 never ends by itself: at most kMaxPoints points
// (and so child shots) are kept. A lifetime that cannot divide counts as
// one second; a tip that comes out not finite is neither marked nor kept.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_TossLaser : public ShotBase {
public:
  static constexpr std::int32_t kType = 24;
  enum Phase : std::int32_t { kStart = 0, kSweeping = 1, kWaiting = 2 };
  // The instance id every trail mark is played under.
  static constexpr std::int32_t kTrailId = 0xFF0000;
  static constexpr std::uint32_t kMaxPoints = 200;

  struct Point {
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;
  };

  Shot_TossLaser(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  // Stops the trail marks at once.
  ~Shot_TossLaser() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
  // A silent end stops the trail marks (softly, unless it vanishes).
  void onEnd(bool silent, std::int32_t endKind) override;

  std::int32_t getPhase() const { return laserPhase_; }
  float getSweepAngle() const { return sweepAngle_; }
  const ovn::SimpleVector<Point>& getPoints() const { return points_; }

private:
  void stopTrail(bool soft);
  void fireChildren();

  float sweepAngle_ = 0.0f;
  ovn::SimpleVector<Point> points_;
  std::int32_t laserPhase_ = kStart;
  float fireTimer_ = 0.0f;
  float sweepRate_ = 0.0f;
  ovn::math::Vector4 baseDirection_;
  float sweepEnd_ = 0.0f;
};

}  // namespace vask
