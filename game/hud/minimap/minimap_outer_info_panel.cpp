/*
 * Runs the common life of an outer-info panel: its colour and message tables, its place on a row,
 * the states that open, show and close it, and its vertex buffers. An update looks for a changed
 * place or scale, applies part of a pending slide, steps the state and rebuilds the quads if
 * anything moved; draw then puts the result on screen. anchor_, target_ and the title, cell and
 * badge places are relative to the minimap's origin, which is added when quads are built or drawn.
 * Colours are packed into the vertices, so a new scheme or alpha needs a build call before it
 * shows there.
 */
#include "game/hud/minimap/minimap_outer_info_panel.h"

#include <cmath>

#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

using Rect = MinimapOuterInfoPanel::Rect;

constexpr float kEqual = 1.1920929e-7f;
constexpr float kHalfCell = 32.0f;
constexpr float kTitleGap = 13.0f;
constexpr float kTitleLead = 55.0f;
constexpr float kBadgeOffset = 48.0f;
constexpr float kBadgeExtra = 32.0f;
constexpr float kTextDelay = 0.1f;
constexpr float kShownSeconds = 5.0f;

constexpr Rect kCellFrameUv = {0.5f, 0.0f, 0.745f, 0.125f};
constexpr Rect kTitleBoxUv = {0.25f, 0.0f, 0.5f, 0.125f};
constexpr Rect kEndCapUv = {0.0f, 0.0f, 0.25f, 0.125f};
constexpr Rect kMarkerUv = {0.0f, 0.25f, 0.25f, 0.375f};
constexpr Rect kGaugeFrameUv = {0.5f, 0.25f, 0.75f, 0.375f};
constexpr Rect kType2CellUv = {0.75f, 0.125f, 1.0f, 0.25f};
constexpr Rect kType3CellUv = {0.5f, 0.125f, 0.75f, 0.25f};
constexpr std::int32_t kDefaultBadge = 7;
// Corner signs of the six vertices of a quad.
constexpr float kCornerX[6] = {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f};
// Vertices 0 to 2 and 3 to 5 form two triangles that share the diagonal between corners 1 and 2.
// setQuad, layoutFrameQuads and buildFrameQuads must keep to this one order, since they write
// positions and texture coordinates separately.
constexpr float kCornerY[6] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f};

constexpr std::uint32_t kAtlasTexture = 2;
constexpr std::uint32_t kLineTexture = 3;
constexpr std::uint32_t kGaugeSecondTexture = 14;

// Colours of the parts under the six schemes, as 0..255 values.
constexpr std::uint8_t kDefaultColors[11][6][4] = {
    {{0, 200, 255, 255}, {255, 0, 0, 255}, {255, 255, 85, 255}, {0, 220, 0, 255}, {255, 0, 255, 255},
     {220, 220, 220, 255}},
    {{128, 220, 255, 255}, {255, 128, 128, 255}, {255, 255, 128, 255}, {192, 255, 64, 255}, {255, 160, 255, 255},
     {255, 255, 255, 255}},
    {{0, 30, 100, 192}, {100, 0, 0, 192}, {100, 100, 0, 192}, {0, 100, 0, 192}, {128, 0, 160, 192},
     {80, 80, 80, 192}},
    {{0, 200, 255, 255}, {255, 100, 100, 255}, {255, 255, 85, 255}, {180, 255, 100, 255}, {255, 110, 255, 255},
     {240, 240, 240, 255}},
    {{240, 240, 240, 255}, {240, 240, 240, 255}, {240, 240, 240, 255}, {240, 240, 240, 255}, {240, 240, 240, 255},
     {240, 240, 240, 255}},
    {{0, 100, 172, 255}, {150, 0, 0, 255}, {128, 100, 0, 255}, {0, 128, 0, 255}, {255, 0, 255, 255},
     {100, 100, 100, 255}},
    {{0, 0, 0, 192}, {0, 0, 0, 192}, {0, 0, 0, 192}, {0, 0, 0, 192}, {0, 0, 0, 192}, {0, 0, 0, 192}},
    {{255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255},
     {255, 255, 0, 255}},
    {{220, 220, 220, 255}, {220, 220, 220, 255}, {220, 220, 220, 255}, {220, 220, 220, 255}, {220, 220, 220, 255},
     {220, 220, 220, 255}},
    {{0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255},
     {0, 220, 255, 255}},
    {{0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255}, {0, 220, 255, 255},
     {0, 220, 255, 255}},
};

// A timer of duration 0 never completes. The elapsed time has to land on the duration: near 5
// seconds neighbouring floats lie about 4.8e-7 apart, more than kEqual, so there only an exact
// match counts.
bool completes(const ProgressTimer& timer) {
  return timer.duration > 0.0f && std::fabs(timer.duration - timer.elapsed) < kEqual;
}

std::uint32_t pack(const OuterInfoColor& c) { return packColorRgba8(c.r, c.g, c.b, c.a); }

