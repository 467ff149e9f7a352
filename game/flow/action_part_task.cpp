/*
 * Runs one battle from the scene's start to the write-back of the player's record. readUserRecord
 * copies the record into members, often twice: a start value and a running copy that the battle
 * changes; onFinish then settles bond, money, sortie count and rank, and writeUserRecord stores
 * them, so these have to run in that order. Stage messages steer the scene: code 10 makes
 * updateBattle wait for the end, 50 builds the result and 51 shows it. Other systems are reached
 * through the function table of battleServices(), whose entries may be null and are tested before
 * each call.
 */
#include "game/flow/action_part_task.h"

#include <algorithm>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/diag/chara_viewer_state.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/camera/dead_camera.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/difficulty_db.h"
#include "game/database/game_rule_db.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/shot_parameter_db.h"
#include "game/database/stage_data.h"
#include "game/database/stage_list.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/menu/option/option_hp_gauge_display.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/rules/mission/challenge_mission_manager.h"
#include "game/rules/mission/mission_observer.h"
#include "game/rules/mission/side_mission_handle.h"
#include "game/rules/values/message_observable.h"
#include "game/save/trophy_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {

namespace {

// Set by the constructor and cleared by the destructor of the same object; null while no battle
// scene exists.
ActionPartTask* actionPartTaskInstance = nullptr;

constexpr std::int32_t kCountCap = UserSlotData::kCountCap;
// The most that one battle can add to a stock counter, measured from stockAtStart_ and not from
// zero.
constexpr std::int32_t kStockGainCap = 999;
// Characters at or above this level are counted in bondMaxCount_ when the record is read.
constexpr std::int32_t kMaxBondLevel = 30;
// Stage results of this character are also recorded under kAdditionalStandIn.
constexpr std::int32_t kAdditionalChara = 17;
constexpr std::int32_t kAdditionalStandIn = 24;
constexpr std::int32_t kBoss701 = 701;
// Item ids 30, 31 and 32 stand for the stock counters 0, 1 and 2.
constexpr std::int32_t kFirstStockItem = 30;
constexpr std::int32_t kHardestDifficulty = 3;
constexpr std::int32_t kChallengeFlagByte = 9;
// The respawn time used when there is no GameRuleDB to look it up in.
constexpr float kRespawnWithoutRules = 30.0f;

// Request and answer codes of the category-256 answers.
constexpr std::int32_t kCodeKillCountRequest = 160025;
// The first play's first stage (the main menu's story chain of a new
// record begins with it).
constexpr std::uint32_t kFirstPlayStage = ovn::crc32Constant("st000");
constexpr std::int32_t kCodeKillCountAnswer = 160026;
constexpr std::int32_t kCodeCharaRequest = 160027;
constexpr std::int32_t kCodeCharaAnswer = 160028;
// Category 1: the HUD manager stops drawing its elements.
constexpr std::int32_t kCodeHudStop = 3;
// Category 0x800: the game-over screen is asked for (the player's last hero
// down, or a stage rule's game-over effect).
constexpr std::int32_t kCodeGameOverEffect = 220118;

// readUserRecord and writeUserRecord run one index over both tables, so different sizes would read
// or write past the shorter one.
static_assert(ItemSlotTable::kSlotCount == UserSlotData::kItemSlotCount, "the item table is copied slot by slot");

const BattleServices& services() { return battleServices(); }

// Without the service no task is made and nobody is told, so callers can't rely on the task
// existing.
void createTask(BattleTask kind, ovn::TaskBase* parent) {
  if (auto create = services().createTask) create(kind, parent);
}

void send(std::int32_t category, std::int32_t code) {
  message::sendMessageData({category, code, 0}, message::ROUTE_LOCAL, false);
}

// {category, code} with L0 [first] and L1 [second].
void sendIntValue(std::int32_t category, std::int32_t code, std::int32_t first, std::int32_t second) {
  message::postMessageIntValue({category, code, 0}, first, second, false);
}

// Takes 64 bits so that a sum of two 32-bit counts can't overflow before it is limited:
// 2,000,000,000 + 2,000,000,000 arrives whole and comes out as kCountCap. A negative sum comes out
// as 0.
std::int32_t capCount(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kCountCap));
}

// The pause menu's quit button by the stage's origin: the stage select, the
// main menu; none from the basecamp (or anywhere else).
std::uint32_t quitTextIdOf(std::int32_t origin) {
  switch (origin) {
    case 1: return ovn::crc32Constant("SYS_MENU_2-2_button_8");
    case 2: return ovn::crc32Constant("SYS_COMMON_return_mainmenu");
    default: return 0;
  }
}

// The casts are unchecked. They hold because the constructor hands kBattleStateServices to
// battleState_ together with *this, so the owner passed back is an ActionPartTask; the table must
// not be given to a state with another owner.
const ActionPartTask& ownerOf(const ovn::TaskBase& owner) { return static_cast<const ActionPartTask&>(owner); }
ActionPartTask& ownerOf(ovn::TaskBase& owner) { return static_cast<ActionPartTask&>(owner); }

// The battle state's questions, answered by the scene that owns it.
const BattleState::Services kBattleStateServices = {
    .getTeam = [](const ovn::TaskBase& owner) { return ownerOf(owner).getTeam(); },
    .getAllyMemberMask = [](const ovn::TaskBase& owner) { return ownerOf(owner).getAllyMemberMask(); },
    .getEnemyMemberMask = [](const ovn::TaskBase& owner) { return ownerOf(owner).getEnemyMemberMask(); },
    .getPlayerCamp = [](const ovn::TaskBase& owner) { return ownerOf(owner).getPlayerCamp(); },
    .getBattleTimeLimit = [](const ovn::TaskBase& owner) { return ownerOf(owner).getBattleTimeLimit(); },
    .isAreaOpen = [](const ovn::TaskBase& owner, std::int32_t areaId) { return ownerOf(owner).isAreaOpen(areaId); },
    .getStageName = [](const ovn::TaskBase& owner) -> const ovn::SimpleString& {
      return ownerOf(owner).getStageName();
    },
    .getDifficultyIndex = [](const ovn::TaskBase& owner) { return ownerOf(owner).getDifficultyIndex(); },
    .isSpecialStage = [](const ovn::TaskBase& owner) { return ownerOf(owner).isSpecialStage(); },
    .getRespawnTime = [](const ovn::TaskBase& owner, const PlayerActor* actor) {
      return ownerOf(owner).getRespawnTime(actor);
    },
    .setTimerStopped = [](ovn::TaskBase& owner, bool stopped) { ownerOf(owner).setTimerStopped(stopped); },
    .noteEnemySpawned = [](ovn::TaskBase& owner, const PlayerActor* actor) { ownerOf(owner).noteEnemySpawned(actor); },
    .startDeadCamera = [](ovn::TaskBase& owner, DeadCameraActor* actor, std::int32_t value) {
      ownerOf(owner).startDeadCamera(actor, value);
    },
    .isDeadCameraActive = [](const ovn::TaskBase& owner) { return ownerOf(owner).isDeadCameraActive(); },
    .isDeadCameraTarget = [](const ovn::TaskBase& owner, const DeadCameraActor* actor) {
      return ownerOf(owner).isDeadCameraTarget(actor);
    },
};

}  // namespace

