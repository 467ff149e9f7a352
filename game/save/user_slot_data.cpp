/*
 * Keeps the state of one save slot as a record of fixed layout and gives checked access to it by
 * character, stage, item or preset. Ids become table indices through the functions in
 * userDataHooks() or the playable character roster. A failed lookup mostly gives a neutral value
 * on reading and a scratch object on writing, so callers need no error path. Access by character
 * id goes through hero(), which joins the main records with the additional character's record in
 * the extension area. A slot starts as a copy of one constructed prototype, takes its starting
 * contents from resetForNewGame(), and is brought to a later revision by upgrade(). The hooks have
 * to be in place before ids are looked up, because a missing hook counts as a failed lookup.
 */
#include "game/save/user_slot_data.h"

#include <cstddef>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "engine/core/localisation.h"

#include "game/save/playable_chara.h"
#include "game/save/user_data_hooks.h"

namespace vask {
namespace {

// Where accesses out of range go: their contents mean nothing and later
// reads may see what earlier writes left.
// Reads out of range see the neutral values.
UnlockFlag dummyFlag;
UserSlotData::StageEntry dummyStage;
DatedFlag dummyRecipe;
// Separate const objects for reading, so that nothing written through a dummy can show in a const
// flag, stage or recipe lookup.
const UnlockFlag kLockedFlag;
const UserSlotData::StageEntry kEmptyStage;
const DatedFlag kEmptyRecipe;

// Only the sign of the index is tested. Callers have to pass one already bounded by hookIndex(),
// boundIndex() or variantIndex(), with -1 for a miss.
template <typename T>
const T& entryRead(const T* table, std::int32_t index, const T& neutral) {
  return index >= 0 ? table[index] : neutral;
}

// The dummy is cleared each time it is handed out, so that a write through
// it never shows through a later access.
template <typename T>
T& entryWrite(T* table, std::int32_t index, T& dummy) {
  // A valid index hands out the table entry itself, so the caller's write lands in the record.
  if (index >= 0) return table[index];
  dummy = T{};
  return dummy;
}

// With index -1 the table is never touched, so null will do; the call serves only to clear
// dummyFlag. It is for the flags inside a HeroRecord, where the caller does its own range check.
UnlockFlag& freshDummyFlag() { return entryWrite<UnlockFlag>(nullptr, -1, dummyFlag); }

// Taking the array by reference fixes N at compile time, so the whole table is covered and a bare
// pointer does not compile. Entries become T{} rather than zero bytes, which keeps the values a
// constructor sets.
template <typename T, std::size_t N>
void clearAll(T (&table)[N]) {
  for (T& entry : table) entry = T{};
}

// Unlike dummyHero(), this object is not rebuilt between calls, so contents written through it
// stay visible to later accesses with a preset out of range.
CustomRulePreset& dummyCustomRulePreset() {
  static CustomRulePreset preset;
  return preset;
}

InstallSkillPreset& dummyInstallSkillPreset() {
  static InstallSkillPreset preset;
  return preset;
}

// The record of an id without one: rebuilt at each access, so reads give
// constructed values and writes are lost.
HeroRecord& dummyHero() {
  // One object serves all slots. A reference kept from an earlier call sees its contents reset by
  // the next failed lookup, so it is for immediate use.
  static HeroRecord record;
  record = HeroRecord();
  return record;
}

// Takes 64 bits so that callers can add first and clamp afterwards; the comparison is done before
// narrowing. With high 99, the value 120 gives 99 and -5 gives 0.
std::int32_t clampTo(std::int64_t value, std::int32_t high) {
  if (value < 0) return 0;
  return value > high ? high : static_cast<std::int32_t>(value);
}

bool inRange(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

// The index a hook gives an id; -1 without the hook or outside the table.
template <typename Id>
std::int32_t hookIndex(std::int32_t (*hook)(Id), Id id, std::int32_t count) {
  // The hook's answer is checked against the size of the saved table, since the hook knows nothing
  // of that size. With count 10, an answer of 9 is kept and 10 becomes -1.
  const std::int32_t index = hook ? hook(id) : -1;
  return inRange(index, count) ? index : -1;
}

std::int32_t boundIndex(std::int32_t index, std::int32_t count) { return inRange(index, count) ? index : -1; }

// Dress flags and recipes: variant 1 at 128 + index.
std::int32_t variantIndex(std::int32_t index, std::int32_t variant) {
  // Both parts are checked before they are combined: index 5 of variant 1 gives 133, while index
  // 128 of variant 0 gives -1 instead of running into the entries of variant 1.
  return inRange(index, UserSlotData::kDressVariantSize) && inRange(variant, 2)
             ? variant * UserSlotData::kDressVariantSize + index
             : -1;
}

std::int32_t stageIndexOf(std::uint32_t stageId) {
  return hookIndex(userDataHooks().stageIndex, stageId, kStageCount);
}

// A name stored in a field of 64 units, when it ends inside it.
const char16_t* terminated(const LongName& name) {
  // The length is tested first, so the unit read next lies below kNameUnits. Null tells the caller
  // to use its fallback text.
  return name.length() < UserSlotData::kNameUnits && name.units[name.length()] == u'\0' ? name.units : nullptr;
}

}  // namespace

// Uses local time. If the conversion fails, the stamp keeps its former contents. localtime_r fills
// the caller's buffer, so no static buffer is shared with other threads.
void writeTimeStamp(SaveTimeStamp& stamp) {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  if (!localtime_r(&now, &local)) return;
  // The tm fields count years from 1900 and months from 0, whereas the stamp holds the full year
  // and months from 1: tm_mon 0 is stored as 1.
  stamp.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  stamp.day = static_cast<std::uint16_t>(local.tm_mday);
  stamp.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  stamp.hour = static_cast<std::uint16_t>(local.tm_hour);
  stamp.minute = static_cast<std::uint16_t>(local.tm_min);
  stamp.second = static_cast<float>(local.tm_sec);
}

// The prototype holds the language of the moment it was first built, so the copy has to be given
// the current one.
UserSlotData::UserSlotData() : UserSlotData(constructed()) { languageIndex_ = ovn::getLanguageIndex(); }

// Replaces the whole record, extension area included. resetForNewGame() instead keeps part of that
// area.
void UserSlotData::reset() {
  *this = constructed();
  languageIndex_ = ovn::getLanguageIndex();
}

// The prototype is built at the first call and copied from then on. It goes through the Built
// constructor because the default constructor itself calls this function and would never finish.
const UserSlotData& UserSlotData::constructed() {
  static const UserSlotData record{Built{}};
  return record;
}

UserSlotData::UserSlotData(Built) : languageIndex_(ovn::getLanguageIndex()) {
  // The record is part of the file: its bytes must mean the same on every
  // machine.
  static_assert(std::is_trivially_copyable_v<UserSlotData> && std::is_standard_layout_v<UserSlotData>);
  // The numbers are byte positions in the saved record. A failure here means a field was moved,
  // resized or padded, and existing files would be read with shifted contents, so a change has to
  // leave these positions as they are.
  static_assert(offsetof(UserSlotData, stages_) == 53560 && offsetof(UserSlotData, eventSets_) == 54760);
  static_assert(offsetof(UserSlotData, events_) == 54960 && offsetof(UserSlotData, music_) == 55472);
  static_assert(offsetof(UserSlotData, encyclopedia_) == 55728 && offsetof(UserSlotData, dresses_) == 55984);
  static_assert(offsetof(UserSlotData, installSkills_) == 56240 && offsetof(UserSlotData, customRules_) == 56496);
  static_assert(offsetof(UserSlotData, installPresets_) == 58232 && offsetof(UserSlotData, money_) == 61928);
  // From here the possessions are given relative to money_ at 61928. Each item table takes 8004
  // bytes, so 44 + 8004 gives 8048 for the online table and 8048 + 8004 gives 16052 for the dress
  // tables.
  static_assert(offsetof(UserSlotData, stock_) == 61928 + 4 && offsetof(UserSlotData, selectedDress_) == 61928 + 16);
  static_assert(offsetof(UserSlotData, possessionValues_) == 61928 + 24);
  static_assert(offsetof(UserSlotData, offlineItems_) == 61928 + 44 && sizeof(ItemTable) == 8004);
  static_assert(offsetof(UserSlotData, onlineItems_) == 61928 + 8048);
  static_assert(offsetof(UserSlotData, dressTables_) == 61928 + 16052 && sizeof(DressBytes) == 112);
  static_assert(offsetof(UserSlotData, dressRecipes_) == 61928 + 60852);
  static_assert(offsetof(UserSlotData, installRecipes_) == 61928 + 64436);
  static_assert(offsetof(UserSlotData, firstName_) == 129948 && offsetof(UserSlotData, secondName_) == 130076);
  static_assert(offsetof(UserSlotData, languageIndex_) == 130204 && offsetof(UserSlotData, timeStamp_) == 130212);
  static_assert(offsetof(UserSlotData, playTime_) == 130228 && offsetof(UserSlotData, currentStageId_) == 130236);
  static_assert(offsetof(UserSlotData, selectedHero_) == 130240 && offsetof(UserSlotData, selectedOnlineHero_) == 130244);
  static_assert(offsetof(UserSlotData, difficulty_) == 130248 && offsetof(UserSlotData, progressSwitch_) == 130252);
  static_assert(offsetof(UserSlotData, extras_) == 130253 && offsetof(UserSlotData, recipeCategories_) == 130263);
  static_assert(offsetof(UserSlotData, lastStageId_) == 130268 && offsetof(UserSlotData, customRulePreset_) == 130284);
  static_assert(offsetof(UserSlotData, resume_) == 130288 && offsetof(UserSlotData, tutorials_) == 130300);
  static_assert(offsetof(UserSlotData, basecampValue_) == 130400 && offsetof(UserSlotData, profileRegistered_) == 130404);
  static_assert(offsetof(UserSlotData, checked_) == 130405 && offsetof(UserSlotData, initialised_) == 130406);
  static_assert(offsetof(UserSlotData, roomComments_) == 130408 && offsetof(UserSlotData, extraHeroes_) == 132200);
  static_assert(offsetof(UserSlotData, additionalHero_) == 138380 && offsetof(UserSlotData, revisionReached_) == 138388);
  static_assert(offsetof(UserSlotData, revisionRequested_) == 138390 && offsetof(UserSlotData, masterGender_) == 138392);
  // The extension area is zero until the revision step fills it, but for
  // its hero records, which are constructed: zero bytes would read as rank 0
  // of every stage for the additional character.
  std::memset(reinterpret_cast<std::uint8_t*>(this) + offsetof(UserSlotData, roomComments_), 0,
              kRecordSize - offsetof(UserSlotData, roomComments_));
  // Has to follow the memset, which also covers these records.
  for (HeroRecord& record : extraHeroes_) record = HeroRecord();
  resetPossessions();
}

void UserSlotData::resetPossessions() {
  // -1 means that no dress is selected in that table. Zero would not do, as it is a valid entry
  // number.
  selectedDress_[0] = selectedDress_[1] = -1;
  money_ = 0;
  offlineItems_ = ItemTable();
  onlineItems_ = ItemTable();
  for (auto& table : dressTables_) clearAll(table);
  for (std::int32_t& counter : stock_) counter = 0;
  clearAll(dressRecipes_);
  clearAll(installRecipes_);
  // -1 is also what possessionValue() returns for a position out of range, so an unset value and a
  // missing one read alike.
  for (std::int32_t& value : possessionValues_) value = -1;
}

// ---- Selections ----

void UserSlotData::selectHero(std::int32_t heroId) {
  if (isAdditionalCharaId(heroId)) {
    selectedHero_ = kAdditionalSelectionStandIn;
    additionalHero_ = heroId;
  } else {
    selectedHero_ = heroId;
    additionalHero_ = -1;
  }
}

std::int32_t UserSlotData::selectedHeroId() const {
  return isAdditionalCharaId(additionalHero_) ? additionalHero_ : selectedHero_;
}

// Same pair of fields as in selectHero(), but independent of it: the offline and online selections
// can differ.
void UserSlotData::selectOnlineHero(std::int32_t heroId) {
  if (isAdditionalCharaId(heroId)) {
    selectedOnlineHero_ = kAdditionalSelectionStandIn;
    additionalOnlineHero_ = heroId;
  } else {
    selectedOnlineHero_ = heroId;
    additionalOnlineHero_ = -1;
  }
}

std::int32_t UserSlotData::selectedOnlineHeroId() const {
  return isAdditionalCharaId(additionalOnlineHero_) ? additionalOnlineHero_ : selectedOnlineHero_;
}

void UserSlotData::setCustomRulePresetNumber(std::int32_t preset) {
  // A number out of range is ignored and the former one stays, so this setter cannot store one
  // that does not index customRules_.
  if (inRange(preset, kCustomRulePresetCount)) customRulePreset_ = preset;
}

// These ids belong to the player rather than to a character, but are stored in the record of
// character 1. They are therefore the same whichever character is selected.
std::int32_t UserSlotData::supportHeroId(std::int32_t index) const { return hero(1).playerWide.at(index); }

void UserSlotData::setSupportHeroId(std::int32_t index, std::int32_t heroId) { hero(1).playerWide.set(index, heroId); }

// ---- Hero records ----

bool UserSlotData::hasHeroRecord(std::int32_t heroId) {
  // Lets callers tell a real record from the scratch one that hero() returns. The additional
  // character needs its own test because its roster index equals kMainHeroRecordCount, one past
  // the last main record.
  return inRange(playableCharaIndex(heroId), kMainHeroRecordCount) || isAdditionalCharaId(heroId);
}

const HeroRecord& UserSlotData::hero(std::int32_t heroId) const {
  // Every field of a character's record is looked up through here: one
  // bounded index, then the additional character's place by that index.
  static_assert(kMainHeroRecordCount == kPlayableCharaCount - 1);
  // As an unsigned number, -1 becomes 4294967295 and fails both tests below, so a single
  // comparison rejects negative and too large indices alike.
  const std::uint32_t index = static_cast<std::uint32_t>(playableCharaIndex(heroId));
  if (index < static_cast<std::uint32_t>(kMainHeroRecordCount)) return heroes_[index];
  if (index == static_cast<std::uint32_t>(kMainHeroRecordCount)) return extraHeroes_[0];
  return dummyHero();
}

HeroRecord& UserSlotData::hero(std::int32_t heroId) {
  // The cast to const selects the other overload; without it this function would call itself.
  // Casting the result back is allowed because this slot is not const and neither is the scratch
  // record.
  return const_cast<HeroRecord&>(static_cast<const UserSlotData*>(this)->hero(heroId));
}

const ActiveSkillPreset& UserSlotData::activeSkillPreset(std::int32_t heroId, std::int32_t preset) const {
  // Not const, because the overload for writing hands out the same object. It is rebuilt at each
  // miss, so earlier writes do not remain.
  static ActiveSkillPreset dummy;
  if (inRange(preset, kActiveSkillPresetCount)) return hero(heroId).activePresets[preset];
  dummy = ActiveSkillPreset();
  return dummy;
}

ActiveSkillPreset& UserSlotData::activeSkillPreset(std::int32_t heroId, std::int32_t preset) {
  return const_cast<ActiveSkillPreset&>(static_cast<const UserSlotData*>(this)->activeSkillPreset(heroId, preset));
}

std::int32_t UserSlotData::activeSkillPresetSkill(std::int32_t heroId, std::int32_t preset,
                                                 std::int32_t position) const {
  // 0 is returned only for a bad preset or position. An unknown character with valid numbers reads
  // a constructed preset from the scratch record.
  if (!inRange(preset, kActiveSkillPresetCount) || !inRange(position, kPresetSkillCount)) return 0;
  return hero(heroId).activePresets[preset].skills[position];
}

void UserSlotData::setActiveSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position,
                                             std::int32_t skillId) {
  if (!inRange(preset, kActiveSkillPresetCount) || !inRange(position, kPresetSkillCount)) return;
  hero(heroId).activePresets[preset].skills[position] = skillId;
}

void UserSlotData::setActiveSkillPresetNumber(std::int32_t heroId, std::int32_t preset) {
  // Only numbers that index activePresets are stored; others leave the current choice as it was.
  if (inRange(preset, kActiveSkillPresetCount)) hero(heroId).activePreset = preset;
}

bool UserSlotData::heroFlag(std::int32_t heroId, std::int32_t index) const {
  return inRange(index, kBondLevelCount) && hero(heroId).talkFlags[index].isUnlocked();
}

bool UserSlotData::setHeroFlag(std::int32_t heroId, std::int32_t index) {
  // Without the record check the flag would be set in the scratch record, lost at the next miss,
  // and still reported as success.
  if (!inRange(index, kBondLevelCount) || !hasHeroRecord(heroId)) return false;
  hero(heroId).talkFlags[index].unlock();
  return true;
}

bool UserSlotData::heroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) const {
  // The flags lie in one flat table, kTalkLineCount to each index: if that count is 2, index 3 and
  // half 1 give entry 7. Half needs its own bound, because one that is too large would land on the
  // flags of the next index.
  return inRange(index, kBondLevelCount) && inRange(half, kTalkLineCount) &&
         hero(heroId).talkLineFlags[index * kTalkLineCount + half].isUnlocked();
}

