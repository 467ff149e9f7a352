#include "game/event/runtime/event_manager.h"

#include <cstdio>

#include "engine/app/message/message_data.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_data.h"
#include "game/database/stage_data.h"
#include "game/event/command/event_command_registration.h"
#include "game/event/command/event_command_system.h"
#include "game/event/event2d/event2d_backlog.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/service/event_config_file.h"
#include "game/event/service/event_input_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/subtask/event_effect.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_render.h"
#include "game/event/subtask/event_system.h"
#include "game/event/subtask/event_sub_task.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/view/d2a_seamless_message.h"
#include "game/event/view/d2a_theater_effect.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/event/view/d2a_togaki_message.h"
#include "game/net/net_task.h"
#include "game/sound/sound_stream.h"
#include "game/ui/menu_input.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {
EventManager* managerInstance = nullptr;
}  // namespace

EventManager* EventManager::createInstance(ovn::TaskBase* parent) {
  if (!managerInstance && parent) managerInstance = new ("EventManager::instance__") EventManager(parent);
  return managerInstance;
}

EventManager* EventManager::getInstance() { return managerInstance; }

EventManager::EventManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "EventManager", 0, 0),
      subscription_(0x21, [this](const message::messageData& message) { onMessage(message); }) {
  EventInvoker::createInstance();
  registerEventCommands();
  D2AMessageSelection::createInstance(this);
  Event2DTutorial::createInstance(this);
  // The backlog starts suspended until it is made available; its dialog
  // loads meanwhile (stepped by the backlog switch).
  backlog_ = new ("Event2dMessageBackLog") Event2dMessageBackLog(this);
  if (backlog_) backlog_->suspend();
  characterList_ = new ("EventConfigCharacterList") EventConfigCharacterList();
  replaceTextIdList_ = new ("EventConfigReplaceTextIdList") EventConfigReplaceTextIdList();
  if (characterList_) characterList_->requestLoad();
  if (replaceTextIdList_) replaceTextIdList_->requestLoad();
  inputManager_ = new ("EventInputManager") EventInputManager(this);
  EventResourceStore::createInstance();
  EventEncounterManager::createInstance();
}

bool EventManager::areConfigListsLoading() const {
  return (characterList_ && characterList_->loadState() == EventConfigFile::kLoading) ||
         (replaceTextIdList_ && replaceTextIdList_->loadState() == EventConfigFile::kLoading);
}

const EventConfigCharacter* EventManager::findCharaConfig(std::int32_t charaId, std::int32_t modelPattern,
                                                          std::int32_t configPattern) const {
  return characterList_ ? characterList_->find(charaId, modelPattern, configPattern) : nullptr;
}

