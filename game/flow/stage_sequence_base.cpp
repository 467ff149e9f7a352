#include "game/flow/stage_sequence_base.h"

#include "game/database/difficulty_db.h"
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
    beginLoad();
  }
  return stepLoad() && areChildrenActive();
}

void StageSequenceBase::start() {
  startBattle();
  battleRunning_ = true;
}

void StageSequenceBase::updateStage(float dt) {
  if (battleRunning_) updateBattle(dt);
}

void StageSequenceBase::begin() {
  if (addEffectCreator) addEffectCreator(this);
}

}  // namespace vask
