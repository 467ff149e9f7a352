/*
 * Checks how the event configuration lists find rows by key, fill in defaults and cope with absent
 * tables, columns and files. Each test puts table bytes into memory files under the lists' folder,
 * then polls a list and runs the loader in turn until the list settles. The loader and the memory
 * files are global state, created or cleared around each test, so a file has to be added before
 * the load that reads it.
 */
#include "game/event/service/event_config_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

class EventConfigTest : public ::testing::Test {
protected:
  void SetUp() override { ovn::Loader::create(); }
  void TearDown() override {
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  void addFile(const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = std::string(EventConfigFile::kFolder) + "/" + name;
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  // True only if the list ends in its read state. While poll() returns true the list is still
  // waiting, so the loader is run until it is idle, at most 10000 passes, before the next poll. A
  // list that never settles gives false after 1000 frames and does not hang the test.
  bool load(EventConfigFile& list) {
    list.requestLoad();
    for (int frame = 0; frame < 1000; ++frame) {
      if (!list.poll()) return list.loadState() == EventConfigFile::kRead;
      ovn::Loader* loader = ovn::Loader::getInstance();
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    return false;
  }
};

TEST_F(EventConfigTest, CharacterRowsKeepTheirDefaultsForEmptyCellsAndTheFirstRowWins) {
  ovn::test::EventCharacterRow plain;
  plain.charaId = 7;
  plain.modelPattern = 1;
  plain.walkStep = 0.5f;
  plain.walkMotionCommand = "WALK";
  ovn::test::EventCharacterRow aimed = plain;
  aimed.headNodeName = "Neck";
  aimed.cameraPosition[1] = 2.0f;
  aimed.cameraFov = 45.0f;
  ovn::test::EventCharacterRow later = aimed;  // the same three keys
  later.walkStep = 9.0f;
  // Changed after later was copied, so aimed alone moves to the keys 7, 1, 2, while later keeps 7,
  // 1, 0 and collides with plain.
  aimed.configPattern = 2;
  {
    // Without the head and field-of-view columns: their defaults.
    addFile(EventConfigCharacterList::kFileName, ovn::test::eventCharacterConfigFile({plain}));
    EventConfigCharacterList list;
    ASSERT_TRUE(load(list));
    const EventConfigCharacter* row = list.find(7, 1, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->headNodeName, ovn::crc32String("Head"));
    EXPECT_FLOAT_EQ(row->resultCameraFov, -1.0f);
    // The table added next has the same file name, so the one-row table is removed first.
    platform::file::clearMemoryFiles();
  }
  addFile(EventConfigCharacterList::kFileName, ovn::test::eventCharacterConfigFile({plain, aimed, later}));
  EventConfigCharacterList list;
  ASSERT_TRUE(load(list));
  // The row with repeated keys is still counted: three rows, but only two distinct keys.
  ASSERT_EQ(list.count(), 3u);
  const EventConfigCharacter* first = list.find(7, 1, 0);
  ASSERT_NE(first, nullptr);
  // Row 0 with a step of 0.5, and not later's 9.0, shows that the earlier of two equal keys is
  // found.
  EXPECT_EQ(first->row, 0);
  EXPECT_FLOAT_EQ(first->walkStep, 0.5f);
  EXPECT_STREQ(first->walkMotionCommand.c_str(), "WALK");
  EXPECT_EQ(first->headNodeName, ovn::crc32String("Head"));  // an empty cell
  EXPECT_FLOAT_EQ(first->resultCameraFov, 0.0f);             // an empty cell of a present column
  const EventConfigCharacter* second = list.find(7, 1, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->headNodeName, ovn::crc32String("Neck"));
  EXPECT_FLOAT_EQ(second->resultCameraPosition[1], 2.0f);
  EXPECT_FLOAT_EQ(second->resultCameraFov, 45.0f);
  EXPECT_EQ(list.find(7, 2, 0), nullptr);
}

TEST_F(EventConfigTest, ReplaceTextsSkipAndDrawAmongTheirCandidates) {
  addFile(EventConfigReplaceTextIdList::kFileName,
          ovn::test::replaceTextConfigFile({{"st201", "TXT_A", "SKIP"},
                                            {"st201", "TXT_B", "TXT_B1"},
                                            {"st201", "TXT_B", "TXT_B2"},
                                            {"st202", "TXT_C", "TXT_C1"}}));
  EventConfigReplaceTextIdList list;
  ASSERT_TRUE(load(list));
  const std::uint32_t stage = ovn::crc32String("st201");
  // Starts at a value neither call should leave, so the 1 and the 0 below show that the flags are
  // overwritten and not merged.
  std::uint32_t flags = 7;
  EXPECT_EQ(list.pickReplaceText(stage, ovn::crc32String("TXT_A"), flags), nullptr);
  EXPECT_EQ(flags, 1u);
  EXPECT_STREQ(list.pickReplaceText(ovn::crc32String("st202"), ovn::crc32String("TXT_C"), flags), "TXT_C1");
  EXPECT_EQ(flags, 0u);
  // TXT_C is listed for st202 only; the stage is part of the key, so st201 finds nothing.
  EXPECT_EQ(list.pickReplaceText(stage, ovn::crc32String("TXT_C"), flags), nullptr);
  std::set<std::string> seen;
  // With an even draw, 64 tries miss one of the two candidates with a chance of 2 in 2^64. Each
  // draw must return a text, since a std::string cannot be built from null.
  for (int i = 0; i < 64; ++i) seen.insert(list.pickReplaceText(stage, ovn::crc32String("TXT_B"), flags));
  EXPECT_EQ(seen, (std::set<std::string>{"TXT_B1", "TXT_B2"}));
}

TEST_F(EventConfigTest, MissingTablesAndFilesGiveNoRowsAndRecordRowsKeepTheirDefaults) {
  // Layout 10 has no column names: its rows are counted and keep defaults.
  addFile(EventConfigCharacterList::kFileName,
          ovn::test::writeKeyedRecordFile(10, {{"CHARA_INITIAL_EVENT", {4}, {{ovn::test::KeyedField::number(3)},
                                                                             {ovn::test::KeyedField::number(4)}}}})
              .bytes);
  // A readable file without the list's own table still counts as a successful load, with zero
  // rows.
  addFile(EventConfigReplaceTextIdList::kFileName,
          ovn::test::writeKeyedCellFile(9, {{"OTHER_TABLE", {"stageId"}, {"row0"}, {}}}).bytes);
  EventConfigCharacterList characters;
  ASSERT_TRUE(load(characters));
  ASSERT_EQ(characters.count(), 2u);
  // Found under the default keys -1, 0 and 0, although the records hold the numbers 3 and 4.
  const EventConfigCharacter* row = characters.find(-1, 0, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->headNodeName, ovn::crc32String("Head"));
  EventConfigReplaceTextIdList texts;
  ASSERT_TRUE(load(texts));
  EXPECT_EQ(texts.count(), 0u);
  Event3dConfigList models;  // no file at all
  // The result is left unchecked; what matters is that the list stays empty and lookups give null.
  load(models);
  EXPECT_EQ(models.count(), 0u);
  EXPECT_EQ(models.findByModelFile("any.mdl"), nullptr);
}

}  // namespace
}  // namespace vask
