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
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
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

// "system_setEventFlag" (group name, flag id, set): mode 0 sets or clears
// the flag of the EventSystem's named group (EventSystem::setNamedFlag);
// mode 1 that bit of the EventEncounterManager's flags. The event's
// argument for this kind, when it has one, gives the mode (int 0), the id
// (int 1) and the set flag (boolean 0). An id outside 0 to 31 fails the
// check ("Flag Id[%d] is invalid number").
class EventCommandSystem_SetEventFlag final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 15;
  EventCommandSystem_SetEventFlag(const char* groupName, std::int32_t flagId, bool set);
  static void CreateCommand(const char* groupName, std::int32_t flagId, bool set);
  bool validate() override;
  bool checkAttachedActors() override;
  void start() override;

  ovn::SimpleString groupName_;
  std::int32_t flagId_;
  bool set_;
  std::int32_t mode_ = 0;
};

// "system_waitCommandEnd" (command id): a hold that is done once the
// earlier command of that id in the same event is finalized (or never had
// its actors ready, or does not exist). The id must be neither 0 nor the
// command's own or a later one ("wait Invalid Command[id = %02d]").
class EventCommandSystem_WaitCommandEnd final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 17;
  explicit EventCommandSystem_WaitCommandEnd(std::int32_t waitId);
  static void CreateCommand(std::int32_t waitId);
  bool checkAttachedActors() override;
  bool update(float dt) override;

  std::int32_t waitId_;
};

// "system_waitCommandEnd2" (five command ids): the same for every id; an
// id of 99999 or more leaves its slot empty (-1).
class EventCommandSystem_WaitMultiCommandEnd final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 18;
  static constexpr std::int32_t kEmptySlotFrom = 99999;
  static constexpr std::int32_t kSlots = 5;
  explicit EventCommandSystem_WaitMultiCommandEnd(const std::int32_t (&waitIds)[kSlots]);
  static void CreateCommand(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e);
  bool checkAttachedActors() override;
  bool update(float dt) override;

  std::int32_t waitIds_[kSlots];
};

// "system_waitSetupGame" (): a hold done at once.
class EventCommandSystem_WaitSetupGame final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 44;
  EventCommandSystem_WaitSetupGame() : EventCommandSystemBase(kKind) { hold_ = true; }
  static void CreateCommand();
};

// "system_waitButtonPushed" (ignored, seconds; negative: no limit): done
// when the poll answers true (menu key 1, decide, pressed this frame) or
// once the command's event clock (stopped while paused) reaches the limit.
// While one exists the decide key is its to take (the event manager does
// not refuse it).
class EventCommandSystem_WaitButtonPushed final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 56;
  using Poll = bool (*)();
  explicit EventCommandSystem_WaitButtonPushed(float timeLimit);
  ~EventCommandSystem_WaitButtonPushed() override;
  EventCommandSystem_WaitButtonPushed(const EventCommandSystem_WaitButtonPushed&) = delete;
  EventCommandSystem_WaitButtonPushed& operator=(const EventCommandSystem_WaitButtonPushed&) = delete;
  static void CreateCommand(std::int32_t ignored, float timeLimit);
  bool update(float dt) override;
  // The commands of this kind alive.
  static std::int32_t liveCount();

  Poll poll_;
  float timeLimit_;
};

// Turns a placeholder event name into the character's own event script:
// "SP", "VI" and "EN" take the character's entries 0, 1 and 2 (3 when the
// character's actor is in its alternate form), "CH" the empty name; the
// name loses its extension. Other names, "BP" and "CLOSET_END_EVENT" among
// them, stay as they are (true). False without the character's model
// actor, or when the entry is empty.
bool resolveEventName(ovn::SimpleString& name, std::int32_t charaId);

// The base of the commands that switch to another event script. The
// switch is a call of the event (EventCommandBase::callEvent, inheriting
// the priority), made at the start, or at a skip before the start as a
// switch; the command is done once the event has started (and, with
// waitForEnd_, has ended), or at once when no script was named. A skip
// while the awaited event still skips is refused, to be retried.
class EventCommandSystemScriptBase : public EventCommandSystemBase {
public:
  enum ScriptState : std::int32_t { kIdle = 0, kSwitched = 1, kWaitingForEnd = 2, kDone = 3 };

  explicit EventCommandSystemScriptBase(std::int32_t kindIndex) : EventCommandSystemBase(kindIndex) {}
  bool isScriptRunner() const override { return true; }
  // Runs the command's script (skipping: the skip of the event calls it).
  virtual void runHook(bool skipping) = 0;

  void start() override { runHook(false); }
  bool update(float dt) override;
  bool onSkip() override;

  ovn::SimpleString scriptName_;
  std::int32_t switchResult_ = -1;
  std::int32_t scriptState_ = kIdle;
  bool waitForEnd_ = false;

protected:
  void runScript(const char* name, bool skipping);
};

