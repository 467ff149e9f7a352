/*
 * Loads everything one character in one costume needs (model file, model slot, parts, resident
 * effect, motion commands, cue sheets) in small steps spread over many updates.
 * setCharaAndCostume() picks the pair and starts or queues a load, and updateBody() then advances
 * loadStage_ by at most one stage per call through stepLoad(). kSetupDone is set only when the
 * last stage ends, and unloadResources() does nothing without it. A change requested in the middle
 * of a load therefore waits until that load completes, is then unloaded, and the sequence begins
 * again.
 */
#include "game/actor/actor_cache_model.h"

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_data.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/loading_screen.h"

namespace vask {

namespace {

// Read only in the constructor, so a maker set later has no effect on actors that already exist.
ActorCacheModel::MotionCommandMaker gMotionCommandMaker = nullptr;

// Load stages.
enum : std::int32_t {
  // Stages 1 and 2 are the path for a nonzero costume and stage 3 the path for costume 0; both
  // join at stage 4.
  kStageBegin = 0,
  kStageCostumeWait = 1,
  kStageCostumeFile = 2,
  kStageDefaultFile = 3,
  kStageModel = 4,
  kStageSlot = 5,
  kStageParts = 6,
  kStageEffect = 7,
  kStageMotionCommand = 8,
  kStageCueSheets = 9,
};

}  // namespace

void ActorCacheModel::setMotionCommandMaker(MotionCommandMaker make) { gMotionCommandMaker = make; }

ActorCacheModel::ActorCacheModel(ovn::TaskBase* parent, const char* name)
    : ActorCacheModel(parent, name, 0, 0) {}

ActorCacheModel::ActorCacheModel(ovn::TaskBase* parent, const char* name, std::int32_t charaId,
                                 std::int32_t costume)
    : ActorSimpleModel(parent, name, kCategoryCache, 0, nullptr) {
  classBits_ |= kClassCacheActor;
  setCharaAndCostume(charaId, costume);
  setActive(false);
  createModels(1, -1);
  setName(name);
  // Without a maker the actor gets no runtime here, which is why later uses of getMotionCommand()
  // test for null.
  if (gMotionCommandMaker) {
    if (MotionCommandRuntime* runtime = gMotionCommandMaker(*this)) setMotionCommand(runtime);
  }
}

ActorCacheModel::~ActorCacheModel() {
  // The models and parts go with the model actor, at once. The files go
  // also when the load never finished: nothing else would let them go.
  releaseFiles();
}

bool ActorCacheModel::query() {
  registerStates();
  return true;
}

void ActorCacheModel::setCharaAndCostume(std::int32_t charaId, std::int32_t costume) {
  // An id out of range leaves the character, the costume and any running load untouched.
  if (charaId < kFirstCharaId || charaId > kLastCharaId) return;
  charaId_ = charaId;
  setCostume(costume);
  if (loadStage_ == kStageIdle) {
    loadStage_ = kStageBegin;
  } else {
    // charaId_ has already changed, so the remaining stages of the running load use the new id.
    // The reload flag then makes the whole sequence run again from kStageBegin.
    unloadRequested_ = 1;
    reloadAfterUnload_ = 1;
  }
}

void ActorCacheModel::updateBody(float) {
  if (!hasFlags(kFlagActive)) return;
  // Deactivation comes before the loading screen and delay checks, so a call that ends at one of
  // them has used up its activation too.
  setActive(false);
  if (const LoadingScreen* loading = LoadingScreen::getInstance(); loading && !loading->isIdle()) return;
  // A delay of 2 makes two calls return here, and the third does work again.
  if (loadDelay_ >= 1) {
    --loadDelay_;
    return;
  }
  if (loadStage_ != kStageIdle) {
    stepLoad();
  } else if (unloadRequested_) {
    unloadResources();
  }
}

void ActorCacheModel::stepLoad() {
  const CostumeManager* costumes = CostumeManager::getInstance();
  switch (loadStage_) {
    case kStageBegin: {
      const CostumeEntry* fallback =
          costumes ? costumes->findEntry(costumes->getDefaultCostume(charaId_)) : nullptr;
      setModelFile(fallback ? fallback->chrPath : nullptr, 0);
      // Clears a previous finished load, if there is one. unloadResources() writes loadStage_
      // itself, so the next stage has to be assigned after it.
      unloadResources();
      loadStage_ = getCostume() != 0 ? kStageCostumeWait : kStageDefaultFile;
      return;
    }
    case kStageCostumeWait:
      loadStage_ = kStageCostumeFile;
      return;
    case kStageCostumeFile: {
      // A costume without a record loads the default costume's file.
      const CostumeEntry* entry = costumes ? costumes->findEntry(static_cast<std::uint32_t>(getCostume())) : nullptr;
      if (entry && entry->chrPath[0]) {
        modelFiles_[0].handle.load(entry->chrPath, 1);
      } else {
        requestDefaultModelFile();
      }
      loadStage_ = kStageModel;
      return;
    }
    case kStageDefaultFile:
      requestDefaultModelFile();
      loadStage_ = kStageModel;
      return;
    case kStageModel:
      // Returning without changing loadStage_ is how a stage waits: the same case runs again on
      // the next step.
      if (modelFiles_[0].handle.isLoading()) return;
      applySlotScale(0);
      copySlotRecords(setupRecord(0), 0);
      restartSlotSetup();
      // The result is ignored here because kStageSlot repeats the call with the same arguments
      // until it returns true.
      setupModelSlot(nullptr, charaId_, 0, false, false);
      loadStage_ = kStageSlot;
      return;
    case kStageSlot:
      if (!setupModelSlot(nullptr, charaId_, 0, false, false)) return;
      createPartsFor(charaId_, 0);
      loadStage_ = kStageParts;
      return;
    case kStageParts: {
      if (anyPartBusy(0)) return;
      const char* effect = heroResidentEffect(charaId_);
      EffectPool* pool = EffectPool::getInstance();
      // Id 0 means no resident effect is held, and releaseFiles() skips it.
      residentEffectId_ = pool && *effect ? pool->addResident(effect, false) : 0;
      loadStage_ = kStageEffect;
      return;
    }
    case kStageEffect:
      if (EffectPool* pool = EffectPool::getInstance(); pool && pool->isLoading(residentEffectId_)) return;
      motionCommandFileId_ = loadMotionCommandFile();
      loadStage_ = kStageMotionCommand;
      return;
    case kStageMotionCommand: {
      const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
      ovn::MotionCommandContainer* container = pool ? pool->find(motionCommandFileId_) : nullptr;
      // A missing pool or container does not hold up the load; only one that is still loading
      // does.
      if (container && container->isLoading()) return;
      loadHeroCueSheets(charaId_);
      loadStage_ = kStageCueSheets;
      return;
    }
    case kStageCueSheets:
      if (areCueSheetsLoading()) return;
      // From here on unloadResources() can act, so a change queued during the load is handled on a
      // later update, once the stage is idle.
      flags2_ |= kSetupDone;
      loadStage_ = kStageIdle;
      return;
    default:
      return;
  }
}

void ActorCacheModel::requestDefaultModelFile() {
  // A character without a costume file keeps no record of the one before.
  if (!requestModelFile(0)) modelFiles_[0].handle.release(false);
}

// Returns the pool id to be released later, or 0 when there is no pool, no file name or no usable
// path. On those early returns the runtime's container id is left as it was.
std::uint32_t ActorCacheModel::loadMotionCommandFile() {
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  const char* name = heroMotionFile(charaId_, static_cast<std::uint32_t>(getCostume()), 0);
  if (!pool || !name || !*name) return 0;
  char path[kMotionCommandPathCapacity];
  if (!heroMotionCommandPath(path, sizeof path, name, "ActorCacheModel")) return 0;
  const std::uint32_t id = pool->load(path);
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->setContainerId(id);
  return id;
}

void ActorCacheModel::releaseFiles() {
  if (EffectPool* pool = EffectPool::getInstance(); pool && residentEffectId_ != 0) {
    pool->releaseResident(residentEffectId_);
  }
  if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance(); pool && motionCommandFileId_ != 0) {
    pool->release(motionCommandFileId_);
  }
  releaseCueSheets();
  // Zeroing the ids keeps the destructor from releasing them a second time after an unload.
  residentEffectId_ = 0;
  motionCommandFileId_ = 0;
}

void ActorCacheModel::unloadResources() {
  if (!(flags2_ & kSetupDone)) return;
  restartSlotSetup();
  destroyParts(0);
  releaseModel(0);
  createModels(0, 0);
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->reset();
  releaseFiles();
  // Must read reloadAfterUnload_ before it is cleared below, or a queued change would end in idle
  // instead of a new load.
  loadStage_ = reloadAfterUnload_ ? kStageBegin : kStageIdle;
  flags2_ &= ~kSetupDone;
  unloadRequested_ = 0;
  reloadAfterUnload_ = 0;
  // Holds back the next stages for kUnloadDelay updates, also when the unload was run from
  // kStageBegin.
  loadDelay_ = kUnloadDelay;
}

}  // namespace vask
