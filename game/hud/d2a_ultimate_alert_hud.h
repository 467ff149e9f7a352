#pragma once
// D2aUltimateAlertHud (kind 0x8000, task name "D2aWarSituationHud"): network
// play's full-screen alert that a member of another team starts a special
// attack in the player's area. It tints the screen red, pulses two warning
// marks and a band, and shows "SYS_MES_multi_alart" with the member's name
// and a growing, fading copy of it. It draws through the draw helper and
// the engine font, without a layout. One instance (createInstance); the HUD
// manager makes it, last in its list, in network play.
//
// Messages: 180032 (category 0x200) the player's area (second int); 220036
// (0x800) an alert: ints (unused, area, team), member index first in the
// second int list; 220037 (0x800) hides it and resets the pulse. Alerts of
// the own team are ignored; the member index is used only from 0 to 7 (any
// other gives an empty name), and the name is read within its record's
// field. Screen space is 1920 x 1080, depth -5000 (the tint -4999).
//
// Threads: made, destroyed and messaged in serial phases; the HUD-parallel
// passes run on a distribution thread and touch only this object.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"

namespace vask {

// A textured quad of six vertices (two triangles) with its own colours.
struct AlertQuad {
  ovn::Texture texture;
  float positions[6][4] = {};
  float uvs[6][4] = {};
  std::uint32_t colors[6] = {};
  float depth = 0.0f;
};

class D2aUltimateAlertHud final : public HudInstance<D2aUltimateAlertHud> {
public:
  static constexpr const char* kTag = "D2aWarSituationHud::instance_";
  static constexpr std::uint32_t kKind = 0x8000;
  static constexpr std::int32_t kCategoryMask = 0xA01;
  static constexpr const char* kMarkTextures[2] = {"ui_hud_alert_mark_00_00.dds", "ui_hud_alert_mark_00_01.dds"};
  static constexpr const char* kLineTexture = "ui_hud_alert_line_00_00.dds";
  static constexpr const char* kTextId = "SYS_MES_multi_alart";
  static constexpr float kDepth = -5000.0f;
  static constexpr float kTintDepth = -4999.0f;
  static constexpr float kTextSize = 32.0f;
  enum State : std::int32_t { kHidden = 0, kRising = 2, kFalling = 3 };

  // The instance; a new one under a non-null parent when there is none.
  static D2aUltimateAlertHud* createInstance(ovn::TaskBase* parent, std::int32_t ownTeam, bool bigFont) {
    return createOnce(parent, ownTeam, bigFont);
  }
  ~D2aUltimateAlertHud() override;

  // False while a texture loads; then the geometry is built once.
  bool query() override;
  bool isReady() override;
  void hudParallelUpdate(float dt) override;
  void hudParallelPostUpdate(float dt) override;

  // Shows the alert with a member's UTF-8 name (null: empty).
  void showAlert(const char* name);
  // The draw condition of the post-update.
  bool shouldDraw() const;

  std::int32_t ownTeam() const { return ownTeam_; }
  // The font of its texts: 10 with the font flag, else 1.
  std::int32_t fontId() const { return fontId_; }
  std::int32_t state() const { return state_; }
  std::int32_t alertArea() const { return alertArea_; }
  std::int32_t playerArea() const { return playerArea_; }
  float timerCurrent() const { return timer_[0]; }
  float pulseAlpha() const { return pulseAlpha_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  const AlertQuad& mark(std::int32_t i) const { return marks_[i & 1]; }
  const AlertQuad& line() const { return line_; }
  const float* textColor() const { return textColor_; }
  // The frames that queued the alert.
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<D2aUltimateAlertHud>;
  D2aUltimateAlertHud(ovn::TaskBase* parent, std::int32_t ownTeam, bool bigFont);

  void onMessage(const message::messageData& message);

  message::MessageSubscription subscription_;
  std::int32_t state_ = kHidden;
  AlertQuad marks_[2];
  AlertQuad line_;
  float pulseAlpha_ = 0.0f;
  ovn::SimpleStringWide text_;
  float textColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float textDepth_ = 0.0f;
  // current, duration, floor (seconds).
  float timer_[3] = {0.0f, 1.0f, 0.0f};
  std::int32_t alertArea_ = 0;
  std::int32_t playerArea_ = 0;
  std::int32_t ownTeam_;
  std::int32_t fontId_;
  bool built_ = false;
  std::int32_t drawnFrames_ = 0;
};

}  // namespace vask
