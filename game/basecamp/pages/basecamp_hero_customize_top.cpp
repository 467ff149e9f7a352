/*
 * Shows one hero's menu and runs the level-up sequence behind one of its buttons. execute()
 * advances that sequence before the base update, then turns a decided button's pending request
 * into the next page. levelUpStep_ passes from the question dialog to the effect and the skill
 * dialog, or straight back to idle when nothing was learned, and while it is not idle the menu
 * gets no input. Experience, QP and skill marks are changed in the page's own copies, which
 * loadFromUserData() fills and saveToUserData() writes back.
 */
#include "game/basecamp/pages/basecamp_hero_customize_top.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "engine/text/text_record.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

// Indexed by button. The -1 marks a button that leads to no page, and execute() likewise reads a
// pending request of -1 as none.
constexpr std::int32_t kButtonPages[BasecampHeroCustomizeTop::kButtonCount] = {23, 24, 25, -1, 15};
constexpr std::int32_t kSoundRefused = 8;
constexpr std::int32_t kDialog = 0;
// The resource panel's states.
constexpr std::int32_t kPanelIn = 0;
// The panel is sent out only from this state, so a closing dialog triggers that change once and
// not on each frame it takes to close.
constexpr std::int32_t kPanelLoop = 2;
constexpr std::int32_t kPanelOut = 3;
// Fields of an active-skill row.
constexpr std::uint32_t kHeroCustomizeTopRowId = 0;
// The grade is a single byte, while the id at offset 0 takes four.
constexpr std::uint32_t kHeroCustomizeTopRowGrade = 21;

constexpr std::uint32_t kKeyHelpOpen = ovn::crc32Constant("SYS_MENU_2-1-1_KEYHELP_1");
constexpr std::uint32_t kKeyHelpQuestion = ovn::crc32Constant("SYS_MENU_2-1-1_KEYHELP_2");
// Indexed by dialogMode_, so the order has to follow the mode values and not the numbers in the
// text names.
constexpr const char* kMessages[] = {"", "SYS_MENU_2-1-1_dialog_1", "SYS_MENU_2-1-1_dialog_3", "SYS_MENU_2-1-1_dialog_2"};
constexpr const char* kLevelUpButtonText = "SYS_MENU_2-1-1_DIALOG_BUTTON_1";
constexpr const char* kReturnButtonText = "SYS_MENU_DIALOG_BUTTON_RETURN";

// The pointer belongs to text, which must stay alive and unchanged while the result is in use.
const char16_t* heroCustomizeTopChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// The first occurrence of mark replaced by value (ASCII digits and tags).
void heroCustomizeTopReplaceFirst(ovn::SimpleStringWide& text, const char16_t* mark, const char* value) {
  char16_t wide[48] = {};
  // At most 47 characters are copied, so the zeroed buffer stays terminated. A null value replaces
  // the mark with nothing. Widening byte by byte is right for ASCII only.
  for (std::uint32_t i = 0; value && value[i] && i + 1 < 48; ++i) wide[i] = static_cast<char16_t>(value[i]);
  ovn::replaceTextOnce(text, mark, wide, text);
}

std::int32_t heroCustomizeTopRowI32(const std::uint8_t* row, std::uint32_t at) {
  std::int32_t value = 0;
  // Copied bytewise because a field inside a raw row need not be aligned for a 32-bit read.
  std::memcpy(&value, row + at, sizeof(value));
  return value;
}

}  // namespace

BasecampHeroCustomizeTop::BasecampHeroCustomizeTop(ovn::TaskBase* parent)
    : BasecampPageBase(parent, "BasecampHeroCustomizeTop", kPageId) {
  // Gives the marks their full count before any record is loaded.
  seenMarks_.resize(MenuHeroRecord::kSkillMarks);
  learnedSkills_ = ActiveSkillEntryList();
  playerResource_ = ovn::memory::createTagged<ovn::D2aTask>("playerResource_", ovn::memory::getHeap(0), kResourceLayout, 1);
  d2aLevelUp_ = ovn::memory::createTagged<ovn::D2aTask>("BasecampHeroCustomizeTop::d2aLevelUp_", ovn::memory::getHeap(0),
                                                        kLevelUpLayout, 1);
  menuView_.setCountAndCursor(kButtonCount, 0);
  setupItems();
}

