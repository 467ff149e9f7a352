/*
 * Runs one question-and-answer step as a small state machine: start() arms the query, update()
 * turns an answer or a passed limit into a result, and the owner reads state and result. The hooks
 * have neutral defaults, so a derived trigger must supply only arm(). The mutex variant puts a
 * channel request in front, filed on phase entry and polled by canStart() and
 * completesWithoutStart(). A reset() or restart() has to come between two runs, because start()
 * clears neither the time nor the result.
 */
#include "game/rules/message_control_trigger.h"

#include "engine/core/memory.h"

namespace vask {

// ---- MessageControlTrigger -------------------------------------------------------------

void* MessageControlTrigger::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "MessageControlClass", nullptr);
}

void MessageControlTrigger::operator delete(void* block) { ovn::memory::release(block); }

// Pairs with the tagged new: the language calls it when a constructor throws after that
// allocation.
void MessageControlTrigger::operator delete(void* block, const char*) { ovn::memory::release(block); }

MessageControlTrigger::MessageControlTrigger(std::int32_t categoryMask, std::int32_t tag) : query_(categoryMask, tag) {}

MessageControlTrigger::~MessageControlTrigger() = default;

void MessageControlTrigger::onUpdate(float) {}
void MessageControlTrigger::onCommandStart(const messageData&) {}
void MessageControlTrigger::setData(const appendData&) {}
void MessageControlTrigger::onPhaseEnter() {}
void MessageControlTrigger::onForceComplete() {}
bool MessageControlTrigger::canStart() { return true; }
bool MessageControlTrigger::completesWithoutStart(float) { return false; }
void MessageControlTrigger::onComplete(MessageQuery&) {}
bool MessageControlTrigger::waitsForAnswer() const { return true; }

void MessageControlTrigger::update(float dt) {
  // This path skips onComplete(), so an override that returns true has to release what it holds
  // itself, as the mutex trigger does.
  if (state_ == kIdle && completesWithoutStart(dt)) {
    state_ = kComplete;
    result_ = kResultAnswered;
  }
  onUpdate(dt);
  if (state_ != kRunning) return;
  elapsed_ += dt;
  if (!waitsForAnswer()) return;
  // An answer wins over a time-out in the same update. With a limit of 1.0 and steps of 0.5, the
  // third update reaches 1.5 and times out; exactly 1.0 does not.
  if (query_.isComplete()) {
    result_ = kResultAnswered;
  } else if (timeLimit_ >= 0.0f && elapsed_ > timeLimit_) {
    result_ = kResultTimedOut;
  }
  if (result_ != kResultNone) {
    state_ = kComplete;
    onComplete(query_);
  }
}

void MessageControlTrigger::reset() {
  elapsed_ = 0.0f;
  state_ = kIdle;
  result_ = kResultNone;
}

void MessageControlTrigger::restart() {
  query_.reset();
  reset();
}

void MessageControlTrigger::stop() {
  query_.reset();
  state_ = kStopped;
}

void MessageControlTrigger::start() {
  state_ = kRunning;
  // Cleared before arm() asks, so an answer left from the last run cannot complete this one.
  query_.reset();
  arm(query_);
}

void MessageControlTrigger::forceComplete() {
  onForceComplete();
  result_ = kResultAnswered;
  state_ = kComplete;
}

// ---- ModuleMutexTrigger ----------------------------------------------------------------

ModuleMutexTrigger::ModuleMutexTrigger(std::int32_t categoryMask, std::int32_t tag, std::int32_t channel,
                                       std::int32_t priority, std::int32_t order, float timeLimit,
                                       std::int32_t group)
    : MessageControlTrigger(categoryMask, tag), request_(channel, priority, order, timeLimit, group) {}

void ModuleMutexTrigger::onPhaseEnter() {
  if (isIdle()) request_.request(0);
}

bool ModuleMutexTrigger::canStart() { return request_.state(0) == ModuleMutexManager::kAnswerGranted; }

bool ModuleMutexTrigger::completesWithoutStart(float) {
  if (request_.state(0) != ModuleMutexManager::kAnswerFailed) return false;
  // A failed entry holds nothing; dropping it lets the next phase or start
  // ask afresh instead of finding the old failure.
  request_.release(0);
  return true;
}

void ModuleMutexTrigger::onComplete(MessageQuery&) { request_.release(0); }

}  // namespace vask
