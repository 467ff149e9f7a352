/*
 * Copies a user record into plain members the home base can edit, then merges the edits back.
 * BasecampData loads its own values and passes the record on to MenuUserData, which has each
 * playable character's MenuHeroRecord load itself; a save follows the same path. States read from
 * the record go through one normalising helper, and they return through two merge helpers: one can
 * unlock and mark seen, the other can only mark seen. Lists built from a database pair its rows
 * with the record's places, so load and save must use the same database indexes. A load resets its
 * target first, so earlier edits are lost unless saved.
 */
#include "game/basecamp/data/basecamp_data.h"

#include "engine/core/error_message.h"
#include "engine/core/random.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/difficulty_db.h"
#include "game/database/gallery.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/database/stage_list.h"
#include "game/save/playable_chara.h"

namespace vask {
namespace {

// A state byte as the copy keeps it: anything unlocked but not new reads
// seen, so a byte a file held outside 0 to 2 never reaches the pages.
UnlockFlag normalised(UnlockFlag flag) {
  UnlockFlag out;
  out.value = !flag.isUnlocked() ? 0 : flag.isNew() ? 1 : 2;
  return out;
}

// Recipe states come as a raw byte inside a DatedFlag, so they are wrapped here to pass through
// the same normalisation as the other flags.
UnlockFlag stateOf(std::uint8_t value) {
  UnlockFlag flag;
  flag.value = value;
  return normalised(flag);
}

// Both tests are needed: a locked flag is not new either, and would otherwise count as seen.
bool isSeen(UnlockFlag flag) { return flag.isUnlocked() && !flag.isNew(); }

// The write-back of one state: locked becomes new when the copy holds it
// unlocked, new becomes seen when the copy has seen it.
void merge(UnlockFlag& target, UnlockFlag copy) {
  // The unlock comes first so that one save can take a locked target through new to seen when the
  // copy holds 2. A locked copy runs neither call, so the target keeps what it has.
  if (copy.isUnlocked()) target.unlock();
  if (isSeen(copy)) target.markSeen();
}

// Only the step from new to seen.
void mergeSeen(UnlockFlag& target, UnlockFlag copy) {
  // A copy that is new or locked changes nothing here. Callers use this where an unlock made in
  // the copy must not reach the record.
  if (isSeen(copy)) target.markSeen();
}

// The amount arrives as 64 bits so that the range test runs before the narrowing cast. -5 becomes
// 0, and 100,000,000 becomes 99,999,999.
std::int32_t clampQp(std::int64_t qp) {
  return static_cast<std::int32_t>(qp < 0 ? 0 : qp > kCounterCap ? kCounterCap : qp);
}

// The sign test runs first, so the -1 of an empty place never reaches the command list.
bool isKnownHero(std::int32_t id) { return id >= 0 && CommandList::contains(id); }

// Dress indexes from 128 on share their recipe and unlock places with the
// second variants of the first 128; they are left out, with one notice.
bool hasDressPlaces(std::int32_t index, bool& noticed) {
  // For example, index 130 would land on place 2 of the second variant (130 % 128 = 2, 130 / 128 =
  // 1), which belongs to dress 2.
  if (index < MenuUserData::kDressVariantStride) return true;
  // The flag belongs to the caller, so the notice appears once per loop over the dresses. A caller
  // that passes true gets the filter without the notice.
  if (!noticed) {
    noticed = true;
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      errors->addFormat("[BasecampData]dress index %d and later have no recipe places", index);
    }
  }
  return false;
}

MenuRecipeEntry recipeFrom(const DatedFlag& flag) {
  MenuRecipeEntry entry;
  entry.state = stateOf(flag.flag);
  entry.loaded = flag.first;
  entry.craftDate = flag.second;
  return entry;
}

// The state can only advance, but the craft date is overwritten on each save, whatever the state.
// The date in flag.first is left alone, because the copy keeps it for reading only.
void recipeTo(DatedFlag& flag, const MenuRecipeEntry& entry) {
  UnlockFlag state;
  state.value = flag.flag;
  merge(state, entry.state);
  flag.flag = state.value;
  flag.second = entry.craftDate;
}

}  // namespace

// ---- MenuHeroRecord ----

