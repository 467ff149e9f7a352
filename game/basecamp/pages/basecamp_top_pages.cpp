/*
 * The code runs the home base's briefing page, where a button menu leads to other pages, back out,
 * or into the stage. isLoaded() builds the views over several calls, loadFromUserData() copies the
 * saved data into members, and startOpen() and open() push those members into the views. From then
 * on flow_ decides what execute() does: the bond check comes first, then idle input, then whatever
 * dialog a decided button opened. dialogKind_ remembers which question is being asked and survives
 * until close(), which reads it together with the decided button to choose how the home base ends.
 */
#include "game/basecamp/pages/basecamp_top_pages.h"

#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_brefing_top.h"
#include "game/database/difficulty_db.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/menu_background.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/resource/cache/cache_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_common_frexible_dialog.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {

BasecampTopPage::BasecampTopPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t zone)
    : BasecampPageBase(parent, name, pageId), zone_(zone) {}

// closeToMenu() runs whatever the next page is. The home base is told of the closing, with this
// page's zone, just when the menu level itself is being left, so a switch to another page goes
// unreported.
void BasecampTopPage::close() {
  closeToMenu();
  if (nextPageId_ != MenuTaskBase::kLeaveLevel) return;
  if (BasecampTask* camp = BasecampTask::getInstance()) camp->onMenuClosed(true, zone_);
}

namespace {

constexpr std::int32_t kTopPagesCategoryTutorial = 32;
constexpr std::int32_t kCategoryCodeTutorial = BasecampPageBase::kCodeTutorialRequest;
constexpr std::int32_t kTopPagesBriefingPicture = 2;
constexpr float kTopPagesBackgroundDepth = 5100.0f;
constexpr std::int32_t kTopPagesBackgroundLayer = 27;
constexpr std::int32_t kCraftPage = 29;
constexpr std::int32_t kDisassemblyPage = 30;
constexpr std::int32_t kHeroSelectPage = 32;
constexpr std::int32_t kSupportCount = 2;
constexpr std::int32_t kTutorialCounterMax = 10;
constexpr std::int32_t kLanguageCn = 13;
constexpr std::int32_t kLanguageTw = 14;
// The highlight of a button has fully appeared.
constexpr std::int32_t kButtonHighlighted = 1;
constexpr std::int32_t kTopPagesSoundWarn = 8;

// page is the page the button leads to, or -1 for none. needsParty ties the button to
// partyUnlocked_, while shown decides whether it appears at all, so a button can be visible and
// still disabled. kind is passed on to the menu view as it stands.
struct ButtonRecord {
  std::int32_t page;
  std::int32_t kind;
  bool needsParty;
  bool shown;
};
// The row number is the button index used by setupButtons(), buttonPage() and the cursor tests, so
// reordering rows also changes what kSortieButton, kReturnButton and cursor position 1 refer to.
constexpr ButtonRecord kTopPagesButtons[BasecampBriefingTop::kButtonCount] = {
    {kHeroSelectPage, 0, false, true},
    {33, 0, true, true},
    {22, 0, false, true},
    {26, 0, false, true},
    {34, 0, true, true},
    {62, 0, false, true},
    {-1, 0, false, false},
    {-1, 5, false, true},
    {-1, 6, false, true},
};

constexpr std::uint32_t kReturnMainMenu = ovn::crc32Constant("SYS_COMMON_return_mainmenu");
constexpr std::uint32_t kReturnMainMenuInfo = ovn::crc32Constant("SYS_MENU_2-2_INFO_8-1");
constexpr std::uint32_t kReturnMainMenuQuestion = ovn::crc32Constant("SYS_COMMON_return_mainmenu_dialog");
constexpr std::uint32_t kReturnStageSelectQuestion = ovn::crc32Constant("SYS_COMMON_return_stageselect_dialog");

const ovn::TextDatabaseSystem* texts() { return ovn::TextDatabaseSystem::instance(); }

// Without a text database or a key the result is an empty text, so callers need no check of their
// own.
ovn::SimpleStringWide topPagesTextOf(const char* key) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* db = texts(); db && key) db->getString(ovn::crc32String(key), out, false);
  return out;
}

// The pointer belongs to the given text. Passing a temporary is fine within a single call, as in
// setupTexts(), because the temporary lives until that statement ends, but the pointer must not be
// kept longer.
const char16_t* topPagesChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// A null text counts as length 0.
std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

// The first occurrence of mark replaced by value.
void topPagesReplaceFirst(ovn::SimpleStringWide& text, const char16_t* mark, const char16_t* value) {
  if (text.empty()) return;
  const std::uint64_t length = lengthOf(mark);
  const std::uint64_t at = text.find(mark, 0, length);
  // A mark that does not occur leaves the text untouched.
  if (at == static_cast<std::uint64_t>(-1) || at >= text.length()) return;
  ovn::SimpleStringWide out = text.substr(0, at);
  out.appendCStr(value ? value : u"");
  // With "A[num]B" the mark has length 5 and is found at 1, so "A" and the value are joined with
  // the rest from position 6, "B".
  ovn::SimpleStringWide rest = text.substr(at + length, static_cast<std::uint64_t>(-1));
  out.appendCStr(topPagesChars(rest));
  text = out;
}