// The draw calls take 0xAARRGGBB; the swap of red and blue is its own
// inverse.
std::uint32_t minimapOuterInfoPanelArgb(std::uint32_t packed) { return ovn::vertexColor(packed); }

// Gives null without a hud or pool. The panel constructor stores the atlas and line textures once,
// so they are not looked up again per frame.
ovn::Texture* poolTexture(std::uint32_t index) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getPool() ? hud->getPool()->getIconTexture(index) : nullptr;
}

}  // namespace

// ---- Tables --------------------------------------------------------------------------

OuterInfoColorTable::OuterInfoColorTable() {
  for (std::uint64_t part = 0; part < kPartCount; ++part) {
    for (std::uint64_t scheme = 0; scheme < kSchemeCount; ++scheme) {
      const std::uint8_t* c = kDefaultColors[part][scheme];
      // Four zeros count as "not given" and leave the entry at its default. The black scheme rows
      // still pass, because their alpha is 192.
      if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) continue;
      groups_[part].colors[scheme] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    }
  }
}

// A part or scheme out of range gives a default colour instead of reading past the arrays.
OuterInfoColor OuterInfoColorTable::get(std::int32_t part, std::int32_t scheme) const {
  if (part < 0 || static_cast<std::uint64_t>(part) >= count_) return {};
  const Group& group = groups_[part];
  if (scheme < 0 || static_cast<std::uint64_t>(scheme) >= group.count) return {};
  return group.colors[scheme];
}

// Refuses a message once the table is full. Ids are not checked for duplicates: find returns the
// first match, so a later entry with the same id is never reached.
bool OuterInfoMessageTable::add(const OuterInfoMessage& message) {
  if (count_ >= kCapacity) return false;
  entries_[count_++] = message;
  return true;
}

const OuterInfoMessage* OuterInfoMessageTable::find(std::int32_t id) const {
  // Only the filled entries: the empty ones carry id -1, which a lookup of
  // -1 must not find.
  for (std::uint64_t i = 0; i < count_; ++i) {
    if (entries_[i].id == id) return &entries_[i];
  }
  return nullptr;
}

// An unknown id gives 0, the same as a known message of priority 0. Use find where the difference
// matters.
std::int32_t OuterInfoMessageTable::priorityOf(std::int32_t id) const {
  const OuterInfoMessage* m = find(id);
  return m ? m->priority : 0;
}

float OuterInfoMessageTable::durationOf(std::int32_t id) const {
  const OuterInfoMessage* m = find(id);
  return m ? m->duration : 0.0f;
}

std::uint32_t OuterInfoMessageTable::textIdOf(std::int32_t id) const {
  const OuterInfoMessage* m = find(id);
  return m ? m->textId : 0u;
}

// The pair for mode 2 is the pair for mode 1 moved right by half the atlas. Another mode gives an
// empty rectangle.
Rect MinimapOuterInfoPanel::frameUv(std::int32_t mode, std::int32_t layer) {
  if (mode == 1) return layer == 0 ? Rect{0.25f, 0.75f, 0.5f, 0.875f} : Rect{0.0f, 0.75f, 0.25f, 0.875f};
  if (mode == 2) return layer == 0 ? Rect{0.75f, 0.75f, 1.0f, 0.875f} : Rect{0.5f, 0.75f, 0.75f, 0.875f};
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

// Kinds 1 and 6 span a whole texture rather than one atlas cell. An unknown kind gives an empty
// rectangle.
Rect MinimapOuterInfoPanel::badgeUv(std::int32_t kind) {
  switch (kind) {
    case 0: return {0.75f, 0.0f, 1.0f, 0.125f};
    case 1:
    case 6: return {0.0f, 0.0f, 1.0f, 1.0f};
    case 2: return {0.5f, 0.125f, 0.75f, 0.25f};
    case 3: return {0.75f, 0.125f, 1.0f, 0.25f};
    case 4: return {0.25f, 0.25f, 0.5f, 0.375f};
    case 5: return {0.75f, 0.25f, 1.0f, 0.375f};
    case 7: return {0.25f, 0.375f, 0.5f, 0.5f};
    case 8: return {0.0f, 0.375f, 0.25f, 0.5f};
    case 9: return {0.5f, 0.375f, 0.75f, 0.5f};
    case 10: return {0.875f, 0.875f, 1.0f, 1.0f};
    default: return {0.0f, 0.0f, 0.0f, 0.0f};
  }
}

// ---- Construction --------------------------------------------------------------------

MinimapOuterInfoPanel::MinimapOuterInfoPanel(std::uint32_t type, std::int32_t scheme, const float anchor[2],
                                             const float target[2], std::int32_t row, std::int32_t key,
                                             bool autoClose, bool quickOpen)
    : MinimapIcon(kCategoryOuterInfo, 0),
      type_(type),
      row_(row),
      key_(key),
      anchor_{anchor[0], anchor[1]},
      target_{target[0], target[1]},
      lastLeftPosition_{anchor[0], anchor[1]},
      autoClose_(autoClose ? 1 : 0) {
  // Needs anchor_ and target_, which the initialiser list has already set.
  updateLeaderLine();
  atlasTexture_ = poolTexture(kAtlasTexture);
  lineTexture_ = poolTexture(kLineTexture);
  // Types 0 and 1 keep the default cell, types 2 and 3 get one of their own. A subclass
  // constructor runs after this and may replace mode, cell and schemes.
  if (type_ < 2) {
    frameMode_ = 1;
  } else {
    frameMode_ = 2;
    if (type_ == 2) cellUv_ = kType2CellUv;
    if (type_ == 3) cellUv_ = kType3CellUv;
  }
  stateTimer_ = ProgressTimer(1.0f / 6.0f);
  textTimer_ = ProgressTimer(1.0f / 6.0f);
  // Goes through one plain fade with the connector at full length, instead of the flashes and the
  // growing line.
  if (quickOpen) state_ = kStateFadeIn;
  for (std::int32_t& s : schemes_) s = scheme;
}

// The base has no messages of its own. One shared empty table is returned, so lookups through it
// find nothing and give priority and duration 0.
const OuterInfoMessageTable& MinimapOuterInfoPanel::getMessageTable() const {
  static const OuterInfoMessageTable empty;
  return empty;
}

float MinimapOuterInfoPanel::getDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kIconOuterInfo) : kNoMinimapDepth;
}

