#pragma once
// GalleryViewerController: the gallery's 3D hero viewer, a task the hero
// pages make (parent, 0, 0). It keeps the hero and costume asked for, its
// view mode (0 normal, 1 the full view) and the camera mode last set.
//
// It shows no model yet: loadHero keeps the choice and reports loading
// done at once; the viewer actor "ViewerHero" comes with the gallery's
// viewer.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class GalleryViewerController : public ovn::TaskBase {
public:
  GalleryViewerController(ovn::TaskBase* parent, std::int32_t a, std::int32_t b);

  // The hero in that costume (its id hash) replaces the one shown.
  void loadHero(std::int32_t heroId, std::uint32_t costumeId);
  void unloadHero();
  bool isLoading() const { return false; }
  std::int32_t heroId() const { return heroId_; }
  std::uint32_t costumeId() const { return costumeId_; }
  void setViewMode(std::int32_t mode) { viewMode_ = mode == 1 ? 1 : 0; }
  std::int32_t viewMode() const { return viewMode_; }
  void setCameraForMode(std::int32_t mode) { cameraMode_ = mode; }
  std::int32_t cameraMode() const { return cameraMode_; }
  // Back to the normal view and the camera of mode 0.
  void resetView();

private:
  std::int32_t heroId_ = -1;
  std::uint32_t costumeId_ = 0;
  std::int32_t viewMode_ = 0;
  std::int32_t cameraMode_ = 0;
};

}  // namespace vask
