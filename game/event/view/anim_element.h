#pragma once
// The animated elements of the seamless message strips: every character,
// tile and cube waits a number of frames, comes in (growing and fading in),
// stays shown and later leaves the same way. An element's animation is a
// curve with its own clock that turns the clock into a horizontal scale, a
// vertical scale and an alpha: PopCurve (characters) overshoots to 1.2 times
// the size before settling, LinearCurve (tiles and cubes) stretches them out
// horizontally.
//
// Times, delays and durations count frames of 30 per second of the delta
// time. Phases: 0 appear, 1 shown (stays active, finished), 2 disappear
// (ends inactive and finished). A new start restarts the clock from any
// state.
//
// Colours are red, green, blue, alpha on 0..1. An element's colour set is 0
// or 1; any other set makes all its colours transparent black.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

namespace vask {

struct AnimColor {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  friend bool operator==(const AnimColor&, const AnimColor&) = default;
};

class AnimCurve {
public:
  static constexpr std::int32_t kPhaseAppear = 0;
  static constexpr std::int32_t kPhaseShown = 1;
  static constexpr std::int32_t kPhaseDisappear = 2;
  static constexpr float kFramesPerSecond = 30.0f;

  virtual ~AnimCurve() = default;
  // Writes the three outputs for a phase and a time in frames; an unknown
  // phase leaves them as they are.
  virtual void evaluate(std::int32_t phase, float time) = 0;

  // Advances the clock by dt seconds while active: a delay above 0 is eaten
  // first (its remainder below 0 is not carried into the time); the appear
  // phase turns into the shown one (time 0, finished) at its duration; the
  // disappear phase ends at its duration, clamped there, inactive and
  // finished. The outputs are evaluated afterwards, at time 0 of its phase
  // while the delay runs.
  void update(float dt);
  // update for a curve that is active and still waiting out its delay:
  // only the delay moves, by what update would take from it, and true. For
  // any other curve nothing changes and false (update then does more).
  // Exact only while the outputs are still those its last update or start
  // evaluated (nothing set them since): update would write the same ones
  // again.
  bool wait(float dt) {
    if (!active_ || !(delay_ > 0.0f)) return false;
    const float frames = dt * kFramesPerSecond;
    delay_ -= frames;
    return true;
  }
  // True when no update changes the curve any more, under the same
  // condition as wait: inactive, or shown with no delay left (its
  // outputs stay those of the shown phase).
  bool isSettled() const { return !active_ || (phase_ == kPhaseShown && !(delay_ > 0.0f)); }
  void startAppear(float delayFrames);
  void startDisappear(float delayFrames);
  // Inactive and finished at time 0; the outputs stay.
  void stop();
  void setDurations(float appearScale, float appearAlpha, float appear, float disappearScale, float disappearAlpha,
                    float disappear);

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float alpha() const { return alpha_; }
  bool isActive() const { return active_ != 0; }
  bool isFinished() const { return finished_ != 0; }
  float time() const { return time_; }
  std::int32_t phase() const { return phase_; }
  float delay() const { return delay_; }
  float appearDuration() const { return appearDuration_; }
  float disappearDuration() const { return disappearDuration_; }
  void setScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  void setAlpha(float alpha) { alpha_ = alpha; }
  void setActive(bool active) { active_ = active ? 1 : 0; }
  void setFinished(bool finished) { finished_ = finished ? 1 : 0; }

protected:
  AnimCurve() = default;
  AnimCurve(const AnimCurve&) = default;
  AnimCurve& operator=(const AnimCurve&) = default;

  float scaleX_ = 0.0f;
  float scaleY_ = 0.0f;
  float alpha_ = 1.0f;
  float appearScaleDuration_ = 0.0f;
  float appearAlphaDuration_ = 0.0f;
  float appearDuration_ = 0.0f;
  float disappearScaleDuration_ = 0.0f;
  float disappearAlphaDuration_ = 0.0f;
  float disappearDuration_ = 0.0f;
  std::uint8_t active_ = 0;
  std::uint8_t finished_ = 0;
  float time_ = 0.0f;
  std::int32_t phase_ = kPhaseAppear;
  float delay_ = 0.0f;

private:
  void start(std::int32_t phase, float delayFrames);
};

// Appear: alpha over 2 frames, the scale from 0.5 up to 1.2 in the first 2
// frames and back to 1.0 by 5; disappear: alpha to 0 and scale to 0.5 over
// 2 frames.
class PopCurve final : public AnimCurve {
public:
  PopCurve();
  void evaluate(std::int32_t phase, float time) override;
};

// Appear: alpha over 2 frames, the horizontal scale from 0 to 1 over 3
// frames (vertical 1); disappear the reverse over the same times.
class LinearCurve final : public AnimCurve {
public:
  LinearCurve();
  void evaluate(std::int32_t phase, float time) override;
};

class AnimElement {
public:
  virtual ~AnimElement() = default;
  virtual const AnimCurve& getCurve() const = 0;
  virtual AnimCurve& getCurve() = 0;

