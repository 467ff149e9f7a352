#pragma once
// DebugFont: debug text at a screen position, for the tools' on-screen
// listings. Its output is switched off in this program: print formats
// nothing and draws nothing, so listings cost their own formatting only.
//
// Threads: any.

#include <cstdint>

namespace ovn {

class DebugFont {
public:
  // (x, y, depth, width, height) in screen units, the text (plain text:
  // callers format it first) and its 0xAARRGGBB colour.
  static void print(float x, float y, float z, float width, float height, const char* text, std::uint32_t colour) {
    (void)x, (void)y, (void)z, (void)width, (void)height, (void)text, (void)colour;
  }
};

}  // namespace ovn
