#include "game/flow/stage_sequence_base.h"

#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/diag/crash_info.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_data.h"
#include "game/database/running_stage.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/d2a_now_loading.h"
#include "game/flow/flow_services.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/step_echo.h"

namespace vask {

namespace {
StageSequenceBase* stageSequenceBaseInstance = nullptr;
StageSequenceBase::ActorAddEffectCreator addEffectCreator = nullptr;

// What the databases and the network layer (below the flow) ask of the
// running stage sequence, installed while one exists.
std::int32_t runningStageRow() {
  return stageSequenceBaseInstance ? stageSequenceBaseInstance->getDifficultyIndex() : -1;
}
bool runningStage(RunningStage& out) {
  if (!stageSequenceBaseInstance) return false;
  out.stageId = stageSequenceBaseInstance->getStageId();
  out.set = stageSequenceBaseInstance->getSetRecord();
  return true;
}
bool runningStageOnline() { return stageSequenceBaseInstance && stageSequenceBaseInstance->isOnline(); }

constexpr const char* kDefaultStage = "st001";
constexpr std::int32_t kCodeStageMusic = 77;
constexpr std::int32_t kCodeStartPosition = 180016;
constexpr std::int32_t kCodeStartPositionsDone = 180018;
constexpr std::int32_t kCodeStartReady = 180058;
constexpr std::int32_t kStageCategory = 512;
constexpr std::int32_t kInfoCategory = 2048;
constexpr std::int32_t kCodeExtraChara = 220134;
// The mix state a stage holds while it loads.
constexpr std::int32_t kLoadingMixState = 3;
constexpr float kStageMusicStopFade = 1.0f;

const StageCharaRecord kNoCharaRecord;

// The 3D event a character's actor loads in advance (the hero entry's event
// field 0): a scene placed where its play puts it (kind 3), prepared only
// when it is asked to be, for no main actor yet.
constexpr std::int32_t kAdvanceEventField = 0;
constexpr std::int32_t kAdvanceEventKind = 3;
constexpr std::int32_t kAdvanceEventPrepareAtOnce = 0;

// Groups 30-39 and 50-59 are placed by the rules (territories, summons),
// never made as the stage's characters.
bool isMadeAtStage(std::int32_t group) { return !((group >= 30 && group <= 39) || (group >= 50 && group <= 59)); }

void addDistinct(ovn::SimpleVector<std::int32_t>& kinds, std::int32_t kind) {
  if (kind < 0) return;
  for (std::int32_t held : kinds) {
    if (held == kind) return;
  }
  kinds.push(kind);
}

// The stage list's record of name; else of "st001"; else its first.
const StageRecord* findStageRecord(const ovn::SimpleString& name) {
  const StageList* list = StageList::getInstance();
  if (!list) return nullptr;
  if (!name.empty()) {
    if (const StageRecord* record = list->findByName(name.c_str())) return record;
  }
  if (const StageRecord* record = list->findByName(kDefaultStage)) return record;
  return list->recordAt(0);
}

const StageData* findSetRecord(const ovn::SimpleString& name) {
  const Set* set = Set::getInstance();
  return set && !name.empty() ? set->findStageData(name.c_str()) : nullptr;
}
}  // namespace

void StageSequenceBase::setActorAddEffectCreator(ActorAddEffectCreator create) { addEffectCreator = create; }

StageSequenceBase* StageSequenceBase::getInstance() { return stageSequenceBaseInstance; }

StageSequenceBase::StageSequenceBase(ovn::TaskBase* parent, const char* name, const StageSequenceParam& param)
    : ProgressSequenceBase(parent, name, param.isChainEnd),
      stageName_(param.stageName),
      setName_(param.setName),
      characterKind_(param.characterKind),
      costume_(param.costume),
      difficultyFixed_(param.difficultyFixed),
      difficulty_(param.difficulty) {
  stageSequenceBaseInstance = this;
  if (const FlowServices& services = flowServices(); services.resetActorStage) services.resetActorStage();
  if (GameTask* game = GameTask::getInstance(); game && characterKind_ >= 0) game->setPlayerCharaKind(characterKind_);
  stageRecord_ = findStageRecord(stageName_);
  setRecord_ = findSetRecord(setName_);
  DifficultyDB::setStageRowQuery(&runningStageRow);
  setRunningStageQuery(&runningStage);
  NetTask::setStageOnlineQuery(&runningStageOnline);
  if (GameTask* game = GameTask::getInstance()) game->setStageFlag(true);
  if (ovn::COREDUMPED_INFO* crash = ovn::COREDUMPED_INFO::current.load()) {
    crash->setStageName(stageRecord_ ? stageRecord_->name : stageName_.c_str());
    crash->setPlayerCharacter(characterKind_);
  }
}

void StageSequenceBase::refreshSetRecord() { setRecord_ = findSetRecord(setName_); }

StageSequenceBase::~StageSequenceBase() {
  if (stageSequenceBaseInstance != this) return;
  if (EventManager* events = EventManager::getInstance()) events->resetStage();
  const FlowServices& services = flowServices();
  if (services.releaseStageActors) services.releaseStageActors();
  releaseBgmLayers();
  // Ended and killed, not deleted here: this destructor runs inside the
  // delete pass that walks the pause task's siblings.
  if (PauseTask* pause = PauseTask::getInstance()) pause->end();
  if (services.resetActorStage) services.resetActorStage();
  if (services.clearGadgets) services.clearGadgets();
  stageSequenceBaseInstance = nullptr;
  DifficultyDB::setStageRowQuery(nullptr);
  setRunningStageQuery(nullptr);
  NetTask::setStageOnlineQuery(nullptr);
}

void StageSequenceBase::onLaunched() {
  ProgressSequenceBase::onLaunched();
  begin();
}

std::uint32_t StageSequenceBase::getStageId() const { return stageRecord_ ? stageRecord_->id : 0; }

bool StageSequenceBase::stageHasNoIndex() const { return stageRecord_ && stageRecord_->hasNoIndex(); }

std::uint32_t StageSequenceBase::getSetNameHash() const {
  return setRecord_ ? ovn::crc32String(setRecord_->name_) : 0;
}

const StageCharaRecord& StageSequenceBase::getCharaRecord(std::int32_t charaId) const {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 ? kNoCharaRecord : charaRecords_[index];
}

std::int32_t StageSequenceBase::getCharaCostume(std::int32_t charaId) const {
  for (const CharaMapEntry& entry : charaMap_) {
    if (entry.charaId == charaId) return entry.costume;
  }
  return 0;
}

void StageSequenceBase::readCharaSkills(StageCharaRecord& chara, std::int32_t charaId,
                                        const UserSlotData& record) const {
  for (std::int32_t i = 0; i < 4; ++i) chara.skills[i] = record.abilityId(charaId, i);
}

std::int32_t StageSequenceBase::readCharaCostume(std::int32_t charaId, const UserSlotData& record) const {
  return record.heroCostume(charaId);
}

void StageSequenceBase::onApplyUserData(UserOptions& options, UserSlotData& record) {
  if (!difficultyFixed_) difficulty_ = record.difficulty();
  // Enemy strength, damage rates and drops read this row for the whole
  // stage; without a stage list the debug row of the difficulty stands in.
  setDifficultyIndex(findBattleStageRow(difficulty_, stageRecord_ ? stageRecord_->name : nullptr));
  // A stage outside the story plays at its own difficulty kind, whatever
  // the slot's: what the enemies, drops and item boxes of the game task's
  // kind then read.
  if (stageHasNoIndex()) {
    if (GameTask* game = GameTask::getInstance()) game->setDifficulty(getStageDifficultyKind(stageRecord_->id));
  }
  sideSwap_ = record.masterGender() == 0;
  charaMap_.clear();
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const std::int32_t charaId = playableCharaIdAt(i);
    readCharaSkills(charaRecords_[i], charaId, record);
    charaRecords_[i].exp = record.experience(charaId);
    charaRecords_[i].bond = record.bondPoints(charaId);
    charaMap_.push(CharaMapEntry{charaId, readCharaCostume(charaId, record)});
  }
  readUserRecord(record);
  readOptions(options);
}

