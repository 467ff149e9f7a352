/*
 * Animates two sets of two blades and rebuilds their vertices only when an angle, a colour or a
 * place changes. setRect picks the places, start sets the first set going, and update steps both
 * sets and lets the first one start the second. Each set has its own timer, phase and vertices;
 * the rectangle and the random state are shared, so the order in which sets are placed decides
 * which points they get. draw reads the finished arrays.
 */
#include "game/hud/minimap/minimap_versus_marker.h"

#include <cstring>

#include "engine/core/random.h"
#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/ui/pack_color.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

// The corners run from -1 to 0 in y, so a blade is 24 wide, 24 high and turns about the middle of
// its y = 0 edge, not about its centre.
constexpr float kMinimapVersusMarkerCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
constexpr float kBladeScale[2] = {12.0f, 24.0f};
constexpr std::int32_t kMinimapVersusMarkerQuadCorners[6] = {0, 1, 2, 1, 3, 2};
// Indexed by phase - 1. The first four add up to 0.5 s, the second set's delay, and all ten to
// about 1.33 s a loop.
constexpr float kDurations[MinimapVersusMarker::kPhaseCount] = {0.16666667f, 0.06666667f, 0.06666667f, 0.2f,
                                                                 0.1f,        0.1f,        0.06666667f, 0.06666667f,
                                                                 0.33333334f, 0.16666667f};
constexpr std::int32_t kVersusKind = 21;
constexpr std::uint32_t kVersusIcon = 13;

std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  // Copying the bytes reads the float's bits without breaking the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

MinimapVersusMarker::MinimapVersusMarker(const float center[2], const float size[2]) {
  // Unsigned arithmetic wraps, so any centre gives a valid seed, and the same centre always gives
  // the same sequence of points.
  random_ = bitsOf(center[0]) * 31u + bitsOf(center[1]) + 1u;
  for (VersusBladeSet& set : sets_) {
    for (std::int32_t v = 0; v < 12; ++v) {
      const std::int32_t c = kMinimapVersusMarkerQuadCorners[v % 6];
      set.vertexUvs[v][0] = (c & 1) ? 1.0f : 0.0f;
      set.vertexUvs[v][1] = c < 2 ? 0.0f : 1.0f;
    }
    buildColors(set);
  }
  if (const MinimapHud* hud = MinimapHud::getInstance()) {
    texture_ = hud->getPool()->getIconTexture(kVersusIcon);
    setRect(center, size);
  }
}

float MinimapVersusMarker::phaseDuration(std::int32_t phase) {
  return phase >= 1 && phase <= kPhaseCount ? kDurations[phase - 1] : 0.0f;
}

void MinimapVersusMarker::setRect(const float center[2], const float size[2]) {
  position_[0] = center[0];
  position_[1] = center[1];
  rect_[0] = center[0] - size[0] / 2.0f;
  rect_[1] = center[1] - size[1] / 2.0f;
  rect_[2] = center[0] + size[0] / 2.0f;
  rect_[3] = center[1] + size[1] / 2.0f;
  // Draws new points and resets angles and colour, but leaves phase and timer alone: a running set
  // goes on with its phase from the new place.
  place();
}

void MinimapVersusMarker::place() {
  for (VersusBladeSet& set : sets_) {
    placeSet(set);
    set.angle0 = -45.0f;
    set.angle1 = 45.0f;
    for (int i = 0; i < 4; ++i) set.color[i] = kColor[i];
    buildPositions(set);
    buildColors(set);
  }
}

void MinimapVersusMarker::placeSet(VersusBladeSet& set) {
  // x must be drawn before y to keep the sequence. The pivots end up 18 units apart, 9 to each
  // side of the point.
  const float x = ovn::randomFloatRange(&random_, rect_[0], rect_[2]);
  const float y = ovn::randomFloatRange(&random_, rect_[1], rect_[3]);
  set.pivot0[0] = x + 9.0f;
  set.pivot0[1] = y + 7.2f;
  set.pivot1[0] = x - 9.0f;
  set.pivot1[1] = y + 7.2f;
}

void MinimapVersusMarker::start() {
  active_ = true;
  VersusBladeSet& first = sets_[0];
  first.active = true;
  first.phase = 1;
  first.timer.reset();
  first.timer.duration = phaseDuration(1);
}

