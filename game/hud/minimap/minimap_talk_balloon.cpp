/*
 * Runs a small state machine that rebuilds the balloon's vertices on the CPU and hands them to the
 * DrawHelper. show, hide and cancel set the state, update moves the offset and alpha by the state
 * timer, and draw only reads the arrays. A second timer steps the dot count on its own, whatever
 * the state. Texture coordinates are built once, in the constructor.
 */
#include "game/hud/minimap/minimap_talk_balloon.h"

#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_icon_atlas.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kHalfSize = 32.0f;
constexpr float kMinimapTalkBalloonCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
constexpr std::int32_t kQuadCorners[6] = {0, 1, 2, 1, 3, 2};
constexpr float kHiddenOffsetY = -32.0f;
constexpr float kShownOffsetY = -48.0f;
// Index 0 is the balloon itself, which stays centred; 1 to 3 are the dots.
constexpr float kDotShift[4] = {0.0f, -12.0f, 0.0f, 12.0f};
constexpr std::int32_t kBalloonCell = 12;
constexpr std::int32_t kDotCell = 13;
constexpr std::int32_t kTalkBalloonKind = 20;

}  // namespace

MinimapTalkBalloon::MinimapTalkBalloon() {
  buildUvs();
  buildVertices();
}

MinimapTalkBalloon::MinimapTalkBalloon(const float position[2], std::int32_t colorIndex) {
  position_[0] = position[0];
  position_[1] = position[1];
  colorIndex_ = colorIndex >= 0 && colorIndex < 3 ? colorIndex : 2;
  for (int i = 0; i < 4; ++i) color_[i] = kColors[colorIndex_][i];
  if (const MinimapHud* hud = MinimapHud::getInstance()) {
    texture_ = hud->getPool()->getIconTexture(0);
    // Both rectangles must be filled before buildUvs copies them. Without the minimap they stay at
    // 0 to 1, the whole texture.
    minimapIconAtlasRect(kBalloonCell, balloonUv_);
    minimapIconAtlasRect(kDotCell, dotUv_);
  }
  buildUvs();
  buildVertices();
}

void MinimapTalkBalloon::show() {
  active_ = true;
  state_ = 1;
  stateTimer_.reset();
  dotTimer_.reset();
}

void MinimapTalkBalloon::hide() {
  state_ = 3;
  stateTimer_.reset();
}

void MinimapTalkBalloon::cancel() {
  active_ = false;
  state_ = 0;
  stateTimer_.reset();
  dotTimer_.reset();
}

void MinimapTalkBalloon::update(float dt, const float position[2]) {
  if (!active_) return;
  position_[0] = position[0];
  position_[1] = position[1];
  dotTimer_.update(dt);
  if (dotTimer_.isEnd()) {
    dotCount_ = nextDotCount();
    dotTimer_.reset();
  }
  const float rise = kShownOffsetY - kHiddenOffsetY;
  switch (state_) {
    case 1: {
      stateTimer_.update(dt);
      const float r = stateTimer_.getRate();
      // rise is -16, so halfway through the pop-in (r = 0.5) the offset is -32 - 8 = -40 and the
      // alpha 0.5.
      offset_[1] = kHiddenOffsetY + r * rise;
      color_[3] = r;
      buildVertices();
      break;
    }
    case 2:
      offset_[1] = kShownOffsetY;
      buildVertices();
      // Leaves before the end check below: a shown balloon has no time limit and stays until hide
      // or cancel.
      return;
    case 3: {
      stateTimer_.update(dt);
      const float r = stateTimer_.getRate();
      offset_[1] = kHiddenOffsetY + (1.0f - r) * rise;
      color_[3] = 1.0f - r;
      buildVertices();
      break;
    }
    default:
      return;
  }
  if (!stateTimer_.isEnd()) return;
  if (state_ == 1) {
    state_ = 2;
    stateTimer_.reset();
  } else {
    cancel();
  }
}

std::int32_t MinimapTalkBalloon::draw() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!active_ || !helper) return 0;
  const MinimapHud* hud = MinimapHud::getInstance();
  const float depth = hud ? hud->getData().getIconDepth(kTalkBalloonKind) : 0.0f;
  // The balloon's quad comes first and the dots follow in order, so a prefix of the arrays is
  // enough: with two dots, 18 of the 24 vertices.
  const std::int32_t count = getVertexCount();
  helper->drawTriangles(vertexPositions_, vertexUvs_, vertexColors_, static_cast<std::uint32_t>(count), depth, texture_,
                        0, ovn::Draw2DOptions{}, &clip);
  return count;
}

void MinimapTalkBalloon::buildUvs() {
  for (std::int32_t q = 0; q < 4; ++q) {
    const float* uv = q == 0 ? balloonUv_ : dotUv_;
    for (std::int32_t v = 0; v < 6; ++v) {
      const std::int32_t c = kQuadCorners[v];
      // Bit 0 of a corner's number picks right over left, and numbers 2 and 3 are the second row,
      // matching kMinimapTalkBalloonCorners.
      vertexUvs_[q * 6 + v][0] = (c & 1) ? uv[2] : uv[0];
      vertexUvs_[q * 6 + v][1] = c < 2 ? uv[1] : uv[3];
    }
  }
}

void MinimapTalkBalloon::buildVertices() {
  const std::uint32_t color = packColorRgba8(color_[0], color_[1], color_[2], color_[3]);
  for (std::int32_t q = 0; q < 4; ++q) {
    for (std::int32_t v = 0; v < 6; ++v) {
      const std::int32_t c = kQuadCorners[v];
      float* p = vertexPositions_[q * 6 + v];
      p[0] = position_[0] + kHalfSize * kMinimapTalkBalloonCorners[c][0] + offset_[0] + kDotShift[q];
      p[1] = position_[1] + kHalfSize * kMinimapTalkBalloonCorners[c][1] + offset_[1];
      vertexColors_[q * 6 + v] = color;
    }
  }
}

}  // namespace vask
