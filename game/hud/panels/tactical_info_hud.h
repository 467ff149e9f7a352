#pragma once
// TacticalInfoHud: one tactical message at a time in the lower middle of
// the battle screen: a frame of six textured quads (two bars, two wings,
// two markers) that fades in at the centre, opens sideways, holds a text
// line for its hold time and fades out upwards. Mission scripts (220099)
// and the stage rules' feed (220100) ask for it with a text key and
// arguments (names, a class name, a number) that fill the text's tags; it
// answers 220101 once it has closed, and posts a backlog entry (220130)
// for every request it takes. 220102 closes it, at once or with its fade;
// the start of an event script (100001) closes it at once. It is a HUD
// element of kind 0x20, a singleton, starting hidden.
//
// States: 0 idle, 1 opening (sub-states 1, 3, 4, 6; about 0.9 s), 2
// holding, 3 closing (sub-states 7, 8; 1/3 s). A request while it is not
// idle is dropped (its backlog entry is still posted).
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
#include "game/ui/hud_utility.h"

namespace vask {

class TacticalInfoHud final : public HudInstance<TacticalInfoHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x20;
  static constexpr std::int32_t kCategoryMask = 0x820;
  static constexpr std::int32_t kReplyCategory = 0x800;
  static constexpr std::int32_t kClosedCode = 220101;
  static constexpr std::int32_t kBacklogCode = 220130;
  static constexpr std::uint32_t kVertexCount = 36;
  // A wrapped name ("<color/BLUE>name</color>") holds at most this many
  // characters: the name is cut so that the closing tag always fits.
  static constexpr std::uint32_t kWrappedNameLimit = 127;
  static constexpr const char* kTextures[3] = {"ui_hud_tactical_info_00_00.dds", "ui_hud_tactical_info_01_00.dds",
                                               "ui_hud_tactical_info_02_00.dds"};

  enum State : std::int32_t { kIdle = 0, kOpening = 1, kHolding = 2, kClosing = 3 };

  // The instance when there is one; none is made for a null parent.
  static TacticalInfoHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~TacticalInfoHud() override;

  // False while a texture or the text element is loading; then lays the
  // frame out closed and answers true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The frame and, unless it is transparent, the text, while the panel is
  // visible and enabled for drawing (the event runtime's gate is not
  // consulted: the start of an event closes the panel instead).
  void hudParallelPostUpdate(float dt) override;
  // The panel keeps no state of its own beside the base's byte.
  void setVisible(bool visible) override;
  // Hidden, with the text element hidden.
  bool isReady() override;

  // The message table; nothing when no panel exists.
  static void onMessage(const message::messageData& message);

  // The request's arguments (integer list entries 1 on: kinds; second list
  // entries 1 on: values; bytes: prefix flags) applied to text in order,
  // each replacing the first occurrence of its tag; an argument whose tag
  // the text lacks, of a kind outside 0 to 5 or naming character -1 is
  // skipped. Each applied argument is appended to backlog (two second-list
  // values, one int, a prefix byte for a name). Names come from the text
  // database (none without it).
  static void applyArguments(ovn::SimpleStringWide& text, const message::appendData& request,
                             message::appendData& backlog);

  // Shows text (its lines) in the frame of panel kind; nothing unless idle.
  // The answer 220101 carries the tag of the request last taken.
  void show(const ovn::SimpleStringWide& text, std::int32_t lines, std::int32_t kind);
  // Nothing when idle; immediate: hidden at once and 220101 posted; else
  // the fade-out starts.
  void close(bool immediate);

  std::int32_t state() const { return state_; }
  std::int32_t subState() const { return subState_; }
  std::int32_t secondaryState() const { return secondaryState_; }
  float holdSeconds() const { return holdSeconds_; }
  const float* scale() const { return scale_; }
  const float* textColor() const { return textColor_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  const ovn::Texture* frameTexture() const { return frameTexture_; }
  const ovn::Texture& texture(std::int32_t kind) const { return textures_[kind]; }
  const float (*positions() const)[4] { return positions_; }
  const std::uint32_t* colors() const { return colors_; }
  hudUtility& textElement() { return element_; }

private:
  friend class HudInstance<TacticalInfoHud>;
  explicit TacticalInfoHud(ovn::TaskBase* parent);

  void handle(const message::messageData& message);
  void request(const message::messageData& message);
  void update(float dt);
  void stepOpening(float dt);
  void stepFlicker(float dt);
  void stepPulse(float dt);
  void stepClosing(float dt);
  // Every vertex at opening amount open, raised by rise pixels; UVs from
  // the quad table; the colours are left.
  void place(float open, float rise);
  void layoutClosed();
  void setQuadAlpha(std::uint32_t firstQuad, std::uint32_t quadCount, float alpha);
  void hide();

  message::MessageSubscription subscription_;
  const ovn::Texture* frameTexture_ = nullptr;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  ovn::SimpleStringWide text_;
  ovn::Texture textures_[3];
  float textColor_[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float textSize_ = 32.0f;
  std::int32_t state_ = kIdle;
  std::int32_t subState_ = 0;
  std::int32_t secondaryState_ = 0;
  float stepTimer_ = 0.0f;
  float secondTimer_ = 0.0f;
  float pulseTimer_ = 0.0f;
  std::int32_t flickerCount_ = 0;
  hudUtility element_;
  float scale_[2] = {};
  float holdSeconds_ = 0.0f;
  // The tag of the request shown, which its answer carries.
  std::int32_t replyTag_ = -1;
};

}  // namespace vask
