// AnimatedModel's motion layers and accessors: each answers its neutral
// value while the controller does not exist.
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/animation/base_ik.h"
#include "engine/core/draw_error.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/diag/profiler.h"
#include "game/resource/animated_model.h"

namespace vask {

using jux::animation::AnimationController;
using jux::animation::MotionSlot;

// ---- Playback ----

void AnimatedModel::startLayer(std::int32_t layer, std::int32_t id, float weight, float startFrame, float endFrame,
                               bool loop, bool force, bool change) {
  // Shared path behind changeMotion and playMotion. Without force, asking for the motion the layer
  // already has returns here and leaves its frame, weight and loop setting alone, so callers may
  // repeat a request without restarting it.
  if (!validLayer(layer) || !controller_) return;
  if (!force && controller_->getLayerMotionId(layer) == id) return;
  MotionSlot* slot = getMotion(id);
  if (!slot) {
    reportMissingMotion(id);
    // A motion that cannot be played clears the layer, so the former motion does not stay on it
    // under a request that failed.
    controller_->clearLayer(layer);
    return;
  }
  // The hook gets the address of weight, so it can alter the value handed to the controller below
  // and must run first. The motion it is told about as current is the one on layer 0, whichever
  // layer is being started; if layer 0 has no loaded motion, the hook is not called.
  if (change && hasTransitionHook()) {
    if (const MotionSlot* current = getMotion(controller_->getLayerMotionId(0))) {
      float scratch = 0.0f;
      transitionHook_(&weight, &scratch, this, current->handle.getPathId(), slot->handle.getPathId());
    }
  }
  // Only a change on the sub layer takes playSub, which needs no layer argument. playMotion on
  // that same layer goes through the ordinary play call.
  if (change && layer == AnimationController::kSubLayer) {
    controller_->playSub(id, slot, startFrame, endFrame, weight, loop, kChangeFadeSeconds);
  } else {
    controller_->play(layer, id, slot, startFrame, endFrame, weight, loop, kChangeFadeSeconds);
  }
  // Plain assignment, not an OR: starting a motion drops a bit 2 left by an earlier speed or
  // weight change. A speed change made after the start turns the 1 into 3.
  layerChanges_[layer] = 1;
}

void AnimatedModel::changeMotion(std::int32_t layer, std::int32_t id, float weight, bool loop, bool force) {
  // Always passes frames 0 and -1; a caller that needs its own frame range has to use playMotion,
  // which skips the transition hook.
  startLayer(layer, id, weight, 0.0f, -1.0f, loop, force, true);
}

void AnimatedModel::playMotion(std::int32_t layer, std::int32_t id, float weight, float startFrame, float endFrame,
                               bool loop, bool force) {
  startLayer(layer, id, weight, startFrame, endFrame, loop, force, false);
}

void AnimatedModel::stopMotion(std::int32_t layer) {
  if (controller_ && validLayer(layer)) controller_->clearLayer(layer);
}

void AnimatedModel::copyLayer(std::int32_t from, std::int32_t to) {
  if (controller_) controller_->copyLayer(from, to);
}

// ---- Layer accessors ----

bool AnimatedModel::hasSkeleton() const { return controller_ && controller_->animSkeleton(); }

std::int32_t AnimatedModel::getMotionId(std::int32_t layer) const {
  return controller_ ? controller_->getLayerMotionId(layer) : -1;
}

float AnimatedModel::getMotionFrame(std::int32_t layer) const {
  return controller_ ? controller_->getLayerFrame(layer) : 0.0f;
}

void AnimatedModel::setMotionFrame(std::int32_t layer, float frame) {
  if (controller_) controller_->setLayerFrame(layer, frame);
}

float AnimatedModel::getPreviousMotionFrame(std::int32_t layer) const {
  return controller_ ? controller_->getLayerPreviousFrame(layer) : 0.0f;
}

float AnimatedModel::getMotionEndFrame(std::int32_t layer) const {
  return controller_ ? controller_->getLayerEndFrame(layer) : 0.0f;
}

bool AnimatedModel::isMotionEnd(std::int32_t layer) const {
  // With no controller or a bad layer the motion counts as ended, so code waiting for the end is
  // not held up by a model that cannot play.
  if (!controller_ || !validLayer(layer)) return true;
  return getMotionFrame(layer) >= getMotionEndFrame(layer);
}

bool AnimatedModel::isFrameWithin(std::int32_t layer, float frame, float dt) const {
  if (!hasSkeleton() || !validLayer(layer)) return false;
  const float current = getMotionFrame(layer);
  // Tests whether the frame falls in the stretch the layer covers during dt, both ends included.
  // From frame 10 at speed 1.5, with dt * kFramesPerSecond equal to 2, the stretch is 10 to 13. At
  // speed 0 only the current frame itself matches.
  return current <= frame && frame <= current + controller_->getLayerSpeed(layer) * dt * kFramesPerSecond;
}

float AnimatedModel::getMotionSpeed(std::int32_t layer) const {
  return controller_ ? controller_->getLayerSpeed(layer) : 1.0f;
}

void AnimatedModel::setMotionSpeed(std::int32_t layer, float speed) {
  if (!hasSkeleton() || !validLayer(layer)) return;
  // The comparison has to come before the new speed is stored, or the two would already be equal
  // and the change bit would not be set. setLayerWeight makes no such comparison and marks the
  // layer on every accepted call.
  if (speed != controller_->getLayerSpeed(layer)) layerChanges_[layer] |= 2u;
  controller_->setLayerSpeed(layer, speed);
}

float AnimatedModel::getLayerWeight(std::int32_t layer) const {
  return hasSkeleton() && validLayer(layer) ? controller_->layer(layer).weight : 0.0f;
}

void AnimatedModel::setLayerWeight(std::int32_t layer, float weight) {
  if (!hasSkeleton() || !validLayer(layer)) return;
  layerChanges_[layer] |= 2u;
  controller_->setLayerWeight(layer, weight);
}

bool AnimatedModel::isMotionLoop(std::int32_t layer) const {
  if (!controller_) return false;
  // Two different fallbacks: a missing controller answers false above, while an invalid layer on
  // an existing controller answers true.
  return validLayer(layer) ? controller_->layer(layer).loop : true;
}

void AnimatedModel::setMotionLoop(std::int32_t layer, bool loop) {
  if (controller_) controller_->setLayerLoop(layer, loop);
}

bool AnimatedModel::isLayerPlaying(std::int32_t layer) const {
  return controller_ && validLayer(layer) && controller_->getLayerMotionId(layer) != -1;
}

bool AnimatedModel::isMotionPlaying(std::int32_t id) const {
  if (!controller_) return false;
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer) {
    if (controller_->getLayerMotionId(layer) == id) return true;
  }
  return false;
}

