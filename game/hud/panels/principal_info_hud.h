#pragma once
// PrincipalInfoHud: the battle HUD panel that announces the course of a
// mission in the middle of the screen with five banners (mission, conquer,
// target, victory, game over), each a D2a layout that plays "in", holds and
// plays "out". The stage rules ask for a banner by a message (mask 0x805)
// and wait for the reply the panel posts once that banner has gone out;
// every handled request also posts a backlog entry (2048 / 220130). It is
// a HUD element of kind 0x10, made by the HUD manager.
//
// A banner runs 0 idle -> 1 "in" -> 2 holding -> 3 "out" -> 0; a request
// for a banner that is not idle is dropped (its backlog entry is still
// posted). The victory and game-over banners hold for whole "loop" cycles
// until their hold time has passed. A layout that failed to load is always
// at its end, so its banner still holds for its time and replies.
//
// Threads: the message handler runs when the message system dispatches on
// the task tree's thread; the HUD-parallel passes run on a distribution
// thread and touch only the panel's own members.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/text/d2a_task.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

class PrincipalInfoHud final : public HudInstance<PrincipalInfoHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x10;
  enum Banner : std::int32_t { kMission = 0, kConquer, kTarget, kVictory, kGameOver, kBannerCount };
  enum State : std::int32_t { kIdle = 0, kIn = 1, kHold = 2, kOut = 3 };

  static constexpr std::int32_t kCategoryMask = 0x805;
  static constexpr std::int32_t kReplyCategory = 0x800;
  static constexpr std::int32_t kBacklogCode = 220130;

  // The instance when there is one; none is made for a null parent.
  static PrincipalInfoHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

  // Polls the five layouts every call; once all have finished loading (a
  // failed one counts, it never draws) sets them up and answers true.
  bool query() override;
  // Its start state: visible (the banners themselves start hidden).
  bool isReady() override;
  // The five banner updates while the panel is visible, in the order
  // mission, conquer, target, victory, game over; dt in seconds.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open: under any other
  // pause the banners stand where they are.
  void hudParallelUpdatePaused(float dt) override;
  // The five layouts, in the order conquer, mission, target, victory, game
  // over, while the panel is visible, allowed by the event runtime and
  // enabled for drawing.
  void hudParallelPostUpdate(float dt) override;

  // Codes 58, 40082, 220089, 220091, 220093, 220095 and 220097; every
  // other code is ignored.
  void onMessage(const message::messageData& message);

  // The label the target banner's battle icon plays for an icon kind;
  // "none" for a kind the table does not hold.
  static const char* targetIconLabel(std::int32_t kind);

  std::int32_t bannerState(Banner banner) const { return states_[banner]; }
  const ProgressTimer& holdTimer(Banner banner) const { return timers_[banner]; }
  ovn::D2aTask& layout(Banner banner) { return layouts_[banner]; }
  // The width in pixels of the last measured banner text.
  float lastTextWidth() const { return lastTextWidth_; }
  // The name id of the text key of the banner shown last (0 before any).
  std::uint32_t lastTextId() const { return lastTextId_; }

private:
  friend class HudInstance<PrincipalInfoHud>;
  explicit PrincipalInfoHud(ovn::TaskBase* parent);

  void updateBanners(float dt);

  void setupLayouts();
  void showMission(std::uint32_t textId, std::int32_t charaId);
  void showConquer(std::uint32_t textId, std::int32_t charaId);
  void showTarget(std::uint32_t textId, std::int32_t charaId, std::int32_t iconKind, std::uint8_t prefix);
  void showVictory(std::uint32_t textId);
  void showGameOver(std::uint32_t textId);
  // The victory or game-over banner: its text objects, its two effect
  // squares and its sound cue.
  void showResultBanner(Banner banner, std::uint32_t textId, const char* const* texts, std::size_t textCount,
                        const char* square, const char* cue);
  void updateBanner(Banner banner, float dt);
  // The banner's children its update shows and stops with it.
  std::int32_t bannerChildren(Banner banner, ovn::D2aTask* out[3]);
  // The text of textId with "[chara_name]" filled for a character id other
  // than -1 (with prefix, the name led by the title of
  // "SYS_PN_char_name_short_1005"); measured at size in font, kept as the
  // last text width (0 for an empty text).
  std::u16string buildText(std::uint32_t textId, std::int32_t charaId, float size, std::int32_t font,
                           bool prefix = false);
  void applyMissionColours(std::uint32_t textId);

  message::MessageSubscription subscription_;
  float lastTextWidth_ = 0.0f;
  std::int32_t states_[kBannerCount] = {};
  ProgressTimer timers_[kBannerCount];
  // The tag of the request each running banner answers.
  std::int32_t replyTags_[kBannerCount] = {};
  ovn::D2aTask layouts_[kBannerCount];
  std::uint32_t lastTextId_ = 0;
  bool setUp_ = false;
};

}  // namespace vask
