// The stage's texts as a mission script assigns them: the payloads of the
// situation-text commands, the subtitle rotation's texts (the "_f" form
// preferred), its lines played in turn with their speaker side and flags,
// and nothing asked on a client.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_text_param_record.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/stage_text_ctrl.h"
#include "tests/game/rules/script_host_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace mission_text_test {

// Text, name and speaker ids travel in the payloads as signed ints, so each expected value here is
// the CRC32 of the script's string passed through idToInt.
std::int32_t id(const char* text) { return message::idToInt(ovn::crc32String(text)); }

class MissionTextTest : public ScriptHostTest {
protected:
  // This runs after every test of the fixture, including those that create neither singleton. Both
  // go before the base teardown, so no stage text or text file stays loaded for the next test.
  void TearDown() override {
    StageTextParamRecord::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ScriptHostTest::TearDown();
  }
  // Copies the inline list into a vector, so that one EXPECT_EQ compares both length and values; a
  // payload with one int too many then fails as well.
  static std::vector<std::int32_t> list(const message::InlineList<std::int32_t>& values) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < values.size(); ++i) out.push_back(values.at(i));
    return out;
  }
};

TEST_F(MissionTextTest, SituationCommandsPostTheirPayloads) {
  // The commands sit in one control and their posts are expected in script order. The warning
  // command names the control 'nothing', which is never created, so it must leave a notice and no
  // post: eleven commands, ten rows in the table below.
  Host* host = run(
      "  CreateNewMission('M')\n"
      "  CreateNewControl('M', 'C', '', 0, 0, 0)\n"
      "  AddAssignCharaDefeatedTextCommand('M', 'C', 'ch', 't', 't2', 3, 4)\n"
      "  AddAssignProtectAreaSituationTextCommand('M', 'C', 'a', 't', 't2', 5, 6)\n"
      "  AddAssignCharaMeetsCharaTextCommand('M', 'C', 'ch', 'o', 't', 7)\n"
      "  AddAssignRemoteAttackAreaTextCommand('M', 'C', 'a', 't', 't2')\n"
      "  AddClearCharaAssingedTextCommand('M', 'C', 8, 'ch')\n"
      "  AddClearStopAreaAutoTextCommand('M', 'C')\n"
      "  AddCommandOverwriteSubtitleType('M', 'C', 'n', 0)\n"
      "  AddCommandOverwriteSubtitleType('M', 'C', 'n', 1)\n"
      "  AddCommandOverwriteSubtitleType('M', 'C', 'n', 2)\n"
      "  AddCommandOverwriteSubtitleType('M', 'C', 'n', 3)\n"
      "  AddAssignCharaWarningTextCommand('M', 'nothing', 'ch', 't', 't2', 0, 0)\n"
      "  SetStartingMissionName('M')\n");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: no control M/nothing"), 1);
  frames(4);
  // u is compared with intsA and i with intsB. For the defeated text the script's trailing 3 and 4
  // are split: 3 closes u and 4 is all of i. The last four rows map the script's subtitle types 0,
  // 1, 2 and 3 to 2, 0, 1 and 2, so 0 and 3 give the same value.
  const struct {
    std::int32_t code;
    std::vector<std::int32_t> u;
    std::vector<std::int32_t> i;
  } posts[] = {
      {200045, {9, id("ch"), 0, id("t"), id("t2"), 3}, {4}},
      {200046, {2, id("a"), id("t"), id("t2"), 5}, {1, 6}},
      {200045, {15, id("ch"), id("o"), id("t"), 0, 0}, {7}},
      {200046, {13, id("a"), id("t"), id("DEFAULT"), 1, id("t2")}, {-1, -1}},
      {200048, {8, id("ch")}, {}},
      {200050, {}, {}},
      {220135, {id("n"), 2}, {}},
      {220135, {id("n"), 0}, {}},
      {220135, {id("n"), 1}, {}},
      {220135, {id("n"), 2}, {}},
  };
  std::vector<messageData> got;
  for (const messageData& m : seen_) {
    // seen_ also holds other messages of the run. Keeping just these codes in arrival order lets
    // the index comparison below check the order of the commands too.
    if (m.code == 200045 || m.code == 200046 || m.code == 200048 || m.code == 200050 || m.code == 220135) {
      got.push_back(m);
    }
  }
  // This must stop the test on a mismatch, because the loop indexes posts by the size of got.
  ASSERT_EQ(got.size(), std::size(posts));
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].code, posts[k].code) << k;
    // The integer division picks the category from the code: 220135 / 20000 is 11 and gives 2048,
    // while 200045 / 20000 is 10 and gives 1024.
    EXPECT_EQ(got[k].category, posts[k].code / 20000 == 11 ? 2048 : 1024) << k;
    EXPECT_EQ(list(got[k].data.intsA), posts[k].u) << k;
    EXPECT_EQ(list(got[k].data.intsB), posts[k].i) << k;
  }
  // Entry 5 is the 200050 post. Both its int lists are empty, so its single bool is checked here,
  // outside the table.
  EXPECT_EQ(got[5].data.bools.size(), 1u);
}