// ---- Positions -----------------------------------------------------------------------

void MinimapOuterInfoPanel::getLeftPosition(float out[2]) const {
  getOrigin(out);
  out[0] += anchor_[0];
  out[1] += anchor_[1];
}

void MinimapOuterInfoPanel::getRightPosition(float out[2]) const {
  getOrigin(out);
  out[0] += target_[0];
  out[1] += target_[1];
}

// The place where the panel will come to rest, not where it is drawn now. After addLine on a panel
// at y 100 this is at once 100 + kRowPitch, which lets the column compare lines while panels are
// still sliding.
void MinimapOuterInfoPanel::getRowPosition(float out[2]) const {
  getLeftPosition(out);
  out[1] += slideRemaining_;
}

void MinimapOuterInfoPanel::setRightPosition(const float target[2]) {
  target_[0] = target[0];
  target_[1] = target[1];
  updateLeaderLine();
  // Only a fully shown panel takes the new length at once. While opening, stepState scales the
  // length by its own progress.
  if (state_ == kStateShown) lineLength_ = lineFullLength_;
}

// The row changes at once and the distance is only added to the pending slide, so several moves in
// one layout add up, and moves in opposite directions cancel out.
void MinimapOuterInfoPanel::addLine(bool immediate) {
  ++row_;
  slideRemaining_ += kRowPitch;
  if (immediate) updateSlide(0.0f, true);
}

void MinimapOuterInfoPanel::removeLine(bool immediate) {
  // Row 0 is the top line, so a panel there stays. A pending slide is still finished when
  // immediate is set.
  if (row_ > 0) {
    --row_;
    slideRemaining_ -= kRowPitch;
  }
  if (immediate) updateSlide(0.0f, true);
}

void MinimapOuterInfoPanel::updateSlide(float dt, bool immediate) {
  if (slideRemaining_ == 0.0f) return;
  float step = slideRemaining_;
  if (immediate) {
    slideRemaining_ = 0.0f;
  } else {
    const float reach = kSlideSpeed * dt;
    // A dt that is not a positive number moves nothing.
    if (!(reach > 0.0f)) return;
    // The last step takes exactly what is left, so the slide ends at 0 without overshooting. With
    // -62 left and a reach of 10 the step is -10 and -52 remains.
    if (reach < std::fabs(slideRemaining_)) step = slideRemaining_ < 0.0f ? -reach : reach;
    slideRemaining_ -= step;
  }
  // Cell and title are stored beside the anchor and must move by the same step, or they would
  // drift away from the frame. The connector is computed again because its panel end has moved.
  anchor_[1] += step;
  cellPosition_[1] += step;
  titleOrigin_[1] += step;
  updateLeaderLine();
  geometryDirty_ = 1;
  if (badgeVisible_) {
    badgePosition_[0] = anchor_[0] - kBadgeOffset;
    badgePosition_[1] = anchor_[1];
  }
}

// Recomputes the connector from the anchor to the target, fully grown. With dx 300 and dy -400 the
// length is 500 and the angle about -0.93 radians. All four lanes get the same offsets. A panel
// still opening shrinks lineGrowth_ again in stepState, which update calls after the slide.
void MinimapOuterInfoPanel::updateLeaderLine() {
  const float dx = target_[0] - anchor_[0];
  const float dy = target_[1] - anchor_[1];
  for (std::int32_t lane = 0; lane < 4; ++lane) {
    lineDx_[lane] = dx;
    lineDy_[lane] = dy;
  }
  lineGrowth_[0] = dx;
  lineGrowth_[1] = dy;
  lineFullLength_ = std::sqrt(dx * dx + dy * dy);
  lineAngle_ = dx == 0.0f && dy == 0.0f ? 0.0f : std::atan2(dy, dx);
}