float AnimatedModel::getBlendTime() const { return controller_ ? controller_->crossFade().duration : 0.0f; }

void AnimatedModel::setBlendTime(float seconds) {
  if (controller_) controller_->setCrossFadeDuration(seconds);
}

bool AnimatedModel::isBlending() const { return controller_ && controller_->crossFade().active; }

std::int32_t AnimatedModel::getBlendLayerCount() const { return controller_ ? controller_->baseLayerCount_ : 0; }

void AnimatedModel::setBlendLayerCount(std::int32_t count) {
  if (controller_) controller_->baseLayerCount_ = count;
}

float AnimatedModel::getAnimationSpeed() const {
  // Three cases: 1 without a controller, 0 with a controller that has no skeleton yet, otherwise
  // the stored time scale. The setter needs the skeleton too, so a speed set before then is
  // dropped and has to be set again.
  if (!controller_) return 1.0f;
  return controller_->animSkeleton() ? controller_->timeScale_ : 0.0f;
}

void AnimatedModel::setAnimationSpeed(float speed) {
  if (hasSkeleton()) controller_->timeScale_ = speed;
}

// ---- Motion slots ----

bool AnimatedModel::hasMotion(std::int32_t id) const { return getMotion(id) != nullptr; }

void AnimatedModel::reportMissingMotion(std::int32_t id) const {
  // A negative id asks for no motion; a motion still loading comes later.
  if (id < 0) return;
  const auto it = motionSlots_.find(id);
  if (it != motionSlots_.end() && it->second.isLoading()) return;
  const char* path = model_.handle_.getPath();
  // A slot that carries a name gets the message quoting it; an absent or nameless slot is reported
  // by id alone. Both put "(no file)" in place of a null or empty model path.
  if (it != motionSlots_.end() && it->second.name[0] != '\0') {
    ovn::reportDrawError("model %s: motion %d (%s) not loaded", path && path[0] ? path : "(no file)", id,
                         it->second.name);
  } else {
    ovn::reportDrawError("model %s has no motion %d", path && path[0] ? path : "(no file)", id);
  }
}

