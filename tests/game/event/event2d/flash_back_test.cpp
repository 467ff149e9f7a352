// The flash-back: its picture list (the female player's "_f", the refused
// names, the ten at most), the slots it shows and hides, the play through
// "in", the "fls" labels and "out", a missing layout, and the delayed
// delete of its layout and textures.
#include "game/event/event2d/flash_back.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/d2a_data.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "game/stage/game_task.h"
#include "game/ui/chara_picture_services.h"
#include "platform/file/file.h"
#include "tests/game/event/event_files_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/flash_back_writer.h"

namespace vask::test {
namespace {

// Thirtieth of a second that every step() passes to the execute phase; the frame bounds in the
// play tests are measured with it.
constexpr float kFrame = 1.0f / 30.0f;

// The object arrives as a bare void*, so its deleter has to be kept beside it for the free in
// TearDown.
struct Pending {
  void* object;
  void (*deleter)(void*);
};
// Lives at namespace scope because the service's lambda captures nothing; SetUp and TearDown both
// empty it, so no entry passes from one test to the next.
std::vector<Pending> pending;

const CharaPictureServices kDelayedDelete = [] {
  CharaPictureServices services;
  services.deleteLater = [](void* object, void (*deleter)(void*)) {
    // Nothing is freed here. The entry keeps the object alive until TearDown runs its deleter, so
    // a caller that also freed it would free it twice.
    pending.push_back({object, deleter});
    return true;
  };
  return services;
}();

class FlashBackTest : public EventFilesTest {
protected:
  void SetUp() override {
    EventFilesTest::SetUp();
    pending.clear();
  }
  void TearDown() override {
    // The order matters: tasks still alive are destroyed while the test's service can take what
    // they hand over, then the service is removed, and only then do the deleters run. With the
    // service gone, no deleter can append to the vector through it while the loop walks it.
    root_.destroyChildren();
    setCharaPictureServices(nullptr);
    for (const Pending& p : pending) p.deleter(p.object);
    pending.clear();
    EventFilesTest::TearDown();
  }
  void addLayout(std::int32_t flsLabels = 10) {
    const ovn::test::FlashBackFiles files = ovn::test::writeFlashBackFiles(flsLabels);
    addFile("he_flashback_10times.d2b", files.layout);
    addFile("he_flashback_10.d2b", files.subLayout);
  }
  void addPicture(const std::string& name) { addFile(name, ovn::test::makeDds2D(8, 8, 1, 28).bytes()); }
  // Call it before FlashBack::create, which has already read the names when it returns. The game
  // task hangs under root_, so root_.destroyChildren() takes the gender away again.
  void setFemale() {
    GameTask* game = GameTask::createInstance(&root_);
    ASSERT_NE(game, nullptr);
    game->setGender(1);
  }
  // Frames of the task tree (with the loader's passes) until the task is
  // active; false when it never is.
  bool runUntilActive(FlashBack* flash) {
    // The cap ends the loop for a flash-back whose layout never loads. Only queries run here, not
    // the execute phase, so playing advances through step() alone.
    for (int frame = 0; frame < 200 && !flash->isActive(); ++frame) {
      loaderPasses();
      root_.queryChildren();
    }
    return flash->isActive();
  }
  // One frame's execute phase over the tree.
  void step() { ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, kFrame); }
  // An object that does not exist reads as not hidden. A true result therefore also proves the
  // slot exists, while a false one needs showsPicture() beside it.
  static bool hidden(ovn::D2aTask* layout, const std::string& name) {
    const ovn::D2aCommon* object = layout->data().findObject(name.c_str());
    return object && (object->flags & ovn::D2aCommon::kFlagHidden) != 0;
  }
  static bool showsPicture(ovn::D2aTask* layout, const std::string& name) {
    // The cast is unchecked: pass only names of texture objects.
    auto* object = static_cast<ovn::D2aTexture*>(layout->data().findObject(name.c_str()));
    return object && object->currentTexture_ && object->currentTexture_->isReady();
  }

