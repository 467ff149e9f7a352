#pragma once
// hudUtility: the small helpers the HUD panels and the item banners share.
//
// Threads: the caller's.

#include <string>
#include <string_view>

namespace ovn {
class Texture;
}

namespace vask::hudUtility {

// A copy of text with every occurrence of pattern replaced by replacement,
// left to right, none overlapping; an empty pattern replaces nothing.
std::u16string replaceAll(std::u16string_view text, std::u16string_view pattern, std::u16string_view replacement);
// Starts loading the texture of file name with its extension forced to
// ".dds" (the part after the last '.' of the file name replaced, or ".dds"
// appended); nothing for a null or empty name.
void loadTexture(const char* name, ovn::Texture& texture);
// in turned by degrees (counter-clockwise for y up): (x cos - y sin,
// x sin + y cos); out may be in.
void rotateVec2Degrees(const float in[2], float degrees, float out[2]);

}  // namespace vask::hudUtility
