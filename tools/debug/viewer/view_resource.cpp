/*
 * Each view here starts its load in the constructor from the path its base class stored, and
 * query() tells the viewer when that load is over. From then on state flows two ways: the map view
 * pushes a new transform to its map task whenever a setter runs, while the texture and camera
 * views read their members again each frame. Their panels hand widgets the addresses of those
 * members, so an edit takes effect at the next draw or execute. The camera view also writes shared
 * state outside itself, namely the culling flag, the render cameras and the camera controller's
 * unit.
 */
#include "tools/debug/viewer/view_resource.h"

#include <cstdio>
#include <string>

#include "engine/core/camera_animation.h"
#include "engine/core/camera_animation_file.h"
#include "engine/diag/imgui_manager.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_params.h"
#include "game/stage/area/map_task.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// The 2D screen the debug screens draw on.
constexpr float kScreenWidth = 1920.0f;
constexpr float kScreenHeight = 1080.0f;

// The flag belongs to the shared RenderConfig, so it outlives the view that changes it. Without a
// config the call does nothing.
void setModelCulling(bool on) {
  if (RenderConfig* config = RenderConfig::getInstance()) config->flustumCulling = on;
}

// The button callbacks get the view back as a void pointer with no type check, so each must be
// registered with a `this` of exactly the type it casts to.
void onTextureScaleReset(void* user) { static_cast<ViewTexture*>(user)->resetScale(); }
void onXscaSpeedReset(void* user) { static_cast<ViewXsca*>(user)->resetSpeed(); }
void onXscaRestart(void* user) { static_cast<ViewXsca*>(user)->restart(); }

}  // namespace

// ---- ViewMap -----------------------------------------------------------------------------------

ViewCommon* ViewMap::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewMap(viewer, path);
}

ViewMap::ViewMap(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  // Passing this view as the parent is what lets query() answer through areChildrenActive().
  mapTask_ = vask::MapTask::create(this, path_.c_str());
}

void ViewMap::setPosition(const math::Vector4& position) {
  position_ = position;
  applyPlacement();
}

void ViewMap::setRotation(const math::Vector4& rotation) {
  rotation_ = rotation;
  applyPlacement();
}

void ViewMap::applyPlacement() {
  if (!mapTask_) return;
  math::Matrix4 placement = math::makeRotationFromAngles(rotation_);
  placement.row[3] = math::Vector4{position_.x, position_.y, position_.z, 1.0f};
  mapTask_->setTransform(placement);
}

// ---- ViewTexture -------------------------------------------------------------------------------

ViewCommon* ViewTexture::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewTexture(viewer, path);
}

ViewTexture::ViewTexture(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  // The view owns this texture and deletes it in the destructor.
  texture_ = new Texture();
  const std::string request = path_.c_str();
  texture_->load(request.c_str(), 0, 0);
}

ViewTexture::~ViewTexture() {
  delete texture_;
  texture_ = nullptr;
}

// A true result from updateWhenLoaded() keeps the view waiting. A null texture counts as finished,
// so the view can't wait forever on it.
bool ViewTexture::query() { return !texture_ || !texture_->updateWhenLoaded(); }

std::uint32_t ViewTexture::pictureWidth() const { return texture_ ? texture_->getSurface().getWidth() : 0; }
std::uint32_t ViewTexture::pictureHeight() const { return texture_ ? texture_->getSurface().getHeight() : 0; }

// Scales the picture about the screen's centre. A 512 x 256 picture at scale 2 on 1920 x 1080
// becomes 1024 x 512 at x = 960 - 512 = 448, y = 540 - 256 = 284. One larger than the screen gets
// a negative corner and overhangs equally on both sides.
ViewTexture::Placement ViewTexture::placement(float screenWidth, float screenHeight) const {
  Placement out;
  out.width = static_cast<float>(pictureWidth()) * scale_;
  out.height = static_cast<float>(pictureHeight()) * scale_;
  out.x = screenWidth * 0.5f - out.width * 0.5f;
  out.y = screenHeight * 0.5f - out.height * 0.5f;
  out.depth = drawn_ ? kLaterDepth : drawOrder_;
  out.mono = mono_ != 0;
  out.mode = out.mono ? kModeMono : kModePlain;
  return out;
}

