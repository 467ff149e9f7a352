/*
 * Takes one model from file loads through a polled build to animation and drawing. Replacing the
 * pack or a skeleton clears ready_; update() then waits for the pack, the skeletons and the
 * motions, in that order, before it builds. The controller ties the parts together: its layers
 * point at entries of motionSlots_, the model points at its matrices, and the IK is created on it.
 * Whatever replaces a pack or skeleton therefore calls dropController() first to cut those links.
 * In a frame, layers are evaluated, joint matrices computed, and the palette handed to the model
 * before it draws.
 */
#include "game/resource/animated_model.h"

#include <cstdio>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/animation/base_ik.h"
#include "engine/animation/skeleton.h"
#include "engine/app/config.h"
#include "engine/core/draw_error.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "engine/diag/mindows.h"
#include "engine/model/material_base.h"
#include "engine/render/draw/draw_helper.h"

namespace vask {

using jux::animation::AnimationController;
using jux::animation::AnimationSkeleton;
using jux::animation::MotionSlot;
using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// The debug-menu folder every model's own folder hangs from.
constexpr const char* kModelListFolder = "ModelList";

// The loader's path resolver into out (256 bytes); false for a null path or
// one that does not fit.
bool resolve(char (&out)[ovn::LoadCore::kPathCapacity], const char* path) {
  return path && ovn::Loader::resolvePath(out, path);
}

void copySubName(char* out, std::size_t capacity, const char* name) {
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  // Capacity must be at least 1.
  std::strncpy(out, name ? name : "", capacity - 1);
  out[capacity - 1] = '\0';
}

}  // namespace

std::size_t MotionIdHash::operator()(std::int32_t id) const noexcept {
  std::uint32_t bytes;
  std::memcpy(&bytes, &id, 4);
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < 4; ++i) {
    // Shifting takes the low byte first on any machine, whatever its byte order: id 258 (0x0102)
    // feeds in 2, 1, 0, 0.
    hash ^= (bytes >> (8 * i)) & 0xFFu;
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

AnimatedModel::AnimatedModel(std::uint32_t flags) : flags_(flags | kFlagAlways), motionSlots_(8) {
  motionSlots_.max_load_factor(1.0f);
  ovn::math::matrixIdentity(previousWorldMatrix_);
  ovn::math::matrixIdentity(jointsWorldMatrix_);
  spineJointList_.setGrowth(2.0f);
  if (flags_ & kFlagShadow) model_.shadowBuffers_ = model_.drawShadow_ = true;
  if (flags_ & kFlagShadowBuffersOnly) {
    model_.shadowBuffers_ = true;
    model_.drawShadow_ = false;
  }
  if (flags_ & kFlagJointsBound) model_.jointsBound_ = true;
  if (flags_ & kFlagBoundsIgnoreJoints) model_.boundsIgnoreRootJoint_ = true;
  // Mode 1 wins when both lighting flags are given.
  if (flags_ & kFlagLightingMode1) {
    lighting_.lightingMode_ = 1;
  } else if (flags_ & kFlagLightingMode2) {
    lighting_.lightingMode_ = 2;
  }
}

AnimatedModel::~AnimatedModel() {
  // The folder lives in the menu's tree; a menu already gone took it along.
  if (debugFolder_ && ovn::Mindows::getInstance()) ovn::Mindows::deleteItem(debugFolder_);
  debugFolder_ = nullptr;
  release();
  dropController();
}

// ---- Loading ----

bool AnimatedModel::loadModel(const char* path, std::int32_t modelFlags) {
  dropController();
  char resolved[ovn::LoadCore::kPathCapacity];
  if (resolve(resolved, path)) {
    model_.load(resolved, modelFlags != 0);
  } else {
    // A path that cannot be resolved empties the model; the previous one is not kept.
    model_.release();
  }
  ready_ = false;
  return true;
}

void AnimatedModel::setModelHandle(const ovn::LH_Model& handle) {
  dropController();
  model_.assign(handle);
  ready_ = false;
}

void AnimatedModel::loadMotion(std::int32_t slot, const char* path, bool noLerp) {
  char resolved[ovn::LoadCore::kPathCapacity];
  if (slot < 0 || !resolve(resolved, path)) return;
  // An id already in use keeps its slot object and loads into it. Controller layers hold the
  // address of a slot, which works because unordered_map does not move its elements when it grows.
  MotionSlot& motion = motionSlots_.try_emplace(slot).first->second;
  motion.load(resolved);
  motion.setNoInterpolation(noLerp);
  // ready_ stays as it is, so a built model only makes update() poll again and is not rebuilt.
  motionLoadPending_ = true;
}

void AnimatedModel::setMotionHandle(std::int32_t slot, const char* name, const jux::animation::LH_Motion& handle) {
  if (slot < 0) return;
  // motionLoadPending_ is not set here, so a ready model stays ready. Before the build, update()
  // still waits for this slot, because isMotionLoading() looks through the whole map.
  motionSlots_.try_emplace(slot).first->second.share(name ? name : "", handle);
}

void AnimatedModel::unloadMotion(std::int32_t slot) {
  if (slot < 0 || !controller_) return;
  const auto it = motionSlots_.find(slot);
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer) {
    // A layer can refer to the motion by slot address or by id, and either match clears it. The id
    // test also works when the map has no such slot. Clearing has to come before the erase below,
    // which would leave a layer with a dangling pointer.
    const bool holdsSlot = it != motionSlots_.end() && controller_->layer(layer).motion == &it->second;
    if (holdsSlot || controller_->getLayerMotionId(layer) == slot) controller_->clearLayer(layer);
  }
  if (it == motionSlots_.end()) return;
  it->second.clear();
  motionSlots_.erase(it);
}

