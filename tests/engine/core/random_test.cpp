/*
 * Checks the random number functions against values worked out by hand, and the atomic integer
 * operations under several threads. Each draw advances a 32-bit state by one multiply-and-add step
 * and derives its result from the raw value r, 0 to 32767. The state is either passed in by
 * pointer or is the process-wide randomSeed, which threads may step at the same time. Tests that
 * touch randomSeed use the GlobalSeed fixture, which puts it back.
 */
#include "engine/core/atomic_counter.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace ovn {
namespace {

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
// 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is the raw value 41 that the tests below build
// on.
constexpr std::uint32_t kAfterOne = 2745024u;  // one step from state 1

// A state whose next step yields the raw value r (the step inverted).
std::uint32_t stateBefore(std::int32_t r) {
  // The multiplier is odd, so its square is 1 mod 8 and it serves as its own inverse in the low 3
  // bits. Each pass doubles the correct bits: 6, 12, 24, 48, so five passes more than cover 32.
  std::uint32_t inverse = kMultiplier;  // Newton iteration for 1/a mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
  // The raw value sits in bits 16 to 30 of the new state; the low 16 bits do not affect it and are
  // left 0.
  const std::uint32_t next = static_cast<std::uint32_t>(r) << 16;
  return (next - kIncrement) * inverse;
}

// Restores the process-wide state so that other tests see what they expect.
class GlobalSeed : public ::testing::Test {
protected:
  void SetUp() override { saved_ = randomSeed; }
  // Assigned directly, because setRandomSeed would clamp a full 32-bit state to 0x7FFF.
  void TearDown() override { randomSeed = saved_; }
  std::uint32_t saved_ = 0;
};

TEST(Random, EmptyRangesGiveTheLowEndAndStillAdvance) {
  struct Case {
    const char* name;
    // A double holds any int32 or float exactly, so one table can compare both kinds of draw
    // without a tolerance.
    double (*draw)(std::uint32_t*);
    double expected;
  } cases[] = {
      {"randomInt(-5)", [](std::uint32_t* s) { return double(randomInt(s, -5)); }, 0},
      {"randomInt(0)", [](std::uint32_t* s) { return double(randomInt(s, 0)); }, 0},
      {"randomRange(7, 3)", [](std::uint32_t* s) { return double(randomRange(s, 7, 3)); }, 7},
      {"randomRange(5, 5)", [](std::uint32_t* s) { return double(randomRange(s, 5, 5)); }, 5},
      {"randomFloatMax(-2)", [](std::uint32_t* s) { return double(randomFloatMax(s, -2.0f)); }, 0},
      {"randomFloatRange(3, 1)", [](std::uint32_t* s) { return double(randomFloatRange(s, 3.0f, 1.0f)); }, 3},
  };
  for (const Case& c : cases) {
    std::uint32_t state = 1;
    EXPECT_EQ(c.draw(&state), c.expected) << c.name;
    EXPECT_EQ(state, kAfterOne) << c.name;
  }
}

TEST(Random, NullStateChangesNothing) {
  EXPECT_EQ(randomRaw(nullptr), 0);
  EXPECT_EQ(randomInt(nullptr, 10), 0);
  EXPECT_EQ(randomRange(nullptr, 4, 9), 4);
  EXPECT_EQ(randomFloat(nullptr), 0.0f);
  EXPECT_EQ(randomFloatRange(nullptr, 2.0f, 3.0f), 2.0f);
  EXPECT_EQ(randomFloatSigned(nullptr, -3.0f), -3.0f);
  // With a real state 100 percent hits on every draw; without one the answer is false.
  EXPECT_FALSE(randomChance(nullptr, 100.0f));
}

// Integer draws take r modulo the inclusive size of the range: randomInt(10) is 41 % 11 = 8 and
// randomInt(40) is 41 % 41 = 0. As a percentage r is 41 * 100 / 32767 = 0.125, which lies between
// the 0.12 that misses and the 0.13 that hits.
TEST(Random, StatedValuesFromStateOne) {
  // One step from state 1 gives r = 41.
  struct Case {
    const char* name;
    double (*draw)(std::uint32_t*);
    double expected;
  } cases[] = {
      {"randomRaw", [](std::uint32_t* s) { return double(randomRaw(s)); }, 41},
      {"randomInt(10)", [](std::uint32_t* s) { return double(randomInt(s, 10)); }, 8},
      {"randomInt(40)", [](std::uint32_t* s) { return double(randomInt(s, 40)); }, 0},
      {"randomRange(10, 20)", [](std::uint32_t* s) { return double(randomRange(s, 10, 20)); }, 18},
      {"randomRange(-20, -10)", [](std::uint32_t* s) { return double(randomRange(s, -20, -10)); }, -12},
      {"randomFloat", [](std::uint32_t* s) { return double(randomFloat(s)); }, double(41.0f / 32767.0f)},
      {"randomFloatMax(8)", [](std::uint32_t* s) { return double(randomFloatMax(s, 8.0f)); },
       double(41.0f * 8.0f / 32767.0f)},
      {"randomFloatRange(2, 5)", [](std::uint32_t* s) { return double(randomFloatRange(s, 2.0f, 5.0f)); },
       double(41.0f * 3.0f / 32767.0f + 2.0f)},
      {"randomFloatSigned(-1.5)", [](std::uint32_t* s) { return double(randomFloatSigned(s, -1.5f)); },
       double(41.0f * 3.0f / 32767.0f - 1.5f)},
      {"randomChance(0.13)", [](std::uint32_t* s) { return double(randomChance(s, 0.13f)); }, 1},
      {"randomChance(0.12)", [](std::uint32_t* s) { return double(randomChance(s, 0.12f)); }, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t state = 1;
    EXPECT_EQ(c.draw(&state), c.expected) << c.name;
    EXPECT_EQ(state, kAfterOne) << c.name;
  }
  std::uint32_t state = 1;
  // Asking for the maximum takes no step, so the sequence below still begins with 41.
  EXPECT_EQ(randomMax(&state), 0x7FFF);
  EXPECT_EQ(randomMax(), 0x7FFF);
  const std::int32_t sequence[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (std::int32_t expected : sequence) EXPECT_EQ(randomRaw(&state), expected);
}

TEST(Random, FloatEndsAreExact) {
  std::uint32_t top = stateBefore(32767);
  std::uint32_t bottom = stateBefore(0);
  std::uint32_t probe = top;
  ASSERT_EQ(randomRaw(&probe), 32767);
  EXPECT_EQ(randomFloat(&top), 1.0f);
  EXPECT_EQ(randomFloat(&bottom), 0.0f);

  // The draws above advanced both states, so they have to be built again.
  top = stateBefore(32767);
  bottom = stateBefore(0);
  EXPECT_EQ(randomFloatSigned(&top, -2.5f), 2.5f);
  EXPECT_EQ(randomFloatSigned(&bottom, 2.5f), -2.5f);
}

TEST(Random, ChanceClampsItsPercentage) {
  // Over every raw value: 100 and above always hit, 0 and below hit only on r = 0.
  for (std::int32_t r = 0; r <= 32767; ++r) {
    const std::uint32_t before = stateBefore(r);
    std::uint32_t s = before;
    ASSERT_TRUE(randomChance(&s, 100.0f)) << r;
    s = before;
    ASSERT_TRUE(randomChance(&s, 250.0f)) << r;
    s = before;
    // The comparison includes equality: r = 0 hits even at 0 percent, while r = 1 is already about
    // 0.003 percent and misses.
    ASSERT_EQ(randomChance(&s, 0.0f), r == 0) << r;
    s = before;
    ASSERT_EQ(randomChance(&s, -40.0f), r == 0) << r;
  }
}

TEST(Random, WideIntegerRangesStayInRange) {
  // Ranges whose size does not fit in 32 bits.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  std::uint32_t state = 1;
  // The inclusive size is 2^31, one more than a signed 32-bit value can hold.
  EXPECT_EQ(randomInt(&state, kMax), 41);
  state = 1;
  // Here the size is 2^32, which wraps to 0 in 32 bits and could not serve as a divisor.
  EXPECT_EQ(randomRange(&state, kMin, kMax), kMin + 41);
  state = 1;
  EXPECT_EQ(randomRange(&state, -2000000000, 2000000000), -2000000000 + 41);
  state = 1;
  // The size is 4, so 41 % 4 = 1 is added to the low end and the result stays below kMax.
  EXPECT_EQ(randomRange(&state, kMax - 3, kMax), kMax - 3 + 41 % 4);
}

TEST_F(GlobalSeed, ProcessWideOperationsDrawFromTheSeed) {
  EXPECT_EQ(randomSeed.load(), saved_);
  setRandomSeed(1);
  EXPECT_EQ(randomInt(10), 8);
  EXPECT_EQ(randomSeed.load(), kAfterOne);

  setRandomSeed(1);
  EXPECT_EQ(randomRange(10, 20), 18);
  setRandomSeed(1);
  EXPECT_EQ(randomFloat(), 41.0f / 32767.0f);
  setRandomSeed(1);
  EXPECT_EQ(randomFloatMax(8.0f), 41.0f * 8.0f / 32767.0f);
  setRandomSeed(1);
  EXPECT_EQ(randomFloatRange(2.0f, 5.0f), 41.0f * 3.0f / 32767.0f + 2.0f);
  setRandomSeed(1);
  EXPECT_EQ(randomFloatSigned(1.5f), 41.0f * 3.0f / 32767.0f - 1.5f);
  setRandomSeed(1);
  EXPECT_TRUE(randomChance(0.13f));
  EXPECT_EQ(randomSeed.load(), kAfterOne);
}

// Larger seeds are clamped, not masked: 0x8000 gives 0x7FFF, where keeping its low 15 bits would
// give 0.
TEST_F(GlobalSeed, SeedIsClampedToFifteenBits) {
  struct Case {
    std::uint32_t seed;
    std::uint32_t expected;
  } cases[] = {{0, 0}, {5, 5}, {0x7FFF, 0x7FFF}, {0x8000, 0x7FFF}, {100000, 32767}, {0xFFFFFFFFu, 0x7FFF}};
  for (const Case& c : cases) {
    setRandomSeed(c.seed);
    EXPECT_EQ(randomSeed.load(), c.expected) << c.seed;
  }
}

TEST_F(GlobalSeed, DrawsOnTwoThreadsEachTakeTheirOwnStep) {
  // The effect update draws on a distribution thread beside task code: no
  // step may be lost, so the state ends where 2 x N single steps lead.
  constexpr int kDraws = 20000;
  // How the threads interleave decides which of them gets which value, but the final state depends
  // on the number of steps alone, so that is what is compared.
  std::uint32_t expected = 1;
  for (int i = 0; i < 2 * kDraws; ++i) randomRaw(&expected);
  setRandomSeed(1);
  std::thread other([] {
    for (int i = 0; i < kDraws; ++i) randomInt(100);
  });
  for (int i = 0; i < kDraws; ++i) randomFloatSigned(1.0f);
  other.join();
  EXPECT_EQ(randomSeed.load(), expected);
}

TEST_F(GlobalSeed, AReservedRunDrawsWhatSingleDrawsWould) {
  setRandomSeed(77);
  float single[5];
  for (float& v : single) v = randomFloatSigned(2.0f);
  const std::uint32_t after = randomSeed.load();
  setRandomSeed(77);
  // The reservation returns the state from before the run and moves randomSeed past it at once.
  // The caller then draws from its own copy, which after five draws has reached the same state.
  std::uint32_t run = randomReserve(5);
  EXPECT_EQ(randomSeed.load(), after);
  for (float v : single) EXPECT_EQ(randomFloatSigned(&run, 2.0f), v);
  EXPECT_EQ(run, after);
  // Runs of every length land where as many single steps do (the run is
  // taken in one jump).
  for (const std::uint32_t n : {0u, 1u, 2u, 3u, 34u, 255u, 256u, 100000u}) {
    // 0x1234 is below the 15-bit limit, so the seed is stored unchanged and can be expected back
    // from randomReserve. A run of 0 must leave it as it is.
    setRandomSeed(0x1234);
    std::uint32_t stepped = 0x1234;
    for (std::uint32_t i = 0; i < n; ++i) randomRaw(&stepped);
    EXPECT_EQ(randomReserve(n), 0x1234u) << n;
    EXPECT_EQ(randomSeed.load(), stepped) << n;
  }
}

TEST(AtomicCounter, OperationsReturnThePreviousValue) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // A compare-exchange reports success through the returned value: getting back the expected 4
  // means that 9 was stored, while getting 3 means that the word was left alone.
  struct Case {
    const char* name;
    std::int32_t (*op)(std::int32_t*);
    std::int32_t initial;
    std::int32_t returned;
    std::int32_t after;
  } cases[] = {
      {"increment", [](std::int32_t* w) { return atomicIncrement(w); }, 5, 5, 6},
      {"increment wraps", [](std::int32_t* w) { return atomicIncrement(w); }, kMax, kMax, kMin},
      {"decrement", [](std::int32_t* w) { return atomicDecrement(w); }, 1, 1, 0},
      {"decrement wraps", [](std::int32_t* w) { return atomicDecrement(w); }, kMin, kMin, kMax},
      {"add 10", [](std::int32_t* w) { return atomicAdd(w, 10); }, 32, 32, 42},
      {"add -7", [](std::int32_t* w) { return atomicAdd(w, -7); }, 3, 3, -4},
      {"exchange", [](std::int32_t* w) { return atomicExchange(w, 9); }, -1, -1, 9},
      {"compare-exchange miss", [](std::int32_t* w) { return atomicCompareExchange(w, 4, 9); }, 3, 3, 3},
      {"compare-exchange hit", [](std::int32_t* w) { return atomicCompareExchange(w, 4, 9); }, 4, 4, 9},
  };
  for (const Case& c : cases) {
    alignas(4) std::int32_t word = c.initial;
    EXPECT_EQ(c.op(&word), c.returned) << c.name;
    EXPECT_EQ(word, c.after) << c.name;
  }
}

TEST(AtomicCounter, ConcurrentUpdatesAreNotLost) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  alignas(4) std::int32_t count = 0;
  alignas(4) std::int32_t reserved = 0;
  alignas(4) std::int32_t claimed = 0;
  std::int32_t winners[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run. The rest is captured
    // by reference, which holds because the threads are joined before those locals go away. Each
    // thread writes its own element of winners, so that array needs no atomics.
    threads.emplace_back([&, t] {
      // Only one thread may see the flag's 0.
      winners[t] = atomicCompareExchange(&claimed, 0, 1) == 0 ? 1 : 0;
      for (int i = 0; i < kRounds; ++i) {
        // Each round adds 1 - 1 + 1 = 1 to count, so a lost update in either direction shifts the
        // total away from 4 * 20000 = 80000.
        atomicIncrement(&count);
        atomicAdd(&reserved, 16);
        atomicDecrement(&count);
        atomicIncrement(&count);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count, kThreads * kRounds);
  EXPECT_EQ(reserved, kThreads * kRounds * 16);
  EXPECT_EQ(winners[0] + winners[1] + winners[2] + winners[3], 1);
  EXPECT_EQ(claimed, 1);
}

}  // namespace
}  // namespace ovn
