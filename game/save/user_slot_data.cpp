#include "game/save/user_slot_data.h"

#include <cstring>
#include <ctime>

#include "engine/core/localisation.h"

#include "game/save/playable_chara.h"
#include "game/save/user_data_hooks.h"

namespace vask {
namespace {

// Where accesses through an id without an index go: its contents mean
// nothing and later reads may see what earlier writes left.
UnlockFlag dummyFlag;

void copyName(char16_t (&field)[UserSlotData::kNameUnits], const char16_t* name) {
  std::int32_t n = 0;
  for (; name && name[n] && n < UserSlotData::kNameUnits - 1; ++n) field[n] = name[n];
  for (std::int32_t i = n; i < UserSlotData::kNameUnits; ++i) field[i] = u'\0';
}

bool validHeroFlag(std::int32_t index) { return index >= 0 && index < UserSlotData::kHeroFlagCount; }
bool validHalf(std::int32_t half) { return half == 0 || half == 1; }

std::int32_t clampTo(std::int64_t value, std::int32_t high) {
  if (value < 0) return 0;
  return value > high ? high : static_cast<std::int32_t>(value);
}

}  // namespace

void writeTimeStamp(SaveTimeStamp& stamp) {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  if (!localtime_r(&now, &local)) return;
  stamp.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  stamp.day = static_cast<std::uint16_t>(local.tm_mday);
  stamp.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  stamp.hour = static_cast<std::uint16_t>(local.tm_hour);
  stamp.minute = static_cast<std::uint16_t>(local.tm_min);
  stamp.second = static_cast<float>(local.tm_sec);
}

UserSlotData::UserSlotData() : languageIndex_(ovn::getLanguageIndex()) {
  std::memset(stageRanks_, 0xFF, sizeof(stageRanks_));
}

void UserSlotData::selectHero(std::int32_t heroId) {
  if (isAdditionalCharaId(heroId)) {
    selectedHero_ = kAdditionalSelectionStandIn;
    selectedAdditionalHero_ = heroId;
  } else {
    selectedHero_ = heroId;
    selectedAdditionalHero_ = -1;
  }
}

std::int32_t UserSlotData::selectedHeroId() const {
  return isAdditionalCharaId(selectedAdditionalHero_) ? selectedAdditionalHero_ : selectedHero_;
}

std::int32_t UserSlotData::supportHeroId(std::int32_t index) const {
  return index == 0 || index == 1 ? supportHeroes_[index] : -1;
}

void UserSlotData::setSupportHeroId(std::int32_t index, std::int32_t heroId) {
  if (index == 0 || index == 1) supportHeroes_[index] = heroId;
}

const UserSlotData::HeroRecord* UserSlotData::findHero(std::int32_t heroId) const {
  if (heroId < 0) return nullptr;
  for (const HeroRecord& record : heroes_) {
    if (record.heroId == heroId) return &record;
  }
  return nullptr;
}

UserSlotData::HeroRecord* UserSlotData::heroRecord(std::int32_t heroId) {
  if (heroId < 0) return nullptr;
  HeroRecord* free = nullptr;
  for (HeroRecord& record : heroes_) {
    if (record.heroId == heroId) return &record;
    if (!free && record.heroId < 0) free = &record;
  }
  if (free) {
    *free = HeroRecord{};
    free->heroId = heroId;
  }
  return free;
}

std::int32_t UserSlotData::heroCostume(std::int32_t heroId) const {
  const HeroRecord* record = findHero(heroId);
  return record ? record->costume : 0;
}

std::int32_t UserSlotData::heroOnlineCostume(std::int32_t heroId) const {
  const HeroRecord* record = findHero(heroId);
  return record ? record->onlineCostume : 0;
}

void UserSlotData::setHeroCostume(std::int32_t heroId, std::int32_t costume) {
  if (HeroRecord* record = heroRecord(heroId)) record->costume = costume;
}

void UserSlotData::setHeroOnlineCostume(std::int32_t heroId, std::int32_t costume) {
  if (HeroRecord* record = heroRecord(heroId)) record->onlineCostume = costume;
}

std::int32_t UserSlotData::activeSkillPresetSkill(std::int32_t heroId, std::int32_t preset,
                                                 std::int32_t position) const {
  const HeroRecord* record = findHero(heroId);
  if (!record || preset < 0 || preset >= kActiveSkillPresetCount || position < 0 || position >= kPresetSkillCount) {
    return 0;
  }
  return record->activeSkills[preset][position];
}

void UserSlotData::setActiveSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position,
                                             std::int32_t skillId) {
  if (preset < 0 || preset >= kActiveSkillPresetCount || position < 0 || position >= kPresetSkillCount) return;
  if (HeroRecord* record = heroRecord(heroId)) record->activeSkills[preset][position] = skillId;
}

