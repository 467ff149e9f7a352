#pragma once
// AnimatedModel: the game's model object for everything drawn from a model
// pack (characters, soldiers, enemies, gadgets, shot, event and menu
// models). It owns one engine Model, two optional animation skeleton files,
// numbered motion slots, the AnimationController it creates once the model
// and skeletons are in memory, and an optional leg IK.
//
// Loading is polled: the owner starts the loads (loadModel, loadSkeleton,
// loadSubSkeleton, loadMotion, in any order), then calls update every frame
// until it answers false. Once ready, each frame: animate (dt), setWorldMatrix,
// computeJointMatrices, updateIK, postUpdate and draw. Motions added later
// make update answer true again until they have loaded, keeping the
// controller.
//
// Every layer operation (animated_model_layers.cpp) is safe before the
// controller exists and then gives its neutral value: speed 1.0, motion id
// -1, frame 0, isMotionEnd true. Frames at this interface are seconds x 30.
//
// The skeleton data the controller points at belongs to the model pack and
// the skeleton files: any operation that releases them (loadModel,
// setModelHandle, loadSkeleton, loadSubSkeleton, release) destroys the
// controller and the IK with them, and the next completed build makes new
// ones. A skeleton file is used only when its bytes hold a valid animation
// skeleton; otherwise the model's own skeleton is taken.
//
// Threads: everything runs on the game thread; the loader threads read the
// files, this class only polls them.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/animation/load_motion.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"
#include "engine/model/model.h"
#include "game/resource/model_lighting.h"
#include "game/resource/model_object.h"

namespace jux::animation {
class AnimationController;
class AnimationSkeleton;
class BaseIK;
}  // namespace jux::animation

namespace ovn {
class MindowsFolder;
}  // namespace ovn

namespace vask {

// FNV-1a over the four bytes of a motion id.
struct MotionIdHash {
  std::size_t operator()(std::int32_t id) const noexcept;
};

// One resource of a model (collectResources): 24 bytes.
struct ModelResourceEntry {
  std::uint32_t pathId = 0;
  const char* path = nullptr;
  std::uint32_t size = 0;
};

class AnimatedModel : public ModelObject {
public:
  // Option flags (constructor argument; kFlagAlways is always added).
  static constexpr std::uint32_t kFlagNoController = 0x1;     // dropped when the model turns out skinned
  // The pack loads with shadow vertex buffers and the shadow is drawn.
  static constexpr std::uint32_t kFlagShadow = 0x2;
  static constexpr std::uint32_t kFlagNoDebugItems = 0x4;
  static constexpr std::uint32_t kFlagMinimumJoints = 0x8;    // at least 64 joint matrices
  // The model counts as bound to joints before set-up (Model::jointsBound_):
  // a primitive with a palette index follows that joint, and the view test
  // goes by primitive.
  static constexpr std::uint32_t kFlagJointsBound = 0x10;
  static constexpr std::uint32_t kFlagAlways = 0x40;
  // The largest skeleton file read: a skeleton of a few hundred tracks takes
  // tens of KiB, 4 MiB holds the 65,535 tracks its count can name.
  static constexpr std::uint64_t kMaxSkeletonFileSize = 4ull << 20;
  static constexpr std::uint32_t kFlagBoundsIgnoreJoints = 0x80;
  // Shadow vertex buffers without drawing the shadow (wins over kFlagShadow).
  static constexpr std::uint32_t kFlagShadowBuffersOnly = 0x800;
  static constexpr std::uint32_t kFlagLightingMode1 = 0x4000;
  static constexpr std::uint32_t kFlagLightingMode2 = 0x8000;

  static constexpr std::int32_t kLayerCount = 9;
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr float kChangeFadeSeconds = 0.15f;

  // Optional hook of changeMotion: (weight, scratch, model, path id of the
  // motion on layer 0, path id of the new one); it may change the weight.
  using TransitionHook = void (*)(float* weight, float* scratch, AnimatedModel* model, std::uint32_t fromPathId,
                                  std::uint32_t toPathId);
  // Called with the joint's world matrix and its name id.
  using JointCallback = std::function<void(ovn::math::Matrix4*, std::uint32_t)>;

  explicit AnimatedModel(std::uint32_t flags);
  ~AnimatedModel() override;

