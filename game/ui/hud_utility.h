#pragma once
// hudUtility: the small helpers the HUD panels and the item banners share.
//
// Threads: the caller's.

#include <cstdint>
#include <string>
#include <string_view>

namespace ovn {
class SimpleString;
class Texture;
}  // namespace ovn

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
// Segment a1-a2 and segment b1-b2 cross strictly: the end points of each
// lie strictly on opposite sides of the other's line (touching, sharing an
// end or lying on one line is no crossing).
bool segmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2]);
// out = name with the extension after its last '.' replaced by "dds", or
// ".dds" appended without one; empty for a null or empty name.
void makeDdsFileName(ovn::SimpleString& out, const char* name);
// The UV rectangle (left, top, right, bottom) of a skill's icon in the 4 x 2
// icon atlas: icon number n (1 to 8, the hero database's, through the
// dialog services) gives u from ((n - 1) mod 4) x 0.25 and v from
// ((n - 1) div 4) x 0.5, a quarter wide and a half high; any other number
// (or no database) the first cell.
void setIconAtlasRect(float out[4], std::int32_t skillId);

}  // namespace vask::hudUtility