std::int32_t UserSlotData::activeSkillPresetNumber(std::int32_t heroId) const {
  const HeroRecord* record = findHero(heroId);
  return record ? record->activePreset : 0;
}

void UserSlotData::setActiveSkillPresetNumber(std::int32_t heroId, std::int32_t preset) {
  if (HeroRecord* record = heroRecord(heroId)) record->activePreset = preset;
}

bool UserSlotData::heroFlag(std::int32_t heroId, std::int32_t index) const {
  const HeroRecord* record = findHero(heroId);
  return record && validHeroFlag(index) && record->flags[index] != 0;
}

bool UserSlotData::setHeroFlag(std::int32_t heroId, std::int32_t index) {
  if (!validHeroFlag(index)) return false;
  HeroRecord* record = heroRecord(heroId);
  if (!record) return false;
  record->flags[index] = 1;
  return true;
}

bool UserSlotData::heroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) const {
  const HeroRecord* record = findHero(heroId);
  return record && validHeroFlag(index) && validHalf(half) && record->pairFlags[index][half] != 0;
}

bool UserSlotData::setHeroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) {
  if (!validHeroFlag(index) || !validHalf(half)) return false;
  HeroRecord* record = heroRecord(heroId);
  if (!record) return false;
  record->pairFlags[index][half] = 1;
  return true;
}

const UnlockFlag& UserSlotData::eventFlag(std::uint32_t eventId) const {
  const auto hook = userDataHooks().eventIndex;
  const std::int32_t index = hook ? hook(eventId) : -1;
  return index >= 0 && index < kEventFlagCount ? events_[index] : dummyFlag;
}

UnlockFlag& UserSlotData::eventFlag(std::uint32_t eventId) {
  return const_cast<UnlockFlag&>(static_cast<const UserSlotData*>(this)->eventFlag(eventId));
}

const UnlockFlag& UserSlotData::encyclopediaFlag(std::int32_t itemId) const {
  const auto hook = userDataHooks().encyclopediaIndex;
  const std::int32_t index = hook ? hook(itemId) : -1;
  return index >= 0 && index < kEncyclopediaFlagCount ? encyclopedia_[index] : dummyFlag;
}

UnlockFlag& UserSlotData::encyclopediaFlag(std::int32_t itemId) {
  return const_cast<UnlockFlag&>(static_cast<const UserSlotData*>(this)->encyclopediaFlag(itemId));
}

std::int32_t UserSlotData::stageSlotIndex(std::uint32_t stageId) {
  const auto hook = userDataHooks().stageIndex;
  const std::int32_t index = hook ? hook(stageId) : -1;
  return index >= 0 && index < kStageSlotCount ? index : -1;
}

const UnlockFlag& UserSlotData::stageSlot(std::uint32_t stageId) const {
  const std::int32_t index = stageSlotIndex(stageId);
  return index >= 0 ? stageFlags_[index] : dummyFlag;
}

UnlockFlag& UserSlotData::stageSlot(std::uint32_t stageId) {
  return const_cast<UnlockFlag&>(static_cast<const UserSlotData*>(this)->stageSlot(stageId));
}

std::int32_t UserSlotData::stageValue(std::uint32_t stageId) const {
  const std::int32_t index = stageSlotIndex(stageId);
  return index >= 0 ? stageValues_[index] : 0;
}

