#pragma once
// The action key help's plate "acthelp_g_acthelp_00.d2b" in the binary D2a
// form: "in" (frames 0 to 10), "loop" (10 to 40) and "out" (40 to 50), the
// background bar "t_bg_00" (its width channel keyed at frame 0) and the
// text "m_acthelp_00" at glyph size kActhelpTextSize.

#include <cstdint>
#include <vector>

namespace ovn::test {

inline constexpr float kActhelpTextSize = 20.0f;

std::vector<std::uint8_t> writeActhelpLayout();

}  // namespace ovn::test