void EventManager::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  if (message.code == kCodeTalkStart) {
    const std::int32_t chara = data.intsB.at(0);
    const std::int32_t value = data.intsB.at(1);
    const auto nameId = static_cast<std::uint32_t>(data.intsB.at(2));
    const std::uint8_t flag = data.bools.at(0);
    if (Event3dManager* events = Event3dManager::getInstance()) events->setCharaSwitch(chara, flag != 0, value);
    if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->notifyTalkStart(chara, flag, value, nameId);
    return;
  }
  if (message.code == kCodeTalkEnd) {
    if (Event3dManager* events = Event3dManager::getInstance()) events->resetCharaSwitches();
    if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->notifyTalkEnd();
    return;
  }
  if (message.code != kCodePlay3dEvent) return;
  const std::int32_t chara = data.intsB.at(0);
  const std::int32_t key = data.intsA.at(0);
  const std::int32_t kind = data.intsA.at(1);
  const std::int32_t extra = data.intsA.at(2);
  const std::int32_t eventId = data.intsA.at(3);
  const char* stageName = getStageEventName(static_cast<std::uint32_t>(key));
  const std::uint32_t nameId = stageName ? ovn::crc32String(stageName) : 0;
  ovn::SimpleString name;
  switch (kind) {
    case 0:
    case 1: {
      const char* file =
          heroEntryName(chara, static_cast<std::uint32_t>(getStageEventValue(nameId)), kind == 0 ? 2 : 1);
      if (file && file[0] != '\0') name = ovn::removeExtension(ovn::SimpleString(file));
      break;
    }
    case 2: {
      char text[32];
      std::snprintf(text, sizeof text, "de_ch%03d", static_cast<int>(chara));
      name.assignCStr(text);
      break;
    }
    case 3: {
      EventInvoker* invoker = EventInvoker::getInstance();
      ++charaEventRequests_;
      charaEventId_ = 0;
      if (invoker && invoker->startCharaEvent(chara, nameId, getStageEventValue(nameId))) {
        charaEventId_ = invoker->charaEventId();
      }
      return;
    }
    case 4: {
      const Event3dManager* events = Event3dManager::getInstance();
      const char* loaded = events ? events->getEventName(static_cast<std::uint32_t>(eventId)) : nullptr;
      if (loaded) name = ovn::removeExtension(ovn::SimpleString(loaded));
      break;
    }
    default:
      break;
  }
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return;
  CommandValueList values;
  values.addInt(13);
  values.addInt(static_cast<std::int32_t>(nameId));
  values.addString(name.c_str());
  values.addInt(extra);
  CommandArgumentList arguments;
  arguments.add(10, 11, values);
  invoker->startEventWithArguments(EventInvoker::kPlay3dEventName, arguments, 13, false, 0);
}

const char* EventManager::getStageEventName(std::uint32_t id) const {
  if (id != 0 && id == currentStageEvent_.id) return currentStageEvent_.name.c_str();
  for (const StageEvent& entry : stageEvents_) {
    if (entry.nameHash == id && entry.actorName.c_str()[0] != '\0') return entry.actorName.c_str();
  }
  return nullptr;
}

std::int32_t EventManager::getStageEventValue(std::uint32_t key) const {
  if (key == 0) return 0;
  if (key == currentStageEvent_.id || key == ovn::crc32String(currentStageEvent_.name.c_str())) {
    return currentStageEvent_.charaValue;
  }
  for (const StageEvent& entry : stageEvents_) {
    if (entry.nameHash != 0 && entry.nameHash == key) return entry.charaValue;
  }
  return 0;
}

bool EventManager::isCharaEventPlaying() const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  const EventTask* task = invoker && charaEventId_ != 0 ? invoker->findTaskByHash(charaEventId_) : nullptr;
  return task && !task->hasLoadFailed() && (task->isActive() || task->isStartPending());
}

bool EventManager::isEventModeReleased() const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && !invoker->isEventModeReady();
}

bool EventManager::isEventModeActive() const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->eventMode() != 0;
}

bool EventManager::isEventPlayingByMode(std::int32_t mode) const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->isPlayingMode(mode);
}

bool EventManager::isEventStartPending() const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return false;
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    if (invoker->taskAt(i)->isStartPending()) return true;
  }
  return false;
}

std::int32_t EventManager::getEventMode(const char* name) const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  const EventTask* task = invoker && name ? invoker->findTask(name) : nullptr;
  return task ? task->coroutineMode() : -1;
}

bool EventManager::startEventByAlias(const char* alias, std::int32_t triggerKind, std::int32_t stackTag) {
  EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->startEventByAlias(alias, triggerKind, false, static_cast<std::uint32_t>(stackTag));
}

void EventManager::startEvent(const char* name, std::int32_t triggerKind, std::int32_t stackTag) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) {
    invoker->startEvent(name, triggerKind, false, static_cast<std::uint32_t>(stackTag));
  }
}

bool EventManager::startEventWithArguments(const char* name, const CommandArgumentList& arguments,
                                           std::int32_t triggerKind, std::int32_t stackTag) {
  EventInvoker* invoker = EventInvoker::getInstance();
  return invoker &&
         invoker->startEventWithArguments(name, arguments, triggerKind, false, static_cast<std::uint32_t>(stackTag));
}

