#pragma once
// IngamePauseMenuTask: the pause menu of a battle. The battle scene creates
// it with the text of its quit button and hands it what its pages show: the
// stage's texts, the support characters, the hero's level, the difficulty
// and the side missions.
//
// The task keeps what it is handed; it has no pages, pad handling or quit
// page. It is the warp holes' WarpLock (game/stage/gadget/warp_lock.h)
// while it exists. While its menu is open the battle HUD's elements are
// hidden, through the HUD's show operation that the game's start-up
// installs (the HUD sits above the menus).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/stage/gadget/warp_lock.h"

namespace vask {

class IngamePauseMenuTask final : public ovn::TaskBase, public WarpLock {
public:
  struct SideMission {
    std::int32_t value = 0;
    std::int32_t charaId = -1;
    bool flag = false;
    std::int32_t bondPoints = 0;
  };

  // The instance; a new one (tag "IngamePauseMenuTask") under parent when
  // there is none and parent is not null.
  static IngamePauseMenuTask* createInstance(ovn::TaskBase* parent, std::uint32_t quitTextId);
  static IngamePauseMenuTask* getInstance();
  ~IngamePauseMenuTask() override;
  bool query() override { return true; }

  void setStageTexts(bool noIndex, std::uint32_t first, std::uint32_t second, std::uint32_t third);
  void setSupports(const std::int32_t ids[2], const std::int32_t values[2]);
  void markOnline() { online_ = true; }
  void setHeroLevel(std::int32_t heroId, std::int32_t level);
  void setDifficulty(std::int32_t difficulty, std::int32_t stageLevel);
  void registerSideMission(std::int32_t value, std::int32_t charaId, bool flag, std::int32_t bondPoints);

  std::uint32_t quitTextId() const { return quitTextId_; }
  bool stageHasNoIndex() const { return noIndex_; }
  std::uint32_t stageText(std::int32_t i) const { return i >= 0 && i < 3 ? stageTexts_[i] : 0; }
  std::int32_t supportId(std::int32_t i) const { return i == 0 || i == 1 ? supportIds_[i] : -1; }
  std::int32_t supportValue(std::int32_t i) const { return i == 0 || i == 1 ? supportValues_[i] : 0; }
  bool isOnline() const { return online_; }
  std::int32_t heroId() const { return heroId_; }
  std::int32_t heroLevel() const { return heroLevel_; }
  std::int32_t difficulty() const { return difficulty_; }
  std::int32_t stageLevel() const { return stageLevel_; }
  const ovn::SimpleVector<SideMission>& sideMissions() const { return sideMissions_; }
  // One character whose name the battle shows as another text (the
  // contact window's name plate): textId for charaId, 0 for any other
  // character (and a textId of 0 clears it).
  void setNameTextOverride(std::int32_t charaId, std::uint32_t textId) {
    nameCharaId_ = charaId;
    nameTextId_ = textId;
  }
  std::uint32_t nameTextOverride(std::int32_t charaId) const { return charaId == nameCharaId_ ? nameTextId_ : 0; }

  // Warp holes do not fire while the warp lock is set; one that asks for a
  // warp sets the warp flag.
  // Opening the menu sets the open flag (which the HUDs' paused updates
  // read) and hides the HUD; closing clears it and shows the HUD again. A
  // repeated call changes nothing.
  void setMenuOpen(bool open);
  bool isMenuOpen() const { return menuOpen_; }
  // The battle HUD's show operation (show true) and hide (false); null
  // removes it.
  using HudShow = void (*)(bool show);
  static void setHudShow(HudShow show);

  bool isWarpLocked() const override { return warpLock_; }
  void setWarpLock(bool on) { warpLock_ = on; }
  bool warpFlag() const { return warpFlag_; }
  void setWarpFlag(bool on) override { warpFlag_ = on; }

private:
  IngamePauseMenuTask(ovn::TaskBase* parent, std::uint32_t quitTextId)
      : TaskBase(parent, "IngamePauseMenuTask", 0, 0), quitTextId_(quitTextId) {}

  std::uint32_t quitTextId_;
  bool noIndex_ = false;
  std::uint32_t stageTexts_[3] = {};
  std::int32_t supportIds_[2] = {-1, -1};
  std::int32_t supportValues_[2] = {};
  bool online_ = false;
  std::int32_t heroId_ = -1;
  std::int32_t heroLevel_ = 0;
  std::int32_t difficulty_ = 0;
  std::int32_t stageLevel_ = 0;
  ovn::SimpleVector<SideMission> sideMissions_;
  bool warpLock_ = false;
  bool warpFlag_ = false;
  bool menuOpen_ = false;
  std::int32_t nameCharaId_ = -1;
  std::uint32_t nameTextId_ = 0;
};

}  // namespace vask
