#pragma once
// Shot_Lightning: crosses the distance its speed covers in its lifetime
// along its launch direction in a jagged line: the flight is cut into
// segments, each heading for a point of the straight line pushed sideways
// and up or down by random amounts; the last segment ends on the line. A
// ribbon trail under the owner follows the bolt. The factory makes it for
// kind code 7.
//
// Kind parameters: 0 share of the flight per segment; 1 sideways range
// (+-); 2 downward range; 3 upward range. A lifetime or segment share that
// is not positive (or not a number) counts as 1, and a step that comes out
// not finite leaves the bolt where it is.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class trailEffect;

class Shot_Lightning : public ShotBase {
public:
  static constexpr std::int32_t kType = 13;
  // The trail's room, and the default of a lifetime or segment share that
  // cannot divide.
  static constexpr std::int32_t kTrailPoints = 200;
  static constexpr float kDefaultShare = 1.0f;

  Shot_Lightning(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Lightning() override;

  std::int32_t getType() const override { return kType; }
  void onFire() override;
  void move(float dt) override;
  // The trail going (it fades out by itself) leaves the bolt without one.
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  float getSegmentEnd() const { return segmentEnd_; }
  float getLateralOffset() const { return lateralOffset_; }
  float getVerticalOffset() const { return verticalOffset_; }
  const ovn::math::Vector4& getFlightStart() const { return flightStart_; }
  trailEffect* getTrail() const { return trail_; }

private:
  void drawOffsets();

  float lateralOffset_ = 0.0f;
  float verticalOffset_ = 0.0f;
  float segmentProgress_ = 0.0f;
  float segmentLength_ = 0.0f;
  float segmentEnd_ = 0.0f;
  float totalDistance_ = 0.0f;
  ovn::math::Vector4 upAxis_;
  ovn::math::Vector4 sideAxis_;
  ovn::math::Vector4 segmentStart_;
  ovn::math::Vector4 flightStart_;
  float duration_ = 0.0f;
  trailEffect* trail_ = nullptr;
};

}  // namespace vask
