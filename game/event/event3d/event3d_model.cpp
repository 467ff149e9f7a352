/*
 * Puts one animated model into a cut scene, from choosing its file to drawing it. load only
 * settles the file names; polling isLoading then creates the model, registers the motions
 * collected by addMotion and waits for the data. After that begin places the actor, playMotion
 * starts motions by name, and update turns the animated pose, position and scale into the matrices
 * that are drawn. model_ stays null until the second loading step and again after release, so the
 * methods that use it test it first.
 */
#include "game/event/event3d/event3d_model.h"

#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_manager.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

struct Event3dModelFemaleFile {
  const char* master;
  const char* female;
};

// resolveModelFile compares hashes of the master column with the requested name, so an entry must
// be spelled exactly like the file name, extension included.
constexpr Event3dModelFemaleFile kEvent3dModelFemaleFiles[] = {
    {"SV5000.mdl", "SV5100.mdl"}, {"SV5001.mdl", "SV5101.mdl"}, {"SV5010.mdl", "SV5110.mdl"},
    {"SV5011.mdl", "SV5111.mdl"}, {"SV5020.mdl", "SV5120.mdl"}, {"SV5021.mdl", "SV5121.mdl"},
};

// The model whose skeleton lies in a file of its own.
constexpr const char* kEvent3dModelSeparateSkeleton = "ch024_m01_00.mdl";
constexpr const char* kEvent3dModelSeparateSkeletonFile = "ch024_m01_00_skl.skl";

// Effect names come without their extension.
ovn::SimpleString event3dModelEffectName(const char* effect) {
  return ovn::removeExtension(ovn::SimpleString(effect ? effect : ""));
}

}  // namespace

Event3dModel::Event3dModel(Event3dTask* task, const char* file, std::int32_t id)
    : Event3dActor(task, kKindModel), file_(file), id_(id) {
  // The id is the hash of the name as it was passed in; the name with the changed extension goes
  // into fileName_.
  fileNameId_ = ovn::crc32String(file_.c_str());
  // A sequence without a file names no model (not ".mdl").
  if (!file_.empty()) ovn::changeExtension(file_, "mdl", fileName_);
  // Tested after the extension change, so "attach" counts as the stage model whatever extension it
  // came with. The flag keeps resolveModelFile from replacing the name and makes addMotion inform
  // the cut.
  isStageModel_ = std::strcmp(fileName_.c_str(), "attach.mdl") == 0;
  motions_.setGrowth(2.0f);
}

Event3dModel::~Event3dModel() {
  // playEffect ties effects to this actor and its model, so they are stopped while the model still
  // exists.
  stopEffect(kAllEffects, true);
  if (model_) ovn::memory::destroyTagged(model_);
}

ovn::SimpleString Event3dModel::resolveModelFile(const char* name, std::int32_t& charaId) const {
  charaId = -1;
  const char* text = name ? name : "";
  if (isStageModel_ || text[0] == '\0') return ovn::SimpleString(text);
  const std::uint32_t nameId = ovn::crc32String(text);
  for (const Event3dModelFemaleFile& entry : kEvent3dModelFemaleFiles) {
    if (ovn::crc32String(entry.master) != nameId) continue;
    const GameTask* game = GameTask::getInstance();
    // For "SV5010.mdl", gender 1 gives "SV5110.mdl" and kCharaIdFemale. Any other gender, or no
    // GameTask at all, keeps the name and gives kCharaIdMale. Names outside the table leave
    // charaId at -1.
    if (game && game->getGender() == 1) {
      charaId = kCharaIdFemale;
      return ovn::SimpleString(entry.female);
    }
    charaId = kCharaIdMale;
    return ovn::SimpleString(text);
  }
  return ovn::SimpleString(text);
}

void Event3dModel::load() {
  charaId_ = -1;
  ovn::SimpleString file;
  skeletonFile_.assign(nullptr, 0);
  // Zero or less resolves the actor's own file and 1 takes the fixed model. A larger value matches
  // neither branch, so the file name stays empty and the id becomes 0.
  if (autoAssign_ <= 0) {
    file = resolveModelFile(fileName_.c_str(), charaId_);
    if (std::strcmp(file.c_str(), kEvent3dModelSeparateSkeleton) == 0)
      skeletonFile_.assignCStr(kEvent3dModelSeparateSkeletonFile);
  } else if (autoAssign_ == 1) {
    file.assignCStr(kAutoAssignModel);
  }
  // A longer name would be cut into another file's name: none is loaded.
  if (std::strlen(file.c_str()) > kFileCapacity) file.assign(nullptr, 0);
  modelFile_ = file;
  modelFileId_ = modelFile_.empty() ? 0 : ovn::crc32String(modelFile_.c_str());
}