// Without a parent there is no scene and the result is null. The string is the tag passed to the
// allocating operator new.
ActionPartTask* ActionPartTask::createInstance(ovn::TaskBase* parent, const ActionPartSequenceParam& param) {
  if (!parent) return nullptr;
  return new ("ActionPartTask") ActionPartTask(parent, param);
}

ActionPartTask* ActionPartTask::getInstance() { return actionPartTaskInstance; }

// Publishes the scene and its battle state, then creates the first child tasks and sets up the
// answers to category-256 requests. Tasks that need the launched scene wait for onLaunched.
ActionPartTask::ActionPartTask(ovn::TaskBase* parent, const StageSequenceParam& param, const char* name)
    : StageSequenceBase(parent, name, param), battleState_(*this, kBattleStateServices), answers_(kAnswerCategory) {
  // Both pointers are set before the first child is created, so that a child can already find them
  // while it is being built.
  actionPartTaskInstance = this;
  BattleState::setInstance(&battleState_);
  battleState_.setHpGaugeOption(OptionHpGaugeDisplay::isOn());
  // The character viewer gets no pause menu, which is one reason why every later use tests the
  // instance for null.
  if (!ovn::isCharaViewerOpen()) IngamePauseMenuTask::createInstance(this, quitTextIdOf(param.origin));
  // The character question can be answered from the request alone. The kill count question may
  // have to wait, so it is held until updateBattle hands over a count that passes the filter
  // below.
  answers_.setImmediateReply(kCodeCharaRequest, kCodeCharaAnswer);
  answers_.setDeferredReply(kCodeKillCountRequest, kCodeKillCountAnswer);
  // The stage rules' player condition asks with the character id in the
  // second list, where the mission scripts put their integers.
  answers_.setImmediateReplyFunction([this](const messageData& request) {
    return request.data.intsB.at(0) == getPlayerCharaId();
  });
  // A held count request is answered once the kill count handed over has
  // reached it.
  answers_.setReplyFilter([](std::uint32_t, const messageData& request, const message::appendData& info) {
    // A request for 50 kills stays held while the count handed over is 49 and is answered at 50 or
    // more, so a count that jumps past the number still answers it.
    return request.data.intsA.at(0) <= info.intsA.at(0);
  });
  createTask(BattleTask::kActionKeyhelp, this);
  challengeMissions_ = ChallengeMissionManager::create();
  createTask(BattleTask::kGetItemMessageManager, this);
}

ActionPartTask::~ActionPartTask() {
  // If another scene has registered itself in the meantime, the pointers belong to that one and
  // have to stay.
  if (actionPartTaskInstance == this) {
    actionPartTaskInstance = nullptr;
    BattleState::setInstance(nullptr);
  }
  // A slow motion or hit stop of the battle ends with it.
  if (ovn::Timer* timer = ovn::Timer::getInstance()) {
    // The timer outlives the battle, so every slow-motion and freeze field goes back to rest here;
    // otherwise the next scene would start slowed or frozen.
    timer->slowDownActive_ = false;
    timer->slowDownTimeLeft_ = -1.0f;
    timer->slowDownFloor_ = timer->defaultSlowDownFloor_;
    timer->slowDownWord0_ = 0;
    timer->slowDownWord1_ = 0;
    timer->freezeRequest_ = false;
    timer->frozen_ = false;
  }
  // The scene owns the handles that setUpSideMissions created. The loop takes each pointer by
  // reference because destroy gets the stored pointer itself.
  for (SideMissionHandle*& handle : sideMissions_) SideMissionHandle::destroy(handle);
  ChallengeMissionManager::destroy(challengeMissions_);
  delete scoreReceiver_;
  // Set only by load step 3, so a scene that ends before that step does not destroy a system it
  // never created.
  if (damageReactionCreated_) {
    if (auto destroy = services().destroyDamageReaction) destroy();
  }
}

// ---- Scene start, loading, battle start ------------------------------------------

void ActionPartTask::onLaunched() {
  StageSequenceBase::onLaunched();
  if (GameTask* game = GameTask::getInstance()) {
    // Clears what an earlier battle may have left in the game task; -1 stands for no value.
    game->setBranchValue(-1);
    game->setSpecialModeIndex(-1);
  }
  createTask(BattleTask::kPlayerInfoHud, this);
  createTask(BattleTask::kItemDropManager, this);
  createTask(BattleTask::kLockonArrow, this);
  createTask(BattleTask::kIngameHud, this);
  createTask(BattleTask::kMasterEffect, this);
  createTask(BattleTask::kCameraEffect, this);
  createTask(BattleTask::kMagicResidue, this);
  createTask(BattleTask::kWordEffect, this);
  createTask(BattleTask::kSlowEffect, this);
  ShotParameterDB::releaseOwnedTypes();
  if (!isOnline()) createTask(BattleTask::kRushManager, this);
  MissionObserver::create(this);
  if (!isOnline()) createTask(BattleTask::kGoldDropManager, this);
  createTask(BattleTask::kVaskAttackManager, this);
  createTerritory();
  if (IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance()) {
    // The ids are read once, so a support hero set after this point would not reach the menu from
    // here.
    const std::int32_t ids[2] = {battleState_.getSupportCharaId(0), battleState_.getSupportCharaId(1)};
    std::int32_t values[2] = {};
    for (std::int32_t i = 0; i < 2; ++i) {
      auto value = services().charaValue;
      // Without the service the menu is given 0 for both heroes.
      values[i] = value ? value(ids[i]) : 0;
    }
    pause->setSupportHeroes(ids, values, 2);
    // The menu never opens in a network battle.
    if (isOnline()) pause->setDisabled(true);
  }
  if (challengeMissions_) challengeMissions_->setup(getStageId(), getSetRecord());
}

// Hands the territory system everything it needs in one setup. Without a set record or the service
// no territory is made, and countAreas then has its own fallback of zero areas.
void ActionPartTask::createTerritory() {
  const StageData* set = getSetRecord();
  auto create = services().createTerritory;
  if (!set || !create) return;
  TerritorySetup setup;
  setup.parent = this;
  setup.set = set;
  setup.stageName = getStageLabel();
  setup.online = isOnline();
  // This stays false in an offline battle, so a reader has to look at online first before taking
  // false to mean that another machine is the host.
  setup.isHost = isOnline() && message::isHostOrOffline();
  setup.team = getTeam();
  setup.otherTeam = battleState_.getOtherTeam();
  setup.allyMask = getAllyMemberMask();
  setup.enemyMask = getEnemyMemberMask();
  create(setup);
}

// Starts the load sequence from its first step. The message control is made here, before any step
// has run.
void ActionPartTask::beginLoad() {
  loadStep_ = 0;
  createMessageControl();
}

