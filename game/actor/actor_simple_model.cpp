/*
 * Runs an actor's three model slots from creation to teardown. createModels fills slots and
 * setModelFile names their setup files; query then advances one step per call, taking each slot
 * through file load, record copy and setupModelSlot before finishModelSetup completes the actor.
 * The slots share one state variable, slotSetupState_, so only one slot can be set up at a time.
 * Most later calls go through slotAt or getModel, where a negative index means currentSlot_.
 * changeModelSlot moves that index and hands physics, motion, effects and parts over; releaseModel
 * and the destructor undo what the set-up acquired.
 */
#include "game/actor/actor_simple_model.h"
#include "game/actor/weapon_part_drawer.h"

#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/animation/base_ik.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_effect.h"
#include "game/actor/hit_helper.h"
#include "game/actor/model_fade_component.h"
#include "game/actor/model_slot_objects.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/database/motion_table.h"
#include "game/database/sub_resource_loader.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// The scale of a slot without a setup record; its w is 0, as in the slot's defaults in the header.
const Vector4 kUnitScale{1.0f, 1.0f, 1.0f, 0.0f};
// What set-up and the slot switch advance a model by to apply its pose.
constexpr float kPoseStep = 0.016f;

// Stops layers 0, 1 and 3 to 6. Layer 2 is left out on purpose of the loop bounds: whatever plays
// there goes on through a pose reset.
void stopLayers(AnimatedModel& model) {
  model.stopMotion(0);
  model.stopMotion(1);
  for (std::int32_t layer = 3; layer <= 6; ++layer) model.stopMotion(layer);
}

// Advances a model by a short step and evaluates its joints: what makes a
// new pose show at once.
void applyPose(AnimatedModel& model) {
  model.animate(kPoseStep);
  model.computeJointMatrices();
}

// Copies into a fixed descriptor field. A null text becomes an empty one and a longer text is cut
// to kTextCapacity - 1 characters. strncpy writes no terminator when the source fills its limit,
// so the last byte is set by hand.
void copyText(char (&out)[PartsDescriptor::kTextCapacity], const char* text) {
  std::strncpy(out, text ? text : "", PartsDescriptor::kTextCapacity - 1);
  out[PartsDescriptor::kTextCapacity - 1] = 0;
}

}  // namespace

// ---- Construction and destruction -----------------------------------------------------------

ActorSimpleModel::ActorSimpleModel(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                   std::uint32_t modelFlags, const char* modelFilePath)
    : ActorBase(parent, name, category), modelFlags_(modelFlags) {
  // Needed although the slots have default values: it also installs MotionTable::findIndex, where
  // the header's default is null. With a null function every motion name would resolve to -1.
  for (modelPattern& s : slots_) resetSlot(s);
  // Only stores the path. Loading starts later, in query's file request step, so a subclass can
  // still set or replace files in its own constructor.
  if (modelFilePath) setModelFile(modelFilePath, 0);
  flags_ |= kRootTranslation | kRootRotation | kRootScale;
  flags2_ &= ~kSetupDone;
  flags2_ |= kPlaceInPostUpdate;
  classBits_ |= kClassModel;
  addComponent(new ("MODULE") ModelFadeComponent());
}

ActorSimpleModel::~ActorSimpleModel() {
  delete armsDraw_;
  armsDraw_ = nullptr;
  // Added effects and the actor's own effects are let go first, before the loop below destroys the
  // models they may be playing on.
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeAllFor(this, true);
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, 0x2);
    effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
  }
  // The actor itself goes only after the tree's delete countdown: nothing
  // draws its models any more, so they go at once rather than through
  // delayed-delete tasks made while the tree is being torn down.
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    destroyParts(i);
    modelPattern& s = slots_[i];
    // The pool's files unregister their motions from the model: before it.
    delete s.sight;
    // Both the pool and the event allocator work on this slot's model, so they go while the model
    // still exists.
    delete s.motionPool;
    delete s.eventEfModel;
    if (s.model) {
      // The helper drops the model while the pointer is still valid; destroyTagged comes after it
      // and after the physics unload.
      if (HitHelper* helper = HitHelper::getInstance()) helper->removeModel(s.model);
      s.physics.unload();
      ovn::memory::destroyTagged(s.model);
    }
    for (std::uint32_t handle : s.subResources) SubResourceLoader::release(handle);
  }
  modelCount_ = 0;
}

