/*
 * Runs the gallery's hero pages: a status page with buttons to further pages, a detail page, a
 * voice page and an action page with a 3D hero. They work both inside the main menu and over the
 * home base, and which of the two is running decides where the hero comes from and what is hidden,
 * faded and restored. Pages take the hero records in as a copy and read the hero from there. A
 * page closes in two stages: startClose sends its view out, and stepWaitClose holds back the base
 * step until the view has gone. The action page keeps its own costume states, builds its rows from
 * them and writes them back when asked to save.
 */
#include "game/flow/menu_gallery_hero_pages.h"

#include <cstdio>
#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/gallery.h"
#include "game/flow/flow_services.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/d2a_gallery_hero_voice.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {

MenuGalleryHeroPage::MenuGalleryHeroPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuGalleryPageBase(parent, name, 0) {
  pageId_ = pageId;
}

MenuGalleryHeroPage::~MenuGalleryHeroPage() = default;

void MenuGalleryHeroPage::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  // The page works on its own copy, and heroList_ must be set again with each new one, since the
  // assignment destroys the copy it pointed to before.
  ownCopy_ = std::make_unique<MenuUserData>(snapshot.gallery);
  heroList_ = ownCopy_.get();
}

// Picks the hero in a fixed order: the main menu's, the home base's, the caller's fallback, then
// 1. Negative means none, while 0 counts as a hero. With neither source set, a fallback of -1
// gives 1 and a fallback of 0 gives 0.
std::int32_t MenuGalleryHeroPage::shownHero(std::int32_t fallback) {
  if (const MenuTask* menu = MenuTask::getInstance(); menu && menu->galleryHero() >= 0) return menu->galleryHero();
  if (const GalleryHeroPagesHost* host = GalleryHeroPagesHost::basecamp(); host && host->currentHero() >= 0) {
    return host->currentHero();
  }
  return fallback >= 0 ? fallback : 1;
}

namespace {

// The home base's background pictures behind the page a hero page returns
// to, and where the picture comes back.
constexpr std::int32_t kMyroomPicture = 1;
constexpr std::int32_t kBriefingPicture = 2;
// The value of heroPagesMode() that brings back picture 2; every other mode brings back picture 1.
constexpr std::int32_t kBriefingMode = 2;

// The home base's background comes back behind the page a hero page
// returns to (the briefing's picture or the player's room's).
void restoreBasecampBackground(const GalleryHeroPagesHost& host) {
  BackgroundTask* background = BackgroundTask::getInstance();
  if (!background) return;
  background->setBackground(host.heroPagesMode() == kBriefingMode ? kBriefingPicture : kMyroomPicture);
  background->show(BackgroundTask::kPageDepth, BackgroundTask::kDefaultLayer);
}

}  // namespace

GalleryHeroPagesHost* GalleryHeroPagesHost::basecamp() {
  // Null when no task holds the base camp role or when that task does not host hero pages. The
  // pages use this null as their test for not being over the home base.
  return dynamic_cast<GalleryHeroPagesHost*>(MenuTaskBase::instanceOf(MenuTaskBase::kRoleBasecamp));
}

// ---- The status page ----

MenuGalleryHeroStatus::MenuGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "GalleryHeroStatus", kPageId), returnPage_(returnPage), hero_(hero) {
  // Only the settings are given here; the buttons themselves are created in step 1 of isLoaded().
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    menuView_.setButton(i, kPageId, kButtonPages[i], true, 0, true, true, false);
  }
  menuView_.setCountAndCursor(kButtonCount, 0);
}

