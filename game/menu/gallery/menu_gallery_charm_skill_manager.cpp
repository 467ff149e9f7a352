/*
 * Builds the gallery's list of dresses from the item database and carries their new and unlocked
 * flags between that list and a menu data snapshot. The list has to be built before loadFlags,
 * which only fills entries that already exist. From then on clearNew changes the list alone, and
 * storeFlags carries the cleared marks back to a snapshot. The category lookups turn a position
 * within one category into an index that entry and clearNew accept.
 */
#include "game/menu/gallery/menu_gallery_charm_skill_manager.h"

#include "engine/core/error_message.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/item_data.h"

namespace vask {
namespace {

const MenuUserData::StateEntry* findState(const ovn::SimpleVector<MenuUserData::StateEntry>& list, std::int32_t id) {
  for (const MenuUserData::StateEntry& entry : list) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

bool MenuGalleryCharmSkillManager::build() {
  entries_.clear();
  const ItemData* items = ItemData::getInstance();
  if (!items) {
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->add("MenuGalleryCharmSkillManager: no item database, no dresses", false, false);
    }
    // built_ stays unset here, so the next ensureBuilt tries again with the list empty.
    return false;
  }
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::int32_t defaultDress = items->getDefaultDressId();
  for (std::int32_t i = 0; i < items->getDressCount(); ++i) {
    const std::int32_t id = items->getDressIdAt(i);
    if (id == -1 || items->isDressUnlisted(id)) continue;
    std::int32_t hero = 0;
    std::int32_t level = 0;
    // Takes the list position i, unlike the neighbouring calls, which take the dress id.
    const bool bond = items->getDressKizunaUnlock(i, hero, level);
    // The default dress is left out only where its row has a bond unlock.
    if (bond && id == defaultDress) continue;
    Entry entry;
    const std::uint32_t nameId = items->getNameTextId(id);
    if (texts && nameId != 0) texts->getString(nameId, entry.name, false);
    entry.category = items->getCategoryValue(id);
    items->makeDress(entry.dress, id, bond);
    entries_.push(entry);
  }
  built_ = 1;
  return true;
}

bool MenuGalleryCharmSkillManager::ensureBuilt() {
  if (!built_) build();
  return true;
}

void MenuGalleryCharmSkillManager::loadFlags(const MenuUserData& snapshot) {
  for (Entry& entry : entries_) {
    // A dress with no record in the snapshot ends up neither new nor unlocked.
    const MenuUserData::StateEntry* state = findState(snapshot.dressUnlocks, entry.dress.dressId);
    entry.isNew = state && state->state.isNew() ? 1 : 0;
    entry.unlocked = state && state->state.isUnlocked() ? 1 : 0;
  }
}

// Only ever removes new marks: a record without a matching entry keeps its mark. An entry flag of
// 0 counts as seen, so load the flags first.
void MenuGalleryCharmSkillManager::storeFlags(MenuUserData& snapshot) const {
  for (MenuUserData::StateEntry& state : snapshot.dressUnlocks) {
    if (!state.state.isNew()) continue;
    for (const Entry& entry : entries_) {
      if (entry.dress.dressId == state.id && entry.isNew == 0) {
        state.state.markSeen();
        break;
      }
    }
  }
}

void MenuGalleryCharmSkillManager::clearNew(std::int32_t index) {
  if (index >= 0 && index < entryCount()) entries_[static_cast<std::uint32_t>(index)].isNew = 0;
}

const MenuGalleryCharmSkillManager::Entry* MenuGalleryCharmSkillManager::entry(std::int32_t index) const {
  return index >= 0 && index < entryCount() ? &entries_[static_cast<std::uint32_t>(index)] : nullptr;
}

std::int32_t MenuGalleryCharmSkillManager::countInCategory(std::int32_t category) const {
  if (category == kAllCategories) return entryCount();
  std::int32_t n = 0;
  for (const Entry& entry : entries_) n += entry.category == category ? 1 : 0;
  return n;
}

std::int32_t MenuGalleryCharmSkillManager::entryIndexInCategory(std::int32_t category, std::int32_t n) const {
  if (n < 0) return -1;
  if (category == kAllCategories) return n < entryCount() ? n : -1;
  for (std::int32_t i = 0; i < entryCount(); ++i) {
    if (entries_[static_cast<std::uint32_t>(i)].category != category) continue;
    // n counts down over the matches: with categories 2, 1, 2, asking for category 2 and n = 1
    // skips index 0 and returns 2.
    if (n-- == 0) return i;
  }
  return -1;
}

}  // namespace vask
