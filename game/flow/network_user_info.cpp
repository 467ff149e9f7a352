/*
 * Shows a member's profile as a header card with pages of battle records and, for the local
 * player, two buttons and a title picker laid over the page. readRoomSetup takes the ids and
 * ranking values from the room's data and has to run before open, which fetches the member's
 * record and lets fillRecords turn it into rows. turnPage then moves through those prepared rows
 * without reading the record again. The title picker, UserTitleSelect, is driven by the page:
 * while mode_ is kModeTitles, handleInput passes the keys on and execute watches the picker's
 * changed and closed flags. Both classes load in numbered steps that are polled until they return
 * true.
 */
#include "game/flow/network_user_info.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "engine/online/np_basic.h"
#include "game/chara/kind/command_list.h"
#include "game/database/item_data.h"
#include "game/flow/d2a_nickname_overlay.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/network_view_services.h"
#include "game/ui/ui_depth.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkUserInfoSoundCursor = 3;
constexpr std::int32_t kNetworkUserInfoSoundSelectMenu = 4;
constexpr std::int32_t kNetworkUserInfoSoundCancel = 7;
constexpr std::int32_t kNetworkUserInfoSoundWarn = 8;
constexpr std::int32_t kKeyTitleCancel = 4;
constexpr std::int32_t kKeyTitleConfirm = 6;
constexpr std::int32_t kKeyPageUp = 3;
constexpr std::int32_t kKeyPageDown = 7;
constexpr std::int32_t kHeroPage = 72;
constexpr std::int32_t kChara30 = 30;
constexpr std::int32_t kDimFilter = 4;
constexpr std::int32_t kNetworkUserInfoDimLayer = 27;
constexpr float kOverlayHelpDepth = -5000.0f;
constexpr std::uint32_t kNetworkUserInfoHiddenText = ovn::crc32Constant("SYS_COMMON_index_hidden");
constexpr std::uint32_t kDiscardMessage = ovn::crc32Constant("SYS_MENU_9-1_dialog_mes");
constexpr std::uint32_t kSummaryTitle = ovn::crc32Constant("SYS_MENU_6-1_list_title_1");
constexpr std::uint32_t kRecordTitle = ovn::crc32Constant("SYS_MENU_6-1_list_title_2");
constexpr std::uint32_t kValueTitle = ovn::crc32Constant("SYS_MENU_6-1_list_title_3");

float dimDepth() { return getUiDepth(10) - 5000.0f; }

// The same filter, depth and layer are passed for on and off, so the off call addresses what the
// on call started. Without the filter object nothing is dimmed.
void dim(bool on) {
  if (Filter2DEffect* filter = Filter2DEffect::getInstance())
    filter->startFilter(on, kDimFilter, dimDepth(), kNetworkUserInfoDimLayer);
}

std::u16string number(std::int32_t value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 are enough.
  // Digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return std::u16string(text, text + std::strlen(text));
}

// Value n of a member's battle record block: nine summary values, then one
// value per character slot of the uses, then of the wins.
std::int32_t battleValue(const MemberRecord& record, std::int32_t n) {
  std::int32_t value = 0;
  const std::size_t at = static_cast<std::size_t>(n) * sizeof(value);
  // The test for a negative n is needed beside the size test: for n = -1 the unsigned sum at + 4
  // wraps to 0 and would pass as in range. A value outside the block reads as 0.
  if (n < 0 || at + sizeof(value) > MemberRecord::kBattleDataSize) return 0;
  // Copied bytewise, so the block needs no particular alignment; value 9, for example, starts at
  // byte 36.
  std::memcpy(&value, record.battleData + at, sizeof(value));
  return value;
}

// The number of record pages of characters: ten characters a page.
std::int32_t charaPages() { return (playableCharaCount() + UserInfoAndRecord::kRowsPerPage - 1) / UserInfoAndRecord::kRowsPerPage; }

}  // namespace

// ---- UserTitleSelect ----

UserTitleSelect::UserTitleSelect() : overlay_(std::make_unique<D2aNicknameOverlay>()) {}

// Defined here because the header only declares D2aNicknameOverlay, and the unique_ptr needs the
// complete type to delete it.
UserTitleSelect::~UserTitleSelect() = default;

// Needs at least three calls: the first only advances the step, the next ones poll the overlay,
// and the call after it has loaded returns true. Later calls keep returning true.
bool UserTitleSelect::load() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      if (!overlay_->load()) return false;
      loadStep_ = 2;
      return false;
    case 2:
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