bool MenuGalleryHeroStatus::isLoaded() {
  if (!MenuGalleryHeroPage::isLoaded()) return false;
  // Advances at most one step per call. Once the base is loaded and the view is not busy, the
  // first four calls return false while the step goes from 0 to 4, and the fifth returns true.
  // Step 2 is the only one that can wait longer.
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

namespace {

constexpr std::int32_t kSoundCancel = 7;
constexpr std::int32_t kStatusCategory = 2;
constexpr std::int32_t kStatusMenuOpened = 20003;
constexpr std::int32_t kStatusMenuClosed = 20004;
constexpr std::int32_t kStatusSceneCategory = 4;
constexpr std::int32_t kStatusSceneBack = 40014;
constexpr std::int32_t kStatusViewCategory = 512;
constexpr std::int32_t kStatusViewSwitch = 180052;
constexpr std::int32_t kStatusBackground = 2;
constexpr const char* kMenuBgm = "BGM_MENU";

// The hero pages among which the home base keeps "BGM_MENU" and its
// objects hidden.
bool isHeroSubPage(std::int32_t page) { return page >= 16 && page <= 18; }

}  // namespace

void MenuGalleryHeroStatus::startOpen() {
  MenuGalleryHeroPage::startOpen();
  // Re-arms the one-time restore in stepWaitClose for this opening of the page.
  restored_ = 0;
  // Over the home base the page covers the field: its objects hide and the
  // player's avatar leaves the scene.
  if (GalleryHeroPagesHost::basecamp()) {
    message::sendMessageWithInt({kStatusCategory, kStatusMenuOpened, 0}, 1, false, 1);
    message::postMessageFloat({kStatusViewCategory, kStatusViewSwitch, 0}, 1, false, -1);
  }
}

void MenuGalleryHeroStatus::open() {
  GalleryHeroPagesHost* host = GalleryHeroPagesHost::basecamp();
  Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance();
  // Fades only over the home base with no 3D background up yet. This has to be asked before
  // showBackground below puts one there.
  fadeOnOpen_ = host && back && back->currentBackground() < 0;
  if (back) back->showBackground(kStatusBackground, false, fadeOnOpen_);
  MenuGalleryHeroPage::open();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  // hero_ is only the fallback: a hero set in the main menu or the home base takes precedence over
  // the one given at construction.
  shown_ = shownHero(hero_);
  menuView_.setMenuCursor(shown_);
  // The hero's status: its level, bond level and sorties in the detail
  // panel beside its picture.
  if (const MenuUserData* heroes = heroList()) {
    const MenuHeroRecord& hero = heroes->findHero(shown_);
    menuView_.setHeroPanel(shown_, hero.experience, hero.bondLevel, hero.sortieCount);
  }
  menuView_.showIn();
  decided_ = 0;
  // Pages 16 to 18 are among those that keep the menu music. Remembering the music again on the
  // way back from one of them would replace the base's own track with "BGM_MENU", and leaving
  // would then restore the wrong one.
  if (!host || isHeroSubPage(previousPageId())) return;
  ovn::SimpleString playing;
  // With nothing playing, no track is remembered and the menu music is not started.
  if (findPlayingBgm(playing)) {
    host->rememberBgm(playing.c_str());
    stopBgm(0.0f, true);
    playBgm(kMenuBgm, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
  }
}

void MenuGalleryHeroStatus::onInput() {
  // The first page chosen stands; later input cannot replace it while the page waits to close.
  if (nextPageId_ != -1) return;
  menuView_.update();
  if (!MenuTask::getInstance()) {
    // Over the base the decided page shows the hero this page shows.
    GalleryHeroPagesHost* host = GalleryHeroPagesHost::basecamp();
    // Over the base this method only passes the hero on and leaves nextPageId_ alone.
    if (host && menuView_.isDecided()) host->setCurrentHero(hero_);
    return;
  }
  // The decision is kept in decided_ across calls. If the item under the cursor is not enabled at
  // that moment, the page change happens in the first later call that finds an enabled one; open()
  // drops a decision left over.
  if (menuView_.isDecided()) decided_ = 1;
  if (decided_ && isCursorItemEnabled()) {
    menuView_.resetDecision();
    decided_ = 0;
    nextPageId_ = menuView_.getCurrentId();
  }
}

void MenuGalleryHeroStatus::startClose() {
  // The action page's 3D view comes in behind the black fade, and so does
  // the home base's field when the page leaves the hero pages.
  const bool leavesBase = GalleryHeroPagesHost::basecamp() && BackgroundTask::getInstance() &&
                          nextPageId_ != kButtonPages[0] && nextPageId_ != kButtonPages[1];
  // Over the base, going to the first or second button's page needs no fade, and going anywhere
  // else does. The third button's page is faded to from the main menu as well.
  setFadeOnClose(leavesBase || nextPageId_ == kButtonPages[2]);
  MenuGalleryHeroPage::startClose();
  menuView_.showOut();
}

// Called repeatedly while closing, and passes its gates in order: the buttons are out, no fade is
// running, the base's scene is restored if needed, and only then does the base step run.
void MenuGalleryHeroStatus::stepWaitClose(float dt) {
  if (!menuView_.isOutDone()) return;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->restartScroll();
  if (ovn::ColorFadeTask::isAnyFading()) return;
  const GalleryHeroPagesHost* host = GalleryHeroPagesHost::basecamp();
  // restored_ lets this block run once per opening, however many calls the base step below still
  // takes. Going on to one of pages 16 to 18 skips it, so the menu's scene and music carry over.
  if (host && !restored_ && BackgroundTask::getInstance() && !isHeroSubPage(nextPageId_)) {
    // Leaving the hero pages: the base's background, objects and music
    // come back.
    restored_ = 1;
    restoreBasecampBackground(*host);
    message::sendMessageWithInt({kStatusCategory, kStatusMenuClosed, 0}, 1, false, 1);
    message::sendMessageWithBool({kStatusSceneCategory, kStatusSceneBack, 0}, 1, false, false);
    if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->hideBackground();
    stopBgm(0.0f, true);
    playBgm(host->rememberedBgm(), 1, 1, true, 1.0f, 1.0f, 1.0f, false);
  }
  MenuGalleryHeroPage::stepWaitClose(dt);
}

void MenuGalleryHeroStatus::saveToHeroList(MenuUserData& heroes) {
  // The home base marks the hero it showed seen.
  if (hero_ == -1) return;
  // The hero marked is the one given at construction, not shown_; a page built with -1 marks
  // nothing.
  MenuHeroRecord& record = heroes.findHero(hero_);
  record.unlocked.markSeen();
}

// ---- The detail page ----

MenuGalleryHeroDetail::MenuGalleryHeroDetail(ovn::TaskBase* parent, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroDetail::instance_", kPageId),
      view_(new ("D2aGalleryHeroDetail") D2aGalleryHeroDetail(this)),
      hero_(hero) {}

MenuGalleryHeroDetail::~MenuGalleryHeroDetail() {
  // ownHero_ is a member, so the global pointer must not outlive the page. The earlier record is
  // not put back here; that is done by close().
  if (GalleryCurrentHero::instance() == &ownHero_) GalleryCurrentHero::install(nullptr);
}

void MenuGalleryHeroDetail::restoreCurrentHero() {
  // Puts the earlier record back only while this page's own is still installed, so a record
  // installed by someone else in the meantime stays.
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
  // A record already showing this hero is left in place. With hero 5 installed and 7 to show,
  // ownHero_ takes 7, keeps the cursor and becomes current. Excluding ownHero_ itself keeps
  // previousHero_ from pointing at it, which would leave it installed after restoreCurrentHero().
  if (installed != &ownHero_ && (!installed || installed->heroKind != shown_)) {
    previousHero_ = installed;
    ownHero_.heroKind = shown_;
    ownHero_.menuCursor = installed ? installed->menuCursor : 0;
    GalleryCurrentHero::install(&ownHero_);
  }
  if (!view_) return;
  // Without a hero list the record keeps its default values apart from the hero.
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
  // The detail page leads back to the status page whatever page was asked for, so the request is
  // overwritten just before the base step.
  nextPageId_ = kStatusPage;
  MenuGalleryHeroPage::stepWaitClose(dt);
}

void MenuGalleryHeroDetail::handleInput() {
  // The base handler is reached only while the view stands in its loop phase with the backstory
  // hidden. Until then the page handles no input at all, which also keeps a cancel from cutting
  // into the view's opening.
  if (!view_ || view_->phase() != D2ABaseTask::kPhaseLoop || view_->isBackstoryShown()) return;
  MenuGalleryHeroPage::handleInput();
}

void MenuGalleryHeroDetail::onCancel() {
  playUiSound(kSoundCancel);
  nextPageId_ = getParentPage();
  leftByCancel_ = true;
}

// ---- The voice page ----

MenuGalleryHeroVoice::MenuGalleryHeroVoice(ovn::TaskBase* parent)
    : MenuGalleryHeroPage(parent, "MenuGallayHeroVoice", kPageId), view_(D2aGalleryHeroVoice::createInstance(this)) {
  // A view that is already past the idle state is left to go on loading.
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
  // The view handles its own input and names the next page, with -1 for none. The first page it
  // names is taken over and then kept.
  if (nextPageId_ == -1 && view_ && view_->nextPage() != -1) nextPageId_ = view_->nextPage();
}

void MenuGalleryHeroVoice::startClose() {
  MenuGalleryHeroPage::startClose();
  // The view may have begun closing by itself when it named the next page, so it is closed here
  // only if it has not.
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
constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kCostumeRowIcon = 3;
constexpr std::int32_t kActionRowIcon = 2;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Indexed by the row constants that showKeyHelp accepts, kRowCostumes to kRowFreeView, so the
// order here must follow their values.
constexpr const char* kKeyHelpRows[] = {"SYS_MENU_8-2-4_KEYHELP_3", "SYS_MENU_8-2-4_KEYHELP_1",
                                        "SYS_MENU_8-2-4_KEYHELP_2"};
constexpr const char* kFreeViewKeyboardRow = "SYS_MENU_8-2-4_KEYHELP_2_win";

// Gives an empty literal instead of null for an empty text. Otherwise the pointer belongs to the
// text and is good only while that text lives unchanged.
const char16_t* chars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

FlexibleListMenuParams actionListParams() {
  FlexibleListMenuParams params;
  params.rows = 14;
  params.columns = 1;
  return params;
}

// Returns null for an id not in the list. The result points into the list and must not be kept
// across a change to it.
const MenuUserData::StateEntry* findCostumeEntry(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list) {
  for (const MenuUserData::StateEntry& entry : list) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

MenuGalleryHeroAction::MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroAction", kPageId),
      openedFrom_(openedFrom),
      hero_(hero),
      viewer_(GalleryViewerController::create(this, 0, true)),
      costumeList_(actionListParams()),
      actionList_(actionListParams()) {
  // The panel comes from an optional service. Without it panel_ stays null: opening does not wait
  // for it, but onInput() then takes nothing.
  if (const FlowServices& services = flowServices(); services.makeCostumePanel) {
    panel_.reset(services.makeCostumePanel(this));
  }
}

MenuGalleryHeroAction::~MenuGalleryHeroAction() = default;

// The viewer's camera mode is the only record of which view is on: 1 is the free view, and a
// missing viewer counts as the menu view.
bool MenuGalleryHeroAction::isFreeView() const { return viewer_ && viewer_->getCameraMode() == 1; }

bool MenuGalleryHeroAction::isUnlocked(std::int32_t costume) const {
  // A costume with no entry in the record counts as locked.
  const MenuUserData::StateEntry* entry = findCostumeEntry(costume, unlockList_);
  return entry && entry->state.isUnlocked();
}

std::int32_t MenuGalleryHeroAction::costumeCursor() const { return costumeList_.getCurrentId(); }

std::int32_t MenuGalleryHeroAction::cursorCostume() const {
  const std::int32_t row = costumeCursor();
  // The row indexes costumeIds_, which the list's rows mirror. A row outside it gives 0: with two
  // costumes, rows 0 and 1 give their ids, and -1 or 2 gives 0.
  return row >= 0 && static_cast<std::uint32_t>(row) < costumeIds_.count() ? costumeIds_[static_cast<std::uint32_t>(row)]
                                                                          : 0;
}

// ------------------------------------------------------------------ data

void MenuGalleryHeroAction::takeRecord(const MenuHeroRecord& record) {
  // Takes out the worn costume and the costume states. giveRecord() hands back the states only, so
  // a costume put on here is not part of what it writes.
  costume_ = record.costume;
  unlockList_.clear();
  for (const MenuHeroRecord::Costume& entry : record.costumes) {
    MenuUserData::StateEntry copy;
    copy.id = entry.id;
    copy.state = entry.state;
    unlockList_.push(copy);
  }
}

void MenuGalleryHeroAction::giveRecord(MenuHeroRecord& record) const {
  // Replaces the record's whole list rather than merging, so entries keep their order and none is
  // doubled.
  record.costumes.clear();
  for (const MenuUserData::StateEntry& entry : unlockList_) {
    MenuHeroRecord::Costume copy;
    copy.id = entry.id;
    copy.state = entry.state;
    record.costumes.push(copy);
  }
}

void MenuGalleryHeroAction::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  MenuGalleryHeroPage::loadUserSnapshot(snapshot);
  // The hero is settled already here, before open(), because the record to take depends on it.
  shown_ = shownHero(hero_);
  takeRecord(snapshot.gallery.findHero(shown_));
}

void MenuGalleryHeroAction::storeUserSnapshot(MenuUserDataCache& snapshot) {
  // The default record a missing hero gets is handed out fresh each time:
  // writing it keeps nothing.
  giveRecord(snapshot.gallery.findHero(shown_));
}

void MenuGalleryHeroAction::loadFromHeroList(MenuUserData& heroes) {
  MenuGalleryHeroPage::loadFromHeroList(heroes);
  shown_ = shownHero(hero_);
  takeRecord(heroes.findHero(shown_));
}

void MenuGalleryHeroAction::saveToHeroList(MenuUserData& heroes) { giveRecord(heroes.findHero(shown_)); }

// ------------------------------------------------------------------ lists

void MenuGalleryHeroAction::buildCostumeRows() {
  // Rows are pushed in the order of costumeIds_, one for each id even if its name is missing, so
  // that a row number of the list can index both vectors.
  costumeRows_.clear();
  costumeRows_.reserve(8);
  const CostumeManager* costumes = CostumeManager::getInstance();
  for (std::int32_t id : costumeIds_) {
    FlexibleListItemData row;
    const char* name = costumes ? costumes->getCostumeName(static_cast<std::uint32_t>(id)) : nullptr;
    if (name && *name) getText(name, row.text);
    row.icon = kCostumeRowIcon;
    row.reserved = -1;
    row.iconArg = id;
    const MenuUserData::StateEntry* entry = findCostumeEntry(id, unlockList_);
    // A costume without an entry is shown neither new nor enabled, so it cannot be put on.
    row.isNew = entry && entry->state.isNew() ? 1 : 0;
    row.isMarked = id == costume_ ? 1 : 0;
    row.isEnabled = entry && entry->state.isUnlocked() ? 1 : 0;
    costumeRows_.push(row);
  }
}

void MenuGalleryHeroAction::buildActionRows() {
  actionRows_.clear();
  motionNames_.clear();
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return;
  char tag[16];
  // Hero 7 gives "_ch07_" and hero 17 "_ch17_". The closing underscore keeps hero 10 from matching
  // keys of hero 101. The buffer fits even the longest int: 3 + 11 + 1 characters and the
  // terminator make 16.
  std::snprintf(tag, sizeof tag, "_ch%02d_", shown_);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  for (const GalleryActionItem& item : gallery->actions) {
    const char* key = item.key.text.c_str();
    if (!key || !std::strstr(key, tag)) continue;
    FlexibleListItemData row;
    // An action with no name text still gets a row, with empty text.
    if (texts && item.second.nameId != 0 && texts->hasText(item.second.nameId)) {
      texts->getString(item.second.nameId, row.text, false);
    }
    row.icon = kActionRowIcon;
    row.reserved = -1;
    actionRows_.push(row);
    // Pushed together with the row, so that the list's cursor finds its motion at the same index.
    motionNames_.push(ovn::SimpleString(item.motion.text.c_str()));
  }
}

void MenuGalleryHeroAction::applySeenMarks() {
  // A costume stays new until the list has cleared its mark (the cursor
  // has been on it).
  for (std::uint32_t i = 0; i < costumeIds_.count() && i < costumeRows_.count(); ++i) {
    // The list itself knows which marks are cleared, so this must run before setItems() hands it
    // new rows.
    if (costumeList_.isItemNew(static_cast<std::int32_t>(i))) continue;
    for (MenuUserData::StateEntry& entry : unlockList_) {
      if (entry.id == costumeIds_[i]) entry.state.markSeen();
    }
  }
}

void MenuGalleryHeroAction::showKeyHelp(std::int32_t row) {
  if (row < kRowCostumes || row > kRowFreeView) return;
  keyHelpRow_ = row;
  const char* name = kKeyHelpRows[row];
  if (row == kRowFreeView) {
    // The device is looked at on each call, so calling again after a change between pad and
    // keyboard updates the help.
    if (const ovn::CPAD* pad = ovn::CPAD::getInstance(); pad && pad->isKeyboardActive()) name = kFreeViewKeyboardRow;
  }
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpByName(name);
}

void MenuGalleryHeroAction::refreshPanel() {
  if (panel_) panel_->setCostumeTexts(shown_, cursorCostume());
}

// The unlock panel follows the costume at the cursor: hidden for an
// unlocked one, shown with its texts for a locked one.
void MenuGalleryHeroAction::showCostumeAtCursor() {
  if (!panel_) return;
  if (isUnlocked(cursorCostume())) {
    if (panel_->isPanelShown()) panel_->hidePanel();
    return;
  }
  if (!panel_->isPanelShown()) panel_->showPanel();
  refreshPanel();
}

void MenuGalleryHeroAction::switchLists() {
  if (costumeListShown_) {
    if (panel_ && panel_->isPanelShown()) panel_->hidePanel();
    costumeListShown_ = 0;
    showKeyHelp(kRowActions);
    return;
  }
  costumeListShown_ = 1;
  showKeyHelp(kRowCostumes);
  // Taken at the switch so that onInput() reacts only to moves made from here on.
  previousCostumeCursor_ = costumeCursor();
  if (!panel_) return;
  const bool unlocked = isUnlocked(cursorCostume());
  panel_->show(unlocked);
  if (!unlocked) refreshPanel();
}

void MenuGalleryHeroAction::toggleViewMode() {
  if (!viewer_) return;
  D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  if (isFreeView()) {
    showKeyHelp(costumeListShown_ ? kRowCostumes : kRowActions);
    shownList().open();
    if (panel_) {
      // The action list has no locked rows, so with it shown this is true and no unlock texts are
      // set.
      const bool unlocked = !costumeListShown_ || isUnlocked(cursorCostume());
      panel_->show(unlocked);
      if (!unlocked) refreshPanel();
    }
    applyMenuCamera();
    viewer_->setCameraMode(0);
    if (bar) bar->show(true, false);
    return;
  }
  // Entering the free view clears the screen for the hero: the shown list closes, the menu camera
  // is dropped before the mode changes, and panel and bar hide. The branch above undoes this.
  shownList().close();
  resetMenuCamera();
  viewer_->setCameraMode(1);
  if (panel_ && panel_->isPanelShown()) panel_->hidePanel();
  if (bar) bar->hide(true, false);
  showKeyHelp(kRowFreeView);
}

void MenuGalleryHeroAction::decideCostume() {
  const std::int32_t row = costumeCursor();
  if (row < 0 || static_cast<std::uint32_t>(row) >= costumeRows_.count()) return;
  if (!costumeRows_[static_cast<std::uint32_t>(row)].isEnabled) return;
  const std::int32_t chosen = costumeIds_[static_cast<std::uint32_t>(row)];
  // The costume worn is not put on again.
  if (chosen == costume_) return;
  // Any phase but idle makes handleInput() ignore input, so neither a second costume nor a cancel
  // can interrupt the change.
  changePhase_ = kChangeFadeOut;
  // Set at once so that the rows rebuilt below mark the new costume; the hero itself changes in
  // stepChange() once the screen is black.
  costume_ = chosen;
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    fades->startFadeRange(kFadeChannel, 0.0f, 1.0f, kBlack, kChangeFadeSeconds);
  }
  // Saves the marks the list has cleared before the rows are rebuilt from unlockList_; in the
  // other order costumes already looked at would show as new again.
  applySeenMarks();
  buildCostumeRows();
  costumeList_.setItems(costumeRows_, -1, false);
  costumeList_.setCurrentItemState(D2aFrexibleListItem::kDecided);
}

void MenuGalleryHeroAction::playActionAtCursor() {
  const std::int32_t n = actionList_.getCurrentId();
  if (n < 0 || static_cast<std::uint32_t>(n) >= motionNames_.count()) return;
  currentAction_ = motionNames_[static_cast<std::uint32_t>(n)];
  // The same index goes to the viewer, so its motions must be in the order of the rows built by
  // buildActionRows().
  if (viewer_) viewer_->playMotionAt(n);
}

// Carries a costume change through fade out, loading, fade in and back to idle, at most one phase
// per call. Without a change under way it does nothing.
void MenuGalleryHeroAction::stepChange() {
  switch (changePhase_) {
    case kChangeFadeOut:
      // Waits for any fade on screen, not just the one of this page, so the model is swapped only
      // after the black is complete.
      if (ovn::ColorFadeTask::isAnyFading()) return;
      if (viewer_) {
        viewer_->despawnHero();
        viewer_->spawnHero(shown_, costume_);
      }
      changePhase_ = kChangeLoading;
      return;
    case kChangeLoading:
      if (viewer_ && viewer_->isSettingUp()) return;
      if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
        fades->startFadeRange(kFadeChannel, 1.0f, 0.0f, kBlack, kChangeFadeSeconds);
      }
      changePhase_ = kChangeFadeIn;
      return;
    case kChangeFadeIn: {
      if (ovn::ColorFadeTask::isAnyFading()) return;
      const CostumeManager* costumes = CostumeManager::getInstance();
      const GameTask* game = GameTask::getInstance();
      // The voice line depends on the costume and the player's gender, with 0 used when no game
      // task runs. It plays after the fade in, when the new costume can be seen.
      const char* voice = costumes ? costumes->getCostumeVoiceCue(static_cast<std::uint32_t>(costume_),
                                                                  game ? game->getGender() : 0)
                                   : nullptr;
      SoundStream* stream = SoundStream::getInstance();
      if (voice && *voice && stream) stream->playVoiceWithPriority(voice, kVoicePriority, 0.0f, 0);
      changePhase_ = kChangeIdle;
      return;
    }
    default:
      return;
  }
}

// ------------------------------------------------------------------ states

bool MenuGalleryHeroAction::isLoaded() {
  if (!MenuGalleryHeroPage::isLoaded()) return false;
  if (!listsReady_) {
    // Both results are taken first so that both lists advance on each call; joining the calls with
    // || would leave the second waiting until the first had finished.
    const bool costumesLoading = costumeList_.updateLoading();
    const bool actionsLoading = actionList_.updateLoading();
    if (costumesLoading || actionsLoading) return false;
    listsReady_ = 1;
    ovn::SimpleStringWide title;
    getText(kCostumeListTitle, title);
    costumeList_.setTitle(chars(title));
    getText(kActionListTitle, title);
    actionList_.setTitle(chars(title));
  }
  return true;
}

void MenuGalleryHeroAction::startOpen() {
  MenuGalleryHeroPage::startOpen();
  if (viewer_) viewer_->setBackgroundForMode(0);
  message::sendMessageWithInt({kMenuCategory, kMenuOpened, 0}, 1, false, 1);
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, 0);
}

void MenuGalleryHeroAction::open() {
  // The page fades the screen in by itself, covered or not.
  fadeOnOpen_ = true;
  MenuGalleryHeroPage::open();
  shown_ = shownHero(hero_);
  showKeyHelp(kRowActions);
  costumeIds_.clear();
  if (const CostumeManager* costumes = CostumeManager::getInstance()) {
    ovn::SimpleVector<CostumeManager::CostumeItem> items;
    costumes->listCostumes(shown_, items, false);
    for (const CostumeManager::CostumeItem& item : items) costumeIds_.push(static_cast<std::int32_t>(item.id));
    // A record naming no costume of the hero wears its default one.
    if (!costumes->hasCostume(shown_, static_cast<std::uint32_t>(costume_))) {
      costume_ = static_cast<std::int32_t>(costumes->getDefaultCostume(shown_));
    }
  }
  // Has to follow the steps above: the rows need the hero's costume ids, and the mark needs the
  // final costume_.
  buildCostumeRows();
  buildActionRows();
  currentAction_ = motionNames_.count() > 0 ? motionNames_[0] : ovn::SimpleString();
  if (viewer_) viewer_->spawnHero(shown_, costume_);
  costumeList_.setItems(costumeRows_, -1, false);
  actionList_.setItems(actionRows_, -1, false);
  costumeList_.open();
  actionList_.open();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, -1);
  refreshPanel();
  // Both lists are open from here on, but the page starts with the actions; this flag decides
  // which one is drawn and takes input.
  costumeListShown_ = 0;
  previousCostumeCursor_ = costumeCursor();
  changePhase_ = kChangeIdle;
  togglePending_ = 0;
}

