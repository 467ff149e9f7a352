/*
 * Checks the text input dialog from its cell count rules up to a built row of cells over layouts
 * written in memory. A dialog is first polled until its own layout is loaded, then given a kind
 * and a requested length, placed and rebuilt, after which the loader and updateLayout run in turn
 * until the cells exist. Text, underlines and highlights are then read back from the layouts of
 * the dialog and its cells. The language index is global state that decides between wide and
 * narrow cells, so the fixture restores it after each test.
 */
#include "game/ui/d2a_text_input_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::messageText;
using test::objectPos;
using test::objectVisible;

// Keeps the language index found at the start and puts it back in TearDown, since tests here
// change it and a later test would otherwise get cells of another width.
class TextInputDialogTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    language_ = ovn::getLanguageIndex();
    for (const auto &file : ovn::test::textInputLayoutFiles())
      addFile(file.name, file.bytes);
  }
  void TearDown() override {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    D2aLayoutFiles::TearDown();
  }
  static void pump() { ovn::Loader::getInstance()->update(); }
  // Loaded, shown, placed at (10, 20) and built with the cells of kind.
  static void open(D2aTextInputDialog &dialog, std::int32_t kind,
                   std::int32_t requested) {
    // Polls before pumping, so a dialog that is already loaded costs no loader step. The limit of
    // 100 turns a load that never ends into a failure at the assertion below.
    for (int pass = 0; pass < 100 && !dialog.updateLoading(); ++pass)
      pump();
    ASSERT_TRUE(dialog.updateLoading());
    // setKind may rewrite the length it is given. Here that is open's own copy, so callers read
    // the result from cellCount.
    dialog.setKind(kind, requested);
    dialog.setDisplay(true);
    dialog.place(10.0f, 20.0f);
    dialog.rebuild();
    // Building takes both calls: the loader brings in the cell layouts and updateLayout lets the
    // dialog take them up. With one of them left out, isBuilt would stay false until the limit.
    for (int pass = 0; pass < 100 && !dialog.isBuilt(); ++pass) {
      pump();
      dialog.updateLayout(1.0f / 30.0f);
    }
    ASSERT_TRUE(dialog.isBuilt());
  }
  std::int32_t language_ = 0;
};

// Wide rows take the requested length, except kind 3, which gives 4. Narrow rows of kind 0 step
// up: 4 becomes 12, 10 becomes 16, and 18 stays 18. Kind 2 takes the request in both widths,
// within 0 and kMaxCells.
TEST(TextInputDialogCells, CountsByKindLengthAndWidth) {
  struct Case {
    std::int32_t kind, requested;
    bool wide;
    std::int32_t cells;
  } cases[] = {
      {0, 4, false, 12},
      {0, 18, false, 18},
      {0, 10, false, 16},
      {0, 16, false, 16},
      {1, 4, false, 12},
      {4, 30, false, 16},
      {3, 9, true, 4},
      {3, 9, false, 12},
      {0, 9, true, 9},
      {4, 25, true, 25},
      {2, 7, false, 7},
      {2, 7, true, 7},
      // A length beyond the row, or below zero, is clamped.
      {2, 1000, false, D2aTextInputDialog::kMaxCells},
      {2, -5, true, 0},
      {1, 99, true, D2aTextInputDialog::kMaxCells},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(D2aTextInputDialog::cellCountFor(c.kind, c.requested, c.wide),
              c.cells)
        << "kind " << c.kind << " requested " << c.requested << " wide "
        << c.wide;
  }
}

TEST_F(TextInputDialogTest,
       WidthFollowsTheLanguageAndTheKindRewritesTheRequest) {
  ovn::setLanguageIndex(1);
  D2aTextInputDialog narrow;
  EXPECT_FALSE(narrow.isWide());
  std::int32_t requested = 4;
  narrow.setKind(0, requested);
  // The caller's variable is passed by reference and comes back as the real number of cells, 12
  // for a request of 4.
  EXPECT_EQ(requested, 12);
  requested = 18;
  narrow.applyKind(requested);
  EXPECT_EQ(requested, 18);
  EXPECT_EQ(narrow.cellCount(), 18);
  for (std::uint32_t language : {0u, 13u, 15u}) {
    ovn::setLanguageIndex(language);
    // A new dialog is made for each language, after the index is set, so no width from an earlier
    // language can slip in.
    EXPECT_TRUE(D2aTextInputDialog().isWide()) << language;
  }
}

