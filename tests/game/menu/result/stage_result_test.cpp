// The stage result: its ranks from a result table and the statistics
// (points, rounding of the damage, sectors, a stage the table lacks), the
// counts copied from the creator, becoming ready and a start made before
// it, the phases with nothing to announce, the bonus notices of an EX rank
// one at a time with their tutorial requests, the install-skill and
// side-mission dialogs of phases 5 to 13, and the close that makes it
// finished again. Decide is the keyboard's Enter.
#include "game/menu/result/stage_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/message/message_system.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/result_db.h"
#include "game/sound/sound_stream.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_effect_sprite.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/result_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

namespace board = platform::input::board;
constexpr std::uint8_t kEnter = 0x1C;
using ovn::test::KeyedCell;

// Ranks 0 to 3 (EX, A, B, C) are worth 2, 1, 0 and -1 points. The sum is divided by 4 as integers,
// which rounds toward zero, so a sum from -3 to 3 gives B and C needs all four ranks at C.
TEST(StageResultRanks, RanksCombineThroughTheirPoints) {
  struct Case {
    std::int32_t ranks[4];
    std::int32_t overall;
  };
  const Case cases[] = {
      {{0, 0, 3, 3}, 2},      // 2 + 2 - 1 - 1 = 2, / 4 = 0: B
      {{3, 3, 3, 2}, 2},      // -3 / 4 = 0: B
      {{3, 3, 3, 3}, 3},      // -4 / 4 = -1: C
      {{0, 0, 0, 0}, 0},      // EX
      {{0, 0, 0, 1}, 1},      // 7 / 4 = 1: A
      {{-1, -1, -1, -1}, 2},  // no rank counts 0: B
      {{7, -5, 0, 0}, 1},     // unknown values count 0 too
  };
  for (const Case& c : cases) EXPECT_EQ(combineResultRanks(c.ranks), c.overall) << c.ranks[0] << c.ranks[3];
  // Points from -1 to 2 map back to a rank; values outside that range give -1, no rank.
  for (std::int32_t points : {-2, 3, 99}) EXPECT_EQ(resultRankOfPoints(points), -1);
}

