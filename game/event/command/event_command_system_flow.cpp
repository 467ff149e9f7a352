/*
 * Builds the stage-flow commands that scripts ask for and carries out those with an effect of
 * their own. A function of SystemFlowCommands pushes its command through systemFlowPush; the
 * command's start() then does the work and update() reports whether it is complete. Clear, game
 * over and result act through services, notices and posted messages, while the clear effect
 * follows an event script with a state counter. Singletons are looked up at each use and tested
 * for null, so no pointer is held between steps.
 */
#include "game/event/command/event_command_system_flow.h"

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "game/event/view/d2a_theater_frame_manager.h"

namespace vask {
namespace {

constexpr std::int32_t kStageMask = 1;
constexpr std::int32_t kCodeGameOverDefeat = 1;
constexpr std::int32_t kCodeGameOverRetire = 3;
constexpr std::int32_t kCodeGameOverOther = 0;
constexpr std::int32_t kResultMask = 32;

// The push result is dropped here, so a script function gives its caller no sign of a command that
// was not queued.
template <class Command, class... Args>
void systemFlowPush(const char* tag, Args... args) {
  pushSystemCommand<Command>(tag, args...);
}

}  // namespace

// Actors are reset before the notice goes out. Each step is skipped on its own if its service or
// system is absent.
void EventCommandSystem_StageClear::start() {
  if (auto reset = eventSubTaskService(&EventSubTaskServices::resetActorsForStage)) reset();
  if (EventSystem* system = EventSystem::getInstance()) system->notifyStageClear();
}

void EventCommandSystem_StageGameOver::start() {
  if (gameOverKind_ == 0) {
    message::appendData data;
    // This value goes into the second int list, so a receiver has to read it there and not in the
    // first.
    data.intsB.push(2);
    message::sendMessage({kStageMask, kCodeGameOverDefeat, -1}, message::ROUTE_LOCAL, false, std::move(data));
    return;
  }
  // Script kinds and message codes are numbered differently: kind 1 sends code 3, while kind 2 or
  // -1 sends code 0.
  message::sendMessageData({kStageMask, gameOverKind_ == 1 ? kCodeGameOverRetire : kCodeGameOverOther, -1});
}

void EventCommandSystem_ReturnHero::start() {
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->addFormat("%s", kNotice);
}

void EventCommandSystem_StartStageClearEffect::start() {
  prepare();
  // No script name: the call fails (2) and the command is done.
  scriptState_ = callEvent(effectScriptName(), false, true, nullptr) == 2 ? 3 : 1;
}

// Moves at most one state per call because of the else-if: a switched script goes 1 to 2 in one
// update and 2 to 3 in a later one at the earliest. A missing invoker counts as progress, so the
// command cannot wait forever on it.
bool EventCommandSystem_StartStageClearEffect::update(float) {
  const EventInvoker* invoker = EventInvoker::getInstance();
  const char* name = effectScriptName();
  if (scriptState_ == 1 && (!invoker || invoker->isEventRunning(name))) {
    scriptState_ = 2;
  } else if (scriptState_ == 2 && (!invoker || invoker->isEventDone(name))) {
    scriptState_ = 3;
  }
  return scriptState_ == 3;
}

bool EventCommandSystem_StartStageClearEffect::onSkip() {
  // Before the start there is no script to stop, so the base class decides about the skip.
  if (!started_) return EventCommandSystemBase::onSkip();
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->stopEvent(effectScriptName());
  return true;
}

void EventCommandSystem_playResult::start() {
  EventManager* events = EventManager::getInstance();
  // With the flag already set there is nothing to ask for, and update() completes on the same
  // test.
  if (events && events->stageFlag() != 0) return;
  if (events) events->setBacklogAvailable(false);
  D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance();
  if (frame && frame->isActive()) frame->playOut();
  message::sendMessageData({kResultMask, kCodeResult, -1});
}

bool EventCommandSystem_playResult::update(float) {
  const EventManager* events = EventManager::getInstance();
  // A missing manager counts as a flag that is not set, so the command goes on waiting.
  return events && events->stageFlag() != 0;
}

void SystemFlowCommands::startMission(const char* name) {
  systemFlowPush<EventCommandSystem_StartMission>("EventCommandSystem_StartMission", name);
}
void SystemFlowCommands::abortMission(const char* name) {
  systemFlowPush<EventCommandSystem_AbortMission>("EventCommandSystem_AbortMission", name);
}
void SystemFlowCommands::startSubMission(std::int32_t number) {
  systemFlowPush<EventCommandSystem_StartSubMission>("EventCommandSystem_StartSubMission", number);
}
// The script side says "end", but the command pushed is the abort one, kind 5.
void SystemFlowCommands::endSubMission(std::int32_t number) {
  systemFlowPush<EventCommandSystem_AbortSubMission>("EventCommandSystem_AbortSubMission", number);
}
void SystemFlowCommands::changeStage(const char* name) {
  systemFlowPush<EventCommandSystem_ChangeStage>("EventCommandSystem_ChangeStage", name);
}
void SystemFlowCommands::changeSequence(const char* name) {
  systemFlowPush<EventCommandSystem_ChangeSequence>("EventCommandSystem_ChangeSequence", name);
}
void SystemFlowCommands::sendMissionKey(std::int32_t key) {
  systemFlowPush<EventCommandSystem_SendMissionKey>("EventCommandSystem_SendMissionKey", key);
}
void SystemFlowCommands::stageClear() {
  systemFlowPush<EventCommandSystem_StageClear>("EventCommandSystem_StageClear");
}
// The kind is passed on unchecked, since start() has a code for each value.
void SystemFlowCommands::stageGameOver(std::int32_t kind) {
  systemFlowPush<EventCommandSystem_StageGameOver>("EventCommandSystem_StageGameOver", kind);
}
void SystemFlowCommands::returnSupportHero() {
  systemFlowPush<EventCommandSystem_ReturnHero>("EventCommandSystem_ReturnHero");
}
void SystemFlowCommands::setPauseMissionTimer(bool pause) {
  systemFlowPush<EventCommandSystem_SetPauseMissionTimer>("EventCommandSystem_SetPauseMissionTimer", pause);
}
// The name is only kept in the command; the script to run comes from effectScriptName().
void SystemFlowCommands::startStageClearEffect(const char* name) {
  systemFlowPush<EventCommandSystem_StartStageClearEffect>("EventCommandSystem_StartStageClearEffect", name);
}
void SystemFlowCommands::playResult() {
  systemFlowPush<EventCommandSystem_playResult>("EventCommandSystem_playResult");
}

}  // namespace vask
