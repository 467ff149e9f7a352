/*
 * Takes a character without input from its choice of model file through loading, posing and
 * releasing its resources. query advances mobSetupStep_ from the model file through stepResources
 * to the base set-up and registerStates, and answers false until that is done. requestResources
 * starts the resource machine, whose position is resourceStep_; releaseNow winds it back to 0, so
 * resources can cycle while the mob lives. releaseResources may only mark a release: preUpdate
 * then counts it down, and postUpdate does no work in the meantime.
 */
#include "game/actor/actor_mob.h"

#include <cstdio>

#include "engine/app/boot_pools.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_effect.h"
#include "game/actor/enemy_side.h"
#include "game/camera/target_point.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"

namespace vask {

namespace {

// These are state ids for changeState and the event state maker, a numbering apart from the
// onActorEvent kinds below.
constexpr std::uint32_t kEventDamage = 46;
constexpr std::uint32_t kEventFloatDamage = 47;
constexpr std::uint32_t kEventTornadoDamage = 48;
constexpr std::uint32_t kEventSpiralDamage = 49;
constexpr std::uint32_t kEventDead = 50;
constexpr std::uint32_t kEventSpawn = 51;

// onActorEvent kinds.
constexpr std::int32_t kEventFoot = 6;
constexpr std::int32_t kEventFootSound = 7;
constexpr std::int32_t kEventPartsShown = 23;
constexpr std::int32_t kEventPartsReset = 24;
// The action event of slot 0's part 0.
constexpr std::int32_t kEventPart = 100;

constexpr float kFirstPoseStep = 1.0f / 60.0f;

// One pair of makers serves all mobs, but they are read at different times: the constructor reads
// motionCommandMaker once, while eventStateMaker is read when query reaches registerStates.
// Installing the first later gives nothing to mobs already built.
Actor_Mob::MotionCommandMaker motionCommandMaker = nullptr;
Actor_Mob::EventStateMaker eventStateMaker = nullptr;

}  // namespace

void Actor_Mob::setMotionCommandMaker(MotionCommandMaker make) { motionCommandMaker = make; }

void Actor_Mob::setEventStateMaker(EventStateMaker make) { eventStateMaker = make; }

Actor_Mob* Actor_Mob::create(ovn::TaskBase* parent, const MobSpawnDescription& description) {
  if (!parent) return nullptr;
  return new ("Actor_Mob") Actor_Mob(parent, description);
}

Actor_Mob::Actor_Mob(ovn::TaskBase* parent, const MobSpawnDescription& description)
    : ActorSimpleModelChara(parent, "ActorMob", kCategoryMob, description.modelFlags, nullptr),
      enemyVariant_(description.enemyVariant),
      costume_(description.costume) {
  classBits_ |= kClassMob;
  charaId_ = description.charaId;
  // The base made the empty controller current; a mob takes no input.
  setName(description.name ? description.name : "ActorMob");
  if (description.motionCommandFile && description.motionCommandFile[0]) {
    // Copied, so the description's string need not outlive the constructor. A path longer than 255
    // characters is cut to fit with its NUL.
    std::snprintf(motionCommandFile_, sizeof motionCommandFile_, "%s", description.motionCommandFile);
    flags2_ |= kHasMotionCommandFile;
  }
  // Before the models: the slots' part sets come from it.
  createWeaponDrawer();
  createModels(1, -1);
  // Must run before the heroEntryIsM99 test below: it may replace costume 0 with the character's
  // default, and that test reads costume_.
  chooseModelSource(description);
  if (isHeroCharaId(charaId_)) {
    // Heroes are aimed at and followed by cameras like playable ones.
    ovn::makeShared(target_, new TargetPoint());
    if (const HeroDB* db = HeroDB::getInstance()) db->applyCamera(charaId_, getTargetRef2(), false);
  }
  if (motionCommandMaker) setMotionCommand(motionCommandMaker(*this));
  if (heroEntryIsM99(charaId_, static_cast<std::uint32_t>(costume_))) face_.setDisabled(true);
}

// releaseNow zeroes the ids it has given back, so if a delayed release already ran, no container
// is released a second time here.
Actor_Mob::~Actor_Mob() { releaseNow(false); }

void Actor_Mob::setPartShown(bool shown, std::int32_t id) {
  if (armsDraw_) {
    ActorSimpleModelChara::setPartShown(shown, id);
  } else {
    setPartShownById(shown, id, -1);
  }
}

// The first matching source wins: an enemy kind, a given costume, the description's model file,
// then the default costume. A source that yields nothing does not fall through to the next: with
// costume 5 and no entry for it, file stays null even when modelFile is given, and setModelFile is
// not called.
void Actor_Mob::chooseModelSource(const MobSpawnDescription& description) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  const char* file = nullptr;
  if (isEnemyCharaId(charaId_)) {
    // The enemy manager's character file of (character, variant); without
    // it the mob sets up without a model.
    const EnemySide* side = getEnemySide();
    file = side && side->chrFileOfKind ? side->chrFileOfKind(charaId_, enemyVariant_) : nullptr;
  } else if (costume_ != 0) {
    const CostumeEntry* entry = costumes ? costumes->findEntry(static_cast<std::uint32_t>(costume_)) : nullptr;
    file = entry ? entry->chrPath : nullptr;
  } else if (description.modelFile && description.modelFile[0]) {
    file = description.modelFile;
    costume_ = 0;
  } else if (costumes) {
    // Stored back so that getCostume and the motion file lookup in loadMotionCommands see the
    // costume in use instead of 0.
    costume_ = static_cast<std::int32_t>(costumes->getDefaultCostume(charaId_));
    const CostumeEntry* entry = costumes->findEntry(static_cast<std::uint32_t>(costume_));
    file = entry ? entry->chrPath : nullptr;
  }
  if (file) setModelFile(file, 0);
}

