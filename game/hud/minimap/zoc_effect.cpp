#include "game/hud/minimap/zoc_effect.h"

#include <cmath>

#include "engine/render/draw/draw_helper.h"

namespace vask {

namespace {

constexpr std::uint32_t kAllyRgb = 0x0080FFu;
constexpr std::uint32_t kEnemyRgb = 0xFF2020u;

}  // namespace

ZocEffect::ZocEffect(std::int32_t sectorA, std::int32_t sectorB, const float centreA[2], const float centreB[2],
                     bool forward)
    : MinimapIcon(kCategoryZoc, 0), sectorA_(sectorA), sectorB_(sectorB), forward_(forward ? 1 : 0) {
  for (int i = 0; i < 2; ++i) {
    centreA_[i] = centreA[i];
    centreB_[i] = centreB[i];
  }
}

float ZocEffect::getDepth() const { return getKindDepth(category_, subKind_); }

void ZocEffect::update(float dt) {
  elapsed_ += std::isfinite(dt) && dt > 0.0f ? dt : (std::isfinite(dt) ? 0.0f : kLifetime);
  if (elapsed_ >= kLifetime) setFinished(true);
}

void ZocEffect::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || isFinished() || !(isVisible() || isForcedVisible())) return;
  float origin[2];
  getOrigin(origin);
  const float* from = forward_ ? centreA_ : centreB_;
  const float* to = forward_ ? centreB_ : centreA_;
  const float x0 = origin[0] + from[0];
  const float y0 = origin[1] + from[1];
  const float x1 = origin[0] + to[0];
  const float y1 = origin[1] + to[1];
  const float key = getDepth();
  const float left = 1.0f - elapsed_ / kLifetime;
  const std::uint32_t alpha = static_cast<std::uint32_t>(255.0f * (left < 0.0f ? 0.0f : left));
  const std::uint32_t colour = (alpha << 24) | (forward_ ? kAllyRgb : kEnemyRgb);
  helper->drawLine(&x0, &y0, &x1, &y1, &key, &colour, ovn::Draw2DOptions{}, nullptr);
}

}  // namespace vask
