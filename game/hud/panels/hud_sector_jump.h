#pragma once
// HudSectorJump: the prompt over the player's hero while it stands where it
// may leave the sector (the hero's canAreaJump): a bar
// ("ui_hud_sector_jump_00_00.dds") with the key glyph of the jump action
// (action 10 of the key-help sheet) 64 pixels from its left edge and the
// text "SYS_COMMON_word_leave_the_sector" (size 32, font 12) 96 from it;
// the bar is the text's width + 128 wide and 48 high. It reads the flag
// every frame itself: it opens in 1/15 s, stays shown (its timer looping
// every 0.5 s) and closes in 1/15 s once the flag is gone. Its centre
// follows the hero on screen (x of the hero's projection, y of its
// "Spine0" node's); a projection that fails keeps the last anchor. It is a
// HUD element of kind 0x100000, a singleton.
//
// Messages (mask 0x21): 1 and 100001 hide it, 3, 4, 100005 and 100006
// show it again, 5 hides it for the rest of its life.
//
// States: 0 hidden, 1 opening, 2 shown, 3 closing; open only from 0, close
// only from 2 (the flag is read again every frame, so a refused change
// happens on a later frame).
//
// Threads: made, destroyed and messaged by task code in serial phases; the
// HUD-parallel passes run on a distribution thread and touch only the
// panel's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

class HudSectorJump final : public HudInstance<HudSectorJump> {
public:
  static constexpr const char* kTag = "HudSectorJump";
  static constexpr std::uint32_t kKind = 0x100000;
  static constexpr std::int32_t kCategoryMask = 0x21;
  static constexpr const char* kBarTexture = "ui_hud_sector_jump_00_00.dds";
  static constexpr const char* kTextKey = "SYS_COMMON_word_leave_the_sector";
  static constexpr float kBarHeight = 48.0f;
  static constexpr float kKeySize = 64.0f;
  static constexpr float kTextSize = 32.0f;
  static constexpr float kFadeSeconds = 0.06666667f;
  static constexpr float kLoopSeconds = 0.5f;
  // The key glyph: input action 10 for the pad (the keyboard while it is in use).
  static constexpr std::uint32_t kKeyAction = 10;
  static constexpr std::int32_t kKeyVariant = 1;

  enum State : std::int32_t { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };

  // Six vertices of a quad: positions and UVs (x and y used) and colours
  // (red in the low byte).
  struct Quad {
    float positions[6][4] = {};
    float uvs[6][4] = {};
    std::uint32_t colors[6] = {};
  };

  // The instance when there is one; none is made for a null parent.
  static HudSectorJump* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~HudSectorJump() override;

  // Steps: request the textures, wait for both, measure the text and lay
  // the quads out; true from then on.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The bar, the key and the text while visible and not hidden (state 0).
  void hudParallelPostUpdate(float dt) override;

  void onMessage(const message::messageData& message);
  // From state 0 only: visible, opening.
  void open();
  // From state 2 only: closing.
  void close();

  std::int32_t state() const { return state_; }
  std::int32_t loadStep() const { return loadStep_; }
  float alpha() const { return alpha_; }
  float textWidth() const { return textWidth_; }
  float panelWidth() const { return panelWidth_; }
  const float* anchor() const { return anchor_; }
  const ProgressTimer& timer() const { return timer_; }
  const Quad& barQuad() const { return bar_; }
  const Quad& keyQuad() const { return key_; }
  const ovn::SimpleStringWide& text() const { return text_; }

private:
  friend class HudInstance<HudSectorJump>;
  explicit HudSectorJump(ovn::TaskBase* parent);

  void setupText();
  void buildLayout();
  void refreshLayout();
  void trackPlayer();
  void update(float dt);
  // The task's draw(float) stays visible beside this frame's draw of the panel.
  using HudBase::draw;
  void draw();
  // The key quad's centre x: 64 pixels right of the bar's left edge.
  float keyCentreX() const { return anchor_[0] - panelWidth_ * 0.5f + 32.0f + 32.0f; }

  std::int32_t loadStep_ = 0;
  std::int32_t state_ = kHidden;
  ovn::SimpleStringWide text_;
  ovn::Texture barTexture_;
  ovn::Texture keyTexture_;
  Quad bar_;
  Quad key_;
  ProgressTimer timer_;
  float textWidth_ = 0.0f;
  float panelWidth_ = 128.0f;
  float anchor_[2] = {};
  float alpha_ = 0.0f;
  message::MessageSubscription subscription_;
};

}  // namespace vask
