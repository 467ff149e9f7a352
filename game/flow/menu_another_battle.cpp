/*
 * Turns rows of the stage-select table into a list menu, keeps a detail view and a map in step
 * with the cursor, and hands the chosen stage to the main-menu sequence. A list position counts
 * only the rows that pass isListed, so buildList, listedCount and listedRecordAt must share that
 * filter. Unlock states and ranks come from entries_, which restoreState has to fill before open
 * builds the list, or the stages show as locked. A decision sets two flags in handleInput; execute
 * waits for the press animation and starts closing, and close passes the stage on.
 */
#include "game/flow/menu_another_battle.h"

#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_data.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/flow/flow_services.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_3d_background.h"
#include "game/menu/gallery/d2a_another_battle_menu.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

MenuAnotherBattle* menuAnotherBattleInstance = nullptr;

constexpr std::int32_t kTutorial = 70;
constexpr std::int32_t kCategoryTutorial = 32;
constexpr std::int32_t kCodeTutorialRequest = 100013;
constexpr std::int32_t kTutorialFrames = 5;
constexpr std::int32_t kTutorialWaitLimit = 10;
constexpr std::uint32_t kSpecialStage = ovn::crc32Constant("st118");
constexpr std::int32_t kSpecialHero = 30;
constexpr std::int32_t kHeroSlotFirst = 20;
constexpr std::int32_t kHeroSlotLast = 29;
constexpr std::uint32_t kMaxCharaRecords = 32;
constexpr std::int32_t kLevelDifficulty = 1;
constexpr std::int32_t kItemIcon = 8;

const StageRecord* stageRecordOf(std::uint32_t stageId) {
  const StageList* stages = StageList::getInstance();
  return stages ? stages->findById(stageId) : nullptr;
}

// A story stage, or one the stage list lacks, is not listed.
bool isListed(const StageSelectRecord* row) {
  const StageRecord* stage = row ? stageRecordOf(row->key.nameId) : nullptr;
  return stage && stage->hasNoIndex();
}

// Goes from the stage id to the stage record, and by its battle set name to the stage data. Null
// when a link is missing; buildList then shows the row as unknown and disabled.
const StageData* stageDataOf(std::uint32_t stageId) {
  const StageRecord* stage = stageRecordOf(stageId);
  const Set* sets = Set::getInstance();
  return stage && sets ? sets->findStageData(stage->battleSetName) : nullptr;
}

// Key id 0 and a missing text database both give an empty string.
ovn::SimpleStringWide menuAnotherBattleTextOf(std::uint32_t keyId) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance(); db && keyId != 0) {
    db->getString(keyId, out, false);
  }
  return out;
}

ovn::SimpleStringWide menuAnotherBattleTextOf(const char* key) {
  return menuAnotherBattleTextOf(ovn::crc32String(key));
}

// The pointer leads into text, so the string must outlive its use. A temporary passed in lasts
// until the end of the full expression, which is enough for a direct call argument.
const char16_t* menuAnotherBattleChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// Widens byte by byte, which suits plain ASCII such as the tag text. At most 63 characters are
// copied, and the zeroed buffer ends the string. The cast through unsigned char keeps bytes above
// 127 from being sign-extended.
ovn::SimpleStringWide wideOf(const char* text) {
  ovn::SimpleStringWide out;
  char16_t wide[64] = {};
  for (std::size_t i = 0; text[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  }
  out.assignCStr(wide);
  return out;
}

}  // namespace

MenuAnotherBattle* MenuAnotherBattle::createInstance(ovn::TaskBase* parent) {
  if (!menuAnotherBattleInstance && parent)
    menuAnotherBattleInstance = new ("MenuAnotherBattle::instance__") MenuAnotherBattle(parent);
  return menuAnotherBattleInstance;
}

MenuAnotherBattle* MenuAnotherBattle::getInstance() { return menuAnotherBattleInstance; }

namespace {
// A function because list_ is built in the constructor's initialiser list and needs its changed
// parameters there.
FlexibleListMenuParams menuAnotherBattleListParams() {
  FlexibleListMenuParams params;
  params.showTabKeyHelp = 0;
  return params;
}
}  // namespace

