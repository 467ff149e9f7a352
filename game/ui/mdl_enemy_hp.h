#pragma once
// MdlEnemyHP: the small HP gauge that floats over a character or a stage
// object in battle: a frame with a coloured bar, two icons (a small label
// icon and a large mark icon, each with its short text), a name and a job
// line, and the lock-on cursor on the player's target. It is a HUD element
// (kind every bit) made by its owner as the owner's child task; it joins
// the list of the battle's HUD root (HudList, installed by the root) and
// leaves it when it is destroyed. The owner feeds it every frame (position,
// squared distance to the player, values, flags, record fields); the
// gauge projects its anchor, scales with distance, fades in and out, lets
// the bar drain to the new value and draws two quad meshes and the font.
//
// The flag word: bit 0 frame and bar, bit 1 texts, bit 2 icons and their
// texts, bit 4 boss, bit 5 no label (both from the constructor), bit 6 the
// lock-on cursor shows, bit 7 green style. Texts are held to 63 characters
// (the records' 64-character buffers).
//
// What the gauge asks of the floors above it (whether the owner is shown,
// the camera, the player's lock-on target, the HP-gauge option, the pause
// menu, network play) goes through MdlEnemyHPServices, which the game's
// start-up installs; each question has its answer for a missing table.
//
// Threads: made, fed and destroyed on the task tree's thread in serial
// phases; update and draw run on the collision-parallel distribution
// thread. Messages arrive in serial phases. The network-start mark is one
// flag for all gauges, written by message handlers and cleared when a HUD
// root installs its list, read by the passes (atomic).

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/vector_math.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct MdlEnemyHPServices {
  // Whether the owner is shown and can be targeted; false when the owner
  // is not a character (the gauge then keeps the mark the owner wrote).
  bool (*ownerShown)(const ovn::TaskBase& owner, bool& shown) = nullptr;
  // The current camera unit's eye and view direction; false without one.
  bool (*cameraEye)(ovn::math::Vector4& eye, ovn::math::Vector4& direction) = nullptr;
  // The world position of the player's lock-on target; false without one.
  bool (*lockOnTarget)(ovn::math::Vector4& position) = nullptr;
  // The HP-gauge display option (on without the entry).
  bool (*hpGaugeDisplay)() = nullptr;
  // The pause menu holds a pause (pause bit 32); false without the entry.
  bool (*pausedByMenu)() = nullptr;
  // The battle is a network battle; false without the entry.
  bool (*networkPlay)() = nullptr;
};

class MdlEnemyHP final : public HudBase {
public:
  enum Flag : std::uint32_t {
    kDrawFrameBar = 0x1,
    kDrawTexts = 0x2,
    kDrawIcons = 0x4,
    kBoss = 0x10,
    kNoLabel = 0x20,
    kLockOn = 0x40,
    kGreen = 0x80,
  };
  static constexpr std::uint32_t kCategoryMask = 2593;
  static constexpr std::int32_t kTextChars = 64;
  static constexpr float kFadeSeconds = 1.0f / 6.0f;
  static constexpr float kDepth = 10000.0f;
  static constexpr std::int32_t kLayer = 27;
  static constexpr std::int32_t kVertices = 12;
  static constexpr const char* kFrameTexture = "ui_hud_another_hp_00_01.dds";
  static constexpr const char* kIconTexture = "ui_hud_icon_battle_00_00.dds";
  static constexpr const char* kCursorLayout = "hud_p_battle_lockon_cursor.d2b";
  // The owners' display range queries (squared units): mode 2 near.
  static constexpr float kNearRangeSq = 2500.0f;
  static constexpr float kFarRangeSq = 250000.0f;
  static float displayRangeSq(std::int32_t mode) { return mode == 2 ? kNearRangeSq : kFarRangeSq; }

  enum DisplayState : std::int32_t { kHidden = 0, kFadingIn = 1, kShownState = 2, kFadingOut = 3 };

