/*
 * Runs a pad-driven character that can be swapped on screen for a second animated model. Both
 * models load through the same ready query. Each frame the base actor moves first, then the second
 * model, while shown, takes over the world matrix and rebuilds its joint matrices. One flag,
 * flipped by a pad chord, decides both that update and which of the two is drawn.
 */
#include "tools/debug/viewer/view_chara_control.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {

ViewCharaControl* ViewCharaControl::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kTag) ViewCharaControl(parent);
}

ViewCharaControl::ViewCharaControl(TaskBase* parent) : vask::Actor_Viewer(parent, kTag) {}

ViewCharaControl::~ViewCharaControl() {
  destroyLoadHandle(dataHandle_);
}

bool ViewCharaControl::query() {
  // The base query is latched: once it has answered true it is not asked again, while the two
  // loads below are polled on every call.
  if (!baseReady_) {
    baseReady_ = vask::Actor_Viewer::query() ? 1 : 0;
    if (!baseReady_) return false;
  }
  // The model's set-up step runs whatever the handle says.
  const bool modelLoading = secondModel_.update();
  return !modelLoading && !dataHandle_.isLoading();
}

void ViewCharaControl::execute(float dt) {
  vask::Actor_Viewer::execute(dt);
  if (const Controller* pad = Controller::getInstance()) {
    if (pad->isHeld(PAD_L) && pad->isHeld(PAD_R) && pad->isPressed(PAD_TRIANGLE)) showSecondModel_ ^= 1;
  }
  // While hidden, the second model costs nothing here; its matrices are refreshed on the frame it
  // is shown, before draw.
  if (!showSecondModel_) return;
  if (vask::AnimatedModel* model = getModel(-1)) {
    secondModel_.setWorldMatrix(model->worldMatrix());
    secondModel_.computeJointMatrices();
  }
}

void ViewCharaControl::postExecute(float) {}

void ViewCharaControl::draw(float dt) {
  if (showSecondModel_) {
    secondModel_.draw(0.0f);
    return;
  }
  vask::Actor_Viewer::draw(dt);
}

math::Vector4& ViewCharaControl::getStickAngles(math::Vector4& out) {
  const Controller* pad = Controller::getInstance();
  const float x = pad ? pad->getStickAxis(-1, 0, 0) : 0.0f;
  const float y = pad ? pad->getStickAxis(-1, 0, 1) : 0.0f;
  out = math::Vector4{-x, 0.0f, -y, 0.0f};
  math::directionToAngles(out);
  float cameraYaw = 0.0f;
  if (RenderManager* render = RenderManager::getInstance()) {
    const std::int32_t kind = 0;
    if (const RenderCamera* camera = render->getCamera(kind, -1)) cameraYaw = camera->angles_.y;
  }
  // Yaw is relative to the camera: a camera yaw of 1.0 and a stick yaw of 0.25 give 0.75.
  out.y = cameraYaw - out.y;
  return out;
}

float ViewCharaControl::getStickMagnitude() {
  const Controller* pad = Controller::getInstance();
  if (!pad) return 0.0f;
  const float x = pad->getStickAxis(-1, 0, 0);
  const float y = pad->getStickAxis(-1, 0, 1);
  return std::sqrt(x * x + y * y);
}

}  // namespace ovn
