#include "game/flow/gallery_viewer_controller.h"

namespace vask {

GalleryViewerController::GalleryViewerController(ovn::TaskBase* parent, std::int32_t, std::int32_t)
    : TaskBase(parent, "GalleryViewerController", 0, 0) {}

void GalleryViewerController::loadHero(std::int32_t heroId, std::uint32_t costumeId) {
  heroId_ = heroId;
  costumeId_ = costumeId;
}

void GalleryViewerController::unloadHero() {
  heroId_ = -1;
  costumeId_ = 0;
}

void GalleryViewerController::resetView() {
  viewMode_ = 0;
  cameraMode_ = 0;
}

}  // namespace vask