bool UserSlotData::setHeroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) {
  if (!inRange(index, kBondLevelCount) || !inRange(half, kTalkLineCount) || !hasHeroRecord(heroId)) return false;
  hero(heroId).talkLineFlags[index * kTalkLineCount + half].unlock();
  return true;
}

// ---- Flag tables ----

const UnlockFlag& UserSlotData::eventSetFlag(std::uint32_t eventSetId) const {
  // The constness of the slot picks the overload, not what the caller means to do. Reading an
  // unknown id on a non-const slot goes through entryWrite() and gives the cleared dummyFlag,
  // which also reads as a default flag.
  return entryRead(eventSets_, hookIndex(userDataHooks().eventSetIndex, eventSetId, kEventSetFlagCount), kLockedFlag);
}

UnlockFlag& UserSlotData::eventSetFlag(std::uint32_t eventSetId) {
  // The reference is for immediate use: on a miss it is dummyFlag, which is shared with the other
  // flag tables and cleared by their next miss.
  return entryWrite(eventSets_, hookIndex(userDataHooks().eventSetIndex, eventSetId, kEventSetFlagCount), dummyFlag);
}

const UnlockFlag& UserSlotData::eventFlag(std::uint32_t eventId) const {
  return entryRead(events_, hookIndex(userDataHooks().eventIndex, eventId, kEventFlagCount), kLockedFlag);
}

