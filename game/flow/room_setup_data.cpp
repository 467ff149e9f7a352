/*
 * Holds the working copy of a player's online setup between the save data and the network.
 * fillFromSaveData rebuilds everything from the slot record and the options, the edit functions
 * hand out entries to change in place, and the two store functions write the result back.
 * buildOwnMemberData condenses the selected hero, title, dress and skills into the record for the
 * room's members. Saved presets refer to items by their slot in the inventory built here, so the
 * order of that inventory matters. Lookups for reading fall back to default entries, while those
 * for editing return null.
 */
#include "game/flow/room_setup_data.h"

#include <cstddef>
#include <cstring>

#include "game/chara/hero/spawn_dress.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/item_data.h"
#include "game/database/packed_dress.h"
#include "game/database/hero_db.h"
#include "game/database/user_title_db.h"
#include "game/net/member_record.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_confirm_dialog.h"

namespace vask {
namespace {

// Takes the place of a selected hero that the command list or the hero index does not know, or
// that may not be played.
constexpr std::int32_t kFallbackHero = 1;
// Both the upper end of the id range in isMissingHero and the one hero whose playable flag can
// undo the selection in fillFromSaveData.
constexpr std::int32_t kRoomSetupDataLastHero = 30;
// The ranking points: the second of a character's three online values.
constexpr std::int32_t kRankingValue = 1;
// Online play's item and dress tables of the slot record.
constexpr std::int32_t kOnlineTable = 1;

// A hero id (1 to 30) the command list does not hold.
bool isMissingHero(std::int32_t charaId) {
  // Ids outside 1 to 30 do not count as missing, so a title whose chara is 0 keeps its selection.
  return charaId >= 1 && charaId <= kRoomSetupDataLastHero && !CommandList::contains(charaId);
}

// The length comes from length(), so the copy does not depend on a terminator in units.
std::u16string nameOf(const PresetName& name) { return std::u16string(name.units, static_cast<std::size_t>(name.length())); }

// The character's default skills: its first four level-1 skills of the hero
// table, each position 0 where the table has none.
void defaultSkills(std::int32_t charaId, std::vector<std::int32_t>& out) {
  // Filled with zeros first, so a missing table or a short row list still leaves a full set of
  // positions.
  out.assign(RoomSetupData::kActiveSkills, 0);
  const HeroDB* heroes = HeroDB::getInstance();
  if (!heroes) return;
  ovn::SimpleVector<std::int32_t> rows;
  heroes->collectCharaRows(charaId, 1, rows);
  for (std::uint32_t i = 0; i < rows.count() && i < static_cast<std::uint32_t>(RoomSetupData::kActiveSkills); ++i) {
    // A negative row or a missing record leaves its own position at 0; the later skills do not
    // move up.
    const std::uint8_t* record = rows[i] >= 0 ? heroRecordAt(rows[i]) : nullptr;
    // The skill id is the first four bytes of the raw record. Copying the bytes avoids any demand
    // on the record's alignment.
    if (record) std::memcpy(&out[i], record, sizeof(std::int32_t));
  }
}

// The online record's totals, uses and wins lie one after the other in the
// options block; the member record carries them as they lie.
static_assert(offsetof(UserOptions, uses_) == offsetof(UserOptions, totals_) + sizeof(UserOptions::totals_));
static_assert(offsetof(UserOptions, wins_) == offsetof(UserOptions, uses_) + sizeof(UserOptions::uses_));
// These checks guard the three copies at the end of fillFromSaveData, which fill battleData_
// exactly. If a block changes its size or place in UserOptions, the build stops instead of the
// copies overrunning the buffer or shifting the values that are sent.
static_assert(sizeof(UserOptions::totals_) + sizeof(UserOptions::uses_) + sizeof(UserOptions::wins_) ==
              RoomSetupData::kBattleDataSize);
static_assert(RoomSetupData::kBattleDataSize == MemberRecord::kBattleDataSize);

// The character's costumes it may wear online: owned by the record, a
// default costume or one free to everyone.
void listCostumes(const UserSlotData& record, std::int32_t charaId, std::vector<CostumeSetupEntry>& out) {
  // Cleared before the manager is looked up, so without a manager the list is empty rather than
  // left over.
  out.clear();
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  ovn::SimpleVector<CostumeManager::CostumeItem> items;
  costumes->listCostumes(charaId, items, true);
  for (const CostumeManager::CostumeItem& item : items) {
    if (!record.heroItemFlag(charaId, item.id) && !costumes->isDefaultCostume(item.id) && !costumes->isCostumeUnlocked(item.id)) {
      continue;
    }
    CostumeSetupEntry entry;
    entry.costumeId = static_cast<std::int32_t>(item.id);
    entry.flag.value = 2;  // unlocked and seen
    out.push_back(entry);
  }
}

// Returns a reference, either into the list or to the fallback, so the fallback must outlive the
// result; the callers pass members, never temporaries. The sign is tested before the cast to
// size_t: with three elements, the indices -1 and 3 both give the fallback.
template <typename T>
const T& atOr(const std::vector<T>& list, std::int32_t index, const T& fallback) {
  return index >= 0 && index < static_cast<std::int32_t>(list.size()) ? list[static_cast<std::size_t>(index)] : fallback;
}

}  // namespace

// ruleName is taken from the preset's comment, not from its name, which is not used here. The
// values do not map to consecutive choices: values[2] goes to choice41.
RoomRuleRecord roomRuleRecordOf(const RulePresetEntry& preset) {
  RoomRuleRecord record;
  record.ruleName = preset.comment.c_str();
  record.choice38 = preset.values[0];
  record.choice39 = preset.values[1];
  record.choice41 = preset.values[2];
  record.choice42 = preset.values[3];
  record.extraText = preset.password.c_str();
  return record;
}

// fillFromSaveData appends to the hero and preset lists, so they have to be emptied here first or
// a second fill would double them. Clearing them also ends the life of every entry that an edit
// function has handed out.
void RoomSetupData::reset() {
  selectedHero_ = -1;
  heroes_.clear();
  rulePresets_.clear();
  installPresets_.clear();
  for (std::int32_t& c : counters_) c = 0;
  inventory_.clear();
  dresses_.clear();
  selectedDress_ = -1;
  std::memset(battleData_, 0, sizeof(battleData_));
  titleIds_[0] = titleIds_[1] = -1;
  for (Title& title : titles_) title = Title();
  money_ = 0;
  selectedRulePreset_ = 0;
  for (std::int32_t& t : totals_) t = 0;
  editIndex_ = 0;
  pendingSelection_ = 0;
  keptNames_.clear();
  defaultHero_ = HeroSetupEntry();
  defaultRulePreset_ = RulePresetEntry();
  // Four full-width zeros (U+FF10), not the ASCII digit.
  defaultRulePreset_.password = u"\uFF10\uFF10\uFF10\uFF10";
  defaultActivePreset_ = ActiveSkillPresetEntry();
  defaultInstallPreset_ = InstallSkillPresetEntry();
}

// Builds the online items from the item database, not from the saved online table. Install skill
// loadouts hold slot numbers of this inventory and selectedDress_ is an index into dresses_, so a
// change in the order or the filter of these loops makes saved selections point to other items.
void RoomSetupData::fillOnlineItems() {
  inventory_.clear();
  dresses_.assign(kDresses, DressInstance());
  const ItemData* items = ItemData::getInstance();
  if (!items) return;
  std::int32_t added = 0;
  for (const InstallSkillRecord& skill : items->installSkills()) {
    if (added >= ItemSlotTable::kSlotCount) break;
    if (!skill.unlisted || inventory_.addItem(skill.id, skill.maxLevel) != 0) continue;
    // The new item is expected at index added: the inventory starts empty and added grows by one
    // for each item that went in.
    ItemSlotTable::Entry& entry = inventory_.entries[added];
    if (entry.id != skill.id) continue;  // not an install skill after all: nothing was added
    entry.flags &= ~ItemSlotTable::kFlagAdded;
    ++added;
  }
  std::size_t made = 0;
  for (const DressRecord& dress : items->dresses()) {
    if (made >= dresses_.size()) break;
    // made moves on only after a dress was made, so the list has no gaps. If the first and third
    // records are unlisted and the second is not, they land in places 0 and 1. The remaining
    // places keep the blank dresses assigned above.
    if (!dress.unlisted || !items->makeDress(dresses_[made], dress.id, false)) continue;
    dresses_[made].flags &= ~DressInstance::kMade;
    ++made;
  }
}

// Starts from reset, so nothing of an earlier fill survives in the lists. The selected hero is
// settled before the hero loop, because the loop may still replace it.
void RoomSetupData::fillFromSaveData(const UserSlotData& record, const UserOptions& options) {
  reset();
  menuSettings_.fillFromSlotRecord(record);
  selectedHero_ = record.selectedHeroId();
  if (!CommandList::contains(selectedHero_)) selectedHero_ = kFallbackHero;
  money_ = record.money();
  selectedDress_ = record.selectedDress(kOnlineTable);
  fillOnlineItems();
  for (std::int32_t i = 0; i < kCounters; ++i) counters_[i] = record.stockCounter(i);
  for (std::int32_t index = 0; index < playableCharaCount(); ++index) {
    const std::int32_t chara = playableCharaIdAt(index);
    const HeroRecord& hero = record.hero(chara);
    HeroSetupEntry entry;
    entry.charaId = chara;
    entry.experience = hero.experience;
    entry.bondLevel = record.bondLevel(chara);
    entry.loadout = hero.loadout;
    entry.onlineCounter = hero.onlineCounter;
    entry.onlineCostume = hero.onlineCostume;
    entry.playable = hero.playable.isUnlocked();
    entry.activePreset = hero.activePreset;
    entry.installPreset = hero.installPreset;
    listCostumes(record, chara, entry.costumes);
    entry.activePresets.resize(kActivePresets);
    for (std::int32_t p = 0; p < kActivePresets; ++p) {
      ActiveSkillPresetEntry& preset = entry.activePresets[static_cast<std::size_t>(p)];
      // Preset 0 takes its skills from the hero table, whatever the save holds there; only its
      // name comes from the save. The other presets are copied whole.
      if (p == 0) {
        defaultSkills(chara, preset.skills);
      } else {
        preset.skills.assign(hero.activePresets[p].skills, hero.activePresets[p].skills + kActiveSkills);
      }
      preset.name = nameOf(hero.activePresets[p].name);
    }
    entry.uses = options.charaUses(chara);
    entry.wins = options.charaWins(chara);
    entry.losses = options.charaLosses(chara);
    entry.battleValue = static_cast<std::int32_t>(options.charaValue(chara, kRankingValue));
    // Hero 30 can be in the command list and still not be playable for this player. The selection
    // then goes to hero 1; other heroes do not get this check.
    if (chara == selectedHero_ && chara == kRoomSetupDataLastHero && !entry.playable) selectedHero_ = kFallbackHero;
    heroes_.push_back(entry);
  }
  for (std::int32_t i = 0; i < kRulePresets; ++i) {
    const CustomRulePreset& preset = record.customRulePreset(i);
    RulePresetEntry entry;
    entry.name = nameOf(preset.name);
    const char16_t* comment = record.roomComment(i);
    // A missing comment becomes an empty string, since a u16string must not be built from a null
    // pointer.
    entry.comment = comment ? comment : u"";
    for (std::int32_t v = 0; v < RulePresetEntry::kValues; ++v) entry.values[v] = preset.setting(v);
    entry.password = preset.password();
    rulePresets_.push_back(entry);
  }
  selectedRulePreset_ = record.customRulePresetNumber();
  for (std::int32_t i = 0; i < kInstallPresets; ++i) {
    const InstallSkillPreset& preset = record.installSkillPreset(i);
    installPresets_.push_back({preset.loadout, nameOf(preset.name)});
  }

  menuSettings_.fillFromOptions(options);
  const UserTitleDB* titles = UserTitleDB::getInstance();
  for (std::int32_t which = 0; which < 2; ++which) {
    std::int32_t title = options.selectedTitle(which);
    const UserTitle* row = titles ? titles->titleAt(title) : nullptr;
    // A title tied to a hero that the command list lacks is deselected with -1. Without a title
    // table the saved number stays.
    if (row && isMissingHero(row->chara)) title = -1;
    titleIds_[which] = title;
  }
  // Read once, so that all titles granted in this fill carry the same date.
  const SaveDate today = todaySaveDate();
  for (std::int32_t t = 0; t < kTitles; ++t) {
    titles_[t].owned = options.isTitleOwned(t) ? 1 : 0;
    if (titles_[t].owned) titles_[t].earned = options.titleDate(t);
  }
  // A title that asks for nothing (no condition text) is everyone's.
  for (std::uint32_t t = 0; titles && t < titles->count() && t < static_cast<std::uint32_t>(kTitles); ++t) {
    const UserTitle* row = titles->titleAt(static_cast<std::int32_t>(t));
    // Titles already owned are passed over, so their saved date is not replaced by today's.
    if (!row || titles_[t].owned || row->secondText.nameId != 0) continue;
    titles_[t].owned = 1;
    titles_[t].earned = today;
  }
  for (std::int32_t i = 0; i < kTotals; ++i) totals_[i] = options.onlineTotal(i);
  // The blocks go in the order totals, uses, wins, each starting where the one before it ends,
  // which is the layout the member record carries.
  std::memcpy(battleData_, options.totals_, sizeof(options.totals_));
  std::memcpy(battleData_ + sizeof(options.totals_), options.uses_, sizeof(options.uses_));
  std::memcpy(battleData_ + sizeof(options.totals_) + sizeof(options.uses_), options.wins_, sizeof(options.wins_));
}

// The counterpart of fillFromSaveData for the slot record. Lists shorter than the record's tables
// overwrite only their own entries and leave the rest of the record alone.
void RoomSetupData::storeIntoSlotRecord(UserSlotData& record) const {
  menuSettings_.storeIntoSlotRecord(record);
  // After reset the selection is -1, which is not written; the record keeps its hero.
  if (selectedHero_ >= 0) record.selectHero(selectedHero_);
  record.setMoney(money_);
  record.selectDress(kOnlineTable, selectedDress_);
  UserSlotData::ItemTable& items = record.itemSlotTable(kOnlineTable);
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const ItemSlotTable::Entry& entry = inventory_.entries[i];
    items.entries[i] = {entry.id, entry.level, entry.serial, entry.flags};
  }
  // Stored together with the entries, as their serials belong to the same inventory.
  items.serialCounter = inventory_.serialCounter();
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(dresses_.size()); ++i) {
    record.storeDress(kOnlineTable, i, encodeDressEntry(dresses_[static_cast<std::size_t>(i)]));
  }
  for (std::int32_t i = 0; i < kCounters; ++i) record.setStockCounter(i, counters_[i]);
  for (const HeroSetupEntry& entry : heroes_) {
    // Of a hero, only the online costume, the active skill presets and the two preset numbers are
    // written back. Experience, bond level and the hero's own loadout are read in the fill but not
    // stored, so changes to them here do not reach the save.
    if (!UserSlotData::hasHeroRecord(entry.charaId)) continue;
    HeroRecord& hero = record.hero(entry.charaId);
    hero.onlineCostume = entry.onlineCostume;
    for (std::int32_t p = 0; p < kActivePresets && p < static_cast<std::int32_t>(entry.activePresets.size()); ++p) {
      const ActiveSkillPresetEntry& preset = entry.activePresets[static_cast<std::size_t>(p)];
      for (std::int32_t k = 0; k < kActiveSkills; ++k) {
        // A short skill list is padded with 0: the skills 11 and 12 are stored as 11, 12, 0, 0.
        // Without this the old skills would remain in the last places.
        hero.activePresets[p].skills[k] = k < static_cast<std::int32_t>(preset.skills.size()) ? preset.skills[static_cast<std::size_t>(k)] : 0;
      }
      hero.activePresets[p].name.write(preset.name.c_str());
    }
    hero.activePreset = entry.activePreset;
    hero.installPreset = entry.installPreset;
  }
  for (std::int32_t i = 0; i < kRulePresets && i < static_cast<std::int32_t>(rulePresets_.size()); ++i) {
    const RulePresetEntry& entry = rulePresets_[static_cast<std::size_t>(i)];
    CustomRulePreset& preset = record.customRulePreset(i);
    record.writeRoomComment(i, entry.comment.c_str());
    for (std::int32_t v = 0; v < RulePresetEntry::kValues; ++v) preset.setSetting(v, entry.values[v]);
    preset.writePassword(entry.password.c_str());
    preset.name.write(entry.name.c_str());
  }
  record.setCustomRulePresetNumber(selectedRulePreset_);
  for (std::int32_t i = 0; i < kInstallPresets && i < static_cast<std::int32_t>(installPresets_.size()); ++i) {
    const InstallSkillPresetEntry& entry = installPresets_[static_cast<std::size_t>(i)];
    InstallSkillPreset& preset = record.installSkillPreset(i);
    preset.loadout = entry.loadout;
    preset.name.write(entry.name.c_str());
  }
}

