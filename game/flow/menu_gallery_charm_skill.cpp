/*
 * Turns the dress entries of the manager into the rows of a tabbed list and shows the entry under
 * the cursor in the dress view. buildList fills the window's records and positions_ in step, so a
 * row can be turned back into a manager index. isLoaded must have returned true first, since it
 * builds the entries and reads the locked text that the rows copy. loadUserSnapshot then applies
 * the saved flags and lists the first tab, open shows the page, and storeUserSnapshot writes the
 * manager's flags back.
 */
#include "game/flow/menu_gallery_charm_skill.h"

#include <algorithm>

#include "game/flow/menu_user_data_cache.h"

namespace vask {
namespace {

struct Tab {
  const char* title;
  std::int32_t category;
};

// A row's index is its tab number, so reordering rows reorders the tabs. Tab 2, for example, takes
// title 5 and lists category 1.
constexpr Tab kTabs[MenuGalleryCharmSkill::kTabCount] = {
    {"SYS_MENU_8-6_list_title_1", MenuGalleryCharmSkillManager::kAllCategories},
    {"SYS_MENU_8-6_list_title_6", 0},
    {"SYS_MENU_8-6_list_title_5", 1},
    {"SYS_MENU_8-6_list_title_4", 2},
    {"SYS_MENU_8-6_list_title_3", 3},
    {"SYS_MENU_8-6_list_title_2", 4},
};

bool isBonus(const DressInstance& dress) { return (dress.flags & DressInstance::kBonus) != 0; }

}  // namespace

MenuGalleryCharmSkill* MenuGalleryCharmSkill::create(ovn::TaskBase* parent) {
  return parent ? new ("MenuGalleryCharmSkill") MenuGalleryCharmSkill(parent) : nullptr;
}

MenuGalleryCharmSkill::MenuGalleryCharmSkill(ovn::TaskBase* parent)
    : MenuGalleryTabListPage(parent, "MenuGalleryCharmSkill::instance_", kTabCount,
                             "MenuGalleryCharmSkillManager::managerInstance_", "MenuGalleryCharmSkill::list_") {
  pageId_ = kPageId;
}

MenuGalleryCharmSkill::~MenuGalleryCharmSkill() = default;

const char* MenuGalleryCharmSkill::tabTitle(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].title : kLockedText;
}

std::int32_t MenuGalleryCharmSkill::tabCategory(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].category : MenuGalleryCharmSkillManager::kAllCategories;
}

bool MenuGalleryCharmSkill::isLoaded() {
  if (loaded_) return true;
  if (!MenuGalleryPageBase::isLoaded()) return false;
  // Both are asked before either result is tested, so a view that is still loading does not keep
  // updateLoading from being called.
  const bool viewLoaded = view_.isLoaded();
  const bool listLoading = list_ && list_->updateLoading();
  if (!viewLoaded || listLoading) return false;
  if (manager_) manager_->ensureBuilt();
  // Read once here because buildList and showEntry use this copy for each locked dress.
  getText(kLockedText, lockedText_);
  if (list_) {
    list_->setCaptionTextId(tabTitle(0));
    // A dress has nothing to decide: the page only shows it, and the list
    // shows no prices.
    list_->setDecideEnabled(false);
    list_->applyItemNameWidth();
  }
  active_ = 0;
  loaded_ = 1;
  return true;
}

void MenuGalleryCharmSkill::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  if (!manager_) return;
  manager_->loadFlags(snapshot.gallery);
  // Every category again, under the first tab's title.
  tab_ = 0;
  if (list_) list_->setCaptionTextId(tabTitle(tab_));
  buildList(tabCategory(tab_), list_ ? list_->getCurrentId() : 0);
  if (list_) list_->open();
}

void MenuGalleryCharmSkill::storeUserSnapshot(MenuUserDataCache& snapshot) {
  if (manager_) manager_->storeFlags(snapshot.gallery);
}

void MenuGalleryCharmSkill::open() {
  MenuGalleryPageBase::open();
  if (list_) list_->open();
  if (manager_ && manager_->entryCount() > 0) {
    showEntry(0);
    manager_->clearNew(0);
  } else {
    showEntry(-1);
  }
  view_.badge().setNumber(galleryCompletionPercent(kPageId));
  view_.open();
  active_ = 1;
}

// n counts within the category while index counts over all of the manager's entries. If a category
// holds entries 4, 9 and 12, positions_ becomes 4, 9, 12 and row 1 stands for entry 9.
void MenuGalleryCharmSkill::buildList(std::int32_t category, std::int32_t cursor) {
  positions_.clear();
  FlexibleListRecords records;
  if (manager_) {
    const std::int32_t count = manager_->countInCategory(category);
    for (std::int32_t n = 0; n < count; ++n) {
      const std::int32_t index = manager_->entryIndexInCategory(category, n);
      const MenuGalleryCharmSkillManager::Entry* entry = manager_->entry(index);
      // Skips the entry in both the records and positions_, which keeps the two aligned.
      if (!entry) continue;
      FlexibleListItemData item;
      if (entry->unlocked) {
        item.text = entry->name;
        item.icon = entry->category;
        item.extraFlag = isBonus(entry->dress) ? 1 : 0;
        item.isEnabled = 1;
      } else {
        item.text = lockedText_;
        item.icon = -1;
        item.isEnabled = 0;
      }
      item.isNew = entry->isNew;
      records.push(item);
      positions_.push(index);
    }
  }
  if (!list_) return;
  // A row past a shorter list is its last row.
  const std::int32_t rows = static_cast<std::int32_t>(records.count());
  // With 5 rows a cursor of 7 becomes 4. The inner max keeps the upper bound at 0 for an empty
  // list, as std::clamp needs a bound no lower than its minimum.
  list_->setItems(records, std::clamp(cursor, 0, std::max(rows - 1, 0)), true);
}

void MenuGalleryCharmSkill::showCursorEntry() {
  const std::int32_t index = cursorEntry();
  if (manager_) manager_->clearNew(index);
  showEntry(index);
}

// A locked entry is treated like no entry: the view gets the locked text, category -1 and the
// blank dress, and shown_ becomes -1.
void MenuGalleryCharmSkill::showEntry(std::int32_t index) {
  const MenuGalleryCharmSkillManager::Entry* entry = manager_ ? manager_->entry(index) : nullptr;
  if (entry && entry->unlocked) {
    view_.setDress(entry->name.c_str() ? entry->name.c_str() : u"", entry->category, entry->dress);
    shown_ = index;
    return;
  }
  view_.setDress(lockedText_.c_str() ? lockedText_.c_str() : u"", -1, emptyDress_);
  shown_ = -1;
}

}  // namespace vask