void UserTitleSelect::open() {
  overlay_->open();
  dialogPending_ = false;
  active_ = true;
  closed_ = false;
  confirmed_ = false;
}

void UserTitleSelect::closeOverlay() {
  // This only starts the closing. Keys stop at once through active_, while closed_ follows in
  // update when the overlay reports that it is done.
  overlay_->close();
  active_ = false;
}

void UserTitleSelect::input() {
  if (!active_ || dialogPending_) return;
  D2aNicknameOverlay& o = *overlay_;
  if (isMenuKeyTriggered(kKeyTitleCancel)) {
    playUiSound(kNetworkUserInfoSoundCancel);
    // Compares the overlay's words with the kept ones: equal words close without a question,
    // different ones open the dialog. Its answer is handled in update, and input ignores keys
    // until then.
    if (o.frontTitle() == front_ && o.backTitle() == back_) {
      if (!confirmed_) o.setTitles(front_, back_);
      closeOverlay();
    } else {
      dialogPending_ = true;
      openYesNoDialog(kDiscardMessage, true, 1, false, 0);
    }
    return;
  }
  if (isMenuKeyTriggered(kKeyTitleConfirm)) {
    confirmed_ = true;
    playUiSound(kNetworkUserInfoSoundSelectMenu);
    // The kept ids change only here and in readRoomSetup, so writeRoomSetup never stores words
    // that were tried but not confirmed.
    front_ = o.frontTitle();
    back_ = o.backTitle();
    closeOverlay();
    echoStep("online user info: titles %d and %d kept", static_cast<int>(front_), static_cast<int>(back_));
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    // Only a word the player owns can be worn.
    if (o.selectCursorTitle()) {
      playUiSound(kNetworkUserInfoSoundSelectMenu);
      // Lets the page show the tried title in its header straight away, although front_ and back_
      // still hold the old words.
      changed_ = true;
    } else {
      playUiSound(kNetworkUserInfoSoundWarn);
    }
    return;
  }
  // The chain yields one move per call, and the first match wins: with up and right held together
  // only the upward move is made.
  std::int32_t move = 0;
  if (isMenuUp(kMenuRepeat)) move = D2aNicknameOverlay::kMoveUp;
  else if (isMenuDown(kMenuRepeat)) move = D2aNicknameOverlay::kMoveDown;
  else if (isMenuRight(kMenuRepeat)) move = D2aNicknameOverlay::kMoveBackList;
  else if (isMenuLeft(kMenuRepeat)) move = D2aNicknameOverlay::kMoveFrontList;
  else if (isMenuKeyRepeated(kKeyPageUp)) move = D2aNicknameOverlay::kMovePageUp;
  else if (isMenuKeyRepeated(kKeyPageDown)) move = D2aNicknameOverlay::kMovePageDown;
  else if (isMenuTabPrevious(kMenuRepeat)) move = D2aNicknameOverlay::kMoveFilterBack;
  else if (isMenuTabNext(kMenuRepeat)) move = D2aNicknameOverlay::kMoveFilterOn;
  if (move != 0) {
    o.move(move);
    repeatRunning_ = true;
    // Every move restarts the wait, so the info is refreshed once the cursor rests and not for
    // each repeated step. After the last move eight calls without a move count the delay from 8 to
    // 0, and the next update refreshes once.
    repeatDelay_ = kRepeatDelay;
  } else if (repeatDelay_ > 0) {
    --repeatDelay_;
  }
}

void UserTitleSelect::update(float dt) {
  overlay_->update(dt);
  // Tested after the overlay's own update, so a closing that ends in this call is noticed in the
  // same call. closed_ then stays set until the next open.
  if (!active_ && overlay_->isClosed()) closed_ = true;
  if (repeatRunning_ && repeatDelay_ <= 0) {
    repeatRunning_ = false;
    overlay_->refreshInfo();
  }
  // The result is read only when no dialog is open any more. Yes puts the kept words back into the
  // overlay and sets changed_, so the header also returns to the old title. Another answer just
  // gives the keys back to the picker.
  if (dialogPending_ && !isAnyDialogOpen()) {
    if (getDialogResult(0) == kDialogResultYes) {
      overlay_->setTitles(front_, back_);
      changed_ = true;
      closeOverlay();
    }
    dialogPending_ = false;
  }
}

void UserTitleSelect::draw() { overlay_->draw(); }

