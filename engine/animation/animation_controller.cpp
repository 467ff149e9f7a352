#include "engine/animation/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <xmmintrin.h>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/load_motion.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace jux::animation {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

constexpr float kFramesPerSecond = 30.0f;
constexpr std::uint32_t kNoPair = 0xFFFFFFFFu;

std::uint32_t roundUp4(std::uint32_t n) { return (n + 3u) & ~3u; }

void* allocateBlock(std::uint64_t size, const char* tag) {
  return ovn::memory::allocateAlignedFrom(16, size ? size : 16, tag, ovn::memory::getCurrentAllocator());
}

template <class T>
T* allocateArray(std::uint64_t count, const char* tag) {
  return static_cast<T*>(allocateBlock(count * sizeof(T), tag));
}

void fillIdentity(Matrix4* matrices, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) ovn::math::matrixIdentity(matrices[i]);
}

void fillIdentity(JointTransform* joints, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) joints[i] = identityJointTransform();
}

// The stated work-buffer size for J tracks: four pose-stack entries.
std::uint32_t edgeWorkBufferSize(std::uint32_t j) {
  return 896u + 768u * (j / 4u) + 64u * ((roundUp4(j) + 15u) / 16u);
}

// Asks for the bytes to be brought into the core's second-level cache, so
// that their misses overlap instead of stalling the walks one at a time.
void prefetchBytes(const void* data, std::size_t bytes) {
  const char* p = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < bytes; offset += 64) _mm_prefetch(p + offset, _MM_HINT_T1);
}

void copyLayerFields(AnimLayer& to, const AnimLayer& from, bool withSpeed) {
  const float previous = to.previousTime;
  const float speed = to.speed;
  to = from;
  to.previousTime = previous;
  if (!withSpeed) to.speed = speed;
}

}  // namespace