void MenuHeroRecord::reset() {
  id = -1;
  experience = sortieCount = bondLevel = 0;
  iskillShownLevel = roomShownLevel = briefingShownLevel = 0;
  costume = 0;
  permitted = false;
  unlocked.reset();
  equipment = SkillLoadout();
  for (std::int32_t r = 0; r < kTalkRanks; ++r) {
    talkHeard[r] = false;
    talkUnlocked[r].reset();
    for (std::int32_t l = 0; l < kTalkLines; ++l) {
      talkLineHeard[r][l] = false;
      talkLineUnlocked[r][l].reset();
    }
  }
  // A record loaded again keeps its lists' storage: a copy loads every
  // hero each time the home base reads the save.
  costumes.truncate(0);
  // The list gets its fixed size here because load then writes the skills by index without
  // pushing. The resize is skipped when the size already fits, and the loop below clears the old
  // ids.
  if (activeSkills.count() != static_cast<std::uint32_t>(kActiveSkills)) activeSkills.resize(kActiveSkills);
  for (std::int32_t& skill : activeSkills) skill = 0;
  for (UnlockFlag& mark : skillMarks) mark.reset();
}

void MenuHeroRecord::load(const UserSlotData& record, std::int32_t heroId) {
  reset();
  id = heroId;
  const HeroRecord& hero = record.hero(heroId);
  experience = record.experience(heroId);
  sortieCount = record.sortieCount(heroId);
  bondLevel = record.bondLevel(heroId);
  iskillShownLevel = record.heroLevel(heroId, 0);
  roomShownLevel = record.heroLevel(heroId, 1);
  briefingShownLevel = record.heroLevel(heroId, 2);
  costume = hero.costume;
  permitted = hero.reserved601 != 0;
  unlocked = normalised(hero.playable);
  equipment = record.heroLoadout(heroId);
  for (std::int32_t r = 0; r < kTalkRanks; ++r) {
    talkHeard[r] = record.talkValue(heroId, r) != 0;
    talkUnlocked[r] = normalised(record.talkFlag(heroId, r));
    for (std::int32_t l = 0; l < kTalkLines; ++l) {
      talkLineHeard[r][l] = record.talkLineValue(heroId, r, l) != 0;
      talkLineUnlocked[r][l] = normalised(record.talkLineFlag(heroId, r, l));
    }
  }
  for (std::int32_t i = 0; i < kActiveSkills; ++i) activeSkills[i] = record.abilityId(heroId, i);
  for (std::int32_t j = 0; j < kSkillMarks; ++j) skillMarks[j] = normalised(record.abilityFlag(heroId, j));
  // This must follow the copy of the marks above, which would otherwise overwrite the positions
  // the level has just opened.
  unlockSkillsByLevel(heroId, experience);

  // The list follows the database's order, not the order in which the hero's costumes were
  // obtained. A costume the record owns but the database lacks does not appear.
  if (const CostumeManager* costumesDb = CostumeManager::getInstance()) {
    const std::int32_t count = static_cast<std::int32_t>(costumesDb->getCostumeCount());
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t costumeId = costumesDb->getCostumeIdAt(i);
      const CostumeEntry* entry = costumesDb->findEntry(costumeId);
      if (!entry || entry->charaId != heroId) continue;
      Costume item;
      item.id = static_cast<std::int32_t>(costumeId);
      bool listed = false;
      for (const HeroRecord::OwnedCostume& owned : hero.owned) {
        // Id 0 marks an unused owned place and must not match. An owned entry that is still locked
        // does not match either, so the database flags below decide that costume's state.
        if (owned.costumeId != 0 && static_cast<std::uint32_t>(owned.costumeId) == costumeId &&
            owned.flag.isUnlocked()) {
          item.state = normalised(owned.flag);
          listed = true;
          break;
        }
      }
      if (!listed) {
        // An unlisted costume gets its state from the database: a default one reads seen (2), an
        // additional one new (1), and others are left out. Default is tested first, so a costume
        // with both flags shows no new mark.
        if (entry->flags & CostumeManager::kFlagDefault) {
          item.state.value = 2;
        } else if (entry->flags & CostumeManager::kFlagAdditional) {
          item.state.value = 1;
        } else {
          continue;
        }
      }
      costumes.push(item);
    }
  }
}