// ---- States --------------------------------------------------------------------------------------

void Actor_Mob::registerStates() {
  // In this order; the states themselves are the fight code's.
  static constexpr std::uint32_t kEventStates[] = {kEventDamage,        kEventDead,         kEventFloatDamage,
                                                   kEventTornadoDamage, kEventSpiralDamage, kEventSpawn};
  // The count test keeps a repeated call from adding the same six states twice; the resets and
  // sight controls below run on each call.
  if (eventStateMaker && getStateCount() == 0) {
    for (std::uint32_t id : kEventStates) addState(eventStateMaker(this, id));
  }
  hookMobReady();
  resetAll();
  for (std::int32_t slot = 0; slot < getModelCount(); ++slot) createSightControl(slot);
  hookMobStatesDone();
}

// A true answer does not prove that a state was entered, because ignored ids answer true as well.
// The caller's force is dropped and false is passed on.
bool Actor_Mob::changeState(std::uint32_t id, bool /*force*/, std::int32_t argument) {
  switch (id) {
    case kEventDamage:
    case kEventFloatDamage:
    case kEventDead:
    case kEventSpawn:
      return ActorSimpleModelChara::changeState(id, false, argument);
    default:
      return true;
  }
}

void Actor_Mob::resetAll() {
  reset();
  resetExtra();
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) stopLookAt(slot);
  face_.setExpression(0, 0.0f, false);
}

// ---- End of battle -----------------------------------------------------------------------------

void Actor_Mob::eventHide() {
  setActive(true);
  resume();
  setPresent(false);
  setControllable(false);
}

void Actor_Mob::eventShow() {
  setActive(false);
  resetPartsShown();
  suspend();
}

// The kinds are tested independently and unknown ones are also answered with true, so the result
// says nothing about whether the event had an effect.
bool Actor_Mob::onActorEvent(std::int32_t event) {
  if (event == kEventPart) {
    if (CharaPartsModel* part = getPart(0, 0)) part->onActionEvent();
  }
  if (event == kEventFoot) onFootEvent(getMotionCommandEventId(), false);
  if (event == kEventFootSound) onFootEvent(getMotionCommandEventId(), true);
  if (event == kEventPartsShown || event == kEventPartsReset) resetPartsShown();
  return true;
}

void Actor_Mob::onFootEvent(std::uint32_t eventId, bool soundOnly) {
  // A mob has no move collision: it looks for the ground under itself.
  constexpr float kProbeAbove = 0.5f;
  constexpr float kProbeBelow = 2.0f;
  constexpr std::uint16_t kGroundMask = 3;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  ActorEffect* effects = ActorEffect::getInstance();
  if (!collision || !effects) return;
  // With the mob at height 1.0 the ray runs from 1.5 down to -1.0. Starting above the feet lets it
  // still find ground that rises slightly over the mob's own height.
  const ovn::math::Vector4 from{position_.x, position_.y + kProbeAbove, position_.z, 0.0f};
  const ovn::math::Vector4 to{position_.x, position_.y - kProbeBelow, position_.z, 0.0f};
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kGroundMask, nullptr, &hits) || hits.count() == 0) return;
  const jux::CollisionHit& hit = hits.at(0);
  // A hit that carries no object still raises the event, with attribute bits 0.
  effects->addFootEvent(this, eventId, hit.object ? hit.object->attributes_ : 0u, soundOnly);
}

