// The HP gauge over models: the drain of the bar, the distance scale, the
// bar's geometry, the anchor heights, the message holds, the text modes,
// the records, the bounded texts, the network start, the HUD root's list
// and the camera test. The textures and the cursor layout are absent (a
// failed load ends the loading as a finished one does); without a render
// manager the screen anchor stays at the origin.
#include "game/ui/mdl_enemy_hp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/load/loader.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Takes the place of the HUD root's list and notes who joins and leaves. It does not own the
// gauges: a pointer in removed may outlive its gauge and is good for comparing, not for use.
class RecordingList final : public MdlEnemyHP::HudList {
public:
  void addHud(HudBase* hud) override { added.push_back(hud); }
  void removeHud(HudBase* hud) override { removed.push_back(hud); }
  std::vector<HudBase*> added;
  std::vector<HudBase*> removed;
};

// Service answers the tests steer.
struct Answers {
  // The defaults describe ordinary local play: no network, a camera that faces the gauge and the
  // gauge option switched on.
  bool network = false;
  bool cameraBehind = false;
  bool option = true;
};
Answers answers;

// The functions read the global answers at the time of the call, so a test can change an answer
// after the gauge was made and the next query sees it.
const MdlEnemyHPServices kServices = [] {
  MdlEnemyHPServices s;
  s.networkPlay = [] { return answers.network; };
  s.cameraEye = [](ovn::math::Vector4& eye, ovn::math::Vector4& direction) {
    // The eye stands at z = -10 and looks along +z, which puts a gauge at the origin in front of
    // it. Turning the direction to -z leaves the same gauge behind.
    eye = ovn::math::Vector4{0.0f, 0.0f, -10.0f, 1.0f};
    direction = ovn::math::Vector4{0.0f, 0.0f, answers.cameraBehind ? -1.0f : 1.0f, 0.0f};
    return true;
  };
  s.hpGaugeDisplay = [] { return answers.option; };
  return s;
}();

class MdlEnemyHPTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The answers are global and would otherwise carry over from the test before. The loader and
    // the message system have to exist before make builds a gauge that loads and listens.
    answers = Answers{};
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    MdlEnemyHP::setServices(&kServices);
    // A battle's root: the network-start mark starts cleared.
    MdlEnemyHP::setHudList(&list_);
  }
  void TearDown() override {
    // The gauges go first, while the list, the services and the message system are still there,
    // because a gauge takes itself off the list when it leaves. The loader is emptied and
    // destroyed last.
    root_.destroyChildren();
    MdlEnemyHP::setServices(nullptr);
    MdlEnemyHP::setHudList(nullptr);
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
  }
  // Builds a gauge under root_, which destroys it in TearDown, and drives its loading to the end.
  // The frame, text and icon flags are then set so that the tests can tell a part hidden by a rule
  // from one that was never switched on.
  MdlEnemyHP* make(std::int32_t category = 0, std::int32_t textMode = 3, const char16_t* job = u"Job",
                   const char16_t* name = u"Name", bool boss = false) {
    MdlEnemyHP* gauge = MdlEnemyHP::create(&root_, 1, category, textMode, job, name, boss, false);
    // The loader advances just when it is updated, so the loop drives it by hand. The limit of 100
    // turns a load that never ends into a failed check of the load step and not a hang.
    for (int i = 0; i < 100 && !gauge->query(); ++i) ovn::Loader::getInstance()->update();
    EXPECT_EQ(gauge->getLoadStep(), 3);
    gauge->setDisplayFlags(MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons, true);
    return gauge;
  }
  // Updates until the fade-in has ended.
  void fadeIn(MdlEnemyHP& gauge) {
    // The limit of 10 updates keeps a gauge that never becomes shown from looping for ever; the
    // ASSERT below then reports it.
    for (int i = 0; i < 10 && gauge.getDisplayState() != MdlEnemyHP::kShownState; ++i) gauge.update(kFrame);
    ASSERT_EQ(gauge.getDisplayState(), MdlEnemyHP::kShownState);
  }
  // Sends a message and dispatches it at once, so the gauges have handled it when this returns. No
  // gauge update runs in between.
  void post(std::int32_t code) {
    message::sendMessage({1, code, -1}, message::ROUTE_LOCAL, false, message::appendData());
    system_->dispatchMain(0.0f);
  }
  // The x extent of quad q of a mesh.
  static void extent(const MdlEnemyHP& gauge, std::int32_t mesh, std::int32_t q, float& left, float& right) {
    // A quad is stored as two triangles of 3 vertices, so quad q starts at vertex q * 6. The
    // smallest and largest x are searched for because the bar is slanted and no single vertex pair
    // gives its width.
    const float (*pos)[4] = gauge.meshPositions(mesh);
    left = right = pos[q * 6][0];
    for (int i = 0; i < 6; ++i) {
      left = std::min(left, pos[q * 6 + i][0]);
      right = std::max(right, pos[q * 6 + i][0]);
    }
  }

  RecordingList list_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
};

