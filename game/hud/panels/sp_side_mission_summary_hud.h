#pragma once
// SpSideMissionSummaryHud: the current special side mission at the top
// left of the battle screen: a header bar with the caption
// "SYS_MES_sp_side_mission_header" and below it a body panel with the
// mission text. 220087 [text key] slides it in (about 2/3 s) or, while it
// is shown, swaps its text (the body shrinks in 0.1 s, waits 1/6 s, grows
// back in 0.1 s and the new text fades in over 0.1333333 s; a newer text
// restarts the swap); 220088 slides it out (1/6 s) from the shown state,
// a swap included. Requests in other states are dropped; the panel sends
// nothing. It is a HUD element of kind 0x40, a singleton, starting hidden.
//
// States: 0 idle, 1 entering (sub-states 1, 2, 3), 2 shown (0, or the swap
// steps 4 to 7), 3 leaving.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the panel's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/ui/hud_utility.h"

namespace vask {

class SpSideMissionSummaryHud final : public HudInstance<SpSideMissionSummaryHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x40;
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr const char* kHeaderTexture = "ui_hud_sp_side_mission_summary_00_00.dds";
  static constexpr const char* kBodyTexture = "ui_hud_sp_side_mission_summary_01_00.dds";
  // The body panel's full height in pixels.
  static constexpr float kBodyHeight = 128.0f;

  enum State : std::int32_t { kIdle = 0, kEntering = 1, kShown = 2, kLeaving = 3 };

  // The instance when there is one; none is made for a null parent.
  static SpSideMissionSummaryHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~SpSideMissionSummaryHud() override;

  // False while the text element or a texture is loading; then lays the
  // panel out and answers true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // Header, body, caption and text, while the panel is visible, allowed by
  // the event runtime and enabled for drawing.
  void hudParallelPostUpdate(float dt) override;
  // Hidden, with the caption fetched (empty without a text database).
  bool isReady() override;

  // Codes 220087 and 220088; nothing when no panel exists.
  static void onMessage(const message::messageData& message);
  // The raw text of key: slides in when idle, swaps when shown.
  void show(std::uint32_t key);

  std::int32_t state() const { return state_; }
  std::int32_t subState() const { return subState_; }
  const ovn::SimpleStringWide& bodyText() const { return bodyText_; }
  const ovn::SimpleStringWide& nextBodyText() const { return nextBodyText_; }
  const ovn::SimpleStringWide& caption() const { return caption_; }
  std::uint32_t captionColor() const { return captionColor_; }
  const ovn::NineSliceDesc& headerSprite() const { return header_; }
  const ovn::NineSliceDesc& bodySprite() const { return body_; }
  // Of the text element, as last set.
  const float* textPosition() const { return textPosition_; }
  const float* textScale() const { return textScale_; }
  const float* textColor() const { return textColor_; }
  hudUtility& textElement() { return element_; }

private:
  friend class HudInstance<SpSideMissionSummaryHud>;
  explicit SpSideMissionSummaryHud(ovn::TaskBase* parent);

  void handle(const message::messageData& message);
  void layout();
  void update(float dt);
  void stepEntering(float dt);
  void stepShown(float dt);
  void stepLeaving(float dt);
  // Sprites and caption slid left by slide pixels from their places.
  void slide(float slide);
  void setBodyHeight(float height);
  void setText(float y, float scaleY, float alpha);
  void setSub(std::int32_t subState);

  message::MessageSubscription subscription_;
  ovn::Texture headerTexture_;
  ovn::Texture bodyTexture_;
  ovn::NineSliceDesc header_;
  ovn::NineSliceDesc body_;
  float captionPosition_[2] = {};
  std::uint32_t captionColor_ = 0;
  ovn::SimpleStringWide caption_;
  ovn::SimpleStringWide bodyText_;
  ovn::SimpleStringWide nextBodyText_;
  hudUtility element_;
  float textPosition_[2] = {};
  float textScale_[2] = {};
  float textColor_[4] = {};
  std::int32_t state_ = kIdle;
  std::int32_t subState_ = 0;
  float stepTimer_ = 0.0f;
  float secondTimer_ = 0.0f;
};

}  // namespace vask