// The text is both source and target of the replacement, and a null value removes the marks.
void replaceEvery(ovn::SimpleStringWide& text, const char16_t* mark, const char16_t* value) {
  hudUtility::replaceAll(text, text, mark, value ? value : u"");
}

// The longest 32-bit value, "-2147483648", takes 11 characters and so fits the 16. Everything
// after the digits is filled with zeros, which also ends the string.
void topPagesNumberText(std::int32_t value, char16_t (&out)[16]) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  for (int i = 0; i < 16; ++i) out[i] = i < n ? static_cast<char16_t>(digits[i]) : u'\0';
  out[15] = u'\0';
}

ovn::SimpleStringWide shortName(std::int32_t chara) {
  ovn::SimpleStringWide name;
  if (const ovn::TextDatabaseSystem* db = texts()) db->getCharaNameShort(chara, name);
  return name;
}

// The highest bond level L of the bond table with acknowledged < L <=
// current; 0 when none (or without the table).
std::int32_t highestBondLevelPassed(std::int32_t current, std::int32_t acknowledged) {
  const kizunaLevelDB* levels = kizunaLevelDB::getInstance();
  if (!levels) return 0;
  // No search is needed: the current level, cut to the table's size and to kMaxLevel, is itself
  // the highest candidate. With 5 levels in the table and kMaxLevel no lower, current 7 and
  // acknowledged 3 give 5, while acknowledged 5 gives 0.
  std::int32_t top = current < levels->levelCount() ? current : levels->levelCount();
  if (top > kizunaLevelDB::kMaxLevel) top = kizunaLevelDB::kMaxLevel;
  return top > acknowledged && top >= 1 ? top : 0;
}

}  // namespace

// The buttons are set up here before any user data is loaded, so their enabled state is
// provisional; open() sets them up again with the loaded flags.
BasecampBriefingTop::BasecampBriefingTop(ovn::TaskBase* parent, std::uint32_t returnTextId)
    : BasecampTopPage(parent, "BasecampBriefingTop", kPageId, 1), returnTextId_(returnTextId) {
  menuView_.setCountAndCursor(kButtonCount, 0);
  setupButtons();
}

// The page owns the view that isLoaded() created.
BasecampBriefingTop::~BasecampBriefingTop() {
  D2aBrefingTop::destroy(d2aBriefingTop_);
  d2aBriefingTop_ = nullptr;
}

// An index outside the table gives the same -1 as a button without a page.
std::int32_t BasecampBriefingTop::buttonPage(std::int32_t index) {
  return index >= 0 && index < kButtonCount ? kTopPagesButtons[index].page : -1;
}

// Counts occupied slots, where id 0 marks an empty one.
std::int32_t BasecampBriefingTop::countUsedItems(const ItemSlotTable& table) {
  std::int32_t used = 0;
  for (const ItemSlotTable::Entry& entry : table.entries) {
    if (entry.id != 0) ++used;
  }
  return used;
}

// Without a current stage record the stage counts as a normal one.
bool BasecampBriefingTop::isExtraStage() const {
  const StageRecord* stage = getCurrentStageRecord();
  return stage && stage->hasNoIndex();
}

void BasecampBriefingTop::setupButtons() {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    const ButtonRecord& b = kTopPagesButtons[i];
    // Button 1, for example, needs the party: it is shown from the start but stays disabled until
    // partyUnlocked_ is set. A button that is not shown is disabled too.
    const bool enabled = b.shown && (!b.needsParty || partyUnlocked_);
    const bool extra = i == kSortieButton && isExtraStage();
    menuView_.setButton(i, kPageId, b.page, enabled, b.kind, true, b.shown, extra);
  }
  // The return button gets another label and info text when the page was constructed with the main
  // menu's text id; handleInput() picks its question by the same id.
  if (returnTextId_ == kReturnMainMenu) {
    menuView_.setButtonTextId(kReturnButton, kReturnMainMenu);
    menuView_.setButtonInfoTextId(kReturnButton, kReturnMainMenuInfo);
  }
}

// Meant to be polled: one call does at most one step, and even a finished step returns false, so
// the page reports itself loaded no sooner than the call after step 3. The menu's buttons are
// created once its own loading is done, and the texts come last because they are written into a
// finished view.
bool BasecampBriefingTop::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  switch (loadStep_) {
    case 0:
      d2aBriefingTop_ = D2aBrefingTop::create(isExtraStage());
      minimap_.setActive(true);
      loadStep_ = 1;
      return false;
    case 1:
      if (!menuView_.updateLoading()) return false;
      menuView_.createButtons();
      menuView_.refreshButtons();
      loadStep_ = 2;
      return false;
    case 2: {
      // Both loaders are advanced before the test, so a busy menu view does not hold up the
      // loading of the other two. The minimap's loadStep() returns true while it is still loading,
      // the reverse of the view's updateLoading().
      const bool viewReady = !d2aBriefingTop_ || d2aBriefingTop_->updateLoading();
      const bool mapLoading = minimap_.loadStep(0.0f);
      if (menuView_.isBusy() || !viewReady || mapLoading) return false;
      loadStep_ = 3;
      return false;
    }
    case 3:
      setupTexts();
      loadStep_ = 4;
      return false;
    default:
      return true;
  }
}