TEST_F(MdlEnemyHPTest, AGaugeOfAThousandDrainsFromAThousandToFourHundredInTwoPointFourSeconds) {
  MdlEnemyHP* gauge = make();
  gauge->setMaxHp(1000.0f);
  gauge->setValueImmediate(1000.0f);
  fadeIn(*gauge);
  gauge->setValue(400.0f);
  EXPECT_EQ(gauge->getPreviousHp(), 1000.0f);
  float seconds = 0.0f;
  const float dt = 0.01f;
  // Losing 600 in 2.4 seconds is 250 a second, or 2.5 for each step of 0.01, which makes 240
  // steps. The tolerance of 0.011 allows one step more or less, and the 5 second limit ends the
  // loop if the bar never drains.
  while (gauge->getPreviousHp() > 400.0f && seconds < 5.0f) {
    gauge->update(dt);
    seconds += dt;
  }
  EXPECT_NEAR(seconds, 2.4f, 0.011f);
  EXPECT_EQ(gauge->getPreviousHp(), 400.0f);
  // Outside the shown state the bar jumps.
  MdlEnemyHP* fresh = make();
  fresh->setMaxHp(1000.0f);
  fresh->setValueImmediate(1000.0f);
  // This gauge has not been through fadeIn, so one update brings the bar straight to 100 and no
  // drain is seen.
  fresh->setValue(100.0f);
  fresh->update(kFrame);
  EXPECT_EQ(fresh->getPreviousHp(), 100.0f);
}

TEST_F(MdlEnemyHPTest, TheScaleFollowsTheDistanceUnlessTheLockOnCursorShows) {
  MdlEnemyHP* gauge = make();
  // Distances are squared: 2500 is 50 units and gives 0.875, midway between the largest scale 1
  // and the smallest 0.75. At 80 units the smallest is already reached, so 100 units shrink it no
  // further. The lock-on case at the same 100 units returns to 1.
  const struct {
    float distanceSq;
    bool lockOn;
    float scale;
  } cases[] = {{100.0f, false, 1.0f}, {2500.0f, false, 0.875f}, {10000.0f, false, 0.75f},
               {10000.0f, true, 1.0f}, {6400.0f, false, 0.75f}};
  for (const auto& c : cases) {
    gauge->setDistanceToPlayerSq(c.distanceSq);
    gauge->setLockOnFlag(c.lockOn);
    gauge->update(kFrame);
    EXPECT_FLOAT_EQ(gauge->getScale(), c.scale) << c.distanceSq << " " << c.lockOn;
  }
}

TEST_F(MdlEnemyHPTest, AtHalfHealthTheBarIsHalfAsWideAndItsLeftEdgeStays) {
  MdlEnemyHP* gauge = make();
  gauge->setDistanceToPlayerSq(2500.0f);
  gauge->setMaxHp(200.0f);
  gauge->setValueImmediate(200.0f);
  // The vertices are rebuilt in update, so each change of health needs one before the mesh is
  // read.
  gauge->update(kFrame);
  const float s = gauge->getScale();
  float fullLeft = 0.0f;
  float fullRight = 0.0f;
  // Quad 1 of mesh 0 is the health bar.
  extent(*gauge, 0, 1, fullLeft, fullRight);
  gauge->setValueImmediate(100.0f);
  gauge->update(kFrame);
  float left = 0.0f;
  float right = 0.0f;
  extent(*gauge, 0, 1, left, right);
  // The parallelogram's extent is its width plus twice the 4.5 s skew.
  EXPECT_NEAR(right - left, 45.0f * s + 9.0f * s, 1e-3f);
  // The full bar is 90 wide before scaling, so half of it takes 45 away and the centre moves left
  // by 22.5. With the scale 0.875 of 50 units that is 19.6875, while the extent becomes 39.375 +
  // 7.875 = 47.25.
  EXPECT_NEAR((left + right) * 0.5f, (fullLeft + fullRight) * 0.5f - 22.5f * s, 1e-3f);
  EXPECT_NEAR(left, fullLeft, 1e-3f);
  // The full bar's centre: the anchor moved by the unscaled (2, -2).
  EXPECT_NEAR((fullLeft + fullRight) * 0.5f, 2.0f, 1e-3f);
  // The upper corners lie right of the lower ones (top-left vertex 0, bottom-left 2).
  const float (*pos)[4] = gauge->meshPositions(0);
  // Vertices 6 and 8 are vertices 0 and 2 of quad 1. The slant is 9 across, 7.875 at this scale.
  EXPECT_NEAR(pos[6][0] - pos[8][0], 9.0f * s, 1e-3f);
  // A maximum of 0 draws an empty bar.
  gauge->setMaxHp(0.0f);
  gauge->update(kFrame);
  // The health is still 100 here, but a maximum of 0 gives the width 0. What remains of the extent
  // is the slant alone.
  extent(*gauge, 0, 1, left, right);
  EXPECT_NEAR(right - left, 9.0f * s, 1e-3f);
}

