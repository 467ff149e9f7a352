// The side-mission result dialog: one order judged without a slide, a
// success's mark, effect, voice and bond level, a failure's mark and no
// voice, decide refused while a row animates, the 0.2 s slides between two
// orders, rows past the count and a count past five; a kept dialog reset
// plays as a new one.
#include "game/menu/result/side_mission_judge_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "game/sound/sound_stream.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_hero_icon.h"
#include "game/ui/d2a_sidemission.h"
#include "tests/game/menu/result/result_dialog_fixture.h"

namespace vask::test {
namespace {

// Adds a sound stream to the base fixture, because judging a success starts a voice line. The
// stream is created after the base SetUp and destroyed before the base TearDown.
class SideMissionJudgeDialogTest : public ResultDialogFixture {
protected:
  void SetUp() override {
    ResultDialogFixture::SetUp();
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    ResultDialogFixture::TearDown();
  }
  // The base SetUp calls this virtual method when it writes the text database, so the captions
  // added here are in place before a dialog is built. An entry added to the base list reaches
  // these tests too.
  std::vector<ovn::test::TextDbEntry> textEntries() const override {
    std::vector<ovn::test::TextDbEntry> entries = ResultDialogFixture::textEntries();
    entries.push_back({.key = "SYS_MENU_3-9_sidemsn_complete", .text = u"complete"});
    entries.push_back({.key = "SYS_MENU_3-9_sidemsn_failure", .text = u"failure"});
    entries.push_back({.key = "SYS_PN_char_name_short_0011", .text = u"Eleven"});
    return entries;
  }
  static SideMissionResult order(std::int32_t hero, bool success, std::int32_t before, std::int32_t after) {
    SideMissionResult r;
    r.heroKind = hero;
    r.sideMissionId = 1;
    r.success = success ? 1 : 0;
    r.bondLevelBefore = before;
    r.bondLevelAfter = after;
    return r;
  }
  // A count of 0 stands for "as many as the rows given"; another value is stored unchanged, even
  // when it exceeds the rows, which is how the test of a count past five gets 1 << 30 with one
  // row. The rows are stored by plain index, so pass no more than the array holds.
  static SideMissionResultList list(std::initializer_list<SideMissionResult> rows, std::uint64_t count = 0) {
    SideMissionResultList out;
    std::uint64_t n = 0;
    for (const SideMissionResult& r : rows) out.rows[n++] = r;
    out.count = count ? count : n;
    return out;
  }
  // The order matters: layouts loaded, then prepare, then open. A failed ASSERT in a helper
  // returns from the helper alone, so the calling test runs on with an unopened dialog.
  void open(D2aSideMissionJudgeDialog& dialog) {
    ASSERT_TRUE(loaded(dialog));
    dialog.prepare();
    dialog.open();
  }
  static ovn::D2aTask* rowLayout(const D2aSideMissionJudgeDialog& dialog, std::int32_t row) {
    return dialog.receivedOrder().row(row).layout;
  }
  // A null layout and an unknown object name both answer false, the same as a hidden object. That
  // is why the tests pair a false check on one mark with a true check on the other.
  static bool visible(ovn::D2aTask* task, const char* name) {
    const ovn::D2aCommon* object = task ? task->data().findObjectByHash(ovn::crc32String(name)) : nullptr;
    return object && object->isVisible();
  }
  // Without a hero item the text is "?", so a comparison with a level fails instead of reading
  // through null.
  std::u16string bond(const D2aSideMissionJudgeDialog& dialog) {
    return textOf(dialog.item() ? dialog.item()->task() : nullptr, "m_bondlv_number_00");
  }

  // What a dialog shows and where it is, frame after frame.
  std::string lookOf(const D2aSideMissionJudgeDialog& d) {
    // Everything compared between a kept and a fresh dialog goes into one string, so a mismatch
    // prints both states in full. State that is not written here can differ without a test
    // noticing; add new dialog state to this string.
    std::string out = std::to_string(d.state()) + " v" + std::to_string(d.isVisible()) + " row" +
                      std::to_string(d.currentRow()) + "/" + std::to_string(d.count()) + " t" +
                      std::to_string(d.slideTimer().elapsed) + " f" + std::to_string(d.layout()->frame()) + " " +
                      std::to_string(d.layout()->flags_) + " rows" + std::to_string(d.receivedOrder().rowCount()) +
                      " item" + std::to_string(d.item() != nullptr) + " bond";
    for (char16_t c : bond(d)) out += static_cast<char>(c);
    // Four digits a row: judged, prepared, mark shown, effect shown. A judged failure with its
    // mark up reads [1110].
    for (std::int32_t i = 0; i < d.receivedOrder().rowCount(); ++i) {
      const SideMissionReceivedOrderRow& row = d.receivedOrder().row(i);
      out += " [" + std::to_string(row.judged) + std::to_string(row.prepared) +
             std::to_string(row.mark.isDisplayed()) + std::to_string(row.effect.isDisplayed()) + "]";
    }
    return out;
  }