void BasecampBriefingTop::setupTexts() {
  const StageRecord* stage = getCurrentStageRecord();
  const Set* sets = Set::getInstance();
  // The stage's battle data (its title and map), as the stage select shows
  // them: the stage record's own name names no stage data.
  const StageData* data = stage && sets ? sets->findStageData(stage->battleSetName) : nullptr;
  // If the view, the stage data or the text database is missing, none of the texts is set.
  if (!d2aBriefingTop_ || !data || !texts()) return;
  ovn::SimpleStringWide title;
  texts()->getString(data->nameHash(), title, false);
  d2aBriefingTop_->setStageTitle(topPagesChars(title));
  d2aBriefingTop_->setRecordCaptions(topPagesChars(topPagesTextOf("SYS_MENU_3-1_stage_rec_lv_left")),
                                     topPagesChars(topPagesTextOf("SYS_MENU_3-1_stage_rec_lv_right")));
  d2aBriefingTop_->setHeader(topPagesChars(topPagesTextOf("SYS_COMMON_index_mapinfo")));
  d2aBriefingTop_->setSidemissionHeader(topPagesChars(topPagesTextOf("SYS_COMMON_index_smission")));
  if (const StageSelect* select = StageSelect::getInstance()) {
    // The background is looked up by the hash of the stage's own name, unlike the stage data
    // above, which goes by the battle set name. An entry whose nameId is 0 is taken as not found,
    // and no background is set then.
    const StageSelectRecord& entry = select->findByKeyId(ovn::crc32String(stage->name));
    ovn::SimpleString file;
    if (entry.key.nameId != 0 && makeMapBackgroundName(entry.background.text.c_str(), entry.mapNumber, file)) {
      d2aBriefingTop_->setStageBackground(file.c_str());
    }
  }
}

// An empty slot (-1) and a character without an entry both count as bond level 0.
std::int32_t BasecampBriefingTop::bondOf(std::int32_t chara) const {
  if (chara == -1) return 0;
  for (const BondEntry& bond : bonds_) {
    if (bond.chara == chara) return bond.current;
  }
  return 0;
}

// Copies the page's members into the view. It relies on loadFromUserData() having filled them and
// on difficulty_ being current, since the recommended level is looked up by difficulty.
void BasecampBriefingTop::refreshView() {
  BasecampTask* camp = BasecampTask::getInstance();
  D2aBrefingTop* view = d2aBriefingTop_;
  if (!camp || !view) return;
  const bool extra = isExtraStage();
  const StageRecord* stage = getCurrentStageRecord();
  view->setChara(heroId_, mainCostume_);
  view->setCharaLevel(heroLevel_);
  if (extra) {
    view->setDifficultyExtra();
  } else {
    view->setDifficulty(difficulty_);
  }
  if (stage) view->setRecommendedLevel(getBattleStageLevel(findBattleStageRow(difficulty_, stage->name)));
  // Both support places are written even when fewer supports are held; a missing one is passed as
  // -1 with bond 0, which replaces what the view showed before.
  for (std::int32_t i = 0; i < kSupportCount; ++i) {
    const std::int32_t chara = i < static_cast<std::int32_t>(supports_.count()) ? supports_[i].chara : -1;
    view->setSupportHero(chara, bondOf(chara), i);
  }
  std::int32_t charas[D2aBrefingTop::kSidemissionCount];
  std::int32_t levels[D2aBrefingTop::kSidemissionCount];
  bool inParty[D2aBrefingTop::kSidemissionCount];
  for (std::int32_t i = 0; i < D2aBrefingTop::kSidemissionCount; ++i) {
    charas[i] = camp->getPresentHero(i);
    levels[i] = bondOf(charas[i]);
    inParty[i] = false;
    // A side mission is marked as in the party when its hero is also in the team at the start. The
    // test for -1 keeps an empty mission from matching an empty team slot.
    for (std::int32_t j = 0; charas[i] != -1 && j < BasecampTask::kPresentSlots; ++j) {
      if (camp->getTeamAtStart(j) == charas[i]) inParty[i] = true;
    }
  }
  view->setSidemissions(charas, levels, inParty, D2aBrefingTop::kSidemissionCount);
  // At least four results are needed because index 3 is read below. An extra stage puts result 1
  // in row 0 and -1 in the remaining rows; a normal stage shows results 0 to 2 and the fourth just
  // when hardUnlocked_ is set.
  if (ranks_.count() > 3) {
    if (extra) {
      view->setDifficultyRank(ranks_[1], 0);
      for (std::int32_t row = 1; row < D2aBrefingTop::kRankRows; ++row) view->setDifficultyRank(-1, row);
    } else {
      for (std::int32_t row = 0; row < 3; ++row) view->setDifficultyRank(ranks_[static_cast<std::uint32_t>(row)], row);
      if (hardUnlocked_) {
        view->setDifficultyRank(ranks_[3], 3);
      } else {
        view->hideFourthRank();
      }
    }
  }
  if (extra) {
    view->hideDay();
  } else if (stage) {
    view->showDay(stage->index);
    const std::int32_t language = ovn::getLanguageIndex();
    // For these two languages the day is also set as a text from the database, after showDay() has
    // been given the index.
    if ((language == kLanguageCn || language == kLanguageTw) && texts()) {
      ovn::SimpleStringWide day;
      texts()->getDayText(stage->index, day);
      view->setDayText(topPagesChars(day));
    }
  }
}