TEST_F(MdlEnemyHPTest, TheAnchorHeightFollowsTheKind) {
  // Heights belong to single kinds and do not grow with the number: 603 is at 5.5 and 701 at 0.8.
  // The kinds -1 and 999 share the height 1.8.
  const std::pair<std::int32_t, float> cases[] = {{603, 5.5f}, {999, 1.8f}, {1, 1.5f},  {6, 1.85f},
                                                  {292, 1.7f}, {701, 0.8f}, {-1, 1.8f}, {30, 2.0f}};
  for (const auto& [kind, height] : cases) EXPECT_FLOAT_EQ(MdlEnemyHP::anchorHeightOf(kind), height) << kind;
  MdlEnemyHP* gauge = make();
  gauge->setKind(603);
  EXPECT_FLOAT_EQ(gauge->getAnchorHeight(), 5.5f);
}

TEST_F(MdlEnemyHPTest, AnUltimateSequenceHidesTheGaugeKeepingItsState) {
  MdlEnemyHP* gauge = make();
  fadeIn(*gauge);
  gauge->drawPass();
  EXPECT_EQ(gauge->lastDraw().meshA, 1);
  EXPECT_EQ(gauge->lastDraw().meshB, 1);
  // The hold works on drawing and leaves the display state alone. That is why the gauge is back on
  // the first drawPass after 180010, with no update and no new fade-in.
  post(180008);
  gauge->update(kFrame);
  gauge->drawPass();
  EXPECT_EQ(gauge->getDisplayState(), MdlEnemyHP::kShownState);
  EXPECT_EQ(gauge->lastDraw().meshA, 0);
  EXPECT_EQ(gauge->lastDraw().names, 0);
  post(180010);
  gauge->drawPass();
  EXPECT_EQ(gauge->lastDraw().meshA, 1);
  // Event mode likewise; the finish hold stays.
  post(100001);
  EXPECT_TRUE(gauge->isHeld());
  post(100005);
  EXPECT_FALSE(gauge->isHeld());
  // After these two codes the gauge is still held, unlike the pairs above, where the second code
  // releases what the first one held.
  post(5);
  post(4);
  EXPECT_TRUE(gauge->isHeld());
}

TEST_F(MdlEnemyHPTest, TheOptionHidesOnlyTheFrameAndBar) {
  MdlEnemyHP* gauge = make();
  fadeIn(*gauge);
  // The option is asked for on drawing, so the change shows in the next drawPass without an
  // update.
  answers.option = false;
  gauge->drawPass();
  EXPECT_EQ(gauge->lastDraw().meshA, 0);
  EXPECT_EQ(gauge->lastDraw().meshB, 1);
  EXPECT_EQ(gauge->lastDraw().names, 1);
}

