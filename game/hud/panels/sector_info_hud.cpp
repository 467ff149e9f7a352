/*
 * Shows the sector rank panel: a sliding plate with a title, a rank number and, below them, either
 * up to twelve markers or a two-bar gauge. Messages only change state, counts and ratios; the
 * per-frame update then turns these into vertex positions and colours in three batches, and the
 * post update submits the batches and the texts. The slide step writes one shared offset and alpha
 * that the plate, texts, markers and gauge all read, so it runs ahead of them in a frame. UVs are
 * written once by layout, which query runs after loading; later placements pass null and keep
 * them. batchA and the text colours are packed by sectorInfoArgb, batchB and batchC by rgba, and
 * the two must not be mixed.
 */
#include "game/hud/panels/sector_info_hud.h"

#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/item/tween_key_table.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kSectorInfoEpsilon = 1.1920929e-7f;
constexpr float kSlideSeconds = 0.16666667f;
// Equals the 20 frames of markerAppear at 30 frames a second; change both together, or the marker
// switches to kShown before or after its animation ends.
constexpr float kAppearSeconds = 0.6666667f;
// Equals the 40 frames of frameOut at 30 frames a second, the longer of the two disappearing
// tables.
constexpr float kDisappearSeconds = 1.3333334f;
constexpr float kSectorInfoDepth = -5000.0f;
constexpr float kAnchor[2] = {1824.0f, 610.0f};
// Left and top edge plus half the plate's size, because placeQuad takes a centre: 1416 + 256 =
// 1672 and 546 + 64 = 610.
constexpr float kPlateCentre[2] = {1416.0f + 256.0f, 546.0f + 64.0f};
constexpr float kPlateSize[2] = {512.0f, 128.0f};
constexpr float kSectorInfoPlateUv[4] = {0.0f, 0.0f, 1.0f, 0.5f};
constexpr float kTitleAnchor[2] = {kAnchor[0] - 164.0f, kAnchor[1] + 16.0f};
constexpr float kNumberAnchor[2] = {kAnchor[0], kAnchor[1] - 2.0f};
// Centre of the first marker, (1568, 680); markerSlot adds the offset of the others, so the last
// of twelve sits at (1758, 734).
constexpr float kMarkerOrigin[2] = {kAnchor[0] - 256.0f, kAnchor[1] + 70.0f};
constexpr float kMarkerSize = 64.0f;
constexpr float kMarkUv[4] = {0.0f, 0.75f, 0.125f, 1.0f};
constexpr float kSectorInfoFrameUv[4] = {0.125f, 0.75f, 0.25f, 1.0f};
constexpr float kDiamondUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kGaugeOrigin[2] = {kAnchor[0] - 306.0f, kAnchor[1] + 67.0f};
constexpr std::int32_t kSectorInfoFont = 16;
constexpr float kSectorInfoTitleSize = 24.0f;
constexpr float kTitleSpacing = 4.0f;
constexpr float kNumberSize = 72.0f;

// One quad of the gauge. The offset is an edge relative to kGaugeOrigin, not a centre, and a
// negative width extends to the left and mirrors the texture.
struct GaugePiece {
  float offset[2];
  float size[2];
  float uv[4];
  std::int32_t tier;  // the rank from which it shows
};
// The pieces of a frame join end to end. The first frame covers x -32 to 32, 32 to 149 and 149 to
// 213, its last piece starting at 213 with width -64 to mirror the left cap. The second covers 152
// to 220, 220 to 252 and 252 to 316. Changing one width means moving its neighbours.
constexpr GaugePiece kGaugePieces[9] = {
    {{-52.0f, -28.0f}, {48.0f, 48.0f}, {0.0f, 0.75f, 0.125f, 1.0f}, 0},
    {{-32.0f, -32.0f}, {64.0f, 64.0f}, {0.0f, 0.5f, 0.125f, 0.75f}, 1},
    {{32.0f, -32.0f}, {117.0f, 64.0f}, {0.125f, 0.5f, 0.24f, 0.75f}, 1},
    {{213.0f, -32.0f}, {-64.0f, 64.0f}, {0.0f, 0.5f, 0.125f, 0.75f}, 1},
    {{2.0f, -32.0f}, {177.0f, 64.0f}, {0.37f, 0.5f, 0.365f, 0.75f}, 1},
    {{152.0f, -32.0f}, {68.0f, 64.0f}, {0.0f, 0.5f, 0.125f, 0.75f}, 2},
    {{220.0f, -32.0f}, {32.0f, 64.0f}, {0.125f, 0.5f, 0.24f, 0.75f}, 2},
    {{316.0f, -32.0f}, {-64.0f, 64.0f}, {0.0f, 0.5f, 0.125f, 0.75f}, 2},
    {{188.0f, -32.0f}, {96.0f, 64.0f}, {0.37f, 0.5f, 0.365f, 0.75f}, 2},
};
// Pieces 5 and 9 (indexes 4 and 8) are the bars, sized by the ratios.
constexpr bool isBar(int piece) { return piece == 4 || piece == 8; }