void ActionPartTask::createMessageControl() {
  const StageData* set = getSetRecord();
  auto create = services().createMessageControl;
  if (!set || !create) return;
  MessageControlSetup setup;
  setup.parent = this;
  setup.stageName = getStageLabel();
  setup.set = set;
  setup.online = isOnline();
  setup.playerCharaId = getPlayerCharaId();
  auto heroName = services().heroName;
  // The name may be null, when there is no service or when the service returns none.
  setup.heroName = heroName ? heroName(getPlayerActorId()) : nullptr;
  setup.team = getTeam();
  setup.sideSwap = isSideSwapped();
  setup.charaMap = &getCharaMap();
  create(setup);
}

// Does at most one step a call and returns true once all are done, so the caller has to keep
// calling it. Steps 1, 4 and 5 can hold for many calls: for the event manager, for the damage
// reaction data and for the child tasks. Calls after the end keep returning true and do nothing.
bool ActionPartTask::stepLoad() {
  switch (loadStep_) {
    case 0: {
      // The stage's list scripts declare its events; without them a stage
      // reached straight from a menu has no event to play its victory with.
      if (EventManager* events = EventManager::getInstance()) {
        events->prepareStageOfSet(getSetRecord());
      }
      loadStep_ = 1;
      return false;
    }
    case 1: {
      EventManager* events = EventManager::getInstance();
      // Without an event manager there is nothing to wait for and the step passes.
      if (events && !events->isStageReady()) return false;
      loadStep_ = 2;
      return false;
    }
    case 2: {
      const StageData* set = getSetRecord();
      // Kept as a copy because createResult needs the name much later.
      if (set) setName_.assignCStr(set->name_);
      if (IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance()) {
        // Without a set record the menu gets 0 for the three text ids, in place of a hash of
        // nothing.
        pause->setStageTexts(stageHasNoIndex(), set ? ovn::crc32String(set->stageNameId_) : 0,
                             set ? ovn::crc32String(set->purposeTriggerId_) : 0,
                             set ? ovn::crc32String(set->defeatTriggerId_) : 0);
      }
      // Online battles have no defeat camera.
      DeadCamera::createInstance(this, isOnline());
      requestMinimapRefresh();
      loadStep_ = 3;
      return false;
    }
    case 3:
      if (auto create = services().createDamageReaction) {
        create();
        // Tells the destructor that there is something to destroy.
        damageReactionCreated_ = true;
      }
      loadStep_ = 4;
      return false;
    case 4: {
      auto loading = services().isDamageReactionLoading;
      // Parsing needs the loaded data, so this step repeats until loading is over. Without the
      // loading query the data is parsed at once.
      if (loading && loading()) return false;
      if (auto parse = services().parseDamageReaction) parse();
      loadStep_ = 5;
      return false;
    }
    case 5:
      // Child tasks created in the earlier steps, such as the defeat camera, have to be active
      // before loading counts as finished.
      if (!areChildrenActive()) return false;
      if (ItemData* items = ItemData::getInstance()) items->selectStageDrops(getStageId(), getDifficulty());
      loadStep_ = 6;
      return false;
    default:
      return true;
  }
}

// Starts the score keeping for the player's actor from the experience and bond of the character's
// record, then fills the HUD from the same record. The receiver is made even when there is no HUD
// service, since the result and the saved record depend on it.
void ActionPartTask::onPlayerCreated(std::uint32_t actorId) {
  const StageCharaRecord& record = getCharaRecord(getPlayerCharaId());
  // A repeated call replaces the receiver, and with it the scores collected so far; deleting null
  // on the first call does nothing.
  delete scoreReceiver_;
  scoreReceiver_ = new GameScoreReciever(static_cast<std::int32_t>(actorId), record.exp, record.bond);
  auto createHud = services().createPlayerHud;
  if (!createHud) return;
  PlayerHudSetup setup;
  setup.team = getTeam();
  setup.sideSwap = isSideSwapped();
  setup.charaId = getPlayerCharaId();
  setup.actorId = actorId;
  std::copy(std::begin(record.skills), std::end(record.skills), setup.skills);
  std::copy(std::begin(record.blockA), std::end(record.blockA), setup.blockA);
  std::copy(std::begin(record.blockB), std::end(record.blockB), setup.blockB);
  setup.value = record.value;
  setup.hasShared = record.hasShared;
  // The shared block is only meaningful when the record says that it has one; otherwise setup
  // keeps its own defaults.
  if (record.hasShared) std::copy(std::begin(record.shared), std::end(record.shared), setup.shared);
  createHud(this, setup);
  // Its result is not used: the call puts every element into its start
  // state.
  if (auto allReady = services().isPlayerHudAllReady) allReady();
}

// An id of -1 marks an empty support slot. The other members are spawned even when there is no
// service for supports.
void ActionPartTask::spawnSupports() {
  if (auto spawn = services().spawnSupport) {
    for (std::int32_t i = 0; i < 2; ++i) {
      const std::int32_t charaId = battleState_.getSupportCharaId(i);
      if (charaId != -1) spawn(i, charaId, getCharaRecord(charaId));
    }
  }
  spawnOtherMembers();
}

void ActionPartTask::startBattle() {
  onBattleStarted();
  // The pause menu's pages load while the battle runs, so that the pause
  // key shows them at once.
  if (IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance(); pause && !isOnline()) pause->preparePages();
  if (!isOnline()) message::sendMessageWithInt({1, 81, 0}, message::ROUTE_LOCAL, false, 3);
}

// ---- Per frame ----------------------------------------------------------------------

void ActionPartTask::trackBond() {
  if (!scoreReceiver_) return;
  const std::int32_t sample = scoreReceiver_->kizunaExp.get();
  // The first call has nothing to compare with: it only takes the starting sample, otherwise the
  // points brought into the battle would look like a gain.
  if (bondTrackCount_ == 0) {
    bondTrackCount_ = 1;
  } else if (sample != lastBondSample_) {
    TrophyTask* trophies = TrophyTask::getInstance();
    if (trophies && trophies->checkBondLevel(lastBondSample_, sample)) {
      // bondMaxCount_ is the number counted when the record was read and is not raised here. With
      // 4 characters at the top level then, the player's rise reports 5.
      trophies->checkCount32(bondMaxCount_ + 1);
    }
  }
  lastBondSample_ = sample;
}