TEST_F(MdlEnemyHPTest, TextModeThreeDrawsTheLinesThereAre) {
  // The mode asked for is 3 each time, and the bit of a missing line is taken away: 1 stands for
  // the job line and 2 for the name. An empty job with a name leaves 2, and two empty texts leave
  // 0.
  const struct {
    const char16_t* job;
    const char16_t* name;
    std::int32_t mode;
    std::int32_t names;
    std::int32_t jobs;
  } cases[] = {{u"", u"Name", 2, 1, 0}, {u"Job", u"", 1, 0, 1}, {u"Job", u"Name", 3, 1, 1}, {u"", u"", 0, 0, 0}};
  for (const auto& c : cases) {
    MdlEnemyHP* gauge = make(0, 3, c.job, c.name);
    fadeIn(*gauge);
    gauge->drawPass();
    EXPECT_EQ(gauge->getGaugeEntry().textMode, c.mode);
    EXPECT_EQ(gauge->lastDraw().names, c.names);
    EXPECT_EQ(gauge->lastDraw().jobLines, c.jobs);
  }
  // An extra text alone still counts as a name.
  MdlEnemyHP* extra = make(0, 3, u"", u"");
  extra->setExtraText(u"Lv 3");
  // The text mode is worked out again in update, so the extra text counts from here on.
  extra->update(kFrame);
  EXPECT_EQ(extra->getGaugeEntry().textMode, 2);
}

TEST_F(MdlEnemyHPTest, ABossInAHostileCategoryShowsTheRedMarkAndTextModeTwoHidesTheSmallIcon) {
  MdlEnemyHP* boss = make(0, 2, nullptr, u"Boss", true);
  // getGaugeEntry returns the live record, so the label written here is what the later drawPass
  // uses for the mark text.
  boss->getGaugeEntry().label = 3;
  fadeIn(*boss);
  boss->drawPass();
  EXPECT_EQ(boss->getGaugeEntry().bossMark, 1);
  EXPECT_EQ(boss->getGaugeEntry().frameStyle, 2);
  EXPECT_EQ(boss->lastDraw().markTexts, 1);
  // Mesh 1 holds the icons with 6 vertices each: the small one starts at vertex 0 and the large
  // one at 6. The highest byte of a colour is its alpha.
  const std::uint32_t* colors = boss->meshColors(1);
  EXPECT_EQ(colors[0] >> 24, 0u);               // the small icon: transparent in mode 2
  EXPECT_EQ(colors[6], 0xFF2828FFu);            // the large icon: (255, 40, 40), red low
  EXPECT_FLOAT_EQ(boss->meshUvs(1)[6][0], 0.0f);  // value 1: cell (0, 0)
  // A friendly master character gets label 4; green style on a hostile one.
  MdlEnemyHP* master = make(1, 1, u"Job", nullptr);
  master->setKind(301);
  // Label and frame style are derived in update from the category and the kind, so setKind alone
  // would not be enough for the checks below.
  master->update(kFrame);
  EXPECT_EQ(master->getGaugeEntry().label, 4);
  EXPECT_EQ(master->getGaugeEntry().frameStyle, 1);
  MdlEnemyHP* green = make(2);
  green->setDisplayFlags(MdlEnemyHP::kGreen, true);
  green->setFull(true);
  green->update(kFrame);
  EXPECT_EQ(green->getGaugeEntry().frameStyle, 4);
  EXPECT_EQ(green->getGaugeEntry().textStyle, 3);
}

TEST_F(MdlEnemyHPTest, RecordsAreReachedByIndexAndTheSecondCopiesTheFirst) {
  MdlEnemyHP* gauge = make(4, 3);
  // A negative index gives null, but one past the end falls back to the first record, so callers
  // have to check for null just in the negative case.
  EXPECT_EQ(gauge->getGaugeEntry(-1), nullptr);
  EXPECT_EQ(gauge->getGaugeEntry(7), gauge->getGaugeEntry(0));
  // The category 4 given to make is carried over to the second record, while the name is its own.
  // The first record is not overwritten, as the return to "Name" at the end shows.
  gauge->showSecondRecord(true, false, u"Other", u"Line", 2);
  EXPECT_FALSE(gauge->isFirstEntry());
  EXPECT_EQ(&gauge->getGaugeEntry(), gauge->getGaugeEntry(1));
  EXPECT_EQ(gauge->getGaugeEntry().category, 4);
  EXPECT_EQ(gauge->getGaugeEntry().textMode, 2);
  EXPECT_EQ(gauge->getGaugeEntry().label, 2);
  EXPECT_EQ(std::u16string(gauge->getGaugeEntry().name.c_str()), u"Other");
  gauge->showFirstRecord();
  EXPECT_EQ(std::u16string(gauge->getGaugeEntry().name.c_str()), u"Name");
}