UnlockFlag& UserSlotData::eventFlag(std::uint32_t eventId) {
  return entryWrite(events_, hookIndex(userDataHooks().eventIndex, eventId, kEventFlagCount), dummyFlag);
}

const UnlockFlag& UserSlotData::musicFlag(std::uint32_t soundId) const {
  return entryRead(music_, hookIndex(userDataHooks().musicIndex, soundId, kGalleryFlagCount), kLockedFlag);
}

UnlockFlag& UserSlotData::musicFlag(std::uint32_t soundId) {
  return entryWrite(music_, hookIndex(userDataHooks().musicIndex, soundId, kGalleryFlagCount), dummyFlag);
}

const UnlockFlag& UserSlotData::encyclopediaFlag(std::int32_t itemId) const {
  return entryRead(encyclopedia_, hookIndex(userDataHooks().encyclopediaIndex, itemId, kEncyclopediaFlagCount), kLockedFlag);
}

UnlockFlag& UserSlotData::encyclopediaFlag(std::int32_t itemId) {
  return entryWrite(encyclopedia_, hookIndex(userDataHooks().encyclopediaIndex, itemId, kEncyclopediaFlagCount), dummyFlag);
}

const UnlockFlag& UserSlotData::dressFlag(std::int32_t index, std::int32_t variant) const {
  return entryRead(dresses_, variantIndex(index, variant), kLockedFlag);
}