struct Rgba {
  float r, g, b, a;
};
// Maps a channel written as 0 to 255 to the 0 to 1 range that Rgba holds.
constexpr float n(float v) { return v / 255.0f; }
constexpr Rgba kSectorInfoWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kTransparent{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Rgba kSectorInfoTitle{1.0f, n(135), n(128), 1.0f};
constexpr Rgba kTitleShadow{n(80), 0.0f, 0.0f, 1.0f};
constexpr Rgba kNumber{n(250), n(35), n(10), 1.0f};
constexpr Rgba kNumberOutline{n(128), 0.0f, 0.0f, 1.0f};

Rgba sectorInfoWithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
Rgba fromFloat4(const Float4& c) { return {c.x, c.y, c.z, c.w}; }
// Packing for batchA and the text colours. A packed 0 has every channel zero in this order and in
// that of rgba, so a plain 0 hides a quad in any batch.
std::uint32_t sectorInfoArgb(const Rgba& c) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  return ovn::math::colorToArgb8(v);
}
std::uint32_t rgba(const Rgba& c) { return packColorRgba8(c.r, c.g, c.b, c.a); }

// --- Tween tables, built once ---

TweenKey sectorInfoKey(float x, float y, float scale, Rgba c) {
  // The scale of a key is used as a quad's width and height in pixels, not as a factor; the slide
  // keys leave it 0 because stepSlide reads only their position and colour.
  TweenKey k;
  k.position_ = {x, y};
  k.scale_ = {scale, scale};
  k.color_ = {c.r, c.g, c.b, c.a};
  return k;
}
// Alpha is 0 to 1 here, whereas sectorInfoRed and sectorInfoWhite take it as 0 to 255.
TweenKey pos(float x, float alpha) {
  return sectorInfoKey(x, 0.0f, 0.0f, sectorInfoWithAlpha(kSectorInfoWhite, alpha));
}
TweenKey sectorInfoRed(float scale, float alpha) {
  return sectorInfoKey(0.0f, 0.0f, scale, {1.0f, 0.0f, 0.0f, n(alpha)});
}
TweenKey sectorInfoWhite(float scale, float alpha) {
  return sectorInfoKey(0.0f, 0.0f, scale, sectorInfoWithAlpha(kSectorInfoWhite, n(alpha)));
}
TweenKey colour(float r, float g, float b) { return sectorInfoKey(0.0f, 0.0f, 0.0f, {n(r), n(g), n(b), 1.0f}); }
TweenSegment hold(const TweenKey& k) { return TweenSegment(k); }
TweenSegment sectorInfoSeg(float from, const TweenKey& a, float to, const TweenKey& b) {
  return TweenSegment(from, a, to, b);
}
// Key times are written in frames at 30 a second: f(15) is 0.5 seconds.
constexpr float f(float frames) { return frames / 30.0f; }