// endState_ is 0 while the battle runs, 1 while it waits to end and 2 once the scene was told to
// finish. The frame that moves from 1 to 2 still does the work below the switch; later frames
// return from it.
void ActionPartTask::updateBattle(float dt) {
  trackBond();
  switch (endState_) {
    case 0:
      updateWhileRunning(dt);
      break;
    case 1:
      if (isReadyToEnd(dt)) {
        send(1, 11);
        // endWithFlag_ comes from the end request: set, the scene goes back; clear, it goes on to
        // the next.
        if (endWithFlag_) {
          finishBack();
        } else {
          finishToNext();
        }
        endState_ = 2;
      }
      break;
    default:
      return;
  }
  // Sends the scene time each frame until the battle has ended, for listeners that count by it.
  message::appendData clock;
  clock.floats.push(getSceneSeconds());
  message::sendMessage({2048, 220056, 0}, message::ROUTE_LOCAL, false, clock);
  // The order of the tests matters: waitsForCharaEvent sends the request for the character event
  // on its first call, so it must not be reached before the player has finished with the result.
  // Clearing resultShown_ lets message 52 go out once.
  if (resultShown_ && isResultFinished() && !waitsForCharaEvent()) {
    send(1, 52);
    resultShown_ = false;
  }
  // Side missions count time only while the stage clock runs.
  const float missionDt = isTimerStopped() ? 0.0f : dt;
  // With the clock stopped the missions are still updated, with a time step of 0, so they can
  // react without losing time.
  for (SideMissionHandle* handle : sideMissions_) handle->update(missionDt);
  // The kill count is handed over only after the receiver got something new, which is enough
  // because held requests can't be met by an unchanged count.
  if (scoreReceiver_ && scoreReceiver_->takeReceived()) {
    message::appendData kills;
    kills.intsA.push(scoreReceiver_->totalKill.get());
    answers_.answer(kCodeKillCountAnswer, kills);
  }
  if (challengeMissions_) challengeMissions_->update(missionDt);
  // Message 89 asks for this notice. It waits until the ultimate is idle, then goes out once;
  // without the service it goes out in the next update.
  if (messageControlIdleNotice_) {
    auto idle = services().isUltimateIdle;
    if (!idle || idle()) {
      message::sendMessageData({1, 90, 0}, message::hostRouting(), false);
      messageControlIdleNotice_ = false;
    }
  }
}

// ---- Messages -------------------------------------------------------------------------

void ActionPartTask::handleStageMessage(const messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case 1:
      message::sendMessageData({1, 2, 0}, message::hostRouting(), false);
      break;
    case 10:
      // Only the first request counts. A second one would otherwise change endWithFlag_ while the
      // scene is already on its way out.
      if (endState_ == 0) {
        onEndRequested();
        endState_ = 1;
        endWithFlag_ = data.bools.at(0) != 0;
        if (auto play = services().playReadyStageStartingEvents) play();
      }
      break;
    case 46: battleState_.setHaltKind(data.intsB.at(0) == 1 ? 1 : 8); break;
    case 47: battleState_.setHaltKind(3); break;
    case 48: battleState_.setHaltKind(4); break;
    case 49: battleState_.setHaltKind(0); break;
    case 50:
      // Set even if createResult has nothing to build, because writeUserRecord takes the request
      // itself as a reason to save the stage.
      resultRequested_ = true;
      createResult(data.intsB.at(0));
      break;
    case 51: showResult(); break;
    case 78:
      if (!getStageRecord()) break;
      if (stageHasNoIndex()) {
        // A stage without an index needs this message twice: the first raises the counter to 1 and
        // leaves enemy701Present_ as it is, the second reports the defeat and clears it. Other
        // stages clear it at the first message and report nothing.
        ++kind701Counter_;
        if (kind701Counter_ < 2) break;
        if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->onDefeat(getPlayerCharaId(), kBoss701);
      }
      enemy701Present_ = false;
      break;
    case 79: reportDefeat(message); break;
    case 80:
      if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->onModeCleared(data.intsA.at(0));
      break;
    case 82:
      broadcastStartPositions();
      send(1, 83);
      break;
    case 84:
      sendStartReady();
      send(1, 85);
      break;
    case 89:
      if (auto interrupt = services().interruptUltimate) interrupt();
      // The answer can't be sent yet, as the interrupted ultimate may need some frames to end;
      // updateBattle sends it.
      messageControlIdleNotice_ = true;
      break;
    case 160029:
      // Only slots 0 and 1 exist: another slot ends the message here.
      if (data.intsA.at(1) != 0 && data.intsA.at(1) != 1) return;
      showKeyhelp(message);
      break;
    case 160030:
      // The same slot rule as for showing, but here the slot is the first integer and not the
      // second.
      if (data.intsA.at(0) != 0 && data.intsA.at(0) != 1) return;
      if (auto hide = services().hideKeyhelp) hide(data.intsA.at(0));
      break;
    case 160031:
      if (challengeEnabled_ && challengeMissions_) {
        const bool noIndex = stageHasNoIndex();
        message::appendData notice;
        // The number in the notice and the argument of begin go together: 31 with 1 for a stage
        // without an index, 30 with 0 for the others.
        notice.intsB.push(noIndex ? 31 : 30);
        notice.pushBool(true);
        message::sendMessage({32, 100013, 0}, message::ROUTE_LOCAL, false, notice);
        challengeMissions_->begin(noIndex ? 1 : 0);
      }
      break;
    case 160034:
      // Tested before the flag is set, so that repeated messages write the line only once.
      if (!clearConfirmed_) echoStep("stage: clear %s", getStageLabel());
      clearConfirmed_ = true;
      break;
    case kCodeGameOverEffect:
      // The game-over screen starts once a battle, however many ask for it.
      if (!gameOverShown_) echoStep("stage: game over %s", getStageLabel());
      gameOverShown_ = true;
      break;
    case 180033: pickUpItem(data.intsB.at(0)); break;
    case 180037:
      if (auto report = services().reportCharmSkillSlots) report(getPlayerActorId());
      break;
    case 180047: {
      auto health = services().heroHealth;
      float current = 0.0f;
      float maximum = 0.0f;
      // If the hero's health can't be read, no answer is sent at all.
      if (!health || !health(getPlayerActorId(), current, maximum)) break;
      message::appendData ratio;
      // A maximum of 0 gives 0 and avoids the division; 450 of 600 gives 0.75.
      ratio.floats.push(maximum > 0.0f ? current / maximum : 0.0f);
      message::sendMessage({512, 180048, 0}, message::ROUTE_LOCAL, false, ratio);
      break;
    }
    default:
      break;
  }
  onModeMessage(message);
}

// The message gives the height as a fraction of the render target, while the horizontal place is
// the middle. On a target of 1920 by 1080 the fraction 0.25 gives the point (960, 270). Values
// outside 0 to 1 are brought to the nearer edge, and without a graphics context the point is (0,
// 0).
void ActionPartTask::showKeyhelp(const messageData& message) {
  auto show = services().showKeyhelp;
  if (!show) return;
  float width = 0.0f;
  float height = 0.0f;
  if (const ovn::GraphicsContext* context = ovn::GraphicsContext::getInstance()) {
    width = static_cast<float>(context->renderWidth_.load());
    height = static_cast<float>(context->renderHeight_.load());
  }
  const float y = std::clamp(message.data.floats.at(0), 0.0f, 1.0f);
  show(message::intToId(message.data.intsA.at(0)), width * 0.5f, height * y, message.data.intsA.at(1));
}