UnlockFlag& UserSlotData::dressFlag(std::int32_t index, std::int32_t variant) {
  return entryWrite(dresses_, variantIndex(index, variant), dummyFlag);
}

const UnlockFlag& UserSlotData::installSkillFlag(std::int32_t index) const {
  // The caller's number is the table index itself, so a bounds check replaces the hook.
  return entryRead(installSkills_, boundIndex(index, kGalleryFlagCount), kLockedFlag);
}

UnlockFlag& UserSlotData::installSkillFlag(std::int32_t index) {
  return entryWrite(installSkills_, boundIndex(index, kGalleryFlagCount), dummyFlag);
}

const UnlockFlag& UserSlotData::extraFlag(std::int32_t kind) const {
  return entryRead(extras_, boundIndex(kind, kExtraKindCount), kLockedFlag);
}

UnlockFlag& UserSlotData::extraFlag(std::int32_t kind) {
  return entryWrite(extras_, boundIndex(kind, kExtraKindCount), dummyFlag);
}

const UnlockFlag& UserSlotData::recipeCategoryFlag(std::int32_t category) const {
  return entryRead(recipeCategories_, boundIndex(category, kRecipeCategoryCount), kLockedFlag);
}

UnlockFlag& UserSlotData::recipeCategoryFlag(std::int32_t category) {
  return entryWrite(recipeCategories_, boundIndex(category, kRecipeCategoryCount), dummyFlag);
}

std::uint8_t UserSlotData::tutorialState(std::int32_t index) const {
  return inRange(index, kTutorialStateCount) ? tutorials_[index] : 0;
}

// The hook only leads from index to id, so the id is found by trying the indices in turn, and the
// first match counts. An unknown id and a missing hook both give 0, which cannot be told from a
// stored state of 0.
std::uint8_t UserSlotData::tutorialStateById(std::int32_t tutorialId) const {
  const auto idAt = userDataHooks().tutorialIdAt;
  // The hook is part of the loop condition, so without it the loop body is never entered.
  for (std::int32_t index = 0; idAt && index < kTutorialStateCount; ++index) {
    if (idAt(index) == tutorialId) return tutorials_[index];
  }
  return 0;
}

void UserSlotData::setTutorialState(std::int32_t index, std::uint8_t value) {
  if (inRange(index, kTutorialStateCount)) tutorials_[index] = value;
}

// ---- Names ----

const char16_t* UserSlotData::firstName() const {
  // The stored name counts only if it ends inside its field and the game runs in the language
  // noted in the record. Otherwise the default is returned, but the stored name is not erased and
  // can show again when the language is switched back.
  const char16_t* stored = terminated(firstName_);
  return languageIndex_ == ovn::getLanguageIndex() && stored ? stored : defaultName(0);
}

const char16_t* UserSlotData::secondName() const {
  const char16_t* stored = terminated(secondName_);
  return languageIndex_ == ovn::getLanguageIndex() && stored ? stored : defaultName(1);
}

void UserSlotData::setDefaultNames() {
  setFirstName(defaultName(0));
  setSecondName(defaultName(1));
  stampTime();
  for (LongName& comment : roomComments_) comment.write(nullptr);
  // Ties the names just stored to the current language, since firstName() and secondName() return
  // them only while the two indices match.
  languageIndex_ = ovn::getLanguageIndex();
}

// The returned texts are dropped on purpose: the calls are made for their effect on the stored
// fields and must not be removed as unused.
void UserSlotData::terminateNames() {
  (void)firstName_.text();
  (void)secondName_.text();
  for (LongName& comment : roomComments_) (void)comment.text();
}

// ---- Presets ----

