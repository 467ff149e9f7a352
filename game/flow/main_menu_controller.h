#pragma once
// The main menu top page's view and its button list.
//
// MainMenu: the view "mainmenu_l_mainmenu_00.d2b": five entries (story,
// another battle, multiplayer, gallery, options), one button picture per
// entry (a cell of a 4 x 4 atlas), a badge number per button, the header
// text and the master's picture, kept as recorded states: the view's show
// state, each button's state, picture cell, name and badge, each entry's
// played state, the header and the master picture. The view loads its
// layout and plays each entry's recorded state on its entry window (story,
// extra, multiplayer, option; d2a_main_menu_entry.h); the gallery entry has
// no window. Button i is a main-menu style D2aCommonButton on the i-th
// "mainmenu_g_btn_00" of the layout, made when its picture is bound once
// the layout has loaded; it takes the recorded state, name and badge and
// every later one. The view steps the layout, the windows and the buttons
// in its execute and draws the layout, then the buttons. A decide
// animation counts as finished at once (the entry windows have no decide
// state).
//
// MainMenuController: moves the page's cursor over the enabled buttons of
// the page's list and keeps the view's button states: at the cursor 5
// (focused 6), other enabled buttons 3 (focused 4), disabled 10, all 2 while
// the view shows itself, the decided button 7. The entry under the cursor
// enters (plays state 0) on the first move since the keys were let go;
// while a direction stays held further moves defer that until it is let go
// or decide or cancel is pressed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_main_menu_entry.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonButton;
class D2aCommonMenuView;

class MainMenu final : public ovn::TaskBase {
public:
  static constexpr const char* kLayout = "mainmenu_l_mainmenu_00.d2b";
  static constexpr std::int32_t kButtonCount = 5;
  static constexpr std::int32_t kNoBadge = -1;
  static constexpr std::int32_t kNoState = -1;
  // The 4 x 4 atlas of the button pictures.
  static constexpr std::int32_t kAtlasColumns = 4;
  static constexpr float kAtlasCell = 0.25f;

  // Object names of the layout.
  static constexpr std::uint32_t kHeaderText = ovn::crc32Constant("SYS_MENU_0-5_HEADER");
  static constexpr std::uint32_t kHeaderObject = ovn::crc32Constant("m_caption_00_anim");
  static constexpr std::uint32_t kMasterObject = ovn::crc32Constant("t_chara_master_00");
  // Button n is the n-th object of this name.
  static constexpr std::uint32_t kButton = ovn::crc32Constant("mainmenu_g_btn_00");
  static constexpr const char* kButtonLayout = "mainmenu_g_btn_00";
  // The entries' objects: story, extra, multiplayer, gallery, option.
  static constexpr std::uint32_t kEntryObjects[kButtonCount] = {
      ovn::crc32Constant("mainmenu_p_story_00"), ovn::crc32Constant("mainmenu_g_extra_00"),
      ovn::crc32Constant("mainmenu_g_multi_00"), ovn::crc32Constant("mainmenu_p_gallery_00"),
      ovn::crc32Constant("mainmenu_g_option_00")};
  static constexpr std::uint32_t kLineDecoration = ovn::crc32Constant("mainmenu_p_line_cyber_00");
  // The four delta decorations (each at depth kDeltaDepth).
  static constexpr std::uint32_t kDeltaDecorations[4] = {
      ovn::crc32Constant("com_p_deco_delta_left_00"), ovn::crc32Constant("com_p_deco_delta_left_01"),
      ovn::crc32Constant("com_p_deco_delta_right_00"), ovn::crc32Constant("com_p_deco_delta_right_01")};
  static constexpr std::int32_t kDeltaDepth = 5000;
  // The circuit decorations, left then right, each a pair with the value
  // kCircuitValue.
  static constexpr std::uint32_t kCircuitParts[2][2] = {
      {ovn::crc32Constant("com_p_deco_circuit_left_00"), ovn::crc32Constant("com_p_deco_circuit_left_01")},
      {ovn::crc32Constant("com_p_deco_circuit_right_00"), ovn::crc32Constant("com_p_deco_circuit_right_01")}};
  static constexpr std::int32_t kCircuitValue = 90;

  // A button picture: its atlas cell (u0, v0) - (u1, v1).
  struct Picture {
    bool bound = false;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  };

  // Starts loading the layout (tag "MainMenu::d2anime_").
  explicit MainMenu(ovn::TaskBase* parent);
  ~MainMenu() override;

  // The layout and its entry layouts have loaded (a layout that failed
  // counts as loaded and leaves its windows inert); the first true binds
  // the entry windows and plays the states recorded so far.
  bool isLoaded();
  // The layout steps, then the entry windows.
  void execute(float dt) override;
  void draw(float dt) override;
  // The view's animation state: 0 showing, 2 hiding (-1 before either).
  void setViewState(std::int32_t state) { viewState_ = state; }
  std::int32_t viewState() const { return viewState_; }