MenuAnotherBattle::MenuAnotherBattle(ovn::TaskBase* parent)
    : MenuPageBase(parent, "MenuAnotherBattle", 0), list_(menuAnotherBattleListParams()) {
  // Locked and without a rank: findEntry returns this entry for a stage it does not know, so such
  // a stage shows as locked.
  defaultEntry_.unlockState = 0;
  defaultEntry_.bestRank = -1;
  // Without a factory minimap_ stays null, so its uses are guarded by a null test.
  if (const auto make = flowServices().makeAnotherBattleMap) minimap_ = make();
  view_ = D2aAnotherBattleMenu::createInstance(this);
  pageId_ = kPageId;
  clearMarkTexture_ =
      ovn::memory::createTagged<ovn::Texture>("MenuAnotherBattle::clearMarkTexture_", ovn::memory::getHeap(0));
  if (clearMarkTexture_) hudUtility::loadTexture(kClearMarkTexture, *clearMarkTexture_);
}

MenuAnotherBattle::~MenuAnotherBattle() {
  // The tag draws the texture: it goes first.
  if (tagAdded_ && ovn::TextTagHelper::instance()) ovn::TextTagHelper::removeTag(kClearTagName);
  // The page owns the texture and the map and frees both here.
  ovn::memory::destroyTagged(clearMarkTexture_);
  delete minimap_;
  if (menuAnotherBattleInstance == this) menuAnotherBattleInstance = nullptr;
}

// The left half of the clear-mark picture, 52 x 52, a little left of and
// above the pen, as tall as the line.
void MenuAnotherBattle::initTag() {
  if (!ovn::TextTagHelper::instance() || !clearMarkTexture_) return;
  ovn::TextTagTexture::Placement placement;
  placement.size[0] = placement.size[1] = 52.0f;
  placement.offset[0] = -26.0f;
  placement.offset[1] = -11.0f;
  placement.rect[2] = 0.5f;
  placement.useLineHeight = true;
  // Remembers whether the tag was really registered, so that the destructor removes only a tag
  // this page added.
  tagAdded_ = ovn::TextTagHelper::addTag(ovn::makeTextTag<ovn::TextTagTexture>(
                  "MenuAnotherBattle::initTag()", kClearTagName, clearMarkTexture_, placement))
                  ? 1
                  : 0;
}

void MenuAnotherBattle::restoreState(const MenuUserDataCache& data) {
  entries_ = data.anotherBattle;
  savedCursor_ = data.anotherBattleCursor;
}

// Takes the cursor through getCursor, so a move made since the page opened is saved too.
void MenuAnotherBattle::saveState(MenuUserDataCache& data) const {
  data.anotherBattle = entries_;
  data.anotherBattleCursor = getCursor();
}

// The list reports a negative id when it has no current row; the remembered cursor stands in then.
std::int32_t MenuAnotherBattle::getCursor() const {
  const std::int32_t id = list_.getCurrentId();
  return id >= 0 ? id : savedCursor_;
}

// The reference points into entries_ or to defaultEntry_, so it must not be kept across a
// restoreState. Id 0 means no stage and skips the search.
const AnotherBattleEntry& MenuAnotherBattle::findEntry(std::uint32_t stageId) const {
  if (stageId == 0) return defaultEntry_;
  for (const AnotherBattleEntry& entry : entries_) {
    if (entry.id == stageId) return entry;
  }
  return defaultEntry_;
}

// Walks the table and counts only listed rows. With the rows story, A, story, B, position 1 passes
// over index 0, counts A as 0, passes over index 2 and returns B with index 3.
const StageSelectRecord& MenuAnotherBattle::listedRecordAt(std::int32_t position, std::int32_t* index) const {
  // Set first, so that each path without a match leaves -1.
  if (index) *index = -1;
  const StageSelect* table = StageSelect::getInstance();
  if (!table || position < 0) return emptyStageSelectRecord_;
  std::int32_t listed = 0;
  for (std::uint32_t i = 0; i < table->count(); ++i) {
    const StageSelectRecord* row = table->recordAt(i);
    if (!isListed(row)) continue;
    if (listed++ == position) {
      if (index) *index = static_cast<std::int32_t>(i);
      return *row;
    }
  }
  return emptyStageSelectRecord_;
}

std::int32_t MenuAnotherBattle::listedCount() const {
  const StageSelect* table = StageSelect::getInstance();
  std::int32_t listed = 0;
  for (std::uint32_t i = 0; table && i < table->count(); ++i) listed += isListed(table->recordAt(i)) ? 1 : 0;
  return listed;
}

