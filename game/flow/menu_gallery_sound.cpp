/*
 * Lists the gallery's tracks and plays or stops the one decided on. Loading builds the manager's
 * tracks, loadUserSnapshot then gives them their flags and fills the rows, onInput works on them,
 * and storeUserSnapshot writes the flags back. Row i of the list is track i of the manager, so the
 * cursor's id is passed to the manager directly as a track index.
 */
#include "game/flow/menu_gallery_sound.h"

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/flow/menu_gallery_list_text.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/sound/bgm.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundWarn = 8;

FlexibleListMenuParams listParams() {
  FlexibleListMenuParams params;
  params.showTabKeyHelp = 0;
  return params;
}

}  // namespace

MenuGallerySound::MenuGallerySound(ovn::TaskBase* parent)
    : MenuGalleryPageBase(parent, "MenuGallaySound", 0),
      list_(listParams()),
      manager_(ovn::memory::createTagged<MenuGallerySoundManager>("MenuGallerySoundManager::managerInstance_",
                                                                  ovn::memory::getHeap(0))) {
  pageId_ = kPageId;
}

MenuGallerySound::~MenuGallerySound() { ovn::memory::destroyTagged(manager_); }

bool MenuGallerySound::isLoaded() {
  if (loaded_) return true;
  // updateLoading returns true while the list is still loading, so true means wait here.
  if (!MenuGalleryPageBase::isLoaded() || list_.updateLoading()) return false;
  // isLoaded is called again until the header is ready too; built_ keeps the track list from being
  // built anew on each of those calls.
  if (!built_) {
    // Without the gallery database the manager says so; the page shows
    // an empty list.
    if (manager_) manager_->buildList();
    built_ = 1;
  }
  if (!header_.isLoaded()) return false;
  list_.setCaptionTextId(kListTitle);
  active_ = 0;
  loaded_ = 1;
  return true;
}

bool MenuGallerySound::isUnlocked(std::int32_t index) const {
  // With no manager, or no track at this index, the answer is locked, so an empty list cannot
  // start anything.
  const MenuGallerySoundManager::Track* track = manager_ ? manager_->track(index) : nullptr;
  return track && track->unlocked;
}

void MenuGallerySound::buildItems() {
  items_.clear();
  const std::int32_t count = manager_ ? manager_->trackCount() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // Used without a null check: the loop relies on the manager having a track for each index
    // below trackCount. Locked tracks get a row as well, since leaving one out would shift the
    // rows against the track indices.
    const MenuGallerySoundManager::Track* track = manager_->track(i);
    FlexibleListItemData item;
    item.text = track->unlocked ? track->title : galleryText(kUnknownText);
    item.icon = kItemKind;
    item.isNew = track->isNew;
    item.isEnabled = track->unlocked;
    items_.push(item);
  }
}

void MenuGallerySound::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  // The flags must be in the manager before buildItems, which copies the unlocked and new state
  // into the rows.
  if (manager_) manager_->loadFlags(snapshot.gallery.galleryB);
  buildItems();
  list_.setItems(items_, -1, false);
  list_.open();
}

void MenuGallerySound::storeUserSnapshot(MenuUserDataCache& snapshot) {
  if (!manager_) return;
  // onInput clears a mark when the cursor moves off a track, so the one still under the cursor is
  // cleared here, before storeFlags writes the marks out.
  manager_->clearNew(list_.getCurrentId());
  manager_->storeFlags(snapshot.gallery.galleryB);
}

void MenuGallerySound::open() {
  MenuGalleryPageBase::open();
  stopBgm(0.0f, true);
  list_.open();
  header_.open();
  playing_ = 0;
  playingIndex_ = -1;
  active_ = 1;
  cursor_ = list_.getCurrentId();
  header_.badge().setNumber(galleryCompletionPercent(kPageId));
}

void MenuGallerySound::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!isRunning()) return;
  list_.update(dt);
  header_.update(dt);
}

void MenuGallerySound::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  if (!active_) return;
  list_.draw();
  header_.draw();
}

void MenuGallerySound::stopTrack() {
  if (manager_) manager_->stop();
  playing_ = 0;
  playingIndex_ = -1;
}

void MenuGallerySound::onInput() {
  if (nextPageId_ != -1 || !manager_) return;
  const std::int32_t before = list_.getCurrentId();
  // The option action belongs to a track that can play.
  list_.setOptionFlag(isUnlocked(before));
  list_.updateInput();
  const std::int32_t at = list_.getCurrentId();
  if (list_.isDecided() && isUnlocked(at)) {
    if (at == playingIndex_ && playing_) {
      stopTrack();
    } else {
      manager_->play(at);
      playingIndex_ = at;
      playing_ = 1;
    }
  } else if ((list_.lastAction() == D2aFlexibleListMenu::kActionDecide && !isUnlocked(at)) ||
             (isMenuKeyTriggered(kMenuKeyDecide) && items_.count() == 0)) {
    // A locked track, or nothing listed.
    playUiSound(kSoundWarn);
    list_.setItems(items_, at, false);
    stopTrack();
  }
  if (at != before) manager_->clearNew(before);
  cursor_ = at;
}

void MenuGallerySound::startClose() {
  list_.close();
  header_.close();
  MenuGalleryPageBase::startClose();
}

void MenuGallerySound::stepWaitClose(float dt) {
  // The loop state counts as waiting too, because the window may not have begun its closing
  // animation yet. active_ stays set until the wait is over, so draw keeps showing the window
  // while it closes.
  if (list_.isWindowState(D2aObjSimpleInLoopOut2::kOut) || list_.isWindowState(D2aObjSimpleInLoopOut2::kLoop)) return;
  MenuGalleryPageBase::stepWaitClose(dt);
  active_ = 0;
}

}  // namespace vask