void AnimatedModel::resetMotionMap() {
  MotionMap fresh(8);
  fresh.max_load_factor(1.0f);
  // The old map, with any slots left in it, is destroyed when fresh goes out of scope. Swapping
  // also gives up a bucket array that has grown, which clear() would normally keep.
  motionSlots_.swap(fresh);
}

void AnimatedModel::unloadAllMotions() {
  if (!controller_) return;
  // Layers first, since they point at the slots cleared next.
  controller_->clearAllLayers();
  for (auto& [id, slot] : motionSlots_) slot.clear();
  resetMotionMap();
}

void AnimatedModel::loadSkeleton(const char* path) {
  dropController();
  char resolved[ovn::LoadCore::kPathCapacity];
  if (resolve(resolved, path)) {
    skeletonFile_.load(resolved);
  } else {
    skeletonFile_.release(false);
  }
  ready_ = false;
}

void AnimatedModel::loadSubSkeleton(const char* path, const char* name) {
  dropController();
  char resolved[ovn::LoadCore::kPathCapacity];
  if (resolve(resolved, path)) {
    subSkeletonFile_.load(resolved);
  } else {
    subSkeletonFile_.release(false);
  }
  // Only stored here; attachSkeletons() passes it to the controller once the file is in memory.
  copySubName(subSkeletonName_, sizeof(subSkeletonName_), name);
  ready_ = false;
}

void AnimatedModel::setTextures(const std::map<std::uint32_t, ovn::Texture>& textures) { model_.setTextureMap(textures); }

void AnimatedModel::release() {
  // Has to come before dropController(): without a controller it returns at once, and the motion
  // slots would stay filled.
  unloadAllMotions();
  dropController();
  skeletonFile_.release(false);
  subSkeletonFile_.release(false);
  model_.release();
  ready_ = false;
}

bool AnimatedModel::isMotionLoading() const {
  for (const auto& [id, slot] : motionSlots_) {
    if (slot.isLoading()) return true;
  }
  return false;
}

void AnimatedModel::dropController() {
  // The model's skinning matrices and follow matrix live in the controller.
  if (controller_) {
    model_.jointPalette_ = nullptr;
    model_.anchorJoint_ = nullptr;
    model_.useAnchorJoint_ = false;
  }
  // The IK was created with a pointer to the controller, so it goes first.
  ovn::memory::destroyTagged(ik_);
  ovn::memory::destroyTagged(controller_);
  controllerBuilt_ = false;
}

// ---- Build ----

bool AnimatedModel::update() {
  // Once everything is built and loaded, a call ends here. A pending motion lets a ready model
  // through to the polling below.
  if (ready_ && !motionLoadPending_) return false;
  if (model_.setup()) return true;
  if (skeletonFile_.isLoading() || subSkeletonFile_.isLoading()) return true;
  motionLoadPending_ = isMotionLoading();
  if (motionLoadPending_) return true;
  // A ready model was only waiting for added motions; going on would repeat the build steps.
  if (ready_) return false;

  // Whether the pack is skinned is known only after setup. A skinned model needs joint matrices,
  // so it gets a controller even if the owner asked for none.
  if ((flags_ & kFlagNoController) && model_.skinned_) flags_ &= ~kFlagNoController;
  if (model_.sceneGraph_) {
    // Raised before buildController(), which sizes both the lighting's joint table and the
    // controller by this count: 20 joints become 64, while 90 stay 90.
    if ((flags_ & kFlagMinimumJoints) && model_.jointCount_ < 64) model_.jointCount_ = 64;
    if (!controllerBuilt_ && !(flags_ & kFlagNoController)) buildController();
    if (!model_.material_ && model_.wantsMaterial_) model_.setMaterial(&lighting_);
    // Set only when the pack gave a scene graph. Without one, update() still answers false, so a
    // false result alone does not mean the model can be drawn; isReady() tells.
    ready_ = true;
    registerDebugItems();
  }
  if (controller_) attachSkeletons();
  if (!ik_ && ikKind_ != -1 && controller_) ik_ = jux::animation::createLegIK(ikKind_, controller_);
  return false;
}

