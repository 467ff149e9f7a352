/*
 * Lets the player choose up to two support heroes from a carousel of cards and shows the support
 * skills of the hero under the cursor. Loading copies the supports and bond levels into the page,
 * edits touch these copies and the cards' marks, and saving writes them back unless the changes
 * were discarded. A cursor move runs a fixed chain: the skill list is built, the window's rows are
 * made from it, then the caption is read at the window's cursor. Choosing a hero when both slots
 * are taken goes through a dialog whose answer a later input step applies. The hero select view is
 * a single shared instance, looked up at each use and allowed to be absent.
 */
#include "game/basecamp/pages/basecamp_team_setting.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_hero_select.h"
#include "game/basecamp/views/d2a_hero_select_controller.h"
#include "game/database/hero_db.h"
#include "game/save/playable_chara.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kTeamSettingSoundSelect = 6;
constexpr std::int32_t kTeamSettingSoundCancel = 7;
constexpr std::int32_t kTeamSettingSoundWarn = 8;

D2aHeroSelectController* teamSettingView() { return D2aHeroSelectController::getInstance(); }

// Replaces the first [chara_name] in the text of the key with the hero's short name. Without the
// text database the result is empty.
ovn::SimpleStringWide textWithName(const char* key, std::int32_t chara) {
  ovn::SimpleStringWide text;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return text;
  texts->getString(ovn::crc32String(key), text, false);
  ovn::SimpleStringWide name;
  texts->getCharaNameShort(chara, name);
  ovn::replaceTextOnce(text, u"[chara_name]", name.empty() ? u"" : name.c_str(), text);
  return text;
}

// The pointer belongs to the given string, so the string has to outlive its use; callers keep it
// in a local or a member until the call is done.
const char16_t* teamSettingChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// The pattern must hold exactly one integer conversion: "SYS_SUPPORT_%02d_name" with 3 gives the
// key "SYS_SUPPORT_03_name". A key of 48 characters or more would be cut and so hash to a
// different id.
ovn::SimpleStringWide numberedText(const char* pattern, std::int32_t n) {
  ovn::SimpleStringWide text;
  char key[48];
  std::snprintf(key, sizeof(key), pattern, n);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), text, false);
  }
  return text;
}

bool contains(const ovn::SimpleStringWide& text, const char16_t* pattern) {
  if (text.empty()) return false;
  const std::u16string_view view(text.c_str());
  return view.find(pattern) != std::u16string_view::npos;
}

}  // namespace

BasecampTeamSetting::BasecampTeamSetting(ovn::TaskBase* parent)
    : BasecampPageBase(parent, "BasecampTeamSetting", kPageId) {
  D2aHeroSelectController::createInstance(this);
}

void BasecampTeamSetting::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  markHeroCards(carousel_, data);
  carousel_.setStatusRecords(data.menuData);
  for (std::int32_t slot = 0; slot < 2; ++slot) supports_[slot] = loaded_[slot] = data.supports[slot];
  // One pair per playable hero, id and bond level, so that the skill list can be built later
  // without the record.
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    bonds_[i][0] = playableCharaIdAt(i);
    bonds_[i][1] = data.menuData.findHero(bonds_[i][0]).bondLevel;
  }
}

// A hero not in the table counts as level 0, below any skill that asks for level 1 or more.
std::int32_t BasecampTeamSetting::bondLevelOf(std::int32_t chara) const {
  for (const auto& bond : bonds_) {
    if (bond[0] == chara) return bond[1];
  }
  return 0;
}

void BasecampTeamSetting::buildSkillList(std::int32_t hero) {
  skills_.clear();
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  const std::int32_t bond = bondLevelOf(hero);
  std::int32_t n = 0;
  for (std::int32_t row = 0; row < db->getSupportCount(); ++row) {
    if (db->supportOwnerAt(row) != hero) continue;
    // Counts before the level check, because n is the skill's number in the text keys and must not
    // shift when an earlier skill is locked. With bond level 3 and rows of levels 1, 5 and 2, the
    // list gets the skills numbered 1 and 3.
    ++n;
    if (bond < db->supportLevelAt(row)) continue;
    SkillEntry entry;
    entry.name = numberedText("SYS_SUPPORT_%02d_name", n);
    entry.detail = makeSkillInfo(row, n, hero);
    skills_.push(entry);
  }
}