void UserTitleSelect::readRoomSetup(const RoomSetupData& data) {
  // Index 0 is the front word and index 1 the back word, in the same order as writeRoomSetup.
  front_ = data.titleId(0);
  back_ = data.titleId(1);
  overlay_->fill(data);
}

void UserTitleSelect::writeRoomSetup(RoomSetupData& data) const {
  data.setTitleId(0, front_);
  data.setTitleId(1, back_);
}

bool UserTitleSelect::takeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

std::u16string UserTitleSelect::composedTitle() const { return overlay_->composedTitle(); }

// ---- UserInfoAndRecord ----

UserInfoAndRecord::UserInfoAndRecord(ovn::TaskBase* parent, bool otherMember)
    : NetworkPageBase(parent, "UserInfoAndRecord", 1, kPageId), otherMember_(otherMember) {
  buttonMenu_ = otherMember ? kOtherButtonMenu : kOwnButtonMenu;
  // titles_ stays null for another member, so the tests of this pointer elsewhere also keep the
  // title code away from a foreign profile.
  if (!otherMember) titles_ = std::make_unique<UserTitleSelect>();
  for (std::int32_t n = 0; n < kSummaryValues; ++n) {
    char key[48];
    // The text keys count from 1: n = 0 gives the key ending in 1 and n = 8 the one ending in 9.
    // They are hashed once here and reused by each fillRecords.
    std::snprintf(key, sizeof key, "SYS_MENU_6-1_record_title_%d", n + 1);
    recordTitles_[n] = ovn::crc32String(key);
  }
  // The summary page is not counted. With 32 characters and ten rows a page, charaPages() is (32 +
  // 9) / 10 = 4, so another member has 4 pages here and the local player 8.
  recordPageCount_ = otherMember ? charaPages() : 2 * charaPages();
}

UserInfoAndRecord::~UserInfoAndRecord() = default;

bool UserInfoAndRecord::showsOtherMember(std::int32_t pageBeingLeft, std::int32_t shownMember) {
  if (!NetworkRoomTask::getInstance()) return false;
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return false;
  if (pageBeingLeft != NetworkMenuTask::kQuickRoomPage && pageBeingLeft != NetworkMenuTask::kCustomRoomPage) return false;
  return session->getOwnIndex() != shownMember;
}

// Advances at most one step a call, and a step whose part is not ready is tried again on the next
// call. The order matters for the buttons: the menu view has to be loaded before they are built,
// and it has to be idle again before the records load.
bool UserInfoAndRecord::isLoaded() {
  switch (loadStep_) {
    case 0:
      if (!areChildrenActive()) return false;
      // Without a title picker its loading step is skipped, since step 1 uses titles_ unchecked.
      loadStep_ = titles_ ? 1 : 2;
      return false;
    case 1:
      if (!titles_->load()) return false;
      loadStep_ = 2;
      return false;
    case 2:
      if (!menuView_.updateLoading()) return false;
      buildButtons();
      loadStep_ = 3;
      return false;
    case 3:
      if (menuView_.isBusy()) return false;
      loadStep_ = 4;
      return false;
    case 4:
      if (!records_.load()) return false;
      loadStep_ = 5;
      return false;
    case 5:
      refresh();
      loadStep_ = 6;
      return true;
    default:
      return true;
  }
}

void UserInfoAndRecord::buildButtons() {
  buttons_.clear();
  if (!otherMember_) {
    // Kind 0 opens the title select in handleInput; the other kind leads to the hero page.
    buttons_.push_back({0, -1, 0});
    buttons_.push_back({1, kHeroPage, 0});
  }
  const auto count = static_cast<std::int32_t>(buttons_.size());
  for (std::int32_t i = 0; i < count; ++i) {
    // The page acts on a decided button itself.
    menuView_.setButton(i, buttonMenu_, buttons_[static_cast<std::size_t>(i)].targetPage, true, 0, false, true, true);
  }
  menuView_.setCountAndCursor(count, 0);
  // Another member's page has an empty list, so the view is told a count of 0 and no buttons are
  // created.
  if (count > 0) menuView_.createButtons();
}

// Gives pages_ one entry more than recordPageCount_, for the summary, so 0 to recordPageCount_ are
// all valid indices. isLoaded, readRoomSetup and fillRecords can each be the first to need the
// storage; the later calls find the size right and change nothing.
void UserInfoAndRecord::refresh() {
  // Rows already filled by a reading of the room's data stay.
  const auto count = static_cast<std::size_t>(recordPageCount_ + 1);
  if (pages_.size() != count) pages_.assign(count, RecordPage(kRowsPerPage));
}