void EventManager::cancelStackedEvent(std::uint32_t stackTag, std::int32_t) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->cancelStackedEvent(stackTag);
}

bool EventManager::isEventPlayingByTrigger(std::int32_t kind) const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->isPlayingTrigger(kind);
}

void EventManager::updateHudAllowed() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker || invoker->eventMode() == 0 || invoker->isPlayingTrigger(5)) {
    hudAllowed_ = true;
    return;
  }
  const NetTask* net = NetTask::getInstance();
  hudAllowed_ = net && net->getSessionFlag() != 0 && invoker->isPlayingTrigger(1);
}

bool EventManager::canSkipEvent() const {
  if (!skipAllowed_ || isBacklogOpen()) return false;
  const Event3dManager* events3d = Event3dManager::getInstance();
  if (events3d && events3d->isLoading(nullptr)) return false;
  if (Event2DManager::isTalking()) return true;
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->isSkippableEventRunning();
}

void EventManager::saveEffectDistances() {
  if (distanceOverrides_ > 0) return;
  if (const ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    savedEffectDistance_[0] = effects->distanceValue(0);
    savedEffectDistance_[1] = effects->distanceValue(1);
  }
}

void EventManager::overrideEffectDistances() {
  ++distanceOverrides_;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setDistanceValues(kOverrideDistanceA, kOverrideDistanceB);
  }
}

void EventManager::restoreEffectDistances() {
  if (distanceOverrides_ <= 0 || --distanceOverrides_ > 0) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setDistanceValues(savedEffectDistance_[0], savedEffectDistance_[1]);
  }
}

void EventManager::toggleById(std::int32_t id) {
  if (id == lastToggleId_) {
    toggleState_ = toggleState_ ? 0 : 1;
  } else {
    lastToggleId_ = id;
    toggleState_ = 0;
  }
}

void EventManager::markId(std::uint32_t id) {
  if (!isIdMarked(id)) flaggedIds_.push(id);
}

bool EventManager::isIdMarked(std::uint32_t id) const {
  for (std::uint32_t marked : flaggedIds_) {
    if (marked == id) return true;
  }
  return false;
}

void EventManager::prepareStageOfSet(const StageData* set) {
  ovn::SimpleVector<ovn::SimpleString> lists;
  const ovn::SimpleVector<ovn::SimpleString> scripts;
  if (set) {
    for (std::uint32_t i = 0; i < set->eventGroupCount(); ++i) {
      const char* list = set->eventGroupAt(i);
      if (list && list[0] != '\0') lists.push(ovn::SimpleString(list));
    }
  }
  prepareStage(set, lists, scripts, 0);
}

std::uint8_t EventManager::prepareStage(const StageData* stageData,
                                        const ovn::SimpleVector<ovn::SimpleString>& listNames,
                                        const ovn::SimpleVector<ovn::SimpleString>& eventNames, std::uint8_t flag) {
  setTask(0xffff);
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->setScriptList(listNames, eventNames);
  if (stageData) {
    for (std::uint32_t i = 0; i < stageData->charaCount(); ++i) {
      if (const CharaData* chara = stageData->charaAt(i)) addCharaSpawn(chara->charaName, chara->charaListIndex_);
    }
  }
  stageFlag_ = flag;
  stageState_ = 1;
  return flag;
}

bool EventManager::isStageReady() {
  if (stageState_ != 1) return true;
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (invoker && invoker->listLoadResult() != 1) return false;
  if (const EventResourceStore* store = EventResourceStore::getInstance(); store && store->isAnyLoading()) return false;
  for (const EventSubTask* task : subTasks_) {
    if (task->state() != EventSubTask::kStateStarted) return false;
  }
  stageState_ = 2;
  return true;
}

void EventManager::listSubTask(EventSubTask* task) {
  if (!task) return;
  for (const EventSubTask* listed : subTasks_) {
    if (listed == task) return;
  }
  subTasks_.push(task);
}

