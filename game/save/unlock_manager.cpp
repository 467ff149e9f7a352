/*
 * Decides what a save record has earned and opens it. The manager loads a rule file, and build
 * turns its tables and the catalogue into one flat list of items, each knowing its target in the
 * record, its conditions and its notice. checkAll walks that list, writes unlocks to the record
 * and posts notices. Some items test the record alone; others wait for a message, which onMessage
 * offers to the list and which arms them for one check. The order is load, build, then
 * checkUnlocks or checkArmedUnlocks.
 */
#include "game/save/unlock_manager.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/keyed_table.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/save/playable_chara.h"
#include "game/save/trophy_task.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

UnlockManager* unlockManagerInstance = nullptr;
UnlockCatalogueHook unlockManagerCatalogueHook = nullptr;

constexpr std::int32_t kCategoryInfo = 0x800;
constexpr std::int32_t kCodeUnlockNotice = 220117;
constexpr std::int32_t kCodeApplyUnlocks = 88;
constexpr std::int32_t kArmCategories = 0x21;
// The index of "VERYHARD" in the names extraKindOf searches; the two must stay in step.
constexpr std::int32_t kExtraVeryHard = 3;

// An object of T under tag from the current allocator; null when memory is
// exhausted. Ended by destroy.
template <class T, class... Args>
T* make(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocateFrom(sizeof(T), tag, ovn::memory::getCurrentAllocator());
  return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Runs the destructor by hand because the block came from make, not from new. Items are ended
// through a base pointer, which needs a virtual destructor there and the base at the block's
// start.
template <class T>
void destroy(T* object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
}

// The achievement checks an unlock may reach.
void checkGallery(const UserSlotData& record) {
  if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->checkGallery(record);
}

std::uint32_t textId(const char* text) { return ovn::crc32String(text); }

// The name id of a text formatted with one number.
std::uint32_t formattedId(const char* format, std::int32_t value) {
  // "SYS_PN_char_name_long_%04d" with 7 gives the id of "SYS_PN_char_name_long_0007". Text beyond
  // 63 characters would be cut and give another id.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return ovn::crc32String(text);
}

void postNotice(std::uint32_t title, std::uint32_t text) {
  message::postMessageIntInt({kCategoryInfo, kCodeUnlockNotice, 0}, message::idToInt(title), message::idToInt(text),
                             false);
}

bool conditionHolds(const UnlockCondition& condition, const UserSlotData& record) {
  switch (condition.type) {
    case UnlockCondition::kStageClear: {
      // A rank of 0 or more is tested first, with difficulty -1 when the rule names no level.
      // Without a rank, a missing level accepts any stage record, and a given level needs a result
      // on that level.
      const std::int32_t difficulty = condition.levelGiven ? condition.level : -1;
      if (condition.rank >= 0) return record.isStageRankAtLeast(condition.id, difficulty, condition.rank);
      if (!condition.levelGiven) return record.hasStageRecord(condition.id);
      return record.stageResult(condition.id, condition.level) >= 0;
    }
    case UnlockCondition::kEventSeen:
      return record.isEventUnlocked(condition.id);
    default:
      // An unknown type fails: under AND it keeps the item locked, under OR another condition can
      // still open it.
      return false;
  }
}

// ---- Items with condition lists
// --------------------------------------------------------

class UnlockConditionData : public UnlockData {
public:
  UnlockConditionData(std::uint32_t title, const UnlockConditionList& list) : UnlockData(title), list_(list) {}
  bool conditionsMet(const UserSlotData& record) const override { return list_.holds(record); }

protected:
  UnlockConditionList list_;
};

class UnlockStageData final : public UnlockConditionData {
public:
  UnlockStageData(std::uint32_t title, const UnlockConditionList& list, std::uint32_t stageId,
                  const UnlockCatalogue& catalogue)
      : UnlockConditionData(title, list), stageId_(stageId), catalogue_(catalogue) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.stageFlag(stageId_); }
  void unlock(UserSlotData& record, bool quiet) override {
    record.unlockStage(stageId_);
    // A quiet unlock also marks the stage seen, so it does not show up as new.
    if (quiet) record.markStageSeen(stageId_);
  }
  std::uint32_t noticeText() const override {
    for (const UnlockCatalogue::StageDay& stage : catalogue_.stageDays) {
      if (stage.stageId == stageId_) return formattedId("SYS_COMMON_days_%d", stage.day);
    }
    return 0;
  }

private:
  std::uint32_t stageId_;
  // Held by reference: the catalogue must stay in place for as long as the item is used.
  const UnlockCatalogue& catalogue_;
};

