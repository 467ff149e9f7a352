#include "game/event/command/event_command_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/app/message/message_send.h"
#include "engine/app/script/command_binding.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_system_flow.h"
#include "game/event/command/event_command_system_switches.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_system.h"

namespace vask {

void pushOnTask(EventTask* task, EventCommandBase* command) { task->pushCommand(command); }

EventCommandSystemBase* lastSystemCommand(std::int32_t kind) {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  if (!last || last->category_ != EventCommandBase::kCategorySystem || last->getCommandKind() != kind) return nullptr;
  return static_cast<EventCommandSystemBase*>(last);
}

bool EventCommandSystemBase::validate() {
  if (!EventCommandBase::validate()) return false;
  const EventSystem* system = EventSystem::getInstance();
  return !system || system->state() == EventSubTask::kStateStarted;
}

bool EventCommandSystemBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  if (EventSystem::getInstance()) return true;
  reportError("EventSystem == NULL");
  return false;
}

void EventCommandSystem_SetEnableControl::CreateCommand(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableControl>("EventCommandSystem_SetEnableControl", enable);
}

void EventCommandSystem_SetEnableControl::start() {
  if (EventSystem* system = EventSystem::getInstance()) system->setPlayerControl(enable_, 0);
}

void EventCommandSystem_SetEnableEventSkip::CreateCommand(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableEventSkip>("EventCommandSystem_SetEnableEventSkip", enable);
}

void EventCommandSystem_SetEnableEventSkip::start() {
  if (EventSystem* system = EventSystem::getInstance()) system->setEnableEventSkip(enable_ ? 1 : 0);
}

EventCommandSystem_StartFade::EventCommandSystem_StartFade(std::int32_t direction, std::int32_t fadeKind,
                                                           const ovn::math::Vector4& colour, float duration)
    : EventCommandSystemBase(kKind), direction_(direction), fadeKind_(fadeKind), colour_(colour),
      duration_(duration) {}

void EventCommandSystem_StartFade::CreateCommand(std::int32_t direction, std::int32_t fadeKind,
                                                 ovn::math::Vector4 colour, float duration) {
  pushSystemCommand<EventCommandSystem_StartFade>("EventCommandSystem_StartFade", direction, fadeKind, colour,
                                                  duration);
}

void EventCommandSystem_StartFade::apply(std::int32_t direction, float duration) const {
  EventSystem* system = EventSystem::getInstance();
  if (!system) return;
  const float colour[4] = {colour_.x, colour_.y, colour_.z, 1.0f};
  // !(d > 0) also takes NaN to 0.
  system->startFade(fadeKind_, direction, colour, duration > 0.0f ? duration : 0.0f);
}

void EventCommandSystem_StartFade::start() { apply(direction_, duration_); }

bool EventCommandSystem_StartFade::update(float) {
  const EventSystem* system = EventSystem::getInstance();
  return !system || !system->isFadeRunning();
}

bool EventCommandSystem_StartFade::onSkip() {
  apply(direction_, 0.0f);
  return true;
}

void EventCommandSystem_StartFade::onAbort() { apply(direction_ == 1 ? 0 : 1, 0.0f); }

void EventCommandSystem_SetShowBackGround::CreateCommand(bool show) {
  pushSystemCommand<EventCommandSystem_SetShowBackGround>("EventCommandSystem_SetShowBackGround", show);
}

void EventCommandSystem_SetShowBackGround::start() {
  EventSystem* system = EventSystem::getInstance();
  if (!system) return;
  const CommandValueList* argument = findCommandArgument();
  if (argument && argument->getBool(0)) {
    system->changeMapHideMarked(show_);
  } else {
    system->changeMapHide(show_, 0);
  }
}

void EventCommandSystem_SetDeltaRate::CreateCommand(float rate) {
  pushSystemCommand<EventCommandSystem_SetDeltaRate>("EventCommandSystem_SetDeltaRate", rate);
}

bool EventCommandSystem_SetDeltaRate::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  if (!ovn::Timer::getInstance()) {
    reportError("Timer::order() == NULL");
    return false;
  }
  const EventTask* task = currentTask();
  if (!task || task->coroutineMode() == EventTask::kModeSeamless) {
    reportError("cannot execute in SEAMLESS event");
    return false;
  }
  return true;
}

void EventCommandSystem_SetDeltaRate::start() {
  ovn::Timer* timer = ovn::Timer::getInstance();
  if (!timer) return;
  timer->slowDownActive_ = true;
  timer->slowDownTimeLeft_ = -1.0f;
  timer->slowDownFloor_ = rate_;
  timer->slowDownWord0_ = 0;
}

