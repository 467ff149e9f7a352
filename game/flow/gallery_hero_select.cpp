/*
 * Drives the hero select page around a row of cards. Each frame the base page's step runs first,
 * then the cards and the completion badge are brought up to date. Input only marks a choice;
 * execute turns that mark into the move to the next page once the carousel has come to rest.
 * Unlock and new marks travel from the user data snapshot to the cards on load, and the seen ones
 * back on store. The view and the main menu task are looked up at each use and may be missing.
 */
#include "game/flow/gallery_hero_select.h"

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/flow_services.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kGalleryHeroSelectSoundSelect = 6;
// The 3D background behind the row of heroes.
constexpr std::int32_t kViewerBackground = 3;

}  // namespace

GalleryHeroSelect* GalleryHeroSelect::create(ovn::TaskBase* parent) {
  return parent ? new ("GalleryHeroSelect") GalleryHeroSelect(parent) : nullptr;
}

GalleryHeroSelect::GalleryHeroSelect(ovn::TaskBase* parent)
    : MenuGalleryPageBase(parent, "GalleryHeroSelect", 0),
      percent_(ovn::memory::createTagged<D2aGalleryUnlockPercent>("unlockPercent_ ", ovn::memory::getHeap(0))) {
  pageId_ = kPageId;
  if (flowServices().createHeroSelectView) flowServices().createHeroSelectView(this);
}

GalleryHeroSelect::~GalleryHeroSelect() { ovn::memory::destroyTagged(percent_); }

bool GalleryHeroSelect::viewBusy() {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  return view && view->isBusy();
}

bool GalleryHeroSelect::isLoaded() {
  // A missing badge counts as loaded, so it cannot hold the page back.
  return MenuGalleryPageBase::isLoaded() && (!percent_ || percent_->isLoaded());
}

void GalleryHeroSelect::open() {
  MenuGalleryPageBase::open();
  const MenuTask* menu = MenuTask::getInstance();
  // With no menu task, or a gallery hero of -1, the cursor stays on the hero it already has.
  const std::int32_t hero =
      menu && menu->galleryHero() != -1 ? menu->galleryHero() : controller_.cursorCharacter();
  controller_.setCursorToCharacter(hero);
  controller_.attachView();
  controller_.setViewActive(true);
  if (percent_) percent_->open();
  // The viewer's background comes in behind the capture fade.
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) {
    back->showBackground(kViewerBackground, false, false);
  }
  decided_ = 0;
  selectedHero_ = -1;
}

void GalleryHeroSelect::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!isRunning()) return;
  controller_.updateCards(dt);
  controller_.placeCards(dt);
  if (percent_) {
    percent_->update(dt);
    percent_->badge().setNumber(heroPercent_);
  }
  // The choice waits here until the view is idle and the page active. Clearing the mark first lets
  // the page change be asked for once per choice.
  if (decided_ && !viewBusy() && state_ == kStateActive) {
    decided_ = 0;
    nextPageId_ = kStatusPage;
    setState(kStateClosing);
  }
}

void GalleryHeroSelect::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  if (isActive() && percent_) percent_->draw();
}

void GalleryHeroSelect::handleInput() {
  // After a choice no more input is read, so a cancel cannot replace the pending move to the
  // status page.
  if (decided_) return;
  MenuPageBase::handleInput();
  // The base's input handling may already have picked a page to go to; the cards then ignore this
  // frame's input.
  if (nextPageId_ != -1 || isBusy()) return;
  controller_.update();
  // A locked hero only plays the warning cue.
  if (controller_.isConfirmed()) {
    decided_ = 1;
    selectedHero_ = controller_.cursorCharacter();
    playUiSound(kGalleryHeroSelectSoundSelect);
  }
}

void GalleryHeroSelect::startClose() {
  MenuGalleryPageBase::startClose();
  controller_.closeView();
  if (percent_) percent_->close();
  // Runs whatever page comes next, so a cancel also keeps the hero under the cursor.
  if (MenuTask* menu = MenuTask::getInstance()) menu->setGalleryHero(controller_.cursorCharacter());
}

void GalleryHeroSelect::close() {
  controller_.resetView();
  MenuGalleryPageBase::close();
}

void GalleryHeroSelect::stepOpening(float dt) {
  // Holds the opening step while the cards still play their in or out animation; stepWaitClose
  // holds the closing in the same way.
  if (const HeroCarouselView* view = HeroCarouselView::getInstance(); view && view->isPlayingInOrOut()) return;
  MenuGalleryPageBase::stepOpening(dt);
}

void GalleryHeroSelect::stepWaitClose(float dt) {
  if (const HeroCarouselView* view = HeroCarouselView::getInstance(); view && view->isPlayingInOrOut()) return;
  MenuGalleryPageBase::stepWaitClose(dt);
}

void GalleryHeroSelect::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  for (const HeroEntry& entry : controller_.entries()) {
    const MenuHeroRecord& hero = snapshot.gallery.findHero(entry.id);
    controller_.setStateOf(entry.id, hero.unlocked.isUnlocked() ? HeroEntry::kAvailable : HeroEntry::kLocked);
    controller_.setNewOf(entry.id, hero.unlocked.isNew());
  }
  // The detail panel shows the cursor's hero from these.
  controller_.setStatusRecords(snapshot.gallery);
  // Only stored here; execute hands the number to the badge each frame while the page runs.
  heroPercent_ = galleryCompletionPercent(snapshot.gallery, kPageId);
}

void GalleryHeroSelect::storeUserSnapshot(MenuUserDataCache& snapshot) {
  const std::int32_t cursor = controller_.cursorCharacter();
  for (const HeroEntry& entry : controller_.entries()) {
    MenuHeroRecord& hero = snapshot.gallery.findHero(entry.id);
    // The id test keeps a record that belongs to another hero from being marked. A record still
    // new is marked seen when its card has lost the new mark or lies under the cursor; other new
    // heroes stay new.
    if (hero.id == entry.id && hero.unlocked.isNew() && (!entry.isNew || entry.id == cursor)) hero.unlocked.markSeen();
  }
}

}  // namespace vask
