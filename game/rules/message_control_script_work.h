#pragma once
// The missions a stage's mission script builds, and their controls.
//
// - MessageControlScriptWork: a mission, a child task of the script host
//   (message_control_script_manager.h). A queued work of category 1 that
//   takes the start request 17 carrying its name id as tag, on channel 15;
//   its one command, the MissionCommand, runs the mission's triggers and
//   decides from their answers which controls start (MissionControlRoutes).
// - MessageControlActionWork: a control, a child task of its mission. A
//   queued work of category 33 that takes the request 20 carrying the
//   control's key as tag (channel 11 for kinds 4 and 8, else 9); its one
//   command, the ControlCommand, runs the steps the script attached to it in
//   the order of their phases.
//
// Keys: a mission is found by the name id of its name; a control and a
// label by the name id of "<mission>/<control>"; the n-th trigger of a
// control (n from 1) by "<mission>/<control>/<n>", the mission's own by
// "<mission>/trigger/<n>". Key texts are hashed whole (one over 127
// characters leaves a notice).
//
// The mission command's triggers (the script's watches on the stage) each
// sit in a phase of their own; a trigger's answer is "fired" when the
// answer's first byte is set, and its time-out always is. A fired trigger
// marks its route; once a group of routes of a control has fired, the
// control counts a start event, and at its needed count it is started:
// {1, 20, key} after its delay. A control of kind 2, 3, 5 or 6 is final: its
// start stops the other unlabelled controls from counting and posts
// {256, 160015}; kinds 5 and 6 also end the others ({1, 22, key} each, then
// {1, 5}). The message {1, 93} with a mission's name id in its first int
// aborts that mission: its abort sign takes the mission command's last
// phase, kept free for it, so a trigger that would take that phase is
// dropped with a notice.
//
// A control's steps: an attached step joins the current phase unless a
// separation asked for a new one; a step at position 0 to 2 opens a new
// phase when its position is already taken in the current phase. When its
// start is granted, a control of kind 2 posts {256, 160016} [mission id, 1],
// one of kind 3 [mission id, 2]. {1, 22} with the control's key as tag
// ends a running control that allows it (every kind but 4); {100001} ends
// one whose skip was enabled.
//
// Memory: the works are tasks owned by the tree; each owns its command, each
// command its triggers.
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_work.h"

namespace vask {

// A notice on the engine's error list (printf form; nothing without one).
void missionNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name id of a key text, hashed whole; a text over 127 characters is
// noted on the error list.
std::uint32_t missionKey(const char* mission);
std::uint32_t missionKey(const char* mission, const char* control);
std::uint32_t missionKey(const char* mission, const char* control, std::int32_t number);

// The mission command's bookkeeping: which trigger starts which control,
// how often a control may start, and the start timers.
class MissionControlRoutes {
public:
  struct Route {
    std::int32_t trigger = 0;
    std::int32_t controlKey = 0;
    std::int32_t mode = 0;  // 0 start route; 1 a complete group stops the trigger uncounted
    std::int32_t groupKey = 0;
    bool fired = false;
    bool armed = true;
  };
  struct Control {
    std::int32_t key = 0;
    std::int32_t needed = 1;
    std::int32_t limit = 1;  // negative: no limit
    std::int32_t count = 0;
    bool autoStart = false;
    bool final = false;
    bool endsOthers = false;
    float delay = 0.0f;  // seconds; negative starts at once
    bool active = false;
    bool keepInactive = false;
    std::uint32_t label = 0;
  };
  struct StartTimer {
    std::int32_t key = 0;
    float seconds = 0.0f;
    bool running = false;
  };
  // What a fired trigger asks of its command.
  enum Reaction : std::int32_t { kStopTrigger = 0, kRestartTrigger = 2 };