TEST_F(MissionTextTest, ARotationPlaysItsLinesInTurnWithTheirSpeakersAndFlags) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  // The third value of a row is the speaker's kind. L2 has an "_f" form and L1 has none, so one
  // rotation covers both ways of choosing a text.
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {"L1", u"first", 7},      // the lead's kind
      {"L2", u"second", 40},
      {"L2_f", u"second, her form", 40},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'c', '', 0, 0, 1)\n"
      "  AddRegisterSubtitleRotationTextCommand('m', 'c', {'L1', 'L2'}, 'rot')\n"
      "  AddRegisterSubtitleRotationTextCommand('m', 'c', {'X'}, 'rot')\n"
      "  AddPlaySubtitleCommandRotation('m', 'c', 'rot')\n"
      "  AddPlaySubtitleCommandRotation('m', 'c', 'never')\n"
      "  CreateNewControl('m', 'k', '', 0, 0, 1)\n"
      "  SetActionControlEnableSkipFlag('m', 'k')\n"
      "  AddPlaySubtitleCommandRotation('m', 'k', 'never')\n"
      "  SetStartingMissionName('m')\n");
  ASSERT_NE(host, nullptr);
  // The roster's one character has charaId_ 40, the kind given to L2. No entry matches L1's kind
  // 7, so L1 is expected with 0 as its second value.
  ovn::SimpleVector<CharaData> roster;
  CharaData speaker;
  speaker.charaListIndex_ = 12;  // side 2
  speaker.charaId_ = 40;
  std::snprintf(speaker.charaName, sizeof speaker.charaName, "chara_ch040_idx012");
  speaker.charaNameId = ovn::crc32String(speaker.charaName);
  speaker.copyCharacterFlag_ = true;  // asks for subtitles
  roster.push(speaker);
  host->setCharaRoster(roster);
  // Before any play the rotation stands at its first line. The script registered 'rot' twice, and
  // the later {'X'} does not replace {'L1', 'L2'}: the plays below give L1, L2 and L1 again, never
  // X.
  const TextRotationManager::Entry first = host->textRotation().current(id("rot"));
  EXPECT_EQ(first.textId, id("L1"));

  // Each play of a control: the rotation's line, then the unknown one.
  const auto play = [this, host](const char* control) {
    // Drops what earlier plays left behind, so that the returned lines belong to this play alone.
    seen_.clear();
    post(1, 20, host->findMission("m")->findControl(control)->key());
    std::vector<std::vector<std::int32_t>> lines;
    // The control is looked up anew each frame, and the loop ends if the mission no longer has it.
    // The limit of 20 frames keeps a control that never finishes from hanging the test.
    for (int n = 0; n < 20 && host->findMission("m")->findControl(control); ++n) {
      frame();
      for (const messageData& m : seen(220111)) {
        EXPECT_EQ(m.category, 2048);
        EXPECT_EQ(m.data.routing, message::ROUTE_LOCAL_AND_HOST);
        lines.push_back(list(m.data.intsA));
        // The answer has to carry the request's own tag, which ties it to the line just asked.
        // With it the control can go on to its next subtitle.
        post(2048, 220112, m.data.tag);
      }
      // Without this the next frame would find the same request again, record its line twice and
      // answer it twice.
      seen_.clear();
      // Frames 0 to 2 are not checked, since the command may not be running yet just after the
      // start message and the play would end too early.
      if (n > 2 && !host->findMission("m")->findControl(control)->command().isRunning()) break;
    }
    return lines;
  };
  using Lines = std::vector<std::vector<std::int32_t>>;
  // No stage text database: every held text counts as marked (4).
  EXPECT_EQ(play("c"), (Lines{{id("L1"), 0, 4}, {0, 2, 0}}));
  // From here on the stage text record exists, and the 4 in a line's third value goes away: L1 was
  // {id, 0, 4} before and is {id, 0, 0} when its turn comes again.
  StageTextParamRecord::createInstance();
  // Load steps and loader passes alternate, because a step can wait for a file that the loader has
  // yet to bring in. Both loops are bounded, so a load that gets stuck ends in a failed comparison
  // instead of a hang.
  for (int n = 0; n < 1000 && stageTextUpdateLoading(); ++n) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // The "_f" form: the speaker of kind 40 on side 2, with its roster flag.
  EXPECT_EQ(play("c"), (Lines{{id("L2_f"), 1, 2}, {0, 2, 0}}));
  EXPECT_EQ(play("c"), (Lines{{id("L1"), 0, 0}, {0, 2, 0}}));  // round again
  // This control plays the unknown rotation alone, hence one line with text 0. The skip flag set
  // on it in the script shows as 8 in the third value, where control 'c' had 0.
  EXPECT_EQ(play("k"), (Lines{{0, 2, 8}}));
}

