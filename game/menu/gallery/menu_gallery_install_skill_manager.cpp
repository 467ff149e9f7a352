/*
 * Lists the item database's install skills and finds them by group for the gallery. The entries
 * are built first, loadFlags then copies the save's marks in, and storeFlags returns the ones
 * cleared in between. Marks are matched by skill id, so the order of the copy does not matter. The
 * group lookups walk the same list, so the n-th skill of a group follows the database's order.
 */
#include "game/menu/gallery/menu_gallery_install_skill_manager.h"

#include "engine/core/error_message.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/item_data.h"

namespace vask {

bool MenuGalleryInstallSkillManager::build() {
  entries_.clear();
  const ItemData* items = ItemData::getInstance();
  if (!items) {
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->add("MenuGalleryInstallSkillManager: no item database, no install skills", false, false);
    }
    return false;
  }
  for (std::int32_t i = 0; i < items->getInstallSkillCount(); ++i) {
    const std::int32_t id = items->getInstallSkillIdAt(i);
    if (id == -1 || items->isInstallSkillUnlisted(id)) continue;
    entries_.push(Entry{0, 0, id, items->getInstallSkillGroup(id)});
  }
  // Set on success alone, so without the database each ensureBuilt call tries again and adds the
  // notice again.
  built_ = 1;
  return true;
}

bool MenuGalleryInstallSkillManager::ensureBuilt() {
  if (!built_) build();
  return true;
}

void MenuGalleryInstallSkillManager::loadFlags(const MenuUserData& snapshot) {
  for (Entry& entry : entries_) {
    // Cleared first, so a skill that the copy does not hold ends up locked and not new instead of
    // keeping older marks.
    entry.isNew = 0;
    entry.unlocked = 0;
    for (const MenuUserData::StateEntry& state : snapshot.iskillUnlocks) {
      if (state.id != entry.skillId) continue;
      entry.isNew = state.state.isNew() ? 1 : 0;
      entry.unlocked = state.state.isUnlocked() ? 1 : 0;
      break;
    }
  }
}

void MenuGalleryInstallSkillManager::storeFlags(MenuUserData& snapshot) const {
  for (MenuUserData::StateEntry& state : snapshot.iskillUnlocks) {
    if (!state.state.isNew()) continue;
    for (const Entry& entry : entries_) {
      // Entries are built with isNew 0, so loadFlags has to run before this, or skills still new
      // in the copy would be marked seen.
      if (entry.skillId == state.id && entry.isNew == 0) {
        state.state.markSeen();
        break;
      }
    }
  }
}

void MenuGalleryInstallSkillManager::clearNew(std::int32_t index) {
  if (index >= 0 && index < entryCount()) entries_[static_cast<std::uint32_t>(index)].isNew = 0;
}

const MenuGalleryInstallSkillManager::Entry* MenuGalleryInstallSkillManager::entry(std::int32_t index) const {
  return index >= 0 && index < entryCount() ? &entries_[static_cast<std::uint32_t>(index)] : nullptr;
}

std::int32_t MenuGalleryInstallSkillManager::countInGroup(std::int32_t group) const {
  if (group == kAllGroups) return entryCount();
  std::int32_t n = 0;
  for (const Entry& entry : entries_) n += entry.group == group ? 1 : 0;
  return n;
}

std::int32_t MenuGalleryInstallSkillManager::entryIndexInGroup(std::int32_t group, std::int32_t n) const {
  if (n < 0) return -1;
  if (group == kAllGroups) return n < entryCount() ? n : -1;
  for (std::int32_t i = 0; i < entryCount(); ++i) {
    if (entries_[static_cast<std::uint32_t>(i)].group != group) continue;
    // Counts n down over the matches. With groups 0, 2, 2, 1, group 2 and n = 1, index 1 lowers n
    // to 0 and index 2 is returned.
    if (n-- == 0) return i;
  }
  return -1;
}

std::int32_t MenuGalleryInstallSkillManager::idInGroup(std::int32_t group, std::int32_t n) const {
  // A failed lookup gives -1, which entry turns into null, so no separate check is needed.
  const Entry* found = entry(entryIndexInGroup(group, n));
  return found ? found->skillId : -1;
}

}  // namespace vask
