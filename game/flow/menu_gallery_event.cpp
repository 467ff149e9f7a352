/*
 * Runs the gallery's event page, which keeps a story list and a bond list and lets the player
 * replay an unlocked row of either. loadUserSnapshot builds the records, open hands them to the
 * windows, and onInput moves between the two sides and marks a choice with selected_. After a
 * short countdown, execute goes one of two ways. A story choice closes the page, and close passes
 * the event to the main menu sequence. A bond choice plays inside the page, with eventState_ going
 * from closing through playing and ending back to idle.
 */
#include "game/flow/menu_gallery_event.h"

#include <cstdio>

#include "engine/app/color_fade_task.h"
#include "game/chara/kind/command_list.h"
#include "game/database/gallery.h"
#include "game/database/myroom.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_list_text.h"
#include "game/flow/menu_task.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/game_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

// These two bound the indexes into a hero's talkUnlocked and talkLineUnlocked arrays, both when
// the bond list is built and when it is stored.
constexpr std::int32_t kLevels = MenuHeroRecord::kTalkRanks;
constexpr std::int32_t kVariants = MenuHeroRecord::kTalkLines;
// The bond side shows character 17's portrait for character 3.
constexpr std::int32_t kSharedPortraitChara = 3;
constexpr std::int32_t kSharedPortrait = 17;
// The 3D background of the gallery pages; the menus' background picture
// behind a bond event.
constexpr std::int32_t kGalleryBackground = 1;
constexpr std::int32_t kBondPicture = 1;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

FlexibleListMenuParams listParams() {
  FlexibleListMenuParams params;
  params.showTabKeyHelp = 1;
  return params;
}

