// The online presets: their names from the text database after a new game
// (and none without it), a reset rule preset's settings and password, the
// dummies of preset numbers out of range, and the offsets of the presets
// and room comments in the slot record.
#include "game/save/online_presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/text/text_database_system.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

std::u16string text(PresetName& name) { return name.text(); }

// Byte distance of a field from the start of the record. Subtracting the pointers is only valid
// for a field inside that same record, so a preset's out-of-range dummy must not be passed here.
std::ptrdiff_t offsetIn(const UserSlotData& record, const void* field) {
  return static_cast<const std::uint8_t*>(field) - reinterpret_cast<const std::uint8_t*>(&record);
}

class OnlinePresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_net_install_skill_preset", .text = u"Set"},
        {.key = "SYS_COMMON_net_custom_rule_preset", .text = u"Rule"},
        {.key = "SYS_COMMON_net_active_skill_preset", .text = u"Skills"},
        {.key = "SYS_MENU_6-4_Defpreset", .text = u"Default"},
    });
    // A failed assertion in SetUp keeps the test body from running, so no test compares names
    // against a half-filled database.
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override { ovn::TextDatabaseSystem::destroyInstance(); }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  // On the heap because one record is large: the offsets tested below already pass 133,000 bytes.
  std::unique_ptr<UserSlotData> record_ = std::make_unique<UserSlotData>();
};

TEST_F(OnlinePresetsTest, ANewGameNamesThePresets) {
  UserSlotData& r = *record_;
  r.resetForNewGame();
  // The number is the index plus one, padded with a space to two places: index 0 gives " 1", index
  // 9 gives "10" with no space.
  EXPECT_EQ(text(r.installSkillPreset(0).name), u"Set 1");
  EXPECT_EQ(text(r.installSkillPreset(9).name), u"Set10");
  EXPECT_EQ(text(r.installSkillPreset(27).name), u"Set28");
  EXPECT_EQ(text(r.customRulePreset(0).name), u"Rule 1");
  EXPECT_EQ(text(r.customRulePreset(13).name), u"Rule14");
  for (std::int32_t id : {1, 16, 21, 30, 17}) {
    // Preset 0 of a character takes the default text without a number; numbering starts at index
    // 1, which reads " 2".
    EXPECT_EQ(text(r.activeSkillPreset(id, 0).name), u"Default") << id;
    EXPECT_EQ(text(r.activeSkillPreset(id, 1).name), u"Skills 2") << id;
    EXPECT_EQ(text(r.activeSkillPreset(id, 13).name), u"Skills14") << id;
  }
  for (std::int32_t n = 0; n < kCustomRulePresetCount; ++n) EXPECT_EQ(std::u16string(r.roomComment(n)), u"") << n;
  EXPECT_EQ(text(r.activeSkillPreset(1, 14).name), u"");  // the zeroed dummy
}

TEST_F(OnlinePresetsTest, LongBaseTextsAreCut) {
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "SYS_COMMON_net_install_skill_preset", .text = u"abcdefghijklmnopqrstuvwxyz01234567"},
  });
  // The instance is replaced, not added to, so the four texts from SetUp are gone and the rule
  // preset's key has no entry.
  ovn::TextDatabaseSystem::destroyInstance();
  texts_ = ovn::TextDatabaseSystem::createInstance();
  ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
  resetPresetNames(*record_);
  // The base text has 34 units and the name keeps 31, so the cut also removes the " 1" that would
  // follow.
  EXPECT_EQ(text(record_->installSkillPreset(0).name), u"abcdefghijklmnopqrstuvwxyz01234");
  // A key missing from a database that exists gives the text "DUMMY TEXT", still numbered. With no
  // database at all nothing is written, as the next test shows.
  EXPECT_EQ(text(record_->customRulePreset(0).name), u"DUMMY TEXT 1");
}

TEST_F(OnlinePresetsTest, WithoutATextDatabaseTheNamesStay) {
  ovn::TextDatabaseSystem::destroyInstance();
  texts_ = nullptr;
  record_->resetForNewGame();
  EXPECT_EQ(text(record_->installSkillPreset(0).name), u"");
  EXPECT_EQ(text(record_->activeSkillPreset(3, 0).name), u"");
}

