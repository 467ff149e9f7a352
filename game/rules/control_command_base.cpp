/*
 * Runs a stage rule as a state machine over up to 32 phases, each driving the triggers whose phase
 * bits include it. start prepares the triggers and marks the command running; update then moves
 * the current phase through enter, wait and evaluate, and finish posts the reply and goes idle.
 * Hooks steer every step and may add triggers meanwhile, so list walks use indexes.
 * ModuleMutexCommand plugs into the phase hooks to hold a channel request across the phases that
 * need it.
 */
#include "game/rules/control_command_base.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"

namespace vask {

// ---- Allocation and construction -------------------------------------------------------

void* ControlCommandBase::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "MessageControlClass", nullptr);
}

// Derived commands deleted through a base pointer reach this too, because the destructor is
// virtual, so blocks from the tagged new return to the allocator they came from.
void ControlCommandBase::operator delete(void* block) { ovn::memory::release(block); }

// Matches the tagged new's extra argument: the language calls it to free the block when a
// constructor throws inside a tagged new expression.
void ControlCommandBase::operator delete(void* block, const char*) { ovn::memory::release(block); }

ControlCommandBase::ControlCommandBase(std::int32_t categoryMask, std::int32_t /*requestCode*/,
                                       std::int32_t replyCode, std::int32_t replyTag)
    : categoryMask_(categoryMask), replyCode_(replyCode), replyTag_(replyTag) {
  triggers_.reserve(kTriggerReserve);
}

ControlCommandBase::~ControlCommandBase() {
  for (TriggerEntry& entry : triggers_) delete entry.trigger;
}

// ---- Default hooks ---------------------------------------------------------------------

void ControlCommandBase::onUpdate(float) {}
void ControlCommandBase::onTriggerStart(std::int32_t) {}
void ControlCommandBase::onStart(const messageData&) {}
std::int32_t ControlCommandBase::preStart(const messageData&) { return 0; }
std::int32_t ControlCommandBase::onTriggerAnswered(std::int32_t, MessageQuery&) { return kVerdictStop; }
std::int32_t ControlCommandBase::onTriggerTimedOut(std::int32_t) { return kVerdictStop; }
bool ControlCommandBase::sendReply(std::int32_t, std::int32_t, std::int32_t, bool) { return false; }
void ControlCommandBase::onFinish(bool) {}
void ControlCommandBase::onWorkMessage(const messageData&) {}
void ControlCommandBase::onInterrupt() {}
std::int32_t ControlCommandBase::enterPhase(std::uint32_t) { return 0; }
void ControlCommandBase::onPhaseStart(std::uint32_t, std::uint32_t) {}
bool ControlCommandBase::isPhaseReady(std::uint32_t, bool& abort) {
  abort = false;
  return true;
}
void ControlCommandBase::onPhaseEnd(std::uint32_t, std::uint32_t, bool) {}
bool ControlCommandBase::isTriggerEnabled(std::int32_t) { return true; }

// ---- Triggers --------------------------------------------------------------------------

std::int32_t ControlCommandBase::addTrigger(MessageControlTrigger* trigger, std::uint32_t phaseBits) {
  if (!trigger) return -1;
  const auto index = static_cast<std::int32_t>(triggers_.count());
  // Entries begin disabled and only start enables them, so a trigger added to an already running
  // command is passed over until the command is started again.
  triggers_.push({trigger, phaseBits, false});
  phaseMask_ |= phaseBits;
  return index;
}

std::int32_t ControlCommandBase::addTriggerInNewPhase(MessageControlTrigger* trigger) {
  if (!trigger) return -1;
  for (std::int32_t n = 0; n < kPhaseCount; ++n) {
    // Bits rise with n, so the first one greater than the whole mask lies above its highest set
    // bit. With mask 5 (phases 0 and 2) this picks bit 8, phase 3; the gap at phase 1 is not
    // filled. An empty mask gives phase 0.
    if (bit(n) > phaseMask_) return addTrigger(trigger, bit(n));
  }
  // Index 0 is a trigger of its own: a refusal must not look like one, and
  // the refused trigger would have no owner.
  delete trigger;
  return -1;
}