class UnlockCharacterPlayableData final : public UnlockConditionData {
public:
  UnlockCharacterPlayableData(std::uint32_t title, const UnlockConditionList& list, std::int32_t charaId)
      : UnlockConditionData(title, list), charaId_(charaId) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.hero(charaId_).playable.isUnlocked(); }
  void unlock(UserSlotData& record, bool) override { record.hero(charaId_).playable.unlock(); }
  std::uint32_t noticeText() const override { return formattedId("SYS_PN_char_name_long_%04d", charaId_); }

private:
  std::int32_t charaId_;
};

class UnlockExtraData final : public UnlockConditionData {
public:
  UnlockExtraData(std::uint32_t title, const UnlockConditionList& list, std::int32_t kind)
      : UnlockConditionData(title, list), kind_(kind) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.isExtraUnlocked(kind_); }
  void unlock(UserSlotData& record, bool) override { record.unlockExtra(kind_); }
  // Runs after this item's notice, so a quiet or repeated unlock does not reach it; kind 3 alone
  // sends the further message.
  void afterNotice() override {
    if (kind_ != kExtraVeryHard) return;
    message::sendMessageWithIntFloat({kCategoryInfo, kCodeUnlockNotice, 0}, 1, false,
                                     message::idToInt(textId("SYS_UNKOCK_044")), 0.0f);
  }

private:
  std::int32_t kind_;
};

// An entry with no condition opens at the first full check, since an empty list holds, and does so
// silently. checkAll passes that silence on as quiet, so such an entry skips the gallery check in
// unlock.
class UnlockGalleryItemEncyclopedia final : public UnlockConditionData {
public:
  UnlockGalleryItemEncyclopedia(const UnlockConditionList& list, std::int32_t id)
      : UnlockConditionData(textId("SYS_UNLOCK_024"), list), id_(id) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.isEncyclopediaUnlocked(id_); }
  bool isSilent() const override { return list_.count == 0; }
  void unlock(UserSlotData& record, bool quiet) override {
    record.unlockEncyclopedia(id_);
    if (!quiet) checkGallery(record);
  }

private:
  std::int32_t id_;
};

// ---- Generated items without a list
// ----------------------------------------------------

class UnlockGalleryItemEvent final : public UnlockData {
public:
  UnlockGalleryItemEvent(std::int32_t charaId, const UnlockCatalogue& catalogue)
      : UnlockData(textId("SYS_UNLOCK_021")), charaId_(charaId), catalogue_(catalogue) {}
  bool isUnlocked(const UserSlotData& record) const override {
    return record.hero(charaId_).galleryEvents.isUnlocked();
  }
  bool conditionsMet(const UserSlotData& record) const override {
    // One stage listed for this character that matches is enough. Otherwise a playable character
    // opens its events; the character items stand earlier in the list, so a character opened in
    // this check already counts here.
    const std::uint32_t word = record.lastStageId(1);
    for (const UnlockCatalogue::CharaStage& stage : catalogue_.charaStages) {
      if (stage.charaId == charaId_ && stage.stageId == word) return true;
    }
    return record.hero(charaId_).playable.isUnlocked();
  }
  void unlock(UserSlotData& record, bool) override {
    record.hero(charaId_).galleryEvents.unlock();
    checkGallery(record);
  }
  std::uint32_t noticeText() const override { return formattedId("SYS_PN_char_name_long_%04d", charaId_); }

private:
  std::int32_t charaId_;
  const UnlockCatalogue& catalogue_;
};

