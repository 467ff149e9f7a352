#pragma once
// The battle's HUD tasks:
// - D2APlayerInfoHUD: the owner of the game-over screen, a child of the
//   battle scene;
// - D2APlayerHUD: the HUD manager, made by the battle scene's HUD set-up
//   with its set-up record once the player's hero exists. It creates the
//   stage's HUD elements as its children in a fixed order (16 common ones,
//   then in network play the alert, offline the rush, profit and challenge
//   elements), makes them visible together once all have loaded, shows and
//   hides them together and runs their two parallel passes, which the
//   in-game HUD root hands it;
// - its elements PlayerInfoHud (the player's own panel,
//   player_info_hud.h), ActiveSkillHud
//   (the active-skill selector, active_skill_hud.h) and MinimapHud (the
//   minimap, minimap/minimap_hud.h);
// - D2aActionKeyhelp (d2a_action_keyhelp.h): the two-slot action key help,
//   a child of the battle scene.
//
// Threads: the task tree's serial phases, but for the HUD manager's passes,
// which run on the two distribution threads (the collision-parallel and
// the HUD-parallel one, at the same time): they only read the element list
// and the manager's flags, which serial phases write.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/flow/battle_services.h"
#include "game/hud/active_skill_hud.h"
#include "game/hud/d2a_action_keyhelp.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/hud_base.h"
#include "game/ui/hud_utility.h"

namespace vask {

class D2AGameOver;

// The owner of the game-over screen (d2a_game_over.h): made by the battle
// scene, it makes the screen beside itself (same parent; the task tree
// owns it) and starts it when the player's hero is defeated (220118,
// category 0x800; a second one does nothing). Each frame it runs the
// screen's update.
class D2APlayerInfoHUD final : public D2AManualBaseTask {
public:
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr std::int32_t kCodeDefeated = 220118;

  // The instance; without one and with a parent a new owner (tag
  // "D2APlayerInfoHUD") with its screen; null without either.
  static D2APlayerInfoHUD* createInstance(ovn::TaskBase* parent);
  static D2APlayerInfoHUD* getInstance();
  // Clears the instance and lets the list go (not the screen).
  ~D2APlayerInfoHUD() override;

  // The screen's update.
  void execute(float dt) override;
  void onMessage(const message::messageData& message);
  // Mode 0 runs the screen: leaving it cancels, entering it starts.
  void setMode(std::int32_t mode);
  std::int32_t mode() const { return mode_; }
  bool isGameOverActive() const;
  const ovn::SimpleVector<D2AGameOver*>& screens() const { return screens_; }

private:
  explicit D2APlayerInfoHUD(ovn::TaskBase* parent);

  std::int32_t mode_ = -1;
  message::MessageSubscription subscription_;
  ovn::SimpleVector<D2AGameOver*> screens_;
};

// The active-skill cool-down panel beside the player's picture: a
// background in two halves (the lower one mirrored) and four icon frames on
// a cross, each with the cool-down gauge of its slot (askill_icon.h, the
// layout "hud_g_cooldown_01_00.d2b"), fading in and out. States: hidden
// (0), showing (1), shown (2), hiding (3); a fade takes a sixth of a
// second. Vertices hold x and y in the first two floats of 16 bytes;
// colours are packed red in the low byte. The panel owns its gauges; a
// gauge that could not be made is skipped.
//
// Threads: the player panel's (its collision-parallel passes).
class PlayerASkillCooldown {
public:
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kShowing = 1;
  static constexpr std::int32_t kShown = 2;
  static constexpr std::int32_t kHiding = 3;
  static constexpr float kFadeTime = 1.0f / 6.0f;
  static constexpr std::int32_t kVertexCount = 36;
  static constexpr float kDepth = -5000.0f;
  static constexpr float kGaugeScale = 0.8f;

  // Hidden and empty, with a gauge for each cross position.
  PlayerASkillCooldown();
  ~PlayerASkillCooldown();
  PlayerASkillCooldown(const PlayerASkillCooldown&) = delete;
  PlayerASkillCooldown& operator=(const PlayerASkillCooldown&) = delete;

  // The cross position (0 top, 1 right, 2 bottom, 3 left) of an active-skill
  // slot: 0 to 0, 1 to 3, 2 to 1, 3 to 2, any other to 0.
  static std::int32_t crossPosition(std::int32_t slot);
  // Every vertex emptied, the fade timer reset and the gauges scaled to 0.8.
  void setup();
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
  // Builds the quads at the fade's alpha and places the gauges on their
  // frames (not while hidden), runs the fade by dt seconds, then updates
  // the gauges (in every state).
  void update(float dt);
  // Nothing while hidden; the gauges after the quads.
  void draw();
  std::int32_t state() const { return state_; }

