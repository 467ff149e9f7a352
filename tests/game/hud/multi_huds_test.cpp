// The multiplayer HUD views: the log's queue (a full one drops the new
// line, texts cut on a code point), its phases and scroll with the rows'
// texts, colours and icon vertices; the panel's names, scores, chat
// balloons and character icons; the area gauge's loops and bars on the
// host and on the others, its fill and caps, its timer and its owner's
// gating.

#include "game/hud/multi_huds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/shared_block.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/flow/team_point_manager.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "game/stage/game_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/multi_hud_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// Drives the multiplayer HUD views by hand with fixed time steps and reads their state back after
// each step. The base fixture supplies the layout files and the root task; makeLog, and the SetUp
// of the two derived fixtures, create a view and pump the loader until its query reports it
// loaded, since a view has no rows, slots or bars to check before that. The log tests feed it
// lines, the panel tests call its setters, and the gauge tests change the team points and the
// match clock that the gauge reads on its next update. Phases are checked between updates, so the
// step sizes are part of what is tested.
class MultiHudsTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    addFile(hudUtility::kLayoutFile, ovn::test::writeD2b(ovn::test::hudCommonLayout()));
  }
  // Creates the log or returns the one already under root_, then gives the loader up to 100 passes
  // to finish its layout. The bound keeps a layout that does not load from hanging the test.
  HudMultiIconLog* makeLog() {
    HudMultiIconLog* log = HudMultiIconLog::create(root_);
    for (int pass = 0; pass < 100 && !log->query(); ++pass) ovn::Loader::getInstance()->update();
    return log;
  }
  // Updates in steps of 1/60 s for seconds.
  static void run(HudMultiIconLog* log, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest step, so 2.9 s gives 174 updates and 1/6 s
    // gives 10 even if the product falls just below a whole number.
    const int steps = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < steps; ++i) log->update(1.0f / 60.0f);
  }
};