void Actor_Mob::setWeaponVisible(const char* partName, bool visible, std::int32_t value) {
  if (!partName) return;
  // The two ids are computed once, on the first call, and names are then compared by checksum.
  static const std::uint32_t kMain = ovn::crc32String("MAIN_WEAPON");
  static const std::uint32_t kSub = ovn::crc32String("SUB_WEAPON");
  const std::uint32_t id = ovn::crc32String(partName);
  // The value is the weapon drawer's (main weapon only); without one the
  // part's own visibility is all there is to set.
  (void)value;
  if (id == kMain) {
    setPartShown(visible, 0);
  } else if (id == kSub) {
    setPartShown(visible, 1);
  }
}

// ---- Set-up and resources ---------------------------------------------------------------------

bool Actor_Mob::query() {
  // Once set-up is done, query no longer drives stepResources, so a reload after a release has to
  // be stepped by another caller.
  if (flags2_ & kSetupDone) return true;
  switch (mobSetupStep_) {
    case 0:
      requestModelFile(0);
      mobSetupStep_ = 1;
      return false;
    case 1:
      if (modelFiles_[0].handle.isLoading()) return false;
      if (modelFlags_ & kModelNoSetupRecord) {
        mobSetupStep_ = 3;
      } else {
        requestResources(0);
        mobSetupStep_ = 2;
      }
      return false;
    case 2:
      // stepResources answers true while it still has work, the opposite sense of query's own
      // result.
      if (stepResources()) return false;
      mobSetupStep_ = 3;
      return false;
    case 3:
      // The base set-up, the first pose and the collision size.
      if (!finishModelSetup()) return false;
      // The states come after the models because registerStates makes a sight control for each
      // model slot.
      registerStates();
      flags2_ |= kSetupDone;
      mobSetupStep_ = 4;
      return true;
    default:
      return true;
  }
}

void Actor_Mob::requestResources(std::uint32_t /*nameHash*/) {
  // Wanted again before a waiting release came due: the mob keeps what it
  // has instead of losing it a few updates after it was asked for.
  releasePending_ = 0;
  releaseFrameCount_ = 0;
  // Tested only after the waiting release is cancelled above: returning first would let preUpdate
  // still drop loaded resources. A load already under way is left to finish instead of being
  // restarted.
  if (isResourceReady() || resourceStep_ != 0) return;
  resourceSlot_ = 0;
  modelPattern& s = slots_[resourceSlot_];
  applySlotScale(resourceSlot_);
  // A release took the slot's objects: they come back first.
  if (!s.model) createModels(0, resourceSlot_);
  if (!isEnemyCharaId(charaId_)) FaceControl::registerFaceJoints(s.model);
  copySlotRecords(setupRecord(resourceSlot_), resourceSlot_);
  restartSlotSetup();
  // The result can be ignored here, since step 1 repeats the same call through setupResourceSlot
  // until it answers true.
  setupModelSlot(nullptr, 0, resourceSlot_, true, true);
  resourceStep_ = 1;
}

bool Actor_Mob::setupResourceSlot() {
  if (!setupModelSlot(nullptr, 0, resourceSlot_, true, true)) return false;
  modelPattern& s = slots_[resourceSlot_];
  if (AnimatedModel* model = s.model) {
    // The order matters: the motions must be on the model before it is stepped, and the joint
    // matrices are computed from the pose that step leaves.
    s.motionPack.applyMotions(*model);
    // One first step so the model stands in its pose before it is drawn.
    model->animate(kFirstPoseStep);
    model->computeJointMatrices();
    applyModelTransform(resourceSlot_);
    bindReferenceTrack(resourceSlot_);
  }
  return true;
}

void Actor_Mob::loadMotionCommands() {
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  // The mob's own file takes precedence over the one its hero kind and costume would give. When
  // neither yields a path, motionCommandDataId_ stays 0 and step 5 has nothing to wait for.
  const char* name = motionCommandFile_[0] ? motionCommandFile_
                                           : heroMotionFile(charaId_, static_cast<std::uint32_t>(costume_), 0);
  if (!pool || !name || !name[0]) return;
  char path[ovn::MotionCommandPool::kPathCapacity];
  if (!heroMotionCommandPath(path, sizeof path, name, "Actor_Mob")) return;
  motionCommandDataId_ = pool->load(path);
  // The runtime gets the id while the file may still be loading; step 5 holds back kResourcesReady
  // until the pool reports it loaded.
  if (motionCommand_) motionCommand_->setContainerId(motionCommandDataId_);
}

