/*
 * Runs the part shared by the home base's room pages: a menu with a talk button, the talk it
 * starts, and the rewards shown when the hero's bond level has risen. loadFromUserData copies the
 * hero's levels, costumes, item table and dress recipes into the page, the steps change those
 * copies, and saveToUserData writes them back. handleInput and checkBondLevelUp only set
 * rewardStep_; execute then advances it through runRewardStep, at most one step a call, so that
 * waits for dialogs, voices and loading never block. inputLocked_ keeps the menu still while a
 * talk or a reward sequence runs. Rewards cover the levels above shownLevel_ up to bondLevel_, and
 * shownLevel_ moves up afterwards so that they are not given twice.
 */
#include "game/basecamp/pages/basecamp_room_page_base.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/flow/menu_background.h"
#include "game/flow/scroll_background.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kRoomPageBaseCategorySystem = 1;
constexpr std::int32_t kRoomPageBaseCategoryUnlock = 2048;
constexpr std::int32_t kRoomPageBaseSoundRefused = 8;

// Sends a message of category 1 with the ids in the order given. The bool is added only when
// withFlag is set, so a message without a flag differs from one whose flag is false.
void post(std::int32_t code, std::initializer_list<std::int32_t> ids, bool flag = false, bool withFlag = false) {
  message::appendData data;
  for (std::int32_t id : ids) data.intsB.push(id);
  if (withFlag) data.pushBool(flag);
  message::sendMessage({kRoomPageBaseCategorySystem, code, 0}, 1, false, data);
}

// The longest value, -2147483648, takes 11 characters and the terminator, so 16 are enough. Digits
// and the minus sign are ASCII, so widening them char by char gives valid UTF-16.
std::u16string decimal(std::int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

InstallSkillGainList emptyGains() { return InstallSkillGainList(); }

}  // namespace

// The result dialog is made at once, with no gains, because isLoaded asks it for readiness without
// a null check.
BasecampRoomPageBase::BasecampRoomPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId,
                                           std::int32_t talkKind, std::int32_t roomValue)
    : BasecampPageBase(parent, name, pageId), talk_(talkKind), roomValue_(roomValue) {
  resetResultDialog(emptyGains());
}

BasecampRoomPageBase::~BasecampRoomPageBase() { delete resultDialog_; }

// The page owns the dialog, and the old one is destroyed here, so no pointer to it or to its icons
// may be kept across this call. The new one has to report isReady before it is opened;
// kStepResultOpening waits for that.
void BasecampRoomPageBase::resetResultDialog(const InstallSkillGainList& gains) {
  delete resultDialog_;
  resultDialog_ = new InstallSkillDialog(gains, true, kIconStart);
}

// Turns a button's target into something requestPage can take: the leave value passes unchanged, a
// page id must lie in 0 to kPageIdLimit - 1, and anything else becomes -1, which requestPage
// refuses.
std::int32_t BasecampRoomPageBase::targetPage(std::int32_t target) {
  if (target == MenuTaskBase::kLeaveLevel) return target;
  return target >= 0 && target < MenuTaskBase::kPageIdLimit ? target : -1;
}

// By default no button leads to a page: the -1 goes through targetPage to requestPage, which
// refuses it, and execute gives the menu back to the player.
std::int32_t BasecampRoomPageBase::buttonPage(std::int32_t) const { return -1; }

// An index out of range gives entry 0, so the returned reference always points into the page's own
// table.
const MenuRecipeEntry& BasecampRoomPageBase::dressRecipe(std::int32_t index) const {
  return dressRecipes_[index >= 0 && index < MenuUserData::kRecipeCount ? index : 0];
}

// Moves on by at most one step a call, so it has to be called repeatedly until it returns true.
// The order matters: the buttons are created only once the result dialog and the menu have loaded,
// and onLoadFinished runs once, just before the first true.
bool BasecampRoomPageBase::isLoaded() {
  switch (loadStep_) {
    case 0:
      if (!MenuPageBase::isLoaded()) return false;
      loadStep_ = 1;
      return false;
    case 1:
      if (!resultDialog_->isReady() || !menuView_.updateLoading()) return false;
      menuView_.createButtons();
      menuView_.refreshButtons();
      loadStep_ = 2;
      return false;
    case 2:
      // The hero's picture loads only while the page runs (it is asked for
      // as the page starts opening): loading waits for the menu alone.
      if (menuView_.isBusy() && !menuView_.isPictureLoading()) return false;
      loadStep_ = 3;
      return false;
    case 3:
      onLoadFinished();
      loadStep_ = 4;
      return true;
    default:
      return true;
  }
}

