/*
 * Builds two triangle lists, the trail and the bar with its head, and hands them to the draw
 * helper. The end points give length, angle, cell count and step, and both lists are written from
 * those, so computeGeometry has to run before either rebuild. The constructor and setEndpoints
 * keep that order, while update rewrites just the bar and head with the current pulse colour. draw
 * changes no state and uses the arrays as last written.
 */
#include "game/hud/minimap/icon_invasion.h"

#include <cmath>

#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr std::int32_t kInvasionKind = 26;  // "ICON_INVASION"
// Unit corner directions of a quad's two triangles, and the matching
// corners of its UV rectangle (0 left-top, 1 right-top, 2 left-bottom,
// 3 right-bottom).
constexpr float kIconInvasionCorners[6][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f},
                                              {1.0f, -1.0f},  {1.0f, 1.0f},  {-1.0f, 1.0f}};
constexpr std::int32_t kIconInvasionUvCorners[6] = {0, 1, 2, 1, 3, 2};
constexpr float kTrailUv[4] = {0.0f, 0.0f, 0.24f, 1.0f};
constexpr float kBarUv[4] = {0.25f, 0.0f, 0.5f, 1.0f};
constexpr float kHeadUv[4] = {0.5f, 0.0f, 0.75f, 1.0f};

// Takes rect as left, top, right, bottom. Bit 0 of the corner number selects the right edge and
// corners 2 and 3 take the bottom, so corner 3 of kHeadUv gives (0.75, 1).
void writeUv(float (*uvs)[4], const float rect[4]) {
  for (int v = 0; v < 6; ++v) {
    const std::int32_t c = kIconInvasionUvCorners[v];
    uvs[v][0] = (c & 1) ? rect[2] : rect[0];
    uvs[v][1] = c < 2 ? rect[1] : rect[3];
    uvs[v][2] = uvs[v][3] = 0.0f;
  }
}

// A quad of half-size (hx, hy) around centre, rotated by radians.
void writeQuad(float (*positions)[4], const float centre[2], float hx, float hy, float radians) {
  for (int v = 0; v < 6; ++v) {
    const float offset[2] = {kIconInvasionCorners[v][0] * hx, kIconInvasionCorners[v][1] * hy};
    float turned[2] = {offset[0], offset[1]};
    if (radians != 0.0f) hudUtility::rotateVec2(offset, radians, turned);
    positions[v][0] = centre[0] + turned[0];
    positions[v][1] = centre[1] + turned[1];
    positions[v][2] = positions[v][3] = 0.0f;
  }
}

}  // namespace

IconInvasion::IconInvasion(bool enemy, std::int32_t sourceUnitId, std::int32_t sourceSectorId,
                           std::int32_t targetSectorId, const float source[2], const float target[2])
    : MinimapIcon(kCategoryInvasion, 0),
      source_{source[0], source[1]},
      target_{target[0], target[1]},
      sourceUnitId_(sourceUnitId),
      sourceSectorId_(sourceSectorId),
      targetSectorId_(targetSectorId) {
  const MinimapHud* hud = MinimapHud::getInstance();
  const MinimapResourcePool* pool = hud ? hud->getPool() : nullptr;
  texture_ = pool ? pool->getIconTexture(1) : nullptr;
  computeGeometry();
  build(enemy);
}

void IconInvasion::computeGeometry() {
  const float dx = target_[0] - source_[0];
  const float dy = target_[1] - source_[1];
  length_ = std::sqrt(dx * dx + dy * dy);
  // An end that is not finite (or a span that overflows) has no length:
  // the trail is one cell at the source.
  const bool finite = std::isfinite(length_);
  if (!finite) length_ = 0.0f;
  angle_ = finite && (dx != 0.0f || dy != 0.0f) ? std::atan2(dy, dx) : 0.0f;
  // The cell count from the truncated length, capped before the
  // conversion so no length overflows it.
  const float cells = length_ >= kCellSpacing * kMaxCells ? static_cast<float>(kMaxCells)
                                                          : std::floor(std::trunc(length_) / kCellSpacing) + 1.0f;
  // A length of 30 gives floor(30 / 12) + 1 = 3 cells and a length of 0 gives 1, so the divisions
  // below never divide by zero. From 1188 (12 * 99) on the count stays at 99.
  cellCount_ = cells >= kMaxCells ? kMaxCells : static_cast<std::int32_t>(cells);
  // The real span is divided by the count, so 30 units in 3 cells make steps of 10. Below the cap
  // a step is shorter than 12 units; past it the gaps widen instead.
  step_[0] = finite ? dx / static_cast<float>(cellCount_) : 0.0f;
  step_[1] = finite ? dy / static_cast<float>(cellCount_) : 0.0f;
}