MotionSlot* AnimatedModel::getMotion(std::int32_t id) const {
  const auto it = motionSlots_.find(id);
  // A slot may exist before its data does, so finding the id is not enough: null here means either
  // no slot or no motion data. The lookup never inserts, and the pointer it returns refers to the
  // entry inside motionSlots_, which the caller does not own.
  if (it == motionSlots_.end() || !it->second.handle.motionData()) return nullptr;
  return const_cast<MotionSlot*>(&it->second);
}

MotionSlot* AnimatedModel::motionSlot(std::int32_t id) {
  // Unlike getMotion this creates an empty slot for an unknown id, which then counts in
  // motionSlotCount although getMotion still answers null until the data is there. An existing
  // slot is returned untouched.
  return id < 0 ? nullptr : &motionSlots_.try_emplace(id).first->second;
}

std::uint32_t AnimatedModel::countLoadedMotions() const {
  std::uint32_t count = 0;
  for (const auto& [id, slot] : motionSlots_) count += slot.handle.motionData() ? 1u : 0u;
  return count;
}

std::int32_t AnimatedModel::motionSlotCount() const {
  std::int32_t count = 0;
  // The result is the highest id plus one, not the number of entries: ids 0, 3 and 7 give 8. It
  // suits loops over ids, which must expect gaps; an empty table gives 0.
  for (const auto& [id, slot] : motionSlots_) count = id >= count ? id + 1 : count;
  return count;
}

std::int32_t AnimatedModel::findMotionByPath(const char* path, bool resolve) const {
  if (!path) return -1;
  // Declared outside the branch because path is pointed at this buffer and is still read by the
  // hash after the branch ends.
  char resolved[ovn::LoadCore::kPathCapacity];
  if (resolve) {
    if (!ovn::Loader::resolvePath(resolved, path)) return -1;
    path = resolved;
  }
  return findMotionByPathId(ovn::crc32String(path));
}

std::int32_t AnimatedModel::findMotionByPathId(std::uint32_t pathId) const {
  for (const auto& [id, slot] : motionSlots_) {
    // Slots whose handle has no core are passed over before their path id is asked for. If several
    // slots share a file, the first in the table's order is returned.
    if (slot.handle.core() && slot.handle.getPathId() == pathId) return id;
  }
  return -1;
}

bool AnimatedModel::hasMotionFile(const char* path) const {
  if (!path) return false;
  const std::uint32_t pathId = ovn::crc32String(path);
  const std::int32_t count = static_cast<std::int32_t>(motionSlots_.size());
  for (std::int32_t id = 0; id < count; ++id) {
    const auto it = motionSlots_.find(id);
    if (it != motionSlots_.end() && it->second.handle.core() && it->second.handle.getPathId() == pathId) return true;
  }
  return false;
}

std::uint32_t AnimatedModel::memorySize() const {
  std::uint32_t size = model_.handle_.getFileSize();
  // Adds up slot by slot, so a file used by two slots is counted twice here, whereas
  // collectResources would list it once.
  for (const auto& [id, slot] : motionSlots_) size += slot.handle.getSize();
  return size;
}

void AnimatedModel::collectResources(std::vector<ModelResourceEntry>& list) const {
  const auto add = [&list](std::uint32_t pathId, const char* path, std::uint32_t size) {
    if (pathId == 0 || !path || size == 0) return;
    for (const ModelResourceEntry& entry : list) {
      // Path id and size must both match for an entry to count as a duplicate. The list is
      // appended to and not cleared, so passing the same one for several models gathers a shared
      // file a single time.
      if (entry.pathId == pathId && entry.size == size) return;
    }
    list.push_back(ModelResourceEntry{pathId, path, size});
  };
  add(model_.handle_.getPathId(), model_.handle_.getPath(), model_.handle_.getFileSize());
  for (const auto& [id, slot] : motionSlots_) add(slot.handle.getPathId(), slot.handle.getPath(), slot.handle.getSize());
}

// ---- Joints, IK and pose copies ----