void MenuHeroRecord::unlockSkillsByLevel(std::int32_t heroId, std::int32_t exp) {
  const HeroDB* heroDb = HeroDB::getInstance();
  if (!heroDb || !heroDb->isReady()) return;
  ovn::SimpleVector<std::int32_t> rows;
  heroDb->collectCharaRows(heroId, getLevelFromExp(exp), rows);
  // A row's position is the index of its mark, so rows past the seventh are ignored and a negative
  // row leaves its mark as it was.
  const std::int32_t n = static_cast<std::int32_t>(rows.count()) < kSkillMarks ? rows.count() : kSkillMarks;
  for (std::int32_t j = 0; j < n; ++j) {
    if (rows[j] >= 0) skillMarks[j].unlock();
  }
}

void MenuHeroRecord::save(UserSlotData& record) const {
  if (!UserSlotData::hasHeroRecord(id)) return;
  record.setExperience(id, experience);
  record.setSortieCount(id, sortieCount);
  record.setHeroLevel(id, 0, iskillShownLevel);
  record.setHeroLevel(id, 1, roomShownLevel);
  record.setHeroLevel(id, 2, briefingShownLevel);
  record.setHeroCostume(id, costume);
  record.setHeroLoadout(id, equipment);
  HeroRecord& hero = record.hero(id);
  mergeSeen(hero.playable, unlocked);
  for (std::int32_t r = 0; r < kTalkRanks; ++r) {
    mergeSeen(record.talkFlag(id, r), talkUnlocked[r]);
    // Heard is written as 1 and never as 0, so a talk the copy holds as unheard cannot erase what
    // the record already has.
    if (talkHeard[r]) {
      // A heard talk's rank is unlocked (setTalkValue raises a locked flag).
      record.setTalkValue(id, r, 1);
    }
    for (std::int32_t l = 0; l < kTalkLines; ++l) {
      mergeSeen(record.talkLineFlag(id, r, l), talkLineUnlocked[r][l]);
      if (talkLineHeard[r][l]) record.setTalkLineValue(id, r, l, 1);
    }
  }
  // This is the full merge, not the seen-only one: marks opened by level exist in the copy alone
  // until a save, and their unlock has to reach the record.
  for (std::int32_t j = 0; j < kSkillMarks; ++j) merge(record.abilityFlag(id, j), skillMarks[j]);
  for (const Costume& item : costumes) {
    if (!item.state.isUnlocked() || item.id == 0) continue;
    const std::uint32_t costumeId = static_cast<std::uint32_t>(item.id);
    // An additional costume that load offered as new without an owned entry is listed here on the
    // first save. The listing comes before the seen mark below, so the mark has an entry to apply
    // to.
    if (!record.heroItemFlag(id, costumeId)) {
      // A default costume reads seen unlisted: listing it would only spend
      // one of the hero's owned places.
      const CostumeManager* costumesDb = CostumeManager::getInstance();
      if (costumesDb && costumesDb->isDefaultCostume(costumeId)) continue;
      record.setHeroItemFlag(id, costumeId);
    }
    if (isSeen(item.state)) record.markCostumeSeen(id, costumeId);
  }
  // The list is public and may have been resized by a caller, so its own count also bounds the
  // loop. Places past a short list keep the record's skills.
  for (std::int32_t i = 0; i < kActiveSkills && i < static_cast<std::int32_t>(activeSkills.count()); ++i) {
    record.setAbilityId(id, i, activeSkills[i]);
  }
}

void MenuHeroRecord::saveSeenMarks(UserSlotData& record) const {
  if (!UserSlotData::hasHeroRecord(id)) return;
  mergeSeen(record.hero(id).playable, unlocked);
  for (std::int32_t r = 0; r < kTalkRanks; ++r) {
    mergeSeen(record.talkFlag(id, r), talkUnlocked[r]);
    for (std::int32_t l = 0; l < kTalkLines; ++l) mergeSeen(record.talkLineFlag(id, r, l), talkLineUnlocked[r][l]);
  }
  for (const Costume& item : costumes) {
    if (item.id != 0 && isSeen(item.state)) record.markCostumeSeen(id, static_cast<std::uint32_t>(item.id));
  }
}