// The percentage is damage * 100 / maximum health with 0.5 added before the fraction is dropped,
// and a maximum below 1 counts as 1. The two extreme damages would overflow when multiplied by 100
// in 32 bits, so they check that the result is clamped to the integer range.
TEST(StageResultRanks, DamageIsARoundedPercentOfTheMaximumHealth) {
  struct Case {
    std::int32_t damage;
    std::int32_t maxHp;
    std::int32_t percent;
  };
  const Case cases[] = {
      {150, 1000, 15},
      {155, 1000, 16},  // 15.5 + 0.5
      {3, 0, 300},      // a maximum of 0 counts as 1
      {3, -7, 300},
      {0, 1000, 0},
      {2147483647, 1, 2147483647},  // beyond the range: held at its end
      {-2147483647 - 1, 1, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(damagePercent(c.damage, c.maxHp), c.percent) << c.damage << " " << c.maxHp;
}

// Each test loads just the tables it needs, and a result takes its databases as they are at that
// time. Load tables and add layout files before calling make.
class StageResultTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::CPAD::create(0);
    for (const auto& file : ovn::test::resultLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& file : ovn::test::resultRankTextures()) addFile(file.name, file.bytes);
    messages_ = message::MessageSystem::create(root_);
    // Keeps the first integer and first flag of each message with code 100013, in order of
    // arrival; an absent integer is kept as -1 and an absent flag as false. The handler runs when
    // frame() dispatches, so a request can be read after the frame that carried it.
    messages_->subscribe(32, [this](const message::messageData& m) {
      if (m.code == 100013) tutorials_.push_back({m.data.intsA.size() > 0 ? m.data.intsA.at(0) : -1,
                                                   m.data.bools.size() > 0 && m.data.bools.at(0)});
    });
  }
  void TearDown() override {
    // Destroying the root takes the result with it, which the check on getInstance confirms, and
    // this happens before the databases go. A new root follows because root_ would otherwise still
    // point at the destroyed one when the base TearDown runs.
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    EXPECT_EQ(StageResult::getInstance(), nullptr);
    // These calls are made for every test, including those that created none of the databases, so
    // a test need not undo its own loading.
    ItemData::destroyInstance();
    HeroDB::destroyInstance();
    ResultDB::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  // Stage "field_a": ko EX from 300, A 200, B 100, C 0; combo EX from 150,
  // A 100, B 50, C 0; damage in percent EX up to 10, A 11-15, B 16-30, C
  // 31 and over; suppression EX 0, A -1, B -3 to -2, C -4 and below.
  void loadResultTable() {
    const std::vector<std::string> columns = {"stage_id",        "ko_lower_ps4", "ko_upper_ps4",
                                              "combo_lower_ps4", "combo_upper_ps4", "damage_lower",
                                              "damage_upper",    "suppression_lower", "suppression_upper"};
    // One line a rank, EX first, holding lower and upper bounds in pairs: ko, combo, damage,
    // suppression. That is the order of the columns after stage_id, and it differs from the order
    // in which the result numbers its ranks, where suppression comes before damage.
    const char* const bounds[4][8] = {{"300", "", "150", "", "", "10", "0", ""},
                                      {"200", "299", "100", "149", "11", "15", "-1", "-1"},
                                      {"100", "199", "50", "99", "16", "30", "-3", "-2"},
                                      {"0", "99", "0", "49", "31", "", "", "-4"}};
    std::vector<std::vector<KeyedCell>> rows;
    std::vector<std::string> keys;
    for (int rank = 0; rank < 4; ++rank) {
      // The stage is named in the EX row alone; the rows for A, B and C leave it blank and belong
      // to the stage above them. The ranks B and C found for "field_a" depend on this.
      std::vector<KeyedCell> row = {rank == 0 ? KeyedCell::string("field_a") : KeyedCell{}};
      for (const char* bound : bounds[rank]) row.push_back(*bound ? KeyedCell::string(bound) : KeyedCell{});
      rows.push_back(row);
      keys.push_back("k" + std::to_string(rank));
    }
    addFile(ResultDB::kPath,
            ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("EvaluationTable", columns, rows, keys)}).bytes);
    ResultDB* db = ResultDB::createInstance();
    // updateLoading answers true while there is work left, so the loader is driven between the
    // calls. The bound keeps a load that never ends from hanging the test.
    for (int i = 0; i < 1000 && db->updateLoading(); ++i) ovn::Loader::getInstance()->update();
  }
  // The caption has a placeholder for the item's name. DRESS_702 has no entry, so the second bonus
  // of the EX test is an item without a text.
  void loadTexts() {
    const std::vector<std::uint8_t> texts = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_3-9_dialog_1", .text = u"Bonus [item_name]"},
        {.key = "DRESS_701", .text = u"Coat"},
    });
    ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());
  }
  // Hero 1's active skills: group 1 at grades 1 (level 1), 2 (10) and 3
  // (20), group 2 from level 5, group 3 from level 30; and another hero's.
  void loadSkills() {
    using ovn::test::activeSkillRow;
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(
                10, {ovn::test::heroTable("activeskill", {activeSkillRow(101, "ch001", 1, 1, 1),
                                                          activeSkillRow(102, "ch001", 10, 1, 2),
                                                          activeSkillRow(103, "ch001", 20, 1, 3),
                                                          activeSkillRow(111, "ch001", 5, 2, 1),
                                                          activeSkillRow(121, "ch001", 30, 3, 1),
                                                          activeSkillRow(201, "ch002", 1, 1, 1)})})
                .bytes);
    HeroDB::createInstance();
    HeroDB* heroes = HeroDB::getInstance();
    for (int i = 0; i < 1000 && heroes->updateLoading(); ++i) ovn::Loader::getInstance()->update();
  }
  // A result with no skill gains and no side missions; scores, stage, rewards and costumes vary.
  // While a result is alive this returns that one and ignores the arguments, so destroy it before
  // making another.
  StageResult* make(const StageResultScores& scores, const char* stage = "field_a",
                    const StageRewardList& rewards = StageRewardList(), const CostumeUnlockList& costumes = {}) {
    const std::int32_t params[2] = {1, 3};
    return StageResult::create(root_, 3, scores, StageResultGains(), InstallSkillGainList(), InstallSkillGainList(),
                               SideMissionResultList(), rewards, costumes, params, 95.0f, stage, 7);
  }
  // The pad is read before the tasks run, so a key set just before the call acts in this frame.
  // Messages are dispatched last, after the tasks that may have sent them.
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
    messages_->dispatchMain(0.0f);
  }
  // Enter down for one frame; the frame after it lets it go.
  void pressOnly() {
    // The key is released on the board after the frame, and the pad learns of it in the next one.
    // Leave a frame between two presses, or the key looks held down and gives no second decide.
    board::setKey(kEnter, true);
    frame();
    board::setKey(kEnter, false);
  }
  // Takes two frames, so phases that pass in one frame can slip by unseen. Use pressOnly where the
  // phase straight after the decide matters.
  void press() {
    pressOnly();
    frame();
  }
  // Waits for exactly this phase, not for this one or a later one: a result already past it uses
  // up the limit and answers false. Small limits, such as 10, also check that the phases in
  // between pass without waiting.
  bool runUntil(StageResult* result, std::int32_t phase, int limit = 200) {
    for (int i = 0; i < limit && result->phase() != phase; ++i) frame();
    return result->phase() == phase;
  }
  // Ready state 4 is the last one, with the ranks worked out; getOverallRank answers -1 before it.
  bool ready(StageResult* result) {
    for (int i = 0; i < 200 && result->readyState() != 4; ++i) frame();
    return result->readyState() == 4;
  }

  struct Tutorial {
    std::int32_t number;
    bool flag;
  };
  ovn::test::InputWindow window_;
  message::MessageSystem* messages_ = nullptr;
  std::vector<Tutorial> tutorials_;
};

