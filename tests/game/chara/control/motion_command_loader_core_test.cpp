// JSON motion-command files: the words each command's arguments become, list
// lookup by name id, and what a broken or oversized file leaves behind.

#include "game/chara/control/motion_command_loader_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load/load_handle.h"
#include "engine/core/name_id.h"
#include "game/chara/control/motion_command.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/motion_command_json_writer.h"

namespace vask {
namespace {

using ovn::test::JsonCommandList;
using ovn::test::motionCommandJsonText;

// Holds the error list for the length of a test, because parse() reports broken files there and
// the tests count the notices.
class MotionCommandFileTest : public ::testing::Test {
protected:
  void SetUp() override { ovn::ErrorMessage::create(); }
  void TearDown() override { ovn::ErrorMessage::destroy(); }

  // Copies a list's stream so that it can be compared as a whole. A null list and an empty one
  // both give an empty vector, so a test that must tell them apart checks the pointer first.
  static std::vector<std::int32_t> words(const MotionCommandList* list) {
    if (!list) return {};
    return std::vector<std::int32_t>(list->stream, list->stream + list->length);
  }
  static std::uint32_t id(const char* name) { return ovn::crc32String(name); }
};

TEST_F(MotionCommandFileTest, CommandsBecomeTheirWords) {
  MotionCommandLoaderCore core("m.json");
  ASSERT_TRUE(core.parse(motionCommandJsonText(
      {{"A", {{"MOTION", "3", "true", "0", "-1"}, {"FRAMEWAIT", "10"}, {"END"}}}}).c_str()));
  ASSERT_EQ(core.listCount(), 1);
  // Each command is its id, its argument count and its arguments. MOTION is 1 with 4 words, where
  // true becomes 1 and the real -1 becomes -1000; FRAMEWAIT is 19 with 10 as 10000; END is 114
  // with none.
  EXPECT_EQ(words(core.listAt(0)), (std::vector<std::int32_t>{1, 4, 3, 1, 0, -1000, 19, 1, 10000, 114, 0}));

  struct Case {
    std::vector<std::string> command;
    std::vector<std::int32_t> arguments;
  };
  const std::int32_t foot = 1;
  // Arguments are JSON text, so a string carries its own quotes. Known words become numbers
  // (COMBO_BRANCH is 8) and the unknown ones here become -1. The word count may differ from the
  // argument count: SHOT turns 3 arguments into 4 words and keeps only the hash of the path's last
  // part.
  const Case cases[] = {
      {{"LABEL", "3.0"}, {0}},  // an integer written with a fraction is 0
      {{"FLAG_ON", "1", "\"COMBO_BRANCH\""}, {1000, 8}},
      {{"FLAG_OFF", "1", "\"OTHER\""}, {1000, -1}},
      {{"ROTATE", "90"}, {1570}},
      {{"EFFECTSTOP", "0", "\"FOOT\"", "2"}, {0, foot, 2}},
      {{"PADHOLD", "\"PAD_A\"", "\"\""}, {32, 0}},
      {{"PLAY3D", "1", "\"BANK_CH501\"", "\"\""}, {1000, 4, 0}},
      {{"SHOT", "0", "\"/SUB_WEAPON/Spine\"", "\"\""}, {0, static_cast<std::int32_t>(id("Spine")), 1, 0}},
      {{"EFFECT_PARTS", "0", "\"\"", "\"Hand\"", "\"FOOT\"", "5"},
       {0, 0, 0, foot, 5, -1, static_cast<std::int32_t>(id("Hand"))}},
      {{"CAMERA_RANDOM", "0", "true", "\"ALL\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\""},
       {0, 1, -1, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{"FACE_EYE", "\"X\""}, {-1}},
      {{"FACE_MOUTH", "\"NORMAL\""}, {-1}},
      {{"CALLBACK", "0", "\"LEFT_FOOTSE\""}, {0, 2}},
      {{"MOTION", "true", "false", "0", "0"}, {0, 0, 0, 0}},  // a bool as the motion is 0
  };
  for (const Case& c : cases) {
    MotionCommandLoaderCore one("m.json");
    one.parse(motionCommandJsonText({{"L", {c.command, {"END"}}}}).c_str());
    // The expected stream is built around the case: id, count, the words, then END with no
    // arguments.
    std::vector<std::int32_t> expected{motionCommandIdByName(c.command[0].c_str()),
                                       static_cast<std::int32_t>(c.arguments.size())};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    expected.insert(expected.end(), {114, 0});
    EXPECT_EQ(words(one.findList(id("L"))), expected) << c.command[0];
  }
}

TEST_F(MotionCommandFileTest, AttackStartsReadTheirWholeRecord) {
  for (int second = 0; second < 2; ++second) {
    JsonCommandList list{"L", {{second ? "ATK_START2" : "ATK_START"}, {"END"}}};
    // One argument fewer than the words stored: 32 give 33 for ATK_START, 33 give 34 for
    // ATK_START2. The third argument is a string, the others are numbers.
    for (int i = 0; i < 32 + second; ++i) list.commands[0].push_back(i == 2 ? "\"\"" : "1");
    MotionCommandLoaderCore core("m.json");
    core.parse(motionCommandJsonText({list}).c_str());
    const MotionCommandList* loaded = core.findList(id("L"));
    ASSERT_NE(loaded, nullptr);
    // Two words of head, the record, then two for END: 37 words for ATK_START, 38 for ATK_START2.
    ASSERT_EQ(loaded->length, 2 + 33 + second + 2);
    EXPECT_EQ(loaded->stream[1], 33 + second);
    EXPECT_EQ(loaded->stream[2 + 33 + second], 114);  // nothing left over for the next command
  }
}

TEST_F(MotionCommandFileTest, ListsAreFoundByNameInLoadOrder) {
  const std::string name40(40, 'n');
  const std::string name31(31, 'n');
  // Six names give five lists. The second "A" is loaded again as a list of its own, and "missing"
  // has no array and is left out without failing the parse.
  const std::vector<std::string> comlist{"A", "B", "A", name40, "missing", "E"};
  MotionCommandLoaderCore core("m.json");
  ASSERT_TRUE(core.parse(motionCommandJsonText({{"A", {{"WAIT"}, {"END"}}},
                                                {"B", {{"STOP"}, {"END"}}},
                                                {name31, {{"GAP"}, {"END"}}},
                                                {"E", {}}},
                                               &comlist)
                             .c_str()));
  ASSERT_EQ(core.listCount(), 5);
  EXPECT_EQ(core.findList(id("B")), core.listAt(1));
  // With two lists of the same name, the first one loaded is found.
  EXPECT_EQ(core.findList(id("A")), core.listAt(0));
  // The 40-character name is cut to 31, and the cut name is also what finds the array, since the
  // file has that key only in its short form.
  EXPECT_STREQ(core.listAt(3)->name, name31.c_str());
  EXPECT_EQ(core.findList(id(name31.c_str())), core.listAt(3));
  EXPECT_EQ(words(core.listAt(3)), (std::vector<std::int32_t>{96, 0, 114, 0}));
  EXPECT_EQ(core.listAt(4)->length, 0);  // an empty array is an empty stream
  EXPECT_EQ(core.listAt(4)->stream, nullptr);
  EXPECT_FALSE(core.hasList(id("missing")));
  EXPECT_EQ(core.listAt(5), nullptr);
  EXPECT_EQ(core.listAt(-1), nullptr);
}

TEST_F(MotionCommandFileTest, LabelsAndAMissingEnd) {
  MotionCommandLoaderCore core("m.json");
  core.parse(motionCommandJsonText({{"L", {{"WAIT"}, {"LABEL", "2"}, {"WAIT"}, {"LABEL", "9"}, {"NOPE"}, {"END"}}}})
                 .c_str());
  const MotionCommandList* list = core.findList(id("L"));
  ASSERT_NE(list, nullptr);
  // The unknown name ends the list; an END is added after what came before.
  EXPECT_EQ(words(list), (std::vector<std::int32_t>{14, 0, 0, 1, 2, 14, 0, 0, 1, 9, 114, 0}));
  // A label stores the stream index just behind its own words. WAIT fills 0 and 1, LABEL 2 fills 2
  // to 4, so label 2 points at 5, the next WAIT.
  EXPECT_EQ(list->labels[2], 5);
  // Labels that were not set stay 0. Label 9 keeps its words in the stream but changes none of the
  // entries checked here.
  for (int label : {0, 1, 3, 7}) EXPECT_EQ(list->labels[label], 0);
}

TEST_F(MotionCommandFileTest, BrokenFilesLeaveNoBadList) {
  // A syntax error: no list, one "[JSON]" notice.
  MotionCommandLoaderCore syntax("m.json");
  EXPECT_FALSE(syntax.parse("{\"comlist\":[{\"name\":\"A\"}],\"A\":[\"END\""));
  EXPECT_EQ(syntax.listCount(), 0);
  EXPECT_EQ(ovn::test::countErrorNotices("[JSON] m.json", true), 1);

  // Arguments running past the array's end, or past the word limit: the list
  // is dropped with one notice, the others load.
  std::string tooLong;
  // Every repeat adds an id, a count and its arguments, so 700 of them exceed kMaxListWords.
  for (int i = 0; i < 700; ++i) tooLong += "\"MSPEED\",1,2,";
  // "A" ends two arguments short of what MOTION needs, "D" ends inside ATK_START's record and "C"
  // is too long. Only "B" is whole, hence one list and three notices.
  const std::string text = "{\"comlist\":[{\"name\":\"A\"},{\"name\":\"B\"},{\"name\":\"C\"},{\"name\":\"D\"}],"
                           "\"A\":[\"MOTION\",3,true],\"B\":[\"WAIT\",\"END\"],\"C\":[" +
                           tooLong + "\"END\"],\"D\":[\"ATK_START\",1]}";
  ovn::test::clearErrorNotices();
  MotionCommandLoaderCore core("m.json");
  // The result speaks for the JSON as a whole: dropped lists do not make it false.
  EXPECT_TRUE(core.parse(text.c_str()));
  ASSERT_EQ(core.listCount(), 1);
  EXPECT_EQ(core.listAt(0)->nameId, id("B"));
  EXPECT_EQ(ovn::test::countErrorNotices("MotionCommand: m.json list ", true), 3);

  for (const std::string& broken : ovn::test::brokenMotionCommandJsonTexts()) {
    MotionCommandLoaderCore any("m.json");
    // The result is ignored on purpose, as these texts may or may not parse. What must hold is
    // that parse() returns and that no list it kept is over the limit.
    any.parse(broken.c_str());
    for (std::int32_t i = 0; i < any.listCount(); ++i) {
      EXPECT_LE(any.listAt(i)->length, MotionCommandLoaderCore::kMaxListWords);
    }
  }
}

class MotionCommandFileLoadTest : public ovn::test::LoaderFixture {};

TEST_F(MotionCommandFileLoadTest, TheLoaderParsesOnceAndFreesTheText) {
  ASSERT_TRUE(write("data/e.json", motionCommandJsonText({{"A", {{"WAIT"}, {"END"}}}})));
  // Starts as true so that the false expected below must have been written by request().
  bool wasShared = true;
  auto* core = static_cast<MotionCommandLoaderCore*>(
      ovn::Loader::getInstance()->request<MotionCommandLoaderCore>("data/e.json", true, &wasShared));
  ASSERT_NE(core, nullptr);
  EXPECT_FALSE(wasShared);
  settle();
  EXPECT_EQ(core->state(), ovn::LOAD_STATE_READY);
  // The file's text is gone once parsed, yet the list is still found: lists must not point into
  // the text.
  EXPECT_EQ(core->data(), nullptr);
  EXPECT_TRUE(core->hasList(ovn::crc32String("A")));
  core->release(true);
}

}  // namespace
}  // namespace vask