void UserSlotData::setStageValue(std::uint32_t stageId, std::int32_t value) {
  const std::int32_t index = stageSlotIndex(stageId);
  if (index >= 0) stageValues_[index] = value;
}

bool UserSlotData::isEventUnlocked(std::uint32_t eventId) const { return eventFlag(eventId).isUnlocked(); }
bool UserSlotData::isEventNew(std::uint32_t eventId) const { return eventFlag(eventId).isNew(); }
std::uint8_t UserSlotData::unlockEvent(std::uint32_t eventId) { return eventFlag(eventId).unlock(); }

bool UserSlotData::isEncyclopediaUnlocked(std::int32_t itemId) const { return encyclopediaFlag(itemId).isUnlocked(); }
bool UserSlotData::isEncyclopediaNew(std::int32_t itemId) const { return encyclopediaFlag(itemId).isNew(); }
std::uint8_t UserSlotData::unlockEncyclopedia(std::int32_t itemId) { return encyclopediaFlag(itemId).unlock(); }

bool UserSlotData::isExtraUnlocked(std::int32_t kind) const {
  return kind >= 0 && kind < kExtraKindCount && extras_[kind].isUnlocked();
}

void UserSlotData::unlockExtra(std::int32_t kind) {
  if (kind >= 0 && kind < kExtraKindCount) extras_[kind].unlock();
}

std::uint8_t UserSlotData::tutorialState(std::int32_t index) const {
  return index >= 0 && index < kTutorialStateCount ? tutorials_[index] : 0;
}

void UserSlotData::setTutorialState(std::int32_t index, std::uint8_t value) {
  if (index >= 0 && index < kTutorialStateCount) tutorials_[index] = value;
}

void UserSlotData::setResumePoint(std::int32_t first, std::int32_t second) {
  resumeFirst_ = first;
  resumeSecond_ = second;
  resumeValid_ = 1;
}

void UserSlotData::clearResumePoint() {
  resumeValid_ = 0;
  profileRegistered_ = 0;
  resumeFirst_ = 0;
}

const char16_t* UserSlotData::firstName() const {
  return languageIndex_ == ovn::getLanguageIndex() ? firstName_ : defaultName(0);
}

const char16_t* UserSlotData::secondName() const {
  return languageIndex_ == ovn::getLanguageIndex() ? secondName_ : defaultName(1);
}

void UserSlotData::setFirstName(const char16_t* name) { copyName(firstName_, name); }
void UserSlotData::setSecondName(const char16_t* name) { copyName(secondName_, name); }

void UserSlotData::setDefaultNames() {
  setFirstName(defaultName(0));
  setSecondName(defaultName(1));
  stampTime();
  languageIndex_ = ovn::getLanguageIndex();
}

void UserSlotData::resetForNewGame() {
  checked_ = 0;
  selectedHero_ = kAdditionalSelectionStandIn;
  difficulty_ = 1;
  playTime_ = PlayTime{};
  setFirstName(defaultName(2));
  setSecondName(defaultName(3));
  timeStamp_ = SaveTimeStamp{};
  resumeValid_ = 0;
  resumeFirst_ = 0;
  resumeSecond_ = 0;
  for (HeroRecord& record : heroes_) record = HeroRecord{};
  for (UnlockFlag& flag : events_) flag.reset();
  for (UnlockFlag& flag : encyclopedia_) flag.reset();
  for (UnlockFlag& flag : extras_) flag.reset();
  for (std::uint8_t& state : tutorials_) state = 0;
  for (CharaRecord& chara : charas_) chara = CharaRecord{};
  money_ = 0;
  eventValue_ = 0;
  for (std::int32_t& counter : stock_) counter = 0;
  for (ItemSlot& slot : items_) slot = ItemSlot{};
  itemSerial_ = 1;
  for (auto& flags : itemFlags_) flags[0] = flags[1] = 0;
  for (auto& owned : ownedCostumes_) {
    for (OwnedCostume& costume : owned) costume = OwnedCostume{};
  }
  for (std::uint8_t& flag : flagBytes_) flag = 0;
  std::memset(stageRanks_, 0xFF, sizeof(stageRanks_));
  lastStageIds_[0] = lastStageIds_[1] = 0;
  for (UnlockFlag& flag : stageFlags_) flag.reset();
  for (std::int32_t& value : stageValues_) value = 0;
  focusStageId_ = lastSmallMapStage_ = lastLargeViewStage_ = 0;
  lastViewWasSmallMap_ = 0;
  profileRegistered_ = 0;
  supportHeroes_[0] = supportHeroes_[1] = -1;
  initialised_ = 1;
}

