#pragma once
// TitleTask: the title screen, the scene of unit "Title". One instance at a
// time. It plays the opening movie, then the looping title movie, and shows
// the three-button menu of the layout "startup_l_title_00.d2b" over it: new
// game (after a confirmation when a game is saved), load (the save/load
// menu of kind 53) and exit (after a confirmation, WM_CLOSE to the main
// window).
//
// The layout's widgets bind to its child layouts: the button group
// "startup_g_btn_select_00", its first three "startup_p_btn_select_00"
// buttons (a fourth is hidden) and each button's two "com_g_eff_cyber_00"
// effects. A widget whose layout is missing stays unbound: its states then
// change nothing, a button without its layout counts as pressed at once and
// the root without one counts as past its "in".
//
// The 3D background (id 0) shows behind the load menu.
//
// The notice and button texts are not set (the layout has no text setters)
// and an open debug menu does not hold the title (no debug menu answers an
// open query).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/sound/sound_handle.h"
#include "game/flow/game_sequence_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// The title's button group: one state that plays again whenever it ends,
// "loop_steam" (or "loop_default" for the variant flag 0).
class TitleButtonGroup final : public D2aObjBase {
public:
  TitleButtonGroup() = default;
  TitleButtonGroup(ovn::D2aTask* task, bool variant) : D2aObjBase(task), variant_(variant) {}
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override { setState(state, false, true); }

private:
  bool variant_ = true;
};

class TitleTask final : public GameSequenceBase {
public:
  // The keys of the title's online check: its question, its notice while
  // it connects and its result messages. The title runs no check; nothing
  // shows them.
  class TarvisTusChecker {
  public:
    // Yes/no question asked when neither the start argument nor the stored flag is set.
    static constexpr std::uint32_t kQuestion = ovn::crc32Constant("SYS_MENU_0-4_dialog_tus1");
    // One-button message shown in place of the question when either is set.
    static constexpr std::uint32_t kNotice = ovn::crc32Constant("SYS_MENU_0-4_dialog_tus5");
    // Shown without buttons while the check connects.
    static constexpr std::uint32_t kConnecting = ovn::crc32Constant("SYS_COMMON_net_info_connecting");
    // Result messages: kind 3 (code 0), kind 2 (code -1), kind 1 (every other case).
    static constexpr std::uint32_t kResultDone = ovn::crc32Constant("SYS_MENU_0-4_dialog_tus5");
    static constexpr std::uint32_t kResultRefused = ovn::crc32Constant("SYS_MENU_0-4_dialog_tus6");
    static constexpr std::uint32_t kResultError = ovn::crc32Constant("SYS_COMMON_net_connection_err");
  };

  enum TitleState : std::int32_t {
    kTitleMovie = 0, kTitleAppear = 1, kTitleMenu = 2, kTitleNewGame = 3, kTitleLoad = 4,
    kTitleExit = 5, kTitleLeave = 6, kTitleLeaving = 7, kTitleDone = 8,
  };
  enum Button : std::int32_t { kButtonNewGame = 0, kButtonLoad = 1, kButtonExit = 2, kButtonCount = 3 };
  static constexpr float kIdleToMenuSeconds = 99.6f;
  static constexpr float kIdleToMovieSeconds = 90.0f;
  static constexpr float kOpeningFadeOutSeconds = 106.0f;
  static constexpr float kLoopFadeOutSeconds = 42.0f;
  static constexpr std::int32_t kSaveLoadKind = 53;

  // Allocates the scene (tag "TitleTask") under parent; the existing
  // instance when there is one; null without a parent.
  static TitleTask* createInstance(ovn::TaskBase* parent);
  static TitleTask* getInstance();
  ~TitleTask() override;

  // Draws the layout in title states 1 to 3. The loop movie (movie states 6
  // and 8) is drawn dimmed in title states 0 to 3 (dimsMovie).
  void draw(float dt) override;

  std::int32_t titleState() const { return titleState_; }
  std::int32_t movieState() const { return movieState_; }
  std::int32_t cursor() const { return cursor_; }
  float idleTimer() const { return idleTimer_; }
  bool isSetUp() const { return loaded_ != 0; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjSimpleInLoopOut2& root() const { return root_; }
  const D2aObjActivePassiveButton& button(std::int32_t index) const { return buttons_[index]; }
  const D2aObjABButton& buttonEffect(std::int32_t index, std::int32_t effect) const { return effects_[index][effect]; }
  // 1 selected, 0 not, 2 decided.
  std::int32_t buttonDisplay(std::int32_t index) const { return buttonDisplay_[index]; }

  // The process starts with the opening movie, and its first loading screen
  // without the 3D scene.
  static void resetFirstTitle();

protected:
  bool loadStep() override;
  void start() override;
  bool showsLoadingTips() const override { return false; }
  // False on the first question of the process, true afterwards.
  bool showsLoading3d() const override;
  bool skipsFadeIn() const override { return true; }
  void updateScene(float dt) override;
  // A slot in use (a game started in it) puts the cursor on "load"; the
  // current one also brings the new game's confirmation.
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  void onApplySlot(std::int32_t index, UserSlotData& record) override;

private:
  explicit TitleTask(ovn::TaskBase* parent);

  void setUpWidgets(bool opening);
  void updateWidgets(float dt);
  void selectButton(std::int32_t index, std::int32_t display, std::int32_t state, std::int32_t action);
  void updateMovie(float dt);
  // Whether the movie is drawn dimmed now, and the movie player's colour
  // for it (white when not).
  bool dimsMovie() const;
  static void shadeMovie(bool dimmed);
  void updateMenu();
  void updateSkip();
  void updateNewGame();
  void updateLoad();
  void updateExit();
  void enterMenuFromMovie();
  // Back to the menu: the root plays rootState, the cursor's button is on.
  void returnToMenu(std::int32_t rootState);
  // Opens dialog 0 asking messageKey with decision and cancel; whether it
  // opened.
  bool askConfirmation(std::uint32_t messageId);
  void publishStates();

  std::int32_t loaded_ = 0;
  D2aObjSimpleInLoopOut2 root_;
  TitleButtonGroup group_;
  D2aObjActivePassiveButton buttons_[kButtonCount];
  D2aObjABButton effects_[kButtonCount][2];
  std::int32_t buttonDisplay_[kButtonCount] = {};
  bool widgetsSetUp_ = false;
  ovn::D2aTask* layout_ = nullptr;
  std::int32_t titleState_ = kTitleMovie;
  float idleTimer_ = 0.0f;
  std::int32_t movieState_ = 0;
  std::int32_t startKeyState_ = 0;
  float movieTimer_ = 0.0f;
  std::int32_t cursor_ = 0;
  std::int32_t decided_ = -1;
  // 0 none; 1 waiting for the dialog; 2 confirmed.
  std::int32_t newGameState_ = 0;
  // 0 none; 1 fading out; 2 opening; 3 open; 4 cancelled, waiting for the
  // fade and the menu.
  std::int32_t loadMenuState_ = 0;
  // 0 none; 1 waiting for the dialog.
  std::int32_t exitState_ = 0;
  // The confirmation dialog opened (a dialog without its window cannot).
  bool dialogShown_ = false;
  bool noSave_ = true;
  bool loopUnavailable_ = false;
  bool themeFaded_ = false;
  std::int32_t publishedTitleState_ = -1;
  std::int32_t publishedMovieState_ = -1;
  ovn::sound::SoundHandle theme_;
};

}  // namespace vask