BasecampHeroCustomizeTop::~BasecampHeroCustomizeTop() {
  // The widgets drop their pointers before their layouts go.
  resourcePanel_ = D2aObjPlayerResource();
  levelEffect_ = D2aLevelEffect();
  ovn::memory::destroyTagged(d2aLevelUp_);
  ovn::memory::destroyTagged(playerResource_);
  d2aLevelUp_ = nullptr;
  playerResource_ = nullptr;
}

// An index out of range gives the same -1 as a button without a page.
std::int32_t BasecampHeroCustomizeTop::buttonPage(std::int32_t index) {
  return index >= 0 && index < kButtonCount ? kButtonPages[index] : -1;
}

// One step up from level L costs 50 * (L + 5), and the formula sums that over the steps. From
// level 10, three levels cost 750 + 800 + 850 = 2400, which is 50 * (3 * 15 + 3). The sum is built
// in 64 bits and held at the 32-bit maximum instead of wrapping to a small price; a count of zero
// or less costs nothing.
std::uint32_t BasecampHeroCustomizeTop::levelUpCost(std::int32_t level, std::int32_t levels) {
  if (levels <= 0) return 0;
  const std::int64_t n = levels;
  const std::int64_t cost = 50 * (n * (static_cast<std::int64_t>(level) + 5) + n * (n - 1) / 2);
  if (cost <= 0) return 0;
  return cost > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(cost);
}

// The enabled states depend on flags that come with the loaded data, so the constructor's call
// only sets defaults and open() has to repeat it.
void BasecampHeroCustomizeTop::setupItems() {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    bool enabled = true;
    if (i == 1 || i == kLevelUpButton) enabled = secondFlag_;
    if (i == kStatusButton) enabled = statusEnabled_;
    menuView_.setButton(i, kPageId, kButtonPages[i], enabled, 0, true, true, false);
  }
}

// ------------------------------------------------------------------ states

bool BasecampHeroCustomizeTop::isLoaded() {
  // Polled until it returns true. Each call advances loadStep_ by one at most, so the menu needs
  // at least three calls; the two layouts and the skill dialog are tracked separately by loaded_.
  if (!MenuPageBase::isLoaded()) return false;
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      break;
    case 1:
      if (menuView_.updateLoading()) {
        menuView_.createButtons();
        menuView_.refreshButtons();
        loadStep_ = 2;
      }
      break;
    case 2:
      // The hero's picture is asked for as the page starts opening and loads
      // only while the page runs: loading waits for the menu alone (waiting
      // for the picture here never ended when it was not ready at once).
      if (!menuView_.isBusy() || menuView_.isPictureLoading()) loadStep_ = 3;
      break;
    default:
      break;
  }
  // The widgets look into the layout trees, so they are bound only after both trees have loaded,
  // and only once.
  if (!loaded_ && isD2aTreeLoaded(playerResource_) && isD2aTreeLoaded(d2aLevelUp_) && !skillDialog_.isLoading()) {
    loaded_ = true;
    if (playerResource_) {
      setD2aTreeLayer(playerResource_, kResourceLayer);
      setD2aTreeDepth(playerResource_, kResourceDepth);
      resourcePanel_ = D2aObjPlayerResource(playerResource_);
      // The data may arrive before or after the layout: this covers the first case, and the end of
      // loadFromUserData() the second.
      resourcePanel_.setAmounts(resources_.qp, resources_.materials);
    }
    if (d2aLevelUp_) {
      setD2aTreeDepth(d2aLevelUp_, kLevelUpDepth);
      // Parked at its first frame until applyLevelUp() plays the effect.
      setD2aTreeFrame(d2aLevelUp_, 0.0f);
      stopD2aTree(d2aLevelUp_);
      levelEffect_ = D2aLevelEffect(findD2aChild(d2aLevelUp_, D2aLevelEffect::kLayoutName, 0));
    }
  }
  return loadStep_ == 3 && loaded_;
}

void BasecampHeroCustomizeTop::startOpen() {
  BasecampPageBase::startOpen();
  menuView_.setMenuCursor(heroId_);
}

void BasecampHeroCustomizeTop::open() {
  MenuPageBase::open();
  // Must precede refreshButtons(), which would otherwise show the enabled states from before the
  // load.
  setupItems();
  menuView_.refreshButtons();
  menuView_.showIn();
  menuView_.resetButtons();
  setCommonMenuHero(heroId_);
  updateNewBadges(secondFlag_, statusEnabled_ ? 1 : 0, firstFlag_);
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpById(kKeyHelpOpen);
}