// Most of the work is for texts that name other skills. If the plain text has neither kind of
// placeholder it is returned as it is; otherwise the "_tagfix" text takes its place and its
// placeholders are filled in. If a database is missing, that text is returned with its
// placeholders still in it.
ovn::SimpleStringWide BasecampTeamSetting::makeSkillInfo(std::int32_t row, std::int32_t n, std::int32_t hero) const {
  ovn::SimpleStringWide text = numberedText("SYS_SUPPORT_%02d_info", n);
  if (!contains(text, u"[supporthero_as") && !contains(text, u"[playhero_as")) return text;
  text = numberedText("SYS_SUPPORT_%02d_info_tagfix", n);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const HeroDB* db = HeroDB::getInstance();
  if (!texts || !db) return text;
  // Each of the two placeholders is replaced at its first occurrence, both with the same name.
  const auto replaceBoth = [&](const char16_t* first, const char16_t* second, const ovn::SimpleStringWide& name) {
    ovn::replaceTextOnce(text, first, teamSettingChars(name), text);
    ovn::replaceTextOnce(text, second, teamSettingChars(name), text);
  };
  // A null key gives an empty text, so the placeholder is replaced with nothing.
  const auto textOfKey = [&](const char* key) {
    ovn::SimpleStringWide out;
    if (key) texts->getString(ovn::crc32String(key), out, false);
    return out;
  };
  // The hero's own skill of the row's key.
  const std::int32_t supportSkill =
      db->getGroupSkillAtLevel(db->supportSkillKeyAt(row), hero, HeroDB::kSupportSkillLevel);
  // Without a valid skill record the support placeholders stay in the text.
  if (supportSkill > 0 && db->findRecord(supportSkill)) {
    replaceBoth(u"[supporthero_as1]", u"[supporthero_as2]", textOfKey(db->getSkillNameKey(supportSkill)));
  }
  // The main hero's trigger skill of side n - 1.
  if (const std::uint8_t* play = db->findTriggerSkill(n - 1, heroId_)) {
    std::int32_t playSkill = 0;
    // The record is raw bytes with the skill id in its first four; copying them avoids reading an
    // int through a pointer that may not be aligned.
    std::memcpy(&playSkill, play, sizeof playSkill);
    // When the hero under the cursor is the main hero, a fixed text stands in for the skill's
    // name.
    replaceBoth(u"[playhero_as1]", u"[playhero_as2]",
                hero == heroId_ ? textOfKey("SYS_SUPPORT_00_info") : textOfKey(db->getSkillNameKey(playSkill)));
  }
  return text;
}

// The window's cursor is used as an index into skills_, so the rows have to be in the same order
// as the skills and rebuilt together with them. A locked hero gets null captions instead of skill
// texts.
void BasecampTeamSetting::showSkillInfo() {
  D2aHeroSelectController* screen = teamSettingView();
  if (!screen) return;
  if (carousel_.stateOf(carousel_.cursorCharacter()) == HeroEntry::kLocked) {
    screen->setSupportCaption(nullptr, nullptr);
    return;
  }
  // A window without its list (its layout missing) has no cursor to ask.
  const std::int32_t at = list_.list() ? list_.getCurrentId() : 0;
  if (at < 0 || at >= static_cast<std::int32_t>(skills_.count())) return;
  screen->setSupportCaption(teamSettingChars(skills_[at].name), teamSettingChars(skills_[at].detail));
}

// Row i stands for skills_[i], so buildSkillList has to run first for the same hero. A locked hero
// leaves the window without rows.
void BasecampTeamSetting::setListRows() {
  rows_.clear();
  if (carousel_.stateOf(carousel_.cursorCharacter()) != HeroEntry::kLocked) {
    for (std::uint32_t i = 0; i < skills_.count(); ++i) {
      FlexibleListItemData row;
      row.text = skills_[i].name;
      row.isEnabled = 1;
      rows_.push(row);
    }
  }
  list_.setItems(rows_, -1, true);
}

// ------------------------------------------------------------------ loading