// Within a group the best skill at the old level is compared with the best at the new one, and a
// group yields at most one entry.
TEST_F(StageResultTest, LevelsGainedListTheSkillsLearnedAndImproved) {
  loadSkills();
  struct Case {
    std::int32_t hero, before, after;
    std::vector<std::int32_t> entries;  // kind, old, new of each
  };
  // Kind 1 is an improvement and kind 0 a skill learned, with -1 as its old id. From level 1 to
  // 20, group 1 goes straight from 101 to 103 without listing 102, group 2 gives 111 new, and
  // group 3 waits for level 30. From 9 to 12, 111 is missing because level 5 had already given it.
  // Level 0 has no skills, so from there 101 counts as learned.
  const Case cases[] = {
      {1, 1, 20, {1, 101, 103, 0, -1, 111}},
      {1, 9, 12, {1, 101, 102}},
      {1, 5, 9, {}},
      {1, 20, 20, {}},
      {1, 0, 5, {0, -1, 101, 0, -1, 111}},
      {2, 1, 99, {}},
      {7, 1, 99, {}},  // a hero without rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before * 100 + c.after);
    ActiveSkillEntryList list;
    collectLearnedActiveSkills(c.hero, c.before, c.after, list);
    // The entries are flattened to three numbers each, so their order and number are checked along
    // with their values.
    std::vector<std::int32_t> got;
    for (std::uint64_t i = 0; i < list.count; ++i) {
      got.insert(got.end(), {list.entries[i].kind, list.entries[i].oldSkillId, list.entries[i].newSkillId});
    }
    EXPECT_EQ(got, c.entries);
  }
}