// ---- Title, gauge, badge, colours ----------------------------------------------------

void MinimapOuterInfoPanel::setTitleText(std::uint32_t textId) {
  // Without a text database the old string stays, but the id is still stored and the layout is
  // still run.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(textId, title_, true);
  }
  titleTextId_ = textId;
  updateTitleLayout();
}

// The box lies to the left of the anchor and grows leftwards. A text 200 wide with a badge gives a
// box of 200 + 32 - 13 = 219 and a text start 219 + 55 = 274 left of the anchor; without the badge
// these are 187 and 242.
void MinimapOuterInfoPanel::updateTitleLayout() {
  const float extra = badgeVisible_ ? kBadgeExtra : 0.0f;
  float w = 0.0f;
  const ovn::Font* font = ovn::Font::getInstance();
  if (font && !title_.empty()) w = font->measureText(kGlyphSize, title_.c_str(), true, fontIndex_, 0.0f);
  titleBoxWidth_ = w + extra - kTitleGap;
  titleOrigin_[0] = anchor_[0] - titleBoxWidth_ - kTitleLead;
  titleOrigin_[1] = anchor_[1] - kTitleGap;
}

void MinimapOuterInfoPanel::setGaugeVisible(bool visible) {
  // Returning on no change matters: setupGauge puts the rate back to 1, so a repeated call would
  // refill a gauge that is partly empty.
  if ((gaugeVisible_ != 0) == visible) return;
  gaugeVisible_ = visible ? 1 : 0;
  if (visible) setupGauge();
  geometryDirty_ = 1;
}

void MinimapOuterInfoPanel::setBadgeVisible(bool visible) {
  if ((badgeVisible_ != 0) == visible) return;
  badgeVisible_ = visible ? 1 : 0;
  // setupBadge puts the badge back to its default picture, so setBadgeKind has to be called after
  // this one. The layout comes last because it reads the new flag to reserve room for the badge.
  if (visible) setupBadge();
  updateTitleLayout();
  geometryDirty_ = 1;
}

void MinimapOuterInfoPanel::setBadgeKind(std::int32_t kind) { badgeUv_ = badgeUv(kind); }

// Writes only the scheme numbers. Vertices built earlier keep their old colours until the next
// build call.
void MinimapOuterInfoPanel::setColorScheme(std::int32_t scheme) {
  for (std::int32_t& s : schemes_) s = scheme;
}

void MinimapOuterInfoPanel::setPartColorScheme(std::int32_t part, std::int32_t scheme) {
  if (part < 0 || static_cast<std::uint64_t>(part) >= schemeCount_) return;
  schemes_[part] = scheme;
}

OuterInfoColor MinimapOuterInfoPanel::getLineColor(std::int32_t part) const {
  // The white accent wins over any scheme, so setPartColorScheme has no visible effect on that
  // part while it is in force.
  if (part == kPartAccent && usesWhiteAccent()) return {1.0f, 1.0f, 1.0f, 1.0f};
  if (part < 0 || static_cast<std::uint64_t>(part) >= schemeCount_) return {};
  return colors_.get(part, schemes_[part]);
}

OuterInfoColor MinimapOuterInfoPanel::getLineColorWithAlpha(std::int32_t part, float alpha) const {
  OuterInfoColor c = getLineColor(part);
  // The fade multiplies the alpha of the scheme rather than replacing it: a part with alpha 192 at
  // half fade ends at about 0.38.
  c.a *= alpha;
  return c;
}

std::uint32_t MinimapOuterInfoPanel::packedColor(std::int32_t part, float alpha) const {
  return pack(getLineColorWithAlpha(part, alpha));
}

