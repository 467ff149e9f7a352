#pragma once
// MissionSummaryHud: the banner at the top centre of the battle screen that
// states the current mission objective in one or two lines, with an
// optional countdown below it, an optional progress counter at its lower
// left and a boss mode that flanks it with two battle icons. Mission
// scripts and stage rules drive it only by messages (mask 0x923); it is the
// HUD manager's first element (kind 0x1), a singleton.
//
// Main states: 0 hidden, 1 opening (5/6 s), 2 shown, 3 closing (1/3 s),
// 4 text change (0.5 s), 5 boss opening (steps 0, 1 twice, 2), 6 boss
// shown, 7 boss closing (1/3 s). Countdown states: 0 none, 1 appearing
// (1/3 s), 2 ticking, 3 disappearing. Counter states: 0 none, 1 appearing
// (0.5 s), 2 shown, 3 disappearing (1/3 s), 4 changing (1/3 s a change).
//
// The countdown reports every second it loses (220076 [seconds]) and its
// end (220077 [1]), and answers each 220079 [value] request with 220080
// [seconds] once it has fallen to the value. A close that arrives while
// the panel opens, changes its text or opens its boss mode is kept and
// served when that ends, so that its requester always gets its 220075.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the panel's own members.

#include <cstdint>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/ui/hud_utility.h"
#include "game/ui/progress_timer.h"

namespace vask {

class MissionSummaryHud final : public HudInstance<MissionSummaryHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x1;
  static constexpr std::int32_t kCategoryMask = 0x923;
  static constexpr std::int32_t kSendCategory = 0x800;
  // The target the panel's own messages carry: 0, the key of a stage rule's
  // unkeyed step (the time limit's listening trigger hears 220077 by it).
  static constexpr std::int32_t kSendTarget = 0;
  static constexpr const char* kWindowTexture = "ui_hud_summary_00_00.dds";
  static constexpr const char* kFlashTexture = "test_ui_com_square_frame_00.dds";
  static constexpr const char* kIconTexture = "ui_hud_icon_battle_00_00.dds";
  static constexpr const char* kPlateTexture = "ui_hud_bg_timer_00_00.dds";

  enum MainState : std::int32_t {
    kHidden = 0,
    kOpening = 1,
    kShown = 2,
    kClosing = 3,
    kTextChange = 4,
    kBossOpening = 5,
    kBossShown = 6,
    kBossClosing = 7,
  };

  // The instance when there is one; none is made for a null parent.
  static MissionSummaryHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~MissionSummaryHud() override;

  // False while a texture or the text element is loading; then sets the
  // text element up and answers true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The panel's clocks stand still while the game is paused.
  void hudParallelUpdatePaused(float dt) override;
  // Draws the panel when it is visible, allowed by the event runtime and
  // enabled for drawing.
  void hudParallelPostUpdate(float dt) override;
  // Hidden, with the fixed texts fetched from the text database.
  bool isReady() override;

  // The message table; nothing when no panel exists.
  static void onMessage(const message::messageData& message);
  // For reply 220080: the request's first int is at least the answer's
  // first int (the seconds left); false for any other code.
  static bool isCountdownReached(std::uint32_t replyCode, const message::messageData& request,
                                 const message::appendData& info);

  // seconds below 0 count as 0.
  void show(std::uint32_t textKey, std::int32_t seconds, std::int32_t mode, bool withCountdown);
  void update(std::uint32_t textKey, std::int32_t seconds, std::int32_t mode, bool withCountdown);
  void close();
  void stopCountdown();
  void setCounterValues(std::int32_t total, std::int32_t current);
  void setCountdownSeconds(std::uint32_t seconds);
  void setSummaryText(std::uint32_t textKey);

  std::int32_t mainState() const { return mainState_; }
  std::int32_t countdownState() const { return countdownState_; }
  std::int32_t counterState() const { return counterState_; }
  std::int32_t flashState() const { return flashState_; }
  std::int32_t bossStep() const { return bossStep_; }
  std::int32_t counterKind() const { return counterKind_; }
  bool isOneLine() const { return oneLine_ != 0; }
  bool isCountdownShown() const { return countdownShown_ != 0; }
  bool isCounterShown() const { return counterShown_ != 0; }
  bool isClosePending() const { return closePending_ != 0; }
  std::uint32_t countdownSeconds() const { return countdownSeconds_; }
  const char* minutesText() const { return minutesText_; }
  const char* secondsText() const { return secondsText_; }
  // Pairs (current, total): shown, target, pending, held.
  const std::int32_t* counterValues() const { return counterValues_; }
  const ProgressTimer& mainTimer() const { return mainTimer_; }
  hudUtility& text() { return text_; }
  const ovn::Texture& texture(std::int32_t index) const { return textures_[index]; }