TEST_F(StageResultTest, LearnedSkillsShowInTheActiveSkillDialogAfterTheScreen) {
  loadResultTable();
  loadSkills();
  for (const auto& file : ovn::test::resultDialogLayoutFiles()) addFile(file.name, file.bytes);
  StageResultGains gains;
  // Levels 9 to 12 improve 101 to 102 and teach nothing else, which makes the one entry expected
  // in the dialog.
  gains.level = {9, 12};
  const std::int32_t params[2] = {0, 1};
  StageResult* result = StageResult::create(root_, 1, {}, gains, {}, {}, {}, {}, {}, params, 60.0f, "field_a", 0);
  ASSERT_TRUE(ready(result));
  result->start();
  frame();
  // The first decide skips the opening and the second leaves the screen. With a skill to show, the
  // result stops in phase 3 instead of passing on to 5.
  press();
  press();
  ASSERT_EQ(result->phase(), 3);
  EXPECT_EQ(result->activeSkillDialog().entryCount(), 1u);
  EXPECT_FALSE(result->activeSkillDialog().isClosed());
  std::vector<std::int32_t> seen = {3};
  // Enter goes down every fifteenth frame, so the test does not depend on which press the dialog
  // accepts. Phases are noted on change, which catches phase 4 even if it lasts one frame.
  for (int i = 0; i < 300 && result->phase() < 5; ++i) {
    if (i % 15 == 0) {
      pressOnly();
    } else {
      frame();
    }
    if (seen.back() != result->phase()) seen.push_back(result->phase());
  }
  EXPECT_EQ(seen.front(), 3);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 4), seen.end());
  EXPECT_TRUE(result->activeSkillDialog().isClosed());
  // The other lists are empty, so the rest runs from 5 to 20 without a press.
  EXPECT_TRUE(runUntil(result, 20, 10));
}

TEST_F(StageResultTest, RanksComeFromTheTableAndTheStatistics) {
  loadResultTable();
  struct Case {
    const char* stage;
    StageResultScores scores;
    std::int32_t ranks[4];  // ko, combo, suppression, damage
    std::int32_t overall;
  };
  // Scores are kills, combo, sectors held, sectors in all, damage and maximum health. In the first
  // case 350 kills give EX, a combo of 20 gives C, no sector lost gives EX and 15 percent damage
  // gives A: 2 - 1 + 2 + 1 = 4, / 4 = 1, so A. Five more damage rounds to 16 percent, a B; the sum
  // drops to 3 and the overall rank to B.
  const Case cases[] = {
      {"field_a", {350, 20, 5, 5, 150, 1000}, {0, 3, 0, 1}, 1},
      {"field_a", {350, 20, 5, 5, 155, 1000}, {0, 3, 0, 2}, 2},
      // One sector lost: -1; no maximum health: the damage itself x 100.
      {"field_a", {120, 160, 4, 5, 1, 0}, {2, 0, 1, 3}, 2},
      {"field_a", {0, 0, 0, 9, 0, 100}, {3, 3, 3, 0}, 2},
      // A stage the table does not list: no rank anywhere, overall B.
      {"nowhere", {350, 200, 5, 5, 0, 100}, {-1, -1, -1, -1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scores.totalKill);
    StageResult* result = make(c.scores, c.stage);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getOverallRank(), -1);  // until ready
    ASSERT_TRUE(ready(result));
    for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(result->rank(k), c.ranks[k]) << k;
    EXPECT_EQ(result->getOverallRank(), c.overall);
    // The view shows each rank, none as C.
    EXPECT_EQ(result->view().rankIcon(3).rank, c.ranks[3] < 0 ? 3 : c.ranks[3]);
    // Without this the next make would return this result with its old scores.
    result->destroyNow();
  }
}