// Decimal digits and the minus sign have the same codes in UTF-16, so each char can be widened by
// itself. The loop stops one short of the array, and the zeroed last element ends the string.
ovn::SimpleStringWide numberText(std::int32_t n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
  char16_t wide[16] = {};
  for (std::size_t i = 0; digits[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = digits[i];
  return ovn::SimpleStringWide(wide);
}

// Returns a new string, so calls can be nested to fill several tags in turn. An empty replacement
// is passed as u"", which simply removes the tag.
ovn::SimpleStringWide replaced(const ovn::SimpleStringWide& text, const char16_t* tag, const ovn::SimpleStringWide& by) {
  ovn::SimpleStringWide out;
  hudUtility::replaceAll(out, text, tag, by.empty() ? u"" : by.c_str());
  return out;
}

bool isListedChara(std::int32_t chara) { return !EventManager::isHeroCharaId(chara) || CommandList::contains(chara); }

}  // namespace

// Only a negative cursor is corrected here. The upper limit waits for open, when the number of
// story rows is known.
MenuGalleryEvent::MenuGalleryEvent(ovn::TaskBase* parent, bool returning, std::int32_t storyCursor)
    : MenuGalleryPageBase(parent, "MenuGallayEvent", 0),
      storyList_(listParams()),
      bondList_(listParams()),
      storyCursor_(storyCursor < 0 ? 0 : storyCursor),
      returning_(returning ? 1 : 0) {
  pageId_ = kPageId;
  returnPageId_ = kParentPage;
}

bool MenuGalleryEvent::isLoaded() {
  if (loaded_) return true;
  if (!MenuGalleryPageBase::isLoaded()) return false;
  // Both lists are polled before either result is tested, so they load side by side and not one
  // after the other.
  const bool storyBusy = storyList_.updateLoading();
  const bool bondBusy = bondList_.updateLoading();
  if (storyBusy || bondBusy || !view_.isLoaded()) return false;
  eventState_ = kEventLoaded;
  storyList_.setCaptionTextId("SYS_MENU_8-3_list_title_1");
  bondList_.setCaptionTextId("SYS_MENU_8-3_list_title_2");
  loaded_ = 1;
  return true;
}

void MenuGalleryEvent::buildStoryList(const MenuUserData& data) {
  storyItems_.clear();
  storyNames_.clear();
  storyCharas_.clear();
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return;
  const ovn::SimpleStringWide unknown = galleryText(kUnknownText);
  // Rows past the copy's entries have no state to show.
  for (std::uint32_t i = 0; i < gallery->events.count() && i < data.galleryA.count(); ++i) {
    const GalleryEventItem& row = gallery->events[i];
    const MenuUserData::NamedGalleryEntry& entry = data.galleryA[i];
    FlexibleListItemData item;
    item.icon = kItemKind;
    // Stays -1 for a locked row, and portraitAt then returns -1 for it.
    std::int32_t chara = -1;
    if (entry.unlocked) {
      item.text = galleryText(row.title.nameId);
      chara = row.charaId;
      item.isNew = entry.isNew ? 1 : 0;
      item.isEnabled = 1;
    } else {
      item.text = unknown;
      item.isNew = 0;
      item.isEnabled = 0;
    }
    storyItems_.push(item);
    storyCharas_.push(chara);
    StoryName name;
    name.name.assignCStr(row.event.text.c_str());
    // storeUserSnapshot finds the saved entry again by this id, not by its position.
    name.id = static_cast<std::int32_t>(row.event.nameId);
    storyNames_.push(name);
  }
}

void MenuGalleryEvent::buildBondList(const MenuUserData& data) {
  bondItems_.clear();
  bondEntries_.clear();
  const Gallery* gallery = Gallery::getInstance();
  const Myroom* myroom = Myroom::getInstance();
  if (!gallery || !myroom) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const ovn::SimpleStringWide unknown = galleryText(kUnknownText);
  const ovn::SimpleStringWide levelTitle = galleryText("SYS_PN_kizuna_event_title_levelup");
  const ovn::SimpleStringWide commonTitle = galleryText("SYS_PN_kizuna_event_title_common");
  // Adds one row and its BondEntry together, keeping both arrays in step. A locked row still
  // records whose event it is in chara, but shown is set only for an unlocked one, and portraitAt
  // reads shown.
  auto add = [&](std::int32_t chara, std::int32_t level, std::int32_t variant, UnlockFlag flag,
                 const ovn::SimpleStringWide& caption) {
    FlexibleListItemData item;
    item.icon = kItemKind;
    BondEntry entry;
    entry.chara = chara;
    entry.level = level;
    entry.variant = variant;
    if (flag.isUnlocked()) {
      item.text = caption;
      entry.shown = chara;
    } else {
      item.text = unknown;
    }
    item.isEnabled = flag.isUnlocked() ? 1 : 0;
    item.isNew = flag.isNew() ? 1 : 0;
    bondItems_.push(item);
    bondEntries_.push(entry);
  };
  for (const std::int32_t chara : gallery->kizunaCharas) {
    if (!isListedChara(chara)) continue;
    const MenuHeroRecord& hero = data.findHero(chara);
    ovn::SimpleStringWide name;
    if (texts) texts->getCharaNameLong(chara, name);
    for (std::int32_t level = 1; level <= kLevels; ++level) {
      const ovn::SimpleStringWide levelText = numberText(level);
      const ovn::SimpleStringWide named = replaced(replaced(levelTitle, u"[chara_name]", name), u"[level]", levelText);
      // Variant 0 stands for the level's own event; the talk lines below take variants from 1 up.
      if (myroom->talkFlag(chara, level)) add(chara, level, 0, hero.talkUnlocked[level - 1], named);
      std::int32_t variation = 0;
      for (std::int32_t n = 0; n < kVariants; ++n) {
        if (!myroom->talkLineFlag(chara, level, n)) continue;
        ++variation;
        const ovn::SimpleStringWide common = replaced(
            replaced(replaced(commonTitle, u"[chara_name]", name), u"[level]", levelText), u"[variation]",
            numberText(variation));
        add(chara, level, n + 1, hero.talkLineUnlocked[level - 1][n], common);
      }
    }
  }
}

void MenuGalleryEvent::loadUserSnapshot(const MenuUserDataCache& snapshot) {
  buildStoryList(snapshot.gallery);
  const GameTask* game = GameTask::getInstance();
  // The female portrait is also the fallback when there is no GameTask. portraitAt puts this
  // choice in place of either master id.
  masterPortrait_ = !game || game->getGender() != 0 ? kMasterFemale : kMasterMale;
  buildBondList(snapshot.gallery);
}

// Carries the page's new marks back to the save copy. The row under each cursor counts as seen
// even if its mark is still set, because onInput clears a mark only when the cursor leaves the row
// or the row is decided.
void MenuGalleryEvent::storeUserSnapshot(MenuUserDataCache& snapshot) {
  MenuUserData& data = snapshot.gallery;
  const std::int32_t storyAt = storyList_.getCurrentId();
  for (std::uint32_t i = 0; i < storyItems_.count() && i < storyNames_.count(); ++i) {
    // The search goes on after a match, so entries sharing an id all get the same state.
    for (MenuUserData::NamedGalleryEntry& entry : data.galleryA) {
      if (entry.id != storyNames_[i].id) continue;
      entry.isNew = storyItems_[i].isNew != 0 && static_cast<std::int32_t>(i) != storyAt;
    }
  }
  const std::int32_t bondAt = bondList_.getCurrentId();
  for (std::uint32_t i = 0; i < bondItems_.count() && i < bondEntries_.count(); ++i) {
    const FlexibleListItemData& item = bondItems_[i];
    // Passes over locked rows and rows still new away from the cursor. What is left has been seen,
    // and its flag is marked so.
    if (!item.isEnabled || (item.isNew && static_cast<std::int32_t>(i) != bondAt)) continue;
    const BondEntry& bond = bondEntries_[i];
    if (bond.level < 1 || bond.level > kLevels || bond.variant < 0 || bond.variant > kVariants) continue;
    MenuHeroRecord& hero = data.findHero(bond.chara);
    // Undoes the numbering of buildBondList: level 2 with variant 3 is talkLineUnlocked[1][2], and
    // level 2 with variant 0 is talkUnlocked[1]. The range test above keeps these indexes inside
    // the arrays.
    UnlockFlag& flag =
        bond.variant == 0 ? hero.talkUnlocked[bond.level - 1] : hero.talkLineUnlocked[bond.level - 1][bond.variant - 1];
    flag.markSeen();
  }
}

// Gives -1 for a position outside the list. The shared portrait replaces character 3 on the bond
// side only; the master's portrait is then chosen for both sides.
std::int32_t MenuGalleryEvent::portraitAt(bool story, std::int32_t position) const {
  if (position < 0) return -1;
  const std::uint32_t at = static_cast<std::uint32_t>(position);
  std::int32_t chara = -1;
  if (story) {
    if (at >= storyCharas_.count()) return -1;
    chara = storyCharas_[at];
  } else {
    if (at >= bondEntries_.count()) return -1;
    chara = bondEntries_[at].shown;
    if (chara == kSharedPortraitChara) chara = kSharedPortrait;
  }
  return chara == kMasterMale || chara == kMasterFemale ? masterPortrait_ : chara;
}

void MenuGalleryEvent::showPortrait(bool force) {
  const bool story = activeStory_ != 0;
  view_.setHero(portraitAt(story, (story ? storyList_ : bondList_).getCurrentId()), force);
}

// Changes only the page's own records; the save copy follows in storeUserSnapshot.
void MenuGalleryEvent::clearNewAt(bool story, std::int32_t position) {
  FlexibleListRecords& items = story ? storyItems_ : bondItems_;
  if (position >= 0 && position < static_cast<std::int32_t>(items.count())) {
    items[static_cast<std::uint32_t>(position)].isNew = 0;
  }
}

void MenuGalleryEvent::fade(bool toBlack) {
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    // The range runs from 0 to 1 when going to black and from 1 to 0 when coming back, always in
    // the same colour and on the same channel.
    fades->startFadeRange(kFadeChannel, toBlack ? 0.0f : 1.0f, toBlack ? 1.0f : 0.0f, kBlack, kFadeSeconds);
  }
}