std::int32_t MenuHeroRecord::countUnheardTalks(std::int32_t roomKind) const {
  const Myroom* myroom = Myroom::getInstance();
  if (!myroom) return 0;
  // The bond level gives the number of talks reached, capped to the array size. Ranks count from 1
  // in the my-room database but from 0 in the arrays, hence r - 1. A rank adds at most three, its
  // talk and two lines, so the result cannot exceed 15.
  std::int32_t ranks = getKizunaTalkCount(bondLevel);
  if (ranks > kTalkRanks) ranks = kTalkRanks;
  std::int32_t count = 0;
  for (std::int32_t r = 1; r <= ranks; ++r) {
    if (!talkHeard[r - 1] && myroom->talkFlag(id, r) && myroom->isKizunaTalkAvailable(id, r, roomKind)) ++count;
    for (std::int32_t l = 0; l < kTalkLines; ++l) {
      if (!talkLineHeard[r - 1][l] && myroom->talkLineFlag(id, r, l) &&
          myroom->isRoomTalkAvailable(id, r, l, roomKind)) {
        ++count;
      }
    }
  }
  return count;
}

// ---- MenuUserData ----

void MenuUserData::reset() {
  heroes.clear();
  resetAllButHeroes();
}

void MenuUserData::resetAllButHeroes() {
  defaultRecord_.reset();
  partner = kDefaultPartner;
  stageResults.clear();
  itemSlots = ItemSlotTable();
  for (MenuRecipeEntry& entry : iskillRecipes) entry = MenuRecipeEntry();
  for (MenuRecipeEntry& entry : dressRecipes) entry = MenuRecipeEntry();
  for (UserSlotData::DressBytes& dress : dresses) dress = UserSlotData::DressBytes();
  for (std::int32_t& amount : materials) amount = 0;
  equippedDress = -1;
  spare = 0;
  galleryA.clear();
  galleryB.clear();
  galleryC.clear();
  dressUnlocks.clear();
  iskillUnlocks.clear();
}

void MenuUserData::loadFromUserSlot(const UserSlotData& record, std::uint32_t stageId) {
  // Each hero's load resets its record first, so a list that already holds
  // one record for each playable character is loaded in place.
  resetAllButHeroes();
  if (heroes.count() != static_cast<std::uint32_t>(playableCharaCount())) heroes.resize(playableCharaCount());
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) heroes[i].load(record, playableCharaIdAt(i));

  partner = partnerOf(record).id;

  // A stage id of 0 leaves the results empty, so readers must check the count before they index by
  // difficulty.
  if (stageId != 0) {
    stageResults.resize(kResultCount);
    const StageList* stages = StageList::getInstance();
    const StageRecord* stage = stages ? stages->findById(stageId) : nullptr;
    for (std::int32_t d = 0; d < kResultCount; ++d) {
      // A stage without an index has one best result, which is repeated for the four difficulties.
      // A stage the list does not know takes the per-difficulty path.
      stageResults[d] = stage && stage->hasNoIndex() ? record.bestStageResult(stageId) : record.stageResult(stageId, d);
    }
  }

  const UserSlotData::ItemTable& items = record.itemSlotTable(0);
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const UserSlotData::ItemSlot& slot = items.entries[i];
    // The serial travels with the entry because the heroes' loadouts name an item by index and
    // serial. If the two stopped matching, equipped slots would read as empty.
    itemSlots.entries[i] = ItemSlotTable::Entry{slot.id, slot.level, slot.serial, slot.flags};
  }
  itemSlots.setSerialCounter(items.serialCounter);
  for (std::int32_t i = 0; i < kDressCount; ++i) dresses[i] = record.fetchDress(0, i);
  for (std::int32_t i = 0; i < kMaterialCount; ++i) materials[i] = record.stockCounter(i);
  equippedDress = record.selectedDress(0);

  for (std::int32_t i = 0; i < kRecipeCount; ++i) {
    iskillRecipes[i] = recipeFrom(record.installSkillRecipe(i));
    // The flat index splits into place and variant: 130 is place 2 of variant 1. The save uses the
    // same split, so the two must change together.
    dressRecipes[i] = recipeFrom(record.dressRecipe(i % kDressVariantStride, i / kDressVariantStride));
  }

  // Event and BGM states are split into two bools here, and saveGalleryLists joins them again. The
  // encyclopedia list keeps the flag itself.
  if (const Gallery* gallery = Gallery::getInstance()) {
    for (const GalleryEventItem& item : gallery->events) {
      const UnlockFlag state = normalised(record.eventFlag(item.event.nameId));
      NamedGalleryEntry entry;
      entry.name = item.event.text;
      entry.id = static_cast<std::int32_t>(item.event.nameId);
      entry.unlocked = state.isUnlocked();
      entry.isNew = state.isNew();
      galleryA.push(entry);
    }
    for (const GalleryBgmItem& item : gallery->bgms) {
      const UnlockFlag state = normalised(record.musicFlag(item.key.nameId));
      NamedGalleryEntry entry;
      entry.name = item.key.text;
      entry.id = static_cast<std::int32_t>(item.key.nameId);
      entry.unlocked = state.isUnlocked();
      entry.isNew = state.isNew();
      galleryB.push(entry);
    }
    for (const GalleryItem& item : gallery->items) {
      galleryC.push(StateEntry{item.id, normalised(record.encyclopediaFlag(item.id))});
    }
  }

  if (const ItemData* itemDb = ItemData::getInstance()) {
    bool noticed = false;
    for (std::int32_t i = 0; i < itemDb->getDressCount(); ++i) {
      const std::int32_t dressId = itemDb->getDressIdAt(i);
      if (dressId == -1 || itemDb->isDressUnlisted(dressId) || !hasDressPlaces(i, noticed)) continue;
      const UnlockFlag first = normalised(record.dressFlag(i, 0));
      const UnlockFlag second = normalised(record.dressFlag(i, 1));
      UnlockFlag state;
      // The two variants share one entry that shows the further advanced state: first 1 and second
      // 2 give 2, first 0 and second 1 give 1, and two locked variants stay locked.
      if (isSeen(first)) {
        state.value = 2;
      } else if (second.isUnlocked()) {
        state = second;
      } else if (first.isNew()) {
        state.value = 1;
      }
      dressUnlocks.push(StateEntry{dressId, state});
    }
    for (std::int32_t i = 0; i < itemDb->getInstallSkillCount(); ++i) {
      const std::int32_t skillId = itemDb->getInstallSkillIdAt(i);
      if (skillId == -1 || itemDb->isInstallSkillUnlisted(skillId)) continue;
      // The record's flag is found by database position while the entry keeps the id, so the save
      // has to look the position up again.
      iskillUnlocks.push(StateEntry{skillId, normalised(record.installSkillFlag(i))});
    }
  }
}