std::int32_t ControlCommandBase::addTriggerInSamePhase(MessageControlTrigger* trigger) {
  if (triggers_.count() == 0) return addTriggerInNewPhase(trigger);
  // Copies the whole bit set, not just one phase: after an entry with bits 6 the new trigger also
  // runs in phases 1 and 2.
  return addTrigger(trigger, triggers_[triggers_.count() - 1].phaseBits);
}

// The pointer stays owned by the command, which deletes it in its destructor; callers must not
// delete it.
MessageControlTrigger* ControlCommandBase::trigger(std::int32_t index) const {
  return inRange(index) ? triggers_[static_cast<std::uint32_t>(index)].trigger : nullptr;
}

void ControlCommandBase::restartTrigger(std::int32_t index) {
  MessageControlTrigger* t = trigger(index);
  if (t && t->isComplete()) t->restart();
}

void ControlCommandBase::passTriggerData(std::int32_t index, const appendData& data) {
  if (MessageControlTrigger* t = trigger(index)) t->setData(data);
}

std::uint32_t ControlCommandBase::triggerPhaseBits(std::int32_t index) const {
  return inRange(index) ? triggers_[static_cast<std::uint32_t>(index)].phaseBits : 0u;
}

// ---- Running ---------------------------------------------------------------------------

void ControlCommandBase::post(std::int32_t code, const appendData& data) const {
  const std::int32_t routing = message::hostRouting();
  message::sendMessage({categoryMask_, code, replyTag_}, routing, false, data);
}

std::int32_t ControlCommandBase::start(const messageData& request) {
  phaseIndex_ = 0;
  const std::int32_t r = preStart(request);
  if (r == 0) {
    onStart(request);
  } else if (r >= 2) {
    // A refusal leaves before the triggers are reset, and no start notice is posted. A preStart
    // result of 2 comes back as 1, so a refusal is never mistaken for the 0 of a successful start.
    return r - 1;
  }
  // Indexed: hooks may add triggers while the list is walked.
  for (std::uint32_t i = 0; i < triggers_.count(); ++i) {
    MessageControlTrigger* t = triggers_[i].trigger;
    t->reset();
    t->onCommandStart(request);
    const bool enabled = isTriggerEnabled(static_cast<std::int32_t>(i));
    // Stored through the index after the hook has returned: a reference taken before it could
    // dangle if the hook added a trigger and the list grew.
    triggers_[i].enabled = enabled;
  }
  state_ = kRunning;
  // Phase 0 is only marked for entry here; enterPhase and onPhaseStart run in the next update.
  phaseState_ = kPhaseEnter;
  // Cleared after the hooks have run, so a requestEnd made in preStart or onStart does not carry
  // into the run.
  endRequested_ = false;
  if (startNoticeCode_ >= 0) post(startNoticeCode_, appendData());
  return 0;
}

void ControlCommandBase::update(float dt) {
  // onUpdate follows in any state, including the update in which runPhases finishes the command.
  if (state_ == kRunning) runPhases(dt);
  onUpdate(dt);
}

void ControlCommandBase::interrupt() {
  if (state_ == kRunning) onInterrupt();
}

bool ControlCommandBase::hasPhaseAbove(std::int32_t n) const {
  // Compares with the highest bit of the mask, so gaps count as phases to pass through: with mask
  // 9, phase 0 is followed by phases 1 and 2, which hold no triggers, and then 3.
  return n + 1 < kPhaseCount && bit(n + 1) <= phaseMask_;
}