// The keyframes of all the panel's animations. Within a table each timed segment starts at the
// time and with the values where the one before it ended, so there is no jump between them; keep
// that when editing a time.
struct SectorInfoTables {
  TweenKeyTable opening = TweenKeyTable::initWith2Keys(
      hold(pos(0.0f, 1.0f)), sectorInfoSeg(0.0f, pos(50.0f, 0.0f), kSlideSeconds, pos(0.0f, 1.0f)));
  TweenKeyTable closing = TweenKeyTable::initWith2Keys(
      hold(pos(50.0f, 0.0f)), sectorInfoSeg(0.0f, pos(0.0f, 1.0f), kSlideSeconds, pos(50.0f, 0.0f)));
  // One table for each diamond, all sampled with the same loop time. The first three grow from 56
  // to 128 pixels while fading out, starting at frames 0, 5 and 12, which gives staggered ripples.
  // The fourth stays at 100 pixels and only pulses its alpha, until frame 33.
  TweenKeyTable diamonds[4] = {
      TweenKeyTable::initWith2Keys(hold(sectorInfoRed(128, 0)),
                                   sectorInfoSeg(0.0f, sectorInfoRed(56, 180), f(13), sectorInfoRed(128, 0))),
      TweenKeyTable::initWith3Keys(hold(sectorInfoRed(128, 0)),
                                   sectorInfoSeg(0.0f, sectorInfoRed(56, 180), f(5), sectorInfoRed(56, 180)),
                                   sectorInfoSeg(f(5), sectorInfoRed(56, 180), f(18), sectorInfoRed(128, 0))),
      TweenKeyTable::initWith3Keys(hold(sectorInfoRed(128, 0)),
                                   sectorInfoSeg(0.0f, sectorInfoRed(56, 180), f(12), sectorInfoRed(56, 180)),
                                   sectorInfoSeg(f(12), sectorInfoRed(56, 180), f(25), sectorInfoRed(128, 0))),
      TweenKeyTable::initWith4Keys(hold(sectorInfoRed(100, 180)),
                                   sectorInfoSeg(0.0f, sectorInfoRed(100, 0), f(13), sectorInfoRed(100, 180)),
                                   sectorInfoSeg(f(13), sectorInfoRed(100, 180), f(25), sectorInfoRed(100, 0)),
                                   sectorInfoSeg(f(25), sectorInfoRed(100, 0), f(33), sectorInfoRed(100, 180))),
  };
  TweenKeyTable numberFlash = TweenKeyTable::initWith3Keys(
      hold(colour(250, 35, 10)), sectorInfoSeg(0.0f, colour(250, 35, 10), f(5), colour(255, 220, 220)),
      sectorInfoSeg(f(5), colour(255, 220, 220), f(15), colour(250, 35, 10)));
  TweenKeyTable plateGlow = TweenKeyTable::initWith3Keys(
      hold(sectorInfoWhite(0, 0)), sectorInfoSeg(0.0f, sectorInfoWhite(0, 0), f(10), sectorInfoWhite(0, 128)),
      sectorInfoSeg(f(10), sectorInfoWhite(0, 128), f(20), sectorInfoWhite(0, 0)));
  TweenKeyTable markerAppear = TweenKeyTable::initWith3Keys(
      hold(sectorInfoWhite(64, 128)), sectorInfoSeg(0.0f, sectorInfoWhite(64, 128), f(15), sectorInfoWhite(80, 255)),
      sectorInfoSeg(f(15), sectorInfoWhite(80, 255), f(20), sectorInfoWhite(80, 128)));
  // The frame stays solid for 20 frames, then grows from 64 to 84 pixels while it fades; the mark
  // inside, by markOut, is already gone after 10 frames.
  TweenKeyTable frameOut = TweenKeyTable::initWith3Keys(
      hold(sectorInfoWhite(64, 0)), sectorInfoSeg(0.0f, sectorInfoWhite(64, 255), f(20), sectorInfoWhite(64, 255)),
      sectorInfoSeg(f(20), sectorInfoWhite(64, 255), f(40), sectorInfoWhite(84, 0)));
  TweenKeyTable markOut = TweenKeyTable::initWith2Keys(
      hold(sectorInfoWhite(64, 0)), sectorInfoSeg(0.0f, sectorInfoWhite(64, 255), f(10), sectorInfoWhite(64, 0)));
};

// Built on the first call and shared read-only afterwards.
const SectorInfoTables& sectorInfoTables() {
  static const SectorInfoTables kTables;
  return kTables;
}

// --- Quads ---

template <class Batch>
void placeQuad(Batch& batch, std::int32_t quad, float cx, float cy, float w, float h, const float uv[4]) {
  // A quad number outside the batch is ignored rather than written past the arrays. Quad q owns
  // vertices 6q to 6q + 5, so quad 2 owns 12 to 17.
  if (quad < 0 || static_cast<std::uint32_t>(quad) * 6 >= Batch::kVertices) return;
  for (std::int32_t j = 0; j < 6; ++j) {
    const std::uint32_t v = static_cast<std::uint32_t>(quad) * 6 + static_cast<std::uint32_t>(j);
    const Float2 corner = unitQuadCorner(j);
    batch.positions[v][0] = cx + w * corner.x;
    batch.positions[v][1] = cy + h * corner.y;
    batch.positions[v][2] = 0.0f;
    batch.positions[v][3] = 1.0f;
    // Null UVs keep those already in the batch, so a quad needs one call with UVs before the calls
    // that only move or resize it.
    if (uv) {
      Float2 at;
      rectCornerForVertex({uv[0], uv[1], uv[2], uv[3]}, j, at);
      batch.uvs[v][0] = at.x;
      batch.uvs[v][1] = at.y;
      batch.uvs[v][2] = 0.0f;
      batch.uvs[v][3] = 0.0f;
    }
  }
}

template <class Batch>
void colourQuad(Batch& batch, std::int32_t quad, std::uint32_t packed) {
  if (quad < 0 || static_cast<std::uint32_t>(quad) * 6 >= Batch::kVertices) return;
  for (std::uint32_t j = 0; j < 6; ++j) batch.colors[static_cast<std::uint32_t>(quad) * 6 + j] = packed;
}

// The slot of a marker by its mark quad: two rows of six.
void markerSlot(std::int32_t markQuad, float out[2]) {
  // The index comes from the mark quad, so markQuad must be set before a marker is placed. Index 7
  // gives column 1, row 1 and thus the offset (38, 54); an index outside the twelve gives no
  // offset.
  const std::int32_t k = markQuad - SectorInfoHud::kMarkQuad;
  if (k < 0 || k >= static_cast<std::int32_t>(SectorInfoHud::kMarkerCount)) {
    out[0] = out[1] = 0.0f;
    return;
  }
  out[0] = 38.0f * static_cast<float>(k % 6);
  out[1] = 54.0f * static_cast<float>(k / 6);
}

// Tests for closeness on both sides, not for at or past the end: an elapsed time beyond the
// duration by more than the epsilon does not count as reached.
bool reached(const ProgressTimer& timer) { return std::fabs(timer.elapsed - timer.duration) <= kSectorInfoEpsilon; }