  // ---- Virtual steps ----
  // True while still busy loading (see the class comment).
  bool update() override;
  void load(const char* path) override { loadModel(path, 0); }
  // Queues the model's draw commands (the model's material supplies the
  // per-draw constants when the commands run); nothing without loaded data
  // or without a material.
  void draw(float sortKey) override;
  // Ignored while the model is still being built.
  void setWorldMatrix(const ovn::math::Matrix4& matrix) override;
  // The controller's joint-matrix pass; the world matrix it ran under is
  // kept (jointsWorldMatrix).
  void computeJointMatrices() override;
  void forwardToMaterial(std::int32_t a, const ovn::math::Vector4& value, std::int32_t b) override;
  virtual void hook7() {}
  virtual void hook8() {}
  // The material's frame step, the skinning matrices handed to the model,
  // the model's frame step, and the joints drawn when drawSkeleton_ is set.
  virtual void postUpdate(std::int32_t a, float dt, std::int32_t b);
  // The controller's layer evaluation for dt seconds, then the IK's update.
  virtual void animate(float dt);
  // One frame of a model placed by its owner: animate (dt), the joint
  // matrices, postUpdate, then draw with priority as the sort key. Nothing
  // until the model is ready.
  virtual void updateAndDraw(float dt, float priority);

  // ---- Loading ----
  // Path through the loader's path resolver; always true.
  bool loadModel(const char* path, std::int32_t modelFlags);
  void setModelHandle(const ovn::LH_Model& handle);
  // Nothing for a negative slot; the slot is made when absent.
  void loadMotion(std::int32_t slot, const char* path, bool noLerp);
  void setMotionHandle(std::int32_t slot, const char* name, const jux::animation::LH_Motion& handle);
  // Nothing for a negative slot or without a controller.
  void unloadMotion(std::int32_t slot);
  void unloadAllMotions();
  void loadSkeleton(const char* path);
  // The name keeps at most 31 characters.
  void loadSubSkeleton(const char* path, const char* name);
  void setTextures(const std::map<std::uint32_t, ovn::Texture>& textures);
  void release();
  bool isMotionLoading() const;

  const ovn::math::Matrix4& worldMatrix() const { return model_.worldMatrix_; }
  const ovn::math::Matrix4& previousWorldMatrix() const { return previousWorldMatrix_; }
  // The world matrix the joint matrices were last evaluated under: the
  // previous one when the model was moved after its pass, the current one
  // when it was moved first (identity before any pass).
  const ovn::math::Matrix4& jointsWorldMatrix() const { return jointsWorldMatrix_; }

  // ---- Motion layers (animated_model_layers.cpp) ----
  // Layers must be 0..8 for changeMotion, playMotion, stopMotion and
  // isLayerPlaying (others do nothing or answer false); the other layer
  // accessors answer their neutral value for other layers.
  void changeMotion(std::int32_t layer, std::int32_t id, float weight, bool loop, bool force);
  void changeMotion7(std::int32_t id, float weight, bool loop, bool force) { changeMotion(7, id, weight, loop, force); }
  void playMotion(std::int32_t layer, std::int32_t id, float weight, float startFrame, float endFrame, bool loop,
                  bool force);
  void stopMotion(std::int32_t layer);
  void copyLayer(std::int32_t from, std::int32_t to);

  std::int32_t getMotionId(std::int32_t layer) const;
  float getMotionFrame(std::int32_t layer) const;
  void setMotionFrame(std::int32_t layer, float frame);
  float getPreviousMotionFrame(std::int32_t layer) const;
  float getMotionEndFrame(std::int32_t layer) const;
  bool isMotionEnd(std::int32_t layer) const;
  bool isFrameWithin(std::int32_t layer, float frame, float dt) const;
  float getMotionSpeed(std::int32_t layer) const;
  void setMotionSpeed(std::int32_t layer, float speed);
  float getLayerWeight(std::int32_t layer) const;
  void setLayerWeight(std::int32_t layer, float weight);
  bool isMotionLoop(std::int32_t layer) const;
  void setMotionLoop(std::int32_t layer, bool loop);
  bool isLayerPlaying(std::int32_t layer) const;
  bool isMotionPlaying(std::int32_t id) const;
  float getBlendTime() const;
  void setBlendTime(float seconds);
  bool isBlending() const;
  std::int32_t getBlendLayerCount() const;
  void setBlendLayerCount(std::int32_t count);
  float getAnimationSpeed() const;
  void setAnimationSpeed(float speed);

