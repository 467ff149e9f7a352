#include "engine/core/random.h"

#include <cmath>

#include "engine/core/queue_order.h"

namespace ovn {

std::atomic<std::uint32_t> randomSeed{1};

namespace {

// The item (its queue-order tag) whose draws the calling thread has let in
// after the items before it.
thread_local std::uint64_t orderedItemTag = 0;

// A work item's first draw waits until the items listed before it have
// ended; the items after it wait for its end in turn. The draws of a
// distributed phase then come in the serial walk's order, whichever thread
// runs which item, as they would on one thread.
void enterItemOrder() {
  const std::uint64_t tag = queue_order::itemTag();
  if (tag == 0 || tag == orderedItemTag) return;
  queue_order::waitForEarlierItems();
  orderedItemTag = tag;
}

constexpr std::int32_t kRawMax = 0x7FFF;
constexpr float kRawMaxF = 32767.0f;

std::uint32_t next(std::uint32_t state) { return state * 214013u + 2531011u; }
std::int32_t rawOf(std::uint32_t state) { return static_cast<std::int32_t>((state >> 16) & 0x7FFFu); }

std::int32_t step(std::uint32_t* state) {
  *state = next(*state);
  return rawOf(*state);
}

// One step of the process-wide state as a single read-modify-write: draws on
// two threads at once each get their own step, none is lost or repeated.
std::int32_t globalStep() {
  enterItemOrder();
  std::uint32_t old = randomSeed.load(std::memory_order_relaxed);
  while (!randomSeed.compare_exchange_weak(old, next(old), std::memory_order_relaxed)) {
  }
  return rawOf(next(old));
}

// The forms of the generator over one raw value r.
std::int32_t intOf(std::int32_t r, std::int32_t n) {
  // In 64 bits so that n = INT32_MAX does not overflow n + 1.
  const std::int64_t modulus = static_cast<std::int64_t>(n < 0 ? 0 : n) + 1;
  return static_cast<std::int32_t>(r % modulus);
}

std::int32_t rangeOf(std::int32_t r, std::int32_t a, std::int32_t b) {
  // The span of a wide range (say INT32_MIN to INT32_MAX) does not fit in 32
  // bits; in 64 bits the result stays in [a, b].
  std::int64_t span = static_cast<std::int64_t>(b) - a;
  if (span < 0) span = 0;
  return static_cast<std::int32_t>(a + r % (span + 1));
}

float floatOf(std::int32_t r) { return static_cast<float>(r) / kRawMaxF; }

float floatMaxOf(std::int32_t r, float x) { return static_cast<float>(r) * (x < 0.0f ? 0.0f : x) / kRawMaxF; }

float floatRangeOf(std::int32_t r, float a, float b) {
  const float span = b - a;
  return static_cast<float>(r) * (span < 0.0f ? 0.0f : span) / kRawMaxF + a;
}

bool chanceOf(std::int32_t r, float p) {
  if (p < 0.0f) p = 0.0f;
  if (p > 100.0f) p = 100.0f;
  return p >= static_cast<float>(r) * 100.0f / kRawMaxF;
}

// n steps of the generator as one: state x multiplier + increment (mod
// 2^32), made by squaring the one-step map, so a long run costs a few
// multiplies instead of one per step.
struct Jump {
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
};
Jump jumpOf(std::uint32_t n) {
  Jump total;
  std::uint32_t a = 214013u;
  std::uint32_t c = 2531011u;
  for (; n != 0; n >>= 1) {
    if (n & 1u) {
      total.multiplier *= a;
      total.increment = total.increment * a + c;
    }
    c *= a + 1u;  // the map applied twice: a (a x + c) + c
    a *= a;
  }
  return total;
}

}  // namespace

void randomTakeItemTurn() { enterItemOrder(); }

std::uint32_t randomReserve(std::uint32_t n) {
  const Jump jump = jumpOf(n);
  enterItemOrder();
  std::uint32_t old = randomSeed.load(std::memory_order_relaxed);
  while (!randomSeed.compare_exchange_weak(old, old * jump.multiplier + jump.increment, std::memory_order_relaxed)) {
  }
  return old;
}

void setRandomSeed(std::uint32_t s) { randomSeed.store(s > 0x7FFFu ? 0x7FFFu : s, std::memory_order_relaxed); }

std::int32_t randomMax() { return kRawMax; }
std::int32_t randomInt(std::int32_t n) { return intOf(globalStep(), n); }
std::int32_t randomRange(std::int32_t a, std::int32_t b) { return rangeOf(globalStep(), a, b); }
float randomFloat() { return floatOf(globalStep()); }
float randomFloatMax(float x) { return floatMaxOf(globalStep(), x); }
float randomFloatRange(float a, float b) { return floatRangeOf(globalStep(), a, b); }
float randomFloatSigned(float x) { return detail::signedOfRaw(globalStep(), x); }
bool randomChance(float p) { return chanceOf(globalStep(), p); }

std::int32_t randomMax(const std::uint32_t*) { return kRawMax; }

std::int32_t randomInt(std::uint32_t* state, std::int32_t n) { return state ? intOf(step(state), n) : 0; }

std::int32_t randomRange(std::uint32_t* state, std::int32_t a, std::int32_t b) {
  return state ? rangeOf(step(state), a, b) : a;
}

float randomFloat(std::uint32_t* state) { return state ? floatOf(step(state)) : 0.0f; }

float randomFloatMax(std::uint32_t* state, float x) { return state ? floatMaxOf(step(state), x) : 0.0f; }

float randomFloatRange(std::uint32_t* state, float a, float b) { return state ? floatRangeOf(step(state), a, b) : a; }

bool randomChance(std::uint32_t* state, float p) { return state ? chanceOf(step(state), p) : false; }

}  // namespace ovn
