#include "game/event/runtime/event_manager.h"

#include <cstdio>

#include "engine/app/message/message_data.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/database/hero_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {
EventManager* instance = nullptr;
}  // namespace

EventManager* EventManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("EventManager::instance__") EventManager(parent);
  return instance;
}

EventManager* EventManager::getInstance() { return instance; }

EventManager::EventManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "EventManager", 0, 0),
      subscription_(0x21, [this](const message::messageData& message) { onMessage(message); }) {
  EventInvoker::createInstance();
}

void EventManager::onMessage(const message::messageData& message) {
  if (message.code != kCodePlay3dEvent) return;
  const message::appendData& data = message.data;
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
    case 3:
      return;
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
  return id != 0 && id == currentStageEvent_.id ? currentStageEvent_.name.c_str() : nullptr;
}

std::int32_t EventManager::getStageEventValue(std::uint32_t key) const {
  if (key == 0) return 0;
  if (key == currentStageEvent_.id || key == ovn::crc32String(currentStageEvent_.name.c_str())) {
    return currentStageEvent_.charaValue;
  }
  return 0;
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
  lastStartedAlias_.assignCStr(alias ? alias : "");
  ++startedCount_;
  EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->startEventByAlias(alias, triggerKind, false, static_cast<std::uint32_t>(stackTag));
}

std::uint8_t EventManager::prepareStage(const ovn::SimpleVector<ovn::SimpleString>& listNames,
                                        const ovn::SimpleVector<ovn::SimpleString>& eventNames, std::uint8_t flag) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->setScriptList(listNames, eventNames);
  stageFlag_ = flag;
  stageState_ = 1;
  return flag;
}

bool EventManager::isStageReady() {
  if (stageState_ != 1) return true;
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (invoker && invoker->listLoadResult() != 1) return false;
  stageState_ = 2;
  return true;
}

void EventManager::execute(float dt) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->update(dt);
}

void EventManager::draw(float dt) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->drawActors(dt);
}

void EventManager::startEventDelayed(const char* name, std::int32_t mode, std::int32_t) {
  lastDelayedEvent_.assignCStr(name ? name : "");
  lastDelayMode_ = mode;
}

void EventManager::setEventReplaceText(const char* eventName, const char* target, const char* replacement) {
  if (!eventName || !target || !replacement) return;
  for (ReplaceText& entry : replaceTexts_) {
    if (entry.event.equals(eventName) && entry.target.equals(target)) {
      entry.replacement.assignCStr(replacement);
      return;
    }
  }
  ReplaceText entry;
  entry.event.assignCStr(eventName);
  entry.target.assignCStr(target);
  entry.replacement.assignCStr(replacement);
  replaceTexts_.push(entry);
}

const char* EventManager::eventReplaceText(const char* eventName, const char* target) const {
  if (!eventName || !target) return nullptr;
  for (const ReplaceText& entry : replaceTexts_) {
    if (entry.event.equals(eventName) && entry.target.equals(target)) return entry.replacement.c_str();
  }
  return nullptr;
}

std::int32_t EventManager::getEventFlag(std::int32_t i) const {
  return i >= 1 && i <= kEventFlagCount ? eventFlags_[i - 1] : 0;
}

void EventManager::setEventFlag(std::int32_t i, std::int32_t value) {
  if (i >= 1 && i <= kEventFlagCount) eventFlags_[i - 1] = value;
}

bool EventManager::isHeroCharaId(std::int32_t id) {
  return (id >= 1 && id <= 16) || (id >= 21 && id <= 30) || id == 301 || id == 302;
}

void EventManager::setStageEventConfig(std::uint32_t id, const char* name, std::int32_t charaId,
                                       std::int32_t charaValue) {
  currentStageEvent_.id = id;
  currentStageEvent_.name.assignCStr(name ? name : "");
  currentStageEvent_.charaId = charaId;
  currentStageEvent_.charaValue = charaValue;
}

void EventManager::resetStage() {
  if (Event3dManager* events = Event3dManager::getInstance()) events->releaseAllLoaders();
  currentStageEvent_ = StageEventConfig{};
  textRotation_.clear();
}

EventManager::~EventManager() {
  EventInvoker::destroyInstance();
  if (instance == this) instance = nullptr;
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
