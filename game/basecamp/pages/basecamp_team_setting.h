#pragma once
// BasecampTeamSetting: menu page 33 of the home base (opened from the
// briefing), where the player chooses the two support heroes who go into
// the next stage with the main hero. The hero card carousel
// (HeroCarouselController, mode 33) moves over the shared hero select
// screen, which shows its support icons here.
//
// Deciding a card removes a current support (sound 7) or fills the first
// empty slot (slot 0 first; the screen's decide, sound 6); with both slots
// taken the replace question asks which support gives way (sound 8):
// "SYS_MENU_2-2-2_dialog_mes_1" over one button per support
// ("SYS_MENU_2-2-2_dialog_mes_1_1", "[chara_name]" their short names) and
// "SYS_MENU_DIALOG_BUTTON_CANCEL"; button 1 or 2 replaces that slot, any
// other answer keeps both. The main hero's card cannot be chosen while the
// page is open (state 1) and is choosable again once it closes.
//
// Beside the carousel a list window (five rows, placed over the screen's
// support window, title "SYS_MENU_2-2-2_preview_title_1") lists the support
// skills of the hero under the cursor: of the hero database's support rows
// of that hero (numbered 1, 2, ... in table order) those its bond level has
// reached, "SYS_SUPPORT_%02d_name" and "SYS_SUPPORT_%02d_info". An info
// that holds a hero tag is replaced by its "_tagfix" text, whose tags then
// name skills: "[supporthero_as1]"/"[supporthero_as2]" the hero's own
// active skill of the row's skill key, "[playhero_as1]"/"[playhero_as2]"
// the main hero's trigger skill of side n - 1 (skill n; only 1 and 2 have
// one), or "SYS_SUPPORT_00_info" when the hero is the main hero itself. A
// tag with no such skill stays as it is. The support window names
// the skill under the list's cursor; a hidden card empties the window and
// the list, a hero without such a skill leaves the window as it was.
//
// The page opens with the cursor on the first support, or on character 1
// without any. Menu key 6 commits and returns to the briefing (sound 4);
// cancel with changes asks the page's discard question first. Leaving
// writes the supports and posts {1, 97}, unless the changes were
// discarded. The page asks no tutorial and starts no area fade: its open,
// close start and close are the menu page's own.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/menu/gallery/hero_carousel_controller.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class D2aHeroSelectController;

class BasecampTeamSetting final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 33;
  static constexpr std::int32_t kBackPage = 31;
  static constexpr std::int32_t kFirstCharacter = 1;
  static constexpr const char* kReplaceQuestion = "SYS_MENU_2-2-2_dialog_mes_1";
  static constexpr const char* kReplaceButton = "SYS_MENU_2-2-2_dialog_mes_1_1";
  static constexpr const char* kListTitle = "SYS_MENU_2-2-2_preview_title_1";

  explicit BasecampTeamSetting(ovn::TaskBase* parent);

  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return kBackPage; }
  bool needsConfirmOnCancel() override { return hasChanges(); }
  void handleInput() override;
  // Step 0 the page's own load, 1 the screen's (the list window is then
  // placed over its support window), 2 the list window's; loaded in 3.
  bool isLoaded() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  bool hasChanges() const { return supports_[0] != loaded_[0] || supports_[1] != loaded_[1]; }
  std::int32_t support(std::int32_t slot) const { return slot == 0 || slot == 1 ? supports_[slot] : -1; }
  bool isReplacePending() const { return replacePending_ != 0; }
  HeroCarouselController& carousel() { return carousel_; }
  // Decides the hero as the page's decide does.
  void toggleSupport(std::int32_t chara);

  struct SkillEntry {
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide detail;
  };
  // The skills of the hero its bond level has reached (nothing without the
  // hero database).
  void buildSkillList(std::int32_t hero);
  // The description of support row `row`, the hero's skill number n.
  ovn::SimpleStringWide makeSkillInfo(std::int32_t row, std::int32_t n, std::int32_t hero) const;
  // The skill under the list window's cursor (the first while the window
  // has no list) into the support window; emptied for a hidden card.
  void showSkillInfo();
  D2aFlexibleListMenuImpl& listWindow() { return list_; }
  std::int32_t loadStep() const { return loadStep_; }
  const ovn::SimpleVector<SkillEntry>& skills() const { return skills_; }
  std::int32_t bondLevelOf(std::int32_t chara) const;

private:
  void openReplaceDialog(std::int32_t chara);
  void applyReplace(std::int32_t result);
  void fillSlot(std::int32_t slot, std::int32_t chara, bool withSound);
  // The skill names as list rows (none while the cursor's card is hidden),
  // handed to the list window with its cursor on the first.
  void setListRows();
  void placeListWindow(const D2aHeroSelectController* screen);
  void onListLoaded();

  HeroCarouselController carousel_{HeroCarouselController::kModeTeamSetting};
  ovn::SimpleVector<SkillEntry> skills_;
  FlexibleListRecords rows_;
  D2aFlexibleListMenuImpl list_;
  std::int32_t loadStep_ = 0;
  // (character, bond level) of each playable character index.
  std::int32_t bonds_[27][2] = {};
  std::int32_t supports_[2] = {-1, -1};
  std::int32_t loaded_[2] = {-1, -1};
  std::int32_t replaceHero_ = -1;
  std::uint8_t replacePending_ = 0;
  std::uint8_t mainHeroHeld_ = 0;
};

}  // namespace vask
