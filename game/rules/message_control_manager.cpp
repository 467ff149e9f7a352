/*
 * Builds the task tree that carries a battle stage's rules and passes a few messages into it. The
 * constructor works top down: the channel arbiter, the built-in works for online or offline play,
 * the event-stack works, the information parent, and last the mission-script host, which hangs
 * under that parent and is then given its roster and area sides. After that, control arrives from
 * two directions: the task tree polls for readiness, and the subscription turns incoming codes
 * into item commands or pause-flag changes. The static helpers go through the one instance and
 * tolerate its absence.
 */
#include "game/rules/message_control_manager.h"

#include "engine/core/name_id.h"
#include "game/database/stage_list.h"
#include "game/rules/capture_point_game.h"
#include "game/rules/event_stack_works.h"
#include "game/rules/item_relay_commands.h"
#include "game/rules/magic_base_system.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_work.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/other_information.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/rules/ultimate_control.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

// The constructor sets this before it builds any child, create() stores the same pointer again,
// and the destructor clears it.
MessageControlManager* messageControlManagerInstance = nullptr;

// An area's initial state as the script host's side: 1, 2 or -1.
std::int32_t scriptUnitState(std::int32_t state) { return state == 1 || state == 2 ? state : -1; }

}  // namespace

// Both kinds of work take this task as their parent. The manager passes a local of its own
// constructor as info, so a work must not keep a reference to it beyond construction.
MessageControlParent::MessageControlParent(ovn::TaskBase* manager, const StageCharaInfo& info, std::int32_t team,
                                           bool online)
    : TaskBase(manager, "MessageControlParent", 0, 0) {
  new ("MessageControlTerritoryAreaBlowWork") MessageControlTerritoryAreaBlowWork(this);
  createInformationWorks(this, info, team, online);
}

MessageControlManager* MessageControlManager::create(ovn::TaskBase* parent, const char* stageName,
                                                     const StageData* set, bool online, std::int32_t playerCharaId,
                                                     const char* heroName, std::int32_t team, bool sideSwap,
                                                     const CharaMap* charaMap) {
  // A second call while an instance lives ignores all its arguments, even a different stage or
  // set, and returns the existing manager. A new stage therefore gets its own rules only after the
  // old manager is destroyed.
  if (!messageControlManagerInstance && parent) {
    messageControlManagerInstance = new ("MessageControlManager")
        MessageControlManager(parent, stageName, set, online, playerCharaId, heroName, team, sideSwap, charaMap);
  }
  return messageControlManagerInstance;
}

MessageControlManager* MessageControlManager::getInstance() { return messageControlManagerInstance; }

