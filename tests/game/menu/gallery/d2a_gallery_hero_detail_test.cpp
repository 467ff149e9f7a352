// The hero detail view over its layouts, a hero database of a few heroes
// and a text database: the entry column laid out from the two group counts
// (held to the skill count), the profile text's tags each replaced once,
// the backstory opened by decide and closed by the first cancel, the view
// by the second.
#include "game/menu/gallery/d2a_gallery_hero_detail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/localisation.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/database/hero_db.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// A "HeroParameter" row: gender flag, first-group count, skill slots (the
// non-zero ones count), parameter and encyclopedia numbers, ratings.
DbRecord heroRow(const char* name, std::int8_t group1, std::int32_t skills, std::uint8_t gender = 0) {
  DbRecord row(256);
  row.text(0, name);
  row.i8(193, static_cast<std::int8_t>(gender));
  row.i8(201, group1);
  for (std::int32_t i = 0; i < skills; ++i) {
    row.i16(202 + 2 * static_cast<std::uint32_t>(i), static_cast<std::int16_t>(100 + i));
    row.i16(218 + 2 * static_cast<std::uint32_t>(i), static_cast<std::int16_t>(i + 1));
    row.i16(234 + 2 * static_cast<std::uint32_t>(i), static_cast<std::int16_t>(10 + i));
  }
  for (std::uint32_t i = 0; i < 6; ++i) row.i8(195 + i, static_cast<std::int8_t>(i + 1));
  return row;
}

class GalleryHeroDetailTest : public GalleryViewFixture {
protected:
  void SetUp() override {
    GalleryViewFixture::SetUp();
    ovn::Controller::create();
    // Two rows per character: form 0 and form 1.
    std::vector<DbRecord> rows;
    for (const DbRecord& row : {heroRow("ch007", 2, 3, 1), heroRow("ch013", 4, 4), heroRow("ch020", 127, 2),
                                heroRow("ch021", -5, 2)}) {
      rows.push_back(row);
      rows.push_back(DbRecord(256));
    }
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable(rows)}).bytes);
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    ASSERT_NE(db, nullptr);
    for (int pass = 0; pass < 1000 && db->updateLoading(); ++pass) pump();
    GalleryCurrentHero::install(&current_);
  }
  void TearDown() override {
    GalleryCurrentHero::install(nullptr);
    HeroDB::destroyInstance();
    ovn::Controller::destroy();
    GalleryViewFixture::TearDown();
  }
  // The view of hero kind, loaded and opened.
  D2aGalleryHeroDetail* open(std::int32_t kind) {
    current_.heroKind = kind;
    auto* view = new ("D2aGalleryHeroDetail") D2aGalleryHeroDetail(root_);
    EXPECT_TRUE(until([&] { return view->query(); }));
    view->requestPhase(1);
    return view;
  }
  // Frames of the view with the pad's bits pressed in the first.
  void frames(D2aGalleryHeroDetail* view, std::uint64_t pressed, int count = 1) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    for (int i = 0; i < count; ++i) {
      pad.pressed = pad.repeat = i == 0 ? pressed : 0;
      view->execute(kFrame);
      pump();
    }
    pad.pressed = pad.repeat = 0;
  }
  bool runUntil(D2aGalleryHeroDetail* view, const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) frames(view, 0);
    return done();
  }

  GalleryCurrentHero current_;
};

TEST_F(GalleryHeroDetailTest, TheEntriesAreLaidOutFromTheGroupCountsHeldToTheSkillCount) {
  struct Case {
    std::int32_t kind;
    std::int32_t group1, group2;
    float hougu;
    float caption;
    float rowY[4];
  };
  const Case cases[] = {
      {7, 2, 1, 506.0f, 0.0f, {0, 0, 0, 0}},
      {13, 4, 0, 564.0f, 116.0f, {0, 0, -76, -76}},
      // The database's counts are bytes: 127 and -5 are held to 0..n.
      {20, 2, 0, 448.0f, 0.0f, {0, 0, 0, 0}},
      {21, 0, 2, 448.0f, -116.0f, {76, 76, 0, 0}},
  };
  for (const Case& c : cases) {
    D2aGalleryHeroDetail* view = open(c.kind);
    EXPECT_EQ(view->group1Count(), c.group1) << c.kind;
    EXPECT_EQ(view->group2Count(), c.group2) << c.kind;
    const D2aGalleryProfilePanel& panel = view->panel();
    ovn::D2aTask* layout = panel.layout();
    ASSERT_NE(layout, nullptr);
    const std::int32_t shown = c.group1 + c.group2;
    for (std::int32_t j = 0; j < 8; ++j) {
      const ovn::D2aCommon* row = layout->data().findObjectByHashNth(ovn::crc32String("list_g_skill_00"), j);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ((row->flags & ovn::D2aCommon::kFlagHidden) == 0, j < shown) << c.kind << " row " << j;
      if (j < 4) {
        EXPECT_FLOAT_EQ(posKey(layout, "list_g_skill_00", 1, j), c.rowY[j]) << c.kind << " row " << j;
      }
    }
    EXPECT_FLOAT_EQ(posKey(layout, "n_pos_hougu", 1), c.hougu) << c.kind;
    EXPECT_FLOAT_EQ(posKey(findD2aChild(layout, "gallery_p_profile_caption_00", 2), "n_top_caption_profile", 1),
                    c.caption)
        << c.kind;
    EXPECT_EQ(view->profileCursor().itemCount(), shown + 2) << c.kind;
    // The ultimate is the last entry and sits on element 9.
    EXPECT_EQ(panel.elementOf(shown + 1), 9) << c.kind;
    EXPECT_TRUE(panel.button(0).isState(D2aObjActivePassiveButton::kToActive));
    view->kill();
  }
}

