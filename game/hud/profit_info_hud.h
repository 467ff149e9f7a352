#pragma once
// ProfitInfoHud: the earnings panel of offline battles (kind 0x2000, task
// name "PlayerInfoHud", the player info HUD's string): the enemies the
// player has defeated, the QP collected and the player character's level
// with an experience bar, drawn with the draw helper and the engine font
// (font 16) without a layout. At most one exists (seTask); the HUD manager
// makes it outside network play.
//
// Counts and QP are capped at 999999, the level at 150 (1 without a player
// character, whose counts then keep their last values). Every text's top
// is its element's y minus its font size; positions are HUD pixels of the
// 1920 x 1080 screen, depth -5000. With language index 1 the KO colon
// moves 20 and the level colon 10 pixels right.
//
// The panel is held while any of four flags is set: an ultimate sequence
// (180008 until 180010), event mode (100001 until 100005), the hero's own
// hold (1 until 4) and the end of the missions (5, for good).
//
// Threads: the query and the collision-parallel pass run in the phases the
// HUD manager drives, the message handler in the message dispatch, one call
// at a time for this object. No locks.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_base.h"
#include "game/hud/hud_hold_flags.h"

namespace vask {

// A text of the panel: where it is anchored, the text and its measured
// width.
struct ProfitText {
  float position[2] = {};
  ovn::SimpleStringWide text;
  float width = 0.0f;
};

// The fixed look of one text: anchor, font size (width and height), RGBA
// colour, letter spacing and how the anchor places it.
struct ProfitTextStyle {
  enum Placement : std::int32_t { kLeft, kCentred, kRight, kHalfSize };
  float position[2];
  float size;
  float color[4];
  float spacing;
  Placement placement;
};

class ProfitKoLine {
public:
  static const ProfitTextStyle kLabel;
  static const ProfitTextStyle kColon;
  static const ProfitTextStyle kCount;
  static constexpr float kColonShift = 20.0f;

  ProfitKoLine();
  void setCount(std::int32_t count);
  void draw() const;
  std::int32_t count() const { return count_; }
  const ProfitText& label() const { return label_; }
  const ProfitText& colon() const { return colon_; }
  const ProfitText& number() const { return number_; }

private:
  ProfitText label_;
  ProfitText colon_;
  ProfitText number_;
  std::int32_t count_ = -1;
};

class ProfitQpLine {
public:
  static const ProfitTextStyle kUnit;
  static const ProfitTextStyle kNumber;
  static constexpr const char* kIconTexture = "ui_hud_icon_qp_00_00.dds";

  ProfitQpLine();
  ProfitQpLine(const ProfitQpLine&) = delete;
  ProfitQpLine& operator=(const ProfitQpLine&) = delete;
  void setQp(std::int32_t qp);
  void draw() const;
  std::int32_t qp() const { return qp_; }
  const ProfitText& number() const { return number_; }
  ovn::Texture& icon() { return icon_; }

private:
  ovn::Texture icon_;
  ProfitText unit_;
  ProfitText number_;
  std::int32_t qp_ = -1;
};

class ProfitLevelLine {
public:
  static const ProfitTextStyle kLabel;
  static const ProfitTextStyle kColon;
  static const ProfitTextStyle kFaint;
  static const ProfitTextStyle kDigits;
  static constexpr const char* kBarTexture = "ui_com_square_00_00.dds";
  static constexpr float kColonShift = 10.0f;
  static constexpr float kBarLeft = 1510.0f;
  static constexpr float kBarTop = 1022.0f;
  static constexpr float kBarWidth = 314.0f;
  static constexpr float kBarHeight = 3.0f;

  ProfitLevelLine();
  ProfitLevelLine(const ProfitLevelLine&) = delete;
  ProfitLevelLine& operator=(const ProfitLevelLine&) = delete;
  void setLevel(std::int32_t level);
  // The background quad at full width and the fill at ratio x the width
  // (not clamped: the ratio comes from the databases).
  void buildBackground();
  void buildFill(float ratio);
  void draw() const;
  std::int32_t level() const { return level_; }
  const ProfitText& digits() const { return digits_; }
  const ProfitText& faint() const { return faint_; }
  const ProfitText& colon() const { return colon_; }
  ovn::Texture& texture() { return texture_; }
  // The bar's 12 vertices: the background's 6, then the fill's.
  const float (*barPositions() const)[4] { return positions_; }

private:
  ovn::Texture texture_;
  float positions_[12][4] = {};
  float uvs_[12][4] = {};
  std::uint32_t colors_[12] = {};
  ProfitText label_;
  ProfitText colon_;
  ProfitText digits_;
  ProfitText faint_;
  std::int32_t level_ = -1;
};

class ProfitInfoHud final : public HudInstance<ProfitInfoHud> {
public:
  static constexpr const char* kTag = "ProfitInfoHud::seTask";
  static constexpr std::uint32_t kKind = 0x2000;
  static constexpr std::int32_t kCategoryMask = 0xA21;
  static constexpr const char* kBackgroundTexture = "ui_hud_profit_00_00.dds";
  static constexpr std::int32_t kMaxCount = 999999;
  static constexpr std::int32_t kMaxLevel = 150;
  static constexpr float kDepth = -5000.0f;
  static constexpr std::int32_t kFont = 16;

  // The instance; a new one under parent when there is none.
  static ProfitInfoHud* seTask(ovn::TaskBase* parent) { return createOnce(parent); }
  ~ProfitInfoHud() override;

  bool query() override;
  void collisionParallelUpdate(float dt) override;
  // The update, while the in-battle pause menu is open.
  void collisionParallelUpdatePaused(float dt) override;
  void collisionParallelPostUpdate(float dt) override;

  bool isHeld() const { return holds_.any(); }
  std::int32_t loadState() const { return loadState_; }
  const ProfitKoLine& koLine() const { return koLine_; }
  const ProfitQpLine& qpLine() const { return qpLine_; }
  const ProfitLevelLine& levelLine() const { return levelLine_; }
  // The background panel's 54 vertices (x, y in the first two floats).
  const float (*backgroundPositions() const)[4] { return bgPositions_; }
  // The frames that drew the panel.
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<ProfitInfoHud>;
  explicit ProfitInfoHud(ovn::TaskBase* parent);

  void onMessage(const message::messageData& message);
  void update();
  void buildBackground();
  void drawPanel();

  ovn::Texture bgTexture_;
  float bgPositions_[54][4] = {};
  float bgUvs_[54][4] = {};
  std::uint32_t bgColors_[54] = {};
  ProfitKoLine koLine_;
  ProfitQpLine qpLine_;
  ProfitLevelLine levelLine_;
  std::int32_t loadState_ = 0;
  HudHoldFlags holds_;
  std::int32_t drawnFrames_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
