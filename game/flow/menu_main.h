#pragma once
// MenuMain: the main menu's top page (page 1): five entries, story (page
// 2), another battle (3), multiplayer (4), gallery (5) and options (40).
// Story, multiplayer and cancelling to the title end the main menu; the
// other entries change pages inside the menu task.
//
// Built so far: the entries with their enabled marks and the cursor over
// the enabled ones (MainMenuController's list), decide and the quit dialog,
// the previous-save-data notice, the master picture choice, the 3D
// background and the music. The view "mainmenu_l_mainmenu_00.d2b" with its
// button pictures, badges and animations comes with the D2a texts; until
// then a decision counts as played at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/name_id.h"
#include "game/flow/menu_task_base.h"

namespace vask {

struct MenuUserDataCache;

class MenuMain final : public MenuPageBase {
public:
  static constexpr std::int32_t kPageId = 1;
  static constexpr std::int32_t kEntryCount = 5;
  static constexpr std::int32_t kProfilePage = 6;

  // Object names of the list view "mainmenu_l_mainmenu_00.d2b".
  // The header text and the message object that shows it.
  static constexpr std::uint32_t kHeaderText = ovn::crc32Constant("SYS_MENU_0-5_HEADER");
  static constexpr std::uint32_t kHeaderObject = ovn::crc32Constant("m_caption_00_anim");
  // Button n is the n-th object of this name.
  static constexpr std::uint32_t kButton = ovn::crc32Constant("mainmenu_g_btn_00");
  // The animated objects of the entries: story, extra, multiplayer, gallery, option.
  static constexpr std::uint32_t kStoryPart = ovn::crc32Constant("mainmenu_p_story_00");
  static constexpr std::uint32_t kExtraGroup = ovn::crc32Constant("mainmenu_g_extra_00");
  static constexpr std::uint32_t kMultiGroup = ovn::crc32Constant("mainmenu_g_multi_00");
  static constexpr std::uint32_t kGalleryPart = ovn::crc32Constant("mainmenu_p_gallery_00");
  static constexpr std::uint32_t kOptionGroup = ovn::crc32Constant("mainmenu_g_option_00");
  static constexpr std::uint32_t kLineDecoration = ovn::crc32Constant("mainmenu_p_line_cyber_00");
  // The four delta decorations (each at depth kDeltaDepth).
  static constexpr std::uint32_t kDeltaDecorations[4] = {
      ovn::crc32Constant("com_p_deco_delta_left_00"), ovn::crc32Constant("com_p_deco_delta_left_01"),
      ovn::crc32Constant("com_p_deco_delta_right_00"), ovn::crc32Constant("com_p_deco_delta_right_01")};
  static constexpr std::int32_t kDeltaDepth = 5000;
  // The circuit decorations, left then right: the 00 part loops "loop_A",
  // the 01 part "loop_B", each ending kCircuitEndLead frames before its label's end.
  static constexpr std::uint32_t kCircuitParts[2][2] = {
      {ovn::crc32Constant("com_p_deco_circuit_left_00"), ovn::crc32Constant("com_p_deco_circuit_left_01")},
      {ovn::crc32Constant("com_p_deco_circuit_right_00"), ovn::crc32Constant("com_p_deco_circuit_right_01")}};
  static constexpr std::int32_t kCircuitEndLead = 90;

  // Allocates the page (tag "MenuMain::setTask") under parent; fromPage is
  // the page the menu came from.
  static MenuMain* setTask(ovn::TaskBase* parent, std::int32_t fromPage);
  // The target page of entry i (0-4); -1 outside.
  static std::int32_t targetOf(std::int32_t entry);
  // Story asks for a profile first (page 6) while there is none, once the
  // profile pages can be made; until then it goes on without one.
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

  bool hasProfile() const { return hasProfile_; }
  bool isMaleMaster() const { return maleMaster_; }
  bool isQuitDialogOpen() const { return quitDialogOpen_; }
  // The master picture the view shows.
  const char* masterPicture() const;

private:
  MenuMain(ovn::TaskBase* parent, std::int32_t fromPage);
  void moveCursor(std::int32_t step);

  std::int32_t loadState_ = 0;
  bool hasProfile_ = false;
  bool maleMaster_ = true;
  bool quitDialogOpen_ = false;
  bool itemEnabled_[kEntryCount] = {true, true, true, true, true};
};

}  // namespace vask