MessageControlManager::MessageControlManager(ovn::TaskBase* parent, const char* stageName, const StageData* set,
                                             bool online, std::int32_t playerCharaId, const char* heroName,
                                             std::int32_t team, bool sideSwap, const CharaMap* charaMap)
    : TaskBase(parent, "MessageControlManager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  // Set ahead of the children, so code that runs in their constructors already finds the manager
  // through getInstance().
  messageControlManagerInstance = this;
  // Must precede the script host, whose constructor enables its mission channel through
  // ModuleMutexManager.
  ModuleMutexManager::create(this);
  // Offline, itemBoxWork_ and dropItemWork_ stay null, which is why onMessage() tests them before
  // adding a command.
  if (online) {
    createOnlineWorks(stageName);
  } else {
    ultimateWork_ = new ("MessageControlSingletonWork<MessageControlUltimate>") MessageControlSingletonWork(
        this, "MessageControlUltimateWork", ultimate::kCategory, ultimate::kRequest,
        new ("MessageControlClass") MessageControlUltimate(0));
  }
  // Without a set record the event-stack works get 0 in place of the hashed set name.
  createEventStackWorks(this, set ? ovn::crc32String(set->name_) : 0, online, team, charaMap);
  // The two lists receive the same characters but serve different readers: listA, with the areas,
  // feeds the information works, while listB becomes the start of the script host's roster.
  // Without a set both stay empty.
  StageCharaInfo listA;  // the characters and the areas
  ovn::SimpleVector<CharaData> listB;
  if (set) {
    set->appendCharaData(listA.charas, playerCharaId, sideSwap);
    set->copyAreaData(listA.areas, false);
    set->appendCharaData(listB, playerCharaId, sideSwap);
  }
  // Created even without a set or script, because query() and onMessage() use parent_ without a
  // null test.
  parent_ = new ("MessageControlParent") MessageControlParent(this, listA, team, online);
  if (set && set->scriptFileName[0] != '\0') {
    const StageList* stages = StageList::getInstance();
    // Handed to the host as challengeMissionsDisabled. It is false when the stage list or the
    // stage name is absent.
    const bool noIndex = stages && stageName && stages->hasNoIndexByName(stageName);
    // The host's stage table: each playable character's costume by kind.
    MessageControlScriptManager::StageTable stageTable;
    if (charaMap) {
      // emplace() keeps the first entry of a repeated key: with (5, 1) followed by (5, 2),
      // character 5 keeps costume 1. Without a map the table is empty and the host's lookups give
      // 0.
      for (const CharaMapEntry& entry : *charaMap) stageTable.emplace(entry.charaId, entry.costume);
    }
    // The scene's side-swap flag (the record's master gender 0) is the
    // host's base-text-only flag: the "_f" texts are for the other master.
    MessageControlScriptManager* host = MessageControlScriptManager::createInstance(
        parent_, set->scriptFileName, heroName, playerCharaId, sideSwap, noIndex, stageTable);
    if (host) {
      // Event characters go behind the stage's own. The host's lookups stop at the first match, so
      // a stage character wins over an event character with the same name id.
      ovn::SimpleVector<CharaData> roster = listB;
      ovn::SimpleVector<CharaData> summoned;
      set->appendEventCharaData(summoned);
      for (const CharaData& entry : summoned) roster.push(entry);
      host->setCharaRoster(roster);
      for (std::uint32_t i = 0; i < StageData::kMaxUnitStates; ++i) {
        const UnitStateData* unit = set->unitStateAt(i);
        // Empty slots and state 0 add no entry. Another state such as 3 is still added, with side
        // -1, and the host's search for that area then ends at this entry.
        if (unit && unit->state_ != 0) {
          host->addAreaSide(static_cast<std::int32_t>(unit->unitId_), scriptUnitState(unit->state_));
        }
      }
    }
  }
}

namespace {

// The game-rule key of the battle's capture points: the stage name the
// battle scene was started with (an online room names its rule stage, which
// the stage list need not hold); the stage record's name without a scene.
std::uint32_t capturePointKey(const BattleState* scene, const char* stageName) {
  // An empty scene name counts as no name and falls through to stageName; with neither, the key is
  // 0.
  if (scene && !scene->getStageName().empty()) return ovn::crc32String(scene->getStageName().c_str());
  return stageName ? ovn::crc32String(stageName) : 0;
}

}  // namespace

void MessageControlManager::createOnlineWorks(const char* stageName) {
  // May be null. The time limit below then becomes 0 and the capture-point key comes from
  // stageName.
  const BattleState* scene = BattleState::getInstance();
  ultimateWork_ = new ("MessageControlSingletonWork<MessageControlUltimateBattle>") MessageControlSingletonWork(
      this, "MessageControlUltimateWork", ultimate::kCategory, ultimate::kRequest,
      new ("MessageControlClass") MessageControlUltimateBattle());
  new ("MessageControlSingletonWork<MessageControlCapturePointGame>") MessageControlSingletonWork(
      this, "MessageControlCapturePointGame", 1, capture_point::kGameStart,
      new ("MessageControlClass") MessageControlCapturePointGame(scene ? scene->getBattleTimeLimit() : 0));
  new ("MessageControlSingletonWork<MessageControlStartMagicBaseSystem>") MessageControlSingletonWork(
      this, "MessageControlStartMagicBaseSystem", 1, magic_base::kWaveStart,
      new ("MessageControlClass") MessageControlStartMagicBaseSystem());
  new ("MessageControlSingletonWork<MessageControlStartCapturePoint>") MessageControlSingletonWork(
      this, "MessageControlStartCapturePoint", 4, capture_point::kRequest,
      new ("MessageControlClass") MessageControlStartCapturePoint(capturePointKey(scene, stageName)));
  // This work and the next are kept in members because onMessage() gives them a new command for
  // each new item.
  itemBoxWork_ = new ("MessageControlDestoryItemBox") MessageControlMultiCommandWork(
      this, "MessageControlDestoryItemBox", MessageControlDestoryItemBoxCommand::kCategory,
      MessageControlDestoryItemBoxCommand::kRequest);
  dropItemWork_ = new ("MessageControlGetDropItem") MessageControlMultiCommandWork(
      this, "MessageControlGetDropItem", MessageControlGetDropItemCommand::kCategory,
      MessageControlGetDropItemCommand::kRequest);
  // One row per queued relay: tag labels the allocation, name is the work's own name, and code and
  // reply are the request it takes and the answer it gives.
  struct Relay {
    const char* tag;
    const char* name;
    std::int32_t category;
    std::int32_t code;
    std::int32_t reply;
    ControlCommandBase* command;
  };
  // Building the table allocates all four commands before the first relay work exists; the loop
  // below then hands each command to its work.
  const Relay relays[] = {
      {"MessageControlSingletonWork<MessageControlStartMagicBase>", "MessageControlStartMagicBase", 4,
       magic_base::kStart, magic_base::kStartReply, new ("MessageControlClass") MessageControlStartMagicBase()},
      {"MessageControlSingletonWork<MessageControlReportMagicBaseFall>", "MessageControlReportMagicBaseFall", 4,
       magic_base::kFall, magic_base::kFallReply, new ("MessageControlClass") MessageControlReportMagicBaseFall()},
      {"MessageControlSingletonWork<MessageControlStopMagicBase>", "MessageControlStopMagicBase", 4, magic_base::kStop,
       magic_base::kStopReply, new ("MessageControlClass") MessageControlStopMagicBase()},
      {"MessageControlSingletonWork<MessageControlBattleLog>", "MessageControlBattleLog", 1,
       item_relay::kBattleLogRequest, item_relay::kBattleLogReply, new ("MessageControlClass") MessageControlBattleLog()},
  };
  for (const Relay& relay : relays) {
    auto* work = new (relay.tag) MessageControlQueuedSingletonWork(this, relay.name, relay.category, relay.code,
                                                                   relay.command);
    // The reply code is set separately after construction. For example, the start relay takes
    // 40032 and answers with 40033, and the stop relay pairs 40036 with 40037.
    work->setReplyCode(relay.reply);
  }
}

