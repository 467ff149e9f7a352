#pragma once
// CameraUnitVIEWER (kind 8): the passive camera of a menu's 3D view. The
// gallery's 3D background creates it as "GALLERY_CAMERA" (priority 9,
// interpolation 1, view 0) and drives it from outside through the handle
// helpers: resetCameraUnit puts it at its home placement, the record helpers
// read and write its eye and target. The unit only remembers the placement
// the last update saw. It accepts pad control, so its pad-control query
// follows the controller's switch alone.
//
// Threads: the camera pass's thread.

#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

class CameraUnitVIEWER final : public CameraUnitBase {
public:
  // The home placement: eye (-0.72, 0, 4) looking along -z at (-0.72, 0, 0),
  // y up, 30 degrees.
  static constexpr float kHomeX = -0.72f;
  static constexpr float kHomeZ = 4.0f;
  static constexpr float kHomeFov = 30.0f;

  explicit CameraUnitVIEWER(const char* name);

  // Remembers the record's eye and target; the record stays as set.
  void update(float dt) override;
  void debugDraw() override {}
  // The home placement into the record (both fields of view) and the
  // remembered eye and target; near and far stay.
  void reset() override;
  bool acceptsPadControl() const override { return true; }

  const ovn::math::Vector4& lastEye() const { return lastEye_; }
  const ovn::math::Vector4& lastTarget() const { return lastTarget_; }

private:
  ovn::math::Vector4 lastEye_{kHomeX, 0.0f, kHomeZ, 0.0f};
  ovn::math::Vector4 lastTarget_;
};

}  // namespace vask