MenuUserData::PartnerRecord MenuUserData::partnerOf(const UserSlotData& record) {
  PartnerRecord partner;
  const std::int32_t selected = record.selectedHeroId();
  // An unknown selection keeps the default partner, and the costume and experience below are then
  // read for that hero.
  if (isKnownHero(selected)) partner.id = selected;
  // The copy holds a hero record for each playable character only.
  if (isPlayableCharaId(partner.id)) {
    partner.costume = record.hero(partner.id).costume;
    partner.experience = record.experience(partner.id);
  }
  return partner;
}

// The stage results are not written back: they are loaded for display, and edits to them end with
// the copy.
void MenuUserData::saveToUserSlot(UserSlotData& record) const {
  for (const MenuHeroRecord& hero : heroes) hero.save(record);
  record.selectHero(partner);

  UserSlotData::ItemTable& items = record.itemSlotTable(0);
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const ItemSlotTable::Entry& entry = itemSlots.entries[i];
    items.entries[i] = UserSlotData::ItemSlot{entry.id, entry.level, entry.serial, entry.flags};
  }
  items.serialCounter = itemSlots.serialCounter();
  for (std::int32_t i = 0; i < kDressCount; ++i) record.storeDress(0, i, dresses[i]);
  for (std::int32_t i = 0; i < kMaterialCount; ++i) record.setStockCounter(i, materials[i]);
  record.selectDress(0, equippedDress);

  for (std::int32_t i = 0; i < kRecipeCount; ++i) {
    recipeTo(record.installSkillRecipe(i), iskillRecipes[i]);
    recipeTo(record.dressRecipe(i % kDressVariantStride, i / kDressVariantStride), dressRecipes[i]);
  }

  saveGalleryLists(record);
}

void MenuUserData::saveSeenMarks(UserSlotData& record) const {
  for (const MenuHeroRecord& hero : heroes) hero.saveSeenMarks(record);
  saveGalleryLists(record);
}