// The counts arrive with the lists and may exceed their arrays, so the result must limit them
// before it walks the entries: 8 rewards, 16 costumes, 5 side missions.
TEST_F(StageResultTest, CountsFromTheCreatorAreHeldToTheirLists) {
  StageRewardList rewards;
  rewards.count = 1000;
  CostumeUnlockList costumes;
  // The largest unsigned value reads as -1 when taken as signed, so a limit applied in signed
  // arithmetic would let it through.
  costumes.count = ~0ull;
  SideMissionResultList missions;
  missions.count = 6;
  const std::int32_t params[2] = {0, 1};
  // A time that is not a number and a null stage name must not stop the creation; the null name is
  // kept as an empty string.
  StageResult* result = StageResult::create(root_, 1, {}, {}, {}, {}, missions, rewards, costumes, params,
                                            std::nanf(""), nullptr, 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->rewards().count, 8u);
  EXPECT_EQ(result->costumes().count, 16u);
  EXPECT_EQ(result->sideMissions().count, 5u);
  EXPECT_STREQ(result->stageName().c_str(), "");
  // One at a time: the second call answers the first.
  EXPECT_EQ(make({}), result);
}

// isFinished is true before start and again after the close, and false in between. It cannot tell
// a result that has not started from one that has ended.
TEST_F(StageResultTest, WithNothingToAnnounceThePhasesPassAndTheResultWaitsForTheLastDecide) {
  loadResultTable();
  StageResult* result = make({});
  EXPECT_TRUE(result->isFinished());
  // Started before it is ready: it opens at the first update after.
  result->start();
  EXPECT_FALSE(result->isFinished());
  // The start is remembered while the result loads: phase 0 holds until it is ready, and the
  // update after that opens the screen.
  frame();
  EXPECT_EQ(result->phase(), 0);
  ASSERT_TRUE(ready(result));
  EXPECT_EQ(result->phase(), 0);
  frame();
  ASSERT_EQ(result->phase(), 1);
  EXPECT_EQ(result->view().viewState(), 1);
  // The first decide skips the opening; the second leaves the screen.
  press();
  EXPECT_EQ(result->phase(), 1);
  EXPECT_EQ(result->view().viewState(), 2);
  // press would run a second frame and miss phase 5.
  pressOnly();
  std::vector<std::int32_t> phases = {result->phase()};
  for (int i = 0; i < 8; ++i) {
    frame();
    phases.push_back(result->phase());
  }
  // Each step with a dialog begins with a phase that asks whether there is anything to show; if
  // not, it jumps to the next step, hence the strides of three. Phase 20 then holds until a
  // decide.
  EXPECT_EQ(phases, (std::vector<std::int32_t>{5, 8, 11, 14, 17, 20, 20, 20, 20}));
  EXPECT_TRUE(tutorials_.empty());
  pressOnly();
  EXPECT_EQ(result->phase(), 21);
  EXPECT_EQ(result->view().viewState(), 3);
  EXPECT_FALSE(result->isFinished());
  // Decide while it closes changes nothing.
  press();
  EXPECT_EQ(result->phase(), 21);
  for (int i = 0; i < 60 && !result->isFinished(); ++i) frame();
  EXPECT_TRUE(result->isFinished());
  // The rank can still be read once the result has closed.
  EXPECT_EQ(result->getOverallRank(), 2);
}

