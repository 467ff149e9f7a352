#pragma once
// PauseMenuPages: the pause menu's pages and the task that switches them.
// The pause menu (game/menu/pause) is a plain task that lives with its
// scene; its page table (pageTable, installed by the game's start-up)
// hangs this page host under it when it first opens or first prepares its
// pages. Each opening makes the pages of the menu's kind through the page
// makers the start-up installs (the home base's pages sit above the flow),
// the top page (55) among them, unless the menu had them made ahead while
// it was closed (PauseMenuTask::preparePages); each close kills them again.
//
// The host is a menu task of its own kind: made and ended over a scene
// that runs on, it leaves the actors, the pause task, the music and the
// loading screen alone. A page that leaves for a page the menu did not
// make goes back to the top page, so the menu never stands without a page.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"
#include "game/menu/pause/pause_menu_task.h"

namespace vask {

class PauseMenuPages final : public MenuTaskBase {
public:
  static constexpr std::int32_t kTopPage = 55;

  // The makers of the pages of one opening: each adds its pages to the
  // host (addPage) as children of the host.
  struct Makers {
    void (*battle)(PauseMenuPages& host) = nullptr;
    void (*basecamp)(PauseMenuPages& host) = nullptr;
  };
  static void setMakers(const Makers* makers);
  // The page table the pause menu takes (PauseMenuTask::setPages).
  static const PauseMenuTask::Pages* pageTable();

  // The host of the menu, made under it on first use.
  static PauseMenuPages* of(PauseMenuTask& menu);
  static PauseMenuPages* getInstance();
  ~PauseMenuPages() override;

  // The top page's texts for its return button (text id returnTextId):
  // its help text, and the question the battle's top page asks before it
  // leaves; both 0 for a return text without them.
  struct TopTexts {
    std::uint32_t info = 0;
    std::uint32_t dialog = 0;
  };
  TopTexts topTexts(std::uint32_t returnTextId) const;

  PauseMenuTask& menu() const { return menu_; }
  // The pause menu reads false while it is closed.
  bool isMenuActive() const override { return menu_.isOpen(); }
  // A page id the menu did not make leads back to the top page.
  void changePage(std::int32_t pageId) override;

  // The pages of the menu's kind made and added, and the options (page 40);
  // pages made ahead only take the options record again.
  void createPages();
  // Every page killed and out of the list; no current page.
  void removePages();
  bool showTop();
  // The home base's save and load page, when made, gets the profiles again.
  void refreshSaveLoad(const OptionSettingData& record);
  // The current page closes at once towards -2; false without one.
  bool closeCurrent();

private:
  explicit PauseMenuPages(PauseMenuTask& menu);
  void addOptionTop();
  void addSaveLoad();
  // The options page takes the scene's options record again.
  void refreshOptionTop();

  PauseMenuTask& menu_;
};

// The battle's pause pages of the flow: the side missions (61) and the
// tutorial list (62, layer 27, in the pause menu).
void addBattlePausePages(PauseMenuPages& host);

}  // namespace vask