bool StageSequenceBase::loadStep() {
  if (stageLoadState_ == 1 && !loadLogged_) {
    loadLogged_ = true;
    echoStep("stage: load state 1");
  }
  const std::int32_t before = stageLoadState_;
  switch (stageLoadState_) {
    case 1:
      // The sector table is asked for before the areas whose files read it.
      if (auto begin = flowServices().beginEnemyAreas) begin(setRecord_);
      setUpStage();
      stageLoadState_ = 2;
      break;
    case 2:
      if (auto finish = flowServices().finishEnemyAreas; !finish || finish()) stageLoadState_ = 3;
      break;
    case 3:
      spawnPlayer();
      stageLoadState_ = 4;
      break;
    case 4:
      // The stage's AI-driven heroes; an online match brings its own.
      if (setRecord_ && !isOnline()) {
        if (auto create = battleServices().createHeroUnits) create(*setRecord_, characterKind_, sideSwap_);
      }
      stageLoadState_ = 5;
      break;
    case 5:
      beginLoad();
      stageLoadState_ = 6;
      break;
    case 6:
      if (stepLoad()) stageLoadState_ = 7;
      break;
    case 7:
      if (areChildrenActive()) stageLoadState_ = 8;
      break;
    default:
      break;
  }
  if (stageLoadState_ != before) echoStep("stage: load state %d", static_cast<int>(stageLoadState_));
  return stageLoadState_ >= 8;
}

