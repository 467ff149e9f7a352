#pragma once
// SupportCutInHud: the banner shown when a support hero is called into the
// battle: the supporter's face icon on the layout
// "hud_p_support_cutin_00.d2b" with a text by support kind (1 and 2
// "SYS_SUPPORT_001", 3 to 7 "SYS_SUPPORT_002", any other an empty text) and
// the UI sound 50 ("SYS_SUPPORT_CUTIN"). 220129 [name hash], second list
// [kind] starts it at any time (a running banner restarts with the new icon
// and text): it waits a frame and then as long as the icon loads, plays
// "in", holds "loop" for 2 s (and to the loop's end) and plays "out". It is
// a HUD element of kind 0x4000 that the HUD manager makes afresh through
// setTask; it keeps no instance.
//
// States: 0 idle, 1 in (in-steps 0 wait a frame, 1 wait for the icon, 2
// playing "in"), 2 loop, 3 out.
//
// Threads: made, destroyed and messaged by task code in serial phases; the
// HUD-parallel passes run on a distribution thread and touch only the
// panel's own members.

#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

class SupportCutInHud final : public HudBase {
public:
  static constexpr std::uint32_t kKind = 0x4000;
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr std::int32_t kMessageShow = 220129;
  static constexpr const char* kLayoutFile = "hud_p_support_cutin_00.d2b";
  static constexpr const char* kIconFormat = "ui_ch%03d_m01_charaicon_00_10.dds";
  static constexpr std::size_t kIconNameSize = 256;
  static constexpr float kLoopSeconds = 2.0f;
  static constexpr std::int32_t kSound = 50;

  enum State : std::int32_t { kIdle = 0, kIn = 1, kLoop = 2, kOut = 3 };

  // A new panel under parent (tag "SupportCutInHud::setTask"); null
  // without a parent.
  static SupportCutInHud* setTask(ovn::TaskBase* parent);
  ~SupportCutInHud() override;

  // True once the layout has finished loading (a failed layout counts: it
  // draws nothing and its labels are always at their end).
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The layout, while the banner is visible, allowed by the event runtime
  // and enabled for drawing.
  void hudParallelPostUpdate(float dt) override;
  // Hidden and stopped at frame 0, the root at depth -5200.
  bool isReady() override;

  // Code 220129 only: the first entries of the integer and second lists (0
  // for an empty list) as the supporter and the kind.
  void onMessage(const message::messageData& message);
  // Starts the banner for the actor of that name hash with the kind's text.
  void show(std::uint32_t actorHash, std::int32_t kind);

  // The icon file name of a character id, formatted bounded into out
  // (kIconNameSize bytes); the length written.
  static std::size_t formatIconName(char (&out)[kIconNameSize], std::int32_t charaId);
  // The text key of a kind, null for a kind without one.
  static const char* textKey(std::int32_t kind);

  std::int32_t state() const { return state_; }
  std::int32_t inStep() const { return inStep_; }
  const ProgressTimer& timer() const { return timer_; }
  ovn::D2aTask& layout() { return layout_; }
  const ovn::Texture& icon() const { return icon_; }

private:
  explicit SupportCutInHud(ovn::TaskBase* parent);

  void update(float dt);
  void stepIn();
  void stepLoop(float dt);
  void stepOut();
  void play(const char* label);

  message::MessageSubscription subscription_;
  ovn::D2aTask layout_;
  ovn::Texture icon_;
  std::int32_t state_ = kIdle;
  std::int32_t inStep_ = 0;
  ProgressTimer timer_;
};

}  // namespace vask
