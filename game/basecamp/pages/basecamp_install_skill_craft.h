#pragma once
// BasecampInstallSkillCraft: page 29 of the home base's menus, where the
// player makes install skills from recipes: each costs QP and two install
// skills of its material ids at their maximum level. The list window (9
// rows of 2 columns) shows the unlocked recipes of the current tab (4 all,
// 7 DOUBLE, 8 ATTACK, 9 DEFENCE, 10 SUPPORT, 11 never made, 12 latest made
// first); a recipe the player cannot make is shown disabled. The screen
// (D2aInstallSkillCraft) shows the materials with what the player holds,
// the skill made (a DOUBLE skill at its maximum level, others at 0) and the
// recipe's last craft date.
//
// Deciding a recipe asks a yes/no question by how many of the chosen
// materials heroes wear: 8 none, 10 one ("[material_is_1]" its name), 11
// both ("[material_is_1]", "[material_is_2]"). Yes crafts
// (ShopSystem::craft); a refused craft plays the refusal sound and shows the
// recipe anew, a made one asks 9 ("[synthesis_installskill]" the skill),
// whose yes leaves for the install-skill customise page (24). The tab keys
// skip tabs without recipes. Once the last special recipe is unlocked, the
// page asks for tutorial 73 as it becomes active.
//
// Entered from the briefing's return (the menus' return top page 31) the
// page leaves to 31, else to the item craft top (27). The shop's working
// copy is loaded with the page and stored when the menus leave it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/shop/basecamp_craft_page_base.h"
#include "game/basecamp/views/d2a_install_skill_craft.h"

namespace vask {

class D2aSkillListMenu;

class BasecampInstallSkillCraft final : public BasecampCraftPageBase {
public:
  static constexpr std::int32_t kPageId = 29;
  static constexpr std::int32_t kDialogNoneWorn = 8;
  static constexpr std::int32_t kDialogCrafted = 9;
  static constexpr std::int32_t kDialogOneWorn = 10;
  static constexpr std::int32_t kDialogBothWorn = 11;
  static constexpr std::int32_t kCustomizePage = 24;
  static constexpr std::int32_t kBriefingPage = 31;
  static constexpr std::int32_t kCraftTopPage = 27;
  static constexpr std::int32_t kTutorial = 73;

  explicit BasecampInstallSkillCraft(ovn::TaskBase* parent);
  ~BasecampInstallSkillCraft() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void activate() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override;
  void handleInput() override;
  bool isTabEnabled(std::int32_t kind) override;
  void openConfirmDialog() override;

  // The row under the list's cursor; -1 without rows.
  std::int32_t cursorRow() const;
  D2aSkillListMenu* list() const { return list_; }
  const InstallSkillCraftMaterials& materialView() const { return materialView_; }

private:
  void buildRows();
  void refreshRows();
  void clearSeenNewMarks();
  void changeTab();
  void showMaterials();
  void showResult();
  void showCraftDate();
  void startCraft();
  void handleDialogResult();
  bool isRowSelectable(std::int32_t row) const;
  void refreshTitle();

  D2aSkillListMenu* list_ = nullptr;
  InstallSkillCraftMaterials materialView_;
  // The skill of the last craft, which the question after it names.
  std::int32_t craftedId_ = 0;
  std::uint8_t loaded_ = 0;
};

}  // namespace vask
