/*
 * Lists the glossary terms and shows the name and explanation of the one under the cursor.
 * buildList fills items_, pairs_ and listed_ together, so one list position indexes all three, and
 * listed_ leads back to the manager's term. The flags must be loaded before the list is built,
 * because each row copies its term's unlocked and new state. From then on a cleared mark has to be
 * cleared both in the manager, whose flags are written back to the save copy, and in the row.
 */
#include "game/flow/menu_gallery_encycropedia.h"

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/chara/kind/command_list.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/menu_gallery_list_text.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/gallery/menu_gallery_encycropedia_manager.h"

namespace vask {
namespace {

FlexibleListMenuParams listParams() {
  FlexibleListMenuParams params;
  params.showTabKeyHelp = 0;
  return params;
}

}  // namespace

// The page owns the manager: it is created here and destroyed by the destructor. The other methods
// check the pointer before using it.
MenuGalleryEncycropedia::MenuGalleryEncycropedia(ovn::TaskBase* parent)
    : MenuGalleryPageBase(parent, "MenuGalleryEncycropedia::instance_", 0),
      manager_(ovn::memory::createTagged<MenuGalleryEncycropediaManager>(
          "MenuGalleryEncycropediaManager::managerInstance_", ovn::memory::getHeap(0))),
      list_(listParams()) {
  pageId_ = kPageId;
}

MenuGalleryEncycropedia::~MenuGalleryEncycropedia() { ovn::memory::destroyTagged(manager_); }

bool MenuGalleryEncycropedia::isLoaded() {
  if (loaded_) return true;
  // The tests stop at the first that is not done, so the list is not polled until the base page
  // has loaded, nor the view until the list has.
  if (!MenuGalleryPageBase::isLoaded() || list_.updateLoading() || !view_.isLoaded()) return false;
  if (manager_) manager_->ensureBuilt();
  list_.setCaptionTextId(kListTitle);
  active_ = 0;
  loaded_ = 1;
  return true;
}

std::int32_t MenuGalleryEncycropedia::termAt(std::int32_t position) const {
  return position >= 0 && position < static_cast<std::int32_t>(listed_.count())
             ? listed_[static_cast<std::uint32_t>(position)]
             : -1;
}

// If term 1 of three is left out, listed_ holds 0 and 2, so position 1 is term 2. Code holding a
// list position must therefore go through termAt before asking the manager.
void MenuGalleryEncycropedia::buildList() {
  items_.clear();
  pairs_.clear();
  listed_.clear();
  if (!manager_) return;
  const ovn::SimpleStringWide unknown = galleryText(kUnknownText);
  for (std::int32_t j = 0; j < manager_->termCount(); ++j) {
    const MenuGalleryEncycropediaManager::Term* term = manager_->term(j);
    // The command list is consulted only for hero ids; a term with another id stays in.
    if (EventManager::isHeroCharaId(term->charaId) && !CommandList::contains(term->charaId)) continue;
    FlexibleListItemData item;
    DetailPair pair;
    if (term->unlocked) {
      // The list shows the processed text; without a text database the
      // term's own name.
      item.text = ovn::TextDatabaseSystem::instance() ? galleryText(term->key.c_str()) : term->name;
      pair.name = term->name;
      pair.explanation = term->explanation;
      item.isEnabled = 1;
    } else {
      // The locked text replaces the explanation as well as the name, so the panel gives nothing
      // away about the term.
      item.text = unknown;
      pair.name = unknown;
      pair.explanation = unknown;
      item.isEnabled = 0;
    }
    item.icon = kItemKind;
    item.isNew = term->isNew;
    items_.push(item);
    pairs_.push(pair);
    listed_.push(j);
  }
}

void MenuGalleryEncycropedia::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  if (manager_) manager_->loadFlags(snapshot.gallery.galleryC);
  buildList();
  list_.setItems(items_, -1, false);
  list_.open();
}

void MenuGalleryEncycropedia::storeUserSnapshot(MenuUserDataCache& snapshot) {
  if (manager_) manager_->storeFlags(snapshot.gallery.galleryC);
}

// A position outside the list leaves the panel and shownPair_ as they were, so with no terms
// shownPair_ stays -1 after opening.
void MenuGalleryEncycropedia::showPair(std::int32_t position) {
  if (position < 0 || position >= static_cast<std::int32_t>(pairs_.count())) return;
  const DetailPair& pair = pairs_[static_cast<std::uint32_t>(position)];
  view_.setEntryText(pair.name, pair.explanation);
  shownPair_ = position;
}

void MenuGalleryEncycropedia::open() {
  MenuGalleryPageBase::open();
  list_.open();
  showPair(0);
  if (manager_) manager_->clearNew(termAt(0));
  if (items_.count() > 0) items_[0].isNew = 0;
  view_.open();
  active_ = 1;
  view_.badge().setNumber(galleryCompletionPercent(kPageId));
}

void MenuGalleryEncycropedia::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!isRunning() || !active_) return;
  list_.update(dt);
  view_.update(dt);
}

void MenuGalleryEncycropedia::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  if (!active_) return;
  list_.draw();
  view_.draw();
}

void MenuGalleryEncycropedia::onInput() {
  if (nextPageId_ != -1) return;
  const std::int32_t before = list_.getCurrentId();
  list_.updateInput();
  const std::int32_t at = list_.getCurrentId();
  // Only a moved cursor goes further, which keeps the change animation from replaying on each
  // input call.
  if (at == before) return;
  if (manager_) manager_->clearNew(termAt(at));
  if (at >= 0 && at < static_cast<std::int32_t>(items_.count())) items_[static_cast<std::uint32_t>(at)].isNew = 0;
  view_.playChange();
  showPair(at);
}

void MenuGalleryEncycropedia::startClose() {
  list_.close();
  view_.close();
  MenuGalleryPageBase::startClose();
}

// active_ is cleared only once the window has left both states, because execute updates the list
// and draw shows it only while active_ is set. Clearing it earlier would stop the closing
// animation.
void MenuGalleryEncycropedia::stepWaitClose(float dt) {
  if (list_.isWindowState(D2aObjSimpleInLoopOut2::kOut) || list_.isWindowState(D2aObjSimpleInLoopOut2::kLoop)) return;
  MenuGalleryPageBase::stepWaitClose(dt);
  active_ = 0;
}

}  // namespace vask