CustomRulePreset& UserSlotData::customRulePreset(std::int32_t preset) {
  return inRange(preset, kCustomRulePresetCount) ? customRules_[preset] : dummyCustomRulePreset();
}

const CustomRulePreset& UserSlotData::customRulePreset(std::int32_t preset) const {
  return inRange(preset, kCustomRulePresetCount) ? customRules_[preset] : dummyCustomRulePreset();
}

InstallSkillPreset& UserSlotData::installSkillPreset(std::int32_t preset) {
  return inRange(preset, kInstallSkillPresetCount) ? installPresets_[preset] : dummyInstallSkillPreset();
}

const InstallSkillPreset& UserSlotData::installSkillPreset(std::int32_t preset) const {
  return inRange(preset, kInstallSkillPresetCount) ? installPresets_[preset] : dummyInstallSkillPreset();
}

// Null is returned only for a preset out of range, so callers have to expect it. A stored comment
// that does not end inside its field is replaced by a fixed string instead.
const char16_t* UserSlotData::roomComment(std::int32_t preset) const {
  if (!inRange(preset, kCustomRulePresetCount)) return nullptr;
  const char16_t* stored = terminated(roomComments_[preset]);
  return stored ? stored : u"";
}

void UserSlotData::writeRoomComment(std::int32_t preset, const char16_t* text) {
  if (inRange(preset, kCustomRulePresetCount)) roomComments_[preset].write(text);
}

// ---- Resets and revisions ----

void UserSlotData::resetForNewGame() {
  // The fields are set one by one rather than through reset(), because part of the extension area
  // is kept, such as the additional character's record once its revision is reached. A new field
  // that is not handled here carries over into the next game.
  profileRegistered_ = 0;
  checked_ = 0;
  selectedHero_ = kNewGameHero;
  selectedOnlineHero_ = 1;
  currentStageId_ = 0;
  difficulty_ = 1;
  progressSwitch_ = 1;
  lastStageId_ = pendingStageId_ = cursorStageId_ = stageSelectMode_ = 0;
  customRulePreset_ = 0;
  basecampValue_ = -1;
  playTime_ = PlayTime{};
  resetPossessions();
  // A new game starts with defaults 2 and 3, whereas setDefaultNames() and the fallbacks of the
  // name getters use 0 and 1.
  setFirstName(defaultName(2));
  setSecondName(defaultName(3));
  timeStamp_ = SaveTimeStamp{};
  resume_.clear();
  // Record i has to be filled for the id at roster position i, because hero() finds it by the
  // reverse lookup. The reset comes before the abilities and costumes so that it cannot undo them.
  for (std::int32_t i = 0; i < kMainHeroRecordCount; ++i) {
    heroes_[i].reset();
    heroes_[i].initAbilities(playableCharaIdAt(i));
    heroes_[i].setDefaultCostumes(playableCharaIdAt(i));
  }
  for (StageEntry& entry : stages_) entry = StageEntry{};
  clearAll(eventSets_);
  clearAll(events_);
  clearAll(music_);
  clearAll(encyclopedia_);
  clearAll(dresses_);
  clearAll(installSkills_);
  for (CustomRulePreset& preset : customRules_) preset.reset();
  for (InstallSkillPreset& preset : installPresets_) preset.reset();
  clearAll(extras_);
  clearAll(recipeCategories_);
  clearAll(tutorials_);
  resetPresetNames(*this);
  // Has to come after the dress flags are cleared above. Without the hook, or with a negative
  // answer from it, the new game starts with no dress flag set here.
  const auto firstDressIndex = userDataHooks().firstDressIndex;
  const std::int32_t firstDress = firstDressIndex ? firstDressIndex() : -1;
  if (firstDress >= 0) dressFlag(firstDress, 0).unlock();
  // The extension area's fields that a new game does not keep.
  eventValue_ = 0;
  lastLargeViewStage_ = 0;
  // From now on upgrade() may run the revision step on this slot; it skips that step while this
  // field is 0.
  initialised_ = 1;
  for (LongName& comment : roomComments_) comment.write(nullptr);
  applyRevision(kRevision);
}

void UserSlotData::applyRevision(std::uint16_t r) {
  // The additional character's record is built only on the step from 0 to 1. A second call with r
  // 1 finds revisionReached_ at 1 and goes straight to the checks below, so the progress in that
  // record survives.
  if (revisionReached_ == 0 && r == 1) {
    for (std::int32_t i = 0; i < kExtraHeroRecords; ++i) {
      HeroRecord& record = extraHeroes_[i];
      record = HeroRecord();
      record.reset();
      // Only the first extra record is tied to a character id. The others are reset and unlocked
      // like it but get no abilities or costumes.
      if (i == 0) {
        record.initAbilities(kAdditionalCharaId);
        record.setDefaultCostumes(kAdditionalCharaId);
      }
      record.playable.unlock();
      record.galleryEvents.unlock();
    }
    nameActiveSkillPresets(*this, kAdditionalCharaId);
    // Replaces the 0 left by construction with -1, the mark for no additional character selected.
    additionalHero_ = additionalOnlineHero_ = -1;
    revisionReached_ = 1;
  }
  // Runs at each call, even when no revision step is due. An id that is not an additional
  // character's is dropped, so that the ordinary selection field counts again.
  if (additionalHero_ != -1 && !isAdditionalCharaId(additionalHero_)) additionalHero_ = -1;
  if (additionalOnlineHero_ != -1 && !isAdditionalCharaId(additionalOnlineHero_)) additionalOnlineHero_ = -1;
  // Notes the revision asked for, even if no step ran for it; revisionReached_ changes only when a
  // step has been carried out.
  revisionRequested_ = r;
}