void ControlCommandBase::runPhases(float dt) {
  // Looping lets a phase that is ready at once be entered, checked and evaluated within one
  // update. The state is tested again on each pass.
  while (state_ == kRunning) {
    std::uint32_t phaseBit = bit(phaseIndex_);
    if (phaseState_ == kPhaseEnter) {
      for (;;) {
        const std::int32_t r = enterPhase(phaseBit);
        if (r == 0) {
          // The previous bit is simply the one below, even when enterPhase skipped that phase.
          // This hook runs before the triggers' onPhaseEnter, so whatever it sets up is in place
          // for them.
          onPhaseStart(phaseIndex_ == 0 ? 0u : bit(phaseIndex_ - 1), phaseBit);
          for (std::uint32_t i = 0; i < triggers_.count(); ++i) {
            if (triggers_[i].enabled && (triggers_[i].phaseBits & phaseBit) != 0) triggers_[i].trigger->onPhaseEnter();
          }
          phaseState_ = kPhaseWait;
          break;
        }
        if (r == 1) {
          if (endRequested_ || !hasPhaseAbove(phaseIndex_)) {
            finish(endRequested_);
            return;
          }
          // A skipped phase gets neither onPhaseStart nor onPhaseEnd, and the next one is tried in
          // the same update.
          ++phaseIndex_;
          phaseBit = bit(phaseIndex_);
          continue;
        }
        break;  // go on to the readiness check, still entering
      }
    }
    if (phaseState_ == kPhaseEnter || phaseState_ == kPhaseWait) {
      bool abort = false;
      // When the phase is held while still in kPhaseEnter, enterPhase is asked again on the next
      // update; in kPhaseWait only the readiness is asked again.
      if (!isPhaseReady(phaseBit, abort)) return;
      if (abort) {
        stopPhaseTriggers(phaseBit, bit(phaseIndex_ + 1), true);
        finish(true);
        return;
      }
      phaseState_ = kPhaseEvaluate;
      continue;
    }
    if (phaseState_ == kPhaseEvaluate) {
      // After phase 31 this is 0, so no trigger counts as going on and all the phase's enabled
      // ones are treated as ending.
      const std::uint32_t nextBit = bit(phaseIndex_ + 1);
      bool abort = false;
      if (!evaluateTriggers(phaseBit, nextBit, dt, abort)) return;
      stopPhaseTriggers(phaseBit, nextBit, abort);
      if (endRequested_ || abort || !hasPhaseAbove(phaseIndex_)) {
        finish(abort);
        return;
      }
      ++phaseIndex_;
      phaseState_ = kPhaseEnter;
      return;  // the next phase is entered on the next update
    }
    return;
  }
}

bool ControlCommandBase::evaluateTriggers(std::uint32_t phaseBit, std::uint32_t nextBit, float dt, bool& abort) {
  bool done = true;
  // Indexed, the count read again for every entry: hooks may add triggers.
  for (std::uint32_t i = 0; i < triggers_.count(); ++i) {
    if (!triggers_[i].enabled || (triggers_[i].phaseBits & phaseBit) == 0) continue;
    const auto index = static_cast<std::int32_t>(i);
    // The pointer stays valid if a hook makes the list grow, while a reference to the entry might
    // not; that is why the entry is looked up again after the verdict.
    MessageControlTrigger* t = triggers_[i].trigger;
    if (t->canStartNow()) {
      onTriggerStart(index);
      t->start();
    }
    // A trigger started just above gets this frame's time as well.
    t->update(dt);
    if (t->isStopped()) continue;
    if (t->isComplete()) {
      // Stays in force when the result is neither answered nor timed out: the trigger is stopped
      // without asking a hook.
      std::int32_t verdict = kVerdictStop;
      if (t->result() == MessageControlTrigger::kResultAnswered) {
        verdict = onTriggerAnswered(index, t->query());
      } else if (t->result() == MessageControlTrigger::kResultTimedOut) {
        verdict = onTriggerTimedOut(index);
      }
      if (verdict == kVerdictStop) {
        t->stop();
      } else if (verdict == kVerdictEnd) {
        // Triggers later in the list are neither updated nor judged in this update.
        abort = true;
        break;
      } else if (verdict == kVerdictRestart) {
        t->restart();
        done = false;
      }
    }
    const TriggerEntry& entry = triggers_[i];
    const bool goesOn = entry.enabled && (entry.phaseBits & nextBit) != 0;
    // A trigger with bits 3 that is still waiting does not hold phase 0, because it goes on into
    // phase 1; there, with no phase 2 bit, it holds the phase until it completes.
    if ((t->isIdle() || t->isRunning()) && !goesOn && t->waitsForAnswer()) done = false;
  }
  return done || abort;
}

