#pragma once
// OptionGame (page 41, items 0-9) and OptionCamera (page 42, items 10-15):
// the option pages of play and camera settings, each over the shared
// option list. Opening fills the entries from the working record (through
// option_values); leaving writes them back and applies them to the running
// game; nothing is applied while the page is open.
//
// OptionGame: without the current profile's item-8 flag the item-8 row is
// missing, under language 0 the item-9 row; turning item 8 off (it was on)
// and leaving with menu key 6 first asks "SYS_MENU_9-2_dialog_mes_1": yes
// leaves and stores, any other answer keeps the page with the edit.
// Applying: in a battle's pause (mode 3) the battle's three switches and
// the save/load menu's autosave switch; the game task's two settings (item
// 4's choice and item 7's switch); the 3D events' subtitle switch (item 9);
// in the home base's pause (modes 1 and 2) a confirmed item 8 goes to the
// base (its free hero selection) and "SYS_MENU_9-2_dialog_mes_2" says so.
//
// OptionCamera: applying hands the whole camera block to the camera
// controller (speeds camera1 x 4 + 1 and camera2 x 4 + 0.5, the others as
// they are).
//
// A missing instance skips its part of the applying.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_list_page.h"

namespace vask {

class OptionGame final : public OptionListPage {
public:
  static constexpr std::int32_t kPageId = 41;
  static constexpr std::int32_t kItem8 = 8;
  static constexpr const char* kItem8Question = "SYS_MENU_9-2_dialog_mes_1";
  static constexpr const char* kItem8Changed = "SYS_MENU_9-2_dialog_mes_2";

  explicit OptionGame(ovn::TaskBase* parent, std::int32_t mode = 0);

  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;
  void openHook() override;
  void frameHook(float dt) override;

  bool isWaitingDialog() const { return waitingDialog_; }
  bool isItem8Confirmed() const { return item8Confirmed_; }
  bool isItem8Shown() const { return item8Shown_; }
  // The entry index of item 8; -1 without its row.
  std::int32_t item8Index() const { return item8Index_; }

protected:
  void leave() override;

private:
  bool waitingDialog_ = false;
  bool item8Shown_ = false;
  bool item8Before_ = false;
  bool item8Confirmed_ = false;
  std::int32_t item8Index_ = -1;
};

class OptionCamera final : public OptionListPage {
public:
  static constexpr std::int32_t kPageId = 42;

  explicit OptionCamera(ovn::TaskBase* parent, std::int32_t mode = 0);

  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;
};

}  // namespace vask