// Looks the defeated name id up among the placements of the stage to find the character id that
// the trophies want. The pair check comes first because it needs no set record.
void ActionPartTask::reportDefeat(const messageData& message) {
  TrophyTask* trophies = TrophyTask::getInstance();
  if (!trophies) return;
  const std::int32_t chara = message.data.intsB.at(0);
  const auto defeated = message::intToId(message.data.intsA.at(0));
  trophies->checkPair35(chara, message.data.intsA.at(1));
  const StageData* set = getSetRecord();
  if (!set) return;
  ovn::SimpleVector<CharaData> placements;
  set->appendCharaData(placements, getPlayerCharaId(), isSideSwapped());
  for (const CharaData& placement : placements) {
    // The loop goes on after a match, so each placement with this name id is reported. Placements
    // marked as copies don't count.
    if (placement.charaNameId == defeated && !placement.copyCharacterFlag_) {
      trophies->onDefeat(chara, placement.charaId_);
    }
  }
}

// Sorts an item into the result's pickups or into one of the three stock counters; other ids are
// ignored. The value 5 or 7 in the message tells the two cases apart.
void ActionPartTask::pickUpItem(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  // The player's item table holds install skills: those join the result's
  // pickups. The hero uses the other items it is handed.
  if (items && items->isInstallSkill(itemId)) {
    // Only noted here. The inventory changes when createResult adds the whole list, so a battle
    // without a result keeps none of them.
    pickedItems_.push(ItemPair{itemId, 0});
    sendIntValue(1, 73, 0, 5);
    return;
  }
  // Any id may arrive in the message: the difference is taken in 64 bits.
  const std::int64_t counter = static_cast<std::int64_t>(itemId) - kFirstStockItem;
  if (counter < 0 || counter > 2) return;
  // With 100 at the start the counter stops at 1099. The message below is sent even when the
  // counter no longer rises.
  if (stock_[counter] - stockAtStart_[counter] < kStockGainCap) ++stock_[counter];
  sendIntValue(1, 73, 0, 7);
}

// ---- Result -----------------------------------------------------------------------------

void ActionPartTask::countAreas(std::int32_t& held, std::int32_t& total) const {
  held = 0;
  total = 0;
  auto count = services().countTerritoryAreas;
  const StageData* set = getSetRecord();
  if (!count || !set) return;
  // The areas the stage leaves out of its result.
  AreaDataList records;
  set->copyAreaData(records, getTeam() != 0);
  ovn::SimpleVector<std::uint32_t> excluded;
  for (std::uint64_t i = 0; i < records.count; ++i) {
    if (records.entries[i].ignoreEvaluateResult_) excluded.push(records.entries[i].resourceId);
  }
  count(excluded, held, total);
}

// Fills the rows of the result and, in the same pass, collects the bond bonuses that onFinish adds
// later. The bonus list is emptied first, so a second run would not grant the points twice.
void ActionPartTask::buildSideMissionResults(SideMissionResultList& out) {
  bondBonuses_.clear();
  out.count = 0;
  std::int32_t levelRises = 0;
  TrophyTask* trophies = TrophyTask::getInstance();
  for (const SideMissionHandle* handle : sideMissions_) {
    const std::int32_t charaId = handle->getCharaId();
    // The player's points have already grown during the battle and are read live; those of the
    // other characters are still as the record had them.
    const std::int32_t before = charaId == getPlayerCharaId() && scoreReceiver_ ? scoreReceiver_->kizunaExp.get()
                                                                               : getCharaBondAtStart(charaId);
    const bool completed = handle->getResult() == 1;
    std::int32_t after = before;
    if (completed) {
      const std::int32_t bonus = handle->getDoubleFlag() != 0 ? 2 * kSideMissionBond : kSideMissionBond;
      bondBonuses_.push(CharaBond{charaId, bonus});
      // The row shows the total after the bonus, but nothing is stored in the character's points
      // here. With 500 points and the doubled flag, after is 500 + 2 * kSideMissionBond.
      after = capCount(static_cast<std::int64_t>(before) + bonus);
      if (trophies && trophies->checkBondLevel(before, after)) ++levelRises;
    }
    // The result shows five orders; the bond points of any further one are
    // granted all the same.
    if (out.count >= SideMissionResultList::kCapacity) continue;
    SideMissionResult& result = out.rows[out.count++];
    result.heroKind = charaId;
    result.sideMissionId = handle->getSideMissionId();
    result.success = completed ? 1 : 0;
    result.bondLevelBefore = getKizunaLevel(before);
    result.bondLevelAfter = getKizunaLevel(after);
    result.doubled = handle->getDoubleFlag() != 0 ? 1 : 0;
  }
  // All rises are reported as one total: 4 characters at the top level at the start and 2 rises
  // report 6.
  if (levelRises > 0 && trophies) trophies->checkCount32(bondMaxCount_ + levelRises);
}

// Gathers scores, gains, pickups, challenge rewards and side missions and creates the result with
// them; showResult starts it later. The scores need the receiver and keep their defaults without
// one, while the pickups enter the inventory either way.
void ActionPartTask::createResult(std::int32_t) {
  // One result a battle: a second request would add the drops again.
  if (stageResult_) return;
  StageResultScores scores;
  StageResultGains gains;
  SideMissionResultList sideMissions;
  if (scoreReceiver_) {
    scores.totalKill = scoreReceiver_->totalKill.get();
    scores.maxCombo = scoreReceiver_->maxCombo.get();
    countAreas(scores.sectorsHeld, scores.sectorsCounted);
    scores.totalDamage = scoreReceiver_->totalDamage.get();
    scores.maxHp = scoreReceiver_->maxHp.get();
    gains.level.before = getLevelFromExp(startExp_);
    gains.level.after = getLevelFromExp(scoreReceiver_->exp.get());
    gains.qp.before = moneyAtStart_;
    // The receiver holds only the money of this battle, so it is added to the amount at the start
    // and limited like money_ in onFinish.
    gains.qp.after =
        capCount(static_cast<std::int64_t>(moneyAtStart_) + static_cast<std::int64_t>(scoreReceiver_->money.get()));
    for (std::int32_t i = 0; i < 3; ++i) {
      gains.craft[i].before = stockAtStart_[i];
      gains.craft[i].after = std::min(stock_[i], UserSlotData::kStockCap);
    }
    buildSideMissionResults(sideMissions);
  }
  ovn::SimpleVector<ItemPair> sorted;
  sortPairsByKey(sorted, pickedItems_);
  InstallSkillGainList pickups;
  // The copy has to be taken before addItems, as the result shows the inventory before and after
  // the gains.
  pickups.before = inventory_;
  for (const ItemPair& pair : sorted) pickups.pairs.push(ItemSlotTable::Pair{pair.key, pair.value});
  inventory_.addItems(pickups.pairs);
  InstallSkillGainList challenges;
  // Has to follow the pickups: it takes its own copy of the inventory, which then already holds
  // them, so the two gains build on each other.
  addChallengeRewards(challenges);
  StageRewardList rewards;
  // All candidates are passed on with their kind; which of them are really granted is decided in
  // writeUserRecord.
  rewards.count = rewards_.count;
  for (std::uint32_t i = 0; i < rewards_.count; ++i) {
    rewards.entries[i] = StageReward{rewards_.entries[i].kind, rewards_.entries[i].itemId, 1};
  }
  // The master's lines: 0 those of master 301, 1 those of 302.
  const std::int32_t viewParams[2] = {masterGender_, getPlayerCharaId()};
  stageResult_ = StageResult::create(this, getPlayerCharaId(), scores, gains, pickups, challenges, sideMissions,
                                     rewards, newCostumes_, viewParams, getSceneSeconds(), setName_.c_str(),
                                     static_cast<std::int32_t>(getStageId()));
  if (TrophyTask* trophies = TrophyTask::getInstance()) {
    trophies->onStageCleared(getStageId(), bondAchievementValue_, allAreasFlag_);
  }
}