std::uint32_t StageSequenceBase::getStageNameId() const {
  return stageName_.empty() ? 0u : ovn::crc32String(stageName_.c_str());
}

const char* StageSequenceBase::getStageLabel() const {
  return stageRecord_ ? stageRecord_->name : stageName_.c_str();
}

void StageSequenceBase::spawnPlayer() {
  if (auto spawn = battleServices().spawnPlayer) {
    playerActorId_ = spawn(characterKind_, costume_, getCharaRecord(characterKind_), sideSwap_);
  }
  if (EventManager* events = EventManager::getInstance()) {
    events->setStageEventConfig(playerActorId_, kPlayerMobEventName, characterKind_, costume_);
    for (std::int32_t kind = 1; kind <= EventManager::kEventFlagCount; ++kind) {
      if (EventManager::isHeroCharaId(kind)) events->setEventFlag(kind, getCharaCostume(kind));
    }
  }
  if (playerActorId_ != 0) onPlayerCreated(playerActorId_);
  spawnSupports();
}

void StageSequenceBase::start() {
  startStageMusic();
  if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kLoadingMixState);
  resetStageCamera();
  if (GameTask* game = GameTask::getInstance()) game->setStageFlag(false);
  if (!hasScriptedStart()) {
    broadcastStartPositions();
    sendStartReady();
  }
  startBattle();
  battleRunning_ = true;
  stageLoadState_ = kLoadStarted;
  echoStep("stage: difficulty row %d", static_cast<int>(difficultyIndex_));
  if (stageHasNoIndex()) {
    if (const GameTask* game = GameTask::getInstance()) {
      echoStep("stage: difficulty kind %d", static_cast<int>(game->getDifficulty()));
    }
  }
  echoStep("stage: start %s", getStageLabel());
}

// A stage that defers its music, or whose set names none, starts silent.
void StageSequenceBase::startStageMusic() const {
  if (!setRecord_) return;
  if (defersStageMusic() || setRecord_->bgmFileName_[0] == '\0') {
    stopBgm(kStageMusicStopFade, 0);
  } else {
    playStageMusic();
  }
}

void StageSequenceBase::playStageMusic() const {
  if (!setRecord_ || setRecord_->bgmFileName_[0] == '\0') return;
  playStageBgm(setRecord_->bgmFileName_, setRecord_->bgmValues[0], setRecord_->bgmValues[1],
               setRecord_->bgmValues[2]);
}

void StageSequenceBase::onStageMessage(const messageData& message) {
  if (message.code == kCodeStageMusic) playStageMusic();
  handleStageMessage(message);
}

void StageSequenceBase::collectStartPositions(ovn::SimpleVector<StartPosition>& list) const {
  if (!setRecord_ || !setRecord_->hasInitTransform) return;
  StartPosition start;
  start.actorId = playerActorId_;
  start.position = ovn::math::Vector4{setRecord_->initPos[0], setRecord_->initPos[1], setRecord_->initPos[2],
                                      setRecord_->initPos[3]};
  start.direction = ovn::math::Vector4{setRecord_->initRot[0], setRecord_->initRot[1], setRecord_->initRot[2],
                                       setRecord_->initRot[3]};
  list.push(start);
}