void AnimatedModel::buildController() {
  lighting_.resizeJointTable(model_.jointCount_);
  dropController();
  controller_ = ovn::memory::createTagged<AnimationController>("AnimationController", ovn::memory::getHeap(0),
                                                               model_.jointCount_);
  controllerBuilt_ = controller_ != nullptr;
  if (!controller_) return;
  controller_->baseLayerCount_ = 1;
  controller_->setPartialJoint(spineJointName_, spineJointMode_);
  // A joint list replaces the single spine joint, hence the clearing first; an empty list leaves
  // that joint in force. The list holds only pointers, so the caller's strings must still exist
  // when the build runs.
  if (spineJointList_.count() > 0) {
    controller_->clearPartialJointNames();
    for (const char* name : spineJointList_) controller_->addPartialJointName(name);
  }
}

const AnimationSkeleton* AnimatedModel::validSkeleton(const ovn::LH_Binary& file) const {
  if (!file.isReady()) return nullptr;
  // A skeleton without joints animates nothing, and one with more tracks
  // than the controller holds would leave it without any: both are refused
  // like a damaged file, so the model keeps its own.
  if (AnimationSkeleton::isValid(file.getData(), file.getSize())) {
    const AnimationSkeleton* skeleton = AnimationSkeleton::fromData(file.getData());
    if (skeleton->jointCount() > 0 && skeleton->jointCount() <= jux::animation::AnimationController::kMaxTracks) {
      return skeleton;
    }
  }
  if (ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[AnimatedModel]%s: animation skeleton refused", file.getPath());
  }
  return nullptr;
}

void AnimatedModel::attachSkeletons() {
  const AnimationSkeleton* skeleton = validSkeleton(skeletonFile_);
  // Stays null when the pack has no skeleton either, and setupSkeleton() is then given null.
  if (!skeleton && model_.animSkeleton_) skeleton = AnimationSkeleton::fromData(model_.animSkeleton_);
  const AnimationSkeleton* sub = validSkeleton(subSkeletonFile_);
  if (sub) controller_->addSubJointName(subSkeletonName_);
  controller_->setupSkeleton(skeleton, sub);
  controller_->bindSkeleton(model_.boneTree_, model_.boneTreeSize_);
  // The first of these joints that has a skinning matrix centres the
  // model's bounds.
  for (const char* name : {"Spine0", "Hips"}) {
    const jux::animation::JointRecord* joint = controller_->getJointInfo(controller_->findJoint(name));
    // "Spine0" is preferred; "Hips" is used only when "Spine0" has no palette entry. If neither
    // has one, rootJoint_ keeps its value.
    if (joint && joint->paletteIndex != -1) {
      model_.rootJoint_ = joint->paletteIndex;
      break;
    }
  }
}

