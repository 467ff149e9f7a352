#pragma once
// AnimationController: animates one skeletal model. Nine layers play
// compressed motions (load_motion.h); each frame the controller advances
// their times, samples and blends them on its pose stacks into a local pose,
// and turns that pose into joint world matrices and a skinning palette.
//
// Layers (fixed roles by index):
//   0-2 base layers: the first baseLayerCount_ are sampled and blended by
//       weight; a play on layer 0 starts the main cross-fade;
//   3-6 additive layers, each added on top with its weight;
//   7   sub layer: drives the optional sub skeleton into the sub pose;
//   8   partial layer: its pose replaces the tracks of the partial mask.
//
// Joints are the skeleton file's (skeleton.h); tracks are an animation
// skeleton's (animation_skeleton.h); joints map to tracks by equal name
// hash. Times are seconds; frame numbers passed in or read out are
// seconds x 30. Matrices are row-vector (A x B applies A first).
//
// Set-up, by the owner, in this order: construct with the model's joint
// count, set baseLayerCount_, setPartialJoint (and the partial name list),
// addSubJointName, setupSkeleton, bindSkeleton. Per frame: updateMotion,
// write modelWorld_, updateMatrices; rebuildPalette when joint matrices were
// edited (leg IK, physics joints); finishPalette before drawing, then hand
// palette_ over and clear matricesValid_.
//
// Limits: at most 256 joints and 256 tracks per skeleton (the joint maps);
// a larger animation skeleton is refused by setupSkeleton and a skeleton
// file is read into at most min(maxJoints, 256) joints. Every layer, joint,
// track and palette index from callers or data is range-checked: outside
// its range an operation does nothing or returns its neutral value (0, -1,
// null, false). A layer whose motion is not loaded, failed its validation
// or does not fit the layer's skeleton keeps its time and is left out of
// evaluation.
//
// Threads: no locks; all calls for one controller come from its owner, one
// at a time. Nothing allocates per frame: evaluation runs on buffers made
// at construction and set-up.

#include <cstdint>
#include <functional>

#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_conversion.h"
#include "engine/animation/pose_stack.h"
#include "engine/animation/skeleton.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"

namespace jux::animation {

class AnimationSkeleton;
class CompressedMotion;
class MotionSlot;

// A pose stack with its owned memory block.
struct AnimWorkBuffer {
  PoseStack stack;
  std::uint32_t size = 0;
  void* memory = nullptr;
};

struct AnimLayer {
  std::int32_t motionId = -1;  // the caller's id; -1 = none
  float startTime = 0.0f;
  float endTime = 0.0f;  // where play in the layer's direction ends
  float speed = 1.0f;    // its sign is the direction of play
  bool loop = false;
  MotionSlot* motion = nullptr;  // not owned
  float time = 0.0f;
  float savedTime = 0.0f;  // exact time kept while a no-interpolation motion is evaluated
  float weight = 0.0f;
  float previousTime = 0.0f;
  // The motion (LoadMotion::serial) last checked against the layer's
  // skeleton, and whether it fit.
  std::uint64_t checkedMotion = 0;
  const AnimationSkeleton* checkedSkeleton = nullptr;
  bool fits = false;
};

struct CrossFade {
  float duration = 0.0f;  // seconds
  float elapsed = 0.0f;
  bool active = false;
  JointTransform* snapshot = nullptr;  // the pose the fade starts from
};

// Called with the joint's model-space matrix (which it may rewrite; the
// joint's children use what it leaves) and the joint's name hash.
using JointCallbackFunction = std::function<void(ovn::math::Matrix4*, std::uint32_t)>;
struct JointCallback {
  JointCallbackFunction function;
  ovn::math::Matrix4* matrix = nullptr;  // the joint's jointMatrices entry at registration, or null
  std::uint32_t hash = 0;
};

class AnimationController {
public:
  static constexpr std::int32_t kLayerCount = 9;
  static constexpr std::int32_t kSubLayer = 7;
  static constexpr std::int32_t kPartialLayer = 8;
  static constexpr std::uint32_t kMaxJoints = 256;
  static constexpr std::uint32_t kMaxTracks = 256;
  static constexpr std::uint16_t kNoTrack = 0xFFFF;
  static constexpr std::uint32_t kMirrorCode = 0x0891A230u;