void BasecampRoomPageBase::startOpen() {
  BasecampPageBase::startOpen();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kMenuPicture);
  menuView_.setMenuCursor(getTalkHero());
}

// The buttons are set up and refreshed before the menu comes in, so that it appears with its
// current contents. Clearing voicePlaying_ keeps execute from reporting the end of a voice that
// belongs to an earlier opening.
void BasecampRoomPageBase::open() {
  BasecampPageBase::open();
  setCommonMenuHero(getTalkHero());
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->show(kBackgroundDepth, kBackgroundLayer);
  setupButtons();
  menuView_.refreshButtons();
  menuView_.showIn();
  menuView_.resetButtons();
  setRoomBadge(getTalkButton(), getTalkHero());
  voicePlaying_ = false;
}

// The talk button works in two stages. While its decision is pending the input is locked, so no
// other button or key can interfere; once the decision is ready the talk starts. The second check
// stands outside the lock test because by then the lock is already set.
void BasecampRoomPageBase::handleInput() {
  if (!inputLocked_) {
    MenuPageBase::handleInput();
    // The base's input may just have chosen a next page; the menu is then left alone, so that no
    // button can be decided on top of it.
    if (!isBusy() && nextPageId_ == MenuTaskBase::kNoPage) {
      menuView_.update();
      if (menuView_.decidedIndex() == getTalkButton() && menuView_.isDecisionPending()) inputLocked_ = true;
    }
  }
  if (menuView_.decidedIndex() == getTalkButton() && rewardStep_ == kStepIdle && menuView_.isDecisionReady()) {
    // The talk takes the decision: the menu goes out and no page is asked
    // for.
    menuView_.resetDecision();
    menuView_.setDecided(false);
    // Dropping the request keeps execute from treating the talk button as one that leads to a
    // page.
    pendingRequestId_ = -1;
    inputLocked_ = true;
    menuView_.showOut();
    rewardStep_ = kStepTalkStart;
  }
}

void BasecampRoomPageBase::execute(float dt) {
  MenuPageBase::update(dt);
  if (isRunning()) {
    if (resultDialog_) {
      resultDialog_->update(dt);
      resultDialog_->icons().update(dt);
    }
    // The voice is started in runRewardStep, further down, so its first check comes on the next
    // call. Without a sound stream the voice counts as ended, so listeners still get the end
    // message.
    if (voicePlaying_) {
      const SoundStream* stream = SoundStream::getInstance();
      if (!stream || !stream->isVoiceLinePlaying()) {
        voicePlaying_ = false;
        post(kCodeVoiceEnd, {});
      }
    }
    runRewardStep(dt);
  }
  // A decided button that leads to a page: that page is the next. The
  // talk button's decision is the talk's (handleInput takes it).
  if (pendingRequestId_ != -1) {
    const std::int32_t index = menuView_.getCursor();
    // requestPage stands last because it acts: it may create the page, play the refusal sound and
    // set the next page. When it refuses, the decision is undone so that the menu can be used
    // again.
    if (index != getTalkButton() && nextPageId_ == MenuTaskBase::kNoPage && state_ == kStateActive && !inputLocked_ &&
        !requestPage(targetPage(buttonPage(index)))) {
      menuView_.resetDecision();
      menuView_.setDecided(false);
      menuView_.resetButtons();
    }
    // The request is dropped even when the conditions above did not hold, so a press made while
    // the page was locked or inactive does not take effect later.
    pendingRequestId_ = -1;
  }
}

// Returns true only when the next page has been set. -1 is refused without a sound, a page the
// menu task cannot create is refused with one, and other negative values such as the leave value
// skip the creation.
bool BasecampRoomPageBase::requestPage(std::int32_t pageId) {
  if (pageId == -1) return false;
  // The menus switch only to a page they hold: one they cannot make keeps
  // the player here.
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (pageId >= 0 && menu && !menu->createPage(pageId)) {
    playUiSound(kRoomPageBaseSoundRefused);
    return false;
  }
  setNextPageId(pageId);
  return true;
}

