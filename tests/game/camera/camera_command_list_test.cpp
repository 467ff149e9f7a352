// Camera command lists: the "comlist" document, compiling tokens into words
// (thousandths, flags, node names, integers), where compiling stops, and the
// lookups; the controller's poll-and-parse step over the real loader.

#include "game/camera/camera_command_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/support/camera_command_list_writer.h"

namespace vask::test {
namespace {

using ovn::test::CameraProgramSpec;
using ovn::test::quoted;
using ovn::test::writeCameraCommandList;

// Parses text into list; the document goes with the call.
bool parse(CameraCommandList& list, const std::string& text) {
  ovn::JsonDocument document;
  document.parse(text.c_str());
  return parseCommandList(list, document.root());
}

// The compiled words of one program of tokens.
std::vector<std::int32_t> compile(const std::vector<std::string>& tokens) {
  CameraCommandList list;
  // The tokens go into the document as raw JSON text, so a test picks the type by its spelling: 1
  // is a number, true a flag, and only quoted("1") is a string.
  EXPECT_TRUE(parse(list, writeCameraCommandList({{"c", "P", tokens}})));
  // The entry is read through an index below, so a failed parse must leave here. ASSERT_EQ can't
  // be used for that in a function that returns a value.
  if (list.entries.count() != 1) {
    ADD_FAILURE() << "no entry";
    return {};
  }
  const CameraCommand& command = *list.entries[0];
  // The words are copied because the list, and the entry with it, ends with this call.
  return std::vector<std::int32_t>(command.program, command.program + command.length);
}

TEST(CameraCommandList, DocumentsWithoutAListAddNothing) {
  CameraCommandList list;
  EXPECT_FALSE(parse(list, R"({"P": ["END"]})"));
  EXPECT_FALSE(parse(list, R"(["comlist"])"));
  EXPECT_FALSE(parseCommandList(list, nullptr));
  // The result tells whether a "comlist" member was found, not whether anything was added: a
  // member that is no array still gives true and leaves the list empty.
  EXPECT_TRUE(parse(list, R"({"comlist": 5})"));
  EXPECT_EQ(list.entries.count(), 0u);
}

TEST(CameraCommandList, EntriesWithoutAProgramAreSkippedAndOddTextsReadEmpty) {
  CameraProgramSpec missing{"gone", "NONE", {quoted("END")}, true};
  CameraCommandList list;
  ASSERT_TRUE(parse(list, writeCameraCommandList({missing, {"kept", "P", {quoted("END")}}})));
  ASSERT_EQ(list.entries.count(), 1u);
  EXPECT_STREQ(list.entries[0]->comment, "kept");

  CameraCommandList odd;
  // Four elements give four entries. The bare 7 isn't skipped: it reads as an entry with empty
  // comment and name, and so takes the program under the root member "", just as the nameless last
  // element does.
  ASSERT_TRUE(parse(odd, R"({"comlist": [{"comment": 3, "name": "Q"}, {"name": "Q"}, 7, {"comment": "x"}],
                            "Q": ["END"], "": ["FOV", 1]})"));
  ASSERT_EQ(odd.entries.count(), 4u);
  EXPECT_STREQ(odd.entries[0]->comment, "");
  EXPECT_STREQ(odd.entries[1]->comment, "");
  // An entry without a name finds the root member "" (here a program).
  EXPECT_STREQ(odd.entries[2]->name, "");
  // FOV and its one argument.
  EXPECT_EQ(odd.entries[3]->length, 2u);
}

TEST(CameraCommandList, CompilesTokensIntoWords) {
  struct Case {
    std::vector<std::string> tokens;
    std::vector<std::int32_t> words;
  };
  // Program words are signed 32-bit, so the unsigned hash is cast before it is compared.
  const std::int32_t spine = static_cast<std::int32_t>(ovn::crc32String("Spine0"));
  // What TARGET_NODE stores when its argument is no string.
  const std::int32_t empty = static_cast<std::int32_t>(ovn::crc32String(""));
  // Each command compiles to its keyword's index followed by its argument words. Reals become
  // thousandths with the rest cut off toward zero: -1.2345 gives -1234 and 2.0009 gives 2000. A
  // flag is 1 only for a literal true, so the number 1 gives 0, and an integer argument written as
  // 1.5 gives 0 too. The upper limit applies after scaling: 2147483 still fits as 2147483000,
  // while -2147484 would be -2147484000 and turns into INT_MIN.
  const Case cases[] = {
      {{quoted("FOV"), "30", quoted("PLAY"), "0.5", quoted("END")}, {0, 30000, 24, 500, 51}},
      {{quoted("LENGTH"), "0.5", quoted("LENGTH"), "-1.2345", quoted("LENGTH"), "2.0009"},
       {1, 500, 1, -1234, 1, 2000}},
      // Reals are scaled in single precision, as read.
      {{quoted("LENGTH"), "0.7", quoted("LENGTH"), "0.001"}, {1, 700, 1, 1}},
      {{quoted("EXITBLEND"), "true", "0.25"}, {27, 1, 250}},
      {{quoted("EXITBLEND"), "1", "0.25"}, {27, 0, 250}},
      {{quoted("TARGET_NODE"), quoted("Spine0")}, {35, spine}},
      {{quoted("TARGET_NODE"), "4"}, {35, empty}},
      {{quoted("END")}, {51}},
      {{quoted("ZROT_TYPE"), "1", quoted("ZROT_TYPE"), "1.5"}, {50, 1, 50, 0}},
      {{quoted("TAROFS"), "1", "-2", "3"}, {2, 1000, -2000, 3000}},
      {{quoted("START_COLLISION_CHECK"), "1", "2", "3", "4", "5", "6", "-1"},
       {49, 1000, 2000, 3000, 4000, 5000, 6000, -1000}},
      {{quoted("FREEZE"), "true", quoted("POSITION_FREEZE"), quoted("x")}, {39, 1, 38, 0}},
      // A number argument that is no number reads as 0.
      {{quoted("PLAY"), quoted("1")}, {24, 0}},
      // Outside the 32-bit range: the lowest word, integers and reals alike.
      {{quoted("LENGTH"), "2147483", quoted("LENGTH"), "-2147484", quoted("LENGTH"), "1e12",
        quoted("LENGTH"), "-3e9", quoted("ZROT_TYPE"), "5000000000"},
       {1, 2147483000, 1, INT_MIN, 1, INT_MIN, 1, INT_MIN, 50, INT_MIN}},
      // Compiling stops at an unknown or non-string keyword...
      {{quoted("FOV"), "1", quoted("fov"), "2", quoted("END")}, {0, 1000}},
      {{quoted("FOV"), "1", "24", quoted("END")}, {0, 1000}},
      // ... and at a command whose arguments run past the array.
      {{quoted("FOV"), "1", quoted("TAROFS"), "1", "2"}, {0, 1000}},
      {{quoted("START_COLLISION_CHECK"), "1"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the joined tokens tell which one failed.
    std::string shown;
    for (const std::string& token : c.tokens) shown += token + " ";
    EXPECT_EQ(compile(c.tokens), c.words) << shown;
  }
}

TEST(CameraCommandList, StoppedProgramsAreStillAdded) {
  CameraCommandList list;
  // NOPE ends compiling after FOV's two words and the END behind it is never reached. A stopped
  // program therefore has no closing END word, and length is what bounds it.
  ASSERT_TRUE(parse(list, writeCameraCommandList({{"c", "P", {quoted("FOV"), "1", quoted("NOPE"), quoted("END")}}})));
  ASSERT_EQ(list.entries.count(), 1u);
  EXPECT_EQ(list.entries[0]->length, 2u);
  ASSERT_NE(findCommandProgram(list, "P"), nullptr);
}

TEST(CameraCommandList, LookupsFindTheFirstOfTwoEntries) {
  CameraCommandList list;
  ASSERT_TRUE(parse(list, writeCameraCommandList({{"first", "P", {quoted("PLAY"), "1", quoted("END")}},
                                                   {"second", "P", {quoted("PLAY"), "1", quoted("END")}},
                                                   {"other", "Q", {quoted("END")}}})));
  ASSERT_EQ(list.entries.count(), 3u);
  const std::uint32_t id = ovn::crc32String("P");
  // Compared as pointers: the lookups hand out the list's own entry and words, not copies. With
  // two entries named P, the earlier one wins, though the second keeps its own compiled program.
  EXPECT_EQ(findCommand(list, id), list.entries[0]);
  EXPECT_EQ(list.entries[1]->nameId, id);
  EXPECT_EQ(list.entries[1]->length, 3u);
  EXPECT_EQ(findCommandProgramById(list, id), list.entries[0]->program);
  EXPECT_EQ(findCommandProgram(list, "Q"), list.entries[2]->program);
  EXPECT_STREQ(findCommandComment(list, id), "first");
  EXPECT_EQ(findCommand(list, ovn::crc32String("R")), nullptr);
  EXPECT_EQ(findCommandProgram(list, nullptr), nullptr);
  // An id that matches no entry gives null, which differs from the empty string of an entry that
  // has no comment.
  EXPECT_EQ(findCommandComment(list, 0), nullptr);

  clearCommandList(list);
  EXPECT_EQ(list.entries.count(), 0u);
  EXPECT_EQ(findCommand(list, id), nullptr);
}

TEST(CameraCommandList, KeywordsAndTextLimits) {
  // The index returned is the same number that opens the command in a compiled program. Matching
  // is case-sensitive.
  EXPECT_EQ(findCommandKeyword("FOV"), 0);
  EXPECT_EQ(findCommandKeyword("START_COLLISION_CHECK"), 49);
  EXPECT_EQ(findCommandKeyword("END"), 51);
  EXPECT_EQ(findCommandKeyword("end"), -1);
  EXPECT_EQ(findCommandKeyword(""), -1);
  // The count includes the keyword's own word: one plus seven arguments. Numbers outside the
  // keyword range, such as 52 and -1, count 0.
  EXPECT_EQ(cameraCommandWordCount(kComStartCollisionCheck), 8);
  EXPECT_EQ(cameraCommandWordCount(52), 0);
  EXPECT_EQ(cameraCommandWordCount(-1), 0);

  const std::string longName(300, 'N');
  CameraCommandList list;
  // A null comment is stored as an empty string, and a program of no words is accepted.
  addCommand(list, nullptr, longName.c_str(), nullptr, 0);
  // Without a name nothing is added, so the count below stays at one.
  addCommand(list, "no name", nullptr, nullptr, 0);
  ASSERT_EQ(list.entries.count(), 1u);
  EXPECT_EQ(std::string(list.entries[0]->name), longName.substr(0, 254));
  EXPECT_STREQ(list.entries[0]->comment, "");
  // The id is hashed from the 254 characters kept, not from the 300 given.
  EXPECT_EQ(list.entries[0]->nameId, ovn::crc32String(longName.substr(0, 254).c_str()));
}

class CommandListLoad : public CameraFixture {};

TEST_F(CommandListLoad, TheControllerParsesTheLoadedListOnce) {
  // The bytes end with the text; no terminating zero is added to the file.
  addFile("comlist.json", [] {
    const std::string text = writeCameraCommandList(ovn::test::sampleCameraPrograms());
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }());
  CameraController& controller = start();
  // Without a request there is nothing to parse.
  EXPECT_FALSE(controller.loadCommandList());
  EXPECT_EQ(controller.commandList().entries.count(), 0u);

  controller.commandListHandle().load("comlist.json");
  // True means the load is still pending, so the caller has to poll again.
  EXPECT_TRUE(controller.loadCommandList());
  settle();
  // False covers both "nothing requested" and "finished", so it doesn't tell by itself that a list
  // is there. By now the entries are in place and the handle has let go of the file, which leaves
  // the next call nothing to parse.
  EXPECT_FALSE(controller.loadCommandList());
  EXPECT_EQ(controller.commandListHandle().core(), nullptr);
  ASSERT_EQ(controller.commandList().entries.count(), 2u);
  EXPECT_FALSE(controller.loadCommandList());
  EXPECT_EQ(controller.commandList().entries.count(), 2u);
  const CameraCommand* rail = controller.findCommand(ovn::crc32String("RAIL"));
  ASSERT_NE(rail, nullptr);
  // A program compiled to its end has END as its last word, at length - 1.
  EXPECT_EQ(rail->program[rail->length - 1], kComEnd);
}

}  // namespace
}  // namespace vask::test
