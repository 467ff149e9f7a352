#pragma once
// The drawing functions of the debug tools' windows, of the shapes of the
// debug menu's three drawing hooks (Mindows_Helper): a host that brings the
// menu up installs them. Each draws only while its renderer part exists.
//
// Threads: the drawing thread (the MainThread's swap step for the menu).

#include <cstdint>

namespace ovn {

// The DrawHelper's current layer: render layer layerIndex.
void debugSetLayer(std::int32_t layerIndex);
// DrawHelper::drawRect with the default options.
void debugDrawRect(const float* x, const float* y, const float* depth, const float* width, const float* height,
                   const std::uint32_t* colour);
// Font::drawText of a UTF-8 line, the first style value (flags) ORed with 1
// (proportional); the outline colour is the text effect's colour.
void debugDrawText(float x, float y, float depth, float width, float height, const char* text, std::int32_t colour,
                   std::uint32_t flags, std::int32_t fontId, float spacing, std::int32_t effectKind, float dx, float dy,
                   std::uint32_t outline);

}  // namespace ovn
