/*
 * Forwards layer, rectangle and text requests to the DrawHelper and Font singletons, which are
 * looked up again on every call, so a request made while its singleton is absent draws nothing.
 */
#include "engine/app/debug_draw.h"

#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"

namespace ovn {

void debugSetLayer(std::int32_t layerIndex) {
  if (DrawHelper* helper = DrawHelper::getInstance()) helper->setLayerIndex(layerIndex);
}

void debugDrawRect(const float* x, const float* y, const float* depth, const float* width, const float* height,
                   const std::uint32_t* colour) {
  if (DrawHelper* helper = DrawHelper::getInstance()) {
    helper->drawRect(x, y, depth, width, height, colour, Draw2DOptions{}, nullptr);
  }
}

void debugDrawText(float x, float y, float depth, float width, float height, const char* text, std::int32_t colour,
                   std::uint32_t flags, std::int32_t fontId, float spacing, std::int32_t effectKind, float dx, float dy,
                   std::uint32_t outline) {
  // A null text is dropped here too. The low bit is ORed in, so flags 4 reach the font as 5 and 5
  // stays 5.
  if (!Font::getInstance() || !text) return;
  Font::drawText(x, y, depth, width, height, text, static_cast<std::uint32_t>(colour), flags | 1u, fontId, spacing,
                 effectKind, dx, dy, outline);
}

}  // namespace ovn
