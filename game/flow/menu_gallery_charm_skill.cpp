#include "game/flow/menu_gallery_charm_skill.h"

#include <algorithm>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/gallery/menu_gallery_charm_skill_manager.h"
#include "game/ui/d2a_flexible_list_menu.h"

namespace vask {
namespace {

struct Tab {
  const char* title;
  std::int32_t category;
};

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
    : MenuGalleryPageBase(parent, "MenuGalleryCharmSkill::instance_", 0),
      manager_(ovn::memory::createTagged<MenuGalleryCharmSkillManager>(
          "MenuGalleryCharmSkillManager::managerInstance_", ovn::memory::getHeap(0))),
      list_(ovn::memory::createTagged<D2aFlexibleListScrollMenu>("MenuGalleryCharmSkill::list_",
                                                                  ovn::memory::getHeap(0))) {
  pageId_ = kPageId;
}

MenuGalleryCharmSkill::~MenuGalleryCharmSkill() {
  ovn::memory::destroyTagged(list_);
  ovn::memory::destroyTagged(manager_);
}

const char* MenuGalleryCharmSkill::tabTitle(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].title : kLockedText;
}

std::int32_t MenuGalleryCharmSkill::tabCategory(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].category : MenuGalleryCharmSkillManager::kAllCategories;
}

bool MenuGalleryCharmSkill::isLoaded() {
  if (loaded_) return true;
  if (!MenuGalleryPageBase::isLoaded()) return false;
  const bool viewLoaded = view_.isLoaded();
  const bool listLoading = list_ && list_->updateLoading();
  if (!viewLoaded || listLoading) return false;
  if (manager_) manager_->ensureBuilt();
  getText(kLockedText, lockedText_);
  if (list_) {
    list_->setCaptionTextId(tabTitle(0));
    // A dress has nothing to decide: the page only shows it.
    list_->setDecideEnabled(false);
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

void MenuGalleryCharmSkill::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!active_) return;
  if (list_) list_->update(dt);
  view_.update(dt);
}

void MenuGalleryCharmSkill::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  if (!active_) return;
  if (list_) list_->draw();
  view_.draw();
}

void MenuGalleryCharmSkill::onInput() {
  if (nextPageId_ != -1 || !list_) return;
  const std::int32_t before = list_->getCurrentId();
  list_->updateInput();
  if (list_->getCurrentId() != before) {
    showCursorEntry();
    return;
  }
  if (list_->lastAction() == D2aFlexibleListMenu::kActionTabPrevious) {
    applyTab(tab_ <= 0 ? kTabCount - 1 : tab_ - 1);
  } else if (list_->lastAction() == D2aFlexibleListMenu::kActionTabNext) {
    applyTab(tab_ >= kTabCount - 1 ? 0 : tab_ + 1);
  }
}

void MenuGalleryCharmSkill::startClose() {
  if (list_) list_->close();
  view_.close();
  MenuGalleryPageBase::startClose();
}

void MenuGalleryCharmSkill::stepWaitClose(float dt) {
  if (list_ && (list_->isWindowState(2) || list_->isWindowState(1))) return;
  MenuGalleryPageBase::stepWaitClose(dt);
  if (state_ == kStateClosed) active_ = 0;
}

void MenuGalleryCharmSkill::buildList(std::int32_t category, std::int32_t cursor) {
  positions_.clear();
  FlexibleListRecords records;
  if (manager_) {
    const std::int32_t count = manager_->countInCategory(category);
    for (std::int32_t n = 0; n < count; ++n) {
      const std::int32_t index = manager_->entryIndexInCategory(category, n);
      const MenuGalleryCharmSkillManager::Entry* entry = manager_->entry(index);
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
  list_->setItems(records, std::clamp(cursor, 0, std::max(rows - 1, 0)), true);
}

void MenuGalleryCharmSkill::applyTab(std::int32_t tab) {
  tab_ = tab;
  if (!list_) return;
  list_->setCaptionTextId(tabTitle(tab));
  buildList(tabCategory(tab), list_->getCurrentId());
  showCursorEntry();
}

void MenuGalleryCharmSkill::showCursorEntry() {
  const std::int32_t row = list_ ? list_->getCurrentId() : -1;
  const std::int32_t index =
      row >= 0 && row < static_cast<std::int32_t>(positions_.count()) ? positions_[static_cast<std::uint32_t>(row)] : -1;
  if (manager_) manager_->clearNew(index);
  showEntry(index);
}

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