// The share clamped to 0 to 1. A divisor near zero gives 0, so a gauge range of zero shows an
// empty bar instead of dividing by zero.
float ratio(float numerator, float divisor) {
  if (std::fabs(divisor) < 1e-6f) return 0.0f;
  const float r = numerator / divisor;
  return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
}

}  // namespace

SectorInfoHud::SectorInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "SectorRankInfoHud", kKind),
      subscription_(kCategoryMask, [](const message::messageData& m) { onMessage(m); }),
      timer_(kSlideSeconds) {
  // Forces the static tables to be built here, so later calls from the update only return them.
  sectorInfoTables();
  hudUtility::loadTexture(kPlateTexture, plate_);
  hudUtility::loadTexture(kDiamondTexture, diamond_);
}

SectorInfoHud::~SectorInfoHud() = default;

bool SectorInfoHud::query() {
  // Both textures are stepped before any early return, so neither has to wait for the other or for
  // the rank effect.
  const bool plateLoading = plate_.updateWhenLoaded();
  const bool diamondLoading = diamond_.updateWhenLoaded();
  if (!rankEffect_.load()) return false;
  if (plateLoading || diamondLoading) return false;
  // Runs only on the call that returns true; it fills the UVs that the later updates rely on.
  layout();
  return true;
}

bool SectorInfoHud::isReady() {
  // The panel starts hidden; a message with a lit count above 0 opens it.
  applyVisible(false);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const ovn::Font* font = ovn::Font::getInstance();
  if (texts && font) {
    texts->getString(ovn::crc32String(kTitleKey), title_, false);
    // Measured once and kept for centring. Size, font and spacing must match those of the title's
    // drawTextW call, or half this width no longer centres it.
    titleWidth_ = title_.empty()
                      ? 0.0f
                      : font->measureText(kSectorInfoTitleSize, title_.c_str(), true, kSectorInfoFont, kTitleSpacing);
  }
  return true;
}

void SectorInfoHud::layout() {
  for (std::uint64_t k = 0; k < kMarkerCount; ++k) {
    SectorMarker& marker = markers_[k];
    marker.markQuad = kMarkQuad + static_cast<std::int32_t>(k);
    marker.frameQuad = kFrameQuad + static_cast<std::int32_t>(k);
    // Quad 0 of batchB is the plate's glow, so the marker glows start at 1.
    marker.glowQuad = 1 + static_cast<std::int32_t>(k);
    placeMarker(marker);
  }
  layoutGauge();
  // The plate starts with alpha 0 in both batches and becomes visible through stepSlide.
  const std::uint32_t clear = rgba(sectorInfoWithAlpha(kSectorInfoWhite, 0.0f));
  placeQuad(batchA_, 0, kPlateCentre[0], kPlateCentre[1], kPlateSize[0], kPlateSize[1], kSectorInfoPlateUv);
  placeQuad(batchB_, 0, kPlateCentre[0], kPlateCentre[1], kPlateSize[0], kPlateSize[1], kSectorInfoPlateUv);
  colourQuad(batchA_, 0, sectorInfoArgb(sectorInfoWithAlpha(kSectorInfoWhite, 0.0f)));
  colourQuad(batchB_, 0, clear);
}

void SectorInfoHud::placeMarker(SectorMarker& marker) {
  float slot[2];
  markerSlot(marker.markQuad, slot);
  const float cx = kMarkerOrigin[0] + slot[0] + marker.slide[0];
  const float cy = kMarkerOrigin[1] + slot[1] + marker.slide[1];
  placeQuad(batchA_, marker.markQuad, cx, cy, kMarkerSize, kMarkerSize, kMarkUv);
  placeQuad(batchA_, marker.frameQuad, cx, cy, kMarkerSize, kMarkerSize, kSectorInfoFrameUv);
  placeQuad(batchB_, marker.glowQuad, cx, cy, kMarkerSize, kMarkerSize, kMarkUv);
  // Placed but transparent until stepMarker colours the quads by the marker's state.
  colourQuad(batchA_, marker.markQuad, 0);
  colourQuad(batchA_, marker.frameQuad, 0);
  colourQuad(batchB_, marker.glowQuad, 0);
}

void SectorInfoHud::layoutGauge() {
  for (int p = 0; p < 9; ++p) {
    const GaugePiece& piece = kGaugePieces[p];
    const std::int32_t quad = kGaugeQuad + p;
    colourQuad(batchA_, quad, sectorInfoArgb(sectorInfoWithAlpha(kSectorInfoWhite, 0.0f)));
    if (isBar(p)) {
      // UVs only: updateGauge sizes the bars.
      placeQuad(batchA_, quad, 0.0f, 0.0f, 0.0f, 0.0f, piece.uv);
      continue;
    }
    // Turns the stored edge into a centre. With the width -64 at offset 213 the centre lies at
    // 181, and the piece covers 149 to 213.
    placeQuad(batchA_, quad, kGaugeOrigin[0] + piece.offset[0] + piece.size[0] * 0.5f + gauge_.slide[0],
              kGaugeOrigin[1] + piece.offset[1] + piece.size[1] * 0.5f + gauge_.slide[1], piece.size[0],
              piece.size[1], piece.uv);
  }
  updateGauge();
}

