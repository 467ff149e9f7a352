// The library's flat interface: its checks and codes, ports and handles,
// the ring of states and what a read hands out.

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "tests/engine/input/hidpad/libpad_fixture.h"

namespace {

using namespace libpad_test;
using namespace ovn;

void expectNeutral(const LibpadState& s) {
  EXPECT_EQ(s.connected, 0);
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_EQ(s.leftX, 128);
  EXPECT_EQ(s.rightY, 128);
  EXPECT_EQ(s.orientation[3], 1.0f);
  EXPECT_EQ(s.acceleration[1], 1.0f);
  EXPECT_EQ(s.angularVelocity[0], 0.0f);
}

TEST_F(LibpadTest, NothingWorksBeforeTheStartOrAfterTheEnd) {
  LibpadState state;
  LibpadInfo info;
  const std::uint8_t pair[2] = {1, 2};
  const std::uint8_t address[6] = {};
  std::uint8_t out[6];
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(Libpad_IsInitialised());
    EXPECT_EQ(Libpad_Open(1, 0, 0, 0), kLibpadNotStarted);
    EXPECT_EQ(Libpad_Close(257), kLibpadNotStarted);
    EXPECT_EQ(Libpad_Read(257, &state, 1), kLibpadNotStarted);
    EXPECT_EQ(Libpad_Read(257, nullptr, 0), kLibpadNotStarted);  // the start is checked first
    EXPECT_EQ(Libpad_ReadState(257, &state), kLibpadNotStarted);
    EXPECT_EQ(Libpad_GetInfo(257, &info), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetLightBar(257, 12, 12, 12), kLibpadNotStarted);
    EXPECT_EQ(Libpad_ResetLightBar(257), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetVibration(257, pair), kLibpadNotStarted);
    EXPECT_EQ(Libpad_ResetOrientation(257), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetMotionOutput(257, 1), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetOptionFlag2(257, 1), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetOptionFlag4(257, 1), kLibpadNotStarted);
    EXPECT_EQ(Libpad_GetPadAddress(257, out), kLibpadNotStarted);
    EXPECT_EQ(Libpad_SetPairing(257, address, address), kLibpadNotStarted);
    if (round == 0) {
      start();
      EXPECT_TRUE(Libpad_IsInitialised());
      EXPECT_EQ(Libpad_Init(), 0);  // already started
      Libpad_End();
      Libpad_End();  // nothing the second time
    }
  }
}