void BasecampBriefingTop::loadFromUserData(BasecampData& data) {
  BasecampTopPage::loadFromUserData(data);
  // Cleared before anything else is loaded, so saveToUserData() writes no bond levels until the
  // bond dialog has been closed after this load.
  bondsAcknowledged_ = false;
  if (!BasecampTask::getInstance()) return;
  ranks_.clear();
  for (std::int32_t rank : data.menuData.stageResults) ranks_.push(rank);
  mainCostume_ = data.menuData.findHero(heroId_).costume;
  itemTable_ = data.menuData.itemSlots;
  hardUnlocked_ = data.flag3;
  partyUnlocked_ = data.flag9;
  bonds_.clear();
  for (const MenuHeroRecord& hero : data.menuData.heroes) {
    // The entry holds the character, its current bond level and the level last acknowledged on
    // this page; checkBonds() compares the last two.
    bonds_.push({hero.id, hero.bondLevel, hero.briefingShownLevel});
    if (hero.id == heroId_) {
      mainUnlocked_ = hero.unlocked.isUnlocked();
      mainPermitted_ = hero.permitted;
    }
  }
  supports_.clear();
  // Both slots are pushed, even an empty one, so an index in supports_ is still the slot number.
  for (std::int32_t i = 0; i < kSupportCount; ++i) {
    const std::int32_t chara = data.supports[i];
    supports_.push({chara, data.menuData.findHero(chara).permitted});
  }
}

// Once the bond dialog has been closed, the current level becomes the acknowledged one: a hero at
// 5 with 3 acknowledged is stored as 5, and the next load finds nothing new to announce. Without
// that dialog the stored levels stay as they were.
void BasecampBriefingTop::saveToUserData(BasecampData& data) {
  if (!bondsAcknowledged_) return;
  for (MenuHeroRecord& hero : data.menuData.heroes) {
    for (const BondEntry& bond : bonds_) {
      if (bond.chara == hero.id) hero.briefingShownLevel = bond.current;
    }
  }
}

void BasecampBriefingTop::startOpen() {
  BasecampTopPage::startOpen();
  // Read before refreshView(), which shows the difficulty and the level recommended for it. A
  // negative value means none has been set, and the page keeps its own.
  if (const PauseMenuTask* pause = PauseMenuTask::getInstance(); pause && pause->stageDifficulty() >= 0) {
    difficulty_ = pause->stageDifficulty();
  }
  refreshView();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kTopPagesBriefingPicture);
}

void BasecampBriefingTop::open() {
  BasecampTopPage::open();
  // Repeated on each opening because the unlock flags may have changed since the constructor or
  // the last visit.
  setupButtons();
  menuView_.refreshButtons();
  // These are the pages the item check sends the player to, so coming back puts the cursor on the
  // button that ran the check.
  if (previousPageId_ == kCraftPage || previousPageId_ == kDisassemblyPage) menuView_.setCursor(kSortieButton);
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->show(kTopPagesBackgroundDepth, kTopPagesBackgroundLayer);
  menuView_.showIn();
  menuView_.resetButtons();
  updateNewBadges(partyUnlocked_, mainUnlocked_ ? 1 : 0, hardUnlocked_);
  if (const MinimapHud* hud = MinimapHud::getInstance()) {
    // The position is kept so that close() can put it back after the page has used the minimap.
    savedMinimapPosition_[0] = hud->getMapPosition()[0];
    savedMinimapPosition_[1] = hud->getMapPosition()[1];
  }
  mapShown_ = true;
  if (d2aBriefingTop_) d2aBriefingTop_->setDisplayState(D2aBrefingTop::kDisplayIn);
  tutorialState_ = 0;
  teamTutorialAsked_ = false;
  // State from an earlier visit is dropped here; a leftover dialogKind_ could otherwise make
  // close() take the wrong way out.
  flow_ = kFlowIdle;
  dialogKind_ = kDialogNone;
}

// busy_ and the flow value hold back the menu until the bond check has run in execute() and its
// dialog, if there is one, has been closed.
void BasecampBriefingTop::activate() {
  BasecampTopPage::activate();
  busy_ = true;
  flow_ = kFlowBondCheck;
}

void BasecampBriefingTop::startClose() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // The fade is for leaving without a next page, unless the menu is closing for a pause request. A
  // change to another page goes without it.
  if (nextPageId_ == MenuTaskBase::kNoPage && !(menu && menu->isPauseRequested())) setFadeOnClose(true);
  BasecampTopPage::startClose();
  menuView_.showOut();
  menuView_.setAllButtonsOut();
  if (d2aBriefingTop_) d2aBriefingTop_->setDisplayState(D2aBrefingTop::kDisplayOut);
}