  void startAppear(float delayFrames) { getCurve().startAppear(delayFrames); }
  void startDisappear(float delayFrames) { getCurve().startDisappear(delayFrames); }
  void stop() { getCurve().stop(); }
  void update(float dt) { getCurve().update(dt); }

  std::int32_t colorSet() const { return colorSet_; }
  void setColorSet(std::int32_t set) { colorSet_ = set; }
  float alpha() const { return getCurve().alpha(); }
  float scaleX() const { return getCurve().scaleX(); }
  float scaleY() const { return getCurve().scaleY(); }
  bool isActive() const { return getCurve().isActive(); }
  bool isFinished() const { return getCurve().isFinished(); }
  void setAlpha(float alpha) { getCurve().setAlpha(alpha); }
  void setScale(float x, float y) { getCurve().setScale(x, y); }
  void setActive(bool active) { getCurve().setActive(active); }
  void setFinished(bool finished) { getCurve().setFinished(finished); }

protected:
  AnimElement() = default;
  AnimElement(const AnimElement&) = default;
  AnimElement& operator=(const AnimElement&) = default;

  std::int32_t colorSet_ = 0;
};

// One character of a strip: one UTF-16 unit (or none), centred at (x, y) in
// strip units, already rotated and offset by its strip.
class TextAnimElement final : public AnimElement {
public:
  TextAnimElement();

  const AnimCurve& getCurve() const override { return curve_; }
  AnimCurve& getCurve() override { return curve_; }

  // Takes a copy of the text.
  void setText(const char16_t* text, std::uint64_t length);
  const ovn::SimpleStringWide& text() const { return text_; }
  float sizeX() const { return sizeX_; }
  float sizeY() const { return sizeY_; }
  void setSize(float x, float y) {
    sizeX_ = x;
    sizeY_ = y;
  }
  float outlineWidth() const { return outlineWidth_; }
  void setOutlineWidth(float width) { outlineWidth_ = width; }
  std::int32_t fontIndex() const { return fontIndex_; }
  void setFontIndex(std::int32_t index) { fontIndex_ = index; }
  float x() const { return x_; }
  float y() const { return y_; }
  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }

  AnimColor characterColor() const;
  AnimColor outlineColor() const;

private:
  PopCurve curve_;
  ovn::SimpleStringWide text_;
  float sizeX_ = 0.0f;
  float sizeY_ = 0.0f;
  float outlineWidth_ = 0.0f;
  std::int32_t fontIndex_ = 0;
  float x_ = 0.0f;
  float y_ = 0.0f;
};

// One tile or cube of a strip: a square of side size, centred at (x, y) in
// strip units (not rotated). Bit 0 of the edge style alone matters.
class BoxAnimElement final : public AnimElement {
public:
  static constexpr float kFrameU0 = 0.505f;
  static constexpr float kFrameU1 = 0.74f;
  static constexpr float kFrameV0 = 0.01f;
  static constexpr float kFrameV1 = 0.49f;

  BoxAnimElement();

  const AnimCurve& getCurve() const override { return curve_; }
  AnimCurve& getCurve() override { return curve_; }

  float size() const { return size_; }
  void setSize(float size) { size_ = size; }
  std::int32_t edgeStyle() const { return edgeStyle_; }
  void setEdgeStyle(std::int32_t style) { edgeStyle_ = style; }
  float x() const { return x_; }
  float y() const { return y_; }
  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }

  // The edge colour of the cube layer under the element's own edge style.
  AnimColor edgeColor() const;
  // The edge colour of style bit 0 set, whatever the element's style.
  AnimColor secondEdgeColor() const;
  AnimColor fillColor() const;

private:
  LinearCurve curve_;
  float size_ = 0.0f;
  std::int32_t edgeStyle_ = -1;
  float x_ = 0.0f;
  float y_ = 0.0f;
};

// The colours of the two sets (transparent black for any other set).
AnimColor animEdgeColor(std::int32_t colorSet, std::int32_t edgeStyle);
AnimColor animFillColor(std::int32_t colorSet);
AnimColor animCharacterColor(std::int32_t colorSet);
AnimColor animOutlineColor(std::int32_t colorSet);

}  // namespace vask
