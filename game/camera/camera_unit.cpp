#include "game/camera/camera_unit.h"

namespace vask {

bool CameraUnitBase::setActive(bool on) {
  const bool switchedOn = on && !active_;
  active_ = on;
  return onActivate(switchedOn);
}

bool CameraUnitBase::startBlendFromView(float seconds) {
  blendDuration_ = seconds > 0.0f ? seconds : 0.0f;
  return true;
}

bool activateCameraUnit(const CameraUnitPtr& handle, bool on, float seconds) {
  CameraUnitBase* unit = handle.get();
  if (!unit) return false;
  const bool answer = unit->setActive(on);
  return on ? unit->startBlendFromView(seconds) : answer;
}

void releaseCameraUnit(CameraUnitPtr& handle) { handle.reset(); }

}  // namespace vask
