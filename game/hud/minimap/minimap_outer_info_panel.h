#pragma once
// MinimapOuterInfoPanel: a side label the minimap opens at its edge for a
// character, an area or a gadget: a frame (a square cell at the anchor, a
// title box to its left holding one line of text, an end cap), a leader
// line from the cell to the thing's point on the map, a square marker on
// that point, and optionally a badge and a gauge. Panels stack in rows 62
// units apart beside the minimap and slide to a new row at 500 units a
// second when the row above is freed or taken.
//
// Positions are relative to the minimap's origin (the gauge's and
// lastLeftPosition_ are screen positions), so a panel moves with the map.
// A panel flashes in (0.5 s, no leader line), grows its line (1/3 s, the
// title fading in from 0.1 s into it), is shown, and ends closed (state 6,
// removal flag set); quickOpen fades frame and title in together over
// 1/6 s instead. The minimap deletes it once its removal flag is set.
//
// Colours are RGBA floats in 0..1; packed colours put red in the low byte
// (the vertex order); draw calls taking 0xAARRGGBB get them swapped.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

struct OuterInfoColor {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// Eleven colour parts under six schemes; a part or scheme out of range
// reads as the transparent colour.
class OuterInfoColorTable {
public:
  static constexpr std::uint64_t kPartCount = 11;
  static constexpr std::uint64_t kSchemeCount = 6;
  // Filled from the default rows.
  OuterInfoColorTable();
  OuterInfoColor get(std::int32_t part, std::int32_t scheme) const;

private:
  struct Group {
    std::uint64_t count = kSchemeCount;
    OuterInfoColor colors[kSchemeCount];
  };
  std::uint64_t count_ = kPartCount;
  Group groups_[kPartCount];
};

// One message of a panel's table; id -1 marks an empty entry.
struct OuterInfoMessage {
  std::int32_t id = -1;
  std::int32_t priority = 0;
  std::uint32_t textId = 0;
  float duration = 0.0f;
  std::int32_t group = 0;
};

// A fixed table of at most 64 messages, filled once before any panel
// exists; lookups scan the filled entries from the first.
class OuterInfoMessageTable {
public:
  static constexpr std::uint64_t kCapacity = 64;
  // False once the table is full.
  bool add(const OuterInfoMessage& message);
  // The first entry of the id; null when none.
  const OuterInfoMessage* find(std::int32_t id) const;
  // 0, 0.0 and 0 for a missing id.
  std::int32_t priorityOf(std::int32_t id) const;
  float durationOf(std::int32_t id) const;
  std::uint32_t textIdOf(std::int32_t id) const;
  std::uint64_t count() const { return count_; }

private:
  std::uint64_t count_ = 0;
  OuterInfoMessage entries_[kCapacity];
};

class MinimapOuterInfoPanel : public MinimapIcon {
public:
  // Panel types.
  enum Type : std::uint32_t { kTypeChara = 0, kTypeShadow = 1, kTypeShadowPlant = 2, kTypeArea = 3, kTypeGadget = 4 };
  // Colour parts.
  enum Part : std::int32_t {
    kPartFrame = 0,
    kPartAccent = 1,
    kPartAccentLayer0 = 2,
    kPartAccentLayer1 = 3,
    kPartTitle = 4,
    kPartTitleShadow = 5,
    kPartTitleOutline = 6,
    kPartMarker = 7,
    kPartLine = 8,
    kPartGaugeFrame = 9,
    kPartGaugeBar = 10,
  };
  enum State : std::uint32_t {
    kStateFlashIn = 0,
    kStateOpen = 1,
    kStateShown = 2,
    kStateFlashAgain = 3,
    kStateFadeIn = 4,
    kStateClosed = 6,
  };
  static constexpr float kRowPitch = 62.0f;
  static constexpr float kCellSize = 64.0f;
  static constexpr float kGlyphSize = 26.0f;
  static constexpr float kSlideSpeed = 500.0f;
  static constexpr float kLineThickness = 16.0f;
  static constexpr std::int32_t kIconOuterInfo = 24;
  // The depth without a minimap.
  static constexpr float kNoMinimapDepth = -5000.0f;
  static constexpr std::uint32_t kVertexCount = 36;

  struct Rect {
    float u0, v0, u1, v1;
  };
  // The atlas rectangles of the accent layers by frame mode (1 and 2; all
  // 0 otherwise) and of the badges by kind (all 0 for unknown kinds).
  static Rect frameUv(std::int32_t mode, std::int32_t layer);
  static Rect badgeUv(std::int32_t kind);

  // anchor and target relative to the minimap's origin; scheme 0..5.
  MinimapOuterInfoPanel(std::uint32_t type, std::int32_t scheme, const float anchor[2], const float target[2],
                        std::int32_t row, std::int32_t key, bool autoClose, bool quickOpen);
  ~MinimapOuterInfoPanel() override = default;

