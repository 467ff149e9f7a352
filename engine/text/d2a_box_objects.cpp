/*
 * Turns the evaluated state of box-shaped D2a objects into draw commands and point tests. A draw
 * checks visibility and the DrawHelper first, then takes its values from getCurrentState, which
 * has the parents folded in already, so positions need no further tree walk here. The hit tests
 * build four corners from the same state and pass them to hitTestQuad, which depends on their
 * order.
 */
#include "engine/text/d2a_box_objects.h"

#include <cmath>

#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_manager.h"

namespace ovn {
namespace {

constexpr float kDegreesToRadians = 6.2831855f / 360.0f;

std::uint32_t packed(const D2aObjectState::Color& color) {
  const float rgba[4] = {color.r, color.g, color.b, color.a};
  return math::colorToArgb8(rgba);
}

}  // namespace

// Positive angles turn clockwise on screen, as y grows downwards. With centre (10, 10), w 4, h 2
// and 90 degrees, the top-left offset (-2, -1) becomes (1, -2), so corner 0 lands at (11, 8).
void d2aTurnedBox(float corners[4][2], float centreX, float centreY, float w, float h, float degrees) {
  const float hw = w * 0.5f;
  const float hh = h * 0.5f;
  const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  const float angle = degrees * kDegreesToRadians;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    corners[i][0] = centreX + offsets[i][0] * c - offsets[i][1] * s;
    corners[i][1] = centreY + offsets[i][0] * s + offsets[i][1] * c;
  }
}

void D2aFrame::draw(float deltaSeconds) {
  (void)deltaSeconds;
  if (!isVisible()) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  D2aObjectState state;
  getCurrentState(state);
  // The negated comparison also turns away a NaN alpha.
  if (!(state.color.a > 0.0f)) return;
  D2aObjectState::Color shadow = state.shadow.color;
  // The object's alpha already includes what its parents contribute, so the shadow fades together
  // with the object.
  shadow.a *= state.color.a;
  const std::uint32_t color = packed(state.color);
  const std::uint32_t shadowColor = packed(shadow);
  const D2aObjectState::Transform& t = state.transform;
  const Texture* white = &helper->whiteTexture_;
  const Draw2DOptions options{};
  helper->drawTextureBlend(t.x, t.y, t.pri, t.w, t.h, 0.0f, 0.0f, 1.0f, 1.0f, color, white,
                           static_cast<std::uint32_t>(state.blendMode), options, nullptr);
  const D2aShadowCopies copies(sdwType, state.shadow);
  // Type 1 uses row 4 alone, type 2 rows 0 to 3, type 3 rows 0 to 7; other types leave count at 0.
  for (std::int32_t i = copies.first; i < copies.first + copies.count; ++i) {
    helper->drawTextureBlend(t.x + copies.offsets[i][0], t.y + copies.offsets[i][1],
                             t.pri + D2aShadowCopies::kDepthStep, t.w, t.h, 0.0f, 0.0f, 1.0f, 1.0f, shadowColor, white,
                             static_cast<std::uint32_t>(state.blendMode), options, nullptr);
  }
}

bool D2aFrame::hitTest(float x, float y) {
  D2aObjectState state;
  getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  float corners[4][2];
  d2aTurnedBox(corners, t.x, t.y, t.w, t.h, state.rotation);
  const float point[2] = {x, y};
  return hitTestQuad(point, corners);
}

void D2aLine::draw(float deltaSeconds) {
  (void)deltaSeconds;
  if (!isVisible()) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  D2aObjectState state;
  getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  // w and h are signed offsets here: x 10 with w -4 ends at 6.
  const float x1 = t.x + t.w;
  const float y1 = t.y + t.h;
  const std::uint32_t color = packed(state.color);
  helper->drawLine(&t.x, &t.y, &x1, &y1, &t.pri, &color, Draw2DOptions{}, nullptr);
}

void D2aWindow::draw(float deltaSeconds) {
  (void)deltaSeconds;
  if (!isVisible()) return;
  DrawHelper* helper = DrawHelper::getInstance();
  D2aManager* manager = D2aManager::getInstance();
  if (!helper || !manager) return;
  D2aObjectState state;
  getCurrentState(state);
  if (!(state.color.a > 0.0f)) return;
  const Texture* first = manager->getTexture(windowType_, 0);
  const Texture* second = manager->getTexture(windowType_, 1);
  // Both textures of the pair are needed; with one absent nothing is queued.
  if (!first || !second) return;
  const D2aObjectState::Transform& t = state.transform;
  helper->drawWindow(t.x, t.y, t.pri, t.w, t.h, packed(state.color), windowOffset_[0], windowOffset_[1],
                     windowRate_[0], windowRate_[1], first, second, static_cast<std::uint32_t>(state.blendMode),
                     Draw2DOptions{}, nullptr);
}

bool D2aCollision::hitTest(float x, float y) {
  D2aObjectState state;
  getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  const bool centred = (flags & kFlagCentred) != 0;
  const float cx = centred ? t.x : t.x + t.w * 0.5f;
  const float cy = centred ? t.y : t.y + t.h * 0.5f;
  const float hw = t.w * 0.5f;
  const float hh = t.h * 0.5f;
  // Starts at the bottom-right, the reverse of d2aTurnedBox. Reversing the order only swaps the
  // two triangles hitTestQuad tests, so the winding and the result stay the same.
  const float offsets[4][2] = {{hw, hh}, {-hw, hh}, {hw, -hh}, {-hw, -hh}};
  const float angle = state.rotation * kDegreesToRadians;
  // The pivot is the position plus the anchor, not the box centre. An uncentred 10 x 4 box at (0,
  // 0) with no anchor, turned 90 degrees, covers x -4 to 0 and y 0 to 10.
  const float px = t.x + anchor[0];
  const float py = t.y + anchor[1];
  // Below float epsilon the corners skip the rotation and keep their exact unturned values.
  const bool turned = std::fabs(angle) >= 1.1920929e-7f;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  float corners[4][2];
  for (int i = 0; i < 4; ++i) {
    const float ux = cx + offsets[i][0];
    const float uy = cy + offsets[i][1];
    if (!turned) {
      corners[i][0] = ux;
      corners[i][1] = uy;
    } else {
      corners[i][0] = px + (ux - px) * c - (uy - py) * s;
      corners[i][1] = py + (ux - px) * s + (uy - py) * c;
    }
  }
  const float point[2] = {x, y};
  return hitTestQuad(point, corners);
}

}  // namespace ovn