void MenuGalleryEvent::open() {
  MenuGalleryPageBase::open();
  // A cursor brought back from a replay may lie past the rows: 12 with 10 rows becomes 9, and with
  // no rows it becomes 0.
  if (storyCursor_ >= static_cast<std::int32_t>(storyItems_.count())) {
    storyCursor_ = storyItems_.count() > 0 ? static_cast<std::int32_t>(storyItems_.count()) - 1 : 0;
  }
  storyList_.setItems(storyItems_, storyCursor_, true);
  bondList_.setItems(bondItems_, 0, true);
  for (D2aFlexibleListMenuImpl* list : {&storyList_, &bondList_}) {
    list->open();
    list->setLayer(kListLayer);
  }
  activeStory_ = 1;
  view_.setHero(portraitAt(true, storyCursor_), true);
  view_.open();
  view_.badge().setNumber(galleryCompletionPercent(kPageId));
  if (returning_) {
    // Back from a replay: the common look and the gallery's scene at once.
    if (SceneEffectArea* look = SceneEffectArea::getInstance()) look->loadCommonLook();
    if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) {
      back->showBackground(kGalleryBackground, false, true);
    }
  }
  countdown_ = kChoiceSeconds;
  selected_ = 0;
  chosen_ = -1;
  eventState_ = kEventOpening;
}