TEST_F(MdlEnemyHPTest, TextsAreHeldToSixtyThreeCharacters) {
  MdlEnemyHP* gauge = make();
  // A text of 100 characters is cut to its first 63 and not refused, and this holds for each of
  // the three setters.
  const std::u16string longText(100, u'x');
  gauge->setName(longText.c_str());
  gauge->setJobLine(longText.c_str());
  gauge->setCaption(longText.c_str());
  EXPECT_EQ(gauge->getGaugeEntry().name.length(), 63u);
  EXPECT_EQ(gauge->getGaugeEntry().jobLine.length(), 63u);
  EXPECT_EQ(gauge->getCaption().length(), 63u);
  // An unknown job id empties the job line.
  gauge->setJobName(3);
  // The job line held 63 characters just before, so being empty shows that an unknown id clears
  // the old text.
  EXPECT_TRUE(gauge->getGaugeEntry().jobLine.empty());
}

TEST_F(MdlEnemyHPTest, InNetworkPlayTheGaugeWaitsForTheBattleStartWhichANewRootClears) {
  answers.network = true;
  MdlEnemyHP* gauge = make();
  EXPECT_FALSE(gauge->isVisible());
  post(220060);
  EXPECT_TRUE(MdlEnemyHP::isNetworkStarted());
  EXPECT_TRUE(gauge->isVisible());
  // Setting the list counts as a new battle even when it is the same list. The start mark belongs
  // to the class and not to one gauge, so this hides a gauge that was already showing.
  MdlEnemyHP::setHudList(&list_);
  EXPECT_FALSE(MdlEnemyHP::isNetworkStarted());
  EXPECT_FALSE(gauge->isVisible());
}

TEST_F(MdlEnemyHPTest, AGaugeJoinsTheRootsListAndLeavesIt) {
  MdlEnemyHP* gauge = make();
  ASSERT_EQ(list_.added.size(), 1u);
  EXPECT_EQ(list_.added[0], gauge);
  EXPECT_EQ(gauge->kind(), HudBase::kKindAll);
  // The gauge is killed and then destroyed with the other children, yet it must leave the list
  // once, not twice.
  gauge->kill();
  root_.destroyChildren();
  ASSERT_EQ(list_.removed.size(), 1u);
  EXPECT_EQ(list_.removed[0], gauge);
}

TEST_F(MdlEnemyHPTest, AGaugeBehindTheCameraKeepsItsLastVertices) {
  MdlEnemyHP* gauge = make();
  gauge->setMaxHp(100.0f);
  gauge->setValueImmediate(100.0f);
  gauge->update(kFrame);
  EXPECT_TRUE(gauge->isInFront());
  float left = 0.0f;
  float right = 0.0f;
  extent(*gauge, 0, 1, left, right);
  answers.cameraBehind = true;
  // At 10 of 100 the bar would shrink to a tenth if it were rebuilt. The exact comparison below
  // works because the very same vertices are read again.
  gauge->setValueImmediate(10.0f);
  gauge->update(kFrame);
  EXPECT_FALSE(gauge->isInFront());
  float afterLeft = 0.0f;
  float afterRight = 0.0f;
  extent(*gauge, 0, 1, afterLeft, afterRight);
  EXPECT_EQ(afterRight - afterLeft, right - left);
  // A category above 4 hides the gauge.
  gauge->getGaugeEntry().category = 5;
  gauge->update(kFrame);
  EXPECT_FALSE(gauge->isGaugeVisible());
}

TEST_F(MdlEnemyHPTest, TheLockOnCursorShowsOnceAndResetHidesIt) {
  MdlEnemyHP* gauge = make();
  // A second call while the cursor is showing must not start it again, so two calls count as one
  // show.
  gauge->showLockOn();
  gauge->showLockOn();
  EXPECT_EQ(gauge->markerShowCount(), 1u);
  EXPECT_TRUE(gauge->hasDisplayFlags(MdlEnemyHP::kLockOn));
  gauge->hideLockOn();
  EXPECT_FALSE(gauge->hasDisplayFlags(MdlEnemyHP::kLockOn));
  fadeIn(*gauge);
  gauge->reset();
  EXPECT_EQ(gauge->getDisplayState(), MdlEnemyHP::kHidden);
  // The three lowest flag bits must be clear after a reset; the others are not checked.
  EXPECT_EQ(gauge->getDisplayFlags() & 7u, 0u);
}

}  // namespace
}  // namespace vask
