#pragma once
// The camera placement and the records around it: CameraParams (where a
// camera looks from and to, with its field of view and clip distances),
// CameraRecord (a unit's params with its id, views, follow target, weight,
// kind and priority) and CameraBlendState (a unit's blend in from the view).
//
// Angles: the field of view is in degrees here; the views hold radians.
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

struct CameraParams {
  ovn::math::Vector4 eye{0.0f, 5.0f, -3.0f, 0.0f};
  ovn::math::Vector4 target{0.0f, 0.0f, 0.0f, 0.0f};
  // Not required to be unit length or orthogonal to the view.
  ovn::math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  // Added to the target when the views are combined; cleared before every
  // post-update.
  ovn::math::Vector4 targetOffset{0.0f, 0.0f, 0.0f, 0.0f};
  float fov = 45.0f;   // degrees
  float fov2 = 45.0f;  // degrees: the field-of-view track returns to it
  float near = 0.2f;
  float far = 1500.0f;

  void setTarget(const ovn::math::Vector4& value) { target = value; }
  void setUp(const ovn::math::Vector4& value) { up = value; }
  void setTargetOffset(const ovn::math::Vector4& value) { targetOffset = value; }
};

// Camera kinds (CameraRecord::kind) and the default priority.
enum CameraKind : std::int32_t {
  kCameraFree = 1,
  kCameraPlay = 2,
  kCameraXsca = 3,
  kCameraCom = 4,
  kCameraEvent = 5,
  kCamera2D = 6,
  kCameraEvent2 = 7,
  kCameraViewer = 8,
};
constexpr std::int32_t kCameraDefaultPriority = 99999;

class CameraRecord {
public:
  CameraRecord() = default;
  virtual ~CameraRecord() = default;
  CameraRecord(const CameraRecord&) = default;
  CameraRecord& operator=(const CameraRecord&) = default;

  // Given by the controller when the unit is created; never 0 afterwards.
  std::int32_t id = 0;
  // Bit n: the unit feeds view n.
  std::uint32_t viewMask = 0;
  CameraParams params;
  // A weak reference to the followed TargetPoint; empty by default.
  ovn::WeakHandle targetRef;
  // Contribution to the view sum; a unit of weight <= 0 counts as inactive.
  float weight = 1.0f;
  std::int32_t kind = kCameraFree;
  std::int32_t priority = kCameraDefaultPriority;  // smaller wins a view
  // The eye at the end of the last frameUpdate (the eye spring starts there).
  ovn::math::Vector4 rememberedEye;
  // The eye after the controller's probe and smoothing; the view sum uses it.
  ovn::math::Vector4 finalEye;
  bool eyeHit = false;
  // The next eye probe aims at probeTarget once instead of the target.
  bool useProbeTarget = false;
  ovn::math::Vector4 probeTarget;
};

struct CameraBlendState {
  // Index into the controller's interpolators: 0 "LINEAR", 1 "SphereLINEAR",
  // 2 "LINEARUp".
  std::int32_t interpolationMode = 0;
  // The blended camera while a blend runs.
  CameraParams current;
  // The view's camera when the blend started.
  CameraParams start;
  // A blend runs while duration > 0; seconds.
  float duration = 0.0f;
  float elapsed = 0.0f;

  // start = current; duration = max(seconds, 0); elapsed 0.
  void restartBlend(float seconds) {
    start = current;
    duration = seconds > 0.0f ? seconds : 0.0f;
    elapsed = 0.0f;
  }
};

}  // namespace vask
