/*
 * Rewrites eye, target and up with constants on each update, leaving the record's other params
 * alone.
 */
#include "game/camera/camera_unit_2d.h"

namespace vask {

void CameraUnit2D::update(float) {
  CameraParams& params = record().params;
  params.eye = ovn::math::Vector4{0.0f, 0.0f, 3.0f, 0.0f};
  params.target = ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
  params.up = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

}  // namespace vask