// Gives a slot its starting values. It frees nothing: pointers are overwritten and the part list
// is emptied without deleting the parts, so call it only on a slot that owns nothing, as the
// constructor does.
void ActorSimpleModel::resetSlot(modelPattern& s) {
  s.model = nullptr;
  s.sight = nullptr;
  s.motionPool = nullptr;
  s.eventEfModel = nullptr;
  s.scale = kUnitScale;
  s.scale2 = kUnitScale;
  s.motionIndexOf = &MotionTable::findIndex;
  s.parts.clear();
  s.attachments.clear();
  s.subResources.clear();
  s.alignmentEffects.clear();
  s.referenceJoint = 0;
  s.reserved = -1;
  std::memset(s.effectIds, 0, sizeof(s.effectIds));
  for (int side = 0; side < 2; ++side) {
    s.tintColour[side] = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    s.tintLightA[side] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    s.tintLightB[side] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  }
  s.baseOpacity = 1.0f;
  s.ready = 0;
}

// ---- Slots --------------------------------------------------------------------------------------

ActorSimpleModel::modelPattern* ActorSimpleModel::slotAt(std::int32_t index) {
  // Resolves a slot argument. With currentSlot_ at 2, -1 gives slots_[2], 1 gives slots_[1], and 3
  // gives null, so callers must test the result.
  if (index < 0) index = currentSlot_;
  return index >= 0 && index < kSlotCount ? &slots_[index] : nullptr;
}

void ActorSimpleModel::createModels(std::int32_t count, std::int32_t index) {
  // A count of 0 keeps the earlier modelCount_, which suits remaking a single slot. The value is
  // stored as given: with 5, the loop below still makes three slots, and query passes over indices
  // 3 and 4.
  if (count != 0) modelCount_ = count;
  const auto make = [this](std::int32_t slot) {
    modelPattern& s = slots_[slot];
    // A slot made again first lets its old model, pools and sight go.
    if (s.model || s.motionPool || s.eventEfModel) releaseModel(slot);
    s.model = ovn::memory::createTagged<AnimatedModel>("MODEL", ovn::memory::getHeap(0), kEngineModelFlags);
    if (s.model) s.model->model().drawCharaMask_ = charaMask_;
    s.motionPool = new ActorMotionPool();
    // Takes the model pointer, so it is made after the model and has to be replaced whenever the
    // model is.
    s.eventEfModel = new EventEfModel(s.model);
  };
  if (index < 0) {
    changeModelSlot(0, false, false);
    for (std::int32_t i = 0; i < count && i < kSlotCount; ++i) make(i);
  } else if (index < kSlotCount) {
    // The model is made before the switch because changeModelSlot refuses a slot that has no
    // model.
    make(index);
    changeModelSlot(index, false, false);
  }
}

void ActorSimpleModel::setCharaMask(bool on) {
  // Remembered as well as applied, because createModels copies it into models made afterwards.
  charaMask_ = on;
  for (modelPattern& s : slots_) {
    if (s.model) s.model->model().drawCharaMask_ = on;
  }
}

void ActorSimpleModel::releaseModel(std::int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  // Moves the actor off the slot while its model still exists, since the switch reads the old
  // slot's physics. For slot 0 the call returns at once, and for another slot it does nothing when
  // slot 0 has no model; currentSlot_ then stays and getModel(-1) answers null until a model is
  // made again.
  if (index == currentSlot_) changeModelSlot(0, false, false);
  modelPattern& s = slots_[index];
  s.physics.unload();
  delete s.sight;
  s.sight = nullptr;
  delete s.motionPool;
  s.motionPool = nullptr;
  delete s.eventEfModel;
  s.eventEfModel = nullptr;
  if (s.model) {
    if (HitHelper* helper = HitHelper::getInstance()) helper->removeModel(s.model);
    // Effects and draws of this frame may still point at the model: the
    // delayed-delete task lets it go a few frames later.
    if (!SimpleModel::create(this, s.model)) ovn::memory::destroyTagged(s.model);
    // The slot gives the pointer up either way: the task has taken the model, or, when no task
    // could be made, it was destroyed on the spot.
    s.model = nullptr;
  }
  s.motionPack.release(false);
  s.reserved = -1;
  // With ready at 0, changeModelSlot leaves this slot's physics alone until a set-up has finished
  // again.
  s.ready = 0;
  for (std::uint32_t handle : s.subResources) SubResourceLoader::release(handle);
  s.subResources.clear();
  s.alignmentEffects.clear();
}

