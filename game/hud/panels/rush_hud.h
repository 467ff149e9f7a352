#pragma once
// RushHud: the battle HUD element (kind 0x20000, task name "RushHud", a
// singleton made outside network play) of the two duels the rush manager
// runs between the player's hero and an enemy: the rush (an intro with the
// rush button's key icon, looping flashes that answer every counted press,
// a finish burst) and the showdown (the same panel with a tug-of-war gauge
// whose needle follows the lead of the player's presses, ending in a blue
// flash when the player won, a red one otherwise). It shows the layout
// "hud_l_rush_00.d2b" and drives its children through the rush parts.
//
// Messages (category mask 0x801; a missing integer reads 0):
//   5       the element is switched off for good (its updates and drawing
//           stop);
//   49      the duel is over: every part stopped, rewound and hidden;
//   220121  a rush started;            220122  the rush is engaged;
//   220123  one counted press;         220124  the rush is decided;
//   220125  a showdown started (the rush starts by itself once both the
//           main part's and the cursor's intros have ended);
//   220126  [player, opponent] presses so far;
//   220127  [player, opponent] the showdown's result.
// Without a layout every message is ignored.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the element's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/hud/panels/rush_hud_parts.h"
#include "game/ui/hud_base.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class RushHud final : public HudInstance<RushHud> {
public:
  static constexpr const char* kTag = "RushHud::instance_";
  static constexpr std::uint32_t kKind = 0x20000;
  static constexpr std::int32_t kCategoryMask = 0x801;
  static constexpr const char* kLayoutFile = "hud_l_rush_00.d2b";
  static constexpr const char* kMainChild = "hud_g_rush_00";
  static constexpr const char* kMessageChild = "hud_p_rush_msg_00";
  static constexpr const char* kCursorChild = "hud_p_rush_cursor_00";
  static constexpr const char* kCyberChildren[2] = {"hud_p_rush_cyber_00", "hud_p_rush_cyber_01"};
  static constexpr const char* kGaugeChild = "hud_p_showdown_gauge_00";
  static constexpr std::int32_t kLayer = 27;
  static constexpr float kDepth = -8800.0f;
  static constexpr std::uint64_t kCyberCapacity = 8;

  enum Phase : std::int32_t { kIdle = -1, kRunning = 0, kShowdownIntro = 2 };

  // The instance when there is one; none is made for a null parent.
  static RushHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~RushHud() override;

  // True once the layout has loaded or failed (or there is none).
  bool query() override;
  // Visible; the parts bound to the layout's children and set up once the
  // layout tree has loaded (else at the first update or message after).
  bool isReady() override;
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The layout, while allowed by the event runtime, enabled for drawing
  // and visible.
  void hudParallelPostUpdate(float dt) override;

  void onMessage(const message::messageData& message);

  void startRush();
  void engageRush();
  void hitRush();
  void finishRush();
  void startShowdown();
  void setShowdownCounts(std::int32_t player, std::int32_t opponent);
  void finishShowdown(std::int32_t player, std::int32_t opponent);
  void resetAll();

  std::int32_t phase() const { return phase_; }
  ovn::D2aTask* layout() const { return layout_; }
  const RushMainPart& mainPart() const { return main_; }
  const RushMessagePart& messagePart() const { return message_; }
  const RushCursorPart& cursor() const { return cursor_; }
  std::uint64_t cyberCount() const { return cyberCount_; }
  const RushCyberPart& cyber(std::uint64_t i) const { return cyber_[i % kCyberCapacity]; }
  const ShowdownGaugePart& gauge() const { return gauge_; }
  ShowdownGaugePart& gauge() { return gauge_; }
  // The frames that drew the layout.
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<RushHud>;
  explicit RushHud(ovn::TaskBase* parent);

  void update(float dt);
  // Once, when the layout tree has loaded: the tree's layer and depth, the
  // parts bound and set up.
  void bindParts();
  // The next cyber part bound to task, set up; nothing once all slots are
  // in use.
  void appendCyber(ovn::D2aTask* task);
  template <class F>
  void eachCyber(F&& f) {
    for (std::uint64_t i = 0; i < cyberCount_; ++i) f(cyber_[i]);
  }
  // Every part but the gauge.
  template <class F>
  void eachRushPart(F&& f) {
    f(static_cast<RushHudPart&>(main_));
    f(static_cast<RushHudPart&>(message_));
    f(static_cast<RushHudPart&>(cursor_));
  }
  void hideGauge();

  message::MessageSubscription subscription_;
  ovn::D2aTask* layout_ = nullptr;
  std::int32_t phase_ = kIdle;
  RushMainPart main_;
  RushMessagePart message_;
  RushCursorPart cursor_;
  std::uint64_t cyberCount_ = 0;
  RushCyberPart cyber_[kCyberCapacity];
  ShowdownGaugePart gauge_;
  std::int32_t drawnFrames_ = 0;
  std::uint8_t bound_ = 0;
};

}  // namespace vask
