// Rotating text lists and the outer-information labels of job types.
#include "game/rules/values/outer_info_label.h"

#include <vector>

#include "engine/core/name_id.h"
#include "game/rules/values/text_rotation_manager.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

// Checks that text groups step through their entries in a circle, and that a job type's label
// request reaches the message bus as the right codes and payload. The rotation is driven directly.
// The label requests only queue messages, so their results are read from the fixture's record
// after a delivery.
TEST(TextRotationManagerTest, NextWrapsAndCurrentNeverReadsPastTheEntries) {
  TextRotationManager rotation;
  const auto key = static_cast<std::int32_t>(ovn::crc32String("hints"));
  EXPECT_FALSE(rotation.find(key));
  EXPECT_EQ(rotation.current(key).textId, 0);  // unknown key
  rotation.addGroup("hints");
  rotation.addGroup("hints");  // a second group of the key is never addressed
  EXPECT_TRUE(rotation.find(key));
  // Must leave the position alone: had it moved to 1, the run below would start at 12 instead of
  // 11.
  rotation.next(key);  // empty: stays at 0
  EXPECT_EQ(rotation.current(key).textId, 0);
  for (std::int32_t text : {11, 12, 13}) rotation.addEntry(key, text, 0);
  std::vector<std::int32_t> shown;
  // Four reads over three entries, so the last one shows the wrap back to 11.
  for (std::int32_t i = 0; i < 4; ++i) {
    shown.push_back(rotation.current(key).textId);
    rotation.next(key);
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{11, 12, 13, 11}));
  rotation.addEntry(12345, 99, 0);  // no such group: nothing
  EXPECT_EQ(rotation.current(12345).textId, 0);
}

class OuterInfoLabelTest : public RulesTest {};

TEST_F(OuterInfoLabelTest, JobTypesBecomeLabelRequests) {
  const std::uint32_t none = ovn::crc32String("NONE");
  EXPECT_EQ(labelTextNone(), none);
  EXPECT_FALSE(isDefaultLabelText(labelTextNone()));
  std::int32_t flagged = 0;
  // Later matches overwrite earlier ones, so this finds the highest flagged job from 500 to 519;
  // jobs without a row are skipped.
  for (std::int32_t job = 500; job < 520; ++job) {
    const OuterInfoLabel* row = findOuterInfoLabel(job);
    if (row && row->labelFlag == 1) flagged = job;
  }
  EXPECT_EQ(flagged, 511);

  requestOuterInfoLabel(508, 77);
  requestOuterInfoLabel(502, 78);
  deliver();
  // Both requests send this code, but 180114 comes from job 508 alone and 180115 from 502.
  ASSERT_EQ(seen(220009).size(), 2u);
  ASSERT_EQ(seen(180114).size(), 1u);
  // Copied, because the vector seen() returns is gone after this statement.
  const appendData label = seen(180114)[0].data;
  EXPECT_EQ(label.intsA.at(0), 77);
  EXPECT_EQ(static_cast<std::uint32_t>(label.intsA.at(1)), ovn::crc32String("SYS_MES_outer_info_mimic"));
  EXPECT_EQ(static_cast<std::uint32_t>(label.intsA.at(2)), none);  // the marker, not 0
  EXPECT_EQ(label.intsB.at(1), 0);
  EXPECT_EQ(label.bools.at(0), 1);
  EXPECT_EQ(label.bools.at(1), 0);
  ASSERT_EQ(seen(180115).size(), 1u);
  EXPECT_EQ(seen(180115)[0].category, 512);
  EXPECT_EQ(seen(180115)[0].data.intsA.at(0), 78);

  requestOuterInfoLabel(511, 79);
  deliver();
  // The record keeps growing, so job 508's label stays at index 0 and this one is at 1.
  ASSERT_EQ(seen(180114).size(), 2u);
  EXPECT_EQ(seen(180114)[1].data.intsA.at(1), 0);  // the ordinary name kept
  EXPECT_EQ(seen(180114)[1].data.intsB.at(1), 1);
}

}  // namespace
}  // namespace vask::test