bool AnimatedModel::attachToJoint(const char* name) {
  if (!name || (flags_ & kFlagNoController) || !controller_) return false;
  const ovn::math::Matrix4* joint = controller_->getJointMatrix(controller_->findJoint(name));
  if (!joint) return false;
  // Stores the address of the controller's joint matrix rather than a copy, so the anchor relies
  // on that matrix staying in place. When no matrix is found, the earlier anchor is kept.
  // Following is a separate switch, set through setFollowJointEnabled, which ignores calls until
  // an anchor exists.
  model_.anchorJoint_ = joint;
  return true;
}

void AnimatedModel::setFollowJointEnabled(bool enabled) {
  if (model_.anchorJoint_) model_.useAnchorJoint_ = enabled;
}

void AnimatedModel::setJointCallback(JointCallback callback, const char* jointName) {
  // Only the hash of the joint name is passed on. Without a controller the callback is discarded,
  // not kept for later, so register it once the controller exists.
  if (controller_ && jointName) controller_->addJointCallback(std::move(callback), ovn::crc32String(jointName));
}

void AnimatedModel::copyPoseFrom(const AnimatedModel& other) {
  if (!controller_ || !other.controller_) return;
  // A source with an active IK supplies its solved result in preference to the controller's own
  // pose. Otherwise the pose is copied only between controllers with equal joint counts; on a
  // mismatch this model's pose stays as it was.
  if (other.ik_ && other.ikKind_ != -1) {
    other.ik_->copyResultTo(controller_);
  } else if (controller_->getJointCount() == other.controller_->getJointCount()) {
    controller_->copyPoseFrom(other.controller_);
  }
}

void AnimatedModel::copyMotionFrom(const AnimatedModel& other) {
  if (controller_ && other.controller_) controller_->copyMatricesFrom(other.controller_);
}

void AnimatedModel::setSpineJoint(const char* name, std::int32_t mode) {
  if (!name) return;
  std::strncpy(spineJointName_, name, sizeof(spineJointName_) - 1);
  // strncpy writes no terminator when the name fills the space it is given, so the last byte is
  // set by hand. Longer names are cut to fit, and a null name leaves both the former name and mode
  // in place.
  spineJointName_[sizeof(spineJointName_) - 1] = '\0';
  spineJointMode_ = mode;
}

void AnimatedModel::setSpineJointList(const char* const* names, std::uint32_t count) {
  spineJointList_.clear();
  // The list has already been cleared, so passing null names or a count of 0 is the way to empty
  // it.
  for (std::uint32_t i = 0; names && i < count; ++i) spineJointList_.push(names[i]);
}

void AnimatedModel::updateIK() {
  if (!ik_) return;
  ovn::ScopedProfileMark mark("IKUPDATE");
  ik_->solve();
}

void AnimatedModel::computeSkinMatrices() {
  if (controller_) controller_->rebuildPalette();
}

// ---- Drawing switches and per-mesh tables ----

void AnimatedModel::setSHLight(const ovn::SharedRef& volume) {
  // Models drawn with a material other than their own lighting_ ignore the volume, and their probe
  // lookup setting is left alone.
  if (model_.material_ != &lighting_) return;
  lighting_.setSHLight(volume);
  lighting_.probeLookup_ = false;
}

void AnimatedModel::setDrawEnabled(bool enabled) {
  // A call made before the scene graph exists and the model is ready is lost, not remembered.
  // setModelOpacity writes the same flag without this check, so the later of the two calls
  // decides.
  if (model_.sceneGraph_ && ready_) model_.drawEnabled_ = enabled;
}

bool AnimatedModel::isDrawEnabled() const { return model_.sceneGraph_ && ready_ && model_.drawEnabled_; }

void AnimatedModel::setMeshPointers(ovn::Texture* a, ovn::Texture* b) { model_.setAllPrimitiveTextures(a, b); }

void AnimatedModel::setMeshPointer(std::uint32_t index, ovn::Texture* a, ovn::Texture* b) {
  model_.setPrimitiveTextures(index, a, b);
}

void AnimatedModel::clearMeshPointers() { model_.clearPrimitiveTextures(); }

void AnimatedModel::setMeshPointer3(std::uint32_t index, ovn::Texture* texture) {
  model_.setModelTexture(index, texture);
}

bool AnimatedModel::copyTextureSampling(ovn::Texture* texture, const char* pattern) const {
  return model_.copySamplerFrom(texture, pattern);
}

}  // namespace vask