  void addRoute(std::int32_t trigger, std::int32_t controlKey, std::int32_t mode, std::int32_t groupKey);
  // The entry of key, appended when there is none.
  Control& addControl(std::int32_t key, bool autoStart);
  void setFinal(std::int32_t key);
  void setEndsOthers(std::int32_t key);
  void setNeeded(std::int32_t key, std::int32_t needed);
  void setLimit(std::int32_t key, std::int32_t limit);
  void setDelay(std::int32_t key, float seconds);
  // The label is the name id of text.
  void setLabel(std::int32_t key, const char* text);
  // The first entry of that label has counted its needed start events.
  bool labelReached(std::uint32_t label) const;
  void setKeepInactive(std::uint32_t index) {
    if (index < controls_.count()) controls_[index].keepInactive = true;
  }

  // The start timers count down; each that runs out starts its control.
  void update(float dt);
  // A trigger of the command finished; command restarts the triggers of a
  // control that counted a start event short of its limit.
  std::int32_t triggerFired(ControlCommandBase& command, std::int32_t trigger, bool fired);
  // Rearms every route; reactivates the controls (but those kept inactive)
  // and counts a start event for each that starts by itself.
  void reset();

  // 0 without a route.
  std::int32_t controlKeyOf(std::int32_t trigger) const;
  const ovn::SimpleVector<Route>& routes() const { return routes_; }
  const ovn::SimpleVector<Control>& controls() const { return controls_; }
  const ovn::SimpleVector<StartTimer>& timers() const { return timers_; }

private:
  Control* findControl(std::int32_t key);
  // The first complete run of routes of key and mode.
  bool hasCompleteGroup(std::int32_t key, std::int32_t mode) const;
  // 0 nothing counted, 1 counted, 2 started at its limit, 3 a final start.
  std::int32_t countStartEvent(std::int32_t key);
  void startTimer(std::int32_t key, float seconds);
  void endOthers(std::int32_t key);

  ovn::SimpleVector<Route> routes_;
  ovn::SimpleVector<Control> controls_;
  ovn::SimpleVector<StartTimer> timers_;
};

class MessageControlActionWork;

class MessageControlScriptWork final : public MessageControlRequestWork {
public:
  static constexpr std::int32_t kCategory = 1;
  static constexpr std::int32_t kCodeStart = 17;
  static constexpr std::int32_t kCodeStartNotice = 18;
  static constexpr std::int32_t kCodeReply = 19;
  static constexpr std::int32_t kCodeAbort = 93;
  static constexpr std::int32_t kChannel = 15;

  // A child task of host; name null reads as empty.
  MessageControlScriptWork(ovn::TaskBase* host, const char* name);

  // The control "<mission>/<control>" of kind (0 and 7 start with the
  // mission); the control's entry in the routes is kept when one exists.
  MessageControlActionWork* addControl(const char* controlName, std::int32_t startValue, std::int32_t kind);
  // The first control of that name; null when none.
  MessageControlActionWork* findControl(const char* controlName) const;
  // Every control of the label's key.
  template <class F>
  void forEachControl(const char* label, F&& f) const {
    const auto key = static_cast<std::int32_t>(missionKey(name_.c_str(), label));
    for (MessageControlActionWork* control : controls_) {
      if (control && controlKeyOf(control) == key) f(*control);
    }
  }
  // A watch of the mission for the control key, in a phase of its own, its
  // route in the host's group and mode; the control's entry becomes final
  // (kinds 2, 3, 5, 6) and ends the others (5, 6). The mission owns trigger.
  void addMissionTrigger(MessageControlTrigger* trigger, std::int32_t controlKey, std::int32_t groupId,
                         bool notTriggerMode);
  // The key the next trigger of the mission, or of its control, takes; 0
  // without such a control.
  std::int32_t makeMissionTriggerKey() const;
  std::int32_t makeControlTriggerKey(const char* controlName) const;
  // The abort sign in a phase of its own, once.
  void arm();

  // For every control entry with a continuation label: kept inactive when
  // the calling mission (the request's first int) has started its control
  // of that label.
  void onRequestStart(RequestInfo& request) override;