// The frame spans from 165 to 25 left of the anchor. drawGauge moves frame and bar again each
// time, so mainly the sizes, colours, texture and full rate set here last.
void MinimapOuterInfoPanel::setupGauge() {
  float left[2];
  getLeftPosition(left);
  gaugeFrame_ = ovn::NineSliceDesc{};
  gaugeFrame_.centerX = left[0] - 25.0f - 140.0f / 2.0f;
  gaugeFrame_.centerY = left[1] + 26.0f;
  gaugeFrame_.key = getDepth() - 102.0f;
  gaugeFrame_.width = 140.0f;
  gaugeFrame_.height = 68.0f;
  gaugeFrame_.u0 = kGaugeFrameUv.u0;
  gaugeFrame_.v0 = kGaugeFrameUv.v0;
  gaugeFrame_.u1 = kGaugeFrameUv.u1;
  gaugeFrame_.v1 = kGaugeFrameUv.v1;
  gaugeFrame_.color = minimapOuterInfoPanelArgb(packedColor(kPartGaugeFrame, 1.0f));
  gaugeFrame_.texture = atlasTexture_;
  gaugeFrame_.blendKind = 0;
  gaugeFrame_.borderLeft = gaugeFrame_.borderRight = gaugeFrame_.borderTop = gaugeFrame_.borderBottom = 32.0f;
  gaugeFrame_.borderScaleX = gaugeFrame_.borderScaleY = 1.0f;
  gaugeFrame_.refWidth = 256;
  gaugeFrame_.refHeight = 512;
  gaugeSecondTexture_ = poolTexture(kGaugeSecondTexture);
  gaugeBarPosition_[0] = left[0] - 33.0f;
  gaugeBarPosition_[1] = left[1] + 23.0f;
  // Negative, so the bar runs leftwards from its start: from 33 to 157 left of the anchor, which
  // leaves 8 units inside the frame at both ends.
  gaugeBarSize_[0] = -124.0f;
  gaugeBarSize_[1] = 7.0f;
  gaugeBarColor_ = packedColor(kPartGaugeBar, 1.0f);
  gaugeRate_ = 1.0f;
}

void MinimapOuterInfoPanel::setupBadge() {
  badgePosition_[0] = anchor_[0] - kBadgeOffset;
  badgePosition_[1] = anchor_[1];
  badgeColor_ = pack(getLineColor(kPartAccent));
  badgeUv_ = badgeUv(kDefaultBadge);
}

void MinimapOuterInfoPanel::updateBadgeFlash(float dt) {
  badgeTimer_.update(dt);
  OuterInfoColor c = getLineColor(kPartAccent);
  // Here the alpha is replaced, not scaled: one run of the timer fades the colour in and the next
  // fades it out. The flag flips when a run completes, so the pulse turns round without a jump.
  c.a = badgeRising_ ? badgeTimer_.getRate() : 1.0f - badgeTimer_.getRate();
  badgeColor_ = pack(c);
  if (completes(badgeTimer_)) {
    badgeTimer_.reset();
    badgeRising_ = badgeRising_ ? 0 : 1;
  }
}

// ---- Geometry ------------------------------------------------------------------------

void MinimapOuterInfoPanel::setQuad(std::uint32_t first, float cx, float cy, float w, float h, const Rect& uv,
                                    std::uint32_t color) {
  // Centre and size become corners: with cx 100 and w 64 the x values are 68 and 132. The sign of
  // the corner also picks the matching edge of uv.
  for (std::uint32_t k = 0; k < 6; ++k) {
    float* p = vertexPositions_[first + k];
    p[0] = cx + kCornerX[k] * w;
    p[1] = cy + kCornerY[k] * h;
    float* t = vertexUvs_[first + k];
    t[0] = kCornerX[k] < 0.0f ? uv.u0 : uv.u1;
    t[1] = kCornerY[k] < 0.0f ? uv.v0 : uv.v1;
    vertexColors_[first + k] = color;
  }
}

// Moves only the corners of the three frame quads, vertices 0 to 17, which is enough when just the
// title width changed. With a cell size of 64, a box of 200 and the anchor at 500, the cell covers
// 468 to 532, the box 268 to 468 and the end cap 204 to 268, so they join without a gap.
void MinimapOuterInfoPanel::layoutFrameQuads() {
  float a[2];
  getLeftPosition(a);
  const float w = titleBoxWidth_;
  // Cell on the anchor, the title box's right edge on the cell's left edge,
  // the end cap's right edge on the title box's left edge.
  const float centres[3] = {a[0], a[0] - (w / 2.0f + kCellSize / 2.0f), a[0] - (kCellSize + w)};
  const float widths[3] = {kCellSize, w, kCellSize};
  for (std::uint32_t q = 0; q < 3; ++q) {
    for (std::uint32_t k = 0; k < 6; ++k) {
      float* p = vertexPositions_[q * 6 + k];
      p[0] = centres[q] + kCornerX[k] * widths[q];
      p[1] = a[1] + kCornerY[k] * kCellSize;
    }
  }
}

void MinimapOuterInfoPanel::buildFrameQuads() {
  const std::uint32_t color = packedColor(kPartFrame, frameAlpha_);
  const Rect uvs[3] = {kCellFrameUv, kTitleBoxUv, kEndCapUv};
  for (std::uint32_t q = 0; q < 3; ++q) {
    for (std::uint32_t k = 0; k < 6; ++k) {
      float* t = vertexUvs_[q * 6 + k];
      t[0] = kCornerX[k] < 0.0f ? uvs[q].u0 : uvs[q].u1;
      t[1] = kCornerY[k] < 0.0f ? uvs[q].v0 : uvs[q].v1;
      vertexColors_[q * 6 + k] = color;
    }
  }
  layoutFrameQuads();
}

