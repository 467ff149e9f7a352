/*
 * Runs the name page as a small mode machine on top of the page states of its base classes. Each
 * frame frameHook calls the handler that enterMode installed: choosing a field, typing into it or
 * waiting for the dialog's answer. The loaded names go to the board once it is active, and the
 * typed ones come back through takeNames. Both ways out, cancel and yes, set the next page and
 * drop to mode 0, which lets stepActive hand control to the base class. Only a yes sets
 * confirmed_, and the two save methods write nothing without it.
 */
#include "game/flow/menu_name_input_window.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/frame_loop.h"
#include "engine/core/name_id.h"
#include "engine/online/ime_dialog.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/event/view/d2a_name_input.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/ui/menu_startup.h"

namespace vask::menu {
namespace {

const std::uint32_t kNgWordId = ovn::crc32String(NameInputWindow::kNgWordKey);

// Menu keys and sound numbers are separate sets that share values: 3 and 6 appear in both, so a
// constant of one must not be passed where the other is expected.
constexpr std::int32_t kFinishKey = 6;
constexpr std::int32_t kDefaultsKey = 3;
constexpr std::int32_t kSoundMove = 3;
constexpr std::int32_t kSoundDecide = 6;
constexpr std::int32_t kSoundCancel = 7;
constexpr std::int32_t kSoundRefused = 8;
constexpr std::int32_t kSoundDefaults = 31;
// The board's captions: choosing a field, typing the first, the second.
constexpr std::int32_t kCaptionChoose = 0;
constexpr std::int32_t kDialogYes = 1;

// The first half of a UTF-16 pair. U+1F600 is stored as D83D DE00: D83D passes this test and DE00
// does not.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

NameInputWindow* NameInputWindow::create(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t confirmPage,
                                         std::int32_t kind) {
  return parent ? new ("NameInputWindow") NameInputWindow(parent, cancelPage, confirmPage, kind) : nullptr;
}

NameInputWindow::NameInputWindow(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t confirmPage,
                                 std::int32_t kind)
    : OptionPageBase(parent, "NameInputWindow", 0, -1, kind),
      cancelPage_(cancelPage),
      confirmPage_(confirmPage),
      kind_(kind) {
  pageId_ = kPageId;
  // The destructor tests the same kind_, so creating and destroying the IME record stay paired
  // only while kind_ keeps its value.
  if (kind_ != kOnlineKind) jux::ImeDialog::createInstance();
}

NameInputWindow::~NameInputWindow() {
  if (kind_ != kOnlineKind) jux::ImeDialog::destroyInstance();
}

// With units 8 there is room for 7: a name of 9 units is cut to 7, or to 6 when the seventh is the
// first half of a pair. With units 1 only the terminator is written, and a null field or a size of
// 0 or less writes nothing. Units behind the terminator keep their old content.
void NameInputWindow::copyIntoField(const ovn::SimpleStringWide& name, char16_t* field, std::int32_t units) {
  if (!field || units <= 0) return;
  const char16_t* text = name.empty() ? u"" : name.c_str();
  std::uint64_t count = name.length();
  const std::uint64_t room = static_cast<std::uint64_t>(units - 1);
  if (count > room) {
    count = room;
    // A pair the cut would split stays out whole.
    if (count > 0 && isHighSurrogate(text[count - 1])) --count;
  }
  for (std::uint64_t i = 0; i < count; ++i) field[i] = text[i];
  field[count] = u'\0';
}

// Has to run before the page opens, because startOpen makes the board with gender_ and frameHook
// fills it from the two names. MenuTask::execute calls it just before it changes to the page.
void NameInputWindow::loadFromUserData(const MenuUserDataCache& data) {
  profileLoaded_ = true;
  gender_ = data.masterSelection;
  // The record keeps the given name first, as the stage reads it.
  givenName_.assignCStr(data.profile.firstName);
  familyName_.assignCStr(data.profile.secondName);
}

void NameInputWindow::saveToUserData(MenuUserDataCache& data) const {
  // MenuTask::savePageData calls this whatever the answer was. A cancel has copied the typed text
  // into the members too, so this test alone keeps it out of the profile.
  if (!confirmed_) return;
  copyIntoField(givenName_, data.profile.firstName, MenuProfileSummary::kNameUnits);
  copyIntoField(familyName_, data.profile.secondName, MenuProfileSummary::kNameUnits);
  data.profileRegistered = true;
  data.profile.registered = true;
}

void NameInputWindow::loadValues(const OptionSettingData& record) {
  const SlotProfileData& profile = record.currentProfile;
  profileLoaded_ = true;
  gender_ = profile.gender;
  givenName_ = profile.firstName;
  familyName_ = profile.secondName;
}

void NameInputWindow::storeValues(OptionSettingData& record) {
  if (!confirmed_) return;
  SlotProfileData& profile = record.currentProfile;
  // The names pass through a fixed field so that the options cut them exactly as the main menu
  // does. The buffer serves both names, so each assignment has to come before the next copy.
  char16_t field[MenuProfileSummary::kNameUnits];
  copyIntoField(givenName_, field, MenuProfileSummary::kNameUnits);
  profile.firstName.assignCStr(field);
  copyIntoField(familyName_, field, MenuProfileSummary::kNameUnits);
  profile.secondName.assignCStr(field);
  profile.profileSet = 1;
}

// Ignores the step number: the page counts as loaded when its base is. The board is made later, in
// startOpen, and stepOpening waits for it.
bool NameInputWindow::extraLoadStep(std::int32_t) { return MenuPageBase::isLoaded(); }

void NameInputWindow::startOpen() {
  MenuPageBase::startOpen();
  confirmed_ = false;
  keptKey_ = kNoKeptKey;
  // Lets keepOpeningKey tell this frame's press, which belongs to the page before, from later
  // ones.
  openFrame_ = ovn::currentFrame();
  if (view_) return;
  // Tells frameHook to fill the new board once it is active. A board that is still there skips
  // this and keeps its fields.
  viewLoading_ = true;
  view_ = D2aNameInput::create(this, gender_, menuStartupSwitch() != 0);
}

void NameInputWindow::openHook() {
  modeHandler_ = nullptr;
  mode_ = kModeNone;
  // frameHook reads this when it fills the board: false would clear both names, and would also
  // make chooseField ignore cancel.
  cancelAllowed_ = true;
}

// Waits for the fades and then for the board to take input. The mode is entered before the state
// turns active, since stepActive in mode 0 would already run the base step that can leave the
// page.
void NameInputWindow::stepOpening(float) {
  if (ovn::ColorFadeTask::isAnyFading()) return;
  if (view_ && !view_->isState(D2aNameInput::kInput)) return;
  cancelled_ = false;
  enterMode(kModeChoose);
  setState(kStateActive);
}

void NameInputWindow::stepActive(float dt) {
  if (mode_ == kModeNone) MenuPageBase::stepActive(dt);
}

void NameInputWindow::stepWaitClose(float dt) {
  if (ovn::ColorFadeTask::isAnyFading()) return;
  // The base step would go on to close the page, so it is held back while the board still plays
  // itself out.
  if (view_ && view_->isState(D2aNameInput::kOut)) return;
  MenuPageBase::stepWaitClose(dt);
}

void NameInputWindow::close() {
  if (cancelPage_ == kOptionProfilePage) {
    OptionPageBase::close();
  } else {
    MenuPageBase::close();
  }
  // Only a yes on the main menu's page leads here, as its confirm page is 2. The sequence needs
  // the code to know that the story follows the menu.
  if (nextPageId_ == kStoryPage) {
    if (MainMenuSequence* sequence = MainMenuSequence::getInstance()) {
      sequence->setNextCode(MainMenuSequence::kCodeStory);
    }
  }
  deleteView();
}

void NameInputWindow::deleteView() {
  if (!view_) return;
  view_->shutdown();
  view_->kill();
  // startOpen makes a board only while this is null, so clearing it is what gives the next opening
  // a new one.
  view_ = nullptr;
  viewLoading_ = false;
}

void NameInputWindow::keepOpeningKey() {
  // Keeps nothing once choosing has begun, as chooseField then reads the keys itself. A decide in
  // frame 10 and a cancel in frame 14 leave the cancel; both in one frame leave the decide.
  if (mode_ != kModeNone || state_ > kStateOpening || ovn::currentFrame() == openFrame_) return;
  if (isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    keptKey_ = kMenuKeyDialogDecide;
  } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
    keptKey_ = kMenuKeyCancel;
  }
}

bool NameInputWindow::takeKeptKey(std::int32_t menuKey) {
  if (keptKey_ != menuKey) return false;
  // Cleared on a match, so a kept press acts once.
  keptKey_ = kNoKeptKey;
  return true;
}

void NameInputWindow::frameHook(float) {
  if (!isRunning()) return;
  keepOpeningKey();
  // While typing, this reaches waitForTyping through typeField, and the last line of this method
  // may call it again in the same frame. It clears inputHandler_ when typing ends, so endTextEntry
  // still runs once.
  if (modeHandler_) (this->*modeHandler_)();
  if (!view_) return;
  if (viewLoading_) {
    // The fields are filled once the page has opened: the opening decides
    // whether the page may be left without a name.
    if (!view_->isActive() || state_ == kStateWaitOpen) return;
    viewLoading_ = false;
    if (!cancelAllowed_) {
      view_->clearNames();
    } else if (!familyName_.empty() || !givenName_.empty()) {
      view_->setNames(familyName_.empty() ? u"" : familyName_.c_str(), givenName_.empty() ? u"" : givenName_.c_str());
    } else {
      view_->setDefaultNames();
    }
    view_->open();
    refreshKeyHelp();
    view_->setCaption(kCaptionChoose);
  }
  if (view_->isState(D2aNameInput::kInput) && inputHandler_) (this->*inputHandler_)();
}

void NameInputWindow::refreshKeyHelp() {
  if (view_) view_->updateKeyHelp(cancelAllowed_);
}

void NameInputWindow::takeNames() {
  if (view_) view_->getNames(familyName_, givenName_);
}

// Installs the handler for the mode. Called from a handler, the new one first runs in the next
// frame, because frameHook has already made this frame's call.
void NameInputWindow::enterMode(std::int32_t mode) {
  mode_ = mode;
  modeHandler_ = nullptr;
  switch (mode) {
    case kModeChoose:
      modeHandler_ = &NameInputWindow::chooseField;
      if (!view_) return;
      view_->setCaption(kCaptionChoose);
      refreshKeyHelp();
      view_->selectField(view_->getCurrentField());
      view_->updateCellColors(false);
      break;
    case kModeTypeFirst:
    case kModeTypeSecond:
      modeHandler_ = &NameInputWindow::typeField;
      inputMode_ = kInputTyping;
      inputHandler_ = &NameInputWindow::waitForTyping;
      if (!view_) return;
      echoAnswer("name page: typing field %d", view_->getCurrentField());
      view_->setCaption(mode == kModeTypeFirst ? 1 : 2);
      view_->beginTextEntry();
      view_->showTypingKeyHelp();
      break;
    case kModeConfirm:
      modeHandler_ = &NameInputWindow::confirmName;
      openQuestion();
      break;
    default:
      break;
  }
}

void NameInputWindow::chooseField() {
  if (!view_) return;
  // Choosing a field reads keys; typing into one reads text, not keys.
  refuseUntakenPress();
  // The keys are tested in a fixed order, finish, defaults, decide, left or right, cancel, and at
  // most one acts in a frame.
  if (isMenuKeyTriggered(kFinishKey)) {
    ovn::SimpleStringWide first;
    ovn::SimpleStringWide second;
    view_->getNames(first, second);
    if (!first.empty() && !second.empty()) {
      playUiSound(kSoundDecide);
      takeNames();
      enterMode(kModeConfirm);
      return;
    }
    std::int32_t empty = D2aNameInput::kFirst;
    if (view_->findEmptyField(empty)) {
      view_->selectField(empty);
      view_->updateCellColors(false);
      refreshKeyHelp();
    }
    playUiSound(kSoundRefused);
  } else if (isMenuKeyTriggered(kDefaultsKey)) {
    view_->setDefaultNames();
    refreshKeyHelp();
    playUiSound(kSoundDefaults);
  } else if (takeKeptKey(kMenuKeyDialogDecide) || isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    enterMode(view_->getCurrentField() == D2aNameInput::kFirst ? kModeTypeFirst : kModeTypeSecond);
  } else if (isMenuLeft(kMenuRepeat) || isMenuRight(kMenuRepeat)) {
    if (isMenuLeft(kMenuRepeat)) {
      view_->selectPrevField();
    } else {
      view_->selectNextField();
    }
    refreshKeyHelp();
    playUiSound(kSoundMove);
  } else if ((takeKeptKey(kMenuKeyCancel) || isMenuKeyTriggered(kMenuKeyCancel)) && cancelAllowed_) {
    playUiSound(kSoundCancel);
    echoStep("name page: cancel");
    takeNames();
    cancelled_ = true;
    enterMode(kModeNone);
    view_->close();
    nextPageId_ = cancelPage_;
  }
}

// An empty inputHandler_ is the sign that typing has ended. If it ends in frame 20, frame 21
// returns to choosing and chooseField first reads keys in frame 22.
void NameInputWindow::typeField() {
  if (inputHandler_) {
    (this->*inputHandler_)();
  } else {
    enterMode(kModeChoose);
  }
}

void NameInputWindow::waitForTyping() {
  if (!view_ || view_->isTextEntryRunning()) return;
  inputMode_ = kInputNone;
  inputHandler_ = nullptr;
  view_->endTextEntry();
  echoAnswer("name page: typing ended");
}

// Reads the names from the board. The NG word test takes the full name, so a word formed across
// the two names is found as well.
void NameInputWindow::openQuestion() {
  if (!view_) return;
  ovn::SimpleStringWide family;
  ovn::SimpleStringWide given;
  ovn::SimpleStringWide full;
  view_->getNames(family, given);
  view_->getFullName(full);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  resetDialog(0);
  if (texts && texts->containsNgWord(full)) {
    dialogKind_ = kDialogNgWord;
    setDialogMessageId(kNgWordId, 0);
    setDialogButtonDecision(0);
  } else {
    dialogKind_ = kDialogQuestion;
    // A reference, so the replacements below work on the member and questionText() returns the
    // finished text.
    ovn::SimpleStringWide& text = questionText_;
    getText(kQuestionKey, text);
    ovn::SimpleStringWide wrapped;
    ovn::wrapOutlineFontTag(family, wrapped);
    ovn::replaceTextOnce(text, kFamilyMark, wrapped.empty() ? u"" : wrapped.c_str(), text);
    // wrapped is reused, so the family name must already be in the text at this point.
    ovn::wrapOutlineFontTag(given, wrapped);
    ovn::replaceTextOnce(text, kGivenMark, wrapped.empty() ? u"" : wrapped.c_str(), text);
    openDialogMessage(text.empty() ? u"" : text.c_str(), 0);
    setDialogButtonsYesNo(0);
  }
  openDialog(true, 0, false, 0, true);
  view_->setCaption(kCaptionChoose);
  echoStep(dialogKind_ == kDialogNgWord ? "name page: NG word notice" : "name page: question");
}

void NameInputWindow::confirmName() {
  if (!view_ || isAnyDialogOpen()) return;
  const std::int32_t result = getDialogResult(0);
  if (dialogKind_ == kDialogQuestion) echoStep("name page: answer %s", result == kDialogYes ? "yes" : "no");
  // The kind is tested along with the result, so closing the NG word notice goes back to choosing
  // whatever result it gives.
  if (dialogKind_ == kDialogQuestion && result == kDialogYes) {
    enterMode(kModeNone);
    view_->close();
    confirmed_ = true;
    nextPageId_ = confirmPage_;
    if (confirmPage_ == kStoryPage) setFadeOnClose(true);
    return;
  }
  enterMode(kModeChoose);
}

}  // namespace vask::menu
