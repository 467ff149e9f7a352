// The online battles' modes and relays: capture cycles and the capture-point
// game, magic-base waves and their relays, the item and battle-log relays.

#include <algorithm>
#include <map>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_db.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "game/rules/capture_point_game.h"
#include "game/rules/item_relay_commands.h"
#include "game/rules/magic_base_system.h"
#include "game/rules/message_control_work.h"
#include "game/rules/rules_gadget_link.h"
#include "platform/file/file.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Gadgets by id, as the gadget link reports them.
std::map<std::uint32_t, RulesGadget>& modeGadgets() {
  // The table is a function-local static because the link below is made of plain functions without
  // captures. It outlives a test, so SetUp has to empty it.
  static std::map<std::uint32_t, RulesGadget> table;
  return table;
}
// An id that is not in the table gives false and leaves out untouched; this is how a test says
// that a gadget does not exist.
const RulesGadgetLink kModeGadgets{[](std::uint32_t id, RulesGadget& out) {
  auto it = modeGadgets().find(id);
  if (it == modeGadgets().end()) return false;
  out = it->second;
  return true;
}};

std::vector<OnlineHero>& modeHeroes() {
  static std::vector<OnlineHero> list;
  return list;
}
// Just the two hero functions are filled in; the other services keep their defaults. heroAt checks
// its index at both ends and returns false outside the list.
const OnlineBattleServices kModeHeroes = [] {
  OnlineBattleServices s;
  s.heroCount = [] { return static_cast<std::int32_t>(modeHeroes().size()); };
  s.heroAt = [](std::int32_t i, OnlineHero& out) {
    if (i < 0 || i >= static_cast<std::int32_t>(modeHeroes().size())) return false;
    out = modeHeroes()[static_cast<std::size_t>(i)];
    return true;
  };
  return s;
}();