  ovn::TaskBase root_{nullptr, "Root", 0, 0};
};

TEST_F(FlashBackTest, NamesAreReadWithTheFemaleEndingAndRefusedWhenTooShortOrTooLong) {
  struct Case {
    const char* what;
    bool female;
    std::string list;
    std::vector<std::string> loaded;
  };
  // The two sides of the length limit: 1024 characters are refused, 1023 are taken.
  const std::string longName(1024, 'x');
  const std::string longest(1023, 'y');
  // A refused name is skipped and reading goes on, whereas an empty name between two separators
  // ends the list. In "short and long", "m", "a" and the 1024 characters drop out, "_m" is just
  // long enough and becomes "_f", and the longest name still follows it.
  const Case cases[] = {
      {"female", true, "ev_a_m\tev_b", {"ev_a_f.dds", "ev_b.dds"}},
      {"male", false, "ev_a_m ev_b", {"ev_a_m.dds", "ev_b.dds"}},
      {"two blanks end the list", false, "ev_a ev_b  ev_c", {"ev_a.dds", "ev_b.dds"}},
      {"a leading blank ends it", false, " ev_a", {}},
      {"short and long", true, "m a " + longName + " _m " + longest, {"_f.dds", longest + ".dds"}},
      {"empty", false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.female) setFemale();
    FlashBack* flash = FlashBack::create(&root_, c.list.c_str(), 1.0f);
    ASSERT_NE(flash, nullptr);
    ASSERT_EQ(flash->pictureCount(), static_cast<std::int32_t>(c.loaded.size()));
    for (std::size_t i = 0; i < c.loaded.size(); ++i) EXPECT_EQ(flash->pictureName(static_cast<int>(i)), c.loaded[i]);
    // Removes the game task as well, so the female case does not turn the male case's "_m" into
    // "_f".
    root_.destroyChildren();
  }
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("p" + std::to_string(i));
  FlashBack* flash = FlashBack::create(&root_, ovn::test::flashBackList(twelve).c_str(), 1.0f);
  EXPECT_EQ(flash->pictureCount(), FlashBack::kMaxPictures);
  EXPECT_STREQ(flash->pictureName(9), "p9.dds");
  // An index past the last picture gives an empty string, not null.
  EXPECT_STREQ(flash->pictureName(10), "");
  EXPECT_EQ(FlashBack::create(nullptr, "a_b", 1.0f), nullptr);
}

TEST_F(FlashBackTest, TwoPicturesShowOnTheirSlotsAndPlayInThreeFlsLabelsAndOut) {
  setFemale();
  addLayout();
  addPicture("ev_a_f.dds");
  addPicture("ev_b.dds");
  // The list says "ev_a_m", but the file added is "ev_a_f.dds": the picture shows only if the
  // ending was changed before loading.
  FlashBack* flash = FlashBack::create(&root_, "ev_a_m ev_b", 1.0f);
  ASSERT_TRUE(runUntilActive(flash));
  ovn::D2aTask* sub = flash->subLayout();
  ASSERT_NE(sub, nullptr);
  // Each picture fills two objects, the slot and its "_eff" twin.
  for (const char* name : {"t_pic_1", "t_pic_1_eff", "t_pic_2", "t_pic_2_eff"}) {
    EXPECT_TRUE(showsPicture(sub, name)) << name;
    EXPECT_FALSE(hidden(sub, name)) << name;
  }
  for (int n = 3; n <= 10; ++n) {
    EXPECT_TRUE(hidden(sub, "t_pic_" + std::to_string(n))) << n;
    EXPECT_TRUE(hidden(sub, "t_pic_" + std::to_string(n) + "_eff")) << n;
  }

  // Idle until started.
  step();
  EXPECT_EQ(flash->playState(), FlashBack::kIdle);
  EXPECT_EQ(sub->frame(), 0.0f);
  flash->start();
  float lastPictureFrame = -1.0f;
  std::vector<std::int32_t> states;
  for (int frame = 0; frame < 400 && !flash->isFinished(); ++frame) {
    step();
    // Notes a state only when it changes, so the list holds the order of the states however many
    // frames each lasts.
    if (states.empty() || states.back() != flash->playState()) states.push_back(flash->playState());
    if (flash->playState() == FlashBack::kPictures) lastPictureFrame = sub->frame();
  }
  EXPECT_EQ(states, (std::vector<std::int32_t>{FlashBack::kIn, FlashBack::kPictures, FlashBack::kOut,
                                               FlashBack::kFinished}));
  // The pictures ran from "fls1" (10) to the end of "fls3" (40).
  EXPECT_GE(lastPictureFrame, 39.0f);
  EXPECT_LT(lastPictureFrame, 41.0f);
  // One past the last picture, counted from 0: two pictures play "fls1" to "fls3", one label more
  // than there are pictures.
  EXPECT_EQ(flash->pictureIndex(), 2);
  EXPECT_EQ(sub->frame(), sub->getLabelEnd("out"));
  // Finished, it no longer moves.
  step();
  EXPECT_EQ(sub->frame(), sub->getLabelEnd("out"));
}

TEST_F(FlashBackTest, TenPicturesGoToOutRightAfterTheTenthLabel) {
  addLayout();
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back("p" + std::to_string(i));
    addPicture(names.back() + ".dds");
  }
  FlashBack* flash = FlashBack::create(&root_, ovn::test::flashBackList(names, '\t').c_str(), 3.0f);
  ASSERT_TRUE(runUntilActive(flash));
  EXPECT_TRUE(showsPicture(flash->subLayout(), "t_pic_10_eff"));
  flash->start();
  float lastPictureFrame = -1.0f;
  for (int frame = 0; frame < 400 && !flash->isFinished(); ++frame) {
    step();
    // Sampled after each step, so the value left is the last frame seen before "out" took over.
    if (flash->playState() == FlashBack::kPictures) lastPictureFrame = flash->subLayout()->frame();
  }
  EXPECT_TRUE(flash->isFinished());
  EXPECT_EQ(flash->pictureIndex(), 10);
  // "fls10" ends at 110, where "out" starts: no eleventh label is waited for.
  EXPECT_GE(lastPictureFrame, 108.0f);
  // Labels are ten frames long from frame 10 on, so the tenth ends at 10 + 10 * 10 = 110. Waiting
  // through one more would bring the last sample near 120, outside this bound.
  EXPECT_LE(lastPictureFrame, 113.0f);
}