void ActorSimpleModel::setModelFile(const char* path, std::int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  ModelFile& file = modelFiles_[index];
  // Clearing the whole array also supplies the terminator, because the copy below leaves it out.
  std::memset(file.path, 0, sizeof(file.path));
  if (!path) return;
  // The comparison includes equality because the terminator needs a byte: 127 characters fit, 128
  // are refused.
  if (std::strlen(path) >= kPathCapacity) {
    // Cut, the path would name another file than its stored id says.
    file.pathHash = 0;
    if (ovn::ErrorMessage::instance_) {
      ovn::ErrorMessage::instance_->addFormat("[ActorSimpleModel]model file path too long: %.64s...", path);
    }
    return;
  }
  std::memcpy(file.path, path, std::strlen(path));
  file.pathHash = ovn::crc32String(path);
}

// False means there is nothing to load, which is not an error: query ignores the result and goes
// on to its waiting step.
bool ActorSimpleModel::requestModelFile(std::int32_t index) {
  if (index < 0 || index >= kSlotCount || !modelFiles_[index].path[0]) return false;
  modelFiles_[index].handle.load(modelFiles_[index].path, 1);
  return true;
}

const ActorSimpleModel::ModelFile* ActorSimpleModel::getModelFile(std::int32_t index) const {
  return index >= 0 && index < kSlotCount ? &modelFiles_[index] : nullptr;
}

const ModelSetupRecord* ActorSimpleModel::setupRecord(std::int32_t slot) {
  // Unlike slotAt, a negative slot is not taken as the current one here. Callers that accept -1
  // resolve it first, as getModelEffectSlots does.
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return modelFiles_[slot].handle.record();
}

const ovn::SimpleVector<ModelEffectSlot>* ActorSimpleModel::getModelEffectSlots(std::int32_t slot) {
  const ModelSetupRecord* record = setupRecord(slot < 0 ? currentSlot_ : slot);
  return record ? &record->effectSlots : nullptr;
}