// Three rewards, of which the first and third depend on the EX rank, so exactly two dialogs and
// two tutorial requests are expected.
TEST_F(StageResultTest, AnExRankAnnouncesEachBonusItemInItsOwnDialog) {
  loadResultTable();
  loadTexts();
  for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(root_, 0);
  ASSERT_NE(dialog, nullptr);
  std::vector<ovn::test::DbRecord> dresses;
  for (std::int32_t id : {701, 702}) dresses.push_back(ovn::test::itemTableRecord("DRESS").i32(0, id).text(8, "DRESS_" + std::to_string(id)));
  addFile(ItemData::kPath, ovn::test::writeKeyedRecordFile(10, {ovn::test::itemRecordTable("DRESS", dresses)}).bytes);
  ItemData* items = ItemData::createInstance();
  for (int i = 0; i < 1000 && items->isLoading(); ++i) ovn::Loader::getInstance()->update();
  ASSERT_FALSE(items->isLoading());

  StageRewardList rewards;
  rewards.count = 3;
  rewards.entries[0] = {1, 701, 1};
  rewards.entries[1] = {0, 702, 1};  // granted at any rank: not announced
  rewards.entries[2] = {1, 702, 1};
  // All four ranks must be EX for an overall EX: 400 kills, a combo of 200, no sector lost and no
  // damage give 8 points, / 4 = 2.
  StageResult* result = make({400, 200, 3, 3, 0, 100}, "field_a", rewards);
  // The shared dialog has to be active before the result reaches its bonus phase, as the notices
  // are shown in it.
  for (int i = 0; i < 100 && !dialog->isActive(); ++i) frame();
  ASSERT_TRUE(ready(result));
  ASSERT_EQ(result->getOverallRank(), 0);
  result->start();
  frame();
  press();  // skip
  press();
  ASSERT_TRUE(runUntil(result, 15, 10));
  // Phase 15 is entered first; the dialog opens and its tutorial request goes out in the update
  // that follows.
  frame();
  EXPECT_TRUE(isAnyDialogOpen());
  ASSERT_EQ(tutorials_.size(), 1u);
  EXPECT_EQ(tutorials_[0].number, 74);
  EXPECT_TRUE(tutorials_[0].flag);
  // One dialog at a time: the next waits until this one has closed.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(tutorials_.size(), 1u);
  EXPECT_EQ(result->phase(), 15);
  // Enter is repeated every ten rounds, since a press may fall while the dialog is still opening
  // or closing. The second request shows that the next notice has begun.
  for (int i = 0; i < 60 && tutorials_.size() < 2; ++i) {
    if (i % 10 == 0) press();
    frame();
  }
  EXPECT_EQ(tutorials_.size(), 2u);
  // Phase 15 lasts until the second dialog has closed too. The count staying at 2 shows that the
  // reward granted at any rank asked for nothing.
  for (int i = 0; i < 60 && result->phase() == 15; ++i) {
    if (i % 10 == 0) press();
    frame();
  }
  EXPECT_EQ(tutorials_.size(), 2u);
  EXPECT_TRUE(runUntil(result, 20, 10));
}

