#pragma once
// The parts the sample tree's screen layouts are drawn with, in the binary
// form's objects (d2b_writer.h), placed in the 1920 x 1080 units of the
// screen: a picture of the tree (its texture named, clamped at its edges),
// a text whose glyphs are a size tall inside a window, a clear anchor that
// only places what the game hangs on it, a bar of one colour and a
// reference to a part at a place. Each shows from frame 0 to length; depth
// is the part's own (a larger one is drawn behind).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/d2b_writer.h"

namespace ovn::test {

D2bObject uiPicture(std::uint16_t id, const std::string& name, const std::string& texture, float x, float y, float w,
                    float h, float length, float depth = 0.0f);
// fixed, when given, is the text the part shows until the game writes one.
D2bObject uiText(std::uint16_t id, const std::string& name, float x, float y, float size, float windowWidth,
                 float length, const std::u16string& fixed = u"");
D2bObject uiAnchor(std::uint16_t id, const std::string& name, float x, float y, float length);
// argb: alpha, red, green, blue (0 to 255).
D2bObject uiBar(std::uint16_t id, const std::string& name, float x, float y, float w, float h,
                const std::vector<float>& argb, float length, float depth = 0.0f);
D2bObject uiRef(std::uint16_t id, const std::string& file, float x, float y, float length);
// Alpha keys (frame, value) of a part, linear between them.
void uiAlphaKeys(D2bObject& part, const std::vector<std::pair<std::int32_t, float>>& keys);

}  // namespace ovn::test