// Null and the empty string count as blank. Only the space character is skipped, so a tab makes a
// name non-blank.
bool ActorSimpleModel::isBlankName(const char* text) {
  if (!text) return true;
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

const ovn::math::Matrix4* ActorSimpleModel::getModelWorldMatrix(std::int32_t slot) {
  AnimatedModel* model = getModel(slot);
  // Points into the model itself, so it must not be kept beyond a release or remake of the slot.
  return model ? &model->worldMatrix() : nullptr;
}

void ActorSimpleModel::stopUpperLayers(std::int32_t slot) {
  AnimatedModel* model = getModel(slot);
  for (std::int32_t layer = 3; model && layer <= 6; ++layer) model->stopMotion(layer);
}

void ActorSimpleModel::changeModelSlot(std::int32_t index, bool moveEffects, bool carryMotion) {
  // A slot without a model is refused, so a successful switch leaves a current model to draw.
  if (index == currentSlot_ || index < 0 || index >= kSlotCount || !getModel(index)) return;
  const std::int32_t old = currentSlot_;
  modelPattern& from = slots_[old];
  // The old slot's bodies are suspended and put back on the pose, so that they do not go on
  // simulating on a model that is no longer current.
  if (from.ready && physicsReady(from)) {
    from.physics.setSuspended(true);
    if (from.ready) from.physics.resetPose();
  }
  // Must change before the pose work below: resetModelPose resets the physics of currentSlot_,
  // which has to be the new slot by then.
  currentSlot_ = index;
  modelPattern& to = slots_[index];
  if (to.ready && physicsReady(to)) {
    to.physics.setSuspended(false);
    to.physics.resetPose();
  }
  // Carrying needs both models. If the old slot has lost its model, the new one starts in the idle
  // pose even though carryMotion was asked for.
  if (carryMotion && from.model && to.model) {
    for (std::int32_t layer = 0; layer <= 1; ++layer) {
      const std::int32_t id = from.model->getMotionId(layer);
      // The motion's own weight and loop are the old layer's.
      to.model->playMotion(layer, id, from.model->getLayerWeight(layer), 0.0f, -1.0f,
                           from.model->isMotionLoop(layer), true);
      // Set after playMotion, which starts the motion at frame 0. A layer at frame 42 in the old
      // model is started at 0 in the new one, then moved to 42, and applyPose advances it by one
      // short step.
      to.model->setMotionFrame(layer, from.model->getMotionFrame(layer));
      to.model->setMotionSpeed(layer, from.model->getMotionSpeed(layer));
    }
    applyPose(*to.model);
    // The earlier reset used the pose from before the carried motion, so the bodies are put on the
    // new pose once more.
    if (to.ready && physicsReady(to)) to.physics.resetPose();
    applyModelTransform(index);
  } else {
    resetModelPose(index);
  }
  if (moveEffects && ActorAddEffect::getInstance()) {
    // The old slot's entries are removed before the new slot's are registered, so the two sets do
    // not overlap.
    dropModelEffects(old);
    registerModelEffectsOf(currentSlot_);
  }
  refreshParts(currentSlot_);
}

void ActorSimpleModel::resetModelPose(std::int32_t index) {
  modelPattern* s = slotAt(index);
  if (!s || !s->model) return;
  stopLayers(*s->model);
  // The idle motion loops on layer 1 at full weight. Its index comes from the slot's own lookup
  // function, or is -1 without one.
  const std::int32_t idle = s->motionIndexOf ? s->motionIndexOf("MOT_0001") : -1;
  s->model->playMotion(1, idle, 1.0f, 0.0f, -1.0f, true, true);
  applyPose(*s->model);
  if (slots_[currentSlot_].ready && physicsReady(slots_[currentSlot_])) slots_[currentSlot_].physics.resetPose();
  applyModelTransform(index);
}

// Covers the slots that are not current as well, so a later switch does not bring back a pose from
// the previous life. A slot without a model still has its parts reset.
void ActorSimpleModel::resetModelSlots() {
  for (std::int32_t index = 0; index < kSlotCount; ++index) {
    resetModelPose(index);
    for (CharaPartsModel* part : slots_[index].parts) {
      if (part) part->reset();
    }
  }
}

// ---- Set-up ---------------------------------------------------------------------------------------

void ActorSimpleModel::applySlotScale(std::int32_t index) {
  modelPattern& s = slots_[index];
  if (const ModelSetupRecord* record = setupRecord(index)) {
    // One call to the virtual adjustment feeds both scales, so they agree even if an override
    // gives a different result each time.
    Vector4 out;
    adjustSlotScale(out, record->scale);
    s.scale = out;
    s.scale2 = out;
  } else {
    s.scale = kUnitScale;
    s.scale2 = kUnitScale;
  }
}

bool ActorSimpleModel::copySlotRecords(const ModelSetupRecord* record, std::int32_t index) {
  if (!record) return false;
  // Unscaled, and overwritten by each slot that has a record. finishModelSetup replaces both
  // values with slot 0's scaled size when that slot has a record.
  collisionRadius_ = record->radius;
  collisionHeight_ = record->height;
  modelPattern& s = slots_[index];
  s.attachments.clear();
  for (const ModelSetupAttachment& a : record->attachments) {
    if (isBlankName(a.modelName)) continue;
    // The first attachment with an id wins. Records with ids 2, 5, 2 give descriptors 2 and 5, and
    // the second 2 is dropped, which keeps lookup by id unambiguous.
    bool present = false;
    for (const PartsDescriptor& d : s.attachments) present = present || d.id == a.id;
    if (present) continue;
    PartsDescriptor d;
    d.id = a.id;
    copyText(d.modelName, a.modelName);
    d.attachNode = a.attachNode;
    d.rotation = a.rotation;
    d.offset = a.offset;
    d.scale = a.scale;
    copyText(d.extraName, a.extraName);
    copyText(d.motionPack, a.motionPack);
    copyText(d.physics, a.physics);
    d.pinReference = a.pinReference;
    d.fullReset = a.fullReset;
    s.attachments.push(d);
  }
  return true;
}

// Does one step per call and answers false until everything is ready, so the caller has to keep
// calling. For each slot the steps are request, wait, set up, next; the base step follows once.
// After that the first test answers true without repeating anything.
bool ActorSimpleModel::query() {
  if (flags2_ & kSetupDone) return true;
  switch (setupStep_) {
    case kSetupBegin:
      setupIndex_ = 0;
      setupStep_ = kSetupRequestFile;
      return false;
    case kSetupRequestFile: {
      // A slot without a file has nothing to wait for (no request, no
      // load error).
      requestModelFile(setupIndex_);
      setupStep_ = kSetupWaitFile;
      return false;
    }
    case kSetupWaitFile: {
      const std::int32_t i = setupIndex_;
      // The range test comes first because setupIndex_ can reach kSlotCount or more when
      // modelCount_ is larger than the array.
      if (i < kSlotCount && modelFiles_[i].handle.isLoading()) return false;
      // With kModelNoSetupRecord the slot's whole set-up is passed over here, so query neither
      // loads its model file nor marks it ready.
      if ((modelFlags_ & kModelNoSetupRecord) || i >= kSlotCount) {
        setupStep_ = kSetupNextSlot;
        return false;
      }
      applySlotScale(i);
      copySlotRecords(setupRecord(i), i);
      // The state is shared by the slots and stands at 16 after a finished one. Without this
      // restart the next slot would be marked ready at once with nothing loaded.
      slotSetupState_ = 1;
      setupModelSlot(nullptr, 0, i, (classBits_ & kClassMaster) == 0, true);
      setupStep_ = kSetupSlot;
      return false;
    }
    case kSetupSlot: {
      const std::int32_t i = setupIndex_;
      if (!setupModelSlot(nullptr, 0, i, (classBits_ & kClassMaster) == 0, true)) return false;
      modelPattern& s = slots_[i];
      // Done only after the slot's machine has finished, when both the motion pack and the model
      // that receives its motions are loaded.
      if (s.model) s.motionPack.applyMotions(*s.model);
      setupStep_ = kSetupNextSlot;
      return false;
    }
    case kSetupNextSlot:
      ++setupIndex_;
      // Tested after the increment, so slot 0 is always visited, even with modelCount_ at 0. With
      // a count of 2 the indices are 0 and 1, then 2 leads to the base step.
      setupStep_ = setupIndex_ < modelCount_ ? kSetupRequestFile : kSetupBase;
      return false;
    case kSetupBase:
      if (!finishModelSetup()) return false;
      // Set before registerStates, so the actor already counts as set up (isHidden tests this bit)
      // while its states are registered. The first test of query keeps the registration from
      // running twice.
      flags2_ |= kSetupDone;
      registerStates();
      return true;
    default:
      return false;
  }
}

bool ActorSimpleModel::finishModelSetup() {
  // While the base is still starting, nothing below has run, so the caller can simply call again;
  // the poses are applied once, on the call that succeeds.
  if (!ActorBase::query()) return false;
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    modelPattern& s = slots_[i];
    if (!s.model) continue;
    s.model->stopMotion(0);
    applyPose(*s.model);
    if (physicsReady(s)) s.physics.resetPose();
    applyModelTransform(i);
  }
  // The root joint stays out of the main cross-fade: its motion is the
  // actor's.
  for (std::int32_t i = 0; i < kSlotCount; ++i) bindReferenceTrack(i);
  if (const ModelSetupRecord* record = setupRecord(0)) {
    const Vector4& scale = slots_[0].scale;
    // The smaller horizontal scale sets the radius. With radius 0.5, height 2.0 and scale (1.2,
    // 1.5, 1.0), the radius becomes 0.5 * 1.0 = 0.5 and the height 2.0 * 1.5 = 3.0.
    collisionRadius_ = record->radius * (scale.x < scale.z ? scale.x : scale.z);
    collisionHeight_ = record->height * scale.y;
  }
  return true;
}