void SectorInfoHud::updateGauge() {
  for (int p = 0; p < 9; ++p) {
    const GaugePiece& piece = kGaugePieces[p];
    const std::int32_t quad = kGaugeQuad + p;
    // Inactive, or below the piece's tier, means alpha 0 rather than skipping the quad, which
    // would leave its last colour in the batch. Rank 1 shows pieces 0 to 4, rank 2 and above all
    // nine.
    const float alpha = gauge_.active && gauge_.rank >= piece.tier ? gauge_.alpha : 0.0f;
    colourQuad(batchA_, quad, sectorInfoArgb(sectorInfoWithAlpha(kSectorInfoWhite, alpha)));
    float width = piece.size[0];
    if (isBar(p)) width *= p == 4 ? gauge_.firstRatio : gauge_.secondRatio;
    // The centre uses the scaled width, so a bar keeps its left edge and grows to the right. At a
    // first ratio of 0.5 the bar is 88.5 wide and covers 2 to 90.5 instead of 2 to 179.
    placeQuad(batchA_, quad, kGaugeOrigin[0] + piece.offset[0] + width * 0.5f + gauge_.slide[0],
              kGaugeOrigin[1] + piece.offset[1] + piece.size[1] * 0.5f + gauge_.slide[1], width, piece.size[1],
              nullptr);
  }
}

// The first bar fills over first + second, and only what exceeds that sum goes to the second bar.
// With 10, 20 and 40 as ranges and a value of 50, the first ratio is 50 / 30 clamped to 1 and the
// second is (50 - 30) / 40 = 0.5.
void SectorInfoHud::setGaugeValues(float value, float first, float second, float third) {
  gauge_.firstRatio = ratio(value, first + second);
  gauge_.secondRatio = ratio(value - first - second, third);
}

void SectorInfoHud::setRankNumber(std::int32_t rank) {
  char digits[64];
  const int count = std::snprintf(digits, sizeof(digits), "%d", rank);
  char16_t wide[64] = {};
  std::uint64_t length = 0;
  // Digits and the minus sign are ASCII, so a plain widening is enough. The limit of 63 keeps the
  // last element as the terminator that equals needs, and a failed snprintf leaves the text empty.
  for (; count > 0 && length < static_cast<std::uint64_t>(count) && length < 63; ++length) {
    wide[length] = static_cast<char16_t>(digits[length]);
  }
  // Only a new text allocates.
  if (number_.empty() || !number_.equals(wide)) {
    number_.assign(wide, length);
    if (const ovn::Font* font = ovn::Font::getInstance()) {
      numberWidth_ = font->measureText(kNumberSize, number_.c_str(), true, kSectorInfoFont, 0.0f);
    }
  }
  gauge_.rank = rank;
}

// Markers below litCount appear; the others fade out or stay hidden. A marker already animating is
// left alone, so a repeated message does not restart it.
void SectorInfoHud::updateMarkers(std::int32_t total, std::int32_t litCount) {
  for (std::uint64_t k = 0; k < kMarkerCount; ++k) {
    SectorMarker& marker = markers_[k];
    const auto i = static_cast<std::int32_t>(k);
    if (!markerMode_) {
      marker.state = SectorMarker::kHidden;
      marker.lit = 0;
    } else if (i < litCount) {
      if (marker.state < SectorMarker::kAppearing || marker.state > SectorMarker::kDisappearing) {
        marker.state = SectorMarker::kAppearing;
        marker.timer.reset();
        marker.timer.duration = kAppearSeconds;
      }
    } else if (i < total || i < previousTotal_) {
      if (marker.state < SectorMarker::kHidden || marker.state > SectorMarker::kDisappearing ||
          marker.state == SectorMarker::kShown) {
        marker.state = SectorMarker::kDisappearing;
        marker.timer.reset();
        marker.timer.duration = kDisappearSeconds;
      }
    } else {
      marker.state = SectorMarker::kHidden;
      marker.lit = 0;
    }
  }
  // Stored last, because the loop above still compares against the total of the message before.
  previousTotal_ = total;
}

void SectorInfoHud::onMessage(const message::messageData& message) {
  if (SectorInfoHud* hud = getInstance()) hud->handle(message);
}