// A script runner that picks one of its branch scripts (selectBranch; -1
// or an index outside the list: none). An empty branch runs nothing, and
// "COMMACRO_EVENT_END" ends the current event instead of switching.
class EventCommandSystemBranchingBase : public EventCommandSystemScriptBase {
public:
  static constexpr const char* kEventEndName = "COMMACRO_EVENT_END";

  // The names pass through resolveEventName with character 0.
  EventCommandSystemBranchingBase(std::int32_t kindIndex, const char* first, const char* second, std::uint32_t count);
  void runHook(bool skipping) override { chooseAndRun(skipping); }
  virtual void chooseAndRun(bool skipping);
  virtual std::int32_t selectBranch() = 0;

  ovn::SimpleVector<ovn::SimpleString> branchScripts_;
  std::int32_t chosenBranch_ = -1;
};

// "system_startEventScript" (script): switches to the script, checked as a
// switch target ("CurrentEvent == NULL", "NextEvent == NULL").
class EventCommandSystem_RunScript final : public EventCommandSystemScriptBase {
public:
  static constexpr std::int32_t kKind = 10;
  explicit EventCommandSystem_RunScript(const char* scriptName);
  static void CreateCommand(const char* scriptName);
  bool checkAttachedActors() override;
  void runHook(bool skipping) override { runScript(requestedScript_.c_str(), skipping); }

  ovn::SimpleString requestedScript_;
};

// "system_startBranchingScript" (group, flag id, script when set, script
// when clear): branches on the EventSystem's named flag.
class EventCommandSystem_RunBranchingScript final : public EventCommandSystemBranchingBase {
public:
  static constexpr std::int32_t kKind = 16;
  EventCommandSystem_RunBranchingScript(const char* groupName, std::int32_t flagId, const char* whenSet,
                                        const char* whenClear);
  static void CreateCommand(const char* groupName, std::int32_t flagId, const char* whenSet, const char* whenClear);
  std::int32_t selectBranch() override;

  ovn::SimpleString groupName_;
  std::int32_t flagId_;
};

// "system_generalBranchingInt" (mode, character, bond border, value,
// script 1, script 2): checks its values (mode 0: a hero's character id,
// "Invalid Chara ID", and a bond border of 0 or more, "Invalid Kizuna
// Border") and runs no script.
class EventCommandSystem_GeneralBranchingInt final : public EventCommandSystemBranchingBase {
public:
  static constexpr std::int32_t kKind = 32;
  EventCommandSystem_GeneralBranchingInt(std::int32_t mode, std::int32_t charaId, std::int32_t bondBorder,
                                         std::int32_t value, const char* first, const char* second);
  static void CreateCommand(std::int32_t mode, std::int32_t charaId, std::int32_t bondBorder, std::int32_t value,
                            const char* first, const char* second);
  bool checkAttachedActors() override;
  std::int32_t selectBranch() override { return -1; }

  std::int32_t mode_;
  std::int32_t charaId_;
  std::int32_t bondBorder_;
  std::int32_t value_;
};

// "system_generalBranchingBoolean" (mode, script 1, script 2): mode 1 the
// game task's branch value (0 the first, 1 the second, else none); mode 3
// the second; other modes none.
class EventCommandSystem_GeneralBranchingBoolean final : public EventCommandSystemBranchingBase {
public:
  static constexpr std::int32_t kKind = 33;
  EventCommandSystem_GeneralBranchingBoolean(std::int32_t mode, const char* first, const char* second);
  static void CreateCommand(std::int32_t mode, const char* first, const char* second);
  std::int32_t selectBranch() override;

  std::int32_t mode_;
};

// "system_branchingAreaState" (area, expected state, script): runs the
// script when the territory's owner of the area is 1 and 0 was expected,
// or 2 and 1 was; needs the territory manager ("[EventCommandSystem_
// BranchingAreaState] need TerritoryManager System").
class EventCommandSystem_BranchingAreaState final : public EventCommandSystemBranchingBase {
public:
  static constexpr std::int32_t kKind = 34;
  EventCommandSystem_BranchingAreaState(const char* areaName, std::int32_t expected, const char* script);
  static void CreateCommand(const char* areaName, std::int32_t expected, const char* script);
  bool checkAttachedActors() override;
  std::int32_t selectBranch() override;

  ovn::SimpleString areaName_;
  std::int32_t expected_;
};

// "system_branchingRoot" (value, script, flag): runs the script; value and
// flag are kept, not read.
class EventCommandSystem_BranchingRoot final : public EventCommandSystemBranchingBase {
public:
  static constexpr std::int32_t kKind = 35;
  EventCommandSystem_BranchingRoot(std::int32_t value, const char* script, bool flag);
  static void CreateCommand(std::int32_t value, const char* script, bool flag);
  std::int32_t selectBranch() override { return 0; }