void BasecampRoomPageBase::draw(float dt) {
  if (!isRunning() || state_ == kStateClosed) return;
  menuView_.draw(dt);
  if (resultDialog_) {
    resultDialog_->draw();
    resultDialog_->icons().draw();
  }
}

// The page works on copies, so what the talk and the reward steps change reaches the record only
// through saveToUserData.
void BasecampRoomPageBase::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  const MenuHeroRecord& hero = data.menuData.findHero(getTalkHero());
  bondLevel_ = hero.bondLevel;
  shownLevel_ = hero.roomShownLevel;
  costumes_.clear();
  for (const MenuHeroRecord::Costume& costume : hero.costumes) costumes_.push({costume.id, costume.state});
  statusFlag_ = hero.unlocked.isUnlocked();
  secondFlag_ = data.flag3;
  itemSlots_ = data.menuData.itemSlots;
  std::copy(std::begin(data.menuData.dressRecipes), std::end(data.menuData.dressRecipes), std::begin(dressRecipes_));
  talk_.loadHeardFlags(data, getTalkHero());
}

// The bond level and the two flags are only read by the page and are not written back. The item
// table, the costumes and the recipes are replaced whole, so a change made to them in the record
// since loadFromUserData is lost here.
void BasecampRoomPageBase::saveToUserData(BasecampData& data) {
  talk_.saveHeardFlags(data.menuData, getTalkHero());
  MenuHeroRecord& hero = data.menuData.findHero(getTalkHero());
  hero.roomShownLevel = shownLevel_;
  hero.costumes.clear();
  for (const MenuUserData::StateEntry& costume : costumes_) hero.costumes.push({costume.id, costume.state});
  data.menuData.itemSlots = itemSlots_;
  std::copy(std::begin(dressRecipes_), std::end(dressRecipes_), std::begin(data.menuData.dressRecipes));
}

// With shownLevel_ 3 and bondLevel_ 5 the sequence starts at the costume step and covers levels 4
// and 5; with both at 5 the page goes idle. Outside the active state nothing changes.
void BasecampRoomPageBase::checkBondLevelUp() {
  if (state_ != kStateActive) return;
  if (shownLevel_ < bondLevel_) {
    inputLocked_ = true;
    rewardStep_ = kStepCostume;
    return;
  }
  rewardStep_ = kStepIdle;
}

void BasecampRoomPageBase::postTalkVoiceEnd() {
  if (voicePlaying_) post(kCodeVoiceEnd, {});
}

void BasecampRoomPageBase::showBand(bool shown) {
  D2aScrollBackground* band = D2aScrollBackground::getInstance();
  if (!band) return;
  if (shown) {
    band->setKind(getMenuPageBackgroundKind(pageId_), getMenuPageBackgroundDepth(pageId_), getMenuPageLayer(pageId_));
  } else {
    band->hide(false);
  }
}