void EventManager::setTask(std::uint32_t flags) {
  if (flags & 0x1) {
    listSubTask(Event2DAdventure::setTask(D2aTheaterMessage::createInstance(this)));
    D2aTheaterFrameManager::createInstance(this);
  }
  if (flags & 0x2) {
    // The seamless message on its battle message window, with the effect
    // that plays over the window: the window and the effect are made once
    // and kept until the manager ends; the event goes with clearTasks.
    D2aSeamlessMessage* window = D2aSeamlessMessage::create(this);
    Event2DMessage* message = Event2DMessage::setTask(window);
    if (message) {
      if (!messageOverlay_) {
        messageOverlay_ = new ("D2aTheaterEffectLoop") D2aTheaterEffectLoop(this);
        // The tree may end the effect before the manager: it says so.
        if (messageOverlay_) setOwner(messageOverlay_);
      }
      message->setOverlay(messageOverlay_);
    }
    listSubTask(message);
  }
  if (flags & 0x4) {
    for (std::int32_t slot = 0; slot < Event2DTogaki::kSlotCount; ++slot) {
      listSubTask(Event2DTogaki::createInstance(D2aTogakiMessage::createInstance(this, slot), slot));
    }
  }
  if (flags & 0x10) listSubTask(EventEffect::setTask());
  if (flags & 0x20) listSubTask(EventEnemy::setTask());
  if (flags & 0x100) listSubTask(EventSystem::setTask());
  if (flags & 0x200) listSubTask(EventUI::setTask());
  if (flags & 0x400) listSubTask(EventRenderPostFx::setTask());
  if (flags & 0x800) listSubTask(EventRenderMaterial::setTask());
  if (flags & 0x1000) listSubTask(EventTransition::setTask());
  if (D2AMessageSelection* selection = D2AMessageSelection::getInstance()) selection->reset();
  if (inputManager_) inputManager_->enable();
}

std::int32_t EventManager::getEnemyHoldState() const {
  const EventEnemy* enemies = EventEnemy::getInstance();
  return enemies ? enemies->getHoldState() : -1;
}

void EventManager::clearTasks() {
  for (EventSubTask* task : subTasks_) task->finish();
  EventEffect::destroyInstance();
  EventEnemy::destroyInstance();
  EventSystem::destroyInstance();
  EventUI::destroyInstance();
  EventRenderPostFx::destroyInstance();
  EventRenderMaterial::destroyInstance();
  EventTransition::destroyInstance();
  Event2DAdventure::destroyInstance();
  Event2DMessage::destroyInstance();
  for (std::int32_t slot = 0; slot < Event2DTogaki::kSlotCount; ++slot) Event2DTogaki::destroyInstance(slot);
  subTasks_.clear();
  if (D2AMessageSelection* selection = D2AMessageSelection::getInstance()) selection->close();
  if (inputManager_) inputManager_->reset();
}

void EventManager::onOwnedTaskDeleted(ovn::TaskBase* task) {
  if (!task || task != messageOverlay_) return;
  messageOverlay_ = nullptr;
  if (Event2DMessage* message = Event2DMessage::getInstance()) message->setOverlay(nullptr);
}

void EventManager::setBacklogAvailable(bool available) {
  if (!backlog_) return;
  backlogAvailable_ = available;
  if (!available) backlog_->closeNow();
}

void EventManager::setBacklogSuspended(bool suspended) {
  backlogSuspended_ = suspended;
  if (suspended && backlog_) backlog_->closeNow();
}

void EventManager::setBacklogBlocked(bool blocked) {
  if (backlog_) backlog_->setLocked(blocked);
}