void MinimapVersusMarker::stop() {
  active_ = false;
  for (VersusBladeSet& set : sets_) {
    set.active = false;
    set.phase = 0;
    set.timer.reset();
  }
}

void MinimapVersusMarker::update(float dt) {
  // The first set reports leaving phase 4 on each loop, so the active check keeps a running second
  // set from being restarted. A set that joins here is stepped by dt in this same call.
  const bool joined = updateSet(sets_[0], dt);
  if (joined && !sets_[1].active) {
    VersusBladeSet& second = sets_[1];
    second.active = true;
    second.phase = 1;
    second.timer.reset();
    second.timer.duration = phaseDuration(1);
  }
  updateSet(sets_[1], dt);
}

bool MinimapVersusMarker::updateSet(VersusBladeSet& set, float dt) {
  if (!set.active) return false;
  set.timer.update(dt);
  const float r = set.timer.getRate();
  // Blade 0 goes from -5 to 15 degrees in phase 2 and back to -45 in phase 3. Blade 1 goes from 45
  // to 5 in phase 5, to -15 in phase 7 and back to 45 in phase 8. Phases 4, 6 and 9 change nothing
  // and only let time pass.
  switch (set.phase) {
    case 1:
      set.color[3] = r;
      buildColors(set);
      break;
    case 2:
      set.angle0 = r * 20.0f - 5.0f;
      buildPositions(set);
      break;
    case 3:
      set.angle0 = 15.0f - r * 60.0f;
      buildPositions(set);
      break;
    case 5:
      set.angle1 = 45.0f - r * 40.0f;
      buildPositions(set);
      break;
    case 7:
      set.angle1 = 5.0f - r * 20.0f;
      buildPositions(set);
      break;
    case 8:
      set.angle1 = r * 60.0f - 15.0f;
      buildPositions(set);
      break;
    case 10:
      set.color[3] = set.timer.getReverseRate();
      buildColors(set);
      break;
    default:
      break;
  }
  if (!set.timer.isEnd()) return false;
  const std::int32_t left = set.phase;
  set.timer.reset();
  // At most one phase ends per call, however long dt is. A phase outside 1 to 10 also leads to 1.
  set.phase = left >= kPhaseCount || left < 1 ? 1 : left + 1;
  if (left >= kPhaseCount) {
    // The move comes at the end of the fade-out, when the alpha has reached 0, so the jump is not
    // seen.
    placeSet(set);
    buildPositions(set);
  }
  set.timer.duration = phaseDuration(set.phase);
  return left == 4;
}

std::int32_t MinimapVersusMarker::draw() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!active_ || !helper) return 0;
  const MinimapHud* hud = MinimapHud::getInstance();
  const float depth = hud ? hud->getData().getIconDepth(kVersusKind) : 0.0f;
  std::int32_t count = 0;
  for (const VersusBladeSet& set : sets_) {
    if (!set.active) continue;
    helper->drawTriangles(set.vertexPositions, set.vertexUvs, set.vertexColors, 12, depth, texture_, 0,
                          ovn::Draw2DOptions{}, &clip);
    count += 12;
  }
  return count;
}

void MinimapVersusMarker::buildPositions(VersusBladeSet& set) const {
  for (std::int32_t blade = 0; blade < 2; ++blade) {
    const float angle = blade == 0 ? set.angle0 : set.angle1;
    const float* pivot = blade == 0 ? set.pivot0 : set.pivot1;
    for (std::int32_t v = 0; v < 6; ++v) {
      const std::int32_t c = kMinimapVersusMarkerQuadCorners[v];
      const float corner[2] = {kMinimapVersusMarkerCorners[c][0] * kBladeScale[0],
                               kMinimapVersusMarkerCorners[c][1] * kBladeScale[1]};
      float turned[2];
      // The corner is turned while still relative to the pivot; adding the pivot first would swing
      // the blade about the screen's origin.
      hudUtility::rotateVec2Degrees(corner, angle, turned);
      float* p = set.vertexPositions[blade * 6 + v];
      p[0] = turned[0] + pivot[0] + offset_[0];
      p[1] = turned[1] + pivot[1] + offset_[1];
    }
  }
}

void MinimapVersusMarker::buildColors(VersusBladeSet& set) {
  const std::uint32_t color = packColorRgba8(set.color[0], set.color[1], set.color[2], set.color[3]);
  for (std::uint32_t& c : set.vertexColors) c = color;
}

}  // namespace vask