void MinimapOuterInfoPanel::buildAccentQuads() {
  float a[2];
  getLeftPosition(a);
  // The buffer is fixed: vertices 0 to 17 hold the frame, 18 to 23 and 24 to 29 the two accent
  // layers, 30 to 35 the marker. drawBatch counts from the start, so what may be left out has to
  // come last.
  setQuad(18, a[0], a[1], kCellSize, kCellSize, frameUv(frameMode_, 0), packedColor(kPartAccentLayer0, frameAlpha_));
  setQuad(24, a[0], a[1], kCellSize, kCellSize, frameUv(frameMode_, 1), packedColor(kPartAccentLayer1, frameAlpha_));
}

void MinimapOuterInfoPanel::buildMarkerQuad() {
  float r[2];
  getRightPosition(r);
  setQuad(30, r[0], r[1], 2.0f * kHalfCell, 2.0f * kHalfCell, kMarkerUv, packedColor(kPartMarker, frameAlpha_));
}

void MinimapOuterInfoPanel::rebuildGeometry() {
  buildAccentQuads();
  buildMarkerQuad();
  buildFrameQuads();
}

// ---- Update --------------------------------------------------------------------------

void MinimapOuterInfoPanel::update(float dt) {
  // A hidden panel does nothing here, so its slide and timers stand still until it is visible
  // again.
  if (!isEitherVisible()) return;
  float left[2];
  getLeftPosition(left);
  // The compared place includes the minimap's origin, so a moving map causes a rebuild even when
  // anchor_ itself is unchanged.
  geometryDirty_ = std::fabs(left[0] - lastLeftPosition_[0]) >= kEqual ||
                           std::fabs(left[1] - lastLeftPosition_[1]) >= kEqual
                       ? 1
                       : 0;
  const float scale = getScale();
  // The place of a row depends on the scale, so the anchor is read again for row_ and everything
  // derived from it is laid out after that.
  if (std::fabs(scale - lastScale_) >= kEqual) {
    if (const MinimapHud* hud = MinimapHud::getInstance()) {
      hud->getRowPosition(row_, anchor_);
      cellPosition_[0] = anchor_[0];
      cellPosition_[1] = anchor_[1];
    }
    if (badgeVisible_) setupBadge();
    if (gaugeVisible_) setupGauge();
    updateTitleLayout();
    updateLeaderLine();
    // row_ already counts the lines still being slid over, so the new anchor is the final place. A
    // slide left pending would carry the panel past it.
    slideRemaining_ = 0.0f;
    geometryDirty_ = 1;
    lastScale_ = scale;
  }
  // The slide comes before the state step, since it resets the connector to full growth and the
  // opening state must scale it down again in the same frame.
  if (slideRemaining_ != 0.0f) updateSlide(dt, false);
  stepState(dt);
  if (badgeVisible_) updateBadgeFlash(dt);
  if (geometryDirty_) {
    rebuildGeometry();
    getLeftPosition(lastLeftPosition_);
    geometryDirty_ = 0;
  }
}

// Flashes in three runs of stateTimer_: alpha 0 to 1, back to 0, then up to 1 again, so it ends
// opaque. The first flash hides the text and leads to the opening state, with 1/3 second for the
// line to grow. The repeated flash leaves the text alpha alone, recolours only the frame quads and
// returns to the shown state.
void MinimapOuterInfoPanel::stepFlash(float dt, bool again) {
  stateTimer_.update(dt);
  const float f = stateTimer_.getRate();
  frameAlpha_ = flashCount_ % 2 == 0 ? f : 1.0f - f;
  if (!again) {
    textAlpha_ = 0.0f;
    cellPosition_[0] = anchor_[0];
    cellPosition_[1] = anchor_[1];
    rebuildGeometry();
  } else {
    buildFrameQuads();
  }
  if (!completes(stateTimer_)) return;
  stateTimer_.reset();
  if (!again) {
    if (flashCount_ < 2) {
      ++flashCount_;
    } else {
      state_ = kStateOpen;
      stateTimer_.duration = 1.0f / 3.0f;
      textTimer_.reset();
      flashCount_ = 0;
    }
  } else if (flashCount_ > 1) {
    textTimer_.reset();
    flashCount_ = 0;
    enterShown();
  } else {
    ++flashCount_;
  }
}

