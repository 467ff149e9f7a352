// The UI family's minimap commands as a stage's prepared events run them:
// the messages each posts for the minimap HUD, the actor manager and the
// stage rules, at its start and again when its event lets it go.
#include "game/event/command/event_command_ui_minimap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_ui_minimap_test {

// Time per frame that play() and frames() pass to the fixture, so frames(4) advances the event by
// 1 s.
constexpr float kDt = 0.25f;
// Appended to a script so that its event is still running when the messages are checked. A script
// without it reaches its end, and its commands are then released and may post again.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

class MinimapCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    // The message list must start empty. One test object calls SetUp() several times, and messages
    // from an earlier round would spoil the exact counts.
    seen_.clear();
  }
  // Loads `body` as the event ev_map, starts it and runs it far enough for its first messages to
  // arrive. With `skip`, the skip is requested before the first frame that has any length.
  void play(const std::string& body, bool skip = false) {
    addEvent("ev_map", body);
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("ev_map.luac"));
    manager_->prepareStage(nullptr, {}, events, 0);
    // Loading may take several frames. They have zero length so that no time passes, and the limit
    // of 20 turns a load that never finishes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
    // Character number n: the stage's event entry "CH_n" of character id
    // n + 100.
    for (std::int32_t number : {7, 49, 50, 59, 60}) {
      // Character 7 becomes "CH_7" with id 107, the value the outer info case expects in intsB.
      // Number 3 is left out on purpose, so looking it up gives name id 0 and character id -1.
      manager_->addStageEvent(("CH_" + std::to_string(number)).c_str(), "actor", number + 100, 0, number, 0);
    }
    // Scripts name AREA_T while the messages must carry the id of AREA_REAL, which shows that the
    // alias was resolved. It is set before the event starts because the commands resolve it as
    // they run.
    manager_->setEventAlias("AREA_T", "AREA_REAL");
    ASSERT_TRUE(invoker_->startEvent("ev_map", 0, false, 0));
    if (skip) {
      // A zero-length frame comes first, as the skip is requested on the event's task, which has
      // to exist by then.
      frame(0.0f);
      ASSERT_NE(task("ev_map"), nullptr);
      task("ev_map")->pushRequestSkip(true);
    }
    frame(kDt);
    frame(0.0f);  // the messages of the first frame delivered
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame(kDt);
  }
  // Messages carry names as hashed integers, so expected names go through the same CRC-32
  // conversion before they are compared.
  static std::int32_t id(const char* name) { return message::idToInt(ovn::crc32String(name)); }
  static std::vector<std::int32_t> ints(const message::InlineList<std::int32_t>& list) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
  }
  // Widens the flags to 32 bits so they compare directly with a V, and a failure prints numbers
  // rather than characters.
  static std::vector<std::int32_t> bytes(const message::InlineList<std::uint8_t>& list) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
  }
  // The minimap messages seen, in order.
  std::vector<message::messageData> minimap() const {
    std::vector<message::messageData> out;
    for (const message::messageData& m : seen_) {
      // The range is half open, 180000 to 239999. It takes in the label codes (180114, 180115) as
      // well as the 200111 and 2200xx codes, so tests can check the order between them.
      if (m.code >= 180000 && m.code < 240000) out.push_back(m);
    }
    return out;
  }
};

using V = std::vector<std::int32_t>;