// Calls closeToMenu() directly instead of the base close(), because onMenuClosed() may be reported
// just when neither the return nor the sortie ends the home base.
void BasecampBriefingTop::close() {
  const std::int32_t decided = menuView_.decidedIndex();
  closeToMenu();
  setFadeOnClose(false);
  mapShown_ = false;
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setMapPosition(savedMinimapPosition_[0], savedMinimapPosition_[1]);
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (!camp || !menu) return;
  // The button alone is not enough: handleDialogResult() sets dialogKind_ to kDialogNone when the
  // player declines, so the pair matches after an accepted question.
  if (decided == kReturnButton && dialogKind_ == kDialogReturn) {
    camp->finishRestart();
  } else if (decided == kSortieButton && dialogKind_ == kDialogDifficulty) {
    // The pages' edits go into the scene's data, which the scene writes into
    // the record as it ends.
    menu->saveCurrentPageData();
    camp->finishToNext();
    if (CacheManager* caches = CacheManager::getInstance()) caches->clearSixth();
  } else if (nextPageId_ == MenuTaskBase::kLeaveLevel) {
    camp->onMenuClosed(true, zone());
  }
}

void BasecampBriefingTop::stepWaitOpen(float dt) {
  if (menuView_.isBusy() || (d2aBriefingTop_ && !d2aBriefingTop_->updateLoading())) return;
  BasecampTopPage::stepWaitOpen(dt);
}

void BasecampBriefingTop::stepOpening(float dt) {
  // The wait for the menu's entrance applies while the page's tutorial is still outstanding. Once
  // that is done, the page opens without waiting for the entrance to finish.
  if (!isTutorialDoneInContext(getMenuPageTutorial(pageId_)) && !menuView_.isInDone()) return;
  BasecampTopPage::stepOpening(dt);
}

void BasecampBriefingTop::stepActive(float dt) {
  stepTutorial();
  BasecampTopPage::stepActive(dt);
}

// The page is held in closing until the menu has gone out and the view has stopped playing.
void BasecampBriefingTop::stepWaitClose(float dt) {
  if (!menuView_.isOutDone() || (d2aBriefingTop_ && d2aBriefingTop_->isPlaying())) return;
  BasecampTopPage::stepWaitClose(dt);
}

// A running team tutorial, in state 1 or 2, blocks input until stepTutorial() returns to 0.
bool BasecampBriefingTop::isInputAllowed() { return BasecampTopPage::isInputAllowed() && tutorialState_ == 0; }

// Without the tutorial system each tutorial counts as unlocked, so none is requested. With it but
// without the home base task, the answer is false.
bool BasecampBriefingTop::isTutorialUnlocked(std::int32_t id) const {
  if (!Event2DTutorial::getInstance()) return true;
  const BasecampTask* camp = BasecampTask::getInstance();
  return camp && camp->isTutorialUnlocked(id);
}

// State 1 waits for button 1 to finish its highlight and then posts the request; a missing menu
// skips that wait. State 2 waits for the tutorial to be unlocked.
void BasecampBriefingTop::stepTutorial() {
  if (tutorialState_ == 1) {
    if (const D2aCommonMenu* menu = menuView_.menu(); !menu || menu->isButtonStateDone(1, kButtonHighlighted)) {
      message::postMessageFloatBool({kTopPagesCategoryTutorial, kCategoryCodeTutorial, 0}, 1, false, kTeamTutorial, 1);
      tutorialState_ = 2;
      teamTutorialAsked_ = true;
      tutorialCounter_ = tutorialCounter_ < 0 ? 0 : tutorialCounter_;
      // The counter limits the wait in state 2, so input cannot stay blocked if the unlock does
      // not come. From 0 it is set to 5, and the following calls count 4, 3, 2, 1, 0, -1, so the
      // sixth call gives up.
      tutorialCounter_ = tutorialCounter_ + 5 > kTutorialCounterMax ? kTutorialCounterMax : tutorialCounter_ + 5;
    }
  } else if (tutorialState_ == 2) {
    --tutorialCounter_;
    if (isTutorialUnlocked(kTeamTutorial) || tutorialCounter_ < 0) {
      tutorialState_ = 0;
      tutorialCounter_ = 0;
    }
  }
}

bool BasecampBriefingTop::requestPage(std::int32_t pageId) {
  // The menu switches only to a page it holds: the page is made (and given
  // the scene's data) before the briefing closes towards it. A page the menu
  // cannot make would leave the briefing closed with nothing after it: the
  // player stays here.
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (!menu || !menu->createPage(pageId)) {
    playUiSound(kTopPagesSoundWarn);
    return false;
  }
  nextPageId_ = pageId;
  return true;
}

// Needed after each declined question: handleInput() acts on a settled decision whenever the flow
// is idle, and would ask again if the decision were left standing.
void BasecampBriefingTop::resetDecision() {
  menuView_.resetDecision();
  menuView_.setDecided(false);
  menuView_.resetButtons();
}