TEST_F(MultiHudsTest, AFullLogDropsTheNewLineAndTextsAreCutOnACodePoint) {
  HudMultiIconLog* log = makeLog();
  EXPECT_EQ(HudMultiIconLog::create(root_), log);
  // A null text is not queued: the first entry read below is "a", not an empty line.
  log->addEntry(1, nullptr);
  for (int i = 0; i < 17; ++i) log->addEntry(i % 3, std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
  EXPECT_EQ(log->queuedCount(), 16);
  EXPECT_EQ(log->queued(0).text, u"a");
  EXPECT_EQ(log->queued(15).text, u"p");  // "q", the 17th, was dropped
  // Index 99 lies outside the queue and reads the first entry.
  EXPECT_EQ(log->queued(99).text, u"a");

  // The log belongs to root_, so this destroys it and makeLog then builds a new one with an empty
  // queue. The old pointer must not be used after this.
  root_->destroyChildren();
  log = makeLog();
  // A line keeps at most 127 UTF-16 units. After 126 units the pair would take units 127 and 128,
  // so it is dropped whole and 126 remain. After 125 units it takes 126 and 127, fits, and the
  // size is 127.
  std::u16string longText(126, u'x');
  log->addEntry(0, (longText + u"\U0001F600" + u"yy").c_str());  // the pair would straddle the cut
  EXPECT_EQ(log->queued(0).text, longText);
  log->addEntry(0, (std::u16string(125, u'x') + u"\U0001F600" + u"yy").c_str());
  EXPECT_EQ(log->queued(1).text.size(), 127u);
  log->addEntry(0, u"short");
  EXPECT_EQ(log->queued(2).text, u"short");
}

// Walks one line through the whole cycle. The fade in, the scroll and the fade out take 1/6 s
// each, so two updates of 1/12 s stop once at the middle and once at the end.
TEST_F(MultiHudsTest, ALineFadesInScrollsHoldsThreeSecondsAndFadesOut) {
  HudMultiIconLog* log = makeLog();
  log->update(1.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kIdle);
  log->addEntry(2, u"first");
  // A zero step lets the phase change without using up any of the fade's time, so the next 1/12 s
  // lands exactly on half alpha.
  log->update(0.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kFadeIn);
  log->update(1.0f / 12.0f);
  EXPECT_NEAR(log->alpha(), 0.5f, 1e-5f);
  log->update(1.0f / 12.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kHold);
  log->update(0.0f);  // the hold takes the queued line
  EXPECT_EQ(log->phase(), HudMultiIconLog::kScroll);
  // The line leaves the queue when its scroll starts, not when it ends, and its text is in row 0
  // from then on.
  EXPECT_EQ(log->queuedCount(), 0);
  EXPECT_EQ(log->row(0).text, u"first");
  EXPECT_TRUE(log->rowShown(0));
  EXPECT_FALSE(log->rowShown(1));
  EXPECT_EQ(log->iconColours(0)[0] >> 24, 0u);  // row 0 fades in with the scroll
  log->update(1.0f / 12.0f);
  // Half of 255 is 127.5; the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(static_cast<float>(log->iconColours(0)[0] >> 24), 127.5f, 1.0f);
  log->update(1.0f / 12.0f);
  EXPECT_EQ(log->phase(), HudMultiIconLog::kHold);
  EXPECT_EQ(log->iconColours(0)[0], 0xFFFFFFFFu);
  // Row 0's icon: centre (488, 422), 64 x 64, cell 2 of the atlas.
  const float (*at)[4] = log->iconPositions(0);
  // Vertex 0 is the top left corner and vertex 4 the bottom right: 488 - 32 = 456 and 422 - 32 =
  // 390, then 520 and 454. Icon 2 covers u from 0.25 to 0.5, the second quarter of the atlas.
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
  // The end of the fade out also empties the rows, so a later line starts from a clean log instead
  // of pushing up old text.
  EXPECT_FALSE(log->rowShown(0));
  EXPECT_EQ(log->row(0).text, u"");
}

TEST_F(MultiHudsTest, NewLinesPushTheRowsUpAndTheSixthDropsTheOldest) {
  HudMultiIconLog* log = makeLog();
  for (const char16_t* line : {u"1", u"2", u"3", u"4", u"5", u"6"}) log->addEntry(1, line);
  // The zero step starts the fade in and the ten steps after it complete it. The six lines stay
  // queued until the hold takes them one by one.
  log->update(0.0f);
  run(log, 1.0f / 6.0f);
  for (int line = 0; line < 6; ++line) {
    // With lines still waiting, the hold gives way to the next scroll at once instead of running
    // its 3 s. The two steps of 1/12 s below then complete that scroll.
    log->update(0.0f);
    EXPECT_EQ(log->phase(), HudMultiIconLog::kScroll);
    log->update(1.0f / 12.0f);
    if (line == 1) {
      // Mid-scroll: row 1 half a row below its place, row 4 empty.
      const float (*at)[4] = log->iconPositions(1);
      // Rows stand 36 units apart. Row 1 belongs at 422 - 36 = 386, is still 18 short of it
      // halfway through the scroll, and its icon's top edge is 32 above the centre: 372.
      EXPECT_FLOAT_EQ(at[0][1], 422.0f - 36.0f + 18.0f - 32.0f);
    }
    log->update(1.0f / 12.0f);
  }
  // Row 0 holds the newest line. Six lines went through five rows, so "1" is gone.
  const char16_t* expected[5] = {u"6", u"5", u"4", u"3", u"2"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(log->row(row).text, expected[row]);
    EXPECT_TRUE(log->rowShown(row));
  }
  EXPECT_EQ(log->iconColours(4)[0] >> 24, 0u);  // the pushed-out row has faded
  EXPECT_EQ(log->queuedCount(), 0);
}

// Fixture for the player panel: adds its layout files before the panel is created, loads it, and
// shows the panel and its first two slots. The chat, icon and score tests work on slot 0, the name
// test on slot 1.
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
  // Steps the panel at 30 frames a second, rounded to whole frames: 0.2 s is 6 updates and 0.5 s
  // is 15. It hides the log's run of the base fixture.
  void run(float seconds) {
    const int steps = static_cast<int>(seconds * 30.0f + 0.5f);
    for (int i = 0; i < steps; ++i) panel_->update(1.0f / 30.0f);
  }
  HudMultiPlayerInfo* panel_ = nullptr;
};