// Opens one of three recipe categories, then the recipes of the matching skill type. Categories 0
// and 1 have title 0, so checkAll posts no notice for them.
class UnlockInstallSkillRecipeCategory final : public UnlockData {
public:
  UnlockInstallSkillRecipeCategory(std::int32_t category, const UnlockCatalogue& catalogue)
      : UnlockData(category == 2 ? textId("SYS_UNLOCK_042") : 0), category_(category), catalogue_(catalogue) {}
  bool isUnlocked(const UserSlotData& record) const override {
    return record.recipeCategoryFlag(category_).isUnlocked();
  }
  bool conditionsMet(const UserSlotData& record) const override {
    if (category_ == 2) {
      for (const UnlockCatalogue::HighLevelStage& stage : catalogue_.highLevelStages) {
        if (record.stageResult(stage.stageId, stage.difficulty) >= 0) return true;
      }
      return false;
    }
    // Category 0 needs an unlocked skill of type 1, category 1 one of type 2. The skill items come
    // before the categories in the list, so a skill opened in this check can open its category at
    // once.
    const std::int32_t type = category_ == 1 ? 2 : 1;
    for (std::uint32_t i = 0; i < catalogue_.installSkills.count(); ++i) {
      if (catalogue_.installSkills[i].type == type &&
          record.installSkillFlag(static_cast<std::int32_t>(i)).isUnlocked()) {
        return true;
      }
    }
    return false;
  }
  void unlock(UserSlotData& record, bool) override {
    record.recipeCategoryFlag(category_).unlock();
    if (!catalogue_.hasItemDatabase) return;
    for (std::uint32_t i = 0; i < catalogue_.installSkills.count(); ++i) {
      DatedFlag& recipe = record.installSkillRecipe(static_cast<std::int32_t>(i));
      // The recipes opened are those of type category + 1: category 0 opens type 1, category 2
      // opens type 3. A flag other than 0 is left alone, so a recipe opened earlier keeps its
      // state.
      if (catalogue_.installSkills[i].type == category_ + 1 && recipe.flag == 0) recipe.flag = 1;
    }
  }

private:
  std::int32_t category_;
  const UnlockCatalogue& catalogue_;
};

// ---- Items armed by messages
// -----------------------------------------------------------

class UnlockMessageData : public UnlockData {
public:
  UnlockMessageData(std::uint32_t title, bool openByDefault) : UnlockData(title), openByDefault_(openByDefault) {}
  // The default takes effect in a full check only, because isArmed does not report it and a check
  // of armed items passes over it.
  bool conditionsMet(const UserSlotData&) const override { return armed_ || openByDefault_; }
  // One check uses the message up whether or not the item opened, so the next opening needs a new
  // message.
  void afterCheck(bool) override { armed_ = false; }
  bool isArmed() const override { return armed_; }
  bool offerMessage(const message::messageData& message) override {
    // An armed item ignores further messages and answers false, so repeats before the next check
    // do not count as a new arming.
    if (armed_) return false;
    armed_ = matchesMessage(message);
    return armed_;
  }
  virtual bool matchesMessage(const message::messageData& message) const = 0;

private:
  bool armed_ = false;
  bool openByDefault_;
};

class UnlockGalleryItemBgm final : public UnlockMessageData {
public:
  explicit UnlockGalleryItemBgm(const UnlockCatalogue::Music& music)
      : UnlockMessageData(textId("SYS_UNLOCK_023"), music.openByDefault), id_(music.id) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.musicFlag(id_).isUnlocked(); }
  void unlock(UserSlotData& record, bool) override {
    record.musicFlag(id_).unlock();
    checkGallery(record);
  }
  bool matchesMessage(const message::messageData& message) const override {
    // The code is compared first, so the payload is read only from messages of this kind. The id
    // travels as a signed int; the cast brings back ids above 2147483647 before comparing.
    return message.code == 63 && static_cast<std::uint32_t>(message.data.intsA.at(0)) == id_;
  }

private:
  std::uint32_t id_;
};

