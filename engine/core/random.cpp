#include "engine/core/random.h"

#include <cmath>

namespace ovn {

std::uint32_t randomSeed = 1;

namespace {

constexpr std::int32_t kRawMax = 0x7FFF;
constexpr float kRawMaxF = 32767.0f;

std::int32_t step(std::uint32_t* state) {
  *state = *state * 214013u + 2531011u;
  return static_cast<std::int32_t>((*state >> 16) & 0x7FFFu);
}

}  // namespace

void setRandomSeed(std::uint32_t s) { randomSeed = s > 0x7FFFu ? 0x7FFFu : s; }

std::int32_t randomMax() { return kRawMax; }
std::int32_t randomInt(std::int32_t n) { return randomInt(&randomSeed, n); }
std::int32_t randomRange(std::int32_t a, std::int32_t b) { return randomRange(&randomSeed, a, b); }
float randomFloat() { return randomFloat(&randomSeed); }
float randomFloatMax(float x) { return randomFloatMax(&randomSeed, x); }
float randomFloatRange(float a, float b) { return randomFloatRange(&randomSeed, a, b); }
float randomFloatSigned(float x) { return randomFloatSigned(&randomSeed, x); }
bool randomChance(float p) { return randomChance(&randomSeed, p); }

std::int32_t randomRaw(std::uint32_t* state) { return state ? step(state) : 0; }

std::int32_t randomMax(const std::uint32_t*) { return kRawMax; }

std::int32_t randomInt(std::uint32_t* state, std::int32_t n) {
  if (!state) return 0;
  const std::int32_t r = step(state);
  // In 64 bits so that n = INT32_MAX does not overflow n + 1.
  const std::int64_t modulus = static_cast<std::int64_t>(n < 0 ? 0 : n) + 1;
  return static_cast<std::int32_t>(r % modulus);
}

std::int32_t randomRange(std::uint32_t* state, std::int32_t a, std::int32_t b) {
  if (!state) return a;
  const std::int32_t r = step(state);
  // The span of a wide range (say INT32_MIN to INT32_MAX) does not fit in 32
  // bits; in 64 bits the result stays in [a, b].
  std::int64_t span = static_cast<std::int64_t>(b) - a;
  if (span < 0) span = 0;
  return static_cast<std::int32_t>(a + r % (span + 1));
}

float randomFloat(std::uint32_t* state) {
  if (!state) return 0.0f;
  return static_cast<float>(step(state)) / kRawMaxF;
}

float randomFloatMax(std::uint32_t* state, float x) {
  if (!state) return 0.0f;
  const float r = static_cast<float>(step(state));
  return r * (x < 0.0f ? 0.0f : x) / kRawMaxF;
}

float randomFloatRange(std::uint32_t* state, float a, float b) {
  if (!state) return a;
  const float r = static_cast<float>(step(state));
  const float span = b - a;
  return r * (span < 0.0f ? 0.0f : span) / kRawMaxF + a;
}

float randomFloatSigned(std::uint32_t* state, float x) {
  const float m = std::fabs(x);
  if (!state) return -m;
  const float r = static_cast<float>(step(state));
  return r * (2.0f * m) / kRawMaxF - m;
}

bool randomChance(std::uint32_t* state, float p) {
  if (!state) return false;
  const float r = static_cast<float>(step(state));
  if (p < 0.0f) p = 0.0f;
  if (p > 100.0f) p = 100.0f;
  return p >= r * 100.0f / kRawMaxF;
}

}  // namespace ovn
