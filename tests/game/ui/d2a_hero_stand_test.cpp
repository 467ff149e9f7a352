/*
 * Checks which files a hero stand asks for, how it blinks, changes state and gives up its
 * resources, and how the eye and lip timer counts. What the stand and the timer need to know about
 * a character comes through CharaPictureServices, a table of callbacks registered globally. The
 * stand fixture answers from gAnswers, which a test sets before it builds a stand, because the
 * file names are already chosen in the constructor. Layout and states are used after loadWhole()
 * has pumped the loader.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_face_anim.h"
#include "game/ui/d2a_hero_stand.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

// The answers of the floors above: an event manager and an event texture
// database exist; the model number and the face are the test's.
struct Answers {
  std::int32_t model = 1;
  FaceParams face;
  std::int32_t delayed = 0;
};
// Global because the callbacks are plain function pointers, whose lambdas cannot capture; SetUp
// resets it for each test.
Answers gAnswers;

class HeroStandTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    gAnswers = Answers{};
    services_.eventFlag = [](std::int32_t, std::int32_t& value) {
      value = 0;
      return true;
    };
    services_.defaultCostume = [](std::int32_t) { return 0; };
    services_.costumeModel = [](std::int32_t, std::int32_t& value) {
      value = gAnswers.model;
      return true;
    };
    services_.faceParams = [](std::int32_t, FaceParams& out) {
      out = gAnswers.face;
      return true;
    };
    services_.deleteLater = [](void* object, void (*deleter)(void*)) {
      ++gAnswers.delayed;
      deleter(object);
      return true;
    };
    // Registered by address, so a callback replaced in services_ during a test takes effect
    // without registering again.
    setCharaPictureServices(&services_);
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {5, 301};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
  }
  void TearDown() override {
    setCharaPictureServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  static void loadWhole(D2aHeroStand& stand) {
    // Here true from updateLoading() means done. The loop also ends quietly after 200 passes, so a
    // test that depends on the load should assert loadState() or the layout.
    for (int i = 0; i < 200 && !stand.updateLoading(); ++i) ovn::Loader::getInstance()->update();
  }
  CharaPictureServices services_;
};

TEST_F(HeroStandTest, TheKindAndTheFaceNameTheFiles) {
  struct Case {
    std::int32_t kind;
    bool useCostume;
    bool alternate;
    std::int32_t variant;
    std::int32_t model;
    std::string layout;
    std::string blink0, blink2, lip, alternateBlink, alternateLip;
  };
  // Kind and model are padded to three and two digits: kind 12 with model 3 gives ch012_m03.
  // Without useCostume the model answer does not count, so 301 keeps m01 although the answer is 7.
  // Kind 18 ends at the ch001 fallback, for which no blink or lip textures are requested.
  const Case cases[] = {
      {18, true, false, 0, 1, "charapic_g_stand_ch001_m01_00.d2b", "", "", "", "", ""},
      {301, false, false, 0, 7, "charapic_g_stand_ch301_m01_00.d2b", "ui_ch301_m01_000_blink_01_00.dds",
       "ui_ch301_m01_000_blink_03_00.dds", "ui_ch301_m01_000_lip_01_00.dds", "", ""},
      {5, true, true, 1, 1, "charapic_g_stand_ch005_m01_00.d2b", "ui_ch005_m01_000_blink_01_00.dds",
       "ui_ch005_m01_000_blink_03_00.dds", "ui_ch005_m01_000_lip_01_00.dds", "ui_ch005_m01_001_blink_01_00.dds",
       "ui_ch005_m01_001_lip_01_00.dds"},
      {5, true, true, 2, 1, "charapic_g_stand_ch005_m01_00.d2b", "ui_ch005_m01_000_blink_01_00.dds",
       "ui_ch005_m01_000_blink_03_00.dds", "ui_ch005_m01_000_lip_01_00.dds", "ui_ch005_m01_000_blink_03_00.dds",
       "ui_ch005_m01_000_lip_01_00.dds"},
      {12, true, false, 0, 3, "charapic_g_stand_ch012_m03_00.d2b", "ui_ch012_m03_000_blink_01_00.dds",
       "ui_ch012_m03_000_blink_03_00.dds", "ui_ch012_m03_000_lip_01_00.dds", "", ""},
      // A model number that does not fit "%02d" is refused: the fallback.
      {12, true, false, 0, 100, "charapic_g_stand_ch001_m01_00.d2b", "", "", "", "", ""},
      {12, true, false, 0, -1, "charapic_g_stand_ch001_m01_00.d2b", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    gAnswers.model = c.model;
    // The variant chooses the alternate pair: 1 names the _001_ files, 2 takes blink_03 and lip_01
    // of the _000_ set again.
    gAnswers.face.mouthVariant = c.variant;
    D2aHeroStand stand(c.kind, c.useCostume, c.alternate);
    EXPECT_EQ(stand.requestedPath(6), c.layout) << c.kind;
    EXPECT_EQ(stand.requestedPath(0), c.blink0) << c.kind;
    EXPECT_EQ(stand.requestedPath(2), c.blink2) << c.kind;
    EXPECT_EQ(stand.requestedPath(3), c.lip) << c.kind;
    EXPECT_EQ(stand.requestedPath(4), c.alternateBlink) << c.kind << " " << c.variant;
    EXPECT_EQ(stand.requestedPath(5), c.alternateLip) << c.kind << " " << c.variant;
  }
}

TEST_F(HeroStandTest, WithoutTheManagersTheFallbackShowsWithoutTextures) {
  setCharaPictureServices(nullptr);
  D2aHeroStand stand(5);
  EXPECT_STREQ(stand.requestedPath(6), "charapic_g_stand_ch001_m01_00.d2b");
  EXPECT_STREQ(stand.requestedPath(0), "");
  loadWhole(stand);
  ASSERT_EQ(stand.loadState(), 3);
  EXPECT_NE(stand.blinkLip().task(), nullptr);
}

TEST_F(HeroStandTest, ABlinkInProgressFinishesAfterBlinkingIsCleared) {
  gAnswers.face.blinkInterval = 4.0f;
  gAnswers.face.blinkTime = 0.1f;
  // A double closing is decided by chance; without it the sequence of phases below is fixed.
  gAnswers.face.enableDoubleBlink = false;
  D2aHeroStand stand(301, false, false);
  loadWhole(stand);
  ASSERT_EQ(stand.loadState(), 3);
  ASSERT_NE(stand.blinkLip().task(), nullptr);
  EXPECT_EQ(stand.timer().eyePhase(), 0);
  stand.update(4.0f);
  EXPECT_EQ(stand.timer().eyePhase(), 1);
  stand.blinkEnabled_ = false;
  std::vector<std::int32_t> phases;
  for (int i = 0; i < 5; ++i) {
    stand.update(0.1f);
    phases.push_back(stand.timer().eyePhase());
  }
  // The blink begun in phase 1 runs on through 2 and 3 at one phase per 0.1 seconds and then rests
  // at 0. Clearing blinkEnabled_ only keeps new blinks from starting, even after 100 seconds, or
  // 25 intervals.
  EXPECT_EQ(phases, (std::vector<std::int32_t>{2, 3, 0, 0, 0}));
  stand.update(100.0f);
  EXPECT_EQ(stand.timer().eyePhase(), 0);
}

TEST_F(HeroStandTest, APressEndsInTheActiveLoopAndDepthIsSetOnce) {
  D2aHeroStand stand(301, false, false);
  loadWhole(stand);
  stand.playState(9, false);
  for (int i = 0; i < 40 && stand.state() == 9; ++i) stand.update(1.0f / 30.0f);
  // State 9 passes on to 7 and 7 to 8 without another playState(); the looping flag is checked in
  // 8. Each wait is limited to 40 frames.
  EXPECT_EQ(stand.state(), 7);
  EXPECT_TRUE(stand.isPlayingState(7));
  for (int i = 0; i < 40 && stand.state() == 7; ++i) stand.update(1.0f / 30.0f);
  EXPECT_EQ(stand.state(), 8);
  EXPECT_TRUE(stand.layout()->flags_ & ovn::D2aTask::kFlagLoop);

  stand.setDepth(12.0f);
  const ovn::D2aCommon* body = stand.layout()->data().findObjectByHash(ovn::crc32String("n_body"));
  EXPECT_EQ(body->varPos.channels[4].keyAt(0)->value, 12.0f);
  // Changes the key behind the stand's back. The same depth set again leaves the 3 in place, so
  // setDepth() compares with the value it was last given and not with the layout.
  const_cast<ovn::D2aCommon*>(body)->varPos.channels[4].keyAt(0)->value = 3.0f;
  stand.setDepth(12.0f);
  EXPECT_EQ(body->varPos.channels[4].keyAt(0)->value, 3.0f);
}

// The textures and the stand's own layout outlive the stand until the
// delayed delete runs: a render thread may still draw them this frame.
TEST_F(HeroStandTest, TheTexturesAndTheLayoutGoToTheDelayedDelete) {
  { D2aHeroStand stand(5); }
  EXPECT_EQ(gAnswers.delayed, 1);

  // Static locals can be used in a lambda without a capture, which the function pointer needs.
  static void* held = nullptr;
  static void (*heldDeleter)(void*) = nullptr;
  services_.deleteLater = [](void* object, void (*deleter)(void*)) {
    held = object;
    heldDeleter = deleter;
    return true;
  };
  ovn::D2aTask* layout = nullptr;
  {
    D2aHeroStand stand(5);
    loadWhole(stand);
    layout = stand.layout();
    ASSERT_NE(layout, nullptr);
  }
  ASSERT_NE(held, nullptr);
  // Readable only because the deleter has been held back; once it has run, the layout pointer must
  // not be used.
  EXPECT_EQ(layout->state(), ovn::D2aTask::kStateReady);  // still there
  heldDeleter(held);
  held = nullptr;
}

TEST(FaceAnimTimer, ADoubleClosingIsFollowedByAnOrdinaryWait) {
  struct Params {
    static bool answer(std::int32_t, FaceParams& out) {
      out.blinkInterval = 5.0f;
      out.blinkTime = 0.25f;
      out.probabilityDoubleBlink = 100.0f;
      return true;
    }
  };
  CharaPictureServices services;
  services.faceParams = &Params::answer;
  setCharaPictureServices(&services);
  FaceAnimTimer timer;
  timer.start(3);
  EXPECT_EQ(timer.eyeTimer(), 5.0f);
  // Three closing phases, then the open phase rolls a double (100 %).
  for (int i = 0; i < 4; ++i) timer.advanceEye(3);
  // Four steps go through phases 1, 2 and 3 back to 0. With a double pending the next wait is
  // blinkTime, 0.25, instead of the interval of 5, so the second closing follows quickly.
  EXPECT_EQ(timer.eyePhase(), 0);
  EXPECT_TRUE(timer.doublePending());
  EXPECT_EQ(timer.eyeTimer(), 0.25f);
  for (int i = 0; i < 4; ++i) timer.advanceEye(3);
  EXPECT_EQ(timer.doubleCount(), 1);
  EXPECT_EQ(timer.eyeTimer(), 5.0f);
  for (int i = 0; i < 4; ++i) timer.advanceEye(3);
  // Even at 100 per cent this closing does not start another double, so pairs cannot follow each
  // other without a break.
  EXPECT_FALSE(timer.doublePending());
  EXPECT_EQ(timer.eyeTimer(), 5.0f);
  const std::int32_t frames[] = {0, 1, 2, 1};
  for (std::int32_t phase = 0; phase < 4; ++phase) {
    EXPECT_EQ(timer.eyeFrame(), frames[phase]);
    timer.advanceEye(3);
  }
  setCharaPictureServices(nullptr);
  // Without the database: the timers are due at once.
  timer.start(3);
  EXPECT_TRUE(timer.isEyeDue());
  EXPECT_TRUE(timer.isLipDue());
}

// A character the database does not list reads as the absent row: no
// timings, double closings enabled at 20 per cent.
TEST(FaceAnimTimer, ACharacterWithoutARowIsDueEveryFrameAndDoublesOneTimeInFive) {
  struct Params {
    // Answers true but leaves out untouched, so the defaults of FaceParams are what the timer
    // reads.
    static bool absent(std::int32_t, FaceParams&) { return true; }
  };
  CharaPictureServices services;
  services.faceParams = &Params::absent;
  setCharaPictureServices(&services);
  ovn::setRandomSeed(11);
  FaceAnimTimer timer;
  timer.start(99);
  std::int32_t rolls = 0;
  std::int32_t doubles = 0;
  for (int f = 0; f < 4000; ++f) {
    timer.tickEye(1.0f / 30.0f);
    timer.tickLip(1.0f / 30.0f);
    ASSERT_TRUE(timer.isEyeDue());
    ASSERT_TRUE(timer.isLipDue());
    // Read before advanceEye(), because the roll happens on the step from phase 3 to 0 and changes
    // both values. A closing with a double already pending does not roll.
    const bool rolling = timer.eyePhase() == 3 && !timer.doublePending();
    timer.advanceEye(99);
    timer.advanceLip(99);
    if (rolling) {
      ++rolls;
      if (timer.doublePending()) ++doubles;
    }
  }
  setCharaPictureServices(nullptr);
  // At one phase a frame, 4000 frames make 1000 closings; those that belong to a double are not
  // rolls, hence the lower bound.
  ASSERT_GT(rolls, 500);
  // For 500 rolls the standard deviation is sqrt(0.2 x 0.8 / 500), about 0.018, so 0.05 leaves
  // nearly three of them.
  EXPECT_NEAR(static_cast<double>(doubles) / rolls, 0.2, 0.05);
}

TEST(FaceAnimTimer, TheMouthRestsByTheSpeaker) {
  FaceAnimTimer timer;
  timer.start(1);
  // Right after start() the answer turns on the argument, with the limit between 999 and 1000. Two
  // lip steps later 1000 gives a closed mouth too.
  EXPECT_FALSE(timer.isMouthOpen(999));
  EXPECT_TRUE(timer.isMouthOpen(1000));
  timer.advanceLip(1);
  timer.advanceLip(1);
  EXPECT_FALSE(timer.isMouthOpen(1000));
  EXPECT_EQ(timer.eyePicture(3), nullptr);
}

}  // namespace
}  // namespace vask