void MenuUserData::saveGalleryLists(UserSlotData& record) const {
  // The gallery, dress and install-skill lists only take the step from new
  // to seen, by the same databases' indexes as the load.
  auto seen = [](bool unlocked, bool isNew) {
    UnlockFlag flag;
    flag.value = !unlocked ? 0 : isNew ? 1 : 2;
    return flag;
  };
  for (const NamedGalleryEntry& entry : galleryA) {
    mergeSeen(record.eventFlag(static_cast<std::uint32_t>(entry.id)), seen(entry.unlocked, entry.isNew));
  }
  for (const NamedGalleryEntry& entry : galleryB) {
    mergeSeen(record.musicFlag(static_cast<std::uint32_t>(entry.id)), seen(entry.unlocked, entry.isNew));
  }
  for (const StateEntry& entry : galleryC) mergeSeen(record.encyclopediaFlag(entry.id), entry.state);

  if (const ItemData* itemDb = ItemData::getInstance()) {
    bool noticed = true;  // the load gave the notice
    for (const StateEntry& entry : dressUnlocks) {
      // A negative index means the database does not know the id, and that entry is skipped.
      const std::int32_t index = itemDb->getDressIndex(entry.id);
      if (index < 0 || !hasDressPlaces(index, noticed)) continue;
      // The entry stands for both variants, so seeing it marks both. Otherwise a variant still new
      // could bring the mark back on the next load.
      mergeSeen(record.dressFlag(index, 0), entry.state);
      mergeSeen(record.dressFlag(index, 1), entry.state);
    }
    for (const StateEntry& entry : iskillUnlocks) {
      const std::int32_t index = itemDb->getInstallSkillIndex(entry.id);
      if (index >= 0) mergeSeen(record.installSkillFlag(index), entry.state);
    }
  }
}

MenuHeroRecord& MenuUserData::findHero(std::int32_t heroId) {
  for (MenuHeroRecord& hero : heroes) {
    if (hero.id == heroId) return hero;
  }
  // All misses share this one record, so a later miss also clears what a reference from an earlier
  // miss shows. Callers should not hold on to it.
  defaultRecord_.reset();
  return defaultRecord_;
}

const MenuHeroRecord& MenuUserData::findHero(std::int32_t heroId) const {
  for (const MenuHeroRecord& hero : heroes) {
    if (hero.id == heroId) return hero;
  }
  // The record is mutable so that this const lookup can clear it too.
  defaultRecord_.reset();
  return defaultRecord_;
}

// ---- BasecampData ----

void BasecampData::reset() {
  resetAllButMenuData();
  menuData.reset();
}

void BasecampData::resetAllButMenuData() {
  qp = 0;
  if (randomBits.count() != static_cast<std::uint32_t>(playableCharaCount())) randomBits.resize(playableCharaCount());
  // A load comes through here as well, so the bits are drawn again each time the record is read,
  // and no save keeps them.
  for (std::int32_t& bit : randomBits) bit = ovn::randomRange(0, 1);
  flag3 = flag9 = flag7 = false;
  for (std::int32_t& id : team) id = -1;
  for (std::int32_t& id : supports) id = -1;
  carriedValue = -1;
}

void BasecampData::loadFromUserSlot(const UserSlotData& record, std::uint32_t stageNameId) {
  // The menu data's load resets it, keeping its hero list's storage.
  resetAllButMenuData();
  qp = clampQp(record.money());
  flag3 = record.flagAt(3) != 0;
  flag9 = record.flagAt(9) != 0;
  std::int32_t filled = 0;
  for (std::int32_t i = 0; i < kTeamSize; ++i) {
    const std::int32_t id = record.possessionValue(i);
    // Known heroes close up to the front: 3, an unknown id, 17 becomes 3, 17, -1, -1, -1. The save
    // writes the team in this packed order.
    if (isKnownHero(id)) team[filled++] = id;
  }
  for (std::int32_t i = 0; i < kSupportCount; ++i) {
    const std::int32_t id = record.supportHeroId(i);
    // Supports keep their places, unlike the team: an unknown id followed by 17 becomes -1, 17.
    supports[i] = isKnownHero(id) ? id : -1;
  }
  menuData.loadFromUserSlot(record, stageNameId);
  flag7 = record.flagAt(7) != 0;
  carriedValue = record.basecampValue();
}