  // A gauge record: what the gauge shows and where its texts and icons go
  // (layout units). Owners write category, boss mark and label.
  struct GaugeEntry {
    std::int32_t category = 0;  // 0, 2, 4 hostile; 1, 3 friendly; above 4 hidden
    std::int32_t textMode = 0;  // 0 none, 1 job line, 2 name, 3 both
    ovn::SimpleStringWide jobLine;
    bool jobLineOutline = false;
    ovn::SimpleStringWide name;
    bool nameOutline = false;
    ovn::SimpleStringWide extraText;  // in front of the name
    std::int32_t frameStyle = 0;      // 1 blue, 2 red, 3 green, 4 yellow
    std::int32_t bossMark = -1;       // the large icon's value
    float markPos[2] = {};
    std::int32_t label = -1;  // the small icon's value
    float labelPos[2] = {};
    std::int32_t textStyle = 0;  // 1 blue, 2 red, 3 green
    float namePos[2] = {};
    float nameWidth = 0.0f;
    float jobLinePos[2] = {};
    float jobLineWidth = 0.0f;
  };

  // The list the gauges join: the battle's HUD root installs itself while
  // it exists; installing a list clears the network-start mark (a battle
  // starts).
  class HudList {
  public:
    virtual void addHud(HudBase* hud) = 0;
    virtual void removeHud(HudBase* hud) = 0;

  protected:
    ~HudList() = default;
  };
  static void setHudList(HudList* list);
  static HudList* getHudList();
  static void setServices(const MdlEnemyHPServices* services);
  static bool isNetworkStarted();

  // A gauge under owner (tag "MdlEnemyHP", heap 0): flag bits 4 and 5 from
  // boss and noLabel, the anchor height of kind, the texts and, in record
  // 0, category and text mode. Null without an owner.
  static MdlEnemyHP* create(ovn::TaskBase* owner, std::int32_t kind, std::int32_t category, std::int32_t textMode,
                            const char16_t* jobLine, const char16_t* name, bool boss, bool noLabel);
  ~MdlEnemyHP() override;

  // ---- The owner's feed -------------------------------------------------------------------
  // Texts into the current record; a text holding "<olfont>" is processed
  // by the text database first and marks the line's outline font.
  void setJobLine(const char16_t* text);
  void setName(const char16_t* text);
  void setExtraText(const char16_t* text);
  // Job id 0 to 2: the job line becomes that job name (looked up at load;
  // a later load applies the last id); any other id empties it.
  void setJobName(std::int32_t id);
  std::int32_t getJobName() const { return jobName_; }
  void setKind(std::int32_t kind);
  std::int32_t getKind() const { return kind_; }
  float getAnchorHeight() const { return anchorHeight_; }
  static float anchorHeightOf(std::int32_t kind);
  void setMaxHp(float value) { maximum_ = value; }
  float getMaxHp() const { return maximum_; }
  // Displayed and target at once.
  void setValueImmediate(float value) { displayed_ = target_ = value; }
  // The previous target becomes the displayed value: the bar drains.
  void setValue(float value);
  float getHp() const { return target_; }
  float getPreviousHp() const { return displayed_; }
  void setPosition(const ovn::math::Vector4& position) { position_ = position; }
  const ovn::math::Vector4& getPosition() const { return position_; }
  void setDistanceToPlayerSq(float distanceSq) { distanceToPlayerSq_ = distanceSq; }
  float getDistanceToPlayerSq() const { return distanceToPlayerSq_; }
  // The owner's own visible mark, used for owners that are not characters.
  void setOwnerVisible(bool on) { ownerVisible_ = on ? 1 : 0; }
  void setFull(bool on) { full_ = on ? 1 : 0; }
  bool isFull() const { return full_ != 0; }
  void setGaugeEnabled(bool on) { gaugeEnabled_ = on ? 1 : 0; }
  bool isGaugeEnabled() const { return gaugeEnabled_ != 0; }

