// The multiplayer HUD views: the log's queue (a full one drops the new
// line, texts cut on a code point), its phases and scroll with the rows'
// texts, colours and icon vertices; the panel's slots.

#include "game/hud/multi_huds.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/hud_common_layout_writer.h"

namespace vask::test {
namespace {

class MultiHudsTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    addFile(hudUtility::kLayoutFile, ovn::test::writeD2b(ovn::test::hudCommonLayout()));
  }
  HudMultiIconLog* makeLog() {
    HudMultiIconLog* log = HudMultiIconLog::create(root_);
    for (int pass = 0; pass < 100 && !log->query(); ++pass) ovn::Loader::getInstance()->update();
    return log;
  }
  // Updates in steps of 1/60 s for seconds.
  static void run(HudMultiIconLog* log, float seconds) {
    const int steps = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < steps; ++i) log->update(1.0f / 60.0f);
  }
};

TEST_F(MultiHudsTest, AFullLogDropsTheNewLineAndTextsAreCutOnACodePoint) {
  HudMultiIconLog* log = makeLog();
  EXPECT_EQ(HudMultiIconLog::create(root_), log);
  log->addEntry(1, nullptr);
  for (int i = 0; i < 17; ++i) log->addEntry(i % 3, std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
  EXPECT_EQ(log->queuedCount(), 16);
  EXPECT_EQ(log->queued(0).text, u"a");
  EXPECT_EQ(log->queued(15).text, u"p");  // "q", the 17th, was dropped
  EXPECT_EQ(log->queued(99).text, u"a");

  root_->destroyChildren();
  log = makeLog();
  std::u16string longText(126, u'x');
  log->addEntry(0, (longText + u"\U0001F600" + u"yy").c_str());  // the pair would straddle the cut
  EXPECT_EQ(log->queued(0).text, longText);
  log->addEntry(0, (std::u16string(125, u'x') + u"\U0001F600" + u"yy").c_str());
  EXPECT_EQ(log->queued(1).text.size(), 127u);
  log->addEntry(0, u"short");
  EXPECT_EQ(log->queued(2).text, u"short");
}

TEST_F(MultiHudsTest, ALineFadesInScrollsHoldsThreeSecondsAndFadesOut) {
  HudMultiIconLog* log = makeLog();
  log->update(1.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kIdle);
  log->addEntry(2, u"first");
  log->update(0.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kFadeIn);
  log->update(1.0f / 12.0f);
  EXPECT_NEAR(log->alpha(), 0.5f, 1e-5f);
  log->update(1.0f / 12.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kHold);
  log->update(0.0f);  // the hold takes the queued line
  EXPECT_EQ(log->phase(), HudMultiIconLog::kScroll);
  EXPECT_EQ(log->queuedCount(), 0);
  EXPECT_EQ(log->row(0).text, u"first");
  EXPECT_TRUE(log->rowShown(0));
  EXPECT_FALSE(log->rowShown(1));
  EXPECT_EQ(log->iconColours(0)[0] >> 24, 0u);  // row 0 fades in with the scroll
  log->update(1.0f / 12.0f);
  EXPECT_NEAR(static_cast<float>(log->iconColours(0)[0] >> 24), 127.5f, 1.0f);
  log->update(1.0f / 12.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kHold);
  EXPECT_EQ(log->iconColours(0)[0], 0xFFFFFFFFu);
  // Row 0's icon: centre (488, 422), 64 x 64, cell 2 of the atlas.
  const float (*at)[4] = log->iconPositions(0);
  const float (*uv)[4] = log->iconUvs(0);
  EXPECT_FLOAT_EQ(at[0][0], 456.0f);
  EXPECT_FLOAT_EQ(at[0][1], 390.0f);
  EXPECT_FLOAT_EQ(at[4][0], 520.0f);
  EXPECT_FLOAT_EQ(at[4][1], 454.0f);
  EXPECT_FLOAT_EQ(uv[0][0], 0.25f);
  EXPECT_FLOAT_EQ(uv[4][0], 0.5f);
  EXPECT_FLOAT_EQ(uv[4][1], 1.0f);
  EXPECT_EQ(log->iconColours(1)[0], 0u);  // no icon
  run(log, 2.9f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kHold);
  log->update(0.11f);  // the 3 s are up (the sum of the small steps falls short of 2.9 by a little)
  EXPECT_EQ(log->phase(), HudMultiIconLog::kFadeOut);
  log->update(1.0f / 12.0f);
  EXPECT_NEAR(log->alpha(), 0.5f, 1e-5f);
  log->update(1.0f / 12.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kIdle);
  EXPECT_FALSE(log->rowShown(0));
  EXPECT_EQ(log->row(0).text, u"");
}

TEST_F(MultiHudsTest, NewLinesPushTheRowsUpAndTheSixthDropsTheOldest) {
  HudMultiIconLog* log = makeLog();
  for (const char16_t* line : {u"1", u"2", u"3", u"4", u"5", u"6"}) log->addEntry(1, line);
  log->update(0.0f);
  run(log, 1.0f / 6.0f);
  for (int line = 0; line < 6; ++line) {
    log->update(0.0f);
    EXPECT_EQ(log->phase(), HudMultiIconLog::kScroll);
    log->update(1.0f / 12.0f);
    if (line == 1) {
      // Mid-scroll: row 1 half a row below its place, row 4 empty.
      const float (*at)[4] = log->iconPositions(1);
      EXPECT_FLOAT_EQ(at[0][1], 422.0f - 36.0f + 18.0f - 32.0f);
    }
    log->update(1.0f / 12.0f);
  }
  const char16_t* expected[5] = {u"6", u"5", u"4", u"3", u"2"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(log->row(row).text, expected[row]);
    EXPECT_TRUE(log->rowShown(row));
  }
  EXPECT_EQ(log->iconColours(4)[0] >> 24, 0u);  // the pushed-out row has faded
  EXPECT_EQ(log->queuedCount(), 0);
}

TEST_F(MultiHudsTest, ThePanelKeepsEightSlots) {
  HudMultiPlayerInfo* panel = HudMultiPlayerInfo::create(root_);
  panel->showSlots(12);
  EXPECT_EQ(panel->shownSlots(), 8);
  panel->showSlots(-1);
  EXPECT_EQ(panel->shownSlots(), 0);
  EXPECT_FALSE(HudMultiPlayerInfo::validSlot(8));
  root_->destroyChildren();
  EXPECT_EQ(HudMultiPlayerInfo::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
