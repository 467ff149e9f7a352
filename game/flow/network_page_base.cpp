/*
 * Supplies what the online pages have in common, namely the player card texts, the status display,
 * the fades and the input gate, and builds the online top page on it. Settings arrive through
 * readRoomSetup before a page opens, and the top page turns them into card texts that its header
 * shows on opening. A decision on the top page either waits for the room sequence to act on it or
 * names the next page directly.
 */
#include "game/flow/network_page_base.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/online/np_basic.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/item_data.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_network_status.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "game/ui/network_view_services.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkPageBaseSoundCursor = 3;
constexpr std::int32_t kNetworkPageBaseSoundSelectMenu = 4;
constexpr std::int32_t kNetworkPageBaseSoundSelect = 6;
constexpr std::int32_t kNetworkPageBaseSoundWarn = 8;
constexpr std::int32_t kNameInputKind = 3;
constexpr std::int32_t kNameInputLength = 16;
constexpr std::int32_t kNetworkPageBaseCategoryTutorial = 32;
constexpr std::int32_t kNetworkPageBaseCodeTutorialRequest = 100013;
constexpr std::int32_t kBackgroundPicture = 2;
constexpr std::uint32_t kNetworkPageBaseHiddenText = ovn::crc32Constant("SYS_COMMON_index_hidden");

}  // namespace

// Falls back to the "hidden" text for an id the database lacks. Callers pass 0 when they have no
// name to show and rely on this fallback.
std::u16string textOrHidden(std::uint32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return std::u16string();
  ovn::SimpleStringWide text;
  texts->getString(texts->hasText(textId) ? textId : kNetworkPageBaseHiddenText, text, false);
  const char16_t* chars = text.c_str();
  // A string may not be constructed from a null pointer, so null becomes an empty string.
  return chars ? std::u16string(chars) : std::u16string();
}

// Unlike textOrHidden, looks the key up directly, with no "hidden" text in its place.
std::u16string textOfKey(std::uint32_t keyId) {
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(keyId, text, false);
  const char16_t* chars = text.c_str();
  return chars ? std::u16string(chars) : std::u16string();
}

std::u16string selectedDressName(const RoomSetupData& data) {
  const std::int32_t index = data.selectedDressIndex();
  std::uint32_t textId = 0;
  // An index outside the dress list leaves textId at 0, so the name comes out through the fallback
  // in textOrHidden.
  if (index >= 0 && index < data.dressCount()) {
    if (const ItemData* items = ItemData::getInstance()) textId = items->getNameTextId(data.dressAt(index).dressId);
  }
  return textOrHidden(textId);
}

std::u16string costumeNameText(std::int32_t costumeId) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  // The sign is tested before the cast: -1 would otherwise turn into 4294967295 and be looked up
  // as a real id.
  const CostumeEntry* entry = costumes && costumeId >= 0 ? costumes->findEntry(static_cast<std::uint32_t>(costumeId)) : nullptr;
  // The entry holds its text key as a string, which is hashed to get the id the database uses; an
  // empty key counts as no name.
  return textOrHidden(entry && entry->nameTextId[0] != '\0' ? ovn::crc32String(entry->nameTextId) : 0u);
}

// Copies every text into the object, because fillHeader later hands out pointers into these
// strings. It has to run again when the set-up changes, as nothing here follows the record by
// itself.
void PlayerCardTexts::build(const RoomSetupData& data) {
  const std::int32_t hero = data.selectedHero();
  ovn::SimpleStringWide title;
  network_view::titleText(data.titleId(0), data.titleId(1), title);
  userTitle = title.c_str() ? title.c_str() : u"";
  rulePresetName = data.selectedRulePreset().name;
  activePresetName = data.activeSkillPreset(hero).name;
  installPresetName = data.installSkillPreset(hero).name;
  dressName = selectedDressName(data);
  costumeName = costumeNameText(data.heroEntry(hero).onlineCostume);
}

// Name, title and hero come from the caller, while the preset, dress and costume texts are those
// of the last build, so the hero passed in should be the one that build was made for.
void PlayerCardTexts::fillHeader(D2aObjMultiSetting& header, const char* name, const char16_t* title,
                                 std::int32_t hero) const {
  header.setAccountName(name);
  header.setTitle(title);
  header.setRuleName(rulePresetName.c_str());
  header.setPlayerHero(hero);
  header.setActiveSkillSet(activePresetName.c_str());
  header.setInstallSkillSet(installPresetName.c_str());
  header.setTalisman(dressName.c_str());
  header.setCostume(costumeName.c_str());
}

// ---- NetworkPageBase ----

NetworkPageBase::NetworkPageBase(ovn::TaskBase* parent, const char* name, std::int32_t menuKind,
                                 std::int32_t pageId)
    : MenuPageBase(parent, name, menuKind) {
  pageId_ = pageId;
}