void SectorInfoHud::handle(const message::messageData& message) {
  switch (message.code) {
    case 1:
    case 100001: rankEffect_.suppressed = 1; return;
    case 5:
      // Makes hudParallelPostUpdate draw nothing. The codes below that lift the effect's
      // suppression leave this flag set.
      stopped_ = 1;
      rankEffect_.suppressed = 1;
      return;
    case 3:
    case 4:
    case 100005:
    case 100006: rankEffect_.suppressed = 0; return;
    case 200113:
    case 220104: close(); return;
    case 220132:
      panelEnabled_ = message.data.bools.at(0);
      rankEffect_.enabled = panelEnabled_;
      return;
    case 200108: break;
    default: return;
  }
  // The order in the list differs from that of the parameters: total, lit, the three gauge ranges,
  // the gauge value, then the rank.
  const message::InlineList<std::int32_t>& values = message.data.intsB;
  const std::int32_t total = values.at(0);
  const std::int32_t lit = values.at(1);
  const std::int32_t rank = values.at(6);
  setRankNumber(rank);
  markerMode_ = message.data.bools.at(0) != 0 ? 1 : 0;
  updateMarkers(total, lit);
  setGaugeValues(static_cast<float>(values.at(5)), static_cast<float>(values.at(2)), static_cast<float>(values.at(3)),
                 static_cast<float>(values.at(4)));
  const std::int32_t oldRank = rank_;
  // Stored before open, which passes rank_ to the effect. The old rank is kept so that an already
  // open panel restarts the effect only when the rank changed.
  rank_ = rank;
  if (lit > 0 && !isVisible()) {
    open();
    return;
  }
  // Only a lit count of exactly 0 on a visible panel goes on to close; otherwise the panel keeps
  // its state and just follows the rank.
  if (lit != 0 || !isVisible()) {
    if (oldRank != rank_) rankEffect_.setRankKind(rank_);
    return;
  }
  close();
}

void SectorInfoHud::open() {
  state_ = kOpening;
  // Needed for the slide to run at all, since update returns early while the panel is not visible.
  applyVisible(true);
  timer_.reset();
  timer_.duration = kSlideSeconds;
  // setRankKind stops the playing effect softly.
  rankEffect_.setRankKind(rank_);
  rankEffect_.shown = 1;
}

void SectorInfoHud::close() {
  state_ = kClosing;
  timer_.reset();
  timer_.duration = kSlideSeconds;
  // The markers vanish at once while the plate, texts and gauge still slide out. Clearing
  // previousTotal_ as well keeps the next opening from treating old markers as ones to fade.
  for (SectorMarker& marker : markers_) {
    marker.state = SectorMarker::kHidden;
    marker.lit = 0;
  }
  rankEffect_.shown = 0;
  previousTotal_ = 0;
}

void SectorInfoHud::hudParallelUpdate(float dt) { update(dt); }

void SectorInfoHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  // During a pause the panel moves on only while the pause menu is open; otherwise its animations
  // hold their current frame.
  if (pause && pause->isMenuOpen()) update(dt);
}

void SectorInfoHud::update(float dt) {
  // The timers do not advance here, so a panel that is disabled and enabled again continues its
  // animation where it stopped.
  if (!isVisible() || !panelEnabled_) {
    for (SectorMarker& marker : markers_) marker.lit = 0;
    gauge_.active = 0;
    return;
  }
  switch (state_) {
    case kHidden: applyVisible(false); return;
    case kOpening: stepSlide(dt, true); break;
    case kShown: stepShown(dt); break;
    case kClosing: stepSlide(dt, false); break;
    default: break;
  }
  for (SectorMarker& marker : markers_) {
    // lit carries the display mode, not whether the marker counts as lit; the state says that. It
    // is rewritten every frame, so markers and gauge never show together.
    marker.lit = markerMode_;
    stepMarker(marker, dt);
  }
  gauge_.active = markerMode_ ? 0 : 1;
  // Comes after the slide and the active flag, both of which it reads; an earlier call would show
  // the gauge one frame behind the plate.
  updateGauge();
  rankEffect_.update(dt);
}

void SectorInfoHud::stepSlide(float dt, bool opening) {
  timer_.update(dt);
  const TweenKeyTable& table = opening ? sectorInfoTables().opening : sectorInfoTables().closing;
  const Float2 s = table.positionAt(timer_.elapsed);
  const float a = table.colorAt(timer_.elapsed).w;
  placeQuad(batchA_, 0, kPlateCentre[0] + s.x, kPlateCentre[1] + s.y, kPlateSize[0], kPlateSize[1], nullptr);
  placeQuad(batchB_, 0, kPlateCentre[0] + s.x, kPlateCentre[1] + s.y, kPlateSize[0], kPlateSize[1], nullptr);
  colourQuad(batchA_, 0, sectorInfoArgb(sectorInfoWithAlpha(kSectorInfoWhite, a)));
  colourQuad(batchB_, 0, rgba(sectorInfoWithAlpha(kSectorInfoWhite, a)));
  // Only stored here; update steps the markers and the gauge right afterwards and they apply the
  // offset in the same frame.
  for (SectorMarker& marker : markers_) {
    marker.slide[0] = s.x;
    marker.slide[1] = s.y;
  }
  gauge_.slide[0] = s.x;
  gauge_.slide[1] = s.y;
  gauge_.alpha = a;
  titleSlide_[0] = numberSlide_[0] = s.x;
  titleSlide_[1] = numberSlide_[1] = s.y;
  titleColor_ = sectorInfoArgb(sectorInfoWithAlpha(kSectorInfoTitle, a));
  titleShadowColor_ = sectorInfoArgb(sectorInfoWithAlpha(kTitleShadow, a));
  numberColor_ = sectorInfoArgb(sectorInfoWithAlpha(kNumber, a));
  numberOutlineColor_ = sectorInfoArgb(sectorInfoWithAlpha(kNumberOutline, a));
  // The opening table ends at offset 0 and alpha 1. stepShown depends on that, as it does not
  // write batchA's plate quad or the slides of the markers and gauge again.
  if (!reached(timer_)) return;
  timer_.reset();
  if (opening) {
    state_ = kShown;
  } else {
    // The panel stays visible until the closing slide has ended, since hiding it earlier would
    // stop update from finishing the slide.
    applyVisible(false);
    state_ = kHidden;
  }
}