void AnimatedModel::registerDebugItems() {
  if (debugRegistered_ || (flags_ & kFlagNoDebugItems)) return;
  // Without the debug menu there is nowhere to put the items; a later
  // build registers them once it exists.
  ovn::Mindows* menu = ovn::Mindows::getInstance();
  if (!menu) return;
  // The small menu leaves the models out: one page per model makes a long list.
  if (ovn::Config::isSwitchOn(ovn::Config::kIsSmallMindows)) return;
  ovn::MindowsFolder* root = menu->getRootFolder();
  ovn::MindowsFolder* list = nullptr;
  for (ovn::MindowsCommon* at = root->getHead(); at && !list; at = at->getNext()) {
    if (at->isFolder() && std::strcmp(at->name(), kModelListFolder) == 0) list = static_cast<ovn::MindowsFolder*>(at);
  }
  if (!list) list = root->addFolder(kModelListFolder);
  // Getting the temp folder back counts as a failed addFolder(), so the model's folder then goes
  // directly under the root.
  if (list == menu->getTempFolder()) list = root;
  char name[128];
  const char* path = model_.handle_.getPath();
  std::snprintf(name, sizeof name, "%s", path ? path : "");
  debugFolder_ = list->addFolder(name);
  // The destructor deletes whatever debugFolder_ points at, so it must not keep the menu's shared
  // temp folder.
  if (debugFolder_ == menu->getTempFolder()) debugFolder_ = nullptr;
  if (debugFolder_) {
    if (model_.switchCount() > 0) model_.addDebugItems(0, debugFolder_->addFolder("Parts"));
    model_.addDebugItems(1, debugFolder_->addFolder("CullRate"));
    ovn::MindowsFolder* material = debugFolder_->addFolder("MaterialInfo");
    model_.addDebugItems(2, material);
    // The two counters are filled once, here. The menu items below receive their addresses, so the
    // folder must not outlive this object; the destructor deletes it first.
    materialCount_ = static_cast<std::uint32_t>(model_.textures().size());
    materialBytes_ = model_.textureBytes_;
    material->addUInt("MATERIAL NUM", &materialCount_, 0, 1000000000u, 0);
    material->addUInt("MATERIAL MEM", &materialBytes_, 0, 1000000000u, 0);
  }
  // Set even if no folder was made, so later builds do not try again. The early returns above
  // leave it false.
  debugRegistered_ = true;
}

// ---- Per frame ----

void AnimatedModel::setWorldMatrix(const Matrix4& matrix) {
  if (model_.setup()) return;
  // Each accepted call shifts the matrices, so the previous one belongs to the last call, not the
  // last frame: setting A and then B in one frame leaves A as previous.
  previousWorldMatrix_ = model_.worldMatrix_;
  model_.worldMatrix_ = matrix;
  if (controller_) controller_->modelWorld_ = matrix;
}

void AnimatedModel::computeJointMatrices() {
  if (!controller_) return;
  controller_->updateMatrices();
  jointsWorldMatrix_ = controller_->modelWorld_;
}

void AnimatedModel::forwardToMaterial(std::int32_t, const Vector4&, std::int32_t) {
  if (model_.material_) model_.material_->reservedQuery9();
}

void AnimatedModel::animate(float dt) {
  if (!controller_) return;
  controller_->updateMotion(dt, jointOverride_);
  if (ik_) ik_->update(dt);
}

void AnimatedModel::postUpdate(std::int32_t, float dt, std::int32_t) {
  if (model_.material_) model_.material_->update(dt);
  if (controller_) {
    controller_->finishPalette();
    // Set again every frame, after finishPalette(), because dropController() nulls it and a new
    // controller brings its own palette. model_.update() below has to find it in place.
    model_.jointPalette_ = controller_->palette_;
    controller_->matricesValid_ = false;
  } else {
    model_.jointPalette_ = nullptr;
  }
  model_.update(dt);
  if (!drawSkeleton_ || !controller_) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const Vector4 half{0.01f, 0.01f, 0.01f, 0.0f};
  for (std::int32_t i = 0; i < controller_->getJointCount(); ++i) {
    const Matrix4* joint = controller_->getJointMatrix(i);
    if (!joint) continue;
    Matrix4 orientation = *joint;
    // The position is passed to drawBox separately, so the translation is taken out of the copy,
    // leaving only the joint's axes.
    orientation.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    helper->drawBox(joint->row[3], half, 1.0f, 0xff0000ffu, &orientation);
    // A joint whose parent has no matrix gets its box but no line.
    if (const Matrix4* parent = controller_->getJointMatrix(controller_->getJointParent(i))) {
      helper->drawLine3D(joint->row[3], parent->row[3], 1.0f, 0xffffffffu);
    }
  }
}

void AnimatedModel::updateAndDraw(float dt, float priority) {
  if (!ready_) return;
  // The steps depend on this order: matrices come from the evaluated layers, and the palette is
  // finished from the matrices. The owner sets the world matrix beforehand; updateIK() is not part
  // of this sequence.
  animate(dt);
  computeJointMatrices();
  postUpdate(0, dt, 0);
  draw(priority);
}

void AnimatedModel::draw(float sortKey) {
  // Nothing is reported while the pack is still loading, nor for a model that has its scene graph
  // but no material; both are just not drawn.
  if (!model_.sceneGraph_ || !model_.material_) {
    // Set up without a scene graph: the pack never came.
    if (model_.setupState() == 3 && !model_.sceneGraph_) {
      const char* path = model_.handle_.getPath();
      ovn::reportDrawError("model %s not loaded", path && path[0] ? path : "(no file)");
    }
    return;
  }
  model_.draw(sortKey);
}

}  // namespace vask