// Draws kChallengeRewardDraws items for each cleared mission and adds them to the inventory,
// sorted by id. With no mission cleared, out and the inventory stay as they are. The same id can
// be drawn more than once, and each draw is an entry of its own.
void ActionPartTask::addChallengeRewards(InstallSkillGainList& out) {
  const ItemData* items = ItemData::getInstance();
  const std::int32_t cleared = challengeMissions_ && items ? challengeMissions_->clearedCount() : 0;
  if (cleared <= 0) return;
  ovn::SimpleVector<ItemPair> drawn;
  for (std::int32_t i = 0; i < kChallengeRewardDraws * cleared; ++i) {
    // A stage without drop lists has nothing to draw.
    const std::int32_t id = items->randomRewardItem();
    if (id > 0) drawn.push(ItemPair{id, 0});
  }
  ovn::SimpleVector<ItemPair> sorted;
  sortPairsByKey(sorted, drawn);
  out.before = inventory_;
  for (const ItemPair& pair : sorted) out.pairs.push(ItemSlotTable::Pair{pair.key, pair.value});
  inventory_.addItems(out.pairs);
}

// Does nothing until createResult has run, so message 50 has to come before 51.
void ActionPartTask::showResult() {
  if (!stageResult_) return;
  const bool special = isSpecialStage();
  if (!special) {
    // The picture has to be taken before the result starts, while the battle is still on the
    // screen. Special stages go without it.
    if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->captureScreen(0);
  }
  stageResult_->start();
  // The result screen covers the battle: the HUD manager stops drawing its
  // panels and the minimap (they are drawn over the screen's layer) for the
  // rest of the scene, which ends with the result.
  send(1, kCodeHudStop);
  if (!resultShown_) echoStep("stage: result %s", getStageLabel());
  resultShown_ = true;
}

// A battle without a result counts as finished, so that nothing waits for a screen that will never
// come.
bool ActionPartTask::isResultFinished() const { return !stageResult_ || stageResult_->isFinished(); }

// Asks for the player's character event on the first call and then says whether it is still to be
// waited for. Online battles and a scene without an event manager never wait.
bool ActionPartTask::waitsForCharaEvent() {
  if (isOnline()) return false;
  EventManager* events = EventManager::getInstance();
  if (!events) return false;
  if (!charaEventAsked_) {
    charaEventAsked_ = true;
    // The counter has to be read before the message is sent. Read afterwards, a request taken at
    // once would already be counted, and the comparison below would wait for a change that had
    // happened.
    charaEventRequest_ = events->charaEventRequests();
    // The player's character event (100032 of kind 3), for the player's
    // stage event entry.
    message::appendData data;
    data.pushInt(static_cast<std::int32_t>(events->stageEventConfig().id));
    data.pushInt(EventInvoker::kCharaEventKind);
    data.intsB.push(getPlayerCharaId());
    message::sendMessage({32, EventManager::kCodePlay3dEvent, 0}, message::ROUTE_LOCAL, true, data);
  }
  // Until the manager has taken the request, then while the event plays.
  return events->charaEventRequests() == charaEventRequest_ || events->isCharaEventPlaying();
}

// ---- Scene end ---------------------------------------------------------------------------

void ActionPartTask::onFinish(std::int32_t exitCode) {
  StageSequenceBase::onFinish(exitCode);
  if (stageResult_) resultRank_ = stageResult_->getOverallRank();
  const std::int32_t player = playableCharaIndex(getPlayerCharaId());
  // This has to come before the bonuses: it replaces the player's points with the receiver's,
  // which don't contain the side mission bonus, and would wipe out a bonus already added.
  if (scoreReceiver_ && player >= 0) bondByPlayable_[player] = scoreReceiver_->kizunaExp.get();
  for (const CharaBond& bonus : bondBonuses_) {
    const std::int32_t index = playableCharaIndex(bonus.charaId);
    // A bonus for a character outside the playable list has no index and is dropped.
    if (index >= 0) bondByPlayable_[index] = capCount(static_cast<std::int64_t>(bondByPlayable_[index]) + bonus.points);
  }
  sortieCount_ = capCount(static_cast<std::int64_t>(sortieCount_) + 1);
  if (scoreReceiver_) money_ = capCount(static_cast<std::int64_t>(money_) + scoreReceiver_->money.get());
}

// ---- User record -------------------------------------------------------------------------

void ActionPartTask::readUserRecord(UserSlotData& record) {
  if (auto read = services().readCharaValues) read(record);
  // The costumes and bond levels the heroes and other characters are made
  // with follow the record as it is now.
  if (ActorManager* actors = ActorManager::getInstance()) actors->loadCharaSettings(record);
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) bondByPlayable_[i] = record.bondPoints(playableCharaIdAt(i));
  // The offline game and online play keep item tables of their own.
  const UserSlotData::ItemTable& items = record.itemSlotTable(isOnline() ? 1 : 0);
  // Copied slot by slot with the serial counter, since writeUserRecord puts the whole table back
  // in place of the old one.
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const UserSlotData::ItemSlot& item = items.entries[i];
    inventory_.entries[i] = ItemSlotTable::Entry{item.id, item.level, item.serial, item.flags};
  }
  inventory_.setSerialCounter(items.serialCounter);
  // A value below 0 means not yet read. A later read in the same scene keeps the first one, so the
  // result still shows the level from the start.
  if (startExp_ < 0) startExp_ = record.experience(getPlayerCharaId());
  charaBond_.clear();
  // Counted anew on each read, over all valid characters and not only the playable ones.
  bondMaxCount_ = 0;
  for (std::int32_t row = 0; row < charaIdCount(); ++row) {
    const std::int32_t id = charaIdAt(row);
    if (!isValidCharaId(id)) continue;
    const std::int32_t points = record.bondPoints(id);
    charaBond_.push(CharaBond{id, points});
    if (getKizunaLevel(points) >= kMaxBondLevel) ++bondMaxCount_;
  }
  bondAchievementValue_ = -1;
  TrophyTask* trophies = TrophyTask::getInstance();
  if (getStageRecord() && trophies) {
    // Counted only if the stage has no entry in the record yet; in all other cases the value stays
    // -1.
    if (stageHasNoIndex() && !record.hasStageRecord(getStageId())) {
      bondAchievementValue_ = trophies->countClearedExtraStages(record);
    }
    if (getDifficulty() == kHardestDifficulty) allAreasFlag_ = trophies->otherMainStagesAtVHard(getStageId(), record);
  }
  collectRewards(record);
  collectNewCostumes(record);
  masterGender_ = record.masterGender();
  moneyAtStart_ = record.money();
  for (std::int32_t i = 0; i < 3; ++i) stockAtStart_[i] = stock_[i] = record.stockCounter(i);
  if (IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance()) {
    // The menu gets the hero selected in the record, with that hero's experience, which need not
    // be the player's character of this stage.
    const std::int32_t hero = record.selectedHeroId();
    pause->setHero(hero, getLevelFromExp(record.experience(hero)));
    pause->setUserData(record);
    // The recommended level of the stage's difficulty-table row, as the
    // briefing and the difficulty dialog show it.
    const StageRecord* stage = getStageRecord();
    pause->setDifficulty(getDifficulty(),
                         stage ? getBattleStageLevel(findBattleStageRow(getDifficulty(), stage->name)) : 0);
  }
  challengeEnabled_ = record.flagAt(kChallengeFlagByte) != 0;
  sortieCount_ = record.sortieCount(getPlayerCharaId());
  money_ = record.money();
  readModeRecord(record);
}