TEST_F(TextInputDialogTest, CellsLieAroundTheFirstCellAtThePitch) {
  // An odd and an even count share the same middle: 5 / 2 and 4 / 2 are both 2, so cell 2 lies at
  // firstX. Five cells stand at x -72, -32, 8, 48 and 88, four end at 48.
  for (const std::int32_t count : {5, 4}) {
    D2aTextInputDialog dialog;
    open(dialog, 2, count);
    ASSERT_EQ(dialog.cellCount(), count);
    // The wide markers stand 40 apart; the first cell at marker 1 plus the
    // root.
    EXPECT_FLOAT_EQ(dialog.pitch(), 40.0f);
    // The root was placed at x 10 and the marker lies at -2, which gives 8.
    EXPECT_FLOAT_EQ(dialog.firstX(), 8.0f);
    EXPECT_FLOAT_EQ(dialog.firstY(), 20.0f + ovn::test::kTextInputLayoutCellsY);
    EXPECT_FLOAT_EQ(objectPos(dialog.layout(), "_root_", 0), 10.0f);
    for (std::int32_t i = 0; i < count; ++i) {
      EXPECT_FLOAT_EQ(objectPos(dialog.cellLayout(i), "_root_", 0),
                      8.0f + 40.0f * static_cast<float>(i - 2))
          << count << " cells, cell " << i;
      EXPECT_FLOAT_EQ(objectPos(dialog.cellLayout(i), "_root_", 1), dialog.firstY());
    }
    // Kind 2 underlines each cell; the message rows of the dialog are hidden.
    EXPECT_FALSE(objectVisible(dialog.layout(), "t_underline_00"));
    EXPECT_TRUE(objectVisible(dialog.cellLayout(0), "t_underline_00"));
    EXPECT_FALSE(objectVisible(dialog.layout(), "com_p_input_msg_wide_00"));
  }
}

TEST_F(TextInputDialogTest, NameKindsDrawOneUnderlineAcrossTheRow) {
  ovn::setLanguageIndex(1);
  D2aTextInputDialog dialog;
  open(dialog, 0, 4);
  ASSERT_EQ(dialog.cellCount(), 12);
  EXPECT_FLOAT_EQ(dialog.pitch(), 30.0f);
  EXPECT_TRUE(dialog.usesSingleUnderline());
  EXPECT_TRUE(objectVisible(dialog.layout(), "t_underline_00"));
  // Channel 2 is the underline's width: 12 cells of 30 make 360, the length of the whole row.
  EXPECT_FLOAT_EQ(objectPos(dialog.layout(), "t_underline_00", 2),
                  12.0f * 30.0f);
  for (std::int32_t i = 0; i < 12; ++i)
    EXPECT_FALSE(objectVisible(dialog.cellLayout(i), "t_underline_00")) << i;
}

TEST_F(TextInputDialogTest, TextFillsTheCellsAndIsCutToThem) {
  D2aTextInputDialog dialog;
  open(dialog, 2, 16);
  ovn::SimpleStringWide text(u"ABCDEFGHIJKLMNOPQRST");
  // setText also shortens the caller's string to the row, so 20 letters come back as the first 16.
  dialog.setText(text);
  EXPECT_EQ(std::u16string(text.c_str()), u"ABCDEFGHIJKLMNOP");
  for (std::int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(messageText(dialog.cellLayout(i), "m_msg_00"),
              std::u16string(1, static_cast<char16_t>(u'A' + i)));
  }
  ovn::SimpleStringWide shorter(u"XY");
  // A shorter text must blank the cells past its end, or the letters C to P of the earlier text
  // would stay behind "XY".
  dialog.setText(shorter);
  EXPECT_EQ(messageText(dialog.cellLayout(1), "m_msg_00"), u"Y");
  EXPECT_EQ(messageText(dialog.cellLayout(2), "m_msg_00"), u"");
  dialog.clearText();
  EXPECT_EQ(messageText(dialog.cellLayout(0), "m_msg_00"), u"");

  // A rebuild empties the cells of the new row once they are built.
  dialog.setText(shorter);
  dialog.rebuild();
  for (int pass = 0; pass < 100 && !dialog.isBuilt(); ++pass) {
    pump();
    dialog.updateLayout(1.0f / 30.0f);
  }
  EXPECT_EQ(messageText(dialog.cellLayout(0), "m_msg_00"), u"");
}

