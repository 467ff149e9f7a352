/*
 * Turns elapsed seconds into the scales and alpha of strip elements, and maps colour sets to their
 * colours. A start method resets the shared clock and runs one update of zero length; later
 * updates move the delay or the time, change phase when a duration is reached, and pass phase and
 * time to the virtual evaluate, which writes the outputs. Elements forward to the curve they own,
 * so a start must come before updates have any effect, unless the curve is set active by hand.
 */
#include "game/event/view/anim_element.h"

namespace vask {

namespace {

constexpr AnimColor rgba(float r, float g, float b, float a) {
  return AnimColor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Shared by both curves: alpha rises over the appear alpha duration and
// falls over the disappear one.
float appearAlpha(float t, float duration) { return t < duration ? t / duration : 1.0f; }
// Reaches exactly 0 at the duration. For t of 0 or more, a duration of 0 gives 0 without dividing.
float disappearAlpha(float t, float duration) { return t < duration ? 1.0f - t / duration : 0.0f; }

}  // namespace

// ---- AnimCurve ----

void AnimCurve::update(float dt) {
  if (!active_) return;
  const float frames = dt * kFramesPerSecond;
  // The update that uses up the delay does not move the time: with 1 frame left and 3 frames
  // passed, the delay becomes -2 and the time stays 0.
  if (delay_ > 0.0f) {
    delay_ -= frames;
  } else {
    time_ += frames;
  }
  switch (phase_) {
    case kPhaseAppear:
      if (time_ >= appearDuration_) {
        // The evaluate call after the switch reads the new phase, so the full-size outputs are
        // written in this same update.
        phase_ = kPhaseShown;
        time_ = 0.0f;
        finished_ = 1;
      }
      break;
    case kPhaseShown:
      time_ = 0.0f;
      break;
    case kPhaseDisappear:
      if (time_ >= disappearDuration_) {
        // At the clamped time the curves' t < duration tests fail, which gives their exact end
        // values.
        time_ = disappearDuration_;
        active_ = 0;
        finished_ = 1;
        evaluate(kPhaseDisappear, time_);
        return;
      }
      break;
    default:
      break;
  }
  evaluate(phase_, time_);
}

void AnimCurve::start(std::int32_t phase, float delayFrames) {
  delay_ = delayFrames;
  active_ = 1;
  finished_ = 0;
  time_ = 0.0f;
  phase_ = phase;
  // Needs active_ set above, or update would return at once. It writes the first outputs without
  // using any delay, so old ones don't linger while the delay runs.
  update(0.0f);
}

void AnimCurve::startAppear(float delayFrames) { start(kPhaseAppear, delayFrames); }

void AnimCurve::startDisappear(float delayFrames) { start(kPhaseDisappear, delayFrames); }

// Phase and delay keep their values; a later start overwrites both.
void AnimCurve::stop() {
  time_ = 0.0f;
  active_ = 0;
  finished_ = 1;
}

// The appear and disappear durations end their phases in update; the scale and alpha ones only
// shape the outputs. One longer than its phase is cut off early.
void AnimCurve::setDurations(float appearScale, float appearAlpha, float appear, float disappearScale,
                             float disappearAlpha, float disappear) {
  appearScaleDuration_ = appearScale;
  appearAlphaDuration_ = appearAlpha;
  appearDuration_ = appear;
  disappearScaleDuration_ = disappearScale;
  disappearAlphaDuration_ = disappearAlpha;
  disappearDuration_ = disappear;
}

// ---- PopCurve ----

PopCurve::PopCurve() { setDurations(5.0f, 2.0f, 5.0f, 2.0f, 2.0f, 2.0f); }

void PopCurve::evaluate(std::int32_t phase, float t) {
  // The peak at 1.2 is reached after a fixed 2 frames.
  constexpr float kPeakFrames = 2.0f;
  constexpr float kRise = 1.2f - 0.5f;
  constexpr float kSettle = 1.2f - 1.0f;
  switch (phase) {
    case kPhaseAppear: {
      alpha_ = appearAlpha(t, appearAlphaDuration_);
      float s = 1.0f;
      if (t < kPeakFrames) {
        s = 0.5f + kRise * (t / kPeakFrames);
      } else if (t < appearScaleDuration_) {
        // Reached only when the scale duration exceeds 2 frames, so the divisor is above 0. With a
        // duration of 5, t = 3.5 gives 1.2 - 0.2 * 1.5 / 3 = 1.1.
        s = 1.2f - kSettle * (t - kPeakFrames) / (appearScaleDuration_ - kPeakFrames);
      }
      scaleX_ = scaleY_ = s;
      break;
    }
    case kPhaseShown:
      scaleX_ = scaleY_ = alpha_ = 1.0f;
      break;
    case kPhaseDisappear:
      alpha_ = disappearAlpha(t, disappearAlphaDuration_);
      scaleX_ = scaleY_ = t < disappearScaleDuration_ ? 1.0f - 0.5f * t / disappearScaleDuration_ : 0.5f;
      break;
    default:
      break;
  }
}

// ---- LinearCurve ----

LinearCurve::LinearCurve() { setDurations(3.0f, 2.0f, 3.0f, 3.0f, 2.0f, 3.0f); }

void LinearCurve::evaluate(std::int32_t phase, float t) {
  switch (phase) {
    case kPhaseAppear:
      alpha_ = appearAlpha(t, appearAlphaDuration_);
      scaleX_ = t < appearScaleDuration_ ? t / appearScaleDuration_ : 1.0f;
      scaleY_ = 1.0f;
      break;
    case kPhaseShown:
      scaleX_ = scaleY_ = alpha_ = 1.0f;
      break;
    case kPhaseDisappear:
      alpha_ = disappearAlpha(t, disappearAlphaDuration_);
      // With the constructor's durations, alpha is already 0 at frame 2, while a third of the
      // width remains.
      scaleX_ = t < disappearScaleDuration_ ? 1.0f - t / disappearScaleDuration_ : 0.0f;
      scaleY_ = 1.0f;
      break;
    default:
      break;
  }
}

// ---- Colours ----

AnimColor animEdgeColor(std::int32_t colorSet, std::int32_t edgeStyle) {
  // A negative style works too: a box's initial -1 has bit 0 set and takes the second colour.
  const bool second = (edgeStyle & 1) != 0;
  if (colorSet == 0) return second ? rgba(0, 15, 45, 190) : rgba(255, 255, 255, 190);
  if (colorSet == 1) return second ? rgba(90, 90, 90, 190) : rgba(15, 15, 15, 190);
  return {};
}

AnimColor animFillColor(std::int32_t colorSet) {
  if (colorSet == 0) return rgba(0, 250, 255, 255);
  if (colorSet == 1) return rgba(120, 120, 120, 255);
  return {};
}

AnimColor animCharacterColor(std::int32_t colorSet) {
  if (colorSet == 0) return rgba(0, 15, 45, 255);
  if (colorSet == 1) return rgba(255, 40, 40, 255);
  return {};
}

AnimColor animOutlineColor(std::int32_t colorSet) {
  if (colorSet == 0) return rgba(0, 250, 255, 255);
  if (colorSet == 1) return rgba(15, 15, 15, 255);
  return {};
}

// ---- Elements ----

TextAnimElement::TextAnimElement() { curve_.setDurations(5.0f, 2.0f, 5.0f, 2.0f, 2.0f, 2.0f); }

void TextAnimElement::setText(const char16_t* text, std::uint64_t length) { text_.assign(text, length); }

AnimColor TextAnimElement::characterColor() const { return animCharacterColor(colorSet_); }

AnimColor TextAnimElement::outlineColor() const { return animOutlineColor(colorSet_); }

// Repeats the values LinearCurve sets for itself, so a change made only there does not reach
// boxes.
BoxAnimElement::BoxAnimElement() { curve_.setDurations(3.0f, 2.0f, 3.0f, 3.0f, 2.0f, 3.0f); }

AnimColor BoxAnimElement::edgeColor() const { return animEdgeColor(colorSet_, edgeStyle_); }

AnimColor BoxAnimElement::secondEdgeColor() const { return animEdgeColor(colorSet_, 1); }

AnimColor BoxAnimElement::fillColor() const { return animFillColor(colorSet_); }

}  // namespace vask
