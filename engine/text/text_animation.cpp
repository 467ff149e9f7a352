/*
 * Advances the clocks of a text animation and turns them into changes to single glyph boxes.
 * update moves the timers and derives jitterBlend and wavePhase from them; the box functions read
 * these without changing the animation. One random value r per glyph is reduced by several moduli
 * to pick its direction, wave phase, size, angle and fade delay. animateBox sets alpha and must
 * run first, since animateBoxTurnAndAlpha multiplies it.
 */
#include "engine/text/text_animation.h"

#include <cmath>

#include "engine/core/random.h"

namespace ovn {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The jitter table's whole-degree angles: a fixed scramble that begins with
// 18, 184, 256, 352, 224, 48, 344, 0, 90, 40 and then visits every other
// degree once (steps of 277 degrees, a generator of the integers mod 360).
struct JitterTable {
  float x[360];
  float y[360];
  JitterTable() {
    static constexpr std::uint32_t kFirst[10] = {18, 184, 256, 352, 224, 48, 344, 0, 90, 40};
    bool used[360] = {};
    std::uint32_t n = 0;
    std::uint32_t angles[360];
    for (std::uint32_t a : kFirst) {
      angles[n++] = a;
      used[a] = true;
    }
    // The steps run 1, 278, 195, 112 and so on, so entry 10 is 1 degree and entry 11 is 278.
    for (std::uint32_t k = 0, a = 1; n < 360; ++k, a = (a + 277) % 360) {
      if (!used[a]) {
        angles[n++] = a;
        used[a] = true;
      }
      if (k > 4000) break;
    }
    for (std::uint32_t i = 0; i < 360; ++i) {
      const float radians = static_cast<float>(angles[i]) * kTwoPi / 360.0f;
      x[i] = std::cos(radians);
      y[i] = std::sin(radians);
    }
  }
};

const JitterTable& jitterTable() {
  static const JitterTable table;
  return table;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void TextAnimation::update(float t) {
  elapsed += t;
  jitterTimer += t;
  waveTimer += t;
  if (jitterPeriod > 0.0f) {
    if (jitterTimer > jitterPeriod) {
      jitterTimer = 0.0f;
      // The old target becomes the start of the next blend as the timer returns to 0, so the
      // displacement goes on from there without a jump.
      previousJitterOffset = jitterOffset;
      jitterOffset = static_cast<std::uint32_t>(randomFloatMax(32767.0f)) % 360;
      if (jitterOffset == previousJitterOffset)
        jitterOffset = static_cast<std::uint32_t>(randomFloatMax(32767.0f)) % 360;
    }
    jitterBlend = jitterTimer / jitterPeriod;
  } else {
    jitterBlend = 1.0f;
  }
  if (wavePeriod > 0.0f) {
    if (waveTimer > wavePeriod) waveTimer = 0.0f;
    wavePhase = waveTimer / wavePeriod;
  } else {
    // A phase of 1 is a full turn of the cosine in animateBox, so each glyph keeps a fixed wave
    // value.
    wavePhase = 1.0f;
  }
}

TextAnimationRandom::TextAnimationRandom(std::uint32_t seed) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case for k == 0.
  auto rotl = [](std::uint32_t v, int k) { return k == 0 ? v : (v << k) | (v >> (32 - k)); };
  std::uint32_t x = 123456789u ^ rotl(seed, 0);
  std::uint32_t y = 362436069u ^ rotl(seed, 8);
  std::uint32_t z = 521288629u ^ rotl(seed, 24);
  std::uint32_t w = 88675123u ^ rotl(seed, 16);
  for (std::uint16_t& entry : table_) {
    const std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    entry = static_cast<std::uint16_t>(w >> 8);
  }
}

bool isAnimationExempt(char16_t code) {
  switch (code) {
    case u'!': case u'\'': case u',': case u'.': case u'1': case u':': case u'I': case u'i': case u'l':
    case 0xFF01: case 0x300C: case 0x300D: case 0x8141: case 0x8163: case 0x8250:
      return true;
    default:
      return false;
  }
}

void jitterDirection(std::uint32_t index, float& x, float& y) {
  const JitterTable& table = jitterTable();
  x = table.x[index % 360];
  y = table.y[index % 360];
}

void animateBox(const TextAnimation& a, std::uint16_t r, char16_t code, float s, float h, AnimatedBox& box) {
  const JitterTable& j = jitterTable();
  const std::uint32_t m = r % 360u;
  const float d = std::cos(static_cast<float>((r * 89u) % 360u) * kTwoPi / 360.0f + kTwoPi * a.wavePhase);
  const std::uint32_t before = (a.previousJitterOffset + m) % 360u;
  const std::uint32_t now = (a.jitterOffset + m) % 360u;
  const float moveX =
      a.spreadAdvance ? 0.0f : a.scatter * s * j.x[m] + lerp(j.x[before], j.x[now], a.jitterBlend) * a.jitter * s;
  const float moveY = a.scatter * h * j.y[m] + lerp(j.y[before], j.y[now], a.jitterBlend) * a.jitter * h;
  for (auto& c : box.corners) {
    c[0] += moveX;
    c[1] += moveY;
  }
  const bool exempt = isAnimationExempt(code);
  // d runs from -1 to 1, so p runs from -0.05 to 0.15 times pulse. With d = 1, pulse 1 and s = 20,
  // the left and right edges each move out by 3.
  const float p = exempt ? 0.0f : (d + 0.5f) * 0.1f * a.pulse;
  // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  box.corners[0][0] -= p * s, box.corners[2][0] -= p * s;
  box.corners[1][0] += p * s, box.corners[3][0] += p * s;
  box.corners[0][1] -= p * h, box.corners[1][1] -= p * h;
  box.corners[2][1] += p * h, box.corners[3][1] += p * h;
  float k = 0.0f;
  if (!exempt) {
    // q runs from 0 to 16, which maps to -1 to 1 before scaleJitter is applied. With scaleJitter
    // 1, q = 8 gives 0.25 * 2 - 1 = -0.5, which the floor raises to -0.2.
    const float q = static_cast<float>((r * 9u) % 17u);
    k = ((q * q / 256.0f) * 2.0f - 1.0f) * a.scaleJitter;
    if (k < -0.2f) k = -0.2f;
  }
  box.corners[1][0] += k * s, box.corners[3][0] += k * s;
  box.corners[0][1] -= k * h / 2, box.corners[1][1] -= k * h / 2;
  box.corners[2][1] += k * h / 2, box.corners[3][1] += k * h / 2;
  // The width gained: p * s on both sides and k * s on the right, as the scale change leaves the
  // left edge in place.
  box.growth = a.spreadAdvance ? p * 2.0f * s + k * s : 0.0f;
  box.alpha = std::fabs(d) * a.alphaPulse + 1.0f - a.alphaPulse;
}

void animateBoxTurnAndAlpha(const TextAnimation& a, std::uint16_t r, AnimatedBox& box) {
  // r = 1 gives 59 - 100 = -41, so a rotation of 10 turns the box by -4.1 degrees.
  const float angle = kTwoPi / 360.0f * a.rotation * (static_cast<float>((r * 59u) % 201u) - 100.0f) / 100.0f;
  if (angle != 0.0f) {
    float cx = 0.0f, cy = 0.0f;
    for (auto& c : box.corners) cx += c[0] * 0.25f, cy += c[1] * 0.25f;
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    for (auto& c : box.corners) {
      const float x = c[0] - cx, y = c[1] - cy;
      c[0] = cx + x * cosA - y * sinA;
      c[1] = cy + x * sinA + y * cosA;
    }
  }
  if (a.fadeIn) {
    // Each glyph waits 0.2 to 1.19 seconds and then fades in over 0.1 second: r = 50 starts at
    // 0.7, and at 0.75 f is 0.5.
    float f = (a.elapsed - (static_cast<float>(r % 100u) / 100.0f + 0.2f)) * 10.0f;
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    box.alpha *= f;
  }
}

}  // namespace ovn