// Rows are pushed in table order, so list row n is the record that listedRecordAt(n) finds.
void MenuAnotherBattle::buildList() {
  listItems_.clear();
  const StageSelect* table = StageSelect::getInstance();
  if (!table) return;
  for (std::uint32_t i = 0; i < table->count(); ++i) {
    const StageSelectRecord* row = table->recordAt(i);
    if (!isListed(row)) continue;
    const std::uint32_t id = row->key.nameId;
    const AnotherBattleEntry& entry = findEntry(id);
    FlexibleListItemData item;
    item.icon = kItemIcon;
    item.reserved = -1;
    // A listed stage without stage data stays unknown and disabled, even if its entry is unlocked.
    if (stageDataOf(id)) {
      const bool unlocked = entry.unlockState != 0;
      item.text = unlocked ? menuAnotherBattleTextOf(row->nameText.nameId) : menuAnotherBattleTextOf(kUnknownText);
      // A rank of -1 means not cleared. For a cleared stage the tag must come first in the string,
      // since the mark is drawn where the tag stands.
      if (entry.bestRank != -1) {
        ovn::SimpleStringWide tagged = wideOf(kClearTag);
        tagged.appendCStr(menuAnotherBattleChars(item.text));
        item.text = tagged;
      }
      // Unlock state 0 is locked, 1 unlocked and still new, 2 unlocked and seen; startClose moves
      // 1 to 2.
      item.isNew = entry.unlockState == 1 ? 1 : 0;
      item.isEnabled = unlocked ? 1 : 0;
    } else {
      item.text = menuAnotherBattleTextOf(kUnknownText);
      item.isNew = 0;
      item.isEnabled = 0;
    }
    listItems_.push(item);
  }
}

// A cursor without a record gives the empty record, which ends at the default entry and so counts
// as locked.
bool MenuAnotherBattle::isCurrentUnlocked() const {
  const StageSelectRecord& row = listedRecordAt(getCursor());
  return findEntry(row.key.nameId).unlockState != 0;
}

// Refreshes the whole detail side for the row under the cursor; open calls it once and handleInput
// after each move.
void MenuAnotherBattle::showCurrentEntry() {
  if (!view_ || !ovn::TextDatabaseSystem::instance()) return;
  const StageSelectRecord& row = listedRecordAt(getCursor());
  const std::uint32_t id = row.key.nameId;
  const StageData* data = id != 0 ? stageDataOf(id) : nullptr;
  // Reached when the cursor has no record or the stage no data. Each field is overwritten, because
  // the view would otherwise keep what the previous row showed.
  if (!data) {
    const ovn::SimpleStringWide unknown = menuAnotherBattleTextOf(kUnknownText);
    AnotherBattleStageCard card;
    card.title = menuAnotherBattleChars(unknown);
    view_->setStageInfo(card);
    view_->setUnlockText(menuAnotherBattleChars(unknown));
    view_->setRank(-1, 0);
    view_->setPlaceName(menuAnotherBattleChars(unknown));
    view_->showMapBackground(false);
    view_->setThumbnailDisplay(false);
    return;
  }
  const AnotherBattleEntry& entry = findEntry(id);
  const bool unlocked = entry.unlockState != 0;
  const ovn::SimpleStringWide title =
      unlocked ? menuAnotherBattleTextOf(row.nameText.nameId) : menuAnotherBattleTextOf(kUnknownText);
  AnotherBattleStageCard card;
  card.title = menuAnotherBattleChars(title);
  char16_t level[8] = {};
  if (const StageRecord* stage = stageRecordOf(id)) {
    char digits[16];
    // The level is padded to three digits, so 7 gives "007". The digits are then widened one by
    // one, at most seven of them, which leaves room for the terminator.
    std::snprintf(digits, sizeof digits, "%03d",
                  static_cast<int>(getBattleStageLevel(findBattleStageRow(kLevelDifficulty, stage->name))));
    for (std::size_t i = 0; digits[i] != '\0' && i + 1 < sizeof level / sizeof level[0]; ++i) level[i] = digits[i];
  }
  card.recordNumber = level;
  card.complete = entry.bestRank != -1 ? 1 : 0;
  card.isNew = entry.unlockState == 1 ? 1 : 0;
  // This stage shows one fixed hero instead of icons taken from its units. As with the other
  // stages, -1 takes the place of the hero while the stage is locked.
  if (id == kSpecialStage) {
    card.iconKinds[0] = unlocked ? kSpecialHero : -1;
    card.iconCount = 1;
  } else {
    for (std::uint32_t i = 0; i < data->charaCount() && i < kMaxCharaRecords; ++i) {
      const CharaData* unit = data->charaAt(i);
      // Only units whose list index is 20 to 29, both included, get an icon.
      if (!unit || unit->charaListIndex_ < kHeroSlotFirst || unit->charaListIndex_ > kHeroSlotLast) continue;
      // Writing stops when the icon array is full, but the count below goes on, so iconCount can
      // be larger than kIcons and is no bound for reading the array.
      if (card.iconCount < AnotherBattleStageCard::kIcons) card.iconKinds[card.iconCount] = unlocked ? unit->charaId_ : -1;
      ++card.iconCount;
    }
  }
  view_->setStageInfo(card);
  // An unlocked stage hides the hint and loads its map. A locked one shows the hint from the row's
  // third text and only switches the map off.
  if (unlocked) {
    view_->hideUnlock();
    if (minimap_) {
      minimap_->changeStage(data);
      minimap_->setActive(true);
    }
  } else {
    view_->setUnlockText(menuAnotherBattleChars(menuAnotherBattleTextOf(row.thirdText.nameId)));
    if (minimap_) minimap_->setActive(false);
  }
  view_->setRank(entry.bestRank, 0);
  ovn::SimpleStringWide place;
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance()) db->getMapName(row.backgroundIndex, place);
  view_->setPlaceName(menuAnotherBattleChars(place));
  char path[128];
  // A background text "a01" with map number 2 gives "ui_basecamp_bg_map_a01_02.dds".
  std::snprintf(path, sizeof path, "ui_basecamp_bg_map_%s_%02d.dds", row.background.text.c_str(),
                static_cast<int>(row.mapNumber));
  view_->setMapBackground(path);
  view_->setThumbnailDisplay(true);
  view_->setThumbnail(row.background.text.c_str(), row.thumbnailNumber);
}

