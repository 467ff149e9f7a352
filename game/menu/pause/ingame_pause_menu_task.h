#pragma once
// IngamePauseMenuTask: the pause menu of a battle (kind 0). The battle scene
// creates it with the text of its quit button and hands it what its pages
// show: the stage's texts, the support heroes, the hero and its level, the
// difficulty and the side missions. It opens on the pause key (menu key
// 12, posting {1, 36}) and listens all through the battle for what its
// pages show: the units on the field (unit events 200097), the side
// missions' states, the tutorials seen and the class name of a character.
// Messages 1 and 5 ("system_stopGame") close it and lock it until 4 or
// 40086. The network battle sets it disabled: it never opens online.
//
// It is the warp holes' WarpLock (game/stage/gadget/warp_lock.h) while it
// exists. While its menu is open the battle HUD's elements are hidden,
// through the HUD's show operation that the game's start-up installs (the
// HUD sits above the menus).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/menu/pause/pause_player_snapshot.h"
#include "game/stage/gadget/warp_lock.h"

namespace vask {

class UserSlotData;

// A unit the battle details list: kinds 600 to 607 but 605 are special.
struct PauseUnitEntry {
  std::int32_t kind = 0;
  float ratio = 1.0f;
  bool flag = false;
  std::int32_t value = 0;
  std::int32_t group = 0;
  std::int32_t special = 0;
  std::int32_t key = 0;
  // Two flag bytes (the detail pages read them as the name-prefix and the
  // use-player-life flags) and the emphasis mark (0 none, 1 target, 2
  // escort).
  std::uint8_t flags[2] = {0, 0};
  std::int32_t emphasis = 0;
};

class IngamePauseMenuTask final : public PauseMenuTask, public WarpLock {
public:
  static constexpr std::uint32_t kBattleMask = 0xD11;
  static constexpr std::int32_t kMenuKeyPause = 12;

  // What the battle messages ask of the layers above.
  struct BattleServices {
    // The enemy unit of the key has type 300.
    bool (*unitHasType300)(std::int32_t key) = nullptr;
  };
  static void setBattleServices(const BattleServices* services);

  struct SideMissionState {
    std::int32_t id = 0;
    std::int32_t done = 0;
    std::int32_t count = 0;
    std::int32_t target = 0;
  };

  // What the battle's messages tell the top page (160018 and 160019, 220056
  // and 220057, 220070 to 220082), kept all through the battle: the page
  // itself exists only while the menu is open. Texts as text ids.
  struct TopPageRecord {
    float elapsed = 0.0f;
    bool levelReplaced = false;
    std::int32_t level = 0;
    std::int32_t missionKind = 0;
    std::uint32_t missionText = 0;
    std::int32_t timeLimit = -1;
    // Both negative until a mission counter arrives: no counter shows.
    std::int32_t countA = -1;
    std::int32_t countB = -1;
    bool winSet = false;
    std::uint32_t winText = 0;
    bool defeatSet = false;
    std::uint32_t defeatText = 0;
  };

  struct SideMission {
    std::int32_t value = 0;
    std::int32_t charaId = -1;
    bool flag = false;
    std::int32_t bondPoints = 0;
  };

  // The instance; a new one (tag "IngamePauseTask::instance__") under
  // parent when there is no pause menu and parent is not null.
  static IngamePauseMenuTask* createInstance(ovn::TaskBase* parent, std::uint32_t quitTextId);
  static IngamePauseMenuTask* getInstance();
  ~IngamePauseMenuTask() override;

  // The stage's name, purpose and defeat texts.
  void setStageTexts(bool noIndex, std::uint32_t first, std::uint32_t second, std::uint32_t third);
  // Up to two support heroes (the others -1 and 0).
  void setSupportHeroes(const std::int32_t ids[2], const std::int32_t values[2], std::int32_t count);
  void setHero(std::int32_t heroId, std::int32_t level);
  // The player snapshot of record, which the detail pages are handed as
  // the menu makes them.
  void setUserData(const UserSlotData& record);
  const PausePlayerSnapshot& playerSnapshot() const { return snapshot_; }
  void setDifficulty(std::int32_t difficulty, std::int32_t stageLevel);
  void addSideMission(std::int32_t value, std::int32_t charaId, bool flag, std::int32_t bondPoints);
  bool isOnline() const { return isDisabled(); }

