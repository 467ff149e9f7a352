#pragma once
// The system family of event commands: an event script's hold on the game
// as a whole (player control, skipping, fades, the background, the time
// scale, 3D cut scenes, event flags, waits, other event scripts). Every
// class derives from EventCommandSystemBase, whose checks make the family
// wait for the EventSystem sub-task to run and fail without it.
//
// registerSystemCommands binds the family's 101 script names in their fixed
// order. A name whose command this system does not act on pushes a plain
// EventCommandSystemBase of its kind, which completes at its first update;
// the companion names build nothing and change the last pushed command of
// their class (or ignore their argument).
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

// The base of every system command: category 10 and the kind of its class.
// Constructed as it is, a command of that kind that does nothing and is done
// at its first update.
class EventCommandSystemBase : public EventCommandBase {
public:
  explicit EventCommandSystemBase(std::int32_t kindIndex) : EventCommandBase(kCategorySystem), kindIndex_(kindIndex) {}

  // The base's answer, and then only while the EventSystem is absent or
  // running: one that exists and has not started (or has finished) keeps
  // the command waiting.
  bool validate() override;
  // The base's check, then "EventSystem == NULL" and false without one.
  bool checkAttachedActors() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }
  // True for the commands that switch to another event script.
  virtual bool isScriptRunner() const { return false; }

  std::int32_t kindIndex_;
};

// EventTask::pushCommand, for the template below.
void pushOnTask(EventTask* task, EventCommandBase* command);
// Pushes a new command onto the invoker's current task: nothing (null)
// without a task or when the allocation fails.
template <class Command, class... Args>
Command* pushSystemCommand(const char* tag, Args&&... args);

// The last pushed command of the current task when it is a system command
// of that kind; else null.
EventCommandSystemBase* lastSystemCommand(std::int32_t kind);

// "system_setEnableControl" (enable): the player's actor gets or loses its
// control (EventSystem::setPlayerControl) at the start.
class EventCommandSystem_SetEnableControl final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 0;
  explicit EventCommandSystem_SetEnableControl(bool enable) : EventCommandSystemBase(kKind), enable_(enable) {}
  static void CreateCommand(bool enable);
  void start() override;
  bool enable_;
};

// "system_setEnableEventSkip" (enable): 100022 with the flag at the start.
class EventCommandSystem_SetEnableEventSkip final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 1;
  explicit EventCommandSystem_SetEnableEventSkip(bool enable) : EventCommandSystemBase(kKind), enable_(enable) {}
  static void CreateCommand(bool enable);
  void start() override;
  bool enable_;
};

// "system_startFade" (direction: 0 out, 1 in; fade kind: 0 channel 1, 1
// channel 0; colour {r, g, b}; seconds): EventSystem::startFade at the
// start, then done once channel 1 of the colour fade no longer fades (only
// channel 1 is waited on, whatever the kind). A skip applies the fade at
// once; an abort jumps the screen to the opposite state.
class EventCommandSystem_StartFade final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 6;
  EventCommandSystem_StartFade(std::int32_t direction, std::int32_t fadeKind, const ovn::math::Vector4& colour,
                               float duration);
  static void CreateCommand(std::int32_t direction, std::int32_t fadeKind, ovn::math::Vector4 colour, float duration);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onAbort() override;

  std::int32_t direction_;
  std::int32_t fadeKind_;
  ovn::math::Vector4 colour_;
  float duration_;

private:
  void apply(std::int32_t direction, float duration) const;
};

// "system_setShowBackGround" (show): a hide request of the stage's
// background or its release (EventSystem::changeMapHide); when the event's
// argument for this kind holds boolean 0 true, the marked form
// (changeMapHideMarked).
class EventCommandSystem_SetShowBackGround final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 9;
  explicit EventCommandSystem_SetShowBackGround(bool show) : EventCommandSystemBase(kKind), show_(show) {}
  static void CreateCommand(bool show);
  void start() override;
  bool show_;
};

// "system_setDeltaRate" (rate): the game timer's slow-down ramp takes the
// time scale down to rate (a step a frame) and holds it there without a
// time limit; the command does not restore it. Refused ("Timer::order() ==
// NULL", "cannot execute in SEAMLESS event") without a timer, or outside a
// task or in a seamless one.
class EventCommandSystem_SetDeltaRate final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 3;
  explicit EventCommandSystem_SetDeltaRate(float rate) : EventCommandSystemBase(kKind), rate_(rate) {}
  static void CreateCommand(float rate);
  bool checkAttachedActors() override;
  void start() override;
  float rate_;
};

// "system_stopSkip" (stop): with true, a skip of the event stops here (the
// command is not skippable); it does nothing else.
class EventCommandSystem_StopSkip final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 26;
  EventCommandSystem_StopSkip() : EventCommandSystemBase(kKind) {}
  static void CreateCommand(bool stop);
};

// Degrees as radians wrapped into [-pi, pi].
float wrappedRadians(float degrees);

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
  const ovn::SimpleString& endCutName() const { return endCutName_; }
  // The companions' changes: (x, y, z, 0); (0, wrapped radians, 0, 0); a
  // null name is the empty one.
  void setPosition(const ovn::math::Vector4& position) { position_ = {position.x, position.y, position.z, 0.0f}; }
  void setRotationDegrees(float degrees) { rotation_ = {0.0f, wrappedRadians(degrees), 0.0f, 0.0f}; }
  void setEndCutName(const char* name) { endCutName_.assignCStr(name ? name : ""); }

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

// Binds the family's 101 script names on the script system's main state,
// in their fixed order (nothing without a state).
void registerSystemCommands();
// The number of names, and the name at position 0 .. count - 1 (null
// outside).
std::int32_t systemCommandCount();
const char* systemCommandName(std::int32_t position);

class EventCommandSystem_SetActiveSheild_Imple final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 74;
  static constexpr std::int32_t kCodeSacredWall = 40081;
  static constexpr std::int32_t kCategoryMask = 4;

  // A null name is the empty name (id 0).
  EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active);
  static void CreateCommand(const char* gadgetName, bool active);

  // Posts 40081 for local delivery.
  void start() override;

  std::uint32_t gadgetNameId_ = 0;
  bool active_ = false;
};

template <class Command, class... Args>
Command* pushSystemCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) pushOnTask(task, command);
  return command;
}

}  // namespace vask