void ActorSimpleModel::bindReferenceTrack(std::int32_t slot) {
  modelPattern* s = slotAt(slot);
  jux::animation::AnimationController* controller = s && s->model ? s->model->controller() : nullptr;
  if (!controller) return;
  const std::uint16_t track = controller->trackOfJoint(controller->findJoint("Reference"));
  // The controller reports a missing track with its own unsigned marker; it is turned into -1 so
  // that it is not stored as a real track number.
  controller->referenceTrack_ = track == jux::animation::AnimationController::kNoTrack ? -1 : track;
}

void ActorSimpleModel::holdPhysics(std::int32_t) {
  modelPattern* s = slotAt(-1);
  if (s && physicsReady(*s)) s->physics.resetPose();
}

// A state machine driven by repeated calls: motion pack (1, 2), model and motions (3, 4), physics
// (6, 7), extra resources (8 to 12), parts (13, 14), base colours (15), ready (16). False means
// call again. Set slotSetupState_ to 1 before each slot and finish that slot before starting
// another. Without a record it answers true at once and ready stays unchanged.
bool ActorSimpleModel::setupModelSlot(const ModelSetupRecord* record, std::int32_t partsArg, std::int32_t index,
                                      bool sub, bool parts) {
  if (index < 0 || index >= kSlotCount) return true;
  if (!record) record = setupRecord(index);
  if (!record) return true;
  modelPattern& s = slots_[index];
  switch (slotSetupState_) {
    case 1: {
      // Later choices override earlier ones. A master with both alternatives filled takes
      // motionPackAlt2 when hook75 answers true, otherwise motionPackAlt; the plain motionPack is
      // used only when neither was chosen. If that is empty too, the waiting state is skipped.
      const char* pack = "";
      if ((classBits_ & kClassMaster) && record->motionPackAlt[0]) pack = record->motionPackAlt;
      if (hook75() && record->motionPackAlt2[0]) pack = record->motionPackAlt2;
      if (!pack[0]) pack = record->motionPack;
      if (!pack[0]) {
        slotSetupState_ = 3;
        return false;
      }
      s.motionPack.load(pack, 1);
      slotSetupState_ = 2;
      return false;
    }
    case 2:
      if (s.motionPack.isLoading()) return false;
      slotSetupState_ = 3;
      [[fallthrough]];
    case 3:
      if (s.model) {
        if (record->modelFile[0]) s.model->loadModel(record->modelFile, 0);
        if (record->modelData[0]) s.model->loadSkeleton(record->modelData);
      }
      slotSetupState_ = 4;
      return false;
    case 4:
      if (s.model) {
        // A true answer means the model is still working. The joint lookup and the motion loads
        // below need it finished, so the state stays at 4 until then.
        if (s.model->update()) return false;
        // The scene's finishing step: a model that wants shadow buffers and
        // does not cast its shadow yet has its pack's built and scanned
        // (nothing when its own set-up already did).
        s.model->model().rebuildShadowBuffers();
        jux::animation::AnimationController* controller = s.model->controller();
        s.referenceJoint = controller ? controller->findJoint("Reference") : -1;
        // The list holds pairs: the entry to load, then the motion name that gives its index.
        // Comparing m + 1 with the count handles an empty list and drops an unpaired last entry:
        // of 5 entries, (0, 1) and (2, 3) are used and 4 is ignored.
        for (std::uint32_t m = 0; m + 1 < record->motions.count(); m += 2) {
          const std::int32_t motion = s.motionIndexOf ? s.motionIndexOf(record->motions[m + 1]) : -1;
          s.model->loadMotion(motion, record->motions[m], false);
        }
      }
      slotSetupState_ = 6;
      [[fallthrough]];
    case 6:
      if ((modelFlags_ & kModelPhysics) && record->physicsFile[0]) {
        s.physics.load(record->physicsFile, false);
        slotSetupState_ = 7;
        return false;
      }
      // Without physics to load the state still passes through 7, where nothing is pending and it
      // falls straight on.
      slotSetupState_ = 7;
      [[fallthrough]];
    case 7:
      if (s.physics.isLoading()) return false;
      if (s.physics.isReady() && s.model) s.physics.setUp(*s.model);
      slotSetupState_ = 8;
      [[fallthrough]];
    case 8:
      // Emptied because the length of this list is also the index of the next resource to request.
      s.subResources.clear();
      if (record->subResources.count() > 0 && sub) {
        slotSetupState_ = 9;
      } else {
        slotSetupState_ = parts ? 13 : 15;
      }
      return false;
    case 9: {
      // With three resources the list lengths 0, 1 and 2 pick entries 0, 1 and 2; after the third
      // push state 12 finds 3 < 3 false and moves on.
      const ModelSetupResource& resource = record->subResources[s.subResources.count()];
      const std::uint32_t handle = SubResourceLoader::load(resource.name, resource.value);
      // A handle of 0 is pushed too. Otherwise the length would not grow and the same entry would
      // be requested again without end. Such an entry skips the wait in state 10.
      s.subResources.push(handle);
      slotSetupState_ = handle ? 10 : 12;
      return false;
    }
    case 10:
      // Resources load one after another, so only the newest handle can still be pending.
      if (SubResourceLoader::isLoading(s.subResources[s.subResources.count() - 1])) return false;
      slotSetupState_ = 12;
      return false;
    case 12:
      if (s.subResources.count() < record->subResources.count()) {
        slotSetupState_ = 9;
      } else {
        slotSetupState_ = parts ? 13 : 15;
      }
      return false;
    case 13:
      createPartsFor(partsArg, index);
      // Moved on before the wait below, so that later calls do not create the parts a second time.
      slotSetupState_ = 14;
      [[fallthrough]];
    case 14:
      if (anyPartBusy(index)) return false;
      attachParts(index);
      slotSetupState_ = 15;
      [[fallthrough]];
    case 15:
      if (s.model) {
        // Takes the loaded model's own colour, emission, light and opacity as the base. Both sides
        // start out equal, with the colour's w set to 1 in place of the model's.
        const Vector4 colour = s.model->getModelColour();
        for (int side = 0; side < 2; ++side) {
          s.tintColour[side] = Vector4{colour.x, colour.y, colour.z, 1.0f};
          s.tintLightA[side] = s.model->getModelEmission();
          s.tintLightB[side] = s.model->getModelLight();
        }
        s.baseOpacity = s.model->getModelOpacity();
      }
      collectAlignmentEffects(index, getCharaId());
      slotSetupState_ = 16;
      [[fallthrough]];
    case 16:
      s.ready = 1;
      return true;
    default:
      return false;
  }
}