  bool hasMotion(std::int32_t id) const;
  // A layer asked for motion id, which the model does not hold: a draw
  // error naming the model (nothing for a negative id or a motion still
  // loading).
  void reportMissingMotion(std::int32_t id) const;
  jux::animation::MotionSlot* getMotion(std::int32_t id) const;
  // The slot, made empty when absent (null for a negative id).
  jux::animation::MotionSlot* motionSlot(std::int32_t id);
  std::uint32_t countLoadedMotions() const;
  // The motion slots as numbered: the largest id held + 1 (0 without any).
  std::int32_t motionSlotCount() const;
  // Id of the first slot (map order) whose motion's path id is the CRC-32
  // of path; -1 when none. With resolve the path first goes through the
  // loader's path resolver.
  std::int32_t findMotionByPath(const char* path, bool resolve = false) const;
  std::int32_t findMotionByPathId(std::uint32_t pathId) const;
  bool hasMotionFile(const char* path) const;
  const char* skeletonPath() const { return skeletonFile_.getPath(); }
  std::uint32_t memorySize() const;
  void collectResources(std::vector<ModelResourceEntry>& list) const;

  bool attachToJoint(const char* name);
  void setFollowJointEnabled(bool enabled);
  bool isFollowJointEnabled() const { return model_.useAnchorJoint_; }
  void setJointCallback(JointCallback callback, const char* jointName);
  void copyPoseFrom(const AnimatedModel& other);
  void copyMotionFrom(const AnimatedModel& other);
  // Names keep at most 255 characters; used when the controller is made.
  void setSpineJoint(const char* name, std::int32_t mode);
  // The pointers are kept, not the text.
  void setSpineJointList(const char* const* names, std::uint32_t count);
  jux::animation::BaseIK* getIK() const { return ik_; }
  std::int32_t getIKKind() const { return ikKind_; }
  // An option value the owning actor stores on its model (0 on creation).
  void setModelOption(std::int32_t value) { modelOption_ = value; }
  std::int32_t getModelOption() const { return modelOption_; }
  // Kind of IK the next build makes (0 leg IK; -1 none).
  void setIKKind(std::int32_t kind) { ikKind_ = kind; }
  void updateIK();
  void computeSkinMatrices();
  bool hasTransitionHook() const { return transitionHookEnabled_ && transitionHook_; }
  // A fixed SH light volume for the model's material, which then stops
  // looking one up per draw; nothing while the model draws through another
  // material.
  void setSHLight(const ovn::SharedRef& volume);
  void setDrawEnabled(bool enabled);
  bool isDrawEnabled() const;
  void setMeshPointers(ovn::Texture* a, ovn::Texture* b);
  void setMeshPointer(std::uint32_t index, ovn::Texture* a, ovn::Texture* b);
  void clearMeshPointers();
  void setMeshPointer3(std::uint32_t index, ovn::Texture* texture);
  bool copyTextureSampling(ovn::Texture* texture, const char* pattern) const;

  // ---- Colours (animated_model_colour.cpp) ----
  // What actor code tints, fades and lights the model with; each setter
  // stores its value and hands the lighting block its vector: colour and
  // opacity make "AppAlbedoAlpha" (r, g, b, opacity), the emission
  // "AppEmissive", the light "AppRim" (x, y, z times the light intensity,
  // w). At construction: colour (1, 1, 1), opacity 1, emission and light the
  // lighting block's own (1, 1, 1, 1) and (0, 0, 0, 1), intensity 1.
  void setModelColour(float r, float g, float b);
  // Below 1 the model draws translucent; below 0 it is hidden and the
  // opacity taken as 0; 1 or more draws it opaque and shows it again.
  void setModelOpacity(float opacity);
  void setModelEmission(const ovn::math::Vector4& emission);
  void setModelLight(const ovn::math::Vector4& light);
  // The light's x, y and z are scaled by intensity from now on.
  void setModelLightIntensity(float intensity);
  // (r, g, b, opacity).
  ovn::math::Vector4 getModelColour() const { return {colour_.x, colour_.y, colour_.z, opacity_}; }
  float getModelOpacity() const { return opacity_; }
  const ovn::math::Vector4& getModelEmission() const { return emission_; }
  const ovn::math::Vector4& getModelLight() const { return light_; }
  float getModelLightIntensity() const { return lightIntensity_; }
  // The translucent-drawing switch that opacities below 1 set; the draw
  // passes of the model do not read it yet.
  bool isTranslucent() const { return translucent_; }