void BasecampBriefingTop::handleInput() {
  if (flow_ != kFlowIdle) return;
  // A decision still pending in the menu view is left to finish before its dialog opens.
  const bool settled = !menuView_.isDecisionPending();
  if (settled && menuView_.decidedIndex() == kReturnButton) {
    flow_ = kFlowDialog;
    dialogKind_ = kDialogReturn;
    // Only the main menu's return label goes back there; the stage select's
    // entry leaves for the stage select.
    dialogMessageId_ = returnTextId_ == kReturnMainMenu ? kReturnMainMenuQuestion : kReturnStageSelectQuestion;
    dialogText_ = ovn::SimpleStringWide();
    dialogButtons_ = 2;
    openYesNoDialog(dialogMessageId_, true, 0, false, 0);
    return;
  }
  if (settled && menuView_.decidedIndex() == kSortieButton) {
    // Pausing is blocked from here through all the checks. handleDialogResult() lifts the block
    // when the player backs out or goes to another page, and leaves it in place when the stage
    // starts.
    if (BasecampTask* camp = BasecampTask::getInstance()) camp->setPauseBlocked(true);
    flow_ = kFlowDialog;
    dialogKind_ = kDialogMainHero;
    runSortieChecks();
    return;
  }
  if (isAnyDialogOpen()) return;
  MenuPageBase::handleInput();
  if (!busy_ && nextPageId_ == MenuTaskBase::kNoPage) menuView_.update();
  // Button 1 leads to the support choice. Its tutorial is asked for once per opening, when the
  // cursor first rests there and the tutorial is not yet unlocked.
  if (menuView_.getCursor() == 1 && !teamTutorialAsked_ && !isTutorialUnlocked(kTeamTutorial) && tutorialState_ == 0) {
    tutorialState_ = 1;
  }
}

// Walks the checks in a fixed order: main hero, items, supports, side missions, difficulty. The
// first one that fails opens its dialog and returns. When the player accepts, handleDialogResult()
// sets dialogKind_ to the next check and calls this again, so earlier checks are not repeated.
// With one unsuitable support and two unsuitable side missions, the player sees a dialog counting
// 1 and then one counting 2.
void BasecampBriefingTop::runSortieChecks() {
  BasecampTask* camp = BasecampTask::getInstance();
  const StageRecord* stage = getCurrentStageRecord();
  const bool extra = isExtraStage();
  const bool freeChoice = camp && camp->isFreeHeroSelection();
  while (true) {
    switch (dialogKind_) {
      case kDialogMainHero:
        // A missing main hero fails the check, whereas an empty support slot is skipped further
        // down.
        if (heroId_ == -1 || !isHeroAllowedInStage(heroId_, mainPermitted_, stage, freeChoice, extra)) {
          openCheckDialog(kDialogMainHero, 0);
          return;
        }
        dialogKind_ = kDialogItems;
        break;
      case kDialogItems: {
        const std::int32_t used = countUsedItems(itemTable_);
        // Exactly kMaxUsedItems still passes.
        if (used > kMaxUsedItems) {
          openCheckDialog(kDialogItems, used);
          return;
        }
        dialogKind_ = kDialogSupports;
        break;
      }
      case kDialogSupports: {
        std::int32_t failing = 0;
        for (const SupportEntry& support : supports_) {
          if (support.chara != -1 && !isHeroAllowedInStage(support.chara, support.permitted, stage, freeChoice, extra)) {
            ++failing;
          }
        }
        if (failing > 0) {
          openCheckDialog(kDialogSupports, failing);
          return;
        }
        dialogKind_ = kDialogOrders;
        break;
      }
      case kDialogOrders: {
        const std::int32_t notAllowed = camp ? camp->countPresentNotAllowed() : 0;
        if (notAllowed > 0) {
          openCheckDialog(kDialogOrders, notAllowed);
          return;
        }
        dialogKind_ = kDialogDifficulty;
        break;
      }
      // An extra stage opens no dialog here. execute() then moves on to kFlowDialog, and
      // handleDialogResult(), finding no dialog open, starts the stage.
      case kDialogDifficulty:
        resetDialog(0);
        if (!extra && camp) {
          openDifficultyDialog(ovn::crc32String(camp->getStageName().c_str()), hardUnlocked_, true, difficulty_,
                               false, 0);
        }
        flow_ = kFlowDifficulty;
        return;
      default:
        return;
    }
  }
}

