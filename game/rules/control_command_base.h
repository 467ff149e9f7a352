#pragma once
// ControlCommandBase: a stage rule written as a message-driven command. A
// work (message_control_work.h) starts it with a request message and
// updates it every frame; the command runs through up to 32 ordered phases,
// and in each phase drives the triggers added to it (message_control_trigger.h).
// Each finished trigger is judged by a hook whose verdict stops it (0), ends
// the whole command (1), restarts it (2) or leaves it complete (any other
// value, judged again at every later evaluation of the phase). When the last
// phase is done the command posts its reply: one byte in B, 1 when a verdict
// or a phase's readiness aborted it, else 0.
//
// Phases: trigger entries carry phase bits; phase n (bit 1 << n) runs the
// enabled entries whose bits contain it. A phase is entered (enterPhase may
// skip it), waits until isPhaseReady, then evaluates its triggers every
// update until none that waits for answers is left idle or running (entries
// that go on into the next phase do not hold it). After the last phase that
// holds an entry (or phase 31) the command finishes.
//
// Addresses: the start notice and the reply go to {category mask, code,
// reply tag}, routed 1 on the host or offline and 2 on a client, queued.
//
// ModuleMutexCommand: a command that holds a presentation channel during
// chosen phases; a channel request that fails ends it with result true.
//
// Memory: allocated with the tagged new below and owned by its work; the
// command deletes its triggers.
// Threads: the task-tree thread only.

#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_vector.h"
#include "game/rules/message_control_trigger.h"
#include "game/rules/module_mutex_manager.h"

namespace vask {

class ControlCommandBase {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;

  static constexpr std::int32_t kPhaseCount = 32;
  static constexpr std::uint32_t kTriggerReserve = 100;

  enum State : std::int32_t { kIdle = 0, kRunning = 1 };
  enum PhaseState : std::int32_t { kPhaseNone = 0, kPhaseEnter = 1, kPhaseWait = 2, kPhaseEvaluate = 3 };
  // Verdicts of onTriggerAnswered and onTriggerTimedOut.
  enum Verdict : std::int32_t { kVerdictStop = 0, kVerdictEnd = 1, kVerdictRestart = 2 };

  struct TriggerEntry {
    MessageControlTrigger* trigger = nullptr;  // owned
    std::uint32_t phaseBits = 0;
    bool enabled = false;
  };

  // Tagged allocation: `new ("MessageControlClass") SomeCommand(...)`.
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // requestCode is not kept: the owning work routes requests. replyCode -1
  // posts no reply.
  ControlCommandBase(std::int32_t categoryMask, std::int32_t requestCode, std::int32_t replyCode,
                     std::int32_t replyTag);
  // Deletes every trigger.
  virtual ~ControlCommandBase();
  ControlCommandBase(const ControlCommandBase&) = delete;
  ControlCommandBase& operator=(const ControlCommandBase&) = delete;

