#pragma once
// RoomSetupData: the player's working copy, during online play, of what the
// save data holds for the online menus: the selected hero, a setup entry per
// playable character (experience, bond level, online costume, loadout,
// playable flag, online counts and battle value, the fourteen active-skill
// presets and the selected presets), the fourteen custom-rule presets, the
// 28 install-skill presets, the three possessions counters, the two selected
// titles and the 700 title entries, money and the online totals, and online
// play's install inventory and dresses with the selected dress. The room sequence fills it when the save data is applied,
// the online pages edit it, and it is written back when the game saves; the
// own member record the session manager sends is built from it.
//
// Filling departs from the save data in two ways: a selected hero the
// command list lacks (or hero 30 while it is not playable) becomes hero 1,
// a selected title of a hero the command list lacks becomes -1, and every
// title that needs no condition counts as owned, dated today when the save
// data lacks it (the next save stores it), and every hero's first
// active-skill preset holds the hero's default skills (its level-1 skills of
// the hero table, 0 where it has none), whatever the record keeps there; and
// the install inventory and dresses are every install skill (at its maximum
// level) and dress the item database keeps out of the offline lists, owned
// or not: an install skill copy's added flag and a dress's made flag clear.
//
// Indices and ids are bounded: an unknown character reads the default entry,
// a preset outside the lists the default preset (rule values 0, 0, 1, 1;
// loadout one open slot and eight (-1, 0); no skills), a title outside 0 to 699 is
// not owned and writes nowhere.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/menu_user_data_cache.h"
#include "game/save/unlock_flag.h"
#include "game/save/user_values.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"

namespace vask {
struct RoomRuleRecord;
}

namespace vask {

class UserSlotData;
struct MemberRecord;
struct UserOptions;

struct ActiveSkillPresetEntry {
  std::vector<std::int32_t> skills;
  std::u16string name;
};

struct InstallSkillPresetEntry {
  SkillLoadout loadout;
  std::u16string name;
};

// A costume the hero may wear online: its id and its flag (unlocked and
// seen once listed).
struct CostumeSetupEntry {
  std::int32_t costumeId = 0;
  UnlockFlag flag;
};

struct HeroSetupEntry {
  std::int32_t charaId = -1;
  std::int32_t experience = 0;
  std::int32_t bondLevel = 1;
  std::int32_t onlineCounter = 0;
  std::int32_t onlineCostume = 0;
  SkillLoadout loadout;
  bool playable = false;
  std::int32_t uses = 0;
  std::int32_t wins = 0;
  std::int32_t losses = 0;
  // Low 32 bits of the character's ranking points in the online record.
  std::int32_t battleValue = 0;
  std::int32_t activePreset = 0;
  std::int32_t installPreset = 0;
  std::vector<CostumeSetupEntry> costumes;
  std::vector<ActiveSkillPresetEntry> activePresets;
};

struct RulePresetEntry {
  static constexpr std::int32_t kValues = 4;
  std::u16string name;
  std::u16string comment;
  // Value 0, the room kind (0 open, 1 friends only, 2 password), the hero
  // duplication rule, the time-limit index.
  std::int32_t values[kValues] = {0, 0, 1, 1};
  std::u16string password;
};

// A preset as the rule lists show it, in the rows of the rule editor's
// items: the first row its comment (what others see beside the room), then
// the battle, room kind, duplication and time-limit values and the
// password. The preset's name is no row (the lists' captions show it). The
// texts point into preset, which outlives the record.
RoomRuleRecord roomRuleRecordOf(const RulePresetEntry& preset);

class RoomSetupData {
public:
  static constexpr std::int32_t kTitles = 700;
  static constexpr std::int32_t kRulePresets = 14;
  static constexpr std::int32_t kTotals = 3;
  static constexpr std::int32_t kActivePresets = 14;
  static constexpr std::int32_t kInstallPresets = 28;
  static constexpr std::int32_t kCounters = 3;
  static constexpr std::int32_t kActiveSkills = 4;
  static constexpr std::int32_t kDresses = 200;
  // Totals, then uses and wins by playable index, of the online record.
  static constexpr std::int32_t kBattleDataSize = 292;

  RoomSetupData() { reset(); }
  void reset();

  void fillFromSaveData(const UserSlotData& record, const UserOptions& options);
  void storeIntoSlotRecord(UserSlotData& record) const;
  void storeIntoOptions(UserOptions& options) const;
  // The own record's hero index (the selected hero's, hero 1's when the hero
  // order table lacks it), experience, battle data (the online record's
  // totals, uses and wins as the options block lays them out), title ids, online costume and the
  // four active skills of the hero's selected active-skill preset, the
  // selected dress (id, packed levels, bonus as the dress flag; zero and the
  // flag clear for an index outside) and the install skills of the hero's
  // selected install preset: position k takes the item id and level of the
  // inventory slot its pair k names, 0 for a slot outside 0 to 499 or empty.
  void buildOwnMemberData(MemberRecord& own) const;

