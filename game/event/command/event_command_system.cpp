#include "game/event/command/event_command_system.h"

#include <lua.hpp>

#include <cmath>
#include <numbers>

#include "engine/app/message/message_send.h"
#include "engine/app/script/script_system.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

// A vector argument: the table's fields 1, 2 and 3 as numbers; a missing
// field (or no table) gives the zero vector.
ovn::math::Vector4 vectorArgument(lua_State* state, int index) {
  ovn::math::Vector4 out{0.0f, 0.0f, 0.0f, 0.0f};
  if (lua_type(state, index) != LUA_TTABLE) return out;
  float components[3] = {};
  for (int i = 0; i < 3; ++i) {
    lua_rawgeti(state, index, i + 1);
    const bool present = lua_type(state, -1) != LUA_TNIL;
    components[i] = present && lua_isnumber(state, -1) ? static_cast<float>(lua_tonumber(state, -1)) : 0.0f;
    lua_pop(state, 1);
    if (!present) return out;
  }
  return ovn::math::Vector4{components[0], components[1], components[2], 0.0f};
}

int startEvent3dTask(lua_State* state) {
  // The name is copied before anything can run the collector.
  const char* text = lua_type(state, 1) == LUA_TSTRING || lua_type(state, 1) == LUA_TNUMBER
                         ? lua_tolstring(state, 1, nullptr)
                         : nullptr;
  ovn::SimpleString name(text ? text : "");
  const ovn::math::Vector4 position = vectorArgument(state, 2);
  const float angle = lua_isnumber(state, 3) ? static_cast<float>(lua_tonumber(state, 3)) : 0.0f;
  lua_settop(state, 0);
  EventCommandSystem_StartEvent3dTask::CreateCommand(name.c_str(), position, angle);
  return 0;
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
                                                                         float angleRadians) {
  eventName_.assignCStr(eventName ? eventName : "");
  const CommandValueList* argument = task ? task->findArgument(kArgumentKind, kArgumentIndex) : nullptr;
  if (argument) {
    const char* name = argument->getString(0);
    if (name && name[0] != '\0') eventName_.assignCStr(name);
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

void EventCommandSystem_StartEvent3dTask::onStart() {
  Event3dManager* events = Event3dManager::getInstance();
  if (!events) return;
  Event3dPlayParam request;
  request.name = eventName_;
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
  const char* name = eventName_.c_str();
  return !events->isPlayingByName(name) && !events->isWaitingById(ovn::crc32String(name)) &&
         !events->isStartingByName(name) && !events->isLoading(name);
}

void registerSystemCommands() {
  lua_State* state = ovn::ScriptSystem::mainState();
  if (!state) return;
  lua_pushcfunction(state, &startEvent3dTask);
  lua_setglobal(state, "system_startEvent3dTask");
}

EventCommandSystem_SetActiveSheild_Imple::EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active)
    : gadgetNameId_(ovn::crc32String(gadgetName ? gadgetName : "")), active_(active) {}

void EventCommandSystem_SetActiveSheild_Imple::start() {
  message::appendData data;
  data.pushId(gadgetNameId_);
  data.pushBool(active_);
  message::sendMessage({kCategoryMask, kCodeSacredWall, 0}, message::ROUTE_LOCAL, false, data);
}

}  // namespace vask