  const ovn::SimpleString& name() const { return name_; }
  std::uint32_t nameId() const { return nameId_; }
  std::int32_t timeLimit() const { return timeLimit_; }
  void setTimeLimit(std::int32_t value) { timeLimit_ = value; }
  const ovn::SimpleVector<MessageControlActionWork*>& controls() const { return controls_; }
  class MissionCommand& command() const { return *command_; }

private:
  static std::int32_t controlKeyOf(const MessageControlActionWork* control);

  ovn::SimpleString name_;
  std::uint32_t nameId_ = 0;
  ovn::SimpleVector<MessageControlActionWork*> controls_;
  std::int32_t timeLimit_ = 0;
  MissionCommand* command_ = nullptr;  // owned by the work (command 0)
};

// Command 0 of a mission.
class MissionCommand final : public ControlCommandBase {
public:
  explicit MissionCommand(std::uint32_t missionId);

  void onStart(const messageData& request) override;
  void onUpdate(float dt) override;
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query) override;
  std::int32_t onTriggerTimedOut(std::int32_t index) override;

  MissionControlRoutes& routes() { return routes_; }
  const MissionControlRoutes& routes() const { return routes_; }
  std::uint32_t abortSignPhase() const { return abortSignPhase_; }
  void setAbortSignPhase(std::uint32_t phase) { abortSignPhase_ = phase; }
  // The mission's start covers the screen at once (fade channel 1, opaque
  // black, no duration), for a starting event to open on.
  void setFadeOnStart() { fadeOnStart_ = true; }
  bool fadeOnStart() const { return fadeOnStart_; }

private:
  bool isAbortSign(std::int32_t index) const;

  MissionControlRoutes routes_;
  bool fadeOnStart_ = false;
  std::uint32_t abortSignPhase_ = 0;
};

// The mission's abort: answered by {1, 93} whose first int is the mission's
// key.
class ControlCommandAbortSign final : public MessageControlTrigger {
public:
  explicit ControlCommandAbortSign(std::uint32_t missionId);
  void arm(MessageQuery& query) override;

private:
  std::uint32_t missionId_;
};

// A control's hand-over to another mission: {1, 17} with the called
// mission's name id as tag and U [caller], then {1, 93} U [caller], which
// aborts the caller. Routing 1. It only posts: waiting for an answer that
// never comes would hold its control, and with it the channel the other
// controls take turns on, for good.
class ControlCommandCallMission final : public MessageControlTrigger {
public:
  ControlCommandCallMission(std::uint32_t target, std::uint32_t caller);
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

private:
  std::uint32_t target_;
  std::uint32_t caller_;
};

// A condition on a loop counter of the stage rules: registered at creation
// with {256, 160007} U [control key, counter key]; when asked, {256,
// 160005} with the same values and its counter key as tag, answered 160006.
class ControlCommandQueryCounterCounter final : public MessageControlTrigger {
public:
  ControlCommandQueryCounterCounter(std::int32_t controlKey, std::int32_t counterKey);
  void arm(MessageQuery& query) override;

private:
  std::int32_t controlKey_;
  std::int32_t counterKey_;
};

// Command 0 of a control.
//
// Condition blocks: a condition attached after commands (or first) opens a
// block of a new group in a phase of its own; further conditions join that
// phase, and the commands attached next form the block's phases. A block
// is satisfied when it has no conditions or when every condition of one of
// its or-groups (consecutive conditions between "AddConditionOr" calls)
// answered with a set first byte. "AddConditionElse" opens an alternative
// block of the same group, "AddConditionEndif" ends the chain. A phase of
// a block's commands runs only when the block is satisfied and no earlier
// block of its group was taken; a phase of a block's conditions is skipped
// once an earlier block of its group was taken.
class ControlCommand final : public ControlCommandBase {
public:
  static constexpr std::int32_t kCategory = 33;
  static constexpr std::int32_t kCodeStart = 20;
  static constexpr std::int32_t kCodeReply = 21;
  static constexpr std::int32_t kCodeAbort = 22;
  static constexpr std::int32_t kCodeSkip = 100001;