bool EventManager::canStart2dEvent(const Event2DMessageBase* requester, std::int32_t option) const {
  for (const Event2DMessageBase* event = Event2DMessageBase::firstLive(); event; event = event->nextLive()) {
    const std::int32_t state = event->lineState();
    if (state >= Event2DMessageBase::kOpening && state <= Event2DMessageBase::kClosing &&
        !event->allowsRequest(requester, option)) {
      return false;
    }
  }
  if (const D2AMessageSelection* selection = D2AMessageSelection::getInstance(); selection && selection->isOpen()) {
    return false;
  }
  const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  return !(tutorial && tutorial->isBusy());
}

bool EventManager::isBacklogOpen() const { return backlog_ && backlog_->isOpen(); }

void EventManager::clearBacklog() {
  if (backlog_) backlog_->clearLog();
}

void EventManager::closeBacklog() {
  if (backlog_) backlog_->closeNow();
}

bool EventManager::isBacklogActive() const {
  return backlog_ && !backlog_->isSuspended() && !backlog_->isClosing();
}

void EventManager::applyBacklogSwitch() {
  if (!backlog_) return;
  if (!backlogLoaded_) backlogLoaded_ = !backlog_->updateLoading();
  const bool on = backlogAvailable_ && !backlogSuspended_;
  if (on && !backlogApplied_) {
    backlog_->resume();
  } else if (!on && backlogApplied_) {
    backlog_->suspend();
  }
  backlogApplied_ = on;
}

void EventManager::execute(float dt) {
  if (inputManager_) inputManager_->update(dt);
  runFrame(dt);
}

bool EventManager::hasDecideKeyTaker() const {
  for (const Event2DMessageBase* event = Event2DMessageBase::firstLive(); event; event = event->nextLive()) {
    if (event->lineState() != Event2DMessageBase::kIdle) return true;
  }
  if (const D2AMessageSelection* selection = D2AMessageSelection::getInstance(); selection && selection->isOpen()) {
    return true;
  }
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isBusy()) return true;
  if (isBacklogOpen()) return true;
  if (inputManager_ && inputManager_->display() != EventInputManager::kDisplayNone) return true;
  if (const EventSkipManager* skip = EventSkipManager::getInstance(); skip && skip->state() != 0) return true;
  return EventCommandSystem_WaitButtonPushed::liveCount() > 0;
}

void EventManager::runFrame(float dt) {
  // Whether a line, a choice, a tutorial, the backlog, the skip or a wait
  // for the button could take the decide key, before and after the frame
  // (a line the key ends is gone after it, one it starts is not there
  // before).
  const bool takerBefore = hasDecideKeyTaker();
  const bool talkBefore = Event2DManager::isTalking();
  if (characterList_) characterList_->poll();
  if (replaceTextIdList_) replaceTextIdList_->poll();
  EventInvoker* invoker = EventInvoker::getInstance();
  if (invoker) invoker->update(dt);
  for (std::uint32_t i = 0; i < subTasks_.count(); ++i) subTasks_[i]->update(dt);
  if (EventResourceStore* store = EventResourceStore::getInstance()) store->update();
  if (D2AMessageSelection* selection = D2AMessageSelection::getInstance()) selection->update(dt);
  if (Event2DTutorial* tutorial = Event2DTutorial::getInstance()) tutorial->update(dt);
  updateHudAllowed();
  eventModeIdle_ = invoker && invoker->eventMode() == 0;
  anyEventPlaying_ = invoker && invoker->isAnyEventPlaying();
  applyBacklogSwitch();
  // A blocking event holds the stage, or a talk (the home base's, which
  // blocks nothing) holds the screen, between two of its lines: nothing
  // takes the decide key, which is refused aloud.
  const bool holding = (invoker && invoker->eventMode() == kEventModeActive) ||
                       (talkBefore && Event2DManager::isTalking());
  if (holding && !takerBefore && isMenuKeyTriggered(kMenuKeyDecide) && !hasDecideKeyTaker()) {
    playUiSound(kRefusedSound);
  }
}

