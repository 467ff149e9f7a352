#include "game/flow/menu_gallery_hero_pages.h"

#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/menu_task.h"
#include "game/flow/menu_user_data_cache.h"
#include "engine/app/message/message_send.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/d2a_gallery_hero_voice.h"

namespace vask {

MenuGalleryHeroPage::MenuGalleryHeroPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuGalleryPageBase(parent, name, 0) {
  pageId_ = pageId;
}

MenuGalleryHeroPage::~MenuGalleryHeroPage() = default;

void MenuGalleryHeroPage::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  ownCopy_ = std::make_unique<MenuUserData>(snapshot.gallery);
  heroList_ = ownCopy_.get();
}

std::int32_t MenuGalleryHeroPage::shownHero(std::int32_t fallback) {
  if (const MenuTask* menu = MenuTask::getInstance(); menu && menu->galleryHero() >= 0) return menu->galleryHero();
  return fallback >= 0 ? fallback : 1;
}

// ---- The status page ----

MenuGalleryHeroStatus::MenuGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "GalleryHeroStatus", kPageId), returnPage_(returnPage), hero_(hero) {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    menuView_.setButton(i, kPageId, kButtonPages[i], true, 0, true, true, false);
  }
  menuView_.setCountAndCursor(kButtonCount, 0);
}

bool MenuGalleryHeroStatus::isLoaded() {
  if (!MenuGalleryHeroPage::isLoaded()) return false;
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      menuView_.createButtons();
      menuView_.refreshButtons();
      loadStep_ = 2;
      return false;
    case 2:
      if (!menuView_.isBusy()) loadStep_ = 3;
      return false;
    case 3:
      loadStep_ = 4;
      return false;
    default:
      return true;
  }
}

void MenuGalleryHeroStatus::open() {
  MenuGalleryHeroPage::open();
  shown_ = shownHero(hero_);
  menuView_.setMenuCursor(shown_);
  menuView_.showIn();
  decided_ = 0;
}

void MenuGalleryHeroStatus::onInput() {
  if (nextPageId_ != -1) return;
  menuView_.update();
  if (!MenuTask::getInstance()) return;
  if (menuView_.isDecided()) decided_ = 1;
  if (decided_ && isCursorItemEnabled()) {
    menuView_.resetDecision();
    decided_ = 0;
    nextPageId_ = menuView_.getCurrentId();
  }
}

void MenuGalleryHeroStatus::startClose() {
  // The action page's 3D view comes in behind the black fade.
  setFadeOnClose(nextPageId_ == kButtonPages[2]);
  MenuGalleryHeroPage::startClose();
  menuView_.showOut();
}

void MenuGalleryHeroStatus::stepWaitClose(float dt) {
  if (!menuView_.isOutDone()) return;
  MenuGalleryHeroPage::stepWaitClose(dt);
}

// ---- The detail page ----

MenuGalleryHeroDetail::MenuGalleryHeroDetail(ovn::TaskBase* parent, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroDetail::instance_", kPageId),
      view_(new ("D2aGalleryHeroDetail") D2aGalleryHeroDetail(this)),
      hero_(hero) {}

MenuGalleryHeroDetail::~MenuGalleryHeroDetail() {
  if (GalleryCurrentHero::instance() == &ownHero_) GalleryCurrentHero::install(nullptr);
}

void MenuGalleryHeroDetail::restoreCurrentHero() {
  if (GalleryCurrentHero::instance() == &ownHero_) GalleryCurrentHero::install(previousHero_);
  previousHero_ = nullptr;
}

void MenuGalleryHeroDetail::open() {
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) {
    back->showBackground(kBackground, false, false);
  }
  MenuGalleryHeroPage::open();
  shown_ = shownHero(hero_);
  GalleryCurrentHero* installed = GalleryCurrentHero::instance();
  if (installed != &ownHero_ && (!installed || installed->heroKind != shown_)) {
    previousHero_ = installed;
    ownHero_.heroKind = shown_;
    ownHero_.menuCursor = installed ? installed->menuCursor : 0;
    GalleryCurrentHero::install(&ownHero_);
  }
  if (!view_) return;
  D2aCommonDetail::Record record;
  record.hero = shown_;
  if (const MenuUserData* heroes = heroList()) {
    const MenuHeroRecord& hero = heroes->findHero(shown_);
    record.experience = hero.experience;
    record.sorties = hero.sortieCount;
    record.bondLevel = hero.bondLevel;
  }
  view_->requestPhase(D2ABaseTask::kPhaseIn);
  view_->setDetailData(shown_, record);
}

