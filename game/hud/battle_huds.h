#pragma once
// The battle's HUD tasks that the battle scene creates as its children:
// - D2APlayerInfoHUD: the player information panels;
// - ActiveSkillHud: the active-skill panel with the skill input lock;
// - D2APlayerHUD: the player's own HUD, built from the scene's set-up record
//   once the player's hero exists;
// - D2aActionKeyhelp: the two-slot action key help (a text at a position);
// - MinimapHud: the minimap, asked to rebuild its marks.
//
// Least forms: each is its task and instance and keeps what it is handed
// (the set-up record, the key-help slots, the refresh request); drawing and
// the panels' contents come with the HUD Parts.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "game/flow/battle_services.h"

namespace vask {

class D2APlayerInfoHUD final : public ovn::InstanceTask<D2APlayerInfoHUD> {
public:
  static constexpr const char* kTag = "D2APlayerInfoHUD";
  static D2APlayerInfoHUD* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<D2APlayerInfoHUD>;
  explicit D2APlayerInfoHUD(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

// The active-skill panel: shows the skill input lock and refreshes its
// slots. Least form: keeps whether the lock is shown and counts refreshes.
class ActiveSkillHud final : public ovn::InstanceTask<ActiveSkillHud> {
public:
  static constexpr const char* kTag = "ActiveSkillHud";
  static ActiveSkillHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  void showLock(bool shown) { lockShown_ = shown; }
  bool isLockShown() const { return lockShown_; }
  void refresh(std::int32_t /*what*/, std::int32_t /*value*/) { ++refreshCount_; }
  std::int32_t refreshCount() const { return refreshCount_; }

private:
  friend class ovn::InstanceTask<ActiveSkillHud>;
  explicit ActiveSkillHud(ovn::TaskBase* parent) : InstanceTask(parent) {}

  bool lockShown_ = false;
  std::int32_t refreshCount_ = 0;
};

class D2APlayerHUD final : public ovn::InstanceTask<D2APlayerHUD> {
public:
  static constexpr const char* kTag = "D2APlayerHUD";
  // The instance; a new one keeping setup when there is none.
  static D2APlayerHUD* createInstance(ovn::TaskBase* parent, const PlayerHudSetup& setup) {
    const bool exists = getInstance() != nullptr;
    D2APlayerHUD* hud = createOnce(parent);
    if (hud && !exists) hud->setup_ = setup;
    return hud;
  }
  const PlayerHudSetup& setup() const { return setup_; }
  // The show hook: it shows nothing itself; the last call is kept.
  void setShown(bool shown, float time) {
    lastShown_ = shown;
    lastShowTime_ = time;
    ++showCalls_;
  }
  bool lastShown() const { return lastShown_; }
  float lastShowTime() const { return lastShowTime_; }
  std::int32_t showCalls() const { return showCalls_; }

private:
  friend class ovn::InstanceTask<D2APlayerHUD>;
  explicit D2APlayerHUD(ovn::TaskBase* parent) : InstanceTask(parent) {}

  PlayerHudSetup setup_;
  bool lastShown_ = true;
  float lastShowTime_ = 0.0f;
  std::int32_t showCalls_ = 0;
};

class D2aActionKeyhelp final : public ovn::InstanceTask<D2aActionKeyhelp> {
public:
  static constexpr const char* kTag = "D2aActionKeyhelp";
  struct Slot {
    bool shown = false;
    std::uint32_t textId = 0;
    float x = 0.0f;
    float y = 0.0f;
  };

  static D2aActionKeyhelp* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Slot 0 or 1; another slot is ignored.
  void show(std::uint32_t textId, float x, float y, std::int32_t slot) {
    if (slot == 0 || slot == 1) slots_[slot] = Slot{true, textId, x, y};
  }
  void hide(std::int32_t slot) {
    if (slot == 0 || slot == 1) slots_[slot].shown = false;
  }
  // Slot 0 for another index.
  const Slot& slot(std::int32_t index) const { return slots_[index == 1 ? 1 : 0]; }

private:
  friend class ovn::InstanceTask<D2aActionKeyhelp>;
  explicit D2aActionKeyhelp(ovn::TaskBase* parent) : InstanceTask(parent) {}

  Slot slots_[2];
};

class MinimapHud final : public ovn::InstanceTask<MinimapHud> {
public:
  static constexpr const char* kTag = "MinimapHud";
  static MinimapHud* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Sets the instance's refresh request; nothing without one.
  static void requestRefresh() {
    if (MinimapHud* hud = getInstance()) hud->refreshRequested_ = true;
  }
  bool isRefreshRequested() const { return refreshRequested_; }

private:
  friend class ovn::InstanceTask<MinimapHud>;
  explicit MinimapHud(ovn::TaskBase* parent) : InstanceTask(parent) {}

  bool refreshRequested_ = false;
};

}  // namespace vask