class OnlineModesTest : public RulesTest {
protected:
  // The loader must exist before a test loads a database. The gadget and hero tables are shared by
  // all tests of this fixture, so what the previous one entered is cleared here.
  void SetUp() override {
    RulesTest::SetUp();
    ovn::Loader::create();
    installRulesGadgetLink(&kModeGadgets);
    setOnlineBattleServices(&kModeHeroes);
    modeGadgets().clear();
    modeHeroes().clear();
  }
  // The session ends first, then the links are taken out, so that neither answers during the rest
  // of the teardown. The databases go before the loader through which they were read. The memory
  // files are cleared last, or a later test could load this one's tables.
  void TearDown() override {
    peers_.reset();
    installRulesGadgetLink(nullptr);
    setOnlineBattleServices(nullptr);
    GameRuleDB::destroyInstance();
    HeroDB::destroyInstance();
    RulesTest::TearDown();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  // This side is member 0 and also the host, with member 1 as the other one. Wherever every member
  // has to answer, a test must therefore supply two answers.
  void host() { peers_ = std::make_unique<ovn::test::PeerSimulator>(0, 0, std::initializer_list<std::int32_t>{0, 1}); }
  // The tables are put in place as a memory file before the database starts loading from that
  // path. A failed ASSERT here ends this helper and marks the test as failed, but the test body
  // still goes on.
  void loadRules(const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addRecordFile(GameRuleDB::kPath, tables);
    GameRuleDB* db = GameRuleDB::createInstance();
    ASSERT_TRUE(load(*db));
  }
  // Characters 1-3 of class values 0, 1 and 2.
  void loadHeroClasses() {
    std::vector<DbRecord> rows;
    // One pair of rows a character: its form-0 and form-1 records.
    for (int c = 1; c <= 3; ++c) {
      // The class value is the signed byte at offset 192 of the form-0 row, so "ch001" gets 0 and
      // "ch003" gets 2. The form-1 row stays blank but has to be there, since the rows are counted
      // in pairs.
      rows.push_back(DbRecord(256).text(0, "ch00" + std::to_string(c)).i8(192, static_cast<std::int8_t>(c - 1)));
      rows.push_back(DbRecord(256));
    }
    addRecordFile(HeroDB::kParameterPath, {dbRecordTable("HeroParameter", 256, {0}, rows)});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
  // A work of command under the root for code.
  template <class Command>
  Command* work(std::int32_t category, std::int32_t code, Command* command) {
    // The work is created under root_ and given the command, and no test deletes either of them.
    // The typed command is returned so that a test can look into it after posting.
    new ("Work") MessageControlSingletonWork(&root_, "Work", category, code, command);
    return command;
  }

  static void addRecordFile(const char* path, const std::vector<ovn::test::KeyedRecordTable>& tables) {
    const std::vector<std::uint8_t> bytes = ovn::test::writeKeyedRecordFile(10, tables).bytes;
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  // Runs a database's load steps with the loader's passes in between.
  template <class Db>
  static bool load(Db& db) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int step = 0; step < 1000; ++step) {
      // False from updateLoading() means that nothing is left to load. Otherwise the loader runs
      // until it is idle before the next step. After 1000 steps the load counts as failed, so it
      // cannot hang the test.
      if (!db.updateLoading()) return true;
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    return false;
  }
  std::unique_ptr<ovn::test::PeerSimulator> peers_;
};

std::uint32_t modeId(const char* text) { return ovn::crc32String(text); }

// a fills the first int list and b the second. Many commands below read just the second one, which
// is why some calls pass an empty a.
appendData modeInts(std::vector<std::int32_t> a, std::vector<std::int32_t> b = {}) {
  appendData data;
  for (std::int32_t v : a) data.intsA.push(v);
  for (std::int32_t v : b) data.intsB.push(v);
  return data;
}

// Text columns are 8 bytes apart and the last offset is included. modeTexts(0, 128) gives 17
// offsets: the list's name at 0 and its 16 points at 8 to 128.
std::vector<std::uint32_t> modeTexts(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t at = first; at <= last; at += 8) offsets.push_back(at);
  return offsets;
}

TEST_F(OnlineModesTest, CaptureCyclesPickTheirPointsAndReplyTheSortedGauges) {
  host();
  // Only the first of the 16 point columns is filled, so there is one candidate. The capture time
  // is stored as the text "15" and must come out as 15.0 seconds.
  loadRules({dbRecordTable("capturePointList", 136, modeTexts(0, 128), {DbRecord(136).text(0, "st_cp").text(8, "cp_a")}),
             dbRecordTable("captureTime", 8, {0}, {DbRecord(8).text(0, "15")})});
  // The gadget has to be in the table before the command is made, because the constructor already
  // gathers its candidates. Kind 16 is a capture point, and the 3 becomes the candidate's
  // pointGroup.
  modeGadgets()[modeId("cp_a")] = RulesGadget{16, 3, 0, true};
  auto* command = work(4, capture_point::kRequest, new ("MessageControlClass") MessageControlStartCapturePoint(modeId("st_cp")));
  ASSERT_EQ(command->candidateCount(), 1);
  EXPECT_EQ(command->candidate(0).pointGroup, 3);
  EXPECT_EQ(command->captureTime(), 15.0f);
  post(4, capture_point::kRequest);
  frame();
  frame();
  // Asked here and sent on to the others: the host's receivers see it twice.
  auto switches = seen(capture_point::kSwitch);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].data.intsA.at(0), static_cast<std::int32_t>(modeId("cp_a")));
  // A cycle that has a point carries its id and a bool of 1; the cycle with an empty pick further
  // down carries 0 for both.
  EXPECT_EQ(switches[0].data.bools.at(0), 1);
  EXPECT_EQ(switches[0].data.floats.at(0), 15.0f);
  // No capture: 40082 and a new cycle; the single candidate was the last
  // pick, so the pick is empty.
  post(4, capture_point::kReport);
  // Cleared after the post, so that the counts below cover just what the following frames bring.
  seen_.clear();
  frame();
  frame();
  frame();
  EXPECT_EQ(seen(capture_point::kNotCaptured).size(), 1u);
  switches = seen(capture_point::kSwitch);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].data.intsA.at(0), 0);
  EXPECT_EQ(switches[0].data.bools.at(0), 0);
  // A capture with equal gauges: the report's second team is high.
  appendData report = modeInts({}, {0, 1});
  // The report names the teams 0 and 1 in that order. The bool marks a capture, and the two floats
  // are the teams' gauges, equal at 5 on purpose so that the tie rule decides.
  report.pushBool(true);
  report.pushFloat(5.0f);
  report.pushFloat(5.0f);
  post(4, capture_point::kReport, 0, report);
  seen_.clear();
  frame();
  frame();
  EXPECT_EQ(seen(capture_point::kCaptured).size(), 1u);
  const auto replies = seen(capture_point::kReply);
  ASSERT_EQ(replies.size(), 1u);
  // The team order {0, 1} of the report comes back as {1, 0}: the high team is first in the reply,
  // and on a tie that is the report's second.
  EXPECT_EQ(replies[0].data.intsB.at(0), 1);
  EXPECT_EQ(replies[0].data.intsB.at(1), 0);
  EXPECT_EQ(replies[0].data.bools.at(0), 0);
}