  explicit AnimationController(std::uint32_t maxJoints);
  ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  // ---- Set-up --------------------------------------------------------------
  // A non-null name is copied (up to 255 characters) with the mode: 0 marks
  // the named joint and its descendants, 1 only its descendants, 2 the
  // listed joints (addPartialJointName) and their descendants.
  void setPartialJoint(const char* name, std::int32_t mode);
  // Empties the list and sets mode 2.
  void clearPartialJointNames();
  // The text stays the caller's and must outlive bindSkeleton.
  void addPartialJointName(const char* name);
  // Up to 31 characters.
  void addSubJointName(const char* name);
  // Attaches the skeletons (not owned; they outlive the controller) and
  // fills the poses from anim's default pose. False, changing nothing, for
  // a null anim or a skeleton of more than 256 tracks.
  bool setupSkeleton(const AnimationSkeleton* anim, const AnimationSkeleton* sub);
  // Reads the skeleton file (size bytes), builds the bind matrices, the
  // joint-to-track maps and the partial mask. The reader's result: false
  // for null or refused data (the joint count then stays 0).
  bool bindSkeleton(const std::uint8_t* file, std::uint64_t size);

  // ---- Playback (layer 0-8; frames are 1/30 s) ----------------------------
  // Starts the slot's motion on the layer from startFrame to endFrame (a
  // negative end: the motion's length; 0 when it is not loaded yet). The
  // speed turns to match the direction. False without animation skeleton
  // or for a layer outside 0-8.
  bool play(std::int32_t layer, std::int32_t motionId, MotionSlot* slot, float startFrame, float endFrame,
            float weight, bool loop, float fadeTime);
  // play on layer 7 with a cross-fade of the sub pose; false without sub
  // skeleton.
  bool playSub(std::int32_t motionId, MotionSlot* slot, float startFrame, float endFrame, float weight, bool loop,
               float fadeTime);
  void clearLayer(std::int32_t layer);
  void clearAllLayers();
  // Motion id, start, end, loop, motion, time, weight and previous time.
  void copyLayer(std::int32_t from, std::int32_t to);
  void setLayerWeight(std::int32_t layer, float weight);
  float getLayerSpeed(std::int32_t layer) const;
  void setLayerSpeed(std::int32_t layer, float speed);
  float getLayerFrame(std::int32_t layer) const;
  float getLayerEndFrame(std::int32_t layer) const;
  float getLayerPreviousFrame(std::int32_t layer) const;
  // 0 (not -1) for a layer outside 0-8.
  std::int32_t getLayerMotionId(std::int32_t layer) const;
  // Snapshot of the pose and start of the main cross-fade.
  void startCrossFade(float duration);
  // Time and previous time = frame / 30; ignored without animation skeleton
  // or for a layer outside 0-8.
  void setLayerFrame(std::int32_t layer, float frame);
  // Ignored for a layer outside 0-8.
  void setLayerLoop(std::int32_t layer, bool loop);
  // Duration of the main cross-fade, also of one already running.
  void setCrossFadeDuration(float seconds) { crossFade_.duration = seconds; }

  // ---- Per frame -------------------------------------------------------------
  void updateMotion(float dt, bool skipEvaluation);
  void updateMatrices();
  void rebuildPalette();
  void finishPalette();

