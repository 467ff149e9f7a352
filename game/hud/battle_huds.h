#pragma once
// The battle's HUD tasks that the battle scene creates as its children:
// - D2APlayerInfoHUD: the player information panels;
// - ActiveSkillHud: the active-skill panel with the skill input lock;
// - D2APlayerHUD: the player's own HUD, built from the scene's set-up record
//   once the player's hero exists, with its player panel PlayerInfoHud and
//   the boss part gauges D2aBossRoboHud;
// - D2aActionKeyhelp: the two-slot action key help (a text at a position);
// - MinimapHud: the minimap, asked to rebuild its marks; it owns the
//   minimap's data, textures and jamming layer and draws the layer.
//
// Each is its task and instance and keeps what it is handed (the set-up
// record, the key-help slots, the refresh request); none loads a layout,
// and only the minimap draws.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/flow/battle_services.h"
#include "game/hud/minimap/minimap_data.h"
#include "game/hud/minimap/minimap_jamming_layer.h"
#include "game/hud/minimap/minimap_resource_pool.h"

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

// The active-skill cool-down panel beside the player's picture: hidden (0),
// showing (1), shown (2) or hiding (3); a fade takes a sixth of a second.
// Least form: the show state and its timer (no quads, no gauges).
class PlayerASkillCooldown {
public:
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kShowing = 1;
  static constexpr std::int32_t kShown = 2;
  static constexpr std::int32_t kHiding = 3;
  static constexpr float kFadeTime = 1.0f / 6.0f;

  void setup() { timer_ = 0.0f; }
  // Nothing while showing or shown; else the fade in starts (immediate:
  // shown at once).
  void show(bool immediate) {
    if (state_ == kShowing || state_ == kShown) return;
    timer_ = 0.0f;
    state_ = immediate ? kShown : kShowing;
  }
  // Nothing while hiding or hidden; else the fade out starts (immediate:
  // hidden at once).
  void hide(bool immediate) {
    if (state_ == kHiding || state_ == kHidden) return;
    timer_ = 0.0f;
    state_ = immediate ? kHidden : kHiding;
  }
  void update(float dt) {
    if (state_ != kShowing && state_ != kHiding) return;
    timer_ += dt;
    if (timer_ > kFadeTime) state_ = state_ == kShowing ? kShown : kHidden;
  }
  std::int32_t state() const { return state_; }

private:
  std::int32_t state_ = kHidden;
  float timer_ = 0.0f;
};

// The player's own panel (gauges, picture, active-skill panel), one of the
// player HUD's parts. Least form: the active-skill panel's showing; the
// load shows it with a fade, as the layout set-up does.
class PlayerInfoHud final : public ovn::InstanceTask<PlayerInfoHud> {
public:
  static constexpr const char* kTag = "PlayerInfoHud";
  // The instance; a new one under parent when there is none.
  static PlayerInfoHud* seTask(ovn::TaskBase* parent) { return createOnce(parent); }
  bool query() override {
    skillPanel_.setup();
    skillPanel_.show(false);
    return true;
  }
  void execute(float dt) override { skillPanel_.update(dt); }
  // Shows or hides the active-skill panel (immediate: without the fade).
  void setShown(bool show, bool immediate) {
    if (show) {
      skillPanel_.show(immediate);
    } else {
      skillPanel_.hide(immediate);
    }
  }
  const PlayerASkillCooldown& skillPanel() const { return skillPanel_; }

private:
  friend class ovn::InstanceTask<PlayerInfoHud>;
  explicit PlayerInfoHud(ovn::TaskBase* parent) : InstanceTask(parent) {}

  PlayerASkillCooldown skillPanel_;
};

class D2APlayerHUD final : public ovn::InstanceTask<D2APlayerHUD> {
public:
  static constexpr const char* kTag = "D2APlayerHUD";
  // The instance; a new one keeping setup, with its player panel, when
  // there is none.
  static D2APlayerHUD* createInstance(ovn::TaskBase* parent, const PlayerHudSetup& setup) {
    const bool exists = getInstance() != nullptr;
    D2APlayerHUD* hud = createOnce(parent);
    if (hud && !exists) {
      hud->setup_ = setup;
      PlayerInfoHud::seTask(hud);
      D2aBossRoboHud::createInstance(hud);
    }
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

// The minimap. Least form: it owns the minimap's icon data, its texture pool
// (under "MinimapHud::pool_") and the jamming layer; each frame it first
// waits for the data and the pool, parses the data and sets the jamming
// layer up from the running stage, then waits for the layer's textures;
// once set up it updates the layer and draws it over the map (2D object
// layer). The map position is where its map is centred on the screen.
class MinimapHud final : public ovn::InstanceTask<MinimapHud> {
public:
  static constexpr const char* kTag = "MinimapHud";
  static MinimapHud* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Sets the instance's refresh request; nothing without one.
  static void requestRefresh() {
    if (MinimapHud* hud = getInstance()) hud->refreshRequested_ = true;
  }
  bool isRefreshRequested() const { return refreshRequested_; }

  ~MinimapHud() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // The set-up steps have ended.
  bool isSetUp() const { return step_ == kReady; }
  const MinimapData& getData() const { return data_; }
  MinimapResourcePool* getPool() const { return pool_; }
  MinimapJammingLayer& getJammingLayer() { return jamming_; }
  // The depth of the icon pair's row (-drawPri - 5000); 0.0 without one.
  float getIconDepthByPair(std::int32_t category, std::int32_t subKind) const {
    return data_.getIconDepthById(MinimapData::getIdentifierIdByPair(category, subKind));
  }
  const float* getMapPosition() const { return mapPosition_; }
  void setMapPosition(float x, float y) {
    mapPosition_[0] = x;
    mapPosition_[1] = y;
  }
  // The masked quads of the jamming layer's last draw.
  std::int32_t getJammingQuadCount() const { return jammingQuads_; }

private:
  friend class ovn::InstanceTask<MinimapHud>;
  explicit MinimapHud(ovn::TaskBase* parent);

  enum Step : std::int32_t { kLoadData, kLoadJamming, kReady };

  bool refreshRequested_ = false;
  Step step_ = kLoadData;
  MinimapData data_;
  MinimapResourcePool* pool_ = nullptr;
  MinimapJammingLayer jamming_;
  float mapPosition_[2] = {1684.0f, 276.0f};
  std::int32_t jammingQuads_ = 0;
};

}  // namespace vask