TEST_F(OnlineModesTest, CandidatesStopAtThirtyTwo) {
  DbRecord list(136);
  list.text(0, "st_many");
  // Point i lies in the column at 8 * i, from 8 for p1 to 128 for p16, so this row uses every
  // column.
  for (int i = 1; i <= 16; ++i) list.text(8 * static_cast<std::uint32_t>(i), "p" + std::to_string(i));
  std::vector<DbRecord> rows;
  // Three rows share one name. Fifteen usable points in each would make 45, so the count of 15
  // below shows that the later rows add nothing.
  for (int r = 0; r < 3; ++r) rows.push_back(list);
  loadRules({dbRecordTable("capturePointList", 136, modeTexts(0, 128), rows)});
  for (int i = 1; i <= 16; ++i) modeGadgets()[modeId(("p" + std::to_string(i)).c_str())] = RulesGadget{16, i, 0, true};
  // Changed after the loop but before the command is made, since the kind is looked at while the
  // candidates are gathered.
  modeGadgets()[modeId("p2")].kind = 23;  // not a capture point
  MessageControlStartCapturePoint command(modeId("st_many"));
  EXPECT_EQ(command.candidateCount(), 15);  // the first list; p2 left out
}

TEST_F(OnlineModesTest, TheGameTurnsTheCaptureIntoTheEndScreen) {
  host();
  // The game is run without a capture-point command beside it. The test takes that part itself: it
  // watches for the request and posts the reply by hand.
  auto* game = work(1, capture_point::kGameStart, new ("MessageControlClass") MessageControlCapturePointGame(0));
  post(1, capture_point::kGameStart);
  for (int i = 0; i < 3; ++i) frame();  // the empty first phase passes, then the request
  EXPECT_EQ(seen(capture_point::kRequest).size(), 1u);
  // The reply is already sorted, so its first int, 1, is the high team. That same 1 is expected in
  // the end screen's second int list.
  appendData reply = modeInts({}, {1, 0});
  reply.pushFloat(5.0f);
  reply.pushFloat(5.0f);
  post(4, capture_point::kReply, 0, reply);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(seen(capture_point::kResultIn).size(), 1u);
  // Stop the game and the other controls on every member, with the end
  // screen for the report's high team.
  EXPECT_EQ(seen(1).size(), 1u);
  // Codes 1 and 89 are the two stop messages. Their answers are the codes 2 and 90 posted below.
  EXPECT_EQ(seen(89).size(), 1u);
  const auto end = seen(capture_point::kEndScreen);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].data.intsA.at(1), 2);
  EXPECT_EQ(end[0].data.intsB.at(0), 1);
  // The phase holds until every member has answered and 5 s have passed.
  for (std::int32_t answer : {2, 90}) {
    // Each answer is needed from both members: this post is our own, and the injected one stands
    // for member 1. With one of the two missing the phase would not end.
    post(1, answer);
    peers_->injectFromPeers({1, answer, 0});
  }
  // These 60 frames are still short of the 5 seconds, so nothing may happen although all answers
  // are in. The next 100 pass that time.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(seen(100038).empty());
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(seen(100038).size(), 1u);  // the fade to black on every member
  EXPECT_EQ(game->losersMask(), 0);    // no battle scene: no members
}