void ViewTexture::draw(float) {
  float width = kScreenWidth;
  float height = kScreenHeight;
  if (const GraphicsContext* context = GraphicsContext::getInstance()) {
    // Both sizes must be positive, or both defaults stay; a width from the context is never paired
    // with the default height.
    if (context->width2D_ > 0 && context->height2D_ > 0) {
      width = static_cast<float>(context->width2D_);
      height = static_cast<float>(context->height2D_);
    }
  }
  const Placement at = placement(width, height);
  if (DrawHelper* helper = DrawHelper::getInstance()) {
    if (at.mono) {
      helper->drawTextureMono(at.x, at.y, at.depth, at.width, at.height, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, texture_,
                              at.mode, Draw2DOptions{});
    } else {
      helper->drawTextureQuad(at.x, at.y, at.depth, at.width, at.height, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, texture_,
                              at.mode, Draw2DOptions{}, nullptr);
    }
  }
  // The viewer owns the draw order (it sets it every frame, and a draw may
  // run on another thread): the later depth is the view's own.
  drawn_ = 1;
}

void ViewTexture::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui || !texture_ || !texture_->isReady()) return;
  char text[64];
  std::snprintf(text, sizeof text, "size: %d x %d", static_cast<int>(pictureWidth()), static_cast<int>(pictureHeight()));
  ui->addText(text);
  ui->addCheckbox("mono", &mono_, nullptr, nullptr);
  ui->addText("scale");
  ui->addSliderFloat("##scale", &scale_, 5.0f, 0.0f, "%.2f", nullptr, nullptr);
  ui->addButton("スケールリセット", 0.0f, 0.0f, &onTextureScaleReset, this, nullptr);
}

// ---- ViewXsca ----------------------------------------------------------------------------------

ViewCommon* ViewXsca::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewXsca(viewer, path);
}

ViewXsca::ViewXsca(TaskBase* parent, const char* path) : ViewCommon(parent, path), camera_(false) {
  kind_ = kKind;
  xscaHandle_.load(path_.c_str());
  if (const GraphicsContext* context = GraphicsContext::getInstance()) {
    const std::uint32_t width = context->renderWidth_.load(std::memory_order_relaxed);
    const std::uint32_t height = context->renderHeight_.load(std::memory_order_relaxed);
    // The check avoids a division by zero and leaves the camera's own aspect in place. 1920 x 1080
    // gives about 1.78.
    if (width > 0 && height > 0) camera_.aspect_ = static_cast<float>(width) / static_cast<float>(height);
  }
  camera_.near_ = kNearClip;
}

// execute() holds culling off while the view runs, so the view's end has to turn it on again for
// everything else that is drawn.
ViewXsca::~ViewXsca() { setModelCulling(true); }

bool ViewXsca::query() {
  if (xscaHandle_.isLoading()) return false;
  // The object is fetched only after loading ends. If it is null, animation() returns null and
  // execute() takes its error path.
  xscaObject_ = xscaHandle_.getObject();
  return true;
}

xsca::XSCameraAnimation* ViewXsca::animation() const {
  // The sign is tested before the cast, because -1 as an unsigned 64-bit index would become a huge
  // number.
  if (!xscaObject_ || animationIndex_ < 0) return nullptr;
  return xscaObject_->getAnimation(static_cast<std::uint64_t>(animationIndex_));
}