  // ---- Pose and matrix access -------------------------------------------------
  std::int32_t getJointCount() const;
  std::int32_t getTrackCount() const;
  std::int32_t findJoint(const char* name) const;
  std::int32_t findJointByHash(std::uint32_t hash) const;
  std::int32_t getJointParent(std::int32_t joint) const;
  ovn::math::Matrix4* getJointMatrix(std::int32_t joint);
  const JointRecord* getJointInfo(std::int32_t joint) const;
  JointTransform* getJointMotion(std::int32_t track);
  JointTransform* findTrackPose(const char* name);
  void setTrackPose(std::int32_t track, const JointTransform& transform);
  void setTrackPoseByName(const char* name, const JointTransform& transform);
  // The incremental bind-pose walk: resetBindWalk starts it over;
  // stepBindWalk writes one more joint's model-space bind matrix into out
  // (count matrices, at least the joint count) and answers true once the
  // whole skeleton is in it (also, writing nothing, for a null or short
  // buffer).
  void resetBindWalk();
  bool stepBindWalk(ovn::math::Matrix4* out, std::int32_t count);
  // A second callback for the same hash is discarded.
  void addJointCallback(JointCallbackFunction function, std::uint32_t hash);
  // Pairs track A with track B (A itself when B is null); nothing without
  // animation skeleton or when a name is not a track.
  void addMirrorPair(const char* nameA, const char* nameB);
  // The other's pose and layer 0; the next updateMotion keeps the pose.
  void copyPoseFrom(const AnimationController* other);
  // The other's joint matrices onto this skeleton, and its layer 0.
  void copyMatricesFrom(const AnimationController* other);

  // ---- Read by the IK and tools -------------------------------------------------
  const AnimationSkeleton* animSkeleton() const { return animSkeleton_; }
  const AnimationSkeleton* subSkeleton() const { return subSkeleton_; }
  const AnimLayer& layer(std::int32_t index) const { return layers_[index]; }  // index 0-8
  const CrossFade& crossFade() const { return crossFade_; }
  const CrossFade& subCrossFade() const { return subCrossFade_; }
  JointTransform* pose() const { return pose_; }
  JointTransform* subPose() const { return subPose_; }
  bool subPoseValid() const { return subPoseValid_; }
  bool poseCopied() const { return poseCopied_; }
  bool skinningApplied() const { return skinningApplied_; }
  std::uint32_t maxJoints() const { return maxJoints_; }
  const Skeleton& skeleton() const { return skeleton_; }
  ovn::math::Matrix4* jointMatrices() const { return jointMatrices_; }
  const ovn::math::Matrix4* inverseBind() const { return inverseBind_; }
  const ovn::math::Matrix4* bindLocal() const { return bindLocal_; }
  std::uint16_t trackOfJoint(std::int32_t joint) const;
  std::uint16_t subTrackOfJoint(std::int32_t joint) const;
  bool partialMask(std::int32_t track) const { return track >= 0 && track < 256 && partialMask_[track] != 0; }
  // Layer 0 of other copied over this one's (every field but the previous
  // time); used by the pose copies of the IK.
  void copyLayerZeroFrom(const AnimationController& other);
  // pose_ entries written from other memory (the IK's converted result).
  void setPoseFrom(const JointTransform* source, std::uint32_t count);

  // ---- Written and read by the owner directly ------------------------------------
  ovn::math::Matrix4 modelWorld_;            // identity at construction
  std::int32_t referenceTrack_ = -1;         // kept out of the main cross-fade; -1 none
  std::int32_t baseLayerCount_ = 0;          // base layers sampled (at most 3)
  float timeScale_ = 1.0f;                   // multiplies the frame time of updateMotion
  ovn::math::Matrix4* palette_ = nullptr;    // by palette index; skinning matrices after finishPalette
  bool matricesValid_ = false;               // set by updateMatrices; cleared by the owner

private:
  bool validLayer(std::int32_t layer) const { return layer >= 0 && layer < kLayerCount; }
  bool validJoint(std::int32_t joint) const {
    return animSkeleton_ && joint >= 0 && joint < skeleton_.jointCount();
  }
  const AnimationSkeleton* skeletonOfLayer(std::int32_t layer) const;
  // The layer's motion when it is loaded, valid and fits the layer's
  // skeleton; null otherwise.
  const CompressedMotion* layerMotion(std::int32_t layer);
  bool layerNoInterpolation(std::int32_t layer) const;
  void advanceLayer(AnimLayer& layer, float dt);
  std::uint32_t evaluateBaseLayers();
  // Adds layers 3-6 to the top entry of the work stack (the base blend,
  // when base; else the partial sample) and, with both, to the partial
  // sample under it.
  void applyAdditiveLayers(bool base, bool partial);
  void sampleLayer(AnimWorkBuffer& work, const AnimationSkeleton& skeleton, const CompressedMotion& motion,
                   float time);
  // The top entry, faded and mirrored, into out (only the tracks marked in
  // mask when given) and popped.
  void finishBlend(AnimWorkBuffer& work, CrossFade& fade, const AnimationSkeleton& skeleton, JointTransform* out,
                   bool mainSkeleton, const std::uint8_t* mask = nullptr);
  void defaultPoseInto(JointTransform* out, const AnimationSkeleton& skeleton, bool toLocal) const;
  void composeChildMatrix(ovn::math::Matrix4& out, std::int32_t parent, std::uint16_t track,
                          const ovn::math::Matrix4* locals, bool sub) const;
  std::int32_t trackOfHash(const AnimationSkeleton* skeleton, std::uint32_t hash) const;
  bool sizeWorkBuffer(AnimWorkBuffer& work, const AnimationSkeleton* skeleton, std::uint32_t tracks,
                      const char* tag);
  static void freeWorkBuffer(AnimWorkBuffer& work);