  jux::animation::AnimationController* controller() const { return controller_; }
  ModelLighting& lighting() { return lighting_; }
  ovn::Model& model() { return model_; }
  const ovn::Model& model() const { return model_; }
  bool isReady() const { return ready_; }
  std::uint32_t flags() const { return flags_; }
  // Adds kFlagNoController before the model is built (static models).
  void markStatic() { flags_ |= kFlagNoController; }
  // Joint override: a user that writes entries of the controller's pose
  // (AnimationController::getJointMotion) sets it, so that the entries it
  // wrote are the ones drawn. While set, animate still advances the motion
  // layers but no longer evaluates them into the pose.
  void setJointOverride(bool on) { jointOverride_ = on; }
  bool isJointOverride() const { return jointOverride_; }

  // ---- Kept for the owner ----
  // Per layer: 1 when a motion was started on it; bit 1 added when its
  // speed changed or its weight was set.
  std::uint32_t layerChanges_[kLayerCount] = {};
  // The lock-marker value and flag the owning actor hands every model it
  // draws (its setHighlight).
  std::int32_t markerValue_ = 0;
  std::int32_t modelOption_ = 0;
  bool markerFlag_ = false;
  bool drawSkeleton_ = false;
  bool transitionHookEnabled_ = true;
  TransitionHook transitionHook_ = nullptr;
  float factors_[7] = {1, 1, 1, 1, 1, 1, 1};
  float tint_[4] = {1, 0, 0, 0};
  float factors2_[2] = {1, 1};
  std::uint32_t materialCount_ = 0;
  std::uint32_t materialBytes_ = 0;

private:
  using MotionMap = std::unordered_map<std::int32_t, jux::animation::MotionSlot, MotionIdHash>;

  bool validLayer(std::int32_t layer) const { return layer >= 0 && layer < kLayerCount; }
  bool hasSkeleton() const;
  // The controller and IK go (their skeleton data is about to).
  void dropController();
  void buildController();
  void attachSkeletons();
  void registerDebugItems();
  void startLayer(std::int32_t layer, std::int32_t id, float weight, float startFrame, float endFrame, bool loop,
                  bool force, bool subFade);
  const jux::animation::AnimationSkeleton* validSkeleton(const ovn::LH_Binary& file) const;
  void resetMotionMap();

  bool ready_ = false;
  bool motionLoadPending_ = false;
  std::uint32_t flags_ = 0;
  ovn::Model model_;
  ovn::LH_Binary skeletonFile_{kMaxSkeletonFileSize};
  ovn::LH_Binary subSkeletonFile_{kMaxSkeletonFileSize};
  char subSkeletonName_[32] = {};
  MotionMap motionSlots_;
  jux::animation::AnimationController* controller_ = nullptr;
  bool controllerBuilt_ = false;
  bool debugRegistered_ = false;
  // This model's folder under "ModelList" while it is in the debug menu.
  ovn::MindowsFolder* debugFolder_ = nullptr;
  jux::animation::BaseIK* ik_ = nullptr;
  std::int32_t ikKind_ = -1;
  char spineJointName_[256] = "Spine0";
  std::int32_t spineJointMode_ = 0;
  ovn::SimpleVector<const char*> spineJointList_;
  ovn::math::Matrix4 previousWorldMatrix_;
  ovn::math::Matrix4 jointsWorldMatrix_;
  ovn::math::Vector4 colour_{1.0f, 1.0f, 1.0f, 1.0f};
  float opacity_ = 1.0f;
  ovn::math::Vector4 emission_{1.0f, 1.0f, 1.0f, 1.0f};
  ovn::math::Vector4 light_{0.0f, 0.0f, 0.0f, 1.0f};
  float lightIntensity_ = 1.0f;
  bool translucent_ = false;
  bool jointOverride_ = false;
  // Declared after model_, so it goes first; the model only points at it.
  ModelLighting lighting_;
};

}  // namespace vask