void Event3dModel::release() {
  stopEffect(kAllEffects, true);
  if (model_) ovn::memory::destroyTagged(model_);
  model_ = nullptr;
  // Returns to the first loading step, so polling isLoading again builds a new model. The file
  // names and the motion list are kept for that.
  loadState_ = 0;
}

std::uint32_t Event3dModel::modelFlags() const {
  // The condition is the whole || expression: a listed motion or hasEffects_ alone is enough for
  // 0x30. The flags are handed over when the model is constructed, so both must be settled by
  // then.
  std::uint32_t flags = motions_.count() != 0 || hasEffects_ ? 0x30u : 0x11u;
  if (modelOption_) flags |= AnimatedModel::kFlagShadow;
  return flags;
}

void Event3dModel::createModel() {
  model_ = ovn::memory::createTagged<AnimatedModel>("Event3dModel::model_", ovn::memory::getHeap(0), modelFlags());
  if (!model_) return;
  model_->loadModel(modelFile_.c_str(), 0);
  if (!skeletonFile_.empty()) model_->loadSkeleton(skeletonFile_.c_str());
  // The ids registered here are the ones addMotion gave out, and playMotion uses them again. The
  // list is handed over in this one place, so motions have to be added before the model is
  // created.
  for (const MotionEntry& entry : motions_) model_->loadMotion(entry.motionId, entry.name.c_str(), entry.flag != 0);
  setVisible(true);
}

// Each call advances at most one step: the first moves to state 1, the second creates the model,
// and the third is the earliest that can answer false. If no model could be created, state 3 is
// still reached and the caller does not wait forever.
bool Event3dModel::isLoading() {
  switch (loadState_) {
    case 0:
      // Motion-set files are not loaded: their motions are registered one
      // by one through the scene's motion actions.
      loadState_ = 1;
      break;
    case 1:
      if (!model_) createModel();
      loadState_ = 2;
      break;
    case 2:
      if (model_) {
        if (model_->update() || model_->isMotionLoading()) break;
        jux::animation::AnimationController* controller = model_->controller();
        // Looked up only after loading has finished. Without a controller the index is -1, which
        // update takes as having no reference joint.
        referenceJoint_ = controller ? controller->findJoint("Reference") : -1;
      }
      loadState_ = 3;
      break;
    default: break;
  }
  return loadState_ != 3;
}

void Event3dModel::addMotion(const char* name, std::int32_t flag) {
  // A motion action without a file names no motion to load.
  if (!name || name[0] == '\0') return;
  const std::uint32_t nameId = ovn::crc32String(name);
  bool listed = false;
  for (const MotionEntry& entry : motions_) listed = listed || entry.nameId == nameId;
  if (!listed) {
    MotionEntry entry;
    // The id is the list length before the push, so the third distinct motion gets 2. A repeated
    // name adds no entry and keeps its first id and flag.
    entry.motionId = static_cast<std::int32_t>(motions_.count());
    entry.name.assignCStr(name);
    entry.nameId = nameId;
    entry.flag = flag;
    motions_.push(entry);
  }
  // Runs for repeated names too: the stage model's motion is noted in the cut that is last at this
  // moment, so addMotion must follow the creation of its cut.
  if (isStageModel_ && task_ && task_->getCutCount() != 0) {
    if (Event3dCut* cut = task_->getCut(static_cast<std::int32_t>(task_->getCutCount()) - 1)) cut->setMotionName(name);
  }
}

bool Event3dModel::hasMotion(std::uint32_t nameId) const {
  for (const MotionEntry& entry : motions_)
    if (entry.nameId == nameId) return entry.motionId >= 0;
  return false;
}