void UserInfoAndRecord::execute(float dt) {
  update(dt);
  if (!running_) return;
  records_.update(dt);
  if (mode_ == kModeTitles && titles_) {
    titles_->update(dt);
    // The changed flag is taken before the closed test, because closeTitleSelect ends the title
    // mode and this block would not run again to update the header.
    if (titles_->takeChanged()) {
      shownTitle_ = titles_->composedTitle();
      if (D2aObjMultiSetting* header = menuView_.multiSetting()) header->setTitle(shownTitle_.c_str());
    }
    if (titles_->isClosed()) closeTitleSelect();
  }
}

void UserInfoAndRecord::draw(float dt) {
  menuView_.draw(dt);
  records_.draw();
  if (mode_ == kModeTitles && titles_) titles_->draw();
}

// Returns to the page the menu was on before this one; under a parent that is not the network menu
// it falls back to the top page.
std::int32_t UserInfoAndRecord::cancelTarget() const {
  const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
  return menu ? menu->lastNetworkPage() : NetworkMenuTask::kTopPage;
}

void UserInfoAndRecord::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  cardTexts_.build(data);
  titleIds_[0] = data.titleId(0);
  titleIds_[1] = data.titleId(1);
  if (titles_) titles_->readRoomSetup(data);
  shownMember_ = data.shownMember();
  // Has to be set before a character row is filled, because isCharaHidden reads it.
  chara30Shown_ = data.heroEntry(kChara30).playable;
  if (otherMember_) return;
  // The pages have to exist before the loop below takes pointers into them.
  refresh();
  // The second half: each character's ranking value.
  const std::int32_t half = recordPageCount_ / 2;
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    // Example with 32 characters: half is 4, so character slot 12 goes to page 4 + 1 + 1 = 6, row
    // 2. A slot beyond the last page is skipped.
    RecordPage* target = i / kRowsPerPage + half + 1 < static_cast<std::int32_t>(pages_.size())
                             ? &pages_[static_cast<std::size_t>(half + i / kRowsPerPage + 1)]
                             : nullptr;
    if (!target) continue;
    UserInfoRecordEntry& entry = (*target)[static_cast<std::size_t>(i % kRowsPerPage)];
    entry = UserInfoRecordEntry();
    if (isCharaHidden(chara)) {
      setHidden(entry);
      continue;
    }
    // A character's row carries the character id as its label, while summary and hidden rows carry
    // a text id.
    entry.label = static_cast<std::uint32_t>(chara);
    entry.first = number(data.heroEntry(chara).battleValue);
  }
}

void UserInfoAndRecord::writeRoomSetup(RoomSetupData& data) {
  if (titles_) titles_->writeRoomSetup(data);
}

// Both readRoomSetup and fillRecords ask this, so a character is hidden by one rule in its battle
// row and its ranking row.
bool UserInfoAndRecord::isCharaHidden(std::int32_t chara) const {
  if (chara == kChara30 && !chara30Shown_) return true;
  return isAdditionalCharaId(chara) && !CommandList::contains(chara);
}

void UserInfoAndRecord::setHidden(UserInfoRecordEntry& entry) const {
  // The whole entry is reset so that no number stays beside the hidden text.
  entry = UserInfoRecordEntry();
  entry.label = kNetworkUserInfoHiddenText;
}

