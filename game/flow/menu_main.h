#pragma once
// MenuMain: the main menu's top page (page 1): five entries, story (page
// 2), another battle (3), multiplayer (4), gallery (5) and options (40).
// Story, multiplayer and cancelling to the title end the main menu; the
// other entries change pages inside the menu task.
//
// The view MainMenu ("mainmenu_l_mainmenu_00.d2b") and its button list
// MainMenuController show the entries, their pictures and states, the
// badges of new another-battle stages and gallery items, the header and the
// master's picture. The help bar shows no text for the cursor button, the
// gallery's count is 0 (there is no gallery record) and nothing starts the
// button texts' refresh timer.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/main_menu_controller.h"
#include "game/flow/menu_task_base.h"

namespace vask {

struct MenuUserDataCache;

class MenuMain final : public MenuPageBase {
public:
  static constexpr std::int32_t kPageId = 1;
  static constexpr std::int32_t kEntryCount = 5;
  static constexpr std::int32_t kProfilePage = 6;

  // Allocates the page (tag "MenuMain::setTask") under parent; fromPage is
  // the page the menu came from.
  static MenuMain* setTask(ovn::TaskBase* parent, std::int32_t fromPage);
  // The target page of entry i (0-4); -1 outside.
  static std::int32_t targetOf(std::int32_t entry);
  // Story goes on without a profile: no profile page (page 6) can be made
  // to ask for one.
  static std::int32_t storyTarget(bool hasProfile);

  void setMenuData(const MenuUserDataCache& data);
  void setupItems() override;
  bool isLoaded() override;
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepActive(float dt) override;
  void stepWaitClose(float dt) override;
  void handleInput() override;

  const MainMenuController& controller() const { return controller_; }
  MainMenu* view() const { return controller_.view(); }

  bool hasProfile() const { return hasProfile_; }
  bool isMaleMaster() const { return maleMaster_; }
  bool isQuitDialogOpen() const { return quitDialogOpen_; }
  // The master picture the view shows.
  const char* masterPicture() const;

private:
  MenuMain(ovn::TaskBase* parent, std::int32_t fromPage);
  void showBadges();

  std::int32_t loadState_ = 0;
  MainMenuController controller_{menuView_};
  bool hasProfile_ = false;
  bool maleMaster_ = true;
  bool quitDialogOpen_ = false;
  bool itemEnabled_[kEntryCount] = {true, true, true, true, true};
};

}  // namespace vask