void UserSlotData::upgrade(std::uint16_t r) {
  // Skips a slot already at this revision and one that was never initialised. The loadout check
  // below runs in either case.
  if (revisionReached_ != r && initialised_ != 0) applyRevision(r);
  SkillLoadout& loadout = extraHeroes_[0].loadout;
  for (SkillLoadout::Pair& pair : loadout.pairs) {
    // A negative id marks an empty pair, and it must not be used as an index below.
    if (pair.id < 0) continue;
    // Items are stored at the slot equal to their id, and a stored id of 0 means the item is not
    // held: a pair with id 7 stays only if entries[7].id is not 0. The bound is tested first, so
    // an id past the table counts as not held and is never used as an index.
    const bool held = pair.id < kItemSlotCount && offlineItems_.entries[pair.id].id != 0;
    if (!held) pair = SkillLoadout::Pair{};
  }
}

void UserSlotData::repairCostumes() {
  const UserDataHooks& hooks = userDataHooks();
  // Both hooks are needed: one to judge a costume, the other to replace it. Without either, the
  // stored costumes stay as they are.
  if (!hooks.isCostumeKnown || !hooks.defaultCostume) return;
  // Runs over the whole roster, so hero() also supplies the additional character's record.
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    HeroRecord& record = hero(playableCharaIdAt(i));
    for (std::int32_t* field : {&record.costume, &record.onlineCostume}) {
      if (hooks.isCostumeKnown(static_cast<std::uint32_t>(*field))) continue;
      const auto fallback = static_cast<std::int32_t>(hooks.defaultCostume(playableCharaIdAt(i)));
      // A default of 0 means there is no replacement, and the unknown costume is then left in
      // place.
      if (fallback != 0) *field = fallback;
    }
  }
}

// ---- Hero families ----

std::int32_t UserSlotData::bondLevel(std::int32_t charaId) const {
  // The level is not stored but worked out from the clamped points at each call; without the hook
  // it is 0.
  const auto level = userDataHooks().bondLevel;
  return level ? level(bondPoints(charaId)) : 0;
}

std::int32_t UserSlotData::heroLevel(std::int32_t charaId, std::int32_t which) const {
  if (!inRange(which, 3)) return 0;
  const std::int32_t level = hero(charaId).levels[which];
  // The cap is applied on reading as well as on writing, so a larger number already in the record
  // also comes out as kLevelCap. Only the upper end is limited.
  return level > HeroRecord::kLevelCap ? HeroRecord::kLevelCap : level;
}

void UserSlotData::setHeroLevel(std::int32_t charaId, std::int32_t which, std::int32_t level) {
  if (inRange(which, 3)) hero(charaId).levels[which] = level > HeroRecord::kLevelCap ? HeroRecord::kLevelCap : level;
}

std::uint8_t UserSlotData::talkValue(std::int32_t charaId, std::int32_t position) const {
  return inRange(position, kBondLevelCount) ? hero(charaId).talkValues[position] : 0;
}

void UserSlotData::setTalkValue(std::int32_t charaId, std::int32_t position, std::uint8_t value) {
  if (!inRange(position, kBondLevelCount)) return;
  HeroRecord& record = hero(charaId);
  record.talkValues[position] = value;
  // A value other than 0 also unlocks the flag of that position. Going back to 0 does not lock it
  // again.
  if (value != 0) record.talkFlags[position].unlock();
}

std::uint8_t UserSlotData::talkLineValue(std::int32_t charaId, std::int32_t position, std::int32_t line) const {
  if (!inRange(position, kBondLevelCount) || !inRange(line, kTalkLineCount)) return 0;
  return hero(charaId).talkLineValues[position * kTalkLineCount + line];
}

void UserSlotData::setTalkLineValue(std::int32_t charaId, std::int32_t position, std::int32_t line,
                                    std::uint8_t value) {
  if (!inRange(position, kBondLevelCount) || !inRange(line, kTalkLineCount)) return;
  // Changes the value only; unlike setTalkValue(), it leaves the matching flag alone.
  hero(charaId).talkLineValues[position * kTalkLineCount + line] = value;
}

const UnlockFlag& UserSlotData::talkFlag(std::int32_t charaId, std::int32_t position) const {
  return inRange(position, kBondLevelCount) ? hero(charaId).talkFlags[position] : kLockedFlag;
}

UnlockFlag& UserSlotData::talkFlag(std::int32_t charaId, std::int32_t position) {
  // A bad position gives the cleared dummyFlag, while an unknown character gives a flag inside the
  // scratch record. Writes to either are lost.
  return inRange(position, kBondLevelCount) ? hero(charaId).talkFlags[position] : freshDummyFlag();
}

const UnlockFlag& UserSlotData::talkLineFlag(std::int32_t charaId, std::int32_t position, std::int32_t line) const {
  if (!inRange(position, kBondLevelCount) || !inRange(line, kTalkLineCount)) return kLockedFlag;
  return hero(charaId).talkLineFlags[position * kTalkLineCount + line];
}

UnlockFlag& UserSlotData::talkLineFlag(std::int32_t charaId, std::int32_t position, std::int32_t line) {
  if (!inRange(position, kBondLevelCount) || !inRange(line, kTalkLineCount)) return freshDummyFlag();
  return hero(charaId).talkLineFlags[position * kTalkLineCount + line];
}

const UnlockFlag& UserSlotData::abilityFlag(std::int32_t charaId, std::int32_t row) const {
  return inRange(row, kAbilityRowCount) ? hero(charaId).abilityFlags[row] : kLockedFlag;
}

UnlockFlag& UserSlotData::abilityFlag(std::int32_t charaId, std::int32_t row) {
  return inRange(row, kAbilityRowCount) ? hero(charaId).abilityFlags[row] : freshDummyFlag();
}

std::int32_t UserSlotData::abilityId(std::int32_t charaId, std::int32_t position) const {
  // Positions here index the ability ids and are bounded by kAbilityCount. The rows of
  // abilityFlag() index another table with its own bound, so the two numbers are not
  // interchangeable.
  return inRange(position, kAbilityCount) ? hero(charaId).abilities[position] : 0;
}

void UserSlotData::setAbilityId(std::int32_t charaId, std::int32_t position, std::int32_t id) {
  if (inRange(position, kAbilityCount)) hero(charaId).abilities[position] = id;
}

