#pragma once
// MessageControlTrigger: one step of a control command. A trigger usually
// asks a question on the message bus and waits for its answer or for its
// time limit; the command that owns it (control_command_base.h) starts,
// updates, stops and restarts it phase by phase and judges each outcome.
//
// Its MessageQuery listens on the trigger's category mask for the answer
// code carrying the trigger's tag (the tag is also the tag of the questions
// it asks). arm() sets the query's codes and sends the question, as a rule
// through one of MessageQuery's asking forms.
//
// States: 0 idle -> 1 running (start) -> 2 complete (answer, time-out,
// forceComplete or completesWithoutStart) -> 3 stopped (verdict 0) or back
// to idle (restart); the command's next start resets every trigger to idle.
// Results: 0 none, 1 answered, 2 timed out.
//
// ModuleMutexTrigger: a trigger that may only start while it holds a
// presentation channel (module_mutex_manager.h). It files its request when
// its phase begins, starts once granted, completes at once with result 1
// without arming when the request fails, and gives the channel back when it
// completes or is destroyed.
//
// Memory: allocated with the tagged new below ("MessageControlClass" or a
// role name) and owned by the command it is added to.
// Threads: the task-tree thread only.

#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_query.h"
#include "game/rules/module_mutex_manager.h"

namespace vask {

class MessageControlTrigger {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;

  enum State : std::int32_t { kIdle = 0, kRunning = 1, kComplete = 2, kStopped = 3 };
  enum Result : std::int32_t { kResultNone = 0, kResultAnswered = 1, kResultTimedOut = 2 };

  // Tagged allocation: `new ("MessageControlClass") SomeTrigger(...)`.
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // No time limit (-1), idle, no result.
  MessageControlTrigger(std::int32_t categoryMask, std::int32_t tag);
  virtual ~MessageControlTrigger();
  MessageControlTrigger(const MessageControlTrigger&) = delete;
  MessageControlTrigger& operator=(const MessageControlTrigger&) = delete;

  // ---- Hooks (defaults in brackets) ------------------------------------------------
  // Every update, in any state [nothing].
  virtual void onUpdate(float dt);
  // The command's request, when the command starts [nothing].
  virtual void onCommandStart(const messageData& request);
  // Data handed over by the command (passTriggerData) [nothing].
  virtual void setData(const appendData& data);
  // The trigger's phase begins [nothing].
  virtual void onPhaseEnter();
  // Starts the trigger's work: sets the query's codes and sends the question.
  virtual void arm(MessageQuery& query) = 0;
  // Completed from outside [nothing].
  virtual void onForceComplete();
  // Whether an idle trigger may start now [true].
  virtual bool canStart();
  // Asked every update while idle; true completes the trigger at once with
  // result 1 [false].
  virtual bool completesWithoutStart(float dt);
  // The trigger has just completed by its answer or time-out [nothing].
  virtual void onComplete(MessageQuery& query);
  // True: the trigger judges its answer and holds its phase until complete.
  // False: it only sends, never completes by itself, does not hold its phase
  // and is force-completed when the phase ends [true].
  virtual bool waitsForAnswer() const;

  // ---- Operations -------------------------------------------------------------------
  // The frame step (dt seconds): an idle trigger that completesWithoutStart
  // completes with result 1; onUpdate; a running trigger counts its time and,
  // when it waits for answers, completes with result 1 once its query is
  // answered, else with result 2 once a time limit of 0 or more is passed.
  void update(float dt);
  // Elapsed time, state and result to 0; the query keeps its answers.
  void reset();
  // Resets the query, then reset().
  void restart();
  // Resets the query; stopped.
  void stop();
  // Running; resets the query, then arm().
  void start();
  // onForceComplete, result 1, complete.
  void forceComplete();

  MessageQuery& query() { return query_; }
  const MessageQuery& query() const { return query_; }
  bool canStartNow() { return state_ == kIdle && canStart(); }
  bool isIdle() const { return state_ == kIdle; }
  bool isRunning() const { return state_ == kRunning; }
  bool isComplete() const { return state_ == kComplete; }
  bool isStopped() const { return state_ == kStopped; }
  std::int32_t state() const { return state_; }
  std::int32_t result() const { return result_; }
  // Seconds; negative: no limit. A limit of 0 times out in the update in
  // which the trigger starts.
  void setTimeLimit(float seconds) { timeLimit_ = seconds; }
  float timeLimit() const { return timeLimit_; }
  float elapsed() const { return elapsed_; }
  void setAnswerFilter(MessageQuery::Filter filter) { query_.setFilter(std::move(filter)); }

private:
  MessageQuery query_;
  float timeLimit_ = -1.0f;
  float elapsed_ = 0.0f;
  std::int32_t state_ = kIdle;
  std::int32_t result_ = kResultNone;
};

class ModuleMutexTrigger : public MessageControlTrigger {
public:
  // timeLimit: of the channel request (0 waits without limit).
  ModuleMutexTrigger(std::int32_t categoryMask, std::int32_t tag, std::int32_t channel, std::int32_t priority,
                     std::int32_t order, float timeLimit, std::int32_t group);

  // Files the channel request (key 0) while the trigger is idle: a trigger
  // that spans two phases and is already done asks for nothing it would
  // never give back.
  void onPhaseEnter() override;
  // Granted.
  bool canStart() override;
  // The request failed (timed out, rejected, no manager or none filed).
  bool completesWithoutStart(float dt) override;
  // Gives the channel back.
  void onComplete(MessageQuery& query) override;

  ModuleMutexRequest& channelRequest() { return request_; }

private:
  ModuleMutexRequest request_;
};

}  // namespace vask