TEST_F(GalleryHeroDetailTest, EachTagOfTheProfileTemplateIsReplacedOnceInOrder) {
  loadTexts({{.key = "SYS_MENU_8-2-2-1_preview_title_1", .text = u"G:"},
             {.key = "SYS_PN_svt_gender_01", .text = u"male"},
             {.key = "SYS_PN_svt_gender_02", .text = u"female"},
             {.key = "SYS_MENU_8-2-2-1_preview_title_2", .text = u"A:"},
             {.key = "SYS_PN_svt_attribute_07", .text = u"sky"},
             {.key = "SYS_MENU_8-2-2-1_preview_title_3", .text = u"H:"},
             // A replacement that itself holds a later tag takes that tag's
             // replacement in its place.
             {.key = "SYS_PN_svt_height_07", .text = u"tall [weight]"},
             {.key = "SYS_MENU_8-2-2-1_preview_title_4", .text = u"W:"},
             {.key = "SYS_PN_svt_weight_07", .text = u"light"},
             {.key = "SYS_MENU_8-2-2-1_preview_title_5", .text = u"[param1]/[param2]/[param6]/[param1]"},
             {.key = "SYS_PN_svt_param_001", .text = u"E"},
             {.key = "SYS_PN_svt_param_002", .text = u"D"},
             {.key = "SYS_PN_svt_param_006", .text = u"EX"},
             {.key = "SYS_ENC_term_info_ch_10007", .text = u"story"}});
  ovn::SimpleStringWide text;
  galleryProfileText(7, text);
  EXPECT_EQ(std::u16string(text.c_str()),
            u"G:female\u3000A:sky\nH:tall light\u3000W:[weight]\nE/D/EX/[param1]\n\nstory");
  // Without the database every tag becomes empty text.
  ovn::TextDatabaseSystem::destroyInstance();
  galleryProfileText(7, text);
  EXPECT_EQ(std::u16string(text.c_str()), u"\u3000\n\u3000\n\n\n");
}

TEST_F(GalleryHeroDetailTest, DecideOpensTheBackstoryTheFirstCancelClosesItTheSecondTheView) {
  loadTexts({{.key = "SYS_ENC_term_title_np_10007", .text = u"Final"},
             {.key = "SYS_ENC_term_info_np_10007", .text = u"Final story"}});
  D2aGalleryHeroDetail* view = open(7);
  ASSERT_TRUE(runUntil(view, [&] { return view->isPhase(D2ABaseTask::kPhaseLoop); }));
  // Up from the name wraps to the ultimate (entry 4), which decides.
  frames(view, ovn::PAD_KEY_UP);
  EXPECT_EQ(view->profileCursor().getCursor(), 4);
  EXPECT_TRUE(view->panel().button(9).isState(D2aObjActivePassiveButton::kToActive));
  EXPECT_TRUE(view->panel().button(0).isState(D2aObjActivePassiveButton::kToPassive));
  frames(view, ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil(view, [&] { return view->isBackstoryShown(); }));
  ovn::D2aTask* panel = view->overlay().panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(textOf(panel, "m_title_00"), u"Final");
  EXPECT_EQ(textOf(panel, "m_contents_00"), u"Final story");
  // The ultimate's title takes the ruby line in language 0 only.
  EXPECT_EQ(hidden(panel, "m_title_ruby_00"), ovn::getLanguageIndex() != 0);
  EXPECT_TRUE(displayed(panel));

  frames(view, ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(view->overlay().panelAnim().isState(D2aObjSimpleInLoopOut2::kOut));
  ASSERT_TRUE(runUntil(view, [&] { return !view->isBackstoryShown(); }));
  EXPECT_TRUE(view->isPhase(D2ABaseTask::kPhaseLoop));
  EXPECT_TRUE(view->panel().button(9).isState(D2aObjActivePassiveButton::kToActive));

  frames(view, ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(view->isClosing());
  ASSERT_TRUE(runUntil(view, [&] { return view->isClosed(); }));
  EXPECT_FALSE(view->isScreenActive());
}

TEST_F(GalleryHeroDetailTest, WithoutAHeroTheFirstRowOfTheDatabaseAnswers) {
  GalleryCurrentHero::install(nullptr);
  D2aGalleryHeroDetail* view = open(-1);
  EXPECT_EQ(view->group1Count(), 2);
  EXPECT_EQ(view->group2Count(), 1);
  ASSERT_TRUE(runUntil(view, [&] { return view->isPhase(D2ABaseTask::kPhaseLoop); }));
}

}  // namespace
}  // namespace vask::test