// ---- Reset and small operations -------------------------------------------------------------

void ActorSimpleModel::reset() {
  ActorBase::reset();
  motionSpeedBase_ = 1.0f;
  speedFactor_ = 1.0f;
  stopScaleBlend();
  // The mask 0xD010 covers kAnimationFrozen (0x10), kAlwaysDrawParts (0x1000), kEffectsInactive
  // (0x4000) and the bit 0x8000. kSetupDone (0x20) is outside it, so a reset actor does not go
  // through set-up again.
  flags2_ &= ~kResetFlags2;
  for (LayerRamp& ramp : layerRamps_) ramp = LayerRamp{};
  // Back to every part shown, before refreshParts runs on the current slot.
  partVisibleMask_ = 0xFFFFFFFFu;
  refreshParts(currentSlot_);
  clearAttackValues();
  effectsSlot_ = -1;
  setControllable(true);
  if (AnimatedModel* model = getModel(-1); model && model->getIK()) model->getIK()->reset();
  if (motionCommand_) motionCommand_->stop(1, false, 0);
  rememberedArea_ = -1;
  offset_ = Vector4{};
  effectsSuppressed_ = 0;
}

void ActorSimpleModel::resetModelFlags() {
  if (AnimatedModel* model = getModel(-1)) {
    for (std::uint32_t& changes : model->layerChanges_) changes = 0;
  }
  resetPartsFrame();
}

