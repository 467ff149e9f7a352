/*
 * Moves a float linearly to its target: setTarget starts from the present value, update advances
 * it, and latch takes a snapshot that init, setTarget and update leave alone.
 */
#include "engine/core/float_ramp.h"

namespace ovn {

void FloatRamp::init(float value) {
  active_ = 0;
  from_ = value;
  current_ = value;
  to_ = value;
  elapsed_ = 0.0f;
  duration_ = 0.0f;
}

void FloatRamp::stopAt(float value) {
  current_ = value;
  active_ = 0;
  elapsed_ = 0.0f;
  duration_ = 0.0f;
}

void FloatRamp::setTarget(float to, float duration) {
  to_ = to;
  if (duration <= 0.0f) {
    from_ = to;
    stopAt(to);
    return;
  }
  elapsed_ = 0.0f;
  duration_ = duration;
  from_ = current_;
  active_ = 1;
}

void FloatRamp::update(float dt) {
  if (!active_) return;
  elapsed_ += dt;
  // At exactly the duration t is 1 and the ramp stays active; only going past it stops the ramp.
  if (elapsed_ > duration_) {
    stopAt(to_);
    return;
  }
  float t = elapsed_ / duration_;
  current_ = (1.0f - t) * from_ + t * to_;
}

float FloatRamp::latch() {
  latched_ = current_;
  return latched_;
}

}  // namespace ovn
