/*
 * Mirrors the eye and target of the unit's record on update and writes a fixed placement on reset;
 * nothing here moves the camera by itself.
 */
#include "game/camera/camera_unit_viewer.h"

namespace vask {

using ovn::math::Vector4;

CameraUnitVIEWER::CameraUnitVIEWER(const char* name) : CameraUnitBase(name, kCameraViewer) {}

void CameraUnitVIEWER::update(float) {
  lastEye_ = record().params.eye;
  lastTarget_ = record().params.target;
}

void CameraUnitVIEWER::reset() {
  CameraParams& params = record().params;
  lastEye_ = Vector4{kHomeX, 0.0f, kHomeZ, 0.0f};
  lastTarget_ = Vector4{kHomeX, 0.0f, 0.0f, 0.0f};
  // Record and remembered copy agree at once, without waiting for an update.
  params.eye = lastEye_;
  params.target = lastTarget_;
  params.up = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  params.fov = kHomeFov;
  params.fov2 = kHomeFov;
}

}  // namespace vask