TEST_F(OnlineModesTest, TheTrailingTeamGivesTheClassValues) {
  loadHeroClasses();
  // The phase table has a single row, index 0, with the values 4, 9 and 11. The base list has four
  // bases, one of which is marked as down just below.
  loadRules({dbRecordTable("magicBasePhase", 72, {0, 8, 16, 24},
                           {DbRecord(72).i32(32, 4).i32(36, 9).i32(40, 11)}),
             dbRecordTable("magicBaseList", 8, {0},
                           {DbRecord(8).text(0, "mb_a"), DbRecord(8).text(0, "mb_b"), DbRecord(8).text(0, "mb_c"),
                            DbRecord(8).text(0, "mb_down")})});
  for (const char* base : {"mb_a", "mb_b", "mb_c"}) modeGadgets()[modeId(base)] = RulesGadget{23, 0, 0, true};
  // The third value is 1 here and 0 for the other three bases. It is what keeps this base out of
  // every draw.
  modeGadgets()[modeId("mb_down")] = RulesGadget{23, 0, 1, true};
  // The second value is the team: character 1 of class 0 is on team 0, and characters 2 and 3 of
  // classes 1 and 2 are on team 1.
  modeHeroes() = {{1, 0, 1, 0, true, false, true, 0}, {2, 1, 2, 1, true, false, true, 0}, {3, 1, 3, 2, true, false, true, 0}};
  PointMamager* points = PointMamager::create(&root_);
  frame();
  struct Case {
    float p0, p1;
    std::vector<std::int32_t> classes;
  };
  // With 120 to 105 team 1 trails by 15, so its classes 1 and 2 are used. With 90 to 105 team 0
  // trails and gives class 0. A gap of 5, as in 100 to 105, makes neither team the trailing one,
  // and the classes of both count.
  for (const Case& c : {Case{120.0f, 105.0f, {1, 2}}, Case{100.0f, 105.0f, {0, 1, 2}}, Case{90.0f, 105.0f, {0}}}) {
    points->setTeamPoints(0, c.p0);
    points->setTeamPoints(1, c.p1);
    ControlCommandStartMagicBase wave;
    // The lambda builds the start message in place. Its one int in the second list is the phase
    // row to draw from.
    wave.onCommandStart([] {
      messageData m;
      m.data.intsB.push(0);
      return m;
    }());
    // Three live bases, three values: three triples (one class value at most
    // once until every class was used).
    ASSERT_EQ(wave.tripleCount(), 3) << c.p0;
    for (std::int32_t i = 0; i < wave.tripleCount(); ++i) {
      const MagicBaseTriple& t = wave.triple(i);
      // The draw is checked against the permitted classes and not against fixed values. In the
      // last case class 0 is the sole one permitted, so all three triples repeat it.
      EXPECT_NE(std::find(c.classes.begin(), c.classes.end(), t.classValue), c.classes.end()) << c.p0;
      EXPECT_NE(t.baseId, static_cast<std::int32_t>(modeId("mb_down")));
    }
  }
  // Every value and base used once.
  ControlCommandStartMagicBase wave;
  wave.onCommandStart([] {
    messageData m;
    m.data.intsB.push(0);
    return m;
  }());
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < wave.tripleCount(); ++i) values.push_back(wave.triple(i).phaseValue);
  // The order of the draw is not fixed, so the values are sorted first. The comparison then shows
  // that 4, 9 and 11 each came up exactly once.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::int32_t>{4, 9, 11}));
  // A phase row outside the table draws nothing.
  ControlCommandStartMagicBase none;
  none.onCommandStart([] {
    messageData m;
    // The table holds row 0 alone. Row 5 must leave the wave without triples, not draw from some
    // other row.
    m.data.intsB.push(5);
    return m;
  }());
  EXPECT_EQ(none.tripleCount(), 0);
}