TEST_F(FlashBackTest, AMissingLayoutOrPictureLeavesTheSlotsHiddenOrTheEventFree) {
  // The pictures' files are missing: their slots stay hidden.
  addLayout();
  FlashBack* flash = FlashBack::create(&root_, "gone_a gone_b", 1.0f);
  // Missing pictures do not keep the task from becoming active; only their slots are affected.
  ASSERT_TRUE(runUntilActive(flash));
  EXPECT_TRUE(hidden(flash->subLayout(), "t_pic_1"));
  EXPECT_TRUE(hidden(flash->subLayout(), "t_pic_2_eff"));
  root_.destroyChildren();
  // Drops the layout files added above, so the next flash-back finds none.
  platform::file::clearMemoryFiles();

  // Without the layout the task never becomes ready, and counts as finished
  // for the event waiting on it.
  flash = FlashBack::create(&root_, "ev_a", 1.0f);
  EXPECT_FALSE(runUntilActive(flash));
  flash->start();
  // Read without a single step(), so the answer does not depend on any frame being played.
  EXPECT_TRUE(flash->isFinished());
}

TEST_F(FlashBackTest, TheLayoutAndTexturesGoToTheDelayedDelete) {
  // Has to be in place before the delete below, since the destructor is what hands the object
  // over.
  setCharaPictureServices(&kDelayedDelete);
  addLayout();
  addPicture("ev_a.dds");
  FlashBack* flash = FlashBack::create(&root_, "ev_a", 1.0f);
  ASSERT_TRUE(runUntilActive(flash));
  delete flash;
  ASSERT_EQ(pending.size(), 1u);  // freed in the tear-down
}

}  // namespace
}  // namespace vask::test