void MenuGalleryEvent::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!isRunning()) return;
  storyList_.update(dt);
  bondList_.update(dt);
  view_.update(dt);
  // selected_ stays set while a bond event plays, so this must come before the countdown below,
  // which would otherwise run for the same choice again.
  if (eventState_ == kEventBondPlaying || eventState_ == kEventBondEnding) {
    stepBondEvent(dt);
    return;
  }
  if (!selected_ || state_ == kStateClosing || state_ == kStateClosed) return;
  if (eventState_ == kEventClosing) {
    // The lists go out before the bond event comes in.
    if (!activeStory_ && listsClosed()) startBondEvent();
    return;
  }
  countdown_ -= dt;
  // The choice takes effect on the first frame that brings the countdown below zero; exactly zero
  // still waits.
  if (countdown_ >= 0.0f) return;
  if (activeStory_) {
    clearNewAt(true, storyList_.getCurrentId());
    // selected_ is left set on purpose of the later steps: together with activeStory_ it tells
    // close that the page ends in a replay.
    setState(kStateClosing);
    return;
  }
  clearNewAt(false, bondList_.getCurrentId());
  storyList_.close();
  bondList_.close();
  view_.close();
  // The picture is requested while the lists go out and the screen turns black; startBondEvent
  // shows it afterwards.
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kBondPicture);
  fade(true);
  eventState_ = kEventClosing;
}

// True once neither window is in its kIn or kOut state and the view is closed. Both a starting
// bond event and the closing page wait for this.
bool MenuGalleryEvent::listsClosed() const {
  for (const D2aFlexibleListMenuImpl* list : {&storyList_, &bondList_}) {
    if (list->isWindowState(D2aObjSimpleInLoopOut2::kIn) || list->isWindowState(D2aObjSimpleInLoopOut2::kOut)) {
      return false;
    }
  }
  return view_.isClosed();
}

void MenuGalleryEvent::startBondEvent() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->close();
  resetMenuCamera();
  if (BackgroundTask* background = BackgroundTask::getInstance()) {
    background->show(BackgroundTask::kPageDepth, BackgroundTask::kDefaultLayer);
  }
  const std::int32_t at = bondList_.getCurrentId();
  chosen_ = at;
  if (at >= 0 && at < static_cast<std::int32_t>(bondEntries_.count())) {
    const BondEntry& bond = bondEntries_[static_cast<std::uint32_t>(at)];
    // Turns the variant back into a line number: variant 0 passes false and -1, variant 3 passes
    // true and 2.
    player_.play(bond.chara, bond.level, bond.variant > 0, bond.variant - 1);
  } else {
    player_.play(-1, 0, false, 0);
  }
  eventState_ = kEventBondPlaying;
  countdown_ = kChoiceSeconds;
  fade(false);
}

// Works in two phases. While playing, it waits for the player to finish, then shuts the backlog
// and fades to black; while ending, it lets the countdown run out under that fade before the page
// is put back.
void MenuGalleryEvent::stepBondEvent(float dt) {
  if (eventState_ == kEventBondPlaying) {
    player_.update();
    if (!player_.isFinished()) return;
    eventState_ = kEventBondEnding;
    countdown_ = kChoiceSeconds;
    if (EventManager* events = EventManager::getInstance()) {
      events->setBacklogSuspended(false);
      events->closeBacklog();
    }
    fade(true);
    return;
  }
  countdown_ -= dt;
  if (countdown_ >= 0.0f) return;
  // Without this, handleInput and onInput would go on ignoring the player, and execute would start
  // counting down for the old choice.
  selected_ = 0;
  eventState_ = kEventIdle;
  applyMenuCamera();
  storyList_.open();
  bondList_.open();
  showPortrait(true);
  view_.open();
  // Starts replacing the bond picture, which BackgroundTask releases a few frames after the flip.
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  fade(false);
  showHelpBar();
}

