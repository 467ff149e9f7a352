#pragma once
// TextAnimation: the per-message character animation block. The message
// code advances it once a frame (update) and hands it to Font::drawTextW,
// whose glyph-run layout applies the per-character operations to each
// glyph box: displacement (scatter and jitter), pulse, scale change,
// rotation and alpha (pulse and fade-in), each with a pseudo-random phase
// from the run's seed.
//
// Threads: a block is updated by its owner; drawing only reads it. The
// random table is per run (TextAnimationRandom), so runs on different
// threads do not disturb each other.

#include <cstdint>

namespace ovn {

struct TextAnimation {
  float elapsed = 0.0f;       // seconds since start (the fade-in clock)
  float jitterPeriod = 0.0f;  // seconds between jitter directions; <= 0: blend 1
  float scatter = 0.0f;       // fixed displacement, units of size and height
  float jitter = 0.0f;        // moving displacement, same units
  float pulse = 0.0f;
  float wavePeriod = 0.0f;  // seconds; <= 0: phase 1
  float alphaPulse = 0.0f;  // 0 to 1
  float rotation = 0.0f;    // amplitude, degrees
  float scaleJitter = 0.0f;
  float jitterBlend = 0.0f;
  float jitterTimer = 0.0f;
  float wavePhase = 0.0f;
  float waveTimer = 0.0f;
  std::uint32_t jitterOffset = 0;  // 0 to 359
  std::uint32_t previousJitterOffset = 0;
  bool fadeIn = false;
  bool spreadAdvance = false;
  std::uint32_t seed = 0;

  // Advances the clocks by t seconds; a new jitter direction from the
  // engine's random source each period.
  void update(float t);
};

// The 256 per-character random values of a run, from its seed (xorshift128).
class TextAnimationRandom {
public:
  explicit TextAnimationRandom(std::uint32_t seed);
  // Character index's value (index mod 256).
  std::uint16_t at(std::uint32_t index) const { return table_[index & 0xFF]; }

private:
  std::uint16_t table_[256];
};

// "!", "'", ",", ".", "1", ":", "I", "i", "l", U+FF01, U+300C, U+300D and
// the code values 0x8141, 0x8163, 0x8250: no pulse, no scale change.
bool isAnimationExempt(char16_t code);

// Unit vector of jitter table entry index (0 to 359).
void jitterDirection(std::uint32_t index, float& x, float& y);

// One glyph box under an animation: corners (top-left, top-right,
// bottom-left, bottom-right) moved, grown and turned for character code
// with random value r at size s and height h; alpha multiplied; the growth
// of the advance (spreadAdvance) returned.
struct AnimatedBox {
  float corners[4][2];
  float alpha = 1.0f;
  float growth = 0.0f;
};
// Steps 1 to 4: displacement, pulse and scale. Applied before the run's
// rotation.
void animateBox(const TextAnimation& animation, std::uint16_t r, char16_t code, float s, float h, AnimatedBox& box);
// Step 6, after the run's rotation: the turn about the box's centre; step 7
// the alpha factor.
void animateBoxTurnAndAlpha(const TextAnimation& animation, std::uint16_t r, AnimatedBox& box);

}  // namespace ovn