  bool skinningApplied_ = false;
  const AnimationSkeleton* animSkeleton_ = nullptr;
  const AnimationSkeleton* subSkeleton_ = nullptr;
  JointTransform* rootTransform_ = nullptr;  // "RootJoint"
  AnimWorkBuffer workBuffer_;
  AnimWorkBuffer subWorkBuffer_;
  AnimLayer layers_[kLayerCount];
  CrossFade crossFade_;
  CrossFade subCrossFade_;
  JointTransform* poseBlock_ = nullptr;  // "MotionBuffer": pose, fade pose, partial pose
  JointTransform* subPoseBlock_ = nullptr;  // "SubMotionBuffer": sub pose, sub fade pose
  std::uint32_t poseCapacity_ = 0;  // records in each of the three poses
  JointTransform* pose_ = nullptr;
  JointTransform* partialPose_ = nullptr;  // its slot in the block; the partial tracks are written straight to pose_
  JointTransform* subPose_ = nullptr;
  ovn::math::Matrix4* matrixStack_ = nullptr;  // "matrixStack"
  ovn::math::Matrix4* jointMatrices_ = nullptr;
  ovn::math::Matrix4* inverseBind_ = nullptr;
  ovn::math::Matrix4* bindLocal_ = nullptr;
  ovn::math::Matrix4* localMatrices_ = nullptr;  // "LocalMatrices": the main then the sub scratch
  std::uint32_t localCapacity_ = 0;
  // Each joint's parent and palette index as bindSkeleton read them:
  // updateMatrices walks these rather than the joints' whole records.
  struct JointLink {
    std::int16_t parent = -1;
    std::int16_t paletteIndex = -1;
  };
  JointLink jointLinks_[kMaxJoints];
  std::uint16_t trackOfJoint_[kMaxJoints];
  std::uint8_t partialMask_[kMaxTracks];
  std::uint16_t subTrackOfJoint_[kMaxJoints];
  // Each track's hierarchy parent word, 0xFFFFFFFF when the track has no pair.
  std::uint32_t pairWord_[kMaxTracks];
  std::uint32_t subPairWord_[kMaxTracks];
  struct SubJointName {
    char text[32] = {};
  };
  ovn::SimpleVector<SubJointName> subJointNames_;
  bool subPoseValid_ = false;
  bool poseCopied_ = false;
  ovn::SimpleVector<JointCallback> jointCallbacks_;
  ovn::SimpleVector<MirrorPair> mirrorPairs_;
  Skeleton skeleton_;
  JointRecord* joints_ = nullptr;  // "Bone"
  std::uint32_t maxJoints_ = 0;
  char partialJointName_[256] = {};
  std::int32_t partialMode_ = 0;
  ovn::SimpleVector<const char*> partialJointNames_;
};

}  // namespace jux::animation