// Handles one step per call and answers true while busy. Without kLoadEffectContainer the path is
// 1, 2, 4, 5, 6, 0; with it, step 3 waits for the container before going on. False comes from a
// finished load and from idle step 0 alike, so isResourceReady is what tells them apart.
bool Actor_Mob::stepResources() {
  switch (resourceStep_) {
    case 1:
      if (!setupResourceSlot()) return true;
      resourceStep_ = 2;
      return true;
    case 2:
      if (modelFlags_ & kLoadEffectContainer) {
        EffectPool* pool = EffectPool::getInstance();
        if (!pool) {
          // With this value holdsEffectContainer is false, so step 3 does not wait and releaseNow
          // gives nothing back.
          effectContainerId_ = kNoEffectPool;
        } else if (isHeroCharaId(charaId_)) {
          const char* name = heroResidentEffect(charaId_);
          if (name[0]) effectContainerId_ = static_cast<std::int32_t>(pool->addResident(name, false));
        } else {
          char name[EffectFile::kNameCapacity];
          const int written = std::snprintf(name, sizeof name, "%s_mob", charaIdName(charaId_));
          // snprintf returns the length it needed, so a result equal to the buffer size or larger
          // means the name was cut. A cut name could ask for a different container, so none is
          // requested and the id stays 0.
          if (written > 0 && static_cast<std::size_t>(written) < sizeof name) {
            effectContainerId_ = static_cast<std::int32_t>(pool->addResident(name, false));
          }
        }
        resourceStep_ = 3;
        return true;
      }
      resourceStep_ = 4;
      return true;
    case 3: {
      EffectPool* pool = EffectPool::getInstance();
      if (pool && holdsEffectContainer() && pool->isLoading(static_cast<std::uint32_t>(effectContainerId_))) {
        return true;
      }
      [[fallthrough]];
    }
    case 4:
      loadMotionCommands();
      resourceStep_ = 5;
      return true;
    case 5: {
      const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
      if (pool && motionCommandDataId_ != 0 && pool->isLoading(motionCommandDataId_)) return true;
      if ((modelFlags_ & kLoadCueSheets) && isHeroCharaId(charaId_)) loadHeroCueSheets(charaId_);
      resourceStep_ = 6;
      return true;
    }
    case 6: {
      if (areCueSheetsLoading()) return true;
      resourceStep_ = 0;
      flags2_ |= kResourcesReady;
      return false;
    }
    default:
      return false;
  }
}

bool Actor_Mob::isResourceLoading(float /*dt*/) const { return resourceStep_ != 0 && !isResourceReady(); }

// A delayed request made while the resources are still loading marks nothing, yet answers true;
// only an immediate one stops a load midway.
bool Actor_Mob::releaseResources(bool immediate) {
  if (immediate || isDead()) {
    releaseNow();
  } else if (isResourceReady()) {
    // A second request starts the wait again.
    releasePending_ = 1;
    releaseFrameCount_ = 0;
  }
  return true;
}

void Actor_Mob::releaseNow(bool withSlot) {
  releasePending_ = 0;
  releaseFrameCount_ = 0;
  if (holdsEffectContainer()) {
    if (EffectPool* pool = EffectPool::getInstance()) pool->releaseResident(static_cast<std::uint32_t>(effectContainerId_));
  }
  if (motionCommandDataId_ != 0) {
    // The runtime must not read the container after it goes.
    if (motionCommand_) motionCommand_->setContainerId(0);
    if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance()) pool->release(motionCommandDataId_);
  }
  releaseCueSheets();
  if (withSlot) {
    destroyParts(resourceSlot_);
    releaseModel(resourceSlot_);
    if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeAllFor(this, true);
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
    }
  }
  // Back to the state before any request: with the step at 0 and the ready bit cleared, the next
  // requestResources starts again from step 1, even if this release interrupted a load.
  resourceStep_ = 0;
  effectContainerId_ = 0;
  motionCommandDataId_ = 0;
  flags2_ &= ~kResourcesReady;
}

void Actor_Mob::preUpdate(float /*dt*/) {
  if (!releasePending_) return;
  // The request sets the count to 0, so five updates raise it to 5 and the sixth releases. Asked
  // again after the fourth update, the release falls on the tenth.
  if (++releaseFrameCount_ >= kReleaseDelay) releaseNow();
}

void Actor_Mob::postUpdate(float dt) {
  // During the wait the base update, look-at, face and published transform all stand still; they
  // resume once the release is cancelled or has run.
  if (releasePending_) return;
  ActorSimpleModelChara::postUpdate(dt);
  updateLookAt(dt);
  face_.update(dt);
  publishTransform();
}

}  // namespace vask