  // ---- Hooks (defaults in brackets) ------------------------------------------------
  // Every update, after the phase machine [nothing].
  virtual void onUpdate(float dt);
  // Just before trigger index starts [nothing].
  virtual void onTriggerStart(std::int32_t index);
  // The command starts normally [nothing].
  virtual void onStart(const messageData& request);
  // 0 start and call onStart; 1 start without onStart; n >= 2 refuse (start
  // returns n - 1) [0].
  virtual std::int32_t preStart(const messageData& request);
  virtual std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query);  // [0]
  virtual std::int32_t onTriggerTimedOut(std::int32_t index);                       // [0]
  // True when the command sent a reply of its own [false].
  virtual bool sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t tag, bool result);
  virtual void onFinish(bool result);  // [nothing]
  // Every message its work receives, running or not [nothing].
  virtual void onWorkMessage(const messageData& message);
  // Asked by the work's interrupt pass while running [nothing].
  virtual void onInterrupt();
  // 0 start the phase; 1 skip it; other: go on to the readiness check
  // without starting the phase's triggers [0].
  virtual std::int32_t enterPhase(std::uint32_t phaseBit);
  // previousBit is 0 for phase 0 [nothing].
  virtual void onPhaseStart(std::uint32_t previousBit, std::uint32_t phaseBit);
  // False holds the phase; abort set with true ends the command [true].
  virtual bool isPhaseReady(std::uint32_t phaseBit, bool& abort);
  virtual void onPhaseEnd(std::uint32_t phaseBit, std::uint32_t nextBit, bool aborted);  // [nothing]
  // Asked for every trigger at start [true].
  virtual bool isTriggerEnabled(std::int32_t index);

  // ---- Triggers ---------------------------------------------------------------------
  // Appends {trigger, phaseBits, disabled} (the command owns the trigger) and
  // returns its index; -1 for a null trigger.
  std::int32_t addTrigger(MessageControlTrigger* trigger, std::uint32_t phaseBits);
  // In a phase of its own: the lowest bit above the phase mask. With every
  // bit up to 31 taken none is left: the trigger is deleted and -1 returned.
  std::int32_t addTriggerInNewPhase(MessageControlTrigger* trigger);
  // In the phases of the last entry; with no entry as addTriggerInNewPhase.
  std::int32_t addTriggerInSamePhase(MessageControlTrigger* trigger);

  // ---- Operations -------------------------------------------------------------------
  // 0 when started, else preStart's refusal - 1. Resets every trigger, tells
  // it the request, asks isTriggerEnabled, posts the start notice when one
  // is set. A running command can be started again.
  std::int32_t start(const messageData& request);
  // While running the phase machine, then onUpdate.
  void update(float dt);
  // The command ends when the current phase ends.
  void requestEnd() { endRequested_ = true; }
  // Restarts trigger index if it is complete; out of range ignored.
  void restartTrigger(std::int32_t index);
  // setData on trigger index; out of range ignored.
  void passTriggerData(std::int32_t index, const appendData& data);
  // 0 out of range.
  std::uint32_t triggerPhaseBits(std::int32_t index) const;
  // -1: none.
  void setStartNoticeCode(std::int32_t code) { startNoticeCode_ = code; }
  bool isRunning() const { return state_ == kRunning; }
  // onInterrupt while running.
  void interrupt();

  std::int32_t categoryMask() const { return categoryMask_; }
  std::int32_t replyCode() const { return replyCode_; }
  std::int32_t replyTag() const { return replyTag_; }
  std::int32_t phaseIndex() const { return phaseIndex_; }
  std::int32_t phaseState() const { return phaseState_; }
  std::uint32_t phaseMask() const { return phaseMask_; }
  std::int32_t triggerCount() const { return static_cast<std::int32_t>(triggers_.count()); }
  // Null out of range.
  MessageControlTrigger* trigger(std::int32_t index) const;

private:
  static std::uint32_t bit(std::int32_t n) { return n >= 0 && n < kPhaseCount ? 1u << n : 0u; }
  // Some phase above n holds an entry.
  bool hasPhaseAbove(std::int32_t n) const;
  bool inRange(std::int32_t index) const { return index >= 0 && static_cast<std::uint32_t>(index) < triggers_.count(); }
  void runPhases(float dt);
  // True when the phase is done or aborted.
  bool evaluateTriggers(std::uint32_t phaseBit, std::uint32_t nextBit, float dt, bool& abort);
  void stopPhaseTriggers(std::uint32_t phaseBit, std::uint32_t nextBit, bool aborted);
  void finish(bool result);
  void post(std::int32_t code, const appendData& data) const;

  std::int32_t categoryMask_;
  std::int32_t startNoticeCode_ = -1;
  std::int32_t replyCode_;
  std::int32_t replyTag_;
  ovn::SimpleVector<TriggerEntry> triggers_;
  std::int32_t state_ = kIdle;
  std::int32_t phaseState_ = kPhaseNone;
  std::int32_t phaseIndex_ = 0;
  std::uint32_t phaseMask_ = 0;
  bool endRequested_ = false;
};

class ModuleMutexCommand : public ControlCommandBase {
public:
  // channelPhases: the phase bits that need the channel; 0 every phase.
  ModuleMutexCommand(std::int32_t categoryMask, std::int32_t requestCode, std::int32_t replyCode,
                     std::int32_t replyTag, std::int32_t channel, std::int32_t priority, std::int32_t order,
                     float timeLimit, std::int32_t group, std::uint32_t channelPhases);

  // Files the request when the phase needs the channel (kept when the
  // previous phase's entry still holds it).
  void onPhaseStart(std::uint32_t previousBit, std::uint32_t phaseBit) override;
  // Holds a phase that needs the channel until the request is decided; a
  // failed request aborts.
  bool isPhaseReady(std::uint32_t phaseBit, bool& abort) override;
  // Gives the channel back after the last phase that needs it in a row, or
  // on an abort.
  void onPhaseEnd(std::uint32_t phaseBit, std::uint32_t nextBit, bool aborted) override;

  ModuleMutexRequest& channelRequest() { return request_; }

private:
  bool needsChannel(std::uint32_t phaseBit) const;

  ModuleMutexRequest request_;
  std::uint32_t channelPhases_;
};

}  // namespace vask