// Titles are only added. One that the options already own keeps its date there, and one not owned
// here is not taken away. Titles granted by fillFromSaveData get their date into the options this
// way, so the next fill reads it back.
void RoomSetupData::storeIntoOptions(UserOptions& options) const {
  menuSettings_.storeIntoOptions(options);
  options.setSelectedTitle(0, titleIds_[0]);
  options.setSelectedTitle(1, titleIds_[1]);
  for (std::int32_t t = 0; t < kTitles; ++t) {
    if (!titles_[t].owned || options.isTitleOwned(t)) continue;
    options.markTitle(t);
    options.setTitleDate(t, titles_[t].earned);
  }
}

void RoomSetupData::buildOwnMemberData(MemberRecord& own) const {
  std::int32_t chara = selectedHero_;
  std::int32_t heroIndex = NetTask::heroIndexOf(chara);
  // chara changes along with the index, so experience, costume, presets and rating below all
  // belong to the fallback hero too.
  if (heroIndex < 0) {
    chara = kFallbackHero;
    heroIndex = NetTask::heroIndexOf(chara);
  }
  own.heroIndex = heroIndex;
  // The rating goes to the network task, not into the record; without a task it is skipped.
  if (NetTask* net = NetTask::getInstance()) net->setRating(heroEntry(chara).battleValue);
  own.experience = heroEntry(chara).experience;
  std::memcpy(own.battleData, battleData_, sizeof(battleData_));
  own.titleIds[0] = titleIds_[0];
  own.titleIds[1] = titleIds_[1];
  own.onlineCostume = heroEntry(chara).onlineCostume;
  // The dress fields are emptied first because own may still describe an earlier dress, and a
  // selection outside the list writes nothing. Only the dress bit of flags is touched.
  own.dressId = 0;
  for (std::uint8_t& b : own.packedDress) b = 0;
  own.flags &= ~MemberRecord::kFlagDress;
  if (selectedDress_ >= 0 && selectedDress_ < dressCount()) {
    const PackedDress packed = packDress(dresses_[static_cast<std::size_t>(selectedDress_)]);
    own.dressId = packed.dressId;
    for (std::int32_t i = 0; i < 4; ++i) own.packedDress[i] = packed.params[i];
    if (packed.flag != 0) own.flags |= MemberRecord::kFlagDress;
  }
  const SkillLoadout& loadout = installSkillPreset(chara).loadout;
  for (std::int32_t k = 0; k < MemberRecord::kInstallSkills; ++k) {
    // The loadout stores inventory slots, not skill ids. If place k holds 5 and slot 5 contains
    // skill 40 at level 3, the record gets id 40 and level 3.
    const std::int32_t slot = loadout.idAt(k);
    const ItemSlotTable::Entry& entry = inventory_.entryAt(slot);
    // An entry id of 0 means an empty slot; id and level are then sent as 0, so nothing of an
    // earlier build stays in the record.
    const bool held = slot >= 0 && slot < ItemSlotTable::kSlotCount && entry.id != 0;
    own.installSkillIds[k] = held ? entry.id : 0;
    // The level travels in one byte, so it has to stay within 0 to 255.
    own.installSkillLevels[k] = held ? static_cast<std::uint8_t>(entry.level) : 0;
  }
  const ActiveSkillPresetEntry& active = activeSkillPreset(chara);
  for (std::int32_t k = 0; k < MemberRecord::kActiveSkills; ++k) {
    own.activeSkillIds[k] = k < static_cast<std::int32_t>(active.skills.size()) ? active.skills[static_cast<std::size_t>(k)] : 0;
  }
}