TEST_F(OnlineModesTest, AWaveSwitchesItsBasesOnAndOffAndFinishes) {
  host();
  // No rule database is loaded in this test, so the wave has nothing to draw from. It must still
  // go through its whole sequence of messages.
  work(1, magic_base::kWaveStart, new ("MessageControlClass") MessageControlStartMagicBaseSystem());
  post(1, magic_base::kWaveStart, 0, modeInts({}, {0}));
  frame();
  frame();
  ASSERT_EQ(seen(magic_base::kStart).size(), 1u);  // no triples: empty lists
  EXPECT_EQ(seen(magic_base::kStart)[0].data.intsA.size(), 0u);
  // The end message makes the wave switch its bases off, report that it is finished and answer its
  // request, each of them once.
  post(1, magic_base::kWaveEnd);
  frame();
  frame();
  frame();
  EXPECT_EQ(seen(magic_base::kStop).size(), 1u);
  EXPECT_EQ(seen(magic_base::kWaveFinished).size(), 1u);
  EXPECT_EQ(seen(magic_base::kWaveReply).size(), 1u);
}

TEST_F(OnlineModesTest, RelaysPostEachBaseToEveryMemberOnlyOnTheHost) {
  host();
  // The four relays stay registered to the end of the test, so the silence in its last part can
  // come from the change of host alone.
  work(4, magic_base::kStart, new ("MessageControlClass") MessageControlStartMagicBase());
  work(4, magic_base::kStop, new ("MessageControlClass") MessageControlStopMagicBase());
  work(4, magic_base::kFall, new ("MessageControlClass") MessageControlReportMagicBaseFall());
  work(1, item_relay::kBattleLogRequest, new ("MessageControlClass") MessageControlBattleLog());
  // Base number n takes the ints 2n and 2n + 1 of the second list: base 5 gets 1 and 2, base 6
  // gets 3 and 4. The start therefore becomes one switch message for each base.
  post(4, magic_base::kStart, 0, modeInts({5, 6}, {1, 2, 3, 4}));
  frame();
  frame();
  auto switches = seen(magic_base::kSwitch);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].data.intsA.at(0), 5);
  EXPECT_EQ(switches[0].data.intsB.at(1), 2);
  EXPECT_EQ(switches[1].data.intsA.at(0), 6);
  EXPECT_EQ(switches[1].data.intsB.at(0), 3);
  EXPECT_EQ(switches[1].data.bools.at(0), 1);
  EXPECT_EQ(switches[1].data.routing, message::ROUTE_LOCAL_AND_HOST);
  seen_.clear();
  post(4, magic_base::kStop, 0, modeInts({7}));
  // The request is longer than what is passed on: of its three and four ints, the report to the
  // members keeps two and three.
  post(4, magic_base::kFall, 0, modeInts({1, 2, 3}, {4, 5, 6, 7}));
  std::vector<std::int32_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  post(1, item_relay::kBattleLogRequest, 0, modeInts(ten));
  frame();
  frame();
  switches = seen(magic_base::kSwitch);
  ASSERT_EQ(switches.size(), 1u);
  // Stopping uses the same switch message as starting, with the bool 0 instead of 1.
  EXPECT_EQ(switches[0].data.bools.at(0), 0);
  const auto fall = seen(magic_base::kFallReport);
  ASSERT_EQ(fall.size(), 1u);
  EXPECT_EQ(fall[0].data.intsA.size(), 2u);
  EXPECT_EQ(fall[0].data.intsB.size(), 3u);
  const auto log = seen(item_relay::kBattleLogLine);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].data.intsA.size(), 8u);  // only the first 8 words
  EXPECT_EQ(log[0].data.intsB.at(0), 0);    // no kind given: 0
  EXPECT_EQ(seen(item_relay::kBattleLogReply).size(), 1u);

  // A client relays nothing.
  peers_->setHost(false, 1);
  seen_.clear();
  // The same kinds of request as before, posted after this side has lost the host's role. Were a
  // client to relay them too, the members would get each message more than once.
  post(1, item_relay::kBattleLogRequest, 0, modeInts({1}, {2}));
  post(4, magic_base::kStart, 0, modeInts({5}, {1, 2}));
  frame();
  frame();
  EXPECT_TRUE(seen(item_relay::kBattleLogLine).empty());
  EXPECT_TRUE(seen(magic_base::kSwitch).empty());
}