// With secondFlag_ clear, the activation of BasecampPageBase is bypassed and only that of
// MenuPageBase runs.
void BasecampHeroCustomizeTop::activate() {
  if (secondFlag_) {
    BasecampPageBase::activate();
  } else {
    MenuPageBase::activate();
  }
}

void BasecampHeroCustomizeTop::startClose() {
  // The costume page and the hero status change the screen behind the
  // menu: it is darkened while the pages change.
  setFadeOnClose(nextPageId_ == 25 || nextPageId_ == kStatusPage);
  BasecampPageBase::startClose();
  menuView_.showOut();
}

void BasecampHeroCustomizeTop::stepOpening(float dt) {
  // Opening waits for the menu's entry only when secondFlag_ is set and this page's tutorial is
  // still to be done; otherwise the page goes on while the menu is still moving in.
  if (secondFlag_ && !isTutorialDoneInContext(getMenuPageTutorial(pageId_)) && !menuView_.isInDone()) return;
  MenuPageBase::stepOpening(dt);
}

void BasecampHeroCustomizeTop::stepActive(float dt) {
  // The number of levels while the question waits for its answer.
  if (levelUpStep_ == kStepDialog && dialogMode_ == kModeQuestion &&
      getDialogViewPhase(kDialog) == D2aCommonFrexibleDialog::kPhaseOpen) {
    if (isMenuRight(kMenuRepeat)) {
      addLevel();
    } else if (isMenuLeft(kMenuRepeat)) {
      removeLevel();
    }
  }
  MenuPageBase::stepActive(dt);
}

void BasecampHeroCustomizeTop::stepWaitClose(float dt) {
  if (!menuView_.isOutDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

// Leaves the menu level when there is no menu task or it knows no top page to return to.
std::int32_t BasecampHeroCustomizeTop::getNextPage() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (!menu) return MenuTaskBase::kLeaveLevel;
  const std::int32_t top = menu->getReturnTopPage();
  return top == MenuTaskBase::kNoPage ? MenuTaskBase::kLeaveLevel : top;
}

void BasecampHeroCustomizeTop::draw(float dt) {
  if (!isActive()) return;
  menuView_.draw(dt);
  skillDialog_.draw();
  if (playerResource_ && loaded_) playerResource_->draw();
  if (d2aLevelUp_ && levelEffect_.isPlaying()) d2aLevelUp_->draw();
}

// ------------------------------------------------------------------ level-up

bool BasecampHeroCustomizeTop::addLevel() {
  // The level after one more step may equal the cap but not pass it. At level 10 with a cap of 12,
  // the count goes from 1 to 2 and the next press is refused without a sound.
  if (heroLevel_ + levelsToAdd_ + 1 > levelCap_) return false;
  ++levelsToAdd_;
  playUiSound(kSoundCount);
  rewriteMessage();
  return true;
}

bool BasecampHeroCustomizeTop::removeLevel() {
  // The question always offers at least one level.
  if (levelsToAdd_ <= 1) return false;
  --levelsToAdd_;
  playUiSound(kSoundCount);
  rewriteMessage();
  return true;
}

void BasecampHeroCustomizeTop::composeMessage(ovn::SimpleStringWide& out) const {
  out = ovn::SimpleStringWide();
  // Keeps dialogMode_ inside kMessages; in any other mode the message stays empty.
  if (dialogMode_ < kModeQuestion || dialogMode_ > kModeShortQp) return;
  getText(kMessages[dialogMode_], out);
  char number[40];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(heroLevel_));
  heroCustomizeTopReplaceFirst(out, u"[svt_lv]", number);
  std::snprintf(number, sizeof number, "%d", static_cast<int>(heroLevel_ + levelsToAdd_));
  heroCustomizeTopReplaceFirst(out, u"[next_lv]", number);
  const std::uint32_t cost = currentCost();
  // A price above the player's QP is wrapped in a colour tag: with 2000 QP and a cost of 2400 the
  // text receives "<$12>2400</>".
  std::snprintf(number, sizeof number, resources_.qp < cost ? "<$12>%u</>" : "%u", static_cast<unsigned>(cost));
  heroCustomizeTopReplaceFirst(out, u"[qp]", number);
}

void BasecampHeroCustomizeTop::startLevelUp() {
  // Count and mode are set before the dialog opens, because its message and its buttons are built
  // from them.
  levelsToAdd_ = 1;
  dialogMode_ = heroLevel_ < levelCap_ ? kModeQuestion : kModeAtCap;
  resourcePanel_.setState(kPanelIn, false, true);
  openLevelUpDialog();
}