void IconInvasion::build(bool enemy) {
  friendly_ = enemy ? 0 : 1;
  if (enemy) {
    baseColour_[0] = 1.0f, baseColour_[1] = 0.0f, baseColour_[2] = 0.0f;
  } else {
    baseColour_[0] = 0.0f, baseColour_[1] = 220.0f / 255.0f, baseColour_[2] = 1.0f;
  }
  baseColour_[3] = 1.0f;
  rebuildHead(packColorRgba8(baseColour_[0], baseColour_[1], baseColour_[2], baseColour_[3]));
  rebuildTrail();
}

// progress_ is a distance, not a rate, and keeps its value here, so setProgress has to be called
// again for a rate to apply to the new length. The bar and head move at the next update.
void IconInvasion::setEndpoints(const float source[2], const float target[2]) {
  source_[0] = source[0];
  source_[1] = source[1];
  target_[0] = target[0];
  target_[1] = target[1];
  computeGeometry();
  rebuildTrail();
}

void IconInvasion::rebuildTrail() {
  float origin[2];
  getOrigin(origin);
  const std::uint32_t colour = packColorRgba8(220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 1.0f);
  // Runs one past the last step for the target cell; at 99 cells that writes 100 * 6 = 600
  // vertices, exactly kMaxTrailVertices.
  for (std::int32_t j = 0; j <= cellCount_; ++j) {
    float centre[2];
    float half = 16.0f;
    if (j < cellCount_) {
      centre[0] = origin[0] + source_[0] + static_cast<float>(j) * step_[0];
      centre[1] = origin[1] + source_[1] + static_cast<float>(j) * step_[1];
      // The source and target cells keep the half-size 16, those between them shrink to 9.6.
      if (j > 0) half = 16.0f * 0.6f;
    } else {
      centre[0] = origin[0] + target_[0];
      centre[1] = origin[1] + target_[1];
    }
    writeQuad(&trailPositions_[j * 6], centre, half, half, 0.0f);
    writeUv(&trailUvs_[j * 6], kTrailUv);
    for (int v = 0; v < 6; ++v) trailColours_[j * 6 + v] = colour;
  }
}

void IconInvasion::rebuildHead(std::uint32_t colour) {
  float origin[2];
  getOrigin(origin);
  const float m = getScale();
  const float k = m * progress_ / kCellSpacing;
  const float bar[2] = {origin[0] + source_[0] + k * step_[0] * 0.5f, origin[1] + source_[1] + k * step_[1] * 0.5f};
  const float head[2] = {origin[0] + source_[0] + k * step_[0], origin[1] + source_[1] + k * step_[1]};
  writeQuad(&headPositions_[0], bar, m * progress_ * 0.5f, 16.0f, angle_);
  writeQuad(&headPositions_[6], head, 16.0f, 16.0f, angle_);
  writeUv(&headUvs_[0], kBarUv);
  writeUv(&headUvs_[6], kHeadUv);
  for (std::uint32_t& c : headColours_) c = colour;
}

std::uint32_t IconInvasion::flashColour() const {
  // t goes from 0 at the base colour to 1 at white, and direction 1 reverses it. Half-way through,
  // a red base gives (1, 0.5, 0.5); alpha is left alone.
  float t = flashTimer_ / kFlashPeriod;
  if (flashDirection_ == 1) t = 1.0f - t;
  float rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = baseColour_[i] + (1.0f - baseColour_[i]) * t;
  return packColorRgba8(rgb[0], rgb[1], rgb[2], baseColour_[3]);
}

void IconInvasion::update(float dt) {
  // The clamp stops a long frame from pushing t above 1. Time beyond the period is dropped, not
  // carried into the next phase.
  flashTimer_ = flashTimer_ + dt < kFlashPeriod ? flashTimer_ + dt : kFlashPeriod;
  // Coloured before the reset below, so the last frame of a phase shows its end colour. The
  // direction flips together with the reset, which makes the next phase start from that same
  // colour.
  rebuildHead(flashColour());
  if (std::fabs(flashTimer_ - kFlashPeriod) < 1.1920929e-7f) {
    flashTimer_ = 0.0f;
    flashDirection_ = flashDirection_ == 0 ? 1 : 0;
  }
}

void IconInvasion::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!helper || !shown_) return;
  const float depth = getDepth();
  const ovn::Draw2DOptions options;
  // Sends the vertices of the present cells; any left in the array by a longer trail are ignored.
  // Trail and head get depths one unit apart.
  helper->drawTriangles(trailPositions_, trailUvs_, trailColours_, static_cast<std::uint32_t>(getTrailVertexCount()),
                        depth - 5.0f, texture_, 0, options, &clip);
  helper->drawTriangles(headPositions_, headUvs_, headColours_, kHeadVertices, depth - 6.0f, texture_, 0, options,
                        &clip);
}

bool IconInvasion::isFiltered() const {
  MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getJammingLayer().isSectorJammed(static_cast<std::uint32_t>(sourceSectorId_));
}

float IconInvasion::getDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kInvasionKind) : 0.0f;
}

}  // namespace vask