// Polled until everything has loaded. ready_ is set first and cleared again by each load still
// running, and the texture is polled even while the list is not done. The setup below runs once,
// as later calls return at the top.
bool MenuAnotherBattle::query() {
  if (ready_) return true;
  ready_ = 1;
  if (!isLoaded() || list_.updateLoading()) ready_ = 0;
  if (clearMarkTexture_ && clearMarkTexture_->updateWhenLoaded()) ready_ = 0;
  if (ready_) {
    if (view_) {
      for (std::int32_t slot = 0; slot < D2aAnotherBattleMenu::kRankSlots; ++slot) view_->setRank(-1, slot);
    }
    list_.setCaptionTextId("SYS_MENU_4-1_list_title");
    list_.setRootPos(-5000.0f, 4);
    // Registered only now, when the loading of the tag's texture is over.
    initTag();
  }
  return ready_ != 0;
}

void MenuAnotherBattle::execute(float dt) {
  if (!isRunning()) return;
  update(dt);
  list_.update(dt);
  if (minimap_) minimap_->update(dt);
  // Tested after the list's update, so it sees this frame's animation. Clearing the flag makes the
  // change to the closing state happen once.
  if (pressWaiting_ && !list_.isItemPressed(list_.getCurrentId())) {
    pressWaiting_ = 0;
    setState(kStateClosing);
  }
}

void MenuAnotherBattle::draw(float dt) {
  if (!isActive()) return;
  list_.draw();
  if (minimap_) minimap_->draw(dt);
}

void MenuAnotherBattle::startOpen() {
  MenuPageBase::startOpen();
  if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) {
    background->showBackground(0, false, true);
  }
}

// Centred on the view's anchor, loading the stage under the cursor at once,
// hidden until the page is active.
void MenuAnotherBattle::setUpMinimap() {
  if (!minimap_) return;
  float center[2] = {0.0f, 0.0f};
  if (view_) view_->getMinimapAttachPos(center[0], center[1]);
  minimap_->setCenter(center);
  const std::uint32_t id = listedRecordAt(getCursor()).key.nameId;
  minimap_->setStage(id != 0 ? stageDataOf(id) : nullptr);
  minimap_->setActive(false);
}