  // The class-name text of the hero / of a character named by 220134; 0
  // for any other.
  std::uint32_t getHeroClassName() const { return getClassName(heroId_); }
  std::uint32_t getClassName(std::int32_t charaId) const {
    return charaId == classNameChara_ ? classNameTextId_ : 0;
  }
  bool isTutorialSeen(std::int32_t id) const;
  void addSeenTutorial(std::int32_t id);
  const ovn::SimpleVector<PauseUnitEntry>& units() const { return units_; }
  const ovn::SimpleVector<PauseUnitEntry>& specialUnits() const { return specialUnits_; }
  const ovn::SimpleVector<std::int32_t>& seenTutorials() const { return seenTutorials_; }
  const ovn::SimpleVector<SideMissionState>& sideMissionStates() const { return sideMissionStates_; }
  std::int32_t lastStageValue() const { return lastStageValue_; }
  // The sector the player stands in (the last 200112; -1 before one).
  std::int32_t currentSector() const { return lastStageValue_; }
  // The sector decided on the battle details page, read by the sector
  // details page.
  std::int32_t selectedSector() const { return selectedSector_; }
  void setSelectedSector(std::int32_t index) { selectedSector_ = index; }
  std::int32_t total160024() const { return total160024_; }

  std::uint32_t quitTextId() const { return returnTextId(); }
  bool stageHasNoIndex() const { return noIndex_; }
  std::uint32_t stageText(std::int32_t i) const { return i >= 0 && i < 3 ? stageTexts_[i] : 0; }
  std::int32_t supportId(std::int32_t i) const { return i == 0 || i == 1 ? supportIds_[i] : -1; }
  std::int32_t supportValue(std::int32_t i) const { return i == 0 || i == 1 ? supportValues_[i] : 0; }
  std::int32_t heroId() const { return heroId_; }
  std::int32_t heroLevel() const { return heroLevel_; }
  std::int32_t difficulty() const { return difficulty_; }
  std::int32_t stageLevel() const { return stageLevel_; }
  const ovn::SimpleVector<SideMission>& sideMissions() const { return sideMissions_; }

  const TopPageRecord& topPageRecord() const { return topPage_; }
  // One battle message into the record; other codes change nothing.
  void applyTopPageMessage(const message::messageData& message);

  // The menu is open (the HUDs' paused updates read it).
  bool isMenuOpen() const { return isOpen(); }

  // Warp holes do not fire while the warp lock is set; one that asks for a
  // warp sets the warp flag.
  bool isWarpLocked() const override { return warpLock_; }
  void setWarpLock(bool on) { warpLock_ = on; }
  bool warpFlag() const { return warpFlag_; }
  void setWarpFlag(bool on) override { warpFlag_ = on; }

protected:
  void update(float dt) override;

private:
  IngamePauseMenuTask(ovn::TaskBase* parent, std::uint32_t quitTextId);
  void onBattleMessage(const message::messageData& message);
  void onUnitEvent(const message::messageData& message);
  bool removeUnit(std::int32_t key);
  PauseUnitEntry* findUnit(std::int32_t key);

  message::MessageSubscription battleSubscription_;
  bool noIndex_ = false;
  std::uint32_t stageTexts_[3] = {};
  std::int32_t supportIds_[2] = {-1, -1};
  std::int32_t supportValues_[2] = {};
  std::int32_t heroId_ = -1;
  std::int32_t heroLevel_ = 0;
  PausePlayerSnapshot snapshot_;
  std::int32_t difficulty_ = 0;
  std::int32_t stageLevel_ = 0;
  ovn::SimpleVector<SideMission> sideMissions_;
  bool warpLock_ = false;
  bool warpFlag_ = false;
  std::int32_t classNameChara_ = -1;
  std::uint32_t classNameTextId_ = 0;
  ovn::SimpleVector<PauseUnitEntry> units_;
  ovn::SimpleVector<PauseUnitEntry> specialUnits_;
  ovn::SimpleVector<std::int32_t> seenTutorials_;
  ovn::SimpleVector<SideMissionState> sideMissionStates_;
  std::int32_t lastStageValue_ = -1;
  std::int32_t selectedSector_ = 0;
  TopPageRecord topPage_;
  std::int32_t total160024_ = 0;
};

}  // namespace vask
