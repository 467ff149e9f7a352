// Motion packs: the list's lines become entries by resolved name, with their
// no-interpolation switch; the core waits for its memory pack, loads every
// motion and becomes ready once none is loading.

#include "game/resource/motion_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_archive_writer.h"

namespace vask {
namespace {

// Runs motion lists from memory files through the loader and checks the entries they leave. The
// resolver turns four names into the ids 0 to 3 and gives -1 for the rest, which makes a line drop
// out. Each test writes its files, lets load drive the loader until the handle settles, and then
// reads the core's entries. The handles are locals of the tests, so they are gone before TearDown
// destroys the loader.
std::int32_t resolveName(const char* name) {
  static const char* const kNames[] = {"IDLE", "RUN", "JUMP", "WALK"};
  for (std::int32_t i = 0; i < 4; ++i) {
    if (std::strcmp(name, kNames[i]) == 0) return i;
  }
  return -1;
}

class MotionPackTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    // One valid motion serves as the content of each motion file; the tests tell motions apart by
    // path and id, not by data.
    motion_ = ovn::test::writeMotion(ovn::test::MotionSpec{}).bytes;
  }
  void TearDown() override {
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void add(const std::string& path, const std::string& text) {
    platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
  }
  void addMotion(const std::string& path) { platform::file::addMemoryFile(path.c_str(), motion_.data(), motion_.size()); }
  // Loads a list to the end, frame by frame (the per-frame step parses a
  // mounted pack's table), and returns its core (null when it is none).
  static const MotionPackCore* load(MotionPackHandle& handle, const char* path) {
    // The handle is the caller's and has to outlive the returned core pointer, since it is what
    // holds the core.
    handle.load(path);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && handle.isLoading(); ++pass) {
      loader->update();
      loader->updateFrame();
    }
    return handle.pack();
  }

  std::vector<std::uint8_t> motion_;
};

// Follows one list from its text to the slots of a model, including lines that must be dropped and
// a motion whose file is missing.
TEST_F(MotionPackTest, LinesBecomeEntriesByResolvedName) {
  addMotion("motion/idle.mtb");
  addMotion("motion/run.mtb");
  // Eight lines, three entries. Dropped are the commented line, the unknown name, the lower-case
  // keyword, the path of 256 characters and the name of 300. The jump line stays although its file
  // was never added, because a line is judged by its text and not by whether its file can be
  // loaded.
  add("list/a.txt", ovn::test::writeTabLines({
                        {";MOTION", "motion/idle.mtb", "IDLE"},
                        {"MOTION", "motion/idle.mtb", "IDLE", "NO_LERP"},
                        {"MOTION", "motion/run.mtb", "RUN", "no_lerp"},
                        {"MOTION", "motion/jump.mtb", "JUMP", "NO_LERP "},
                        {"MOTION", "motion/x.mtb", "UNKNOWN"},
                        {"motion", "motion/run.mtb", "RUN"},
                        {"MOTION", std::string(256, 'f'), "WALK"},
                        {"MOTION", "motion/walk.mtb", std::string(300, 'n')},
                    }));
  MotionPackHandle handle(&resolveName);
  const MotionPackCore* pack = load(handle, "list/a.txt");
  ASSERT_NE(pack, nullptr);
  // The list is ready even though one of its motions failed: ready means that nothing is loading
  // any more, not that each motion can be used.
  EXPECT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  ASSERT_EQ(pack->entryCount(), 3u);
  const struct {
    std::int32_t id;
    // Taken from the path without folder and extension, not from the name column: motion/idle.mtb
    // gives idle, while IDLE serves only to find the id.
    const char* name;
    std::uint8_t noLerp;
    ovn::LoadState state;
  } expected[] = {{0, "idle", 1, ovn::LOAD_STATE_READY},
                  {1, "run", 0, ovn::LOAD_STATE_READY},
                  {2, "jump", 0, ovn::LOAD_STATE_FAILED}};  // only upper case, no trailing blank
  for (std::uint32_t i = 0; i < 3; ++i) {
    const MotionPackCore::Entry& entry = pack->entry(i);
    EXPECT_EQ(entry.motionId, expected[i].id) << i;
    EXPECT_STREQ(entry.name, expected[i].name) << i;
    EXPECT_EQ(entry.noLerp, expected[i].noLerp) << i;
    EXPECT_EQ(entry.motion.getState(), expected[i].state) << i;  // a missing file still ends the wait
  }
  // The switch has to reach the motion itself and not just the entry, as playback is given the
  // motion.
  EXPECT_TRUE(pack->entry(0).motion.isNoInterpolation());
  EXPECT_FALSE(pack->entry(1).motion.isNoInterpolation());
  // The path and the name are both limited in length, and a field over the limit is reported and
  // its line dropped, not cut to fit.
  EXPECT_TRUE(ovn::test::hasErrorNotice("[MotionPack]field too long: " + std::string(48, 'f')));
  EXPECT_TRUE(ovn::test::hasErrorNotice("[MotionPack]field too long: " + std::string(48, 'n')));

  // A second handle shares the ready core.
  MotionPackHandle again(&resolveName);
  again.load("list/a.txt");
  // No loader pass ran since the request, so the pack must be there at once.
  EXPECT_EQ(again.pack(), pack);

  // The model gets every entry in its slot, named, sharing the motion (a
  // failed one too).
  AnimatedModel model(AnimatedModel::kFlagNoDebugItems);
  handle.applyMotions(model);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const jux::animation::MotionSlot* slot = model.motionSlot(expected[i].id);
    ASSERT_NE(slot, nullptr) << i;
    EXPECT_STREQ(slot->name, expected[i].name) << i;
    EXPECT_EQ(slot->handle.core(), pack->entry(i).motion.core()) << i;
  }
  // Id 3 is WALK, whose only line with a resolvable name had the overlong path, so nothing may
  // have been put in that slot.
  EXPECT_FALSE(model.hasMotion(3));
  MotionPackHandle none;
  none.applyMotions(model);  // no core: nothing
}