  std::int32_t selectedHero() const { return selectedHero_; }
  // The member index a room page leaves for page 68 to show (0 for the
  // local player's own card from the top page).
  std::int32_t shownMember() const { return shownMember_; }
  void setShownMember(std::int32_t member) { shownMember_ = member < 0 || member > 7 ? 0 : member; }
  void setSelectedHero(std::int32_t charaId) { selectedHero_ = charaId; }
  // The entry of charaId; the default entry when none has it.
  const HeroSetupEntry& heroEntry(std::int32_t charaId) const;
  std::int32_t heroEntryCount() const { return static_cast<std::int32_t>(heroes_.size()); }
  const RulePresetEntry& rulePreset(std::int32_t index) const;
  RulePresetEntry* editRulePreset(std::int32_t index);
  std::int32_t rulePresetCount() const { return static_cast<std::int32_t>(rulePresets_.size()); }
  std::int32_t selectedRulePresetIndex() const { return selectedRulePreset_; }
  void setSelectedRulePreset(std::int32_t index) { selectedRulePreset_ = index; }
  const RulePresetEntry& selectedRulePreset() const { return rulePreset(selectedRulePreset_); }
  std::int32_t titleId(std::int32_t which) const { return which == 0 || which == 1 ? titleIds_[which] : -1; }
  void setTitleId(std::int32_t which, std::int32_t title) {
    if (which == 0 || which == 1) titleIds_[which] = title;
  }
  bool isTitleOwned(std::int32_t title) const { return inTitles(title) && titles_[title].owned != 0; }
  SaveDate titleDate(std::int32_t title) const { return inTitles(title) ? titles_[title].earned : SaveDate(); }
  // The hero's active-skill and install-skill presets at its selected
  // indices; the defaults when out of range.
  const ActiveSkillPresetEntry& activeSkillPreset(std::int32_t charaId) const;
  const InstallSkillPresetEntry& installSkillPreset(std::int32_t charaId) const;
  const InstallSkillPresetEntry& installPresetAt(std::int32_t index) const;
  InstallSkillPresetEntry* editInstallPreset(std::int32_t index);
  std::int32_t installPresetCount() const { return static_cast<std::int32_t>(installPresets_.size()); }
  HeroSetupEntry* editHeroEntry(std::int32_t charaId);
  std::int32_t counter(std::int32_t which) const { return which >= 0 && which < kCounters ? counters_[which] : 0; }
  void setCounter(std::int32_t which, std::int32_t value) {
    if (which >= 0 && which < kCounters) counters_[which] = value;
  }
  const ItemSlotTable& inventory() const { return inventory_; }
  std::int32_t dressCount() const { return static_cast<std::int32_t>(dresses_.size()); }
  // Dress index; an empty dress outside.
  const DressInstance& dressAt(std::int32_t index) const;
  std::int32_t selectedDressIndex() const { return selectedDress_; }
  void setSelectedDress(std::int32_t index) { selectedDress_ = index; }
  std::int32_t money() const { return money_; }
  std::int32_t total(std::int32_t which) const { return which >= 0 && which < kTotals ? totals_[which] : 0; }
  // What a preset page leaves for its editor page and finds again on its
  // return: the preset to edit, the in-use preset chosen before it left
  // and the preset names as they stood then (empty when it left for
  // anywhere else).
  std::int32_t editIndex() const { return editIndex_; }
  void setEditIndex(std::int32_t index) { editIndex_ = index; }
  // The room select page's room under the cursor as it closed (its index
  // in the session's room list), which the custom room page shows.
  std::int32_t chosenRoom() const { return chosenRoom_; }
  void setChosenRoom(std::int32_t index) { chosenRoom_ = index; }
  std::int32_t pendingSelection() const { return pendingSelection_; }
  void setPendingSelection(std::int32_t index) { pendingSelection_ = index; }
  const std::vector<std::u16string>& keptNames() const { return keptNames_; }
  std::vector<std::u16string>& keptNames() { return keptNames_; }

  // The menu framework's settings block, filled and stored with the rest
  // (a reset leaves it as it is: each fill reads it anew).
  const MenuUserDataCache& menuSettings() const { return menuSettings_; }
  MenuUserDataCache& menuSettings() { return menuSettings_; }

private:
  struct Title {
    std::uint8_t owned = 0;
    SaveDate earned;
  };
  // The inventory and the dresses from the item database.
  void fillOnlineItems();
  static bool inTitles(std::int32_t title) { return title >= 0 && title < kTitles; }

  std::int32_t selectedHero_ = -1;
  std::int32_t shownMember_ = 0;
  std::vector<HeroSetupEntry> heroes_;
  std::vector<RulePresetEntry> rulePresets_;
  std::vector<InstallSkillPresetEntry> installPresets_;
  std::int32_t counters_[kCounters] = {};
  ItemSlotTable inventory_;
  std::vector<DressInstance> dresses_;
  std::int32_t selectedDress_ = -1;
  std::uint8_t battleData_[kBattleDataSize] = {};
  std::int32_t titleIds_[2] = {-1, -1};
  Title titles_[kTitles];
  std::int32_t money_ = 0;
  std::int32_t selectedRulePreset_ = 0;
  std::int32_t totals_[kTotals] = {};
  std::int32_t editIndex_ = 0;
  std::int32_t chosenRoom_ = 0;
  std::int32_t pendingSelection_ = 0;
  std::vector<std::u16string> keptNames_;
  MenuUserDataCache menuSettings_;
  HeroSetupEntry defaultHero_;
  RulePresetEntry defaultRulePreset_;
  ActiveSkillPresetEntry defaultActivePreset_;
  InstallSkillPresetEntry defaultInstallPreset_;
  DressInstance defaultDress_;
};

}  // namespace vask