void EventCommandSystem_StopSkip::CreateCommand(bool stop) {
  if (auto* command = pushSystemCommand<EventCommandSystem_StopSkip>("EventCommandSystem_StopSkip")) {
    command->skippable_ = !stop;
  }
}

float wrappedRadians(float degrees) {
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  float radians = std::fmod(degrees * kTwoPi / 360.0f, kTwoPi);
  if (radians > std::numbers::pi_v<float>) radians -= kTwoPi;
  if (radians < -std::numbers::pi_v<float>) radians += kTwoPi;
  return radians;
}

EventCommandSystem_StartEvent3dTask::EventCommandSystem_StartEvent3dTask(const EventTask* task,
                                                                         const char* eventName,
                                                                         const ovn::math::Vector4& position,
                                                                         float angleRadians)
    : EventCommandBase(kCategorySystem) {
  event3dName_.assignCStr(eventName ? eventName : "");
  const CommandValueList* argument = task ? task->findArgument(kArgumentKind, kArgumentIndex) : nullptr;
  if (argument) {
    const char* name = argument->getString(0);
    if (name && name[0] != '\0') event3dName_.assignCStr(name);
    charaId_ = argument->getInt(1);
    startCutName_.assignCStr(argument->getString(1) ? argument->getString(1) : "");
    startMarkerName_.assignCStr(argument->getString(2) ? argument->getString(2) : "");
    gadgetId_ = argument->getInt(2);
    if (argument->vectorCount() > 0) {
      position_ = argument->getVector(0);
      rotation_ = ovn::math::Vector4{0.0f, argument->getVector(1).y, 0.0f, 0.0f};
    }
  } else {
    position_ = position;
    rotation_ = ovn::math::Vector4{0.0f, angleRadians, 0.0f, 0.0f};
  }
  if (task) triggerKind_ = task->triggerKind();
}

void EventCommandSystem_StartEvent3dTask::CreateCommand(const char* eventName, const ovn::math::Vector4& position,
                                                        float angleDegrees) {
  EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* task = invoker ? invoker->getCurrentTask() : nullptr;
  if (!task) return;
  auto* command = new ("EventCommandSystem_StartEvent3dTask")
      EventCommandSystem_StartEvent3dTask(task, eventName, position, wrappedRadians(angleDegrees));
  if (command) task->pushCommand(command);
}

void EventCommandSystem_StartEvent3dTask::start() {
  Event3dManager* events = Event3dManager::getInstance();
  if (!events) return;
  Event3dPlayParam request;
  request.name = event3dName_;
  request.startCut = startCutName_;
  request.endCut = endCutName_;
  request.startMarker = startMarkerName_;
  request.markerType = playOption_;
  request.arg = triggerKind_;
  request.position = position_;
  request.rotation = rotation_;
  events->play(request);
}

bool EventCommandSystem_StartEvent3dTask::update(float) {
  const Event3dManager* events = Event3dManager::getInstance();
  if (!events) return true;
  const char* name = event3dName_.c_str();
  return !events->isPlayingByName(name) && !events->isWaitingById(ovn::crc32String(name)) &&
         !events->isStartingByName(name) && !events->isLoading(name);
}

EventCommandSystem_SetActiveSheild_Imple::EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active)
    : EventCommandSystemBase(kKind), gadgetNameId_(ovn::crc32String(gadgetName ? gadgetName : "")), active_(active) {}

void EventCommandSystem_SetActiveSheild_Imple::CreateCommand(const char* gadgetName, bool active) {
  pushSystemCommand<EventCommandSystem_SetActiveSheild_Imple>("EventCommandSystem_SetActiveSheild_Imple", gadgetName,
                                                              active);
}

void EventCommandSystem_SetActiveSheild_Imple::start() {
  message::postMessageIntBool({kCategoryMask, kCodeSacredWall, 0}, message::ROUTE_LOCAL, false,
                              message::idToInt(gadgetNameId_), active_);
}