AnimationController::AnimationController(std::uint32_t maxJoints) : maxJoints_(maxJoints) {
  // 1. Layers and fades hold their defaults (AnimLayer, CrossFade).
  // 2. The matrix stack: palette, joint matrices, inverse bind, bind local.
  matrixStack_ = allocateArray<Matrix4>(std::uint64_t{maxJoints_} * 4, "matrixStack");
  palette_ = matrixStack_;
  jointMatrices_ = matrixStack_ + maxJoints_;
  inverseBind_ = jointMatrices_ + maxJoints_;
  bindLocal_ = inverseBind_ + maxJoints_;
  fillIdentity(matrixStack_, maxJoints_ * 4);
  ovn::math::matrixIdentity(modelWorld_);
  // 3. The root transform: rotation (0,0,0,1), translation 0 (w 0), scale 1.
  rootTransform_ = new (allocateBlock(sizeof(JointTransform), "RootJoint"))
      JointTransform{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  // 4. The main work buffer; its stack is laid out by setupSkeleton.
  workBuffer_.size = edgeWorkBufferSize(maxJoints_);
  workBuffer_.memory = allocateBlock(workBuffer_.size, "EdgeWorkBuffer");
  // 5. The three poses.
  poseCapacity_ = poseSlotCapacity(maxJoints_);
  poseBlock_ = allocateArray<JointTransform>(std::uint64_t{poseCapacity_} * 3, "MotionBuffer");
  fillIdentity(poseBlock_, poseCapacity_ * 3);
  pose_ = poseBlock_;
  crossFade_.snapshot = poseBlock_ + poseCapacity_;
  partialPose_ = poseBlock_ + 2 * poseCapacity_;
  // 6. The joint records, in their default state.
  joints_ = allocateArray<JointRecord>(std::max<std::uint32_t>(maxJoints_, 1), "Bone");
  for (std::uint32_t i = 0; i < std::max<std::uint32_t>(maxJoints_, 1); ++i) new (joints_ + i) JointRecord();
  skeleton_.setJoints(joints_, static_cast<std::int16_t>(std::min(maxJoints_, kMaxJoints)));
  // 7. Maps and names.
  std::fill(std::begin(trackOfJoint_), std::end(trackOfJoint_), kNoTrack);
  std::fill(std::begin(subTrackOfJoint_), std::end(subTrackOfJoint_), kNoTrack);
  std::fill(std::begin(partialMask_), std::end(partialMask_), std::uint8_t{0});
  std::fill(std::begin(pairWord_), std::end(pairWord_), kNoPair);
  std::fill(std::begin(subPairWord_), std::end(subPairWord_), kNoPair);
  std::strcpy(partialJointName_, "Spine0");
  subJointNames_.setGrowth(2.0f);
  jointCallbacks_.setGrowth(2.0f);
  mirrorPairs_.setGrowth(2.0f);
  partialJointNames_.setGrowth(2.0f);
}

AnimationController::~AnimationController() {
  ovn::memory::release(matrixStack_);
  ovn::memory::release(rootTransform_);
  freeWorkBuffer(workBuffer_);
  freeWorkBuffer(subWorkBuffer_);
  ovn::memory::release(poseBlock_);
  ovn::memory::release(subPoseBlock_);
  ovn::memory::release(localMatrices_);
  for (std::uint32_t i = 0; i < std::max<std::uint32_t>(maxJoints_, 1); ++i) joints_[i].~JointRecord();
  ovn::memory::release(joints_);
}

void AnimationController::freeWorkBuffer(AnimWorkBuffer& work) {
  ovn::memory::release(work.memory);
  work.memory = nullptr;
  work.size = 0;
  work.stack.init(nullptr, 0, nullptr, 0);
}

// ---- Set-up ---------------------------------------------------------------

void AnimationController::setPartialJoint(const char* name, std::int32_t mode) {
  if (!name) return;
  std::strncpy(partialJointName_, name, sizeof(partialJointName_) - 1);
  partialJointName_[sizeof(partialJointName_) - 1] = '\0';
  partialMode_ = mode;
}

void AnimationController::clearPartialJointNames() {
  partialJointNames_.clear();
  partialMode_ = 2;
}

void AnimationController::addPartialJointName(const char* name) {
  if (name) partialJointNames_.push(name);
}

void AnimationController::addSubJointName(const char* name) {
  if (!name) return;
  SubJointName entry;
  std::strncpy(entry.text, name, sizeof(entry.text) - 1);
  subJointNames_.push(entry);
}

bool AnimationController::sizeWorkBuffer(AnimWorkBuffer& work, const AnimationSkeleton* skeleton,
                                         std::uint32_t tracks, const char* tag) {
  // The stated size holds four entries of joints only; user channels make
  // entries larger, so the block is at least four entries of this skeleton.
  PoseStack probe;
  probe.init(nullptr, 0, skeleton, 0);
  const std::uint64_t needed = std::max<std::uint64_t>(edgeWorkBufferSize(tracks), std::uint64_t{probe.entrySize()} * 4);
  if (needed > 0xFFFFFFFFu) return false;
  if (!work.memory || work.size < needed) {
    void* fresh = allocateBlock(needed, tag);
    if (!fresh) return false;
    ovn::memory::release(work.memory);
    work.memory = fresh;
    work.size = static_cast<std::uint32_t>(needed);
  }
  work.stack.init(work.memory, work.size, skeleton, 0);
  return true;
}

void AnimationController::defaultPoseInto(JointTransform* out, const AnimationSkeleton& skeleton, bool toLocal) const {
  const std::uint32_t tracks = skeleton.jointCount();
  const JointTransform* defaults = skeleton.defaultPose();
  if (!defaults) {
    fillIdentity(out, tracks);
    return;
  }
  std::memcpy(static_cast<void*>(out), defaults, sizeof(JointTransform) * tracks);
  if (toLocal) {
    const JointTransform root{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    worldToLocalJoints(out, defaults, root, skeleton.pairs(), skeleton.pairCount());
  }
}

bool AnimationController::setupSkeleton(const AnimationSkeleton* anim, const AnimationSkeleton* sub) {
  if (!anim || anim->jointCount() > kMaxTracks || (sub && sub->jointCount() > kMaxTracks)) return false;
  const std::uint32_t tracks = anim->jointCount();
  const std::uint32_t subTracks = sub ? sub->jointCount() : 0;

  // Buffers first, so that a failed allocation changes nothing we rely on.
  if (tracks > maxJoints_ && poseSlotCapacity(tracks) > poseCapacity_) {
    const std::uint32_t capacity = poseSlotCapacity(tracks);
    auto* fresh = allocateArray<JointTransform>(std::uint64_t{capacity} * 3, "MotionBuffer");
    if (!fresh) return false;
    ovn::memory::release(poseBlock_);
    poseBlock_ = fresh;
    poseCapacity_ = capacity;
    fillIdentity(poseBlock_, poseCapacity_ * 3);
    pose_ = poseBlock_;
    crossFade_.snapshot = poseBlock_ + poseCapacity_;
    partialPose_ = poseBlock_ + 2 * poseCapacity_;
  }
  const std::uint32_t locals = roundUp4(tracks) + roundUp4(subTracks);
  if (locals > localCapacity_ || !localMatrices_) {
    auto* fresh = allocateArray<Matrix4>(std::max<std::uint32_t>(locals, 4), "LocalMatrices");
    if (!fresh) return false;
    ovn::memory::release(localMatrices_);
    localMatrices_ = fresh;
    localCapacity_ = std::max<std::uint32_t>(locals, 4);
  }
  if (!sizeWorkBuffer(workBuffer_, anim, tracks, "EdgeWorkBuffer")) return false;

  animSkeleton_ = anim;
  fillIdentity(jointMatrices_, maxJoints_);
  defaultPoseInto(pose_, *anim, true);
  std::memcpy(static_cast<void*>(crossFade_.snapshot), pose_, sizeof(JointTransform) * tracks);
  std::memcpy(static_cast<void*>(partialPose_), pose_, sizeof(JointTransform) * tracks);
  std::fill(std::begin(pairWord_), std::end(pairWord_), kNoPair);
  for (std::uint32_t i = anim->pairCount(); i-- > 0;) {
    const HierarchyPair& pair = anim->pairs()[i];
    if (pair.joint < tracks) pairWord_[pair.joint] = pair.parent;  // the first pair of a track wins
  }

  subSkeleton_ = sub;
  std::fill(std::begin(subPairWord_), std::end(subPairWord_), kNoPair);
  if (sub) {
    const std::uint32_t capacity = poseSlotCapacity(subTracks);
    auto* fresh = allocateArray<JointTransform>(std::uint64_t{capacity} * 2, "SubMotionBuffer");
    if (!fresh) {
      subSkeleton_ = nullptr;
      return true;
    }
    ovn::memory::release(subPoseBlock_);
    subPoseBlock_ = fresh;
    fillIdentity(subPoseBlock_, capacity * 2);
    subPose_ = subPoseBlock_;
    subCrossFade_.snapshot = subPoseBlock_ + capacity;
    if (!sizeWorkBuffer(subWorkBuffer_, sub, subTracks, "EdgeWorkBuffer")) subSkeleton_ = nullptr;
    defaultPoseInto(subPose_, *sub, true);
    for (std::uint32_t i = sub->pairCount(); i-- > 0;) {
      const HierarchyPair& pair = sub->pairs()[i];
      if (pair.joint < subTracks) subPairWord_[pair.joint] = pair.parent;
    }
  }
  for (AnimLayer& layer : layers_) layer.checkedMotion = 0;
  return true;
}

std::int32_t AnimationController::trackOfHash(const AnimationSkeleton* skeleton, std::uint32_t hash) const {
  if (!skeleton || !skeleton->trackNameHashes()) return -1;
  const std::uint32_t* hashes = skeleton->trackNameHashes();
  for (std::uint32_t t = 0; t < skeleton->jointCount(); ++t) {
    if (hashes[t] == hash) return static_cast<std::int32_t>(t);
  }
  return -1;
}

bool AnimationController::bindSkeleton(const std::uint8_t* file, std::uint64_t size) {
  if (!file) return false;
  if (!skeleton_.read(file, static_cast<std::size_t>(size))) return false;
  const std::int32_t count = skeleton_.jointCount();

  fillIdentity(bindLocal_, maxJoints_);
  fillIdentity(inverseBind_, maxJoints_);
  skeleton_.buildBindPose(bindLocal_);
  std::fill(std::begin(trackOfJoint_), std::end(trackOfJoint_), kNoTrack);
  std::fill(std::begin(subTrackOfJoint_), std::end(subTrackOfJoint_), kNoTrack);
  std::fill(std::begin(partialMask_), std::end(partialMask_), std::uint8_t{0});

  for (std::int32_t i = 0; i < count; ++i) {
    const JointRecord& joint = joints_[i];
    jointLinks_[i] = JointLink{joint.parent, joint.paletteIndex};
    const std::int32_t track = trackOfHash(animSkeleton_, joint.nameHash);
    trackOfJoint_[i] = track >= 0 ? static_cast<std::uint16_t>(track) : kNoTrack;
    ovn::math::matrixInverse(inverseBind_[i], bindLocal_[i]);
    const std::int32_t p = joint.parent;
    if (p >= 0 && p < count) {
      bindLocal_[i] = ovn::math::matrixMultiply(bindLocal_[i], inverseBind_[p]);
      const std::uint16_t tp = trackOfJoint_[p];
      const std::uint16_t ti = trackOfJoint_[i];
      if (tp != kNoTrack && ti != kNoTrack) {
        const bool parentMarked = partialMask_[tp] == 1;
        bool mark = false;
        if (partialMode_ == 1) {
          mark = parentMarked || std::strcmp(joints_[p].name, partialJointName_) == 0;
        } else if (partialMode_ == 2) {
          if (partialJointNames_.count() > 0) {
            mark = parentMarked;
            for (std::uint32_t n = 0; !mark && n < partialJointNames_.count(); ++n) {
              mark = std::strcmp(joint.name, partialJointNames_[n]) == 0;
            }
          }
        } else {
          mark = parentMarked || std::strcmp(joint.name, partialJointName_) == 0;
        }
        if (mark) partialMask_[ti] = 1;
      }
    }
    if (subSkeleton_) {
      for (std::uint32_t n = 0; n < subJointNames_.count(); ++n) {
        if (ovn::crc32String(subJointNames_[n].text) != joint.nameHash) continue;
        const std::int32_t subTrack = trackOfHash(subSkeleton_, joint.nameHash);
        subTrackOfJoint_[i] = subTrack >= 0 ? static_cast<std::uint16_t>(subTrack) : kNoTrack;
      }
    }
  }
  return true;
}

// ---- Playback -------------------------------------------------------------

const AnimationSkeleton* AnimationController::skeletonOfLayer(std::int32_t layer) const {
  return (layer == kSubLayer && subSkeleton_) ? subSkeleton_ : animSkeleton_;
}

const CompressedMotion* AnimationController::layerMotion(std::int32_t index) {
  AnimLayer& layer = layers_[index];
  if (!layer.motion) return nullptr;
  const CompressedMotion* motion = layer.motion->handle.motionData();
  const AnimationSkeleton* skeleton = skeletonOfLayer(index);
  if (!motion || !skeleton) return nullptr;
  // A motion that names slots outside this skeleton's poses is never
  // sampled; the check runs once per motion and skeleton.
  const std::uint64_t serial = layer.motion->handle.motionSerial();
  if (layer.checkedMotion != serial || layer.checkedSkeleton != skeleton) {
    layer.checkedMotion = serial;
    layer.checkedSkeleton = skeleton;
    layer.fits = motion->fitsSkeleton(*skeleton);
  }
  return layer.fits ? motion : nullptr;
}

bool AnimationController::layerNoInterpolation(std::int32_t index) const {
  const AnimLayer& layer = layers_[index];
  return layer.motion && layer.motion->handle.isNoInterpolation();
}

bool AnimationController::play(std::int32_t index, std::int32_t motionId, MotionSlot* slot, float startFrame,
                               float endFrame, float weight, bool loop, float fadeTime) {
  if (!animSkeleton_ || !validLayer(index)) return false;
  if (index == 0) startCrossFade(fadeTime);
  AnimLayer& layer = layers_[index];
  layer.time = 0.0f;
  layer.weight = weight;
  layer.motion = slot;
  layer.motionId = motionId;
  layer.loop = loop;
  layer.startTime = startFrame / kFramesPerSecond;
  const CompressedMotion* motion = layerMotion(index);
  if (motion) {
    layer.endTime = endFrame < 0.0f ? motion->duration() : endFrame / kFramesPerSecond;
  } else {
    layer.endTime = 0.0f;
  }
  layer.previousTime = 0.0f;
  layer.time = layer.startTime;
  if ((layer.startTime > layer.endTime && layer.speed > 0.0f) ||
      (layer.startTime <= layer.endTime && layer.speed < 0.0f)) {
    layer.speed = -layer.speed;
  }
  return true;
}

bool AnimationController::playSub(std::int32_t motionId, MotionSlot* slot, float startFrame, float endFrame,
                                  float weight, bool loop, float fadeTime) {
  if (!subSkeleton_ || !animSkeleton_) return false;
  std::memcpy(static_cast<void*>(subCrossFade_.snapshot), subPose_, sizeof(JointTransform) * subSkeleton_->jointCount());
  if (layers_[kSubLayer].motion) subCrossFade_.active = true;
  subCrossFade_.elapsed = 0.0f;
  subCrossFade_.duration = fadeTime;
  return play(kSubLayer, motionId, slot, startFrame, endFrame, weight, loop, fadeTime);
}

void AnimationController::clearLayer(std::int32_t index) {
  if (!validLayer(index)) return;
  AnimLayer& layer = layers_[index];
  const float speed = layer.speed;
  layer = AnimLayer{};
  layer.speed = speed;
  layer.loop = true;
}

void AnimationController::clearAllLayers() {
  for (std::int32_t i = 0; i < kLayerCount; ++i) clearLayer(i);
  for (CrossFade* fade : {&crossFade_, &subCrossFade_}) {
    fade->duration = 0.0f;
    fade->elapsed = 0.0f;
    fade->active = false;
  }
}

void AnimationController::copyLayer(std::int32_t from, std::int32_t to) {
  if (!validLayer(from) || !validLayer(to) || from == to) return;
  const float saved = layers_[to].savedTime;
  copyLayerFields(layers_[to], layers_[from], false);
  layers_[to].previousTime = layers_[from].previousTime;
  layers_[to].savedTime = saved;
  layers_[to].checkedMotion = 0;  // the other layer may use another skeleton
}

void AnimationController::copyLayerZeroFrom(const AnimationController& other) {
  copyLayerFields(layers_[0], other.layers_[0], true);
  layers_[0].checkedMotion = 0;
}

void AnimationController::setPoseFrom(const JointTransform* source, std::uint32_t count) {
  if (!source || count > poseCapacity_) return;
  std::memcpy(static_cast<void*>(pose_), source, sizeof(JointTransform) * count);
}

void AnimationController::setLayerWeight(std::int32_t index, float weight) {
  if (animSkeleton_ && validLayer(index)) layers_[index].weight = weight;
}

float AnimationController::getLayerSpeed(std::int32_t index) const {
  return animSkeleton_ && validLayer(index) ? layers_[index].speed : 0.0f;
}

void AnimationController::setLayerSpeed(std::int32_t index, float speed) {
  if (animSkeleton_ && validLayer(index)) layers_[index].speed = speed;
}

float AnimationController::getLayerFrame(std::int32_t index) const {
  return animSkeleton_ && validLayer(index) ? layers_[index].time * kFramesPerSecond : 0.0f;
}

float AnimationController::getLayerEndFrame(std::int32_t index) const {
  return animSkeleton_ && validLayer(index) ? layers_[index].endTime * kFramesPerSecond : 0.0f;
}

float AnimationController::getLayerPreviousFrame(std::int32_t index) const {
  return animSkeleton_ && validLayer(index) ? layers_[index].previousTime * kFramesPerSecond : 0.0f;
}

std::int32_t AnimationController::getLayerMotionId(std::int32_t index) const {
  return validLayer(index) ? layers_[index].motionId : 0;
}

void AnimationController::startCrossFade(float duration) {
  if (!animSkeleton_) return;
  std::memcpy(static_cast<void*>(crossFade_.snapshot), pose_, sizeof(JointTransform) * animSkeleton_->jointCount());
  crossFade_.elapsed = 0.0f;
  crossFade_.duration = duration;
  if (layers_[0].motion) crossFade_.active = true;
}

void AnimationController::setLayerFrame(std::int32_t index, float frame) {
  if (!animSkeleton_ || !validLayer(index)) return;
  layers_[index].time = frame / kFramesPerSecond;
  layers_[index].previousTime = layers_[index].time;
}

void AnimationController::setLayerLoop(std::int32_t index, bool loop) {
  if (validLayer(index)) layers_[index].loop = loop;
}

// ---- Per frame ------------------------------------------------------------

void AnimationController::advanceLayer(AnimLayer& layer, float dt) {
  layer.previousTime = layer.time;
  layer.time += layer.speed * dt;
  const bool passed = (layer.speed > 0.0f && layer.time >= layer.endTime) ||
                      (layer.speed < 0.0f && layer.time < layer.endTime);
  if (passed) layer.time = layer.loop ? layer.startTime - layer.endTime + layer.time : layer.endTime;
}

void AnimationController::sampleLayer(AnimWorkBuffer& work, const AnimationSkeleton& skeleton,
                                      const CompressedMotion& motion, float time) {
  // samplePose first copies the default pose over every joint record of the
  // stack's skeleton: clearing those records beforehand would be lost work.
  const std::uint32_t written =
      (skeleton.defaultPose() && work.stack.skeleton() == &skeleton) ? skeleton.jointCount() : 0;
  PoseView view;
  if (!work.stack.pushOver(written) || !work.stack.view(view, 0)) return;
  motion.samplePose(skeleton, view, time);
}

void AnimationController::updateMotion(float dt, bool skipEvaluation) {
  if (!animSkeleton_) return;
  if (!skipEvaluation) {
    // A frame evaluates one controller after another: this one's buffers
    // have usually left the cache since its last frame.
    const std::size_t tracks = animSkeleton_->jointCount();
    prefetchBytes(workBuffer_.memory, workBuffer_.size);
    prefetchBytes(pose_, sizeof(JointTransform) * tracks);
    prefetchBytes(jointMatrices_, sizeof(Matrix4) * static_cast<std::size_t>(skeleton_.jointCount()));
    prefetchBytes(palette_, sizeof(Matrix4) * maxJoints_);
  }
  dt *= timeScale_;
  bool frozen[kLayerCount] = {};
  for (std::int32_t i = 0; i < kLayerCount; ++i) {
    if (!layerMotion(i)) continue;
    AnimLayer& layer = layers_[i];
    advanceLayer(layer, dt);
    if (layerNoInterpolation(i)) {
      // Such motions are evaluated on whole frames: the time rounds to the
      // nearest frame, a half frame moving on in the direction of play. The
      // exact time comes back after the evaluation.
      frozen[i] = true;
      layer.savedTime = layer.time;
      const float frame = layer.time * kFramesPerSecond;
      const float whole = layer.speed < 0.0f ? std::ceil(frame - 0.5f) : std::floor(frame + 0.5f);
      if (std::isfinite(whole)) layer.time = whole / kFramesPerSecond;
    }
  }
  subPoseValid_ = false;

  if (!skipEvaluation) {
    if (!poseCopied_) {
      if (crossFade_.active) {
        crossFade_.elapsed += dt;
        if (crossFade_.elapsed >= crossFade_.duration) crossFade_.active = false;
      }
      // The partial layer's sample goes under the base layers' blend, so
      // that each additive layer is sampled once and added to both.
      const AnimLayer& partial = layers_[kPartialLayer];
      const CompressedMotion* motion = partial.motionId >= 0 ? layerMotion(kPartialLayer) : nullptr;
      const std::uint32_t depth = workBuffer_.stack.depth();
      if (motion) sampleLayer(workBuffer_, *animSkeleton_, *motion, partial.time);
      const bool withPartial = workBuffer_.stack.depth() > depth;
      const bool withBase = evaluateBaseLayers() > 0;
      applyAdditiveLayers(withBase, withPartial);
      if (withBase) {
        finishBlend(workBuffer_, crossFade_, *animSkeleton_, pose_, true);
      } else {
        defaultPoseInto(pose_, *animSkeleton_, false);
      }
      // The partial pose goes straight onto the tracks of the mask.
      if (withPartial) finishBlend(workBuffer_, crossFade_, *animSkeleton_, pose_, true, partialMask_);
    }
    const AnimLayer& sub = layers_[kSubLayer];
    if (sub.motionId >= 0 && subSkeleton_) {
      if (subCrossFade_.active) {
        subCrossFade_.elapsed += dt;
        if (subCrossFade_.elapsed >= subCrossFade_.duration) subCrossFade_.active = false;
      }
      if (const CompressedMotion* motion = layerMotion(kSubLayer)) {
        sampleLayer(subWorkBuffer_, *subSkeleton_, *motion, sub.time);
        finishBlend(subWorkBuffer_, subCrossFade_, *subSkeleton_, subPose_, false);
        subPoseValid_ = true;
      }
    }
  }
  poseCopied_ = false;
  for (std::int32_t i = 0; i < kLayerCount; ++i) {
    if (frozen[i]) layers_[i].time = layers_[i].savedTime;
  }
}

std::uint32_t AnimationController::evaluateBaseLayers() {
  float weights[3];
  float sum = 0.0f;
  std::uint32_t n = 0;
  const std::int32_t count = std::clamp(baseLayerCount_, 0, 3);
  for (std::int32_t i = 0; i < count; ++i) {
    const CompressedMotion* motion = layerMotion(i);
    if (!motion) continue;
    sampleLayer(workBuffer_, *animSkeleton_, *motion, layers_[i].time);
    weights[n] = layers_[i].weight;
    sum += layers_[i].weight;
    ++n;
  }
  if (n == 0) return 0;
  if (!(sum > 0.0f)) {
    for (std::uint32_t i = 0; i < n; ++i) weights[i] = 1.0f / static_cast<float>(n);
  }
  workBuffer_.stack.blendLayers(n, kBlendJoints | kBlendChannels, weights);
  return n;
}

void AnimationController::applyAdditiveLayers(bool base, bool partial) {
  if (!base && !partial) return;
  for (std::int32_t i = 3; i <= 6; ++i) {
    const CompressedMotion* motion = layerMotion(i);
    if (!motion) continue;
    const std::uint32_t depth = workBuffer_.stack.depth();
    sampleLayer(workBuffer_, *animSkeleton_, *motion, layers_[i].time);
    if (workBuffer_.stack.depth() == depth) continue;
    // The sample on top; under it the base blend, under that the partial
    // sample (or the partial sample alone).
    workBuffer_.stack.combine(1, 1, 0, 1, layers_[i].weight);
    if (base && partial) workBuffer_.stack.combine(2, 2, 0, 1, layers_[i].weight);
    workBuffer_.stack.pop(1);
  }
}

void AnimationController::finishBlend(AnimWorkBuffer& work, CrossFade& fade, const AnimationSkeleton& skeleton,
                                      JointTransform* out, bool mainSkeleton, const std::uint8_t* mask) {
  PoseStack& stack = work.stack;
  const std::uint32_t tracks = skeleton.jointCount();
  // The mirror table names main tracks: it never applies to the sub pose.
  const bool mirror = mainSkeleton && mirrorPairs_.count() > 0;
  PoseView top;
  if (!stack.view(top, 0)) return;
  if (fade.active) {
    if (referenceTrack_ >= 0 && static_cast<std::uint32_t>(referenceTrack_) < tracks) {
      fade.snapshot[referenceTrack_] = top.joints[referenceTrack_];
    }
    PoseView snapshot;
    if (stack.push(1) && stack.view(snapshot, 0)) {
      std::memcpy(static_cast<void*>(snapshot.joints), fade.snapshot, sizeof(JointTransform) * tracks);
      if (mirror) mirrorJoints(snapshot.joints, nullptr, mirrorPairs_.data(), mirrorPairs_.count());
      const float weight = fade.duration > 0.0f ? std::min(fade.elapsed / fade.duration, 1.0f) : 1.0f;
      stack.combine(1, 0, 1, 0, weight);
      stack.pop(1);
    }
    stack.view(top, 0);
  }
  if (mirror) {
    std::uint8_t* weights = (*top.flags & kPoseJointWeightsValid) ? top.jointWeights : nullptr;
    mirrorJoints(top.joints, weights, mirrorPairs_.data(), mirrorPairs_.count());
  }
  if (mask) {
    for (std::uint32_t t = 0; t < tracks; ++t) {
      if (mask[t]) out[t] = top.joints[t];
    }
  } else {
    std::memcpy(static_cast<void*>(out), top.joints, sizeof(JointTransform) * tracks);
  }
  stack.pop(1);
}

void AnimationController::composeChildMatrix(Matrix4& out, std::int32_t parent, std::uint16_t track,
                                             const Matrix4* locals, bool sub) const {
  const Matrix4& p = jointMatrices_[parent];
  const Matrix4& l = locals[track];
  const std::uint32_t word = sub ? subPairWord_[track] : pairWord_[track];
  const AnimationSkeleton* skeleton = sub ? subSkeleton_ : animSkeleton_;
  const JointTransform* poseOfSkeleton = sub ? subPose_ : pose_;
  const JointTransform* source = nullptr;
  if (word != kNoPair && (word & kPairScaleCompensation)) {
    const std::uint32_t index = word & 0x7FFFu;
    if (index >= kPairNoParent) {
      source = rootTransform_;
    } else if (index < skeleton->jointCount()) {
      source = poseOfSkeleton + index;
    }
  }
  if (!source) {
    out = ovn::math::matrixMultiply(l, p);
    return;
  }
  const Vector4& s = source->scale;
  Matrix4 scaled = p;
  if (s.x != 0.0f && s.y != 0.0f && s.z != 0.0f) {
    const Vector4 inv = ovn::math::reciprocalPrecise(Vector4{s.x, s.y, s.z, 1.0f});
    scaled.row[0] = p.row[0] * inv.x;
    scaled.row[1] = p.row[1] * inv.y;
    scaled.row[2] = p.row[2] * inv.z;
  } else {
    for (int r = 0; r < 3; ++r) {
      const Vector4 n = ovn::math::normalize3(p.row[r]);
      scaled.row[r] = Vector4{n.x, n.y, n.z, p.row[r].w};
    }
  }
  Vector4 row3 = p.row[3] + p.row[0] * l.row[3].x + p.row[1] * l.row[3].y + p.row[2] * l.row[3].z;
  row3.w = 1.0f;
  scaled.row[3] = row3;
  Matrix4 local = l;
  local.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  out = ovn::math::matrixMultiply(local, scaled);
}

void AnimationController::updateMatrices() {
  if (!animSkeleton_) return;
  const std::uint32_t tracks = animSkeleton_->jointCount();
  // Between evaluations the work stack is empty and its memory, which the
  // evaluation has just used, is still in the cache: the local matrices go
  // there when they fit, rather than into the colder LocalMatrices block.
  const bool workFree = workBuffer_.stack.depth() == 0 && workBuffer_.memory &&
                        workBuffer_.size >= std::uint64_t{sizeof(Matrix4)} * localCapacity_;
  Matrix4* locals = workFree ? static_cast<Matrix4*>(workBuffer_.memory) : localMatrices_;
  Matrix4* mainLocals = locals;
  Matrix4* subLocals = locals + roundUp4(tracks);
  jointsToMatrices(mainLocals, pose_, tracks);
  const bool useSub = subPoseValid_ && subSkeleton_;
  if (useSub) jointsToMatrices(subLocals, subPose_, subSkeleton_->jointCount());

  const std::int32_t count = skeleton_.jointCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const JointLink link = jointLinks_[i];
    const std::uint16_t t = trackOfJoint_[i];
    const std::uint16_t s = subTrackOfJoint_[i];
    const std::int32_t p = link.parent;
    Matrix4& m = jointMatrices_[i];
    if (p < 0 || p >= count) {
      if (t != kNoTrack) {
        m = mainLocals[t];
      } else if (useSub && s != kNoTrack) {
        m = subLocals[s];
      } else {
        m = bindLocal_[i];
      }
    } else {
      if (t != kNoTrack) {
        composeChildMatrix(m, p, t, mainLocals, false);
      } else if (useSub && s != kNoTrack) {
        composeChildMatrix(m, p, s, subLocals, true);
      } else {
        m = ovn::math::matrixMultiply(bindLocal_[i], jointMatrices_[p]);
      }
      for (std::uint32_t c = 0; c < jointCallbacks_.count(); ++c) {
        JointCallback& callback = jointCallbacks_[c];
        if (callback.hash == joints_[i].nameHash && callback.function) callback.function(&m, callback.hash);
      }
    }
    const std::int32_t q = link.paletteIndex;
    if (q >= 0 && static_cast<std::uint32_t>(q) < maxJoints_) palette_[q] = m;
  }
  skinningApplied_ = false;
  for (std::int32_t i = 0; i < count; ++i) jointMatrices_[i] = ovn::math::matrixMultiply(jointMatrices_[i], modelWorld_);
  matricesValid_ = true;
}

void AnimationController::rebuildPalette() {
  const Matrix4 inv = ovn::math::matrixInverse(modelWorld_);
  for (std::int32_t i = 0; i < skeleton_.jointCount(); ++i) {
    const std::int32_t q = joints_[i].paletteIndex;
    if (q >= 0 && static_cast<std::uint32_t>(q) < maxJoints_) {
      palette_[q] = ovn::math::matrixMultiply(jointMatrices_[i], inv);
    }
  }
  skinningApplied_ = false;
}

void AnimationController::finishPalette() {
  if (!animSkeleton_ || skinningApplied_) return;
  for (std::int32_t i = 0; i < skeleton_.jointCount(); ++i) {
    const std::int32_t q = joints_[i].paletteIndex;
    if (q >= 0 && static_cast<std::uint32_t>(q) < maxJoints_) {
      palette_[q] = ovn::math::matrixMultiply(inverseBind_[i], palette_[q]);
    }
  }
  skinningApplied_ = true;
}

// ---- Access ---------------------------------------------------------------

std::int32_t AnimationController::getJointCount() const { return animSkeleton_ ? skeleton_.jointCount() : 0; }

std::int32_t AnimationController::getTrackCount() const { return animSkeleton_ ? animSkeleton_->jointCount() : 0; }

std::int32_t AnimationController::findJoint(const char* name) const {
  return name ? findJointByHash(ovn::crc32String(name)) : -1;
}

std::int32_t AnimationController::findJointByHash(std::uint32_t hash) const {
  if (!animSkeleton_) return -1;
  for (std::int32_t i = 0; i < skeleton_.jointCount(); ++i) {
    if (joints_[i].nameHash == hash) return i;
  }
  return -1;
}

std::int32_t AnimationController::getJointParent(std::int32_t joint) const {
  if (joint < 0 || joint >= skeleton_.jointCount()) return -1;
  const std::int32_t p = joints_[joint].parent;
  return p >= 0 && p < skeleton_.jointCount() ? p : -1;
}

Matrix4* AnimationController::getJointMatrix(std::int32_t joint) {
  return validJoint(joint) ? jointMatrices_ + joint : nullptr;
}

void AnimationController::resetBindWalk() { skeleton_.resetBindWalk(); }

bool AnimationController::stepBindWalk(Matrix4* out, std::int32_t count) {
  if (!out || count < skeleton_.jointCount()) return true;
  return skeleton_.stepBindWalk(out);
}

const JointRecord* AnimationController::getJointInfo(std::int32_t joint) const {
  return validJoint(joint) ? joints_ + joint : nullptr;
}

JointTransform* AnimationController::getJointMotion(std::int32_t track) {
  if (!animSkeleton_ || track < 0 || track >= animSkeleton_->jointCount()) return nullptr;
  return pose_ + track;
}

JointTransform* AnimationController::findTrackPose(const char* name) {
  if (!name) return nullptr;
  return getJointMotion(trackOfHash(animSkeleton_, ovn::crc32String(name)));
}

void AnimationController::setTrackPose(std::int32_t track, const JointTransform& transform) {
  if (JointTransform* entry = getJointMotion(track)) *entry = transform;
}

void AnimationController::setTrackPoseByName(const char* name, const JointTransform& transform) {
  if (JointTransform* entry = findTrackPose(name)) *entry = transform;
}

std::uint16_t AnimationController::trackOfJoint(std::int32_t joint) const {
  return joint >= 0 && joint < static_cast<std::int32_t>(kMaxJoints) ? trackOfJoint_[joint] : kNoTrack;
}

std::uint16_t AnimationController::subTrackOfJoint(std::int32_t joint) const {
  return joint >= 0 && joint < static_cast<std::int32_t>(kMaxJoints) ? subTrackOfJoint_[joint] : kNoTrack;
}

void AnimationController::addJointCallback(JointCallbackFunction function, std::uint32_t hash) {
  for (std::uint32_t i = 0; i < jointCallbacks_.count(); ++i) {
    if (jointCallbacks_[i].hash == hash) return;  // the new function is discarded
  }
  JointCallback callback;
  callback.function = std::move(function);
  const std::int32_t joint = findJointByHash(hash);
  callback.matrix = joint >= 0 ? jointMatrices_ + joint : nullptr;
  callback.hash = hash;
  jointCallbacks_.push(callback);
}

void AnimationController::addMirrorPair(const char* nameA, const char* nameB) {
  if (!animSkeleton_ || !nameA) return;
  const std::int32_t a = trackOfHash(animSkeleton_, ovn::crc32String(nameA));
  const std::int32_t b = nameB ? trackOfHash(animSkeleton_, ovn::crc32String(nameB)) : a;
  if (a < 0 || b < 0) return;
  mirrorPairs_.push(MirrorPair{static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), kMirrorCode});
}