// Two chains share this switch. The talk goes from start through playing to its end and back to
// idle; the rewards go from costume to dress to install skills, then the result dialog and the
// end. A reward step returns true when it opened a dialog, and the matching "After" step waits
// until that dialog is closed; false goes straight on to the next reward.
void BasecampRoomPageBase::runRewardStep(float) {
  switch (rewardStep_) {
    case kStepTalkStart:
      // The talk waits until the menu has gone out, and the help bar and the band are removed
      // before it starts; stepTalkEnd brings all three back.
      if (!menuView_.isOutDone()) return;
      if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
      showBand(false);
      talk_.start(getTalkHero(), bondLevel_);
      rewardStep_ = kStepTalkPlaying;
      return;
    case kStepTalkPlaying:
      if (RoomTalk::isTalkPlaying()) return;
      stepTalkEnd();
      rewardStep_ = kStepTalkEnd;
      return;
    case kStepTalkEnd:
      // The input is released one call after the menu was brought back, not in the same call.
      inputLocked_ = false;
      rewardStep_ = kStepIdle;
      return;
    case kStepCostume:
      rewardStep_ = stepCostume() ? kStepAfterCostume : kStepDress;
      return;
    case kStepDress:
      rewardStep_ = stepDress() ? kStepAfterDress : kStepInstallSkill;
      return;
    case kStepInstallSkill:
      rewardStep_ = stepInstallSkills() ? kStepAfterInstallSkill : kStepEnd;
      return;
    case kStepAfterCostume:
      if (!isAnyDialogOpen()) rewardStep_ = kStepDress;
      return;
    case kStepAfterDress:
      if (!isAnyDialogOpen()) rewardStep_ = kStepInstallSkill;
      return;
    case kStepAfterInstallSkill:
      if (isAnyDialogOpen()) return;
      rewardStep_ = kStepResultOpening;
      return;
    case kStepResultOpening:
      // The dialog made with the rewards loads its icons first.
      if (!resultDialog_->isReady()) return;
      resultDialog_->prepareWithTitle(kResultTitle);
      resultDialog_->open();
      resultDialog_->revealIndex = 0;
      resultDialog_->revealing = 1;
      resultLine_ = 0;
      if (SoundManager* sounds = SoundManager::getInstance()) {
        sounds->playHeroVoice(kRewardVoiceKind, getTalkHero(), -1, nullptr);
        voicePlaying_ = true;
        post(kCodeVoiceStart, {});
      }
      rewardStep_ = kStepResult;
      return;
    case kStepResult:
    case kStepResultPaging:
      if (isMenuKeyTriggered(kMenuKeyDecide)) resultDialog_->decidePressed = true;
      if (resultDialog_->revealing != 0) {
        // The page is read before the step because revealStep may turn it. resultLine_ counts
        // these turns: a reveal that runs from page 0 to page 2 leaves it at 2.
        const std::int32_t page = resultDialog_->page();
        if (!resultDialog_->revealStep()) resultDialog_->revealing = 0;
        if (resultDialog_->page() != page) ++resultLine_;
      }
      if (resultDialog_->isClosed()) {
        resultLine_ = 0;
        rewardStep_ = kStepEnd;
      }
      return;
    case kStepEnd:
      if (isAnyDialogOpen()) return;
      endSequence();
      return;
    default:
      return;
  }
}

void BasecampRoomPageBase::stepTalkEnd() {
  if (talk_.hasNewLine()) {
    message::appendData notice;
    notice.pushId(ovn::crc32String(kTextTalkUnlock));
    notice.floats.push(0.0f);
    message::sendMessage({kRoomPageBaseCategoryUnlock, kCodeUnlockNotice, 0}, 1, false, notice);
    if (talk_.resultKind() == RoomTalk::kResultRank) {
      post(kCodeTalkResultRank, {talk_.resultHero(), talk_.resultLine()});
    } else if (talk_.resultKind() == RoomTalk::kResultIndexed) {
      post(kCodeTalkResultIndexed, {talk_.resultHero(), talk_.resultLine(), talk_.resultSet()});
    }
  }
  menuView_.showIn();
  menuView_.resetButtons();
  showHelpBar();
  menuView_.showEntryInfo(menuView_.getCursor());
  showBand(true);
  if (BasecampTask* camp = BasecampTask::getInstance()) {
    // Saving comes before the badge, so that the talk just heard is already marked in the camp's
    // record when the badge for unheard talks is set.
    saveToUserData(camp->getBasecampData());
    setRoomBadge(getTalkButton(), getTalkHero());
  }
}

void BasecampRoomPageBase::heroName(ovn::SimpleStringWide& out) const {
  out.assign(nullptr, 0);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getCharaNameShort(getTalkHero(), out);
  }
}

// The result is built in a separate string, so the text is never read and written at once. An
// empty value removes the key from the text, and an empty text stays empty.
void BasecampRoomPageBase::replaceText(ovn::SimpleStringWide& text, const char16_t* key,
                                       const ovn::SimpleStringWide& value) const {
  if (text.empty()) return;
  ovn::SimpleStringWide out;
  ovn::replaceTextAll(text, key, value.empty() ? u"" : value.c_str(), out);
  text = out;
}

void BasecampRoomPageBase::replaceNumber(ovn::SimpleStringWide& text, const char16_t* key, std::int32_t value) const {
  replaceText(text, key, ovn::SimpleStringWide(decimal(value).c_str()));
}