void MenuAnotherBattle::open() {
  // The fade is used only when coming from the back page, not when returning from elsewhere.
  fadeOnOpen_ = previousPageId_ == kBackPage;
  MenuPageBase::open();
  if (!view_) return;
  buildList();
  // A remembered cursor past the list (stages gone since) starts on the
  // last row.
  const std::int32_t count = static_cast<std::int32_t>(listItems_.count());
  // A saved cursor of 12 with 10 rows becomes 9. An empty list gives -1, which the next line
  // raises to 0.
  if (savedCursor_ >= count) savedCursor_ = count - 1;
  if (savedCursor_ < 0) savedCursor_ = 0;
  list_.setItems(listItems_, savedCursor_, true);
  list_.open();
  // Comes after setItems, so the lock test looks at the row the list really starts on.
  view_->open(!isCurrentUnlocked());
  showCurrentEntry();
  setUpMinimap();
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance())
    bar->setMessageText(menuAnotherBattleTextOf("SYS_MENU_4-1_INFO"));
  // Both flags may be left from an earlier decision; with decided_ still set, handleInput would
  // ignore all input.
  pressWaiting_ = 0;
  decided_ = 0;
}

void MenuAnotherBattle::activate() {
  MenuPageBase::activate();
  // setUpMinimap left the map hidden during the opening; it appears here, and only for an unlocked
  // stage.
  if (minimap_) minimap_->setActive(isCurrentUnlocked());
  if (isTutorialDoneInContext(kTutorial)) return;
  message::postMessageIntBool({kCategoryTutorial, kCodeTutorialRequest, 0}, 1, false, kTutorial, 1);
  tutorialWait_ = true;
  // The counter grows by 5 up to a cap of 10: from 0 it goes to 5, then 10, and stays there.
  tutorialWaitCounter_ += kTutorialFrames;
  if (tutorialWaitCounter_ > kTutorialWaitLimit) tutorialWaitCounter_ = kTutorialWaitLimit;
}

// Holds the page in its opening state until the view's own animation is over; stepWaitClose does
// the same for closing.
void MenuAnotherBattle::stepOpening(float dt) {
  if (view_ && !view_->isOpened()) return;
  MenuPageBase::stepOpening(dt);
}

void MenuAnotherBattle::stepWaitClose(float dt) {
  if (view_ && !view_->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void MenuAnotherBattle::handleInput() {
  // After a decision no input is taken, so the cursor cannot leave the chosen row while the press
  // animation and the closing run.
  if (decided_) return;
  MenuPageBase::handleInput();
  // Tested after the base class has handled its input, so the list does not react as well when
  // that made the page busy.
  if (isBusy()) return;
  list_.updateInput();
  if (list_.isMoveAction()) {
    showCurrentEntry();
    return;
  }
  if (!list_.isDecided()) return;
  const std::int32_t position = list_.getCurrentId();
  // The range test has to come before the cast below, which would turn a negative position into a
  // huge index.
  if (position < 0 || position >= static_cast<std::int32_t>(listItems_.count())) return;
  if (!listItems_[static_cast<std::uint32_t>(position)].isEnabled) return;
  // pressWaiting_ lets execute start the closing; decided_ stays set and tells close that a battle
  // follows.
  pressWaiting_ = 1;
  decided_ = 1;
}

void MenuAnotherBattle::startClose() {
  const std::int32_t current = list_.getCurrentId();
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(listItems_.count()); ++i) {
    // A row that still has its new mark was not visited and keeps state 1. The current row counts
    // as seen in any case.
    if (i != current && list_.isItemNew(i)) continue;
    const std::uint32_t id = listedRecordAt(i).key.nameId;
    for (AnotherBattleEntry& entry : entries_) {
      if (entry.id == id && entry.unlockState == 1) entry.unlockState = 2;
    }
  }
  // Read before the list is closed; close hands this value to the sequence.
  savedCursor_ = getCursor();
  fadeOnClose_ = true;
  MenuPageBase::startClose();
  if (!view_) return;
  view_->closeStart();
  if (minimap_) minimap_->setActive(false);
  list_.close();
}

void MenuAnotherBattle::close() {
  MenuPageBase::close();
  if (!view_) return;
  view_->closeEnd();
  list_.hide();
  MainMenuSequence* sequence = MainMenuSequence::getInstance();
  // Leaving by the back action ends here; only a decision sets the next stage.
  if (!decided_ || !sequence) return;
  const std::uint32_t stageId = listedRecordAt(list_.getCurrentId()).key.nameId;
  // A position that no longer maps to a stage starts no battle.
  if (stageId == 0) return;
  // Copied after startClose has updated the new marks, so the sequence gets the seen states as
  // well.
  sequence->getMenuData().anotherBattle = entries_;
  sequence->getMenuData().anotherBattleCursor = savedCursor_;
  sequence->setNextStageId(stageId);
  sequence->setNextCode(MainMenuSequence::kCodeAnotherBattle);
}

}  // namespace vask
