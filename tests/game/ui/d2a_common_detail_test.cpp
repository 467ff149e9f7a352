/*
 * Checks a detail panel over a sample layout: its number formats, its gauge bars, the background
 * behind the sortie caption and the move from its opening label to its loop. The panel gets levels
 * and hero values from a set of global services, which the fixture replaces with simple formulas
 * so that each expected bar length can be worked out by hand. The fixture installs them before the
 * layout is loaded and withdraws them in TearDown. Results are read back from the layout's own
 * objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_common_detail.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

// Levels of 100 experience each up to level 10, which is the last; every
// hero's attack is 10 a level (hero 2's is 3000 at any level, the
// strongest), its defence 5 a level.
CharaPictureServices statServices() {
  CharaPictureServices s;
  s.levelFromExp = [](std::int32_t exp) { return exp >= 900 ? 10 : exp / 100 + 1; };
  // Levels above 10 need no more experience than level 10, which is 900. The step after the last
  // level is therefore zero, and the bar must not divide by it.
  s.expForLevel = [](std::int32_t level) { return (level > 10 ? 10 - 1 : level - 1) * 100; };
  s.heroAttack = [](std::int32_t kind, std::int32_t level) { return kind == 2 ? 3000 : 10 * level; };
  s.heroDefense = [](std::int32_t, std::int32_t level) { return 5 * level; };
  return s;
}

class CommonDetailTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    services_ = statServices();
    // The services belong to this fixture, so TearDown has to withdraw them before the fixture is
    // gone.
    setCharaPictureServices(&services_);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name, file.bytes);
    layout_ = loadFile("com_g_detail_svnt_00.d2b");
    ASSERT_EQ(layout_->childCount(), 4u);
  }
  void TearDown() override {
    setCharaPictureServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  // "?" stands for a missing object or one without a key, "" for an empty text. The const_cast is
  // there because data() is called on a non-const task.
  static std::u16string textOf(const ovn::D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(
        const_cast<ovn::D2aTask*>(task)->data().findObjectByHash(ovn::crc32String(object)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // There is no check for a missing object or key, so both must exist in the sample layout.
  static float channel(ovn::D2aTask* task, const char* object, int c) {
    return task->data().findObjectByHash(ovn::crc32String(object))->varPos.channels[c].keyAt(0)->value;
  }
  CharaPictureServices services_;
  ovn::D2aTask* layout_ = nullptr;
};

// The level is padded with zeros to three digits, the bond level to two, the sortie count with
// spaces to five places, and a gauge number is not padded.
TEST_F(CommonDetailTest, NumbersTakeTheirFormats) {
  D2aCommonDetail detail(layout_, false);
  detail.setLevel(7);
  detail.setSortieCount(42);
  detail.setBondLevel(3);
  detail.setGaugeNumber(1, 1234);
  EXPECT_EQ(textOf(layout_, "m_number_00"), u"007");
  EXPECT_EQ(textOf(layout_, "m_number_sortie_00"), u"   42");
  EXPECT_EQ(textOf(detail.bondPart(), "m_number_00"), u"03");
  EXPECT_EQ(textOf(detail.gaugePart(1), "m_number_00"), u"1234");
  detail.setGaugeCaption(3, u"ignored");
  // Clearing leaves the text empty, not "000".
  detail.clearLevel();
  EXPECT_EQ(textOf(layout_, "m_number_00"), u"");
}

TEST_F(CommonDetailTest, BarsFillByTheirFractionOfTheMaxima) {
  D2aCommonDetail detail(layout_, false);
  // Hero 2 is the strongest of the playable characters.
  EXPECT_EQ(detail.attackMaximum(), 3000);
  EXPECT_EQ(detail.defenseMaximum(), 750);
  struct Case {
    std::int32_t hero;
    std::int32_t experience;
    float expBar, attackBar;
  };
  // A full bar is 164 long. Experience 350 is level 4, which starts at 300 and ends at 400, so its
  // bar is 50/100 of 164, or 82. The attack is then 40 of 3000. Experience 5000 stays at level 10
  // with an attack of 100.
  const Case cases[] = {
      {1, 300, 0.0f, 164.0f * 40 / 3000},     // at a level's threshold: empty
      {1, 350, 82.0f, 164.0f * 40 / 3000},    // half way
      {1, 5000, 164.0f, 164.0f * 100 / 3000},  // the last level: full
      {2, 350, 82.0f, 164.0f},                 // the attack at the maximum: full
  };
  for (const Case& c : cases) {
    detail.setStats(c.hero, c.experience);
    EXPECT_FLOAT_EQ(channel(detail.gaugePart(0), "t_gauge_00_anim", 2), c.expBar) << c.experience;
    EXPECT_FLOAT_EQ(channel(detail.gaugePart(1), "t_gauge_00_anim", 2), c.attackBar) << c.experience;
  }
  detail.setGaugeFill(1, 1.0f);
  EXPECT_EQ(channel(detail.gaugePart(1), "t_gauge_00_anim", 2), 164.0f);
  // A fraction above 1 is cut to 1; 2.5 would otherwise give 410.
  detail.setGaugeFill(1, 2.5f);
  EXPECT_EQ(channel(detail.gaugePart(1), "t_gauge_00_anim", 2), 164.0f);
  // Experience 150 makes level 2, and the third argument is the bond level.
  detail.setAll(7, 150, 12, 3);
  EXPECT_EQ(textOf(layout_, "m_number_00"), u"002");
  EXPECT_EQ(textOf(detail.bondPart(), "m_number_00"), u"12");
}

TEST_F(CommonDetailTest, TheSortieBackgroundFollowsTheCaptionsWidth) {
  ovn::Font::create();
  // Eight characters of size 24 measure 8 x 12 = 96 units; this rate makes 100.
  ovn::Font::getInstance()->setWidthRate(100.0f / 96.0f);
  D2aCommonDetail detail(layout_, false);
  detail.setSortieCaption(u"Sorties:");
  detail.update(0.0f);
  EXPECT_NEAR(channel(layout_, "t_bg_sortie_00", 0), 20.0f, 1e-3);
  EXPECT_NEAR(channel(layout_, "t_bg_sortie_00", 2), 240.0f, 1e-3);
  EXPECT_EQ(textOf(layout_, "m_item_sortie_00"), u"Sorties:");
  // The font is a global instance, so it is destroyed here and its changed width rate does not
  // reach other tests.
  ovn::Font::destroy();
}

TEST_F(CommonDetailTest, InMovesToLoopOnceBothPartsEnded) {
  D2aCommonDetail detail(layout_, false);
  detail.setState(1);
  EXPECT_FALSE(detail.isStateDone(1));
  // Ends as soon as the state changes; the limit stops a label that never ends from hanging the
  // test.
  for (int i = 0; i < 40 && detail.state() == 1; ++i) detail.update(1.0f / 30.0f);
  EXPECT_EQ(detail.state(), 2);
  EXPECT_TRUE(layout_->isPlayingLabel("loop"));
  EXPECT_TRUE(detail.bondPart()->isPlayingLabel("loop"));
  detail.setState(3);
  EXPECT_FALSE(detail.isStateDone(3));
  // A panel without a layout has no labels to wait for, so its state is done at once.
  D2aCommonDetail none(nullptr, true);
  none.setState(1);
  EXPECT_TRUE(none.isStateDone(1));
}

}  // namespace
}  // namespace vask
