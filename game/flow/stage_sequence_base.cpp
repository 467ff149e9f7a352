#include "game/flow/stage_sequence_base.h"

#include "engine/core/load/loader.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_set.h"
#include "game/flow/flow_services.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "game/save/user_slot_data.h"

namespace vask {

namespace {
StageSequenceBase* instance = nullptr;
StageSequenceBase::ActorAddEffectCreator addEffectCreator = nullptr;

// What the databases and the network layer (below the flow) ask of the
// running stage sequence, installed while one exists.
std::int32_t runningStageRow() { return instance ? instance->getDifficultyIndex() : -1; }
bool runningStageOnline() { return instance && instance->isOnline(); }
}  // namespace

void StageSequenceBase::setActorAddEffectCreator(ActorAddEffectCreator create) { addEffectCreator = create; }

StageSequenceBase* StageSequenceBase::getInstance() { return instance; }

StageSequenceBase::StageSequenceBase(ovn::TaskBase* parent, const char* name, const StageSequenceParam& param)
    : ProgressSequenceBase(parent, name, param.isChainEnd),
      stageName_(param.stageName),
      setName_(param.setName),
      characterKind_(param.characterKind),
      costume_(param.costume),
      difficultyFixed_(param.difficultyFixed),
      difficulty_(param.difficulty) {
  instance = this;
  DifficultyDB::setStageRowQuery(&runningStageRow);
  NetTask::setStageOnlineQuery(&runningStageOnline);
}

StageSequenceBase::~StageSequenceBase() {
  if (instance != this) return;
  if (const FlowServices& services = flowServices(); services.clearGadgets) services.clearGadgets();
  instance = nullptr;
  DifficultyDB::setStageRowQuery(nullptr);
  NetTask::setStageOnlineQuery(nullptr);
}

void StageSequenceBase::onLaunched() {
  ProgressSequenceBase::onLaunched();
  begin();
}

void StageSequenceBase::onApplyUserData(UserOptions& options, UserSlotData& record) {
  if (!difficultyFixed_) difficulty_ = record.difficulty();
  readUserRecord(record);
  readOptions(options);
}

bool StageSequenceBase::loadStep() {
  if (!loadBegun_) {
    loadBegun_ = true;
    setUpStage();
    beginLoad();
  }
  return stepLoad() && areChildrenActive();
}

void StageSequenceBase::start() {
  resetStageCamera();
  startBattle();
  battleRunning_ = true;
}

void StageSequenceBase::updateStage(float dt) {
  if (battleRunning_) updateBattle(dt);
}

void StageSequenceBase::setUpStage() {
  const Set* set = Set::getInstance();
  const StageData* data = set ? set->findStageData(setName_.c_str()) : nullptr;
  if (!data) return;
  const FlowServices& services = flowServices();
  const ovn::math::Vector4 start{data->initPos[0], data->initPos[1], data->initPos[2], data->initPos[3]};
  if (data->laFileName_[0] != '\0') {
    // A path the resolver cannot fit goes on as it is: the loader refuses it
    // with its notice (never a cut path) and the stage runs without areas.
    char resolved[ovn::Loader::kPathCapacity];
    const char* path = ovn::Loader::resolvePath(resolved, data->laFileName_) ? resolved : data->laFileName_;
    if (services.createAreaLoader) services.createAreaLoader(this, path, start, data->areaLoadGroup_);
  } else if (data->SLAResouceId_[0] != '\0') {
    if (services.createAreaLoaderFromFiles) {
      services.createAreaLoaderFromFiles(this, data->SLAResouceId_, data->slaFileNames, start);
    }
  }
}

void StageSequenceBase::resetStageCamera() {
  const FlowServices& services = flowServices();
  if (services.setAreaPointMode) services.setAreaPointMode(1 + (usesViewEye() ? 1 : 0));
}

void StageSequenceBase::begin() {
  if (const FlowServices& services = flowServices(); services.createGadgetManager) {
    const Set* set = Set::getInstance();
    services.createGadgetManager(this, set ? set->findStageData(setName_.c_str()) : nullptr);
  }
  if (addEffectCreator) addEffectCreator(this);
}

}  // namespace vask