bool BasecampTeamSetting::isLoaded() {
  // Advances at most one step a call and so has to be polled until it returns true. The window's
  // place is taken from the view's layout, which is why the list is set up after the view has
  // loaded and not together with it.
  switch (loadStep_) {
    case 0:
      if (!BasecampPageBase::isLoaded()) return false;
      loadStep_ = 1;
      return false;
    case 1: {
      D2aHeroSelectController* screen = teamSettingView();
      if (screen && !screen->isLoaded()) return false;
      placeListWindow(screen);
      loadStep_ = 2;
      return false;
    }
    case 2:
      if (list_.updateLoading()) return false;
      onListLoaded();
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

// Without the view the window keeps the default positions of its parameters; the scales and the
// row count are set either way.
void BasecampTeamSetting::placeListWindow(const D2aHeroSelectController* screen) {
  FlexibleListMenuParams params;
  params.rows = 5;
  params.columns = 1;
  if (screen) {
    screen->getSupportAnchorPos(params.position);
    params.position[0] += 16.0f;
    screen->getSupportNamePos(params.listOrigin);
    screen->getSupportDetailPos(params.scrollBarPosition);
  }
  params.scale[0] = 0.64f;
  params.scale[1] = 1.0f;
  params.widthFactor = 1.1294746f;
  params.showTabKeyHelp = 0;
  list_.setParams(params);
  list_.setTabKeyHelpVisible(false);
}

// Runs once, when the window's own loading is over, and leaves it undisplayed until the page
// opens.
void BasecampTeamSetting::onListLoaded() {
  list_.setLayer(30);
  list_.setRootPos(0.0f, 4);
  ovn::SimpleStringWide title;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kListTitle), title, false);
  }
  list_.setTitle(teamSettingChars(title));
  list_.setDisplay(false);
}

void BasecampTeamSetting::saveToUserData(BasecampData& data) {
  if (isConfirmAccepted()) return;  // the changes were discarded
  data.supports[0] = supports_[0];
  data.supports[1] = supports_[1];
  // Sent after both slots are in the record, since the message is built from the same data.
  postSupportsChanged(data);
}

// ------------------------------------------------------------------ states

void BasecampTeamSetting::open() {
  MenuPageBase::open();
  // The cursor starts on the first filled slot: supports of -1 and 7 start it on 7, and two empty
  // slots on kFirstCharacter.
  const std::int32_t first = supports_[0] != -1 ? supports_[0] : supports_[1];
  carousel_.setCursorToCharacter(first != -1 ? first : kFirstCharacter);
  if (D2aHeroSelectController* screen = teamSettingView()) {
    screen->setSupportVisible(true);
    screen->setSortieMarkVisible(false);
  }
  carousel_.attachView();
  // The cursor has to be placed before this, as the list, its rows and the caption all follow the
  // hero under it.
  buildSkillList(carousel_.cursorCharacter());
  setListRows();
  list_.open();
  list_.setTabKeyHelpVisible(false);
  showSkillInfo();
  for (std::int32_t slot = 0; slot < 2; ++slot) carousel_.setTeamMember(supports_[slot], slot);
  // The main hero's card is restricted while the page is open. The flag records that this page
  // made the change, so a card that was locked or restricted already is left alone here and in
  // close.
  mainHeroHeld_ = 0;
  if (carousel_.stateOf(heroId_) == HeroEntry::kAvailable) {
    carousel_.setStateOf(heroId_, HeroEntry::kRestricted);
    mainHeroHeld_ = 1;
  }
  carousel_.setCurrentMember(heroId_);
}

void BasecampTeamSetting::startClose() {
  MenuPageBase::startClose();
  list_.close();
  carousel_.closeView();
}

void BasecampTeamSetting::close() {
  MenuPageBase::close();
  list_.hide();
  carousel_.resetView();
  // Puts back the one state that open changed, and only if the card still has it.
  if (mainHeroHeld_ && carousel_.stateOf(heroId_) == HeroEntry::kRestricted) {
    carousel_.setStateOf(heroId_, HeroEntry::kAvailable);
  }
  mainHeroHeld_ = 0;
}

// The page stays in its opening state while the view plays its way in; without a view it goes on
// at once.
void BasecampTeamSetting::stepOpening(float dt) {
  if (const D2aHeroSelectController* screen = teamSettingView();
      screen && screen->isScreenState(D2aObjSimpleInLoopOut2::kIn)) {
    return;
  }
  BasecampPageBase::stepOpening(dt);
}

// Closing is held back in the same way until the view is out, so the page is not closed under a
// running animation.
void BasecampTeamSetting::stepWaitClose(float dt) {
  if (const D2aHeroSelectController* screen = teamSettingView();
      screen && screen->isScreenState(D2aObjSimpleInLoopOut2::kOut)) {
    return;
  }
  BasecampPageBase::stepWaitClose(dt);
}

