#include "game/flow/menu_gallery_install_skill.h"

#include <algorithm>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/database/item_data.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/gallery/menu_gallery_install_skill_manager.h"
#include "game/ui/d2a_craft_panels.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {
namespace {

struct Tab {
  const char* title;
  std::int32_t group;
};

constexpr Tab kTabs[MenuGalleryInstallSkill::kTabCount] = {
    {"SYS_MENU_8-7_list_title_1", MenuGalleryInstallSkillManager::kAllGroups},
    {"SYS_MENU_8-7_list_title_3", 1},
    {"SYS_MENU_8-7_list_title_4", 2},
    {"SYS_MENU_8-7_list_title_2", 0},
    {"SYS_MENU_8-7_list_title_6", 3},
};

const char16_t* orEmpty(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

}  // namespace

MenuGalleryInstallSkill* MenuGalleryInstallSkill::create(ovn::TaskBase* parent) {
  return parent ? new ("MenuGalleryInstallSkill") MenuGalleryInstallSkill(parent) : nullptr;
}

MenuGalleryInstallSkill::MenuGalleryInstallSkill(ovn::TaskBase* parent)
    : MenuGalleryPageBase(parent, "MenuGalleryInstallSkill::instance_", 0),
      manager_(ovn::memory::createTagged<MenuGalleryInstallSkillManager>(
          "MenuGalleryInstallSkillManager::managerInstance_", ovn::memory::getHeap(0))),
      list_(ovn::memory::createTagged<D2aDisassembleMenu>("MenuGalleryInstallSkill::list_", ovn::memory::getHeap(0))) {
  pageId_ = kPageId;
}

MenuGalleryInstallSkill::~MenuGalleryInstallSkill() {
  ovn::memory::destroyTagged(list_);
  ovn::memory::destroyTagged(manager_);
}

const char* MenuGalleryInstallSkill::tabTitle(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].title : kLockedText;
}

std::int32_t MenuGalleryInstallSkill::tabGroup(std::int32_t tab) {
  return tab >= 0 && tab < kTabCount ? kTabs[tab].group : MenuGalleryInstallSkillManager::kAllGroups;
}

bool MenuGalleryInstallSkill::isLoaded() {
  if (loaded_) return true;
  if (!MenuGalleryPageBase::isLoaded()) return false;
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

void MenuGalleryInstallSkill::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!active_) return;
  if (list_) list_->update(dt);
  view_.update(dt);
}

void MenuGalleryInstallSkill::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  if (!active_) return;
  if (list_) list_->draw();
  view_.draw();
}

void MenuGalleryInstallSkill::onInput() {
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

void MenuGalleryInstallSkill::startClose() {
  if (list_) list_->close();
  view_.close();
  MenuGalleryPageBase::startClose();
}

void MenuGalleryInstallSkill::stepWaitClose(float dt) {
  if (list_ && (list_->isWindowState(2) || list_->isWindowState(1))) return;
  MenuGalleryPageBase::stepWaitClose(dt);
  if (state_ == kStateClosed) active_ = 0;
}

void MenuGalleryInstallSkill::applyTab(std::int32_t tab) {
  tab_ = tab;
  if (!list_) return;
  list_->setCaptionTextId(tabTitle(tab));
  buildList(tabGroup(tab), list_->getCurrentId());
  showCursorEntry();
}

void MenuGalleryInstallSkill::showCursorEntry() {
  const std::int32_t row = list_ ? list_->getCurrentId() : -1;
  const std::int32_t index =
      row >= 0 && row < static_cast<std::int32_t>(positions_.count()) ? positions_[static_cast<std::uint32_t>(row)] : -1;
  if (manager_) manager_->clearNew(index);
  const MenuGalleryInstallSkillManager::Entry* entry = manager_ ? manager_->entry(index) : nullptr;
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
