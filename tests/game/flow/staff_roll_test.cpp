// The end credits: the file check, row layout, timed pictures and the end.

#include "game/flow/staff_roll.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/app/color_fade_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/font.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/staff_roll_writer.h"

namespace vask {
namespace {

using ovn::test::StaffRollCell;
using ovn::test::StaffRollEvent;
using ovn::test::StaffRollFileSpec;

// The loader puts the language in place of "_xx".
constexpr const char* kShortPath = "resource/common/parameter/staff_roll/staff_roll_short_jp.bin";

// Text 10 pixels a character; pictures 64 x 32.
struct FakeMeasure final : StaffRollMeasure {
  float textWidth(const StaffRollFile::Cell& cell) const override {
    float n = 0.0f;
    while (n < 63.0f && cell.text[static_cast<int>(n)]) n += 1.0f;
    return 10.0f * n;
  }
  float pictureWidth(std::uint32_t, std::uint32_t) const override { return 64.0f; }
  float pictureHeight(std::uint32_t, std::uint32_t) const override { return 32.0f; }
};

StaffRollCell text(const char16_t* s, std::uint32_t size, std::uint32_t align = 0) {
  return StaffRollCell{size, 0xFFFFFF, align, 1, s};
}

TEST(StaffRollFile, RowsAndEventsMustFitAndDurationZeroReadsAsOne) {
  StaffRollFileSpec spec;
  spec.duration = 0;
  spec.rows = {{text(u"A", 20)}};
  spec.events = {{0, 1.0f, "BGM_STAFFROLL_WITH_A_NAME_LONGER_THAN_31"}};
  std::vector<std::uint8_t> bytes = spec.bytes();
  StaffRollFile file;
  ASSERT_TRUE(file.parse(bytes.data(), bytes.size()));
  EXPECT_EQ(file.duration, 1u);
  EXPECT_EQ(file.rowCount, 1);
  EXPECT_STREQ(file.event(0).name, "BGM_STAFFROLL_WITH_A_NAME_LONGE");
  EXPECT_EQ(file.event(1).kind, 0u);  // past the last: empty
  // One byte short of the last event, of the area head, of the rows; no head.
  for (std::size_t cut : {std::size_t{1}, std::size_t{41}, std::size_t{65}, bytes.size() - 31}) {
    EXPECT_FALSE(file.parse(bytes.data(), bytes.size() - cut)) << cut;
    EXPECT_FALSE(file.isValid());
  }
  // A text without its terminator is cut to 63 units.
  spec.rows = {{text(std::u16string(64, u'x').c_str(), 20)}};
  bytes = spec.bytes();
  bytes[32 + 16 + 126] = 'x';  // the 64th unit
  ASSERT_TRUE(file.parse(bytes.data(), bytes.size()));
  EXPECT_EQ(file.cell(0, 0).text[63], 0);
  EXPECT_EQ(file.cell(0, 0).text[62], u'x');
}

TEST(StaffRollLayout, ColumnsAlignmentEmptyRowsAndFadeEdges) {
  StaffRollFileSpec spec;  // columns 100..900, gap 16, fade edges 80 / 1000
  spec.rows = {
      {text(u"AB", 20), text(u"CD", 30, 1)},                   // two columns, the second centred
      {StaffRollCell{12, 0, 0, 1, u""}, StaffRollCell{40, 0, 0, 3, u""}},  // nothing used
      {text(u"A", 20), {}, {}, StaffRollCell{0, 0, 0, 2, u""}},  // a spacer: four columns
      {text(u"ABC", 20, 2)},
  };
  const std::vector<std::uint8_t> bytes = spec.bytes();
  StaffRollFile file;
  ASSERT_TRUE(file.parse(bytes.data(), bytes.size()));
  const FakeMeasure measure;

  StaffRollRow row = layoutStaffRollRow(file, 0, 500.0f, 1080.0f, measure);
  EXPECT_EQ(row.used, 2u);
  EXPECT_EQ(row.height, 30.0f);
  const float cw = (800.0f - 16.0f) / 2.0f;
  EXPECT_EQ(row.x[0], 100.0f);
  EXPECT_EQ(row.x[1], 100.0f + 16.0f + cw + (cw - 20.0f) / 2.0f);
  EXPECT_EQ(row.y, 500.0f);  // the last used cell is the tallest
  EXPECT_EQ(row.alpha, 255);
  EXPECT_TRUE(row.drawn);
  EXPECT_EQ(row.nextY, 538.0f);

  row = layoutStaffRollRow(file, 1, 500.0f, 1080.0f, measure);
  EXPECT_EQ(row.used, 0u);
  EXPECT_FALSE(row.drawn);
  EXPECT_EQ(row.nextY, 500.0f + 24.0f + 8.0f);  // empty-row height and gap

  row = layoutStaffRollRow(file, 2, 500.0f, 1080.0f, measure);
  EXPECT_EQ(row.used, 4u);
  EXPECT_EQ(row.x[3], 100.0f + 3.0f * (16.0f + (800.0f - 48.0f) / 4.0f));
  EXPECT_EQ(row.y, 520.0f);  // the spacer (height 0) is the rightmost used cell

  row = layoutStaffRollRow(file, 3, 500.0f, 1080.0f, measure);
  EXPECT_EQ(row.x[0], 900.0f - 30.0f);  // right-aligned in one full-width column
  // Fading in at the bottom edge and out at the top edge, over 10 pixels.
  EXPECT_EQ(layoutStaffRollRow(file, 3, 1005.0f, 1080.0f, measure).alpha, 127);
  EXPECT_FALSE(layoutStaffRollRow(file, 3, 1010.0f, 1080.0f, measure).drawn);
  EXPECT_EQ(layoutStaffRollRow(file, 3, 65.0f, 1080.0f, measure).alpha, 127);  // bottom 85: 5 below the top
  EXPECT_FALSE(layoutStaffRollRow(file, 3, 55.0f, 1080.0f, measure).drawn);

  // Infinite edges fade a row out completely, never past 0.
  spec.bottom = -std::numeric_limits<float>::infinity();
  const std::vector<std::uint8_t> infinite = spec.bytes();
  ASSERT_TRUE(file.parse(infinite.data(), infinite.size()));
  EXPECT_EQ(layoutStaffRollRow(file, 3, 500.0f, 1080.0f, measure).alpha, 0);
}

TEST(StaffRollLayout, PicturesGoUpperLeftLowerRightUpperRightLowerLeft) {
  StaffRollFileSpec spec;  // area 1000..1800 x 100..900
  const std::vector<std::uint8_t> bytes = spec.bytes();
  StaffRollFile file;
  ASSERT_TRUE(file.parse(bytes.data(), bytes.size()));
  const float expected[4][2] = {{1200.0f, 300.0f}, {1600.0f, 700.0f}, {1600.0f, 300.0f}, {1200.0f, 700.0f}};
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    float x = 0.0f;
    float y = 0.0f;
    staffRollPictureCentre(file, slot, x, y);
    EXPECT_EQ(x, expected[slot][0]);
    EXPECT_EQ(y, expected[slot][1]);
  }
}

class StaffRollTaskTest : public test::LightDataTest {
protected:
  void TearDown() override {
    root_.destroyChildren();
    setStaffRollActive(false);
    test::LightDataTest::TearDown();
  }
  StaffRollTask* start(const StaffRollFileSpec& spec, bool fadeOut) {
    addFile(kShortPath, spec.bytes());
    StaffRollTask* roll = StaffRollTask::create(&root_, 0, fadeOut);
    for (int i = 0; i < 10 && !roll->query(); ++i) settle();
    return roll;
  }
  void frame(StaffRollTask* roll, float dt = 0.5f) {
    roll->execute(dt);
    if (fade_) fade_->postExecute(dt);
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::ColorFadeTask* fade_ = nullptr;
};

TEST_F(StaffRollTaskTest, WithoutTheFadeTheRollEndsOneFrameAfterTheEndEvent) {
  StaffRollFileSpec spec;
  spec.rows = {{text(u"A", 20)}, {text(u"B", 40)}};
  spec.events = {{0, 0.0f, "BGM_A"}, {3, 1.0f, ""}};
  StaffRollTask* roll = start(spec, false);
  ASSERT_EQ(roll->state(), StaffRollTask::kScrolling);
  EXPECT_TRUE(isStaffRollActive());
  EXPECT_EQ(roll->totalHeight(), 20.0f + 8.0f + 40.0f);
  EXPECT_EQ(roll->speed(), (68.0f + 1080.0f) / 10.0f);
  frame(roll);
  EXPECT_STREQ(roll->bgmName().c_str(), "BGM_A");
  EXPECT_EQ(roll->scrollY(), 1080.0f - 0.5f * roll->speed());
  frame(roll);  // t = 1.0: the end
  EXPECT_EQ(roll->state(), StaffRollTask::kEnding);
  EXPECT_STREQ(roll->bgmName().c_str(), "");
  frame(roll);
  EXPECT_EQ(roll->state(), StaffRollTask::kFinished);
  EXPECT_FALSE(isStaffRollActive());
}

TEST_F(StaffRollTaskTest, WithTheFadeTheRollWaitsForTheFiveSecondFade) {
  fade_ = ovn::ColorFadeTask::create(&root_);
  StaffRollFileSpec spec;
  spec.events = {{3, 0.0f, ""}};
  StaffRollTask* roll = start(spec, true);
  ASSERT_EQ(roll->state(), StaffRollTask::kScrolling);
  frame(roll);
  ASSERT_EQ(roll->state(), StaffRollTask::kEnding);
  int frames = 0;
  while (roll->state() != StaffRollTask::kFinished && frames < 40) {
    frame(roll);
    ++frames;
  }
  EXPECT_EQ(roll->state(), StaffRollTask::kFinished);
  EXPECT_GE(frames, 10);  // 5 s at 0.5 s a frame
}

TEST_F(StaffRollTaskTest, AMissingOrShortFileEndsTheRollWithANotice) {
  StaffRollTask* roll = StaffRollTask::create(&root_, 0, false);
  for (int i = 0; i < 10 && !roll->query(); ++i) settle();
  EXPECT_EQ(roll->state(), StaffRollTask::kFinished);
  EXPECT_TRUE(hasNoticeStartingWith("[StaffRollTask]"));
  roll->destroyNow();

  std::vector<std::uint8_t> bytes = StaffRollFileSpec{}.bytes();
  bytes.resize(40);
  addFile(kShortPath, bytes);
  roll = StaffRollTask::create(&root_, 0, false);
  for (int i = 0; i < 10 && !roll->query(); ++i) settle();
  EXPECT_EQ(roll->state(), StaffRollTask::kFinished);
  EXPECT_FALSE(isStaffRollActive());
}

TEST_F(StaffRollTaskTest, TimedPicturesTakeTheNextQuadrantOnlyAfterALoadedOne) {
  addFile("ui_staff_a.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  addFile("ui_staff_b.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  StaffRollFileSpec spec;
  spec.events = {{1, 0.0f, "ui_staff_a"}, {2, 1.0f, ""}, {1, 2.0f, "ui_staff_b"}};
  StaffRollTask* roll = start(spec, false);
  frame(roll);  // preload of a (slot 0), shown
  EXPECT_EQ(roll->pictureSlot(), 0);
  EXPECT_STREQ(roll->shownPicture(), "ui_staff_a");
  settle();
  frame(roll);  // a loaded; t = 1: hidden, the next preload in 5 frames
  EXPECT_STREQ(roll->shownPicture(), "");
  for (int i = 0; i < 5; ++i) frame(roll);
  EXPECT_EQ(roll->pictureSlot(), 1);
}

// The roll's draw layer.
constexpr std::int32_t kRollLayer = 30;

// The roll over the renderer, with the font manager: its text cells go to
// the font as they scroll into the area.
class StaffRollDrawTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Font::create();
    ASSERT_TRUE(ovn::test::makeGlyphFont(0, u"ABC"));
  }
  void TearDown() override {
    root_.destroyChildren();
    setStaffRollActive(false);
    ovn::Font::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(StaffRollDrawTest, TextCellsWithTextDrawThroughTheFontOnceInTheArea) {
  StaffRollFileSpec spec;
  spec.rows = {{text(u"A", 20), text(u"", 20), text(u"BC", 20)}, {text(u"", 20)}};
  spec.events = {{3, 100.0f, ""}};
  const std::vector<std::uint8_t> bytes = spec.bytes();
  platform::file::addMemoryFile(kShortPath, bytes.data(), bytes.size());
  StaffRollTask* roll = StaffRollTask::create(&root_, 0, false);
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int i = 0; i < 10 && !roll->query(); ++i) {
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  ASSERT_EQ(roll->state(), StaffRollTask::kScrolling);
  roll->draw(0.0f);
  EXPECT_TRUE(ovn::test::drawnGlyphs(0, kRollLayer).empty());  // below the area: transparent
  roll->execute(5.0f);                              // halfway up
  roll->draw(0.0f);
  // "A" and "BC" on one row; the empty cell and row draw nothing.
  const std::vector<ovn::test::DrawnGlyph> glyphs = ovn::test::drawnGlyphs(0, kRollLayer);
  ASSERT_EQ(ovn::test::textOf(glyphs), u"ABC");
  EXPECT_FLOAT_EQ(glyphs[0].y, glyphs[1].y);
  EXPECT_LT(glyphs[0].x, glyphs[1].x);
}

}  // namespace
}  // namespace vask