TEST_F(LibpadTest, ArgumentsAreCheckedBeforeTheHandle) {
  start();
  LibpadState states[65];
  LibpadInfo info;
  const std::int32_t bad = 0x7F01;
  struct Case {
    const char* what;
    std::int32_t result;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"open port 5", Libpad_Open(5, 0, 0, 0), kLibpadBadArgument},
      {"open port 0", Libpad_Open(0, 0, 0, 0), kLibpadBadArgument},
      {"open with a", Libpad_Open(1, 1, 0, 0), kLibpadBadArgument},
      {"open with b", Libpad_Open(1, 0, 1, 0), kLibpadBadArgument},
      {"read 0", Libpad_Read(bad, states, 0), kLibpadBadArgument},
      {"read 65", Libpad_Read(bad, states, 65), kLibpadBadArgument},
      {"read null", Libpad_Read(bad, nullptr, 1), kLibpadBadArgument},
      {"read state null", Libpad_ReadState(bad, nullptr), kLibpadBadArgument},
      {"info null", Libpad_GetInfo(bad, nullptr), kLibpadBadArgument},
      {"vibration null", Libpad_SetVibration(bad, nullptr), kLibpadBadArgument},
      {"light 12", Libpad_SetLightBar(bad, 12, 12, 12), kLibpadLightRefused},
      {"read bad handle", Libpad_Read(bad, states, 64), kLibpadBadHandle},
      {"read handle 0", Libpad_Read(0, states, 1), kLibpadBadHandle},
      {"info bad handle", Libpad_GetInfo(bad, &info), kLibpadBadHandle},
      {"light bad handle", Libpad_SetLightBar(bad, 13, 0, 0), kLibpadBadHandle},
      {"close bad handle", Libpad_Close(-1), kLibpadBadHandle},
      {"address bad handle", Libpad_GetHostAddress(bad, info.reserved), kLibpadNoPort},
      {"adapter value bad handle", Libpad_SetAdapterValue(bad, 1), kLibpadNoPort},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(LibpadTest, EachPortNumberOpensOnceAndHandlesCountUp) {
  start();
  const std::int32_t first = open(1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(first & 0xFF, 1);
  EXPECT_EQ(open(1), kLibpadPortOpen);
  const std::int32_t second = open(4);
  EXPECT_EQ(second & 0xFF, 4);
  EXPECT_EQ(second >> 8, ((first >> 8) % 255) + 1);
  close(first);
  const std::int32_t again = open(1);
  ASSERT_GT(again, 0);
  EXPECT_NE(again, first);
  LibpadState state;
  EXPECT_EQ(Libpad_Read(first, &state, 1), kLibpadBadHandle);  // the closed handle is gone

  // The counter byte runs 1..255 and skips 0.
  std::int32_t handle = again;
  for (int i = 0; i < 300; ++i) {
    close(handle);
    handle = open(1);
    ASSERT_GT(handle, 0);
    ASSERT_GE(handle >> 8, 1);
    ASSERT_LE(handle >> 8, 255);
  }
  while ((handle >> 8) != 255) {
    close(handle);
    handle = open(1);
  }
  close(handle);
  EXPECT_EQ(open(1), 1 * 256 + 1);
}

TEST_F(LibpadTest, PortWithoutPadReadsNeutral) {
  start();
  const std::int32_t h = open(2);
  LibpadState states[2];
  std::memset(states, 0x5A, sizeof(states));
  EXPECT_EQ(Libpad_Read(h, states, 2), 1);
  expectNeutral(states[0]);
  EXPECT_EQ(states[1].leftX, 0x5A);  // only one state written
  LibpadState state;
  EXPECT_EQ(Libpad_ReadState(h, &state), 0);
  expectNeutral(state);
  LibpadInfo info;
  EXPECT_EQ(Libpad_GetInfo(h, &info), 0);
  EXPECT_EQ(info.connected, 0);
  EXPECT_EQ(info.touchResolutionX, 0);
  // Without a pad these only store.
  const std::uint8_t pair[2] = {200, 100};
  EXPECT_EQ(Libpad_SetVibration(h, pair), 0);
  EXPECT_EQ(Libpad_SetLightBar(h, 13, 0, 0), 0);
  EXPECT_EQ(Libpad_ResetLightBar(h), 0);
  EXPECT_EQ(Libpad_ResetOrientation(h), 0);
  std::uint8_t address[6];
  EXPECT_EQ(Libpad_GetPadAddress(h, address), kLibpadFatal);
}

// Counts the library's allocations through the hooks.
std::atomic<int> liveBlocks{0};
std::atomic<int> hookCalls{0};
void* countingAllocate(std::uint64_t size) {
  liveBlocks.fetch_add(1);
  hookCalls.fetch_add(1);
  return std::malloc(size);
}
void countingRelease(void* p) {
  liveBlocks.fetch_sub(1);
  std::free(p);
}

TEST_F(LibpadTest, EveryAllocationGoesThroughTheHooksAndComesBack) {
  const LibpadAllocator none;
  LibpadAllocator half;
  half.allocate = countingAllocate;
  EXPECT_EQ(Libpad_InitWithAllocator(nullptr), kLibpadBadArgument);
  EXPECT_EQ(Libpad_InitWithAllocator(&none), kLibpadBadArgument);
  EXPECT_EQ(Libpad_InitWithAllocator(&half), kLibpadBadArgument);
  EXPECT_FALSE(Libpad_IsInitialised());

  liveBlocks = 0;
  hookCalls = 0;
  const bus::DeviceId pad = plugPad();
  const LibpadAllocator counting{countingAllocate, countingRelease};
  ASSERT_EQ(Libpad_InitWithAllocator(&counting), 0);
  ASSERT_TRUE(passesDone(1));
  const std::int32_t h = open(1);
  nextPass();
  ASSERT_TRUE(waitBound(h));
  const std::uint8_t pair[2] = {5, 6};
  EXPECT_EQ(Libpad_SetVibration(h, pair), 0);
  ASSERT_TRUE(feed(pad, h, report(), 1));
  ASSERT_TRUE(waitOutputIdle(h));
  close(h);
  Libpad_End();
  EXPECT_GT(hookCalls.load(), 10);
  EXPECT_EQ(liveBlocks.load(), 0);
  EXPECT_EQ(ovn::libpad::library().allocate.load(), nullptr);  // cleared by the end
}

}  // namespace
