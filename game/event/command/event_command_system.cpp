#include "game/event/command/event_command_system.h"

#include <cmath>
#include <numbers>

#include "engine/app/message/message_send.h"
#include "engine/app/script/command_binding.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

void startEvent3dTask(const char* eventName, ovn::math::Vector4 position, float angleDegrees) {
  EventCommandSystem_StartEvent3dTask::CreateCommand(eventName, position, angleDegrees);
}

}  // namespace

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

void registerSystemCommands() { ovn::script::registerCommand("system_startEvent3dTask", &startEvent3dTask); }

EventCommandSystem_SetActiveSheild_Imple::EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active)
    : EventCommandBase(kCategorySystem), gadgetNameId_(ovn::crc32String(gadgetName ? gadgetName : "")), active_(active) {}

void EventCommandSystem_SetActiveSheild_Imple::start() {
  message::postMessageIntBool({kCategoryMask, kCodeSacredWall, 0}, message::ROUTE_LOCAL, false,
                              message::idToInt(gadgetNameId_), active_);
}

}  // namespace vask