void EventManager::executePaused(float dt) {
  if (inputManager_) inputManager_->updatePaused(dt);
  if (event_services::isPausedBy(kPauseBitFullUpdate)) {
    runFrame(dt);
    return;
  }
  for (std::uint32_t i = 0; i < subTasks_.count(); ++i) {
    if (subTasks_[i]->runsWhilePaused()) subTasks_[i]->update(dt);
  }
  if (Event2DTutorial* tutorial = Event2DTutorial::getInstance()) tutorial->executePaused(dt);
  if (EventResourceStore* store = EventResourceStore::getInstance()) store->update();
  applyBacklogSwitch();
}

void EventManager::draw(float dt) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->drawActors(dt);
}

void EventManager::setEventReplaceText(const char* eventName, const char* key, const char* text) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->setReplaceText(eventName, key, text);
}

std::int32_t EventManager::getEventFlag(std::int32_t i) const {
  return i >= 1 && i <= kEventFlagCount ? eventFlags_[i - 1] : 0;
}

void EventManager::setEventFlag(std::int32_t i, std::int32_t value) {
  if (i >= 1 && i <= kEventFlagCount) eventFlags_[i - 1] = value;
}

bool EventManager::isEventCharaId(std::int32_t id) {
  return (id >= 1 && id <= 17) || (id >= 21 && id <= 30) || (id >= 291 && id <= 294) || id == 301 || id == 302 ||
         id == 501 || (id >= 601 && id <= 605) || id == 930;
}

bool EventManager::isHeroCharaId(std::int32_t id) {
  return (id >= 1 && id <= 16) || (id >= 21 && id <= 30) || id == 301 || id == 302;
}

bool EventManager::isPortraitlessCharaId(std::int32_t id) { return id >= 602 && id <= 605; }

void EventManager::addStageEvent(const char* name, const char* actorName, std::int32_t charaId,
                                 std::int32_t charaValue, std::int32_t spawnId, std::int32_t flag) {
  StageEvent entry;
  entry.name.assignCStr(name ? name : "");
  entry.nameHash = ovn::crc32String(entry.name.c_str());
  entry.actorName.assignCStr(actorName ? actorName : "");
  entry.charaId = charaId;
  entry.flag = flag;
  entry.spawnId = spawnId;
  entry.charaValue = charaValue;
  stageEvents_.push(entry);
}

const char* EventManager::getCharaName(std::int32_t spawnId) const {
  for (const StageEvent& entry : stageEvents_) {
    if (entry.spawnId == spawnId) return entry.name.c_str();
  }
  return nullptr;
}

std::int32_t EventManager::getCharaIdByHash(std::uint32_t hash) const {
  for (const StageEvent& entry : stageEvents_) {
    if (entry.nameHash == hash) return entry.charaId;
  }
  return -1;
}

std::int32_t EventManager::getCharaEntryValue(std::uint32_t hash) const {
  for (const StageEvent& entry : stageEvents_) {
    if (entry.nameHash == hash) return entry.flag;
  }
  return 0;
}

void EventManager::addCharaSpawn(const char* name, std::int32_t id) {
  if (charaSpawns_.count() >= kCharaSpawnCapacity) return;
  CharaSpawn spawn;
  spawn.name.assignCStr(name ? name : "");
  spawn.id = id;
  charaSpawns_.push(spawn);
}

const char* EventManager::findSpawnName(std::int32_t id) const {
  for (const CharaSpawn& spawn : charaSpawns_) {
    if (spawn.id == id) return spawn.name.c_str();
  }
  return nullptr;
}

void EventManager::advanceRotation(std::int32_t key) { textRotation_.next(key); }

std::uint32_t EventManager::getRotationText(std::int32_t key) const {
  return static_cast<std::uint32_t>(textRotation_.current(key).textId);
}