MessageControlManager::~MessageControlManager() {
  // The comparison keeps the destruction of one manager from clearing a pointer that belongs to
  // another.
  if (messageControlManagerInstance == this) messageControlManagerInstance = nullptr;
}

bool MessageControlManager::query() {
  if (!areChildrenActive()) return false;
  // The flag is set on the first ready pass alone. Without readyNoted_, a later query would set it
  // again after a clock-run message had cleared it, and the parent would fall back into the pause
  // request.
  if (!readyNoted_) {
    readyNoted_ = true;
    parent_->setFlags(kFlagPauseRequest);
  }
  return true;
}

void MessageControlManager::interruptUltimate() {
  // Harmless to call at any time: without a manager or an ultimate work there is nothing to stop.
  if (!messageControlManagerInstance || !messageControlManagerInstance->ultimateWork_) return;
  messageControlManagerInstance->ultimateWork_->deactivate();
  messageControlManagerInstance->ultimateWork_->interruptCommands();
}

bool MessageControlManager::isUltimateIdle() {
  // A missing manager or work counts as idle, so code that waits for the ultimate to end is not
  // held up by its absence.
  return !messageControlManagerInstance || !messageControlManagerInstance->ultimateWork_ ||
         !messageControlManagerInstance->ultimateWork_->isAnyCommandRunning();
}

void MessageControlManager::playReadyStageStartingEvents() {
  if (!messageControlManagerInstance) return;
  // The host is a separate singleton and is absent on stages whose set names no script, hence its
  // own test.
  if (MessageControlScriptManager* host = MessageControlScriptManager::getInstance()) {
    host->playReadyStageStartingEvents();
  }
}

void MessageControlManager::onMessage(const message::messageData& message) {
  // The switch looks at the code and not at the category, so codes the mask lets through without a
  // case here are dropped.
  switch (message.code) {
    case kCodeNewItem: {
      const std::int32_t itemId = message.data.intsA.at(0);
      if (itemBoxWork_) itemBoxWork_->addCommand(new ("MessageControlClass") MessageControlDestoryItemBoxCommand(itemId));
      if (dropItemWork_) dropItemWork_->addCommand(new ("MessageControlClass") MessageControlGetDropItemCommand(itemId));
      break;
    }
    // The flag goes on the parent of the information works and the script host, not on the
    // manager, whose direct children include the ultimate. It is the same flag query() sets at
    // readiness, so either of the two codes below also ends that first pause request.
    case kCodeClockStop:
      parent_->setFlags(kFlagPauseRequest);
      break;
    case kCodeClockRun:
    case kCodeStartPositionsDone:
      parent_->clearFlags(kFlagPauseRequest);
      break;
    default:
      break;
  }
}

}  // namespace vask
