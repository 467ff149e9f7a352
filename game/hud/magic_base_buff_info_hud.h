#pragma once
// MagicBaseBuffInfoHud (kind 0x10000, task name "MagicBaseBuffInfoHud"): a
// 512 x 64 bar on the right of the screen naming the buff that a captured
// magic base gives the player's team, with a highlight pulsing 0 -> 0.5 -> 0
// once a second. Not a singleton: create makes one under a parent; the
// battle's HUD set-up makes one under the in-game HUD root and lists it
// there (the HUD manager's list does not hold it).
//
// Messages (category 0x200): 180085, second int list [team, kind] (a
// missing value reads 0): stored; when the player's actor is of that team
// the kind's text is prepared and the bar is shown, else it keeps what it
// showed. 180086: kind 0, team -1, hidden. Kinds 10 to 60 (steps of 10)
// name their texts; any other looks up text id 0.
//
// Threads: made, destroyed and messaged in serial phases; the HUD-parallel
// passes run on a distribution thread and touch only this object.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

class MagicBaseBuffInfoHud final : public HudBase {
public:
  static constexpr std::uint32_t kKind = 0x10000;
  static constexpr std::int32_t kCategoryMask = 0x200;
  static constexpr const char* kTexture = "ui_hud_bg_summary_00_00.dds";
  static constexpr std::int32_t kFont = 7;
  static constexpr float kTextSize = 32.0f;

  // Null without a parent.
  static MagicBaseBuffInfoHud* create(ovn::TaskBase* parent);
  ~MagicBaseBuffInfoHud() override;

  // As messages 180085 (team, kind) and 180086.
  void showBuff(std::int32_t team, std::int32_t kind);
  void hideBuff();
  // The CRC-32 text id of a buff kind; 0 outside the table.
  static std::uint32_t textIdOfKind(std::int32_t kind);

  bool query() override;
  bool isReady() override;
  void hudParallelUpdate(float dt) override;
  // The pulse, while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  void hudParallelPostUpdate(float dt) override;

  std::int32_t team() const { return team_; }
  std::int32_t buffKind() const { return buffKind_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  float pulseAlpha() const { return pulseColour_[3]; }
  bool pulseRising() const { return pulseRising_; }
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  explicit MagicBaseBuffInfoHud(ovn::TaskBase* parent);
  void onMessage(const message::messageData& message);
  bool isPlayerTeam() const;
  void prepareText();
  void pulse(float dt);

  message::MessageSubscription subscription_;
  ovn::Texture bgTexture_;
  float position_[2] = {1650.0f, 710.0f};
  float barColour_[4] = {};
  float pulseColour_[4] = {};
  float textWidth_ = 0.0f;
  ovn::SimpleStringWide text_;
  std::int32_t team_ = -1;
  std::int32_t buffKind_ = 0;
  ProgressTimer pulseTimer_{0.5f};
  bool pulseRising_ = true;
  std::int32_t drawnFrames_ = 0;
};

}  // namespace vask