// formatName is static, so no panel or layout is needed. The angle brackets of a name become their
// full-width forms, one unit for one unit; otherwise a name such as "</olfont><font>" would close
// the wrapping tag and have its own markup read. A null name gives an empty pair of tags.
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
  // The limit is 43 units of the name, not counting the tags. With 41 units before it a surrogate
  // pair ends exactly at 43 and stays; with 42 it would end at 44.
  EXPECT_EQ(HudMultiPlayerInfo::formatName(std::u16string(60, u'y').c_str()),
            u"<olfont>" + std::u16string(43, u'y') + u"</olfont>");
  // 42 units and a pair: the pair does not fit whole and is left out.
  EXPECT_EQ(HudMultiPlayerInfo::formatName((x42 + u"\U0001F600z").c_str()), u"<olfont>" + x42 + u"</olfont>");
  EXPECT_EQ(HudMultiPlayerInfo::formatName((std::u16string(41, u'x') + u"\U0001F600z").c_str()),
            u"<olfont>" + std::u16string(41, u'x') + u"\U0001F600</olfont>");
  // The longest result must leave room for the terminator in the name buffer. Here 43 brackets and
  // tags of 8 and 9 units make 60.
  EXPECT_LE(HudMultiPlayerInfo::formatName(std::u16string(200, u'<').c_str()).size(),
            static_cast<std::size_t>(HudMultiPlayerInfo::kNameBuffer - 1));
}

TEST_F(MultiPlayerPanelTest, SlotsShowTheirNamesAndScoresAndIgnoreOtherIndices) {
  // Slot 7 is the last valid index; the loop below starts its upper bad cases at 8.
  ASSERT_NE(panel_->slot(7).slotTask_, nullptr);
  panel_->setName(1, u"Lancer<");
  EXPECT_EQ(messageText(panel_->slot(1).slotTask_, "m_name_player_00"), u"<olfont>Lancer\uFF1C</olfont>");
  panel_->setScores(0, 5, 12, 3);
  ovn::D2aTask* slot = panel_->slot(0).slotTask_;
  // Points are padded to three digits, kills and deaths to two. The widths are minimums: 1234 and
  // 100 are shown whole.
  EXPECT_EQ(messageText(slot, "m_num_pt_00"), u"005");
  EXPECT_EQ(messageText(slot, "m_num_kill_00"), u"12");
  EXPECT_EQ(messageText(slot, "m_num_death_00"), u"03");
  panel_->setScores(0, 1234, 100, 0);
  EXPECT_EQ(messageText(slot, "m_num_pt_00"), u"1234");
  EXPECT_EQ(messageText(slot, "m_num_kill_00"), u"100");
  // Indices on both sides of the range go through each of the four setters, which must return
  // without touching a slot. The check after the loop confirms that the panel itself stays shown.
  for (std::int32_t bad : {-1, 8, 1000}) {
    panel_->setName(bad, u"x");
    panel_->setScores(bad, 1, 1, 1);
    panel_->setChat(bad, 0);
    panel_->showSlot(bad);
  }
  EXPECT_TRUE(panel_->isShown());
}

// The balloon runs through 1 "in", 2 "loop", 3 "out" and back to 0. A new chat during the loop
// does not replace the picture at once: it waits until the "out" has played.
TEST_F(MultiPlayerPanelTest, ASecondChatWaitsForTheFirstOnesOut) {
  HudMultiChatPart& chat = panel_->slot(0).chat_;
  panel_->setChat(0, 1);
  EXPECT_EQ(chat.partState(), 1);  // "in"
  run(0.5f);
  EXPECT_EQ(chat.partState(), 2);  // "loop"
  panel_->setChat(0, 3);
  EXPECT_EQ(chat.partState(), 3);  // the first one's "out" at once
  // The id stays that of the old chat while it leaves, so the balloon does not change its picture
  // on the way out.
  EXPECT_EQ(chat.chatId_, 1);
  // One chat can wait, and a newer one overwrites it: 3 is lost and 2 comes in next.
  panel_->setChat(0, 2);  // only the latest waits
  run(0.2f);  // the "out"
  EXPECT_EQ(chat.partState(), 1);
  EXPECT_EQ(chat.chatId_, 2);
  run(0.2f);
  ASSERT_EQ(chat.partState(), 2);
  float looped = 0.0f;
  // Counts the time spent in the loop frame by frame, with 200 frames as a stop if the state does
  // not change. The lower bound below gives 1e-3 s for the error of summing 1/30.
  for (int i = 0; i < 200 && chat.partState() == 2; ++i, looped += 1.0f / 30.0f) panel_->update(1.0f / 30.0f);
  EXPECT_EQ(chat.partState(), 3);
  EXPECT_GE(looped, 3.0f - 1e-3f);  // at least 3 s of loop
  EXPECT_LT(looped, 3.3f);
  run(0.3f);
  EXPECT_EQ(chat.partState(), 0);
}