void ViewXsca::execute(float dt) {
  // Checked on every execute, so culling switched on elsewhere in the meantime goes off again.
  if (RenderConfig* config = RenderConfig::getInstance()) {
    if (config->flustumCulling) config->flustumCulling = false;
  }
  const xsca::XSCameraAnimation* a = animation();
  if (!a) {
    if (!errorShown_) {
      Viewer* viewer = Viewer::getInstance();
      ViewUI* ui = ViewUI::getInstance();
      if (viewer && viewer->currentView() && ui) ui->showError(viewer->currentView()->path().c_str(), kErrorKind);
    }
    // Set even when no line could be shown, so the attempt is made once until restart() clears it.
    // valid_ stays untouched on this path, and the panel stays empty if no frame was ever applied.
    errorShown_ = 1;
    return;
  }
  // The pose is applied before the frame advances, so playback starts by showing frame 0. This
  // also runs while paused, so setFrame() still moves the camera then.
  camera_.applyAnimation(*a, frame_, math::Vector4{}, math::Vector4{}, 1.0f);
  camera_.update();
  eye_ = camera_.eye_;
  target_ = camera_.target_;
  if (RenderManager* render = RenderManager::getInstance()) render->copyCamera(camera_, -1);
  // The game's camera controller publishes its views to the screens after
  // the tasks' execute: the viewer's camera unit takes the same placement,
  // or the copy above would be replaced every frame.
  if (vask::CameraController* controller = vask::CameraController::getInstance()) {
    vask::CameraParams record;
    // The record is read first and written back whole, so the fields not set here keep the
    // controller's values.
    if (controller->getDefaultUnitRecord(record)) {
      record.eye = camera_.eye_;
      record.target = camera_.target_;
      record.up = camera_.up_;
      // The record takes degrees while the camera holds radians: 1.0472 * 360 / 6.2832 is about
      // 60.
      record.fov = camera_.fov_ * 360.0f / math::kTwoPi;
      controller->setDefaultUnitRecord(record);
    }
  }
  if (!paused_) {
    // At speed 1, 30 frames a second and a dt of 1/60, the step is 0.5 frame. With length 100,
    // 99.8 becomes 100.3 and wraps to 0.3, keeping the remainder so the loop doesn't lose time.
    frame_ += speed_ * a->frameRate_ * dt;
    if (frame_ >= a->length_) frame_ -= a->length_;
  }
  valid_ = 1;
}

// The chosen speed is kept.
void ViewXsca::restart() {
  frame_ = 0.0f;
  paused_ = 0;
  errorShown_ = 0;
}

// An angle of 1.0472 reads "fov: 1.05 / 60.00". Text longer than size is cut off and still
// terminated.
void ViewXsca::formatFov(char* out, std::size_t size, float radians) {
  std::snprintf(out, size, "fov: %.2f / %.2f", static_cast<double>(radians),
                static_cast<double>(radians * 360.0f / math::kTwoPi));
}

void ViewXsca::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui || !valid_) return;
  const xsca::XSCameraAnimation* a = animation();
  char text[320];
  std::snprintf(text, sizeof text, "index  %d/%d (%s)", animationIndex_ + 1,
                xscaObject_ ? static_cast<int>(xscaObject_->count_) : 0, a ? a->name_.c_str() : "");
  ui->addText(text);
  // While playing, frame_ has already advanced to the next pose, whereas the eye and target
  // printed below belong to the last one applied.
  std::snprintf(text, sizeof text, "frame  %4.2f/%4.2f", static_cast<double>(frame_),
                static_cast<double>(a ? a->length_ : 0.0f));
  ui->addText(text);
  ui->addText("speed");
  ui->addSliderFloat("##xsca speed", &speed_, 5.0f, 0.0f, "%.2f", nullptr, nullptr);
  // Dear ImGui hides what follows "##" in a label but uses it for the widget's identity, which
  // keeps these controls apart from others with the same caption.
  ui->addButton("スピードリセット##xsca speed reset", 0.0f, 0.0f, &onXscaSpeedReset, this, nullptr);
  ui->addButton("リスタート##xsca restart", 0.0f, 0.0f, &onXscaRestart, this, nullptr);
  ui->addCheckbox("pause##xsca pause", &paused_, nullptr, nullptr);
  const Viewer* viewer = Viewer::getInstance();
  const std::int32_t count = viewer ? static_cast<std::int32_t>(viewer->views().size()) : 0;
  // parentView_ counts from 1, with 0 for none; 4 with three views open falls back to 0. A null
  // viewer gives a count of 0, which also forces 0 here and keeps the branch below from
  // dereferencing it.
  if (parentView_ > count || parentView_ < 0) parentView_ = 0;
  if (parentView_ > 0) {
    const ViewCommon* parent = viewer->views()[static_cast<std::size_t>(parentView_ - 1)];
    std::snprintf(text, sizeof text, "parent: %s", parent ? parent->fileName().c_str() : "");
  } else {
    std::snprintf(text, sizeof text, "parent: none");
  }
  ui->addText(text);
  std::snprintf(text, sizeof text, "position: %.2f, %.2f, %.2f", static_cast<double>(eye_.x),
                static_cast<double>(eye_.y), static_cast<double>(eye_.z));
  ui->addText(text);
  std::snprintf(text, sizeof text, "target: %.2f, %.2f, %.2f", static_cast<double>(target_.x),
                static_cast<double>(target_.y), static_cast<double>(target_.z));
  ui->addText(text);
  formatFov(text, sizeof text, camera_.fov_);
  ui->addText(text);
}

}  // namespace ovn
