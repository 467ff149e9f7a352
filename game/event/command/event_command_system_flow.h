#pragma once
// The system commands of a stage's progress: clear, game over, the result
// screen, and the mission and stage-change requests that scripts make but
// that change nothing here (they keep their script value and complete at
// their first update).
//
//   "system_stageClear" (): the actor manager's stage reset, then the
//       stage-clear notice (6 on mask 1 with the int 0); never completes by
//       itself (the stage's end, an abort or a skip ends it).
//   "system_stageGameOver" (kind): on mask 1, kind 0 posts code 1 with the
//       int 2 in its second list, kind 1 code 3 and any other kind code 0,
//       both without payload.
//   "system_returnSupportHero" (): the notice "return hero." on the error
//       list.
//   "system_startStageClearEffect" (name): switches to no script (its
//       script-name query answers none) and completes at its first update.
//   "system_playResult" (): unless the event manager's stage flag is set,
//       the backlog becomes unavailable, a playing theater frame plays out
//       and 100041 (mask 32) asks for the result screen; done once the
//       stage flag is set. Not skippable: a skip of the event stops here.
//
// Threads: the task tree's thread (while an event's script runs or its
// task steps).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_system.h"

namespace vask {

// A command of the family that keeps its script value and has no effect.
template <std::int32_t Kind, class Value>
class EventCommandSystemKept final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = Kind;
  explicit EventCommandSystemKept(Value value) : EventCommandSystemBase(kKind), value_(value) {}
  Value value_;
};
template <std::int32_t Kind>
class EventCommandSystemKept<Kind, ovn::SimpleString> final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = Kind;
  // A null text keeps the empty text.
  explicit EventCommandSystemKept(const char* value) : EventCommandSystemBase(kKind), value_(value ? value : "") {}
  ovn::SimpleString value_;
};

using EventCommandSystem_StartMission = EventCommandSystemKept<2, ovn::SimpleString>;
using EventCommandSystem_AbortMission = EventCommandSystemKept<3, ovn::SimpleString>;
using EventCommandSystem_StartSubMission = EventCommandSystemKept<4, std::int32_t>;
using EventCommandSystem_AbortSubMission = EventCommandSystemKept<5, std::int32_t>;
using EventCommandSystem_ChangeStage = EventCommandSystemKept<7, ovn::SimpleString>;
using EventCommandSystem_ChangeSequence = EventCommandSystemKept<8, ovn::SimpleString>;
using EventCommandSystem_SendMissionKey = EventCommandSystemKept<19, std::int32_t>;
using EventCommandSystem_SetPauseMissionTimer = EventCommandSystemKept<25, bool>;

class EventCommandSystem_StageClear final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 20;
  EventCommandSystem_StageClear() : EventCommandSystemBase(kKind) {}
  void start() override;
  bool update(float) override { return false; }
};

class EventCommandSystem_StageGameOver final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 23;
  explicit EventCommandSystem_StageGameOver(std::int32_t kind) : EventCommandSystemBase(kKind), gameOverKind_(kind) {}
  void start() override;
  std::int32_t gameOverKind_;
};

class EventCommandSystem_ReturnHero final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 24;
  static constexpr const char* kNotice = "return hero.";
  EventCommandSystem_ReturnHero() : EventCommandSystemBase(kKind) {}
  void start() override;
};

class EventCommandSystem_StartStageClearEffect final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 21;
  explicit EventCommandSystem_StartStageClearEffect(const char* name)
      : EventCommandSystemBase(kKind), name_(name ? name : "") {}
  virtual void prepare() {}
  // The script the effect switches to; none here.
  virtual const char* effectScriptName() const { return nullptr; }
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  // 0 idle, 1 switched, 2 running, 3 done.
  std::int32_t scriptState_ = 0;
  ovn::SimpleString name_;
};

class EventCommandSystem_playResult final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 66;
  static constexpr std::int32_t kCodeResult = 100041;
  EventCommandSystem_playResult() : EventCommandSystemBase(kKind) { skippable_ = false; }
  void start() override;
  bool update(float dt) override;
};

// The script functions: each pushes its command onto the current task.
struct SystemFlowCommands {
  static void startMission(const char* name);
  static void abortMission(const char* name);
  static void startSubMission(std::int32_t number);
  static void endSubMission(std::int32_t number);
  static void changeStage(const char* name);
  static void changeSequence(const char* name);
  static void sendMissionKey(std::int32_t key);
  static void stageClear();
  static void stageGameOver(std::int32_t kind);
  static void returnSupportHero();
  static void setPauseMissionTimer(bool pause);
  static void startStageClearEffect(const char* name);
  static void playResult();
};

}  // namespace vask