// In each case `first` is matched with intsA, `second` with intsB and `flags` with bools.
// Characters 49, 50, 59 and 60 sit on the edges of the range 50 to 59, whose emphasis goes out as
// 200111 on category 1024 instead of 220040 on 2048.
TEST_F(MinimapCommandTest, EachCommandPostsItsMessageOnItsCategory) {
  struct Case {
    std::string call;
    std::int32_t code;
    std::int32_t category;
    V first;
    V second;
    V flags;
  };
  const Case cases[] = {
      {"ui_playEventMinimapCharaGeneralEmphasis(49)", 220040, 2048, {id("CH_49")}, {}, {}},
      {"ui_playEventMinimapCharaGeneralEmphasis(60)", 220040, 2048, {id("CH_60")}, {}, {}},
      {"ui_playEventMinimapCharaGeneralEmphasis(50)", 200111, 1024, {id("CH_50")}, {}, {}},
      {"ui_playEventMinimapCharaGeneralEmphasis(59)", 200111, 1024, {id("CH_59")}, {}, {}},
      {"ui_playEventMinimapCharaGeneralEmphasis(3)", 220040, 2048, {0}, {}, {}},  // no such character
      {"ui_playEventMinimapAreaGeneralEmphasis('AREA_T')", 220015, 2048, {id("AREA_REAL")}, {}, {}},
      {"ui_playEventMinimapAreaGeneralEmphasis('NOWHERE')", 220015, 2048, {0}, {}, {}},
      {"ui_playEventMinimapGadgetGeneralEmphasis('GAD')", 220026, 2048, {id("GAD"), 0}, {}, {}},
      {"ui_playEventMinimapCharaGoalEmphasis(7, true)", 220038, 2048, {id("CH_7"), 1}, {}, {1}},
      {"ui_playEventMinimapCharaGoalEmphasis(7, false)", 220039, 2048, {id("CH_7")}, {}, {}},
      {"ui_playEventMinimapAreaGoalEmphasis('AREA_T', true)", 220013, 2048, {id("AREA_REAL"), 1}, {}, {1}},
      {"ui_playEventMinimapAreaGoalEmphasis('AREA_T', false)", 220014, 2048, {id("AREA_REAL")}, {}, {}},
      {"ui_playEventMinimapGadgetGoalEmphasis('GAD', true)", 220043, 2048, {id("GAD"), 1}, {}, {1}},
      {"ui_playEventMinimapGadgetGoalEmphasis('GAD', false)", 220044, 2048, {id("GAD")}, {}, {}},
      {"ui_playEventMinimapAreaOuterInfo('AREA_T', 3)", 220007, 2048, {3, id("AREA_REAL")}, {}, {}},
      {"ui_playEventMinimapGadgetOuterInfo('GAD', 4)", 220011, 2048, {4, id("GAD")}, {}, {}},
      {"ui_playEventMinimapCharaOuterInfo(7, 9)", 220009, 2048, {9, id("CH_7")}, {107}, {}},
      {"ui_playEventMinimapCharaOuterInfo(3, 9)", 220009, 2048, {9, 0}, {-1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Each case needs a fresh runtime, since all of them load an event called ev_map. TearDown()
    // goes first because gtest has already run SetUp() once, and gtest's own final TearDown() then
    // matches the last SetUp() here.
    TearDown();
    SetUp();
    play(c.call + " EventCommandBase_SetCommonParameter(1, 0, 0)" + kHold);
    const std::vector<message::messageData> posted = seen(c.code);
    // Exactly one message holds only while kHold keeps the event running: a goal emphasis set to
    // true is posted a second time when its event lets it go.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].category, c.category);
    EXPECT_EQ(ints(posted[0].data.intsA), c.first);
    EXPECT_EQ(ints(posted[0].data.intsB), c.second);
    EXPECT_EQ(bytes(posted[0].data.bools), c.flags);
    EXPECT_EQ(task("ev_map")->commandAt(0)->state_, EventCommandBase::kStateFinalized);
  }
}

TEST_F(MinimapCommandTest, TheCharactersOuterInfoOpensTheLabelOfItsKindOrReturnsIt) {
  play("ui_playEventMinimapCharaOuterInfo(7, 511) EventCommandBase_SetCommonParameter(19, 0, 0) ui_playEventMinimapCharaOuterInfo(7, 501) EventCommandBase_SetCommonParameter(20, 0, 0) "
       "ui_playEventMinimapCharaOuterInfo(7, 12345) EventCommandBase_SetCommonParameter(21, 0, 0)" + kHold);
  const std::vector<message::messageData> labels = seen(180114);
  // Three commands ran but only kinds 511 and 501 open a label. Kind 12345 has none, so it posts
  // 180115 for the same character instead.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].category, 512);
  // 511: the default first line (sent as 0) and the escort line, flag 1.
  EXPECT_EQ(ints(labels[0].data.intsB), (V{1, 1}));
  // The list holds the character, the first line and the second line. Without a first line, as for
  // 501, the second entry of intsB and the first flag both drop from 1 to 0.
  EXPECT_EQ(ints(labels[0].data.intsA), (V{id("CH_7"), 0, id("SYS_MES_outer_info_escort_target")}));
  EXPECT_EQ(bytes(labels[0].data.bools), (V{1, 1}));
  // 501: no first line.
  EXPECT_EQ(ints(labels[1].data.intsB), (V{1, 0}));
  EXPECT_EQ(labels[1].data.intsA.at(2), id("SYS_PN_jobname_messenger"));
  EXPECT_EQ(bytes(labels[1].data.bools), (V{0, 1}));
  const std::vector<message::messageData> back = seen(180115);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(ints(back[0].data.intsB), V{1});
  EXPECT_EQ(ints(back[0].data.intsA), V{id("CH_7")});
  // Each panel comes before its label.
  const std::vector<message::messageData> all = minimap();
  // Three commands post two messages each, panel then label, so the third command's pair is at
  // indexes 4 and 5.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[4].code, 220009);
  EXPECT_EQ(all[5].code, 180115);
}

TEST_F(MinimapCommandTest, TheEventMinimapGoesBackToTheNormalOneWithItsMarkersAtTheEventsEnd) {
  // There is no kHold here, because the test needs the event to finish and release its commands.
  play("ui_showEventMinimap(false) EventCommandBase_SetCommonParameter(22, 0, 0) ui_showEventMinimap(true) EventCommandBase_SetCommonParameter(23, 0, 0) ui_playEventMinimapAreaGoalEmphasis('AREA_T', true) EventCommandBase_SetCommonParameter(24, 0, 0) "
       "ui_playEventMinimapAreaGeneralEmphasis('AREA_T') EventCommandBase_SetCommonParameter(25, 0, 0)");
  frames(4);
  ASSERT_TRUE(task("ev_map") == nullptr || !task("ev_map")->isActive());
  std::vector<std::int32_t> codes;
  for (const message::messageData& m : minimap()) codes.push_back(m.code);
  // Start: both modes, the goal, the general marker. End: the mode back
  // twice, then the goal again; the general marker is not repeated.
  EXPECT_EQ(codes, (V{220028, 220029, 220028, 220029, 220013, 220015, 220028, 220029, 220028, 220029, 220013}));
  const std::vector<message::messageData> all = minimap();
  ASSERT_EQ(all.size(), codes.size());
  // Each show posts a pair: 220028 with 1 for the event mode, then 220029 with the script's own
  // argument. Indexes 0 and 1 belong to the false show, 2 and 3 to the true one.
  EXPECT_EQ(ints(all[0].data.intsA), V{1});
  EXPECT_EQ(bytes(all[0].data.bools), V{1});
  EXPECT_EQ(bytes(all[1].data.bools), V{0});  // the false show still took the event mode
  EXPECT_EQ(bytes(all[3].data.bools), V{1});
  // Indexes 6 to 9 are the two pairs posted at release, now carrying 0. The goal follows at index
  // 10 with the same contents as at its start, so it is set after the mode has changed back.
  EXPECT_EQ(ints(all[6].data.intsA), V{0});
  EXPECT_EQ(bytes(all[7].data.bools), V{0});
  EXPECT_EQ(ints(all[10].data.intsA), (V{id("AREA_REAL"), 1}));
}

TEST_F(MinimapCommandTest, ASkipPostsWhatHadNotStartedAndAStopRepeatsOnlyWhatHad) {
  // The leading test command holds back the emphasis behind it, so that one has not started when
  // the skip arrives.
  play("test_pushCommand(0, 0, 1, 50, 0) ui_playEventMinimapGadgetGoalEmphasis('GAD', true) EventCommandBase_SetCommonParameter(26, 0, 0)", true);
  frames(2);
  EXPECT_EQ(seen(220043).size(), 2u);  // the skip's start, then its release

  TearDown();
  SetUp();
  play("test_pushCommand(0, 0, 1, 50, 0) ui_playEventMinimapGadgetGoalEmphasis('GAD', true) EventCommandBase_SetCommonParameter(27, 0, 0) "
       "ui_playEventMinimapGadgetOuterInfo('GAD', 4) EventCommandBase_SetCommonParameter(28, 0, 0) ui_playEventMinimapCharaOuterInfo(7, 511) EventCommandBase_SetCommonParameter(29, 0, 0)");
  // Same held-back start, but with a stop: commands that never started are dropped without
  // posting, whereas the skip above started them first.
  task("ev_map")->pushRequestStop();
  frames(2);
  EXPECT_TRUE(minimap().empty());  // nothing had started: nothing is set again
}

}  // namespace event_command_ui_minimap_test
}  // namespace vask::test