void SectorInfoHud::stepShown(float dt) {
  titleSlide_[0] = titleSlide_[1] = numberSlide_[0] = numberSlide_[1] = 0.0f;
  titleColor_ = sectorInfoArgb(kSectorInfoTitle);
  titleShadowColor_ = sectorInfoArgb(kTitleShadow);
  timer_.update(dt);
  if (rank_ > 1) {
    // The timer still has the slide's duration on the first frame after opening; this switches it
    // to the loop once and does not restart it on later frames.
    if (std::fabs(timer_.duration - kDiamondLoopSeconds) > kSectorInfoEpsilon) {
      timer_.reset();
      timer_.duration = kDiamondLoopSeconds;
    }
    const float t = timer_.elapsed;
    const float radians = 2.0f * 3.14159265358979f / 360.0f * 45.0f;
    for (std::int32_t i = 0; i < 4; ++i) {
      const TweenKeyTable& table = sectorInfoTables().diamonds[i];
      const Float2 size = table.scaleAt(t);
      const std::uint32_t packed = rgba(fromFloat4(table.colorAt(t)));
      for (std::int32_t j = 0; j < 6; ++j) {
        const std::uint32_t v = static_cast<std::uint32_t>(i * 6 + j);
        const Float2 corner = unitQuadCorner(j);
        const float offset[2] = {size.x * corner.x, size.y * corner.y};
        float turned[2];
        // The corner is turned by 45 degrees around the quad's own centre before the anchor is
        // added, which makes the square stand on its tip. A size of 128 puts the tips about 90.5
        // pixels from the anchor.
        hudUtility::rotateVec2(offset, radians, turned);
        batchC_.positions[v][0] = kAnchor[0] + turned[0];
        batchC_.positions[v][1] = kAnchor[1] + turned[1];
        batchC_.positions[v][2] = 0.0f;
        batchC_.positions[v][3] = 1.0f;
        Float2 uv;
        rectCornerForVertex({kDiamondUv[0], kDiamondUv[1], kDiamondUv[2], kDiamondUv[3]}, j, uv);
        batchC_.uvs[v][0] = uv.x;
        batchC_.uvs[v][1] = uv.y;
        batchC_.colors[v] = packed;
      }
    }
    numberColor_ = sectorInfoArgb(fromFloat4(sectorInfoTables().numberFlash.colorAt(t)));
    numberOutlineColor_ = sectorInfoArgb(kNumberOutline);
    colourQuad(batchB_, 0, rgba(fromFloat4(sectorInfoTables().plateGlow.colorAt(t))));
    // Restarts only after this frame was built from t, so the end of the loop is still shown.
    if (timer_.isEnd()) timer_.reset();
    return;
  }
  // Ranks 0 and 1 have no loop: the timer is held at its start, and the diamonds and plate glow
  // are cleared so nothing stays from a higher rank.
  timer_.reset();
  for (std::int32_t i = 0; i < 4; ++i) colourQuad(batchC_, i, 0);
  numberColor_ = sectorInfoArgb(kNumber);
  numberOutlineColor_ = sectorInfoArgb(kNumberOutline);
  colourQuad(batchB_, 0, 0);
}