void MenuGalleryHeroAction::stepOpening(float dt) {
  // Opening is held until the panel is ready; with no panel there is nothing to wait for.
  if (panel_ && !panel_->isReady()) return;
  MenuGalleryHeroPage::stepOpening(dt);
}

void MenuGalleryHeroAction::execute(float dt) {
  if (!isRunning()) return;
  // Repeated each frame so that the help follows a change between pad and keyboard during the free
  // view.
  if (isFreeView()) showKeyHelp(kRowFreeView);
  // The switch asked for in onInput() is made here and not at the key press, when the capture fade
  // that covers it has only just been started.
  if (togglePending_) {
    toggleViewMode();
    togglePending_ = 0;
  }
  MenuGalleryHeroPage::update(dt);
  // Both lists are updated, though only the shown one is drawn, so that the hidden one also goes
  // on with its opening and closing.
  costumeList_.update(dt);
  actionList_.update(dt);
  stepChange();
}

void MenuGalleryHeroAction::draw(float dt) {
  MenuGalleryHeroPage::draw(dt);
  if (isActive()) shownList().draw();
}

void MenuGalleryHeroAction::handleInput() {
  if (!isRunning() || changePhase_ != kChangeIdle) return;
  MenuGalleryHeroPage::handleInput();
}

void MenuGalleryHeroAction::onInput() {
  if (isBusy() || nextPageId_ != MenuTaskBase::kNoPage || !panel_ || !viewer_ || viewer_->isSettingUp()) return;
  bool actionDecided = false;
  if (isFreeView()) {
    // The lists are closed in the free view, so the key is read directly; it plays the action last
    // under the action list's cursor.
    actionDecided = isMenuKeyTriggered(kMenuKeyDialogDecide);
  } else if (costumeListShown_) {
    costumeList_.updateInput();
    const std::int32_t cursor = costumeCursor();
    // A move that ends on the same row, as in a list of one, leaves the panel alone. A real move,
    // say from row 2 to 3, updates it and ends this call, so a decision is not handled together
    // with it.
    if (costumeList_.isMoveAction() && cursor != previousCostumeCursor_) {
      previousCostumeCursor_ = cursor;
      showCostumeAtCursor();
      return;
    }
    previousCostumeCursor_ = cursor;
    if (costumeList_.isDecided()) {
      decideCostume();
      return;
    }
  } else {
    actionList_.updateInput();
    actionDecided = actionList_.isDecided();
  }
  if (actionDecided) {
    playActionAtCursor();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
      fades->startCaptureFade(kFadeChannel, kViewFadeSeconds);
    }
    togglePending_ = 1;
    playUiSound(kSoundSelect);
    return;
  }
  // The lists can be switched only in the menu view, where one of them is visible.
  if (!isFreeView() && isMenuKeyTriggered(kMenuKeyRemove)) {
    switchLists();
    playUiSound(kSoundSelect);
  }
}

void MenuGalleryHeroAction::startClose() {
  // Done first, so that the marks are in unlockList_ before the record is handed back.
  applySeenMarks();
  setFadeOnClose(true);
  MenuGalleryHeroPage::startClose();
  // In the free view the list and the panel were already put away by toggleViewMode().
  if (!isFreeView()) {
    shownList().close();
    if (costumeListShown_ && panel_) panel_->hide();
  }
}

void MenuGalleryHeroAction::close() {
  MenuGalleryHeroPage::close();
  costumeList_.hide();
  actionList_.hide();
  if (const GalleryHeroPagesHost* host = GalleryHeroPagesHost::basecamp()) restoreBasecampBackground(*host);
  // These two messages answer the one sent in startOpen() and go out whether the page ran over the
  // base or in the main menu.
  message::sendMessageWithInt({kMenuCategory, kMenuClosed, 0}, 1, false, 1);
  message::sendMessageWithBool({kSceneCategory, kSceneBack, 0}, 1, false, false);
  if (viewer_) {
    viewer_->resetBackground();
    viewer_->despawnHero();
  }
  message::postMessageFloat({kViewCategory, kViewSwitch, 0}, 1, false, 0);
  if (panel_) panel_->deactivate();
}

}  // namespace vask