void ActionPartTask::readOptions(UserOptions& options) {
  for (std::int32_t i = 0; i < 3; ++i) gameOptions_[i] = options.gameOptions[i];
}

// Lists the dresses that this stage can grant at this difficulty. Left out are unlisted ones,
// those tied to a bond level and those whose two item flags are both set; with one flag set the
// dress still comes in, and writeUserRecord checks the groups one by one.
void ActionPartTask::collectRewards(const UserSlotData& record) {
  rewards_.count = 0;
  const ItemData* items = ItemData::getInstance();
  if (!items) return;
  const std::uint32_t stageId = getStageId();
  const std::int32_t difficulty = getDifficulty();
  const ovn::SimpleVector<DressRecord>& dresses = items->dresses();
  for (std::uint32_t index = 0; index < dresses.count(); ++index) {
    const DressRecord& dress = dresses[index];
    // The record's item flags are indexed by the place in the dress list, not by the dress id.
    const auto flagIndex = static_cast<std::int32_t>(index);
    if (dress.unlisted || dress.kizunaLevel > 0) continue;
    if (record.itemFlag(flagIndex, 0) && record.itemFlag(flagIndex, 1)) continue;
    for (const DressStageValues& entry : dress.stageValues) {
      // The test for a negative difficulty has to stand before the cast, which would turn -1 into
      // a huge number. An entry may hold fewer values than there are difficulties, so both limits
      // are checked.
      if (entry.stageNameId != stageId || difficulty < 0 || static_cast<std::uint64_t>(difficulty) >= entry.count ||
          difficulty >= 4) {
        continue;
      }
      const std::uint8_t flags = entry.values[difficulty];
      for (std::int32_t bit = 0; bit < 4; ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        // The list holds eight; further candidates are not kept.
        if (rewards_.count >= static_cast<std::uint32_t>(kMaxRewards)) return;
        Reward& reward = rewards_.entries[rewards_.count++];
        // Bits 0 and 1 give kind 0, bits 2 and 3 give kind 1, and the odd bit of each pair means
        // the second group. Flags of 6 (bits 1 and 2) give two rewards: kind 0 of the second group
        // and kind 1 of the first.
        reward.kind = bit >> 1;
        reward.itemId = dress.id;
        reward.secondGroup = (bit & 1) != 0;
      }
    }
  }
}

// Lists the costumes that this stage unlocks and the record doesn't have yet, in the order of the
// character rows. Without a costume manager or a stage record the list is empty.
void ActionPartTask::collectNewCostumes(const UserSlotData& record) {
  newCostumes_.count = 0;
  const CostumeManager* costumes = CostumeManager::getInstance();
  const StageRecord* stage = getStageRecord();
  if (!costumes || !stage) return;
  for (std::int32_t row = 0; row < charaIdCount(); ++row) {
    const std::int32_t charaId = charaIdAt(row);
    if (!isValidCharaId(charaId)) continue;
    for (std::uint32_t i = 0; i < costumes->getCostumeCount(); ++i) {
      const std::uint32_t id = costumes->getCostumeIdAt(static_cast<std::int32_t>(i));
      if (costumes->getCostumeCharaId(id) != charaId) continue;
      if (!costumes->matchesUnlock(id, CostumeManager::kUnlockStage, stage->name)) continue;
      if (record.heroItemFlag(charaId, id)) continue;
      // The list holds sixteen.
      if (newCostumes_.count >= static_cast<std::uint32_t>(kMaxNewCostumes)) return;
      newCostumes_.ids[newCostumes_.count++] = id;
    }
  }
}

// Stores the battle in blocks with conditions of their own. Stage result, stock and items need a
// battle that ended without the flag and with a result or a clear; rewards need a result;
// experience, bond and money need only the receiver. A retired battle therefore still keeps its
// experience and money but loses its items.
void ActionPartTask::writeUserRecord(UserSlotData& record) {
  const std::int32_t player = getPlayerCharaId();
  if (!endWithFlag_ && (resultRequested_ || clearConfirmed_)) {
    if (!isOnline() && getStageRecord()) {
      // A stage saved without a rank (no result) keeps the lowest, C.
      const std::int32_t rank = resultRank_ < 0 ? StageResult::kRankC : resultRank_;
      record.recordStageResult(getStageId(), player, getDifficulty(), rank);
      if (player == kAdditionalChara) record.recordStageResult(getStageId(), kAdditionalStandIn, getDifficulty(), rank);
      // The first play's first stage, once cleared, opens the stage select.
      if (clearConfirmed_ && getStageId() == kFirstPlayStage) record.setFlagAt(UserSlotData::kFlagFirstStageDone, 1);
    }
    // These are totals and not gains, so writing them twice does no harm.
    for (std::int32_t i = 0; i < 3; ++i) record.setStockCounter(i, stock_[i]);
    UserSlotData::ItemTable& items = record.itemSlotTable(isOnline() ? 1 : 0);
    for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
      const ItemSlotTable::Entry& entry = inventory_.entries[i];
      items.entries[i] = UserSlotData::ItemSlot{entry.id, entry.level, entry.serial, entry.flags};
    }
    items.serialCounter = inventory_.serialCounter();
  }
  if (stageResult_) {
    const ItemData* itemData = ItemData::getInstance();
    for (std::uint32_t i = 0; i < rewards_.count; ++i) {
      const Reward& reward = rewards_.entries[i];
      // Kind 0 is granted with any rank, kind 1 only with the rank kRankEx; any other kind is
      // passed over.
      if (reward.kind != 0 && !(reward.kind == 1 && stageResult_->getOverallRank() == StageResult::kRankEx)) continue;
      const std::int32_t index = itemData ? itemData->getDressIndex(reward.itemId) : -1;
      const std::int32_t group = reward.secondGroup ? 1 : 0;
      // The flag is set right after this test, so a dress listed twice for one group is granted
      // and announced once.
      if (index < 0 || record.itemFlag(index, group)) continue;
      record.setItemFlag(index, group);
      sendIntValue(2048, 220117, message::idToInt(ovn::crc32String("SYS_UNLOCK_043")), 0);
    }
    const CostumeManager* costumes = CostumeManager::getInstance();
    for (std::uint64_t i = 0; i < newCostumes_.count; ++i) {
      const std::uint32_t id = newCostumes_.ids[i];
      // New costumes are only announced by message, with the costume id and its character; their
      // flags in the record are not set here.
      sendIntValue(1, 67, message::idToInt(id), costumes ? costumes->getCostumeCharaId(id) : -1);
    }
  }
  if (scoreReceiver_) {
    record.setExperience(player, scoreReceiver_->exp.get());
    for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
      const std::int32_t id = playableCharaIdAt(i);
      // Points are only ever raised: a lower value than the record's is ignored, so bond gained
      // elsewhere in the meantime is not lost.
      if (bondByPlayable_[i] >= record.bondPoints(id)) record.setBondPoints(id, bondByPlayable_[i]);
    }
    record.setMoney(money_);
    writeModeRecord(record);
  }
  // Only offline stages that have an index are remembered as the last one.
  if (getStageRecord() && !stageHasNoIndex() && !isOnline()) record.setLastStageIds(getStageId());
}