void ControlCommandBase::stopPhaseTriggers(std::uint32_t phaseBit, std::uint32_t nextBit, bool aborted) {
  for (std::uint32_t i = 0; i < triggers_.count(); ++i) {
    const TriggerEntry& entry = triggers_[i];
    if (!entry.enabled || (entry.phaseBits & phaseBit) == 0) continue;
    // On a normal end, triggers shared with the next phase keep running across the border; on an
    // abort there is no next phase, so they are ended too.
    if (!aborted && (entry.phaseBits & nextBit) != 0) continue;
    if (!entry.trigger->waitsForAnswer()) entry.trigger->forceComplete();
  }
  onPhaseEnd(phaseBit, nextBit, aborted);
}

void ControlCommandBase::finish(bool result) {
  // A negative reply code also means sendReply is not asked, so a command without a reply code
  // cannot answer through that hook.
  if (replyCode_ >= 0 && !sendReply(categoryMask_, replyCode_, 0, result)) {
    appendData data;
    data.pushBool(result);
    post(replyCode_, data);
  }
  state_ = kIdle;
  phaseState_ = kPhaseNone;
  // Called last, with the command already idle, so a start made from this hook is not overwritten
  // by the lines above.
  onFinish(result);
}

// ---- ModuleMutexCommand ----------------------------------------------------------------

ModuleMutexCommand::ModuleMutexCommand(std::int32_t categoryMask, std::int32_t requestCode, std::int32_t replyCode,
                                       std::int32_t replyTag, std::int32_t channel, std::int32_t priority,
                                       std::int32_t order, float timeLimit, std::int32_t group,
                                       std::uint32_t channelPhases)
    : ControlCommandBase(categoryMask, requestCode, replyCode, replyTag),
      request_(channel, priority, order, timeLimit, group),
      channelPhases_(channelPhases) {}

bool ModuleMutexCommand::needsChannel(std::uint32_t phaseBit) const {
  // A phase outside the mask needs no channel even when channelPhases_ is 0, and neither does bit
  // 0, which stands for no next phase after phase 31.
  return phaseBit != 0 && (phaseMask() & phaseBit) != 0 && (channelPhases_ == 0 || (channelPhases_ & phaseBit) != 0);
}

void ModuleMutexCommand::onPhaseStart(std::uint32_t /*previousBit*/, std::uint32_t phaseBit) {
  // A request files once: while the previous phase's entry still holds or
  // waits this only asks it again, and a phase entered after a skipped one
  // still gets its entry.
  if (needsChannel(phaseBit)) request_.request(0);
}

bool ModuleMutexCommand::isPhaseReady(std::uint32_t phaseBit, bool& abort) {
  abort = false;
  if (!needsChannel(phaseBit)) return true;
  const std::int32_t state = request_.state(0);
  // Asked again on every update while the answer is pending, which keeps the phase's triggers from
  // being evaluated before the channel is decided.
  if (state == ModuleMutexManager::kAnswerWaiting) return false;
  abort = state == ModuleMutexManager::kAnswerFailed;
  return true;
}

void ModuleMutexCommand::onPhaseEnd(std::uint32_t phaseBit, std::uint32_t nextBit, bool aborted) {
  // With triggers in phases 0 to 2 and channelPhases_ 3, the end of phase 0 keeps the request
  // because phase 1 needs it, and the end of phase 1 releases it. An abort in either releases it
  // at once.
  if (needsChannel(phaseBit) && (aborted || !needsChannel(nextBit))) request_.release(0);
}

}  // namespace vask
