// Motion files through the loader: validation at load, sharing of cores and
// of the no-interpolation flag between slots, and slot names.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/compressed_motion.h"
#include "engine/animation/load_motion.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/motion_writer.h"

namespace jux::animation {
namespace {

// Builds the bytes of a motion file with one constant translation entry. Duration is the only
// input, so the tests use it to tell one motion from another.
std::vector<std::uint8_t> smallMotion(float duration) {
  ovn::test::MotionSpec spec;
  spec.duration = duration;
  spec.constants[ovn::test::kMotionTranslation] = {{0, {1, 2, 3, 1}}};
  return ovn::test::writeMotion(spec).bytes;
}

class LoadMotionTest : public ovn::test::LoaderFixture {};

TEST_F(LoadMotionTest, HandlesWithoutAUsableMotionGiveNeutralValues) {
  LH_Motion empty;
  EXPECT_EQ(empty.motionData(), nullptr);
  EXPECT_EQ(empty.getSize(), 0u);
  EXPECT_FALSE(empty.isNoInterpolation());
  // An empty handle has no core to hold the flag, so setting it is accepted and reading it back
  // still gives false.
  empty.setNoInterpolation(true);
  EXPECT_FALSE(empty.isNoInterpolation());

  std::vector<std::uint8_t> damaged = smallMotion(2.0f);
  // A float with all 32 bits set is a NaN in either byte order: the exponent is all ones and the
  // mantissa is not zero.
  damaged[4] = 0xFF, damaged[5] = 0xFF, damaged[6] = 0xFF, damaged[7] = 0xFF;  // duration NaN
  ASSERT_TRUE(write("m/good.mtb", smallMotion(2.0f)));
  ASSERT_TRUE(write("m/other.mtb", std::string("MOTBINx86 and more bytes")));
  ASSERT_TRUE(write("m/damaged.mtb", damaged));

  LH_Motion good, other, broken, missing;
  good.load("m/good.mtb");
  other.load("m/other.mtb");
  broken.load("m/damaged.mtb");
  missing.load("m/missing.mtb");
  // This check has to come before settle(): load() only starts the work, and the handle gives null
  // until the motion is ready.
  EXPECT_EQ(good.motionData(), nullptr) << "still loading";
  settle();

  ASSERT_NE(good.motionData(), nullptr);
  EXPECT_FLOAT_EQ(good.motionData()->duration(), 2.0f);
  // The size is that of the whole file in bytes, so writing the same spec a second time gives the
  // number to compare with.
  EXPECT_EQ(good.getSize(), smallMotion(2.0f).size());
  // Not a motion: it loads, but hands out nothing.
  EXPECT_EQ(other.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(other.motionData(), nullptr);
  EXPECT_EQ(other.motionSerial(), 0u);
  EXPECT_NE(good.motionSerial(), 0u);
  // A damaged motion fails its load with the loader's notice.
  EXPECT_EQ(broken.getState(), ovn::LOAD_STATE_FAILED);
  EXPECT_EQ(broken.motionData(), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: m/damaged.mtb"));
  EXPECT_EQ(missing.motionData(), nullptr);
}

TEST_F(LoadMotionTest, SlotsOfOnePathShareTheCoreAndItsFlag) {
  ASSERT_TRUE(write("resource/common/motion/run.mtb", smallMotion(1.0f)));
  char path[64];
  ASSERT_TRUE(makeMotionPath(path, sizeof(path), "run"));
  EXPECT_STREQ(path, "resource/common/motion/run.mtb");
  char tiny[8];
  // The path needs 30 characters and a terminator. On failure the buffer holds an empty string,
  // not a truncated path that could name another file.
  EXPECT_FALSE(makeMotionPath(tiny, sizeof(tiny), "run"));
  EXPECT_STREQ(tiny, "");

  MotionSlot a, b, c;
  a.load(path);
  b.load(path);
  EXPECT_TRUE(a.isLoading());
  settle();
  EXPECT_FALSE(a.isLoading());
  EXPECT_EQ(a.handle.core(), b.handle.core());
  EXPECT_NE(a.handle.motionSerial(), 0u);
  EXPECT_EQ(a.handle.motionSerial(), b.handle.motionSerial());
  // The flag is set through one slot and read through another. It goes with the shared core, so
  // changing it for one user changes it for all slots on that path.
  a.setNoInterpolation(true);
  EXPECT_TRUE(b.handle.isNoInterpolation());

  // share() starts no load: the slot takes its name from the caller and its motion from the given
  // handle.
  c.share("walk", b.handle);
  EXPECT_STREQ(c.name, "walk");
  EXPECT_EQ(c.handle.motionData(), a.handle.motionData());
  EXPECT_TRUE(c.handle.isNoInterpolation());
  // Clearing drops only this slot's name and reference; the other slots keep the motion.
  c.clear();
  EXPECT_STREQ(c.name, "");
  EXPECT_EQ(c.handle.core(), nullptr);
  EXPECT_NE(a.handle.motionData(), nullptr);
}

TEST_F(LoadMotionTest, ACoreOfThePathMadeByAnotherHandleIsNoMotion) {
  ASSERT_TRUE(write("m/raw.mtb", smallMotion(1.0f)));
  ovn::LH_Binary raw;
  // The order matters: the binary handle asks for the path first, so the core that exists when the
  // motion handle asks is not a motion core. The motion handle then stays empty, while the binary
  // load itself succeeds.
  raw.load("m/raw.mtb");
  LH_Motion motion;
  motion.load("m/raw.mtb");
  settle();
  EXPECT_EQ(raw.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(motion.core(), nullptr);
  EXPECT_EQ(motion.motionData(), nullptr);
  motion.setNoInterpolation(true);
  EXPECT_FALSE(motion.isNoInterpolation());
}

TEST_F(LoadMotionTest, MotionsProcessedOnAnotherThreadArriveWhole) {
  constexpr int kMotions = 8;
  std::vector<std::unique_ptr<MotionSlot>> slots;
  for (int i = 0; i < kMotions; ++i) {
    const std::string path = "m/t" + std::to_string(i) + ".mtb";
    // Durations run from 1 to 8, so a motion that arrived in the wrong slot would show up below.
    ASSERT_TRUE(write(path, smallMotion(1.0f + i)));
    slots.push_back(std::make_unique<MotionSlot>());
    slots.back()->load(path.c_str());
  }
  std::atomic<bool> stop{false};
  std::thread loaderThread([&] {
    while (!stop.load()) {
      if (!loader_->update()) loader_->waitForProgress(1000);
    }
  });
  bool ready = false;
  // The number of passes is bounded, so a load that never finishes ends in a failed assertion and
  // not in a hanging test.
  for (int wait = 0; wait < 20000 && !ready; ++wait) {
    ready = true;
    for (const auto& slot : slots) ready = ready && !slot->isLoading();
    if (!ready) loader_->waitForProgress(1000);
  }
  // The thread is stopped and joined before the assertion. A failed ASSERT returns from the test
  // at once, and destroying a std::thread that is still joinable terminates the program.
  stop.store(true);
  loaderThread.join();
  ASSERT_TRUE(ready) << "the loader thread did not finish the motions";
  for (int i = 0; i < kMotions; ++i) {
    ASSERT_NE(slots[i]->handle.motionData(), nullptr) << i;
    EXPECT_FLOAT_EQ(slots[i]->handle.motionData()->duration(), 1.0f + i);
  }
}

// Both kinds of slash end a folder, and only the last dot of the file name starts the extension:
// a/b.c.mtb gives b.c, while the dot in folder.v2/idle is left alone.
TEST(MotionSlot, NameIsTheFileNameWithoutFolderAndExtension) {
  struct Case {
    const char* path;
    const char* name;
  } const cases[] = {
      {"resource/common/motion/run.mtb", "run"},
      {"motions\\hero\\jump_01.mtb", "jump_01"},
      {"folder.v2/idle", "idle"},
      {"noext", "noext"},
      {"a/b.c.mtb", "b.c"},
      {"", ""},
  };
  for (const Case& c : cases) {
    MotionSlot slot;
    slot.load(c.path);  // no loader: the name is set, the handle stays empty
    EXPECT_STREQ(slot.name, c.name) << c.path;
    EXPECT_EQ(slot.handle.core(), nullptr);
  }
  MotionSlot longName;
  const std::string stem(80, 'x');
  longName.load((stem + ".mtb").c_str());
  // Only the first 63 of the 80 characters are kept. Building a std::string from the name also
  // relies on the terminator being there after the cut.
  EXPECT_EQ(std::string(longName.name), std::string(63, 'x'));
}

}  // namespace
}  // namespace jux::animation