// The arguments are a first cell and a count. Cells in the range play "in" and open cells outside
// it play "out", but a background still at rest is left alone.
TEST_F(TextInputDialogTest, HighlightOpensTheRangeAndClosesTheRest) {
  D2aTextInputDialog dialog;
  open(dialog, 2, 5);
  // Bound backgrounds rest at frame 85, stopped.
  EXPECT_FALSE(dialog.cell(0)->background().isPlaying());
  EXPECT_FLOAT_EQ(dialog.cell(0)->background().getFrame(),
                  D2aTextInputDialog::kBackgroundRestFrame);
  // The range covers the row, yet the resting background of cell 0 does not start.
  dialog.highlight(0, 5);
  EXPECT_FALSE(dialog.cell(0)->background().isPlaying());

  // Opens cells 0 to 3 by hand and leaves cell 4 at rest, so that the next call meets both cases.
  for (std::int32_t i = 0; i < 4; ++i)
    dialog.cell(i)->background().setState(D2aObjSimpleInLoopOut2::kIn, false,
                                          true);
  // A count of 0 is an empty range: the four open cells close, and cell 4 has nothing to close.
  dialog.highlight(2, 0);
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(
        dialog.cell(i)->background().isState(D2aObjSimpleInLoopOut2::kOut))
        << i;
  }
  EXPECT_FALSE(dialog.cell(4)->background().isPlaying());

  dialog.highlight(1, 2);
  for (std::int32_t i = 0; i < 4; ++i) {
    const std::int32_t expected = i == 1 || i == 2
                                      ? D2aObjSimpleInLoopOut2::kIn
                                      : D2aObjSimpleInLoopOut2::kOut;
    EXPECT_TRUE(dialog.cell(i)->background().isState(expected)) << i;
  }
  // A range reaching past the row touches only the cells it holds.
  dialog.highlight(3, INT32_MAX);
  EXPECT_TRUE(
      dialog.cell(3)->background().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_TRUE(
      dialog.cell(0)->background().isState(D2aObjSimpleInLoopOut2::kOut));
}

TEST_F(TextInputDialogTest, AMissingDialogLayoutLeavesEveryOperationSafe) {
  // Removes the registered files before the dialog is constructed, so its layout cannot be found.
  // The loops below are bounded and their results unchecked, because loading is not expected to
  // give a usable dialog.
  platform::file::clearMemoryFiles();
  D2aTextInputDialog dialog;
  for (int pass = 0; pass < 100 && !dialog.updateLoading(); ++pass)
    pump();
  std::int32_t requested = 3;
  dialog.setKind(2, requested);
  dialog.place(1.0f, 2.0f);
  dialog.rebuild();
  for (int pass = 0; pass < 50; ++pass) {
    pump();
    dialog.updateLayout(1.0f / 30.0f);
  }
  ovn::SimpleStringWide text(u"abcd");
  dialog.setText(text);
  dialog.highlight(0, 1);
  dialog.drawLayout();
  // The row length comes from the kind and the request, not from built cells: kind 2 with 3 still
  // cuts "abcd" to "abc", while the pitch, which needs the layout's markers, stays 0.
  EXPECT_EQ(std::u16string(text.c_str()), u"abc");
  EXPECT_FLOAT_EQ(dialog.pitch(), 0.0f);
}

} // namespace
} // namespace vask