void Event3dModel::begin(const Vector4& position, const Vector4& rotation) {
  Event3dActor::begin(position, rotation);
  setPosition(position);
  setRotation(rotation);
  Matrix4 matrix = ovn::math::makeRotationFromAngles(rotation);
  // The fourth row carries the translation. Its last component is set to 1, whatever position.w
  // holds.
  matrix.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  setMatrix(matrix);
}

void Event3dModel::playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed,
                              float firstFrame, float lastFrame, bool loop, bool force) {
  if (!model_) return;
  const std::uint32_t nameId = ovn::crc32String(name ? name : "");
  for (const MotionEntry& entry : motions_) {
    // An unknown name falls through the loop without effect, so whatever the layer was playing
    // goes on.
    if (entry.nameId != nameId) continue;
    if (entry.motionId < 0) return;
    model_->playMotion(layer, entry.motionId, blend, firstFrame, lastFrame, loop, force);
    if (jux::animation::AnimationController* controller = model_->controller())
      controller->setCrossFadeDuration(poseBlendTime);
    model_->setMotionSpeed(layer, speed);
    return;
  }
}

void Event3dModel::stopMotion(std::int32_t layer) {
  if (model_) model_->stopMotion(layer);
}

// Changes the actor's state: the motion is started on layer 0 and one update is run. Both happen
// before the joint is checked, so they also take place when null is returned for a missing joint.
const Event3dActor::Matrix4* Event3dModel::poseAtJoint(const char* motion, const char* joint) {
  if (!model_) return nullptr;
  playMotion(0, 0.0f, motion, 0.0f, 1.0f, 0.0f, -1.0f, false, true);
  const ovn::Timer* timer = ovn::Timer::getInstance();
  // The joint matrices are computed inside update, so it has to run before the matrix is fetched.
  update(timer ? timer->channelDelta(0) : 0.0f);
  jux::animation::AnimationController* controller = model_->controller();
  if (!controller || !joint) return nullptr;
  const std::int32_t index = controller->findJoint(joint);
  return index >= 0 ? controller->getJointMatrix(index) : nullptr;
}

void Event3dModel::update(float dt) {
  if (!model_) return;
  model_->animate(dt);
  Vector4 c{1.0f, 1.0f, 1.0f, 0.0f};
  jux::animation::AnimationController* controller = model_->controller();
  if (controller && referenceJoint_ >= 0) {
    if (jux::animation::JointTransform* motion = controller->getJointMotion(controller->trackOfJoint(referenceJoint_))) {
      // The scale is saved before the joint is reset below; otherwise the world matrix would lose
      // the motion's scaling.
      c = motion->scale;
      if (!referenceEnabled_) {
        // Identity rotation, zero translation and unit scale take the reference joint's movement
        // out of the pose, so the model stays where position_ puts it.
        motion->rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        motion->translation = Vector4{};
        motion->scale = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
      }
    }
  }
  Matrix4 world = matrix_;
  // Both scales multiply the axis rows: a joint scale of 2 with an actor scale of 0.5 gives 1. The
  // translation row comes from position_, so the one stored in matrix_ is not used.
  world.row[0] = matrix_.row[0] * (c.x * scale_.x);
  world.row[1] = matrix_.row[1] * (c.y * scale_.y);
  world.row[2] = matrix_.row[2] * (c.z * scale_.z);
  world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  model_->setWorldMatrix(world);
  // Has to come after the joint reset and the new world matrix, so that the joint matrices are
  // computed from both.
  model_->computeJointMatrices();
  model_->postUpdate(0, dt, 0);
}

void Event3dModel::draw(float /*dt*/) {
  if (isVisible() && model_) model_->draw(0.0f);
}

std::int32_t Event3dModel::playEffect(const char* effect, const Vector4& position, const Vector4& rotation,
                                      float scale, bool /*oneShot*/, float /*firstFrame*/) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !model_ || !pool->findByName(event3dModelEffectName(effect).c_str(), found) || !found.container)
    return -1;
  const float at[4] = {position.x, position.y, position.z, position.w};
  const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  // This actor is passed as the owner, and setEffectPaused names an effect by the same owner
  // together with its id. A result of -1 from the test above means that nothing was started.
  return found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, model_, at, turn, scale, 0,
                                         EffectFileContainer::kPlaySound, 1.0f, -1, -1);
}

void Event3dModel::setEffectPaused(std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPaused(this, id, paused);
}

}  // namespace vask
