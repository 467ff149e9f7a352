/*
 * Plays a camera animation into the unit's record. setAnimationById selects the animation and
 * takes a pool use on its list, onActivate starts playback, and update advances time_, samples the
 * camera at that time and moves the result from the target's local space into the world. A unit
 * without an animation never gets playing_ set, so update leaves its record as others placed it.
 */
#include "game/camera/camera_unit_xsca.h"

#include <cmath>
#include <cstring>

#include "engine/app/boot_pools.h"
#include "engine/core/camera_animation.h"
#include "engine/core/camera_animation_file.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_camera.h"
#include "game/camera/camera_animation_list.h"
#include "game/camera/target_point.h"

namespace vask {

using ovn::math::Vector4;

CameraUnitXSCA::CameraUnitXSCA(const char* name) : CameraUnitBase(name, kCameraXsca) {}

CameraUnitXSCA::~CameraUnitXSCA() { releaseList(); }

// Does nothing when no use is held, so the destructor and a failed selection may both call it;
// clearing listId_ keeps one use from being released twice.
void CameraUnitXSCA::releaseList() {
  if (listId_ == 0) return;
  if (ovn::XscaPool* pool = ovn::XscaPool::getInstance()) pool->release(listId_);
  listId_ = 0;
}

bool CameraUnitXSCA::setAnimation(const char* name) { return setAnimationById(ovn::crc32String(name)); }

bool CameraUnitXSCA::setAnimationById(std::uint32_t nameId) {
  playing_ = false;
  ovn::XscaPool* pool = ovn::XscaPool::getInstance();
  const ovn::XscaPool::Found found = pool ? pool->findAnimation(nameId) : ovn::XscaPool::Found{};
  // A list of another type counts as not found. The failure path drops the held use and the
  // animation together, because the animation must not outlive the use that keeps its list loaded.
  const auto* list = dynamic_cast<const CameraAnimationList*>(found.list);
  if (!found.found || !list) {
    releaseList();
    animation_ = nullptr;
    return false;
  }
  // The new use first: the list may be the one already held.
  pool->acquire(found.listId);
  releaseList();
  listId_ = found.listId;
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand; a
  // name of 70 characters is kept as its first 63.
  std::strncpy(animationName_, list->getName(found.index), kAnimationNameCapacity - 1);
  animationName_[kAnimationNameCapacity - 1] = '\0';
  animation_ = list->getAnimation(found.index);
  return true;
}

bool CameraUnitXSCA::onActivate(bool switchedOn) {
  // Switching on a unit that already plays changes neither its time nor its settings.
  if (switchedOn && !playing_) {
    record().eyeHit = false;
    record().rememberedEye = record().params.eye;
    record().finalEye = record().params.eye;
    if (animation_) {
      playing_ = true;
      time_ = 0.0f;
      setLoop(false);
      setSpeed(1.0f);
      setStopTime(-1.0f);
      setStartTime(-1.0f);
      scale_ = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    }
  }
  return switchedOn;
}

ovn::xsca::XSCameraAnimation* CameraUnitXSCA::camera() const {
  return animation_ ? animation_->getAnimation(0) : nullptr;
}

float CameraUnitXSCA::getLength() const {
  const ovn::xsca::XSCameraAnimation* c = camera();
  return c ? c->length_ : 0.0f;
}

float CameraUnitXSCA::getStartTime() const {
  const ovn::xsca::XSCameraAnimation* c = camera();
  return c ? c->startTime_ : 0.0f;
}

float CameraUnitXSCA::getEndTime() const {
  const ovn::xsca::XSCameraAnimation* c = camera();
  return c ? c->endTime_ : 0.0f;
}

void CameraUnitXSCA::update(float dt) {
  if (!playing_) return;
  const ovn::xsca::XSCameraAnimation* c = camera();
  if (!c) {
    stop();
    return;
  }
  // A start request is used once: it is cleared here, or every update would jump back to it. This
  // update's step is still added, so the first sample lies one step past the requested time.
  if (startRequest_ >= 0.0f) {
    time_ = startRequest_;
    startRequest_ = -1.0f;
  }
  // A file's frame rate that is not finite would make the time NaN for
  // good: the time then holds.
  const float step = c->frameRate_ * speed_ * dt;
  if (std::isfinite(step)) time_ += step;
  if (time_ >= c->endTime_) {
    time_ = c->endTime_;
  } else if (stopTime_ >= 0.0f && time_ >= stopTime_) {
    time_ = stopTime_;
  }

  ovn::SharedRef held;
  // The strong reference keeps the target alive while it is read. Without a live target the record
  // stays unchanged, but the time still runs and the animation can end.
  if (held.assignFromWeak(record().targetRef)) {
    const TargetPoint& target = *held.get<TargetPoint>();
    CameraParams& params = record().params;
    params.near = c->nearClip_;
    params.far = c->farClip_;
    ovn::RenderCamera sampled(true);
    if (const ovn::GraphicsContext* context = ovn::GraphicsContext::getInstance()) {
      const auto width = context->renderWidth_.load(std::memory_order_relaxed);
      const auto height = context->renderHeight_.load(std::memory_order_relaxed);
      if (width > 0 && height > 0) sampled.aspect_ = static_cast<float>(width) / static_cast<float>(height);
    }
    sampled.applyAnimation(*c, time_, Vector4{}, Vector4{}, scale_.x);
    const ovn::math::Matrix4 r = ovn::math::makeRotationFromAngles(
        Vector4{target.rotation.x, target.rotation.y, target.rotation.z, 0.0f});
    const Vector4 top = target.getPoint(1.0f);
    const Vector4 eye = ovn::math::transform3x3(sampled.eye_, r);
    const Vector4 look = ovn::math::transform3x3(sampled.target_, r);
    // Up is a direction, so it is only turned; eye and target are positions and also get the top
    // point added.
    params.up = ovn::math::transform3x3(sampled.up_, r);
    params.eye = Vector4{top.x + eye.x, top.y + eye.y, top.z + eye.z, 0.0f};
    params.target = Vector4{top.x + look.x, top.y + look.y, top.z + look.z, 0.0f};
    // Radians to degrees: a sampled field of view of pi / 6 is stored as 30.
    params.fov = sampled.fov_ * 360.0f / ovn::math::kTwoPi;
  }

  // Tested after sampling, so the pose at the end or stop time reaches the record before the time
  // wraps or playback stops. A looping unit with a stop time wraps there, back to the file's start
  // time.
  if (c->endTime_ <= time_ || (stopTime_ >= 0.0f && time_ >= stopTime_)) {
    if (loop_) {
      time_ = c->startTime_;
    } else {
      time_ = c->endTime_;
      stop();
    }
  }
}

}  // namespace vask