// Pickups, side missions and challenge skills all have something to show here, so the phases that
// the empty result jumps over are visited one by one.
TEST_F(StageResultTest, InstallSkillsAndSideMissionsShowTheirDialogsInTurn) {
  loadResultTable();
  for (const auto& file : ovn::test::resultDialogFilesWithParts()) addFile(file.name, file.bytes);
  // The successful order plays a voice line, so the stream must exist before the result runs.
  SoundStream::createInstance();
  std::vector<ovn::test::DbRecord> skills;
  for (std::int32_t id : {301, 302, 303}) {
    skills.push_back(ovn::test::itemTableRecord("ABCODE").i32(0, id).text(8, "ISKILL").i32(20, 4));
  }
  addFile(ItemData::kPath, ovn::test::writeKeyedRecordFile(10, {ovn::test::itemRecordTable("ABCODE", skills)}).bytes);
  ItemData* items = ItemData::createInstance();
  for (int i = 0; i < 1000 && items->isLoading(); ++i) ovn::Loader::getInstance()->update();
  ASSERT_FALSE(items->isLoading());

  InstallSkillGainList pickup;
  pickup.pairs.push({301, 0});
  pickup.pairs.push({302, 0});
  InstallSkillGainList challenge;
  challenge.pairs.push({303, 0});
  SideMissionResultList orders;
  orders.count = 1;
  orders.rows[0] = {11, 1, 1, 3, 4, 0};
  const std::int32_t params[2] = {0, 1};
  // The lists are passed as pickup, challenge, orders, but shown as pickup (phase 6), orders (9),
  // challenge (12).
  StageResult* result = StageResult::create(root_, 1, {}, {}, pickup, challenge, orders, {}, {}, params, 60.0f,
                                            "field_a", 0);
  ASSERT_TRUE(ready(result));
  // The pickup icons wait in the grid, the challenge icon off the screen's right.
  ASSERT_EQ(result->challengeSkillDialog().readyState(), 4);
  // The result hands out its dialogs as const, and the casts are there to reach their icons. The
  // test reads positions and arrival through them and changes nothing.
  InstallSkillDialog& challengeDialog = const_cast<InstallSkillDialog&>(result->challengeSkillDialog());
  InstallSkillDialog& pickupDialog = const_cast<InstallSkillDialog&>(result->pickupSkillDialog());
  ASSERT_EQ(pickupDialog.icons().count(), 2);
  ASSERT_EQ(challengeDialog.icons().count(), 1);
  EXPECT_FLOAT_EQ(challengeDialog.icons().icon(0)->x(), 2800.0f);
  EXPECT_FLOAT_EQ(challengeDialog.icons().icon(0)->y(), 540.0f);
  EXPECT_NE(pickupDialog.icons().icon(0)->x(), 2800.0f);
  result->start();
  frame();
  press();
  press();
  // press runs two frames: the decide enters phase 5, and the next frame finds pickups and moves
  // to 6.
  ASSERT_EQ(result->phase(), 6);
  EXPECT_FALSE(result->pickupSkillDialog().isClosed());
  // The first of the two cards is already being revealed while both are counted on the page.
  EXPECT_EQ(result->pickupSkillDialog().revealing, 1);
  EXPECT_EQ(result->pickupSkillDialog().cardsOnPage(), 2);

  // Each dialog shows in its own phases, one after the other, and closes
  // through decide presses.
  std::vector<std::int32_t> seen = {6};
  bool pickupShown = false, ordersShown = false, challengeShown = false;
  // Every twentieth frame presses Enter, whatever dialog is up. Visibility is sampled after each
  // frame and tied to the phase, so a dialog shown in another's phase does not count.
  for (int i = 0; i < 3000 && result->phase() < 14; ++i) {
    if (i % 20 == 19) {
      pressOnly();
    } else {
      frame();
    }
    const std::int32_t phase = result->phase();
    if (seen.back() != phase) seen.push_back(phase);
    if (phase == 6 && result->pickupSkillDialog().isVisible()) pickupShown = true;
    if (phase == 9 && result->sideMissionDialog().isVisible()) ordersShown = true;
    if (phase == 12 && result->challengeSkillDialog().isVisible()) challengeShown = true;
  }
  // Three phases for each dialog, none skipped or repeated, ending at 14 where the bonus step
  // begins.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_TRUE(pickupShown);
  EXPECT_TRUE(ordersShown);
  EXPECT_TRUE(challengeShown);
  EXPECT_TRUE(result->sideMissionDialog().receivedOrder().row(0).judged);
  // The icon that waited at x = 2800 has moved into its place, so the challenge dialog ran its
  // animation and was not merely opened and closed.
  EXPECT_TRUE(challengeDialog.icons().icon(0)->isArrived());
  EXPECT_TRUE(pickupDialog.icons().icon(1)->isArrived());
  ASSERT_TRUE(runUntil(result, 20, 10));
  // A hundred frames without a press leave the result waiting in phase 20, and the dialogs must
  // not open again during them.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_TRUE(result->sideMissionDialog().isClosed());
  EXPECT_TRUE(result->challengeSkillDialog().isClosed());
  SoundStream::destroyInstance();
}

}  // namespace
}  // namespace vask