// Runs before the page becomes current, which lets the opening code rely on these fields.
void NetworkPageBase::readRoomSetup(RoomSetupData& data) {
  heroId_ = data.selectedHero();
  const HeroSetupEntry& entry = data.heroEntry(heroId_);
  costumeId_ = entry.onlineCostume;
  // One level per 1000 points, starting at 1: 999 gives 1, 1000 gives 2 and 2500 gives 3. Zero or
  // negative experience is held at 1.
  heroLevel_ = entry.experience > 0 ? 1 + entry.experience / 1000 : 1;
}

void NetworkPageBase::openNameInput(const char16_t* text) {
  if (NameInputWindow* input = NameInputWindow::getInstance()) input->open(0, text, kNameInputKind, kNameInputLength);
}

void NetworkPageBase::open() {
  // Set ahead of the base call, so the choice is in place when the base opens the page.
  fadeOnOpen_ = isFreshOpen();
  MenuPageBase::open();
  // The status display stays up across page changes; the test keeps each new page from starting it
  // again.
  if (D2aNetworkStatus* status = D2aNetworkStatus::getInstance(); status && !status->isPlaying()) status->show();
}

// Needs nextPageId_ to be final. Only a close that leads to no further page hides the status
// display and fades; a change such as 64 to 72 leaves the display running.
void NetworkPageBase::startClose() {
  if (nextPageId_ == MenuTaskBase::kNoPage || nextPageId_ == MenuTaskBase::kLeaveLevel) {
    if (D2aNetworkStatus* status = D2aNetworkStatus::getInstance()) status->hide();
    fadeOnClose_ = true;
  }
  MenuPageBase::startClose();
}

void NetworkPageBase::close() {
  MenuPageBase::close();
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->resetPartValues();
}

// The base's refusal is final, and after it the room task can still block this particular page.
// Without a room task the base alone decides.
bool NetworkPageBase::isInputAllowed() {
  if (!MenuPageBase::isInputAllowed()) return false;
  const NetworkRoomTask* room = NetworkRoomTask::getInstance();
  return !room || room->isInputAllowed(pageId_);
}

// ---- NetworkMenuTop ----

NetworkMenuTop::NetworkMenuTop(ovn::TaskBase* parent) : NetworkPageBase(parent, "NetworkMenuTop", 1, kPageId) {}

void NetworkMenuTop::startOpen() {
  // Shifts the last recorded page into previousNetworkPage. Coming back from 66, previous becomes
  // 66 and last becomes 64, which cursorForPage relies on when the page opens.
  if (auto* menu = dynamic_cast<NetworkMenuTask*>(parent())) menu->noteNetworkPage(kPageId);
  MenuPageBase::startOpen();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kBackgroundPicture);
}

// The page's buttons play in as it opens and out as it closes: no other
// part of the online menu shows them.
void NetworkMenuTop::open() {
  setupItems();
  NetworkPageBase::open();
  menuView_.showIn();
  // Follows setupItems, which would otherwise put back the cursor the view had before.
  menuView_.setCursor(cursorForPage(previousPageId_));
  // The help bar tells what the button under the cursor leads to, as the
  // button list does when its cursor moves.
  menuView_.showEntryInfo(menuView_.getCursor());
  // The picture set as the page began to open comes in behind it, and
  // stays behind the pages it leads to.
  if (BackgroundTask* background = BackgroundTask::getInstance()) {
    background->show(BackgroundTask::kPageDepth, BackgroundTask::kDefaultLayer);
  }
  showHeader();
}

void NetworkMenuTop::showHeader() {
  const ovn::NpBasic* user = ovn::NpBasic::getInstance();
  D2aObjMultiSetting* header = menuView_.multiSetting();
  // A missing or empty user name leaves the header as it is.
  if (!header || !user || !user->userName() || user->userName()[0] == '\0') return;
  // The texts and heroId_ both come from readRoomSetup, so they describe the same hero.
  cardTexts_.fillHeader(*header, user->userName(), cardTexts_.userTitle.c_str(), heroId_);
}

void NetworkMenuTop::startClose() {
  NetworkPageBase::startClose();
  menuView_.showOut();
}

// Puts the cursor back on the button the player went through. Page 65 is no button's target, yet
// it belongs with button 1 (the custom room, 67), so it is matched by hand. A recorded match room
// wins over cameFrom, and other pages are looked up among the buttons, where 72 sits at index 2.
std::int32_t NetworkMenuTop::cursorForPage(std::int32_t cameFrom) const {
  if (cameFrom == NetworkMenuTask::kRoomSelectPage) return 1;
  if (const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent())) {
    if (menu->previousNetworkPage() == NetworkMenuTask::kQuickRoomPage) return 0;
    if (menu->previousNetworkPage() == NetworkMenuTask::kCustomRoomPage) return 1;
  }
  return findButtonIndex(cameFrom);
}