  SoundStream* stream_ = nullptr;
};

// One order means no slide, so row 0 is judged as the dialog reaches its loop. The bond text
// therefore reads 3, the level before, until the loop and 4, the level after, from then on.
TEST_F(SideMissionJudgeDialogTest, ASuccessShowsItsMarkEffectVoiceAndNewBondLevel) {
  D2aSideMissionJudgeDialog dialog(list({order(11, true, 3, 4)}), 0);
  open(dialog);
  ASSERT_NE(dialog.item(), nullptr);
  EXPECT_EQ(textOf(dialog.layout(), "m_caption_00"), u"orders");
  EXPECT_EQ(textOf(dialog.item()->task(), "m_name_00_anim"), u"Eleven");
  EXPECT_EQ(bond(dialog), u"3");
  // The list lays out five rows whatever the count; here rows 1 to 4 have no order.
  EXPECT_EQ(dialog.receivedOrder().rowCount(), 5);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_EQ(textOf(rowLayout(dialog, 0), "m_complete_00"), u"complete");
  EXPECT_TRUE(visible(rowLayout(dialog, 0), "m_complete_00"));
  EXPECT_FALSE(visible(rowLayout(dialog, 0), "m_failure_00"));
  EXPECT_TRUE(dialog.receivedOrder().row(0).effect.isDisplayed());
  EXPECT_STREQ(stream_->voiceLineName(), "ch_011_com_00360");
  EXPECT_EQ(bond(dialog), u"4");
  // Decide waits for the mark and the effect to reach their loops.
  EXPECT_FALSE(dialog.isRowComplete());
  EXPECT_FALSE(dialog.decide());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isRowComplete(); }));
  // Row 0 is the last one, so next() starts "out" instead of a slide, and it also stops the voice
  // line at once.
  dialog.next();
  EXPECT_EQ(dialog.state(), ResultDialogBase::kOut);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
  // Rows past the count hold an empty icon and stay unjudged.
  EXPECT_FALSE(dialog.receivedOrder().row(1).judged);
}

// Two orders, so next() after the first must move on instead of closing. Hero 2 fails with the
// bond level at 6 before and after, which keeps the text the same through the judgement.
TEST_F(SideMissionJudgeDialogTest, TheNextOrderSlidesOutAndInThenAFailureIsJudgedSilently) {
  D2aSideMissionJudgeDialog dialog(list({order(11, true, 3, 4), order(2, false, 6, 6)}), 0);
  open(dialog);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isRowComplete(); }));
  dialog.next();
  stream_->update(kFrame);
  EXPECT_EQ(dialog.state(), D2aSideMissionJudgeDialog::kSlideOut);
  // The current row moves on as the slide out begins, while the old order is still leaving.
  EXPECT_EQ(dialog.currentRow(), 1);
  int frames = 0;
  // The dialog is stepped by hand to count its frames; the bound of 100 ends the loop if the state
  // never changes.
  while (dialog.state() == D2aSideMissionJudgeDialog::kSlideOut && frames < 100) {
    dialog.update(kFrame);
    ++frames;
  }
  // 0.2 s at 0.01 s a frame is 20 frames, and the tolerance admits 19 to 21, leaving room for
  // rounding in the summed time.
  EXPECT_NEAR(frames * kFrame, 0.2f, 0.015f);
  EXPECT_EQ(dialog.state(), D2aSideMissionJudgeDialog::kSlideIn);
  // The item already belongs to the second order when the slide in begins, but its row stays
  // unjudged until that slide ends.
  EXPECT_EQ(bond(dialog), u"6");
  EXPECT_FALSE(dialog.receivedOrder().row(1).judged);
  frames = 0;
  while (dialog.state() == D2aSideMissionJudgeDialog::kSlideIn && frames < 100) {
    dialog.update(kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.2f, 0.015f);
  EXPECT_TRUE(dialog.receivedOrder().row(1).judged);
  EXPECT_TRUE(visible(rowLayout(dialog, 1), "m_failure_00"));
  EXPECT_FALSE(visible(rowLayout(dialog, 1), "m_complete_00"));
  EXPECT_FALSE(dialog.receivedOrder().row(1).effect.isDisplayed());
  // The failed order's hero icon greys; the successful one's stays passive.
  ASSERT_NE(dialog.receivedOrder().row(1).icon, nullptr);
  ASSERT_NE(dialog.receivedOrder().row(1).icon->selectedIcon(), nullptr);
  EXPECT_EQ(dialog.receivedOrder().row(1).icon->selectedIcon()->look(), D2aHeroIcon::kDisabled);
  EXPECT_EQ(dialog.receivedOrder().row(0).icon->selectedIcon()->look(), D2aHeroIcon::kPassive);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  EXPECT_EQ(bond(dialog), u"6");
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isRowComplete(); }));
  dialog.next();
  EXPECT_EQ(dialog.state(), ResultDialogBase::kOut);
}