void AnimationController::copyPoseFrom(const AnimationController* other) {
  if (!other || getTrackCount() != other->getTrackCount()) return;
  setPoseFrom(other->pose_, static_cast<std::uint32_t>(other->getTrackCount()));
  copyLayerZeroFrom(*other);
  poseCopied_ = true;
}

void AnimationController::copyMatricesFrom(const AnimationController* other) {
  if (!other || getTrackCount() != other->getTrackCount()) return;
  if (getJointCount() <= 0 || other->getJointCount() <= 0) return;
  const std::uint32_t tracks = static_cast<std::uint32_t>(getTrackCount());
  Matrix4* scratch = localMatrices_;
  fillIdentity(scratch, tracks);
  for (std::int32_t j = 0; j < other->getJointCount(); ++j) {
    const std::uint16_t t = other->trackOfJoint_[j];
    if (t != kNoTrack && t < tracks) scratch[t] = other->jointMatrices_[j];
  }
  const Matrix4 inv = ovn::math::matrixInverse(other->modelWorld_);
  for (std::int32_t i = 0; i < getJointCount(); ++i) {
    const std::uint16_t t = trackOfJoint_[i];
    const std::int32_t p = getJointParent(i);
    if (t == kNoTrack) {
      jointMatrices_[i] = ovn::math::matrixMultiply(bindLocal_[i], p >= 0 ? jointMatrices_[p] : modelWorld_);
    } else {
      jointMatrices_[i] = scratch[t];
    }
    const std::int32_t q = joints_[i].paletteIndex;
    if (q >= 0 && static_cast<std::uint32_t>(q) < maxJoints_) {
      palette_[q] = ovn::math::matrixMultiply(jointMatrices_[i], inv);
    }
  }
  copyLayerZeroFrom(*other);
}

}  // namespace jux::animation