void MinimapOuterInfoPanel::stepState(float dt) {
  switch (state_) {
    case kStateFlashIn:
      stepFlash(dt, false);
      return;
    // The connector grows from the panel to the target in step with the timer. Length and offset
    // are scaled together: the line is drawn around the middle of the offset, so its panel end
    // stays in place.
    case kStateOpen: {
      stateTimer_.update(dt);
      const float g = stateTimer_.getRate();
      lineLength_ = g * lineFullLength_;
      lineGrowth_[0] = g * lineDx_[0];
      lineGrowth_[1] = g * lineDy_[0];
      buildMarkerQuad();
      // The text waits 0.1 seconds and then fades in over 1/6 second. It is done after about 0.27
      // seconds, before the line finishes at 0.33.
      if (stateTimer_.elapsed > kTextDelay) {
        textTimer_.update(dt);
        textAlpha_ = textTimer_.getRate();
        buildFrameQuads();
      }
      if (completes(stateTimer_)) enterShown();
      return;
    }
    case kStateShown:
      lineLength_ = lineFullLength_;
      updateShown(dt);
      return;
    case kStateFlashAgain:
      stepFlash(dt, true);
      return;
    // The quick way in: frame and text fade together and the connector has its full length from
    // the first step.
    case kStateFadeIn:
      stateTimer_.update(dt);
      frameAlpha_ = textAlpha_ = stateTimer_.getRate();
      cellPosition_[0] = anchor_[0];
      cellPosition_[1] = anchor_[1];
      lineLength_ = lineFullLength_;
      rebuildGeometry();
      if (completes(stateTimer_)) {
        stateTimer_.reset();
        textTimer_.reset();
        flashCount_ = 0;
        enterShown();
      }
      return;
    default:
      return;
  }
}

// The common end of the opening states. Both timers get five seconds; the shown timer is the one
// updateShown watches for closing.
void MinimapOuterInfoPanel::enterShown() {
  state_ = kStateShown;
  stateTimer_.reset();
  stateTimer_.duration = kShownSeconds;
  shownTimer_.reset();
  shownTimer_.duration = kShownSeconds;
  textTimer_.reset();
  frameAlpha_ = textAlpha_ = 1.0f;
  flashCount_ = 0;
  rebuildGeometry();
}

// Reuses the panel for another message: it goes to the shown state from whatever state it was in,
// without flashing, and the shown time starts afresh. The title must be set before the quads are
// laid out, because its width decides where they lie.
void MinimapOuterInfoPanel::takeMessage(std::uint32_t textId, float duration) {
  state_ = kStateShown;
  stateTimer_.reset();
  stateTimer_.duration = 1.0f / 6.0f;
  restartShownTimer(duration);
  setTitleText(textId);
  layoutFrameQuads();
  frameAlpha_ = textAlpha_ = 1.0f;
  cellPosition_[0] = anchor_[0];
  cellPosition_[1] = anchor_[1];
  rebuildGeometry();
}

void MinimapOuterInfoPanel::updateShown(float dt) {
  shownTimer_.update(dt);
  // The timer also runs on a persistent panel, but only autoClose_ lets its end close the panel.
  if (autoClose_ && completes(shownTimer_)) close();
}

// Does not delete anything: the finished flag asks for removal, and in the closed state stepState
// does nothing while the panel is still on the list.
void MinimapOuterInfoPanel::close() {
  setFinished(true);
  state_ = kStateClosed;
  stateTimer_.reset();
  textTimer_.reset();
  shownTimer_.reset();
}

// ---- Draw ----------------------------------------------------------------------------

void MinimapOuterInfoPanel::draw(float) {
  if (isDrawSkipped() || frameHidden_) return;
  drawBase();
}

void MinimapOuterInfoPanel::drawBase() {
  // Tested here as well, because subclasses call this directly from their own draw.
  if (frameHidden_) return;
  const float depth = getDepth();
  drawLeaderLine(depth);
  drawTitle(depth);
  drawBadge(depth);
  drawGauge(depth);
}

void MinimapOuterInfoPanel::drawLeaderLine(float depth) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // During the first flash the connector has not started to grow, so it is held back until the
  // opening state sets its length.
  if (!helper || isMarkerHidden() || state_ == kStateFlashIn) return;
  float left[2];
  getLeftPosition(left);
  // The line crosses from the panel, left of the map, into the window up
  // to its mark: cut at the window's right, top and bottom edges (a mark
  // past them is cut by the window too), never at its left.
  ovn::ClipRect clip = MinimapHud::windowClip();
  if (clip.enable) clip.left = 0;
  // The position given is the middle of the grown part: with growth (150, -200) the line is placed
  // at (75, -100) from the panel.
  helper->drawTextureRotate(left[0] + lineGrowth_[0] / 2.0f, left[1] + lineGrowth_[1] / 2.0f, depth, lineLength_,
                            kLineThickness, lineAngle_, minimapOuterInfoPanelArgb(packedColor(kPartLine, 1.0f)),
                            lineTexture_, ovn::Draw2DOptions{}, &clip);
}