// Answers true for every kind, including those it does nothing with. Without a command runtime the
// callback float reads 0.0, so kind 34 then switches the IK off.
bool ActorSimpleModel::onActorEvent(std::int32_t kind) {
  if (kind == 6) onFootEvent(getMotionCommandEventId(), false);
  if (kind == 7) onFootEvent(getMotionCommandEventId(), true);
  // IK_ENABLE: the callback's float says whether the model's IK works.
  if (kind == 34) setModelHeldFlag(getMotionCommandValueB() != 0.0f);
  return true;
}

void ActorSimpleModel::setModelHeldFlag(bool on) {
  if (AnimatedModel* model = getModel(-1); model && model->getIK()) model->getIK()->setEnabled(on);
}

void ActorSimpleModel::setModelOption(std::int32_t value, std::int32_t slot) {
  if (AnimatedModel* model = getModel(slot)) model->setModelOption(value);
}

void ActorSimpleModel::setStatus(std::int32_t item, bool off) {
  if (off) {
    // partBit gives 0 for an item outside 0 to 31, so such an item changes nothing on either path.
    // Item 3 works on mask 0x8, item 40 on 0.
    statusItems_ &= ~partBit(item);
  } else {
    statusItems_ |= partBit(item);
  }
}

Vector4 ActorSimpleModel::getAttachPointPosition(std::int32_t index) {
  if (index < 0 || index >= getAttachPointCount()) return position_;
  const AttachPoint& point = locators_[static_cast<std::uint32_t>(index)];
  const ovn::math::Matrix4* joint = jointMatrix(getModel(-1), point.jointHash);
  if (!joint) return position_;
  // The offset's w is set to 1 so that the joint's translation is applied; with 0 only its
  // rotation and scale would be.
  return ovn::math::transform(Vector4{point.offset.x, point.offset.y, point.offset.z, 1.0f}, *joint);
}

