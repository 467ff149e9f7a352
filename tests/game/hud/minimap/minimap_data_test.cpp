// The minimap's icon rows: the depth of a kind index and of a pair, list
// priorities, the first of two equal identifiers, a second parse, both file
// layouts and a file that is missing or damaged.

#include "game/hud/minimap/minimap_data.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test {
namespace {

using ovn::test::MinimapIconRow;

class MinimapDataTest : public ::testing::Test {
protected:
  // The file written in version, loaded and parsed.
  void loadRows(std::int8_t version, const std::vector<MinimapIconRow>& rows, MinimapData*& out) {
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(version, rows));
    out = new MinimapData();
    ASSERT_GE(loader_.pollUntilLoaded([&] { return out->isLoading(); }), 0);
    out->parse();
  }

  MinimapLoaderFixture loader_;
};

TEST_F(MinimapDataTest, MissingOrDamagedFileGivesDepthZeroAndALoadError) {
  MinimapData data;
  ASSERT_GE(loader_.pollUntilLoaded([&] { return data.isLoading(); }), 0);
  data.parse();
  EXPECT_TRUE(ovn::test::hasErrorNotice(std::string("LoadError: ") + MinimapData::kPath));
  EXPECT_EQ(data.getRowCount(), 0u);
  for (std::int32_t kind = -1; kind <= MinimapData::kKindCount; ++kind) EXPECT_EQ(data.getIconDepth(kind), 0.0f);
  EXPECT_EQ(data.getListPriority(3, 11), 0);
  EXPECT_FALSE(data.isListed(3, 11));

  // A file cut short is refused whole by the loader.
  std::vector<std::uint8_t> bytes = ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows());
  bytes.resize(bytes.size() / 2);
  loader_.addFile(MinimapData::kPath, bytes);
  MinimapData cut;
  ASSERT_GE(loader_.pollUntilLoaded([&] { return cut.isLoading(); }), 0);
  cut.parse();
  EXPECT_EQ(cut.getRowCount(), 0u);
}

TEST_F(MinimapDataTest, DepthsAndPrioritiesInBothLayouts) {
  for (const std::int8_t version : {std::int8_t{9}, std::int8_t{10}}) {
    SCOPED_TRACE(version);
    MinimapData* data = nullptr;
    // Kind 20 (the talk balloon) at drawPri 10, kind 23 at 0; the item
    // folder twice, the first row winning; kind 5 has no row.
    loadRows(version,
             {{"ICON_TALK_BALLOON", 10.0f, 3, "BALLOON"},
              {"ICON_JAMMING", 0.0f, -1, "JAM"},
              {"ICON_GADGT_ITEM_FOLDER", 2.5f, 7, "FOLDER"},
              {"ICON_GADGT_ITEM_FOLDER", 99.0f, 8, "FOLDER2"},
              {"", 4.0f, 9, ""}},
             data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getRowCount(), 5u);
    EXPECT_EQ(data->getIconDepth(20), -5010.0f);
    EXPECT_EQ(data->getIconDepth(23), -5000.0f);
    EXPECT_EQ(data->getIconDepth(10), -5002.5f);
    EXPECT_EQ(data->getIconDepth(5), 0.0f);
    EXPECT_EQ(data->getIconDepth(27), 0.0f);

    // (3, 9) and (3, 11) both name the item folder.
    EXPECT_EQ(MinimapData::getIdentifierIdByPair(3, 11), ovn::crc32String("ICON_GADGT_ITEM_FOLDER"));
    EXPECT_EQ(MinimapData::getIdentifierIdByPair(3, 9), ovn::crc32String("ICON_GADGT_ITEM_FOLDER"));
    EXPECT_EQ(MinimapData::getIdentifierIdByPair(4, 0), 0u);
    EXPECT_EQ(data->getListPriority(3, 11), 7);
    EXPECT_TRUE(data->isListed(3, 11));
    EXPECT_EQ(data->getListPriority(9, 0), -1);
    EXPECT_FALSE(data->isListed(9, 0));
    // A pair without an entry finds no row, not the row of the empty
    // identifier (whose name id is 0 as well).
    EXPECT_EQ(data->getListPriority(8, 0), 0);
    EXPECT_FALSE(data->isListed(8, 0));
    EXPECT_EQ(data->findRow(0).listPri, 0);

    const MinimapIconDataRow& folder = data->findRow(ovn::crc32String("ICON_GADGT_ITEM_FOLDER"));
    EXPECT_STREQ(folder.identifier.c_str(), "ICON_GADGT_ITEM_FOLDER");
    EXPECT_EQ(folder.nameCrc, ovn::crc32String("FOLDER"));
    EXPECT_EQ(data->getIconDepthById(ovn::crc32String("ICON_JAMMING")), -5000.0f);
    EXPECT_EQ(data->findRow(ovn::crc32String("ICON_SECTOR")).identifierId, 0u);

    // A second parse replaces the rows.
    data->parse();
    EXPECT_EQ(data->getRowCount(), 5u);
    delete data;
  }
}

TEST_F(MinimapDataTest, SampleRowsCoverEveryKind) {
  MinimapData* data = nullptr;
  loadRows(9, ovn::test::sampleMinimapRows(), data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getRowCount(), 27u);
  for (std::int32_t kind = 0; kind < MinimapData::kKindCount; ++kind) {
    EXPECT_EQ(data->getIconDepth(kind), -static_cast<float>(kind) - 5000.0f) << kind;
  }
  EXPECT_FALSE(data->isListed(0, 0));
  EXPECT_TRUE(data->isListed(12, 0));
  delete data;
}

}  // namespace
}  // namespace vask::test
