/*
 * Moves save data between a slot record or the user options and the copy the menu pages edit. Each
 * fill method overwrites its half of the copy and then sets that half's flag; the matching store
 * method does nothing until the flag is set. The another-battle entries are rebuilt on every slot
 * fill by joining the stage-select table with the stage list, and the record's summary doubles as
 * the profile whose names the store writes back.
 */
#include "game/flow/menu_user_data_cache.h"

#include <cstring>

#include "engine/core/localisation.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/save/user_options.h"

namespace vask {
namespace {

constexpr std::int32_t kFlagGallery = 0;
constexpr std::int32_t kFlagMultiplayer = 1;
constexpr std::int32_t kFlagAnotherBattle = 5;

// Copies at most kNameUnits - 1 units and always terminates the result, so a longer name is cut
// and a null name gives an empty one.
void copyName(char16_t (&out)[MenuProfileSummary::kNameUnits], const char16_t* name) {
  std::size_t i = 0;
  for (; name && name[i] != u'\0' && i + 1 < MenuProfileSummary::kNameUnits; ++i) out[i] = name[i];
  out[i] = u'\0';
}

}  // namespace

// The two constants are declared in different headers; changing only one of them stops the build
// here.
static_assert(MenuProfileSummary::kFallbackHero == MenuUserData::kDefaultPartner);

MenuProfileSummary MenuProfileSummary::of(const UserSlotData& record) {
  MenuProfileSummary summary;
  summary.registered = record.isProfileRegistered();
  copyName(summary.firstName, record.firstName());
  copyName(summary.secondName, record.secondName());
  summary.masterSelection = record.masterGender();
  // The slot's hero is the menus' partner of the record (the selected hero,
  // or the fallback hero when the command list does not know it) as the
  // menus' own copy of the record reads it.
  const MenuUserData::PartnerRecord partner = MenuUserData::partnerOf(record);
  summary.heroId = partner.id;
  summary.costume = partner.costume;
  summary.level = getLevelFromExp(partner.experience);
  summary.timeStamp = record.timeStamp();
  summary.playTime = record.playTime();
  summary.sameLanguage = record.languageIndex() == ovn::getLanguageIndex();
  return summary;
}

std::int32_t MenuUserDataCache::newAnotherBattleCount() const {
  std::int32_t count = 0;
  for (const AnotherBattleEntry& entry : anotherBattle) count += entry.unlockState == 1 ? 1 : 0;
  return count;
}

// Leaves slots, anotherBattleCursor and thirdValue alone, so the list position survives a refill.
void MenuUserDataCache::fillFromSlotRecord(const UserSlotData& record) {
  anotherBattleUnlocked = record.flagAt(kFlagAnotherBattle) != 0;
  multiplayerUnlocked = record.flagAt(kFlagMultiplayer) != 0;
  galleryUnlocked = record.flagAt(kFlagGallery) != 0;
  readAnotherBattle(record);
  gallery.loadFromUserSlot(record, 0);
  profileRegistered = record.isProfileRegistered();
  masterSelection = record.masterGender();
  profile = MenuProfileSummary::of(record);
  slotRecordFilled_ = true;
}

void MenuUserDataCache::fillFromOptions(const UserOptions& source) {
  options.vibration = source.vibration;
  std::memcpy(options.gameOptions, source.gameOptions, sizeof options.gameOptions);
  options.startPointDialog = source.startPointDialog;
  optionsFilled_ = true;
}

void MenuUserDataCache::storeIntoSlotRecord(UserSlotData& record) const {
  if (!slotRecordFilled_) return;
  for (const AnotherBattleEntry& entry : anotherBattle) {
    // States 0 and 1 write nothing: a stage stays new in the record until its entry has reached 2.
    if (entry.unlockState == 2) record.markStageSeen(entry.id);
  }
  gallery.saveSeenMarks(record);
  if (profileRegistered) record.setProfileRegistered(true);
  // The language is compared at store time; profile.sameLanguage only tells how it stood at the
  // fill.
  if (record.languageIndex() == ovn::getLanguageIndex()) {
    record.setFirstName(profile.firstName);
    record.setSecondName(profile.secondName);
  }
  record.setMasterGender(masterSelection);
}

void MenuUserDataCache::storeIntoOptions(UserOptions& target) const {
  if (!optionsFilled_) return;
  target.vibration = options.vibration;
  std::memcpy(target.gameOptions, options.gameOptions, sizeof options.gameOptions);
  target.startPointDialog = options.startPointDialog;
}

// The rows of the stage-select table whose stage the stage list keeps out
// of the story.
void MenuUserDataCache::readAnotherBattle(const UserSlotData& record) {
  // Cleared before the table check, so a refill adds no duplicates and a missing table leaves the
  // list empty rather than stale.
  anotherBattle.clear();
  const StageSelect* table = StageSelect::getInstance();
  const StageList* stages = StageList::getInstance();
  if (!table || !stages) return;
  for (std::uint32_t i = 0; i < table->count(); ++i) {
    const StageSelectRecord* row = table->recordAt(i);
    const StageRecord* stage = row ? stages->findById(row->key.nameId) : nullptr;
    if (!stage || !stage->hasNoIndex()) continue;
    const std::uint32_t id = row->key.nameId;
    // New is tested first: a stage that is new and also has its flag set reads 1, not 2.
    const std::int32_t state = record.isStageNew(id) ? 1 : record.stageFlag(id) ? 2 : 0;
    anotherBattle.push(AnotherBattleEntry{id, state, record.stageValue(id), record.bestStageResult(id)});
  }
}

}  // namespace vask