  // Starts loading the panel's texture (its extension made ".dds").
  void loadTexture(const char* name) { hudUtility::loadTexture(name, texture_); }
  // True while a gauge's layout or the texture loads.
  bool isLoading();
  // The gauge at cross position p (0 top, 1 right, 2 bottom, 3 left); null
  // outside 0 to 3.
  ASkillCooldown* gauge(std::int32_t p) const { return p >= 0 && p < 4 ? gauges_[p] : nullptr; }
  const ovn::Texture& texture() const { return texture_; }
  const float (*positions() const)[4] { return positions_; }
  const float (*uvs() const)[4] { return uvs_; }
  const std::uint32_t* colours() const { return colours_; }

private:
  ovn::Texture texture_;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colours_[kVertexCount] = {};
  ASkillCooldown* gauges_[4] = {};
  std::int32_t state_ = kHidden;
  float timer_ = 0.0f;
};

class D2APlayerHUD final : public D2AManualBaseTask {
public:
  static constexpr std::int32_t kCategory = 1;
  static constexpr std::int32_t kCodeHide = 1;
  static constexpr std::int32_t kCodeStop = 3;
  static constexpr std::int32_t kCodeResume = 4;

  // The instance; without one and with a parent, a new manager (tag
  // "D2APlayerHUD", heap 0) with its elements; null otherwise.
  static D2APlayerHUD* createInstance(ovn::TaskBase* parent, const PlayerHudSetup& setup);
  static D2APlayerHUD* getInstance();
  // Clears the instance, lets the list go (not the elements, its children)
  // and ends the subscription.
  ~D2APlayerHUD() override;

  // False while an element is still loading (not active); then every
  // element is made visible, the HUD shown, and true.
  bool query() override;
  // In network play (the network task with an online flag set) the HUD is
  // shown exactly while no trigger-kind-1 event plays.
  void execute(float dt) override;

  // Every element shown (HudBase::show), or hidden (HudBase::hide); the
  // pause menu hides them while it is open.
  void setAllShown(bool show);
  // The same for the elements whose kind bits all lie in kindMask.
  void setShownByKind(std::uint32_t kindMask, bool show);
  // Every element's visible_ written and told.
  void setAllVisible(bool visible);
  // Every element's ready step, in list order, up to the first that is not
  // ready; whether all were.
  bool isAllReady();
  // The calls of isAllReady so far.
  std::int32_t allReadyCalls() const { return allReadyCalls_; }

  // The passes the in-game HUD root hands down; dt in seconds. The
  // post-updates run only while the HUD is shown.
  void collisionParallelUpdate(float dt);
  void collisionParallelUpdatePaused(float dt);
  void collisionParallelPostUpdate(float dt);
  void hudParallelUpdate(float dt);
  void hudParallelUpdatePaused(float dt);
  void hudParallelPostUpdate(float dt);

  const PlayerHudSetup& setup() const { return setup_; }
  bool isHudShown() const { return hudShown_ != 0; }
  // The elements in creation order.
  const ovn::SimpleVector<HudBase*>& huds() const { return huds_; }

  // The hero's show hook: it shows nothing itself; the last call is kept.
  void setShown(bool shown, float time) {
    lastShown_ = shown;
    lastShowTime_ = time;
    ++showCalls_;
  }
  bool lastShown() const { return lastShown_; }
  float lastShowTime() const { return lastShowTime_; }
  std::int32_t showCalls() const { return showCalls_; }

private:
  D2APlayerHUD(ovn::TaskBase* parent, const PlayerHudSetup& setup);
  void createElements();
  // Codes 1, 3 and 4 of category 1, on the instance.
  static void onMessage(const message::messageData& message);
  // The manager may run its collision passes: alive, active, not suspended.
  bool isRunnable() const { return !isDead() && isActive() && !isSuspended(); }

  message::MessageSubscription subscription_;
  // The gate of the two post-update passes.
  std::uint8_t hudShown_ = 1;
  ovn::SimpleVector<HudBase*> huds_;
  PlayerHudSetup setup_;
  std::int32_t allReadyCalls_ = 0;
  bool lastShown_ = true;
  float lastShowTime_ = 0.0f;
  std::int32_t showCalls_ = 0;
};

}  // namespace vask