void ActionPartTask::writeModeRecord(UserSlotData& record) { record.setSortieCount(getPlayerCharaId(), sortieCount_); }

// Creates and starts one handle for each entry and lists it in the pause menu with the bond points
// from the start. It uses charaBond_, so the record has to be read first; otherwise the menu gets
// 0. The two support heroes come from the same data.
void ActionPartTask::setUpSideMissions(SequenceVaskData& data) {
  IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  for (const SequenceVaskData::Entry& entry : data.entries) {
    char nameKey[40];
    ovn::TextDatabaseSystem::formatCharaNameKey(entry.first, nameKey, sizeof nameKey);
    SideMissionHandle* handle =
        SideMissionHandle::create(message::idToInt(ovn::crc32String(nameKey)), getStageId(),
                                  getSetNameHash(), entry.second, entry.first, entry.flag ? 1 : 0);
    handle->setup();
    handle->start();
    sideMissions_.push(handle);
    if (pause) pause->addSideMission(entry.second, entry.first, entry.flag, getCharaBondAtStart(entry.first));
  }
  battleState_.setSupportCharaId(0, data.value(0));
  battleState_.setSupportCharaId(1, data.value(1));
}

// ---- Queries ------------------------------------------------------------------------------

std::int32_t ActionPartTask::getUltimateCharaId(std::int32_t index) const {
  const PlayerActor* actor = battleState_.getUltimateActor(index);
  auto charaId = services().actorCharaId;
  return actor && charaId ? charaId(actor) : -1;
}

// A defeat moves the camera only while the battle state has armed it, so ordinary defeats pass
// without effect.
void ActionPartTask::startDeadCamera(DeadCameraActor* actor, std::int32_t value) {
  DeadCamera* camera = DeadCamera::getInstance();
  if (battleState_.isDeadCameraArmed() && camera) camera->onCharacterDefeated(actor, value, false);
}

bool ActionPartTask::isDeadCameraActive() const {
  const DeadCamera* camera = DeadCamera::getInstance();
  return camera && camera->isRunning();
}

bool ActionPartTask::isDeadCameraTarget(const DeadCameraActor* actor) const {
  const DeadCamera* camera = DeadCamera::getInstance();
  return camera && camera->isFraming(actor);
}

bool ActionPartTask::isDeadCameraUnitActive() const {
  const DeadCamera* camera = DeadCamera::getInstance();
  return camera && camera->isInControl();
}

void ActionPartTask::requestMinimapRefresh() {
  if (auto refresh = services().requestMinimapRefresh) refresh();
}

// Sets the flag before finishing, so that writeUserRecord leaves out the stage result, the stock
// and the items.
void ActionPartTask::retire() {
  endWithFlag_ = true;
  finishBack();
}

void ActionPartTask::noteEnemySpawned(const PlayerActor* actor) {
  auto charaId = services().actorCharaId;
  if (actor && charaId && charaId(actor) == kBoss701) enemy701Present_ = true;
}

// Takes the first step of the group whose threshold is at least the hero's level, so the
// thresholds have to rise along the group. With thresholds 10, 20 and 30, level 15 gets the value
// of 20, level 20 the same, and level 45 that of the last step. An unknown level counts as 0, and
// a group without steps gives 0.
float ActionPartTask::getRespawnTime(const PlayerActor* actor) const {
  auto heroLevel = services().heroLevel;
  const std::int32_t heroLevelByte = actor && heroLevel ? heroLevel(actor) : -1;
  const std::int32_t level = heroLevelByte < 0 ? 0 : heroLevelByte;
  const GameRuleDB* rules = GameRuleDB::getInstance();
  if (!rules) return kRespawnWithoutRules;
  const std::int32_t row = getRespawnRow();
  const std::int32_t size = rules->groupSize(row);
  const GroupStep* last = nullptr;
  for (std::int32_t i = 0; i < size; ++i) {
    const GroupStep* step = rules->groupStepAt(row, i);
    if (!step) continue;
    if (step->threshold >= level) return step->value;
    last = step;
  }
  return last ? last->value : 0.0f;
}

bool ActionPartTask::isLocalPlayer(const PlayerActor* actor) const {
  const GameTask* game = GameTask::getInstance();
  return actor && game && game->isPlayer(actor);
}

bool ActionPartTask::isSpecialStage() const {
  if (!getSetRecord()) return false;
  const std::uint32_t id = getSetNameHash();
  return id == ovn::crc32Constant("st025") || id == ovn::crc32Constant("st026");
}

// The gain in this battle; an index outside 0 to 2 gives 0.
std::int32_t ActionPartTask::getStockGained(std::int32_t index) const {
  return index >= 0 && index < 3 ? stock_[index] - stockAtStart_[index] : 0;
}

// Returns 0 for a character that is not in the list, which is also the case before the record has
// been read.
std::int32_t ActionPartTask::getCharaBondAtStart(std::int32_t charaId) const {
  for (const CharaBond& entry : charaBond_) {
    if (entry.charaId == charaId) return entry.points;
  }
  return 0;
}

std::int32_t ActionPartTask::bondByPlayable(std::int32_t index) const {
  return index >= 0 && index < kPlayableCharaCount ? bondByPlayable_[index] : 0;
}

// The sort is stable, so pairs with equal keys keep the order in which they were picked up or
// drawn. The source list stays unchanged.
void ActionPartTask::sortPairsByKey(ovn::SimpleVector<ItemPair>& out, const ovn::SimpleVector<ItemPair>& pairs) {
  out = pairs;
  std::stable_sort(out.begin(), out.end(), [](const ItemPair& a, const ItemPair& b) { return a.key < b.key; });
}

}  // namespace vask