  void update(float dt) override;
  void draw(float dt) override;
  virtual bool isMarkerHidden() const { return markerHidden_ != 0; }
  // The depth of "ICON_OUTER_INFO" (-drawPri - 5000; 0 without its row),
  // -5000 without a minimap.
  float getDepth() const override;
  virtual void setPersistent(bool) {}
  virtual bool isPersistent() const { return false; }
  // The panel's message table (an empty one here).
  virtual const OuterInfoMessageTable& getMessageTable() const;
  virtual void enterShown();
  virtual void updateShown(float dt);
  // Marks the panel removable and enters the closed state.
  virtual void close();
  // The message shown by a message panel; -1 for the others.
  virtual std::int32_t getMessage() const { return -1; }
  // A new message for the message panels; the others ignore it.
  virtual void setMessage(std::int32_t) {}

  void getLeftPosition(float out[2]) const;
  void getRightPosition(float out[2]) const;
  // The left position with the pending slide applied: where the row puts
  // the panel.
  void getRowPosition(float out[2]) const;
  void setRightPosition(const float target[2]);
  void addLine(bool immediate);
  void removeLine(bool immediate);
  void setTitleText(std::uint32_t textId);
  void setGaugeVisible(bool visible);
  void setGaugeRate(float rate) { gaugeRate_ = rate; }
  void setBadgeVisible(bool visible);
  void setBadgeKind(std::int32_t kind);
  void setColorScheme(std::int32_t scheme);
  void setPartColorScheme(std::int32_t part, std::int32_t scheme);
  void setFrameMode(std::int32_t mode) { frameMode_ = mode; }
  OuterInfoColor getLineColor(std::int32_t part) const;
  OuterInfoColor getLineColorWithAlpha(std::int32_t part, float alpha) const;
  bool usesWhiteAccent() const { return whiteAccent_ != 0 || type_ < 2; }
  void rebuildGeometry();
  void updateTitleLayout();
  void layoutFrameQuads();
  void buildFrameQuads();
  void buildAccentQuads();
  void buildMarkerQuad();

  // The row the minimap moves a closing panel off (it takes no row).
  void leaveRow() { row_ = -1; }
  void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool isEnabled() const { return enabled_ != 0; }
  void setMarkerHidden(bool on) { markerHidden_ = on ? 1 : 0; }
  bool isClosing() const { return state_ == kStateClosed; }
  bool isEitherVisible() const { return visible_ != 0 || forcedVisible_ != 0; }
  // Enabled, visible and not closing: the panels the column arranges.
  bool isPlaced() const { return isEnabled() && isEitherVisible() && !isClosing(); }
  bool sameTarget(const MinimapOuterInfoPanel& other) const { return type_ == other.type_ && key_ == other.key_; }

  std::uint32_t getType() const { return type_; }
  std::int32_t getKind() const { return kind_; }
  std::int32_t getRow() const { return row_; }
  std::int32_t getKey() const { return key_; }
  const float* getAnchor() const { return anchor_; }
  const float* getTarget() const { return target_; }
  const float* getCellPosition() const { return cellPosition_; }
  const float* getTitleOrigin() const { return titleOrigin_; }
  const float* getBadgePosition() const { return badgePosition_; }
  const float* getGaugeBarPosition() const { return gaugeBarPosition_; }
  const ovn::NineSliceDesc& getGaugeFrame() const { return gaugeFrame_; }
  float getTitleBoxWidth() const { return titleBoxWidth_; }
  float getLineLength() const { return lineLength_; }
  float getLineFullLength() const { return lineFullLength_; }
  float getLineAngle() const { return lineAngle_; }
  float getSlideRemaining() const { return slideRemaining_; }
  float getFrameAlpha() const { return frameAlpha_; }
  float getTextAlpha() const { return textAlpha_; }
  float getGaugeRate() const { return gaugeRate_; }
  std::uint32_t getState() const { return state_; }
  std::int32_t getFrameMode() const { return frameMode_; }
  std::int32_t getScheme(std::int32_t part) const { return part >= 0 && part < 11 ? schemes_[part] : -1; }
  std::uint16_t getFontIndex() const { return fontIndex_; }
  const ovn::SimpleStringWide& getTitle() const { return title_; }
  std::uint32_t getTitleTextId() const { return titleTextId_; }
  const Rect& getCellUv() const { return cellUv_; }
  const Rect& getBadgeUv() const { return badgeUv_; }
  bool isBadgeVisible() const { return badgeVisible_ != 0; }
  bool isGaugeVisible() const { return gaugeVisible_ != 0; }
  bool isAutoClose() const { return autoClose_ != 0; }
  bool isFrameHidden() const { return frameHidden_ != 0; }
  const ProgressTimer& getShownTimer() const { return shownTimer_; }
  const float* getVertexPosition(std::uint32_t v) const { return vertexPositions_[v]; }
  const float* getVertexUv(std::uint32_t v) const { return vertexUvs_[v]; }
  std::uint32_t getVertexColor(std::uint32_t v) const { return vertexColors_[v]; }

protected:
  // A message panel's new message shows at once: shown state at full
  // alpha, its title and display time, the geometry rebuilt.
  void takeMessage(std::uint32_t textId, float duration);
  // The shown timer restarted with a duration.
  void restartShownTimer(float duration) {
    shownTimer_.reset();
    shownTimer_.duration = duration;
  }
  void updateSlide(float dt, bool immediate);
  void updateLeaderLine();
  void setupGauge();
  void setupBadge();
  void updateBadgeFlash(float dt);
  void stepState(float dt);
  void stepFlash(float dt, bool again);
  // The base pieces: leader line, title, badge, gauge.
  void drawBase();
  void drawLeaderLine(float depth);
  void drawTitle(float depth);
  void drawBadge(float depth);
  void drawGauge(float depth);
  // The first count vertices of the batch at depth - 1.
  void drawBatch(std::uint32_t count) const;
  // The cell picture (64 x 64 at depth - 2, accent colour times frameAlpha_)
  // at a position relative to the origin: the atlas's cellUv_ rectangle, or
  // a whole texture.
  void drawCellFromAtlas(const float at[2], std::uint32_t blend) const;
  void drawCellTexture(const float at[2], const ovn::Texture* texture) const;
  // Both visibility flags clear, or not enabled.
  bool isDrawSkipped() const { return !isEitherVisible() || enabled_ == 0; }
  void setQuad(std::uint32_t first, float cx, float cy, float w, float h, const Rect& uv, std::uint32_t color);
  std::uint32_t packedColor(std::int32_t part, float alpha) const;