void BasecampHeroCustomizeTop::openLevelUpDialog() {
  levelUpStep_ = kStepDialog;
  // Also used to follow the question with the shortage notice, so what the previous dialog left is
  // reset first.
  resetDialog(kDialog);
  ovn::SimpleStringWide message;
  composeMessage(message);
  openDialogMessage(heroCustomizeTopChars(message), kDialog);
  ovn::SimpleStringWide back;
  getText(kReturnButtonText, back);
  // Only the question offers a choice; stepLevelUp() takes answer 1 in that mode as consent. The
  // other messages have just the return button.
  if (dialogMode_ == kModeQuestion) {
    ovn::SimpleStringWide levelUp;
    getText(kLevelUpButtonText, levelUp);
    setDialogButtons(heroCustomizeTopChars(levelUp), heroCustomizeTopChars(back), kDialog);
  } else {
    setDialogButton(heroCustomizeTopChars(back), kDialog);
  }
  openDialog(true, 0, false, kDialog, true);
  if (dialogMode_ == kModeQuestion) {
    if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpById(kKeyHelpQuestion);
  }
}

void BasecampHeroCustomizeTop::rewriteMessage() {
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(kDialog);
  D2aCommonFrexibleDialog* view = dialog ? dialog->getView() : nullptr;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without the view or the texts only the display stays as it is; the level count has already
  // changed.
  if (!view || !texts) return;
  ovn::SimpleStringWide message;
  composeMessage(message);
  ovn::TextRecord record;
  texts->setRecordText(record, heroCustomizeTopChars(message));
  view->setNoteText(record.getText().c_str());
}

// Expects the caller to have checked the QP. The target level and the cost are taken first, since
// heroLevel_ changes further down.
void BasecampHeroCustomizeTop::applyLevelUp() {
  const std::int32_t from = heroLevel_;
  const std::int32_t to = heroLevel_ + levelsToAdd_;
  const std::uint32_t cost = currentCost();
  // Adds the distance between the two level thresholds, so experience beyond the old level is
  // kept: a hero 30 points past its threshold ends 30 points past the new one.
  experience_ += getExpForLevel(to) - getExpForLevel(from);
  // A hero below its level's own experience (a record short of the table's
  // first step) still gets every level paid for.
  if (experience_ < getExpForLevel(to)) experience_ = getExpForLevel(to);
  heroLevel_ = getLevelFromExp(experience_);
  // Amounts are unsigned, so a plain subtraction below zero would wrap to a huge sum.
  resources_.qp = resources_.qp >= cost ? resources_.qp - cost : 0;
  resourcePanel_.setAmounts(resources_.qp, resources_.materials);
  menuView_.setHeroPanel(heroId_, experience_, bondLevel_, sorties_);
  levelEffect_.play(true);
  collectLearnedSkills(from, to);
  // Runs after collectLearnedSkills(), whose count decides whether the effect has to be followed
  // by the skill dialog.
  levelUpStep_ = learnedSkills_.count > 0 ? kStepEffect : kStepIdle;
}

// Compares the hero's skill rows slot by slot at the two levels. A slot with no row at the new
// level is skipped, and skills beyond the list's capacity are left out.
void BasecampHeroCustomizeTop::collectLearnedSkills(std::int32_t fromLevel, std::int32_t toLevel) {
  learnedSkills_ = ActiveSkillEntryList();
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  ovn::SimpleVector<std::int32_t> before;
  ovn::SimpleVector<std::int32_t> after;
  db->collectCharaRows(heroId_, fromLevel, before);
  db->collectCharaRows(heroId_, toLevel, after);
  for (std::uint32_t i = 0; i < after.count() && learnedSkills_.count < ActiveSkillEntryList::kCapacity; ++i) {
    const std::uint8_t* now = after[i] < 0 ? nullptr : db->recordAt(after[i]);
    if (!now) continue;
    const std::uint8_t* old = i < before.count() && before[i] >= 0 ? db->recordAt(before[i]) : nullptr;
    const std::int32_t newId = heroCustomizeTopRowI32(now, kHeroCustomizeTopRowId);
    ActiveSkillEntry entry;
    // An equal text id means the same skill in another row. If its grade rises from 1 to 2 it
    // counts as improved, and with an equal or lower grade it is not listed; a different text id,
    // or no old row, makes it new with -1 as the old id.
    if (old && db->textIdOf(heroCustomizeTopRowI32(old, kHeroCustomizeTopRowId)) == db->textIdOf(newId)) {
      if (old[kHeroCustomizeTopRowGrade] >= now[kHeroCustomizeTopRowGrade]) continue;
      entry.kind = ActiveSkillEntry::kImproved;
      entry.oldSkillId = heroCustomizeTopRowI32(old, kHeroCustomizeTopRowId);
    } else {
      entry.kind = ActiveSkillEntry::kNew;
      entry.oldSkillId = -1;
    }
    entry.newSkillId = newId;
    learnedSkills_.entries[learnedSkills_.count++] = entry;
  }
}