  // A fixed batch of textured triangles, two a quad (corners 0, 1, 2, 1,
  // 3, 2); colours packed with red in the low byte; all 0 is invisible.
  template <std::uint32_t N>
  struct VertexBatch {
    static constexpr std::uint32_t kCount = N;
    float positions[N][4] = {};
    float uvs[N][4] = {};
    std::uint32_t colors[N] = {};
    // Colours of vertices [first, first + count) to 0.
    void clear(std::uint32_t first, std::uint32_t count) {
      for (std::uint32_t i = first; i < first + count && i < N; ++i) colors[i] = 0;
    }
  };
  using WindowBatch = VertexBatch<90>;
  using FlashBatch = VertexBatch<24>;
  using IconBatch = VertexBatch<12>;
  using PlateBatch = VertexBatch<18>;
  const WindowBatch& windowBatch() const { return windowBatch_; }
  const WindowBatch& glowBatch() const { return glowBatch_; }
  const FlashBatch& flashBatch() const { return flashBatch_; }
  const IconBatch& iconBatch() const { return iconBatch_; }
  const IconBatch& ringBatch() const { return ringBatch_; }
  const PlateBatch& plateBatch() const { return plateBatch_; }
  bool isGlowOn() const { return glow_ != 0; }
  // The window's centre: (960, 82) for one line, (960, 66) for two.
  void anchor(float out[2]) const;

private:
  friend class HudInstance<MissionSummaryHud>;
  explicit MissionSummaryHud(ovn::TaskBase* parent);

  enum CounterPair : std::int32_t { kShownPair = 0, kTargetPair = 2, kPendingPair = 4, kHeldPair = 6 };

  void handle(const message::messageData& message);
  void stepMain(float dt);
  void stepCountdown(float dt);
  void stepCounter(float dt);
  void tickCountdown(float dt);
  // The end of opening or text change: countdown and counter appear.
  void startParts();
  void finishClose();
  // A close kept while the panel was busy, served once it has settled.
  void serveClosePending();
  // The panel's draws, from hudParallelPostUpdate only (the task tree's own
  // draw phase draws nothing of it).
  void drawPanel(float dt);
  // The quads each state step builds at its timer's elapsed time t.
  void buildOpening(float t, bool band = true);
  void buildTextChange(float t);
  void buildClosing(float t);
  void buildBoss(float t);
  void buildBossClosing(float t);
  // The icons at full size, the rings cleared.
  void settleBossIcons();
  // Window and band complete, glow off and cleared.
  void completeWindow();
  void buildCountdown(float t);
  void buildCounter(float t);
  void buildFlash(float t);
  void setTextAlpha(float alpha, const float offset[2]);
  void drawBossCaptions();
  void drawCountdownTexts();
  void drawCounterTexts();
  // Old and new "%2d" strings rolled at rate r; left edge x, top y.
  static void drawRolling(const char* oldText, const char* newText, float rate, bool decreasing, float x, float y,
                          std::uint32_t color);
  static void restart(ProgressTimer& timer, float duration);
  static void sendLocal(std::int32_t code);

  message::MessageSubscription subscription_;
  MessageAnswer answer_;
  ovn::Texture textures_[4];
  WindowBatch windowBatch_;
  WindowBatch glowBatch_;
  FlashBatch flashBatch_;
  IconBatch iconBatch_;
  IconBatch ringBatch_;
  PlateBatch plateBatch_;
  hudUtility text_;
  ProgressTimer mainTimer_;
  ProgressTimer countdownTimer_;
  ProgressTimer counterTimer_;
  ProgressTimer flashTimer_;
  std::uint8_t oneLine_ = 0;
  std::int32_t counterKind_ = 0;
  std::int32_t mainState_ = kHidden;
  std::int32_t countdownState_ = 0;
  std::int32_t counterState_ = 0;
  std::int32_t flashState_ = 0;
  std::int32_t bossStep_ = 0;
  std::uint8_t glow_ = 0;
  std::uint8_t countdownShown_ = 0;
  std::uint8_t counterShown_ = 0;
  std::int32_t counterValues_[8] = {};
  std::uint8_t counterPending_ = 0;
  ovn::SimpleStringWide slashText_;
  ovn::SimpleStringWide currentLabel_;
  ovn::SimpleStringWide remainLabel_;
  std::uint32_t countdownSeconds_ = 0;
  float secondAccumulator_ = 0.0f;
  // "%02d" of the minutes and the seconds; a u32 count of minutes fits.
  char minutesText_[16] = {};
  ovn::SimpleStringWide colonText_;
  char secondsText_[16] = {};
  ovn::SimpleStringWide bossCaption_;
  std::int32_t bossRepeat_ = 0;
  std::uint8_t eventFreeze_ = 0;
  std::uint8_t countdownPaused_ = 0;
  std::uint8_t countdownHold_ = 0;
  std::uint8_t closePending_ = 0;
  ovn::SimpleStringWide rawText_;
};

}  // namespace vask
