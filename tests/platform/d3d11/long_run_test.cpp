// A long headless run, as the game runs on the stand-in for hours: with
// recording off its resident memory stays flat.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/support/d3d11_scene.h"

namespace {

using namespace platform::d3d11;
using ovn::test::residentBytes;

TEST(LongRun, TenThousandFramesWithRecordingOffKeepResidentMemoryFlat) {
  resetFaults();
  Device* device = nullptr;
  DeviceContext* immediate = nullptr;
  ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &immediate), kOk);
  ASSERT_EQ(recordLevel(device), RecordLevel::Off) << "the game's default";
  ovn::test::TypicalScene scene;
  ASSERT_TRUE(scene.create(device, immediate, 1920, 1080));

  constexpr std::uint32_t kFrames = 10000;
  constexpr std::uint32_t kDrawsPerFrame = 50;
  std::uint64_t atFrame1000 = 0;
  for (std::uint32_t frame = 1; frame <= kFrames; ++frame) {
    scene.frame(kDrawsPerFrame);
    // The baseline is taken after 1000 frames, when caches and pools have had time to fill, so
    // growth at the start isn't counted.
    if (frame == 1000) atFrame1000 = residentBytes();
  }
  const std::uint64_t atEnd = residentBytes();
  ASSERT_NE(atFrame1000, 0u) << "/proc/self/statm unreadable";
  // The allowance is 16 MiB for the remaining 9000 frames, about 1.8 KiB a frame: a leak of 40
  // bytes in each of the 50 draws would already exceed it.
  EXPECT_LT(atEnd, atFrame1000 + (16u << 20)) << "grew by " << (atEnd - atFrame1000) / 1024 << " KiB";
  EXPECT_EQ(drawCount(immediate), std::uint64_t{kFrames} * kDrawsPerFrame);
  std::uint32_t presents = 0;
  ASSERT_EQ(scene.swapChain()->getLastPresentCount(&presents), kOk);
  EXPECT_EQ(presents, kFrames);
  EXPECT_EQ(drawLogStats(immediate).records, 0u);
  EXPECT_TRUE(presentLog(scene.swapChain()).empty());
  EXPECT_TRUE(validationErrors(device).empty());

  scene.release();
  // The context may still hold what the last frame bound, and such references would keep objects
  // alive after the scene let go of them.
  immediate->clearState();
  EXPECT_EQ(liveObjectCount(device), 0u);
  immediate->release();
  device->release();
}

}  // namespace
