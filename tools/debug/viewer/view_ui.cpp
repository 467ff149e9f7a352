#include "tools/debug/viewer/view_ui.h"

#include <iterator>

#include "engine/diag/imgui_manager.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

ViewUI* uiInstance = nullptr;
ViewMenu* menuInstance = nullptr;

}  // namespace

// ---- ViewUI ----------------------------------------------------------------------------------

ViewUI* ViewUI::create(TaskBase* parent) {
  if (uiInstance || !parent) return uiInstance;
  uiInstance = new ("ViewUI") ViewUI(parent);
  return uiInstance;
}

ViewUI* ViewUI::getInstance() { return uiInstance; }

ViewUI::ViewUI(TaskBase* parent) : TaskBase(parent, "ViewUI", 0, 0) {}

ViewUI::~ViewUI() {
  if (uiInstance == this) uiInstance = nullptr;
}

void ViewUI::setup() {
  if (Viewer* viewer = Viewer::getInstance()) {
    viewer->setCameraSpeed(cameraSpeed_);
    if (viewerMode_ == kModeResource) viewer->activateCamera();
  }
  ready_ = 1;
}

void ViewUI::buildDetailPanel(const char* name) { detailName_ = name ? name : ""; }

void ViewUI::showError(const char* name, std::int32_t kind) {
  static const char* const kMessages[] = {" をロードできませんでした。ファイル名を確認してください。",
                                          " はすでにロードされています。", " は存在しないので削除できません。",
                                          " のカメラアニメーションが見つかりません。"};
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kMessages))) return;
  const std::string line = std::string(name ? name : "") + kMessages[kind];
  if (ImguiManager* bridge = ImguiManager::instance_) {
    bridge->addWindow("Viewer Error Log", 800, 200, 1100.0f, 850.0f, 0, 0, 0.0f);
    bridge->addText(line.c_str());
  }
  errorLines_.push_back(line);
}

// ---- ViewMenu --------------------------------------------------------------------------------

ViewMenu* ViewMenu::create(Viewer* viewer) {
  if (menuInstance || !viewer) return menuInstance;
  menuInstance = new ("ViewMenu") ViewMenu(viewer);
  return menuInstance;
}

ViewMenu* ViewMenu::getInstance() { return menuInstance; }

ViewMenu::ViewMenu(TaskBase* parent) : TaskBase(parent, "ViewMenu", 0, 0) {}

ViewMenu::~ViewMenu() {
  if (menuInstance == this) menuInstance = nullptr;
}

}  // namespace ovn