TEST_F(OnlinePresetsTest, AResetRulePresetIsAnOpenRoomWithAFullWidthPassword) {
  CustomRulePreset preset;
  // Values that differ from the reset ones come first, so the checks below prove that reset()
  // writes them.
  preset.setSetting(1, CustomRulePreset::kRoomPassword);
  preset.setSetting(2, 5);
  preset.name.write(u"kept?");
  preset.reset();
  EXPECT_EQ(preset.setting(0), 0);
  EXPECT_EQ(preset.setting(1), CustomRulePreset::kRoomOpen);
  EXPECT_EQ(preset.setting(2), 1);
  EXPECT_EQ(preset.setting(3), 1);
  EXPECT_EQ(preset.setting(4), 0);
  EXPECT_EQ(text(preset.name), u"");
  const std::u16string password = preset.password();
  ASSERT_EQ(password.size(), 4u);
  // U+FF10 to U+FF19 are the full-width digits 0 to 9. The digits are random, so only their range
  // can be checked.
  for (char16_t unit : password) EXPECT_TRUE(unit >= 0xFF10 && unit <= 0xFF19);
  // A password without a terminator in its field reads empty.
  for (char16_t& unit : preset.passwordUnits) unit = u'7';
  EXPECT_EQ(std::u16string(preset.password()), u"");

  // No reset() here: the constructor alone must give eight open slots with id -1 and value 0.
  InstallSkillPreset install;
  EXPECT_EQ(install.loadout.openSlots, 8);
  EXPECT_EQ(install.loadout.idAt(0), -1);
  EXPECT_EQ(install.loadout.valueAt(7), 0);
}

TEST_F(OnlinePresetsTest, NumbersOutOfRangeShareOneDummy) {
  UserSlotData& r = *record_;
  // A copy taken before the calls, compared at the end to show that writing through a dummy leaves
  // the record's own bytes alone.
  auto before = std::make_unique<UserSlotData>(r);
  CustomRulePreset& dummy = r.customRulePreset(14);
  EXPECT_EQ(&dummy, &r.customRulePreset(-1));
  EXPECT_EQ(dummy.setting(1), 0);
  EXPECT_EQ(dummy.setting(2), 1);
  EXPECT_EQ(dummy.setting(3), 1);
  EXPECT_EQ(std::u16string(dummy.password()).size(), 4u);
  // The text written through 14 is read back through -1, so asking for the dummy again does not
  // reset it.
  r.customRulePreset(14).name.write(u"Stray");
  EXPECT_EQ(text(r.customRulePreset(-1).name), u"Stray");
  EXPECT_EQ(&r.installSkillPreset(28), &r.installSkillPreset(-1));
  EXPECT_EQ(r.installSkillPreset(28).loadout.openSlots, 8);
  EXPECT_EQ(r.installSkillPreset(28).loadout.idAt(3), -1);
  EXPECT_EQ(std::memcmp(&r, before.get(), UserSlotData::kRecordSize), 0);
}

TEST_F(OnlinePresetsTest, PresetsSitAtTheirOffsets) {
  const UserSlotData& r = *record_;
  // The blocks adjoin: 14 rule presets of 124 bytes from 56496 end at 58232, where the install
  // presets begin. A change of size in one would move what follows it in the saved bytes.
  EXPECT_EQ(offsetIn(r, &r.customRulePreset(13)), 56496 + 124 * 13);
  EXPECT_EQ(offsetIn(r, &r.installSkillPreset(27)), 58232 + 132 * 27);
  EXPECT_EQ(offsetIn(r, r.roomComment(13)), 130408 + 128 * 13);
  // Id 21 lies in the block at place 16, not 21: blocks are 2060 bytes long, with the skill
  // presets 836 bytes in.
  EXPECT_EQ(offsetIn(r, &r.activeSkillPreset(21, 13)), 16 * 2060 + 836 + 80 * 13);
  // Id 17 is apart from the others, right after the room comments: 130408 + 14 * 128 = 132200.
  EXPECT_EQ(offsetIn(r, &r.activeSkillPreset(17, 0)), 132200 + 836);
}

}  // namespace
}  // namespace vask
