/*
 * Turns the skill entries held by the manager into text records and list rows, and feeds the view
 * with the record to show. The manager's entry index is the shared key: records_ is indexed by it,
 * and positions_ maps a list row back to it, so a tab can list a subset without copying records.
 * Loading has to finish first, because it builds the manager's entries and fetches the locked text
 * that the record rebuild copies. A snapshot then sets the flags and rebuilds everything on tab 0,
 * while a tab change rebuilds only the rows.
 */
#include "game/flow/menu_gallery_install_skill.h"

#include <algorithm>

#include "game/database/item_data.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/ui/d2a_craft_panels.h"

namespace vask {
namespace {

struct Tab {
  const char* title;
  std::int32_t group;
};

// The index is the tab number, and group numbers don't follow it: tab 3 lists group 0. A row left
// out would be zero-filled, giving a null title and group 0.
constexpr Tab kTabs[MenuGalleryInstallSkill::kTabCount] = {
    {"SYS_MENU_8-7_list_title_1", MenuGalleryInstallSkillManager::kAllGroups},
    {"SYS_MENU_8-7_list_title_3", 1},
    {"SYS_MENU_8-7_list_title_4", 2},
    {"SYS_MENU_8-7_list_title_2", 0},
    {"SYS_MENU_8-7_list_title_6", 3},
};

// A string's c_str() may be null, so this gives the view a valid empty text instead.
const char16_t* orEmpty(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

}  // namespace

MenuGalleryInstallSkill* MenuGalleryInstallSkill::create(ovn::TaskBase* parent) {
  return parent ? new ("MenuGalleryInstallSkill") MenuGalleryInstallSkill(parent) : nullptr;
}

MenuGalleryInstallSkill::MenuGalleryInstallSkill(ovn::TaskBase* parent)
    : MenuGalleryTabListPage(parent, "MenuGalleryInstallSkill::instance_", kTabCount,
                             "MenuGalleryInstallSkillManager::managerInstance_", "MenuGalleryInstallSkill::list_") {
  pageId_ = kPageId;
  // A locked skill's row carries no skill id: it shows the skill icon's
  // empty cell, as the detail panel does, never an item's code mark.
  if (list_) list_->setSkillRows(true);
}

MenuGalleryInstallSkill::~MenuGalleryInstallSkill() = default;

const char* MenuGalleryInstallSkill::tabTitle(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].title : kLockedText;
}

std::int32_t MenuGalleryInstallSkill::tabGroup(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].group : MenuGalleryInstallSkillManager::kAllGroups;
}

bool MenuGalleryInstallSkill::isLoaded() {
  if (loaded_) return true;
  if (!MenuGalleryPageBase::isLoaded()) return false;
  // Both loads are polled before either result is tested, so the list advances even while the view
  // is still loading. updateLoading() is true while work remains, and a missing list counts as
  // loaded.
  const bool viewLoaded = view_.isLoaded();
  const bool listLoading = list_ && list_->updateLoading();
  if (!viewLoaded || listLoading) return false;
  if (manager_) manager_->ensureBuilt();
  getText(kLockedText, emptyRecord_.name);
  getText(kLockedText, emptyRecord_.description);
  if (list_) {
    list_->setCaptionTextId(tabTitle(0));
    // A skill has nothing to decide, and the list shows no prices.
    list_->setDecideEnabled(false);
    list_->applyItemNameWidth();
  }
  active_ = 0;
  loaded_ = 1;
  return true;
}

void MenuGalleryInstallSkill::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  if (!manager_) return;
  manager_->loadFlags(snapshot.gallery);
  // rebuildAll() lists all groups, so the tab and caption go back to 0 to match the rows.
  tab_ = 0;
  if (list_) list_->setCaptionTextId(tabTitle(tab_));
  rebuildAll();
  if (list_) list_->open();
}

void MenuGalleryInstallSkill::storeUserSnapshot(MenuUserDataCache& snapshot) {
  if (manager_) manager_->storeFlags(snapshot.gallery);
}