void UserSlotData::terminateNames() {
  firstName_[kNameUnits - 1] = u'\0';
  secondName_[kNameUnits - 1] = u'\0';
}

void UserSlotData::repairCostumes() {
  const UserDataHooks& hooks = userDataHooks();
  if (!hooks.isCostumeKnown || !hooks.defaultCostume) return;
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    const std::int32_t costumes[2] = {heroCostume(chara), heroOnlineCostume(chara)};
    for (std::int32_t field = 0; field < 2; ++field) {
      if (hooks.isCostumeKnown(static_cast<std::uint32_t>(costumes[field]))) continue;
      const std::int32_t fallback = static_cast<std::int32_t>(hooks.defaultCostume(chara));
      if (fallback == 0) continue;
      if (field == 0) {
        setHeroCostume(chara, fallback);
      } else {
        setHeroOnlineCostume(chara, fallback);
      }
    }
  }
}

// ---- Characters ----

UserSlotData::CharaRecord* UserSlotData::charaRecord(std::int32_t charaId) {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 ? nullptr : &charas_[index];
}

const UserSlotData::CharaRecord* UserSlotData::charaRecord(std::int32_t charaId) const {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 ? nullptr : &charas_[index];
}

std::int32_t UserSlotData::bondPoints(std::int32_t charaId) const {
  const CharaRecord* chara = charaRecord(charaId);
  return chara ? chara->bond : 0;
}

void UserSlotData::setBondPoints(std::int32_t charaId, std::int64_t points) {
  if (CharaRecord* chara = charaRecord(charaId)) chara->bond = clampTo(points, kCountCap);
}

std::int32_t UserSlotData::experience(std::int32_t charaId) const {
  const CharaRecord* chara = charaRecord(charaId);
  return chara ? chara->exp : 0;
}

void UserSlotData::setExperience(std::int32_t charaId, std::int64_t exp) {
  if (CharaRecord* chara = charaRecord(charaId)) chara->exp = clampTo(exp, kCountCap);
}

std::int32_t UserSlotData::sortieCount(std::int32_t charaId) const {
  const CharaRecord* chara = charaRecord(charaId);
  return chara ? chara->sorties : 0;
}

void UserSlotData::setSortieCount(std::int32_t charaId, std::int64_t count) {
  if (CharaRecord* chara = charaRecord(charaId)) chara->sorties = clampTo(count, kCountCap);
}

std::int32_t UserSlotData::onlineBattleCount(std::int32_t charaId) const {
  const CharaRecord* chara = charaRecord(charaId);
  return chara ? chara->onlineBattles : 0;
}

void UserSlotData::setOnlineBattleCount(std::int32_t charaId, std::int64_t count) {
  if (CharaRecord* chara = charaRecord(charaId)) chara->onlineBattles = clampTo(count, kCountCap);
}

// ---- Money, stock counters, items ----

void UserSlotData::setMoney(std::int64_t money) { money_ = clampTo(money, kCountCap); }

std::int32_t UserSlotData::stockCounter(std::int32_t index) const {
  return index >= 0 && index < kStockCount ? clampTo(stock_[index], kStockCap) : 0;
}

void UserSlotData::setStockCounter(std::int32_t index, std::int64_t value) {
  if (index >= 0 && index < kStockCount) stock_[index] = clampTo(value, kStockCap);
}

bool UserSlotData::itemFlag(std::int32_t index, std::int32_t group) const {
  return index >= 0 && index < kItemFlagCount && validHalf(group) && itemFlags_[index][group] != 0;
}