// Hero 18 has no voice line, so even a success stays silent. Heroes 17 and 30 show that the lines
// differ in number as well as in hero.
TEST_F(SideMissionJudgeDialogTest, ACountPastFiveIsReadAsFiveAndUnknownHeroesHaveNoVoice) {
  EXPECT_EQ(sideMissionSuccessVoice(18), nullptr);
  EXPECT_STREQ(sideMissionSuccessVoice(17), "ch_017_com_00040");
  EXPECT_STREQ(sideMissionSuccessVoice(30), "ch_030_com_00300");
  D2aSideMissionJudgeDialog dialog(list({order(18, true, 1, 2)}, 1u << 30), 0);
  EXPECT_EQ(dialog.count(), 5u);
  open(dialog);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  // Five rows take five next() calls: the first four move to the following row, the fifth closes
  // the dialog. Rows 1 to 4 hold default results and must still complete.
  for (std::int32_t row = 0; row < 5; ++row) {
    ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isRowComplete(); })) << row;
    dialog.next();
  }
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
  D2aSideMissionJudgeDialog empty;
  EXPECT_EQ(empty.count(), 0u);
}

TEST_F(SideMissionJudgeDialogTest, AKeptDialogResetPlaysAsANewOne) {
  D2aSideMissionJudgeDialog kept(list({order(11, true, 3, 4), order(2, false, 6, 6)}), 0);
  EXPECT_FALSE(kept.reset());  // nothing recorded yet
  ASSERT_TRUE(loaded(kept));
  // Recorded after loading and before the first open, so a reset returns to a loaded dialog that
  // has not played.
  ASSERT_TRUE(kept.keepLoadedState());
  // A first use: the first order judged, the second sliding in.
  open(kept);
  ASSERT_TRUE(runUntil(kept, [&] { return kept.isRowComplete(); }));
  kept.next();
  // Eight frames are 0.08 s of the 0.2 s slide, so the reset has to clear a half-run timer as well
  // as a judged row.
  for (int f = 0; f < 8; ++f) kept.update(kFrame);

  // Three orders replace two, with a failure now first, so a row left over from the first use
  // would show up in the comparison.
  const SideMissionResultList next = list({order(2, false, 1, 1), order(11, true, 5, 6), order(11, true, 6, 7)});
  ASSERT_TRUE(kept.resetWith(next, 7));
  D2aSideMissionJudgeDialog fresh(next, 7);
  ASSERT_TRUE(loaded(fresh));
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  open(kept);
  open(fresh);
  // Both dialogs run in lockstep. Looks are compared before input, and the fresh dialog alone
  // decides when next() is called on both; a kept dialog that lags is caught by the comparison of
  // that frame.
  for (int f = 0; f < 600 && !fresh.isClosed(); ++f) {
    ASSERT_EQ(lookOf(kept), lookOf(fresh)) << "frame " << f;
    if (fresh.isRowComplete()) {
      kept.next();
      fresh.next();
    }
    kept.update(kFrame);
    fresh.update(kFrame);
    pump();
  }
  // The loop also ends after 600 frames, so closing is checked on its own.
  EXPECT_TRUE(fresh.isClosed());
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  // reset() keeps the results it holds; twice changes nothing more.
  expectASecondResetChangesNothing(kept, [this](auto& d) { return lookOf(d); });
}

}  // namespace
}  // namespace vask::test