void SectorInfoHud::stepMarker(SectorMarker& marker, float dt) {
  float slot[2];
  markerSlot(marker.markQuad, slot);
  const float cx = kMarkerOrigin[0] + slot[0] + marker.slide[0];
  const float cy = kMarkerOrigin[1] + slot[1] + marker.slide[1];
  const std::uint32_t white = sectorInfoArgb(kSectorInfoWhite);
  switch (marker.state) {
    case SectorMarker::kHidden:
      colourQuad(batchA_, marker.markQuad, 0);
      colourQuad(batchA_, marker.frameQuad, 0);
      colourQuad(batchB_, marker.glowQuad, 0);
      return;
    case SectorMarker::kAppearing: {
      marker.timer.update(dt);
      const float t = marker.timer.elapsed;
      const Float2 size = sectorInfoTables().markerAppear.scaleAt(t);
      // Only the glow follows the table's size; the mark and the frame stay at 64 pixels.
      placeQuad(batchB_, marker.glowQuad, cx, cy, size.x, size.y, nullptr);
      colourQuad(batchB_, marker.glowQuad,
                 marker.lit ? rgba(fromFloat4(sectorInfoTables().markerAppear.colorAt(t))) : 0);
      placeQuad(batchA_, marker.markQuad, cx, cy, kMarkerSize, kMarkerSize, nullptr);
      placeQuad(batchA_, marker.frameQuad, cx, cy, kMarkerSize, kMarkerSize, nullptr);
      colourQuad(batchA_, marker.markQuad, marker.lit ? white : 0);
      colourQuad(batchA_, marker.frameQuad, marker.lit ? white : 0);
      if (marker.timer.isEnd()) {
        marker.timer.reset();
        marker.state = SectorMarker::kShown;
      }
      return;
    }
    case SectorMarker::kShown:
      placeQuad(batchA_, marker.markQuad, cx, cy, kMarkerSize, kMarkerSize, nullptr);
      placeQuad(batchA_, marker.frameQuad, cx, cy, kMarkerSize, kMarkerSize, nullptr);
      placeQuad(batchB_, marker.glowQuad, cx, cy, kMarkerSize, kMarkerSize, nullptr);
      colourQuad(batchA_, marker.markQuad, marker.lit ? white : 0);
      colourQuad(batchA_, marker.frameQuad, marker.lit ? white : 0);
      // Alpha 128 is the value at which the glow's appearing table ends, so the brightness does
      // not jump when the state changes.
      colourQuad(batchB_, marker.glowQuad, marker.lit ? rgba(sectorInfoWithAlpha(kSectorInfoWhite, n(128))) : 0);
      return;
    case SectorMarker::kDisappearing: {
      marker.timer.update(dt);
      const float t = marker.timer.elapsed;
      const Float2 frame = sectorInfoTables().frameOut.scaleAt(t);
      const Float2 mark = sectorInfoTables().markOut.scaleAt(t);
      placeQuad(batchA_, marker.frameQuad, cx, cy, frame.x, frame.y, nullptr);
      placeQuad(batchA_, marker.markQuad, cx, cy, mark.x, mark.y, nullptr);
      colourQuad(batchA_, marker.frameQuad,
                 marker.lit ? sectorInfoArgb(fromFloat4(sectorInfoTables().frameOut.colorAt(t))) : 0);
      colourQuad(batchA_, marker.markQuad,
                 marker.lit ? sectorInfoArgb(fromFloat4(sectorInfoTables().markOut.colorAt(t))) : 0);
      colourQuad(batchB_, marker.glowQuad, 0);
      // The timer runs for the frame's 40 frames; the mark has finished earlier and stays
      // transparent until then.
      if (marker.timer.isEnd()) {
        marker.lit = 0;
        marker.timer.reset();
        marker.state = SectorMarker::kHidden;
      }
      return;
    }
    default: return;
  }
}

void SectorInfoHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !isDrawEnabled() || stopped_) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || !ovn::Font::getInstance() || !isVisible() || !panelEnabled_) return;
  const ovn::Draw2DOptions options{};
  // Everything shares one depth and is submitted in the order plate and markers, glows, title,
  // diamonds, number.
  helper->drawTriangles(batchA_.positions, batchA_.uvs, batchA_.colors, BatchA::kVertices, kSectorInfoDepth, &plate_, 0,
                        options, nullptr);
  helper->drawTriangles(batchB_.positions, batchB_.uvs, batchB_.colors, BatchB::kVertices, kSectorInfoDepth, &plate_, 1,
                        options, nullptr);
  if (!title_.empty()) {
    // The x position is the anchor less half the measured width, and 12 is half the title size of
    // 24; the number below does the same with 36 for its size of 72.
    ovn::Font::drawTextW(kTitleAnchor[0] + titleSlide_[0] - titleWidth_ * 0.5f,
                         kTitleAnchor[1] + titleSlide_[1] - 12.0f, kSectorInfoDepth, kSectorInfoTitleSize,
                         kSectorInfoTitleSize, title_.c_str(), titleColor_, 1, kSectorInfoFont, kTitleSpacing, 1, 2.0f,
                         2.0f, titleShadowColor_);
  }
  helper->drawTriangles(batchC_.positions, batchC_.uvs, batchC_.colors, BatchC::kVertices, kSectorInfoDepth, &diamond_,
                        1, options, nullptr);
  if (!number_.empty()) {
    ovn::Font::drawTextW(kNumberAnchor[0] + numberSlide_[0] - numberWidth_ * 0.5f,
                         kNumberAnchor[1] + numberSlide_[1] - 36.0f, kSectorInfoDepth, kNumberSize, kNumberSize,
                         number_.c_str(), numberColor_, 1, kSectorInfoFont, 0.0f, 3, 2.0f, 2.0f, numberOutlineColor_);
  }
}

}  // namespace vask