  // Button i (0-4; others are ignored / answer the empty values).
  void setButtonState(std::int32_t i, std::int32_t state);
  std::int32_t buttonState(std::int32_t i) const;
  // Shows picture cell i of the atlas in button i.
  void bindButtonPicture(std::int32_t i);
  Picture picture(std::int32_t i) const;
  // The name button i shows.
  void setButtonText(std::int32_t i, const char16_t* text);
  // Button i's widget once its picture is bound over the loaded layout;
  // null before, outside 0-4 and without its layout object.
  const D2aCommonButton* button(std::int32_t i) const { return valid(i) ? buttons_[i] : nullptr; }
  // The badge number of button i; kNoBadge hides it.
  void setBadge(std::int32_t i, std::int32_t number);
  std::int32_t badge(std::int32_t i) const;
  // The entry of button i plays a state (0 enter, 2 leave), with force on
  // its window once the windows are bound.
  void playEntryState(std::int32_t i, std::int32_t state);
  std::int32_t entryState(std::int32_t i) const;
  // The window of button i has a layout.
  bool hasEntry(std::int32_t i) const;
  // The window of button i; null for the gallery and outside 0-4.
  const D2aObjSimpleInLoopOut2* entryWindow(std::int32_t i) const;
  const D2aObjMainMenuExtra& extraEntry() const { return extra_; }
  const D2aObjMainMenuMulti& multiEntry() const { return multi_; }
  const D2aObjMainMenuOption& optionEntry() const { return option_; }
  ovn::D2aTask* layout() const { return layout_; }

  void setHeaderText(std::uint32_t textId) { headerText_ = textId; }
  std::uint32_t headerText() const { return headerText_; }
  void setMasterPicture(const char* name) { masterPicture_ = name; }
  const char* masterPicture() const { return masterPicture_; }

private:
  static bool valid(std::int32_t i) { return i >= 0 && i < kButtonCount; }
  D2aObjSimpleInLoopOut2* window(std::int32_t i);
  void bindEntryWindows();
  // Makes button i's widget on its layout object with what is recorded.
  void makeButton(std::int32_t i);

  ovn::D2aTask* layout_ = nullptr;
  bool windowsBound_ = false;
  D2aObjMainMenuEntry story_;
  D2aObjMainMenuExtra extra_;
  D2aObjMainMenuMulti multi_;
  D2aObjMainMenuOption option_;

  std::int32_t viewState_ = kNoState;
  std::int32_t buttonStates_[kButtonCount] = {kNoState, kNoState, kNoState, kNoState, kNoState};
  std::int32_t entryStates_[kButtonCount] = {kNoState, kNoState, kNoState, kNoState, kNoState};
  std::int32_t badges_[kButtonCount] = {kNoBadge, kNoBadge, kNoBadge, kNoBadge, kNoBadge};
  Picture pictures_[kButtonCount];
  ovn::SimpleStringWide texts_[kButtonCount];
  D2aCommonButton* buttons_[kButtonCount] = {};  // owned
  std::uint32_t headerText_ = 0;
  const char* masterPicture_ = "";
};

class MainMenuController {
public:
  // Button states the view shows.
  static constexpr std::int32_t kStateShown = 2;
  static constexpr std::int32_t kStateOther = 3;
  static constexpr std::int32_t kStateOtherFocused = 4;
  static constexpr std::int32_t kStateCursor = 5;
  static constexpr std::int32_t kStateCursorFocused = 6;
  static constexpr std::int32_t kStateDecided = 7;
  static constexpr std::int32_t kStatePressed = 8;
  static constexpr std::int32_t kStateDisabled = 10;

  // The controller works on the page's list (buttons, cursor, decided).
  explicit MainMenuController(D2aCommonMenuView& list) : list_(list) {}

  // Makes the view (tag "MainMenu") under parent.
  void createView(ovn::TaskBase* parent);
  MainMenu* view() const { return view_; }

  // One frame of the keys: up and down move the cursor over the enabled
  // buttons (wrapping); a kept step (-1 up, 1 down: a press the page kept
  // while it did not take keys) moves it as a press would. Nothing without
  // buttons or while locked.
  void update(std::int32_t keptStep = 0);
  void setLocked(bool locked) { locked_ = locked; }
  // The page took the decision: the list is decided, the cursor button
  // plays its decide animation (7).
  void decide();
  // Every button's state: the cursor's and the others' (focused or not),
  // the disabled ones 10.
  void setButtonStates(bool focused);
  // The view shows: its state 0, every button 2, then the unfocused states,
  // the cursor's entry enters, the header text.
  void show();
  // The view and the cursor's entry leave (state 2).
  void hide();
  // Button i shows number as its badge (kNoBadge hides it).
  void setBadge(std::int32_t i, std::int32_t number);
  // Binds the picture not yet bound of every enabled button (of every
  // button with everyButton, as the page's load does) and gives every
  // button its name from the list.
  void bindButtonPictures(bool everyButton);
  // The decided button's animation has ended: the view has no entry for it,
  // or the entry has left states 7 and 8.
  bool isDecideFinished() const;

  bool isHolding() const { return holding_; }

private:
  void move(std::int32_t step);
  void enterCursorEntry();
  void refreshTexts();

  D2aCommonMenuView& list_;
  MainMenu* view_ = nullptr;
  bool locked_ = false;
  // A direction is held since the last move; the entry's enter waits.
  bool holding_ = false;
  bool enterPending_ = false;
};

}  // namespace vask
