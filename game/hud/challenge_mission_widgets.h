#pragma once
// The challenge-mission panel's widgets, drawn as textured triangle lists
// and font texts straight through the draw helper (no layouts), in the
// 1920 x 1080 HUD space at depth -5000:
//   HudNineSlice: a textured panel cut into 3 x 3 cells (54 vertices);
//   ChallengeIconRow: up to eight mission icons and a highlight frame, or
//     with one mission the title text and an emblem;
//   ChallengeHeader: a dark fade band, a thin line and the icon row;
//   ChallengeCounterBoxes: the remaining-time box and the achieved-count
//     box (108 vertices) with their texts.
// Vertex colours have red in the low byte (packColorRgba8); font colours
// are 0xAARRGGBB.
//
// Threads: the owning HUD's collision-parallel pass; no locks.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_utility.h"
#include "game/ui/progress_timer.h"

namespace vask {

// The unprocessed text of a text key ("DUMMY TEXT" when missing; empty
// without a text database).
void readSourceText(const char* key, ovn::SimpleStringWide& out);

// A nine-slice's layout record: texture rectangle (left, top, right,
// bottom), centre, size, border insets (left, right, top, bottom) and the
// pixel size of the texture.
struct HudNineSliceRecord {
  float uv[4];
  float position[2];
  float size[2];
  float borders[4];
  float textureSize[2];
};

class HudNineSlice {
public:
  static constexpr std::int32_t kVertexCount = 54;

  // Copies the record, builds the cells and starts loading the texture
  // (its extension made ".dds").
  HudNineSlice(const char* texture, const HudNineSliceRecord& record);
  HudNineSlice(const HudNineSlice&) = delete;
  HudNineSlice& operator=(const HudNineSlice&) = delete;

  // Steps the load: true once the texture has loaded (or failed) and the
  // vertices are built.
  bool load();
  // Each setter marks the vertices dirty.
  void setPosition(float x, float y);
  void setScale(float x, float y);
  void setAngle(float radians);
  void setDepth(float depth);
  void setTint(const float rgba[4]);
  void setVisible(bool visible);
  void markDirty() { dirty_ = true; }
  // Rebuilds the vertices while visible and dirty.
  void refresh();
  void draw() const;

  bool isVisible() const { return visible_; }
  const float* position() const { return position_; }
  const float* tint() const { return tint_; }
  const float (*positions() const)[4] { return positions_; }
  const float (*uvs() const)[4] { return uvs_; }
  const std::uint32_t* colors() const { return colors_; }

private:
  void build();

  HudNineSliceRecord record_;
  NineSliceQuads cells_;
  std::int32_t loadState_ = 0;
  ovn::Texture texture_;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  float position_[2] = {};
  float scale_[2] = {1.0f, 1.0f};
  float angle_ = 0.0f;
  float tint_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float depth_ = -5000.0f;
  bool visible_ = false;
  bool dirty_ = true;
};

class ChallengeIconRow {
public:
  static constexpr const char* kTexture = "ui_hud_icon_challenge_00_00.dds";
  static constexpr std::int32_t kSlots = 8;
  static constexpr std::int32_t kVertexCount = 54;
  static constexpr float kIconSize = 64.0f;
  static constexpr float kSlotStep = 40.0f;
  static constexpr float kHighlightRaise = -20.0f;
  enum AnimState : std::int32_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };
  enum SlotState : std::int32_t { kNoMission = 0, kUndecided = 1, kCleared = 2, kFailed = 3 };

  ChallengeIconRow();
  ChallengeIconRow(const ChallengeIconRow&) = delete;
  ChallengeIconRow& operator=(const ChallengeIconRow&) = delete;

  // Steps the load: true once the atlas has loaded; the slots are set up
  // then (at base_, state 0, white) and the title read.
  bool load();
  void setCount(std::int32_t n);
  // Ignored outside 0-7.
  void setSlotState(std::int32_t slot, std::int32_t state);
  void setHighlight(std::int32_t slot);
  void setHighlightAlpha(float alpha);
  void appear(std::int32_t slot);
  void result(std::int32_t kind);
  void update(float dt);
  void draw() const;