class UnlockCostume final : public UnlockMessageData {
public:
  explicit UnlockCostume(const UnlockCatalogue::Costume& costume)
      : UnlockMessageData(textId("SYS_UNLOCK_034"), false), costume_(costume) {}
  bool isUnlocked(const UserSlotData& record) const override {
    return record.heroItemFlag(costume_.charaId, costume_.costumeId);
  }
  // The flag is set first because checkCostumes counts the held costumes from the record.
  void unlock(UserSlotData& record, bool) override {
    record.setHeroItemFlag(costume_.charaId, costume_.costumeId);
    if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->checkCostumes(record);
  }
  bool matchesMessage(const message::messageData& message) const override {
    return message.code == 67 && message.data.intsB.at(0) == costume_.charaId &&
           static_cast<std::uint32_t>(message.data.intsA.at(0)) == costume_.costumeId;
  }
  // Two costumes of one character opened in one check give equal title and text, so checkAll posts
  // one notice for both.
  std::uint32_t noticeText() const override { return formattedId("SYS_PN_char_name_short_%04d", costume_.charaId); }

private:
  UnlockCatalogue::Costume costume_;
};

// Keeps two keys: index_ is the skill's place in the catalogue and in the record's flags, id_ is
// what messages of code 64 carry. They are not interchangeable.
class UnlockGalleryItemInstallSkill final : public UnlockMessageData {
public:
  UnlockGalleryItemInstallSkill(std::int32_t index, std::int32_t id)
      : UnlockMessageData(textId("SYS_UNLOCK_026"), false), index_(index), id_(id) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.installSkillFlag(index_).isUnlocked(); }
  void unlock(UserSlotData& record, bool) override {
    record.installSkillFlag(index_).unlock();
    if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->checkInstallSkills(record);
    checkGallery(record);
  }
  bool matchesMessage(const message::messageData& message) const override {
    return message.code == 64 && message.data.intsB.at(0) == id_;
  }

private:
  std::int32_t index_;
  std::int32_t id_;
};

// A dress's variant (0 or 1), by the dress's index in the item database.
bool namesDress(const message::messageData& message, std::int32_t code, std::int32_t dressId, std::int32_t variant) {
  // The bool is compared as a number, so false names variant 0 and true variant 1.
  return message.code == code && message.data.intsB.at(0) == dressId && message.data.bools.at(0) == variant;
}

class UnlockGalleryItemDress final : public UnlockMessageData {
public:
  UnlockGalleryItemDress(std::int32_t index, std::int32_t id, std::int32_t variant)
      : UnlockMessageData(textId("SYS_UNLOCK_025"), false), index_(index), id_(id), variant_(variant) {}
  bool isUnlocked(const UserSlotData& record) const override { return record.dressFlag(index_, variant_).isUnlocked(); }
  void unlock(UserSlotData& record, bool) override {
    record.dressFlag(index_, variant_).unlock();
    if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->checkDresses(record);
    checkGallery(record);
  }
  bool matchesMessage(const message::messageData& message) const override {
    return namesDress(message, 65, id_, variant_);
  }
  // One notice for a dress whose two variants open together.
  bool wantsNotice(const UserSlotData& record) const override {
    // Asked after unlock, so it looks at the other variant: the first one opened may be announced,
    // while the second is not, even when it opens in a much later check.
    return !record.dressFlag(index_, 1 - variant_).isUnlocked();
  }

private:
  std::int32_t index_;
  std::int32_t id_;
  std::int32_t variant_;
};

