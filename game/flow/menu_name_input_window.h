#pragma once
// menu::NameInputWindow: the page on which the player enters the master's
// family and given names over the board D2aNameInput: the main menu's
// page 7 of a new game (cancel back to the gender page, yes on to the story)
// and the options' profile entry (cancel and yes both back to the options'
// page 47). Not the online menus' text input window (vask::NameInputWindow).
//
// Modes: 0 none, 1 choosing a field, 2 and 3 typing the first or second
// field, 4 the question. Choosing: decide types into the current field,
// left and right change it, menu key 3 puts the default names back, the
// finish key (menu key 6) asks "SYS_MENU_1-2_dialog_text_4" with both names
// filled in (or, with a field empty, moves to it with the refusal sound),
// cancel leaves. Typing ends when the IME's input ends. The input listing's
// answers: "name page: typing field N" as typing begins, "name page:
// typing ended" as it ends. A full name that
// holds an NG word gets the notice "SYS_MENU_1-2_dialog_text_5" and goes
// back to choosing with the names kept; no goes back too; yes leaves.
//
// The page leaves only in mode 0. The profile's names change only after a
// yes: a cancel keeps what was typed in the page and writes nothing. The
// names go into the profile's fixed fields cut to what they hold. The main
// menu's page exchanges them with the menu's user data; under the options
// the page exchanges them with the option top page's working record (its
// current profile), as every option page does.
//
// The board is made each time the page opens (with the profile's gender and
// the name order of menuStartupSwitch) and deleted as the page closes.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/flow/option_page_base.h"

namespace vask {

class D2aNameInput;
struct MenuUserDataCache;

namespace menu {

class NameInputWindow final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 7;
  enum Mode : std::int32_t { kModeNone = 0, kModeChoose = 1, kModeTypeFirst = 2, kModeTypeSecond = 3, kModeConfirm = 4 };
  enum InputMode : std::int32_t { kInputNone = 0, kInputTyping = 2 };
  enum DialogKind : std::int32_t { kDialogQuestion = 0, kDialogNgWord = 1 };
  // The options' profile page: a page opened from it closes as an option
  // page and goes back to it.
  static constexpr std::int32_t kOptionProfilePage = 47;
  // Yes on the main menu's page leaves for the story.
  static constexpr std::int32_t kStoryPage = 2;
  // The option page kind of the online menus, which keep their own IME record.
  static constexpr std::int32_t kOnlineKind = 4;
  static constexpr const char* kQuestionKey = "SYS_MENU_1-2_dialog_text_4";
  static constexpr const char* kNgWordKey = "SYS_MENU_1-2_dialog_text_5";
  static constexpr const char16_t* kFamilyMark = u"[name_family]";
  static constexpr const char16_t* kGivenMark = u"[name_given]";

  // The page (tag "NameInputWindow") under parent; null without a parent.
  // The main menu makes it with (6, 2, 0), the options with (47, 47, their
  // kind).
  static NameInputWindow* create(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t confirmPage,
                                 std::int32_t kind);
  ~NameInputWindow() override;

  void startOpen() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepActive(float dt) override;
  void stepWaitClose(float dt) override;
  bool extraLoadStep(std::int32_t step) override;
  void openHook() override;
  // The option pages' keep and cancel keys are not this page's.
  bool inputHook() override { return false; }
  void frameHook(float dt) override;
  std::int32_t backPage() override { return cancelPage_; }

  void loadFromUserData(const MenuUserDataCache& data);
  // Only after a yes: the names (cut to the profile's fields) and the
  // profile marked as entered.
  void saveToUserData(MenuUserDataCache& data) const;
  // The options' name page: the names and gender of the record's current
  // profile in; after a yes the names (cut as above) out, the profile
  // marked as entered.
  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;

  std::int32_t mode() const { return mode_; }
  std::int32_t inputMode() const { return inputMode_; }
  std::int32_t dialogKind() const { return dialogKind_; }
  bool isCancelAllowed() const { return cancelAllowed_; }
  bool isCancelled() const { return cancelled_; }
  bool isConfirmed() const { return confirmed_; }
  bool isProfileLoaded() const { return profileLoaded_; }
  std::int32_t gender() const { return gender_; }
  const ovn::SimpleStringWide& familyName() const { return familyName_; }
  const ovn::SimpleStringWide& givenName() const { return givenName_; }
  D2aNameInput* view() const { return view_; }
  // The last question's text, the names filled in.
  const ovn::SimpleStringWide& questionText() const { return questionText_; }

  // name into a fixed field of units units: at most units - 1 of them and a
  // terminator, a surrogate pair the cut would split left out whole.
  static void copyIntoField(const ovn::SimpleStringWide& name, char16_t* field, std::int32_t units);

private:
  using Handler = void (NameInputWindow::*)();

  NameInputWindow(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t confirmPage, std::int32_t kind);

  void enterMode(std::int32_t mode);
  void chooseField();
  void typeField();
  void confirmName();
  void waitForTyping();
  void openQuestion();
  void takeNames();
  void refreshKeyHelp();
  void deleteView();
  // Decide or cancel pressed while the page opens (its board loading,
  // fading in or playing itself in) is kept, the last of them, and taken by
  // the first frame of choosing a field; the opening frame's press is the
  // page before's.
  void keepOpeningKey();
  bool takeKeptKey(std::int32_t menuKey);

  static constexpr std::int32_t kNoKeptKey = -1;
  std::int32_t keptKey_ = kNoKeptKey;
  std::uint64_t openFrame_ = 0;
  Handler modeHandler_ = nullptr;
  Handler inputHandler_ = nullptr;
  std::int32_t mode_ = kModeNone;
  std::int32_t inputMode_ = kInputNone;
  D2aNameInput* view_ = nullptr;
  bool cancelAllowed_ = false;
  bool cancelled_ = false;
  bool confirmed_ = false;
  bool viewLoading_ = false;
  ovn::SimpleStringWide familyName_;
  ovn::SimpleStringWide givenName_;
  ovn::SimpleStringWide questionText_;
  std::int32_t dialogKind_ = kDialogQuestion;
  std::int32_t cancelPage_;
  std::int32_t confirmPage_;
  bool profileLoaded_ = false;
  std::int32_t gender_ = 0;
  std::int32_t kind_;
};

}  // namespace menu
}  // namespace vask