void UserSlotData::setInstallSkillPresetNumber(std::int32_t charaId, std::int32_t preset) {
  if (inRange(preset, kInstallSkillPresetCount)) hero(charaId).installPreset = preset;
}

bool UserSlotData::isCostumeNew(std::int32_t charaId, std::uint32_t costumeId) const {
  // 0 marks a free place in the owned list, so without this test it would match the first free
  // one.
  if (costumeId == 0) return false;
  for (const HeroRecord::OwnedCostume& owned : hero(charaId).owned) {
    if (static_cast<std::uint32_t>(owned.costumeId) == costumeId) return owned.flag.isNew();
  }
  return false;
}

void UserSlotData::markCostumeSeen(std::int32_t charaId, std::uint32_t costumeId) {
  if (costumeId == 0) return;
  for (HeroRecord::OwnedCostume& owned : hero(charaId).owned) {
    // Does not stop at the first match, so each entry holding this id is marked.
    if (static_cast<std::uint32_t>(owned.costumeId) == costumeId) owned.flag.markSeen();
  }
}

std::int32_t UserSlotData::ownedCostumeAt(std::int32_t charaId, std::int32_t position) const {
  return inRange(position, kOwnedCostumeCount) ? hero(charaId).owned[position].costumeId : 0;
}

// Returns a copy, so changes to it reach the record only through setHeroLoadout().
SkillLoadout UserSlotData::heroLoadout(std::int32_t charaId) const { return hero(charaId).loadout; }

void UserSlotData::setHeroLoadout(std::int32_t charaId, const SkillLoadout& loadout) { hero(charaId).loadout = loadout; }

// ---- Characters ----

std::int32_t UserSlotData::bondPoints(std::int32_t charaId) const {
  // Clamped on reading too, so a number outside the range in the stored record never reaches the
  // caller.
  return clampTo(hero(charaId).bondPoints, kCountCap);
}

void UserSlotData::setBondPoints(std::int32_t charaId, std::int64_t points) {
  hero(charaId).bondPoints = clampTo(points, kCountCap);
}

void UserSlotData::setExperience(std::int32_t charaId, std::int64_t exp) {
  // Limited to what 32 bits can hold rather than by clampTo(), so negative experience is kept as
  // it is.
  hero(charaId).experience = static_cast<std::int32_t>(exp < INT32_MIN ? INT32_MIN : exp > INT32_MAX ? INT32_MAX : exp);
}

void UserSlotData::addBondPoints(std::int32_t charaId, std::int64_t points) {
  // The sum is made in 64 bits and clamped afterwards: 100 points plus -150 give -50, which is
  // stored as 0.
  setBondPoints(charaId, std::int64_t{bondPoints(charaId)} + points);
}

std::int32_t UserSlotData::sortieCount(std::int32_t charaId) const {
  return clampTo(hero(charaId).offlineCounter, kCountCap);
}

void UserSlotData::setSortieCount(std::int32_t charaId, std::int64_t count) {
  hero(charaId).offlineCounter = clampTo(count, kCountCap);
}

std::int32_t UserSlotData::onlineBattleCount(std::int32_t charaId) const {
  return clampTo(hero(charaId).onlineCounter, kCountCap);
}

void UserSlotData::setOnlineBattleCount(std::int32_t charaId, std::int64_t count) {
  hero(charaId).onlineCounter = clampTo(count, kCountCap);
}

// ---- Possessions ----

void UserSlotData::setMoney(std::int64_t money) { money_ = clampTo(money, kCountCap); }

std::int32_t UserSlotData::stockCounter(std::int32_t index) const {
  return inRange(index, kStockCount) ? clampTo(stock_[index], kStockCap) : 0;
}

void UserSlotData::setStockCounter(std::int32_t index, std::int64_t value) {
  if (inRange(index, kStockCount)) stock_[index] = clampTo(value, kStockCap);
}

std::int32_t UserSlotData::possessionValue(std::int32_t position) const {
  return inRange(position, kPossessionValueCount) ? possessionValues_[position] : -1;
}

void UserSlotData::setPossessionValue(std::int32_t position, std::int32_t value) {
  if (inRange(position, kPossessionValueCount)) possessionValues_[position] = value;
}

void UserSlotData::storeDress(std::int32_t table, std::int32_t entry, const DressBytes& dress) {
  // A bad table or entry drops the dress without notice. The dress is copied as a block of 112
  // bytes that is not interpreted here.
  if (inRange(table, 2) && inRange(entry, kDressInstanceCount)) dressTables_[table][entry] = dress;
}

UserSlotData::DressBytes UserSlotData::fetchDress(std::int32_t table, std::int32_t entry) const {
  return inRange(table, 2) && inRange(entry, kDressInstanceCount) ? dressTables_[table][entry] : DressBytes{};
}

void UserSlotData::selectDress(std::int32_t table, std::int32_t entry) {
  // -1 is accepted as well, to clear the selection.
  if (inRange(table, 2) && entry >= -1 && entry < kDressInstanceCount) selectedDress_[table] = entry;
}

std::int32_t UserSlotData::selectedDress(std::int32_t table) const {
  if (!inRange(table, 2)) return -1;
  const std::int32_t entry = selectedDress_[table];
  // The stored number is checked again, so a caller gets either -1 or an entry that exists: a
  // stored kDressInstanceCount comes out as -1.
  return entry >= -1 && entry < kDressInstanceCount ? entry : -1;
}

const DatedFlag& UserSlotData::dressRecipe(std::int32_t index, std::int32_t variant) const {
  // Uses the same index as dressFlag(), so the flag and the recipe of one dress stand at the same
  // position in their tables.
  return entryRead(dressRecipes_, variantIndex(index, variant), kEmptyRecipe);
}

DatedFlag& UserSlotData::dressRecipe(std::int32_t index, std::int32_t variant) {
  return entryWrite(dressRecipes_, variantIndex(index, variant), dummyRecipe);
}

const DatedFlag& UserSlotData::installSkillRecipe(std::int32_t index) const {
  return entryRead(installRecipes_, boundIndex(index, kRecipeCount), kEmptyRecipe);
}