// A dress with a bond recipe has two of these items, one per variant, but either message opens
// both recipes. The other item then finds itself unlocked and neither opens nor announces
// anything.
class UnlockDressRecipeByKizuna final : public UnlockMessageData {
public:
  UnlockDressRecipeByKizuna(std::int32_t index, const UnlockCatalogue::Dress& dress, std::int32_t variant)
      : UnlockMessageData(textId("SYS_UNLOCK_039"), false),
        index_(index),
        id_(dress.id),
        variant_(variant),
        nameTextId_(dress.nameTextId) {}
  bool isUnlocked(const UserSlotData& record) const override {
    return record.dressRecipe(index_, 0).flag != 0 && record.dressRecipe(index_, 1).flag != 0;
  }
  void unlock(UserSlotData& record, bool) override {
    record.dressRecipe(index_, 0).flag = 1;
    record.dressRecipe(index_, 1).flag = 1;
  }
  bool matchesMessage(const message::messageData& message) const override {
    return namesDress(message, 66, id_, variant_);
  }
  std::uint32_t noticeText() const override { return nameTextId_; }

private:
  std::int32_t index_;
  std::int32_t id_;
  std::int32_t variant_;
  std::uint32_t nameTextId_;
};

// ---- Reading the rule file
// -------------------------------------------------------------

enum class TableKind { kStage, kChara, kExtra };

// The position in the list is the kind the record is asked about, so inserting or reordering names
// would change what saved kinds mean. An unlisted id answers -1.
std::int32_t extraKindOf(std::uint32_t id) {
  static constexpr const char* kNames[] = {
      "GALLERY_OPEN",        "MULTIPLAY_OPEN",           "STAGESELECT_EXTENDEDVIEW", "VERYHARD",
      "STAGE_SELECT_OPEN",   "ANOTHER_BATTLE_OPEN",      "FREE_CHARASELECT_OPEN",    "BONUS_SIDE_MISSION",
      "ROUTE_C_BRANCH_OPEN", "BASECAMP_LOCKED_MENU_OPEN"};
  for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(std::size(kNames)); ++kind) {
    if (ovn::crc32String(kNames[kind]) == id) return kind;
  }
  return -1;
}

std::int32_t levelOf(const char* text) {
  static constexpr const char* kLevels[] = {"EASY", "NORMAL", "HARD", "V-HARD"};
  // The match is exact and case-sensitive: "V-HARD" gives 3, while null or any other text gives
  // -1.
  for (std::int32_t level = 0; text && level < 4; ++level) {
    if (std::strcmp(text, kLevels[level]) == 0) return level;
  }
  return -1;
}

std::int32_t findColumnNamed(const ovn::DbBinaryFile& file, const std::uint8_t* table, const char* format,
                             std::int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return file.findColumn(table, ovn::crc32String(name));
}

