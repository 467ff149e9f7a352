#pragma once
// BasecampHeroCustomizeTop: menu page 22, the hub of the hero customise
// pages for one hero (the partner): five buttons lead to the active skills
// (23), the install skills (24, with the record's flag 9), the costumes
// (25) and the hero status (15, once the hero's status is unlocked); the
// fourth, level-up (with flag 9), is the page's own. Beside them it shows
// the player's resources and, while a level-up plays, the level-up screen
// "basecamp_l_levelup_00.d2b" with its level burst.
//
// Level-up raises the hero's level for QP, up to the highest level any
// hero of the record has reached (levelCap): raising level L by n levels
// costs 50 x (n x (L + 5) + n x (n - 1) / 2) QP. The question ("SYS_MENU_
// 2-1-1_dialog_1", mode 1) names the level, the new level and the cost
// ("[svt_lv]", "[next_lv]", "[qp]", the cost in the colour tag "<$12>"
// when the player has less); right and left change the number of levels
// (at least 1, the new level at most levelCap). A hero at levelCap sees
// "SYS_MENU_2-1-1_dialog_3" (mode 2); choosing the level-up without the QP
// shows "SYS_MENU_2-1-1_dialog_2" (mode 3) and changes nothing. A level-up
// raises the experience to that of the new level, takes the QP, plays the
// burst, and when the new level brings new or better active skills shows
// them in the skill dialog, marks them new and then writes the hero into
// the base's data at once (else the page writes it when it leaves).
//
// Level-up steps: 0 idle, 1 a question or notice open, 2 the skill dialog
// shown, 3 the burst playing. Dialog modes: 0 none, 1 the question, 2 at
// the cap, 3 not enough QP.
//
// The cancel key leaves to the top page of the menus' area (21, 31 or 35;
// -2 without the basecamp menus). A hero the base's data does not list has
// nothing to keep: nothing is written for it (nor the QP).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/simple_string_wide.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/menu/result/active_skill_dialog.h"
#include "game/save/unlock_flag.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_level_effect.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class BasecampHeroCustomizeTop final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 22;
  static constexpr std::int32_t kButtonCount = 5;
  static constexpr std::int32_t kLevelUpButton = 3;
  static constexpr std::int32_t kStatusButton = 4;
  static constexpr std::int32_t kStatusPage = 15;
  static constexpr const char* kLevelUpLayout = "basecamp_l_levelup_00.d2b";
  static constexpr const char* kResourceLayout = "com_p_resource_player_00.d2b";
  static constexpr std::int32_t kResourceLayer = 30;
  static constexpr float kResourceDepth = -5100.0f;
  static constexpr float kLevelUpDepth = -5000.0f;
  static constexpr std::int32_t kSoundCount = 3;
  enum Step : std::int32_t { kStepIdle = 0, kStepDialog = 1, kStepSkills = 2, kStepEffect = 3 };
  enum DialogMode : std::int32_t { kModeNone = 0, kModeQuestion = 1, kModeAtCap = 2, kModeShortQp = 3 };

  explicit BasecampHeroCustomizeTop(ovn::TaskBase* parent);
  ~BasecampHeroCustomizeTop() override;

  // The page a button leads to; -1 for the level-up button and outside
  // 0-4.
  static std::int32_t buttonPage(std::int32_t index);
  // The QP that raising level by levels costs (0 for no levels).
  static std::uint32_t levelUpCost(std::int32_t level, std::int32_t levels);

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void activate() override;
  void startClose() override;
  void stepOpening(float dt) override;
  void stepActive(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override;
  void setupItems() override;
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  // The level-up button's decision: the question, or the notice at the cap.
  void startLevelUp();
  // One more / one fewer level while the question waits; false (no sound,
  // no new text) when refused.
  bool addLevel();
  bool removeLevel();
  // The message of the open mode, its marks filled in.
  void composeMessage(ovn::SimpleStringWide& out) const;

  std::int32_t levelUpStep() const { return levelUpStep_; }
  std::int32_t dialogMode() const { return dialogMode_; }
  std::int32_t levelsToAdd() const { return levelsToAdd_; }
  std::int32_t levelCap() const { return levelCap_; }
  std::int32_t experience() const { return experience_; }
  bool statusEnabled() const { return statusEnabled_; }
  bool secondFlag() const { return secondFlag_; }
  bool isLayoutBound() const { return loaded_; }
  const PlayerResources& resources() const { return resources_; }
  const ovn::SimpleVector<UnlockFlag>& seenMarks() const { return seenMarks_; }
  const ActiveSkillEntryList& learnedSkills() const { return learnedSkills_; }
  const ActiveSkillDialog& skillDialog() const { return skillDialog_; }
  const D2aLevelEffect& levelEffect() const { return levelEffect_; }
  const D2aObjPlayerResource& resourcePanel() const { return resourcePanel_; }

private:
  void openLevelUpDialog();
  void rewriteMessage();
  void applyLevelUp();
  void collectLearnedSkills(std::int32_t fromLevel, std::int32_t toLevel);
  void unlockSeenMarks();
  void stepLevelUp(float dt);
  bool requestPage(std::int32_t pageId);
  void resetDecision();
  std::uint32_t currentCost() const { return levelUpCost(heroLevel_, levelsToAdd_); }

  std::int32_t loadStep_ = 0;
  std::int32_t levelUpStep_ = kStepIdle;
  std::int32_t dialogMode_ = kModeNone;
  std::int32_t experience_ = 0;
  std::int32_t levelCap_ = 1;
  bool statusEnabled_ = false;
  bool secondFlag_ = false;
  bool firstFlag_ = false;
  bool loaded_ = false;
  bool heroListed_ = false;
  std::int32_t levelsToAdd_ = 1;
  std::int32_t bondLevel_ = 0;
  std::int32_t sorties_ = 0;
  ovn::SimpleVector<UnlockFlag> seenMarks_;
  ovn::D2aTask* playerResource_ = nullptr;
  D2aObjPlayerResource resourcePanel_;
  ActiveSkillDialog skillDialog_;
  ActiveSkillEntryList learnedSkills_;
  PlayerResources resources_;
  ovn::D2aTask* d2aLevelUp_ = nullptr;
  D2aLevelEffect levelEffect_;
};

}  // namespace vask
