/*
 * Answers an icon's questions about depth, origin and scale by asking the MinimapHud instance at
 * each call, so icons follow a moved or rescaled map by themselves; without an instance, depth and
 * origin are 0 and scale is 1.
 */
#include "game/hud/minimap/minimap_icon.h"

#include "game/hud/minimap/minimap_hud.h"

namespace vask {

// The id is worked out once from the pair, and getOwnKindDepth() relies on it.
MinimapIcon::MinimapIcon(std::int32_t category, std::int32_t subKind)
    : category_(category), subKind_(subKind), kindId_(MinimapData::getIdentifierIdByPair(category, subKind)) {}

float MinimapIcon::getOwnKindDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepthById(kindId_) : 0.0f;
}

float MinimapIcon::getKindDepth(std::int32_t category, std::int32_t subKind) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getIconDepthByPair(category, subKind) : 0.0f;
}

float MinimapIcon::getDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(5) : 0.0f;
}

void MinimapIcon::getOrigin(float out[2]) const {
  const MinimapHud* hud = MinimapHud::getInstance();
  out[0] = hud ? hud->getMapPosition()[0] : 0.0f;
  out[1] = hud ? hud->getMapPosition()[1] : 0.0f;
}

float MinimapIcon::getScale() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getMapScale() : 1.0f;
}

// With origin 100, scale 2 and position 15 the result is 130.
void MinimapIcon::getScreenPosition(float out[2]) const {
  float origin[2];
  getOrigin(origin);
  const float s = getScale();
  out[0] = origin[0] + s * position_[0];
  out[1] = origin[1] + s * position_[1];
}

}  // namespace vask