UnlockConditionList readConditions(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::int32_t row) {
  UnlockConditionList list;
  for (std::int32_t n = 0; n < UnlockConditionList::kCapacity; ++n) {
    const std::int32_t column = findColumnNamed(file, table, "clearStageId%d_", n);
    if (column < 0) break;
    const char* text = file.getString(table, column, row);
    // The first empty cell ends the list, so conditions after a gap are not read.
    if (!text || !*text) break;
    UnlockCondition condition;
    // The id comes from the text as written. Only the prefix tests below use the lowered copy, so
    // cutting that copy at 255 characters leaves the id untouched.
    condition.id = ovn::crc32String(text);
    char lower[256];
    std::size_t length = 0;
    for (; length + 1 < sizeof lower && text[length]; ++length) {
      const char c = text[length];
      lower[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lower[length] = '\0';
    if (std::strncmp(lower, "st", 2) == 0) {
      condition.type = UnlockCondition::kStageClear;
    } else if (std::strncmp(lower, "event", 5) == 0) {
      condition.type = UnlockCondition::kEventSeen;
    }
    if (condition.type == UnlockCondition::kStageClear) {
      const std::int32_t levelColumn = findColumnNamed(file, table, "clearStageLevel%d_", n);
      const std::int32_t level = levelColumn >= 0 ? levelOf(file.getString(table, levelColumn, row)) : -1;
      // levelGiven tells "EASY", which is level 0, from no level at all. "st013" with "HARD"
      // becomes a stage clear with level 2 and levelGiven 1; a missing or unknown level text sets
      // neither.
      if (level >= 0) {
        condition.level = level;
        condition.levelGiven = 1;
      }
    }
    list.add(condition);
  }
  return list;
}

}  // namespace

void installUnlockCatalogue(UnlockCatalogueHook hook) { unlockManagerCatalogueHook = hook; }

// ---- Condition lists
// -------------------------------------------------------------------

bool UnlockConditionList::add(const UnlockCondition& condition) {
  if (count >= static_cast<std::uint64_t>(kCapacity)) return false;
  conditions[count++] = condition;
  return true;
}

bool UnlockConditionList::holds(const UserSlotData& record) const {
  // No conditions means open, also under OR, which would otherwise end in false.
  if (count == 0) return true;
  const std::uint64_t n = count < static_cast<std::uint64_t>(kCapacity) ? count : kCapacity;
  for (std::uint64_t i = 0; i < n; ++i) {
    const bool met = conditionHolds(conditions[i], record);
    // AND stops at the first failure and OR at the first success, so reaching the end means true
    // for AND and false for OR. One unmet and one met condition give false for AND and true for
    // OR.
    if (logic == kAnd && !met) return false;
    if (logic != kAnd && met) return true;
  }
  return logic == kAnd;
}

// ---- The item list
// ---------------------------------------------------------------------

UnlockDataParent::~UnlockDataParent() {
  // The list owns its items, which must come from make, because destroy hands their memory back to
  // the engine's allocator.
  for (UnlockData* item : items_) destroy(item);
}

void UnlockDataParent::add(UnlockData* item) {
  // A null from make, when memory ran out, is dropped: that item is missing but the build goes on.
  if (item) items_.push(item);
}

// Makes one pass in list order. An item that passes the filter is tested, unlocked when its
// conditions hold, and then told the outcome. Unlocks go straight to the record, so an earlier
// item can make a later one's conditions hold in the same pass. The returned count covers quiet,
// silent and unannounced unlocks too.
std::int32_t UnlockDataParent::checkAll(UserSlotData& record, bool quiet, Filter filter) {
  announced_.clear();
  std::int32_t unlocked = 0;
  for (std::uint32_t i = 0; i < items_.count(); ++i) {
    UnlockData& item = *items_[i];
    if (filter && !(item.*filter)()) continue;
    bool unlockedNow = false;
    if (!item.isUnlocked(record)) {
      unlockedNow = item.conditionsMet(record);
      if (unlockedNow) {
        item.unlock(record, quiet || item.isSilent());
        // A target the record has no place for (an id outside its tables)
        // stays locked: it is not announced, and not again at every check.
        unlockedNow = item.isUnlocked(record);
      }
    }
    // Also called for items that stay locked or were open before; this is what disarms the message
    // items.
    item.afterCheck(unlockedNow);
    if (!unlockedNow) continue;
    ++unlocked;
    if (quiet || item.isSilent()) continue;
    bool repeated = false;
    // announced_ holds the list indexes of items announced in this call, so equal notices are
    // merged within one check but not across two.
    for (std::int32_t shown : announced_) {
      const UnlockData& other = *items_[static_cast<std::uint32_t>(shown)];
      if (other.noticeTitle() == item.noticeTitle() && other.noticeText() == item.noticeText()) {
        repeated = true;
        break;
      }
    }
    if (repeated || !item.wantsNotice(record)) continue;
    // Title 0 posts nothing, yet afterNotice still runs and the item still counts as announced.
    if (item.noticeTitle() != 0) postNotice(item.noticeTitle(), item.noticeText());
    item.afterNotice();
    announced_.push(static_cast<std::int32_t>(i));
  }
  return unlocked;
}

bool UnlockDataParent::offerMessage(const message::messageData& message) {
  bool armed = false;
  // The item is asked before armed is looked at: the other order would stop at the first item that
  // took the message and leave later ones unarmed.
  for (UnlockData* item : items_) armed = item->offerMessage(message) || armed;
  return armed;
}

// ---- The manager
// -----------------------------------------------------------------------

class UnlockManager::UnlockManagerImple {
public:
  // The callback keeps this, so the object must not move. Messages that arrive before build meet
  // an empty list and arm nothing.
  UnlockManagerImple()
      : subscription_(kArmCategories, [this](const message::messageData& message) { onMessage(message); }) {
    file_.load(UnlockManager::kPath);
  }

  bool isLoading() { return file_.isLoading(); }
  void build();
  void onMessage(const message::messageData& message) {
    // Code 88 is sent only when an item was newly armed. The message items match codes 63 to 67,
    // so this message arms none of them in turn.
    if (items_.offerMessage(message)) message::sendMessageData({1, kCodeApplyUnlocks, 0});
  }

  // Declared first and thus destroyed last, after catalogue_: item destructors must not read the
  // catalogue through their references.
  UnlockDataParent items_;

private:
  void readTable(const char* name, TableKind kind);

  ovn::DbBinaryFile file_;
  // What the generated items read; filled once, at the first build.
  UnlockCatalogue catalogue_;
  bool catalogueRead_ = false;
  // Declared last and thus destroyed first, so the subscription is gone before the items its
  // callback reaches.
  message::MessageSubscription subscription_;
};

void UnlockManager::UnlockManagerImple::readTable(const char* name, TableKind kind) {
  const std::uint8_t* table = file_.findTable(ovn::crc32String(name));
  const std::int32_t rows = file_.getRowCount(table);
  if (!table || rows < 1) return;
  const std::int32_t itemColumn = file_.findColumn(table, ovn::crc32String("unlockItem_"));
  // Without the item column no row can name its target, so the table is skipped; the logic and
  // title columns may be missing.
  if (itemColumn < 0) return;
  const std::int32_t logicColumn = file_.findColumn(table, ovn::crc32String("clearStageLogic_"));
  const std::int32_t titleColumn = file_.findColumn(table, ovn::crc32String("unlockTextId_"));
  for (std::int32_t row = 0; row < rows; ++row) {
    const char* logic = logicColumn >= 0 ? file_.getString(table, logicColumn, row) : nullptr;
    const char* title = titleColumn >= 0 ? file_.getString(table, titleColumn, row) : nullptr;
    const std::uint32_t titleId = title && *title ? ovn::crc32String(title) : 0;
    UnlockConditionList list = readConditions(file_, table, row);
    // Anything but the exact text "AND", a missing column included, means OR.
    list.logic = logic && std::strcmp(logic, "AND") == 0 ? UnlockConditionList::kAnd : UnlockConditionList::kOr;
    switch (kind) {
      case TableKind::kStage: {
        const char* stage = file_.getString(table, itemColumn, row);
        if (stage && *stage) {
          items_.add(make<UnlockStageData>("UnlockStageData", titleId, list, ovn::crc32String(stage), catalogue_));
        }
        break;
      }
      case TableKind::kChara:
        items_.add(make<UnlockCharacterPlayableData>("UnlockCharacterPlayableData", titleId, list,
                                                     file_.getInt(table, itemColumn, row)));
        break;
      case TableKind::kExtra: {
        const char* extra = file_.getString(table, itemColumn, row);
        // A name outside the ten kinds opens nothing the record keeps.
        const std::int32_t extraKind = extra ? extraKindOf(ovn::crc32String(extra)) : -1;
        if (extraKind >= 0) items_.add(make<UnlockExtraData>("UnlockExtraData", titleId, list, extraKind));
        break;
      }
    }
  }
}

// Fills the list in an order the checks rely on: characters before their events, skills before
// recipe categories. The gallery, costume and item parts are added only when the catalogue says it
// has them.
void UnlockManager::UnlockManagerImple::build() {
  // The mark below is set even without a hook, so a hook installed after this manager's first
  // build is not called. Items refer to the catalogue, so its place must not change afterwards.
  if (!catalogueRead_ && unlockManagerCatalogueHook) unlockManagerCatalogueHook(catalogue_);
  catalogueRead_ = true;
  readTable("UnlockStageList", TableKind::kStage);
  readTable("UnlockCharaList", TableKind::kChara);
  readTable("UnlockExtraList", TableKind::kExtra);
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    items_.add(make<UnlockGalleryItemEvent>("UnlockGalleryItemEvent", playableCharaIdAt(i), catalogue_));
  }
  if (catalogue_.hasGallery) {
    for (const UnlockCatalogue::Music& music : catalogue_.music) {
      items_.add(make<UnlockGalleryItemBgm>("UnlockGalleryItemBgm", music));
    }
    for (const UnlockCatalogue::Encyclopedia& entry : catalogue_.encyclopedia) {
      UnlockConditionList list;
      // An entry with event 0 gets an empty list and therefore opens silently.
      if (entry.eventId != 0) list.add({UnlockCondition::kEventSeen, entry.eventId, 0, -1, 0});
      items_.add(make<UnlockGalleryItemEncyclopedia>("UnlockGalleryItemEncyclopedia", list, entry.id));
    }
  }
  if (catalogue_.hasCostumes) {
    for (const UnlockCatalogue::Costume& costume : catalogue_.costumes) {
      items_.add(make<UnlockCostume>("UnlockCostume", costume));
    }
  }
  if (catalogue_.hasItemDatabase) {
    for (std::uint32_t i = 0; i < catalogue_.installSkills.count(); ++i) {
      items_.add(make<UnlockGalleryItemInstallSkill>("UnlockGalleryItemDress", static_cast<std::int32_t>(i),
                                                     catalogue_.installSkills[i].id));
    }
    for (std::int32_t category = 0; category < 3; ++category) {
      items_.add(make<UnlockInstallSkillRecipeCategory>("UnlockInstallSkillRecipeCategory", category, catalogue_));
    }
    for (std::uint32_t i = 0; i < catalogue_.dresses.count(); ++i) {
      const UnlockCatalogue::Dress& dress = catalogue_.dresses[i];
      const std::int32_t index = static_cast<std::int32_t>(i);
      for (std::int32_t variant = 0; variant < 2; ++variant) {
        items_.add(make<UnlockGalleryItemDress>("UnlockGalleryItemDress", index, dress.id, variant));
      }
      if (!dress.hasBondRecipe) continue;
      for (std::int32_t variant = 0; variant < 2; ++variant) {
        items_.add(make<UnlockDressRecipeByKizuna>("UnlockDressRecipeByKizuna", index, dress, variant));
      }
    }
  }
}