void BasecampRoomPageBase::openRewardDialog(const ovn::SimpleStringWide& text) {
  dialogText_ = text;
  openDecisionDialogText(text.empty() ? u"" : text.c_str(), false, 0, false, 0);
}

// Applies when the first flagged bond level lies above shownLevel_ and not above bondLevel_. With
// that level at 5, going from 3 to 6 shows the dialog, while going from 5 to 6 does not, as it was
// shown before.
bool BasecampRoomPageBase::stepCostume() {
  const kizunaLevelDB* bonds = kizunaLevelDB::getInstance();
  const CostumeManager* costumesDb = CostumeManager::getInstance();
  if (!bonds || !costumesDb) return false;
  const std::int32_t level = bonds->firstFlaggedLevel();
  if (level < 0 || shownLevel_ >= level || level > bondLevel_) return false;
  ovn::SimpleStringWide text;
  getText(kTextCostume, text);
  ovn::SimpleStringWide name;
  heroName(name);
  replaceText(text, u"[char_name]", name);
  replaceNumber(text, u"[kizuna_lv]", level);
  ovn::SimpleVector<std::uint32_t> unlocked;
  costumesDb->listCostumesByUnlock(getTalkHero(), CostumeManager::kUnlockKizuna, unlocked);
  bool named = false;
  // All costumes in the list are announced and unlocked in the page's copy, but the text has room
  // for one name, so the first one fills it.
  for (const std::uint32_t costume : unlocked) {
    if (!named) {
      ovn::SimpleStringWide costumeName;
      if (const char* key = costumesDb->getCostumeName(costume)) getText(key, costumeName);
      replaceText(text, u"[item_name]", costumeName);
      named = true;
    }
    post(kCodeCostumeUnlock, {getTalkHero(), static_cast<std::int32_t>(costume)});
    unlockIdInList(static_cast<std::int32_t>(costume), costumes_);
  }
  openRewardDialog(text);
  return true;
}

// Takes the dresses whose level lies above shownLevel_ and up to bondLevel_: from 3 to 5, those of
// levels 4 and 5. Returns true only if at least one recipe was newly unlocked, since the dialog is
// about those.
bool BasecampRoomPageBase::stepDress() {
  const ItemData* items = ItemData::getInstance();
  if (!items) return false;
  ovn::SimpleVector<std::int32_t> indices;
  ovn::SimpleVector<std::int32_t> levels;
  items->collectDressesForHero(getTalkHero(), indices, levels);
  ovn::SimpleVector<std::int32_t> unlockedDresses;
  ovn::SimpleVector<std::int32_t> unlockedLevels;
  for (std::uint32_t i = 0; i < indices.count() && i < levels.count(); ++i) {
    const std::int32_t level = levels[i];
    if (level <= shownLevel_ || level > bondLevel_) continue;
    const std::int32_t dressId = items->getDressIdAt(indices[i]);
    // Posted before the recipe is checked, so a dress whose recipe is already unlocked, or has no
    // entry in the table, is still announced by message but is left out of the dialog.
    post(kCodeDressUnlock, {dressId}, true, true);
    const std::int32_t entry = itemFlagIndex(indices[i], true);
    if (entry < 0 || entry >= MenuUserData::kRecipeCount || dressRecipes_[entry].state.isUnlocked()) continue;
    dressRecipes_[entry].state.unlock();
    unlockedDresses.push(dressId);
    unlockedLevels.push(level);
  }
  if (unlockedDresses.count() == 0) return false;
  auto dressName = [&](std::int32_t id) {
    ovn::SimpleStringWide name;
    if (const DressRecord* dress = items->findDress(id)) getTextById(dress->nameTextId, name);
    return name;
  };
  ovn::SimpleStringWide text;
  ovn::SimpleStringWide name;
  heroName(name);
  if (unlockedDresses.count() == 1) {
    getText(kTextDress, text);
    replaceText(text, u"[char_name]", name);
    replaceNumber(text, u"[kizuna_lv]", unlockedLevels[0]);
    replaceText(text, u"[item_name]", dressName(unlockedDresses[0]));
  } else {
    getText(kTextDresses, text);
    replaceText(text, u"[char_name]", name);
    replaceText(text, u"[item_name]", dressName(unlockedDresses[0]));
    for (std::uint32_t i = 1; i < unlockedDresses.count(); ++i) {
      replaceNumber(text, u"[kizuna_lv]", unlockedLevels[i]);
      replaceText(text, u"[item_name_2]", dressName(unlockedDresses[i]));
    }
  }
  openRewardDialog(text);
  return true;
}