  struct Condition {
    std::int32_t trigger = 0;
    std::int32_t orGroup = 0;
    bool fired = false;
  };
  struct ConditionBlock {
    ovn::SimpleVector<Condition> conditions;
    std::uint32_t conditionBits = 0;
    std::uint32_t commandBits = 0;
    std::int32_t group = 0;
    std::int32_t orGroup = 0;
  };

  ControlCommand(std::int32_t key, std::int32_t kind);

  // The step joins the current phase, or opens one after a separation; the
  // control owns it. Its index, or -1.
  std::int32_t attach(MessageControlTrigger* step);
  // pos 0 to 2 (others attach nothing, delete the step and return -1): a
  // new phase when the position is taken or a separation was asked for.
  std::int32_t attachAtPosition(MessageControlTrigger* step, std::int32_t pos);
  // A condition of the current block (a new block after commands).
  std::int32_t attachCondition(MessageControlTrigger* trigger);
  // The next step opens a new phase.
  void separatePhase() { newPhase_ = true; }
  void conditionOr();
  void conditionElse();
  void conditionEndif();
  void setAbortAllowed(bool allowed) { abortAllowed_ = allowed; }
  void enableSkip() { skipEnabled_ = true; }

  // Clears what the conditions answered.
  void onStart(const messageData& request) override;
  // A condition's answer with its first byte set marks it fired.
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query) override;
  // The condition blocks' choice: 1 skips the phase.
  std::int32_t enterPhase(std::uint32_t phaseBit) override;
  void onWorkMessage(const messageData& message) override;
  // {1, 22} with the control's key while it may be aborted, or {100001}
  // while it may be skipped.
  bool endsOn(const messageData& message) const;

  std::int32_t key() const { return key_; }
  std::int32_t kind() const { return kind_; }
  bool abortAllowed() const { return abortAllowed_; }
  bool skipEnabled() const { return skipEnabled_; }
  const ovn::SimpleVector<ConditionBlock>& blocks() const { return blocks_; }

private:
  std::int32_t addInPhase(MessageControlTrigger* step);
  std::int32_t addInNewPhase(MessageControlTrigger* step);
  bool hasCurrentBlock() const { return currentBlock_ < blocks_.count(); }
  void openBlock(std::int32_t group);
  static bool isSatisfied(const ConditionBlock& block);

  ovn::SimpleVector<ConditionBlock> blocks_;
  std::int32_t key_;
  std::int32_t kind_;
  bool posUsed_[3] = {false, false, false};
  std::uint32_t phaseBit_ = 1;
  std::uint32_t conditionPhaseBit_ = 1;
  std::uint32_t currentBlock_ = 0;
  std::int32_t blockGroup_ = 0;
  std::int32_t blockState_ = 0;  // 0 none, 1 adding conditions, 2 adding commands
  bool newPhase_ = false;
  bool abortAllowed_ = true;
  bool skipEnabled_ = false;
};

class MessageControlActionWork final : public MessageControlRequestWork {
public:
  MessageControlActionWork(MessageControlScriptWork* mission, std::int32_t key, std::int32_t startValue,
                           std::int32_t kind);

  // Kinds 2 and 3 report the mission's result as their start is granted.
  void onRequestStart(RequestInfo& request) override;
  // The messages that end the running control also drop its queued starts.
  void onAnyMessage(const messageData& message) override;

  std::int32_t key() const { return command_->key(); }
  std::uint32_t missionId() const { return missionId_; }
  ControlCommand& command() const { return *command_; }

private:
  std::uint32_t missionId_;
  ControlCommand* command_;  // owned by the work (command 0)
};

}  // namespace vask