UnlockManager* UnlockManager::create(ovn::TaskBase* parent) {
  if (!unlockManagerInstance && parent) unlockManagerInstance = new ("UnlockManager") UnlockManager(parent);
  return unlockManagerInstance;
}

UnlockManager* UnlockManager::getInstance() { return unlockManagerInstance; }

UnlockManager::UnlockManager(ovn::TaskBase* parent) : TaskBase(parent, "UnlockManager", 0, 0) {
  imple_ = make<UnlockManagerImple>("UnlockManager");
}

UnlockManager::~UnlockManager() {
  destroy(imple_);
  if (unlockManagerInstance == this) unlockManagerInstance = nullptr;
}

// False while the rule file loads. Without an implementation there is nothing to wait for, so the
// answer is true instead of holding the caller back forever.
bool UnlockManager::query() { return !imple_ || !imple_->isLoading(); }

void UnlockManager::build() {
  if (!isActive() || !imple_) return;
  imple_->build();
  built_ = true;
}

UnlockDataParent* UnlockManager::items() const { return imple_ ? &imple_->items_ : nullptr; }

void checkUnlocks(UserSlotData& record) {
  UnlockManager* manager = UnlockManager::getInstance();
  if (!manager) return;
  // A record not checked before is checked quietly: what it has already earned opens without
  // notices, and stages count as seen. Later checks announce. Run it after build, since a check of
  // an empty list still marks the record checked and uses up the quiet pass.
  if (UnlockDataParent* items = manager->items()) items->checkAll(record, !record.isChecked(), nullptr);
  record.markChecked();
}

void checkArmedUnlocks(UserSlotData& record) {
  UnlockManager* manager = UnlockManager::getInstance();
  UnlockDataParent* items = manager ? manager->items() : nullptr;
  // Looks at armed items alone, with notices on, and leaves the record's checked mark as it is.
  if (items) items->checkAll(record, false, &UnlockData::isArmed);
}

}  // namespace vask
