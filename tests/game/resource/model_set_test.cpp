// Model-set files: the table's lines become the model, the taken motions
// and the scale; the set waits for its loads and hands them to an animated
// model; resources are counted once; the utility model loads a set into
// its model.
#include "game/resource/model_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/resource/animated_model.h"
#include "game/resource/utility_model.h"
#include "platform/file/file.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"

namespace vask {
namespace {

// Matches the name exactly and returns 10, 11 or 12, or -1 for a name it doesn't know. The ids
// start at 10 so that an id can't be mistaken for a position in the motion list, which runs from
// 0.
std::int32_t resolveSetName(const char* name) {
  static const char* const kNames[] = {"IDLE", "RUN", "JUMP"};
  for (std::int32_t i = 0; i < 3; ++i) {
    if (std::strcmp(name, kNames[i]) == 0) return 10 + i;
  }
  return -1;
}

// Every test gets a fresh loader, error list and set of memory files. Handles and models are
// locals of the test bodies, so they are gone before TearDown destroys the loader they loaded
// through.
class ModelSetTest : public ::testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running with a null loader_. No motion/jump.mtb
  // and no model/missing.mdl are added: the tests name them as files that cannot be found.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    add("model/hero.mdl", fuzz::heroPack());
    add("motion/idle.mtb", fuzz::heroMotion());
    add("motion/run.mtb", fuzz::heroMotion());
  }
  void TearDown() override {
    // A set's core holds handles to its model and motions, so those can lose their last handle
    // only after the set itself has gone. The second pass comes after the first has had its chance
    // to drop the set.
    loader_->collect(true);
    loader_->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void add(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  static void addText(const std::string& path, const std::string& text) {
    platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
  }
  // Loader passes until the handle no longer loads (bounded).
  void settle(const ovn::LoadHandle& handle) {
    // Failure ends the loop as well as success, and running out of passes is not reported, so
    // callers check the state afterwards.
    for (int pass = 0; pass < 10000 && handle.isLoading(); ++pass) loader_->update();
  }

  ovn::Loader* loader_ = nullptr;
};

// One table holding accepted and ignored lines together. Three motions come out of it, with ids
// 10, 11 and 12: UNKNOWN resolves to -1, the lower-case keyword is not recognised, and the path of
// 7 + 250 + 4 = 261 characters is refused. Changing a line here shifts the expectations of each
// test that loads kHeroSet.
const std::string kHeroSet = ovn::test::writeTabLines({
    {"; a comment", "MODEL", "model/none.mdl"},
    {"MODEL", "model/missing.mdl"},
    {"MODEL", "model/hero.mdl"},  // the last MODEL line stays
    {"MOTION", "motion/idle.mtb", "IDLE"},
    {"MOTION", "motion/run.mtb", "RUN", "surplus"},
    {"MOTION", "motion/jump.mtb", "JUMP"},  // no such file: loads nothing
    {"MOTION", "motion/idle.mtb", "UNKNOWN"},
    {"motion", "motion/run.mtb", "RUN"},  // keywords are case-sensitive
    {"MOTION", "motion/" + std::string(250, 'x') + ".mtb", "RUN"},
    {"SCALE", "3", "3", "3"},
    {"SCALE", "2", "2", "2"},
    {"COLOR", "1"},
});

TEST_F(ModelSetTest, WithoutACoreEverythingIsNeutral) {
  ModelSetHandle none(&resolveSetName);
  const ovn::math::Vector4 scale = none.getScale();
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.y, 1.0f);
  EXPECT_EQ(scale.z, 1.0f);
  EXPECT_EQ(scale.w, 0.0f);
  EXPECT_EQ(none.memorySize(), 0u);
  std::vector<ModelSetResource> list;
  none.collectResources(list);
  EXPECT_TRUE(list.empty());
  AnimatedModel model(AnimatedModel::kFlagNoDebugItems);
  none.applyModel(model);
  none.applyMotions(model);
  none.applyTextures(model);
  none.setModelLoadOption(1);
  // The apply calls above must leave the model with nothing to wait for.
  EXPECT_FALSE(model.update());

  // A file that cannot be read fails; the handle answers as without one.
  ModelSetHandle missing(&resolveSetName);
  // The failure shows only as a state after loader passes, not at the call.
  missing.load("set/missing.txt");
  settle(missing);
  EXPECT_EQ(missing.getState(), ovn::LOAD_STATE_FAILED);
  EXPECT_EQ(missing.getScale().x, 1.0f);
  EXPECT_EQ(missing.memorySize(), 0u);
}

TEST_F(ModelSetTest, LinesBecomeModelMotionsAndScale) {
  addText("set/hero.txt", kHeroSet);
  ModelSetHandle handle(&resolveSetName);
  handle.load("set/hero.txt");
  settle(handle);
  // The set gets ready even though its jump motion fails: it waits for its loads to end, not for
  // all of them to succeed.
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  const ModelSetCore* set = handle.modelSetCore();
  ASSERT_NE(set, nullptr);

  const ovn::math::Vector4 scale = handle.getScale();
  EXPECT_EQ(scale.x, 2.0f);
  EXPECT_EQ(scale.y, 2.0f);
  EXPECT_EQ(scale.z, 2.0f);
  // A SCALE line carries three values, and w stays 0 as in the neutral scale.
  EXPECT_EQ(scale.w, 0.0f);
  EXPECT_STREQ(set->model().getPath(), "model/hero.mdl");
  EXPECT_EQ(set->model().getState(), ovn::LOAD_STATE_READY);

  // The name is the path without its extension, so motion/idle.mtb gives motion/idle. The failed
  // jump motion still keeps its entry, with its id and name.
  const struct {
    std::int32_t id;
    const char* name;
    ovn::LoadState state;
  } expected[] = {{10, "motion/idle", ovn::LOAD_STATE_READY},
                  {11, "motion/run", ovn::LOAD_STATE_READY},
                  {12, "motion/jump", ovn::LOAD_STATE_FAILED}};
  ASSERT_EQ(set->motions().count(), 3u);  // the over-long file is refused
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(set->motions()[i].id, expected[i].id) << i;
    EXPECT_STREQ(set->motions()[i].name, expected[i].name) << i;
    EXPECT_EQ(set->motions()[i].handle.getState(), expected[i].state) << i;
  }
  // The full notice would be 11 + 261 = 272 characters, so the expected text is cut to the length
  // an entry can hold before comparing.
  const std::string refused = "LoadError: motion/" + std::string(250, 'x') + ".mtb";
  EXPECT_TRUE(ovn::test::hasErrorNotice(refused.substr(0, ovn::ErrorMessageEntry::kMaxLength)));

