// The multiplayer HUD views: the log's queue (a full one drops the new
// line, texts cut on a code point), its phases and scroll with the rows'
// texts, colours and icon vertices; the panel's names, scores, chat
// balloons and character icons.

#include "game/hud/multi_huds.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/multi_hud_layout_writer.h"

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

class MultiPlayerPanelTest : public MultiHudsTest {
protected:
  void SetUp() override {
    MultiHudsTest::SetUp();
    for (const ovn::test::MultiHudLayoutFile& file : ovn::test::multiHudLayoutFiles()) addFile(file.name, file.bytes);
    panel_ = HudMultiPlayerInfo::create(root_);
    for (int pass = 0; pass < 200 && !panel_->query(); ++pass) ovn::Loader::getInstance()->update();
    panel_->show();
    for (int s = 0; s < 2; ++s) panel_->showSlot(s);
  }
  void run(float seconds) {
    const int steps = static_cast<int>(seconds * 30.0f + 0.5f);
    for (int i = 0; i < steps; ++i) panel_->update(1.0f / 30.0f);
  }
  HudMultiPlayerInfo* panel_ = nullptr;
};

TEST(MultiPlayerPanelNames, NamesAreBoundedCutOnACodePointAndEscaped) {
  const std::u16string x42(42, u'x');
  const struct {
    const char16_t* name;
    std::u16string shown;
  } cases[] = {
      {u"Saber", u"Saber"},
      {nullptr, u""},
      {u"<$61>red</>", u"\uFF1C$61\uFF1Ered\uFF1C/\uFF1E"},
      {u"</olfont><font>", u"\uFF1C/olfont\uFF1E\uFF1Cfont\uFF1E"},
  };
  for (const auto& c : cases) EXPECT_EQ(HudMultiPlayerInfo::formatName(c.name), u"<olfont>" + c.shown + u"</olfont>");
  EXPECT_EQ(HudMultiPlayerInfo::formatName(std::u16string(60, u'y').c_str()),
            u"<olfont>" + std::u16string(43, u'y') + u"</olfont>");
  // 42 units and a pair: the pair does not fit whole and is left out.
  EXPECT_EQ(HudMultiPlayerInfo::formatName((x42 + u"\U0001F600z").c_str()), u"<olfont>" + x42 + u"</olfont>");
  EXPECT_EQ(HudMultiPlayerInfo::formatName((std::u16string(41, u'x') + u"\U0001F600z").c_str()),
            u"<olfont>" + std::u16string(41, u'x') + u"\U0001F600</olfont>");
  EXPECT_LE(HudMultiPlayerInfo::formatName(std::u16string(200, u'<').c_str()).size(),
            static_cast<std::size_t>(HudMultiPlayerInfo::kNameBuffer - 1));
}

TEST_F(MultiPlayerPanelTest, SlotsShowTheirNamesAndScoresAndIgnoreOtherIndices) {
  ASSERT_NE(panel_->slot(7).slotTask_, nullptr);
  panel_->setName(1, u"Lancer<");
  EXPECT_EQ(messageText(panel_->slot(1).slotTask_, "m_name_player_00"), u"<olfont>Lancer\uFF1C</olfont>");
  panel_->setScores(0, 5, 12, 3);
  ovn::D2aTask* slot = panel_->slot(0).slotTask_;
  EXPECT_EQ(messageText(slot, "m_num_pt_00"), u"005");
  EXPECT_EQ(messageText(slot, "m_num_kill_00"), u"12");
  EXPECT_EQ(messageText(slot, "m_num_death_00"), u"03");
  panel_->setScores(0, 1234, 100, 0);
  EXPECT_EQ(messageText(slot, "m_num_pt_00"), u"1234");
  EXPECT_EQ(messageText(slot, "m_num_kill_00"), u"100");
  for (std::int32_t bad : {-1, 8, 1000}) {
    panel_->setName(bad, u"x");
    panel_->setScores(bad, 1, 1, 1);
    panel_->setChat(bad, 0);
    panel_->showSlot(bad);
  }
  EXPECT_TRUE(panel_->isShown());
}

TEST_F(MultiPlayerPanelTest, ASecondChatWaitsForTheFirstOnesOut) {
  HudMultiChatPart& chat = panel_->slot(0).chat_;
  panel_->setChat(0, 1);
  EXPECT_EQ(chat.partState(), 1);  // "in"
  run(0.5f);
  EXPECT_EQ(chat.partState(), 2);  // "loop"
  panel_->setChat(0, 3);
  EXPECT_EQ(chat.partState(), 3);  // the first one's "out" at once
  EXPECT_EQ(chat.chatId_, 1);
  panel_->setChat(0, 2);  // only the latest waits
  run(0.2f);  // the "out"
  EXPECT_EQ(chat.partState(), 1);
  EXPECT_EQ(chat.chatId_, 2);
  run(0.2f);
  ASSERT_EQ(chat.partState(), 2);
  float looped = 0.0f;
  for (int i = 0; i < 200 && chat.partState() == 2; ++i, looped += 1.0f / 30.0f) panel_->update(1.0f / 30.0f);
  EXPECT_EQ(chat.partState(), 3);
  EXPECT_GE(looped, 3.0f - 1e-3f);  // at least 3 s of loop
  EXPECT_LT(looped, 3.3f);
  run(0.3f);
  EXPECT_EQ(chat.partState(), 0);
}

TEST_F(MultiPlayerPanelTest, TheCharacterIconTurnsOnlyFromItsLoops) {
  HudMultiCharaIconPart& icon = panel_->slot(0).charaIcon_;
  panel_->setCharaEnabled(0, true);
  EXPECT_EQ(icon.partState(), 3);  // "to_passive"
  panel_->setCharaEnabled(0, false);
  EXPECT_EQ(icon.partState(), 3);  // still turning: nothing
  run(0.3f);
  EXPECT_EQ(icon.partState(), 1);  // "loop_passive"
  panel_->setCharaEnabled(0, false);
  EXPECT_EQ(icon.partState(), 4);
  panel_->setBuffs(0, 3);
  run(1.0f / 30.0f);
  EXPECT_EQ(panel_->slot(0).buff_.partState(), 3);  // "loop_atk_def"
  panel_->setBuffs(0, 0);
  run(1.0f / 30.0f);
  EXPECT_EQ(panel_->slot(0).buff_.partState(), 0);
}

}  // namespace
}  // namespace vask::test
