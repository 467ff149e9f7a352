#pragma once
// ViewUI: the resource viewer's tool-window layer, a task singleton, and
// ViewMenu: the viewer's file menu, a small singleton task under the viewer.
//
// It holds what the viewer and its views read of it: the settings
// ("ViewerMode" 0 resource viewer / 1 character viewer,
// "DrawAxis", "FitToTarget", "CameraSpeed", "DisplayD2aInActualSize",
// "fitEfpToParent"), the loading window's shown state and the detail
// panel's file name. It builds no windows and persists nothing. A host
// creates it after the Viewer (ViewUI::create, then ViewUI::setup, which
// hands the camera speed to the viewer and, in mode 0, switches the
// viewer's camera on).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"

namespace ovn {

class Viewer;

class ViewUI final : public TaskBase {
public:
  static constexpr std::int32_t kModeResource = 0;
  static constexpr std::int32_t kModeChara = 1;

  // The existing instance, or a new one (tag "ViewUI") as the parent's last
  // child; null for a null parent without an instance.
  static ViewUI* create(TaskBase* parent);
  static ViewUI* getInstance();
  ~ViewUI() override;

  bool query() override { return true; }
  // Marks the tool ready: the viewer takes "CameraSpeed"; in the resource
  // mode the viewer's camera goes on.
  void setup();
  bool isReady() const { return ready_ != 0; }

  std::int32_t viewerMode() const { return viewerMode_; }
  void setViewerMode(std::int32_t mode) { viewerMode_ = mode; }
  bool drawAxis() const { return drawAxis_ != 0; }
  void setDrawAxis(bool on) { drawAxis_ = on ? 1 : 0; }
  bool fitToTarget() const { return fitToTarget_ != 0; }
  void setFitToTarget(bool on) { fitToTarget_ = on ? 1 : 0; }
  // The character viewer's camera: 0 Follow, 1 Free, 2 Pause.
  std::int32_t charaCameraMode() const { return charaCameraMode_; }
  void setCharaCameraMode(std::int32_t mode) { charaCameraMode_ = mode; }
  float cameraSpeed() const { return cameraSpeed_; }
  void setCameraSpeed(float speed) { cameraSpeed_ = speed; }
  bool displayD2aInActualSize() const { return displayD2aInActualSize_ != 0; }
  void setDisplayD2aInActualSize(bool on) { displayD2aInActualSize_ = on ? 1 : 0; }
  bool fitEfpToParent() const { return fitEfpToParent_ != 0; }
  void setFitEfpToParent(bool on) { fitEfpToParent_ = on ? 1 : 0; }

  // The loading window (shown while views load).
  void showLoading() { loadingShown_ = 1; }
  void hideLoading() { loadingShown_ = 0; }
  bool isLoadingShown() const { return loadingShown_ != 0; }
  // The detail panel of the opened file name (the current view's panel).
  void buildDetailPanel(const char* name);
  const std::string& detailName() const { return detailName_; }
  // The error log (window "Viewer Error Log"): name followed by the
  // message of kind (0 not loaded, 1 already loaded, 2 not there to
  // remove, 3 no camera animation); any other kind adds nothing.
  void showError(const char* name, std::int32_t kind);
  const std::vector<std::string>& errorLines() const { return errorLines_; }

private:
  explicit ViewUI(TaskBase* parent);

  std::int32_t viewerMode_ = kModeResource;
  std::uint8_t drawAxis_ = 0;
  std::uint8_t fitToTarget_ = 0;
  std::int32_t charaCameraMode_ = 0;
  float cameraSpeed_ = 1.0f;
  std::uint8_t displayD2aInActualSize_ = 1;
  std::uint8_t fitEfpToParent_ = 0;
  std::uint8_t ready_ = 0;
  std::uint8_t loadingShown_ = 0;
  std::string detailName_;
  std::vector<std::string> errorLines_;
};

class ViewMenu final : public TaskBase {
public:
  // The existing instance, or a new one (tag "ViewMenu") as the viewer's
  // last child; null for a null viewer without an instance.
  static ViewMenu* create(Viewer* viewer);
  static ViewMenu* getInstance();
  ~ViewMenu() override;

  bool query() override { return true; }

private:
  explicit ViewMenu(TaskBase* parent);
};

}  // namespace ovn