void MenuGalleryInstallSkill::rebuildAll() {
  records_.clear();
  // Without the item database an unlocked skill still gets its record, but with blank texts and
  // level 0.
  const ItemData* items = ItemData::getInstance();
  const std::int32_t count = manager_ ? manager_->entryCount() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const MenuGalleryInstallSkillManager::Entry* entry = manager_->entry(i);
    SkillRecord record;
    record.skillId = entry->skillId;
    if (entry->unlocked) {
      record.unlocked = 1;
      if (items && entry->group == kLevelledGroup) record.maxLevel = items->getInstallSkillMaxLevel(entry->skillId);
      if (items) {
        getTextById(items->getNameTextId(entry->skillId), record.name);
        getTextById(items->getInfoTextId(entry->skillId), record.description);
      }
    } else {
      record.name = emptyRecord_.name;
      record.description = emptyRecord_.description;
    }
    // Locked entries are pushed too, which keeps a record's index equal to its entry index.
    records_.push(record);
  }
  buildList(MenuGalleryInstallSkillManager::kAllGroups, list_ ? list_->getCurrentId() : 0);
}

void MenuGalleryInstallSkill::buildList(std::int32_t group, std::int32_t cursor) {
  positions_.clear();
  FlexibleListRecords rows;
  const std::int32_t count = manager_ ? manager_->countInGroup(group) : 0;
  for (std::int32_t n = 0; n < count; ++n) {
    const std::int32_t index = manager_->entryIndexInGroup(group, n);
    const MenuGalleryInstallSkillManager::Entry* entry = manager_->entry(index);
    // A skipped entry adds neither a row nor a position, so the two stay in step.
    if (!entry || index >= static_cast<std::int32_t>(records_.count())) continue;
    const SkillRecord& record = records_[static_cast<std::uint32_t>(index)];
    FlexibleListItemData item;
    item.text = record.name;
    // The list shows a skill's icon for an install-skill id.
    item.iconArg = entry->unlocked ? entry->skillId : 0;
    item.isEnabled = entry->unlocked;
    item.isNew = entry->isNew;
    rows.push(item);
    positions_.push(index);
  }
  if (!list_) return;
  const std::int32_t total = static_cast<std::int32_t>(rows.count());
  // The cursor is kept inside the new list: row 7 with 5 rows becomes 4, and an empty list gives
  // 0.
  list_->setItems(rows, std::clamp(cursor, 0, std::max(total - 1, 0)), true);
}

void MenuGalleryInstallSkill::open() {
  MenuGalleryPageBase::open();
  if (list_) list_->open();
  if (records_.count() > 0) {
    const std::int32_t first = positions_.count() > 0 ? positions_[0] : 0;
    const MenuGalleryInstallSkillManager::Entry* entry = manager_ ? manager_->entry(0) : nullptr;
    showRecord(entry && entry->unlocked ? first : -1);
    if (manager_) manager_->clearNew(0);
  } else {
    showRecord(-1);
  }
  view_.open();
  active_ = 1;
  view_.badge().setNumber(galleryCompletionPercent(kPageId));
}

void MenuGalleryInstallSkill::showCursorEntry() {
  const std::int32_t index = cursorEntry();
  if (manager_) manager_->clearNew(index);
  const MenuGalleryInstallSkillManager::Entry* entry = manager_ ? manager_->entry(index) : nullptr;
  // A locked entry's record still holds its real skill id, so -1 is passed to show the empty
  // record, whose id is 0.
  showRecord(entry && entry->unlocked ? index : -1);
}

void MenuGalleryInstallSkill::showRecord(std::int32_t index) {
  const bool known = index >= 0 && index < static_cast<std::int32_t>(records_.count());
  const SkillRecord& record = known ? records_[static_cast<std::uint32_t>(index)] : emptyRecord_;
  SkillEntryRecord shown;
  shown.skillId = record.skillId;
  shown.level = record.maxLevel;
  shown.name = orEmpty(record.name);
  shown.detail = orEmpty(record.description);
  view_.setSkill(shown);
  shown_ = known ? index : -1;
}

}  // namespace vask
