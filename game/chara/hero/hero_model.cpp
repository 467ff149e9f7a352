// The hero's model change: the outer machine that swaps a slot's model with
// its voice cue sheets and rebuilds the move and damage collisions.
#include <algorithm>
#include <cstdio>

#include "engine/animation/leg_ik.h"
#include "engine/app/boot_pools.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// Steps of the outer machine.
constexpr std::uint8_t kChangeStart = 1;
constexpr std::uint8_t kChangeSwitching = 2;
constexpr std::uint8_t kChangeFinishing = 4;
// Steps of the inner machine.
constexpr std::int32_t kSwitchSetUp = 1;
constexpr std::int32_t kSwitchMotionSet = 17;

constexpr const char* kHeroDatabaseFolder = "resource/common/database/hero/";

}  // namespace

std::uint32_t Hero::campMask(std::int32_t camp) { return CharaDamageCollision::sideMask(camp); }

void Hero::requestModelChange() {
  modelChangeCharaId_ = charaId_;
  modelChangeData_ = ActorSimpleModel::setupRecord(0);
  modelChangeSlot_ = 0;
  modelChangeFlags_ = 3;
  modelChangeStep_ = kChangeStart;
}

const ModelSetupRecord* Hero::setupRecord(std::int32_t slot) {
  if (slot != 0 && modelChangeData_ && charaIdOverride_ != -1) return modelChangeData_;
  return ActorSimpleModel::setupRecord(slot);
}

void Hero::changeModelSlot(std::int32_t index, bool moveEffects, bool carryMotion) {
  // The framework ignores the current slot and a slot without a model; so
  // does the hero's own part of the switch.
  if (index != getModelSlot() && getModel(index)) {
    if (MotionCommandRuntime* motion = getMotionCommand()) {
      motion->reset();
      const std::uint32_t container = getExtraMotionContainer(index);
      if (container != 0) motion->setContainerId(container);
    }
    if (const HeroDB* db = HeroDB::getInstance()) db->applyCamera(charaId_, getTargetRef2(), false);
  }
  ActorMajor::changeModelSlot(index, moveEffects, carryMotion);
}

bool Hero::stepModelChange() {
  switch (modelChangeStep_) {
    case kChangeStart:
      flags5_ &= ~kCollisionsBuilt;
      releaseModel(modelChangeSlot_);
      createModels(0, modelChangeSlot_);
      // The released slot went back to unit scale: the new model takes the
      // scale its own record gives (setupRecord answers the new kind's for
      // a form slot).
      applySlotScale(modelChangeSlot_);
      copySlotRecords(setupRecord(modelChangeSlot_), modelChangeSlot_);
      FaceControl::registerFaceJoints(slot(modelChangeSlot_).model);
      destroyCollisions();
      restartSlotSetup();
      modelSwitchStep_ = kSwitchSetUp;
      if (modelChangeFlags_ & kModelChangeVoices) releaseCueSheets();
      modelChangeStep_ = kChangeSwitching;
      return false;
    case kChangeSwitching:
      // The inner machine: the slot's set-up, then its extra motion set.
      if (modelSwitchStep_ == kSwitchSetUp) {
        if (!setupModelSlot(nullptr, modelChangeCharaId_, modelChangeSlot_, false, true)) return false;
        loadExtraMotionSet(modelChangeSlot_);
        modelSwitchStep_ = kSwitchMotionSet;
      }
      if (isExtraMotionSetLoading(modelChangeSlot_)) return false;
      if (slot(modelChangeSlot_).model) {
        // The new model starts on the actor's transform, its swinging parts
        // on the pose, its root joint out of the cross-fade.
        bindReferenceTrack(modelChangeSlot_);
        holdPhysics(modelChangeSlot_);
        applyModelTransform(modelChangeSlot_);
        createSightControl(modelChangeSlot_);
      }
      if (modelChangeFlags_ & kModelChangeVoices) loadVoiceCueSheets();
      modelChangeStep_ = kChangeFinishing;
      return false;
    case kChangeFinishing: {
      if (areCueSheetsLoading()) return false;
      // The bodies take the model's extent: its definition's radius and
      // height at the slot's scale.
      if (const ModelSetupRecord* record = setupRecord(modelChangeSlot_)) {
        const ovn::math::Vector4& scale = slot(modelChangeSlot_).scale;
        collisionRadius_ = record->radius * std::min(scale.x, scale.z);
        collisionHeight_ = record->height * scale.y;
      }
      createCollisions();
      flags5_ |= kCollisionsBuilt;
      // The parts were made with the slot: the model in play shows them in
      // their rest form.
      if (modelChangeSlot_ == getModelSlot()) refreshWeapons();
      modelChangeStep_ = 0;
      return true;
    }
    default:
      return false;
  }
}