// Marks and rows share their index. The rows are collected at heroLevel_, so this has to run after
// the level has been raised.
void BasecampHeroCustomizeTop::unlockSeenMarks() {
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  ovn::SimpleVector<std::int32_t> rows;
  db->collectCharaRows(heroId_, heroLevel_, rows);
  for (std::uint32_t i = 0; i < rows.count() && i < seenMarks_.count(); ++i) {
    if (rows[i] >= 0 && !seenMarks_[i].isUnlocked()) seenMarks_[i].unlock();
  }
}

// Clears the decision that handleInput() reads; left standing, the level-up button would start
// again as soon as the sequence is idle.
void BasecampHeroCustomizeTop::resetDecision() {
  menuView_.resetDecision();
  menuView_.setDecided(false);
  menuView_.resetButtons();
}

void BasecampHeroCustomizeTop::stepLevelUp(float dt) {
  switch (levelUpStep_) {
    case kStepDialog: {
      // Sends the resource panel out together with the closing dialog instead of after it.
      if (resourcePanel_.isState(kPanelLoop) && getDialogViewPhase(kDialog) == D2aCommonFrexibleDialog::kPhaseClosing) {
        resourcePanel_.setState(kPanelOut, false, true);
      }
      if (isAnyDialogOpen()) return;
      // Only a default: applyLevelUp() and openLevelUpDialog() below set their own step over it.
      // It leads to kStepSkills when this step was entered with the skill dialog open.
      levelUpStep_ = skillDialog_.isClosed() ? kStepIdle : kStepSkills;
      const std::int32_t answer = getDialogResult(kDialog);
      if (answer == 1 && dialogMode_ == kModeQuestion) {
        if (resources_.qp < currentCost()) {
          // The mode changes before the dialog is opened again, so the same function now builds
          // the shortage notice.
          dialogMode_ = kModeShortQp;
          openLevelUpDialog();
        } else {
          applyLevelUp();
        }
      }
      resetDecision();
      // Cleared last, after the notice has been built from it. This step is entered again for the
      // notice and for the skill dialog, and without the question mode an answer of 1 still held
      // by the dialog cannot pay for a second level-up.
      dialogMode_ = kModeNone;
      return;
    }
    case kStepSkills:
      skillDialog_.update(dt);
      if (!skillDialog_.isClosed()) return;
      levelUpStep_ = kStepIdle;
      // Stores the new level, QP and marks as soon as the skill dialog closes, before the badges
      // are updated.
      if (BasecampTask* camp = BasecampTask::getInstance()) saveToUserData(camp->getBasecampData());
      updateNewBadges(secondFlag_, statusEnabled_ ? 1 : 0, firstFlag_);
      return;
    case kStepEffect:
      // The skill dialog waits until the effect has finished playing.
      if (levelEffect_.isPlaying()) return;
      skillDialog_.setEntries(learnedSkills_);
      skillDialog_.setHeroKind(heroId_);
      skillDialog_.prepare();
      skillDialog_.open();
      // The dialog has its entries by now, so the list is emptied for the next level-up.
      learnedSkills_ = ActiveSkillEntryList();
      unlockSeenMarks();
      // Goes through the dialog step, which finds the skill dialog open and moves on to
      // kStepSkills.
      levelUpStep_ = kStepDialog;
      return;
    default:
      return;
  }
}

// ------------------------------------------------------------------ input

bool BasecampHeroCustomizeTop::requestPage(std::int32_t pageId) {
  // The menus switch only to a page they hold: one they cannot make keeps
  // the player here.
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // Without a menu task page is null too, yet the request is accepted; only a menu that fails to
  // make the page refuses it.
  MenuPageBase* page = menu ? menu->createPage(pageId) : nullptr;
  if (menu && !page) {
    playUiSound(kSoundRefused);
    return false;
  }
  // The cast gives null for a null page or one of another type, so only the hero status is told to
  // return here.
  if (auto* status = dynamic_cast<MenuGalleryHeroStatus*>(page)) status->setReturnPage(kPageId);
  setNextPageId(pageId);
  return true;
}

