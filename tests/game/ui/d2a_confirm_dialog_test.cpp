// The confirm dialog's rows: a room's rule record over option page 77
// (items 37 to 42, their titles and choices), with the caption row and
// item 40's extra text only for choice 2 of item 39, the highlights, and a
// peer's choice outside its item's list shown as an empty text.
#include "game/ui/d2a_confirm_dialog.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/ui/dialog_services.h"

namespace vask {
namespace {

// Two choices an item; item 41 is missing from the page.
constexpr std::uint32_t kChoices[2] = {0x500, 0x501};

std::int32_t rulePage(std::int32_t page, DialogOptionItem* out, std::int32_t capacity) {
  if (page != D2aConfirmDialog::kRulePage) return 0;
  std::int32_t n = 0;
  for (const std::int32_t item : {36, 37, 38, 39, 40, 42}) {
    if (n == capacity) break;
    out[n++] = DialogOptionItem{0x900u + static_cast<std::uint32_t>(item), item, kChoices, 2};
  }
  return n;
}

class ConfirmDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    services_.optionPageItems = &rulePage;
    setDialogServices(&services_);
    ovn::TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    setDialogServices(nullptr);
  }
  DialogServices services_;
  D2aConfirmDialog dialog_{nullptr, 12};
};

TEST_F(ConfirmDialogTest, ARuleRecordGivesOneRowAnItemWithTheCaptionFirst) {
  RoomRuleRecord record;
  record.ruleName = u"Friendly";
  record.choice38 = 1;
  record.choice39 = 0;
  record.extraText = u"only st201";
  struct Row {
    std::uint32_t titleId;
    bool empty;
    std::uint8_t highlight;
  };
  struct Case {
    std::int32_t choice39;
    const char16_t* caption;
    std::vector<Row> rows;
  };
  const std::uint32_t caption = ovn::crc32String(D2aConfirmDialog::kCaptionTitleKey);
  const Case cases[] = {
      // Not 2: no item 40; 39 is highlighted (item 41 is not on the page).
      {0, u"Room 7", {{caption, false, 0}, {0x925, false, 1}, {0x926, false, 0}, {0x927, false, 1}, {0x92A, false, 1}}},
      {0, nullptr, {{0x925, false, 1}, {0x926, false, 0}, {0x927, false, 1}, {0x92A, false, 1}}},
      // 2 is outside the two choices: an empty text; item 40 shows the extra text.
      {2, nullptr, {{0x925, false, 1}, {0x926, false, 0}, {0x927, true, 0}, {0x928, false, 1}, {0x92A, false, 1}}},
  };
  for (const Case& c : cases) {
    record.choice39 = c.choice39;
    dialog_.setRuleRecord(record, c.caption);
    ASSERT_EQ(dialog_.rows().count(), c.rows.size()) << c.choice39;
    for (std::uint32_t i = 0; i < c.rows.size(); ++i) {
      const ConfirmRow& row = dialog_.rows()[i];
      EXPECT_EQ(row.titleId, c.rows[i].titleId) << i;
      EXPECT_EQ(row.text.empty(), c.rows[i].empty) << i;
      EXPECT_EQ(row.highlight, c.rows[i].highlight) << i;
    }
  }
  dialog_.setRuleRecord(record, u"Room 7");
  EXPECT_TRUE(dialog_.rows()[0].text.equals(u"Room 7"));
  EXPECT_TRUE(dialog_.rows()[1].text.equals(u"Friendly"));
  EXPECT_TRUE(dialog_.rows()[4].text.equals(u"only st201"));
}

TEST_F(ConfirmDialogTest, APeersChoiceOutsideTheListAndNullTextsShowEmpty) {
  RoomRuleRecord record;  // null texts
  for (const std::int32_t choice : {-1, 2, 0x7FFFFFFF, INT32_MIN}) {
    record.choice38 = choice;
    record.choice42 = choice;
    dialog_.setRuleRecord(record, nullptr);
    ASSERT_EQ(dialog_.rows().count(), 4u);
    for (const ConfirmRow& row : dialog_.rows()) {
      if (row.titleId != 0x927) {
        EXPECT_TRUE(row.text.empty()) << std::hex << row.titleId << " " << choice;
      }
    }
  }
  // Without the text database the choices are empty too, and without the
  // option table there are no rows but the caption.
  ovn::TextDatabaseSystem::destroyInstance();
  record.choice38 = 0;
  dialog_.setRuleRecord(record, nullptr);
  EXPECT_TRUE(dialog_.rows()[1].text.empty());
  ovn::TextDatabaseSystem::createInstance();
  setDialogServices(nullptr);
  dialog_.setRuleRecord(record, u"c");
  EXPECT_EQ(dialog_.rows().count(), 1u);
}

TEST_F(ConfirmDialogTest, SetRowsCopiesAndDropsTheRest) {
  ConfirmRow rows[3];
  for (std::uint32_t i = 0; i < 3; ++i) {
    rows[i].titleId = i + 1;
    rows[i].text.assignCStr(u"v");
    rows[i].highlight = static_cast<std::uint8_t>(i & 1);
  }
  dialog_.setRows(rows, 3);
  ASSERT_EQ(dialog_.rows().count(), 3u);
  rows[0].text.assignCStr(u"changed");
  EXPECT_TRUE(dialog_.rows()[0].text.equals(u"v"));
  EXPECT_EQ(dialog_.rows()[1].highlight, 1);
  dialog_.setRows(rows, 1);
  EXPECT_EQ(dialog_.rows().count(), 1u);
  dialog_.setRows(nullptr, 5);
  EXPECT_EQ(dialog_.rows().count(), 0u);
}

}  // namespace
}  // namespace vask