namespace {

// A name whose command this system does not act on: a command of its kind,
// done at its first update; its arguments are not kept.
template <std::int32_t Kind, class... Args>
void pushPlain(Args...) {
  pushSystemCommand<EventCommandSystemBase>("EventCommandSystemBase", Kind);
}

// A companion that accepts its arguments and does nothing.
template <class... Args>
void ignoreArguments(Args...) {}

EventCommandSystem_StartEvent3dTask* lastStartEvent3dTask() {
  return dynamic_cast<EventCommandSystem_StartEvent3dTask*>(EventCommandBase::getLastCommand());
}

void startEvent3dTask(const char* eventName, ovn::math::Vector4 position, float angleDegrees) {
  EventCommandSystem_StartEvent3dTask::CreateCommand(eventName, position, angleDegrees);
}
void startEvent3dTaskSetParam(ovn::math::Vector4 position) {
  if (auto* command = lastStartEvent3dTask()) command->setPosition(position);
}
void startEvent3dTaskSetParamRot(float degrees) {
  if (auto* command = lastStartEvent3dTask()) command->setRotationDegrees(degrees);
}
void startEvent3dTaskSetEndCutName(const char* name) {
  if (auto* command = lastStartEvent3dTask()) command->setEndCutName(name);
}

struct SystemBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

template <class... Args>
SystemBinding bind(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

using I = std::int32_t;
using N = float;
using S = const char*;
using B = bool;
using V = ovn::math::Vector4;
using P = ovn::script::Pair;

// The script interface: these names, in this order, with these parameters.
const SystemBinding kSystemBindings[] = {
    bind("system_setEnableControl", &EventCommandSystem_SetEnableControl::CreateCommand),
    bind("system_setEnableEventSkip", &EventCommandSystem_SetEnableEventSkip::CreateCommand),
    bind("system_startMission", &SystemFlowCommands::startMission),
    bind("system_abortMission", &SystemFlowCommands::abortMission),
    bind("system_startSubMission", &SystemFlowCommands::startSubMission),
    bind("system_endSubMission", &SystemFlowCommands::endSubMission),
    bind("system_startFade", &EventCommandSystem_StartFade::CreateCommand),
    bind("system_changeStage", &SystemFlowCommands::changeStage),
    bind("system_changeSequence", &SystemFlowCommands::changeSequence),
    bind("system_setShowBackGround", &EventCommandSystem_SetShowBackGround::CreateCommand),
    bind("system_startEventScript", &pushPlain<10, S>),
    bind("system_startEvent3dTask", &startEvent3dTask),
    bind("system_startEvent3dTask_setParam", &startEvent3dTaskSetParam),
    bind("system_startEvent3dTask_setParamRot", &startEvent3dTaskSetParamRot),
    bind("system_startEvent3dTask_setEndCutName", &startEvent3dTaskSetEndCutName),
    bind("system_resumeEvent3dTask", &pushPlain<12>),
    bind("system_abortEvent3dTask", &pushPlain<13>),
    bind("system_loadEvent3dTask", &pushPlain<47, S, S>),
    bind("system_setEventFlag", &pushPlain<15, S, I, B>),
    bind("system_startBranchingScript", &pushPlain<16, S, I, S, S>),
    bind("system_waitCommandEnd", &pushPlain<17, I>),
    bind("system_waitCommandEnd2", &pushPlain<18, I, I, I, I, I>),
    bind("system_sendMissionKey", &SystemFlowCommands::sendMissionKey),
    bind("system_stageClear", &SystemFlowCommands::stageClear),
    bind("system_stageInit", &pushPlain<22>),
    bind("system_stageGameOver", &SystemFlowCommands::stageGameOver),
    bind("system_returnSupportHero", &SystemFlowCommands::returnSupportHero),
    bind("system_setPauseMissionTimer", &SystemFlowCommands::setPauseMissionTimer),
    bind("system_stopSkip", &EventCommandSystem_StopSkip::CreateCommand),
    bind("system_addTerritoryValue", &pushPlain<27, I>),
    bind("system_occurTerritoryRescue", &pushPlain<28, S, S, S, N, N, B>),
    bind("system_occurTerritoryRescue_setExParam", &ignoreArguments<B>),
    bind("system_sendRescueSuccessNotification", &pushPlain<29, S>),
    bind("system_initializeBossBattle", &pushPlain<31>),
    bind("system_generalBranchingInt", &pushPlain<32, I, I, I, I, S, S>),
    bind("system_branchingAreaState", &pushPlain<34, S, I, S>),
    bind("system_branchingRoot", &pushPlain<35, I, S, B>),
    bind("system_setAutoInvasionPattern", &pushPlain<36, S, S, I>),
    bind("system_setAutoRebornGenParam", &pushPlain<37, N, N, I, I, B>),
    bind("system_startAutoRebornGeneretor", &pushPlain<38>),
    bind("system_setDeltaRate", &EventCommandSystem_SetDeltaRate::CreateCommand),
    bind("system_changeAttackReturnParam", &pushPlain<30, S, S, N>),
    bind("system_generalBranchingBoolean", &pushPlain<33, I, S, S>),
    bind("system_startGateOfAshkarat", &pushPlain<41, S>),
    bind("system_startGateOfAshkarat_setExtraParam", &ignoreArguments<V, N>),
    bind("system_replaceMarchingEvent", &pushPlain<42, I, S, B>),
    bind("system_setPathEnable", &pushPlain<43, S, B>),
    bind("system_waitSetupGame", &pushPlain<44>),
    bind("system_territorySystemCallback1", &pushPlain<45>),
    bind("system_playStageEvent", &pushPlain<46, S>),
    bind("system_playStageEvent_setParamOffset", &ignoreArguments<V, N>),
    bind("system_setAreaBattleDiffenceParam", &pushPlain<13, S, N>),
    bind("system_setEnableTerritorySpSkill", &pushPlain<39, S, S, B>),
    bind("system_setActiveLoadGroup", &pushPlain<48, I, B>),
    bind("system_appearAscendancy", &pushPlain<49, S, S>),
    bind("system_appearAscendancyEx", &ignoreArguments<N, B>),
    bind("system_playMovie", &pushPlain<50, S>),
    bind("system_rejoinAscendancy", &pushPlain<51, S, S, N, B, N, B>),
    bind("system_rejoinAscendancy_setExParam", &ignoreArguments<I>),
    bind("system_translateAscendancy", &pushPlain<52, S, S, S>),
    bind("system_changeKizunaLevel", &pushPlain<53, I, I, B>),
    bind("system_addWithdrawBorder", &pushPlain<40, S, I>),
    bind("system_costumeChange", &pushPlain<54>),
    bind("system_playStaffRoll", &pushPlain<55, I>),
    bind("system_waitButtonPushed", &pushPlain<56, I, N>),
    bind("system_setEnableAreaLoad", &pushPlain<57, B>),
    bind("system_setPadVibration", &SystemSwitchCommands::setPadVibration),
    bind("system_startEncounterEvent", &pushPlain<58, S, S, B>),
    bind("system_setAutoStartENEventFlag", &pushPlain<59, S, B>),
    bind("system_setWindow", &pushPlain<60, B, V, N, N, N>),
    bind("system_directGetItem", &SystemSwitchCommands::directGetItem),
    bind("system_directDeleteItem", &SystemSwitchCommands::directDeleteItem),
    bind("syste_directDeleteAllItem", &pushPlain<63>),
    bind("system_waitEvent3dMarker", &pushPlain<14, S, S>),
    bind("system_unlockCharmSkill", &pushPlain<14>),
    bind("system_stopGame", &SystemSwitchCommands::stopGame),
    bind("system_startStageClearEffect", &SystemFlowCommands::startStageClearEffect),
    bind("system_playResult", &SystemFlowCommands::playResult),
    bind("system_setMapUVScroll", &pushPlain<67, P, N>),
    bind("system_runScriptBase_setWaitFlag", &ignoreArguments<B>),
    bind("system_PlayMasterInOut", &pushPlain<68, S, S, B, I>),
    bind("system_RequestPause", &SystemSwitchCommands::requestPause),
    bind("system_setMapPartsShow", &pushPlain<69, S, S, B>),
    bind("system_setVoiceEffect", &SystemSwitchCommands::setVoiceEffect),
    bind("system_registerWarSituationProgress", &pushPlain<71, I, S, B, B, I>),
    bind("system_setEnableFastForward", &SystemSwitchCommands::setEnableFastForward),
    bind("system_setEnableLiveStream", &SystemSwitchCommands::setEnableLiveStream),
    bind("gadget_setShild", &EventCommandSystem_SetActiveSheild_Imple::CreateCommand),
    bind("system_AddMissionTargetCharaDefeat", &pushPlain<75, I>),
    bind("system_AddMissionTargetGetArea", &pushPlain<76, S, B>),
    bind("system_AddMissionTargetDestructGimmick", &pushPlain<77, S, B>),
    bind("gadget_setActiveHeroPod", &pushPlain<77, S, B>),
    bind("system_SetSpecialSceneEffect", &pushPlain<78, I>),
    bind("system_ChangeMapLoadGroup", &pushPlain<78, I, B>),
    bind("network_SetTimingSyncPoint", &pushPlain<80>),
    bind("network_SendRequestNetworkVsResult", &pushPlain<81>),
    bind("system_TrophyCheck", &pushPlain<82, I>),
    bind("system_SetNextEventSequence", &pushPlain<83, S, B>),
    bind("network_SendRequestNetworkIntroStage", &pushPlain<84, I>),
    bind("territory_RequestAppearCharacter", &pushPlain<85, I, S, S, N>),
    bind("system_SetNextStageId", &pushPlain<86, S>),
};

}  // namespace

std::int32_t systemCommandCount() { return static_cast<std::int32_t>(std::size(kSystemBindings)); }

const char* systemCommandName(std::int32_t position) {
  if (position < 0 || position >= systemCommandCount()) return nullptr;
  return kSystemBindings[position].name;
}

void registerSystemCommands() {
  for (const SystemBinding& binding : kSystemBindings) {
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

}  // namespace vask