void MinimapOuterInfoPanel::drawTitle(float depth) {
  if (title_.empty()) return;
  float origin[2];
  getOrigin(origin);
  const float x = origin[0] + titleOrigin_[0];
  const float y = origin[1] + titleOrigin_[1];
  const std::uint32_t text = minimapOuterInfoPanelArgb(packedColor(kPartTitle, textAlpha_));
  // The same text is drawn twice in one place, once with the outline colour and once with the
  // shadow colour. Both follow textAlpha_, so they fade with the letters.
  ovn::Font::drawTextW(x, y, depth - 3.0f, kGlyphSize, kGlyphSize, title_.c_str(), text, 1, fontIndex_, 0.0f, 1, 3.0f,
                       3.0f, minimapOuterInfoPanelArgb(packedColor(kPartTitleOutline, textAlpha_)));
  ovn::Font::drawTextW(x, y, depth - 3.0f, kGlyphSize, kGlyphSize, title_.c_str(), text, 1, fontIndex_, 0.0f, 3, 2.0f,
                       2.0f, minimapOuterInfoPanelArgb(packedColor(kPartTitleShadow, textAlpha_)));
}

void MinimapOuterInfoPanel::drawBadge(float depth) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || !badgeVisible_) return;
  float origin[2];
  getOrigin(origin);
  const float x = origin[0] + badgePosition_[0];
  const float y = origin[1] + badgePosition_[1];
  const Rect& uv = badgeUv_;
  // A steady white picture lies below and the accent-coloured one is blended over it. Only the
  // second carries the flashing alpha, so the badge pulses without ever vanishing.
  helper->drawTextureRotateUv(x, y, depth - 101.0f, kCellSize, kCellSize, 0.0f, uv.u0, uv.v0, uv.u1, uv.v1,
                              0xFFFFFFFFu, atlasTexture_, 0, ovn::Draw2DOptions{}, nullptr);
  helper->drawTextureRotateUv(x, y, depth - 102.0f, kCellSize, kCellSize, 0.0f, uv.u0, uv.v0, uv.u1, uv.v1,
                              minimapOuterInfoPanelArgb(badgeColor_), atlasTexture_, 1, ovn::Draw2DOptions{}, nullptr);
}

void MinimapOuterInfoPanel::drawGauge(float depth) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || !gaugeVisible_) return;
  float left[2];
  getLeftPosition(left);
  // Placed again on each draw, so the gauge follows a sliding panel without a rebuild.
  gaugeFrame_.centerX = left[0] - 25.0f - 140.0f / 2.0f;
  gaugeFrame_.centerY = left[1] + 26.0f;
  gaugeFrame_.key = depth - 102.0f;
  gaugeBarPosition_[0] = left[0] - 33.0f;
  gaugeBarPosition_[1] = left[1] + 23.0f;
  helper->drawTextureNineSlice(gaugeFrame_, ovn::Draw2DOptions{}, nullptr);
  const float key = depth - 103.0f;
  // The width is negative and scaled by the rate, so the bar keeps its right end and empties
  // towards it: a rate of 0.5 gives -62.
  const float w = gaugeBarSize_[0] * gaugeRate_;
  const float h = gaugeBarSize_[1];
  const std::uint32_t color = minimapOuterInfoPanelArgb(gaugeBarColor_);
  helper->drawRect(&gaugeBarPosition_[0], &gaugeBarPosition_[1], &key, &w, &h, &color, ovn::Draw2DOptions{},
                   nullptr);
}

// count is in vertices, six to a quad: 30 draws frame and accents, 36 adds the marker.
void MinimapOuterInfoPanel::drawBatch(std::uint32_t count) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  helper->drawTriangles(vertexPositions_, vertexUvs_, vertexColors_, count, getDepth() - 1.0f, atlasTexture_, 0,
                        ovn::Draw2DOptions{}, nullptr);
}

// at is relative to the minimap's origin, like cellPosition_; passing a place that already has the
// origin in it would add it twice. The picture is tinted with the accent colour and fades with the
// frame.
void MinimapOuterInfoPanel::drawCellFromAtlas(const float at[2], std::uint32_t blend) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  float origin[2];
  getOrigin(origin);
  const std::uint32_t color = minimapOuterInfoPanelArgb(packedColor(kPartAccent, frameAlpha_));
  helper->drawTextureRotateUv(origin[0] + at[0], origin[1] + at[1], getDepth() - 2.0f, kCellSize, kCellSize, 0.0f,
                              cellUv_.u0, cellUv_.v0, cellUv_.u1, cellUv_.v1, color, atlasTexture_, blend,
                              ovn::Draw2DOptions{}, nullptr);
}

// The same placing and tint as drawCellFromAtlas, but for a texture of its own, so cellUv_ plays
// no part.
void MinimapOuterInfoPanel::drawCellTexture(const float at[2], const ovn::Texture* texture) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  float origin[2];
  getOrigin(origin);
  const std::uint32_t color = minimapOuterInfoPanelArgb(packedColor(kPartAccent, frameAlpha_));
  helper->drawTextureRotate(origin[0] + at[0], origin[1] + at[1], getDepth() - 2.0f, kCellSize, kCellSize, 0.0f,
                            color, texture, ovn::Draw2DOptions{}, nullptr);
}

}  // namespace vask
