#pragma once
// PlayerInfoHud: the in-battle panel of the player's own character (kind
// 0x4, task name "PlayerInfoHud"), one of the HUD manager's elements and of
// its collision-parallel family: a square background, the character's
// bust-up picture, a class icon, the three gauges (player_gauges.h), the
// active-skill cool-down panel and a screen effect on the picture while
// the character is in drive mode. At most one exists (seTask).
//
// It loads the layout "hud_l_player_gauge_00.d2b" (with its gauge child
// layouts), the background "ui_hud_player_bg_00_00.dds", the cool-down
// panel's "ui_hud_askill_info_00_00.dds" and, with an effect pool, the
// resident effect group "PlayerHUDEffect" of twelve packages; its query is
// true once all have loaded and every gauge has set itself up. The layout
// tree draws in layer 27 at root depth -5010.
//
// The panel is held while any of four flags is set: an ultimate sequence
// (180008 until 180010), event mode (100001 until 100005), the hero's own
// hold (1 until 4) and the end of the missions (5, for the rest of its
// life). A held panel draws nothing and stops its effects; the drive-mode
// effect plays while drive mode is on (220031) and the panel is not held,
// and stops on every paused frame. Messages of categories 0x1, 0x2, 0x20,
// 0x200 and 0x800 reach it at any time, also before it has loaded.
//
// Every effect it or its gauges start is stopped before they go.
//
// Threads: the query and the passes run in the task phases the HUD manager
// drives, the message handler in the message dispatch, one call at a time
// for this object. No locks.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/hud/battle_huds.h"
#include "game/resource/effect_file_list.h"
#include "game/ui/hud_base.h"
#include "game/hud/hud_hold_flags.h"

namespace vask {

class CharaPicture;
class HudDriveGaugeD2a;
class HudHPGaugeD2a;
class HudUltimateGaugeD2a;

class PlayerInfoHud final : public HudInstance<PlayerInfoHud> {
public:
  static constexpr const char* kTag = "PlayerInfoHud::seTask";
  static constexpr std::uint32_t kKind = 0x4;
  static constexpr std::int32_t kCategoryMask = 0xA23;
  static constexpr const char* kLayoutFile = "hud_l_player_gauge_00.d2b";
  static constexpr const char* kBackgroundTexture = "ui_hud_player_bg_00_00.dds";
  static constexpr const char* kSkillPanelTexture = "ui_hud_askill_info_00_00.dds";
  static constexpr const char* kEffectGroup = "PlayerHUDEffect";
  static constexpr const char* kDriveEffect = "xu_drivechara_000_00";
  static constexpr std::int32_t kEffectFileCount = 12;
  static const char* const kEffectFiles[kEffectFileCount];
  static constexpr std::int32_t kLayer = 27;
  static constexpr float kRootDepth = -5010.0f;
  static constexpr float kBackgroundDepth = -4990.0f;
  static constexpr float kPictureDepth = -5000.0f;
  static constexpr float kDriveEffectStart = 1200.0f;
  static constexpr std::uint32_t kDriveEffectFlags = 8;

  // The instance; a new one under parent when there is none.
  static PlayerInfoHud* seTask(ovn::TaskBase* parent) { return createOnce(parent); }
  ~PlayerInfoHud() override;

  // The load steps: true once ready.
  bool query() override;
  void collisionParallelUpdate(float dt) override;
  // With the pause menu open the update runs; every paused frame stops
  // the effects.
  void collisionParallelUpdatePaused(float dt) override;
  // Draws unless held or not visible; then it stops the effects instead.
  void collisionParallelPostUpdate(float dt) override;

  // The class icon's cell (u0, v0, u1, v1) of the 4 x 2 atlas for a class
  // number 0 to 7; false for any other number.
  static bool classIconUv(std::int32_t charaClass, float out[4]);

  // Shows or hides the active-skill panel (immediate: without the fade).
  void setShown(bool show, bool immediate);

  // The panel origin in layout units; (0, 0) until the layout has loaded
  // or without "n_top_player".
  const float* origin() const { return origin_; }
  bool isHeld() const { return holds_.any(); }
  bool holdUltimate() const { return holds_.ultimate; }
  bool holdEvent() const { return holds_.event; }
  bool holdHero() const { return holds_.hero; }
  bool holdFinish() const { return holds_.finish; }
  bool isDriveMode() const { return driveMode_; }

  std::int32_t loadState() const { return loadState_; }
  std::int32_t charaId() const { return charaId_; }
  std::int32_t charaClass() const { return charaClass_; }
  std::uint32_t effectGroupHash() const { return effectGroupHash_; }
  std::uint32_t driveEffectId() const { return driveEffectId_; }
  const EffectFileList& effectList() const { return effectList_; }
  ovn::D2aTask& layout() { return d2anime_; }
  const ovn::Texture& backgroundTexture() const { return bgTexture_; }
  const PlayerASkillCooldown& skillPanel() const { return skillPanel_; }
  CharaPicture* charaPicture() const { return charaPicture_; }
  HudHPGaugeD2a* hpGauge() const { return hpGauge_; }
  HudDriveGaugeD2a* driveGauge() const { return driveGauge_; }
  HudUltimateGaugeD2a* ultimateGauge() const { return ultimateGauge_; }
  // The frames that drew the panel.
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<PlayerInfoHud>;
  explicit PlayerInfoHud(ovn::TaskBase* parent);

  void onMessage(const message::messageData& message);
  void registerEffects();
  bool isLoading();
  void setupLayout();
  void createGauges();
  bool gaugesReady();
  void update(float dt);
  void startDriveEffect();
  void stopDriveEffect();
  void stopEffects();
  // Not draw: TaskBase::draw (dt) is the tree's virtual, which this must not hide.
  void drawPanel();
  // Calls f on each existing gauge.
  template <class F>
  void forEachGauge(F f);

  std::int32_t loadState_ = 0;
  std::int32_t charaId_ = -1;
  std::int32_t charaClass_ = -1;
  ovn::D2aTask d2anime_;
  ovn::Texture bgTexture_;
  CharaPicture* charaPicture_ = nullptr;
  PlayerASkillCooldown skillPanel_;
  HudHPGaugeD2a* hpGauge_ = nullptr;
  HudDriveGaugeD2a* driveGauge_ = nullptr;
  HudUltimateGaugeD2a* ultimateGauge_ = nullptr;
  float origin_[2] = {};
  bool driveMode_ = false;
  EffectFileList effectList_;
  std::uint32_t effectGroupHash_ = 0;
  std::uint32_t driveEffectId_ = 0;
  HudHoldFlags holds_;
  std::int32_t drawnFrames_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