void BasecampTeamSetting::execute(float dt) {
  // The window and the cards are updated after the base step, and not at all while the page is not
  // running.
  if (!isRunning()) return;
  BasecampPageBase::execute(dt);
  list_.update(dt);
  carousel_.updateCards(dt);
}

void BasecampTeamSetting::draw(float dt) {
  if (!isActive()) return;
  list_.draw();
  carousel_.placeCards(dt);
}

// ------------------------------------------------------------------ input

void BasecampTeamSetting::handleInput() {
  // A pending question takes all input. The answer is read in the first step that finds no dialog
  // open, and that step returns at once, so the key that closed the dialog does not also act on
  // the cards.
  if (replacePending_) {
    if (isAnyDialogOpen()) return;
    applyReplace(getDialogResult(0));
    replacePending_ = 0;
    return;
  }
  MenuPageBase::handleInput();
  // The base may have taken cancel or begun something else in the call above, so the cards and the
  // list read input only if the page is still active, not busy and has no next page.
  if (nextPageId_ != -1 || isBusy() || state_ != kStateActive) return;
  carousel_.update();
  // The carousel comes first: when it has input, the skill list and the leave key are not read in
  // that step. A confirm is handled before a move, so a step that reports both toggles the hero.
  if (carousel_.hasInput()) {
    if (carousel_.isConfirmed()) {
      toggleSupport(carousel_.cursorCharacter());
    } else if (carousel_.isMoved()) {
      buildSkillList(carousel_.cursorCharacter());
      setListRows();
      showSkillInfo();
    }
    return;
  }
  list_.updateInput();
  if (list_.isMoveAction()) {
    showSkillInfo();
    return;
  }
  // Reached when neither the cards nor the list used the input.
  if (isMenuKeyTriggered(kMenuKeySkip)) onDecide();
}

// Both slots are searched for the hero before an empty one is looked for. With -1 and 4, choosing
// 4 empties the second slot; looking for a free slot first would put 4 into both. Choosing 9
// instead gives 9 and 4, and a third hero then opens the question.
void BasecampTeamSetting::toggleSupport(std::int32_t chara) {
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    if (supports_[slot] == chara) {
      supports_[slot] = -1;
      carousel_.setTeamMember(-1, slot);
      playUiSound(kTeamSettingSoundCancel);
      return;
    }
  }
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    if (supports_[slot] == -1) {
      fillSlot(slot, chara, true);
      return;
    }
  }
  openReplaceDialog(chara);
  playUiSound(kTeamSettingSoundWarn);
}

// Keeps the slot and the card's mark in step. A hero already in the slot is overwritten, which the
// replacement relies on.
void BasecampTeamSetting::fillSlot(std::int32_t slot, std::int32_t chara, bool withSound) {
  supports_[slot] = chara;
  carousel_.setTeamMember(chara, slot);
  if (D2aHeroSelectController* screen = teamSettingView()) screen->decide(chara);
  if (withSound) playUiSound(kTeamSettingSoundSelect);
}

// Expects both slots to be filled, since the first two buttons carry the names of their heroes.
// The chosen hero is kept in replaceHero_ until the answer arrives; supports_ does not change
// before that.
void BasecampTeamSetting::openReplaceDialog(std::int32_t chara) {
  replaceHero_ = chara;
  resetDialog(0);
  const ovn::SimpleStringWide message = textWithName(kReplaceQuestion, chara);
  openDialogMessage(teamSettingChars(message), 0);
  const ovn::SimpleStringWide first = textWithName(kReplaceButton, supports_[0]);
  const ovn::SimpleStringWide second = textWithName(kReplaceButton, supports_[1]);
  ovn::SimpleStringWide cancel;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String("SYS_MENU_DIALOG_BUTTON_CANCEL"), cancel, false);
  }
  setDialogButtons3(teamSettingChars(first), teamSettingChars(second), teamSettingChars(cancel), 0);
  openDialog(true, 0, false, 0, true);
  replacePending_ = 1;
}

void BasecampTeamSetting::applyReplace(std::int32_t result) {
  // The buttons count from 1 and the slots from 0: result 1 replaces slot 0, result 2 slot 1. Any
  // other result, cancel included, leaves the supports as they were.
  if (result == 1 || result == 2) fillSlot(result - 1, replaceHero_, false);
  replaceHero_ = -1;
}

}  // namespace vask