TEST_F(MissionTextTest, OnAClientASubtitleAsksNothing) {
  ovn::test::PeerSimulator session(2, 0, {0, 2});
  Host* host = run(
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'c', '', 0, 0, 0)\n"
      "  AddPlaySubtitleCommandRotation('m', 'c', 'never')\n");
  ASSERT_NE(host, nullptr);
  // This script sets no starting mission, so the mission is started by message with its id, and
  // then its control with the control's key.
  post(1, 17, id("m"));
  post(1, 20, host->findMission("m")->findControl("c")->key());
  frames(5);
  // The request must neither be received here nor be among the messages sent on to the other
  // members.
  EXPECT_TRUE(seen(220111).empty());
  for (const auto& forward : session.forwards()) EXPECT_NE(forward.message.code, 220111);
}

// Characters and areas have separate name lists: MEET_PLAYER is 13 for a character and 0 for an
// area. Unknown names and null both give 0.
TEST(StageTextCtrlTest, SituationNamesAndLongVariants) {
  EXPECT_EQ(charaSituationOf("MEET_PLAYER"), 13);
  EXPECT_EQ(charaSituationOf("DEFEATED"), 9);
  EXPECT_EQ(charaSituationOf("UNKNOWN"), 0);
  EXPECT_EQ(charaSituationOf(nullptr), 0);
  EXPECT_EQ(areaSituationOf("PROTECTED_AREA"), 2);
  EXPECT_EQ(areaSituationOf("MEET_PLAYER"), 0);
  // A text whose "_f" form would not fit keeps the base text.
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  // With "_f" the key reaches 128 characters. That long form is in the database, so getting the
  // base text back is due to its length and not to a missing entry.
  const std::string longKey(126, 'k');
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{longKey + "_f"}, {"short_f"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  ovn::TaskBase root(nullptr, "root", 0, 0);
  // The control is created under root and is never deleted here; root.destroyChildren() below ends
  // it.
  StageTextCtrl* ctrl = new ("GameScoreReciever") StageTextCtrl(&root);
  ovn::SimpleString out;
  ctrl->resolveText(out, longKey.c_str(), 7, true);
  EXPECT_STREQ(out.c_str(), longKey.c_str());
  ctrl->resolveText(out, "short", 7, true);
  EXPECT_STREQ(out.c_str(), "short_f");
  // The last argument asks for the "_f" form. With false the key comes back as it is, although
  // "short_f" is in the file and "short" itself is not.
  ctrl->resolveText(out, "short", 7, false);
  EXPECT_STREQ(out.c_str(), "short");
  ctrl->resolveText(out, nullptr, 7, true);
  EXPECT_STREQ(out.c_str(), "");
  root.destroyChildren();
  ovn::TextDatabaseSystem::destroyInstance();
}

TEST(SubtitleLinesTest, ARandomSubtitleShowsItsOnlyLineOrOneOfItsLines) {
  // A command without lines must still answer, with text 0 and speaker 0.
  ControlCommandPlaySubtitleRandom none(0);
  EXPECT_EQ(none.currentLine().textId, 0);
  EXPECT_EQ(none.currentLine().speakerNameId, 0u);
  ControlCommandPlaySubtitleRandom one(0);
  one.addLine(5, 9);
  EXPECT_EQ(one.currentLine().textId, 5);
  EXPECT_EQ(one.currentLine().speakerNameId, 9u);
  ControlCommandPlaySubtitleRandom three(0);
  for (std::int32_t text : {1, 2, 3}) three.addLine(text, 0);
  std::set<std::int32_t> picked;
  // Every call draws again, so one command can show all its lines. If the three are equally
  // likely, the chance that 200 draws miss one is about 3 * (2/3)^200, which is practically nil.
  for (int i = 0; i < 200; ++i) picked.insert(three.currentLine().textId);
  EXPECT_EQ(picked, (std::set<std::int32_t>{1, 2, 3}));
}

}  // namespace mission_text_test
}  // namespace vask::test
