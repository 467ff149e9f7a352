#pragma once
// BasecampPauseTop: page 55 of the home base's pause menu, nine buttons
// and no view of its own. Buttons 0 to 2 leave the menu and move the
// player to the base's areas 21, 31 and 35; 3 opens the tutorial list
// (62), 4 the options (40), 5 and 6 the save and load pages (52, 53); 7 is
// always disabled; 8 leaves the base (to the stage select or the main
// menu) after a yes/no dialog. Every button takes its texts from menu 38
// ("2-9"). The button of the area the player is in is disabled; the move
// button to area 31 shows the highlighted "SYS_MENU_2-9_button_2" while the
// player is elsewhere. Coming back from a page puts the cursor on that
// page's button. The home base's pause menu does not stop the world.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/pause_page_base.h"

namespace vask {

class PauseMenuPages;

class BasecampPauseTop final : public PausePageBase {
public:
  static constexpr std::int32_t kPageId = 55;
  static constexpr std::int32_t kButtonCount = 9;
  static constexpr std::int32_t kTextMenu = 38;
  static constexpr std::int32_t kReturnButton = 8;
  static constexpr std::int32_t kDisabledButton = 7;
  static constexpr std::int32_t kMoveToSecondArea = 1;
  // The area page each button stands for (the page it shows is disabled
  // there), and the cursor page of buttons 3 to 7.
  static constexpr std::int32_t kAreaPages[kButtonCount] = {21, 31, 35, 62, 40, 52, 53, 19, 0};

  // returnTextId: the return button's label (0, or the battle pause's
  // give-up label "SYS_MENU_3-1_button_7": its own, "leave the base");
  // infoTextId its info line (0: its own). It also picks the return
  // question: the main menu's for any id but 0. Task name and tag
  // "BasecampPauseTop".
  BasecampPauseTop(ovn::TaskBase* parent, std::uint32_t returnTextId, std::uint32_t infoTextId);

  std::int32_t cursorPage() const { return cursorPage_; }
  bool isDialogOpen() const { return dialogOpen_; }
  bool isReturnRequested() const { return returnRequested_; }

  void execute(float dt) override;
  void executePaused(float dt) override;
  void startOpen() override;
  void close() override;
  std::int32_t getParentPage() const override { return -2; }
  std::int32_t getBackPage() const override { return -2; }
  void setupButtons() override;
  void pageInput() override;
  void onOpen() override;
  void onStartClose() override;

private:
  void stepPage();
  void pollDialog();

  std::int32_t cursorPage_ = -1;
  std::uint32_t returnTextId_;
  std::uint32_t infoTextId_;
  bool dialogOpen_ = false;
  bool returnRequested_ = false;
};

// The home base's pause pages: the top (55) with the base's return texts
// and the tutorial list (62, layer 30, in the pause menu).
void addBasecampPausePages(PauseMenuPages& host);

}  // namespace vask