void BasecampHeroCustomizeTop::handleInput() {
  // During the level-up the decide key for the skill dialog is the only input taken here; the
  // question's left and right keys are read in stepActive().
  if (levelUpStep_ != kStepIdle) {
    if (levelUpStep_ == kStepSkills && isMenuKeyTriggered(kMenuKeyDialogDecide)) skillDialog_.decide();
    return;
  }
  // Waits until the menu has finished its decision before the level-up starts.
  if (!menuView_.isDecisionPending() && menuView_.decidedIndex() == kLevelUpButton) {
    startLevelUp();
    return;
  }
  if (isAnyDialogOpen() || !skillDialog_.isClosed()) return;
  MenuPageBase::handleInput();
  // The base input may have chosen a page, and the menu must not take a second decision in the
  // same frame.
  if (isBusy() || nextPageId() != MenuTaskBase::kNoPage) return;
  menuView_.update();
}

void BasecampHeroCustomizeTop::execute(float dt) {
  if (isRunning()) stepLevelUp(dt);
  MenuPageBase::update(dt);
  // A decided button that leads to a page: that page is the next.
  if (pendingRequestId_ != -1) {
    // A request counts only while the page is active and no next page is set. In other states it
    // is dropped, since the id is cleared either way; a refused page also frees the buttons again.
    if (nextPageId_ == MenuTaskBase::kNoPage && state_ == kStateActive && pendingRequestId_ >= 0 &&
        !requestPage(pendingRequestId_)) {
      resetDecision();
    }
    pendingRequestId_ = -1;
  }
  if (playerResource_ && loaded_) playerResource_->update(dt);
  resourcePanel_.update(dt);
  if (d2aLevelUp_ && loaded_) d2aLevelUp_->update(dt);
  levelEffect_.update(dt);
}

// ------------------------------------------------------------------ data

void BasecampHeroCustomizeTop::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  resources_.qp = data.qp < 0 ? 0u : static_cast<std::uint32_t>(data.qp);
  for (std::int32_t i = 0; i < MenuUserData::kMaterialCount && i < static_cast<std::int32_t>(resources_.materials.count());
       ++i) {
    resources_.materials[static_cast<std::uint32_t>(i)] = data.menuData.materials[i];
  }
  heroListed_ = false;
  // The cap is the highest level among the listed heroes, and at least 1. With heroes at 12, 18
  // and 30, the first two can rise to 30, while the third gets the at-cap message.
  levelCap_ = 1;
  for (const MenuHeroRecord& record : data.menuData.heroes) {
    if (record.id == heroId_) {
      heroListed_ = true;
      experience_ = record.experience;
      seenMarks_.clear();
      for (const UnlockFlag& mark : record.skillMarks) seenMarks_.push(mark);
      statusEnabled_ = record.unlocked.isUnlocked();
      bondLevel_ = record.bondLevel;
      sorties_ = record.sortieCount;
    }
    const std::int32_t level = getLevelFromExp(record.experience);
    if (level > levelCap_) levelCap_ = level;
  }
  // A hero missing from the data keeps the level it had.
  heroLevel_ = heroListed_ ? getLevelFromExp(experience_) : heroLevel_;
  secondFlag_ = data.flag9;
  firstFlag_ = data.flag3;
  if (loaded_) resourcePanel_.setAmounts(resources_.qp, resources_.materials);
}

void BasecampHeroCustomizeTop::saveToUserData(BasecampData& data) {
  // A hero the data does not list has nothing to keep: the default record
  // is not written, and no level-up of it takes QP.
  MenuHeroRecord& record = data.menuData.findHero(heroId_);
  // findHero() returns a reference even when nothing matches, so the id is checked before anything
  // is written.
  if (!heroListed_ || record.id != heroId_) return;
  record.experience = experience_;
  for (std::uint32_t i = 0; i < seenMarks_.count() && i < static_cast<std::uint32_t>(MenuHeroRecord::kSkillMarks); ++i) {
    record.skillMarks[i] = seenMarks_[i];
  }
  // Fits the signed field: the amount was loaded from it as zero or more, and this page only
  // lowers it. The materials are not written, as nothing here spends them.
  data.qp = static_cast<std::int32_t>(resources_.qp);
}

}  // namespace vask