  void setBase(float x, float y) {
    base_[0] = x;
    base_[1] = y;
  }
  void setColor(const float rgba[4]);
  void setVisible(bool visible) { visible_ = visible; }

  std::int32_t animState() const { return animState_; }
  std::int32_t count() const { return count_; }
  std::int32_t current() const { return current_; }
  std::int32_t slotState(std::int32_t slot) const { return slot >= 0 && slot < kSlots ? slotStates_[slot] : -1; }
  bool isVisible() const { return visible_; }
  bool isTitleMode() const { return count_ <= 1; }
  const ovn::SimpleStringWide& title() const { return title_; }
  const float (*positions() const)[4] { return positions_; }
  const float (*uvs() const)[4] { return uvs_; }
  const std::uint32_t* colors() const { return colors_; }

private:
  void setQuad(std::int32_t quad, const float centre[2]);
  void setQuadUv(std::int32_t quad, const float cell[4]);

  std::int32_t loadState_ = 0;
  std::int32_t animState_ = kIdle;
  ovn::SimpleStringWide title_;
  std::int32_t count_ = 0;
  bool visible_ = false;
  ovn::Texture texture_;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  std::int32_t slotStates_[kSlots] = {};
  ProgressTimer timer_;
  std::int32_t current_ = -1;
  std::int32_t resultKind_ = 0;
  float base_[2] = {};
  float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class ChallengeHeader {
public:
  static constexpr float kBandHome[2] = {195.0f, 62.0f};
  static constexpr float kLineHome[2] = {211.0f, 83.0f};
  static constexpr float kIconBase[2] = {77.0f, 62.0f};
  static const float kBandTint[4];

  ChallengeHeader();
  bool load();
  void setOffset(const float p[2]);
  void setColor(const float c[4]);
  void setVisible(bool visible) { visible_ = visible; }
  void update(float dt);
  void draw() const;

  bool isVisible() const { return visible_; }
  ChallengeIconRow& icons() { return icons_; }
  const ChallengeIconRow& icons() const { return icons_; }
  const HudNineSlice& band() const { return band_; }
  const HudNineSlice& line() const { return line_; }

private:
  // Kept in the record's layout: the band, line and icons keep their own load steps.
  [[maybe_unused]] std::int32_t loadState_ = 0;
  HudNineSlice band_;
  HudNineSlice line_;
  ChallengeIconRow icons_;
  bool visible_ = false;
};

class ChallengeCounterBoxes {
public:
  static constexpr const char* kTexture = "ui_hud_square_00_00.dds";
  static constexpr std::int32_t kVertexCount = 108;
  static constexpr float kTimeOrigin[2] = {32.0f, 226.0f};
  static constexpr float kCountOrigin[2] = {236.0f, 226.0f};

  ChallengeCounterBoxes();
  ChallengeCounterBoxes(const ChallengeCounterBoxes&) = delete;
  ChallengeCounterBoxes& operator=(const ChallengeCounterBoxes&) = delete;

  // Steps the load: true once the texture has loaded; the vertices are
  // built and the slash text read then.
  bool load();
  void update();
  void draw() const;

  // The remaining time as the box shows it ("%02d:%02d"), the whole
  // seconds of limit - elapsed (0 and below as 00:00, at most 99:59).
  static void formatRemaining(char (&out)[16], float limit, float elapsed);

  float elapsed_ = 0.0f;
  float limit_ = 0.0f;
  std::int32_t current_ = 0;
  std::int32_t target_ = 0;
  float offset_[2] = {};
  float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool visible_ = true;

  bool timeShown() const { return timeShown_; }
  bool countShown() const { return countShown_; }
  const std::uint32_t* colors() const { return colors_; }
  const float (*positions() const)[4] { return positions_; }

private:
  void build();

  std::int32_t loadState_ = 0;
  NineSliceQuads timeCells_;
  NineSliceQuads countCells_;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  ovn::Texture texture_;
  ovn::SimpleStringWide slash_;
  bool timeShown_ = false;
  bool countShown_ = false;
};

}  // namespace vask