  // The model takes the model, the motions (shared) and the textures.
  AnimatedModel model(AnimatedModel::kFlagNoDebugItems);
  handle.applyModel(model);
  handle.applyMotions(model);
  handle.applyTextures(model);
  bool busy = true;
  // The model's update and the loader's pass alternate, since the model may be waiting on loads
  // that move only in loader passes. The bound turns a model that never finishes into a failed
  // check on busy.
  for (int pass = 0; pass < 1000 && busy; ++pass) {
    busy = model.update();
    loader_->update();
  }
  EXPECT_FALSE(busy);
  EXPECT_TRUE(model.isReady());
  for (const auto& e : expected) {
    EXPECT_EQ(model.hasMotion(e.id), e.state == ovn::LOAD_STATE_READY) << e.id;  // a failed file stays unloaded
    const jux::animation::MotionSlot* slot = model.motionSlot(e.id);
    ASSERT_NE(slot, nullptr) << e.id;
    EXPECT_STREQ(slot->name, e.name);
  }
  // Equal cores show that the model shares the set's load and did not start another.
  EXPECT_EQ(model.motionSlot(10)->handle.core(), set->motions()[0].handle.core());
}

TEST_F(ModelSetTest, WithoutAResolverNoMotionIsTaken) {
  addText("set/hero.txt", kHeroSet);
  ModelSetHandle handle;
  handle.load("set/hero.txt");
  settle(handle);
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(handle.modelSetCore()->motions().count(), 0u);
  // A second handle of the path shares the parsed set.
  ModelSetHandle again(&resolveSetName);
  // The motion list was fixed when the table was parsed with no resolver, so a resolver arriving
  // with a later handle changes nothing.
  again.load("set/hero.txt");
  EXPECT_EQ(again.core(), handle.core());
  EXPECT_EQ(again.modelSetCore()->motions().count(), 0u);
}

// Asks for a set's core as another thread's loader pass sees it: read, but
// not yet given a resolver by the handle that asked.
struct UnconfiguredSetHandle : ovn::LoadHandle {
  // Goes straight to the loader and so skips the step in which a ModelSetHandle gives the core its
  // resolver. The second parameter is ignored.
  void load(const char* path, std::int32_t) override {
    take(ovn::Loader::getInstance()->request<ModelSetCore>(path, true, nullptr));
  }
};

TEST_F(ModelSetTest, TableWaitsForItsHandleBeforeParsing) {
  addText("set/hero.txt", kHeroSet);
  UnconfiguredSetHandle early;
  early.load("set/hero.txt", 0);
  // A fixed number of passes, because this load is not expected to finish: the core stops at READ
  // with its table unparsed.
  for (int pass = 0; pass < 20; ++pass) loader_->update();
  const auto* core = dynamic_cast<const ModelSetCore*>(early.core());
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->state(), ovn::LOAD_STATE_READ);
  EXPECT_FALSE(core->parsed());

  ModelSetHandle handle(&resolveSetName);
  // The same path yields the same core, which this handle configures, so parsing goes on from the
  // bytes already read and takes all three motions.
  handle.load("set/hero.txt");
  ASSERT_EQ(handle.core(), early.core());
  settle(handle);
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  EXPECT_EQ(handle.modelSetCore()->motions().count(), 3u);

  // Left by every handle before one configured it, a set is abandoned.
  addText("set/alone.txt", kHeroSet);
  UnconfiguredSetHandle alone;
  alone.load("set/alone.txt", 0);
  for (int pass = 0; pass < 20; ++pass) loader_->update();
  alone.release(false);
  loader_->update();
  // The first set is still held by two handles but has finished loading, so a count of zero means
  // the abandoned one no longer waits in the loader.
  EXPECT_EQ(loader_->activeCount(), 0u);
}