// Two fallbacks in a row: an unknown hero gives the default hero entry, and a preset number
// outside that entry's list gives the default preset. The result is always a valid reference.
const ActiveSkillPresetEntry& RoomSetupData::activeSkillPreset(std::int32_t charaId) const {
  const HeroSetupEntry& entry = heroEntry(charaId);
  return atOr(entry.activePresets, entry.activePreset, defaultActivePreset_);
}

const InstallSkillPresetEntry& RoomSetupData::installSkillPreset(std::int32_t charaId) const {
  return installPresetAt(heroEntry(charaId).installPreset);
}

const InstallSkillPresetEntry& RoomSetupData::installPresetAt(std::int32_t index) const {
  return atOr(installPresets_, index, defaultInstallPreset_);
}

// The pointer leads into the vector and is valid only until the next reset or fill. Unlike
// installPresetAt it returns null for a bad index, so that an edit cannot change the shared
// default.
InstallSkillPresetEntry* RoomSetupData::editInstallPreset(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(installPresets_.size()) ? &installPresets_[static_cast<std::size_t>(index)]
                                                                                : nullptr;
}

const DressInstance& RoomSetupData::dressAt(std::int32_t index) const { return atOr(dresses_, index, defaultDress_); }

// Null for an unknown hero, where heroEntry returns the default entry; callers have to test it
// before writing.
HeroSetupEntry* RoomSetupData::editHeroEntry(std::int32_t charaId) {
  for (HeroSetupEntry& entry : heroes_) {
    if (entry.charaId == charaId) return &entry;
  }
  return nullptr;
}

// A linear search by id, since the position in heroes_ follows the list of playable characters and
// not the hero id.
const HeroSetupEntry& RoomSetupData::heroEntry(std::int32_t charaId) const {
  for (const HeroSetupEntry& entry : heroes_) {
    if (entry.charaId == charaId) return entry;
  }
  return defaultHero_;
}

// An index outside the list gives the default preset, which carries the password set in reset.
const RulePresetEntry& RoomSetupData::rulePreset(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(rulePresets_.size()) ? rulePresets_[static_cast<std::size_t>(index)]
                                                                             : defaultRulePreset_;
}

RulePresetEntry* RoomSetupData::editRulePreset(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(rulePresets_.size()) ? &rulePresets_[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

}  // namespace vask