void MenuGalleryEvent::draw(float dt) {
  MenuGalleryPageBase::draw(dt);
  // Nothing is drawn before open has moved the state on. After that only the active side's list is
  // drawn, although execute updates both.
  if (eventState_ == kEventLoaded || eventState_ == 0) return;
  view_.draw();
  activeList().draw();
}

// Holds back all of the base page's input handling once a row is chosen, so the page cannot be
// left that way during the countdown or a bond event.
void MenuGalleryEvent::handleInput() {
  if (selected_) return;
  MenuGalleryPageBase::handleInput();
}

void MenuGalleryEvent::onInput() {
  if (selected_ || nextPageId_ != -1 || eventState_ != kEventIdle) return;
  D2aFlexibleListMenuImpl& list = activeList();
  const std::int32_t before = list.getCurrentId();
  list.updateInput();
  const std::int32_t action = list.lastAction();
  if (action == D2aFlexibleListMenu::kActionTabPrevious || action == D2aFlexibleListMenu::kActionTabNext) {
    // The window played the cursor cue as it read the tab key.
    const bool wasStory = activeStory_ != 0;
    // Uses the position from before the input, the row being left. The records are then handed to
    // the window again with that mark cleared and the cursor on the same row, before the other
    // side becomes active.
    clearNewAt(wasStory, before);
    list.setItems(wasStory ? storyItems_ : bondItems_, before, false);
    activeStory_ = wasStory ? 0 : 1;
    showPortrait(false);
    return;
  }
  const std::int32_t at = list.getCurrentId();
  if (at != before) {
    clearNewAt(activeStory_ != 0, before);
    showPortrait(false);
  }
  if (!list.isDecided()) return;
  FlexibleListRecords& items = activeItems();
  // Deciding a locked row does nothing, so selected_ is only set for a row that can be replayed.
  if (at < 0 || at >= static_cast<std::int32_t>(items.count()) || !items[static_cast<std::uint32_t>(at)].isEnabled) {
    return;
  }
  clearNewAt(activeStory_ != 0, at);
  selected_ = 1;
  countdown_ = kChoiceSeconds;
}

// The rows under both cursors lose their marks here, since the cursor will not move off them any
// more.
void MenuGalleryEvent::startClose() {
  MenuGalleryPageBase::startClose();
  storyList_.close();
  bondList_.close();
  view_.close();
  eventState_ = kEventClosing;
  clearNewAt(true, storyList_.getCurrentId());
  clearNewAt(false, bondList_.getCurrentId());
}

void MenuGalleryEvent::stepOpening(float dt) {
  MenuGalleryPageBase::stepOpening(dt);
  // onInput accepts input only in the idle state, so the lists stay still until the base page has
  // finished opening.
  if (state_ == kStateActive && eventState_ == kEventOpening) eventState_ = kEventIdle;
}

void MenuGalleryEvent::stepWaitClose(float dt) {
  if (!listsClosed()) return;
  MenuGalleryPageBase::stepWaitClose(dt);
}

void MenuGalleryEvent::close() {
  // Only a story choice makes this a replay; cancelling leaves selected_ at 0, and a bond choice
  // returns to the page without closing it.
  const bool replay = selected_ && activeStory_;
  const std::int32_t at = storyList_.getCurrentId();
  MenuGalleryPageBase::close();
  MainMenuSequence* sequence = MainMenuSequence::getInstance();
  if (!replay) {
    if (sequence) sequence->setNextEventValue(0);
    storyCursor_ = 0;
    return;
  }
  // The row number itself is the event value: deciding row 4 sends 4, along with the name stored
  // for that row.
  storyCursor_ = at < 0 ? 0 : at;
  if (MenuTask* menu = MenuTask::getInstance()) menu->storeGallerySnapshot(this);
  // An invalid row returns before the replay code is set, and also before a name is read from
  // outside storyNames_.
  if (!sequence || at < 0 || at >= static_cast<std::int32_t>(storyNames_.count())) return;
  sequence->setNextEventValue(storyCursor_);
  // The sequence keeps at most 63 characters of the name, terminated.
  sequence->setNextEventName(storyNames_[static_cast<std::uint32_t>(at)].name.c_str());
  sequence->setNextCode(MainMenuSequence::kCodeEventReplay);
}

}  // namespace vask