  std::uint32_t getDisplayFlags() const { return flags_; }
  void setDisplayFlags(std::uint32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
  bool hasDisplayFlags(std::uint32_t bits) const { return (flags_ & bits) == bits; }

  // Record index (record 0 for any index other than 1); null for a
  // negative one.
  GaugeEntry* getGaugeEntry(std::int32_t index);
  // The record in use.
  GaugeEntry& getGaugeEntry() { return records_[recordIndex()]; }
  const GaugeEntry& getGaugeEntry() const { return records_[recordIndex()]; }
  bool isFirstEntry() const { return recordIndex() == 0; }
  // Record 0 copied into record 1, which is used with the texts, the text
  // mode (name flag 2 + job flag 1) and the label; back to record 0.
  void showSecondRecord(bool nameFlag, bool jobFlag, const char16_t* name, const char16_t* jobLine,
                        std::int32_t label);
  void showFirstRecord() { record_ = 0; }

  // Bit 6 with the cursor's "in" (only when not shown); hiding stops and
  // hides the cursor; setLockOnFlag without animation.
  void showLockOn();
  void hideLockOn();
  void setLockOnFlag(bool on) { setDisplayFlags(kLockOn, on); }
  std::uint32_t markerShowCount() const { return markerShows_; }

  // State 0, values and distance 0, the cursor hidden, flag bits 0 to 2
  // cleared, active; the owner's status mark, labels and direction cleared.
  void reset();

  // ---- Owner state the gauge carries for its owners ---------------------------------------
  std::uint8_t getStatusMark() const { return statusMark_; }
  void setStatusMark(std::uint8_t mark) { statusMark_ = mark; }
  // The way a part gauge faces (0 as made; a boss's part gauges set 1).
  void setDirection(std::int32_t direction) { direction_ = direction; }
  std::int32_t getDirection() const { return direction_; }
  // The extra labels of scripted gauges: two switches, two texts, a style.
  void setLabels(bool first, bool second, const char16_t* text1, const char16_t* text2, std::int32_t style);
  void labelsOff() { labelsOn_ = false; }
  bool areLabelsOn() const { return labelsOn_; }
  bool labelSwitch(std::int32_t i) const { return i == 0 ? labelFirst_ : (i == 1 && labelSecond_); }
  const ovn::SimpleStringWide& labelText(std::int32_t i) const { return i == 0 ? labelText1_ : labelText2_; }
  std::int32_t labelStyle() const { return labelStyle_; }
  // A hero's caption and the mark that its rush is over.
  void setCaption(const char16_t* text);
  const ovn::SimpleStringWide& getCaption() const { return caption_; }
  void setRushEnded(bool on) { rushEnded_ = on; }
  bool isRushEnded() const { return rushEnded_; }
  // The timed show: counted down by the task's execute; the show mark goes
  // when the time runs out. A pinned bar takes the time but no mark.
  void setShowTime(float seconds) { showTime_ = seconds; }
  float getShowTime() const { return showTime_; }
  void setShowMarked(bool on) { showMarked_ = on; }
  bool isShowMarked() const { return showMarked_; }
  void setPinned(bool on) { pinned_ = on; }
  bool isPinned() const { return pinned_; }

  // ---- Accessors --------------------------------------------------------------------------
  const ovn::math::Vector4& getScreenAnchor() const { return anchor_; }
  bool isGaugeVisible() const { return visibleOnModel_ != 0; }
  bool isInFront() const { return inFront_ != 0; }
  bool isHeld() const { return hold_[0] || hold_[1] || hold_[2] || hold_[3]; }
  std::int32_t getDisplayState() const { return state_; }
  std::int32_t getLoadStep() const { return loadStep_; }
  float getScale() const { return scale_; }
  float getAlpha() const { return alpha_; }
  // Mesh A (frame 0 to 5, bar 6 to 11) and mesh B (small icon 0 to 5,
  // large icon 6 to 11): positions, texture coordinates, RGBA words.
  const float (*meshPositions(std::int32_t mesh) const)[4] { return mesh == 0 ? posA_ : posB_; }
  const float (*meshUvs(std::int32_t mesh) const)[4] { return mesh == 0 ? uvA_ : uvB_; }
  const std::uint32_t* meshColors(std::int32_t mesh) const { return mesh == 0 ? colorA_ : colorB_; }
  // Counted by draw: the meshes and text lines it queued last time.
  struct DrawCounts {
    std::int32_t meshA = 0;
    std::int32_t meshB = 0;
    std::int32_t names = 0;
    std::int32_t jobLines = 0;
    std::int32_t labelTexts = 0;
    std::int32_t markTexts = 0;
    std::int32_t cursor = 0;
  };
  const DrawCounts& lastDraw() const { return lastDraw_; }
  ovn::D2aTask* cursorLayout() const { return cursor_; }

  // ---- Task and HUD operations ------------------------------------------------------------
  bool query() override;
  void execute(float dt) override;
  void collisionParallelUpdate(float dt) override;
  void collisionParallelPostUpdate(float dt) override;
  // The HUD bytes, active, enabled and, in network play, the network start.
  bool isVisible() const override;
  void update(float dt);
  // The meshes and texts of this frame (not TaskBase::draw: the post-update
  // queues them).
  void drawPass();

private:
  MdlEnemyHP(ovn::TaskBase* owner, std::int32_t kind, std::int32_t category, std::int32_t textMode,
             const char16_t* jobLine, const char16_t* name, bool boss, bool noLabel);
  std::int32_t recordIndex() const { return record_ == 1 ? 1 : 0; }
  void onMessage(const message::messageData& message);
  void setText(ovn::SimpleStringWide& out, bool* outline, const char16_t* text);
  void layoutTexts();
  void buildMeshes();
  void drawTexts();

  std::int32_t loadStep_ = 0;
  std::int32_t state_ = kHidden;
  std::int32_t record_ = 0;
  float fadeElapsed_ = 0.0f;
  ovn::D2aTask* cursor_ = nullptr;
  std::int32_t kind_ = -1;
  float anchorHeight_ = 1.8f;
  float displayed_ = 0.0f;
  float maximum_ = 0.0f;
  float target_ = 0.0f;
  ovn::math::Vector4 position_;
  float distanceToPlayerSq_ = 0.0f;
  GaugeEntry records_[2];
  ovn::SimpleStringWide jobNames_[3];
  std::int32_t jobName_ = -1;
  ovn::SimpleStringWide bossText_;
  ovn::SimpleStringWide targetText_;
  ovn::math::Vector4 anchor_;
  float scale_ = 1.0f;
  float alpha_ = 0.0f;
  std::uint32_t flags_ = 0;
  std::uint8_t inFront_ = 0;
  std::uint8_t visibleOnModel_ = 0;
  std::uint8_t ownerVisible_ = 1;
  std::uint8_t active_ = 1;
  std::uint8_t full_ = 0;
  std::uint8_t gaugeEnabled_ = 1;
  std::uint8_t hold_[4] = {};
  ovn::Texture frameTexture_;
  ovn::Texture iconTexture_;
  float posA_[kVertices][4] = {};
  float uvA_[kVertices][4] = {};
  std::uint32_t colorA_[kVertices] = {};
  float posB_[kVertices][4] = {};
  float uvB_[kVertices][4] = {};
  std::uint32_t colorB_[kVertices] = {};
  DrawCounts lastDraw_;
  std::uint32_t markerShows_ = 0;
  std::uint8_t statusMark_ = 0;
  std::int32_t direction_ = 0;
  bool labelsOn_ = false;
  bool labelFirst_ = false;
  bool labelSecond_ = false;
  ovn::SimpleStringWide labelText1_;
  ovn::SimpleStringWide labelText2_;
  std::int32_t labelStyle_ = -1;
  ovn::SimpleStringWide caption_;
  bool rushEnded_ = false;
  float showTime_ = 0.0f;
  bool showMarked_ = false;
  bool pinned_ = false;
  message::MessageSubscription subscription_;
};

}  // namespace vask
