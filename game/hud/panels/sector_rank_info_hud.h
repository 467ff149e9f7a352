#pragma once
// SectorRankInfoHud: the short notice at the right of the battle screen
// that a sector's rank went up or down: a bar of textured quads carrying
// the text "SYS_MES_sec_rank_info_up" or "..._down" with an arrow slides
// in from the right (1/6 s), the arrow bounces six times (2.8 s) and the
// bar slides out again (1/6 s). A stage-rule command asks for it (220105,
// integer list [x, direction]: 1 a rise, anything else a fall) and waits
// for 220106, posted once it has slid out; a request while a notice runs
// is dropped. It is a HUD element of kind 0x80, a singleton, starting
// hidden.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the panel's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"

namespace vask {

class SectorRankInfoHud final : public HudInstance<SectorRankInfoHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x80;
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr std::int32_t kDoneCode = 220106;
  static constexpr const char* kTexture = "ui_hud_sector_rank_info_00_00.dds";
  static constexpr std::uint32_t kVertexCount = 36;

  enum State : std::int32_t { kIdle = 0, kSlidingIn = 1, kBouncing = 2, kSlidingOut = 3 };

  // The instance when there is one; none is made for a null parent.
  static SectorRankInfoHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~SectorRankInfoHud() override;

  // False while the texture is loading; then lays the quads out and
  // answers true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The bar, the arrow and the text, while the panel is visible, allowed
  // by the event runtime and enabled for drawing.
  void hudParallelPostUpdate(float dt) override;
  // Hidden.
  bool isReady() override;

  // Code 220105 only; nothing when no panel exists.
  static void onMessage(const message::messageData& message);
  // direction 1: a rise, any other: a fall; nothing while a notice runs.
  // Without a text database the text is empty.
  void show(std::int32_t direction);

  std::int32_t state() const { return state_; }
  std::int32_t bounceCount() const { return bounceCount_; }
  bool isRankUp() const { return rankUp_ != 0; }
  const ovn::SimpleStringWide& text() const { return text_; }
  std::uint32_t textColor() const { return textColor_; }
  std::uint32_t textShadowColor() const { return textShadowColor_; }
  const float* textCentre() const { return textCentre_; }
  const float (*positions() const)[4] { return positions_; }
  const std::uint32_t* colors() const { return colors_; }
  const ovn::Texture& texture() const { return texture_; }

private:
  friend class HudInstance<SectorRankInfoHud>;
  explicit SectorRankInfoHud(ovn::TaskBase* parent);

  void update(float dt);
  // Every vertex with the slide offset times slide and the arrow quads
  // raised by arrow pixels in their direction's sense; UVs from the quad
  // table; colours of alpha alpha.
  void place(float slide, float arrow, float alpha);

  message::MessageSubscription subscription_;
  ovn::Texture texture_;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  ovn::SimpleStringWide text_;
  float textCentre_[2] = {};
  std::uint32_t textColor_ = 0xFFFFFFFFu;
  std::uint32_t textShadowColor_ = 0xFF000000u;
  float textWidth_ = 0.0f;
  std::int32_t state_ = kIdle;
  std::int32_t bouncePhase_ = 0;
  float stepTimer_ = 0.0f;
  std::int32_t bounceCount_ = 0;
  std::uint8_t rankUp_ = 1;
  // The tag of the request shown, which its answer carries.
  std::int32_t replyTag_ = -1;
};

}  // namespace vask
