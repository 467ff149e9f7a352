#pragma once
// HudLockOn: the lock-on badge near the right edge of the screen, telling
// whether the controlled hero can lock on to an enemy or is locked on. It is
// drawn from "ui_hud_battle_lockon_vita_00_00.dds" (a 512 x 256 sheet) as
// DrawHelper triangle batches and the font: a banner band, an additive glow
// over it, a square frame cut as a nine-slice box, a swinging icon inside the
// frame and the text "SYS_COMMON_hud_lock_on" right-aligned over the banner.
//
// Two looks: the prompt (a candidate and nothing locked): yellow banner with a
// pulsing glow, the frame breathing between 142 and 130 and the icon swinging
// by up to 8 degrees over a 0.5 s loop, dark text; the locked look: grey
// banner, the second frame image at 128 x 128, no icon, light grey text over a
// grey drop shadow.
//
// The element reads the player's hero every frame: a candidate is a hero with
// lock-on candidates and no live locked target, the target is the locked one
// or else the first candidate (the hero's own getLockOnTarget names only the
// locked target, so the badge falls back to the candidates itself).
//
// States: 0 hidden, 1 opening (1/6 s), 2 prompt (looping 0.5 s), 3 locked,
// 4 closing (1/6 s). A candidate opens it from 0; from 2 a lock enters 3 and
// a lost candidate closes it; from 3 a release with a target still reported
// returns to 2 (a release without one keeps the locked look); opening and
// closing always play out.
//
// Messages (mask 0x21): 1 and 100001 hide it, 3, 4, 100005 and 100006 show it
// again, 5 hides it for the rest of its life. While hidden the looks stand
// still and nothing is drawn, but the lock-on is still followed.
//
// It is a HUD element of kind 0x100000 and a singleton made only by
// createInstance; the HUD manager lists it in none of its panels.
//
// Threads: made, destroyed and messaged by task code in serial phases; the
// collision-parallel passes run on a distribution thread and touch only the
// element's own members and read the player's lock-on answers.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

class ActorBase;
class ActorMajor;

class HudLockOn final : public HudInstance<HudLockOn> {
public:
  static constexpr const char* kTag = "HudLockOn";
  static constexpr std::uint32_t kKind = 0x100000;
  static constexpr std::int32_t kCategoryMask = 0x21;
  static constexpr const char* kTexture = "ui_hud_battle_lockon_vita_00_00.dds";
  static constexpr const char* kTextKey = "SYS_COMMON_hud_lock_on";
  static constexpr float kDepth = -5100.0f;
  static constexpr float kTextSize = 28.0f;
  static constexpr std::int32_t kFont = 12;
  static constexpr float kSpacing = 2.0f;
  static constexpr float kFadeSeconds = 1.0f / 6.0f;
  static constexpr float kLoopSeconds = 0.5f;
  // The icon's swing, 2 pi / 360 x 8 radians.
  static constexpr float kSwingRadians = 2.0f * 3.14159265358979f / 360.0f * 8.0f;
  // The frame's centre, the base point of the badge.
  static constexpr float kBase[2] = {1758.0f, 832.0f};
  static constexpr float kIconPivot[2] = {1874.0f, 876.0f};
  static constexpr float kBannerCentre[2] = {1702.0f, 832.0f};
  static constexpr float kTextAnchor[2] = {1703.0f, 832.0f};

  enum State : std::int32_t { kHidden = 0, kOpening = 1, kPrompt = 2, kLocked = 3, kClosing = 4 };

  // Quads of six vertices each: positions and UVs (x and y used) and
  // colours (red in the low byte).
  template <int Quads>
  struct Batch {
    static constexpr int kVertices = Quads * 6;
    float positions[kVertices][4] = {};
    float uvs[kVertices][4] = {};
    std::uint32_t colors[kVertices] = {};
  };
  // Quad 0 the icon, quads 1 to 9 the frame's cells from the top left in
  // row order.
  using Badge = Batch<10>;
  using Single = Batch<1>;

  // The instance when there is one; none is made for a null parent.
  static HudLockOn* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~HudLockOn() override;

  // Steps: wait for the texture, then measure the text and lay the quads out
  // (false each), then true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void collisionParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void collisionParallelUpdatePaused(float dt) override;
  // The banner, the glow, the badge and the text while visible and not in
  // state 0.
  void collisionParallelPostUpdate(float dt) override;

  void onMessage(const message::messageData& message);

  // The player's lock-on answers the badge follows: a candidate while
  // nothing is locked, the live locked target, and the locked target or else
  // the first candidate.
  static bool hasLockOnCandidate(const ActorMajor& actor);
  static bool isLockedOn(const ActorMajor& actor);
  static ActorBase* lockOnTargetOf(const ActorMajor& actor);

  std::int32_t state() const { return state_; }
  std::int32_t loadStep() const { return loadStep_; }
  const ProgressTimer& timer() const { return timer_; }
  const Badge& badge() const { return badge_; }
  const Single& banner() const { return banner_; }
  const Single& glow() const { return glow_; }
  const float* textColour() const { return textColour_; }
  const float* shadowColour() const { return shadowColour_; }
  float textWidth() const { return textWidth_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  const ovn::Texture& texture() const { return texture_; }
  bool closingFromPrompt() const { return closingFromPrompt_ != 0; }

private:
  friend class HudInstance<HudLockOn>;
  explicit HudLockOn(ovn::TaskBase* parent);

  void setupText();
  void buildLayout();
  void update(float dt);
  void evaluateLockOn();
  void open();
  void close();
  void enterPrompt();
  void enterLocked();
  void updateOpening(float dt);
  void updatePrompt(float dt);
  void updateLocked(float dt);
  void updateClosing(float dt);
  // The task's draw(float) stays visible beside this frame's draw of the panel.
  using HudBase::draw;
  void draw();
  // The frame's nine cells into quads 1 to 9, coloured.
  void layFrame(const float uv[4], float size, std::uint32_t color);
  void colourBadge(std::uint32_t icon, std::uint32_t frame);
  void restartTimer(float seconds);

  std::int32_t loadStep_ = 0;
  std::int32_t state_ = kHidden;
  ovn::Texture texture_;
  Badge badge_;
  Single banner_;
  Single glow_;
  ovn::SimpleStringWide text_;
  float textWidth_ = 0.0f;
  float textColour_[4] = {};
  float shadowColour_[4] = {};
  ProgressTimer timer_{1.0f};
  std::uint8_t closingFromPrompt_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