// An empty result is not an error: a list without usable lines becomes ready with no entries,
// while a list file that is missing fails.
TEST_F(MotionPackTest, CommentsOnlyOrNoResolverGiveNoEntries) {
  // The motion exists, so the missing resolver is the only reason the plain list ends up empty.
  addMotion("motion/idle.mtb");
  add("list/comments.txt", ovn::test::writeTabLines({{";", "x"}, {";MOTION", "motion/idle.mtb", "IDLE"}}));
  add("list/plain.txt", ovn::test::writeTabLines({{"MOTION", "motion/idle.mtb", "IDLE"}}));
  MotionPackHandle comments(&resolveName);
  ASSERT_NE(load(comments, "list/comments.txt"), nullptr);
  EXPECT_EQ(comments.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(comments.pack()->entryCount(), 0u);
  // Made without a resolver, so no name gets an id and the valid line is dropped.
  MotionPackHandle unresolved;
  ASSERT_NE(load(unresolved, "list/plain.txt"), nullptr);
  EXPECT_EQ(unresolved.pack()->entryCount(), 0u);
  MotionPackHandle missing(&resolveName);
  load(missing, "list/none.txt");
  EXPECT_EQ(missing.getState(), ovn::LOAD_STATE_FAILED);
}

// The first line asks for the very file that is being loaded. If its entry waited for that core,
// the list would wait for itself and load would use up all its passes.
TEST_F(MotionPackTest, AListNamingItselfAsAMotionStillFinishes) {
  addMotion("motion/idle.mtb");
  add("list/self.txt",
      ovn::test::writeTabLines({{"MOTION", "list/self.txt", "IDLE"}, {"MOTION", "motion/idle.mtb", "RUN"}}));
  MotionPackHandle self(&resolveName);
  const MotionPackCore* core = load(self, "list/self.txt");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(self.getState(), ovn::LOAD_STATE_READY);
  ASSERT_EQ(core->entryCount(), 2u);
  // The entry is kept with its motion handle empty, so entry indices still follow the lines and
  // readers must expect a null core.
  EXPECT_EQ(core->entry(0).motion.core(), nullptr);
  // The line after the self-reference is loaded as usual.
  EXPECT_EQ(core->entry(1).motion.getState(), ovn::LOAD_STATE_READY);
}

TEST_F(MotionPackTest, MotionsLoadFromTheMountedMemoryPack) {
  // The motions lie only in the pack, which every line waits for.
  const ovn::test::PackArchiveFiles files = ovn::test::PackArchiveWriter()
                                                .add("motion/pk_idle.mtb", motion_)
                                                .add("motion/pk_run.mtb", motion_)
                                                .build();
  // The list names the pack as chara; the core adds its folder and the extension. The data lies in
  // chara.pk and the table that locates the files in it in chara.pkh, and both are needed.
  const std::string packPath = std::string(MotionPackCore::kPackFolder) + "chara.pk";
  platform::file::addMemoryFile(packPath.c_str(), files.data.data(), files.data.size());
  platform::file::addMemoryFile((packPath + "h").c_str(), files.table.data(), files.table.size());
  // The PACK line stands between the two motions on purpose: the first motion also lies in the
  // pack, so it may not be requested before the pack is in place, whatever the order of the lines.
  add("list/packed.txt", ovn::test::writeTabLines({
                             {"MOTION", "motion/pk_idle.mtb", "IDLE"},
                             {"PACK", "chara"},
                             {"MOTION", "motion/pk_run.mtb", "RUN", "NO_LERP"},
                         }));
  MotionPackHandle handle(&resolveName);
  const MotionPackCore* pack = load(handle, "list/packed.txt");
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->entryCount(), 2u);
  EXPECT_EQ(pack->entry(0).motion.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(pack->entry(1).motion.getState(), ovn::LOAD_STATE_READY);
  // Ready state alone does not prove that bytes arrived from the pack, so the data is checked as
  // well.
  EXPECT_NE(pack->entry(1).motion.motionData(), nullptr);
  EXPECT_TRUE(pack->entry(1).motion.isNoInterpolation());
}

}  // namespace
}  // namespace vask
