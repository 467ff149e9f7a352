/*
 * Holds a strong reference to another target point while copying its placement and camera values;
 * a dead reference or itself changes nothing.
 */
#include "game/camera/target_point.h"

namespace vask {

void TargetPoint::copyFrom(const ovn::WeakHandle& reference) {
  ovn::SharedRef held;
  if (!held.assignFromWeak(reference)) return;
  const TargetPoint* source = held.get<TargetPoint>();
  if (source == this) return;
  position = source->position;
  rotation = source->rotation;
  setCameraDistance(source->getCameraDistance());
  setHeightVector(source->getHeightVector());
}

}  // namespace vask