  std::int32_t value_;
  bool flag_;
};

// Degrees as radians wrapped into [-pi, pi].
float wrappedRadians(float degrees);

// EventCommandSystem_StartEvent3dTask ("system_startEvent3dTask" (event
// name, position {x, y, z}, angle in degrees)) loads, places and plays a 3D
// event through the Event3dManager and ends when that event no longer
// plays, waits, starts or loads. The event's argument (10, 11), when it has
// one, overrides the script: its string 0 (when not empty) is the event
// name, int 1 the character, strings 1 and 2 the start cut and the start
// marker, int 2 a gadget id, vector 0 the position and vector 1's y the
// angle (radians); the Lua position and angle are then not used. The
// character "PLAYER" (by name id) is the player's; its actor joins the
// event as an event actor of kind 0. A placeholder name resolves for the
// character (resolveEventName; "Failure Resolve Event Name"); the command
// waits in its validation until the 3D event is ready for the character
// (or its load failed). At the start the 3D event stands at the gadget of
// the gadget id (at the origin when there is none), else at the attached
// actor 0 (else as stored); the help bar and the theater frame go. An
// empty name plays nothing: the 3D event manager answers that play as one
// it does not hold, so a victory waiting on the answer goes on; a play that
// does not start and will not (nothing of that name loads or plays) also
// uncovers fade channels 1 and 0 over Event3dTask::kStartFadeSeconds, as a
// scene's start would, so the cover put up for it goes. A skip of
// a started command stops every 3D event at once.
class EventCommandSystem_StartEvent3dTask final : public EventCommandSystemBase {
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

  const ovn::SimpleString& event3dName() const { return event3dName_; }
  std::int32_t charaId() const { return charaId_; }
  std::int32_t gadgetId() const { return gadgetId_; }
  const ovn::math::Vector4& position() const { return position_; }
  const ovn::math::Vector4& rotation() const { return rotation_; }
  const ovn::SimpleString& endCutName() const { return endCutName_; }
  bool isResolved() const { return resolved_; }
  // What the start asked the 3D event manager to play (empty before).
  struct PlayRequest {
    ovn::SimpleString name;
    std::int32_t arg = 0;
    ovn::math::Vector4 position{};
    ovn::math::Vector4 rotation{};
  };
  const PlayRequest& playRequest() const { return playRequest_; }
  // The companions' changes: (x, y, z, 0); (0, wrapped radians, 0, 0); a
  // null name is the empty one.
  void setPosition(const ovn::math::Vector4& position) { position_ = {position.x, position.y, position.z, 0.0f}; }
  void setRotationDegrees(float degrees) { rotation_ = {0.0f, wrappedRadians(degrees), 0.0f, 0.0f}; }
  void setEndCutName(const char* name) { endCutName_.assignCStr(name ? name : ""); }

  bool validate() override;
  bool checkAttachedActors() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

private:
  ovn::SimpleString event3dName_;
  std::int32_t charaId_ = 0;
  ovn::SimpleString startCutName_;
  ovn::SimpleString endCutName_;
  ovn::SimpleString startMarkerName_;
  std::int32_t playOption_ = 0;
  ovn::math::Vector4 position_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 0.0f};
  bool resolved_ = false;
  std::int32_t gadgetId_ = 0;
  PlayRequest playRequest_;
};

// "system_resumeEvent3dTask" (): the first waiting 3D event continues;
// done once no 3D event plays. A skip stops every 3D event at once.
class EventCommandSystem_ResumeEvent3dTask final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 12;
  EventCommandSystem_ResumeEvent3dTask() : EventCommandSystemBase(kKind) {}
  static void CreateCommand();
  // The family's check, then "Event3dManager == NULL" without one.
  bool checkAttachedActors() override;
  void start() override { progress_ = 1; }
  bool update(float dt) override;
  bool onSkip() override;

  // 0 idle, 1 started, 2 continued, 3 done.
  std::int32_t progress_ = 0;
};

// "system_abortEvent3dTask" (): every 3D event stops at once.
class EventCommandSystem_AbortEvent3dTask final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 13;
  EventCommandSystem_AbortEvent3dTask() : EventCommandSystemBase(kKind) {}
  static void CreateCommand();
  void start() override;
};

// "system_loadEvent3dTask" (event name, character name): loads a 3D event
// ahead of its play, resolved for the character (an empty name or
// "PLAYER": the player's); done once it is ready for the character (or its
// load failed). Without a script name the event's argument names it.
class EventCommandSystem_LoadEvent3dTask final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 47;
  EventCommandSystem_LoadEvent3dTask(const char* eventName, const char* charaName);
  static void CreateCommand(const char* eventName, const char* charaName);
  bool validate() override;
  bool checkAttachedActors() override;
  bool update(float dt) override;

  ovn::SimpleString event3dName_;
  std::int32_t charaId_ = 0;
  bool resolved_ = false;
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
