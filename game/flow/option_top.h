#pragma once
// OptionTop: the entrance of the options (page 40), a column of buttons in
// the common menu, one per option page, with a preview window
// ("option_l_top_00.d2b", the confirm window over "n_option_top_anim_a"
// and "n_bace_00") that lists the current settings of the page under the
// cursor once the cursor has rested on its button for 10 frames.
//
// It makes the option pages as its own child tasks (in the order of
// createChildren) and shows one at a time: deciding a button closes the
// top page and opens that page (switchSubPage), which loads the top page's
// working record; a page that closes stores its values into the record
// and goes back to the top page (next page 40) or leaves the options
// (-2). The working record comes from the menu that opened the options
// (loadValues, called by the owner after making the page and each time
// it shows the page again) and goes back to it (writeBack) each time a
// page closes and when the top page is left for its return page.
//
// Buttons: 0 game (41), 1 camera (42), 2 controller (43), 3 sound (46),
// 4 display (50), 5 profile (47; only with a profile), 6 notices (48),
// 7 save (52) and 8 load (53), these two only in modes 0 to 2. In mode 4
// (online) there are only the first 7; in mode 3 (a battle's pause) there
// is no name page. Save and load are the owner's pages: choosing one hands
// the page change to the owner.
//
// The owners by mode: 0 the main menu (MenuTask), 1 to 3 the pause menu
// (PauseMenuTask), 4 the online menu (NetworkMenuTask); a missing owner
// is skipped.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/flow/option_page_base.h"
#include "game/menu/option/option_setting_data.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aConfirmWindow;
struct ConfirmRow;

class OptionTop final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 40;
  static constexpr std::int32_t kButtonCount = 9;
  // The online menu's top page has no save and load buttons.
  static constexpr std::int32_t kOnlineButtonCount = 7;
  static constexpr std::int32_t kPreviewDelay = 10;
  static constexpr std::int32_t kProfileButton = 5;
  static constexpr std::int32_t kDisplayButton = 4;
  static constexpr std::int32_t kSavePage = 52;
  static constexpr std::int32_t kLoadPage = 53;
  static constexpr std::int32_t kLayer = 30;
  static constexpr const char* kLayoutFile = "option_l_top_00.d2b";
  static constexpr const char* kButtonTitle = "SYS_MENU_9-1_button_%d";
  static constexpr const char* kButtonInfo = "SYS_MENU_9-1_INFO_%d";
  static constexpr const char* kDisplayInfo = "SYS_MENU_9-1_INFO_5_win";

  // Modes as OptionPageBase's: 0 main menu, 1 and 2 the home base's pause,
  // 3 a battle's pause, 4 online.
  OptionTop(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t startPage, std::int32_t mode);
  ~OptionTop() override;

  // ---- The owner's side ----
  // The working record becomes a copy of record; the profile button
  // follows the current profile's profile flag.
  void loadValues(const OptionSettingData& record) override;
  // The working record's current profile into record (the online menu).
  void exportProfile(OptionSettingData& record) const;
  // The working record into the opening menu's record.
  void writeBack();
  // The open page closes towards -2 (the whole menu closes); the name
  // page stores its values first.
  void closeSubPages();

  // ---- The pages' side ----
  // The page shown stores into the working record; then 40 shows the top
  // page again, -2 closes it, any other id opens that child page with the
  // working record loaded (an id no child has shows the top page again).
  void switchSubPage(std::int32_t pageId);
  // The child page of that id; null when none.
  OptionPageBase* findChild(std::int32_t pageId) const;
  // A page made under this page (parent) joins the pages it switches
  // between; null adds nothing.
  void addChild(OptionPageBase* page);

  // ---- The preview ----
  // The preview's rows for a page: the child page's entries loaded from
  // the working record, one row per entry (title; text, bar "%d", number
  // "%.2f" or the chosen choice's text). False (no rows) for a page
  // without a list (notices, save, load) or a page with no child.
  bool buildPreview(std::int32_t pageId, ovn::SimpleVector<ConfirmRow>& rows);

  // ---- Queries ----
  std::int32_t returnPage() const { return returnPage_; }
  std::int32_t currentSubPage() const { return currentPage_; }
  std::int32_t cursor() const { return cursor_; }
  std::int32_t previewDelay() const { return previewDelay_; }
  bool isPreviewShown() const { return previewShown_; }
  bool isProfileEnabled() const { return profileEnabled_; }
  std::int32_t buttonCount() const { return static_cast<std::int32_t>(buttonPages_.count()); }
  // The page of button index; -1 outside.
  std::int32_t buttonPage(std::int32_t index) const;
  bool isButtonEnabled(std::int32_t index) const;
  const ovn::SimpleVector<OptionPageBase*>& pages() const { return pages_; }
  OptionSettingData& working() { return working_; }
  const OptionSettingData& working() const { return working_; }
  D2aConfirmWindow* preview() const { return preview_; }
  ovn::D2aTask* layout() const { return layout_; }

  // ---- The page's frame ----
  bool extraLoadStep(std::int32_t step) override;
  void open() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  void handleInput() override;
  void frameHook(float dt) override;
  void drawHook(float dt) override;
  std::int32_t getNextPage() override { return returnPage_; }
  std::int32_t backPage() override { return returnPage_; }

private:
  void createChildren();
  void fillMenuButtons();
  void updatePreview();
  void showPreview();
  void hidePreview();

  OptionSettingData working_;
  std::int32_t returnPage_;
  std::int32_t currentPage_;
  ovn::SimpleVector<OptionPageBase*> pages_;
  ovn::SimpleVector<std::int32_t> buttonPages_;
  std::int32_t cursor_ = 0;
  std::int32_t previewDelay_ = 0;
  bool profileEnabled_ = false;
  bool previewShown_ = false;
  bool decided_ = false;
  ovn::D2aTask* layout_ = nullptr;
  D2aConfirmWindow* preview_ = nullptr;
  bool holdsList_ = false;
};

}  // namespace vask
