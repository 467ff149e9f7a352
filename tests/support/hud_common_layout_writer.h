#pragma once
// The HUD's common text element layout, "hud_m_common_00.d2b": one message
// object "m_text" (id 1) at (0, 0), 20 pixels a character, opaque white,
// font 1, empty, with a text window of windowWidth x windowHeight (a
// negative width: none) and the "wnd_fix" flag when windowFix is set.

#include <cstdint>
#include <string>

#include "tests/support/d2b_writer.h"

namespace ovn::test {

D2bLayout hudCommonLayout(float windowWidth = 600.0f, float windowHeight = 60.0f, bool windowFix = false);
// A message object of the layout's kind: named name, at (x, y), showing text.
D2bObject hudLayoutMessage(std::uint16_t uniqueId, const char* name, float x, float y, const std::u16string& text);

}  // namespace ovn::test