// The three progress flags are read-only copies, so a change to them does not reach the record.
void BasecampData::saveToUserSlot(UserSlotData& record) const {
  record.setMoney(clampQp(qp));
  for (std::int32_t i = 0; i < kTeamSize; ++i) record.setPossessionValue(i, team[i]);
  for (std::int32_t i = 0; i < kSupportCount; ++i) record.setSupportHeroId(i, supports[i]);
  menuData.saveToUserSlot(record);
  record.setBasecampValue(carriedValue);
}

std::int32_t BasecampData::countNewEntries(std::int32_t page, bool craftFlag, bool secondFlag) const {
  // If the partner has no hero record, this is the reset default record, and the skill and costume
  // counts are 0.
  const MenuHeroRecord& partner = menuData.findHero(menuData.partner);
  switch (page) {
    case kPageHeroCustomise:
      // The sum calls this method again for three pages that do not recurse, so the depth stays at
      // one. Without craftFlag the install-skill part adds 0.
      return countNewEntries(kPageActiveSkill, craftFlag, secondFlag) +
             countNewEntries(kPageInstallSkill, craftFlag, secondFlag) +
             countNewEntries(kPageCostume, craftFlag, secondFlag);
    case kPageActiveSkill: {
      std::int32_t n = 0;
      for (const UnlockFlag& mark : partner.skillMarks) n += mark.isNew() ? 1 : 0;
      return n;
    }
    case kPageInstallSkill: {
      if (!craftFlag) return 0;
      std::int32_t n = 0;
      for (const ItemSlotTable::Entry& entry : menuData.itemSlots.entries) {
        n += entry.id != 0 && (entry.flags & ItemSlotTable::kFlagAdded) ? 1 : 0;
      }
      return n;
    }
    case kPageCostume: {
      std::int32_t n = 0;
      for (const MenuHeroRecord::Costume& item : partner.costumes) n += item.state.isNew() ? 1 : 0;
      return n;
    }
    case kPageDress: {
      std::int32_t n = 0;
      // The mask keeps bit 0 alone, so a byte of 5 adds 1 and a byte of 4 adds 0. Neither flag
      // affects this page.
      for (const UserSlotData::DressBytes& dress : menuData.dresses) n += dress.bytes[kDressNewByte] & 1;
      return n;
    }
    case kPageCraftTop:
      // Both craft pages test craftFlag themselves, so the total is 0 without it even when
      // secondFlag is set.
      return (craftFlag ? countNewEntries(kPageDressCraft, craftFlag, secondFlag) : 0) +
             (secondFlag ? countNewEntries(kPageInstallSkillCraft, craftFlag, secondFlag) : 0);
    case kPageDressCraft: {
      const ItemData* itemDb = ItemData::getInstance();
      if (!craftFlag || !itemDb) return 0;
      std::int32_t n = 0;
      bool noticed = true;
      for (std::int32_t i = 0; i < itemDb->getDressCount(); ++i) {
        const std::int32_t dressId = itemDb->getDressIdAt(i);
        if (dressId == -1 || itemDb->isDressUnlisted(dressId) || !hasDressPlaces(i, noticed)) continue;
        std::int32_t hero = -1;
        std::int32_t level = 0;
        // A new first variant counts unless the dress has a bond unlock, and a new second variant
        // unless it is a default dress, so one dress can add 2. The hero and level are filled by
        // the call but not used.
        if (menuData.dressRecipes[i].state.isNew() && !itemDb->getDressKizunaUnlock(i, hero, level)) ++n;
        if (menuData.dressRecipes[i + MenuUserData::kDressVariantStride].state.isNew() && !itemDb->isDressDefaultAt(i)) {
          ++n;
        }
      }
      return n;
    }
    case kPageInstallSkillCraft: {
      const ItemData* itemDb = ItemData::getInstance();
      if (!craftFlag || !itemDb) return 0;
      std::int32_t count = itemDb->getInstallSkillCount();
      // The recipe array has a fixed size, so install skills the database lists beyond it are not
      // counted.
      if (count > MenuUserData::kRecipeCount) count = MenuUserData::kRecipeCount;
      std::int32_t n = 0;
      for (std::int32_t i = 0; i < count; ++i) n += menuData.iskillRecipes[i].state.isNew() ? 1 : 0;
      return n;
    }
    default:
      return 0;
  }
}

}  // namespace vask