// A turn is accepted from a loop state and ignored while another turn plays, and an ignored call
// is not remembered. The false sent during state 3 is therefore lost: the icon settles in
// "loop_passive", and false has to be sent again to start state 4.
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
  // The buff display takes its new state on the next update, not in setBuffs, so one frame has to
  // pass before each check.
  run(1.0f / 30.0f);
  EXPECT_EQ(panel_->slot(0).buff_.partState(), 3);  // "loop_atk_def"
  panel_->setBuffs(0, 0);
  run(1.0f / 30.0f);
  EXPECT_EQ(panel_->slot(0).buff_.partState(), 0);
}

// The smallest concrete actor: it gives the gauge a player with a team and registers no states of
// its own.
class KohHero final : public ActorBase {
public:
  explicit KohHero(ovn::TaskBase* parent) : ActorBase(parent, "KOH_HERO", kCategoryHero) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
};

// The gauge over the sample layouts with a player hero, the team points
// (target 100) and the match clock, shown.
class KohGaugeTest : public MultiHudsTest {
protected:
  // The order matters: the layouts and the area name must be in place before the gauge loads, and
  // the player, the points and the clock exist before it is first updated. A target of 100 makes a
  // bar's ratio its points divided by 100.
  void SetUp() override {
    MultiHudsTest::SetUp();
    for (const ovn::test::MultiHudLayoutFile& file : ovn::test::multiHudLayoutFiles()) addFile(file.name, file.bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = HudMultiKohGauge::kAreaNameKey, .text = u"Area"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    game_ = GameTask::createInstance(root_);
    hero_ = new ("KohHero") KohHero(root_);
    // The deleter does nothing because root_ owns the hero; the handle exists just so that the
    // hero can be referred to through bindSelfHandle.
    ovn::makeShared(heroRef_, static_cast<ActorBase*>(hero_), [](void*) {});
    hero_->bindSelfHandle(heroRef_);
    game_->setPlayer(hero_);
    points_ = PointMamager::create(root_);
    points_->setTarget(100.0f);
    clock_ = TeamPointManager::create(root_, 300);
    gauge_ = HudMultiKohGauge::create(root_);
    for (int pass = 0; pass < 200 && !gauge_->query(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(gauge_->query());
  }
  // The player pointer and the handle are given up while the hero is still alive; the base
  // TearDown comes last.
  void TearDown() override {
    game_->clearPlayer(hero_);
    heroRef_.release();
    session_.reset();
    ovn::TextDatabaseSystem::destroyInstance();
    MultiHudsTest::TearDown();
  }
  // Shows the clock, which makes its execute, and through it the gauge's, take effect. Tests that
  // call update directly do not need it.
  void startClock() { clock_->onMessage({2048, 220060, -1, 0, nullptr, {}}); }
  void run(float seconds) {
    const int steps = static_cast<int>(seconds * 30.0f + 0.5f);
    for (int i = 0; i < steps; ++i) gauge_->update(1.0f / 30.0f);
  }
  // Reads the display flag of the bar's layout, which close clears at once, before the gauge's own
  // "out" has ended.
  static bool barShown(const KohTeamBar& bar) { return (bar.layout_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

  GameTask* game_ = nullptr;
  KohHero* hero_ = nullptr;
  ovn::SharedRef heroRef_;
  PointMamager* points_ = nullptr;
  TeamPointManager* clock_ = nullptr;
  HudMultiKohGauge* gauge_ = nullptr;
  // Filled just by the tests that need to be the host or another machine; the rest run without a
  // session.
  std::optional<ovn::test::MatchingStub> session_;
};

// Seconds are rounded up before they are split: 59.2 becomes 60 and shows 01 and 00, and 0.1 still
// shows one second. Negative and NaN times show zero, and a huge time stops at 99999 minutes and
// 59 seconds instead of overflowing the conversion to an integer.
TEST_F(KohGaugeTest, TheTimerShowsWholeSecondsRoundedUp) {
  ASSERT_NE(gauge_->timer().layout_, nullptr);
  EXPECT_EQ(messageText(&gauge_->layout(), "m_name_gauge_00"), u"Area");
  const struct {
    float seconds;
    const char16_t* minutes;
    const char16_t* rest;
  } cases[] = {
      {59.2f, u"01", u"00"}, {59.0f, u"00", u"59"},  {0.1f, u"00", u"01"},
      {0.0f, u"00", u"00"},  {-4.0f, u"00", u"00"},  {std::numeric_limits<float>::quiet_NaN(), u"00", u"00"},
      {6000.0f, u"100", u"00"}, {1e30f, u"99999", u"59"},
  };
  for (const auto& c : cases) {
    gauge_->setTime(c.seconds);
    EXPECT_EQ(messageText(gauge_->timer().layout_, "m_num_timer_min_00"), c.minutes) << c.seconds;
    EXPECT_EQ(messageText(gauge_->timer().layout_, "m_num_timer_sec_00"), c.rest) << c.seconds;
  }
}

TEST_F(KohGaugeTest, OnTheHostTheGainingTeamsChooseTheLoop) {
  session_.emplace(0, 0, std::initializer_list<std::int32_t>{0, 1});
  hero_->setTeam(1);  // the own bar shows team 1
  gauge_->open();
  EXPECT_EQ(gauge_->gaugeState(), HudMultiKohGauge::kIn);
  EXPECT_TRUE(gauge_->isShown());
  // The rows depend on their order, since a gain is measured against the points of the row before.
  // From 0 both teams gain; then neither does; then the other team goes from 20 to 30; then the
  // own team goes from 10 to 15.
  const struct {
    float own;
    float other;
    std::int32_t loop;
  } cases[] = {
      {10.0f, 20.0f, HudMultiKohGauge::kLoopBlue},  // both gain: the own team is tested first
      {10.0f, 20.0f, HudMultiKohGauge::kLoopStop},
      {10.0f, 30.0f, HudMultiKohGauge::kLoopRed},
      {15.0f, 30.0f, HudMultiKohGauge::kLoopBlue},
  };
  for (const auto& c : cases) {
    points_->setTeamPoints(1, c.own);
    points_->setTeamPoints(0, c.other);
    gauge_->update(1.0f / 30.0f);
    EXPECT_EQ(gauge_->gaugeState(), c.loop) << c.own << " " << c.other;
    EXPECT_FLOAT_EQ(gauge_->ownBar().ratio_, c.own / 100.0f);
    EXPECT_FLOAT_EQ(gauge_->otherBar().ratio_, c.other / 100.0f);
  }
  // A frame in which both gain makes both bars flash; they return to
  // their loop once the points stand still.
  points_->setTeamPoints(1, 40.0f);
  points_->setTeamPoints(0, 50.0f);
  gauge_->update(1.0f / 30.0f);
  EXPECT_EQ(gauge_->ownBar().barState_, HudMultiKohGauge::kBarInFlash);
  EXPECT_EQ(gauge_->otherBar().barState_, HudMultiKohGauge::kBarInFlash);
  // No points change before this update, so neither team counts as gaining and both flashes end.
  gauge_->update(1.0f / 30.0f);
  EXPECT_EQ(gauge_->ownBar().barState_, HudMultiKohGauge::kBarLoop);
  EXPECT_EQ(gauge_->otherBar().barState_, HudMultiKohGauge::kBarLoop);
}

TEST_F(KohGaugeTest, ElsewhereTheHolderTeamChoosesTheLoopAndAHeldBarCyclesItsFlash) {
  session_.emplace(1, 0, std::initializer_list<std::int32_t>{0, 1});
  hero_->setTeam(0);
  gauge_->open();
  // With the hero in team 0, holder 0 is the own side and any other team, 1 or 2 here, is the
  // other side. A holder of -1 means that nobody holds the area.
  const struct {
    std::int32_t holder;
    std::int32_t loop;
    bool ownHolds;
    bool otherHolds;
  } cases[] = {
      {-1, HudMultiKohGauge::kLoopStop, false, false},
      {0, HudMultiKohGauge::kLoopBlue, true, false},
      {1, HudMultiKohGauge::kLoopRed, false, true},
      {2, HudMultiKohGauge::kLoopRed, false, true},
  };
  for (const auto& c : cases) {
    clock_->setHolderTeam(c.holder);
    // The own team's points rise in each row, 10, 20, 30, 40. On the host that would choose blue;
    // here the holder alone decides, so rows 1 and 2 still give red.
    points_->setTeamPoints(0, static_cast<float>(10 * (c.holder + 2)));  // changes that count only on the host
    gauge_->update(1.0f / 30.0f);
    EXPECT_EQ(gauge_->gaugeState(), c.loop) << c.holder;
    EXPECT_EQ(gauge_->ownBar().holding_, c.ownHolds);
    EXPECT_EQ(gauge_->otherBar().holding_, c.otherHolds);
    EXPECT_EQ(gauge_->ownBar().barState_, c.ownHolds ? HudMultiKohGauge::kBarInFlash : HudMultiKohGauge::kBarLoop);
  }
  // The last row left the own bar in its plain loop, so taking the area again starts its flash
  // from the beginning.
  clock_->setHolderTeam(0);
  gauge_->update(1.0f / 30.0f);
  // While the area is held the flash repeats: in, loop, out and in again. The inner loop below
  // waits up to 30 frames for the state to change before comparing it.
  const std::int32_t expected[] = {HudMultiKohGauge::kBarLoopFlash, HudMultiKohGauge::kBarOutFlash,
                                   HudMultiKohGauge::kBarInFlash};
  for (std::int32_t next : expected) {
    std::int32_t state = gauge_->ownBar().barState_;
    for (int i = 0; i < 30 && state == gauge_->ownBar().barState_; ++i) gauge_->update(1.0f / 30.0f);
    EXPECT_EQ(gauge_->ownBar().barState_, next);
  }
  // Without the team points nothing is refreshed.
  points_->destroyNow();
  // A refresh would turn this holder into kLoopStop; the unchanged kLoopBlue shows that it was
  // skipped. points_ is dangling from here on, and TearDown does not use it.
  clock_->setHolderTeam(-1);
  gauge_->update(1.0f / 30.0f);
  EXPECT_EQ(gauge_->gaugeState(), HudMultiKohGauge::kLoopBlue);
}

TEST_F(KohGaugeTest, TheFillFollowsTheRatioAndTheCapsShowAtItsEnds) {
  gauge_->open();
  // The fill slides in from the left by 712 units times the missing part: at 50 points 712 x 0.5
  // gives -356. At 250 points the ratio is held at 1, so the fill does not slide past its end. The
  // start cap shows above zero, the end cap at a full bar.
  const struct {
    float points;
    float x;
    std::uint32_t startAlpha;
    std::uint32_t endAlpha;
  } cases[] = {{0.0f, -712.0f, 0, 0}, {50.0f, -356.0f, 255, 0}, {100.0f, 0.0f, 255, 255}, {250.0f, 0.0f, 255, 255}};
  for (const auto& c : cases) {
    points_->setTeamPoints(0, c.points);
    gauge_->update(1.0f / 30.0f);
    ovn::D2aTask* bar = gauge_->ownBar().layout_;
    EXPECT_FLOAT_EQ(objectPos(bar, "n_pos_percent_anim_x", 0), c.x) << c.points;
    EXPECT_EQ(objectColour(bar, "t_frame_start_00_anim_a") >> 24, c.startAlpha) << c.points;
    EXPECT_EQ(objectColour(bar, "t_frame_end_00_anim_a") >> 24, c.endAlpha) << c.points;
  }
}

TEST_F(KohGaugeTest, CloseStopsTheBarsAndTheClockDrivesTheGauge) {
  // The clock hidden: its execute leaves the gauge alone.
  gauge_->execute(1.0f / 30.0f);
  EXPECT_EQ(gauge_->gaugeState(), 0);
  startClock();
  gauge_->open();
  gauge_->execute(1.0f / 30.0f);
  EXPECT_EQ(gauge_->gaugeState(), HudMultiKohGauge::kLoopStop);  // the refresh replaces the "in"
  // One second is enough for the timer's "in" to finish and reach its loop.
  run(1.0f);
  EXPECT_EQ(gauge_->timer().state_, HudMultiKohGauge::kTimerLoop);
  EXPECT_TRUE(barShown(gauge_->ownBar()));
  gauge_->close();
  EXPECT_EQ(gauge_->ownBar().barState_, 0);
  EXPECT_FALSE(barShown(gauge_->ownBar()));
  EXPECT_FALSE(barShown(gauge_->otherBar()));
  // The bars stop and hide at once, while the gauge and its timer still play their "out" and need
  // further updates to finish.
  EXPECT_EQ(gauge_->gaugeState(), HudMultiKohGauge::kOut);
  run(1.0f);
  EXPECT_EQ(gauge_->timer().state_, 0);  // the timer's "out" played and hid it
  EXPECT_FALSE(barShown(gauge_->ownBar()));
  // Suspending hides the clock again. The second close and the execute after it must then leave
  // both the gauge and the bar as they were.
  clock_->onMessage({2048, online_code::kSuspend, -1, 0, nullptr, {}});
  const std::int32_t before = gauge_->ownBar().barState_;
  gauge_->close();
  gauge_->execute(1.0f / 30.0f);
  EXPECT_EQ(gauge_->gaugeState(), HudMultiKohGauge::kOut);  // not updated while the clock is hidden
  EXPECT_EQ(gauge_->ownBar().barState_, before);
}

}  // namespace
}  // namespace vask::test