TEST_F(ModelSetTest, SetNamingItsOwnFileIsReadyWithoutThatLoad) {
  // As its model, then as a motion: either would wait on the set itself.
  addText("set/self.txt", ovn::test::writeTabLines({{"MODEL", "set/self.txt"},
                                                    {"MOTION", "set/self.txt", "IDLE"},
                                                    {"MOTION", "motion/idle.mtb", "RUN"}}));
  ModelSetHandle handle(&resolveSetName);
  handle.load("set/self.txt");
  settle(handle);
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  const ModelSetCore* set = handle.modelSetCore();
  EXPECT_EQ(set->model().core(), nullptr);
  // The refused motion keeps its entry with an empty handle, so RUN stays at index 1. An over-long
  // path, by contrast, gets no entry at all.
  ASSERT_EQ(set->motions().count(), 2u);
  EXPECT_EQ(set->motions()[0].handle.core(), nullptr);
  EXPECT_EQ(set->motions()[1].handle.getState(), ovn::LOAD_STATE_READY);
  EXPECT_TRUE(ovn::test::hasErrorNotice("LoadError: set/self.txt (names itself)"));
}

TEST_F(ModelSetTest, ResourcesAreCountedOnce) {
  addText("set/twice.txt", ovn::test::writeTabLines({
                               {"MODEL", "model/hero.mdl"},
                               {"MOTION", "motion/idle.mtb", "IDLE"},
                               {"MOTION", "motion/idle.mtb", "RUN"},
                               {"MOTION", "motion/none.mtb", "JUMP"},
                           }));
  ModelSetHandle handle(&resolveSetName);
  handle.load("set/twice.txt");
  settle(handle);
  ASSERT_EQ(handle.getState(), ovn::LOAD_STATE_READY);
  std::vector<ModelSetResource> list;
  handle.collectResources(list);
  // The model and one motion file: the second line shares the first's
  // core, and the missing file has no size.
  ASSERT_EQ(list.size(), 2u);
  // Resources are listed by full path, extension included, unlike the motion names.
  EXPECT_STREQ(list[0].path, "model/hero.mdl");
  EXPECT_EQ(list[0].size, fuzz::heroPack().size());
  EXPECT_STREQ(list[1].path, "motion/idle.mtb");
  EXPECT_EQ(list[1].size, fuzz::heroMotion().size());
  // Collecting again into the filled list adds nothing, so entries already there count as seen,
  // and one list can gather several sets.
  handle.collectResources(list);
  EXPECT_EQ(list.size(), 2u);
  // The memory size is summed per entry and not per file: the shared idle motion counts twice and
  // the motion that failed adds nothing.
  EXPECT_EQ(handle.memorySize(), fuzz::heroPack().size() + 2 * fuzz::heroMotion().size());
}

TEST_F(ModelSetTest, UtilityModelLoadsASetIntoItsModel) {
  UtilityModel empty(AnimatedModel::kFlagNoDebugItems, &resolveSetName);
  empty.load("");
  EXPECT_EQ(empty.state(), UtilityModel::kStateNoFile);
  EXPECT_FALSE(empty.update());
  EXPECT_FALSE(empty.model().hasMotion(10));

  addText("set/hero.txt", kHeroSet);
  UtilityModel utility(AnimatedModel::kFlagNoDebugItems, &resolveSetName);
  EXPECT_EQ(utility.state(), UtilityModel::kStateNew);
  // False means only that there is nothing to wait for. It is returned before any load as well as
  // when ready, so the state has to tell the two apart.
  EXPECT_FALSE(utility.update());
  utility.load("set/hero.txt");
  EXPECT_EQ(utility.state(), UtilityModel::kStateLoadingFile);
  bool busy = true;
  int frames = 0;
  for (; frames < 1000 && busy; ++frames) {
    busy = utility.update();
    loader_->update();
  }
  EXPECT_FALSE(busy);
  // If the first update had returned false, frames would be 1. A larger count proves that update
  // reported itself busy at least once.
  EXPECT_GT(frames, 1);
  EXPECT_EQ(utility.state(), UtilityModel::kStateReady);
  EXPECT_EQ(utility.scale().x, 2.0f);
  EXPECT_EQ(utility.scale().w, 0.0f);
  EXPECT_TRUE(utility.model().isReady());
  EXPECT_TRUE(utility.model().hasMotion(11));
  // Once ready, further updates stay idle and do not start the load again.
  EXPECT_FALSE(utility.update());
}

}  // namespace
}  // namespace vask