bool BasecampRoomPageBase::stepInstallSkills() {
  const kizunaLevelDB* bonds = kizunaLevelDB::getInstance();
  if (!bonds || !ItemData::getInstance()) return false;
  InstallSkillGainList gains;
  // The table as it was before any reward, kept in the gains beside what was added; it has to be
  // taken before the loop changes itemSlots_.
  gains.before = itemSlots_;
  std::int32_t lastRewarding = 0;
  blockedLevel_ = 0;
  // Level by level, each whole or not at all: a copy takes at most one
  // entry of the table.
  for (std::int32_t level = shownLevel_ + 1; level <= bondLevel_ && level <= kizunaLevelDB::kMaxLevel; ++level) {
    ovn::SimpleVector<KizunaReward> rewards;
    bonds->collectRewards(getTalkHero(), level - 1, level, nullptr, rewards);
    if (rewards.count() == 0) continue;
    std::int32_t free = 0;
    for (const ItemSlotTable::Entry& entry : itemSlots_.entries) free += entry.id == 0 ? 1 : 0;
    // An entry with id 0 is free. With 3 rewards and 2 free entries nothing of the level is added
    // and the loop stops, so later levels are not given ahead of it.
    if (free < static_cast<std::int32_t>(rewards.count())) {
      blockedLevel_ = level;
      if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
        errors->addFormat("[BasecampRoomPageBase]item table full: bond level %d rewards of hero %d kept", level,
                          getTalkHero());
      }
      break;
    }
    ovn::SimpleVector<ItemSlotTable::Pair> pairs;
    for (const KizunaReward& reward : rewards) pairs.push({reward.value, reward.extra});
    itemSlots_.addItems(pairs);
    for (const ItemSlotTable::Pair& pair : pairs) gains.pairs.push(pair);
    lastRewarding = level;
  }
  // With nothing gained, shownLevel_ is left for endSequence to move.
  if (gains.pairs.count() == 0) return false;
  // Only the list for the dialog is sorted, as the items are already in the table. Being stable,
  // the sort keeps copies of the same id in the order of their levels.
  std::stable_sort(gains.pairs.begin(), gains.pairs.end(),
                   [](const ItemSlotTable::Pair& a, const ItemSlotTable::Pair& b) { return a.id < b.id; });
  resetResultDialog(gains);
  // A blocked level counts as not reached: with shownLevel_ 2, bondLevel_ 5 and level 4 blocked,
  // this gives 3, so the next check starts again at level 4. It is moved here, together with the
  // item table, so that a save before the sequence ends cannot keep the items without the level
  // and give them again.
  const std::int32_t reached = blockedLevel_ > 0 ? blockedLevel_ - 1 : bondLevel_;
  if (reached > shownLevel_) shownLevel_ = reached;
  ovn::SimpleStringWide text;
  getText(kTextInstallSkills, text);
  ovn::SimpleStringWide name;
  heroName(name);
  replaceText(text, u"[char_name]", name);
  // The last level that gave something, not the bond level: if levels 3 and 4 gave rewards and 5
  // had none, the text says 4.
  replaceNumber(text, u"[kizuna_lv]", lastRewarding);
  openRewardDialog(text);
  return true;
}

// Catches up shownLevel_ when the skill step gained nothing, and never lowers it. The input is
// released before onSequenceEnd, so that hook may lock it again, but a rewardStep_ set there is
// overwritten with idle.
void BasecampRoomPageBase::endSequence() {
  inputLocked_ = false;
  const std::int32_t reached = blockedLevel_ > 0 ? blockedLevel_ - 1 : bondLevel_;
  if (reached > shownLevel_) shownLevel_ = reached;
  onSequenceEnd();
  rewardStep_ = kStepIdle;
}

}  // namespace vask