bool ActorSimpleModel::isAttachPointOn(std::int32_t index) const {
  return index >= 0 && index < getAttachPointCount() && locators_[static_cast<std::uint32_t>(index)].used != 0;
}

void ActorSimpleModel::setHighlight(std::int32_t value, bool flag, std::int32_t) {
  const auto mark = [value, flag](AnimatedModel& model) {
    model.markerValue_ = value;
    model.markerFlag_ = flag;
  };
  // Goes through every slot, not just the current one, so the mark is still there after a slot
  // switch.
  for (modelPattern& s : slots_) {
    if (s.model) mark(*s.model);
    for (CharaPartsModel* part : s.parts) {
      if (part) mark(part->model());
    }
  }
}

void ActorSimpleModel::hook125() {
  if (motionCommand_) motionCommand_->stopEffects(1, false);
}

void ActorSimpleModel::onFootEvent(std::uint32_t, bool) {
  // A foot event needs the ground attribute under the actor, which its move
  // collision knows: the model actor owns none, so nothing is queued.
}

void ActorSimpleModel::setModelSwitchByName(const char* name, bool on) {
  if (AnimatedModel* model = getModel(-1)) model->model().setVisibilitySwitchByName(name, on);
}

void ActorSimpleModel::setModelSwitchById(std::uint32_t nameId, bool on) {
  if (AnimatedModel* model = getModel(-1)) model->model().setVisibilitySwitch(nameId, on);
}

ModelObject* ActorSimpleModel::getModelObject(std::int32_t slot) { return getModel(slot); }

AnimatedModel* ActorSimpleModel::getModel(std::int32_t slot) {
  // Null both for a slot out of range and for one whose model is not made or already released;
  // callers need a single test.
  modelPattern* s = slotAt(slot);
  return s ? s->model : nullptr;
}

// Goes through the virtual warpTo, so a subclass's own handling of a warp also runs here.
void ActorSimpleModel::moveAway() { warpTo(Vector4{10000.0f, -10000.0f, 10000.0f, 0.0f}); }

void ActorSimpleModel::warpTo(const Vector4& position) { ActorBase::warpTo(position); }

// Shared by reset and by setAttackId with 0, so neither a new life nor a finished attack hands old
// values to the next shot.
void ActorSimpleModel::clearAttackValues() {
  shotValue147_ = 0;
  shotValue149_ = 0;
  shotFloat151_ = 0.0f;
  shotFloat153_ = 0.0f;
  shotFloat155_ = 0.0f;
  shotValue157_ = 0;
  shotValue159_ = 0;
}

}  // namespace vask