void UserInfoAndRecord::showHeader(const MemberRecord* record) {
  D2aObjMultiSetting* header = menuView_.multiSetting();
  // The local player's card is built from the user's own name and the room's data; record is not
  // used in this branch.
  if (!otherMember_) {
    menuView_.setMenuCursor(heroId_, costumeId_);
    const ovn::NpBasic* user = ovn::NpBasic::getInstance();
    // The user object or its name may be missing, and a string must not be assigned from null, so
    // the name becomes empty.
    shownName_ = user && user->userName() ? user->userName() : "";
    if (titles_) {
      shownTitle_ = titles_->composedTitle();
    } else {
      ovn::SimpleStringWide title;
      network_view::titleText(titleIds_[0], titleIds_[1], title);
      shownTitle_ = title.c_str() ? title.c_str() : u"";
    }
    // Name and title are already stored by now, so shownName() and shownTitle() are valid even
    // without a header.
    if (!header) return;
    const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
    header->setRuleDisplay(menu && menu->lastNetworkPage() == NetworkMenuTask::kTopPage);
    cardTexts_.fillHeader(*header, shownName_.c_str(), shownTitle_.c_str(), heroId_);
    return;
  }
  shownName_.clear();
  shownTitle_.clear();
  // Without a record the name and title stay empty and the header is left untouched.
  if (!record) return;
  // The peer's name ends within its field.
  const void* end = std::memchr(record->onlineId, 0, MemberRecord::kOnlineIdSize);
  // A zero at byte 5 gives length 5. When the field holds no zero, its last byte is left out, so
  // the copy never runs past the field.
  const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - record->onlineId)
                                 : MemberRecord::kOnlineIdSize - 1;
  shownName_.assign(record->onlineId, length);
  // The record holds a position in the hero order, which has to be turned into a hero id before
  // the cursor and the header can use it.
  const std::int32_t hero = NetTask::heroKindAt(record->heroIndex);
  menuView_.setMenuCursor(hero, record->onlineCostume);
  ovn::SimpleStringWide title;
  network_view::titleText(record->titleIds[0], record->titleIds[1], title);
  shownTitle_ = title.c_str() ? title.c_str() : u"";
  if (!header) return;
  const ItemData* items = ItemData::getInstance();
  header->setAccountName(shownName_.c_str());
  header->setTitle(shownTitle_.c_str());
  header->setRuleDisplay(false);
  header->setPlayerHero(hero);
  header->setTalisman(textOrHidden(items ? items->getNameTextId(record->dressId) : 0u).c_str());
  header->setCostume(costumeNameText(record->onlineCostume).c_str());
  // Both skill set lines of another member are fixed texts and do not come from the record.
  header->setActiveSkillSet(textOfKey(ovn::crc32Constant("SYS_COMMON_net_active_skill_preset")).c_str());
  header->setInstallSkillSet(textOfKey(ovn::crc32Constant("SYS_COMMON_net_install_skill_preset")).c_str());
}

void UserInfoAndRecord::fillRecords(const MemberRecord* record) {
  if (pages_.empty()) refresh();
  showHeader(record);
  RecordPage& summary = pages_[0];
  // All rows are cleared, not just the nine that get values, so the rest of the page stays blank.
  for (std::int32_t n = 0; n < kRowsPerPage; ++n) summary[static_cast<std::size_t>(n)] = UserInfoRecordEntry();
  for (std::int32_t n = 0; n < kSummaryValues; ++n) {
    UserInfoRecordEntry& entry = summary[static_cast<std::size_t>(n)];
    if (!record) {
      setHidden(entry);
      continue;
    }
    entry.label = recordTitles_[n];
    entry.first = number(battleValue(*record, n));
  }
  const std::int32_t usesAt = kSummaryValues;
  // With 9 summary values and 32 slots the uses start at value 9 and the wins at 41; slot 3
  // therefore has its uses at 12 and its wins at 44. The slot is the position in the playable
  // list, not the character id.
  const std::int32_t winsAt = kSummaryValues + kRecordCharas;
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    // These rows start on page 1, right after the summary. For the local player the ranking pages
    // behind them keep what readRoomSetup filled in.
    const std::size_t at = static_cast<std::size_t>(i / kRowsPerPage + 1);
    if (at >= pages_.size()) break;
    UserInfoRecordEntry& entry = pages_[at][static_cast<std::size_t>(i % kRowsPerPage)];
    entry = UserInfoRecordEntry();
    if (!record || isCharaHidden(chara)) {
      setHidden(entry);
      continue;
    }
    entry.label = static_cast<std::uint32_t>(chara);
    entry.first = number(battleValue(*record, winsAt + i));
    const std::int32_t uses = battleValue(*record, usesAt + i);
    // A negative count of uses means there is no second value, and the row shows the wins alone.
    entry.hasSecond = uses >= 0;
    if (entry.hasSecond) entry.second = number(uses);
  }
  recordPage_ = 0;
  records_.showPage(kSummaryTitle, pages_[0].data());
}

std::uint32_t UserInfoAndRecord::pageTitle(std::int32_t page) const {
  if (page <= 0) return kSummaryTitle;
  // With 8 counted pages for the local player, 1 to 4 get the record title and 5 to 8 the value
  // title. Another member has no ranking pages, so all after the summary are record pages.
  if (otherMember_ || page <= recordPageCount_ / 2) return kRecordTitle;
  return kValueTitle;
}