void StageSequenceBase::broadcastStartPositions() {
  ovn::SimpleVector<StartPosition> starts;
  collectStartPositions(starts);
  for (const StartPosition& start : starts) {
    message::appendData data;
    data.intsA.push(static_cast<std::int32_t>(start.actorId));
    data.vectors.push(start.position);
    data.vectors.push(start.direction);
    message::sendMessage({kStageCategory, kCodeStartPosition, 0}, 1, false, data);
  }
  message::sendMessageData({kStageCategory, kCodeStartPositionsDone, 0}, 1, false);
}

void StageSequenceBase::sendStartReady() {
  message::sendMessageWithInt({kStageCategory, kCodeStartReady, 0}, 1, false, 1);
  onStartReady();
}

void StageSequenceBase::updateStage(float dt) {
  if (battleRunning_) updateBattle(dt);
}

void StageSequenceBase::setUpStage() {
  const StageData* data = setRecord_;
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
  // The stage's look: base set 0, which the battle shows (at once, or when
  // the loading screen's look gives way), whatever menu look came before.
  if (data->saFileName_[0] != '\0') {
    if (SceneEffectArea* look = SceneEffectArea::getInstance()) {
      D2ANowLoading* loading = D2ANowLoading::getInstance();
      if (!loading || !loading->setLookAfterLoading(0)) look->setActiveBaseIndex(0);
      look->loadStageSceneEffect(data->saFileName_, start);
    }
  }
  loadCharaEvents(*data);
}

// Every distinct kind made at the stage (the set's characters for the
// player's hero and master, and the hero) has its 3D event loaded ahead; a
// master also its "de_ch<kind>.event".
void StageSequenceBase::loadCharaEvents(const StageData& data) const {
  Event3dManager* events = Event3dManager::getInstance();
  if (!events) return;
  ovn::SimpleVector<CharaData> entries;
  data.appendCharaData(entries, characterKind_, sideSwap_);
  ovn::SimpleVector<std::int32_t> kinds;
  for (const CharaData& entry : entries) {
    if (isMadeAtStage(entry.charaListIndex_)) addDistinct(kinds, entry.charaId_);
  }
  addDistinct(kinds, characterKind_);
  for (std::int32_t kind : kinds) {
    events->acquireLoader(heroEntryName(kind, static_cast<std::uint32_t>(getCharaCostume(kind)), kAdvanceEventField),
                          kAdvanceEventKind, kAdvanceEventPrepareAtOnce, 0);
    if (!isMasterCharaId(kind)) continue;
    char name[32];
    std::snprintf(name, sizeof name, "de_ch%03d.event", static_cast<int>(kind));
    events->acquireLoader(name, kAdvanceEventKind, kAdvanceEventPrepareAtOnce, 0);
  }
}

void StageSequenceBase::resetStageCamera() {
  const FlowServices& services = flowServices();
  if (services.setAreaPointMode) services.setAreaPointMode(1 + (usesViewEye() ? 1 : 0));
}

void StageSequenceBase::begin() {
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kLoadingMixState, false);
  PauseTask::createInstance(this);
  const FlowServices& services = flowServices();
  if (services.createGadgetManager) {
    const Set* set = Set::getInstance();
    services.createGadgetManager(this, set ? set->findStageData(setName_.c_str()) : nullptr);
  }
  if (services.createEnemyManagers) services.createEnemyManagers(this);
  // The shapes the last stage lent out are free again.
  CollisionShapePool::releaseAll();
  if (addEffectCreator) addEffectCreator(this);
  began_ = true;
  announceExtraCharas();
}

// The set's extra characters (masters as the player's master) that are
// flagged are announced to the HUD's name display.
void StageSequenceBase::announceExtraCharas() const {
  if (!setRecord_) return;
  CharaAttributeList extras;
  setRecord_->appendCharaAttributes(extras, sideSwap_);
  for (std::uint64_t i = 0; i < extras.count; ++i) {
    const CharaAttributeData& entry = extras.entries[i];
    if (entry.hideNameFlag_) message::postMessageFloatLocal({kInfoCategory, kCodeExtraChara, 0}, entry.attCharaId_);
  }
}

std::uint32_t StageSequenceBase::returnButtonTextId(std::int32_t kind) {
  switch (kind) {
    case 1: return ovn::crc32Constant("SYS_MENU_2-2_button_8");
    case 2: return ovn::crc32Constant("SYS_COMMON_return_mainmenu");
    case 3: return ovn::crc32Constant("SYS_MENU_3-1_button_7");
    default: return 0;
  }
}

}  // namespace vask
