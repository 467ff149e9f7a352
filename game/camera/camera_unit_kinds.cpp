/*
 * Picks the concrete unit class for a camera kind and builds it on heap 0 with the tagged
 * allocator, so a unit must be released through destroyCameraUnit, which uses the matching tagged
 * destroy.
 */
#include "game/camera/camera_unit_kinds.h"

#include "engine/core/tagged_object.h"

namespace vask {
namespace {

template <class Unit>
CameraUnitBase* make(const char* tag, const char* name) {
  return ovn::memory::createTagged<Unit>(tag, ovn::memory::getHeap(0), name);
}

}  // namespace

CameraUnitBase* createCameraUnitOfKind(std::int32_t kind, const char* name) {
  switch (kind) {
    case kCameraFree:
      return make<CameraUnitFREE>("CameraUnitFREE", name);
    case kCameraPlay:
      return make<CameraUnitPLAY>("CameraUnitPLAY", name);
    case kCameraXsca:
      return make<CameraUnitXSCA>("CameraUnitXSCA", name);
    case kCameraCom:
      return make<CameraUnitCOM>("CameraUnitCOM", name);
    case kCameraEvent:
      return make<CameraUnitEVENT>("CameraUnitEVENT", name);
    case kCamera2D:
      return make<CameraUnit2D>("CameraUnit2D", name);
    case kCameraEvent2:
      // Both event kinds share one tag, so the tag alone does not tell the two classes apart.
      return make<CameraUnitEVENT2>("CameraUnitEVENT", name);
    case kCameraViewer:
      return make<CameraUnitVIEWER>("CameraUnitVIEWER", name);
    default:
      return nullptr;
  }
}

void destroyCameraUnit(CameraUnitBase* unit) {
  // Null, the result for an unmapped kind, is ignored.
  if (unit) ovn::memory::destroyTagged(unit);
}

}  // namespace vask