  std::uint32_t type_;
  std::int32_t kind_ = 0;
  std::int32_t row_;
  std::int32_t key_;
  float anchor_[2];
  float target_[2];
  float lineLength_ = 0.0f;
  float lineFullLength_ = 0.0f;
  float lineDx_[4] = {};
  float lineDy_[4] = {};
  float lineGrowth_[2] = {};
  float lineAngle_ = 0.0f;
  float vertexPositions_[kVertexCount][4] = {};
  float vertexUvs_[kVertexCount][4] = {};
  std::uint32_t vertexColors_[kVertexCount] = {};
  float cellPosition_[2] = {};
  ovn::Texture* atlasTexture_ = nullptr;
  ovn::Texture* lineTexture_ = nullptr;
  Rect cellUv_ = {0.0f, 0.0f, 0.0f, 0.0f};
  ovn::SimpleStringWide title_;
  std::uint32_t titleTextId_ = 0;
  float titleOrigin_[2] = {};
  float titleBoxWidth_ = 0.0f;
  std::uint16_t fontIndex_ = 7;
  std::uint32_t state_ = kStateFlashIn;
  float frameAlpha_ = 0.0f;
  float textAlpha_ = 0.0f;
  std::uint8_t whiteAccent_ = 0;
  OuterInfoColorTable colors_;
  std::uint64_t schemeCount_ = 11;
  std::int32_t schemes_[11] = {};
  std::int32_t frameMode_ = 0;
  std::uint8_t geometryDirty_ = 0;
  std::uint8_t frameHidden_ = 0;
  std::int32_t flashCount_ = 0;
  ProgressTimer stateTimer_{1.0f / 6.0f};
  ProgressTimer textTimer_{1.0f / 6.0f};
  ProgressTimer shownTimer_{0.0f};
  ovn::NineSliceDesc gaugeFrame_;
  // The gauge frame's second texture (pool base icon 14); the nine-slice
  // draw takes one texture, so it is kept for the frame's record only.
  ovn::Texture* gaugeSecondTexture_ = nullptr;
  float gaugeBarPosition_[2] = {};
  float gaugeBarSize_[2] = {-124.0f, 7.0f};
  std::uint32_t gaugeBarColor_ = 0;
  float gaugeRate_ = 1.0f;
  std::uint8_t gaugeVisible_ = 0;
  float lastLeftPosition_[2];
  float badgePosition_[2] = {};
  std::uint32_t badgeColor_ = 0xFFFFFFFFu;
  Rect badgeUv_ = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint8_t badgeVisible_ = 0;
  ProgressTimer badgeTimer_{0.5f};
  std::uint8_t badgeRising_ = 1;
  float slideRemaining_ = 0.0f;
  float lastScale_ = 0.0f;
  std::uint8_t autoClose_;
  std::uint8_t enabled_ = 1;
  std::uint8_t markerHidden_ = 0;
};

}  // namespace vask