void UserSlotData::setItemFlag(std::int32_t index, std::int32_t group) {
  if (index >= 0 && index < kItemFlagCount && validHalf(group)) itemFlags_[index][group] = 1;
}

bool UserSlotData::heroItemFlag(std::int32_t charaId, std::uint32_t costumeId) const {
  const std::int32_t index = playableCharaIndex(charaId);
  if (index < 0 || costumeId == 0) return false;
  for (const OwnedCostume& costume : ownedCostumes_[index]) {
    if (costume.costumeId == costumeId) return costume.flag != 0;
  }
  return false;
}

void UserSlotData::setHeroItemFlag(std::int32_t charaId, std::uint32_t costumeId) {
  const std::int32_t index = playableCharaIndex(charaId);
  if (index < 0 || costumeId == 0) return;
  for (OwnedCostume& costume : ownedCostumes_[index]) {
    if (costume.costumeId == costumeId && costume.flag != 0) return;
  }
  for (OwnedCostume& costume : ownedCostumes_[index]) {
    if (costume.costumeId != 0) continue;
    costume.costumeId = costumeId;
    if (costume.flag == 0) costume.flag = 1;
    return;
  }
}

std::uint8_t UserSlotData::flagAt(std::int32_t index) const {
  return index >= 0 && index < kFlagByteCount ? flagBytes_[index] : 0;
}

void UserSlotData::setFlagAt(std::int32_t index, std::uint8_t value) {
  if (index >= 0 && index < kFlagByteCount) flagBytes_[index] = value;
}

// ---- Stage results ----

std::int32_t UserSlotData::rankAt(std::int32_t charaIndex, std::int32_t stageIndex,
                                  std::int32_t difficulty) const {
  return stageRanks_[charaIndex][stageIndex * kDifficultyCount + difficulty];
}

void UserSlotData::recordStageResult(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty,
                                     std::int32_t rank) {
  const std::int32_t chara = playableCharaIndex(charaId);
  const std::int32_t stage = stageSlotIndex(stageId);
  if (chara < 0 || stage < 0 || difficulty < 0 || difficulty >= kDifficultyCount) return;
  // A rank is one byte in the record; -1 is none.
  if (rank < 0 || rank > 127) return;
  std::int8_t& stored = stageRanks_[chara][stage * kDifficultyCount + difficulty];
  if (stored < 0 || rank < stored) stored = static_cast<std::int8_t>(rank);
}

std::int32_t UserSlotData::stageResultRank(std::uint32_t stageId, std::int32_t charaId,
                                           std::int32_t difficulty) const {
  const std::int32_t chara = playableCharaIndex(charaId);
  const std::int32_t stage = stageSlotIndex(stageId);
  if (chara < 0 || stage < 0 || difficulty < 0 || difficulty >= kDifficultyCount) return -1;
  return rankAt(chara, stage, difficulty);
}

std::int32_t UserSlotData::stageResult(std::uint32_t stageId, std::int32_t difficulty) const {
  const std::int32_t stage = stageSlotIndex(stageId);
  if (stage < 0 || difficulty < 0 || difficulty >= kDifficultyCount) return -1;
  std::int32_t best = -1;
  for (std::int32_t chara = 0; chara < kPlayableCharaCount; ++chara) {
    const std::int32_t rank = rankAt(chara, stage, difficulty);
    if (rank >= 0 && (best < 0 || rank < best)) best = rank;
  }
  return best;
}

bool UserSlotData::hasStageRecord(std::uint32_t stageId) const {
  for (std::int32_t difficulty = 0; difficulty < kDifficultyCount; ++difficulty) {
    if (stageResult(stageId, difficulty) >= 0) return true;
  }
  return false;
}

std::uint32_t UserSlotData::lastStageId(std::int32_t index) const {
  return validHalf(index) ? lastStageIds_[index] : 0;
}

void UserSlotData::setLastStageIds(std::uint32_t stageId) { lastStageIds_[0] = lastStageIds_[1] = stageId; }

}  // namespace vask