void MenuGalleryHeroDetail::startClose() {
  MenuGalleryHeroPage::startClose();
  // Left by another request than the view's own cancel: the view goes out.
  if (view_ && (view_->phase() == D2ABaseTask::kPhaseIn || view_->phase() == D2ABaseTask::kPhaseLoop)) {
    view_->requestPhase(D2ABaseTask::kPhaseOut);
  }
}

void MenuGalleryHeroDetail::close() {
  MenuGalleryHeroPage::close();
  restoreCurrentHero();
}

void MenuGalleryHeroDetail::stepWaitClose(float dt) {
  if (view_ && !view_->isClosed()) return;
  nextPageId_ = kStatusPage;
  MenuGalleryHeroPage::stepWaitClose(dt);
}

void MenuGalleryHeroDetail::handleInput() {
  if (!view_ || view_->phase() != D2ABaseTask::kPhaseLoop || view_->isBackstoryShown()) return;
  MenuGalleryHeroPage::handleInput();
}

void MenuGalleryHeroDetail::onCancel() {
  nextPageId_ = getParentPage();
  leftByCancel_ = true;
}

// ---- The voice page ----

MenuGalleryHeroVoice::MenuGalleryHeroVoice(ovn::TaskBase* parent)
    : MenuGalleryHeroPage(parent, "MenuGallayHeroVoice", kPageId), view_(D2aGalleryHeroVoice::createInstance(this)) {
  if (view_ && view_->loadState() == D2aGalleryBase::kLoadIdle) view_->startLoading();
}

// The view is a child: it becomes active (the base test) once its load
// step has ended, and marks itself loaded in its first execute.
bool MenuGalleryHeroVoice::isLoaded() { return MenuGalleryHeroPage::isLoaded(); }

void MenuGalleryHeroVoice::open() {
  MenuGalleryHeroPage::open();
  if (view_) view_->open();
}

void MenuGalleryHeroVoice::onInput() {
  if (nextPageId_ == -1 && view_ && view_->nextPage() != -1) nextPageId_ = view_->nextPage();
}

void MenuGalleryHeroVoice::startClose() {
  MenuGalleryHeroPage::startClose();
  if (view_ && !view_->isClosing() && !view_->isClosed()) view_->close();
}

void MenuGalleryHeroVoice::stepWaitClose(float dt) {
  if (view_ && !view_->isClosed()) return;
  MenuGalleryHeroPage::stepWaitClose(dt);
}

// ---- The action page ----

namespace {
constexpr std::int32_t kMenuCategory = 2;
constexpr std::int32_t kMenuOpened = 20003;
constexpr std::int32_t kMenuClosed = 20004;
constexpr std::int32_t kSceneCategory = 4;
constexpr std::int32_t kSceneBack = 40014;
}  // namespace

MenuGalleryHeroAction::MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroAction", kPageId),
      openedFrom_(openedFrom),
      hero_(hero),
      viewer_(GalleryViewerController::create(this, 0, true)) {}

void MenuGalleryHeroAction::startOpen() {
  MenuGalleryHeroPage::startOpen();
  if (viewer_) viewer_->setBackgroundForMode(0);
  message::sendMessageWithInt({kMenuCategory, kMenuOpened, 0}, 1, false, 1);
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, 0);
}

void MenuGalleryHeroAction::open() {
  MenuGalleryHeroPage::open();
  shown_ = shownHero(hero_);
  const MenuUserData* heroes = heroList();
  costume_ = heroes ? heroes->findHero(shown_).costume : 0;
  if (viewer_) viewer_->spawnHero(shown_, costume_);
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, -1);
}

void MenuGalleryHeroAction::close() {
  MenuGalleryHeroPage::close();
  message::sendMessageWithInt({kMenuCategory, kMenuClosed, 0}, 1, false, 1);
  message::sendMessageWithBool({kSceneCategory, kSceneBack, 0}, 1, false, false);
  if (viewer_) {
    viewer_->resetBackground();
    viewer_->despawnHero();
  }
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, 0);
}

}  // namespace vask