// The first-visit tutorials are asked for as the page becomes active; the
// page takes no input until they are seen or ten frames have passed.
void NetworkMenuTop::activate() {
  NetworkPageBase::activate();
  std::int32_t frames = 0;
  for (std::int32_t tutorial : kTutorials) {
    message::postMessageFloatBool({kNetworkPageBaseCategoryTutorial, kNetworkPageBaseCodeTutorialRequest, 0}, 1, false,
                                  tutorial, 0);
    // Five frames are allowed per tutorial up to the limit, so two tutorials give 10.
    frames += 5;
  }
  tutorialWaitCounter_ = frames > kTutorialWaitLimit ? kTutorialWaitLimit : frames;
  tutorialWait_ = true;
  // When there is nothing left to see, the wait just set up is dropped at once.
  if (isTutorialDone()) {
    tutorialWait_ = false;
    tutorialWaitCounter_ = 0;
  }
}

bool NetworkMenuTop::isTutorialDone() {
  // Without the tutorial task no tutorial can show, so there is nothing to wait for.
  if (!Event2DTutorial::getInstance()) return true;
  const NetworkRoomTask* room = NetworkRoomTask::getInstance();
  // The seen flags are kept by the room task; without it the answer stays "not done".
  if (!room) return false;
  for (std::int32_t tutorial : kTutorials) {
    if (!room->isTutorialSeen(tutorial)) return false;
  }
  return true;
}

bool NetworkMenuTop::isInputAllowed() {
  // A tutorial on screen blocks the page before the room task is even asked.
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isBusy()) return false;
  return NetworkPageBase::isInputAllowed();
}

void NetworkMenuTop::setupItems() {
  // The three tables run in parallel by button index. Reordering them also affects the fixed
  // indices in cursorForPage (0 and 1) and in handleInput's sound choice (2 to 4).
  static constexpr std::int32_t kTargets[kButtons] = {66, 67, 72, 68, 40, 71};
  static constexpr std::int32_t kExtra[kButtons] = {0, 0, 0, 0, 4, 0};
  static constexpr bool kMenuSound[kButtons] = {false, false, true, true, true, false};
  // Read before the buttons are rewritten, so an existing position is kept; a negative one becomes
  // 0.
  const std::int32_t cursor = menuView_.getCursor();
  for (std::int32_t i = 0; i < kButtons; ++i) {
    menuView_.setButton(i, kPageId, kTargets[i], true, kExtra[i], false, true, kMenuSound[i]);
  }
  menuView_.setCountAndCursor(kButtons, cursor < 0 ? 0 : cursor);
}

// The page reads its keys itself: a decision stays with the page until the
// room sequence takes it. A target the online menu cannot show is refused.
void NetworkMenuTop::handleInput() {
  // Once a decision stands, all further keys are ignored, cancel included.
  if (menuView_.isDecided()) return;
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isDecidePressed() && isCursorItemEnabled()) {
    const std::int32_t target = menuView_.getCurrentId();
    // These three are left to the room sequence: they skip the canBuildPage test, and nextPageId_
    // is not set for them. A target of 72 passes the test and becomes the next page, while 40 has
    // no page here and gets the warning sound.
    const bool sequenceTarget = target == 66 || target == 67 || target == 71;
    if (!sequenceTarget && !NetworkMenuTask::canBuildPage(target)) {
      playUiSound(kNetworkPageBaseSoundWarn);
      return;
    }
    const std::int32_t cursor = menuView_.getCursor();
    playUiSound(cursor == 2 || cursor == 3 || cursor == 4 ? kNetworkPageBaseSoundSelectMenu
                                                          : kNetworkPageBaseSoundSelect);
    menuView_.setDecided(true);
    if (!sequenceTarget) nextPageId_ = target;
    return;
  }
  const std::int32_t cursor = menuView_.getCursor();
  if (isDownRepeated() || isUpRepeated()) {
    // Up adds kButtons - 1 rather than subtracting 1, which keeps the remainder from going
    // negative: with six buttons, 0 goes to 5 and 3 goes to 2. Down wraps from 5 to 0, and wins if
    // both are held.
    const std::int32_t step = isDownRepeated() ? 1 : kButtons - 1;
    menuView_.setCountAndCursor(kButtons, (cursor + step) % kButtons);
    menuView_.showEntryInfo(menuView_.getCursor());
    playUiSound(kNetworkPageBaseSoundCursor);
  }
}

// The texts are rebuilt on every read, so a preset or costume changed on another page shows in the
// header when this page opens again.
void NetworkMenuTop::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  cardTexts_.build(data);
}

}  // namespace vask