TEST_F(OnlineModesTest, TheGettersOwnBitIsNeverInTheItemMask) {
  EXPECT_EQ(ControlCommandRequestGetItemInfomation::othersMask(0), 0);  // no battle
  // Offline the player's team is member 0 alone: its getter leaves nothing.
  ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  EXPECT_EQ(ControlCommandRequestGetItemInfomation::othersMask(0), 0);
  // The team's mask is 1, for member 0. Taking out getter 3 means 1 & ~8, which leaves 1, while
  // getter 0 gives 1 & ~1, which is 0.
  EXPECT_EQ(ControlCommandRequestGetItemInfomation::othersMask(3), 1);
  EXPECT_EQ(ControlCommandRequestGetItemInfomation::othersMask(32), 0);  // bit 32 & 31 = bit 0
  host();
  ControlCommandRequestGetItemInfomation info(7);
  messageData request;
  // The getter is the first int, 3, and the item value is the last, 42. The notice carries them
  // the other way round, with the value first.
  for (std::int32_t v : {3, 0, 0, 42}) request.data.intsB.push(v);
  // The request has to be handed over before start(), because the notice is made from its values.
  info.onCommandStart(request);
  info.start();
  frame();
  const auto notices = seen(item_relay::kSystemInformation);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].data.intsA.at(0), 2);
  EXPECT_EQ(notices[0].data.intsA.at(2), static_cast<std::int32_t>(modeId("SYS_TEXT_GET_ULTIMATE_CIRCUIT")));
  EXPECT_EQ(notices[0].data.intsB.at(0), 42);
  EXPECT_EQ(notices[0].data.intsB.at(1), 3);
  EXPECT_EQ(notices[0].data.tag, 7);
  // Unlike the dropped item in the next test, this command waits for no member's answer and is
  // done once the notice is out.
  EXPECT_TRUE(info.query().isComplete());
}

TEST_F(OnlineModesTest, ADroppedItemIsRemovedEverywhereThenAnnounced) {
  host();
  auto* work = new ("MessageControlGetDropItem") MessageControlMultiCommandWork(
      &root_, "MessageControlGetDropItem", MessageControlGetDropItemCommand::kCategory,
      MessageControlGetDropItemCommand::kRequest);
  // The work can hold several commands. This one is made with key 5, and the request, the removal
  // and the members' answers all carry 5 as their tag.
  work->addCommand(new ("MessageControlClass") MessageControlGetDropItemCommand(5));
  // No vector: the zero vector is relayed.
  post(4, MessageControlGetDropItemCommand::kRequest, 5, modeInts({7, 8}, {1, 20, 30, 40}));
  frame();
  frame();
  const auto removes = seen(item_relay::kRemoveDrop);
  ASSERT_EQ(removes.size(), 1u);
  EXPECT_EQ(removes[0].data.vectors.at(0).x, 0.0f);
  // The first list is passed on in its place, so 8 is still at index 1. Of the second list just
  // the middle is sent: 20 and 30 move from 1 and 2 to 0 and 1. The getter and the item value are
  // kept back for the notice.
  EXPECT_EQ(removes[0].data.intsA.at(1), 8);
  EXPECT_EQ(removes[0].data.intsB.at(0), 20);
  EXPECT_EQ(removes[0].data.intsB.at(1), 30);
  EXPECT_EQ(removes[0].data.tag, 5);
  EXPECT_TRUE(seen(item_relay::kSystemInformation).empty());  // every member must answer first
  post(4, item_relay::kRemoveDropDone, 5);
  // Our own answer was posted just before, and this one stands for member 1. Once both are in, the
  // notice and the reply may follow.
  peers_->injectFromPeers({4, item_relay::kRemoveDropDone, 5});
  for (int i = 0; i < 4; ++i) frame();
  const auto notices = seen(item_relay::kSystemInformation);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].data.intsB.at(0), 40);  // the item value L1[3]
  EXPECT_EQ(notices[0].data.intsB.at(1), 1);   // the getter L1[0]
  EXPECT_EQ(seen(MessageControlGetDropItemCommand::kReply).size(), 1u);
}

}  // namespace
}  // namespace vask::test