DatedFlag& UserSlotData::installSkillRecipe(std::int32_t index) {
  return entryWrite(installRecipes_, boundIndex(index, kRecipeCount), dummyRecipe);
}

bool UserSlotData::heroItemFlag(std::int32_t charaId, std::uint32_t costumeId) const {
  if (costumeId == 0) return false;
  for (const HeroRecord::OwnedCostume& owned : hero(charaId).owned) {
    // Being listed is not enough: the flag of the first entry with this id decides.
    if (static_cast<std::uint32_t>(owned.costumeId) == costumeId) return owned.flag.isUnlocked();
  }
  return false;
}

void UserSlotData::setHeroItemFlag(std::int32_t charaId, std::uint32_t costumeId) {
  if (costumeId == 0) return;
  HeroRecord& record = hero(charaId);
  // An id already listed with its flag unlocked ends the call, so repeating the call takes up no
  // further place.
  for (const HeroRecord::OwnedCostume& owned : record.owned) {
    if (static_cast<std::uint32_t>(owned.costumeId) == costumeId && owned.flag.isUnlocked()) return;
  }
  for (HeroRecord::OwnedCostume& owned : record.owned) {
    // Takes the first place whose id is 0. If no place is free, the call changes nothing and the
    // caller is not told.
    if (owned.costumeId != 0) continue;
    owned.costumeId = static_cast<std::int32_t>(costumeId);
    owned.flag.unlock();
    return;
  }
}

// ---- Stage results ----

void UserSlotData::recordStageResult(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty,
                                     std::int32_t rank) {
  // Without a record there is nowhere to keep the result, so it is dropped here.
  if (!hasHeroRecord(charaId)) return;
  hero(charaId).recordRank(stageIndexOf(stageId), difficulty, rank);
}

std::int32_t UserSlotData::stageResultRank(std::uint32_t stageId, std::int32_t charaId,
                                           std::int32_t difficulty) const {
  // -1 means no rank throughout these queries, whether the character or the stage is unknown or
  // nothing has been recorded.
  if (!hasHeroRecord(charaId)) return -1;
  return hero(charaId).rankAt(stageIndexOf(stageId), difficulty);
}

std::int32_t UserSlotData::stageResult(std::uint32_t stageId, std::int32_t difficulty) const {
  const std::int32_t stage = stageIndexOf(stageId);
  if (stage < 0 || !inRange(difficulty, kDifficultyCount)) return -1;
  // bestRank() takes a range whose end is excluded, so difficulty 2 is asked for as 2 to 3. It
  // makes no checks of its own, which is why stage and difficulty are tested above.
  return bestRank(stage, difficulty, difficulty + 1);
}

std::int32_t UserSlotData::bestStageResult(std::uint32_t stageId) const {
  const std::int32_t stage = stageIndexOf(stageId);
  return stage < 0 ? -1 : bestRank(stage, 0, kDifficultyCount);
}

std::int32_t UserSlotData::bestRank(std::int32_t stage, std::int32_t first, std::int32_t end) const {
  // Every playable character's record, in roster order: the main records,
  // then the additional character's. The menus and the unlock checks ask
  // this for every stage they list, so the stage is looked up once and the
  // records' rank bytes are read in place (a byte below 0 is no rank; the
  // best rank is the lowest).
  static_assert(kPlayableCharaCount == kMainHeroRecords + 1);
  std::int32_t best = -1;
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const HeroRecord& record = i < kMainHeroRecords ? heroes_[i] : extraHeroes_[0];
    // Each stage has kDifficultyCount bytes in a row: if that count is 4, stage 3 begins at byte
    // 12.
    const std::int8_t* ranks = record.ranks + stage * kDifficultyCount;
    for (std::int32_t difficulty = first; difficulty < end; ++difficulty) {
      const std::int32_t rank = ranks[difficulty];
      // best stays -1 until the first real rank is met, hence the separate test for it. The bytes
      // -1, 2, 0 leave it at -1, then 2, then 0.
      if (rank >= 0 && (best < 0 || rank < best)) best = rank;
    }
  }
  return best;
}

bool UserSlotData::hasStageRecord(std::uint32_t stageId) const { return bestStageResult(stageId) != -1; }

bool UserSlotData::isStageRankAtLeast(std::uint32_t stageId, std::int32_t difficulty, std::int32_t rank) const {
  // A negative difficulty asks for the best result over all difficulties.
  const std::int32_t best = difficulty < 0 ? bestStageResult(stageId) : stageResult(stageId, difficulty);
  // -1 has to be ruled out first, because it is not a rank that can be compared. The order is left
  // to compareSaveRank(), since a lower number is the better rank and a plain >= would turn the
  // answer round.
  return best != -1 && compareSaveRank(best, rank) >= 0;
}

std::uint32_t UserSlotData::lastStageId(std::int32_t index) const {
  // Index 0 is the current stage and 1 the last one; another index gives 0.
  if (index == 0) return static_cast<std::uint32_t>(currentStageId_);
  return index == 1 ? static_cast<std::uint32_t>(lastStageId_) : 0;
}

void UserSlotData::setLastStageIds(std::uint32_t stageId) {
  // Sets both fields, so the two indices of lastStageId() agree until one of them is changed
  // elsewhere. Ids with the top bit set are stored as negative numbers and come back unchanged
  // through the cast.
  currentStageId_ = lastStageId_ = static_cast<std::int32_t>(stageId);
}

const UserSlotData::StageEntry& UserSlotData::stageEntry(std::uint32_t stageId) const {
  return entryRead(stages_, stageIndexOf(stageId), kEmptyStage);
}

UserSlotData::StageEntry& UserSlotData::stageEntry(std::uint32_t stageId) {
  // For an unknown stage the caller gets dummyStage, cleared at each miss and shared by all slots,
  // so what is written there is not saved.
  return entryWrite(stages_, stageIndexOf(stageId), dummyStage);
}

}  // namespace vask
