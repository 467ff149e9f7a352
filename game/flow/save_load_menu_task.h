#pragma once
// SaveLoadMenuTask: the menu that hosts the save and load page alone: the
// title's load menu (kind 53; the title makes its page at once) and the save
// prompt of the scene flow (kind 52), which asks first ("SYS_MENU_0-2-1_
// dialog_mes_6", yes or no) and shows the page only after a yes; a no
// removes the page and the menu is done. With autosave off the save prompt
// shows nothing at all and the scene goes on. Autosave follows the save
// data's options block (game option 5, on by default) each time the data
// are given, and the game page's setting in a battle (setAutosave). One
// instance at a time, made
// and ended with its scene, which runs on under it (it leaves the actors,
// the pause task and the music alone).
//
// It keeps the option working record of the save data it is given: the
// profile of the game in progress and the ten slots' summaries, which the
// page shows and gets again each time the data change.
//
// Done: nothing is open (so at first), or the page has closed, or the
// question was answered no.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class OptionSaveLoad;
struct UserOptions;
class UserSlotData;

class SaveLoadMenuTask final : public MenuTaskBase {
public:
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::int32_t kSavePage = 52;
  static constexpr std::int32_t kLoadPage = 53;
  static constexpr const char* kNoticeText = "SYS_MENU_0-2-1_dialog_mes_6";

  // The existing instance, or a new one (tag "SaveLoadMenuTask::instance__")
  // under parent of that kind; null without either.
  static SaveLoadMenuTask* createInstance(ovn::TaskBase* parent, std::int32_t page);
  static SaveLoadMenuTask* getInstance();
  ~SaveLoadMenuTask() override;

  // Gives an active menu back as one new under its parent with kind page
  // (52 or 53) whose page of host kind hostKind (createPage) has loaded:
  // new settings, nothing open, done; the page, when it has one, given back
  // as new (OptionSaveLoad::resetToLoaded). For a scene that keeps the menu
  // across its uses instead of making it again. False, changing nothing,
  // before the menu is active, once it is closing or killed, or when its
  // page cannot be given back; without a page, createPage makes one as in
  // a new menu.
  bool resetToLoaded(std::int32_t page, std::int32_t hostKind);

  // Every page's prepare; ready at once.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override;

  // The page (page 51 of that host kind, OptionSaveLoad) unless it exists,
  // with the record's profiles.
  OptionSaveLoad* createPage(std::int32_t hostKind);
  OptionSaveLoad* page51() const;
  // Opens the menu: the load page at once; the save prompt's question only
  // while autosave is on.
  void openAutosaveNotice();
  bool autosave() const { return autosave_ != 0; }
  void setAutosave(bool on) { autosave_ = on ? 1 : 0; }
  std::int32_t page() const { return page_; }
  bool isDone() const;
  // The page has taken a load (the title ends with it).
  bool isLoadChosen() const;
  bool isNoticePending() const { return noticePending_ != 0; }

  // The options block's autosave, its options and the profile of the game in
  // progress; the page is given them again.
  void importSaveData(const UserOptions& options, const UserSlotData& record);
  // Slot index's summary (ignored for an index outside 0-9).
  void importSlot(std::int32_t index, const UserSlotData& record);
  const OptionSettingData& settings() const { return settings_; }

private:
  SaveLoadMenuTask(ovn::TaskBase* parent, std::int32_t page);
  void update();
  void refreshPage();

  std::int32_t loadStep_ = 0;
  OptionSettingData settings_;
  std::int32_t page_;
  std::uint8_t noticePending_ = 0;
  std::uint8_t noticeAnswered_ = 0;
  std::uint8_t finished_ = 1;
  std::uint8_t autosave_ = 1;
  // The page was shown; its close finishes the menu.
  std::uint8_t shown_ = 0;
};

}  // namespace vask