namespace {
// The format has no '%' but one "%d" (and "%%" pairs): the only shape that
// prints safely with one int.
bool isOneIntFormat(const char* format, bool& hasNumber) {
  hasNumber = false;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
    } else if (p[1] == 'd' && !hasNumber) {
      hasNumber = true;
      ++p;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

bool EventManager::pickRandomTextId(char* out, const char* format) const {
  if (!out) return false;
  out[0] = '\0';
  bool hasNumber = false;
  if (!format || !isOneIntFormat(format, hasNumber)) return false;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  char key[kRandomTextSize];
  std::int32_t count = 0;
  for (int n = 0; n < 10 && hasNumber && texts; ++n) {
    std::snprintf(key, sizeof key, format, n);
    if (texts->hasText(ovn::crc32String(key))) ++count;
  }
  if (count > 0) {
    std::snprintf(out, kRandomTextSize, format, static_cast<int>(ovn::randomInt(count - 1)));
    return true;
  }
  // No variant: the format without its number ("%%" printed as '%').
  std::size_t o = 0;
  for (const char* p = format; *p && o + 1 < kRandomTextSize; ++p) {
    if (*p == '%') {
      ++p;
      if (*p == 'd') continue;
    }
    out[o++] = *p;
  }
  out[o] = '\0';
  return true;
}

void EventManager::setStageEventConfig(std::uint32_t id, const char* name, std::int32_t charaId,
                                       std::int32_t charaValue) {
  currentStageEvent_.id = id;
  currentStageEvent_.name.assignCStr(name ? name : "");
  currentStageEvent_.charaId = charaId;
  currentStageEvent_.charaValue = charaValue;
}

void EventManager::resetStage() {
  if (EventInvoker* invoker = EventInvoker::getInstance()) {
    clearTasks();
    invoker->clearAll();
    if (backlog_ && backlog_->isOpen()) backlog_->closeNow();
    if (Event2DTutorial* tutorial = Event2DTutorial::getInstance()) tutorial->reset();
    backlogAvailable_ = false;
    // The events' voice line (the stream's priority-0 play) ends with the
    // stage, and a voice channel an event paused plays again.
    if (SoundStream* stream = SoundStream::getInstance()) {
      stream->stopVoice(2.0f);
      stream->setVoiceChannelFlag(false);
    }
    drawAllHeroes_ = 1;
  }
  if (Event3dManager* events = Event3dManager::getInstance()) events->releaseAllLoaders();
  currentStageEvent_ = StageEventConfig{};
  stageEvents_.clear();
  charaSpawns_.clear();
  flaggedIds_.clear();
  charaEventId_ = 0;
  areaLoadEnabled_ = true;
  stageState_ = 0;
  stageFlag_ = 0;
  textRotation_.clear();
}

EventManager::~EventManager() {
  // The input goes first: its reset would ask for the backlog, a child task
  // the tree may already have ended.
  delete inputManager_;
  inputManager_ = nullptr;
  clearTasks();
  D2AMessageSelection::destroyInstance();
  Event2DTutorial::destroyInstance();
  delete characterList_;
  delete replaceTextIdList_;
  EventResourceStore::destroyInstance();
  EventEncounterManager::destroyInstance();
  EventInvoker::destroyInstance();
  if (managerInstance == this) managerInstance = nullptr;
}

void EventManager::addRotationKey(const char* name) {
  if (!textRotation_.find(static_cast<std::int32_t>(ovn::crc32String(name ? name : "")))) textRotation_.addGroup(name);
}

void EventManager::addRotationText(std::int32_t key, const char* text) {
  textRotation_.addEntry(key, static_cast<std::int32_t>(ovn::crc32String(text)), 0);
}

void EventManager::setEventAlias(const char* name, const char* target) {
  const std::uint32_t id = ovn::crc32String(name);
  const std::uint32_t to = ovn::crc32String(target);
  for (Alias& alias : aliases_) {
    if (alias.id == id) {
      alias.target = to;
      return;
    }
  }
  aliases_.push(Alias{id, to});
}

std::uint32_t EventManager::getEventAlias(std::uint32_t id) const {
  for (const Alias& alias : aliases_) {
    if (alias.id == id) return alias.target;
  }
  return 0;
}

}  // namespace vask
