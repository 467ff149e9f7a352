/*
 * Lays a row of marks between two sectors and plays them as a wave. The constructor fixes their
 * number and step and fills the texture coordinates; update then advances the marks' timers in
 * order, each mark waiting for the one before it, and rebuild turns the timers into vertices.
 * startedCount_ links the two: it limits what rebuild writes and what draw queues. The icon ends
 * by setting its finished flag.
 */
#include "game/hud/minimap/zoc_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_hud.h"

namespace vask {

namespace {

constexpr float kZocEffectCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
constexpr std::int32_t kZocEffectQuadCorners[6] = {0, 1, 2, 1, 3, 2};
constexpr float kZocEffectHalfSize = 8.0f;
constexpr float kZocEffectEqual = 1.1920929e-7f;
constexpr std::uint32_t kZocIcon = 9;

}  // namespace

ZocEffect::ZocEffect(std::int32_t fromSectorId, std::int32_t toSectorId, const float fromPosition[2],
                     const float toPosition[2], bool sideFlag)
    : MinimapIcon(kCategoryZoc, 0),
      from_{fromPosition[0], fromPosition[1]},
      to_{toPosition[0], toPosition[1]},
      fromSectorId_(fromSectorId),
      toSectorId_(toSectorId),
      sideFlag_(sideFlag) {
  if (const MinimapHud* hud = MinimapHud::getInstance()) {
    if (hud->getPool()) texture_ = hud->getPool()->getIconTexture(kZocIcon);
  }
  marks_.setGrowth(2.0f);
  // setupGeometry must come first: buildMarks makes as many marks as it has counted.
  setupGeometry();
  buildMarks();
}

void ZocEffect::setupGeometry() {
  const float dx = to_[0] - from_[0];
  const float dy = to_[1] - from_[1];
  distance_ = std::sqrt(dx * dx + dy * dy);
  // Whole units / 8 - 1 on unsigned values, capped at 70; sectors under 16
  // units apart (or at no finite distance) get no mark: the subtraction
  // would wrap and the step divide by 0.
  const float capped = std::isfinite(distance_) ? std::min(distance_, 1.0e6f) : 0.0f;
  // The cap at 1.0e6 keeps the conversion to an integer in range. A distance of 100 gives 100 / 8
  // = 12, so 11 marks, with steps of 100 / 11, about 9.1 units; 15.9 gives 1 and so no mark.
  const std::uint32_t whole = static_cast<std::uint32_t>(capped) / 8u;
  markCount_ = whole >= 2u ? std::min(whole - 1u, kMaxMarks) : 0u;
  if (markCount_ == 0) {
    setFinished(true);
    return;
  }
  step_[0] = dx / static_cast<float>(markCount_);
  step_[1] = dy / static_cast<float>(markCount_);
}

std::uint32_t ZocEffect::sideColor(std::uint32_t alpha) const {
  // Red is the lowest byte and alpha the highest, so 0x00FFFF00 is green plus blue.
  const std::uint32_t rgb = sideFlag_ ? 0x00FFFF00u : 0x000000FFu;
  return rgb | (alpha << 24);
}

void ZocEffect::buildMarks() {
  for (std::uint32_t i = 0; i < markCount_; ++i) {
    marks_.push(Mark{0.0f, 0});
    for (std::uint32_t k = 0; k < 6; ++k) {
      const std::uint32_t v = i * 6 + k;
      const std::int32_t c = kZocEffectQuadCorners[k];
      vertexUvs_[v][0] = (c & 1) ? 1.0f : 0.0f;
      vertexUvs_[v][1] = c < 2 ? 0.0f : 1.0f;
      vertexColors_[v] = sideColor(255);
    }
  }
}

float ZocEffect::getDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kZocKind) : 0.0f;
}

void ZocEffect::update(float dt) {
  if (markCount_ == 0 || marks_.count() < markCount_) return;
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  for (std::uint32_t i = 0; i < markCount_; ++i) {
    // The mark before has already been advanced in this pass, so one long dt can start several
    // marks at once. A mark that must still wait stops the loop, as the later ones wait on it in
    // turn.
    if (i > 0 && marks_[i - 1].phase == 0 && marks_[i - 1].time < kStartSeconds) break;
    if (static_cast<std::int32_t>(i) == startedCount_) startedCount_ = static_cast<std::int32_t>(i) + 1;
    Mark& mark = marks_[i];
    if (mark.phase == 0) {
      // Clamping to the phase's length lets the near-equality test below succeed even when dt
      // steps far past the end. Time beyond it is dropped, not carried into phase 1.
      mark.time = std::min(mark.time + dt, kShrinkSeconds);
      if (std::fabs(mark.time - kShrinkSeconds) < kZocEffectEqual) {
        mark.time = 0.0f;
        mark.phase = 1;
      }
    } else {
      mark.time = std::min(mark.time + dt, kFadeSeconds);
      // A mark in phase 1 has already let its successor start, so this holds only for the final
      // mark. With 11 marks that is about 10 / 6 + 0.83 + 0.33 = 2.83 s after the start.
      if (std::fabs(mark.time - kFadeSeconds) < kZocEffectEqual && static_cast<std::int32_t>(i) + 1 == startedCount_) {
        setFinished(true);
      }
    }
  }
  rebuild();
}

void ZocEffect::rebuild() {
  float origin[2];
  getOrigin(origin);
  const auto started = static_cast<std::uint32_t>(startedCount_);
  // With 11 marks the factor is about 1.08 while one has started and 1.70 once all have. It
  // applies to all started marks, so earlier ones grow too.
  growth_ = static_cast<float>(startedCount_) * 0.68f / static_cast<float>(markCount_) + 1.02f;
  for (std::uint32_t j = 0; j < started && j < markCount_; ++j) {
    const Mark& mark = marks_[j];
    const float duration = mark.phase == 1 ? kFadeSeconds : kShrinkSeconds;
    const float f = 1.0f - mark.time / duration;
    // In phase 1 the scale is 0, which folds the six vertices onto the centre.
    const float s = mark.phase == 0 ? f : 0.0f;
    std::uint32_t alpha = 255;
    if (mark.phase == 1) alpha = static_cast<std::uint32_t>(std::clamp(std::round(f * 255.0f), 0.0f, 255.0f));
    // markCount_ steps lead exactly to to_, so the mark with j = markCount_ - 2 sits on it and the
    // last one a step beyond.
    const float cx = origin[0] + from_[0] + static_cast<float>(j + 2) * step_[0];
    const float cy = origin[1] + from_[1] + static_cast<float>(j + 2) * step_[1];
    const std::uint32_t colour = sideColor(alpha);
    for (std::uint32_t k = 0; k < 6; ++k) {
      const std::uint32_t v = j * 6 + k;
      const std::int32_t c = kZocEffectQuadCorners[k];
      vertexPositions_[v][0] = cx + s * kZocEffectCorners[c][0] * kZocEffectHalfSize * growth_;
      vertexPositions_[v][1] = cy + s * kZocEffectCorners[c][1] * kZocEffectHalfSize * growth_;
      vertexColors_[v] = colour;
    }
  }
}

void ZocEffect::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!helper || markCount_ == 0) return;
  // Vertices of marks not yet started have not been placed, so they are left out of the count.
  const auto started = std::min(static_cast<std::uint32_t>(startedCount_), markCount_);
  helper->drawTriangles(vertexPositions_, vertexUvs_, vertexColors_, started * 6, getDepth() - 5.0f, texture_, 1,
                        ovn::Draw2DOptions{}, &clip);
}

}  // namespace vask
