/*
 * Keeps a list of slow-down requests fed by messages and turns it into one setting on the global
 * timer. handleMessage edits the list or the suspend flag; update, run from execute, counts the
 * requests down and writes the result to the timer. A new request therefore reaches the timer only
 * at the next update, while a suspend releases it at once.
 */
#include "game/chara/status/slow_effect.h"

#include "engine/app/timer.h"

namespace vask {

namespace {

// Switches the timer's slow-down off at once: the floor goes back to the
// default, no hold time; the time scale then climbs back by itself.
void endSlowDown(ovn::Timer& timer) {
  timer.slowDownActive_ = false;
  timer.slowDownFloor_ = timer.defaultSlowDownFloor_;
  timer.slowDownTimeLeft_ = -1.0f;
  timer.slowDownWord0_ = 0;
}

}  // namespace

slowEffect::slowEffect(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& message) { handleMessage(message); }) {}

slowEffect::~slowEffect() {
  requests_.clear();
  if (ovn::Timer* timer = ovn::Timer::getInstance()) {
    if (timer->slowDownActive_) endSlowDown(*timer);
  }
}

void slowEffect::handleMessage(const message::messageData& message) {
  switch (message.code) {
    case kMessageRequest: {
      const SlowRequest request{message.data.intsA.at(0), message.data.floats.at(1), message.data.floats.at(0)};
      for (SlowRequest& known : requests_) {
        if (known.id == request.id) {
          known = request;
          return;
        }
      }
      requests_.push(request);
      break;
    }
    case kMessageEnd: {
      const std::int32_t id = message.data.intsA.at(0);
      // The index moves on only past a kept entry, because the entry that takes an erased one's
      // place must be tested too.
      for (std::uint32_t i = 0; i < requests_.count();) {
        if (id == 0 || requests_[i].id == id) {
          requests_.eraseAt(i);
        } else {
          ++i;
        }
      }
      break;
    }
    case kMessageSuspend:
      if (ovn::Timer* timer = ovn::Timer::getInstance()) {
        if (timer->slowDownActive_) endSlowDown(*timer);
      }
      // Messages still edit the list while this is set, so a request sent during a suspend waits
      // with its full time.
      suspended_ = 1;
      break;
    case kMessageResume:
      suspended_ = 0;
      break;
    default:
      break;
  }
}

void slowEffect::execute(float dt) { update(dt); }

void slowEffect::update(float dt) {
  if (suspended_) return;
  float lowest = 99999.0f;
  bool any = false;
  for (std::uint32_t i = 0; i < requests_.count();) {
    SlowRequest& request = requests_[i];
    if (request.timeLeft > 0.0f) {
      request.timeLeft -= dt;
      // A timed request must go as soon as it crosses zero: with 0.02 left and a dt of 0.03 it
      // would stand at -0.01, which the test above takes for one without a limit.
      if (request.timeLeft <= 0.0f) {
        requests_.eraseAt(i);
        continue;
      }
    }
    if (request.scale < lowest) lowest = request.scale;
    any = true;
    ++i;
  }
  ovn::Timer* timer = ovn::Timer::getInstance();
  if (!timer) return;
  if (any) {
    // Written at each update, so a changed or ended request moves the floor while the slow-down is
    // already active.
    timer->slowDownFloor_ = lowest;
    if (!timer->slowDownActive_) {
      timer->slowDownActive_ = true;
      timer->slowDownWord0_ = 0;
      timer->slowDownTimeLeft_ = -1.0f;
    }
  } else if (timer->slowDownActive_) {
    endSlowDown(*timer);
  }
}

}  // namespace vask
