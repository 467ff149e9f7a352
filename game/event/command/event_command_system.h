#pragma once
// The system family of event commands.
//
// The sacred wall's command ("gadget_setShild") raises (active) or breaks
// the wall of a name: 40081 {ints: name id of the wall's name; bytes:
// active}.
//
// EventCommandSystem_StartEvent3dTask ("system_startEvent3dTask" (event
// name, position {x, y, z}, angle in degrees)) plays a 3D event through the
// Event3dManager and ends when that event no longer plays, waits, starts or
// loads. The event's argument (10, 11), when it has one, overrides the
// script: its string 0 (when not empty) is the event name, int 1 the
// character, strings 1 and 2 the start cut and the start marker, int 2 a
// gadget id, vector 0 the position and vector 1's y the angle (radians);
// the Lua position and angle are then not used. Names are played as given.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventTask;

class EventCommandSystem_StartEvent3dTask final : public EventCommandBase {
public:
  static constexpr std::int32_t kKind = 11;
  static constexpr std::int32_t kArgumentKind = 10;
  static constexpr std::int32_t kArgumentIndex = 11;

  // task: the event the command is pushed onto (its argument read), or null.
  EventCommandSystem_StartEvent3dTask(const EventTask* task, const char* eventName,
                                      const ovn::math::Vector4& position, float angleRadians);

  // Pushes the command onto the invoker's current task; nothing without one
  // or when the command cannot be allocated.
  static void CreateCommand(const char* eventName, const ovn::math::Vector4& position, float angleDegrees);

  std::int32_t getCommandKind() const override { return kKind; }

  const ovn::SimpleString& event3dName() const { return event3dName_; }
  std::int32_t charaId() const { return charaId_; }
  std::int32_t gadgetId() const { return gadgetId_; }
  const ovn::math::Vector4& position() const { return position_; }
  const ovn::math::Vector4& rotation() const { return rotation_; }

  void start() override;
  bool update(float dt) override;

private:
  ovn::SimpleString event3dName_;
  std::int32_t charaId_ = 0;
  ovn::SimpleString startCutName_;
  ovn::SimpleString endCutName_;
  ovn::SimpleString startMarkerName_;
  std::int32_t playOption_ = 0;
  ovn::math::Vector4 position_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t gadgetId_ = 0;
  std::int32_t triggerKind_ = -1;
};

// Degrees as radians wrapped into [-pi, pi].
float wrappedRadians(float degrees);

// Binds the system family's command functions ("system_startEvent3dTask")
// on the script system's main state, when it exists.
void registerSystemCommands();

class EventCommandSystem_SetActiveSheild_Imple final : public EventCommandBase {
public:
  static constexpr std::int32_t kKind = 74;
  static constexpr std::int32_t kCodeSacredWall = 40081;
  static constexpr std::int32_t kCategoryMask = 4;

  // A null name is the empty name (id 0).
  EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active);

  // Posts 40081 for local delivery.
  void start() override;
  std::int32_t getCommandKind() const override { return kKind; }

  std::uint32_t gadgetNameId_ = 0;
  bool active_ = false;
};

}  // namespace vask