// Fills and opens the dialog for a failed check. count is the number put into the message; the
// main hero's message is a fixed text and does not use it.
void BasecampBriefingTop::openCheckDialog(std::int32_t kind, std::int32_t count) {
  flow_ = kFlowDialog;
  resetDialog(0);
  char16_t number[16];
  topPagesNumberText(count, number);
  const ovn::SimpleStringWide back = topPagesTextOf("SYS_MENU_DIALOG_BUTTON_RETURN");
  ovn::SimpleStringWide buttons[3];
  dialogButtons_ = 2;
  dialogMessageId_ = 0;
  dialogText_ = ovn::SimpleStringWide();
  switch (kind) {
    case kDialogMainHero:
      dialogMessageId_ = ovn::crc32String("SYS_MENU_2-2_dialog_mes_3");
      buttons[0] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_7");
      break;
    case kDialogItems:
      dialogText_ = topPagesTextOf(hardUnlocked_ ? "SYS_MENU_2-2_dialog_mes_5" : "SYS_MENU_2-2_dialog_mes_4");
      topPagesReplaceFirst(dialogText_, u"[installskill_num]", number);
      // The maximums in these messages are literals, so changing kMaxUsedItems or kSupportCount
      // does not change what the player reads.
      topPagesReplaceFirst(dialogText_, u"[installskill_num_max]", u"300");
      // With hardUnlocked_ the first button leads to crafting and the second to disassembly;
      // without it disassembly is the first and only choice beside the return.
      // handleDialogResult() must map the answers the same way.
      if (hardUnlocked_) {
        buttons[0] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_8");
        buttons[1] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_9");
        dialogButtons_ = 3;
      } else {
        buttons[0] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_9");
      }
      break;
    case kDialogSupports:
      dialogText_ = topPagesTextOf("SYS_MENU_2-2_dialog_mes_2");
      topPagesReplaceFirst(dialogText_, u"[support_num]", number);
      topPagesReplaceFirst(dialogText_, u"[support_num_max]", u"2");
      buttons[0] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_5");
      break;
    case kDialogOrders:
      dialogText_ = topPagesTextOf("SYS_MENU_2-2_dialog_mes_6");
      topPagesReplaceFirst(dialogText_, u"[sidemission_num]", number);
      topPagesReplaceFirst(dialogText_, u"[sidemission_num_max]", u"5");
      buttons[0] = topPagesTextOf("SYS_MENU_2-2_DIALOG_BUTTON_5");
      break;
    default:
      return;
  }
  // The message row first, then the buttons, the return last.
  if (dialogMessageId_ != 0) {
    setDialogMessageId(dialogMessageId_, 0);
  } else {
    openDialogMessage(topPagesChars(dialogText_), 0);
  }
  if (dialogButtons_ == 3) {
    setDialogButtons3(topPagesChars(buttons[0]), topPagesChars(buttons[1]), topPagesChars(back), 0);
  } else {
    setDialogButtons(topPagesChars(buttons[0]), topPagesChars(back), 0);
  }
  openDialog(true, 0, false, 0, true);
}

// Polled while the flow is kFlowDialog, and does nothing until the dialogs have closed. Answer 0
// is the return for each kind; the buttons before it count from 1.
void BasecampBriefingTop::handleDialogResult() {
  if (isAnyDialogOpen()) return;
  // The flow goes idle before the answer is judged; the branch that continues the checks sets it
  // back at the end.
  flow_ = kFlowIdle;
  busy_ = false;
  BasecampTask* camp = BasecampTask::getInstance();
  const std::int32_t r = getDialogResult(0);
  const bool extra = isExtraStage();
  if (dialogKind_ == kDialogDifficulty && extra) {
    // No difficulty to choose: the stage starts.
    setState(kStateClosing);
    return;
  }
  if (r == 0) {
    resetDecision();
    if (camp) camp->setPauseBlocked(false);
    dialogKind_ = kDialogNone;
    return;
  }
  bool again = false;
  switch (dialogKind_) {
    case kDialogMainHero:
    case kDialogItems:
      if (dialogKind_ == kDialogMainHero && r == 1) {
        requestPage(kHeroSelectPage);
      } else if (dialogKind_ == kDialogItems && hardUnlocked_ && (r == 1 || r == 2)) {
        requestPage(r == 1 ? kCraftPage : kDisassemblyPage);
      } else if (dialogKind_ == kDialogItems && !hardUnlocked_ && r == 1) {
        requestPage(kDisassemblyPage);
      }
      // The stage is not starting, whether or not a page was requested, so pausing is allowed
      // again and the decision is dropped.
      if (camp) camp->setPauseBlocked(false);
      resetDecision();
      dialogKind_ = kDialogNone;
      break;
    case kDialogSupports:
    case kDialogOrders:
      if (r == 1) {
        // Accepting this question removes the side missions that do not suit the stage, before the
        // difficulty is asked.
        if (dialogKind_ == kDialogOrders && camp) camp->filterPresentByStage();
        dialogKind_ = dialogKind_ == kDialogSupports ? kDialogOrders : kDialogDifficulty;
        again = true;
      } else {
        if (camp) camp->setPauseBlocked(false);
        resetDecision();
        dialogKind_ = kDialogNone;
      }
      break;
    case kDialogDifficulty:
      // The four answers 1 to 4 stand for difficulties 0 to 3, so answer 3 gives 2. The value is
      // stored in the pause menu task, where startOpen() reads it again.
      if (r >= 1 && r <= 4) difficulty_ = r - 1;
      if (PauseMenuTask* pause = PauseMenuTask::getInstance()) pause->setStageDifficulty(difficulty_);
      if (r >= 1 && r <= 4) {
        setState(kStateClosing);
      } else {
        if (camp) camp->setPauseBlocked(false);
        resetDecision();
        dialogKind_ = kDialogNone;
      }
      break;
    case kDialogReturn:
      // Closing leaves dialogKind_ as it is, since close() needs it to recognise the return.
      // Pausing is not touched here because this question did not block it.
      if (r == 1) {
        setState(kStateClosing);
      } else {
        resetDecision();
        dialogKind_ = kDialogNone;
      }
      break;
    default:
      break;
  }
  if (again) {
    flow_ = kFlowDialog;
    runSortieChecks();
  }
}