void UserInfoAndRecord::turnPage(std::int32_t direction) {
  if (pages_.empty()) return;
  playUiSound(kNetworkUserInfoSoundCursor);
  const std::int32_t last = recordPageCount_;
  std::int32_t page = recordPage_ + (direction < 0 ? -1 : 1);
  // The last page is recordPageCount_ itself, not one less, because the summary sits at 0. With 8
  // counted pages, going back from 0 leads to 8 and going on from 8 leads to 0.
  if (page < 0) page = last;
  if (page > last) page = 0;
  recordPage_ = page;
  records_.slidePage(pageTitle(page), pages_[static_cast<std::size_t>(page)].data(), direction < 0 ? -1 : 1);
  echoStep("online user info: record page %d", static_cast<int>(page));
}

void UserInfoAndRecord::open() {
  NetMatching* session = NetMatching::getInstance();
  const MemberRecord* record = nullptr;
  if (session) record = otherMember_ ? session->memberRecord(shownMember_) : &session->ownRecord();
  // A slot whose record is not filled is treated like a missing one, so its rows show the hidden
  // text and not zeros.
  if (record && otherMember_ && !record->isFilled()) record = nullptr;
  // The rows and the header are filled before the page and its views start to appear.
  fillRecords(record);
  NetworkPageBase::open();
  menuView_.showIn();
  records_.in();
  echoStep("online user info: %s with %d record pages", otherMember_ ? "another member" : "own record",
           static_cast<int>(recordPageCount_));
}

void UserInfoAndRecord::startClose() {
  NetworkPageBase::startClose();
  menuView_.showOut();
  records_.out();
}

void UserInfoAndRecord::close() {
  // Resets the title mode and the dim filter here as well, so closing the page while the picker is
  // open does not leave the screen dimmed.
  mode_ = kModeNormal;
  dim(false);
  NetworkPageBase::close();
}

void UserInfoAndRecord::stepWaitClose(float dt) {
  // The menu view and the record list play out separately, and the page may go on only when both
  // are done.
  if (!menuView_.isOutDone() || !records_.isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void UserInfoAndRecord::openTitleSelect() {
  if (!titles_) return;
  mode_ = kModeTitles;
  titles_->open();
  echoStep("online user info: title select open");
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    // Moves the help line to the overlay's depth; closeTitleSelect undoes this with
    // resetPartValues.
    help->setLineDepth(kOverlayHelpDepth);
    help->setCaptionDepth(kOverlayHelpDepth);
    help->showMessageById(ovn::crc32Constant("SYS_MENU_6-1-1_INFO"));
    help->setKeyHelpByName("SYS_MENU_6-1-1_KEYHELP");
  }
  dim(true);
  // Clears the press that led here. If it stayed pending, handleInput could open the picker again
  // once the mode is back to normal.
  menuView_.resetDecision();
}

void UserInfoAndRecord::closeTitleSelect() {
  mode_ = kModeNormal;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->resetPartValues();
    help->showMessageById(ovn::crc32Constant("SYS_MENU_6-1-0-1_INFO_1"));
    // The key help is rebuilt from the page's own menu number, as the picker had replaced it with
    // its own.
    const MenuNumber number = menuIdToNumber(pageId_);
    help->setKeyHelp({number.level[0], number.level[1], number.level[2], number.level[3]});
    help->restartScroll();
  }
  dim(false);
}

void UserInfoAndRecord::handleInput() {
  // The picker takes all keys while it is open, so cancel closes the picker and not the page.
  if (mode_ == kModeTitles) {
    if (titles_) titles_->input();
    return;
  }
  if (heroPageAsked_) {
    // The button's press plays out before the page leaves.
    if (!menuView_.isDecisionPending()) {
      heroPageAsked_ = false;
      nextPageId_ = kHeroPage;
    }
    return;
  }
  // Cancel is tested before isBusy, so it is also accepted while the page is busy.
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isBusy()) return;
  if (!buttons_.empty()) {
    menuView_.update();
    if (menuView_.isDecided() && menuView_.decidedIndex() >= 0 && menuView_.isDecisionPending()) {
      const Button& decided = buttons_[static_cast<std::size_t>(menuView_.decidedIndex())];
      if (decided.kind == 0) {
        openTitleSelect();
        return;
      }
      // Only notes the request; the branch above sets the next page in a later call, and until
      // then other keys are ignored.
      heroPageAsked_ = true;
      return;
    }
  }
  // Reached with or without buttons, but not in a call where a button was decided.
  if (isMenuTabPrevious(kMenuPressed)) {
    turnPage(-1);
  } else if (isMenuTabNext(kMenuPressed)) {
    turnPage(1);
  }
}

}  // namespace vask