void Hero::loadVoiceCueSheets() {
  SoundManager* sound = SoundManager::getInstance();
  const HeroData* data = findHeroData(modelChangeCharaId_);
  if (!sound || !data) return;
  if (data->firstCueSheet[0]) cueSheets_[0] = sound->loadCueSheetByName(data->firstCueSheet);
  if (!data->secondCueSheet[0]) return;
  // Online, another player's hero speaks with the sheet made for peers.
  const GameTask* game = GameTask::getInstance();
  const bool player = game && game->isPlayer(this);
  if (!NetTask::isOnlineActive() || player) {
    cueSheets_[1] = sound->loadCueSheetByName(data->secondCueSheet);
    return;
  }
  char name[SoundManager::kNamedSheetCapacity];
  const int written = std::snprintf(name, sizeof name, "%s_m", data->secondCueSheet);
  if (written > 0 && static_cast<std::size_t>(written) < sizeof name) cueSheets_[1] = sound->loadCueSheetByName(name);
}

void Hero::loadExtraMotionSet(std::int32_t slot) {
  ExtraMotionSet& set = extraMotionSets_[slot == 0 ? 0 : 1];
  if (motionCommand_) motionCommand_->stop(0, false, 0);
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  if (pool && set.containerId) pool->release(set.containerId);
  set.containerId = 0;
  const ModelSetupRecord* record = setupRecord(slot);
  const char* file = heroMotionFileForModel(modelChangeCharaId_, record ? record->modelFile : "", 0);
  if (!pool || !file || !file[0]) return;
  char path[ovn::MotionCommandPool::kPathCapacity];
  const int written = std::snprintf(path, sizeof path, "%s%s", kHeroDatabaseFolder, file);
  if (written <= 0 || static_cast<std::size_t>(written) >= sizeof path) return;
  set.containerId = pool->load(path);
  if (motionCommand_) motionCommand_->setContainerId(set.containerId);
}

bool Hero::isExtraMotionSetLoading(std::int32_t slot) const {
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  const std::uint32_t id = extraMotionSets_[slot == 0 ? 0 : 1].containerId;
  return pool && id && pool->isLoading(id);
}

void Hero::releaseMotionSet(ExtraMotionSet& set) {
  if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance(); pool && set.containerId) {
    pool->release(set.containerId);
  }
  set = ExtraMotionSet{};
}

void Hero::releaseMotionSets() {
  for (ExtraMotionSet& set : extraMotionSets_) releaseMotionSet(set);
  releaseCueSheets();
}

bool Hero::withdrawModel(bool force) {
  bool marked = false;
  if (modelChangeStep_ == 0) {
    modelWithdrawMark_ = kWithdrawMark;
    modelChangeRetries_ = 0;
    marked = true;
  }
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeAllFor(this, true);
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
  }
  changeState(0, true, 0);
  setPresent(false);
  if (isActorSuspended() || force) {
    releaseModels();
    modelChangeStep_ = 0;
    modelWithdrawMark_ = 0;
  }
  return marked;
}

bool Hero::releaseWithdrawnModel() {
  if (modelWithdrawMark_ != kWithdrawMark) return false;
  if (++modelChangeRetries_ <= kWithdrawFrames) return false;
  releaseModels();
  modelChangeStep_ = 0;
  modelWithdrawMark_ = 0;
  modelChangeRetries_ = 0;
  return true;
}

void Hero::releaseModels() {
  setActive(false);
  faceAnimator_.setModelReady(false);
  flags5_ &= ~kCollisionsBuilt;
  destroyParts(0);
  releaseModel(0);
  destroyCollisions();
  releaseMotionSet(extraMotionSets_[0]);
  releaseCueSheets();
}

void Hero::createCollisions() {
  destroyCollisions();
  // A support hero collides only with the stage.
  const bool support = isSupportHero() || getControllerKind() == CON_SUPPORT_HERO;
  CollisionDesc move;
  move.filterGroup = support ? 0 : 4;
  move.filterMask = support ? 3 : 15;
  move.ownerRef = const_cast<CollisionOwnerRef*>(&getAttackOwner());
  move.offset = ovn::math::Vector4{0.0f, 0.25f, 0.0f, 0.0f};
  move.radius = collisionRadius_;
  move.height = collisionHeight_;
  move.probeRadius = 0.001f;
  moveCollision_ = new ("moveCollision") CharaMoveCollisionNormal(this, move);

  // The damage capsule is in the damage group of the hero's camp.
  CollisionDesc damage;
  damage.filterGroup = static_cast<std::int32_t>(campMask(team_));
  damage.filterMask = 15;
  damage.ownerRef = const_cast<CollisionOwnerRef*>(&getAttackOwner());
  damage.offset = ovn::math::Vector4{0.0f, 0.25f, 0.0f, 0.0f};
  damage.radius = collisionRadius_;
  damage.height = collisionHeight_;
  damageCollision_ = new ("damageCollision") CharaDamageCollisionNormal(this, damage);

  if (isActorSuspended()) {
    moveCollision_->setActive(false);
    damageCollision_->setActive(false);
  }
  moveCollision_->warp(position_, true);
  damageCollision_->place(position_);
  gravity_ = gravity();
}

void Hero::destroyCollisions() {
  delete moveCollision_;
  moveCollision_ = nullptr;
  delete damageCollision_;
  damageCollision_ = nullptr;
}

void Hero::setLegIk(bool on) {
  AnimatedModel* model = getModel(-1);
  if (auto* ik = model ? dynamic_cast<jux::animation::HumanLegIK*>(model->getIK()) : nullptr) ik->setEnabled(on);
}

}  // namespace vask