void BasecampBriefingTop::checkBonds() {
  bondUps_.clear();
  if (kizunaLevelDB::getInstance()) {
    for (const BondEntry& bond : bonds_) {
      // A hero counts when a level the bond table knows lies above the acknowledged one. With a
      // table of 5 levels, current 7 and acknowledged 5 announce nothing.
      if (bond.acknowledged < bond.current && highestBondLevelPassed(bond.current, bond.acknowledged) > 0) {
        bondUps_.push(bond.chara);
      }
    }
  }
  // With nothing to announce, the menu is released at once; otherwise busy_ stays set until
  // execute() sees the dialog closed.
  if (bondUps_.count() == 0) {
    busy_ = false;
    flow_ = kFlowIdle;
    return;
  }
  openBondDialog();
  flow_ = kFlowBondDialog;
}

void BasecampBriefingTop::openBondDialog() {
  const std::uint32_t n = bondUps_.count();
  ovn::SimpleStringWide text;
  // One hero is named with the level reached, two or three are all named, and more are shortened
  // to the first name and the number of others: five heroes give one name and 4.
  if (n == 1) {
    text = topPagesTextOf("SYS_MENU_2-2-2_dialog_1");
    std::int32_t level = 0;
    for (const BondEntry& bond : bonds_) {
      if (bond.chara == bondUps_[0]) level = highestBondLevelPassed(bond.current, bond.acknowledged);
    }
    char16_t number[16];
    topPagesNumberText(level, number);
    replaceEvery(text, u"[char_name]", topPagesChars(shortName(bondUps_[0])));
    replaceEvery(text, u"[kizuna_lv]", number);
  } else if (n <= 3) {
    text = topPagesTextOf(n == 2 ? "SYS_MENU_2-2-2_dialog_2" : "SYS_MENU_2-2-2_dialog_3");
    const char16_t* marks[3] = {u"[char_name]", u"[char_name_2]", u"[char_name_3]"};
    // The closing bracket keeps "[char_name]" from matching inside "[char_name_2]", so the first
    // replacement leaves the later marks intact.
    for (std::uint32_t i = 0; i < n; ++i) replaceEvery(text, marks[i], topPagesChars(shortName(bondUps_[i])));
  } else {
    text = topPagesTextOf("SYS_MENU_2-2-2_dialog_4");
    char16_t number[16];
    topPagesNumberText(static_cast<std::int32_t>(n) - 1, number);
    replaceEvery(text, u"[char_name]", topPagesChars(shortName(bondUps_[0])));
    replaceEvery(text, u"[num]", number);
  }
  dialogText_ = text;
  dialogMessageId_ = 0;
  dialogButtons_ = 1;
  openDecisionDialogText(topPagesChars(text), false, 0, false, 0);
}

// The flow is advanced before the base update, and the button requests that update leaves behind
// are handled after it.
void BasecampBriefingTop::execute(float dt) {
  if (isRunning()) {
    switch (flow_) {
      case kFlowDialog:
        handleDialogResult();
        break;
      case kFlowBondCheck:
        checkBonds();
        break;
      case kFlowBondDialog:
        if (!isAnyDialogOpen()) {
          busy_ = false;
          bondsAcknowledged_ = true;
          flow_ = kFlowIdle;
        }
        break;
      case kFlowDifficulty:
        if (isExtraStage()) {
          flow_ = kFlowDialog;
        } else if (getDialogViewPhase(0) == D2aCommonFrexibleDialog::kPhaseOpen) {
          message::postMessageFloatBool({kTopPagesCategoryTutorial, kCategoryCodeTutorial, 0}, 1, false,
                                        kDifficultyTutorial, 1);
          flow_ = kFlowDialog;
        }
        break;
      default:
        break;
    }
  }
  MenuPageBase::update(dt);
  // A decided button that leads to a page: that page is the next.
  if (pendingRequestId_ != -1) {
    // requestPage() stands last so that a page is made just when the page is active and no other
    // is chosen yet. If it fails, the decision is reset and the player can choose again.
    if (nextPageId_ == MenuTaskBase::kNoPage && state_ == kStateActive && pendingRequestId_ >= 0 &&
        !requestPage(pendingRequestId_)) {
      resetDecision();
    }
    // The request is used up even when it was not acted on, so it cannot fire in a later frame.
    pendingRequestId_ = -1;
  }
  // Asked again because the update above may have ended the running state.
  if (!isRunning()) return;
  if (d2aBriefingTop_) d2aBriefingTop_->update(dt);
  if (mapShown_ && d2aBriefingTop_) {
    float anchor[2];
    // The anchor is read after the view's update, so the minimap is centred on where the view
    // stands in this frame.
    d2aBriefingTop_->getMapAnchor(anchor);
    minimap_.setCenter(anchor);
    minimap_.update(dt);
  }
}

void BasecampBriefingTop::draw(float dt) {
  if (!isActive()) return;
  menuView_.draw(dt);
  if (mapShown_) minimap_.draw(dt);
  if (d2aBriefingTop_) d2aBriefingTop_->draw();
}

}  // namespace vask
