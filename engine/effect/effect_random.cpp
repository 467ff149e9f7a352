/*
 * Effect draws step one of two sequences, chosen by a thread-local flag that scopes save and
 * restore. Each single draw reserves one step through reserveDraws, then computes its value from
 * the returned copy of the earlier state.
 */
#include "engine/effect/effect_random.h"

#include "engine/core/random.h"

namespace ovn::effect {
namespace {

// Stepped and seeded under the effect manager's lock only.
std::uint32_t ownState = kOwnDrawsSeed;
thread_local bool tOwnDraws = false;

}  // namespace

void seedOwnDraws() { ownState = kOwnDrawsSeed; }

OwnDrawsScope::OwnDrawsScope(bool own) : previous_(tOwnDraws) { tOwnDraws = own; }

OwnDrawsScope::~OwnDrawsScope() { tOwnDraws = previous_; }

std::uint32_t reserveDraws(std::uint32_t n) {
  if (!tOwnDraws) return randomReserve(n);
  const std::uint32_t before = ownState;
  // Only the stepping matters, so the raw results are dropped.
  for (std::uint32_t i = 0; i < n; ++i) randomRaw(&ownState);
  return before;
}

float drawSigned(float x) {
  std::uint32_t state = reserveDraws(1);
  return randomFloatSigned(&state, x);
}

float drawMax(float x) {
  std::uint32_t state = reserveDraws(1);
  return randomFloatMax(&state, x);
}

std::int32_t drawInt(std::int32_t n) {
  std::uint32_t state = reserveDraws(1);
  return randomInt(&state, n);
}

}  // namespace ovn::effect
