#include "game/camera/camera_fader.h"

#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"

namespace vask {

CameraFader::CameraFader(ovn::TaskBase* parent) : ovn::TaskBase(parent, "CameraFader", 0, 0) {}

CameraFader::~CameraFader() { clear(); }

bool CameraFader::setup(std::int32_t priority, const ovn::WeakHandle& target, float blendSeconds,
                        std::int32_t viewIndex, bool skipDefaultUnits) {
  if (!CameraController::getInstance()) {
    target_.release();
    return false;
  }
  priority_ = priority;
  target_ = target;
  blendSeconds_ = blendSeconds;
  viewIndex_ = viewIndex;
  if (!skipDefaultUnits) {
    addUnit(kCameraEvent, 0);
    addUnit(kCameraXsca, 0);
  }
  current_ = 0;
  return true;
}

std::int32_t CameraFader::addUnit(std::int32_t kind, std::int32_t interpolationMode) {
  CameraController* controller = CameraController::getInstance();
  CameraUnitPtr handle;
  if (!controller || !controller->createUnit(handle, "FADER", kind, priority_, interpolationMode, viewIndex_)) {
    return -1;
  }
  setCameraUnitFollowTargetRef(handle, target_);
  CameraFaderEntry entry;
  entry.unit = handle;
  entries_.push(entry);
  return static_cast<std::int32_t>(entries_.count()) - 1;
}

const CameraUnitPtr& CameraFader::selectUnit(std::int32_t index, float seconds, bool switchUnits) {
  const std::int32_t previous = current_;
  if (index < 0) {
    index = current_;
  } else {
    current_ = index;
  }
  if (static_cast<std::uint32_t>(index) >= entries_.count()) return emptyUnit_;
  if (switchUnits && index != previous) {
    for (std::uint32_t i = 0; i < entries_.count(); ++i) {
      if (static_cast<std::int32_t>(i) != index) activateCameraUnit(entries_[i].unit, false, 0.0f);
    }
    activateCameraUnit(entries_[static_cast<std::uint32_t>(index)].unit, true, seconds);
  }
  return entries_[static_cast<std::uint32_t>(index)].unit;
}

void CameraFader::setUnitWeight(std::int32_t index, float weight) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return;
  setCameraUnitWeight(entries_[static_cast<std::uint32_t>(index)].unit, weight);
}

void CameraFader::clear() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) removeCameraUnit(entries_[i].unit);
  entries_.clear();
}

}  // namespace vask
